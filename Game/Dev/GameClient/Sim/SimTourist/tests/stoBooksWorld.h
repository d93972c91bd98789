/*
 * Assembles entities from a free choice of tourism components and sections, with a clock and a
 * tourist set running beside them. SetUp creates the section pools, the component pools, one
 * pattern where each part is optional, a timer at turn 1 and the current tourist set, and then
 * points two global sim links at the test sim-info. A test calls NewEntity with part names and
 * sections, joins the entity to a company if it needs one, moves the turn and reads back messages,
 * alerts or the recorded account entities. The type numbers in ComponentType have to agree with
 * those given to AddPool, since Of casts without a check.
 */
#pragma once
// The frame of the small company and activity alert tests: an entity world whose
// entities carry any of the tourism buildings with their real small company, a
// company agent, jobs, sim-info, alerts, a construction state and a transport
// line; companies whose account records the entities it is handed; a tourism
// manager with a current set for the settings.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TestSupport/ceTestWorld.h"
#include "saCoSimAlert.h"
#include "sbSimLinks.h"
#include "scCompanyAccount.h"
#include "scTimeManager.h"
#include "scTimerConfig.h"
#include "scnCoConstructionState.h"
#include "scnConstructionTypes.h"
#include "sgmCoCompanyAgent.h"
#include "sgmCompany.h"
#include "stCoTransportLine.h"
#include "stoCoGemDomain.h"
#include "stoCoGemTourismJobProvider.h"
#include "stoCoGemTourismSmallCompany.h"
#include "stoCoParkEntrance.h"
#include "stoCoTouristActivity.h"
#include "stoCoTouristHotel.h"
#include "stoCoWorkerBarrack.h"
#include "stoActivityWorld.h"
#include "stoHotelWorld.h"
#include "stoPsGemDomain.h"
#include "stoPsGemTourismJobProvider.h"
#include "stoPsGemTourismSmallCompany.h"
#include "stoPsParkEntrance.h"
#include "stoPsTouristActivity.h"
#include "stoPsTouristHotel.h"
#include "stoPsWorkerBarrack.h"
#include "stoTouristManager.h"
#include "stoTouristSet.h"

// A company account that keeps the entities whose lines it is asked to add.
class stoBooksAccount : public scCompanyAccount
{
public:
    stoBooksAccount() : scCompanyAccount(oxFixedString("Books")) {}
    // Records the call and adds no lines, as the base version is not called. Order and repeats are
    // kept, so a test can see an entity handed over twice. The pointers are not owned.
    void AddEntityLines(ceEntity* entity) override { m_vpEntities.push_back(entity); }
    std::vector<ceEntity*> m_vpEntities;
};

// A company with such an account.
class stoBooksCompany : public sgmCompany
{
public:
    // The account is held by the raw pointer of the base class; the destructor releases it through
    // DestroyAccount.
    stoBooksCompany() { m_pAccount = new stoBooksAccount(); }
    ~stoBooksCompany() override { DestroyAccount(); }
    // The cast holds because the constructor puts a stoBooksAccount there.
    stoBooksAccount* Books() const { return static_cast<stoBooksAccount*>(GetAccount()); }
};

class stoBooksWorld : public stoRecordTest
{
protected:
    void SetUp() override
    {
        stoRecordTest::SetUp();
        m_pWorld = std::make_unique<ceTestWorld>();
        InitSectionPools();
        m_pWorld->AddPool<stoCoTouristHotel>("STOCOTOURISTHOTEL", stoCoTouristHotel::E_COMPONENT_TYPE);
        m_pWorld->AddPool<stoCoTouristActivity>("STOCOTOURISTACTIVITY", stoCoTouristActivity::E_COMPONENT_TYPE);
        m_pWorld->AddPool<stoCoParkEntrance>("STOCOPARKENTRANCE", stoCoParkEntrance::E_COMPONENT_TYPE);
        m_pWorld->AddPool<stoCoGemDomain>("STOCOGEMDOMAIN", stoCoGemDomain::E_COMPONENT_TYPE);
        m_pWorld->AddPool<stoCoWorkerBarrack>("STOCOWORKERBARRACK", stoCoWorkerBarrack::E_COMPONENT_TYPE);
        m_pWorld->AddPool<stoCoGemTourismJobProvider>("STOCOGEMTOURISMJOBPROVIDER",
                                                      stoCoGemTourismJobProvider::E_COMPONENT_TYPE);
        // Registered under the type of stoCoGemCompany, so a lookup by that type finds the small
        // company; ComponentType has a matching case.
        m_pWorld->AddPool<stoCoGemTourismSmallCompany>("STOCOGEMTOURISMSMALLCOMPANY",
                                                       stoCoGemCompany::E_COMPONENT_TYPE);
        m_pWorld->AddPool<sgmCoCompanyAgent>("SGMCOCOMPANYAGENT", sgmCoCompanyAgent::E_COMPONENT_TYPE);
        // This type number and the 69 below are written out again in ComponentType; change both
        // places together, or Of would look up the wrong component.
        m_pWorld->AddPool<stoTestSimInfo>("VINCOSIMINFO", 11);
        m_pWorld->AddPool<saCoSimAlert>("SACOSIMALERT", 69);
        m_pWorld->AddPool<scnCoConstructionState>("SCNCOCONSTRUCTIONSTATE", scnCoConstructionState::E_COMPONENT_TYPE);
        m_pWorld->AddPool<stCoTransportLine>("STCOTRANSPORTLINE", stCoTransportLine::E_COMPONENT_TYPE);
        // No part is mandatory, so NewEntity can build anything from a lone activity to an entity
        // with all twelve parts.
        m_pPattern = m_pWorld->AddPattern("BOOKS", {}, AllParts());
        m_pClock = std::make_unique<scTimeManager>();
        m_pClock->CreateTimer(scTimerConfig("GemSki", "", ""));
        m_pClock->SetActiveTimer(oxFixedString("GemSki"));
        // Eight steps make a turn, so the steps a test passes to SetTurn run from 0 to 7.
        m_pClock->GetActiveTimer()->SetTurnStepCount(8);
        m_pClock->GetActiveTimer()->SetCounters(1, 0, 0);
        m_pTourism = std::make_unique<stoTouristManager>();
        m_pTourism->CreateTouristSet("GemSki");
        m_pTourism->GetTouristSet("GemSki")->Ignite(0);
        EXPECT_TRUE(m_pTourism->SetCurrentTouristSet("GemSki"));
        sbSimLinks& links = sbSimLinks::s_Get();
        // The links are one object shared by the whole process. The copy is taken before the two
        // functions are replaced, so that TearDown can restore it and later tests see the links as
        // they were.
        m_oSavedLinks = links;
        links.m_pfnClearSimInfo = &stoTestSimInfo::s_Clear;
        links.m_pfnAddSimInfoMessage = &stoTestSimInfo::s_Add;
    }
    void TearDown() override
    {
        sbSimLinks::s_Get() = m_oSavedLinks;
        // Agents hold plain pointers to their company, so the entities go before the companies.
        // The tourism manager and the clock also outlast the entities that may use them while
        // being destroyed.
        ceTestWorld::DestroyEntities(m_vEntities);
        m_vCompanies.clear();
        m_pTourism.reset();
        m_pClock.reset();
        // The section pools are emptied while the world still stands; the pool objects themselves
        // live until the fixture is destroyed.
        for (auto* pool : SectionPools())
            pool->Exit();
        m_pWorld.reset();
        stoRecordTest::TearDown();
    }
    void InitSectionPools()
    {
        m_pSmallSections = std::make_unique<ceTypedPrototypeSectionPool<stoPsGemTourismSmallCompany>>();
        ceTestWorld::InitSections(*m_pSmallSections, "GEMTOURISMSMALLCOMPANY", "GemTourismSmallCompany",
                                  stoPsGemTourismSmallCompany::E_SECTION_TYPE);
        m_pActivitySections = std::make_unique<ceTypedPrototypeSectionPool<stoPsTouristActivity>>();
        ceTestWorld::InitSections(*m_pActivitySections, "TOURISTACTIVITY", "TouristActivity",
                                  stoPsTouristActivity::E_SECTION_TYPE);
        m_pEntranceSections = std::make_unique<ceTypedPrototypeSectionPool<stoPsParkEntrance>>();
        ceTestWorld::InitSections(*m_pEntranceSections, "PARKENTRANCE", "ParkEntrance",
                                  stoPsParkEntrance::E_SECTION_TYPE);
        m_pDomainSections = std::make_unique<ceTypedPrototypeSectionPool<stoPsGemDomain>>();
        ceTestWorld::InitSections(*m_pDomainSections, "GEMDOMAIN", "GemDomain", stoPsGemDomain::E_SECTION_TYPE);
        m_pHotelSections = std::make_unique<ceTypedPrototypeSectionPool<stoPsTouristHotel>>();
        ceTestWorld::InitSections(*m_pHotelSections, "TOURISTHOTEL", "TouristHotel", stoPsTouristHotel::E_SECTION_TYPE);
        m_pBarrackSections = std::make_unique<ceTypedPrototypeSectionPool<stoPsWorkerBarrack>>();
        ceTestWorld::InitSections(*m_pBarrackSections, "WORKERBARRACK", "WorkerBarrack",
                                  stoPsWorkerBarrack::E_SECTION_TYPE);
        m_pJobSections = std::make_unique<ceTypedPrototypeSectionPool<stoPsGemTourismJobProvider>>();
        ceTestWorld::InitSections(*m_pJobSections, "GEMTOURISMJOBPROVIDER", "GemTourismJobProvider",
                                  stoPsGemTourismJobProvider::E_SECTION_TYPE);
    }
    std::vector<cePrototypeSectionPool*> SectionPools() const
    {
        // Borrowed pointers, null until InitSectionPools has run. A new section pool must be added
        // here too, or TearDown would not call its Exit.
        return {m_pSmallSections.get(), m_pActivitySections.get(), m_pEntranceSections.get(), m_pDomainSections.get(),
                m_pHotelSections.get(), m_pBarrackSections.get(),  m_pJobSections.get()};
    }
    static std::vector<std::string> AllParts()
    {
        // These names must match the ones given to AddPool in SetUp, letter for letter; a new
        // component needs an entry in both.
        return {"STOCOTOURISTHOTEL",  "STOCOTOURISTACTIVITY",       "STOCOPARKENTRANCE", "STOCOGEMDOMAIN",
                "STOCOWORKERBARRACK", "STOCOGEMTOURISMJOBPROVIDER", "SGMCOCOMPANYAGENT", "VINCOSIMINFO",
                "SACOSIMALERT",       "SCNCOCONSTRUCTIONSTATE",     "STCOTRANSPORTLINE", "STOCOGEMTOURISMSMALLCOMPANY"};
    }

    // An entity with those components and sections (the prototype owns them).
    ceEntity* NewEntity(const std::vector<std::string>& parts, const std::vector<cePrototypeSection*>& sections = {})
    {
        ceEntityPrototype* prototype = m_pWorld->AddPrototype(m_pPattern, parts);
        // Null entries are skipped, so a test can pass an optional section straight from a
        // condition.
        for (cePrototypeSection* section : sections)
            if (section)
                prototype->AddSection(section);
        m_vEntities.push_back(std::make_unique<ceEntity>());
        ceEntity* entity = m_vEntities.back().get();
        EXPECT_TRUE(entity->Init(prototype));
        entity->Enable();
        return entity;
    }
    // Returns a raw pointer that NewEntity passes to a prototype, which then owns it; use each
    // section for one entity.
    static stoPsGemTourismSmallCompany* Upkeep(f32 perMonth)
    {
        auto* section = new stoPsGemTourismSmallCompany();
        section->m_fUpkeepCostPerMonth = perMonth;
        return section;
    }
    static stoPsTouristActivity* ActivitySection(u32 capacity, u32 slots = 1, const char* domain = nullptr)
    {
        auto* section = new stoPsTouristActivity();
        // Slots last two hours with one hour between them: three slots give 2 to 4, 5 to 7 and 8
        // to 10, so they never overlap.
        for (u32 i = 0; i < slots; ++i)
            section->m_vTimeSlots.push_back(stoActivityHours(2 + 3 * i, 4 + 3 * i));
        section->m_uCustomerCapacity = capacity;
        section->m_fCustomerPrice = 10.0f;
        section->m_fCustomerMinPrice = 1.0f;
        section->m_fCustomerMaxPrice = 40.0f;
        // A domain name both enables the domain and names the parent; without one the activity
        // stands alone.
        section->m_bDomainEnabled = domain != nullptr;
        section->m_strParentDomain = domain ? domain : "";
        return section;
    }
    // The entity joins a new company of its own (with a recording account).
    stoBooksCompany* JoinCompany(ceEntity* entity)
    {
        // The fixture owns the company until TearDown; the returned pointer survives later calls,
        // as the vector moves the owning pointers and not the companies.
        m_vCompanies.push_back(std::make_unique<stoBooksCompany>());
        stoBooksCompany* company = m_vCompanies.back().get();
        Join(entity, company);
        return company;
    }
    static void Join(ceEntity* entity, sgmCompany* company)
    {
        // The link is made on both sides, agent to company and company to member list. The entity
        // must have been built with SGMCOCOMPANYAGENT.
        auto* agent = Of<sgmCoCompanyAgent>(entity);
        agent->SetCompany(company);
        company->AddMember(agent);
    }
    static void Build(ceEntity* entity)
    {
        // Whatever state the entity was in, it now enters NORMAL from CONSTRUCTING, which is the
        // change that a finished building goes through.
        Of<scnCoConstructionState>(entity)->SetState(scnEConstructionState_CONSTRUCTING);
        Of<scnCoConstructionState>(entity)->SetState(scnEConstructionState_NORMAL);
    }
    static std::vector<std::string> AlertNames(const ceEntity* entity)
    {
        std::vector<std::string> names;
        // Names keep the order of the alert list, so a test that compares whole vectors also
        // checks that order.
        for (const saSimAlert& alert : Of<saCoSimAlert>(entity)->GetAlerts())
            names.push_back(alert.GetName().c_str());
        return names;
    }
    static const std::vector<std::string>& Messages(const ceEntity* entity)
    {
        // A reference into the component and not a copy: the next pass changes it, and it ends
        // with the entity.
        return Of<stoTestSimInfo>(entity)->m_vMessages;
    }
    void SetTurn(u32 turn, u32 step = 0) { m_pClock->GetActiveTimer()->SetCounters(turn, step, 0); }

    template <class Component>
    static Component* Of(const ceEntity* entity)
    {
        // A null entity gives null, so lookups can be chained without a test of their own.
        return entity ? static_cast<Component*>(entity->GetComponent(ComponentType<Component>())) : nullptr;
    }
    template <class Component>
    static constexpr s32 ComponentType()
    {
        // The first three classes are registered under a number or a base type. With if constexpr
        // the unused branches are dropped, so E_COMPONENT_TYPE is not looked up in a class handled
        // above.
        if constexpr (std::is_same_v<Component, stoTestSimInfo>)
            return 11;
        else if constexpr (std::is_same_v<Component, saCoSimAlert>)
            return 69;
        else if constexpr (std::is_same_v<Component, stoCoGemTourismSmallCompany>)
            return stoCoGemCompany::E_COMPONENT_TYPE;
        else
            return Component::E_COMPONENT_TYPE;
    }

    std::unique_ptr<ceTestWorld> m_pWorld;
    std::unique_ptr<ceTypedPrototypeSectionPool<stoPsGemTourismSmallCompany>> m_pSmallSections;
    std::unique_ptr<ceTypedPrototypeSectionPool<stoPsTouristActivity>> m_pActivitySections;
    std::unique_ptr<ceTypedPrototypeSectionPool<stoPsParkEntrance>> m_pEntranceSections;
    std::unique_ptr<ceTypedPrototypeSectionPool<stoPsGemDomain>> m_pDomainSections;
    std::unique_ptr<ceTypedPrototypeSectionPool<stoPsTouristHotel>> m_pHotelSections;
    std::unique_ptr<ceTypedPrototypeSectionPool<stoPsWorkerBarrack>> m_pBarrackSections;
    std::unique_ptr<ceTypedPrototypeSectionPool<stoPsGemTourismJobProvider>> m_pJobSections;
    std::unique_ptr<scTimeManager> m_pClock;
    std::unique_ptr<stoTouristManager> m_pTourism;
    ceEntityPattern* m_pPattern = nullptr;
    std::vector<std::unique_ptr<ceEntity>> m_vEntities;
    std::vector<std::unique_ptr<stoBooksCompany>> m_vCompanies;
    sbSimLinks m_oSavedLinks;
};
