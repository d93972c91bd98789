/*
 * Maps a placement type to a new tool and carries out a destroy for the entity a placement state
 * holds. The destroy goes one of two ways: a message that names the entity, or a change of its
 * construction state that also notes the account concerned.
 */
#include "vplAreaTools.h"

#include "cbPools.h"
#include "ceEntity.h"
#include "cmeMessage.h"
#include "oxMem.h"
#include "sbSimMessenger.h"
#include "scnCoConstructionState.h"
#include "scnConstructionTypes.h"
#include "sgmCoCompanyAgent.h"
#include "sgmCompany.h"
#include "vplPSPlacement.h"
#include "vplPlacementEarthView.h"
#include "vplPlacementEntityDestructor.h"
#include "vplPlacementForest.h"
#include "vplPlacementPlaza.h"
#include "vplPlacementState.h"
#include "vplPlacementSurface.h"

vplPlacement* vplCreateAreaTool(s32 type)
{
    switch (type)
    {
    case vplEPlacementType_EARTHVIEW:
        return OX_NEW(E_POOL_VIEW) vplPlacementEarthView();
    case vplEPlacementType_SURFACE:
        return OX_NEW(E_POOL_VIEW) vplPlacementSurface();
    case vplEPlacementType_FOREST:
        return OX_NEW(E_POOL_VIEW) vplPlacementForest();
    case vplEPlacementType_PLAZA:
        return OX_NEW(E_POOL_VIEW) vplPlacementPlaza();
    default:
        return nullptr;
    }
}

bool vplDestroyAreaEntity(vplPlacementState* state)
{
    ceEntity* entity = state->GetEntity();
    if (!entity || entity->IsFlagged())
        return false;
    auto* construction =
        dynamic_cast<scnCoConstructionState*>(entity->GetComponent(scnCoConstructionState::E_COMPONENT_TYPE));
    // An entity without construction state cannot enter DESTROYING, so it takes the direct way
    // even outside free build. m_pAccount is left as it was on this path.
    if (vplPlacementEntityDestructor::s_IsFreeBuild() || !construction)
    {
        if (sbSimMessenger* messenger = sbSimMessenger::s_FindInstance())
            messenger->Send(cmeMessage(0, entity));
        return true;
    }
    construction->SetState(scnEConstructionState_DESTROYING);
    // The account needs both an agent and its company; when either is absent, m_pAccount keeps its
    // value and the result is still true.
    if (auto* agent = dynamic_cast<sgmCoCompanyAgent*>(entity->GetComponent(sgmCoCompanyAgent::E_COMPONENT_TYPE)))
        if (sgmCompany* company = agent->GetCompany())
            state->m_pAccount = company->GetAccount();
    return true;
}
