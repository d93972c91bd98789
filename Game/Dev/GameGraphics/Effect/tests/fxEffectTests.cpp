// The game effects: the shared timing of Tick and Stop, the pulse's bob and its base, the
// detach effect, groups and lists, the manager's root list and the factory's bobbing icon.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport/tfRecordingLog.h"
#include "fxDetachEffect.h"
#include "fxEffectGroup.h"
#include "fxEffectList.h"
#include "fxEffectManager.h"
#include "fxGameEffectFactory.h"
#include "fxPulseEffect.h"
#include "mmTransform.h"
#include "oxMem.h"

namespace
{
// An effect of a given duration that writes down its hooks.
class Recorder : public fxEffect
{
public:
    // The list is borrowed, so each test declares it before the effects that write to it; locals
    // are destroyed in reverse order and the list outlives them.
    Recorder(f32 duration, std::vector<std::string>* calls) : m_fDuration(duration), m_pCalls(calls) {}
    f32 GetDuration() const override { return m_fDuration; }
    void Update(f32) override { m_pCalls->push_back("update"); }
    void OnFirstTick() override { m_pCalls->push_back("first"); }
    void OnStop(bool final) override { m_pCalls->push_back(final ? "stop final" : "stop"); }
    void ReleaseContent() override { m_pCalls->push_back("release"); }

private:
    f32 m_fDuration;
    std::vector<std::string>* m_pCalls;
};

// x and y are 1 and 2 rather than 0, so a test can tell when something other than the height was
// written.
sgNodePtr Node(f32 height)
{
    sgNodePtr node = sgNode::s_Create();
    mmTransform transform;
    transform.m_Position = P3f(1.f, 2.f, height);
    node->SetLocalTransformRaw(transform);
    return node;
}
f32 Height(const sgNodePtr& node) { return node->GetLocalTransform().m_Position.z; }
} // namespace

TEST(GameEffect, TicksRunTheHooksAndStopOnceTheDurationIsPassed)
{
    struct Row
    {
        const char* what;
        f32 duration;
        bool loop;
        std::vector<f32> steps;
        // A negative value does double duty: it is the time a stopped effect reports, and the
        // IsRunning check below expects false for it.
        f32 time; // afterwards
        std::vector<std::string> calls;
    };
    // An effect stops once its time is past the duration, not when it reaches it: 0.5 + 0.5 = 1
    // still runs, 0.5 + 0.6 = 1.1 stops, and the tick of 0.1 after that records nothing. The
    // looping row gets to 0.6, then to 1.2, where it stops and goes back to 0, so the third step
    // ends at 0.3; the 0.2 beyond the duration is not carried over.
    const Row rows[] = {
        {"duration 0 stops at the first positive tick", 0.f, false, {0.1f}, -1.f, {"first", "update", "stop"}},
        {"a step of 0 at time 0 is no first tick", 1.f, false, {0.f}, 0.f, {"update"}},
        {"within the duration", 1.f, false, {0.5f, 0.5f}, 1.f, {"first", "update", "update"}},
        {"past it", 1.f, false, {0.5f, 0.6f, 0.1f}, -1.f, {"first", "update", "update", "stop"}},
        {"a looping effect starts over",
         1.f,
         true,
         {0.6f, 0.6f, 0.3f},
         0.3f,
         {"first", "update", "update", "stop", "first", "update"}},
        {"negative duration stops at once", -1.f, false, {0.f}, -1.f, {"update", "stop"}},
    };
    for (const Row& row : rows)
    {
        std::vector<std::string> calls;
        fxEffectPtr effect(OX_NEW(0) Recorder(row.duration, &calls));
        effect->SetLooping(row.loop);
        for (f32 step : row.steps)
            effect->Tick(step);
        EXPECT_FLOAT_EQ(row.time, effect->GetTime()) << row.what;
        EXPECT_EQ(row.time >= 0.f, effect->IsRunning()) << row.what;
        EXPECT_EQ(row.calls, calls) << row.what;
    }
    // A final stop ends a looping effect for good.
    std::vector<std::string> calls;
    fxEffectPtr effect(OX_NEW(0) Recorder(1.f, &calls));
    effect->SetLooping(true);
    effect->Stop(true);
    EXPECT_FALSE(effect->IsRunning());
    effect->Tick(0.1f);
    EXPECT_EQ((std::vector<std::string>{"stop final"}), calls);
}

TEST(GameEffect, APulseBobsFromItsCapturedBaseAndPutsItBackWhenStoppedForGood)
{
    struct Row
    {
        f32 period, time, height; // height after a tick that reaches the time
    };
    // Base 3, amplitude 12.5: top at the start, base at half the period; period 0 keeps the
    // angle at 0.
    const Row rows[] = {{1.f, 0.f, 15.5f},  {1.f, 0.25f, 9.25f}, {1.f, 0.5f, 3.f},
                        {2.f, 0.5f, 9.25f}, {0.f, 0.f, 15.5f},   {0.f, 0.5f, 15.5f}};
    for (const Row& row : rows)
    {
        sgNodePtr node = Node(3.f);
        oxRefPtr<fxPulseEffect> pulse(OX_NEW(0) fxPulseEffect(node, 12.5f, row.period));
        pulse->SetLooping(true);
        // This small first tick captures the base of 3 before the update moves the node. With
        // period 0 it also passes the duration, and the base has to survive that looping stop.
        pulse->Tick(0.01f);
        EXPECT_FLOAT_EQ(3.f, pulse->GetBase());
        // Update ignores its step and reads GetTime, so setting the time and updating by 0 gives
        // the height for exactly that time. For period 2 at 0.5 the angle is a quarter turn, its
        // cosine 0, and the height 0.5 * 12.5 + 3 = 9.25.
        pulse->SetTime(row.time);
        pulse->Update(0.f);
        EXPECT_NEAR(row.height, Height(node), 1e-4f) << row.period << " " << row.time;
        EXPECT_FLOAT_EQ(1.f, node->GetLocalTransform().m_Position.x) << "only the height moves";
        // Looping and not final: the bob goes on; final: back at the base.
        pulse->Stop(false);
        EXPECT_TRUE(pulse->IsRunning());
        pulse->Stop(true);
        EXPECT_FLOAT_EQ(3.f, Height(node));
    }
    // Without a target nothing runs.
    fxPulseEffect idle(sgNodePtr(), 1.f, 1.f);
    EXPECT_FALSE(idle.IsRunning());
    idle.Tick(0.1f);
}

TEST(GameEffect, DetachEffectsAndGroupsEndTogether)
{
    sgNodePtr parent = sgNode::s_Create();
    sgNodePtr node = Node(0.f);
    ASSERT_TRUE(parent->AddChild(node));
    oxRefPtr<fxDetachEffect> detach(OX_NEW(0) fxDetachEffect(node));
    detach->SetLifetime(0.5f);
    EXPECT_FLOAT_EQ(0.5f, detach->GetDuration());
    EXPECT_FLOAT_EQ(0.f, fxDetachEffect(sgNodePtr()).GetDuration());
    // The first 0.3 is within the lifetime of 0.5; the second makes 0.6, which is past it.
    detach->Tick(0.3f);
    EXPECT_EQ(parent.Get(), node->GetParent());
    detach->Tick(0.3f);
    EXPECT_FALSE(detach->IsRunning());
    EXPECT_EQ(nullptr, node->GetParent()) << "the lifetime is over";

    // Children that all loop: duration -1, the group stops at its first update, stopping the
    // children for good.
    std::vector<std::string> a, b;
    oxRefPtr<fxEffectGroup> group(OX_NEW(0) fxEffectGroup());
    fxEffectPtr first(OX_NEW(0) Recorder(1.f, &a)), second(OX_NEW(0) Recorder(0.5f, &b));
    first->SetLooping(true);
    second->SetLooping(true);
    group->Add(first);
    group->Add(second);
    EXPECT_FLOAT_EQ(-1.f, group->GetDuration());
    // At 0.1 neither child has reached its own duration of 1 or 0.5, so the one stop each records
    // comes from the group, after it has ticked them.
    group->Tick(0.1f);
    EXPECT_FALSE(group->IsRunning());
    EXPECT_EQ((std::vector<std::string>{"first", "update", "stop final"}), a);
    EXPECT_EQ((std::vector<std::string>{"first", "update", "stop final"}), b);

    // The shortest child that does not loop sets the duration.
    oxRefPtr<fxEffectGroup> timed(OX_NEW(0) fxEffectGroup());
    timed->Add(fxEffectPtr(OX_NEW(0) Recorder(3.f, &a)));
    // This child has the shortest duration, 1, but it loops, so the result is 2 and not 1.
    timed->Add(first);
    timed->Add(fxEffectPtr(OX_NEW(0) Recorder(2.f, &a)));
    EXPECT_FLOAT_EQ(2.f, timed->GetDuration());
}

TEST(GameEffect, TheFactorysBobbingIconEndsDetachedAtItsBaseAndLeavesTheRootList)
{
    tfRecordingLog log;
    fxEffectManager* manager = fxEffectManager::Create();
    manager->Reset();
    fxGameEffectFactory* factory = fxGameEffectFactory::s_Create();
    ASSERT_EQ(factory, fxGameEffectFactory::s_GetInstance());
    sgNodePtr parent = sgNode::s_Create();
    sgNodePtr icon = Node(4.f);
    ASSERT_TRUE(parent->AddChild(icon));

    // This pulse is only inspected. It is not added to the manager, so it does not move the icon
    // that the group below is tried on.
    fxEffectPtr alone = factory->Create(icon, 5.f, 1.f, -1.f);
    ASSERT_NE(nullptr, dynamic_cast<fxPulseEffect*>(alone.Get())) << "no lifetime: the pulse alone";
    EXPECT_TRUE(alone->IsLooping());

    fxEffectPtr bob = factory->Create(icon, 12.5f, 1.f, 2.f);
    auto* group = dynamic_cast<fxEffectGroup*>(bob.Get());
    ASSERT_NE(nullptr, group);
    EXPECT_FLOAT_EQ(2.f, group->GetDuration()) << "the looping pulse does not count";
    ASSERT_EQ(2u, group->GetChildren().size());
    manager->Add(bob);
    f32 highest = 0.f;
    // Steps of 0.25 add up exactly in binary, so after eight the time is 2.0, which reaches the
    // group's duration without passing it. The fourth lands on 1.0, a whole period, where the
    // cosine is 1 and the height 4 + 12.5 = 16.5.
    for (int frame = 0; frame < 8; ++frame) // 2.0 seconds
    {
        manager->Update(0.25f);
        highest = std::max(highest, Height(icon));
    }
    EXPECT_NEAR(16.5f, highest, 1e-4f) << "base + amplitude at the start of a period";
    EXPECT_EQ(parent.Get(), icon->GetParent());
    // The ninth step makes 2.25, past the duration of 2. The looping pulse goes back to its base
    // only on a final stop, so the height of 4 shows that the group passed one on.
    manager->Update(0.25f);
    EXPECT_EQ(nullptr, icon->GetParent()) << "past the lifetime the icon leaves the scene";
    EXPECT_FLOAT_EQ(4.f, Height(icon)) << "at its base again";
    EXPECT_FALSE(bob->IsRunning());
    EXPECT_TRUE(manager->GetRootList()->GetChildren().empty()) << "the stopped group is dropped";
    EXPECT_TRUE(manager->GetRootList()->IsRunning());

    fxGameEffectFactory::s_Create();
    EXPECT_NE(nullptr, fxGameEffectFactory::s_GetInstance());
    EXPECT_EQ(0u, log.CountAsserts()) << "a new factory replaces the old one silently";
    fxGameEffectFactory::s_Destroy();
    EXPECT_EQ(nullptr, fxGameEffectFactory::s_GetInstance());
    // The manager is a singleton, so it has to go before the next test creates its own; Create
    // raises an assertion while one exists.
    fxEffectManager::Destroy();
}

TEST(GameEffect, StopAllKeepsTheRootListRunningAndADisabledManagerTicksNothing)
{
    tfRecordingLog log;
    fxEffectManager* manager = fxEffectManager::Create();
    manager->Update(0.1f); // no root list before Reset
    manager->Reset();
    std::vector<std::string> a, b;
    fxEffectPtr first(OX_NEW(0) Recorder(10.f, &a)), second(OX_NEW(0) Recorder(10.f, &b));
    second->SetLooping(true);
    manager->Add(first);
    manager->Add(second);
    manager->Update(0.1f);
    EXPECT_TRUE(first->IsRunning()) << "the root list's own stop each frame leaves its children running";
    EXPECT_EQ(2u, manager->GetRootList()->GetChildren().size());
    manager->StopAll();
    const fxEffectListPtr root = manager->GetRootList();
    EXPECT_TRUE(root->IsRunning());
    EXPECT_FLOAT_EQ(0.f, root->GetTime());
    EXPECT_EQ(2u, root->GetChildren().size()) << "only stopped";
    EXPECT_FALSE(first->IsRunning());
    EXPECT_FALSE(second->IsRunning()) << "stopped for good although it loops";
    EXPECT_EQ("stop final", b.back());
    manager->SetEnabled(false);
    // Both effects are stopped by now, so an update that ran would have dropped them; the count of
    // 2 shows that it did not.
    manager->Update(0.1f);
    EXPECT_EQ(2u, root->GetChildren().size());
    manager->SetEnabled(true);
    // Enabled again, one update clears the stopped entries, and the last call in a shows that an
    // effect's content is released when the list drops it.
    manager->Update(0.1f);
    EXPECT_TRUE(root->GetChildren().empty());
    EXPECT_EQ("release", a.back());

    // Remove takes out the first entry holding the effect.
    manager->Add(first);
    manager->Add(first);
    manager->Remove(first.Get());
    EXPECT_EQ(1u, root->GetChildren().size());

    // Creating over a live manager raises the assertion and still makes the new one the instance,
    // so one Destroy is enough to leave none.
    fxEffectManager* second_manager = fxEffectManager::Create();
    EXPECT_TRUE(log.Has(oxLogType_ASSERT, "fxEffectManager is a singleton", "ms_pInstance == NULL"));
    EXPECT_EQ(second_manager, fxEffectManager::GetInstance());
    fxEffectManager::Destroy();
    EXPECT_EQ(nullptr, fxEffectManager::GetInstance());
}

TEST(GameEffect, AnAutoRemovingListKeepsTheLongestDurationOfWhatIsLeft)
{
    std::vector<std::string> calls;
    fxEffectList list;
    list.SetAutoRemove(true);
    fxEffectPtr shortOne(OX_NEW(0) Recorder(0.f, &calls)), longOne(OX_NEW(0) Recorder(5.f, &calls)),
        middle(OX_NEW(0) Recorder(3.f, &calls));
    list.Append(shortOne);
    list.Append(longOne);
    list.Append(middle);
    EXPECT_FLOAT_EQ(0.f, list.GetDuration()) << "appending leaves the duration";
    // At 0.1 the child of duration 0 is past its end and is taken out; the list then takes the
    // larger of 5 and 3 as its duration.
    list.Update(0.1f);
    EXPECT_EQ(2u, list.GetChildren().size());
    EXPECT_FLOAT_EQ(5.f, list.GetDuration());
    EXPECT_EQ(1, std::count(calls.begin(), calls.end(), "release"));
    fxEffectList keeping;
    // The child is already stopped when it goes in here, so this update meets a finished child and
    // has to keep it.
    keeping.Append(shortOne);
    keeping.Update(0.1f);
    EXPECT_EQ(1u, keeping.GetChildren().size()) << "without auto-remove a stopped child stays";
}
