// The connection class, popping and peeking, the push table, the records and
// the exception class; the lifetimes of queued and peeked records.
#include <gtest/gtest.h>

#include "netapiPush.h"
#include "netapiTestState.h"

namespace
{
// A created connection with three records: types 45, 49, 45, request ids 7, 8, 9.
const char* const s_Queued = "local c = netapi.vknConnection() c:Create() "
                             "test_queue(c, 45, 7) test_queue(c, 49, 8) test_queue(c, 45, 9) ";

const netapiRow s_ConnectionRows[] = {
    // Popping by type, request id and in order.
    {"local a = c:PopMessageWithType(45) local b = c:PopMessage(9) local n = c:GetMessageCount() "
     "local d = c:PopMessage() local out = {a:GetRequestID(), b:GetRequestID(), n, d:GetType(), d:GetRequestID()} "
     "netapi.delete_vknContainer(a) netapi.delete_vknContainer(b) netapi.delete_vknContainer(d) "
     "return unpack(out)",
     "7,9,1,49,8"},
    {"local r = c:PopMessage(8) local t, n = swig_type(r), r:GetType() netapi.delete_vknContainer(r) return t, n",
     "\"_p_vknContainer\",49"},
    {"return c:PeekMessageWithType(49), c:PeekMessageWithType(50), c:GetMessageCount()", "true,false,3"},
    // Two peeks give two objects of one record; the count stays.
    {"local p = c:PeekMessageNoType() local q = c:PeekMessageNoType() "
     "return swig_equals(p, q), p:GetRequestID(), c:GetMessageCount()",
     "true,7,3"},
    // A popped record is the script's: deleted once, then its handle counts as missing.
    {"local r = c:PopMessage() netapi.delete_vknContainer(r) return r:GetType()",
     "error: argument 1 incorrect/missing"},
    // A peeked record belongs to the queue: deleting it raises and destroys nothing.
    {"local p = c:PeekMessageNoType() local ok, e = pcall(netapi.delete_vknContainer, p) "
     "return ok, e, p:GetType(), c:GetMessageCount()",
     "false,\"delete_vknContainer: the object belongs to native code and is not deleted\",45,3"},
    // Popping a peeked record hands it to the script; the peek handle follows it.
    {"local p = c:PeekMessageNoType() local r = c:PopMessage() netapi.delete_vknContainer(r) "
     "return swig_equals(p, r), pcall(netapi.vknContainer_GetType, p)",
     "true,false,\"argument 1 incorrect/missing\""},
    // Flush and Destroy take the peeked records' handles with them.
    {"local p = c:PeekMessageNoType() c:Flush() return c:GetMessageCount(), pcall(netapi.vknContainer_GetType, p)",
     "0,false,\"argument 1 incorrect/missing\""},
    {"local p = c:PeekMessageNoType() c:Destroy() return c:GetMessageCount(), pcall(netapi.vknContainer_GetType, p)",
     "0,false,\"argument 1 incorrect/missing\""},
    // So does the deferred flush after a lost connection, on the next call.
    {"local p = c:PeekMessageNoType() test_lost(c) local n = c:GetMessageCount() "
     "return n, pcall(netapi.vknContainer_GetType, p)",
     "0,false,\"argument 1 incorrect/missing\""},
    // Popped records outlive their connection.
    {"local r = c:PopMessage() netapi.delete_vknConnection(c) local id = r:GetRequestID() "
     "netapi.delete_vknContainer(r) return id, pcall(c.GetMessageCount, c)",
     "7,false,\"argument 1 incorrect/missing\""},
    // Three arguments fit no form.
    {"return c:PopMessage(1, 2)", "error: No matching function for overloaded 'vknConnection_PopMessage'"},
    {"return c:PopMessage(netapi.ServerKey())",
     "error: No matching function for overloaded 'vknConnection_PopMessage'"},
    {"return c:PopMessage(nil)", ""},
    // Service objects live with the connection.
    {"local l = c:Login() c:Destroy() local ok, e = pcall(netapi.vknContainer_GetType, l) "
     "return swig_type(l), ok, e, c:Login()",
     "\"_p_vkLoginService\",false,\"argument 1 incorrect/missing\",nil"},
    {"local l = c:Chat() return pcall(netapi.delete_vknContainer, l)",
     "false,\"Error in delete_vknContainer, expected a vknContainer * at argument number 1\n\""},
};

const netapiRow s_FreshRows[] = {
    // A connection that was never created.
    {"local c = netapi.vknConnection() return c:ConnectTo('localhost', 1), c:GetMessageCount(), "
     "c:PeekMessageWithType(45), c:IsConnected(), c:IsConnecting(), select('#', c:PopMessage())",
     "false,0,false,false,false,0"},
    {"local c = netapi.vknConnection() c:Flush() return c:GetMessageCount(), c:Login(), c:SimNet()", "0,nil,nil"},
    {"local c = netapi.vknConnection() return c:Create(), c:Create(), c:Destroy(), c:Create()", "true,true,true,true"},
    {"local c = netapi.vknConnection() c:Create() return select('#', c:PopMessage()), c:GetMessageCount(), "
     "c:PeekMessageWithType(45)",
     "0,0,false"},
    {"local c = netapi.vknConnection() c:Create() test_queue(c, 500, 3) local r = c:PopMessage() "
     "local out = {swig_type(r), r:GetType(), r:GetRequestID()} netapi.delete_vknContainer(r) return unpack(out)",
     "\"_p_vknContainer\",500,3"},
    {"local c = netapi.vknConnection() c:Create() test_queue(c, 45, 1) c:Flush() return c:GetMessageCount()", "0"},
    // Events and the exception.
    {"local e = netapi.Event_SocketError() return e:GetType(), e:GetRequestID(), swig_type(e)",
     "2,0,\"_p_Event_SocketError\""},
    {"local e = netapi.Event_ConnectionResetByPeer() e:SetRequestID(4) "
     "return e:GetType(), netapi.vknContainer_GetRequestID(e)",
     "1,4"},
    {"local x = netapi.vknException('a\\0b') local m = x:msg() return m:size(), swig_type(m)", "3,\"_p_std__string\""},
    {"local x = netapi.vknException() return x:msg():size()", "0"},
    {"return netapi.vknException(1, 2)", "error: No matching function for overloaded 'new_vknException'"},
    {"return netapi.vknException({})", "error: No matching function for overloaded 'new_vknException'"},
    // The message dies with its exception.
    {"local x = netapi.vknException('abc') local m = x:msg() netapi.delete_vknException(x) return pcall(m.size, m)",
     "false,\"argument 1 incorrect/missing\""},
    {"local x = netapi.vknException('abc') local m = x:msg() x = nil collectgarbage() collectgarbage() "
     "return m:size()",
     "3"},
    // Wrong arguments.
    {"local c = netapi.vknConnection() return c:ConnectTo(5)", "error: argument 3 incorrect/missing"},
    {"local c = netapi.vknConnection() return c:PopMessageWithType('x')", "error: argument 2 incorrect/missing"},
    {"local c = netapi.vknConnection() netapi.delete_vknConnection(c) netapi.delete_vknConnection(c)",
     "error: argument 1 incorrect/missing"},
};

INSTANTIATE_TEST_SUITE_P(Queued, netapiRowTest, ::testing::ValuesIn(netapiWithSetup(s_Queued, s_ConnectionRows)));

INSTANTIATE_TEST_SUITE_P(Fresh, netapiRowTest, ::testing::ValuesIn(s_FreshRows));

TEST(netapiPushTable, HoldsTheNinetyFiveRows)
{
    vknPushTable& table = vknPushTable::s_Get();
    table.Fill();
    EXPECT_EQ(95u, table.Size());
    for (s32 id : {1, 2, 16, 23, 44, 46, 48, 59, 65, 69, 91, 108, 135, 137, 146, 179, 184, 191, 193, 197, 209})
        EXPECT_TRUE(table.Has(id)) << id;
    for (s32 id : {0, 3, 15, 24, 47, 60, 64, 70, 109, 136, 145, 180, 183, 190, 198, 208, 210})
        EXPECT_FALSE(table.Has(id)) << id;
    // A second fill starts over.
    table.Fill();
    EXPECT_EQ(95u, table.Size());
}

TEST(netapiConnectionLifetime, ClosingTheStateFreesOwnedObjectsOnce)
{
    // Run under the sanitizers: every Lua-owned object is destroyed exactly once.
    netapiTestState state;
    EXPECT_EQ("", state.Run("c = netapi.vknConnection() c:Create() test_queue(c, 45, 1) test_queue(c, 2, 2) "
                            "p = c:PeekMessageNoType() r = c:PopMessageWithType(2) k = netapi.ServerKey() "
                            "l = c:Login() netapi.delete_vknContainer(r)"));
}
} // namespace
