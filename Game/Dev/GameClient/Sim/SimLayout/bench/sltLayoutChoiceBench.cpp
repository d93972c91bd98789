// The layout choice: 1,000 layouts components, each with 20 candidate
// definitions of 5 tags and 5 tags of its own (ten tag sets among them),
// rebuilt again and again with the controller's search cache on against off.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "TestSupport/ceTestWorld.h"
#include "TestSupport/tfBenchRatio.h"
#include "ctTagManager.h"
#include "oxXML.h"
#include "sltCoLayouts.h"
#include "sltLayoutController.h"
#include "sltLayoutDefinition.h"
#include "sltLayoutManager.h"

namespace
{
// Measures how long layouts components take to choose a definition again, with the controller's
// search cache on and off. Each benchmark builds its own ChoiceBenchWorld, which declares the
// tags, registers the candidate definitions and gives each component the same candidates, one of
// ten tag sets and a seed. The timed loop then only rebuilds the components, and main prints the
// cached time over the uncached one.
constexpr u32 kComponents = 1000;
constexpr u32 kCandidates = 20;
constexpr u32 kTagsEach = 5;
constexpr u32 kTagSets = 10;
constexpr u32 kFamilies = 8;
constexpr u32 kTagsPerFamily = 25;

struct ChoiceBenchWorld
{
    ChoiceBenchWorld()
    {
        world.AddPool<sltCoLayouts>("SLTCOLAYOUTS", sltCoLayouts::E_COMPONENT_TYPE);
        tags.Init();
        // Each family gets its own bit, from the top one for F0 down to 0x01000000 for F7.
        u32 family = 0x80000000u;
        for (u32 f = 0; f < kFamilies; ++f, family >>= 1)
        {
            // Builds a small tree such as <F0><F0T0/>...<F0T24/></F0>, whose root names the family
            // tag and whose children are loaded under it.
            std::string text = "<F" + std::to_string(f) + ">";
            for (u32 t = 0; t < kTagsPerFamily; ++t)
                text += "<F" + std::to_string(f) + "T" + std::to_string(t) + "/>";
            text += "</F" + std::to_string(f) + ">";
            oxXML document;
            document.Parse(text.c_str());
            tags.DeclareTag(document.GetFirstChild()->GetName())->Load(*document.GetFirstChild(), nullptr, family);
        }
        layouts.Init();
        for (u32 i = 0; i < kCandidates; ++i)
        {
            auto* definition = new sltLayoutDefinition();
            definition->SetTagText(TagText(i).c_str());
            layouts.AddLayout(definition, ("bench_" + std::to_string(i) + ".layout").c_str());
            candidates.push_back(definition);
        }
        for (u32 c = 0; c < kComponents; ++c)
        {
            components.push_back(std::make_unique<sltCoLayouts>());
            for (sltLayoutDefinition* definition : candidates)
                components.back()->AddCandidate(definition);
            ctTagContainer own;
            // The sets run from 3 to 12, all of them also candidate indices, so each component has
            // a candidate with exactly its own tags. Components 0, 10, 20 and so on share a set.
            own.SetTagsFromText(TagText(c % kTagSets + 3).c_str());
            components.back()->SetTags(own, false, false);
            // The product wraps in 32 bits, but an odd factor still gives each component a
            // different seed.
            components.back()->SetSeed(c * 2654435761u);
        }
    }
    ~ChoiceBenchWorld()
    {
        // Components are shut down and freed while the layout manager and the definitions they
        // refer to are still there.
        for (auto& component : components)
            component->OnDestroy();
        components.clear();
        layouts.Exit();
    }
    // Five tags, one in each of five families, shifted by i.
    static std::string TagText(u32 i)
    {
        // For i = 3 this gives F3T21;F4T24;F5T2;F6T5;F7T8. The families stay distinct because
        // kTagsEach is smaller than kFamilies.
        std::string text;
        for (u32 k = 0; k < kTagsEach; ++k)
            text += (k ? ";F" : "F") + std::to_string((i + k) % kFamilies) + "T" +
                    std::to_string((i * 7 + k * 3) % kTagsPerFamily);
        return text;
    }

    ceTestWorld world;
    ctTagManager tags;
    sltLayoutManager layouts;
    std::vector<sltLayoutDefinition*> candidates;
    std::vector<std::unique_ptr<sltCoLayouts>> components;
};

void Rebuild(benchmark::State& state, bool cache)
{
    // A new world for each run keeps one setting's cached results out of the other's timing.
    ChoiceBenchWorld bench;
    bench.layouts.GetController()->SetSearchCacheEnabled(cache);
    for (auto _ : state)
        for (auto& component : bench.components)
        {
            component->Rebuild(true);
            benchmark::DoNotOptimize(component->GetCurrentLayout());
        }
}

void RebuildWithSearchCache(benchmark::State& state) { Rebuild(state, true); }
void RebuildWithoutSearchCache(benchmark::State& state) { Rebuild(state, false); }
} // namespace

BENCHMARK(RebuildWithSearchCache)->Unit(benchmark::kMillisecond);
BENCHMARK(RebuildWithoutSearchCache)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    tfBenchRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    reporter.PrintRatio("RebuildWithSearchCache", "RebuildWithoutSearchCache",
                        "rebuilds with the search cache over without (target <= 0.1)");
    return 0;
}
