#pragma once
// A gem's company: the business that runs one gem district, known by the gem
// manager it belongs to, with the company agents that are its members. Its
// budget account is not kept here.
#include "oxVector.h"

class cbSave;
class ceComponent;
class oxStreamIO;
class sgmCoCompanyAgent;
class sgmGemManager;

class sgmCompany
{
public:
    static constexpr u16 E_CHUNK_VERSION = 3;
    // Class tag of a company in saves: "GCMP".
    static constexpr u32 E_SAVE_TAG = 0x504D4347u;

    explicit sgmCompany(sgmGemManager* gem = nullptr) : m_pGemManager(gem) {}
    virtual ~sgmCompany() = default;
    sgmCompany(const sgmCompany&) = delete;
    sgmCompany& operator=(const sgmCompany&) = delete;

    sgmGemManager* GetGemManager() const { return m_pGemManager; }
    void SetGemManager(sgmGemManager* gem) { m_pGemManager = gem; }
    bool IsTopLevel() const { return m_bTopLevel; }
    void SetTopLevel(bool topLevel) { m_bTopLevel = topLevel; }
    ceComponent* GetCoCompany() const { return m_pCoCompany; }
    void SetCoCompany(ceComponent* component) { m_pCoCompany = component; }
    const oxVector<sgmCoCompanyAgent*>& GetMembers() const { return m_vpMembers; }

    // A member joins once; a headquarters agent is registered with the manager.
    void AddMember(sgmCoCompanyAgent* agent);
    void RemoveMember(sgmCoCompanyAgent* agent);

    // Chunk of version 3: company component, top-level flag, an empty account
    // chunk, then the members. False, logged, for a chunk that cannot be right.
    virtual bool Serialize(oxStreamIO& stream, cbSave& save);

private:
    sgmGemManager* m_pGemManager;
    oxVector<sgmCoCompanyAgent*> m_vpMembers;
    bool m_bTopLevel = true;
    ceComponent* m_pCoCompany = nullptr;
};
