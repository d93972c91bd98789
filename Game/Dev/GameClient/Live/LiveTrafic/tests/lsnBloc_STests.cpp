// The skier blocs in skier behaviours made from the program of tests/data on attachments of
// slope tracks, with skiers of tests/data/actor, the test "saynete" table and the display's
// night-and-day manager set to day or to night: s_init's start distance and offset, the turn
// planning, the last motion by day and by night, the short life of a skier without script
// value, and the programs that end at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <filesystem>
#include <memory>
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
#include "sltTrackLiveParams.h"
#include "strPsJunction.h"
#include "strPsTrack.h"
#include "strTrackParams.h"
#include "strTrackTraffic.h"
#include "TestSupport/tfRecordingLog.h"
#include "ggManager.h"
#include "lenBloc_Switch.h"
#include "lsnTrackAttachement.h"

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
    // A test whose name says so runs without any world: no display, so no graphics manager.
    static bool WithoutGraphics()
    {
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        return test && std::string(test->name()).find("WithoutAGraphicsManager") != std::string::npos;
    }
    void SetUp() override
    {
        if (!WithoutGraphics())
            tfWalkerWorld::SetUp();
    }
    // The head's attachment holds its behaviours: it goes before the world, the slope's
    // attachment before its track, the landscape after the skiers.
    void TearDown() override
    {
        m_ptrHead.reset();
        if (WithoutGraphics())
            return;
        m_vBehaviours.clear();
        m_vAttachements.clear();
        if (m_pLevel)
        {
            m_pLevel->Stop();
            m_pLevel->Exit();
            m_pLayers->Stop();
            m_pLayers->Exit();
        }
        m_pLevel.reset();
        m_pLayers.reset();
        tfWalkerWorld::TearDown();
    }

    // The level's landscape, 10 % downhill along +x from 100 m at x = 0; the layer manager reads
    // its layer list from the install tree's configuration.
    static f32 Ground(f32 x) { return 100.0f - 0.1f * x; }
    bool SlopingLandscape()
    {
        std::filesystem::create_directory_symlink(m_Home / "Data/Config", "data/config");
        m_pLayers = std::make_unique<slaLayerManager>(nullptr);
        m_pLevel = std::make_unique<slvLevelManager>();
        cmIgniteContext context;
        if (!m_pLayers->Init() || !m_pLayers->Ignite(context) || !m_pLevel->Init() || !m_pLevel->Ignite(context) ||
            !m_pLevel->GetHeightLayer())
            return false;
        m_pLevel->GetHeightLayer()->SetLandscape([](f32 x, f32) { return Ground(x); });
        return true;
    }
    // A slope down the landscape at y: a ski track (traffic class, skier kind) of one section
    // between each two of the nodes, every node on the ground, 20 m wide; its attachment is the
    // head the skiers start on.
    strTrackTraffic* Slope(const std::vector<f32>& nodes, f32 y)
    {
        strTrackParams* params = m_Kit.Params(strETrackClassType_TRAFFIC, stETrafficBehaviour_SKI);
        m_vSlopeTracks.push_back(std::make_unique<strTrackTraffic>());
        strTrackTraffic* track = m_vSlopeTracks.back().get();
        track->Init(nullptr, nullptr);
        f32 running = 0.0f;
        for (size_t i = 0; i + 1 < nodes.size(); ++i)
        {
            auto& ends = m_vSlopeEnds.emplace_back();
            ends[0].SetLocalPos(nodes[i], y, Ground(nodes[i]));
            ends[1].SetLocalPos(nodes[i + 1], y, Ground(nodes[i + 1]));
            m_vSlopePieces.push_back(std::make_unique<strPsTrack>());
            strPsTrack* piece = m_vSlopePieces.back().get();
            piece->SetParams(params);
            piece->SetOrientation(strETrackOrientation_NORMAL);
            piece->SetJunctions(&ends[0], &ends[1]);
            const_cast<sltTrackLiveParams&>(piece->GetLiveSettings()).m_fWidth = 20.0f;
            const f32 run = nodes[i + 1] - nodes[i];
            running += std::sqrt(run * run + 0.01f * run * run);
            track->AddSection(running, piece);
        }
        strJunctionBase* top = m_Kit.Junction(P3f(nodes.front(), y, Ground(nodes.front())));
        strJunctionBase* bottom = m_Kit.Junction(P3f(nodes.back(), y, Ground(nodes.back())));
        track->SetJunctions(top, bottom);
        top->AddTrack(track);
        bottom->AddTrack(track);
        m_ptrHead = lsnTrackAttachement::s_Create(track, OX_NEW(10) lsnTrackAttachement());
        EXPECT_TRUE(m_ptrHead);
        if (m_ptrHead)
            m_vAttachements.push_back(m_ptrHead);
        return track;
    }
    // A skier of that value on the slope, downhill, its target put at that distance before
    // s_ski starts.
    lsnBehaviour_S* SkierOnSlope(const lsnActorPtr& actor, s32 value, f32 distance)
    {
        lsnBehaviour_S* behaviour = Behaviour<lsnBehaviour_S>(kSkierProgram, m_ptrHead, actor);
        if (!behaviour)
            return nullptr;
        behaviour->m_iSkierValue = value;
        behaviour->m_fSkierDirection = 1.0f;
        StartAt(*behaviour, actor, distance);
        return HasFatalFailure() ? nullptr : behaviour;
    }
    // A run of frames of dt until the scene ends or the limit: the frames each s_ski started in
    // (its turn counter changed), whether every frame found the skier on the ground, and how
    // many frames its motion played in.
    struct Run
    {
        int m_iFrames = 0;
        std::vector<int> m_viStarts;
        bool m_bOnGround = true;
        int m_iPlaying = 0;
        f32 m_fLastX = 0.0f;
    };
    Run SkiDown(lsnBehaviour& behaviour, const lsnActorPtr& actor, f32 dt, int limit)
    {
        Run run;
        s32 counter = Ski(behaviour) ? Ski(behaviour)->GetTurnCounter() : -1;
        while (run.m_iFrames < limit)
        {
            const lsnSaynete::EState state = Step(behaviour, actor, dt);
            ++run.m_iFrames;
            if (state == lsnSaynete::EState_DEAD)
                break;
            const s32 now = Ski(behaviour)->GetTurnCounter();
            if (now != counter)
                run.m_viStarts.push_back(run.m_iFrames);
            counter = now;
            const P3f& at = actor->GetPosition();
            run.m_bOnGround = run.m_bOnGround && std::fabs(Ground(at.x) + 0.2f - at.z) < 1e-3f;
            run.m_iPlaying += Playing(actor) ? 1 : 0;
            run.m_fLastX = at.x;
        }
        return run;
    }

    std::unique_ptr<slaLayerManager> m_pLayers;
    std::unique_ptr<slvLevelManager> m_pLevel;
    std::deque<std::array<strPsJunction, 2>> m_vSlopeEnds;
    std::vector<std::unique_ptr<strPsTrack>> m_vSlopePieces;
    std::vector<std::unique_ptr<strTrackTraffic>> m_vSlopeTracks;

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

TEST_F(SkierBlocs, OnASlopeDownTheLandscapeWithoutScriptValueASkierEndsTwoToFiveSecondsAfterItsStartByDay)
{
    ASSERT_TRUE(SlopingLandscape());
    const std::vector<f32> nodes = {0.0f, 40.0f, 80.0f, 120.0f, 160.0f};
    SetNight(false);
    std::set<int> lives;
    for (int run = 0; run < 12; ++run)
    {
        Slope(nodes, 30.0f * (f32)run);
        lsnActorPtr actor = Skier();
        lsnBehaviour_S* behaviour = SkierOnSlope(actor, 0, 4.0f * (f32)run);
        ASSERT_NE(nullptr, behaviour);
        // Its one start of s_ski, in the first frame; it ends 2 to 5 s on.
        const Run ski = SkiDown(*behaviour, actor, 0.1f, 100);
        EXPECT_EQ(lsnSaynete::EState_DEAD, behaviour->GetState()) << run;
        ASSERT_EQ(1u, ski.m_viStarts.size()) << run;
        EXPECT_EQ(1, ski.m_viStarts[0]) << run;
        EXPECT_GE(ski.m_iFrames, 20) << run;
        EXPECT_LE(ski.m_iFrames, 51) << run;
        EXPECT_TRUE(ski.m_bOnGround) << run;
        EXPECT_EQ(0, ski.m_iPlaying) << run;
        // Downhill, ahead of its start.
        EXPECT_GT(ski.m_fLastX, 4.0f * (f32)run) << run;
        lives.insert((ski.m_iFrames + 6) / 10);
    }
    EXPECT_GE(lives.size(), 2u);
    EXPECT_EQ(0, Calls("sampleSkiBehaviour"));
    EXPECT_EQ(0u, m_Log.CountTypes(oxLogType_ERROR | oxLogType_ERROR_BUILD | oxLogType_ASSERT)) << Texts();
}

TEST_F(SkierBlocs, OnASlopeDownTheLandscapeByNightASkierWithoutScriptValueSkisEveryTurnToTheBottom)
{
    ASSERT_TRUE(SlopingLandscape());
    SetNight(true);
    Slope({0.0f, 40.0f, 80.0f, 120.0f, 160.0f}, 0.0f);
    lsnActorPtr actor = Skier();
    lsnBehaviour_S* behaviour = SkierOnSlope(actor, 0, 0.0f);
    ASSERT_NE(nullptr, behaviour);
    const Run ski = SkiDown(*behaviour, actor, 0.1f, 2000);
    EXPECT_EQ(lsnSaynete::EState_DEAD, behaviour->GetState());
    // s_ski started at the top, whose first turn is the top node itself, again past it, and
    // anew at each node passed (40, 80 and 120 m); the bottom ends it.
    EXPECT_EQ(5u, ski.m_viStarts.size());
    EXPECT_TRUE(ski.m_bOnGround);
    EXPECT_EQ(0.0f, behaviour->m_fIdleCountdown);
    EXPECT_NEAR(160.0f, ski.m_fLastX, 2.5f);
    // Half of its 6 m/s down about 161 m.
    const f32 seconds = 0.1f * (f32)ski.m_iFrames;
    EXPECT_GT(seconds, 150.0f / 3.0f);
    EXPECT_LT(seconds, 170.0f / 3.0f + 10.0f);
    EXPECT_EQ(0u, m_Log.CountTypes(oxLogType_ERROR | oxLogType_ERROR_BUILD | oxLogType_ASSERT)) << Texts();
}

TEST_F(SkierBlocs, OnASlopeDownTheLandscapeByNightEveryMotionPlaysOnceAndTheSecondEndsTheSkier)
{
    ASSERT_TRUE(SlopingLandscape());
    for (const bool night : {false, true})
    {
        SetNight(night);
        // A 2 s turn at 4 m/s that the script wants looped.
        ASSERT_TRUE(Lua("answers.sampleSkiBehaviour = { { 'turn.motion', 4, false } }; calls.sampleSkiBehaviour = 0"));
        Slope({0.0f, 40.0f, 80.0f, 120.0f}, night ? 40.0f : 0.0f);
        lsnActorPtr actor = Skier();
        lsnBehaviour_S* behaviour = SkierOnSlope(actor, 1, 0.0f);
        ASSERT_NE(nullptr, behaviour);
        const Run ski = SkiDown(*behaviour, actor, 0.1f, 2000);
        EXPECT_EQ(lsnSaynete::EState_DEAD, behaviour->GetState()) << night;
        EXPECT_TRUE(ski.m_bOnGround) << night;
        ASSERT_FALSE(ski.m_viStarts.empty()) << night;
        if (night)
        {
            // At the top (turn counter 1) the once-played motion sets no countdown; the next
            // start, past the top node, has counter 2: its motion, played once, is its last, and
            // the skier ends when it has played.
            ASSERT_EQ(2u, ski.m_viStarts.size());
            EXPECT_LT(ski.m_viStarts[1], 10);
            EXPECT_NEAR(ski.m_viStarts[1] + 20, ski.m_iFrames, 2);
            EXPECT_LT(ski.m_fLastX, 12.0f);
            EXPECT_EQ(2, Calls("sampleSkiBehaviour"));
            // Not looped: it stops at once after its 2 s.
            for (int i = 0; i < 5; ++i)
                actor->GetDisplayObject()->Update(Frame(0.1f));
            EXPECT_FALSE(Playing(actor));
        }
        else
        {
            // Looped, no motion is its last: it skis every node down to the bottom, playing.
            EXPECT_EQ(4u, ski.m_viStarts.size());
            EXPECT_NEAR(120.0f, ski.m_fLastX, 2.5f);
            EXPECT_EQ(4, Calls("sampleSkiBehaviour"));
            EXPECT_GE(ski.m_iPlaying, ski.m_iFrames - 2);
            EXPECT_GT(ski.m_iFrames, 110.0f / 2.0f * 10.0f);
            EXPECT_TRUE(Playing(actor));
        }
        EXPECT_EQ(4.0f, behaviour->m_aMobiles[0].m_fSpeed) << night;
    }
    EXPECT_EQ(0u, m_Log.CountTypes(oxLogType_ERROR | oxLogType_ERROR_BUILD | oxLogType_ASSERT)) << Texts();
}

TEST_F(SkierBlocs, WithoutAGraphicsManagerTheNightTestIsReportedAndAnswersDay)
{
    ASSERT_EQ(nullptr, ggManager::s_GetInstanceIfAny());
    m_Log.Clear();
    EXPECT_FALSE(lsnBloc_S_Ski::s_IsNight());
    // The missing graphics manager only; no night-and-day manager was looked for.
    EXPECT_EQ(1u, m_Log.Count(oxLogType_ASSERT, "[ascTimeAPI] NULL pointer!"));
    EXPECT_EQ(1u, m_Log.CountTypes(oxLogType_ERROR | oxLogType_ERROR_BUILD | oxLogType_ASSERT));
}
} // namespace
