#pragma once
// The distance cut-off of the small moving objects: per kind (0 pedestrians, 1 vehicles) a force
// flag and the distance from the camera at or beyond which they are drawn as quads instead of
// meshes, kept with its square for the distance tests. The display's render passes set both
// kinds from their switches on every tick.
#include "mmPnt.h"
#include "oxTypes.h"

class sgCullContext;

class ggMiniquadsManager
{
public:
    enum EEntry : u32
    {
        E_ENTRY_CHARACTERS = 0,
        E_ENTRY_OBJECTS,
        E_ENTRY_COUNT
    };
    struct Entry
    {
        bool m_bForce = false;
        f32 m_fDistance = 250.f;
        f32 m_fSquaredDistance = 250.f * 250.f;
    };

    static void s_Create();
    static void s_Destroy();
    static ggMiniquadsManager* s_GetInstance() { return ms_pInstance; }

    // The distance of the kind and its square; another kind changes nothing.
    void SetDistance(f32 distance, u32 kind);
    void SetForce(bool force, u32 kind);
    // Both at once, as the display's switches apply them.
    void Set(EEntry which, bool force, f32 distance);
    const Entry& Get(EEntry which) const { return m_aEntries[which < E_ENTRY_COUNT ? (u32)which : 0u]; }
    // True when the kind is forced, or when a and b are at least the kind's distance apart; false
    // for another kind.
    bool IsBeyond(const P3f& a, const P3f& b, u32 kind) const;
    // The cull's distance test: the position against the context's camera, by the instance's
    // kind; false in a pass without distance effects and while there is no instance.
    static bool s_IsBeyond(const sgCullContext& context, const P3f& position, u32 kind);

private:
    static ggMiniquadsManager* ms_pInstance;
    Entry m_aEntries[E_ENTRY_COUNT];
};
