/*
 * Keeps a stroke as differences, not heights. Grow gathers the rectangle, Capture moves the
 * changes out of the change map, and Apply subtracts or adds them. Capture and Apply walk the
 * rectangle in the same row order, so it must not grow between them.
 */
#include "ledEditRecord.h"

#include <algorithm>

#include "lndEventManager.h"
#include "lndFloatMap.h"
#include "lndHeightMap.h"

ledEditRecord::ledEditRecord(lndEventManager* events, lndHeightMap* map, lndFloatMap* totalChange)
    : m_pEvents(events)
    , m_pMap(map)
    , m_pTotal(totalChange)
{}

ledEditRecord::~ledEditRecord() = default;

void ledEditRecord::Grow(u32 x0, u32 x1, u32 y0, u32 y1)
{
    // The starting rectangle is inverted (largest minimum, 0 as maximum), so the first call simply
    // takes over the given one.
    m_uX0 = std::min(m_uX0, x0);
    m_uX1 = std::max(m_uX1, x1);
    m_uY0 = std::min(m_uY0, y0);
    m_uY1 = std::max(m_uY1, y1);
}

void ledEditRecord::Capture(lndFloatMap& change)
{
    if (IsEmpty())
    {
        m_vChanges.clear();
        return;
    }
    m_vChanges.resize((size_t)(m_uX1 - m_uX0) * (m_uY1 - m_uY0));
    size_t k = 0;
    for (u32 y = m_uY0; y < m_uY1; ++y)
        for (u32 x = m_uX0; x < m_uX1; ++x)
        {
            m_vChanges[k++] = change.Get((s32)x, (s32)y);
            change.Set((s32)x, (s32)y, 0.0f);
        }
}

void ledEditRecord::Apply(bool undo)
{
    // A new record counts as applied, so only an undo gets through at first, then only a redo.
    // This keeps a change from being taken out or added twice.
    if (m_bApplied != undo || IsEmpty() || m_vChanges.empty())
        return;
    const f32 sign = undo ? -1.0f : 1.0f;
    lndFloatMap* heights = m_pMap ? &m_pMap->GetFloatMap() : nullptr;
    size_t k = 0;
    for (u32 y = m_uY0; y < m_uY1; ++y)
        for (u32 x = m_uX0; x < m_uX1; ++x)
        {
            const f32 d = sign * m_vChanges[k++];
            // Set widens the maps' extremes to the new values.
            if (heights)
                heights->Set((s32)x, (s32)y, heights->Get((s32)x, (s32)y) + d);
            if (m_pTotal)
                m_pTotal->Set((s32)x, (s32)y, m_pTotal->Get((s32)x, (s32)y) + d);
        }
    m_bApplied = !m_bApplied;
    if (m_pEvents)
        m_pEvents->GetLandscapeAreaSignal()((s32)m_uX0, (s32)m_uY0, (s32)(m_uX1 - m_uX0), (s32)(m_uY1 - m_uY0));
}
