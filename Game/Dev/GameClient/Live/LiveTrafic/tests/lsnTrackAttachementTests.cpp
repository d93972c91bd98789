// Track attachments on traffic tracks of the lane graph, with the live generator, the traffic
// sampler (with and without a sample set) and the actor pool and factory over the actor test
// files: capacities, filling from the track's lane slots one period at a time, the tracks that
// never fill, the neighbours at both ends, hand-overs, resampling, creation failures and nested
// destructions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <vector>

#include "../../LiveActor/tests/lsnActorFixture.h"
#include "cglTimeDesc.h"
#include "lsnActorPool.h"
#include "lsnActorVehicle.h"
#include "lsnBehaviour.h"
#include "lsnPathInfo.h"
#include "lsnTrackAttachement.h"
#include "lsnTrackKit.h"
#include "lsnTraficSampler.h"
#include "lsnTraficSampling.h"
#include "oxMem.h"
#include "oxXML.h"

namespace
{
// An attachment whose behaviour factory gives each actor a bare behaviour, and which counts the
// draws that reach its two spawn paths.
class tfFillingAttachement : public lsnTrackAttachement
{
public:
    // Returns null for a null actor and otherwise adds the new behaviour to this attachment's list
    // before returning it. A caller that wants it anywhere else, as Resample does with its queue,
    // has to take it off the list again.
    lsnBehaviourPtr CreateBehaviour(const lsnActorPtr& actor, const lsnPathInfoPtr&) override
    {
        if (!actor)
            return lsnBehaviourPtr();
        auto behaviour = std::make_shared<lsnBehaviour>();
        behaviour->SetActor(actor);
        AddBehaviour(behaviour);
        return behaviour;
    }
    // The count goes up before the base is called, so it records attempts and not successes. Tests
    // can therefore tell a fill step that stopped early from one whose spawn found nothing.
    lsnActorPtr SpawnAutofill(strTrackBase* track, lsnPathInfoPtr& pathInfo) override
    {
        ++m_uAutofill;
        return lsnTrackAttachement::SpawnAutofill(track, pathInfo);
    }
    lsnActorPtr SpawnSampled(const boost::shared_ptr<lsnTraficSampling>& sampling) override
    {
        ++m_uSampled;
        return lsnTrackAttachement::SpawnSampled(sampling);
    }
    u32 m_uAutofill = 0;
    u32 m_uSampled = 0;
};

// Counts its deletions and keeps the next attachment of a chain alive.
u32 g_uChainDeleted = 0;
class tfChainAttachement : public lsnTrackAttachement
{
public:
    // The body runs before the members are destroyed, so the count goes up first and then m_pNext
    // is released. If that was the last reference, the next link is deleted inside this
    // destruction, which is how a chain builds up nesting depth.
    ~tfChainAttachement() override { ++g_uChainDeleted; }
    lsnTrackAttachementPtr m_pNext;
};

class TrackAttachement : public lsnActorFixture
{
protected:
    // Adds to the base fixture what traffic needs: two prototypes, the sampler, the room for
    // deferred saynetes and two shared sets of track parameters. Tests must not change those
    // shared sets, since each track built from them refers to the same parameters.
    void SetUp() override
    {
        lsnActorFixture::SetUp();
        // An ASSERT in the base SetUp only returns from that function, so the failure has to be
        // checked here before going on.
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(FilePrototype("vehicle"));
        ASSERT_TRUE(FilePrototype("pedestrian"));
        ASSERT_TRUE(m_Sampler.Init());
        lsnSaynete::s_CreateDeferredSaynetes(lsnSaynete::s_uDeferredRoom);
        m_pVehicle = m_Kit.Params(strETrackClassType_TRAFFIC, stETrafficBehaviour_VEHICLE);
        m_pPedestrian = m_Kit.Params(strETrackClassType_TRAFFIC, stETrafficBehaviour_PEDESTRIAN);
        // Drops whatever the set-up logged, so that the assert counts in the tests start from
        // zero.
        m_Log.Clear();
    }
    void TearDown() override
    {
        // The attachments go first, while the deferred saynetes, the sampler and the base
        // fixture's objects still exist.
        m_vHeld.clear();
        lsnSaynete::s_DestroyDeferredSaynetes();
        // gtest runs TearDown even after a fatal failure in SetUp, which can stop before
        // m_Sampler.Init(). Destroy is therefore called only when the sampler has left
        // EState_INSTANCE.
        if (m_Sampler.GetInternalState() != clSimpleton::EState_INSTANCE)
            m_Sampler.Destroy();
        lsnActorFixture::TearDown();
    }
    // Gives the plain, game and first raster deltas the same value, so a test's step does not
    // depend on which of these clocks the code under test reads.
    static cglTimeDesc Frame(f32 dt)
    {
        cglTimeDesc time;
        time.m_fDeltaTime = dt;
        time.m_fGameDeltaTime = dt;
        time.m_fRasterDelta[0] = dt;
        return time;
    }
    // A 100-unit track from (0, 0) to (100, 0) whose both ends join two further tracks.
    strTrackTraffic* ThroughTrack(strTrackParams* params, f32 length = 100.0f, f32 laneFactor = 2.0f)
    {
        // The two side tracks run in the same direction as the middle one: one leads into its
        // start, the other away from its end. With the default length they span -50 to 0 and 100
        // to 150. They get no attachment here, but they keep the middle track from being a dead
        // end.
        strJunctionBase* a = m_Kit.Junction(P3f(0.0f, 0.0f, 0.0f));
        strJunctionBase* b = m_Kit.Junction(P3f(length, 0.0f, 0.0f));
        strTrackTraffic* track = m_Kit.Track(a, b, length, params, strETrackOrientation_NORMAL, laneFactor);
        m_Kit.Track(m_Kit.Junction(P3f(-50.0f, 0.0f, 0.0f)), a, 50.0f, params);
        m_Kit.Track(b, m_Kit.Junction(P3f(length + 50.0f, 0.0f, 0.0f)), 50.0f, params);
        return track;
    }
    template <class A = tfFillingAttachement>
    A* Attach(strTrackBase* track, stETrafficBehaviour kind = stETrafficBehaviour_VEHICLE)
    {
        // The kind is set before s_Create because that call already runs ResetAttachements, as the
        // unreadable junction case shows. Ownership passes to the returned shared pointer, so the
        // raw pointer must not be deleted.
        A* raw = OX_NEW(10) A();
        raw->m_eBehaviour = kind;
        lsnTrackAttachementPtr held = lsnTrackAttachement::s_Create(track, raw);
        // An ASSERT cannot be used in a function that returns a value, so this expects and then
        // returns null. Callers check the result with their own ASSERT before using it.
        EXPECT_TRUE(held);
        if (!held)
            return nullptr;
        // This reference keeps the attachment alive until TearDown, which is what makes the
        // returned raw pointer usable for the whole test.
        m_vHeld.push_back(held);
        held->Reset();
        return raw;
    }

    tfTrackKit m_Kit;
    lsnTraficSampler m_Sampler;
    strTrackParams* m_pVehicle = nullptr;
    strTrackParams* m_pPedestrian = nullptr;
    // Strong references. The track's own link does not keep an attachment alive: once the last
    // holder lets go, GetLiveAttachement() gives null.
    std::vector<lsnTrackAttachementPtr> m_vHeld;
};
} // namespace

TEST_F(TrackAttachement, CapacityFollowsLengthLaneFactorKindAndSampleSet)
{
    const struct
    {
        stETrafficBehaviour m_eKind;
        f32 m_fLength;
        f32 m_fLaneFactor;
        bool m_bSampleSet;
        f32 m_fCapacity;
        // The part of the capacity left to spawns from the track's own slots. Without a sample set
        // it equals the capacity; with an empty one it is 10 * (1 - 0.1) = 9.
        f32 m_fAutofill;
    } cases[] = {
        // 100 units, lane factor 2, capacity factor 1, no set: 10 and 10.
        {stETrafficBehaviour_VEHICLE, 100.0f, 2.0f, false, 10.0f, 10.0f},
        {stETrafficBehaviour_VEHICLE, 100.0f, 1.0f, false, 5.0f, 5.0f},
        // The lane weight stops at 1.
        {stETrafficBehaviour_VEHICLE, 100.0f, 6.0f, false, 10.0f, 10.0f},
        {stETrafficBehaviour_CONVEYOR, 100.0f, 2.0f, false, 5.0f, 5.0f},
        {stETrafficBehaviour_SKI, 40.0f, 2.0f, false, 2.0f, 2.0f},
        {stETrafficBehaviour_PEDESTRIAN, 100.0f, 2.0f, false, 0.0f, 0.0f},
        // An empty set: the sampled part is the base's sampling percentage (0.1).
        {stETrafficBehaviour_VEHICLE, 100.0f, 2.0f, true, 10.0f, 9.0f},
        {stETrafficBehaviour_PEDESTRIAN, 100.0f, 2.0f, true, 0.0f, 0.0f},
    };
    for (const auto& c : cases)
    {
        // Each row gets a fresh track. The expected values follow from the length and lane factor:
        // a vehicle track of 100 units holds 10 at lane factor 2 and half of that at 1, while a
        // ski track of 40 units holds 2.
        strTrackTraffic* track = ThroughTrack(m_pVehicle, c.m_fLength, c.m_fLaneFactor);
        tfFillingAttachement* attachement = Attach(track, c.m_eKind);
        ASSERT_NE(nullptr, attachement);
        // The sampling comes from its own factory, so the shared pointer is given the matching
        // destroy function in place of a plain delete.
        if (c.m_bSampleSet)
            attachement->m_ptrSampling.reset(lsnTraficSampling::s_CreateSampling(),
                                             &lsnTraficSampling::s_DestroySampling);
        // No row expects a negative value, so an output that ComputeCapacity leaves unwritten
        // fails the comparison.
        f32 capacity = -1.0f;
        f32 autofill = -1.0f;
        attachement->ComputeCapacity(capacity, autofill);
        EXPECT_NEAR(c.m_fCapacity, capacity, 1e-4f) << c.m_eKind << " " << c.m_fLength << " " << c.m_bSampleSet;
        EXPECT_NEAR(c.m_fAutofill, autofill, 1e-4f) << c.m_eKind << " " << c.m_fLength << " " << c.m_bSampleSet;
    }
    EXPECT_EQ(0u, m_Log.CountAsserts()) << Asserts();
}

TEST_F(TrackAttachement, FillSpawnsFromTheTrackOnePeriodAtATimeUntilFull)
{
    strTrackTraffic* track = ThroughTrack(m_pVehicle);
    tfTrackKit::AddSlot(track, "car");
    tfFillingAttachement* attachement = Attach(track);
    ASSERT_NE(nullptr, attachement);
    EXPECT_TRUE(attachement->m_uFlags & lsnTrackAttachement::E_FLAG_FILLABLE);
    // The spawn counter is static and carries over between tests, so only the difference from this
    // value means anything.
    const u32 spawned = lsnTrackAttachement::s_GetTrackSpawnCount();
    // Half-second frames: one fill step every second.
    for (u32 frame = 0; frame < 19; ++frame)
    {
        attachement->Update(Frame(0.5f));
        // The first Update fills at once and then every second frame does: frame 0 gives 1, frame
        // 1 still 1, frame 2 gives 2, and frame 18 gives 18 / 2 + 1 = 10. That is why the loop
        // runs 19 frames.
        EXPECT_EQ(std::min<size_t>(frame / 2 + 1, 10), attachement->GetBehaviours().size()) << frame;
    }
    EXPECT_EQ(10u, attachement->m_uAutofill);
    EXPECT_EQ(0u, attachement->m_uSampled);
    EXPECT_EQ(spawned + 10, lsnTrackAttachement::s_GetTrackSpawnCount());
    // Each actor is a car standing at the track's start.
    for (const lsnBehaviourPtr& behaviour : attachement->GetBehaviours())
    {
        ASSERT_TRUE(behaviour->GetActor());
        EXPECT_TRUE(behaviour->GetActor()->IsKindOf(lsnEActorClass_VEHICLE));
        EXPECT_EQ(P3f(0.0f, 0.0f, 0.0f), behaviour->GetActor()->GetPosition());
    }
    // Full: nothing more until a behaviour ends.
    for (u32 frame = 0; frame < 4; ++frame)
        attachement->Update(Frame(0.5f));
    EXPECT_EQ(10u, attachement->GetBehaviours().size());
    // Two more fill steps, frames 20 and 22, have passed. The unchanged count shows that a full
    // track stops before it tries to spawn, not that a spawn failed.
    EXPECT_EQ(10u, attachement->m_uAutofill);
    // The last frame was number 22, a fill step. The next Update is frame 23, which only removes
    // the dead behaviour, and frame 24 is the step that fills the gap.
    attachement->GetBehaviours()[3]->SetState(lsnSaynete::EState_DEAD);
    // Between two fill steps: it leaves; at the next step a new one comes.
    attachement->Update(Frame(0.5f));
    EXPECT_EQ(9u, attachement->GetBehaviours().size());
    attachement->Update(Frame(0.5f));
    EXPECT_EQ(10u, attachement->GetBehaviours().size());
    EXPECT_EQ(11u, attachement->m_uAutofill);
}

TEST_F(TrackAttachement, TracksThatNeverFill)
{
    const struct
    {
        const char* m_szName;
        bool m_bPedestrian;
        bool m_bDeadEnd;
        bool m_bSuspended;
        bool m_bNoTraffic;
    } cases[] = {
        {"pedestrian without sample set", true, false, false, false},
        {"dead end", false, true, false, false},
        {"suspended", false, false, true, false},
        {"no traffic on the track", false, false, false, true},
    };
    for (const auto& c : cases)
    {
        // Each row makes its own parameters, because the next statement changes the traffic flag
        // and the shared m_pVehicle would carry that into the other rows.
        strTrackParams* params = m_Kit.Params(
            strETrackClassType_TRAFFIC, c.m_bPedestrian ? stETrafficBehaviour_PEDESTRIAN : stETrafficBehaviour_VEHICLE);
        params->m_bTrafficEnabled = !c.m_bNoTraffic;
        strTrackTraffic* track = nullptr;
        if (c.m_bDeadEnd)
        {
            // The exit joins only this track.
            strJunctionBase* a = m_Kit.Junction(P3f(0.0f, 0.0f, 0.0f));
            track = m_Kit.Track(a, m_Kit.Junction(P3f(100.0f, 0.0f, 0.0f)), 100.0f, params);
            m_Kit.Track(m_Kit.Junction(P3f(-50.0f, 0.0f, 0.0f)), a, 50.0f, params);
        }
        else
            track = ThroughTrack(params);
        // Every row has a slot to spawn from, so an empty track at the end comes from the
        // condition under test and not from a missing slot.
        tfTrackKit::AddSlot(track, c.m_bPedestrian ? "walker" : "car");
        tfFillingAttachement* attachement =
            Attach(track, c.m_bPedestrian ? stETrafficBehaviour_PEDESTRIAN : stETrafficBehaviour_VEHICLE);
        ASSERT_NE(nullptr, attachement);
        EXPECT_EQ(c.m_bDeadEnd, attachement->IsDeadEnd()) << c.m_szName;
        if (c.m_bSuspended)
            attachement->m_uFlags |= lsnTrackAttachement::E_FLAG_SUSPENDED;
        const u32 spawned = lsnTrackAttachement::s_GetTrackSpawnCount();
        // Six frames of one second cover six fill steps, enough for six behaviours on a track that
        // does fill.
        for (u32 frame = 0; frame < 6; ++frame)
            attachement->Update(Frame(1.0f));
        EXPECT_TRUE(attachement->GetBehaviours().empty()) << c.m_szName;
        EXPECT_EQ(spawned, lsnTrackAttachement::s_GetTrackSpawnCount()) << c.m_szName;
    }
}

TEST_F(TrackAttachement, AZeroCapacityReturnsBeforeTheDraw)
{
    // A lane factor of 0 brings the capacity to 0, although the track has a slot and both ends are
    // joined.
    strTrackTraffic* track = ThroughTrack(m_pVehicle, 100.0f, 0.0f);
    tfTrackKit::AddSlot(track, "car");
    tfFillingAttachement* attachement = Attach(track);
    ASSERT_NE(nullptr, attachement);
    m_Random.Reseed(77u);
    // This is a copy, so it stays at the state before Fill. If Fill drew even one number, the two
    // generators would be out of step and their next values would differ.
    oxRandom before = m_Random.GetGenerator();
    // Called directly, without Update and its period, so the early return can only come from the
    // capacity.
    attachement->Fill();
    // The generator has not moved.
    EXPECT_EQ(before.GetInt(1000000u), m_Random.GetGenerator().GetInt(1000000u));
    EXPECT_EQ(0u, attachement->m_uAutofill + attachement->m_uSampled);
    EXPECT_TRUE(attachement->GetBehaviours().empty());
}

TEST_F(TrackAttachement, PendingBehavioursEnterOnePerPeriod)
{
    strTrackTraffic* track = ThroughTrack(m_pVehicle);
    tfFillingAttachement* attachement = Attach(track);
    ASSERT_NE(nullptr, attachement);
    // No lane slot: fill steps spawn nothing, only pending behaviours enter.
    std::vector<lsnBehaviourPtr> queued;
    for (u32 i = 0; i < 3; ++i)
    {
        queued.push_back(std::make_shared<lsnBehaviour>());
        attachement->QueuePending(queued.back());
    }
    const struct
    {
        f32 m_fStep;
        size_t m_uEntered;
    } steps[] = {{0.0f, 1}, {0.4f, 1}, {0.4f, 1}, {0.4f, 2}, {0.5f, 2}, {0.5f, 3}, {1.0f, 3}};
    // The first behaviour enters even on a zero step. The next three steps add up to 0.4, 0.8 and
    // 1.2, so the second enters once a full second has passed. The two halves then bring in the
    // third, and the last step finds the queue empty.
    for (const auto& s : steps)
    {
        attachement->Update(Frame(s.m_fStep));
        EXPECT_EQ(s.m_uEntered, attachement->GetBehaviours().size()) << s.m_fStep;
    }
    ASSERT_EQ(3u, attachement->GetBehaviours().size());
    // They enter in the order they were queued.
    for (u32 i = 0; i < 3; ++i)
        EXPECT_EQ(queued[i], attachement->GetBehaviours()[i]);
    EXPECT_TRUE(attachement->GetPending().empty());
}

TEST_F(TrackAttachement, NeighboursSkipOtherKindsConnectionPairsAndOneWaysPointingAway)
{
    strTrackParams* connection = m_Kit.Params(strETrackClassType_CONNECTION, stETrafficBehaviour_VEHICLE);
    strJunctionBase* entry = m_Kit.Junction(P3f(0.0f, 0.0f, 0.0f));
    strJunctionBase* exit = m_Kit.Junction(P3f(100.0f, 0.0f, 0.0f));
    strTrackTraffic* own = m_Kit.Track(entry, exit, 100.0f, m_pVehicle);
    // Gives each side track a far end of its own at y = 30, so side tracks meet the middle one
    // only at the entry or the exit.
    auto far = [&](f32 x) { return m_Kit.Junction(P3f(x, 30.0f, 0.0f)); };
    // At the entry: one-way leading in (kept), one-way leading away (skipped), leading in
    // through a REVERT (kept), two-way leading away (kept), pedestrian (skipped), no attachment.
    strTrackTraffic* in = m_Kit.Track(far(-10.0f), entry, 50.0f, m_pVehicle);
    strTrackTraffic* away = m_Kit.Track(entry, far(-20.0f), 50.0f, m_pVehicle);
    strTrackTraffic* revertIn = m_Kit.Track(entry, far(-30.0f), 50.0f, m_pVehicle, strETrackOrientation_REVERT);
    strTrackTraffic* both = m_Kit.Track(entry, far(-40.0f), 50.0f, m_pVehicle, strETrackOrientation_BOTH);
    strTrackTraffic* walk = m_Kit.Track(far(-50.0f), entry, 50.0f, m_pPedestrian);
    m_Kit.Track(far(-60.0f), entry, 50.0f, m_pVehicle);
    // At the exit: one-way leading away (kept), one-way leading in (skipped).
    strTrackTraffic* onward = m_Kit.Track(exit, far(110.0f), 50.0f, m_pVehicle);
    strTrackTraffic* against = m_Kit.Track(far(120.0f), exit, 50.0f, m_pVehicle);
    std::vector<lsnTrackAttachement*> attachements;
    for (strTrackTraffic* track : {in, away, revertIn, both, onward, against})
        attachements.push_back(Attach(track));
    lsnTrackAttachement* walker = Attach(walk, stETrafficBehaviour_PEDESTRIAN);
    // Attached after the tracks around it, so their attachments already exist when this one looks
    // for its neighbours.
    lsnTrackAttachement* mine = Attach(own);
    ASSERT_NE(nullptr, mine);
    // Locks the weak entries so the lists can be compared by address. An expired entry becomes
    // null and makes the comparison fail.
    auto listed = [](const std::vector<lsnTrackAttachementWeakPtr>& list) {
        std::vector<lsnTrackAttachement*> out;
        for (const lsnTrackAttachementWeakPtr& weak : list)
            out.push_back(weak.lock().get());
        return out;
    };
    // Indices follow the order of the attach loop: 0 is in, 2 is revertIn, 3 is both, and 4, for
    // the exit, is onward. The missing 1 and 5 are the one-way tracks pointing the wrong way. The
    // order of the lists is checked too.
    EXPECT_EQ((std::vector<lsnTrackAttachement*>{attachements[0], attachements[2], attachements[3]}),
              listed(mine->GetNeighbours(0)));
    EXPECT_EQ((std::vector<lsnTrackAttachement*>{attachements[4]}), listed(mine->GetNeighbours(1)));
    EXPECT_EQ(entry, mine->GetEnd(0));
    EXPECT_EQ(exit, mine->GetEnd(1));
    (void)walker;
    EXPECT_EQ(0u, m_Log.CountAsserts()) << Asserts();
    // A REVERT track enters at its second junction.
    strTrackTraffic* reverted = m_Kit.Track(exit, entry, 100.0f, m_pVehicle, strETrackOrientation_REVERT);
    lsnTrackAttachement* back = Attach(reverted);
    EXPECT_EQ(entry, back->GetEnd(0));
    EXPECT_EQ(exit, back->GetEnd(1));
    // Two connection tracks do not see each other; a traffic track sees a connection.
    strJunctionBase* hub = m_Kit.Junction(P3f(0.0f, 200.0f, 0.0f));
    strTrackTraffic* linkA =
        m_Kit.Track(m_Kit.Junction(P3f(-10.0f, 200.0f, 0.0f)), hub, 10.0f, connection, strETrackOrientation_BOTH);
    strTrackTraffic* linkB =
        m_Kit.Track(hub, m_Kit.Junction(P3f(10.0f, 200.0f, 0.0f)), 10.0f, connection, strETrackOrientation_BOTH);
    strTrackTraffic* road =
        m_Kit.Track(hub, m_Kit.Junction(P3f(0.0f, 300.0f, 0.0f)), 100.0f, m_pVehicle, strETrackOrientation_BOTH);
    lsnTrackAttachement* a = Attach(linkA);
    Attach(linkB);
    lsnTrackAttachement* r = Attach(road);
    // linkA was attached before linkB and the road, so its lists were built without them.
    // Neighbours attached later appear only after a new ResetAttachements.
    a->ResetAttachements();
    r->ResetAttachements();
    // The hub is the second junction of linkA, hence direction 1, but the first junction of the
    // road, hence direction 0. The hub joins all three tracks: linkA keeps only the road, while
    // the road keeps both connections.
    EXPECT_EQ((std::vector<lsnTrackAttachement*>{r}), listed(a->GetNeighbours(1)));
    EXPECT_EQ(2u, r->GetNeighbours(0).size());
    // Direction 2 passes the check; 3 is reported.
    a->GetNeighbours(2);
    EXPECT_EQ(0u, m_Log.CountAsserts());
    a->GetNeighbours(3);
    EXPECT_TRUE(m_Log.Has(oxLogType_ASSERT, "[lsnTrackAttachement] Corruption!", "( _nDirection <= 2 )"));
}

TEST_F(TrackAttachement, HandOverMovesABehaviourOfItsListToTheTarget)
{
    tfFillingAttachement* from = Attach(ThroughTrack(m_pVehicle));
    tfFillingAttachement* to = Attach(ThroughTrack(m_pVehicle));
    ASSERT_TRUE(from && to);
    auto mine = std::make_shared<lsnBehaviour>();
    auto stranger = std::make_shared<lsnBehaviour>();
    from->AddBehaviour(mine);
    // A behaviour that is not in the source's list is refused quietly, with no assert. Null
    // arguments, further down, are refused and also reported.
    EXPECT_FALSE(from->HandOver(stranger, to->GetThis()));
    EXPECT_TRUE(from->HandOver(mine, to->GetThis()));
    EXPECT_TRUE(from->GetBehaviours().empty());
    ASSERT_EQ(1u, to->GetBehaviours().size());
    EXPECT_EQ(mine, to->GetBehaviours()[0]);
    // Once moved it is no longer the source's to give.
    EXPECT_FALSE(from->HandOver(mine, to->GetThis()));
    EXPECT_EQ(0u, m_Log.CountAsserts());
    EXPECT_FALSE(from->HandOver(lsnBehaviourPtr(), to->GetThis()));
    // Asked of the attachment that now holds the behaviour, so the null target is the only reason
    // to refuse. The behaviour must still be in the list afterwards.
    EXPECT_FALSE(to->HandOver(mine, lsnTrackAttachementPtr()));
    EXPECT_TRUE(m_Log.Has(oxLogType_ASSERT, "[lsnTrackAttachement] Corruption!", "( _ptrBehaviour )"));
    EXPECT_TRUE(m_Log.Has(oxLogType_ASSERT, "[lsnTrackAttachement] Corruption!", "( _ptrAttachement )"));
    EXPECT_EQ(1u, to->GetBehaviours().size());
}

TEST_F(TrackAttachement, ReferencesAreNeverRegisteredAndDeadOnesArePurged)
{
    tfFillingAttachement* attachement = Attach(ThroughTrack(m_pVehicle));
    ASSERT_NE(nullptr, attachement);
    auto kept = std::make_shared<lsnBehaviour>();
    // Returns false even for a valid behaviour and leaves the reference list empty, without an
    // assert. References get in through AddReference.
    EXPECT_FALSE(attachement->RegisterBehaviour(kept));
    EXPECT_FALSE(attachement->HasReferences());
    EXPECT_EQ(0u, m_Log.CountAsserts());
    EXPECT_FALSE(attachement->RegisterBehaviour(lsnBehaviourPtr()));
    EXPECT_TRUE(m_Log.Has(oxLogType_ASSERT, "[lsnTrackAttachement] Corruption!", "( ptrBehaviour )"));
    auto gone = std::make_shared<lsnBehaviour>();
    attachement->AddReference(kept);
    attachement->AddReference(gone);
    attachement->AddReference(gone);
    // Drops the last strong reference, since the reference list does not keep a behaviour alive.
    // The behaviour was added twice, so the purge removes and counts two entries, and the live one
    // stays.
    gone.reset();
    EXPECT_EQ(2u, attachement->PurgeReferences());
    EXPECT_TRUE(attachement->HasReferences());
    attachement->DropReference(kept);
    EXPECT_FALSE(attachement->HasReferences());
}

TEST_F(TrackAttachement, ResampleQueuesABehaviourWithACopyOfThePath)
{
    strTrackTraffic* track = ThroughTrack(m_pVehicle);
    tfFillingAttachement* attachement = Attach(track);
    ASSERT_NE(nullptr, attachement);
    // A null path is logged as an error, not an assert, which is why the assert count at the end
    // can still be zero.
    EXPECT_FALSE(attachement->Resample(lsnPathInfoPtr()));
    EXPECT_TRUE(m_Log.Has(oxLogType_ERROR, "[lsnTrackAttachement] Resample : path info is NULL."));
    auto first = std::make_shared<lsnBehaviour>();
    auto last = std::make_shared<lsnBehaviour>();
    attachement->AddBehaviour(first);
    attachement->AddBehaviour(last);
    strTrackSlotParams params;
    params.m_sVehicle = "car";
    lsnPathInfoPtr info = lsnPathInfo::s_Create(params);
    lsnBehaviourPtr arrived = attachement->Resample(info);
    ASSERT_TRUE(arrived);
    ASSERT_TRUE(arrived->GetActor());
    // The factory put it on the track; it waits in the queue instead, and the running ones stay.
    ASSERT_EQ(1u, attachement->GetPending().size());
    EXPECT_EQ(arrived, attachement->GetPending()[0]);
    // The factory added the new behaviour to this list, so Resample has to take out exactly that
    // one and leave the others in their order.
    EXPECT_EQ((std::vector<lsnBehaviourPtr>{first, last}), attachement->GetBehaviours());
    ASSERT_TRUE(arrived->GetPathInfo());
    // The behaviour gets its own path object with the same contents, not the caller's.
    EXPECT_NE(info, arrived->GetPathInfo());
    EXPECT_STREQ("car", arrived->GetPathInfo()->m_sVehicle.c_str());
    // Without a vehicle in the path there is no actor and no behaviour.
    lsnPathInfoPtr empty = lsnPathInfo::s_Create(strTrackSlotParams());
    EXPECT_FALSE(attachement->Resample(empty));
    EXPECT_EQ(1u, attachement->GetPending().size());
    EXPECT_EQ(0u, m_Log.CountAsserts()) << Asserts();
}

TEST_F(TrackAttachement, CreateFailsForANullTrackAndAnUnreadableJunction)
{
    EXPECT_FALSE(lsnTrackAttachement::s_Create(nullptr));
    EXPECT_TRUE(m_Log.Has(oxLogType_ASSERT, "[lsnTrackAttachement] NULL pointer.", "( NULL != _pTrack )"));
    strTrackTraffic* track = ThroughTrack(m_pVehicle);
    // A junction whose track vector holds an entry that names no track.
    const_cast<oxVector<strTrackBase*>&>(track->GetJunction(1)->GetTracks()).push_back(nullptr);
    m_Log.Clear();
    EXPECT_FALSE(lsnTrackAttachement::s_Create(track));
    EXPECT_TRUE(m_Log.Has(oxLogType_ERROR, "[lsnTrackAttachement] [EXCEPTION] ResetAttachements : Access violation "
                                           "while traversing a junction's track vector."));
    // A failed creation leaves no link from the track to a half-built attachment.
    EXPECT_FALSE(track->GetLiveAttachement());
    const_cast<oxVector<strTrackBase*>&>(track->GetJunction(1)->GetTracks()).pop_back();
    // A good track is linked to its attachment while it lives.
    lsnTrackAttachementPtr held = lsnTrackAttachement::s_Create(track);
    ASSERT_TRUE(held);
    EXPECT_EQ(held.get(), track->GetLiveAttachement().get());
    EXPECT_EQ(held, held->GetThis());
    EXPECT_EQ(track, held->GetTrack());
    EXPECT_EQ(clSimpleton::EState_STAGE1, held->GetInternalState());
    // The last strong reference: the ones returned by GetThis() and GetLiveAttachement() were
    // temporaries and are already gone.
    held.reset();
    EXPECT_FALSE(track->GetLiveAttachement());
}

TEST_F(TrackAttachement, ElevenNestedDestructionsReportOncePastTenAndComplete)
{
    for (u32 count : {10u, 11u})
    {
        m_Log.Clear();
        g_uChainDeleted = 0;
        lsnTrackAttachementPtr head;
        for (u32 i = 0; i < count; ++i)
        {
            // Attach is not used here because m_vHeld would keep a second reference to each link,
            // and releasing the head would then destroy nothing.
            auto* link = OX_NEW(10) tfChainAttachement();
            lsnTrackAttachementPtr held = lsnTrackAttachement::s_Create(ThroughTrack(m_pVehicle), link);
            ASSERT_TRUE(held);
            // Each new link holds the one made before it, and held ends with the iteration. After
            // the loop, head is the only outside reference and owns the whole chain.
            link->m_pNext = head;
            head = held;
        }
        // Deletes the newest link, which releases the next one from inside its own destruction,
        // and so on to the oldest. Ten links nest ten deep with no report; the eleventh passes the
        // limit and is reported once, yet it is still deleted.
        head.reset();
        EXPECT_EQ(count, g_uChainDeleted);
        EXPECT_EQ(count > 10 ? 1u : 0u,
                  m_Log.CountAsserts("[lsnTrackAttachement] s_Destroy : recursive destruction is going wild!"))
            << count;
        // The depth must return to zero, or later destructions would start counting from a
        // leftover value.
        EXPECT_EQ(0u, lsnTrackAttachement::s_GetDestroyDepth());
    }
}

TEST_F(TrackAttachement, WithASampleSetOneDrawInTenGoesToTheSampledSpawn)
{
    // Capacity 10 and autofill 9: draws 0 to 8 autofill, draw 9 the sample set's.
    tfFillingAttachement* attachement = Attach(ThroughTrack(m_pVehicle));
    ASSERT_NE(nullptr, attachement);
    attachement->m_ptrSampling.reset(lsnTraficSampling::s_CreateSampling(), &lsnTraficSampling::s_DestroySampling);
    const u32 sampled = lsnTrackAttachement::s_GetSampledSpawnCount();
    // Neither spawn finds anything (no lane slot, an empty set): the track stays empty.
    for (u32 i = 0; i < 400; ++i)
        attachement->Fill();
    // The track stays empty and so below its capacity, which means that each of the 400 calls
    // makes exactly one attempt on one of the two paths.
    EXPECT_EQ(400u, attachement->m_uAutofill + attachement->m_uSampled);
    // One draw in ten gives about 400 / 10 = 40 sampled attempts with a standard deviation of 6,
    // so the bounds of 20 and 70 leave more than three deviations on either side.
    EXPECT_GT(attachement->m_uSampled, 20u);
    EXPECT_LT(attachement->m_uSampled, 70u);
    EXPECT_TRUE(attachement->GetBehaviours().empty());
    EXPECT_EQ(sampled, lsnTrackAttachement::s_GetSampledSpawnCount());
}

TEST_F(TrackAttachement, TrackSpawnsQueryTheSlotsVehicleAndCultureFromThePool)
{
    // A car of the "euro" culture beside the plain car of the actor test files.
    std::ofstream("data/design/actor/eurocar.actor")
        << "<actor><class>VEHICLE</class><displayobject><resourcefile>models/car.sgbin</resourcefile>"
           "<placeholderfile>models/car.sgbin</placeholderfile></displayobject></actor>"
           "<pawn><velocity>10</velocity></pawn><casting><type>car</type><culture>euro</culture></casting>";
    // The stream above is a temporary, destroyed at the end of its statement, so the file is
    // written and closed before it is resolved here.
    ASSERT_TRUE(m_Database.Resolve("data/design/actor/eurocar.actor"));
    strTrackTraffic* track = ThroughTrack(m_pVehicle);
    tfFillingAttachement* attachement = Attach(track);
    ASSERT_NE(nullptr, attachement);
    const struct
    {
        const char* m_szVehicle;
        const char* m_szCulture;
        const char* m_szPrototype; // the key of the actor's prototype; null: no actor
    } cases[] = {
        {"car", "euro", "data/design/actor/eurocar"},
        {"car", "asia", nullptr},
        // A vehicle attachment asks for vehicles: the walker's prototype is of another class.
        {"walker", "", nullptr},
        {"car", "", "data/design/actor/"},
        {"truck", "", nullptr},
        {"", "euro", nullptr},
    };
    for (const auto& c : cases)
    {
        strTrackSlotParams slot;
        slot.m_sVehicle = c.m_szVehicle;
        slot.m_sCulture = c.m_szCulture;
        const u32 before = lsnTrackAttachement::s_GetTrackSpawnCount();
        const lsnActorPtr actor = attachement->SpawnFromTrack(track, &slot);
        ASSERT_EQ(c.m_szPrototype != nullptr, actor != nullptr) << c.m_szVehicle << " " << c.m_szCulture;
        // Counts only spawns that produced an actor, unlike the counters of tfFillingAttachement.
        EXPECT_EQ(before + (actor ? 1u : 0u), lsnTrackAttachement::s_GetTrackSpawnCount());
        if (actor)
        {
            // rfind with position 0 tests whether the key starts with the given text. The row
            // without a culture names only the folder, so either car passes it.
            EXPECT_EQ(0u, actor->GetPrototype()->GetKey().rfind(c.m_szPrototype, 0)) << c.m_szVehicle;
            EXPECT_TRUE(actor->IsKindOf(lsnEActorClass_VEHICLE));
        }
    }
    // Without parameters a lane slot is drawn; a track without slots spawns nothing.
    EXPECT_FALSE(attachement->SpawnFromTrack(track, nullptr));
    tfTrackKit::AddSlot(track, "car", "euro");
    lsnActorPtr drawn = attachement->SpawnFromTrack(track, nullptr);
    ASSERT_TRUE(drawn);
    EXPECT_EQ("data/design/actor/eurocar", drawn->GetPrototype()->GetKey());
    // A pool that refuses new actors: nothing, whatever the slot.
    m_Database.GetPool()->SetLimit(m_Database.GetPoolActorCount());
    ASSERT_TRUE(m_Database.IsPoolFull());
    EXPECT_FALSE(attachement->SpawnFromTrack(track, nullptr));
}
