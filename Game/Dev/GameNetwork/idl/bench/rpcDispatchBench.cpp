// Cost of turning a large notification into a queued record (decode, copy,
// queue) against the generated argument read alone: NotifyListFriends with
// 10,000 friends. The target is a ratio of at most 2.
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
#include "vkLoginService.h"
#include "vkLoginServiceRecords.h"
#include "vknPipeManager.h"
#include "vknServiceComponents.h"

using apache::thrift::protocol::TCompactProtocolT;
using apache::thrift::protocol::TMessageType;
using apache::thrift::transport::TMemoryBuffer;

namespace
{
const int s_FriendCount = 10000;

struct LoginConnection
{
    vknPipeManager m_Pipes;
    rzsThriftManager m_Manager;
    std::unique_ptr<rzsServiceComponents> m_pLogin;

    LoginConnection() : m_pLogin(vknNewServiceComponents(gServId_LOGIN))
    {
        m_Manager.CreateProtocols();
        m_Manager.RegisterService(m_pLogin.get());
        m_pLogin->GetHandler()->SetMessageQueues(&m_Pipes);
        m_pLogin->GetHandler()->SetManager(&m_Manager);
    }
};

std::string FriendsMessage(LoginConnection& c)
{
    std::vector<logFriend> friends(s_FriendCount);
    for (int i = 0; i < s_FriendCount; ++i)
    {
        friends[i].m_Id = i * 7;
        friends[i].m_Name = "friend_" + std::to_string(i);
    }
    logError error;
    error.m_nCode = 5;
    dynamic_cast<vkLoginServiceClient&>(*c.m_pLogin->GetClient()).NotifyListFriends(friends, error);
    std::string bytes = c.m_Manager.GetOutputBuffer()->getBufferAsString();
    c.m_Manager.GetOutputBuffer()->resetBuffer();
    return bytes;
}

double ThreadSeconds()
{
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}

bool Dispatch(LoginConnection& c, const std::string& bytes)
{
    return c.m_Manager.DispatchPayload(gServId_LOGIN, 1, reinterpret_cast<const u8*>(bytes.data()),
                                       static_cast<u32>(bytes.size()));
}

// The generated read of the arguments, over a plain compact protocol on the same bytes.
void ReadArgs(const std::string& bytes, vkLoginService_NotifyListFriends_args& args)
{
    auto buffer = std::make_shared<TMemoryBuffer>((uint8_t*)bytes.data(), (uint32_t)bytes.size());
    TCompactProtocolT<TMemoryBuffer> protocol(buffer);
    std::string name;
    TMessageType type;
    int32_t seqid;
    protocol.readMessageBegin(name, type, seqid);
    args.read(&protocol);
}

// Both in turn on the same message, so a load change on the machine hits both
// alike. The reported time is the dispatch's; "ratio" is dispatch over read.
void BM_DispatchOverArgsRead(benchmark::State& state)
{
    LoginConnection c;
    const std::string bytes = FriendsMessage(c);
    double dispatch = 0.0, read = 0.0;
    for (auto _ : state)
    {
        const double t0 = ThreadSeconds();
        const bool ok = Dispatch(c, bytes);
        const double t1 = ThreadSeconds();
        std::unique_ptr<vknContainer> record(c.m_Pipes.Incoming().PopMessage());
        if (!ok || !record)
            state.SkipWithError("dispatch queued nothing");
        record.reset();

        auto args = std::make_unique<vkLoginService_NotifyListFriends_args>();
        const double t2 = ThreadSeconds();
        ReadArgs(bytes, *args);
        const double t3 = ThreadSeconds();
        benchmark::DoNotOptimize(args->_Friends.data());
        args.reset();

        dispatch += t1 - t0;
        read += t3 - t2;
        state.SetIterationTime(t1 - t0);
    }
    if (read > 0.0)
        state.counters["ratio"] = dispatch / read;
    state.counters["read_ms"] = benchmark::Counter(read * 1000.0, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_DispatchOverArgsRead)->UseManualTime()->Unit(benchmark::kMillisecond);
} // namespace
