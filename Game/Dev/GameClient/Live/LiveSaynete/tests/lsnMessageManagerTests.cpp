// The message manager over the saynete manager's real context manager and live info containers:
// the bubble limit, the priority order and the seeded pick among equals, the kinds without
// display, the hand-back when an entity's context goes, Reset, the settings, and one pick per
// time-out of the first raster step through the saynete manager's frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cbGlobalSettings.h"
#include "cglTimer.h"
#include "cglTimerSignal.h"
#include "lsnMessageController.h"
#include "lsnMessageWorld.h"
#include "lviLiveInfoPool.h"
#include "mpBaseVariable.h"
#include "mpProperty.h"
#include "mpPropertySet.h"
#include "oxLog.h"

namespace
{
class MessageManager : public lsnMessageWorld
{};

std::vector<const lviLiveInfo*> Shown(const lsnMessageController* controller)
{
    std::vector<const lviLiveInfo*> out;
    for (const lsnMessageRecord& record : controller->GetRecords())
        out.push_back(record.m_pMessage);
    return out;
}
} // namespace

TEST_F(MessageManager, TwentyShownBalloonsLeaveNoCandidateUntilOneEnds)
{
    lviCoLiveInfoContainer* container = NewBuilding(P3f(10.f, 0.f, 0.f));
    ASSERT_NE(nullptr, container);
    std::vector<lviLiveInfo*> messages;
    for (u32 i = 0; i < 22; ++i)
        messages.push_back(Add(container, lviLiveInfo::E_KIND_BALLOON, 5, 100.f));
    for (u32 i = 0; i < 20; ++i)
        Frame(1.01f);
    EXPECT_EQ(20u, Records(lsnMessageManager::E_KIND_BALLOON));
    // At the limit: the next selections find nothing.
    Frame(1.01f);
    EXPECT_TRUE(Messages()->GetCandidates().empty());
    EXPECT_EQ(20u, Records(lsnMessageManager::E_KIND_BALLOON));
    // One balloon ends: the selection after it has candidates again and shows one more.
    auto* first = const_cast<lviLiveInfo*>(Shown(Messages()->GetController(lsnMessageManager::E_KIND_BALLOON))[0]);
    first->m_fDuration = 0.f;
    Frame(1.01f);
    EXPECT_EQ(19u, Records(lsnMessageManager::E_KIND_BALLOON));
    Frame(1.01f);
    EXPECT_EQ(2u, Messages()->GetCandidates().size());
    EXPECT_EQ(20u, Records(lsnMessageManager::E_KIND_BALLOON));
}

TEST_F(MessageManager, TheHighestPriorityGoesFirstAndTheSeededPickRepeats)
{
    lviCoLiveInfoContainer* container = NewBuilding(P3f(10.f, 0.f, 0.f));
    lviLiveInfo* low1 = Add(container, lviLiveInfo::E_KIND_BALLOON, 5);
    lviLiveInfo* low2 = Add(container, lviLiveInfo::E_KIND_BALLOON, 5);
    lviLiveInfo* high = Add(container, lviLiveInfo::E_KIND_BALLOON, 9);
    const lsnMessageController* balloons = Messages()->GetController(lsnMessageManager::E_KIND_BALLOON);
    Frame(1.01f);
    EXPECT_EQ(std::vector<const lviLiveInfo*>{high}, Shown(balloons));
    EXPECT_TRUE(high->m_bHeld);
    EXPECT_FALSE(low1->m_bHeld || low2->m_bHeld);
    // The two of priority 5 stay candidates in their collection order.
    Frame(1.01f);
    const std::vector<const lviLiveInfo*> picks = Shown(balloons);
    ASSERT_EQ(2u, picks.size());
    EXPECT_TRUE(picks[1] == low1 || picks[1] == low2);
    // The same seed and the same city pick the same message.
    Messages()->Reset(0);
    for (lviLiveInfo* message : {low1, low2, high})
        message->m_bHeld = false;
    m_Random.Reseed(7);
    Frame(1.01f);
    Frame(1.01f);
    EXPECT_EQ(picks, Shown(balloons));
}

TEST_F(MessageManager, SayneteAndAnimationMessagesAreMarkedShownWithoutRecord)
{
    for (s32 kind : {lviLiveInfo::E_KIND_SAYNETE, lviLiveInfo::E_KIND_ANIMATION})
    {
        SCOPED_TRACE(kind);
        lviCoLiveInfoContainer* container = NewBuilding(P3f(10.f, 0.f, (f32)kind));
        lviLiveInfo* message = Add(container, kind, 7);
        message->m_fElapsed = 3.f;
        Frame(1.01f);
        EXPECT_TRUE(message->m_bHeld);
        EXPECT_EQ(0.f, message->m_fElapsed);
        for (u32 k = 0; k < lsnMessageManager::E_KIND_COUNT; ++k)
            EXPECT_EQ(0u, Records(k));
        message->m_bHeld = false;
        container->RemoveAll(true);
    }
}

TEST_F(MessageManager, AContextRemovedHandsItsMessagesBackAndResetDropsRecordsOnly)
{
    lviCoLiveInfoContainer* gone = NewBuilding(P3f(10.f, 0.f, 0.f));
    lviCoLiveInfoContainer* kept = NewBuilding(P3f(20.f, 0.f, 0.f));
    std::vector<lviLiveInfo*> goneMessages = {Add(gone, lviLiveInfo::E_KIND_BALLOON, 9),
                                              Add(gone, lviLiveInfo::E_KIND_BALLOON, 9)};
    lviLiveInfo* keptMessage = Add(kept, lviLiveInfo::E_KIND_BALLOON, 1);
    for (int i = 0; i < 3; ++i)
        Frame(1.01f);
    ASSERT_EQ(3u, Records(lsnMessageManager::E_KIND_BALLOON));
    ceEntity* entity = gone->GetEntity();
    Contexts()->OnComponentRemoved(entity, entity->GetComponentExact(lsnCoContext::E_COMPONENT_TYPE));
    EXPECT_EQ(std::vector<const lviLiveInfo*>{keptMessage},
              Shown(Messages()->GetController(lsnMessageManager::E_KIND_BALLOON)));
    EXPECT_TRUE(gone->GetInfos(lviLiveInfo::E_KIND_BALLOON).empty());
    for (lviLiveInfo* message : goneMessages)
    {
        EXPECT_FALSE(message->m_bHeld);
        EXPECT_TRUE(message->IsFree());
    }
    // Reset: the record goes, the message stays in its container, still marked shown.
    EXPECT_TRUE(Messages()->Reset(1));
    EXPECT_EQ(0u, Records(lsnMessageManager::E_KIND_BALLOON));
    EXPECT_TRUE(keptMessage->m_bHeld);
    EXPECT_EQ(std::vector<lviLiveInfo*>{keptMessage}, kept->GetInfos(lviLiveInfo::E_KIND_BALLOON));
}

// A world reset (notification 5): the shown records go, every container forgets its records and
// the pool is emptied and ready again; new messages are picked as before.
TEST_F(MessageManager, AWorldResetEmptiesTheRecordsTheContainersAndThePool)
{
    lviCoLiveInfoContainer* container = NewBuilding(P3f(10.f, 0.f, 0.f));
    for (int i = 0; i < 3; ++i)
        Add(container, lviLiveInfo::E_KIND_BALLOON, 5);
    Frame(1.01f);
    ASSERT_EQ(1u, Records(lsnMessageManager::E_KIND_BALLOON));
    m_pSaynetes->OnNotify(lsnSayneteManager::E_NOTIFY_RESET, 0, nullptr);
    EXPECT_EQ(0u, Records(lsnMessageManager::E_KIND_BALLOON));
    EXPECT_TRUE(container->GetInfos(lviLiveInfo::E_KIND_BALLOON).empty());
    ASSERT_NE(nullptr, m_pSaynetes->GetLiveInfoPool());
    EXPECT_EQ(0u, m_pSaynetes->GetLiveInfoPool()->GetCount(lviLiveInfo::E_KIND_BALLOON));
    lviLiveInfo* fresh = Add(container, lviLiveInfo::E_KIND_BALLOON, 5);
    Frame(1.01f);
    EXPECT_TRUE(fresh->m_bHeld);
    EXPECT_EQ(1u, Records(lsnMessageManager::E_KIND_BALLOON));
}

TEST_F(MessageManager, TheSettingsReachTheLimitsAndTheAccessorReportsAMissingInstance)
{
    // The saynete manager's settings tree holds them once it is ignited.
    ASSERT_NE(nullptr, m_pSaynetes->GetSettings());
    mpPropertyTree& tree = *m_pSaynetes->GetSettings();
    auto variable = [&](const char* path) -> mpBaseVariable* {
        mpProperty* node = tree.FindByPath(path);
        return node ? node->GetVariable(mpPropertyTree::s_GetPlaceholderInstance()) : nullptr;
    };
    struct Row
    {
        const char* m_pPath;
        const char* m_pValue;
    };
    const Row rows[] = {
        {"Live/MessageManager/Message Timeout", "2.5"}, {"Live/MessageManager/Max Saynetes", "3"},
        {"Live/MessageManager/Max Bubbles", "4"},       {"Live/MessageManager/Max Animations", "6"},
        {"Live/MessageManager/Distance Icon", "75"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_pPath);
        mpBaseVariable* v = variable(row.m_pPath);
        ASSERT_NE(nullptr, v);
        ASSERT_TRUE(v->FromString(oxString(row.m_pValue)));
    }
    EXPECT_EQ(2.5f, Messages()->GetMessageTimeOut());
    EXPECT_EQ(3, Messages()->GetMaxSaynetes());
    EXPECT_EQ(4, Messages()->GetMaxBubbles());
    EXPECT_EQ(6, Messages()->GetMaxAnimations());
    EXPECT_EQ(75.f, Messages()->GetDistanceIcon());
    Messages()->SetMaxAnimations(8);
    oxString text;
    variable("Live/MessageManager/Max Animations")->ToString(text);
    EXPECT_EQ(std::string("8"), text.c_str());

    // Ignite restores the defaults, then takes the global settings over them.
    // Stopped, the tree no longer holds them.
    m_pSaynetes->Stop();
    EXPECT_EQ(nullptr, variable("Live/MessageManager/Max Bubbles"));
    ASSERT_TRUE(m_pSaynetes->Ignite(cmIgniteContext()));
    EXPECT_NE(nullptr, variable("Live/MessageManager/Max Bubbles"));
    const bool made = cbGlobalSettings::Create();
    cbGlobalSettings::s_GetInstance()->GetUIntOrAdd(lsnMessageManager::s_szMaxBubblesSetting, 12);
    Messages()->Stop();
    ASSERT_TRUE(Messages()->Ignite(cmIgniteContext()));
    EXPECT_EQ(12, Messages()->GetMaxBubbles());
    EXPECT_EQ(1.0f, Messages()->GetMessageTimeOut());
    EXPECT_EQ(10, Messages()->GetMaxAnimations());
    if (made)
        cbGlobalSettings::Destroy();

    lsnMessageManager* saved = Messages();
    EXPECT_EQ(saved, lsnMessageManager::s_GetInstance());
    m_pSaynetes->Stop();
    m_pSaynetes->Exit();
    m_Log.Clear();
    EXPECT_EQ(nullptr, lsnMessageManager::s_GetInstance());
    EXPECT_EQ(1u, m_Log.Count(oxLogType_ASSERT, "NULL pointer!"));
    ASSERT_TRUE(m_pSaynetes->Init());
    ASSERT_TRUE(m_pSaynetes->Ignite(cmIgniteContext()));
}

TEST_F(MessageManager, OnePickPerTimeOutOfTheFirstRasterNoneWhilePaused)
{
    lviCoLiveInfoContainer* container = NewBuilding(P3f(10.f, 0.f, 0.f));
    for (int i = 0; i < 10; ++i)
        Add(container, lviLiveInfo::E_KIND_BALLOON, 5);
    // The saynete manager's frame, fired by the first update signal of a timer stepping 1/16 s (the
    // first raster takes at most 0.1 s a frame).
    m_pSaynetes->Stop();
    cglTimer timer;
    timer.SetDeltaOverride([](f32& delta) {
        delta = 0.0625f;
        return true;
    });
    cglTimerSignal first;
    first.SetTimer(&timer);
    cmIgniteContext context;
    context.m_pFirstSignal = &first;
    ASSERT_TRUE(m_pSaynetes->Ignite(context));
    // The frame handler runs once the view shows the city.
    m_pSaynetes->OnNotify(lsnSayneteManager::E_NOTIFY_STATE_ENTERED, 0, nullptr);
    Contexts()->OnNotify(lsnContextManager::E_NOTIFY_CAMERA_DATA, 0, &m_Record);
    struct Row
    {
        u32 m_uFrame;
        u32 m_uShown;
    };
    // Picks at frames 1, 18 and 35: the timer restarts at 1.0 s and a pick needs it below 0.
    const Row rows[] = {{1, 1}, {17, 1}, {18, 2}, {34, 2}, {35, 3}};
    u32 frame = 0;
    for (const Row& row : rows)
    {
        while (frame < row.m_uFrame)
        {
            timer.Update();
            first.Fire();
            ++frame;
        }
        EXPECT_EQ(row.m_uShown, Records(lsnMessageManager::E_KIND_BALLOON)) << "frame " << row.m_uFrame;
    }
    // Paused, the first raster does not move: no pick however many frames pass.
    timer.SetPaused(true);
    for (int i = 0; i < 40; ++i)
    {
        timer.Update();
        first.Fire();
    }
    EXPECT_EQ(3u, Records(lsnMessageManager::E_KIND_BALLOON));
}
