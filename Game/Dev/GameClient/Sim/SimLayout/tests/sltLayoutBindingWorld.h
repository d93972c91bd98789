/*
 * Builds a small entity world around the layout manager for each test and takes it down again in
 * an order that respects who uses whom. SetUp registers the component pools and entity patterns
 * first, then the entity manager that refers to them, then the layout, layer and level managers.
 * The helpers lean on that state, so they work only between SetUp and TearDown. Entities are
 * created and destroyed through the entity manager, while entries stay in a list of the fixture
 * until TearDown.
 */
#pragma once
// The frame of the binding tests: an entity world whose buildings carry an
// entity position and whose roads carry a transport line, a prototype LAYOUTS
// section, the layout manager with its factory, and a terrain whose height
// the test chooses.
#include <gtest/gtest.h>

#include <memory>

#include "TestSupport/ceTestWorld.h"
#include "TestSupport/sbSimTestFixture.h"
#include "TestSupport/tfRecordingLog.h"
#include "ceEntity.h"
#include "ceEntityManager.h"
#include "sbCoBasePosition.h"
#include "sbCoEntityPosition.h"
#include "slaLayerHeightmap.h"
#include "slaLayerManager.h"
#include "slvLevelManager.h"
#include "sltLayoutEntry.h"
#include "sltLayoutEntryBinding.h"
#include "sltLayoutFactory.h"
#include "sltLayoutManager.h"
#include "sltPsLayouts.h"
#include "stCoTransportLine.h"

class sltLayoutBindingWorld : public sbSimTest
{
protected:
    void SetUp() override
    {
        sbSimTest::SetUp();
        m_pWorld = std::make_unique<ceTestWorld>();
        // The two pools below name this one as their base, so it has to be added first and its
        // pointer kept.
        ceComponentPool* base = m_pWorld->AddPool<sbCoBasePosition>("SBCOBASEPOSITION", 26);
        m_pWorld->AddPool<sbCoEntityPosition>("SBCOENTITYPOSITION", sbCoEntityPosition::E_COMPONENT_TYPE, 0, base);
        m_pWorld->AddPool<stCoTransportLine>("STCOTRANSPORTLINE", stCoTransportLine::E_COMPONENT_TYPE, 0, base);
        m_pBuildingPattern = m_pWorld->AddPattern("LAYOUTBUILDING", {"SBCOENTITYPOSITION"});
        m_pRoadPattern = m_pWorld->AddPattern("LAYOUTROAD", {"STCOTRANSPORTLINE"});
        m_pLayoutSections = std::make_unique<ceTypedPrototypeSectionPool<sltPsLayouts>>();
        m_pLayoutSections->SetName("LAYOUTS");
        m_pLayoutSections->SetElementName("Layouts");
        m_pLayoutSections->SetTypeId(8);
        m_pLayoutSections->Init();
        m_pEntities = std::make_unique<ceEntityManager>();
        m_pEntities->AddEntityPattern(m_pBuildingPattern);
        m_pEntities->AddEntityPattern(m_pRoadPattern);
        m_pEntities->AddPrototypeSectionPool(m_pWorld->GetEntitySectionPool());
        m_pEntities->AddPrototypeSectionPool(m_pLayoutSections.get());
        m_pLayouts = std::make_unique<sltLayoutManager>();
        m_pLayouts->Init();
        // A failed assertion here ends SetUp at once and GoogleTest skips the test body, yet it
        // still calls TearDown.
        ASSERT_TRUE(m_oLayers.Init());
        cmIgniteContext context;
        ASSERT_TRUE(m_oLayers.Ignite(context));
        ASSERT_TRUE(m_oLevel.Init());
        ASSERT_TRUE(m_oLevel.Ignite(context));
    }
    void TearDown() override
    {
        // The entries came from the layout manager, so they go while it is still running; likewise
        // the entities go before the section pool and the world they were created from.
        m_vpEntries.clear();
        m_pLayouts->Exit();
        m_pLayouts.reset();
        m_oLevel.Stop();
        m_oLevel.Exit();
        m_oLayers.Stop();
        m_oLayers.Exit();
        m_pEntities->DestroyAllEntities();
        m_pEntities->Stop();
        m_pEntities.reset();
        m_pLayoutSections->Exit();
        m_pLayoutSections.reset();
        m_pWorld.reset();
        sbSimTest::TearDown();
    }

    void SetTerrain(f32 height)
    {
        // The lambda holds the height by value, so the landscape stays valid after this call
        // returns.
        m_oLevel.GetHeightLayer()->SetLandscape([height](f32, f32) { return height; });
    }
    // A building at that point facing that way; its prototype grounds the
    // entries without height rule when undefinedAdjust is set.
    ceEntity* NewBuilding(const P3f& at, const P2f& heading, bool undefinedAdjust = false)
    {
        // Each building gets a prototype of its own, so the flag set below touches no other
        // building.
        ceEntityPrototype* prototype = m_pWorld->AddPrototype(m_pBuildingPattern);
        auto* section = new sltPsLayouts();
        section->m_bUndefinedAdjustHeight = undefinedAdjust;
        prototype->AddSection(section);
        ceEntity* entity = m_pEntities->CreateEntity(prototype, true);
        // The cast is unchecked and relies on the building pattern listing SBCOENTITYPOSITION.
        static_cast<sbCoEntityPosition*>(entity->GetComponent(sbCoEntityPosition::E_COMPONENT_TYPE))
            ->SetPositionAndDirection(at, heading);
        return entity;
    }
    // A road piece whose line has no section.
    ceEntity* NewRoad() { return m_pEntities->CreateEntity(m_pWorld->AddPrototype(m_pRoadPattern), true); }
    // An entry of that kind kept by the test.
    sltLayoutEntry* NewEntry(const P3f& position,
                             sltELayoutEntryPositionType height = sltELayoutEntryPositionType_KEEP_HEIGHT,
                             sltELayoutEntryType type = sltELayoutEntryType_DUMMY)
    {
        // The fixture owns the entry. The raw pointer returned survives growth of the vector,
        // which moves only the unique pointers, and becomes invalid in TearDown.
        m_vpEntries.emplace_back(m_pLayouts->CreateEntry(type));
        sltLayoutEntry* entry = m_vpEntries.back().get();
        entry->SetPosition(position);
        entry->SetPositionType(height);
        return entry;
    }
    // Unlike an entry, the binding is not kept by the fixture; the caller gets the bare pointer
    // from the factory.
    sltLayoutEntryBinding* NewBinding(sltELayoutEntryBindingType type)
    {
        return m_pLayouts->GetFactory()->CreateBinding(type);
    }

    tfRecordingLog m_Log;
    std::unique_ptr<ceTestWorld> m_pWorld;
    ceEntityPattern* m_pBuildingPattern = nullptr;
    ceEntityPattern* m_pRoadPattern = nullptr;
    std::unique_ptr<ceTypedPrototypeSectionPool<sltPsLayouts>> m_pLayoutSections;
    std::unique_ptr<ceEntityManager> m_pEntities;
    std::unique_ptr<sltLayoutManager> m_pLayouts;
    slaLayerManager m_oLayers{nullptr};
    slvLevelManager m_oLevel;
    std::vector<std::unique_ptr<sltLayoutEntry>> m_vpEntries;
};
