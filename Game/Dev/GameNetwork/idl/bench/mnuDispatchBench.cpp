// Cost of turning the two big main-menu notifications into queued records
// (decode, record, queue) against the generated argument read alone: the
// cities of a planet (10,000 city definitions) and a batch of 1,000 full city
// descriptions with their save summaries. The target is a ratio of at most 2.
#include <string>
#include <vector>

#include "rpcBenchSupport.h"
#include "vkMainMenuService.h"
#include "vkMainMenuServiceRecords.h"

namespace
{
const int s_MnuCityDefCount = 10000;
const int s_MnuBatchCityCount = 1000;

// The generated client encodes the call, so the bytes have the form of a real notification. Ids
// run from 1000 to 10999 and each name differs, so no two cities are alike.
std::string MnuCitiesForPlanetMessage(BenchConnection& c)
{
    std::vector<mnuCityDef> cities(s_MnuCityDefCount);
    for (int i = 0; i < s_MnuCityDefCount; ++i)
    {
        cities[i].m_Id = 1000 + i;
        cities[i].m_strName = "City number " + std::to_string(i);
    }
    mnuError error;
    error.m_nCode = 14;
    c.GetClient<vkMainMenuServiceClient>().NotifyListCitiesForPlanet(error, cities);
    return c.TakeOutput();
}

// Fills one batch whose cities carry nested records, lists and strings. All of it is built before
// anything is measured.
std::string MnuAllCitiesMessage(BenchConnection& c)
{
    upcCityBatch batch;
    batch.m_BatchId = 3;
    // The batch carries its count as a field beside the list, so both are set from the same
    // constant.
    batch.m_NbCities = s_MnuBatchCityCount;
    batch.m_iPlanetId = 2;
    batch.m_Cities.resize(s_MnuBatchCityCount);
    for (int i = 0; i < s_MnuBatchCityCount; ++i)
    {
        upcCityFullDesc& d = batch.m_Cities[i];
        d.m_UpdateId = i;
        d.m_UpdateType = "full";
        d.m_CityId = 5000 + i;
        d.m_CityName = "City number " + std::to_string(i);
        // Only 64 player names occur: cities 0, 64 and 128 all belong to "Player 0".
        d.m_PlayerName = "Player " + std::to_string(i % 64);
        d.m_RegionName = "North coast";
        d.m_ContinentName = "Northland";
        d.m_PlanetName = "Terra";
        d.m_LocationX = 0.5 * i;
        d.m_Money = 100000 + i;
        d.m_CitySave.m_nCityId = 5000 + i;
        d.m_CitySave.m_fBudget = 1250.5 + i;
        d.m_CitySave.m_nTotalPopulation = 48000 + i;
        d.m_CitySave.m_vPopulationWealth = {10, 20, 30};
        // Thirty equal values per city, from 0 to 6; city 10 gets thirty times 3.
        d.m_CitySave.m_vTokenProduction.assign(30, i % 7);
        d.m_CitySave.m_vGems.resize(8);
        for (mnuCitySaveGem& g : d.m_CitySave.m_vGems)
        {
            g.m_fCash = 100.0 + i;
            g.m_vTourist = {1, 2, 3};
        }
        d.m_Resources = "wood;stone;glass";
        d.m_Level = "Town";
    }
    mnuError error;
    c.GetClient<vkMainMenuServiceClient>().NotifyAllCitiesInfo(error, batch, 1);
    return c.TakeOutput();
}

void BM_MainMenuCitiesForPlanetOverArgsRead(benchmark::State& state)
{
    BenchConnection c(gServId_MAINMENU);
    const std::string bytes = MnuCitiesForPlanetMessage(c);
    // The template argument is the generated argument struct read alone for comparison. The check
    // accepts a record only if it has the expected type and all 10,000 cities; a failed cast gives
    // null and so false.
    BenchDispatchOverArgsRead<vkMainMenuService_NotifyListCitiesForPlanet_args>(state, c, bytes, [](vknContainer* r) {
        auto* typed = dynamic_cast<vkMainMenuService_NotifyListCitiesForPlanet_data_t*>(r);
        return typed && typed->m_vCities.size() == (size_t)s_MnuCityDefCount;
    });
}
// Manual time means that the figure is what the loop reports for each iteration, not the wall time
// of the whole loop body.
BENCHMARK(BM_MainMenuCitiesForPlanetOverArgsRead)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_MainMenuAllCitiesOverArgsRead(benchmark::State& state)
{
    BenchConnection c(gServId_MAINMENU);
    const std::string bytes = MnuAllCitiesMessage(c);
    BenchDispatchOverArgsRead<vkMainMenuService_NotifyAllCitiesInfo_args>(state, c, bytes, [](vknContainer* r) {
        auto* typed = dynamic_cast<vkMainMenuService_NotifyAllCitiesInfo_data_t*>(r);
        // The size is compared first, so back() is reached only on a list of 1,000. Looking at the
        // gems of the last city shows that decoding got through the nested lists to the end of the
        // batch.
        return typed && typed->m_CityBatch.m_Cities.size() == (size_t)s_MnuBatchCityCount &&
               typed->m_CityBatch.m_Cities.back().m_CitySave.m_vGems.size() == 8u;
    });
}
BENCHMARK(BM_MainMenuAllCitiesOverArgsRead)->UseManualTime()->Unit(benchmark::kMillisecond);
} // namespace
