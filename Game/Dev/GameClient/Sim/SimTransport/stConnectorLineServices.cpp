// What the line connector answers besides building its lanes: the patterns
// it uses, the masks of its metatracks and the clipping of pattern pieces to
// its sections.
#include <cfloat>
#include <cmath>
#include <vector>

#include "ceEntity.h"
#include "ceEntityPrototype.h"
#include "cmeMessage.h"
#include "saCoSimAlert.h"
#include "sbCoBasePosition.h"
#include "sbCoEntityPosition.h"
#include "sbPsEntityPosition.h"
#include "sbSimMessenger.h"
#include "sclCollisionManager.h"
#include "sclCollisionShape.h"
#include "sltCoLayouts.h"
#include "sltCoSectionLayouts.h"
#include "sltLayoutDefinition.h"
#include "sltPsLayouts.h"
#include "smtMetaJunction.h"
#include "smtMetaLane.h"
#include "smtMetaLaneEnd.h"
#include "smtMetaTrack.h"
#include "stCoTransportLine.h"
#include "stConnectorLine.h"
#include "stConnectorPlug.h"
#include "stTransportManager.h"
#include "stTransportRouteManager.h"
#include "stTransportSection.h"
#include "strPsJunction.h"
#include "strPsPlug.h"
#include "strPsTrack.h"
#include "strTrackManager.h"
#include "strTrackParams.h"
#include "strTrackPattern.h"

namespace
{
constexpr f32 kLineNeighbourMargin = 80.0f;
constexpr s32 kLineBuildingPositionType = 26;

// The section's parameter range and the pattern length that turns a local
// first coordinate into a parameter; false without a section or a length.
bool SectionRange(const stConnectorBase* connector, u32 section, f32& lo, f32& hi, f32& length)
{
    const auto* line = dynamic_cast<const stCoTransportLine*>(connector->GetOwner());
    const stTransportSection* s = line ? line->GetSection(section) : nullptr;
    if (!s)
        return false;
    lo = s->GetLayoutStart();
    hi = s->GetLayoutEnd();
    length = line->GetDimension().x;
    // Both callers divide by this length, so 0 has to be refused. With length 40 a point at x 10
    // has parameter 0.25, which is then held against lo and hi.
    return length != 0.0f;
}

P3f Along(const P3f& from, const P3f& to, f32 t) { return from + (to - from) * t; }

f32 Cross2(const P2f& a, const P2f& b) { return a.x * b.y - a.y * b.x; }

// The parameter t of p + t * d where it meets the line q + u * e; false when
// the two are parallel.
bool MeetAlong(const P2f& p, const P2f& d, const P2f& q, const P2f& e, f32& t, f32& u)
{
    const f32 denominator = Cross2(d, e);
    // t counts lengths of d and u lengths of e, so neither has to be a unit vector. On false both
    // keep what they held.
    if (std::fabs(denominator) < 1e-6f)
        return false;
    const P2f pq(q.x - p.x, q.y - p.y);
    t = Cross2(pq, e) / denominator;
    u = Cross2(pq, d) / denominator;
    return true;
}

// The pattern a line prototype's first layout names, else the fallback one.
strTrackPattern* PrototypePattern(const ceEntityPrototype* prototype)
{
    strTrackManager* tracks = strTrackManager::s_FindInstance();
    const auto* layouts =
        prototype ? dynamic_cast<const sltPsLayouts*>(prototype->GetSection(sltCoLayouts::E_SECTION_TYPE, false))
                  : nullptr;
    // An empty layout name gives null. The fallback is for a layout that names a pattern which
    // cannot be had.
    if (!tracks || !layouts || layouts->GetLayoutFiles().empty() || layouts->GetLayoutFiles()[0].IsEmpty())
        return nullptr;
    strTrackPattern* pattern = tracks->FindOrLoadPattern(layouts->GetLayoutFiles()[0].c_str());
    return pattern ? pattern : tracks->FindPattern(stConnectorBase::s_szFallbackPattern);
}

// The plug's owner for a metajunction at a plug, else the junction's owner.
stConnectorBase* EntryConnector(const smtMetaJunction* junction)
{
    if (const stConnectorPlug* plug = junction->GetPlug())
        if (plug->GetOwner())
            return plug->GetOwner();
    return junction->GetOwner();
}
} // namespace

// Squared distance from q to the segment ab, which is enough for comparing and needs no root. The
// foot of q is held to the segment: a (0,0), b (10,0) and q (13,4) give t 1.3, cut to 1, and 9 +
// 16 = 25. Ends that coincide use t 0, the distance to a.
f32 stSegmentDistanceSq(const P2f& q, const P2f& a, const P2f& b)
{
    const P2f ab(b.x - a.x, b.y - a.y);
    const f32 lengthSq = ab.x * ab.x + ab.y * ab.y;
    f32 t = lengthSq > 0.0f ? ((q.x - a.x) * ab.x + (q.y - a.y) * ab.y) / lengthSq : 0.0f;
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    const P2f n(a.x + ab.x * t - q.x, a.y + ab.y * t - q.y);
    return n.x * n.x + n.y * n.y;
}

// The lanes come first, then the end merges, which need the plugs' metajunctions, then the
// buildings nearby and last the alerts. A line that still holds metaobjects keeps its lanes, as
// BuildFromPattern then does nothing.
void stConnectorLine::BuildMetaObjects(void* nearbyShapes)
{
    BuildFromPattern();
    ReconnectEnds();
    auto* line = dynamic_cast<stCoTransportLine*>(m_pOwner);
    sclCollisionShape* shape = line ? line->GetCollisionShape() : nullptr;
    if (!shape || !shape->IsType(sclECollisionType_TRANSPORTLINE))
        return;
    std::vector<sclCollisionShape*> found;
    auto* shapes = static_cast<std::vector<sclCollisionShape*>*>(nearbyShapes);
    if (!shapes)
    {
        sclBox2D box;
        shape->GetBoundingBox(box, kLineNeighbourMargin);
        if (sclCollisionManager* collisions = sclCollisionManager::s_FindInstance())
            collisions->GetShapesInRect(box, found);
        shapes = &found;
    }
    stTransportManager* manager = stTransportManager::s_FindInstance();
    // A rebuilt building may look its shapes up again: work on a copy.
    const std::vector<sclCollisionShape*> nearby = *shapes;
    for (sclCollisionShape* other : nearby)
    {
        if (!other || !other->IsType(sclECollisionType_ENTITYPOS))
            continue;
        ceEntity* entity = other->GetEntity();
        auto* position =
            entity ? dynamic_cast<sbCoBasePosition*>(entity->GetComponent(kLineBuildingPositionType)) : nullptr;
        stConnectorBase* building = position ? position->GetConnector() : nullptr;
        if (!building || !building->IsKindOf(stEConnectorKind_BUILDING))
            continue;
        if (manager)
            manager->CallOrDefer(building, shapes);
        else
            building->BuildMetaObjects(shapes);
    }
    UpdateDeadEndAlerts();
}

bool stConnectorLine::UsesTrackPattern(const strTrackPattern* pattern) const
{
    const auto* line = dynamic_cast<const stCoTransportLine*>(m_pOwner);
    const u32 count = line ? line->GetSectionCount() : 0;
    // Patterns are compared by address: one with the same content does not match, and null matches
    // a section without a pattern.
    for (u32 i = 0; i < count; ++i)
        if (line->GetSection(i)->GetTrackPattern() == pattern)
            return true;
    return false;
}

// Starts each mask anew, so a building that has gone leaves no bit behind. Bits are then added by
// the connectors at the metatrack's intermediates.
void stConnectorLine::UpdateTrackMasks()
{
    sbSimMessenger* messenger = sbSimMessenger::s_FindInstance();
    for (smtMetaTrack* track : m_vpMetaTracks)
    {
        if (!track)
            continue;
        track->ResetFlags();
        for (const smtMetaJunction* junction : track->GetIntermediates())
        {
            stConnectorBase* connector = junction ? EntryConnector(junction) : nullptr;
            if (!connector)
                continue;
            if (!connector->IsEndPoint())
                track->AddFlags(E_MASK_INNER_CONNECTOR);
            if (!connector->IsKindOf(stEConnectorKind_BUILDING) || !messenger)
                continue;
            // The receiver writes through this pointer during Send, so the word is read straight
            // after. Starting at 0 makes an unanswered message add no bits.
            u32 answer = 0;
            cmeMessage message(E_MESSAGE_BUILDING_TRACK_MASK, connector->GetEntity());
            message.SetParam<u32*>(0, &answer);
            messenger->Send(message);
            track->AddFlags(answer);
        }
    }
}

// Handles one end at a time; GetPieceLength calls it again with the ends swapped. A piece wholly
// on one side keeps a's point and still gives true. With length 40, range 0.25 to 0.75, a at x 0
// and b at x 20, ta is 0 and tb is 0.5, so a moves halfway, to x 10.
bool stConnectorLine::ClipToSectionRange(const strPsJunction* a, const strPsJunction* b, u32 section, P3f& out) const
{
    if (!a || !b)
        return false;
    const P3f& pa = a->GetLocalPos();
    const P3f& pb = b->GetLocalPos();
    out = pa;
    f32 lo = 0.0f, hi = 0.0f, length = 0.0f;
    if (!SectionRange(this, section, lo, hi, length))
        return false;
    const f32 ta = pa.x / length;
    const f32 tb = pb.x / length;
    // Each move divides by tb - ta, which is not 0 when one end is inside.
    if (ta < lo && tb >= lo)
        out = Along(pa, pb, (lo - ta) / (tb - ta));
    else if (ta > hi && tb < hi)
        out = Along(pa, pb, (hi - ta) / (tb - ta));
    return true;
}

f32 stConnectorLine::GetPieceLength(const strPsTrack* piece, s32 section)
{
    const strPsJunction* a = piece ? piece->GetJunction(0) : nullptr;
    const strPsJunction* b = piece ? piece->GetJunction(1) : nullptr;
    P3f localA, localB;
    // A negative section is ruled out before the cast to unsigned. The clips fail on a missing
    // junction, so a and b can be read below.
    if (section < 0 || !ClipToSectionRange(a, b, (u32)section, localA) ||
        !ClipToSectionRange(b, a, (u32)section, localB))
        return 0.0f;
    P3f worldA, worldB;
    ToWorldPosition(worldA, localA, section, a->GetDocking());
    ToWorldPosition(worldB, localB, section, b->GetDocking());
    const f32 dx = worldB.x - worldA.x;
    const f32 dy = worldB.y - worldA.y;
    return std::sqrt(dx * dx + dy * dy);
}

// Unlike ClipToSectionRange, this refuses a piece wholly outside the range. With length 40, range
// 0.25 to 0.75 and a piece from x 0 to 40, start becomes 10, end 30 and the parameters 0.25 and
// 0.75.
bool stConnectorLine::ClipPieceToSection(const strPsTrack* piece, u32 section, P3f& start, P3f& end,
                                         P2f* parameters) const
{
    const strPsJunction* a = piece ? piece->GetJunction(0) : nullptr;
    const strPsJunction* b = piece ? piece->GetJunction(1) : nullptr;
    f32 lo = 0.0f, hi = 0.0f, length = 0.0f;
    if (!a || !b || !SectionRange(this, section, lo, hi, length))
        return false;
    const P3f& pa = a->GetLocalPos();
    const P3f& pb = b->GetLocalPos();
    const f32 ta = pa.x / length;
    const f32 tb = pb.x / length;
    P2f clipped(ta, tb);
    // Written before the range test, so a caller that gets false for a piece outside still learns
    // where it lies. On success the cut values replace them.
    if (parameters)
        *parameters = clipped;
    // A piece with both ends exactly at hi is refused, while one with both ends at lo is kept, so
    // two sections that meet at a parameter do not both take it.
    if ((ta < lo && tb < lo) || (ta >= hi && tb >= hi))
        return false;
    // Past the test above, an end outside the range has the other inside or
    // beyond the far side: the divisors are never 0.
    start = pa;
    if (ta < lo)
    {
        start = Along(pa, pb, (lo - ta) / (tb - ta));
        clipped.x = lo;
    }
    else if (ta > hi)
    {
        start = Along(pa, pb, (hi - ta) / (tb - ta));
        clipped.x = hi;
    }
    end = pb;
    // Measured from pb towards pa rather than from the moved start, so both cuts refer to the
    // whole piece.
    if (tb < lo)
    {
        end = Along(pb, pa, (lo - tb) / (ta - tb));
        clipped.y = lo;
    }
    else if (tb > hi)
    {
        end = Along(pb, pa, (hi - tb) / (ta - tb));
        clipped.y = hi;
    }
    if (parameters)
        *parameters = clipped;
    return true;
}

void stConnectorLine::UpdateDeadEndAlerts()
{
    ceEntity* entity = GetEntity();
    auto* alerts = entity ? dynamic_cast<saCoSimAlert*>(entity->GetComponentByName("SACOSIMALERT")) : nullptr;
    const stTransportRouteManager* routes = stTransportRouteManager::s_FindInstance();
    if (!alerts || !routes)
        return;
    for (const stTransportRouteManager::RouteAlert& definition : routes->GetRouteAlerts())
    {
        // Taken off before it is added again, so a repeated call does not keep the alert for an
        // end that has been joined since.
        alerts->Remove(definition.m_sTransportLineAlert);
        for (const stConnectorPlug* plug : m_apEndPlug)
            if (plug && !plug->GetConnectedConnector() && plug->CarriesAnyVehicle(definition.m_aVehicleTypes))
                alerts->Add(definition.m_sTransportLineAlert, &plug->GetPosition());
    }
}

// Asks first for a shared vehicle type, then for matching lane offsets. A missing plug or plug
// prototype sets no demand and is accepted, while a line prototype without a pattern is refused.
bool stConnectorLine::CanConnectPlug(const stConnectorPlug* plug, const ceEntityPrototype* prototype, u32 side,
                                     bool checkOffsets)
{
    if (!plug || !plug->GetPsPlug())
        return true;
    const strTrackPattern* pattern = PrototypePattern(prototype);
    if (!pattern)
        return false;
    // A piece that makes no track connection does not count.
    bool shared = false;
    for (const strPsTrack* piece : pattern->GetTracks())
    {
        const strTrackParams* params = piece ? piece->GetParams() : nullptr;
        if (!params || params->HasTag(strETrackTag_NOTRACKCONNECTION))
            continue;
        oxVector<u32> types;
        for (const strTrackVehicleParams& vehicle : params->GetVehicleParams())
            if (vehicle.m_iVehicleType >= 0)
                types.push_back((u32)vehicle.m_iVehicleType);
        // The plug's vehicle types come from built metatracks, so a plug without a metajunction
        // shares nothing and is refused.
        if (plug->GetMetaJunction())
            for (const smtMetaTrack* track : plug->GetMetaJunction()->GetLanes())
                for (const u32 type : types)
                    shared = shared || (track && track->HasLaneForVehicle(type));
        if (shared)
            break;
    }
    if (!shared)
        return false;
    if (!checkOffsets)
        return true;
    oxVector<f32> offsets;
    stConnectorBase* owner = plug->GetOwner();
    // For an owner that is no building the offsets stay empty, and the loop at the end accepts the
    // plug.
    if (owner && owner->IsKindOf(stEConnectorKind_BUILDING))
    {
        const auto* position = dynamic_cast<const sbCoEntityPosition*>(owner->GetOwner());
        const sbPsEntityPosition* section = position ? position->GetSection() : nullptr;
        if (section && !section->m_bPlugValidationMustMatchTracks)
            return true;
        owner->GetPlugLaneOffsets(const_cast<stConnectorPlug*>(plug), offsets);
    }
    const strPsPlug* patternPlug = pattern->GetPlug(side == 0 ? strEPlugType_BEGIN : strEPlugType_END, false);
    oxVector<f32> lanes;
    if (patternPlug)
        for (const strPsJunction* point : patternPlug->GetJunctions())
            if (point)
                lanes.push_back(-point->GetLocalPos().y);
    // Each offset needs a pattern lane near it; the reverse is not asked. With lanes at -2 and 2,
    // offset 1.5 is 0.5 away and passes, 1.2 is 0.8 away and fails. Without a pattern plug nearest
    // stays FLT_MAX, so a single offset is enough to refuse.
    for (const f32 offset : offsets)
    {
        f32 nearest = FLT_MAX;
        for (const f32 lane : lanes)
            nearest = std::fmin(nearest, std::fabs(offset - lane));
        if (nearest > E_LANE_OFFSET_TOLERANCE)
            return false;
    }
    return true;
}

void stConnectorLine::GetPlugLaneOffsets(stConnectorPlug* plug, oxVector<f32>& out)
{
    out.clear();
    if (!plug)
        return;
    const bool begin = plug == m_apEndPlug[0];
    if (m_vpMetaTracks.empty())
    {
        const strTrackPattern* pattern = FindTrackPattern(false);
        const strPsPlug* patternPlug =
            pattern ? pattern->GetPlug(begin ? strEPlugType_BEGIN : strEPlugType_END, false) : nullptr;
        // The sign depends on the end: a pattern point at y 2 gives -2 at the begin plug and 2 at
        // the end plug.
        if (patternPlug)
            for (const strPsJunction* point : patternPlug->GetJunctions())
                if (point)
                    out.push_back(begin ? -point->GetLocalPos().y : point->GetLocalPos().y);
        return;
    }
    const P3f& at = plug->GetPosition();
    const P2f& side = plug->GetSide();
    for (const smtMetaTrack* track : m_vpMetaTracks)
    {
        if (!track)
            continue;
        for (u32 end = 0; end < 2; ++end)
        {
            const smtMetaJunction* junction = track->GetEnd(end);
            if (!junction || junction->GetPlug() != plug)
                continue;
            // The offset is how far the lane end lies from the plug along the side vector: plug
            // (10,5), side (0,1) and lane end (10,7) give 2.
            for (const smtMetaLane& lane : track->GetLanes())
                if (const smtMetaLaneEnd* record = lane.GetEndLink(end))
                {
                    P3f position;
                    record->GetPosition(position);
                    out.push_back((position.x - at.x) * side.x + (position.y - at.y) * side.y);
                }
            // A metatrack with both ends at the plug adds its lanes once, by end 0.
            break;
        }
    }
}

// Walks back from the asked section to the one where its piece begins, whose layout start is 0.
// With starts 0, 0.3 and 0.6 on sections 3 to 5 and a layout on 3 alone, asking for 5 sets section
// to 3. On null, section is unchanged.
strTrackPattern* stConnectorLine::FindLayoutPattern(u32& section) const
{
    ceEntity* entity = GetEntity();
    const auto* line = dynamic_cast<const stCoTransportLine*>(m_pOwner);
    const auto* layouts = entity ? dynamic_cast<const sltCoSectionLayouts*>(
                                       entity->GetComponent(sltCoSectionLayouts::E_SECTION_LAYOUTS_TYPE))
                                 : nullptr;
    strTrackManager* tracks = strTrackManager::s_FindInstance();
    if (!layouts || !line || !tracks)
        return nullptr;
    // An unsigned index is never below 0, so the loop has no condition here; the test for i == 0
    // further down ends it before the index wraps.
    for (u32 i = section;; --i)
    {
        if (const sltLayoutDefinition* definition = layouts->GetFirstDefinition(i))
            if (strTrackPattern* pattern = tracks->FindOrLoadPattern(definition->GetName().c_str()))
            {
                section = i;
                return pattern;
            }
        const stTransportSection* record = line->GetSection(i);
        if (!record || !(record->GetLayoutStart() > 0.0f) || i == 0)
            return nullptr;
    }
}

// Finds the section nearest to the point, turns the point into that section's pattern coordinates
// and picks the closest fitting pattern point there. Other sections are not tried when this one
// has no fitting point.
strPsJunction* stConnectorLine::FindNearestEntry(const P3f& point, void*, s32 vehicleType)
{
    const auto* line = dynamic_cast<const stCoTransportLine*>(m_pOwner);
    if (!line)
        return nullptr;
    const P2f q(point.x, point.y);
    s32 nearest = -1;
    f32 best = FLT_MAX;
    for (u32 i = 0; i < line->GetSectionCount(); ++i)
    {
        // Sections without a pattern are never chosen, so the chosen section's pattern can be read
        // below without a test.
        if (!line->GetSection(i)->GetTrackPattern())
            continue;
        const stSectionFrame frame = line->ComputeSectionFrame((s32)i, false, false);
        const f32 distance =
            stSegmentDistanceSq(q, P2f(frame.m_vStart.x, frame.m_vStart.y), P2f(frame.m_vEnd.x, frame.m_vEnd.y));
        if (distance < best)
        {
            best = distance;
            nearest = (s32)i;
        }
    }
    if (nearest < 0)
        return nullptr;
    const stTransportSection* section = line->GetSection((u32)nearest);
    const stSectionFrame frame = line->ComputeSectionFrame(nearest, false, false);
    const P2f start(frame.m_vStart.x, frame.m_vStart.y);
    const P2f end(frame.m_vEnd.x, frame.m_vEnd.y);
    f32 t1 = 0.0f, t2 = 0.0f, unused = 0.0f;
    // t1 and t2 tell how far along the section's direction the two borders lie from q. Equal
    // values are refused because the next step divides by their difference.
    if (!MeetAlong(q, frame.m_vDirection, start, frame.m_vStartStep, t1, unused) ||
        !MeetAlong(q, frame.m_vDirection, end, frame.m_vEndStep, t2, unused) || t2 == t1)
        return nullptr;
    // The fraction of the way from the start border to the end border.
    const f32 w = -t1 / (t2 - t1);
    // With t1 -3 and t2 9, w is 3 / 12 = 0.25; it leaves 0 to 1 when q lies beyond a border. The
    // two borders may slant differently, so the step across is blended by w before lateral is
    // measured in it.
    const P2f across = frame.m_vStartStep + (frame.m_vEndStep - frame.m_vStartStep) * w;
    f32 ignoredT = 0.0f, lateral = 0.0f;
    if (!MeetAlong(q, frame.m_vDirection, start, across, ignoredT, lateral))
        return nullptr;
    const f32 lo = section->GetLayoutStart();
    const f32 hi = section->GetLayoutEnd();
    // w is spread over the layout range and scaled by the pattern length: lo 0.25, hi 0.75, w 0.25
    // and length 40 give 0.375 * 40 = 15.
    const P2f local((lo + (hi - lo) * w) * line->GetDimension().x, lateral);
    strPsJunction* found = nullptr;
    best = FLT_MAX;
    for (strPsJunction* entry : section->GetTrackPattern()->GetJunctions())
    {
        if (!entry)
            continue;
        const oxVector<u32>& types = entry->GetAllowedVehicles();
        // With a negative type any listed vehicle will do, but a point that lists none is still
        // left out.
        bool listed = vehicleType < 0 ? !types.empty() : false;
        for (const u32 type : types)
            listed = listed || (s32)type == vehicleType;
        if (!listed)
            continue;
        const P3f& at = entry->GetLocalPos();
        const f32 distance = (at.x - local.x) * (at.x - local.x) + (at.y - local.y) * (at.y - local.y);
        if (distance < best)
        {
            best = distance;
            found = entry;
        }
    }
    return found;
}
