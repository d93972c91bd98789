/*
 * Gathers the entities a placement will remove, prices their removal and sends them out of the
 * city. Both ResolveTarget overloads end in TargetOf, which swaps a company member for the
 * company's head, and CanDestroy refuses members, so the list is best filled with resolved
 * targets. GetDestructionCost walks from a head down to its members with a stack shared between
 * the nested calls. DestroyEntities asks CanDestroy again at the last moment and then Destroy
 * picks the way out by the entity's components. The list holds bare pointers, so a listed entity
 * must still exist when DestroyEntities runs.
 */
#include "vplPlacementEntityDestructor.h"

#include <algorithm>

#include "cbPools.h"
#include "ceComponent.h"
#include "ceEntity.h"
#include "cmeMessage.h"
#include "sbEPrototypeSection.h"
#include "sbSimMessenger.h"
#include "scCoBudgetAgent.h"
#include "scPsBudgetAgent.h"
#include "oxLog.h"
#include "oxMem.h"
#include "sclCollisionShape.h"
#include "sgmCoCompany.h"
#include "ssfPlacementSurface.h"
#include "scnCoConstructionState.h"
#include "scnConstructionTypes.h"
#include "sgmCoCompanyAgent.h"
#include "sgmCompany.h"
#include "slvCoLevel.h"
#include "splPsMenuCondition.h"
#include "stCoTransportJunction.h"
#include "stCoTransportLine.h"
#include "stTransportManager.h"
#include "vbStateManager.h"
#include "vplObjectPlacementSurface.h"
#include "vplPSPlacement.h"
#include "vplPlacement.h"
#include "vplPlacementManager.h"
#include "vplPlacementState.h"

namespace
{
// Gives null both for a null entity and for one without the component, so callers need to test
// only the result.
scnCoConstructionState* DestructorConstructionOf(ceEntity* entity)
{
    return entity
               ? dynamic_cast<scnCoConstructionState*>(entity->GetComponent(scnCoConstructionState::E_COMPONENT_TYPE))
               : nullptr;
}
} // namespace

void vplPlacementEntityDestructor::AddEntity(ceEntity* entity)
{
    if (!entity)
        return;
    // Adding A, B and A again leaves A, B: the first position counts, and DestroyEntities meets
    // each entity once.
    for (ceEntity* held : m_vpEntities)
        if (held == entity)
            return;
    m_vpEntities.push_back(entity);
}

bool vplPlacementEntityDestructor::s_IsFreeBuild()
{
    const vbStateManager* states = vbStateManager::s_FindInstance();
    return states && states->IsFlagSet();
}

ceEntity* vplPlacementEntityDestructor::s_GetCompanyHead(ceEntity* entity)
{
    if (!entity)
        return nullptr;
    // Goes from the agent on the entity to the company component it belongs to, then to the entity
    // carrying that component; a missing link at either step gives null.
    const ceComponent* agent = entity->GetComponent(sgmCoCompanyAgent::E_COMPONENT_TYPE);
    const ceComponent* company = agent ? sgmCompany::s_GetCoCompanyOfAgent(agent) : nullptr;
    return company ? company->GetEntity() : nullptr;
}

bool vplPlacementEntityDestructor::CanDestroy(ceEntity* entity) const
{
    if (!entity || entity->IsFlagged())
        return false;
    if (entity->GetComponent(slvCoLevel::E_COMPONENT_TYPE) ||
        entity->GetComponent(stCoTransportJunction::E_COMPONENT_TYPE))
        return false;
    // A member is refused on its own because its head stands for it; TargetOf makes that exchange
    // before an entity is listed.
    if (s_GetCompanyHead(entity))
        return false;
    const scnCoConstructionState* construction = DestructorConstructionOf(entity);
    // An entity without construction state passes. One already being destroyed is refused, so its
    // destruction is not requested a second time.
    return !(construction && construction->GetState() == scnEConstructionState_DESTROYING);
}

bool vplPlacementEntityDestructor::IsBlocking(ceEntity* entity) const
{
    const scnCoConstructionState* construction = DestructorConstructionOf(entity);
    // A null entity has no construction and leaves here too, which is why the entity can be
    // dereferenced below without a test.
    if (s_IsFreeBuild() || !construction)
        return false;
    // A building standing for a blueprint project goes with its project, never by the bulldozer.
    const auto* agent = dynamic_cast<const scCoBudgetAgent*>(entity->GetComponent(scCoBudgetAgent::E_COMPONENT_TYPE));
    // Asked before IsDestroyable, so a blueprint agent blocks even when the construction itself
    // could be destroyed.
    if (agent && agent->GetProto() && agent->GetProto()->IsBlueprint())
        return true;
    return !construction->IsDestroyable();
}

f64 vplPlacementEntityDestructor::GetOwnCost(ceEntity* entity) const
{
    const auto* placement =
        dynamic_cast<const vplPSPlacement*>(entity->GetPrototypeSection(sbEPrototypeSection_PLACEMENT, false));
    vplPlacementManager* manager = vplPlacement::s_GetContext().m_pManager;
    // The placement tool's price comes first. The CONDITIONS section is read only when there is no
    // PLACEMENT section, its type is NONE, or the manager or the tool is absent.
    if (placement && placement->GetType() != vplEPlacementType_NONE && manager)
        if (vplPlacement* tool = manager->GetPlacement((u32)placement->GetType()))
        {
            // A state of its own: the manager's placement in progress stays as it is.
            vplPlacementState state;
            state.PrepareFromEntity(entity);
            tool->ComputeDestroyCost(&state);
            return state.m_fDestroyCost;
        }
    const auto* conditions =
        dynamic_cast<splPsMenuCondition*>(entity->GetPrototypeSection(sbEPrototypeSection_CONDITIONS, false));
    return conditions ? conditions->GetDestructionCost() : 0.0;
}

f64 vplPlacementEntityDestructor::GetDestructionCost(ceEntity* entity) const
{
    if (!entity)
        return 0.0;
    // The stack holds only entities whose sum is still open, so this catches a company reached
    // again from inside itself. An entity that was finished in one branch and is met in another is
    // priced again there.
    if (std::find(m_vpCosting.begin(), m_vpCosting.end(), entity) != m_vpCosting.end())
    {
        if (!m_bCycleLogged)
            OX_ERROR("VIEWPLACEMENT", "vplPlacementEntityDestructor: a company is among its own members' companies");
        m_bCycleLogged = true;
        return 0.0;
    }
    // Must be matched by the pop_back below: a return in between would leave the entity on the
    // stack, and its next question would answer 0.
    m_vpCosting.push_back(entity);
    f64 cost = 0.0;
    oxVector<ceEntity*> members;
    // A head with an own cost of 30 and members costing 100 and 50 gives 180. A head listed among
    // its own members is skipped, so it is neither charged twice nor reported as a cycle.
    if (const ceComponent* company = entity->GetComponent(sgmCoCompany::E_COMPONENT_TYPE))
        if (sgmCompany::s_GetMemberEntities(company, members))
            for (ceEntity* member : members)
                if (member && member != entity)
                    cost += GetDestructionCost(member);
    cost += GetOwnCost(entity);
    m_vpCosting.pop_back();
    // Only the outermost call finds the stack empty, so the log flag lasts for the whole question
    // and is cleared for the next one.
    if (m_vpCosting.empty())
        m_bCycleLogged = false;
    return cost;
}

ceEntity* vplPlacementEntityDestructor::TargetOf(ceEntity* entity)
{
    // The flag is tested on the entity asked about, not on the head that may be returned;
    // CanDestroy tests the head's own flag later.
    if (!entity || entity->IsFlagged())
        return nullptr;
    ceEntity* head = s_GetCompanyHead(entity);
    return head ? head : entity;
}

ceEntity* vplPlacementEntityDestructor::ResolveTarget(const sclCollisionShape* shape) const
{
    if (!shape || shape->IsType(sclECollisionType_FOREST) || shape->IsType(sclECollisionType_TRANSPORTJUNCTION) ||
        shape->IsType(sclECollisionType_TERRAINBORDER))
        return nullptr;
    return TargetOf(shape->GetEntity());
}

ceEntity* vplPlacementEntityDestructor::ResolveTarget(const ssfSurface* surface) const
{
    if (!surface)
        return nullptr;
    const ssfESurfaceType type = surface->GetType();
    if (type == ssfESurfaceType_PLACEMENTZONE || type == ssfESurfaceType_PLACEMENTBUILDING ||
        type == ssfESurfaceType_PLACEMENTROAD)
        return nullptr;
    ceEntity* entity = nullptr;
    // Two kinds of surface know an entity; for other kinds the pointer stays null and TargetOf
    // answers null.
    if (const auto* object = dynamic_cast<const vplObjectPlacementSurface*>(surface))
        entity = object->GetEntity();
    else if (auto* placement = dynamic_cast<ssfPlacementSurface*>(const_cast<ssfSurface*>(surface)))
        entity = placement->GetState().GetEntity();
    return TargetOf(entity);
}

void vplPlacementEntityDestructor::DestroyEntities()
{
    // A copy: a destruction may reach back into the list.
    const oxVector<ceEntity*> listed = m_vpEntities;
    // CanDestroy is asked at each entity's turn, so one that an earlier destruction in this loop
    // has put into the DESTROYING state is passed over.
    for (ceEntity* entity : listed)
        if (CanDestroy(entity))
            Destroy(entity);
    // Also drops entities added while the loop ran; they are not destroyed.
    ClearEntities();
}

void vplPlacementEntityDestructor::Destroy(ceEntity* entity) const
{
    if (!entity)
        return;
    if (entity->GetComponent(stCoTransportLine::E_COMPONENT_TYPE))
    {
        if (stTransportManager* transport = stTransportManager::s_FindInstance())
            transport->AddRemovedLine(entity);
        // Returns even when there is no transport manager, so a line never goes on to the type-0
        // message.
        return;
    }
    // DestroyEntities has already filtered junctions out through CanDestroy; this covers direct
    // calls.
    if (entity->GetComponent(stCoTransportJunction::E_COMPONENT_TYPE))
        return;
    // The type-0 message is the destruction: the entity manager reads it and destroys
    // the entity afterwards, so that no reader of the message meets a freed entity.
    if (sbSimMessenger* messenger = sbSimMessenger::s_FindInstance())
        messenger->Send(cmeMessage(0, entity));
}

void vplDeleteEntityDestructor(vplPlacementEntityDestructor* destructor)
{
    // A shared pointer built from a null pointer with a deleter still calls that deleter, hence
    // the test.
    if (destructor)
        OX_DELETE(destructor);
}
