// The domain's resource totals: 1,000 tourism buildings of ten designs (three
// consumed and two produced resources each, of eight utilities) added to the
// domain and removed again, against a plain loop doing the same sums on arrays
// whose resource slots are known beforehand. Before timing both must give the
// same totals and pressures after the additions. The ratio printed is domain /
// plain loop, aimed at 2 or less; DomainAndPlainInTurn times both alternately.
#include <benchmark/benchmark.h>
#include "TestSupport/tfBenchRatio.h"

#include <memory>
#include <string>
#include <vector>

#include "gtbCoResource.h"
#include "pesGemTouristWorld.h"
#include "pesNewManagerTourist.h"

namespace
{
constexpr u32 k_DomainBuildings = 1000;
constexpr u32 k_Designs = 10;
const char* const k_Utilities[8] = {"electricity", "waste",   "worker1",  "worker2",
                                    "worker3",     "worker4", "security", "health"};

std::string BenchEntry(u32 slot, u32 utility, u32 quantity)
{
    const std::string tag = "Resource" + std::to_string(slot);
    return "<" + tag + "><Type>GEMSKIRESOURCE</Type><Name>" + k_Utilities[utility % 8] + "</Name><Quantity>" +
           std::to_string(quantity) + "</Quantity></" + tag + ">";
}

// The plain side: each building's five (slot, quantity, produced) entries.
struct pesPlainEntry
{
    u32 m_uSlot;
    u32 m_uQuantity;
    bool m_bProduced;
};

class pesSkiDomainBenchCity : public pesGemTouristTest
{
public:
    void TestBody() override {}
    pesSkiDomainBenchCity()
    {
        SetUp();
        for (u32 d = 0; d < k_Designs; ++d)
        {
            std::string design = "<GemTourismBuilding><Name>Design" + std::to_string(d) +
                                 "</Name><Upgrades><Upgrade1><Base><IsDomain>1</IsDomain></Base><Consommation>";
            std::vector<pesPlainEntry> entries;
            for (u32 i = 0; i < 3; ++i)
            {
                design += BenchEntry(i + 1, d + i, 1 + d + i);
                entries.push_back({(d + i) % 8, 1 + d + i, false});
            }
            design += "</Consommation><Production>";
            for (u32 i = 0; i < 2; ++i)
            {
                design += BenchEntry(i + 1, d + 3 * i + 1, 2 + d * i);
                entries.push_back({(d + 3 * i + 1) % 8, 2 + d * i, true});
            }
            design += "</Production></Upgrade1></Upgrades></GemTourismBuilding>";
            auto prototype = std::make_unique<ceEntityPrototype>();
            prototype->AddSection(SectionFrom<pesPsGemTourismBuilding>(*m_pBuildings, design).release());
            m_vPrototypes.push_back(std::move(prototype));
            m_vDesignEntries.push_back(entries);
        }
        for (u32 b = 0; b < k_DomainBuildings; ++b)
        {
            m_vBuildings.push_back(static_cast<pesCoGemTourismBuilding*>(
                m_pBuildingComponents->CreateComponent(nullptr, m_vPrototypes[b % k_Designs].get())));
            m_vPlainBuildings.push_back(m_vDesignEntries[b % k_Designs]);
        }
        m_vConsumed.assign(8, 0);
        m_vProduced.assign(8, 0);
        m_vPressure.assign(8, 0.0f);
    }
    ~pesSkiDomainBenchCity() override
    {
        while (m_pBuildingComponents->GetComponentCount() > 0)
            m_pBuildingComponents->DestroyComponent(m_pBuildingComponents->GetComponent(0));
        m_vPrototypes.clear();
        TearDown();
    }
    void AddAll()
    {
        for (pesCoGemTourismBuilding* building : m_vBuildings)
            m_Domain.AddBuildingResources(*building);
    }
    void RemoveAll()
    {
        for (pesCoGemTourismBuilding* building : m_vBuildings)
            m_Domain.RemoveBuildingResources(*building);
    }
    // Sums every entry, then divides each slot's pressure once, as the domain
    // divides a changed record's pressure once when it is read.
    void Plain(bool add)
    {
        for (const std::vector<pesPlainEntry>& entries : m_vPlainBuildings)
            for (const pesPlainEntry& entry : entries)
            {
                u32& total = entry.m_bProduced ? m_vProduced[entry.m_uSlot] : m_vConsumed[entry.m_uSlot];
                // Saturated sums and removals held at 0, as the domain's (a branch each, rarely taken).
                u32 next = 0;
                if (add ? __builtin_add_overflow(total, entry.m_uQuantity, &next)
                        : __builtin_sub_overflow(total, entry.m_uQuantity, &next)) [[unlikely]]
                    next = add ? 0xFFFFFFFFu : 0u;
                total = next;
            }
        for (u32 slot = 0; slot < 8; ++slot)
        {
            const u32 produced = m_vProduced[slot];
            const f32 consumed = (f32)m_vConsumed[slot];
            m_vPressure[slot] = produced == 0 ? consumed : consumed / (f32)produced;
        }
    }
    // One timed round of each side: every building added and removed, then the
    // totals and pressures read.
    void DomainRound()
    {
        AddAll();
        RemoveAll();
        const gtbCoResource& first = m_Domain.GetResources()[0];
        benchmark::DoNotOptimize(first.m_uConsommation);
        benchmark::DoNotOptimize(first.m_fPressure);
    }
    void PlainRound()
    {
        Plain(true);
        Plain(false);
        benchmark::DoNotOptimize(m_vPressure[0]);
    }
    // Both sides give the same totals and pressures after the additions.
    bool Agree()
    {
        AddAll();
        Plain(true);
        bool same = true;
        for (const gtbCoResource& resource : m_Domain.GetResources())
        {
            const u32 slot = resource.GetKind() - 1;
            same = same && resource.m_uConsommation == m_vConsumed[slot] &&
                   resource.m_uProduction == m_vProduced[slot] && resource.m_fPressure == m_vPressure[slot];
        }
        RemoveAll();
        Plain(false);
        return same && m_Domain.GetResources().size() == 8;
    }

    pesNewManagerTourist m_Domain;
    std::vector<std::unique_ptr<ceEntityPrototype>> m_vPrototypes;
    std::vector<std::vector<pesPlainEntry>> m_vDesignEntries;
    std::vector<pesCoGemTourismBuilding*> m_vBuildings;
    std::vector<std::vector<pesPlainEntry>> m_vPlainBuildings;
    std::vector<u32> m_vConsumed;
    std::vector<u32> m_vProduced;
    std::vector<f32> m_vPressure;
};

pesSkiDomainBenchCity& City()
{
    static pesSkiDomainBenchCity* s_pCity = new pesSkiDomainBenchCity();
    return *s_pCity;
}

void DomainAddAndRemoveBuildings(benchmark::State& state)
{
    if (!City().Agree())
    {
        state.SkipWithError("the domain's totals or pressures differ from the plain loop's");
        return;
    }
    for (auto _ : state)
        City().DomainRound();
    state.SetItemsProcessed(state.iterations() * k_DomainBuildings * 2);
}

void PlainRecountOverArrays(benchmark::State& state)
{
    for (auto _ : state)
        City().PlainRound();
    state.SetItemsProcessed(state.iterations() * k_DomainBuildings * 2);
}

// Both sides in turn; counter "ratio" is the domain's time over the plain loop's.
void DomainAndPlainInTurn(benchmark::State& state)
{
    if (!City().Agree())
    {
        state.SkipWithError("the domain's totals or pressures differ from the plain loop's");
        return;
    }
    tfBenchSidesInTurn(
        state, [] { return tfTimeThreadCPU([] { City().DomainRound(); }); },
        [] { return tfTimeThreadCPU([] { City().PlainRound(); }); });
    state.SetItemsProcessed(state.iterations() * k_DomainBuildings * 4);
}
} // namespace

BENCHMARK(DomainAddAndRemoveBuildings)->Unit(benchmark::kMicrosecond);
BENCHMARK(PlainRecountOverArrays)->Unit(benchmark::kMicrosecond);
BENCHMARK(DomainAndPlainInTurn)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    tfBenchRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    reporter.PrintRatio("DomainAddAndRemoveBuildings", "PlainRecountOverArrays",
                        "the domain's resource totals over a plain loop on arrays, at most 2 wanted");
    return 0;
}
