/*
 * Turns each planned traversal slot into a thin oriented plot that can cut the building strips,
 * then asks the interior for a road at each plot's front. Slots and plots are parallel lists built
 * together, so an index pairs a plot with its ring and facing roads.
 */
#include "vplzPlotRegistry.h"

#include <limits>

void vplzPlotRegistry::SetTraversalSlots(const oxVector<vplzTraversalSlot>& slots)
{
    m_vSlots = slots;
    m_vPlots.clear();
    for (const vplzTraversalSlot& slot : slots)
    {
        const P2f span = slot.m_End - slot.m_Start;
        const f32 length = span.Length();
        const P2f w = length > 0.0f ? P2f(span.x / length, span.y / length) : P2f(1.0f, 0.0f);
        const P2f v(-w.y, w.x);
        const P2f middle = (slot.m_Start + slot.m_End) * 0.5f;
        // The front edge lies on the span itself: start (0,0), end (10,0) and depth 20 give the
        // centre (5,10) and the range -5 to 5. A settled slot gets the inverted range 1 to 0.
        ssfOrientedRect rect;
        rect.SetFromCentreAndAxis(middle + v * (slot.m_fStripDepth * 0.5f), w, slot.m_fRoadWidth, slot.m_fStripDepth,
                                  0.0f);
        rect.SetHeightRange(-std::numeric_limits<f32>::max(), std::numeric_limits<f32>::max());
        vplzBuildingPlot plot;
        plot.SetRect(rect);
        plot.SetRange(slot.m_bSettled ? P2f(1.0f, 0.0f) : P2f(-length * 0.5f, length * 0.5f));
        m_vPlots.push_back(plot);
    }
}

bool vplzPlotRegistry::Check(vplzRoadmapInteriorBase* source) const
{
    if (!source || m_vPlots.empty())
        return true;
    bool any = false;
    for (u32 i = 0; i < m_vPlots.size(); ++i)
    {
        const vplzBuildingPlot& plot = m_vPlots[i];
        const P2f c0 = plot.GetCorner(0);
        const P2f c3 = plot.GetCorner(3);
        const P2f middle = (c0 + c3) * 0.5f;
        P2f normal(-(c3 - c0).y, (c3 - c0).x);
        normal.Normalize();
        vplzRoad* road = i < m_vSlots.size() ? m_vSlots[i].m_pRingRoad : nullptr;
        vplzRoad* facing = i < m_vSlots.size() ? m_vSlots[i].m_pFacingRoad : nullptr;
        // The call stands left of the "or", so later plots are still offered after one succeeds.
        any = source->AddTraversalRoad(middle, normal, road, facing) || any;
    }
    return any;
}
