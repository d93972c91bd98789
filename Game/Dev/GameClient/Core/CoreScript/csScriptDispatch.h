#pragma once
// Calls from Lua into member functions of script-table objects. One dispatcher
// per native signature; the member pointer is the closure's upvalue (all its
// bytes). Arguments are checked by their exact Lua type before anything runs;
// every Lua error is raised only once the C++ objects of the call are gone, and
// a LuaException thrown by the target, or an ErrorBuild report it makes for the
// script's bad input (logged as an Error once), becomes a Lua error of that text.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <exception>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "LuaPlus.h"
#include "csScriptTarget.h"
#include "oxErrorBuildAsError.h"

namespace csScriptDispatch
{
// Extra text of the argument error for a wrong argument 1.
extern const char* const kSelfError;

// Lua number to a 32-bit pattern: truncation toward zero, low 32 bits; 0 where
// truncation means nothing (NaN, infinities, beyond +-2^63).
inline uint32_t NumberBits(double d)
{
    if (!(d < 9223372036854775808.0 && d >= -9223372036854775808.0))
        return 0;
    return uint32_t(uint64_t(int64_t(d)));
}

template <class T, class = void>
struct Arg;

template <>
struct Arg<const char*>
{
    static bool Check(lua_State* L, int i) { return lua_type(L, i) == LUA_TSTRING; }
    static const char* Get(lua_State* L, int i) { return lua_tostring(L, i); }
};
template <>
struct Arg<const char16_t*>
{
    static bool Check(lua_State* L, int i) { return lua_iswstring(L, i); }
    static const char16_t* Get(lua_State* L, int i) { return lua_towstring(L, i); }
};
template <class T>
struct Arg<T, std::enable_if_t<(std::is_integral_v<T> && sizeof(T) == 4) || std::is_enum_v<T>>>
{
    static bool Check(lua_State* L, int i) { return lua_type(L, i) == LUA_TNUMBER; }
    static T Get(lua_State* L, int i) { return T(NumberBits(lua_tonumber(L, i))); }
};
template <>
struct Arg<bool>
{
    static bool Check(lua_State* L, int i) { return lua_type(L, i) == LUA_TBOOLEAN; }
    static bool Get(lua_State* L, int i) { return lua_toboolean(L, i) != 0; }
};
template <>
struct Arg<float>
{
    static bool Check(lua_State* L, int i) { return lua_type(L, i) == LUA_TNUMBER; }
    static float Get(lua_State* L, int i) { return float(lua_tonumber(L, i)); }
};
template <>
struct Arg<double>
{
    static bool Check(lua_State* L, int i) { return lua_type(L, i) == LUA_TNUMBER; }
    static double Get(lua_State* L, int i) { return lua_tonumber(L, i); }
};
template <>
struct Arg<void*>
{
    static bool Check(lua_State* L, int i) { return lua_type(L, i) == LUA_TLIGHTUSERDATA; }
    static void* Get(lua_State* L, int i) { return lua_touserdata(L, i); }
};
template <>
struct Arg<LuaPlus::LuaObject>
{
    static bool Check(lua_State*, int) { return true; }
    static LuaPlus::LuaObject Get(lua_State* L, int i)
    {
        if (i > lua_gettop(L))
            return LuaPlus::LuaObject(); // a missing argument is nil
        return LuaPlus::LuaObject(L, i);
    }
};

template <class T, class = void>
struct Result;

template <>
struct Result<bool>
{
    static void Push(lua_State* L, bool v) { lua_pushboolean(L, v); }
};
template <class T>
struct Result<T, std::enable_if_t<std::is_integral_v<T> && std::is_signed_v<T> && sizeof(T) == 4>>
{
    static void Push(lua_State* L, T v) { lua_pushnumber(L, double(v)); }
};
template <class T>
struct Result<T, std::enable_if_t<std::is_integral_v<T> && std::is_unsigned_v<T> && sizeof(T) == 4>>
{
    static void Push(lua_State* L, T v) { lua_pushnumber(L, double(uint32_t(v))); }
};
template <class T>
struct Result<T, std::enable_if_t<std::is_enum_v<T>>>
{
    static void Push(lua_State* L, T v) { lua_pushnumber(L, double(std::underlying_type_t<T>(v))); }
};
template <>
struct Result<float>
{
    static void Push(lua_State* L, float v) { lua_pushnumber(L, double(v)); }
};
template <>
struct Result<double>
{
    static void Push(lua_State* L, double v) { lua_pushnumber(L, v); }
};
template <>
struct Result<const char*>
{
    static void Push(lua_State* L, const char* v)
    {
        if (v)
            lua_pushstring(L, v);
        else
            lua_pushnil(L);
    }
};
template <>
struct Result<const char16_t*>
{
    static void Push(lua_State* L, const char16_t* v) { lua_pushwstring(L, v); } // null: nil
};
template <>
struct Result<void*>
{
    static void Push(lua_State* L, void* v) { lua_pushlightuserdata(L, v); }
};
template <>
struct Result<LuaPlus::LuaObject>
{
    static void Push(lua_State* L, const LuaPlus::LuaObject& v)
    {
        if (v.GetCState() == L)
            v.Push(L);
        else
            lua_pushnil(L);
    }
};

// Letters of a parameter or result kind in the surface record: s text, w wide
// text, i 32-bit integer (a result: signed), u unsigned 32-bit result, f float,
// d double, b boolean, h handle, o any Lua value, - no result.
template <class T>
constexpr char KindOf()
{
    if constexpr (std::is_same_v<T, void>)
        return '-';
    else if constexpr (std::is_same_v<T, const char*>)
        return 's';
    else if constexpr (std::is_same_v<T, const char16_t*>)
        return 'w';
    else if constexpr (std::is_same_v<T, bool>)
        return 'b';
    else if constexpr (std::is_same_v<T, float>)
        return 'f';
    else if constexpr (std::is_same_v<T, double>)
        return 'd';
    else if constexpr (std::is_same_v<T, void*>)
        return 'h';
    else if constexpr (std::is_same_v<T, LuaPlus::LuaObject>)
        return 'o';
    else if constexpr (std::is_enum_v<T> || std::is_signed_v<T>)
        return 'i';
    else
        return 'u';
}

template <class Ptr>
struct Traits;
template <class C, class R, class... A>
struct Traits<R (C::*)(A...)>
{
    using Class = C;
    using Ret = R;
    using Args = std::tuple<std::remove_cvref_t<A>...>;
    static constexpr int Count = sizeof...(A);
    // "(s,s,i)>h": the parameter kinds (every integer is i) and the result kind.
    struct Signature
    {
        char m_szText[2 * sizeof...(A) + 5];
        constexpr Signature() : m_szText{}
        {
            int n = 0;
            m_szText[n++] = '(';
            ((m_szText[n++] = ArgKind<std::remove_cvref_t<A>>(), m_szText[n++] = ','), ...);
            if (sizeof...(A) > 0)
                --n;
            m_szText[n++] = ')';
            m_szText[n++] = '>';
            m_szText[n++] = KindOf<std::remove_cvref_t<R>>();
            m_szText[n] = 0;
        }
        template <class T>
        static constexpr char ArgKind()
        {
            const char k = KindOf<T>();
            return k == 'u' ? 'i' : k;
        }
    };
    template <class F>
    static bool CheckAll([[maybe_unused]] lua_State* L, int first, [[maybe_unused]] int& bad)
    {
        int i = first;
        bool ok = true;
        ((ok = ok && (Arg<std::remove_cvref_t<A>>::Check(L, i) || (bad = i, false)), ++i), ...);
        return ok;
    }
};
template <class C, class R, class... A>
struct Traits<R (C::*)(A...) const> : Traits<R (C::*)(A...)>
{};

// The text of an exception that a target threw, copied into the caller's buffer.
void KeepMessage(char* out, size_t size, const char* text);
// A target's ErrorBuild report, logged as an Error once: its text is copied into the caller's
// buffer and remembered, so that the report of the entry the raised error ends does not log the
// same text again.
void KeepLoggedMessage(char* out, size_t size, const std::string& text);
// Whether the message of a failed entry is the text of the last such report (what follows its
// first line, a traceback, is not compared).
bool IsLoggedMessage(const char* message);

template <class Ptr, size_t... I>
int CallWith(lua_State* L, typename Traits<Ptr>::Class* object, Ptr member, int first, std::index_sequence<I...>)
{
    using Args = typename Traits<Ptr>::Args;
    using R = std::remove_cvref_t<typename Traits<Ptr>::Ret>;
    if constexpr (std::is_void_v<R>)
    {
        (object->*member)(Arg<std::tuple_element_t<I, Args>>::Get(L, first + int(I))...);
        return 0;
    }
    else
    {
        Result<R>::Push(L, (object->*member)(Arg<std::tuple_element_t<I, Args>>::Get(L, first + int(I))...));
        return 1;
    }
}

// Runs the target; its C++ objects (converted arguments, results, exceptions)
// all end inside this frame. -1 with the message in the buffer on an exception, and on an
// ErrorBuild report the target made for the script's bad input (logged as an Error instead).
template <class Ptr>
[[gnu::noinline]] int Invoke(lua_State* L, typename Traits<Ptr>::Class* object, Ptr member, int first, char* message,
                             size_t size) noexcept
{
    try
    {
        oxErrorBuildAsError badInput;
        const int results = CallWith<Ptr>(L, object, member, first, std::make_index_sequence<Traits<Ptr>::Count>());
        if (!badInput.HasCaught())
            return results;
        KeepLoggedMessage(message, size, badInput.GetText());
    }
    catch (const LuaPlus::LuaException& e)
    {
        KeepMessage(message, size, e.GetErrorMessage());
    }
    catch (const std::exception& e)
    {
        KeepMessage(message, size, e.what());
    }
    catch (...)
    {
        KeepMessage(message, size, "native exception");
    }
    return -1;
}

// The registered object named by argument 1 (a table with __object, or a full
// userdata); raises the Lua errors of a wrong one. Holds no C++ objects.
csScriptTarget* FindSelf(lua_State* L);

// Finds the object, checks it is of the member's class and the arguments from
// 'first' on; raises the argument errors. Trivial locals only.
template <class Ptr>
typename Traits<Ptr>::Class* Prepare(lua_State* L, csScriptTarget* target, int first)
{
    using C = typename Traits<Ptr>::Class;
    // One object in a row is checked once per registry state.
    static const void* s_pLast = nullptr;
    static C* s_pLastObject = nullptr;
    static uint32_t s_uLastGeneration = 0;
    C* object;
    if (target == s_pLast && s_uLastGeneration == csScriptTarget::s_GetGeneration())
        object = s_pLastObject;
    else
    {
        object = dynamic_cast<C*>(target);
        if (!object)
            luaL_argerror(L, 1, kSelfError); // another table's object
        s_pLast = target;
        s_pLastObject = object;
        s_uLastGeneration = csScriptTarget::s_GetGeneration();
    }
    int bad = 0;
    if (!Traits<Ptr>::template CheckAll<void>(L, first, bad))
        luaL_argerror(L, bad, "bad argument");
    return object;
}

// Table form: Table:Function(arguments); the member pointer is upvalue 1.
template <class Ptr>
int TableDispatch(lua_State* L)
{
    Ptr member;
    std::memcpy(&member, lua_touserdata(L, lua_upvalueindex(1)), sizeof(member));
    typename Traits<Ptr>::Class* object = Prepare<Ptr>(L, FindSelf(L), 2);
    char message[512];
    const int n = Invoke<Ptr>(L, object, member, 2, message, sizeof(message));
    if (n < 0)
    {
        lua_pushstring(L, message);
        return lua_error(L);
    }
    return n;
}

// Bound form: the upvalue holds the object and the member; arguments from 1.
template <class Ptr>
struct Bound
{
    csScriptTarget* m_pTarget;
    Ptr m_Member;
};

// The bound object when it is still registered; raises otherwise.
csScriptTarget* CheckBound(lua_State* L, csScriptTarget* target);

template <class Ptr>
int BoundDispatch(lua_State* L)
{
    Bound<Ptr> bound;
    std::memcpy(&bound, lua_touserdata(L, lua_upvalueindex(1)), sizeof(bound));
    csScriptTarget* target = CheckBound(L, bound.m_pTarget);
    using C = typename Traits<Ptr>::Class;
    C* object = dynamic_cast<C*>(target);
    if (!object)
        return luaL_error(L, "The bound object no longer exists.");
    int bad = 0;
    if (!Traits<Ptr>::template CheckAll<void>(L, 1, bad))
        luaL_argerror(L, bad, "bad argument");
    char message[512];
    const int n = Invoke<Ptr>(L, object, bound.m_Member, 1, message, sizeof(message));
    if (n < 0)
    {
        lua_pushstring(L, message);
        return lua_error(L);
    }
    return n;
}

// Gives the closure stored under the name the environment that holds the
// "__object" key the table dispatch reads.
void SetKeyEnvironment(LuaPlus::LuaObject& table, const char* name);

// The surface record: one line per registered table ("Name") and per table
// function ("Name:Function(s,i)>b"), in registration order, whichever library
// registers them. A table registered again takes its lines to the end afresh;
// an unregistered table's lines go.
void NoteTable(const LuaPlus::LuaObject& meta, const char* name);
void NoteTableRemoved(const char* name);
void NoteFunction(const LuaPlus::LuaObject& meta, const char* name, const char* signature);
const std::vector<std::string>& GetSurface();
void ClearSurface();

// Stores the table-form closure of the member under the name in the Meta table.
template <class Ptr>
void RegisterMethod(LuaPlus::LuaObject& meta, const char* name, Ptr member)
{
    meta.RegisterHelper(name, &TableDispatch<Ptr>, 0, &member, sizeof(member));
    SetKeyEnvironment(meta, name);
    static constexpr typename Traits<Ptr>::Signature s_Signature;
    NoteFunction(meta, name, s_Signature.m_szText);
}

// Stores the bound-form closure of the object's member under the name.
template <class Ptr>
void RegisterBound(LuaPlus::LuaObject& table, const char* name, csScriptTarget* target, Ptr member)
{
    csScriptTarget::s_Add(target);
    Bound<Ptr> bound{target, member};
    table.RegisterHelper(name, &BoundDispatch<Ptr>, 0, &bound, sizeof(bound));
}
} // namespace csScriptDispatch
