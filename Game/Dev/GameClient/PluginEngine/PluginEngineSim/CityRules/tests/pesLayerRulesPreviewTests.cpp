// The transport layer preview of a building being placed in the transport
// demo city: the building joins the road in front of it for the spread, whose
// values reach the road sections through it, and lets it go after.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "TestSupport/tfGolden.h"
#include "cbGlobalSettings.h"
#include "pesManagerLayer.h"
#include "pesSimParams.h"
#include "scTimeManager.h"
#include "scTimer.h"
#include "scTimerConfig.h"
#include "slaLayerManager.h"
#include "slaLayerTransport.h"
#include "slaLayerTransportManager.h"
#include "slaTransportValues.h"
#include "TestSupport/stDemoCity.h"

namespace
{
// Runs the layer preview for a police building set beside a road of the demo city and checks that
// the influence reaches the road while the building's door ends up free. SetUp builds the clock,
// the parameters, the layers and then the rules on top of the city, and last the building itself
// with its plug. The test calls the preview function held by the transport layer manager, which
// fills an info record with the slot it used. SectionsReached then reads that slot on the sections
// of the city's lines.
class LayerRulesPreviewDemo : public stDemoCityKit
{
protected:
    void SetUp() override
    {
        stDemoCityKit::SetUp();
        ASSERT_TRUE(cbGlobalSettings::Create());
        m_pClock = std::make_unique<scTimeManager>();
        m_pClock->CreateTimer(scTimerConfig("Sim", "", ""));
        // The timer needs its step count and has to be active before the rules ignite, because
        // they derive their cycle length from it.
        m_pClock->GetTimer(oxFixedString("Sim"))->SetTurnStepCount(20);
        m_pClock->SetActiveTimer(oxFixedString("Sim"));
        m_pParams = std::make_unique<pesSimParams>();
        m_pLayers = std::make_unique<slaLayerManager>(nullptr);
        m_pLayers->Init();
        m_pLayers->SetConfigFile(tfGoldenPath("PluginEngineSim", "LayerRules.cfg").c_str());
        cmIgniteContext context;
        ASSERT_TRUE(m_pLayers->Ignite(context));
        m_pTransport = m_pLayers->GetTransportLayerManager();
        ASSERT_NE(nullptr, m_pTransport);
        // Slots are handed out before the rules ignite and before anything is spread, since layer
        // values are stored and read by slot.
        m_pTransport->AssignSlots();
        m_pRules = std::make_unique<pesManagerLayer>();
        m_pRules->Init();
        ASSERT_TRUE(m_pRules->Ignite(context));
        m_pPolice = static_cast<slaLayerTransport*>(m_pLayers->FindLayerByName("PoliceServices"));
        ASSERT_NE(nullptr, m_pPolice);
        m_pPolice->SetRestrictedVehicles(oxVector<s32>{(s32)m_uPedestrian});
        ASSERT_TRUE(PlaceGrid());
        // The placed building: a door on the address pattern and a police shape.
        ceEntityPattern* pattern = m_pWorld->AddPattern("POLICE", {"SBCOENTITYPOSITION", "SACOSIMALERT", "SLACOLAYER"});
        m_pEntities->AddEntityPattern(pattern);
        ceEntityPrototype* prototype = m_pWorld->AddPrototype(pattern);
        prototype->AddSection(NewPositionSection());
        auto* layer = new slaPsLayer();
        slaPsLayerSection* circle = layer->GetSection(0);
        circle->m_Type = oxFixedString("CIRCLE");
        circle->m_LayerName = oxFixedString("PoliceServices");
        circle->m_fRadius = 400.0f;
        circle->m_fInfluenceMin = 0.0f;
        circle->m_fInfluenceMax = 9.0f;
        prototype->AddSection(layer);
        ceEntity* entity = m_pEntities->CreateEntity(prototype, true);
        m_pPreview = static_cast<sbCoEntityPosition*>(entity->GetComponent(sbCoEntityPosition::E_COMPONENT_TYPE));
        // The building gets its place first, then its plug gets the track pattern, and only then
        // is the plug rebuilt from it. The test fetches plug 0 after that.
        m_pPreview->SetPositionAndDirection(P3f(215, 60, 0), P2f(1, 0));
        m_pPreview->GetPlug()->SetTrackPattern(m_pTracks->FindPattern(kAddressLayout));
        m_pPreview->GetPlug()->RebuildFromPattern();
    }
    void TearDown() override
    {
        // Taken down in the reverse order of SetUp: the rules stop while the layer manager they
        // work on still exists, and the base city goes last.
        m_pRules->Stop();
        m_pRules.reset();
        m_pLayers->Stop();
        m_pLayers->Exit();
        m_pLayers.reset();
        m_pParams.reset();
        m_pClock.reset();
        cbGlobalSettings::Destroy();
        stDemoCityKit::TearDown();
    }
    // The road sections the preview's spread wrote into its slot.
    u32 SectionsReached(s32 slot) const
    {
        u32 reached = 0;
        // A section counts once its value in the slot is above zero, so those the influence did
        // not reach, or where it faded to zero, are left out.
        for (stCoTransportLine* line : m_pManager->GetLines())
            for (stTransportSection& section : line->EditSections())
                reached += section.GetLayerValues().GetQuantized(slot) > 0 ? 1u : 0u;
        return reached;
    }

    std::unique_ptr<scTimeManager> m_pClock;
    std::unique_ptr<pesSimParams> m_pParams;
    std::unique_ptr<slaLayerManager> m_pLayers;
    std::unique_ptr<pesManagerLayer> m_pRules;
    // This pointer and m_pPolice come from m_pLayers and are not owned here, so they are no longer
    // valid once TearDown resets it.
    slaLayerTransportManager* m_pTransport = nullptr;
    slaLayerTransport* m_pPolice = nullptr;
    sbCoEntityPosition* m_pPreview = nullptr;
};
} // namespace

TEST_F(LayerRulesPreviewDemo, ThePreviewSpreadsThroughTheRoadItsBuildingJoinsThenLetsItGo)
{
    stConnectorPlug* door = m_pPreview->GetPlug()->GetPlug(0);
    ASSERT_NE(nullptr, door);
    ASSERT_EQ(nullptr, door->GetConnectedConnector());
    // The second pass uses the same building. A door left joined by the first would show up here,
    // as would a preview that works only once.
    for (u32 pass = 0; pass < 2; ++pass)
    {
        SCOPED_TRACE(pass);
        slaTransportPreviewInfo info;
        m_pTransport->GetPreviewFunction()(m_pPreview, m_pPolice, info);
        // A negative slot stops the test here, before SectionsReached would use it as an index.
        ASSERT_GE(info.m_iSlot, 0);
        EXPECT_EQ(m_pTransport->GetComputationLayer(slaETLayerComputation_TPreviewComp), info.m_pLayer);
        // Sections of the road beside it and beyond: the spread left the building.
        EXPECT_GT(SectionsReached(info.m_iSlot), 1u);
        EXPECT_EQ(nullptr, door->GetConnectedConnector());
    }
}
