// The playback controller with its two kinds of playback: a saynete replayed on its own, published
// state by state, and a building shown in a playback scene through queued commands, with the
// playback filter in place while it plays.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cbPools.h"
#include "cglTimeDesc.h"
#include "clSimpleton.h"
#include "lsnBEQDefinition.h"
#include "lsnDBPrototype.h"
#include "lsnDBSaynete.h"
#include "lsnPlayback.h"
#include "lsnPlaybackController.h"
#include "lsnPlaybackMessages.h"
#include "lsnPlaybackNotifier.h"
#include "lsnPlaybackTestSupport.h"
#include "lsnPlayback_BEQ.h"
#include "lsnPlayback_SAYNETE.h"
#include "lsnSaynete.h"
#include "lsnSayneteDefinition.h"
#include "lsnSayneteManager.h"
#include "lsnSayneteTestWorld.h"
#include "oxLog.h"
#include "oxMem.h"

namespace
{
const char* const kPlaybackRefused =
    "[lsnPlaybackController] StartPlayback : Cannot start a playback while another one is already being played.";
const char* const kPlaybackFailed = "[lsnPlaybackController] StartPlayback : Failed to start the playback.";
// CountText compares whole texts, so this has to match the logged line exactly.
const char* const kPlaybackSceneDead = "[lsnSaynete] FrameUpdate: I'm dead! Kill me...";

// There is one instance per message type, so a callback registered through this type hears what
// the playback publishes.
typedef lsnTPlaybackNotifier<lsnSayneteStateMessage> PlaybackStateNotifier;

// The states published, in order.
std::vector<s32> g_PlaybackPublished;
// Reads the message unchecked, which holds because it is called from within Notify.
void OnPlaybackState() { g_PlaybackPublished.push_back(PlaybackStateNotifier::GetMessage()->m_iState); }

// The saynete manager with its playback controller, the saynete and prototype databases, the view
// states and a recording command manager.
class lsnPlaybackWorld : public lsnSayneteTestWorld
{
protected:
    void SetUp() override
    {
        lsnSayneteTestWorld::SetUp();
        m_pManager = std::make_unique<lsnSayneteManager>();
        ASSERT_TRUE(m_pManager->Init());
        ASSERT_TRUE(m_Scenes.Init());
        ASSERT_TRUE(m_Prototypes.Init());
        m_pController = m_pManager->GetPlaybackController();
        ASSERT_NE(nullptr, m_pController);
        lsnTestViewStates::Fill();
        m_pCommands = std::make_unique<lsnRecordingCommands>();
        g_PlaybackPublished.clear();
        // Cleared last, so that what the set-up logged does not count in Errors.
        m_Log.Clear();
    }
    void TearDown() override
    {
        // Stopping comes first because it may still queue a command and request a view state, and
        // so needs the command manager and the links that are taken down next.
        m_pController->StopPlayback();
        m_pCommands.reset();
        lsnTestViewStates::Clear();
        // The filter is static and would otherwise reach the next test.
        lsnBEQDefinition::s_ClearPlaybackFilter();
        // If SetUp stopped before a database was initialised, that database is still in the
        // INSTANCE state and there is nothing to destroy.
        if (m_Prototypes.GetInternalState() != clSimpleton::EState_INSTANCE)
            m_Prototypes.Destroy();
        if (m_Scenes.GetInternalState() != clSimpleton::EState_INSTANCE)
            m_Scenes.Destroy();
        m_pManager->Exit();
        m_pManager.reset();
        lsnSayneteTestWorld::TearDown();
    }

    // A scene of no slots whose program is the code given (none: it runs for ever).
    lsnSayneteDefinitionPtr Definition(const std::string& code = "")
    {
        // The counter gives each definition in a test its own path, p0.saynete and then
        // p1.saynete, so a later Resolve does not ask for an earlier scene.
        const std::string path = "data/design/saynete/p" + std::to_string(m_uFiles++) + ".saynete";
        Write(path, "<?xml version=\"1.0\" encoding=\"utf-8\"?><code><type>DEFINITION</type>" + code +
                        "</code><map></map><Layout><Type>BASE</Type></Layout>");
        lsnSayneteDefinitionPtr definition = m_Scenes.Resolve(path.c_str());
        EXPECT_NE(nullptr, definition);
        // The fixture keeps a reference because tests pass Definition().get() straight to a start.
        // The temporary pointer dies at the end of that statement, while the playback goes on
        // using the scene.
        m_vDefinitions.push_back(definition);
        return definition;
    }
    // A program that ends a few frames after it started.
    lsnSayneteDefinitionPtr Ending() { return Definition("<bloc><type>SERIAL</type></bloc>"); }

    // Both deltas are a tenth of a second, so ten updates make one second of play.
    static cglTimeDesc Time()
    {
        cglTimeDesc time;
        time.m_fDeltaTime = 0.1f;
        time.m_fGameDeltaTime = 0.1f;
        return time;
    }
    lsnPlayback_SAYNETE* CurrentSaynetePlayback() const
    {
        // Gives null both when nothing is playing and when the current playback is of the other
        // kind, so tests check it before use.
        return dynamic_cast<lsnPlayback_SAYNETE*>(m_pController->GetCurrentPlayback());
    }
    static lsnBEQDefinition Building(const char* name, std::vector<const char*> scenes = {})
    {
        lsnBEQDefinition definition;
        definition.m_sName = name;
        definition.m_sSecondName = "layout_b";
        for (const char* scene : scenes)
            definition.m_vSayneteNames.push_back(oxString(scene));
        return definition;
    }
    size_t CountText(const char* text) const
    {
        return m_Log.CountIf([&](const tfRecordingLog::Record& r) { return r.m_sText == text; });
    }
    // Counts since the last clearing of the log, and includes errors a test provokes on purpose.
    // Comparing it with the expected number shows that nothing else was logged.
    size_t Errors() const { return m_Log.CountTypes(oxLogType_ERROR | oxLogType_ERROR_BUILD | oxLogType_ASSERT); }

    std::unique_ptr<lsnSayneteManager> m_pManager;
    lsnDBSaynete m_Scenes;
    lsnDBPrototype m_Prototypes{5u};
    // Owned by m_pManager and dangling once that is reset, which is why TearDown uses it first.
    lsnPlaybackController* m_pController = nullptr;
    std::unique_ptr<lsnRecordingCommands> m_pCommands;
    std::vector<lsnSayneteDefinitionPtr> m_vDefinitions;
    u32 m_uFiles = 0;
};

// The three fixtures add nothing to the world; they only group the tests under separate names.
class PlaybackController : public lsnPlaybackWorld
{};
class SaynetePlayback : public lsnPlaybackWorld
{};
class BuildingPlayback : public lsnPlaybackWorld
{};

// Two notifiers of message types of their own, which record when they are stepped down and deleted.
struct FirstMessage
{};
struct SecondMessage
{};
// Destructors write here too, so entries can arrive outside a test's own steps. The test that
// reads it clears it first.
std::vector<std::string> g_PlaybackNotifierOrder;
template <class Message>
class OrderedNotifier : public lsnTPlaybackNotifier<Message>
{
public:
    explicit OrderedNotifier(const char* name) : m_pName(name) {}
    ~OrderedNotifier() override { g_PlaybackNotifierOrder.push_back(std::string("delete ") + m_pName); }
    bool Destroy() override
    {
        // Noted before the base class runs, so the record shows the order in which the calls
        // arrive.
        g_PlaybackNotifierOrder.push_back(std::string("destroy ") + m_pName);
        return lsnTPlaybackNotifier<Message>::Destroy();
    }
    const char* m_pName;
};
} // namespace

TEST_F(PlaybackController, ASecondStartIsRefusedWhileTheFirstGoesOn)
{
    lsnSayneteDefinitionPtr first = Definition();
    ASSERT_TRUE(m_pController->StartPlayback(first.get()));
    lsnPlayback* playing = m_pController->GetCurrentPlayback();
    ASSERT_NE(nullptr, playing);
    const lsnBEQDefinition building = Building("shop.class");
    // Both forms are refused while the saynete plays, and nothing is queued or requested.
    EXPECT_FALSE(m_pController->StartPlayback(Definition().get()));
    EXPECT_FALSE(m_pController->StartPlayback(&building));
    EXPECT_EQ(2u, m_Log.Count(oxLogType_ERROR, kPlaybackRefused));
    // The two refusals are the whole count: a refused start does not log the failed-start error as
    // well.
    EXPECT_EQ(2u, Errors());
    EXPECT_EQ(playing, m_pController->GetCurrentPlayback());
    EXPECT_TRUE(m_pCommands->Queued().empty());
    EXPECT_EQ(nullptr, lsnBEQDefinition::s_GetPlaybackFilter());
    // The 5 was requested by the first start; the refused ones added no request.
    EXPECT_EQ(std::vector<s32>{5}, lsnTestViewStates::s_viRequests);
    // The first one still gets the frame updates.
    lsnSaynete* scene = CurrentSaynetePlayback()->GetSaynete();
    ASSERT_NE(nullptr, scene);
    EXPECT_EQ(lsnSaynete::EState_START, scene->GetState());
    // Each update moves the scene on by one state, from START to COMPILE and then to COMPILECODE.
    m_pController->FrameUpdate(Time());
    EXPECT_EQ(lsnSaynete::EState_COMPILE, scene->GetState());
    m_pController->FrameUpdate(Time());
    EXPECT_EQ(lsnSaynete::EState_COMPILECODE, scene->GetState());
}

TEST_F(PlaybackController, StartStopAndStartAgain)
{
    // Nothing current: the frame step and the stop change nothing.
    m_pController->FrameUpdate(Time());
    m_pController->StopPlayback();
    EXPECT_EQ(nullptr, m_pController->GetCurrentPlayback());
    EXPECT_TRUE(lsnTestViewStates::s_viRequests.empty());
    lsnSayneteDefinitionPtr scene = Definition();
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        lsnTestViewStates::s_viRequests.clear();
        ASSERT_TRUE(m_pController->StartPlayback(scene.get()));
        ASSERT_NE(nullptr, CurrentSaynetePlayback());
        m_pController->StopPlayback();
        EXPECT_EQ(nullptr, m_pController->GetCurrentPlayback());
        // In and back out of the playback's view state.
        EXPECT_EQ((std::vector<s32>{5, 0}), lsnTestViewStates::s_viRequests);
    }
    // The controller's Shutdown stops the playback.
    ASSERT_TRUE(m_pController->Start());
    ASSERT_TRUE(m_pController->StartPlayback(scene.get()));
    ASSERT_TRUE(m_pController->Shutdown());
    EXPECT_EQ(nullptr, m_pController->GetCurrentPlayback());
    EXPECT_EQ(0u, Errors());
}

TEST_F(PlaybackController, AFailedStartIsSteppedDownAndDeleted)
{
    // Declared outside the table because the lambda captures it by reference and runs later, in
    // the loop.
    const lsnBEQDefinition unnamed = Building("");
    // The cast in the first row chooses between the two StartPlayback overloads, since a bare
    // nullptr fits both. The second row removes the manager inside its lambda because the loop
    // calls Fill just before, which would bring it back.
    const struct
    {
        const char* what;
        std::function<bool()> start;
    } rows[] = {
        {"no saynete definition", [&] { return m_pController->StartPlayback((lsnSayneteDefinition*)nullptr); }},
        {"no view state manager",
         [&] {
             lsnTestViewStates::s_bPresent = false;
             return m_pController->StartPlayback(Definition().get());
         }},
        {"a building without name", [&] { return m_pController->StartPlayback(&unnamed); }},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        m_Log.Clear();
        lsnTestViewStates::Fill();
        EXPECT_FALSE(row.start());
        EXPECT_EQ(1u, m_Log.Count(oxLogType_ERROR, kPlaybackFailed));
        // One error in all: the controller reports the failure and the playback adds no error of
        // its own.
        EXPECT_EQ(1u, Errors());
        EXPECT_EQ(nullptr, m_pController->GetCurrentPlayback());
        EXPECT_TRUE(lsnTestViewStates::s_viRequests.empty());
        EXPECT_TRUE(m_pCommands->Queued().empty());
    }
    // Nothing is left behind that would refuse the next one.
    lsnTestViewStates::Fill();
    EXPECT_TRUE(m_pController->StartPlayback(Definition().get()));
}

TEST_F(PlaybackController, DestroyDeletesTheNotifiersLeftTheLaterFirst)
{
    g_PlaybackNotifierOrder.clear();
    (OX_NEW(E_POOL_LIVE) OrderedNotifier<FirstMessage>("first"))->Init();
    (OX_NEW(E_POOL_LIVE) OrderedNotifier<SecondMessage>("second"))->Init();
    // No pointer to either notifier is kept. Init listed them, and from then on the registry is
    // what deletes them.
    ASSERT_EQ(2u, lsnPlaybackNotifier::s_GetNotifierCount());
    // A playback is left running on purpose, so that Destroy has to end it as well.
    ASSERT_TRUE(m_pController->StartPlayback(Definition().get()));
    ASSERT_TRUE(m_pController->Destroy());
    // Each notifier is stepped down and deleted before the next is touched, beginning with the one
    // listed last.
    EXPECT_EQ((std::vector<std::string>{"destroy second", "delete second", "destroy first", "delete first"}),
              g_PlaybackNotifierOrder);
    EXPECT_FALSE(lsnPlaybackNotifier::IsActive());
    EXPECT_EQ(0u, lsnPlaybackNotifier::s_GetNotifierCount());
    EXPECT_EQ(nullptr, lsnTPlaybackNotifier<FirstMessage>::s_GetInstance());
    EXPECT_EQ(nullptr, lsnTPlaybackNotifier<SecondMessage>::s_GetInstance());
    // A controller destroyed without having been started leaves no playback either.
    EXPECT_EQ(nullptr, m_pController->GetCurrentPlayback());
    EXPECT_EQ(0u, Errors());
}

TEST_F(SaynetePlayback, ASceneDyingAtItsFirstUpdatePublishesOnceAndIsNotUpdatedAgain)
{
    // Registered before the start, so that no state change can be missed.
    ASSERT_NE(nullptr, PlaybackStateNotifier::Register(&OnPlaybackState));
    ASSERT_TRUE(m_pController->StartPlayback(Definition().get()));
    lsnPlayback_SAYNETE* playback = CurrentSaynetePlayback();
    ASSERT_NE(nullptr, playback);
    // The scene is dead before it was ever stepped.
    playback->GetSaynete()->SetState(lsnSaynete::EState_DEAD);
    for (int i = 0; i < 4; ++i)
        m_pController->FrameUpdate(Time());
    // 6 is the DEAD state. The three further updates publish nothing, as the state no longer
    // changes.
    EXPECT_EQ(std::vector<s32>{6}, g_PlaybackPublished);
    EXPECT_EQ(lsnSaynete::EState_DEAD, playback->GetLastState());
    // Stepped once only: a dead scene stepped again complains each frame.
    EXPECT_EQ(0u, CountText(kPlaybackSceneDead));
    // The missing complaint alone would also fit a scene that was not stepped at all; the flag
    // shows that its death was seen.
    EXPECT_NE(0u, playback->GetSaynete()->GetFlags() & lsnSaynete::E_FLAG_DEATH_SEEN);
    EXPECT_EQ(0u, Errors());
}

TEST_F(SaynetePlayback, ARunToItsEndAndAResume)
{
    ASSERT_NE(nullptr, PlaybackStateNotifier::Register(&OnPlaybackState));
    ASSERT_TRUE(m_pController->StartPlayback(Ending().get()));
    lsnPlayback_SAYNETE* playback = CurrentSaynetePlayback();
    ASSERT_NE(nullptr, playback);
    // Ten updates are more than the program needs. The surplus shows that a dead scene is left
    // alone, with neither a second message nor a complaint.
    for (int i = 0; i < 10; ++i)
        m_pController->FrameUpdate(Time());
    // Each change once, in order, the death once.
    EXPECT_EQ((std::vector<s32>{3, 4, 5, 6}), g_PlaybackPublished);
    // Resumed: back to RUN without a message; updates go on from there until it dies again.
    playback->Resume();
    EXPECT_EQ(lsnSaynete::EState_RUN, playback->GetLastState());
    EXPECT_EQ(lsnSaynete::EState_RUN, playback->GetSaynete()->GetState());
    EXPECT_EQ(4u, g_PlaybackPublished.size());
    for (int i = 0; i < 10; ++i)
        m_pController->FrameUpdate(Time());
    // Only a second 6 is added. Resume set the last state to RUN itself, so the next update sees
    // no change until the scene dies.
    EXPECT_EQ((std::vector<s32>{3, 4, 5, 6, 6}), g_PlaybackPublished);
    EXPECT_EQ(0u, CountText(kPlaybackSceneDead));
    EXPECT_EQ(0u, Errors());
}

TEST_F(SaynetePlayback, WithoutTheRegistryStatesAreTrackedButNotPublished)
{
    // Driven directly and not through the controller, so it survives the controller's Destroy
    // below.
    lsnPlayback_SAYNETE playback;
    ASSERT_TRUE(playback.Start(Ending().get()));
    // The controller's Destroy takes the registry away.
    ASSERT_TRUE(m_pController->Destroy());
    ASSERT_FALSE(lsnPlaybackNotifier::IsActive());
    ASSERT_EQ(nullptr, PlaybackStateNotifier::s_GetInstance());
    g_PlaybackPublished.clear();
    playback.FrameUpdate(Time());
    // The state is still followed when there is no one to publish to, so the playback can tell
    // when its scene has died.
    EXPECT_EQ(lsnSaynete::EState_COMPILE, playback.GetLastState());
    for (int i = 0; i < 10; ++i)
        playback.FrameUpdate(Time());
    EXPECT_EQ(lsnSaynete::EState_DEAD, playback.GetLastState());
    EXPECT_TRUE(g_PlaybackPublished.empty());
    // Destroyed by hand while the scene databases and view links still exist; TearDown takes them
    // away before it ends.
    EXPECT_TRUE(playback.Destroy());
    EXPECT_EQ(0u, Errors());
}

TEST_F(SaynetePlayback, AFailedStartLeavesNothingToUndo)
{
    // The last two rows differ in kind: in one the links answer that there is no manager, in the
    // other the link entries themselves are null.
    const struct
    {
        const char* what;
        bool withScene;
        bool present;
        bool linked;
    } rows[] = {
        {"no scene", false, true, true},
        {"no view state manager", true, false, true},
        {"no view state links", true, true, false},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        lsnTestViewStates::Fill();
        lsnTestViewStates::s_bPresent = row.present;
        // Clear has to follow Fill, which would set the entries again. It leaves s_bPresent true,
        // so the null links are the one thing missing.
        if (!row.linked)
            lsnTestViewStates::Clear();
        // The row without a scene gets an empty pointer, whose get() is the null definition passed
        // to Start.
        lsnSayneteDefinitionPtr definition = row.withScene ? Definition() : lsnSayneteDefinitionPtr();
        auto* playback = OX_NEW(E_POOL_LIVE) lsnPlayback_SAYNETE();
        EXPECT_FALSE(playback->Start(definition.get()));
        EXPECT_EQ(nullptr, playback->GetSaynete());
        // -1 means that no view state was kept, so Destroy has nothing to request back.
        EXPECT_EQ(-1, playback->GetViewState());
        // The failed Start leaves the playback in STAGE1 and not back at INSTANCE, so Destroy is
        // still due before the delete.
        EXPECT_EQ(clSimpleton::EState_STAGE1, playback->GetInternalState());
        // Destroy after the failed Start: nothing destroyed twice, no state requested.
        EXPECT_TRUE(playback->Destroy());
        EXPECT_EQ(clSimpleton::EState_INSTANCE, playback->GetInternalState());
        EXPECT_TRUE(lsnTestViewStates::s_viRequests.empty());
        OX_DELETE(playback);
        EXPECT_EQ(0u, Errors());
    }
    // A frame step without a scene is the assertion, and nothing else happens.
    lsnPlayback_SAYNETE idle;
    idle.FrameUpdate(Time());
    // One assertion in the whole test: the rows above logged none.
    EXPECT_EQ(1u, m_Log.Count(oxLogType_ASSERT, "[lsnPlayback] Corruption! NULL pointer!"));
    EXPECT_EQ(0, idle.GetLastState());
}

TEST_F(SaynetePlayback, TheStateFoundAtStartIsTheOneRequestedBack)
{
    // Set before the start, because that is when the playback reads the state to go back to.
    lsnTestViewStates::s_iCurrent = 9;
    ASSERT_TRUE(m_pController->StartPlayback(Definition().get()));
    EXPECT_EQ(9, CurrentSaynetePlayback()->GetViewState());
    // Other states entered meanwhile do not change what is requested back.
    lsnTestViewStates::s_iCurrent = 5;
    m_pController->FrameUpdate(Time());
    lsnTestViewStates::s_iCurrent = 8;
    m_pController->StopPlayback();
    EXPECT_EQ((std::vector<s32>{5, 9}), lsnTestViewStates::s_viRequests);
    EXPECT_EQ(0u, Errors());
}

TEST_F(BuildingPlayback, StartQueuesTheFourCommandsInOrder)
{
    lsnTestViewStates::s_iCurrent = 8;
    const lsnBEQDefinition building = Building("Design/Shop.class", {"Chat", "Show"});
    ASSERT_TRUE(m_pController->StartPlayback(&building));
    // Each text is the type, the first text and the second. A dash means the second was null,
    // while a trailing space means it was given but empty, so the third command differs from the
    // first and the last.
    EXPECT_EQ(
        (std::vector<std::string>{"4 DESTROY:GAME ", "4 CREATE:GAME Data/Config/SceneCreationSettings_PLAYBACK.cfg",
                                  "3 PLAYBACK_BEQ -", "15 Design/Shop.class "}),
        m_pCommands->Queued());
    // The filter is a copy, the view state found is kept, and the view is changed only by the
    // queued CHANGESTATE.
    const lsnBEQDefinition* filter = lsnBEQDefinition::s_GetPlaybackFilter();
    ASSERT_NE(nullptr, filter);
    // Having its own copy, the filter does not depend on the caller's definition staying alive.
    EXPECT_NE(&building, filter);
    EXPECT_STREQ("Design/Shop.class", filter->m_sName.c_str());
    EXPECT_STREQ("layout_b", filter->m_sSecondName.c_str());
    EXPECT_TRUE(filter->Contains(oxString("Show")));
    // Scene names are compared with regard to case.
    EXPECT_FALSE(filter->Contains(oxString("show")));
    EXPECT_EQ(8, m_pController->GetCurrentPlayback()->GetViewState());
    EXPECT_TRUE(lsnTestViewStates::s_viRequests.empty());
    // Stopped: exactly one scene destruction queued, no filter left, the state requested back.
    m_pCommands->Drop();
    m_pController->StopPlayback();
    EXPECT_EQ(std::vector<std::string>{"4 DESTROY:GAME "}, m_pCommands->Queued());
    EXPECT_EQ(nullptr, lsnBEQDefinition::s_GetPlaybackFilter());
    EXPECT_EQ(std::vector<s32>{8}, lsnTestViewStates::s_viRequests);
    EXPECT_EQ(0u, Errors());
}

TEST_F(BuildingPlayback, WhatIsMissingRefusesTheStartBeforeAnythingIsQueued)
{
    const struct
    {
        const char* what;
        const char* name;
        bool viewStates;
        bool commands;
    } rows[] = {
        {"an empty name", "", true, true},
        {"no view state manager", "shop.class", false, true},
        {"no command manager", "shop.class", true, false},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        lsnTestViewStates::Fill();
        lsnTestViewStates::s_bPresent = row.viewStates;
        // Reset before the new one is made: a plain assignment would build the new command manager
        // while the old one still existed.
        m_pCommands.reset();
        if (row.commands)
            m_pCommands = std::make_unique<lsnRecordingCommands>();
        const lsnBEQDefinition building = Building(row.name);
        lsnPlayback_BEQ playback;
        EXPECT_FALSE(playback.Start(&building));
        // The refusal comes after the first stage of initialisation, so Destroy is still called
        // and has to cope with a playback that never got going.
        EXPECT_EQ(clSimpleton::EState_STAGE1, playback.GetInternalState());
        EXPECT_TRUE(playback.Destroy());
        // Its Destroy undoes nothing it did not do: no scene destroyed, no state requested.
        if (m_pCommands)
        {
            EXPECT_TRUE(m_pCommands->Queued().empty());
        }
        EXPECT_TRUE(lsnTestViewStates::s_viRequests.empty());
        EXPECT_EQ(nullptr, lsnBEQDefinition::s_GetPlaybackFilter());
        EXPECT_EQ(0u, Errors());
    }
    // The last row left no command manager, so a fresh one is made here to show that the null
    // definition queues nothing.
    m_pCommands = std::make_unique<lsnRecordingCommands>();
    lsnPlayback_BEQ playback;
    EXPECT_FALSE(playback.Start(nullptr));
    EXPECT_TRUE(m_Log.Has(oxLogType_ASSERT, "[lsnPlayback_BEQ] NULL pointer!", "_pDefinition"));
    // A null definition is turned away earlier than the rows above: the playback is still at
    // INSTANCE, so there is no Destroy to call.
    EXPECT_EQ(clSimpleton::EState_INSTANCE, playback.GetInternalState());
    EXPECT_TRUE(m_pCommands->Queued().empty());
}

TEST_F(BuildingPlayback, TwoSuccessivePlaybacksReplaceTheFilter)
{
    const lsnBEQDefinition first = Building("a.class", {"Chat"});
    const lsnBEQDefinition second = Building("b.class", {"Show"});
    // The two are started directly because the controller would refuse the second while the first
    // is playing.
    lsnPlayback_BEQ one;
    ASSERT_TRUE(one.Start(&first));
    ASSERT_NE(nullptr, lsnBEQDefinition::s_GetPlaybackFilter());
    EXPECT_STREQ("a.class", lsnBEQDefinition::s_GetPlaybackFilter()->m_sName.c_str());
    lsnPlayback_BEQ two;
    ASSERT_TRUE(two.Start(&second));
    ASSERT_NE(nullptr, lsnBEQDefinition::s_GetPlaybackFilter());
    EXPECT_STREQ("b.class", lsnBEQDefinition::s_GetPlaybackFilter()->m_sName.c_str());
    EXPECT_TRUE(lsnBEQDefinition::s_GetPlaybackFilter()->Contains(oxString("Show")));
    // The second filter replaces the first outright; the names are not merged.
    EXPECT_FALSE(lsnBEQDefinition::s_GetPlaybackFilter()->Contains(oxString("Chat")));
    // Drops the commands of both starts, so the queue below holds just the one destruction that
    // comes from the second playback.
    m_pCommands->Drop();
    EXPECT_TRUE(two.Destroy());
    EXPECT_EQ(nullptr, lsnBEQDefinition::s_GetPlaybackFilter());
    EXPECT_EQ(std::vector<std::string>{"4 DESTROY:GAME "}, m_pCommands->Queued());
    // The filter is already gone at this point, and the first playback's Destroy has to accept
    // that.
    EXPECT_TRUE(one.Destroy());
    EXPECT_EQ(nullptr, lsnBEQDefinition::s_GetPlaybackFilter());
    EXPECT_EQ(0u, Errors());
}
