/*
 * Finds which placed objects stand over ground that the child updates change. Refresh collects
 * candidates by rectangle, MarkCells then narrows them by recursive subdivision, and
 * CollectTouched reads the result. Candidates and marks are parallel arrays: index i means the
 * same object in both, so they are emptied and sized together.
 */
#include "vplLandscapeTerraformUpdate.h"

#include <algorithm>
#include <cfloat>

#include "lndHeightMap.h"
#include "sclCollisionShape.h"
#include "ssfPolygon.h"
#include "vplLandscapeTerraformingManager.h"

vplLandscapeTerraformUpdate::vplLandscapeTerraformUpdate(const vplTerraformingParams& params)
    : vplLandscapeSurfaceUpdate(params)
{}

vplLandscapeTerraformUpdate::~vplLandscapeTerraformUpdate() = default;

void vplLandscapeTerraformUpdate::Refresh()
{
    vplLandscapeUpdates::Refresh();
    // Emptied first: candidates of an earlier Refresh would be marked and priced again.
    m_vpCandidates.clear();
    // Both lists are emptied before the manager is looked up, so without a manager the result is
    // empty and not stale.
    m_vMarks.clear();
    const vplLandscapeTerraformingManager* manager = vplLandscapeTerraformingManager::s_FindInstance();
    if (!manager)
        return;
    std::vector<sclCollisionShape*> found;
    for (const vplLandscapeUpdate* child : GetChildren())
    {
        P2f low, high;
        if (!child->GetWorldRect(low, high))
            continue;
        sclBox2D box;
        box.x0 = low.x;
        box.y0 = low.y;
        box.x1 = high.x;
        box.y1 = high.y;
        found.clear();
        manager->QueryShapes(box, found);
        for (sclCollisionShape* shape : found)
            if (shape && shape->GetEntity())
                m_vpCandidates.push_back(shape);
    }
    // Must follow the gathering and precede the marking: MarkCells indexes the marks by candidate.
    m_vMarks.assign(m_vpCandidates.size(), 0u);
    for (const vplLandscapeUpdate* child : GetChildren())
    {
        P2f low, high;
        if (child->GetWorldRect(low, high))
            MarkCells(*child, low, high);
    }
}

void vplLandscapeTerraformUpdate::MarkCells(const vplLandscapeUpdate& update, const P2f& low, const P2f& high)
{
    const vplLandscapeTerraformingManager* manager = vplLandscapeTerraformingManager::s_FindInstance();
    const lndHeightMap* landscape = manager ? manager->GetLandscape() : nullptr;
    if (!landscape || !(high.x >= low.x) || !(high.y >= low.y))
        return;
    const P2f cell = landscape->GetCellSize();
    // The subdivision stops at a size measured in cells, so a cell size that is zero, negative or
    // NaN is turned away before it starts.
    if (!(cell.x > 0.0f) || !(cell.y > 0.0f))
        return;
    ssfPolygon box;
    box.SetPoints({low, P2f(high.x, low.y), high, P2f(low.x, high.y)});
    // Open in height, so that the position in plan alone decides whether a shape meets the box.
    box.SetHeightRange(P2f(-FLT_MAX, FLT_MAX));
    const P2f centre((low.x + high.x) * 0.5f, (low.y + high.y) * 0.5f);
    // With cells of 4, a 40 by 40 rectangle is halved to 20, 10 and 5, and stops there because 5
    // is within 8.
    const bool leaf = high.x - low.x <= 2.0f * cell.x && high.y - low.y <= 2.0f * cell.y;
    bool met = false;
    P2s32 centreCell(0, 0);
    if (leaf)
        centreCell = landscape->WorldToCell(centre.x, centre.y);
    for (size_t i = 0; i < m_vpCandidates.size(); ++i)
    {
        // Marked candidates no longer count as met, so a branch with only those left ends early.
        if (m_vMarks[i] || !m_vpCandidates[i]->IntersectsPolygon(box))
            continue;
        met = true;
        if (leaf && update.HasHeight(centreCell.x, centreCell.y))
            m_vMarks[i] = 1u;
    }
    if (!met || leaf)
        return;
    MarkCells(update, low, centre);
    MarkCells(update, P2f(centre.x, low.y), P2f(high.x, centre.y));
    MarkCells(update, P2f(low.x, centre.y), P2f(centre.x, high.y));
    MarkCells(update, centre, high);
}

void vplLandscapeTerraformUpdate::CollectTouched(oxVector<u32>& ids, const IdSource& idSource) const
{
    if (!idSource)
        return;
    for (size_t i = 0; i < m_vpCandidates.size(); ++i)
    {
        if (!m_vMarks[i])
            continue;
        // Two candidates may share an identifier, or be the same object found for two children;
        // the search keeps it single, also against what ids already held.
        const u32 id = idSource(*m_vpCandidates[i]);
        if (std::find(ids.begin(), ids.end(), id) == ids.end())
            ids.push_back(id);
    }
}
