#pragma once
// The hand-bound parts of the netapi module, in the order they register, and
// the types other parts refer to.
#include "netapiRuntime.h"

extern const netapiModulePart g_netapiModulePart;     // module functions, ServerKey
extern const netapiModulePart g_netapiConnectionPart; // connection, records, events, exception
extern const netapiModulePart g_netapiStdVectorPart;  // IntVector, DoubleVector, StringVector, string
extern const netapiModulePart g_netapiBufferPart;     // rzcBuffer, rzcEncString
extern const netapiModulePart g_netapiUpdateItemPart; // the five update-item records

extern const netapiType g_netapiType_std__string;
extern const netapiType g_netapiType_StringVector;
extern const netapiType g_netapiType_void;

// The module's constants (step 8 of opening).
void netapiInstallConstants(lua_State* L, int module);

// Opens the module with the hand-bound parts and the extra ones after them
// (the generated bindings).
int netapiOpenWith(lua_State* L, const netapiModulePart* const* extra, u32 extraCount);
