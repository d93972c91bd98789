/*
 * SetUp registers section pools, component pools and one pattern naming every part, and from then
 * on NewEntity can build an entity from any subset of those parts. The domain, entrance, company
 * and tourist helpers all go through NewEntity, then wire the new components together by hand. A
 * domain has to exist before its entrances, which take its name and are handed to it directly.
 * Entities and companies stay in the fixture's vectors until TearDown, so the plain pointers the
 * helpers return hold for the whole test.
 */
#pragma once
// The frame of the park entrance and gem domain tests: an entity world whose
// entities carry any of a park entrance, an activity, a gem domain, a company
// agent, a job provider, a small company and a tourist, built on their sections;
// a gem manager and a small company of tests that record what they are asked.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <lua.h>

#include "TestSupport/ceTestWorld.h"
#include "ceEntity.h"
#include "ceEntityPrototype.h"
#include "sgmCoCompanyAgent.h"
#include "sgmCompany.h"
#include "sgmGemManager.h"
#include "stoActivityWorld.h"
#include "stoCoGemCompany.h"
#include "stoCoGemDomain.h"
#include "stoCoGemTourismJobProvider.h"
#include "stoCoParkEntrance.h"
#include "stoCoTourist.h"
#include "stoCoTouristActivity.h"
#include "stoPsGemDomain.h"
#include "stoPsParkEntrance.h"
#include "stoPsTouristActivity.h"
#include "stoRecordTestSupport.h"

// A gem manager that counts its path checks and names the park entrances it is asked about.
class stoDomainTestGem : public sgmGemManager
{
public:
    bool CheckPath(stoActivity& activity, ceComponent*, stoCoTourist*) override
    {
        // The counter adds up over the calls, while the entrance is overwritten: after several
        // checks only the last activity's entrance can be read here.
        ++m_iChecks;
        m_pSeenEntrance = activity.m_pParkEntrance;
        return true;
    }
    void GetLuaInfo(lua_State* L, s32 tableIndex, stoCoParkEntrance*) override
    {
        // A negative index is turned into an absolute one first, since the push below moves the
        // top. With three values on the stack, -1 becomes 3 + (-1) + 1 = 3; left at -1,
        // lua_setfield would aim at the pushed integer instead of the table.
        const s32 table = tableIndex < 0 ? lua_gettop(L) + tableIndex + 1 : tableIndex;
        lua_pushinteger(L, 1);
        lua_setfield(L, table, "FromGem");
    }
    s32 m_iChecks = 0;
    stoCoParkEntrance* m_pSeenEntrance = nullptr;
};

// A small company with fixed records that counts its cash-flow updates.
class stoDomainTestCompany : public stoCoGemCompany
{
public:
    // The name has to be the one under which SetUp adds the pool of this class.
    stoDomainTestCompany() { BindPool("STOCOGEMTOURISMSMALLCOMPANY"); }
    // The cash-flow overrides leave m_aRecords alone, so a record keeps exactly what the test
    // wrote until GetCashFlowRecord copies it out.
    void AddChildCashFlow(ceEntity*) override {}
    void UpdateCashFlow() override { ++m_iUpdates; }
    void ResetCashFlow() override {}
    void OnNewDay(bool) override {}
    bool GetCashFlowRecord(stoECashFlowPeriod period, stoGemCashFlowRecord& out) const override
    {
        // The period is used directly as the index, so it must lie between 0 and 3.
        out = m_aRecords[period];
        return true;
    }
    stoGemCashFlowRecord m_aRecords[4];
    s32 m_iUpdates = 0;
};

class stoDomainWorld : public stoRecordTest
{
protected:
    void SetUp() override
    {
        // The base comes up first, and the pools exist before the pattern that names them and
        // before any entity is made.
        stoRecordTest::SetUp();
        m_pWorld = std::make_unique<ceTestWorld>();
        m_pActivitySections = std::make_unique<ceTypedPrototypeSectionPool<stoPsTouristActivity>>();
        ceTestWorld::InitSections(*m_pActivitySections, "TOURISTACTIVITY", "TouristActivity",
                                  stoPsTouristActivity::E_SECTION_TYPE);
        m_pEntranceSections = std::make_unique<ceTypedPrototypeSectionPool<stoPsParkEntrance>>();
        ceTestWorld::InitSections(*m_pEntranceSections, "PARKENTRANCE", "ParkEntrance",
                                  stoPsParkEntrance::E_SECTION_TYPE);
        m_pDomainSections = std::make_unique<ceTypedPrototypeSectionPool<stoPsGemDomain>>();
        ceTestWorld::InitSections(*m_pDomainSections, "GEMDOMAIN", "GemDomain", stoPsGemDomain::E_SECTION_TYPE);
        m_pWorld->AddPool<stoCoTourist>("STOCOTOURIST", stoCoTourist::E_COMPONENT_TYPE);
        m_pWorld->AddPool<stoCoParkEntrance>("STOCOPARKENTRANCE", stoCoParkEntrance::E_COMPONENT_TYPE);
        m_pWorld->AddPool<stoCoTouristActivity>("STOCOTOURISTACTIVITY", stoCoTouristActivity::E_COMPONENT_TYPE);
        m_pWorld->AddPool<stoCoGemDomain>("STOCOGEMDOMAIN", stoCoGemDomain::E_COMPONENT_TYPE);
        m_pWorld->AddPool<sgmCoCompanyAgent>("SGMCOCOMPANYAGENT", sgmCoCompanyAgent::E_COMPONENT_TYPE);
        m_pWorld->AddPool<stoCoGemTourismJobProvider>("STOCOGEMTOURISMJOBPROVIDER",
                                                      stoCoGemTourismJobProvider::E_COMPONENT_TYPE);
        // The test company is registered under the component type of stoCoGemCompany, which it
        // also inherits as its own E_COMPONENT_TYPE. Code that looks for the ordinary company type
        // therefore gets this one, and Part<stoDomainTestCompany> finds the same object.
        m_pWorld->AddPool<stoDomainTestCompany>("STOCOGEMTOURISMSMALLCOMPANY", stoCoGemCompany::E_COMPONENT_TYPE);
        m_pPattern = m_pWorld->AddPattern("DOMAINPART", {}, Parts());
    }
    void TearDown() override
    {
        // Entities go first, while the companies their agents point to, the sections they were
        // built on and the world with its component pools still exist. Clearing the companies or
        // resetting the world earlier would leave living entities with dangling pointers.
        ceTestWorld::DestroyEntities(m_vEntities);
        m_vCompanies.clear();
        for (auto* pool : {m_pDomainSections.get()})
            pool->Exit();
        m_pEntranceSections->Exit();
        m_pActivitySections->Exit();
        m_pWorld.reset();
        stoRecordTest::TearDown();
    }
    static std::vector<std::string> Parts()
    {
        // These strings must match the pool names given in SetUp; a new component needs an entry
        // in both places before NewEntity can use it.
        return {"STOCOTOURIST",      "STOCOPARKENTRANCE",          "STOCOTOURISTACTIVITY",       "STOCOGEMDOMAIN",
                "SGMCOCOMPANYAGENT", "STOCOGEMTOURISMJOBPROVIDER", "STOCOGEMTOURISMSMALLCOMPANY"};
    }

    // An entity with those components and sections (each section may be null).
    ceEntity* NewEntity(const std::vector<std::string>& parts, cePrototypeSection* a = nullptr,
                        cePrototypeSection* b = nullptr)
    {
        ceEntityPrototype* prototype = m_pWorld->AddPrototype(m_pPattern, parts);
        for (cePrototypeSection* section : {a, b})
            if (section)
                prototype->AddSection(section);
        // Each entity is held by its own pointer, so the address returned stays good when the
        // vector grows.
        m_vEntities.push_back(std::make_unique<ceEntity>());
        ceEntity* entity = m_vEntities.back().get();
        // A fatal assertion cannot be used in a function that returns a value, so a failed Init is
        // recorded and the entity is still enabled and returned.
        EXPECT_TRUE(entity->Init(prototype));
        entity->Enable();
        return entity;
    }
    static stoPsParkEntrance* EntranceSection(u32 capacity, const char* domain)
    {
        auto* section = new stoPsParkEntrance();
        section->m_uMaxTourist = capacity;
        // The pointer decides, not the text: null switches the domain off and leaves the name
        // empty, while an empty string would switch it on with an empty name.
        section->m_bDomainEnabled = domain != nullptr;
        section->m_strParentDomain = domain ? domain : "";
        return section;
    }
    static stoPsTouristActivity* ActivitySection(u32 capacity, const char* domain = nullptr)
    {
        auto* section = new stoPsTouristActivity();
        // Exactly one slot, and a price of 10 that lies inside its limits of 1 and 40.
        section->m_vTimeSlots.assign(1, Slot());
        section->m_uCustomerCapacity = capacity;
        section->m_fCustomerPrice = 10.0f;
        section->m_fCustomerMinPrice = 1.0f;
        section->m_fCustomerMaxPrice = 40.0f;
        section->m_bDomainEnabled = domain != nullptr;
        section->m_strParentDomain = domain ? domain : "";
        return section;
    }
    static stTimeSlot Slot() { return stoActivityHours(9, 12); }
    // Served by both services, with max clients per slot.
    static void Serve(stoCoTouristActivity* activity, u32 max)
    {
        activity->SetElecCoverage(100.0f);
        activity->SetWasteCoverage(100.0f);
        activity->SetNbMaxClients(max);
    }
    // The text of a section's key; "<none>" without it.
    static std::string SectionText(cePrototypeSection& section, const char* path)
    {
        mpBaseVariable* variable = section.GetProperty(path);
        oxString text;
        return variable && variable->ToString(text) ? std::string(text.c_str()) : std::string("<none>");
    }

    // A domain named name (an entity with the domain, an activity, jobs and a company).
    stoCoGemDomain* NewDomain(const char* name, bool full = true)
    {
        auto* section = new stoPsGemDomain();
        section->m_strName = name;
        std::vector<std::string> parts = {"STOCOGEMDOMAIN", "SGMCOCOMPANYAGENT"};
        // Without full the entity has just the domain and its agent, and no activity section is
        // made for it. Such a domain serves the tests of missing parts.
        if (full)
            parts.insert(parts.end(),
                         {"STOCOTOURISTACTIVITY", "STOCOGEMTOURISMJOBPROVIDER", "STOCOGEMTOURISMSMALLCOMPANY"});
        ceEntity* entity = NewEntity(parts, section, full ? ActivitySection(20) : nullptr);
        return Part<stoCoGemDomain>(entity);
    }
    // A park entrance in the domain, its activity taking room tourists in the slot,
    // selectable through a company of its own.
    stoCoParkEntrance* NewDomainEntrance(stoCoGemDomain* domain, u32 room, bool selectable = true)
    {
        // The entrance's section names the domain, the activity's section does not. Only the
        // entrance is handed to the domain below; a test that wants the activity in the domain's
        // list as well has to add it itself.
        ceEntity* entity = NewEntity({"STOCOPARKENTRANCE", "STOCOTOURISTACTIVITY", "SGMCOCOMPANYAGENT",
                                      "STOCOGEMTOURISMJOBPROVIDER", "STOCOGEMTOURISMSMALLCOMPANY"},
                                     EntranceSection(99, domain->GetName().c_str()), ActivitySection(room));
        auto* activity = Part<stoCoTouristActivity>(entity);
        Serve(activity, room);
        auto* entrance = Part<stoCoParkEntrance>(entity);
        domain->OnChildAdded(entity, entrance, nullptr);
        // For an entrance that must not be selectable, the non-null second argument puts another
        // park entrance ahead of it in the company.
        JoinCompany(entity, selectable ? nullptr : entity);
        return entrance;
    }
    // The entity joins a new company; another relevant member listed first when given.
    sgmCompany* JoinCompany(ceEntity* entity, ceEntity* first, sgmGemManager* gem = nullptr)
    {
        m_vCompanies.push_back(std::make_unique<sgmCompany>(gem));
        sgmCompany* company = m_vCompanies.back().get();
        // Only whether first is null matters; the entity it points to is not used. The member
        // listed ahead is a newly built one with an entrance and an agent.
        if (first)
        {
            ceEntity* other = NewEntity({"STOCOPARKENTRANCE", "SGMCOCOMPANYAGENT"});
            company->AddMember(Part<sgmCoCompanyAgent>(other));
        }
        auto* agent = Part<sgmCoCompanyAgent>(entity);
        // Both directions are set: the agent learns its company and the company lists the agent.
        agent->SetCompany(company);
        company->AddMember(agent);
        return company;
    }
    stoCoTourist* NewTourist()
    {
        auto* tourist = Part<stoCoTourist>(NewEntity({"STOCOTOURIST"}));
        tourist->SetRichness(1);
        return tourist;
    }

    template <class Component>
    static Component* Part(const ceEntity* entity)
    {
        // The cast is unchecked, so the pool registered for the type must create objects of the
        // class asked for.
        return entity ? static_cast<Component*>(entity->GetComponent(Component::E_COMPONENT_TYPE)) : nullptr;
    }
    // Goes from one component to a sibling on the same entity, and passes null through.
    template <class Component>
    static Component* Part(const ceComponent* component)
    {
        return component ? Part<Component>(component->GetEntity()) : nullptr;
    }

    std::unique_ptr<ceTestWorld> m_pWorld;
    std::unique_ptr<ceTypedPrototypeSectionPool<stoPsTouristActivity>> m_pActivitySections;
    std::unique_ptr<ceTypedPrototypeSectionPool<stoPsParkEntrance>> m_pEntranceSections;
    std::unique_ptr<ceTypedPrototypeSectionPool<stoPsGemDomain>> m_pDomainSections;
    ceEntityPattern* m_pPattern = nullptr;
    std::vector<std::unique_ptr<ceEntity>> m_vEntities;
    // Owns the companies; agents hold plain pointers to them, hence the order in TearDown.
    std::vector<std::unique_ptr<sgmCompany>> m_vCompanies;
};
