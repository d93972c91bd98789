// The vectors of plain values (IntVector, DoubleVector, StringVector) and the
// string class.
#include <cstring>
#include <string>
#include <vector>

#include "netapiParts.h"
#include "netapiRecord.h"

namespace
{
// The type records below point at these class records and the class records point back at the
// types, so one side has to be declared before it is defined. Being const inside the unnamed
// namespace, they keep internal linkage in spite of the extern.
extern const netapiVectorClass s_IntVector;
extern const netapiVectorClass s_DoubleVector;
extern const netapiVectorClass s_StringVector;
extern const netapiClass s_StringClass;

} // namespace
// The name string carries two spellings of the same pointer type, split by a bar. The destroy
// function must be instantiated for the exact vector type that s_IntOps allocates, because the
// handle itself is only a void pointer.
const netapiType g_netapiType_IntVector = {"_p_std__vectorTint_t", "std::vector<int > *|std::vector<int32_t > *",
                                           nullptr, &s_IntVector.m_Class, &netapiDestroy<std::vector<s32>>};
const netapiType g_netapiType_DoubleVector = {"_p_std__vectorTdouble_t", "std::vector<double > *", nullptr,
                                              &s_DoubleVector.m_Class, &netapiDestroy<std::vector<double>>};
namespace
{

// Storage sizes of one element in the stored layout (a 32-bit string is 24 bytes).
constexpr netapiVectorOps s_IntOps =
    netapiVectorOpsFor<s32>("IntVector", &g_netapiType_IntVector, nullptr, E_NETAPI_ELEM_INT, 4);
// With 8 bytes per element max_size is 4294967295 / 8 = 536870911, while the storage limit already
// stops growth at 268435456 / 8 = 33554432 elements.
constexpr netapiVectorOps s_DoubleOps =
    netapiVectorOpsFor<double>("DoubleVector", &g_netapiType_DoubleVector, nullptr, E_NETAPI_ELEM_DOUBLE, 8);
// The 24 only feeds max_size, giving 4294967295 / 24 = 178956970. The storage limit uses
// sizeof(std::string) of the build instead, so the two checks may count different bytes per
// string.
constexpr netapiVectorOps s_StringOps =
    netapiVectorOpsFor<std::string>("StringVector", &g_netapiType_StringVector, nullptr, E_NETAPI_ELEM_STRING, 24);

// The macro reads the type pointers out of the ops table, which is why the tables above are
// constexpr and come first. The letter becomes part of the signatures: "n" makes push_back "on"
// and __setitem "onn".
NETAPI_VECTOR_CLASS(s_IntVector, IntVector, s_IntOps, "n");
NETAPI_VECTOR_CLASS(s_DoubleVector, DoubleVector, s_DoubleOps, "n");
NETAPI_VECTOR_CLASS(s_StringVector, StringVector, s_StringOps, "s");

// ---- string ----
// Text up to its first zero byte.
std::string UpToZero(const char* s, size_t len) { return std::string(s, strnlen(s, len)); }

// Each value is also its own index in s_StringOps2, so the order here and in that table has to
// stay the same.
enum StringOp : u8
{
    E_OP_SIZE,
    E_OP_EMPTY,
    E_OP_C_STR,
    E_OP_ASSIGN,
};
// A descriptor's m_pData is a pointer, so every operation code needs an object with static
// lifetime to point at.
const StringOp s_StringOps2[] = {E_OP_SIZE, E_OP_EMPTY, E_OP_C_STR, E_OP_ASSIGN};

// Serves both constructor forms and tells them apart by the signature: "" has a terminator at
// index 0 and makes an empty string, "s" copies argument 0 up to its first zero byte. The new
// object is handed over as owned by Lua.
int CallNewString(lua_State* L, const netapiFunction& fn, netapiArgs& args, char*)
{
    std::string* s = fn.m_pSig[0] ? new std::string(UpToZero(args.m_pStr[0], args.m_uLen[0])) : new std::string();
    netapiPushHandle(L, s, &g_netapiType_std__string, true);
    return 1;
}

int CallString(lua_State* L, const netapiFunction& fn, netapiArgs& args, char*)
{
    std::string* s = static_cast<std::string*>(args.m_pObj[0]);
    // A nil object is no error: the call does nothing and returns no values.
    if (!s)
        return 0;
    switch (*static_cast<const StringOp*>(fn.m_pData))
    {
    case E_OP_SIZE:
        lua_pushnumber(L, static_cast<double>(s->size()));
        return 1;
    case E_OP_EMPTY:
        lua_pushboolean(L, s->empty());
        return 1;
    // lua_pushstring also stops at a zero byte, so a 5-byte string with a zero at index 2 reports
    // size 5 but arrives in Lua as 2 characters.
    case E_OP_C_STR:
        lua_pushstring(L, s->c_str());
        return 1;
    case E_OP_ASSIGN:
        *s = UpToZero(args.m_pStr[1], args.m_uLen[1]);
        return 0;
    }
    // The four codes in the table all return above; this only covers a value outside the enum.
    return 0;
}

// Indexing the table with op yields the address of that same code, which CallString reads back.
// Only argument 0 needs a type entry; the "s" of assign is a plain Lua string.
#define NETAPI_STRING_FN(var, name, sig, op) \
    const netapiFunction var = {"string_" name, sig, {&g_netapiType_std__string}, &CallString, &s_StringOps2[op]}
NETAPI_STRING_FN(s_StrSize, "size", "o", E_OP_SIZE);
// Shares the code of size, as data shares that of c_str; only the Lua name differs.
NETAPI_STRING_FN(s_StrLength, "length", "o", E_OP_SIZE);
NETAPI_STRING_FN(s_StrEmpty, "empty", "o", E_OP_EMPTY);
NETAPI_STRING_FN(s_StrCStr, "c_str", "o", E_OP_C_STR);
NETAPI_STRING_FN(s_StrData, "data", "o", E_OP_C_STR);
NETAPI_STRING_FN(s_StrAssign, "assign", "os", E_OP_ASSIGN);
#undef NETAPI_STRING_FN
// Both forms carry the same name and differ in the signature alone, which CallNewString depends
// on.
const netapiFunction s_NewString0 = {"new_string", "", {}, &CallNewString, nullptr};
const netapiFunction s_NewString1 = {"new_string", "s", {}, &CallNewString, nullptr};
const netapiFunction* const s_NewStringForms[] = {&s_NewString0, &s_NewString1, nullptr};
const netapiOverload s_NewString = {"new_string", s_NewStringForms};
const netapiFunction s_DeleteString = {"delete_string", "o", {&g_netapiType_std__string}, &netapiObjectDelete, nullptr};

const netapiMember s_StringMethods[] = {
    {"size", {&s_StrSize, nullptr}},  {"length", {&s_StrLength, nullptr}}, {"empty", {&s_StrEmpty, nullptr}},
    {"c_str", {&s_StrCStr, nullptr}}, {"data", {&s_StrData, nullptr}},     {"assign", {&s_StrAssign, nullptr}},
    {nullptr, {nullptr, nullptr}},
};
const netapiAttribute s_NoAttributes[] = {{nullptr, nullptr, nullptr}};
// The constructor has two forms, so the overload slot is filled and the single-function slot stays
// null.
const netapiClass s_StringClass = {
    "string", &g_netapiType_std__string, {nullptr, &s_NewString}, s_StringMethods, s_NoAttributes, nullptr};

const netapiCommand s_Commands[] = {
    NETAPI_VECTOR_COMMANDS(s_IntVector),
    NETAPI_VECTOR_COMMANDS(s_DoubleVector),
    NETAPI_VECTOR_COMMANDS(s_StringVector),
    {nullptr, &s_NewString},
    {&s_StrSize, nullptr},
    {&s_StrLength, nullptr},
    {&s_StrEmpty, nullptr},
    {&s_StrCStr, nullptr},
    {&s_StrData, nullptr},
    {&s_StrAssign, nullptr},
    {&s_DeleteString, nullptr},
    {nullptr, nullptr},
};

// The string types are defined further down; taking their addresses here needs only their earlier
// declarations.
const netapiType* const s_Types[] = {&g_netapiType_IntVector, &g_netapiType_DoubleVector, &g_netapiType_StringVector,
                                     &g_netapiType_std__string, nullptr};
} // namespace

const netapiType g_netapiType_std__string = {"_p_std__string", "std::string *", nullptr, &s_StringClass,
                                             &netapiDestroy<std::string>};
const netapiType g_netapiType_StringVector = {"_p_std__vectorTstd__string_t", "std::vector<std::string > *", nullptr,
                                              &s_StringVector.m_Class, &netapiDestroy<std::vector<std::string>>};

// A const at namespace scope is local to its file unless declared extern, so the declaration in a
// header is what lets other files link to this.
const netapiModulePart g_netapiStdVectorPart = {s_Commands, s_Types};
