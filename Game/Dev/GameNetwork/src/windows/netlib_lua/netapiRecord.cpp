#include "netapiRecord.h"

#include <cmath>
#include <string>

namespace
{
const netapiField& FieldOf(const netapiFunction& fn) { return *static_cast<const netapiField*>(fn.m_pData); }
} // namespace

int netapiFieldGet(lua_State* L, const netapiFunction& fn, netapiArgs& args, char* err)
{
    // A getter has nothing to read from a nil record.
    if (!args.m_pObj[0])
        return netapiFail(err, "argument %d incorrect/missing", 1);
    const netapiField& f = FieldOf(fn);
    void* at = f.m_pfnAt(args.m_pObj[0]);
    switch (f.m_eKind)
    {
    case E_NETAPI_FIELD_S32:
        lua_pushnumber(L, *static_cast<s32*>(at));
        break;
    case E_NETAPI_FIELD_S16:
        lua_pushnumber(L, *static_cast<s16*>(at));
        break;
    case E_NETAPI_FIELD_S8:
        lua_pushnumber(L, *static_cast<s8*>(at));
        break;
    case E_NETAPI_FIELD_S64:
        lua_pushnumber(L, static_cast<double>(*static_cast<s64*>(at)));
        break;
    case E_NETAPI_FIELD_BOOL:
        lua_pushboolean(L, *static_cast<bool*>(at));
        break;
    case E_NETAPI_FIELD_DOUBLE:
        lua_pushnumber(L, *static_cast<double*>(at));
        break;
    case E_NETAPI_FIELD_STRING:
    {
        const std::string& s = *static_cast<std::string*>(at);
        lua_pushlstring(L, s.data(), s.size());
        break;
    }
    case E_NETAPI_FIELD_U32:
        lua_pushnumber(L, *static_cast<u32*>(at));
        break;
    case E_NETAPI_FIELD_FLOAT:
        lua_pushnumber(L, *static_cast<float*>(at));
        break;
    case E_NETAPI_FIELD_U16:
        lua_pushnumber(L, *static_cast<u16*>(at));
        break;
    case E_NETAPI_FIELD_U8:
        lua_pushnumber(L, *static_cast<u8*>(at));
        break;
    case E_NETAPI_FIELD_OBJECT:
        // A view into the record: it lives with the record and keeps it alive.
        netapiPushHandle(L, at, f.m_pType, false, E_NETAPI_OWNER_NATIVE, 1);
        break;
    }
    return 1;
}

int netapiFieldSet(lua_State*, const netapiFunction& fn, netapiArgs& args, char*)
{
    if (!args.m_pObj[0])
        return 0;
    const netapiField& f = FieldOf(fn);
    void* at = f.m_pfnAt(args.m_pObj[0]);
    switch (f.m_eKind)
    {
    case E_NETAPI_FIELD_S32:
        *static_cast<s32*>(at) = netapiToS32(args.m_dNum[1]);
        break;
    case E_NETAPI_FIELD_S16:
        *static_cast<s16*>(at) = static_cast<s16>(netapiToS32(args.m_dNum[1]));
        break;
    case E_NETAPI_FIELD_S8:
        *static_cast<s8*>(at) = static_cast<s8>(netapiToS32(args.m_dNum[1]));
        break;
    case E_NETAPI_FIELD_S64:
    {
        const double d = args.m_dNum[1];
        const double limit = 9223372036854775808.0;
        *static_cast<s64*>(at) =
            d > -limit && d < limit ? static_cast<s64>(d) : static_cast<s64>(0x8000000000000000ull);
        break;
    }
    case E_NETAPI_FIELD_BOOL:
        *static_cast<bool*>(at) = args.m_bBool[1];
        break;
    case E_NETAPI_FIELD_DOUBLE:
        *static_cast<double*>(at) = args.m_dNum[1];
        break;
    case E_NETAPI_FIELD_STRING:
        static_cast<std::string*>(at)->assign(args.m_pStr[1], args.m_uLen[1]);
        break;
    case E_NETAPI_FIELD_U32:
        *static_cast<u32*>(at) = netapiToU32(args.m_dNum[1]);
        break;
    case E_NETAPI_FIELD_FLOAT:
        *static_cast<float*>(at) = netapiToFloat(args.m_dNum[1]);
        break;
    case E_NETAPI_FIELD_U16:
        *static_cast<u16*>(at) = static_cast<u16>(static_cast<u32>(netapiToS32(args.m_dNum[1])));
        break;
    case E_NETAPI_FIELD_U8:
        *static_cast<u8*>(at) = static_cast<u8>(static_cast<u32>(netapiToS32(args.m_dNum[1])));
        break;
    case E_NETAPI_FIELD_OBJECT:
        if (args.m_pObj[1] && args.m_pObj[1] != at)
            f.m_pfnAssign(at, args.m_pObj[1]);
        break;
    }
    return 0;
}

int netapiRecordNew(lua_State* L, const netapiFunction& fn, netapiArgs&, char*)
{
    const netapiRecordMaker& maker = *static_cast<const netapiRecordMaker*>(fn.m_pData);
    netapiPushHandle(L, maker.m_pfnNew(), fn.m_pTypes[0], true);
    return 1;
}

float netapiToFloat(double d)
{
    // From FLT_MAX plus half its last step on, IEEE rounding gives an infinity.
    const double overflow = 0x1.ffffffp127;
    if (std::fabs(d) >= overflow)
        return static_cast<float>(std::copysign(HUGE_VAL, d));
    return static_cast<float>(d);
}
