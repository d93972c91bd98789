#pragma once
// The icons shown on the planet: each has an id (a slot index; freed slots are
// reused), an atlas item name, a position (a unit vector from the planet's
// centre in the planet's frame), a visibility flag and a size. Icons are made
// only once a renderer (the atlas owner) is set; a new renderer clears them.
#include <vector>

#include "mmPnt.h"
#include "oxString.h"
#include "oxTypes.h"

class vinPlanetIconContainer
{
public:
    struct Icon
    {
        oxString m_Texture;
        P3f m_Position{0.0f, 0.0f, 0.0f};
        bool m_bVisible = true;
        f32 m_fSize = 0.0f;
    };

    // The owner of the atlas the icons are drawn from; changing it removes every icon.
    void SetRenderer(const void* renderer);
    const void* GetRenderer() const { return m_pRenderer; }
    // The size new icons take.
    void SetDefaultSize(f32 size) { m_fDefaultSize = size; }

    // The new icon's id; -1 without a renderer.
    s32 CreateIcon(const char* texture, const P3f& position);
    // Ids that are no live icon are ignored.
    void DestroyIcon(s32 id);
    void SetTexture(s32 id, const char* texture);
    void SetVisible(s32 id, bool visible);
    void SetSize(s32 id, f32 size);
    void ClearAll();

    bool IsValid(s32 id) const;
    // Null for an id that is no live icon.
    const Icon* Get(s32 id) const;
    Icon* Get(s32 id);
    // Slots in id order; a slot of a destroyed icon is not live.
    u32 GetSlotCount() const { return (u32)m_vSlots.size(); }
    u32 GetIconCount() const;

private:
    struct Slot
    {
        bool m_bLive = false;
        Icon m_Icon;
    };
    const void* m_pRenderer = nullptr;
    f32 m_fDefaultSize = 0.0f;
    std::vector<Slot> m_vSlots;
};
