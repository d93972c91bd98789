// The parallel effect: members stepped together and dropped as they end, the last entry moved
// into a freed place and stepped in the same pass, double memberships refused, and Stop letting
// every member go so that it can run again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "diParallelEffect.h"
#include "TestSupport/tfRecordingLog.h"

namespace
{
// An effect that goes on for a given number of steps and counts the steps it was given.
struct Steps : diEffect
{
    explicit Steps(u32 steps) : m_uLeft(steps) {}
    bool Update(f32 dt) override
    {
        ++m_uUpdates;
        m_fTime += dt;
        return --m_uLeft > 0;
    }
    u32 m_uLeft;
    u32 m_uUpdates = 0;
    f32 m_fTime = 0.f;
};

class ParallelEffect : public ::testing::Test
{
protected:
    std::vector<diEffect*> Members() const
    {
        std::vector<diEffect*> out;
        for (u32 i = 0; i < m_Parallel.GetCount(); ++i)
            out.push_back(m_Parallel.GetEffect(i));
        return out;
    }
    // Every member's index is its place.
    void ExpectPlaces() const
    {
        for (u32 i = 0; i < m_Parallel.GetCount(); ++i)
            EXPECT_EQ((s32)i, m_Parallel.GetEffect(i)->GetIndex()) << i;
    }

    tfRecordingLog m_Log;
    diParallelEffect m_Parallel;
};

TEST_F(ParallelEffect, AMemberEndingInTheMiddleLeavesTheLastInItsPlaceSteppedOnceInThatPass)
{
    Steps first(5), second(1), third(5);
    for (diEffect* e : {(diEffect*)&first, (diEffect*)&second, (diEffect*)&third})
        m_Parallel.AddEffect(e);
    ExpectPlaces();
    EXPECT_TRUE(m_Parallel.Update(0.5f));
    EXPECT_EQ((std::vector<diEffect*>{&first, &third}), Members());
    ExpectPlaces();
    EXPECT_EQ(-1, second.GetIndex());
    EXPECT_FALSE(second.IsRunning());
    EXPECT_EQ(1u, first.m_uUpdates);
    EXPECT_EQ(1u, second.m_uUpdates);
    EXPECT_EQ(1u, third.m_uUpdates);
    EXPECT_FLOAT_EQ(0.5f, third.m_fTime);
    EXPECT_EQ(0u, m_Log.CountAsserts());
}

TEST_F(ParallelEffect, TheLastMemberEndingIsTakenOutWithoutASwapAndAnEmptyListHasEnded)
{
    EXPECT_FALSE(m_Parallel.Update(0.1f));
    Steps first(3), last(1);
    m_Parallel.AddEffect(&first);
    m_Parallel.AddEffect(&last);
    EXPECT_TRUE(m_Parallel.Update(0.1f));
    EXPECT_EQ((std::vector<diEffect*>{&first}), Members());
    ExpectPlaces();
    EXPECT_EQ(1u, first.m_uUpdates);
    // Members that all end in one pass: each removal looks at its place again.
    Steps a(1), b(1);
    m_Parallel.AddEffect(&a);
    m_Parallel.AddEffect(&b);
    EXPECT_TRUE(m_Parallel.Update(0.1f));
    EXPECT_EQ(1u, a.m_uUpdates);
    EXPECT_EQ(1u, b.m_uUpdates);
    EXPECT_EQ((std::vector<diEffect*>{&first}), Members());
    EXPECT_FALSE(m_Parallel.Update(0.1f));
    EXPECT_EQ(0u, m_Parallel.GetCount());
    EXPECT_FALSE(m_Parallel.Update(0.1f));
    EXPECT_EQ(0u, m_Log.CountAsserts());
}

TEST_F(ParallelEffect, DoubleMembershipsAndStrangersAreAssertedAndChangeNothing)
{
    diParallelEffect other;
    Steps mine(9), theirs(9), idle(9), otherMine(9);
    m_Parallel.AddEffect(&mine);
    other.AddEffect(&otherMine);
    other.AddEffect(&theirs); // index 1: outside this list
    const struct
    {
        const char* m_pWhat;
        bool m_bAdd;
        diEffect* m_pEffect;
        const char* m_pCondition;
    } rows[] = {
        {"added twice", true, &mine, "!_pEffect->IsRunning()"},
        {"running in another list", true, &theirs, "!_pEffect->IsRunning()"},
        {"null added", true, nullptr, "_pEffect != NULL"},
        {"null removed", false, nullptr, "_pEffect != NULL"},
        {"removed while running nowhere", false, &idle, "_pEffect->IsRunning()"},
        {"member of another list, place outside this one", false, &theirs, "it != m_Effects.end()"},
        // Its place 0 exists here but holds another effect.
        {"member of another list, place inside this one", false, &otherMine, "it != m_Effects.end()"},
    };
    for (const auto& row : rows)
    {
        m_Log.Clear();
        if (row.m_bAdd)
            m_Parallel.AddEffect(row.m_pEffect);
        else
            EXPECT_EQ(1u, m_Parallel.RemoveEffect(row.m_pEffect)) << row.m_pWhat;
        EXPECT_EQ(1u, m_Log.CountAsserts()) << row.m_pWhat;
        EXPECT_TRUE(m_Log.Has(oxLogType_ASSERT, "", row.m_pCondition)) << row.m_pWhat;
        EXPECT_EQ((std::vector<diEffect*>{&mine}), Members()) << row.m_pWhat;
        EXPECT_EQ(0, mine.GetIndex()) << row.m_pWhat;
        EXPECT_EQ(2u, other.GetCount()) << row.m_pWhat;
        EXPECT_EQ(0, otherMine.GetIndex()) << row.m_pWhat;
        EXPECT_EQ(1, theirs.GetIndex()) << row.m_pWhat;
    }
    other.Stop();
}

TEST_F(ParallelEffect, StopLetsEveryMemberGoSoThatItCanBeAddedAgain)
{
    Steps a(9), b(9), c(9);
    std::vector<diEffect*> all{&a, &b, &c};
    for (diEffect* e : all)
        m_Parallel.AddEffect(e);
    // Removing a member answers the place the former last entry now holds.
    EXPECT_EQ(0u, m_Parallel.RemoveEffect(&a));
    EXPECT_EQ((std::vector<diEffect*>{&c, &b}), Members());
    ExpectPlaces();
    m_Parallel.AddEffect(&a);
    m_Parallel.Stop();
    EXPECT_EQ(0u, m_Parallel.GetCount());
    EXPECT_FALSE(m_Parallel.Update(0.1f));
    for (diEffect* e : all)
    {
        EXPECT_EQ(-1, e->GetIndex());
        EXPECT_EQ(0u, static_cast<Steps*>(e)->m_uUpdates);
    }
    // Stopped members are neither stopped nor deleted: each joins another list at once.
    diParallelEffect again;
    for (diEffect* e : all)
        again.AddEffect(e);
    EXPECT_EQ(3u, again.GetCount());
    again.StartAll();
    EXPECT_TRUE(again.Update(0.25f));
    for (diEffect* e : all)
        EXPECT_EQ(1u, static_cast<Steps*>(e)->m_uUpdates);
    again.Stop();
    EXPECT_EQ(0u, m_Log.CountAsserts());

    // An index changed behind the list's back is reported, and the stop still ends.
    Steps odd(9);
    m_Parallel.AddEffect(&odd);
    odd.SetIndex(7);
    m_Parallel.Stop();
    EXPECT_EQ(0u, m_Parallel.GetCount());
    EXPECT_TRUE(m_Log.Has(oxLogType_ASSERT, "", "it != m_Effects.end()"));
}

// An effect taking itself out while it steps (through the owner's remove) does not make the
// pass remove the entry moved into its place.
TEST_F(ParallelEffect, AnEffectLeavingDuringItsStepKeepsTheOthersInTheList)
{
    struct Leaver : diEffect
    {
        diParallelEffect* m_pOwner = nullptr;
        bool Update(f32) override
        {
            m_pOwner->RemoveEffect(this);
            return false;
        }
    };
    Leaver leaver;
    leaver.m_pOwner = &m_Parallel;
    Steps stays(9);
    m_Parallel.AddEffect(&leaver);
    m_Parallel.AddEffect(&stays);
    EXPECT_TRUE(m_Parallel.Update(0.1f));
    EXPECT_EQ((std::vector<diEffect*>{&stays}), Members());
    EXPECT_EQ(1u, stays.m_uUpdates);
    EXPECT_EQ(-1, leaver.GetIndex());
    EXPECT_EQ(0u, m_Log.CountAsserts());
    m_Parallel.Stop();
}
} // namespace
