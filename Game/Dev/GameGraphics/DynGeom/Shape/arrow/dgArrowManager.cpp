#include "dgArrowManager.h"

#include <algorithm>

dgArrowManager& dgArrowManager::s_Get()
{
    static dgArrowManager s_Arrows;
    return s_Arrows;
}

u32 dgArrowManager::CreateArrow(s32 kind, f32 value, f32 width, const u8 (&rgba)[4])
{
    dgArrow arrow;
    arrow.m_uHandle = m_uNextHandle++;
    if (m_uNextHandle == 0)
        m_uNextHandle = 1;
    arrow.m_iKind = kind;
    arrow.m_fValue = value;
    arrow.m_fWidth = width;
    std::copy(rgba, rgba + 4, arrow.m_aColor);
    m_vArrows.push_back(arrow);
    return arrow.m_uHandle;
}

bool dgArrowManager::DeleteArrow(u32 handle)
{
    const auto found =
        std::find_if(m_vArrows.begin(), m_vArrows.end(), [handle](const dgArrow& a) { return a.m_uHandle == handle; });
    if (found == m_vArrows.end())
        return false;
    m_vArrows.erase(found);
    return true;
}

void dgArrowManager::DeleteAllArrows() { m_vArrows.clear(); }

void dgArrowManager::FadeArrows(s32 kind, f32 amount)
{
    for (auto it = m_vArrows.begin(); it != m_vArrows.end();)
    {
        if (it->m_iKind != kind)
        {
            ++it;
            continue;
        }
        const f32 value = it->m_fValue - amount;
        if (value <= s_fDeleteValue)
        {
            it = m_vArrows.erase(it);
            continue;
        }
        it->m_fValue = value;
        const f32 alpha = std::clamp(value * 255.0f / 100.0f, 0.0f, 255.0f);
        it->m_aColor[3] = (u8)alpha;
        ++it;
    }
}

const dgArrow* dgArrowManager::FindArrow(u32 handle) const
{
    for (const dgArrow& arrow : m_vArrows)
        if (arrow.m_uHandle == handle)
            return &arrow;
    return nullptr;
}
