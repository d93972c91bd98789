// Cost of turning a trading notification into a queued record (decode, copy,
// queue) against the generated argument read alone: NotifyCityContracts with
// 2,000 contracts. The target is a ratio of at most 2.
#include <string>
#include <vector>

#include "rpcBenchSupport.h"
#include "vkTradingService.h"
#include "vkTradingServiceRecords.h"

namespace
{
const int s_TraContractCount = 2000;

std::string TraContractsMessage(BenchConnection& c)
{
    std::vector<traTokenContract> contracts(s_TraContractCount);
    for (int i = 0; i < s_TraContractCount; ++i)
    {
        traTokenContract& k = contracts[i];
        k.m_iId = i;
        k.m_iSourceCityId = 77;
        k.m_iDestCityId = 1000 + i;
        k.m_iState = i % 4;
        k.m_Tokens = {4, 100 + i, 5, 20};
        k.m_CreationDate = "2026-12-01 10:00";
        k.m_EndDate = "2026-12-31 10:00";
        k.m_iContractId = 5000 + i;
    }
    traError error;
    c.GetClient<vkTradingServiceClient>().NotifyCityContracts(contracts, error);
    return c.TakeOutput();
}

void BM_TradingContractsOverArgsRead(benchmark::State& state)
{
    BenchConnection c(gServId_TRADING);
    const std::string bytes = TraContractsMessage(c);
    BenchDispatchOverArgsRead<vkTradingService_NotifyCityContracts_args>(state, c, bytes, [](vknContainer* r) {
        auto* typed = dynamic_cast<vkTradingService_NotifyCityContracts_data_t*>(r);
        return typed && typed->m_Contracts.size() == (size_t)s_TraContractCount;
    });
}
BENCHMARK(BM_TradingContractsOverArgsRead)->UseManualTime()->Unit(benchmark::kMillisecond);
} // namespace
