#pragma once
// The HTTP and core-library parts of the netapi module, and the checks their
// functions apply to the paths and names scripts pass.
#include "netapiParts.h"

extern const netapiModulePart g_netapiCurlPart;    // rzCurl, rzFileInfo, rzFileInfoVector, StdStringCopy
extern const netapiModulePart g_netapiPackPart;    // oxPack and its records, Open, GetSHA1, SHA1toStr, RegisterPack
extern const netapiModulePart g_netapiCoreLibPart; // oxLocInterface, oxCoreInterface and the process services

// Whether the string argument i is a path that stays below its root (relative,
// no "..", no drive or stream name, no zero byte; empty only when allowEmpty).
// Logs one Error naming the function on "NETWORK" when it is not.
bool netapiConfinedPath(const char* fnName, const netapiArgs& args, int i, bool allowEmpty);
// Whether the number argument i is one of the core's path types (0 to 5); logs
// one Error naming the function when it is not.
bool netapiKnownPathType(const char* fnName, const netapiArgs& args, int i);
