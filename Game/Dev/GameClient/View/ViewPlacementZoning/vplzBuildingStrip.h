#pragma once
// The band of a block along one outline segment, on the inner side of the
// segment's road: the free part of it still open for plots and the plots cut
// from it, group by group, around the objects already standing there and the
// traversal roads of the block.
#include <vector>

#include "oxTypes.h"
#include "oxVector.h"
#include "vplzBuildingPlot.h"

class sclCollisionShape;
class stCoTransportLine;
class vplzMultiLinesGroup;
class vplzOutlineSegment;
class vplzPlotRegistry;
class vplzRoad;

class vplzBuildingStrip
{
public:
    vplzBuildingStrip() = default;
    virtual ~vplzBuildingStrip() = default;

    // The strip's rectangle along the segment for the first (largest) group,
    // p behind the segment, lengthened by the key width (twice along a
    // straight network road) and deepened by the road's setback; only what
    // lies over the surface shape stays free when one is given.
    void Build(const vplzOutlineSegment& segment, const oxVector<vplzMultiLinesGroup*>& groups,
               sclCollisionShape* surface, f32 p);
    // The free rectangles fitted to the group, cut by the objects and the
    // registry's traversal plots, kept when long enough and trimmed to whole
    // key widths; what they take leaves the free part.
    void PlacePlots(const std::vector<sclCollisionShape*>& objects, vplzMultiLinesGroup* group,
                    vplzPlotRegistry* registry);

    // The network road of the segment's road, or null.
    stCoTransportLine* GetRoadEntity() const;
    vplzRoad* GetNetworkRoad() const { return m_pRoad; }
    f32 GetSetback() const { return m_fSetback; }
    bool IsInner() const { return m_bInner; }
    const vplzBuildingPlot& GetRect() const { return m_Rect; }
    const oxVector<vplzBuildingPlot>& GetPlots() const { return m_vPlots; }
    const oxVector<vplzBuildingPlot>& GetFreeRects() const { return m_vFree; }
    s32 GetFirstSection() const { return m_iFirstSection; }
    s32 GetLastSection() const { return m_iLastSection; }

private:
    // Every free rectangle cut by the cutter, the pieces kept.
    void CutFree(class vplzPlotCutter& cutter);

    vplzBuildingPlot m_Rect;
    vplzRoad* m_pRoad = nullptr;
    f32 m_fSetback = 0.0f;
    bool m_bInner = true;
    s32 m_iFirstSection = -1;
    s32 m_iLastSection = -1;
    oxVector<vplzBuildingPlot> m_vFree;
    oxVector<vplzBuildingPlot> m_vPlots;
};
