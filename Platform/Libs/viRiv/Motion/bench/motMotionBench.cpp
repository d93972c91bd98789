// Motion evaluation against a plain loop over the same keys: 500 motions of 60 bone channels
// (30 position, rotation and scale keys each) evaluated at one time, against a binary search and
// an interpolation (spherical for rotations) over flat arrays of the same keys.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "TestSupport/tfBenchRatio.h"
#include "motActorMotion.h"
#include "oxMem.h"

namespace
{
constexpr u32 kMotions = 500;
constexpr u32 kBones = 60;
constexpr u32 kKeys = 30;

struct FlatTrack
{
    std::vector<f32> m_vTimes;
    std::vector<f32> m_vValues; // 3 or 4 floats a key
};

struct BenchData
{
    BenchData()
    {
        std::mt19937 random(11);
        std::uniform_real_distribution<f32> value(-1.f, 1.f);
        for (u32 m = 0; m < kMotions; ++m)
        {
            motActorMotion* motion = OX_NEW(0) motActorMotion();
            for (u32 b = 0; b < kBones; ++b)
            {
                motMotionPtr channel = motMotionFactory::Create(motEKind_TRANSFORM);
                motTransformMotion& transform = static_cast<motTransformMotion&>(*channel);
                // Exact room, as a motion read from its file has.
                transform.GetPositionTrack().Reserve(kKeys);
                transform.GetRotationTrack().Reserve(kKeys);
                transform.GetScaleTrack().Reserve(kKeys);
                FlatTrack tracks[3];
                for (u32 t = 0; t < 3; ++t)
                {
                    tracks[t].m_vTimes.reserve(kKeys);
                    tracks[t].m_vValues.reserve(kKeys * (t == 1 ? 4 : 3));
                }
                for (u32 k = 0; k < kKeys; ++k)
                {
                    const f32 ticks = 160.f * (f32)k;
                    const P3f p(value(random), value(random), value(random));
                    mmQuat q(value(random), value(random), value(random), value(random));
                    q.Normalize();
                    const P3f s(1.f + value(random) * 0.1f, 1.f, 1.f);
                    transform.AddPositionKeyAtTick(p, ticks);
                    transform.AddRotationKeyAtTick(q, ticks);
                    transform.AddScaleKeyAtTick(s, ticks);
                    for (FlatTrack& t : tracks)
                        t.m_vTimes.push_back(ticks);
                    tracks[0].m_vValues.insert(tracks[0].m_vValues.end(), {p.x, p.y, p.z});
                    tracks[1].m_vValues.insert(tracks[1].m_vValues.end(), {q.x, q.y, q.z, q.w});
                    tracks[2].m_vValues.insert(tracks[2].m_vValues.end(), {s.x, s.y, s.z});
                }
                char name[32];
                std::snprintf(name, sizeof(name), "Bone%02u", b);
                channel->SetName(oxString(name));
                motion->AddChannel(channel);
                for (FlatTrack& t : tracks)
                    flat.push_back(std::move(t));
            }
            motion->Finish();
            motions.push_back(motion);
        }
    }
    ~BenchData()
    {
        for (motActorMotion* motion : motions)
            OX_DELETE(motion);
    }
    std::vector<motActorMotion*> motions;
    std::vector<FlatTrack> flat;
};

BenchData& Data()
{
    static BenchData s_Data;
    return s_Data;
}

// The time of the evaluation: between keys, inside the motions.
constexpr f32 kTime = 0.61f;

// Every channel of every motion evaluated once.
void EvaluateMotions(BenchData& data)
{
    f32 sum = 0.f;
    for (motActorMotion* motion : data.motions)
    {
        const f32 frame = motion->TimeToFrame(kTime);
        for (u32 c = 0; c < motion->GetNbChannels(); ++c)
        {
            const motMotionPtr& channel = motion->GetChannel(c);
            channel->Evaluate(frame);
            const mmTransform& tm = static_cast<const motTransformMotion&>(*channel).GetTransform();
            sum += tm.m_Rotation.w + tm.m_Position.x + tm.m_Scale.x;
        }
    }
    benchmark::DoNotOptimize(sum);
}

void MotionChannels(benchmark::State& state)
{
    BenchData& data = Data();
    for (auto _ : state)
        EvaluateMotions(data);
}
BENCHMARK(MotionChannels);

// Key index pair and weight by a binary search over the times.
inline f32 FlatLocate(const std::vector<f32>& times, f32 x, u32& lo)
{
    const auto it = std::upper_bound(times.begin(), times.end(), x);
    u32 hi = (u32)(it - times.begin());
    hi = std::clamp<u32>(hi, 1, (u32)times.size() - 1);
    lo = hi - 1;
    return (x - times[lo]) / (times[hi] - times[lo]);
}

// The same keys interpolated from the flat arrays once.
void EvaluateFlatKeys(BenchData& data)
{
    {
        f32 sum = 0.f;
        const f32 x = kTime * 30.f * 160.f;
        for (size_t i = 0; i + 2 < data.flat.size(); i += 3)
        {
            u32 lo = 0;
            const FlatTrack& pos = data.flat[i];
            f32 t = FlatLocate(pos.m_vTimes, x, lo);
            P3f p;
            p.Set(pos.m_vValues[lo * 3] + (pos.m_vValues[lo * 3 + 3] - pos.m_vValues[lo * 3]) * t,
                  pos.m_vValues[lo * 3 + 1] + (pos.m_vValues[lo * 3 + 4] - pos.m_vValues[lo * 3 + 1]) * t,
                  pos.m_vValues[lo * 3 + 2] + (pos.m_vValues[lo * 3 + 5] - pos.m_vValues[lo * 3 + 2]) * t);
            const FlatTrack& rot = data.flat[i + 1];
            t = FlatLocate(rot.m_vTimes, x, lo);
            const f32* a = &rot.m_vValues[lo * 4];
            mmQuat q;
            q.Slerp(mmQuat(a[0], a[1], a[2], a[3]), mmQuat(a[4], a[5], a[6], a[7]), t);
            const FlatTrack& scl = data.flat[i + 2];
            t = FlatLocate(scl.m_vTimes, x, lo);
            const f32* k = &scl.m_vValues[lo * 3];
            const P3f s(k[0] + (k[3] - k[0]) * t, k[1] + (k[4] - k[1]) * t, k[2] + (k[5] - k[2]) * t);
            sum += q.w + p.x + s.x;
        }
        benchmark::DoNotOptimize(sum);
    }
}

void FlatKeyArrays(benchmark::State& state)
{
    BenchData& data = Data();
    for (auto _ : state)
        EvaluateFlatKeys(data);
}
BENCHMARK(FlatKeyArrays);

// Both sides in turn, the order swapped every iteration: each side's keys (47 MB) leave the caches
// of the other, so the two are timed under the same memory and the same load. Counter "ratio" is the
// motions' time over the flat arrays'.
void MotionAndFlatInTurn(benchmark::State& state)
{
    BenchData& data = Data();
    tfBenchSidesInTurn(
        state, [&] { return tfTimeThreadCPU([&] { EvaluateMotions(data); }); },
        [&] { return tfTimeThreadCPU([&] { EvaluateFlatKeys(data); }); });
}
BENCHMARK(MotionAndFlatInTurn);
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    tfBenchRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    reporter.PrintRatio("MotionChannels", "FlatKeyArrays",
                        "evaluating 60 bones of 500 motions against flat key arrays (target at most 2)");
    return 0;
}
