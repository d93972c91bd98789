/*
 * Exercises a first-in first-out queue of heap records, the incoming and outgoing queues of a pipe
 * manager, and the counter that hands out request ids. Push takes over the record, even when it
 * refuses it and deletes it; a pop hands it back to the caller, who must delete it, while a peek
 * leaves it with the queue. Pops can be narrowed by type, by a list of types or by request id, and
 * take the oldest match. The incoming queue is bounded in records and in bytes, the outgoing one
 * is not.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "TestSupport/tfRecordingLog.h"
#include "vknEvents.h"
#include "vknMessageQueue.h"
#include "vknPipeManager.h"
#include "vknRequestID.h"

namespace
{
// A record of any type id that counts its destructions.
class TestRecord : public vknContainer
{
public:
    // The counter behind deaths must outlive the record, as the destructor writes to it; null
    // means that nobody counts.
    TestRecord(s32 type, u32 id, int* deaths = nullptr) : m_iType(type), m_pDeaths(deaths) { SetRequestID(id); }
    ~TestRecord() override
    {
        if (m_pDeaths)
            ++*m_pDeaths;
    }
    // The cast lets a test use plain numbers such as 5 or 7 as type ids.
    vknEContainer GetType() const override { return static_cast<vknEContainer>(m_iType); }

private:
    s32 m_iType;
    int* m_pDeaths;
};

// Pops into a unique_ptr so a failing expectation leaks nothing.
std::unique_ptr<vknContainer> Take(vknContainer* r) { return std::unique_ptr<vknContainer>(r); }

// Ids count up from 1 in push order, so an id also tells where a record stood in the queue.
void PushTypes(vknMessageQueue& q, std::initializer_list<s32> types)
{
    u32 id = 1;
    for (s32 t : types)
        q.Push(new TestRecord(t, id++));
}

// Empties the queue and returns (type, id) pairs, oldest first. The loop ends at the first null,
// and each record is deleted at the end of its turn.
std::vector<std::pair<s32, u32>> Drain(vknMessageQueue& q)
{
    std::vector<std::pair<s32, u32>> out;
    while (auto r = Take(q.PopMessage()))
        out.emplace_back(static_cast<s32>(r->GetType()), r->GetRequestID());
    return out;
}
} // namespace

TEST(MessageQueue, EmptyQueueGivesNullAndCountZero)
{
    vknMessageQueue q;
    EXPECT_EQ(q.PopMessage(), nullptr);
    // The argument type picks the overload: an unsigned number is a request id, a vector is a list
    // of types.
    EXPECT_EQ(q.PopMessage(1u), nullptr);
    EXPECT_EQ(q.PopMessage(std::vector<s32>{5}), nullptr);
    EXPECT_EQ(q.PopMessageWithType(5), nullptr);
    EXPECT_EQ(q.PeekMessageNoType(), nullptr);
    EXPECT_FALSE(q.PeekMessageWithType(5));
    EXPECT_EQ(q.GetMessageCount(), 0u);
}

struct PopCase
{
    // Also used as the suffix of the test's name, so it must be unique and hold only letters and
    // digits.
    const char* name;
    std::vector<s32> queued;
    // What to pop: a type (list of one with byType), a list, or a request id.
    enum Kind
    {
        ByType,
        ByList,
        ById
    } kind;
    // Read according to kind: ByType and ById use the first entry only, so it must not be empty
    // for them; ByList passes the whole vector, which may be empty.
    std::vector<s32> key;
    s32 expectType; // 0: nothing popped
    u32 expectId;   // request id of the popped record
    std::vector<std::pair<s32, u32>> left;
};

// Found by the test library when it prints a parameter, which makes a failure show the case's
// name.
void PrintTo(const PopCase& c, std::ostream* os) { *os << c.name; }

class MessageQueuePop : public ::testing::TestWithParam<PopCase>
{};

TEST_P(MessageQueuePop, TakesTheOldestMatchAndKeepsTheRestInOrder)
{
    const PopCase& c = GetParam();
    vknMessageQueue q;
    u32 id = 1;
    for (s32 t : c.queued)
        q.Push(new TestRecord(t, id++));

    std::unique_ptr<vknContainer> r;
    switch (c.kind)
    {
    case PopCase::ByType:
        r = Take(q.PopMessageWithType(c.key[0]));
        break;
    case PopCase::ByList:
        r = Take(q.PopMessage(c.key));
        break;
    case PopCase::ById:
        // Without the cast the signed key would not match the request id parameter exactly.
        r = Take(q.PopMessage(static_cast<u32>(c.key[0])));
        break;
    }
    if (c.expectType == 0)
        EXPECT_EQ(r, nullptr);
    else
    {
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(static_cast<s32>(r->GetType()), c.expectType);
        EXPECT_EQ(r->GetRequestID(), c.expectId);
    }
    // The count has to be checked first, because Drain leaves the queue empty.
    EXPECT_EQ(q.GetMessageCount(), c.left.size());
    EXPECT_EQ(Drain(q), c.left);
}

// Age decides, not the place in the list: with 7 and then 9 queued, the list {9, 7} takes 7, id 1.
// An empty list matches nothing; it does not mean "any type".
INSTANTIATE_TEST_SUITE_P(
    Cases, MessageQueuePop,
    ::testing::Values(PopCase{"TypeTakesFirstOfTwo", {5, 7, 5}, PopCase::ByType, {5}, 5, 1, {{7, 2}, {5, 3}}},
                      PopCase{"TypeMissing", {5, 7, 5}, PopCase::ByType, {9}, 0, 0, {{5, 1}, {7, 2}, {5, 3}}},
                      PopCase{"ListSkipsOlderOthers", {5, 7, 5}, PopCase::ByList, {9, 7}, 7, 2, {{5, 1}, {5, 3}}},
                      PopCase{"ListOrderDoesNotMatterAgeDoes", {7, 9}, PopCase::ByList, {9, 7}, 7, 1, {{9, 2}}},
                      PopCase{"EmptyListTakesNothing", {5}, PopCase::ByList, {}, 0, 0, {{5, 1}}},
                      PopCase{"ById", {5, 7, 5}, PopCase::ById, {3}, 5, 3, {{5, 1}, {7, 2}}},
                      PopCase{"IdMissing", {5, 7}, PopCase::ById, {4}, 0, 0, {{5, 1}, {7, 2}}}),
    [](const ::testing::TestParamInfo<PopCase>& info) { return std::string(info.param.name); });

TEST(MessageQueue, PopWithoutKeyIsFirstInFirstOut)
{
    vknMessageQueue q;
    PushTypes(q, {5, 7, 5});
    EXPECT_EQ(Drain(q), (std::vector<std::pair<s32, u32>>{{5, 1}, {7, 2}, {5, 3}}));
}

TEST(MessageQueue, PeekLeavesTheRecordQueued)
{
    vknMessageQueue q;
    PushTypes(q, {5, 7});
    // Still owned by the queue, so it is not wrapped in Take; that would delete it twice.
    vknContainer* first = q.PeekMessageNoType();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetRequestID(), 1u);
    EXPECT_TRUE(q.PeekMessageWithType(7));
    EXPECT_FALSE(q.PeekMessageWithType(9));
    EXPECT_EQ(q.GetMessageCount(), 2u);
    EXPECT_EQ(Take(q.PopMessage()).get(), first);
}

TEST(MessageQueue, FlushAndDestructionDeleteEveryRecord)
{
    // Declared outside the inner block because the queue's destructor still counts into it: 4 from
    // Flush and 3 at the closing brace make 7.
    int deaths = 0;
    {
        vknMessageQueue q;
        for (int i = 0; i < 4; ++i)
            q.Push(new TestRecord(5, i, &deaths));
        q.Flush();
        EXPECT_EQ(deaths, 4);
        EXPECT_EQ(q.GetMessageCount(), 0u);
        EXPECT_EQ(q.PopMessage(), nullptr);
        for (int i = 0; i < 3; ++i)
            q.Push(new TestRecord(5, i, &deaths));
    }
    EXPECT_EQ(deaths, 7);
}

TEST(MessageQueue, EventsCarryTheirTypeIds)
{
    Event_ConnectionResetByPeer reset;
    Event_SocketError error;
    EXPECT_EQ(static_cast<s32>(reset.GetType()), 1);
    EXPECT_EQ(static_cast<s32>(error.GetType()), 2);
    EXPECT_EQ(reset.GetRequestID(), 0u);
}

TEST(PipeManager, IncomingQueueDropsAFloodWithOneErrorPerBurst)
{
    tfRecordingLog log;
    vknPipeManager pipes;
    vknMessageQueue& in = pipes.Incoming();
    const u32 limit = vknPipeManager::E_INCOMING_LIMIT;
    int deaths = 0;
    // The queue must take exactly the limit; the first refusal comes with the record after it.
    for (u32 i = 0; i < limit; ++i)
        ASSERT_TRUE(in.Push(new TestRecord(5, i + 1)));
    EXPECT_EQ(log.CountFrom(oxLogType_ERROR, "NETWORK"), 0u);

    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(in.Push(new TestRecord(7, 0, &deaths)));
    EXPECT_EQ(deaths, 5); // dropped records are deleted, not leaked
    EXPECT_EQ(in.GetMessageCount(), limit);
    EXPECT_EQ(log.CountFrom(oxLogType_ERROR, "NETWORK"), 1u);
    EXPECT_FALSE(in.PeekMessageWithType(7));

    // Room again, then a second burst: reported once more.
    Take(in.PopMessage());
    // This record fills the one free place, so the next two are refused and together add a single
    // error, the second in the log.
    EXPECT_TRUE(in.Push(new TestRecord(9, 0)));
    EXPECT_FALSE(in.Push(new TestRecord(9, 0)));
    EXPECT_FALSE(in.Push(new TestRecord(9, 0)));
    EXPECT_EQ(log.CountFrom(oxLogType_ERROR, "NETWORK"), 2u);
}

TEST(PipeManager, IncomingQueueKeepsAByteBudget)
{
    tfRecordingLog log;
    vknPipeManager pipes;
    vknMessageQueue& in = pipes.Incoming();
    // The budget is 67108864 bytes, so a quarter is 16777216 and four of them reach it exactly,
    // which is still allowed.
    const u64 quarter = vknPipeManager::E_INCOMING_BYTE_LIMIT / 4;
    auto costly = [](u64 bytes, int* deaths = nullptr) {
        auto* r = new TestRecord(5, 1, deaths);
        r->SetByteCost(bytes);
        return r;
    };
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(in.Push(costly(quarter)));
    EXPECT_EQ(in.GetBytes(), vknPipeManager::E_INCOMING_BYTE_LIMIT);
    EXPECT_EQ(in.GetByteRefusals(), 0u);

    int deaths = 0;
    EXPECT_FALSE(in.Push(costly(1, &deaths)));
    // Twice the whole budget. It is counted as a second refusal but logs nothing new, so the
    // message checked below is the one for the 1-byte record.
    EXPECT_FALSE(in.Push(costly(quarter * 8, &deaths)));
    EXPECT_EQ(deaths, 2);
    EXPECT_EQ(in.GetMessageCount(), 4u);
    EXPECT_EQ(in.GetByteRefusals(), 2u);
    EXPECT_EQ(log.CountFrom(oxLogType_ERROR, "NETWORK"), 1u);
    EXPECT_TRUE(log.Contains(oxLogType_ERROR, "Message queue full (67108864 of 67108864 bytes, a record of 1 more)"));

    // A record taken out gives its bytes back; a plain record costs the least.
    Take(in.PopMessage());
    EXPECT_EQ(in.GetBytes(), 3 * quarter);
    EXPECT_TRUE(in.Push(new TestRecord(6, 2)));
    EXPECT_EQ(in.GetBytes(), 3 * quarter + vknContainer::E_MIN_BYTE_COST);
    in.Flush();
    EXPECT_EQ(in.GetBytes(), 0u);
    EXPECT_EQ(pipes.Outgoing().GetByteLimit(), vknMessageQueue::E_UNLIMITED);
}

TEST(PipeManager, OutgoingQueueHasNoLimit)
{
    vknPipeManager pipes;
    EXPECT_EQ(pipes.Outgoing().GetLimit(), vknMessageQueue::E_UNLIMITED);
    EXPECT_EQ(pipes.Incoming().GetLimit(), vknPipeManager::E_INCOMING_LIMIT);
}

TEST(RequestID, RisesByOneAndSkipsZeroAfterAWrap)
{
    // The counter is global, so its value is put back at the end. The checks in between are EXPECT
    // ones, which go on after a failure and still reach that line.
    const u32 saved = gLastRequestID.load();
    gLastRequestID.store(41);
    EXPECT_EQ(vknNextRequestID(), 42u);
    EXPECT_EQ(vknNextRequestID(), 43u);
    // Two steps before the wrap: the next ids are 0xFFFFFFFF and then 1, as 0 is passed over.
    // Events that answer no request carry 0.
    gLastRequestID.store(0xFFFFFFFEu);
    EXPECT_EQ(vknNextRequestID(), 0xFFFFFFFFu);
    EXPECT_EQ(vknNextRequestID(), 1u);
    EXPECT_EQ(vknNextRequestID(), 2u);
    gLastRequestID.store(saved);
}
