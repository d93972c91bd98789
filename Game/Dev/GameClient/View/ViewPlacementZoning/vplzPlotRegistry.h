#pragma once
// The traversal roads a block's interior plans across its building strips,
// held as plots that cut the strips, and at the end of a pass the roads asked
// of the interior between the plots they ended up between.
#include "oxVector.h"
#include "vplzBuildingPlot.h"
#include "vplzRoadmapInterior.h"

class vplzPlotRegistry
{
public:
    vplzPlotRegistry() = default;
    virtual ~vplzPlotRegistry() = default;

    // One traversal plot per slot: the road's width along the span, centred
    // on its middle, the strip depth deep, ranged over half the span each way.
    void SetTraversalSlots(const oxVector<vplzTraversalSlot>& slots);
    // True without source or plots; else whether the source took at least one
    // traversal road at the front middle of a plot.
    bool Check(vplzRoadmapInteriorBase* source) const;
    oxVector<vplzBuildingPlot>& GetPlots() { return m_vPlots; }
    const oxVector<vplzBuildingPlot>& GetPlots() const { return m_vPlots; }
    const oxVector<vplzTraversalSlot>& GetSlots() const { return m_vSlots; }

private:
    oxVector<vplzTraversalSlot> m_vSlots;
    oxVector<vplzBuildingPlot> m_vPlots;
};
