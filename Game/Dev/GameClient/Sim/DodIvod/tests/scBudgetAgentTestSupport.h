#pragma once
// The frame of the budget agent and budget manager tests: the budget test's install
// folder with the game's city account, a budget manager, two cultures (standard
// salaries 10 and 20), an entity world whose buildings carry a budget agent and
// optionally a job provider, a position and alerts, and the budget agents' reads
// answered by the fixture (workers per job provider, resource values per entity).
#include <map>
#include <memory>
#include <vector>

#include "TestSupport/ceTestWorld.h"
#include "ceEntity.h"
#include "saCoSimAlert.h"
#include "sbCoEntityPosition.h"
#include "sbEPrototypeSection.h"
#include "scBudgetAgentReads.h"
#include "scBudgetManager.h"
#include "scBudgetTestSupport.h"
#include "scCityAccount.h"
#include "scCoBudgetAgent.h"
#include "scPsBudgetAgent.h"
#include "scuConfigCulture.h"
#include "slaLayerBase.h"
#include "scuCultureManager.h"
#include "sczPsJobProvider.h"

// The job provider of the tests: a component of type 5 whose workers the fixture sets.
class scTestJobProvider : public ceComponent
{
public:
    scTestJobProvider() { BindPool("SCZCOJOBPROVIDER"); }
    u32 m_uWorkers = 0;
    std::vector<u32> m_vWorkersByCulture;
    bool m_bOpen = true;
};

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
        std::vector<u32> jobs; // a JOBPROVIDER section with these jobs per culture, when not empty
        bool jobProvider = false;
        bool position = false;
        bool alerts = false;
        const char* blueprint = "";
        u32 blueprintStep = 0;
        std::vector<const char*> categories;
    };

    void SetUp() override
    {
        scBudgetTest::SetUp();
        WriteDesign("City", GameDesign("City"));
        s_pSelf = this;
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
        m_pWorld = std::make_unique<ceTestWorld>();
        ceTestWorld::InitSections(m_oBudgetSections, "BUDGETAGENT", "BudgetAgent", sbEPrototypeSection_BUDGETAGENT);
        ceTestWorld::InitSections(m_oJobSections, "JOBPROVIDER", "JobProvider", sbEPrototypeSection_JOBPROVIDER);
        m_pWorld->AddPool<scCoBudgetAgent>("SCCOBUDGETAGENT", scCoBudgetAgent::E_COMPONENT_TYPE, 0, nullptr,
                                           m_pBudget.get());
        m_pWorld->AddPool<scTestJobProvider>("SCZCOJOBPROVIDER", scBudgetManager::E_JOB_PROVIDER_COMPONENT);
        m_pWorld->AddPool<sbCoEntityPosition>("SBCOENTITYPOSITION", sbCoEntityPosition::E_COMPONENT_TYPE);
        m_pWorld->AddPool<saCoSimAlert>("SACOSIMALERT", 69);
        m_pPattern = m_pWorld->AddPattern("BUILDING", {"SCCOBUDGETAGENT"},
                                          {"SCZCOJOBPROVIDER", "SBCOENTITYPOSITION", "SACOSIMALERT"});
        scBudgetAgentReads& reads = scBudgetAgentReads::s_Get();
        reads = scBudgetAgentReads();
        reads.m_pfnWorkerCount = [](ceComponent* jobs, s32 culture) -> u32 {
            const auto* provider = static_cast<scTestJobProvider*>(jobs);
            if (culture < 0)
                return provider->m_uWorkers;
            return (u32)culture < provider->m_vWorkersByCulture.size() ? provider->m_vWorkersByCulture[(u32)culture]
                                                                       : 0;
        };
        reads.m_pfnSetJobsOpen = [](ceComponent* jobs, bool open) {
            static_cast<scTestJobProvider*>(jobs)->m_bOpen = open;
        };
        reads.m_pfnProducedValue = [](ceEntity* entity) { return s_pSelf->m_Sales[entity]; };
        reads.m_pfnSetDeterioration = [](ceEntity* entity, s32 state) { s_pSelf->m_Deterioration[entity] = state; };
    }
    void TearDown() override
    {
        ceTestWorld::DestroyEntities(m_vEntities);
        m_pWorld.reset();
        m_oBudgetSections.Exit();
        m_oJobSections.Exit();
        m_pBudget->Exit();
        m_pBudget.reset();
        m_pCultures.reset();
        scuCultureManager::s_uNbCultures = 0;
        scBudgetAgentReads::s_Get() = scBudgetAgentReads();
        s_pSelf = nullptr;
        scBudgetTest::TearDown();
    }

    // A building's prototype; sections belong to the prototype.
    ceEntityPrototype* MakePrototype(const Building& b)
    {
        std::vector<std::string> optional;
        if (b.jobProvider || !b.jobs.empty())
            optional.push_back("SCZCOJOBPROVIDER");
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
        if (!b.jobs.empty())
        {
            auto* jobs = new sczPsJobProvider();
            jobs->GetMaxJobTable().GetValues().assign(b.jobs.begin(), b.jobs.end());
            u32 total = 0;
            for (u32 count : b.jobs)
                total += count;
            jobs->SetMaxJob(total);
            prototype->AddSection(jobs);
        }
        return prototype;
    }
    // An enabled building of that prototype (its agent is in the manager's lists).
    ceEntity* NewBuilding(ceEntityPrototype* prototype)
    {
        m_vEntities.push_back(std::make_unique<ceEntity>());
        ceEntity* entity = m_vEntities.back().get();
        EXPECT_TRUE(entity->Init(prototype));
        entity->Enable();
        return entity;
    }
    scCoBudgetAgent* NewAgent(const Building& b) { return AgentOf(NewBuilding(MakePrototype(b))); }
    static scCoBudgetAgent* AgentOf(ceEntity* entity)
    {
        return static_cast<scCoBudgetAgent*>(entity->GetComponent(scCoBudgetAgent::E_COMPONENT_TYPE));
    }
    static scTestJobProvider* JobsOf(scCoBudgetAgent* agent)
    {
        return static_cast<scTestJobProvider*>(agent->GetJobProvider());
    }

    static inline scBudgetAgentTest* s_pSelf = nullptr;
    std::unique_ptr<scuCultureManager> m_pCultures;
    std::unique_ptr<scBudgetManager> m_pBudget;
    std::unique_ptr<ceTestWorld> m_pWorld;
    ceTypedPrototypeSectionPool<scPsBudgetAgent> m_oBudgetSections;
    ceTypedPrototypeSectionPool<sczPsJobProvider> m_oJobSections;
    ceEntityPattern* m_pPattern = nullptr;
    std::vector<std::unique_ptr<ceEntity>> m_vEntities;
    std::map<ceEntity*, f64> m_Sales;
    std::map<ceEntity*, s32> m_Deterioration;
};
