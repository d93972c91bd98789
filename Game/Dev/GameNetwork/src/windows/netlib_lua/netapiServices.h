#pragma once
// What the generated bindings of the online services are made of beyond the
// record fields (netapiRecord.h): presence flags, the GetType of notification
// records, the arguments of requests and notification constructors, and what
// they hand to the hand-bound connection (the notification class of each
// pushed type id, the classes derived from vknContainer, the service types).
#include <string>

#include "netapiRecord.h"

class vknContainer;

// One presence flag of a record's __isset (a bit-field, so reached through two functions).
struct netapiFlag
{
    bool (*m_pfnGet)(const void* flags);
    void (*m_pfnSet)(void* flags, bool value);
};
// <Record>___isset_<field>_get and _set; m_pData is the flag.
int netapiFlagGet(lua_State* L, const netapiFunction& fn, netapiArgs& args, char* err);
int netapiFlagSet(lua_State* L, const netapiFunction& fn, netapiArgs& args, char* err);

// <Notification>_GetType; m_pData is the class's entry of g_netapiContainerCasts.
int netapiRecordGetType(lua_State* L, const netapiFunction& fn, netapiArgs& args, char* err);

// The object of argument 1 of a request or getter; null after writing the
// "argument 1" message into err.
void* netapiSelf(const netapiArgs& args, char* err);

// Argument i as a byte string with its full length.
inline std::string netapiStr(const netapiArgs& args, int i) { return std::string(args.m_pStr[i], args.m_uLen[i]); }

template <class T>
void* netapiToContainer(void* p)
{
    return static_cast<vknContainer*>(static_cast<T*>(p));
}
template <class T>
void* netapiFromContainer(vknContainer* record)
{
    return dynamic_cast<T*>(record);
}

// A record class the connection pushes for a type id.
struct netapiPushRow
{
    s32 m_iType;
    const netapiType* m_pType;
    void* (*m_pfnFrom)(vknContainer* record); // the record as the class; null when it is of another class
};

// Generated with the service bindings: the notification classes by type id,
// ended by a row with a null type; every class derived from vknContainer (the
// two events first), ended by a null type.
extern const netapiPushRow g_netapiPushRows[];
extern const netapiCast g_netapiContainerCasts[];

// The connection's base record class and event types (netapiConnection.cpp).
extern const netapiClass g_netapiClass_vknContainer;
extern const netapiType g_netapiType_Event_ConnectionResetByPeer;
extern const netapiType g_netapiType_Event_SocketError;

// The bound service classes (generated).
extern const netapiType g_netapiType_vkBackupAnticheatService;
extern const netapiType g_netapiType_vkLoginService;
extern const netapiType g_netapiType_vkChatService;
extern const netapiType g_netapiType_vkTradingService;
extern const netapiType g_netapiType_vkMainMenuService;
extern const netapiType g_netapiType_vkUpdateCityService;
extern const netapiType g_netapiType_vkUpdateClientService;
extern const netapiType g_netapiType_vkSimService;

// The generated bindings of the login, chat, backup, trading, main-menu, city-update,
// client-update and simulation services, and the hand-bound login helper and word filter.
extern const netapiModulePart g_netapiPart_services;
extern const netapiModulePart g_netapiLoginChatPart;
