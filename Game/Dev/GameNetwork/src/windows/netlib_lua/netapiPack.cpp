// Pack files for the scripts: oxPack with its records oxFileInfoStd and
// oxPackHeaderStd, their value boxes and digest views, and the flat functions
// Open, GetSHA1, SHA1toStr and RegisterPack. Every path a script names is
// confined to the installation folder.
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "netapiCoreLib.h"
#include "oxFilePack.h"
#include "oxLog.h"
#include "oxPack.h"
#include "oxStreamBin.h"

extern "C"
{
#include <lua.h>
}

namespace
{
extern const netapiClass s_PackClass;
extern const netapiClass s_FileInfoClass;
extern const netapiClass s_HeaderClass;

const netapiType s_PackType = {"_p_oxPack", "oxPack *", nullptr, &s_PackClass, &netapiDestroy<oxPack>};
const netapiType s_FileInfoType = {"_p_oxFileInfoStd", "oxFileInfoStd", nullptr, &s_FileInfoClass,
                                   &netapiDestroy<oxFileInfoStd>};
const netapiType s_HeaderType = {"_p_oxPackHeaderStd", "oxPackHeaderStd", nullptr, &s_HeaderClass,
                                 &netapiDestroy<oxPackHeaderStd>};
// Value boxes and byte views: plain pointer types without a class.
const netapiType s_U32Type = {"_p_u32", "u32", nullptr, nullptr, &netapiDestroy<u32>};
const netapiType s_U8Type = {"_p_u8", "u8", nullptr, nullptr, &netapiDestroy<u8>};
const netapiType s_U16Type = {"_p_u16", "u16", nullptr, nullptr, &netapiDestroy<u16>};
const netapiType s_BytesType = {"_p_unsigned_char", "unsigned char *", nullptr, nullptr, nullptr};
const netapiType s_EntryListType = {"_p_std__vectorToxFileInfoStd_t", "std::vector<oxFileInfoStd > *", nullptr, nullptr,
                                    &netapiDestroy<std::vector<oxFileInfoStd>>};
// The core's own records, which scripts have no way to obtain.
const netapiType s_CoreInfoType = {"_p_oxFileInfo", "oxFileInfo *", nullptr, nullptr, nullptr};
const netapiType s_CoreHeaderType = {"_p_oxFilePackHeader", "oxFilePackHeader *", nullptr, nullptr, nullptr};

// ---- record fields ----
enum FieldKind : u8
{
    E_FIELD_U32,
    E_FIELD_U8,
    E_FIELD_U16,
    E_FIELD_DIGEST,    // byte view of 20 bytes
    E_FIELD_NAME,      // oxString, up to the first zero byte
    E_FIELD_SIGNATURE, // 4 bytes, read up to the first zero byte
};

struct PackField
{
    void* (*m_pfnAt)(void* record);
    FieldKind m_eKind;
};

template <class R, class F, F R::*M>
void* At(void* r)
{
    return &(static_cast<R*>(r)->*M);
}

template <class T>
void PushBox(lua_State* L, const void* at, const netapiType* type)
{
    netapiPushHandle(L, new T(*static_cast<const T*>(at)), type, true);
}

int CallFieldGet(lua_State* L, const netapiFunction& fn, netapiArgs& args, char*)
{
    if (!args.m_pObj[0])
        return 0;
    const PackField& f = *static_cast<const PackField*>(fn.m_pData);
    void* at = f.m_pfnAt(args.m_pObj[0]);
    switch (f.m_eKind)
    {
    case E_FIELD_U32:
        PushBox<u32>(L, at, &s_U32Type);
        break;
    case E_FIELD_U8:
        PushBox<u8>(L, at, &s_U8Type);
        break;
    case E_FIELD_U16:
        PushBox<u16>(L, at, &s_U16Type);
        break;
    case E_FIELD_DIGEST:
        // A view into the record: it keeps the record alive and dies with it.
        netapiPushHandle(L, at, &s_BytesType, false, E_NETAPI_OWNER_NATIVE, 1);
        break;
    case E_FIELD_NAME:
        lua_pushstring(L, static_cast<const oxString*>(at)->c_str());
        break;
    case E_FIELD_SIGNATURE:
    {
        const char* sig = static_cast<const char*>(at);
        lua_pushlstring(L, sig, strnlen(sig, 4));
        break;
    }
    }
    return 1;
}

int CallFieldSet(lua_State*, const netapiFunction& fn, netapiArgs& args, char*)
{
    if (!args.m_pObj[0])
        return 0;
    const PackField& f = *static_cast<const PackField*>(fn.m_pData);
    void* at = f.m_pfnAt(args.m_pObj[0]);
    switch (f.m_eKind)
    {
    case E_FIELD_U32:
        *static_cast<u32*>(at) = *static_cast<const u32*>(args.m_pObj[1]);
        break;
    case E_FIELD_U8:
        *static_cast<u8*>(at) = *static_cast<const u8*>(args.m_pObj[1]);
        break;
    case E_FIELD_U16:
        *static_cast<u16*>(at) = *static_cast<const u16*>(args.m_pObj[1]);
        break;
    case E_FIELD_DIGEST:
        memmove(at, args.m_pObj[1], E_OX_SHA1_SIZE);
        break;
    case E_FIELD_NAME:
        static_cast<oxString*>(at)->Assign(args.m_pStr[1]);
        break;
    case E_FIELD_SIGNATURE:
    {
        u8* sig = static_cast<u8*>(at);
        const size_t n = args.m_uLen[1] < 4 ? args.m_uLen[1] : 4;
        memset(sig, 0, 4);
        memcpy(sig, args.m_pStr[1], n);
        break;
    }
    }
    return 0;
}

const netapiType* BoxType(FieldKind kind)
{
    switch (kind)
    {
    case E_FIELD_U32:
        return &s_U32Type;
    case E_FIELD_U8:
        return &s_U8Type;
    case E_FIELD_U16:
        return &s_U16Type;
    case E_FIELD_DIGEST:
        return &s_BytesType;
    default:
        return nullptr;
    }
}

// One attribute: its field, getter and setter.
struct PackAttribute
{
    const char* m_pName;
    PackField m_Field;
    netapiFunction m_Get;
    netapiFunction m_Set;
};

#define NETAPI_PACK_ATTR(R, T, member, kind)                                                                  \
    {                                                                                                         \
#member, {&At < R, T, &R::member>, kind },                                                            \
                  {#R "_" #member "_get", "o", {&s_##R##Type }, &CallFieldGet, nullptr },                     \
                   {#R "_" #member "_set", (kind == E_FIELD_NAME || kind == E_FIELD_SIGNATURE) ? "os" : "oO", \
                    {&s_##R##Type, BoxType(kind) }, &CallFieldSet, nullptr },                                 \
    }
const netapiType& s_oxFileInfoStdType = s_FileInfoType;
const netapiType& s_oxPackHeaderStdType = s_HeaderType;
typedef u8 Digest[E_OX_SHA1_SIZE];
typedef u8 Signature[4];

PackAttribute s_InfoAttrs[] = {
    NETAPI_PACK_ATTR(oxFileInfoStd, u32, m_CompressedSize, E_FIELD_U32),
    NETAPI_PACK_ATTR(oxFileInfoStd, u32, m_UncompressedSize, E_FIELD_U32),
    NETAPI_PACK_ATTR(oxFileInfoStd, u32, m_OffsetInPak, E_FIELD_U32),
    NETAPI_PACK_ATTR(oxFileInfoStd, Digest, m_Hash, E_FIELD_DIGEST),
    NETAPI_PACK_ATTR(oxFileInfoStd, u8, m_Flag, E_FIELD_U8),
    NETAPI_PACK_ATTR(oxFileInfoStd, u8, m_CompressionMethod, E_FIELD_U8),
    NETAPI_PACK_ATTR(oxFileInfoStd, u16, m_NotUsed, E_FIELD_U16),
    NETAPI_PACK_ATTR(oxFileInfoStd, oxString, m_strFilename, E_FIELD_NAME),
};
PackAttribute s_HeaderAttrs[] = {
    NETAPI_PACK_ATTR(oxPackHeaderStd, Signature, m_Signature, E_FIELD_SIGNATURE),
    NETAPI_PACK_ATTR(oxPackHeaderStd, u32, m_uFormatVersion, E_FIELD_U32),
    NETAPI_PACK_ATTR(oxPackHeaderStd, u32, m_uGameVersion, E_FIELD_U32),
    NETAPI_PACK_ATTR(oxPackHeaderStd, Digest, m_Hash, E_FIELD_DIGEST),
    NETAPI_PACK_ATTR(oxPackHeaderStd, u32, m_uFatOffset, E_FIELD_U32),
    NETAPI_PACK_ATTR(oxPackHeaderStd, u32, m_nEntries, E_FIELD_U32),
    NETAPI_PACK_ATTR(oxPackHeaderStd, u32, m_NotUsed1, E_FIELD_U32),
    NETAPI_PACK_ATTR(oxPackHeaderStd, u32, m_NotUsed2, E_FIELD_U32),
};
#undef NETAPI_PACK_ATTR
constexpr size_t E_INFO_ATTRS = sizeof(s_InfoAttrs) / sizeof(s_InfoAttrs[0]);
constexpr size_t E_HEADER_ATTRS = sizeof(s_HeaderAttrs) / sizeof(s_HeaderAttrs[0]);

// The descriptors point at their own fields; done once before the tables are used.
template <size_t N>
bool LinkAttrs(PackAttribute (&attrs)[N], netapiAttribute (&out)[N + 1])
{
    for (size_t i = 0; i < N; ++i)
    {
        attrs[i].m_Get.m_pData = &attrs[i].m_Field;
        attrs[i].m_Set.m_pData = &attrs[i].m_Field;
        out[i] = netapiAttribute{attrs[i].m_pName, &attrs[i].m_Get, &attrs[i].m_Set};
    }
    out[N] = netapiAttribute{nullptr, nullptr, nullptr};
    return true;
}
netapiAttribute s_InfoAttributes[E_INFO_ATTRS + 1];
netapiAttribute s_HeaderAttributes[E_HEADER_ATTRS + 1];
const bool s_bLinked = LinkAttrs(s_InfoAttrs, s_InfoAttributes) && LinkAttrs(s_HeaderAttrs, s_HeaderAttributes);

// ---- records ----
int CallNewInfo(lua_State* L, const netapiFunction&, netapiArgs& args, char*)
{
    oxFileInfoStd* e = new oxFileInfoStd();
    if (args.m_iCount > 0 && args.m_pObj[0])
    {
        const oxFileInfo& from = *static_cast<const oxFileInfo*>(args.m_pObj[0]);
        e->m_CompressedSize = from.m_Info.m_CompressedSize;
        e->m_UncompressedSize = from.m_Info.m_UncompressedSize;
        e->m_OffsetInPak = from.m_Info.m_OffsetInPak;
        memcpy(e->m_Hash, from.m_Info.m_Hash, E_OX_SHA1_SIZE);
        e->m_Flag = from.m_Info.m_Flag;
        e->m_CompressionMethod = from.m_Info.m_CompressionMethod;
        e->m_NotUsed = from.m_Info.m_NotUsed;
        e->m_strFilename = from.m_strFilename;
    }
    netapiPushHandle(L, e, &s_FileInfoType, true);
    return 1;
}

int CallNewHeader(lua_State* L, const netapiFunction&, netapiArgs& args, char*)
{
    oxPackHeaderStd* h = new oxPackHeaderStd();
    if (args.m_iCount > 0 && args.m_pObj[0])
    {
        const oxFilePackHeader& from = *static_cast<const oxFilePackHeader*>(args.m_pObj[0]);
        memcpy(h->m_Signature, from.m_Signature, 4);
        h->m_uFormatVersion = from.m_uFormatVersion;
        h->m_uGameVersion = from.m_uGameVersion;
        memcpy(h->m_Hash, from.m_Hash, E_OX_SHA1_SIZE);
        h->m_uFatOffset = from.m_uFatOffset;
        h->m_nEntries = from.m_nEntries;
        h->m_NotUsed1 = from.m_NotUsed1;
        h->m_NotUsed2 = from.m_NotUsed2;
    }
    netapiPushHandle(L, h, &s_HeaderType, true);
    return 1;
}

int CallInfoLess(lua_State* L, const netapiFunction&, netapiArgs& args, char*)
{
    if (!args.m_pObj[0])
        return 0;
    lua_pushboolean(L, *static_cast<const oxFileInfoStd*>(args.m_pObj[0]) <
                           *static_cast<const oxFileInfoStd*>(args.m_pObj[1]));
    return 1;
}

const netapiFunction s_NewInfo0 = {"new_oxFileInfoStd", "", {}, &CallNewInfo, nullptr};
const netapiFunction s_NewInfo1 = {"new_oxFileInfoStd", "O", {&s_CoreInfoType}, &CallNewInfo, nullptr};
const netapiFunction* const s_NewInfoForms[] = {&s_NewInfo0, &s_NewInfo1, nullptr};
const netapiOverload s_NewInfo = {"new_oxFileInfoStd", s_NewInfoForms};
const netapiFunction s_DeleteInfo = {"delete_oxFileInfoStd", "o", {&s_FileInfoType}, &netapiObjectDelete, nullptr};
const netapiFunction s_InfoLess = {
    "oxFileInfoStd___lt", "oO", {&s_FileInfoType, &s_FileInfoType}, &CallInfoLess, nullptr};
const netapiFunction s_NewHeader0 = {"new_oxPackHeaderStd", "", {}, &CallNewHeader, nullptr};
const netapiFunction s_NewHeader1 = {"new_oxPackHeaderStd", "O", {&s_CoreHeaderType}, &CallNewHeader, nullptr};
const netapiFunction* const s_NewHeaderForms[] = {&s_NewHeader0, &s_NewHeader1, nullptr};
const netapiOverload s_NewHeader = {"new_oxPackHeaderStd", s_NewHeaderForms};
const netapiFunction s_DeleteHeader = {"delete_oxPackHeaderStd", "o", {&s_HeaderType}, &netapiObjectDelete, nullptr};

const netapiMember s_InfoMethods[] = {{"__lt", {&s_InfoLess, nullptr}}, {nullptr, {nullptr, nullptr}}};
const netapiMember s_NoMethods[] = {{nullptr, {nullptr, nullptr}}};
const netapiClass s_FileInfoClass = {"oxFileInfoStd", &s_FileInfoType,  {nullptr, &s_NewInfo},
                                     s_InfoMethods,   s_InfoAttributes, nullptr};
const netapiClass s_HeaderClass = {"oxPackHeaderStd", &s_HeaderType,      {nullptr, &s_NewHeader},
                                   s_NoMethods,       s_HeaderAttributes, nullptr};

// ---- oxPack ----
oxString Text(const netapiArgs& args, int i) { return oxString(std::string(args.m_pStr[i], args.m_uLen[i]).c_str()); }

// A file at path that exists on disk and does not start with the pack signature.
bool IsOtherFile(const oxString& path)
{
    std::ifstream in(oxUniFileFunc::GetFolderUtf8(oxPathTypeValues::E_INSTALL, path.c_str()), std::ios::binary);
    if (!in.is_open())
        return false;
    char sig[4] = {};
    in.read(sig, 4);
    return in.gcount() != 4 || memcmp(sig, "OXPK", 4) != 0;
}

// Opens a pack of the script's: a confined path, and a mode that writes never
// replaces a file that is not a pack.
bool OpenConfined(oxPack& pack, const char* fnName, const netapiArgs& args, int first)
{
    if (!netapiConfinedPath(fnName, args, first, false))
        return false;
    const oxString path = Text(args, first);
    if (memchr(args.m_pStr[first + 1], 'w', args.m_uLen[first + 1]) && IsOtherFile(path))
    {
        OX_ERROR("NETWORK", "%s: <%s> is not a pack and is not replaced", fnName, path.c_str());
        return false;
    }
    return pack.Open(path, Text(args, first + 1));
}

enum PackOp : u8
{
    E_PACK_OPEN,
    E_PACK_CLOSE,
    E_PACK_ADD,
    E_PACK_REMOVE,
    E_PACK_ROOT,
    E_PACK_VERSION,
    E_PACK_VALIDITY,
    E_PACK_HEADER,
    E_PACK_LIST,
};
const PackOp s_PackOps[] = {E_PACK_OPEN,    E_PACK_CLOSE,    E_PACK_ADD,    E_PACK_REMOVE, E_PACK_ROOT,
                            E_PACK_VERSION, E_PACK_VALIDITY, E_PACK_HEADER, E_PACK_LIST};

int CallPack(lua_State* L, const netapiFunction& fn, netapiArgs& args, char*)
{
    oxPack* pack = static_cast<oxPack*>(args.m_pObj[0]);
    const PackOp op = *static_cast<const PackOp*>(fn.m_pData);
    switch (op)
    {
    case E_PACK_OPEN:
        lua_pushboolean(L, pack && OpenConfined(*pack, fn.m_pName, args, 1));
        return 1;
    case E_PACK_CLOSE:
        lua_pushboolean(L, !pack || pack->Close());
        return 1;
    case E_PACK_ADD:
        lua_pushboolean(L, pack && netapiConfinedPath(fn.m_pName, args, 1, false) &&
                               pack->AddFile(Text(args, 1), args.m_iCount > 2 && args.m_bBool[2]));
        return 1;
    case E_PACK_REMOVE:
        lua_pushboolean(L, pack && pack->RemoveFile(Text(args, 1)));
        return 1;
    case E_PACK_ROOT:
        if (pack && netapiConfinedPath(fn.m_pName, args, 1, true) && netapiKnownPathType(fn.m_pName, args, 2))
            pack->SetRootDirectory(Text(args, 1), netapiToU32(args.m_dNum[2]));
        return 0;
    case E_PACK_VERSION:
        if (pack)
            pack->SetGameVersion(netapiToU32(args.m_dNum[1]));
        return 0;
    case E_PACK_VALIDITY:
        lua_pushboolean(L, pack && pack->CheckValidity());
        return 1;
    case E_PACK_HEADER:
        netapiPushHandle(L, new oxPackHeaderStd(pack ? pack->GetHeader() : oxPackHeaderStd()), &s_HeaderType, true);
        return 1;
    case E_PACK_LIST:
        netapiPushHandle(L,
                         new std::vector<oxFileInfoStd>(pack ? pack->GetFileInfoList() : std::vector<oxFileInfoStd>()),
                         &s_EntryListType, true);
        return 1;
    }
    return 0;
}

#define NETAPI_PACK_FN(var, name, sig, op) \
    const netapiFunction var = {"oxPack_" name, sig, {&s_PackType}, &CallPack, &s_PackOps[op]}
NETAPI_PACK_FN(s_PackOpen, "Open", "oss", E_PACK_OPEN);
NETAPI_PACK_FN(s_PackClose, "Close", "o", E_PACK_CLOSE);
NETAPI_PACK_FN(s_PackAdd2, "AddFile", "os", E_PACK_ADD);
NETAPI_PACK_FN(s_PackAdd3, "AddFile", "osb", E_PACK_ADD);
NETAPI_PACK_FN(s_PackRemove, "RemoveFile", "os", E_PACK_REMOVE);
NETAPI_PACK_FN(s_PackRoot, "SetRootDirectory", "osn", E_PACK_ROOT);
NETAPI_PACK_FN(s_PackVersion, "SetGameVersion", "on", E_PACK_VERSION);
NETAPI_PACK_FN(s_PackValidity, "CheckValidity", "o", E_PACK_VALIDITY);
NETAPI_PACK_FN(s_PackHeader, "GetHeader", "o", E_PACK_HEADER);
NETAPI_PACK_FN(s_PackList, "GetFileInfoList", "o", E_PACK_LIST);
#undef NETAPI_PACK_FN
const netapiFunction* const s_PackAddForms[] = {&s_PackAdd2, &s_PackAdd3, nullptr};
const netapiOverload s_PackAdd = {"oxPack_AddFile", s_PackAddForms};

int CallNewPack(lua_State* L, const netapiFunction&, netapiArgs&, char*)
{
    netapiPushHandle(L, new oxPack(), &s_PackType, true);
    return 1;
}
const netapiFunction s_NewPack = {"new_oxPack", "", {}, &CallNewPack, nullptr};
const netapiFunction s_DeletePack = {"delete_oxPack", "o", {&s_PackType}, &netapiObjectDelete, nullptr};

const netapiMember s_PackMethods[] = {
    {"Open", {&s_PackOpen, nullptr}},
    {"Close", {&s_PackClose, nullptr}},
    {"AddFile", {nullptr, &s_PackAdd}},
    {"RemoveFile", {&s_PackRemove, nullptr}},
    {"SetRootDirectory", {&s_PackRoot, nullptr}},
    {"SetGameVersion", {&s_PackVersion, nullptr}},
    {"CheckValidity", {&s_PackValidity, nullptr}},
    {"GetHeader", {&s_PackHeader, nullptr}},
    {"GetFileInfoList", {&s_PackList, nullptr}},
    {nullptr, {nullptr, nullptr}},
};
const netapiAttribute s_NoAttributes[] = {{nullptr, nullptr, nullptr}};
const netapiClass s_PackClass = {"oxPack", &s_PackType, {&s_NewPack, nullptr}, s_PackMethods, s_NoAttributes, nullptr};

// ---- flat pack functions ----
// Not owned by Lua: the script frees it with delete_oxPack.
int CallOpen(lua_State* L, const netapiFunction& fn, netapiArgs& args, char*)
{
    oxPack* pack = new oxPack();
    if (!OpenConfined(*pack, fn.m_pName, args, 0))
    {
        delete pack;
        lua_pushnil(L);
        return 1;
    }
    netapiPushHandle(L, pack, &s_PackType, false, E_NETAPI_OWNER_SCRIPT);
    return 1;
}

int CallGetSHA1(lua_State* L, const netapiFunction& fn, netapiArgs& args, char*)
{
    const oxString digest =
        netapiConfinedPath(fn.m_pName, args, 0, false) ? oxPackApi::GetSHA1(Text(args, 0)) : oxString("0");
    lua_pushstring(L, digest.c_str());
    return 1;
}

int CallSHA1toStr(lua_State* L, const netapiFunction&, netapiArgs& args, char*)
{
    if (!args.m_pObj[0])
        return 0;
    lua_pushstring(L, oxPackApi::SHA1toStr(static_cast<const u8*>(args.m_pObj[0])).c_str());
    return 1;
}

// Every entry of an open pack matches its own digest.
bool EveryEntryMatches(oxFilePack& pack)
{
    std::vector<oxString> keys;
    {
        OX_CRITICAL_SECTION_SCOPE(pack.GetLock());
        for (const auto& it : pack.GetFileTable())
            if (!it.second.IsDeleted())
                keys.push_back(it.first);
    }
    for (const oxString& key : keys)
    {
        oxFileInfo info;
        if (!pack.GetFileInfo(key, info))
            return false;
        if (info.m_Info.m_UncompressedSize == 0)
        {
            if (!pack.VerifyEntry(info, "", 0))
                return false;
            continue;
        }
        oxStreamBin content;
        if (!pack.ExtractFile(key, content))
            return false;
    }
    return true;
}

// A pack found by RegisterPack is registered only when it opens, its table
// digest holds and every entry matches its digest.
bool AcceptWholePack(const oxString& path)
{
    oxPack pack;
    if (!pack.Open(path, oxString("rb")))
    {
        OX_ERROR("NETWORK", "RegisterPack: <%s> does not open as a pack and is skipped", path.c_str());
        return false;
    }
    if (!pack.CheckValidity() || !EveryEntryMatches(*pack.GetFilePack()))
    {
        OX_ERROR("NETWORK", "RegisterPack: <%s> does not match its digests and is skipped", path.c_str());
        return false;
    }
    return true;
}

int CallRegisterPack(lua_State* L, const netapiFunction& fn, netapiArgs& args, char*)
{
    lua_pushboolean(L, netapiConfinedPath(fn.m_pName, args, 0, true) &&
                           oxPackApi::RegisterPack(Text(args, 0), &AcceptWholePack));
    return 1;
}

const netapiFunction s_Open = {"Open", "ss", {}, &CallOpen, nullptr};
const netapiFunction s_GetSHA1 = {"GetSHA1", "s", {}, &CallGetSHA1, nullptr};
const netapiFunction s_SHA1toStr = {"SHA1toStr", "o", {&s_BytesType}, &CallSHA1toStr, nullptr};
const netapiFunction s_RegisterPack = {"RegisterPack", "s", {}, &CallRegisterPack, nullptr};

// The command rows of the record accessors, setter first as the other parts do.
std::vector<netapiCommand> AccessorRows()
{
    std::vector<netapiCommand> rows;
    for (const PackAttribute& a : s_InfoAttrs)
    {
        rows.push_back({&a.m_Set, nullptr});
        rows.push_back({&a.m_Get, nullptr});
    }
    for (const PackAttribute& a : s_HeaderAttrs)
    {
        rows.push_back({&a.m_Set, nullptr});
        rows.push_back({&a.m_Get, nullptr});
    }
    return rows;
}

std::vector<netapiCommand> MakeCommands()
{
    std::vector<netapiCommand> rows = {
        {&s_PackOpen, nullptr},   {&s_PackClose, nullptr},   {nullptr, &s_PackAdd},      {&s_PackRemove, nullptr},
        {&s_PackRoot, nullptr},   {&s_PackVersion, nullptr}, {&s_PackValidity, nullptr}, {&s_PackHeader, nullptr},
        {&s_PackList, nullptr},   {&s_NewPack, nullptr},     {&s_DeletePack, nullptr},   {&s_Open, nullptr},
        {&s_GetSHA1, nullptr},    {&s_SHA1toStr, nullptr},   {&s_RegisterPack, nullptr}, {nullptr, &s_NewInfo},
        {&s_DeleteInfo, nullptr}, {&s_InfoLess, nullptr},    {nullptr, &s_NewHeader},    {&s_DeleteHeader, nullptr},
    };
    const std::vector<netapiCommand> accessors = AccessorRows();
    rows.insert(rows.end(), accessors.begin(), accessors.end());
    rows.push_back({nullptr, nullptr});
    return rows;
}
const std::vector<netapiCommand> s_Commands = MakeCommands();

const netapiType* const s_Types[] = {&s_PackType,     &s_FileInfoType,   &s_HeaderType, &s_U32Type,
                                     &s_U8Type,       &s_U16Type,        &s_BytesType,  &s_EntryListType,
                                     &s_CoreInfoType, &s_CoreHeaderType, nullptr};
} // namespace

const netapiModulePart g_netapiPackPart = {s_Commands.data(), s_Types};
