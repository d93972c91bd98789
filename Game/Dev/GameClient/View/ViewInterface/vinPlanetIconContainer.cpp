#include "vinPlanetIconContainer.h"

void vinPlanetIconContainer::SetRenderer(const void* renderer)
{
    if (renderer != m_pRenderer)
        ClearAll();
    m_pRenderer = renderer;
}

s32 vinPlanetIconContainer::CreateIcon(const char* texture, const P3f& position)
{
    if (!m_pRenderer)
        return -1;
    size_t slot = 0;
    while (slot < m_vSlots.size() && m_vSlots[slot].m_bLive)
        ++slot;
    if (slot == m_vSlots.size())
        m_vSlots.emplace_back();
    Slot& made = m_vSlots[slot];
    made.m_bLive = true;
    made.m_Icon = Icon();
    made.m_Icon.m_Texture = texture ? texture : "";
    made.m_Icon.m_Position = position;
    made.m_Icon.m_fSize = m_fDefaultSize;
    return (s32)slot;
}

void vinPlanetIconContainer::DestroyIcon(s32 id)
{
    if (IsValid(id))
        m_vSlots[(size_t)id] = Slot();
}

void vinPlanetIconContainer::SetTexture(s32 id, const char* texture)
{
    if (Icon* icon = Get(id))
        icon->m_Texture = texture ? texture : "";
}

void vinPlanetIconContainer::SetVisible(s32 id, bool visible)
{
    if (Icon* icon = Get(id))
        icon->m_bVisible = visible;
}

void vinPlanetIconContainer::SetSize(s32 id, f32 size)
{
    if (Icon* icon = Get(id))
        icon->m_fSize = size;
}

void vinPlanetIconContainer::ClearAll() { m_vSlots.clear(); }

bool vinPlanetIconContainer::IsValid(s32 id) const
{
    return id >= 0 && (size_t)id < m_vSlots.size() && m_vSlots[(size_t)id].m_bLive;
}

const vinPlanetIconContainer::Icon* vinPlanetIconContainer::Get(s32 id) const
{
    return IsValid(id) ? &m_vSlots[(size_t)id].m_Icon : nullptr;
}

vinPlanetIconContainer::Icon* vinPlanetIconContainer::Get(s32 id)
{
    return IsValid(id) ? &m_vSlots[(size_t)id].m_Icon : nullptr;
}

u32 vinPlanetIconContainer::GetIconCount() const
{
    u32 count = 0;
    for (const Slot& slot : m_vSlots)
        count += slot.m_bLive ? 1u : 0u;
    return count;
}
