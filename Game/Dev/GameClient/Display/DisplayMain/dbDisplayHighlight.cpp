/*
 * Switches one highlight on or off for an entity and, when it carries a company, for the company's
 * members too. The entry point at the end starts an empty list of served entities, and the
 * recursive helper hands each entity to the display that suits it, then walks the members. That
 * shared list ends the recursion.
 */
#include <algorithm>

#include "ceEntity.h"
#include "cmeMessage.h"
#include "dbCoBuildingDisplay.h"
#include "dbDisplayUtils.h"
#include "dbHighlightDesc.h"
#include "dsfCoSurfaceDisplay.h"
#include "dtCoTransportJunction.h"
#include "dtCoTransportLine.h"
#include "oxVector.h"
#include "sbSimMessenger.h"
#include "sgmCoCompany.h"
#include "sgmCoCompanyAgent.h"
#include "sgmCompany.h"

namespace
{
// The highlight message of a transport or editor display: the switch byte, then the address of
// the road highlight state.
void SendDisplayHighlight(ceEntity* entity, const dbHighlightDesc& highlight)
{
    sbSimMessenger* messenger = sbSimMessenger::s_FindInstance();
    if (!messenger)
        return;
    cmeMessage message(dtCoTransportLine::E_MESSAGE_HIGHLIGHT, entity);
    message.SetParam<u8>(dtCoTransportLine::k_HighlightShowOffset, highlight.m_bEnabled ? 1 : 0);
    // This parameter is the address of the caller's m_Road, not a copy, so it is valid only as
    // long as the highlight description lives.
    message.SetParam<const dtHighlightState*>(dtCoTransportLine::k_HighlightStyleOffset, &highlight.m_Road);
    messenger->SendToEntity(message);
}

void HighlightOnce(ceEntity* entity, const dbHighlightDesc& highlight, oxVector<const ceEntity*>& served)
{
    // An entity already served is left alone. Recording it before the members are visited lets a
    // member list that leads back to the same entity end here.
    if (!entity || std::find(served.begin(), served.end(), entity) != served.end())
        return;
    served.push_back(entity);

    ceComponent* building = entity->GetComponentExact(dbCoBuildingDisplay::E_COMPONENT_TYPE);
    ceComponent* surface = entity->GetComponent(dsfCoSurfaceDisplay::E_COMPONENT_TYPE);
    // The building display comes first: an entity with that component gets neither the message nor
    // the surface highlight, even if it has those components as well.
    if (building)
    {
        if (auto* display = dynamic_cast<dbCoBuildingDisplay*>(building))
        {
            if (highlight.m_bEnabled)
                display->SetPlacementHighlight(true, &highlight.m_Color);
            else
                display->SetPlacementHighlight(false, nullptr);
        }
    }
    else if (entity->GetComponentExact(dtCoTransportJunction::E_COMPONENT_TYPE) ||
             entity->GetComponentExact(dtCoTransportLine::E_COMPONENT_TYPE) ||
             entity->GetComponent(dbDisplayUtils::E_EDITOR_DISPLAY_COMPONENT))
        SendDisplayHighlight(entity, highlight);
    else if (auto* display = dynamic_cast<dsfCoSurfaceDisplay*>(surface))
        display->SetHighlight(highlight);

    // Without a company the walk ends here; otherwise the same description is passed on to the
    // members.
    const auto* coCompany = dynamic_cast<const sgmCoCompany*>(entity->GetComponent(sgmCoCompany::E_COMPONENT_TYPE));
    const sgmCompany* company = coCompany ? coCompany->GetCompany() : nullptr;
    if (!company)
        return;
    // The list is read again at every step: a display call may change the membership.
    for (u32 i = 0; i < (u32)company->GetMembers().size(); ++i)
        if (const sgmCoCompanyAgent* member = company->GetMembers()[i])
            HighlightOnce(member->GetEntity(), highlight, served);
}
} // namespace

void dbDisplayUtils::s_HighlightEntity(ceEntity* entity, const dbHighlightDesc& highlight)
{
    oxVector<const ceEntity*> served;
    HighlightOnce(entity, highlight, served);
}
