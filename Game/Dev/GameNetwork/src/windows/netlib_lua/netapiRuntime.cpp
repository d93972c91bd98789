#include "netapiRuntime.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <exception>
#include <map>
#include <new>
#include <string>
#include <utility>
#include <vector>

extern "C"
{
#include <lauxlib.h>
#include <lua.h>
}

// ---- the registry of live native objects ----
struct netapiRegistry;

struct netapiEntry
{
    netapiRegistry* m_pRegistry;
    void* m_pPtr;
    const netapiType* m_pType;
    netapiOwner m_eOwner;
    bool m_bAlive;
    u32 m_uRefs; // handles that point here
    netapiEntry* m_pParent;
    std::vector<netapiEntry*> m_Children;
    s32 m_iTag;
};

struct netapiRegistry
{
    std::map<std::pair<void*, const netapiType*>, netapiEntry*> m_Live;
    u32 m_uRefs = 1; // the Lua state's, plus one per entry
};

namespace
{
// Registry keys (their addresses are the keys).
char s_RegistryKey;
char s_HandleMarker;
char s_PointerMetaKey;
char s_ViewsKey;

const char* const s_TypeListKey = "swig_runtime_data_type_pointer3";

void ReleaseRegistry(netapiRegistry* reg)
{
    if (--reg->m_uRefs == 0)
        delete reg;
}

void DetachFromParent(netapiEntry* e)
{
    if (!e->m_pParent)
        return;
    std::vector<netapiEntry*>& siblings = e->m_pParent->m_Children;
    for (size_t i = 0; i < siblings.size(); ++i)
    {
        if (siblings[i] == e)
        {
            siblings.erase(siblings.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    }
    e->m_pParent = nullptr;
}

// An entry no handle points at goes: a dead one at once, a live one when
// nothing lives under it (its object stays with its owner; a later push makes
// a new entry).
void FreeEntryIfUnused(netapiEntry* e)
{
    if (e->m_uRefs != 0)
        return;
    netapiEntry* parent = nullptr;
    if (e->m_bAlive)
    {
        if (!e->m_Children.empty())
            return;
        e->m_bAlive = false;
        e->m_pRegistry->m_Live.erase(std::make_pair(e->m_pPtr, e->m_pType));
        parent = e->m_pParent;
        DetachFromParent(e);
    }
    netapiRegistry* reg = e->m_pRegistry;
    delete e;
    ReleaseRegistry(reg);
    if (parent)
        FreeEntryIfUnused(parent);
}

// The object is gone (or no longer reachable): the entry and those below it
// disarm their handles.
void KillEntry(netapiEntry* e)
{
    if (!e->m_bAlive)
        return;
    e->m_bAlive = false;
    e->m_pRegistry->m_Live.erase(std::make_pair(e->m_pPtr, e->m_pType));
    std::vector<netapiEntry*> children;
    children.swap(e->m_Children);
    for (netapiEntry* child : children)
    {
        child->m_pParent = nullptr;
        KillEntry(child);
        FreeEntryIfUnused(child);
    }
    DetachFromParent(e);
}

int RegistryGc(lua_State* L)
{
    netapiRegistry** slot = static_cast<netapiRegistry**>(lua_touserdata(L, 1));
    if (slot && *slot)
    {
        ReleaseRegistry(*slot);
        *slot = nullptr;
    }
    return 0;
}

netapiRegistry* GetRegistry(lua_State* L)
{
    lua_pushlightuserdata(L, &s_RegistryKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    netapiRegistry** slot = static_cast<netapiRegistry**>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    return slot ? *slot : nullptr;
}

void CreateRegistry(lua_State* L)
{
    if (GetRegistry(L))
        return;
    lua_pushlightuserdata(L, &s_RegistryKey);
    netapiRegistry** slot = static_cast<netapiRegistry**>(lua_newuserdata(L, sizeof(netapiRegistry*)));
    *slot = nullptr;
    lua_newtable(L);
    lua_pushcfunction(L, &RegistryGc);
    lua_setfield(L, -2, "__gc");
    lua_setmetatable(L, -2);
    *slot = new netapiRegistry();
    lua_rawset(L, LUA_REGISTRYINDEX);
}

// Pushes the registry table stored under a light key, made on first use.
void PushKeyedTable(lua_State* L, void* key, const char* weakMode)
{
    lua_pushlightuserdata(L, key);
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (lua_istable(L, -1))
        return;
    lua_pop(L, 1);
    lua_newtable(L);
    if (weakMode)
    {
        lua_newtable(L);
        lua_pushstring(L, weakMode);
        lua_setfield(L, -2, "__mode");
        lua_setmetatable(L, -2);
    }
    lua_pushlightuserdata(L, key);
    lua_pushvalue(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
}

// Only the runtime writes its mark into a userdata of this size; scripts
// cannot make userdata of their own.
bool IsModuleUserdata(lua_State* L, int idx)
{
    if (lua_type(L, idx) != LUA_TUSERDATA || lua_objlen(L, idx) != sizeof(netapiHandle))
        return false;
    return static_cast<const netapiHandle*>(lua_touserdata(L, idx))->m_pMagic == &s_HandleMarker;
}

// The handle at idx when it is a Lua object of the module, armed or not.
netapiHandle* RawHandle(lua_State* L, int idx)
{
    return IsModuleUserdata(L, idx) ? static_cast<netapiHandle*>(lua_touserdata(L, idx)) : nullptr;
}

int HandleGc(lua_State* L)
{
    netapiHandle* h = RawHandle(L, 1);
    if (!h || !h->m_pEntry)
        return 0;
    netapiEntry* e = h->m_pEntry;
    h->m_pEntry = nullptr;
    if (e->m_bAlive && h->m_bOwn && e->m_eOwner == E_NETAPI_OWNER_LUA)
    {
        void* ptr = e->m_pPtr;
        void (*destroy)(void*) = e->m_pType->m_pfnDestroy;
        KillEntry(e);
        if (destroy)
        {
            try
            {
                destroy(ptr);
            }
            catch (...)
            {
                // A destructor that throws leaves nothing to undo here.
            }
        }
    }
    --e->m_uRefs;
    FreeEntryIfUnused(e);
    return 0;
}

void MarkAsHandleMeta(lua_State* L, int meta)
{
    lua_pushcfunction(L, &HandleGc);
    lua_setfield(L, meta, "__gc");
}

// Pushes the metatable of objects of a type: its class's, or the one of plain pointers.
void PushObjectMeta(lua_State* L, const netapiType* type)
{
    if (type->m_pClass)
    {
        lua_getfield(L, LUA_REGISTRYINDEX, "SWIG");
        if (lua_istable(L, -1))
        {
            lua_getfield(L, -1, type->m_pClass->m_pName);
            lua_remove(L, -2);
            if (lua_istable(L, -1))
                return;
        }
        lua_pop(L, 1);
    }
    lua_pushlightuserdata(L, &s_PointerMetaKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (lua_istable(L, -1))
        return;
    lua_pop(L, 1);
    lua_newtable(L);
    MarkAsHandleMeta(L, lua_gettop(L));
    lua_pushlightuserdata(L, &s_PointerMetaKey);
    lua_pushvalue(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
}

// ---- argument checks ----
bool TypeAccepts(const netapiType* expected, const netapiHandle* h, void** out)
{
    if (h->m_pType == expected)
    {
        *out = h->m_pPtr;
        return true;
    }
    if (!expected->m_pCasts)
        return false;
    for (const netapiCast* c = expected->m_pCasts; c->m_pFrom; ++c)
    {
        if (c->m_pFrom == h->m_pType)
        {
            *out = c->m_pfnConvert ? c->m_pfnConvert(h->m_pPtr) : h->m_pPtr;
            return true;
        }
    }
    return false;
}

bool IsObjectLetter(char c) { return c == 'o' || c == 'O' || c == 'p'; }

// Checks and converts the arguments of a descriptor; with err null it only
// probes (the overload dispatcher).
bool CheckArgs(lua_State* L, const netapiFunction& fn, netapiArgs& args, char* err)
{
    const int given = lua_gettop(L);
    args.m_iCount = given;
    const char* sig = fn.m_pSig;
    const int n = static_cast<int>(std::strlen(sig));
    for (int i = 0; i < n; ++i)
    {
        const int idx = i + 1;
        bool ok = idx <= given;
        if (ok)
        {
            const int t = lua_type(L, idx);
            switch (sig[i])
            {
            case 'o':
            case 'p':
                ok = t == LUA_TNIL || t == LUA_TUSERDATA;
                break;
            case 'O':
                ok = t == LUA_TUSERDATA;
                break;
            case 'n':
                ok = lua_isnumber(L, idx) != 0;
                break;
            case 's':
                ok = lua_isstring(L, idx) != 0;
                break;
            case 'b':
                ok = t == LUA_TBOOLEAN;
                break;
            default:
                ok = false;
                break;
            }
            // A handle whose object is gone counts as missing.
            if (ok && t == LUA_TUSERDATA && IsObjectLetter(sig[i]))
            {
                netapiHandle* h = RawHandle(L, idx);
                if (h && (!h->m_pEntry || !h->m_pEntry->m_bAlive))
                    ok = false;
                args.m_pHandle[i] = h;
            }
            else if (IsObjectLetter(sig[i]))
            {
                args.m_pHandle[i] = nullptr;
            }
        }
        if (!ok)
        {
            if (err)
                netapiFail(err, "argument %d incorrect/missing", idx);
            return false;
        }
    }
    for (int i = 0; i < n; ++i)
    {
        if (!IsObjectLetter(sig[i]))
            continue;
        const int idx = i + 1;
        args.m_pObj[i] = nullptr;
        netapiHandle* h = args.m_pHandle[i];
        if (lua_isnil(L, idx))
            continue;
        bool ok = h != nullptr;
        if (ok && sig[i] == 'p')
            args.m_pObj[i] = h->m_pPtr;
        else if (ok)
            ok = TypeAccepts(fn.m_pTypes[i], h, &args.m_pObj[i]);
        if (!ok)
        {
            if (err)
            {
                const netapiType* t = sig[i] == 'p' ? nullptr : fn.m_pTypes[i];
                netapiFail(err, "Error in %s, expected a %s at argument number %d\n", fn.m_pName,
                           t && t->m_pDisplay ? t->m_pDisplay : "void*", idx);
            }
            return false;
        }
    }
    for (int i = 0; i < n; ++i)
    {
        const int idx = i + 1;
        switch (sig[i])
        {
        case 'n':
            args.m_dNum[i] = lua_tonumber(L, idx);
            break;
        case 's':
            args.m_pStr[i] = lua_tolstring(L, idx, &args.m_uLen[i]);
            break;
        case 'b':
            args.m_bBool[i] = lua_toboolean(L, idx) != 0;
            break;
        default:
            break;
        }
    }
    return true;
}

// Runs a descriptor; no C++ object of this frame outlives it, so the caller
// may raise the message afterwards.
int RunChecked(lua_State* L, const netapiFunction& fn, char* err, bool checked) noexcept
{
    netapiArgs args;
    if (!checked && !CheckArgs(L, fn, args, err))
        return -1;
    if (checked)
        CheckArgs(L, fn, args, nullptr);
    try
    {
        return fn.m_pfnCall(L, fn, args, err);
    }
    catch (const std::bad_alloc&)
    {
        return netapiFail(err, "%s: out of memory", fn.m_pName);
    }
    catch (const std::exception& e)
    {
        return netapiFail(err, "%s: %s", fn.m_pName, e.what());
    }
    catch (...)
    {
        return netapiFail(err, "%s: failed", fn.m_pName);
    }
}

void PushCommand(lua_State* L, const netapiCommand& cmd)
{
    if (cmd.m_pFunction)
    {
        lua_pushlightuserdata(L, const_cast<netapiFunction*>(cmd.m_pFunction));
        lua_pushcclosure(L, &netapiTrampoline, 1);
    }
    else
    {
        lua_pushlightuserdata(L, const_cast<netapiOverload*>(cmd.m_pOverload));
        lua_pushcclosure(L, &netapiDispatch, 1);
    }
}

// ---- index handlers ----
// The descriptor of a function value when it is one of the module's
// trampolines (pushed by PushCommand), else null.
const netapiFunction* InlineDescriptor(lua_State* L, int idx)
{
    if (lua_tocfunction(L, idx) != &netapiTrampoline)
        return nullptr;
    lua_getupvalue(L, idx, 1);
    const netapiFunction* fn = static_cast<const netapiFunction*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    return fn;
}

// Runs a descriptor on the first argCount values of the stack, in the frame of
// an index handler; raises its error after every C++ object is gone.
int RunInline(lua_State* L, const netapiFunction& fn, int argCount)
{
    lua_settop(L, argCount);
    char err[E_NETAPI_ERR_SIZE];
    const int n = RunChecked(L, fn, err, false);
    if (n >= 0)
        return n;
    lua_pushstring(L, err);
    return lua_error(L);
}

// Class __index; upvalues: .get, .fn, __getitem (or nil).
int ClassIndex(lua_State* L)
{
    // 1: the object's environment table.
    lua_getfenv(L, 1);
    if (lua_istable(L, -1))
    {
        lua_pushvalue(L, 2);
        lua_rawget(L, -2);
        if (!lua_isnil(L, -1))
            return 1;
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    // Getters and methods have names only.
    if (lua_type(L, 2) == LUA_TSTRING)
    {
        // 2: a getter.
        lua_pushvalue(L, 2);
        lua_rawget(L, lua_upvalueindex(1));
        if (!lua_isnil(L, -1))
        {
            if (const netapiFunction* fn = InlineDescriptor(L, -1))
                return RunInline(L, *fn, 1);
            lua_pushvalue(L, 1);
            lua_call(L, 1, 1);
            return 1;
        }
        lua_pop(L, 1);
        // 3: a method.
        lua_pushvalue(L, 2);
        lua_rawget(L, lua_upvalueindex(2));
        if (!lua_isnil(L, -1))
            return 1;
        lua_pop(L, 1);
    }
    // 4: the element reader.
    if (lua_isfunction(L, lua_upvalueindex(3)))
    {
        if (const netapiFunction* fn = InlineDescriptor(L, lua_upvalueindex(3)))
            return RunInline(L, *fn, 2);
        lua_pushvalue(L, lua_upvalueindex(3));
        lua_pushvalue(L, 1);
        lua_pushvalue(L, 2);
        lua_call(L, 2, 1);
        return 1;
    }
    return 0;
}

// Class __newindex; upvalues: .set, __setitem (or nil). Every value goes to the
// setter, then to the element writer; nothing else is written.
int ClassNewIndex(lua_State* L)
{
    lua_pushvalue(L, 2);
    lua_rawget(L, lua_upvalueindex(1));
    if (!lua_isnil(L, -1))
    {
        lua_pushvalue(L, 1);
        lua_pushvalue(L, 3);
        lua_call(L, 2, 0);
        return 0;
    }
    lua_pop(L, 1);
    if (lua_isfunction(L, lua_upvalueindex(2)))
    {
        lua_pushvalue(L, lua_upvalueindex(2));
        lua_pushvalue(L, 1);
        lua_pushvalue(L, 2);
        lua_pushvalue(L, 3);
        lua_call(L, 3, 0);
    }
    return 0;
}

// Module __index; upvalue: .get.
int ModuleIndex(lua_State* L)
{
    lua_pushvalue(L, 2);
    lua_rawget(L, lua_upvalueindex(1));
    if (lua_isnil(L, -1))
        return 0;
    lua_call(L, 0, 1);
    return 1;
}

// Module __newindex; upvalue: .set. Names without a setter are not added.
int ModuleNewIndex(lua_State* L)
{
    lua_pushvalue(L, 2);
    lua_rawget(L, lua_upvalueindex(1));
    if (lua_isnil(L, -1))
        return 0;
    lua_pushvalue(L, 3);
    lua_call(L, 1, 0);
    return 0;
}

int SwigType(lua_State* L)
{
    netapiHandle* h = RawHandle(L, 1);
    if (!h)
        return 0;
    lua_pushstring(L, h->m_pType->m_pMangled);
    return 1;
}

int SwigEquals(lua_State* L)
{
    netapiHandle* a = RawHandle(L, 1);
    netapiHandle* b = RawHandle(L, 2);
    if (!a || !b)
        return 0;
    lua_pushboolean(L, a->m_pPtr == b->m_pPtr);
    return 1;
}

int VariableGet(lua_State* L)
{
    lua_pushvalue(L, lua_upvalueindex(1));
    return 1;
}

// ---- opening ----
void FillClassMembers(lua_State* L, const netapiClass* c, int get, int set, int fn, int meta)
{
    if (c->m_pBases)
    {
        for (const netapiClass* const* b = c->m_pBases; *b; ++b)
            FillClassMembers(L, *b, get, set, fn, meta);
    }
    if (c->m_pAttributes)
    {
        for (const netapiAttribute* a = c->m_pAttributes; a->m_pName; ++a)
        {
            PushCommand(L, netapiCommand{a->m_pGet, nullptr});
            lua_setfield(L, get, a->m_pName);
            if (a->m_pSet)
            {
                PushCommand(L, netapiCommand{a->m_pSet, nullptr});
                lua_setfield(L, set, a->m_pName);
            }
        }
    }
    if (c->m_pMethods)
    {
        for (const netapiMember* m = c->m_pMethods; m->m_pName; ++m)
        {
            PushCommand(L, m->m_Command);
            lua_setfield(L, fn, m->m_pName);
            if (m->m_pName[0] == '_' && m->m_pName[1] == '_')
            {
                PushCommand(L, m->m_Command);
                lua_setfield(L, meta, m->m_pName);
            }
        }
    }
}

void RegisterClass(lua_State* L, int module, const netapiClass* c)
{
    if (c->m_Constructor.m_pFunction || c->m_Constructor.m_pOverload)
    {
        PushCommand(L, c->m_Constructor);
        netapiRawSetField(L, module, c->m_pName);
    }
    lua_getfield(L, LUA_REGISTRYINDEX, "SWIG");
    if (!lua_istable(L, -1))
    {
        lua_pop(L, 1);
        lua_newtable(L);
        lua_pushvalue(L, -1);
        lua_setfield(L, LUA_REGISTRYINDEX, "SWIG");
    }
    lua_newtable(L);
    const int meta = lua_gettop(L);
    lua_pushstring(L, c->m_pName);
    lua_setfield(L, meta, ".type");
    lua_newtable(L);
    const int get = lua_gettop(L);
    lua_newtable(L);
    const int set = lua_gettop(L);
    lua_newtable(L);
    const int fn = lua_gettop(L);
    FillClassMembers(L, c, get, set, fn, meta);
    lua_pushvalue(L, get);
    lua_setfield(L, meta, ".get");
    lua_pushvalue(L, set);
    lua_setfield(L, meta, ".set");
    lua_pushvalue(L, fn);
    lua_setfield(L, meta, ".fn");
    lua_pushvalue(L, get);
    lua_pushvalue(L, fn);
    lua_getfield(L, fn, "__getitem");
    lua_pushcclosure(L, &ClassIndex, 3);
    lua_setfield(L, meta, "__index");
    lua_pushvalue(L, set);
    lua_getfield(L, fn, "__setitem");
    lua_pushcclosure(L, &ClassNewIndex, 2);
    lua_setfield(L, meta, "__newindex");
    MarkAsHandleMeta(L, meta);
    lua_pop(L, 3); // get, set, fn
    lua_setfield(L, -2, c->m_pName);
    lua_pop(L, 1); // SWIG
}

// Links the types into the state's shared type list; a name already listed
// keeps its record.
void LinkTypes(lua_State* L, const netapiModulePart* const* parts, u32 partCount)
{
    lua_getfield(L, LUA_REGISTRYINDEX, s_TypeListKey);
    if (!lua_istable(L, -1))
    {
        lua_pop(L, 1);
        lua_newtable(L);
        lua_pushvalue(L, -1);
        lua_setfield(L, LUA_REGISTRYINDEX, s_TypeListKey);
    }
    for (u32 p = 0; p < partCount; ++p)
    {
        for (const netapiType* const* t = parts[p]->m_pTypes; t && *t; ++t)
        {
            lua_getfield(L, -1, (*t)->m_pMangled);
            const bool listed = !lua_isnil(L, -1);
            lua_pop(L, 1);
            if (listed)
                continue;
            lua_pushlightuserdata(L, const_cast<netapiType*>(*t));
            lua_setfield(L, -2, (*t)->m_pMangled);
        }
    }
    lua_pop(L, 1);
}
} // namespace

void netapiRawSetField(lua_State* L, int table, const char* name)
{
    if (table < 0 && table > LUA_REGISTRYINDEX)
        table = lua_gettop(L) + table + 1;
    lua_pushstring(L, name);
    lua_insert(L, -2);
    lua_rawset(L, table);
}

int netapiFail(char* err, const char* format, ...)
{
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(err, E_NETAPI_ERR_SIZE, format, ap);
    va_end(ap);
    return -1;
}

s32 netapiToS32(double d)
{
    if (!(d > -2147483649.0 && d < 2147483648.0))
        return static_cast<s32>(0x80000000u);
    return static_cast<s32>(d);
}

u32 netapiToU32(double d)
{
    const double limit = 9223372036854775808.0; // 2^63
    if (!(d > -limit && d < limit))
        return 0xFFFFFFFFu;
    return static_cast<u32>(static_cast<u64>(static_cast<s64>(d)));
}

netapiHandle* netapiGetHandle(lua_State* L, int idx)
{
    netapiHandle* h = RawHandle(L, idx);
    if (!h || !h->m_pEntry || !h->m_pEntry->m_bAlive)
        return nullptr;
    return h;
}

void netapiPushHandle(lua_State* L, void* ptr, const netapiType* type, bool own, netapiOwner owner, int parent, s32 tag)
{
    if (!ptr)
    {
        lua_pushnil(L);
        return;
    }
    netapiRegistry* reg = GetRegistry(L);
    if (parent < 0 && parent > LUA_REGISTRYINDEX)
        parent = lua_gettop(L) + parent + 1;
    netapiHandle* parentHandle = parent ? netapiGetHandle(L, parent) : nullptr;
    if (own)
        owner = E_NETAPI_OWNER_LUA;

    netapiEntry* e = nullptr;
    const auto key = std::make_pair(ptr, type);
    auto it = reg->m_Live.find(key);
    if (it != reg->m_Live.end())
    {
        e = it->second;
        if (owner == E_NETAPI_OWNER_SCRIPT && e->m_eOwner == E_NETAPI_OWNER_NATIVE)
        {
            // A peeked record popped: it leaves its connection for the script.
            e->m_eOwner = E_NETAPI_OWNER_SCRIPT;
            DetachFromParent(e);
            e->m_iTag = tag;
        }
        own = own && e->m_eOwner == E_NETAPI_OWNER_LUA && e->m_uRefs == 0;
    }
    else
    {
        e = new netapiEntry{reg, ptr, type, owner, true, 0, nullptr, {}, tag};
        if (parentHandle)
        {
            e->m_pParent = parentHandle->m_pEntry;
            e->m_pParent->m_Children.push_back(e);
        }
        reg->m_Live.emplace(key, e);
        ++reg->m_uRefs;
    }

    netapiHandle* h = static_cast<netapiHandle*>(lua_newuserdata(L, sizeof(netapiHandle)));
    h->m_pMagic = &s_HandleMarker;
    h->m_pType = type;
    h->m_bOwn = own;
    h->m_pPtr = ptr;
    h->m_pEntry = e;
    ++e->m_uRefs;
    PushObjectMeta(L, type);
    lua_setmetatable(L, -2);

    // A view keeps the Lua value of the object it lives in.
    if (parentHandle)
    {
        PushKeyedTable(L, &s_ViewsKey, "k");
        lua_pushvalue(L, -2);
        lua_pushvalue(L, parent);
        lua_rawset(L, -3);
        lua_pop(L, 1);
    }
}

bool netapiDeleteObject(lua_State*, netapiHandle* handle, const char* fnName, char* err)
{
    if (!handle)
        return true; // nil: nothing to delete
    netapiEntry* e = handle->m_pEntry;
    if (e->m_eOwner == E_NETAPI_OWNER_NATIVE)
    {
        netapiFail(err, "%s: the object belongs to native code and is not deleted", fnName);
        return false;
    }
    void* ptr = e->m_pPtr;
    void (*destroy)(void*) = e->m_pType->m_pfnDestroy;
    KillEntry(e);
    if (destroy)
        destroy(ptr);
    return true;
}

int netapiObjectDelete(lua_State* L, const netapiFunction& fn, netapiArgs& args, char* err)
{
    return netapiDeleteObject(L, args.m_pHandle[0], fn.m_pName, err) ? 0 : -1;
}

void netapiForgetChildren(netapiHandle* handle, s32 tag)
{
    if (!handle || !handle->m_pEntry)
        return;
    std::vector<netapiEntry*> doomed;
    for (netapiEntry* child : handle->m_pEntry->m_Children)
    {
        if (tag < 0 || child->m_iTag == tag)
            doomed.push_back(child);
    }
    for (netapiEntry* child : doomed)
    {
        KillEntry(child);
        FreeEntryIfUnused(child);
    }
}

void* netapiGetParentObject(const netapiHandle* handle, const netapiType** type)
{
    if (!handle || !handle->m_pEntry || !handle->m_pEntry->m_bAlive || !handle->m_pEntry->m_pParent)
        return nullptr;
    const netapiEntry* parent = handle->m_pEntry->m_pParent;
    if (!parent->m_bAlive)
        return nullptr;
    *type = parent->m_pType;
    return parent->m_pPtr;
}

s32 netapiGetTag(const netapiHandle* handle) { return handle && handle->m_pEntry ? handle->m_pEntry->m_iTag : -1; }

int netapiTrampoline(lua_State* L)
{
    const netapiFunction* fn = static_cast<const netapiFunction*>(lua_touserdata(L, lua_upvalueindex(1)));
    char err[E_NETAPI_ERR_SIZE];
    const int n = RunChecked(L, *fn, err, false);
    if (n >= 0)
        return n;
    lua_pushstring(L, err);
    return lua_error(L);
}

int netapiDispatch(lua_State* L)
{
    const netapiOverload* set = static_cast<const netapiOverload*>(lua_touserdata(L, lua_upvalueindex(1)));
    const size_t given = static_cast<size_t>(lua_gettop(L));
    char err[E_NETAPI_ERR_SIZE];
    for (const netapiFunction* const* form = set->m_pForms; *form; ++form)
    {
        if (std::strlen((*form)->m_pSig) != given)
            continue;
        netapiArgs probe;
        if (!CheckArgs(L, **form, probe, nullptr))
            continue;
        const int n = RunChecked(L, **form, err, true);
        if (n >= 0)
            return n;
        lua_pushstring(L, err);
        return lua_error(L);
    }
    netapiFail(err, "No matching function for overloaded '%s'", set->m_pName);
    lua_pushstring(L, err);
    return lua_error(L);
}

void netapiPushCommand(lua_State* L, const netapiCommand& cmd) { PushCommand(L, cmd); }

int netapiOpen(lua_State* L, const netapiModulePart* const* parts, u32 partCount, const netapiVariableRow* variables,
               void (*installConstants)(lua_State* L, int module))
{
    CreateRegistry(L);
    // 1: the global table.
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    const int globals = lua_gettop(L);
    // 2: the shared type list.
    LinkTypes(L, parts, partCount);
    // 3: the two global functions.
    lua_pushcfunction(L, &SwigType);
    lua_setfield(L, globals, "swig_type");
    lua_pushcfunction(L, &SwigEquals);
    lua_setfield(L, globals, "swig_equals");
    // 4: the module table with its metatable.
    lua_newtable(L);
    const int module = lua_gettop(L);
    lua_pushvalue(L, module);
    lua_setfield(L, globals, "netapi");
    lua_newtable(L);
    const int meta = lua_gettop(L);
    lua_newtable(L);
    lua_pushvalue(L, -1);
    lua_setfield(L, meta, ".get");
    lua_pushcclosure(L, &ModuleIndex, 1);
    lua_setfield(L, meta, "__index");
    lua_newtable(L);
    lua_pushvalue(L, -1);
    lua_setfield(L, meta, ".set");
    lua_pushcclosure(L, &ModuleNewIndex, 1);
    lua_setfield(L, meta, "__newindex");
    lua_setmetatable(L, module);
    // 5: the flat functions, in command-table order.
    for (u32 p = 0; p < partCount; ++p)
    {
        for (const netapiCommand* c = parts[p]->m_pCommands; c && (c->m_pFunction || c->m_pOverload); ++c)
        {
            PushCommand(L, *c);
            netapiRawSetField(L, module, c->Name());
        }
    }
    // 6: the module variables (getters only), each getter also the module
    // function <name>_get.
    lua_getmetatable(L, module);
    lua_getfield(L, -1, ".get");
    for (const netapiVariableRow* v = variables; v && v->m_pName; ++v)
    {
        lua_pushnumber(L, v->m_dValue);
        lua_pushcclosure(L, &VariableGet, 1);
        lua_pushvalue(L, -1);
        lua_setfield(L, -3, v->m_pName);
        const std::string getter = std::string(v->m_pName) + "_get";
        netapiRawSetField(L, module, getter.c_str());
    }
    lua_pop(L, 2);
    // 7: the classes, in type-table order.
    for (u32 p = 0; p < partCount; ++p)
    {
        for (const netapiType* const* t = parts[p]->m_pTypes; t && *t; ++t)
        {
            if ((*t)->m_pClass)
                RegisterClass(L, module, (*t)->m_pClass);
        }
    }
    // 8: the constants.
    if (installConstants)
        installConstants(L, module);
    // 9: pop the module and the global table.
    lua_pop(L, 2);
    return 1;
}
