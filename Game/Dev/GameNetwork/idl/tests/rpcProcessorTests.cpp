// What the processors do with messages they must not hand to a handler.
#include <gtest/gtest.h>

#include "rpcTestSupport.h"
#include "TestSupport/tfPeakMemory.h"
#include "TestSupport/tfRecordingLog.h"
#include "rzsBoundedCompactProtocol.h"
#include "rzsRpc.h"
#include "vkLoginServiceRecords.h"
#include "vknServiceComponents.h"

using apache::thrift::protocol::T_CALL;
using apache::thrift::protocol::T_EXCEPTION;
using apache::thrift::protocol::T_I32;
using apache::thrift::protocol::T_ONEWAY;
using apache::thrift::protocol::T_REPLY;
using apache::thrift::protocol::T_STRUCT;
using apache::thrift::protocol::TMessageType;

namespace
{
// Takes ints because a value such as 0x82 does not fit a signed char in a braced list. Zero bytes
// are kept, where a plain string literal would end at the first one.
std::string Bytes(std::initializer_list<int> values)
{
    std::string s;
    for (int v : values)
        s.push_back(static_cast<char>(v));
    return s;
}

// Fills the input buffer without dispatching. Tests that call Dispatch themselves can then see
// what the processor leaves behind, which Feed would have cleared.
void Load(RpcConnection& c, const std::string& bytes)
{
    c.m_Manager.FillInputBuffer(reinterpret_cast<const u8*>(bytes.data()), static_cast<u32>(bytes.size()));
}
} // namespace

TEST(Processor, UnknownNameIsAnsweredAndTheNextMessageStillDecodes)
{
    RpcConnection c;
    const std::string bogus = WireWriter().Begin("Bogus").I32(1, 5).Str(2, "skip me").End().Bytes();
    const std::string ping = WireWriter().Begin("NotifyPing").I32(1, 99).End().Bytes();
    // Both messages lie back to back in one buffer. The first dispatch must skip exactly the
    // arguments of the unknown method, both the number and the string, or the second would start
    // in the middle of a message.
    Load(c, bogus + ping);
    c.m_Manager.Dispatch(c.Bundle(gServId_LOGIN).GetProcessor());
    EXPECT_EQ(c.m_Pipes.Incoming().GetMessageCount(), 0u);
    // The answer lands after the unread message.
    EXPECT_EQ(Hex(c.InputLeft()), Hex(ping + ReadDataFile("Bogus_answer.bin")));

    // This dispatch reads the ping, which still stands in front of the answer to the unknown name.
    c.m_Manager.Dispatch(c.Bundle(gServId_LOGIN).GetProcessor());
    auto r = c.Pop<vkLoginService_NotifyPing_data_t>();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->m_EmitDate, 99);
}

class ProcessorMessageType : public ::testing::TestWithParam<int>
{};

TEST_P(ProcessorMessageType, NonCallIsAnsweredWithInvalidTypeAndNotHandled)
{
    RpcConnection c;
    const auto type = static_cast<TMessageType>(GetParam());
    Load(c, WireWriter().Begin("NotifyPing", type).I32(1, 99).End().Bytes());
    c.m_Manager.Dispatch(c.Bundle(gServId_LOGIN).GetProcessor());
    EXPECT_EQ(c.m_Pipes.Incoming().GetMessageCount(), 0u);
    // The byte 0x0A is the length of the ten-letter method name that follows. A test with another
    // method name would need another length here.
    const std::string answer = Bytes({0x82, 0x61, 0x00, 0x0A}) + "NotifyPing" + Bytes({0x18, 0x00, 0x15, 0x04, 0x00});
    EXPECT_EQ(Hex(c.InputLeft()), Hex(answer));
}

// T_CALL is the one Thrift message type left out, as it is the accepted one. Even T_ONEWAY, to
// which a Thrift caller expects no reply, is answered.
INSTANTIATE_TEST_SUITE_P(Types, ProcessorMessageType, ::testing::Values(T_REPLY, T_EXCEPTION, T_ONEWAY));

TEST(Processor, NotifyIsUnderstoodByEveryServiceAndQueuesNothing)
{
    const std::string notify = ReadDataFile("Notify_x.bin");
    // An empty data file would leave the input empty as well, and the checks below would pass
    // without testing anything.
    ASSERT_FALSE(notify.empty());
    for (const phmServiceId* id : AllServiceIds())
    {
        SCOPED_TRACE(id->GetName());
        RpcConnection c;
        Load(c, notify);
        // The message goes in twice: first straight to the processor, where an answer would remain
        // visible in the input, then through Feed, which also reports whether dispatch succeeded.
        c.m_Manager.Dispatch(c.Bundle(*id).GetProcessor());
        EXPECT_EQ(c.InputLeft(), ""); // read whole, nothing answered
        EXPECT_TRUE(c.Feed(*id, notify));
        EXPECT_EQ(c.m_Pipes.Incoming().GetMessageCount(), 0u);
    }
}

// These are names of requests that a client sends, arriving here as if the server had sent them.
// Unlike an unknown name they draw no answer, so the input must be empty after the dispatch.
TEST(Processor, ARequestsNameIsReadAndDropped)
{
    struct Case
    {
        const phmServiceId* service;
        std::string message;
    };
    const Case cases[] = {
        {&gServId_LOGIN, ReadDataFile("Ping_7.bin")},
        {&gServId_LOGIN, ReadDataFile("Login_a_b_c.bin")},
        {&gServId_CHAT, ReadDataFile("Report_2_bob_spam.bin")},
        {&gServId_SIM, ReadDataFile("CheckAchievement_5_17.bin")},
        {&gServId_BACKUPANTICHEAT, ReadDataFile("ListCitySaveUploadsNeeded.bin")},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(Hex(k.message));
        RpcConnection c;
        Load(c, k.message);
        c.m_Manager.Dispatch(c.Bundle(*k.service).GetProcessor());
        EXPECT_EQ(c.InputLeft(), "");
        EXPECT_EQ(c.m_Pipes.Incoming().GetMessageCount(), 0u);
    }
}

// With Load and Dispatch an answer stays in the input buffer. Feed must clear it after each
// packet, or the next packet would be read from behind stale bytes. Feed returns true even for the
// unknown name and the reply, so callers can't take its result as proof that a record was queued.
TEST(Processor, AnswersNeverOutliveTheirPacket)
{
    tfRecordingLog log;
    RpcConnection c;
    EXPECT_TRUE(c.Feed(gServId_LOGIN, WireWriter().Begin("Bogus").End().Bytes()));
    EXPECT_EQ(c.InputLeft(), "");
    EXPECT_TRUE(c.Feed(gServId_LOGIN, WireWriter().Begin("NotifyPing", T_REPLY).I32(1, 1).End().Bytes()));
    EXPECT_EQ(c.InputLeft(), "");
    EXPECT_TRUE(c.Feed(gServId_LOGIN, WireWriter().Begin("NotifyPing").I32(1, 3).End().Bytes(), 8));
    auto r = c.Pop<vkLoginService_NotifyPing_data_t>();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->m_EmitDate, 3);
    EXPECT_EQ(c.m_Pipes.Incoming().GetMessageCount(), 0u);
    // one report each for the unknown name and the reply; none for the sound message
    EXPECT_EQ(log.CountFrom(oxLogType_ERROR, "NETWORK"), 2u);
}

namespace
{
// Writes seven bits per byte, lowest first, with the high bit set on every byte but the last. For
// example 300 becomes 0xAC 0x02: the low seven bits are 0x2C, and 300 >> 7 leaves 2. Zero still
// gives one byte.
std::string Varint(uint64_t v)
{
    std::string s;
    while (v >= 0x80)
    {
        s.push_back(static_cast<char>((v & 0x7F) | 0x80));
        v >>= 7;
    }
    s.push_back(static_cast<char>(v));
    return s;
}

struct HugeClaim
{
    const char* name;
    const phmServiceId* service;
    std::string bytes;
};

// GoogleTest finds this overload by the argument's namespace, so it must stay next to HugeClaim.
// Failures then print the case name instead of the raw bytes of the struct.
void PrintTo(const HugeClaim& c, std::ostream* os) { *os << c.name; }

std::vector<HugeClaim> HugeClaims()
{
    std::vector<HugeClaim> out;
    // A 40-byte message whose friends list claims 2^21 elements.
    std::string list = WireWriter().Begin("NotifyListFriends").ListBegin(1, T_STRUCT, 1u << 21).Bytes();
    // A zero byte is a complete struct without fields, so the elements that are there are well
    // formed and only the count is false.
    while (list.size() < 40)
        list.push_back('\0'); // empty elements
    out.push_back({"ListOf2Pow21In40Bytes", &gServId_LOGIN, list});
    // Arguments of 5 bytes: one string field claiming 99 MB.
    const std::string head = WireWriter().Begin("NotifyUnknownName").Bytes();
    const std::string args = std::string(1, '\x18') + Varint(99000000);
    // One header byte plus four length bytes: 99000000 lies between 2^21 and 2^28 and so needs
    // four groups of seven bits. Not one byte of the claimed string follows.
    EXPECT_EQ(args.size(), 5u);
    out.push_back({"StringOf99MBIn5ByteArguments", &gServId_CHAT, head + args});
    // Claims within the size limits, which only the message's own length refutes.
    std::string within = WireWriter().Begin("NotifyListFriends").ListBegin(1, T_STRUCT, 1000000).Bytes();
    within.resize(40, '\0');
    out.push_back({"ListOfAMillionIn40Bytes", &gServId_LOGIN, within});
    out.push_back({"StringOf10MBIn5ByteArguments", &gServId_CHAT, head + std::string(1, '\x18') + Varint(10000000)});
    // A method name claiming 99 MB.
    out.push_back({"NameOf99MB", &gServId_CHAT, std::string("\x82\x21\x00", 3) + Varint(99000000)});
    // The explicit length 3 keeps the zero byte of the literal, at which the string would
    // otherwise end. The message stops right after the length, so the name itself is absent.
    out.push_back({"NameOf10MB", &gServId_CHAT, std::string("\x82\x21\x00", 3) + Varint(10000000)});
    // A list of a million elements, all present, one more than the limit allows.
    WireWriter many;
    many.Begin("NotifyPlayerAchievements").ListBegin(1, T_I32, rzsThriftManager::E_MAX_CONTAINER_ELEMENTS + 1);
    // Zero takes one byte as an i32, so one byte per element makes the list complete. This case
    // can only be refused for its count, not for running out of input.
    std::string manyBytes =
        many.Bytes() + std::string(rzsThriftManager::E_MAX_CONTAINER_ELEMENTS + 1, '\0') + std::string(2, '\0');
    out.push_back({"ListBeyondTheLimit", &gServId_SIM, manyBytes});
    return out;
}
} // namespace

class ProcessorHugeClaim : public ::testing::TestWithParam<HugeClaim>
{};

TEST_P(ProcessorHugeClaim, FailsAtOnceQueuesNothingAndAllocatesNothingLarge)
{
    tfRecordingLog log;
    RpcConnection c;
    const std::string& bytes = GetParam().bytes;
    // The connection exists before the probe starts, and the probe stops before the first check,
    // so that only allocations made during Feed are measured.
    StartAllocationProbe();
    const bool ok = c.Feed(*GetParam().service, bytes);
    const size_t largest = StopAllocationProbe();
    EXPECT_FALSE(ok);
    EXPECT_EQ(c.m_Pipes.Incoming().GetMessageCount(), 0u);
    // Where the probe doesn't work its figure proves nothing, so only this check is left out and
    // the others still run.
    if (AllocationProbeWorks())
    {
        // The bound grows with the bytes received, not with the size claimed. A 40-byte message
        // may cause a largest allocation of just under 2 * 40 + 4096 = 4176 bytes, far below the
        // 10 MB that some cases claim.
        EXPECT_LT(largest, size_t(2) * bytes.size() + 4096);
    }
    EXPECT_EQ(log.CountFrom(oxLogType_ERROR, "NETWORK"), 1u);
    EXPECT_EQ(c.InputLeft(), "");

    // The next, longer message of the connection decodes normally.
    const std::string good =
        WireWriter().Begin("NotifyPing").Str(5, std::string(bytes.size() + 100, 'x')).I32(1, 6).End().Bytes();
    // The string in field 5 only makes this message longer than the refused one, so a length limit
    // left over from that message would make it fail. The checked value, field 1, comes after the
    // string and is reached only if the string is skipped correctly.
    EXPECT_TRUE(c.Feed(gServId_LOGIN, good));
    auto r = c.Pop<vkLoginService_NotifyPing_data_t>();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->m_EmitDate, 6);
}

// The case name becomes part of the test name, so it may hold only letters, digits and
// underscores, and no two cases may share one.
INSTANTIATE_TEST_SUITE_P(Claims, ProcessorHugeClaim, ::testing::ValuesIn(HugeClaims()),
                         [](const ::testing::TestParamInfo<HugeClaim>& info) { return std::string(info.param.name); });

TEST(Processor, StringBeyondTheLimitIsRefusedEvenWhenPresent)
{
    tfRecordingLog log;
    RpcConnection c;
    const std::string name(rzsThriftManager::E_MAX_STRING_BYTES + 1, 'n');
    // Every byte of the string is present, so the message is refused for the limit alone. The
    // shorter string below uses the same method and connection, which shows that neither of them
    // caused the refusal.
    EXPECT_FALSE(c.Feed(gServId_CHAT, WireWriter().Begin("NotifyUnknownName").Str(1, name).End().Bytes()));
    EXPECT_EQ(c.m_Pipes.Incoming().GetMessageCount(), 0u);
    const std::string fits(1000, 'n');
    EXPECT_TRUE(c.Feed(gServId_CHAT, WireWriter().Begin("NotifyUnknownName").Str(1, fits).End().Bytes()));
    EXPECT_EQ(c.m_Pipes.Incoming().GetMessageCount(), 1u);
}

TEST(Processor, PayloadForAServiceWithoutBundleIsDropped)
{
    tfRecordingLog log;
    RpcConnection c;
    // A default service id matches no registered bundle, so there is no processor to give the
    // payload to. Feed must report failure and log it once.
    EXPECT_FALSE(c.Feed(phmServiceId(), ReadDataFile("Notify_x.bin")));
    EXPECT_EQ(log.CountFrom(oxLogType_ERROR, "NETWORK"), 1u);
}

TEST(ServiceComponents, DestroyBeforeCreateChangesNothing)
{
    for (const phmServiceId* id : AllServiceIds())
    {
        std::unique_ptr<rzsServiceComponents> b(vknNewServiceComponents(*id));
        ASSERT_NE(b, nullptr);
        // Destroying a bundle that was never created counts as success, so cleanup code needn't
        // check first. Index 0 below shows that a new bundle has no service id yet, although it
        // was made for one.
        EXPECT_TRUE(b->Destroy());
        EXPECT_FALSE(b->IsCreated());
        EXPECT_EQ(b->GetClient(), nullptr);
        EXPECT_EQ(b->GetServiceId().GetIndex(), 0u);
    }
    // An id that names no service gives null instead of an empty bundle, so callers must check the
    // result.
    EXPECT_EQ(vknNewServiceComponents(phmServiceId()), nullptr);
}

TEST(ServiceComponents, CreateKeysTheBundleAndDestroyReleasesIt)
{
    rzsThriftManager manager;
    manager.CreateProtocols();
    std::unique_ptr<rzsServiceComponents> b(vknNewServiceComponents(gServId_SIM));
    // Registering is the step that gives the bundle its id, client, handler and processor. The
    // manager gets a plain pointer and the test keeps ownership.
    EXPECT_TRUE(manager.RegisterService(b.get()));
    EXPECT_EQ(manager.FindService(gServId_SIM), b.get());
    EXPECT_EQ(manager.FindService(gServId_CHAT), nullptr);
    EXPECT_EQ(b->GetServiceId().GetIndex(), 8u);
    EXPECT_STREQ(b->GetServiceId().GetName(), "SIM");
    EXPECT_NE(b->GetClient(), nullptr);
    EXPECT_NE(b->GetHandler(), nullptr);
    EXPECT_NE(b->GetProcessor(), nullptr);
    // Destroy returns the bundle to its state before registration: the index falls from 8 back to
    // 0 and the pointers become null, so pointers fetched earlier must not be used after it.
    EXPECT_TRUE(b->Destroy());
    EXPECT_FALSE(b->IsCreated());
    EXPECT_EQ(b->GetClient(), nullptr);
    EXPECT_EQ(b->GetHandler(), nullptr);
    EXPECT_EQ(b->GetServiceId().GetIndex(), 0u);
    EXPECT_STREQ(b->GetServiceId().GetName(), "");
}

namespace
{
// A message of the login service whose list (field 1) holds count empty structs, all present.
std::string ListOfEmptyStructs(const char* method, u32 count)
{
    // Each element costs a single byte on the wire but a whole struct once decoded. With a count
    // of 200000 the list body is just 200000 bytes long.
    return WireWriter().Begin(method).ListBegin(1, T_STRUCT, count).Bytes() + std::string(count, '\0') +
           std::string(2, '\0');
}
} // namespace

// Messages whose bytes are all present but which decode into far more memory
// than they take on the wire: refused for their budget, marked for the
// connection to end, and never held in memory.
TEST(Processor, HostileMessagesAreRefusedWithinTheirBudget)
{
    struct Case
    {
        const char* name;
        std::string bytes;
        // Text that the log must contain, so that a case can't pass by being refused for a
        // different reason.
        const char* error;
    };
    // Only the first case pins the budget's figure, 33554432 bytes or 32 MiB. The last one is
    // refused for its length, one byte over the limit, whatever it contains.
    const Case cases[] = {
        // 1 MiB after inflation: a list of 1,048,575 empty asset records.
        {"net_assetlist_1M_records.bin", ReadDataFile("net_assetlist_1M_records.bin"),
         "decodes into more than 33554432 bytes"},
        {"200,000 empty friends", ListOfEmptyStructs("NotifyListFriends", 200000), "decodes into more than"},
        {"larger than a message", std::string(rzsThriftManager::E_MAX_MESSAGE_BYTES + 1, '\0'),
         "larger than a message may be"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Stops the test if the data file could not be read, since an empty message would say
        // nothing about budgets.
        ASSERT_GT(c.bytes.size(), 1000u);
        tfRecordingLog log;
        RpcConnection conn;
        tfPeakMemory peak;
        peak.Start();
        EXPECT_FALSE(conn.Feed(gServId_LOGIN, c.bytes));
        // The rise may cover the message's own size plus a fixed allowance. Decoding first and
        // checking the cost afterwards would go past that.
        EXPECT_LE(peak.Rise(), c.bytes.size() + tfHostileMemoryAllowance);
        // This mark is checked apart from Feed's false result, because it is what tells the caller
        // to end the connection.
        EXPECT_TRUE(conn.m_Manager.WasRefused());
        EXPECT_EQ(conn.m_Pipes.Incoming().GetMessageCount(), 0u);
        EXPECT_EQ(log.CountFrom(oxLogType_ERROR, "NETWORK"), 1u);
        EXPECT_TRUE(log.Contains(oxLogType_ERROR, "beyond its budget")) << c.name;
        EXPECT_TRUE(log.Contains(oxLogType_ERROR, c.error)) << c.name;
        EXPECT_EQ(conn.InputLeft(), "");
    }
}

TEST(Processor, MessagesWithinTheBudgetQueueWithTheirCost)
{
    tfRecordingLog log;
    RpcConnection conn;
    EXPECT_TRUE(conn.Feed(gServId_LOGIN, ListOfEmptyStructs("NotifyListFriends", 1000)));
    EXPECT_FALSE(conn.m_Manager.WasRefused());
    std::unique_ptr<vknContainer> record(conn.m_Pipes.Incoming().PopMessage());
    ASSERT_NE(record, nullptr);
    // Each element counts for a decoded struct's estimate.
    EXPECT_GE(record->GetByteCost(), 1000 * rzsBoundedCompactProtocol::E_STRUCT_COST);
    // The 4096 bytes leave room for the rest of the record. Spread over 1000 elements that is
    // about 4 bytes each, so charging even 5 bytes too much per element would break the bound.
    EXPECT_LE(record->GetByteCost(), 1000 * rzsBoundedCompactProtocol::E_STRUCT_COST + 4096);
    EXPECT_EQ(log.CountFrom(oxLogType_ERROR, "NETWORK"), 0u);
}
