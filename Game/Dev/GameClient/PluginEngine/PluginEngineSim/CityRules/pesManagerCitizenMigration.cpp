// Arrivals and departures of citizens: the two step callbacks (the migration plan
// and the Lua counters), the choice of who leaves, one arrival and the new
// citizen's first day.
#include <cmath>

#include "LuaPlus.h"
#include "ceEntity.h"
#include "ceEntityManager.h"
#include "ceEntityPrototype.h"
#include "csLuaState.h"
#include "csScriptManager.h"
#include "oxLog.h"
#include "pesManagerCitizen.h"
#include "sbSimLinks.h"
#include "scTimeManager.h"
#include "scTimer.h"
#include "scnCoConstructionState.h"
#include "scnConstructionTypes.h"
#include "sczCitizenManager.h"
#include "sczCoCitizen.h"
#include "sczCoCitizenHome.h"
#include "sczCoJobProvider.h"

namespace
{
constexpr s32 k_ArrivalSimInfoType = 11; // VINCOSIMINFO
// Above every jobless score, so that the homeless always leave first.
constexpr u32 k_HomelessScore = 99999;
// Base for citizens without a job. It puts them ahead of those with one, who score 100 minus their
// global satisfaction.
constexpr u32 k_JoblessScore = 1000;
constexpr const char* k_LuaStep = "Citizens:OnComputeImmigrationAndEmigration()";

// Gives an empty string when the component, its entity or the prototype is missing, so that the
// result can go straight into a %s of the log.
const char* pesPrototypeName(const ceComponent* component)
{
    ceEntity* entity = component ? component->GetEntity() : nullptr;
    ceEntityPrototype* prototype = entity ? entity->GetPrototype() : nullptr;
    return prototype ? prototype->GetFilename().c_str() : "";
}
} // namespace

// The highest score leaves first. An employed citizen with satisfaction 35 scores 65, one jobless
// for 40 steps 1040, a homeless one 99999. From 98,998 jobless steps on, the score is held at
// 99998; the limit is tested before adding, so the sum can't overflow.
u32 pesManagerCitizen::DepartureScore(const sczCoCitizen* citizen)
{
    RefreshClock();
    if (!citizen->GetHome())
        return k_HomelessScore;
    if (citizen->HasAnyJob())
    {
        const f32 rest = 100.0f - citizen->GetSatisfaction().Global;
        // Converting a negative float to u32 is undefined, hence the test; satisfaction above 100
        // scores 0.
        return rest > 0.0f ? (u32)rest : 0u;
    }
    u32 turn = 0, step = 0, turns = 0, steps = 0, total = 0;
    // The job stamp is the turn and step from which the jobless spell is counted. Without a time
    // manager the total stays 0 and the score is the plain 1000.
    citizen->GetJobStamp(turn, step);
    if (m_pTimeManager)
        m_pTimeManager->GetStepsSince(turn, step, turns, steps, total);
    // A very long jobless spell stays below the homeless.
    return total < k_HomelessScore - 1 - k_JoblessScore ? k_JoblessScore + total : k_HomelessScore - 1;
}

// Scans the level's citizens once and sends away the one with the highest DepartureScore. False
// means nobody could leave, which the callers take as the sign to stop their loops.
bool pesManagerCitizen::EmigrateOneCitizen(u32 richness)
{
    RefreshManagers();
    if (!m_pCitizenManager)
        return false;
    // Counted before the search, so an attempt that finds nobody is counted too.
    m_pCitizenManager->CountDepartureAttempt();
    sczCoCitizen* leaving = nullptr;
    u32 best = 0;
    for (sczCoCitizen* citizen : m_pCitizenManager->GetCitizensOfRichness(richness))
    {
        if (!citizen)
        {
            OX_ASSERT_TEXT(false, "AppliMain", "pCoCitizenIT", "NULL pointer!");
            continue;
        }
        const u32 score = DepartureScore(citizen);
        // On equal scores the first in the list.
        if (!leaving || score > best)
        {
            leaving = citizen;
            best = score;
        }
    }
    if (!leaving)
        return false;
    // The departure waits until the scan is over, so the list isn't being walked while a citizen
    // is taken out of the city.
    m_pCitizenManager->DoCitizenLeaveCity(leaving);
    return true;
}

// Tries to house one newcomer, and the result with the two flags tells the callers what happened.
// True: he moved in. Both flags set: a residence was started for him. Only postponed: the chosen
// home isn't finished. All false: no place was found.
bool pesManagerCitizen::TryImmigrateOneCitizen(u32 richness, bool ignoreUnlock, bool allowNewResidence, bool& built,
                                               bool& postponed)
{
    RefreshManagers();
    built = false;
    postponed = false;
    if (!m_pCitizenManager)
        return false;
    // Both counters rise before housing is looked for, so they cover failed attempts as well.
    m_pCitizenManager->AddImmigrantTentativeValue(richness, 1);
    m_pCitizenManager->CountImmigrationAttempt();
    // Tells the housing search whether homes of this richness are already being built.
    const bool constructing = CountResidencesUnderConstruction((s32)richness) != 0;
    sczCoCitizenHome* home = nullptr;
    scnCoConstructionState* zone = nullptr;
    bool added = false;
    if (!FindBestHousing(richness, ignoreUnlock, false, constructing, home, zone))
        return false;
    if (home)
    {
        auto* state = static_cast<scnCoConstructionState*>(
            home->GetEntity()->GetComponent(scnCoConstructionState::E_COMPONENT_TYPE));
        // A home without a construction state counts as finished; one in a state other than NORMAL
        // makes the newcomer wait.
        if (!state || state->GetState() == scnEConstructionState_NORMAL)
            added = AddNewCitizen(richness, home);
        else
            postponed = true;
    }
    else if (zone && allowNewResidence && CreateResidenceFromZoneByRichness(zone->GetEntity(), richness, ignoreUnlock))
    {
        // Only the building has begun, so nobody is added yet; the flags let the caller count the
        // start and the wait.
        built = true;
        postponed = true;
    }
    return added;
}

// Creates a citizen and gives him a home, then a job if there is one, then his first satisfaction.
// False means that no citizen was added.
bool pesManagerCitizen::AddNewCitizen(u32 richness, sczCoCitizenHome* home)
{
    if (!home)
        return false;
    RefreshManagers();
    // CreateCitizen takes an index from 0 while richness ids start at 1; an id of 0 is refused
    // because the subtraction would wrap.
    ceEntity* entity = m_pCitizenManager && richness >= 1 ? m_pCitizenManager->CreateCitizen(richness - 1) : nullptr;
    if (!entity)
    {
        OX_ASSERT_TEXT(false, "APPLI", "pEntity", "pesManagerCitizen::AddNewCitizen : can't create ceEntity");
        return false;
    }
    auto* citizen = static_cast<sczCoCitizen*>(entity->GetComponentByName("SCZCOCITIZEN"));
    if (!citizen)
    {
        OX_ASSERT_TEXT(false, "APPLI", "pCoCitizen", "pesManagerCitizen::AddNewCitizen : can't find SCZCOCITIZEN");
        // Nothing of it stays in the city.
        if (ceEntityManager* entities = ceEntityManager::s_FindInstance())
            entities->DestroyEntity(entity, true);
        return false;
    }
    OX_INFO("ANTICHEAT", "pesManagerCitizen::AddNewCitizen ( uRichnessId = <%d>, home = <%s>, citizen = <%s> ) ",
            (s32)richness, pesPrototypeName(home), pesPrototypeName(citizen));
    // Counted after both failure exits, so a citizen who couldn't be created isn't among the
    // immigrants.
    m_pCitizenManager->AddImmigrantValue(richness, 1);
    // The home has to be set before the satisfaction is computed: services and environment are
    // read from the home, and travel time needs both a home and a job.
    m_pCitizenManager->SetCitizenHome(citizen, home);
    if (sczCoJobProvider* provider = PickJobProvider(citizen, nullptr))
    {
        AssignJob(citizen, provider, true);
        citizen->SetJobState(JobStateOfNewJob(provider));
    }
    else
        citizen->SetJobState(E_JOB_STATE_NO_JOB);
    // Runs once home and job state are settled, because the job part of the score falls back on
    // the job state when there is no travel time.
    ComputeCitizenSatisfaction(citizen);
    // The remainder keeps the update step below E_COUNTDOWN_MIN, and the draw means that citizens
    // arriving together need not share one.
    citizen->SetUpdateStep(NextDraw() % E_COUNTDOWN_MIN);
    // The arrival message is optional: a missing entity, component or callback skips it, and the
    // citizen still counts as added.
    if (ceComponent* simInfo = home->GetEntity() ? home->GetEntity()->GetComponent(k_ArrivalSimInfoType) : nullptr)
        if (sbSimLinks::s_Get().m_pfnPostSimInfo)
            sbSimLinks::s_Get().m_pfnPostSimInfo(simInfo, "CitizenIn", 30.0f);
    return true;
}

// Carries out the current step of the migration plan. At each richness level departures come
// before arrivals, so newcomers look for housing after the leavers have gone.
void pesManagerCitizen::ComputeCitizenImmigrationAndEmigration()
{
    // An empty plan returns before PreUpdateStepAndTurn is called, so this path leaves the step
    // bookkeeping alone.
    if (m_vvCitizenImmigrationAndEmigrationByStepWhish.empty())
        return;
    if (!PreUpdateStepAndTurn() || !m_pCitizenManager)
        return;
    const u32 step = m_uLastStep;
    for (u32 r = 1; r <= m_uNbRichness; ++r)
    {
        const u32 emigrants = GetNbMaxEmigrantsThisStepByRichness(r, step);
        // The first failed departure ends the loop, and the rest planned for this step are not
        // carried over.
        for (u32 i = 0; i < emigrants && EmigrateOneCitizen(r); ++i)
            ++m_uNbCitizenRemovedThisStep;
        const u32 immigrants = GetNbMaxImmigrantsThisStepByRichness(r, step);
        for (u32 i = 0; i < immigrants; ++i)
        {
            f32 pressure = 0.0f;
            // Asked again for each newcomer, as earlier arrivals can change unemployment. A
            // refused one uses up his place in the plan: he isn't postponed and no housing is
            // searched for him.
            if (!m_pCitizenManager->IsImmigrationAllowedByUnemployment(r, pressure))
            {
                m_pCitizenManager->SetImmigrationStoppedByUnemployment(r, true);
                continue;
            }
            bool built = false, postponed = false;
            const bool added = TryImmigrateOneCitizen(r, false, true, built, postponed);
            m_pCitizenManager->SetImmigrationStoppedByUnemployment(r, false);
            if (added)
                ++m_uNbCitizenAddedThisStep;
            if (built)
                m_pCitizenManager->AddZACConstructionStart(r);
            if (postponed)
            {
                m_pCitizenManager->AddImmigrantWaitForConstructionFinish(r);
                // On the last step of the turn no later cell exists, so the waiting newcomer isn't
                // planned again.
                if (step + 1 < m_uNbStepByTurn)
                {
                    // With 20 steps, step 15 draws from 17 to 22 and anything above 19 becomes 19.
                    // The chosen step lies after the current one, so the count this loop runs on
                    // isn't affected.
                    const u32 drawn = GetRandomNumber(step + 2, step + 7);
                    const u32 later = drawn < m_uNbStepByTurn - 1 ? drawn : m_uNbStepByTurn - 1;
                    SetNbMaxImmigrantsThisStepByRichness(r, later, GetNbMaxImmigrantsThisStepByRichness(r, later) + 1);
                }
            }
            // With neither an arrival nor a new residence, the level's remaining newcomers are
            // given up for this step. An unfinished home ends the loop too, but its newcomer has
            // already been planned again and isn't counted as a failure.
            if (!added && !built)
            {
                if (!postponed)
                    m_pCitizenManager->AddImmigrantTentativeFailed(r);
                break;
            }
        }
    }
}

// Moves citizens of one level by its two Lua counters. They may hold fractions, such as 0.7: the
// loops test the whole part, and what was not used up is written back for a later step.
void pesManagerCitizen::RunLuaRichnessCounters(LuaPlus::LuaObject& entry, u32 richness)
{
    LuaPlus::LuaObject immigration = entry["ImmigrationCounter"];
    LuaPlus::LuaObject emigration = entry["EmigrationCounter"];
    // A counter that is missing or not a number starts at 0 and is written back as a number.
    f64 immigrants = immigration.IsNumber() ? immigration.GetNumber() : 0.0;
    f64 emigrants = emigration.IsNumber() ? emigration.GetNumber() : 0.0;
    // Counters that are no finite numbers move nobody.
    if (!std::isfinite(immigrants))
        immigrants = 0.0;
    if (!std::isfinite(emigrants))
        emigrants = 0.0;
    for (f64 j = 0.0; j < std::floor(emigrants);)
    {
        // The counter drops only after a successful departure, so those who couldn't leave stay in
        // it.
        if (!EmigrateOneCitizen(richness))
            break;
        j += 1.0;
        emigrants -= 1.0;
        ++m_uNbCitizenRemovedThisStep;
    }
    for (f64 k = 0.0; k < std::floor(immigrants);)
    {
        bool built = false, postponed = false;
        const bool added = TryImmigrateOneCitizen(richness, false, true, built, postponed);
        // Unlike the planned path, this one doesn't ask about unemployment before trying, and it
        // clears the stop flag after each attempt.
        m_pCitizenManager->SetImmigrationStoppedByUnemployment(richness, false);
        if (added)
        {
            immigrants -= 1.0;
            ++m_uNbCitizenAddedThisStep;
        }
        if (built)
            m_pCitizenManager->AddZACConstructionStart(richness);
        if (postponed)
            m_pCitizenManager->AddImmigrantWaitForConstructionFinish(richness);
        // A started residence advances the loop but leaves the counter as it is, so that newcomer
        // is still owed when the counters are written back.
        if (added || built)
        {
            k += 1.0;
            continue;
        }
        if (!postponed)
            m_pCitizenManager->AddImmigrantTentativeFailed(richness);
        break;
    }
    // Reached after an early break as well, so the script sees what was really moved.
    entry.SetNumber("ImmigrationCounter", immigrants);
    entry.SetNumber("EmigrationCounter", emigrants);
}

// Lets the script work first, then reads Citizens.State and moves citizens level by level. A
// missing script state or table ends the step without moves.
void pesManagerCitizen::ComputeCitizenImmigrationAndEmigrationFromLUA()
{
    if (!PreUpdateStepAndTurn() || !m_pCitizenManager)
        return;
    csScriptManager* scripts = csScriptManager::s_FindInstance();
    csLuaState* lua = scripts ? scripts->GetLuaState() : nullptr;
    if (!lua || !lua->GetLuaState())
        return;
    // DoString reports a failing chunk itself; the step ends with the counters kept.
    if (!lua->DoString(k_LuaStep))
        return;
    // Table access through LuaPlus can throw. The exception is reported here and goes no further;
    // levels finished before it keep the counters they wrote back.
    try
    {
        LuaPlus::LuaObject citizens = lua->GetLuaState()->GetGlobal("Citizens");
        LuaPlus::LuaObject state = citizens.IsTable() ? citizens["State"] : LuaPlus::LuaObject();
        if (!state.IsTable())
            return;
        // The key is a single digit character, so richness 3 is looked up as the string "3" and
        // levels above 9 are not reached.
        for (u32 r = 1; r <= m_uNbRichness && r <= 9; ++r)
        {
            const char key[2] = {(char)('0' + r), 0};
            LuaPlus::LuaObject entry = state[key];
            if (entry.IsTable())
                RunLuaRichnessCounters(entry, r);
        }
    }
    catch (const LuaPlus::LuaException& e)
    {
        lua->ReportException(e);
    }
}
