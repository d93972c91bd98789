#include "netapiServices.h"

#include "vknContainer.h"

void* netapiSelf(const netapiArgs& args, char* err)
{
    // A nil object passes the kind check; it is refused here, before anything is done.
    if (!args.m_pObj[0])
        netapiFail(err, "argument %d incorrect/missing", 1);
    return args.m_pObj[0];
}

int netapiFlagGet(lua_State* L, const netapiFunction& fn, netapiArgs& args, char* err)
{
    void* flags = netapiSelf(args, err);
    if (!flags)
        return -1;
    lua_pushboolean(L, static_cast<const netapiFlag*>(fn.m_pData)->m_pfnGet(flags));
    return 1;
}

int netapiFlagSet(lua_State*, const netapiFunction& fn, netapiArgs& args, char*)
{
    if (args.m_pObj[0])
        static_cast<const netapiFlag*>(fn.m_pData)->m_pfnSet(args.m_pObj[0], args.m_bBool[1]);
    return 0;
}

int netapiRecordGetType(lua_State* L, const netapiFunction& fn, netapiArgs& args, char* err)
{
    void* record = netapiSelf(args, err);
    if (!record)
        return -1;
    const netapiCast* cast = static_cast<const netapiCast*>(fn.m_pData);
    const vknContainer* c = static_cast<const vknContainer*>(cast->m_pfnConvert(record));
    lua_pushnumber(L, static_cast<s32>(c->GetType()));
    return 1;
}
