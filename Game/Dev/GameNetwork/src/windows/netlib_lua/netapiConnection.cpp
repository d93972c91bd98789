// The connection class, the records it pops (vknContainer, the two events),
// vknException and the push dispatcher that gives a popped record its class.
#include <map>
#include <string>
#include <vector>

#include "netapiParts.h"
#include "netapiPush.h"
#include "netapiServices.h"
#include "oxLog.h"
#include "vknConnection.h"
#include "vknContainer.h"
#include "vknEvents.h"

extern "C"
{
#include <lua.h>
}

// A message record for scripts; nothing in the client raises it.
class vknException
{
public:
    vknException() = default;
    explicit vknException(std::string message) : m_Message(std::move(message)) {}
    virtual ~vknException() = default;
    // Returns a reference so that CallExceptionMsg can give scripts the stored string itself and
    // not a copy.
    std::string& Message() { return m_Message; }

private:
    std::string m_Message;
};

namespace
{
// Children of a connection's Lua object.
enum : s32
{
    E_TAG_PEEK = 1,    // a record still in the incoming queue
    E_TAG_SERVICE = 2, // a service object of the connection
};

// Types and classes refer to each other, so the classes are declared before the type descriptors
// and defined further down, after their method tables.
extern const netapiClass s_ConnectionClass;
extern const netapiClass s_ResetClass;
extern const netapiClass s_SocketErrorClass;
extern const netapiClass s_ExceptionClass;

const netapiType s_ConnectionType = {"_p_vknConnection", "vknConnection *", nullptr, &s_ConnectionClass,
                                     &netapiDestroy<vknConnection>};
// Short names for two descriptors that are defined below with external linkage. Binding a
// reference needs only their address, so the later definition does no harm.
const netapiType& s_ResetType = g_netapiType_Event_ConnectionResetByPeer;
const netapiType& s_SocketErrorType = g_netapiType_Event_SocketError;
// Every class derived from vknContainer converts to it (the events and the
// notification records of the services).
const netapiType s_ContainerType = {"_p_vknContainer", "vknContainer *", g_netapiContainerCasts,
                                    &g_netapiClass_vknContainer, &netapiDestroy<vknContainer>};
const netapiType s_ExceptionType = {"_p_vknException", "vknException *", nullptr, &s_ExceptionClass,
                                    &netapiDestroy<vknException>};
// Describes the list argument of PopMessage. It has no class and no destroy function here, and
// CallConnection reads the object behind it as a std::vector<s32>.
const netapiType s_ListType = {"_p_EContainerList_t", "EContainerList_t *", nullptr, nullptr, nullptr};

// The service objects: the bound classes.
const netapiType* const s_ServiceTypes[vknConnection::E_SERVICE_COUNT] = {
    &g_netapiType_vkBackupAnticheatService, &g_netapiType_vkLoginService,    &g_netapiType_vkChatService,
    &g_netapiType_vkTradingService,         &g_netapiType_vkMainMenuService, &g_netapiType_vkUpdateCityService,
    &g_netapiType_vkUpdateClientService,    &g_netapiType_vkSimService,
};
// Used for the log line when a service is null. The order must agree with s_ServiceTypes,
// s_ServiceIndex and the array built in CallService, because one index selects from all of them.
const char* const s_ServiceMembers[vknConnection::E_SERVICE_COUNT] = {
    "m_pBackupAnticheat", "m_pLogin",      "m_pChat",         "m_pTrading",
    "m_pMainMenu",        "m_pUpdateCity", "m_pUpdateClient", "m_pSim",
};

// ---- connection ----
int CallNewConnection(lua_State* L, const netapiFunction&, netapiArgs&, char*)
{
    netapiPushHandle(L, new vknConnection(), &s_ConnectionType, true);
    return 1;
}

// What a connection call does; after it, handles of records the call
// destroyed are disarmed.
enum ConnOp : u8
{
    E_OP_CREATE,
    E_OP_DESTROY,
    E_OP_CONNECT,
    E_OP_IS_CONNECTED,
    E_OP_IS_CONNECTING,
    E_OP_DISCONNECT,
    E_OP_POP,
    E_OP_POP_ID,
    E_OP_POP_LIST,
    E_OP_POP_TYPE,
    E_OP_PEEK,
    E_OP_PEEK_TYPE,
    E_OP_COUNT,
    E_OP_FLUSH,
};

// Each entry sits at its own enum value, so &s_Ops[op] is a lasting address that m_pData can
// carry. An operation inserted in the enum has to be inserted here at the same place.
const ConnOp s_Ops[] = {E_OP_CREATE,     E_OP_DESTROY,   E_OP_CONNECT, E_OP_IS_CONNECTED, E_OP_IS_CONNECTING,
                        E_OP_DISCONNECT, E_OP_POP,       E_OP_POP_ID,  E_OP_POP_LIST,     E_OP_POP_TYPE,
                        E_OP_PEEK,       E_OP_PEEK_TYPE, E_OP_COUNT,   E_OP_FLUSH};

// Runs every connection method that is not a service getter, in a fixed order: note the flush
// count, do the operation, disarm handles of destroyed records, then push the record if there is
// one. The return value is the number of Lua results, and a null connection gives none.
int CallConnection(lua_State* L, const netapiFunction& fn, netapiArgs& args, char*)
{
    vknConnection* c = static_cast<vknConnection*>(args.m_pObj[0]);
    if (!c)
        return 0;
    // Taken before the operation and compared after it, which catches a flush that happens inside
    // any of the calls and not just in Flush itself.
    const u32 flushes = c->GetIncomingFlushCount();
    vknContainer* record = nullptr;
    int results = 0;
    bool pushRecord = false;
    bool popped = false;
    switch (*static_cast<const ConnOp*>(fn.m_pData))
    {
    case E_OP_CREATE:
        lua_pushboolean(L, c->Create());
        results = 1;
        break;
    case E_OP_DESTROY:
        lua_pushboolean(L, c->Destroy());
        // The service handles are dropped whatever Destroy returned. They are tied to the
        // connection's handle by their tag, so scripts cannot go on using them through an old
        // variable.
        netapiForgetChildren(args.m_pHandle[0], E_TAG_SERVICE);
        results = 1;
        break;
    case E_OP_CONNECT:
    {
        // Built from pointer and length, then passed as a C string, so a host containing a zero
        // byte is cut at that byte.
        const std::string host(args.m_pStr[1], args.m_uLen[1]);
        lua_pushboolean(L, c->ConnectTo(host.c_str(), netapiToS32(args.m_dNum[2])));
        results = 1;
        break;
    }
    case E_OP_IS_CONNECTED:
        lua_pushboolean(L, c->IsConnected());
        results = 1;
        break;
    case E_OP_IS_CONNECTING:
        lua_pushboolean(L, c->IsConnecting());
        results = 1;
        break;
    case E_OP_DISCONNECT:
        c->Disconnect();
        break;
    case E_OP_POP:
        record = c->PopMessage();
        // Set even when the queue gave nothing. vknPushRecord returns false for a null record, and
        // the script then receives no result.
        pushRecord = popped = true;
        break;
    case E_OP_POP_ID:
        record = c->PopMessage(netapiToU32(args.m_dNum[1]));
        pushRecord = popped = true;
        break;
    case E_OP_POP_LIST:
    {
        const std::vector<s32>* list = static_cast<const std::vector<s32>*>(args.m_pObj[1]);
        // A null list pops nothing; it does not fall back to popping the oldest record.
        record = list ? c->PopMessage(*list) : nullptr;
        pushRecord = popped = true;
        break;
    }
    case E_OP_POP_TYPE:
        record = c->PopMessageWithType(netapiToS32(args.m_dNum[1]));
        pushRecord = popped = true;
        break;
    case E_OP_PEEK:
        // popped stays false here, because the record is still in the queue and the script must
        // not become its owner.
        record = c->PeekMessageNoType();
        pushRecord = true;
        break;
    case E_OP_PEEK_TYPE:
        // Answers only yes or no. No record handle is made, so there is nothing to disarm later.
        lua_pushboolean(L, c->PeekMessageWithType(netapiToS32(args.m_dNum[1])));
        results = 1;
        break;
    case E_OP_COUNT:
        lua_pushnumber(L, c->GetMessageCount());
        results = 1;
        break;
    case E_OP_FLUSH:
        c->Flush();
        break;
    }
    // Records the call destroyed (a flush, the deferred flush of a lost
    // connection) take their handles with them, before a new record at the
    // same address can be pushed.
    if (c->GetIncomingFlushCount() != flushes)
        netapiForgetChildren(args.m_pHandle[0], E_TAG_PEEK);
    if (pushRecord)
    {
        // A popped record has left the queue, so the script becomes its owner and it has no
        // parent. A peeked one stays with the queue: its handle is tied to the connection at stack
        // index 1 under E_TAG_PEEK, which is how the step above finds it after a flush.
        if (popped)
            results = vknPushRecord(record, L, E_NETAPI_OWNER_SCRIPT, 0, 0) ? 1 : 0;
        else
            results = vknPushRecord(record, L, E_NETAPI_OWNER_NATIVE, 1, E_TAG_PEEK) ? 1 : 0;
    }
    return results;
}

// Handles all eight service getters. The function row's m_pData gives the index, and the same
// index picks the object, its type and the name used for logging.
int CallService(lua_State* L, const netapiFunction& fn, netapiArgs& args, char*)
{
    vknConnection* c = static_cast<vknConnection*>(args.m_pObj[0]);
    if (!c)
        return 0;
    const u32 index = *static_cast<const u32*>(fn.m_pData);
    // All eight getters are called on each request, and the array order must follow
    // s_ServiceTypes. Since the elements are void pointers, the compiler would not notice two
    // swapped entries.
    void* services[vknConnection::E_SERVICE_COUNT] = {c->BackupAnticheat(), c->Login(),    c->Chat(),
                                                      c->Trading(),         c->MainMenu(), c->UpdateCity(),
                                                      c->UpdateClient(),    c->SimNet()};
    // A service that does not exist is logged and returned as an explicit nil, while a null
    // connection above returns no value at all.
    if (!services[index])
    {
        OX_ERROR("NETWORK", "%s is null", s_ServiceMembers[index]);
        lua_pushnil(L);
        return 1;
    }
    // Not owned by the script. The tag lets Destroy disarm every service handle of this connection
    // together.
    netapiPushHandle(L, services[index], s_ServiceTypes[index], false, E_NETAPI_OWNER_NATIVE, 1, E_TAG_SERVICE);
    return 1;
}

// Each number equals its position. The array exists so that m_pData has an address to point to for
// every index.
const u32 s_ServiceIndex[vknConnection::E_SERVICE_COUNT] = {0, 1, 2, 3, 4, 5, 6, 7};

// Produces one function row per method, all run by CallConnection. The signature must supply the
// slots which the chosen operation reads: "osn" for ConnectTo puts the host in slot 1 and the
// number in slot 2.
#define NETAPI_CONN_FN(var, name, sig, op) \
    const netapiFunction var = {"vknConnection_" name, sig, {&s_ConnectionType}, &CallConnection, &s_Ops[op]}
NETAPI_CONN_FN(s_Create, "Create", "o", E_OP_CREATE);
NETAPI_CONN_FN(s_Destroy, "Destroy", "o", E_OP_DESTROY);
NETAPI_CONN_FN(s_ConnectTo, "ConnectTo", "osn", E_OP_CONNECT);
NETAPI_CONN_FN(s_IsConnected, "IsConnected", "o", E_OP_IS_CONNECTED);
NETAPI_CONN_FN(s_IsConnecting, "IsConnecting", "o", E_OP_IS_CONNECTING);
NETAPI_CONN_FN(s_Disconnect, "Disconnect", "o", E_OP_DISCONNECT);
NETAPI_CONN_FN(s_Pop0, "PopMessage", "o", E_OP_POP);
NETAPI_CONN_FN(s_PopId, "PopMessage", "on", E_OP_POP_ID);
// Has the same signature, "on", as the request id form of PopMessage, so the two could not be told
// apart as overloads of one name.
NETAPI_CONN_FN(s_PopType, "PopMessageWithType", "on", E_OP_POP_TYPE);
NETAPI_CONN_FN(s_PeekNoType, "PeekMessageNoType", "o", E_OP_PEEK);
NETAPI_CONN_FN(s_PeekType, "PeekMessageWithType", "on", E_OP_PEEK_TYPE);
NETAPI_CONN_FN(s_Count, "GetMessageCount", "o", E_OP_COUNT);
NETAPI_CONN_FN(s_Flush, "Flush", "o", E_OP_FLUSH);
#undef NETAPI_CONN_FN
// Written out because it checks two object types, the connection and the list, while the macro
// fills in only the first.
const netapiFunction s_PopList = {
    "vknConnection_PopMessage", "oo", {&s_ConnectionType, &s_ListType}, &CallConnection, &s_Ops[E_OP_POP_LIST]};
// The forms differ in their second argument: none, a list object or a number. All three reach
// CallConnection, where m_pData selects the operation. The null ends the list.
const netapiFunction* const s_PopForms[] = {&s_Pop0, &s_PopList, &s_PopId, nullptr};
const netapiOverload s_Pop = {"vknConnection_PopMessage", s_PopForms};

// The index must be the service's position in s_ServiceTypes. A wrong one would return another
// service under this name.
#define NETAPI_SERVICE_FN(var, name, i) \
    const netapiFunction var = {"vknConnection_" name, "o", {&s_ConnectionType}, &CallService, &s_ServiceIndex[i]}
NETAPI_SERVICE_FN(s_BackupAnticheat, "BackupAnticheat", 0);
NETAPI_SERVICE_FN(s_Login, "Login", 1);
NETAPI_SERVICE_FN(s_Chat, "Chat", 2);
NETAPI_SERVICE_FN(s_Trading, "Trading", 3);
NETAPI_SERVICE_FN(s_MainMenu, "MainMenu", 4);
NETAPI_SERVICE_FN(s_UpdateCity, "UpdateCity", 5);
NETAPI_SERVICE_FN(s_UpdateClient, "UpdateClient", 6);
NETAPI_SERVICE_FN(s_SimNet, "SimNet", 7);
#undef NETAPI_SERVICE_FN

const netapiFunction s_NewConnection = {"new_vknConnection", "", {}, &CallNewConnection, nullptr};
const netapiFunction s_DeleteConnection = {
    "delete_vknConnection", "o", {&s_ConnectionType}, &netapiObjectDelete, nullptr};

// Maps the names scripts use to the function rows. PopMessage is the only one with overloads and
// so uses the second slot, and the row of nulls ends the table.
const netapiMember s_ConnectionMethods[] = {
    {"Create", {&s_Create, nullptr}},
    {"Destroy", {&s_Destroy, nullptr}},
    {"ConnectTo", {&s_ConnectTo, nullptr}},
    {"IsConnected", {&s_IsConnected, nullptr}},
    {"IsConnecting", {&s_IsConnecting, nullptr}},
    {"Disconnect", {&s_Disconnect, nullptr}},
    {"PopMessage", {nullptr, &s_Pop}},
    {"PopMessageWithType", {&s_PopType, nullptr}},
    {"PeekMessageNoType", {&s_PeekNoType, nullptr}},
    {"PeekMessageWithType", {&s_PeekType, nullptr}},
    {"GetMessageCount", {&s_Count, nullptr}},
    {"Flush", {&s_Flush, nullptr}},
    {"BackupAnticheat", {&s_BackupAnticheat, nullptr}},
    {"Login", {&s_Login, nullptr}},
    {"Chat", {&s_Chat, nullptr}},
    {"Trading", {&s_Trading, nullptr}},
    {"MainMenu", {&s_MainMenu, nullptr}},
    {"UpdateCity", {&s_UpdateCity, nullptr}},
    {"UpdateClient", {&s_UpdateClient, nullptr}},
    {"SimNet", {&s_SimNet, nullptr}},
    {nullptr, {nullptr, nullptr}},
};
const netapiAttribute s_NoAttributes[] = {{nullptr, nullptr, nullptr}};

const netapiClass s_ConnectionClass = {"vknConnection",     &s_ConnectionType, {&s_NewConnection, nullptr},
                                       s_ConnectionMethods, s_NoAttributes,    nullptr};

// ---- records ----
enum ContainerOp : u8
{
    E_OP_GET_REQUEST_ID,
    E_OP_SET_REQUEST_ID,
    E_OP_GET_TYPE,
};
const ContainerOp s_ContainerOps[] = {E_OP_GET_REQUEST_ID, E_OP_SET_REQUEST_ID, E_OP_GET_TYPE};

// Also serves the GetType rows of the two events, so it treats whatever object is in slot 0 as a
// vknContainer. A null object returns no result.
int CallContainer(lua_State* L, const netapiFunction& fn, netapiArgs& args, char*)
{
    vknContainer* r = static_cast<vknContainer*>(args.m_pObj[0]);
    if (!r)
        return 0;
    switch (*static_cast<const ContainerOp*>(fn.m_pData))
    {
    case E_OP_GET_REQUEST_ID:
        lua_pushnumber(L, r->GetRequestID());
        return 1;
    case E_OP_SET_REQUEST_ID:
        // Overwrites the id in the record itself, so a later GetRequestID through another handle
        // to the same record sees the new value.
        r->SetRequestID(netapiToU32(args.m_dNum[1]));
        return 0;
    case E_OP_GET_TYPE:
        lua_pushnumber(L, static_cast<s32>(r->GetType()));
        return 1;
    }
    return 0;
}

const netapiFunction s_GetRequestID = {
    "vknContainer_GetRequestID", "o", {&s_ContainerType}, &CallContainer, &s_ContainerOps[E_OP_GET_REQUEST_ID]};
const netapiFunction s_SetRequestID = {
    "vknContainer_SetRequestID", "on", {&s_ContainerType}, &CallContainer, &s_ContainerOps[E_OP_SET_REQUEST_ID]};
const netapiFunction s_GetType = {
    "vknContainer_GetType", "o", {&s_ContainerType}, &CallContainer, &s_ContainerOps[E_OP_GET_TYPE]};
const netapiFunction s_DeleteContainer = {"delete_vknContainer", "o", {&s_ContainerType}, &netapiObjectDelete, nullptr};

const netapiMember s_ContainerMethods[] = {
    {"GetRequestID", {&s_GetRequestID, nullptr}},
    {"SetRequestID", {&s_SetRequestID, nullptr}},
    {"GetType", {&s_GetType, nullptr}},
    {nullptr, {nullptr, nullptr}},
};
} // namespace

// Both constructor slots are null, so scripts cannot create a plain vknContainer. They get one by
// popping or peeking a record that has no bound class of its own.
const netapiClass g_netapiClass_vknContainer = {"vknContainer",     &s_ContainerType, {nullptr, nullptr},
                                                s_ContainerMethods, s_NoAttributes,   nullptr};

namespace
{
// Null-ended list of base classes, shared by both events. Their own tables hold only GetType, so
// the request id methods have to come from vknContainer through this list.
const netapiClass* const s_ContainerBase[] = {&g_netapiClass_vknContainer, nullptr};

int CallNewReset(lua_State* L, const netapiFunction&, netapiArgs&, char*)
{
    netapiPushHandle(L, new Event_ConnectionResetByPeer(), &s_ResetType, true);
    return 1;
}

int CallNewSocketError(lua_State* L, const netapiFunction&, netapiArgs&, char*)
{
    netapiPushHandle(L, new Event_SocketError(), &s_SocketErrorType, true);
    return 1;
}

const netapiFunction s_NewReset = {"new_Event_ConnectionResetByPeer", "", {}, &CallNewReset, nullptr};
// The event has a GetType row of its own so that the argument is checked against the event type,
// but the work is done by the same handler and operation as for vknContainer.
const netapiFunction s_ResetGetType = {
    "Event_ConnectionResetByPeer_GetType", "o", {&s_ResetType}, &CallContainer, &s_ContainerOps[E_OP_GET_TYPE]};
const netapiFunction s_DeleteReset = {
    "delete_Event_ConnectionResetByPeer", "o", {&s_ResetType}, &netapiObjectDelete, nullptr};
const netapiMember s_ResetMethods[] = {{"GetType", {&s_ResetGetType, nullptr}}, {nullptr, {nullptr, nullptr}}};
const netapiClass s_ResetClass = {"Event_ConnectionResetByPeer",
                                  &s_ResetType,
                                  {&s_NewReset, nullptr},
                                  s_ResetMethods,
                                  s_NoAttributes,
                                  s_ContainerBase};

const netapiFunction s_NewSocketError = {"new_Event_SocketError", "", {}, &CallNewSocketError, nullptr};
const netapiFunction s_SocketErrorGetType = {
    "Event_SocketError_GetType", "o", {&s_SocketErrorType}, &CallContainer, &s_ContainerOps[E_OP_GET_TYPE]};
const netapiFunction s_DeleteSocketError = {
    "delete_Event_SocketError", "o", {&s_SocketErrorType}, &netapiObjectDelete, nullptr};
const netapiMember s_SocketErrorMethods[] = {{"GetType", {&s_SocketErrorGetType, nullptr}},
                                             {nullptr, {nullptr, nullptr}}};
// Same layout as s_ResetClass: one constructor without arguments, GetType as its own method, and
// vknContainer as the base.
const netapiClass s_SocketErrorClass = {"Event_SocketError",  &s_SocketErrorType, {&s_NewSocketError, nullptr},
                                        s_SocketErrorMethods, s_NoAttributes,     s_ContainerBase};
} // namespace

// Defined outside the unnamed namespace because these two descriptors need external linkage. Each
// destroys its object as the event class and not as the base.
const netapiType g_netapiType_Event_ConnectionResetByPeer = {"_p_Event_ConnectionResetByPeer",
                                                             "Event_ConnectionResetByPeer *", nullptr, &s_ResetClass,
                                                             &netapiDestroy<Event_ConnectionResetByPeer>};
const netapiType g_netapiType_Event_SocketError = {"_p_Event_SocketError", "Event_SocketError *", nullptr,
                                                   &s_SocketErrorClass, &netapiDestroy<Event_SocketError>};

namespace
{

// ---- vknException ----
int CallNewException(lua_State* L, const netapiFunction& fn, netapiArgs& args, char*)
{
    // The signature tells the two forms apart: it is "" without a message, so its first character
    // is zero, and "s" with one. The string is built with its length, so zero bytes inside the
    // message are kept.
    vknException* e = fn.m_pSig[0] ? new vknException(std::string(args.m_pStr[0], args.m_uLen[0])) : new vknException();
    netapiPushHandle(L, e, &s_ExceptionType, true);
    return 1;
}

// The message as a string object that lives inside the exception.
int CallExceptionMsg(lua_State* L, const netapiFunction&, netapiArgs& args, char*)
{
    vknException* e = static_cast<vknException*>(args.m_pObj[0]);
    if (!e)
        return 0;
    // Points at the member inside the exception, so changing the string object changes the
    // message. The handle does not own the string and is tied to the exception at stack index 1.
    netapiPushHandle(L, &e->Message(), &g_netapiType_std__string, false, E_NETAPI_OWNER_NATIVE, 1);
    return 1;
}

const netapiFunction s_NewException0 = {"new_vknException", "", {}, &CallNewException, nullptr};
const netapiFunction s_NewException1 = {"new_vknException", "s", {}, &CallNewException, nullptr};
const netapiFunction* const s_NewExceptionForms[] = {&s_NewException0, &s_NewException1, nullptr};
const netapiOverload s_NewException = {"new_vknException", s_NewExceptionForms};
const netapiFunction s_ExceptionMsg = {"vknException_msg", "o", {&s_ExceptionType}, &CallExceptionMsg, nullptr};
const netapiFunction s_DeleteException = {"delete_vknException", "o", {&s_ExceptionType}, &netapiObjectDelete, nullptr};
const netapiMember s_ExceptionMethods[] = {{"msg", {&s_ExceptionMsg, nullptr}}, {nullptr, {nullptr, nullptr}}};
const netapiClass s_ExceptionClass = {"vknException",     &s_ExceptionType, {nullptr, &s_NewException},
                                      s_ExceptionMethods, s_NoAttributes,   nullptr};

// One row per function, with the overload sets PopMessage and the vknException constructor in the
// second slot. The row of two nulls ends the list.
const netapiCommand s_Commands[] = {
    {&s_NewConnection, nullptr},
    {&s_DeleteConnection, nullptr},
    {&s_Create, nullptr},
    {&s_Destroy, nullptr},
    {&s_ConnectTo, nullptr},
    {&s_IsConnected, nullptr},
    {&s_IsConnecting, nullptr},
    {&s_Disconnect, nullptr},
    {nullptr, &s_Pop},
    {&s_PopType, nullptr},
    {&s_PeekNoType, nullptr},
    {&s_PeekType, nullptr},
    {&s_Count, nullptr},
    {&s_Flush, nullptr},
    {&s_BackupAnticheat, nullptr},
    {&s_Login, nullptr},
    {&s_Chat, nullptr},
    {&s_Trading, nullptr},
    {&s_MainMenu, nullptr},
    {&s_UpdateCity, nullptr},
    {&s_UpdateClient, nullptr},
    {&s_SimNet, nullptr},
    {&s_GetRequestID, nullptr},
    {&s_SetRequestID, nullptr},
    {&s_GetType, nullptr},
    {&s_DeleteContainer, nullptr},
    {&s_NewReset, nullptr},
    {&s_ResetGetType, nullptr},
    {&s_DeleteReset, nullptr},
    {&s_NewSocketError, nullptr},
    {&s_SocketErrorGetType, nullptr},
    {&s_DeleteSocketError, nullptr},
    {nullptr, &s_NewException},
    {&s_ExceptionMsg, nullptr},
    {&s_DeleteException, nullptr},
    {nullptr, nullptr},
};

// The two event entries are references, so the addresses stored here are those of the external
// descriptors and not of copies. The null ends the list.
const netapiType* const s_Types[] = {
    &s_ConnectionType, &s_ContainerType, &s_ResetType, &s_SocketErrorType, &s_ExceptionType, &s_ListType, nullptr,
};

// ---- push table ----
// Runs of type ids with a push function, in filling order.
struct IdRun
{
    // Both ends belong to the run: {16, 23, 1} covers the eight ids 16 to 23, and {197, 209, 2}
    // covers the seven odd ids 197, 199 and so on to 209.
    s32 m_iFirst;
    s32 m_iLast;
    s32 m_iStep;
};
// The rows go into a map keyed by id, so the order of the runs does not affect lookups. An id
// outside them is still pushed, but as a vknContainer, even if g_netapiPushRows has a class for
// it.
const IdRun s_PushRuns[] = {
    {16, 23, 1},   {65, 69, 1},   {44, 46, 1},   {48, 59, 1},   {91, 108, 1}, {135, 135, 1}, {137, 137, 1},
    {146, 179, 1}, {184, 184, 1}, {191, 193, 1}, {197, 209, 2}, {1, 1, 1},    {2, 2, 1},
};
} // namespace

vknPushTable& vknPushTable::s_Get()
{
    // Created on first use, so it does not depend on the order in which static objects of
    // different source files are initialised.
    static vknPushTable s_Table;
    return s_Table;
}

// Builds the table in three steps whose order matters: a row without a class for each id in the
// runs, then the two events, then the service classes. Later steps overwrite rows of earlier ones,
// so running the first step last would erase the bound classes.
void vknPushTable::Fill()
{
    // Starts from an empty map, so a repeated call gives the same table and keeps no old rows.
    m_Rows.clear();
    for (const IdRun& run : s_PushRuns)
    {
        for (s32 id = run.m_iFirst; id <= run.m_iLast; id += run.m_iStep)
            m_Rows[id] = netapiPushRow{id, nullptr, nullptr}; // no bound class: pushed as vknContainer
    }
    // Replaces the row without a class that the runs {1, 1, 1} and {2, 2, 1} have just made. The
    // second field is the type to push and the third converts the base pointer to the event class.
    m_Rows[1] = netapiPushRow{1, &s_ResetType, &netapiFromContainer<Event_ConnectionResetByPeer>};
    m_Rows[2] = netapiPushRow{2, &s_SocketErrorType, &netapiFromContainer<Event_SocketError>};
    // The notification classes of the bound services take their rows.
    for (const netapiPushRow* row = g_netapiPushRows; row->m_pType; ++row)
    {
        // Only ids already in the table are replaced. A new notification class therefore needs its
        // id in s_PushRuns as well as a row in g_netapiPushRows, or its records go out as
        // vknContainer.
        if (m_Rows.count(row->m_iType))
            m_Rows[row->m_iType] = *row;
    }
    // Set last, since the lookups test this flag to decide whether the table still has to be
    // built.
    m_bFilled = true;
}

// True for each id in the runs, including those without a bound class, so it does not say that the
// record gets a class of its own; TypeOf tells that.
bool vknPushTable::Has(s32 type)
{
    if (!m_bFilled)
        Fill();
    return m_Rows.count(type) != 0;
}

u32 vknPushTable::Size()
{
    if (!m_bFilled)
        Fill();
    // The runs do not overlap and add up to 95 ids. The later steps of Fill only replace rows, so
    // the count stays at 95.
    return static_cast<u32>(m_Rows.size());
}

// The result is never null, because RowOf puts s_ContainerType in place of a missing type.
const netapiType* vknPushTable::TypeOf(s32 type) { return RowOf(type).m_pType; }

netapiPushRow vknPushTable::RowOf(s32 type)
{
    if (!m_bFilled)
        Fill();
    const auto it = m_Rows.find(type);
    // An unknown id and a known id without a class get the same answer: a vknContainer row without
    // a converter. The row is made on the fly and not stored, so asking for an unknown id does not
    // change Has or Size.
    if (it == m_Rows.end() || !it->second.m_pType)
        return netapiPushRow{type, &s_ContainerType, nullptr};
    return it->second;
}

// Pushes one value and returns true, or leaves the stack as it was and returns false for a null
// record. CallConnection turns that into a result count of 1 or 0. Ownership, parent and tag are
// passed on unchanged, so the caller decides who deletes the record.
bool vknPushRecord(vknContainer* record, lua_State* L, netapiOwner owner, int parent, s32 tag)
{
    if (!record)
        return false;
    const netapiPushRow row = vknPushTable::s_Get().RowOf(static_cast<s32>(record->GetType()));
    const netapiType* type = row.m_pType;
    // A record whose class does not match its row goes out as the base class.
    void* ptr = row.m_pfnFrom ? row.m_pfnFrom(record) : record;
    // The pointer is null only if the row's converter refused the record. Falling back to the base
    // type keeps the record reachable, so a popped one still gets a handle.
    if (!ptr)
    {
        type = &s_ContainerType;
        ptr = record;
    }
    netapiPushHandle(L, ptr, type, false, owner, parent, tag);
    return true;
}

const netapiModulePart g_netapiConnectionPart = {s_Commands, s_Types};
