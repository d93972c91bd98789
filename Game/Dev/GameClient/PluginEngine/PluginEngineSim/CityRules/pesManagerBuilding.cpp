/*
 * Runs the city's building rules, both inside the simulation step and in answer to messages.
 * ComputeBuildingProcess first calls PreUpdateStepAndTurn, which re-reads the manager pointers,
 * stores the clock and rebuilds the firm lists; when that returns false the step is dropped. It
 * then computes the budget agents that are due and counts down the residences, both relying on the
 * turn, step and pointers just stored. OnMessage and OnNotify run outside this sequence, so the
 * paths there that need the managers refresh the pointers themselves. The firm lists belong to the
 * budget manager and are only filled from here.
 */
#include "pesManagerBuilding.h"

#include <boost/signals2/connection.hpp>

#include <unordered_set>

#include "cbSave.h"
#include "ceEntity.h"
#include "ceEntityManager.h"
#include "ceEntityPrototype.h"
#include "cmeMessage.h"
#include "ctTagManager.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "oxLog.h"
#include "pesSimParams.h"
#include "pesProximityGrid.h"
#include "pesRuleTimers.h"
#include "sbSimLinks.h"
#include "sbSimMessages.h"
#include "sbSimMessenger.h"
#include "scBudgetManager.h"
#include "scCityManager.h"
#include "scCoBudgetAgent.h"
#include "scPsBudgetAgent.h"
#include "scTimeManager.h"
#include "scTimer.h"
#include "scnCoConstructionState.h"
#include "scnConstructionManager.h"
#include "scnConstructionTypes.h"
#include "scuCultureManager.h"
#include "splPlayerManager.h"
#include "srsResourceManager.h"
#include "sczCitizenManager.h"
#include "sczCoJobProvider.h"
#include "sczCoSatisfaction.h"

namespace
{
scnCoConstructionState* pesConstructionOf(ceEntity* entity)
{
    return entity ? static_cast<scnCoConstructionState*>(entity->GetComponent(scnCoConstructionState::E_COMPONENT_TYPE))
                  : nullptr;
}

// A building without a construction state was placed finished.
bool pesIsInService(ceEntity* entity)
{
    const scnCoConstructionState* state = pesConstructionOf(entity);
    // A null entity gives a null state as well, so an agent without an entity also passes as in
    // service.
    return !state || state->GetState() == scnEConstructionState_NORMAL;
}

scCoBudgetAgent* pesBudgetAgentOf(ceEntity* entity)
{
    return entity ? static_cast<scCoBudgetAgent*>(entity->GetComponent(scCoBudgetAgent::E_COMPONENT_TYPE)) : nullptr;
}

bool pesIsPublicBuilding(const scCoBudgetAgent* agent)
{
    // A missing agent or prototype set reads as not public, which puts such a firm among the
    // private ones when the lists are built.
    const scPsBudgetAgent* proto = agent ? agent->GetProto() : nullptr;
    return proto && proto->m_bIsPublicBuilding;
}

bool pesIsCityLink(const scCoBudgetAgent* agent)
{
    const scPsBudgetAgent* proto = agent ? agent->GetProto() : nullptr;
    return proto && proto->IsCityLinkBuilding();
}

void pesUpdateResources()
{
    if (srsResourceManager* resources = srsResourceManager::s_FindInstance())
        resources->Update();
}
} // namespace

MP_IMPLEMENT_DERIVED_PROPERTY_SET(pesManagerBuilding, cmBaseManager)
CM_IMPLEMENT_MANAGER_PROPERTIES(pesManagerBuilding)

void pesManagerBuilding::s_FillPropertySet(mpPropertySet<pesManagerBuilding>& set)
{
    set.AddVariable("ManagerBuilding/NbFirmType", &pesManagerBuilding::m_uNbFirmType, 0);
    set.AddVariable("ManagerBuilding/ComputeFirmStateCpt", &pesManagerBuilding::m_uComputeFirmStateCpt, 0);
    set.AddVariable("ManagerBuilding/NbFirmAddedThisStep", &pesManagerBuilding::m_uNbFirmAddedThisStep, 0);
    set.AddVariable("ManagerBuilding/NbFirmRemovedThisStep", &pesManagerBuilding::m_uNbFirmRemovedThisStep, 0);
}

pesManagerBuilding::pesManagerBuilding()
{
    m_sName = s_szInstanceName;
    // FirmComputeSalePriceModifier compares each sensitivity's layer with this name: a match takes
    // its value from the tax rates instead of from a map layer.
    m_TaxLayerName = "tax";
    m_EnvironmentLayerName = "Environment";
}

// Defined here and not in the header, because the header only forward-declares the types held by
// the unique pointers and their deletion needs the complete types.
pesManagerBuilding::~pesManagerBuilding() = default;

// The pointers are looked up again at every entry point instead of being kept for the manager's
// lifetime. Each may come back null, so users test them.
void pesManagerBuilding::RefreshManagers()
{
    m_pSimParams = pesSimParams::s_FindInstance();
    m_pCitizenManager = sczCitizenManager::s_FindInstance();
    m_pCityManager = scCityManager::s_FindInstance();
    // The city's own clock goes first; the global instance serves when there is no city manager or
    // it holds no clock.
    m_pTimeManager = m_pCityManager && m_pCityManager->GetTimeManager() ? m_pCityManager->GetTimeManager()
                                                                        : scTimeManager::s_FindInstance();
    m_pBudgetManager = scBudgetManager::s_FindInstance();
    m_pCityAccount = m_pBudgetManager ? m_pBudgetManager->GetCityAccount() : nullptr;
    m_pCultureManager = scuCultureManager::s_FindInstance();
    m_pEntityManager = ceEntityManager::s_FindInstance();
    m_pConstructionManager = scnConstructionManager::s_FindInstance();
}

bool pesManagerBuilding::CheckTimers(const char* operation) const
{
    return pesCheckRuleTimers(m_pTimeManager, operation);
}

u32 pesManagerBuilding::NextDraw() { return pesNextRuleDraw(m_pTimeManager); }

u32 pesManagerBuilding::ResidenceCountdownMax(u32 residences)
{
    // The maximum grows with the number of residences so that a large city spreads its updates
    // over more steps: 6000 residences give 6000 * 255 / 12000 = 127, 1000 give 21, raised to 60,
    // and 12000 or more give 255. The product is taken in 64 bits so that it cannot wrap.
    const u32 max = (u32)((u64)residences * E_COUNTDOWN_MAX / E_RESIDENCES_FOR_MAX);
    return max < E_COUNTDOWN_MIN ? (u32)E_COUNTDOWN_MIN : (max > E_COUNTDOWN_MAX ? (u32)E_COUNTDOWN_MAX : max);
}

bool pesManagerBuilding::IsConnected() const { return m_pConnection && m_pConnection->connected(); }

bool pesManagerBuilding::Ignite(const cmIgniteContext& context)
{
    const bool result = cmBaseManager::Ignite(context);
    // One connection whatever the number of Ignites: a second one would handle each
    // message twice.
    m_pConnection.reset();
    // The handler captures this manager, so the connection must not outlive it; the scoped
    // connection disconnects when it is reset or destroyed.
    if (sbSimMessenger* messenger = sbSimMessenger::s_FindInstance())
        m_pConnection = std::make_unique<boost::signals2::scoped_connection>(
            messenger->Connect([this](const cmeMessage& message) { OnMessage(message); }));
    ctTagManager* tags = ctTagManager::s_GetInstance();
    m_pNoZoneTag = tags ? tags->GetTag("NOZAC") : nullptr;
    return result;
}

bool pesManagerBuilding::Stop()
{
    // Disconnected before the base Stop, so that no new message is delivered to a manager that is
    // already stopping.
    m_pConnection.reset();
    return cmBaseManager::Stop();
}

void pesManagerBuilding::RebuildFirmLists()
{
    if (!m_pBudgetManager)
        return;
    scBudgetAgentList& privates = m_pBudgetManager->GetPrivateFirmsInBusiness();
    scBudgetAgentList& active = m_pBudgetManager->GetFirmsInBusiness();
    scBudgetAgentList& bankrupt = m_pBudgetManager->GetBankruptFirms();
    // These are references to the budget manager's own lists, so they are emptied first; otherwise
    // every step would add each firm again.
    privates.Clear();
    active.Clear();
    bankrupt.Clear();
    m_pBudgetManager->GetBudgetAgents().ForEach([&](scCoBudgetAgent* agent) {
        // Bankruptcy is tested before the construction state, so a bankrupt firm is in the
        // bankrupt list alone. An unfinished building is in none of the three, and public
        // buildings and city links are active but not private.
        if (agent->IsBankrupt())
        {
            bankrupt.PushBack(agent);
            return;
        }
        if (!pesIsInService(agent->GetEntity()))
            return;
        active.PushBack(agent);
        if (!pesIsPublicBuilding(agent) && !pesIsCityLink(agent))
            privates.PushBack(agent);
    });
}

bool pesManagerBuilding::PreUpdateStepAndTurn()
{
    RefreshManagers();
    if (!CheckTimers("pesManagerBuilding::PreUpdateStepAndTurn"))
        return false;
    const u32 turn = m_pTimeManager->GetActiveTurn();
    const u32 step = m_pTimeManager->GetActiveStep();
    // Both comparisons must come before the stored values are overwritten. The stored values start
    // at 0xFFFFFFFF, so the first call sees an ordinary turn and step as changed.
    m_bTurnChanged = turn != m_uLastTurn;
    m_bStepChanged = step != m_uLastStep;
    m_uLastTurn = turn;
    m_uLastStep = step;
    m_uNbStepByTurn = m_pTimeManager->GetActiveTurnStepCount();
    m_uNbFirmType = m_pBudgetManager ? m_pBudgetManager->GetFirmsStats().GetFirmTypeCount() : 0u;
    RebuildFirmLists();
    sczCitizenParams* params = m_pCitizenManager ? &m_pCitizenManager->GetParams() : nullptr;
    // Parameters without ranges (no citizens file) have no objectives to compute.
    if (params && params->ForceUpdate && !params->m_vRange.empty())
        params->UpdateObjectives((u32)m_pCitizenManager->GetCitizens().size());
    // Done once per turn, on the first call that sees the new turn, and before
    // ComputeBuildingProcess reads the agents' steps. It is left out when the step is not below
    // the turn's step count.
    if (m_bTurnChanged && m_pBudgetManager && step < m_uNbStepByTurn)
        m_pBudgetManager->GenerateRandomRepartitionForUpdate(step);
    // These counters cover one step: a second call within the same step keeps adding to them.
    if (m_bStepChanged)
    {
        m_uComputeFirmStateCpt = 0;
        m_uNbFirmAddedThisStep = 0;
        m_uNbFirmRemovedThisStep = 0;
    }
    return true;
}

bool pesManagerBuilding::ComputeState(scCoBudgetAgent* agent)
{
    if (!agent)
        return false;
    // An agent already stamped with this turn counts as done, so a repeated call neither computes
    // it twice nor raises the counter.
    if (agent->GetLastUpdateTurn() == (s32)m_uLastTurn)
        return true;
    // The results of the branches are not used: a city link still being built or a bankrupt firm
    // that stays as it is also counts as done for this turn.
    if (pesIsCityLink(agent))
        ComputeCityLinkState(agent);
    else if (agent->IsBankrupt())
        HandleBankruptFirm(agent);
    else
    {
        // The budget update comes before the computation here, while ComputeCityLinkState makes
        // the same call after its own work.
        agent->UpdateTurnBudget();
        m_oFirm.ComputeState(agent);
    }
    ++m_uComputeFirmStateCpt;
    return true;
}

void pesManagerBuilding::ComputeBuildingProcess()
{
    if (!PreUpdateStepAndTurn())
        return;
    if (m_pBudgetManager)
        for (scCoBudgetAgent* agent : m_pBudgetManager->GetBudgetAgents().GetAgents())
        {
            // An agent waits for its step, but one never computed (-1) is taken at once. An agent
            // set to step 5 is passed over at step 3 and taken at step 5, or at step 6 if 5 was
            // missed, because the test is not for equality.
            if (agent->GetUpdateStep() > m_uLastStep && agent->GetLastUpdateTurn() != -1)
                continue;
            if (ComputeState(agent))
            {
                agent->SetUpdateStep(scCoBudgetAgent::E_NO_STEP);
                agent->SetLastUpdateTurn((s32)m_uLastTurn);
            }
        }
    UpdateResidenceCountdowns();
    // Step 0 opens a turn, so the building rights are normally refreshed once a turn and not at
    // every step.
    if (m_uLastStep == 0)
        if (splPlayerManager* players = splPlayerManager::s_FindInstance())
            players->UpdateAllBuildingProtoRight();
}

void pesManagerBuilding::UpdateResidenceCountdowns()
{
    if (!m_pCitizenManager)
        return;
    // A copy: a change of look rebuilds the entity, which changes the list.
    const oxVector<sczCoSatisfaction*> residences = m_pCitizenManager->GetSatisfactions();
    const u32 max = ResidenceCountdownMax((u32)residences.size());
    // The listed components, taken again after each change of look: a rebuild may
    // free components of the copy.
    std::unordered_set<const void*> live;
    bool changed = false;
    u32 looks = m_uLooksChanged;
    for (sczCoSatisfaction* satisfaction : residences)
    {
        // The set is only built after a look has changed, so a step without a change pays nothing
        // for it. Once built it is used for the rest of the loop and renewed at each further
        // change.
        if (looks != m_uLooksChanged)
        {
            live.clear();
            for (const sczCoSatisfaction* listed : m_pCitizenManager->GetSatisfactions())
                live.insert(listed);
            looks = m_uLooksChanged;
            changed = true;
        }
        // The pointer is looked up by address before anything is read through it, because its
        // component may already be freed.
        if (changed && !live.count(satisfaction))
            continue;
        const u32 countdown = satisfaction->m_uUpdateCountdown;
        // A countdown above the maximum, as when the city has shrunk, takes neither branch: with a
        // maximum of 127, a value of 200 is drawn again without an update.
        if (countdown > 0 && countdown <= max)
        {
            satisfaction->m_uUpdateCountdown = countdown - 1;
            continue;
        }
        if (countdown == 0)
        {
            // The entity is read before the two calls, because the component may no longer exist
            // after them.
            ceEntity* entity = satisfaction->GetEntity();
            UpdateResidence(satisfaction);
            UpdateResidenceLook(satisfaction);
            // The look change may have re-created the entity's components: the
            // countdown goes to the satisfaction component the entity holds now.
            satisfaction =
                entity && m_pEntityManager && m_pEntityManager->HasEntity(entity)
                    ? static_cast<sczCoSatisfaction*>(entity->GetComponent(sczCoSatisfaction::E_COMPONENT_TYPE))
                    : nullptr;
            if (!satisfaction)
                continue;
        }
        // The updating step counts as one of the countdown, so a residence is updated
        // every 60 to M steps (a fresh countdown of 59 + r mod (M - 59)).
        satisfaction->m_uUpdateCountdown = (E_COUNTDOWN_MIN - 1) + NextDraw() % (max - (E_COUNTDOWN_MIN - 1));
    }
}

void pesManagerBuilding::OnFirmStartBusiness(scCoBudgetAgent* agent)
{
    ceEntity* entity = agent ? agent->GetEntity() : nullptr;
    if (!entity)
        return;
    RefreshManagers();
    ceEntityPrototype* prototype = entity->GetPrototype();
    OX_INFO("ANTICHEAT", "pesManagerBuilding::OnFirmStartBusiness ( prototype = <%s> ) ",
            prototype ? prototype->GetFilename().c_str() : "");
    if (m_pBudgetManager)
    {
        // Added at once so that the firm is known before the next rebuild: cFirm::ComputeState
        // logs an error for an agent missing from this list.
        m_pBudgetManager->GetFirmsInBusiness().PushBack(agent);
        if (!pesIsPublicBuilding(agent))
            m_pBudgetManager->GetPrivateFirmsInBusiness().PushBack(agent);
    }
    if (auto* provider = static_cast<sczCoJobProvider*>(entity->GetComponent(sczCoJobProvider::E_COMPONENT_TYPE)))
        provider->OpenJobs();
}

void pesManagerBuilding::OnMessage(const cmeMessage& message)
{
    const s32 type = message.GetType();
    auto* entity = static_cast<ceEntity*>(message.GetData());
    switch (type)
    {
    case E_MESSAGE_JOB_CHANGED:
    {
        ++m_uMessagesHandled;
        auto* provider = static_cast<ceComponent*>(sbGetMessageObject(message));
        ceEntity* building = provider ? provider->GetEntity() : nullptr;
        // A change of staff alters production, so the firm is recomputed immediately. Its turn
        // stamp is left alone, and its regular computation of the turn still takes place.
        if (entity && building)
            if (scCoBudgetAgent* agent = pesBudgetAgentOf(building))
            {
                RefreshManagers();
                m_oFirm.ComputeState(agent);
            }
        break;
    }
    case E_MESSAGE_CONSTRUCTION_CHANGED:
    {
        ++m_uMessagesHandled;
        const sbSimLinks::ViewStateFn view = sbSimLinks::s_Get().m_pfnViewState;
        // Without a view function the city counts as being played; with one, any other view state
        // ignores the change.
        if (view && view() != E_VIEW_STATE_PLAY)
            break;
        const scnCoConstructionState* state = pesConstructionOf(entity);
        // The firm is not opened here. The start message goes through the messenger and comes back
        // to this handler in the next case, so other listeners can receive it too.
        if (state && state->GetState() == scnEConstructionState_NORMAL && pesBudgetAgentOf(entity))
            if (sbSimMessenger* messenger = sbSimMessenger::s_FindInstance())
                messenger->Send(cmeMessage(E_MESSAGE_FIRM_START, entity));
        break;
    }
    case E_MESSAGE_FIRM_START:
    case E_MESSAGE_FIRM_REVIVED:
    {
        ++m_uMessagesHandled;
        if (scCoBudgetAgent* agent = pesBudgetAgentOf(entity))
        {
            OnFirmStartBusiness(agent);
            pesUpdateResources();
        }
        break;
    }
    case E_MESSAGE_FIRM_REMOVED:
        ++m_uMessagesHandled;
        // The firm lists are not touched, since the next step rebuilds them.
        pesUpdateResources();
        break;
    default:
        break;
    }
}

void pesManagerBuilding::OnNotify(s32 type, s32 param, void* data)
{
    cmBaseManager::OnNotify(type, param, data);
    if (type != E_NOTIFY_CITY_LOADED)
        return;
    RefreshManagers();
    if (m_pCitizenManager)
    {
        sczCitizenParams& params = m_pCitizenManager->GetParams();
        if (params.ForceUpdate && !params.m_vRange.empty())
            params.UpdateObjectives((u32)m_pCitizenManager->GetCitizens().size());
        // Only the satisfaction is refreshed: looks and countdowns stay as they are, so no look
        // change rebuilds entities during this loop.
        const oxVector<sczCoSatisfaction*> residences = m_pCitizenManager->GetSatisfactions();
        for (sczCoSatisfaction* satisfaction : residences)
            UpdateResidence(satisfaction);
    }
    if (data)
        static_cast<cbSave*>(data)->AddPercent(20.0f);
}
