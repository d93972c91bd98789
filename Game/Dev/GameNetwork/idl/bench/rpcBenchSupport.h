#pragma once
// What the dispatch benchmarks share: one service's bundle on a connection
// without socket, a thread clock, and the loop that times a dispatch (decode,
// copy, queue) against the generated argument read of the same message.
#include <benchmark/benchmark.h>

#include <ctime>
#include <memory>
#include <string>

#include <thrift/protocol/TCompactProtocol.h>
#include <thrift/transport/TBufferTransports.h>

#include "phmServiceId.h"
#include "rzsRpcHandler.h"
#include "rzsServiceComponents.h"
#include "rzsThriftManager.h"
#include "vknPipeManager.h"
#include "vknServiceComponents.h"

struct BenchConnection
{
    const phmServiceId& m_Id;
    vknPipeManager m_Pipes;
    rzsThriftManager m_Manager;
    std::unique_ptr<rzsServiceComponents> m_pBundle;

    explicit BenchConnection(const phmServiceId& id) : m_Id(id), m_pBundle(vknNewServiceComponents(id))
    {
        m_Manager.CreateProtocols();
        m_Manager.RegisterService(m_pBundle.get());
        m_pBundle->GetHandler()->SetMessageQueues(&m_Pipes);
        m_pBundle->GetHandler()->SetManager(&m_Manager);
    }

    template <class Client>
    Client& GetClient()
    {
        return dynamic_cast<Client&>(*m_pBundle->GetClient());
    }

    // What the client wrote, output buffer emptied.
    std::string TakeOutput()
    {
        std::string bytes = m_Manager.GetOutputBuffer()->getBufferAsString();
        m_Manager.GetOutputBuffer()->resetBuffer();
        return bytes;
    }
};

inline double BenchThreadSeconds()
{
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}

// Both in turn on the same message, so a load change on the machine hits both
// alike. The reported time is the dispatch's; "ratio" is dispatch over read.
// full(record) tells whether the queued record holds the whole message.
template <class Args, class Full>
void BenchDispatchOverArgsRead(benchmark::State& state, BenchConnection& c, const std::string& bytes, Full full)
{
    using apache::thrift::transport::TMemoryBuffer;
    double dispatch = 0.0, read = 0.0;
    for (auto _ : state)
    {
        const double t0 = BenchThreadSeconds();
        const bool ok = c.m_Manager.DispatchPayload(c.m_Id, 1, reinterpret_cast<const u8*>(bytes.data()),
                                                    static_cast<u32>(bytes.size()));
        const double t1 = BenchThreadSeconds();
        std::unique_ptr<vknContainer> record(c.m_Pipes.Incoming().PopMessage());
        if (!ok || !record || !full(record.get()))
            state.SkipWithError("dispatch queued no full record");
        record.reset();

        // The generated read of the arguments, over a plain compact protocol on the same bytes.
        auto args = std::make_unique<Args>();
        const double t2 = BenchThreadSeconds();
        {
            auto buffer = std::make_shared<TMemoryBuffer>((uint8_t*)bytes.data(), (uint32_t)bytes.size());
            apache::thrift::protocol::TCompactProtocolT<TMemoryBuffer> protocol(buffer);
            std::string name;
            apache::thrift::protocol::TMessageType type;
            int32_t seqid;
            protocol.readMessageBegin(name, type, seqid);
            args->read(&protocol);
        }
        const double t3 = BenchThreadSeconds();
        benchmark::DoNotOptimize(args.get());
        args.reset();

        dispatch += t1 - t0;
        read += t3 - t2;
        state.SetIterationTime(t1 - t0);
    }
    if (read > 0.0)
        state.counters["ratio"] = dispatch / read;
    state.counters["read_ms"] = benchmark::Counter(read * 1000.0, benchmark::Counter::kAvgIterations);
}
