// CitizenMgr:GetJobsStats over 100,000 citizens commuting on a 32 x 32 grid of roads,
// written into a Lua table, against one plain loop over the same citizen records that
// takes each commute's time from its path nodes (distance along each road over the
// road's speed) and builds the same two histograms into plain arrays (at most 1.5 times
// expected). Every citizen's two legs (home to work and back) are the path finder's
// search results between the junctions of its home and its firm. Some citizens are not
// measured: 1 in 20 has no job (half of those hold a token virtual job), 1 in 25 has no
// home, 1 in 100 has a third leg over a closed road (unreachable).
//
// JobsCostFloor100k is the work the report cannot skip, timed against the same plain
// loop: the same filters and each commute's time from the path component
// (stCoPath::ComputeTotalCost, which asks the path finder for each road's crossing
// cost), with neither histogram nor table. Before timing, the plain loop's report must
// equal the table's, field for field.
#include <benchmark/benchmark.h>
#include "TestSupport/tfBenchRatio.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "LuaPlus.h"
#include "TestSupport/ceTestWorld.h"
#include "TestSupport/tfRecordingLog.h"
#include "TestSupport/tfStringTable.h"
#include "ascCityAPI.h"
#include "cbSave.h"
#include "ceEntity.h"
#include "ceEntityManager.h"
#include "cmNameRegistry.h"
#include "csLuaState.h"
#include "csScriptManager.h"
#include "oxXML.h"
#include "scCoBudgetAgent.h"
#include "scHistoryManager.h"
#include "scuCultureManager.h"
#include "sczCitizenManager.h"
#include "sczCoCitizen.h"
#include "sczCoCitizenHome.h"
#include "sczCoJobProvider.h"
#include "sczCoSatisfaction.h"
#include "sczPsCitizenHome.h"
#include "sczPsJobProvider.h"
#include "smtMetaJunction.h"
#include "smtMetaLane.h"
#include "smtMetaTrack.h"
#include "stCoPath.h"
#include "stPFMetaNode.h"
#include "stPFSearchParams.h"
#include "stPath.h"
#include "stPathfinder.h"
#include "stTrafficTestGraph.h"

namespace
{
constexpr u32 kCitizens = 100000;
constexpr u32 kGrid = 32;
constexpr u32 kJunctions = kGrid * kGrid;
constexpr u32 kPerHome = 4;
constexpr u32 kPerFirm = 10;
constexpr u32 kBuckets = 10;

// The junction of a home or a firm: spread over the grid.
u32 JobStatsHomeJunction(u32 home) { return (home * 389u + 7u) % kJunctions; }
u32 JobStatsFirmJunction(u32 firm) { return (firm * 613u + 501u) % kJunctions; }

// The commute report of one pass, as both sides write it.
struct JobStatsFigures
{
    u32 paths = 0;
    s64 stepsMin = 0;
    s64 stepsMax = -1;
    f64 timeMin = -FLT_MAX;
    f64 timeMax = FLT_MAX;
    u32 times[kBuckets] = {};
    u32 steps[kBuckets] = {};

    bool operator==(const JobStatsFigures& other) const
    {
        for (u32 b = 0; b < kBuckets; ++b)
            if (times[b] != other.times[b] || steps[b] != other.steps[b])
                return false;
        return paths == other.paths && stepsMin == other.stepsMin && stepsMax == other.stepsMax &&
               timeMin == other.timeMin && timeMax == other.timeMax;
    }
};

// A city of homes of four and firms of ten on a road grid, the citizens housed,
// employed and given their commutes.
struct JobStatsCity
{
    JobStatsCity()
    {
        tfEnsureStringTable();
        cbSave::s_uCurrentVersion = 21;
        log.SetDefaultGlobalMask(oxLog::ParseMask("ALL_WITHOUT_INFO"));
        registries = std::make_unique<cmRegistrySet>();
        // First made, last gone: the property manager it makes holds the cultures' settings.
        world = std::make_unique<ceTestWorld>();
        folder = std::filesystem::temp_directory_path() / ("asc_jobstats_bench_" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
        const char* names[] = {"Harbour", "Uplands", "Meadow", "Summit"};
        for (u32 i = 0; i < 4; ++i)
            std::ofstream(folder / (std::string(names[i]) + ".xml"))
                << "<Culture><Index>" << i << "</Index><Richness>" << (i + 1) << "</Richness></Culture>";
        cultures = std::make_unique<scuCultureManager>();
        cultures->SetCultureFolder(folder.string().c_str());
        cultures->Init();
        cultures->Ignite(cmIgniteContext());
        history = std::make_unique<scHistoryManager>();
        manager = std::make_unique<sczCitizenManager>();
        manager->Init();
        scripts = csScriptManager::s_CreateInstance();
        finder = std::make_unique<stPathfinder>();
        graph = std::make_unique<stTrafficTestGraph>();
        graph->BuildGrid(kGrid, 0);
        // A closed road: no speed for the commuters' vehicle, so no crossing cost.
        closed = graph->Connect(graph->m_vJunctions[0].get(), graph->m_vJunctions[1].get(), 10.0f, {{{{0, 0.0f}}}});
        world->AddPool<sczCoCitizen>("SCZCOCITIZEN", 6, 0, nullptr, manager.get());
        world->AddPool<sczCoCitizenHome>("SCZCOCITIZENHOME", 4, 0, nullptr, manager.get());
        world->AddPool<sczCoJobProvider>("SCZCOJOBPROVIDER", 5, 0, nullptr, manager.get());
        world->AddPool<sczCoSatisfaction>("SCZCOSATISFACTION", 10, 0, nullptr, manager.get());
        world->AddPool<scCoBudgetAgent>("SCCOBUDGETAGENT", scCoBudgetAgent::E_COMPONENT_TYPE);
        world->AddPool<stCoPath>("STCOPATH", stCoPath::E_COMPONENT_TYPE);
        homeSections.SetName("CITIZENHOME");
        homeSections.SetElementName("CitizenHome");
        homeSections.SetTypeId(sczPsCitizenHome::E_SECTION_TYPE);
        homeSections.Init();
        jobSections.SetName("JOBPROVIDER");
        jobSections.SetElementName("JobProvider");
        jobSections.SetTypeId(sczPsJobProvider::E_SECTION_TYPE);
        jobSections.Init();
        entities = std::make_unique<ceEntityManager>();
        entities->AddPrototypeSectionPool(world->GetEntitySectionPool());
        entities->AddPrototypeSectionPool(&homeSections);
        entities->AddPrototypeSectionPool(&jobSections);
        entities->AddEntityPattern(world->AddPattern("CITIZEN", {"SCZCOCITIZEN", "STCOPATH"}));
        entities->AddEntityPattern(world->AddPattern("HOME", {"SCZCOSATISFACTION", "SCZCOCITIZENHOME"}));
        entities->AddEntityPattern(world->AddPattern("FIRM", {"SCCOBUDGETAGENT", "SCZCOJOBPROVIDER"}));
        manager->Ignite(cmIgniteContext());
        Populate();
    }
    ~JobStatsCity()
    {
        entities->DestroyAllEntities();
        entities->Stop();
        entities.reset();
        jobSections.Exit();
        homeSections.Exit();
        manager->Exit();
        manager.reset();
        graph.reset();
        finder.reset();
        csScriptManager::s_DestroyInstance();
        history.reset();
        cultures->Stop();
        cultures->Exit();
        cultures.reset();
        world.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    ceEntityPrototype* Prototype(const char* name, const char* text)
    {
        oxXML document;
        document.Parse(text);
        return entities->CreatePrototypeFromXML(name, &document);
    }
    ceEntity* Place(ceEntityPrototype* prototype)
    {
        ceEntity* entity = entities->CreateEntity(prototype, true);
        entities->EnableEntity(entity);
        return entity;
    }

    void Populate()
    {
        ceEntityPrototype* citizen = Prototype("#citizen", "<X><Entity><Type>CITIZEN</Type></Entity></X>");
        ceEntityPrototype* home = Prototype("#home", "<X><Entity><Type>HOME</Type></Entity><CitizenHome><MaxCitizen>4"
                                                     "</MaxCitizen><Richness>1</Richness></CitizenHome></X>");
        ceEntityPrototype* firm =
            Prototype("#firm", "<X><Entity><Type>FIRM</Type></Entity><JobProvider><MaxJobPerCulture><Harbour>3"
                               "</Harbour><Uplands>3</Uplands><Meadow>2</Meadow><Summit>2</Summit></MaxJobPerCulture>"
                               "<JobAttractivityPerCulture><Harbour>1</Harbour></JobAttractivityPerCulture>"
                               "</JobProvider></X>");
        std::vector<sczCoCitizenHome*> homes;
        std::vector<sczCoJobProvider*> firms;
        for (u32 i = 0; i < kCitizens / kPerHome; ++i)
            homes.push_back(static_cast<sczCoCitizenHome*>(Place(home)->GetComponent(4)));
        for (u32 i = 0; i < kCitizens / kPerFirm; ++i)
        {
            firms.push_back(static_cast<sczCoJobProvider*>(Place(firm)->GetComponent(5)));
            firms.back()->OpenJobs();
        }
        // Three jobs of culture 0 and 1, two of 2 and 3 in each firm of ten.
        const u32 pattern[kPerFirm] = {0, 0, 0, 1, 1, 1, 2, 2, 3, 3};
        std::vector<std::vector<u32>> leaving(kJunctions), returning(kJunctions);
        for (u32 i = 0; i < kCitizens; ++i)
        {
            ceEntity* entity = entities->CreateEntity(citizen, true);
            auto* person = static_cast<sczCoCitizen*>(entity->GetComponent(6));
            person->SetCulture(pattern[i % kPerFirm]);
            entities->EnableEntity(entity);
            if (i % 25 != 3)
                manager->SetCitizenHome(person, homes[i / kPerHome]);
            if (i % 20 != 7)
                manager->SetCitizenJob(person, firms[i / kPerFirm]);
            people.push_back(entity);
            leaving[JobStatsHomeJunction(i / kPerHome)].push_back(i);
            returning[JobStatsFirmJunction(i / kPerFirm)].push_back(i);
        }
        // The jobless are all of culture 2 (richness 3); half of them hold a token virtual job.
        manager->AssignTokenVirtualJobs(kCitizens / 20 / 2, 3);
        for (u32 j = 0; j < kJunctions; ++j)
        {
            if (!leaving[j].empty())
                Legs(j, leaving[j], [](u32 i) { return JobStatsFirmJunction(i / kPerFirm); });
            if (!returning[j].empty())
                Legs(j, returning[j], [](u32 i) { return JobStatsHomeJunction(i / kPerHome); });
        }
        for (u32 i = 0; i < kCitizens; i += 100)
        {
            stPathNode2 first, last;
            first.m_pJunction = closed->GetEnd(0);
            first.m_pMetaTrack = closed;
            last.m_pJunction = closed->GetEnd(1);
            auto* leg = new stPath(PathOf(i));
            leg->SetNodes({first, last}, first.m_pJunction, last.m_pJunction);
            PathOf(i)->AdoptPath(leg);
        }
    }

    stCoPath* PathOf(u32 citizen) const
    {
        return static_cast<stCoPath*>(people[citizen]->GetComponentExact(stCoPath::E_COMPONENT_TYPE));
    }

    // One search from junction `from` over the whole grid, then for each citizen listed
    // a leg to its own destination junction: the search result's nodes, held by the
    // citizen's path component without the road loads of a planned trip.
    template <class Destination>
    void Legs(u32 from, const std::vector<u32>& citizens, Destination destination)
    {
        stPFSearchParams params;
        params.m_pSrcJunction = graph->m_vJunctions[from].get();
        params.m_vuStartVehicles = {0};
        params.m_fMaxCost = 1.0e9f;
        params.m_bExplore = true;
        finder->PFSearch(params);
        for (u32 i : citizens)
        {
            smtMetaJunction* to = graph->m_vJunctions[destination(i)].get();
            stPFMetaNode node;
            node.m_pJunction = to;
            node.m_uIndex = to->FindLabel(finder->GetSearchStamp(), 0, 0xFFFF) ? to->FindLabelIndex(0, 0xFFFF)
                                                                               : stPFMetaNode::E_NO_INDEX;
            stPath found;
            found.SetFromSearchResult(node, false);
            auto* leg = new stPath(PathOf(i));
            leg->SetNodes(found.GetNodeList(), found.GetSource(), found.GetDestination());
            found.Clear(nullptr, false, false);
            PathOf(i)->AdoptPath(leg);
        }
    }

    tfRecordingLog log;
    std::unique_ptr<cmRegistrySet> registries;
    std::filesystem::path folder;
    std::unique_ptr<scuCultureManager> cultures;
    std::unique_ptr<scHistoryManager> history;
    std::unique_ptr<sczCitizenManager> manager;
    csScriptManager* scripts = nullptr;
    std::unique_ptr<stPathfinder> finder;
    std::unique_ptr<stTrafficTestGraph> graph;
    smtMetaTrack* closed = nullptr;
    std::unique_ptr<ceTestWorld> world;
    ceTypedPrototypeSectionPool<sczPsCitizenHome> homeSections;
    ceTypedPrototypeSectionPool<sczPsJobProvider> jobSections;
    std::unique_ptr<ceEntityManager> entities;
    std::vector<ceEntity*> people;
    ascCityAPI city;
};

// Made by the first benchmark that runs, torn down by main before the process ends, while
// the memory tracker still counts.
std::unique_ptr<JobStatsCity>& JobStatsCityHolder()
{
    static std::unique_ptr<JobStatsCity> s_City;
    return s_City;
}

JobStatsCity& TheJobStatsCity()
{
    if (!JobStatsCityHolder())
        JobStatsCityHolder() = std::make_unique<JobStatsCity>();
    return *JobStatsCityHolder();
}

// The path component of a citizen the report measures, else null.
stCoPath* JobStatsCommute(const sczCoCitizen* citizen)
{
    if (!citizen || !citizen->HasJob() || citizen->IsInTokenVirtualJob() || !citizen->GetHome())
        return nullptr;
    const ceEntity* entity = citizen->GetEntity();
    auto* path = entity ? static_cast<stCoPath*>(entity->GetComponentExact(stCoPath::E_COMPONENT_TYPE)) : nullptr;
    return path && !path->HasInvalidPath() ? path : nullptr;
}

// The same report from the same records in one plain pass and plain arrays: each leg's
// time is the sum over its roads of the distance crossed over the road's speed.
struct JobStatsPlainLoop
{
    void Run(const sczCitizenManager& manager)
    {
        times.clear();
        steps.clear();
        out = JobStatsFigures();
        f32 timeMax = 0.0f, timeMin = FLT_MAX;
        u32 stepMax = 0, stepMin = 0;
        for (const sczCoCitizen* citizen : manager.GetCitizens())
        {
            const stCoPath* path = JobStatsCommute(citizen);
            if (!path)
                continue;
            f32 total = 0.0f;
            u32 count = 0;
            bool reachable = true;
            for (const stPath* leg : path->GetPaths())
            {
                const oxVector<stPathNode2>& nodes = leg->GetNodeList();
                count += (u32)nodes.size();
                f32 cost = 0.0f;
                for (size_t n = 0; reachable && n + 1 < nodes.size(); ++n)
                {
                    const smtMetaTrack* track = nodes[n].m_pMetaTrack;
                    const f32 speed = track->GetLane(0)->GetMaxSpeed(nodes[n].m_uVehicleType);
                    reachable = speed != 0.0f;
                    const f32 from = track->GetDistanceOf(nodes[n].m_pJunction);
                    const f32 to = track->GetDistanceOf(nodes[n + 1].m_pJunction);
                    cost += std::fabs(to - from) * (1.0f / speed);
                }
                reachable = reachable && nodes.size() >= 2;
                total += cost;
            }
            if (!reachable)
                continue;
            const f32 time = total / 60.0f;
            timeMin = times.empty() || time < timeMin ? time : timeMin;
            timeMax = times.empty() || time > timeMax ? time : timeMax;
            stepMin = times.empty() || count < stepMin || stepMin == 0 ? count : stepMin;
            stepMax = times.empty() || count > stepMax ? count : stepMax;
            times.push_back(time);
            steps.push_back(count);
        }
        out.paths = (u32)times.size();
        if (times.empty())
            return;
        out.timeMin = timeMin;
        out.timeMax = timeMax;
        out.stepsMin = stepMin;
        out.stepsMax = stepMax;
        const f32 timeWidth = timeMax / (f32)kBuckets;
        const f32 stepWidth = (f32)stepMax / (f32)kBuckets;
        if (!(timeWidth > 0.0f && stepWidth > 0.0f))
            return;
        for (size_t i = 0; i < times.size(); ++i)
        {
            const f64 t = (f64)times[i] / (f64)timeWidth;
            const f64 s = (f64)steps[i] / (f64)stepWidth;
            ++out.times[t >= kBuckets - 1 ? kBuckets - 1 : (u32)t];
            ++out.steps[s >= kBuckets - 1 ? kBuckets - 1 : (u32)s];
        }
    }

    std::vector<f32> times;
    std::vector<u32> steps;
    JobStatsFigures out;
};

JobStatsFigures JobStatsRead(LuaPlus::LuaObject& table)
{
    JobStatsFigures read;
    read.paths = (u32)table.GetByName("nbPaths").GetInteger();
    read.stepsMin = table.GetByName("nbJobPathStepsMin").GetInteger();
    read.stepsMax = table.GetByName("nbJobPathStepsMax").GetInteger();
    read.timeMin = table.GetByName("fJobTravelTimeMin").GetNumber();
    read.timeMax = table.GetByName("fJobTravelTimeMax").GetNumber();
    LuaPlus::LuaObject times = table.GetByName("JobTravelTime");
    LuaPlus::LuaObject steps = table.GetByName("JobPathSteps");
    for (u32 b = 0; b < kBuckets; ++b)
    {
        read.times[b] = (u32)times.GetByIndex((s32)b + 1).GetInteger();
        read.steps[b] = (u32)steps.GetByIndex((s32)b + 1).GetInteger();
    }
    return read;
}

LuaPlus::LuaObject JobStatsTable(JobStatsCity& city)
{
    LuaPlus::LuaObject table;
    table.AssignNewTable(city.scripts->GetLuaState()->GetCState());
    city.city.GetJobsStats(table);
    return table;
}

// The table's report equals the plain loop's, and some citizens of each kind were left out.
bool JobStatsAgree(JobStatsCity& city)
{
    JobStatsPlainLoop plain;
    plain.Run(*city.manager);
    LuaPlus::LuaObject table = JobStatsTable(city);
    const JobStatsFigures read = JobStatsRead(table);
    std::printf("commutes measured %u of %u, steps %lld to %lld, minutes %.3f to %.3f\n", read.paths, kCitizens,
                (long long)read.stepsMin, (long long)read.stepsMax, read.timeMin, read.timeMax);
    return read == plain.out && read.paths > kCitizens / 2 && read.paths < kCitizens - kCitizens / 25;
}

void JobsStats100k(benchmark::State& state)
{
    JobStatsCity& city = TheJobStatsCity();
    // Checked at the first run only: the library calls the function again for each count of iterations.
    static const bool s_bAgree = JobStatsAgree(city);
    if (!s_bAgree)
    {
        state.SkipWithError("the table's commute report differs from the plain loop's");
        return;
    }
    for (auto _ : state)
    {
        LuaPlus::LuaObject table = JobStatsTable(city);
        benchmark::DoNotOptimize(table.GetCState());
    }
}

void JobsPlainLoop100k(benchmark::State& state)
{
    JobStatsCity& city = TheJobStatsCity();
    JobStatsPlainLoop plain;
    for (auto _ : state)
    {
        plain.Run(*city.manager);
        benchmark::DoNotOptimize(plain.out.paths);
    }
}

void JobsCostFloor100k(benchmark::State& state)
{
    JobStatsCity& city = TheJobStatsCity();
    for (auto _ : state)
    {
        f32 sum = 0.0f;
        u32 count = 0;
        for (const sczCoCitizen* citizen : city.manager->GetCitizens())
            if (stCoPath* path = JobStatsCommute(citizen))
            {
                sum += path->ComputeTotalCost();
                for (const stPath* leg : path->GetPaths())
                    count += (u32)leg->GetNodeList().size();
            }
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(count);
    }
}
} // namespace

BENCHMARK(JobsStats100k)->Unit(benchmark::kMillisecond);
BENCHMARK(JobsPlainLoop100k)->Unit(benchmark::kMillisecond);
BENCHMARK(JobsCostFloor100k)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    const int result =
        tfRunBenchmarksWithRatio(argc, argv, "JobsStats100k", "JobsPlainLoop100k",
                                 "CitizenMgr:GetJobsStats over the plain loop of the same report (at most 1.5)");
    JobStatsCityHolder().reset();
    return result;
}
