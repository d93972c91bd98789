/*
 * Supports calls from Lua into registered C++ objects: it finds the object behind argument 1,
 * keeps error texts for raising, and records which tables and functions were registered. Objects
 * are looked up in the csScriptTarget registry before use, with the last lookup cached by the
 * registry's generation. A table must be noted before its functions, because NoteFunction finds
 * the table's name by its address. The cache, the last logged message and the surface record are
 * statics shared by all Lua states.
 */
#include "csScriptDispatch.h"

#include <algorithm>
#include <map>

namespace csScriptDispatch
{
const char* const kSelfError = "must be userdata or a table with a userdata member called __object";

// The size must be at least 1. strncpy writes no terminator when the text fills the buffer, hence
// the explicit one.
void KeepMessage(char* out, size_t size, const char* text)
{
    std::strncpy(out, text ? text : "", size - 1);
    out[size - 1] = 0;
}

namespace
{
std::string& LastLoggedMessage()
{
    static std::string s_Text;
    return s_Text;
}
} // namespace

void KeepLoggedMessage(char* out, size_t size, const std::string& text)
{
    KeepMessage(out, size, text.c_str());
    // Remembers the cut copy and not the full text, because the copy is what gets raised and later
    // compared.
    LastLoggedMessage() = out;
}

bool IsLoggedMessage(const char* message)
{
    const std::string& last = LastLoggedMessage();
    // An empty text never matches; otherwise a message starting with a line break would count as
    // logged.
    if (!message || last.empty())
        return false;
    // For "bad id\nstack traceback:..." the compared part is "bad id", and its length must match
    // as well, so a mere prefix is not enough.
    const size_t line = std::strcspn(message, "\n");
    return line == last.size() && std::strncmp(message, last.c_str(), line) == 0;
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
    {
        // The key comes from the closure's environment (set at registration),
        // which spares hashing the name on every call.
        lua_rawgeti(L, LUA_ENVIRONINDEX, 1);
        // A raw read, so an __index metamethod cannot supply the object.
        lua_rawget(L, 1);
        address = lua_touserdata(L, -1);
        // Reached when the closure's environment holds no key or the table has no object under it;
        // the name is then looked up directly.
        if (!address)
        {
            lua_pop(L, 1);
            lua_pushliteral(L, "__object");
            lua_rawget(L, 1);
            const int type = lua_type(L, -1);
            if (type != LUA_TLIGHTUSERDATA && type != LUA_TUSERDATA)
            {
                // Raised without a position prefix: the text is the whole message.
                lua_pushliteral(L, "The table does not have a userdata member called __object.");
                lua_error(L);
            }
            address = lua_touserdata(L, -1);
        }
        lua_pop(L, 1); // a missing argument must stay missing
        break;
    }
    default:
        luaL_argerror(L, 1, kSelfError);
        break;
    }
    // Only objects that were registered and still live are served; the last one
    // found is remembered until the registry changes.
    static const void* s_pLastAddress = nullptr;
    static csScriptTarget* s_pLastTarget = nullptr;
    static u32 s_uLastGeneration = 0;
    csScriptTarget* target;
    // A null address always takes the slow path, so it cannot match the cache's initial null.
    // Comparing the generation keeps a target from being served after the registry has changed.
    if (address && address == s_pLastAddress && s_uLastGeneration == csScriptTarget::s_GetGeneration())
        target = s_pLastTarget;
    else
    {
        target = csScriptTarget::s_Find(address);
        // Failed lookups are remembered too, as a null target, and are refused below on each call.
        s_pLastAddress = address;
        s_pLastTarget = target;
        s_uLastGeneration = csScriptTarget::s_GetGeneration();
    }
    if (!target)
        luaL_argerror(L, 1, kSelfError);
    return target;
}

void SetKeyEnvironment(LuaPlus::LuaObject& table, const char* name)
{
    lua_State* L = table.GetCState();
    if (!L)
        return;
    auto fn = [&](lua_State* S) {
        table.Push(S);
        lua_getfield(S, -1, name);
        // Only C closures get the environment; a Lua function stored under the name keeps its own.
        if (!lua_iscfunction(S, -1))
            return;
        // One shared environment per state: { "__object" }.
        static char s_cKey;
        // The address of the static serves as the registry key, so it cannot clash with a string
        // key; its value is not used.
        lua_pushlightuserdata(S, &s_cKey);
        lua_rawget(S, LUA_REGISTRYINDEX);
        if (!lua_istable(S, -1))
        {
            lua_pop(S, 1);
            lua_createtable(S, 1, 0);
            lua_pushliteral(S, "__object");
            lua_rawseti(S, -2, 1);
            lua_pushlightuserdata(S, &s_cKey);
            // The copy is consumed by lua_rawset, which leaves the environment on top for
            // lua_setfenv.
            lua_pushvalue(S, -2);
            lua_rawset(S, LUA_REGISTRYINDEX);
        }
        lua_setfenv(S, -2);
    };
    LuaPlus::RunProtected(L, fn);
}

namespace
{
struct Surface
{
    std::vector<std::string> m_vLines;
    std::map<const void*, std::string> m_Tables; // Meta table -> table name
};

Surface& TheSurface()
{
    static Surface s_Surface;
    return s_Surface;
}

// The address only identifies the table and does not keep it alive. The stack ends at the height
// it had.
const void* TableAddress(const LuaPlus::LuaObject& meta)
{
    lua_State* L = meta.GetCState();
    if (!L || !meta.IsTable())
        return nullptr;
    meta.Push(L);
    const void* address = lua_topointer(L, -1);
    lua_pop(L, 1);
    return address;
}

void DropTableLines(std::vector<std::string>& lines, const std::string& name)
{
    // The colon keeps other tables out: dropping "Quest" leaves "QuestLog:Start()>-" in place.
    const std::string prefix = name + ":";
    lines.erase(std::remove_if(lines.begin(), lines.end(),
                               [&](const std::string& line) { return line == name || line.rfind(prefix, 0) == 0; }),
                lines.end());
}
} // namespace

void NoteTable(const LuaPlus::LuaObject& meta, const char* name)
{
    if (!name)
        return;
    Surface& surface = TheSurface();
    DropTableLines(surface.m_vLines, name);
    surface.m_vLines.emplace_back(name);
    if (const void* address = TableAddress(meta))
        surface.m_Tables[address] = name;
}

void NoteTableRemoved(const char* name)
{
    if (!name)
        return;
    Surface& surface = TheSurface();
    DropTableLines(surface.m_vLines, name);
    // Several addresses can carry the same name, so the whole map is walked; erase returns the
    // next valid iterator.
    for (auto it = surface.m_Tables.begin(); it != surface.m_Tables.end();)
        it = it->second == name ? surface.m_Tables.erase(it) : std::next(it);
}

void NoteFunction(const LuaPlus::LuaObject& meta, const char* name, const char* signature)
{
    Surface& surface = TheSurface();
    // A meta that is not a table gives a null address, which NoteTable never stores, so it is not
    // found.
    const auto table = surface.m_Tables.find(TableAddress(meta));
    // Functions stored on a table no registration named are not part of the surface.
    if (table == surface.m_Tables.end() || !name)
        return;
    std::string line = table->second;
    line += ':';
    line += name;
    line += signature;
    // A function registered again under its name keeps one line.
    std::vector<std::string>& lines = surface.m_vLines;
    // Ending at the parenthesis matches any signature of this function, but not a longer name:
    // "Quest:Start(" does not match "Quest:StartAll(s)>b".
    const std::string head = table->second + ":" + name + "(";
    lines.erase(std::remove_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(head, 0) == 0; }),
                lines.end());
    lines.push_back(std::move(line));
}

// Returns the live list, so later registrations change what the caller sees.
const std::vector<std::string>& GetSurface() { return TheSurface().m_vLines; }

void ClearSurface()
{
    Surface& surface = TheSurface();
    surface.m_vLines.clear();
    // With the addresses gone, functions added to earlier tables go unrecorded until NoteTable
    // names those tables again.
    surface.m_Tables.clear();
}

csScriptTarget* CheckBound(lua_State* L, csScriptTarget* target)
{
    // The stored pointer is only looked up here, before BoundDispatch casts or calls through it.
    csScriptTarget* found = csScriptTarget::s_Find(target);
    if (!found)
    {
        lua_pushliteral(L, "The bound object no longer exists.");
        lua_error(L);
    }
    return found;
}
} // namespace csScriptDispatch
