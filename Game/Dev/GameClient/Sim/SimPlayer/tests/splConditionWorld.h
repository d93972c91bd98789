/*
 * Builds a whole city in memory before each test and takes it apart afterwards, so conditions are
 * checked against real managers. SetUp creates the tags and managers first and the entity manager
 * last, once the section pools it needs are ready. A test then makes prototypes from generated
 * XML, reaches their CONDITIONS section, changes the managers' figures or places entities, and
 * asks the section for its rights. TearDown runs roughly in the opposite order, because prototypes
 * and their sections still use the managers while they go away.
 */
#pragma once
// A small city for unlock conditions: an entity manager whose prototypes may
// carry a CONDITIONS section, declared tags, and the managers the conditions
// read (players, budget, citizens, resources, tourists, layers).
#include <memory>
#include <string>
#include <vector>

#include "TestSupport/ceTestWorld.h"
#include "TestSupport/sbSimTestFixture.h"
#include "TestSupport/tfRecordingLog.h"
#include "ceComponent.h"
#include "ceEntity.h"
#include "ceEntityManager.h"
#include "ceEntityPrototype.h"
#include "ctTagManager.h"
#include "oxXML.h"
#include "sbSimLinks.h"
#include "scBudgetAccount.h"
#include "scBudgetManager.h"
#include "scCityAccount.h"
#include "sczCitizenManager.h"
#include "slaLayerBase.h"
#include "slaLayerManager.h"
#include "splPlayerManager.h"
#include "splPsMenuCondition.h"
#include "srsResourceManager.h"
#include "srsResourceType.h"
#include "stoTouristManager.h"

class splWorldStone : public ceComponent
{
public:
    // The name has to match the pool added in SetUp and the component list of the BUILDING
    // pattern. The component does nothing else; it gives the test buildings something to consist
    // of.
    splWorldStone() { BindPool("SPLWORLDSTONE"); }
};

class splConditionWorld : public sbSimTest
{
protected:
    void SetUp() override
    {
        sbSimTest::SetUp();
        // The log is created before the managers and released after them, so messages from their
        // start and end are recorded too.
        m_pLog = std::make_unique<tfRecordingLog>();
        m_pWorld = std::make_unique<ceTestWorld>();
        m_pWorld->AddPool<splWorldStone>("SPLWORLDSTONE", 0);
        m_pTags = std::make_unique<ctTagManager>();
        // Roots with their own bits; each tag text below may name them.
        const char* roots[] = {"Farm", "Residence", "Hotel", "Shop", "GemSki"};
        // Each root takes the next lower bit: Farm 0x80000000, Residence 0x40000000, and so on to
        // GemSki 0x08000000. Sharing a bit would make two tags look alike in tag tests.
        u32 bit = 0x80000000u;
        for (const char* root : roots)
        {
            oxXML xml;
            xml.Parse((std::string("<") + root + "/>").c_str());
            m_pTags->DeclareTag(root)->Load(*xml.GetFirstChild(), nullptr, bit);
            bit >>= 1;
        }
        m_pPlayers = std::make_unique<splPlayerManager>();
        m_pPlayers->Init();
        m_pBudget = std::make_unique<scBudgetManager>();
        m_pBudget->Init();
        m_pBudget->SetCash(0.0); // a new account holds money: the conditions start from none
        m_pCitizens = std::make_unique<sczCitizenManager>();
        m_pResources = std::make_unique<srsResourceManager>();
        m_pTourists = std::make_unique<stoTouristManager>();
        m_pLayers = std::make_unique<slaLayerManager>(nullptr);
        m_pLayers->Init();
        cmIgniteContext layerContext;
        m_pLayers->Ignite(layerContext); // the layers of Data/Config/Layers.cfg

        m_oConditionPool.SetName("CONDITIONS");
        // This must be the name of the element that Prototype writes, and the type id below must
        // be the one Section asks for. Otherwise the prototypes would come out without the
        // section.
        m_oConditionPool.SetElementName("Conditions");
        m_oConditionPool.SetTypeId(splPsMenuCondition::E_SECTION_TYPE);
        m_oConditionPool.Init();
        m_pEntities = std::make_unique<ceEntityManager>();
        m_pEntities->AddEntityPattern(m_pWorld->AddPattern("BUILDING", {"SPLWORLDSTONE"}));
        m_pEntities->AddPrototypeSectionPool(m_pWorld->GetEntitySectionPool());
        // Both section pools are registered before any prototype exists, as a prototype's sections
        // are made while its XML is read.
        m_pEntities->AddPrototypeSectionPool(&m_oConditionPool);
    }
    void TearDown() override
    {
        // The links object is global and outlives this city, so an estimate function installed by
        // one test would still be called in the next.
        sbSimLinks::s_Get().m_pfnPlacingZoneCost = nullptr;
        m_pEntities->DestroyAllEntities();
        m_pEntities->Stop();
        // Sections leave the player manager when their prototype is released, so the entity
        // manager must be gone while m_pPlayers still exists, and before the condition pool is
        // closed.
        m_pEntities.reset();
        // The pool is a plain member and not recreated with each city, so it has to be closed here
        // for the Init in the next SetUp, which a test may run several times.
        m_oConditionPool.Exit();
        m_pLayers->Stop();
        m_pLayers->Exit();
        m_pLayers.reset();
        m_pTourists.reset();
        m_pResources.reset();
        m_pCitizens.reset();
        m_pBudget->Exit();
        m_pBudget.reset();
        m_pPlayers->Exit();
        m_pPlayers.reset();
        m_pTags.reset();
        m_pWorld.reset();
        m_pLog.reset();
        sbSimTest::TearDown();
    }

    // A generated prototype "#name" with the tag text and the body inside <Conditions>.
    ceEntityPrototype* Prototype(const char* name, const char* tags, const std::string& conditions)
    {
        oxXML document;
        std::string text = "<X><Entity><Type>BUILDING</Type></Entity>";
        // A null tag text leaves the element out altogether. The conditions element is always
        // written, so every prototype made here gets a section, even with an empty body.
        if (tags)
            text += std::string("<Tag>") + tags + "</Tag>";
        text += "<Conditions>" + conditions + "</Conditions></X>";
        EXPECT_TRUE(document.Parse(text.c_str())) << text;
        return m_pEntities->CreatePrototypeFromXML((std::string("#") + name).c_str(), &document);
    }
    static splPsMenuCondition* Section(ceEntityPrototype* prototype)
    {
        // The result is null for a prototype that could not be made or has no such section;
        // callers that go on to use it should check.
        return prototype
                   ? dynamic_cast<splPsMenuCondition*>(prototype->GetSection(splPsMenuCondition::E_SECTION_TYPE, false))
                   : nullptr;
    }
    // Places (enables) n more entities of the prototype.
    void Place(ceEntityPrototype* prototype, u32 n)
    {
        for (u32 i = 0; i < n; ++i)
        {
            ceEntity* entity = m_pEntities->CreateEntity(prototype, true);
            // A failed assertion only leaves this function. The calling test carries on, with
            // fewer entities than it asked for.
            ASSERT_NE(entity, nullptr);
            m_pEntities->EnableEntity(entity);
        }
    }

public:
    // The managers are public because the city functions in the test tables reach them through a
    // reference to the fixture, which protected access does not allow from the generated test
    // classes.
    std::unique_ptr<tfRecordingLog> m_pLog;
    std::unique_ptr<ceTestWorld> m_pWorld;
    std::unique_ptr<ctTagManager> m_pTags;
    std::unique_ptr<splPlayerManager> m_pPlayers;
    std::unique_ptr<scBudgetManager> m_pBudget;
    std::unique_ptr<sczCitizenManager> m_pCitizens;
    std::unique_ptr<srsResourceManager> m_pResources;
    std::unique_ptr<stoTouristManager> m_pTourists;
    std::unique_ptr<slaLayerManager> m_pLayers;
    // Declared ahead of the entity manager that is given its address: members are destroyed in
    // reverse order, so the pool outlives its user.
    ceTypedPrototypeSectionPool<splPsMenuCondition> m_oConditionPool;
    std::unique_ptr<ceEntityManager> m_pEntities;
};
