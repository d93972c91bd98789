/*
 * Runs the Lua-facing vector calls for every element type by working on void pointers through the
 * operation table in the descriptor's m_pData. Each body first deals with a nil vector, a count
 * that is too large or an index out of range where that can occur, because the table's functions
 * do not test for these themselves. Constructors end in a handle owned by Lua, getters push one
 * value, and changing calls push nothing. A failure writes its text into err and is reported
 * through the return value.
 */
#include "netapiVector.h"

namespace
{
// The cast is unchecked: a descriptor that uses a body from here must have a netapiVectorOps as
// its m_pData.
const netapiVectorOps& OpsOf(const netapiFunction& fn) { return *static_cast<const netapiVectorOps*>(fn.m_pData); }

// Refuses a count the vector may not hold, before anything is allocated.
bool CountFits(const netapiFunction& fn, u32 count, char* err)
{
    const netapiVectorOps& ops = OpsOf(fn);
    // Two limits apply. 70000000 integers pass the first (1073741823) but need 280000000 bytes,
    // above 268435456. The product is formed in 64 bits because it can wrap in 32: 134217728
    // elements of 32 bytes would come out as 0.
    if (count > ops.m_uMaxSize || static_cast<u64>(count) * ops.m_uElemBytes > E_NETAPI_VECTOR_MAX_BYTES)
    {
        netapiFail(err, "%s: a count of %u is more than the vector may hold", fn.m_pName, count);
        return false;
    }
    return true;
}

// The final true gives the vector to Lua, so the caller must not keep or delete it.
int PushNew(lua_State* L, const netapiVectorOps& ops, void* vec)
{
    netapiPushHandle(L, vec, ops.m_pVectorType, true);
    return 1;
}

// Called from front on an empty vector with the default prefix, this gives "SWIG_IndexError:in
// vector::front()". The result of netapiFail is passed on so a body can return it directly.
int IndexError(const netapiVectorOps& ops, char* err, const char* where)
{
    return netapiFail(err, "%s:in vector::%s()", ops.m_pIndexError, where);
}
} // namespace

int netapiVectorNew0(lua_State* L, const netapiFunction& fn, netapiArgs&, char*)
{
    return PushNew(L, OpsOf(fn), OpsOf(fn).m_pfnNew(0, nullptr, 0));
}

// The source is used without a null test, which is why this form takes "O" and not "o".
int netapiVectorNewCopy(lua_State* L, const netapiFunction& fn, netapiArgs& args, char*)
{
    return PushNew(L, OpsOf(fn), OpsOf(fn).m_pfnCopy(args.m_pObj[0]));
}

int netapiVectorNewCount(lua_State* L, const netapiFunction& fn, netapiArgs& args, char* err)
{
    const u32 count = netapiToU32(args.m_dNum[0]);
    if (!CountFits(fn, count, err))
        return -1;
    // Without arguments the elements are value-initialized: a count of 3 gives 0, 0, 0 for numbers
    // or three empty strings.
    return PushNew(L, OpsOf(fn), OpsOf(fn).m_pfnNew(count, nullptr, 0));
}

int netapiVectorNewFill(lua_State* L, const netapiFunction& fn, netapiArgs& args, char* err)
{
    const u32 count = netapiToU32(args.m_dNum[0]);
    if (!CountFits(fn, count, err))
        return -1;
    // The value is argument 1, right after the count, so (3, 7) gives 7, 7, 7.
    return PushNew(L, OpsOf(fn), OpsOf(fn).m_pfnNew(count, &args, 1));
}

int netapiVectorSize(lua_State* L, const netapiFunction& fn, netapiArgs& args, char*)
{
    if (!args.m_pObj[0])
        return 0;
    lua_pushnumber(L, OpsOf(fn).m_pfnSize(args.m_pObj[0]));
    return 1;
}

int netapiVectorMaxSize(lua_State* L, const netapiFunction& fn, netapiArgs& args, char*)
{
    if (!args.m_pObj[0])
        return 0;
    // Comes from the table and ignores the storage limit, so push_back can refuse long before this
    // number is reached.
    lua_pushnumber(L, OpsOf(fn).m_uMaxSize);
    return 1;
}

int netapiVectorEmpty(lua_State* L, const netapiFunction& fn, netapiArgs& args, char*)
{
    if (!args.m_pObj[0])
        return 0;
    lua_pushboolean(L, OpsOf(fn).m_pfnSize(args.m_pObj[0]) == 0);
    return 1;
}

int netapiVectorClear(lua_State*, const netapiFunction& fn, netapiArgs& args, char*)
{
    if (args.m_pObj[0])
        OpsOf(fn).m_pfnClear(args.m_pObj[0]);
    return 0;
}

int netapiVectorPushBack(lua_State*, const netapiFunction& fn, netapiArgs& args, char* err)
{
    void* vec = args.m_pObj[0];
    if (!vec)
        return 0;
    // Tests the size after the append. Integers may reach exactly 67108864 elements, the full 256
    // MiB; the next one is refused and the vector stays as it was.
    if (!CountFits(fn, OpsOf(fn).m_pfnSize(vec) + 1, err))
        return -1;
    OpsOf(fn).m_pfnAppend(vec, args, 1);
    return 0;
}

int netapiVectorPopBack(lua_State*, const netapiFunction& fn, netapiArgs& args, char* err)
{
    void* vec = args.m_pObj[0];
    if (!vec)
        return 0;
    // pop_back on an empty std::vector is undefined behaviour, so this test has to come first.
    if (OpsOf(fn).m_pfnSize(vec) == 0)
        return IndexError(OpsOf(fn), err, "pop_back");
    OpsOf(fn).m_pfnPopBack(vec);
    return 0;
}

int netapiVectorFront(lua_State* L, const netapiFunction& fn, netapiArgs& args, char* err)
{
    const void* vec = args.m_pObj[0];
    if (!vec)
        return 0;
    if (OpsOf(fn).m_pfnSize(vec) == 0)
        return IndexError(OpsOf(fn), err, "front");
    OpsOf(fn).m_pfnPush(L, vec, 0, OpsOf(fn));
    return 1;
}

int netapiVectorBack(lua_State* L, const netapiFunction& fn, netapiArgs& args, char* err)
{
    const void* vec = args.m_pObj[0];
    if (!vec)
        return 0;
    const u32 size = OpsOf(fn).m_pfnSize(vec);
    // Must precede the size - 1 below, which would wrap to 4294967295 for an empty vector.
    if (size == 0)
        return IndexError(OpsOf(fn), err, "back");
    OpsOf(fn).m_pfnPush(L, vec, size - 1, OpsOf(fn));
    return 1;
}

int netapiVectorGetItem(lua_State* L, const netapiFunction& fn, netapiArgs& args, char* err)
{
    const void* vec = args.m_pObj[0];
    if (!vec)
        return 0;
    const u32 i = netapiToU32(args.m_dNum[1]);
    // Indexes start at 0, unlike Lua tables: with three elements 0 to 2 are valid and 3 fails. The
    // index is unsigned, so one comparison is enough.
    if (i >= OpsOf(fn).m_pfnSize(vec))
        return IndexError(OpsOf(fn), err, "__getitem__");
    OpsOf(fn).m_pfnPush(L, vec, i, OpsOf(fn));
    return 1;
}

int netapiVectorSetItem(lua_State*, const netapiFunction& fn, netapiArgs& args, char* err)
{
    void* vec = args.m_pObj[0];
    if (!vec)
        return 0;
    const u32 i = netapiToU32(args.m_dNum[1]);
    // Assignment never grows the vector; an index equal to the size is an error, and push_back is
    // the way to add.
    if (i >= OpsOf(fn).m_pfnSize(vec))
        return IndexError(OpsOf(fn), err, "__setitem__");
    OpsOf(fn).m_pfnSet(vec, i, args, 2);
    return 0;
}
