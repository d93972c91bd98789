#include "LuaPlus.h"

#include <cstdlib>
#include <cstring>

extern "C"
{
#include <lualib.h>
#include <lxplib.h>
}

namespace
{
const char* const kWideMeta = "LuaPlus.WString";

lua_Alloc s_pDefaultAlloc = nullptr;
void* s_pDefaultAllocData = nullptr;

void* PlainAlloc(void*, void* block, size_t, size_t newSize)
{
    if (newSize == 0)
    {
        std::free(block);
        return nullptr;
    }
    return std::realloc(block, newSize);
}

void AppendUtf8(std::string& out, unsigned cp)
{
    if (cp < 0x80)
        out += char(cp);
    else if (cp < 0x800)
    {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    }
    else if (cp < 0x10000)
    {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
    else
    {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

// Metamethods of wide text. They run inside Lua and hold no C++ objects across
// a raising call.
int WideEq(lua_State* L)
{
    const size_t a = lua_wstrlen(L, 1), b = lua_wstrlen(L, 2);
    const char16_t* x = lua_towstring(L, 1);
    const char16_t* y = lua_towstring(L, 2);
    lua_pushboolean(L, x && y && a == b && std::memcmp(x, y, a * sizeof(char16_t)) == 0);
    return 1;
}

int WideLen(lua_State* L)
{
    lua_pushinteger(L, lua_Integer(lua_wstrlen(L, 1)));
    return 1;
}

int WideToString(lua_State* L)
{
    const char16_t* text = lua_towstring(L, 1);
    const size_t n = lua_wstrlen(L, 1);
    luaL_Buffer b;
    luaL_buffinit(L, &b);
    for (size_t i = 0; text && i < n; ++i)
    {
        unsigned cp = text[i];
        if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < n && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000)
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[++i] - 0xDC00);
        else if (cp >= 0xD800 && cp < 0xE000)
            cp = 0xFFFD;
        char piece[4];
        int k = 0;
        if (cp < 0x80)
            piece[k++] = char(cp);
        else if (cp < 0x800)
        {
            piece[k++] = char(0xC0 | (cp >> 6));
            piece[k++] = char(0x80 | (cp & 0x3F));
        }
        else if (cp < 0x10000)
        {
            piece[k++] = char(0xE0 | (cp >> 12));
            piece[k++] = char(0x80 | ((cp >> 6) & 0x3F));
            piece[k++] = char(0x80 | (cp & 0x3F));
        }
        else
        {
            piece[k++] = char(0xF0 | (cp >> 18));
            piece[k++] = char(0x80 | ((cp >> 12) & 0x3F));
            piece[k++] = char(0x80 | ((cp >> 6) & 0x3F));
            piece[k++] = char(0x80 | (cp & 0x3F));
        }
        luaL_addlstring(&b, piece, size_t(k));
    }
    luaL_pushresult(&b);
    return 1;
}

int OpenWide(lua_State* L)
{
    luaL_newmetatable(L, kWideMeta);
    lua_pushcfunction(L, &WideEq);
    lua_setfield(L, -2, "__eq");
    lua_pushcfunction(L, &WideLen);
    lua_setfield(L, -2, "__len");
    lua_pushcfunction(L, &WideToString);
    lua_setfield(L, -2, "__tostring");
    lua_pop(L, 1);
    return 0;
}

int OpenAll(lua_State* L)
{
    const bool libs = lua_touserdata(L, 1) != nullptr;
    if (libs)
        luaL_openlibs(L);
    OpenWide(L);
    return 0;
}
} // namespace

// ---- wide text

void lua_pushlwstring(lua_State* L, const char16_t* text, size_t units)
{
    char16_t* block = static_cast<char16_t*>(lua_newuserdata(L, (units + 1) * sizeof(char16_t)));
    if (units)
        std::memcpy(block, text, units * sizeof(char16_t));
    block[units] = 0;
    luaL_getmetatable(L, kWideMeta);
    lua_setmetatable(L, -2);
}

void lua_pushwstring(lua_State* L, const char16_t* text)
{
    if (!text)
    {
        lua_pushnil(L);
        return;
    }
    size_t n = 0;
    while (text[n])
        ++n;
    lua_pushlwstring(L, text, n);
}

bool lua_iswstring(lua_State* L, int index)
{
    if (lua_type(L, index) != LUA_TUSERDATA || !lua_getmetatable(L, index))
        return false;
    lua_getfield(L, LUA_REGISTRYINDEX, kWideMeta);
    const bool same = lua_rawequal(L, -1, -2) != 0;
    lua_pop(L, 2);
    return same;
}

const char16_t* lua_towstring(lua_State* L, int index)
{
    return lua_iswstring(L, index) ? static_cast<const char16_t*>(lua_touserdata(L, index)) : nullptr;
}

size_t lua_wstrlen(lua_State* L, int index)
{
    if (!lua_iswstring(L, index))
        return 0;
    return lua_objlen(L, index) / sizeof(char16_t) - 1;
}

int luaplus_type(lua_State* L, int index)
{
    const int type = lua_type(L, index);
    return type == LUA_TUSERDATA && lua_iswstring(L, index) ? int(LUA_TWSTRING) : type;
}

std::string luaplus_wtoutf8(const char16_t* text, size_t units)
{
    std::string out;
    for (size_t i = 0; text && i < units; ++i)
    {
        unsigned cp = text[i];
        if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < units && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000)
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[++i] - 0xDC00);
        else if (cp >= 0xD800 && cp < 0xE000)
            cp = 0xFFFD;
        AppendUtf8(out, cp);
    }
    return out;
}

int luaplus_openlxp(lua_State* L)
{
    // Opened in a protected call; the module table becomes the global lxp.
    lua_pushcfunction(L, &luaopen_lxp);
    if (lua_pcall(L, 0, 1, 0) != 0)
    {
        lua_pop(L, 1);
        return -1;
    }
    if (lua_istable(L, -1))
        lua_setglobal(L, "lxp");
    else
        lua_pop(L, 1);
    return 0;
}

namespace LuaPlus
{
// ---- LuaObject

LuaObject LuaObject::FromTop(lua_State* L)
{
    LuaObject o;
    o.m_L = L;
    o.m_iRef = luaL_ref(L, LUA_REGISTRYINDEX); // nil gives LUA_REFNIL
    return o;
}

LuaObject::LuaObject(lua_State* L, int index) : m_L(L)
{
    lua_pushvalue(L, index);
    m_iRef = luaL_ref(L, LUA_REGISTRYINDEX);
}

LuaObject::LuaObject(const LuaObject& other) : m_L(other.m_L)
{
    if (m_L && other.m_iRef != LUA_REFNIL)
    {
        other.Push(m_L);
        m_iRef = luaL_ref(m_L, LUA_REGISTRYINDEX);
    }
}

LuaObject::LuaObject(LuaObject&& other) noexcept : m_L(other.m_L), m_iRef(other.m_iRef) { other.m_iRef = LUA_REFNIL; }

LuaObject& LuaObject::operator=(const LuaObject& other)
{
    if (this != &other)
    {
        LuaObject copy(other);
        *this = std::move(copy);
    }
    return *this;
}

LuaObject& LuaObject::operator=(LuaObject&& other) noexcept
{
    if (this != &other)
    {
        Release();
        m_L = other.m_L;
        m_iRef = other.m_iRef;
        other.m_iRef = LUA_REFNIL;
    }
    return *this;
}

LuaObject::~LuaObject() { Release(); }

void LuaObject::Release()
{
    if (m_L && m_iRef != LUA_REFNIL && m_iRef != LUA_NOREF)
        luaL_unref(m_L, LUA_REGISTRYINDEX, m_iRef);
    m_iRef = LUA_REFNIL;
}

void LuaObject::Push(lua_State* L) const
{
    if (!m_L || m_iRef == LUA_REFNIL)
        lua_pushnil(L);
    else
        lua_rawgeti(L, LUA_REGISTRYINDEX, m_iRef);
}

int LuaObject::Type() const
{
    if (!m_L || m_iRef == LUA_REFNIL)
        return LUA_TNIL;
    Push();
    const int type = luaplus_type(m_L, -1);
    lua_pop(m_L, 1);
    return type;
}

const char* LuaObject::ToString() const
{
    const int type = Type();
    if (type == LUA_TNUMBER)
    {
        // Numbers are given as text without changing the referenced value.
        Push();
        m_sNumberText = lua_tostring(m_L, -1);
        lua_pop(m_L, 1);
        return m_sNumberText.c_str();
    }
    if (type != LUA_TSTRING)
        return nullptr;
    Push();
    const char* text = lua_tostring(m_L, -1); // anchored by the reference
    lua_pop(m_L, 1);
    return text;
}

const char16_t* LuaObject::ToWString() const
{
    if (!IsWString())
        return nullptr;
    Push();
    const char16_t* text = lua_towstring(m_L, -1);
    lua_pop(m_L, 1);
    return text;
}

double LuaObject::GetNumber() const
{
    if (!m_L)
        return 0;
    Push();
    const double v = lua_tonumber(m_L, -1);
    lua_pop(m_L, 1);
    return v;
}

int LuaObject::GetInteger() const { return int(lua_Integer(GetNumber())); }

bool LuaObject::GetBoolean() const
{
    if (!m_L)
        return false;
    Push();
    const bool v = lua_toboolean(m_L, -1) != 0;
    lua_pop(m_L, 1);
    return v;
}

void* LuaObject::GetLightUserData() const
{
    if (!m_L)
        return nullptr;
    Push();
    void* v = lua_touserdata(m_L, -1);
    lua_pop(m_L, 1);
    return v;
}

int LuaObject::GetN() const
{
    if (!m_L)
        return 0;
    Push();
    const int n = int(lua_objlen(m_L, -1));
    lua_pop(m_L, 1);
    return n;
}

namespace
{
// Pushes the object's value inside a protected call.
void PushRef(lua_State* L, int ref)
{
    if (ref == LUA_REFNIL)
        lua_pushnil(L);
    else
        lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
}
} // namespace

LuaObject LuaObject::GetByName(const char* name) const
{
    if (!m_L)
        return LuaObject();
    int ref = LUA_REFNIL;
    const int self = m_iRef;
    auto fn = [&](lua_State* L) {
        PushRef(L, self);
        if (lua_istable(L, -1) || lua_isuserdata(L, -1))
            lua_getfield(L, -1, name ? name : "");
        else
            lua_pushnil(L);
        ref = luaL_ref(L, LUA_REGISTRYINDEX);
    };
    RunProtected(m_L, fn);
    LuaObject o;
    o.m_L = m_L;
    o.m_iRef = ref;
    return o;
}

LuaObject LuaObject::GetByIndex(int index) const
{
    if (!m_L)
        return LuaObject();
    int ref = LUA_REFNIL;
    const int self = m_iRef;
    auto fn = [&](lua_State* L) {
        PushRef(L, self);
        if (lua_istable(L, -1))
        {
            lua_pushinteger(L, index);
            lua_gettable(L, -2);
        }
        else
            lua_pushnil(L);
        ref = luaL_ref(L, LUA_REGISTRYINDEX);
    };
    RunProtected(m_L, fn);
    LuaObject o;
    o.m_L = m_L;
    o.m_iRef = ref;
    return o;
}

LuaObject LuaObject::GetMetaTable() const
{
    if (!m_L)
        return LuaObject();
    Push();
    if (!lua_getmetatable(m_L, -1))
        lua_pushnil(m_L);
    LuaObject o = FromTop(m_L);
    lua_pop(m_L, 1);
    return o;
}

namespace
{
// The value a setter stores, pushed inside the protected call.
struct Value
{
    enum Kind
    {
        NIL,
        NUMBER,
        INTEGER,
        STRING,
        WSTRING,
        BOOLEAN,
        LIGHT,
        REF,
        NEWTABLE
    } kind;
    double number = 0;
    const char* text = nullptr;
    const char16_t* wtext = nullptr;
    void* pointer = nullptr;
    int ref = LUA_REFNIL;
    int narr = 0, nrec = 0;

    void Push(lua_State* L) const
    {
        switch (kind)
        {
        case NIL:
            lua_pushnil(L);
            break;
        case NUMBER:
            lua_pushnumber(L, number);
            break;
        case INTEGER:
            lua_pushinteger(L, lua_Integer(number));
            break;
        case STRING:
            if (text)
                lua_pushstring(L, text);
            else
                lua_pushnil(L);
            break;
        case WSTRING:
            lua_pushwstring(L, wtext);
            break;
        case BOOLEAN:
            lua_pushboolean(L, number != 0);
            break;
        case LIGHT:
            lua_pushlightuserdata(L, pointer);
            break;
        case REF:
            PushRef(L, ref);
            break;
        case NEWTABLE:
            lua_createtable(L, narr, nrec);
            break;
        }
    }
};

// table[key] = value where the key is a name (name != null) or an index.
// Returns the registry reference of the stored value when keep is set.
int SetField(lua_State* state, int self, const char* name, int index, const Value& value, bool keep)
{
    int kept = LUA_REFNIL;
    auto fn = [&](lua_State* L) {
        PushRef(L, self);
        if (!lua_istable(L, -1))
            luaL_error(L, "attempt to set a field of a %s value", lua_typename(L, lua_type(L, -1)));
        if (name)
            lua_pushstring(L, name);
        else
            lua_pushinteger(L, index);
        value.Push(L);
        if (keep)
        {
            lua_pushvalue(L, -1);
            kept = luaL_ref(L, LUA_REGISTRYINDEX);
        }
        lua_settable(L, -3);
    };
    RunProtected(state, fn);
    return kept;
}
} // namespace

#define TF_SETTER(Method, Kind, Arg, Field)                       \
    LuaObject& LuaObject::Method(const char* name, Arg v)         \
    {                                                             \
        Value value{Value::Kind};                                 \
        value.Field = v;                                          \
        SetField(m_L, m_iRef, name ? name : "", 0, value, false); \
        return *this;                                             \
    }
#define TF_SETTER_INDEX(Method, Kind, Arg, Field)            \
    LuaObject& LuaObject::Method(int index, Arg v)           \
    {                                                        \
        Value value{Value::Kind};                            \
        value.Field = v;                                     \
        SetField(m_L, m_iRef, nullptr, index, value, false); \
        return *this;                                        \
    }

TF_SETTER(SetNumber, NUMBER, double, number)
TF_SETTER_INDEX(SetNumber, NUMBER, double, number)
TF_SETTER(SetInteger, INTEGER, int, number)
TF_SETTER_INDEX(SetInteger, INTEGER, int, number)
TF_SETTER(SetString, STRING, const char*, text)
TF_SETTER_INDEX(SetString, STRING, const char*, text)
TF_SETTER(SetWString, WSTRING, const char16_t*, wtext)
TF_SETTER(SetBoolean, BOOLEAN, bool, number)
TF_SETTER(SetLightUserData, LIGHT, void*, pointer)
TF_SETTER_INDEX(SetLightUserData, LIGHT, void*, pointer)
#undef TF_SETTER
#undef TF_SETTER_INDEX

LuaObject& LuaObject::SetNil(const char* name)
{
    SetField(m_L, m_iRef, name ? name : "", 0, Value{Value::NIL}, false);
    return *this;
}

LuaObject& LuaObject::SetNil(int index)
{
    SetField(m_L, m_iRef, nullptr, index, Value{Value::NIL}, false);
    return *this;
}

LuaObject& LuaObject::SetObject(const char* name, const LuaObject& v)
{
    Value value{Value::REF};
    value.ref = v.m_L == m_L ? v.m_iRef : LUA_REFNIL;
    SetField(m_L, m_iRef, name ? name : "", 0, value, false);
    return *this;
}

LuaObject& LuaObject::SetObject(int index, const LuaObject& v)
{
    Value value{Value::REF};
    value.ref = v.m_L == m_L ? v.m_iRef : LUA_REFNIL;
    SetField(m_L, m_iRef, nullptr, index, value, false);
    return *this;
}

LuaObject LuaObject::CreateTable(const char* name, int arraySize, int recordSize)
{
    Value value{Value::NEWTABLE};
    value.narr = arraySize;
    value.nrec = recordSize;
    LuaObject o;
    o.m_L = m_L;
    o.m_iRef = SetField(m_L, m_iRef, name ? name : "", 0, value, true);
    return o;
}

LuaObject LuaObject::CreateTable(int index, int arraySize, int recordSize)
{
    Value value{Value::NEWTABLE};
    value.narr = arraySize;
    value.nrec = recordSize;
    LuaObject o;
    o.m_L = m_L;
    o.m_iRef = SetField(m_L, m_iRef, nullptr, index, value, true);
    return o;
}

LuaObject& LuaObject::AssignNewTable(lua_State* L, int arraySize, int recordSize)
{
    int ref = LUA_REFNIL;
    auto fn = [&](lua_State* S) {
        lua_createtable(S, arraySize, recordSize);
        ref = luaL_ref(S, LUA_REGISTRYINDEX);
    };
    RunProtected(L, fn);
    Release();
    m_L = L;
    m_iRef = ref;
    return *this;
}

LuaObject& LuaObject::AssignNil(lua_State* L)
{
    Release();
    m_L = L;
    return *this;
}

LuaObject& LuaObject::SetMetaTable(const LuaObject& table)
{
    const int self = m_iRef;
    const int meta = table.m_L == m_L ? table.m_iRef : LUA_REFNIL;
    auto fn = [&](lua_State* L) {
        PushRef(L, self);
        if (!lua_istable(L, -1))
            luaL_error(L, "attempt to set the metatable of a %s value", lua_typename(L, lua_type(L, -1)));
        PushRef(L, meta);
        if (!lua_istable(L, -1) && !lua_isnil(L, -1))
            luaL_error(L, "a metatable must be a table");
        lua_setmetatable(L, -2);
    };
    RunProtected(m_L, fn);
    return *this;
}

LuaObject& LuaObject::Insert(const LuaObject& v)
{
    const int self = m_iRef;
    const int ref = v.m_L == m_L ? v.m_iRef : LUA_REFNIL;
    auto fn = [&](lua_State* L) {
        PushRef(L, self);
        if (!lua_istable(L, -1))
            luaL_error(L, "attempt to insert into a %s value", lua_typename(L, lua_type(L, -1)));
        const int n = int(lua_objlen(L, -1));
        PushRef(L, ref);
        lua_rawseti(L, -2, n + 1);
    };
    RunProtected(m_L, fn);
    return *this;
}

LuaObject& LuaObject::Remove(int index)
{
    const int self = m_iRef;
    auto fn = [&](lua_State* L) {
        PushRef(L, self);
        if (!lua_istable(L, -1))
            return;
        const int n = int(lua_objlen(L, -1));
        int at = index < 0 ? n + 1 + index : index;
        if (n == 0 || at < 1 || at > n)
            return;
        for (; at < n; ++at)
        {
            lua_rawgeti(L, -1, at + 1);
            lua_rawseti(L, -2, at);
        }
        lua_pushnil(L);
        lua_rawseti(L, -2, n);
    };
    RunProtected(m_L, fn);
    return *this;
}

LuaObject& LuaObject::Register(const char* name, lua_CFunction function, int upvalues)
{
    const int self = m_iRef;
    auto fn = [&](lua_State* L) {
        PushRef(L, self);
        if (!lua_istable(L, -1))
            luaL_error(L, "attempt to register into a %s value", lua_typename(L, lua_type(L, -1)));
        lua_pushcclosure(L, function, 0);
        lua_setfield(L, -2, name ? name : "");
    };
    (void)upvalues; // upvalues of the caller's stack are not carried over
    RunProtected(m_L, fn);
    return *this;
}

LuaObject& LuaObject::RegisterHelper(const char* name, lua_CFunction function, int upvalues, const void* data,
                                     size_t size)
{
    const int self = m_iRef;
    auto fn = [&](lua_State* L) {
        PushRef(L, self);
        if (!lua_istable(L, -1))
            luaL_error(L, "attempt to register into a %s value", lua_typename(L, lua_type(L, -1)));
        void* block = lua_newuserdata(L, size);
        if (size)
            std::memcpy(block, data, size);
        lua_pushcclosure(L, function, 1);
        lua_setfield(L, -2, name ? name : "");
    };
    (void)upvalues;
    RunProtected(m_L, fn);
    return *this;
}

// ---- LuaState

void LuaState::SetDefaultAllocFunction(lua_Alloc function, void* userData)
{
    s_pDefaultAlloc = function;
    s_pDefaultAllocData = userData;
}

LuaState* LuaState::Create(bool openLibs, bool)
{
    lua_State* L =
        s_pDefaultAlloc ? lua_newstate(s_pDefaultAlloc, s_pDefaultAllocData) : lua_newstate(&PlainAlloc, nullptr);
    if (!L)
        return nullptr;
    if (lua_cpcall(L, &OpenAll, reinterpret_cast<void*>(openLibs ? 1 : 0)) != 0)
    {
        lua_close(L);
        return nullptr;
    }
    return new LuaState(L);
}

void LuaState::Destroy(LuaState* state)
{
    if (!state)
        return;
    lua_close(state->m_L);
    delete state;
}

LuaObject LuaState::GetGlobals() const
{
    lua_pushvalue(m_L, LUA_GLOBALSINDEX);
    return LuaObject::FromTop(m_L);
}

LuaObject LuaState::GetGlobal(const char* name) const { return GetGlobals().GetByName(name); }

LuaObject LuaState::GetRegistry() const
{
    lua_pushvalue(m_L, LUA_REGISTRYINDEX);
    return LuaObject::FromTop(m_L);
}

void LuaState::CheckStack(int count, const char* message)
{
    if (!lua_checkstack(m_L, count))
        throw LuaException(message);
}

void LuaState::PushString(const char* value)
{
    if (value)
        lua_pushstring(m_L, value);
    else
        lua_pushnil(m_L);
}
} // namespace LuaPlus
