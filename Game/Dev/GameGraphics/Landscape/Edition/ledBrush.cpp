/*
 * Changes the working height map under a brush and keeps the change maps A and B in step with it.
 * Stroke turns a world point and the radius into a clamped cell rectangle, grows the held record,
 * passes the rows to the brush's ApplyRows and raises the area signal. Each ApplyRows adds one and
 * the same difference to the heights, A and B; undo relies on that, because it takes what was
 * captured from A out of the other two.
 */
#include "ledBrush.h"

#include <algorithm>
#include <cmath>

#include "lndEventManager.h"
#include "lndFloatMap.h"
#include "lndHeightMap.h"
#include "oxLog.h"

namespace
{
// For a side of 32 the map bounds give 0 to 32 and the inner bounds 1 to 31. The upper value is an
// exclusive end, so the inner walk covers cells 1 to 30 and each of them has neighbours on both
// sides.
s32 Bound(s32 v, s32 n, ledBrush::eBounds bounds)
{
    if (bounds == ledBrush::E_MAP_BOUNDS)
        return std::min(std::max(v, 0), n);
    return std::min(std::max(v, 1), n - 1);
}
} // namespace

ledBrush::ledBrush() = default;

ledBrush::~ledBrush() = default;

void ledBrush::SetEventManager(lndEventManager* events)
{
    OX_ASSERT_TEXT(events != nullptr, "CORE", "_pEventManager", "%s", "");
    m_pEvents = events;
}

void ledBrush::SetMaps(lndHeightMap* map, lndFloatMap* changeA, lndFloatMap* changeB)
{
    m_pMap = oxRefPtr<lndHeightMap>(map);
    m_pA = oxRefPtr<lndFloatMap>(changeA);
    m_pB = oxRefPtr<lndFloatMap>(changeB);
}

f32 ledBrush::Falloff(f32 distance) const
{
    const f32 fade = m_fSoftness * m_fRadius;
    // No fade band (Softness 0): full effect inside the radius, none from it on.
    if (!(fade > 0.0f))
        return distance < m_fRadius ? 1.0f : 0.0f;
    // With radius 5 and softness 0.5 the fade runs from 2.5 to 5: at distance 3.75 t is 0.5 and so
    // is the result.
    const f32 t = (distance - (1.0f - m_fSoftness) * m_fRadius) / fade;
    return 1.0f - std::min(std::max(t, 0.0f), 1.0f);
}

f32 ledBrush::Distance(const P2f& at, const P2f& centre)
{
    const f32 dx = at.x - centre.x, dy = at.y - centre.y;
    return std::sqrt(dx * dx + dy * dy);
}

bool ledBrush::Stroke(const P3f& centre, f32 amount, eBounds bounds)
{
    if (!m_pMap || !m_pA || !m_pB)
        return false;
    const f32 unit = amount >= 0.0f ? 1.0f / 150.0f : -1.0f / 150.0f;
    const P2s32 c = m_pMap->WorldToCell(centre.x, centre.y);
    const P2u32 grid = m_pMap->GetGridSize();
    const P2f cell = m_pMap->GetCellSize();
    // A radius too large for the map's cells still ends at the map's sides.
    const f32 cells = std::ceil(m_fRadius / cell.x);
    // The cap keeps the cast to s32 in range and leaves room to add the result to a cell index.
    const s32 r = cells > 0.0f ? (s32)std::min(cells, 1e8f) : 0;
    Rows rows;
    rows.x0 = Bound(c.x - r, (s32)grid.x, bounds);
    rows.x1 = Bound(c.x + r, (s32)grid.x, bounds);
    rows.y0 = Bound(c.y - r, (s32)grid.y, bounds);
    rows.y1 = Bound(c.y + r, (s32)grid.y, bounds);
    rows.start = m_pMap->GridToWorld((u32)rows.x0, (u32)rows.y0);
    rows.cell = cell;
    rows.centre = P2f(centre.x, centre.y);
    // An amount of 0 counts as positive. With the default strength of 100 this is 100 / 150, about
    // 0.67, or its negative.
    rows.s = m_fStrength * unit;
    if (m_pRecord)
        m_pRecord->Grow((u32)rows.x0, (u32)rows.x1, (u32)rows.y0, (u32)rows.y1);
    if (rows.x0 < rows.x1 && rows.y0 < rows.y1)
        ApplyRows(rows);
    // The flag stays set until ledManager::ApplyPending, so several strokes can share one rebuild
    // of the terrain.
    m_bDirty = true;
    if (m_pEvents)
        m_pEvents->GetLandscapeAreaSignal()(rows.x0, rows.y0, rows.x1 - rows.x0, rows.y1 - rows.y0);
    return true;
}

ledEditRecordPtr ledBrush::TakeRecord()
{
    // Capture zeroes A over the rectangle, so take the record once per stroke: a second capture
    // would overwrite its changes with those zeros.
    if (m_pRecord && !m_pRecord->IsEmpty() && m_pA)
        m_pRecord->Capture(*m_pA);
    else
        m_pRecord = ledEditRecordPtr();
    return m_pRecord;
}

void ledBrushRaise::ApplyRows(const Rows& rows)
{
    lndFloatMap& h = m_pMap->GetFloatMap();
    P2f at = rows.start;
    for (s32 y = rows.y0; y < rows.y1; ++y, at.y += rows.cell.y)
    {
        at.x = rows.start.x;
        for (s32 x = rows.x0; x < rows.x1; ++x, at.x += rows.cell.x)
        {
            // The cosine turns the linear falloff into a bump that is flat at its top and rim:
            // falloff 1 gives 1, 0.5 gives 0.5 and 0.25 about 0.15, each times the signed
            // strength.
            const f32 d = (1.0f - std::cos(Falloff(Distance(at, rows.centre)) * 3.1415927f)) * 0.5f * rows.s;
            if (d == 0.0f)
                continue;
            h.Set(x, y, h.Get(x, y) + d);
            m_pA->Set(x, y, m_pA->Get(x, y) + d);
            m_pB->Set(x, y, m_pB->Get(x, y) + d);
        }
    }
}

void ledBrushSmooth::ApplyRows(const Rows& rows)
{
    lndFloatMap& h = m_pMap->GetFloatMap();
    lndFloatMap& B = *m_pB;
    P2f at = rows.start;
    for (s32 i = rows.y0; i < rows.y1; ++i, at.y += rows.cell.y)
    {
        at.x = rows.start.x;
        for (s32 j = rows.x0; j < rows.x1; ++j, at.x += rows.cell.x)
        {
            // The sign is dropped, so a negative amount smooths as well.
            const f32 u = Falloff(Distance(at, rows.centre)) * std::fabs(rows.s);
            const f32 v = B.Get(j, i);
            // The weights, eight of 1 and the centre's 2, add up to 10, hence the 0.1. A lone
            // change of 10 among zeros has w = 2; with u = 2/3 it becomes (10 + 2 * 2/3) / (5/3) =
            // 6.8. The reads one cell to each side are why this brush uses the inner bounds.
            const f32 w =
                0.1f * (B.Get(j - 1, i - 1) + B.Get(j, i - 1) + B.Get(j + 1, i - 1) + B.Get(j - 1, i) + 2.0f * v +
                        B.Get(j + 1, i) + B.Get(j - 1, i + 1) + B.Get(j, i + 1) + B.Get(j + 1, i + 1));
            const f32 next = (v + w * u) / (u + 1.0f);
            const f32 d = next - v;
            if (d == 0.0f)
                continue;
            B.Set(j, i, next);
            m_pA->Set(j, i, m_pA->Get(j, i) + d);
            h.Set(j, i, h.Get(j, i) + d);
        }
    }
}

void ledBrushLevel::Apply(const P3f& position, f32 amount)
{
    if (amount < 0.0f)
        PickTarget(position);
    else
        Stroke(position, amount, E_MAP_BOUNDS);
}

void ledBrushLevel::OnButton(bool down, const P3f& position)
{
    if (!down)
        PickTarget(position);
}

void ledBrushLevel::PickTarget(const P3f& position)
{
    if (!m_pMap)
        return;
    const P2s32 c = m_pMap->WorldToCell(position.x, position.y);
    m_fTarget = m_pMap->GetRawHeight(c.x, c.y);
}

void ledBrushLevel::ApplyRows(const Rows& rows)
{
    lndFloatMap& h = m_pMap->GetFloatMap();
    // The weighted mean height under the brush; the correction is the way to the target from
    // it, at most one raw unit either way.
    f32 weights = 0.0f, sum = 0.0f;
    P2f at = rows.start;
    for (s32 y = rows.y0; y < rows.y1; ++y, at.y += rows.cell.y)
    {
        at.x = rows.start.x;
        for (s32 x = rows.x0; x < rows.x1; ++x, at.x += rows.cell.x)
        {
            const f32 f = Falloff(Distance(at, rows.centre));
            weights += f;
            sum += f * h.Get(x, y);
        }
    }
    if (!(weights > 0.0f))
        return;
    // The mean has to be complete before a height is written, hence the two passes. Target 20 and
    // mean 18.5 give 1.5, capped to 1; at the default strength a cell with full falloff then rises
    // by about 0.02 per stroke.
    const f32 c = std::min(std::max(m_fTarget - sum / weights, -1.0f), 1.0f);
    at = rows.start;
    for (s32 y = rows.y0; y < rows.y1; ++y, at.y += rows.cell.y)
    {
        at.x = rows.start.x;
        for (s32 x = rows.x0; x < rows.x1; ++x, at.x += rows.cell.x)
        {
            const f32 o = Falloff(Distance(at, rows.centre)) * (rows.s / 33.333332f) * c;
            if (o == 0.0f)
                continue;
            h.Set(x, y, h.Get(x, y) + o);
            m_pA->Set(x, y, m_pA->Get(x, y) + o);
            m_pB->Set(x, y, m_pB->Get(x, y) + o);
        }
    }
}
