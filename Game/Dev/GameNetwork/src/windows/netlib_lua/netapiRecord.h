#pragma once
// What generated record bindings are made of: one field descriptor per record
// field, read and written by two shared bodies, and the templates that give a
// record type its constructor, destructor and copy. Records copy whole
// (texts, nested records and lists included) through their own copy
// constructor and assignment.
#include "netapiVector.h"

enum netapiFieldKind : u8
{
    E_NETAPI_FIELD_S32,
    E_NETAPI_FIELD_S16,
    E_NETAPI_FIELD_S8,
    E_NETAPI_FIELD_S64,
    E_NETAPI_FIELD_BOOL,
    E_NETAPI_FIELD_DOUBLE,
    E_NETAPI_FIELD_STRING,
    E_NETAPI_FIELD_U32,    // unsigned 32-bit: set as the low 32 bits of the truncated number
    E_NETAPI_FIELD_FLOAT,  // single precision: set to the nearest float
    E_NETAPI_FIELD_U16,    // unsigned 16-bit: set as the low 16 bits of the number truncated to 32 bits
    E_NETAPI_FIELD_U8,     // unsigned 8-bit: set as the low 8 bits of the number truncated to 32 bits
    E_NETAPI_FIELD_OBJECT, // a nested record or a list: read as a view, written as a copy
};

struct netapiField
{
    void* (*m_pfnAt)(void* record); // the field inside a record
    netapiFieldKind m_eKind;
    const netapiType* m_pType;                        // objects: the class of the view
    void (*m_pfnAssign)(void* dest, const void* src); // objects: copy assignment
};

// <Class>_<field>_get and _set; m_pData is the field.
int netapiFieldGet(lua_State* L, const netapiFunction& fn, netapiArgs& args, char* err);
int netapiFieldSet(lua_State* L, const netapiFunction& fn, netapiArgs& args, char* err);
// new_<Record>; m_pData is the record's maker.
struct netapiRecordMaker
{
    void* (*m_pfnNew)();
};
int netapiRecordNew(lua_State* L, const netapiFunction& fn, netapiArgs& args, char* err);
// A Lua number to the nearest single-precision value; beyond the float range an
// infinity of its sign (IEEE rounding, without the undefined conversion).
float netapiToFloat(double d);

template <class T>
void* netapiNew()
{
    return new T();
}
template <class T>
void netapiAssign(void* dest, const void* src)
{
    *static_cast<T*>(dest) = *static_cast<const T*>(src);
}

// The classes of list fields of plain values.
extern const netapiType g_netapiType_IntVector;
extern const netapiType g_netapiType_DoubleVector;
extern const netapiType g_netapiType_StringVector;
