// A connection against the Python peer: requests as the peer decodes them,
// notifications the peer writes with fields missing or of another type, and
// hostile replies, each followed by a sound message that must still arrive.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "TestSupport/tfRecordingLog.h"
#include "netPyPeer.h"
#include "vkBackupAnticheatService.h"
#include "vkBackupAnticheatServiceRecords.h"
#include "vkBackupAnticheatServiceRequests.h"
#include "vkChatService.h"
#include "vkChatServiceRecords.h"
#include "vkChatServiceRequests.h"
#include "vkLoginService.h"
#include "vkLoginServiceRecords.h"
#include "vkLoginServiceRequests.h"
#include "vkSimService.h"
#include "vkSimServiceRecords.h"
#include "vkSimServiceRequests.h"
#include "vknConnection.h"
#include "vknEContainer.h"
#include "vknNetapiWinsock.h"
#include "vknPipeManager.h"

namespace
{
// Every wait is for something that must happen: a sanitized build on a loaded machine has
// taken over 10 s to get there, and a passing run never waits the whole time.
const u32 E_PY_WAIT_MS = 30000;

// Polls every 2 ms until pred holds. pred is tried before the clock is looked at and never again
// once it has returned true, so it may have an effect, such as popping a message into a captured
// pointer, without losing a second one.
template <class Pred>
bool PyWaitFor(Pred pred, u32 ms = E_PY_WAIT_MS)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!pred())
    {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// Gives each test its own peer process, connection and recording log. A test calls Connect with a
// scenario, which starts the peer and waits until the connection is up, then sends requests and
// takes the replies off the queue. What the peer received is read from its log file, and what the
// client complained about from m_Log.
class PyPeerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The switch is one flag for the whole process, so a test that ran earlier may have left
        // it set.
        Netapi_SetStartFailing(false);
        ASSERT_TRUE(Netapi_WinsockInit());
        // A failed ASSERT in SetUp skips the test body, but TearDown still runs and has to cope
        // with a connection that was never made and a peer that was never started.
        ASSERT_TRUE(m_Conn.Create());
    }
    void TearDown() override
    {
        // The client side closes first, so the connection is not left running against a peer that
        // has already been ended.
        m_Conn.Disconnect();
        m_Peer.Stop();
    }

    // Returns nothing because the ASSERT macros need a void function. The order is fixed: the peer
    // picks its port itself, so the port is known only after Start has read it.
    void Connect(const std::string& scenario)
    {
        std::string error;
        ASSERT_TRUE(m_Peer.Start(scenario, error)) << error;
        ASSERT_TRUE(m_Conn.ConnectTo("127.0.0.1", m_Peer.GetPort()));
        // ConnectTo returning true is not taken as being connected yet; the state is polled until
        // it is.
        ASSERT_TRUE(PyWaitFor([this] { return m_Conn.IsConnected(); }));
    }

    // The record answering that request id, popped by id.
    template <class Record>
    std::unique_ptr<Record> PopAnswer(u32 id)
    {
        // Stays null when the wait times out. The cast below then gives null too, so callers see
        // one result, an empty pointer, for both "no answer" and "an answer of another type".
        vknContainer* raw = nullptr;
        PyWaitFor([&] { return (raw = m_Conn.PopMessage(id)) != nullptr; });
        // The popped record belongs to the caller. Holding it here at once frees it if it turns
        // out to be of another type.
        std::unique_ptr<vknContainer> r(raw);
        Record* typed = dynamic_cast<Record*>(r.get());
        // Ownership moves to the typed pointer only after the cast has succeeded; without the
        // release both pointers would delete the same record.
        if (typed)
            r.release();
        return std::unique_ptr<Record>(typed);
    }

    // Declared first, so it is constructed before the peer and the connection and destroyed after
    // them; whatever they log while closing down still finds the recorder.
    tfRecordingLog m_Log;
    netPyPeer m_Peer;
    vknConnection m_Conn;
};

// A plain, case-sensitive substring test, enough for log lines whose exact layout does not matter
// here.
bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }
} // namespace

// What the peer decodes of each request, and its answers popped by type and by id.
TEST_F(PyPeerTest, RequestsAndAnswersEndToEnd)
{
    // "on_accept" lists what the peer sends as soon as the client connects, "answers" what it
    // sends back for each request name. Arguments can be given in order as a list or by name as an
    // object. Login and ReLogin are both answered with a NotifyLogin, but with codes 5 and 6, so
    // an answer matched to the wrong request would be noticed.
    Connect(R"({
      "on_accept": [{"name": "NotifyPlayerLoginAction", "args": ["ann", 2], "request_id": 0}],
      "answers": {
        "Login": [{"name": "NotifyLogin", "args": {"_Error": {"m_nCode": 5}, "_strCookie": "c-1"}}],
        "ReLogin": [{"name": "NotifyLogin", "args": {"_Error": {"m_nCode": 6}, "_strCookie": "c-2"}}],
        "Logout": [{"name": "NotifyLogout", "args": [{"m_nCode": 0, "m_strMsg": "bye"}]}],
        "Who": [{"name": "NotifyWho", "args": [["ann", "bob"]]}],
        "Report": [{"name": "NotifyReport", "args": [true, "ok"]}],
        "Chat": [{"name": "NotifyChat", "args": [1, "ann", "echo", 0]}],
        "ListCitySaveUploadsNeeded": [{"name": "NotifyListCitySaveUploadsNeeded", "args": {"_rvCitySave": [
          {"m_iCityId": 4, "m_strFilename": "a.sav", "m_strFilehash": "h1", "m_iFileSize": 10, "m_strScreenhash": "s1"},
          {"m_iCityId": 5, "m_strFilename": "b.sav", "m_strFilehash": "h2", "m_iFileSize": 20, "m_strScreenhash": "s2"}]}}],
        "InitMulti": [{"name": "NotifyInitMulti", "args": {"_vMultiDesc": [
          {"m_iId": 1, "m_strAlias": "m1", "m_iTokenId": 11}, {"m_iId": 2, "m_strAlias": "m2", "m_iTokenId": 12},
          {"m_iId": 3, "m_strAlias": "m3", "m_iTokenId": 13}]}}]
      }
    })");
    // No request was made for this one, so there is no id to wait for and it is popped by its
    // type. Its request id is the 0 the scenario gave it.
    vknContainer* unasked = nullptr;
    ASSERT_TRUE(PyWaitFor([&] {
        return (unasked = m_Conn.PopMessageWithType(vknEContainer_vkLoginService_NotifyPlayerLoginAction)) != nullptr;
    }));
    std::unique_ptr<vknContainer> action(unasked);
    EXPECT_EQ(action->GetRequestID(), 0u);
    // A cast to a reference throws when the type does not match, which fails the test instead of
    // reading the wrong record.
    EXPECT_EQ(dynamic_cast<vkLoginService_NotifyPlayerLoginAction_data_t&>(*action).m_strNickname, "ann");

    // Each request method returns the id the request was sent under, and the peer's answer comes
    // back under the same id. The password is 11 characters long, which the log check further down
    // relies on.
    const u32 login = m_Conn.Login()->Login("bob", "secret-pass", "00:11:22:33:44:55");
    auto notifyLogin = PopAnswer<vkLoginService_NotifyLogin_data_t>(login);
    ASSERT_TRUE(notifyLogin);
    EXPECT_EQ(notifyLogin->m_Error.m_nCode, 5);
    EXPECT_EQ(notifyLogin->m_strCookie, "c-1");

    // Sends back the cookie from the first answer. The client is the one that sends "c-1" to the
    // peer here, so the log must show it only as a length of 3.
    const u32 relogin = m_Conn.Login()->ReLogin("bob", "c-1", "00:11:22:33:44:55");
    auto notifyRelogin = PopAnswer<vkLoginService_NotifyLogin_data_t>(relogin);
    ASSERT_TRUE(notifyRelogin);
    EXPECT_EQ(notifyRelogin->m_Error.m_nCode, 6);

    // The text sent and the text returned differ on purpose: "echo" can only have come from the
    // peer's answer, not from the request.
    const u32 chat = m_Conn.Chat()->Chat("hello");
    auto echo = PopAnswer<vkChatService_NotifyChat_data_t>(chat);
    ASSERT_TRUE(echo);
    EXPECT_EQ(echo->m_strMsg, "echo");

    // Checks that a list of strings keeps its order as well as its content.
    const u32 who = m_Conn.Chat()->Who();
    auto notifyWho = PopAnswer<vkChatService_NotifyWho_data_t>(who);
    ASSERT_TRUE(notifyWho);
    EXPECT_EQ(notifyWho->m_UserList, (std::vector<std::string>{"ann", "bob"}));

    const u32 report = m_Conn.Chat()->Report(2, "bob", "spam");
    auto notifyReport = PopAnswer<vkChatService_NotifyReport_data_t>(report);
    ASSERT_TRUE(notifyReport);
    EXPECT_TRUE(notifyReport->m_Status);

    const u32 saves = m_Conn.BackupAnticheat()->ListCitySaveUploadsNeeded();
    auto needed = PopAnswer<vkBackupAnticheatService_NotifyListCitySaveUploadsNeeded_data_t>(saves);
    ASSERT_TRUE(needed);
    // ASSERT, not EXPECT, because the next lines index into the list. The second entry is the one
    // checked: it comes out right only if the first was read to its exact end.
    ASSERT_EQ(needed->m_rvCitySave.size(), 2u);
    EXPECT_EQ(needed->m_rvCitySave[1].m_strFilename, "b.sav");
    EXPECT_EQ(needed->m_rvCitySave[1].m_iFileSize, 20);

    const u32 multi = m_Conn.SimNet()->InitMulti();
    auto multis = PopAnswer<vkSimService_NotifyInitMulti_data_t>(multi);
    ASSERT_TRUE(multis);
    // The same idea with three entries, checking the last one.
    ASSERT_EQ(multis->m_vMultiDesc.size(), 3u);
    EXPECT_EQ(multis->m_vMultiDesc[2].m_strAlias, "m3");
    EXPECT_EQ(multis->m_vMultiDesc[2].m_iTokenId, 13);

    // Logout is the eighth and last request, and the connection still has to deliver its answer.
    const u32 logout = m_Conn.Login()->Logout();
    auto notifyLogout = PopAnswer<vkLoginService_NotifyLogout_data_t>(logout);
    ASSERT_TRUE(notifyLogout);
    EXPECT_EQ(notifyLogout->m_Error.m_strMsg, "bye");

    // The peer's log: every request with its header; secrets as lengths only.
    ASSERT_TRUE(m_Peer.WaitLog(8, E_PY_WAIT_MS));
    // Login, ReLogin, Chat, Who, Report, ListCitySaveUploadsNeeded, InitMulti and Logout make the
    // eight lines waited for. They stand in the order the peer received them, so log[0] is Login
    // and log[1] is ReLogin.
    const std::vector<std::string> log = m_Peer.GetLog();
    const std::string first = log[0];
    EXPECT_TRUE(Has(first, "\"name\": \"Login\"")) << first;
    // The id in the header must be the one the client call returned, which ties both ends of the
    // request together.
    EXPECT_TRUE(Has(first, "\"request_id\": " + std::to_string(login))) << first;
    EXPECT_TRUE(Has(first, "\"service\": 3")) << first;
    EXPECT_TRUE(Has(first, "\"message_type\": 1")) << first;
    // "secret-pass" has 11 characters; the length shows that the password arrived whole without
    // the log containing it.
    EXPECT_TRUE(Has(first, "\"_Password\": {\"length\": 11}")) << first;
    EXPECT_TRUE(Has(first, "\"_Login\": \"bob\"")) << first;
    // Looks through every line, not just the login ones, so a secret showing up in any other
    // request's entry would be found too.
    for (const std::string& line : log)
    {
        EXPECT_FALSE(Has(line, "secret-pass")) << line;
        EXPECT_FALSE(Has(line, "00:11:22")) << line;
        EXPECT_FALSE(Has(line, "c-1")) << line;
    }
    EXPECT_TRUE(Has(log[1], "\"_Cookie\": {\"length\": 3}")) << log[1];
    // A conversation without broken messages must not leave a single NETWORK error behind.
    EXPECT_EQ(m_Log.CountFrom(oxLogType_ERROR, "NETWORK"), 0u);
}

// The peer ends on request well within the 2 s after which it would be killed.
TEST_F(PyPeerTest, PeerStopsPromptly)
{
    // With an empty scenario the peer sends nothing on its own, so it is idle when it is told to
    // end.
    Connect(R"({})");
    const auto start = std::chrono::steady_clock::now();
    m_Peer.Stop();
    // Stop waits up to 2000 ms before it turns to SIGKILL. Staying under 1500 ms therefore shows
    // that SIGTERM alone was enough.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1500));
    // Stop resets the port. TearDown calls Stop again and finds nothing left to do.
    EXPECT_EQ(m_Peer.GetPort(), 0);
}

namespace
{
// One notification and what the client must make of it. Rows need no code of their own beyond the
// check.
struct PyReadRow
{
    // Also becomes the last part of the test's name, so it must be unique within the table and
    // consist of letters, digits and underscores.
    const char* name;
    const char* reply; // one notification of the peer, request id 9
    // Gets the popped record, whatever its type; the check casts it to the type it expects. A
    // failed ASSERT inside leaves only the check, not the test around it.
    std::function<void(vknContainer&)> check;
};

// Found by GoogleTest through the namespace of the row type. Without it a failing row would be
// printed as raw bytes.
void PrintTo(const PyReadRow& r, std::ostream* os) { *os << r.name; }

template <class Record>
Record& As(vknContainer& r)
{
    // Throws std::bad_cast for a record of another type, which GoogleTest reports as a failure of
    // that row.
    return dynamic_cast<Record&>(r);
}

// Takes the parameter through WithParamInterface because PyPeerTest already derives from Test;
// TestWithParam would bring in a second Test base.
class PyPeerRead : public PyPeerTest, public ::testing::WithParamInterface<PyReadRow>
{};
} // namespace

// The peer sends the row's message right after accepting the connection, and the client makes no
// request. The record is then popped by the id 9 that each row writes into its message.
TEST_P(PyPeerRead, RecordHoldsWhatArrived)
{
    Connect(std::string(R"({"on_accept": [)") + GetParam().reply + "]}");
    vknContainer* raw = nullptr;
    ASSERT_TRUE(PyWaitFor([&] { return (raw = m_Conn.PopMessage(9)) != nullptr; }));
    std::unique_ptr<vknContainer> record(raw);
    GetParam().check(*record);
    // A missing field or a field of another type is tolerated silently: the record is delivered
    // and nothing is reported as an error.
    EXPECT_EQ(m_Log.CountFrom(oxLogType_ERROR, "NETWORK"), 0u);
}

// In these messages null leaves a field out, and an object with "$type" sends the value as that
// type instead of the declared one. The rule checked throughout is that such a field keeps its
// default and its __isset flag stays false, while the fields around it are read as usual. Values
// are not range-checked: action 7 is delivered as 7 although the constants name only 0 to 2. An
// empty list and an absent list both end up as an empty vector.
INSTANTIATE_TEST_SUITE_P(
    PyPeer, PyPeerRead,
    ::testing::Values(
        PyReadRow{"CitySaveInfoWithoutLocal",
                  R"({"name": "NotifyGetCitySaveInfo", "request_id": 9, "args": {"_rError": {"m_nCode": 1},
                      "_CityId": 4, "_CitySaveUploaded": {"m_strFileName": "f", "m_Status": 2}, "_CitySaveLocal": null}})",
                  [](vknContainer& r) {
                      // The uploaded half arrives and the local half does not. The __isset flags
                      // are what tells a status that was sent as 0 from one that was never sent,
                      // since m_Status reads 0 in both cases.
                      auto& n = As<vkBackupAnticheatService_NotifyGetCitySaveInfo_data_t>(r);
                      EXPECT_EQ(n.m_CityId, 4);
                      EXPECT_EQ(n.m_CitySaveUploaded.m_strFileName, "f");
                      EXPECT_TRUE(n.m_CitySaveUploaded.__isset.m_Status);
                      EXPECT_EQ(n.m_CitySaveLocal.m_strFileName, "");
                      EXPECT_EQ(n.m_CitySaveLocal.m_Status, 0);
                      EXPECT_FALSE(n.m_CitySaveLocal.__isset.m_strFileName);
                      EXPECT_FALSE(n.m_CitySaveLocal.__isset.m_FileSize);
                      EXPECT_FALSE(n.m_CitySaveLocal.__isset.m_Status);
                  }},
        PyReadRow{"StatusAsString",
                  R"({"name": "NotifyGetCitySaveInfo", "request_id": 9, "args": {"_CityId": 4,
                      "_CitySaveUploaded": {"m_FileSize": 9, "m_Status": {"$type": "string", "value": "7"}},
                      "_CitySaveLocal": {"m_strFileName": "g"}}})",
                  [](vknContainer& r) {
                      // The status comes as the text "7". It is not converted: the field stays 0
                      // and unset. The file size and the whole local struct still come out right,
                      // so the string was skipped by its exact length.
                      auto& n = As<vkBackupAnticheatService_NotifyGetCitySaveInfo_data_t>(r);
                      EXPECT_EQ(n.m_CitySaveUploaded.m_Status, 0);
                      EXPECT_FALSE(n.m_CitySaveUploaded.__isset.m_Status);
                      EXPECT_EQ(n.m_CitySaveUploaded.m_FileSize, 9);
                      EXPECT_EQ(n.m_CitySaveLocal.m_strFileName, "g");
                  }},
        PyReadRow{"UpToDateAsBool",
                  R"({"name": "NotifyIsFileUpToDate", "request_id": 9,
                      "args": {"_strLocalFilename": "a.sav", "_bIsUpToDate": {"$type": "bool", "value": true}}})",
                  [](vknContainer& r) {
                      // The bool true is not turned into 1. The field keeps its default 0, as if
                      // it had not been sent, and the file name next to it is unaffected.
                      auto& n = As<vkBackupAnticheatService_NotifyIsFileUpToDate_data_t>(r);
                      EXPECT_EQ(n.m_strLocalFilename, "a.sav");
                      EXPECT_EQ(n.m_bIsUpToDate, 0);
                  }},
        PyReadRow{"ThreeSavesOneWithoutScreenhash",
                  R"({"name": "NotifyListCitySaveUploadsNeeded", "request_id": 9, "args": {"_rvCitySave": [
                      {"m_iCityId": 1, "m_strScreenhash": "s1"}, {"m_iCityId": 2, "m_strScreenhash": null},
                      {"m_iCityId": 3, "m_strScreenhash": "s3"}]}})",
                  [](vknContainer& r) {
                      // The gap is in the middle entry, so that a reader that lost its place there
                      // would spoil the third one. Entry 2 has an empty hash with its flag false;
                      // entry 3 still has "s3" with its flag true.
                      auto& n = As<vkBackupAnticheatService_NotifyListCitySaveUploadsNeeded_data_t>(r);
                      ASSERT_EQ(n.m_rvCitySave.size(), 3u);
                      EXPECT_EQ(n.m_rvCitySave[1].m_iCityId, 2);
                      EXPECT_EQ(n.m_rvCitySave[1].m_strScreenhash, "");
                      EXPECT_FALSE(n.m_rvCitySave[1].__isset.m_strScreenhash);
                      EXPECT_TRUE(n.m_rvCitySave[2].__isset.m_strScreenhash);
                      EXPECT_EQ(n.m_rvCitySave[2].m_strScreenhash, "s3");
                  }},
        PyReadRow{"LoginWithoutError",
                  R"({"name": "NotifyLogin", "request_id": 9, "args": {"_Error": null, "_strCookie": "k"}})",
                  [](vknContainer& r) {
                      // A notification without its error part is still delivered. The code then
                      // reads 0 with its flag false, and the cookie is there.
                      auto& n = As<vkLoginService_NotifyLogin_data_t>(r);
                      EXPECT_EQ(n.m_Error.m_nCode, 0);
                      EXPECT_EQ(n.m_Error.m_strMsg, "");
                      EXPECT_FALSE(n.m_Error.__isset.m_nCode);
                      EXPECT_EQ(n.m_strCookie, "k");
                  }},
        PyReadRow{
            "ActionSevenUnchanged", R"({"name": "NotifyPlayerLoginAction", "request_id": 9, "args": ["ann", 7]})",
            [](vknContainer& r) { EXPECT_EQ(As<vkLoginService_NotifyPlayerLoginAction_data_t>(r).m_eAction, 7); }},
        PyReadRow{"WhoEmpty", R"({"name": "NotifyWho", "request_id": 9, "args": [[]]})",
                  [](vknContainer& r) { EXPECT_TRUE(As<vkChatService_NotifyWho_data_t>(r).m_UserList.empty()); }},
        PyReadRow{"WhoAbsent", R"({"name": "NotifyWho", "request_id": 9, "args": [null]})",
                  [](vknContainer& r) { EXPECT_TRUE(As<vkChatService_NotifyWho_data_t>(r).m_UserList.empty()); }},
        PyReadRow{"ReportStatusAsI32",
                  R"({"name": "NotifyReport", "request_id": 9,
                      "args": [{"$type": "i32", "value": 1}, "m"]})",
                  [](vknContainer& r) {
                      // The reverse of the bool case above: an i32 of 1 sent for a bool field
                      // leaves it false, and the message text after it is still read.
                      auto& n = As<vkChatService_NotifyReport_data_t>(r);
                      EXPECT_FALSE(n.m_Status);
                      EXPECT_EQ(n.m_ErrorMessage, "m");
                  }},
        PyReadRow{"AchievementWithoutError", R"({"name": "NotifyAchievement", "request_id": 9, "args": [null, 3, 4]})",
                  [](vknContainer& r) {
                      // The error is left out by a null in first place, which does not shift the
                      // others: 3 is still the city and 4 the achievement.
                      auto& n = As<vkSimService_NotifyAchievement_data_t>(r);
                      EXPECT_EQ(n.m_Error.m_nCode, 0);
                      EXPECT_EQ(n.m_iCityId, 3);
                      EXPECT_EQ(n.m_iAchievementId, 4);
                  }},
        PyReadRow{"MultinationalWithoutToken",
                  R"({"name": "NotifyInitMulti", "request_id": 9,
                      "args": [[{"m_iId": 1, "m_strAlias": "m", "m_iTokenId": null}]]})",
                  [](vknContainer& r) {
                      // The same rule one level deeper, for a field missing from a struct inside a
                      // list: the entry itself is kept.
                      auto& n = As<vkSimService_NotifyInitMulti_data_t>(r);
                      ASSERT_EQ(n.m_vMultiDesc.size(), 1u);
                      EXPECT_EQ(n.m_vMultiDesc[0].m_strAlias, "m");
                      EXPECT_EQ(n.m_vMultiDesc[0].m_iTokenId, 0);
                      EXPECT_FALSE(n.m_vMultiDesc[0].__isset.m_iTokenId);
                  }}),
    [](const ::testing::TestParamInfo<PyReadRow>& info) { return std::string(info.param.name); });

namespace
{
// One reply the client must refuse, run through the same test for several services.
struct PyHostileRow
{
    const char* name;
    // Either a "hostile" kind, which the peer builds as a malformed message for the given service,
    // or a named message that breaks a rule by its name, its message type or its sheer number.
    const char* reply; // request id 9
    u32 queued;        // records the hostile reply leaves queued (the burst fills the queue)
};

// Prints the row's name in failure output instead of the bytes of the struct.
void PrintTo(const PyHostileRow& r, std::ostream* os) { *os << r.name; }

// Built like PyPeerRead: the fixture comes from PyPeerTest and only the parameter is added.
class PyPeerHostile : public PyPeerTest, public ::testing::WithParamInterface<PyHostileRow>
{};
} // namespace

// Each hostile reply queues nothing (or fills the queue and no more), is
// reported by one NETWORK Error that quotes nothing of the payload, and the
// next message still arrives.
TEST_P(PyPeerHostile, DroppedReportedAndTheNextMessageArrives)
{
    // The hostile reply goes out on accept, and Ping is answered with an ordinary chat message.
    // Both travel over the same connection in that order, so receiving "after" shows that the
    // client found the start of the next message behind the bad one.
    Connect(std::string(R"({"on_accept": [)") + GetParam().reply +
            R"(], "answers": {"Ping": [{"name": "NotifyChat", "args": [1, "ann", "after", 0]}]}})");
    const u32 queued = GetParam().queued;
    // Only the burst rows come here. Their 100001 messages must exceed E_INCOMING_LIMIT, because
    // the wait below also needs a drop to be reported. It gets 60 s, twice the usual time, for
    // that volume.
    if (queued)
    {
        // The queue may be full before the rest of the burst has arrived: wait for
        // the drop's report too, so that nothing of the burst comes after the flush.
        ASSERT_TRUE(PyWaitFor(
            [&] { return m_Conn.GetMessageCount() == queued && m_Log.CountFrom(oxLogType_ERROR, "NETWORK") > 0; },
            60000));
        // Makes room for the answer to Ping, which a full queue would not take, and removes the
        // burst's records, which carry id 9 and would upset the last checks.
        m_Conn.Flush();
    }
    // Sent only now, so its answer cannot be among the messages flushed above.
    const u32 ping = m_Conn.Login()->Ping(1);
    auto after = PopAnswer<vkChatService_NotifyChat_data_t>(ping);
    ASSERT_TRUE(after);
    EXPECT_EQ(after->m_strMsg, "after");
    // The answer has just been popped, so anything still counted here would be a record made from
    // the hostile reply.
    EXPECT_EQ(m_Conn.GetMessageCount(), 0u);
    // Asks for the hostile reply's id directly, in addition to the count.
    EXPECT_EQ(m_Conn.PopMessage(9), nullptr);
    // Exactly one: a refused message must not go unreported, and a burst with many messages over
    // the limit must not fill the log with one error for each.
    EXPECT_EQ(m_Log.CountFrom(oxLogType_ERROR, "NETWORK"), 1u);
    // Words taken from the payloads in the tables. They are looked for in every recorded message,
    // not only in NETWORK errors. The quote after Login keeps the word alone from counting as a
    // match.
    for (const char* payloadText : {"abc", "ann", "Nothing", "bad", "Login\""})
        EXPECT_EQ(m_Log.CountIf([&](const tfRecordingLog::Record& r) { return Has(r.m_sText, payloadText); }), 0u)
            << payloadText;
    // Refusing a message must not cost the connection.
    EXPECT_TRUE(m_Conn.IsConnected());
}

// The damaged messages cover a struct that stops inside a field, a count larger than the bytes
// behind it, a string length of 2^31 (2147483648, one more than a signed 32-bit number holds),
// nesting 70 deep and bad type bytes in maps and lists. The others are complete messages that a
// client must not accept: a request name, message types 2, 3 and 4, and an unknown name. Row names
// may repeat in the tables that follow because each table has its own prefix, which starts the
// full test name.
INSTANTIATE_TEST_SUITE_P(
    PyPeer, PyPeerHostile,
    ::testing::Values(
        PyHostileRow{"StructCutMidField", R"({"hostile": "cut_struct", "service": 3, "request_id": 9})", 0},
        PyHostileRow{"ListCountAboveBytes", R"({"hostile": "list_count_over", "service": 2, "request_id": 9})", 0},
        PyHostileRow{"StringLength2Pow31", R"({"hostile": "string_length_2_31", "service": 2, "request_id": 9})", 0},
        PyHostileRow{"StructsNested70Deep", R"({"hostile": "nested_70", "service": 2, "request_id": 9})", 0},
        PyHostileRow{"MapWithBadTypes", R"({"hostile": "bad_map", "service": 2, "request_id": 9})", 0},
        PyHostileRow{"ListWithBadElementHeader", R"({"hostile": "bad_list", "service": 2, "request_id": 9})", 0},
        PyHostileRow{"RequestNameSentBack",
                     R"({"name": "Login", "service": 3, "request_id": 9, "args": ["abc", "abc", "abc"]})", 0},
        PyHostileRow{"MessageType2",
                     R"({"name": "NotifyChat", "request_id": 9, "message_type": 2, "args": [1, "ann", "bad", 0]})", 0},
        PyHostileRow{"MessageType3",
                     R"({"name": "NotifyChat", "request_id": 9, "message_type": 3, "args": [1, "ann", "bad", 0]})", 0},
        PyHostileRow{"MessageType4",
                     R"({"name": "NotifyChat", "request_id": 9, "message_type": 4, "args": [1, "ann", "bad", 0]})", 0},
        PyHostileRow{"UnknownName", R"({"hostile": "unknown_name", "service": 2, "request_id": 9})", 0},
        PyHostileRow{"BurstAboveTheQueueCap",
                     R"({"name": "NotifyChat", "request_id": 9, "count": 100001, "args": [1, "ann", "burst", 0]})",
                     vknPipeManager::E_INCOMING_LIMIT}),
    [](const ::testing::TestParamInfo<PyHostileRow>& info) { return std::string(info.param.name); });

// The same rules broken in messages of the trading service (service 5).
INSTANTIATE_TEST_SUITE_P(
    TradingPeer, PyPeerHostile,
    ::testing::Values(
        PyHostileRow{"StructCutMidField", R"({"hostile": "tra_cut_struct", "service": 5, "request_id": 9})", 0},
        PyHostileRow{"ListCountAboveBytes", R"({"hostile": "tra_list_count_over", "service": 5, "request_id": 9})", 0},
        PyHostileRow{"StringLength2Pow31", R"({"hostile": "tra_string_length_2_31", "service": 5, "request_id": 9})",
                     0},
        PyHostileRow{"StructsNested70Deep", R"({"hostile": "tra_nested_70", "service": 5, "request_id": 9})", 0},
        PyHostileRow{"MapWithBadTypes", R"({"hostile": "tra_bad_map", "service": 5, "request_id": 9})", 0},
        PyHostileRow{"ListWithBadElementHeader", R"({"hostile": "tra_bad_list", "service": 5, "request_id": 9})", 0},
        PyHostileRow{"RequestNameSentBack",
                     R"({"name": "SetCityProd", "service": 5, "request_id": 9, "args": [7, [1, 2], 1, 2, 3, 4]})", 0},
        PyHostileRow{"MessageType2",
                     R"({"name": "NotifyChange", "request_id": 9, "message_type": 2, "args": [1, 2, 3, 4, 5, 6]})", 0},
        PyHostileRow{"MessageType3",
                     R"({"name": "NotifyChange", "request_id": 9, "message_type": 3, "args": [1, 2, 3, 4, 5, 6]})", 0},
        PyHostileRow{"MessageType4",
                     R"({"name": "NotifyChange", "request_id": 9, "message_type": 4, "args": [1, 2, 3, 4, 5, 6]})", 0},
        PyHostileRow{"UnknownName", R"({"hostile": "unknown_name", "service": 5, "request_id": 9})", 0},
        PyHostileRow{"BurstAboveTheQueueCap",
                     R"({"name": "NotifyChange", "request_id": 9, "count": 100001, "args": [1, 2, 3, 4, 5, 6]})",
                     vknPipeManager::E_INCOMING_LIMIT}),
    [](const ::testing::TestParamInfo<PyHostileRow>& info) { return std::string(info.param.name); });

// The same rules broken in messages of the main-menu service (service 4).
INSTANTIATE_TEST_SUITE_P(
    MainMenuPeer, PyPeerHostile,
    ::testing::Values(
        PyHostileRow{"StructCutMidField", R"({"hostile": "mnu_cut_struct", "service": 4, "request_id": 9})", 0},
        PyHostileRow{"ListCountAboveBytes", R"({"hostile": "mnu_list_count_over", "service": 4, "request_id": 9})", 0},
        PyHostileRow{"StringLength2Pow31", R"({"hostile": "mnu_string_length_2_31", "service": 4, "request_id": 9})",
                     0},
        PyHostileRow{"StructsNested70Deep", R"({"hostile": "mnu_nested_70", "service": 4, "request_id": 9})", 0},
        PyHostileRow{"MapWithBadTypes", R"({"hostile": "mnu_bad_map", "service": 4, "request_id": 9})", 0},
        PyHostileRow{"ListWithBadElementHeader", R"({"hostile": "mnu_bad_list", "service": 4, "request_id": 9})", 0},
        PyHostileRow{"RequestNameSentBack",
                     R"({"name": "CreateCity", "service": 4, "request_id": 9, "args": [3, "abc", "abc"]})", 0},
        PyHostileRow{
            "MessageType2",
            R"({"name": "NotifyVisitorUpdate", "request_id": 9, "message_type": 2, "args": [77, "ann", true]})", 0},
        PyHostileRow{
            "MessageType3",
            R"({"name": "NotifyVisitorUpdate", "request_id": 9, "message_type": 3, "args": [77, "ann", true]})", 0},
        PyHostileRow{
            "MessageType4",
            R"({"name": "NotifyVisitorUpdate", "request_id": 9, "message_type": 4, "args": [77, "ann", true]})", 0},
        PyHostileRow{"UnknownName", R"({"hostile": "unknown_name", "service": 4, "request_id": 9})", 0},
        PyHostileRow{"BurstAboveTheQueueCap",
                     R"({"name": "NotifyVisitorUpdate", "request_id": 9, "count": 100001, "args": [77, "ann", true]})",
                     vknPipeManager::E_INCOMING_LIMIT}),
    [](const ::testing::TestParamInfo<PyHostileRow>& info) { return std::string(info.param.name); });

// The same rules broken in messages of the city-update service (service 6).
INSTANTIATE_TEST_SUITE_P(
    UpdateServiceCityPeer, PyPeerHostile,
    ::testing::Values(
        PyHostileRow{"StructCutMidField", R"({"hostile": "upc_cut_struct", "service": 6, "request_id": 9})", 0},
        PyHostileRow{"ListCountAboveBytes", R"({"hostile": "upc_list_count_over", "service": 6, "request_id": 9})", 0},
        PyHostileRow{"StringLength2Pow31", R"({"hostile": "upc_string_length_2_31", "service": 6, "request_id": 9})",
                     0},
        PyHostileRow{"StructsNested70Deep", R"({"hostile": "upc_nested_70", "service": 6, "request_id": 9})", 0},
        PyHostileRow{"MapWithBadTypes", R"({"hostile": "upc_bad_map", "service": 6, "request_id": 9})", 0},
        PyHostileRow{"ListWithBadElementHeader", R"({"hostile": "upc_bad_list", "service": 6, "request_id": 9})", 0},
        PyHostileRow{"RequestNameSentBack",
                     R"({"name": "RequestCityUpdate", "service": 6, "request_id": 9, "args": [17, 3]})", 0},
        PyHostileRow{
            "MessageType2",
            R"({"name": "NotifyCityUpdate", "request_id": 9, "message_type": 2, "args": [{"m_nCode": 1}, {"m_iBatchId": 2}, 1]})",
            0},
        PyHostileRow{
            "MessageType3",
            R"({"name": "NotifyCityUpdate", "request_id": 9, "message_type": 3, "args": [{"m_nCode": 1}, {"m_iBatchId": 2}, 1]})",
            0},
        PyHostileRow{
            "MessageType4",
            R"({"name": "NotifyCityUpdate", "request_id": 9, "message_type": 4, "args": [{"m_nCode": 1}, {"m_iBatchId": 2}, 1]})",
            0},
        PyHostileRow{"UnknownName", R"({"hostile": "unknown_name", "service": 6, "request_id": 9})", 0},
        PyHostileRow{
            "BurstAboveTheQueueCap",
            R"({"name": "NotifyCityUpdate", "request_id": 9, "count": 100001, "args": [{"m_nCode": 1}, {"m_iBatchId": 2}, 1]})",
            vknPipeManager::E_INCOMING_LIMIT}),
    [](const ::testing::TestParamInfo<PyHostileRow>& info) { return std::string(info.param.name); });

// The same rules broken in messages of the client-update service (service 7).
INSTANTIATE_TEST_SUITE_P(
    UpdateServiceClientPeer, PyPeerHostile,
    ::testing::Values(
        PyHostileRow{"StructCutMidField", R"({"hostile": "upcli_cut_struct", "service": 7, "request_id": 9})", 0},
        PyHostileRow{"ListCountAboveBytes", R"({"hostile": "upcli_list_count_over", "service": 7, "request_id": 9})",
                     0},
        PyHostileRow{"StringLength2Pow31", R"({"hostile": "upcli_string_length_2_31", "service": 7, "request_id": 9})",
                     0},
        PyHostileRow{"StructsNested70Deep", R"({"hostile": "upcli_nested_70", "service": 7, "request_id": 9})", 0},
        PyHostileRow{"MapWithBadTypes", R"({"hostile": "upcli_bad_map", "service": 7, "request_id": 9})", 0},
        PyHostileRow{"ListWithBadElementHeader", R"({"hostile": "upcli_bad_list", "service": 7, "request_id": 9})", 0},
        PyHostileRow{"RequestNameSentBack",
                     R"({"name": "SendGameStatus", "service": 7, "request_id": 9, "args": [1, "abc"]})", 0},
        PyHostileRow{
            "MessageType2",
            R"({"name": "NotifySendGameStatus", "request_id": 9, "message_type": 2, "args": [{"m_nCode": 1}]})", 0},
        PyHostileRow{
            "MessageType3",
            R"({"name": "NotifySendGameStatus", "request_id": 9, "message_type": 3, "args": [{"m_nCode": 1}]})", 0},
        PyHostileRow{
            "MessageType4",
            R"({"name": "NotifySendGameStatus", "request_id": 9, "message_type": 4, "args": [{"m_nCode": 1}]})", 0},
        PyHostileRow{"UnknownName", R"({"hostile": "unknown_name", "service": 7, "request_id": 9})", 0},
        PyHostileRow{"BurstAboveTheQueueCap",
                     R"({"name": "NotifySendGameStatus", "request_id": 9, "count": 100001, "args": [{"m_nCode": 1}]})",
                     vknPipeManager::E_INCOMING_LIMIT}),
    [](const ::testing::TestParamInfo<PyHostileRow>& info) { return std::string(info.param.name); });

// Adds nothing to the fixture; it only gives the test below a suite name of its own.
class MainMenuPyPeer : public PyPeerTest
{};

// A city batch announcing more cities than a message may hold is refused
// before anything is allocated for them, and ends the connection as any
// message beyond its budget does.
TEST_F(MainMenuPyPeer, ACityBatchBeyondTheCapEndsTheConnection)
{
    // By its name this kind announces 2^30 entries, 1073741824. Unlike the rows above there is no
    // Ping and no later message to wait for, since the connection is expected to end.
    Connect(R"({"on_accept": [{"hostile": "mnu_batch_count_2_30", "service": 4, "request_id": 9}]})");
    // Connect has already seen the connection up, so this waits for its loss and not for a
    // connection that never came about.
    ASSERT_TRUE(PyWaitFor([&] { return !m_Conn.IsConnected(); }));
    EXPECT_EQ(m_Conn.GetMessageCount(), 0u);
    // Both parts must stand in the same log entry, and in just one: the first names the service,
    // the second the reason for the refusal.
    EXPECT_TRUE(m_Log.CountIf([](const tfRecordingLog::Record& r) {
        return Has(r.m_sText, "Refused a message of service MAINMENU") && Has(r.m_sText, "beyond its budget");
    }) == 1u);
}
