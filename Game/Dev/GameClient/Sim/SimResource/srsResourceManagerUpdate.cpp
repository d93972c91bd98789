// The resource manager's per-step recount of every type's production and
// consumption, and the judgement of each type's health state and price.
#include <cmath>
#include <cstdint>

#include "ceEntity.h"
#include "oxLog.h"
#include "pesSimParams.h"
#include "scBonusManager.h"
#include "sgmCompany.h"
#include "scBudgetManager.h"
#include "scCoBudgetAgent.h"
#include "scCoResourceAgent.h"
#include "scPsBudgetAgent.h"
#include "scTimeManager.h"
#include "sczCitizenManager.h"
#include "srsResourceManager.h"
#include "srsResourceParams.h"
#include "srsResourceType.h"

namespace
{
constexpr const char* kUpdateModule = "AppliMain";

// A sum of the step, held at the field's bounds instead of wrapping.
s32 AddClamped(s32 total, s64 amount)
{
    const s64 sum = (s64)total + amount;
    return sum > INT32_MAX ? INT32_MAX : sum < INT32_MIN ? INT32_MIN : (s32)sum;
}

// The first argument picks the overload: the signed type figures use the one above, the unsigned
// market totals this one, which stops at 0 instead of going negative.
u32 AddClamped(u32 total, s64 amount)
{
    const s64 sum = (s64)total + amount;
    return sum > (s64)UINT32_MAX ? UINT32_MAX : sum < 0 ? 0u : (u32)sum;
}

// base x (1 + percent / 100) in single precision, truncated toward zero; a result
// below zero (a bonus under -100 %) or not a number counts 0, one above the s32 range
// counts its maximum.
s64 WithBonus(f32 base, f32 percent)
{
    // A base of 5 with a bonus of 50 percent gives 7.5, which is returned as 7.
    const f32 scaled = base * (1.0f + percent / 100.0f);
    // The comparison is negated so that NaN, for which every comparison is false, also ends here.
    if (!(scaled > 0.0f))
        return 0;
    return scaled >= 2147483647.0f ? (s64)INT32_MAX : (s64)scaled;
}

// A type whose minimum and maximum market prices are equal stays out of the in-city market totals.
bool IsMarketResource(const srsResourceTypeProto& proto)
{
    return proto.GetFindResource() == srsEFindResource_INCITY && proto.m_fMarketMinPrice != proto.m_fMarketMaxPrice;
}

// The budget agent that lets the agent's flows count, or null: none, bankrupt, or a
// city link without range.
const scCoBudgetAgent* CountingBudgetAgent(const scCoResourceAgent& agent)
{
    const ceEntity* entity = agent.GetEntity();
    const auto* budget =
        entity ? static_cast<const scCoBudgetAgent*>(entity->GetComponent(scCoBudgetAgent::E_COMPONENT_TYPE)) : nullptr;
    // Here a missing budget excludes the agent, whereas s_IsBankrupt treats it as not bankrupt.
    if (!budget || budget->GetBankruptFlag() != 0)
        return nullptr;
    const scPsBudgetAgent* section = budget->GetProto();
    if (section && section->IsCityLinkBuilding() && budget->GetCityLinkInterCityRange() == 0)
        return nullptr;
    return budget;
}
} // namespace

void srsResourceManager::UpdateConsumption()
{
    OX_ASSERT_TEXT(m_psrsResourceParams, kUpdateModule, "m_psrsResourceParams", "NULL pointer!");
    if (!m_psrsResourceParams)
        return;
    // Without a citizen manager the consumption is worked out for a population of 0.
    const sczCitizenManager* citizens = sczCitizenManager::s_FindInstance();
    m_psrsResourceParams->UpdateConsumption(citizens ? (u32)citizens->GetCitizens().size() : 0u);
}

// The quantity is written only on success, so a caller must set or reset it for the false case.
bool srsResourceManager::GetCitizenConsumption(const srsResourceType* type, u32& quantity) const
{
    OX_ASSERT_TEXT(m_psrsResourceParams, kUpdateModule, "m_psrsResourceParams", "NULL pointer!");
    if (!m_psrsResourceParams || !type)
        return false;
    u32 value = 0;
    if (!m_psrsResourceParams->GetCurrentConsumption(type->GetName(), value))
        return false;
    quantity = value;
    return true;
}

// Recounts in a fixed order: every type is reset and given its city figures, then the agents'
// flows are added, then health and price are judged from the finished sums. Judging earlier would
// compare partial totals.
void srsResourceManager::Update(bool countStep)
{
    UpdateConsumption();
    const scBonusManager* bonuses = scBonusManager::s_FindInstance();
    OX_ASSERT_TEXT(bonuses, kUpdateModule, "pBonusManager", "NULL pointer!");
    for (srsResourceType* type : m_vpResourceTypes)
    {
        if (!type)
            continue;
        srsResourceTypeState& state = type->GetState();
        // Health and its step count are carried across Reset, because UpdateHealthStates compares
        // the new health with the previous step's and continues the count.
        const srsERessourceHealth health = state.m_eHealthState;
        const u32 steps = state.m_uNbStepsSinceStateChanged;
        state.Reset();
        state.m_eHealthState = health;
        state.m_uNbStepsSinceStateChanged = steps;
        // Production starts from the import plus the market's base quantity, before any firm adds
        // its share.
        state.m_iCityProductionCurrent = state.m_iCityProductionPotential =
            AddClamped(state.m_iCityImport, type->GetProto().m_iMarketBaseQty);
        u32 demand = 0;
        if (!GetCitizenConsumption(type, demand))
            demand = 0;
        const char* name = type->GetName().c_str();
        // Only this theoretical figure takes the city bonus. With a demand of 200 and a bonus of
        // 50 percent it becomes 300, while the two totals below add the plain 200.
        state.m_iCityConsumptionCurrentPopTheoric =
            (s32)WithBonus((f32)demand, bonuses ? bonuses->GetCityConsumptionBonus(name) : 0.0f);
        state.m_iCityConsumptionCurrent = state.m_iCityConsumptionTotalDemand =
            AddClamped(state.m_iCityExport, (s64)demand);
        // The firm bonuses are stored in the state first because the agent loops below read them
        // from there for each flow.
        state.m_fConsumptionBonusPercent = bonuses ? bonuses->GetFirmConsumptionBonus(name) : 0.0f;
        state.m_fProductionBonusPercent = bonuses ? bonuses->GetFirmProductionBonus(name) : 0.0f;
    }
    m_uInCityMarketProduction = m_uInCityMarketConsumption = 0;
    for (const scCoResourceAgent* agent : m_vpResourceAgents)
    {
        OX_ASSERT_TEXT(agent, kUpdateModule, "pCoResourceAgent", "NULL pointer!");
        const scCoBudgetAgent* budget = agent ? CountingBudgetAgent(*agent) : nullptr;
        if (!budget)
            continue;
        const u32 capacity = budget->GetCurrentTurn().m_uProdCapacityPercent;
        for (const srsResourceFlow& flow : agent->GetProducedFlows())
        {
            srsResourceType* type = flow.GetResourceType();
            OX_ASSERT_TEXT(type, kUpdateModule, "pResourceType", "NULL pointer!");
            if (!type)
                continue;
            srsResourceTypeState& state = type->GetState();
            // The product is taken in single precision before the ceiling.
            const f32 working = (f32)((f64)((u64)capacity * flow.m_uMaxQuantity) / 100.0);
            // The capacity share is rounded up before the bonus and down after it. A capacity of
            // 75 on a maximum of 10 gives 7.5, raised to 8, and a 25 percent bonus makes 10. The
            // product of capacity and maximum is taken in 64 bits, so it cannot wrap.
            const s64 quantity = WithBonus(std::ceil(working), state.m_fProductionBonusPercent);
            state.m_iCityProductionCurrent = AddClamped(state.m_iCityProductionCurrent, quantity);
            // The potential takes the flow's full maximum, with neither capacity nor bonus
            // applied.
            state.m_iCityProductionPotential = AddClamped(state.m_iCityProductionPotential, (s64)flow.m_uMaxQuantity);
            state.m_dProductionValue += (f64)quantity * flow.m_dResourceUnitMinPriceBenef;
            if (IsMarketResource(type->GetProto()))
                m_uInCityMarketProduction = AddClamped(m_uInCityMarketProduction, quantity);
        }
        for (const srsResourceFlow& flow : agent->GetRequiredFlows())
        {
            srsResourceType* type = flow.GetResourceType();
            OX_ASSERT_TEXT(type, kUpdateModule, "pResourceType", "NULL pointer!");
            if (!type)
                continue;
            srsResourceTypeState& state = type->GetState();
            // Firm consumption is counted from the stock the required flow holds, with the firm
            // bonus applied; the capacity percentage plays no part here.
            const s64 quantity = WithBonus((f32)flow.GetStock(), state.m_fConsumptionBonusPercent);
            state.m_iCityConsumptionCurrent = AddClamped(state.m_iCityConsumptionCurrent, quantity);
            // Firms add the same quantity to current consumption and to total demand.
            state.m_iCityConsumptionTotalDemand = AddClamped(state.m_iCityConsumptionTotalDemand, quantity);
            if (IsMarketResource(type->GetProto()))
                m_uInCityMarketConsumption = AddClamped(m_uInCityMarketConsumption, quantity);
        }
    }
    UpdateHealthStates(countStep);
    // The script call comes last, so it runs after the new sums, health states and prices are in
    // place.
    CallLua(E_LUA_POST_SIM_UPDATE);
}

// The four thresholds come as one set, either from the parameters or from the manager's own
// fields, and are never mixed.
void srsResourceManager::GetHealthThresholds(f32& veryHigh, f32& high, f32& veryLow, f32& low) const
{
    const srsResourceParams* params = m_psrsResourceParams;
    // The very high threshold alone decides: while it holds the largest finite f32, the other
    // three parameters are ignored too.
    if (params && params->GetThresholdVeryHigh() != 3.4028235e38f)
    {
        veryHigh = params->GetThresholdVeryHigh();
        high = params->GetThresholdHigh();
        veryLow = params->GetThresholdVeryLow();
        low = params->GetThresholdLow();
        return;
    }
    veryHigh = m_fResourceRateThresholdVeryHigh;
    high = m_fResourceRateThresholdHigh;
    veryLow = m_fResourceRateThresholdVeryLow;
    low = m_fResourceRateThresholdLow;
}

// Judges each type by production divided by consumption, sets its price from the result, and then
// either counts another step in the same state or reports the change.
void srsResourceManager::UpdateHealthStates(bool countStep)
{
    f32 veryHigh = 0.0f, high = 0.0f, veryLow = 0.0f, low = 0.0f;
    GetHealthThresholds(veryHigh, high, veryLow, low);
    bool changed = false;
    for (srsResourceType* type : m_vpResourceTypes)
    {
        OX_ASSERT_TEXT(type, kUpdateModule, "pInfo", "NULL pointer!");
        if (!type)
            continue;
        srsResourceTypeState& state = type->GetState();
        const srsResourceTypeProto& proto = type->GetProto();
        const s32 consumption = state.m_iCityConsumptionCurrent;
        // This exit also keeps the division below from having a zero divisor.
        if (consumption == 0)
        {
            // No consumers: the internal price, and the state machine stands still.
            state.m_fCityPrice = proto.m_fMarketInternalPrice;
            continue;
        }
        // The division is done in double precision because large s32 totals are not exact in an
        // f32; only the result is narrowed, to compare with the thresholds.
        const f32 ratio = (f32)((f64)state.m_iCityProductionCurrent / (f64)consumption);
        const srsERessourceHealth previous = state.m_eHealthState;
        srsERessourceHealth health = state.m_eForcedHealthState;
        // A forced state bypasses the ratio. Otherwise the outer bounds are tested before the
        // inner ones, or the heavy states could never be reached. If veryHigh were 0.5 and high
        // 0.8, 60 produced for 100 consumed would give 0.6, which passes the first test and ends
        // as light under-production. A ratio equal to a bound does not cross it.
        if (health == srsERessourceHealth_Undefined)
            health = ratio < veryHigh  ? srsERessourceHealth_HeavyUnderProduction
                     : ratio < high    ? srsERessourceHealth_LightUnderProduction
                     : ratio > veryLow ? srsERessourceHealth_HeavyOverProduction
                     : ratio > low     ? srsERessourceHealth_LightOverProduction
                                       : srsERessourceHealth_Normal;
        const f32 internal = proto.m_fMarketInternalPrice;
        // Scarcity raises the price and surplus lowers it, with the light states halfway to the
        // bound. For a minimum of 10, an internal price of 20 and a maximum of 40, the prices from
        // heavy under- to heavy over-production are 40, 30, 20, 15 and 10.
        switch (health)
        {
        case srsERessourceHealth_HeavyUnderProduction:
            state.m_fCityPrice = proto.m_fMarketMaxPrice;
            break;
        case srsERessourceHealth_LightUnderProduction:
            state.m_fCityPrice = (proto.m_fMarketMaxPrice + internal) * 0.5f;
            break;
        case srsERessourceHealth_Normal:
            state.m_fCityPrice = internal;
            break;
        case srsERessourceHealth_LightOverProduction:
            state.m_fCityPrice = (proto.m_fMarketMinPrice + internal) * 0.5f;
            break;
        case srsERessourceHealth_HeavyOverProduction:
            state.m_fCityPrice = proto.m_fMarketMinPrice;
            break;
        default: // a forced value outside the five states keeps the reset price
            break;
        }
        state.m_eHealthState = health;
        if (health == previous)
        {
            // Without countStep an unchanged state neither ages nor reports a problem, but a
            // change of state is still handled in the branch below.
            if (!countStep)
                continue;
            // The count stops at its maximum, since wrapping to 0 would make an old state look
            // new.
            if (state.m_uNbStepsSinceStateChanged != UINT32_MAX)
                ++state.m_uNbStepsSinceStateChanged;
            CheckPersistentProblem(type, health, state.m_uNbStepsSinceStateChanged);
        }
        else
        {
            // The step of the change counts as the first one in the new state.
            state.m_uNbStepsSinceStateChanged = 1;
            changed = true;
            NotifyRessourceHealthStateChange(type, health, previous);
        }
    }
    // One call covers the whole pass, however many types changed state.
    if (changed)
        CallLua(E_LUA_CITIZEN_BONUS);
}

void srsResourceManager::NotifyRessourceHealthStateChange(srsResourceType* type, srsERessourceHealth state,
                                                          srsERessourceHealth previous)
{
    const csScriptValue values[] = {csScriptValue::Text(type->GetName().c_str()), csScriptValue::Number((f64)state),
                                    csScriptValue::Number((f64)previous)};
    CallLua(E_LUA_HEALTH_CHANGE, values, 3);
    // Problem marks are set on firms only in the two heavy states, so only leaving one of those
    // calls for clearing them.
    if (previous != srsERessourceHealth_HeavyUnderProduction && previous != srsERessourceHealth_HeavyOverProduction)
        return;
    oxVector<srsResourceFlow*> flows;
    // The side must match the one OnResourceProblem marked: consumers of the resource after
    // under-production, producers after over-production.
    CollectPrivateFirmFlows(flows, type, previous == srsERessourceHealth_HeavyUnderProduction);
    for (srsResourceFlow* flow : flows)
        if (flow->HasProblem())
            flow->SetHasProblem(false);
}

// Reports a heavy state first after a delay and then at a regular interval. With a delay of 10 and
// a modulo of 4, the reports fall at steps 10, 14 and 18 in the state.
void srsResourceManager::CheckPersistentProblem(srsResourceType* type, srsERessourceHealth state, u32 stepsInState)
{
    if (state != srsERessourceHealth_HeavyUnderProduction && state != srsERessourceHealth_HeavyOverProduction)
        return;
    const pesSimParams* params = pesSimParams::s_FindInstance();
    u32 modulo = params ? params->m_uRessourceHealthStateProblemStepModulo : (u32)E_DEFAULT_PROBLEM_MODULO;
    const u32 delay = params ? params->m_uRessourceHealthStateProblemStepDelay : (u32)E_DEFAULT_PROBLEM_DELAY;
    // A modulo of 0 has no remainder: it acts as 1.
    if (modulo == 0)
        modulo = 1;
    // Without a clock nothing has passed since the last report.
    u32 turns = 0, steps = 0, since = 0;
    if (const scTimeManager* time = scTimeManager::s_FindInstance())
        time->GetStepsSince(type->GetState().m_uLastProblemTurn, type->GetState().m_uLastProblemStep, turns, steps,
                            since);
    // The delay test comes before the subtraction, which is unsigned and would wrap for a younger
    // state. A zero time since the last report blocks a second one, and also blocks every report
    // when there is no clock.
    if (since != 0 && stepsInState >= delay && (stepsInState - delay) % modulo == 0)
        OnResourceProblem(type, state);
}

// Records the time of the report, tells the script, then marks at most one private firm: the
// eligible one with the highest emigration score.
void srsResourceManager::OnResourceProblem(srsResourceType* type, srsERessourceHealth state)
{
    srsResourceTypeState& figures = type->GetState();
    // CheckPersistentProblem measures from this stamp to tell whether time has passed since the
    // last report.
    if (const scTimeManager* time = scTimeManager::s_FindInstance())
        time->GetTurnAndStep(figures.m_uLastProblemTurn, figures.m_uLastProblemStep);
    const csScriptValue values[] = {csScriptValue::Text(type->GetProto().GetKey().c_str()),
                                    csScriptValue::Number((f64)state)};
    CallLua(E_LUA_RESOURCE_PROBLEM, values, 2);
    if (state != srsERessourceHealth_HeavyUnderProduction && state != srsERessourceHealth_HeavyOverProduction)
        return;
    oxVector<srsResourceFlow*> flows;
    CollectPrivateFirmFlows(flows, type, state == srsERessourceHealth_HeavyUnderProduction);
    const scBudgetManager* budgets = scBudgetManager::s_FindInstance();
    srsResourceFlow* chosen = nullptr;
    f32 best = -3.4028235e38f;
    for (srsResourceFlow* flow : flows)
    {
        // A firm already marked is passed over, so repeated reports for a lasting problem reach
        // further firms one at a time.
        if (!flow || flow->HasProblem())
            continue;
        OX_ASSERT_TEXT(flow->m_pResourceAgent, "SIM", "psrsResourceFlowIT->m_pResourceAgent", "NULL pointer!");
        if (!flow->m_pResourceAgent)
            continue;
        const ceEntity* entity = flow->m_pResourceAgent->GetEntity();
        const auto* budget =
            entity ? static_cast<const scCoBudgetAgent*>(entity->GetComponent(E_BUDGET_COMPONENT)) : nullptr;
        if (!budget)
            continue;
        // A firm whose company agent belongs to a company is not a candidate; one with no such
        // component, or with no company behind it, stays in.
        if (ceComponent* companyAgent = entity->GetComponent(E_COMPANY_AGENT_COMPONENT))
            if (sgmCompany::s_GetCompanyOfAgent(companyAgent))
                continue;
        if (budget->GetProto() && budget->GetProto()->IsBlueprint())
            continue;
        f32 score = 0.0f;
        bool young = false, economic = false, resource = false;
        // The short-circuit order matters: young is meaningful only once the score call has
        // succeeded. Without a budget manager no firm is chosen.
        if (!budgets || !budgets->CalcFirmEmigrationWishScore(budget, score, young, economic, resource) || young)
            continue;
        // Ties go to the later firm.
        if (!chosen || score >= best)
        {
            // The first eligible firm is taken whatever its score. Scores of 3, 7 and 7 leave the
            // third firm chosen.
            chosen = flow;
            best = score;
        }
    }
    if (chosen)
        OnSetHasProblemPrivateFirm(chosen, type, state);
}

void srsResourceManager::OnSetHasProblemPrivateFirm(srsResourceFlow* flow, srsResourceType* type,
                                                    srsERessourceHealth state)
{
    // The mark is set before the script runs and stays until NotifyRessourceHealthStateChange sees
    // the type leave its heavy state.
    flow->SetHasProblem(true);
    const csScriptValue values[] = {csScriptValue::Text(type->GetProto().GetKey().c_str()),
                                    csScriptValue::Number((f64)state)};
    CallLua(E_LUA_PRIVATE_FIRM_PROBLEM, values, 2);
}

void srsResourceManager::CollectPrivateFirmRequiredFlows(oxVector<srsResourceFlow*>& out,
                                                         const srsResourceType* type) const
{
    CollectPrivateFirmFlows(out, type, true);
}

void srsResourceManager::CollectPrivateFirmProducedFlows(oxVector<srsResourceFlow*>& out,
                                                         const srsResourceType* type) const
{
    CollectPrivateFirmFlows(out, type, false);
}

// Gathers at most one flow per private firm, the first of the requested side that has exactly this
// type. Replacement types are not considered, unlike in the name matching of the provider search.
void srsResourceManager::CollectPrivateFirmFlows(oxVector<srsResourceFlow*>& out, const srsResourceType* type,
                                                 bool required) const
{
    // The list is emptied before the manager is looked up, so a caller never keeps old entries
    // when there is none.
    out.clear();
    out.reserve(E_RESERVED_FIRM_FLOWS);
    scBudgetManager* budgets = scBudgetManager::s_FindInstance();
    if (!budgets)
        return;
    budgets->GetPrivateFirmsInBusiness().ForEach([&](scCoBudgetAgent* budget) {
        ceEntity* entity = budget->GetEntity();
        auto* agent = entity ? static_cast<scCoResourceAgent*>(entity->GetComponent(E_AGENT_COMPONENT)) : nullptr;
        if (!agent)
            return;
        for (srsResourceFlow& flow : required ? agent->GetRequiredFlows() : agent->GetProducedFlows())
            if (flow.GetResourceType() == type)
            {
                out.push_back(&flow);
                // This leaves only the lambda, so the walk goes on with the next firm.
                return;
            }
    });
}
