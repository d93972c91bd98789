#include "stoCoGemDomain.h"

#include <algorithm>

#include <lua.h>

stoCoGemDomain::stoCoGemDomain() { BindPool("STOCOGEMDOMAIN"); }

stoCoGemDomain::~stoCoGemDomain() = default;

void stoCoGemDomain::AddMember(ceComponent* member)
{
    if (member && !HasMember(member))
        m_vpMembers.push_back(member);
}

void stoCoGemDomain::OnChildRemoved(ceEntity*, ceComponent* member)
{
    auto found = std::find(m_vpMembers.begin(), m_vpMembers.end(), member);
    if (found != m_vpMembers.end())
        m_vpMembers.erase(found);
}

bool stoCoGemDomain::HasMember(const ceComponent* member) const
{
    return member && std::find(m_vpMembers.begin(), m_vpMembers.end(), member) != m_vpMembers.end();
}

bool stoCoGemDomain::GetLuaInfo(lua_State* state, s32 tableIndex) const
{
    if (!state || !lua_istable(state, tableIndex))
        return false;
    const s32 table = tableIndex < 0 ? lua_gettop(state) + tableIndex + 1 : tableIndex;
    lua_pushstring(state, m_strName.c_str());
    lua_setfield(state, table, "Name");
    lua_pushinteger(state, (lua_Integer)m_vpMembers.size());
    lua_setfield(state, table, "NbMembers");
    return true;
}
