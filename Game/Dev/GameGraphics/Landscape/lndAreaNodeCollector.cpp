/*
 * Visits scene nodes and gathers the terrain nodes that touch a set of edited rectangles, or all
 * visited terrain nodes when asked. The constructor turns the rectangles into boxes, and Visit
 * tests each node against them, marking it with flag 1 or 0.
 */
#include "lndAreaNodeCollector.h"

#include <algorithm>

#include "ggRenderFlags.h"
#include "lndNode.h"
#include "sgGraphic.h"

// Bounds are inclusive: boxes that merely touch count as overlapping.
bool lndIsNodeInBox(const sgGraphic& node, const mmAABB& box)
{
    const mmAABB& bounds = node.GetBoundingBox();
    return bounds.p0.x <= box.p1.x && box.p0.x <= bounds.p1.x && bounds.p0.y <= box.p1.y && box.p0.y <= bounds.p1.y &&
           bounds.p0.z <= box.p1.z && box.p0.z <= bounds.p1.z;
}

lndAreaNodeCollector::lndAreaNodeCollector(const oxVector<lndTerraformRect>& rects, bool collectAll)
    : m_bCollectAll(collectAll)
    , m_bTagging(ggRenderFlagOn(ggERenderFlag_DebugTerraforming, false))
{
    m_vBoxes.reserve(rects.size());
    for (const lndTerraformRect& r : rects)
    {
        // A negative size is put in order: x = 10 with width -4 covers 6 to 10.
        const f32 x0 = std::min(r.x, r.x + r.width), x1 = std::max(r.x, r.x + r.width);
        const f32 y0 = std::min(r.y, r.y + r.height), y1 = std::max(r.y, r.y + r.height);
        m_vBoxes.push_back(mmAABB(P3f(x0, y0, -10000.0f), P3f(x1, y1, 10000.0f)));
    }
}

bool lndAreaNodeCollector::Visit(const sgNodePtr& node)
{
    if (!node->IsClassCompatible(ggEClassID_LANDSCAPE_NODE))
        return true;
    lndNode& terrain = static_cast<lndNode&>(*node);
    if (m_bCollectAll)
    {
        terrain.SetFlags(1);
        m_vHits.push_back(oxRefPtr<lndNode>(&terrain));
        return true;
    }
    if (m_bTagging && terrain.GetDepth() == 3)
        m_vTagged.push_back(oxRefPtr<lndNode>(&terrain));
    // Cleared first, so a mark from an earlier collection does not survive a miss.
    terrain.SetFlags(0);
    for (const mmAABB& box : m_vBoxes)
        if (lndIsNodeInBox(terrain, box))
        {
            terrain.SetFlags(1);
            m_vHits.push_back(oxRefPtr<lndNode>(&terrain));
            // Stopping at the first match records a node once even when several rectangles cover
            // it.
            return true;
        }
    return false;
}
