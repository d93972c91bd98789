// The byte buffer classes rzcBuffer and rzcEncString.
#include <cstring>
#include <string>
#include <vector>

#include "netapiParts.h"
#include "rzcBuffer.h"
#include "rzcEncString.h"

extern "C"
{
#include <lua.h>
}

namespace
{
// The largest buffer or piece a script may ask for.
constexpr u32 E_MAX_BYTES = 256u << 20;
// Children of a buffer's Lua object: its Data() pointers.
constexpr s32 E_TAG_DATA = 3;

// The type and class descriptors point at each other, so the classes are declared here and defined
// once their method tables exist.
extern const netapiClass s_BufferClass;
extern const netapiClass s_EncStringClass;
const netapiType s_BufferType = {"_p_rzcBuffer", "rzcBuffer *", nullptr, &s_BufferClass, &netapiDestroy<rzcBuffer>};
const netapiType s_EncStringType = {"_p_rzcEncString", "rzcEncString *", nullptr, &s_EncStringClass,
                                    &netapiDestroy<rzcEncString>};

// On false the message is already in err and the caller has to return -1 without touching the
// object. The limit itself is allowed: 268435456 bytes pass, 268435457 fail.
bool SizeFits(const netapiFunction& fn, u32 n, char* err)
{
    if (n <= E_MAX_BYTES)
        return true;
    netapiFail(err, "%s: %u bytes are more than a buffer may hold", fn.m_pName, n);
    return false;
}

// ---- rzcBuffer ----
enum BufferNew : u8
{
    E_NEW_EMPTY,
    E_NEW_COPY,
    E_NEW_SIZED,
    E_NEW_STRING,
    E_NEW_SIZED_STRING,
};
// Each entry holds its own index, which gives every form an address that m_pData can point to. The
// order must therefore stay the same as in the enum.
const BufferNew s_BufferNews[] = {E_NEW_EMPTY, E_NEW_COPY, E_NEW_SIZED, E_NEW_STRING, E_NEW_SIZED_STRING};

// One handler builds the buffer for all five constructor forms. The form comes from the function
// row's m_pData, and the argument slots read in each case follow that form's signature.
int CallNewBuffer(lua_State* L, const netapiFunction& fn, netapiArgs& args, char* err)
{
    rzcBuffer* b = nullptr;
    switch (*static_cast<const BufferNew*>(fn.m_pData))
    {
    case E_NEW_EMPTY:
        b = new rzcBuffer();
        break;
    case E_NEW_COPY:
        b = new rzcBuffer(*static_cast<const rzcBuffer*>(args.m_pObj[0]));
        break;
    case E_NEW_SIZED:
    {
        const u32 n = netapiToU32(args.m_dNum[0]);
        if (!SizeFits(fn, n, err))
            return -1;
        b = new rzcBuffer(n);
        break;
    }
    case E_NEW_STRING:
        // The length is compared at full width before it is narrowed to u32, since a very long
        // string could otherwise wrap to a small size. Passing E_MAX_BYTES + 1 makes SizeFits fail
        // and write the usual message, so this path returns -1.
        if (args.m_uLen[0] > E_MAX_BYTES)
            return SizeFits(fn, E_MAX_BYTES + 1, err) ? 0 : -1;
        b = new rzcBuffer(args.m_pStr[0], static_cast<u32>(args.m_uLen[0]), static_cast<u32>(args.m_uLen[0]));
        break;
    case E_NEW_SIZED_STRING:
    {
        // Slots are counted over all arguments and not per kind, so in the form "ns" the number is
        // in slot 0 and the string in slot 1.
        const u32 n = netapiToU32(args.m_dNum[0]);
        if (!SizeFits(fn, n, err))
            return -1;
        // At most the string's own bytes are read.
        const u32 available = args.m_uLen[1] < n ? static_cast<u32>(args.m_uLen[1]) : n;
        // With size 10 and a 4-byte string the call passes 10 and 4; with size 2 and the same
        // string it passes 2 and 2.
        b = new rzcBuffer(args.m_pStr[1], n, available);
        break;
    }
    }
    netapiPushHandle(L, b, &s_BufferType, true);
    return 1;
}

// The buffer whose Data() a void pointer argument is, or null.
rzcBuffer* DataOwner(const netapiArgs& args, int i)
{
    // A raw pointer is accepted only if its handle has the void type and the Data() tag. A void
    // handle from elsewhere has no known size and gives null.
    const netapiHandle* h = args.m_pHandle[i];
    if (!h || h->m_pType != &g_netapiType_void || netapiGetTag(h) != E_TAG_DATA)
        return nullptr;
    const netapiType* type = nullptr;
    rzcBuffer* owner = static_cast<rzcBuffer*>(netapiGetParentObject(h, &type));
    // The parent must be an rzcBuffer whose storage is still at this address. A pointer taken
    // before the buffer moved its storage therefore no longer finds an owner.
    return owner && type == &s_BufferType && owner->Data() == h->m_pPtr ? owner : nullptr;
}

enum BufferOp : u8
{
    E_OP_TO_BUFFER,
    E_OP_FROM_BUFFER,
    E_OP_PAD,
    E_OP_ERASE,
    E_OP_TO_STRING,
    E_OP_C_BUFFER,
    E_OP_DATA,
    E_OP_SIZE,
};
// Indexed by the enum value like s_BufferNews, so a new operation goes at the same position in
// both lists.
const BufferOp s_BufferOps[] = {E_OP_TO_BUFFER, E_OP_FROM_BUFFER, E_OP_PAD,  E_OP_ERASE,
                                E_OP_TO_STRING, E_OP_C_BUFFER,    E_OP_DATA, E_OP_SIZE};

// Runs every rzcBuffer method except construction and deletion. It returns the number of Lua
// results, or the failure code with err filled in. A null object does nothing and returns no
// result.
int CallBuffer(lua_State* L, const netapiFunction& fn, netapiArgs& args, char* err)
{
    rzcBuffer* b = static_cast<rzcBuffer*>(args.m_pObj[0]);
    if (!b)
        return 0;
    // Remembered before the operation, so that the comparison at the end can tell whether the
    // storage was replaced or released.
    const u8* storage = b->Data();
    int results = 0;
    switch (*static_cast<const BufferOp*>(fn.m_pData))
    {
    case E_OP_TO_BUFFER:
    {
        const u32 n = netapiToU32(args.m_dNum[2]);
        // The destination is checked against the smaller of the request and this buffer's size.
        // Asking for 100 bytes from a 20-byte buffer needs a destination of 20, and a count of 0
        // needs no valid destination.
        const u32 count = n < b->Size() ? n : b->Size();
        if (count)
        {
            // Only another live buffer's Data() may be written, within its size.
            const rzcBuffer* dest = DataOwner(args, 1);
            if (!dest || count > dest->Size())
                return netapiFail(err, "%s: the destination is not the Data() of a buffer of at least %u bytes",
                                  fn.m_pName, count);
        }
        lua_pushnumber(L, b->ToBuffer(args.m_pObj[1], n));
        results = 1;
        break;
    }
    case E_OP_FROM_BUFFER:
    {
        const u32 n = netapiToU32(args.m_dNum[2]);
        // The source has to hold the full n bytes whatever this buffer's present size is: n = 100
        // with an 80-byte source fails. For n = 0 the source is not checked.
        if (n)
        {
            const rzcBuffer* source = DataOwner(args, 1);
            if (!source || n > source->Size())
                return netapiFail(err, "%s: the source is not the Data() of a buffer of at least %u bytes", fn.m_pName,
                                  n);
        }
        lua_pushnumber(L, b->FromBuffer(args.m_pObj[1], n));
        results = 1;
        break;
    }
    case E_OP_PAD:
    {
        const u32 n = netapiToU32(args.m_dNum[1]);
        if (!SizeFits(fn, n, err))
            return -1;
        b->Pad(n);
        break;
    }
    case E_OP_ERASE:
        b->Erase();
        break;
    case E_OP_TO_STRING:
    case E_OP_C_BUFFER:
        // The content up to its first zero byte, never past the size; pushed
        // straight from the storage.
        if (!storage)
        {
            // Without storage the two operations differ: __c_buffer gives nil, while ToString
            // gives an empty string.
            if (*static_cast<const BufferOp*>(fn.m_pData) == E_OP_C_BUFFER)
                lua_pushnil(L);
            else
                lua_pushliteral(L, "");
        }
        else
        {
            const char* p = reinterpret_cast<const char*>(storage);
            // strnlen stops at the first zero byte or at Size(), so content without a terminator
            // is not read past its end. Eight bytes holding "ab", a zero and five more give "ab".
            // Lua copies the bytes, so the string does not depend on the buffer afterwards.
            lua_pushlstring(L, p, strnlen(p, b->Size()));
        }
        results = 1;
        break;
    case E_OP_DATA:
        // The handle does not own the storage. It is tied to the buffer at stack index 1 and
        // carries the tag by which DataOwner recognises it and the cleanup below finds it.
        netapiPushHandle(L, b->Data(), &g_netapiType_void, false, E_NETAPI_OWNER_NATIVE, 1, E_TAG_DATA);
        results = 1;
        break;
    case E_OP_SIZE:
        lua_pushnumber(L, b->Size());
        results = 1;
        break;
    }
    // Data() pointers into storage that was given back die with it.
    if (b->Data() != storage)
        netapiForgetChildren(args.m_pHandle[0], E_TAG_DATA);
    return results;
}

// The forms share one script name and one handler and differ only in signature and m_pData. In a
// signature each letter stands for one argument: n is read from m_dNum, s from m_pStr with its
// length in m_uLen, and object letters from m_pObj.
#define NETAPI_BUFFER_NEW(var, sig, form) \
    const netapiFunction var = {"new_rzcBuffer", sig, {&s_BufferType}, &CallNewBuffer, &s_BufferNews[form]}
NETAPI_BUFFER_NEW(s_NewEmpty, "", E_NEW_EMPTY);
NETAPI_BUFFER_NEW(s_NewCopy, "O", E_NEW_COPY);
NETAPI_BUFFER_NEW(s_NewSized, "n", E_NEW_SIZED);
NETAPI_BUFFER_NEW(s_NewString, "s", E_NEW_STRING);
NETAPI_BUFFER_NEW(s_NewSizedString, "ns", E_NEW_SIZED_STRING);
#undef NETAPI_BUFFER_NEW
const netapiFunction* const s_NewBufferForms[] = {&s_NewEmpty,  &s_NewCopy,        &s_NewSized,
                                                  &s_NewString, &s_NewSizedString, nullptr};
const netapiOverload s_NewBuffer = {"new_rzcBuffer", s_NewBufferForms};

// The name is joined from adjacent literals, so "Pad" becomes "rzcBuffer_Pad". The signature must
// fit the slots CallBuffer reads for the operation: "opn" puts the buffer in slot 0, the pointer
// in 1 and the count in 2.
#define NETAPI_BUFFER_FN(var, name, sig, op) \
    const netapiFunction var = {"rzcBuffer_" name, sig, {&s_BufferType}, &CallBuffer, &s_BufferOps[op]}
NETAPI_BUFFER_FN(s_ToBuffer, "ToBuffer", "opn", E_OP_TO_BUFFER);
NETAPI_BUFFER_FN(s_FromBuffer, "FromBuffer", "opn", E_OP_FROM_BUFFER);
NETAPI_BUFFER_FN(s_Pad, "Pad", "on", E_OP_PAD);
NETAPI_BUFFER_FN(s_Erase, "Erase", "o", E_OP_ERASE);
NETAPI_BUFFER_FN(s_ToString, "ToString", "o", E_OP_TO_STRING);
NETAPI_BUFFER_FN(s_CBuffer, "__c_buffer", "o", E_OP_C_BUFFER);
NETAPI_BUFFER_FN(s_Data, "Data", "o", E_OP_DATA);
NETAPI_BUFFER_FN(s_Size, "Size", "o", E_OP_SIZE);
#undef NETAPI_BUFFER_FN
const netapiFunction s_DeleteBuffer = {"delete_rzcBuffer", "o", {&s_BufferType}, &netapiObjectDelete, nullptr};

// Each method fills one of two slots, the first for a single function and the second for an
// overload set. The row of nulls ends the table.
const netapiMember s_BufferMethods[] = {
    {"ToBuffer", {&s_ToBuffer, nullptr}}, {"FromBuffer", {&s_FromBuffer, nullptr}},
    {"Pad", {&s_Pad, nullptr}},           {"Erase", {&s_Erase, nullptr}},
    {"ToString", {&s_ToString, nullptr}}, {"__c_buffer", {&s_CBuffer, nullptr}},
    {"Data", {&s_Data, nullptr}},         {"Size", {&s_Size, nullptr}},
    {nullptr, {nullptr, nullptr}},
};
// Holds only the end row, since rzcBuffer exposes no attributes.
const netapiAttribute s_NoAttributes[] = {{nullptr, nullptr, nullptr}};
const netapiClass s_BufferClass = {"rzcBuffer",     &s_BufferType,  {nullptr, &s_NewBuffer},
                                   s_BufferMethods, s_NoAttributes, nullptr};

// ---- rzcEncString ----
int CallNewEncString(lua_State* L, const netapiFunction&, netapiArgs&, char*)
{
    netapiPushHandle(L, new rzcEncString(), &s_EncStringType, true);
    return 1;
}

int CallCutString(lua_State*, const netapiFunction& fn, netapiArgs& args, char* err)
{
    rzcEncString* e = static_cast<rzcEncString*>(args.m_pObj[0]);
    if (!e)
        return 0;
    // The signature tells the two forms apart: "osn" ends at index 3, while "osnn" has its second
    // number there. The piece size is the last argument, so it is in slot 2 or in slot 3.
    const bool counted = fn.m_pSig[3] != '\0';
    const u32 piece = netapiToU32(args.m_dNum[counted ? 3 : 2]);
    if (!SizeFits(fn, piece, err))
        return -1;
    // Capped while still at full width, so the cast to u32 cannot wrap. A longer string is cut to
    // the limit here and does not fail, unlike a piece size above it.
    u32 length = args.m_uLen[1] > E_MAX_BYTES ? E_MAX_BYTES : static_cast<u32>(args.m_uLen[1]);
    if (counted)
    {
        // At most the string's own bytes are read.
        const u32 n = netapiToU32(args.m_dNum[2]);
        // For a 40-byte string, a count of 100 gives 40 and a count of 10 gives 10.
        length = n < length ? n : length;
    }
    e->CutString(args.m_pStr[1], length, piece);
    return 0;
}

int CallPiecesGet(lua_State* L, const netapiFunction&, netapiArgs& args, char*)
{
    rzcEncString* e = static_cast<rzcEncString*>(args.m_pObj[0]);
    if (!e)
        return 0;
    // The handle points at the vector inside the object, not at a copy, so changes made through it
    // change this object's pieces. It is tied to the object at stack index 1 and does not own the
    // vector.
    netapiPushHandle(L, &e->m_aBuffers, &g_netapiType_StringVector, false, E_NETAPI_OWNER_NATIVE, 1);
    return 1;
}

int CallPiecesSet(lua_State*, const netapiFunction&, netapiArgs& args, char*)
{
    rzcEncString* e = static_cast<rzcEncString*>(args.m_pObj[0]);
    const std::vector<std::string>* pieces = static_cast<const std::vector<std::string>*>(args.m_pObj[1]);
    // Assigning the object's own vector back to it is skipped, and a null on either side leaves
    // the pieces as they are. Otherwise the elements are copied, so the two vectors stay
    // independent.
    if (e && pieces && pieces != &e->m_aBuffers)
        e->m_aBuffers = *pieces;
    return 0;
}

const netapiFunction s_NewEncString = {"new_rzcEncString", "", {}, &CallNewEncString, nullptr};
const netapiFunction s_DeleteEncString = {"delete_rzcEncString", "o", {&s_EncStringType}, &netapiObjectDelete, nullptr};
const netapiFunction s_Cut2 = {"rzcEncString_CutString", "osn", {&s_EncStringType}, &CallCutString, nullptr};
// Shares its handler with s_Cut2 and passes no m_pData. CallCutString depends on the signature's
// length alone, so a change to either signature must be matched there.
const netapiFunction s_Cut3 = {"rzcEncString_CutString", "osnn", {&s_EncStringType}, &CallCutString, nullptr};
const netapiFunction* const s_CutForms[] = {&s_Cut2, &s_Cut3, nullptr};
const netapiOverload s_Cut = {"rzcEncString_CutString", s_CutForms};
const netapiFunction s_PiecesGet = {"rzcEncString_m_aBuffers_get", "o", {&s_EncStringType}, &CallPiecesGet, nullptr};
const netapiFunction s_PiecesSet = {
    "rzcEncString_m_aBuffers_set", "oo", {&s_EncStringType, &g_netapiType_StringVector}, &CallPiecesSet, nullptr};

const netapiMember s_EncStringMethods[] = {{"CutString", {nullptr, &s_Cut}}, {nullptr, {nullptr, nullptr}}};
const netapiAttribute s_EncStringAttributes[] = {{"m_aBuffers", &s_PiecesGet, &s_PiecesSet},
                                                 {nullptr, nullptr, nullptr}};
const netapiClass s_EncStringClass = {"rzcEncString",     &s_EncStringType,      {&s_NewEncString, nullptr},
                                      s_EncStringMethods, s_EncStringAttributes, nullptr};

// Lists the functions of both classes, including the getter and setter behind m_aBuffers. Overload
// sets go in the second slot, and the row of two nulls ends the list.
const netapiCommand s_Commands[] = {
    {nullptr, &s_NewBuffer}, {&s_DeleteBuffer, nullptr}, {&s_ToBuffer, nullptr},     {&s_FromBuffer, nullptr},
    {&s_Pad, nullptr},       {&s_Erase, nullptr},        {&s_ToString, nullptr},     {&s_CBuffer, nullptr},
    {&s_Data, nullptr},      {&s_Size, nullptr},         {&s_NewEncString, nullptr}, {&s_DeleteEncString, nullptr},
    {nullptr, &s_Cut},       {&s_PiecesSet, nullptr},    {&s_PiecesGet, nullptr},    {nullptr, nullptr},
};

const netapiType* const s_Types[] = {&s_BufferType, &s_EncStringType, &g_netapiType_void, nullptr};
} // namespace

// Has neither a class nor a destroy function, so a handle of this type is a bare address.
// DataOwner compares descriptor addresses, so there must be only this one instance.
const netapiType g_netapiType_void = {"_p_void", "void *", nullptr, nullptr, nullptr};

const netapiModulePart g_netapiBufferPart = {s_Commands, s_Types};
