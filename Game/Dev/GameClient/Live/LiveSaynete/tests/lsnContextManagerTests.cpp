/*
 * Drives lsnContextManager with a camera the tests control: callbacks in lbLiveLinks read a
 * file-level camera record, and entities are put by hand into the manager's visible-node lists. A
 * scan turns those lists into context sets, after which the tests check which contexts are in
 * range and which bindings the controllers activate or delete. Deletions are counted by a binding
 * subclass, asserts and errors by a recording log. The link table, the switches, the time-out and
 * the frame counters are static, so they are set or restored around the tests that touch them. The
 * last cases check the statistics text in a headless engine, the manager's life under
 * lsnSayneteManager, and the time-out setting.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport/ceTestWorld.h"
#include "TestSupport/tfRecordingLog.h"
#include "lsnActor.h"
#include "lsnActorPool.h"
#include "lsnActorStatic.h"
#include "lsnDBPrototype.h"
#include "lsnFactory.h"
#include "mgEngineTestFixture.h"
#include "mgFontCtrl.h"
#include "mpColor.h"
#include "mpPropertyManager.h"
#include "cbGlobalSettings.h"
#include "cglTimeDesc.h"
#include "cglTimer.h"
#include "cglTimerSignal.h"
#include "cmBaseManager.h"
#include "lbLiveLinks.h"
#include "lsnBinding.h"
#include "lsnCoContext.h"
#include "lsnContextController.h"
#include "lsnContextManager.h"
#include "lsnSayneteManager.h"
#include "lsnSayneteController.h"
#include "cmNameRegistry.h"
#include "oxLog.h"
#include "sltCoLayouts.h"
#include "stCoTransportLine.h"

namespace
{
// The camera as the test sets it: eye, target, height and live group.
struct ContextTestCamera
{
    // With the eye at the origin, a building's x coordinate is also its distance, so the positions
    // in the tests can be read directly as ranges.
    P3f m_Eye{0.f, 0.f, 0.f};
    // The target stays at the origin: the eye alone moves the camera.
    P3f m_Target{0.f, 0.f, 0.f};
    // Holds the height and the live group. The live group is filled by SetUp, since the default
    // record has not been through LiveData.
    lbLiveCameraData m_Data;
};
// Global because the link callbacks are plain function pointers and receive no fixture. SetUp
// assigns a fresh value, so an eye moved by one test does not reach the next.
ContextTestCamera g_ContextCamera;

// Reads the global at call time, so a test moves the camera just by writing m_Eye.
bool ContextEyeTarget(P3f& eye, P3f& target)
{
    eye = g_ContextCamera.m_Eye;
    target = g_ContextCamera.m_Target;
    return true;
}
// Editing m_Data changes what this reports from the next call on. The record sent with
// E_NOTIFY_CAMERA_DATA is a separate copy, so a test can change either one without the other.
bool ContextCameraData(lbLiveCameraData& out)
{
    out = g_ContextCamera.m_Data;
    return true;
}
// A camera-data record of the test is an lbLiveCameraData itself.
bool ContextDescribe(const void* record, lbLiveCameraData& out)
{
    // Null is answered with false and leaves out untouched.
    if (!record)
        return false;
    // A static_cast from void checks nothing: whatever is sent as a camera-data record has to be
    // exactly an lbLiveCameraData.
    out = *static_cast<const lbLiveCameraData*>(record);
    return true;
}

lsnCameraData LiveData(bool scenes, bool vehicles, bool pedestrians, bool autofill)
{
    lsnCameraData data;
    data.m_bSayneteVisible = scenes;
    data.m_bVehicleVisible = vehicles;
    data.m_bPedestrianVisible = pedestrians;
    data.m_bAutofillEnabled = autofill;
    data.m_uDistanceMax = 150;
    return data;
}

// A binding that counts its deletions.
class CountedBinding : public lsnBinding
{
public:
    // Keeps a reference to the caller's counter, which therefore has to outlive the binding.
    CountedBinding(u32& deletions, bool alwaysVisible) : m_rDeletions(deletions) { SetAlwaysVisible(alwaysVisible); }
    // The base destructor is virtual, so a delete through an lsnBinding pointer is counted too,
    // whether a controller or the test makes it.
    ~CountedBinding() override { ++m_rDeletions; }

private:
    u32& m_rDeletions;
};

// A layouts component without prototype section whose announcement the test makes.
class AnnouncingLayouts : public sltCoLayouts
{
public:
    // Does not call the base version, so the layouts keep what their constructor gave them.
    bool OnCreate(ceEntity*, ceEntityPrototype*) override { return true; }
    // Returns what s_SetAnnouncing gives back; the caller passes that in again afterwards to end
    // the announcement.
    static sltCoLayouts* Announce(sltCoLayouts* layouts) { return s_SetAnnouncing(layouts); }
};

// Both the frame delta and raster slot 0 get the same step, so code reading either one sees the
// same time pass.
cglTimeDesc Step(f32 dt)
{
    cglTimeDesc time;
    time.m_fDeltaTime = dt;
    time.m_fRasterDelta[0] = dt;
    return time;
}

// Runs a context manager on its own, without the lsnSayneteManager that owns it in the
// ContextManagerOwner tests, so each test decides when a frame, a scan or a notification happens.
class ContextManager : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Copies the whole table before any pointer is replaced; TearDown writes it back in one
        // assignment.
        m_SavedLinks = lbLiveLinks::s_Get();
        lbLiveLinks& links = lbLiveLinks::s_Get();
        links.m_pfnCameraEyeTarget = &ContextEyeTarget;
        links.m_pfnCameraData = &ContextCameraData;
        links.m_pfnDescribeCameraData = &ContextDescribe;
        g_ContextCamera = ContextTestCamera();
        // Everything is visible and autofill is off, so a network pass comes one frame after the
        // move that asked for it.
        g_ContextCamera.m_Data.m_LiveData = LiveData(true, true, true, false);
        // The switches and the time-out outlive a test. Setting them here keeps a test that
        // suspended the manager or switched it off from deciding how the next one starts.
        lsnContextManager::s_SetEnabled(true);
        lsnContextManager::s_SetSuspended(false);
        lsnContextManager::s_SetTimeOut(1.0f);
        m_World.AddPool<lsnCoContext>(lsnCoContext::s_szTypeName, lsnCoContext::E_COMPONENT_TYPE, 0, nullptr,
                                      &m_Manager);
        m_pPattern = m_World.AddPattern("BUILDING", {lsnCoContext::s_szTypeName});
        // A fatal failure here ends SetUp; gtest then skips the test body but still calls
        // TearDown.
        ASSERT_TRUE(m_Manager.Init());
        ASSERT_TRUE(m_Manager.Ignite(cmIgniteContext()));
        // The stored live group comes with a camera-data switch.
        m_Record = g_ContextCamera.m_Data;
        m_Manager.OnNotify(lsnContextManager::E_NOTIFY_CAMERA_DATA, 0, &m_Record);
    }
    // Entities go first, while the manager and the component pools still exist. Stop and Exit then
    // undo Ignite and Init in reverse order.
    void TearDown() override
    {
        ceTestWorld::DestroyEntities(m_vEntities);
        m_Manager.Stop();
        m_Manager.Exit();
        lbLiveLinks::s_Get() = m_SavedLinks;
        lsnContextManager::s_SetEnabled(true);
        lsnContextManager::s_SetSuspended(false);
    }
    // A new enabled building at that place, listed as a drawn building node.
    lsnCoContext* NewBuilding(const P3f& position, bool listed = true)
    {
        // Each entity sits on the heap behind its own pointer, so the raw addresses stored in the
        // node lists stay valid when this vector grows.
        m_vEntities.push_back(std::make_unique<ceEntity>());
        // EXPECT and not ASSERT, because gtest's fatal assertions need a function returning void.
        EXPECT_TRUE(m_vEntities.back()->Init(m_World.AddPrototype(m_pPattern)));
        m_vEntities.back()->Enable();
        if (listed)
            m_Manager.GetVisibleNodes(lsnContextRegistry::E_BUILDING)
                .push_back({m_vEntities.back().get(), position, true});
        return static_cast<lsnCoContext*>(m_vEntities.back()->GetComponent(lsnCoContext::E_COMPONENT_TYPE));
    }
    // The controller takes the binding over and deletes it on removal, so the returned pointer
    // must not be used after a step that may remove it. A null context gives a binding that hangs
    // on no building and is reachable through its controller alone.
    CountedBinding* Bind(u32 controller, lsnCoContext* context, bool alwaysVisible = false)
    {
        auto* binding = new CountedBinding(m_uDeletions, alwaysVisible);
        m_Manager.GetController(controller)->AddBinding(context, binding);
        return binding;
    }
    // Moves the eye so the next frame rescans.
    void Move() { g_ContextCamera.m_Eye.x += 1.f; }
    // Membership is not the same as being in range: a context that leaves range stays in its set
    // with IsInRange turned false, so the tests check the two separately.
    bool InSet(u32 mask, const lsnCoContext* context) const
    {
        for (const lsnCoContext* c : m_Manager.GetContexts(mask))
            if (c == context)
                return true;
        return false;
    }

    lbLiveLinks m_SavedLinks;
    ceTestWorld m_World;
    lsnContextManager m_Manager;
    ceEntityPattern* m_pPattern = nullptr;
    std::vector<std::unique_ptr<ceEntity>> m_vEntities;
    // Starts as a copy of the global camera data. Tests change its live group and send it again to
    // act out a camera switch.
    lbLiveCameraData m_Record;
    // Runs on through the whole test, so the expected figures are totals since SetUp and not the
    // count of the last step.
    u32 m_uDeletions = 0;
    tfRecordingLog m_Log;
};
} // namespace

TEST_F(ContextManager, InitMakesTheFiveControllersInPassOrderAndTheSetsFollowCreationOrder)
{
    for (u32 i = 0; i < lsnContextManager::E_CONTROLLER_COUNT; ++i)
    {
        ASSERT_NE(nullptr, m_Manager.GetController(i));
        // STAGE2 is the state after both Init and Ignite; the owner test sees a controller fall
        // back to STAGE1 on Stop.
        EXPECT_EQ(clSimpleton::EState_STAGE2, m_Manager.GetController(i)->GetInternalState());
    }
    std::vector<lsnCoContext*> made;
    for (int i = 0; i < 4; ++i)
        made.push_back(NewBuilding(P3f(10.f * (f32)i, 0.f, 0.f)));
    // Listed in reverse: the set order is the order the contexts were made in.
    std::reverse(m_Manager.GetVisibleNodes(lsnContextRegistry::E_BUILDING).begin(),
                 m_Manager.GetVisibleNodes(lsnContextRegistry::E_BUILDING).end());
    // Calling the scan directly avoids any dependence on camera movement or timers.
    m_Manager.Rescan();
    const auto& set = m_Manager.GetContexts(lsnContextRegistry::E_BUILDING);
    // The nodes are listed at x = 30, 20, 10, 0 while the contexts were made at 0, 10, 20, 30, so
    // a set that followed list order would fail this comparison.
    EXPECT_EQ(made, std::vector<lsnCoContext*>(set.begin(), set.end()));
    EXPECT_TRUE(m_Manager.GetContexts(lsnContextRegistry::E_NETWORK).empty());
    EXPECT_EQ(0u, m_Log.Count(oxLogType_ASSERT));
}

TEST_F(ContextManager, RangeIsTheCameraDistanceMaxAndNodesWithoutTheFlagAreSkipped)
{
    struct Row
    {
        f32 x;
        bool in;
    };
    // The limit is inclusive: with the eye at 0 and a maximum of 150, a node at 150.0 is in and
    // one at 150.1 is out.
    const Row rows[] = {{149.9f, true}, {150.0f, true}, {150.1f, false}};
    for (const Row& row : rows)
    {
        // Not listed, so the scan at the end of the test meets nothing but nodes it has to skip
        // and the set must come out empty.
        lsnCoContext* context = NewBuilding(P3f(row.x, 0.f, 0.f), false);
        const lsnVisibleNode node{context->GetEntity(), P3f(row.x, 0.f, 0.f), true};
        EXPECT_EQ(row.in, m_Manager.IsInRange(node, context->GetEntity())) << row.x;
    }
    lsnCoContext* unflagged = NewBuilding(P3f(1.f, 0.f, 0.f));
    // back() is the node NewBuilding has just added, so the flag has to be cleared before the next
    // building is listed.
    m_Manager.GetVisibleNodes(lsnContextRegistry::E_BUILDING).back().m_bFlag32 = false;
    lsnCoContext* disabled = NewBuilding(P3f(2.f, 0.f, 0.f));
    // At a distance of 2 the range cannot be the reason for refusing this one; the disabled entity
    // is.
    disabled->GetEntity()->Disable();
    EXPECT_FALSE(m_Manager.IsInRange({disabled->GetEntity(), P3f(2.f, 0.f, 0.f), true}, disabled->GetEntity()));
    EXPECT_FALSE(m_Manager.IsInRange({nullptr, P3f(2.f, 0.f, 0.f), true}, nullptr));
    // A node without an entity must be passed over by the scan as well, not just refused by
    // IsInRange.
    m_Manager.GetVisibleNodes(lsnContextRegistry::E_BUILDING).push_back({nullptr, P3f(0.f, 0.f, 0.f), true});
    m_Manager.Rescan();
    EXPECT_FALSE(InSet(lsnContextRegistry::E_BUILDING, unflagged));
    EXPECT_FALSE(InSet(lsnContextRegistry::E_BUILDING, disabled));
    EXPECT_TRUE(m_Manager.GetContexts(lsnContextRegistry::E_BUILDING).empty());
}

TEST_F(ContextManager, ARoadIsInRangeByItsNearestPathPointAndJoinsTheNetworkSet)
{
    m_World.AddPool<stCoTransportLine>("STCOTRANSPORTLINE", stCoTransportLine::E_COMPONENT_TYPE);
    ceEntityPattern* road = m_World.AddPattern("ROAD", {"STCOTRANSPORTLINE", lsnCoContext::s_szTypeName});
    struct Row
    {
        f32 nearest;
        bool in;
    };
    const Row rows[] = {{149.9f, true}, {150.0f, true}, {150.1f, false}};
    for (const Row& row : rows)
    {
        m_vEntities.push_back(std::make_unique<ceEntity>());
        ceEntity* entity = m_vEntities.back().get();
        ASSERT_TRUE(entity->Init(m_World.AddPrototype(road)));
        entity->Enable();
        auto* line = static_cast<stCoTransportLine*>(entity->GetComponent(stCoTransportLine::E_COMPONENT_TYPE));
        ASSERT_NE(nullptr, line);
        // Path points far, nearest, far: the node's own position does not count.
        for (f32 x : {400.f, row.nearest, 300.f})
        {
            stTransportSection section;
            // The deciding point is the middle one of three, so looking at just the first or the
            // last point gives a wrong answer. For the first row the starts are 400, 149.9 and
            // 300, and 149.9 counts.
            section.SetStart(P3f(x, 0.f, 0.f));
            line->EditSections().push_back(section);
        }
        // The node stands on the eye, yet the 150.1 row is out, so its position is not what is
        // measured. Its flag is false, yet two rows are in, so a road does not need the flag a
        // building needs.
        const lsnVisibleNode node{entity, P3f(0.f, 0.f, 0.f), false};
        EXPECT_EQ(row.in, m_Manager.IsInRange(node, entity)) << row.nearest;
        m_Manager.GetVisibleNodes(lsnContextRegistry::E_NETWORK).push_back(node);
    }
    m_Manager.Rescan();
    // Two of the three rows are within 150; the third road was listed but must not join the set.
    EXPECT_EQ(2u, m_Manager.GetContexts(lsnContextRegistry::E_NETWORK).size());
    EXPECT_TRUE(m_Manager.GetContexts(lsnContextRegistry::E_BUILDING).empty());
}

TEST_F(ContextManager, ALayoutChangeRemovesTheBindingsOfEveryControllerButTraffic)
{
    m_World.AddPool<AnnouncingLayouts>("SLTCOLAYOUTS", sltCoLayouts::E_COMPONENT_TYPE);
    ceEntityPattern* pattern = m_World.AddPattern("LAIDOUT", {"SLTCOLAYOUTS", lsnCoContext::s_szTypeName});
    m_vEntities.push_back(std::make_unique<ceEntity>());
    ceEntity* entity = m_vEntities.back().get();
    ASSERT_TRUE(entity->Init(m_World.AddPrototype(pattern)));
    entity->Enable();
    auto* context = static_cast<lsnCoContext*>(entity->GetComponent(lsnCoContext::E_COMPONENT_TYPE));
    auto* layouts = static_cast<sltCoLayouts*>(entity->GetComponent(sltCoLayouts::E_COMPONENT_TYPE));
    ASSERT_NE(nullptr, layouts);
    // This is the one binding here that is not always visible, and still the one that survives:
    // what counts on a layout change is the controller, not visibility.
    CountedBinding* traffic = Bind(lsnContextManager::E_TRAFIC, context);
    for (u32 controller : {lsnContextManager::E_DECORATION, lsnContextManager::E_SAYNETE, lsnContextManager::E_ORPHAN,
                           lsnContextManager::E_BEACON})
        Bind(controller, context, true);
    // Another entity's announcement, and none, change nothing.
    m_Manager.OnNotify(lsnContextManager::E_NOTIFY_LAYOUT, 0, nullptr);
    EXPECT_EQ(0u, m_uDeletions);
    // The notification itself carries a null pointer, so the announcing layouts are how the
    // manager learns whose bindings to remove. The former value is put back right after the call.
    sltCoLayouts* outer = AnnouncingLayouts::Announce(layouts);
    m_Manager.OnNotify(lsnContextManager::E_NOTIFY_LAYOUT, 0, nullptr);
    AnnouncingLayouts::Announce(outer);
    // One each from decoration, scene, orphan and beacon.
    EXPECT_EQ(4u, m_uDeletions);
    EXPECT_EQ(traffic, context->GetFirstBinding());
    // The binding is first in the context's list and has no successor, so it is the only one left.
    EXPECT_EQ(nullptr, traffic->m_pNextBinding);
}

TEST_F(ContextManager, ContextsLeavingRangeStayInTheSetAndLoseTheirFreeBindings)
{
    lsnCoContext* context = NewBuilding(P3f(10.f, 0.f, 0.f));
    m_Manager.Rescan();
    ASSERT_TRUE(context->IsInRange());
    Bind(lsnContextManager::E_TRAFIC, context);
    // The building at 10 is now 490 away, well past the limit of 150.
    g_ContextCamera.m_Eye = P3f(500.f, 0.f, 0.f);
    m_Manager.Rescan();
    // Leaving range clears the flag and frees bindings but does not erase the context; a reset or
    // the removal of the component does that.
    EXPECT_TRUE(InSet(lsnContextRegistry::E_BUILDING, context));
    EXPECT_FALSE(context->IsInRange());
    EXPECT_EQ(nullptr, context->GetFirstBinding());
    EXPECT_EQ(1u, m_uDeletions);
}

// One scan after the camera left releases every free binding of the context, not only its first:
// the camera standing still away brings no later scan.
TEST_F(ContextManager, OneScanOutOfRangeReleasesEveryFreeBindingOfTheContext)
{
    lsnCoContext* context = NewBuilding(P3f(10.f, 0.f, 0.f));
    m_Manager.Rescan();
    ASSERT_TRUE(context->IsInRange());
    // The always-visible decoration is the third of five, so a loop that stops at it would leave
    // bindings behind from whichever end it walks.
    for (int i = 0; i < 5; ++i)
        Bind(lsnContextManager::E_DECORATION, context, i == 2);
    Bind(lsnContextManager::E_SAYNETE, context);
    CountedBinding* scene = Bind(lsnContextManager::E_SAYNETE, context, true);
    g_ContextCamera.m_Eye = P3f(500.f, 0.f, 0.f);
    m_Manager.Rescan();
    // The five decorations (the always-visible one too) and the free scene go; the always-visible
    // scene stays bound.
    EXPECT_EQ(6u, m_uDeletions);
    EXPECT_EQ(scene, context->GetFirstBinding());
    EXPECT_EQ(nullptr, scene->m_pNextBinding);
    EXPECT_TRUE(m_Manager.GetController(lsnContextManager::E_DECORATION)->GetFreeBindings().empty());
    EXPECT_TRUE(m_Manager.GetController(lsnContextManager::E_DECORATION)->GetAlwaysVisibleBindings().empty());
}

TEST_F(ContextManager, SwitchedOffRemovesEveryBindingEachFrameAndSuspendedKeepsThem)
{
    lsnCoContext* context = NewBuilding(P3f(10.f, 0.f, 0.f));
    Bind(lsnContextManager::E_DECORATION, context, true);
    // Attached to no context, so a removal that merely walks the contexts would not find it.
    Bind(lsnContextManager::E_SAYNETE, nullptr);
    // Suspended: no pass, no controller step (a queued removal stays queued).
    lsnContextManager::s_SetSuspended(true);
    CountedBinding* queued = Bind(lsnContextManager::E_TRAFIC, context);
    // Queuing deletes nothing yet; the removal is carried out by the controller's own FrameUpdate,
    // which makes the deletion count show whether the controller was stepped.
    m_Manager.GetController(lsnContextManager::E_TRAFIC)->QueueRemoval(queued);
    for (int i = 0; i < 3; ++i)
        m_Manager.FrameUpdate(Step(1.f));
    EXPECT_EQ(0u, m_uDeletions);
    EXPECT_EQ(0u, m_Manager.GetFlags() & lsnContextManager::E_FLAG_ENABLED);
    // Nothing here called Rescan, so the context entered the set during the suspended frames:
    // suspension holds back passes and controller steps, not the scan.
    EXPECT_TRUE(m_Manager.GetContexts(lsnContextRegistry::E_BUILDING).empty() == false);
    lsnContextManager::s_SetSuspended(false);
    // A step of zero time is enough, as a queued removal does not wait for a timer.
    m_Manager.GetController(lsnContextManager::E_TRAFIC)->FrameUpdate(Step(0.f));
    EXPECT_EQ(1u, m_uDeletions);
    // Switched off: everything goes, every frame.
    lsnContextManager::s_SetEnabled(false);
    m_Manager.FrameUpdate(Step(0.1f));
    // The earlier traffic removal plus the always-visible decoration and the scene without a
    // context.
    EXPECT_EQ(3u, m_uDeletions);
    EXPECT_EQ(nullptr, context->GetFirstBinding());
    // Bound while the manager is already off, to show that the removal is repeated each frame and
    // not made once at the switch.
    Bind(lsnContextManager::E_ORPHAN, nullptr, true);
    m_Manager.FrameUpdate(Step(0.1f));
    EXPECT_EQ(4u, m_uDeletions);
    EXPECT_EQ(0u, m_Manager.GetFlags() & lsnContextManager::E_FLAG_ENABLED);
    lsnContextManager::s_SetEnabled(true);
    // The flag is brought up to date by the frame, so switching on shows after the next
    // FrameUpdate.
    m_Manager.FrameUpdate(Step(0.1f));
    EXPECT_NE(0u, m_Manager.GetFlags() & lsnContextManager::E_FLAG_ENABLED);
}

TEST_F(ContextManager, ACameraHidingLiveContentStepsOnlyTrafficAndScenesAndDropsFreeBindings)
{
    lsnCoContext* context = NewBuilding(P3f(10.f, 0.f, 0.f));
    m_Manager.FrameUpdate(Step(0.1f));
    ASSERT_TRUE(InSet(lsnContextRegistry::E_BUILDING, context));
    // No notification is sent here; the frame has to pick up the hidden content through the camera
    // callback.
    g_ContextCamera.m_Data.m_LiveData = LiveData(false, false, false, false);
    CountedBinding* decoration = Bind(lsnContextManager::E_DECORATION, context);
    CountedBinding* traffic = Bind(lsnContextManager::E_TRAFIC, context);
    // One removal is queued in each controller, so a count of 1 after the frame tells that just
    // one of the two was stepped.
    m_Manager.GetController(lsnContextManager::E_DECORATION)->QueueRemoval(decoration);
    m_Manager.GetController(lsnContextManager::E_TRAFIC)->QueueRemoval(traffic);
    m_Manager.FrameUpdate(Step(0.1f));
    // The traffic controller ran its queued removal, the decoration controller did not.
    EXPECT_EQ(1u, m_uDeletions);
    EXPECT_EQ(decoration, context->GetFirstBinding());
    // Stepped by hand to carry out the removal that was held back, which leaves the context empty
    // for the second half.
    m_Manager.GetController(lsnContextManager::E_DECORATION)->FrameUpdate(Step(0.f));
    ASSERT_EQ(2u, m_uDeletions);
    // The switch to that camera: free bindings of contexts without startable scenes go, the
    // always-visible one stays; the scene controller drops its free bindings.
    Bind(lsnContextManager::E_TRAFIC, context);
    CountedBinding* kept = Bind(lsnContextManager::E_DECORATION, context, true);
    Bind(lsnContextManager::E_SAYNETE, nullptr);
    lbLiveCameraData hidden = g_ContextCamera.m_Data;
    m_Manager.OnNotify(lsnContextManager::E_NOTIFY_CAMERA_DATA, 0, &hidden);
    // Two from the first half, then the free traffic binding and the scene without a context.
    EXPECT_EQ(4u, m_uDeletions);
    EXPECT_EQ(kept, context->GetFirstBinding());
    EXPECT_EQ(nullptr, kept->m_pNextBinding);
    EXPECT_TRUE(m_Manager.GetController(lsnContextManager::E_SAYNETE)->GetFreeBindings().empty());
}

TEST_F(ContextManager, BuildingPassesEndAtTheFirstBoundContextOneTimeOutApart)
{
    lsnCoContext* first = NewBuilding(P3f(10.f, 0.f, 0.f));
    lsnCoContext* second = NewBuilding(P3f(20.f, 0.f, 0.f));
    m_Manager.FrameUpdate(Step(0.1f)); // rescan frame
    ASSERT_TRUE(first->IsInRange());
    ASSERT_TRUE(second->IsInRange());
    // The first holds an always-visible binding: every controller is asked, the pass ends there
    // and the binding of the second is not activated.
    Bind(lsnContextManager::E_DECORATION, first, true);
    CountedBinding* waiting = Bind(lsnContextManager::E_TRAFIC, second);
    // Activation is the trace a pass leaves, so the binding starts inactive to show whether the
    // pass got as far as the second building.
    waiting->SetActivated(false);
    m_Manager.FrameUpdate(Step(0.1f));
    EXPECT_FALSE(waiting->IsActivated());
    // A pass sets the timer to the full time-out of 1.0. The step of 0.5 leaves 0.5, so nothing
    // runs; the step of 0.6 goes past zero, a pass runs and the timer starts again at 1.0,
    // dropping the 0.1 of overshoot.
    EXPECT_FLOAT_EQ(1.0f, m_Manager.GetBuildingTimer());
    // Within the time-out no pass runs, even once the first is unbound.
    m_Manager.GetController(lsnContextManager::E_DECORATION)->RemoveAllBindings();
    m_Manager.FrameUpdate(Step(0.5f));
    EXPECT_FALSE(waiting->IsActivated());
    m_Manager.FrameUpdate(Step(0.6f));
    EXPECT_TRUE(waiting->IsActivated());
    EXPECT_FLOAT_EQ(1.0f, m_Manager.GetBuildingTimer());
    // A camera hiding scenes runs no building pass.
    m_Record.m_LiveData = LiveData(false, true, true, false);
    m_Manager.OnNotify(lsnContextManager::E_NOTIFY_CAMERA_DATA, 0, &m_Record);
    waiting->SetActivated(false);
    // Each step is twice the time-out, so the hidden scenes and not the timer are what keeps the
    // pass from running.
    m_Manager.FrameUpdate(Step(2.f));
    m_Manager.FrameUpdate(Step(2.f));
    EXPECT_FALSE(waiting->IsActivated());
}

TEST_F(ContextManager, ABindingWithoutControllerIsReportedAndSkipped)
{
    lsnCoContext* context = NewBuilding(P3f(10.f, 0.f, 0.f));
    m_Manager.FrameUpdate(Step(0.1f));
    CountedBinding* owned = Bind(lsnContextManager::E_TRAFIC, context);
    owned->SetActivated(false);
    // Added straight to the context and not through a controller, which is the state the assert
    // reports.
    auto* loose = new CountedBinding(m_uDeletions, false);
    context->AddBinding(loose);
    // Called directly, so the pass runs whatever the building timer says.
    m_Manager.BindBuildings();
    EXPECT_EQ(1u, m_Log.Count(oxLogType_ASSERT));
    EXPECT_EQ(1u, m_Log.Count(oxLogType_ASSERT, "[lsnContextManager] NULL controller."));
    // The pass has to carry on past the binding it reported and still activate the one that has a
    // controller.
    EXPECT_TRUE(owned->IsActivated());
    // No controller will delete this binding, so the test does. It is unlinked first, otherwise
    // the context would keep a pointer to freed memory into TearDown.
    context->RemoveBinding(loose);
    delete loose;
}

TEST_F(ContextManager, AnotherHeightHoldsRescansForTheSettleDelayThenOne)
{
    // Uses up the scan that is due from SetUp, so the scans watched below come from the height
    // change and the later moves.
    m_Manager.FrameUpdate(Step(0.1f));
    lbLiveCameraData higher = m_Record;
    // Height is the only difference from the stored record, and it is what starts the settle
    // delay.
    higher.m_fHeight = m_Record.m_fHeight + 100.f;
    m_Manager.OnNotify(lsnContextManager::E_NOTIFY_CAMERA_DATA, 0, &higher);
    EXPECT_FLOAT_EQ(lsnContextManager::s_fSettleDelay, m_Manager.GetSettleTimer());
    EXPECT_EQ(0u, m_Manager.GetFlags() & lsnContextManager::E_FLAG_RESCAN);
    lsnCoContext* context = NewBuilding(P3f(10.f, 0.f, 0.f));
    // The step size is tied to s_fSettleDelay: after three steps of 0.5 the delay must still hold,
    // despite a move in each frame, and after the fourth it must have run out. Changing the delay
    // means changing these steps.
    for (int i = 0; i < 3; ++i)
    {
        Move();
        m_Manager.FrameUpdate(Step(0.5f));
        EXPECT_FALSE(InSet(lsnContextRegistry::E_BUILDING, context)) << i;
    }
    m_Manager.FrameUpdate(Step(0.5f));
    EXPECT_TRUE(InSet(lsnContextRegistry::E_BUILDING, context));
    // Exactly one: without another move the context keeps its flag though it is no longer drawn.
    m_Manager.GetVisibleNodes(lsnContextRegistry::E_BUILDING).clear();
    for (int i = 0; i < 3; ++i)
        m_Manager.FrameUpdate(Step(0.5f));
    EXPECT_TRUE(context->IsInRange());
    // With the delay over, a move brings an ordinary scan again; it finds an empty list and clears
    // the flag.
    Move();
    m_Manager.FrameUpdate(Step(0.5f));
    EXPECT_FALSE(context->IsInRange());
}

TEST_F(ContextManager, SceneTypesWithoutLiveContentRemoveEveryBinding)
{
    struct Row
    {
        s32 scene;
        bool removes;
    };
    const Row rows[] = {{0, false}, {1, false}, {2, true}, {3, true}, {4, true}};
    for (const Row& row : rows)
    {
        lsnCoContext* context = NewBuilding(P3f(10.f, 0.f, 0.f));
        m_Manager.Rescan();
        Bind(lsnContextManager::E_DECORATION, context, true);
        Bind(lsnContextManager::E_TRAFIC, context);
        // The counter runs on from row to row, so each row compares with its own starting figure.
        const u32 before = m_uDeletions;
        m_Manager.OnNotify(lsnContextManager::E_NOTIFY_SCENE_TYPE, row.scene, nullptr);
        EXPECT_EQ(row.removes ? before + 2 : before, m_uDeletions) << row.scene;
        EXPECT_EQ(row.removes, m_Manager.GetContexts(lsnContextRegistry::E_BUILDING).empty()) << row.scene;
        // The flags are compared whole and not masked, so any other flag still set, such as a due
        // rescan, fails the row as well.
        EXPECT_EQ(row.removes ? 0u : (u32)lsnContextManager::E_FLAG_ENABLED, m_Manager.GetFlags()) << row.scene;
        // Rows that removed nothing still hold their context and bindings; the reset clears them,
        // so the next row begins with an empty set.
        m_Manager.OnNotify(lsnContextManager::E_NOTIFY_RESET, 0, nullptr);
        EXPECT_EQ(nullptr, context->GetFirstBinding());
        EXPECT_TRUE(m_Manager.GetContexts(lsnContextRegistry::E_BUILDING).empty());
    }
}

TEST_F(ContextManager, ConnectorChangesUpdateBindingsAndRemovalErasesTheContext)
{
    lsnCoContext* context = NewBuilding(P3f(10.f, 0.f, 0.f));
    m_Manager.Rescan();
    CountedBinding* kept = Bind(lsnContextManager::E_DECORATION, context, true);
    Bind(lsnContextManager::E_TRAFIC, context);
    // The changed context travels as the notification's data pointer. The free traffic binding
    // goes and the always-visible one stays.
    m_Manager.OnNotify(lsnContextManager::E_NOTIFY_CONNECTOR, 0, context);
    EXPECT_EQ(1u, m_uDeletions);
    EXPECT_EQ(kept, context->GetFirstBinding());
    Bind(lsnContextManager::E_TRAFIC, context);
    m_Manager.OnNotify(lsnContextManager::E_NOTIFY_JUNCTION, 0, context);
    EXPECT_EQ(2u, m_uDeletions);
    // The removal takes the always-visible binding too, which both connector notifications had
    // spared, bringing the total to 3.
    m_Manager.OnComponentRemoved(context->GetEntity(), context);
    EXPECT_EQ(3u, m_uDeletions);
    EXPECT_FALSE(InSet(lsnContextRegistry::E_BUILDING, context));
    EXPECT_FALSE(InSet(lsnContextRegistry::E_NETWORK, context));
}

TEST_F(ContextManager, AutofillRunsTheNetworkPassInTheMovingFrameOtherwiseOneLater)
{
    for (bool autofill : {true, false})
    {
        m_Record.m_LiveData = LiveData(true, true, true, autofill);
        m_Manager.OnNotify(lsnContextManager::E_NOTIFY_CAMERA_DATA, 0, &m_Record);
        lsnCoContext* context = NewBuilding(P3f(10.f, 0.f, 0.f), false);
        // Listed as a network node and not as a building, so a building pass cannot be what
        // activates the binding.
        m_Manager.GetVisibleNodes(lsnContextRegistry::E_NETWORK).push_back({context->GetEntity(), P3f(), true});
        CountedBinding* binding = Bind(lsnContextManager::E_TRAFIC, context);
        binding->SetActivated(false);
        Move();
        m_Manager.FrameUpdate(Step(0.01f));
        EXPECT_TRUE(InSet(lsnContextRegistry::E_NETWORK, context));
        // With autofill the pass has already run in the frame of the move; without it the binding
        // is still inactive here and is activated by the next frame.
        EXPECT_EQ(autofill, binding->IsActivated()) << autofill;
        // Holds in both rows: the early pass under autofill does not cancel the one due in the
        // next frame.
        EXPECT_TRUE(m_Manager.IsNetworkPassPending());
        m_Manager.FrameUpdate(Step(0.01f));
        EXPECT_TRUE(binding->IsActivated()) << autofill;
        EXPECT_FALSE(m_Manager.IsNetworkPassPending());
        // The list and the sets are emptied, so the second row's scan meets nothing but its own
        // context.
        m_Manager.GetVisibleNodes(lsnContextRegistry::E_NETWORK).clear();
        m_Manager.OnNotify(lsnContextManager::E_NOTIFY_RESET, 0, nullptr);
    }
}

// A camera that moves onto lists holding nothing (a city the display has not culled yet) scans
// again at the next frame, standing still; a move onto lists that hold nodes does not, and a
// camera that stood still scans no more.
TEST_F(ContextManager, AMoveOntoEmptyListsScansAgainAtTheNextFrame)
{
    m_Record.m_LiveData = LiveData(true, true, true, true);
    m_Manager.OnNotify(lsnContextManager::E_NOTIFY_CAMERA_DATA, 0, &m_Record);
    // Takes up any scan still due from the notification, so the frame after Move shows the effect
    // of the move alone.
    m_Manager.FrameUpdate(Step(0.01f));
    lsnCoContext* context = NewBuilding(P3f(10.f, 0.f, 0.f), false);
    // A reference to the manager's own list, so the changes below are what the next scan reads.
    std::vector<lsnVisibleNode>& network = m_Manager.GetVisibleNodes(lsnContextRegistry::E_NETWORK);
    Move();
    m_Manager.FrameUpdate(Step(0.01f));
    EXPECT_FALSE(InSet(lsnContextRegistry::E_NETWORK, context));
    // The display's next cull finds the city; the camera stands still.
    network.push_back({context->GetEntity(), P3f(), true});
    // There is no Move before this frame; the scan comes from the earlier one having found empty
    // lists.
    m_Manager.FrameUpdate(Step(0.01f));
    EXPECT_TRUE(InSet(lsnContextRegistry::E_NETWORK, context));
    // Found again by a later move's scan, then no scan while the camera stands still.
    m_Manager.OnNotify(lsnContextManager::E_NOTIFY_RESET, 0, nullptr);
    lsnCoContext* second = NewBuilding(P3f(20.f, 0.f, 0.f), false);
    network.clear();
    network.push_back({second->GetEntity(), P3f(), true});
    Move();
    m_Manager.FrameUpdate(Step(0.01f));
    EXPECT_TRUE(InSet(lsnContextRegistry::E_NETWORK, second));
    lsnCoContext* third = NewBuilding(P3f(30.f, 0.f, 0.f), false);
    network.push_back({third->GetEntity(), P3f(), true});
    // Two frames standing still, so a repeated scan put off to the following frame would be
    // noticed too.
    m_Manager.FrameUpdate(Step(0.01f));
    m_Manager.FrameUpdate(Step(0.01f));
    EXPECT_FALSE(InSet(lsnContextRegistry::E_NETWORK, third));
    network.clear();
    m_Manager.OnNotify(lsnContextManager::E_NOTIFY_RESET, 0, nullptr);
}

namespace
{
// The headless engine with the shipped debug font as the engine's font.
class ContextStatistics : public mgEngineTest
{
protected:
    // The width of 640 returns in the drawing test, where the text is expected at 640 - 250 = 390.
    ContextStatistics() : mgEngineTest(u"ContextStatistics", 640, 480) {}
    void SetUp() override
    {
        mgEngineTest::SetUp();
        // A fatal assertion in the base SetUp returns from that function alone, so without this
        // check the lines below would go on to use an engine that may not exist.
        if (HasFatalFailure())
            return;
        m_pFont = m_pEngine->GetFontCtrl()->LoadFont("Data/Fonte/debug.fnt", 256, 1, 1, false);
        ASSERT_NE(nullptr, m_pFont);
        m_pEngine->SetFont(m_pFont);
        // Drops what engine start and font loading logged, so the counts start from zero.
        m_Log.Clear();
    }
    void TearDown() override
    {
        // The counters are static and would otherwise carry over into the next test.
        lsnContextManager::s_ResetCounters();
        mgEngineTest::TearDown();
    }
    mgFontDx* m_pFont = nullptr;
};
} // namespace

TEST_F(ContextStatistics, TheTextCarriesTheFrameCountersAndZeroPoolFiguresWithoutAPool)
{
    lsnContextManager::s_ResetCounters();
    lsnContextManager::s_CountVehicle();
    lsnContextManager::s_CountVehicle();
    lsnContextManager::s_CountPedestrian();
    for (int i = 0; i < 3; ++i)
        lsnContextManager::s_CountRoad();
    // Compared as one exact string, so the spacing is part of what is checked, including the
    // trailing blanks of the title line.
    EXPECT_EQ("    Stats Live    \n------------------\nVehicles    : 2\nPedestrians : 1\nRoads       : 3\n\nSpawn\n"
              "Capacity : 0\nSampling : 0\n\nPool\nSize        : 0\nActors      : 0\nFreeSlots   : 0\n"
              "Actor Creation : 0\nActor Retrieve : 0",
              lsnContextManager::s_FormatStatistics());
    lsnContextManager::s_ResetCounters();
    EXPECT_EQ(0, lsnContextManager::s_GetVehicleCount() + lsnContextManager::s_GetPedestrianCount() +
                     lsnContextManager::s_GetRoadCount());
}

TEST_F(ContextStatistics, ThePoolFiguresFollowTheCountersAndTheTextIsDrawnRightOfTheScreen)
{
    ceTestStringTable strings;
    // The property manager may already exist. It is created when absent and destroyed at the end
    // just in that case, so an instance made elsewhere is left alone.
    const bool ownsProperties = !mpPropertyManager::s_GetInstance();
    if (ownsProperties)
        mpPropertyManager::Create(false);
    mpPropertyManager::s_GetInstance()->RegisterTypes();
    lsnActor::s_CreateTransformActors(4);
    {
        // The enclosing block ends the prototypes and their pool before the transform actors and
        // the property manager are destroyed.
        lsnDBPrototype prototypes(3u);
        ASSERT_TRUE(prototypes.Init());
        lsnActorPool* pool = prototypes.GetPool();
        ASSERT_NE(nullptr, pool);
        // Limit 7, three slots of which one released, two requests that found nothing; no hit.
        pool->SetLimit(7);
        std::vector<lsnActor*> actors;
        for (int i = 0; i < 3; ++i)
        {
            actors.push_back(new lsnActorStatic());
            ASSERT_TRUE(pool->Register(actors.back()));
        }
        ASSERT_TRUE(pool->Release(actors.back()));
        // A request that finds nothing raises the figure printed as Actor Creation, so the two
        // calls give 2 there and Actor Retrieve stays 0.
        EXPECT_EQ(nullptr, pool->Acquire(nullptr, nullptr));
        EXPECT_EQ(nullptr, pool->Acquire(nullptr, nullptr));
        // Clears the vehicle, pedestrian and road counts; the pool's figures are kept, as the two
        // failed requests still appear in the text below.
        lsnContextManager::s_ResetCounters();
        lsnContextManager::s_CountVehicle();
        lsnContextManager::s_CountPedestrian();
        lsnContextManager::s_CountPedestrian();
        lsnContextManager::s_CountRoad();
        // Size shows the limit of 7 and not the slots in use. Actors counts all 3 registered ones,
        // including the released one that also makes FreeSlots 1.
        const char* const golden = "    Stats Live    \n------------------\nVehicles    : 1\nPedestrians : 2\n"
                                   "Roads       : 1\n\nSpawn\nCapacity : 0\nSampling : 0\n\nPool\nSize        : 7\n"
                                   "Actors      : 3\nFreeSlots   : 1\nActor Creation : 2\nActor Retrieve : 0";
        EXPECT_EQ(golden, lsnContextManager::s_FormatStatistics());

        // The drawing reports nothing (the bare actors of the pool report their missing prototype).
        m_Log.Clear();
        const u32 drawnBefore = m_pFont->GetDrawnTextCount();
        lsnContextManager::s_DrawStatistics();
        EXPECT_EQ(drawnBefore + 1, m_pFont->GetDrawnTextCount());
        EXPECT_STREQ(golden, m_pFont->GetLastDrawnText());
        EXPECT_FLOAT_EQ(640.f - 250.f, m_pFont->GetLastDrawnPlace()[0]);
        EXPECT_FLOAT_EQ(100.f, m_pFont->GetLastDrawnPlace()[1]);
        EXPECT_FLOAT_EQ(0.f, m_pFont->GetLastDrawnPlace()[2]);
        EXPECT_EQ(mgColor(255, 255, 255, 255), m_pFont->GetLastDrawnColour());
        EXPECT_EQ(0u, m_Log.Count(oxLogType_ASSERT));
        EXPECT_EQ(0u, m_Log.Count(oxLogType_ERROR));

        // The released actor is the pool's to destroy; the two in use leave it and are ours.
        prototypes.Destroy();
        // Stops at index 1, because actors[2] was released and went with the pool; destroying it
        // here would delete it twice.
        for (int i = 0; i < 2; ++i)
            lsnFactory::DestroyActor(actors[(size_t)i]);
    }
    lsnActor::s_DestroyTransformActors();
    if (ownsProperties)
        mpPropertyManager::Destroy();
}

TEST(ContextManagerOwner, TheSayneteManagerMakesRegistersAndStepsTheContextManager)
{
    ceTestStringTable strings;
    cmRegistrySet registries;
    lbLiveLinks saved = lbLiveLinks::s_Get();
    g_ContextCamera = ContextTestCamera();
    g_ContextCamera.m_Data.m_LiveData = LiveData(true, true, true, false);
    lbLiveLinks::s_Get().m_pfnCameraEyeTarget = &ContextEyeTarget;
    lbLiveLinks::s_Get().m_pfnCameraData = &ContextCameraData;
    {
        lsnSayneteManager saynetes;
        ASSERT_TRUE(saynetes.Init());
        lsnContextManager* contexts = saynetes.GetContextManager();
        ASSERT_NE(nullptr, contexts);
        // Registered by name, so the contexts' pool finds it.
        EXPECT_EQ(contexts, cmComponentManagerRegistry::s_GetInstance()->Find(oxFixedString("lsnContextManager")));
        EXPECT_EQ(contexts->GetController(lsnContextManager::E_SAYNETE), lsnSayneteController::s_GetInstance());
        cglTimer timer;
        // Declared after saynetes and therefore destroyed before it, so the manager has to be
        // detached by Stop while the signal is still alive.
        cglTimerSignal first;
        first.SetTimer(&timer);
        cmIgniteContext context;
        context.m_pFirstSignal = &first;
        ASSERT_TRUE(saynetes.Ignite(context));
        // The frame handler runs once the view shows the city.
        saynetes.OnNotify(lsnSayneteManager::E_NOTIFY_STATE_ENTERED, 0, nullptr);
        EXPECT_EQ(clSimpleton::EState_STAGE2, contexts->GetController(lsnContextManager::E_TRAFIC)->GetInternalState());
        // Counted ahead of the first frame so that the drop to 0 after Fire proves the frame
        // restarts the counters.
        lsnContextManager::s_CountVehicle();
        EXPECT_EQ(0u, contexts->GetFlags() & lsnContextManager::E_FLAG_ENABLED);
        first.Fire();
        EXPECT_EQ(0, lsnContextManager::s_GetVehicleCount());
        EXPECT_NE(0u, contexts->GetFlags() & lsnContextManager::E_FLAG_ENABLED);
        // Stopped, the frame no longer reaches it.
        ASSERT_TRUE(saynetes.Stop());
        EXPECT_EQ(clSimpleton::EState_STAGE1, contexts->GetController(lsnContextManager::E_TRAFIC)->GetInternalState());
        lsnContextManager::s_CountVehicle();
        first.Fire();
        // The count stays at 1 because no frame ran to restart it, which shows that Stop cut the
        // connection to the signal.
        EXPECT_EQ(1, lsnContextManager::s_GetVehicleCount());
        lsnContextManager::s_ResetCounters();
        ASSERT_TRUE(saynetes.Exit());
        EXPECT_EQ(nullptr, saynetes.GetContextManager());
        EXPECT_EQ(nullptr, cmComponentManagerRegistry::s_GetInstance()->Find(oxFixedString("lsnContextManager")));
        EXPECT_FALSE(lsnSayneteController::s_HasInstance());
    }
    lbLiveLinks::s_Get() = saved;
}

TEST(ContextManagerSettings, TheTimeOutSettingIsReadAndABadValueRefused)
{
    struct Row
    {
        f32 value;
        f32 expected;
        size_t errors;
    };
    // Zero is a valid time-out. A negative value is refused with one error, and the 1.0 set
    // beforehand stays in force.
    const Row rows[] = {{2.5f, 2.5f, 0}, {0.f, 0.f, 0}, {-1.f, 1.f, 1}};
    ceTestStringTable strings;
    const bool made = !cbGlobalSettings::s_GetInstanceIfAny();
    for (const Row& row : rows)
    {
        // When the test owns the settings they are made anew for each row, so the value added by
        // the row before is gone.
        if (made)
            cbGlobalSettings::Create();
        // Local to the row, so the errors are counted from zero each time.
        tfRecordingLog log;
        // Gives a known starting value, so a refused setting can be told from one that was read.
        lsnContextManager::s_SetTimeOut(1.f);
        cbGlobalSettings::s_GetInstance()->GetFloatOrAdd(lsnContextManager::s_szTimeOutSetting, row.value);
        lsnContextManager::s_ReadTimeOut();
        EXPECT_FLOAT_EQ(row.expected, lsnContextManager::s_GetTimeOut()) << row.value;
        EXPECT_EQ(row.errors, log.Count(oxLogType_ERROR)) << row.value;
        if (made)
            cbGlobalSettings::Destroy();
    }
    lsnContextManager::s_SetTimeOut(1.f);
}

TEST(ContextManagerOwner, AManagerDeletedWithoutExitReleasesItsControllers)
{
    ceTestStringTable strings;
    cmRegistrySet registries;
    {
        lsnContextManager contexts;
        ASSERT_TRUE(contexts.Init());
        ASSERT_TRUE(contexts.Ignite(cmIgniteContext()));
        EXPECT_TRUE(lsnSayneteController::s_HasInstance());
        // Only the registration is taken back by hand. Stop and Exit are left out, so releasing
        // the controllers falls to the destructor at the end of the block.
        contexts.Unregister();
    }
    // The scene controller's instance stands for the controllers here: it existed inside the block
    // and must be gone once the manager is.
    EXPECT_FALSE(lsnSayneteController::s_HasInstance());
}
