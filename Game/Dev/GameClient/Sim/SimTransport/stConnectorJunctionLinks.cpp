// The lane links of a junction connector: which lane end continues into
// which across the junction, and along which curve.
#include <algorithm>
#include <cmath>

#include "cmNotification.h"
#include "oxMem.h"
#include "smtMetaJunction.h"
#include "smtMetaLane.h"
#include "smtMetaLaneConnection.h"
#include "smtMetaLaneEnd.h"
#include "smtMetaTrack.h"
#include "smtPsMetaLane.h"
#include "stCoTransportJunction.h"
#include "stCoTransportLine.h"
#include "stConnectorJunction.h"
#include "stConnectorLine.h"
#include "stConnectorPlug.h"
#include "strPsJunction.h"
#include "strPsTrack.h"
#include "strTrackCurve.h"
#include "strTrackManager.h"

namespace
{
constexpr u32 kLinkAllocator = 14;
// Share of the way from a lane end to the middle line at which BuildCurve puts each of two control
// points: 10 units give a control 5 units out, or 1.5 on a short line.
constexpr f32 kLinkCurveFactor = 0.5f;
constexpr f32 kLinkShortLineCurveFactor = 0.15f;
constexpr f32 kLinkBorderDistance = 40.0f;
constexpr u32 kLinkWeightSamples = 10;
constexpr u32 kLinkHalvingSteps = 8;
constexpr f32 kLinkParallel = 0.0001f;
constexpr s32 kLinkNotifyUnmerged = 33;

f32 LinkCross(const P2f& a, const P2f& b) { return a.x * b.y - a.y * b.x; }

// A zero vector stays zero instead of being divided by 0. LinkIntersect then takes it as parallel
// to everything, and BuildCurve ends without a curve.
P2f LinkNormalised(const P2f& v)
{
    const f32 length = std::sqrt(v.x * v.x + v.y * v.y);
    return length > 0.0f ? P2f(v.x / length, v.y / length) : P2f(0.0f, 0.0f);
}

// p + t·d meets q + s·e; false when the two lines are parallel.
bool LinkIntersect(const P2f& p, const P2f& d, const P2f& q, const P2f& e, f32& t, f32& s)
{
    // For unit directions this is the sine of the angle between them. With p (0,0) along (1,0) and
    // q (4,-3) along (0,1), w is (4,-3), t is 4 and s is 3, which is the point (4,0). On false t
    // and s keep their old values.
    const f32 denominator = LinkCross(d, e);
    if (std::fabs(denominator) < kLinkParallel)
        return false;
    const P2f w(q.x - p.x, q.y - p.y);
    t = LinkCross(w, e) / denominator;
    s = LinkCross(w, d) / denominator;
    return true;
}

P2f LinkPlane(const P3f& p) { return P2f(p.x, p.y); }

strETrackOrientation LinkSwapped(strETrackOrientation orientation)
{
    if (orientation == strETrackOrientation_NORMAL)
        return strETrackOrientation_REVERT;
    if (orientation == strETrackOrientation_REVERT)
        return strETrackOrientation_NORMAL;
    return orientation;
}

// The end of the metatrack that lies at the plug: 1 when its end
// metajunction is the plug's, else 0; -1 when neither end is there.
s32 LinkEndAtPlug(const smtMetaTrack& track, const stConnectorPlug* plug)
{
    const smtMetaJunction* end = track.GetEnd(1);
    if (end && end->GetPlug() == plug)
        return 1;
    const smtMetaJunction* start = track.GetEnd(0);
    if (start && start->GetPlug() == plug)
        return 0;
    return -1;
}

bool LinkCarries(const smtMetaLane& lane, u32 pedestrian)
{
    // Without a known pedestrian type no lane counts as a crossing: BuildMetaObjects then handles
    // every lane in its first pass and finds none for the second.
    return pedestrian != strTrackManager::E_NO_VEHICLE && lane.CarriesVehicle(pedestrian);
}

// The lane whose end link this is carries the vehicle type.
bool LinkEndCarries(const smtMetaLaneEnd* end, u32 vehicleType)
{
    if (!end || !end->m_pMetaTrack)
        return false;
    // The lane is found by the address of its end record, so end must be the record the lane
    // itself holds, not a copy.
    for (const smtMetaLane& lane : end->m_pMetaTrack->GetLanes())
        if (lane.GetEndLink(0) == end || lane.GetEndLink(1) == end)
            return lane.CarriesVehicle(vehicleType);
    return false;
}

// The line component that owns the lane end's metatrack is short.
bool LinkOnShortLine(const smtMetaLaneEnd& end)
{
    stConnectorLine* line = end.GetLineConnector();
    auto* component = line ? dynamic_cast<stCoTransportLine*>(line->GetOwner()) : nullptr;
    return component && component->IsTooShort();
}
} // namespace

// Reads the pattern point and the running direction at lane end e, the direction as seen from that
// end into the lane. For an unreversed NORMAL piece, end 0 gives junction 0 and NORMAL, end 1
// gives junction 1 and REVERT. On true the end link and the point are not null, which
// BuildMetaObjects relies on.
bool stConnectorJunction::GetLaneEndData(const smtMetaLane& lane, u32 e, strPsJunction*& point,
                                         strETrackOrientation& orientation)
{
    const smtMetaLaneEnd* link = lane.GetEndLink(e);
    if (!link || !link->GetLineConnector())
        return false;
    const smtPsMetaLane* prototype = lane.GetPrototypeAt((u32)std::max(link->m_iSection, 0));
    if (!prototype || prototype->GetTracks().empty())
        return false;
    const smtPsMetaLane::TrackEntry& entry = e == 0 ? prototype->GetTracks().front() : prototype->GetTracks().back();
    if (!entry.m_pTrack)
        return false;
    // The outer junction of the piece is wanted. A reversed piece runs from junction 1 to 0, so
    // the test turns round between the first piece and the last.
    const bool flip = e == 0 ? entry.m_bReversed != 0 : entry.m_bReversed == 0;
    point = entry.m_pTrack->GetJunction(flip ? 1 : 0);
    orientation = flip ? LinkSwapped(entry.m_pTrack->GetOrientation()) : entry.m_pTrack->GetOrientation();
    return point != nullptr;
}

// Has to run before a curve is fitted, as FitControlWeight tests against these two lists. An owner
// that is no transport junction leaves them as they are.
void stConnectorJunction::GatherObstacles()
{
    auto* component = dynamic_cast<stCoTransportJunction*>(m_pOwner);
    if (component)
        component->BuildKerbOutline(m_aObstaclePoints, m_aObstacleStarts, kLinkBorderDistance);
}

// Looks for the weight of one control point that leaves the most room on both sides: it samples 0
// to m, narrows the lowest and the highest free weight by halving and returns their midpoint. With
// m 9, samples 0 to 2 blocked and the border at 2.5, lo nears 2.5, hi stays 9 and the result is
// about 5.75.
f32 stConnectorJunction::FitControlWeight(const P2f& start, f32 rangeA, const P2f& end, f32 rangeB,
                                          const P2f& control) const
{
    const f32 m = std::min(rangeA, rangeB);
    oxVector<P3f> point(1);
    strTrackCurve curve;
    curve.m_pControlPoints = &point;
    curve.m_Start.Set(start.x, start.y, 0.0f);
    curve.m_End.Set(end.x, end.y, 0.0f);
    auto crosses = [&](f32 weight) {
        point[0].Set(control.x, control.y, weight);
        return strTrackCurve::IntersectsPolylines(curve, m_aObstaclePoints, m_aObstacleStarts);
    };
    bool crossing[kLinkWeightSamples];
    s32 firstFree = -1;
    s32 lastFree = -1;
    for (u32 i = 0; i < kLinkWeightSamples; ++i)
    {
        crossing[i] = crosses(m * (f32)i / (f32)(kLinkWeightSamples - 1));
        if (!crossing[i])
        {
            if (firstFree < 0)
                firstFree = (s32)i;
            lastFree = (s32)i;
        }
    }
    // With no free sample there is no border to search for, so the middle of the range is taken.
    if (firstFree < 0)
        return m * 0.5f;
    f32 lo = 0.0f;
    f32 hi = m;
    // A free sample 0 leaves lo at 0. Otherwise eight halvings shrink the gap between weight 0 and
    // the first free sample to 1/256 of its width.
    if (crossing[0])
    {
        f32 blocked = 0.0f;
        f32 free = m * (f32)firstFree / (f32)(kLinkWeightSamples - 1);
        for (u32 step = 0; step < kLinkHalvingSteps; ++step)
        {
            lo = (blocked + free) * 0.5f;
            (crosses(lo) ? blocked : free) = lo;
        }
    }
    if (crossing[kLinkWeightSamples - 1])
    {
        f32 free = m * (f32)lastFree / (f32)(kLinkWeightSamples - 1);
        f32 blocked = m;
        for (u32 step = 0; step < kLinkHalvingSteps; ++step)
        {
            hi = (free + blocked) * 0.5f;
            (crosses(hi) ? blocked : free) = hi;
        }
    }
    return (lo + hi) * 0.5f;
}

// Uses one control point where the two plug directions meet, or two when they do not meet ahead of
// both lane ends or meet too close to them. On false the curve is empty.
bool stConnectorJunction::BuildCurve(const smtMetaLaneEnd& a, const smtMetaLaneEnd& b, const stConnectorPlug& plugA,
                                     const stConnectorPlug& plugB, oxVector<P3f>& curve) const
{
    curve.clear();
    P3f start;
    P3f end;
    a.GetPosition(start);
    b.GetPosition(end);
    const P2f p = LinkPlane(start);
    const P2f q = LinkPlane(end);
    const P2f dA = LinkNormalised(plugA.GetDirection());
    const P2f dB = LinkNormalised(plugB.GetDirection());
    const f32 fA = LinkOnShortLine(a) ? kLinkShortLineCurveFactor : kLinkCurveFactor;
    const f32 fB = LinkOnShortLine(b) ? kLinkShortLineCurveFactor : kLinkCurveFactor;
    // The normals are turned to opposite hands, so that for facing plugs they agree: dA (1,0) and
    // dB (-1,0) both give (0,1), the direction of a line across the middle. Equal directions
    // cancel to a zero c, and no curve comes out.
    const P2f nA(-dA.y, dA.x);
    const P2f nB(dB.y, -dB.x);
    const P2f c = LinkNormalised(P2f(nA.x + nB.x, nA.y + nB.y));

    f32 t = 0.0f;
    f32 s = 0.0f;
    if (LinkIntersect(p, dA, q, dB, t, s) && t >= 0.0f && s >= 0.0f)
    {
        const P2f x(p.x + dA.x * t, p.y + dA.y * t);
        f32 u = 0.0f;
        f32 v = 0.0f;
        f32 u2 = 0.0f;
        f32 v2 = 0.0f;
        // Each lane end is carried along its normal to the line through x along c and must land at
        // least 1 from x. With dA (1,0), dB (0,1) and x at the origin, p (-10,0) gives a v of
        // about -14.1 and passes, while p (-0.5,0) gives -0.7 and leads to the two-point curve.
        if (LinkIntersect(p, nA, x, c, u, v) && std::fabs(v) >= 1.0f && LinkIntersect(q, nB, x, c, u2, v2) &&
            std::fabs(v2) >= 1.0f)
        {
            curve.push_back(P3f(x.x, x.y, FitControlWeight(p, t, q, s, x)));
            return true;
        }
    }

    // For p (0,0), q (20,4) and plugs facing each other along x, the middle is (10,2), both
    // distances are 10 and the controls become (5,0) and (15,4).
    const P2f middle((p.x + q.x) * 0.5f, (p.y + q.y) * 0.5f);
    P2f controls[2];
    f32 ranges[2];
    const P2f starts[2] = {p, q};
    const P2f directions[2] = {dA, dB};
    const f32 factors[2] = {fA, fB};
    for (u32 i = 0; i < 2; ++i)
    {
        f32 along = 0.0f;
        f32 w = 0.0f;
        if (!LinkIntersect(starts[i], directions[i], middle, c, along, w) || along < 0.0f)
        {
            curve.clear();
            return false;
        }
        ranges[i] = along * factors[i];
        controls[i] = P2f(starts[i].x + directions[i].x * ranges[i], starts[i].y + directions[i].y * ranges[i]);
    }
    // The curve is fitted in two halves that meet at k, midway between the controls. Limiting each
    // weight to half the gap keeps their sum within the distance between the controls.
    const P2f k((controls[0].x + controls[1].x) * 0.5f, (controls[0].y + controls[1].y) * 0.5f);
    const P2f span(controls[1].x - controls[0].x, controls[1].y - controls[0].y);
    const f32 half = std::sqrt(span.x * span.x + span.y * span.y) * 0.5f;
    curve.push_back(P3f(controls[0].x, controls[0].y, FitControlWeight(p, ranges[0], k, half, controls[0])));
    curve.push_back(P3f(controls[1].x, controls[1].y, FitControlWeight(k, half, q, ranges[1], controls[1])));
    return true;
}

bool stConnectorJunction::IsFreeOfCrossing(const smtMetaLaneEnd& a, const smtMetaLaneEnd& b, const oxVector<P3f>& curve,
                                           u32 vehicleType) const
{
    strTrackCurve candidate;
    candidate.m_pControlPoints = &curve;
    a.GetPosition(candidate.m_Start);
    b.GetPosition(candidate.m_End);
    for (const smtMetaLaneConnection* link : m_vpLinks)
    {
        if (!link || link->GetCurve().empty())
            continue;
        const smtMetaLaneEnd* ends[2] = {link->GetEnd(0), link->GetEnd(1)};
        // Links of the asked vehicle type may cross one another, so one end of that type is enough
        // to pass over the link.
        if (LinkEndCarries(ends[0], vehicleType) || LinkEndCarries(ends[1], vehicleType))
            continue;
        strTrackCurve existing;
        existing.m_pControlPoints = &link->GetCurve();
        if (ends[0])
            ends[0]->GetPosition(existing.m_Start);
        if (ends[1])
            ends[1]->GetPosition(existing.m_End);
        if (strTrackCurve::IntersectsCurve(candidate, existing))
            return false;
    }
    return true;
}

// Pairs each plug with those after it in the list: with three plugs the pairs are 0-1, 0-2 and
// 1-2, so no entry meets itself and no pair comes twice. The lane ends must still sit at their own
// plugs' metajunctions when this starts.
void stConnectorJunction::BuildMetaObjects(void* nearbyShapes)
{
    (void)nearbyShapes;
    strTrackManager* tracks = strTrackManager::s_FindInstance();
    const u32 pedestrian = tracks ? tracks->GetVehicleTypeId("Pedestrian", true) : strTrackManager::E_NO_VEHICLE;
    GatherObstacles();
    oxVector<P3f> curve;
    const u32 count = (u32)m_vpAttachedPlugs.size();
    // Pedestrian lanes wait for the second pass, because IsFreeOfCrossing needs the other links in
    // the list to test against.
    for (u32 pass = 0; pass < 2; ++pass)
    {
        const bool crossings = pass == 1;
        for (u32 ia = 0; ia < count; ++ia)
            for (u32 ib = ia + 1; ib < count; ++ib)
            {
                stConnectorPlug* plugA = m_vpAttachedPlugs[ia];
                stConnectorPlug* plugB = m_vpAttachedPlugs[ib];
                stConnectorBase* lineA = plugA ? plugA->GetOwner() : nullptr;
                stConnectorBase* lineB = plugB ? plugB->GetOwner() : nullptr;
                if (!lineA || !lineB)
                    continue;
                for (smtMetaTrack* trackA : lineA->GetMetaTracks())
                {
                    // A metatrack that does not reach this plug has no lane end here.
                    const s32 endA = trackA ? LinkEndAtPlug(*trackA, plugA) : -1;
                    if (endA < 0)
                        continue;
                    for (u32 la = 0; la < trackA->GetLaneCount(); ++la)
                    {
                        const smtMetaLane& laneA = *trackA->GetLane(la);
                        strPsJunction* pointA = nullptr;
                        strETrackOrientation senseA = strETrackOrientation_NONE;
                        if (LinkCarries(laneA, pedestrian) != crossings ||
                            !GetLaneEndData(laneA, (u32)endA, pointA, senseA))
                            continue;
                        smtMetaLaneEnd* eA = laneA.GetEndLink((u32)endA);
                        for (smtMetaTrack* trackB : lineB->GetMetaTracks())
                        {
                            const s32 endB = trackB ? LinkEndAtPlug(*trackB, plugB) : -1;
                            if (endB < 0)
                                continue;
                            for (u32 lb = 0; lb < trackB->GetLaneCount(); ++lb)
                            {
                                const smtMetaLane& laneB = *trackB->GetLane(lb);
                                strPsJunction* pointB = nullptr;
                                strETrackOrientation senseB = strETrackOrientation_NONE;
                                if (LinkCarries(laneB, pedestrian) != crossings ||
                                    !GetLaneEndData(laneB, (u32)endB, pointB, senseB))
                                    continue;
                                // Each sense is seen from its own end, so equal ones mean that
                                // both lanes run into the junction or both out of it. Values other
                                // than NORMAL and REVERT never count as equal.
                                const bool sameSense =
                                    (senseA == strETrackOrientation_NORMAL || senseA == strETrackOrientation_REVERT) &&
                                    senseA == senseB;
                                if (sameSense || !AnyTrackSharesVehicle(pointA->GetTracks(), pointB))
                                    continue;
                                smtMetaLaneEnd* eB = laneB.GetEndLink((u32)endB);
                                // Two lanes that get no curve are still linked, with an empty one,
                                // and IsFreeOfCrossing passes over such a link later.
                                BuildCurve(*eA, *eB, *plugA, *plugB, curve);
                                if (crossings && !IsFreeOfCrossing(*eA, *eB, curve, pedestrian))
                                    continue;
                                auto* link = OX_NEW(kLinkAllocator) smtMetaLaneConnection();
                                link->SetEnd(0, eA);
                                link->SetEnd(1, eB);
                                link->SetCurve(curve);
                                link->ComputeLength();
                                m_vpLinks.push_back(link);
                            }
                        }
                    }
                }
            }
    }
    // The merge moves the lines' metatracks to the central plug's metajunction. LinkEndAtPlug
    // finds them by the attached plug's own one, so this has to follow the linking.
    for (stConnectorPlug* plug : m_vpAttachedPlugs)
    {
        stConnectorBase* owner = plug ? plug->GetOwner() : nullptr;
        if (owner && owner->IsKindOf(stEConnectorKind_LINE))
            static_cast<stConnectorLine*>(owner)->MergeJunctionAtPlug(plug, m_pCentralPlug);
    }
}

// Undoes BuildMetaObjects in reverse: the links go first, then each line takes its metatracks back
// to a metajunction at its own plug, where a later build looks for the lane ends.
void stConnectorJunction::ResetMetaObjects()
{
    ResetMetaTracks(true);
    // False keeps DeleteLink from erasing in the list this loop runs over; the clear afterwards
    // drops the freed pointers.
    for (smtMetaLaneConnection* link : m_vpLinks)
        DeleteLink(link, false);
    m_vpLinks.clear();
    for (stConnectorPlug* plug : m_vpAttachedPlugs)
    {
        stConnectorBase* owner = plug ? plug->GetOwner() : nullptr;
        if (owner && owner->IsKindOf(stEConnectorKind_LINE))
            static_cast<stConnectorLine*>(owner)->SplitJunctionAtPlug(plug, m_pCentralPlug);
    }
    // A second loop, so that no notice goes out before the attached lines have been split.
    for (stConnectorPlug* plug : m_vpAttachedPlugs)
    {
        stConnectorBase* owner = plug ? plug->GetOwner() : nullptr;
        if (owner && owner->IsKindOf(stEConnectorKind_LINE))
            cmNotification::SendAll(255, kLinkNotifyUnmerged, 0, owner->GetOwner());
    }
}

void stConnectorJunction::DeleteMetaObjects()
{
    for (smtMetaLaneConnection* link : m_vpLinks)
        DeleteLink(link, false);
    m_vpLinks.clear();
}

// With removeFromList false the caller has to drop the pointer from m_vpLinks itself. Null is
// ignored.
void stConnectorJunction::DeleteLink(smtMetaLaneConnection* link, bool removeFromList)
{
    if (!link)
        return;
    if (removeFromList)
    {
        auto it = std::find(m_vpLinks.begin(), m_vpLinks.end(), link);
        if (it != m_vpLinks.end())
            m_vpLinks.erase(it);
    }
    OX_DELETE(link);
}

smtMetaLaneConnection* stConnectorJunction::FindLaneConnection(const smtMetaLaneEnd* a, const smtMetaLaneEnd* b) const
{
    for (smtMetaLaneConnection* link : m_vpLinks)
        if (link && link->Joins(a, b))
            return link;
    return nullptr;
}
