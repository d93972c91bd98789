// Actor updates against a plain loop over the same data: 500 actors of 60 bones, each playing a
// motion of its own, updated at one time (channels evaluated and applied to the bones, the key
// bones' world matrices for the bounds), against the same channels evaluated into a flat
// transform array and matrices multiplied down a parent-index array.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <vector>

#include "TestSupport/tfBenchRatio.h"
#include "TestSupport/tfStringTable.h"
#include "motActorMotion.h"
#include "oxMem.h"
#include "sgActor.h"
#include "sgGraphEngine.h"

namespace
{
constexpr u32 kActors = 500;
constexpr u32 kBones = 60;
constexpr u32 kKeys = 30;

// Bone 0 is "Bip01"; bone b hangs under bone (b - 1) / 2.
u32 BenchParent(u32 bone) { return bone == 0 ? 0 : (bone - 1) / 2; }

void BenchBoneName(char (&out)[32], u32 bone)
{
    if (bone == 0)
        std::snprintf(out, sizeof(out), "Bip01");
    else
        std::snprintf(out, sizeof(out), "Bip01 Bone%02u", bone);
}

struct ActorBenchData
{
    ActorBenchData()
    {
        tfEnsureStringTable();
        engine = sgGraphEnginePtr(OX_NEW(20) sgGraphEngine());
        std::mt19937 random(5);
        std::uniform_real_distribution<f32> value(-1.f, 1.f);
        for (u32 a = 0; a < kActors; ++a)
        {
            sgActorMotionPtr motion(OX_NEW(0) motActorMotion(), [](motActorMotion* p) { OX_DELETE(p); });
            sgNodePtr graph = sgNode::s_Create();
            graph->SetName("Actor");
            std::vector<sgNodePtr> bones;
            for (u32 b = 0; b < kBones; ++b)
            {
                char name[32];
                BenchBoneName(name, b);
                sgNodePtr bone = sgNode::s_Create();
                bone->SetName(name);
                (b == 0 ? graph : bones[BenchParent(b)])->AddChild(bone);
                bones.push_back(bone);
                motMotionPtr channel = motMotionFactory::Create(motEKind_TRANSFORM);
                motTransformMotion& transform = static_cast<motTransformMotion&>(*channel);
                for (u32 k = 0; k < kKeys; ++k)
                {
                    const f32 ticks = 160.f * (f32)k;
                    mmQuat q(value(random), value(random), value(random), value(random));
                    q.Normalize();
                    transform.AddPositionKeyAtTick(P3f(value(random), value(random), value(random)), ticks);
                    transform.AddRotationKeyAtTick(q, ticks);
                    transform.AddScaleKeyAtTick(P3f(1.f, 1.f, 1.f), ticks);
                }
                channel->SetName(oxString(name));
                motion->AddChannel(channel);
            }
            motion->Finish();
            sgActorPtr actor = sgActor::s_Create();
            engine->AddToRoot(sgNodePtr(actor));
            actor->SetupHierarchy(graph, *engine);
            actor->PlayMotionLoop(motion, 0);
            actors.push_back(actor);
            motions.push_back(motion);
        }
        for (u32 b = 0; b < kBones; ++b)
            parents.push_back(BenchParent(b));
        locals.resize(kBones);
        worlds.resize(kBones);
    }
    sgGraphEnginePtr engine;
    std::vector<sgActorPtr> actors;
    std::vector<sgActorMotionPtr> motions;
    std::vector<u32> parents;
    std::vector<mmMatrix44> locals;
    std::vector<mmMatrix44> worlds;
};

ActorBenchData& BenchData()
{
    static ActorBenchData s_Data;
    return s_Data;
}

// Times between keys, inside the motions (about 0.97 s long).
constexpr f32 kBenchTimes[] = {0.21f, 0.43f, 0.67f, 0.81f};

// Every actor updated at the time; the sum of their bounding radii.
f32 UpdateActors(ActorBenchData& data, f32 time)
{
    f32 sum = 0.f;
    for (const sgActorPtr& actor : data.actors)
    {
        actor->Update(time);
        sum += actor->GetBoundingSphere().radius;
    }
    return sum;
}

// Every motion's channels evaluated at the time into flat transforms, multiplied down the
// parent array; the sum of the last bones' x.
f32 FlattenMotions(ActorBenchData& data, f32 time)
{
    f32 sum = 0.f;
    for (const sgActorMotionPtr& motion : data.motions)
    {
        const f32 frame = motion->TimeToFrame(time);
        for (u32 b = 0; b < kBones; ++b)
        {
            const motMotionPtr& channel = motion->GetChannel(b);
            channel->Evaluate(frame);
            static_cast<const motTransformMotion&>(*channel).GetTransform().GetMatrix(data.locals[b]);
        }
        data.worlds[0] = data.locals[0];
        for (u32 b = 1; b < kBones; ++b)
            mmMatrix44::Multiply(data.worlds[b], data.worlds[data.parents[b]], data.locals[b]);
        sum += data.worlds[kBones - 1].m[12];
    }
    return sum;
}

void ActorUpdate(benchmark::State& state)
{
    ActorBenchData& data = BenchData();
    u32 step = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(UpdateActors(data, kBenchTimes[step++ % 4]));
}
BENCHMARK(ActorUpdate);

void FlatTransforms(benchmark::State& state)
{
    ActorBenchData& data = BenchData();
    u32 step = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(FlattenMotions(data, kBenchTimes[step++ % 4]));
}
BENCHMARK(FlatTransforms);

// Both sides in turn at the same time of the motions, the order swapped every iteration, so that
// a change of load hits both alike. Counter "ratio" is the actors' time over the flat loop's.
void ActorAndFlatInTurn(benchmark::State& state)
{
    ActorBenchData& data = BenchData();
    u32 step = 0;
    f32 time = kBenchTimes[0];
    tfBenchSidesInTurn(
        state,
        [&] {
            time = kBenchTimes[step++ % 4];
            return tfTimeThreadCPU([&] { benchmark::DoNotOptimize(UpdateActors(data, time)); });
        },
        [&] { return tfTimeThreadCPU([&] { benchmark::DoNotOptimize(FlattenMotions(data, time)); }); });
}
BENCHMARK(ActorAndFlatInTurn);
} // namespace

int main(int argc, char** argv)
{
    return tfRunBenchmarksWithRatio(argc, argv, "ActorUpdate", "FlatTransforms",
                                    "updating 500 actors of 60 bones against flat transforms and parent products, "
                                    "timed apart (the target of at most 2 is on the in-turn row)");
}
