// The budget manager's steps of a turn, its agent lists and its firm queries.
#include <algorithm>
#include <limits>

#include "ceComponent.h"
#include "ceEntity.h"
#include "ceEntityPrototype.h"
#include "cmNotification.h"
#include "cmNotificationIds.h"
#include "csLuaState.h"
#include "csScriptManager.h"
#include "oxLog.h"
#include "pesSimParams.h"
#include "sbEPrototypeSection.h"
#include "scBudgetAccount.h"
#include "sgmCompany.h"
#include "scBudgetManager.h"
#include "scCityAccount.h"
#include "scCoBudgetAgent.h"
#include "scCoResourceAgent.h"
#include "scnConstructionManager.h"
#include "scPsBudgetAgent.h"
#include "scTimeManager.h"
#include "scTimer.h"
#include "scuConfigCulture.h"
#include "scuCultureManager.h"
#include "sczPsJobProvider.h"
#include "splPlayerManager.h"

namespace
{
constexpr const char* kStepsModule = "SIM";

bool IsBudgetAgent(ceComponent* component)
{
    return component && component->IsKindOf(scCoBudgetAgent::E_COMPONENT_TYPE);
}
} // namespace

void scBudgetManager::UpdateBudget()
{
    for (scBudgetAccount* account : m_vBudgetAccounts)
        account->ResetTurn();
    m_vBudgetAgents.ForEach([](scCoBudgetAgent* agent) { agent->UpdateTurnBudget(); });
    UpdateAccountLines();
}

void scBudgetManager::UpdateAccountLines()
{
    for (scBudgetAccount* account : m_vBudgetAccounts)
        if (account != m_pCityAccount)
            account->UpdateLines();
    if (m_pCityAccount)
        for (scBudgetAccount* account : m_vBudgetAccounts)
            m_pCityAccount->CheckBankruptcy(account);
    for (scBudgetAccount* account : m_vBudgetAccounts)
        account->UpdateDebtLine();
    if (m_pCityAccount)
        m_pCityAccount->UpdateLines();
}

void scBudgetManager::ComputeBudget()
{
    for (scBudgetAccount* account : m_vBudgetAccounts)
        account->ResetTurn();
    // One walk: each agent's turn is computed, closed and counted while its memory is
    // at hand. The accounts' lines read only the accounts, so they follow the walk.
    m_oFirmsStats.BeginPass();
    m_vBudgetAgents.ForEach([this](scCoBudgetAgent* agent) {
        agent->UpdateTurnBudget();
        agent->CloseTurn();
        m_oFirmsStats.AddFirm(agent);
    });
    UpdateAccountLines();
    m_oFirmsStats.EndPass();
    for (scBudgetAccount* account : m_vBudgetAccounts)
        account->ApplyTurnCashFlow();
    // Run at a turn's first step, the computation closes the turn before: its samples were
    // taken during it. The clock's turn 0 has no step, so its close is no month.
    const scTimeManager* time = scTimeManager::s_FindInstance();
    const scTimer* clock = time ? (time->GetCityTimer() ? time->GetCityTimer() : time->GetActiveTimer()) : nullptr;
    if (!clock)
        return;
    const u32 closed = clock->GetStep() == 0 ? clock->GetTurn() - (clock->GetTurn() > 0 ? 1u : 0u) : clock->GetTurn();
    if (closed > 0)
        cmNotification::SendAll(cmNotification::E_NOTIFY_MANAGERS, E_NOTIFY_TURN_CLOSED, (s32)closed, nullptr);
}

void scBudgetManager::UpdateFirmsStats()
{
    m_oFirmsStats.BeginPass();
    m_oFirmsStats.AddFirms(m_vBudgetAgents);
    m_oFirmsStats.EndPass();
    m_oFirmsStats.WriteLuaState();
    // Without a firm script (no city, or one without firms) there is no one to tell; a
    // city's missing FIRMS table was reported once, when its scene was made.
    csScriptManager* scripts = csScriptManager::s_FindInstance();
    if (scripts && scripts->GetLuaState() && scFirmsStats::s_HasFirmsTable())
        scripts->GetLuaState()->DoStringRef(oxString("FIRMS:OnUpdateFirmsStats()"));
    m_oFirmsStats.ReadLuaCounters();
}

void scBudgetManager::ResetSimulation()
{
    ResetAccounts();
    m_vBudgetAgents.ForEach([](scCoBudgetAgent* agent) { agent->UpdateTurnBudget(); });
    m_vBudgetAgents.ForEach([](scCoBudgetAgent* agent) { agent->ResetBudget(); });
    for (scBudgetAccount* account : m_vBudgetAccounts)
        account->LoadProto();
    if (m_pCityAccount)
        m_pCityAccount->ReloadInitialTaxes();
}

void scBudgetManager::GenerateRandomRepartitionForUpdate(u32 firstStep)
{
    scTimeManager* time = scTimeManager::s_FindInstance();
    const u32 steps = time ? time->GetActiveTurnStepCount() : 0;
    // A first step at or past the steps per turn would wrap the range: reported, nothing changed.
    const bool valid = firstStep < steps;
    OX_ASSERT_TEXT(valid, kStepsModule, "uRangeRandom>0",
                   "scBudgetManager::GenerateRandomRepartitionForUpdate : invalid RangeRandom");
    if (!valid)
        return;
    const u32 range = steps - firstStep;
    m_vBudgetAgents.ForEach(
        [&](scCoBudgetAgent* agent) { agent->SetUpdateStep(firstStep + time->GetRandom() % range); });
}

void scBudgetManager::OnNotify(s32 type, s32 param, void* data)
{
    ceComponentManager::OnNotify(type, param, data);
    // A new city's buildings and their prototypes are made after CanSave built the
    // firm types: once the city's scene stands its prototypes are matched to their
    // firm types, as a loaded city's are once its references are resolved. Without it
    // a new city's firms would belong to no firm type until the city is saved and
    // loaded again.
    // A scene without firms (the plain start-up's) needs no firm script: only a scene
    // with firms reports a missing FIRMS table.
    if (type == (s32)E_NOTIFY_SCENE_CREATED && param == 0)
    {
        m_oFirmsStats.RebuildAndReset(!m_vBudgetAgents.IsEmpty());
        return;
    }
    if (type != (s32)E_LOAD_FINISHED_NOTIFICATION)
        return;
    TakeLoadedLists();
    m_vBudgetAgents.Compact();
    m_vBudgetAgents.ForEach([this](scCoBudgetAgent* agent) {
        if (agent->GetProto() && agent->GetProto()->IsCityLinkBuilding())
            m_vCityLinkAgents.PushBack(agent);
    });
    for (scCoBudgetAgent* agent : m_vBlueprintAgents.GetAgents())
        if (!agent->GetProto() || agent->GetProto()->GetBlueprint().IsEmpty())
            m_vBlueprintAgents.Remove(agent);
    m_vBlueprintAgents.Compact();
    m_oFirmsStats.RebuildAndReset(!m_vBudgetAgents.IsEmpty());
    // The firm types' immigration and emigration counters are the script's: the code saved
    // with the city put them back into FIRMS.State while it loaded, and the types go on from
    // them instead of from nothing.
    m_oFirmsStats.ReadLuaCounters();
}

void scBudgetManager::OnComponentAdded(ceEntity* entity, ceComponent* component)
{
    if (IsBudgetAgent(component))
    {
        scCoBudgetAgent* agent = static_cast<scCoBudgetAgent*>(component);
        m_vBudgetAgents.PushBack(agent);
        if (const scPsBudgetAgent* section = agent->GetProto())
        {
            if (section->IsBlueprint())
            {
                if (section->GetBlueprintStep() == 0)
                {
                    agent->SetBlueprintSerial(m_uNextBlueprintSerial++);
                    if (splPlayerManager* players = splPlayerManager::s_FindInstance())
                        players->RemoveConditionTag(section->GetBlueprint());
                }
                m_vBlueprintAgents.PushBack(agent);
            }
            if (section->IsCityLinkBuilding())
                m_vCityLinkAgents.PushBack(agent);
            // A city's buildings load their prototypes after the firm types were built:
            // without this match such a firm would have no type, pay no profit tax and
            // never count in its type's statistics.
            ceEntityPrototype* prototype = entity ? entity->GetPrototype() : nullptr;
            auto* own =
                prototype ? static_cast<scPsBudgetAgent*>(prototype->GetSection(sbEPrototypeSection_BUDGETAGENT, false))
                          : nullptr;
            if (own == section && !own->m_bFirmTypesMatched && m_oFirmsStats.GetFirmTypeCount() > 0)
                m_oFirmsStats.MatchPrototype(prototype, *own);
        }
    }
    ceComponentManager::OnComponentAdded(entity, component);
}

void scBudgetManager::OnComponentRemoved(ceEntity* entity, ceComponent* component)
{
    ceComponentManager::OnComponentRemoved(entity, component);
    // A component the agents' list holds is a budget agent: its type is read only
    // otherwise, which spares each removal a read of the component's own memory.
    scCoBudgetAgent* agent = m_vBudgetAgents.RemoveAt(component);
    if (!agent)
    {
        if (!IsBudgetAgent(component))
            return;
        agent = static_cast<scCoBudgetAgent*>(component);
    }
    m_vPrivateFirmsInBusiness.Remove(agent);
    m_vFirmsInBusiness.Remove(agent);
    m_vBankruptFirms.Remove(agent);
    m_vBlueprintAgents.Remove(agent);
    m_vCityLinkAgents.Remove(agent);
}

void scBudgetManager::CollectBlueprintAgents(oxVector<scCoBudgetAgent*>& out, const oxFixedString& blueprint) const
{
    out.clear();
    m_vBlueprintAgents.ForEach([&](scCoBudgetAgent* agent) {
        if (agent->GetProto() && agent->GetProto()->GetBlueprint() == blueprint)
            out.push_back(agent);
    });
}

scCoBudgetAgent* scBudgetManager::FindBlueprintAgent(const oxFixedString& blueprint, u32 serial) const
{
    for (scCoBudgetAgent* agent : m_vBlueprintAgents.GetSlots())
        if (agent && agent->GetProto() && agent->GetProto()->GetBlueprint() == blueprint &&
            agent->GetBlueprintSerial() == serial)
            return agent;
    return nullptr;
}

bool scBudgetManager::RestartBankruptFirm(scCoBudgetAgent* agent)
{
    if (!agent || !agent->IsBankrupt() || !m_vBankruptFirms.Remove(agent))
        return false;
    // Listed again whole, wherever it was already: a revived firm is never left bankrupt.
    m_vFirmsInBusiness.PushBack(agent);
    m_vPrivateFirmsInBusiness.PushBack(agent);
    agent->SetBankrupt(false);
    return true;
}

void scBudgetManager::RestartAllBankruptFirms()
{
    for (scCoBudgetAgent* agent : m_vBankruptFirms.GetAgents())
        RestartBankruptFirm(agent);
}

void scBudgetManager::DestroyZoneFirms()
{
    for (scCoBudgetAgent* agent : m_vBudgetAgents.GetAgents())
    {
        const scPsBudgetAgent* section = agent->GetProto();
        if (section && !section->m_bIsPublicBuilding && section->GetBlueprint().IsEmpty() && agent->GetEntity())
            scnConstructionManager::s_DestroyZoneBuilding(agent->GetEntity());
    }
}

void scBudgetManager::GetCityLinkResourceTotals(s32 kind, const oxFixedString& resource, u32& interCityTotal,
                                                u32& total, u32& largestRange) const
{
    interCityTotal = total = largestRange = 0;
    m_vCityLinkAgents.ForEach([&](scCoBudgetAgent* agent) {
        const scPsBudgetAgent* section = agent->GetProto();
        const oxEnum<scETransportInterCity>* link = section ? &section->GetIsCityLink() : nullptr;
        const s32 value = link && link->IsValid() ? link->GetValue() : -1;
        if (kind != scETransportInterCity_no && kind != value)
            return;
        u32 number = 0;
        if (agent->GetEntity() && scCoResourceAgent::s_GetProductionOf(agent->GetEntity(), resource, number))
        {
            total += number;
            if (agent->GetCityLinkInterCityRange() > 0)
                interCityTotal += number;
        }
        largestRange = std::max(largestRange, agent->GetCityLinkInterCityRange());
    });
}

scCoBudgetAgent* scBudgetManager::GetMainCoBudgetAgentInCompany(ceComponent* company) const
{
    if (!company)
        return nullptr;
    oxVector<ceEntity*> members;
    if (!sgmCompany::s_GetMemberEntities(company, members))
    {
        OX_ERROR(kStepsModule, "scBudgetManager::GetMainCoBudgetAgentInCompany: coCompany with no sgmCompany*");
        return nullptr;
    }
    for (ceEntity* member : members)
    {
        if (!member)
            continue;
        const sczPsJobProvider* jobs = s_GetJobProviderSection(member->GetComponent(E_JOB_PROVIDER_COMPONENT));
        ceComponent* agent = member->GetComponent(scCoBudgetAgent::E_COMPONENT_TYPE);
        if (jobs && jobs->GetMaxJob() > 0 && agent)
            return static_cast<scCoBudgetAgent*>(agent);
    }
    return nullptr;
}

ceEntity* scBudgetManager::GetCompanyBudgetAgentEntity(ceEntity* entity) const
{
    if (!entity)
        return nullptr;
    ceComponent* company = entity->GetComponent(E_COMPANY_COMPONENT);
    if (!company && entity->GetComponent(scCoBudgetAgent::E_COMPONENT_TYPE))
        if (ceComponent* companyAgent = entity->GetComponent(E_COMPANY_AGENT_COMPONENT))
            company = sgmCompany::s_GetCoCompanyOfAgent(companyAgent);
    if (!company)
        return nullptr;
    scCoBudgetAgent* agent = GetMainCoBudgetAgentInCompany(company);
    return agent ? agent->GetEntity() : nullptr;
}

sczPsJobProvider* scBudgetManager::s_GetJobProviderSection(ceComponent* jobProvider)
{
    ceEntity* entity = jobProvider ? jobProvider->GetEntity() : nullptr;
    return entity ? static_cast<sczPsJobProvider*>(entity->GetPrototypeSection(sbEPrototypeSection_JOBPROVIDER, true))
                  : nullptr;
}

f64 scBudgetManager::GetJobProviderSalaryCost(ceComponent* jobProvider) const
{
    if (!jobProvider)
        return 0.0;
    sczPsJobProvider* pPsJobProvider = s_GetJobProviderSection(jobProvider);
    OX_ASSERT_TEXT(pPsJobProvider, kStepsModule, "pPsJobProvider", "NULL pointer!");
    if (!pPsJobProvider)
        return 0.0;
    if (pPsJobProvider->GetCachedSalary() >= 0.0)
        return pPsJobProvider->GetCachedSalary();
    f64 cost = 0.0;
    if (const scuCultureManager* cultures = scuCultureManager::s_FindInstance())
    {
        const oxVector<scuConfigCulture*>& configs = cultures->GetConfigCultures();
        const oxVector<u32>& jobs = pPsJobProvider->GetMaxJobValues();
        for (u32 i = 0; i < configs.size() && i < jobs.size(); ++i)
            if (configs[i])
                cost += (f64)configs[i]->m_fStandardSalary * (f64)jobs[i];
    }
    pPsJobProvider->SetCachedSalary(cost);
    return cost;
}

bool scBudgetManager::CalcFirmEmigrationWishScore(const scCoBudgetAgent* agent, f32& score, bool& tooYoung,
                                                  bool& economicProblem, bool& resourceProblem) const
{
    score = std::numeric_limits<f32>::lowest();
    tooYoung = economicProblem = resourceProblem = false;
    OX_ASSERT_TEXT(agent, "AppliMain", "_pCoBudgetAgent",
                   "pesManagerBuilding::CalcFirmEmigrationWishScore : NULL pointer scCoBudgetAgent!");
    if (!agent || !agent->CanGoBankrupt())
        return false;
    score = 0.0f;
    // The simulation parameters' defaults when there are none.
    const pesSimParams* params = pesSimParams::s_FindInstance();
    const u32 youngTurns = params ? params->m_uCompanyNbTurnsTooYoungToDie : 5;
    const u32 averagedTurns = params ? params->m_uCompanyNbTurnsMarginAvg : 5;
    f64 averageBalance = 0.0;
    f32 health = 0.0f;
    u32 turnsFound = 0;
    bool allNegative = false;
    agent->GetAverages(averageBalance, health, turnsFound, allNegative, averagedTurns);
    if (agent->GetCreationTurn() == -1)
        tooYoung = true;
    else
    {
        // A creation turn after the clock's turn (a changed clock) counts as just created.
        const scTimeManager* time = scTimeManager::s_FindInstance();
        u32 turns = 0, steps = 0, total = 0;
        if (time && (u32)agent->GetCreationTurn() <= time->GetActiveTurn())
            time->GetStepsSince((u32)agent->GetCreationTurn(), 0, turns, steps, total);
        if (turns < std::max(averagedTurns, youngTurns))
            tooYoung = true;
        else
        {
            f32 margin = 0.0f;
            economicProblem = agent->GetProfitability(margin) && margin < 0.0f;
        }
    }
    u32 overProduced = 0, underSupplied = 0, flagged = 0;
    resourceProblem = agent->GetResourceProblemCounts(overProduced, underSupplied, flagged) &&
                      (overProduced > 0 || underSupplied > 0 || flagged > 0);
    if (!tooYoung)
        score += 100.0f;
    if (economicProblem)
        score += 500.0f;
    if (resourceProblem)
        score = score + 10.0f + (f32)overProduced + (f32)underSupplied + 100.0f * (f32)flagged;
    score += 100.0f - health;
    return true;
}
