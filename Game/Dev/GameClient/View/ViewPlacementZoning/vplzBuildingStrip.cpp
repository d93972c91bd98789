/*
 * Lays a band of building ground along an outline segment and cuts plots from it. Build comes
 * first: it sets the rectangle, the road's setback and sections, and the free part, which
 * PlacePlots then relies on. PlacePlots works on copies of the free rectangles, cuts them around
 * objects and traversal plots, and takes the finished plots out of the free part, so a later call
 * for another group sees only what is left. Cuts shorten a plot in place and hand any second piece
 * to a separate list.
 */
#include "vplzBuildingStrip.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "sclCollisionShape.h"
#include "stCoTransportJunction.h"
#include "ceEntity.h"
#include "sclTransportLineShape.h"
#include "stCoTransportLine.h"
#include "vplzMultiLinesGroup.h"
#include "vplzOutlineSegment.h"
#include "vplzPlotCutter.h"
#include "vplzPlotRegistry.h"
#include "vplzRoadmapElement.h"

namespace
{
// How far the road's pavement reaches past the point towards the strip: half
// the road width less the point's distance to the centre line, never below 0.
f32 StripPavementBeyond(const stCoTransportLine& line, f32 halfWidth, const P2f& point, s32& section)
{
    P3f nearest;
    section = line.NearestPointOnCentreLine(P3f(point.x, point.y, 0.0f), nearest, false, false);
    // No section means no pavement to clear; the negative section is still passed back to the
    // caller.
    if (section < 0)
        return 0.0f;
    const f32 distance = P2f(nearest.x - point.x, nearest.y - point.y).Length();
    // With a half width of 8, a point 5 from the centre line has 3 of pavement beyond it; a point
    // 10 away has 0.
    return std::max(0.0f, halfWidth - distance);
}

// A junction whose connector holds the line.
bool StripJunctionJoinsLine(const sclCollisionShape* shape, const stCoTransportLine* line)
{
    if (!shape || !line || !shape->IsType(sclECollisionType_TRANSPORTJUNCTION))
        return false;
    ceEntity* entity = shape->GetEntity();
    const auto* junction =
        entity ? static_cast<stCoTransportJunction*>(entity->GetComponent(stCoTransportJunction::E_COMPONENT_TYPE))
               : nullptr;
    return junction && line->IsLinkedTo(junction);
}
} // namespace

stCoTransportLine* vplzBuildingStrip::GetRoadEntity() const { return m_pRoad ? m_pRoad->GetNetworkRoad() : nullptr; }

// Everything from an earlier build is cleared first, so a missing first group leaves a strip with
// no free part, and PlacePlots then produces nothing.
void vplzBuildingStrip::Build(const vplzOutlineSegment& segment, const oxVector<vplzMultiLinesGroup*>& groups,
                              sclCollisionShape* surface, f32 p)
{
    m_fSetback = 0.0f;
    m_iFirstSection = -1;
    m_iLastSection = -1;
    m_vPlots.clear();
    m_vFree.clear();
    m_Rect.Clear();
    if (groups.empty() || !groups[0])
        return;
    vplzMultiLinesGroup* first = groups[0];
    m_pRoad = segment.m_pRoad;
    const stCoTransportLine* line = GetRoadEntity();
    // The extension is split between both ends: for a key width of 10 the strip gains 5 at each
    // end, or 10 at each end along a straight network road.
    const f32 factor = line && line->IsStraightLine() ? 2.0f : 1.0f;
    // The band lies to the left of a -> b, so swapping the ends puts it on the other side of the
    // segment.
    const bool reversed = segment.m_uKind != 0;
    const P3f& a = reversed ? segment.m_End : segment.m_Start;
    const P3f& b = reversed ? segment.m_Start : segment.m_End;
    m_bInner = !reversed;
    const f32 keyWidth = first->GetKey().x;
    m_Rect.SetFromSegment(a, b, first, keyWidth * factor, -p, P2f(1.0f, 0.0f));
    if (line)
    {
        // The setback is measured on a rectangle with the single extension, even where the strip
        // itself got the double one.
        vplzBuildingPlot measure;
        measure.SetFromSegment(a, b, first, keyWidth, -p, P2f(1.0f, 0.0f));
        const f32 halfWidth = m_pRoad->GetLineWidth() * 0.5f;
        s32 s0 = -1;
        s32 s3 = -1;
        const f32 d0 = StripPavementBeyond(*line, halfWidth, measure.GetCorner(0), s0);
        const f32 d3 = StripPavementBeyond(*line, halfWidth, measure.GetCorner(3), s3);
        // The larger overlap of the two front corners counts for the whole strip: 1.5 and 2.0
        // deepen it by 2.0, with the front edge kept.
        m_fSetback = std::max(d0, d3);
        // Sections may run against the segment's direction, hence the ordering. A corner without a
        // section contributes -1.
        m_iFirstSection = std::min(s0, s3);
        m_iLastSection = std::max(s0, s3);
        m_Rect.SetDepth(m_Rect.GetDepth() + m_fSetback, true);
    }
    m_vFree.push_back(m_Rect);
    if (surface)
    {
        // The surface is applied by a double cut: a copy of the strip loses what lies over the
        // surface, then the remains are cut from the free part. For a strip from 0 to 100 over a
        // surface from 20 to 80, the remains 0 to 20 and 80 to 100 leave 20 to 80 free.
        vplzBuildingPlot outside = m_Rect;
        vplzPlotCutter cutter(surface, nullptr);
        cutter.m_bKeepPieces = true;
        oxVector<vplzBuildingPlot> pieces;
        outside.Cut(cutter, pieces);
        // The part before the cutter stays in the copy itself and must join the pieces, or that
        // end would remain free.
        if (!outside.IsEmpty())
            pieces.push_back(outside);
        for (vplzBuildingPlot& piece : pieces)
        {
            // The cut keeps what lies beyond the outermost crossings; where the
            // strip crosses the surface's border at one end only, the piece
            // beyond that crossing lies over the surface and stays free.
            if (piece.IsEmpty() || surface->ContainsPoint(piece.GetRect().GetCentre()))
                continue;
            vplzPlotCutter byPiece(nullptr, &piece);
            CutFree(byPiece);
        }
    }
}

void vplzBuildingStrip::CutFree(vplzPlotCutter& cutter)
{
    // New pieces are gathered apart, because growing m_vFree inside the loop could invalidate the
    // reference being cut. Emptied rectangles are erased at the end.
    oxVector<vplzBuildingPlot> pieces;
    for (vplzBuildingPlot& free : m_vFree)
        free.Cut(cutter, pieces);
    for (vplzBuildingPlot& piece : pieces)
        m_vFree.push_back(piece);
    m_vFree.erase(std::remove_if(m_vFree.begin(), m_vFree.end(), [](const vplzBuildingPlot& f) { return f.IsEmpty(); }),
                  m_vFree.end());
}

void vplzBuildingStrip::PlacePlots(const std::vector<sclCollisionShape*>& objects, vplzMultiLinesGroup* group,
                                   vplzPlotRegistry* registry)
{
    if (!group)
        return;
    // Copies are fitted and cut, so the free part keeps its own depth and extent until the final
    // plots are known.
    oxVector<vplzBuildingPlot> candidates = m_vFree;
    for (vplzBuildingPlot& candidate : candidates)
        candidate.FitToGroup(group, m_fSetback);
    const stCoTransportLine* line = GetRoadEntity();
    const sclCollisionShape* ownShape = line ? static_cast<const sclCollisionShape*>(line->GetShape()) : nullptr;
    auto cutAll = [&candidates](vplzPlotCutter& cutter) {
        oxVector<vplzBuildingPlot> pieces;
        for (vplzBuildingPlot& candidate : candidates)
            candidate.Cut(cutter, pieces);
        for (vplzBuildingPlot& piece : pieces)
            candidates.push_back(piece);
    };
    // Only the objects near the candidates are offered to them.
    sclBox2D reach;
    // Guards the start values of the reach: the first candidate sets them, and without candidates
    // no object is looked at. The reach is computed once, which suffices because cuts only shorten
    // the candidates.
    bool any = false;
    for (const vplzBuildingPlot& candidate : candidates)
    {
        P2f lo;
        P2f hi;
        candidate.GetRect().GetBoundingBox(lo, hi, 0.0f);
        reach.x0 = any ? std::min(reach.x0, lo.x) : lo.x;
        reach.y0 = any ? std::min(reach.y0, lo.y) : lo.y;
        reach.x1 = any ? std::max(reach.x1, hi.x) : hi.x;
        reach.y1 = any ? std::max(reach.y1, hi.y) : hi.y;
        any = true;
    }
    for (sclCollisionShape* object : objects)
    {
        if (!object || !any)
            continue;
        sclBox2D box;
        object->GetBoundingBox(box, 0.0f);
        // Boxes that merely touch are still offered to the cutter.
        if (box.x0 > reach.x1 || reach.x0 > box.x1 || box.y0 > reach.y1 || reach.y0 > box.y1)
            continue;
        vplzPlotCutter cutter(object, nullptr);
        if (line)
        {
            // A junction linked to the strip's own road does not cut the plots beside it.
            if (StripJunctionJoinsLine(object, line))
                continue;
            if (object == ownShape && object->IsType(sclECollisionType_TRANSPORTLINE))
            {
                // The strip was deepened by the setback to allow for its own road, so the cutter
                // is told the sections alongside and that depth.
                cutter.m_iFirstSection = m_iFirstSection;
                cutter.m_iLastSection = m_iLastSection;
                cutter.m_fDepthThreshold = m_fSetback;
            }
        }
        cutAll(cutter);
    }
    if (registry)
    {
        for (vplzBuildingPlot& traversal : registry->GetPlots())
        {
            vplzPlotCutter cutter(nullptr, &traversal);
            cutAll(cutter);
        }
    }
    for (vplzBuildingPlot& candidate : candidates)
    {
        if (candidate.IsEmpty())
            continue;
        if (candidate.IsTooShort())
        {
            candidate.Clear();
            continue;
        }
        // The end kept depends on the strip's side. With a key width of 10, a length of 34 is
        // trimmed to 3 widths, while 9.9 passes the length test and counts as 1.
        candidate.TrimToKey(m_bInner);
        if (!candidate.IsEmpty())
            m_vPlots.push_back(candidate);
    }
    // Taken from the free part only after trimming, so the lengths trimmed off stay open for later
    // groups.
    for (vplzBuildingPlot& candidate : candidates)
    {
        if (candidate.IsEmpty())
            continue;
        vplzPlotCutter cutter(nullptr, &candidate);
        CutFree(cutter);
    }
}
