#pragma once
// The small city the layer strategies are tried on: building entities with a building display and
// a base position the test places (one without a position), circle shapes on entities of their
// own in a shape layer, and a layer whose value at a point is its x coordinate.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "TestSupport/ceTestWorld.h"
#include "cbGlobalSettings.h"
#include "ceEntity.h"
#include "cePrototypeSection.h"
#include "dbBuildingDisplayManager.h"
#include "dbCoBuildingDisplay.h"
#include "dbPsDisplay.h"
#include "sbCoBasePosition.h"
#include "slaLayerBase.h"
#include "slaLayerShape.h"
#include "slaPsLayer.h"
#include "slaShape.h"

// A base position at a point the test chooses.
class dlaStrategyPosition : public sbCoBasePosition
{
public:
    dlaStrategyPosition() { BindPool("SBCOBASEPOSITION"); }
    void CopyPosition(P3f& out) const override { out = m_Point; }
    P3f m_Point{0.f, 0.f, 0.f};
};

// A layer whose value at a point is the point's x, over the range the test sets.
class dlaXLayer : public slaLayerBase
{
public:
    bool IsClassCompatible(slaELayerType kind) const override { return kind == slaELayerType_ARRAY; }
    slaELayerType& GetClassType(slaELayerType& out) const override { return out = slaELayerType_ARRAY; }
    f32 GetValueAt(const P3f& position) override { return position.x; }
    void SetRange(f32 low, f32 high)
    {
        m_fRangeMin = low;
        m_fRangeMax = high;
    }
};

class dlaStrategyWorld
{
public:
    dlaStrategyWorld()
    {
        cbGlobalSettings::Create();
        m_pWorld = std::make_unique<ceTestWorld>();
        ceTestWorld::InitSections(m_oDisplaySections, "DISPLAY", "Display", 1);
        m_pBuildings = std::make_unique<dbBuildingDisplayManager>();
        EXPECT_TRUE(m_pBuildings->Init());
        ceComponentPool* base =
            m_pWorld->AddPool<dbCoBaseDisplay>("DBCOBASEDISPLAY", dbCoBaseDisplay::E_COMPONENT_TYPE);
        m_pWorld->AddPool<dbCoBuildingDisplay>("DBCOBUILDINGDISPLAY", dbCoBuildingDisplay::E_COMPONENT_TYPE, 0, base,
                                               m_pBuildings.get());
        m_pWorld->AddPool<dlaStrategyPosition>("SBCOBASEPOSITION", 26);
        m_pBuilding = m_pWorld->AddPattern("BUILDING", {"DBCOBUILDINGDISPLAY", "SBCOBASEPOSITION"});
        m_pUnplaced = m_pWorld->AddPattern("UNPLACED", {"DBCOBUILDINGDISPLAY"});
        m_pPlaced = m_pWorld->AddPattern("PLACED", {"SBCOBASEPOSITION"});
    }
    ~dlaStrategyWorld()
    {
        m_vShapes.clear();
        ceTestWorld::DestroyEntities(m_vEntities);
        m_pBuildings->Stop();
        m_pBuildings->Exit();
        m_pBuildings.reset();
        m_pWorld.reset();
        m_oDisplaySections.Exit();
        cbGlobalSettings::Destroy();
    }

    // A building at the point; without a base position when placed is false.
    dbCoBuildingDisplay* AddBuilding(const P3f& point, bool placed = true)
    {
        ceEntityPrototype* prototype = m_pWorld->AddPrototype(placed ? m_pBuilding : m_pUnplaced);
        prototype->AddSection(new dbPsDisplay());
        ceEntity* entity = NewEntity(prototype);
        if (placed)
            static_cast<dlaStrategyPosition*>(entity->GetComponent(26))->m_Point = point;
        return static_cast<dbCoBuildingDisplay*>(entity->GetComponent(dbCoBuildingDisplay::E_COMPONENT_TYPE));
    }
    // A circle shape of that radius whose influence is the same over the whole disc.
    slaCircleShape* AddCircle(const P3f& point, f32 radius, f32 influence, f32 degressive = 0.f)
    {
        m_vRecords.push_back(std::make_unique<slaPsLayerSection>());
        slaPsLayerSection& record = *m_vRecords.back();
        record.m_fDegressiveInfluence = degressive;
        record.m_Type = oxFixedString("Circle");
        record.m_LayerName = oxFixedString("Crime");
        record.m_fRadius = radius;
        record.m_fInfluenceConst = influence;
        ceEntity* entity = NewEntity(m_pWorld->AddPrototype(m_pPlaced));
        static_cast<dlaStrategyPosition*>(entity->GetComponent(26))->m_Point = point;
        m_vShapes.push_back(std::make_unique<slaCircleShape>(entity, &record));
        return static_cast<slaCircleShape*>(m_vShapes.back().get());
    }
    // An adjust shape around the inner one (the rate 1, no addend).
    slaAdjustShape* AddAdjust(slaShape* inner)
    {
        m_vShapes.push_back(std::make_unique<slaAdjustShape>(nullptr, nullptr, inner, 0.f, 1.f));
        return static_cast<slaAdjustShape*>(m_vShapes.back().get());
    }

    dbBuildingDisplayManager* GetBuildings() const { return m_pBuildings.get(); }

private:
    ceEntity* NewEntity(ceEntityPrototype* prototype)
    {
        m_vEntities.push_back(std::make_unique<ceEntity>());
        ceEntity* entity = m_vEntities.back().get();
        EXPECT_TRUE(entity->Init(prototype));
        entity->Enable();
        return entity;
    }

    std::unique_ptr<ceTestWorld> m_pWorld;
    ceTypedPrototypeSectionPool<dbPsDisplay> m_oDisplaySections;
    std::unique_ptr<dbBuildingDisplayManager> m_pBuildings;
    ceEntityPattern* m_pBuilding = nullptr;
    ceEntityPattern* m_pUnplaced = nullptr;
    ceEntityPattern* m_pPlaced = nullptr;
    std::vector<std::unique_ptr<ceEntity>> m_vEntities;
    std::vector<std::unique_ptr<slaPsLayerSection>> m_vRecords;
    std::vector<std::unique_ptr<slaShape>> m_vShapes;
};
