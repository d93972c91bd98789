// 100 effects (one file, 100 macro sets) compiled cold against the same 100 read from a warm
// cache folder; the ratio of the two is printed at the end and should exceed 10.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "Effect.h"
#include "EffectFactory.h"
#include "EffectInclude.h"
#include "TestSupport/tfBenchRatio.h"
#include "mgBenchEngine.h"
#include "mgEngineDx.h"
#include "oxFixedString.h"
#include "oxGlobals.h"
#include "oxMem.h"
#include "oxPath.h"
#include "shdFXMacro.h"
#include "tfD3DCompilerControl.h"
#include "tfWin32.h"

namespace
{
// Times the creation of 100 variants of one small effect, with and without a cache folder. A
// shared world starts the engine, writes the effect source to a temporary folder and creates the
// variants through a new factory on each run. Both benchmarks empty the compiler's memory cache
// before each timed run, so what sets them apart is the folder, which the warm one fills before
// its timing starts.
const char* const kBenchEffect = R"(
float4x4 WorldViewProj;
float4 Colour = float4(1, 0.5, 0.25, 1);
Texture2D Diffuse;
SamplerState Linear { Filter = MIN_MAG_MIP_LINEAR; };
float4 VS(float3 p : POSITION) : SV_Position { return mul(float4(p, 1), WorldViewProj) * VARIANT; }
float4 PS(float4 pos : SV_Position) : SV_Target { return Diffuse.Sample(Linear, pos.xy) * Colour * VARIANT; }
technique11 t0 { pass p0 { VS_COMPILE_COMMAND VS(); PS_COMPILE_COMMAND PS(); } }
)";

struct EffectBenchWorld
{
    EffectBenchWorld()
    {
        // The process id in the name keeps two runs at the same time out of each other's folder.
        m_Root = std::filesystem::temp_directory_path() / ("tfeffectbench." + std::to_string(getpid()));
        m_pEngine = mgBenchStartEngine(m_Root, u"EffectBench");
        m_sFile = (m_Root / "Bench.fx").string();
        // The temporary stream is closed at the end of this statement, so the source is completely
        // written before a factory reads it.
        std::ofstream(m_sFile) << kBenchEffect;
    }
    ~EffectBenchWorld()
    {
        // The engine goes first, while its folder still exists. The error_code form of remove_all
        // reports a failure through ec instead of throwing out of a destructor.
        OX_DELETE(m_pEngine);
        std::error_code ec;
        std::filesystem::remove_all(m_Root, ec);
    }
    // Creates the 100 effects with a new factory (cached or not); false when one failed.
    bool Run(bool cached)
    {
        WrapperDx11::EffectFactory factory(m_pEngine->GetEffectInclude());
        if (cached)
            factory.SetCacheFolder(oxString("live/shadercache"));
        bool ok = true;
        for (int i = 1; i <= 100; ++i)
        {
            ShaderDx11::shdFXMacroPtr macros(new ShaderDx11::shdFXMacro());
            // Values "1" to "100" make each macro set different, and both shaders multiply by
            // VARIANT, so their code differs too.
            const std::string value = std::to_string(i);
            macros->Set("VARIANT", value.c_str());
            // Create stands to the left of &&, so the remaining effects are still created after
            // one has failed and the amount of work stays the same.
            ok = factory.Create(oxString(m_sFile.c_str()), macros)->GetFX() && ok;
        }
        return ok;
    }
    std::filesystem::path m_Root;
    std::string m_sFile;
    mgEngineDx* m_pEngine = nullptr;
};

EffectBenchWorld& BenchWorld()
{
    static EffectBenchWorld s_World;
    return s_World;
}

void HundredEffectsCold(benchmark::State& state)
{
    EffectBenchWorld& world = BenchWorld();
    for (auto _ : state)
    {
        // The count is fixed at two iterations below, which makes 200 effect creations.
        tfD3DCompilerClearCache(); // no stage compile is answered from memory either
        if (!world.Run(false))
            state.SkipWithError("an effect failed to compile");
    }
}
BENCHMARK(HundredEffectsCold)->Unit(benchmark::kMillisecond)->Iterations(2);

void HundredEffectsWarmCache(benchmark::State& state)
{
    EffectBenchWorld& world = BenchWorld();
    world.Run(true); // fills the cache folder
    for (auto _ : state)
    {
        // Without this, stages still in the compiler's memory could hide the cost of reading the
        // folder.
        tfD3DCompilerClearCache();
        if (!world.Run(true))
            state.SkipWithError("an effect failed to load");
    }
}
BENCHMARK(HundredEffectsWarmCache)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    tfBenchRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Both names must match the registered benchmark functions, as the ratio is looked up by them.
    reporter.PrintRatio("HundredEffectsCold", "HundredEffectsWarmCache",
                        "cold compiles over a warm cache (at least 10 expected)");
    benchmark::Shutdown();
    return 0;
}
