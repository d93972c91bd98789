/*
 * Runs a complete sbSimManager whose thirteen sub-managers come from a recording factory, and
 * compares the order of their calls with fixed lists. The fixture publishes its journal through a
 * static pointer, the recorders add to it, and the tests read back the names logged for one kind
 * of call. They cover the life cycle and scene events, an Init with one failing sub-manager, and
 * scene chunks of two versions.
 */
#include <gtest/gtest.h>

#include "TestSupport/sbRecordingManagers.h"
#include "TestSupport/sbSimTestFixture.h"
#include "srsResourceManager.h"

namespace
{
using Names = std::vector<std::string>;

class sbSimManagerTest : public sbSimTest
{
protected:
    void SetUp() override
    {
        sbSimTest::SetUp();
        // Set before the factory, so that a manager built by it finds a journal to record in.
        sbCallJournal::Current() = &m_oJournal;
        sbSimManager::s_SetFactory(sbMakeRecordingSimFactory());
    }
    void TearDown() override
    {
        sbSimManager::s_ResetFactory();
        // The pointer is static but the journal belongs to the fixture, which gtest builds anew
        // for each test; left set, it would dangle.
        sbCallJournal::Current() = nullptr;
        sbSimTest::TearDown();
    }
    sbCallJournal m_oJournal;
};

// Expected order of the Init calls, also when one of them fails. Ignite differs: there
// sbSceneManager moves from seventh place to first.
const Names k_CreationOrder = {"sbSimMessenger",   "sbGridManager",      "slaLayerManager",   "scuCultureManager",
                               "scCityManager",    "slvLevelManager",    "sbSceneManager",    "sltLayoutManager",
                               "spAreaManager",    "stTransportManager", "ssfSurfaceManager", "scnFeedbackManager",
                               "saSimAlertManager"};
} // namespace

TEST_F(sbSimManagerTest, LifeCycleAndSceneOrders)
{
    tfRecordingLog log;
    sbSimManager sim;
    ASSERT_TRUE(sim.Init());
    EXPECT_EQ(&sim, sim.GetSimLinks().m_pSimManager);
    EXPECT_EQ(sim.GetTransportManager(), sim.GetSimLinks().m_pTransportManager);
    ASSERT_NE(nullptr, sim.GetCityManager());
    // Compares addresses: the city manager must point at the simulation's own links, not at a
    // copy.
    EXPECT_EQ(&sim.GetSimLinks(), sim.GetCityManager()->GetSimLinks());

    cmIgniteContext context;
    EXPECT_TRUE(sim.Ignite(context));
    // The city's resource manager is ignited by the simulation, before the culture manager.
    EXPECT_EQ(cmBaseManager::E_STATE_IGNITED, sim.GetCityManager()->GetResourceManager()->GetState());
    EXPECT_TRUE(sim.SceneCreate(0));
    EXPECT_TRUE(sim.SceneDestroy(0));
    sim.OnEntityAdded(nullptr);
    sim.OnEntityRemoved(nullptr);
    sim.OnComponentAdded(nullptr, nullptr);
    sim.OnComponentRemoved(nullptr, nullptr);
    EXPECT_TRUE(sim.Stop());
    EXPECT_TRUE(sim.Exit());
    // The getters no longer reach the managers, so the order checks below rely on the journal
    // alone.
    EXPECT_EQ(nullptr, sim.GetSceneManager());

    // Teardown is not setup reversed, so each list is spelled out. Exit repeats the first ten
    // names of Stop, but sbSimMessenger, third from last in Stop, comes last in Exit. Both scene
    // rows leave out sbSimMessenger and scuCultureManager. EntityRemoved is EntityAdded reversed,
    // while ComponentRemoved still has sbGridManager ahead of stTransportManager.
    const struct
    {
        const char* kind;
        Names expected;
    } cases[] = {
        {"Init", k_CreationOrder},
        {"Ignite",
         {"sbSceneManager", "sbSimMessenger", "sbGridManager", "stTransportManager", "slaLayerManager",
          "scuCultureManager", "scCityManager", "slvLevelManager", "sltLayoutManager", "spAreaManager",
          "ssfSurfaceManager", "scnFeedbackManager", "saSimAlertManager"}},
        {"Stop",
         {"saSimAlertManager", "scnFeedbackManager", "ssfSurfaceManager", "stTransportManager", "spAreaManager",
          "sltLayoutManager", "sbSceneManager", "slvLevelManager", "scuCultureManager", "scCityManager",
          "sbSimMessenger", "slaLayerManager", "sbGridManager"}},
        {"Exit",
         {"saSimAlertManager", "scnFeedbackManager", "ssfSurfaceManager", "stTransportManager", "spAreaManager",
          "sltLayoutManager", "sbSceneManager", "slvLevelManager", "scuCultureManager", "scCityManager",
          "slaLayerManager", "sbGridManager", "sbSimMessenger"}},
        {"SceneCreate",
         {"sbSceneManager", "sbGridManager", "slaLayerManager", "stTransportManager", "scCityManager",
          "slvLevelManager", "spAreaManager", "ssfSurfaceManager", "scnFeedbackManager", "sltLayoutManager",
          "saSimAlertManager"}},
        {"SceneDestroy",
         {"saSimAlertManager", "sltLayoutManager", "scnFeedbackManager", "ssfSurfaceManager", "spAreaManager",
          "sbGridManager", "slaLayerManager", "stTransportManager", "scCityManager", "slvLevelManager",
          "sbSceneManager"}},
        {"EntityAdded",
         {"sbGridManager", "slaLayerManager", "stTransportManager", "sltLayoutManager", "spAreaManager",
          "ssfSurfaceManager"}},
        {"EntityRemoved",
         {"ssfSurfaceManager", "spAreaManager", "sltLayoutManager", "stTransportManager", "slaLayerManager",
          "sbGridManager"}},
        // The transport manager hears of components through the grid manager.
        {"ComponentAdded",
         {"sbGridManager", "stTransportManager", "slaLayerManager", "sltLayoutManager", "spAreaManager"}},
        {"ComponentRemoved",
         {"spAreaManager", "sltLayoutManager", "slaLayerManager", "sbGridManager", "stTransportManager"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(c.expected, m_oJournal.Of(c.kind));
    }
}

TEST_F(sbSimManagerTest, FailingInitStillInitialisesTheLaterOnes)
{
    // The first, fifth and last names of k_CreationOrder, so a failure is tried at both ends and
    // in between.
    for (const char* failing : {"sbSimMessenger", "scCityManager", "saSimAlertManager"})
    {
        SCOPED_TRACE(failing);
        // Assigning keeps the journal at the address the static pointer holds, and drops the calls
        // and the failing name of the previous round.
        m_oJournal = sbCallJournal();
        m_oJournal.m_FailingInits.insert(failing);
        sbSimManager sim;
        EXPECT_FALSE(sim.Init());
        EXPECT_EQ(k_CreationOrder, m_oJournal.Of("Init"));
        // The last manager created exists even in the round where its own Init fails.
        EXPECT_NE(nullptr, sim.GetAlertManager());
        sim.Exit();
    }
}

TEST_F(sbSimManagerTest, SceneChunkPartsByVersion)
{
    tfRecordingLog log;
    sbSimManager sim;
    ASSERT_TRUE(sim.Init());

    // Version 7, as written.
    auto out = NewWriter();
    {
        cbSave save(E_SAVE_VERSION, 0);
        EXPECT_TRUE(sim.SceneSerialize(*out, save));
    }
    const Names all = {"sbSceneManager",     "slvLevelManager",  "sbGridManager",    "slaLayerManager",
                       "stTransportManager", "scCityManager",    "spAreaManager",    "ssfSurfaceManager",
                       "scnFeedbackManager", "sltLayoutManager", "saSimAlertManager"};
    EXPECT_EQ(all, m_oJournal.Of("SceneSerialize"));

    // A version-3 chunk holds the parts that existed then, in the same order.
    const Names version3 = {"sbSceneManager",     "slvLevelManager", "sbGridManager", "slaLayerManager",
                            "stTransportManager", "scCityManager",   "spAreaManager", "ssfSurfaceManager"};
    auto old = NewWriter();
    {
        cbSave save(E_SAVE_VERSION, 0);
        // The tag stays alive until the block ends, so the eight parts are written within its
        // scope and it is gone before the stream is read.
        cbSerializeTag chunk(*old, 3);
        cmBaseManager* parts[] = {sim.GetSceneManager(), sim.GetLevelManager(),     sim.GetGridManager(),
                                  sim.GetLayerManager(), sim.GetTransportManager(), sim.GetCityManager(),
                                  sim.GetAreaManager(),  sim.GetSurfaceManager()};
        for (cmBaseManager* part : parts)
            part->SceneSerialize(*old, save);
    }
    struct
    {
        std::shared_ptr<oxStreamBin> bytes;
        Names parts;
    } reads[] = {{out, all}, {old, version3}};
    for (const auto& r : reads)
    {
        // Writing the old chunk by hand also called the recorders, so the journal must be emptied
        // before each read.
        m_oJournal.m_vCalls.clear();
        auto in = ReaderOf(*r.bytes);
        // Both reads use the same save version; what tells them apart is the version in the chunk
        // itself, 3 for the old one.
        cbSave load(E_SAVE_VERSION, 0);
        EXPECT_TRUE(sim.SceneSerialize(*in, load));
        EXPECT_EQ(r.parts, m_oJournal.Of("SceneSerialize"));
        // The read must end exactly at the end of the stream: a part skipped or read in excess
        // would leave the position elsewhere.
        EXPECT_EQ(r.bytes->GetSize(), in->Tell());
    }
    EXPECT_EQ(0u, log.Count(oxLogType_ERROR));
    sim.Exit();
}
