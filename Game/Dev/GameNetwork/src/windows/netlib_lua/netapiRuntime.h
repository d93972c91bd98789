#pragma once
// The runtime every netapi binding is built on: type and class records, the
// Lua objects that carry native pointers with their ownership, the registry of
// live native objects, argument checks with their messages, the overload
// dispatcher and the trampolines that run function descriptors.
//
// Included only by the netapi sources; it names the Lua state but pulls in no
// Lua header.
#include <cstddef>

#include "oxTypes.h"

struct lua_State;
struct netapiClass;
struct netapiEntry;

// A derived type accepted where a type is expected, with its pointer adjustment
// (null: the pointer is used as it is).
struct netapiCast
{
    const struct netapiType* m_pFrom;
    void* (*m_pfnConvert)(void* from);
};

// One wrapped native pointer type.
struct netapiType
{
    const char* m_pMangled;          // "_p_vknConnection"
    const char* m_pDisplay;          // "vknConnection *", or null ("void*" in messages)
    const netapiCast* m_pCasts;      // derived types, ended by a null m_pFrom; may be null
    const netapiClass* m_pClass;     // null for plain pointer types
    void (*m_pfnDestroy)(void* obj); // frees an object of the type; null when none may be freed
};

// Who keeps a native object alive.
enum netapiOwner : u8
{
    E_NETAPI_OWNER_LUA,    // its owning Lua value; collection destroys it
    E_NETAPI_OWNER_SCRIPT, // the script after a pop: only a delete destroys it
    E_NETAPI_OWNER_NATIVE, // native code (service objects, queued records, views): never destroyed here
};

// The payload of a Lua object of the module: its type, ownership flag and
// native pointer, and the registry entry that says whether the object lives.
struct netapiHandle
{
    const void* m_pMagic; // the runtime's mark: tells the module's objects from other userdata
    const netapiType* m_pType;
    bool m_bOwn;
    void* m_pPtr;
    netapiEntry* m_pEntry;
};

// Arguments of a descriptor after the checks, by position (0 is the first).
enum : u32
{
    E_NETAPI_MAX_ARGS = 8
};
struct netapiArgs
{
    void* m_pObj[E_NETAPI_MAX_ARGS];
    netapiHandle* m_pHandle[E_NETAPI_MAX_ARGS]; // null for nil
    double m_dNum[E_NETAPI_MAX_ARGS];
    const char* m_pStr[E_NETAPI_MAX_ARGS];
    size_t m_uLen[E_NETAPI_MAX_ARGS];
    bool m_bBool[E_NETAPI_MAX_ARGS];
    int m_iCount; // arguments given
};

struct netapiFunction;
// Runs a checked call; pushes its results and returns their count, or writes a
// message into err (at most E_NETAPI_ERR_SIZE bytes) and returns -1 to raise it.
typedef int (*netapiCallFn)(lua_State* L, const netapiFunction& fn, netapiArgs& args, char* err);

enum : u32
{
    E_NETAPI_ERR_SIZE = 512
};

// One flat function: its name, its signature and its body. Signature letters,
// one per argument: 'o' object of m_pTypes[i] (or nil), 'O' object that may not
// be nil, 'p' any object of the module as a void pointer (or nil), 'n' number,
// 's' string, 'b' boolean.
struct netapiFunction
{
    const char* m_pName;
    const char* m_pSig;
    const netapiType* m_pTypes[E_NETAPI_MAX_ARGS];
    netapiCallFn m_pfnCall;
    const void* m_pData; // what a shared body needs (a member, a limit)
};

// Several signatures under one Lua name, tried in order.
struct netapiOverload
{
    const char* m_pName;
    const netapiFunction* const* m_pForms; // ended by null
};

// A command-table row: a flat function or an overload set.
struct netapiCommand
{
    const netapiFunction* m_pFunction;
    const netapiOverload* m_pOverload;
    const char* Name() const { return m_pFunction ? m_pFunction->m_pName : m_pOverload->m_pName; }
};

struct netapiMember
{
    const char* m_pName;
    netapiCommand m_Command;
};

struct netapiAttribute
{
    const char* m_pName;
    const netapiFunction* m_pGet;
    const netapiFunction* m_pSet; // null: read-only
};

struct netapiClass
{
    const char* m_pName;
    const netapiType* m_pType;
    netapiCommand m_Constructor;          // both null: no constructor
    const netapiMember* m_pMethods;       // ended by a null name
    const netapiAttribute* m_pAttributes; // ended by a null name
    const netapiClass* const* m_pBases;   // ended by null; may be null
};

// One part of the module (the hand-bound classes, a generated service).
struct netapiModulePart
{
    const netapiCommand* m_pCommands;  // ended by an empty row
    const netapiType* const* m_pTypes; // ended by null; classes register in this order
};

// A read-only module variable and its value.
struct netapiVariableRow
{
    const char* m_pName;
    double m_dValue;
};

// Opens the module made of the parts in nine steps; installConstants puts the
// constants into the module table (at stack index module). Returns 1 and
// leaves the stack as it found it.
int netapiOpen(lua_State* L, const netapiModulePart* const* parts, u32 partCount, const netapiVariableRow* variables,
               void (*installConstants)(lua_State* L, int module));
// Pops the value on top into table[name] without metamethods (the module
// table refuses new names through its own).
void netapiRawSetField(lua_State* L, int table, const char* name);
// Pushes the Lua function of a command (a trampoline or a dispatcher closure).
void netapiPushCommand(lua_State* L, const netapiCommand& cmd);

// ---- objects ----
// Pushes a Lua object for ptr (nil for null). own: the Lua value owns the
// object (constructors); otherwise owner says who does. parent (a stack index,
// 0 for none) is the object the new one belongs to (a view, a service object, a
// peeked record, a data pointer): the new object keeps the parent's Lua value
// alive and its handles are disarmed when the parent dies. tag tells children
// apart (netapiForgetChildren).
void netapiPushHandle(lua_State* L, void* ptr, const netapiType* type, bool own,
                      netapiOwner owner = E_NETAPI_OWNER_NATIVE, int parent = 0, s32 tag = 0);
// The handle at idx when it is an armed Lua object of the module, else null.
netapiHandle* netapiGetHandle(lua_State* L, int idx);
// Destroys the object of a handle now (the flat delete functions); nil does
// nothing. Writes err and returns false when native code owns the object.
bool netapiDeleteObject(lua_State* L, netapiHandle* handle, const char* fnName, char* err);
// The body of every delete_<Class>: destroys the object of argument 1 (nil: nothing).
int netapiObjectDelete(lua_State* L, const netapiFunction& fn, netapiArgs& args, char* err);
// Frees an object of type T (a type's m_pfnDestroy).
template <class T>
void netapiDestroy(void* p)
{
    delete static_cast<T*>(p);
}
// Disarms the children of a handle's object with the tag (every child for -1).
void netapiForgetChildren(netapiHandle* handle, s32 tag);
s32 netapiGetTag(const netapiHandle* handle);
// The object a child handle belongs to, or null.
void* netapiGetParentObject(const netapiHandle* handle, const netapiType** type);

// ---- values ----
// A Lua number to a signed 32-bit integer: truncated toward zero; outside the
// range, NaN and infinities give -2147483648.
s32 netapiToS32(double d);
// A Lua number to an unsigned 32-bit integer: truncated toward zero to 64 bits,
// the low 32 bits taken; magnitudes of 2^63 or more, NaN and infinities give
// 4294967295.
u32 netapiToU32(double d);

// Writes a formatted message into err (E_NETAPI_ERR_SIZE bytes) and returns -1.
int netapiFail(char* err, const char* format, ...) __attribute__((format(printf, 2, 3)));

// The C function that runs one descriptor (upvalue 1: the descriptor) or one
// overload set (upvalue 1: the set, upvalue 2: a marker).
int netapiTrampoline(lua_State* L);
int netapiDispatch(lua_State* L);
