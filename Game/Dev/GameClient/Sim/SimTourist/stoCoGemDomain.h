#pragma once
// A gem domain as the tourism set knows it: its name and the park entrances
// and activities that belong to it.
#include "ceComponent.h"
#include "oxFixedString.h"
#include "oxVector.h"

struct lua_State;

class stoCoGemDomain : public ceComponent
{
public:
    enum : s32
    {
        E_COMPONENT_TYPE = 68, // STOCOGEMDOMAIN
    };

    stoCoGemDomain();
    ~stoCoGemDomain() override;

    const oxFixedString& GetName() const { return m_strName; }
    void SetName(const oxFixedString& name) { m_strName = name; }

    // A member joins once.
    void AddMember(ceComponent* member);
    // A removed park entrance or activity leaves the domain.
    void OnChildRemoved(ceEntity* entity, ceComponent* member);
    bool HasMember(const ceComponent* member) const;
    // The domain is going: it lets go of every member.
    void DetachChildren() { m_vpMembers.clear(); }
    const oxVector<ceComponent*>& GetMembers() const { return m_vpMembers; }

    // The domain's table for the scripts, filled into the table at tableIndex:
    // "Name" and the member count "NbMembers".
    bool GetLuaInfo(lua_State* state, s32 tableIndex) const;

    oxFixedString m_strName;

private:
    oxVector<ceComponent*> m_vpMembers;
};
