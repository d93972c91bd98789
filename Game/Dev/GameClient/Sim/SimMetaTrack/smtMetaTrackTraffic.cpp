// Traffic movement on metatracks: actors walk the tracks of their lane piece
// by piece, cross junctions on lane connections and go on to the next
// metatrack of their path.
#include <cfloat>
#include <cmath>
#include <utility>

#include "ceEntity.h"
#include "cmeMessage.h"
#include "oxLog.h"
#include "oxRandom.h"
#include "sbSimLinks.h"
#include "sbSimMessenger.h"
#include "smtJunctionSlot.h"
#include "smtMetaJunction.h"
#include "smtMetaLaneConnection.h"
#include "smtMetaLaneEnd.h"
#include "smtMetaTrack.h"
#include "smtPsMetaLane.h"
#include "smtSpawnRequest.h"
#include "smtTrafficPosition.h"
#include "stCoPath.h"
#include "stConnectorBase.h"
#include "stConnectorJunction.h"
#include "stConnectorLine.h"
#include "stConnectorPlug.h"
#include "stPath.h"
#include "stPathNode2.h"
#include "strPsJunction.h"
#include "strPsTrack.h"
#include "strTrackManager.h"
#include "strTrackPattern.h"

namespace
{
const char* const kTrafficChannel = "SimMetatrack";
// A piece no longer than this counts as a point: the actor is put at B and keeps the direction it
// had, because B minus A gives no usable heading and dividing by the length could divide by zero.
constexpr f32 kTrafficPointLength = 0.001f;
// Widest sideways gap between the end of the current lane and the end of a candidate lane at a
// shared plug. Junctions don't use it; there a lane connection must exist instead.
constexpr f32 kTrafficLaneTolerance = 1.5f;

// Height is left out: from (0, 0, 0) to (3, 4, 2) the result is 5. Piece lengths are thus measured
// on the ground plane, while placing an actor between A and B still interpolates z.
f32 TrafficPlaneDistance(const P3f& a, const P3f& b)
{
    const f32 dx = b.x - a.x;
    const f32 dy = b.y - a.y;
    return std::sqrt(dx * dx + dy * dy);
}

f32 TrafficClamp(f32 value, f32 lo, f32 hi) { return value < lo ? lo : (value > hi ? hi : value); }

// Position on a piece from A to B (already in lane direction).
void TrafficSetOnPiece(smtTrafficPosition& p, const P3f& a, const P3f& b, f32 length, f32 x)
{
    const f32 f = length <= kTrafficPointLength ? 1.0f : p.m_fPieceDistance / length;
    p.m_vPosition = a + (b - a) * f;
    // The direction is not normalised, it is as long as the piece. A negative x means travel
    // against the lane, so the vector is turned round.
    if (length > kTrafficPointLength)
        p.m_vDirection = x >= 0.0f ? b - a : a - b;
}

// Past a piece's end (t: the piece distance it would reach): x becomes the
// rest beyond that end, and the lane distance takes the part up to it.
void TrafficOvershoot(smtTrafficPosition& p, f32& x, f32 t, f32 length)
{
    // With length 10 and piece distance 8, x = 5 gives t = 13: x becomes 3 and the lane distance
    // grows by 2. With piece distance 2, x = -5 gives t = -3: x stays negative at -3 and the lane
    // distance drops by 2.
    if (t < 0.0f)
    {
        x = t;
        p.m_fLaneDistance -= p.m_fPieceDistance;
    }
    else
    {
        x = t - length;
        p.m_fLaneDistance += length - p.m_fPieceDistance;
    }
}

// Moves the piece distance by x on a piece of the given length (A to B in
// lane direction): true when the actor stays on it, placed; otherwise x
// becomes what is left past the piece's end and the lane distance has taken
// the part on it.
bool TrafficAdvance(smtTrafficPosition& p, f32& x, const P3f& a, const P3f& b, f32 length)
{
    // FLT_MAX marks a piece that was just entered. Its start depends on the travel direction: 0
    // going forward, the full length going backward.
    if (p.m_fPieceDistance == FLT_MAX)
        p.m_fPieceDistance = x >= 0.0f ? 0.0f : length;
    const f32 t = p.m_fPieceDistance + x;
    // Both ends belong to the piece, so an actor that lands exactly on an end stays here and no
    // change of piece or metatrack is started.
    if (t >= 0.0f && t <= length)
    {
        p.m_fPieceDistance = t;
        p.m_fLaneDistance += x;
        TrafficSetOnPiece(p, a, b, length, x);
        return true;
    }
    TrafficOvershoot(p, x, t, length);
    return false;
}

// Place of the track in the lane's list, or -1 when the lane doesn't hold it; the walks give up on
// -1.
s32 TrafficIndexOf(const oxVector<smtPsMetaLane::TrackEntry>& tracks, const strPsTrack* track)
{
    for (u32 k = 0; k < tracks.size(); ++k)
        if (tracks[k].m_pTrack == track)
            return (s32)k;
    return -1;
}

// Lateral offset of a point from a plug, across its lanes.
f32 TrafficOffset(const stConnectorPlug& plug, const P3f& point)
{
    // A signed dot product with the plug's side vector in the ground plane: points on opposite
    // sides of the plug get opposite signs. ChooseNextLane compares these offsets to match lanes.
    const P2f& side = plug.GetSide();
    return side.x * (point.x - plug.GetPosition().x) + side.y * (point.y - plug.GetPosition().y);
}

bool TrafficIsBuilding(const stConnectorBase* owner) { return owner && owner->IsKindOf(stEConnectorKind_BUILDING); }

// The world point of a pattern junction placed by a connector on section 0.
void TrafficWorldPoint(const stConnectorBase& owner, const strPsJunction& junction, P3f& out)
{
    owner.ToWorldPosition(out, junction.GetLocalPos(), 0, junction.GetDocking());
}

// A move on a line lane that stays on the piece read last (only line lanes
// fill the cache): placed as the walk of the lane would place it.
bool TrafficStayOnPiece(const smtMetaTrack* track, smtTrafficPosition& p, f32 x)
{
    const smtTrafficPosition::PieceCache& piece = p.m_Piece;
    // The cached end points hold just for the same track, metatrack, section and graph generation.
    // On a connection the piece distance runs along the connection, so the cache must not be used
    // there.
    if (!p.m_pTrack || p.m_pConnection || p.m_fPieceDistance == FLT_MAX || piece.m_pTrack != p.m_pTrack ||
        piece.m_pMetaTrack != track || piece.m_iSection != p.m_iSection ||
        piece.m_uGeneration != smtGraphGeneration::Get())
        return false;
    const f32 t = p.m_fPieceDistance + x;
    // Leaving the piece returns before p is touched, so the full walk can start from the unchanged
    // position.
    if (t < 0.0f || t > piece.m_fLength)
        return false;
    p.m_fPieceDistance = t;
    p.m_fLaneDistance += x;
    TrafficSetOnPiece(p, piece.m_vStart, piece.m_vEnd, piece.m_fLength, x);
    return true;
}

// Shared by all metatracks: the hop warning is logged once, then stays silent until
// ResetTrackChangeReport.
bool s_bHopCapReported = false;
} // namespace

void smtMetaTrack::ResetTrackChangeReport() { s_bHopCapReported = false; }

// Must be called on the metatrack the position is on, since p.m_iLane is looked up in this
// object's lanes. After a change of metatrack, the next call belongs to position.m_pMetaTrack.
bool smtMetaTrack::ComputeTrafficPosition(smtTrafficPosition& position, f32 distance, oxRandom& random)
{
    // The flag tells the caller about this whole move, hops included.
    position.m_bChanged = 0;
    // Short cut for a move within one piece. The lane index is checked first because the cache
    // itself knows nothing of lanes.
    if (position.m_iLane >= 0 && (u32)position.m_iLane < m_aLanes.size() &&
        TrafficStayOnPiece(this, position, distance))
        return true;
    return ComputeTrafficPositionHop(position, distance, random, 0);
}

// Leaves m_bChanged as it finds it, unless ChooseNextLane replaces the planned metatrack and sets
// it.
bool smtMetaTrack::MoveToNextMetaTrack(smtTrafficPosition& position, f32 distance, oxRandom& random)
{
    return MoveToNextMetaTrackHop(position, distance, random, 0);
}

// One step of a move; it and MoveToNextMetaTrackHop call each other with a growing hop count. A
// connection is tested first, because while crossing a junction the actor still carries the lane
// it is leaving.
bool smtMetaTrack::ComputeTrafficPositionHop(smtTrafficPosition& p, f32 x, oxRandom& r, u32 hops)
{
    if (p.m_iLane < 0 || !GetLane((u32)p.m_iLane))
        return false;
    if (p.m_pConnection)
        return DriveConnection(p, x, r, hops);
    if (IsLineOwned())
        return WalkLineLane(p, x, r, hops);
    return WalkOwnLane(p, x, r, hops);
}

// Moves along a junction connection. Both distances in p run along the connection here, from the
// same starting value, until the next lane is entered and they are set anew.
bool smtMetaTrack::DriveConnection(smtTrafficPosition& p, f32 x, oxRandom& r, u32 hops)
{
    const smtMetaLane* lane = GetLane((u32)p.m_iLane);
    smtMetaLaneConnection* connection = p.m_pConnection;
    // e is the lane end the actor left through. If the connection has that lane at its own end e,
    // it runs against the lane's count, so x changes sign. Leaving at end 1 onto a connection that
    // also has this lane at its end 1 turns x = 3 into -3, and the actor moves from the
    // connection's far end towards 0.
    const u32 e = x >= 0.0f ? 1u : 0u;
    if (connection->GetEnd(e) == lane->GetEndLink(e))
        x = -x;
    const f32 length = connection->GetLength();
    const f32 s = p.m_fPieceDistance + x;
    if (s >= 0.0f && s <= length)
    {
        p.m_fPieceDistance = s;
        p.m_fLaneDistance += x;
    }
    else
    {
        TrafficOvershoot(p, x, s, length);
        // The rest of x goes on to the next lane. Its sign now follows the connection, which does
        // no harm: the hop takes its absolute value and picks a new sign from the end it enters.
        if (p.m_pNextMetaTrack && MoveToNextMetaTrackHop(p, x, r, hops))
            return true;
        // No way on: the actor waits at the connection's end, and the move still counts as a
        // success.
        p.m_fPieceDistance = x >= 0.0f ? length : 0.0f;
        p.m_fLaneDistance = TrafficClamp(p.m_fLaneDistance, 0.0f, length);
    }
    connection->Evaluate(p.m_fLaneDistance, p.m_vPosition, p.m_vDirection);
    // The junction's owner comes first because a far actor asks just the first connector; the line
    // connectors at both connection ends follow.
    const smtMetaJunction* end = GetEnd(e);
    const smtMetaLaneEnd* ends[2] = {connection->GetEnd(0), connection->GetEnd(1)};
    stConnectorBase* asked[3] = {end ? end->GetOwner() : nullptr, ends[0] ? ends[0]->GetLineConnector() : nullptr,
                                 ends[1] ? ends[1]->GetLineConnector() : nullptr};
    QueryRenderedPosition(asked, 3, p.m_vPosition, p.m_vDirection);
    // Turned after the query, so the question and its answer both use the connection's own sense.
    if (x < 0.0f)
        p.m_vDirection = p.m_vDirection * -1.0f;
    return true;
}

// Walks a lane of a line connector section by section and, inside each section, track by track.
// Each piece uses up part of x until the rest fits on one piece or the lane's end is reached.
bool smtMetaTrack::WalkLineLane(smtTrafficPosition& p, f32 x, oxRandom& r, u32 hops)
{
    const smtMetaLane& lane = *GetLane((u32)p.m_iLane);
    const u32 count = m_pSections ? m_pSections->GetSectionCount() : 0;
    s32 s = p.m_iSection;
    for (;;)
    {
        // Reached when p brings in a bad section, or when the walk runs off the line without
        // meeting the lane's end link.
        if (s < 0 || (u32)s >= count)
        {
            OX_ERROR(kTrafficChannel, "ComputeTrafficPosition : Invalid road section id <%d>, section count <%d>", s,
                     (s32)count);
            return false;
        }
        p.m_iSection = s;
        const strTrackPattern* pattern = m_pSections->GetSectionPattern((u32)s);
        if (!pattern)
            return false;
        const smtPsMetaLane* prototype = nullptr;
        // An actor on a track finds the lane piece through that track. Without a track, as on
        // entry or after a section border, the section's pattern is searched for the prototype of
        // this lane.
        if (p.m_pTrack)
            prototype = p.m_pTrack->GetMetaLane();
        else
            for (const smtPsMetaLane* candidate : pattern->GetMetaLanes())
                if (lane.IsPrototypeAt(candidate, (u32)s))
                {
                    prototype = candidate;
                    break;
                }
        if (!prototype || prototype->GetTracks().empty())
            return false;
        const oxVector<smtPsMetaLane::TrackEntry>& tracks = prototype->GetTracks();
        const bool forward = x >= 0.0f;
        // Without a track the walk enters at the first track going forward and at the last going
        // backward.
        s32 i = p.m_pTrack ? TrafficIndexOf(tracks, p.m_pTrack) : (forward ? 0 : (s32)tracks.size() - 1);
        if (i < 0)
            return false;
        for (; i >= 0 && i < (s32)tracks.size(); i += forward ? 1 : -1)
        {
            strPsTrack* track = tracks[(u32)i].m_pTrack;
            p.m_pTrack = track;
            const u32 rev = tracks[(u32)i].m_bReversed ? 1u : 0u;
            // Track end through which the actor leaves. Forward on an unreversed track it is end
            // 1, forward on a reversed one end 0; travelling backward swaps the two.
            const u32 exitEnd = x >= 0.0f ? 1u - rev : rev;
            P3f a(0.0f, 0.0f, 0.0f);
            P3f b(0.0f, 0.0f, 0.0f);
            f32 length = 0.0f;
            if (m_pSections->GetTrackPiece(track, (u32)s, a, b))
                length = TrafficPlaneDistance(a, b);
            if (rev)
                std::swap(a, b);
            // Stored after the swap, so A to B already follows the lane. It is filled before the
            // move so that TrafficStayOnPiece can handle later moves on this piece without a walk.
            p.m_Piece = {this, track, s, smtGraphGeneration::Get(), length, a, b};
            if (TrafficAdvance(p, x, a, b, length))
                return true;
            const smtMetaLaneEnd* end = lane.GetEndLink(x >= 0.0f ? 1u : 0u);
            // The lane ends here when both junction and section match its end link. A matching
            // junction in another section is just a step on the way.
            if (end && end->m_pJunction == track->GetJunction(exitEnd) && end->m_iSection == s)
            {
                if (p.m_pNextMetaTrack && MoveToNextMetaTrackHop(p, x, r, hops))
                    return true;
                // No next metatrack, or no way into it: the actor is held at the end of this last
                // piece, and the clamp keeps rounding from pushing the lane distance out of range.
                p.m_fPieceDistance = x >= 0.0f ? length : 0.0f;
                p.m_fLaneDistance = TrafficClamp(p.m_fLaneDistance, 0.0f, lane.GetLength());
                TrafficSetOnPiece(p, a, b, length, x);
                return true;
            }
            // Marks the next piece as freshly entered. With the track cleared, the next section
            // looks up its own prototype instead of using the old section's.
            p.m_fPieceDistance = FLT_MAX;
            p.m_pTrack = nullptr;
        }
        s += x >= 0.0f ? 1 : -1;
    }
}

// Walks a lane whose metatrack isn't owned by a line: one prototype, section 0, end points placed
// in the world by the owner. It doesn't fill the piece cache, so each move on such a lane walks
// from its current track.
bool smtMetaTrack::WalkOwnLane(smtTrafficPosition& p, f32 x, oxRandom& r, u32 hops)
{
    const smtMetaLane& lane = *GetLane((u32)p.m_iLane);
    const smtPsMetaLane* prototype = lane.GetEntries().empty() ? nullptr : lane.GetEntries()[0].m_pPrototype;
    if (!prototype || prototype->GetTracks().empty() || !m_pOwner)
        return false;
    const oxVector<smtPsMetaLane::TrackEntry>& tracks = prototype->GetTracks();
    const s32 last = (s32)tracks.size() - 1;
    s32 i = p.m_pTrack ? TrafficIndexOf(tracks, p.m_pTrack) : (x >= 0.0f ? 0 : last);
    if (i < 0)
        return false;
    p.m_iSection = 0;
    for (;;)
    {
        strPsTrack* track = tracks[(u32)i].m_pTrack;
        p.m_pTrack = track;
        const u32 rev = tracks[(u32)i].m_bReversed ? 1u : 0u;
        // A reversed track is entered at its junction 1, so from and to are picked by rev and A to
        // B follows the lane.
        const strPsJunction* from = track ? track->GetJunction(rev) : nullptr;
        const strPsJunction* to = track ? track->GetJunction(1u - rev) : nullptr;
        if (!from || !to)
            return false;
        P3f a;
        P3f b;
        TrafficWorldPoint(*m_pOwner, *from, a);
        TrafficWorldPoint(*m_pOwner, *to, b);
        const f32 length = TrafficPlaneDistance(a, b);
        if (TrafficAdvance(p, x, a, b, length))
            return true;
        // More tracks lie ahead in the travel direction: carry the rest of x to the neighbour and
        // enter it from the near end.
        if ((x < 0.0f && i > 0) || (x >= 0.0f && i < last))
        {
            i += x < 0.0f ? -1 : 1;
            p.m_fPieceDistance = FLT_MAX;
            p.m_pTrack = nullptr;
            continue;
        }
        if (p.m_pNextMetaTrack && MoveToNextMetaTrackHop(p, x, r, hops))
            return true;
        p.m_fPieceDistance = x >= 0.0f ? length : 0.0f;
        p.m_fLaneDistance = TrafficClamp(p.m_fLaneDistance, 0.0f, lane.GetLength());
        TrafficSetOnPiece(p, a, b, length, x);
        return true;
    }
}

// Takes the actor past its lane end with x left to go. False means it couldn't, and the walks then
// hold it at that end. Crossing a junction takes two calls: the first puts the actor on the
// connection, the second, from DriveConnection, puts it on the next lane.
bool smtMetaTrack::MoveToNextMetaTrackHop(smtTrafficPosition& p, f32 x, oxRandom& r, u32 hops)
{
    // Bounds the recursion between the hop methods. A junction crossing costs two hops, one onto
    // the connection and one off it.
    if (hops >= E_MAX_TRACK_CHANGES)
    {
        if (!s_bHopCapReported)
        {
            s_bHopCapReported = true;
            OX_WARNING(kTrafficChannel,
                       "ComputeTrafficPosition : more than %u metatrack changes in one move, the actor stops at the "
                       "lane end",
                       E_MAX_TRACK_CHANGES);
        }
        return false;
    }
    smtMetaTrack* next = p.m_pNextMetaTrack;
    if (!next)
        return false;
    smtMetaJunction* shared = nullptr;
    u32 own = 0;
    for (u32 i = 0; i < 2 && !shared; ++i)
    {
        smtMetaJunction* end = m_apEnd[i];
        if (end && (next->GetEnd(0) == end || next->GetEnd(1) == end))
        {
            shared = end;
            own = i;
        }
    }
    if (!shared)
        return false;
    // The lane is chosen once and kept in p. The second call for the same junction must find the
    // lane the connection was picked for, and no second random draw may change it.
    if (p.m_iNextLane == -1)
    {
        p.m_iNextLane = ChooseNextLane(p, shared, own, r);
        if (p.m_iNextLane == -1)
            return false;
    }
    // Read again because ChooseNextLane may have replaced the planned metatrack with another one
    // at the same metajunction.
    next = p.m_pNextMetaTrack;
    if (!next || (next->GetEnd(0) != shared && next->GetEnd(1) != shared))
        return false;
    const u32 k = next->GetEnd(0) == shared ? 0u : 1u;
    const smtMetaLane* nextLane = p.m_iNextLane >= 0 ? next->GetLane((u32)p.m_iNextLane) : nullptr;
    const smtMetaLane* lane = p.m_iLane >= 0 ? GetLane((u32)p.m_iLane) : nullptr;
    if (!nextLane || !lane)
        return false;
    stConnectorBase* owner = shared->GetOwner();
    // First call at a junction. The current lane, next lane and next metatrack stay in p while the
    // actor is on the connection; the set m_pConnection makes the second call skip this block.
    if (!p.m_pConnection && owner && owner->IsKindOf(stEConnectorKind_JUNCTION))
    {
        smtMetaLaneConnection* connection = static_cast<stConnectorJunction*>(owner)->FindLaneConnection(
            lane->GetEndLink(own), nextLane->GetEndLink(k));
        if (!connection)
            return false;
        p.m_pConnection = connection;
        // The start is the connection end that touches the current lane. On a length of 12 with
        // this lane at end 1 the actor starts at 12, and DriveConnection turns the sign of x so
        // that it moves down from there.
        const f32 start = connection->GetEnd(0) == lane->GetEndLink(own) ? 0.0f : connection->GetLength();
        p.m_fPieceDistance = start;
        p.m_fLaneDistance = start;
        return ComputeTrafficPositionHop(p, x, r, hops + 1);
    }
    // All state of the old lane is replaced together. As m_pNextMetaTrack is cleared, the rest of
    // this move can't go beyond the far end of the new lane until the caller names a further
    // metatrack.
    p.m_pMetaTrack = next;
    p.m_iLane = p.m_iNextLane;
    p.m_iNextLane = -1;
    p.m_pConnection = nullptr;
    p.m_pNextMetaTrack = nullptr;
    p.m_pTrack = nullptr;
    const smtMetaLaneEnd* entry = nextLane->GetEndLink(k);
    // A line lane entered at end 1 begins in that end's section, not in section 0.
    p.m_iSection = next->IsLineOwned() && entry ? entry->m_iSection : 0;
    p.m_fPieceDistance = FLT_MAX;
    // Entered at end 1, the lane is driven against its count: with length 50 and 4 left, the
    // distance starts at 50, x becomes -4 and the actor ends up at 46.
    p.m_fLaneDistance = k == 1 ? nextLane->GetLength() : 0.0f;
    const f32 remaining = std::fabs(x);
    return next->ComputeTrafficPositionHop(p, k == 0 ? remaining : -remaining, r, hops + 1);
}

// End point of a building lane, used where a lane has no end link: end 0 comes from the first
// entry, end 1 from the last. False for other owners or when the prototype has no such end.
bool smtMetaTrack::GetBuildingLaneEnd(const smtMetaLane& lane, u32 end, P3f& out) const
{
    if (!TrafficIsBuilding(m_pOwner) || lane.GetEntries().empty())
        return false;
    const smtPsMetaLane* prototype =
        end == 0 ? lane.GetEntries().front().m_pPrototype : lane.GetEntries().back().m_pPrototype;
    const strPsJunction* point = prototype ? prototype->GetEnd(end) : nullptr;
    if (!point)
        return false;
    TrafficWorldPoint(*m_pOwner, *point, out);
    return true;
}

// Finds a lane to go on with past the shared metajunction, where i is this metatrack's end there.
// The planned metatrack is tried first, then the others listed there; -1 means none has a fitting
// lane. Replacing the plan is written to p.
s32 smtMetaTrack::ChooseNextLane(smtTrafficPosition& p, smtMetaJunction* shared, u32 i, oxRandom& r)
{
    if (!shared)
        return -1;
    const smtMetaLane* lane = p.m_iLane >= 0 ? GetLane((u32)p.m_iLane) : nullptr;
    const smtMetaLaneEnd* ownLink = lane ? lane->GetEndLink(i) : nullptr;
    bool hasReference = false;
    // Sideways offset of the current lane's end from its plug, the reference candidates are
    // measured against. It counts only once hasReference is set, which needs both a plug and an
    // end point.
    f32 d0 = -FLT_MAX;
    {
        P3f e(0.0f, 0.0f, 0.0f);
        const stConnectorPlug* plug = nullptr;
        bool point = false;
        if (ownLink)
        {
            ownLink->GetPosition(e);
            point = true;
            const stConnectorLine* line = ownLink->GetLineConnector();
            plug = line ? line->GetEndPlug(i) : nullptr;
        }
        else if (lane && GetBuildingLaneEnd(*lane, i, e))
        {
            point = true;
            plug = shared->GetPlug();
        }
        if (plug && point)
        {
            d0 = TrafficOffset(*plug, e);
            hasReference = true;
        }
    }
    stConnectorBase* sharedOwner = shared->GetOwner();
    stConnectorJunction* junction = sharedOwner && sharedOwner->IsKindOf(stEConnectorKind_JUNCTION)
                                        ? static_cast<stConnectorJunction*>(sharedOwner)
                                        : nullptr;
    const stConnectorPlug* sharedPlug = shared->GetPlug();
    smtMetaTrack* planned = p.m_pNextMetaTrack;

    // Lane n of g qualifies at its end k; for a junction, out takes |d - d0|.
    auto qualifies = [&](const smtMetaTrack& g, u32 k, u32 n, f32& out) {
        const smtMetaLane& candidate = *g.GetLane(n);
        const strETrackOrientation sense = candidate.GetOrientation();
        // Orientation as seen from the shared metajunction: entering at end 1 swaps NORMAL and
        // REVERT. Lanes that lead away from it qualify, as do lanes open both ways.
        const strETrackOrientation seen =
            k == 1 ? (sense == strETrackOrientation_NORMAL
                          ? strETrackOrientation_REVERT
                          : (sense == strETrackOrientation_REVERT ? strETrackOrientation_NORMAL : sense))
                   : sense;
        if (!candidate.CarriesVehicle(p.m_uVehicleType) ||
            (seen != strETrackOrientation_NORMAL && seen != strETrackOrientation_BOTH))
            return false;
        const smtMetaLaneEnd* link = candidate.GetEndLink(k);
        if (junction)
        {
            if (!hasReference || !ownLink || !link || !junction->FindLaneConnection(ownLink, link))
                return false;
            const stConnectorLine* line = link->GetLineConnector();
            const stConnectorPlug* plug = line ? line->GetEndPlug(k) : nullptr;
            if (!plug)
                return false;
            P3f at;
            link->GetPosition(at);
            // The candidate is measured at its own plug and its offset negated: a current lane at
            // 3 fits best with a candidate at -3, which gives a gap of 0.
            out = std::fabs(-TrafficOffset(*plug, at) - d0);
            return true;
        }
        // Without a shared plug there is nothing to measure, so orientation and vehicle type alone
        // decide.
        if (!sharedPlug)
            return true;
        if (!hasReference)
            return false;
        P3f at;
        if (link)
            link->GetPosition(at);
        else if (!g.GetBuildingLaneEnd(candidate, k, at))
            return false;
        // Both offsets come from the shared side and are compared directly: 2.0 against 3.2 is a
        // gap of 1.2 and qualifies, 2.0 against 3.6 is 1.6 and doesn't.
        out = std::fabs(TrafficOffset(*sharedPlug, at) - d0);
        return out <= kTrafficLaneTolerance;
    };

    auto tryTrack = [&](smtMetaTrack* g) -> s32 {
        if (!g)
            return -1;
        const u32 k = g->GetEnd(0) == shared ? 0u : (g->GetEnd(1) == shared ? 1u : 2u);
        if (k == 2)
            return -1;
        u32 count = 0;
        s32 best = -1;
        f32 bestGap = FLT_MAX;
        for (u32 n = 0; n < g->GetLaneCount(); ++n)
        {
            f32 gap = 0.0f;
            if (!qualifies(*g, k, n, gap))
                continue;
            ++count;
            // At a junction the smallest gap wins and a tie keeps the lower lane index. Elsewhere
            // this just remembers the first fit.
            if (junction ? gap < bestGap || best < 0 : best < 0)
            {
                best = (s32)n;
                bestGap = gap;
            }
        }
        if (count == 0)
            return -1;
        // The plan changes only after a lane has qualified, so a failed try leaves p as it was.
        if (g != planned)
        {
            p.m_pNextMetaTrack = g;
            p.m_bChanged = 1;
        }
        if (junction || count == 1)
            return best;
        // Several lanes fit, so one is drawn evenly: with three fits and pick 1, the first is
        // passed over and the second returned. A single fit or a junction draws no random number.
        u32 pick = r.Next() % count;
        for (u32 n = 0; n < g->GetLaneCount(); ++n)
        {
            f32 gap = 0.0f;
            if (qualifies(*g, k, n, gap) && pick-- == 0)
                return (s32)n;
        }
        return best;
    };

    if (planned)
    {
        const s32 chosen = tryTrack(planned);
        if (chosen >= 0)
            return chosen;
    }
    for (smtMetaTrack* g : shared->GetLanes())
    {
        if (g == planned)
            continue;
        const s32 chosen = tryTrack(g);
        if (chosen >= 0)
            return chosen;
    }
    return -1;
}

// Asks the connectors' entities in turn for the position to show, and takes the first answer. With
// no messenger or no answer, position and direction stay as they were.
void smtMetaTrack::QueryRenderedPosition(stConnectorBase* const* connectors, u32 count, P3f& position, P3f& direction)
{
    smtRenderedPositionQuery query;
    P3f camera;
    const sbSimLinks& links = sbSimLinks::s_Get();
    if (links.m_pfnCameraPosition && links.m_pfnCameraPosition(camera))
    {
        const P3f d = position - camera;
        // Squared lengths are compared, which saves the root. Far actors ask one connector at
        // most, and the query tells the receiver so.
        if (d.x * d.x + d.y * d.y + d.z * d.z > E_FAR_TRAFFIC_DISTANCE * E_FAR_TRAFFIC_DISTANCE)
        {
            count = count > 0 ? 1 : 0;
            query.m_bFar = 1;
        }
    }
    sbSimMessenger* messenger = sbSimMessenger::s_FindInstance();
    if (!messenger)
        return;
    for (u32 i = 0; i < count; ++i)
    {
        ceEntity* entity = connectors[i] ? connectors[i]->GetEntity() : nullptr;
        if (!entity)
            continue;
        // The question is set up afresh for each entity, from a point 1000 above the actor, so
        // nothing an earlier receiver wrote without answering carries over.
        query.m_vPosition = position + P3f(0.0f, 0.0f, 1000.0f);
        query.m_vDirection = direction;
        query.m_bAnswered = 0;
        cmeMessage message(E_MESSAGE_RENDERED_POSITION, entity);
        // The message holds a pointer to a local variable and the answer is read right after
        // sending, so a receiver must answer during the call and not keep the pointer.
        message.SetParam<smtRenderedPositionQuery*>(0, &query);
        messenger->SendToEntity(message);
        if (query.m_bAnswered)
        {
            position = query.m_vPosition;
            direction = query.m_vDirection;
            return;
        }
    }
}

// Puts an actor on a lane at distance c, facing by the sign of g. When it returns false after the
// lane was found, p already holds this metatrack, lane and distance.
bool smtMetaTrack::PlaceTraffic(smtTrafficPosition& p, u32 vehicleType, u32 laneIndex, f32 c, f32 g)
{
    const smtMetaLane* lane = GetLane(laneIndex);
    if (!lane)
        return false;
    c = TrafficClamp(c, 0.0f, lane->GetLength());
    p.m_pMetaTrack = this;
    p.m_iLane = (s32)laneIndex;
    p.m_uVehicleType = vehicleType;
    p.m_fLaneDistance = c;
    p.m_pNextMetaTrack = nullptr;
    p.m_bChanged = 0;

    f32 covered = 0.0f;
    // The last piece seen: a distance that rounding leaves just past the
    // covered length still lands on its end.
    bool any = false;
    s32 lastSection = 0;
    strPsTrack* lastTrack = nullptr;
    P3f lastA(0.0f, 0.0f, 0.0f);
    P3f lastB(0.0f, 0.0f, 0.0f);
    f32 lastLength = 0.0f;
    auto place = [&](s32 section, strPsTrack* track, const P3f& a, const P3f& b, f32 length, f32 along) {
        p.m_iSection = section;
        p.m_pTrack = track;
        p.m_fPieceDistance = along;
        const f32 f = length > kTrafficPointLength ? along / length : 1.0f;
        p.m_vPosition = a + (b - a) * f;
        p.m_vDirection = g >= 0.0f ? b - a : a - b;
        return true;
    };
    auto offer = [&](s32 section, strPsTrack* track, const P3f& a, const P3f& b) {
        const f32 length = TrafficPlaneDistance(a, b);
        any = true;
        lastSection = section;
        lastTrack = track;
        lastA = a;
        lastB = b;
        lastLength = length;
        // With pieces of 10 and 20 and c = 25, the first is passed, covered becomes 10, and the
        // actor lands 15 along the second. At c = 10 it stands at the end of the first piece, not
        // at the start of the second.
        if (c <= covered + length)
            return place(section, track, a, b, length, c - covered);
        covered += length;
        return false;
    };

    if (IsLineOwned())
    {
        const u32 count = m_pSections ? m_pSections->GetSectionCount() : 0;
        for (u32 s = 0; s < count; ++s)
        {
            const strTrackPattern* pattern = m_pSections->GetSectionPattern(s);
            // A section without a pattern or without a prototype of this lane adds no length, and
            // the search goes on behind it.
            if (!pattern)
                continue;
            const smtPsMetaLane* prototype = nullptr;
            for (const smtPsMetaLane* candidate : pattern->GetMetaLanes())
                if (lane->IsPrototypeAt(candidate, s))
                {
                    prototype = candidate;
                    break;
                }
            if (!prototype)
                continue;
            for (const smtPsMetaLane::TrackEntry& entry : prototype->GetTracks())
            {
                P3f a;
                P3f b;
                if (!entry.m_pTrack || !m_pSections->GetTrackPiece(entry.m_pTrack, s, a, b))
                    continue;
                if (offer((s32)s, entry.m_pTrack, a, b))
                    return true;
            }
        }
    }
    else if (m_pOwner)
    {
        for (const smtMetaLane::Entry& entry : lane->GetEntries())
        {
            if (!entry.m_pPrototype)
                continue;
            for (const smtPsMetaLane::TrackEntry& piece : entry.m_pPrototype->GetTracks())
            {
                const u32 rev = piece.m_bReversed ? 1u : 0u;
                const strPsJunction* from = piece.m_pTrack ? piece.m_pTrack->GetJunction(rev) : nullptr;
                const strPsJunction* to = piece.m_pTrack ? piece.m_pTrack->GetJunction(1u - rev) : nullptr;
                if (!from || !to)
                    continue;
                P3f a;
                P3f b;
                TrafficWorldPoint(*m_pOwner, *from, a);
                TrafficWorldPoint(*m_pOwner, *to, b);
                if (offer(0, piece.m_pTrack, a, b))
                    return true;
            }
        }
    }
    // If the pieces add up to 29.9995 and c is 30, the 0.0005 left over is within the point length
    // and the actor goes to the end of the last piece. A larger rest fails.
    if (any && c - covered <= kTrafficPointLength)
        return place(lastSection, lastTrack, lastA, lastB, lastLength, lastLength);
    return false;
}

// Makes at most one spawn request for each path node on this metatrack, with a lane drawn by load,
// and adds it to the list.
void smtMetaTrack::SpawnTraffic(oxVector<smtSpawnRequest*>& requests, oxRandom& random, bool attachPathData)
{
    if (m_uPathStepCount == 0)
        return;
    const sbSimLinks& links = sbSimLinks::s_Get();
    const strTrackManager* tracks = strTrackManager::s_FindInstance();
    sbSimMessenger* messenger = sbSimMessenger::s_FindInstance();
    for (stPath* path : m_aPaths)
    {
        if (!path)
            continue;
        const oxVector<stPathNode2>& nodes = path->GetNodeList();
        // The last node is left out because the direction is read from a node and its successor.
        for (u32 n = 0; n + 1 < nodes.size(); ++n)
        {
            const stPathNode2& node = nodes[n];
            if (node.m_pMetaTrack != this)
                continue;
            const bool reverse = GetDistanceOf(node.m_pJunction) > GetDistanceOf(nodes[n + 1].m_pJunction);
            u32 total = 0;
            for (const smtMetaLane& lane : m_aLanes)
                if (lane.CanCarry(node.m_uVehicleType, reverse))
                    total += lane.GetCount();
            // No load on any carrying lane: nothing to draw from.
            if (total == 0)
                continue;
            // Drawn before the factory is checked, so each node with load uses up one random
            // number even if no request comes of it.
            const f32 u = random.GetUnitFloat();
            s32 chosen = -1;
            u32 cumulative = 0;
            for (u32 l = 0; l < m_aLanes.size() && chosen < 0; ++l)
            {
                if (!m_aLanes[l].CanCarry(node.m_uVehicleType, reverse))
                    continue;
                cumulative += m_aLanes[l].GetCount();
                // Weighted draw: counts 3 and 1 give limits 0.75 and 1, so u = 0.8 takes the
                // second lane. The test for 0 keeps u = 0 from choosing a leading lane without
                // load.
                if (cumulative != 0 && u <= (f32)cumulative / (f32)total)
                    chosen = (s32)l;
            }
            if (chosen < 0 || !links.m_pfnSpawnRequestFactory)
                continue;
            smtSpawnRequest* request = links.m_pfnSpawnRequestFactory();
            if (!request)
                continue;
            // The caller's list receives the pointer before the request is filled in; nothing here
            // deletes it.
            requests.push_back(request);
            request->SetLaneIndex((u32)chosen);
            const char* name = tracks ? tracks->GetVehicleTypeName(node.m_uVehicleType) : nullptr;
            request->SetParameter("vehicle", name ? name : "");
            ceEntity* entity = path->GetOwner() ? path->GetOwner()->GetEntity() : nullptr;
            if (messenger && entity)
            {
                // Lives on the stack, so it is valid just while the message is being sent. The
                // receiver sees lane and vehicle already set, but the flag and path data follow
                // afterwards.
                smtSpawnMessage data{path, request};
                cmeMessage message(E_MESSAGE_SPAWN, entity);
                message.SetParam<smtSpawnMessage*>(0, &data);
                messenger->SendToEntity(message);
            }
            request->SetFlag(attachPathData ? 1 : 0);
            if (attachPathData)
                request->AttachPathData(path);
        }
    }
}
