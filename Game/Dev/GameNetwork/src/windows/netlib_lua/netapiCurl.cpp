// The HTTP side channel for the scripts: rzCurl, the transfer record rzFileInfo
// with its vector, and StdStringCopy.
#include <string>
#include <vector>

#include "netapiCoreLib.h"
#include "netapiRecord.h"
#include "rzCurl.h"

namespace
{
extern const netapiClass s_CurlClass;
extern const netapiClass s_InfoClass;
extern const netapiVectorClass s_InfoVector;

const netapiType s_CurlType = {"_p_rzCurl", "rzCurl *", nullptr, &s_CurlClass, &netapiDestroy<rzCurl>};
const netapiType s_InfoType = {"_p_rzFileInfo", "rzFileInfo", nullptr, &s_InfoClass, &netapiDestroy<rzFileInfo>};
const netapiType s_InfoVectorType = {"_p_std__vectorTrzFileInfo_t", "std::vector<rzFileInfo > *", nullptr,
                                     &s_InfoVector.m_Class, &netapiDestroy<std::vector<rzFileInfo>>};
// The working-file map has a type entry and no class: scripts never see one.
const netapiType s_WorkingFilesType = {"_p_TWorkingFileInfo", "TWorkingFileInfo *", nullptr, nullptr, nullptr};

// ---- rzCurl ----
int CallNewCurl(lua_State* L, const netapiFunction&, netapiArgs&, char*)
{
    netapiPushHandle(L, new rzCurl(), &s_CurlType, true);
    return 1;
}

// A view of the instance: collecting it never destroys the transfer object.
int CallGetInstance(lua_State* L, const netapiFunction&, netapiArgs&, char*)
{
    netapiPushHandle(L, rzCurl::s_GetInstance(), &s_CurlType, false);
    return 1;
}

int CallGetRssFeed(lua_State* L, const netapiFunction&, netapiArgs& args, char*)
{
    rzCurl* curl = static_cast<rzCurl*>(args.m_pObj[0]);
    if (!curl)
        return 0;
    std::vector<std::string>& out = *static_cast<std::vector<std::string>*>(args.m_pObj[2]);
    lua_pushnumber(L, curl->GetRssFeed(std::string(args.m_pStr[1], args.m_uLen[1]), out));
    return 1;
}

std::string Arg(const netapiArgs& args, int i) { return std::string(args.m_pStr[i], args.m_uLen[i]); }

enum UploadKind : u8
{
    E_UPLOAD_AVATAR,
    E_UPLOAD_CITY_SCREEN,
    E_UPLOAD_ACHIEVEMENTS,
};
const UploadKind s_UploadKinds[] = {E_UPLOAD_AVATAR, E_UPLOAD_CITY_SCREEN, E_UPLOAD_ACHIEVEMENTS};

int CallUpload(lua_State* L, const netapiFunction& fn, netapiArgs& args, char*)
{
    rzCurl* curl = static_cast<rzCurl*>(args.m_pObj[0]);
    if (!curl)
        return 0;
    s32 result = RZCURL_FAILED;
    switch (*static_cast<const UploadKind*>(fn.m_pData))
    {
    case E_UPLOAD_AVATAR:
        result = curl->UploadAvatar(Arg(args, 1), Arg(args, 2), Arg(args, 3));
        break;
    case E_UPLOAD_CITY_SCREEN:
        result = curl->UploadCityScreen(Arg(args, 1), Arg(args, 2), Arg(args, 3), Arg(args, 4));
        break;
    case E_UPLOAD_ACHIEVEMENTS:
        result = curl->UploadAchievements(Arg(args, 1), Arg(args, 2), Arg(args, 3));
        break;
    }
    lua_pushnumber(L, result);
    return 1;
}

int CallTransferFile(lua_State* L, const netapiFunction&, netapiArgs& args, char*)
{
    rzCurl* curl = static_cast<rzCurl*>(args.m_pObj[0]);
    if (!curl)
        return 0;
    lua_pushnumber(
        L, curl->TransferFile(Arg(args, 1), Arg(args, 2), netapiToS32(args.m_dNum[3]), netapiToS32(args.m_dNum[4])));
    return 1;
}

int CallGetAllFilesInfo(lua_State*, const netapiFunction&, netapiArgs& args, char*)
{
    rzCurl* curl = static_cast<rzCurl*>(args.m_pObj[0]);
    if (curl)
        curl->GetAllFilesInfoVector(*static_cast<std::vector<rzFileInfo>*>(args.m_pObj[1]));
    return 0;
}

const netapiFunction s_NewCurl = {"new_rzCurl", "", {}, &CallNewCurl, nullptr};
const netapiFunction s_DeleteCurl = {"delete_rzCurl", "o", {&s_CurlType}, &netapiObjectDelete, nullptr};
const netapiFunction s_GetInstance = {"rzCurl_s_GetInstance", "", {}, &CallGetInstance, nullptr};
const netapiFunction s_GetRssFeed = {
    "rzCurl_GetRssFeed", "osO", {&s_CurlType, nullptr, &g_netapiType_StringVector}, &CallGetRssFeed, nullptr};
const netapiFunction s_UploadAvatar = {
    "rzCurl_UploadAvatar", "osss", {&s_CurlType}, &CallUpload, &s_UploadKinds[E_UPLOAD_AVATAR]};
const netapiFunction s_UploadCityScreen = {
    "rzCurl_UploadCityScreen", "ossss", {&s_CurlType}, &CallUpload, &s_UploadKinds[E_UPLOAD_CITY_SCREEN]};
const netapiFunction s_UploadAchievements = {
    "rzCurl_UploadAchievements", "osss", {&s_CurlType}, &CallUpload, &s_UploadKinds[E_UPLOAD_ACHIEVEMENTS]};
const netapiFunction s_TransferFile = {"rzCurl_TransferFile", "ossnn", {&s_CurlType}, &CallTransferFile, nullptr};
const netapiFunction s_GetAllFilesInfo = {
    "rzCurl_GetAllFilesInfoVector", "oO", {&s_CurlType, &s_InfoVectorType}, &CallGetAllFilesInfo, nullptr};

const netapiMember s_CurlMethods[] = {
    {"s_GetInstance", {&s_GetInstance, nullptr}},
    {"GetRssFeed", {&s_GetRssFeed, nullptr}},
    {"UploadAvatar", {&s_UploadAvatar, nullptr}},
    {"UploadCityScreen", {&s_UploadCityScreen, nullptr}},
    {"UploadAchievements", {&s_UploadAchievements, nullptr}},
    {"TransferFile", {&s_TransferFile, nullptr}},
    {"GetAllFilesInfoVector", {&s_GetAllFilesInfo, nullptr}},
    {nullptr, {nullptr, nullptr}},
};
const netapiAttribute s_NoAttributes[] = {{nullptr, nullptr, nullptr}};
const netapiClass s_CurlClass = {"rzCurl", &s_CurlType, {&s_NewCurl, nullptr}, s_CurlMethods, s_NoAttributes, nullptr};

// ---- rzFileInfo ----
template <class F, F rzFileInfo::*M>
void* At(void* r)
{
    return &(static_cast<rzFileInfo*>(r)->*M);
}
#define NETAPI_INFO_FIELD(var, type, member, kind) \
    const netapiField var = {&At<type, &rzFileInfo::member>, kind, nullptr, nullptr}
NETAPI_INFO_FIELD(s_FName, std::string, m_strName, E_NETAPI_FIELD_STRING);
NETAPI_INFO_FIELD(s_FStatus, rzJobTransferFileStatus, m_eStatus, E_NETAPI_FIELD_S32);
NETAPI_INFO_FIELD(s_FType, rzCurlTransferType, m_eTransferType, E_NETAPI_FIELD_S32);
NETAPI_INFO_FIELD(s_FBytes, s32, m_nBytesTransferred, E_NETAPI_FIELD_S32);
NETAPI_INFO_FIELD(s_FTotal, s32, m_nTotalSize, E_NETAPI_FIELD_S32);
NETAPI_INFO_FIELD(s_FCurl, s32, m_CURLcode, E_NETAPI_FIELD_S32);
NETAPI_INFO_FIELD(s_FHttp, s32, m_HTTPcode, E_NETAPI_FIELD_S32);
#undef NETAPI_INFO_FIELD
static_assert(sizeof(rzJobTransferFileStatus) == sizeof(s32) && sizeof(rzCurlTransferType) == sizeof(s32));

// The progress is a 32-bit float, which the shared field bodies do not carry.
int CallProgressGet(lua_State* L, const netapiFunction&, netapiArgs& args, char*)
{
    const rzFileInfo* info = static_cast<const rzFileInfo*>(args.m_pObj[0]);
    if (!info)
        return 0;
    lua_pushnumber(L, info->m_fProgress);
    return 1;
}

int CallProgressSet(lua_State*, const netapiFunction&, netapiArgs& args, char*)
{
    if (rzFileInfo* info = static_cast<rzFileInfo*>(args.m_pObj[0]))
        info->m_fProgress = static_cast<f32>(args.m_dNum[1]);
    return 0;
}

#define NETAPI_INFO_ACCESS(getVar, setVar, name, letter, field)                                             \
    const netapiFunction getVar = {"rzFileInfo_" name "_get", "o", {&s_InfoType}, &netapiFieldGet, &field}; \
    const netapiFunction setVar = {"rzFileInfo_" name "_set", "o" letter, {&s_InfoType}, &netapiFieldSet, &field}
NETAPI_INFO_ACCESS(s_GName, s_SName, "m_strName", "s", s_FName);
NETAPI_INFO_ACCESS(s_GStatus, s_SStatus, "m_eStatus", "n", s_FStatus);
NETAPI_INFO_ACCESS(s_GType, s_SType, "m_eTransferType", "n", s_FType);
NETAPI_INFO_ACCESS(s_GBytes, s_SBytes, "m_nBytesTransferred", "n", s_FBytes);
NETAPI_INFO_ACCESS(s_GTotal, s_STotal, "m_nTotalSize", "n", s_FTotal);
NETAPI_INFO_ACCESS(s_GCurl, s_SCurl, "m_CURLcode", "n", s_FCurl);
NETAPI_INFO_ACCESS(s_GHttp, s_SHttp, "m_HTTPcode", "n", s_FHttp);
#undef NETAPI_INFO_ACCESS
const netapiFunction s_GProgress = {"rzFileInfo_m_fProgress_get", "o", {&s_InfoType}, &CallProgressGet, nullptr};
const netapiFunction s_SProgress = {"rzFileInfo_m_fProgress_set", "on", {&s_InfoType}, &CallProgressSet, nullptr};

const netapiRecordMaker s_InfoMaker = {&netapiNew<rzFileInfo>};
const netapiFunction s_NewInfo = {"new_rzFileInfo", "", {&s_InfoType}, &netapiRecordNew, &s_InfoMaker};
const netapiFunction s_DeleteInfo = {"delete_rzFileInfo", "o", {&s_InfoType}, &netapiObjectDelete, nullptr};

const netapiAttribute s_InfoAttributes[] = {
    {"m_strName", &s_GName, &s_SName},
    {"m_eStatus", &s_GStatus, &s_SStatus},
    {"m_eTransferType", &s_GType, &s_SType},
    {"m_fProgress", &s_GProgress, &s_SProgress},
    {"m_nBytesTransferred", &s_GBytes, &s_SBytes},
    {"m_nTotalSize", &s_GTotal, &s_STotal},
    {"m_CURLcode", &s_GCurl, &s_SCurl},
    {"m_HTTPcode", &s_GHttp, &s_SHttp},
    {nullptr, nullptr, nullptr},
};
const netapiMember s_NoMethods[] = {{nullptr, {nullptr, nullptr}}};
const netapiClass s_InfoClass = {"rzFileInfo", &s_InfoType,      {&s_NewInfo, nullptr},
                                 s_NoMethods,  s_InfoAttributes, nullptr};

// 52 bytes per record in the stored layout: max_size 82595524.
constexpr netapiVectorOps s_InfoOps =
    netapiVectorOpsFor<rzFileInfo>("rzFileInfoVector", &s_InfoVectorType, &s_InfoType, E_NETAPI_ELEM_RECORD, 52);
NETAPI_VECTOR_CLASS(s_InfoVector, rzFileInfoVector, s_InfoOps, "O");

// ---- StdStringCopy ----
// A count below 0 copies nothing, one above the Lua string's length copies its
// length: no byte past the Lua string is read.
int CallStdStringCopy(lua_State*, const netapiFunction&, netapiArgs& args, char*)
{
    std::string* target = static_cast<std::string*>(args.m_pObj[0]);
    if (!target)
        return 0;
    const s32 count = netapiToS32(args.m_dNum[2]);
    size_t n = count < 0 ? 0 : static_cast<size_t>(count);
    if (n > args.m_uLen[1])
        n = args.m_uLen[1];
    target->assign(args.m_pStr[1], n);
    return 0;
}
const netapiFunction s_StdStringCopy = {
    "StdStringCopy", "osn", {&g_netapiType_std__string}, &CallStdStringCopy, nullptr};

const netapiCommand s_Commands[] = {
    {&s_NewCurl, nullptr},
    {&s_DeleteCurl, nullptr},
    {&s_GetInstance, nullptr},
    {&s_GetRssFeed, nullptr},
    {&s_UploadAvatar, nullptr},
    {&s_UploadCityScreen, nullptr},
    {&s_UploadAchievements, nullptr},
    {&s_TransferFile, nullptr},
    {&s_GetAllFilesInfo, nullptr},
    {&s_SName, nullptr},
    {&s_GName, nullptr},
    {&s_SStatus, nullptr},
    {&s_GStatus, nullptr},
    {&s_SType, nullptr},
    {&s_GType, nullptr},
    {&s_SProgress, nullptr},
    {&s_GProgress, nullptr},
    {&s_SBytes, nullptr},
    {&s_GBytes, nullptr},
    {&s_STotal, nullptr},
    {&s_GTotal, nullptr},
    {&s_SCurl, nullptr},
    {&s_GCurl, nullptr},
    {&s_SHttp, nullptr},
    {&s_GHttp, nullptr},
    {&s_NewInfo, nullptr},
    {&s_DeleteInfo, nullptr},
    NETAPI_VECTOR_COMMANDS(s_InfoVector),
    {&s_StdStringCopy, nullptr},
    {nullptr, nullptr},
};

const netapiType* const s_Types[] = {&s_CurlType, &s_InfoType, &s_InfoVectorType, &s_WorkingFilesType, nullptr};
} // namespace

const netapiModulePart g_netapiCurlPart = {s_Commands, s_Types};
