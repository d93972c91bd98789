// One firm statistics pass over 5,000 agents of 20 firm types, each with two layer
// effects, followed by the export into FIRMS.State, against one loop adding the same
// agents' figures from plain arrays into 20 slots (at most 3 times expected).
//
// The loop that holds the target is PlainAllFigures: it adds every figure the pass adds
// for these agents, into each firm's type slot and into the all-firms record the pass
// keeps beside the types, with the margin graph's sample and the layer counts. The
// smaller loop PlainFirms adds only part of them (no all-firms record, no graph, no
// firm counts per layer map), so it is printed for comparison only.
//
// The floor, FirmFloorFiguresAndExport5k, is the two parts every pass must do, timed
// together: the plain loop of all figures and the export of the pass's records into
// FIRMS.State (the same export the pass ends with). Its ratio over PlainAllFigures is
// the lowest ratio a pass that exports can reach.
#include <benchmark/benchmark.h>
#include "TestSupport/tfBenchRatio.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "ceTypedComponentPool.h"
#include "cmNameRegistry.h"
#include "csLuaState.h"
#include "csScriptManager.h"
#include "oxGlobals.h"
#include "oxMem.h"
#include "scBudgetManager.h"
#include "scCoBudgetAgent.h"
#include "scPsBudgetAgent.h"

namespace
{
constexpr u32 kFirms = 5000;
constexpr u32 kTypes = 20;

struct FirmCity
{
    FirmCity()
    {
        if (!oxFixedStringTable::GetSelf())
            oxGlobals::Register(OX_NEW(0) oxFixedStringTable());
        registries = std::make_unique<cmRegistrySet>();
        pool.SetName("SCCOBUDGETAGENT");
        pool.SetTypeId(scCoBudgetAgent::E_COMPONENT_TYPE);
        pool.Init();
        scripts = csScriptManager::s_CreateInstance();
        manager = std::make_unique<scBudgetManager>();
        std::string script = "FIRMS = { State = {} }\n";
        for (u32 t = 0; t < kTypes; ++t)
        {
            const std::string name = "Type" + std::to_string(t);
            script += "FIRMS.State." + name + " = {}\n";
            scFirmTypeStats record;
            record.m_strFirmType = name.c_str();
            record.m_uFirmTypeIndex = t;
            manager->GetFirmsStats().GetFirmTypes().push_back(record);
            sections[t].m_vFirmTypeIndices.push_back(t);
        }
        scripts->GetLuaState()->DoString(script.c_str());
        const oxFixedString layers[] = {oxFixedString("noise"), oxFixedString("pollution"), oxFixedString("crime")};
        for (u32 i = 0; i < kFirms; ++i)
        {
            agents.push_back(std::make_unique<scCoBudgetAgent>());
            scCoBudgetAgent& agent = *agents.back();
            agent.SetProto(&sections[i % kTypes]);
            agent.SetCreationTurn(i % 3 == 0 ? -1 : 0);
            agent.GetCurrentTurn().m_dNetBalance = (f64)((s32)(i % 200) - 100);
            agent.GetCurrentTurn().m_fMargin = (f32)((s32)(i % 200) - 100);
            agent.GetCurrentTurn().m_dTaxes = (f64)(i % 7);
            agent.GetCurrentTurn().m_dResourceSold = (f64)(i % 50);
            agent.CloseTurn();
            for (u32 e = 0; e < 2; ++e)
            {
                scBudgetAgentLayerEffect effect;
                effect.m_Layer = layers[(i + e) % 3];
                effect.m_fPercent = (f32)((s32)(i % 21) - 10);
                effect.m_fThresholdPercent = (i + e) % 2 ? 5.0f : 0.0f;
                agent.GetLayerEffects().push_back(effect);
            }
            manager->OnComponentAdded(nullptr, &agent);
        }
    }
    ~FirmCity()
    {
        manager->Reset(0);
        agents.clear();
        manager.reset();
        csScriptManager::s_DestroyInstance();
        pool.Exit();
    }

    std::unique_ptr<cmRegistrySet> registries;
    ceTypedComponentPool<scCoBudgetAgent> pool;
    csScriptManager* scripts = nullptr;
    std::unique_ptr<scBudgetManager> manager;
    scPsBudgetAgent sections[kTypes];
    std::vector<std::unique_ptr<scCoBudgetAgent>> agents;
};

FirmCity& TheFirmCity()
{
    static FirmCity s_City;
    return s_City;
}

// One pass over every agent with the export into FIRMS.State.
void RunFirmPass(FirmCity& city)
{
    scFirmsStats& stats = city.manager->GetFirmsStats();
    stats.BeginPass();
    stats.AddFirms(city.manager->GetBudgetAgents());
    stats.EndPass();
    stats.WriteLuaState();
}

void FirmPass5k(benchmark::State& state)
{
    FirmCity& city = TheFirmCity();
    for (auto _ : state)
        RunFirmPass(city);
    benchmark::DoNotOptimize(city.manager->GetFirmsStats().GetAllFirms().m_dAvgBalance);
}

// Part of the figures in plain arrays added into 20 slots: counts, sales, taxes,
// benefit and deficit, the averages and the layer counts; no all-firms record, no
// graph sample, no firm counts per layer map.
struct PlainFirms
{
    struct Slot
    {
        u32 firms, active, young, benefit, deficit, layers[4][3];
        f64 balance, balanceOld, sales;
        f32 health, healthOld, taxes;
    };
    PlainFirms()
        : type(kFirms)
        , young(kFirms)
        , layer(kFirms * 2)
        , net(kFirms)
        , sales(kFirms)
        , taxes(kFirms)
        , margin(kFirms)
        , percent(kFirms * 2)
        , threshold(kFirms * 2)
        , slots(kTypes)
    {
        for (u32 i = 0; i < kFirms; ++i)
        {
            type[i] = i % kTypes;
            young[i] = i % 3 == 0;
            net[i] = margin[i] = (f32)((s32)(i % 200) - 100);
            taxes[i] = i % 7;
            sales[i] = i % 50;
            for (u32 e = 0; e < 2; ++e)
            {
                layer[i * 2 + e] = (i + e) % 3;
                percent[i * 2 + e] = (f32)((s32)(i % 21) - 10);
                threshold[i * 2 + e] = (i + e) % 2 ? 5.0f : 0.0f;
            }
        }
    }
    void Run()
    {
        for (Slot& slot : slots)
            slot = Slot();
        for (u32 i = 0; i < kFirms; ++i)
        {
            Slot& s = slots[type[i]];
            ++s.firms;
            ++s.active;
            s.sales += sales[i];
            s.taxes += (f32)taxes[i];
            s.benefit += net[i] > 0.0;
            s.deficit += net[i] < 0.0;
            if (young[i])
                ++s.young;
            else
            {
                s.balanceOld += net[i];
                s.healthOld += margin[i];
            }
            s.balance += net[i];
            s.health += margin[i];
            for (u32 e = 0; e < 2; ++e)
                ++s.layers[(percent[i * 2 + e] < 0.0f) * 2 + (threshold[i * 2 + e] == 0.0f)][layer[i * 2 + e]];
        }
        for (Slot& s : slots)
            if (s.active)
            {
                s.balance /= s.active;
                s.health /= (f32)s.active;
            }
        benchmark::ClobberMemory();
    }

    std::vector<u32> type, young, layer;
    std::vector<f64> net, sales, taxes;
    std::vector<f32> margin, percent, threshold;
    std::vector<Slot> slots;
};

// Every figure the pass gathers for these agents, from plain arrays: both records of
// each firm (its type's and all firms'), the averages over its closed turns, the margin
// graph's sample, the layer counts with their four firm counts, and the finishing
// averages and graph statistics; no object, no Lua. It shows how much of the pass is
// the number of figures and how much the agents' layout and the export.
struct PlainAllFigures
{
    enum : u32
    {
        E_SLICES = 10,
    };
    struct Record
    {
        u32 firms, active, young, benefit, deficit, problems, withMaps[4], layers[4][3];
        f64 balance, balanceOld, sales;
        f32 health, healthOld, taxes;
        u32 samples, outOfRange, fdr[E_SLICES];
        f32 min, max, sum, sumSquare, mean, variance, deviation;
    };
    PlainAllFigures() : records(kTypes + 1)
    {
        for (u32 i = 0; i < kFirms; ++i)
        {
            type.push_back(i % kTypes);
            creation.push_back(i % 3 == 0 ? -1 : 0);
            const f64 value = (f64)((s32)(i % 200) - 100);
            net.push_back(value);
            sales.push_back((f64)(i % 50));
            taxes.push_back((f64)(i % 7));
            // One closed turn: its balance and margin are the averages, negative or not.
            avgBalance.push_back(value);
            avgMargin.push_back((f32)value);
            allNegative.push_back(value < 0.0);
            for (u32 e = 0; e < 2; ++e)
            {
                layer.push_back((i + e) % 3);
                percent.push_back((f32)((s32)(i % 21) - 10));
                threshold.push_back((i + e) % 2 ? 5.0f : 0.0f);
            }
        }
    }
    static void Sample(Record& r, f32 value)
    {
        ++r.samples;
        r.min = value < r.min ? value : r.min;
        r.max = value > r.max ? value : r.max;
        r.sum += value;
        r.sumSquare += value * value;
        r.outOfRange += value < -100.0f || value > 100.0f;
        u32 index = 0;
        if (value >= 100.0f)
            index = E_SLICES - 1;
        else if (value > -100.0f)
            index = (u32)((f32)(E_SLICES - 1) * (value + 100.0f) / 200.0f + 0.5f);
        ++r.fdr[index];
    }
    void Run()
    {
        for (Record& r : records)
        {
            r = Record();
            r.min = std::numeric_limits<f32>::max();
            r.max = -r.min;
        }
        Record& all = records[kTypes];
        const u32 tooYoung = 5, ecoCheck = 5, turns = 0;
        for (u32 i = 0; i < kFirms; ++i)
        {
            Record& r = records[type[i]];
            const bool young = creation[i] == -1 || turns < tooYoung;
            const bool oldEnough = creation[i] != -1 && turns > ecoCheck;
            for (Record* t : {&all, &r})
            {
                ++t->firms;
                ++t->active;
                t->sales += sales[i];
                t->taxes += (f32)taxes[i];
                t->benefit += net[i] > 0.0;
                t->deficit += net[i] < 0.0;
                if (young)
                    ++t->young;
                else
                {
                    t->balanceOld += avgBalance[i];
                    t->healthOld += avgMargin[i];
                    t->problems += oldEnough && allNegative[i];
                }
                t->balance += avgBalance[i];
                t->health += avgMargin[i];
            }
            Sample(r, avgMargin[i]);
            u32 counted = 0;
            for (u32 e = 0; e < 2; ++e)
            {
                const u32 map = (threshold[i * 2 + e] != 0.0f ? 0u : 2u) + (percent[i * 2 + e] >= 0.0f ? 0u : 1u);
                ++r.layers[map][layer[i * 2 + e]];
                counted |= 1u << map;
            }
            for (u32 m = 0; m < 4; ++m)
                r.withMaps[m] += (counted >> m) & 1u;
        }
        for (Record& r : records)
        {
            if (r.active)
            {
                r.balance /= r.active;
                r.health /= (f32)r.active;
                if (r.active > r.young)
                {
                    r.balanceOld /= r.active - r.young;
                    r.healthOld /= (f32)(r.active - r.young);
                }
            }
            if (r.samples > 1)
            {
                r.mean = r.sum / (f32)r.samples;
                r.variance = std::max(0.0f, r.sumSquare / (f32)r.samples - r.mean * r.mean);
                r.deviation = std::sqrt(r.variance);
            }
        }
        benchmark::ClobberMemory();
    }

    std::vector<u32> type, layer;
    std::vector<s32> creation;
    std::vector<f64> net, sales, taxes, avgBalance;
    std::vector<f32> avgMargin, percent, threshold;
    std::vector<bool> allNegative;
    std::vector<Record> records;
};

void FirmPlainAllFigures5k(benchmark::State& state)
{
    PlainAllFigures plain;
    for (auto _ : state)
        plain.Run();
    benchmark::DoNotOptimize(plain.records.data());
}

void FirmPlainArrays5k(benchmark::State& state)
{
    PlainFirms plain;
    for (auto _ : state)
        plain.Run();
    benchmark::DoNotOptimize(plain.slots.data());
}

void FirmFloorFiguresAndExport5k(benchmark::State& state)
{
    FirmCity& city = TheFirmCity();
    RunFirmPass(city); // the records the export writes
    scFirmsStats& stats = city.manager->GetFirmsStats();
    PlainAllFigures plain;
    for (auto _ : state)
    {
        plain.Run();
        stats.WriteLuaState();
    }
    benchmark::DoNotOptimize(plain.records.data());
}

// Both sides in turn in each iteration: counter "ratio" is the pass's CPU time over the
// loop of all its figures (the target's loop).
void FirmPassInTurn(benchmark::State& state)
{
    FirmCity& city = TheFirmCity();
    PlainAllFigures plain;
    tfBenchSidesInTurn(
        state, [&] { return tfTimeThreadCPU([&] { RunFirmPass(city); }); },
        [&] { return tfTimeThreadCPU([&] { plain.Run(); }); });
    benchmark::DoNotOptimize(plain.records.data());
}
} // namespace

BENCHMARK(FirmPass5k)->Unit(benchmark::kMicrosecond);
BENCHMARK(FirmPlainArrays5k)->Unit(benchmark::kMicrosecond);
BENCHMARK(FirmPlainAllFigures5k)->Unit(benchmark::kMicrosecond);
BENCHMARK(FirmPassInTurn)->Unit(benchmark::kMicrosecond);
BENCHMARK(FirmFloorFiguresAndExport5k)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    tfBenchRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    reporter.PrintRatio("FirmPass5k", "FirmPlainAllFigures5k",
                        "a firm statistics pass with its export over the plain loop of all its figures (at most 3 "
                        "expected)");
    reporter.PrintRatio("FirmPass5k", "FirmPlainArrays5k",
                        "a firm statistics pass with its export over the loop of part of its figures (no target)");
    reporter.PrintRatio("FirmFloorFiguresAndExport5k", "FirmPlainAllFigures5k",
                        "the floor (plain loop of all figures and the export) over the plain loop of all figures "
                        "(no target)");
    return 0;
}
