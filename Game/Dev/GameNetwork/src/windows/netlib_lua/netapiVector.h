/*
 * Lets one set of function bodies serve vectors of any element type. netapiVectorImpl supplies
 * typed operations behind void pointers, netapiVectorOpsFor gathers them with names and limits
 * into a constant table, and NETAPI_VECTOR_CLASS points every descriptor of a class at that table.
 * A call from Lua thus goes from descriptor to shared body to the typed operation, which converts
 * the element between Lua and C++. Range and size checks belong to the shared bodies, so the typed
 * operations rely on having been called after them.
 */
#pragma once
// The protocol every vector class of the module shares (construction
// overloads, the ten methods, the range check and its errors, ownership),
// written once over a table of element operations. netapiVectorOpsFor<V, E>
// builds the table for a std::vector<E>; a class is then only descriptors.
#include <string>
#include <type_traits>
#include <vector>

#include "netapiRuntime.h"

// The Lua header declares C functions; without this they would get C++ names and fail to link.
extern "C"
{
#include <lua.h>
}

// How elements cross: plain numbers, byte strings, or records (objects).
enum netapiElemKind : u8
{
    E_NETAPI_ELEM_INT,
    E_NETAPI_ELEM_DOUBLE,
    E_NETAPI_ELEM_STRING,
    E_NETAPI_ELEM_RECORD,
};

// All the functions here must come from the same element type, since each casts the void pointer
// to its own std::vector without a check.
struct netapiVectorOps
{
    const char* m_pClassName;
    // Used for the handles of new vectors and as the expected type of the vector argument in the
    // descriptors.
    const netapiType* m_pVectorType;
    const netapiType* m_pElemType; // records only
    // Given separately from the element type, and netapiVectorOpsFor does not compare the two. The
    // element functions are chosen from the C++ type alone.
    netapiElemKind m_eKind;
    u32 m_uMaxSize;   // 4294967295 divided by the element's storage size
    u32 m_uElemBytes; // the element's size here, for the storage limit
    void* (*m_pfnNew)(u32 count, const netapiArgs* args, int valueArg); // count copies of the value (or defaults)
    // The argument must be a vector of the same element type and not null; the result is a
    // separate vector that the caller owns.
    void* (*m_pfnCopy)(const void* other);
    u32 (*m_pfnSize)(const void* vec);
    void (*m_pfnClear)(void* vec);
    // Needs a vector that is not empty.
    void (*m_pfnPopBack)(void* vec);
    // Pushes element i (a new Lua-owned record for records).
    void (*m_pfnPush)(lua_State* L, const void* vec, u32 i, const netapiVectorOps& ops);
    // Needs i below the size; valueArg is the position of the value among the arguments, 2 for
    // __setitem.
    void (*m_pfnSet)(void* vec, u32 i, const netapiArgs& args, int valueArg);
    // Does not look at the limits, so the caller has to test size + 1 beforehand.
    void (*m_pfnAppend)(void* vec, const netapiArgs& args, int valueArg);
    const char* m_pIndexError; // the prefix of index errors ("SWIG_IndexError", "BIND_IndexError")
};

// Storage above this is refused before anything is allocated.
constexpr u64 E_NETAPI_VECTOR_MAX_BYTES = 256ull << 20;

// The shared bodies; m_pData of each descriptor is the class's ops.
int netapiVectorNew0(lua_State* L, const netapiFunction& fn, netapiArgs& args, char* err);
// Takes the source vector as argument 0. The other constructor forms take nothing, a count, or a
// count and a value.
int netapiVectorNewCopy(lua_State* L, const netapiFunction& fn, netapiArgs& args, char* err);
int netapiVectorNewCount(lua_State* L, const netapiFunction& fn, netapiArgs& args, char* err);
int netapiVectorNewFill(lua_State* L, const netapiFunction& fn, netapiArgs& args, char* err);
int netapiVectorSize(lua_State* L, const netapiFunction& fn, netapiArgs& args, char* err);
int netapiVectorMaxSize(lua_State* L, const netapiFunction& fn, netapiArgs& args, char* err);
int netapiVectorEmpty(lua_State* L, const netapiFunction& fn, netapiArgs& args, char* err);
int netapiVectorClear(lua_State* L, const netapiFunction& fn, netapiArgs& args, char* err);
// For the methods, argument 0 is the vector and a value or index starts at argument 1. A null
// vector makes them return no values and no error.
int netapiVectorPushBack(lua_State* L, const netapiFunction& fn, netapiArgs& args, char* err);
int netapiVectorPopBack(lua_State* L, const netapiFunction& fn, netapiArgs& args, char* err);
int netapiVectorFront(lua_State* L, const netapiFunction& fn, netapiArgs& args, char* err);
int netapiVectorBack(lua_State* L, const netapiFunction& fn, netapiArgs& args, char* err);
int netapiVectorGetItem(lua_State* L, const netapiFunction& fn, netapiArgs& args, char* err);
int netapiVectorSetItem(lua_State* L, const netapiFunction& fn, netapiArgs& args, char* err);

// The element conversions from the checked arguments.
template <class E>
E netapiElemFrom(const netapiArgs& args, int i);
// Lua numbers arrive as doubles, so an integer element needs a conversion. The general template
// has no body: a new plain element type without its own specialization fails at link time.
template <>
inline s32 netapiElemFrom<s32>(const netapiArgs& args, int i)
{
    return netapiToS32(args.m_dNum[i]);
}
template <>
inline double netapiElemFrom<double>(const netapiArgs& args, int i)
{
    return args.m_dNum[i];
}
// Takes the full length, so zero bytes inside an element survive, unlike in the string class,
// which cuts at the first one.
template <>
inline std::string netapiElemFrom<std::string>(const netapiArgs& args, int i)
{
    return std::string(args.m_pStr[i], args.m_uLen[i]);
}

// The general case is for records: Lua receives its own copy, which stays valid after the vector
// changes or is destroyed. Changing a field of that copy leaves the vector as it was; the record
// has to be stored back with __setitem.
template <class E>
void netapiElemPush(lua_State* L, const E& e, const netapiVectorOps& ops)
{
    netapiPushHandle(L, new E(e), ops.m_pElemType, true);
}
template <>
inline void netapiElemPush<s32>(lua_State* L, const s32& e, const netapiVectorOps&)
{
    lua_pushnumber(L, e);
}
template <>
inline void netapiElemPush<double>(lua_State* L, const double& e, const netapiVectorOps&)
{
    lua_pushnumber(L, e);
}
// Passes the length as well, so what netapiElemFrom stored comes back byte for byte.
template <>
inline void netapiElemPush<std::string>(lua_State* L, const std::string& e, const netapiVectorOps&)
{
    lua_pushlstring(L, e.data(), e.size());
}

// Has no state of its own; it only provides static functions whose addresses fit the pointers in
// netapiVectorOps.
template <class E>
struct netapiVectorImpl
{
    typedef std::vector<E> V;

    // Class types other than std::string are read from the object argument, which must not be
    // null; everything else goes through netapiElemFrom. The branch has to be if constexpr, so
    // that a record type never asks for a netapiElemFrom that does not exist.
    static E Value(const netapiArgs& args, int i)
    {
        if constexpr (std::is_class_v<E> && !std::is_same_v<E, std::string>)
            return *static_cast<const E*>(args.m_pObj[i]);
        else
            return netapiElemFrom<E>(args, i);
    }
    static void* New(u32 count, const netapiArgs* args, int valueArg)
    {
        // A null args selects default elements. Otherwise the value is converted once and then
        // copied count times.
        if (args)
            return new V(count, Value(*args, valueArg));
        return new V(count);
    }
    static void* Copy(const void* other) { return new V(*static_cast<const V*>(other)); }
    // Narrowed to 32 bits to match counts and indexes.
    static u32 Size(const void* v) { return static_cast<u32>(static_cast<const V*>(v)->size()); }
    static void Clear(void* v) { static_cast<V*>(v)->clear(); }
    static void PopBack(void* v) { static_cast<V*>(v)->pop_back(); }
    static void Push(lua_State* L, const void* v, u32 i, const netapiVectorOps& ops)
    {
        // The index operator does not test its range; the bodies compare i with the size before
        // they get here.
        netapiElemPush<E>(L, (*static_cast<const V*>(v))[i], ops);
    }
    static void Set(void* v, u32 i, const netapiArgs& args, int valueArg)
    {
        // The value is complete before the element is touched, so a conversion that throws leaves
        // the old element in place, and a source that is the very element being replaced is still
        // read correctly. The move then avoids a second copy of strings and records.
        E copy = Value(args, valueArg);
        (*static_cast<V*>(v))[i] = std::move(copy);
    }
    static void Append(void* v, const netapiArgs& args, int valueArg)
    {
        // Value returns a temporary that does not refer into the vector, so a reallocation during
        // the append cannot invalidate it.
        static_cast<V*>(v)->push_back(Value(args, valueArg));
    }
};

// Being constexpr, it lets the tables exist as constants, so the descriptors that read them do not
// depend on the order of initialization. storageBytes must not be zero, and it affects only the
// reported maximum, not how elements are stored.
template <class E>
constexpr netapiVectorOps netapiVectorOpsFor(const char* className, const netapiType* vectorType,
                                             const netapiType* elemType, netapiElemKind kind, u32 storageBytes,
                                             const char* indexError = "SWIG_IndexError")
{
    // Filled by position, so a field added to or moved in netapiVectorOps must be changed here in
    // the same place.
    return netapiVectorOps{className,
                           vectorType,
                           elemType,
                           kind,
                           0xFFFFFFFFu / storageBytes,
                           static_cast<u32>(sizeof(E)),
                           &netapiVectorImpl<E>::New,
                           &netapiVectorImpl<E>::Copy,
                           &netapiVectorImpl<E>::Size,
                           &netapiVectorImpl<E>::Clear,
                           &netapiVectorImpl<E>::PopBack,
                           &netapiVectorImpl<E>::Push,
                           &netapiVectorImpl<E>::Set,
                           &netapiVectorImpl<E>::Append,
                           indexError};
}

// The descriptors of one vector class over the shared bodies.
struct netapiVectorClass
{
    // Four constructor forms under one Lua name, told apart by their signatures. The later members
    // hold addresses of these, so an instance has to live in static storage; a copy would still
    // point into the original.
    netapiFunction m_New0, m_NewCopy, m_NewCount, m_NewFill;
    // The four forms and the closing null.
    const netapiFunction* m_NewForms[5];
    netapiOverload m_New;
    netapiFunction m_Delete, m_Size, m_MaxSize, m_Empty, m_Clear, m_PushBack, m_PopBack, m_Front, m_Back, m_GetItem,
        m_SetItem;
    // Ten methods and the closing row of nulls. A further method needs this size raised as well as
    // a descriptor, a row in the macro and a command row.
    netapiMember m_Methods[11];
    // Vectors have no attributes, so this is just the end marker, which gives the class a list to
    // point at and not a null.
    netapiAttribute m_NoAttributes[1];
    // The vector's netapiType points at this member, which in turn names the type through the ops
    // table.
    netapiClass m_Class;
};

// Defines var (a netapiVectorClass) for the class Name over ops; value is the
// signature letter of an element ("n" numbers, "s" strings, "O" records).
// ops.m_pVectorType must name var.m_Class as its class.
#define NETAPI_VECTOR_CLASS(var, Name, ops, value)                                                                   \
    const netapiVectorClass var = {                                                                                  \
        {"new_" #Name, "", {}, &netapiVectorNew0, &ops},                                                             \
        {"new_" #Name, "O", {ops.m_pVectorType}, &netapiVectorNewCopy, &ops},                                        \
        {"new_" #Name, "n", {}, &netapiVectorNewCount, &ops},                                                        \
        {"new_" #Name, "n" value, {nullptr, ops.m_pElemType}, &netapiVectorNewFill, &ops},                           \
        {&var.m_New0, &var.m_NewCopy, &var.m_NewCount, &var.m_NewFill, nullptr},                                     \
        {"new_" #Name, var.m_NewForms},                                                                              \
        {"delete_" #Name, "o", {ops.m_pVectorType}, &netapiObjectDelete, &ops},                                      \
        {#Name "_size", "o", {ops.m_pVectorType}, &netapiVectorSize, &ops},                                          \
        {#Name "_max_size", "o", {ops.m_pVectorType}, &netapiVectorMaxSize, &ops},                                   \
        {#Name "_empty", "o", {ops.m_pVectorType}, &netapiVectorEmpty, &ops},                                        \
        {#Name "_clear", "o", {ops.m_pVectorType}, &netapiVectorClear, &ops},                                        \
        {#Name "_push_back", "o" value, {ops.m_pVectorType, ops.m_pElemType}, &netapiVectorPushBack, &ops},          \
        {#Name "_pop_back", "o", {ops.m_pVectorType}, &netapiVectorPopBack, &ops},                                   \
        {#Name "_front", "o", {ops.m_pVectorType}, &netapiVectorFront, &ops},                                        \
        {#Name "_back", "o", {ops.m_pVectorType}, &netapiVectorBack, &ops},                                          \
        {#Name "___getitem", "on", {ops.m_pVectorType}, &netapiVectorGetItem, &ops},                                 \
        {#Name "___setitem", "on" value, {ops.m_pVectorType, nullptr, ops.m_pElemType}, &netapiVectorSetItem, &ops}, \
        {{"size", {&var.m_Size, nullptr}},                                                                           \
         {"max_size", {&var.m_MaxSize, nullptr}},                                                                    \
         {"empty", {&var.m_Empty, nullptr}},                                                                         \
         {"clear", {&var.m_Clear, nullptr}},                                                                         \
         {"push_back", {&var.m_PushBack, nullptr}},                                                                  \
         {"pop_back", {&var.m_PopBack, nullptr}},                                                                    \
         {"front", {&var.m_Front, nullptr}},                                                                         \
         {"back", {&var.m_Back, nullptr}},                                                                           \
         {"__getitem", {&var.m_GetItem, nullptr}},                                                                   \
         {"__setitem", {&var.m_SetItem, nullptr}},                                                                   \
         {nullptr, {nullptr, nullptr}}},                                                                             \
        {{nullptr, nullptr, nullptr}},                                                                               \
        {#Name, ops.m_pVectorType, {nullptr, &var.m_New}, var.m_Methods, var.m_NoAttributes, nullptr}}

// The command-table rows of a vector class, in order (15 rows).
#define NETAPI_VECTOR_COMMANDS(var)                                                                              \
    {nullptr, &var.m_New}, {&var.m_Delete, nullptr}, {&var.m_Size, nullptr}, {&var.m_MaxSize, nullptr},          \
        {&var.m_Empty, nullptr}, {&var.m_Clear, nullptr}, {&var.m_PushBack, nullptr}, {&var.m_PopBack, nullptr}, \
        {&var.m_Front, nullptr}, {&var.m_Back, nullptr}, {&var.m_GetItem, nullptr},                              \
    {                                                                                                            \
        &var.m_SetItem, nullptr                                                                                  \
    }
