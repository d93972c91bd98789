/*
 * Turns a metatrack into a list of world points, cut to a distance range where it belongs to a
 * line, and holds two small numeric helpers. Both public polyline calls meet in one dispatcher,
 * which picks the section walk or the lane walk from the metatrack's owner. The margin variant
 * first shrinks the range, then has the section walk measure along the line itself rather than
 * along its offset copy. Points are appended to the caller's vector, which is not cleared here.
 */
#include <algorithm>
#include <cmath>

#include "smtMetaJunction.h"
#include "smtMetaTrack.h"
#include "smtPsMetaLane.h"
#include "stConnectorBase.h"
#include "strPsJunction.h"
#include "strPsTrack.h"
#include "strTrackManager.h"

namespace
{
// Height is ignored, so a sloping section counts by its length in plan.
f32 strPlaneDistance(const P3f& a, const P3f& b)
{
    const f32 dx = b.x - a.x, dy = b.y - a.y;
    return std::sqrt(dx * dx + dy * dy);
}

P3f strLerpPoint(const P3f& a, const P3f& b, f32 t)
{
    return P3f(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t);
}

P3f strMoveSideways(const P3f& point, const P2f& side, f32 offset)
{
    return P3f(point.x + side.x * offset, point.y + side.y * offset, point.z);
}

// A junction-owned metatrack: the tracks of its longest lane, from the first
// end metajunction to the second; nothing without a lane.
void strJunctionTrackPolyline(const smtMetaTrack& track, oxVector<P3f>& out)
{
    const smtMetaLane* longest = nullptr;
    // The strict comparison keeps the earlier lane when two are equally long.
    for (const smtMetaLane& lane : track.GetLanes())
        if (!longest || lane.GetLength() > longest->GetLength())
            longest = &lane;
    if (!longest)
        return;
    P3f point;
    track.GetEnd(0)->GetPosition(point);
    out.push_back(point);
    bool first = true;
    for (const smtMetaLane::Entry& entry : longest->GetEntries())
    {
        if (!entry.m_pPrototype)
            continue;
        for (const smtPsMetaLane::TrackEntry& piece : entry.m_pPrototype->GetTracks())
        {
            if (first)
            {
                first = false; // the first end's position stands for it
                continue;
            }
            const strPsTrack* ps = piece.m_pTrack;
            // A reversed piece begins at its junction 1, the others at 0. A piece without a track
            // or without that junction adds no point.
            if (const strPsJunction* start = ps ? ps->GetJunction(piece.m_bReversed ? 1 : 0) : nullptr)
            {
                track.GetOwner()->ToWorldPosition(point, start->GetLocalPos(), 0, sbEDockingPos_NONE);
                out.push_back(point);
            }
        }
    }
    track.GetEnd(1)->GetPosition(point);
    out.push_back(point);
}

// A line-owned metatrack: its sections walked from the first end section
// to the second, cut to [from, to].
void strLineTrackPolyline(const smtMetaTrack& track, const smtMetaTrackLineSections& sections, f32 from, f32 to,
                          f32 offset, bool margin, oxVector<P3f>& out)
{
    P3f ends[2];
    track.GetEnd(0)->GetPosition(ends[0]);
    track.GetEnd(1)->GetPosition(ends[1]);
    const u32 first = track.GetEndSection(0), last = track.GetEndSection(1);
    f32 walked = 0.0f;
    P3f lastEnd;
    bool any = false;
    for (u32 k = first; k <= last; ++k)
    {
        P3f start, end;
        if (!sections.GetSectionSegment(k, start, end))
            continue;
        P2f sides[2];
        sections.GetSectionSides(k, sides[0], sides[1]);
        f32 length = sections.GetSectionLength(k);
        const P3f lineEnd = end;
        if (margin)
        {
            // The walked distance follows the line itself, not its offset.
            if (k == first)
                walked += strPlaneDistance(ends[0], start);
            start = strMoveSideways(start, sides[0], offset);
            end = strMoveSideways(end, sides[1], offset);
        }
        else
        {
            start = k == first ? ends[0] : strMoveSideways(start, sides[0], offset);
            end = k == last ? ends[1] : strMoveSideways(end, sides[1], offset);
            // The end sections now reach to the metajunctions, so their stored length no longer
            // fits and is measured again.
            if (k == first || k == last)
                length = strPlaneDistance(start, end);
        }
        if (walked > to)
            break;
        const f32 before = walked, after = walked + length;
        // Both cuts are fractions of the uncut section. With a length of 10 and a range of 2 to 8
        // they fall at 0.2 and 0.8; measuring the second from the already moved start would put
        // the end at 8.4.
        const P3f sectionStart = start;
        if (before < from && length > 0.0f)
            start = strLerpPoint(sectionStart, end, (from - before) / length);
        if (after > to && length > 0.0f)
            end = strLerpPoint(sectionStart, end, (to - before) / length);
        // Only starts are added in the loop, and the last end closes the list: two sections of 10
        // with a range of 5 to 15 give points at 5, 10 and 15. A section lying wholly before the
        // range adds no start.
        if (margin ? after > from : from <= after)
            out.push_back(start);
        lastEnd = end;
        any = true;
        walked = after;
        if (margin && k == last)
            walked += strPlaneDistance(lineEnd, ends[1]);
    }
    if (any)
        out.push_back(lastEnd);
}

void strMetaTrackPolyline(const smtMetaTrack* track, f32 from, f32 to, f32 offset, bool margin, oxVector<P3f>& out)
{
    if (!track || !track->GetEnd(0) || !track->GetEnd(1) || !track->GetOwner())
        return;
    const smtMetaTrackLineSections* sections = track->GetLineSections();
    // The lane walk takes neither range nor offset, so such a metatrack comes out whole.
    if (!track->GetOwner()->IsKindOf(stEConnectorKind_LINE) || !sections)
    {
        strJunctionTrackPolyline(*track, out);
        return;
    }
    strLineTrackPolyline(*track, *sections, from, to, offset, margin, out);
}
} // namespace

void strTrackManager::GetMetaTrackPolyline(const smtMetaTrack* track, f32 fFrom, f32 fTo, oxVector<P3f>& out,
                                           f32 fLateralOffset)
{
    strMetaTrackPolyline(track, fFrom, fTo, fLateralOffset, false, out);
}

void strTrackManager::ClampRangeToMargin(f32 length, f32 fMargin, f32& fFrom, f32& fTo)
{
    fFrom = std::max(fFrom, fMargin);
    fTo = std::min(fTo, length - fMargin);
    // On a short track the margins overlap. Length 12 with margin 10 turns 0 to 12 into 10 to 2,
    // which becomes a window of 3.5 to 8.5 around the middle.
    if (fFrom > fTo)
    {
        const f32 middle = (fFrom + fTo) * 0.5f;
        fFrom = middle - fMargin * 0.25f;
        fTo = middle + fMargin * 0.25f;
    }
}

void strTrackManager::GetMetaTrackPolylineWithMargin(const smtMetaTrack* track, f32 fFrom, f32 fTo, f32 fMargin,
                                                     oxVector<P3f>& out, f32 fLateralOffset)
{
    if (!track)
        return;
    ClampRangeToMargin(track->GetLength(), fMargin, fFrom, fTo);
    strMetaTrackPolyline(track, fFrom, fTo, fLateralOffset, true, out);
}

u8 strTrackManager::GetMetaJunctionAlpha(u32 metaTrackCount)
{
    // Counts above 4 share the last entry, which also keeps the index inside the table: 2 gives
    // 120, 7 gives 255.
    static const u8 s_Alpha[] = {0, 60, 120, 180, 255};
    return s_Alpha[std::min<u32>(metaTrackCount, 4)];
}
