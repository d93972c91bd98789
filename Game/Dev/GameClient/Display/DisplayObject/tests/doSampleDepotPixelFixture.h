#pragma once
// A pixel test of the display frame with the shipped sample depot: its class loaded with the
// sections and components its display needs, the entity placed and enabled, seen from above
// through an orthographic camera at half a metre a pixel. A test may give the building displays'
// manager and ask for construction states (of a class whose progress the test sets) before it
// places depots, and further components of the depots' pattern with their pools. Tear-down
// destroys the entities before the display goes.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport/ceTestWorld.h"
#include "ceEntityManager.h"
#include "dbCoBuildingDisplay.h"
#include "scnConstructionTypes.h"
#include "scnCoConstructionState.h"
#include "dbPsDisplay.h"
#include "dgInstancingCtrl.h"
#include "doDisplayPixelFixture.h"
#include "sbCoEntityPosition.h"
#include "sbPsEntityPosition.h"

// A construction state whose progress is set by the test, by state.
class doFixedProgressState : public scnCoConstructionState
{
public:
    f32 GetProgress(s32 state) const override
    {
        return (u32)state < (u32)scnEConstructionState_COUNT ? m_afProgress[state] : 0.f;
    }
    f32 m_afProgress[scnEConstructionState_COUNT] = {0.f, 0.f, 0.f, 0.f, 0.f};
};

class doSampleDepotPixelTest : public doDisplayPixelTest
{
protected:
    explicit doSampleDepotPixelTest(const char16_t* name, u32 size = 64, const char* settingsBody = nullptr)
        : doDisplayPixelTest(name, size, size, settingsBody)
    {}
    void TearDown() override
    {
        ceTestWorld::DestroyEntities(m_vEntities);
        if (m_pEntities)
            m_pEntities->Stop();
        m_pEntities.reset();
        m_pWorld.reset();
        m_oDisplaySections.Exit();
        m_oPositionSections.Exit();
        doDisplayPixelTest::TearDown();
    }
    // The display made and ignited on the game scene without a sky, foundations drawn through
    // hardware instancing.
    bool StartDisplay()
    {
        m_pDisplay = OX_NEW(2) dbTestDisplay(&m_Journal);
        if (!m_pDisplay->Init() || !m_pDisplay->Ignite(cmIgniteContext()))
            return false;
        m_pDisplay->GetGraphicsManager()->GetRenderFlags().Set(ggERenderFlag_ShowSky, false);
        m_pDisplay->SetDomainLinks(nullptr, nullptr);
        m_pDisplay->GetSceneManager()->SetCurrentScene(sbESceneType_GAME);
        dgInstancingCtrl::s_GetInstance()->SetPolicy(dgEInstancingPolicy_HARDWARE);
        return true;
    }
    // The orthographic camera 150 m above the origin, looking down with +y up.
    void LookFromAbove()
    {
        m_Camera.m_bOrtho = true;
        m_Camera.m_fOrthoHeight = 32.f; // half a metre a pixel
        m_Camera.m_fAspect = 1.f;
        m_Camera.m_fNear = 1.f;
        m_Camera.m_fFar = 400.f;
        m_Camera.m_Position = P3f(0.f, 0.f, 150.f);
        m_Camera.m_Target = P3f(0.f, 0.f, 0.f);
        m_Camera.m_Up = P3f(0.f, 1.f, 0.f);
    }
    // The shipped sample class, loaded with the sections and components its display needs, at the
    // position facing the direction.
    ceEntity* PlaceSampleDepot(const P3f& position = P3f(0.f, 0.f, 0.f), const P2f& facing = P2f(1.f, 0.f))
    {
        if (!m_pEntities)
            MakeWorld();
        ceEntityPrototype* prototype = m_pEntities->GetPrototype("Data/Design/Buildings/Sample/SampleDepot.class");
        EXPECT_NE(nullptr, prototype);
        if (!prototype)
            return nullptr;
        m_vEntities.push_back(std::make_unique<ceEntity>());
        ceEntity* entity = m_vEntities.back().get();
        EXPECT_TRUE(entity->Init(prototype));
        if (auto* place = static_cast<sbCoEntityPosition*>(entity->GetComponent(sbCoEntityPosition::E_COMPONENT_TYPE)))
            place->SetPositionAndDirection(position, facing);
        entity->Enable();
        return entity;
    }

    const std::string m_sYellow = Text(230, 190, 40, 255);
    const std::string m_sFoundation = Text(150, 130, 100, 255);
    std::vector<std::unique_ptr<ceEntity>> m_vEntities;
    // Set before the first depot is placed.
    ceComponentManager* m_pBuildingManager = nullptr;
    bool m_bConstructionStates = false;
    // Adds pools to the world and their names to the depots' components.
    std::function<void(ceTestWorld&, std::vector<std::string>&)> m_fnMorePools;

private:
    void MakeWorld()
    {
        m_pWorld = std::make_unique<ceTestWorld>();
        ceTestWorld::InitSections(m_oDisplaySections, "DISPLAY", "Display", 1);
        ceTestWorld::InitSections(m_oPositionSections, "ENTITYPOSITION", "EntityPosition",
                                  sbPsEntityPosition::E_SECTION_TYPE);
        ceComponentPool* base =
            m_pWorld->AddPool<dbCoBaseDisplay>("DBCOBASEDISPLAY", dbCoBaseDisplay::E_COMPONENT_TYPE);
        m_pWorld->AddPool<dbCoBuildingDisplay>("DBCOBUILDINGDISPLAY", dbCoBuildingDisplay::E_COMPONENT_TYPE, 0, base,
                                               m_pBuildingManager);
        m_pWorld->AddPool<sbCoEntityPosition>("SBCOENTITYPOSITION", sbCoEntityPosition::E_COMPONENT_TYPE);
        std::vector<std::string> components = {"SBCOENTITYPOSITION", "DBCOBUILDINGDISPLAY"};
        if (m_bConstructionStates)
        {
            m_pWorld->AddPool<doFixedProgressState>("SCNCOCONSTRUCTIONSTATE", scnCoConstructionState::E_COMPONENT_TYPE);
            components.push_back("SCNCOCONSTRUCTIONSTATE");
        }
        if (m_fnMorePools)
            m_fnMorePools(*m_pWorld, components);
        ceEntityPattern* pattern = m_pWorld->AddPattern("BUILDING", components);
        m_pEntities = std::make_unique<ceEntityManager>();
        for (cePrototypeSectionPool* pool : std::initializer_list<cePrototypeSectionPool*>{
                 m_pWorld->GetEntitySectionPool(), &m_oDisplaySections, &m_oPositionSections})
            m_pEntities->AddPrototypeSectionPool(pool);
        m_pEntities->AddEntityPattern(pattern);
    }

    std::unique_ptr<ceTestWorld> m_pWorld;
    ceTypedPrototypeSectionPool<dbPsDisplay> m_oDisplaySections;
    ceTypedPrototypeSectionPool<sbPsEntityPosition> m_oPositionSections;
    std::unique_ptr<ceEntityManager> m_pEntities;
};
