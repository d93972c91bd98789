// The layout visibility notification over 20,000 tree entries of one layout: every entry spawned
// at the near level, then dropped at the despawn level, through the tree collection. Its peer is
// a plain loop over the same entry words applying the same state table (spawn or drop decided, no
// scene work), plus the 20,000 object creations and removals the notification must make, each
// object placed where its entry stands with its drawn size and turn, timed apart through the same
// collection and added to the plain loop's time.
#include <vector>

#include "TestSupport/tfBenchRatio.h"
#include "TestSupport/tfStringTable.h"
#include "cbGlobalSettings.h"
#include "doDecorationCollection.h"
#include "doObjectDesc.h"
#include "doTreeCollection.h"
#include "mmTransform.h"
#include "sltLayoutEntryTree.h"

namespace
{
constexpr u32 k_Entries = 20000;

class BenchLayouts : public sltCoLayouts
{
public:
    sltLayoutInstance* GetLayoutInstance() const override { return m_pInstance; }
    sltLayoutInstance* m_pInstance = nullptr;
};

// An entry shown where it stands.
class BenchBinding : public sltLayoutEntryBinding
{
public:
    mmTransform GetPRS(ceEntity*, bool* valid, const mmTransform*, const sltLayoutEntryBinding*, s32) const override
    {
        if (valid)
            *valid = true;
        return mmTransform();
    }
};

void DecorationVisibilityInTurn(benchmark::State& state)
{
    tfEnsureStringTable();
    cbGlobalSettings::Create();
    // Objects without models: the rules and the collection are measured, not the loading.
    cbGlobalSettings::s_GetInstance()->GetBoolOrAdd("Render/Decoration/Tree/NodeEnabled", false);
    {
        doTreeCollection trees;
        trees.Init();
        trees.Start();
        sltLayoutEntryTree entry;
        std::vector<BenchBinding> bindings(k_Entries);
        sltLayoutInstance instance;
        for (BenchBinding& binding : bindings)
        {
            binding.Bind(nullptr, &entry);
            binding.SetDecorationWord(doEEntryObjectState_NOT_SPAWNED);
            instance.GetBindings().push_back(&binding);
        }
        BenchLayouts layouts;
        layouts.m_pInstance = &instance;
        oxVector<dltLayoutVisibilityDecision> nearLevel, despawn;
        nearLevel.push_back({&layouts, 4});
        despawn.push_back({&layouts, 1});

        std::vector<uintptr_t> words(k_Entries, doEEntryObjectState_NOT_SPAWNED);
        std::vector<doObject*> made;
        made.reserve(k_Entries);
        doObjectDesc desc;
        desc.m_iScene = 0;

        if (trees.IsNodeEnabled())
            state.SkipWithError("the decorations would load models");
        // Every entry must spawn and go again, or the comparison measures nothing.
        trees.OnNotify(doDecoration::E_NOTIFY_LAYOUT_VISIBILITY, 0, &nearLevel);
        const bool spawned = trees.GetObjectCount() == k_Entries;
        trees.OnNotify(doDecoration::E_NOTIFY_LAYOUT_VISIBILITY, 0, &despawn);
        if (!spawned || trees.GetObjectCount() != 0)
            state.SkipWithError("the entries did not spawn and go");
        else
            tfBenchSidesInTurn(
                state,
                [&]() {
                    return tfTimeThreadCPU([&]() {
                        trees.OnNotify(doDecoration::E_NOTIFY_LAYOUT_VISIBILITY, 0, &nearLevel);
                        trees.OnNotify(doDecoration::E_NOTIFY_LAYOUT_VISIBILITY, 0, &despawn);
                        benchmark::DoNotOptimize(trees.GetObjectCount());
                    });
                },
                [&]() {
                    const double table = tfTimeThreadCPU([&]() {
                        for (s32 level : {4, 1})
                            for (uintptr_t& word : words)
                            {
                                if (word == doEEntryObjectState_NOT_SPAWNED && (level == 3 || level == 4))
                                    word = (uintptr_t)&word;
                                else if (level == 1 && !doDecoration::s_IsState(word))
                                    word = doEEntryObjectState_NOT_SPAWNED;
                            }
                        benchmark::DoNotOptimize(words.data());
                    });
                    const double creations = tfTimeThreadCPU([&]() {
                        // Each object placed where its entry stands, with its drawn size and turn.
                        for (u32 i = 0; i < k_Entries; ++i)
                        {
                            bool shown = false;
                            doDecoration::s_GetPlacement(bindings[i], layouts, desc.m_oTransform, shown, nullptr);
                            trees.ApplyRandomSizeAndTurn(entry, desc.m_oTransform, &layouts);
                            made.push_back(trees.Create(desc));
                        }
                        for (doObject* object : made)
                            trees.Remove(object);
                        made.clear();
                        benchmark::DoNotOptimize(trees.GetObjectCount());
                    });
                    return table + creations;
                });
        instance.GetBindings().clear();
        doObject::s_StepDown(trees);
    }
    cbGlobalSettings::Destroy();
}
BENCHMARK(DecorationVisibilityInTurn)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
