// Track behaviours made from a scene file of tests/data through the saynete database, on track
// attachments of traffic tracks: the actor references with their fallbacks and the pawn check,
// the attachment list, moving to another attachment, the search for the next attachment along
// the path, and the pedestrian's two mobiles and placement.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../../LiveSaynete/tests/lsnSayneteTestWorld.h"
#include "TestSupport/tfGolden.h"
#include "lmdLiveRandom.h"
#include "lsnActorStatic.h"
#include "lsnActorVehicle.h"
#include "lsnBehaviour.h"
#include "lsnDBPrototype.h"
#include "lsnDBSaynete.h"
#include "lsnPathInfo.h"
#include "lsnPrototype.h"
#include "lsnSayneteManager.h"
#include "lsnTrackAttachement.h"
#include "lsnTrackKit.h"
#include "oxMem.h"
#include "slaLayerHeightmap.h"
#include "slaLayerManager.h"
#include "slvLevelManager.h"

namespace
{
// Relative to the working directory. SetUp copies the golden scene to this path and Make passes
// the same text to s_Create, so the two must stay equal. copy_file creates no folders, so the
// target folder has to exist by then.
const char* const kScene = "data/design/saynete/track_participant.saynete";

// Accepts every behaviour and counts the references dropped.
class tfListingAttachement : public lsnTrackAttachement
{
public:
    // The base class refuses registration, as AttachTo(plain) shows further down, so without this
    // override a vehicle could never list an attachment.
    bool RegisterBehaviour(const lsnBehaviourPtr&) override { return true; }
    void DropReference(const lsnBehaviourPtr& behaviour) override
    {
        ++m_uDropped;
        // Forwarded after counting, so the base class still does its own part of the drop.
        lsnTrackAttachement::DropReference(behaviour);
    }
    u32 m_uDropped = 0;
};

// Tests lay tracks with the kit, wrap them with Attach and put behaviours on them with Make. The
// fixture keeps a counted reference to each attachment and behaviour made that way until TearDown,
// which is why tests can work with the raw pointers that Make returns.
class TrackBehaviour : public lsnSayneteTestWorld
{
protected:
    void SetUp() override
    {
        lsnSayneteTestWorld::SetUp();
        std::filesystem::copy_file(tfGoldenPath("LiveTrafic", "saynete/track_participant.saynete"), kScene);
        m_pManager = std::make_unique<lsnSayneteManager>();
        // A failed ASSERT here leaves SetUp at once, yet gtest still runs TearDown, so TearDown
        // has to cope with databases that were never initialised.
        ASSERT_TRUE(m_pManager->Init());
        ASSERT_TRUE(m_Scenes.Init());
        ASSERT_TRUE(m_Prototypes.Init());
        // A fixed seed keeps the sequence of draws the same from run to run.
        m_Random.Reseed(2027u);
        lsnActor::s_CreateTransformActors(16);
        // The kit owns the parameter set; this pointer is borrowed and serves as the default for
        // Track.
        m_pVehicle = m_Kit.Params(strETrackClassType_TRAFFIC, stETrafficBehaviour_VEHICLE);
        // Drops whatever the start-up logged, so that the tests expecting zero errors count only
        // their own.
        m_Log.Clear();
    }
    void TearDown() override
    {
        // Behaviours are released before the attachments they were created on, since Make gave
        // them only a raw attachment pointer. Both go while the actors' transforms, the databases
        // and the manager still exist.
        m_vBehaviours.clear();
        m_vAttachements.clear();
        lsnActor::s_DestroyTransformActors();
        // A database still in the INSTANCE state never got through its Init, because SetUp stopped
        // earlier, so there is nothing to destroy. The databases go in the reverse order of their
        // Init.
        if (m_Prototypes.GetInternalState() != clSimpleton::EState_INSTANCE)
            m_Prototypes.Destroy();
        if (m_Scenes.GetInternalState() != clSimpleton::EState_INSTANCE)
            m_Scenes.Destroy();
        m_pManager->Exit();
        m_pManager.reset();
        lsnSayneteTestWorld::TearDown();
    }
    // An actor that Resolve accepts as a pawn. Each call makes a new actor with a prototype of its
    // own, so actors can be told apart by address.
    static lsnActorPtr Vehicle()
    {
        lsnActorPtr actor(new lsnActorVehicle());
        actor->SetPrototype(lsnPrototypePtr(new lsnPrototype_Vehicle()));
        return actor;
    }
    // The counterpart that Resolve refuses, used for the pawn check.
    static lsnActorPtr Static()
    {
        lsnActorPtr actor(new lsnActorStatic());
        actor->SetPrototype(lsnPrototypePtr(new lsnPrototype_Static()));
        return actor;
    }
    // A track from (x, 0) to (x + length, 0) joining two further tracks at each end.
    strTrackTraffic* Track(f32 x, f32 length, strTrackParams* params = nullptr)
    {
        params = params ? params : m_pVehicle;
        strJunctionBase* a = m_Kit.Junction(P3f(x, 0.0f, 0.0f));
        strJunctionBase* b = m_Kit.Junction(P3f(x + length, 0.0f, 0.0f));
        strTrackTraffic* track = m_Kit.Track(a, b, length, params);
        // The side tracks keep both ends from being dead ends, which the search for the next
        // attachment rejects. Junctions are new on each call: tracks laid at 0 to 100 and 100 to
        // 150 meet in space but share no junction, so only the path given to a behaviour makes one
        // follow the other.
        m_Kit.Track(m_Kit.Junction(P3f(x, 10.0f, 0.0f)), a, 10.0f, params);
        m_Kit.Track(b, m_Kit.Junction(P3f(x + length, 10.0f, 0.0f)), 10.0f, params);
        return track;
    }
    // A selects the attachment class. Casting the result down to a subclass is valid only when
    // that subclass was named here.
    template <class A = lsnTrackAttachement>
    lsnTrackAttachementPtr Attach(strTrackBase* track)
    {
        lsnTrackAttachementPtr held = lsnTrackAttachement::s_Create(track, OX_NEW(10) A());
        EXPECT_TRUE(held);
        // Keeps the attachment alive until TearDown even if the test drops its own pointer.
        m_vAttachements.push_back(held);
        return held;
    }
    // On failure it records the error and returns null, so callers assert on the result before
    // using it. The cast is unchecked and relies on B::s_Create giving back a B.
    template <class B = lsnBehaviour_V>
    B* Make(const lsnTrackAttachementPtr& on)
    {
        lsnBehaviourPtr held = B::s_Create(kScene, on.get());
        EXPECT_TRUE(held);
        if (!held)
            return nullptr;
        m_vBehaviours.push_back(held);
        return static_cast<B*>(held.get());
    }

    std::unique_ptr<lsnSayneteManager> m_pManager;
    lsnDBSaynete m_Scenes;
    lsnDBPrototype m_Prototypes{5u};
    lmdLiveRandom m_Random;
    // Owns the junctions, tracks and parameter sets behind the raw pointers used in the tests; it
    // lives until the fixture itself is destroyed, after TearDown.
    tfTrackKit m_Kit;
    strTrackParams* m_pVehicle = nullptr;
    std::vector<lsnTrackAttachementPtr> m_vAttachements;
    std::vector<lsnBehaviourPtr> m_vBehaviours;
};
} // namespace

TEST_F(TrackBehaviour, CreationNeedsAnInstanceAndAKnownScene)
{
    lsnTrackAttachementPtr on = Attach(Track(0.0f, 100.0f));
    lsnBehaviour_V* behaviour = Make(on);
    ASSERT_NE(nullptr, behaviour);
    EXPECT_EQ(on, behaviour->GetAttachement());
    EXPECT_EQ(behaviour, behaviour->GetThis().get());
    EXPECT_EQ(clSimpleton::EState_STAGE2, behaviour->GetInternalState());
    ASSERT_EQ(3u, behaviour->GetBindings().size());
    // The vehicle's movement values start cleared, the waiting bit off.
    EXPECT_EQ(0.0f, behaviour->m_fSpeed);
    EXPECT_EQ(0.0f, behaviour->m_fDistance);
    EXPECT_EQ(0, behaviour->m_iRouteInfo);
    EXPECT_FALSE(behaviour->IsWaiting());
    behaviour->SetWaiting(true);
    EXPECT_TRUE(behaviour->GetFlags() & lsnBehaviour_V::E_FLAG_WAITING);
    // Has to stay ahead of the checks below, which provoke reports on purpose.
    EXPECT_EQ(0u, m_Log.CountTypes(oxLogType_ERROR | oxLogType_ERROR_BUILD | oxLogType_ASSERT));
    // The abstract base: its report and nothing.
    EXPECT_FALSE(lsnBehaviour::s_Create(kScene, on.get(), nullptr));
    EXPECT_TRUE(m_Log.Has(oxLogType_ASSERT, "[lsnBehaviour] cannot instanciate abstract class.", "_pInstance"));
    // An unknown scene: nothing, the instance freed.
    EXPECT_FALSE(lsnBehaviour_P::s_Create("data/design/saynete/none.saynete", on.get()));
    // Without an attachment the getter reports.
    lsnBehaviour bare;
    EXPECT_FALSE(bare.GetAttachement());
    EXPECT_TRUE(m_Log.Has(oxLogType_ASSERT, "[lsnBehaviour] NULL pointer!", "( m_pAttachement )"));
}

TEST_F(TrackBehaviour, ResolveFallsBackToX0ThenToTheFirstActorAndRefusesNonPawns)
{
    lsnTrackAttachementPtr on = Attach(Track(0.0f, 100.0f));
    const lsnActorPtr first = Vehicle();
    const lsnActorPtr x0 = Vehicle();
    const lsnActorPtr driver = Vehicle();
    // With "nobody" unknown, x0 wins although "first" is bound too. Without x0, "first" wins over
    // "driver", which comes earlier in the alphabet, so the fallback does not go by name order.
    // When only "driver" has an actor, it is found wherever it stands.
    const struct
    {
        const char* m_szName;
        bool m_bFirst, m_bX0, m_bDriver;
        const char* m_szReference;
        const lsnActor* m_pExpected;
    } cases[] = {
        {"known reference", true, true, true, "driver", driver.get()},
        {"unknown: x0", true, true, true, "nobody", x0.get()},
        {"unknown, no x0: the first actor", true, false, true, "nobody", first.get()},
        {"only a later actor", false, false, true, "nobody", driver.get()},
        {"no actor", false, false, false, "nobody", nullptr},
    };
    for (const auto& c : cases)
    {
        // A new behaviour for each case, because bindings set for one case would otherwise still
        // be there in the next.
        lsnBehaviour_V* behaviour = Make(on);
        ASSERT_NE(nullptr, behaviour);
        if (c.m_bFirst)
            behaviour->SetBinding("first", first);
        if (c.m_bX0)
            behaviour->SetBinding("x0", x0);
        if (c.m_bDriver)
            behaviour->SetBinding("driver", driver);
        const lsnActorPtr resolved = behaviour->Resolve(c.m_szReference);
        EXPECT_EQ(c.m_pExpected, resolved.get()) << c.m_szName;
        // A given pawn is linked back to its behaviour.
        if (resolved)
        {
            // The three actors are shared by the cases, so this also shows that the link is
            // renewed on each Resolve and does not keep pointing to an earlier behaviour.
            EXPECT_EQ(behaviour, resolved->GetBehaviour().lock().get()) << c.m_szName;
        }
    }
    // Covers the "no actor" case too: finding nobody gives an empty result without a report,
    // unlike the refused static actor below.
    EXPECT_EQ(0u, m_Log.CountTypes(oxLogType_ERROR | oxLogType_ERROR_BUILD | oxLogType_ASSERT));
    // A static actor is no pawn: empty, one ErrorBuild.
    lsnBehaviour_V* behaviour = Make(on);
    behaviour->SetBinding("first", Static());
    EXPECT_FALSE(behaviour->Resolve("first"));
    EXPECT_EQ(1u, m_Log.Count(oxLogType_ERROR_BUILD,
                              "[lsnBehaviour] Resolve : attempt to reference an actor that is not of 'pawn' kind."));
}

TEST_F(TrackBehaviour, AttachmentListsMovesAndStops)
{
    lsnTrackAttachementPtr a = Attach<tfListingAttachement>(Track(0.0f, 100.0f));
    lsnTrackAttachementPtr b = Attach<tfListingAttachement>(Track(200.0f, 100.0f));
    lsnTrackAttachementPtr plain = Attach(Track(400.0f, 100.0f));
    auto* listingA = static_cast<tfListingAttachement*>(a.get());
    auto* listingB = static_cast<tfListingAttachement*>(b.get());
    lsnBehaviour_V* vehicle = Make(a);
    ASSERT_NE(nullptr, vehicle);
    // The plain attachment never registers a behaviour.
    EXPECT_FALSE(vehicle->AttachTo(plain));
    EXPECT_TRUE(vehicle->GetAttachements().empty());
    EXPECT_TRUE(vehicle->AttachTo(a));
    EXPECT_TRUE(vehicle->AttachTo(a));
    EXPECT_TRUE(vehicle->AttachTo(b));
    // Nothing filters duplicates: the list is now a, a, b.
    EXPECT_EQ(3u, vehicle->GetAttachements().size());
    // The first entry and those after it naming the same attachment go; it drops the reference.
    EXPECT_EQ(a, vehicle->PopAttachement());
    // Two entries for a were removed, leaving b alone, but the attachment was told only once.
    EXPECT_EQ(1u, listingA->m_uDropped);
    ASSERT_EQ(1u, vehicle->GetAttachements().size());
    // The entries are weak, so being listed does not keep an attachment alive; lock gives the
    // pointer to compare.
    EXPECT_EQ(b, vehicle->GetAttachements().front().lock());
    EXPECT_FALSE(vehicle->AttachTo(lsnTrackAttachementPtr()));
    EXPECT_TRUE(m_Log.Has(oxLogType_ASSERT, "[lsnBehaviour] Corruption!", "( _ptrAttachement )"));
    // A pedestrian lists without asking and pops only the first entry.
    lsnBehaviour_P* walker = Make<lsnBehaviour_P>(a);
    ASSERT_NE(nullptr, walker);
    EXPECT_TRUE(walker->AttachTo(plain));
    EXPECT_TRUE(walker->AttachTo(plain));
    EXPECT_EQ(plain, walker->PopAttachement());
    EXPECT_EQ(1u, walker->GetAttachements().size());
    // MoveTo: only a behaviour the current attachment holds moves.
    lsnBehaviourPtr held = vehicle->GetThis();
    // Being listed is not being held: AttachTo put a in the vehicle's list, but a's own behaviours
    // do not include the vehicle until AddBehaviour below, so the move is refused and nothing
    // changes.
    EXPECT_FALSE(vehicle->MoveTo(b));
    EXPECT_EQ(a.get(), vehicle->GetAttachementRaw());
    a->AddBehaviour(held);
    // Fills the cached next attachment, so that finding it empty after the move proves that MoveTo
    // clears it.
    vehicle->SetNext(0, plain);
    EXPECT_TRUE(vehicle->MoveTo(b));
    EXPECT_EQ(b.get(), vehicle->GetAttachementRaw());
    EXPECT_FALSE(vehicle->GetCachedNext());
    EXPECT_TRUE(a->GetBehaviours().empty());
    ASSERT_EQ(1u, b->GetBehaviours().size());
    b->ClearBehaviours();
    // Stopping tells every listed attachment to drop its reference.
    const u32 dropped = listingB->m_uDropped;
    EXPECT_TRUE(vehicle->Shutdown());
    EXPECT_EQ(dropped + 1, listingB->m_uDropped);
}

TEST_F(TrackBehaviour, TheNextAttachementFollowsThePathAndSkipsShortTracks)
{
    strTrackParams* closed = m_Kit.Params(strETrackClassType_TRAFFIC, stETrafficBehaviour_VEHICLE);
    // The flag belongs to the parameter set, not to the track. Closing the shared set would close
    // the other tracks as well, hence a set of its own.
    closed->m_bTrafficEnabled = false;
    strTrackTraffic* current = Track(0.0f, 100.0f);
    strTrackTraffic* next = Track(100.0f, 50.0f);
    strTrackTraffic* shortTrack = Track(150.0f, 0.5f);
    strTrackTraffic* after = Track(151.0f, 40.0f);
    strTrackTraffic* closedTrack = Track(300.0f, 40.0f, closed);
    strTrackTraffic* bare = Track(400.0f, 40.0f);
    // A track whose exit joins nothing else: a dead end.
    strTrackTraffic* deadEnd = m_Kit.Track(m_Kit.Junction(P3f(500.0f, 0.0f, 0.0f)),
                                           m_Kit.Junction(P3f(540.0f, 0.0f, 0.0f)), 40.0f, m_pVehicle);
    lsnTrackAttachementPtr on = Attach(current);
    std::vector<lsnTrackAttachementPtr> attached;
    // The track named bare is left out on purpose; it is the case of a path leading to a track
    // without attachment.
    for (strTrackTraffic* track : {next, shortTrack, after, closedTrack, deadEnd})
        attached.push_back(Attach(track));
    (void)bare;
    const struct
    {
        const char* m_szName;
        std::vector<strTrackBase*> m_vTracks;
        strTrackBase* m_pExpected;
    } cases[] = {
        {"the following track", {current, next, after}, next},
        {"a short track passed over", {current, shortTrack, after}, after},
        {"a short track at the end is taken", {current, shortTrack}, shortTrack},
        {"the last node: the path is over", {next, current}, nullptr},
        {"a track not on the path", {next, after}, nullptr},
        {"a track closed to traffic", {current, closedTrack}, nullptr},
        {"a track without attachment", {current, bare}, nullptr},
        {"a dead end", {current, deadEnd}, nullptr},
    };
    for (const auto& c : cases)
    {
        lsnBehaviour_V* behaviour = Make(on);
        ASSERT_NE(nullptr, behaviour);
        // Starts filled, so the test can tell an untouched argument (no path info) from one
        // overwritten with an empty pointer (path info, but no next attachment).
        lsnTrackAttachementPtr found = on;
        // Without a path info there is no answer.
        EXPECT_FALSE(behaviour->FindNextAttachement(found)) << c.m_szName;
        EXPECT_EQ(on, found);
        auto info = lsnPathInfo::s_Create(strTrackSlotParams());
        info->SetTracks(c.m_vTracks);
        behaviour->SetPathInfo(info);
        // True means the question was answered, even when the answer is that there is no next
        // attachment; callers must look at the pointer as well.
        EXPECT_TRUE(behaviour->FindNextAttachement(found)) << c.m_szName;
        strTrackBase* expected = c.m_pExpected;
        EXPECT_EQ(expected, found ? found->GetTrack() : nullptr) << c.m_szName;
        EXPECT_EQ(found, behaviour->GetCachedNext()) << c.m_szName;
        // Found: the path stays and the cached answer comes back; else the path is reset.
        EXPECT_EQ(expected != nullptr, info->IsValid()) << c.m_szName;
        if (expected)
        {
            lsnTrackAttachementPtr again;
            EXPECT_TRUE(behaviour->FindNextAttachement(again));
            EXPECT_EQ(found, again);
        }
    }
}

TEST_F(TrackBehaviour, PedestrianMobilesStandOnTheTrackAndPlaceTheActor)
{
    lsnTrackAttachementPtr on = Attach(Track(0.0f, 100.0f));
    lsnBehaviour_P* walker = Make<lsnBehaviour_P>(on);
    ASSERT_NE(nullptr, walker);
    EXPECT_FLOAT_EQ(1.0f, walker->m_aMobiles[0].m_fSign);
    EXPECT_FLOAT_EQ(0.0f, walker->m_aMobiles[0].m_fOffset);
    // On the 100 m track, distance is counted from the end the walker starts at. With sign 1,
    // distance 10 and step 5 give x = 15. With sign -1, distance 20 gives x = 100 - 20 = 80, and
    // an offset of 2 to the right of a heading along -X lands at y = +2.
    const struct
    {
        f32 m_fSign, m_fDistance, m_fStep, m_fOffset;
        P3f m_vPosition, m_vDirection;
    } cases[] = {
        // Against the track at distance 0: at its end, heading back.
        {-1.0f, 0.0f, 0.0f, 0.0f, P3f(100.0f, 0.0f, 0.0f), P3f(-1.0f, 0.0f, 0.0f)},
        {1.0f, 10.0f, 5.0f, 0.0f, P3f(15.0f, 0.0f, 0.0f), P3f(1.0f, 0.0f, 0.0f)},
        // The offset goes to the right of the heading.
        {1.0f, 10.0f, 0.0f, 2.0f, P3f(10.0f, -2.0f, 0.0f), P3f(1.0f, 0.0f, 0.0f)},
        {-1.0f, 20.0f, 0.0f, 2.0f, P3f(80.0f, 2.0f, 0.0f), P3f(-1.0f, 0.0f, 0.0f)},
    };
    for (const auto& c : cases)
    {
        lsnPedestrianMobile mobile;
        mobile.m_fSign = c.m_fSign;
        mobile.m_fDistance = c.m_fDistance;
        mobile.m_fOffset = c.m_fOffset;
        ASSERT_TRUE(lsnBehaviour_P::s_ComputeMobile(mobile, on.get(), c.m_fStep));
        for (u32 k = 0; k < 3; ++k)
        {
            EXPECT_NEAR((&c.m_vPosition.x)[k], (&mobile.m_vPosition.x)[k], 1e-4f) << c.m_fSign << " " << c.m_fDistance;
            EXPECT_NEAR((&c.m_vDirection.x)[k], (&mobile.m_vDirection.x)[k], 1e-4f) << c.m_fSign;
        }
    }
    lsnPedestrianMobile lost;
    EXPECT_FALSE(lsnBehaviour_P::s_ComputeMobile(lost, nullptr, 0.0f));
    EXPECT_TRUE(m_Log.Has(oxLogType_ASSERT, "[lsnBehaviour_P] [Mobile] NULL pointer.", "( NULL != _pAttachement )"));
    // Standing at the end against the track, looking along its heading: facing -X.
    walker->m_aMobiles[0].m_fSign = -1.0f;
    walker->m_aMobiles[1].m_fSign = -1.0f;
    ASSERT_TRUE(lsnBehaviour_P::s_ComputeMobile(walker->m_aMobiles[0], on.get(), 0.0f));
    // Three metres further along the same heading, so the second mobile stands at x = 97.
    ASSERT_TRUE(lsnBehaviour_P::s_ComputeMobile(walker->m_aMobiles[1], on.get(), 3.0f));
    const lsnActorPtr actor = Vehicle();
    walker->PlaceActor(actor, false, true);
    EXPECT_EQ(P3f(100.0f, 0.0f, 0.0f), actor->GetPosition());
    // Z = atan2(0, -1) + pi/2: a quarter turn clockwise, whichever way the angle is wrapped.
    EXPECT_NEAR(0.0f, std::cos(actor->GetRotation().z), 1e-4f);
    EXPECT_NEAR(-1.0f, std::sin(actor->GetRotation().z), 1e-4f);
    walker->PlaceActor(lsnActorPtr(), false, true);
    EXPECT_TRUE(m_Log.Has(oxLogType_ASSERT, "[lsnBehaviour_P] NULL pointer.", "( _ptrActor )"));
}

TEST_F(TrackBehaviour, PlacementRatiosUseTheLargerOfTwiceTheSpeedAndFour)
{
    lsnTrackAttachementPtr on = Attach(Track(0.0f, 100.0f));
    lsnBehaviour_P* walker = Make<lsnBehaviour_P>(on);
    ASSERT_NE(nullptr, walker);
    // d is the larger of 2 * speed and 4. The own ratio is gap / d and the target's is 1 - gap /
    // d, not below 0. Gap 2 at speed 5 gives d = 10, so 0.2 and 0.8. Gap 8 at speed 1 gives 8 / 4
    // = 2, so the own ratio is not capped at 1. The floor of 4 also keeps the division defined at
    // speed 0.
    const struct
    {
        f32 m_fGap, m_fSpeed, m_fOwnRatio, m_fTargetRatio;
    } cases[] = {
        {2.0f, 1.0f, 0.5f, 0.5f}, // d = 4
        {2.0f, 5.0f, 0.2f, 0.8f}, // d = 10
        {8.0f, 1.0f, 2.0f, 0.0f}, // past the target: its ratio stops at 0
        {0.0f, 0.0f, 0.0f, 1.0f},
    };
    const lsnActorPtr actor = Vehicle();
    for (const auto& c : cases)
    {
        walker->m_aMobiles[0].m_vPosition = P3f(10.0f, 5.0f, 0.0f);
        walker->m_aMobiles[1].m_vPosition = P3f(10.0f + c.m_fGap, 5.0f, 0.0f);
        // The speed that counts is the second mobile's; the first one's is left as it was.
        walker->m_aMobiles[1].m_fSpeed = c.m_fSpeed;
        walker->PlaceActor(actor, false, false);
        EXPECT_NEAR(c.m_fOwnRatio, walker->m_aMobiles[0].m_fRatio, 1e-5f) << c.m_fGap << " " << c.m_fSpeed;
        EXPECT_NEAR(c.m_fTargetRatio, walker->m_aMobiles[1].m_fRatio, 1e-5f) << c.m_fGap << " " << c.m_fSpeed;
        // The ratios do not move the actor: it stands on the first mobile in each case.
        EXPECT_EQ(P3f(10.0f, 5.0f, 0.0f), actor->GetPosition());
    }
}

TEST_F(TrackBehaviour, OnTheGroundTheActorStandsAFifthAboveTheTerrain)
{
    // The layer manager reads its layer list from the install tree's configuration.
    std::filesystem::create_directory_symlink(m_Home / "Data/Config", "data/config");
    slaLayerManager layers(nullptr);
    slvLevelManager level;
    ASSERT_TRUE(layers.Init());
    cmIgniteContext context;
    ASSERT_TRUE(layers.Ignite(context));
    ASSERT_TRUE(level.Init());
    ASSERT_TRUE(level.Ignite(context));
    ASSERT_NE(nullptr, level.GetHeightLayer());
    // The ground rises along x only: at x = 20 it is 3 + 0.1 * 20 = 5, and the actor's 0.2 on top
    // makes the 5.2 expected below.
    level.GetHeightLayer()->SetLandscape([](f32 x, f32 y) { return 3.0f + 0.1f * x + 0.0f * y; });
    lsnTrackAttachementPtr on = Attach(Track(0.0f, 100.0f));
    lsnBehaviour_P* walker = Make<lsnBehaviour_P>(on);
    ASSERT_NE(nullptr, walker);
    // A height of 50 is far from the terrain, so the result shows plainly which of the two heights
    // was used.
    walker->m_aMobiles[0].m_vPosition = P3f(20.0f, 4.0f, 50.0f);
    walker->m_aMobiles[1].m_vPosition = P3f(24.0f, 4.0f, 50.0f);
    const lsnActorPtr actor = Vehicle();
    // The same actor is placed on the ground first and then without it, so the second pass also
    // shows that the height is taken afresh from the mobile.
    for (bool ground : {true, false})
    {
        walker->PlaceActor(actor, ground, false);
        EXPECT_NEAR(ground ? 5.2f : 50.0f, actor->GetPosition().z, 1e-4f) << ground;
        EXPECT_FLOAT_EQ(20.0f, actor->GetPosition().x);
        // Turned towards the second mobile, along +X.
        EXPECT_NEAR(1.0f, std::cos(actor->GetRotation().z - 3.14159265f / 2.0f), 1e-4f);
    }
    // The level was started on top of the layers, so it is stopped and left before them.
    level.Stop();
    level.Exit();
    layers.Stop();
    layers.Exit();
}
