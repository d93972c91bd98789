// Cost of turning a large notification into a queued record (decode, copy,
// queue) against the generated argument read alone: NotifyListFriends with
// 10,000 friends. The target is a ratio of at most 2.
#include <string>
#include <vector>

#include "rpcBenchSupport.h"
#include "vkLoginService.h"
#include "vkLoginServiceRecords.h"

namespace
{
const int s_FriendCount = 10000;

std::string FriendsMessage(BenchConnection& c)
{
    std::vector<logFriend> friends(s_FriendCount);
    for (int i = 0; i < s_FriendCount; ++i)
    {
        friends[i].m_Id = i * 7;
        friends[i].m_Name = "friend_" + std::to_string(i);
    }
    logError error;
    error.m_nCode = 5;
    c.GetClient<vkLoginServiceClient>().NotifyListFriends(friends, error);
    return c.TakeOutput();
}

void BM_DispatchOverArgsRead(benchmark::State& state)
{
    BenchConnection c(gServId_LOGIN);
    const std::string bytes = FriendsMessage(c);
    BenchDispatchOverArgsRead<vkLoginService_NotifyListFriends_args>(state, c, bytes, [](vknContainer* r) {
        auto* typed = dynamic_cast<vkLoginService_NotifyListFriends_data_t*>(r);
        return typed && typed->m_Friends.size() == (size_t)s_FriendCount;
    });
}
BENCHMARK(BM_DispatchOverArgsRead)->UseManualTime()->Unit(benchmark::kMillisecond);
} // namespace
