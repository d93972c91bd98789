// Cost of turning a city-update notification of 10,000 items into a queued
// record (decode, record, queue) against the generated argument read alone.
// The target is a ratio of at most 2.
#include <string>

#include "rpcBenchSupport.h"
#include "vkUpdateCityService.h"
#include "vkUpdateCityServiceRecords.h"

namespace
{
const int s_UpdItemCount = 10000;

std::string UpdCityUpdateMessage(BenchConnection& c)
{
    upcBatch batch;
    batch.m_iBatchId = 41;
    batch.m_iItemCount = s_UpdItemCount;
    batch.m_iPlanetId = 3;
    batch.m_vItems.resize(s_UpdItemCount);
    for (int i = 0; i < s_UpdItemCount; ++i)
    {
        batch.m_vItems[i].m_eType = 3;
        batch.m_vItems[i].m_strData = std::to_string(1000 + i) + ";3;Player " + std::to_string(i % 64) + ";City;L2";
    }
    upcError error;
    error.m_nCode = 5;
    c.GetClient<vkUpdateCityServiceClient>().NotifyCityUpdate(error, batch, 3);
    return c.TakeOutput();
}

void BM_UpdateCityItemsOverArgsRead(benchmark::State& state)
{
    BenchConnection c(gServId_UPDATECITY);
    const std::string bytes = UpdCityUpdateMessage(c);
    BenchDispatchOverArgsRead<vkUpdateCityService_NotifyCityUpdate_args>(state, c, bytes, [](vknContainer* r) {
        auto* typed = dynamic_cast<vkUpdateCityService_NotifyCityUpdate_data_t*>(r);
        return typed && typed->m_CityBatch.m_vItems.size() == (size_t)s_UpdItemCount;
    });
}
BENCHMARK(BM_UpdateCityItemsOverArgsRead)->UseManualTime()->Unit(benchmark::kMillisecond);
} // namespace
