// Avatars in a live world: the manager over the prototype database, the factory, the saynete
// database and the shipped avatar data (its default and marker prototypes and its scenes, copied
// where the game reads them), stepping its avatars frame by frame.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "../../LiveActor/tests/lsnActorFixture.h"
#include "cglTimeDesc.h"
#include "cglTimerSignal.h"
#include "dbCursorManager.h"
#include "dgBalloonManager.h"
#include "fxEffectManager.h"
#include "lavAvatarManager.h"
#include "lsnActorStatic.h"
#include "lsnDBSaynete.h"
#include "lsnSaynete.h"
#include "mmAABB.h"
#include "mmMatrix44.h"
#include "mmPrimitives.h"
#include "snetNetworkManager.h"

namespace
{
const char* const kWalker = "data/design/actor/pedestrian.actor";
const char* const kPrototypeMissing =
    "[lavAvatar] cannot find reference avatar prototype: \"data/design/actor/avatar/default.actor\"";

// A position at x along the X axis.
mmTransform At(f32 x, f32 y = 0.f)
{
    mmTransform t;
    t.m_Position.Set(x, y, 0.f);
    return t;
}

// The largest float whose square is at most the given squared length.
f32 LengthOfSquare(f32 squared)
{
    // The root is rounded to the nearest float, so its square can land just above the given value;
    // stepping down one float at a time brings it back to the bound or below. The squared length
    // must not be negative, because the root would then be NaN.
    f32 x = std::sqrt(squared);
    while (x * x > squared)
        x = std::nextafter(x, 0.f);
    return x;
}

// The smallest float whose square is above the given squared length.
f32 LengthAboveSquare(f32 squared)
{
    f32 x = LengthOfSquare(squared);
    // Starts from a length whose square is not above the bound, so at least one step up is taken.
    // A NaN start would keep this test true and the loop would not end, which is why the argument
    // must be zero or more.
    while (!(x * x > squared))
        x = std::nextafter(x, 1e9f);
    return x;
}
} // namespace

// Gives each test its own copy of the avatar data, a scene database and a manager. A test queues
// commands through the manager, steps it with Frames and then looks at the avatar, since commands
// take effect in a frame and not in the call. The log serves as a second output, as many checks
// count its messages.
class AvatarsInCity : public lsnActorFixture
{
protected:
    void SetUp() override
    {
        lsnActorFixture::SetUp();
        // An ASSERT in the base SetUp only leaves that function, so the failure has to be tested
        // here before anything is built on it.
        if (HasFatalFailure())
            return;
        namespace fs = std::filesystem;
        // The sources are absolute or relative to m_Home, while the targets are relative and land
        // below the current directory. copy_file without options throws when the target exists, so
        // each test needs a directory without these files.
        const fs::path shipped = m_Home / "Data/Design";
        fs::create_directories("data/design/actor/avatar");
        fs::create_directories("data/design/saynete/avatar");
        fs::copy_file(shipped / "Actor/dummy.actor", "data/design/actor/dummy.actor");
        // Read during SetUp, so a derived fixture has to change the flag before it calls this
        // method.
        if (m_bShipDefault)
            fs::copy_file(shipped / "Actor/Avatar/default.actor", "data/design/actor/avatar/default.actor");
        for (const fs::directory_entry& entry : fs::directory_iterator(shipped / "Saynete/Avatar"))
            fs::copy_file(entry.path(), fs::path("data/design/saynete/avatar") / entry.path().filename());
        // The scene database comes up before the manager. When one of these ASSERTs fails,
        // googletest skips the test body but still calls TearDown, which therefore has to cope
        // with a partial start.
        ASSERT_TRUE(m_Scenes.Init());
        m_pManager = std::make_unique<lavAvatarManager>();
        ASSERT_TRUE(m_pManager->Init());
        // Drops what was logged during the start, so that the counts in the tests begin at zero.
        m_Log.Clear();
    }
    void TearDown() override
    {
        // The manager goes first, while the scenes, effects and balloons its avatars use still
        // exist. The pointer is null when SetUp left early.
        if (m_pManager)
        {
            m_pManager->Stop();
            m_pManager->Exit();
            m_pManager.reset();
        }
        // The database is taken down one stage at a time: the state is read again after Shutdown,
        // so a full start passes through both branches and a partial one through the second alone.
        if (m_Scenes.GetInternalState() == clSimpleton::EState_STAGE2)
            m_Scenes.Shutdown();
        if (m_Scenes.GetInternalState() == clSimpleton::EState_STAGE1)
            m_Scenes.Destroy();
        // Only managers made by WithBalloons are destroyed, in the reverse order of their
        // creation; ones that existed before the test are left to their owner.
        if (m_bMadeEffects)
            fxEffectManager::Destroy();
        if (m_bMadeBalloons)
            dgBalloonManager::Destroy();
        lsnActorFixture::TearDown();
    }

    // Creation alone steps nothing: the avatar stays in CREATED, without an actor, until Frames
    // runs. The returned pointer also keeps it alive after the manager has dropped it, which
    // several tests rely on.
    boost::shared_ptr<lavAvatar> Make(const char* name, const char* description = kWalker)
    {
        lavAvatarDesc desc;
        desc.m_strName = name;
        desc.m_strDescription = description;
        return m_pManager->Create(desc, -1);
    }
    // Calls the manager's update directly instead of firing a timer signal, so avatars advance
    // here without any state notification. The two delta times are kept equal.
    void Frames(u32 count, f32 step = 0.1f)
    {
        cglTimeDesc time;
        time.m_fDeltaTime = step;
        time.m_fGameDeltaTime = step;
        for (u32 i = 0; i < count; ++i)
            m_pManager->FrameUpdate(time);
    }
    // An avatar of the walker built and idle at the origin.
    boost::shared_ptr<lavAvatar> Idle(const char* name)
    {
        boost::shared_ptr<lavAvatar> avatar = Make(name);
        // Two frames are the minimum: the first takes the avatar from CREATED to BUILD, the second
        // builds the actor and ends in IDLE. Commands queued by then have not run yet. The check
        // is an EXPECT because ASSERT cannot be used in a function that returns a value, so a
        // caller can still receive null.
        Frames(2);
        EXPECT_EQ(lavEStatus_IDLE, avatar ? avatar->GetStatus() : lavEStatus_UNDEFINED) << name;
        return avatar;
    }
    bool Runs(const lavAvatar& avatar, const char* scene)
    {
        const lsnSaynete* running = avatar.GetRunningSaynete();
        // Compares definitions by address, which works because a path resolved twice through the
        // database gives the same definition. No running scene counts as false.
        return running && running->GetDefinition() == m_Scenes.Resolve(scene);
    }
    void WithBalloons()
    {
        // Remembers whether the manager was made here, since TearDown must not destroy one that it
        // found. Call this before the avatars are built, because the name balloon is made along
        // with the actor.
        m_bMadeBalloons = dgBalloonManager::s_GetInstance() == nullptr;
        if (m_bMadeBalloons)
            dgBalloonManager::Create();
        m_bMadeEffects = fxEffectManager::GetInstance() == nullptr;
        if (m_bMadeEffects)
            fxEffectManager::Create();
    }
    size_t SendReports() const
    {
        // The script function is not defined in these tests, so each attempt to call it logs one
        // error, and counting those errors counts the sends. The total runs over the whole test,
        // so callers compare it with an earlier value.
        return m_Log.Count(oxLogType_ERROR, "Can't find LUA function : AVATAR_SendPRSToVisitors");
    }

    bool m_bShipDefault = true;
    bool m_bMadeBalloons = false;
    bool m_bMadeEffects = false;
    lsnDBSaynete m_Scenes;
    std::unique_ptr<lavAvatarManager> m_pManager;
};

TEST_F(AvatarsInCity, BuildsItsActorAndWaitsForADescription)
{
    boost::shared_ptr<lavAvatar> ann = Make("Ann", "");
    ASSERT_TRUE(ann);
    EXPECT_EQ(lavEStatus_CREATED, ann->GetStatus());
    ASSERT_TRUE(m_pManager->SetPRS("Ann", At(3.f), -1));
    // The first frame reaches BUILD and the other three show that the avatar stays there.
    Frames(4);
    EXPECT_EQ(lavEStatus_BUILD, ann->GetStatus()) << "no description, no actor";
    EXPECT_EQ(1u, ann->GetCommands().size()) << "the move waits";
    EXPECT_FALSE(ann->GetActor());
    ASSERT_TRUE(m_pManager->AvatarSetDescription("Ann", kWalker));
    // One frame is enough now, as the avatar is already in BUILD. The queued move is not run in
    // this frame but in the next one.
    Frames(1);
    EXPECT_EQ(lavEStatus_IDLE, ann->GetStatus());
    ASSERT_TRUE(ann->GetActor());
    EXPECT_TRUE(ann->GetActor()->IsVisible());
    EXPECT_EQ(lavEStatus_BUILD, ann->GetPreviousStatus());
    Frames(1);
    EXPECT_TRUE(ann->GetCommands().empty()) << "the move ran once there was an actor";
    EXPECT_EQ(lavEStatus_IDLE, ann->GetStatus());
    // A rebuild asked by the avatar editor replaces the actor.
    const lsnActorPtr first = ann->GetActor();
    // Going back to CREATED repeats the whole path, so it takes two frames again, as for a new
    // avatar.
    ann->SetStatus(lavEStatus_CREATED);
    Frames(2);
    EXPECT_EQ(lavEStatus_IDLE, ann->GetStatus());
    EXPECT_NE(first, ann->GetActor());
}

TEST_F(AvatarsInCity, DefaultPrototypeCopyTakesTheLook)
{
    // The description names a model and not an actor file, so the avatar takes the default
    // prototype, copies it, and puts the model and its own name into the copy.
    boost::shared_ptr<lavAvatar> ann = Make("Ann", "models/c_ma_ca05.sgbin");
    Frames(2);
    ASSERT_TRUE(ann->GetOwnPrototype());
    EXPECT_EQ(std::string("models/c_ma_ca05.sgbin"),
              ann->GetOwnPrototype()->GetDisplayDesc().m_strResourceFile.c_str());
    EXPECT_EQ(std::string("Ann"), ann->GetOwnPrototype()->GetDisplayDesc().m_strText.c_str());
    // Resolving the default again shows that the edit stayed in the copy; a change to the shared
    // prototype would reach every avatar made from it.
    const lsnPrototypePtr shared = m_Database.Resolve(lavAvatar::s_szDefaultPrototype);
    ASSERT_TRUE(shared);
    EXPECT_NE(shared, ann->GetOwnPrototype()) << "a private copy";
    EXPECT_STRNE("models/c_ma_ca05.sgbin", shared->GetDisplayDesc().m_strResourceFile.c_str());
    EXPECT_EQ(0u, m_Log.Count(oxLogType_ERROR_BUILD, kPrototypeMissing));
}

class AvatarsWithoutDefault : public AvatarsInCity
{
protected:
    void SetUp() override
    {
        m_bShipDefault = false;
        AvatarsInCity::SetUp();
    }
};

TEST_F(AvatarsWithoutDefault, MissingDefaultPrototypeIsReportedEveryFrame)
{
    // A model description needs the default prototype, which this fixture leaves out. Of the four
    // frames below, one leaves CREATED and three try to build, hence three reports.
    boost::shared_ptr<lavAvatar> ann = Make("Ann", "looks.sgbin");
    Frames(1);
    EXPECT_EQ(0u, m_Log.Count(oxLogType_ERROR_BUILD, kPrototypeMissing)) << "the first frame only leaves CREATED";
    Frames(3);
    EXPECT_EQ(3u, m_Log.Count(oxLogType_ERROR_BUILD, kPrototypeMissing));
    EXPECT_EQ(lavEStatus_BUILD, ann->GetStatus());
    // A missing actor file waits silently.
    boost::shared_ptr<lavAvatar> bob = Make("Bob", "data/design/actor/nobody.actor");
    // Counts build errors whatever their text, so one about Bob would show up as before + 2.
    const size_t before = m_Log.CountTypes(oxLogType_ERROR_BUILD);
    Frames(1);
    EXPECT_EQ(lavEStatus_BUILD, bob->GetStatus());
    EXPECT_EQ(before + 1, m_Log.CountTypes(oxLogType_ERROR_BUILD)) << "only Ann's report";
}

TEST_F(AvatarsInCity, OnlyCommandsStampedMinusOneRun)
{
    struct Row
    {
        s32 m_iStamp;
        bool m_bRuns;
    };
    // Of the negative stamps only -1 runs, so the rule is equality and not a sign test: -2 is
    // dropped like 0 and 5.
    const Row rows[] = {{0, false}, {5, false}, {-2, false}, {-1, true}};
    boost::shared_ptr<lavAvatar> ann = Idle("Ann");
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_iStamp);
        ASSERT_TRUE(m_pManager->SetSaynete("Ann", lavAvatar::s_szTurnTo, nullptr, row.m_iStamp));
        Frames(1);
        // A command with another stamp is still taken off the list; it does not wait for its turn
        // to come.
        EXPECT_TRUE(ann->GetCommands().empty());
        EXPECT_EQ(row.m_bRuns, Runs(*ann, lavAvatar::s_szTurnTo));
        EXPECT_EQ(-1, ann->GetCurrentStamp());
        // The motion "none" ends the running scene. It is stamped -1 itself, since it would
        // otherwise be dropped too.
        m_pManager->SetMotion("Ann", "none", true, -1);
        Frames(1);
    }
}

TEST_F(AvatarsInCity, TwoMovesBeforeIdleBothRunToTheLatestTarget)
{
    boost::shared_ptr<lavAvatar> ann = Make("Ann");
    // A move command makes the avatar go to its current target, and the second call has already
    // replaced 60 with 120. The first command therefore jumps 120 units straight to the end, and
    // the second finds a distance of zero, which is instant as well.
    ASSERT_TRUE(m_pManager->SetPRS("Ann", At(60.f), -1));
    ASSERT_TRUE(m_pManager->SetPRS("Ann", At(120.f), -1));
    // These frames build the actor, so both commands are still listed. After that one command runs
    // per frame and the list goes from 2 to 1 to 0.
    Frames(2);
    ASSERT_EQ(lavEStatus_IDLE, ann->GetStatus());
    EXPECT_EQ(2u, ann->GetCommands().size());
    Frames(1);
    EXPECT_EQ(1u, ann->GetCommands().size());
    EXPECT_FLOAT_EQ(120.f, ann->GetActor()->GetPosition().x);
    Frames(1);
    EXPECT_TRUE(ann->GetCommands().empty());
    EXPECT_FLOAT_EQ(120.f, ann->GetActor()->GetPosition().x);
}

TEST_F(AvatarsInCity, ShortAndLongMovesAreInstantOthersWalkOrRun)
{
    struct Row
    {
        const char* m_szName;
        f32 m_fX;
        const char* m_szScene; // null: instant
    };
    // The rows sit on both sides of each limit. A squared distance up to 0.1 (about 0.316 units)
    // or a distance from 50 up is instant. Between them the actor walks while the square is below
    // 444.4 (about 21.08 units) and runs from there on. The helpers pick lengths whose float
    // square falls on the wanted side, which a plain square root would not guarantee.
    const Row rows[] = {
        {"d2 0.1", LengthOfSquare(0.1f), nullptr},
        {"d 50", 50.f, nullptr},
        {"d2 0.11", LengthOfSquare(0.11f), lavAvatar::s_szGoto},
        {"d 49.9", 49.9f, lavAvatar::s_szRunTo},
        {"d2 below 444.4", LengthOfSquare(std::nextafter(444.4f, 0.f)), lavAvatar::s_szGoto},
        {"d2 444.4", LengthAboveSquare(std::nextafter(444.4f, 0.f)), lavAvatar::s_szRunTo},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_szName);
        boost::shared_ptr<lavAvatar> ann = Idle(row.m_szName);
        ASSERT_TRUE(ann && ann->GetActor());
        ASSERT_TRUE(m_pManager->SetPRS(row.m_szName, At(row.m_fX), -1));
        Frames(1);
        EXPECT_EQ(lavEStatus_IDLE, ann->GetStatus());
        if (!row.m_szScene)
        {
            EXPECT_FLOAT_EQ(row.m_fX, ann->GetActor()->GetPosition().x);
            EXPECT_FALSE(ann->GetRunningSaynete());
        }
        else
        {
            // The command has only started the scene in this frame. The actor still stands at the
            // origin, and the target is carried by the marker actor "d01", while "x01" is the
            // avatar's own actor.
            EXPECT_FLOAT_EQ(0.f, ann->GetActor()->GetPosition().x) << "the scene walks it";
            EXPECT_TRUE(Runs(*ann, row.m_szScene));
            ASSERT_TRUE(ann->GetRunningSaynete());
            EXPECT_TRUE(ann->GetRunningSaynete()->GetActor("x01") == ann->GetActor());
            const lsnActorPtr marker = ann->GetRunningSaynete()->GetActor("d01");
            ASSERT_TRUE(marker) << "the marker stands at the target";
            EXPECT_FLOAT_EQ(row.m_fX, marker->GetPosition().x);
        }
        m_pManager->Destroy(row.m_szName);
    }
}

TEST_F(AvatarsInCity, RotationDecidesTheTurnAndTheWalkScene)
{
    boost::shared_ptr<lavAvatar> ann = Idle("Ann");
    // An instant jump with no target rotation turns the actor toward the jump.
    ASSERT_TRUE(m_pManager->SetPRS("Ann", At(60.f, 60.f), -1));
    // The jump is about 84.9 units long, above the limit of 50, so it is done within this frame.
    Frames(1);
    lsnActor* reference = FromFile("pedestrian");
    ASSERT_TRUE(reference);
    // A second actor computes the expected heading with the same engine call, so the test does not
    // depend on which axis counts as forward.
    reference->SetDirection(P3f(60.f, 60.f, 0.f), true, false);
    EXPECT_NEAR(reference->GetRotation().z, ann->GetActor()->GetRotation().z, 1e-5f);
    EXPECT_NE(0.f, ann->GetActor()->GetRotation().z);
    // A turned target keeps its own rotation.
    mmTransform turned = At(0.f, 0.f);
    turned.SetEulerAngles(P3f(0.f, 0.f, 1.0f));
    // From (60, 60) back to the origin is again about 84.9 units, so this move is instant too and
    // only the rotation rule differs.
    ASSERT_TRUE(m_pManager->SetPRS("Ann", turned, -1));
    Frames(1);
    P3f expected;
    // The angles are read back from the transform, so the expected value has gone through the same
    // conversion as the one the avatar uses.
    turned.GetEulerAngles(expected);
    EXPECT_NEAR(ann->GetActor()->GetRotation().z, expected.z, 1e-4f);
    // A walk with a target rotation uses the rotation scene.
    mmTransform near = At(3.f);
    near.SetEulerAngles(P3f(0.f, 0.f, 1.0f));
    // The actor is at the origin after the last jump, so the distance is 3 and its square, 9, lies
    // in the walking range. The target's rotation alone selects this scene over the plain walk.
    ASSERT_TRUE(m_pManager->SetPRS("Ann", near, -1));
    Frames(1);
    EXPECT_TRUE(Runs(*ann, lavAvatar::s_szGotoRotation));
}

TEST_F(AvatarsInCity, InstantFlagMakesEveryMoveInstant)
{
    boost::shared_ptr<lavAvatar> ann = Idle("Ann");
    // Three units would normally be walked, as the square is 9; the extra flag overrides the
    // distance rule.
    ASSERT_TRUE(m_pManager->SetPRS("Ann", At(3.f), true, -1));
    Frames(1);
    EXPECT_FLOAT_EQ(3.f, ann->GetActor()->GetPosition().x);
    EXPECT_FALSE(ann->GetRunningSaynete());
    EXPECT_FALSE(ann->HasGivenPath());
}

TEST_F(AvatarsInCity, ChatShowsFiveSecondsAndTurnsOnlyNearTheOther)
{
    WithBalloons();
    struct Row
    {
        f32 m_fDistance;
        bool m_bTurns;
    };
    // The limit of 5 is inclusive, so the last row uses the next float above it.
    const Row rows[] = {{5.0f, true}, {4.0f, true}, {std::nextafter(5.0f, 6.f), false}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_fDistance);
        boost::shared_ptr<lavAvatar> ann = Idle("Ann");
        boost::shared_ptr<lavAvatar> bob = Idle("Bob");
        // Bob is moved with the instant flag because 4 or 5 units would otherwise start a walk,
        // and he has to stand at the distance before the chat runs.
        ASSERT_TRUE(m_pManager->SetPRS("Bob", At(0.f, row.m_fDistance), true, -1));
        Frames(1);
        ASSERT_TRUE(m_pManager->ChatText("Ann", "Bob", oxUniString(u"hello"), true, false, nullptr));
        Frames(1);
        EXPECT_EQ(row.m_bTurns, Runs(*ann, lavAvatar::s_szTurnTo));
        if (row.m_bTurns)
        {
            EXPECT_TRUE(ann->GetRunningSaynete()->GetActor("x02") == bob->GetActor());
        }
        const fxEffectPtr first = ann->GetChatBalloon();
        ASSERT_TRUE(first);
        EXPECT_FLOAT_EQ(lavAvatar::s_fChatSeconds, first->GetDuration());
        // A line without a listener still replaces the balloon, so an avatar shows one line at a
        // time.
        ASSERT_TRUE(m_pManager->ChatText("Ann", "", oxUniString(u"again"), true, true, nullptr));
        Frames(1);
        ASSERT_TRUE(ann->GetChatBalloon());
        EXPECT_NE(first, ann->GetChatBalloon());
        EXPECT_FALSE(first->IsRunning()) << "the previous line is hidden";
        // Each row uses the names Ann and Bob again, so the avatars are removed before the next
        // one.
        m_pManager->ClearAvatars();
    }
}

TEST_F(AvatarsInCity, InterruptedSceneTellsTheVisitorsOnlyWhenMovedAndNoMoveWaits)
{
    struct Row
    {
        const char* m_szName;
        bool m_bMoved;
        bool m_bMoveNext;
        size_t m_uReports;
    };
    // When a scene is cut short away from the avatar's target, the target is set to where the
    // actor stands and sent once. With a move waiting nothing is sent, because the target already
    // belongs to that move.
    const Row rows[] = {
        {"in place", false, false, 0},
        {"moved", true, false, 1},
        {"moved, move next", true, true, 0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_szName);
        boost::shared_ptr<lavAvatar> ann = Idle(row.m_szName);
        ASSERT_TRUE(m_pManager->SetSaynete(row.m_szName, lavAvatar::s_szTurnTo, nullptr, -1));
        Frames(1);
        ASSERT_TRUE(ann->GetRunningSaynete());
        if (row.m_bMoved)
        {
            // Placing the actor by hand has the same effect as a scene that walked it away from
            // the target.
            ann->GetActor()->SetPosition(P3f(2.f, 1.f, 0.f));
            ann->GetActor()->ApplyTransform();
        }
        const size_t before = SendReports();
        if (row.m_bMoveNext)
            m_pManager->SetPRS(row.m_szName, At(0.2f), -1);
        else
            m_pManager->SetMotion(row.m_szName, "none", false, -1);
        Frames(1);
        EXPECT_EQ(before + row.m_uReports, SendReports());
        if (row.m_uReports)
        {
            EXPECT_FLOAT_EQ(2.f, ann->GetPRS().m_Position.x) << "the target follows the actor";
        }
        m_pManager->Destroy(row.m_szName);
    }
}

TEST_F(AvatarsInCity, MotionNamesAreCheckedAndUnknownMotionsReported)
{
    boost::shared_ptr<lavAvatar> ann = Idle("Ann");
    // The name becomes part of a scene path, so separators and ".." are refused. Each refusal logs
    // exactly one error and starts no scene.
    const char* refused[] = {"../x", "a/b", "a\\b", ".."};
    for (const char* name : refused)
    {
        SCOPED_TRACE(name);
        const size_t errors = m_Log.Count(oxLogType_ERROR);
        ASSERT_TRUE(m_pManager->SetMotion("Ann", name, true, -1));
        Frames(1);
        EXPECT_FALSE(ann->GetRunningSaynete());
        EXPECT_EQ(errors + 1, m_Log.Count(oxLogType_ERROR));
    }
    ASSERT_TRUE(m_pManager->SetMotion("Ann", "wave", true, -1));
    Frames(1);
    EXPECT_TRUE(Runs(*ann, "data/design/saynete/avatar/emote_wave.saynete"));
    // This name passes the check but has no scene. The wave that was running has ended all the
    // same.
    ASSERT_TRUE(m_pManager->SetMotion("Ann", "dance", true, -1));
    Frames(1);
    EXPECT_FALSE(ann->GetRunningSaynete());
    EXPECT_EQ(1u, m_Log.Count(oxLogType_ERROR, "[lavAvatar] SetMotion : unknown motion \"dance\" for avatar \"Ann\""));
}

TEST_F(AvatarsInCity, LocalAvatarComesFromTheNicknameOrTheFirstOne)
{
    boost::shared_ptr<lavAvatar> first = Make("Ann");
    EXPECT_FALSE(m_pManager->GetLocalAvatar()) << "no network state: nobody is local";
    m_pManager->ClearAvatars();
    // The local avatar is chosen as avatars are created, and only while this object exists. It is
    // destroyed at the end of the body, before TearDown, so the avatars are cleared ahead of that.
    snetNetworkManager network;
    first = Make("Ann");
    Make("Bob");
    EXPECT_EQ(first, m_pManager->GetLocalAvatar()) << "no nickname: the first avatar";
    m_pManager->ClearAvatars();
    // The nickname is matched without regard to case, so "bOB" selects Bob, although FindAvatar
    // needs the exact spelling.
    network.SetNickName("bOB");
    Make("Ann");
    boost::shared_ptr<lavAvatar> bob = Make("Bob");
    EXPECT_EQ(bob, m_pManager->GetLocalAvatar());
    EXPECT_TRUE(bob->GetDesc().m_bLocal);
    EXPECT_FALSE(m_pManager->FindAvatar("bob")) << "the table's names are case-sensitive";
    // Destroying the local avatar keeps the manager's reference.
    ASSERT_TRUE(m_pManager->Destroy("Bob"));
    EXPECT_EQ(bob, m_pManager->GetLocalAvatar());
    EXPECT_FALSE(m_pManager->FindAvatar("Bob"));
    m_pManager->ClearAvatars();
}

TEST_F(AvatarsInCity, PlaceInFrontOfAnAvatarsActor)
{
    boost::shared_ptr<lavAvatar> ann = Idle("Ann");
    boost::shared_ptr<lavAvatar> bob = Idle("Bob");
    mmTransform out;
    EXPECT_FALSE(m_pManager->PlaceInFrontOf(bob->GetActor().get(), out)) << "no local avatar";
    snetNetworkManager network;
    network.SetNickName("Ann");
    // The first Ann was created without a network state and is not local, so she is created again
    // now that the nickname is set.
    ann = Idle("Ann");
    ASSERT_EQ(ann, m_pManager->GetLocalAvatar());
    lsnActor* stranger = FromFile("pedestrian");
    ASSERT_TRUE(stranger);
    lsnActor* prop = FromFile("static");
    struct Row
    {
        const char* m_szName;
        const lsnActor* m_pActor;
        bool m_bFound;
    };
    const Row rows[] = {
        {"a pedestrian no avatar has", stranger, false},
        {"a static actor", prop, false},
        {"no actor", nullptr, false},
        {"an avatar's pedestrian", bob->GetActor().get(), true},
    };
    lsnActor& other = *bob->GetActor();
    other.SetPosition(P3f(10.f, 20.f, 3.f));
    other.SetRotation(P3f(0.f, 0.f, 1.5707964f));
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_szName);
        mmTransform t = At(-7.f);
        EXPECT_EQ(row.m_bFound, m_pManager->PlaceInFrontOf(row.m_pActor, t));
        if (!row.m_bFound)
        {
            EXPECT_FLOAT_EQ(-7.f, t.m_Position.x) << "untouched";
        }
    }
    // An inverted box, with its minimum at the largest float and its maximum at the lowest, is
    // empty: the first AddBox gives exactly the added box. Starting from zeros would pull the
    // origin in and enlarge the radius.
    mmAABB box(P3f(3.4028235e38f, 3.4028235e38f, 3.4028235e38f), P3f(-3.4028235e38f, -3.4028235e38f, -3.4028235e38f));
    mmAABB part = box;
    ASSERT_TRUE(other.GetBoundingBox(part));
    box.AddBox(part);
    const f32 r1 = box.GetRadius();
    mmAABB own =
        mmAABB(P3f(3.4028235e38f, 3.4028235e38f, 3.4028235e38f), P3f(-3.4028235e38f, -3.4028235e38f, -3.4028235e38f));
    ASSERT_TRUE(ann->GetActor()->GetBoundingBox(own));
    box.AddBox(own);
    // The distance is the radius of the other actor's box plus the radius of the box around both,
    // because the second box was added to the first. It is not the sum of the two separate radii.
    const f32 d = r1 + box.GetRadius();
    ASSERT_GT(d, 0.f);
    ASSERT_TRUE(m_pManager->PlaceInFrontOf(&other, out));
    // Heading pi/2 less a quarter turn: straight along X.
    EXPECT_NEAR(10.f + d, out.m_Position.x, 1e-4f);
    EXPECT_NEAR(20.f, out.m_Position.y, 1e-4f);
    EXPECT_FLOAT_EQ(3.f, out.m_Position.z);
    mmTransform facing;
    // Half a turn is added to the other actor's heading, so the placed avatar looks back at it.
    facing.SetEulerAngles(P3f(0.f, 0.f, 1.5707964f + 3.14159265f));
    EXPECT_NEAR(facing.m_Rotation.z, out.m_Rotation.z, 1e-5f);
    EXPECT_NEAR(facing.m_Rotation.w, out.m_Rotation.w, 1e-5f);
    // SetPRSAvatar sends the local avatar there and tells the visitors.
    const size_t reports = SendReports();
    // The report goes out within the call, before any frame, while the move itself is only queued.
    EXPECT_TRUE(m_pManager->SetPRSAvatar("Ann", "Bob", -1));
    EXPECT_EQ(reports + 1, SendReports());
    EXPECT_NEAR(10.f + d, ann->GetPRS().m_Position.x, 1e-4f);
    ASSERT_FALSE(ann->GetCommands().empty());
    EXPECT_EQ(lavAvatar::E_COMMAND_MOVE, ann->GetCommands().back().m_iType);
    EXPECT_TRUE(m_pManager->IsAvatarActor(&other));
    EXPECT_FALSE(m_pManager->IsAvatarActor(stranger));
    m_pManager->ClearAvatars();
}

TEST_F(AvatarsInCity, PickAvatarsAddsOneRecordPerHitWithItsDistance)
{
    boost::shared_ptr<lavAvatar> ann = Idle("Ann");
    boost::shared_ptr<lavAvatar> bob = Idle("Bob");
    // Cid has no description and so never gets an actor; picking has to pass over such an avatar.
    boost::shared_ptr<lavAvatar> cid = Make("Cid", "");
    // 100 units is an instant move, so one frame puts Bob far from both rays below, which run at y
    // = 0 and y = 50.
    ASSERT_TRUE(m_pManager->SetPRS("Bob", At(0.f, 100.f), -1));
    Frames(1);
    ann->GetActor()->ApplyTransform();
    bob->GetActor()->ApplyTransform();
    mmAABB local;
    ASSERT_TRUE(ann->GetActor()->GetBoundingBox(local));
    ASSERT_FALSE(local.IsEmpty());
    mmAABB box;
    mmAABB::Transform(box, ann->GetActor()->GetNode()->GetWorldMatrix(), local);
    const f32 height = (box.p0.z + box.p1.z) * 0.5f;
    // The list starts with one record to show that a pick appends and does not clear.
    std::vector<dbPickHit> hits(1);
    const mmRay ray(P3f(-20.f, 0.f, height), P3f(40.f, 0.f, 0.f));
    EXPECT_EQ(1, m_pManager->PickAvatars(ray, hits));
    ASSERT_EQ(2u, hits.size()) << "appended after what the list held";
    EXPECT_TRUE(hits[1].m_pNode == ann->GetActor()->GetNode());
    EXPECT_NEAR(box.p0.x, hits[1].m_Position.x, 1e-4f);
    // The distance is scaled by the direction's length of 40. A box beginning at x = -0.5 is 19.5
    // units from the ray's start and gives 780. The tolerance is wider than for the position
    // because errors are scaled as well.
    EXPECT_NEAR((box.p0.x + 20.f) * 40.f, hits[1].m_fDistance, 1e-2f) << "along the unnormalised direction";
    const mmRay miss(P3f(-20.f, 50.f, height), P3f(40.f, 0.f, 0.f));
    EXPECT_EQ(0, m_pManager->PickAvatars(miss, hits));
    EXPECT_EQ(2u, hits.size());
}

TEST_F(AvatarsInCity, FrameHandlerRunsOnlyInThePlayAvatarAndVisitStates)
{
    cglTimerSignal signal;
    cmIgniteContext context;
    context.m_pFirstSignal = &signal;
    ASSERT_TRUE(m_pManager->Ignite(context));
    EXPECT_TRUE(m_pManager->IsFrameBlocked()) << "blocked from the start";
    boost::shared_ptr<lavAvatar> ann = Make("Ann");
    const cglTimeDesc time;
    signal.GetSignal()(time);
    EXPECT_EQ(lavEStatus_CREATED, ann->GetStatus());
    struct Row
    {
        s32 m_iType;
        s32 m_iState;
        bool m_bBlocked;
    };
    // Type 2 with state 0, 8 or 9 lets frames through, and type 1 with the same state blocks them
    // again. The last three rows begin blocked and must stay so. The order matters, as each row
    // starts from the result of the one before.
    const Row rows[] = {{2, 0, false}, {1, 0, true}, {2, 8, false}, {1, 8, true}, {2, 9, false},
                        {1, 9, true},  {2, 4, true}, {2, 10, true}, {3, 0, true}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(std::to_string(row.m_iType) + "/" + std::to_string(row.m_iState));
        m_pManager->OnNotify(row.m_iType, row.m_iState, nullptr);
        EXPECT_EQ(row.m_bBlocked, m_pManager->IsFrameBlocked());
    }
    // The table ends blocked, so frames have to be let through again before the signal is fired.
    m_pManager->OnNotify(2, 8, nullptr);
    signal.GetSignal()(time);
    EXPECT_EQ(lavEStatus_BUILD, ann->GetStatus());
    m_pManager->Stop();
    EXPECT_EQ(0u, m_pManager->GetAvatarCount());
    signal.GetSignal()(time);
    EXPECT_EQ(lavEStatus_BUILD, ann->GetStatus()) << "disconnected";
}

TEST_F(AvatarsInCity, NameBalloonSitsAtTheHead)
{
    WithBalloons();
    boost::shared_ptr<lavAvatar> ann = Idle("Ann");
    ASSERT_TRUE(ann->GetNameBalloon());
    EXPECT_EQ(std::string("Ann"), ann->GetNameBalloon()->GetText().c_str());
    // The height is local because the balloon is a child of the actor's node, so it follows the
    // actor without being moved each frame.
    EXPECT_FLOAT_EQ(ann->GetHeadHeight(), ann->GetNameBalloon()->GetLocalTransform().m_Position.z);
    EXPECT_TRUE(ann->GetNameBalloon()->GetParent() == ann->GetActor()->GetNode().Get());
    // A rebuild moves the name over the new actor.
    const ggTextBalloonPtr first = ann->GetNameBalloon();
    ann->SetStatus(lavEStatus_CREATED);
    Frames(2);
    ASSERT_TRUE(ann->GetNameBalloon());
    EXPECT_NE(first, ann->GetNameBalloon());
    // The old balloon must be detached, or it would stay attached to a node of the replaced actor.
    EXPECT_EQ(nullptr, first->GetParent());
    EXPECT_TRUE(ann->GetNameBalloon()->GetParent() == ann->GetActor()->GetNode().Get());
}

// A visitor's texts become file names: a look, an actor file or a scene path outside the install
// tree is refused with an Error and nothing is read.
TEST_F(AvatarsInCity, VisitorTextsOutsideTheInstallTreeAreRefused)
{
    const char* const descriptions[] = {"../../look.sgbin", "/etc/look.sgbin", "../outside.actor"};
    for (const char* description : descriptions)
    {
        SCOPED_TRACE(description);
        const size_t errors = m_Log.Count(oxLogType_ERROR);
        boost::shared_ptr<lavAvatar> ann = Make("Ann", description);
        // One frame leaves CREATED and three are spent in BUILD, yet the refusal is logged once,
        // unlike the missing default prototype, which is reported in each build frame.
        Frames(4);
        EXPECT_EQ(lavEStatus_BUILD, ann->GetStatus());
        EXPECT_FALSE(ann->GetOwnPrototype());
        EXPECT_FALSE(ann->GetActor());
        const std::string text = std::string("[lavAvatar] refused description \"") + description +
                                 "\" for avatar \"Ann\": not below the install tree.";
        EXPECT_EQ(1u, m_Log.Count(oxLogType_ERROR, text)) << "once, however many frames";
        EXPECT_EQ(errors + 1, m_Log.Count(oxLogType_ERROR)) << "nothing is read";
    }
    boost::shared_ptr<lavAvatar> cid = Idle("Cid");
    const size_t before = m_Log.Count(oxLogType_ERROR);
    // The call accepts the path; the refusal comes from the scene database when the command runs
    // in the next frame.
    ASSERT_TRUE(m_pManager->SetSaynete("Cid", "../../scene.saynete", nullptr, -1));
    Frames(1);
    EXPECT_FALSE(cid->GetRunningSaynete());
    EXPECT_EQ(1u, m_Log.Count(oxLogType_ERROR,
                              "[lsnDBSaynete] Resolve : (../../scene.saynete) Refused: the path is not below the "
                              "install tree."));
    EXPECT_EQ(before + 1, m_Log.Count(oxLogType_ERROR));
}

// The staged steps' faults: an avatar stepped without a status, or destroyed with commands left.
TEST_F(AvatarsInCity, StagedStepsReportTheirFaults)
{
    // Matches part of the text among assert records only. The two messages looked for below do not
    // contain each other, so their counts stay separate.
    const auto asserted = [this](const char* text) {
        return m_Log.CountIf([text](const tfRecordingLog::Record& r) {
            return r.m_iType == oxLogType_ASSERT && r.m_sText.find(text) != std::string::npos;
        });
    };
    // Built without the manager, so the test can leave out a step: Init without Setup leaves the
    // status UNDEFINED, and Setup is what brings it to CREATED.
    lavAvatar avatar;
    ASSERT_TRUE(avatar.Init());
    EXPECT_EQ(lavEStatus_UNDEFINED, avatar.FrameUpdate(cglTimeDesc()));
    EXPECT_EQ(1u, asserted("[lavAvatar] FrameUpdate: Corruption."));
    avatar.QueueMove(At(1.f));
    avatar.Destroy();
    EXPECT_EQ(1u, asserted("[lavAvatar] Corruption."));
    EXPECT_TRUE(avatar.GetCommands().empty()) << "the list is freed all the same";
    lavAvatar started;
    ASSERT_TRUE(started.Init());
    lavAvatarDesc desc;
    desc.m_strName = "Dan";
    ASSERT_TRUE(started.Setup(desc));
    EXPECT_EQ(lavEStatus_CREATED, started.GetStatus());
    started.QueueMove(At(1.f));
    started.Shutdown();
    started.Destroy();
    // The count covers the whole test, so it staying at 1 means the second avatar added no
    // message.
    EXPECT_EQ(1u, asserted("[lavAvatar] Corruption.")) << "Shutdown empties the list";
}

// A move ends a conversation of the local avatar: its own face target, and that of an avatar
// the local one is facing; other avatars keep theirs.
TEST_F(AvatarsInCity, MovesEndOnlyTheLocalAvatarsConversations)
{
    snetNetworkManager network;
    network.SetNickName("Ann");
    boost::shared_ptr<lavAvatar> ann = Idle("Ann");
    boost::shared_ptr<lavAvatar> bob = Idle("Bob");
    boost::shared_ptr<lavAvatar> cid = Idle("Cid");
    ASSERT_EQ(ann, m_pManager->GetLocalAvatar());
    struct Row
    {
        const char* m_szSpeaker;
        const char* m_szListener;
        bool m_bKept;
    };
    // The order matters: the first row ends Ann's conversation, and the last one needs Ann to be
    // facing nobody.
    const Row rows[] = {
        {"Ann", "Bob", false}, // the local avatar
        {"Cid", "Bob", true},  // neither local nor faced by the local one
        {"Bob", "Ann", true},  // faces the local one, which faces nobody
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_szSpeaker);
        ASSERT_TRUE(m_pManager->ChatText(row.m_szSpeaker, row.m_szListener, oxUniString(u"hi"), true, false, nullptr));
        Frames(1);
        // A step of 0.1 has a square of 0.01 and is therefore instant, so even the smallest move
        // ends a conversation.
        ASSERT_TRUE(m_pManager->SetPRS(row.m_szSpeaker, At(0.f, 0.1f), -1));
        Frames(1);
        EXPECT_EQ(row.m_bKept, m_pManager->FindAvatar(row.m_szSpeaker)->GetFaceTarget() != nullptr);
    }
    // The local avatar facing Cid: Cid's move ends Cid's conversation too.
    ASSERT_TRUE(m_pManager->ChatText("Cid", "Ann", oxUniString(u"hi"), true, false, nullptr));
    ASSERT_TRUE(m_pManager->ChatText("Ann", "Cid", oxUniString(u"hi"), true, false, nullptr));
    Frames(1);
    ASSERT_TRUE(m_pManager->SetPRS("Cid", At(0.f, 0.2f), -1));
    Frames(1);
    EXPECT_FALSE(cid->GetFaceTarget());
    // Ann keeps her target, because a move ends the mover's own conversation and not that of the
    // avatar facing it.
    EXPECT_TRUE(ann->GetFaceTarget());
    m_pManager->ClearAvatars();
}
