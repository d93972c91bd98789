// The hand-bound classes and functions beside the login and chat services:
// logLoginHelper, the word filter's IsBadWord and FilterSentence, and the
// record BadWordList_t.
#include <cstring>
#include <string>
#include <vector>

#include "netapiLoginHelper.h"
#include "netapiParts.h"
#include "netapiServices.h"
#include "tfWordFilter.h"

// A bad word and its pattern as the word filter library describes them; the
// record owns its two texts.
struct BadWordList_t
{
    BadWordList_t() = default;
    BadWordList_t(const BadWordList_t&) = delete;
    BadWordList_t& operator=(const BadWordList_t&) = delete;
    ~BadWordList_t()
    {
        delete[] m_szBadWord;
        delete[] m_szRegex;
    }

    char* m_szBadWord = nullptr;
    char* m_szRegex = nullptr;
    u32 m_uLength = 0;
};

namespace
{
extern const netapiClass s_HelperClass;
extern const netapiClass s_BadWordClass;
const netapiType s_HelperType = {"_p_logLoginHelper", "logLoginHelper *", nullptr, &s_HelperClass,
                                 &netapiDestroy<logLoginHelper>};
const netapiType s_BadWordType = {"_p_BadWordList_t", "BadWordList_t *", nullptr, &s_BadWordClass,
                                  &netapiDestroy<BadWordList_t>};

// ---- logLoginHelper ----
enum HelperOp : u8
{
    E_OP_SET_PUBLIC,
    E_OP_SET_FULL,
    E_OP_ENCRYPT,
    E_OP_ENCRYPT_WEB,
    E_OP_DECRYPT,
    E_OP_CLIENT_KEY,
};
const HelperOp s_HelperOps[] = {E_OP_SET_PUBLIC,  E_OP_SET_FULL, E_OP_ENCRYPT,
                                E_OP_ENCRYPT_WEB, E_OP_DECRYPT,  E_OP_CLIENT_KEY};

void PushBytes(lua_State* L, const std::string& s) { lua_pushlstring(L, s.data(), s.size()); }

// Every helper works on the one key store, so a nil helper works as well as an object.
int CallHelper(lua_State* L, const netapiFunction& fn, netapiArgs& args, char*)
{
    logLoginHelper helper;
    switch (*static_cast<const HelperOp*>(fn.m_pData))
    {
    case E_OP_SET_PUBLIC:
        helper.SetServerPublicKey(netapiStr(args, 1), netapiStr(args, 2));
        return 0;
    case E_OP_SET_FULL:
        helper.SetServerFullKey(netapiStr(args, 1), netapiStr(args, 2), netapiStr(args, 3), netapiStr(args, 4),
                                netapiStr(args, 5));
        return 0;
    case E_OP_ENCRYPT:
        PushBytes(L, helper.PublicEncrypt(netapiStr(args, 1), netapiStr(args, 2)));
        return 1;
    case E_OP_ENCRYPT_WEB:
        PushBytes(L, helper.PublicEncryptWebService(netapiStr(args, 1), netapiStr(args, 2)));
        return 1;
    case E_OP_DECRYPT:
        PushBytes(L, helper.PrivateDecrypt(netapiStr(args, 1)));
        return 1;
    case E_OP_CLIENT_KEY:
        helper.GetClientPublicKey(*static_cast<std::vector<std::string>*>(args.m_pObj[1]));
        return 0;
    }
    return 0;
}

int CallNewHelper(lua_State* L, const netapiFunction&, netapiArgs&, char*)
{
    netapiPushHandle(L, new logLoginHelper(), &s_HelperType, true);
    return 1;
}

#define NETAPI_HELPER_FN(var, name, sig, op) \
    const netapiFunction var = {"logLoginHelper_" name, sig, {&s_HelperType}, &CallHelper, &s_HelperOps[op]}
NETAPI_HELPER_FN(s_SetPublic, "SetServerPublicKey", "oss", E_OP_SET_PUBLIC);
NETAPI_HELPER_FN(s_SetFull, "SetServerFullKey", "osssss", E_OP_SET_FULL);
NETAPI_HELPER_FN(s_Encrypt, "PublicEncrypt", "oss", E_OP_ENCRYPT);
NETAPI_HELPER_FN(s_EncryptWeb, "PublicEncryptWebService", "oss", E_OP_ENCRYPT_WEB);
NETAPI_HELPER_FN(s_Decrypt, "PrivateDecrypt", "os", E_OP_DECRYPT);
#undef NETAPI_HELPER_FN
const netapiFunction s_ClientKey = {"logLoginHelper_GetClientPublicKey",
                                    "oO",
                                    {&s_HelperType, &g_netapiType_StringVector},
                                    &CallHelper,
                                    &s_HelperOps[E_OP_CLIENT_KEY]};
const netapiFunction s_NewHelper = {"new_logLoginHelper", "", {}, &CallNewHelper, nullptr};
const netapiFunction s_DeleteHelper = {"delete_logLoginHelper", "o", {&s_HelperType}, &netapiObjectDelete, nullptr};

const netapiMember s_HelperMethods[] = {
    {"SetServerPublicKey", {&s_SetPublic, nullptr}},
    {"SetServerFullKey", {&s_SetFull, nullptr}},
    {"PublicEncrypt", {&s_Encrypt, nullptr}},
    {"PublicEncryptWebService", {&s_EncryptWeb, nullptr}},
    {"PrivateDecrypt", {&s_Decrypt, nullptr}},
    {"GetClientPublicKey", {&s_ClientKey, nullptr}},
    {nullptr, {nullptr, nullptr}},
};
const netapiAttribute s_NoAttributes[] = {{nullptr, nullptr, nullptr}};
const netapiMember s_NoMethods[] = {{nullptr, {nullptr, nullptr}}};
const netapiClass s_HelperClass = {"logLoginHelper", &s_HelperType,  {&s_NewHelper, nullptr},
                                   s_HelperMethods,  s_NoAttributes, nullptr};

// ---- word filter ----
// The texts reach the filter up to their first zero byte; the language is the
// number truncated to 32 bits.
EFilterLanguage Language(const netapiArgs& args, int i)
{
    return static_cast<EFilterLanguage>(netapiToS32(args.m_dNum[i]));
}

int CallIsBadWord(lua_State* L, const netapiFunction& fn, netapiArgs& args, char*)
{
    const bool substring = fn.m_pSig[2] == 'b' && args.m_bBool[2];
    lua_pushboolean(L, IsBadWord(args.m_pStr[0], Language(args, 1), substring));
    return 1;
}

int CallFilterSentence(lua_State*, const netapiFunction& fn, netapiArgs& args, char*)
{
    if (fn.m_pSig[1] == 'n')
        FilterSentence(args.m_pStr[0], Language(args, 1));
    else
        FilterSentence(args.m_pStr[0], args.m_pStr[1]);
    return 0;
}

const netapiFunction s_IsBadWord2 = {"IsBadWord", "sn", {}, &CallIsBadWord, nullptr};
const netapiFunction s_IsBadWord3 = {"IsBadWord", "snb", {}, &CallIsBadWord, nullptr};
const netapiFunction* const s_IsBadWordForms[] = {&s_IsBadWord2, &s_IsBadWord3, nullptr};
const netapiOverload s_IsBadWord = {"IsBadWord", s_IsBadWordForms};
const netapiFunction s_FilterLanguage = {"FilterSentence", "sn", {}, &CallFilterSentence, nullptr};
const netapiFunction s_FilterTexts = {"FilterSentence", "ss", {}, &CallFilterSentence, nullptr};
const netapiFunction* const s_FilterForms[] = {&s_FilterLanguage, &s_FilterTexts, nullptr};
const netapiOverload s_FilterSentence = {"FilterSentence", s_FilterForms};

// ---- BadWordList_t ----
enum BadWordOp : u8
{
    E_OP_WORD,
    E_OP_REGEX,
    E_OP_LENGTH,
};
const BadWordOp s_BadWordOps[] = {E_OP_WORD, E_OP_REGEX, E_OP_LENGTH};

char*& TextOf(BadWordList_t& r, BadWordOp op) { return op == E_OP_WORD ? r.m_szBadWord : r.m_szRegex; }

int CallBadWordGet(lua_State* L, const netapiFunction& fn, netapiArgs& args, char* err)
{
    BadWordList_t* r = static_cast<BadWordList_t*>(netapiSelf(args, err));
    if (!r)
        return -1;
    const BadWordOp op = *static_cast<const BadWordOp*>(fn.m_pData);
    if (op == E_OP_LENGTH)
        lua_pushnumber(L, r->m_uLength);
    else if (const char* text = TextOf(*r, op))
        lua_pushstring(L, text);
    else
        lua_pushnil(L);
    return 1;
}

int CallBadWordSet(lua_State*, const netapiFunction& fn, netapiArgs& args, char*)
{
    BadWordList_t* r = static_cast<BadWordList_t*>(args.m_pObj[0]);
    if (!r)
        return 0;
    const BadWordOp op = *static_cast<const BadWordOp*>(fn.m_pData);
    if (op == E_OP_LENGTH)
    {
        r->m_uLength = netapiToU32(args.m_dNum[1]);
        return 0;
    }
    // The bytes up to the first zero byte, copied before the old text goes.
    const size_t len = std::strlen(args.m_pStr[1]);
    char* copy = new char[len + 1];
    std::memcpy(copy, args.m_pStr[1], len + 1);
    char*& slot = TextOf(*r, op);
    delete[] slot;
    slot = copy;
    return 0;
}

int CallNewBadWord(lua_State* L, const netapiFunction&, netapiArgs&, char*)
{
    netapiPushHandle(L, new BadWordList_t(), &s_BadWordType, true);
    return 1;
}

#define NETAPI_BADWORD_FN(var, name, sig, body, op) \
    const netapiFunction var = {"BadWordList_t_" name, sig, {&s_BadWordType}, body, &s_BadWordOps[op]}
NETAPI_BADWORD_FN(s_WordGet, "m_szBadWord_get", "o", &CallBadWordGet, E_OP_WORD);
NETAPI_BADWORD_FN(s_WordSet, "m_szBadWord_set", "os", &CallBadWordSet, E_OP_WORD);
NETAPI_BADWORD_FN(s_RegexGet, "m_szRegex_get", "o", &CallBadWordGet, E_OP_REGEX);
NETAPI_BADWORD_FN(s_RegexSet, "m_szRegex_set", "os", &CallBadWordSet, E_OP_REGEX);
NETAPI_BADWORD_FN(s_LengthGet, "m_uLength_get", "o", &CallBadWordGet, E_OP_LENGTH);
NETAPI_BADWORD_FN(s_LengthSet, "m_uLength_set", "on", &CallBadWordSet, E_OP_LENGTH);
#undef NETAPI_BADWORD_FN
const netapiFunction s_NewBadWord = {"new_BadWordList_t", "", {}, &CallNewBadWord, nullptr};
const netapiFunction s_DeleteBadWord = {"delete_BadWordList_t", "o", {&s_BadWordType}, &netapiObjectDelete, nullptr};
const netapiAttribute s_BadWordAttributes[] = {
    {"m_szBadWord", &s_WordGet, &s_WordSet},
    {"m_szRegex", &s_RegexGet, &s_RegexSet},
    {"m_uLength", &s_LengthGet, &s_LengthSet},
    {nullptr, nullptr, nullptr},
};
const netapiClass s_BadWordClass = {"BadWordList_t", &s_BadWordType,      {&s_NewBadWord, nullptr},
                                    s_NoMethods,     s_BadWordAttributes, nullptr};

const netapiCommand s_Commands[] = {
    {&s_SetPublic, nullptr},  {&s_SetFull, nullptr},        {&s_Encrypt, nullptr},   {&s_EncryptWeb, nullptr},
    {&s_Decrypt, nullptr},    {&s_ClientKey, nullptr},      {&s_NewHelper, nullptr}, {&s_DeleteHelper, nullptr},
    {nullptr, &s_IsBadWord},  {nullptr, &s_FilterSentence}, {&s_WordSet, nullptr},   {&s_WordGet, nullptr},
    {&s_RegexSet, nullptr},   {&s_RegexGet, nullptr},       {&s_LengthSet, nullptr}, {&s_LengthGet, nullptr},
    {&s_NewBadWord, nullptr}, {&s_DeleteBadWord, nullptr},  {nullptr, nullptr},
};

const netapiType* const s_Types[] = {&s_HelperType, &s_BadWordType, nullptr};
} // namespace

const netapiModulePart g_netapiLoginChatPart = {s_Commands, s_Types};
