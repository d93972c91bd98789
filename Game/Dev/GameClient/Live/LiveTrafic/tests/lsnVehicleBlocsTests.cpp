// The vehicle blocs run in a vehicle behaviour made from a scene file of tests/data on an
// attachment of a traffic track: v_init's placement and speed model (cut to the track limit of a
// vehicle type the track manager knows), v_drive to the end of its path with its fade and its
// wheels, and the stop bloc in a switch program: its time-out, its stopped bit and its
// half-second checks of the way ahead.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "../../LiveEngine/tests/lenBlocTestSupport.h"
#include "../../LiveSaynete/tests/lsnSayneteTestWorld.h"
#include "TestSupport/tfGolden.h"
#include "cbPools.h"
#include "dlVehicle.h"
#include "lenBloc.h"
#include "lenBlocDefinition.h"
#include "lenBloc_Switch.h"
#include "lsnActorPawn.h"
#include "lsnActorVehicle.h"
#include "lsnBehaviour.h"
#include "lsnActor.h"
#include "lsnBloc.h"
#include "lsnBloc_V.h"
#include "lsnBlocDefinition.h"
#include "lsnDBPrototype.h"
#include "lsnDBSaynete.h"
#include "lsnPathInfo.h"
#include "lsnPrototype.h"
#include "lsnSayneteManager.h"
#include "lsnTrackAttachement.h"
#include "lsnTrackKit.h"
#include "lsnTrafficBlocsKit.h"
#include "oxMem.h"
#include "strTrackBase.h"
#include "strTrackParams.h"
#include "strTrackTraffic.h"

namespace
{
// This alias names the fixture library's owner for a single definition. The v_init test uses it
// for a bloc that runs alone, with no switch definition to hold its definition as a child.
typedef lsnTrafficDefinitionOwner DefinitionOwner;

class VehicleBlocs : public lsnTrafficBlocsWorld
{
protected:
    void SetUp() override
    {
        lsnTrafficBlocsWorld::SetUp();
        // An ASSERT that fails inside the base SetUp only leaves that function, so the failure has
        // to be tested here. Without this return, Head() would be called on a world that is only
        // half built.
        if (HasFatalFailure())
            return;
        m_ptrHead = Head();
        ASSERT_TRUE(m_ptrHead);
        // The probe stands in for v_drive under its name. A stop that finds its way free shows up
        // as the switch moving to this probe, case 1, without any real driving.
        m_Probe.SetName("v_drive");
        m_Log.Clear();
    }
    // The behaviour is made on whatever m_ptrHead holds at the time of the call, so a test that
    // wants another head has to put it there first.
    lsnBehaviour_V* Behaviour(lsnPrototype_Vehicle* prototype = nullptr)
    {
        return MakeBehaviour<lsnBehaviour_V>(m_ptrHead.get(), true, prototype);
    }
    // SWITCH(v_stop, probe "v_drive") started in the behaviour.
    lsnBloc_V_Stop* Program(lsnBehaviour_V& behaviour, f32 timeout)
    {
        auto* stop = static_cast<lsnBlocDefinition_V_Stop*>(lenBlocDefinition::s_Create(lenEBlocType_V_STOP, nullptr));
        // A negative time leaves the definition's own time-out alone. The 33 quarter-second frames
        // expected in the first test show that this default is 8 s.
        if (timeout >= 0.0f)
            stop->SetTimeout(timeout);
        // The stop is added before Init because the switch builds its child blocs from the
        // definition's children. That makes the stop child 0. The probe below goes straight into
        // the program, becomes child 1 and never enters m_Definition.
        m_Definition.AddChild(stop);
        m_pProgram = OX_NEW(E_POOL_LIVE) lenBloc_Switch();
        m_pProgram->Init(&m_Definition);
        m_pDrive = OX_NEW(E_POOL_LIVE) lenProbeBloc();
        m_pDrive->Init(&m_Probe);
        m_pProgram->AddChild(m_pDrive);
        m_pProgram->Start(&behaviour);
        return static_cast<lsnBloc_V_Stop*>(m_pProgram->GetChild(0));
    }
    lenBlocDefinition_Switch m_Definition;
    lenBlocDefinition m_Probe{lenEBlocType_DEFINITION};
    lenProbeBloc* m_pDrive = nullptr;
};
} // namespace

// The behaviour has neither the blocked nor the path-end bit, so the stop has nothing to look for
// and only its clock can end it. The program then ends in the stop's own case instead of moving on
// to the probe.
TEST_F(VehicleBlocs, AStopWithNothingToCheckGivesUpAfterItsTimeout)
{
    const struct
    {
        // The program ends once the time left falls below 0, not when it reaches 0. With 2.0 s,
        // eight frames of 0.25 s leave exactly 0 and the ninth leaves -0.25, hence 9. With 8 s it
        // is 32 frames plus one, and 0.1 s is overrun by the first frame.
        f32 m_fTimeout; // below 0: the definition's default
        int m_iFrames;  // quarter-second frames until the program ends
    } cases[] = {{-1.0f, 33}, {2.0f, 9}, {0.1f, 1}};
    for (const auto& c : cases)
    {
        lsnBehaviour_V* behaviour = Behaviour();
        ASSERT_NE(nullptr, behaviour);
        lsnBloc_V_Stop* stop = Program(*behaviour, c.m_fTimeout);
        int frames = 0;
        // The bound of 100 frames turns a stop that never gives up into a failed count instead of
        // an endless loop.
        while (frames < 100 && m_pProgram->Update(Frame(0.25f)) == lenEBlocStatus_RUNNING)
        {
            ++frames;
            EXPECT_TRUE(behaviour->GetFlags() & lsnBehaviour_V::E_FLAG_STOPPED);
        }
        // The Update that ends the program leaves the loop without being counted in the body, so
        // one is added to the running frames.
        EXPECT_EQ(c.m_iFrames, frames + 1) << c.m_fTimeout;
        EXPECT_FALSE(behaviour->GetFlags() & lsnBehaviour_V::E_FLAG_STOPPED) << c.m_fTimeout;
        // The probe and the stop belong to the program, so both have to be read before the program
        // is destroyed below.
        EXPECT_EQ(0, m_pDrive->m_iStarts);
        EXPECT_LT(stop->GetTimeLeft(), 0.0f);
        lenBloc::s_Destroy(m_pProgram);
        m_pProgram = nullptr;
        // m_Definition is shared by the cases. Left in place, the old stop would stay child 0 and
        // the next case would run with the previous time-out. The program goes first because its
        // blocs were initialised from these definitions.
        m_Definition.ClearChildren();
    }
}

// The blocked bit makes the stop look at the head for a vehicle in front. Three outcomes are told
// apart: no head or no room ends the program, and room ahead sends the switch back to case 1.
TEST_F(VehicleBlocs, ABlockedStopChecksTheVehicleAheadEveryHalfSecond)
{
    const struct
    {
        const char* m_szName;
        bool m_bHead;
        // The tested vehicle stands at 10 with a half length of 3, so its front is at 13. One at
        // 30 has its rear at 27 and leaves a gap of 14. One at 16 has its rear at 13, a gap of 0,
        // which already counts as no room. One at 5 is behind and does not matter.
        f32 m_fAhead; // position of a vehicle on the head; below 0: none
        bool m_bDrives;
    } cases[] = {
        {"no head: the program ends", false, -1.0f, false},
        {"nobody ahead: back to v_drive", true, -1.0f, true},
        {"a free gap ahead: back to v_drive", true, 30.0f, true},
        {"the vehicle ahead overlaps: the program ends", true, 16.0f, false},
        {"only a vehicle behind: back to v_drive", true, 5.0f, true},
    };
    for (const auto& c : cases)
    {
        lsnBehaviour_V* behaviour = Behaviour();
        ASSERT_NE(nullptr, behaviour);
        behaviour->m_kPosition.m_fDistance = 10.0f;
        behaviour->m_kPosition.m_fHalfLength = 3.0f;
        behaviour->Flags() |= lsnBehaviour_V::E_FLAG_BLOCKED;
        if (c.m_bHead)
            behaviour->m_ptrHead = m_ptrHead;
        lsnBehaviour_V* ahead = nullptr;
        if (c.m_fAhead >= 0.0f)
        {
            ahead = Behaviour();
            ahead->m_kPosition.m_fDistance = c.m_fAhead;
            ahead->m_kPosition.m_fHalfLength = 3.0f;
            // The stop finds other vehicles through the head, so the second behaviour has to be
            // registered there. It is dropped again at the end of the case, before the head is
            // replaced.
            m_ptrHead->AddBehaviour(ahead->GetThis());
        }
        Program(*behaviour, -1.0f);
        // The first quarter second does not check.
        EXPECT_EQ(lenEBlocStatus_RUNNING, m_pProgram->Update(Frame(0.25f))) << c.m_szName;
        // The second frame brings the time to half a second, which triggers the check. Its result
        // is visible in the same Update, both in the status and in the current case.
        const lenEBlocStatus status = m_pProgram->Update(Frame(0.25f));
        EXPECT_EQ(c.m_bDrives ? lenEBlocStatus_RUNNING : lenEBlocStatus_DONE, status) << c.m_szName;
        EXPECT_EQ(c.m_bDrives ? 1u : 0u, m_pProgram->GetCurrentCase()) << c.m_szName;
        // The stopped bit has to go on both ways out, whether the switch moves to the drive or the
        // whole program ends.
        EXPECT_FALSE(behaviour->GetFlags() & lsnBehaviour_V::E_FLAG_STOPPED) << c.m_szName;
        lenBloc::s_Destroy(m_pProgram);
        m_pProgram = nullptr;
        m_Definition.ClearChildren();
        if (ahead)
            m_ptrHead->DropReference(ahead->GetThis());
        // A new head for the next case keeps vehicles and state of this one out of its check.
        m_ptrHead = Head();
        ASSERT_TRUE(m_ptrHead);
    }
}

// The bloc is run by itself, outside a switch, so that its effect on the behaviour can be read
// before any driving changes the position or the speeds.
TEST_F(VehicleBlocs, VInitPutsTheVehicleOnItsTrackWithItsSpeedModelOnce)
{
    const struct
    {
        const char* m_szName;
        f32 m_fVelocity, m_fAcceleration, m_fHalfLength, m_fHalfWidth; // of the prototype
        // A prototype value is taken only when it is above 0. Zero and negative values both give
        // the defaults: speed 12, acceleration 1, half length 3.33 and half width 1.
        f32 m_fNominal, m_fGain, m_fHalf, m_fWidth;                    // taken
    } cases[] = {
        {"no pawn values: the defaults", 0.0f, 0.0f, 0.0f, 0.0f, 12.0f, 1.0f, 3.33f, 1.0f},
        {"the prototype's values", 20.0f, 2.0f, 5.0f, 1.5f, 20.0f, 2.0f, 5.0f, 1.5f},
        {"negative values keep the defaults", -3.0f, -1.0f, -2.0f, -1.0f, 12.0f, 1.0f, 3.33f, 1.0f},
    };
    for (const auto& c : cases)
    {
        auto* prototype = new lsnPrototype_Vehicle();
        prototype->m_fVelocity = c.m_fVelocity;
        prototype->m_fAcceleration = c.m_fAcceleration;
        prototype->m_fHalfLength = c.m_fHalfLength;
        prototype->m_fHalfWidth = c.m_fHalfWidth;
        lsnBehaviour_V* behaviour = Behaviour(prototype);
        ASSERT_NE(nullptr, behaviour);
        // Position and goal start at different distances and the head offset is not 0. The checks
        // below can therefore see that v_init pulls the goal back to the position, 20 for both,
        // and clears the offset.
        behaviour->m_kPosition.m_fDistance = 20.0f;
        behaviour->m_kGoal.m_fDistance = 50.0f;
        behaviour->m_fHeadOffset = 7.0f;
        // The bits 0x1234 stand for flags that v_init has no business with and must survive. The
        // blocked and waiting bits must be cleared, and the initialised bit is the only one added.
        behaviour->Flags() |= 0x1234u | lsnBehaviour_V::E_FLAG_BLOCKED | lsnBehaviour_V::E_FLAG_WAITING;
        DefinitionOwner init(lenBlocDefinition::s_Create(lenEBlocType_V_INIT, nullptr));
        lenBloc* bloc = lenBloc::s_Create(lenEBlocType_V_INIT, init.get());
        ASSERT_NE(nullptr, bloc);
        bloc->Start(behaviour);
        EXPECT_TRUE(bloc->OnStart()) << c.m_szName;
        EXPECT_EQ(0x1234u | lsnBehaviour_V::E_FLAG_INITIALISED, behaviour->GetFlags()) << c.m_szName;
        const lsnActor* actor = static_cast<lsnBloc_V*>(bloc)->GetActor().get();
        ASSERT_NE(nullptr, actor);
        // Each new head lies 200 further along x, so the newest track starts at 200 times the
        // number of tracks before it. With three tracks made, a vehicle 20 along the last one
        // stands at x = 420.
        EXPECT_NEAR(200.0f * (f32)(m_uTracks - 1) + 20.0f, actor->GetPosition().x, 1e-3f) << c.m_szName;
        EXPECT_NEAR(0.0f, actor->GetPosition().y, 1e-3f) << c.m_szName;
        for (const lsnSpeedProfile* profile : {&behaviour->m_kPosition, &behaviour->m_kGoal})
        {
            EXPECT_EQ(c.m_fNominal, profile->m_fNominalSpeed) << c.m_szName;
            // Without a track manager the type is unknown and the track limit is not applied.
            EXPECT_EQ(-1, profile->m_iVehicleType) << c.m_szName;
            // With no track limit to cut it, the current maximum equals the nominal speed. The
            // test with known vehicle types covers the case where the two differ.
            EXPECT_EQ(c.m_fNominal, profile->m_fMaxSpeed) << c.m_szName;
            EXPECT_EQ(c.m_fGain, profile->m_fAcceleration) << c.m_szName;
            EXPECT_EQ(c.m_fHalf, profile->m_fHalfLength) << c.m_szName;
            EXPECT_EQ(20.0f, profile->m_fDistance) << c.m_szName;
        }
        EXPECT_EQ(c.m_fWidth, behaviour->m_fPositionHalfWidth) << c.m_szName;
        EXPECT_EQ(c.m_fWidth, behaviour->m_fGoalHalfWidth) << c.m_szName;
        EXPECT_EQ(0.0f, behaviour->m_fHeadOffset) << c.m_szName;
        // The behaviour's head is read through lock(), so it holds no share in the attachment.
        // m_ptrHead is what the test uses to keep it alive.
        EXPECT_EQ(m_ptrHead, behaviour->m_ptrHead.lock()) << c.m_szName;
        // A re-entered v_init leaves the vehicle as it is.
        bloc->Reset();
        // Both values differ from what the first start left, which was distance 20 and a maximum
        // of 12 or 20. If the second OnStart set up the vehicle again, these checks would show it.
        // The initialised bit is still set at this point.
        behaviour->m_kPosition.m_fDistance = 33.0f;
        behaviour->m_kGoal.m_fMaxSpeed = 1.0f;
        EXPECT_TRUE(bloc->OnStart()) << c.m_szName;
        EXPECT_EQ(33.0f, behaviour->m_kPosition.m_fDistance) << c.m_szName;
        EXPECT_EQ(1.0f, behaviour->m_kGoal.m_fMaxSpeed) << c.m_szName;
        lenBloc::s_Destroy(bloc);
        m_ptrHead = Head();
        ASSERT_TRUE(m_ptrHead);
    }
}

namespace
{
// One run of SWITCH(v_init, v_drive, v_stop) in frames of 0.1 s until the program ends.
struct lsnDriveRun
{
    int m_iFrames = 0;
    f32 m_fLargestIncrement = 0.0f;
    bool m_bStopped = false; // v_stop ran
    u32 m_uArrivals = 0;
    u32 m_uMaxArrivals = 0;
};
} // namespace

// All three blocs are the real ones here, so the run covers the whole chain: v_init in the first
// frame, v_drive until the vehicle halts, then v_stop until its time-out ends the program.
TEST_F(VehicleBlocs, VDriveFollowsItsSpeedModelToTheEndOfItsTrackAndStops)
{
    const struct
    {
        const char* m_szName;
        f32 m_fVelocity;      // of the prototype
        bool m_bNoTrackSpeed; // the track has no speed for the vehicle's type
        f32 m_fWaiting;       // below 0: no waiting bit
        // The limit is the maximum speed times the frame time: 12 x 0.1 = 1.2 and 5 x 0.1 = 0.5. A
        // type with no speed on the track gives 0.
        f32 m_fLimit;         // the largest step a frame may take
    } cases[] = {
        {"velocity 0: at most 12", 0.0f, false, -1.0f, 1.2f},
        {"velocity 5", 5.0f, false, -1.0f, 0.5f},
        {"no speed for the type: stands", 12.0f, true, -1.0f, 0.0f},
        {"waiting at the end of the track", 0.0f, false, 1.0f, 1.2f},
    };
    for (const auto& c : cases)
    {
        auto* prototype = new lsnPrototype_Vehicle();
        prototype->m_fVelocity = c.m_fVelocity;
        lsnBehaviour_V* behaviour = Behaviour(prototype);
        ASSERT_NE(nullptr, behaviour);
        lenBlocDefinition_Switch definition;
        for (lenEBlocType type : {lenEBlocType_V_INIT, lenEBlocType_V_DRIVE, lenEBlocType_V_STOP})
            definition.AddChild(lenBlocDefinition::s_Create(type, nullptr));
        m_pProgram = OX_NEW(E_POOL_LIVE) lenBloc_Switch();
        ASSERT_TRUE(m_pProgram->Init(&definition));
        ASSERT_EQ(3u, m_pProgram->GetChildCount());
        m_pProgram->Start(behaviour);
        lsnDriveRun run;
        f32 last = 0.0f;
        bool prepared = false;
        while (run.m_iFrames < 2000 && m_pProgram->Update(Frame(0.1f)) == lenEBlocStatus_RUNNING)
        {
            ++run.m_iFrames;
            // These changes have to wait until the first frame is over. v_init runs in that frame,
            // sets up the speed profile and clears the waiting bit, so anything set earlier would
            // be lost.
            if (!prepared)
            {
                prepared = true;
                if (c.m_bNoTrackSpeed)
                {
                    behaviour->m_kPosition.m_iVehicleType = 0;
                    // Setting the type alone changes nothing in the profile. The maximum has to be
                    // worked out again against the track, and it becomes 0 because this track has
                    // no speed for type 0.
                    lsnRecomputeProfile(behaviour->m_kPosition, m_ptrHead->GetTrack());
                    EXPECT_EQ(0.0f, behaviour->m_kPosition.m_fMaxSpeed);
                }
                if (c.m_fWaiting >= 0.0f)
                {
                    behaviour->SetWaiting(true);
                    behaviour->m_fWaitingTime = c.m_fWaiting;
                }
            }
            run.m_fLargestIncrement = std::max(run.m_fLargestIncrement, behaviour->m_kPosition.m_fDistance - last);
            last = behaviour->m_kPosition.m_fDistance;
            // The bit is collected frame by frame because v_stop clears it when it ends. After the
            // loop there would be nothing left to see.
            run.m_bStopped = run.m_bStopped || (behaviour->GetFlags() & lsnBehaviour_V::E_FLAG_STOPPED);
            run.m_uMaxArrivals = std::max(run.m_uMaxArrivals, behaviour->m_uArrivals);
        }
        EXPECT_LT(run.m_iFrames, 2000) << c.m_szName;
        EXPECT_LE(run.m_fLargestIncrement, c.m_fLimit + 1e-4f) << c.m_szName;
        // Every run ends in v_stop giving up after its 8 s.
        EXPECT_TRUE(run.m_bStopped) << c.m_szName;
        if (c.m_bNoTrackSpeed)
        {
            EXPECT_EQ(0.0f, behaviour->m_kPosition.m_fDistance) << c.m_szName;
            // The 8 s time-out takes about 80 frames of 0.1 s. A few more go to v_init, the
            // handover from v_drive and the frame that takes the time below 0, hence 83 with a
            // margin of 2.
            EXPECT_NEAR(83, run.m_iFrames, 2) << c.m_szName;
        }
        else
        {
            // The vehicle halts on its track, its half length before the end.
            EXPECT_NEAR(100.0f - 3.33f, behaviour->m_kPosition.m_fDistance, 0.1f) << c.m_szName;
            EXPECT_TRUE(behaviour->GetFlags() & lsnBehaviour_V::E_FLAG_PATH_END) << c.m_szName;
        }
        // Only the run with the waiting bit counts an arrival, and exactly one. The wait must also
        // be over by then, so the bit is clear after every run.
        EXPECT_EQ(c.m_fWaiting >= 0.0f ? 1u : 0u, behaviour->m_uArrivals) << c.m_szName;
        EXPECT_FALSE(behaviour->IsWaiting()) << c.m_szName;
        lenBloc::s_Destroy(m_pProgram);
        m_pProgram = nullptr;
        m_ptrHead = Head();
        ASSERT_TRUE(m_ptrHead);
    }
}

// The path-end bit makes the stop ask the head for a track to go on to, where the blocked bit made
// it look for a vehicle. There is no path info here, so the head's neighbours decide.
TEST_F(VehicleBlocs, AStopAtTheEndOfItsKnownPathDrivesOnOnceANeighbourAcceptsIt)
{
    const struct
    {
        const char* m_szName;
        bool m_bHead;
        bool m_bNeighbour; // an attachment on the track after the head's exit end
        lenEBlocStatus m_eAfterCheck;
        u32 m_uCase;
    } cases[] = {
        {"no head: the program ends", false, false, lenEBlocStatus_DONE, 0u},
        {"no neighbour: it goes on waiting", true, false, lenEBlocStatus_RUNNING, 0u},
        {"an accepting neighbour: back to v_drive", true, true, lenEBlocStatus_RUNNING, 1u},
    };
    for (const auto& c : cases)
    {
        // The y coordinate grows with m_uTracks, which keeps the junctions of one case apart from
        // those of another. Shared junctions would give a case neighbours that it is meant not to
        // have.
        strJunctionBase* a = m_Kit.Junction(P3f(0.0f, 50.0f * (f32)m_uTracks, 0.0f));
        strJunctionBase* b = m_Kit.Junction(P3f(100.0f, 50.0f * (f32)m_uTracks, 0.0f));
        strJunctionBase* e = m_Kit.Junction(P3f(150.0f, 50.0f * (f32)m_uTracks, 0.0f));
        ++m_uTracks;
        strTrackTraffic* first = m_Kit.Track(a, b, 100.0f, m_pParams);
        strTrackTraffic* second = m_Kit.Track(b, e, 50.0f, m_pParams);
        // The pointer is declared outside the condition so that the neighbour's attachment is
        // still held when the stop makes its check.
        lsnTrackAttachementPtr next;
        if (c.m_bNeighbour)
            next = lsnTrackAttachement::s_Create(second, OX_NEW(10) lsnTrackAttachement());
        m_ptrHead = lsnTrackAttachement::s_Create(first, OX_NEW(10) lsnTrackAttachement());
        ASSERT_TRUE(m_ptrHead);
        // This confirms the set-up itself: end 1 of the head is the exit end, and it sees a
        // neighbour only where the case has made one.
        EXPECT_EQ(c.m_bNeighbour ? 1u : 0u, (u32)m_ptrHead->GetNeighbours(1).size()) << c.m_szName;
        lsnBehaviour_V* behaviour = Behaviour();
        ASSERT_NE(nullptr, behaviour);
        behaviour->Flags() |= lsnBehaviour_V::E_FLAG_PATH_END;
        if (c.m_bHead)
            behaviour->m_ptrHead = m_ptrHead;
        Program(*behaviour, -1.0f);
        EXPECT_EQ(lenEBlocStatus_RUNNING, m_pProgram->Update(Frame(0.25f))) << c.m_szName;
        EXPECT_EQ(c.m_eAfterCheck, m_pProgram->Update(Frame(0.25f))) << c.m_szName;
        // Two of the cases stay in case 0, so the case number alone cannot tell them apart. The
        // status above does: the program either ended or still waits in the stop.
        EXPECT_EQ(c.m_uCase, m_pProgram->GetCurrentCase()) << c.m_szName;
        lenBloc::s_Destroy(m_pProgram);
        m_pProgram = nullptr;
        m_Definition.ClearChildren();
    }
}

namespace
{
// Registers every behaviour, as a traffic track's attachment does for its participants.
class tfAcceptingAttachement : public lsnTrackAttachement
{
public:
    bool RegisterBehaviour(const lsnBehaviourPtr&) override { return true; }
};
} // namespace

// The head offset is the summed length of the tracks the head has left behind. The middle track,
// 0.005 long, is there to show that a track shorter than 0.01 is counted as 0.01.
TEST_F(VehicleBlocs, VDriveTakesTheNextTracksIntoItsChainAndCountsAShortOneAsOneHundredth)
{
    strJunctionBase* a = m_Kit.Junction(P3f(0.0f, -100.0f, 0.0f));
    strJunctionBase* b = m_Kit.Junction(P3f(20.0f, -100.0f, 0.0f));
    strJunctionBase* c = m_Kit.Junction(P3f(20.005f, -100.0f, 0.0f));
    strJunctionBase* d = m_Kit.Junction(P3f(70.0f, -100.0f, 0.0f));
    strTrackTraffic* first = m_Kit.Track(a, b, 20.0f, m_pParams);
    strTrackTraffic* tiny = m_Kit.Track(b, c, 0.005f, m_pParams);
    strTrackTraffic* last = m_Kit.Track(c, d, 50.0f, m_pParams);
    lsnTrackAttachementPtr third = lsnTrackAttachement::s_Create(last, OX_NEW(10) tfAcceptingAttachement());
    lsnTrackAttachementPtr second = lsnTrackAttachement::s_Create(tiny, OX_NEW(10) tfAcceptingAttachement());
    m_ptrHead = lsnTrackAttachement::s_Create(first, OX_NEW(10) tfAcceptingAttachement());
    ASSERT_TRUE(third && second && m_ptrHead);
    ASSERT_EQ(1u, (u32)m_ptrHead->GetNeighbours(1).size());
    ASSERT_EQ(1u, (u32)second->GetNeighbours(1).size());
    lsnBehaviour_V* behaviour = Behaviour();
    ASSERT_NE(nullptr, behaviour);
    lenBlocDefinition_Switch definition;
    for (lenEBlocType type : {lenEBlocType_V_INIT, lenEBlocType_V_DRIVE})
        definition.AddChild(lenBlocDefinition::s_Create(type, nullptr));
    m_pProgram = OX_NEW(E_POOL_LIVE) lenBloc_Switch();
    ASSERT_TRUE(m_pProgram->Init(&definition));
    m_pProgram->Start(behaviour);
    std::vector<f32> offsets;
    for (int frame = 0; frame < 100; ++frame)
    {
        m_pProgram->Update(Frame(0.1f));
        // Only changes are recorded, so the list reads as one entry for each step of the head: the
        // start value, then 20, then 20.01. If the head passed two tracks within one frame, the
        // middle entry would be absent and the checks below would fail.
        if (offsets.empty() || offsets.back() != behaviour->m_fHeadOffset)
            offsets.push_back(behaviour->m_fHeadOffset);
        if (behaviour->m_ptrHead.lock() == third)
            break;
    }
    // The head went on to the tiny track (offset 20), then past it with one hundredth.
    ASSERT_GE(offsets.size(), 3u);
    EXPECT_EQ(20.0f, offsets[1]);
    // The tolerance is tight enough to tell 20.01 from 20.005, the sum with the track's real
    // length.
    EXPECT_NEAR(20.01f, offsets[2], 1e-5f);
    EXPECT_EQ(third, behaviour->m_ptrHead.lock());
    lenBloc::s_Destroy(m_pProgram);
    m_pProgram = nullptr;
}

namespace
{
// A traffic track's attachment that takes no behaviour in.
class tfRefusingAttachement : public lsnTrackAttachement
{
public:
    bool AcceptsBehaviour() const override { return false; }
};

// A path info whose way is the given tracks.
lsnPathInfoPtr tfPathOf(const std::vector<strTrackBase*>& tracks)
{
    lsnPathInfoPtr path = lsnPathInfo::s_Create(strTrackSlotParams());
    path->SetTracks(tracks);
    return path;
}

// SWITCH(v_init, v_drive, v_stop) made for the behaviour and started in it; the caller's
// definition outlives the program.
lenBloc_Switch* tfDriveProgram(lenBlocDefinition_Switch& definition, lsnBehaviour_V& behaviour)
{
    // The order fixes the case numbers: 0 is v_init, 1 is v_drive and 2 is v_stop. A caller that
    // reads the drive bloc relies on it being child 1.
    for (lenEBlocType type : {lenEBlocType_V_INIT, lenEBlocType_V_DRIVE, lenEBlocType_V_STOP})
        definition.AddChild(lenBlocDefinition::s_Create(type, nullptr));
    auto* program = OX_NEW(E_POOL_LIVE) lenBloc_Switch();
    program->Init(&definition);
    program->Start(&behaviour);
    return program;
}
} // namespace

TEST_F(VehicleBlocs, AKnownVehicleTypeIsCutToItsTrackLimitAndStandsWhereTheTrackHasNoSpeedForIt)
{
    // The types are numbered in the order of this text, so "car" is type 0, which the first-frame
    // check expects. The track speeds of the cases are those for "car".
    StartVehicleTypes("<Vehicle><car/><bus/></Vehicle>");
    if (HasFatalFailure())
        return;
    const struct
    {
        const char* m_szName;
        f32 m_fVelocity;   // of the prototype
        f32 m_fTrackSpeed; // the track's speed for "car"; below 0: none
        // The value is the smaller of the vehicle's own speed, 12 when the prototype has none, and
        // the track's speed for the type. With 20 against 8 it is 8. No track speed at all gives
        // 0, not the vehicle's own speed.
        f32 m_fMax;        // both profiles' current maximum after v_init
    } cases[] = {
        {"velocity 0 under a higher limit: 12", 0.0f, 20.0f, 12.0f},
        {"velocity 0 under a lower limit: the limit", 0.0f, 5.0f, 5.0f},
        {"velocity 20 under a higher limit: 20", 20.0f, 30.0f, 20.0f},
        {"velocity 20 under a lower limit: the limit", 20.0f, 8.0f, 8.0f},
        {"no speed for the type: it stands", 20.0f, -1.0f, 0.0f},
    };
    for (const auto& c : cases)
    {
        // The speed has to be on the track before the program starts, because v_init reads the
        // limit in the first frame.
        FreshHeadWithSpeed(c.m_fTrackSpeed);
        if (HasFatalFailure())
            return;
        auto* prototype = new lsnPrototype_Vehicle();
        prototype->m_fVelocity = c.m_fVelocity;
        lsnBehaviour_V* behaviour = Behaviour(prototype);
        ASSERT_NE(nullptr, behaviour);
        lenBlocDefinition_Switch definition;
        m_pProgram = tfDriveProgram(definition, *behaviour);
        int frames = 0;
        f32 last = 0.0f;
        f32 largest = 0.0f;
        bool stopped = false;
        while (frames < 2000 && m_pProgram->Update(Frame(0.1f)) == lenEBlocStatus_RUNNING)
        {
            if (++frames == 1)
                for (const lsnSpeedProfile* profile : {&behaviour->m_kPosition, &behaviour->m_kGoal})
                {
                    EXPECT_EQ(0, profile->m_iVehicleType) << c.m_szName;
                    EXPECT_EQ(c.m_fMax, profile->m_fMaxSpeed) << c.m_szName;
                }
            largest = std::max(largest, behaviour->m_kPosition.m_fDistance - last);
            last = behaviour->m_kPosition.m_fDistance;
            stopped = stopped || (behaviour->GetFlags() & lsnBehaviour_V::E_FLAG_STOPPED);
        }
        EXPECT_LT(frames, 2000) << c.m_szName;
        // No frame goes beyond the capped speed, and the vehicle reaches it.
        EXPECT_LE(largest, 0.1f * c.m_fMax + 1e-4f) << c.m_szName;
        // The lower bound keeps a vehicle that merely crawls from passing. With a maximum of 5,
        // the largest step has to lie between 0.45 and 0.5. With a maximum of 0, both bounds come
        // down to 0.
        EXPECT_GE(largest, 0.09f * c.m_fMax) << c.m_szName;
        EXPECT_TRUE(stopped) << c.m_szName;
        if (c.m_fMax > 0.0f)
        {
            EXPECT_NEAR(100.0f - 3.33f, behaviour->m_kPosition.m_fDistance, 0.1f) << c.m_szName;
        }
        else
        {
            // Standing from the start, it hands over to v_stop, whose 8 s run out.
            EXPECT_EQ(0.0f, behaviour->m_kPosition.m_fDistance) << c.m_szName;
            EXPECT_NEAR(83, frames, 2) << c.m_szName;
        }
        lenBloc::s_Destroy(m_pProgram);
        m_pProgram = nullptr;
    }
}

// The path info decides what the end of the track means. With one whose way ends here, v_drive
// closes in, fades the vehicle and ends the program. Without one, the vehicle only halts and stays
// fully visible.
TEST_F(VehicleBlocs, AtTheEndOfItsPathAVehicleClosesInFadingOutArrivesOnceAndEnds)
{
    const struct
    {
        const char* m_szName;
        bool m_bPath; // a path info whose way ends with the vehicle's track
        bool m_bArrives;
    } cases[] = {
        {"its path is over: it arrives and the program ends", true, true},
        {"no path info: it halts and v_stop takes over", false, false},
    };
    for (const auto& c : cases)
    {
        // The test keeps its own share in the vehicle, so its opacity can still be read after the
        // program has ended.
        boost::shared_ptr<tfShownVehicle<tfFadeDisplay>> vehicle(new tfShownVehicle<tfFadeDisplay>());
        lsnBehaviour_V* behaviour = MakeBehaviourWith<lsnBehaviour_V>(m_ptrHead.get(), vehicle);
        ASSERT_NE(nullptr, behaviour);
        if (c.m_bPath)
            behaviour->SetPathInfo(tfPathOf({m_ptrHead->GetTrack()}));
        vehicle->SetOpacity(1.0f);
        ASSERT_EQ(1.0f, vehicle->GetOpacity());
        lenBlocDefinition_Switch definition;
        m_pProgram = tfDriveProgram(definition, *behaviour);
        const auto* drive = static_cast<const lsnBloc_V_Drive*>(m_pProgram->GetChild(1));
        const f32 end = 100.0f - 3.33f;
        int frames = 0;
        int approaching = 0;
        bool stopped = false;
        f32 opacity = 1.0f;
        lenEBlocStatus status = lenEBlocStatus_RUNNING;
        // The loop also ends on the stopped bit. The case without a path would otherwise run on
        // through the 8 s of v_stop and end as done, which would hide the difference between the
        // two cases.
        while (frames < 400 && status == lenEBlocStatus_RUNNING && !stopped)
        {
            const f32 before = behaviour->m_kPosition.m_fDistance;
            status = m_pProgram->Update(Frame(0.1f));
            ++frames;
            stopped = (behaviour->GetFlags() & lsnBehaviour_V::E_FLAG_STOPPED) != 0;
            const f32 position = behaviour->m_kPosition.m_fDistance;
            if (drive->IsPathOver())
            {
                ++approaching;
                // The gap is at least half the goal maximum: each frame closes in by at least
                // 0.5 x 12 x 0.1 until the end is reached.
                EXPECT_GE(position - before, std::min(0.6f, end - before) - 1e-4f) << c.m_szName << " " << frames;
                // The opacity is the distance still to go divided by the goal's maximum speed,
                // kept between 0 and 1. At a maximum of 12, a rest of 12 or more gives 1, 6 gives
                // 0.5 and 0.1 gives about 0.008.
                const f32 expected = std::clamp(
                    (behaviour->m_kGoal.m_fDistance - position) / behaviour->m_kGoal.m_fMaxSpeed, 0.0f, 1.0f);
                EXPECT_NEAR(expected, vehicle->GetOpacity(), 1e-5f) << c.m_szName << " " << frames;
                EXPECT_LE(vehicle->GetOpacity(), opacity + 1e-6f) << c.m_szName << " " << frames;
                opacity = vehicle->GetOpacity();
            }
            else
                EXPECT_EQ(1.0f, vehicle->GetOpacity()) << c.m_szName << " " << frames;
        }
        EXPECT_EQ(c.m_bArrives ? lenEBlocStatus_DONE : lenEBlocStatus_RUNNING, status) << c.m_szName;
        EXPECT_EQ(!c.m_bArrives, stopped) << c.m_szName;
        EXPECT_EQ(c.m_bArrives ? 1u : 0u, behaviour->m_uArrivals) << c.m_szName;
        EXPECT_EQ(c.m_bArrives, approaching > 0) << c.m_szName;
        if (c.m_bArrives)
        {
            // Within 0.1 of its goal, its opacity all but 0.
            EXPECT_LT(behaviour->m_kGoal.m_fDistance - behaviour->m_kPosition.m_fDistance, 0.1f) << c.m_szName;
            EXPECT_LT(vehicle->GetOpacity(), 0.1f / 12.0f + 1e-6f) << c.m_szName;
            // The gap of about 12 shrinks by a tenth a frame down to 6 (7 frames), then the last
            // 6 m take 0.6 a frame (10 frames); a gap left to shrink below 6 would need 45.
            EXPECT_LE(approaching, 20) << c.m_szName;
        }
        lenBloc::s_Destroy(m_pProgram);
        m_pProgram = nullptr;
        m_ptrHead = Head();
        ASSERT_TRUE(m_ptrHead);
    }
}

// The time-out given here is 2 s. A refusal pays back exactly the time that passed since the last
// check, so the stop can outlast its time-out for as long as the refusals go on.
TEST_F(VehicleBlocs, EachRefusalOfTheNextAttachmentOnItsPathExtendsTheStopByHalfASecond)
{
    const struct
    {
        const char* m_szName;
        bool m_bNext;    // the path goes on to a further track with an attachment
        bool m_bRefuses; // that attachment takes no behaviour
        // An accepting attachment is found at the first check, after two frames. With the path
        // over, nothing is paid back and 2 s last eight frames plus the one that goes below 0. The
        // value 0 stands for a run cut off at the loop's 40 frames.
        int m_iFrames;   // quarter-second frames until the program ends or leaves the stop; 0: never
        u32 m_uCase;     // the switch's case then
    } cases[] = {
        {"the next attachment refuses: it waits on past its time-out", true, true, 0, 0u},
        {"the path is over: it gives up after its time-out", false, false, 9, 0u},
        {"the next attachment accepts: back to v_drive at the first check", true, false, 2, 1u},
    };
    for (const auto& c : cases)
    {
        const f32 y = 300.0f + 50.0f * (f32)m_uTracks++;
        strJunctionBase* a = m_Kit.Junction(P3f(0.0f, y, 0.0f));
        strJunctionBase* b = m_Kit.Junction(P3f(100.0f, y, 0.0f));
        strJunctionBase* e = m_Kit.Junction(P3f(150.0f, y, 0.0f));
        strTrackTraffic* first = m_Kit.Track(a, b, 100.0f, m_pParams);
        strTrackTraffic* second = m_Kit.Track(b, e, 50.0f, m_pParams);
        // Further tracks at the outer ends: neither attachment is a dead end.
        m_Kit.Track(m_Kit.Junction(P3f(-10.0f, y, 0.0f)), a, 10.0f, m_pParams);
        m_Kit.Track(e, m_Kit.Junction(P3f(160.0f, y, 0.0f)), 10.0f, m_pParams);
        lsnTrackAttachementPtr next = lsnTrackAttachement::s_Create(
            second, c.m_bRefuses ? OX_NEW(10) tfRefusingAttachement() : OX_NEW(10) lsnTrackAttachement());
        ASSERT_TRUE(next);
        m_ptrHead = lsnTrackAttachement::s_Create(first, OX_NEW(10) lsnTrackAttachement());
        ASSERT_TRUE(m_ptrHead);
        lsnBehaviour_V* behaviour = Behaviour();
        ASSERT_NE(nullptr, behaviour);
        behaviour->Flags() |= lsnBehaviour_V::E_FLAG_PATH_END;
        behaviour->m_ptrHead = m_ptrHead;
        // The path info tells the stop which track comes next. When it holds only the first track
        // the path is over, even though the second track has an attachment that would accept the
        // vehicle.
        behaviour->SetPathInfo(c.m_bNext ? tfPathOf({first, second}) : tfPathOf({first}));
        lsnBloc_V_Stop* stop = Program(*behaviour, 2.0f);
        int frames = 0;
        lenEBlocStatus status = lenEBlocStatus_RUNNING;
        while (frames < 40 && status == lenEBlocStatus_RUNNING && m_pProgram->GetCurrentCase() == 0u)
        {
            status = m_pProgram->Update(Frame(0.25f));
            ++frames;
            // Every half-second check that meets the refusal gives the half second back.
            if (c.m_bRefuses)
            {
                // Odd frames lie between checks and show 2.0 - 0.25 = 1.75. On even frames another
                // 0.25 is taken and the check adds 0.5, which brings the time back to 2.0.
                EXPECT_NEAR(frames % 2 ? 1.75f : 2.0f, stop->GetTimeLeft(), 1e-4f) << c.m_szName << " " << frames;
            }
        }
        EXPECT_EQ(c.m_iFrames ? c.m_iFrames : 40, frames) << c.m_szName;
        // Done is expected only where the run ends while still in the stop. The refused stop is
        // cut off while running, and the accepted one is running in case 1.
        EXPECT_EQ(c.m_iFrames && !c.m_uCase ? lenEBlocStatus_DONE : lenEBlocStatus_RUNNING, status) << c.m_szName;
        EXPECT_EQ(c.m_uCase, m_pProgram->GetCurrentCase()) << c.m_szName;
        lenBloc::s_Destroy(m_pProgram);
        m_pProgram = nullptr;
        m_Definition.ClearChildren();
    }
}

// Sixty frames are 6 s, at most 72 along the track at speed 12. The vehicle therefore stays short
// of its halt at 96.67 and the program has to be running in every frame.
TEST_F(VehicleBlocs, VDriveHandsItsVehicleDisplayTheDistanceMovedEachFrame)
{
    for (const f32 velocity : {0.0f, 5.0f})
    {
        boost::shared_ptr<tfShownVehicle<dlVehicle>> vehicle(new tfShownVehicle<dlVehicle>());
        auto* prototype = new lsnPrototype_Vehicle();
        prototype->m_fVelocity = velocity;
        lsnBehaviour_V* behaviour = MakeBehaviourWith<lsnBehaviour_V>(m_ptrHead.get(), vehicle, prototype);
        ASSERT_NE(nullptr, behaviour);
        lenBlocDefinition_Switch definition;
        m_pProgram = tfDriveProgram(definition, *behaviour);
        f32 total = 0.0f;
        f32 handed = 0.0f;
        int moving = 0;
        for (int frame = 0; frame < 60; ++frame)
        {
            // A mark the display keeps on frames that hand it nothing.
            vehicle->GetDisplay().SetWheelDistance(-1.0f);
            const f32 before = behaviour->m_kPosition.m_fDistance;
            ASSERT_EQ(lenEBlocStatus_RUNNING, m_pProgram->Update(Frame(0.1f))) << velocity;
            const f32 moved = behaviour->m_kPosition.m_fDistance - before;
            total += moved;
            if (moved > 0.0f)
            {
                ++moving;
                EXPECT_FLOAT_EQ(moved, vehicle->GetDisplay().GetWheelDistance()) << velocity << " " << frame;
                handed += vehicle->GetDisplay().GetWheelDistance();
            }
            else
                EXPECT_EQ(-1.0f, vehicle->GetDisplay().GetWheelDistance()) << velocity << " " << frame;
        }
        // Without this count, a vehicle that hardly moves would satisfy the checks in the loop
        // almost without testing them.
        EXPECT_GT(moving, 50) << velocity;
        EXPECT_NEAR(total, handed, 1e-3f) << velocity;
        lenBloc::s_Destroy(m_pProgram);
        m_pProgram = nullptr;
        m_ptrHead = Head();
        ASSERT_TRUE(m_ptrHead);
    }
}

// A pawn that is no vehicle, shown through a vehicle display all the same.
class tfPawnWithVehicleDisplay : public lsnActorPawn
{
public:
    tfPawnWithVehicleDisplay() { m_pDisplayObject = &m_oDisplay; }
    // Members are destroyed before the base class destructor runs. Clearing the pointer here keeps
    // the base from being left with the address of a display that no longer exists.
    ~tfPawnWithVehicleDisplay() override { m_pDisplayObject = nullptr; }
    dlVehicle& GetDisplay() { return m_oDisplay; }

private:
    dlVehicle m_oDisplay;
};

// The display could take a wheel distance, so only the kind of actor can keep v_drive from handing
// one over.
TEST_F(VehicleBlocs, VDriveTurnsNoWheelsOfAnActorThatIsNoVehicle)
{
    boost::shared_ptr<tfPawnWithVehicleDisplay> pawn(new tfPawnWithVehicleDisplay());
    auto* prototype = new lsnPrototype_Vehicle();
    prototype->m_fVelocity = 5.0f;
    lsnBehaviour_V* behaviour = MakeBehaviourWith<lsnBehaviour_V>(m_ptrHead.get(), pawn, prototype);
    ASSERT_NE(nullptr, behaviour);
    lenBlocDefinition_Switch definition;
    m_pProgram = tfDriveProgram(definition, *behaviour);
    // One mark before the loop is enough here, because no frame may overwrite it.
    pawn->GetDisplay().SetWheelDistance(-1.0f);
    const f32 start = behaviour->m_kPosition.m_fDistance;
    for (int frame = 0; frame < 20; ++frame)
        ASSERT_EQ(lenEBlocStatus_RUNNING, m_pProgram->Update(Frame(0.1f)));
    // The vehicle has to have moved, otherwise the untouched mark below would prove nothing.
    EXPECT_GT(behaviour->m_kPosition.m_fDistance, start);
    EXPECT_EQ(-1.0f, pawn->GetDisplay().GetWheelDistance());
}
