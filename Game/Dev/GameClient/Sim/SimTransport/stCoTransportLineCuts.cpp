// Where a line meets its junctions: whether the road between the two junction
// cuts is too short to draw, which heights the line asks of its junctions, and
// the cut array built from the full array and the junction limits.
#include <cfloat>
#include <cmath>

#include "ceEntity.h"
#include "mmGeom2D.h"
#include "sbPlacementRuler.h"
#include "stCoTransportJunction.h"
#include "stCoTransportLine.h"
#include "stConnectorJunction.h"
#include "stConnectorPlug.h"
#include "stPsTransportLine.h"
#include "stTransportFeedbackManager.h"
#include "stTransportManager.h"

namespace
{
// Below this free length the two junctions touch and the line is not drawn.
constexpr f32 kTooShortLength = 0.05f;
// Kerb tangents nearly along the road give no usable border: take the edges.
constexpr f32 kKerbBorderCross = 0.05f;
// A border closer than this to the road direction cannot be crossed.
constexpr f32 kParallelCross = 0.0001f;

using mmGeom2D::Cross;
P2f CoTransportLineCutsPlaneOf(const P3f& p) { return P2f(p.x, p.y); }

// Falls back to the world origin when the junction, its connector or the central plug is missing,
// so a caller can't tell a missing junction from one standing at (0, 0, 0). JunctionHeight
// inherits this and gives 0.
P3f JunctionPosition(const stCoTransportJunction* junction)
{
    const stConnectorJunction* connector = junction ? junction->GetJunctionConnector() : nullptr;
    const stConnectorPlug* centre = connector ? connector->GetCentralPlug() : nullptr;
    return centre ? centre->GetPosition() : P3f(0, 0, 0);
}

f32 JunctionHeight(const stCoTransportJunction* junction) { return JunctionPosition(junction).z; }

// Accepts null, so the result of FindPreviewSource can be passed on untested. The pointer is
// handed to the feedback manager as the object the error belongs to.
const void* EntityOf(const stCoTransportLine* line) { return line ? (const void*)line->GetEntity() : nullptr; }

// Before the feedback definitions are loaded every error would be reported as
// unknown; the rebuild goes on unseen.
void CoTransportLineCutsPostFeedback(scnEFeedbackStandardInfo error, const void* object, const P3f& position)
{
    stTransportFeedbackManager* feedbacks = stTransportFeedbackManager::s_FindInstance();
    if (feedbacks && feedbacks->GetDefinitionCount() > 0)
        feedbacks->AddFeedback(error, object, position);
}

// The curved flag of the corner on the left of plug index: it belongs to the
// previous limit in the junction's plug order.
bool LeftCornerCurved(const stCoTransportJunction& junction, const stJunctionLimit* limit)
{
    const oxVector<stJunctionLimit>& limits = junction.GetLimits();
    const u32 n = (u32)limits.size();
    // The limit is matched by address, so it must point into this junction's own array; a copy
    // with equal values gives false. Adding n before taking 1 keeps the unsigned index from
    // wrapping: with n = 3 and i = 0 the previous limit is (0 + 3 - 1) % 3 = 2.
    for (u32 i = 0; i < n; ++i)
        if (&limits[i] == limit)
            return limits[(i + n - 1) % n].m_bCurvedCorner;
    return false;
}

// Both points of a facing pair meet at a + (b - a) * k; a corner drawn curved
// keeps its place over a straight one when the two overlap.
void MergePair(P2f& aEdge, P2f& aKerb, bool aCurved, P2f& bEdge, P2f& bKerb, bool bCurved, const P2f& origin,
               const P2f& along)
{
    f32 k = 0.5f;
    // The corners overlap when b's edge projects before a's along the road. Only the edge corners
    // are compared; the kerbs follow the same k. With a zero direction both projections are 0, the
    // test fails and the midpoint is taken.
    if ((bEdge - origin).Dot(along) < (aEdge - origin).Dot(along))
    {
        if (aCurved && !bCurved)
            k = 1.0f;
        else if (bCurved && !aCurved)
            k = 0.0f;
    }
    // Both results are computed first and then written to both sides, so the two junctions end up
    // holding exactly the same edge point and the same kerb point.
    const P2f edge = aEdge + (bEdge - aEdge) * k;
    const P2f kerb = aKerb + (bKerb - aKerb) * k;
    aEdge = bEdge = edge;
    aKerb = bKerb = kerb;
}

// Whether the junction and every line plugged into it are rebuilt now.
bool IsRebuiltWhole(const stCoTransportJunction* junction)
{
    const stTransportManager* manager = stTransportManager::s_FindInstance();
    if (!junction || !manager || !manager->IsInRebuildList(junction))
        return false;
    const stConnectorJunction* connector = junction->GetJunctionConnector();
    const u32 count = connector ? (u32)connector->GetAttachedPlugs().size() : 0;
    // Plugs without a line are skipped, so a junction in the rebuild list with nothing attached
    // counts as whole. One plugged line outside the list is enough for false, since that line
    // would keep the old height of the junction.
    for (u32 i = 0; i < count; ++i)
        if (const stCoTransportLine* line = junction->GetPluggedLine(i))
            if (!manager->IsInRebuildList(line))
                return false;
    return true;
}

// Whether another line plugged into the junction is too short as well.
bool HoldsOtherShortLine(const stCoTransportJunction* junction, const stCoTransportLine* self)
{
    const stConnectorJunction* connector = junction ? junction->GetJunctionConnector() : nullptr;
    const u32 count = connector ? (u32)connector->GetAttachedPlugs().size() : 0;
    for (u32 i = 0; i < count; ++i)
    {
        const stCoTransportLine* line = junction->GetPluggedLine(i);
        if (line && line != self && line->IsTooShort())
            return true;
    }
    return false;
}

// A fresh section at a cut, carrying what the cut section stands on.
stTransportSection MakeCutSection(const stTransportSection& from, const P3f& start, const P2f& direction,
                                  const P2f& border, stETransportSectionType type)
{
    stTransportSection s;
    s.SetStart(start);
    s.SetDirection(direction);
    s.SetBorder(border);
    // The caller must have ruled out a border parallel to the direction, or this divides by almost
    // zero. For unit vectors the scale grows as the border slants: 1 in magnitude when square to
    // the road, 2 when it stands at 30 degrees to it.
    s.SetBorderScale(1.0f / Cross(direction, border));
    s.SetType(type);
    // The length is not set here. CutAtJunctions calls UpdateLengths once the new sections are in
    // the array.
    s.SetFoundation(from.GetFoundation());
    s.CopyLayerValuesFrom(from.GetLayerValues());
    s.CopyMarkersFrom(from.GetMarkers());
    return s;
}

// One line end at a junction.
struct LineEndCut
{
    const stCoTransportJunction* m_pJunction = nullptr;
    // Null when there is no junction or it has no limit for our plug; that end is then left uncut.
    const stJunctionLimit* m_pLimit = nullptr;
    // The plug position, or with a limit the middle between its kerb tangents at plug height. It
    // serves the spacing test and the place of the too-small message.
    P3f m_vReference{0, 0, 0};
};
} // namespace

// Gives null for a missing plug, an open end, a link to something other than a junction, or an
// owner of another type. Callers have to test the result, as a line may end without a junction.
stCoTransportJunction* stCoTransportLine::GetJunctionAt(u32 end) const
{
    const stConnectorPlug* plug = GetPlug(end);
    stConnectorBase* linked = plug ? plug->GetLinkedConnector() : nullptr;
    if (!linked || !linked->IsKindOf(stEConnectorKind_JUNCTION))
        return nullptr;
    return dynamic_cast<stCoTransportJunction*>(linked->GetOwner());
}

// Sets m_bTooShort from the length left between the two cut points and, when short, pulls the
// facing corners of both junction limits together. ConstrainJunctionHeights and CutAtJunctions
// branch on the flag, so this has to run before them.
void stCoTransportLine::CheckTooShort()
{
    // Cleared first, so that each early return below leaves the line as not too short instead of
    // keeping the result of an earlier pass.
    m_bTooShort = 0;
    stCoTransportJunction* junctions[2] = {GetJunctionAt(0), GetJunctionAt(1)};
    if (!junctions[0] || !junctions[1])
        return;
    stJunctionLimit* begin = junctions[0]->GetLimitFor(GetPlug(0));
    stJunctionLimit* end = junctions[1]->GetLimitFor(GetPlug(1));
    const u32 count = (u32)m_aSections.size();
    // A limit naming no section of ours belongs to an older geometry.
    if (!begin || !end || begin->m_uSectionIndex >= count || end->m_uSectionIndex >= count)
        return;
    // Both cut distances count from the start of their section. With one section of length 10, a
    // begin cut at 4 and an end cut at 4.03, this gives 10 - 4 - (10 - 4.03) = 0.03, which is too
    // short. Overlapping cuts, say 6 and 4, give -2 and are short as well.
    f32 free = 0.0f;
    for (u32 i = begin->m_uSectionIndex; i <= end->m_uSectionIndex; ++i)
        free += m_aSections[i].GetLength();
    free -= begin->m_fCutDistance;
    free -= m_aSections[end->m_uSectionIndex].GetLength() - end->m_fCutDistance;
    // Written as a negated comparison so that a NaN length leaves the line as not too short.
    if (!(free < kTooShortLength))
        return;
    m_bTooShort = 1;

    // The facing corners of the two junctions meet in one point each side.
    const u32 c0 = begin->m_uSectionIndex < m_aFullSections.size() ? begin->m_uSectionIndex : 0;
    // The limit index was checked against m_aSections, while origin and direction come from the
    // full array, hence the separate range test for c0. With no full sections both vectors are
    // zero and MergePair takes the midpoints.
    const P2f origin = m_aFullSections.empty() ? P2f(0, 0) : CoTransportLineCutsPlaneOf(m_aFullSections[c0].GetStart());
    const P2f along = m_aFullSections.empty() ? P2f(0, 0) : m_aFullSections[c0].GetDirection();
    // The two junctions look at the road from opposite ends, so the right side of one faces the
    // left side of the other. A limit's own curved flag covers its right corner; the left corner's
    // flag has to be looked up in the previous limit.
    MergePair(begin->m_vRightEdgeCorner, begin->m_vRightKerbCorner, begin->m_bCurvedCorner, end->m_vLeftEdgeCorner,
              end->m_vLeftKerbCorner, LeftCornerCurved(*junctions[1], end), origin, along);
    MergePair(begin->m_vLeftEdgeCorner, begin->m_vLeftKerbCorner, LeftCornerCurved(*junctions[0], begin),
              end->m_vRightEdgeCorner, end->m_vRightKerbCorner, end->m_bCurvedCorner, origin, along);

    // Messages are posted just for a line with a preview stamp; the flag and the merged corners
    // above apply to any line.
    if (m_uPreviewStamp == 0)
        return;
    for (u32 j = 0; j < 2; ++j)
    {
        // A line that starts and ends at the same junction would otherwise report it twice.
        if (j == 1 && junctions[1] == junctions[0])
            break;
        if (HoldsOtherShortLine(junctions[j], this))
            CoTransportLineCutsPostFeedback(scnEFeedbackStandardInfo_ERROR_ROAD_JUNCTION_TOOCOMPLEX,
                                            EntityOf(FindPreviewSource()), JunctionPosition(junctions[j]));
    }
}

// Writes the heights this line wants into the plug bounds of its junctions, and returns true when
// at least one bound was written. A too-short line asks for one exact height, a longer one for a
// range.
bool stCoTransportLine::ConstrainJunctionHeights()
{
    stCoTransportJunction* junctions[2] = {nullptr, nullptr};
    stJunctionPlugBounds* bounds[2] = {nullptr, nullptr};
    f32 heights[2] = {0.0f, 0.0f};
    bool rebuilt[2] = {false, false};
    for (u32 i = 0; i < 2; ++i)
    {
        junctions[i] = GetJunctionAt(i);
        if (!junctions[i])
            continue;
        heights[i] = JunctionHeight(junctions[i]);
        bounds[i] = junctions[i]->GetPlugBoundsFor(GetPlug(i));
        // The reset comes before any of the early returns, so a demand from an earlier pass
        // doesn't survive when this pass has none.
        if (bounds[i])
            bounds[i]->ResetHeights();
        // Includes the test for bounds, so the code below may use bounds[i] wherever rebuilt[i] is
        // true.
        rebuilt[i] = bounds[i] && IsRebuiltWhole(junctions[i]);
    }

    if (m_bTooShort)
    {
        if (!junctions[0] || !junctions[1])
            return false;
        // Testing the mean covers both heights, since a NaN or infinite input makes it non-finite.
        const f32 mean = (heights[0] + heights[1]) * 0.5f;
        if (!std::isfinite(mean))
            return false;
        // With heights 10 and 14, two rebuilt junctions meet at 12. If just the first is rebuilt
        // it goes to 14, because the other one stays where it is.
        if (rebuilt[0] && rebuilt[1])
            bounds[0]->m_fHeight = bounds[1]->m_fHeight = mean;
        else if (rebuilt[0])
            bounds[0]->m_fHeight = heights[1];
        else if (rebuilt[1])
            bounds[1]->m_fHeight = heights[0];
        else
            return false;
        return true;
    }

    if (!junctions[0] || !junctions[1])
        return false;
    const stJunctionLimit* begin = junctions[0]->GetLimitFor(GetPlug(0));
    const stJunctionLimit* end = junctions[1]->GetLimitFor(GetPlug(1));
    // A range is asked for only if no whole section lies between the cuts: begin in section 1 and
    // end in section 2 passes, end in section 3 does not.
    if (!begin || !end || end->m_uSectionIndex > begin->m_uSectionIndex + 1)
        return false;
    const f32 slope = m_pPrototypeSection ? m_pPrototypeSection->GetMaxSlope() : 2.0f;
    const f32 mid = (heights[0] + heights[1]) * 0.5f;
    // Half the distance between the cuts times half the allowed slope. With cuts 40 apart, a slope
    // of 0.2 and a mid height of 12, the reach is 20 * 0.1 = 2 and the range 10 to 14. Even its
    // two extremes then stay at half the allowed slope.
    const f32 reach = (end->m_vCutPoint - begin->m_vCutPoint).Length() * 0.5f * (slope * 0.5f);
    if (!std::isfinite(mid) || !std::isfinite(reach))
        return false;
    bool given = false;
    for (u32 i = 0; i < 2; ++i)
    {
        if (!rebuilt[i])
            continue;
        bounds[i]->m_fMinHeight = mid - reach;
        bounds[i]->m_fMaxHeight = mid + reach;
        given = true;
    }
    return given;
}

// Rebuilds m_aSections from the full array and replaces what lies inside the junctions by new cut
// and border sections. It needs m_bTooShort and the junction limits to be up to date; a too-short
// line keeps the uncut copy.
void stCoTransportLine::CutAtJunctions()
{
    // Where the sections lie changes.
    smtSectionGeneration::Touch();
    // Starting from the full array keeps a repeated call from cutting sections that were already
    // cut, and it is the array the limit indices are used on below.
    m_aSections = m_aFullSections;
    if (!m_bTooShort)
    {
        LineEndCut ends[2];
        for (u32 i = 0; i < 2; ++i)
        {
            const stConnectorPlug* plug = GetPlug(i);
            ends[i].m_pJunction = GetJunctionAt(i);
            ends[i].m_pLimit = ends[i].m_pJunction ? ends[i].m_pJunction->GetLimitFor(plug) : nullptr;
            const P3f plugPosition = plug ? plug->GetPosition() : P3f(0, 0, 0);
            ends[i].m_vReference = plugPosition;
            if (const stJunctionLimit* limit = ends[i].m_pLimit)
            {
                const P2f mid = (limit->m_vLeftKerbTangent + limit->m_vRightKerbTangent) * 0.5f;
                ends[i].m_vReference = P3f(mid.x, mid.y, plugPosition.z);
            }
        }

        const u32 count = (u32)m_aSections.size();
        const stJunctionLimit* begin = ends[0].m_pLimit;
        const stJunctionLimit* end = ends[1].m_pLimit;
        // An end without a limit keeps its road up to the first or last section, and nothing is
        // subtracted for it below.
        const u32 c0 = begin ? begin->m_uSectionIndex : 0;
        const u32 c1 = end ? end->m_uSectionIndex : (count ? count - 1 : 0);
        // A limit naming no section of ours cannot be cut at.
        bool failed = count == 0 || c0 >= count || c1 >= count;
        f32 free = 0.0f;
        if (!failed)
        {
            for (u32 i = c0; i <= c1; ++i)
                free += m_aSections[i].GetLength();
            if (begin)
                free -= begin->m_fCutDistance;
            if (end)
                free -= m_aSections[c1].GetLength() - end->m_fCutDistance;
        }
        const P2f dimension = GetDimension();
        const f32 maxLength = m_pPrototypeSection ? m_pPrototypeSection->GetMaxLength() : FLT_MAX;
        const f32 spread =
            (CoTransportLineCutsPlaneOf(ends[1].m_vReference) - CoTransportLineCutsPlaneOf(ends[0].m_vReference))
                .Length();
        // Fails on a negative or NaN length, and on a piece shorter than one dimension.x whose
        // reference points are closer than a quarter of it. With dimension.x 8 and free 3, a
        // spread of 1.5 fails (2 > 1.5) and a spread of 2.5 passes.
        failed = failed || !(free >= 0.0f) || (dimension.x > free && dimension.x * 0.25f > spread);
        // Too long is just reported; the line is still cut.
        const bool tooLong = !failed && free > maxLength;

        // The new sections of each end, in the forward direction of its cut section.
        stTransportSection made[2][3];
        const f32 raise = sbPlacementRuler::s_GetRoadHeightOffset();
        // Both ends are built before the array is touched. That keeps the references into
        // m_aSections valid, and a failure at either end leaves the full copy uncut.
        for (u32 i = 0; i < 2 && !failed; ++i)
        {
            const stJunctionLimit* limit = ends[i].m_pLimit;
            if (!limit)
                continue;
            const stTransportSection& from = m_aSections[i == 0 ? c0 : c1];
            const P2f direction = from.GetDirection();
            const P2f across(-direction.y, direction.x);
            P2f border = limit->m_vLeftKerbTangent - limit->m_vRightKerbTangent;
            // The border is not normalised yet, so tangents lying very close together also fall
            // back to the edge corners, not only those nearly along the road.
            if (std::fabs(Cross(border, direction)) < kKerbBorderCross)
                border = limit->m_vLeftEdgeCorner - limit->m_vRightEdgeCorner;
            const f32 borderLength = border.Length();
            // In magnitude this is the squared length of the direction, so the test below rejects
            // a zero or NaN direction before MakeCutSection divides by this value.
            const f32 acrossCross = Cross(direction, across);
            if (!(borderLength > 0.0f) || !(std::fabs(acrossCross) >= kParallelCross))
            {
                failed = true;
                break;
            }
            border = border / borderLength;
            const f32 crossing = Cross(direction, border);
            if (!(std::fabs(crossing) >= kParallelCross))
            {
                failed = true;
                break;
            }
            // The axis through the cut point meets the border line through the right kerb tangent.
            const P2f cut = limit->m_vCutPoint;
            // Solves cut + direction * s on the border line. With cut (10, 0), direction (1, 0),
            // border (0, 1) and right tangent (12, -4), s is 2 and the border section starts at
            // (12, 0), on the axis.
            const f32 s = Cross(limit->m_vRightKerbTangent - cut, border) / crossing;
            const P2f onBorder = cut + direction * s;
            // Cut and border share the junction's height plus the road offset, so the road is
            // level between them.
            const f32 z = JunctionHeight(ends[i].m_pJunction) + raise;
            if (!std::isfinite(onBorder.x) || !std::isfinite(onBorder.y) || !std::isfinite(z))
            {
                failed = true;
                break;
            }
            const P3f cutStart(cut.x, cut.y, z);
            const P3f borderStart(onBorder.x, onBorder.y, z);
            if (i == 1)
            {
                // Walking forward, the road reaches the cut first and then the border nearer the
                // junction. The begin end has the opposite order, after a section that starts at
                // the plug itself.
                made[1][0] = MakeCutSection(from, cutStart, direction, across, stETransportSectionType_ENDCUT);
                made[1][1] = MakeCutSection(from, borderStart, direction, border, stETransportSectionType_ENDBORDER);
                continue;
            }
            // Seen from the begin junction the border runs the other way.
            const P3f plugPosition = GetPlug(0) ? GetPlug(0)->GetPosition() : P3f(0, 0, 0);
            const P3f plugStart(plugPosition.x, plugPosition.y, plugPosition.z + raise);
            made[0][0] = MakeCutSection(from, plugStart, direction, across, stETransportSectionType_NONE);
            made[0][1] = MakeCutSection(from, borderStart, direction, -border, stETransportSectionType_BEGINBORDER);
            made[0][2] = MakeCutSection(from, cutStart, direction, across, stETransportSectionType_BEGINCUT);
        }

        if (m_uPreviewStamp != 0)
        {
            stCoTransportLine* source = FindPreviewSource();
            if (failed)
                CoTransportLineCutsPostFeedback(scnEFeedbackStandardInfo_ERROR_ROAD_TOO_SMALL, EntityOf(source),
                                                (ends[0].m_vReference + ends[1].m_vReference) * 0.5f);
            // Needs the source line as well, while the too-small message above is posted with a
            // null object if there is none.
            if (tooLong && source)
            {
                P3f centre;
                GetCenter(centre);
                CoTransportLineCutsPostFeedback(scnEFeedbackStandardInfo_ERROR_ROAD_TOO_LONG, EntityOf(source), centre);
            }
        }

        if (!failed)
        {
            // The end goes first because c0 and c1 index the uncut array, and erasing at the front
            // would shift c1. With 5 sections, c0 = 1 and c1 = 3, the array becomes 0 to 3 plus
            // two end sections, then loses 0 and 1 and gains three in front: 7 in all.
            if (end)
            {
                m_aSections.resize(c1 + 1);
                m_aSections.push_back(made[1][0]);
                m_aSections.push_back(made[1][1]);
            }
            if (begin)
            {
                // Section c0 goes too, since the begin cut section takes over what is left of it.
                // When c0 equals c1, the begin cut is followed directly by the end cut.
                m_aSections.erase(m_aSections.begin(), m_aSections.begin() + (c0 + 1));
                m_aSections.insert(m_aSections.begin(), made[0], made[0] + 3);
            }
        }
    }

    // Runs on every path, also for an uncut copy. The lengths come first because the spliced
    // sections have none of their own yet.
    UpdateLengths(false);
    SmoothJunctionSlopes();
    PlaceLayoutRuns();
    if (m_uPreviewStamp != 0)
        CheckSlope(0.0f);
    // Must stay after the copies above, which took the layer values from the full sections.
    // Another cut needs those values filled in again first.
    for (stTransportSection& s : m_aFullSections)
        s.GetLayerValues().Clear();
}
