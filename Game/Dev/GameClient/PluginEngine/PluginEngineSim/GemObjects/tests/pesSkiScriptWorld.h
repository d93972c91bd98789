/*
 * Builds small worlds of entities around a registered domain manager and lets a test stand in for
 * the player's selection and the traffic. SetUp extends the base frame with pools and patterns and
 * then redirects two shared links to static functions; TearDown undoes this in an order that the
 * pointers between companies, entities and pools require. The New... helpers create entities from
 * the patterns and connect them to the manager or to a company. Selection and lane journal are
 * reached through static pointers, so only one such frame can be in use at a time.
 */
#pragma once
// The ski script tests' frame ("GemSki"): the ski domain frame whose manager is
// registered as "pesNewManagerTouristGemSki", plus an entity world of tourism
// buildings, ski lines, companies and shuttles, a play-cursor selection and a
// journal of the live traffic's ski lane switches, both through pesViewLinks.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "TestSupport/ceTestWorld.h"
#include "ceEntity.h"
#include "ceEntityManager.h"
#include "pesCoSkiLine.h"
#include "pesSkiDomainWorld.h"
#include "pesViewLinks.h"
#include "sgmCoCompany.h"
#include "sgmCoCompanyAgent.h"
#include "sgmCompany.h"

class pesSkiScriptTest : public pesSkiDomainTest
{
protected:
    // Used only to add the pool; LineOf finds the component by the pool's name.
    static constexpr s32 E_SKI_LINE_TYPE = 300;

    void SetUp() override
    {
        pesSkiDomainTest::SetUp();
        ASSERT_TRUE(m_pManager->Register());
        m_pWorld = std::make_unique<ceTestWorld>();
        m_pWorld->AddPool<pesCoSkiLine>(pesCoSkiLine::s_szPoolName, E_SKI_LINE_TYPE);
        m_pWorld->AddPool<sgmCoCompany>("SGMCOCOMPANY", sgmCoCompany::E_COMPONENT_TYPE);
        m_pWorld->AddPool<sgmCoCompanyAgent>("SGMCOCOMPANYAGENT", sgmCoCompanyAgent::E_COMPONENT_TYPE);
        m_pBuildingPattern = m_pWorld->AddPattern("SKIBUILDING", {pesCoGemTourismBuilding::s_szPoolName});
        m_pLinePattern = m_pWorld->AddPattern("SKILINEONLY", {pesCoSkiLine::s_szPoolName});
        m_pCompanyPattern = m_pWorld->AddPattern("SKICOMPANY", {"SGMCOCOMPANY"});
        m_pShuttlePattern =
            m_pWorld->AddPattern("SKISHUTTLE", {"SGMCOCOMPANYAGENT", pesCoGemTourismBuilding::s_szPoolName});
        s_pSelected = nullptr;
        // The journal pointer is set before the links are redirected, so a switch arriving through
        // them has somewhere to go.
        s_pLanes = &m_vLanes;
        pesViewLinks& links = pesViewLinks::s_Get();
        // The whole set of links is copied before two of them are replaced, so TearDown can
        // restore it in one assignment.
        m_SavedLinks = links;
        links.m_pfnFirstSelectedEntity = &s_Selected;
        links.m_pfnSetSkiLanesEnabled = &s_SetLanes;
    }
    void TearDown() override
    {
        // Restored first, so that nothing torn down below can call back into this frame.
        pesViewLinks::s_Get() = m_SavedLinks;
        s_pSelected = nullptr;
        s_pLanes = nullptr;
        // The companies let go of their members while the agents still exist. They are freed only
        // after the entities, whose company components point to them, and the world with its pools
        // goes last.
        for (auto& company : m_vCompanies)
            company->DetachAll();
        ceTestWorld::DestroyEntities(m_vEntities);
        m_vCompanies.clear();
        m_pWorld.reset();
        pesSkiDomainTest::TearDown();
    }

    ceEntity* NewEntity(ceEntityPattern* pattern, const std::string& design = "")
    {
        ceEntityPrototype* prototype = m_pWorld->AddPrototype(pattern);
        // An empty design adds no building section, as for lines and companies.
        if (!design.empty())
            prototype->AddSection(SectionFrom<pesPsGemTourismBuilding>(*m_pBuildings, "<GemTourismBuilding>" + design +
                                                                                          "</GemTourismBuilding>")
                                      .release());
        // With an entity manager set, the entity is made by it and isn't kept in m_vEntities, so
        // TearDown here doesn't destroy it.
        if (m_pEntityManager)
        {
            // Listed, as the script tables require.
            ceEntity* listed = m_pEntityManager->CreateEntity(prototype, true);
            EXPECT_NE(nullptr, listed);
            return listed;
        }
        auto entity = std::make_unique<ceEntity>();
        EXPECT_TRUE(entity->Init(prototype));
        m_vEntities.push_back(std::move(entity));
        // The vector holds pointers, so the address returned stays valid when more entities are
        // added.
        return m_vEntities.back().get();
    }
    // An open tourism building listed with the domain manager.
    ceEntity* NewBuilding(ceEntityPattern* pattern = nullptr)
    {
        // Without a pattern the plain building pattern is used; a test can pass m_pShuttlePattern
        // to get a building that also has a company agent.
        ceEntity* entity = NewEntity(pattern ? pattern : m_pBuildingPattern, pesSkiDomainDesign("<Hotel>1</Hotel>"));
        if (pesCoGemTourismBuilding* building = BuildingOf(entity))
            Listed(building);
        return entity;
    }
    ceEntity* NewLine()
    {
        ceEntity* entity = NewEntity(m_pLinePattern);
        if (pesCoSkiLine* line = LineOf(entity))
            line->SetTourismManager(m_pManager.get());
        return entity;
    }
    // A company entity whose company's members are the agents of the given entities.
    ceEntity* NewCompany(const std::vector<ceEntity*>& members)
    {
        ceEntity* entity = NewEntity(m_pCompanyPattern);
        // Allocated singly, so the pointer given to the component survives the growth of the
        // vector.
        m_vCompanies.push_back(std::make_unique<sgmCompany>());
        sgmCompany* company = m_vCompanies.back().get();
        static_cast<sgmCoCompany*>(entity->GetComponent(sgmCoCompany::E_COMPONENT_TYPE))->SetCompany(company);
        // Each member needs an agent component, as entities of the shuttle pattern have.
        for (ceEntity* member : members)
            company->AddMember(
                static_cast<sgmCoCompanyAgent*>(member->GetComponent(sgmCoCompanyAgent::E_COMPONENT_TYPE)));
        return entity;
    }
    static pesCoGemTourismBuilding* BuildingOf(ceEntity* entity)
    {
        return static_cast<pesCoGemTourismBuilding*>(entity->GetComponentByName(pesCoGemTourismBuilding::s_szPoolName));
    }
    static pesCoSkiLine* LineOf(ceEntity* entity)
    {
        return static_cast<pesCoSkiLine*>(entity->GetComponentByName(pesCoSkiLine::s_szPoolName));
    }
    // Null clears the selection.
    static void Select(ceEntity* entity) { s_pSelected = entity; }

    std::unique_ptr<ceTestWorld> m_pWorld;
    // Set: entities are made and listed by it.
    ceEntityManager* m_pEntityManager = nullptr;
    ceEntityPattern* m_pBuildingPattern = nullptr;
    ceEntityPattern* m_pLinePattern = nullptr;
    ceEntityPattern* m_pCompanyPattern = nullptr;
    ceEntityPattern* m_pShuttlePattern = nullptr;
    std::vector<std::unique_ptr<ceEntity>> m_vEntities;
    std::vector<std::unique_ptr<sgmCompany>> m_vCompanies;
    // The live traffic's ski lane switches, in order.
    typedef std::vector<std::pair<ceEntity*, bool>> LaneSwitches;
    LaneSwitches m_vLanes;
    pesViewLinks m_SavedLinks;

private:
    // Static, because the links are plain function pointers and can't carry the fixture along.
    static inline ceEntity* s_pSelected = nullptr;
    static inline LaneSwitches* s_pLanes = nullptr;
    static ceEntity* s_Selected() { return s_pSelected; }
    static void s_SetLanes(ceEntity* entity, bool enabled)
    {
        // TearDown sets the pointer to null; a switch that comes without a journal is dropped.
        if (s_pLanes)
            s_pLanes->push_back({entity, enabled});
    }
};
