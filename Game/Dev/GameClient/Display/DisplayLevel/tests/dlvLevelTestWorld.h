/*
 * Runs the display and an entity world side by side, so that enabling a level entity in a test
 * reaches the level manager of the started display. SetUp starts the display first because the
 * landscape pool is given its level manager. MakeLevel then builds entities on the pattern SetUp
 * registered, and Landscape fetches their component. TearDown goes the other way: entities, world,
 * section pool, display.
 */
#pragma once
// A started display whose level manager owns a landscape component pool, a LANDSCAPE section
// pool, and level entities made from prototypes with or without a LANDSCAPE section.
#include <memory>
#include <string>
#include <vector>

#include "../../DisplayBase/tests/dbDisplayTestSupport.h"
#include "TestSupport/ceTestWorld.h"
#include "TestSupport/sbChunkBytes.h"
#include "TestSupport/tfGolden.h"
#include "cbSave.h"
#include "ceEntity.h"
#include "ceEntityPrototype.h"
#include "ceSaveTag.h"
#include "cePrototypeSection.h"
#include "dbPsLandscape.h"
#include "dlvCoLandscape.h"
#include "dlvLevelManager.h"

class dlvLevelTestWorld : public dbDisplayTest
{
protected:
    void SetUp() override
    {
        dbDisplayTest::SetUp();
        // Given before StartDisplay, so a derived fixture that wants other settings changes
        // m_sSettings before it calls this SetUp.
        Settings(m_sSettings);
        StartDisplay();
        m_pLevel = m_pDisplay->GetLevelManager();
        ASSERT_NE(nullptr, m_pLevel);
        ASSERT_EQ(m_pLevel, dlvLevelManager::s_FindInstance());
        m_pWorld = std::make_unique<ceTestWorld>();
        m_pSections = std::make_unique<ceTypedPrototypeSectionPool<dbPsLandscape>>();
        ceTestWorld::InitSections(*m_pSections, "LANDSCAPE", "Landscape", dbPsLandscape::E_SECTION_TYPE);
        m_pWorld->AddPool<dlvCoLandscape>("DLVCOLANDSCAPE", dlvCoLandscape::E_COMPONENT_TYPE, 0, nullptr, m_pLevel);
        m_pPattern = m_pWorld->AddPattern("LEVEL", {"DLVCOLANDSCAPE"});
        // Messages logged during start-up are dropped, so a test that counts errors sees only
        // those of its own steps.
        m_Log.Clear();
    }
    void TearDown() override
    {
        // Also runs after a failed assertion in SetUp, when the world and the section pool may
        // still be null; hence the test before Exit.
        ceTestWorld::DestroyEntities(m_vEntities);
        m_pWorld.reset();
        if (m_pSections)
            m_pSections->Exit();
        m_pSections.reset();
        dbDisplayTest::TearDown();
    }

    // A level entity; with a section when one is given (the prototype owns it). Enabled
    // entities have run their activation hook.
    ceEntity* MakeLevel(dbPsLandscape* section = nullptr, bool enable = true)
    {
        ceEntityPrototype* prototype = m_pWorld->AddPrototype(m_pPattern);
        if (section)
            prototype->AddSection(section);
        m_vEntities.push_back(std::make_unique<ceEntity>());
        ceEntity* entity = m_vEntities.back().get();
        EXPECT_TRUE(entity->Init(prototype));
        if (enable)
            entity->Enable();
        return entity;
    }
    static dlvCoLandscape* Landscape(const ceEntity* entity)
    {
        return static_cast<dlvCoLandscape*>(entity->GetComponent(dlvCoLandscape::E_COMPONENT_TYPE));
    }
    static std::string Golden(const char* file) { return tfGoldenPath("DisplayLevel", file); }

    std::string m_sSettings = "<Render><DisplayMode Type=\"oxString\">NORMAL</DisplayMode></Render>";
    dlvLevelManager* m_pLevel = nullptr;
    std::unique_ptr<ceTestWorld> m_pWorld;
    std::unique_ptr<ceTypedPrototypeSectionPool<dbPsLandscape>> m_pSections;
    ceEntityPattern* m_pPattern = nullptr;
    // Held by pointer, so the addresses MakeLevel returned stay valid when the vector grows.
    std::vector<std::unique_ptr<ceEntity>> m_vEntities;
};
