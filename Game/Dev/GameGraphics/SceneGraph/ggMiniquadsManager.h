#pragma once
// The miniquads manager: per entry (0 characters, 1 other objects) whether far ones are drawn as
// quads and the distance beyond which they are, with its square for the distance tests. The
// display's render passes set both entries from their switches on every tick.
#include "oxTypes.h"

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
        bool m_bOn = true;
        f32 m_fDistance = 250.f;
        f32 m_fSquaredDistance = 250.f * 250.f;
    };

    static void s_Create();
    static void s_Destroy();
    static ggMiniquadsManager* s_GetInstance() { return ms_pInstance; }

    void Set(EEntry which, bool on, f32 distance);
    const Entry& Get(EEntry which) const { return m_aEntries[which < E_ENTRY_COUNT ? (u32)which : 0u]; }

private:
    static ggMiniquadsManager* ms_pInstance;
    Entry m_aEntries[E_ENTRY_COUNT];
};
