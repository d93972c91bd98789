// One game month of the sample city, played by the game itself without a screen,
// against one month of the same city tiled 4 x 4 (each entity of the city file 16
// times on a map 4 times as wide, each tile's roads and buildings on a square of
// their own, and 16 times the arrivals, so 16 times the roads, buildings and
// citizens). Each city runs in a child process of its own (the game
// owns process-wide singletons): it starts, plays up to month 6, and the month from
// the start of turn 6 to the start of turn 7 is timed. The "ratio" counter is the
// tiled city's time over the sample's (linear scaling is 16); "small_MiB" and
// "big_MiB" are the peak resident memory of each child. Run it from the repository
// root: it reads Data/ there and writes the tiled cities below build/. With
// TF_BENCH_VERBOSE set the children keep their terminal and log every line.
//
// Beside it: the sample's month with the display on as the game runs it against the bare
// simulation's (null back end, display drawing off), and the run command's whole 12-month run
// against its start-up, on the GL back end and on the null one.
//
// With --tiles=N (or a list, --tiles=1,4,16,64,144) it measures the city tiled N
// times instead (ceil(sqrt(N)) tiles a side, filled row by row): one row per size
// with the creation of the city ("create_ms", the frames from the posting of its
// scene until the scene exists), one month ("month_ms") and the peak resident
// memory ("peak_MiB"), then one growth row from each smaller size to the largest
// with the month's and the creation's cost ratios and the size ratio.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "WinMain.h"
#include "amaBenchGameStart.h"
#include "amaHeadlessRun.h"
#include "amaMainApplication.h"
#include "amaMainController.h"
#include "oxPath.h"
#include "tfWin32Control.h"

namespace
{
namespace fs = std::filesystem;

constexpr unsigned kTimedTurn = 6;     // the month timed starts with this turn
constexpr unsigned kDefaultTiles = 16; // the big city of the default run: 4 x 4
const char* const kSampleFolder = "Data/Level/Sample";
const char* const kTiledFolder = "build/sim_city_bench/Tiled";

std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void WriteText(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// The entries with the value of each attribute of the two names replaced by what
// rewrite(first name found?, value) gives.
template <class Rewrite>
std::string RewriteAttributes(const std::string& entries, const char* first, const char* second, Rewrite rewrite)
{
    const std::string a = std::string(" ") + first + "=\"";
    const std::string b = std::string(" ") + second + "=\"";
    std::string out;
    size_t at = 0;
    while (true)
    {
        const size_t foundA = entries.find(a, at);
        const size_t found = std::min(foundA, entries.find(b, at));
        if (found == std::string::npos)
            break;
        const size_t begin = entries.find('"', found) + 1;
        const size_t end = entries.find('"', begin);
        if (end == std::string::npos)
            break;
        out += entries.substr(at, begin - at) + rewrite(found == foundA, entries.substr(begin, end - begin));
        at = end;
    }
    return out + entries.substr(at);
}

// The entries with every "Points" pair and "Position" moved by (dx, dy).
std::string ShiftPlacements(const std::string& entries, double dx, double dy)
{
    return RewriteAttributes(entries, "Points", "Position", [&](bool isPoints, const std::string& value) {
        std::istringstream numbers(value);
        std::vector<double> values;
        for (double number = 0.0; numbers >> number;)
            values.push_back(number);
        const size_t shifted = isPoints ? values.size() : std::min<size_t>(values.size(), 2);
        std::string text;
        for (size_t i = 0; i < values.size(); ++i)
        {
            const double moved = values[i] + (i < shifted ? (i % 2 == 0 ? dx : dy) : 0.0);
            char number[32];
            std::snprintf(number, sizeof(number), "%g", moved);
            text += (i ? " " : "") + std::string(number);
        }
        return text;
    });
}

// The entries with every "Id" and each name of a "Stops" list given the suffix, so
// that each tile's lines call at that tile's stops.
std::string SuffixIds(const std::string& entries, const std::string& suffix)
{
    return RewriteAttributes(entries, "Id", "Stops", [&](bool, const std::string& value) {
        std::istringstream names(value);
        std::string text;
        for (std::string name; names >> name;)
            text += (text.empty() ? "" : " ") + name + suffix;
        return text;
    });
}

// Tiles on each side of a city of that many tiles.
unsigned TilesPerSide(unsigned tiles)
{
    unsigned side = 1;
    while (side * side < tiles)
        ++side;
    return side;
}

// The folder of the city tiled that many times; the default big city keeps its name.
std::string TiledFolder(unsigned tiles)
{
    return tiles == kDefaultTiles ? std::string(kTiledFolder) : std::string(kTiledFolder) + std::to_string(tiles);
}

// The sample city's file with its entity lines repeated once per tile (the roads and
// buildings of each moved onto its own 2048 m square, its bus line calling at its own
// stops), its scripts beside it, the arrivals and departures scaled by the tile count.
bool WriteTiledCity(unsigned tiles, const std::string& folder)
{
    const std::string city = ReadText(fs::path(kSampleFolder) / "City.cfg");
    const size_t open = city.find("<SerializableEntities>");
    const size_t close = city.find("</SerializableEntities>");
    if (open == std::string::npos || close == std::string::npos)
        return false;
    const unsigned side = TilesPerSide(tiles);
    const size_t first = open + std::string("<SerializableEntities>").size();
    const std::string entries = city.substr(first, close - first);
    std::string tiled = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<GAME>\n\t<SceneDimension>" +
                        std::to_string(2048 * side) + " " + std::to_string(2048 * side) +
                        " 1</SceneDimension>\n\t<SerializableEntities>";
    for (unsigned tile = 0; tile < tiles; ++tile)
        // The map is centred on the origin: tile centres at -1.5, -0.5, 0.5 and 1.5 tiles for 4 a side.
        tiled += ShiftPlacements(SuffixIds(entries, "_" + std::to_string(tile)),
                                 2048.0 * ((double)(tile % side) - 0.5 * (side - 1)),
                                 2048.0 * ((double)(tile / side) - 0.5 * (side - 1)));
    tiled += "</SerializableEntities>\n</GAME>\n";
    WriteText(fs::path(folder) / "City.cfg", tiled);
    for (const char* script : {"Citizens.lua", "Firms.lua", "Resources.lua", "Traffic.lua"})
    {
        std::string text = ReadText(fs::path(kSampleFolder) / script);
        if (std::string(script) == "Citizens.lua")
            text += "for i, v in ipairs(Citizens.ArrivalsPerStep) do Citizens.ArrivalsPerStep[i] = v * " +
                    std::to_string(tiles) +
                    " end\nfor i, v in ipairs(Citizens.DeparturesPerStep) do Citizens.DeparturesPerStep[i] = v * " +
                    std::to_string(tiles) + " end\n";
        WriteText(fs::path(folder) / script, text);
    }
    return true;
}

struct MonthFigures
{
    double m_dSeconds = 0.0;       // the month
    double m_dCreateSeconds = 0.0; // the frames that created the city
    double m_dPeakMiB = 0.0;
};

// In the child: the game started on the city (with the settings given after the city's),
// its frames run until turn 6 begins, then timed until turn 7 begins; the figures go to the
// pipe.
[[noreturn]] void PlayCityInChild(const std::string& folder, const std::vector<std::string>& settings, int out)
{
    const int quiet = open("/dev/null", O_WRONLY);
    if (quiet >= 0 && !std::getenv("TF_BENCH_VERBOSE"))
    {
        dup2(quiet, 1);
        dup2(quiet, 2);
    }
    static std::vector<std::string> s_vWords;
    s_vWords = {"townforge",
                "Game/StartCity=" + folder + "/City.cfg",
                "Game/CityScripts=" + folder,
                "Game/RandomSeed=88",
                "Platform/QuitAfterTurns=" + std::to_string(kTimedTurn + 1),
                std::getenv("TF_BENCH_VERBOSE") ? "Platform/ConsoleLog=all" : "Platform/ConsoleLog=none"};
    s_vWords.insert(s_vWords.end(), settings.begin(), settings.end());
    std::vector<char*> argv;
    for (std::string& word : s_vWords)
        argv.push_back(word.data());
    tfWin32SetCommandLine((int)argv.size(), argv.data());
    oxUniFileFunc::StoreApplicationDirName();
    amaMainApplication::RegisterAllocators();
    auto* application = new amaMainApplication();
    amaInitParams params;
    params.m_pWndProc = &MainWndProc;
    MonthFigures figures;
    if (application->Init(params))
    {
        const amaMainController* controller = application->GetMainController();
        const amaHeadlessRun* run = controller ? controller->GetHeadlessRun() : nullptr;
        using Clock = std::chrono::steady_clock;
        Clock::time_point start{};
        bool timing = false;
        // The frame in which turn 7 begins also asks to quit: it is checked before the loop ends.
        for (bool going = run != nullptr; going;)
        {
            const bool creating = run->IsStartCityPending();
            const Clock::time_point frameStart = Clock::now();
            going = application->Frame(false);
            if (creating)
                figures.m_dCreateSeconds += std::chrono::duration<double>(Clock::now() - frameStart).count();
            if (!timing && run->GetTurnsBegun() >= kTimedTurn)
            {
                timing = true;
                start = Clock::now();
            }
            if (timing && run->GetTurnsBegun() > kTimedTurn)
            {
                figures.m_dSeconds = std::chrono::duration<double>(Clock::now() - start).count();
                break;
            }
        }
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        figures.m_dPeakMiB = (double)usage.ru_maxrss / 1024.0;
    }
    const ssize_t written = write(out, &figures, sizeof(figures));
    // The process ends here: the game's teardown is not what is measured.
    _exit(written == (ssize_t)sizeof(figures) && figures.m_dSeconds > 0.0 ? 0 : 1);
}

bool PlayCity(const std::string& folder, const std::string& home, MonthFigures& figures,
              const std::vector<std::string>& settings = {})
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return false;
    const pid_t child = fork();
    if (child == 0)
    {
        close(pipeEnds[0]);
        setenv("HOME", home.c_str(), 1);
        setenv("XDG_STATE_HOME", (home + "/state").c_str(), 1);
        setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
        // The run command's GL runs draw on one llvmpipe thread, the same bytes every run.
        setenv("LP_NUM_THREADS", "1", 1);
        PlayCityInChild(folder, settings, pipeEnds[1]);
    }
    close(pipeEnds[1]);
    bool read = child > 0 && ::read(pipeEnds[0], &figures, sizeof(figures)) == (ssize_t)sizeof(figures);
    close(pipeEnds[0]);
    int status = 0;
    if (child > 0)
        waitpid(child, &status, 0);
    return read && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A temporary home for the children, removed with the value.
struct ChildHome : amaBenchHome
{
    ChildHome() : amaBenchHome("/tmp/tfcitybench.XXXXXX") {}
};

void BM_SampleCityMonth(benchmark::State& state)
{
    ChildHome home;
    if (!home.m_bMade || !WriteTiledCity(kDefaultTiles, TiledFolder(kDefaultTiles)))
    {
        state.SkipWithError("no temporary home or no sample city (run from the repository root)");
        return;
    }
    double small = 0.0, big = 0.0, smallMiB = 0.0, bigMiB = 0.0;
    for (auto _ : state)
    {
        MonthFigures one, tiled;
        if (!PlayCity(kSampleFolder, home.m_szPath, one) || !PlayCity(TiledFolder(kDefaultTiles), home.m_szPath, tiled))
        {
            state.SkipWithError("a city run failed");
            break;
        }
        state.SetIterationTime(tiled.m_dSeconds);
        small += one.m_dSeconds;
        big += tiled.m_dSeconds;
        smallMiB = std::max(smallMiB, one.m_dPeakMiB);
        bigMiB = std::max(bigMiB, tiled.m_dPeakMiB);
    }
    const double runs = (double)state.iterations();
    if (runs <= 0.0 || small <= 0.0)
        return;
    state.counters["small_ms"] = 1000.0 * small / runs;
    state.counters["big_ms"] = 1000.0 * big / runs;
    state.counters["ratio"] = big / small;
    state.counters["small_MiB"] = smallMiB;
    state.counters["big_MiB"] = bigMiB;
}

// The sample's month as the game plays it, the display on (the GL back end, drawing only the
// pictures asked for), against the bare simulation's month: the null back end and the display's
// drawing off. Counter "ratio" is the first over the second.
void BM_MonthDisplayedOverBare(benchmark::State& state)
{
    ChildHome home;
    if (!home.m_bMade)
    {
        state.SkipWithError("no temporary home");
        return;
    }
    const std::vector<std::string> displayed = {"Render/Backend=gl"};
    const std::vector<std::string> bare = {"Render/Backend=null", "Render/DisplayRender=0"};
    double displayedSeconds = 0.0, bareSeconds = 0.0;
    for (auto _ : state)
    {
        MonthFigures shown, plain;
        if (!PlayCity(kSampleFolder, home.m_szPath, shown, displayed) ||
            !PlayCity(kSampleFolder, home.m_szPath, plain, bare))
        {
            state.SkipWithError("a city run failed (run from the repository root)");
            break;
        }
        state.SetIterationTime(shown.m_dSeconds);
        displayedSeconds += shown.m_dSeconds;
        bareSeconds += plain.m_dSeconds;
    }
    const double runs = (double)state.iterations();
    if (runs <= 0.0 || bareSeconds <= 0.0)
        return;
    state.counters["display_ms"] = 1000.0 * displayedSeconds / runs;
    state.counters["bare_ms"] = 1000.0 * bareSeconds / runs;
    state.counters["ratio"] = displayedSeconds / bareSeconds;
}

// The game's executable of this build (build/bin/townforge, found upwards from this program's
// folder), empty when there is none.
std::string GameExecutable()
{
    std::error_code error;
    for (fs::path folder = fs::read_symlink("/proc/self/exe", error).parent_path(); !error && !folder.empty();
         folder = folder.parent_path())
    {
        const fs::path game = folder / "bin" / "townforge";
        if (fs::exists(game))
            return game.string();
        if (folder == folder.parent_path())
            break;
    }
    return std::string();
}

// One run of the game's executable with these settings, as the run command starts it (the
// settings' home, one llvmpipe thread, output dropped): its wall seconds from the start of the
// process to its end, or a negative figure when it could not start or did not end with code 0.
double RunGameProcess(const std::string& game, const std::vector<std::string>& settings, const std::string& home)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    const pid_t child = fork();
    if (child == 0)
    {
        setenv("HOME", home.c_str(), 1);
        setenv("XDG_STATE_HOME", (home + "/state").c_str(), 1);
        setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
        setenv("LP_NUM_THREADS", "1", 1);
        const int quiet = open("/dev/null", O_WRONLY);
        if (quiet >= 0 && !std::getenv("TF_BENCH_VERBOSE"))
        {
            dup2(quiet, 1);
            dup2(quiet, 2);
        }
        std::vector<std::string> words = settings;
        words.insert(words.begin(), game);
        std::vector<char*> argv;
        for (std::string& word : words)
            argv.push_back(word.data());
        argv.push_back(nullptr);
        execv(game.c_str(), argv.data());
        _exit(127);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1.0;
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The run command's whole run of the sample (build/bin/townforge with its settings: 12 months,
// the turn report, the save and the level shot through MAPPY at 1024 x 1024) against its
// start-up (the same run quitting after its first turn, the shot included: three frames), on
// the back end named, each as a process of its own started from this program's process and
// timed on the wall clock. Counter "ratio" is the year over the start-up (at most 2 on GL and
// 1.5 on the null back end when the months cost what their city does, not what drawing them
// does). Run it from the repository root.
//
// BM_YearOverBareYear runs the same year against the same year with the display's drawing off
// (Render/DisplayRender=0): a peer doing the year's work, so that its ratio is what the display
// adds to the months, not the months over the start-up.
void BM_YearAgainst(benchmark::State& state, const char* backend, bool bareYearPeer)
{
    ChildHome home;
    const std::string game = GameExecutable();
    if (!home.m_bMade || game.empty())
    {
        state.SkipWithError("no temporary home or no build/bin/townforge");
        return;
    }
    auto runOf = [backend](unsigned turns) {
        return std::vector<std::string>{"Platform/QuitAfterTurns=" + std::to_string(turns),
                                        "PluginEngineSim/TurnReport=1",
                                        "Game/RandomSeed=88",
                                        "Game/CityFolder=Saves",
                                        "Game/SaveCityAtQuit=Sample.sav",
                                        "Game/LevelShotAtQuit=2",
                                        "Application/ScreenWidth=1024",
                                        "Application/ScreenHeight=1024",
                                        "Platform/ConsoleLog=none",
                                        "Render/Backend=" + std::string(backend)};
    };
    const std::vector<std::string> year = runOf(12);
    std::vector<std::string> startUp = bareYearPeer ? runOf(12) : runOf(1);
    if (bareYearPeer)
        startUp.push_back("Render/DisplayRender=0");
    // A first start in a fresh home makes what later starts find there (the prototype database,
    // the shader cache): one untimed start-up, so that every timed run starts as a second one.
    if (RunGameProcess(game, startUp, home.m_szPath) <= 0.0)
    {
        state.SkipWithError("a run of the game failed (run from the repository root)");
        return;
    }
    double yearSeconds = 0.0, startSeconds = 0.0;
    bool startFirst = false;
    for (auto _ : state)
    {
        // The two take turns at going first, so that a change of load hits both alike.
        double whole = 0.0, first = 0.0;
        if (startFirst)
        {
            first = RunGameProcess(game, startUp, home.m_szPath);
            whole = RunGameProcess(game, year, home.m_szPath);
        }
        else
        {
            whole = RunGameProcess(game, year, home.m_szPath);
            first = RunGameProcess(game, startUp, home.m_szPath);
        }
        startFirst = !startFirst;
        if (whole <= 0.0 || first <= 0.0)
        {
            state.SkipWithError("a run of the game failed (run from the repository root)");
            break;
        }
        state.SetIterationTime(whole);
        yearSeconds += whole;
        startSeconds += first;
    }
    const double runs = (double)state.iterations();
    if (runs <= 0.0 || startSeconds <= 0.0)
        return;
    state.counters["year_ms"] = 1000.0 * yearSeconds / runs;
    state.counters[bareYearPeer ? "bare_year_ms" : "start_ms"] = 1000.0 * startSeconds / runs;
    state.counters["ratio"] = yearSeconds / startSeconds;
}

// What the runs of one size measured, over all its runs (repetitions included).
struct SizeTotals
{
    double m_dMonth = 0.0;
    double m_dCreate = 0.0;
    double m_dPeakMiB = 0.0;
    unsigned m_uRuns = 0;
};
std::map<unsigned, SizeTotals> g_mSizes;

void BM_CityTiles(benchmark::State& state)
{
    const unsigned tiles = (unsigned)state.range(0);
    ChildHome home;
    const std::string folder = tiles == 1 ? std::string(kSampleFolder) : TiledFolder(tiles);
    if (!home.m_bMade || (tiles != 1 && !WriteTiledCity(tiles, folder)))
    {
        state.SkipWithError("no temporary home or no sample city (run from the repository root)");
        return;
    }
    SizeTotals mine;
    for (auto _ : state)
    {
        MonthFigures figures;
        if (!PlayCity(folder, home.m_szPath, figures))
        {
            state.SkipWithError("a city run failed");
            break;
        }
        state.SetIterationTime(figures.m_dSeconds);
        mine.m_dMonth += figures.m_dSeconds;
        mine.m_dCreate += figures.m_dCreateSeconds;
        mine.m_dPeakMiB = std::max(mine.m_dPeakMiB, figures.m_dPeakMiB);
        ++mine.m_uRuns;
    }
    if (mine.m_uRuns == 0)
        return;
    SizeTotals& all = g_mSizes[tiles];
    all.m_dMonth += mine.m_dMonth;
    all.m_dCreate += mine.m_dCreate;
    all.m_dPeakMiB = std::max(all.m_dPeakMiB, mine.m_dPeakMiB);
    all.m_uRuns += mine.m_uRuns;
    state.counters["tiles"] = tiles;
    state.counters["month_ms"] = 1000.0 * mine.m_dMonth / mine.m_uRuns;
    state.counters["create_ms"] = 1000.0 * mine.m_dCreate / mine.m_uRuns;
    state.counters["peak_MiB"] = mine.m_dPeakMiB;
}

// The growth from the smaller size to the larger, from every run of both so far.
void BM_CityGrowth(benchmark::State& state)
{
    const unsigned small = (unsigned)state.range(0), big = (unsigned)state.range(1);
    for (auto _ : state)
        state.SetIterationTime(1e-9);
    const auto a = g_mSizes.find(small), b = g_mSizes.find(big);
    if (a == g_mSizes.end() || b == g_mSizes.end() || a->second.m_dMonth <= 0.0 || a->second.m_dCreate <= 0.0)
    {
        state.SkipWithError("a size did not run");
        return;
    }
    const SizeTotals& x = a->second;
    const SizeTotals& y = b->second;
    state.counters["size_ratio"] = (double)big / (double)small;
    state.counters["month_ratio"] = (y.m_dMonth / y.m_uRuns) / (x.m_dMonth / x.m_uRuns);
    state.counters["create_ratio"] = (y.m_dCreate / y.m_uRuns) / (x.m_dCreate / x.m_uRuns);
    state.counters["MiB_ratio"] = y.m_dPeakMiB / x.m_dPeakMiB;
}

// The sizes of "--tiles=N[,N...]" in increasing order, taken out of the arguments;
// empty when the argument is absent. False when a size does not read.
bool TakeTileSizes(int& argc, char** argv, std::vector<unsigned>& sizes)
{
    const char* const flag = "--tiles=";
    int kept = 1;
    bool ok = true;
    for (int i = 1; i < argc; ++i)
    {
        if (std::strncmp(argv[i], flag, std::strlen(flag)) != 0)
        {
            argv[kept++] = argv[i];
            continue;
        }
        std::stringstream list(argv[i] + std::strlen(flag));
        for (std::string word; std::getline(list, word, ',');)
        {
            char* end = nullptr;
            const unsigned long tiles = std::strtoul(word.c_str(), &end, 10);
            if (word.empty() || *end != '\0' || tiles == 0 || tiles > 1024)
            {
                std::fprintf(stderr, "sim_city_bench: --tiles takes tile counts from 1 to 1024, not \"%s\"\n",
                             word.c_str());
                ok = false;
                continue;
            }
            sizes.push_back((unsigned)tiles);
        }
    }
    argc = kept;
    argv[argc] = nullptr;
    std::sort(sizes.begin(), sizes.end());
    sizes.erase(std::unique(sizes.begin(), sizes.end()), sizes.end());
    return ok;
}
} // namespace

int main(int argc, char** argv)
{
    std::vector<unsigned> sizes;
    if (!TakeTileSizes(argc, argv, sizes))
        return 2;
    if (sizes.empty())
    {
        benchmark::RegisterBenchmark("BM_SampleCityMonth", &BM_SampleCityMonth)
            ->UseManualTime()
            ->Iterations(3)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_MonthDisplayedOverBare", &BM_MonthDisplayedOverBare)
            ->UseManualTime()
            ->Iterations(3)
            ->Unit(benchmark::kMillisecond);
        for (const char* backend : {"gl", "null"})
            benchmark::RegisterBenchmark((std::string("BM_YearOverStartUp/") + backend).c_str(), &BM_YearAgainst,
                                         backend, false)
                ->UseManualTime()
                ->Iterations(4)
                ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_YearOverBareYear/null", &BM_YearAgainst, "null", true)
            ->UseManualTime()
            ->Iterations(4)
            ->Unit(benchmark::kMillisecond);
    }
    for (unsigned tiles : sizes)
        // A large city takes seconds to make and to play up to the month timed.
        benchmark::RegisterBenchmark("BM_CityTiles", &BM_CityTiles)
            ->Arg(tiles)
            ->UseManualTime()
            ->Iterations(tiles <= 16 ? 3 : 1)
            ->Unit(benchmark::kMillisecond);
    for (size_t i = 0; i + 1 < sizes.size(); ++i)
        benchmark::RegisterBenchmark("BM_CityGrowth", &BM_CityGrowth)
            ->Args({(int64_t)sizes[i], (int64_t)sizes.back()})
            ->ArgNames({"from", "to"})
            ->UseManualTime()
            ->Iterations(1);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
