#pragma once
// A thin C++ object layer over a Lua 5.1 state. Every operation that may raise a
// Lua error runs inside a protected call and turns the error into LuaException,
// so no Lua error ever unwinds through a C++ frame.
#include <cstddef>
#include <exception>
#include <string>

extern "C"
{
#include <lauxlib.h>
#include <lua.h>
}

// Wide text: a full userdata of UTF-16 units (zero-terminated) with its own
// metatable, reported as its own type by luaplus_type.
enum
{
    LUA_TWSTRING = 9
};
void lua_pushwstring(lua_State* L, const char16_t* text);
void lua_pushlwstring(lua_State* L, const char16_t* text, size_t units);
// Null when the value is not wide text.
const char16_t* lua_towstring(lua_State* L, int index);
size_t lua_wstrlen(lua_State* L, int index);
bool lua_iswstring(lua_State* L, int index);
// lua_type, with LUA_TWSTRING for wide text.
int luaplus_type(lua_State* L, int index);
// UTF-8 form of UTF-16 text (unpaired surrogates become U+FFFD).
std::string luaplus_wtoutf8(const char16_t* text, size_t units);

namespace LuaPlus
{
class LuaException : public std::exception
{
public:
    explicit LuaException(const char* text) : m_sText(text ? text : "") {}
    const char* GetErrorMessage() const { return m_sText.c_str(); }
    const char* what() const noexcept override { return m_sText.c_str(); }

private:
    std::string m_sText;
};

class LuaState;

// A value on the stack, by index.
class LuaStackObject
{
public:
    LuaStackObject(lua_State* L, int index) : m_L(L), m_iIndex(index) {}
    int GetIndex() const { return m_iIndex; }
    int GetType() const { return luaplus_type(m_L, m_iIndex); }
    bool IsNil() const { return lua_isnoneornil(m_L, m_iIndex); }
    bool IsNumber() const { return lua_type(m_L, m_iIndex) == LUA_TNUMBER; }
    bool IsString() const { return lua_type(m_L, m_iIndex) == LUA_TSTRING; }
    bool IsWString() const { return lua_iswstring(m_L, m_iIndex); }
    bool IsBoolean() const { return lua_type(m_L, m_iIndex) == LUA_TBOOLEAN; }
    double GetNumber() const { return lua_tonumber(m_L, m_iIndex); }
    const char* GetString() const
    {
        return lua_type(m_L, m_iIndex) == LUA_TSTRING ? lua_tostring(m_L, m_iIndex) : nullptr;
    }
    const char16_t* GetWString() const { return lua_towstring(m_L, m_iIndex); }
    bool GetBoolean() const { return lua_toboolean(m_L, m_iIndex) != 0; }

private:
    lua_State* m_L;
    int m_iIndex;
};

// A counted reference (in the registry) to one Lua value.
class LuaObject
{
public:
    LuaObject() = default;
    // The value at the stack index (nil for none).
    LuaObject(lua_State* L, int index);
    LuaObject(const LuaStackObject& value, lua_State* L) : LuaObject(L, value.GetIndex()) {}
    LuaObject(const LuaObject& other);
    LuaObject(LuaObject&& other) noexcept;
    LuaObject& operator=(const LuaObject& other);
    LuaObject& operator=(LuaObject&& other) noexcept;
    ~LuaObject();

    lua_State* GetCState() const { return m_L; }
    // Lets go of the value without touching its state, for a state that is closed already (its
    // registry went with it): the object is empty afterwards.
    void Forget()
    {
        m_L = nullptr;
        m_iRef = LUA_REFNIL;
    }
    int Type() const;
    bool IsNil() const { return Type() == LUA_TNIL; }
    bool IsTable() const { return Type() == LUA_TTABLE; }
    bool IsFunction() const { return Type() == LUA_TFUNCTION; }
    bool IsString() const { return Type() == LUA_TSTRING; }
    bool IsWString() const { return Type() == LUA_TWSTRING; }
    bool IsNumber() const { return Type() == LUA_TNUMBER; }
    bool IsBoolean() const { return Type() == LUA_TBOOLEAN; }
    bool IsLightUserData() const { return Type() == LUA_TLIGHTUSERDATA; }
    bool IsUserData() const { return Type() == LUA_TUSERDATA; }
    bool IsConvertibleToString() const { return Type() == LUA_TSTRING || Type() == LUA_TNUMBER; }
    bool IsConvertibleToWString() const { return Type() == LUA_TWSTRING; }

    // Strings stay valid while this object refers to them; numbers are given as text.
    const char* ToString() const;
    const char16_t* ToWString() const;
    double GetNumber() const;
    int GetInteger() const;
    bool GetBoolean() const;
    void* GetLightUserData() const;
    // Length of a table's array part or of a string.
    int GetN() const;

    // Pushes the value (nil for an empty object); the state must be the one given.
    void Push(lua_State* L) const;
    void Push() const { Push(m_L); }

    LuaObject GetByName(const char* name) const;
    LuaObject GetByIndex(int index) const;
    LuaObject operator[](const char* name) const { return GetByName(name); }
    LuaObject GetMetaTable() const;

    // Sets a field (string key or integer index) of this table.
    LuaObject& SetNil(const char* name);
    LuaObject& SetNil(int index);
    LuaObject& SetNumber(const char* name, double value);
    LuaObject& SetNumber(int index, double value);
    LuaObject& SetInteger(const char* name, int value);
    LuaObject& SetInteger(int index, int value);
    LuaObject& SetString(const char* name, const char* value);
    LuaObject& SetString(int index, const char* value);
    LuaObject& SetWString(const char* name, const char16_t* value);
    LuaObject& SetBoolean(const char* name, bool value);
    LuaObject& SetLightUserData(const char* name, void* value);
    LuaObject& SetLightUserData(int index, void* value);
    LuaObject& SetObject(const char* name, const LuaObject& value);
    LuaObject& SetObject(int index, const LuaObject& value);
    LuaObject& SetMetaTable(const LuaObject& table);
    // A new empty table stored under the key; the new table is returned.
    LuaObject CreateTable(const char* name, int arraySize = 0, int recordSize = 0);
    LuaObject CreateTable(int index, int arraySize = 0, int recordSize = 0);
    // Makes this object a new empty table of the state.
    LuaObject& AssignNewTable(lua_State* L, int arraySize = 0, int recordSize = 0);
    LuaObject& AssignNil(lua_State* L);
    // Appends after the last array element (index 1 for an empty table).
    LuaObject& Insert(const LuaObject& value);
    // Removes the array element at the index (-1: the last), moving later ones down.
    LuaObject& Remove(int index = -1);

    // Stores a C function under the name.
    LuaObject& Register(const char* name, lua_CFunction function, int upvalues = 0);
    // Stores a C closure under the name whose last upvalue is a full userdata
    // holding a copy of size bytes of data (the whole member pointer).
    LuaObject& RegisterHelper(const char* name, lua_CFunction function, int upvalues, const void* data, size_t size);

private:
    friend class LuaState;
    static LuaObject FromTop(lua_State* L); // takes the top value off the stack
    void Release();

    lua_State* m_L = nullptr;
    int m_iRef = LUA_REFNIL;
    mutable std::string m_sNumberText;
};

class LuaState
{
public:
    // A state with the standard libraries opened when asked; null when it
    // cannot be made. Multithreading is not supported.
    static LuaState* Create(bool openLibs, bool multithreaded = false);
    static void Destroy(LuaState* state);
    // Allocator of the states created afterwards (null: the C library's).
    static void SetDefaultAllocFunction(lua_Alloc function, void* userData);

    lua_State* GetCState() const { return m_L; }
    lua_CFunction AtPanic(lua_CFunction handler) { return lua_atpanic(m_L, handler); }
    LuaObject GetGlobals() const;
    LuaObject GetGlobal(const char* name) const;
    LuaObject GetRegistry() const;
    LuaStackObject Stack(int index) const { return LuaStackObject(m_L, index); }

    int GetTop() const { return lua_gettop(m_L); }
    void SetTop(int top) { lua_settop(m_L, top); }
    void Pop(int count = 1) { lua_pop(m_L, count); }
    // Room for count more values; throws LuaException(message) when there is none.
    void CheckStack(int count, const char* message);

    void PushNil() { lua_pushnil(m_L); }
    void PushBoolean(bool value) { lua_pushboolean(m_L, value); }
    void PushInteger(int value) { lua_pushinteger(m_L, value); }
    void PushNumber(double value) { lua_pushnumber(m_L, value); }
    void PushString(const char* value);
    void PushWString(const char16_t* value) { lua_pushwstring(m_L, value); }
    void PushLightUserData(void* value) { lua_pushlightuserdata(m_L, value); }

private:
    explicit LuaState(lua_State* L) : m_L(L) {}
    ~LuaState() = default;
    lua_State* m_L;
};

// Runs fn(L) inside lua_cpcall; a Lua error becomes a LuaException. fn must
// keep no C++ object with a destructor alive across the Lua calls it makes.
template <class F>
void RunProtected(lua_State* L, F& fn)
{
    const int status = lua_cpcall(
        L,
        [](lua_State* S) -> int {
            F* f = static_cast<F*>(lua_touserdata(S, 1));
            lua_pop(S, 1);
            (*f)(S);
            return 0;
        },
        &fn);
    if (status != 0)
    {
        const char* message = lua_tostring(L, -1);
        std::string text = message ? message : "(error with no message)";
        lua_pop(L, 1);
        throw LuaException(text.c_str());
    }
}
} // namespace LuaPlus

// Opens lua-expat's lxp module (metatable "Expat") as the global lxp; 0 on
// success, -1 when it failed (nothing is left on the stack).
int luaplus_openlxp(lua_State* L);

using LuaPlus::LuaException;
using LuaPlus::LuaObject;
using LuaPlus::LuaStackObject;
using LuaPlus::LuaState;
