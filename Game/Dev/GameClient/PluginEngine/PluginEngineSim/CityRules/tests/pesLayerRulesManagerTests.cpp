// The layer rules' manager: the cycle and its share of transport work per step,
// the refresh of array layers on their step modulo, the full recomputation while
// a city loads, the queue of transport layers and the chunk.
#include <gtest/gtest.h>

#include "cbSave.h"
#include "cmNotificationIds.h"
#include "pesLayerRulesWorld.h"
#include "pesViewLinks.h"

namespace
{
// Checks how the layer manager shares transport spreads over a cycle of steps, refreshes array
// layers on their timer's steps, recomputes layers after a load and queues the layers of an
// entity. Each test calls IgniteRules, with or without the updates wanted per turn, and then
// drives the manager by direct calls, notifications or the hooks of the transport layer manager.
// The outcome is read from counters: m_uSpreads for spread batches, GetUpdateCounter for finished
// transport layers and Updates for array refreshes. Tests that go through several rows rebuild or
// take differences, so one row does not count in the next.
class LayerRulesManager : public pesLayerRulesWorld
{
protected:
    void TearDown() override
    {
        // The hook sits in a shared object, not in the fixture. Left set, it would still point at
        // Shown when the next test runs.
        pesViewLinks::s_Get().m_pfnIsLayerDisplayed = nullptr;
        pesLayerRulesWorld::TearDown();
    }
    // count buildings with one police circle each, of distinct radii: one batch each.
    void PoliceShapes(u32 count)
    {
        for (u32 i = 0; i < count; ++i)
            ShapeAt("PoliceServices", 100.0f * (f32)i, 0.0f, 50.0f + (f32)i, 1.0f);
    }
    // Static because the display hook is a plain function pointer, which carries no fixture with
    // it.
    static bool s_bShown;
    static bool Shown(slaLayerBase*) { return s_bShown; }
};
bool LayerRulesManager::s_bShown = false;
} // namespace

// The expected length is the timer's step count divided by the updates per turn, rounded down: 20
// / 3 gives 6. Zero updates gives the same 20 as one update. When the division yields 0, as 20 /
// 30 does, or when no timer is active, the length becomes 1 with one warning.
TEST_F(LayerRulesManager, CycleLengthFromTheActiveTimer)
{
    struct Row
    {
        u32 nbUpdateByTurn;
        u32 turnSteps;
        bool activeTimer;
        u32 cycle;
        size_t warnings; // "the cycle length is 0": the cycle is 1
    };
    const Row rows[] = {
        {2, 20, true, 10, 0}, {1, 20, true, 20, 0}, {0, 20, true, 20, 0}, {3, 20, true, 6, 0},
        {20, 20, true, 1, 0}, {30, 20, true, 1, 1}, {1, 20, false, 1, 1},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.nbUpdateByTurn);
        // Settings and clock are built anew for each row, so the row without an active timer does
        // not inherit the one before it.
        cbGlobalSettings::Destroy();
        ASSERT_TRUE(cbGlobalSettings::Create());
        m_pClock.reset();
        m_pClock = std::make_unique<scTimeManager>();
        if (row.activeTimer)
        {
            m_pClock->CreateTimer(scTimerConfig("Sim", "", ""));
            m_pClock->GetTimer(oxFixedString("Sim"))->SetTurnStepCount(row.turnSteps);
            m_pClock->SetActiveTimer(oxFixedString("Sim"));
        }
        tfRecordingLog log;
        IgniteRules(row.nbUpdateByTurn);
        EXPECT_EQ(row.cycle, m_pRules->GetCycleLength());
        EXPECT_EQ(0u, m_pRules->GetCycleStep());
        EXPECT_EQ(row.warnings, log.Count(oxLogType_WARNING));
        // The step runs with the cycle whatever its length.
        m_pRules->ComputeTransportLayersStep();
        // A cycle of one step wraps back to 0 at once, while a longer one now stands at step 1.
        EXPECT_EQ(row.cycle > 1 ? 1u : 0u, m_pRules->GetCycleStep());
    }
}

TEST_F(LayerRulesManager, ActiveTimerChangeRecomputesTheCycle)
{
    IgniteRules(2);
    EXPECT_EQ(10u, m_pRules->GetCycleLength());
    m_pClock->GetTimer(oxFixedString("Ski"))->SetTurnStepCount(8);
    // Step 7 fits the old cycle of 20 / 2 = 10 steps but not the new one of 8 / 2 = 4, which is
    // what forces the restart.
    m_pRules->SetCycleStep(7);
    m_pClock->SetActiveTimer(oxFixedString("Ski"));
    m_pRules->OnNotify(E_NOTIFY_ACTIVE_TIMER, 0, nullptr);
    EXPECT_EQ(4u, m_pRules->GetCycleLength());
    EXPECT_EQ(0u, m_pRules->GetCycleStep()); // past the new cycle: it starts again
}

// The expected shares follow from dividing the batches left by the steps left, rounded down, with
// at least one while any remain. For 13 batches: 13 / 10, 12 / 9 and so on down to 7 / 4 give 1
// for seven steps, then 6 / 3, 4 / 2 and 2 / 1 give 2. For 5 batches the minimum of one empties
// the queue in five steps.
TEST_F(LayerRulesManager, TransportWorkSpreadOverTheCycle)
{
    struct Row
    {
        u32 batches;
        std::vector<u32> spreadsPerStep; // over the 10 steps of the cycle
    };
    const Row rows[] = {
        {30, {3, 3, 3, 3, 3, 3, 3, 3, 3, 3}},
        {5, {1, 1, 1, 1, 1, 0, 0, 0, 0, 0}},
        {13, {1, 1, 1, 1, 1, 1, 1, 2, 2, 2}},
        {0, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    u32 made = 0;
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.batches);
        // The buildings of the previous row must go, or their batches would be added to this row's
        // share.
        m_pEntities->DestroyAllEntities();
        PoliceShapes(row.batches);
        made += row.batches;
        IgniteRules(2);
        ASSERT_EQ(10u, m_pRules->GetCycleLength());
        std::vector<u32> seen;
        for (u32 step = 0; step < 10; ++step)
        {
            const u32 before = m_uSpreads;
            m_pRules->ComputeTransportLayersStep();
            seen.push_back(m_uSpreads - before);
        }
        EXPECT_EQ(row.spreadsPerStep, seen);
        // After one whole cycle nothing may be left over: no waiting batch, no half-computed
        // layer, and the step counter back at 0.
        EXPECT_EQ(0u, m_pTransport->CountPendingBatches());
        EXPECT_FALSE(m_pTransport->IsComputingLayer());
        EXPECT_EQ(0u, m_pRules->GetCycleStep());
    }
    // The sum of the table, 30 + 5 + 13 + 0. A changed or added row has to be matched here.
    EXPECT_EQ(48u, made);
}

// Health_1 follows the Ski timer and PoliceServices the Sim timer. The two Health_1 radii make two
// batches, so the spread count goes from 1 under Sim to 1 + 2 = 3 once Ski is active.
TEST_F(LayerRulesManager, OnlyTheActiveTimersLayersAreComputed)
{
    ShapeAt("Health_1", 0.0f, 0.0f, 60.0f, 1.0f);
    ShapeAt("Health_1", 0.0f, 0.0f, 70.0f, 1.0f);
    PoliceShapes(1);
    IgniteRules(20); // a cycle of one step: all pending work at once
    m_pRules->ComputeTransportLayersStep();
    EXPECT_EQ(1u, m_uSpreads);
    EXPECT_EQ(1u, Transport("PoliceServices")->GetUpdateCounter());
    EXPECT_EQ(0u, Transport("Health_1")->GetUpdateCounter());
    m_pClock->SetActiveTimer(oxFixedString("Ski"));
    m_pRules->OnNotify(E_NOTIFY_ACTIVE_TIMER, 0, nullptr);
    m_pRules->ComputeTransportLayersStep();
    EXPECT_EQ(3u, m_uSpreads);
    EXPECT_EQ(1u, Transport("Health_1")->GetUpdateCounter());
}

TEST_F(LayerRulesManager, ArrayLayersRefreshOnTheirTimersSteps)
{
    IgniteRules();
    std::vector<u32> skiSteps;
    for (u32 step = 0; step < 13; ++step)
    {
        const u32 before = Updates("CountSkiEvery4");
        m_pRules->RefreshArrayLayers(oxFixedString("Ski"), step);
        m_pRules->RefreshArrayLayers(oxFixedString("Sim"), step); // never the other timer's
        if (Updates("CountSkiEvery4") != before)
            skiSteps.push_back(step);
    }
    // The refresh falls on the last step of each run of four, where step % 4 is 3.
    EXPECT_EQ((std::vector<u32>{3, 7, 11}), skiSteps);

    // A modulo past the 60 buckets refreshes on its own steps only.
    m_pRules->RefreshArrayLayers(oxFixedString("Sim"), 73);
    EXPECT_EQ(0u, Updates("CountWideModulo"));
    // With a modulo of 75 the refresh is due when step % 75 is 74, so step 73 did nothing and 74
    // brings the one update.
    m_pRules->RefreshArrayLayers(oxFixedString("Sim"), 74);
    EXPECT_EQ(1u, Updates("CountWideModulo"));
    {
        // Two full recomputations give a single warning, and the update count stays at 1 after
        // them: a layer past the buckets takes no part in a full recomputation.
        tfRecordingLog log;
        m_pRules->RecomputeAllArrayLayers();
        m_pRules->RecomputeAllArrayLayers();
        EXPECT_EQ(1u, log.Count(oxLogType_WARNING,
                                "pesManagerLayer::RecomputeAllArrayLayers : layer <WideModulo> has RefreshStepModulo "
                                "75, past the 60 buckets; it is refreshed on its steps only"));
    }
    EXPECT_EQ(1u, Updates("CountWideModulo"));

    // Displayed-only layers: never without the display link, then while shown.
    struct Row
    {
        bool link;
        bool shown;
        u32 updates;
    };
    // The first row has the layer shown but no hook to ask, and that counts as not displayed.
    const Row rows[] = {{false, true, 0}, {true, false, 0}, {true, true, 1}};
    for (const Row& row : rows)
    {
        m_mUpdates.clear();
        pesViewLinks::s_Get().m_pfnIsLayerDisplayed = row.link ? &LayerRulesManager::Shown : nullptr;
        s_bShown = row.shown;
        // Steps 1 and 2 together hold one refresh step of this layer, hence one update in the last
        // row rather than two.
        m_pRules->RefreshArrayLayers(oxFixedString("Sim"), 1);
        m_pRules->RefreshArrayLayers(oxFixedString("Sim"), 2);
        m_pRules->RecomputeAllArrayLayers(); // displayed-only layers have no bucket
        EXPECT_EQ(row.updates, Updates("CountShownOnly"));
    }
}

TEST_F(LayerRulesManager, ComputeLayerProcessRefreshesWithTheActiveTimer)
{
    IgniteRules();
    m_pClock->SetActiveTimer(oxFixedString("Ski"));
    scTimer* ski = m_pClock->GetTimer(oxFixedString("Ski"));
    // ComputeLayerProcess takes no argument, so the step is put on the timer itself. Of these
    // steps only 3 and 7 leave 3 when divided by 4, which gives two refreshes.
    for (u32 step : {2u, 3u, 4u, 7u})
    {
        ski->SetCounters(0, step, 0);
        m_pRules->ComputeLayerProcess();
    }
    EXPECT_EQ(2u, Updates("CountSkiEvery4"));
}

TEST_F(LayerRulesManager, LoadingRecomputesTheLayers)
{
    struct Row
    {
        bool data;
        bool fullData; // the header flag: the transport layers come with the save
        u32 transportUpdates;
        f32 percent;
    };
    // Without a save nothing is computed for transport. A save without full data has the layer
    // computed once, and one with full data skips that because the values come with it. Both saves
    // see their progress go from 10 to 30.
    const Row rows[] = {{false, false, 0, 0.0f}, {true, false, 1, 30.0f}, {true, true, 0, 30.0f}};
    PoliceShapes(2);
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.fullData);
        IgniteRules();
        const u32 before = Transport("PoliceServices")->GetUpdateCounter();
        // Both flags are down before the load, so the checks below do not rest on a flag that was
        // already up.
        m_pParams->m_bWindNeedUpdate = false;
        m_pRules->SetPisteColorFlag(false);
        ShapeAt("Hub", 0.0f, 0.0f, 100.0f, 10.0f);
        cbSave save(E_SAVE_VERSION, 0);
        save.SetFullData(row.fullData);
        save.SetPercent(10.0f);
        m_pRules->OnNotify(pesManagerLayer::E_NOTIFY_CITY_LOADING, 0, row.data ? &save : nullptr);
        EXPECT_EQ(row.transportUpdates, Transport("PoliceServices")->GetUpdateCounter() - before);
        // In the row that passes null, the local save is untouched and keeps its 10 percent.
        EXPECT_EQ(row.data ? row.percent : 10.0f, save.GetPercent());
        // The arrays were recomputed: the piste colour layer drew the hubs and took the flag.
        EXPECT_FALSE(m_pRules->GetPisteColorFlag());
        EXPECT_LT(0.0f, Array("Array_PisteColor")->GetGrid()(32, 32));
        EXPECT_FALSE(m_pRules->GetMountainSlopeFlag());
    }
}

TEST_F(LayerRulesManager, EntityTransportLayersQueueOnce)
{
    IgniteRules();
    // Two records share one layer, to show that the queue holds a layer once per name and not once
    // per shape. The Hub record adds nothing to it.
    m_vRecords.push_back({Record{0, "CIRCLE", "PoliceServices", 50.0f, 0.0f, 0.0f, 1.0f},
                          Record{1, "CIRCLE", "PoliceServices", 80.0f, 0.0f, 0.0f, 1.0f},
                          Record{2, "CIRCLE", "Hub", 50.0f, 0.0f, 0.0f, 1.0f},
                          Record{3, "CIRCLE", "Health_1", 50.0f, 0.0f, 0.0f, 1.0f}});
    ceEntity* building = Building(Prototype(&m_vRecords.back()), 0.0f, 0.0f);
    ceEntity* bare = Building(Prototype(nullptr), 10.0f, 0.0f);
    m_pRules->AddEntityTransportLayers(building);
    // Adding the same building again must leave the queue as it is, and so must a building without
    // shapes or a null entity.
    m_pRules->AddEntityTransportLayers(building);
    m_pRules->AddEntityTransportLayers(bare);
    m_pRules->AddEntityTransportLayers(nullptr);
    const oxVector<slaLayerTransport*>& pending = m_pRules->GetPendingTransportLayers();
    ASSERT_EQ(2u, pending.size());
    EXPECT_EQ(Transport("PoliceServices"), pending[0]);
    EXPECT_EQ(Transport("Health_1"), pending[1]);
    // The hook of the transport layer manager reaches the queue.
    m_pTransport->GetUpdateMarkedLayersFunction()();
    EXPECT_TRUE(m_pRules->GetPendingTransportLayers().empty());
    EXPECT_EQ(1u, Transport("PoliceServices")->GetUpdateCounter());
    EXPECT_EQ(1u, Transport("Health_1")->GetUpdateCounter()); // a full computation ignores the timer
    // Two police shapes and one Health_1 shape, each spread once although the building was added
    // twice.
    EXPECT_EQ(3u, m_uSpreadShapes);
}

TEST_F(LayerRulesManager, FullComputationFinishesTheOneUnderWay)
{
    PoliceShapes(4);
    IgniteRules(2); // 4 batches over 10 steps: one a step
    m_pRules->ComputeTransportLayersStep();
    ASSERT_TRUE(m_pTransport->IsComputingLayer());
    EXPECT_EQ(1u, m_uSpreads);
    // Computation layers are never computed; a full computation finishes the running one first.
    m_pRules->ComputeTransportLayer(m_pTransport->GetComputationLayer(0));
    EXPECT_TRUE(m_pTransport->IsComputingLayer());
    tfRecordingLog log;
    // Health_1 has no shape here, so its own computation ends without a spread. The three police
    // batches still waiting run first and bring the count from 1 to 4.
    m_pRules->ComputeTransportLayer(Transport("Health_1"));
    EXPECT_EQ(0u, log.Count(oxLogType_ERROR));
    EXPECT_FALSE(m_pTransport->IsComputingLayer());
    EXPECT_EQ(1u, Transport("PoliceServices")->GetUpdateCounter());
    EXPECT_EQ(1u, Transport("Health_1")->GetUpdateCounter());
    EXPECT_EQ(4u, m_uSpreads);
    // The layer function hook computes through the manager.
    m_pTransport->ForceUpdateLayer(Transport("PoliceServices"));
    EXPECT_EQ(2u, Transport("PoliceServices")->GetUpdateCounter());
    // The forced update spreads all four batches again, whatever the cycle's share: 4 + 4 = 8.
    EXPECT_EQ(8u, m_uSpreads);
}

TEST_F(LayerRulesManager, ChunkAndResetsStartANewCycle)
{
    IgniteRules(2);
    ASSERT_NE(nullptr, m_pRules->GetSearchParams());
    struct Row
    {
        const char* what;
        std::function<bool(pesManagerLayer&)> call;
    };
    const Row rows[] = {
        {"CanSave", [](pesManagerLayer& m) { return m.CanSave(0); }},
        {"Reset", [](pesManagerLayer& m) { return m.Reset(1); }},
        {"load",
         [this](pesManagerLayer& m) {
             // Writes the manager and reads it back with the same save. Comparing the reader's
             // position with the written size shows that reading consumes exactly what writing
             // produced.
             auto out = NewWriter();
             cbSave save(E_SAVE_VERSION, 0);
             EXPECT_TRUE(m.SceneSerialize(*out, save));
             auto in = ReaderOf(*out);
             return m.SceneSerialize(*in, save) && in->Tell() == out->GetSize();
         }},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        // A step other than 0 is set before each call, otherwise the check after it would pass
        // without any reset.
        m_pRules->SetCycleStep(6);
        EXPECT_TRUE(row.call(*m_pRules));
        EXPECT_EQ(0u, m_pRules->GetCycleStep());
    }
    EXPECT_TRUE(m_pRules->Stop());
    // Stop drops the search parameters made at ignition, so a pointer taken from GetSearchParams
    // must not be kept across it.
    EXPECT_EQ(nullptr, m_pRules->GetSearchParams());
}
