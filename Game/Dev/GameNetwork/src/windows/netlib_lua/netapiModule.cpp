// The module-level functions, the class ServerKey, the constants and
// variables, and the opening of the whole module.
#include <string>
#include <vector>

#include "netapi.h"
#include "netapiCoreLib.h"
#include "netapiParts.h"
#include "netapiServices.h"
#include "vknNetapiConstants.h"
#include "vknNetapiWinsock.h"

extern "C"
{
#include <lua.h>
}

// The login server's public key, set when the program is built.
#ifndef TF_LOGIN_SERVER_KEY_MOD
#error "TF_LOGIN_SERVER_KEY_MOD must be defined by the build"
#endif
#ifndef TF_LOGIN_SERVER_KEY_EXP
#error "TF_LOGIN_SERVER_KEY_EXP must be defined by the build"
#endif

struct ServerKey
{
    std::string m_Mod;
    std::string m_Exp;
};

namespace
{
extern const netapiClass s_ServerKeyClass;
const netapiType s_ServerKeyType = {"_p_ServerKey", "ServerKey *", nullptr, &s_ServerKeyClass,
                                    &netapiDestroy<ServerKey>};

int CallVersion(lua_State* L, const netapiFunction&, netapiArgs&, char*)
{
    lua_pushnumber(L, 1);
    return 1;
}

int CallLocalServerKey(lua_State* L, const netapiFunction&, netapiArgs&, char*)
{
    ServerKey* key = new ServerKey{TF_LOGIN_SERVER_KEY_MOD, TF_LOGIN_SERVER_KEY_EXP};
    netapiPushHandle(L, key, &s_ServerKeyType, true);
    return 1;
}

int CallWinsockInit(lua_State* L, const netapiFunction&, netapiArgs&, char*)
{
    lua_pushboolean(L, Netapi_WinsockInit());
    return 1;
}

int CallWinsockClose(lua_State* L, const netapiFunction&, netapiArgs&, char*)
{
    lua_pushboolean(L, Netapi_WinsockClose());
    return 1;
}

int CallNewServerKey(lua_State* L, const netapiFunction&, netapiArgs&, char*)
{
    netapiPushHandle(L, new ServerKey(), &s_ServerKeyType, true);
    return 1;
}

typedef std::string ServerKey::*KeyField;
const KeyField s_ModField = &ServerKey::m_Mod;
const KeyField s_ExpField = &ServerKey::m_Exp;

int CallKeyGet(lua_State* L, const netapiFunction& fn, netapiArgs& args, char*)
{
    ServerKey* key = static_cast<ServerKey*>(args.m_pObj[0]);
    if (!key)
        return 0;
    const std::string& s = key->*(*static_cast<const KeyField*>(fn.m_pData));
    lua_pushlstring(L, s.data(), s.size());
    return 1;
}

int CallKeySet(lua_State*, const netapiFunction& fn, netapiArgs& args, char*)
{
    ServerKey* key = static_cast<ServerKey*>(args.m_pObj[0]);
    if (key)
        (key->*(*static_cast<const KeyField*>(fn.m_pData))).assign(args.m_pStr[1], args.m_uLen[1]);
    return 0;
}

const netapiFunction s_GetNetworkApiVersion = {"GetNetworkApiVersion", "", {}, &CallVersion, nullptr};
const netapiFunction s_GetLocalServerKey = {"GetLocalServerKey", "s", {}, &CallLocalServerKey, nullptr};
const netapiFunction s_WinsockInit = {"Netapi_WinsockInit", "", {}, &CallWinsockInit, nullptr};
const netapiFunction s_WinsockClose = {"Netapi_WinsockClose", "", {}, &CallWinsockClose, nullptr};
const netapiFunction s_ModGet = {"ServerKey_m_Mod_get", "o", {&s_ServerKeyType}, &CallKeyGet, &s_ModField};
const netapiFunction s_ModSet = {"ServerKey_m_Mod_set", "os", {&s_ServerKeyType}, &CallKeySet, &s_ModField};
const netapiFunction s_ExpGet = {"ServerKey_m_Exp_get", "o", {&s_ServerKeyType}, &CallKeyGet, &s_ExpField};
const netapiFunction s_ExpSet = {"ServerKey_m_Exp_set", "os", {&s_ServerKeyType}, &CallKeySet, &s_ExpField};
const netapiFunction s_NewServerKey = {"new_ServerKey", "", {}, &CallNewServerKey, nullptr};
const netapiFunction s_DeleteServerKey = {"delete_ServerKey", "o", {&s_ServerKeyType}, &netapiObjectDelete, nullptr};

const netapiAttribute s_ServerKeyAttributes[] = {
    {"m_Mod", &s_ModGet, &s_ModSet},
    {"m_Exp", &s_ExpGet, &s_ExpSet},
    {nullptr, nullptr, nullptr},
};
const netapiMember s_NoMethods[] = {{nullptr, {nullptr, nullptr}}};

const netapiClass s_ServerKeyClass = {"ServerKey", &s_ServerKeyType,      {&s_NewServerKey, nullptr},
                                      s_NoMethods, s_ServerKeyAttributes, nullptr};

const netapiCommand s_Commands[] = {
    {&s_GetNetworkApiVersion, nullptr},
    {&s_GetLocalServerKey, nullptr},
    {&s_WinsockInit, nullptr},
    {&s_WinsockClose, nullptr},
    {&s_ModSet, nullptr},
    {&s_ModGet, nullptr},
    {&s_ExpSet, nullptr},
    {&s_ExpGet, nullptr},
    {&s_NewServerKey, nullptr},
    {&s_DeleteServerKey, nullptr},
    {nullptr, nullptr},
};

const netapiType* const s_Types[] = {&s_ServerKeyType, nullptr};

} // namespace

const netapiModulePart g_netapiModulePart = {s_Commands, s_Types};

void netapiInstallConstants(lua_State* L, int module)
{
    u32 count = 0;
    const vknNetapiConstant* rows = vknGetNetapiConstants(count);
    for (u32 i = 0; i < count; ++i)
    {
        if (rows[i].m_eKind == vknNetapiConstant::E_KIND_CHARACTER)
        {
            const char c = static_cast<char>(rows[i].m_iValue);
            lua_pushlstring(L, &c, 1);
        }
        else
        {
            lua_pushnumber(L, rows[i].m_iValue);
        }
        netapiRawSetField(L, module, rows[i].m_pName);
    }
}

int netapiOpenWith(lua_State* L, const netapiModulePart* const* extra, u32 extraCount)
{
    // The variables of the constant table, once.
    static const std::vector<netapiVariableRow> s_Variables = [] {
        u32 count = 0;
        const vknNetapiVariable* rows = vknGetNetapiVariables(count);
        std::vector<netapiVariableRow> out;
        for (u32 i = 0; i < count; ++i)
            out.push_back(netapiVariableRow{rows[i].m_pName, static_cast<double>(rows[i].m_iValue)});
        out.push_back(netapiVariableRow{nullptr, 0.0});
        return out;
    }();
    std::vector<const netapiModulePart*> parts = {&g_netapiModulePart, &g_netapiConnectionPart, &g_netapiStdVectorPart,
                                                  &g_netapiBufferPart};
    parts.insert(parts.end(), {&g_netapiPart_services, &g_netapiLoginChatPart, &g_netapiCurlPart, &g_netapiPackPart,
                               &g_netapiCoreLibPart});
    parts.push_back(&g_netapiUpdateItemPart);
    parts.insert(parts.end(), extra, extra + extraCount);
    return netapiOpen(L, parts.data(), static_cast<u32>(parts.size()), s_Variables.data(), &netapiInstallConstants);
}

int Netapi_Init(lua_State* L) { return netapiOpenWith(L, nullptr, 0); }
