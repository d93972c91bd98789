// The whole population leaving the city and losing its jobs (20,000 and 50,000
// housed, employed citizens) against disabling the same citizen entities with the
// citizen manager detached from their pool; the rebuild of the job statistics and the
// satisfaction summaries (50,000 citizens, 8,000 job providers) against one loop
// summing the same counts from plain arrays.
#include <benchmark/benchmark.h>
#include "TestSupport/tfBenchRatio.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "TestSupport/ceTestWorld.h"
#include "TestSupport/tfRecordingLog.h"
#include "TestSupport/tfStringTable.h"
#include "cbSave.h"
#include "ceEntity.h"
#include "ceEntityManager.h"
#include "cmNameRegistry.h"
#include "oxXML.h"
#include "scCoBudgetAgent.h"
#include "scHistoJobStats.h"
#include "scHistoryManager.h"
#include "scuCultureManager.h"
#include "sczCitizenManager.h"
#include "sczCoCitizen.h"
#include "sczCoCitizenHome.h"
#include "sczCoJobProvider.h"
#include "sczCoSatisfaction.h"
#include "sczPsCitizenHome.h"
#include "sczPsJobProvider.h"

namespace
{
// A city of homes of four and firms of ten, with the citizens housed and employed.
struct sczBenchCity
{
    explicit sczBenchCity(u32 citizens, u32 firmCount = 0)
    {
        folder = std::filesystem::temp_directory_path() / ("scz_bench_" + std::to_string(getpid()));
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
        world = std::make_unique<ceTestWorld>();
        citizenPool = world->AddPool<sczCoCitizen>("SCZCOCITIZEN", 6, 0, nullptr, manager.get());
        world->AddPool<sczCoCitizenHome>("SCZCOCITIZENHOME", 4, 0, nullptr, manager.get());
        world->AddPool<sczCoJobProvider>("SCZCOJOBPROVIDER", 5, 0, nullptr, manager.get());
        world->AddPool<sczCoSatisfaction>("SCZCOSATISFACTION", 10, 0, nullptr, manager.get());
        // Firms in service have a budget agent.
        world->AddPool<scCoBudgetAgent>("SCCOBUDGETAGENT", scCoBudgetAgent::E_COMPONENT_TYPE);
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
        entities->AddEntityPattern(world->AddPattern("CITIZEN", {"SCZCOCITIZEN"}));
        entities->AddEntityPattern(world->AddPattern("HOME", {"SCZCOSATISFACTION", "SCZCOCITIZENHOME"}));
        entities->AddEntityPattern(world->AddPattern("FIRM", {"SCCOBUDGETAGENT", "SCZCOJOBPROVIDER"}));
        manager->Ignite(cmIgniteContext());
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
        for (u32 i = 0; i < citizens / 4; ++i)
            homes.push_back(static_cast<sczCoCitizenHome*>(Place(home)->GetComponent(4)));
        for (u32 i = 0; i < (firmCount ? firmCount : citizens / 10 + 1); ++i)
        {
            firms.push_back(static_cast<sczCoJobProvider*>(Place(firm)->GetComponent(5)));
            firms.back()->OpenJobs();
        }
        // Three jobs of culture 0 and 1, two of 2 and 3 in each firm of ten.
        const u32 pattern[10] = {0, 0, 0, 1, 1, 1, 2, 2, 3, 3};
        for (u32 i = 0; i < citizens; ++i)
        {
            ceEntity* entity = entities->CreateEntity(citizen, true);
            auto* person = static_cast<sczCoCitizen*>(entity->GetComponent(6));
            person->SetCulture(pattern[i % 10]);
            entities->EnableEntity(entity);
            manager->SetCitizenHome(person, homes[i / 4]);
            manager->SetCitizenJob(person, firms[i / 10]);
            people.push_back(entity);
        }
    }
    ~sczBenchCity()
    {
        entities->DestroyAllEntities();
        entities->Stop();
        entities.reset();
        jobSections.Exit();
        homeSections.Exit();
        manager->Exit();
        manager.reset();
        world.reset();
        history.reset();
        cultures->Stop();
        cultures->Exit();
        cultures.reset();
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

    std::filesystem::path folder;
    std::unique_ptr<scuCultureManager> cultures;
    std::unique_ptr<scHistoryManager> history;
    std::unique_ptr<sczCitizenManager> manager;
    std::unique_ptr<ceTestWorld> world;
    ceTypedPrototypeSectionPool<sczPsCitizenHome> homeSections;
    ceTypedPrototypeSectionPool<sczPsJobProvider> jobSections;
    std::unique_ptr<ceEntityManager> entities;
    ceComponentPool* citizenPool = nullptr;
    std::vector<ceEntity*> people;
};

// The frame every run needs: interned names and saves in the inline chunk layout.
struct sczBenchFrame
{
    sczBenchFrame()
    {
        // Interned names before the cultures load: without the table their richness reads 0.
        tfEnsureStringTable();
        cbSave::s_uCurrentVersion = 21;
        // The shipped log configuration's default: information lines are off.
        log.SetDefaultGlobalMask(oxLog::ParseMask("ALL_WITHOUT_INFO"));
        registries = std::make_unique<cmRegistrySet>();
    }
    tfRecordingLog log;
    std::unique_ptr<cmRegistrySet> registries;
};

// Each side starts from caches holding none of its city's set-up, so that both start alike
// whatever else shares the last cache level. Straight after the set-up the whole city of 20,000
// sits in the last cache level when nothing else runs, and the two sides compare their
// instructions alone; when other programs share that cache each side reads its own lines
// from memory: the ratio followed the machine's load rather than the work.
template <class Work>
void sczRun(benchmark::State& state, const Work& work)
{
    sczBenchFrame frame;
    for (auto _ : state)
    {
        state.PauseTiming();
        auto city = std::make_unique<sczBenchCity>((u32)state.range(0));
        tfEvictCaches();
        state.ResumeTiming();
        work(*city);
        state.PauseTiming();
        city.reset();
        state.ResumeTiming();
    }
}

void sczAllLeave(sczBenchCity& city) { city.manager->AllCitizensLeaveCity(); }

void sczDisableDetached(sczBenchCity& city)
{
    city.citizenPool->SetManager(nullptr);
    for (ceEntity* entity : city.people)
        city.entities->DisableEntity(entity);
    benchmark::DoNotOptimize(city.people.data());
}

void AllCitizensLeaveCity(benchmark::State& state) { sczRun(state, sczAllLeave); }

void FireAllCitizens(benchmark::State& state)
{
    sczRun(state, [](sczBenchCity& city) { city.manager->FireAllCitizens(); });
}

void DisableDetachedCitizens(benchmark::State& state) { sczRun(state, sczDisableDetached); }

// Both sides in turn, each on a city of its own: counter "ratio" is the whole city
// leaving over the detached disabling. `warm` keeps the start straight after the set-up.
void sczLeaveAndDetached(benchmark::State& state, bool warm)
{
    sczBenchFrame frame;
    const u32 citizens = (u32)state.range(0);
    const auto side = [citizens, warm](void (*work)(sczBenchCity&)) {
        auto city = std::make_unique<sczBenchCity>(citizens);
        if (!warm)
            tfEvictCaches();
        const double seconds = tfTimeThreadCPU([&] { work(*city); });
        city.reset();
        return seconds;
    };
    tfBenchSidesInTurn(
        state, [&] { return side(sczAllLeave); }, [&] { return side(sczDisableDetached); });
}

void LeaveAndDetachedInTurn(benchmark::State& state) { sczLeaveAndDetached(state, false); }

void LeaveAndDetachedInTurnAfterSetUp(benchmark::State& state) { sczLeaveAndDetached(state, true); }

enum : u32
{
    E_STATS_CITIZENS = 50000,
    E_STATS_PROVIDERS = 8000,
};

void ComputeJobStatistics(benchmark::State& state)
{
    sczBenchFrame frame;
    sczBenchCity city(E_STATS_CITIZENS, E_STATS_PROVIDERS);
    scHistoJobStats* stats = sczCoJobProvider::s_GetJobStats();
    for (auto _ : state)
    {
        city.manager->ComputeJobStatistics(*stats);
        benchmark::DoNotOptimize(stats->FreeJobs);
    }
}

void ComputeSatisfactionSummaries(benchmark::State& state)
{
    sczBenchFrame frame;
    sczBenchCity city(E_STATS_CITIZENS, E_STATS_PROVIDERS);
    for (auto _ : state)
    {
        city.manager->ComputeSatisfactionSummaries();
        benchmark::DoNotOptimize(city.manager->GetSatisfactionSummaries().data());
    }
}

// The same counts from plain arrays: offered, occupied and free jobs per culture and
// the vacancies of every provider, then the satisfaction of every citizen.
void PlainArrayStatistics(benchmark::State& state)
{
    std::vector<u32> offered(E_STATS_PROVIDERS * 4), workers(E_STATS_PROVIDERS * 4);
    std::vector<u8> bankrupt(E_STATS_PROVIDERS, 0);
    std::vector<f32> satisfaction(E_STATS_CITIZENS);
    const u32 pattern[4] = {3, 3, 2, 2};
    for (u32 p = 0; p < E_STATS_PROVIDERS; ++p)
        for (u32 c = 0; c < 4; ++c)
        {
            offered[p * 4 + c] = pattern[c];
            workers[p * 4 + c] = p * 10 < E_STATS_CITIZENS ? pattern[c] : 0u;
        }
    for (u32 i = 0; i < E_STATS_CITIZENS; ++i)
        satisfaction[i] = (f32)(i % 100);
    std::vector<u32> vacancies[4];
    for (auto _ : state)
    {
        u32 totals[4][4] = {};
        for (auto& list : vacancies)
            list.clear();
        for (u32 p = 0; p < E_STATS_PROVIDERS; ++p)
        {
            if (bankrupt[p])
                continue;
            for (u32 c = 0; c < 4; ++c)
            {
                const u32 f = offered[p * 4 + c];
                const u32 w = workers[p * 4 + c];
                totals[c][0] += f;
                totals[c][1] += 1;
                totals[c][2] += w;
                if (w < f)
                {
                    totals[c][3] += f - w;
                    vacancies[c].push_back(p);
                }
            }
        }
        f64 sum = 0.0;
        for (f32 value : satisfaction)
            sum += (f64)(s32)value;
        benchmark::DoNotOptimize(totals);
        benchmark::DoNotOptimize(sum);
    }
}
} // namespace

BENCHMARK(ComputeJobStatistics)->Unit(benchmark::kMicrosecond);
BENCHMARK(ComputeSatisfactionSummaries)->Unit(benchmark::kMicrosecond);
BENCHMARK(PlainArrayStatistics)->Unit(benchmark::kMicrosecond);
// A departure of 20,000 citizens takes under a millisecond: each side runs on enough cities that
// its total is some milliseconds at least, which a change of load moves less.
BENCHMARK(AllCitizensLeaveCity)->Arg(20000)->Arg(50000)->Iterations(15)->Unit(benchmark::kMillisecond);
BENCHMARK(FireAllCitizens)->Arg(20000)->Arg(50000)->Iterations(15)->Unit(benchmark::kMillisecond);
BENCHMARK(DisableDetachedCitizens)->Arg(20000)->Arg(50000)->Iterations(15)->Unit(benchmark::kMillisecond);
BENCHMARK(LeaveAndDetachedInTurn)->Arg(20000)->Arg(50000)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(LeaveAndDetachedInTurnAfterSetUp)->Arg(20000)->Arg(50000)->Iterations(20)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    tfBenchRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    reporter.PrintRatio("AllCitizensLeaveCity", "DisableDetachedCitizens",
                        "the population leaving over disabling detached citizens (target: at most 2)");
    reporter.PrintRatio("ComputeJobStatistics", "PlainArrayStatistics",
                        "the job statistics rebuild over plain arrays (target: at most 3)");
    reporter.PrintRatio("ComputeSatisfactionSummaries", "PlainArrayStatistics",
                        "the satisfaction summaries over plain arrays (target: at most 3)");
    return 0;
}
