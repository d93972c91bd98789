// Cost of turning a trading notification into a queued record (decode, copy,
// queue) against the generated argument read alone: NotifyCityContracts with
// 2,000 contracts. The target is a ratio of at most 2.
#include <benchmark/benchmark.h>

#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include <thrift/protocol/TCompactProtocol.h>
#include <thrift/transport/TBufferTransports.h>

#include "phmServiceId.h"
#include "rzsRpcHandler.h"
#include "rzsThriftManager.h"
#include "vkTradingService.h"
#include "vkTradingServiceRecords.h"
#include "vknPipeManager.h"
#include "vknServiceComponents.h"

namespace
{
const int s_TraContractCount = 2000;

struct TraConnection
{
    vknPipeManager m_Pipes;
    rzsThriftManager m_Manager;
    std::unique_ptr<rzsServiceComponents> m_pTrading;

    TraConnection() : m_pTrading(vknNewServiceComponents(gServId_TRADING))
    {
        m_Manager.CreateProtocols();
        m_Manager.RegisterService(m_pTrading.get());
        m_pTrading->GetHandler()->SetMessageQueues(&m_Pipes);
        m_pTrading->GetHandler()->SetManager(&m_Manager);
    }
};

std::string TraContractsMessage(TraConnection& c)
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
    error.m_nCode = 0;
    dynamic_cast<vkTradingServiceClient&>(*c.m_pTrading->GetClient()).NotifyCityContracts(contracts, error);
    std::string bytes = c.m_Manager.GetOutputBuffer()->getBufferAsString();
    c.m_Manager.GetOutputBuffer()->resetBuffer();
    return bytes;
}

double TraThreadSeconds()
{
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}

// The generated read of the arguments, over a plain compact protocol on the same bytes.
void TraReadArgs(const std::string& bytes, vkTradingService_NotifyCityContracts_args& args)
{
    using apache::thrift::transport::TMemoryBuffer;
    auto buffer = std::make_shared<TMemoryBuffer>((uint8_t*)bytes.data(), (uint32_t)bytes.size());
    apache::thrift::protocol::TCompactProtocolT<TMemoryBuffer> protocol(buffer);
    std::string name;
    apache::thrift::protocol::TMessageType type;
    int32_t seqid;
    protocol.readMessageBegin(name, type, seqid);
    args.read(&protocol);
}

// Both in turn on the same message; the reported time is the dispatch's and
// "ratio" is dispatch over read.
void BM_TradingContractsOverArgsRead(benchmark::State& state)
{
    TraConnection c;
    const std::string bytes = TraContractsMessage(c);
    double dispatch = 0.0, read = 0.0;
    for (auto _ : state)
    {
        const double t0 = TraThreadSeconds();
        const bool ok = c.m_Manager.DispatchPayload(gServId_TRADING, 1, reinterpret_cast<const u8*>(bytes.data()),
                                                    static_cast<u32>(bytes.size()));
        const double t1 = TraThreadSeconds();
        std::unique_ptr<vknContainer> record(c.m_Pipes.Incoming().PopMessage());
        auto* typed = dynamic_cast<vkTradingService_NotifyCityContracts_data_t*>(record.get());
        if (!ok || !typed || typed->m_Contracts.size() != (size_t)s_TraContractCount)
            state.SkipWithError("dispatch queued no full record");
        record.reset();

        auto args = std::make_unique<vkTradingService_NotifyCityContracts_args>();
        const double t2 = TraThreadSeconds();
        TraReadArgs(bytes, *args);
        const double t3 = TraThreadSeconds();
        benchmark::DoNotOptimize(args->_Contracts.data());
        args.reset();

        dispatch += t1 - t0;
        read += t3 - t2;
        state.SetIterationTime(t1 - t0);
    }
    if (read > 0.0)
        state.counters["ratio"] = dispatch / read;
    state.counters["read_ms"] = benchmark::Counter(read * 1000.0, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_TradingContractsOverArgsRead)->UseManualTime()->Unit(benchmark::kMillisecond);
} // namespace
