/*
 * Runs the life cycle of the placement handler and the visitor parameters alongside the gem
 * manager's own. Init makes both, Ignite loads the parameters and lists the handler with the
 * placement tools through the view links, Stop undoes that, and Exit deletes both. A flag records
 * whether the handler is listed, so it is added and removed once per cycle. Connection checks and
 * Lua queries go to the ski transport manager when there is one.
 */
#include "pesGemTourismBase.h"

#include "cbPools.h"
#include "ceEntity.h"
#include "oxMem.h"
#include "pesGemCompany.h"
#include "pesGemSkiParams.h"
#include "pesPlacementCollisionHandler.h"
#include "pesSkiTransportManager.h"
#include "pesViewLinks.h"
#include "sbCoEntityPosition.h"

pesGemTourismBase::pesGemTourismBase(const char* managerName, const char* gemName)
{
    m_sName = managerName;
    m_GemName = gemName;
}

pesGemTourismBase::~pesGemTourismBase()
{
    // Deleted without Exit: the placement tools must not keep the handler.
    RemoveCollisionHandler();
    OX_DELETE(m_pCollisionHandler);
}

bool pesGemTourismBase::Init()
{
    bool result = sgmGemManager::Init();
    // A repeated Init keeps the existing handler and parameters but sets them up again.
    if (!m_pCollisionHandler)
        m_pCollisionHandler = OX_NEW(E_POOL_GEM) pesPlacementCollisionHandler();
    // The call stands left of the AND so that it runs even when an earlier step failed.
    result = (m_pCollisionHandler && m_pCollisionHandler->Setup()) && result;
    if (!m_pParams)
        m_pParams = NewParams();
    // A gem whose NewParams gives null simply runs without parameters, and Init does not fail for
    // it.
    if (m_pParams)
        result = m_pParams->Init() && result;
    return result;
}

bool pesGemTourismBase::Ignite(const cmIgniteContext& context)
{
    const bool result = sgmGemManager::Ignite(context);
    // A missing parameter file is logged and does not fail the gem.
    if (m_pParams)
        m_pParams->Ignite(context);
    const pesViewLinks& links = pesViewLinks::s_Get();
    // Without the link function the flag stays false, so a later Ignite tries again.
    if (m_pCollisionHandler && !m_bHandlerAdded && links.m_pfnAddPlacementHandler)
    {
        links.m_pfnAddPlacementHandler(m_pCollisionHandler);
        m_bHandlerAdded = true;
    }
    return result;
}

bool pesGemTourismBase::Stop()
{
    RemoveCollisionHandler();
    if (m_pParams)
        m_pParams->Stop();
    return sgmGemManager::Stop();
}

bool pesGemTourismBase::Exit()
{
    const bool result = sgmGemManager::Exit();
    // The release comes first in the expression, so it happens even when the base Exit failed.
    return ReleaseHandlerAndParams() && result;
}

bool pesGemTourismBase::ReleaseHandlerAndParams()
{
    bool result = true;
    if (m_pCollisionHandler)
    {
        // Out of the placement tools' list first, so it is deleted once, here.
        RemoveCollisionHandler();
        result = m_pCollisionHandler->Shutdown() && result;
        OX_DELETE(m_pCollisionHandler);
        // Init makes a new handler only when this is null, so clearing it lets the gem be
        // initialised again after Exit.
        m_pCollisionHandler = nullptr;
    }
    if (m_pParams)
    {
        result = m_pParams->Exit() && result;
        m_pParams.reset();
    }
    return result;
}

// Stop, the release and the destructor all call this; the flag makes every call after the first do
// nothing.
void pesGemTourismBase::RemoveCollisionHandler()
{
    if (!m_bHandlerAdded)
        return;
    if (pesViewLinks::s_Get().m_pfnRemovePlacementHandler)
        pesViewLinks::s_Get().m_pfnRemovePlacementHandler(m_pCollisionHandler);
    m_bHandlerAdded = false;
}

std::unique_ptr<pesGemVisitParams> pesGemTourismBase::NewParams() { return nullptr; }

bool pesGemTourismBase::CanSave(s32 arg) { return arg != 0 ? true : sgmGemManager::CanSave(0); }

bool pesGemTourismBase::Reset(s32 arg) { return arg != 0 ? true : sgmGemManager::Reset(0); }

bool pesGemTourismBase::IsGemType(s32 gemType) { return gemType == E_GEM_TYPE_ANY || gemType == E_GEM_TYPE_TOURISM; }

// Companies made by s_New have to go back through s_Delete, which is why the two overrides belong
// together.
sgmCompany* pesGemTourismBase::NewCompany() { return pesGemCompany::s_New(this); }

void pesGemTourismBase::DeleteCompany(sgmCompany* company) { pesGemCompany::s_Delete(company); }

bool pesGemTourismBase::AcceptEntity(ceComponent* component)
{
    pesSkiTransportManager* ski = pesSkiTransportManager::s_FindInstance();
    if (!ski || !component)
        return true;
    // The building's position component, given or found on its entity.
    auto* position = dynamic_cast<sbCoEntityPosition*>(component);
    if (!position && component->GetEntity())
        position = dynamic_cast<sbCoEntityPosition*>(
            component->GetEntity()->GetComponent(sbCoEntityPosition::E_COMPONENT_TYPE));
    // Only a component that leads to a position is checked; everything else is accepted.
    return position ? ski->CheckBuildingConnection(position) : true;
}

bool pesGemTourismBase::ExportToLua(lua_State* state, s32 tableIndex)
{
    pesSkiTransportManager* ski = pesSkiTransportManager::s_FindInstance();
    return ski && ski->ExportToLua(state, tableIndex);
}

// Goes through the virtual ExportToLua, so an override of that changes both.
bool pesGemTourismBase::FillLuaInfo(lua_State* state, s32 tableIndex) { return ExportToLua(state, tableIndex); }

void pesGemTourismBase::GetLuaInfo(lua_State* state, s32 tableIndex, stoCoParkEntrance* entrance)
{
    if (pesSkiTransportManager* ski = pesSkiTransportManager::s_FindInstance())
        ski->GetSkiLiftLuaInfo(state, tableIndex, entrance);
}
