// Reading a command file of 10,000 commands, against parsing the same file
// alone: the reader should stay within twice the parse.
#include <benchmark/benchmark.h>
#include "TestSupport/tfBenchRatio.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "agGameCommandManager.h"
#include "cbGlobalSettings.h"
#include "cglTimerSignal.h"
#include "mpPropertyManager.h"
#include "oxFixedString.h"
#include "oxGlobals.h"
#include "oxMem.h"
#include "oxPath.h"
#include "oxXML.h"

namespace
{
// What both benchmarks share: one ignited command manager and the file on disk. It is built once
// and kept until the process ends.
struct agBenchWorld
{
    agBenchWorld()
    {
        // The home and XDG folders are redirected before the path functions run, so that folders
        // derived from them lie under the temporary directory.
        const std::string home = (std::filesystem::temp_directory_path() / "tf_command_bench").string();
        setenv("HOME", home.c_str(), 1);
        setenv("XDG_STATE_HOME", (home + "/.local/state").c_str(), 1);
        setenv("XDG_DATA_HOME", (home + "/.local/share").c_str(), 1);
        // Registered only when no string table exists yet.
        if (!oxFixedStringTable::GetSelf())
            oxGlobals::Register(OX_NEW(0) oxFixedStringTable());
        mpPropertyManager::Create(false);
        cbGlobalSettings::Create();
        oxUniFileFunc::StoreApplicationDirName();
        m_pManager = OX_NEW(1) agGameCommandManager();
        m_pManager->Init();
        cmIgniteContext context;
        m_pManager->Ignite(context);
        m_pManager->SetRecordKey(std::vector<u8>(32, 1));
        std::string text = "<?xml version=\"1.0\"?>\n<Header><SaveId>0</SaveId></Header>\n";
        // Frame ids rise by one while the time index cycles through 0 to 4: command 7 has frame 7
        // and index 2.
        for (int i = 0; i < 10000; ++i)
            text += "<Command>TIME<FrameID>" + std::to_string(i) +
                    "</FrameID><StepID>2147483647</StepID><Plugin>\"\"</Plugin><TimeIndex>" + std::to_string(i % 5) +
                    "</TimeIndex><InfoType>SETSPEED</InfoType></Command>\n";
        m_sPath = oxUniFileFunc::GetFolderUtf8(oxPathTypeValues::E_LOCAL_APPDATA) + "/bench.Commands.xml";
        std::filesystem::create_directories(std::filesystem::path(m_sPath).parent_path());
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // before a benchmark opens it.
        std::ofstream(m_sPath, std::ios::binary) << text;
    }
    agGameCommandManager* m_pManager = nullptr;
    std::string m_sPath;
};

agBenchWorld& agWorld()
{
    // Built on the first call. Both benchmarks make that call before their timing loop, which
    // keeps the setup out of the measured time.
    static agBenchWorld s_World;
    return s_World;
}

void BM_ParseCommandFile(benchmark::State& state)
{
    agBenchWorld& world = agWorld();
    for (auto _ : state)
    {
        // Constructed inside the loop, so each iteration also pays for freeing the parsed
        // document.
        oxXML document;
        benchmark::DoNotOptimize(document.LoadFromFile(world.m_sPath.c_str()));
    }
}
BENCHMARK(BM_ParseCommandFile)->Unit(benchmark::kMillisecond);

void BM_ReadCommandFile(benchmark::State& state)
{
    agBenchWorld& world = agWorld();
    for (auto _ : state)
        benchmark::DoNotOptimize(world.m_pManager->SerializeCommandFile(world.m_sPath.c_str(), true));
}
BENCHMARK(BM_ReadCommandFile)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    // Both names must match the registered benchmarks; the first is the numerator of the ratio.
    return tfRunBenchmarksWithRatio(argc, argv, "BM_ReadCommandFile", "BM_ParseCommandFile",
                                    "reading the command file over parsing it alone (target: at most 2)");
}
