// 300 building prototypes: read from the prototype database (digests of the class
// files, then their binary records) against parsing their class files. The floor,
// DigestClassFilesFloor, times alone the part of the database side every load must do
// before a record is read: listing the class files, reading and digesting each one and
// reading the database's bytes (the property trees left out).
#include <benchmark/benchmark.h>

#include "TestSupport/tfBenchRatio.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>

#include "aenEntityManager.h"
#include "aenPrototypesDB.h"
#include "cbSave.h"
#include "ceComponent.h"
#include "ceTypedComponentPool.h"
#include "cmNameRegistry.h"
#include "mpPropertyManager.h"
#include "oxGlobals.h"
#include "oxLog.h"
#include "oxMem.h"

namespace
{
// The name passed to BindPool must be the one World gives its pool; the HOUSES pattern asks for
// the same name.
class BenchWall : public ceComponent
{
public:
    BenchWall() { BindPool("BENCHWALL"); }
};

constexpr int kPrototypes = 300;

// What the three benchmarks share: class files on disk, a component pool, the manager and a
// finished database. The constructor keeps a fixed order, with the string table and property types
// first, then registries, pool and files, and the manager last, because the forced update at its
// end needs all of them.
struct World
{
    World()
    {
        if (!oxFixedStringTable::GetSelf())
            oxGlobals::Register(OX_NEW(0) oxFixedStringTable());
        if (!mpPropertyManager::s_GetInstance())
        {
            mpPropertyManager::Create(false);
            mpPropertyManager::s_GetInstance()->RegisterTypes();
        }
        cbSave::s_uCurrentVersion = 30;
        registries = std::make_unique<cmRegistrySet>();
        walls.SetName("BENCHWALL");
        walls.SetTypeId(0);
        walls.Init();
        root = std::filesystem::temp_directory_path() / ("tf_dbbench_" + std::to_string(::getpid()));
        const std::filesystem::path folder = root / "data" / "design" / "buildings";
        std::filesystem::create_directories(folder);
        // The numbers differ from file to file: building 2 writes 2 * 31 + 3 = 65 as its Value3.
        for (int i = 0; i < kPrototypes; ++i)
        {
            std::ofstream file(folder / ("building" + std::to_string(i) + ".class"));
            file << "<Building><Entity><Type>HOUSES</Type></Entity>\n";
            // Values no section declares: read as extra properties, as design data is.
            for (int k = 0; k < 24; ++k)
                file << "  <Value" << k << ">" << (i * 31 + k) << "</Value" << k << ">\n";
            file << "  <Note>building number " << i << "</Note>\n</Building>\n";
        }
        // The database is named as its setting names it, below the local application-data folder.
        databaseName = "tf_dbbench_" + std::to_string(::getpid()) + ".db";
        database = aenEntityManager::s_GetPrototypesDBPath(databaseName.c_str());
        std::filesystem::create_directories(std::filesystem::path(database).parent_path());
        manager = std::make_unique<aenEntityManager>();
        manager->Init();
        Restart();
        // Writes the database once, so that the first timed UPDATE already finds it.
        manager->UpdatePrototypesDB(databaseName.c_str(), aenEPrototypesDBSerializeMode_FORCE, "");
    }
    // Takes things down in reverse: the manager goes while the pool and registries still exist.
    // The database lies outside root, so it is removed by its own path.
    ~World()
    {
        manager->Stop();
        manager->Exit();
        manager.reset();
        walls.Exit();
        registries.reset();
        std::filesystem::remove_all(root);
        std::filesystem::remove(database);
    }
    // Puts the manager back to where it was before a load. Data root and pattern are given again
    // after each Ignite, before a prototype is asked for. The loading benchmarks call this with
    // the timer paused, so that prototypes of the previous iteration do not shorten the next one.
    void Restart()
    {
        manager->Stop();
        manager->Ignite(cmIgniteContext());
        manager->SetDataRoot(root.string().c_str());
        manager->AddEntityPattern("HOUSES", {"BENCHWALL"}, {});
    }

    std::unique_ptr<cmRegistrySet> registries;
    ceTypedComponentPool<BenchWall> walls;
    std::unique_ptr<aenEntityManager> manager;
    std::filesystem::path root;
    std::string databaseName; // as the setting gives it
    std::string database;     // where it lies on disk
};

// Built by the first benchmark that runs and shared with the later ones; the benchmarks ask for it
// before their loops, so its set-up is not timed.
std::unique_ptr<World> g_pWorld;

World& TheWorld()
{
    if (!g_pWorld)
        g_pWorld = std::make_unique<World>();
    return *g_pWorld;
}

void ReadFromDatabase(benchmark::State& state)
{
    World& world = TheWorld();
    for (auto _ : state)
    {
        state.PauseTiming();
        world.Restart();
        state.ResumeTiming();
        world.manager->UpdatePrototypesDB(world.databaseName.c_str(), aenEPrototypesDBSerializeMode_UPDATE, "");
    }
    // Looks at the last iteration only. A count other than 300 turns the result into an error, so
    // a partial load is not reported as a database time.
    if (world.manager->GetPrototypesReadFromDB() != kPrototypes)
        state.SkipWithError("the database did not serve every prototype");
}

void ParseClassFiles(benchmark::State& state)
{
    World& world = TheWorld();
    for (auto _ : state)
    {
        state.PauseTiming();
        world.Restart();
        state.ResumeTiming();
        for (int i = 0; i < kPrototypes; ++i)
            world.manager->GetPrototype(("data/design/buildings/building" + std::to_string(i) + ".class").c_str());
    }
    if (world.manager->GetPrototypeCount() != kPrototypes)
        state.SkipWithError("not every class file was parsed");
}

void DigestClassFilesFloor(benchmark::State& state)
{
    World& world = TheWorld();
    const std::filesystem::path folder = world.root / "data" / "design" / "buildings";
    size_t digested = 0;
    for (auto _ : state)
    {
        // Counts a single pass, not the sum over the iterations, so that it can be compared with
        // 300 below.
        digested = 0;
        for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(folder))
            if (!aenEntityManager::s_GetFileDigest(entry.path().string()).empty())
                ++digested;
        std::ifstream file(world.database, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        benchmark::DoNotOptimize(bytes.data());
    }
    if (digested != kPrototypes)
        state.SkipWithError("not every class file was digested");
}
} // namespace

BENCHMARK(ReadFromDatabase)->Unit(benchmark::kMillisecond);
BENCHMARK(ParseClassFiles)->Unit(benchmark::kMillisecond);
BENCHMARK(DigestClassFilesFloor)->Unit(benchmark::kMillisecond);

namespace
{
// Prints as the console reporter does and also keeps one CPU time per benchmark function, from
// which main forms the ratio. The benchmarks all report in milliseconds, so the unit cancels out.
class DatabaseRatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            // With repetitions the mean stands for the benchmark (never the spread figures).
            if (tfBenchRunIsMeasure(run))
                m_Times[run.run_name.function_name] = run.GetAdjustedCPUTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> m_Times;
};
} // namespace

// The start-up reports of catalogue rows without class are not what is measured.
class QuietLog : public oxLog
{
public:
    void Post(const oxLogMessage&, bool) override {}
    bool PostAssert(const oxLogMessage&) override { return true; }
};

int main(int argc, char** argv)
{
    // Declared before anything runs, so it lives through the building of the world and its
    // teardown at the reset below.
    QuietLog quiet;
    benchmark::Initialize(&argc, argv);
    DatabaseRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // Destroys the world while main's objects still exist, instead of leaving it to the
    // destruction of globals after main.
    g_pWorld.reset();
    const auto database = reporter.m_Times.find("ReadFromDatabase");
    const auto parse = reporter.m_Times.find("ParseClassFiles");
    // A benchmark filter can leave either time out, and then no ratio is printed. Parsing in 30 ms
    // against reading in 10 ms would print 3.00x.
    if (database != reporter.m_Times.end() && parse != reporter.m_Times.end() && database->second > 0.0)
        std::printf("Prototype database against parsing the class files: %.2fx faster (target at least 3x)\n",
                    parse->second / database->second);
    return 0;
}
