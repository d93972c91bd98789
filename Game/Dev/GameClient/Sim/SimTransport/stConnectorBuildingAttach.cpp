// How a building's free entrances find the road beside them and attach to
// its lanes, and how they let go again.
#include <algorithm>
#include <cfloat>
#include <cmath>

#include "ceEntity.h"
#include "ceEntityPrototype.h"
#include "cmNotification.h"
#include "sbCoEntityPosition.h"
#include "sbPlacementRuler.h"
#include "sbPsEntityPosition.h"
#include "sclCollisionManager.h"
#include "sclCollisionShape.h"
#include "sclTransportLineShape.h"
#include "smtMetaJunction.h"
#include "smtMetaTrack.h"
#include "smtTrafficPosition.h"
#include "stCoTransportBuilding.h"
#include "stCoTransportJunction.h"
#include "stCoTransportLine.h"
#include "stConnectorBuilding.h"
#include "stConnectorJunction.h"
#include "stConnectorLine.h"
#include "stConnectorPlug.h"
#include "stJunctionOutline.h"
#include "stPsTransportLine.h"
#include "stTransportSection.h"
#include "strJunctionTraffic.h"
#include "strPsPlug.h"

namespace
{
// Squared, about 625, because stSegmentDistanceSq returns squared distances and the comparison
// then needs no square root.
constexpr f32 kAttachDistanceSq = stConnectorBuilding::E_ATTACH_DISTANCE * stConnectorBuilding::E_ATTACH_DISTANCE;

P2f Flat(const P3f& p) { return P2f(p.x, p.y); }

bool SamePlugSpot(const P3f& a, const P3f& b)
{
    if (const sbPlacementRuler* ruler = sbPlacementRuler::s_FindInstance())
        return ruler->IsSameJunctionPoint3D(a, b);
    return std::fabs(a.x - b.x) < 0.01f && std::fabs(a.y - b.y) < 0.01f && std::fabs(a.z - b.z) < 10.0f;
}

bool IsSkipped(const oxVector<stConnectorLine*>& skip, const stConnectorLine* line)
{
    return std::find(skip.begin(), skip.end(), line) != skip.end();
}

// Roads buildings may attach beside: the line's prototype allows both
// intersecting and snapping.
bool AllowsSideAttach(const stCoTransportLine& line)
{
    const stPsTransportLine* prototype = line.GetPrototypeSection();
    return prototype && prototype->GetAllowIntersection() && prototype->GetAllowSnap();
}

// A section standing on a foundation that forbids either is passed over.
bool SectionAllowsSideAttach(const stCoTransportLine& line, u32 index, bool full)
{
    // Only a foundation that carries a transport line section can forbid attaching. A missing
    // section, a section without a foundation prototype, and a foundation with no such rules all
    // pass.
    const stTransportSection* section = line.GetSection(index, full);
    const ceEntityPrototype* foundation = section ? section->GetFoundation().m_pPrototype : nullptr;
    const auto* rules = foundation ? dynamic_cast<const stPsTransportLine*>(
                                         foundation->GetSection(stCoTransportLine::E_SECTION_TRANSPORTLINE, false))
                                   : nullptr;
    return !rules || (rules->GetAllowIntersection() && rules->GetAllowSnap());
}

// Unpacks the layout start and end of the line's sections into two parallel arrays, entry i
// belonging to section i, so that CollectSectionRun can work on plain numbers without knowing the
// line.
void SectionRunOf(const stCoTransportLine& line, u32 section, oxVector<u32>& out)
{
    oxVector<f32> starts;
    oxVector<f32> ends;
    for (u32 i = 0; i < line.GetSectionCount(); ++i)
    {
        starts.push_back(line.GetSection(i)->GetLayoutStart());
        ends.push_back(line.GetSection(i)->GetLayoutEnd());
    }
    stConnectorBuilding::CollectSectionRun(section, starts, ends, out);
}

bool ByDistance(const stConnectorBuilding::AttachCandidate& a, const stConnectorBuilding::AttachCandidate& b)
{
    return a.m_fDistanceSq < b.m_fDistanceSq;
}
} // namespace

sclCollisionShape* stConnectorBuilding::GetOwnShape() const
{
    sbCoEntityPosition* position = GetPositionComponent();
    sclCollisionShape* shape = position ? position->GetCollisionShape() : nullptr;
    // Any other shape type counts as no shape, and that makes BeginAttachPass fail, so attaching,
    // collecting candidates and choosing a rotation all stop early.
    return shape && shape->GetType() == sclECollisionType_ENTITYPOS ? shape : nullptr;
}

void stConnectorBuilding::CollectNearbyShapes(const sclCollisionShape& own, ShapeList& out)
{
    sclCollisionManager* collisions = sclCollisionManager::s_FindInstance();
    if (!collisions)
        return;
    // The box is the building's own bounds with the search margin of 80, well beyond the attach
    // distance of 25. Shapes found here are only a first selection; the exact distance test comes
    // in CollectAttachCandidates.
    sclBox2D box;
    own.GetBoundingBox(box, E_SEARCH_MARGIN);
    collisions->GetShapesInRect(box, out);
}

void stConnectorBuilding::CollectReachedLines(oxVector<stConnectorLine*>& out) const
{
    for (const stConnectorPlug* plug : m_aPlugs)
    {
        // Goes by partner plugs only, so an entrance without one adds nothing. A line partnered
        // with two entrances is listed twice, which changes nothing because the list is only
        // searched for membership.
        const stConnectorPlug* partner = plug ? plug->GetLinkedPlug() : nullptr;
        stConnectorBase* owner = partner ? partner->GetOwner() : nullptr;
        if (owner && owner->IsKindOf(stEConnectorKind_LINE))
            out.push_back(static_cast<stConnectorLine*>(owner));
    }
}

// Decides whether entrances with the DEFAULT attachment rule stay out of the pass. A road building
// excludes them even when it allows snapping around, as that test comes first. Otherwise they are
// excluded only when the position section disallows snapping around and the entity has the
// transport building component.
bool stConnectorBuilding::ExcludesDefaultPlugs() const
{
    const sbCoEntityPosition* position = GetPositionComponent();
    const sbPsEntityPosition* section = position ? position->GetSection() : nullptr;
    if (section && section->m_bRoadBuilding)
        return true;
    if (!section || section->m_bAllowSnapAround)
        return false;
    const ceEntity* entity = GetEntity();
    return entity && entity->GetComponent(stCoTransportBuilding::E_COMPONENT_TYPE);
}

void stConnectorBuilding::LeaveMetaTrack(stConnectorPlug* plug)
{
    smtMetaJunction* junction = plug ? plug->GetMetaJunction() : nullptr;
    if (!junction || !junction->IsKindOf(smtMetaJunction::E_CLASS_TRAFFIC))
        return;
    auto* traffic = static_cast<strJunctionTraffic*>(junction);
    // The track must drop the junction before the junction forgets the track, since the pointer is
    // the only way from here to that track's list. This undoes the SetMetaTrack and
    // AddIntermediate pair made in AttachToNetwork.
    if (smtMetaTrack* track = traffic->GetMetaTrack())
        track->RemoveIntermediate(traffic);
    traffic->SetMetaTrack(nullptr);
}

// Adds one candidate per metatrack with a nearest point on the run, and keeps the list if at least
// one of them is near enough. Farther ones then stay in it too, so callers sort before taking the
// first. On failure the whole list is emptied, including entries it held on entry, so each
// entrance needs a list of its own.
bool stConnectorBuilding::CollectAttachCandidates(oxVector<AttachCandidate>& out, const P3f& q,
                                                  const stConnectorLine& line, const oxVector<u32>& run)
{
    const auto* component = dynamic_cast<const stCoTransportLine*>(line.GetOwner());
    bool within = false;
    if (component)
    {
        const f32 half = component->GetDimension().y * 0.5f;
        for (smtMetaTrack* track : line.GetMetaTracks())
        {
            f32 along = 0.0f;
            s32 section = -1;
            if (!track)
                continue;
            // An empty run is passed as null, which lifts the restriction to certain sections. A
            // section still at -1 afterwards means that the track has no usable point, and the
            // track is skipped.
            track->FindNearestPoint(Flat(q), along, section, run.empty() ? nullptr : &run);
            if (section < 0)
                continue;
            // The road's outline on that section.
            const stSectionFrame frame = component->ComputeSectionFrame(section, false, false);
            // The outline is a rectangle, half the road's width to each side of the section's
            // axis. For a road 12 wide running from (0, 0) to (40, 0), the corners lie at y = 6
            // and y = -6. An entrance at (20, 30) is 24 from the nearer edge, so 576 passes
            // against 625; at (20, 32) it is 26 away and 676 fails.
            const P2f side = P2f(-frame.m_vDirection.y, frame.m_vDirection.x) * half;
            const P2f corners[4] = {Flat(frame.m_vStart) + side, Flat(frame.m_vEnd) + side, Flat(frame.m_vEnd) - side,
                                    Flat(frame.m_vStart) - side};
            f32 nearest = FLT_MAX;
            // Distances go to the four edges, so a point inside the rectangle gets its distance to
            // the nearest edge and not zero. The modulo closes the outline from the last corner
            // back to the first.
            for (u32 i = 0; i < 4; ++i)
                nearest = std::min(nearest, stSegmentDistanceSq(Flat(q), corners[i], corners[(i + 1) % 4]));
            out.push_back({nearest, along, track, (u32)section});
            within = within || nearest <= kAttachDistanceSq;
        }
    }
    if (!within)
        out.clear();
    return within;
}

// Works in two passes over the same shapes. A free end plug on the entrance's spot ends the search
// at once, whatever the distance of other roads, and leaves the run empty and the slant flag
// false. Only if no end matches are road segments scored by distance, both from line shapes and
// from lines that meet at a junction outline.
bool stConnectorBuilding::FindLineForPlug(const ShapeList& shapes, const P3f& p, const P2f& d,
                                          const oxVector<stConnectorLine*>& skip, LineFound& out) const
{
    out = LineFound();
    // A free road end on the entrance's spot.
    for (sclCollisionShape* shape : shapes)
    {
        if (!shape || shape->GetType() != sclECollisionType_TRANSPORTLINE)
            continue;
        const stCoTransportLine* line = static_cast<sclTransportLineShape*>(shape)->GetLine();
        stConnectorLine* connector = line ? line->GetLineConnector() : nullptr;
        if (!connector || IsSkipped(skip, connector))
            continue;
        for (u32 i = 0; i < connector->GetPlugCount(); ++i)
        {
            const stConnectorPlug* plug = connector->GetPlug(i);
            if (plug && !plug->GetConnectedConnector() && SamePlugSpot(plug->GetPosition(), p))
            {
                out.m_pLine = connector;
                return true;
            }
        }
    }
    // The nearest road seen in front of the entrance.
    f32 best = FLT_MAX;
    const P2f at = Flat(p);
    // Keeps the best segment so far. ComputeSnapDistance receives the current best and answers
    // FLT_MAX for a segment that does not beat it or is not in front, so such a segment fails the
    // next test. The run is passed as a callable and is worked out only for a segment that takes
    // the lead.
    auto score = [&](stConnectorLine* connector, const P3f& a, const P3f& b, auto&& run) {
        bool slanted = false;
        const f32 distance = ComputeSnapDistance(slanted, at, Flat(a), Flat(b), best, d);
        if (!(distance < best))
            return;
        best = distance;
        out.m_pLine = connector;
        out.m_bSlanted = slanted;
        run(out.m_aRun);
    };
    for (sclCollisionShape* shape : shapes)
    {
        if (!shape)
            continue;
        if (shape->GetType() == sclECollisionType_TRANSPORTLINE)
        {
            const stCoTransportLine* line = static_cast<sclTransportLineShape*>(shape)->GetLine();
            stConnectorLine* connector = line ? line->GetLineConnector() : nullptr;
            if (!connector || IsSkipped(skip, connector) || !AllowsSideAttach(*line))
                continue;
            oxVector<P3f> points;
            line->CollectCentrePoints3D(points, false, false);
            // Centre points start at the begin cut, not at section 0, so point k belongs to
            // section first + k. With the begin cut at section 1, the segment from point 2 to
            // point 3 is section 3. Without a begin cut the offset is 0.
            const s32 begin = line->FindSectionIndex(stETransportSectionType_BEGINCUT, false);
            const u32 first = begin < 0 ? 0u : (u32)begin;
            // Written as k + 1 < size because the size is unsigned: size - 1 would wrap round on
            // an empty list.
            for (u32 k = 0; k + 1 < points.size(); ++k)
                if (SectionAllowsSideAttach(*line, first + k, false))
                    score(connector, points[k], points[k + 1],
                          [&](oxVector<u32>& run) { SectionRunOf(*line, first + k, run); });
        }
        else if (shape->GetType() == sclECollisionType_TRANSPORTJUNCTION)
        {
            // A junction has no centre line to score, so the search goes through its plugs to the
            // lines that own them and scores the parts of those lines lying inside the outline.
            const auto* outline = static_cast<const stJunctionOutline*>(shape);
            const stCoTransportJunction* junction = outline->GetOwner();
            const stConnectorJunction* hub = junction ? junction->GetJunctionConnector() : nullptr;
            for (u32 i = 0; hub && i < hub->GetPlugCount(); ++i)
            {
                const stConnectorPlug* plug = hub->GetPlug(i);
                stConnectorBase* owner = plug ? plug->GetOwner() : nullptr;
                if (!owner || !owner->IsKindOf(stEConnectorKind_LINE) ||
                    IsSkipped(skip, static_cast<stConnectorLine*>(owner)))
                    continue;
                auto* connector = static_cast<stConnectorLine*>(owner);
                const auto* line = dynamic_cast<const stCoTransportLine*>(connector->GetOwner());
                if (!line || !AllowsSideAttach(*line) || line->GetSectionCount(true) == 0)
                    continue;
                // Tells which end of the line meets this junction, and with it the direction of
                // the walk, the end of the segment to test and the section the run is built
                // around.
                const bool endsHere = connector->GetEndPlug(1) == plug;
                const s32 count = (s32)line->GetSectionCount(true);
                // From the junction end away from it, while the section's
                // end on the junction side lies inside the outline.
                for (s32 k = endsHere ? count - 1 : 0; k >= 0 && k < count; k += endsHere ? -1 : 1)
                {
                    P3f a;
                    P3f b;
                    f32 length = 0.0f;
                    line->GetSectionSegment(a, b, length, k, false, true);
                    if (!shape->ContainsPoint(Flat(endsHere ? b : a)))
                        break;
                    const s32 marker = line->FindSectionIndex(
                        endsHere ? stETransportSectionType_ENDCUT : stETransportSectionType_BEGINBORDER, false);
                    // The run is not built around k but around a marker section. If the line has
                    // no such marker, its last section serves when it ends here, and section 0
                    // when it begins here.
                    const u32 around = marker >= 0 ? (u32)marker : (endsHere ? line->GetSectionCount() - 1 : 0u);
                    score(connector, a, b, [&](oxVector<u32>& run) { SectionRunOf(*line, around, run); });
                }
            }
        }
    }
    return out.m_pLine != nullptr;
}

// The shapes pointer is taken by reference: when it is null it is redirected to the caller's
// nearby list, which therefore has to live as long as the pass. On failure none of the arguments
// is changed.
bool stConnectorBuilding::BeginAttachPass(const ShapeList*& shapes, ShapeList& nearby,
                                          oxVector<stConnectorLine*>& reached) const
{
    const sclCollisionShape* own = GetOwnShape();
    if (!own)
        return false;
    if (!shapes)
    {
        CollectNearbyShapes(*own, nearby);
        shapes = &nearby;
    }
    CollectReachedLines(reached);
    return true;
}

// True means that the pass ran, not that an entrance was attached. The reached lines are gathered
// once before the loop, so a line joined during this pass is not skipped for the entrances after
// it.
bool stConnectorBuilding::AttachToNetwork(const ShapeList* shapes, const void* deferral)
{
    ShapeList nearby;
    oxVector<stConnectorLine*> reached;
    if (!BeginAttachPass(shapes, nearby, reached))
        return false;
    const bool excludeDefault = ExcludesDefaultPlugs();
    for (stConnectorPlug* plug : m_aPlugs)
    {
        const strPsPlug* prototype = plug ? plug->GetPsPlug() : nullptr;
        if (!prototype || plug->GetConnectedConnector())
            continue;
        // An entrance that requires an attach link is never attached sideways, and one with the
        // default rule only if the building does not exclude it.
        const strEPlugAttachment rule = prototype->GetPlugAttachment();
        if (rule == strEPlugAttachment_REQUIRES_ATTACHLINK || (rule == strEPlugAttachment_DEFAULT && excludeDefault))
            continue;
        P3f position;
        P2f direction;
        LineFound found;
        if (!UpdatePlugTransform(*plug, position, direction) ||
            !FindLineForPlug(*shapes, position, direction, reached, found))
            continue;
        smtMetaJunction* junction = plug->GetMetaJunction();
        // A traffic junction already sitting on a metatrack is left alone; otherwise it would be
        // entered in a second track while the first still lists it.
        if (!junction || (junction->IsKindOf(smtMetaJunction::E_CLASS_TRAFFIC) &&
                          static_cast<strJunctionTraffic*>(junction)->GetMetaTrack()))
            continue;
        oxVector<AttachCandidate> candidates;
        // Runs before the junction changes class, so an entrance with no road near enough keeps
        // its junction as it was.
        if (!CollectAttachCandidates(candidates, position, *found.m_pLine, found.m_aRun))
            continue;
        // Metatracks of one road often share a section and so have equal distances. The stable
        // sort keeps them in the line's own order, which makes the choice repeatable.
        std::stable_sort(candidates.begin(), candidates.end(), ByDistance);
        junction = ChangeMetaJunctionClass(junction, strEJunctionClassType_TRAFFIC);
        auto* traffic = dynamic_cast<strJunctionTraffic*>(junction);
        if (!traffic)
            continue;
        // The list has at least one entry here, as CollectAttachCandidates returned true, and
        // after the sort the first one is within the attach distance.
        const AttachCandidate& nearest = candidates.front();
        traffic->SetMetaTrack(nearest.m_pMetaTrack);
        traffic->SetDistance(nearest.m_fPosition);
        traffic->SetSection(nearest.m_uSection);
        // The link is held on both sides: the junction knows its track, distance and section, and
        // the track lists the junction. LeaveMetaTrack has to undo both.
        nearest.m_pMetaTrack->AddIntermediate(traffic);
        found.m_pLine->AttachPlug(plug);
    }
    UpdateLayerValues();
    if (!deferral)
        RefreshAttachedLines();
    return true;
}

// Makes the same search as AttachToNetwork but stops before touching a junction. The plug's
// attachment rule is not consulted here. Results are appended and the whole list is then sorted,
// so entries already in out are mixed in by distance.
bool stConnectorBuilding::CollectReachableLines(const ShapeList* shapes, oxVector<AttachCandidate>& out)
{
    ShapeList nearby;
    oxVector<stConnectorLine*> reached;
    if (!BeginAttachPass(shapes, nearby, reached))
        return false;
    for (stConnectorPlug* plug : m_aPlugs)
    {
        P3f position;
        P2f direction;
        LineFound found;
        if (!plug || plug->GetConnectedConnector() || !UpdatePlugTransform(*plug, position, direction) ||
            !FindLineForPlug(*shapes, position, direction, reached, found))
            continue;
        // Each entrance's own list: one that finds nothing near empties
        // only its own.
        oxVector<AttachCandidate> own;
        if (CollectAttachCandidates(own, position, *found.m_pLine, found.m_aRun))
            out.insert(out.end(), own.begin(), own.end());
    }
    std::stable_sort(out.begin(), out.end(), ByDistance);
    return true;
}

// The pointer is cast without a check, so it must be null or point to a ShapeList. The connection
// check runs even when the attachment pass could not start.
void stConnectorBuilding::BuildMetaObjects(void* nearbyShapes)
{
    AttachToNetwork(static_cast<const ShapeList*>(nearbyShapes), nullptr);
    CheckConnection();
}

// Gathering has to come before attaching, because the scratch list must hold the joins as they
// were before the preview. Every non-null plug is gathered, the already joined ones included.
void stConnectorBuilding::PrepareForPreview(oxVector<stPlugConnection>& scratch)
{
    scratch.clear();
    for (stConnectorPlug* plug : m_aPlugs)
        if (plug)
            plug->GatherConnections(scratch);
    AttachToNetwork(nullptr, nullptr);
}

void stConnectorBuilding::RestoreAfterPreview(const oxVector<stPlugConnection>& scratch)
{
    // Lines are collected first and refreshed after all entrances are back, so each rebuilds its
    // masks once and from the final state, even if several entrances left it.
    oxVector<stConnectorLine*> left;
    for (const stPlugConnection& gathered : scratch)
    {
        // Only entrances still this building's own.
        if (!gathered.m_pPlug || IndexOfPlug(gathered.m_pPlug) < 0)
            continue;
        stConnectorBase* neighbour = gathered.m_pPlug->RestoreConnections(gathered);
        if (neighbour && neighbour->IsKindOf(stEConnectorKind_LINE) &&
            std::find(left.begin(), left.end(), neighbour) == left.end())
            left.push_back(static_cast<stConnectorLine*>(neighbour));
    }
    UpdateLayerValues();
    for (stConnectorLine* line : left)
        line->UpdateTrackMasks();
}

void stConnectorBuilding::OnPlugChanged(stConnectorPlug* plug)
{
    if (plug)
    {
        ResetMetaTracks(true);
        // Read before Disconnect, which ends the join; afterwards the line that needs new track
        // masks could no longer be found from the plug. A null plug skips all of this and only the
        // check runs.
        stConnectorBase* neighbour = plug->GetConnectedConnector();
        plug->Disconnect();
        cmNotification::SendAll(255, kPlugReleasedNotification, 0, m_pOwner);
        LeaveMetaTrack(plug);
        if (neighbour && neighbour->IsKindOf(stEConnectorKind_LINE))
            static_cast<stConnectorLine*>(neighbour)->UpdateTrackMasks();
    }
    CheckConnection();
}

void stConnectorBuilding::ResetMetaObjects()
{
    ResetMetaTracks(false);
    oxVector<stConnectorLine*> left;
    for (stConnectorPlug* plug : m_aPlugs)
    {
        if (!plug)
            continue;
        RefreshPlugMetaTracks(plug);
        // Taken before the partner's owner is told, since that owner's OnPlugChanged may itself
        // undo the join, as this class's own version does.
        stConnectorBase* neighbour = plug->GetConnectedConnector();
        if (stConnectorPlug* partner = plug->GetLinkedPlug())
            if (stConnectorBase* owner = partner->GetOwner())
                owner->OnPlugChanged(partner);
        plug->Disconnect();
        if (neighbour && neighbour->IsKindOf(stEConnectorKind_LINE) &&
            std::find(left.begin(), left.end(), neighbour) == left.end())
            left.push_back(static_cast<stConnectorLine*>(neighbour));
    }
    // A separate loop, so that no junction leaves its metatrack until all plugs have been
    // disconnected. The masks of the lines left are rebuilt last, once these junctions are off the
    // tracks.
    for (stConnectorPlug* plug : m_aPlugs)
        LeaveMetaTrack(plug);
    for (stConnectorLine* line : left)
        line->UpdateTrackMasks();
}

void stConnectorBuilding::RefreshTrackPattern()
{
    const sbCoEntityPosition* position = GetPositionComponent();
    const sbPsEntityPosition* section = position ? position->GetSection() : nullptr;
    strTrackPattern* pattern = FindTrackPattern(section && section->m_bUseCollisionShape);
    if (pattern != m_pTrackPattern)
    {
        // The order matters: the old entrances must let go of their neighbours while they still
        // exist, then they are deleted, and only then does the new pattern take over and build its
        // own. If the pattern is unchanged, the entrances and their joins stay.
        ResetMetaObjects();
        DeleteMetaObjects();
        m_pTrackPattern = pattern;
        RebuildFromPattern();
    }
    if (m_pOwner && m_pOwner->IsEnabled())
        BuildMetaObjects(nullptr);
}

// The position and lane are written only when a metatrack is returned, so callers must test the
// result before reading them. The distance to each lane is taken in all three axes.
smtMetaTrack* stConnectorBuilding::FindNearestLane(f32& position, s32& lane) const
{
    for (const stConnectorPlug* plug : m_aPlugs)
    {
        smtMetaJunction* junction = plug && plug->GetConnectedConnector() ? plug->GetMetaJunction() : nullptr;
        if (!junction || !junction->IsKindOf(smtMetaJunction::E_CLASS_TRAFFIC))
            continue;
        const auto* traffic = static_cast<const strJunctionTraffic*>(junction);
        smtMetaTrack* track = traffic->GetMetaTrack();
        if (!track)
            return nullptr;
        position = traffic->GetDistance();
        lane = -1;
        f32 best = FLT_MAX;
        for (u32 i = 0; i < track->GetLaneCount(); ++i)
        {
            smtTrafficPosition at;
            if (!track->PlaceTraffic(at, 0, i, position, 1.0f))
                continue;
            const P3f offset = at.m_vPosition - plug->GetPosition();
            const f32 distance = offset.x * offset.x + offset.y * offset.y + offset.z * offset.z;
            if (distance < best)
            {
                best = distance;
                lane = (s32)i;
            }
        }
        return track;
    }
    return nullptr;
}

// First finds the entrance that shares vehicles with the most lanes, then turns its local
// direction into a side number. On equal counts the earlier entrance wins, because a later one has
// to exceed the count.
u32 stConnectorBuilding::FindBestSide(const stCoTransportLine& line) const
{
    const stConnectorLine* connector = line.GetLineConnector();
    if (!connector)
        return 0;
    const strPsPlug* winner = nullptr;
    u32 most = 0;
    for (const stConnectorPlug* plug : m_aPlugs)
    {
        const strPsPlug* prototype = plug ? plug->GetPsPlug() : nullptr;
        if (!prototype)
            continue;
        // The first junction that shares a vehicle with some lane counts.
        for (const strPsJunction* junction : prototype->GetJunctions())
        {
            u32 count = 0;
            for (const smtMetaTrack* track : connector->GetMetaTracks())
                for (u32 i = 0; track && i < track->GetLaneCount(); ++i)
                    count += TracksShareVehicle(track->GetLane(i)->GetParams(), junction) ? 1u : 0u;
            if (count == 0)
                continue;
            if (count > most)
            {
                most = count;
                winner = prototype;
            }
            break;
        }
    }
    if (!winner)
        return 0;
    static const P2f s_Sides[4] = {P2f(0.0f, -1.0f), P2f(-1.0f, 0.0f), P2f(0.0f, 1.0f), P2f(1.0f, 0.0f)};
    const P3f& d = winner->GetLocalDir();
    u32 side = 0;
    f32 best = -FLT_MAX;
    for (u32 i = 0; i < 4; ++i)
    {
        // The side with the largest dot product is the one the entrance faces most. A local
        // direction of (0.9, 0.1) gives -0.1, -0.9, 0.1 and 0.9, hence side 3. On a tie the lower
        // number stays: (1, 1) gives side 2.
        const f32 dot = s_Sides[i].x * d.x + s_Sides[i].y * d.y;
        if (dot > best)
        {
            best = dot;
            side = i;
        }
    }
    return side;
}

// Tries the four turns on paper: PlaceEntrance computes where each entrance would be, and neither
// the building nor its plugs move.
u32 stConnectorBuilding::FindBestRotation(const ShapeList* shapes, const P2f* preferred) const
{
    ShapeList nearby;
    oxVector<stConnectorLine*> reached;
    const sbCoEntityPosition* owner = GetPositionComponent();
    if (!owner || !BeginAttachPass(shapes, nearby, reached))
        return 0;
    // An empty skip list is used instead of the reached lines, so roads the building is already
    // joined to count towards the score as well.
    const oxVector<stConnectorLine*> none;
    const P2f forward = owner->GetDirection();
    const P2f left(-forward.y, forward.x);
    // Successive quarter turns, each the previous one rotated from x towards y: forward (1, 0)
    // gives (1, 0), (0, 1), (-1, 0) and (0, -1).
    const P2f turns[4] = {forward, left, P2f(-forward.x, -forward.y), P2f(-left.x, -left.y)};
    f32 scores[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    bool marked[4] = {false, false, false, false};
    for (u32 r = 0; r < 4; ++r)
    {
        for (const stConnectorPlug* plug : m_aPlugs)
        {
            const strPsPlug* prototype = plug ? plug->GetPsPlug() : nullptr;
            P3f position;
            P2f direction;
            if (!prototype || !PlaceEntrance(*prototype, owner->GetPosition(), turns[r], position, direction))
                continue;
            // For unit vectors this means within about 37 degrees of the preferred direction. The
            // mark is set before the road search, so a turn can be marked without seeing any road.
            if (preferred && direction.x * preferred->x + direction.y * preferred->y > 0.8f)
                marked[r] = true;
            LineFound found;
            oxVector<AttachCandidate> candidates;
            if (!FindLineForPlug(*shapes, position, direction, none, found) ||
                !CollectAttachCandidates(candidates, position, *found.m_pLine, found.m_aRun))
                continue;
            for (const AttachCandidate& candidate : candidates)
                scores[r] += (f32)candidate.m_pMetaTrack->GetLaneCount() * (found.m_bSlanted ? 0.1f : 1.0f);
        }
    }
    const bool anyScored = scores[0] > 0.0f || scores[1] > 0.0f || scores[2] > 0.0f || scores[3] > 0.0f;
    u32 chosen = 0;
    f32 chosenScore = 0.0f;
    bool chosenMark = false;
    for (u32 r = 0; r < 4; ++r)
    {
        // Once some turn sees a road, turns that see none drop out, marked or not. Comparing with
        // exactly zero works because a score without candidates was never added to.
        if (anyScored && scores[r] == 0.0f)
            continue;
        // The >= lets a later turn win a tie: unmarked scores 2, 4, 4, 0 choose turn 2. Once a
        // marked turn is chosen, only another marked one can replace it. If no turn scores, all
        // tie at zero, so a single marked turn wins, and without marks the result is 3.
        if (scores[r] >= chosenScore && (marked[r] || !chosenMark))
        {
            chosen = r;
            chosenScore = scores[r];
            chosenMark = marked[r];
        }
    }
    return chosen;
}
