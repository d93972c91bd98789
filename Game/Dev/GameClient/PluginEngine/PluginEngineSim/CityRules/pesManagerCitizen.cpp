/*
 * Runs the citizens' part of each simulation step: ComputeCitizenProcess lets PreUpdateStepAndTurn
 * read the clock and plan the city flows, then counts down every citizen's wait and gives those
 * who reach zero a job and a satisfaction update. The manager pointers and the clock are members
 * shared by the methods; they are looked up again by RefreshManagers or RefreshClock and may be
 * null afterwards. Random draws depend on the timers of the time manager, so these are checked
 * first. A loaded city is prepared through OnNotify. The job states set during the citizens' turns
 * are later gathered into a table by richness and handed to Lua.
 */
#include "pesManagerCitizen.h"

#include "cbSave.h"
#include "ceEntity.h"
#include "LuaPlus.h"
#include "csLuaState.h"
#include "csScriptDispatch.h"
#include "csScriptDoc.h"
#include "csScriptManager.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "oxLog.h"
#include "pesSimParams.h"
#include "pesRuleTimers.h"
#include "sbCoEntityPosition.h"
#include "sbSimLinks.h"
#include "scBonusManager.h"
#include "scBudgetManager.h"
#include "scCityManager.h"
#include "scTimeManager.h"
#include "scTimer.h"
#include "scuCultureManager.h"
#include "sczCitizenManager.h"
#include "sczCoCitizen.h"
#include "sczCoJobProvider.h"

namespace
{
constexpr s32 k_SimInfoType = 11; // VINCOSIMINFO
// Citizens whose countdowns a step checks and counts down together.
constexpr u32 k_CountdownBlock = 256;
constexpr const char* k_ProcessNoTimer = "pesManagerCitizen::ComputeCitizenProcess : NULL active or/and city timer";

// Counts down a block of countdowns when every one lies between 1 and the limit
// (no citizen's turn, no fresh countdown, no countdown kept in the citizen) and
// answers true; else changes nothing. Written without branches on a fixed count, so
// that the compiler uses vectors.
bool pesCountDownBlock(u8* countdowns, u8 limit)
{
    // Kept a byte wide, so that the check stays in byte lanes.
    u8 slow = 0;
    // The subtraction wraps in a byte, so one comparison catches both ends: 0 becomes 255 and
    // fails like a countdown above the limit. With a limit of 100, the values 1 to 100 become 0 to
    // 99 and pass, while 101 becomes 100 and fails.
    for (u32 i = 0; i < k_CountdownBlock; ++i)
        slow |= (u8)((u8)(countdowns[i] - 1u) >= limit);
    if (slow)
        return false;
    // Runs only once the whole block has passed, so a refused block still holds its old values for
    // the caller to handle one by one.
    for (u32 i = 0; i < k_CountdownBlock; ++i)
        countdowns[i] = (u8)(countdowns[i] - 1u);
    return true;
}
} // namespace

MP_IMPLEMENT_DERIVED_PROPERTY_SET(pesManagerCitizen, cmBaseManager)
CM_IMPLEMENT_MANAGER_PROPERTIES(pesManagerCitizen)

void pesManagerCitizen::s_FillPropertySet(mpPropertySet<pesManagerCitizen>& set)
{
    set.AddVariable("ManagerCitizen/ComputeCitizenStateCpt", &pesManagerCitizen::m_uComputeCitizenStateCpt, 0);
    set.AddVariable("ManagerCitizen/NbJobUpdatedThisStep", &pesManagerCitizen::m_uNbJobUpdatedThisStep, 0);
    set.AddVariable("ManagerCitizen/NbCitizenAddedThisStep", &pesManagerCitizen::m_uNbCitizenAddedThisStep, 0);
    set.AddVariable("ManagerCitizen/NbCitizenRemovedThisStep", &pesManagerCitizen::m_uNbCitizenRemovedThisStep, 0);
    set.AddVariable("ManagerCitizen/ArrowWidthCitizenMove", &pesManagerCitizen::m_fArrowWidthCitizenMove, 0);
}

pesManagerCitizen::pesManagerCitizen()
{
    m_sName = s_szInstanceName;
    m_ResidenceTagName = "Residence";
    // Same order as in pesManagerBuilding::RichnessName, where the first name belongs to richness
    // id 1.
    for (const char* tag : {"UnqualifiedWorker", "QualifiedWorker", "Executive", "VeryRich"})
        m_vRichnessTagNames.push_back(oxFixedString(tag));
}

pesManagerCitizen::~pesManagerCitizen() = default;

// Looks all the managers up again instead of trusting earlier pointers. Missing ones become null,
// so callers test before use; a missing culture manager gives a richness count of 0, which makes
// the loops over richness ids do nothing.
void pesManagerCitizen::RefreshManagers()
{
    m_pSelf = s_FindInstance();
    m_pSimParams = pesSimParams::s_FindInstance();
    m_pCitizenManager = sczCitizenManager::s_FindInstance();
    RefreshClock();
    m_pBudgetManager = scBudgetManager::s_FindInstance();
    m_pCityAccount = m_pBudgetManager ? m_pBudgetManager->GetCityAccount() : nullptr;
    m_pCultureManager = scuCultureManager::s_FindInstance();
    m_pBonusManager = scBonusManager::s_FindInstance();
    m_uNbRichness = m_pCultureManager ? m_pCultureManager->GetNbRichness() : 0u;
}

// The city's own time manager takes precedence over the global instance. Kept apart from
// RefreshManagers so that GetRandomNumber can refresh just the clock.
void pesManagerCitizen::RefreshClock()
{
    m_pCityManager = scCityManager::s_FindInstance();
    m_pTimeManager = m_pCityManager && m_pCityManager->GetTimeManager() ? m_pCityManager->GetTimeManager()
                                                                        : scTimeManager::s_FindInstance();
}

bool pesManagerCitizen::CheckTimers(const char* operation) const
{
    return pesCheckRuleTimers(m_pTimeManager, operation);
}

// The timers must be known to exist before a draw: GetRandomNumber and OnNotify call CheckTimers
// first, and ComputeCitizenProcess relies on PreUpdateStepAndTurn having succeeded.
u32 pesManagerCitizen::NextDraw() { return pesNextRuleDraw(m_pTimeManager); }

// Both bounds are included: with low 3 and high 7 the range is 5, so a draw of 12 gives 3 + 2 = 5.
// Without timers the answer is low and nothing is drawn.
u32 pesManagerCitizen::GetRandomNumber(u32 low, u32 high)
{
    RefreshClock();
    if (!CheckTimers("pesManagerCitizen::GetRandomNumber"))
        return low;
    const u32 draw = NextDraw();
    // For the full span from 0 to the largest u32 the range wraps to 0, which must not reach the
    // modulo; the draw itself is then the answer. Reversed bounds skip the modulo too.
    const u32 range = high - low + 1;
    return (high < low || range == 0) ? low + draw : low + draw % range;
}

// Gives the number of steps between two plannings of the city flows. Small cities are planned more
// often: 3 citizens every step, 120 citizens every 10 steps, 1000 or more once a turn.
u32 pesManagerCitizen::NbStepByTurn(u32 citizenCount, u32 stepsPerTurn)
{
    u32 period = stepsPerTurn;
    if (citizenCount < 5)
        period = 1;
    else if (citizenCount < 15)
        period = 2;
    else if (citizenCount < 50)
        period = 4;
    else if (citizenCount < 200)
        period = 10;
    else if (citizenCount < 500)
        period = 20;
    else if (citizenCount < 1000)
        period = 30;
    // The periods must divide the turn evenly, so that plannings fall on the same steps in every
    // turn; a turn of 60 steps meets all four checks. The period of 2 is covered by the check for
    // 4.
    OX_ASSERT_TEXT(stepsPerTurn % 4 == 0, "AppliMain", "_uNbStepByTurn % 4 == 0", "NbStepByTurn is not divider of 4!");
    OX_ASSERT_TEXT(stepsPerTurn % 10 == 0, "AppliMain", "_uNbStepByTurn % 10 == 0",
                   "NbStepByTurn is not divider of 10!");
    OX_ASSERT_TEXT(stepsPerTurn % 20 == 0, "AppliMain", "_uNbStepByTurn % 20 == 0",
                   "NbStepByTurn is not divider of 20!");
    OX_ASSERT_TEXT(stepsPerTurn % 30 == 0, "AppliMain", "_uNbStepByTurn % 30 == 0",
                   "NbStepByTurn is not divider of 30!");
    // A period never outlasts the turn: with 700 citizens and a turn of 20 steps, 30 is cut to 20.
    period = period < stepsPerTurn ? period : stepsPerTurn;
    // A turn of no steps would make the period 0, which a step number is taken modulo.
    return period ? period : 1u;
}

// Answers false when the active or city timer is missing, before the stored turn and step are
// touched. Otherwise it updates the shared turn, step and period members that the rest of the step
// relies on.
bool pesManagerCitizen::PreUpdateStepAndTurn()
{
    RefreshManagers();
    scTimer* active = m_pTimeManager ? m_pTimeManager->GetActiveTimer() : nullptr;
    if (!active || !m_pTimeManager->GetCityTimer())
    {
        CheckTimers("pesManagerCitizen::PreUpdateStepAndTurn");
        return false;
    }
    const u32 turn = m_pTimeManager->GetActiveTurn();
    const u32 step = m_pTimeManager->GetActiveStep();
    // Compared before the new values are stored. A second call within the same step therefore sees
    // no change and starts no new period.
    m_bTurnChanged = turn != m_uLastTurn;
    m_bStepChanged = step != m_uLastStep;
    m_uLastTurn = turn;
    m_uLastStep = step;
    m_uNbStepByTurn = m_pTimeManager->GetActiveTurnStepCount();
    const u32 citizens = m_pCitizenManager ? (u32)m_pCitizenManager->GetCitizens().size() : 0u;
    m_uPlanningPeriod = NbStepByTurn(citizens, m_uNbStepByTurn);
    // With a period of 10 this holds on steps 0, 10, 20 and so on, once for each of them.
    m_bNewPeriod = m_bStepChanged && step % m_uPlanningPeriod == 0;
    sczCitizenParams* params = m_pCitizenManager ? &m_pCitizenManager->GetParams() : nullptr;
    // Parameters without ranges (no citizens file) have no objectives to compute.
    if (params && params->ForceUpdate && !params->m_vRange.empty())
        params->UpdateObjectives(citizens);
    UpdateTaxSatisfactions();
    DropFinishedResidences();
    if (m_bTurnChanged && m_pCitizenManager)
        m_pCitizenManager->EndTurnStatistics();
    if (m_bNewPeriod)
    {
        if (params && !params->m_vRange.empty())
            params->UpdateObjectives(citizens);
        ComputeCitizenFlows();
        // The flows are spread up to the next planning step, but not past the last step of the
        // turn. With 60 steps and a period of 10, step 20 spreads to 30, while step 50 would reach
        // 60 and stops at 59. A turn of 0 steps is handled first, since subtracting 1 from it
        // would wrap.
        const u32 lastStep = m_uNbStepByTurn == 0                             ? step
                             : step + m_uPlanningPeriod < m_uNbStepByTurn - 1 ? step + m_uPlanningPeriod
                                                                              : m_uNbStepByTurn - 1;
        SpreadCityFlows(step, lastStep);
    }
    // The counters cover one step; further calls within the same step go on adding to them.
    if (m_bStepChanged)
    {
        m_uNbCitizenAddedThisStep = 0;
        m_uNbCitizenRemovedThisStep = 0;
        m_uComputeCitizenStateCpt = 0;
    }
    return true;
}

// Brings the token virtual jobs of every richness into balance, filling the free ones before
// asking for the excess. Richness ids run from 1 to m_uNbRichness inclusive.
void pesManagerCitizen::BalanceTokenVirtualJobs()
{
    if (!m_pCitizenManager)
        return;
    for (u32 r = 1; r <= m_uNbRichness; ++r)
    {
        if (const u32 missing = m_pCitizenManager->GetNbFreeTokenVirtualJob(r))
            m_pCitizenManager->AssignTokenVirtualJobs(missing, r);
        if (const u32 excess = m_pCitizenManager->GetNbExcessTokenVirtualJob(r))
            m_pCitizenManager->ReleaseTokenVirtualJobs(excess, r);
    }
}

// Draws a wait starting at E_COUNTDOWN_MIN, so that citizens do not all fall due on the same step.
// The argument must be at least 60: 59 would divide by zero and less would wrap. With 100 the
// divisor is 41, which adds 0 to 40 to the minimum.
u32 pesManagerCitizen::FreshCountdown(u32 maxCountdown) { return E_COUNTDOWN_MIN + NextDraw() % (maxCountdown - 59u); }

void pesManagerCitizen::ComputeCitizenProcess()
{
    if (!PreUpdateStepAndTurn())
    {
        OX_ERROR("SIM", "%s", k_ProcessNoTimer);
        return;
    }
    BalanceTokenVirtualJobs();
    m_uNbJobUpdatedThisStep = 0;
    if (m_pCitizenManager)
    {
        u32 count = (u32)m_pCitizenManager->GetCitizens().size();
        // The longest wait grows in proportion to the population, reaching E_COUNTDOWN_MAX at
        // E_POPULATION_FOR_MAX citizens, which limits how many fall due in one step. The product
        // is formed in 64 bits so that it cannot overflow, and the result is then held between the
        // minimum and the maximum.
        u32 maxCountdown = (u32)((u64)count * E_COUNTDOWN_MAX / E_POPULATION_FOR_MAX);
        maxCountdown = maxCountdown < E_COUNTDOWN_MIN
                           ? (u32)E_COUNTDOWN_MIN
                           : (maxCountdown > E_COUNTDOWN_MAX ? (u32)E_COUNTDOWN_MAX : maxCountdown);
        // Citizens without a home are gathered here and leave after the loop, so that their
        // departure does not alter the list while it is being walked.
        oxVector<sczCoCitizen*> leaving;
        // The countdowns lie in one array of bytes beside the list: a citizen is read
        // only when its countdown has run out or does not fit in a byte.
        const u8 inCitizen = sczCitizenManager::E_STEP_IN_CITIZEN;
        // Kept below the marker E_STEP_IN_CITIZEN, so a block holding a citizen with its countdown
        // stored elsewhere is never counted down as a whole.
        const u8 limit = (u8)(maxCountdown < inCitizen ? maxCountdown : inCitizen - 1u);
        u8* steps = m_pCitizenManager->GetPackedUpdateSteps();
        for (u32 first = 0; first < count; first += k_CountdownBlock)
        {
            // The fast path reads a fixed number of bytes, so it is tried only where a full block
            // remains; a shorter last block goes one by one.
            if (first + k_CountdownBlock <= count && pesCountDownBlock(steps + first, limit))
                continue;
            for (u32 i = first; i < count && i < first + k_CountdownBlock; ++i)
            {
                const u32 packed = steps[i];
                // Unsigned arithmetic makes 0 wrap to a huge number, so this accepts 1 up to
                // maxCountdown and lets both a due citizen and an overlong wait fall through.
                if (packed != inCitizen && packed - 1u < maxCountdown)
                {
                    steps[i] = (u8)(packed - 1u);
                    continue;
                }
                sczCoCitizen* citizen = m_pCitizenManager->GetCitizens()[i];
                if (packed != 0)
                {
                    // Two cases arrive here: the marker, whose real countdown is read from the
                    // citizen, and a byte above the present maximum, as happens when the
                    // population has shrunk. A wait above the maximum is replaced by a fresh one
                    // instead of being run down.
                    const u32 countdown = packed == inCitizen && citizen ? citizen->GetUpdateStep() : packed;
                    const u32 next = countdown <= maxCountdown ? countdown - 1u : FreshCountdown(maxCountdown);
                    // A countdown moves into the byte array as soon as it is below the marker;
                    // from then on the citizen itself need not be read until its turn.
                    if (next < inCitizen)
                        steps[i] = (u8)next;
                    else if (citizen)
                        citizen->SetUpdateStep(next);
                    continue;
                }
                if (!citizen)
                    continue;
                ++m_uComputeCitizenStateCpt;
                // A homeless citizen gets neither a job nor a new countdown; it is only noted for
                // departure.
                if (!citizen->GetHome())
                {
                    leaving.push_back(citizen);
                    continue;
                }
                UpdateCitizenJob(citizen);
                ComputeCitizenSatisfaction(citizen);
                // The calls may have changed the list: the array is read again.
                steps = m_pCitizenManager->GetPackedUpdateSteps();
                // The count may shrink but never grow here, so the index stays within the list and
                // citizens added during the loop wait for the next step.
                const u32 now = (u32)m_pCitizenManager->GetCitizens().size();
                count = now < count ? now : count;
                // Restarts the wait only after the turn is done, with a new draw each time.
                citizen->SetUpdateStep(FreshCountdown(maxCountdown));
            }
        }
        for (sczCoCitizen* citizen : leaving)
            m_pCitizenManager->DoCitizenLeaveCity(citizen);
    }
    // Both job passes are optional and run after the citizens' turns, so they see the jobs handed
    // out in this step. Without parameters neither runs.
    if (m_pSimParams && m_pSimParams->m_bWorkersEnableCheckForBetterFreeJob)
        CheckForBetterFreeJob();
    if (m_pSimParams && m_pSimParams->m_bWorkersEnableJobExchange)
        ExchangeJobs();
}

// Only a provider whose position says it needs no road gets E_JOB_STATE_NO_ROAD_NEEDED. A missing
// provider, entity or position counts as having no path yet.
s32 pesManagerCitizen::JobStateOfNewJob(const sczCoJobProvider* provider)
{
    ceEntity* entity = provider ? provider->GetEntity() : nullptr;
    auto* position =
        entity ? static_cast<sbCoEntityPosition*>(entity->GetComponent(sbCoEntityPosition::E_COMPONENT_TYPE)) : nullptr;
    return position && !position->NeedsRoad() ? (s32)E_JOB_STATE_NO_ROAD_NEEDED : (s32)E_JOB_STATE_NO_PATH_YET;
}

// Answers whether the citizen holds a job afterwards. One who has both job and home is left as is,
// one who has lost the home is fired, and one without a job gets a search for a provider.
bool pesManagerCitizen::UpdateCitizenJob(sczCoCitizen* citizen)
{
    if (!citizen)
        return false;
    RefreshManagers();
    if (citizen->HasAnyJob())
    {
        if (citizen->GetHome())
            return true;
        if (m_pCitizenManager)
            m_pCitizenManager->FireCitizen(citizen);
        return false;
    }
    if (sczCoJobProvider* provider = PickJobProvider(citizen, nullptr))
    {
        AssignJob(citizen, provider, true);
        citizen->SetJobState(JobStateOfNewJob(provider));
        return true;
    }
    citizen->SetJobState(E_JOB_STATE_NO_JOB);
    return false;
}

// Prefers the given provider when it has a free job for the citizen's richness, and then draws no
// random number. Otherwise the citizen manager searches from a random seed; null means that
// nothing was found or a manager is missing.
sczCoJobProvider* pesManagerCitizen::PickJobProvider(sczCoCitizen* citizen, sczCoJobProvider* preferred)
{
    if (!citizen)
        return nullptr;
    const u32 richness = citizen->GetRichnessId();
    if (preferred && preferred->HasFreeJobForRichness(richness))
        return preferred;
    RefreshManagers();
    if (!m_pCitizenManager || !m_pTimeManager)
        return nullptr;
    const u32 seed = m_pTimeManager->GetRandomNumber(0, 65535);
    return m_pCitizenManager->FindJobProviderWithFreeJob(richness, seed);
}

// Sets the job and stamps the citizen with the current turn and step. The flag showIcon affects
// only the display: the job is assigned either way, and the icon also needs the matching parameter
// and a linked callback.
void pesManagerCitizen::AssignJob(sczCoCitizen* citizen, sczCoJobProvider* provider, bool showIcon)
{
    if (!citizen || !provider)
        return;
    RefreshManagers();
    if (m_pCitizenManager)
        m_pCitizenManager->SetCitizenJob(citizen, provider);
    if (m_pTimeManager)
        citizen->SetJobStamp(m_pTimeManager->GetActiveTurn(), m_pTimeManager->GetActiveStep());
    if (!showIcon || !m_pSimParams || !m_pSimParams->m_bDisplayIconJobUpdate)
        return;
    ceEntity* entity = provider->GetEntity();
    ceComponent* simInfo = entity ? entity->GetComponent(k_SimInfoType) : nullptr;
    if (simInfo && sbSimLinks::s_Get().m_pfnPostSimInfo)
        sbSimLinks::s_Get().m_pfnPostSimInfo(simInfo, "WorkerIn", 30.0f);
}

// The base class sees every notification; only the loaded city is handled further. For that type
// data must be null or point to a cbSave, because it is cast without a check.
void pesManagerCitizen::OnNotify(s32 type, s32 param, void* data)
{
    cmBaseManager::OnNotify(type, param, data);
    if (type != E_NOTIFY_CITY_LOADED)
        return;
    RefreshManagers();
    RebuildResidencesUnderConstruction();
    UpdateTaxSatisfactions();
    // A saved countdown goes on as it ran, so a loaded city plays on as the saved one
    // would have; citizens of an older save without one get their first turns spread
    // over the first steps.
    if (m_pCitizenManager && CheckTimers("pesManagerCitizen::OnNotify"))
        for (sczCoCitizen* citizen : m_pCitizenManager->GetCitizens())
            if (citizen && !citizen->HasSavedUpdateStep())
                citizen->SetUpdateStep(NextDraw() % E_COUNTDOWN_MIN);
    if (data)
        static_cast<cbSave*>(data)->AddPercent(20.0f);
}

// The script functions are registered whatever the base class answers, and its answer is passed
// on.
bool pesManagerCitizen::Ignite(const cmIgniteContext& context)
{
    const bool result = cmBaseManager::Ignite(context);
    RegisterScript();
    return result;
}

void pesManagerCitizen::RegisterScript()
{
    csScriptManager* scripts = csScriptManager::s_FindInstance();
    if (!scripts || !scripts->GetLuaState())
        return;
    scripts->RegisterObject(s_szScriptTable, this);
    // The metatable must already exist as a Lua global. If it does not, the object stays
    // registered but none of the methods below are attached.
    LuaPlus::LuaObject meta = scripts->GetLuaState()->GetLuaState()->GetGlobal("MetaManagerCitizen");
    if (!meta.IsTable())
        return;
    csScriptDispatch::RegisterMethod(meta, "GetLuaInfo", &pesManagerCitizen::LuaGetLuaInfo);
    csScriptDispatch::RegisterMethod(meta, "TryBuildNewResidenceFromZAC",
                                     &pesManagerCitizen::TryBuildNewResidenceFromZAC);
    csScriptDispatch::RegisterMethod(meta, "TryPopResidencesForNCitizensRiQuick",
                                     &pesManagerCitizen::TryPopResidencesForNCitizensRiQuick);
    csScriptDispatch::RegisterMethod(meta, "ComputeCitizenMove", &pesManagerCitizen::LuaComputeCitizenMove);
    csScriptDispatch::RegisterMethod(meta, "ComputeCitizenMoveRichness",
                                     &pesManagerCitizen::LuaComputeCitizenMoveRichness);
    csScriptDoc* doc = scripts->GetScriptDoc();
    if (!doc)
        return;
    for (const char* function : {"GetLuaInfo", "TryBuildNewResidenceFromZAC", "TryPopResidencesForNCitizensRiQuick",
                                 "ComputeCitizenMove", "ComputeCitizenMoveRichness"})
    {
        // Looked up for each function, because the table may be absent at first and exist once a
        // function has been added.
        const s32 table = doc->FindTable(s_szScriptTable);
        // A second Ignite finds them documented already.
        if (table < 0 || doc->GetTables()[table]->FindFunction(function) < 0)
            doc->AddFunction(s_szScriptTable, function, "");
    }
}

// Recomputes the job state table on every call before writing it into the given Lua table, so the
// script gets present figures. Anything but a table is refused.
bool pesManagerCitizen::LuaGetLuaInfo(LuaPlus::LuaObject table)
{
    if (!table.IsTable())
        return false;
    ComputeJobStateTable();
    FillJobStatePercentage(table);
    return !m_vvJobStateInfo.empty();
}

// Lua indices start at 1, so the row of richness id r is found under key r and the total under the
// key after the last richness. A job state s is found under key s + 1.
void pesManagerCitizen::FillJobStatePercentage(LuaPlus::LuaObject& table) const
{
    LuaPlus::LuaObject rows = table.CreateTable("JobStatePercentage");
    for (u32 row = 0; row < (u32)m_vvJobStateInfo.size(); ++row)
    {
        LuaPlus::LuaObject entries = rows.CreateTable((s32)row + 1);
        for (u32 entry = 0; entry < (u32)m_vvJobStateInfo[row].size(); ++entry)
        {
            const JobStateInfo& info = m_vvJobStateInfo[row][entry];
            LuaPlus::LuaObject cell = entries.CreateTable((s32)entry + 1);
            cell.SetNumber("Percentage", info.Percentage);
            cell.SetInteger("NbCitizen", (s32)info.NbCitizen);
        }
    }
}

// Builds one row for each richness and a last row for the whole city, with one cell for each job
// state.
void pesManagerCitizen::ComputeJobStateTable()
{
    RefreshManagers();
    const u32 rows = m_uNbRichness + 1;
    m_vvJobStateInfo.resize(rows);
    oxVector<f32> totals(rows, 0.0f);
    // Every row is refilled with empty cells, so nothing carries over from the previous call.
    for (oxVector<JobStateInfo>& row : m_vvJobStateInfo)
        row.assign(E_JOB_STATE_COUNT, JobStateInfo());
    bool reported = false;
    if (m_pCitizenManager)
        for (const sczCoCitizen* citizen : m_pCitizenManager->GetCitizens())
        {
            if (!citizen)
                continue;
            // A citizen without a job state (before its first turn) counts as without a job.
            const s32 state = citizen->GetJobState() < 0 ? (s32)E_JOB_STATE_NO_JOB : citizen->GetJobState();
            const u32 richness = citizen->GetRichnessId();
            const bool stateValid = state >= 0 && state < E_JOB_STATE_COUNT;
            const bool richnessValid = richness >= 1 && richness <= m_uNbRichness;
            // Only the first citizen outside the table is reported in each call, which keeps the
            // log short when many are affected.
            if ((!stateValid || !richnessValid) && !reported)
            {
                OX_ERROR("PluginEngineSim",
                         "pesManagerCitizen::ComputeJobStateTable : citizen of richness id %u in job state %d is "
                         "outside the table",
                         richness, state);
                reported = true;
            }
            if (!stateValid)
                continue;
            // Each citizen counts in its richness row and in the total: with four richness levels,
            // id 2 goes to rows 1 and 4. An invalid richness counts in the total alone, so that
            // row can exceed the sum of the others.
            for (u32 row : {richnessValid ? richness - 1 : E_UNSET, rows - 1})
            {
                if (row == E_UNSET)
                    continue;
                m_vvJobStateInfo[row][state].Percentage += 100.0f;
                m_vvJobStateInfo[row][state].NbCitizen += 1.0f;
                totals[row] += 1.0f;
            }
        }
    // Each citizen has added 100, so dividing by the row's count gives a percentage: 3 of 4
    // citizens in one state give 300 / 4 = 75. A row without citizens stays at 0.
    for (u32 row = 0; row < rows; ++row)
        for (JobStateInfo& info : m_vvJobStateInfo[row])
            info.Percentage = totals[row] > 0.0f ? info.Percentage / totals[row] : 0.0f;
}

// Wraps the table at the given stack index and fills it as LuaGetLuaInfo does. A LuaPlus exception
// is logged and turned into false, so it does not pass on to the caller.
bool pesManagerCitizen::ExportToLua(lua_State* state, s32 tableIndex)
{
    if (!state)
        return false;
    try
    {
        LuaPlus::LuaObject table(state, tableIndex);
        return LuaGetLuaInfo(table);
    }
    catch (const LuaPlus::LuaException& e)
    {
        OX_ERROR("SCRIPT", "pesManagerCitizen::ExportToLua : %s", e.GetErrorMessage());
        return false;
    }
}
