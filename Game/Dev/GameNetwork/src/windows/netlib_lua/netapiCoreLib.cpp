// Localised texts and process services for the scripts: oxLocInterface,
// oxCoreInterface and the flat functions oxGlobalInit, MkDir, StoreDirName,
// LoadLogConfigXML, GetUserDirName and MiniDumpWriteDump.
#include "netapiCoreLib.h"

#include <cstring>
#include <string>
#include <string_view>

#include "oxCoreInterface.h"
#include "oxCrashReport.h"
#include "oxLocInterface.h"
#include "oxLog.h"
#include "oxPath.h"

extern "C"
{
#include <lua.h>
}

namespace
{
extern const netapiClass s_LocClass;
extern const netapiClass s_CoreClass;

const netapiType s_LocType = {"_p_oxLocInterface", "oxLocInterface *", nullptr, &s_LocClass,
                              &netapiDestroy<oxLocInterface>};
const netapiType s_CoreType = {"_p_oxCoreInterface", "oxCoreInterface *", nullptr, &s_CoreClass,
                               &netapiDestroy<oxCoreInterface>};
// The byte vector GetText fills: a type without a class.
const netapiType s_ByteVectorType = {"_p_std__vectorTunsigned_char_t", "std::vector<unsigned char > *", nullptr,
                                     nullptr, &netapiDestroy<oxVector<u8>>};

oxString Text(const netapiArgs& args, int i) { return oxString(std::string(args.m_pStr[i], args.m_uLen[i]).c_str()); }

// ---- oxLocInterface ----
enum LocOp : u8
{
    E_LOC_LOAD,
    E_LOC_LOAD_DISK,
    E_LOC_TEXT,
};
const LocOp s_LocOps[] = {E_LOC_LOAD, E_LOC_LOAD_DISK, E_LOC_TEXT};

int CallLoc(lua_State* L, const netapiFunction& fn, netapiArgs& args, char*)
{
    oxLocInterface* loc = static_cast<oxLocInterface*>(args.m_pObj[0]);
    bool result = false;
    switch (*static_cast<const LocOp*>(fn.m_pData))
    {
    case E_LOC_LOAD:
        result = loc && netapiConfinedPath(fn.m_pName, args, 1, false) && loc->LoadFile(Text(args, 1));
        break;
    case E_LOC_LOAD_DISK:
        result = loc && netapiConfinedPath(fn.m_pName, args, 1, false) && loc->LoadFileFromHardDisk(Text(args, 1));
        break;
    case E_LOC_TEXT:
        result = loc && loc->GetText(Text(args, 1).c_str(), *static_cast<oxVector<u8>*>(args.m_pObj[2]));
        break;
    }
    lua_pushboolean(L, result);
    return 1;
}

int CallNewLoc(lua_State* L, const netapiFunction&, netapiArgs&, char*)
{
    netapiPushHandle(L, new oxLocInterface(), &s_LocType, true);
    return 1;
}

const netapiFunction s_LocLoad = {"oxLocInterface_LoadFile", "os", {&s_LocType}, &CallLoc, &s_LocOps[E_LOC_LOAD]};
const netapiFunction s_LocLoadDisk = {
    "oxLocInterface_LoadFileFromHardDisk", "os", {&s_LocType}, &CallLoc, &s_LocOps[E_LOC_LOAD_DISK]};
const netapiFunction s_LocText = {
    "oxLocInterface_GetText", "osO", {&s_LocType, nullptr, &s_ByteVectorType}, &CallLoc, &s_LocOps[E_LOC_TEXT]};
const netapiFunction s_NewLoc = {"new_oxLocInterface", "", {}, &CallNewLoc, nullptr};
const netapiFunction s_DeleteLoc = {"delete_oxLocInterface", "o", {&s_LocType}, &netapiObjectDelete, nullptr};

const netapiMember s_LocMethods[] = {
    {"LoadFile", {&s_LocLoad, nullptr}},
    {"LoadFileFromHardDisk", {&s_LocLoadDisk, nullptr}},
    {"GetText", {&s_LocText, nullptr}},
    {nullptr, {nullptr, nullptr}},
};
const netapiAttribute s_NoAttributes[] = {{nullptr, nullptr, nullptr}};
const netapiMember s_NoMethods[] = {{nullptr, {nullptr, nullptr}}};
const netapiClass s_LocClass = {"oxLocInterface", &s_LocType,     {&s_NewLoc, nullptr},
                                s_LocMethods,     s_NoAttributes, nullptr};

// ---- oxCoreInterface and the process services ----
int CallNewCore(lua_State* L, const netapiFunction&, netapiArgs&, char*)
{
    netapiPushHandle(L, new oxCoreInterface(), &s_CoreType, true);
    return 1;
}
const netapiFunction s_NewCore = {"new_oxCoreInterface", "", {}, &CallNewCore, nullptr};
const netapiFunction s_DeleteCore = {"delete_oxCoreInterface", "o", {&s_CoreType}, &netapiObjectDelete, nullptr};
const netapiClass s_CoreClass = {"oxCoreInterface", &s_CoreType,    {&s_NewCore, nullptr},
                                 s_NoMethods,       s_NoAttributes, nullptr};

enum CoreOp : u8
{
    E_CORE_GLOBAL_INIT,
    E_CORE_MKDIR,
    E_CORE_STORE_DIR,
    E_CORE_LOG_CONFIG,
    E_CORE_USER_DIR,
    E_CORE_DUMP,
};
const CoreOp s_CoreOps[] = {E_CORE_GLOBAL_INIT, E_CORE_MKDIR,    E_CORE_STORE_DIR,
                            E_CORE_LOG_CONFIG,  E_CORE_USER_DIR, E_CORE_DUMP};

// A folder name of one level: no separator, no "..", no zero byte.
bool IsPlainFolderName(std::string_view name)
{
    return name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos &&
           name.find("..") == std::string_view::npos;
}

int CallCore(lua_State* L, const netapiFunction& fn, netapiArgs& args, char*)
{
    switch (*static_cast<const CoreOp*>(fn.m_pData))
    {
    case E_CORE_GLOBAL_INIT:
        oxCoreInterface::oxGlobalInit();
        return 0;
    case E_CORE_MKDIR:
        lua_pushboolean(L, netapiConfinedPath(fn.m_pName, args, 0, false) && netapiKnownPathType(fn.m_pName, args, 1) &&
                               oxCoreInterface::MkDir(Text(args, 0), netapiToU32(args.m_dNum[1])));
        return 1;
    case E_CORE_STORE_DIR:
        if (IsPlainFolderName(std::string_view(args.m_pStr[0], args.m_uLen[0])))
            oxCoreInterface::StoreDirName(Text(args, 0));
        else
            OX_ERROR("NETWORK", "%s: refused folder name <%s>", fn.m_pName, args.m_pStr[0]);
        return 0;
    case E_CORE_LOG_CONFIG:
        if (netapiConfinedPath(fn.m_pName, args, 0, false))
            oxCoreInterface::LoadLogConfigXML(Text(args, 0));
        return 0;
    case E_CORE_USER_DIR:
        lua_pushstring(L, oxCoreInterface::GetUserDirName().c_str());
        return 1;
    case E_CORE_DUMP:
        // The object is never read: the report is written for the current state.
        if (args.m_pObj[0])
        {
            oxCrashContext context;
            context.m_pReason = "requested by a script (the object given is not exception information)";
            oxWriteMiniDump(&context);
        }
        return 0;
    }
    return 0;
}

#define NETAPI_CORE_FN(var, name, sig, op) const netapiFunction var = {name, sig, {}, &CallCore, &s_CoreOps[op]}
NETAPI_CORE_FN(s_GlobalInit, "oxGlobalInit", "", E_CORE_GLOBAL_INIT);
NETAPI_CORE_FN(s_MkDir, "MkDir", "sn", E_CORE_MKDIR);
NETAPI_CORE_FN(s_StoreDirName, "StoreDirName", "s", E_CORE_STORE_DIR);
NETAPI_CORE_FN(s_LoadLogConfig, "LoadLogConfigXML", "s", E_CORE_LOG_CONFIG);
NETAPI_CORE_FN(s_GetUserDirName, "GetUserDirName", "", E_CORE_USER_DIR);
NETAPI_CORE_FN(s_MiniDump, "MiniDumpWriteDump", "p", E_CORE_DUMP);
#undef NETAPI_CORE_FN

const netapiCommand s_Commands[] = {
    {&s_LocLoad, nullptr},   {&s_LocLoadDisk, nullptr},  {&s_LocText, nullptr},       {&s_NewLoc, nullptr},
    {&s_DeleteLoc, nullptr}, {&s_NewCore, nullptr},      {&s_DeleteCore, nullptr},    {&s_GlobalInit, nullptr},
    {&s_MkDir, nullptr},     {&s_StoreDirName, nullptr}, {&s_LoadLogConfig, nullptr}, {&s_GetUserDirName, nullptr},
    {&s_MiniDump, nullptr},  {nullptr, nullptr},
};

const netapiType* const s_Types[] = {&s_LocType, &s_CoreType, &s_ByteVectorType, nullptr};
} // namespace

const netapiModulePart g_netapiCoreLibPart = {s_Commands, s_Types};

bool netapiConfinedPath(const char* fnName, const netapiArgs& args, int i, bool allowEmpty)
{
    const std::string_view path(args.m_pStr[i], args.m_uLen[i]);
    if ((allowEmpty && path.empty()) || oxIsConfinedPath(path))
        return true;
    OX_ERROR("NETWORK", "%s: refused path <%s>", fnName, args.m_pStr[i]);
    return false;
}

bool netapiKnownPathType(const char* fnName, const netapiArgs& args, int i)
{
    if (netapiToU32(args.m_dNum[i]) < static_cast<u32>(oxPathTypeValues::E_PATH_TYPE_COUNT))
        return true;
    OX_ERROR("NETWORK", "%s: refused path type %g", fnName, args.m_dNum[i]);
    return false;
}
