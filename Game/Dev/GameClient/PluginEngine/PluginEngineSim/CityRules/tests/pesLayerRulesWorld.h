/*
 * Gives the layer tests a ready world and leaves them to start the rules manager. SetUp loads and
 * ignites the layers; a test then calls IgniteRules, places buildings with ShapeAt and reads the
 * layers back by name. Update and spread calls are counted by lambdas that write into the
 * fixture's own members. TearDown releases the rules manager before the parameters, clock and
 * settings it was ignited with.
 */
#pragma once
// The layer rules' world: the layers of LayerRules.cfg (64 x 64 arrays over the
// 4096-unit scene), a clock with a "Sim" and a "Ski" timer, the simulation
// parameters and an ignited layer rules manager; buildings carry layer shapes.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport/tfGolden.h"
#include "TestSupport/tfRecordingLog.h"
#include "cbGlobalSettings.h"
#include "pesManagerLayer.h"
#include "pesSimParams.h"
#include "scTimeManager.h"
#include "scTimer.h"
#include "scTimerConfig.h"
#include "slaLayerArray.h"
#include "slaLayerTransport.h"
#include "slaLayerTransportManager.h"
#include "slaShapeTestKit.h"

class pesLayerRulesWorld : public slaShapeTest
{
protected:
    void SetUp() override
    {
        slaShapeTest::SetUp();
        ASSERT_TRUE(cbGlobalSettings::Create());
        m_pClock = std::make_unique<scTimeManager>();
        m_pClock->CreateTimer(scTimerConfig("Sim", "", ""));
        m_pClock->CreateTimer(scTimerConfig("Ski", "", ""));
        m_pClock->GetTimer(oxFixedString("Sim"))->SetTurnStepCount(20);
        m_pClock->GetTimer(oxFixedString("Ski"))->SetTurnStepCount(20);
        m_pClock->SetActiveTimer(oxFixedString("Sim"));
        m_pParams = std::make_unique<pesSimParams>();
        m_pLayers->SetConfigFile(tfGoldenPath("PluginEngineSim", "LayerRules.cfg").c_str());
        cmIgniteContext context;
        ASSERT_TRUE(m_pLayers->Ignite(context));
        m_pTransport = m_pLayers->GetTransportLayerManager();
        ASSERT_NE(nullptr, m_pTransport);
        m_pTransport->AssignSlots();
        for (const char* name : {"CountSkiEvery4", "CountWideModulo", "CountShownOnly"})
        {
            const std::string key = name;
            // The key is captured by value as a string, so each bound function counts under its
            // own name.
            m_pLayers->BindUpdateFunction(name, [this, key](slaLayerArray*, s32) {
                ++m_mUpdates[key];
                return true;
            });
        }
    }
    void TearDown() override
    {
        // The rules manager is stopped before it is destroyed, and it may be null if the test
        // never ignited it.
        if (m_pRules)
            m_pRules->Stop();
        m_pRules.reset();
        m_pParams.reset();
        m_pClock.reset();
        cbGlobalSettings::Destroy();
        slaShapeTest::TearDown();
    }
    // The rules manager, ignited with that NbUpdateByTurn; spreads are counted.
    void IgniteRules(u32 nbUpdateByTurn = 1)
    {
        cbGlobalSettings::s_GetInstance()->GetUIntOrAddUnsigned("LayerTransport/NbUpdateByTurn", nbUpdateByTurn);
        // A second call within one test replaces the manager, so the old one is stopped first.
        if (m_pRules)
            m_pRules->Stop();
        m_pRules.reset();
        m_pRules = std::make_unique<pesManagerLayer>();
        m_pRules->Init();
        cmIgniteContext context;
        ASSERT_TRUE(m_pRules->Ignite(context));
        // This function only counts calls and shapes; it writes no values to the transport layer.
        m_pRules->SetSpreadFunction([this](slaLayerTransport*, const oxVector<slaShape*>& shapes, s32) {
            ++m_uSpreads;
            m_uSpreadShapes += (u32)shapes.size();
        });
    }
    // A building at (x, y) with one circle of that radius and value on the layer.
    ceEntity* ShapeAt(const char* layer, f32 x, f32 y, f32 radius, f32 value)
    {
        // Prototype takes a pointer, so the record is stored in the fixture, where it outlives
        // this call.
        m_vRecords.push_back({Record{0, "CIRCLE", layer, radius, 0.0f, 0.0f, value}});
        return Building(Prototype(&m_vRecords.back()), x, y);
    }
    slaLayerArray* Array(const char* name) const
    {
        // The cast is unchecked: the name must belong to an array layer. A null result stays null.
        return static_cast<slaLayerArray*>(m_pLayers->FindLayerByName(name));
    }
    slaLayerTransport* Transport(const char* name) const
    {
        return static_cast<slaLayerTransport*>(m_pLayers->FindLayerByName(name));
    }
    static std::vector<f32> Cells(slaLayerArray* layer)
    {
        const mmArray2<f32>& grid = layer->GetGrid();
        return std::vector<f32>(grid.GetData(), grid.GetData() + grid.GetCount());
    }
    // A function that has not run yet gives 0, because the map adds a missing key with that value.
    u32 Updates(const char* name) { return m_mUpdates[name]; }

    std::unique_ptr<scTimeManager> m_pClock;
    std::unique_ptr<pesSimParams> m_pParams;
    std::unique_ptr<pesManagerLayer> m_pRules;
    // Not owned: it comes from the layer manager.
    slaLayerTransportManager* m_pTransport = nullptr;
    std::map<std::string, u32> m_mUpdates;
    u32 m_uSpreads = 0;
    u32 m_uSpreadShapes = 0;
};
