// The selection manager over the display tests' started display (the followed actors have real
// display objects), with the cursor and camera managers played by the test through lbLiveLinks:
// picking, clearing and ending a behaviour switch the cursor camera and back, the first-person
// camera data hides the followed actor with its attachments, and nothing of it is saved.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../../../Display/DisplayLive/tests/dlActorTestWorld.h"
#include "TestSupport/sbChunkBytes.h"
#include "TestSupport/tfGolden.h"
#include "cbSave.h"
#include "cglTimeDesc.h"
#include "cglTimerSignal.h"
#include "lbLiveLinks.h"
#include "lsmSelectionManager.h"
#include "lsnActor.h"
#include "lsnActorStatic.h"
#include "lsnBehaviour.h"
#include "lsnFactory.h"
#include "lsnPrototype.h"
#include "mpPropertyManager.h"

namespace lsmSelectionTests
{
// The cursor manager as the test plays it: the active cursor camera, where each camera stands,
// and the switches asked for.
struct CursorCameras
{
    // The tests start from this name, and it is also the camera the manager falls back to when it
    // has stored no other.
    std::string m_sActive = "GAME";
    P3f m_Position = P3f(0.f, 0.f, 0.f);
    std::vector<std::string> m_vSwitches;
    // When false, both cursor hooks below return false and record nothing, as if no cursor manager
    // existed.
    bool m_bCursorManager = true;
    bool m_bCameraManager = true;
};
// The links are plain function pointers without a user argument, so the hooks reach the running
// test's cameras through this pointer. It is set in SetUp and null again after TearDown, and each
// hook that reads it checks for null first.
CursorCameras* s_pCameras = nullptr;

bool ActiveCursorCamera(std::string& name, P3f& position)
{
    if (!s_pCameras || !s_pCameras->m_bCursorManager)
        return false;
    name = s_pCameras->m_sActive;
    position = s_pCameras->m_Position;
    return true;
}
bool SwitchCursorCamera(const char* name, const P3f* position)
{
    if (!s_pCameras || !s_pCameras->m_bCursorManager)
        return false;
    s_pCameras->m_sActive = name;
    // A switch to the camera that is already active is recorded too, so a needless switch shows up
    // in the list.
    s_pCameras->m_vSwitches.push_back(name);
    // A null position leaves the camera where it stands.
    if (position)
        s_pCameras->m_Position = *position;
    return true;
}
bool HasCameraManager() { return s_pCameras && s_pCameras->m_bCameraManager; }
// The test hands camera data as its name.
bool DescribeCameraData(const void* data, lbLiveCameraData& out)
{
    // Null stands for no camera data: the hook fails and leaves the output untouched.
    if (!data)
        return false;
    out.m_sName = static_cast<const char*>(data);
    return true;
}

// The handle ends its actor through the factory's DestroyActor instead of a plain delete, so a
// test must not delete the actor itself.
lsnActorPtr SelectionHandle(lsnActor* actor) { return lsnActorPtr(actor, &lsnFactory::DestroyActor); }

class SelectionManager : public dlActorWorld
{
protected:
    void SetUp() override
    {
        dlActorWorld::SetUp();
        if (HasFatalFailure())
            return;
        // The property manager is a singleton that may already exist. The flag remembers who made
        // it, so that TearDown destroys it only if this fixture created it.
        m_bOwnsPropertyManager = !mpPropertyManager::s_GetInstance();
        if (m_bOwnsPropertyManager)
            mpPropertyManager::Create(false);
        mpPropertyManager::s_GetInstance()->RegisterTypes();
        lsnActor::s_CreateTransformActors(16);
        // The whole table is copied before four of its entries are replaced. TearDown writes the
        // copy back, so that later tests in the same process don't call into this test's cameras.
        m_Saved = lbLiveLinks::s_Get();
        lbLiveLinks& links = lbLiveLinks::s_Get();
        links.m_pfnCursorCamera = &ActiveCursorCamera;
        links.m_pfnSwitchCursorCamera = &SwitchCursorCamera;
        links.m_pfnHasCameraManager = &HasCameraManager;
        links.m_pfnDescribeCameraData = &DescribeCameraData;
        s_pCameras = &m_Cameras;
        m_pSelection = std::make_unique<lsmSelectionManager>();
        ASSERT_TRUE(m_pSelection->Init());
        cmIgniteContext context;
        // Frame fires these two signals by hand, the first before the second, so nothing runs per
        // frame unless a test asks for it.
        context.m_pFirstSignal = &m_Process;
        context.m_pSecondSignal = &m_Render;
        ASSERT_TRUE(m_pSelection->Ignite(context));
        // What the set-up logged is dropped here, so the assert counts in the tests cover their
        // own steps alone.
        m_Log.Clear();
    }
    void TearDown() override
    {
        // The pointer is still null when SetUp stopped before creating the manager.
        if (m_pSelection)
        {
            m_pSelection->Stop();
            m_pSelection->Exit();
            m_pSelection.reset();
        }
        // The behaviours go after the manager but before the transform actors and the display,
        // which their actors still need.
        m_vBehaviours.clear();
        s_pCameras = nullptr;
        lbLiveLinks::s_Get() = m_Saved;
        lsnActor::s_DestroyTransformActors();
        if (m_bOwnsPropertyManager)
            mpPropertyManager::Destroy();
        dlActorWorld::TearDown();
    }

    // A started prop actor moved by a new behaviour (kept by the test), carrying a second prop.
    lsnActorPtr Moved()
    {
        lsnActorPtr actor = Prop();
        // The attachment is needed by Shown, which fails for an actor that carries nothing.
        actor->Attach(Prop(), oxString(""));
        auto behaviour = std::make_shared<lsnBehaviour>();
        behaviour->SetActor(actor);
        actor->SetBehaviour(behaviour);
        // This list holds the strong reference that keeps the behaviour alive once Moved returns,
        // so clearing the list is how a test ends a behaviour.
        m_vBehaviours.push_back(behaviour);
        return actor;
    }
    lsnActorPtr Prop()
    {
        auto prototype = std::make_shared<lsnPrototype_Static>();
        prototype->GetDisplayDesc().m_strResourceFile = "models/prop.sgbin";
        prototype->GetDisplayDesc().m_strPlaceholderFile = "models/prop.sgbin";
        prototype->GetDisplayDesc().m_iScene = 0;
        lsnActorPtr actor = SelectionHandle(new lsnActorStatic());
        actor->SetPrototype(prototype);
        EXPECT_TRUE(actor->Init());
        EXPECT_TRUE(actor->Start());
        actor->SetVisible(true);
        return actor;
    }
    // The actor travels as a raw pointer, so the caller's handle must outlive the call.
    void Pick(const lsnActorPtr& actor) { m_pSelection->OnNotify(29, 2, actor.get()); }
    void Clear() { m_pSelection->OnNotify(29, 0, nullptr); }
    void Frame()
    {
        cglTimeDesc time;
        m_Process.GetSignal()(time);
        m_Render.GetSignal()(time);
    }
    // The actor and every attachment shown, or every one hidden.
    static bool Shown(const lsnActorPtr& actor, bool shown)
    {
        if (actor->IsVisible() != shown)
            return false;
        for (u32 i = 0; i < actor->GetAttachments().GetCount(); ++i)
            if (actor->GetAttachments().Get(i)->IsVisible() != shown)
                return false;
        // Without an attachment the answer is false whichever state was asked for, so a test can't
        // pass without having checked one.
        return actor->GetAttachments().GetCount() > 0;
    }
    const lsnActorPtr Followed() const { return m_pSelection->GetSelectedActor(); }

    bool m_bOwnsPropertyManager = false;
    lbLiveLinks m_Saved;
    CursorCameras m_Cameras;
    cglTimerSignal m_Process;
    cglTimerSignal m_Render;
    std::unique_ptr<lsmSelectionManager> m_pSelection;
    std::vector<std::shared_ptr<lsnBehaviour>> m_vBehaviours;
};

TEST_F(SelectionManager, APickSwitchesToTheChaseCameraAndAClearGoesBackWhereItStands)
{
    const lsnActorPtr actor = Moved();
    // The process step is blocked while nothing is followed, opens with the pick and is blocked
    // again after the clear.
    EXPECT_TRUE(m_pSelection->IsProcessBlocked());
    Pick(actor);
    EXPECT_EQ(actor, Followed());
    EXPECT_EQ("GAME_CHASE", m_Cameras.m_sActive);
    EXPECT_STREQ("GAME", m_pSelection->GetPreviousCursorCamera().c_str());
    EXPECT_FALSE(m_pSelection->IsProcessBlocked());
    // The chase camera follows the actor somewhere.
    m_Cameras.m_Position = P3f(12.f, -4.f, 3.f);
    Frame();
    Clear();
    EXPECT_EQ(nullptr, Followed());
    EXPECT_EQ("GAME", m_Cameras.m_sActive);
    // The way back must not restore the position from before the pick, which was (0, 0, 0). Either
    // passing the chase camera's position or passing none satisfies this.
    EXPECT_EQ(P3f(12.f, -4.f, 3.f), m_Cameras.m_Position);
    EXPECT_EQ((std::vector<std::string>{"GAME_CHASE", "GAME"}), m_Cameras.m_vSwitches);
    EXPECT_TRUE(m_pSelection->IsProcessBlocked());
    EXPECT_EQ(0u, m_Log.CountAsserts());
}

TEST_F(SelectionManager, ASecondPickKeepsThePreviousCameraAndShowsTheFirstActor)
{
    const lsnActorPtr first = Moved(), second = Moved();
    // A start camera other than GAME tells the stored name apart from the GAME fallback.
    m_Cameras.m_sActive = "GAME_VISIT";
    Pick(first);
    // The first actor is hidden by hand here, so only the second pick can make it visible again.
    first->SetVisible(false);
    Pick(second);
    EXPECT_EQ(second, Followed());
    EXPECT_TRUE(Shown(first, true));
    EXPECT_STREQ("GAME_VISIT", m_pSelection->GetPreviousCursorCamera().c_str());
    // The second pick finds GAME_CHASE already active. It must neither switch again nor store that
    // name, or the clear below would return to the chase camera instead of GAME_VISIT.
    EXPECT_EQ(std::vector<std::string>{"GAME_CHASE"}, m_Cameras.m_vSwitches);
    Clear();
    EXPECT_EQ("GAME_VISIT", m_Cameras.m_sActive);
}

TEST_F(SelectionManager, APickOnTheChaseCameraWithNothingStoredGoesBackToGame)
{
    m_Cameras.m_sActive = "GAME_CHASE";
    Pick(Moved());
    EXPECT_TRUE(m_Cameras.m_vSwitches.empty());
    // The chase camera is not stored as its own predecessor, so the clear finds an empty name and
    // chooses GAME.
    EXPECT_TRUE(m_pSelection->GetPreviousCursorCamera().IsEmpty());
    Clear();
    EXPECT_EQ(std::vector<std::string>{"GAME"}, m_Cameras.m_vSwitches);
}

TEST_F(SelectionManager, TheFirstPersonCameraHidesTheFollowedActorFromTheNextFrame)
{
    const lsnActorPtr actor = Moved();
    Pick(actor);
    const struct
    {
        // The rows alternate so that each one changes the visibility: shown to hidden, to shown,
        // to hidden, and the null row has to bring the actor back.
        const char* m_pData;
        bool m_bShown;
    } rows[] = {{"1STPERSON", false}, {"STREET", true}, {"1STPERSON", false}, {nullptr, true}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_pData ? row.m_pData : "(none)");
        // Read before the message, to prove that the message only records the new state and the
        // next frame applies it.
        const bool before = actor->IsVisible();
        m_pSelection->OnNotify(9, 0, const_cast<char*>(row.m_pData));
        EXPECT_EQ(!row.m_bShown, m_pSelection->IsFirstPerson());
        EXPECT_EQ(before, actor->IsVisible()) << "changed before the frame";
        Frame();
        EXPECT_TRUE(Shown(actor, row.m_bShown));
    }
}

TEST_F(SelectionManager, TheEndOfTheBehaviourGoesBackAtTheNextFrame)
{
    const lsnActorPtr actor = Moved();
    Pick(actor);
    m_Cameras.m_Position = P3f(1.f, 2.f, 3.f);
    // Dropping the list's reference ends the behaviour, since the manager's selection holds it
    // only weakly.
    m_vBehaviours.clear();
    EXPECT_TRUE(m_pSelection->GetCurrentSelection().expired());
    // The end by itself triggers no switch; the camera changes when the next frame finds the
    // selection expired.
    EXPECT_EQ("GAME_CHASE", m_Cameras.m_sActive);
    Frame();
    EXPECT_EQ("GAME", m_Cameras.m_sActive);
    EXPECT_EQ(P3f(1.f, 2.f, 3.f), m_Cameras.m_Position);
    // Later frames find another camera and leave it.
    Frame();
    EXPECT_EQ((std::vector<std::string>{"GAME_CHASE", "GAME"}), m_Cameras.m_vSwitches);
    EXPECT_EQ(nullptr, Followed());
}

// Each way of losing the selection, after a pick of a moved actor.
TEST_F(SelectionManager, PicksOfNothingAndViewStateChangesClear)
{
    const lsnActorPtr still = Prop();
    auto ended = std::make_shared<lsnBehaviour>();
    const lsnActorPtr orphan = Prop();
    orphan->SetBehaviour(ended);
    // The orphan was given a behaviour that no longer exists, unlike the still actor, which never
    // had one.
    ended.reset();
    const struct
    {
        const char* m_pName;
        s32 m_iType;
        s32 m_iParam;
        void* m_pData;
    } rows[] = {
        {"an actor without behaviour", 29, 2, still.get()},
        {"an actor whose behaviour ended", 29, 2, orphan.get()},
        {"a pick of a live actor without the actor", 29, 2, nullptr},
        {"a building", 29, 1, still.get()},
        {"a view state left", 1, 0, nullptr},
        {"a view state entered", 2, 3, nullptr},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_pName);
        // Each row starts again from GAME at the origin with an empty switch list, whatever the
        // row before left.
        m_Cameras = CursorCameras();
        const lsnActorPtr actor = Moved();
        Pick(actor);
        // Without this the row would prove nothing, because an actor that was never followed also
        // reads as null afterwards.
        ASSERT_EQ(actor, Followed());
        m_pSelection->OnNotify(row.m_iType, row.m_iParam, row.m_pData);
        EXPECT_EQ(nullptr, Followed());
        EXPECT_EQ("GAME", m_Cameras.m_sActive);
        EXPECT_TRUE(m_pSelection->IsProcessBlocked());
    }
    EXPECT_EQ(0u, m_Log.CountAsserts());
}

TEST_F(SelectionManager, WithoutTheCursorOrCameraManagerNothingIsFollowed)
{
    for (bool cursor : {false, true})
    {
        SCOPED_TRACE(cursor ? "no camera manager" : "no cursor manager");
        m_Cameras = CursorCameras();
        // Exactly one manager is missing per round: false leaves only the camera manager, true
        // only the cursor manager.
        m_Cameras.m_bCursorManager = cursor;
        m_Cameras.m_bCameraManager = !cursor;
        Pick(Moved());
        EXPECT_EQ(nullptr, Followed());
        EXPECT_TRUE(m_Cameras.m_vSwitches.empty());
        EXPECT_TRUE(m_pSelection->IsProcessBlocked());
    }
}

// The followed actor picked again stays followed and keeps its frame step.
TEST_F(SelectionManager, PickingTheFollowedActorAgainKeepsFollowingIt)
{
    const lsnActorPtr actor = Moved();
    Pick(actor);
    Pick(actor);
    EXPECT_EQ(actor, Followed());
    EXPECT_FALSE(m_pSelection->IsProcessBlocked());
    // The first-person camera shows that the frame step is still connected: had the second pick
    // cut it, the actor would stay visible.
    m_pSelection->OnNotify(9, 0, const_cast<char*>("1STPERSON"));
    Frame();
    EXPECT_TRUE(Shown(actor, false));
    EXPECT_EQ(std::vector<std::string>{"GAME_CHASE"}, m_Cameras.m_vSwitches);
}

TEST_F(SelectionManager, ASelectionWithoutTheRenderConnectionIsReported)
{
    // Stop drops the render connection that Ignite made, so the pick runs without it. TearDown
    // calls Stop a second time on the same manager.
    m_pSelection->Stop();
    m_Log.Clear();
    Pick(Moved());
    // One pick reports the broken connection exactly twice. Other log records don't count towards
    // this number.
    EXPECT_EQ(2u, m_Log.CountIf([](const tfRecordingLog::Record& r) {
        return r.m_iType == oxLogType_ASSERT && r.m_sModule == "LIVE" &&
               r.m_sCondition == "m_oRenderConnection.connected()" && r.m_sText == "[lsmSelectionManager] Corruption!";
    }));
    // The operation went on.
    EXPECT_NE(nullptr, Followed());
}

// Nothing of a selection is saved: an empty chunk of version 0, and reading it restores nothing.
TEST_F(SelectionManager, SavingAndLoadingRestoreNothing)
{
    const lsnActorPtr actor = Moved();
    Pick(actor);
    cbSave save(1, 0);
    auto out = sbNewWriter();
    ASSERT_TRUE(m_pSelection->SceneSerialize(*out, save));
    const std::vector<u8> bytes = sbBytesOf(*out);
    // The bytes are compared with an empty chunk built by the test kit and then with the stored
    // golden file, which also catches a change that affects writer and kit alike.
    EXPECT_EQ(sbChunkBytes(0, [](oxStreamIO&) {}), bytes);
    tfExpectGolden(tfGoldenPath("LiveSimulation", "selection_chunk_v0.bin"), bytes);
    // The selection is cleared before reading, so anything followed afterwards could only have
    // come from the chunk.
    Clear();
    auto in = sbReaderOf(bytes.data(), (u32)bytes.size());
    ASSERT_TRUE(m_pSelection->SceneSerialize(*in, save));
    EXPECT_EQ(nullptr, Followed());
    EXPECT_TRUE(m_pSelection->IsProcessBlocked());
}
} // namespace lsmSelectionTests
