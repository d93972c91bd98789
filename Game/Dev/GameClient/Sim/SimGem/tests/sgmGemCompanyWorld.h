/*
 * Gives each test a fresh world, manager and set of pools, and helpers that turn an Element into a
 * prototype and then into an entity. SetUp makes the manager before the pools that take its
 * pointer, and the pools before the patterns that name them. A test then adds gems and entities,
 * which the fixture keeps alive until the end. TearDown lets go of entities first, then gems,
 * manager, world and section pools.
 */
#pragma once
// The frame of the gem company tests: an entity world whose company components
// and company agents are managed by a city gems manager, with COMPANY and
// JOBPROVIDER sections, and buildings that may carry a job provider, a park
// entrance or a gem tourism building.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TestSupport/ceTestWorld.h"
#include "TestSupport/sbSimTestFixture.h"
#include "TestSupport/tfRecordingLog.h"
#include "ceEntity.h"
#include "sbEPrototypeSection.h"
#include "sczPsJobProvider.h"
#include "sgmCityGemsManager.h"
#include "sgmCoCompany.h"
#include "sgmCoCompanyAgent.h"
#include "sgmCompany.h"
#include "sgmGemManager.h"
#include "sgmPsCompany.h"

// A gem manager of a test: its manager name and gem name.
class sgmTestGem : public sgmGemManager
{
public:
    sgmTestGem(const char* name, const char* gem)
    {
        m_sName = name;
        m_GemName = gem;
    }
};

// A component of a test that only needs to be there.
class sgmTestMarker : public ceComponent
{};

// What a test entity's prototype holds.
struct sgmTestElement
{
    // The gem type and the headquarter flag count only when this is true; otherwise Prototype adds
    // no company section and ignores them.
    bool m_bSection = false;
    const char* m_szGemType = "";
    bool m_bHeadquarter = false;
    // 0 still makes a job provider, one with a maximum of 0 jobs.
    s32 m_iMaxJob = -1; // no job provider below 0
    bool m_bParkEntrance = false;
    bool m_bTourismBuilding = false;
};

class sgmGemCompanyWorld : public sbSimTest
{
protected:
    enum : s32
    {
        // The one component type number chosen here; the other pools take theirs from the classes
        // under test.
        E_GEM_TOURISM_BUILDING_TYPE = 90,
    };
    using Element = sgmTestElement;

    void SetUp() override
    {
        sbSimTest::SetUp();
        m_pWorld = std::make_unique<ceTestWorld>();
        ceTestWorld::InitSections(m_oCompanySections, "COMPANY", "Company", sgmPsCompany::E_SECTION_TYPE);
        ceTestWorld::InitSections(m_oJobSections, "JOBPROVIDER", "JobProvider", sbEPrototypeSection_JOBPROVIDER);
        // Must exist before the next two pools, which are handed its plain pointer.
        m_pCity = std::make_unique<sgmCityGemsManager>();
        m_pWorld->AddPool<sgmCoCompany>("SGMCOCOMPANY", sgmCoCompany::E_COMPONENT_TYPE, 0, nullptr, m_pCity.get());
        m_pWorld->AddPool<sgmCoCompanyAgent>("SGMCOCOMPANYAGENT", sgmCoCompanyAgent::E_COMPONENT_TYPE, 0, nullptr,
                                             m_pCity.get());
        m_pWorld->AddPool<sgmTestMarker>("SCZCOJOBPROVIDER", sgmCompany::E_JOB_PROVIDER_COMPONENT);
        m_pWorld->AddPool<sgmTestMarker>("STOCOPARKENTRANCE", sgmCompany::E_PARK_ENTRANCE_COMPONENT);
        m_pWorld->AddPool<sgmTestMarker>(sgmCompany::s_szGemTourismBuilding, E_GEM_TOURISM_BUILDING_TYPE);
        m_pCompanyPattern = m_pWorld->AddPattern("COMPANY", {"SGMCOCOMPANY", "SGMCOCOMPANYAGENT"});
        // The second list holds optional components: a building always has an agent, and each
        // prototype picks the rest.
        m_pBuildingPattern =
            m_pWorld->AddPattern("BUILDING", {"SGMCOCOMPANYAGENT"},
                                 {"SCZCOJOBPROVIDER", "STOCOPARKENTRANCE", sgmCompany::s_szGemTourismBuilding});
    }
    void TearDown() override
    {
        // Entities go while the manager and the pools behind their components still exist.
        ceTestWorld::DestroyEntities(m_vEntities);
        m_pCity->Reset(0);
        // Unregistered before they are freed, since the manager was given plain pointers.
        for (auto& gem : m_vGems)
            m_pCity->UnregisterGemManager(gem.get());
        m_vGems.clear();
        m_pCity.reset();
        m_pWorld.reset();
        m_oCompanySections.Exit();
        m_oJobSections.Exit();
        sbSimTest::TearDown();
    }

    sgmGemManager* AddGem(const char* name, const char* gem)
    {
        // Held by unique_ptr, so the registered address stays the same when the vector grows.
        m_vGems.push_back(std::make_unique<sgmTestGem>(name, gem));
        m_pCity->RegisterGemManager(m_vGems.back().get());
        return m_vGems.back().get();
    }
    ceEntityPrototype* Prototype(ceEntityPattern* pattern, const Element& e)
    {
        // These names must match the optional list of the BUILDING pattern. A maximum job of 0
        // with a park entrance gives SCZCOJOBPROVIDER and STOCOPARKENTRANCE.
        std::vector<std::string> optional;
        if (e.m_iMaxJob >= 0)
            optional.push_back("SCZCOJOBPROVIDER");
        if (e.m_bParkEntrance)
            optional.push_back("STOCOPARKENTRANCE");
        if (e.m_bTourismBuilding)
            optional.push_back(sgmCompany::s_szGemTourismBuilding);
        ceEntityPrototype* prototype = m_pWorld->AddPrototype(pattern, optional);
        if (e.m_bSection)
        {
            auto* section = new sgmPsCompany();
            section->m_GemType = oxFixedString(e.m_szGemType);
            section->m_bHeadquarter = e.m_bHeadquarter;
            prototype->AddSection(section);
        }
        // The same condition as for the optional component above, so the job component and its
        // section come together or not at all. It also keeps a negative value from reaching the
        // cast to u32.
        if (e.m_iMaxJob >= 0)
        {
            auto* jobs = new sczPsJobProvider();
            jobs->SetMaxJob((u32)e.m_iMaxJob);
            prototype->AddSection(jobs);
        }
        return prototype;
    }
    // An enabled entity: its components have been announced to the manager.
    ceEntity* NewEntity(ceEntityPattern* pattern, const Element& e, bool enable = true)
    {
        // Each call makes its own prototype, so no two entities share sections. Pass false for
        // enable to prepare the components before they are announced.
        m_vEntities.push_back(std::make_unique<ceEntity>());
        ceEntity* entity = m_vEntities.back().get();
        // EXPECT rather than ASSERT, because ASSERT macros can't be used in a function that
        // returns a value; a failed Init marks the test as failed and the code goes on.
        EXPECT_TRUE(entity->Init(Prototype(pattern, e)));
        if (enable)
            entity->Enable();
        return entity;
    }
    ceEntity* NewCompanyEntity(const Element& e) { return NewEntity(m_pCompanyPattern, e); }
    // A building whose agent holds that company when it is announced.
    ceEntity* NewMember(sgmCompany* company, const Element& e = Element())
    {
        // Created disabled, because the company has to be set on the agent before Enable announces
        // it.
        ceEntity* entity = NewEntity(m_pBuildingPattern, e, false);
        AgentOf(entity)->SetCompany(company);
        entity->Enable();
        return entity;
    }
    static sgmCoCompanyAgent* AgentOf(ceEntity* entity)
    {
        // The cast is unchecked: it relies on SetUp having registered this type number with the
        // agent's own class.
        return static_cast<sgmCoCompanyAgent*>(entity->GetComponent(sgmCoCompanyAgent::E_COMPONENT_TYPE));
    }
    static sgmCoCompany* CompanyComponentOf(ceEntity* entity)
    {
        return static_cast<sgmCoCompany*>(entity->GetComponent(sgmCoCompany::E_COMPONENT_TYPE));
    }
    static void Remove(ceEntity* entity)
    {
        // The ceEntity object itself stays in m_vEntities, so the test's pointer remains valid
        // until TearDown.
        entity->Disable();
        entity->Destroy();
    }

    // Declared first, so it outlives the other members of this class when they are destroyed.
    tfRecordingLog m_Log;
    std::unique_ptr<ceTestWorld> m_pWorld;
    ceTypedPrototypeSectionPool<sgmPsCompany> m_oCompanySections;
    ceTypedPrototypeSectionPool<sczPsJobProvider> m_oJobSections;
    std::unique_ptr<sgmCityGemsManager> m_pCity;
    std::vector<std::unique_ptr<sgmTestGem>> m_vGems;
    ceEntityPattern* m_pCompanyPattern = nullptr;
    ceEntityPattern* m_pBuildingPattern = nullptr;
    std::vector<std::unique_ptr<ceEntity>> m_vEntities;
};
