#pragma once
// The company agent of a building, hotel, line or zone: the company it is a
// member of, its COMPANY section, and an optional host that answers a
// building's connection check.
#include "ceComponent.h"

class sbCoBasePosition;
class sgmCompany;
class sgmPsCompany;

// Answers for a building served by the agent's entity whether it is connected.
class sgmCompanyAgentHost
{
public:
    virtual ~sgmCompanyAgentHost() = default;
    virtual bool IsBuildingConnected(sbCoBasePosition* position) = 0;
};

class sgmCoCompanyAgent : public ceComponent
{
public:
    enum : s32
    {
        E_COMPONENT_TYPE = 45, // SGMCOCOMPANYAGENT
    };
    static constexpr u16 E_CHUNK_VERSION = 1;

    sgmCoCompanyAgent();
    ~sgmCoCompanyAgent() override;

    // Takes the COMPANY section (the default section without one).
    bool OnCreate(ceEntity* entity, ceEntityPrototype* prototype) override;
    // Chunk of version 1: the company.
    bool Serialize(oxStreamIO& stream, cbSave* save) override;

    sgmCompany* GetCompany() const { return m_pCompany; }
    void SetCompany(sgmCompany* company) { m_pCompany = company; }
    const sgmPsCompany* GetSection() const { return m_pSection; }
    void SetSection(const sgmPsCompany* section) { m_pSection = section; }
    sgmCompanyAgentHost* GetHost() const { return m_pHost; }
    void SetHost(sgmCompanyAgentHost* host) { m_pHost = host; }

private:
    sgmCompany* m_pCompany = nullptr;
    const sgmPsCompany* m_pSection = nullptr;
    sgmCompanyAgentHost* m_pHost = nullptr;
};
