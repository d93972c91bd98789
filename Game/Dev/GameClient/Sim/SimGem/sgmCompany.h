#pragma once
// A gem's company: the business that runs one gem district or a group of the
// city's buildings, known by the gem manager it belongs to (null for a city
// company), with the company agents that are its members and the company
// account it owns.
#include "oxVector.h"

class cbSave;
class ceComponent;
class ceEntity;
class oxStreamIO;
class scCompanyAccount;
class sgmCoCompanyAgent;
class sgmGemManager;

class sgmCompany
{
public:
    static constexpr u16 E_CHUNK_VERSION = 3;
    // Class tag of a company in saves: "GCMP".
    static constexpr u32 E_SAVE_TAG = 0x504D4347u;
    // A component's chunk holding one company reference (from version 1 on): false,
    // with an Error naming the component and the chunk skipped, when it is damaged.
    static bool s_SerializeReference(oxStreamIO& stream, cbSave* save, u16 version, sgmCompany*& company,
                                     const char* what);
    // Pool type name of the plug-in's gem tourism building.
    static constexpr const char* s_szGemTourismBuilding = "PESCOGEMTOURISMBUILDING";
    enum : s32
    {
        E_JOB_PROVIDER_COMPONENT = 5,   // SCZCOJOBPROVIDER
        E_PARK_ENTRANCE_COMPONENT = 48, // STOCOPARKENTRANCE
    };

    // The member entities of a company component's company (an sgmCoCompany), in
    // member order; false when the component is none or has no company.
    static bool s_GetMemberEntities(const ceComponent* coCompany, oxVector<ceEntity*>& members);
    // The company of a company agent component (an sgmCoCompanyAgent), or null.
    static sgmCompany* s_GetCompanyOfAgent(const ceComponent* companyAgent);
    // The company component of that company, or null.
    static ceComponent* s_GetCoCompanyOfAgent(const ceComponent* companyAgent);

    explicit sgmCompany(sgmGemManager* gem = nullptr) : m_pGemManager(gem) {}
    // The account must have been destroyed before.
    virtual ~sgmCompany();
    sgmCompany(const sgmCompany&) = delete;
    sgmCompany& operator=(const sgmCompany&) = delete;

    // Chunk of version 3: company component, top-level flag, the account's chunk,
    // then the members. False, logged, for a chunk that cannot be right.
    virtual bool Serialize(oxStreamIO& stream, cbSave& save);
    // A company account named after the gem (else "Company"), registered with
    // the budget manager when there is one. An account made already stays.
    virtual void CreateAccount();
    // The account leaves the budget manager and is deleted.
    virtual void DestroyAccount();

    scCompanyAccount* GetAccount() const { return m_pAccount; }
    sgmGemManager* GetGemManager() const { return m_pGemManager; }
    void SetGemManager(sgmGemManager* gem) { m_pGemManager = gem; }
    bool IsTopLevel() const { return m_bTopLevel; }
    void SetTopLevel(bool topLevel) { m_bTopLevel = topLevel; }
    // The company component it was made for (an sgmCoCompany in the game).
    ceComponent* GetCoCompany() const { return m_pCoCompany; }
    void SetCoCompany(ceComponent* component) { m_pCoCompany = component; }
    const oxVector<sgmCoCompanyAgent*>& GetMembers() const { return m_vpMembers; }

    // A member joins once; a headquarters agent is registered with the manager.
    void AddMember(sgmCoCompanyAgent* agent);
    void RemoveMember(sgmCoCompanyAgent* agent);
    // Before the company goes: every member agent and the company component
    // forget it, and the members leave the manager's headquarters.
    void DetachAll();
    // After a load's references are fixed: a member that is no company agent,
    // or a component that is no company component, is dropped (reported).
    void DropForeignReferences();

    // The entity of the first member that has jobs, is a park entrance or a gem
    // tourism building; null when none is.
    ceEntity* GetMostRelevantEntity() const;
    // A sub-company whose component names no gem ("", "City", "GemCity").
    bool IsCityCompany() const;
    // A sub-company whose component names a gem.
    bool IsGemCompany() const;

protected:
    scCompanyAccount* m_pAccount = nullptr;

private:
    sgmGemManager* m_pGemManager;
    oxVector<sgmCoCompanyAgent*> m_vpMembers;
    bool m_bTopLevel = true;
    ceComponent* m_pCoCompany = nullptr;
};
