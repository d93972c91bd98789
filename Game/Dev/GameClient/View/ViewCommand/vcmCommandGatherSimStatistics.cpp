// The simulation part of the statistics command: the profile filter and the
// counters of the citizen and budget managers switched on and off, and the
// per-step timings read back out of the profiler into the statistics store.
#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <string>
#include <strings.h>
#include <vector>

#include "oxLog.h"
#include "oxPath.h"
#include "oxProbase.h"
#include "oxStatsAccumulator.h"
#include "scBudgetManager.h"
#include "scTimeManager.h"
#include "sczCitizenManager.h"
#include "vcmCommandGatherStatistics.h"

namespace
{
const char* const kModule = "VIEW";

// One breakdown section: its four series formats (the level name first) and its
// function and display lists, separated by ';'.
struct SimSection
{
    const char* m_szSteps;
    // Takes the level and the step as an int, padded to two digits: level "Town" and step 3 under
    // kGraph1 give "Performance.Town.Sim.Graph1.Steps.Step03".
    const char* m_szStep;
    const char* m_szWorstStep;
    // Takes the level, the step without padding and the function's profiler name, not its display
    // name. The arguments passed in StepBreakdown have to follow any change to the order or types
    // used here.
    const char* m_szWorstFunction;
    // Names looked up in the profiler. An entry is tied to the entry at the same place in
    // m_szDisplay, so both lists must keep the same order and length; an entry beyond the end of
    // the shorter list finds no display name.
    const char* m_szFunctions;
    const char* m_szDisplay;
};

const char* const kGraph1Functions =
    "pesManagerBuilding::Process;pesManagerLayer::ComputeLayerProcess;scHistoryManager::UpdateFromSim;"
    "pesManagerBuilding::ComputeFirmImmigrationAndEmigration;pesManager::UpdateFirmsStats;"
    "pesManagerCitizen::ComputeCitizenImmigrationAndEmigration;"
    "pesManagerCitizen::ComputeCitizenImmigrationAndEmigrationFromLUA;pesManagerCitizen::ComputeCitizenProcess;"
    "pesManager::UpdateResourceW;pesManager::UpdateMiscGraphics;pesManager::UpdateCulture;pesManager::UpdateBudget;"
    "pesManagerPathfinding::ComputePathJobProcess;LUA functions";
const char* const kGraph2Functions =
    "AchievementsMgr:UpdateAchievements();ReportAchievement:ComputeMediaReport();ModuleManager:UpdateModule();"
    "Citizens:ComputeCitizenMove();INGAME:UpdateCharts();INGAME:UpdateNumbers();"
    "BUILDINGSELECTION:SimFunctionUpdate();INGAME:UpdateHighlight();INGAME:SimTimeUpdate();"
    "LIVESELECTION:UpdateSelection();SimInfomanager:PushActiveLayers();SimInfomanager:SimFunction();"
    "CONSTRUCTIONMENU2:UpdateCMButtons2();CONSTRUCTIONMENU2:UpdateSimTimer();MapSaveMgr:DoSave();"
    "MS16:UpdateBubbleAlerts();CheckGemCityConditionsMgr:CheckGemCityConditions();"
    "CONSTRUCTIONMENU2:UpdateStackedPhotos();CONSTRUCTIONMENU2:CheckForJustUnlockedOrVisibleButtons;"
    "INGAME:SIMFUNC_UpdateIMHPopulationNumbers";
const char* const kGraph2Display =
    "AchievementsMgr:UpdateAchievements;ReportAchievement:ComputeMediaReport;ModuleManager:UpdateModule;"
    "Citizens:ComputeCitizenMove;INGAME:UpdateCharts;INGAME:UpdateNumbers;BUILDINGSELECTION:SimFunctionUpdate;"
    "INGAME:UpdateHighlight;INGAME:SimTimeUpdate;LIVESELECTION:UpdateSelection;SimInfomanager:PushActiveLayers;"
    "SimInfomanager:SimFunction;CONSTRUCTIONMENU2:UpdateCMButtons2;CONSTRUCTIONMENU2:UpdateSimTimer;"
    "MapSaveMgr:DoSave;MS16:UpdateBubbleAlerts;CheckGemCityConditionsMgr:CheckGemCityConditions;"
    "CONSTRUCTIONMENU2:UpdateStackedPhotos;CONSTRUCTIONMENU2:CheckForJustUnlockedOrVisibleButtons;"
    "INGAME:SIMFUNC_UpdateIMHPopulationNumbers";
const char* const kGraph3Functions =
    "pesManagerCitizen::ComputeCitizenImmigration;pesManagerBuilding::Process;pesManagerBuilding::ComputeState;"
    "pesManagerPathfinding::UpdateBuildingJobs;pesManagerPathfinding::UpdateBuildingJobsCitizenHome;"
    "pesManagerPathfinding::UpdateBuildingJobsJobProvider;stPathfinder::PFSearch";

const SimSection kGraph1 = {"Performance.%s.Sim.Graph1.Steps",
                            "Performance.%s.Sim.Graph1.Steps.Step%02d",
                            "Performance.%s.Sim.Graph1.TheWorstStep.%d.Duration",
                            "Performance.%s.Sim.Graph1.TheWorstStep.%d.TheWorstFunction.%s.Duration",
                            kGraph1Functions,
                            kGraph1Functions};
const SimSection kGraph2 = {"Performance.%s.Sim.Graph2.Steps",
                            "Performance.%s.Sim.Graph2.Steps.Step%02d",
                            "Performance.%s.Sim.Graph2.TheWorstStep.%d.Duration",
                            "Performance.%s.Sim.Graph2.TheWorstStep.%d.TheWorstFunction.%s.Duration",
                            kGraph2Functions,
                            kGraph2Display};
const SimSection kGraph3 = {"Performance.%s.Sim.Graph3.Steps",
                            "Performance.%s.Sim.Graph3.Steps.Step%02d",
                            "Performance.%s.Sim.Graph3.TheWorstStep.%d.Duration",
                            "Performance.%s.Sim.Graph3.TheWorstStep.%d.TheWorstFunction.%s.Duration",
                            kGraph3Functions,
                            kGraph3Functions};
// The only section with short display words of its own: "stPathfinder::PFSearch" is shown as
// "PathFinding", "amaLogManager::Output" as "LOG". The worst function is still stored under its
// profiler name.
const SimSection kSteps = {
    "Performance.%s.Sim.Steps",
    "Performance.%s.Sim.Steps.Step%02d",
    "Performance.%s.Sim.TheWorstStep.%d.Duration",
    "Performance.%s.Sim.TheWorstStep.%d.TheWorstFunction.%s.Duration",
    "stPathfinder::PFSearch;scHistoryManager::UpdateFromSim;::UpdateBuildingSatisfaction;"
    "slaLayerTransportManager::UpdateLayerValues;LUA functions;pesManagerCitizen::ComputeCitizenProcess;"
    "amaLogManager::Output",
    "PathFinding;HistoryManager;BuildingSatisfaction;TransportLayer;LUASimFunctions;ComputeCitizenProcess;LOG"};

const char* const kAverageFunctions =
    "stPathfinder::PFSearch;scHistoryManager::UpdateFromSim;::UpdateBuildingSatisfaction;"
    "slaLayerTransportManager::UpdateLayerGroupValues;LUA functions;pesManagerCitizen::ComputeCitizenProcess;"
    "amaLogManager::Output;slaLayerTransportManager::ResetLayerValues";
const char* const kAverageDisplay = "PathFinding;HistoryManager;BuildingSatisfaction;TransportLayer;LUASimFunctions;"
                                    "ComputeCitizenProcess;LOG;TransportLayerReset";

// Builds a series name in a fixed buffer, so a name longer than 511 characters is cut. The
// attribute lets the compiler check literal formats against their arguments; the formats held in a
// SimSection are not covered by that check.
__attribute__((format(printf, 1, 2))) oxString Name(const char* format, ...)
{
    char text[512];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof(text), format, arguments);
    va_end(arguments);
    return oxString(text);
}

void AddSimStatistic(const oxString& name, f32 value) { oxStatsAccumulator::s_GetInstance()->Add(name, value); }

// Cuts at each ';' and pushes the rest after the loop, so n separators give n + 1 parts: "a;b"
// gives two, "a;" gives "a" and an empty one, and an empty list gives one empty part. The list
// must not be null.
std::vector<std::string> Split(const char* list)
{
    std::vector<std::string> out;
    std::string part;
    for (const char* c = list; *c; ++c)
    {
        if (*c == ';')
        {
            out.push_back(part);
            part.clear();
        }
        else
            part += *c;
    }
    out.push_back(part);
    return out;
}

// Whether the profiler runs because a gathering started it: the gathering's stop
// then stops it, so that the timings cover the gathering alone.
bool s_bProfilerStartedHere = false;

// The first registered thread of the profiler (the main thread); 0 without one.
u32 FirstProfiledThread()
{
    const oxProfileSlot* slot = oxProfileManager::GetThreadSlot(0);
    return slot ? slot->m_uThreadId.load() : 0u;
}

// Adds one total per step and, below it, one series for each listed function that took time, then
// the figures of the slowest step. The timings must have been gathered before the call. With
// stepsPerTurn 0 only the section's zero series is added.
void StepBreakdown(const SimSection& section, const char* level, u32 stepsPerTurn)
{
    oxProfileManager::s_bMaxMode = false;
    AddSimStatistic(Name(section.m_szSteps, level), 0.0f);
    const std::vector<std::string> functions = Split(section.m_szFunctions);
    const std::vector<std::string> display = Split(section.m_szDisplay);
    const u32 thread = FirstProfiledThread();
    s32 worstStep = -1;
    f32 worstStepTime = 0.0f;
    std::string worstFunction;
    f32 worstFunctionTime = 0.0f;
    for (u32 step = 0; step < stepsPerTurn; ++step)
    {
        // A fresh map for each step, with every wanted name entered at 0: times cannot carry over
        // from the step before, and a function left at 0 is skipped below.
        oxProfileNameMap times;
        for (const std::string& function : functions)
            times[function] = 0.0f;
        char entry[32];
        // Has to match the entry name under which the step was profiled, two digits included: step
        // 3 is "Sim : Step 03".
        std::snprintf(entry, sizeof(entry), "Sim : Step %02u", step);
        const f32 total = oxProfileManager::GetNodeValue(times, thread, entry, 1);
        const oxString stepSeries = Name(section.m_szStep, level, (int)step);
        AddSimStatistic(stepSeries, total);
        // Strictly greater: of equal steps the first stays, and a step of 0 never qualifies.
        // Totals of 2, 5 and 5 leave step 1 with 5. The function time starts again from 0 so that
        // the functions of the new worst step compete only with each other.
        if (total > worstStepTime)
        {
            worstStep = (s32)step;
            worstStepTime = total;
            worstFunctionTime = 0.0f;
        }
        for (const auto& [function, time] : times)
        {
            // Written as a negated test so that a NaN is skipped as well as zero and negative
            // times. An empty name can come from Split.
            if (!(time > 0.0f) || function.empty())
                continue;
            std::string shown;
            for (size_t i = 0; i < functions.size() && i < display.size(); ++i)
                if (strcasecmp(functions[i].c_str(), function.c_str()) == 0)
                {
                    shown = display[i];
                    break;
                }
            // Runs after the step's total has been compared above, so worstStep equals step
            // exactly while this step is the slowest so far.
            if (worstStep == (s32)step && time > worstFunctionTime)
            {
                worstFunction = function;
                worstFunctionTime = time;
            }
            AddSimStatistic(Name("%s.%s", stepSeries.c_str(), shown.c_str()), time);
        }
    }
    // If no step took time, worstStep is still -1, and the two series are left out instead of
    // being added with a meaningless step number.
    if (worstStep >= 0 && !worstFunction.empty())
    {
        AddSimStatistic(Name(section.m_szWorstStep, level, (int)worstStep), worstStepTime);
        AddSimStatistic(Name(section.m_szWorstFunction, level, (int)worstStep, worstFunction.c_str()),
                        worstFunctionTime);
    }
}
} // namespace

// Switches things on in turn: the filter, the profiler, the citizen evolution counts and the
// budget counters, and then adds the two starting figures. Each manager is optional; a missing one
// is passed over, and a starting figure without its manager is added as 0.
void vcmCommandGatherStatistics::StartSimStats()
{
    const char* level = m_sLevelName.c_str();
    if (scTimeManager* time = scTimeManager::s_FindInstance())
    {
        // With no profile range the filter would stop every simulation function.
        if (time->GetProfileTurnCount() == 0)
            OX_WARNING(kModule,
                       "vcmCommandGatherStatistics: no simulation profile range is set; the profile filter stays "
                       "off");
        else
            time->SetProfileFilter(true);
    }
    // The timings come from the profiler: it runs from here on.
    if (oxProfileManager::IsCreated() && !oxProfileManager::IsEnabled())
    {
        oxProfileManager::Start();
        // Marks the profiler as this gathering's own. One that was already running is not marked
        // here, and StopSimStats then leaves it running.
        s_bProfilerStartedHere = true;
    }
    sczCitizenManager* citizens = sczCitizenManager::s_FindInstance();
    if (citizens)
        citizens->StartEvolutionStats();
    scBudgetManager* budget = scBudgetManager::s_FindInstance();
    if (budget)
    {
        budget->m_uNbFirmCreation = 0;
        budget->m_uNbFirmBankrupt = 0;
        budget->m_uNbBudgetAgentAtStart = budget->GetBudgetAgentCount();
        budget->m_bGatheringSimStats = true;
    }
    AddSimStatistic(Name("Performance.%s.Sim.CitizenAtStart", level),
                    citizens ? (f32)citizens->GetCitizenCount() : 0.0f);
    AddSimStatistic(Name("Performance.%s.Sim.BudgetAgentAtStart", level),
                    budget ? (f32)budget->GetBudgetAgentCount() : 0.0f);
}

// Undoes StartSimStats. The firm counts are not cleared, because GatherSimStats reads them; the
// next start sets them back to 0.
void vcmCommandGatherStatistics::StopSimStats()
{
    if (scTimeManager* time = scTimeManager::s_FindInstance())
        time->SetProfileFilter(false);
    if (s_bProfilerStartedHere)
    {
        oxProfileManager::Stop();
        // With the flag cleared, a second stop without a new start leaves a profiler started
        // elsewhere alone.
        s_bProfilerStartedHere = false;
    }
    if (sczCitizenManager* citizens = sczCitizenManager::s_FindInstance())
        citizens->StopEvolutionStats();
    if (scBudgetManager* budget = scBudgetManager::s_FindInstance())
    {
        budget->m_uNbBudgetAgentAtStop = budget->GetBudgetAgentCount();
        budget->m_bGatheringSimStats = false;
    }
}

// Reads what the gathering left in the profiler and the managers, and starts or stops nothing. The
// map filled by the CSV dump feeds the per-function averages further down, so the dump has to come
// first.
void vcmCommandGatherStatistics::GatherSimStats()
{
    const char* level = m_sLevelName.c_str();
    const scTimeManager* time = scTimeManager::s_FindInstance();
    const u32 stepsPerTurn = time ? time->GetActiveTurnStepCount() : 0;
    // Steps of a turn times the profiled turns: 20 steps over 3 turns make 60. It is 0 without a
    // time manager or a profile range, and that 0 is tested before the report is written and
    // before the division below.
    const u32 profiled = stepsPerTurn * (time ? time->GetProfileTurnCount() : 0);
    const u32 thread = FirstProfiledThread();
    // The report of the whole update, averaged over the profiled steps, and its
    // per-point values. Without profiled steps there is no average to report.
    oxProfileNameMap report;
    // The report map is filled by the dump alone. Without a file name, with a refused path or with
    // nothing profiled it stays empty, and the per-function averages are then left out rather than
    // added as 0.
    if (!m_sFileName.IsEmpty())
    {
        if (!oxIsConfinedPath(m_sFileName.c_str()))
            OX_ERROR(kModule,
                     "vcmCommandGatherStatistics: the file %s lies outside the game's folders; nothing is written",
                     m_sFileName.c_str());
        else if (profiled == 0)
            OX_WARNING(kModule, "vcmCommandGatherStatistics: no simulation step was profiled; no report is written");
        else
            oxProfileManager::DumpCSVCustom(MakeTimestampedName(m_sFileName, std::time(nullptr)).c_str(), thread,
                                            scTimeManager::s_szUpdateProfileEntry, profiled, -1, &report);
    }
    // The time of a step on average (0 without profiled steps).
    oxProfileThreadRoot* root = oxProfileManager::FindThreadRoot(thread);
    const oxProfileNode* update = root ? oxProfileNode::FindNode(root, scTimeManager::s_szUpdateProfileEntry) : nullptr;
    const f32 perStep = update && profiled ? update->GetTotalTime() / (f32)profiled : 0.0f;
    // This series is added only if the profiler holds the update entry; the one after it is added
    // in either case, with 0 if there is no entry.
    if (update)
        AddSimStatistic(Name("Performance.Sim.TimePerStep.%s", level), perStep);
    AddSimStatistic(Name("Performance.%s.Sim.AvgTimePerStep", level), perStep);
    const std::vector<std::string> functions = Split(kAverageFunctions);
    const std::vector<std::string> display = Split(kAverageDisplay);
    // For each wanted function the report is searched by name, ignoring case, and the value is
    // stored under the display name at the same place. A function the report does not hold adds
    // nothing.
    for (size_t i = 0; i < functions.size() && i < display.size(); ++i)
        for (const auto& [name, value] : report)
            if (strcasecmp(name.c_str(), functions[i].c_str()) == 0)
            {
                AddSimStatistic(Name("Performance.%s.Sim.AvgTimePerStep.%s", level, display[i].c_str()), value);
                break;
            }
    StepBreakdown(kGraph1, level, stepsPerTurn);
    StepBreakdown(kGraph2, level, stepsPerTurn);
    StepBreakdown(kGraph3, level, stepsPerTurn);
    const sczCitizenManager* citizens = sczCitizenManager::s_FindInstance();
    const scBudgetManager* budget = scBudgetManager::s_FindInstance();
    // The four evolution figures are added even without their manager, as 0, so the level has
    // these series in either case.
    AddSimStatistic(Name("Performance.%s.Sim.Evolution.CitizenTryCome", level),
                    citizens ? (f32)citizens->GetNbImmigrationAttempts() : 0.0f);
    AddSimStatistic(Name("Performance.%s.Sim.Evolution.CitizenQuit", level),
                    citizens ? (f32)citizens->GetNbDepartureAttempts() : 0.0f);
    AddSimStatistic(Name("Performance.%s.Sim.Evolution.FirmCreation", level),
                    budget ? (f32)budget->m_uNbFirmCreation : 0.0f);
    AddSimStatistic(Name("Performance.%s.Sim.Evolution.FirmBankrupt", level),
                    budget ? (f32)budget->m_uNbFirmBankrupt : 0.0f);
    StepBreakdown(kSteps, level, stepsPerTurn);
}
