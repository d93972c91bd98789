// The netapi Lua module: the input is a program of calls. Each call picks one of
// the module's functions (sorted by name; ConnectTo is left out so that no run
// reaches the network), a count of arguments and each argument (nil, a number of
// any bit pattern, a small integer, a string, a boolean or a value kept from an
// earlier call), runs it protected, and keeps an object it returns in one of
// eight slots. Deletes, collections, views and peeked records mix freely.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "netapi.h"
#include "tfFuzzSupport.h"

extern "C"
{
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

namespace
{
const size_t E_SLOTS = 8;
const int E_MAX_CALLS = 64;

using Reader = tfFuzzBytes;

const char* const s_Setup = "P = { netapi.IntVector(2), netapi.StringVector(1, 'a'), netapi.rzcBuffer('abc'), "
                            "netapi.rzcEncString(), netapi.vknConnection(), netapi.ServerKey(), "
                            "netapi.vknException('m'), netapi.DoubleVector(1, 0.5) } P[5]:Create()";

void PushArgument(lua_State* L, Reader& in, int pool)
{
    switch (in.Byte() % 6)
    {
    case 0:
        lua_pushnil(L);
        break;
    case 1:
    {
        uint64_t bits = 0;
        for (int i = 0; i < 8; ++i)
            bits = bits << 8 | in.Byte();
        double d = 0;
        std::memcpy(&d, &bits, sizeof d);
        lua_pushnumber(L, d);
        break;
    }
    case 2:
        lua_pushnumber(L, static_cast<int8_t>(in.Byte()));
        break;
    case 3:
    {
        std::string s(in.Byte() % 40, '\0');
        for (char& c : s)
            c = static_cast<char>(in.Byte());
        lua_pushlstring(L, s.data(), s.size());
        break;
    }
    case 4:
        lua_pushboolean(L, in.Byte() & 1);
        break;
    default:
        lua_rawgeti(L, pool, 1 + in.Byte() % E_SLOTS);
        break;
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tfFuzzSetUp();
    lua_State* L = luaL_newstate();
    lua_pushcfunction(L, &luaopen_base);
    lua_call(L, 0, 0);
    Netapi_Init(L);
    if (luaL_dostring(L, s_Setup) != 0)
        abort();
    // The functions, sorted by name so that an input always calls the same ones.
    std::vector<std::string> names;
    lua_getglobal(L, "netapi");
    lua_pushnil(L);
    while (lua_next(L, -2))
    {
        if (lua_isfunction(L, -1) && std::strstr(lua_tostring(L, -2), "ConnectTo") == nullptr)
            names.emplace_back(lua_tostring(L, -2));
        lua_pop(L, 1);
    }
    std::sort(names.begin(), names.end());
    const int module = lua_gettop(L);
    lua_getglobal(L, "P");
    const int pool = lua_gettop(L);

    Reader in{data, size};
    for (int call = 0; call < E_MAX_CALLS && in.m_uLeft; ++call)
    {
        const uint8_t pick = in.Byte();
        if (pick == 0xFF)
        {
            lua_gc(L, LUA_GCCOLLECT, 0);
            continue;
        }
        const std::string& name = names[(pick << 8 | in.Byte()) % names.size()];
        lua_getfield(L, module, name.c_str());
        const int args = in.Byte() % 5;
        for (int i = 0; i < args; ++i)
            PushArgument(L, in, pool);
        const int base = lua_gettop(L) - args - 1;
        if (lua_pcall(L, args, LUA_MULTRET, 0) == 0 && lua_gettop(L) > base && lua_isuserdata(L, base + 1))
        {
            lua_pushvalue(L, base + 1);
            lua_rawseti(L, pool, 1 + in.Byte() % E_SLOTS);
        }
        lua_settop(L, pool);
    }
    lua_close(L);
    return 0;
}
