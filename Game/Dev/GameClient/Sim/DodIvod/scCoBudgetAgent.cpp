/*
 * Keeps the money of one building: the lines of the running turn, the histories, the cash and the
 * bankruptcy. UpdateTurnBudget computes the current record up to the gross balance and lets the
 * city account settle it; CloseTurn then carries that record into the histories, the cash and the
 * previous record, so it has to come after. SetBankrupt moves the building between running and
 * deserted, and while it is bankrupt its lines are 0. Salaries, resources and jobs come from other
 * components and managers, and one that is missing mostly counts as 0 and does not end the turn.
 */
#include "scCoBudgetAgent.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "ceEntity.h"
#include "ceEntityPrototype.h"
#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "oxLog.h"
#include "oxMem.h"
#include "saCoSimAlert.h"
#include "sbCoEntityPosition.h"
#include "sbEPrototypeSection.h"
#include "scBudgetManager.h"
#include "scCityAccount.h"
#include "scCoResourceAgent.h"
#include "scPsBudgetAgent.h"
#include "scTimeManager.h"
#include "scnCoConstructionState.h"
#include "scuCultureManager.h"
#include "slaLayerBase.h"
#include "slaLayerManager.h"
#include "sczCoJobProvider.h"
#include "sczPsJobProvider.h"
#include "srsResourceManager.h"

namespace
{
constexpr u32 kAgentPool = 7; // "_SIM"
constexpr s32 kAlertComponent = 69;
constexpr s32 kDeteriorationClean = 0;
constexpr s32 kDeteriorationDeserted = 2;

// The active turn of the city's time manager; -1 without one.
s32 ActiveTurn()
{
    const scTimeManager* time = scTimeManager::s_FindInstance();
    // The turn is cast to a signed value so that -1 can stand for "no time manager".
    return time ? (s32)time->GetActiveTurn() : -1;
}

// A history that is not full yet takes one more value, the oldest going past the length
// (kept out of the common path of a full history).
template <class T, u32 Length>
__attribute__((noinline)) void GrowHistory(oxVector<T>& history, T value)
{
    history.push_back(value);
    if (history.size() > Length)
        history.erase(history.begin());
}

// Appends a turn's value, the oldest going past the length. A full history moves up
// in place by a fixed count: no erase, no call per turn.
template <class T, u32 Length>
void PushHistory(oxVector<T>& history, T value)
{
    if (history.size() != Length)
    {
        GrowHistory<T, Length>(history, value);
        return;
    }
    // A full history moves up through a copy of fixed size, which the compiler
    // expands in place instead of calling the library's memmove every turn.
    T* values = history.data();
    // Moving up by one in place would overlap, which memcpy does not allow, hence the step through
    // "kept". With a length of 4, the history 1 2 3 4 and the new value 5: kept takes 2 3 4, these
    // go to the front and 5 goes last, giving 2 3 4 5. Copying bytes suits only plain types such
    // as the f64 and f32 used here.
    T kept[Length - 1];
    std::memcpy(kept, values + 1, sizeof(kept));
    std::memcpy(values, kept, sizeof(kept));
    values[Length - 1] = value;
}
} // namespace

MP_IMPLEMENT_PROPERTY_SET(scCoBudgetAgent)

void scCoBudgetAgent::s_FillPropertySet(mpPropertySet<scCoBudgetAgent>& set)
{
    set.AddVariable("BudgetAgent/MissingPercentResourceOneToOne", &scCoBudgetAgent::m_uMissingPercentResourceOneToOne,
                    0);
    set.AddVariable("BudgetAgent/BalanceChange", &scCoBudgetAgent::m_iBalanceChange, 0);
    // Shown read only, because a change of the flag has to go through SetBankrupt, which changes
    // the deterioration, the jobs and the plug lines along with it.
    set.AddVariable("BudgetAgent/BankruptFlag", &scCoBudgetAgent::GetBankruptFlag, &scCoBudgetAgent::IgnoreU32,
                    mpEFlag_READONLY);
    set.AddVariable("BudgetAgent/CityLinkInterCityRange", &scCoBudgetAgent::m_uCityLinkInterCityRange,
                    mpEFlag_READONLY);
    if (mpPropertySet<scBudgetAgentTurn>* turns = scBudgetAgentTurn::s_GetPropertySet())
    {
        // The four records share one property set and differ only in the member they are read
        // from, so a fifth needs just a line in this table.
        const struct
        {
            const char* path;
            scBudgetAgentTurn scCoBudgetAgent::*member;
        } records[] = {
            {"BudgetAgent/CurrentTurn", &scCoBudgetAgent::m_oCurrentTurn},
            {"BudgetAgent/PreviousTurn", &scCoBudgetAgent::m_oPreviousTurn},
            {"BudgetAgent/SinceStart", &scCoBudgetAgent::m_oSinceStart},
            {"BudgetAgent/BeforeBankrupt", &scCoBudgetAgent::m_oBeforeBankrupt},
        };
        for (const auto& record : records)
            set.Aggregate(turns,
                          mpMakeAccessMethod<mpMemberAggregation<scCoBudgetAgent, scBudgetAgentTurn>>(record.member),
                          record.path);
    }
    if (mpPropertySet<scPsBudgetAgent>* section = scPsBudgetAgent::s_GetPropertySet())
        set.Aggregate(
            section,
            mpMakeAccessMethod<mpMemberPtrAggregation<scCoBudgetAgent, scPsBudgetAgent>>(&scCoBudgetAgent::m_pProto),
            "BudgetAgent/Proto");
}

scCoBudgetAgent::scCoBudgetAgent() { BindPool("SCCOBUDGETAGENT"); }

scCoBudgetAgent::~scCoBudgetAgent() { DestroyBankruptInfo(); }

MP_IMPLEMENT_PROPERTY_ACCESSORS(scCoBudgetAgent, GetIterator)

scBudgetAgentBankruptInfo& scCoBudgetAgent::MakeBankruptInfo()
{
    // Made on first demand. The agent owns it, and the destructor, OnDestroy and a revival all
    // give it up through DestroyBankruptInfo.
    if (!m_pBankruptInfo)
        m_pBankruptInfo = OX_NEW(kAgentPool) scBudgetAgentBankruptInfo();
    return *m_pBankruptInfo;
}

void scCoBudgetAgent::DestroyBankruptInfo()
{
    if (m_pBankruptInfo)
        OX_DELETE(m_pBankruptInfo);
    // Nulled so that a second call finds nothing to delete, as when the destructor follows
    // OnDestroy.
    m_pBankruptInfo = nullptr;
}

bool scCoBudgetAgent::OnCreate(ceEntity*, ceEntityPrototype* prototype)
{
    // The cast is not checked at run time: the section registered under this type has to be a
    // scPsBudgetAgent. Without a prototype the pointer is null, and UpdateTurnBudget then writes
    // lines of 0.
    m_pProto = prototype ? static_cast<scPsBudgetAgent*>(prototype->GetSection(sbEPrototypeSection_BUDGETAGENT, true))
                         : nullptr;
    ResetBudget();
    const scuCultureManager* cultures = scuCultureManager::s_FindInstance();
    FitCultures(cultures ? cultures->GetNbCultures() : 0);
    // ResetBudget leaves the creation turn alone, so it is set here, and again in SetBankrupt when
    // a firm is revived.
    m_iCreationTurn = ActiveTurn();
    return true;
}

bool scCoBudgetAgent::OnDestroy()
{
    m_pProto = nullptr;
    DestroyBankruptInfo();
    return true;
}

void scCoBudgetAgent::FitCultures(u32 count)
{
    m_oCurrentTurn.FitCultures(count);
    m_oPreviousTurn.FitCultures(count);
    m_oBeforeBankrupt.FitCultures(count);
    m_oSinceStart.FitCultures(count);
}

// Clears the bankrupt flag directly, with none of the effects SetBankrupt has on the building. The
// record from before the bankruptcy, the bankrupt info, the creation turn and the city link range
// are left as they are.
void scCoBudgetAgent::ResetBudget()
{
    m_fReserved1 = 0.0f;
    m_fReserved2 = 0.0f;
    // -1 stands for an agent not updated yet, for which GetProfitability answers false.
    m_iLastUpdateTurn = -1;
    m_dCash = 0.0;
    m_uBankruptTurn = 0;
    m_uBankruptStep = 0;
    m_uBankruptFlag = 0;
    m_uUpdateStep = 0;
    m_uMissingPercentResourceOneToOne = 0;
    m_iBalanceChange = 0;
    m_uWorkforceMark = 0;
    m_oPreviousTurn.Reset();
    m_oCurrentTurn.Reset();
    m_oSinceStart.Reset();
    m_vBalanceHistory.clear();
    m_vMarginHistory.clear();
    // Called wherever the histories change, here and in CloseTurn, so that no average outlives the
    // values it was made from.
    ForgetAverages();
}

ceComponent* scCoBudgetAgent::GetJobProvider() const
{
    ceEntity* entity = GetEntity();
    return entity ? entity->GetComponent(scBudgetManager::E_JOB_PROVIDER_COMPONENT) : nullptr;
}

bool scCoBudgetAgent::HasOwner(const void* owner, u32 ownerBit, const char* what) const
{
    if (owner)
        return true;
    // Each kind of owner has a bit: the first miss is logged and sets it, and later misses of that
    // kind stay silent, so a figure asked for every turn does not fill the log.
    if ((m_uMissingOwnersReported & ownerBit) == 0)
    {
        m_uMissingOwnersReported |= ownerBit;
        const ceEntity* entity = GetEntity();
        const ceEntityPrototype* prototype = entity ? entity->GetPrototype() : nullptr;
        OX_ERROR("SIM", "scCoBudgetAgent: the building <%s> has no %s; its figure is 0",
                 prototype ? prototype->GetFilename().c_str() : "", what);
    }
    return false;
}

s32 scCoBudgetAgent::GetConstructionState() const
{
    // An agent of no building (not placed in an entity) has no owner to miss.
    ceEntity* entity = GetEntity();
    if (!entity)
        return -1;
    const auto* construction =
        static_cast<const scnCoConstructionState*>(entity->GetComponent(scnCoConstructionState::E_COMPONENT_TYPE));
    // The state is also -1 when the building lacks the component, but that case is logged, unlike
    // an agent without an entity.
    return HasOwner(construction, E_OWNER_CONSTRUCTION, "construction state") ? construction->GetState() : -1;
}

void scCoBudgetAgent::SetDeterioration(s32 state)
{
    ceEntity* entity = GetEntity();
    if (!entity)
        return;
    auto* construction =
        static_cast<scnCoConstructionState*>(entity->GetComponent(scnCoConstructionState::E_COMPONENT_TYPE));
    if (HasOwner(construction, E_OWNER_CONSTRUCTION, "construction state"))
        construction->SetDeteriorationState(state);
}

bool scCoBudgetAgent::GetResourceProblemCounts(u32& overProduced, u32& underSupplied, u32& flagged) const
{
    // Zeroed before the early returns, so the caller reads zeros even when the answer is false. A
    // building without a resource agent is passed over silently, while a missing resource manager
    // is logged.
    overProduced = underSupplied = flagged = 0;
    const scCoResourceAgent* agent = scCoResourceAgent::s_FindOf(GetEntity());
    if (!agent)
        return false;
    const srsResourceManager* manager = srsResourceManager::s_FindInstance();
    if (!HasOwner(manager, E_OWNER_RESOURCES, "resource manager"))
        return false;
    manager->GetAgentProblemCounts(agent, overProduced, underSupplied, flagged);
    return true;
}

void scCoBudgetAgent::ComputeLines(scBudgetAgentTurn& turn, const scBudgetManager* budget) const
{
    // Read without a null test: UpdateTurnBudget calls this only when there is a section.
    const scPsBudgetAgent& section = *m_pProto;
    ceEntity* entity = GetEntity();

    f64 upkeep = (f64)section.m_iUpkeepCost;
    // A public building's upkeep follows its production capacity down to a minimum share. With a
    // cost of 1000, a minimum of 30 percent and a capacity of 50 percent, m is 300 and the upkeep
    // 300 + 700 * 50 / 100 = 650; capacity 0 gives 300 and capacity 100 the full 1000. Without a
    // budget manager the minimum is 0. Other buildings, and those with forced efficiency, pay the
    // full cost.
    if (section.m_bIsPublicBuilding && !section.m_bForceMaxEfficiency)
    {
        const f64 least = budget ? (f64)budget->GetMinPercentUpkeepCost() : 0.0;
        const f64 m = std::ceil(least * upkeep / 100.0);
        upkeep = std::ceil(m + (upkeep - m) * (f64)turn.m_uProdCapacityPercent / 100.0);
    }
    // An ignored line is stored as 0 in the record itself, so it is absent from what is shown as
    // well as from the balance.
    turn.m_dResourceSold = section.m_bIgnoreResourcesSold ? 0.0 : scCoResourceAgent::s_GetProducedValueOf(entity);
    turn.m_dResourcePaid = section.m_bIgnoreResourcesPaid ? 0.0 : scCoResourceAgent::s_GetRequiredValueOf(entity);
    turn.m_dUpkeepPaid = upkeep;
    turn.m_dServiceSold = 0.0;
    turn.m_dSalaryPaid =
        (section.m_bIgnoreSalaryCosts || !budget) ? 0.0 : budget->GetJobProviderSalaryCost(GetJobProvider());

    f64 gross =
        turn.m_dServiceSold + turn.m_dResourceSold - turn.m_dResourcePaid - turn.m_dUpkeepPaid - turn.m_dSalaryPaid;
    // The loss is lifted to 0 before surplus and deficit are split, so a protected building has no
    // deficit, though its lines keep their real amounts: 100 sold and 150 of upkeep give a gross
    // of 0.
    if (section.m_bHasFinancialProtection && gross < 0.0)
        gross = 0.0;
    turn.m_dGrossBalance = gross;
    // At most one of the two is above 0, and the deficit is kept as a positive amount: a gross of
    // -250 gives a surplus of 0 and a deficit of 250.
    turn.m_dGrossSurplus = gross > 0.0 ? gross : 0.0;
    turn.m_dGrossDeficit = gross < 0.0 ? -gross : 0.0;

    f32 margin = 0.0f;
    if (!section.m_bIsPublicBuilding)
    {
        // The margin is the share of the section's limit that was reached, from -100 to 100. With
        // a largest benefit of 2000, a surplus of 500 gives 25, and 2000 or more gives 100. A
        // limit of 0 or less also ends at 100, without a division. Public buildings and those
        // without a limit stay at 0.
        if (turn.m_dGrossSurplus > 0.0 && section.m_iMaxMonthlyBenefit != scPsBudgetAgent::E_NO_MARGIN_LIMIT)
        {
            const f32 s = (f32)turn.m_dGrossSurplus;
            const f32 limit = (f32)section.m_iMaxMonthlyBenefit;
            margin = s >= limit ? 100.0f : s * 100.0f / limit;
        }
        else if (turn.m_dGrossDeficit > 0.0 && section.m_iMaxMonthlyDeficit != scPsBudgetAgent::E_NO_MARGIN_LIMIT)
        {
            const f32 d = (f32)turn.m_dGrossDeficit;
            // The deficit limit is stored as a negative number and turned positive in f64, where
            // even the lowest integer can be negated. A stored -1000 becomes 1000, and a deficit
            // of 250 gives a margin of -25.
            const f32 limit = (f32)(-(f64)section.m_iMaxMonthlyDeficit);
            // A limit of 0 or less is reached by any deficit: no division by it.
            margin = d >= limit ? -100.0f : -(d * 100.0f / limit);
            if (section.m_bHasFinancialProtection && margin < 0.0f)
                margin = 0.0f;
        }
    }
    turn.m_fMargin = margin;
}

void scCoBudgetAgent::UpdateTurnBudget()
{
    scBudgetAgentTurn& turn = m_oCurrentTurn;
    scBudgetManager* budget = scBudgetManager::s_FindInstance();
    // A bankrupt building that has a section keeps the margin it had; only a missing section sets
    // it to 0.
    if (IsBankrupt() || !m_pProto)
    {
        turn.m_dResourceSold = turn.m_dServiceSold = turn.m_dUpkeepPaid = turn.m_dSalaryPaid = 0.0;
        turn.m_dResourcePaid = turn.m_dGrossBalance = turn.m_dGrossSurplus = turn.m_dGrossDeficit = 0.0;
        if (!m_pProto)
            turn.m_fMargin = 0.0f;
    }
    else
        ComputeLines(turn, budget);
    // A bankrupt building is booked as well, with its lines at 0. Without a city account the turn
    // is settled on its own with the agent's tax rate.
    if (scCityAccount* city = budget ? budget->GetCityAccount() : nullptr)
        city->BookBudgetAgent(*this, budget);
    else
        scCityAccount::s_SettleAgentTurn(m_pProto, scCityAccount::s_GetProfitTaxPercent(budget, *this), turn);
    // Copied after the settlement, so the record holds settled figures. It stops following once
    // the building is bankrupt and so keeps the last turn before that.
    if (!IsBankrupt())
        m_oBeforeBankrupt = turn;
}

void scCoBudgetAgent::CloseTurn()
{
    // The history and the cash take the net balance, while the direction of change further down
    // compares gross balances.
    PushHistory<f64, E_HISTORY_LENGTH>(m_vBalanceHistory, m_oCurrentTurn.m_dNetBalance);
    PushHistory<f32, E_HISTORY_LENGTH>(m_vMarginHistory, m_oCurrentTurn.m_fMargin);
    ForgetAverages();
    m_dCash += m_oCurrentTurn.m_dNetBalance;
    // Compared before the previous record is overwritten below. A gross of 500 after 300 gives 1,
    // 300 after 500 gives -1 and equal balances give 0.
    const f64 change = m_oCurrentTurn.m_dGrossBalance - m_oPreviousTurn.m_dGrossBalance;
    m_iBalanceChange = change > 0.0 ? 1 : (change < 0.0 ? -1 : 0);
    // The current record is copied and not cleared, so both hold the same figures until the
    // current one is next changed.
    m_oPreviousTurn = m_oCurrentTurn;
}

void scCoBudgetAgent::ComputeJobOccupancy()
{
    scBudgetAgentTurn& turn = m_oCurrentTurn;
    ceComponent* jobProvider = GetJobProvider();
    const sczPsJobProvider* section = scBudgetManager::s_GetJobProviderSection(jobProvider);
    // The provider and its counts are found once for all the cultures; a component that is
    // no provider counts no workers.
    const sczCoJobProvider* provider = sczCoJobProvider::s_Of(jobProvider);
    const u32* workers = provider ? provider->GetWorkerCountPerCulture().GetValues().data() : nullptr;
    const u32 counted = provider ? (u32)provider->GetWorkerCountPerCulture().GetValues().size() : 0u;
    turn.m_fJobOccupancy = 0.0f;
    // 15 workers on 20 jobs give 0.75. A section that offers no jobs leaves the 0 set above, which
    // avoids a division by zero.
    if (section && section->GetMaxJob() != 0)
        turn.m_fJobOccupancy = (f32)(provider ? provider->GetWorkerCount() : 0u) / (f32)section->GetMaxJob();
    const scuCultureManager* cultures = scuCultureManager::s_FindInstance();
    // Fitted before the loop, which runs over the record's own vector; without a culture manager
    // the vector keeps its size.
    if (cultures)
        turn.FitCultures(cultures->GetNbCultures());
    const u32* maxJobs = section ? section->GetMaxJobValues().data() : nullptr;
    const u32 maxJobCount = section ? (u32)section->GetMaxJobValues().size() : 0u;
    for (u32 i = 0; i < turn.m_vJobOccupancyPerCulture.size(); ++i)
    {
        f32& occupancy = turn.m_vJobOccupancyPerCulture[i];
        occupancy = 0.0f;
        // The job list and the worker list may be shorter than the culture list, so the index is
        // tested against each: a culture without a job entry gets 0, and one with jobs but no
        // worker entry counts 0 workers.
        const u32 jobs = i < maxJobCount ? maxJobs[i] : 0u;
        if (jobs != 0)
            occupancy = (f32)(i < counted ? workers[i] : 0u) / (f32)jobs;
    }
}

f32 scCoBudgetAgent::GetProductivity(s32 index) const
{
    // -1 tells a bankrupt building from a running one that produces nothing, which gives 0.
    if (IsBankrupt())
        return -1.0f;
    // Index -1 asks for the whole building and gives its production capacity, 80 percent as 0.8.
    // The other indices give the job occupancy of one culture, which is a different measure.
    if (index == -1)
        return (f32)m_oCurrentTurn.m_uProdCapacityPercent / 100.0f;
    const oxVector<f32>& cultures = m_oCurrentTurn.m_vJobOccupancyPerCulture;
    // The sign is tested before the cast, as a negative index would turn into a huge unsigned one.
    return index >= 0 && (u32)index < cultures.size() ? cultures[(u32)index] : 0.0f;
}

u32 scCoBudgetAgent::UpdateCityLinkInterCityRange()
{
    // Cleared first, so the early returns below leave 0 and not the range of an earlier call.
    m_uCityLinkInterCityRange = 0;
    const scPsBudgetAgent* section = m_pProto;
    const oxEnum<scETransportInterCity>* kind = section ? &section->GetIsCityLink() : nullptr;
    // The kind has to lie strictly between the "no" entry and the closing "Number" entry, and the
    // section has to name a layer.
    if (!kind || !kind->IsValid() || kind->GetValue() <= scETransportInterCity_no ||
        kind->GetValue() >= scETransportInterCity_Number || section->GetCityLinkLayer().IsEmpty())
        return 0;
    ceEntity* entity = GetEntity();
    ceComponent* position = entity ? entity->GetComponent(sbCoEntityPosition::E_COMPONENT_TYPE) : nullptr;
    const slaLayerManager* layers = slaLayerManager::s_FindInstance();
    slaLayerBase* layer = layers ? layers->FindLayerByString(section->GetCityLinkLayer().c_str()) : nullptr;
    if (!position || !layer)
        return 0;
    const f32 value = layer->GetValue(static_cast<sbCoBasePosition*>(position), nullptr);
    if (value > 0.0f)
    {
        // A value past the largest range saturates instead of leaving the integer range.
        const f64 range = std::ceil((f64)value);
        // The layer's value has to be above 0 for any range at all, but a planet range set in the
        // section then takes its place. Without one the value is rounded up: 2.3 gives 3.
        m_uCityLinkInterCityRange = section->m_uCityLinkPlanetRange > 0
                                        ? section->m_uCityLinkPlanetRange
                                        : (range >= 4294967295.0 ? 0xFFFFFFFFu : (u32)range);
    }
    return m_uCityLinkInterCityRange;
}

bool scCoBudgetAgent::GetProfitability(f32& margin) const
{
    margin = 0.0f;
    if (m_iLastUpdateTurn == -1)
        return false;
    const scTimeManager* time = scTimeManager::s_FindInstance();
    const u32 turn = time ? time->GetActiveTurn() : 0;
    // An agent last updated in an earlier turn answers with the previous record: updated in turn 7
    // and asked in turn 8 gives the previous margin, updated in turn 8 the current one. The cast
    // is sound because -1 was ruled out above.
    margin = (u32)m_iLastUpdateTurn < turn ? m_oPreviousTurn.m_fMargin : m_oCurrentTurn.m_fMargin;
    return true;
}

bool scCoBudgetAgent::CanGoBankrupt() const
{
    const scPsBudgetAgent* section = m_pProto;
    // Includes a test that the building is not bankrupt already, so a true answer also means that
    // SetBankrupt(true) would be a real change.
    return section && !IsBankrupt() && !section->m_bIsPublicBuilding && !section->m_bHasFinancialProtection &&
           !section->m_bIsAnnexBuilding && !section->IsBlueprint() && !section->IsCityLinkBuilding();
}

void scCoBudgetAgent::SetBankrupt(bool bankrupt)
{
    // Set before the other components are called, so that anything they ask about the bankruptcy
    // gets the new state.
    m_uBankruptFlag = bankrupt ? 1 : 0;
    ceEntity* entity = GetEntity();
    const scTimeManager* time = scTimeManager::s_FindInstance();
    if (bankrupt)
    {
        // Without an active timer both marks take E_NO_STEP, since a 0 could be read as a real
        // turn or step.
        const bool timed = time && time->GetActiveTimer();
        m_uBankruptTurn = timed ? time->GetActiveTurn() : E_NO_STEP;
        m_uBankruptStep = timed ? time->GetActiveStep() : E_NO_STEP;
        SetDeterioration(kDeteriorationDeserted);
    }
    else
    {
        DestroyBankruptInfo();
        SetDeterioration(kDeteriorationClean);
        // A revived firm starts as a new one, except for the turn the rules last saw it.
        const s32 lastUpdateTurn = m_iLastUpdateTurn;
        // Clears the cash and the histories, and would put -1 in the last update turn, which is
        // why that is carried across the call.
        ResetBudget();
        m_iLastUpdateTurn = lastUpdateTurn;
        m_iCreationTurn = time ? (s32)time->GetActiveTurn() : -1;
        if (ceComponent* alerts = entity ? entity->GetComponent(kAlertComponent) : nullptr)
            static_cast<saCoSimAlert*>(alerts)->Remove(oxFixedString(s_szBankruptAlert));
    }
    // Done for a bankruptcy and a revival alike, and only after the deterioration state has
    // changed, so the refresh works from the final state.
    if (ceComponent* position = entity ? entity->GetComponent(sbCoEntityPosition::E_COMPONENT_TYPE) : nullptr)
        static_cast<sbCoEntityPosition*>(position)->RefreshPlugLines();
    if (ceComponent* jobProvider = GetJobProvider())
        sczCoJobProvider::s_SetJobsOpenOf(jobProvider, !bankrupt);
}

void scCoBudgetAgent::SetBankruptFlag(u32 flag)
{
    // Acts only on a change. Repeating a bankruptcy would overwrite the turn and step it began at,
    // and "reviving" a running firm would wipe its cash and histories through ResetBudget. Any
    // value but 0 counts as set, so 5 after 1 does nothing.
    if ((flag != 0) != IsBankrupt())
        SetBankrupt(flag != 0);
}
