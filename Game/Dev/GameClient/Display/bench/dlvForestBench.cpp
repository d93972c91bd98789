// An unchanged rebuild of a forest of 5,000 trees: every record finds its planted tree through the
// forest display's index and nothing is planted or removed. Its peer is a lookup of the same 5,000
// records (their world x and y) in an std::unordered_set of the trees' positions. Both sides run in
// turn each iteration; counter "ratio" is the rebuild's CPU time over the lookup's.
#include <bit>
#include <memory>
#include <unordered_set>
#include <vector>

#include "TestSupport/ceTestWorld.h"
#include "TestSupport/tfBenchRatio.h"
#include "TestSupport/tfStringTable.h"
#include "cbGlobalSettings.h"
#include "ceEntity.h"
#include "cmNameRegistry.h"
#include "dbDisplayManager.h"
#include "dlvCoForestDisplay.h"
#include "dlvForestManager.h"
#include "dlvLevelManager.h"
#include "dsSceneManager.h"
#include "gsSceneGrid.h"
#include "slvCoForestPosition.h"

namespace
{
// At 100 trees a row the 5,000 trees fill 50 rows. Tree 250 has column 50 and row 2, so it stands
// at (375, 15) from the origin and at world (-125, -485).
constexpr u32 k_Trees = 5000;
constexpr u32 k_Side = 100;

void ForestRebuildInTurn(benchmark::State& state)
{
    tfEnsureStringTable();
    cbGlobalSettings::Create();
    {
        // This block ends the registry before the global settings are destroyed. The registry is
        // declared ahead of the display, so it is still there when the display is deleted at the
        // end of the block.
        cmRegistrySet registry;
        dbDisplayManager* display = OX_NEW(2) dbDisplayManager();
        display->Init();
        display->Ignite(cmIgniteContext());
        display->GetSceneManager()->GetGameSceneGrid()->SetLandscapeExtent(4000.f, 4000.f);
        dlvForestManager* forests = display->GetLevelManager()->GetForestManager();
        forests->CanSave(0);
        forests->SetTreePolicyActive(false);
        // The result is kept rather than acted on here, so that a failed load still runs the whole
        // teardown; it is tested together with the planted count.
        const bool model = forests->SetModel(0, oxString("Data/Gfx/Trees/Sample/oak.spt"));
        {
            // The inner block ends the entity and the test world before the display stops, because
            // the forest display's pool was given a pointer to the manager reached through that
            // display.
            ceTestWorld world;
            world.AddPool<slvCoForestPosition>("SLVCOFORESTPOSITION", slvCoForestPosition::E_COMPONENT_TYPE);
            world.AddPool<dlvCoForestDisplay>("DLVCOFORESTDISPLAY", dlvCoForestDisplay::E_COMPONENT_TYPE, 0, nullptr,
                                              forests);
            ceEntityPattern* pattern = world.AddPattern("FOREST", {"SLVCOFORESTPOSITION", "DLVCOFORESTDISPLAY"});
            ceEntity entity;
            entity.Init(world.AddPrototype(pattern));
            auto* position =
                static_cast<slvCoForestPosition*>(entity.GetComponent(slvCoForestPosition::E_COMPONENT_TYPE));
            position->SetOrigin(P3f(-500.f, -500.f, 0.f));
            // This is a reference to the component's own list, so the records pushed below are the
            // ones the component holds. They must be in place before Enable, since the planted
            // count is checked right after it, ahead of any timed Rebuild.
            slvCoForestPosition::TreeList& records = position->GetTrees(0);
            for (u32 i = 0; i < k_Trees; ++i)
            {
                slvTree tree;
                tree.m_Position = P3f((f32)(i % k_Side) * 7.5f, (f32)(i / k_Side) * 7.5f, 0.f);
                // The attribute words are unsigned, so the float's bit pattern is stored, not its
                // rounded value: tree 13 stores the bits of 0.1f * 3.
                tree.m_auAttribute[0] = std::bit_cast<u32>(0.1f * (f32)(i % 10));
                tree.m_auAttribute[1] = std::bit_cast<u32>(1.0f);
                records.push_back(tree);
            }
            entity.Enable();
            auto* forest = static_cast<dlvCoForestDisplay*>(entity.GetComponent(dlvCoForestDisplay::E_COMPONENT_TYPE));
            const P3f& origin = position->GetOrigin();
            // The keys are world positions, origin plus record, made with the display's own key
            // function. A set size of 5,000 also proves that no two trees share a key, so each
            // lookup below finds one distinct entry.
            std::unordered_set<u64> planted;
            for (const slvTree& tree : records)
                planted.insert(dlvCoForestDisplay::s_Key(origin.x + tree.m_Position.x, origin.y + tree.m_Position.y));
            if (!model || !forest || forest->GetTreeCount() != k_Trees || planted.size() != k_Trees)
                state.SkipWithError("the forest did not plant its 5,000 trees");
            else
                tfBenchSidesInTurn(
                    state,
                    [&]() {
                        return tfTimeThreadCPU([&]() {
                            forest->Rebuild();
                            benchmark::DoNotOptimize(forest->GetTreesByKind());
                        });
                    },
                    [&]() {
                        return tfTimeThreadCPU([&]() {
                            // Every count is 0 or 1, and the sum is handed to DoNotOptimize so
                            // that the lookups cannot be dropped as unused.
                            u32 found = 0;
                            for (const slvTree& tree : records)
                                found += (u32)planted.count(dlvCoForestDisplay::s_Key(origin.x + tree.m_Position.x,
                                                                                      origin.y + tree.m_Position.y));
                            benchmark::DoNotOptimize(found);
                        });
                    });
            // This runs after the timed passes, and also after a failed setup, hence the null
            // test.
            if (forest && forest->GetTreeCount() != k_Trees)
                state.SkipWithError("a rebuild changed the forest");
            entity.Disable();
            entity.Destroy();
        }
        display->Stop();
        display->Exit();
        OX_DELETE(display);
    }
    cbGlobalSettings::Destroy();
}
BENCHMARK(ForestRebuildInTurn)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
