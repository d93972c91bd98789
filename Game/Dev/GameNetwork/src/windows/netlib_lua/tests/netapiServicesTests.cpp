// The bindings of the login, chat, backup and simulation services: requests and
// what they queue, notification records, data records and their flags, the
// login helper, the word filter functions and a login against a test peer.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>
#include <thrift/protocol/TCompactProtocol.h>
#include <thrift/transport/TBufferTransports.h>

#include "netapiRuntime.h"
#include "netapiTestState.h"
#include "vknRequestID.h"
#include "netpeer.h"
#include "oxLog.h"
#include "tfWordFilterControl.h"
#include "vkBackupAnticheatServiceRecords.h"
#include "vkChatServiceRecords.h"
#include "vkLoginService.h"
#include "vkLoginServiceRecords.h"
#include "vkSimServiceRecords.h"
#include "vknConnection.h"
#include "vknPipeManager.h"
#include "vknNetapiWinsock.h"

extern "C"
{
#include <lauxlib.h>
#include <lua.h>
}

namespace
{
// "<type>:<fields joined by |>" of a queued request record.
std::string SvcDescribe(vknContainer* r)
{
    // Records are told apart by their runtime type. One without a branch, such as Logout, which
    // has no fields, gives just its number and a colon, as in "31:". A new request type with
    // fields needs its own branch here before rows can check them.
    std::string f;
    // The separator is added only once f holds some text, so empty fields at the start leave no
    // mark: the fields "", "b" read as "b".
    auto add = [&f](const std::string& v) { f += (f.empty() ? "" : "|") + v; };
    // Numbers are shown as signed 32-bit values, so a Ping of 2^31 appears as -2147483648.
    auto num = [&add](s32 v) { add(std::to_string(v)); };
    // The comma operators in the branches below keep several calls in one statement and run from
    // left to right, which fixes the order of the fields in the text.
    if (auto* p = dynamic_cast<vkLoginService_Ping_data_t*>(r))
        num(p->m_EmitDate);
    else if (auto* l = dynamic_cast<vkLoginService_Login_data_t*>(r))
        add(l->m_Login), add(l->m_Password), add(l->m_MacAddress);
    else if (auto* l2 = dynamic_cast<vkLoginService_Login2_data_t*>(r))
        add(l2->m_strLogin), add(l2->m_strPassword), add(l2->m_strMacAddress), add(l2->m_strCookie);
    else if (auto* rl = dynamic_cast<vkLoginService_ReLogin_data_t*>(r))
        add(rl->m_Login), add(rl->m_Cookie), add(rl->m_MacAddress);
    else if (auto* c = dynamic_cast<vkChatService_Chat_data_t*>(r))
        add(c->m_strMsg);
    else if (auto* rp = dynamic_cast<vkChatService_Report_data_t*>(r))
        num(rp->m_AbuseType), add(rp->m_AbusingPlayer), add(rp->m_Message);
    else if (auto* u = dynamic_cast<vkBackupAnticheatService_IsFileUpToDate_data_t*>(r))
        add(u->m_strLocalFilename), num(u->m_eFileType), add(u->m_strSHA1Hash);
    else if (auto* t = dynamic_cast<vkBackupAnticheatService_SetStatusTransfer_data_t*>(r))
        add(t->m_strFileName), num(t->m_eCDSStatus), num(t->m_eJobKind);
    else if (auto* up = dynamic_cast<vkBackupAnticheatService_RequestUploadAuthorisation_data_t*>(r))
        add(up->m_strLocalFilename), num(up->m_eFileType), num(up->m_FileSize), add(up->m_strFileHash),
            add(up->m_strScreenHash);
    else if (auto* pb = dynamic_cast<vkSimService_PrepareBuildMulti_data_t*>(r))
        num(pb->m_iCityId), num(pb->m_iMultiId);
    else if (auto* ca = dynamic_cast<vkSimService_CheckAchievement_data_t*>(r))
        num(ca->m_iCityId), num(ca->m_strAchievementId);
    return std::to_string(static_cast<s32>(r->GetType())) + ":" + f;
}

// Gives the native connection behind a Lua value, or null if the value is no handle or is of
// another class.
vknConnection* SvcConnectionAt(lua_State* L, int idx)
{
    netapiHandle* h = netapiGetHandle(L, idx);
    // The handle carries an untyped pointer, so the type name has to be compared before the cast.
    // Any other object would otherwise be used as a connection.
    if (!h || std::string(h->m_pType->m_pMangled) != "_p_vknConnection")
        return nullptr;
    return static_cast<vknConnection*>(h->m_pPtr);
}

// test_sent(connection): the oldest request still queued, described, and
// taken off the queue; nil when none is left.
int SvcTestSent(lua_State* L)
{
    vknConnection* c = SvcConnectionAt(L, 1);
    // The error is raised while only a plain pointer is in scope. Lua may leave the function by a
    // long jump, which would skip the destructors of objects such as the unique_ptr below.
    if (!c || !c->GetPipeManager())
        return luaL_error(L, "test_sent: not a created connection");
    // The popped record belongs to the caller, and the unique_ptr deletes it once it has been
    // described. Records come out in the order they were queued, so rows read their requests by
    // calling test_sent repeatedly.
    std::unique_ptr<vknContainer> r(c->GetPipeManager()->Outgoing().PopMessage());
    if (!r)
    {
        // One nil is returned instead of nothing, so that an empty queue is visible in a row's
        // result as "nil".
        lua_pushnil(L);
        return 1;
    }
    const std::string text = SvcDescribe(r.get());
    // The length is passed explicitly because fields may hold zero bytes, as the row with 'a\0b'
    // does.
    lua_pushlstring(L, text.data(), text.size());
    return 1;
}

// test_wordcalls(): the FilterSentence calls recorded so far, "lang:<text>:<n>" or
// "texts:<text>:<second>", joined by ";".
int SvcTestWordCalls(lua_State* L)
{
    std::string out;
    for (const tfWordFilterCall& call : tfWordFilterCalls())
    {
        out += out.empty() ? "" : ";";
        // The recorded call tells which of the two overloads was reached: FilterSentence('hi',
        // '5') is shown as "lang:hi:5" and FilterSentence('hi', 'fr') as "texts:hi:fr".
        out += call.languageForm ? "lang:" + call.text + ":" + std::to_string(call.language)
                                 : "texts:" + call.text + ":" + call.second;
    }
    lua_pushlstring(L, out.data(), out.size());
    return 1;
}

// A class of its own gives the service rows a separate test body, which registers the two helper
// functions and resets the shared counters before a row runs.
class netapiServiceRowTest : public ::testing::TestWithParam<netapiRow>
{};

// Test names may hold only letters, digits and underscores, so the index is used and not the Lua
// text. The text itself is printed when the row fails.
std::string SvcRowName(const ::testing::TestParamInfo<netapiRow>& info) { return "Row" + std::to_string(info.index); }

TEST_P(netapiServiceRowTest, GivesTheRowsResult)
{
    // Each row gets a new Lua state, so globals such as c do not carry over from one row to the
    // next.
    netapiTestState state;
    lua_register(state.L(), "test_sent", &SvcTestSent);
    lua_register(state.L(), "test_wordcalls", &SvcTestWordCalls);
    // The recorded filter calls are kept outside the Lua state and would otherwise still hold
    // those of rows that ran earlier in the process.
    tfWordFilterClearCalls();
    // Rows count request ids from the first of the process, whichever rows ran before.
    gLastRequestID = 0;
    const netapiRow& row = GetParam();
    // Setup and chunk run as one text, which lets the chunk use the setup's locals. The setup is
    // turned into a std::string, so a row without one needs an empty text there and not a null
    // pointer.
    EXPECT_EQ(row.m_pExpected, state.Run(std::string(row.m_pSetup) + row.m_pChunk)) << row.m_pChunk;
}

// A created (not connected) connection and its four service objects.
const char* const s_SvcSetup = "c = netapi.vknConnection() c:Create() local l, ch, b, s = c:Login(), c:Chat(), "
                               "c:BackupAnticheat(), c:SimNet() ";

// These rows rely on the connection being created but not connected: requests stay queued until
// test_sent takes them. A call with a bad argument fails before it queues a record. Numbers lose
// their fraction, so PrepareBuildMulti(3.7, -0.5) is queued as 3 and 0. Ids are shared by the four
// services, which is why a login request right after a simulation request gets the next number.
const netapiRow s_SvcRequestRows[] = {
    // One request counter for the process, across services.
    {"return ch:Who(), b:ListCitySaveUploadsNeeded(), l:Logout(), s:InitMulti()", "1,2,3,4"},
    // One request counter for every service: ids follow each other; each record carries its id.
    {"local a, b2 = s:InitMulti(), l:Logout() return b2 - a, test_sent(c), test_sent(c), test_sent(c)",
     "1,\"196:\",\"31:\",nil"},
    // Numbers truncate toward zero; numeric strings are numbers; other texts are refused.
    {"l:Ping(1.9) l:Ping(-1.9) l:Ping('7') l:Ping(2^31) return test_sent(c), test_sent(c), test_sent(c), test_sent(c)",
     "\"26:1\",\"26:-1\",\"26:7\",\"26:-2147483648\""},
    {"return l:Ping('x')", "error: argument 2 incorrect/missing"},
    {"local ok = pcall(l.Ping, l, 'x') local n = c:GetMessageCount() l:Ping(3) return ok, n, test_sent(c), "
     "test_sent(c)",
     "false,0,\"26:3\",nil"},
    // Strings whole, zero bytes included; numbers given for strings as their text.
    {"l:Login('bob', 'a\\0b', 5) return test_sent(c)", "\"28:bob|a\\0b|5\""},
    {"return l:Login('bob', 'pw')", "error: argument 4 incorrect/missing"},
    {"pcall(l.Login, l, 'bob', 'pw') return test_sent(c)", "nil"},
    {"l:ReLogin('bob', 'cookie', 'mac') l:Login2('a', 'p', 'mac', 'cookie') return test_sent(c), test_sent(c)",
     "\"30:bob|cookie|mac\",\"29:a|p|mac|cookie\""},
    {"l:Logout(1, 2, 3) return test_sent(c), test_sent(c)", "\"31:\",nil"},
    {"ch:Chat('a\\0b') ch:Report(2.9, 'bob', 'spam') return test_sent(c), test_sent(c)",
     "\"62:a\\0b\",\"64:2|bob|spam\""},
    {"return ch:Report('x', 'bob', 'spam')", "error: argument 2 incorrect/missing"},
    {"b:IsFileUpToDate('f', '2', 'h') b:SetStatusTransfer('f', 1.9, -1.9) return test_sent(c), test_sent(c)",
     "\"6:f|2|h\",\"11:f|1|-1\""},
    {"return b:IsFileUpToDate('f', 'x', 'h')", "error: argument 3 incorrect/missing"},
    {"b:RequestUploadAuthorisation('f', 1, 2048, 'h', 's') return test_sent(c)", "\"13:f|1|2048|h|s\""},
    {"s:PrepareBuildMulti(3.7, -0.5) s:CheckAchievement(12, 40) return test_sent(c), test_sent(c)",
     "\"198:3|0\",\"206:12|40\""},
    {"return s:CheckAchievement(12, 'x')", "error: argument 3 incorrect/missing"},
    // A nil service object: refused, nothing queued, no id used.
    {"local ok, e = pcall(netapi.vkLoginService_Logout, nil) return ok, e, test_sent(c)",
     "false,\"argument 1 incorrect/missing\",nil"},
    {"return netapi.vkSimService_InitMulti(l)",
     "error: Error in vkSimService_InitMulti, expected a vkSimService * at argument number 1\n"},
    {"return netapi.vkChatService_Who(c)",
     "error: Error in vkChatService_Who, expected a vkChatService * at argument number 1\n"},
    // The connection owns its service objects.
    {"return swig_type(l), swig_type(ch), swig_type(b), swig_type(s)",
     "\"_p_vkLoginService\",\"_p_vkChatService\",\"_p_vkBackupAnticheatService\",\"_p_vkSimService\""},
    {"return pcall(netapi.delete_vkChatService, ch)",
     "false,\"delete_vkChatService: the object belongs to native code and is not deleted\""},
    {"return netapi.vkLoginService(nil)", "error: argument 1 incorrect/missing"},
    {"return netapi.vkLoginService(l)",
     "error: Error in new_vkLoginService, expected a vknPipeManager * at argument number 1\n"},
};
// netapiWithSetup gives every row the connection and the four service objects. The record and word
// rows further down are passed without it and make their own objects.
INSTANTIATE_TEST_SUITE_P(Requests, netapiServiceRowTest,
                         ::testing::ValuesIn(netapiWithSetup(s_SvcSetup, s_SvcRequestRows)), SvcRowName);

// The chat flag is a signed 8-bit value: 200 reads back as 200 - 256 = -56 and 300 as 300 - 256 =
// 44. Constructors copy the lists and records they are given, so clearing or changing the
// originals afterwards does not show, while the fields of the finished record are views that can
// be written through. The __isset member is such a view too, but assigning to it as a whole is
// ignored, and setting a data field does not raise its flag: after e.m_nCode = 3 the flag m_nCode
// is still false.
const netapiRow s_SvcRecordRows[] = {
    // Notification records: constructors in field order, GetType, base methods.
    {"local r = netapi.vkChatService_NotifyChat_data_t(3, 'ann', 'hi', 200) "
     "return r.m_eFlag, r.m_iType, r.m_strFrom, r:GetType(), r:GetRequestID(), netapi.vknContainer_GetType(r)",
     "-56,3,\"ann\",65,0,65"},
    {"local r = netapi.vkChatService_NotifyChat_data_t(3, 'a', 'b', 5) r.m_eFlag = 300 local x = r.m_eFlag "
     "r.m_eFlag = -1.5 return x, r.m_eFlag, netapi.ECF_ZARIZURA",
     "44,-1,5"},
    {"return netapi.vkChatService_NotifyReport_data_t(1, 'e')", "error: argument 1 incorrect/missing"},
    {"local r = netapi.vkChatService_NotifyReport_data_t(true, 'e') local s = r.m_Status r.m_Status = false "
     "return s, r.m_Status, r.m_ErrorMessage",
     "true,false,\"e\""},
    {"local r = netapi.vkChatService_NotifyReport_data_t(true, 'e') r.m_Status = 1",
     "error: argument 2 incorrect/missing"},
    {"local u = netapi.StringVector() u:push_back('ann') u:push_back('bob') "
     "local r = netapi.vkChatService_NotifyWho_data_t(u) u:push_back('cy') r.m_UserList:push_back('dee') "
     "return r:GetType(), r.m_UserList:size(), r.m_UserList[2], u:size()",
     "69,3,\"dee\",3"},
    {"return netapi.vkChatService_NotifyWho_data_t(nil)", "error: argument 1 incorrect/missing"},
    {"local e = netapi.logError() e.m_nCode = 5 local r = netapi.vkLoginService_NotifyLogin_data_t(e, 'ck') "
     "e.m_nCode = 1 r.m_Error.m_nCode = r.m_Error.m_nCode + 1 return r.m_Error.m_nCode, r.m_strCookie, r:GetType()",
     "6,\"ck\",45"},
    {"return netapi.vkLoginService_NotifyLogin_data_t(nil, 'x')", "error: argument 1 incorrect/missing"},
    {"return netapi.vkLoginService_NotifyPlayerLoginAction_data_t('bob', 2.7).m_eAction", "2"},
    {"local v = netapi.logFriendVector() local f = netapi.logFriend() f.m_Name = 'ann' v:push_back(f) "
     "local r = netapi.vkLoginService_NotifyListFriends_data_t(v, netapi.logError()) v:clear() "
     "return r.m_Friends:size(), r.m_Friends[0].m_Name, swig_type(r.m_Friends)",
     "1,\"ann\",\"_p_std__vectorTlogFriend_t\""},
    // Lists of logPM are opaque: only a value of their own type is taken.
    {"return netapi.vkLoginService_NotifyReceivePrivateMessages_data_t(nil, netapi.logError())",
     "error: argument 1 incorrect/missing"},
    {"return netapi.vkLoginService_NotifyReceivePrivateMessages_data_t(netapi.logFriendVector(), netapi.logError())",
     "error: Error in new_vkLoginService_NotifyReceivePrivateMessages_data_t, expected a std::vector<logPM > * at "
     "argument number 1\n"},
    {"local p = netapi.vkSimService_NotifyMultiProgress_data_t(7, netapi.simMultiUnlockProgressVector(), "
     "netapi.simError()) "
     "local v = p.m_vProgressList v:push_back(netapi.simMultiUnlockProgress()) "
     "v:push_back(netapi.simMultiUnlockProgress()) "
     "return p.m_vProgressList:size(), p.m_iCityId, p:GetType()",
     "2,7,203"},
    {"return netapi.vkSimService_NotifyMultiProgress_data_t(7, nil, netapi.simError())",
     "error: argument 2 incorrect/missing"},
    {"return netapi.vkSimService_NotifyMultiProgress_data_t(7, netapi.simError(), netapi.simError())",
     "error: Error in new_vkSimService_NotifyMultiProgress_data_t, expected a std::vector<simMultiUnlockProgress > * "
     "at argument number 2\n"},
    {"local a = netapi.IntVector() a:push_back(4) local r = netapi.vkSimService_NotifyPlayerAchievements_data_t(a) "
     "return r.m_vAchievements[0], r:GetType(), netapi.vknEContainer_vkSimService_NotifyAchievement",
     "4,209,207"},
    {"local e = netapi.bacError() local i = netapi.bacCitySaveInfo() i.m_strFileName = 'a' "
     "local r = netapi.vkBackupAnticheatService_NotifyGetCitySaveInfo_data_t(e, 7, i, i) i.m_strFileName = 'b' "
     "r.m_rError.m_nCode = 12 return r.m_CitySaveUploaded.m_strFileName, r.m_CitySaveLocal.m_strFileName, "
     "r.m_rError.m_nCode, r.m_CityId",
     "\"a\",\"a\",12,7"},
    {"local r = netapi.vkBackupAnticheatService_NotifyUploadCitySaveForUploadManager_data_t(1, 'f', 'h', 's', 't', "
     "2048) return r.m_FileSize, r.m_strAuthTicket, r:GetType()",
     "2048,\"t\",23"},
    {"local r = netapi.vkBackupAnticheatService_NotifyIsFileUpToDate_data_t('f', 1) return r.m_bIsUpToDate", "1"},
    // The city saves the server still expects: a list scripts read and fill through its class.
    {"local v = netapi.bacCitySaveTVector() local t = netapi.bacCitySaveT() t.m_iCityId = 3 t.m_strFilename = 'a' "
     "v:push_back(t) t.m_strFilename = 'b' v:push_back(t) "
     "local r = netapi.vkBackupAnticheatService_NotifyListCitySaveUploadsNeeded_data_t(netapi.bacError(), v) v:clear() "
     "r.m_rvCitySave:push_back(netapi.bacCitySaveT()) "
     "return r.m_rvCitySave:size(), r.m_rvCitySave[0].m_iCityId, r.m_rvCitySave[1].m_strFilename, "
     "swig_type(r.m_rvCitySave), r:GetType()",
     "3,3,\"b\",\"_p_std__vectorTbacCitySaveT_t\",22"},
    {"return netapi.vkBackupAnticheatService_NotifyListCitySaveUploadsNeeded_data_t(netapi.bacError(), "
     "netapi.bacCitySaveInfoVector())",
     "error: Error in new_vkBackupAnticheatService_NotifyListCitySaveUploadsNeeded_data_t, expected a "
     "std::vector<bacCitySaveT > * at argument number 2\n"},
    // A nil record: getters and GetType refuse it, setters do nothing.
    {"return netapi.vkChatService_NotifyChat_data_t_m_eFlag_get(nil)", "error: argument 1 incorrect/missing"},
    {"return netapi.vkChatService_NotifyChat_data_t_GetType(nil)", "error: argument 1 incorrect/missing"},
    {"return select('#', netapi.vkChatService_NotifyChat_data_t_m_eFlag_set(nil, 3)) + "
     "select('#', netapi.logError_m_nCode_set(nil, 1))",
     "0"},
    {"return netapi.logError_m_nCode_get(nil)", "error: argument 1 incorrect/missing"},
    // Data records and their flags.
    {"local a = netapi.logThriftAsset() local f = a.__isset return a.m_Id, a.m_Name, a.m_Description, a.m_URL, "
     "a.m_Price, a.m_Expiration, f.m_Id, f.m_Name, f.m_Description, f.m_URL, f.m_Price, f.m_Expiration",
     "0,\"\",\"\",\"\",0,\"\",false,false,false,false,false,false"},
    {"local t = netapi.bacCitySaveT() local f = t.__isset return t.m_iCityId, t.m_strFilename, t.m_strFilehash, "
     "t.m_iFileSize, t.m_strScreenhash, f.m_iCityId, f.m_strFilename, f.m_strFilehash, f.m_iFileSize, "
     "f.m_strScreenhash",
     "0,\"\",\"\",0,\"\",false,false,false,false,false"},
    {"local e = netapi.bacError() e.__isset.m_nCode = 1", "error: argument 2 incorrect/missing"},
    {"local e = netapi.bacError() local f = e.__isset f.m_strMsg = true e.m_nCode = 3 local g = e.__isset "
     "return g.m_strMsg, g.m_nCode, netapi.bacError___isset_m_strMsg_get(netapi.bacError___isset_get(e))",
     "true,false,true"},
    {"local f = netapi.new_bacError___isset() netapi.bacError___isset_m_nCode_set(f, true) "
     "netapi.delete_bacError___isset(nil) return f.m_nCode, f.m_strMsg, swig_type(f)",
     "true,false,\"_p__bacError__isset\""},
    {"local e = netapi.bacError() e.__isset = 5 return e.__isset.m_nCode", "false"},
    {"return netapi.bacCitySaveInfo_m_FileSize_get(netapi.bacCitySaveT())",
     "error: Error in bacCitySaveInfo_m_FileSize_get, expected a bacCitySaveInfo * at argument number 1\n"},
    {"local p = netapi.logPlayerProfile() p.m_uCredits = -5 local a = netapi.logThriftAsset() a.m_Price = 9.99 "
     "return p.m_uCredits, a.m_Price",
     "-5,9"},
    {"local m = netapi.simMultinational() return m.m_iId, m.m_strAlias, m.m_iTokenId, m.__isset.m_iId, "
     "m.__isset.m_strAlias, m.__isset.m_iTokenId",
     "0,\"\",0,false,false,false"},
    {"local v = netapi.logAssetVector() v:push_back(netapi.logThriftAsset()) return v:size(), swig_type(v[0]), "
     "pcall(v.push_back, v, netapi.logFriend())",
     "1,\"_p_logThriftAsset\",false,\"Error in logAssetVector_push_back, expected a logThriftAsset at argument "
     "number 2\n\""},
    {"return select('#', netapi.delete_logPM(nil)) + select('#', netapi.delete_simAchievement___isset(nil)) + "
     "select('#', netapi.delete_BadWordList_t(nil))",
     "0"},
};
INSTANTIATE_TEST_SUITE_P(Records, netapiServiceRowTest, ::testing::ValuesIn(s_SvcRecordRows), SvcRowName);

// A second argument that reads as a number picks the language form of FilterSentence, even as the
// text '5', and other text picks the form with two texts. The strings reach native code as C
// strings, so 'hi\0there' arrives as "hi" and 'ab\0cd' is stored as "ab". The unsigned length
// wraps: -1 reads back as 4294967295 and 2^32 + 5.5 as 5.
const netapiRow s_SvcWordRows[] = {
    // IsBadWord and FilterSentence choose their form by the count and kinds of arguments.
    {"return netapi.IsBadWord('x', 1, 1)", "error: No matching function for overloaded 'IsBadWord'"},
    {"return netapi.IsBadWord('x')", "error: No matching function for overloaded 'IsBadWord'"},
    {"return netapi.IsBadWord('x', 'en')", "error: No matching function for overloaded 'IsBadWord'"},
    {"return netapi.IsBadWord('clean', 1.9), netapi.IsBadWord('clean', 6, true), netapi.IsBadWord('clean', -3, false)",
     "false,false,false"},
    {"return netapi.FilterSentence('x')", "error: No matching function for overloaded 'FilterSentence'"},
    {"return netapi.FilterSentence('x', {})", "error: No matching function for overloaded 'FilterSentence'"},
    {"local n = select('#', netapi.FilterSentence('hi\\0there', '5')) + select('#', netapi.FilterSentence('hi', 'fr')) "
     "+ "
     "select('#', netapi.FilterSentence(12, 2.5)) return n, test_wordcalls()",
     "0,\"lang:hi:5;texts:hi:fr;lang:12:2\""},
    // BadWordList_t.
    {"local w = netapi.BadWordList_t() return w.m_szBadWord, w.m_szRegex, w.m_uLength", "nil,nil,0"},
    {"local w = netapi.BadWordList_t() w.m_uLength = -1 local a = w.m_uLength w.m_uLength = 2^32 + 5.5 "
     "w.m_szBadWord = 'ab\\0cd' w.m_szRegex = 42 return a, w.m_uLength, w.m_szBadWord, w.m_szRegex",
     "4294967295,5,\"ab\",\"42\""},
    {"local w = netapi.BadWordList_t() w.m_szBadWord = 'a' w.m_szBadWord = 'bc' netapi.delete_BadWordList_t(w) "
     "return w.m_szBadWord",
     "error: argument 1 incorrect/missing"},
    {"local w = netapi.BadWordList_t() w.m_szRegex = {}", "error: argument 2 incorrect/missing"},
    {"return netapi.BadWordList_t_m_szRegex_get(nil)", "error: argument 1 incorrect/missing"},
};
INSTANTIATE_TEST_SUITE_P(WordFilter, netapiServiceRowTest, ::testing::ValuesIn(s_SvcWordRows), SvcRowName);

std::string SvcReadText(const std::string& path)
{
    // A file that cannot be opened gives an empty text and no error here. The caller finds out by
    // checking the length.
    std::ifstream file(path);
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // Both line-end characters are removed, so the file may end in either style, or in several
    // empty lines, and still compare equal to the bare digits.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

// The test key's five numbers in decimal: n, e, d, p, q.
std::vector<std::string> SvcTestKeyNumbers()
{
    // A number that cannot be read is left out and not replaced, so every later entry moves
    // forward. Callers must check that there are five before they use an index.
    std::vector<std::string> out;
    BIO* bio = BIO_new_file(TF_TEST_DATA_DIR "/netapiLoginServerKey.pem", "r");
    // A missing file passes null along: no key is read, the loop adds nothing, and the free calls
    // accept null.
    EVP_PKEY* key = bio ? PEM_read_bio_PrivateKey(bio, nullptr, nullptr, nullptr) : nullptr;
    BIO_free(bio);
    // The order is the parameter order of SetServerFullKey, so the entries can be handed over one
    // after the other.
    for (const char* name : {"n", "e", "d", "rsa-factor1", "rsa-factor2"})
    {
        // Null at the start of each round, so a fresh number is allocated and the BN_free at the
        // end of the round is harmless if the lookup failed.
        BIGNUM* number = nullptr;
        if (key && EVP_PKEY_get_bn_param(key, name, &number) == 1)
        {
            char* text = BN_bn2dec(number);
            out.push_back(text);
            OPENSSL_free(text);
        }
        BN_free(number);
    }
    EVP_PKEY_free(key);
    return out;
}

TEST(netapiLoginHelperLua, EncryptsUnderTheBuiltInKeyAndDecryptsWithTheTestKey)
{
    netapiTestState state;
    const std::vector<std::string> key = SvcTestKeyNumbers();
    // The entries are used by index further down, so the test must stop here if the key file was
    // missing or incomplete.
    ASSERT_EQ(5u, key.size());
    // A fixed cipher can be kept in a file because the encryption is raw: without random padding,
    // the same digest and key give the same 128 digits every time.
    const std::string precomputed = SvcReadText(TF_TEST_DATA_DIR "/netapiLoginBobSecret.hex");
    ASSERT_EQ(128u, precomputed.size());
    // No key yet: both give "" and one Error each, with nothing of the password.
    const u64 errors = oxLog::s_GetInstance()->GetErrorCount();
    EXPECT_EQ("\"\",\"\"",
              state.Run("local h = netapi.logLoginHelper() "
                        "return h:PublicEncrypt('bob', 'Secret'), h:PublicEncryptWebService('bob', 'Secret')"));
    EXPECT_EQ(errors + 2, oxLog::s_GetInstance()->GetErrorCount());
    // 'BOB' and 'bob' must give the same cipher, as the login is lowered before hashing. The
    // second encryption passes nil as the helper and still finds the key, since the key is not
    // held in the helper object.
    EXPECT_EQ("\"" + precomputed + "\",true,\"EE5583D0C285AD4CDEB06339A80EC281DB6D9544\"",
              state.Run("local h = netapi.logLoginHelper() local k = netapi.GetLocalServerKey(1) "
                        "h:SetServerPublicKey(k.m_Mod, k.m_Exp) local a = h:PublicEncrypt('BOB', 'Secret') "
                        "return a, a == netapi.logLoginHelper_PublicEncrypt(nil, 'bob', 'Secret'), "
                        "h:PublicEncryptWebService('Bob', 'Secret')"));
    // The numbers are pasted into the Lua text between quotes, which works without escaping
    // because they consist of decimal digits only.
    const std::string full = "h = netapi.logLoginHelper() h:SetServerFullKey('" + key[0] + "', '" + key[1] + "', '" +
                             key[2] + "', '" + key[3] + "', '" + key[4] + "') ";
    // The decrypted block is 64 bytes, the digest of 40 characters and 24 zero bytes. Setting only
    // the public key afterwards removes the private exponent, so the same cipher then decrypts to
    // an empty string.
    EXPECT_EQ("64,\"EE5583D0C285AD4CDEB06339A80EC281DB6D9544\",true,\"\"",
              state.Run(full + "local d = h:PrivateDecrypt('" + precomputed + "') h:SetServerPublicKey('" + key[0] +
                        "', '" + key[1] +
                        "') return #d, d:sub(1, 40), d:sub(41) == string.rep('\\0', 24), "
                        "h:PrivateDecrypt('" +
                        precomputed + "')"));
}

// The list of five entries ends with two, the PEM text and an empty string, and a second call
// gives the same PEM. The helper argument may be nil but not an object of another class, and the
// list itself may not be nil. The prefix of 31 characters is the heading line with its newline.
const netapiRow s_SvcHelperRows[] = {
    {"local v = netapi.StringVector(5, 'x') local h = netapi.logLoginHelper() h:GetClientPublicKey(v) local pem = v[0] "
     "netapi.logLoginHelper_GetClientPublicKey(nil, v) "
     "return v:size(), v[1], v[0] == pem, pem:sub(1, 31)",
     "2,\"\",true,\"-----BEGIN RSA PUBLIC KEY-----\n\""},
    {"return netapi.logLoginHelper():GetClientPublicKey(nil)", "error: argument 2 incorrect/missing"},
    {"return netapi.logLoginHelper():PublicEncrypt('bob')", "error: argument 3 incorrect/missing"},
    {"return netapi.logLoginHelper_PublicEncrypt(netapi.BadWordList_t(), 'a', 'b')",
     "error: Error in logLoginHelper_PublicEncrypt, expected a logLoginHelper * at argument number 1\n"},
    {"return netapi.logLoginHelper():GetClientPublicKey(netapi.IntVector())",
     "error: Error in logLoginHelper_GetClientPublicKey, expected a std::vector<std::string > * at argument number "
     "2\n"},
};
INSTANTIATE_TEST_SUITE_P(LoginHelper, netapiServiceRowTest, ::testing::ValuesIn(s_SvcHelperRows), SvcRowName);

// ---- a login against the test peer, driven from Lua ----
const u32 E_SVC_WAIT_MS = 3000;

// Polls pred on the calling thread until it holds or E_SVC_WAIT_MS has passed. The predicates used
// here run Lua code, so they must stay on the thread that owns the state.
template <class Pred>
bool SvcWaitFor(Pred pred)
{
    // The steady clock is used because a change of the system time would shorten or stretch the
    // wait.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(E_SVC_WAIT_MS);
    // The condition is tested before the clock, so one that already holds returns at once, and one
    // that became true during the last sleep still counts.
    while (!pred())
    {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// Reads the arguments back out of a captured call. Args has to be the argument structure of the
// method named in the message, so callers check the method name before they decode.
template <class Args>
Args SvcDecode(const std::string& payload)
{
    // The buffer reads the caller's bytes in place by default, so payload has to live until
    // decoding is done. The returned structure holds its own copies.
    auto buffer =
        std::make_shared<apache::thrift::transport::TMemoryBuffer>((uint8_t*)payload.data(), (uint32_t)payload.size());
    apache::thrift::protocol::TCompactProtocol protocol(buffer);
    std::string name;
    apache::thrift::protocol::TMessageType type;
    int32_t seq;
    // The message header comes before the arguments in the payload. It must be consumed first,
    // even though its name, type and sequence number are not used.
    protocol.readMessageBegin(name, type, seq);
    Args args;
    args.read(&protocol);
    return args;
}

// The server's side: raw RSA with the private half of the test key.
std::string SvcServerDecrypt(const std::string& hex)
{
    std::string block;
    // Takes two digits at a time, "4a" becoming the byte 0x4a. The bound i + 1 skips a single
    // digit at the end, and std::stoi throws if a pair does not start with a hexadecimal digit.
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        block.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    BIO* bio = BIO_new_file(TF_TEST_DATA_DIR "/netapiLoginServerKey.pem", "r");
    EVP_PKEY* key = bio ? PEM_read_bio_PrivateKey(bio, nullptr, nullptr, nullptr) : nullptr;
    BIO_free(bio);
    EVP_PKEY_CTX* ctx = key ? EVP_PKEY_CTX_new(key, nullptr) : nullptr;
    std::string out(block.size(), '\0');
    // Passes the room in out to the decryption, which writes back the length it produced. Without
    // padding, the result is as long as the modulus, 64 bytes here.
    size_t size = out.size();
    // The steps run from left to right and stop at the first failure, so a missing key file never
    // reaches the calls that need a context. These functions report some failures with negative
    // values, hence the comparison with 1. Every failure gives an empty string, which the caller
    // sees as a wrong size.
    if (!ctx || EVP_PKEY_decrypt_init(ctx) != 1 || EVP_PKEY_CTX_set_rsa_padding(ctx, RSA_NO_PADDING) != 1 ||
        EVP_PKEY_decrypt(ctx, (unsigned char*)out.data(), &size, (const unsigned char*)block.data(), block.size()) != 1)
        out.clear();
    EVP_PKEY_CTX_free(ctx);
    EVP_PKEY_free(key);
    return out;
}

// Builds one answer of the server as raw bytes: write makes the client call that stands for the
// notification, and the frame puts the header with the request's id around it. The id has to be
// the one from the request, because the script later pops the answer by it.
std::string SvcNotify(const std::function<void(vkLoginServiceClient&)>& write, u32 requestId)
{
    netpeer::Header h;
    h.m_Service = 3;
    h.m_RequestId = requestId;
    return netpeer::Frame(h, netpeer::Written<vkLoginServiceClient>(write));
}

TEST(netapiLoginLua, LogsInWithTheEncryptedPasswordAndOut)
{
    // Sockets cannot be used on Windows before this call, so it comes ahead of the peer, which
    // listens on one.
    ASSERT_TRUE(Netapi_WinsockInit());
    // Declared before the Lua state and so destroyed after it, which means the connection is gone
    // before the peer it talks to.
    netpeer::Peer peer;
    // One state serves all the chunks of this test. The variables h, c, id and later ck are
    // globals on purpose, since a local would be gone when the next Run starts.
    netapiTestState state;
    const std::string port = std::to_string(peer.GetPort());
    // The built-in key, the encrypted password and the login request.
    EXPECT_EQ("true,128",
              state.Run("h = netapi.logLoginHelper() local k = netapi.GetLocalServerKey(1) "
                        "h:SetServerPublicKey(k.m_Mod, k.m_Exp) local pw = h:PublicEncrypt('Bob', 'Secret') "
                        "c = netapi.vknConnection() c:Create() c:ConnectTo('127.0.0.1', " +
                        port + ") id = c:Login():Login('Bob', pw, '00:11') return id > 0, #pw"));
    // The request may still be on its way when Run returns, so the test waits for it. Without
    // this, taking the first packet below could read from an empty list.
    ASSERT_TRUE(peer.WaitPackets(1, E_SVC_WAIT_MS));
    netpeer::Packet p = peer.GetPackets()[0];
    // The method has to be right before the payload is read as Login arguments, otherwise the
    // decoding would interpret the fields of another call.
    ASSERT_EQ("Login", p.m_Method);
    const auto login = SvcDecode<vkLoginService_Login_args>(p.m_Payload);
    EXPECT_EQ("Bob", login._Login);
    EXPECT_EQ("00:11", login._MacAddress);
    const std::string plain = SvcServerDecrypt(login._Password);
    // The size is checked before the block is cut up, as substr with a start beyond the end
    // throws.
    ASSERT_EQ(64u, plain.size());
    // The login was typed as 'Bob', yet the digest equals the one for 'bob', while the Login field
    // of the request keeps the capital letter.
    EXPECT_EQ("EE5583D0C285AD4CDEB06339A80EC281DB6D9544", plain.substr(0, 40));
    EXPECT_EQ(std::string(24, '\0'), plain.substr(40));

    // The answer pops by the request id as a NotifyLogin record.
    ASSERT_TRUE(peer.SendRaw(SvcNotify(
        [](vkLoginServiceClient& client) {
            // The error code and the cookie are marker values, looked for again in the popped
            // record below.
            logError error;
            error.m_nCode = 5;
            client.NotifyLogin(error, "cookie-1");
        },
        p.m_Header.m_RequestId)));
    // The answer arrives without the script's doing, so the message count is polled. Run returns
    // its result as text, hence the comparison with "1".
    ASSERT_TRUE(SvcWaitFor([&] { return state.Run("return c:GetMessageCount()") == "1"; }));
    // All values are read into a table before the record is deleted, because it cannot be used
    // afterwards. The first two entries compare the record's type with the module's constant, and
    // the last is 1 exactly when the record carries the id that Login returned. The cookie
    // survives the deletion in ck as an ordinary Lua string.
    EXPECT_EQ(
        "45,45,5,\"cookie-1\",\"_p_vkLoginService_NotifyLogin_data_t\",1",
        state.Run("local r = c:PopMessage(id) ck = r.m_strCookie "
                  "local out = {r:GetType(), netapi.vknEContainer_vkLoginService_NotifyLogin, r.m_Error.m_nCode, "
                  "ck, swig_type(r), r:GetRequestID() - id + 1} netapi.delete_vkLoginService_NotifyLogin_data_t(r) "
                  "return unpack(out)"));

    // ReLogin with the cookie, then Logout and its answer.
    EXPECT_EQ("1,2", state.Run("return c:Login():ReLogin('bob', ck, 'mac') - id, c:Login():Logout() - id"));
    // The count covers every packet since the connection was made: the login at index 0, then
    // ReLogin and Logout at 1 and 2 in the order they were called.
    ASSERT_TRUE(peer.WaitPackets(3, E_SVC_WAIT_MS));
    const std::vector<netpeer::Packet> packets = peer.GetPackets();
    ASSERT_EQ("ReLogin", packets[1].m_Method);
    const auto relogin = SvcDecode<vkLoginService_ReLogin_args>(packets[1].m_Payload);
    EXPECT_EQ("bob", relogin._Login);
    // The cookie sent by the peer in the login answer has come back to it, having passed through
    // the record and the Lua global ck.
    EXPECT_EQ("cookie-1", relogin._Cookie);
    EXPECT_EQ("mac", relogin._MacAddress);
    ASSERT_EQ("Logout", packets[2].m_Method);
    // Only the Logout is answered. Its request id equals id + 2 on the Lua side, which is the id
    // popped below, and the ReLogin stays without a reply.
    ASSERT_TRUE(peer.SendRaw(SvcNotify(
        [](vkLoginServiceClient& client) {
            logError error;
            error.m_nCode = 5;
            client.NotifyLogout(error);
        },
        packets[2].m_Header.m_RequestId)));
    // The count can be 1 again because the login answer was already popped, so this message must
    // be the new one.
    ASSERT_TRUE(SvcWaitFor([&] { return state.Run("return c:GetMessageCount()") == "1"; }));
    // The type and the code are saved in locals before the record is deleted. The connection is
    // then closed and destroyed by the script while the peer still exists.
    EXPECT_EQ("46,5", state.Run("local r = c:PopMessage(id + 2) local t, code = r:GetType(), r.m_Error.m_nCode "
                                "netapi.delete_vkLoginService_NotifyLogout_data_t(r) c:Disconnect() c:Destroy() "
                                "return t, code"));
}
} // namespace
