// The cabin blocs run in a cabin behaviour made from a scene file of tests/data on an
// attachment of a traffic track: c_init's speed model (with and without a track limit for the
// cabin's type), c_drive's speed behind the cabin ahead and to the end of its path with its fade,
// and the ski drive without a night-and-day manager, and by night and by day with one.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "../../LiveSaynete/tests/lsnSayneteTestWorld.h"
#include "TestSupport/tfGolden.h"
#include "cbPools.h"
#include "cmBaseManager.h"
#include "ggManager.h"
#include "lenBloc.h"
#include "lenBlocDefinition.h"
#include "lenBloc_Switch.h"
#include "lsnActor.h"
#include "lsnActorVehicle.h"
#include "lsnBehaviour_C.h"
#include "lsnBloc_C.h"
#include "lsnBlocDefinition.h"
#include "lsnDBPrototype.h"
#include "lsnDBSaynete.h"
#include "lsnPrototype.h"
#include "lsnSayneteManager.h"
#include "lsnTrackAttachement.h"
#include "lsnTrackKit.h"
#include "lsnTrafficBlocsKit.h"
#include "ndManager.h"
#include "ndMember.h"
#include "oxMem.h"
#include "oxString.h"
#include "slaLayerHeightmap.h"
#include "slaLayerManager.h"
#include "slvLevelManager.h"
#include "strTrackManager.h"
#include "strTrackParams.h"

namespace
{
// Each test makes a behaviour on m_ptrHead, sets its start distance or type, and starts a two-step
// program on it with Program(). It then advances the program frame by frame with
// Update(Frame(0.1f)) and reads position, goal and flags from the behaviour.
class CabinBlocs : public lsnTrafficBlocsWorld
{
protected:
    void SetUp() override
    {
        lsnTrafficBlocsWorld::SetUp();
        if (HasFatalFailure())
            return;
        m_ptrHead = Head();
        ASSERT_TRUE(m_ptrHead);
        m_Log.Clear();
    }
    void TearDown() override
    {
        // The program was started on a behaviour of the traffic world, so it ends before the base
        // class takes that world down.
        EndProgram();
        m_pLevel.reset();
        m_pLayers.reset();
        // The graphics root is released while the reduced tables are still in force; the saved
        // entries return only after it and the base world are gone.
        m_pGraphics = nullptr;
        lsnTrafficBlocsWorld::TearDown();
        // Without StartNightAndDay the two arrays hold no saved entries, and writing them back
        // would wipe the steps and makers of the whole process.
        if (m_bNightAndDay)
        {
            for (u32 i = 0; i < ggESingleton_COUNT; ++i)
                ggManager::s_SetSingletonStep((ggESingleton)i, m_aSteps[i]);
            for (u32 i = 0; i < ggEMember_COUNT; ++i)
                ggManager::s_SetMemberMaker((ggEMember)i, m_aMakers[i]);
        }
    }
    // A graphics root that has its night-and-day manager (a day of 1 s) and nothing else, the
    // track manager's "skicabin" and "skilift", and a level whose ground rises by a tenth along x
    // from 3.
    void StartNightAndDay()
    {
        // Set before the first table entry is changed, so TearDown restores the tables even when a
        // later ASSERT ends this function early.
        m_bNightAndDay = true;
        for (u32 i = 0; i < ggESingleton_COUNT; ++i)
        {
            m_aSteps[i] = ggManager::s_GetSingletonStep((ggESingleton)i);
            // The steps and makers are static and outlive the test, so each is saved before it is
            // replaced by an empty one.
            ggManager::s_SetSingletonStep((ggESingleton)i, ggSingletonStep{});
        }
        for (u32 i = 0; i < ggEMember_COUNT; ++i)
        {
            m_aMakers[i] = ggManager::s_GetMemberMaker((ggEMember)i);
            // The night-and-day maker is the one kept; every other member gets a null maker. This
            // has to be done before the ggManager below is created.
            ggManager::s_SetMemberMaker((ggEMember)i, i == ggEMember_NIGHT_DAY ? &ndMember::s_Make : nullptr);
        }
        m_pGraphics = ggManagerPtr(OX_NEW(0) ggManager());
        // The blocs ask for the graphics manager through its static instance, so the new object
        // has to be the one found there.
        ASSERT_EQ(m_pGraphics.Get(), ggManager::s_GetInstanceIfAny());
        ASSERT_NE(nullptr, m_pGraphics->GetNightDayManager());
        ASSERT_TRUE(m_pGraphics->GetNightDayManager()->SetDayLength(1.0f));
        StartVehicleTypes("<Vehicle><skicabin/><skilift/></Vehicle>");
        // An ASSERT inside StartVehicleTypes ends that function alone, so its failure is passed on
        // here.
        if (HasFatalFailure())
            return;
        // The layer manager reads its layer list from the install tree's configuration.
        std::filesystem::create_directories("data");
        // This overload throws when data/config already exists, so the function can run once in a
        // given working directory.
        std::filesystem::create_directory_symlink(m_Home / "Data/Config", "data/config");
        m_pLayers = std::make_unique<slaLayerManager>(nullptr);
        m_pLevel = std::make_unique<slvLevelManager>();
        cmIgniteContext context;
        // The layer manager is initialised and ignited before the level, and TearDown releases the
        // two in the reverse order.
        ASSERT_TRUE(m_pLayers->Init());
        ASSERT_TRUE(m_pLayers->Ignite(context));
        ASSERT_TRUE(m_pLevel->Init());
        ASSERT_TRUE(m_pLevel->Ignite(context));
        ASSERT_NE(nullptr, m_pLevel->GetHeightLayer());
        // The height depends on x alone: at x = 20 the ground is at 3 + 2 = 5. The slope lets a
        // test tell whether a rider's height was taken at its own x or at the cabin's.
        m_pLevel->GetHeightLayer()->SetLandscape([](f32 x, f32) { return 3.0f + 0.1f * x; });
        m_Log.Clear();
    }
    void SetNight(bool night)
    {
        ndManager* nightDay = m_pGraphics->GetNightDayManager();
        // With a day length of 1, 0.6 falls in the night and 0.2 in the day; the check below
        // confirms it with the manager itself.
        nightDay->SetTime(night ? 0.6f : 0.2f);
        ASSERT_EQ(night, nightDay->IsNight());
    }
    lsnBehaviour_C* Behaviour(lsnPrototype_Vehicle* prototype = nullptr)
    {
        return MakeBehaviour<lsnBehaviour_C>(m_ptrHead.get(), true, prototype);
    }
    // SWITCH(c_init, drive of that type) started in the behaviour.
    void Program(lsnBehaviour_C& behaviour, lenEBlocType drive)
    {
        // The order of the children fixes their numbers: c_init is child 0 and the drive is child
        // 1, which the tests rely on for GetChild(1) and GetCurrentCase().
        m_Definition.AddChild(lenBlocDefinition::s_Create(lenEBlocType_C_INIT, nullptr));
        m_Definition.AddChild(lenBlocDefinition::s_Create(drive, nullptr));
        m_pProgram = OX_NEW(E_POOL_LIVE) lenBloc_Switch();
        // The definition must have both children by now, since Init builds the program from it. It
        // is a member of the fixture so that it lasts as long as the program.
        m_pProgram->Init(&m_Definition);
        m_pProgram->Start(&behaviour);
    }
    void EndProgram()
    {
        // The program goes before the children of the definition it was initialised with.
        lenBloc::s_Destroy(m_pProgram);
        m_pProgram = nullptr;
        // Without this the next Program() call would add two more children to the old ones, and a
        // loop's second case would run a switch of four.
        m_Definition.ClearChildren();
    }
    lenBlocDefinition_Switch m_Definition;
    bool m_bNightAndDay = false;
    ggSingletonStep m_aSteps[ggESingleton_COUNT];
    ggMemberMaker m_aMakers[ggEMember_COUNT] = {};
    ggManagerPtr m_pGraphics;
    std::unique_ptr<slaLayerManager> m_pLayers;
    std::unique_ptr<slvLevelManager> m_pLevel;
};
} // namespace

TEST_F(CabinBlocs, ACabinRunsAtItsSpeedToTheEndOfItsPathAndTheProgramEnds)
{
    const struct
    {
        const char* m_szName;
        f32 m_fVelocity; // of the prototype
        lenEBlocType m_eDrive;
        f32 m_fMax; // goal maximum after c_init
    } cases[] = {
        {"no velocity: 4", 0.0f, lenEBlocType_C_DRIVE, 4.0f},
        // Without a track manager the type is unknown: its track limit is 0 and the cabin stands.
        {"a velocity is cut to the track limit", 6.0f, lenEBlocType_C_DRIVE, 0.0f},
        {"a ski drive by day drives", 0.0f, lenEBlocType_C_SKI_DRIVE, 4.0f},
    };
    for (const auto& c : cases)
    {
        auto* prototype = new lsnPrototype_Vehicle();
        prototype->m_fVelocity = c.m_fVelocity;
        lsnBehaviour_C* behaviour = Behaviour(prototype);
        ASSERT_NE(nullptr, behaviour);
        // Set before the program starts, because c_init places the cabin at this distance; a cabin
        // that stands still is later expected at exactly 10.
        behaviour->m_fStartDistance = 10.0f;
        Program(*behaviour, c.m_eDrive);
        ASSERT_EQ(2u, m_pProgram->GetChildCount());
        m_Log.Clear();
        int frames = 0;
        f32 last = 10.0f;
        f32 largest = 0.0f;
        // At a speed of 4 a frame of 0.1 moves the cabin by at most 0.4. The limit of 400 frames
        // ends the loop for a cabin that stands, whose program would go on running.
        while (frames < 400 && m_pProgram->Update(Frame(0.1f)) == lenEBlocStatus_RUNNING)
        {
            ++frames;
            largest = std::max(largest, behaviour->m_kPosition.m_fDistance - last);
            last = behaviour->m_kPosition.m_fDistance;
        }
        EXPECT_EQ(c.m_fMax, behaviour->m_kGoal.m_fMaxSpeed) << c.m_szName;
        EXPECT_EQ(4.44f, behaviour->m_kGoal.m_fHalfLength) << c.m_szName;
        // The largest single step is compared with speed x 0.1; the small extra absorbs the
        // rounding of subtracting two float distances.
        EXPECT_LE(largest, 0.1f * c.m_fMax + 1e-4f) << c.m_szName;
        if (c.m_fMax > 0.0f)
        {
            // The path ends with the track: the program is over.
            EXPECT_LT(frames, 400) << c.m_szName;
            // The lower bound catches a program that ends early, for example one that takes the
            // start of the path for its end.
            EXPECT_GT(frames, 200) << c.m_szName;
            EXPECT_TRUE(behaviour->GetFlags() & lsnBehaviour_V::E_FLAG_PATH_END) << c.m_szName;
        }
        else
        {
            // With a maximum of 0 the drive keeps returning RUNNING, so all 400 frames are used
            // and the distance does not change by a single bit.
            EXPECT_EQ(400, frames) << c.m_szName;
            EXPECT_EQ(10.0f, behaviour->m_kPosition.m_fDistance) << c.m_szName;
        }
        // The ski drive without a graphics manager reports it and counts it as day.
        const bool ski = c.m_eDrive == lenEBlocType_C_SKI_DRIVE;
        // Comparing with the flag checks both directions: the ski drive must report the absent
        // manager, and the plain drive must not ask for it.
        EXPECT_EQ(ski, m_Log.Has(oxLogType_ASSERT, "[ascTimeAPI] NULL pointer!", "ggManager::s_GetInstance()"))
            << c.m_szName;
        if (ski)
        {
            // The cast holds because Program() made child 1 from the drive type of this case,
            // which is the ski drive here.
            EXPECT_FALSE(static_cast<lsnBloc_C_SkiDrive*>(m_pProgram->GetChild(1))->GetTowed()) << c.m_szName;
        }
        EndProgram();
        m_ptrHead = Head();
        ASSERT_TRUE(m_ptrHead);
    }
}

TEST_F(CabinBlocs, BehindASlowerCabinACabinTakesItsSpeed)
{
    const struct
    {
        const char* m_szName;
        // This cabin starts at 10. With a half length of 4.44 the near end of the other one lies
        // at 14.56 for a position of 19, and at 35.56 for a position of 40.
        f32 m_fAhead; // position of the other cabin on the head
        f32 m_fMax;   // this cabin's position maximum after one drive frame
        bool m_bBlocked;
    } cases[] = {
        {"the free end within the look-ahead", 19.0f, 2.0f, true},
        {"the free end beyond the look-ahead", 40.0f, 4.0f, false},
        {"a cabin behind", 5.0f, 4.0f, false},
    };
    for (const auto& c : cases)
    {
        lsnBehaviour_C* behaviour = Behaviour();
        ASSERT_NE(nullptr, behaviour);
        behaviour->m_fStartDistance = 10.0f;
        lsnBehaviour_C* ahead = Behaviour();
        // The other cabin gets no program, so its position, length and speed are written by hand
        // and stay as they are during the two frames.
        ahead->m_kPosition.m_fDistance = c.m_fAhead;
        ahead->m_kPosition.m_fHalfLength = 4.44f;
        ahead->m_kPosition.m_fMaxSpeed = 2.0f;
        // The other cabin has to be on the head's list for the drive to take it into account.
        m_ptrHead->AddBehaviour(ahead->GetThis());
        Program(*behaviour, lenEBlocType_C_DRIVE);
        // The switch runs one child per update here: the first frame ends with c_init done, and
        // the drive gets its first turn in the second.
        EXPECT_EQ(lenEBlocStatus_RUNNING, m_pProgram->Update(Frame(0.1f))) << c.m_szName; // c_init
        EXPECT_EQ(lenEBlocStatus_RUNNING, m_pProgram->Update(Frame(0.1f))) << c.m_szName; // c_drive
        EXPECT_EQ(c.m_fMax, behaviour->m_kPosition.m_fMaxSpeed) << c.m_szName;
        EXPECT_EQ(c.m_bBlocked, (behaviour->GetFlags() & lsnBehaviour_V::E_FLAG_BLOCKED) != 0) << c.m_szName;
        // 10.4 is the start plus one frame at full speed, 10 + 0.1 x 4. It is the bound when the
        // other cabin is behind at 5; otherwise the goal may not pass the other cabin's position.
        EXPECT_LE(behaviour->m_kGoal.m_fDistance, std::max(10.4f, c.m_fAhead)) << c.m_szName;
        EndProgram();
        // The reference added by hand is taken off again before m_ptrHead is replaced for the next
        // case.
        m_ptrHead->DropReference(ahead->GetThis());
        m_ptrHead = Head();
        ASSERT_TRUE(m_ptrHead);
    }
}

TEST_F(CabinBlocs, ACabinTakesTheSmallerOfItsVelocityAndItsTrackLimitAndFourWithoutVelocity)
{
    // The type names must be known before FreshHeadWithSpeed gives the track a speed for
    // "skicabin".
    StartVehicleTypes("<Vehicle><skicabin/><skilift/></Vehicle>");
    if (HasFatalFailure())
        return;
    const struct
    {
        const char* m_szName;
        f32 m_fVelocity;   // of the prototype
        f32 m_fTrackSpeed; // the track's speed for "skicabin"; below 0: none
        f32 m_fMax;        // goal maximum after c_init
    } cases[] = {
        {"no velocity: 4 above the limit", 0.0f, 3.0f, 4.0f},
        {"a velocity above the limit: the limit", 6.0f, 3.0f, 3.0f},
        {"a velocity below the limit: the velocity", 2.0f, 3.0f, 2.0f},
        {"no speed for the type: it stands", 6.0f, -1.0f, 0.0f},
    };
    for (const auto& c : cases)
    {
        // The limit belongs to the track, so each case needs a new head. A negative speed sets
        // none, and the limit for the type is then 0.
        FreshHeadWithSpeed(c.m_fTrackSpeed);
        if (HasFatalFailure())
            return;
        auto* prototype = new lsnPrototype_Vehicle();
        prototype->m_fVelocity = c.m_fVelocity;
        lsnBehaviour_C* behaviour = Behaviour(prototype);
        ASSERT_NE(nullptr, behaviour);
        behaviour->m_fStartDistance = 10.0f;
        Program(*behaviour, lenEBlocType_C_DRIVE);
        int frames = 0;
        f32 last = 10.0f;
        f32 largest = 0.0f;
        while (frames < 1000 && m_pProgram->Update(Frame(0.1f)) == lenEBlocStatus_RUNNING)
        {
            // The first update is c_init alone, and it must already have written the same maximum
            // to the goal and to the position.
            if (++frames == 1)
            {
                EXPECT_EQ(c.m_fMax, behaviour->m_kGoal.m_fMaxSpeed) << c.m_szName;
                EXPECT_EQ(c.m_fMax, behaviour->m_kPosition.m_fMaxSpeed) << c.m_szName;
            }
            largest = std::max(largest, behaviour->m_kPosition.m_fDistance - last);
            last = behaviour->m_kPosition.m_fDistance;
        }
        // No frame goes beyond that speed, and the cabin reaches it.
        EXPECT_LE(largest, 0.1f * c.m_fMax + 1e-4f) << c.m_szName;
        // The upper bound alone would also pass for a cabin that crawls. At a maximum of 3 some
        // frame has to cover at least 0.27 of the possible 0.3.
        EXPECT_GE(largest, 0.09f * c.m_fMax) << c.m_szName;
        if (c.m_fMax > 0.0f)
        {
            EXPECT_LT(frames, 1000) << c.m_szName;
        }
        else
        {
            EXPECT_EQ(1000, frames) << c.m_szName;
            EXPECT_EQ(10.0f, behaviour->m_kPosition.m_fDistance) << c.m_szName;
        }
        EndProgram();
    }
}

TEST_F(CabinBlocs, AtTheEndOfItsPathACabinFadesOutLinearlyOverItsLastGoalMaximum)
{
    // Both drives must fade alike. No graphics manager exists in this test, so the ski drive
    // counts the time as day and drives on.
    for (lenEBlocType drive : {lenEBlocType_C_DRIVE, lenEBlocType_C_SKI_DRIVE})
    {
        boost::shared_ptr<tfShownVehicle<tfFadeDisplay>> cabin(new tfShownVehicle<tfFadeDisplay>());
        lsnBehaviour_C* behaviour = MakeBehaviourWith<lsnBehaviour_C>(m_ptrHead.get(), cabin);
        ASSERT_NE(nullptr, behaviour);
        behaviour->m_fStartDistance = 10.0f;
        // The fade is expected to start from full opacity, so it is set here and the checks do not
        // rest on the display's initial value.
        cabin->SetOpacity(1.0f);
        Program(*behaviour, drive);
        int frames = 0;
        int fading = 0;
        f32 opacity = 1.0f;
        while (frames < 400 && m_pProgram->Update(Frame(0.1f)) == lenEBlocStatus_RUNNING)
        {
            ++frames;
            const f32 now = cabin->GetOpacity();
            EXPECT_GE(now, 0.0f) << drive << " " << frames;
            EXPECT_LE(now, 1.0f) << drive << " " << frames;
            // Each value is compared with the one of the frame before: the opacity may stay or
            // fall, but not rise again.
            EXPECT_LE(now, opacity) << drive << " " << frames;
            opacity = now;
            // Until the path end is flagged the cabin has to stay fully opaque, however near the
            // goal of the current frame is.
            if (!(behaviour->GetFlags() & lsnBehaviour_V::E_FLAG_PATH_END))
            {
                EXPECT_EQ(1.0f, now) << drive << " " << frames;
                continue;
            }
            // 1 down to 0 over the last 4 m before the goal.
            const f32 left = behaviour->m_kGoal.m_fDistance - behaviour->m_kPosition.m_fDistance;
            // The divisor is the goal maximum of 4 that a cabin without velocity gets: with 3 m
            // left the opacity is 0.75, with 1 m left 0.25. The clamp covers distances beyond both
            // ends.
            EXPECT_NEAR(std::clamp(left / 4.0f, 0.0f, 1.0f), now, 1e-5f) << drive << " " << frames;
            if (now > 0.0f && now < 1.0f)
                ++fading;
        }
        EXPECT_LT(frames, 400) << drive;
        // The last 4 m take many frames at no more than 0.4 a frame, each a step of the fade.
        EXPECT_GE(fading, 10) << drive;
        // The update that ends the program is not recorded, so this is the value of the last
        // running frame, which is close to 0 but need not reach it.
        EXPECT_LT(opacity, 0.05f) << drive;
        EndProgram();
        m_ptrHead = Head();
        ASSERT_TRUE(m_ptrHead);
    }
}

TEST_F(CabinBlocs, ByNightASkiDriveHoldsStillAndLetsItsRidersGoTheFirstNight)
{
    StartNightAndDay();
    if (HasFatalFailure())
        return;
    const struct
    {
        const char* m_szName;
        const char* m_szType; // the behaviour's vehicle type
        bool m_bTows;
    } cases[] = {
        {"a surface lift tows its rider by day", "skilift", true},
        {"a cabin lift tows nothing and still stops by night", "skicabin", false},
    };
    for (const auto& c : cases)
    {
        typedef boost::shared_ptr<tfShownVehicle<tfFadeDisplay>> Shown;
        Shown cabin(new tfShownVehicle<tfFadeDisplay>());
        Shown rider(new tfShownVehicle<tfFadeDisplay>());
        // The rider is attached before the program starts, because the ski drive looks for a rider
        // to tow when it begins.
        cabin->Attach(rider, oxString(""));
        ASSERT_EQ(cabin.get(), rider->GetParent());
        lsnBehaviour_C* behaviour = MakeBehaviourWith<lsnBehaviour_C>(m_ptrHead.get(), cabin);
        ASSERT_NE(nullptr, behaviour);
        behaviour->m_fStartDistance = 10.0f;
        // The type decides whether the drive tows, so it is set before the program starts. The id
        // is stored signed, and the check below rejects a negative one.
        behaviour->m_iVehicleType = (s32)m_pTracks->GetVehicleTypeId(c.m_szType, true);
        ASSERT_GE(behaviour->m_iVehicleType, 0);
        Program(*behaviour, lenEBlocType_C_SKI_DRIVE);
        // The pointer leads into the running program and is good until EndProgram() at the end of
        // this case.
        const auto* ski = static_cast<const lsnBloc_C_SkiDrive*>(m_pProgram->GetChild(1));
        // The day is set before the first update, since the previous case of the loop left the
        // clock at night.
        SetNight(false);
        EXPECT_EQ(lenEBlocStatus_RUNNING, m_pProgram->Update(Frame(0.1f))) << c.m_szName; // c_init
        EXPECT_EQ(lenEBlocStatus_RUNNING, m_pProgram->Update(Frame(0.1f))) << c.m_szName; // the ski drive starts
        ASSERT_EQ(1u, m_pProgram->GetCurrentCase()) << c.m_szName;
        // Only a surface lift takes its first rider off to drag it behind.
        EXPECT_EQ(c.m_bTows ? rider : lsnActorPtr(), ski->GetTowed()) << c.m_szName;
        // A towed rider no longer has a parent, although the bloc still moves it; on the cabin
        // lift the rider remains an attachment of the cabin.
        EXPECT_EQ(c.m_bTows ? nullptr : cabin.get(), rider->GetParent()) << c.m_szName;

        // By day: the rider takes the cabin's opacity and trails 2.5 behind it, 0.2 above the ground.
        cabin->SetOpacity(0.5f);
        // Cabin and rider start with different opacities, so a rider found at 0.5 must have taken
        // it from the cabin.
        rider->SetOpacity(1.0f);
        for (int frame = 0; frame < 10; ++frame)
            EXPECT_EQ(lenEBlocStatus_RUNNING, m_pProgram->Update(Frame(0.1f))) << c.m_szName;
        const f32 x = cabin->GetPosition().x;
        EXPECT_GT(behaviour->m_kPosition.m_fDistance, 10.5f) << c.m_szName;
        if (c.m_bTows)
        {
            EXPECT_EQ(0.5f, rider->GetOpacity()) << c.m_szName;
            EXPECT_NEAR(x - 2.5f, rider->GetPosition().x, 1e-3f) << c.m_szName;
            EXPECT_NEAR(0.0f, rider->GetPosition().y, 1e-3f) << c.m_szName;
            // The ground is taken under the rider and not under the cabin: with the cabin at x =
            // 20 the rider is at 17.5, and its height is 3 + 1.75 + 0.2 = 4.95.
            EXPECT_NEAR(3.0f + 0.1f * (x - 2.5f) + 0.2f, rider->GetPosition().z, 1e-3f) << c.m_szName;
        }

        // By night: the lift holds still and lets go of whoever rides it, the first night.
        SetNight(true);
        // Distance and goal are read after the switch to night but before the next update, so even
        // the first night frame must leave them exactly equal.
        const f32 position = behaviour->m_kPosition.m_fDistance;
        const f32 goal = behaviour->m_kGoal.m_fDistance;
        const P3f riderAt = rider->GetPosition();
        for (int frame = 0; frame < 10; ++frame)
        {
            EXPECT_EQ(lenEBlocStatus_RUNNING, m_pProgram->Update(Frame(0.1f))) << c.m_szName;
            EXPECT_EQ(position, behaviour->m_kPosition.m_fDistance) << c.m_szName;
            EXPECT_EQ(goal, behaviour->m_kGoal.m_fDistance) << c.m_szName;
            EXPECT_EQ(x, cabin->GetPosition().x) << c.m_szName;
        }
        EXPECT_TRUE(ski->HasMetTheNight()) << c.m_szName;
        // Both kinds of lift end up in the same state: nothing towed, no parent for the rider and
        // no attachment left on the cabin.
        EXPECT_FALSE(ski->GetTowed()) << c.m_szName;
        EXPECT_EQ(nullptr, rider->GetParent()) << c.m_szName;
        EXPECT_EQ(0u, cabin->GetAttachments().GetCount()) << c.m_szName;

        // The next day it drives on alone; a rider who boards then stays on through the next night.
        SetNight(false);
        for (int frame = 0; frame < 10; ++frame)
            EXPECT_EQ(lenEBlocStatus_RUNNING, m_pProgram->Update(Frame(0.1f))) << c.m_szName;
        EXPECT_GT(behaviour->m_kPosition.m_fDistance, position + 0.5f) << c.m_szName;
        // The cabin has moved on by more than 0.5 while the rider is still where it was at
        // nightfall, so the drive no longer places it.
        EXPECT_EQ(riderAt.x, rider->GetPosition().x) << c.m_szName;
        Shown late(new tfShownVehicle<tfFadeDisplay>());
        cabin->Attach(late, oxString(""));
        SetNight(true);
        const f32 held = behaviour->m_kPosition.m_fDistance;
        EXPECT_EQ(lenEBlocStatus_RUNNING, m_pProgram->Update(Frame(0.1f))) << c.m_szName;
        EXPECT_EQ(held, behaviour->m_kPosition.m_fDistance) << c.m_szName;
        // The riders are let go once per program. HasMetTheNight() is already true, so this second
        // night stops the cabin but leaves its new rider attached.
        EXPECT_EQ(cabin.get(), late->GetParent()) << c.m_szName;
        // The late rider is taken off by the test itself, since the drive keeps it, before the
        // program and the head are replaced.
        cabin->DetachAll();
        // The log was last cleared in StartNightAndDay, so this covers all frames so far: with a
        // graphics root present the drive has nothing to report.
        EXPECT_FALSE(m_Log.Has(oxLogType_ASSERT, "[ascTimeAPI] NULL pointer!", "ggManager::s_GetInstance()"))
            << c.m_szName;
        EndProgram();
        m_ptrHead = Head();
        ASSERT_TRUE(m_ptrHead);
    }
}
