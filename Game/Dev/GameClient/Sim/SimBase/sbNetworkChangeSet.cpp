/*
 * Collects requested road changes in plain lists and works out which ground they cover. The Add
 * methods fill the lists, IsEmpty tells whether work is waiting, and Reset returns everything to
 * its starting state. ComputeArea and ComputeSplitBoxes take bounds from the caller, not from the
 * lists, and replace their earlier result.
 */
#include "sbNetworkChangeSet.h"

#include <algorithm>
#include <cfloat>

namespace
{
// The linear search keeps the order of arrival. The result tells the caller whether the item was
// new, which AddPrototypeChange needs.
template <class T>
bool AppendOnce(oxVector<T*>& list, T* item)
{
    if (std::find(list.begin(), list.end(), item) != list.end())
        return false;
    list.push_back(item);
    return true;
}

void Widen(mmAABB& box, f32 margin)
{
    box.p0.x -= margin;
    box.p0.y -= margin;
    box.p1.x += margin;
    box.p1.y += margin;
}
} // namespace

// The limits are set the wrong way round on purpose: minimum above maximum is what IsEmpty tests
// for.
void sbChangeArea::Clear()
{
    m_fMinX = FLT_MAX;
    m_fMinY = FLT_MAX;
    m_fMaxX = -FLT_MAX;
    m_fMaxY = -FLT_MAX;
}

bool sbNetworkChangeSet::IsEmpty() const
{
    // The new prototypes are left out because they accompany the prototype change lines. Area,
    // split boxes and split request are no changes in themselves and do not count either.
    return m_vpPlacedLines.empty() && m_vpRemovedLines.empty() && m_vpPrototypeChangeLines.empty() &&
           m_vpRefreshedLines.empty() && m_vTrims.empty() && m_vRouteRecords.empty() && m_vRouteHandles.empty();
}

void sbNetworkChangeSet::Reset()
{
    // Clearing drops the pointers only; the lines and prototypes themselves are not deleted.
    m_vRouteRecords.clear();
    m_vRouteHandles.clear();
    m_vpNewPrototypes.clear();
    m_vpPlacedLines.clear();
    m_vpRemovedLines.clear();
    m_vpPrototypeChangeLines.clear();
    m_vpRefreshedLines.clear();
    m_vTrims.clear();
    m_vSplitBoxes.clear();
    m_oArea.Clear();
    m_bSplitRequest = false;
}

void sbNetworkChangeSet::AddPlacedLine(ceEntity* line)
{
    if (line)
        AppendOnce(m_vpPlacedLines, line);
}

void sbNetworkChangeSet::RemovePlacedLine(ceEntity* line)
{
    m_vpPlacedLines.erase(std::remove(m_vpPlacedLines.begin(), m_vpPlacedLines.end(), line), m_vpPlacedLines.end());
}

void sbNetworkChangeSet::AddRemovedLine(ceEntity* line)
{
    if (line)
        AppendOnce(m_vpRemovedLines, line);
}

void sbNetworkChangeSet::AddPrototypeChange(ceEntity* line, ceEntityPrototype* prototype)
{
    // Both lists share one index, so a prototype is added only with a newly listed line. A second
    // request for the same line is dropped and the first prototype stands; a null prototype is
    // still stored, which keeps the indices matched.
    if (line && AppendOnce(m_vpPrototypeChangeLines, line))
        m_vpNewPrototypes.push_back(prototype);
}

void sbNetworkChangeSet::ComputeArea(const oxVector<mmAABB>& bounds, f32 margin)
{
    m_oArea.Clear();
    mmAABB all;
    for (const mmAABB& box : bounds)
        if (box.IsOriented())
            all.AddBox(box);
    // Returns before widening, so that the margin cannot turn "nothing" into a real area.
    if (!all.IsValid() || all.IsEmpty())
        return;
    Widen(all, margin);
    m_oArea.m_fMinX = all.p0.x;
    m_oArea.m_fMinY = all.p0.y;
    m_oArea.m_fMaxX = all.p1.x;
    m_oArea.m_fMaxY = all.p1.y;
}

void sbNetworkChangeSet::ComputeSplitBoxes(const oxVector<mmAABB>& bounds, f32 margin)
{
    m_vSplitBoxes.clear();
    for (const mmAABB& box : bounds)
    {
        if (m_vSplitBoxes.empty())
        {
            m_vSplitBoxes.push_back(box);
            continue;
        }
        // Only the last box is tried, so the order of the bounds matters. With equal y ranges of 0
        // to 10 and margin 5, x ranges 0-60, 50-90 and 300-320 give two boxes: 0-90 widened to
        // -5-95, and 300-320 widened to 295-325.
        mmAABB merged = m_vSplitBoxes.back();
        merged.AddBox(box);
        const P3f size = merged.GetSize();
        // A merged size of 180 by 80 passes both tests, 180 by 120 fails the second, and 210 by 50
        // fails the first. Sizes are tested before the margin is added.
        const bool wide = size.x <= E_SPLIT_BOX_WIDE && size.y <= E_SPLIT_BOX_WIDE;
        const bool narrow = size.x <= E_SPLIT_BOX_NARROW || size.y <= E_SPLIT_BOX_NARROW;
        if (wide && narrow)
        {
            m_vSplitBoxes.back() = merged;
            continue;
        }
        Widen(m_vSplitBoxes.back(), margin);
        m_vSplitBoxes.push_back(box);
    }
    if (m_vSplitBoxes.empty())
        m_vSplitBoxes.push_back(mmAABB());
    else
        Widen(m_vSplitBoxes.back(), margin);
}
