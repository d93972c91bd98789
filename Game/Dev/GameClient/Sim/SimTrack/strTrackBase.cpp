/*
 * Implements the placed track and its junctions: distances along sections, world positions, flood
 * steps, geometric queries and saving. A track is a row of sections, each with a pattern track as
 * prototype and a running total of length up to its end; most queries first turn a distance into a
 * section and then place that section through the owning connector. For floods, a junction passes
 * a request to its tracks, and each track that lets it through reports the far junction to the
 * installed flood object. Tracks and junctions point at each other, and each side of that link is
 * maintained separately.
 */
#include "strTrackBase.h"

#include <cfloat>
#include <cmath>
#include <cstring>

#include "cbSave.h"
#include "stConnectorBase.h"
#include "stConnectorLine.h"
#include "strTrackCurve.h"
#include "oxLog.h"
#include "oxStreamIO.h"
#include "strPsJunction.h"
#include "strPsTrack.h"
#include "strTrackParams.h"

namespace
{
const char* const kTrackChannel = "SimTrack";

// Files before version 17 carry two words ahead of each track object.
void SkipLegacyWords(oxStreamIO& stream, cbSave& save)
{
    if (save.GetVersion() >= 17)
        return;
    u32 words[2] = {0, 0};
    stream.Serialize(words, 4, 2);
}

// A stored count of saved pointers (4 bytes each) must fit in what is left.
bool TrackBaseCountFits(oxStreamIO& stream, u32 count)
{
    // When saving, the count comes from a live list and needs no check.
    if (!stream.IsLoading())
        return true;
    const u32 left = stream.GetBytesLeft();
    // Seven pointers need 28 bytes, so 27 left is too few. A remainder of 0xFFFFFFFF accepts any
    // count.
    return left == 0xFFFFFFFFu || (u64)count * 4u <= left;
}

strETrackOrientation Reversed(strETrackOrientation o)
{
    if (o == strETrackOrientation_NORMAL)
        return strETrackOrientation_REVERT;
    if (o == strETrackOrientation_REVERT)
        return strETrackOrientation_NORMAL;
    // BOTH and NONE read the same from either end.
    return o;
}

strETrackOrientation Union(strETrackOrientation a, strETrackOrientation b)
{
    // NONE adds nothing, equal values stay, and any other pair opens both directions: NORMAL with
    // REVERT gives BOTH.
    if (a == strETrackOrientation_NONE)
        return b;
    if (b == strETrackOrientation_NONE || a == b)
        return a;
    return strETrackOrientation_BOTH;
}

// The world point of one end of a pattern track's piece, placed by a
// connector for a section; the local point itself without a connector.
P3f PlaceJunctionPoint(const stConnectorBase* owner, const strPsJunction* point, s32 section)
{
    if (!point)
        return P3f(0.0f, 0.0f, 0.0f);
    // Starts from the local point, so the result is defined even when no connector places it.
    P3f out = point->GetLocalPos();
    if (owner)
        owner->ToWorldPosition(out, point->GetLocalPos(), section, point->GetDocking());
    return out;
}

// Squared distance from p to the segment [a, b] and the parameter of the foot.
f32 TrackBaseSegmentDistanceSq(const P3f& p, const P3f& a, const P3f& b, f32& t)
{
    const f32 dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z;
    const f32 lengthSq = dx * dx + dy * dy + dz * dz;
    t = 0.0f;
    // For p (3, 4, 0) and a segment from (0, 0, 0) to (10, 0, 0), t is 30 / 100 = 0.3, the foot is
    // (3, 0, 0) and the result is 16. A segment of zero length keeps t at 0 and measures to a,
    // avoiding a division by zero.
    if (lengthSq > 0.0f)
    {
        t = ((p.x - a.x) * dx + (p.y - a.y) * dy + (p.z - a.z) * dz) / lengthSq;
        // Clamping keeps the foot on the segment; a point before a or beyond b is measured to that
        // end.
        t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    }
    const f32 fx = a.x + dx * t - p.x, fy = a.y + dy * t - p.y, fz = a.z + dz * t - p.z;
    return fx * fx + fy * fy + fz * fz;
}

} // namespace

// While this is null, Propagate still runs its checks but reports to no one.
strTrackFlood* strTrackFlood::ms_pInstalled = nullptr;

strTrackBase::~strTrackBase() = default;

// Keys are case-sensitive. The result points into this object and is valid only as long as it
// lives; an unknown or null key gives null.
const oxString* strTrackSlotParams::Find(const char* key) const
{
    if (!key)
        return nullptr;
    if (std::strcmp(key, "vehicle") == 0)
        return &m_sVehicle;
    if (std::strcmp(key, "culture") == 0)
        return &m_sCulture;
    return nullptr;
}

bool strTrackBase::Init(strPsTrack* prototype, stConnectorBase* owner)
{
    m_pOwner = owner;
    if (prototype)
        m_vpSectionPrototype.push_back(prototype);
    return true;
}

void strTrackBase::ClearJunctions()
{
    // Clears this side only. The junctions still list the track until RemoveTrack is called on
    // them.
    m_apJunction[0] = nullptr;
    m_apJunction[1] = nullptr;
}

// A plain track is of no kind but BASE, so the tests for CONNECTION in the junction queries let it
// through.
bool strTrackBase::IsKindOf(strETrackClassType classType) const { return classType == strETrackClassType_BASE; }

void strTrackBase::GetClassType(strETrackClassType& out) const { out = strETrackClassType_BASE; }

void strTrackBase::OnTrafficChange(void*, void*) {}

bool strTrackBase::QueryTrafficState(void*, void*, void*, void*, void*, void*, void*, void*) { return false; }

f32 strTrackBase::QueryTrafficValue(void*, void*, void*, void*, void*, void*, void*, void*) { return 0.0f; }

f32 strTrackBase::GetLengthAtJunction(const strJunctionBase* junction) const
{
    // The start junction lies at 0 and the end junction at the full length. Null or a junction of
    // another track also gives 0, so the caller must know that the junction belongs here.
    return (junction && junction == m_apJunction[1]) ? GetLength() : 0.0f;
}

f32 strTrackBase::GetSectionLength(u32 _iSection) const
{
    OX_ASSERT(_iSection < m_vfSectionLength.size(), kTrackChannel, "GetSectionLength : out of bounds");
    if (_iSection >= m_vfSectionLength.size())
        return 0.0f;
    // The list holds running totals, not single lengths: with {10, 25, 40}, section 1 is 25 - 10 =
    // 15 long.
    return _iSection == 0 ? m_vfSectionLength[0] : m_vfSectionLength[_iSection] - m_vfSectionLength[_iSection - 1];
}

// Takes the total up to the end of the new section, so sections of 10, 15 and 15 are added as 10,
// 25 and 40. Totals must not fall, because the lookups take the first one that reaches the
// distance.
void strTrackBase::AddSection(f32 runningLength, strPsTrack* prototype)
{
    OX_ASSERT(m_vpSectionPrototype.size() == m_vfSectionLength.size(), kTrackChannel,
              "[strTrackBase] : vSectionPrototype & vSectionLength must have same size.");
    m_vfSectionLength.push_back(runningLength);
    m_vpSectionPrototype.push_back(prototype);
}

void strTrackBase::FindSection(f32 distance, u32& k, f32& offset, f32& sectionLength) const
{
    k = 0;
    offset = 0.0f;
    // A track without sections reports length 1, so a caller can divide by it.
    sectionLength = 1.0f;
    const u32 count = (u32)m_vfSectionLength.size();
    if (count == 0)
        return;
    for (u32 i = 0; i < count; ++i)
    {
        // With totals {10, 25, 40}, distance 18 lands in section 1 at offset 8. A distance exactly
        // on a border belongs to the earlier section: 10 gives section 0 at offset 10. A negative
        // distance stays in section 0 with a negative offset.
        if (m_vfSectionLength[i] >= distance)
        {
            k = i;
            offset = i == 0 ? distance : distance - m_vfSectionLength[i - 1];
            sectionLength = GetSectionLength(i);
            return;
        }
    }
    // Past the end the result is held at the end of the last section: 50 gives section 2, offset
    // 15.
    k = count - 1;
    sectionLength = GetSectionLength(k);
    offset = sectionLength;
}

void strTrackBase::FindSectionIndex(f32 distance, u32& k) const
{
    // Picks the same section as FindSection, border and overrun cases included, so the two must
    // change together.
    const u32 count = (u32)m_vfSectionLength.size();
    k = 0;
    for (u32 i = 0; i < count; ++i)
        if (m_vfSectionLength[i] >= distance)
        {
            k = i;
            return;
        }
    if (count)
        k = count - 1;
}

bool strTrackBase::AllowsVehicle(u16 vehicleType) const
{
    // The first section speaks for the whole track. Without a prototype or parameters no vehicle
    // is allowed.
    const strPsTrack* first = GetFirstSectionPrototype();
    const strTrackParams* params = first ? first->GetParams() : nullptr;
    return params && params->HasVehicle(vehicleType);
}

strETrackOrientation strTrackBase::GetOrientation() const
{
    const strPsTrack* first = GetFirstSectionPrototype();
    return first ? first->GetOrientation() : strETrackOrientation_NONE;
}

void strTrackBase::Propagate(strJunctionBase* junction, const strPropagateRequest& request)
{
    if (!junction)
        return;
    // E_ANY_VEHICLE bypasses the admission test, so even a track without parameters can be
    // crossed.
    if (request.m_uVehicleType != strPropagateRequest::E_ANY_VEHICLE && !AllowsVehicle(request.m_uVehicleType))
        return;
    const strETrackOrientation orientation = GetOrientation();
    const f32 length = GetLength();
    strJunctionBase* reached = nullptr;
    if (junction == m_apJunction[0])
    {
        // A directed request may not run against the track, and NONE closes it from both ends. An
        // undirected request ignores orientation altogether.
        if (request.m_bDirected &&
            (orientation == strETrackOrientation_REVERT || orientation == strETrackOrientation_NONE))
            return;
        reached = m_apJunction[1];
    }
    else if (junction == m_apJunction[1])
    {
        if (request.m_bDirected &&
            (orientation == strETrackOrientation_NORMAL || orientation == strETrackOrientation_NONE))
            return;
        reached = m_apJunction[0];
    }
    else
        return;
    // Takes a single step and goes no further by itself; whether the flood continues from the
    // reached junction is up to the flood object.
    if (strTrackFlood* flood = strTrackFlood::s_GetInstalled())
        flood->OnJunctionReached(reached, this, junction, length);
}

bool strTrackBase::Serialize(oxStreamIO& stream, cbSave& save)
{
    SkipLegacyWords(stream, save);
    save.RegisterObject(this, strESaveTag_LANE);
    save.SerializePointer(m_pOwner, strESaveTag_CONNECTOR);
    save.SerializePointer(m_apJunction[0], strESaveTag_LANENODE);
    save.SerializePointer(m_apJunction[1], strESaveTag_LANENODE);
    stream.SerializeU32(m_uFirstSection);
    // The lengths check their own bounds while loading; a failure ends the load, since the
    // position of everything after them is then unknown.
    if (!m_vfSectionLength.Serialize(stream))
    {
        OX_ERROR(kTrackChannel, "Track: its section lengths run past the end of the save");
        return false;
    }
    u32 count = (u32)m_vpSectionPrototype.size();
    stream.SerializeU32(count);
    if (stream.IsLoading())
    {
        // Must come before the assign below, which would otherwise allocate whatever a damaged
        // count asks for.
        if (!TrackBaseCountFits(stream, count))
        {
            OX_ERROR(kTrackChannel, "Track: %u section prototypes run past the end of the save", count);
            return false;
        }
        m_vpSectionPrototype.assign(count, nullptr);
    }
    for (u32 i = 0; i < count; ++i)
        save.SerializePointer(m_vpSectionPrototype[i], strESaveTag_TRACK);
    // One section index is used for both lists, so a loaded track whose lists differ in size is
    // refused.
    if (stream.IsLoading() && m_vpSectionPrototype.size() != m_vfSectionLength.size())
    {
        OX_ERROR(kTrackChannel, "Track: %u section prototypes for %u section lengths", count,
                 (u32)m_vfSectionLength.size());
        return false;
    }
    return true;
}

bool strJunctionBase::Init(strPsJunction* prototype, stConnectorBase* owner)
{
    m_pPrototype = prototype;
    m_pOwner = owner;
    return true;
}

bool strJunctionBase::IsKindOf(strEJunctionClassType classType) const
{
    return classType == strEJunctionClassType_BASE;
}

void strJunctionBase::GetClassType(strEJunctionClassType& out) const
{
    // The class belongs to the pattern junction; a junction without prototype counts as BASE.
    out = m_pPrototype ? m_pPrototype->GetClassType() : strEJunctionClassType_BASE;
}

bool strJunctionBase::Serialize(oxStreamIO& stream, cbSave& save)
{
    SkipLegacyWords(stream, save);
    save.RegisterObject(this, strESaveTag_LANENODE);
    save.SerializePointer(m_pOwner, strESaveTag_CONNECTOR);
    save.SerializePointer(m_pPrototype, strESaveTag_JUNCTION);
    u32 count = (u32)m_vpTrack.size();
    stream.SerializeU32(count);
    if (stream.IsLoading())
    {
        if (!TrackBaseCountFits(stream, count))
        {
            OX_ERROR(kTrackChannel, "Track junction: %u tracks run past the end of the save", count);
            return false;
        }
        m_vpTrack.assign(count, nullptr);
    }
    for (u32 i = 0; i < count; ++i)
        save.SerializePointer(m_vpTrack[i], strESaveTag_LANE);
    stream.SerializeU32(m_uSection);
    return true;
}

void strJunctionBase::NotifyTracks(strTrackBase* except, const strPropagateRequest& request)
{
    // A flood may add tracks here; walk a copy.
    const oxVector<strTrackBase*> tracks = m_vpTrack;
    // Leaving out the track the flood arrived by stops it from running straight back. Passing null
    // as the exception reaches all tracks.
    for (strTrackBase* track : tracks)
        if (track && track != except)
            track->Propagate(this, request);
}

void strJunctionBase::AddTrack(strTrackBase* track)
{
    // Keeps each track once, so that a flood does not cross it twice and RemoveTrack can stop at
    // its first match.
    for (strTrackBase* listed : m_vpTrack)
        if (listed == track)
            return;
    m_vpTrack.push_back(track);
}

void strJunctionBase::RemoveTrack(strTrackBase* track)
{
    for (auto it = m_vpTrack.begin(); it != m_vpTrack.end(); ++it)
        if (*it == track)
        {
            m_vpTrack.erase(it);
            // Returns at once because the erase invalidates the iterator.
            return;
        }
}

bool strJunctionBase::HasTrackOfClass(strETrackClassType classType) const
{
    for (const strTrackBase* track : m_vpTrack)
        if (track && track->IsKindOf(classType))
            return true;
    return false;
}

bool strJunctionBase::HasTrackAllowing(u16 vehicleType, bool skipConnections) const
{
    for (const strTrackBase* track : m_vpTrack)
    {
        if (!track)
            continue;
        // Lets a caller ask about proper tracks alone, without the connections that join them at
        // the junction.
        if (skipConnections && track->IsKindOf(strETrackClassType_CONNECTION))
            continue;
        if (track->AllowsVehicle(vehicleType))
            return true;
    }
    return false;
}

void strJunctionBase::GetAllowedOrientations(strETrackOrientation& mask) const
{
    // Collects directions as seen from this junction. A NORMAL track that starts here counts as
    // NORMAL, a NORMAL track that ends here as REVERT, and together they give BOTH. With no
    // tracks, or only connections, the result is NONE.
    mask = strETrackOrientation_NONE;
    for (const strTrackBase* track : m_vpTrack)
    {
        if (!track || track->IsKindOf(strETrackClassType_CONNECTION))
            continue;
        strETrackOrientation o = track->GetOrientation();
        if (track->GetJunction(0) != this)
            o = Reversed(o);
        mask = Union(mask, o);
    }
}

void strTrackBase::GetSectionPoints(u32 k, P3f& start, P3f& end) const
{
    const strPsTrack* prototype = GetSectionPrototype(k);
    const strPsJunction* from = prototype ? prototype->GetJunction(0) : nullptr;
    const strPsJunction* to = prototype ? prototype->GetJunction(1) : nullptr;
    const u32 count = GetSectionCount();
    // Converts the track's own section index into the connector's numbering: first section 4 and k
    // 2 give section 6.
    const s32 lineSection = (s32)(m_uFirstSection + k);
    // Points inside the track are fitted by its line, then placed by it.
    auto inner = [&](const strPsJunction* own, const strPsJunction* other) {
        P3f local = own ? own->GetLocalPos() : P3f(0.0f, 0.0f, 0.0f);
        // The kind test is what makes the static cast valid; other connectors use the local point
        // without fitting.
        if (m_pOwner && m_pOwner->IsKindOf(stEConnectorKind_LINE))
            static_cast<const stConnectorLine*>(m_pOwner)->AdjustSectionPoint(local, own, other, (u32)lineSection);
        P3f out = local;
        if (m_pOwner)
            m_pOwner->ToWorldPosition(out, local, lineSection, own ? own->GetDocking() : sbEDockingPos_NONE);
        return out;
    };
    // The outer ends are placed by the junction's owner and section, which may differ from the
    // track's, so tracks that share a junction meet at one point. With a single section both ends
    // are placed this way.
    if (k == 0 && m_apJunction[0])
        start = PlaceJunctionPoint(m_apJunction[0]->GetOwner(), from, (s32)m_apJunction[0]->GetSection());
    else
        start = inner(from, to);
    if (k + 1 >= count && m_apJunction[1])
        end = PlaceJunctionPoint(m_apJunction[1]->GetOwner(), to, (s32)m_apJunction[1]->GetSection());
    else
        end = inner(to, from);
}

void strTrackBase::ComputePosition(f32 distance, P3f* position, P3f* direction, bool followOrientation) const
{
    // Following a REVERT track measures from its far end: on a length of 40, distance 5 is looked
    // up at 35, and the direction is negated further down.
    const bool reverse = followOrientation && GetOrientation() == strETrackOrientation_REVERT;
    if (reverse)
        distance = GetLength() - distance;
    u32 k = 0;
    f32 offset = 0.0f;
    f32 sectionLength = 1.0f;
    FindSection(distance, k, offset, sectionLength);
    // A zero-length section stays at its start rather than dividing by nothing.
    const f32 t = sectionLength > 0.0f ? offset / sectionLength : 0.0f;
    P3f start(0.0f, 0.0f, 0.0f);
    P3f end(0.0f, 0.0f, 0.0f);
    // Without sections both points stay at the origin, which gives a zero position and a zero
    // direction.
    if (GetSectionCount() > 0)
        GetSectionPoints(k, start, end);
    const strPsTrack* prototype = GetSectionPrototype(k);
    const oxVector<P3f>* shape = prototype ? prototype->GetControlPoints() : nullptr;
    P3f point;
    P3f way;
    // The curve needs control points and a positive length; otherwise the section is treated as a
    // straight line.
    if (shape && !shape->empty() && sectionLength > 0.0f)
    {
        strTrackCurve curve;
        curve.m_pControlPoints = shape;
        curve.m_Start = start;
        curve.m_End = end;
        strTrackCurve::GetPointAtDistance(curve, offset, sectionLength, point, &way);
    }
    else
    {
        // The direction is the whole vector from start to end, not a unit vector, so its length
        // varies with the section.
        way.Set(end.x - start.x, end.y - start.y, end.z - start.z);
        point.Set(start.x + way.x * t, start.y + way.y * t, start.z + way.z * t);
    }
    if (reverse)
        way.Set(-way.x, -way.y, -way.z);
    if (position)
        *position = point;
    if (direction)
        *direction = way;
}

f32 strTrackBase::ProjectPoint(const P3f& point, f32& distanceAlong, const oxVector<u32>* excludedSections) const
{
    f32 best = FLT_MAX;
    bool found = false;
    f32 along = 0.0f;
    const u32 count = GetSectionCount();
    for (u32 k = 0; k < count; ++k)
    {
        // The exclusion list uses the connector's section numbers, so the local index is converted
        // before comparing.
        const u32 lineSection = m_uFirstSection + k;
        bool excluded = false;
        if (excludedSections)
            for (u32 listed : *excludedSections)
                if (listed == lineSection)
                {
                    excluded = true;
                    break;
                }
        if (excluded)
            continue;
        P3f start;
        P3f end;
        GetSectionPoints(k, start, end);
        f32 t = 0.0f;
        // Measures to the straight line between the section's ends, even if the section has
        // control points.
        const f32 d = std::sqrt(TrackBaseSegmentDistanceSq(point, start, end, t));
        if (d < best)
        {
            best = d;
            found = true;
            const f32 before = k == 0 ? 0.0f : m_vfSectionLength[k - 1];
            // With totals {10, 25}, a hit in section 1 at t 0.4 lies at 10 + 15 * 0.4 = 16.
            along = before + GetSectionLength(k) * t;
        }
    }
    // When no section qualifies, distanceAlong keeps the caller's value and the returned distance
    // is FLT_MAX, which callers can test for.
    if (found)
        distanceAlong = along;
    return best;
}

bool strTrackBase::Intersects(const strTrackBase* _pOther) const
{
    OX_ASSERT(_pOther, kTrackChannel, "[strTrackBase] : NULL pointer.");
    if (!_pOther)
        return false;
    // Each track is reduced to the straight line between its end junctions, seen from above; inner
    // sections and height play no part. A missing junction counts as the origin.
    P3f a0(0.0f, 0.0f, 0.0f), a1(0.0f, 0.0f, 0.0f), b0(0.0f, 0.0f, 0.0f), b1(0.0f, 0.0f, 0.0f);
    if (m_apJunction[0])
        m_apJunction[0]->GetPosition(a0);
    if (m_apJunction[1])
        m_apJunction[1]->GetPosition(a1);
    if (_pOther->m_apJunction[0])
        _pOther->m_apJunction[0]->GetPosition(b0);
    if (_pOther->m_apJunction[1])
        _pOther->m_apJunction[1]->GetPosition(b1);
    const f32 rx = a1.x - a0.x, ry = a1.y - a0.y;
    const f32 sx = b1.x - b0.x, sy = b1.y - b0.y;
    const f32 denominator = rx * sy - ry * sx;
    // Parallel lines never count as crossing, even when they overlap.
    if (denominator == 0.0f)
        return false;
    const f32 qx = b0.x - a0.x, qy = b0.y - a0.y;
    const f32 u = (qx * sy - qy * sx) / denominator;
    const f32 v = (qx * ry - qy * rx) / denominator;
    // The limits are inclusive, so tracks that merely touch at an end intersect. For (0, 0) to
    // (10, 0) against (5, -5) to (5, 5) the denominator is 100 and u and v are both 0.5, a
    // crossing in the middle.
    return u >= 0.0f && u <= 1.0f && v >= 0.0f && v <= 1.0f;
}

void strJunctionBase::GetPosition(P3f& out) const
{
    out.Set(0.0f, 0.0f, 0.0f);
    // Without an owner the result is the origin, not the prototype's local point that
    // PlaceJunctionPoint would return.
    if (!m_pOwner)
        return;
    out = PlaceJunctionPoint(m_pOwner, m_pPrototype, (s32)m_uSection);
}
