/*
 * Turns clicks and mouse moves into picks and drives the placement manager's particle tools with
 * them. A left click tries particle systems first, then entities, and otherwise goes to an entity
 * particle placement that is already open. Each handler looks up the placement manager and the
 * tool again, so no pointer to them is kept between events. What is being edited is read from the
 * placement manager's current type and state, not from members of this cursor.
 */
#include "v3CursorParticles.h"

#include <vector>

#include "csScriptManager.h"
#include "mmPrimitives.h"
#include "oxString.h"
#include "psManager.h"
#include "v3CursorManager.h"
#include "v3CursorPlacement.h"
#include "v3CursorTypes.h"
#include "vbViewManager.h"
#include "vcmCommandBase.h"
#include "vcmViewReceivers.h"
#include "vplPSPlacement.h"
#include "vplPlacementEntityParticle.h"
#include "vplPlacementManager.h"
#include "vplPlacementParticle.h"

namespace
{
// The component types that end a pick with nothing: the landscape and road junctions.
constexpr s32 k_iLandscapeType = 16;
constexpr s32 k_iJunctionType = 27;
// How far along the mouse ray a particle system can be picked.
constexpr f32 k_fPickLength = 10000.f;

// Null without a manager, for a type past the list, or when the slot holds another class, so
// callers test the result. The cast to u32 also rejects negative types: -1 becomes 4294967295,
// which is not below the count.
template <class Tool>
Tool* v3ToolOf(vplPlacementManager* placement, s32 type)
{
    return placement && (u32)type < placement->GetPlacementCount()
               ? dynamic_cast<Tool*>(placement->GetPlacement((u32)type))
               : nullptr;
}
} // namespace

v3CursorParticles::v3CursorParticles() = default;

v3CursorParticles::~v3CursorParticles() = default;

vplPlacementManager* v3CursorParticles::Placement()
{
    const vcmViewContext* context = s_GetViewContext();
    vplPlacementManager* owned =
        context && context->m_pViewManager ? context->m_pViewManager->GetPlacementManager() : nullptr;
    // The registered instance steps in for a missing context, a missing view manager, and a view
    // manager that has no placement manager.
    return owned ? owned : vplPlacementManager::s_FindInstance();
}

// The flag is ignored: the selection is cleared both when this cursor takes over and when it gives
// way.
void v3CursorParticles::Activate(bool) { SelectSingle(nullptr); }

void v3CursorParticles::OnCursorSuppr(const camEvent&) {}

void v3CursorParticles::OnMouseMove(const camEvent&)
{
    vplPlacementManager* placement = Placement();
    if (!placement || placement->GetCurrentPlacementType() != vplEPlacementType_ENTITY_PARTICLE)
        return;
    auto* tool = v3ToolOf<vplPlacementEntityParticle>(placement, vplEPlacementType_ENTITY_PARTICLE);
    if (!tool)
        return;
    vplPlacementRay ray;
    vcmCommandBase::GetReceivers().GetCursorRay(ray.m_Origin, ray.m_Direction);
    tool->UpdateCursor(&placement->GetState(), ray);
}

// Hits are taken in the order the receivers give them. A component without an entity is passed
// over, so a plain component followed by entity E gives E, while a type 16 component followed by E
// gives null.
ceEntity* v3CursorParticles::PickEntity(const P3f& origin, const P3f& direction)
{
    std::vector<vcmPickHit> hits;
    vcmCommandBase::GetReceivers().Pick(origin, direction, hits);
    for (const vcmPickHit& hit : hits)
    {
        // This test comes before the entity test, so a landscape or junction component ends the
        // search even if it carries an entity.
        if (hit.m_iKind == vcmPickHit::E_KIND_COMPONENT &&
            (hit.m_iComponentType == k_iLandscapeType || hit.m_iComponentType == k_iJunctionType))
            return nullptr;
        if ((hit.m_iKind == vcmPickHit::E_KIND_COMPONENT || hit.m_iKind == vcmPickHit::E_KIND_ENTITY) && hit.m_pEntity)
            return hit.m_pEntity;
    }
    return nullptr;
}

void v3CursorParticles::OnMouseDownLeft(const camEvent&)
{
    vcmViewReceivers& receivers = vcmCommandBase::GetReceivers();
    psManager* particles = psManager::ms_pInstance;
    if (!particles || !receivers.IsGameSceneCurrent())
        return;
    vplPlacementRay ray;
    receivers.GetCursorRay(ray.m_Origin, ray.m_Direction);
    vplPlacementManager* placement = Placement();

    // The ray's reach lies in the length of its direction: (0, 0, 1) is passed as (0, 0, 10000).
    const P3f& d = ray.m_Direction;
    P3f hit;
    psSystemInstance* emitter = particles->PickSystemInstance(
        mmRay(ray.m_Origin, P3f(d.x * k_fPickLength, d.y * k_fPickLength, d.z * k_fPickLength)), hit);
    // Runs for a null emitter too, so a click that meets no particle system clears the tool's
    // previous selection.
    if (auto* tool = v3ToolOf<vplPlacementParticle>(placement, vplEPlacementType_PARTICLE))
        tool->SelectParticleSystem(emitter);
    if (emitter)
    {
        if (csScriptManager* scripts = csScriptManager::s_FindInstance())
            scripts->QueueString(oxString(k_szOpenParticlePlacement));
        // The click is used up here even if no script manager took the string; no entity is picked
        // behind a particle system.
        return;
    }

    ceEntity* entity = PickEntity(ray.m_Origin, ray.m_Direction);
    if (!placement)
        return;
    const bool editing = placement->GetCurrentPlacementType() == vplEPlacementType_ENTITY_PARTICLE;
    // A click on the entity already being edited does not reopen its placement; it falls through
    // to the open tool below.
    if (entity && (!editing || entity != placement->GetState().m_pEntity))
    {
        if (auto* tool = v3ToolOf<vplPlacementEntityParticle>(placement, vplEPlacementType_ENTITY_PARTICLE))
            tool->SetEditMode(vplParticlePlacement::E_MODE_SELECTION);
        // The old placement is closed and the new one opened before the cursor changes. SetCursor
        // runs v3CursorPlacement::Activate, which reads the placement class and, when it loads no
        // prototype, takes its open flag from the placement manager.
        placement->ClosePlacement();
        placement->OpenForEntity(entity, vplEPlacementType_ENTITY_PARTICLE);
        v3CursorManager* cursors = v3CursorManager::s_FindInstance();
        if (auto* cursor = cursors
                               ? dynamic_cast<v3CursorPlacement*>(cursors->GetCursorByIndex(v3ECursorType_PLACEMENT))
                               : nullptr)
            cursor->SetPlacementClass(oxString(""));
        if (cursors)
            cursors->SetCursor(v3ECursorType_PLACEMENT);
        return;
    }
    // Reached while editing when the click met no entity or the edited one.
    if (editing)
        placement->OnMouseDownLeft(ray);
}

void v3CursorParticles::OnMouseUpLeft(const camEvent&) {}

void v3CursorParticles::OnMouseDownRight(const camEvent&)
{
    if (!vcmCommandBase::GetReceivers().IsGameSceneCurrent())
        return;
    vplPlacementManager* placement = Placement();
    if (auto* tool = v3ToolOf<vplPlacementParticle>(placement, vplEPlacementType_PARTICLE))
        tool->SelectParticleSystem(nullptr);
    if (placement)
        placement->ClosePlacement();
}

void v3CursorParticles::SelectOnly(ceEntity*) {}
