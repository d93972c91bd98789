// The tourism manager's layer reading at a gem building: the data layer named by
// the key or by the domain's configuration, read in the cell under the building
// and kept within 0 to 100.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <vector>

#include "TestSupport/ceTestWorld.h"
#include "ceEntity.h"
#include "pesGemTouristWorld.h"
#include "pesNewManagerTourist.h"
#include "sbCoEntityPosition.h"
#include "slaLayerArray.h"
#include "slaLayerManager.h"

namespace
{
class GemBuildingLayer : public pesGemTouristTest
{
protected:
    void SetUp() override
    {
        pesGemTouristTest::SetUp();
        m_pWorld = std::make_unique<ceTestWorld>();
        m_pWorld->AddPool<sbCoEntityPosition>("SBCOENTITYPOSITION", sbCoEntityPosition::E_COMPONENT_TYPE);
        m_pPlaced = m_pWorld->AddPrototype(m_pWorld->AddPattern("PLACED", {"SBCOENTITYPOSITION"}));
        m_pBare = m_pWorld->AddPrototype(m_pWorld->AddPattern("BARE", {}));
        m_pLayers = std::make_unique<slaLayerManager>(nullptr);
        m_pLayers->Init();
        ASSERT_EQ(0, luaL_dostring(m_pLua, "Domain = {Configuration = {Noise = 'SkiNoise'}}"));
        lua_getglobal(m_pLua, "Domain");
        m_Manager.SetDomain(m_pLua, lua_gettop(m_pLua));
        lua_pop(m_pLua, 1);
    }
    void TearDown() override
    {
        while (m_pBuildingComponents->GetComponentCount() > 0)
            m_pBuildingComponents->DestroyComponent(m_pBuildingComponents->GetComponent(0));
        m_Manager.SetDomain(nullptr, 0);
        m_pLayers->Exit();
        m_pLayers.reset();
        ceTestWorld::DestroyEntities(m_vEntities);
        m_pWorld.reset();
        pesGemTouristTest::TearDown();
    }
    // A 4 x 4 array layer of that name reading fill everywhere.
    slaLayerArray* ArrayLayer(const char* name, f32 fill)
    {
        EXPECT_TRUE(m_pLayers->AddArrayLayer(name, "", 0.0f, 4, 4, false, false, 0.0f, 100.0f, 1, false));
        auto* layer = static_cast<slaLayerArray*>(m_pLayers->FindLayerByName(name));
        layer->Fill(fill, false);
        return layer;
    }
    // A building of the manager on an entity at that position (none when not placed).
    pesCoGemTourismBuilding* BuildingAt(bool placed, const P3f& at)
    {
        m_vEntities.push_back(std::make_unique<ceEntity>());
        ceEntity* entity = m_vEntities.back().get();
        EXPECT_TRUE(entity->Init(placed ? m_pPlaced : m_pBare));
        entity->Enable();
        if (auto* position = static_cast<sbCoEntityPosition*>(entity->GetComponent(0)))
            position->SetPosition(at);
        auto* building = static_cast<pesCoGemTourismBuilding*>(m_pBuildingComponents->CreateComponent(entity, nullptr));
        building->SetManager(&m_Manager);
        return building;
    }

    pesNewManagerTourist m_Manager;
    std::unique_ptr<ceTestWorld> m_pWorld;
    std::unique_ptr<slaLayerManager> m_pLayers;
    ceEntityPrototype* m_pPlaced = nullptr;
    ceEntityPrototype* m_pBare = nullptr;
    std::vector<std::unique_ptr<ceEntity>> m_vEntities;
};

TEST_F(GemBuildingLayer, TheNamedLayerIsReadUnderTheBuildingWithinZeroToHundred)
{
    const P3f at(30.0f, 40.0f, 0.0f);
    struct Row
    {
        const char* what;
        const char* key;
        const char* layer; // the layer written under the building; null: none
        f32 value;
        bool placed;
        f32 read;
    };
    const Row rows[] = {
        {"the key names the layer", "Security", "Security", 37.5f, true, 37.5f},
        {"the configuration names it", "Noise", "SkiNoise", 64.0f, true, 64.0f},
        {"above the range", "Security", "Security", 130.0f, true, 100.0f},
        {"below the range", "Security", "Security", -5.0f, true, 0.0f},
        {"not a number", "Security", "Security", std::numeric_limits<f32>::quiet_NaN(), true, 0.0f},
        {"no such layer", "Comfort", nullptr, 0.0f, true, 0.0f},
        {"a building without a position", "Security", "Security", 37.5f, false, 0.0f},
        {"no key", nullptr, nullptr, 0.0f, true, 0.0f},
    };
    // A layer named after the key the configuration renames is not read.
    ArrayLayer("Noise", 11.0f);
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        pesCoGemTourismBuilding* building = BuildingAt(row.placed, at);
        if (row.layer)
        {
            slaLayerArray* layer = m_pLayers->FindLayerByName(row.layer)
                                       ? static_cast<slaLayerArray*>(m_pLayers->FindLayerByName(row.layer))
                                       : ArrayLayer(row.layer, 0.0f);
            // Only the building's cell holds the value.
            layer->Fill(1.0f, false);
            u32 column = 0;
            u32 line = 0;
            layer->GetCellAt(at.x, at.y, column, line);
            layer->SetValue(column, line, row.value);
        }
        EXPECT_EQ(m_Manager.GetLayerValue(*building, row.key), row.read);
    }
    // Without a layer manager nothing is read.
    pesCoGemTourismBuilding* building = BuildingAt(true, at);
    m_pLayers->Exit();
    m_pLayers.reset();
    EXPECT_EQ(m_Manager.GetLayerValue(*building, "Security"), 0.0f);
    m_pLayers = std::make_unique<slaLayerManager>(nullptr);
    m_pLayers->Init();
}
} // namespace
