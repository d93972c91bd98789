// Section layouts: a road of 200 sections whose section 100 changes its tags
// between two candidates, rebuilt (only that section chosen and instantiated
// again, the others moved over) against a full RebuildSections of the road.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "TestSupport/ceTestWorld.h"
#include "TestSupport/tfBenchRatio.h"
#include "ceEntity.h"
#include "cePrototypeSection.h"
#include "ctTagManager.h"
#include "oxXML.h"
#include "sbCoBasePosition.h"
#include "sltCoSectionLayouts.h"
#include "sltLayoutDefinition.h"
#include "sltLayoutEntry.h"
#include "sltLayoutInstance.h"
#include "sltLayoutManager.h"
#include "sltPsLayouts.h"
#include "stCoTransportLine.h"
#include "stTransportSection.h"

namespace
{
constexpr u32 kSections = 200;
constexpr u32 kChangedSection = 100;
constexpr u32 kEntriesEach = 20;

// Everything both benchmarks need in one object, built afresh by each run. Members are destroyed
// in reverse order of declaration, so the entity member goes before the managers, the pool and the
// world declared above it.
struct SectionBenchWorld
{
    // The steps build on each other. The pattern names pools by the strings registered here, the
    // prototype's section lists the same paths that AddLayout registers, and the section tags come
    // from the tag document loaded before them.
    SectionBenchWorld()
    {
        ceComponentPool* base = world.AddPool<sbCoBasePosition>("SBCOBASEPOSITION", 26);
        world.AddPool<stCoTransportLine>("STCOTRANSPORTLINE", stCoTransportLine::E_COMPONENT_TYPE, 0, base);
        world.AddPool<sltCoLayouts>("SLTCOLAYOUTS", sltCoLayouts::E_COMPONENT_TYPE);
        world.AddPool<sltCoSectionLayouts>("SLTCOSECTIONLAYOUTS", sltCoSectionLayouts::E_SECTION_LAYOUTS_TYPE);
        sections.SetName("LAYOUTS");
        sections.SetElementName("Layouts");
        sections.SetTypeId(sltCoLayouts::E_SECTION_TYPE);
        sections.Init();
        tags.Init();
        oxXML document;
        // The child names have to match the tag texts given to the two layouts and the names
        // passed to GetTag, since these strings are what connects a section's tag to a candidate.
        document.Parse("<Kind><Plain/><Lamps/></Kind>");
        tags.DeclareTag("Kind")->Load(*document.GetFirstChild(), nullptr, 0x80000000u);
        layouts.Init();
        AddLayout("plain.layout", "Plain");
        AddLayout("lamps.layout", "Lamps");
        ceEntityPattern* pattern = world.AddPattern("BENCHROAD", {"STCOTRANSPORTLINE", "SLTCOSECTIONLAYOUTS"});
        ceEntityPrototype* prototype = world.AddPrototype(pattern);
        auto* section = new sltPsLayouts();
        section->m_vLayoutFiles.push_back(oxString("plain.layout"));
        section->m_vLayoutFiles.push_back(oxString("lamps.layout"));
        prototype->AddSection(section);
        entity.Init(prototype);
        auto* line = static_cast<stCoTransportLine*>(entity.GetComponent(stCoTransportLine::E_COMPONENT_TYPE));
        // From here to the end of the constructor this local vector hides the member pool of the
        // same name.
        oxVector<stTransportSection> sections(kSections);
        for (u32 i = 0; i < kSections; ++i)
        {
            // The sections lie end to end along x. Section 100 starts at 4000 and, being 40 long,
            // ends at 4040, where section 101 starts; the whole road is 8000 long.
            sections[i].SetStart(P3f(40.0f * (f32)i, 0.0f, 0.0f));
            sections[i].SetDirection(P2f(1.0f, 0.0f));
            sections[i].SetBorder(P2f(0.0f, 1.0f));
            sections[i].SetLength(40.0f);
        }
        line->EditSections(true) = sections;
        line->EditSections(false) = sections;
        component = static_cast<sltCoSectionLayouts*>(entity.GetComponent(sltCoSectionLayouts::E_SECTION_LAYOUTS_TYPE));
        oxVector<ctTag*> plain;
        plain.push_back(tags.GetTag("Plain"));
        // Every section starts with Plain, which matches lamps being false, so the first toggle is
        // a real change. The Rebuild that follows gives the timed loops a finished road to start
        // from.
        for (u32 i = 0; i < kSections; ++i)
            component->SetSectionTags(plain, i, false);
        component->Rebuild(false);
    }
    // The entity goes first, while the layouts and the section pool its component was set up with
    // are still running.
    ~SectionBenchWorld()
    {
        entity.Destroy();
        layouts.Exit();
        sections.Exit();
    }
    void AddLayout(const char* path, const char* tagText)
    {
        auto* definition = new sltLayoutDefinition();
        definition->SetTagText(tagText);
        // Entry positions run from x = 1 to x = 20, below the section length of 40. Both
        // candidates get the same number and kind of entries, so swapping them changes the choice
        // and not the amount of work.
        for (u32 e = 0; e < kEntriesEach; ++e)
        {
            sltLayoutEntry* entry = layouts.CreateEntry(sltELayoutEntryType_DUMMY);
            entry->SetPosition(P3f(1.0f + (f32)e, 0.0f, 0.0f));
            entry->SetPositionType(sltELayoutEntryPositionType_KEEP_HEIGHT);
            definition->AddEntry(entry);
        }
        layouts.AddLayout(definition, path);
    }
    // The placements and bindings at the end, so that both runs show they build the same road.
    void Count(benchmark::State& state) const
    {
        // An odd number of toggles ends on Lamps and an even one on Plain. As both layouts hold 20
        // like entries, the iteration count alone should not make the two runs' counters differ.
        state.counters["placements"] = (double)component->GetAllSectionPlacements().size();
        const sltLayoutInstance* instance = component->GetLayoutInstance();
        state.counters["bindings"] = instance ? (double)instance->GetBindings().size() : 0.0;
    }
    // Section 100 takes the other candidate's tag.
    void ToggleSection()
    {
        // Flipping before the lookup makes each call hand over the tag the section does not hold:
        // Lamps on the first call, Plain on the second. Setting the same tag again would leave no
        // change to measure.
        lamps = !lamps;
        oxVector<ctTag*> list;
        list.push_back(tags.GetTag(lamps ? "Lamps" : "Plain"));
        component->SetSectionTags(list, kChangedSection, false);
    }

    ceTestWorld world;
    ceTypedPrototypeSectionPool<sltPsLayouts> sections;
    ctTagManager tags;
    sltLayoutManager layouts;
    ceEntity entity;
    // Borrowed from the entity, so it must not be used once the entity is destroyed.
    sltCoSectionLayouts* component = nullptr;
    bool lamps = false;
};

void RebuildChangedSection(benchmark::State& state)
{
    SectionBenchWorld bench;
    for (auto _ : state)
    {
        // The toggle is timed here and in the full rebuild alike, so its cost falls on both sides
        // of the ratio.
        bench.ToggleSection();
        bench.component->Rebuild(false);
        benchmark::DoNotOptimize(bench.component->GetLayoutInstance());
    }
    bench.Count(state);
}

void RebuildAllSections(benchmark::State& state)
{
    SectionBenchWorld bench;
    for (auto _ : state)
    {
        bench.ToggleSection();
        bench.component->RebuildSections();
        benchmark::DoNotOptimize(bench.component->GetLayoutInstance());
    }
    bench.Count(state);
}
} // namespace

// The registered names are the function names, and PrintRatio is given the same names as strings.
// Renaming a function means changing its string there too.
BENCHMARK(RebuildChangedSection)->Unit(benchmark::kMicrosecond);
BENCHMARK(RebuildAllSections)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // Declared outside the run because its results are still needed afterwards for the ratio.
    tfBenchRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // With 30 microseconds against 100 the ratio would be 0.3, just on the target. The target is
    // label text only: the exit code stays 0 whatever the ratio is.
    reporter.PrintRatio("RebuildChangedSection", "RebuildAllSections",
                        "one changed section rebuilt over all sections rebuilt (target <= 0.3)");
    return 0;
}
