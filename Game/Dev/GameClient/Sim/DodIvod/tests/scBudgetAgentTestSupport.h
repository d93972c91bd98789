#pragma once
// The frame of the budget agent and budget manager tests: the budget test's install
// folder with the game's city account, a budget manager, two cultures (standard
// salaries 10 and 20), a resource manager (food and goods), and an entity world
// whose buildings are made as the game makes them: a budget agent and a
// construction state (built: NORMAL), a resource agent producing food, optionally
// a job provider, a position and alerts. The budget agents read the real owners:
// a test sets a building's sales on its resource agent's produced flow, hires real
// citizens into its job provider and reads its deterioration from its
// construction state.
#include <map>
#include <memory>
#include <vector>

#include "TestSupport/ceTestWorld.h"
#include "ceEntity.h"
#include "saCoSimAlert.h"
#include "sbCoEntityPosition.h"
#include "sbEPrototypeSection.h"
#include "scBudgetManager.h"
#include "scBudgetTestSupport.h"
#include "scCityAccount.h"
#include "scCoBudgetAgent.h"
#include "scCoResourceAgent.h"
#include "scPsBudgetAgent.h"
#include "scPsResourceAgent.h"
#include "scnCoConstructionState.h"
#include "scuConfigCulture.h"
#include "slaLayerBase.h"
#include "slaLayerManager.h"
#include "scuCultureManager.h"
#include "sczCoCitizen.h"
#include "sczCoJobProvider.h"
#include "sczPsJobProvider.h"
#include "srsResourceManager.h"
#include "srsResourceType.h"

// A city-link layer answering one value everywhere.
class scFlatLayer : public slaLayerBase
{
public:
    explicit scFlatLayer(f32 value) : m_fValue(value) {}
    bool IsClassCompatible(slaELayerType kind) const override { return kind == slaELayerType_SHAPE; }
    slaELayerType& GetClassType(slaELayerType& out) const override
    {
        out = slaELayerType_SHAPE;
        return out;
    }
    f32 GetValue(sbCoBasePosition*, void*) override { return m_fValue; }

private:
    f32 m_fValue;
};

class scBudgetAgentTest : public scBudgetTest
{
protected:
    // What a building's prototype holds.
    struct Building
    {
        s32 upkeep = 0;
        bool isPublic = false;
        s32 cityLink = scETransportInterCity_no;
        std::vector<u32> jobs;    // a JOBPROVIDER section with these jobs per culture, when not empty
        bool jobProvider = false; // a job provider even without jobs
        bool position = false;
        bool alerts = false;
        const char* blueprint = "";
        u32 blueprintStep = 0;
        std::vector<const char*> categories;
        // The resource agent's productions and requirements (one unit of each); none of
        // either: no resource agent.
        std::vector<const char*> produces = {"food"};
        std::vector<const char*> needs;
        // The construction state the building is given once enabled.
        s32 construction = scnEConstructionState_NORMAL;
    };

    void SetUp() override
    {
        scBudgetTest::SetUp();
        WriteDesign("City", GameDesign("City"));
        m_pCultures = std::make_unique<scuCultureManager>();
        const f32 salaries[] = {10.0f, 20.0f};
        for (u32 i = 0; i < 2; ++i)
        {
            scuConfigCulture culture;
            culture.m_uIndex = i;
            culture.m_uRichness = i + 1;
            culture.m_fStandardSalary = salaries[i];
            m_pCultures->AddConfigCulture(culture);
        }
        scuCultureManager::s_uNbCultures = 2;
        m_pBudget = std::make_unique<scBudgetManager>();
        ASSERT_TRUE(m_pBudget->Init());
        m_pResources = std::make_unique<srsResourceManager>();
        m_pResources->AddResourceType("food");
        m_pResources->AddResourceType("goods");
        m_pWorld = std::make_unique<ceTestWorld>();
        ceTestWorld::InitSections(m_oBudgetSections, "BUDGETAGENT", "BudgetAgent", sbEPrototypeSection_BUDGETAGENT);
        ceTestWorld::InitSections(m_oJobSections, "JOBPROVIDER", "JobProvider", sbEPrototypeSection_JOBPROVIDER);
        ceTestWorld::InitSections(m_oResourceSections, "RESOURCEAGENT", "ResourceComponent",
                                  sbEPrototypeSection_RESOURCEAGENT);
        m_pWorld->AddPool<scCoBudgetAgent>("SCCOBUDGETAGENT", scCoBudgetAgent::E_COMPONENT_TYPE, 0, nullptr,
                                           m_pBudget.get());
        m_pWorld->AddPool<sczCoJobProvider>("SCZCOJOBPROVIDER", sczCoJobProvider::E_COMPONENT_TYPE);
        m_pWorld->AddPool<sczCoCitizen>("SCZCOCITIZEN", sczCoCitizen::E_COMPONENT_TYPE);
        m_pWorld->AddPool<scnCoConstructionState>("SCNCOCONSTRUCTIONSTATE", scnCoConstructionState::E_COMPONENT_TYPE);
        m_pWorld->AddPool<scCoResourceAgent>("SCCORESOURCEAGENT", scCoResourceAgent::E_COMPONENT_TYPE, 0, nullptr,
                                             m_pResources.get());
        m_pWorld->AddPool<sbCoEntityPosition>("SBCOENTITYPOSITION", sbCoEntityPosition::E_COMPONENT_TYPE);
        m_pWorld->AddPool<saCoSimAlert>("SACOSIMALERT", 69);
        m_pPattern =
            m_pWorld->AddPattern("BUILDING", {"SCCOBUDGETAGENT", "SCNCOCONSTRUCTIONSTATE"},
                                 {"SCZCOJOBPROVIDER", "SCCORESOURCEAGENT", "SBCOENTITYPOSITION", "SACOSIMALERT"});
        m_pCitizenPrototype = m_pWorld->AddPrototype(m_pWorld->AddPattern("CITIZEN", {"SCZCOCITIZEN"}));
    }
    void TearDown() override
    {
        ceTestWorld::DestroyEntities(m_vEntities);
        m_pCityLinks.reset();
        m_pWorld.reset();
        m_oBudgetSections.Exit();
        m_oJobSections.Exit();
        m_oResourceSections.Exit();
        m_pResources.reset();
        m_pBudget->Exit();
        m_pBudget.reset();
        m_pCultures.reset();
        scuCultureManager::s_uNbCultures = 0;
        scBudgetTest::TearDown();
    }

    // A building's prototype; sections belong to the prototype.
    ceEntityPrototype* MakePrototype(const Building& b)
    {
        std::vector<std::string> optional;
        if (b.jobProvider || !b.jobs.empty())
            optional.push_back("SCZCOJOBPROVIDER");
        if (!b.produces.empty() || !b.needs.empty())
            optional.push_back("SCCORESOURCEAGENT");
        if (b.position)
            optional.push_back("SBCOENTITYPOSITION");
        if (b.alerts)
            optional.push_back("SACOSIMALERT");
        ceEntityPrototype* prototype = m_pWorld->AddPrototype(m_pPattern, optional);
        auto* section = new scPsBudgetAgent();
        section->m_iUpkeepCost = b.upkeep;
        section->m_bIsPublicBuilding = b.isPublic;
        section->m_IsCityLink = (scETransportInterCity)b.cityLink;
        section->m_Blueprint = oxFixedString(b.blueprint);
        section->m_uBlueprintStep = b.blueprintStep;
        for (const char* category : b.categories)
            section->m_vBudgetExpenseCategory.push_back(oxFixedString(category));
        if (b.cityLink == scETransportInterCity_rail)
            section->m_strCityLinkLayer = oxFixedString("ActiveCityLinkInterCity_rail");
        else if (b.cityLink != scETransportInterCity_no)
            section->m_strCityLinkLayer = oxFixedString("ActiveCityLinkInterCity_road");
        prototype->AddSection(section);
        if (b.jobProvider || !b.jobs.empty())
        {
            auto* jobs = new sczPsJobProvider();
            jobs->GetMaxJobTable().GetValues().assign(b.jobs.begin(), b.jobs.end());
            u32 total = 0;
            for (u32 count : b.jobs)
                total += count;
            jobs->SetMaxJob(total);
            prototype->AddSection(jobs);
        }
        if (!b.produces.empty() || !b.needs.empty())
        {
            auto* resources = new scPsResourceAgent();
            for (const auto& side : {std::make_pair(&b.produces, &resources->GetProductions()),
                                     std::make_pair(&b.needs, &resources->GetRequirements())})
                for (const char* name : *side.first)
                {
                    srsResourceMaxFlow entry;
                    entry.SetResource(oxFixedString(name));
                    entry.m_uResourceNumber = 1;
                    side.second->push_back(entry);
                }
            prototype->AddSection(resources);
        }
        return prototype;
    }
    // An enabled building of that prototype (its agent is in the manager's lists), in
    // that construction state: a built one opens its jobs.
    ceEntity* NewBuilding(ceEntityPrototype* prototype, s32 construction = scnEConstructionState_NORMAL)
    {
        m_vEntities.push_back(std::make_unique<ceEntity>());
        ceEntity* entity = m_vEntities.back().get();
        EXPECT_TRUE(entity->Init(prototype));
        entity->Enable();
        if (scnCoConstructionState* state = ConstructionOf(entity))
            state->SetState(construction);
        return entity;
    }
    ceEntity* NewBuilding(const Building& b) { return NewBuilding(MakePrototype(b), b.construction); }
    scCoBudgetAgent* NewAgent(const Building& b) { return AgentOf(NewBuilding(b)); }
    static scCoBudgetAgent* AgentOf(ceEntity* entity)
    {
        return static_cast<scCoBudgetAgent*>(entity->GetComponent(scCoBudgetAgent::E_COMPONENT_TYPE));
    }
    static sczCoJobProvider* JobsOf(scCoBudgetAgent* agent)
    {
        return static_cast<sczCoJobProvider*>(agent->GetJobProvider());
    }
    static scnCoConstructionState* ConstructionOf(ceEntity* entity)
    {
        return static_cast<scnCoConstructionState*>(entity->GetComponent(scnCoConstructionState::E_COMPONENT_TYPE));
    }
    static scCoResourceAgent* ResourcesOf(ceEntity* entity) { return scCoResourceAgent::s_FindOf(entity); }
    // The money value of the building's first produced flow: what its resource agent sold.
    static void SetSales(ceEntity* entity, f64 sales)
    {
        scCoResourceAgent* resources = ResourcesOf(entity);
        ASSERT_NE(nullptr, resources);
        ASSERT_FALSE(resources->GetProducedFlows().empty());
        resources->GetProducedFlows()[0].SetValue(sales);
    }
    // The problem flag on the first count flows of the building's resource agent,
    // produced ones first.
    static void FlagFlows(ceEntity* entity, u32 count)
    {
        scCoResourceAgent* resources = ResourcesOf(entity);
        ASSERT_NE(nullptr, resources);
        for (oxVector<srsResourceFlow>* flows : {&resources->GetProducedFlows(), &resources->GetRequiredFlows()})
            for (srsResourceFlow& flow : *flows)
                if (count > 0)
                {
                    flow.SetHasProblem(true);
                    --count;
                }
        EXPECT_EQ(0u, count);
    }
    // A resource type of the city's resource manager in that health, made when missing
    // (before the buildings whose flows name it).
    void SetHealth(const char* name, srsERessourceHealth health)
    {
        srsResourceType* type = m_pResources->AddResourceType(name);
        ASSERT_NE(nullptr, type);
        type->GetState().m_eHealthState = health;
    }
    // n new citizens of that culture index hired by the building's job provider.
    void Hire(scCoBudgetAgent* agent, u32 culture, u32 n)
    {
        sczCoJobProvider* jobs = JobsOf(agent);
        ASSERT_NE(nullptr, jobs);
        for (u32 i = 0; i < n; ++i)
        {
            m_vEntities.push_back(std::make_unique<ceEntity>());
            ceEntity* entity = m_vEntities.back().get();
            ASSERT_TRUE(entity->Init(m_pCitizenPrototype));
            entity->Enable();
            auto* citizen = static_cast<sczCoCitizen*>(entity->GetComponent(sczCoCitizen::E_COMPONENT_TYPE));
            citizen->SetCulture(culture);
            ASSERT_TRUE(jobs->AddWorker(citizen));
            citizen->SetJob(jobs);
        }
    }
    // A road city-link layer over the whole map: every building with a position is
    // linked to the city, as a job provider must be to offer its vacancies.
    void LinkBuildingsToCity()
    {
        if (m_pCityLinks)
            return;
        m_pCityLinks = std::make_unique<slaLayerManager>(nullptr);
        m_pCityLinks->AdoptLayer(new scFlatLayer(1.0f), "ActiveCityLinkInterCity_road");
    }
    // The deterioration state of the building's construction state.
    static s32 DeteriorationOf(ceEntity* entity) { return ConstructionOf(entity)->GetDeteriorationState(); }

    std::unique_ptr<scuCultureManager> m_pCultures;
    std::unique_ptr<scBudgetManager> m_pBudget;
    std::unique_ptr<srsResourceManager> m_pResources;
    std::unique_ptr<slaLayerManager> m_pCityLinks;
    std::unique_ptr<ceTestWorld> m_pWorld;
    ceTypedPrototypeSectionPool<scPsBudgetAgent> m_oBudgetSections;
    ceTypedPrototypeSectionPool<sczPsJobProvider> m_oJobSections;
    ceTypedPrototypeSectionPool<scPsResourceAgent> m_oResourceSections;
    ceEntityPattern* m_pPattern = nullptr;
    ceEntityPrototype* m_pCitizenPrototype = nullptr;
    std::vector<std::unique_ptr<ceEntity>> m_vEntities;
};
