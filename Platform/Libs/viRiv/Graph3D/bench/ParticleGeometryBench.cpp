// The particle geometry manager against plain code on the same records: unregistering 1,000
// instances of 100 particles (front first, each compaction moving all later records) against
// std::vector::erase of the same ranges, and one dynamic update of 100,000 particles against a
// plain loop applying the same rebirth law. Both ratios are printed at the end (targets: at most
// 1.5 and 2).
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <unistd.h>
#include <vector>

#include "TestSupport/tfBenchRatio.h"
#include "mgBenchEngine.h"
#include "psManager.h"

namespace
{
// Times two jobs of the particle geometry manager, each beside a hand-written equivalent. One
// shared world owns the engine, the particle manager, 1,000 instances of a static emitter and one
// dynamic instance of 100,000 particles. The removal pair refills its records with the timer
// paused and times only removal from the front. The update pair advances a simulated time, the
// manager working on its mapped buffer and PlainUpdate on an array that began with the same
// records.
const u32 k_Instances = 1000;
const u32 k_PerInstance = 100;
const u32 k_Dynamic = 100000;
const f32 k_Life = 2.f;

struct GeometryWorld
{
    GeometryWorld()
    {
        m_Root = std::filesystem::temp_directory_path() / ("tfpsgeombench." + std::to_string(getpid()));
        m_pEngine = mgBenchStartEngine(m_Root, u"ParticleGeometryBench");
        m_pManager = oxRefPtr<psManager>(OX_NEW(0) psManager());
        m_pManager->Init();
        // The system must exist before MakeEmitter, which passes it to each emitter and adds the
        // emitter to it.
        m_pSystem = psSystemPtr(OX_NEW(0) psSystem());
        m_pStatic = MakeEmitter(k_PerInstance, psEType_GPU_STATIC_PARTICLES);
        // These instances are only created here. GeometryUnregister registers them in each
        // iteration, while the dynamic instance below is registered once and stays.
        for (u32 i = 0; i < k_Instances; ++i)
            m_vInstances.push_back(psEmitterInstancePtr(OX_NEW(0) psEmitterInstance(m_pStatic, nullptr)));
        m_vRecords.resize(k_PerInstance);
        for (u32 i = 0; i < k_PerInstance; ++i)
            m_vRecords[i] = psParticleRecord{P3f((f32)i, 0.f, 0.f), P3f(0.f, 0.f, 1.f), (f32)i};

        m_pDynamicEmitter = MakeEmitter(k_Dynamic, psEType_GPU_DYNAMIC_PARTICLES);
        m_pDynamic = psEmitterInstancePtr(OX_NEW(0) psEmitterInstance(m_pDynamicEmitter, nullptr));
        std::vector<psParticleRecord> start(k_Dynamic);
        // Birth times fall evenly from 0 towards -2: particle 0 has 0, particle 50,000 has -1, and
        // the last has -1.99998. Rebirths are thus spread over one whole life.
        for (u32 i = 0; i < k_Dynamic; ++i)
            start[i] = psParticleRecord{P3f(1.f, 2.f, 3.f), P3f(0.f, 0.f, 0.f), -k_Life * (f32)i / (f32)k_Dynamic};
        Geo().RegisterInstanceWithData(*m_pDynamic, start.data(), k_Dynamic);
        m_vPlain = start;
    }
    ~GeometryWorld()
    {
        // Teardown runs against the order of setup: the geometry is cleared while its manager
        // exists, the manager exits and is let go, and the engine goes last.
        Geo().Clear();
        m_pManager->Exit();
        m_pManager.Reset();
        OX_DELETE(m_pEngine);
        std::error_code ec;
        std::filesystem::remove_all(m_Root, ec);
    }
    psEmitterPtr MakeEmitter(u32 count, psEType type)
    {
        psEmitterPtr emitter(OX_NEW(0) psEmitter(m_pSystem.Get(), type));
        emitter->SetMaterial(psMaterialDesc());
        emitter->SetSystemLifeTime(k_Life);
        emitter->SetParticleCount(count);
        m_pSystem->AddEmitter(emitter);
        return emitter;
    }
    psGeometryManager& Geo() { return *m_pManager->GetGeometryManager(); }

    // The rebirth law of dynamic particles on a plain array, with the emitter fixed at q.
    void PlainUpdate(std::vector<psParticleRecord>& records, f32 s, f32 r, const P3f& q) const
    {
        // A previous record at exactly this position is not used as a starting point for
        // interpolation.
        const P3f far(100000.f, 100000.f, 100000.f);
        const u32 n = (u32)records.size();
        s64 last = -1;
        for (u32 i = 0; i < n; ++i)
        {
            psParticleRecord& record = records[i];
            f32 t = record.m_fBirthTime;
            // Leaves alone a record born at or after s and one whose age has not passed the life;
            // an age of exactly 2 still counts as alive.
            if (t >= s || !(s - t > k_Life))
                continue;
            // Moves the birth forward by whole lives, keeping the phase. With s = 3 and t = -1.5
            // the age is 4.5, the remainder 0.5, and the new birth 2.5.
            t = s - std::fmod(s - t, k_Life);
            const psParticleRecord* reference = nullptr;
            // Record 0 looks at the last record, which this pass has not reached yet; the others
            // look at a neighbour already handled, with its new birth time.
            const psParticleRecord& previous = records[i == 0 ? n - 1 : i - 1];
            // In a first step to s = 3, record 0 is reborn at 2, later than the last record's
            // -1.99998, so it is interpolated. Record 1 is reborn at 1.99998, before record 0's
            // new time, so it is put at q.
            if (t < previous.m_fBirthTime || previous.m_vPosition == far)
            {
                record.m_vPosition = q;
                last = i;
            }
            else
                reference = &previous;
            if (reference)
            {
                const f32 span = r - reference->m_fBirthTime;
                // Share of the time from the reference's birth to r that had passed at this birth.
                // In that first step r = 3.01, so record 0 gets u = 4 / 5.01, about 0.8, and ends
                // four fifths of the way to q. A zero span gives 1, which is q itself.
                const f32 u = span != 0.f ? (t - reference->m_fBirthTime) / span : 1.f;
                record.m_vPosition = reference->m_vPosition + (q - reference->m_vPosition) * u;
                record.m_vVelocity = P3f(0.f, 0.f, 0.f);
            }
            // Stored on both paths, because the next record compares its own birth with this one.
            record.m_fBirthTime = t;
        }
        benchmark::DoNotOptimize(last);
    }

    std::filesystem::path m_Root;
    mgEngineDx* m_pEngine = nullptr;
    oxRefPtr<psManager> m_pManager;
    psSystemPtr m_pSystem;
    psEmitterPtr m_pStatic, m_pDynamicEmitter;
    std::vector<psEmitterInstancePtr> m_vInstances;
    std::vector<psParticleRecord> m_vRecords;
    psEmitterInstancePtr m_pDynamic;
    std::vector<psParticleRecord> m_vPlain;
};

GeometryWorld& World()
{
    static GeometryWorld s_World;
    return s_World;
}

void GeometryUnregister(benchmark::State& state)
{
    GeometryWorld& world = World();
    for (auto _ : state)
    {
        // Registration is kept out of the measurement. The timed loop then removes every instance,
        // so the next iteration can register them all again.
        state.PauseTiming();
        for (const psEmitterInstancePtr& instance : world.m_vInstances)
            world.Geo().RegisterInstanceWithData(*instance, world.m_vRecords.data(), k_PerInstance);
        state.ResumeTiming();
        for (const psEmitterInstancePtr& instance : world.m_vInstances)
            world.Geo().UnregisterInstance(*instance);
    }
}
BENCHMARK(GeometryUnregister)->Unit(benchmark::kMillisecond);

void VectorErase(benchmark::State& state)
{
    GeometryWorld& world = World();
    std::vector<psParticleRecord> all;
    for (auto _ : state)
    {
        state.PauseTiming();
        all.clear();
        for (u32 i = 0; i < k_Instances; ++i)
            all.insert(all.end(), world.m_vRecords.begin(), world.m_vRecords.end());
        state.ResumeTiming();
        // The first erase moves 99,900 records down, the next 99,800, and so on to 0: 49,950,000
        // record moves per iteration.
        for (u32 i = 0; i < k_Instances; ++i)
            all.erase(all.begin(), all.begin() + k_PerInstance);
        benchmark::DoNotOptimize(all.data());
    }
}
BENCHMARK(VectorErase)->Unit(benchmark::kMillisecond);

void GeometryDynamicUpdate(benchmark::State& state)
{
    GeometryWorld& world = World();
    f32 s = 0.f;
    // Fetched once, before the timed loop, so finding the buffer by material is not part of the
    // measured update.
    const psGeometryBufferPtr buffer = world.Geo().GetMappedBuffer((u32)world.m_pDynamicEmitter->GetMaterialId());
    for (auto _ : state)
    {
        // A step of 3 is longer than the life of 2, so a record born at or before the previous s
        // is past its life and is reborn.
        s += 1.5f * k_Life;
        world.Geo().UpdateDynamicInstance(*buffer, *world.m_pDynamic, s, s + 0.01f);
    }
}
BENCHMARK(GeometryDynamicUpdate)->Unit(benchmark::kMicrosecond);

void PlainDynamicLoop(benchmark::State& state)
{
    GeometryWorld& world = World();
    f32 s = 0.f;
    for (auto _ : state)
    {
        // Same step and same r as in GeometryDynamicUpdate; the two must change together or the
        // ratio compares different work.
        s += 1.5f * k_Life;
        world.PlainUpdate(world.m_vPlain, s, s + 0.01f, P3f(0.f, 0.f, 0.f));
        benchmark::DoNotOptimize(world.m_vPlain.data());
    }
}
BENCHMARK(PlainDynamicLoop)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    // Written out instead of using the one-ratio helper because two ratios are read from the same
    // reporter.
    benchmark::Initialize(&argc, argv);
    tfBenchRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    reporter.PrintRatio("GeometryUnregister", "VectorErase",
                        "unregistering 1,000 instances of 100 particles over vector::erase (at most 1.5 expected)");
    reporter.PrintRatio("GeometryDynamicUpdate", "PlainDynamicLoop",
                        "dynamic update of 100,000 particles over a plain loop of the law (at most 2 expected)");
    return 0;
}
