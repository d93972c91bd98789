/*
 * Builds a small simulation in which a test can create buildings and work on their resource flows
 * without any design files. SetUp makes the manager first and then the world, because the pool of
 * resource agents is given that manager. From there MakePrototype turns a Building into prototype
 * sections, NewAgent turns a prototype into an enabled entity, and Deal books matching
 * transactions on the flows of two such agents. TearDown releases the entities before the world,
 * and the manager last.
 */
#pragma once
// The frame of the resource flow and agent tests: a resource manager with the
// types food (BYSHAPE), goods (BYROAD) and energy (INCITY), an entity world whose
// buildings carry a resource agent and optionally a budget agent, and prototypes
// made from lists of (resource, number) entries.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport/ceTestWorld.h"
#include "TestSupport/sbSimTestFixture.h"
#include "TestSupport/tfRecordingLog.h"
#include "ceEntity.h"
#include "mpBaseVariable.h"
#include "mpProperty.h"
#include "sbEPrototypeSection.h"
#include "scCoBudgetAgent.h"
#include "scCoResourceAgent.h"
#include "scPsBudgetAgent.h"
#include "scPsResourceAgent.h"
#include "srsResourceManager.h"
#include "srsResourceType.h"

class srsResourceTestWorld : public sbSimTest
{
protected:
    struct Entry
    {
        const char* name;
        u32 number;
        f64 benefit = 0.0;
    };
    struct Building
    {
        std::vector<Entry> productions;
        std::vector<Entry> requirements;
        // When false, the prototype gets no resource section, yet the entity still has its
        // resource agent, because the pattern lists that component among the required ones.
        bool section = true;
        bool budget = false;
        // Read only when budget is true, since it goes into the budget section.
        s32 cityLink = scETransportInterCity_no;
    };

    void SetUp() override
    {
        sbSimTest::SetUp();
        m_pResources = std::make_unique<srsResourceManager>();
        m_pResources->Init();
        const struct
        {
            const char* name;
            srsEFindResource mode;
        } types[] = {{"food", srsEFindResource_BYSHAPE},
                     {"goods", srsEFindResource_BYROAD},
                     {"energy", srsEFindResource_INCITY}};
        for (const auto& type : types)
            m_pResources->AddResourceType(type.name)->GetProto().SetFindResource(type.mode);
        m_pWorld = std::make_unique<ceTestWorld>();
        ceTestWorld::InitSections(m_oResourceSections, "RESOURCEAGENT", "ResourceComponent",
                                  sbEPrototypeSection_RESOURCEAGENT);
        ceTestWorld::InitSections(m_oBudgetSections, "BUDGETAGENT", "BudgetAgent", sbEPrototypeSection_BUDGETAGENT);
        // The pool receives a plain pointer to the manager, so the manager has to exist by now and
        // must outlive the world.
        m_pWorld->AddPool<scCoResourceAgent>("SCCORESOURCEAGENT", scCoResourceAgent::E_COMPONENT_TYPE, 0, nullptr,
                                             m_pResources.get());
        m_pWorld->AddPool<scCoBudgetAgent>("SCCOBUDGETAGENT", scCoBudgetAgent::E_COMPONENT_TYPE);
        m_pPattern = m_pWorld->AddPattern("RESOURCEBUILDING", {"SCCORESOURCEAGENT"}, {"SCCOBUDGETAGENT"});
    }
    void TearDown() override
    {
        // The entities go first, while the pools that hold their components and the manager that
        // lists their agents still exist.
        ceTestWorld::DestroyEntities(m_vEntities);
        m_pWorld.reset();
        m_oResourceSections.Exit();
        m_oBudgetSections.Exit();
        m_pResources->Exit();
        m_pResources.reset();
        sbSimTest::TearDown();
    }

    static srsResourceMaxFlow MakeEntry(const Entry& e)
    {
        srsResourceMaxFlow entry;
        entry.SetResource(oxFixedString(e.name));
        entry.m_uResourceNumber = e.number;
        entry.m_dResourceUnitMinPriceBenef = e.benefit;
        return entry;
    }
    ceEntityPrototype* MakePrototype(const Building& b)
    {
        // The pattern has the budget agent as optional, so a prototype carries it only when it is
        // named here. The section added further down holds its data.
        std::vector<std::string> optional;
        if (b.budget)
            optional.push_back("SCCOBUDGETAGENT");
        ceEntityPrototype* prototype = m_pWorld->AddPrototype(m_pPattern, optional);
        if (b.section)
        {
            // Both lists are filled before AddSection, so the prototype is handed a complete
            // section.
            auto* section = new scPsResourceAgent();
            for (const Entry& e : b.productions)
                section->GetProductions().push_back(MakeEntry(e));
            for (const Entry& e : b.requirements)
                section->GetRequirements().push_back(MakeEntry(e));
            prototype->AddSection(section);
        }
        if (b.budget)
        {
            auto* section = new scPsBudgetAgent();
            section->m_IsCityLink = (scETransportInterCity)b.cityLink;
            prototype->AddSection(section);
        }
        return prototype;
    }
    // An enabled building of that prototype (its agent is in the manager's list).
    scCoResourceAgent* NewAgent(ceEntityPrototype* prototype)
    {
        // The fixture owns the entity until TearDown. The vector holds pointers, so when it grows
        // the entities stay where they are, and agents returned earlier remain valid.
        m_vEntities.push_back(std::make_unique<ceEntity>());
        ceEntity* entity = m_vEntities.back().get();
        EXPECT_TRUE(entity->Init(prototype));
        entity->Enable();
        return static_cast<scCoResourceAgent*>(entity->GetComponent(scCoResourceAgent::E_COMPONENT_TYPE));
    }
    // Makes a new prototype on each call. For several buildings of one prototype, call
    // MakePrototype once and pass its result to the other overload.
    scCoResourceAgent* NewAgent(const Building& b) { return NewAgent(MakePrototype(b)); }
    // Goes through the entity that both agents share, so it is meant for a building made with
    // budget set to true.
    static scCoBudgetAgent* BudgetOf(scCoResourceAgent* agent)
    {
        return static_cast<scCoBudgetAgent*>(agent->GetEntity()->GetComponent(scCoBudgetAgent::E_COMPONENT_TYPE));
    }
    // A mirrored pair of deals of quantity q between a producer's flow and a client's.
    static void Deal(scCoResourceAgent* producer, u32 producedId, scCoResourceAgent* client, u32 requiredId, u32 q,
                     stPath* path = nullptr)
    {
        srsResourceFlow* p = producer->GetProducedFlowById(producedId);
        srsResourceFlow* c = client->GetRequiredFlowById(requiredId);
        // A missing flow ends Deal here, before either side has changed. The assertion returns
        // from the function, which is why Deal has to return void.
        ASSERT_TRUE(p && c);
        // With q = 4 and a producer stock of 10, the producer drops to 6 and its wanted number
        // rises by 4, while the client's stock rises by 4.
        p->SetStock(p->GetStock() - q);
        p->SetNbWanted(p->GetNbWanted() + q);
        c->SetStock(c->GetStock() + q);
        srsResourceTransaction side;
        side.m_uQuantity = q;
        // A fixed price of 5 a unit, so 4 units cost 20. Both sides carry the same amount.
        side.m_iPrice = (s32)q * 5;
        side.m_uContactFlowId = requiredId;
        side.m_pContact = client;
        side.m_pPath = path;
        p->m_vTransactions.push_back(side);
        // The same record now serves the client's side: quantity and price stay, contact and flow
        // id point back at the producer, and the path is cleared so that only the producer's deal
        // carries it.
        side.m_uContactFlowId = producedId;
        side.m_pContact = producer;
        side.m_pPath = nullptr;
        c->m_vTransactions.push_back(side);
    }
    // A property path and the text it answers; a null text: the path answers nothing.
    struct PathCase
    {
        const char* path;
        const char* value;
    };
    // The lookup is passed in, so one check serves the properties of different objects. A wrong
    // text lets the loop go on, but a variable missing where a text is expected ends the check,
    // because the next step would use it.
    static void ExpectPaths(const std::vector<PathCase>& cases, const std::function<mpBaseVariable*(const char*)>& find)
    {
        for (const PathCase& c : cases)
        {
            mpBaseVariable* variable = find(c.path);
            if (!c.value)
            {
                EXPECT_EQ(variable, nullptr) << c.path;
                continue;
            }
            ASSERT_NE(variable, nullptr) << c.path;
            oxString text;
            variable->ToString(text);
            EXPECT_STREQ(text.c_str(), c.value) << c.path;
        }
    }
    // The lookup is exact and types keep their names in lower case, so Type("food") finds the type
    // and Type("Food") gives null.
    srsResourceType* Type(const char* name) const { return m_pResources->FindResourceByName(oxFixedString(name)); }

    tfRecordingLog m_Log;
    std::unique_ptr<srsResourceManager> m_pResources;
    std::unique_ptr<ceTestWorld> m_pWorld;
    ceTypedPrototypeSectionPool<scPsResourceAgent> m_oResourceSections;
    ceTypedPrototypeSectionPool<scPsBudgetAgent> m_oBudgetSections;
    ceEntityPattern* m_pPattern = nullptr;
    std::vector<std::unique_ptr<ceEntity>> m_vEntities;
};
