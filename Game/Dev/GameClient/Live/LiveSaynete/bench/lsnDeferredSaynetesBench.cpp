// The saynete manager's deferred pass over 128 running scenes (each queued with DeferFrameUpdate,
// then stepped by lsnSaynete::s_PostProcess), against a plain loop calling FrameUpdate on the same
// scenes. Each scene runs a one-bloc program that finishes in one step; the scenes are put back
// to running outside the timing, so both sides step the same programs.
#include <vector>

#include "TestSupport/tfBenchRatio.h"
#include "TestSupport/tfStringTable.h"
#include "cbPools.h"
#include "cglTimeDesc.h"
#include "lsnSaynete.h"
#include "lsnSayneteDefinition.h"
#include "mpPropertyManager.h"
#include "oxMem.h"
#include "oxXML.h"

namespace
{
constexpr u32 k_Scenes = 128;

struct BenchWorld
{
    BenchWorld()
    {
        tfEnsureStringTable();
        m_bOwnsProperties = !mpPropertyManager::s_GetInstance();
        if (m_bOwnsProperties)
            mpPropertyManager::Create(false);
        mpPropertyManager::s_GetInstance()->RegisterTypes();
        lsnSaynete::s_CreateDeferredSaynetes(lsnSaynete::s_uDeferredRoom);
        oxXML document;
        document.Parse("<?xml version=\"1.0\" encoding=\"utf-8\"?><code><type>DEFINITION</type>"
                       "<bloc><type>SERIAL</type></bloc></code><map/>");
        m_pDefinition = lsnSayneteDefinitionPtr(OX_NEW(E_POOL_LIVE) lsnSayneteDefinition(),
                                                [](lsnSayneteDefinition* definition) { OX_DELETE(definition); });
        m_pDefinition->SerializeXML(&document, false);
        const cglTimeDesc time;
        for (u32 i = 0; i < k_Scenes; ++i)
        {
            lsnSaynete* scene = lsnSaynete::s_Create(m_pDefinition, nullptr);
            for (int step = 0; step < 4 && scene && scene->GetState() != lsnSaynete::EState_RUN; ++step)
                scene->FrameUpdate(time);
            m_vScenes.push_back(scene);
        }
    }
    ~BenchWorld()
    {
        for (lsnSaynete* scene : m_vScenes)
            lsnSaynete::s_Destroy(scene);
        m_pDefinition.reset();
        lsnSaynete::s_DestroyDeferredSaynetes();
        if (m_bOwnsProperties)
            mpPropertyManager::Destroy();
    }
    // Every finished program started again, outside the timing.
    void Rewind()
    {
        for (lsnSaynete* scene : m_vScenes)
            scene->Resume();
    }

    bool m_bOwnsProperties = false;
    lsnSayneteDefinitionPtr m_pDefinition;
    std::vector<lsnSaynete*> m_vScenes;
};

void DeferredSaynetesInTurn(benchmark::State& state)
{
    BenchWorld world;
    const cglTimeDesc time;
    for (lsnSaynete* scene : world.m_vScenes)
        if (!scene || scene->GetState() != lsnSaynete::EState_RUN || !scene->GetProgram())
        {
            state.SkipWithError("a scene did not reach its running state");
            return;
        }
    tfBenchSidesInTurn(
        state,
        [&]() {
            world.Rewind();
            return tfTimeThreadCPU([&]() {
                for (lsnSaynete* scene : world.m_vScenes)
                    scene->DeferFrameUpdate();
                lsnSaynete::s_PostProcess(time);
            });
        },
        [&]() {
            world.Rewind();
            return tfTimeThreadCPU([&]() {
                for (lsnSaynete* scene : world.m_vScenes)
                    scene->FrameUpdate(time);
            });
        });
    benchmark::DoNotOptimize(world.m_vScenes.front()->GetState());
}
BENCHMARK(DeferredSaynetesInTurn)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
