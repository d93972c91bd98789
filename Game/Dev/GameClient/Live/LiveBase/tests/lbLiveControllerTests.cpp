#include <gtest/gtest.h>

#include "TestSupport/tfStringTable.h"
#include "cmNameRegistry.h"
#include "lbLiveController.h"
#include "lsnDBPrototype.h"
#include "lsnFactory.h"
#include "lsnLayoutEntryActor.h"
#include "mktVehicleManager.h"
#include "sltLayoutManager.h"

#include <memory>

namespace
{
const char* kWrongState = "wrong/corrupted internal state.";
}

TEST(lbLiveController, LifeCycleAsTheMainControllerDrivesIt)
{
    tfRecordingLog log;
    tfEnsureStringTable();
    cmRegistrySet registry;
    {
        lbLiveController live;
        EXPECT_EQ(&live, clLiveController::s_GetInstance());
        EXPECT_STREQ("clLiveController", live.GetName().c_str());

        ASSERT_TRUE(live.Init());
        EXPECT_EQ(clSimpleton::EState_STAGE1, live.GetInternalState());
        EXPECT_EQ(cmBaseManager::E_STATE_INITIALISED, live.GetState());
        ASSERT_NE(nullptr, live.GetLiveManagers());
        EXPECT_TRUE(live.GetLiveManagers()->empty());
        // Reachable as a domain manager while it lives.
        EXPECT_EQ(&live, registry.GetDomainManagers().Find(oxFixedString("clLiveController")));

        cmIgniteContext context;
        ASSERT_TRUE(live.Ignite(context));
        EXPECT_EQ(clSimpleton::EState_STAGE2, live.GetInternalState());
        EXPECT_EQ(cmBaseManager::E_STATE_IGNITED, live.GetState());

        ASSERT_TRUE(live.Stop());
        EXPECT_EQ(clSimpleton::EState_STAGE1, live.GetInternalState());
        ASSERT_TRUE(live.Exit());
        EXPECT_EQ(clSimpleton::EState_INSTANCE, live.GetInternalState());
        EXPECT_EQ(nullptr, live.GetLiveManagers());
        EXPECT_EQ(nullptr, registry.GetDomainManagers().Find(oxFixedString("clLiveController")));
    }
    EXPECT_TRUE(log.m_Records.empty());
    EXPECT_FALSE(clLiveController::s_HasInstance());
}

TEST(lbLiveController, ExitWithoutInitIsCorruption)
{
    tfRecordingLog log;
    tfEnsureStringTable();
    lbLiveController live;
    live.Init();
    live.Exit();
    log.Clear();
    live.Exit(); // no container any more, and the wrong stage
    EXPECT_TRUE(log.Has(oxLogType_ASSERT, "Corruption!", "m_pCtManagers && m_pCtManagers->empty()"));
    EXPECT_TRUE(log.Has(oxLogType_ASSERT, kWrongState, "( EState_STAGE1 == m_eInternalState)"));
    live.Init(); // back to STAGE1 so that the destruction is quiet
    live.Exit();
}

// The live layer's own services live with the controller, and its three layout entry kinds are
// made by the layout manager while the controller is ignited.
TEST(lbLiveController, OwnsTheActorServicesAndRegistersTheLiveEntryHandlers)
{
    tfRecordingLog log;
    tfEnsureStringTable();
    cmRegistrySet registry;
    sltLayoutManager layouts;
    ASSERT_TRUE(layouts.Init());
    EXPECT_EQ(nullptr, layouts.CreateEntry(sltELayoutEntryType_ACTOR));
    {
        lbLiveController live;
        ASSERT_TRUE(live.Init());
        EXPECT_EQ(live.GetPrototypeDatabase(), lsnDBPrototype::s_GetInstance());
        EXPECT_EQ(live.GetFactory(), lsnFactory::s_GetInstance());
        EXPECT_EQ(live.GetVehicleManager(), mktVehicleManager::s_FindInstance());
        ASSERT_TRUE(live.Ignite(cmIgniteContext()));
        EXPECT_TRUE(live.GetPrototypeDatabase()->IsLoaded());
        const struct
        {
            sltELayoutEntryType type;
            const char* classFile;
        } rows[] = {
            {sltELayoutEntryType_ACTOR, "data/design/editor/actor.class"},
            {sltELayoutEntryType_SAYNETE, "data/design/editor/saynete.class"},
            {sltELayoutEntryType_BEACON, "data/design/editor/beacon.class"},
        };
        for (const auto& row : rows)
        {
            std::unique_ptr<sltLayoutEntry> entry(layouts.CreateEntry(row.type));
            ASSERT_NE(nullptr, entry);
            EXPECT_EQ(row.type, entry->GetType());
            EXPECT_STREQ(row.classFile, layouts.GetEntryClassFile(row.type).c_str());
        }
        std::unique_ptr<sltLayoutEntry> actor(layouts.CreateEntry(sltELayoutEntryType_ACTOR));
        EXPECT_NE(nullptr, dynamic_cast<lsnLayoutEntryActor*>(actor.get()));
        ASSERT_TRUE(live.Stop());
        EXPECT_EQ(nullptr, layouts.CreateEntry(sltELayoutEntryType_SAYNETE));
        ASSERT_TRUE(live.Exit());
        EXPECT_FALSE(lsnDBPrototype::s_HasInstance());
        EXPECT_FALSE(lsnFactory::s_HasInstance());
        EXPECT_EQ(nullptr, mktVehicleManager::s_FindInstance());
    }
    layouts.Exit();
    EXPECT_EQ(0u, log.CountAsserts());
}
