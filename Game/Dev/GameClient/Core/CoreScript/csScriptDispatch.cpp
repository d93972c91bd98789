#include "csScriptDispatch.h"

namespace csScriptDispatch
{
const char* const kSelfError = "must be userdata or a table with a userdata member called __object";

void KeepMessage(char* out, size_t size, const char* text)
{
    std::strncpy(out, text ? text : "", size - 1);
    out[size - 1] = 0;
}

csScriptTarget* FindSelf(lua_State* L)
{
    const void* address = nullptr;
    switch (lua_type(L, 1))
    {
    case LUA_TUSERDATA:
        // The object is the pointer in the block's first word.
        if (lua_objlen(L, 1) >= sizeof(void*))
            std::memcpy(&address, lua_touserdata(L, 1), sizeof(address));
        break;
    case LUA_TTABLE:
        lua_pushliteral(L, "__object");
        lua_rawget(L, 1);
        if (lua_type(L, -1) != LUA_TLIGHTUSERDATA && lua_type(L, -1) != LUA_TUSERDATA)
        {
            // Raised without a position prefix: the text is the whole message.
            lua_pushliteral(L, "The table does not have a userdata member called __object.");
            lua_error(L);
        }
        address = lua_touserdata(L, -1);
        lua_pop(L, 1);
        break;
    default: luaL_argerror(L, 1, kSelfError); break;
    }
    // Only objects that were registered and still live are served.
    csScriptTarget* target = csScriptTarget::s_Find(address);
    if (!target)
        luaL_argerror(L, 1, kSelfError);
    return target;
}

csScriptTarget* CheckBound(lua_State* L, csScriptTarget* target)
{
    csScriptTarget* found = csScriptTarget::s_Find(target);
    if (!found)
    {
        lua_pushliteral(L, "The bound object no longer exists.");
        lua_error(L);
    }
    return found;
}
} // namespace csScriptDispatch
