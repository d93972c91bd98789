/*
 * Turns the track patterns along a transport line into metajunctions and metatracks and hangs them
 * on the line connector. BuildLanes walks the sections that start a pattern piece; a piece is
 * built into the context's lists, joined to the piece before it and committed to the line, and
 * then the objects merged away are freed. The begin and end carry plugs outlive their piece, which
 * is how neighbouring pieces find the junctions to merge. Lane lengths and stop points come last,
 * since they read the finished metatracks.
 */
#include "stLineBuildContext.h"

#include <algorithm>
#include <cmath>

#include "mmPnt.h"
#include "smtMetaJunction.h"
#include "smtPsMetaLane.h"
#include "stConnectorLine.h"
#include "stConnectorPlug.h"
#include "stMetaRelease.h"
#include "strJunctionTraffic.h"
#include "strPsJunction.h"
#include "strPsPlug.h"
#include "strPsTrack.h"
#include "strTrackPattern.h"

namespace
{
// Takes out the first match and leaves the object itself alive; a missing item changes nothing.
// Commit needs that, as it erases a removed metatrack from two lists although it may stand in just
// one.
template <class T>
void Erase(oxVector<T*>& list, const T* item)
{
    auto it = std::find(list.begin(), list.end(), item);
    if (it != list.end())
        list.erase(it);
}

template <class T>
bool Holds(const oxVector<T*>& list, const T* item)
{
    return std::find(list.begin(), list.end(), item) != list.end();
}

f32 LineBuildContextPlaneDistance(const P3f& a, const P3f& b)
{
    const f32 dx = b.x - a.x, dy = b.y - a.y;
    return std::sqrt(dx * dx + dy * dy);
}

// A track without a tag matches whatever the keys are, even an empty list.
bool MatchesKeys(const strPsTrack* track, const oxVector<ctTag*>& keys)
{
    return !track->GetTag() || Holds(keys, track->GetTag());
}
} // namespace

// first is the begin border's own index and last the index just before the end border; without
// borders the whole line is taken. With the begin border at 1 and the end border at 5 the range is
// 1 to 4. An empty line gives 0 and 0, the same as a line of one section, so callers check the
// section count.
void stLineBuildContext::FindBuiltRange(const stLineBuildSections& sections, u32& first, u32& last)
{
    const u32 count = sections.GetSectionCount();
    first = 0;
    last = count ? count - 1 : 0;
    for (u32 s = 0; s < count; ++s)
        if (sections.GetSectionType(s) == stETransportSectionType_BEGINBORDER)
        {
            first = s;
            break;
        }
    for (u32 s = 0; s < count; ++s)
        if (sections.GetSectionType(s) == stETransportSectionType_ENDBORDER)
        {
            last = s - 1; // wraps below 0: the loop over first..last then runs empty
            break;
        }
}

void stLineBuildContext::BuildLanes(stConnectorLine& line, const stLineBuildSections& sections)
{
    stLineBuildContext context;
    context.m_pSections = &sections;
    if (sections.GetSectionCount() != 0)
    {
        u32 first = 0, last = 0;
        FindBuiltRange(sections, first, last);
        for (u32 s = first; s <= last && s < sections.GetSectionCount(); ++s)
        {
            // A piece can cover several sections. Only the one with start parameter 0 builds it,
            // or its lanes would be created again for each section covered.
            if (!sections.HasSection(s) || sections.GetStartParam(s) != 0.0f)
                continue;
            strTrackPattern* pattern = sections.GetPattern(s);
            if (!pattern)
                continue;
            context.BuildSectionLanes(line, s, *pattern);
            context.AppendSection(*pattern, s);
            context.FinishPiece();
        }
        context.ReleaseCarries();
        // Waits for the last merge, because merging moves a metatrack's end section and so changes
        // its length.
        ComputeLaneLengths(line, sections);
        BuildSidewayJunctions(line, sections);
    }
}

// Makes the plugs first, because lane ends name plug definitions that are resolved through
// FindPlugByDefinition. Each lane then finds or creates a junction per end and a metatrack between
// them. The line's own lists are left alone until Commit.
bool stLineBuildContext::BuildSectionLanes(stConnectorLine& line, u32 section, strTrackPattern& pattern)
{
    m_pLine = &line;
    m_uSection = section;
    m_vpPlugDefinitions = pattern.GetPlugs();
    m_vpLaneDefinitions = pattern.GetMetaLanes();
    const stLineBuildSections& sections = *m_pSections;
    for (strPsPlug* definition : m_vpPlugDefinitions)
    {
        stConnectorPlug* plug = new stConnectorPlug();
        plug->SetOwner(&line);
        plug->SetPsPlug(definition);
        // The plug may lie in a later section than the one that starts the piece, and the world
        // position depends on the right section.
        const u32 at = sections.FindSectionOf(definition->GetLocalPos(), section);
        P3f position(0.0f, 0.0f, 0.0f);
        sections.ToWorldPoint(position, definition->GetLocalPos(), at, definition->GetDocking());
        plug->SetPosition(position);
        m_vpNewPlugs.push_back(plug);
    }
    for (smtPsMetaLane* lane : m_vpLaneDefinitions)
    {
        if (!lane)
            continue;
        smtMetaJunction* ends[2] = {nullptr, nullptr};
        u32 endSections[2] = {section, section};
        for (u32 k = 0; k < 2; ++k)
        {
            const smtPsMetaLane::End& end = lane->m_aEnds[k];
            Reference reference;
            // The reference is the key by which lanes find a common junction. A pattern junction
            // is keyed together with its section, a plug by the new plug object and E_AT_PLUG, so
            // lanes ending at the same plug meet in one junction.
            if (end.m_pJunction)
            {
                endSections[k] = sections.FindSectionOf(end.m_pJunction->GetLocalPos(), section);
                reference = {end.m_pJunction, (s32)endSections[k]};
            }
            else if (end.m_pPlug)
            {
                endSections[k] = sections.FindSectionOf(end.m_pPlug->GetLocalPos(), section);
                reference = {FindPlugByDefinition(end.m_pPlug), smtMetaJunction::E_AT_PLUG};
            }
            smtMetaJunction* junction = FindJunction(reference);
            if (!junction)
            {
                junction = new smtMetaJunction();
                junction->Init(reference.m_pElement, reference.m_iSection, &line);
                // AppendSection reads this link from the plug to find the junctions to merge
                // between pieces.
                if (reference.m_iSection == smtMetaJunction::E_AT_PLUG && reference.m_pElement)
                    static_cast<stConnectorPlug*>(reference.m_pElement)->SetMetaJunction(junction);
                m_vpNewJunctions.push_back(junction);
            }
            ends[k] = junction;
        }
        // Lanes with the same ends share one metatrack, but direction counts: a lane from A to B
        // and one from B to A get separate metatracks.
        smtMetaTrack* track = FindTrack(ends[0], ends[1]);
        if (!track)
        {
            track = new smtMetaTrack();
            track->SetOwner(&line);
            track->SetEnds(ends[0], ends[1]);
            ends[0]->AddLane(track);
            ends[1]->AddLane(track);
            track->SetEndSection(0, endSections[0]);
            track->SetEndSection(1, endSections[1]);
            track->SetLineSections(m_pSections);
            m_vpNewTracks.push_back(track);
        }
        track->AddLane(lane, section);
    }
    return true;
}

// Joins the new piece to the one before. The merge comes first, while m_pEndCarry still names the
// previous piece's end plug; only then does the new end plug take its place. For pieces P1, P2 and
// P3, P1's end is merged with P2's begin, and in the next call P2's end with P3's begin.
void stLineBuildContext::AppendSection(strTrackPattern& pattern, u32)
{
    stConnectorPlug* sides[2] = {FindPlugByDefinition(pattern.GetPlug(strEPlugType_BEGIN, false)),
                                 FindPlugByDefinition(pattern.GetPlug(strEPlugType_END, false))};
    if (m_pEndCarry && sides[0] && m_pEndCarry->GetMetaJunction() && sides[0]->GetMetaJunction())
        MergeMetaJunctions(m_pEndCarry->GetMetaJunction(), sides[0]->GetMetaJunction());
    if (stConnectorPlug* begin = sides[0])
    {
        // Metajunctions on the line mean that an earlier piece was committed, so this begin plug
        // lies inside the line and has served its purpose once the merge is done.
        if (!m_pLine->GetMetaJunctions().empty())
            m_vpPlugsToDelete.push_back(begin);
        else if (m_pBeginCarry)
        {
            if (stConnectorPlug* linePlug = m_pLine->GetEndPlug(0))
                stConnectorPlug::TakeOver(linePlug, begin);
            m_vpPlugsToDelete.push_back(begin);
        }
        else
            m_pBeginCarry = begin;
    }
    // Queued before m_pEndCarry is overwritten: FinishPiece spares the plugs that are carries at
    // that time, and this one no longer is.
    if (m_pEndCarry)
        m_vpPlugsToDelete.push_back(m_pEndCarry);
    m_pEndCarry = sides[1];
    Commit();
}

void stLineBuildContext::Commit()
{
    stConnectorLine& line = *m_pLine;
    // The line keeps its own end plug objects, which take over from the carries. The carries stay
    // with the context until ReleaseCarries deletes them.
    if (m_pBeginCarry)
        if (stConnectorPlug* linePlug = line.GetEndPlug(0))
            stConnectorPlug::TakeOver(linePlug, m_pBeginCarry);
    if (m_pEndCarry)
        if (stConnectorPlug* linePlug = line.GetEndPlug(1))
            stConnectorPlug::TakeOver(linePlug, m_pEndCarry);
    // Removals go before additions and cover both the line and the new lists. A merge can discard
    // a junction made in this very piece, which would otherwise be added below and then deleted by
    // FinishPiece.
    for (smtMetaJunction* junction : m_vpRemovedJunctions)
    {
        line.RemoveMetaJunction(junction);
        Erase(m_vpNewJunctions, junction);
    }
    for (smtMetaTrack* track : m_vpRemovedTracks)
    {
        Erase(line.GetMetaTracks(), track);
        Erase(m_vpNewTracks, track);
    }
    // The end plugs are left out by position: of four plugs, indices 1 and 2 become inner plugs.
    // Comparing i + 1 with the size avoids size - 1, which would wrap on an empty list.
    for (size_t i = 1; i + 1 < m_vpNewPlugs.size(); ++i)
    {
        stConnectorPlug* plug = m_vpNewPlugs[i];
        if (plug == line.GetEndPlug(0) || plug == line.GetEndPlug(1) || Holds(line.GetInnerPlugs(), plug))
            continue;
        plug->SetOwner(&line);
        line.AddInnerPlug(plug);
    }
    // A plug the line keeps as an inner plug is never freed here.
    for (size_t i = m_vpPlugsToDelete.size(); i-- > 0;)
        if (Holds(line.GetInnerPlugs(), m_vpPlugsToDelete[i]))
            m_vpPlugsToDelete.erase(m_vpPlugsToDelete.begin() + i);
    for (smtMetaJunction* junction : m_vpNewJunctions)
        line.AddMetaJunction(junction);
    for (smtMetaTrack* track : m_vpNewTracks)
        line.AddMetaTrack(track);
}

// Works in one of two ways. With exactly one metatrack on each side it tries to fuse them, and
// both junctions go. Otherwise, or when MergeLanes returns false, joined's metatracks are rehung
// on kept. Discarded objects are only marked, since Commit and FinishPiece still work with them.
void stLineBuildContext::MergeMetaJunctions(smtMetaJunction* kept, smtMetaJunction* joined)
{
    if (!kept || !joined || kept == joined)
        return;
    // Copies, because RemoveLane and AddLane change the junctions' own lists during the loop
    // below.
    const oxVector<smtMetaTrack*> keptTracks = kept->GetLanes();
    const oxVector<smtMetaTrack*> joinedTracks = joined->GetLanes();
    if (keptTracks.size() == 1 && joinedTracks.size() == 1)
    {
        smtMetaTrack* first = keptTracks[0];
        smtMetaTrack* second = joinedTracks[0];
        if (first == second)
            return;
        // e1 and e2 are the ends that meet, so 1 - e1 and 1 - e2 are the far ends.
        const u32 e1 = first->GetEnd(1) == kept ? 1 : 0;
        const u32 e2 = second->GetEnd(1) == joined ? 1 : 0;
        if (first->MergeLanes(e1, e2, second))
        {
            // first grows over second. If first runs from J0 to kept over sections 0 to 2 and
            // second from joined to J5 over 3 to 5, e1 is 1 and e2 is 0, and first ends up running
            // from J0 to J5 over sections 0 to 5.
            first->SetEndSection(e1, second->GetEndSection(1 - e2));
            MarkJunctionRemoved(kept);
            kept->RemoveLane(first);
            MarkJunctionRemoved(joined);
            joined->RemoveLane(second);
            MarkTrackRemoved(second);
            smtMetaJunction* far = second->GetEnd(1 - e2);
            first->SetEnds(first->GetEnd(1 - e1), far);
            if (far)
            {
                // Without this swap the far junction would still list second after FinishPiece
                // deletes it.
                far->RemoveLane(second);
                far->AddLane(first);
            }
            return;
        }
    }
    for (smtMetaTrack* track : joinedTracks)
    {
        const u32 other = track->GetEnd(0) == joined ? 1 : 0;
        joined->RemoveLane(track);
        MarkJunctionRemoved(joined);
        track->SetEnds(kept, track->GetEnd(other));
        kept->AddLane(track);
    }
}

// Must follow Commit, which takes the removed objects out of the line's lists. Emptying the
// per-piece lists keeps the next piece from finding or committing these objects again.
void stLineBuildContext::FinishPiece()
{
    // The release reads the junctions and metatracks to find the paths, stops and portals that
    // hold them, so they must still be alive.
    stMetaRelease::s_Release(m_vpRemovedJunctions, m_vpRemovedTracks);
    for (stConnectorPlug* plug : m_vpPlugsToDelete)
        if (plug != m_pBeginCarry && plug != m_pEndCarry)
            delete plug;
    for (smtMetaJunction* junction : m_vpRemovedJunctions)
    {
        junction->ClearLanes();
        delete junction;
    }
    for (smtMetaTrack* track : m_vpRemovedTracks)
    {
        track->Clear();
        delete track;
    }
    m_vpPlugsToDelete.clear();
    m_vpNewPlugs.clear();
    m_vpPlugDefinitions.clear();
    m_vpLaneDefinitions.clear();
    m_vpNewJunctions.clear();
    m_vpNewTracks.clear();
    m_vpRemovedJunctions.clear();
    m_vpRemovedTracks.clear();
}

// Runs after the last piece, as the end carry is needed for each next merge. The comparison
// prevents a double delete when one plug is both carries.
void stLineBuildContext::ReleaseCarries()
{
    delete m_pBeginCarry;
    if (m_pEndCarry != m_pBeginCarry)
        delete m_pEndCarry;
    m_pBeginCarry = m_pEndCarry = nullptr;
}

// Sees the current piece's plugs only, so a pattern repeated along the line gets its own plug per
// piece. Null gives null, which lets AppendSection pass on whatever GetPlug returns.
stConnectorPlug* stLineBuildContext::FindPlugByDefinition(const strPsPlug* definition) const
{
    if (!definition)
        return nullptr;
    for (stConnectorPlug* plug : m_vpNewPlugs)
        if (plug->GetPsPlug() == definition)
            return plug;
    return nullptr;
}

smtMetaJunction* stLineBuildContext::FindJunction(const Reference& reference) const
{
    for (smtMetaJunction* junction : m_vpNewJunctions)
        if (junction->Serves(reference.m_pElement, reference.m_iSection))
            return junction;
    return nullptr;
}

smtMetaTrack* stLineBuildContext::FindTrack(const smtMetaJunction* begin, const smtMetaJunction* end) const
{
    for (smtMetaTrack* track : m_vpNewTracks)
        if (track->GetEnd(0) == begin && track->GetEnd(1) == end)
            return track;
    return nullptr;
}

// Clears plug links to a junction that FinishPiece will delete. The end carry is checked
// separately because it belongs to the previous piece and has left m_vpNewPlugs. The junction is
// recorded once even when the rehanging loop marks it for several metatracks; a second entry would
// be deleted twice.
void stLineBuildContext::MarkJunctionRemoved(smtMetaJunction* junction)
{
    for (stConnectorPlug* plug : m_vpNewPlugs)
        if (plug->GetMetaJunction() == junction)
            plug->SetMetaJunction(nullptr);
    if (m_pEndCarry && m_pEndCarry->GetMetaJunction() == junction)
        m_pEndCarry->SetMetaJunction(nullptr);
    if (!Holds(m_vpRemovedJunctions, junction))
        m_vpRemovedJunctions.push_back(junction);
}

// Does not check for duplicates, so a metatrack may be marked only once per piece.
void stLineBuildContext::MarkTrackRemoved(smtMetaTrack* track) { m_vpRemovedTracks.push_back(track); }

// Measures the metatracks first, then sums lane lengths from the clipped pattern tracks, and
// finally gives lanes still at 0 their metatrack's length.
void stLineBuildContext::ComputeLaneLengths(stConnectorLine& line, const stLineBuildSections& sections)
{
    for (smtMetaTrack* track : line.GetMetaTracks())
    {
        P3f from(0.0f, 0.0f, 0.0f), to(0.0f, 0.0f, 0.0f);
        if (track->GetEnd(0))
            track->GetEnd(0)->GetPosition(from);
        if (track->GetEnd(1))
            track->GetEnd(1)->GetPosition(to);
        const u32 a = track->GetEndSection(0), b = track->GetEndSection(1);
        f32 length = 0.0f;
        for (u32 s = a; s <= b && s < sections.GetSectionCount(); ++s)
        {
            P3f start, end;
            sections.GetSectionSegment(s, start, end);
            // The end sections count in part. From section 2 to section 4, the length is the way
            // from the begin point to the end of 2, all of 3, and the start of 4 to the end point.
            // With both ends in one section it is their direct distance.
            if (s == a)
                length += LineBuildContextPlaneDistance(from, a == b ? to : end);
            else if (s == b)
                length += LineBuildContextPlaneDistance(start, to);
            else
                length += sections.GetSectionLength(s);
        }
        track->SetLength(length);
        // Reset because the loops below add to these lengths; earlier values would be counted
        // again.
        for (u32 i = 0; i < track->GetLaneCount(); ++i)
            track->GetLane(i)->ResetLength();
    }
    for (u32 s = 0; s < sections.GetSectionCount(); ++s)
    {
        const strTrackPattern* pattern = sections.GetPattern(s);
        if (!pattern)
            continue;
        // A track crossing two sections is clipped to each and adds a part for both. A part from
        // (0, 0) to (3, 4) adds 5.
        for (const strPsTrack* piece : pattern->GetTracks())
        {
            smtPsMetaLane* definition = piece ? piece->GetMetaLane() : nullptr;
            if (!definition)
                continue;
            for (smtMetaTrack* track : line.GetMetaTracks())
            {
                const s32 index = track->FindLaneIndex(definition, s);
                P3f start, end;
                if (index >= 0 && sections.ClipPieceToSection(piece, s, start, end))
                    track->GetLane((u32)index)->AddLength(LineBuildContextPlaneDistance(start, end));
            }
        }
        // End links belong to the whole piece, so they are set once, from the section where it
        // starts.
        if (!sections.StartsPatternPiece(s))
            continue;
        for (smtPsMetaLane* definition : pattern->GetMetaLanes())
            for (smtMetaTrack* track : line.GetMetaTracks())
            {
                const s32 index = track->FindLaneIndex(definition, s);
                if (index < 0)
                    continue;
                for (u32 k = 0; k < 2; ++k)
                    if (strPsJunction* point = definition->GetEnd(k))
                        track->GetLane((u32)index)
                            ->SetEndLink(k, point, (s32)sections.FindSectionOf(point->GetLocalPos(), s), track);
            }
    }
    // A lane no clipped track measured takes the metatrack's length.
    for (smtMetaTrack* track : line.GetMetaTracks())
        for (u32 i = 0; i < track->GetLaneCount(); ++i)
            if (track->GetLane(i)->GetLength() == 0.0f)
                track->GetLane(i)->AddLength(track->GetLength());
}

// Takes the lanes of the stop's own matching tracks, then those of the tracks at their other ends,
// and goes no further. Lanes are appended to out without duplicates, and their order matters:
// BuildSidewayJunctions picks the metatrack by the first one.
void stLineBuildContext::CollectStopLanes(const strPsJunction* stop, const oxVector<ctTag*>& keys,
                                          oxVector<smtPsMetaLane*>& out)
{
    oxVector<const strPsJunction*> reached;
    auto take = [&](const strPsJunction* point, bool noteEnds) {
        for (const strPsTrack* track : point->GetTracks())
        {
            if (!track || !MatchesKeys(track, keys))
                continue;
            if (smtPsMetaLane* lane = track->GetMetaLane())
                if (!Holds(out, lane))
                    out.push_back(lane);
            if (noteEnds)
            {
                const strPsJunction* other =
                    track->GetJunction(0) == point ? track->GetJunction(1) : track->GetJunction(0);
                if (other && other != point)
                    reached.push_back(other);
            }
        }
    };
    // Only this round notes the other ends. If the next one did too, reached would grow while
    // being walked, which can invalidate the loop's iterators.
    take(stop, true);
    for (const strPsJunction* point : reached)
        take(point, false);
}

// Gives a traffic gate a halting point on the first metatrack that carries its first collected
// lane. The metatracks must be final, because the point stores its distance along one.
void stLineBuildContext::BuildSidewayJunctions(stConnectorLine& line, const stLineBuildSections& sections)
{
    if (sections.GetSectionCount() == 0)
        return;
    u32 first = 0, last = 0;
    FindBuiltRange(sections, first, last);
    const strTrackPattern* lastPattern = nullptr;
    oxVector<ctTag*> lastKeys;
    bool placed = false;
    bool handledAny = false;
    for (u32 s = first; s <= last && s < sections.GetSectionCount(); ++s)
    {
        if (!sections.StartsPatternPiece(s))
            continue;
        oxVector<ctTag*> keys;
        sections.GetKeys(s, keys);
        // Sorted so that the comparison with lastKeys does not depend on the order in which the
        // keys were delivered.
        std::sort(keys.begin(), keys.end());
        strTrackPattern* pattern = sections.GetPattern(s);
        if (!pattern)
            continue;
        // A repeat of the last pattern with equal keys is skipped when that one placed nothing. If
        // it did place a point, the repeat is handled and can get its own.
        if (handledAny && pattern == lastPattern && keys == lastKeys && !placed)
            continue;
        handledAny = true;
        lastPattern = pattern;
        lastKeys = keys;
        placed = false;
        for (strPsJunction* stop : pattern->GetJunctions())
        {
            if (!stop || stop->GetClassType() != strEJunctionClassType_TRAFFICGATE)
                continue;
            const u32 at = sections.FindSectionOf(stop->GetLocalPos(), s);
            oxVector<smtPsMetaLane*> lanes;
            CollectStopLanes(stop, keys, lanes);
            if (lanes.empty())
                continue;
            for (smtMetaTrack* track : line.GetMetaTracks())
            {
                if (track->FindLaneIndex(lanes[0], at) < 0)
                    continue;
                // One bit per lane index on this metatrack: lanes 1 and 3 give 2 + 8 = 10. The
                // remainder keeps the shift below 32, so index 33 shares bit 1.
                u32 mask = 0;
                for (smtPsMetaLane* lane : lanes)
                {
                    const s32 r = track->FindLaneIndex(lane, at);
                    if (r >= 0)
                        mask |= 1u << ((u32)r % 32u);
                }
                strJunctionTrafficSideway* point = new strJunctionTrafficSideway();
                point->Init(stop, (s32)at, &line);
                P3f position(0.0f, 0.0f, 0.0f);
                point->GetPosition(position);
                f32 along = 0.0f;
                s32 section = -1;
                track->FindNearestPoint(P2f(position.x, position.y), along, section, nullptr);
                point->SetMetaTrack(track);
                point->SetDistance(along);
                // A section still at -1 means the search found none, and the gate's own section is
                // used.
                point->SetSection(section < 0 ? at : (u32)section);
                point->SetLaneMask(mask);
                track->AddIntermediate(point);
                track->AddFlags(4);
                line.AddMetaJunction(point);
                placed = true;
                // One metatrack per gate: later ones with the same lane get no point.
                break;
            }
        }
    }
}
