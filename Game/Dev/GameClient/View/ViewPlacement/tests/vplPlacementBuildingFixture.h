#pragma once
// The building tool's test world: the program's placement manager with its
// building tool over a small world of position, construction, display, surface
// and layouts pools; flat land at z 0 east of x -50 and a lake bed west of it;
// neighbours with box shapes, straight roads in four sections, placement
// dummies, and the entities the simulation messenger was told to delete.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <boost/signals2/connection.hpp>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport/tfGolden.h"
#include "ceEntity.h"
#include "ceEntityPrototype.h"
#include "cmeMessage.h"
#include "dbCoBuildingDisplay.h"
#include "dbHighlightDesc.h"
#include "dsfCoSurfaceDisplay.h"
#include "sbCoEntityPosition.h"
#include "sbPlacementRuler.h"
#include "sbPsEntityPosition.h"
#include "scnCoConstructionState.h"
#include "scnFeedbackManager.h"
#include "scnPsConstruction.h"
#include "sltCoLayouts.h"
#include "sltLayoutDefinition.h"
#include "sltLayoutEntryCollisionBox.h"
#include "ssfCoSurfacePosition.h"
#include "stCoTransportLine.h"
#include "stConnectorPlug.h"
#include "stPsTransportLine.h"
#include "vplGroundPicker.h"
#include "vplPlacementBuilding.h"
#include "vplPlacementManager.h"
#include "vplPlacementTestRoad.h"
#include "vplPlacementTestShapes.h"
#include "vplPlacementWorld.h"

namespace
{
class vplBldTestSurface : public ceComponent
{
public:
    vplBldTestSurface() { BindPool("VPLBSURFACE"); }
};

// The highlights the displays of the test's entities were handed, as "<kind> on|off r,g,b,a".
std::vector<std::string> g_vBldHighlights;

std::string BldHighlightText(const char* kind, bool on, const mgColor* colour)
{
    std::string text = std::string(kind) + (on ? " on" : " off");
    if (colour)
        text += " " + std::to_string(colour->r) + "," + std::to_string(colour->g) + "," + std::to_string(colour->b) +
                "," + std::to_string(colour->a);
    return text;
}

// Display components that build nothing and note the highlights they are handed.
class vplBldTestJunction : public ceComponent
{
public:
    vplBldTestJunction() { BindPool("VPLBJUNCTION"); }
};

class vplBldTestLine : public ceComponent
{
public:
    vplBldTestLine() { BindPool("VPLBLINE"); }
};

class vplBldTestBuildingDisplay : public dbCoBuildingDisplay
{
public:
    void EnsureNode() override {}
    void CreateNode() override {}
    void Refresh(s32 value) override
    {
        m_vRefreshes.push_back(value);
        dbCoBuildingDisplay::Refresh(value);
    }
    std::vector<s32> m_vRefreshes;
    void SetPlacementHighlight(bool on, const mgColor* colour) override
    {
        g_vBldHighlights.push_back(BldHighlightText("building", on, colour));
        dbCoBuildingDisplay::SetPlacementHighlight(on, colour);
    }
};

class vplBldTestSurfaceDisplay : public dsfCoSurfaceDisplay
{
public:
    void CreateNode() override {}
    void SetHighlight(const dbHighlightDesc& highlight) override
    {
        g_vBldHighlights.push_back(BldHighlightText("surface", highlight.m_bEnabled, &highlight.m_Color));
    }
};

// Flat land at z 0 for x >= -50, a lake bed at -5 west of it, water at -1.
class vplBldLakePicker : public vplGroundPicker
{
public:
    void Pick(const vplPlacementRay&, std::vector<vplGroundPick>& out) override { out.clear(); }
    bool GetGroundPosition(const vplPlacementRay& ray, P3f& out) override
    {
        if (ray.m_Direction.z >= 0.f)
            return false;
        const f32 t = -ray.m_Origin.z / ray.m_Direction.z;
        out = P3f(ray.m_Origin.x + t * ray.m_Direction.x, ray.m_Origin.y + t * ray.m_Direction.y, 0.f);
        return true;
    }
    f32 GetHeight(f32 x, f32, bool withWater) override
    {
        const f32 terrain = x < -50.f ? -5.f : 0.f;
        return withWater ? std::max(terrain, GetWaterLevel()) : terrain;
    }
    f32 GetWaterLevel() override { return -1.f; }
};

// A layouts component that needs no LAYOUTS section: the tests give it its layout.
class vplBldTestLayouts : public sltCoLayouts
{
public:
    bool OnCreate(ceEntity*, ceEntityPrototype*) override { return true; }
};

struct BuildingPlacement : ::testing::Test
{
    BuildingPlacement()
    {
        ceTestWorld::InitSections(m_oConstructions, "CONSTRUCTION", "Construction", scnPsConstruction::E_SECTION_TYPE);
        ceTestWorld::InitSections(m_oPositions, "ENTITYPOSITION", "EntityPosition", sbPsEntityPosition::E_SECTION_TYPE);
        world.m_oEntities.AddPrototypeSectionPool(&m_oConstructions);
        world.m_oEntities.AddPrototypeSectionPool(&m_oPositions);
        // As in the game, the position pool is a kind of the base-position pool.
        ceComponentPool* base = world.m_oWorld.AddPool<sbCoEntityPosition>("SBCOBASEPOSITION", 26);
        world.m_oWorld.AddPool<sbCoEntityPosition>("SBCOENTITYPOSITION", sbCoEntityPosition::E_COMPONENT_TYPE, 0, base);
        world.m_oWorld.AddPool<scnCoConstructionState>("SCNCOCONSTRUCTIONSTATE",
                                                       scnCoConstructionState::E_COMPONENT_TYPE);
        world.m_oWorld.AddPool<vplBldTestSurface>("VPLBSURFACE", ssfCoSurfacePosition::E_COMPONENT_TYPE);
        world.m_oWorld.AddPool<vplBldTestBuildingDisplay>("DBCOBUILDINGDISPLAY", dbCoBuildingDisplay::E_COMPONENT_TYPE);
        world.m_oWorld.AddPool<vplBldTestSurfaceDisplay>("DSFCOSURFACEDISPLAY", dsfCoSurfaceDisplay::E_COMPONENT_TYPE);
        world.m_oEntities.AddEntityPattern(world.m_oWorld.AddPattern(
            "BHOUSE", {"SBCOENTITYPOSITION", "SCNCOCONSTRUCTIONSTATE", "DBCOBUILDINGDISPLAY"}));
        world.m_oWorld.AddPool<vplBldTestLayouts>("SLTCOLAYOUTS", sltCoLayouts::E_COMPONENT_TYPE);
        world.m_oEntities.AddEntityPattern(
            world.m_oWorld.AddPattern("BDUMMY", {"SBCOENTITYPOSITION", "SCNCOCONSTRUCTIONSTATE", "SLTCOLAYOUTS"}));
        world.m_oEntities.AddEntityPattern(
            world.m_oWorld.AddPattern("BPLAZA", {"VPLBRICK", "VPLBSURFACE", "DSFCOSURFACEDISPLAY"}));
        world.m_oEntities.AddEntityPattern(world.m_oWorld.AddPattern("BBLOCK", {"VPLBRICK", "SCNCOCONSTRUCTIONSTATE"}));
        m_oConnection = world.m_oMessenger.Connect([this](const cmeMessage& message) {
            if (message.GetType() == 0)
                deleted.push_back(static_cast<ceEntity*>(message.GetData()));
        });
        feedbacks.SetUpHandlers();
        ruler.SetRulesFile(tfGoldenPath("ViewPlacement", "placement_rules_manager.cfg").c_str());
        ruler.Ignite(cmIgniteContext());
        ruler.SetGridStep(8.f);
        manager = std::make_unique<vplPlacementManager>(nullptr);
        manager->SetRulesFile(tfGoldenPath("ViewPlacement", "placement_rules_manager.cfg").c_str());
        manager->SetGroundPicker(std::make_unique<vplBldLakePicker>());
        EXPECT_TRUE(manager->Init());
        EXPECT_TRUE(manager->Ignite(cmIgniteContext()));
        tool = dynamic_cast<vplPlacementBuilding*>(manager->GetPlacement(vplEPlacementType_BUILDING));
    }
    ~BuildingPlacement() override
    {
        DropDummies();
        manager->ClosePlacement();
        manager->Stop();
        manager->Exit();
        manager.reset();
        ruler.Stop();
        feedbacks.Stop();
        m_oConnection.disconnect();
        world.m_oEntities.DestroyAllEntities();
        m_vRoadShapes.clear();
        m_vLines.clear();
        m_oLineSections.Exit();
        m_oPositions.Exit();
        m_oConstructions.Exit();
    }

    vplPlacementState& State() { return manager->GetState(); }
    void Open(const char* file = "bld_house.class")
    {
        ASSERT_NE(nullptr, tool);
        ASSERT_TRUE(manager->OpenForPrototype(world.m_oEntities.GetPrototype(file))) << file;
        ASSERT_EQ(vplEPlacementType_BUILDING, manager->GetCurrentPlacementType());
    }
    // The cursor pass and the validation for a ray straight down on (x, y).
    bool Move(f32 x, f32 y)
    {
        // Only this pass's feedbacks stay (the opening's own pass raised some); a removed
        // feedback the manager owned comes back to the caller, which deletes it.
        const oxVector<vplPlacementFeedback> old = manager->GetFeedbackRecords();
        for (const vplPlacementFeedback& record : old)
        {
            manager->RemoveFeedback(record.m_pFeedback);
            if (record.m_bOwned)
                feedbacks.DeleteFeedback(record.m_pFeedback);
        }
        State().m_Ray.m_Origin = P3f(x, y, 100.f);
        State().m_Ray.m_Direction = P3f(0.f, 0.f, -1.f);
        const bool moved = tool->UpdateFromRay(&State());
        tool->UpdatePreview(&State());
        tool->ComputeCost(&State());
        return moved;
    }
    sbCoEntityPosition* Position() const
    {
        ceEntity* entity = manager->GetState().m_pEntity;
        return entity ? static_cast<sbCoEntityPosition*>(entity->GetComponent(sbCoEntityPosition::E_COMPONENT_TYPE))
                      : nullptr;
    }
    static scnCoConstructionState* Construction(ceEntity* entity)
    {
        return static_cast<scnCoConstructionState*>(entity->GetComponent(scnCoConstructionState::E_COMPONENT_TYPE));
    }
    ceEntity* Make(const char* file)
    {
        ceEntity* entity = world.m_oEntities.CreateEntity(file, true);
        EXPECT_NE(nullptr, entity) << file;
        if (entity)
            entity->Enable();
        return entity;
    }
    // A neighbour whose box shape the placement's shape query meets.
    ceEntity* Neighbour(const char* file, f32 x0, f32 y0, f32 x1, f32 y1)
    {
        ceEntity* entity = Make(file);
        m_vShapes.push_back(std::make_unique<vplTestBoxShape>(sclECollisionType_ENTITYPOS, x0, y0, x1, y1, entity));
        manager->AddPendingShape(m_vShapes.back().get(), false);
        return entity;
    }

    // A straight road along x from x0 to x1 at height z, in four equal sections,
    // its shape known to the manager. The width is that of every road the fixture made.
    stCoTransportLine& Road(f32 x0, f32 x1, f32 z, f32 width = 20.f)
    {
        if (!m_pLinePrototype)
        {
            m_oLineSections.SetName("TRANSPORTLINE");
            m_oLineSections.SetElementName("TransportLine");
            m_oLineSections.SetTypeId(2);
            m_oLineSections.Init();
            world.m_oWorld.AddPool<stCoTransportLine>("STCOTRANSPORTLINE", stCoTransportLine::E_COMPONENT_TYPE);
            m_pLinePrototype = std::make_unique<stPsTransportLine>();
        }
        m_pLinePrototype->m_vDimension.y = width;
        auto line = std::make_unique<stCoTransportLine>();
        EXPECT_TRUE(line->OnCreate(nullptr, nullptr));
        line->SetPrototypeSection(m_pLinePrototype.get());
        oxVector<stTransportSection>& cut = line->EditSections(false);
        for (int i = 0; i < 4; ++i)
        {
            stTransportSection section;
            section.SetStart(P3f(x0 + (f32)i * (x1 - x0) / 4.f, 0.f, z));
            section.SetDirection(P2f(1.f, 0.f));
            section.SetBorder(P2f(0.f, 1.f));
            section.SetBorderScale(1.f);
            section.SetType(stETransportSectionType_NONE);
            section.SetLength((x1 - x0) / 4.f);
            cut.push_back(section);
        }
        line->EditSections(true) = cut;
        // The plugs stand on the ground, the road's sections over it.
        const f32 ground = z - sbPlacementRuler::s_GetRoadHeightOffset();
        line->GetPlug(0)->SetPosition(P3f(x0, 0.f, ground));
        line->GetPlug(0)->SetDirection(P2f(-1.f, 0.f));
        line->GetPlug(0)->SetSide(P2f(0.f, -1.f));
        line->GetPlug(1)->SetPosition(P3f(x1, 0.f, ground));
        line->GetPlug(1)->SetDirection(P2f(1.f, 0.f));
        line->GetPlug(1)->SetSide(P2f(0.f, 1.f));
        m_vRoadShapes.push_back(std::make_unique<vplTestRoadShape>(line.get()));
        manager->AddPendingShape(m_vRoadShapes.back().get(), false);
        m_vLines.push_back(std::move(line));
        return *m_vLines.back();
    }
    // Half the width of the last road, from its outline.
    f32 HalfWidth() const
    {
        sclBox2D box;
        m_vRoadShapes.back()->GetBoundingBox(box, 0.f);
        return box.y1;
    }
    // The layout of the open preview, with placement dummies at those local
    // points and ranges (x, y, z, min, max).
    void Dummies(const std::vector<std::array<f32, 5>>& dummies)
    {
        auto* layouts = static_cast<sltCoLayouts*>(State().m_pEntity->GetComponent(sltCoLayouts::E_COMPONENT_TYPE));
        ASSERT_NE(nullptr, layouts);
        m_pLayout = std::make_unique<sltLayoutDefinition>();
        for (const auto& row : dummies)
        {
            auto* dummy = new sltLayoutEntryPlacementDummy();
            dummy->SetPosition(P3f(row[0], row[1], row[2]));
            dummy->SetValidityRange(P2f(row[3], row[4]));
            m_pLayout->AddEntry(dummy);
        }
        layouts->SetCurrentLayout(m_pLayout.get());
    }
    void DropDummies()
    {
        if (ceEntity* entity = State().m_pEntity)
            if (auto* layouts = static_cast<sltCoLayouts*>(entity->GetComponent(sltCoLayouts::E_COMPONENT_TYPE)))
                layouts->SetCurrentLayout(nullptr);
    }

    // The manager's feedbacks of that identifier.
    u32 CountFeedbacks(const std::string& id) const { return vplCountFeedbacks(*manager, id); }

    vplPlacementWorld world;
    ceTypedPrototypeSectionPool<scnPsConstruction> m_oConstructions;
    ceTypedPrototypeSectionPool<sbPsEntityPosition> m_oPositions;
    scnFeedbackManager feedbacks;
    sbPlacementRuler ruler;
    std::unique_ptr<vplPlacementManager> manager;
    vplPlacementBuilding* tool = nullptr;
    std::vector<std::unique_ptr<vplTestBoxShape>> m_vShapes;
    std::vector<ceEntity*> deleted;
    boost::signals2::connection m_oConnection;
    ceTypedPrototypeSectionPool<stPsTransportLine> m_oLineSections;
    std::unique_ptr<stPsTransportLine> m_pLinePrototype;
    std::vector<std::unique_ptr<stCoTransportLine>> m_vLines;
    std::vector<std::unique_ptr<vplTestRoadShape>> m_vRoadShapes;
    std::unique_ptr<sltLayoutDefinition> m_pLayout;
};
} // namespace
