/*
 * Previews a transport route inside a zone. SetPlacementState takes an entity from the zoning
 * manager, opens the route tool on the state and attaches the shared route record; Update then
 * hands points to the tool and shapes the surface from the record's nodes, and Check runs the tool
 * again with feedbacks on. The entity taken is tracked in m_pHeldEntity until ReleasePreview gives
 * it back or OnCommitted lets it go.
 */
#include "vplzPlacementRoute.h"

#include "cbSave.h"
#include "oxStreamIO.h"
#include "vplPSPlacement.h"
#include "vplPlacement.h"
#include "vplPlacementManager.h"
#include "vplPlacementRoute.h"
#include "vplRouteData.h"
#include "vplzZoningManager.h"

vplzPlacementRoute::~vplzPlacementRoute() { ReleasePreview(); }

s32 vplzPlacementRoute::GetPlacementType() const { return vplEPlacementType_ROUTE; }

vplPlacementRoute* vplzPlacementRoute::GetRouteTool() { return dynamic_cast<vplPlacementRoute*>(GetTool()); }

void vplzPlacementRoute::ReleasePreview()
{
    ceEntity* held = m_pHeldEntity;
    // Cleared before the calls below, so a repeated release, such as Withdraw followed by the
    // destructor, finds null and gives nothing back twice.
    m_pHeldEntity = nullptr;
    if (!held)
        return;
    // The state is reset only while it still refers to the entity being given back; a state on
    // another entity stays as it is.
    if (GetState().GetEntity() == held)
        GetState().Reset();
    if (vplzZoningManager* zoning = vplzZoningManager::s_FindInstance())
        zoning->ReleaseEntity(held);
}

bool vplzPlacementRoute::Withdraw()
{
    ReleasePreview();
    return true;
}

void vplzPlacementRoute::OnCommitted()
{
    ceEntity* held = m_pHeldEntity;
    m_pHeldEntity = nullptr;
    if (!held || IsExisting())
        return;
    if (vplzZoningManager* zoning = vplzZoningManager::s_FindInstance())
        zoning->KeepEntity(held);
}

bool vplzPlacementRoute::Serialize(oxStreamIO& stream, cbSave*)
{
    cbSerializeTag tag(stream, 0);
    return true;
}

bool vplzPlacementRoute::SetPrototype(ceEntityPrototype* prototype)
{
    m_pPrototype = prototype;
    return prototype != nullptr;
}

void vplzPlacementRoute::SetForceEndOnStart(bool force)
{
    if (vplPlacementRoute* route = GetRouteTool())
        route->SetLoopRequired(force);
}

void vplzPlacementRoute::SetPlacementState(const std::shared_ptr<vplPlacementStatePlugin>& record)
{
    vplPlacementState& state = GetState();
    // A new preview each time: the one taken before goes back first.
    ReleasePreview();
    vplzZoningManager* zoning = vplzZoningManager::s_FindInstance();
    // Without manager or prototype the entity is null: the state stays reset, yet the tool is
    // still opened and the record attached.
    ceEntity* entity = zoning && m_pPrototype ? zoning->TakeEntity(m_pPrototype) : nullptr;
    state.Reset();
    if (entity)
    {
        state.PrepareFromEntity(entity);
        m_pHeldEntity = entity;
    }
    vplPlacement* tool = GetTool();
    if (tool)
        tool->Open(&state);
    // Attached after Reset and Open, so this record is the one the state ends up with.
    state.m_spToolData = record;
    if (auto* data = dynamic_cast<vplRouteData*>(record.get()))
    {
        // Unsigned all the way: 4294967295 is a far reach, never -1.
        data->m_fSnapRadius = (f32)m_uSnapDistance;
        if (vplPlacementRoute* route = GetRouteTool())
        {
            dbHighlightContext highlight;
            route->CopyResetHighlight(highlight);
            data->SetResetHighlight(highlight);
        }
    }
}

s32 vplzPlacementRoute::GetSnapKind(const P3f& point)
{
    vplPlacementRoute* route = GetRouteTool();
    return route ? (s32)route->GetSnapType(point, &GetState()) : (s32)vplERouteSnapType_NOSNAP;
}

bool vplzPlacementRoute::Update(const oxVector<P3f>& points)
{
    vplPlacementState& state = GetState();
    vplPlacement* tool = GetTool();
    // Returning here also protects the read of points[0] below; without a tool the answer is
    // false.
    if (points.empty())
        return tool && tool->SetPath(&state, points);
    if (!tool)
    {
        m_Shape.Build(points);
        return true;
    }
    // The record stays alive through the tool's calls even if the state lets it go.
    const std::shared_ptr<vplPlacementStatePlugin> record = state.m_spToolData;
    state.m_Ray.m_Origin = points[0];
    state.m_Ray.m_Direction = P3f(0.f, 0.f, -1.f);
    state.m_RayHit.Reset();
    tool->SetPath(&state, points);
    tool->UpdatePreview(&state);
    if (const auto* data = dynamic_cast<const vplRouteData*>(record.get()))
    {
        // Read after SetPath and UpdatePreview: if three points leave two nodes in the record, the
        // shape is built from two positions.
        oxVector<P3f> stops;
        for (const vplRouteNode& node : data->m_vNodes)
            stops.push_back(node.m_Position);
        m_Shape.Build(stops);
    }
    else
        m_Shape.Build(points);
    // Cleared first, so the state ends up valid only if the tool's Update makes it so.
    state.SetValid(false);
    state.m_bShowFeedbacks = false;
    tool->Update(&state);
    return true;
}

bool vplzPlacementRoute::Check()
{
    vplPlacementState& state = GetState();
    state.m_bShowFeedbacks = true;
    if (vplPlacement* tool = GetTool())
        tool->Update(&state);
    return true;
}
