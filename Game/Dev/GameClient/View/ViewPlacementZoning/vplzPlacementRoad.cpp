/*
 * Builds a zone's road preview as a transport line entity and derives from it the surface that
 * gives parts, outline and vertices. Build() has the road tool shape the line from points,
 * BuildFromRoads() joins the sections of other roads; both take the entity from the zoning manager
 * and pass its line to UpdateFromEntity(), which makes the surface anew. CheckSlope() and
 * CheckLayout() write their verdict into the placement state, not into a return value.
 * m_pHeldEntity marks the entity this object must give back, and ReleasePreview() undoes its
 * registrations first. Destroy() has to run before the destructor.
 */
#include <algorithm>
#include <cmath>

#include "cbContainerBank.h"
#include "cbPools.h"
#include "cbSave.h"
#include "ceEntity.h"
#include "oxLog.h"
#include "cmeMessage.h"
#include "oxMem.h"
#include "sbSimMessenger.h"
#include "sbCoBasePosition.h"
#include "sclCollisionShape.h"
#include "sclTransportLineShape.h"
#include "ssfOrientedRect.h"
#include "ssfRoadSurface.h"
#include "stCoTransportLine.h"
#include "stConnectorPlug.h"
#include "stTransportManager.h"
#include "vplPSPlacement.h"
#include "vplPlacement.h"
#include "vplPlacementManager.h"
#include "vplPlacementRoad.h"
#include "vplzPlacementSurface.h"
#include "vplzZoneTool.h"
#include "vplzZoningManager.h"

namespace
{
constexpr const char* kRoadModule = "VIEWPLACEMENTZONING";
constexpr s32 kBasePositionComponent = 26;
constexpr f32 kRoadLargest = 3.4028235e38f;
constexpr f32 kRoadTwoPi = 6.2831855f;

const oxVector<ssfSurfacePart*>& RoadNoParts()
{
    static const oxVector<ssfSurfacePart*> none;
    return none;
}

const ssfPolygon& RoadNoPolygon()
{
    static const ssfPolygon none;
    return none;
}

const oxVector<P3f>& RoadNoPoints()
{
    static const oxVector<P3f> none;
    return none;
}

f32 RoadLength(const P2f& v) { return std::sqrt(v.x * v.x + v.y * v.y); }

// The positions of the line's two end plugs; false when one is missing.
bool ReadLineEnds(const stCoTransportLine* line, P3f& start, P3f& end)
{
    // Both plugs are tested before anything is written, so on false the outputs keep their values.
    const stConnectorPlug* first = line ? line->GetPlug(0) : nullptr;
    const stConnectorPlug* second = line ? line->GetPlug(1) : nullptr;
    if (!first || !second)
        return false;
    start = first->GetPosition();
    end = second->GetPosition();
    return true;
}

// The collision grid's entry of the entity's transport line; null without.
sclTransportLineShape* RoadGridEntryOf(ceEntity* entity)
{
    auto* line =
        entity ? dynamic_cast<stCoTransportLine*>(entity->GetComponent(stCoTransportLine::E_COMPONENT_TYPE)) : nullptr;
    return line ? line->GetShape() : nullptr;
}

sclCollisionShape* RoadCollisionOf(ceEntity* entity)
{
    auto* position = entity ? dynamic_cast<sbCoBasePosition*>(entity->GetComponent(kBasePositionComponent)) : nullptr;
    return position ? position->GetCollisionShape() : nullptr;
}

// A square test area of the layout check around a road end.
ssfOrientedRect RoadEndArea(const P2f& centre)
{
    ssfOrientedRect area;
    area.SetFromCentreAndAxis(centre, P2f(1.f, 0.f), vplzPlacementRoad::s_fEndAreaSize,
                              vplzPlacementRoad::s_fEndAreaSize, 0.f);
    // The height range is unlimited, so roads touch here by their plan position whatever their
    // height.
    area.SetHeightRange(-kRoadLargest, kRoadLargest);
    return area;
}
} // namespace

vplzPlacementRoad::~vplzPlacementRoad()
{
    // Only reported: the surface needs its own Destroy() before deletion, which
    // ReleaseRoadSurface() does when Destroy() is called in time.
    if (m_pRoadSurface)
        OX_ERROR(kRoadModule, "[vplzPlacementRoad : destroyed with its road surface");
}

s32 vplzPlacementRoad::GetPlacementType() const { return vplEPlacementType_ROAD; }

stCoTransportLine* vplzPlacementRoad::GetLine() const
{
    ceEntity* entity = const_cast<vplzPlacementRoad*>(this)->GetState().GetEntity();
    return entity ? dynamic_cast<stCoTransportLine*>(entity->GetComponent(stCoTransportLine::E_COMPONENT_TYPE))
                  : nullptr;
}

void vplzPlacementRoad::ReleaseRoadSurface()
{
    if (!m_pRoadSurface)
        return;
    m_pRoadSurface->Destroy();
    OX_DELETE(m_pRoadSurface);
    m_pRoadSurface = nullptr;
}

bool vplzPlacementRoad::Destroy()
{
    ReleaseRoadSurface();
    return vplzPlacementSurface::Destroy();
}

// The reference belongs to the current road surface, which UpdateFromEntity() replaces, so it must
// not be kept across a rebuild.
const oxVector<ssfSurfacePart*>& vplzPlacementRoad::GetParts()
{
    OX_ASSERT(m_pRoadSurface != NULL, kRoadModule, "[vplzPlacementRoad : RoadSurface is null");
    return m_pRoadSurface ? m_pRoadSurface->GetParts() : RoadNoParts();
}

const ssfPolygon& vplzPlacementRoad::GetOutline()
{
    OX_ASSERT(m_pRoadSurface != NULL, kRoadModule, "[vplzPlacementRoad : RoadSurface is null");
    return m_pRoadSurface ? m_pRoadSurface->GetOutline() : RoadNoPolygon();
}

const oxVector<P3f>& vplzPlacementRoad::GetVertices()
{
    OX_ASSERT(m_pRoadSurface != NULL, kRoadModule, "[vplzPlacementRoad : RoadSurface is null");
    return m_pRoadSurface ? m_pRoadSurface->GetVertices() : RoadNoPoints();
}

bool vplzPlacementRoad::Serialize(oxStreamIO& stream, cbSave*)
{
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    if (tag.IsValid())
        return true;
    OX_ERROR(kRoadModule, "vplzPlacementRoad::Serialize: damaged chunk");
    return false;
}

void vplzPlacementRoad::ReleasePreview()
{
    // Left listed, the preview given back would meet the next network update as
    // a foreign road under the zone's own.
    LeaveNetworkUpdate();
    // The pointer is cleared only after LeaveNetworkUpdate(), which reads it. The zone mark and
    // the pending shape are removed before the release, because the entity can serve another road
    // afterwards.
    ceEntity* held = m_pHeldEntity;
    m_pHeldEntity = nullptr;
    if (!held)
        return;
    // The recycled preview no longer stands for a zone's road.
    if (sclTransportLineShape* entry = RoadGridEntryOf(held))
        entry->SetZoneOwned(false);
    if (sclCollisionShape* shape = RoadCollisionOf(held))
        if (vplPlacementManager* manager = vplPlacementManager::s_FindInstance())
            manager->RemovePendingShape(shape);
    if (vplzZoningManager* zoning = vplzZoningManager::s_FindInstance())
        zoning->ReleaseEntity(held);
}

void vplzPlacementRoad::LeaveNetworkUpdate()
{
    if (!m_pHeldEntity)
        return;
    if (stTransportManager* transport = stTransportManager::s_FindInstance())
        transport->RemovePlacedLine(m_pHeldEntity);
}

void vplzPlacementRoad::Evaluate()
{
    // The tool's check sets the state's validity.
    if (vplPlacement* tool = GetTool())
        tool->Update(&GetState());
}

// Returns false without touching the previous preview when there is no prototype or fewer than two
// points. After that, the return value does not tell whether the road is valid; that is read from
// the state. The owner only decides the zone mark on the collision grid entry.
bool vplzPlacementRoad::Build(const oxVector<P3f>& points, vplzZoneTool* owner)
{
    if (!m_pPrototype || points.size() < 2)
        return false;
    vplPlacementState& state = GetState();
    vplPlacement* tool = GetTool();
    // One preview per build: the one of the previous build goes back first.
    ReleasePreview();
    vplzZoningManager* zoning = vplzZoningManager::s_FindInstance();
    ceEntity* entity = zoning ? zoning->TakeEntity(m_pPrototype) : nullptr;
    if (entity)
    {
        state.PrepareFromEntity(entity);
        m_pHeldEntity = entity;
        if (tool)
            tool->Open(&state);
    }
    else
        state.Reset();

    cbContainerHandle borrowed;
    oxVector<P3f> own;
    oxVector<P3f>* controls = borrowed.Get<P3f>();
    if (!controls)
        controls = &own;
    if (points.size() == 2)
        *controls = {points[0], points[1], points[0], points[1]};
    else
        controls->assign(points.begin(), points.end());
    state.m_vClickedPoints.clear();
    // A slope limit from an earlier build is dropped: until one is set again after this call,
    // CheckSlope() measures no section.
    m_fMaxSlope = 0.f;
    if (tool)
        tool->SetPath(&state, *controls);
    // Set after SetPath(), so that the validity test below reflects UpdatePreview() and nothing
    // earlier.
    state.SetValid(true);
    const bool unchecked = m_bFlag2 || m_bFlag3;
    if (!unchecked)
    {
        if (tool)
            tool->UpdatePreview(&state);
    }
    else
    {
        // Shaping the line listed it for the network update, which an unchecked road stays out of.
        LeaveNetworkUpdate();
        if (const stCoTransportLine* line = GetLine())
            line->NotifyGridMoved();
    }
    borrowed.Release();

    if (state.IsValid())
    {
        // Cleared before the check, so a checked road becomes valid only if the tool says so. A
        // road that UpdatePreview() refused does not get here and stays invalid.
        state.SetValid(false);
        state.m_bComplete = true;
        state.m_bShowFeedbacks = false;
        if (!unchecked)
        {
            // A multi-line's road piece shares its line helper with the road
            // tool's record: listed entities are kept, non-blocking overlapped
            // ones taken over and only the road's own line checked.
            if (vplRoadPlugin* record = vplPlacementRoad::s_GetPlugin(&state); record && m_pPreviewContext)
            {
                record->m_bDestroyListed = false;
                record->m_bTakeOverlapped = true;
                record->m_bOwnLineOnly = true;
                record->m_pLinkContext = m_pPreviewContext;
            }
            Evaluate();
        }
        else
            state.SetValid(true);
        state.m_bShowFeedbacks = true;
        if (state.IsValid() && owner && !IsExisting())
            if (sclTransportLineShape* entry = RoadGridEntryOf(state.GetEntity()))
                entry->SetZoneOwned(true);
    }
    if (stCoTransportLine* line = GetLine())
        return UpdateFromEntity(line, false);
    return true;
}

// With existing set, the own preview goes back and the state turns to the given line's entity,
// which is not recorded as held and so is not recycled later. Otherwise the state keeps its entity
// and only the surface is remade, as both build methods need.
bool vplzPlacementRoad::UpdateFromEntity(stCoTransportLine* line, bool existing)
{
    if (!line)
        return false;
    if (existing)
    {
        ReleasePreview();
        vplPlacementState& state = GetState();
        state.PrepareFromEntity(line->GetEntity());
        state.SetValid(true);
        state.m_bComplete = false;
    }
    SetExisting(existing);
    ReleaseRoadSurface();
    m_pRoadSurface = OX_NEW(E_POOL_VIEW) ssfRoadSurface(line);
    cbContainerHandle borrowed;
    oxVector<P3f> own;
    oxVector<P3f>* ends = borrowed.Get<P3f>();
    if (!ends)
        ends = &own;
    P3f start, end;
    if (ReadLineEnds(line, start, end))
        *ends = {start, end};
    return m_pRoadSurface->Create(*ends);
}

namespace
{
void RoadCopyPlug(const stConnectorPlug* from, stConnectorPlug* to)
{
    if (!from || !to)
        return;
    to->SetPosition(from->GetPosition());
    to->SetDirection(from->GetDirection());
    to->SetSide(from->GetSide());
}
} // namespace

// The joined line is the roads' sections laid end to end, with the first road's start plug and the
// end plug of the last road that has a line. Portals on a piece move to the joined entity with
// their section number shifted. True does not mean the check passed; that is in the state.
bool vplzPlacementRoad::BuildFromRoads(const oxVector<vplzPlacementRoad*>& roads, oxVector<vplzRoadPortal>* portals)
{
    if (roads.empty() || !m_pPrototype)
        return false;
    vplPlacementState& state = GetState();
    vplPlacement* tool = GetTool();
    ReleasePreview();
    vplzZoningManager* zoning = vplzZoningManager::s_FindInstance();
    ceEntity* entity = zoning ? zoning->TakeEntity(m_pPrototype) : nullptr;
    if (!entity)
    {
        state.Reset();
        return false;
    }
    state.PrepareFromEntity(entity);
    m_pHeldEntity = entity;
    if (tool)
        tool->Open(&state);
    stCoTransportLine* line = GetLine();
    if (!line)
        return false;

    // The range of the joined line's sections each road gave, first to last
    // (last below first for a road without sections); signed, so that an
    // empty road adds nothing rather than wrapping.
    cbContainerHandle borrowed;
    oxVector<P2s32> own;
    oxVector<P2s32>* ranges = borrowed.Get<P2s32>();
    if (!ranges)
        ranges = &own;
    oxVector<stTransportSection>& sections = line->EditSections(true);
    sections.clear();
    for (size_t i = 0; i < roads.size(); ++i)
    {
        stCoTransportLine* part = roads[i] ? roads[i]->GetLine() : nullptr;
        const s32 first = (s32)sections.size();
        if (part)
        {
            if (i == 0)
                RoadCopyPlug(part->GetPlug(0), line->GetPlug(0));
            RoadCopyPlug(part->GetPlug(1), line->GetPlug(1));
            const oxVector<stTransportSection>& added = part->GetSections(true);
            sections.insert(sections.end(), added.begin(), added.end());
        }
        // Pushed for a null road too, which keeps ranges and roads on the same index. Roads with
        // 3, 0 and 4 sections give (0, 2), (3, 2) and (3, 6).
        ranges->push_back(P2s32(first, (s32)sections.size() - 1));
    }
    line->EditSections(false) = sections;
    line->BuildLayoutRuns();
    if (portals)
        for (vplzRoadPortal& portal : *portals)
            for (size_t i = 0; i < roads.size(); ++i)
                if (roads[i] && roads[i] != this && portal.m_pRoad &&
                    portal.m_pRoad == roads[i]->GetState().GetEntity())
                {
                    // With those ranges, section 1 of the third road becomes 1 + 3 = 4 on the
                    // joined line. Portals on entities outside the list stay as they are.
                    portal.m_pRoad = entity;
                    portal.m_iSection += (*ranges)[i].x;
                    break;
                }
    // Copied out because ranges may live in the storage released next.
    const P2s32 lastRange = ranges->back();
    borrowed.Release();
    // The joined road waits for the next network update, is shown, and its
    // place in the collision grid follows it.
    if (stTransportManager* transport = stTransportManager::s_FindInstance())
        transport->AddPlacedLine(entity);
    if (sbSimMessenger* messenger = sbSimMessenger::s_FindInstance())
    {
        // The transport manager's show message: its first parameter byte set shows.
        cmeMessage shown(stTransportManager::E_MESSAGE_SHOW_ENTITY, entity);
        shown.SetParam<u8>(0, 1);
        messenger->Send(shown);
    }
    line->NotifyGridMoved();
    if (vplPlacementManager* manager = vplPlacementManager::s_FindInstance())
        manager->QueueSurface(line, false);
    UpdateFromEntity(line, false);
    // The collision range: the whole line, or only the sections the last road gave.
    if (sclTransportLineShape* entry = line->GetShape())
    {
        const vplzZoningManager* ranged = vplzZoningManager::s_FindInstance();
        // The second argument is one past the last section: a last range of (3, 6) is passed as 3
        // and 7.
        if (ranged && ranged->IsUseSectionCollisionRange())
            entry->SetSectionRange(lastRange.x, lastRange.y + 1);
        else
            entry->SetSectionRange(0, -1);
    }

    // The control points become the joined road's two ends, its shape kept.
    state.SetValid(false);
    state.m_bComplete = true;
    // Written straight into the state, because SetPath() would have the tool shape the line again.
    state.m_vPath.clear();
    P3f start, end;
    if (ReadLineEnds(line, start, end))
        for (const P3f& p : {start, end})
        {
            vplPathPoint point;
            point.m_Position = p;
            state.m_vPath.push_back(point);
        }
    Evaluate();
    return true;
}

// An existing road is not touched. For a preview, the tool closes its state while the entity is
// still held, then the entity goes back.
bool vplzPlacementRoad::Withdraw()
{
    if (IsExisting())
        return true;
    vplPlacementState& state = GetState();
    if (state.GetEntity())
        if (vplPlacement* tool = GetTool())
            tool->Close(&state);
    ReleasePreview();
    return vplzPlacementSurface::Withdraw();
}

// Returns true in every case; the verdict is the state's validity. Existing roads and those with
// m_bFlag2 or m_bFlag3 are skipped entirely, while m_bFlag1 leaves out only the slope measurement.
bool vplzPlacementRoad::CheckSlope()
{
    if (IsExisting() || m_bFlag2 || m_bFlag3)
        return true;
    bool slopeOk = true;
    if (!m_bFlag1 && m_fMaxSlope > 0.f)
        if (const stCoTransportLine* line = GetLine())
            for (u32 i = 0; i < line->GetSectionCount(); ++i)
            {
                P3f a, b;
                f32 length = 0.f;
                line->GetSectionSegment(a, b, length, (s32)i, false, false);
                const f32 run = RoadLength(P2f(b.x - a.x, b.y - a.y));
                // The limit is rise over horizontal run and applies both up and down: a rise of 3
                // over 20 is 0.15 and fails a limit of 0.1. A section without run is passed over,
                // which avoids a division by zero.
                if (run > 0.f && std::fabs(b.z - a.z) / run > m_fMaxSlope)
                    slopeOk = false;
            }
    // Must come before the slope verdict, since the tool's check sets the validity anew and would
    // erase it.
    Evaluate();
    if (!slopeOk)
        GetState().SetValid(false);
    return true;
}

bool vplzPlacementRoad::ReadEnds(P3f& start, P3f& end) const { return ReadLineEnds(GetLine(), start, end); }

const ssfPolygon* vplzPlacementRoad::GetFootprint() const
{
    return m_pRoadSurface ? &m_pRoadSurface->GetOutline() : nullptr;
}

// Judges the road against placed objects and against the owner's and related roads that touch its
// ends. It starts from valid, so the verdict of an earlier check is replaced. Without an owner, an
// entity or both plugs the road stays valid.
void vplzPlacementRoad::CheckLayout(vplzZoneTool* owner)
{
    vplPlacementState& state = GetState();
    state.SetValid(true);
    P3f start3, end3;
    if (!owner || !state.GetEntity() || !ReadEnds(start3, end3))
        return;
    const P2f start(start3.x, start3.y);
    const P2f end(end3.x, end3.y);
    const f32 length = RoadLength(P2f(end.x - start.x, end.y - start.y));
    // A road no longer than a point is let through as degenerate; one between that and
    // s_fMinLength is refused as too short.
    if (length <= s_fPointLength)
        return;
    if (length < s_fMinLength || OverlapsPlaced(owner, start, end))
    {
        state.SetValid(false);
        return;
    }
    const ssfOrientedRect startArea = RoadEndArea(start);
    const ssfOrientedRect endArea = RoadEndArea(end);
    cbContainerHandle borrowed;
    oxVector<P3f> ownPolyline;
    oxVector<P3f>* polyline3 = borrowed.Get<P3f>();
    if (!polyline3)
        polyline3 = &ownPolyline;
    oxVector<P2f> polyline;
    // The owner's children, then the surfaces of the pieces related to it.
    oxVector<ssfSurface*> items(owner->GetSurfaces().begin(), owner->GetSurfaces().end());
    items.insert(items.end(), owner->GetRelated().begin(), owner->GetRelated().end());
    for (ssfSurface* item : items)
    {
        auto* other = item && item != this && item->IsKindOf(ssfESurfaceType_PLACEMENTROAD)
                          ? dynamic_cast<vplzPlacementRoad*>(item)
                          : nullptr;
        if (!other)
            continue;
        ceEntity* entity = other->GetState().GetEntity();
        sclCollisionShape* shape = RoadCollisionOf(entity);
        if (!other->GetState().IsValid() || !shape)
            continue;
        const bool atStart = shape->IntersectsRect(startArea);
        const bool atEnd = shape->IntersectsRect(endArea);
        P3f q0, q1;
        // Only contact at an end is examined here; a road that crosses the middle without reaching
        // either end area is passed over.
        if ((!atStart && !atEnd) || !other->ReadEnds(q0, q1))
            continue;
        polyline3->clear();
        polyline.clear();
        if (const stCoTransportLine* line = other->GetLine())
            line->GetPolyline(*polyline3, true);
        for (const P3f& p : *polyline3)
            polyline.push_back(P2f(p.x, p.y));
        if (!s_CheckJunction(start, end, atStart, atEnd, P2f(q0.x, q0.y), P2f(q1.x, q1.y), polyline))
        {
            state.SetValid(false);
            return;
        }
    }
}

// True also when there is no entity, line or road tool to ask.
bool vplzPlacementRoad::CheckGround(const vplPSPlacement& section)
{
    vplPlacementState& state = GetState();
    stCoTransportLine* line = state.GetEntity() ? GetLine() : nullptr;
    auto* road = line ? dynamic_cast<vplPlacementRoad*>(GetTool()) : nullptr;
    return !road || road->CheckLineGround(&state, *line, true, &section);
}

// The owner must not be null, which CheckLayout() has tested. Without a footprint or a manager no
// overlap is reported.
bool vplzPlacementRoad::OverlapsPlaced(vplzZoneTool* owner, const P2f& start, const P2f& end)
{
    const ssfPolygon* footprint = GetFootprint();
    vplPlacementManager* manager = vplPlacementManager::s_FindInstance();
    if (!footprint || footprint->GetPointCount() == 0 || !manager)
        return false;
    // The margin keeps the box from being flat when the road runs along an axis; the exact test is
    // against the footprint polygon.
    const f32 half = 0.5f * s_fEndAreaSize;
    sclBox2D box;
    box.x0 = std::min(start.x, end.x) - half;
    box.y0 = std::min(start.y, end.y) - half;
    box.x1 = std::max(start.x, end.x) + half;
    box.y1 = std::max(start.y, end.y) + half;
    std::vector<sclCollisionShape*> shapes;
    manager->CollectShapesInRect(box, shapes);
    const vplzZoningManager* zoning = vplzZoningManager::s_FindInstance();
    ceEntity* own = GetState().GetEntity();
    for (sclCollisionShape* shape : shapes)
    {
        ceEntity* entity = shape ? shape->GetEntity() : nullptr;
        if (!entity || !entity->IsEnabled() || entity == own)
            continue;
        // Zones, plots and the previews of the zones' placement surfaces are not placed objects.
        if (shape->IsType(sclECollisionType_SURFACE) || (zoning && zoning->IsPreviewInUse(entity)))
            continue;
        // Surfaces of the same owner can meet at junctions and would count as overlaps; the roads
        // among them are judged by s_CheckJunction() instead.
        const oxVector<vplzPlacementSurface*>& children = owner->GetSurfaces();
        if (std::any_of(children.begin(), children.end(),
                        [entity](vplzPlacementSurface* child) { return child->GetState().GetEntity() == entity; }))
            continue;
        if (shape->IntersectsPolygon(*footprint))
            return true;
    }
    return false;
}

// Finds where this road's axis meets the other road. The axis is an endless line, since t is not
// limited, so a road that stops short still gets a junction: start (0, 0), end (10, 0) and a piece
// from (12, -5) to (12, 5) give t 1.2, s 0.5 and the point (12, 0). The first piece hit in
// polyline order wins; on false, out is not written.
bool vplzPlacementRoad::s_FindJunction(const P2f& start, const P2f& end, const P2f& q0, const P2f& q1,
                                       const oxVector<P2f>& polyline, P2f& out)
{
    const P2f d1(end.x - start.x, end.y - start.y);
    const P2f d2(q1.x - q0.x, q1.y - q0.y);
    // Nearly parallel roads have no usable crossing, so the end of this road closer to the mean of
    // all four ends is taken. For (0, 0) to (100, 0) and (100, 0) to (200, 0) the mean is (100,
    // 0), which picks end; a tie picks start. The compared value grows with both lengths, not just
    // with the angle.
    if (std::fabs(d2.y * d1.x - d2.x * d1.y) < 0.01f)
    {
        const P2f mean((start.x + end.x + q0.x + q1.x) * 0.25f, (start.y + end.y + q0.y + q1.y) * 0.25f);
        const f32 toEnd = (end.x - mean.x) * (end.x - mean.x) + (end.y - mean.y) * (end.y - mean.y);
        const f32 toStart = (start.x - mean.x) * (start.x - mean.x) + (start.y - mean.y) * (start.y - mean.y);
        out = toEnd < toStart ? end : start;
        return true;
    }
    for (size_t i = 0; i + 1 < polyline.size(); ++i)
    {
        const P2f a = polyline[i];
        const P2f e(polyline[i + 1].x - a.x, polyline[i + 1].y - a.y);
        const f32 denominator = d1.x * e.y - d1.y * e.x;
        if (denominator == 0.f)
            continue;
        const P2f w(a.x - start.x, a.y - start.y);
        const f32 t = (w.x * e.y - w.y * e.x) / denominator;
        const f32 s = (w.x * d1.y - w.y * d1.x) / denominator;
        if (s >= 0.f && s <= 1.f)
        {
            out = P2f(start.x + t * d1.x, start.y + t * d1.y);
            return true;
        }
    }
    return false;
}

// Treats the junction as a star of up to four arms, at most two from each road, and demands a
// minimum angle between neighbouring arms. Contact at start contributes the arm towards end, and
// the reverse. Without contact or a junction, or when the other road is just a point, there is
// nothing to refuse.
bool vplzPlacementRoad::s_CheckJunction(const P2f& start, const P2f& end, bool atStart, bool atEnd, const P2f& q0,
                                        const P2f& q1, const oxVector<P2f>& polyline)
{
    if (!atStart && !atEnd)
        return true;
    if (RoadLength(P2f(q1.x - q0.x, q1.y - q0.y)) < s_fPointLength)
        return true;
    P2f junction;
    if (!s_FindJunction(start, end, q0, q1, polyline, junction))
        return true;
    P2f arms[4];
    u32 count = 0;
    // False for a stub: an arm longer than a point but shorter than a road.
    const auto addArm = [&](const P2f& p) {
        const f32 r = RoadLength(P2f(junction.x - p.x, junction.y - p.y));
        if (r > s_fPointLength && r < s_fMinLength)
            return false;
        // An arm of point length or less means the junction sits on that end, as in a corner, and
        // is left out.
        if (r >= s_fMinLength)
            arms[count++] = p;
        return true;
    };
    if (atStart && !addArm(end))
        return false;
    if (atEnd && !addArm(start))
        return false;
    if (!addArm(q0) || !addArm(q1))
        return false;
    const auto angleOf = [&](const P2f& p) {
        const f32 angle = std::atan2(p.y - junction.y, p.x - junction.x);
        return angle < 0.f ? angle + kRoadTwoPi : angle;
    };
    // Sorted around the junction, the smallest angle lies between neighbours, so comparing each
    // arm with the next is enough.
    std::stable_sort(arms, arms + count, [&](const P2f& a, const P2f& b) { return angleOf(a) < angleOf(b); });
    if (count <= 1)
        return true;
    for (u32 i = 0; i < count; ++i)
    {
        const P2f& a = arms[i];
        const P2f& b = arms[(i + 1) % count];
        // Arms whose far ends lie less than 1 apart count as the same arm: (100, 0) and (100.5, 0)
        // give 0.25.
        if ((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) < 1.f)
            continue;
        P2f u(a.x - junction.x, a.y - junction.y);
        const f32 norm = RoadLength(u);
        if (norm > 0.f)
            u = P2f(u.x / norm, u.y / norm);
        const P2f v(b.x - junction.x, b.y - junction.y);
        // Cross and dot product give an angle from 0 to pi, and the length of v cancels out. With
        // u (1, 0) and v (50, 50) both are 50, so the angle is pi / 4, about 0.785.
        const f32 angle = std::fabs(std::atan2(u.x * v.y - u.y * v.x, u.x * v.x + u.y * v.y));
        if (angle < s_fMinJunctionAngle)
            return false;
    }
    return true;
}
