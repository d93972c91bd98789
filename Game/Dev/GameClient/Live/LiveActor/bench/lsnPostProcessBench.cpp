// The actors' post-transform pass over 2,048 actors each changed once (position and rotation),
// against a plain loop over the same actors that builds the same translation x rotation x scale
// transforms with the same math and hands them to the same display objects. The setters that
// list the actors are outside the timing; the pass adds its bit test and its list step.
#include <memory>
#include <vector>

#include "TestSupport/tfBenchRatio.h"
#include "TestSupport/tfStringTable.h"
#include "cglTimeDesc.h"
#include "dlActor.h"
#include "lsnActor.h"
#include "mmTransform.h"
#include "sgNode.h"

namespace
{
constexpr u32 k_Actors = 2048;

// An actor drawn by a display object of the bench's own.
class BenchActor : public lsnActor
{
public:
    BenchActor() : lsnActor(lsnEActorClass_STATIC) {}
    void Show(dlActor* display) { m_pDisplayObject = display; }
};

struct BenchWorld
{
    BenchWorld()
    {
        lsnActor::s_CreateTransformActors(k_Actors);
        for (u32 i = 0; i < k_Actors; ++i)
        {
            auto display = std::make_unique<dlActor>();
            display->SetNode(sgNode::s_Create());
            auto actor = std::make_unique<BenchActor>();
            actor->Show(display.get());
            m_vDisplays.push_back(std::move(display));
            m_vActors.push_back(std::move(actor));
        }
    }
    ~BenchWorld()
    {
        for (auto& actor : m_vActors)
            actor->Show(nullptr);
        m_vActors.clear();
        lsnActor::s_DestroyTransformActors();
    }
    // Every actor moved and turned once, a little differently each frame.
    void Change(u32 frame)
    {
        const f32 step = 0.001f * (f32)(frame % 1000);
        for (u32 i = 0; i < k_Actors; ++i)
        {
            m_vActors[i]->SetPosition(P3f((f32)i + step, 2.0f * step, (f32)(i % 7)));
            m_vActors[i]->SetRotation(P3f(0.01f * step, 0.0f, 0.5f + step + 0.001f * (f32)i));
        }
    }

    std::vector<std::unique_ptr<dlActor>> m_vDisplays;
    std::vector<std::unique_ptr<BenchActor>> m_vActors;
};

void PostProcessInTurn(benchmark::State& state)
{
    tfEnsureStringTable();
    BenchWorld world;
    const cglTimeDesc time;
    u32 frame = 0;
    tfBenchSidesInTurn(
        state,
        [&]() {
            world.Change(++frame);
            return tfTimeThreadCPU([&]() { lsnActor::s_PostProcess(time); });
        },
        [&]() {
            world.Change(++frame);
            const double seconds = tfTimeThreadCPU([&]() {
                for (const auto& actor : world.m_vActors)
                {
                    mmTransform transform;
                    lsnActor::s_BuildWorldTransform(actor->GetPosition(), actor->GetRotation(), actor->GetScale(),
                                                    transform);
                    actor->GetDisplayObject()->SetTransform(transform);
                }
            });
            // The listing of the untimed setters undone, outside the timing.
            lsnActor::s_PostProcess(time);
            return seconds;
        });
    benchmark::DoNotOptimize(world.m_vDisplays.front()->GetNodePtr().Get());
}
BENCHMARK(PostProcessInTurn)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
