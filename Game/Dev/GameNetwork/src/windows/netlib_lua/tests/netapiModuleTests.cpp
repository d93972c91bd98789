// Opening, conventions and module functions, constants and variables.
#include <gtest/gtest.h>
#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include "netapi.h"
#include "netapiTestState.h"

// The Lua headers declare plain C functions without a linkage block of their own. Included outside
// this block, their names would be mangled and not found by the linker.
extern "C"
{
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

namespace
{
// Expected texts list the returned values with commas, strings in quotes, and errors after "error:
// "; a call that returns nothing gives an empty text. In the number rows, unsigned arguments are
// truncated and wrapped at 2^32, so -1.9 gives 4294967295 and 2^32 + 5 gives 5, while NaN,
// infinity and 2^63 give 4294967295. Signed arguments that do not fit become -2147483648, which is
// why a record queued under that type is found for 2^31, NaN and infinity. Assigning to a variable
// such as traResourceType_MAXVALUE is ignored without an error, but a function's name can be
// replaced.
const netapiRow s_ModuleRows[] = {
    // Module functions and the built-in key.
    {"return netapi.GetNetworkApiVersion(), netapi.VKNETWORK_API_VERSION", "1,100"},
    {"return netapi.GetNetworkApiVersion(1, 2)", "1"},
    {"return netapi.GetLocalServerKey()", "error: argument 1 incorrect/missing"},
    {"return netapi.GetLocalServerKey(1) ~= nil", "true"},
    {"local k = netapi.GetLocalServerKey('x') return #k.m_Mod, #k.m_Exp, k.m_Mod:match('^%d+$') ~= nil", "155,2,true"},
    {"return netapi.GetLocalServerKey({})", "error: argument 1 incorrect/missing"},
    // ServerKey.
    {"local k = netapi.ServerKey() return k.m_Mod, k.m_Exp", "\"\",\"\""},
    {"local k = netapi.new_ServerKey() k.m_Mod = 'a\\0b' k.m_Exp = 7 return k.m_Mod, k.m_Exp", "\"a\\0b\",\"7\""},
    {"local k = netapi.ServerKey() k.m_Mod = {} return k.m_Mod", "error: argument 2 incorrect/missing"},
    {"local k = netapi.ServerKey() netapi.delete_ServerKey(k) return k.m_Mod", "error: argument 1 incorrect/missing"},
    // Argument checks and their two messages.
    {"return netapi.vknConnection_IsConnected(5)", "error: argument 1 incorrect/missing"},
    {"return netapi.vknConnection_IsConnected(netapi.ServerKey())",
     "error: Error in vknConnection_IsConnected, expected a vknConnection * at argument number 1\n"},
    {"return netapi.vknConnection_IsConnected()", "error: argument 1 incorrect/missing"},
    {"return netapi.vknConnection_IsConnected(io.stdout)",
     "error: Error in vknConnection_IsConnected, expected a vknConnection * at argument number 1\n"},
    {"return netapi.vknConnection_IsConnected(nil)", ""},
    // swig_type and swig_equals.
    {"return swig_type(netapi.ServerKey()), swig_type(netapi.vknConnection())",
     "\"_p_ServerKey\",\"_p_vknConnection\""},
    {"return select('#', swig_type(1)), select('#', swig_equals(1, 2))", "0,0"},
    {"local c = netapi.vknConnection() local d = c return swig_equals(c, d), swig_equals(c, netapi.vknConnection())",
     "true,false"},
    // The module table takes no new names.
    {"netapi.foo = 1 return netapi.foo, rawget(netapi, 'foo')", "nil,nil"},
    {"netapi.GetNetworkApiVersion = 5 return netapi.GetNetworkApiVersion", "5"},
    // Records through their base class.
    {"return netapi.vknContainer_GetType(netapi.Event_SocketError())", "2"},
    {"return netapi.vknContainer_GetType(netapi.ServerKey())",
     "error: Error in vknContainer_GetType, expected a vknContainer * at argument number 1\n"},
    // Number conversions: signed and unsigned.
    {"local e = netapi.Event_SocketError() local out = {} "
     "for _, v in ipairs({1.9, -1.9, '7', 2^31, 0/0, -1, 2^32, 2^32 + 5, 2^63, -(2^63), 1/0}) do "
     "e:SetRequestID(v) out[#out + 1] = e:GetRequestID() end return table.concat(out, ' ')",
     "\"1 4294967295 7 2147483648 4294967295 4294967295 0 5 4294967295 4294967295 4294967295\""},
    {"local c = netapi.vknConnection() c:Create() local out = {} "
     "for _, v in ipairs({1.9, -1.9, '7', 2^31, 0/0, -(2^31), -(2^31) - 1, 1/0}) do "
     "test_queue(c, -2147483648, 1) out[#out + 1] = tostring(c:PeekMessageWithType(v)) c:Flush() end "
     "return table.concat(out, ' ')",
     "\"false false false true true true true true\""},
    // Constants and variables.
    {"return netapi.___VKLOGINSERVICE_START, netapi.___VKLOGINSERVICE_END, netapi.SERIALIZEDELIMITER", "25,60,\";\""},
    {"return netapi.bacCDSEStatus_FAILED_FIRST, netapi.bacCDSEStatus_FAILED_MAXQUOTA, "
     "netapi.bacCDSEStatus_FAILED_LAST, netapi.bacCDSEStatus_FAILED_OTHER_ERROR",
     "4,4,9,9"},
    {"return netapi.bacCitySaveEStatus_CLIENT_QUERY, netapi.traAlertState_CONTRACT_REACTIVATED, "
     "netapi.traAlertState_BAD_CONTRACT_STATE",
     "256,12,101"},
    {"return netapi.vknEContainer_vkLoginService_NotifyLogin, netapi.vknEContainer_COUNT", "45,211"},
    {"netapi.traResourceType_MAXVALUE = 3 return netapi.traResourceType_MAXVALUE, "
     "netapi.traResourceType_INVALIDVALUE, rawget(netapi, 'traResourceType_MAXVALUE')",
     "21,0,nil"},
    {"return netapi.traResourceType_MAXVALUE_get(7), netapi.traResourceType_INVALIDVALUE_get()", "21,0"},
    // Objects' index handlers: environment first, then attributes and methods.
    {"local k = netapi.ServerKey() return k.print == print, type(k.nothing)", "true,\"nil\""},
    {"local k = netapi.ServerKey() k.print = 1 k.undefined = 2 return print ~= 1, undefined, k.undefined",
     "true,nil,nil"},
    {"local k = netapi.ServerKey() local j = netapi.ServerKey() k.m_Mod = j return m_Mod",
     "error: argument 2 incorrect/missing"},
};

// Cases are numbered by their place in the table, so a row inserted in the middle renumbers the
// ones after it. New rows at the end keep the existing test names stable.
INSTANTIATE_TEST_SUITE_P(Module, netapiRowTest, ::testing::ValuesIn(s_ModuleRows));

TEST(netapiOpening, LeavesTheStackAndRegistersEverything)
{
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    // A marker below whatever Netapi_Init pushes. The height must be 1 again afterwards with 42
    // still on top, so the returned 1 does not mean that a value was left on the stack.
    lua_pushinteger(L, 42);
    EXPECT_EQ(1, Netapi_Init(L));
    EXPECT_EQ(1, lua_gettop(L));
    EXPECT_EQ(42, lua_tointeger(L, -1));
    // The classes are kept in the registry, out of reach of a script's assignments to netapi.
    lua_getfield(L, LUA_REGISTRYINDEX, "SWIG");
    ASSERT_TRUE(lua_istable(L, -1));
    lua_getfield(L, -1, "vknConnection");
    ASSERT_TRUE(lua_istable(L, -1));
    // The names with a dot are entries of the binding's own, while the ones with underscores are
    // the metamethods Lua itself calls for an object, including the one that runs when it is
    // collected.
    for (const char* field : {".type", ".get", ".set", ".fn", "__index", "__newindex", "__gc"})
    {
        lua_getfield(L, -1, field);
        EXPECT_FALSE(lua_isnil(L, -1)) << field;
        lua_pop(L, 1);
    }
    // Takes off the class table and the "SWIG" table, so that the next lookup starts again from
    // the marker alone.
    lua_pop(L, 2);
    lua_getfield(L, LUA_REGISTRYINDEX, "swig_runtime_data_type_pointer3");
    ASSERT_TRUE(lua_istable(L, -1));
    // Types are stored under their mangled name, the same text that swig_type returns, as bare
    // pointers that Lua does not own or collect.
    lua_getfield(L, -1, "_p_vknConnection");
    EXPECT_TRUE(lua_islightuserdata(L, -1));
    lua_pop(L, 2);
    // A second opening replaces the module and keeps working objects.
    ASSERT_EQ(0, luaL_dostring(L, "old = netapi local k = netapi.ServerKey() k.m_Exp = '3' kept = k"));
    EXPECT_EQ(1, Netapi_Init(L));
    // The field must still be readable after the reopening, so an existing object may not depend
    // on the module table it was made from.
    ASSERT_EQ(0, luaL_dostring(L, "assert(netapi ~= old) assert(kept.m_Exp == '3')"));
    lua_close(L);
}

TEST(netapiOpening, CountsTheConstants)
{
    // Everything in the module table that is not a function is counted, so adding or removing a
    // single constant changes the number expected here.
    netapiTestState state;
    EXPECT_EQ("592", state.Run("local n = 0 for k, v in pairs(netapi) do if type(v) ~= 'function' then n = n + 1 end "
                               "end return n"));
}
} // namespace

namespace
{
// The throwaway key built into the tests' module is the public half of the
// key kept in tests/data: its modulus and exponent match.
TEST(netapiServerKey, BuiltInKeyIsThePublicHalfOfTheTestKey)
{
    // The directory macro is a string literal that joins with the file name at compile time. The
    // path is shown on failure, since a wrong data directory is a likely reason for it.
    const std::string path = std::string(TF_TEST_DATA_DIR "/netapiLoginServerKey.pem");
    BIO* bio = BIO_new_file(path.c_str(), "r");
    ASSERT_NE(nullptr, bio) << path;
    EVP_PKEY* key = PEM_read_bio_PrivateKey(bio, nullptr, nullptr, nullptr);
    // The key that was read does not depend on the file, so the BIO is freed before the key is
    // checked and is released even if reading failed.
    BIO_free(bio);
    ASSERT_NE(nullptr, key);
    // Both start as null so that the calls below allocate them, which makes this test responsible
    // for freeing them at the end.
    BIGNUM* n = nullptr;
    BIGNUM* e = nullptr;
    ASSERT_EQ(1, EVP_PKEY_get_bn_param(key, "n", &n));
    ASSERT_EQ(1, EVP_PKEY_get_bn_param(key, "e", &e));
    char* nText = BN_bn2dec(n);
    char* eText = BN_bn2dec(e);
    netapiTestState state;
    // Run puts strings in quotes, so the expected text is built with them. The numbers are
    // compared as decimal text, which means the built-in key has to be written as BN_bn2dec writes
    // it, without leading zeros.
    EXPECT_EQ("\"" + std::string(nText) + "\",\"" + eText + "\"",
              state.Run("local k = netapi.GetLocalServerKey('') return k.m_Mod, k.m_Exp"));
    OPENSSL_free(nText);
    OPENSSL_free(eText);
    BN_free(n);
    BN_free(e);
    EVP_PKEY_free(key);
}
} // namespace
