// The skier blocs in skier behaviours made from the program of tests/data on attachments of
// slope tracks, with skiers of tests/data/actor, the test "saynete" table and the display's
// night-and-day manager set to day or to night: s_init's start distance and offset, the turn
// planning, the last motion by day and by night, the short life of a skier without script
// value, and the programs that end at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "lenBloc.h"
#include "lsnActor.h"
#include "lsnBehaviour_S.h"
#include "lsnBloc_PKit.h"
#include "lsnBloc_S.h"
#include "cmBaseManager.h"
#include "lsnSaynete.h"
#include "oxMem.h"
#include "slaLayerHeightmap.h"
#include "slaLayerManager.h"
#include "slvLevelManager.h"

namespace
{
// A skier whose path answers the attachments of a list in turn (the last one again once the
// list is used up) and whose registrations are counted, and refused when asked.
class tfListedSkier : public lsnBehaviour_S
{
public:
    bool FindNextAttachement(AttachementPtr& next) override
    {
        next = m_vNext.empty() ? AttachementPtr() : m_vNext[std::min(m_uAsked, (u32)m_vNext.size() - 1)];
        ++m_uAsked;
        return true;
    }
    bool AttachTo(const AttachementPtr& attachement) override
    {
        ++m_uAttaches;
        return !m_bRefuse && lsnBehaviour_S::AttachTo(attachement);
    }
    std::vector<AttachementPtr> m_vNext;
    u32 m_uAsked = 0;
    u32 m_uAttaches = 0;
    bool m_bRefuse = false;
};

class SkierBlocs : public tfWalkerWorld
{
protected:
    bool WithScripts() const override { return !tfIsTestWithoutLua(); }
    // The head's attachment holds its behaviours: it goes before the world.
    void TearDown() override
    {
        m_ptrHead.reset();
        tfWalkerWorld::TearDown();
    }

    // A skier behaviour of that value on a new slope track of that length from a to b, skiing
    // with the track.
    lsnBehaviour_S* Skier(const lsnActorPtr& actor, s32 value, f32 length = 100.0f, f32 fromZ = 0.0f, f32 toZ = 0.0f,
                          lsnBehaviour_S* instance = nullptr)
    {
        const f32 y = 20.0f * (f32)m_uTracks++;
        m_ptrHead = Attachement(P3f(0.0f, y, fromZ), P3f(length, y, toZ), length);
        if (!m_ptrHead)
            return nullptr;
        lsnBehaviour_S* behaviour = Behaviour<lsnBehaviour_S>(kSkierProgram, m_ptrHead, actor, instance);
        if (behaviour)
            behaviour->m_iSkierValue = value;
        return behaviour;
    }
    lsnActorPtr Skier() { return Walker("skier"); }
    // s_init's frame, then the target put at that distance before s_ski starts.
    void StartAt(lsnBehaviour_S& behaviour, const lsnActorPtr& actor, f32 distance)
    {
        ASSERT_TRUE(Running(behaviour));
        ASSERT_EQ(lsnSaynete::EState_RUN, Step(behaviour, actor, 0.1f));
        lsnPedestrianMobile& target = behaviour.m_aMobiles[1];
        target.m_fDistance = distance;
        lsnBehaviour_P::s_ComputeMobile(target, m_ptrHead.get(), 0.0f);
        behaviour.m_aMobiles[0].m_vPosition = target.m_vPosition;
    }
    static lsnBloc_S_Ski* Ski(const lsnBehaviour& behaviour)
    {
        lenBloc_Switch* program = Switch(behaviour);
        return program ? dynamic_cast<lsnBloc_S_Ski*>(program->GetChild(1)) : nullptr;
    }
    int RunUntilDead(lsnBehaviour& behaviour, const lsnActorPtr& actor, f32 dt, int limit)
    {
        int frames = 0;
        while (frames < limit && Step(behaviour, actor, dt) != lsnSaynete::EState_DEAD)
            ++frames;
        return frames;
    }

    u32 m_uTracks = 0;
    lsnTrackAttachementPtr m_ptrHead;
};

TEST_F(SkierBlocs, AboveZeroTheSkierValueDrawsStartsDenserNearTheStart)
{
    const struct
    {
        s32 m_iValue;
        f32 m_fMeanLow, m_fMeanHigh;       // of distance / length
        f32 m_fQuarterLow, m_fQuarterHigh; // share of starts in the first quarter
    } cases[] = {
        {0, 0.48f, 0.52f, 0.23f, 0.27f},  // u
        {3, 0.32f, 0.35f, 0.48f, 0.52f},  // u squared: mean 1/3, half below a quarter
        {-1, 0.48f, 0.52f, 0.23f, 0.27f}, // a negative value draws as 0 does
    };
    for (const auto& c : cases)
    {
        m_Random.Reseed(2027u);
        lsnActorPtr actor = Skier();
        lsnBehaviour_S* behaviour = Skier(actor, c.m_iValue);
        ASSERT_NE(nullptr, behaviour);
        behaviour->m_fSkierDirection = -1.0f;
        ASSERT_TRUE(Running(*behaviour));
        lenBloc* init = Switch(*behaviour)->GetChild(0);
        f32 sum = 0.0f;
        int quarter = 0;
        for (int i = 0; i < 10000; ++i)
        {
            behaviour->Flags() &= ~lsnBehaviour_P::E_FLAG_INITIALISED;
            init->Reset();
            ASSERT_TRUE(init->OnStart());
            const lsnPedestrianMobile& target = behaviour->m_aMobiles[1];
            sum += target.m_fDistance / 100.0f;
            quarter += target.m_fDistance < 25.0f ? 1 : 0;
            // Both mobiles take the skier's direction; the offset spans the whole 4 m width.
            ASSERT_EQ(-1.0f, target.m_fSign);
            ASSERT_EQ(-1.0f, behaviour->m_aMobiles[0].m_fSign);
            ASSERT_GE(target.m_fOffset, -2.0f);
            ASSERT_LE(target.m_fOffset, 2.0f);
        }
        EXPECT_GT(sum / 10000.0f, c.m_fMeanLow) << c.m_iValue;
        EXPECT_LT(sum / 10000.0f, c.m_fMeanHigh) << c.m_iValue;
        EXPECT_GT(quarter / 10000.0f, c.m_fQuarterLow) << c.m_iValue;
        EXPECT_LT(quarter / 10000.0f, c.m_fQuarterHigh) << c.m_iValue;
        // skier.actor: half width 0.3 and half length 0.4; speed 6 and factor 1 whatever its
        // velocity.
        EXPECT_EQ(0.4f, behaviour->m_aMobiles[1].m_fArrivalRadius);
        EXPECT_EQ(6.0f, behaviour->m_aMobiles[1].m_fSpeed);
        EXPECT_EQ(1.0f, behaviour->m_aMobiles[0].m_fAcceleration);
    }
}

TEST_F(SkierBlocs, TheTurnIsPlannedToTheNextNodeWithItsSlopeClassAndVariant)
{
    const struct
    {
        const char* m_szName;
        f32 m_fFromZ, m_fToZ;
        f32 m_fSign, m_fDistance;
        s32 m_iCounter; // after the first planning
        f32 m_fTurn;
        s32 m_iClass;
    } cases[] = {
        {"at the start, downhill", 10.0f, 0.0f, 1.0f, 0.0f, 1, 0.0f, 1},
        {"on the way, downhill", 10.0f, 0.0f, 1.0f, 40.0f, 2, 100.0f, 1},
        {"on the way, uphill", 0.0f, 10.0f, 1.0f, 40.0f, 2, 100.0f, 2},
        {"against the track, uphill along it", 0.0f, 10.0f, -1.0f, 40.0f, 1, 100.0f, 1},
    };
    std::set<s32> variants;
    for (const auto& c : cases)
    {
        lsnActorPtr actor = Skier();
        lsnBehaviour_S* behaviour = Skier(actor, 0, 100.0f, c.m_fFromZ, c.m_fToZ);
        ASSERT_NE(nullptr, behaviour);
        behaviour->m_fSkierDirection = c.m_fSign;
        StartAt(*behaviour, actor, c.m_fDistance);
        lsnBloc_S_Ski* ski = Ski(*behaviour);
        ASSERT_NE(nullptr, ski);
        ski->Start(behaviour);
        ski->PlanTurn();
        EXPECT_TRUE(ski->IsPlanned()) << c.m_szName;
        EXPECT_EQ(c.m_iCounter, ski->GetTurnCounter()) << c.m_szName;
        EXPECT_EQ(c.m_fTurn, ski->GetTurnDistance()) << c.m_szName;
        EXPECT_EQ(c.m_iClass, ski->GetSlopeClass()) << c.m_szName;
        EXPECT_GE(ski->GetVariant(), 1) << c.m_szName;
        EXPECT_LE(ski->GetVariant(), 4) << c.m_szName;
        variants.insert(ski->GetVariant());
        // The next turn: one node on, the last one of the track.
        ski->PlanTurn();
        EXPECT_EQ(c.m_iCounter + 1, ski->GetTurnCounter()) << c.m_szName;
        EXPECT_EQ(100.0f, ski->GetTurnDistance()) << c.m_szName;
        for (int i = 0; i < 20; ++i)
        {
            ski->PlanTurn();
            variants.insert(ski->GetVariant());
        }
    }
    EXPECT_EQ(4u, variants.size());
}

TEST_F(SkierBlocs, ALastMotionSetsNoCountdownWhileTheTurnCounterIsOneOrLess)
{
    const struct
    {
        const char* m_szName;
        f32 m_fDistance;
        s32 m_iCounter;
        f32 m_fCountdown;
    } cases[] = {
        {"at the start: counter 1, it skis on", 0.0f, 1, 0.0f},
        {"on the way: counter 2, the 2 s motion is its last", 40.0f, 2, 2.0f},
    };
    SetNight(false);
    for (const auto& c : cases)
    {
        // A last motion, then motions that loop.
        ASSERT_TRUE(Lua("answers.sampleSkiBehaviour = { { 'turn.motion', 5, true }, { 'turn.motion', 5, false } }"));
        lsnActorPtr actor = Skier();
        lsnBehaviour_S* behaviour = Skier(actor, 2);
        ASSERT_NE(nullptr, behaviour);
        StartAt(*behaviour, actor, c.m_fDistance);
        ASSERT_EQ(lsnSaynete::EState_RUN, Step(*behaviour, actor, 0.1f)) << c.m_szName;
        lsnBloc_S_Ski* ski = Ski(*behaviour);
        EXPECT_EQ(c.m_iCounter, ski->GetTurnCounter()) << c.m_szName;
        EXPECT_EQ(5.0f, behaviour->m_aMobiles[0].m_fSpeed) << c.m_szName;
        EXPECT_EQ(5.0f, behaviour->m_aMobiles[1].m_fSpeed) << c.m_szName;
        EXPECT_NEAR(c.m_fCountdown > 0.0f ? c.m_fCountdown - 0.1f : 0.0f, behaviour->m_fIdleCountdown, 1e-4f)
            << c.m_szName;
        // The script got the slope class, the skier value and the variant.
        LuaPlus::LuaObject asked = Global("skiAsked");
        ASSERT_TRUE(asked.IsTable()) << c.m_szName;
        EXPECT_EQ(ski->GetSlopeClass(), asked.GetByIndex(1).GetInteger()) << c.m_szName;
        EXPECT_EQ(2, asked.GetByIndex(2).GetInteger()) << c.m_szName;
        EXPECT_EQ(ski->GetVariant(), asked.GetByIndex(3).GetInteger()) << c.m_szName;
        const int frames = RunUntilDead(*behaviour, actor, 0.1f, 60);
        if (c.m_fCountdown > 0.0f)
        {
            EXPECT_NEAR(19, frames, 1) << c.m_szName;
        }
        else
        {
            // Its next turn sampled a looping motion: it skis on past the 2 s.
            EXPECT_EQ(60, frames) << c.m_szName;
            EXPECT_EQ(2, Calls("sampleSkiBehaviour")) << c.m_szName;
            EXPECT_TRUE(Playing(actor)) << c.m_szName;
        }
        ASSERT_TRUE(Lua("calls.sampleSkiBehaviour = 0"));
    }
}

TEST_F(SkierBlocs, ByNightEveryMotionPlaysOnceAndEndsTheSkierAfterItsFirstTurn)
{
    for (const bool night : {false, true})
    {
        SetNight(night);
        ASSERT_TRUE(Lua("answers.sampleSkiBehaviour = { { 'turn.motion', 4, false } }"));
        lsnActorPtr actor = Skier();
        lsnBehaviour_S* behaviour = Skier(actor, 1, 300.0f);
        ASSERT_NE(nullptr, behaviour);
        StartAt(*behaviour, actor, 40.0f);
        ASSERT_EQ(lsnSaynete::EState_RUN, Step(*behaviour, actor, 0.1f)) << night;
        EXPECT_EQ(2, Ski(*behaviour)->GetTurnCounter()) << night;
        const int frames = RunUntilDead(*behaviour, actor, 0.1f, 40);
        if (night)
        {
            // The 2 s motion, once; then it stops.
            EXPECT_NEAR(19, frames, 1);
            for (int i = 0; i < 5; ++i)
                actor->GetDisplayObject()->Update(Frame(0.1f));
            EXPECT_FALSE(Playing(actor));
        }
        else
        {
            EXPECT_EQ(40, frames);
            EXPECT_TRUE(Playing(actor));
        }
    }
}

TEST_F(SkierBlocs, WithoutScriptValueASkierEndsTwoToFiveSecondsAfterEachStartByDayAndSkisOnByNight)
{
    SetNight(false);
    std::set<int> lives;
    for (int run = 0; run < 12; ++run)
    {
        lsnActorPtr actor = Skier();
        lsnBehaviour_S* behaviour = Skier(actor, 0, 300.0f);
        ASSERT_NE(nullptr, behaviour);
        StartAt(*behaviour, actor, 0.0f);
        const int frames = RunUntilDead(*behaviour, actor, 0.1f, 100) + 1;
        EXPECT_GE(frames, 20) << run;
        EXPECT_LE(frames, 51) << run;
        lives.insert((frames + 5) / 10);
    }
    EXPECT_GE(lives.size(), 2u);
    EXPECT_EQ(0, Calls("sampleSkiBehaviour"));
    SetNight(true);
    lsnActorPtr actor = Skier();
    lsnBehaviour_S* behaviour = Skier(actor, 0, 300.0f);
    ASSERT_NE(nullptr, behaviour);
    StartAt(*behaviour, actor, 0.0f);
    EXPECT_EQ(100, RunUntilDead(*behaviour, actor, 0.1f, 100));
    EXPECT_EQ(0.0f, behaviour->m_fIdleCountdown);
}

TEST_F(SkierBlocs, OnASlopingLandscapeTheSkierStandsOnTheGround)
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
    // 10 % downhill along +x.
    level.GetHeightLayer()->SetLandscape([](f32 x, f32) { return 100.0f - 0.1f * x; });
    SetNight(true);
    lsnActorPtr actor = Skier();
    lsnBehaviour_S* behaviour = Skier(actor, 0, 300.0f);
    ASSERT_NE(nullptr, behaviour);
    StartAt(*behaviour, actor, 10.0f);
    for (int i = 0; i < 50; ++i)
    {
        ASSERT_EQ(lsnSaynete::EState_RUN, Step(*behaviour, actor, 0.1f)) << i;
        const P3f& at = actor->GetPosition();
        ASSERT_NEAR(100.0f - 0.1f * at.x + 0.2f, at.z, 1e-3f) << i;
    }
    // It went down the slope.
    EXPECT_GT(actor->GetPosition().x, 20.0f);
    behaviour->SetBinding("x0", lsnActorPtr());
    m_vAttachements.clear();
    m_vBehaviours.clear();
    level.Stop();
    level.Exit();
    layers.Stop();
    layers.Exit();
}

TEST_F(SkierBlocs, OneFramesLookAheadTakesEachAttachmentOnceAtMostSixtyFourAndStopsAtARefusal)
{
    const struct
    {
        const char* m_szName;
        u32 m_uDistinct; // attachments the path answers in turn
        bool m_bRefuse;
        u32 m_uTaken;    // registered in the frame
        u32 m_uAttaches; // registrations asked
    } cases[] = {
        {"the same attachment again and again: taken once", 1, false, 1, 1},
        {"a refusal ends the look-ahead", 5, true, 0, 1},
        {"a hundred new ones: sixty-four", 100, false, 64, 64},
    };
    for (const auto& c : cases)
    {
        ASSERT_TRUE(Lua("answers.sampleSkiBehaviour = { { 'turn.motion', 5, false } }"));
        lsnActorPtr actor = Skier();
        auto* skier = OX_NEW(10) tfListedSkier();
        skier->m_bRefuse = c.m_bRefuse;
        lsnBehaviour_S* behaviour = Skier(actor, 1, 10.0f, 0.0f, 0.0f, skier);
        ASSERT_NE(nullptr, behaviour);
        // Short tracks joined end to end after the skier's own.
        const f32 y = 20.0f * (f32)(m_uTracks - 1);
        for (u32 i = 0; i < c.m_uDistinct; ++i)
            skier->m_vNext.push_back(Attachement(P3f(10.0f + (f32)i, y, 0.0f), P3f(11.0f + (f32)i, y, 0.0f), 1.0f));
        StartAt(*behaviour, actor, 9.0f);
        // One frame of 100 s: far beyond every track.
        ASSERT_EQ(lsnSaynete::EState_RUN, Step(*behaviour, actor, 100.0f)) << c.m_szName;
        EXPECT_EQ(c.m_uAttaches, skier->m_uAttaches) << c.m_szName;
        // The taken attachments were passed at once; the head is the last one taken.
        const lsnTrackAttachementPtr head = behaviour->m_ptrHead.lock();
        EXPECT_EQ(c.m_uTaken == 0 ? m_ptrHead : skier->m_vNext[c.m_uTaken - 1], head) << c.m_szName;
        EXPECT_EQ(head.get(), behaviour->GetAttachementRaw()) << c.m_szName;
        EXPECT_TRUE(behaviour->GetAttachements().empty()) << c.m_szName;
        // The attachment the skier runs on holds it: the list lets go of the attachments.
        skier->m_vNext.clear();
    }
}

TEST_F(SkierBlocs, ASkierProgramEndsAtOnceWithoutAPawnOrAMotionToPlay)
{
    const struct
    {
        const char* m_szName;
        const char* m_szScript; // run before the skier starts
        bool m_bPawn;
        int m_iFrames; // program frames until it ends
    } cases[] = {
        {"not a pawn: s_init ends", "", false, 0},
        {"an empty name", "answers.sampleSkiBehaviour = { { '', 5, false } }", true, 1},
        {"a motion the skier lacks", "answers.sampleSkiBehaviour = { { 'missing.motion', 5, false } }", true, 1},
        {"a name past 260 characters", "answers.sampleSkiBehaviour = { { string.rep('a', 261), 5, false } }", true, 1},
        // Last: the table keeps no sampling function.
        {"no sampleSkiBehaviour: no motion", "saynete.sampleSkiBehaviour = nil", true, 1},
    };
    for (const auto& c : cases)
    {
        ASSERT_TRUE(Lua(c.m_szScript)) << c.m_szName;
        const lsnActorPtr actor = c.m_bPawn ? Skier() : lsnActorPtr(FromFile("static"), [](lsnActor*) {});
        lsnBehaviour_S* behaviour =
            Skier(actor, 1, 100.0f, 0.0f, 0.0f, OX_NEW(10) tfAnyActorBehaviour<lsnBehaviour_S>());
        ASSERT_NE(nullptr, behaviour);
        ASSERT_TRUE(Running(*behaviour)) << c.m_szName;
        EXPECT_EQ(c.m_iFrames, RunUntilDead(*behaviour, actor, 0.1f, 10)) << c.m_szName;
        EXPECT_EQ(lsnSaynete::EState_DEAD, behaviour->GetState()) << c.m_szName;
    }
}

TEST_F(SkierBlocs, WithoutItsAttachmentOrItsHeadTheSkierEndsItsProgram)
{
    lsnActorPtr actor = Skier();
    lsnBehaviourPtr held = lsnBehaviour::s_Create(kSkierProgram, nullptr, OX_NEW(10) lsnBehaviour_S());
    ASSERT_TRUE(held);
    held->SetBinding("x0", actor);
    m_vBehaviours.push_back(held);
    ASSERT_TRUE(Running(*held));
    m_Log.Clear();
    EXPECT_EQ(lsnSaynete::EState_DEAD, Step(*held, actor, 0.1f));
    EXPECT_EQ(1u, m_Log.Count(oxLogType_ASSERT, "[lsnBehaviour_S] NULL pointer!")) << Texts();
    ASSERT_TRUE(Lua("answers.sampleSkiBehaviour = { { 'turn.motion', 5, false } }"));
    lsnActorPtr other = Skier();
    lsnBehaviour_S* behaviour = Skier(other, 1);
    ASSERT_NE(nullptr, behaviour);
    ASSERT_TRUE(Running(*behaviour));
    ASSERT_EQ(lsnSaynete::EState_RUN, Step(*behaviour, other, 0.1f));
    behaviour->m_ptrHead.reset();
    EXPECT_EQ(lsnSaynete::EState_DEAD, Step(*behaviour, other, 0.1f));
}

TEST_F(SkierBlocs, WithoutALuaStateASkierWithAValueEndsAtItsFirstTurn)
{
    lsnActorPtr actor = Skier();
    lsnBehaviour_S* behaviour = Skier(actor, 1);
    ASSERT_NE(nullptr, behaviour);
    oxString name("kept");
    f32 speed = 7.0f;
    bool last = true;
    behaviour->CallScript("sampleSkiBehaviour", "nnn:zfb", 1, 1, 1, &name, &speed, &last);
    EXPECT_STREQ("kept", name.c_str());
    EXPECT_EQ(7.0f, speed);
    EXPECT_TRUE(last);
    ASSERT_TRUE(Running(*behaviour));
    EXPECT_EQ(1, RunUntilDead(*behaviour, actor, 0.1f, 10));
}

TEST_F(SkierBlocs, WithoutANightAndDayManagerTheNightTestIsReportedAndAnswersDay)
{
    ggManager* graphics = ggManager::s_GetInstanceIfAny();
    ASSERT_NE(nullptr, graphics);
    ASSERT_EQ(nullptr, graphics->GetNightDayManager());
    m_Log.Clear();
    EXPECT_FALSE(lsnBloc_S_Ski::s_IsNight());
    EXPECT_EQ(1u, m_Log.Count(oxLogType_ASSERT, "[ascTimeAPI] NULL pointer!"));
    // A skier without script value lives its short daytime life.
    lsnActorPtr actor = Skier();
    lsnBehaviour_S* behaviour = Skier(actor, 0, 300.0f);
    ASSERT_NE(nullptr, behaviour);
    StartAt(*behaviour, actor, 0.0f);
    const int frames = RunUntilDead(*behaviour, actor, 0.1f, 100) + 1;
    EXPECT_GE(frames, 20);
    EXPECT_LE(frames, 51);
}
} // namespace
