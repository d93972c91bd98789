// The cabin blocs run in a cabin behaviour made from a scene file of tests/data on an
// attachment of a traffic track: c_init's speed model, c_drive's speed behind the cabin ahead
// and to the end of its path, and the ski drive without a night-and-day manager.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../../LiveSaynete/tests/lsnSayneteTestWorld.h"
#include "TestSupport/tfGolden.h"
#include "cbPools.h"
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
#include "oxMem.h"

namespace
{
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
    lsnBehaviour_C* Behaviour(lsnPrototype_Vehicle* prototype = nullptr)
    {
        return MakeBehaviour<lsnBehaviour_C>(m_ptrHead.get(), true, prototype);
    }
    // SWITCH(c_init, drive of that type) started in the behaviour.
    void Program(lsnBehaviour_C& behaviour, lenEBlocType drive)
    {
        m_Definition.AddChild(lenBlocDefinition::s_Create(lenEBlocType_C_INIT, nullptr));
        m_Definition.AddChild(lenBlocDefinition::s_Create(drive, nullptr));
        m_pProgram = OX_NEW(E_POOL_LIVE) lenBloc_Switch();
        m_pProgram->Init(&m_Definition);
        m_pProgram->Start(&behaviour);
    }
    void EndProgram()
    {
        lenBloc::s_Destroy(m_pProgram);
        m_pProgram = nullptr;
        m_Definition.ClearChildren();
    }
    lenBlocDefinition_Switch m_Definition;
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
        behaviour->m_fStartDistance = 10.0f;
        Program(*behaviour, c.m_eDrive);
        ASSERT_EQ(2u, m_pProgram->GetChildCount());
        m_Log.Clear();
        int frames = 0;
        f32 last = 10.0f;
        f32 largest = 0.0f;
        while (frames < 400 && m_pProgram->Update(Frame(0.1f)) == lenEBlocStatus_RUNNING)
        {
            ++frames;
            largest = std::max(largest, behaviour->m_kPosition.m_fDistance - last);
            last = behaviour->m_kPosition.m_fDistance;
        }
        EXPECT_EQ(c.m_fMax, behaviour->m_kGoal.m_fMaxSpeed) << c.m_szName;
        EXPECT_EQ(4.44f, behaviour->m_kGoal.m_fHalfLength) << c.m_szName;
        EXPECT_LE(largest, 0.1f * c.m_fMax + 1e-4f) << c.m_szName;
        if (c.m_fMax > 0.0f)
        {
            // The path ends with the track: the program is over.
            EXPECT_LT(frames, 400) << c.m_szName;
            EXPECT_GT(frames, 200) << c.m_szName;
            EXPECT_TRUE(behaviour->GetFlags() & lsnBehaviour_V::E_FLAG_PATH_END) << c.m_szName;
        }
        else
        {
            EXPECT_EQ(400, frames) << c.m_szName;
            EXPECT_EQ(10.0f, behaviour->m_kPosition.m_fDistance) << c.m_szName;
        }
        // The ski drive without a graphics manager reports it and counts it as day.
        const bool ski = c.m_eDrive == lenEBlocType_C_SKI_DRIVE;
        EXPECT_EQ(ski, m_Log.Has(oxLogType_ASSERT, "[ascTimeAPI] NULL pointer!", "ggManager::s_GetInstance()"))
            << c.m_szName;
        if (ski)
        {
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
        ahead->m_kPosition.m_fDistance = c.m_fAhead;
        ahead->m_kPosition.m_fHalfLength = 4.44f;
        ahead->m_kPosition.m_fMaxSpeed = 2.0f;
        m_ptrHead->AddBehaviour(ahead->GetThis());
        Program(*behaviour, lenEBlocType_C_DRIVE);
        EXPECT_EQ(lenEBlocStatus_RUNNING, m_pProgram->Update(Frame(0.1f))) << c.m_szName; // c_init
        EXPECT_EQ(lenEBlocStatus_RUNNING, m_pProgram->Update(Frame(0.1f))) << c.m_szName; // c_drive
        EXPECT_EQ(c.m_fMax, behaviour->m_kPosition.m_fMaxSpeed) << c.m_szName;
        EXPECT_EQ(c.m_bBlocked, (behaviour->GetFlags() & lsnBehaviour_V::E_FLAG_BLOCKED) != 0) << c.m_szName;
        EXPECT_LE(behaviour->m_kGoal.m_fDistance, std::max(10.4f, c.m_fAhead)) << c.m_szName;
        EndProgram();
        m_ptrHead->DropReference(ahead->GetThis());
        m_ptrHead = Head();
        ASSERT_TRUE(m_ptrHead);
    }
}
