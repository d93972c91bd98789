#pragma once
// The road tool in the program's placement manager over a small road network:
// the network world's transport manager, collision grid, road prototype and
// messenger, a foundation manager on flat ground at z 0, the placement rules
// and a placement state prepared from the road prototype.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport/sbSimTestFixture.h"
#include "TestSupport/stNetworkUpdateWorld.h"
#include "TestSupport/tfGolden.h"
#include "TestSupport/tfRecordingLog.h"
#include "oxXML.h"
#include "sbCoBasePosition.h"
#include "sbEPrototypeSection.h"
#include "sbPlacementRuler.h"
#include "scnPsConstruction.h"
#include "splPsMenuCondition.h"
#include "vplPSPlacement.h"
#include "vplPsPlacingZone.h"
#include "scnFeedback.h"
#include "scnTransportFoundationManager.h"
#include "strPsPlug.h"
#include "vplPlacementManager.h"
#include "vplPlacementManagerFixture.h"
#include "vplPlacementRoad.h"
#include "vplPlacementState.h"
#include "vplPlacementTestShapes.h"

class vplRoadPlacementTest : public sbSimTest, public stNetworkUpdateWorld
{
protected:
    // As in the game, lines are base positions: the snapping queries find their plugs.
    ceComponentPool* LinePoolParent() override { return m_pWorld->AddPool<sbCoBasePosition>("SBCOBASEPOSITION", 26); }
    void SetUp() override
    {
        sbSimTest::SetUp();
        ASSERT_TRUE(Open());
        ceTestWorld::InitSections(m_oPlacementSections, "PLACEMENT", "Placement", sbEPrototypeSection_PLACEMENT);
        ceTestWorld::InitSections(m_oZoneSections, "PLACINGZONE", "PlacingZone", sbEPrototypeSection_PLACINGZONE);
        ceTestWorld::InitSections(m_oConditionSections, "CONDITIONS", "Conditions", sbEPrototypeSection_CONDITIONS);
        ceTestWorld::InitSections(m_oConstructionSections, "CONSTRUCTION", "Construction",
                                  scnPsConstruction::E_SECTION_TYPE);
        m_pEntities->AddPrototypeSectionPool(&m_oConstructionSections);
        m_pEntities->AddPrototypeSectionPool(&m_oConditionSections);
        m_pEntities->AddPrototypeSectionPool(&m_oPlacementSections);
        m_pEntities->AddPrototypeSectionPool(&m_oZoneSections);
        // Error definitions that make feedbacks, later than the world's bare ones
        // (a later definition wins on an equal match); the network reads them again.
        m_pDefinitions->SetUpHandlers();
        ASSERT_FALSE(m_pDefinitions->GetActiveHandlers().empty());
        for (const char* id :
             {"ERROR_ROAD_COLLISION", "ERROR_LAYER_CONSTRAINT", "ERROR_ROAD_FOUNDATION_UNDERWATERTERRAFORM",
              "ERROR_ROAD_SECTION_ACUTE_ANGLE", "ERROR_MUSTPLACEONWATER", "ERROR_MUSTPLACEONTERRAIN",
              "ERROR_FOUNDATIONTOOLOW", "ERROR_FOUNDATIONTOOHIGH"})
        {
            oxXML document;
            const std::string xml = std::string("<F><ID>") + id + "</ID><Type>ERROR</Type></F>";
            ASSERT_TRUE(document.Parse(xml.c_str()));
            auto* definition = new scnFeedbackDefinition(m_pDefinitions->GetActiveHandlers()[0]);
            ASSERT_TRUE(definition->Parse(document.GetFirstChild()));
            m_pDefinitions->AddDefinition(definition);
        }
        m_pFeedbacks->Stop();
        m_pFeedbacks->OnNotify(11, 0, nullptr);
        m_pFoundations = std::make_unique<scnTransportFoundationManager>();
        m_pFoundations->SetGround([](f32, f32) { return 0.f; }, [] { return -100.f; });
        m_oRuler.SetRulesFile(tfGoldenPath("ViewPlacement", "placement_rules_manager.cfg").c_str());
        m_oRuler.Ignite(cmIgniteContext());
        m_oRuler.SetGridStep(20.f);
        m_pPlacements = std::make_unique<vplPlacementManager>(nullptr);
        m_pPlacements->SetRulesFile(tfGoldenPath("ViewPlacement", "placement_rules_manager.cfg").c_str());
        m_pPlacements->SetGroundPicker(std::make_unique<vplPlaneGroundPicker>());
        ASSERT_TRUE(m_pPlacements->Init());
        ASSERT_TRUE(m_pPlacements->Ignite(cmIgniteContext()));
        m_pTool = dynamic_cast<vplPlacementRoad*>(m_pPlacements->GetPlacement(vplEPlacementType_ROAD));
        ASSERT_NE(nullptr, m_pTool);
        m_pAttach = std::make_unique<strPsPlug>();
        m_pAttach->SetIsAttach(true);
        m_pState = std::make_unique<vplPlacementState>();
    }
    void TearDown() override
    {
        m_pState.reset();
        ClearPlacementFeedbacks();
        m_pPlacements->ClosePlacement();
        m_pPlacements->Stop();
        m_pPlacements->Exit();
        m_pPlacements.reset();
        m_oRuler.Stop();
        m_vShapes.clear();
        Close();
        m_oZoneSections.Exit();
        m_oPlacementSections.Exit();
        m_oConditionSections.Exit();
        m_oConstructionSections.Exit();
        m_pFoundations.reset();
        sbSimTest::TearDown();
    }

    // A preview of the road prototype opened with the tool.
    void OpenRoad(ceEntityPrototype* prototype = nullptr)
    {
        ASSERT_TRUE(m_pState->PrepareFromPrototype(prototype ? prototype : m_pRoad));
        ASSERT_TRUE(m_pTool->Open(m_pState.get()));
    }
    stCoTransportLine* PreviewLine() { return vplPlacementRoad::s_GetLine(m_pState->m_pEntity); }
    // The ray straight down on (x, y).
    static vplPlacementRay RayAt(f32 x, f32 y)
    {
        vplPlacementRay ray;
        ray.m_Origin = P3f(x, y, 100.f);
        ray.m_Direction = P3f(0.f, 0.f, -1.f);
        return ray;
    }
    void Click(f32 x, f32 y)
    {
        vplPlacementPoint point;
        point.m_Ray = RayAt(x, y);
        point.m_Hit.m_Position = P3f(x, y, 0.f);
        m_pState->AddClickedPoint(point);
    }
    // The cursor pass at (x, y).
    bool Move(f32 x, f32 y)
    {
        m_pState->m_Ray = RayAt(x, y);
        return m_pTool->UpdateFromRay(m_pState.get());
    }
    // A placed straight road whose end plugs are free road ends.
    stCoTransportLine* PlacedRoad(const P3f& a, const P3f& b)
    {
        EXPECT_TRUE(Place(a, b));
        stCoTransportLine* line = LineAt(a, b);
        EXPECT_NE(nullptr, line);
        if (line)
            for (u32 end = 0; end < 2; ++end)
                if (!line->GetPlug(end)->GetLinkedPlug() && !line->GetPlug(end)->GetLinkedConnector())
                    line->GetPlug(end)->SetPsPlug(m_pAttach.get());
        return line;
    }
    // An entity-position box the placement's shape query meets.
    void Box(f32 x0, f32 y0, f32 x1, f32 y1)
    {
        m_vShapes.push_back(std::make_unique<vplTestBoxShape>(sclECollisionType_ENTITYPOS, x0, y0, x1, y1, nullptr));
        m_pPlacements->AddPendingShape(m_vShapes.back().get(), false);
    }
    // Whether the line is listed among the placed lines of the network's changes.
    bool Listed(ceEntity* entity)
    {
        const oxVector<ceEntity*>& placed = m_pManager->GetChangeSet().m_vpPlacedLines;
        return std::find(placed.begin(), placed.end(), entity) != placed.end();
    }
    void ClearPlacementFeedbacks()
    {
        const oxVector<vplPlacementFeedback> old = m_pPlacements->GetFeedbackRecords();
        for (const vplPlacementFeedback& record : old)
        {
            m_pPlacements->RemoveFeedback(record.m_pFeedback);
            if (record.m_bOwned)
                m_pDefinitions->DeleteFeedback(record.m_pFeedback);
        }
    }
    u32 CountPlacementFeedbacks(const std::string& id) const
    {
        u32 count = 0;
        for (const vplPlacementFeedback& record : m_pPlacements->GetFeedbackRecords())
            if (record.m_pFeedback && record.m_pFeedback->GetDefinition() &&
                record.m_pFeedback->GetDefinition()->HasId(id.c_str()))
                ++count;
        return count;
    }

    ceTypedPrototypeSectionPool<splPsMenuCondition> m_oConditionSections;
    ceTypedPrototypeSectionPool<scnPsConstruction> m_oConstructionSections;
    vplPSPlacementPool m_oPlacementSections;
    vplPsPlacingZonePool m_oZoneSections;
    std::unique_ptr<scnTransportFoundationManager> m_pFoundations;
    sbPlacementRuler m_oRuler;
    std::unique_ptr<vplPlacementManager> m_pPlacements;
    vplPlacementRoad* m_pTool = nullptr;
    // Made once the string table is up (their names are interned).
    std::unique_ptr<vplPlacementState> m_pState;
    std::unique_ptr<strPsPlug> m_pAttach;
    std::vector<std::unique_ptr<vplTestBoxShape>> m_vShapes;
};
