/*
 * Sets up a world in which tests can place plane position components on entities. SetUp builds on
 * the base fixture's world and surface manager, adding a collision grid, a section pool, component
 * pools and a prototype without a section. WithSection makes a prototype from design text, and
 * Place turns a prototype into an enabled entity. TearDown undoes this in reverse, entities first.
 */
#pragma once
// Entities placed by a surface for the surface-operation tests: plane position
// components on prototypes with or without a SURFACEOPERATION section, over a
// collision grid.
#include <memory>
#include <vector>

#include "sbSceneManager.h"
#include "sclCollisionManager.h"
#include "ssfCoPlanePosition.h"
#include "ssfPsSurfaceOperation.h"
#include "ssfSurfaceOperationTestKit.h"

class ssfPositionTest : public ssfOperationTest
{
protected:
    void SetUp() override
    {
        ssfOperationTest::SetUp();
        ASSERT_TRUE(m_oScenes.Init());
        cmIgniteContext context;
        m_oGrid.Ignite(context);
        ceTestWorld::InitSections(m_oSections, "SURFACEOPERATION", "SurfaceOperation",
                                  ssfPsSurfaceOperation::E_SECTION_TYPE);
        // The surface pool is made first because the plane pool below takes it as an argument.
        // Both are given the surface manager.
        ceComponentPool* surfaces = m_pWorld->AddPool<ssfCoSurfacePosition>(
            "SSFCOSURFACEPOSITION", ssfCoSurfacePosition::E_COMPONENT_TYPE, 0, nullptr, m_pSurfaces.get());
        m_pWorld->AddPool<ssfCoPlanePosition>("SSFCOPLANEPOSITION", ssfCoPlanePosition::E_COMPONENT_TYPE, 0, surfaces,
                                              m_pSurfaces.get());
        m_pPlanePattern = m_pWorld->AddPattern("SPPLANE", {"SSFCOPLANEPOSITION"});
        m_pBare = m_pWorld->AddPrototype(m_pPlanePattern);
    }
    void TearDown() override
    {
        // Entities go while the pools, grid and surface manager their components were set up with
        // still exist; the base TearDown resets the last of these.
        ceTestWorld::DestroyEntities(m_vEntities);
        m_oSections.Exit();
        m_oGrid.Stop();
        m_oScenes.Exit();
        ssfOperationTest::TearDown();
    }

    // A prototype whose SURFACEOPERATION section reads the text (the prototype owns it).
    ceEntityPrototype* WithSection(const char* text)
    {
        ceEntityPrototype* prototype = m_pWorld->AddPrototype(m_pPlanePattern);
        auto* section = new ssfPsSurfaceOperation();
        EXPECT_TRUE(section->Create(nullptr, Parse(text))) << text;
        prototype->AddSection(section);
        return prototype;
    }
    // The fixture keeps the entity, so the returned component must not be used after TearDown.
    ssfCoPlanePosition* Place(ceEntityPrototype* prototype)
    {
        m_vEntities.push_back(std::make_unique<ceEntity>());
        ceEntity* entity = m_vEntities.back().get();
        EXPECT_TRUE(entity->Init(prototype));
        entity->Enable();
        return static_cast<ssfCoPlanePosition*>(entity->GetComponent(ssfCoPlanePosition::E_COMPONENT_TYPE));
    }

    sbSceneManager m_oScenes;
    sclCollisionManager m_oGrid;
    ceTypedPrototypeSectionPool<ssfPsSurfaceOperation> m_oSections;
    ceEntityPattern* m_pPlanePattern = nullptr;
    ceEntityPrototype* m_pBare = nullptr;
    std::vector<std::unique_ptr<ceEntity>> m_vEntities;
};

// Both area limits lie above zero, so a component whose counted area is 0 falls below the range.
inline const char* const kPatternFillSection =
    "<SurfaceOperation><Type>PATTERNFILL</Type><AreaLimits>100 200</AreaLimits>"
    "<AreaEfficiency>0.2 0.6 1.0</AreaEfficiency></SurfaceOperation>";
