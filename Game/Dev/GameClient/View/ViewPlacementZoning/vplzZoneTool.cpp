/*
 * Keeps a drawn outline, its polygon and the previews generated inside it, and turns those
 * previews into committed placements or gives them back. Update claims the manager's
 * edited-surface slot and stores the outline; AddSurface then fills the child list that
 * EvaluateCost, Finish and Clear walk. Finish and Clear both end in ReleaseChildren, which must
 * run before destruction because the destructor reports leftover children but does not free them.
 * Creating and releasing a child go through the free functions here, which reach the factory by
 * way of the zoning manager.
 */
#include "vplzZoneTool.h"

#include <algorithm>

#include "cbSave.h"
#include "ceEntity.h"
#include "ceEntityPrototype.h"
#include "oxLog.h"
#include "oxStreamIO.h"
#include "scCompanyAccount.h"
#include "scnCoConstructionState.h"
#include "sgmCityGemsManager.h"
#include "sgmCoCompanyAgent.h"
#include "sgmCompany.h"
#include "sgmGemManager.h"
#include "sgmPsCompany.h"
#include "slvLevelManager.h"
#include "vplPlacement.h"
#include "vplPlacementManager.h"
#include "vplPlacementState.h"
#include "vplzCoZone.h"
#include "vplzPlacementSurface.h"
#include "vplzZoningFactory.h"
#include "vplzZoningManager.h"

namespace
{
constexpr const char* kZoneToolModule = "VIEWPLACEMENTZONING";
constexpr u32 kZoneToolPointBytes = 12;

// The account of the company an entity's company agent names; null without one.
void* vplzAccountOf(ceEntity* entity)
{
    auto* agent =
        entity ? static_cast<sgmCoCompanyAgent*>(entity->GetComponent(sgmCoCompanyAgent::E_COMPONENT_TYPE)) : nullptr;
    sgmCompany* company = agent ? agent->GetCompany() : nullptr;
    return company ? (void*)company->GetAccount() : nullptr;
}

// The COMPANY section of an entity: the one its company agent took, else its
// prototype's (the default section allowed).
const sgmPsCompany* vplzCompanySectionOf(ceEntity* entity)
{
    if (!entity)
        return nullptr;
    auto* agent = static_cast<sgmCoCompanyAgent*>(entity->GetComponent(sgmCoCompanyAgent::E_COMPONENT_TYPE));
    if (agent && agent->GetSection())
        return agent->GetSection();
    ceEntityPrototype* prototype = entity->GetPrototype();
    return prototype ? dynamic_cast<const sgmPsCompany*>(prototype->GetSection(sgmPsCompany::E_SECTION_TYPE, true))
                     : nullptr;
}

// The account of the company an entity's COMPANY section names: the company of
// the registered gem whose gem name is the section's gem type. Null when no
// such gem runs, when it has no company or account yet, or when the company's
// status says it cannot pay (its account is bankrupt).
void* vplzNamedAccountOf(ceEntity* entity)
{
    const sgmPsCompany* section = vplzCompanySectionOf(entity);
    const sgmCityGemsManager* gems = sgmCityGemsManager::s_FindInstance();
    // Each step passes null on to the next, so an absent section, manager, gem or company ends in
    // a null account without further branches.
    const sgmGemManager* gem = section && gems ? gems->FindGemManagerByGemName(section->GetGemType()) : nullptr;
    const sgmCompany* company = gem ? gem->GetTopLevelCompany() : nullptr;
    scCompanyAccount* account = company ? company->GetAccount() : nullptr;
    return account && !account->IsBankruptQuery() ? (void*)account : nullptr;
}

// The same loop reads and writes: on loading, the list is first sized to the stored count, on
// saving the count comes from the list. The parameter left caps how many bytes the points may take
// on loading.
bool vplzSerializeToolPoints(oxStreamIO& stream, oxVector<P3f>& points, u32 left)
{
    u32 count = (u32)points.size();
    if (stream.SerializeU32(count) != 1)
    {
        OX_ERROR(kZoneToolModule, "vplzZoneTool::Serialize: the point count is missing");
        return false;
    }
    if (stream.IsLoading())
    {
        const u32 inStream = stream.GetBytesLeft();
        const u32 room = std::min(left, inStream);
        // The count is checked before memory is reserved for it. With 100 bytes left, 8 points
        // need 96 and pass, 9 need 108 and fail. The product is taken in 64 bits because
        // 400,000,000 points need 4,800,000,000 bytes, which would wrap to 505,032,704 in 32 bits.
        // A room of 0xFFFFFFFF means that no limit is known, so the check is skipped.
        if (room != 0xFFFFFFFFu && (u64)count * kZoneToolPointBytes > room)
        {
            OX_ERROR(kZoneToolModule, "vplzZoneTool::Serialize: %u points do not fit the %u bytes left", count, room);
            return false;
        }
        points.assign(count, P3f(0.f, 0.f, 0.f));
    }
    for (P3f& p : points)
        if (stream.SerializeF32(p.x) != 1 || stream.SerializeF32(p.y) != 1 || stream.SerializeF32(p.z) != 1)
        {
            OX_ERROR(kZoneToolModule, "vplzZoneTool::Serialize: the points are cut short");
            return false;
        }
    return true;
}
} // namespace

vplzZoneTool::vplzZoneTool() = default;

vplzZoneTool::~vplzZoneTool()
{
    if (!m_vpChildren.empty())
        OX_ERROR(kZoneToolModule, "vplzZoneTool: destroyed with %u children not given back", (u32)m_vpChildren.size());
}

bool vplzZoneTool::Update(const oxVector<P3f>& points)
{
    // The slot is claimed before the outline changes. Without a zoning manager the outline is
    // still taken.
    if (vplzZoningManager* zoning = vplzZoningManager::s_FindInstance())
        zoning->SetEditedSurface(this);
    m_bError = false;
    m_vPoints = points;
    m_Polygon.SetPointsFlat(points);
    return true;
}

void vplzZoneTool::SetOutlinePoints(const oxVector<P3f>& points)
{
    m_vPoints = points;
    m_Polygon.SetPointsFlat(points);
}

// The list still holds the pointers while the loop runs, because the release sets just the loop's
// own copy to null; the clear afterwards drops them. The slot is released even when there were no
// children.
void vplzZoneTool::ReleaseChildren()
{
    for (vplzPlacementSurface* child : m_vpChildren)
    {
        child->Destroy();
        vplzReleasePlacementSurface(child);
    }
    m_vpChildren.clear();
    if (vplzZoningManager* zoning = vplzZoningManager::s_FindInstance())
        zoning->ReleaseEditedSurface(this);
}

bool vplzZoneTool::Clear()
{
    ReleaseChildren();
    m_Polygon = ssfPolygon();
    m_vPoints.clear();
    m_vpShapes.clear();
    return true;
}

bool vplzZoneTool::UpdateFromQuads(const oxVector<P4f>& points)
{
    oxVector<P3f> flat;
    flat.reserve(points.size());
    for (const P4f& p : points)
        flat.push_back(P3f(p.x, p.y, p.z));
    return Update(flat);
}

// The children stay listed and owned after this, so Clear or Finish must still give them back.
bool vplzZoneTool::DiscardChildren()
{
    for (vplzPlacementSurface* child : m_vpChildren)
        child->Withdraw();
    return true;
}

// Works in two passes: the children are committed or withdrawn first, then the nested zones finish
// their own previews, and at the end every child goes back to the factory. The nested zones must
// run before ReleaseChildren, while the children that carry them still exist.
bool vplzZoneTool::Finish()
{
    if (m_pCompanyEntity)
        if (auto* construction = static_cast<scnCoConstructionState*>(
                m_pCompanyEntity->GetComponent(scnCoConstructionState::E_COMPONENT_TYPE)))
            construction->SetState(1);
    oxVector<vplzZone*> zones;
    for (vplzPlacementSurface* child : m_vpChildren)
    {
        // An existing child is neither committed nor withdrawn here, but ReleaseChildren still
        // gives its surface back.
        if (child->IsExisting())
            continue;
        if (child->GetType() == ssfESurfaceType_PLACEMENTROAD)
        {
            auto* road = static_cast<vplzPlacementRoad*>(child);
            if (road->m_bFlag3 || road->m_bFlag2)
            {
                // Not the zone's to build: its preview goes back rather than outliving the zone.
                road->Withdraw();
                continue;
            }
        }
        // The nested zone is noted now because the state is reset at the end of this pass, after
        // which the child no longer leads to its entity.
        vplPlacementState& state = child->GetState();
        if (child->GetType() == ssfESurfaceType_PLACEMENTZONE && state.GetEntity())
            if (auto* zone = static_cast<vplzCoZone*>(state.GetEntity()->GetComponent(vplzCoZone::E_COMPONENT_TYPE)))
                if (zone->GetZone())
                    zones.push_back(zone->GetZone());
        vplPlacement* tool = child->GetTool();
        if (state.IsValid())
        {
            // The account is replaced just when the entity's own company has one; otherwise the
            // state keeps the account it already had.
            if (void* account = vplzAccountOf(state.GetEntity()))
                state.m_pAccount = account;
            // The commit may hand the entity over and forget it: it is taken first.
            ceEntity* entity = state.GetEntity();
            if (tool && tool->Commit(&state))
            {
                // These steps run just after a successful commit: the surface is told first, then
                // both managers learn of the entity through the pointer saved above, not through
                // the state.
                child->OnCommitted();
                if (vplzZoningManager* zoning = vplzZoningManager::s_FindInstance())
                    zoning->KeepEntity(entity);
                if (vplPlacementManager* placement = vplPlacementManager::s_FindInstance())
                    placement->AddCommittedEntity(entity);
            }
        }
        else
        {
            // The tool closes the state before the child withdraws its preview, and the reset
            // below comes last because both still work with that state.
            if (tool)
                tool->Close(&state);
            child->Withdraw();
        }
        state.Reset();
    }
    for (vplzZone* zone : zones)
        zone->FinishPlacement();
    ReleaseChildren();
    return true;
}

// The children's costs are added to what the state already holds: a state at 100 with valid
// children costing 20 and 30 ends at 150. The caller must therefore start from the sum it wants.
// The account, by contrast, is always replaced, and may end up null.
void vplzZoneTool::EvaluateCost(vplPlacementState& state)
{
    if (!GetComponent())
        return;
    for (vplzPlacementSurface* child : m_vpChildren)
    {
        vplPlacementState& own = child->GetState();
        if (child->IsExisting() || !own.IsValid() || !own.GetEntity())
            continue;
        // A child without a tool keeps the cost already in its state, and that cost is still
        // added.
        if (vplPlacement* tool = child->GetTool())
            tool->ComputeCost(&own);
        state.m_fBuildCost += own.m_fBuildCost;
    }
    state.m_pAccount = nullptr;
    // A company entity settles the question even when it yields no account; the first child is
    // consulted just when no company entity is set.
    if (m_pCompanyEntity)
        state.m_pAccount = vplzNamedAccountOf(m_pCompanyEntity);
    else if (!m_vpChildren.empty())
    {
        ceEntity* first = m_vpChildren.front()->GetState().GetEntity();
        if (first && first->GetComponent(sgmCoCompanyAgent::E_COMPONENT_TYPE))
            state.m_pAccount = vplzNamedAccountOf(first);
    }
}

bool vplzZoneTool::AddSurface(vplzPlacementSurface* surface)
{
    if (!surface)
        return false;
    // A surface listed twice would be committed and released twice, so the list is searched before
    // adding.
    if (std::find(m_vpChildren.begin(), m_vpChildren.end(), surface) == m_vpChildren.end())
        m_vpChildren.push_back(surface);
    return true;
}

bool vplzZoneTool::RemoveSurface(vplzPlacementSurface* surface)
{
    auto it = std::find(m_vpChildren.begin(), m_vpChildren.end(), surface);
    if (!surface || it == m_vpChildren.end())
        return false;
    // The child leaves the list before it is withdrawn and destroyed, so the list does not hold it
    // during those calls or after the release.
    m_vpChildren.erase(it);
    surface->Withdraw();
    surface->Destroy();
    vplzReleasePlacementSurface(surface);
    return true;
}

bool vplzZoneTool::AddRelated(ssfSurface* object)
{
    if (!object)
        return false;
    m_vpRelated.push_back(object);
    return true;
}

// Removes a single entry, so an object added twice needs two calls to disappear. The object itself
// is left alone.
bool vplzZoneTool::RemoveRelated(ssfSurface* object)
{
    auto it = std::find(m_vpRelated.begin(), m_vpRelated.end(), object);
    if (it == m_vpRelated.end())
        return false;
    m_vpRelated.erase(it);
    return true;
}

// On loading, the chunk's version decides where the outline is read from, inside the chunk or
// behind it. A failed load leaves both polygon and points empty, so they cannot disagree; a failed
// save leaves them as they are.
bool vplzZoneTool::Serialize(oxStreamIO& stream, cbSave*)
{
    const bool reading = stream.IsLoading();
    bool ok = true;
    u16 version = E_CHUNK_VERSION;
    {
        cbSerializeTag tag(stream, E_CHUNK_VERSION);
        version = tag.GetVersion();
        if (!tag.IsValid())
        {
            OX_ERROR(kZoneToolModule, "vplzZoneTool::Serialize: damaged chunk");
            ok = false;
        }
        else if (reading && version > E_CHUNK_VERSION)
        {
            OX_ERROR(kZoneToolModule, "vplzZoneTool::Serialize: chunk version %u is unknown", (u32)version);
            tag.Skip();
            ok = false;
        }
        else if (version >= 1)
        {
            // The polygon is read first, so the bytes left in the tag are asked for after it and
            // cover just the points.
            ok = m_Polygon.Serialize(stream) && vplzSerializeToolPoints(stream, m_vPoints, tag.GetBytesLeft());
            if (!ok && reading)
                tag.Skip();
        }
    }
    // Version 0 kept the outline after its chunk.
    if (ok && version == 0)
        ok = m_Polygon.Serialize(stream) && vplzSerializeToolPoints(stream, m_vPoints, 0xFFFFFFFFu);
    if (!ok && reading)
    {
        m_Polygon = ssfPolygon();
        m_vPoints.clear();
    }
    return ok;
}

// Returns null without a zoning manager or factory, and also when the factory refuses the type, so
// the caller must check the result.
vplzPlacementSurface* vplzCreatePlacementSurface(s32 type, void* owner)
{
    vplzZoningManager* zoning = vplzZoningManager::s_FindInstance();
    vplzZoningFactory* factory = zoning ? zoning->GetZoningFactory() : nullptr;
    return factory ? factory->CreateSurface(type, owner) : nullptr;
}

// The caller's pointer is null afterwards on either path, with or without a factory.
void vplzReleasePlacementSurface(vplzPlacementSurface*& surface)
{
    vplzZoningManager* zoning = vplzZoningManager::s_FindInstance();
    vplzZoningFactory* factory = zoning ? zoning->GetZoningFactory() : nullptr;
    if (factory)
        factory->ReleaseSurface(surface);
    else if (surface)
    {
        OX_ERROR(kZoneToolModule, "vplzReleasePlacementSurface: no zoning factory to give the surface back to");
        surface = nullptr;
    }
}

// Without a level the terrain height counts as 0. When aboveWater is set the higher value wins:
// terrain at 3 with water at 5 gives 5, terrain at 8 stays at 8.
void vplzGroundPoint(P3f& out, const P2f& point, bool aboveWater)
{
    const slvLevelManager* level = slvLevelManager::s_FindInstance();
    f32 height = level ? level->GetHeight(point.x, point.y, false) : 0.f;
    if (aboveWater)
        height = std::max(height, slvLevelManager::GetWaterLevel());
    out = P3f(point.x, point.y, height);
}

u32 vplzZoneTool::GetChildCount() const { return (u32)GetSurfaces().size(); }

// Goes through the virtual GetSurfaces, as the count does, so a derived tool that lists other
// surfaces stays consistent in both. An index past the end gives null.
ssfSurface* vplzZoneTool::GetChild(u32 index) const
{
    const oxVector<vplzPlacementSurface*>& surfaces = GetSurfaces();
    return index < surfaces.size() ? surfaces[index] : nullptr;
}

bool vplzZoneTool::AreSurfacesValid() const
{
    // Stops at the first invalid state. Existing children are tested like the rest.
    for (vplzPlacementSurface* child : GetSurfaces())
        if (!child->GetState().IsValid())
            return false;
    return true;
}
