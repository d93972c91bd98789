#include "stoCoGemDomain.h"

#include <algorithm>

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
