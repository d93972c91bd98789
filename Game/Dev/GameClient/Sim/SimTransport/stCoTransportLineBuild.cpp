// Building a line's section arrays: fitting the drawn sections to the plugs,
// merging short ones, copying, truncating, reversing and joining lines, the
// height smoothing next to junction cuts, and the layout runs with their tags.
#include <algorithm>
#include <cmath>

#include "ceEntity.h"
#include "mmGeom2D.h"
#include "ctTagManager.h"
#include "oxLog.h"
#include "sbPlacementRuler.h"
#include "sbSimMessenger.h"
#include "scnTransportFoundationManager.h"
#include "sclTransportLineShape.h"
#include "sltCoSectionLayouts.h"
#include "sltLayoutMarker.h"
#include "stConnectorJunction.h"
#include "stConnectorLine.h"
#include "stConnectorPlug.h"
#include "stCoTransportJunction.h"
#include "stCoTransportLine.h"
#include "stPsTransportLine.h"

namespace
{
const char* const kBuildChannel = "SimTransport";
// Below this a border runs along its section and has no step across it.
constexpr f32 kBuildMinCross = 1e-6f;
// Plan lengths up to this count as no length in the slope test, which keeps that division from
// blowing up.
constexpr f32 kBuildMinLength = 0.00001f;

using mmGeom2D::Cross;
// Lengths, directions and borders are all measured in the ground plane. Height lives only in the z
// of a section's start, so a climb does not make a section longer.
P2f BuildFlat(const P3f& p) { return P2f(p.x, p.y); }

// Sets the border and its scale 1 / c. A border (nearly) along the section
// would give an unbounded step: the section's perpendicular stands in for it.
void SetBorderWithCross(stTransportSection& section, const P2f& border, f32 c)
{
    // The test also fails for a NaN or infinite c. With a unit direction, a unit border square to
    // the section has a cross product of 1 and scale 1; at 45 degrees c is about 0.707 and the
    // scale about 1.414, so border times scale still steps one unit across the section.
    if (std::isfinite(c) && std::fabs(c) > kBuildMinCross)
    {
        section.SetBorder(border);
        section.SetBorderScale(1.0f / c);
        return;
    }
    const P2f d = section.GetDirection();
    const f32 length = d.Length();
    if (std::isfinite(length) && length > kBuildMinCross)
    {
        const P2f perpendicular(-d.y / length, d.x / length);
        section.SetBorder(perpendicular);
        // The cross product here equals the length of d, which was just tested against the
        // minimum, so the division is bounded even when the direction is not a unit vector.
        section.SetBorderScale(1.0f / Cross(d, perpendicular));
        return;
    }
    // No direction either: keep the border, with a neutral scale.
    section.SetBorder(border);
    section.SetBorderScale(1.0f);
}

// The scale depends on the section's present direction, so a direction has to be set before its
// border. Turning the section afterwards leaves a stale scale.
void SetBorder(stTransportSection& section, const P2f& border)
{
    SetBorderWithCross(section, border, Cross(section.GetDirection(), border));
}

// Points the section at end and sets its length and border scale again.
void AimSectionAt(stTransportSection& section, const P3f& end)
{
    // Only x and y of end count; the height difference is ignored.
    const P2f delta = BuildFlat(end) - BuildFlat(section.GetStart());
    const f32 length = delta.Length();
    // When start and end coincide the old direction stays, since a zero delta has no direction to
    // give.
    if (length > 0.0f)
        section.SetDirection(delta / length);
    section.SetLength(length);
    // The border vector itself stays as it was. It is set again only because its scale belongs to
    // the old direction.
    SetBorder(section, section.GetBorder());
}

// The dropped section's markers first, then the keeper's own it lacked.
void TakeMarkersOf(stTransportSection& keeper, const stTransportSection& dropped)
{
    sltLayoutMarkerList merged = dropped.GetMarkers();
    keeper.MergeMarkersInto(merged);
    keeper.CopyMarkersFrom(merged);
}

// A slope over a length this short counts as a wall.
bool IsTooSteep(f32 rise, f32 length, f32 maximum)
{
    // Written as a negated comparison so that a NaN length also counts as too steep.
    if (!(length > kBuildMinLength))
        return true;
    return std::fabs(rise) / length > maximum;
}

// Goes from the plug to its connector and from there to the component owning it. The result is
// null for a missing plug, for a connector without an owner and for an owner that is not a line.
stCoTransportLine* LineOfPlug(const stConnectorPlug* plug)
{
    const stConnectorBase* owner = plug ? plug->GetOwner() : nullptr;
    return owner ? dynamic_cast<stCoTransportLine*>(owner->GetOwner()) : nullptr;
}

const stConnectorJunction* JunctionAtPlug(const stConnectorPlug* plug)
{
    const stConnectorBase* linked = plug ? plug->GetConnectedConnector() : nullptr;
    // The kind check is what makes the static_cast below valid; a plug linked to any other
    // connector is treated like an unlinked one.
    if (!linked || !linked->IsKindOf(stEConnectorKind_JUNCTION))
        return nullptr;
    return static_cast<const stConnectorJunction*>(linked);
}

// A null name is a normal input: some runs in BuildLayoutRuns get no name of their own and must
// then yield no tag.
ctTag* FindRunTag(const char* name)
{
    const ctTagManager* tags = ctTagManager::s_GetInstance();
    return tags && name ? tags->GetTag(name) : nullptr;
}

// BuildLayoutRuns compares these names by address, not by text. A name put into that logic has to
// come from these constants; an equal literal written elsewhere might not match.
const char* const kTagNormal = "RoadSectionNormal";
const char* const kTagCrossBegin = "RoadSectionCrossBegin";
const char* const kTagCrossEnd = "RoadSectionCrossEnd";
const char* const kTagCrossBoth = "RoadSectionCrossBoth";
} // namespace

// ---- fitting and merging

void stCoTransportLine::FitEnds()
{
    // Works on the full sections only, so callers copy them to the cut sections afterwards. It
    // measures to where the plugs stand now: they must be in their final place before the call.
    // With no sections the plugs are left alone too.
    oxVector<stTransportSection>& sections = m_aFullSections;
    if (sections.empty())
        return;
    stConnectorPlug* begin = GetPlug(0);
    stConnectorPlug* finish = GetPlug(1);
    // Only x and y of this point are used below, so the height offset added to the begin plug's
    // position has no counterpart here.
    const P3f endPosition = finish ? finish->GetPosition() : GetRoadEndPoint();
    if (begin)
    {
        P3f start = begin->GetPosition();
        start.z += sbPlacementRuler::s_GetRoadHeightOffset();
        sections[0].SetStart(start);
    }
    const u32 n = (u32)sections.size();
    // A single section is both first and last: it runs straight to the end position, and the two
    // length updates below write the same value.
    const P3f firstEnd = n > 1 ? sections[1].GetStart() : endPosition;
    sections[0].SetLength((BuildFlat(firstEnd) - BuildFlat(sections[0].GetStart())).Length());
    sections[n - 1].SetLength((BuildFlat(endPosition) - BuildFlat(sections[n - 1].GetStart())).Length());
    // Slivers are dropped from the back first, and the size is checked again before the front is.
    // Of two sections that are both too short the first therefore survives, and the line never
    // becomes empty.
    if (sections.size() > 1 && sections.back().GetLength() < 0.001f)
        sections.pop_back();
    if (sections.size() > 1 && sections.front().GetLength() < 0.001f)
        sections.erase(sections.begin());
    // This has to follow the removal of slivers, so that the plugs take the direction of the
    // sections that remain. Both plugs point out of the line: the end plug along the last section,
    // the begin plug against the first.
    if (finish)
        finish->SetDirection(sections.back().GetDirection());
    if (begin)
    {
        begin->SetDirection(-sections.front().GetDirection());
        // Section direction and border are each the negative of the plug's direction and side. The
        // two signs cancel, so the plug's own cross product serves as c.
        SetBorderWithCross(sections.front(), -begin->GetSide(), Cross(begin->GetDirection(), begin->GetSide()));
    }
}

void stCoTransportLine::MergeShortSections()
{
    // Scans from the front and joins each section shorter than 0.6 tile lengths to a neighbour, if
    // one qualifies. The kept section retains its own start, layer values and foundation; of the
    // dropped one only the markers survive.
    oxVector<stTransportSection>& sections = m_aFullSections;
    const f32 dx = GetDimension().x;
    const stConnectorPlug* finish = GetPlug(1);
    const P3f endPosition = finish ? finish->GetPosition() : GetRoadEndPoint();
    // An index past the last section stands for the end of the line, so the last section can be
    // aimed the same way as the others.
    auto startAfter = [&](size_t index) { return index < sections.size() ? sections[index].GetStart() : endPosition; };
    // For unit borders a dot product of 0.995 allows a turn of a little under 6 degrees. The
    // length limit stops merged sections from growing too long: with dx 10, lengths 5 and 12 may
    // merge (17 < 20), 5 and 16 may not.
    auto mergeable = [&](const stTransportSection& a, const stTransportSection& b) {
        return a.GetTrackPattern() == b.GetTrackPattern() && a.GetBorder().Dot(b.GetBorder()) > 0.995f &&
               a.GetLength() + b.GetLength() < 2.0f * dx;
    };
    size_t i = 0;
    while (i < sections.size())
    {
        stTransportSection& own = sections[i];
        if (!(own.GetLength() < 0.6f * dx))
        {
            ++i;
            continue;
        }
        const bool withPrevious = i > 0 && mergeable(sections[i - 1], own);
        const bool withNext = i + 1 < sections.size() && mergeable(own, sections[i + 1]);
        if (!withPrevious && !withNext)
        {
            ++i;
            continue;
        }
        bool takePrevious = withPrevious;
        if (withPrevious && withNext)
        {
            // Picks the merge that leaves the two resulting sections closest in length. With p 8,
            // o 3 and q 6, joining the previous gives 11 and 6, joining the next gives 8 and 9, so
            // the next wins. A tie also goes to the next.
            const f32 p = sections[i - 1].GetLength();
            const f32 o = own.GetLength();
            const f32 q = sections[i + 1].GetLength();
            takePrevious = std::fabs(p + o - q) < std::fabs(p - (o + q));
        }
        if (takePrevious)
        {
            // A copy is needed because own refers into the vector and the erase moves the elements
            // behind it.
            const stTransportSection dropped = own;
            sections.erase(sections.begin() + (std::ptrdiff_t)i);
            stTransportSection& previous = sections[i - 1];
            // After the erase, index i is the section that followed the dropped one, or the end of
            // the line. The index does not advance, so that section is examined next.
            AimSectionAt(previous, startAfter(i));
            TakeMarkersOf(previous, dropped);
        }
        else
        {
            // Here the short section is the keeper and index i stays on it, so it is tested again
            // and may absorb further neighbours. Each merge removes one section, which is why the
            // loop ends.
            const stTransportSection dropped = sections[i + 1];
            sections.erase(sections.begin() + (std::ptrdiff_t)(i + 1));
            stTransportSection& keeper = sections[i];
            AimSectionAt(keeper, startAfter(i + 1));
            TakeMarkersOf(keeper, dropped);
        }
    }
}

void stCoTransportLine::ResetCutSections()
{
    // Where the sections lie changes.
    smtSectionGeneration::Touch();
    // Must come before the assignment: the cut sections are about to be overwritten, and their
    // layer values would be lost with them.
    SyncLayerValues();
    m_aSections = m_aFullSections;
}

void stCoTransportLine::SyncLayerValues()
{
    // Carries layer values from the cut sections back to the full ones, in two passes: an index by
    // index copy where both arrays still hold the same sections, then a search by position for the
    // rest. Geometry and types are not changed.
    const s32 cutCount = (s32)m_aSections.size();
    const s32 fullCount = (s32)m_aFullSections.size();
    if (cutCount == 0 || fullCount == 0)
        return;
    // The cut sections of the shared run copy onto the full ones one by one.
    s32 copiedFirst = 0, copiedEnd = 0;
    // A split of type RUNMIDDLE, such as PlaceLayoutRuns makes, adds a section the full array does
    // not have. Indices no longer correspond then, and everything goes through the search by
    // position.
    if (FindSectionIndex(stETransportSectionType_RUNMIDDLE, false) < 0)
    {
        const s32 beginCut = FindSectionIndex(stETransportSectionType_BEGINCUT, false);
        const s32 endCut = FindSectionIndex(stETransportSectionType_ENDCUT, false);
        // The shared run leaves out the begin cut section and the one just before the end cut.
        // With cuts at 1 and 6 it covers sections 2, 3 and 4, as end is exclusive.
        const s32 first = beginCut < 0 ? 0 : beginCut + 1;
        const s32 end = endCut < 0 ? cutCount : endCut - 1;
        if (first < end && first < cutCount)
        {
            const stTransportSection& head = m_aSections[first];
            // The offset between the arrays comes from finding the run's first section among the
            // full ones, by exactly equal start and length. Without a match nothing is copied by
            // index and every full section takes the second pass.
            s32 offset = -1;
            for (s32 i = 0; i < fullCount && offset < 0; ++i)
                if (m_aFullSections[i].GetStart() == head.GetStart() &&
                    m_aFullSections[i].GetLength() == head.GetLength())
                    offset = i;
            if (offset >= 0)
            {
                // Limited by both arrays, so the copy cannot run past the end of the full
                // sections.
                const s32 count = std::min(end - first, fullCount - offset);
                for (s32 k = 0; k < count; ++k)
                    m_aFullSections[offset + k].CopyLayerValuesFrom(m_aSections[first + k].GetLayerValues());
                copiedFirst = offset;
                copiedEnd = offset + count;
            }
        }
    }
    // The others take the values of the first cut section whose end border
    // their midpoint has not passed.
    oxVector<stSectionFrame> frames;
    // The frames are worked out once up front because every remaining full section is tested
    // against them.
    frames.reserve(cutCount);
    for (s32 c = 0; c < cutCount; ++c)
        frames.push_back(ComputeSectionFrame(c, false, false));
    for (s32 i = 0; i < fullCount; ++i)
    {
        if (copiedFirst <= i && i < copiedEnd)
            continue;
        P3f midpoint;
        GetSectionMidpoint(midpoint, i, true);
        for (s32 c = 0; c < cutCount; ++c)
        {
            const stSectionFrame& f = frames[c];
            // Zero or more means the midpoint lies on or before the end border. For an end at (10,
            // 0) with end step (0, 1), a midpoint at (5, 0) gives 5 and matches, while (12, 0)
            // gives -2 and the search moves on. A midpoint past all end borders leaves the
            // section's values as they were.
            if (Cross(f.m_vEndStep, BuildFlat(midpoint) - BuildFlat(f.m_vEnd)) >= 0.0f)
            {
                m_aFullSections[i].CopyLayerValuesFrom(m_aSections[c].GetLayerValues());
                break;
            }
        }
    }
}

// ---- heights next to the junctions

void stCoTransportLine::SmoothJunctionSlopes()
{
    // Adjusts one height behind the begin cut and one before the end cut, when a slope there
    // exceeds the maximum. It needs a begin cut and at least two sections from there to the end
    // cut, or to the end of the line if there is none.
    oxVector<stTransportSection>& sections = m_aSections;
    const s32 count = (s32)sections.size();
    const s32 c = FindSectionIndex(stETransportSectionType_BEGINCUT, true);
    const s32 endCut = FindSectionIndex(stETransportSectionType_ENDCUT, false);
    const s32 d = endCut < 0 ? count : endCut;
    if (c < 0 || d < c + 2)
        return;
    const f32 maximum = m_pPrototypeSection ? m_pPrototypeSection->GetMaxSlope() : 2.0f;
    const stConnectorPlug* finish = GetPlug(1);
    const f32 endPlugZ = finish ? finish->GetPosition().z : GetRoadEndPoint().z;
    // An index equal to the section count means the end of the line, whose height comes from the
    // end plug. The writer below has no such case and must only get real section indices.
    auto heightAt = [&](s32 index) { return index < count ? sections[index].GetStart().z : endPlugZ; };
    auto setHeight = [&](s32 index, f32 z) {
        P3f start = sections[index].GetStart();
        start.z = z;
        sections[index].SetStart(start);
    };
    {
        // If either neighbouring slope is too steep, the middle point moves onto the straight line
        // between its neighbours. With g 0, t 6 and lengths 10 and 20 its height becomes 10 / 30 *
        // 6 = 2.
        const f32 g = heightAt(c), m = heightAt(c + 1), t = heightAt(c + 2);
        const f32 h = sections[c].GetLength(), o = sections[c + 1].GetLength();
        const f32 total = h + o;
        // Without a length to spread the rise over there is nothing to smooth.
        if ((IsTooSteep(m - g, h, maximum) || IsTooSteep(m - t, o, maximum)) && std::isfinite(total) && total > 0.0f)
            setHeight(c + 1, g + h / total * (t - g));
    }
    {
        // The same step seen from the end, with weights measured back from d. Heights are read
        // afresh: when only two sections lie between the cuts, both blocks treat the same point,
        // and this one must see what the first wrote.
        const f32 b = heightAt(d), g = heightAt(d - 2), m = heightAt(d - 1);
        const f32 dl = sections[d - 1].GetLength(), fl = sections[d - 2].GetLength();
        const f32 total = dl + fl;
        if ((IsTooSteep(m - g, fl, maximum) || IsTooSteep(m - b, dl, maximum)) && std::isfinite(total) && total > 0.0f)
            setHeight(d - 1, b + dl / total * (g - b));
    }
}

// ---- layout runs

void stCoTransportLine::PlaceLayoutRuns()
{
    // Decides how many layout tiles fit between the border sections and marks where runs start by
    // changing section types or splitting a section. BuildLayoutRuns reads those types to form the
    // runs.
    const s32 n = (s32)m_aSections.size();
    if (n == 0)
        return;
    // Holds the last index of each type, or -1 when the line has no such section. Types outside 0
    // to 6 are not recorded.
    s32 lastOfType[7];
    for (s32 type = 0; type < 7; ++type)
    {
        lastOfType[type] = -1;
        for (s32 i = 0; i < n; ++i)
            if (m_aSections[i].GetType() == type)
                lastOfType[type] = i;
    }
    const bool hasBeginBorder = lastOfType[stETransportSectionType_BEGINBORDER] >= 0;
    const bool hasEndBorder = lastOfType[stETransportSectionType_ENDBORDER] >= 0;
    const bool hasBeginCut = lastOfType[stETransportSectionType_BEGINCUT] >= 0;
    const bool hasEndCut = lastOfType[stETransportSectionType_ENDCUT] >= 0;
    // A missing border or cut falls back to the line's own limit: index 0 at the begin, n at the
    // end.
    const s32 beginBorder = hasBeginBorder ? lastOfType[stETransportSectionType_BEGINBORDER] : 0;
    const s32 endBorder = hasEndBorder ? lastOfType[stETransportSectionType_ENDBORDER] : n;
    const s32 b = hasBeginCut ? lastOfType[stETransportSectionType_BEGINCUT] : 0;
    const s32 k = hasEndCut ? lastOfType[stETransportSectionType_ENDCUT] : n;
    // Entry i is the distance at which section i starts and entry n the whole length, hence the
    // extra element.
    oxVector<f32> distance((size_t)n + 1, 0.0f);
    for (s32 i = 0; i < n; ++i)
        distance[i + 1] = distance[i] + m_aSections[i].GetLength();
    // The clamp matters because indices such as b + 2 or k - 2 below can fall outside the line.
    auto s = [&](s32 index) { return distance[std::clamp(index, 0, n)]; };

    const f32 dx = GetDimension().x;
    const f32 e = s(endBorder) - s(beginBorder);
    // The covered length is rounded to the nearest number of tiles, at least one. With dx 10, a
    // length of 34 gives 3 tiles, 37 gives 4 and 4 still gives 1. A bad tile length or a length
    // that is not finite keeps the single tile.
    s32 tiles = 1;
    if (!(dx > 0.0f) || !std::isfinite(dx))
        OX_ERROR(kBuildChannel, "[stCoTransportLine] Layout tile length %g is not positive: the line gets one tile",
                 (double)dx);
    else if (std::isfinite(e))
        tiles = std::max(1, (s32)std::floor(e / dx + 0.5f));

    if (tiles == 1)
    {
        // With a NONE type at its head, the run would be closed at the next plain section. RUNEND
        // makes BuildLayoutRuns keep the plain sections that follow in the same run, up to the end
        // border.
        if (!hasBeginBorder && hasEndBorder)
            m_aSections[0].SetType(stETransportSectionType_RUNEND);
        return;
    }
    if (tiles == 2 && hasBeginBorder && hasEndBorder)
    {
        // The distance counts from the start of the begin border section, as e does. For e 22 and
        // dx 10 the line has two tiles and is split at 11.
        CutAtDistance(beginBorder, e * 0.5f, stETransportSectionType_RUNMIDDLE);
        return;
    }
    // No section lies between the cuts, so there is none to start a further run.
    if (k == b + 1)
        return;
    // Just one section lies between the cuts. It cannot hold both a run begin and a run end, so
    // one split at half the length stands in for them.
    if (k == b + 2 && hasBeginBorder && hasEndBorder)
    {
        CutAtDistance(beginBorder, e * 0.5f, stETransportSectionType_RUNMIDDLE);
        return;
    }
    // If the stretch before the first section behind the cut is under 0.6 tiles, that section
    // joins the begin tile and the run starts one later. With dx 10 a stretch of 5 gives b + 2,
    // one of 7 gives b + 1. The end is handled as its mirror image.
    const s32 first = s(b + 1) - s(beginBorder) < 0.6f * dx ? b + 2 : b + 1;
    const s32 last = s(endBorder) - s(k - 1) < 0.6f * dx ? k - 2 : k - 1;
    auto setType = [&](s32 index, stETransportSectionType type) {
        if (index >= 0 && index < n)
            m_aSections[index].SetType(type);
    };
    if (hasBeginCut)
    {
        // The begin and end tiles would meet or overlap, so the shifts are given up and the marks
        // go directly next to the cuts. With a single section between them, one middle mark has to
        // do.
        if (hasEndCut && first >= last)
        {
            if (k == b + 2)
                setType(b + 1, stETransportSectionType_RUNMIDDLE);
            else
            {
                setType(b + 1, stETransportSectionType_RUNBEGIN);
                setType(k - 1, stETransportSectionType_RUNEND);
            }
            return;
        }
        if (first < n)
            setType(first, stETransportSectionType_RUNBEGIN);
    }
    if (hasEndCut)
        setType(last, stETransportSectionType_RUNEND);
}

void stCoTransportLine::BuildLayoutRuns()
{
    const s32 n = (s32)m_aSections.size();
    const bool straightBegin = IsStraightJunctionEnd(0);
    const bool straightEnd = IsStraightJunctionEnd(1);
    ceEntity* entity = GetEntity();
    auto* layouts =
        entity ? dynamic_cast<sltCoSectionLayouts*>(entity->GetComponent(sltCoSectionLayouts::E_SECTION_LAYOUTS_TYPE))
               : nullptr;
    const scnTransportFoundationManager* foundations = scnTransportFoundationManager::s_FindInstance();

    // Finishes the run of sections from first up to but excluding end. runType is the type of the
    // section that ended it, or NONE when a plain section or the end of the line did.
    auto closeRun = [&](s32 first, s32 end, s32 runType) {
        f32 total = 0.0f;
        for (s32 i = first; i < end; ++i)
            total += m_aSections[i].GetLength();
        f32 before = 0.0f;
        sltLayoutMarkerList gathered;
        for (s32 i = first; i < end; ++i)
        {
            stTransportSection& section = m_aSections[i];
            section.SetTrackPattern(nullptr);
            const f32 through = before + section.GetLength();
            // A run without length carries its whole tile on each section.
            const bool measurable = total > 0.0f && std::isfinite(total);
            // Each section gets its share of one tile by length: lengths 4, 6 and 10 give 0 to
            // 0.2, 0.2 to 0.5 and 0.5 to 1. The last end is set to exactly 1 so that rounding in
            // the sums cannot leave a gap.
            section.SetLayoutStart(measurable ? before / total : 0.0f);
            section.SetLayoutEnd(i + 1 == end ? 1.0f : (measurable ? through / total : 1.0f));
            before = through;
            section.MergeMarkersInto(gathered);
        }
        // A second pass is needed because the gathered list is complete only after the first.
        // Every section of the run then carries the same markers, and a reversed flag survives
        // only in a run of one section.
        for (s32 i = first; i < end; ++i)
        {
            m_aSections[i].CopyMarkersFrom(gathered);
            if (end - first > 1)
                m_aSections[i].SetReversed(false);
        }
        // The name follows from how the run ended and, in some cases, from the type of the section
        // that opened it. A run ended by a begin border gets no name, so its tags come only from
        // markers and the foundation.
        const s32 head = m_aSections[first].GetType();
        const char* name = nullptr;
        switch (runType)
        {
        case stETransportSectionType_BEGINBORDER:
            break;
        case stETransportSectionType_ENDBORDER:
            name = head != 0 ? kTagCrossEnd : kTagCrossBoth;
            break;
        case stETransportSectionType_RUNBEGIN:
            name = head != -1 ? kTagCrossBegin : kTagNormal;
            break;
        case stETransportSectionType_RUNEND:
            name = kTagNormal;
            break;
        case stETransportSectionType_RUNMIDDLE:
            name = kTagCrossBegin;
            break;
        case stETransportSectionType_NONE:
            name = (head == 0 && end == n) ? kTagCrossBegin : kTagNormal;
            break;
        default:
            break;
        }
        // A straight junction end needs no crossing there, so that side is taken out of the name.
        // CrossBoth with only the begin straight becomes CrossEnd, and with both ends straight it
        // becomes Normal.
        if (name == kTagCrossBegin && straightBegin)
            name = kTagNormal;
        else if (name == kTagCrossEnd && straightEnd)
            name = kTagNormal;
        else if (name == kTagCrossBoth)
            name = straightBegin && straightEnd ? kTagNormal
                   : straightBegin              ? kTagCrossEnd
                   : straightEnd                ? kTagCrossBegin
                                                : kTagCrossBoth;
        oxVector<ctTag*> tags;
        if (ctTag* tag = FindRunTag(name))
            tags.push_back(tag);
        // The first section can speak for the run's markers since all its sections now share them.
        // The foundation is likewise taken from the first section alone.
        m_aSections[first].CollectMarkerTags(tags);
        if (foundations)
            foundations->AddFoundationTag(m_aSections[first].GetFoundation(), tags);
        if (layouts && !tags.empty())
            for (s32 i = first; i < end; ++i)
                layouts->SetSectionTags(tags, (u32)i, false);
    };

    // Index of the section that opened the current run, or -1 for none. For BEGINBORDER, BEGINCUT,
    // NONE, RUNBEGIN, NONE, RUNEND, ENDCUT, ENDBORDER the runs are sections 0 to 2, 3, 4, and 5 to
    // 6.
    s32 runFirst = -1;
    for (s32 i = 0; i < n; ++i)
    {
        const s32 type = m_aSections[i].GetType();
        switch (type)
        {
        case stETransportSectionType_BEGINBORDER:
        case stETransportSectionType_RUNBEGIN:
        case stETransportSectionType_RUNEND:
        case stETransportSectionType_RUNMIDDLE:
            if (runFirst >= 0)
                closeRun(runFirst, i, type);
            runFirst = i;
            break;
        case stETransportSectionType_ENDBORDER:
            if (runFirst >= 0)
                closeRun(runFirst, i, type);
            // The end border section belongs to no run, and none is open until a later section
            // starts one.
            runFirst = -1;
            break;
        case stETransportSectionType_NONE:
            // A plain section ends a run headed by a NONE or RUNBEGIN section and starts its own.
            // Under any other head it just extends the open run.
            if (runFirst < 0)
                runFirst = i;
            else if (m_aSections[runFirst].GetType() == stETransportSectionType_NONE ||
                     m_aSections[runFirst].GetType() == stETransportSectionType_RUNBEGIN)
            {
                closeRun(runFirst, i, stETransportSectionType_NONE);
                runFirst = i;
            }
            break;
        default:
            break; // the cut sections belong to the open run
        }
    }
    // Without an end border the last run is still open here and reaches to the end of the line.
    if (runFirst >= 0)
        closeRun(runFirst, n, stETransportSectionType_NONE);
    UpdateActiveFlags();
}

// ---- cutting sections

void stCoTransportLine::CutAtDistance(s32 start, f32 distance, stETransportSectionType type)
{
    // Walks on from section start until the distance falls inside a section, then splits it there.
    // A negative start, or a distance beyond the remaining sections, changes nothing and logs an
    // error.
    const s32 n = (s32)m_aSections.size();
    f32 before = 0.0f;
    for (s32 i = std::max(start, 0); i < n && start >= 0; ++i)
    {
        const f32 length = m_aSections[i].GetLength();
        if (distance <= before + length)
        {
            const f32 a = distance - before;
            // For lengths 6 and 8 and a distance of 10, the second section is split at a = 4, so f
            // is 0.5. Height and border at the split are blended with this fraction, which keeps
            // the surface continuous between the section's two ends.
            const f32 f = length > 0.0f ? a / length : 0.0f;
            const stSectionFrame frame = ComputeSectionFrame(i, false, false);
            const f32 height = frame.m_vStart.z + f * (frame.m_vEnd.z - frame.m_vStart.z);
            P2f border = frame.m_vStartStep + (frame.m_vEndStep - frame.m_vStartStep) * f;
            const f32 size = border.Length();
            // Start and end steps that cancel out leave no usable blend; the perpendicular of the
            // section's direction replaces it.
            if (size > 0.0f && std::isfinite(size))
                border = border / size;
            else
                border = P2f(-frame.m_vDirection.y, frame.m_vDirection.x);
            SplitSection(i, a, border, height, type);
            return;
        }
        before += length;
    }
    OX_ERROR(kBuildChannel, "[stCoTransportLine] Can't cut from section limit");
}

s32 stCoTransportLine::SplitSection(s32 index, f32 offset, const P2f& border, f32 height, stETransportSectionType type)
{
    // Where the sections lie changes.
    smtSectionGeneration::Touch();
    if (index < 0 || index >= (s32)m_aSections.size())
        return index;
    stTransportSection& section = m_aSections[index];
    // A split this close to the start would leave a sliver, so the section itself takes the type.
    // Border and height are not used then, and the returned index is the given one.
    if (offset < 0.01f)
    {
        section.SetType(type);
        return index;
    }
    stTransportSection added;
    const P2f along = section.GetDirection() * offset;
    added.SetStart(P3f(section.GetStart().x + along.x, section.GetStart().y + along.y, height));
    added.SetDirection(section.GetDirection());
    SetBorder(added, border);
    added.SetType(type);
    // The remainder must be read before the original is shortened below. Length 10 split at 4
    // leaves 4 in the old section and 6 in the new one.
    added.SetLength(section.GetLength() - offset);
    added.SetFoundation(section.GetFoundation());
    added.CopyLayerValuesFrom(section.GetLayerValues());
    section.SetLength(offset);
    // The insert can move the whole array, so section must not be used after this line. Indices
    // behind the split that a caller still holds are now one too low.
    m_aSections.insert(m_aSections.begin() + index + 1, added);
    return index + 1;
}

// ---- copying, truncating, reversing and joining

void stCoTransportLine::CopyFrom(stCoTransportLine& source, u32 first, u32 last)
{
    // Where the sections lie changes.
    smtSectionGeneration::Touch();
    // Only full sections are copied, so the source first moves the layer values of its cut
    // sections into them. The range includes both first and last.
    source.SyncLayerValues();
    const u32 count = (u32)source.m_aFullSections.size();
    if (count == 0 || first > last || last >= count)
    {
        OX_ERROR(kBuildChannel, "[stCoTransportLine] Can't copy sections %u to %u of a line of %u", first, last, count);
        return;
    }
    // Taken aside first: the source may be this line.
    oxVector<stTransportSection> copied(source.m_aFullSections.begin() + first,
                                        source.m_aFullSections.begin() + last + 1);
    m_aFullSections = std::move(copied);
    // The copied sections still lie where the source's were fitted. This ties the first start and
    // the outer lengths to this line's own plugs.
    FitEnds();
    m_aSections = m_aFullSections;
    if (m_pCollisionShape && source.m_pCollisionShape)
        m_pCollisionShape->CopyVolumesFrom(*source.m_pCollisionShape);
    m_pPreviewSource = source.m_pPreviewSource;
    SendSectionsTaken(source);
}

void stCoTransportLine::CopyFromDistances(stCoTransportLine& source, f32 from, f32 to)
{
    const s32 count = (s32)source.m_aFullSections.size();
    if (count == 0)
        return;
    // Each index ends on the last section that starts before its distance. For three sections of
    // length 10, from 12 and to 20 both give index 1. If none starts before from, as with 0, the
    // copy begins at section 0.
    s32 first = -1, last = -1;
    f32 start = 0.0f;
    for (s32 i = 0; i < count; ++i)
    {
        if (start < from)
            first = i;
        if (start < to)
            last = i;
        start += source.m_aFullSections[i].GetLength();
    }
    CopyFrom(source, (u32)(first < 0 ? 0 : first), (u32)(last < 0 ? count - 1 : last));
}

void stCoTransportLine::TruncateAfter(u32 index, bool clearMarkers)
{
    // Where the sections lie changes.
    smtSectionGeneration::Touch();
    // Index is the last section kept. One past the end cuts nothing off, but the ends are still
    // fitted and the cut sections reset. Since the last kept section is stretched to the end plug,
    // that plug must already be at its new place.
    if (index < m_aFullSections.size())
    {
        m_aFullSections.resize(index + 1);
        if (clearMarkers)
            m_aFullSections[index].ClearMarkers();
    }
    FitEnds();
    m_aSections = m_aFullSections;
}

void stCoTransportLine::TruncateBefore(u32 count, bool clearMarkers)
{
    // Where the sections lie changes.
    smtSectionGeneration::Touch();
    // Count is the number of sections to drop. A count that would empty the line is ignored,
    // though the ends are still fitted.
    if (count > 0 && count < m_aFullSections.size())
    {
        m_aFullSections.erase(m_aFullSections.begin(), m_aFullSections.begin() + count);
        if (clearMarkers)
            m_aFullSections.front().ClearMarkers();
    }
    FitEnds();
    m_aSections = m_aFullSections;
}

void stCoTransportLine::ReverseInto(stCoTransportLine& target) const
{
    // Only the target's full sections are replaced; its cut sections and plugs stay as they are,
    // for the caller to bring in line.
    oxVector<stTransportSection> reversed;
    ReverseSections(reversed);
    target.m_aFullSections = std::move(reversed);
}

void stCoTransportLine::ReverseSections(oxVector<stTransportSection>& reversed) const
{
    const u32 n = (u32)m_aFullSections.size();
    reversed.assign(n, stTransportSection());
    const stConnectorPlug* finish = GetPlug(1);
    for (u32 i = 0; i < n; ++i)
    {
        stTransportSection& section = reversed[i];
        section = m_aFullSections[n - 1 - i];
        section.SetDirection(-section.GetDirection());
        if (i > 0)
        {
            // A section stores only its start, so the reversed one starts where the next one did
            // in the old order. With n 3, entry 1 is old section 1 with the start and border of
            // old section 2. The border turns with the direction, which keeps the sign of their
            // cross product.
            section.SetStart(m_aFullSections[n - i].GetStart());
            SetBorder(section, -m_aFullSections[n - i].GetBorder());
        }
        else
        {
            // The first reversed section starts at the old end of the line, which no section
            // stores, so its point and border come from the road end and the end plug.
            section.SetStart(GetRoadEndPoint());
            SetBorder(section, finish ? -finish->GetSide() : -section.GetBorder());
        }
        section.ToggleReversed();
    }
    // A marker shared by several sections turns round once.
    sltLayoutMarkerList turned;
    for (const stTransportSection& section : reversed)
        section.MergeMarkersInto(turned);
    for (const sltLayoutMarkerPtr& marker : turned)
        if (marker)
            marker->SwapTags();
}

void stCoTransportLine::JoinWith(stConnectorPlug* ownPlug, stCoTransportLine& other, stConnectorPlug* otherPlug)
{
    // Where the sections lie changes.
    smtSectionGeneration::Touch();
    const bool ownBegin = ownPlug && ownPlug == GetPlug(0);
    const bool ownEnd = ownPlug && ownPlug == GetPlug(1);
    const bool otherBegin = otherPlug && otherPlug == other.GetPlug(0);
    const bool otherEnd = otherPlug && otherPlug == other.GetPlug(1);
    // Each plug must be an end of its own line, and a line cannot be joined to itself. Nothing has
    // been changed when this fails.
    if ((!ownBegin && !ownEnd) || (!otherBegin && !otherEnd) || &other == this)
    {
        OX_ERROR(kBuildChannel, "[stCoTransportLine] Can't join lines at plugs that are not their ends");
        return;
    }
    SyncLayerValues();
    other.SyncLayerValues();
    // The other line runs on from ours when joined begin to end or end to begin.
    const bool otherReversed = ownBegin == otherBegin;
    // Begin to begin or end to end means the two lines run against each other, so the other's
    // sections are turned round first. This line's direction is the one that stays.
    oxVector<stTransportSection> added;
    if (otherReversed)
        other.ReverseSections(added);
    else
        added = other.m_aFullSections;
    u32 joint = 0;
    // The joint is the index of the first section behind the seam: our old first section when the
    // other line goes in front, the other's first section when it goes behind.
    if (ownBegin)
    {
        joint = (u32)added.size();
        m_aFullSections.insert(m_aFullSections.begin(), added.begin(), added.end());
    }
    else
    {
        joint = (u32)m_aFullSections.size();
        m_aFullSections.insert(m_aFullSections.end(), added.begin(), added.end());
    }
    // The order matters: fitting and merging may both remove sections, after which joint would
    // point at the wrong one. Fitting comes before merging so that the merge decides on the true
    // lengths.
    UpdateJoinBorder(joint);
    FitEnds();
    MergeShortSections();
    m_aSections = m_aFullSections;
    if (m_pCollisionShape && other.m_pCollisionShape)
        m_pCollisionShape->InsertVolumesFrom(*other.m_pCollisionShape, ownEnd, otherReversed);
    // The other line's preview source wins when it has one; otherwise ours is kept.
    if (other.m_pPreviewSource)
        m_pPreviewSource = other.m_pPreviewSource;
    SendSectionsTaken(other);
}

void stCoTransportLine::UpdateJoinBorder(u32 index)
{
    if (index >= m_aFullSections.size())
        return;
    stTransportSection& section = m_aFullSections[index];
    if (index == 0)
    {
        const stConnectorPlug* begin = GetPlug(0);
        if (begin)
            SetBorderWithCross(section, -begin->GetSide(), Cross(begin->GetDirection(), begin->GetSide()));
        return;
    }
    // The seam's border is the perpendicular of the mean direction, so both sides meet at a mitre.
    // Directions (1, 0) and (0, 1) sum to (1, 1) and give a border of about (-0.707, 0.707).
    const P2f sum = m_aFullSections[index - 1].GetDirection() + section.GetDirection();
    P2f border(-sum.y, sum.x);
    const f32 length = border.Length();
    // Opposite directions have no mean: the section's own perpendicular stands in.
    if (length > kBuildMinCross)
        border = border / length;
    SetBorder(section, border);
}

void stCoTransportLine::SetAllSections(const oxVector<stTransportSection>& sections)
{
    // Where the sections lie changes.
    smtSectionGeneration::Touch();
    // The sections are taken as given: neither the ends nor the plugs are fitted here.
    m_aFullSections = sections;
    m_aSections = sections;
}

void stCoTransportLine::SendSectionsTaken(const stCoTransportLine& other) const
{
    // Tells this line's own entity, with the other line's entity as parameter 0. Without a
    // messenger or an entity it does nothing.
    sbSimMessenger* messenger = sbSimMessenger::s_FindInstance();
    ceEntity* entity = GetEntity();
    if (!messenger || !entity)
        return;
    cmeMessage message(E_MESSAGE_SECTIONS_TAKEN, entity);
    message.SetParam<ceEntity*>(0, other.GetEntity());
    messenger->SendToEntity(message);
}

// ---- junction ends

bool stCoTransportLine::IsStraightJunctionEnd(u32 end) const
{
    // True only for a junction that joins exactly two lines of equal width. BuildLayoutRuns then
    // leaves out the crossing at this end.
    const stConnectorJunction* junction = JunctionAtPlug(GetPlug(end));
    if (!junction || junction->GetAttachedPlugs().size() != 2)
        return false;
    const stConnectorPlug* a = junction->GetAttachedPlugs()[0];
    const stConnectorPlug* b = junction->GetAttachedPlugs()[1];
    const stCoTransportLine* lineA = LineOfPlug(a);
    const stCoTransportLine* lineB = LineOfPlug(b);
    if (!lineA || !lineB)
        return false;
    const f32 width = lineA->GetDimension().y;
    if (width != lineB->GetDimension().y)
        return false;
    // Up to a width of 20 any angle passes. Wider lines must have nearly opposite sides, within
    // about 18 degrees for unit vectors: at width 24 a right-angled bend fails, at width 16 it
    // passes.
    return width <= 20.0f || -a->GetSide().Dot(b->GetSide()) >= 0.95f;
}

stCoTransportLine* stCoTransportLine::FindPreviewSource() const
{
    if (m_pPreviewSource)
        return m_pPreviewSource;
    // Without a source of its own, the line looks at the lines attached to the junctions at its
    // two ends and takes the source with the highest stamp. On equal stamps the one met later
    // wins. The search goes no further than these direct neighbours.
    stCoTransportLine* best = nullptr;
    u32 bestStamp = 0;
    for (u32 end = 0; end < 2; ++end)
    {
        const stConnectorJunction* junction = JunctionAtPlug(GetPlug(end));
        const ceComponent* owner = junction ? junction->GetOwner() : nullptr;
        if (!owner || !owner->IsKindOf(stCoTransportJunction::E_COMPONENT_TYPE))
            continue;
        for (const stConnectorPlug* plug : junction->GetAttachedPlugs())
        {
            stCoTransportLine* line = LineOfPlug(plug);
            // This line is itself among the attached plugs, but it has no source at this point and
            // so drops out here.
            if (!line || !line->m_pPreviewSource)
                continue;
            if (!best || line->m_uPreviewStamp >= bestStamp)
            {
                best = line;
                bestStamp = line->m_uPreviewStamp;
            }
        }
    }
    return best ? best->m_pPreviewSource : nullptr;
}
