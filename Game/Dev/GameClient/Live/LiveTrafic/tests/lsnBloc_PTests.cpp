// The pedestrian blocs in pedestrian behaviours made from the program of tests/data on
// attachments of traffic tracks, with walkers of tests/data/actor and the test "saynete" table:
// p_init's walking model and lateral offset, the idle sampling through "sampleIdle" (a scene of
// the database or a motion of a pedestrian), the animation the person was asked for, the end of
// the path, the idle scene played with the person as "x0", and the programs read back byte-equal.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "lenBloc.h"
#include "lenBlocDefinition.h"
#include "lenBloc_Switch.h"
#include "lsnActor.h"
#include "lsnActorStatic.h"
#include "lsnBehaviour.h"
#include "lsnBloc.h"
#include "lsnBloc_P.h"
#include "lsnBloc_PKit.h"
#include "lsnSaynete.h"
#include "lsnSayneteDefinition.h"
#include "lsnTrackAttachement.h"
#include "oxMem.h"
#include "oxXML.h"
#include "sltTrackLiveParams.h"
#include "smtMetaLane.h"
#include "smtMetaTrack.h"
#include "smtTrafficPosition.h"
#include "strPsTrack.h"
#include "strTrackManager.h"
#include "strTrackParams.h"
#include "strTrackTraffic.h"

namespace
{
class PedestrianBlocs : public tfWalkerWorld
{
protected:
    // The test of a script call without a Lua state runs without the script manager.
    bool WithScripts() const override { return !tfIsTestWithoutLua(); }
    // The head's attachment holds its behaviours: it goes before the world.
    void TearDown() override
    {
        m_ptrHead.reset();
        tfWalkerWorld::TearDown();
    }
    // A walker behaviour on a new 100 m track, its own distance set (0: p_init draws one).
    lsnBehaviour_P* Walking(const lsnActorPtr& actor, f32 ownDistance, lsnBehaviour_P* instance = nullptr)
    {
        const f32 y = 20.0f * (f32)m_uTracks++;
        m_ptrHead = Attachement(P3f(0.0f, y, 0.0f), P3f(100.0f, y, 0.0f), 100.0f);
        if (!m_ptrHead)
            return nullptr;
        lsnBehaviour_P* behaviour = Behaviour<lsnBehaviour_P>(kPedestrianProgram, m_ptrHead, actor, instance);
        if (behaviour)
            behaviour->m_aMobiles[0].m_fDistance = ownDistance;
        return behaviour;
    }
    // Frames of dt until the scene ends or the limit is reached; the frames run.
    int RunUntilDead(lsnBehaviour& behaviour, const lsnActorPtr& actor, f32 dt, int limit)
    {
        int frames = 0;
        while (frames < limit && Step(behaviour, actor, dt) != lsnSaynete::EState_DEAD)
            ++frames;
        return frames;
    }

    // The sidewalk north of the city's first east-west road (y = 50), from its west end to its
    // east end: the points of its pedestrian metatracks, west to east, each piece starting where
    // the one before ended (so the crossings are walked), and the sidewalk's width.
    bool SidewalkPoints(std::vector<P3f>& points, f32& width)
    {
        struct Piece
        {
            P3f m_vWest, m_vEast;
        };
        std::vector<Piece> pieces;
        width = 0.0f;
        for (smtMetaTrack* track : RoadTracks())
            for (u32 i = 0; i < track->GetLaneCount(); ++i)
            {
                if (!track->GetLane(i)->CarriesVehicle(m_uPedestrian))
                    continue;
                smtTrafficPosition a, b;
                if (!track->PlaceTraffic(a, m_uPedestrian, i, 0.0f, 1.0f) ||
                    !track->PlaceTraffic(b, m_uPedestrian, i, track->GetLength(), 1.0f))
                    continue;
                const P3f& p = a.m_vPosition;
                const P3f& q = b.m_vPosition;
                if (p.y <= 50.0f || q.y <= 50.0f || p.y > 60.0f || q.y > 60.0f || std::fabs(p.x - q.x) < 1.0f)
                    continue;
                pieces.push_back(p.x < q.x ? Piece{p, q} : Piece{q, p});
                width = track->GetLane(i)->GetWidth();
            }
        std::sort(pieces.begin(), pieces.end(),
                  [](const Piece& l, const Piece& r) { return l.m_vWest.x < r.m_vWest.x; });
        if (pieces.size() < 2)
            return false;
        points.push_back(pieces.front().m_vWest);
        for (const Piece& piece : pieces)
            points.push_back(piece.m_vEast);
        if (width <= 0.0f)
            width = 2.5f;
        return true;
    }
    // Pedestrian attachments over the sidewalk's pieces, on the city's "Pavement" parameters,
    // walkable both ways as the city's sidewalks are, each joined to the next at a shared
    // junction; their neighbours read once all exist.
    std::vector<lsnTrackAttachementPtr> Sidewalk(const std::vector<P3f>& points, f32 width)
    {
        std::vector<lsnTrackAttachementPtr> chain;
        strTrackParams* pavement = m_pTracks->FindParams("Pavement");
        EXPECT_NE(nullptr, pavement);
        if (!pavement)
            return chain;
        EXPECT_EQ(stETrafficBehaviour_PEDESTRIAN, pavement->GetTrafficBehaviour());
        std::vector<strJunctionBase*> junctions;
        for (const P3f& point : points)
            junctions.push_back(m_Kit.Junction(point));
        for (size_t i = 0; i + 1 < points.size(); ++i)
        {
            const f32 length = std::hypot(points[i + 1].x - points[i].x, points[i + 1].y - points[i].y);
            strTrackTraffic* track =
                m_Kit.Track(junctions[i], junctions[i + 1], length, pavement, strETrackOrientation_BOTH);
            const_cast<sltTrackLiveParams&>(track->GetFirstSectionPrototype()->GetLiveSettings()).m_fWidth = width;
            lsnTrackAttachementPtr made = lsnTrackAttachement::s_Create(track, OX_NEW(10) lsnTrackAttachement());
            EXPECT_TRUE(made);
            if (!made)
                return {};
            m_vAttachements.push_back(made);
            chain.push_back(made);
        }
        for (const lsnTrackAttachementPtr& attachement : chain)
            EXPECT_TRUE(attachement->ResetAttachements());
        return chain;
    }

    u32 m_uTracks = 0;
    lsnTrackAttachementPtr m_ptrHead;
};

TEST_F(PedestrianBlocs, OnTheDemoCitysSidewalkAPersonWalksItsChainPlaysItsIdleAndEndsAtTheEnd)
{
    std::vector<P3f> points;
    f32 width = 0.0f;
    ASSERT_TRUE(SidewalkPoints(points, width));
    // Four pieces between the road's ends and its three crossings.
    ASSERT_EQ(5u, points.size());
    const std::vector<lsnTrackAttachementPtr> chain = Sidewalk(points, width);
    ASSERT_EQ(4u, chain.size());
    for (size_t i = 0; i + 1 < chain.size(); ++i)
        ASSERT_EQ(1u, chain[i]->GetNeighbours(1).size()) << i;
    EXPECT_TRUE(chain.back()->GetNeighbours(1).empty());
    // Its idle: the 1 s wave written for the walker, every time it is asked.
    ASSERT_TRUE(Lua("answers.sampleIdle = { 'wave.motion' }"));
    lsnActorPtr actor = Walker();
    lsnBehaviour_P* behaviour = Behaviour<lsnBehaviour_P>(kPedestrianProgram, chain.front(), actor);
    ASSERT_NE(nullptr, behaviour);
    behaviour->m_aMobiles[0].m_fDistance = 1.0f;
    ASSERT_TRUE(Running(*behaviour));
    ASSERT_EQ(lsnSaynete::EState_RUN, Step(*behaviour, actor, 0.2f));
    // Eastwards along the sidewalk.
    lsnPedestrianMobile& target = behaviour->m_aMobiles[1];
    target.m_fSign = 1.0f;
    target.m_fOffset = lsnDrawWalkingOffset(1.0f, -0.5f * width, 0.5f * width, 0.5f);
    ASSERT_TRUE(lsnBehaviour_P::s_ComputeMobile(target, chain.front().get(), 0.0f));
    behaviour->m_aMobiles[0].m_vPosition = target.m_vPosition;
    lenBloc_Switch* program = Switch(*behaviour);
    ASSERT_NE(nullptr, program);
    std::vector<const lsnTrackAttachement*> passed{chain.front().get()};
    int idles = 0, waving = 0, frames = 0;
    f32 idleAt = 0.0f;
    bool animating = false;
    lsnSaynete::EState state = lsnSaynete::EState_RUN;
    while (frames < 3000 && state != lsnSaynete::EState_DEAD)
    {
        state = Step(*behaviour, actor, 0.2f);
        ++frames;
        if (state == lsnSaynete::EState_DEAD)
            break;
        if (behaviour->GetAttachementRaw() != passed.back())
            passed.push_back(behaviour->GetAttachementRaw());
        const bool now = program->GetCurrentCase() == 2;
        if (now && !animating)
        {
            ++idles;
            idleAt = actor->GetPosition().x;
        }
        animating = now;
        if (now && behaviour->m_ptrIdleMotion && Playing(actor))
            ++waving;
        // On the sidewalk: within its half width of its line.
        const P3f& at = actor->GetPosition();
        ASSERT_NEAR(points.front().y, at.y, 0.5f * width + 0.01f) << frames;
        ASSERT_GE(at.x, points.front().x - 0.5f) << frames;
        ASSERT_LE(at.x, points.back().x + 0.5f) << frames;
    }
    ASSERT_EQ(lsnSaynete::EState_DEAD, state);
    // Every piece in turn, west to east, and the walk ends at the east end of the last.
    ASSERT_EQ(chain.size(), passed.size());
    for (size_t i = 0; i < chain.size(); ++i)
        EXPECT_EQ(chain[i].get(), passed[i]) << i;
    EXPECT_TRUE(behaviour->GetFlags() & lsnBehaviour_P::E_FLAG_PATH_END);
    EXPECT_NEAR(points.back().x, actor->GetPosition().x, 1.0f);
    // The idle is chosen after 10 s; the target walks on ahead of the person, which catches up
    // with it where it stops, at the end of the path: there it waves (1 s), walks again (its
    // walk asked for anew) and, at its spot, ends.
    EXPECT_EQ(1, Calls("sampleIdle"));
    EXPECT_EQ(1, idles);
    EXPECT_GE(waving, 4);
    EXPECT_LE(waving, 8);
    EXPECT_NEAR(points.back().x, idleAt, 1.0f);
    EXPECT_EQ(2, Calls("sampleMotion"));
    EXPECT_STREQ("walk", Global("walkAsked").ToString());
    // Half of 1.4 m/s over the sidewalk, then the catching up and the wave.
    const f32 seconds = 0.2f * (f32)frames;
    const f32 length = points.back().x - points.front().x;
    EXPECT_GT(seconds, (length - 2.0f) / 0.7f);
    EXPECT_LT(seconds, (length + 2.0f) / 0.7f + 12.0f);
    EXPECT_EQ(0u, m_Log.CountTypes(oxLogType_ERROR | oxLogType_ERROR_BUILD | oxLogType_ASSERT)) << Texts();
}

TEST_F(PedestrianBlocs, PInitTakesTheWalkingModelOfThePawnOrTheDefaults)
{
    const struct
    {
        const char* m_szName;
        bool m_bPawn;
        f32 m_fSpeed, m_fAcceleration, m_fHalf, m_fCountdown;
    } cases[] = {
        // pedestrian.actor: velocity 1.4, acceleration 1, half width 0.3, half length 0.4.
        {"a pedestrian: its prototype's values and the idle countdown", true, 1.4f, 1.0f, 0.4f, 10.0f},
        {"a static actor: 2.8, 1, 0.5 and no idle countdown", false, 2.8f, 1.0f, 0.5f, 0.0f},
    };
    for (const auto& c : cases)
    {
        lsnActorPtr actor = c.m_bPawn ? Walker() : lsnActorPtr(FromFile("static"), [](lsnActor*) {});
        ASSERT_TRUE(actor) << c.m_szName;
        lsnBehaviour_P* behaviour = Walking(actor, 40.0f, OX_NEW(10) tfAnyActorBehaviour<lsnBehaviour_P>());
        ASSERT_NE(nullptr, behaviour);
        behaviour->Flags() |= 0x1234u | lsnBehaviour_P::E_FLAG_IDLE;
        behaviour->m_fIdleCountdown = 3.0f;
        ASSERT_TRUE(Running(*behaviour)) << c.m_szName;
        // p_init hands over in its frame; p_walk starts in the next.
        EXPECT_EQ(lsnSaynete::EState_RUN, Step(*behaviour, actor, 0.1f)) << c.m_szName;
        EXPECT_EQ(0x1234u | lsnBehaviour_P::E_FLAG_INITIALISED, behaviour->GetFlags()) << c.m_szName;
        const lsnPedestrianMobile& own = behaviour->m_aMobiles[0];
        const lsnPedestrianMobile& target = behaviour->m_aMobiles[1];
        EXPECT_EQ(c.m_fSpeed, target.m_fSpeed) << c.m_szName;
        EXPECT_EQ(c.m_fAcceleration, target.m_fAcceleration) << c.m_szName;
        EXPECT_EQ(c.m_fHalf, target.m_fArrivalRadius) << c.m_szName;
        EXPECT_EQ(c.m_fSpeed, own.m_fSpeed) << c.m_szName;
        EXPECT_EQ(c.m_fHalf, own.m_fArrivalRadius) << c.m_szName;
        EXPECT_EQ(40.0f, target.m_fDistance) << c.m_szName;
        EXPECT_EQ(c.m_fCountdown, behaviour->m_fIdleCountdown) << c.m_szName;
        EXPECT_EQ(m_ptrHead, behaviour->m_ptrHead.lock()) << c.m_szName;
        EXPECT_EQ(0.0f, behaviour->m_fHeadOffset) << c.m_szName;
        // The actor stands at the target's point, facing along the track one way or the other.
        EXPECT_NEAR(40.0f, target.m_fSign > 0.0f ? actor->GetPosition().x : 100.0f - actor->GetPosition().x, 1e-3f)
            << c.m_szName;
        // Walking frames: a non-pawn never samples nor plays, a pawn plays its walk.
        for (int i = 0; i < 120; ++i)
            ASSERT_EQ(lsnSaynete::EState_RUN, Step(*behaviour, actor, 0.1f)) << c.m_szName;
        EXPECT_EQ(c.m_bPawn ? 1 : 0, Calls("sampleMotion")) << c.m_szName;
        EXPECT_EQ(c.m_bPawn ? 1 : 0, Calls("sampleIdle")) << c.m_szName;
        EXPECT_EQ(c.m_bPawn, Playing(actor)) << c.m_szName;
        // The own point follows the target at the pace where both ratios are a half: half the
        // walking speed, for 12 s.
        const f32 walked = std::fabs(actor->GetPosition().x - (target.m_fSign > 0.0f ? 40.0f : 60.0f));
        EXPECT_GT(walked, 0.4f * 12.0f * c.m_fSpeed) << c.m_szName;
        EXPECT_LT(walked, 0.5f * 12.0f * c.m_fSpeed) << c.m_szName;
        ASSERT_TRUE(Lua("calls.sampleIdle = 0; calls.sampleMotion = 0"));
    }
}

TEST_F(PedestrianBlocs, TheLateralOffsetLiesOnTheWalkingSideBetweenAQuarterAndThreeQuarters)
{
    // The draw's ends and middle, on each side.
    const struct
    {
        f32 m_fSign, m_fDraw, m_fOffset;
    } draws[] = {{1.0f, 0.0f, 0.5f},  {1.0f, 1.0f, 1.5f},  {1.0f, 0.5f, 1.0f},
                 {-1.0f, 0.0f, 0.5f}, {-1.0f, 1.0f, 1.5f}, {-1.0f, 0.5f, 1.0f}};
    for (const auto& d : draws)
        EXPECT_FLOAT_EQ(d.m_fOffset, lsnDrawWalkingOffset(d.m_fSign, -2.0f, 2.0f, d.m_fDraw)) << d.m_fSign;
    // P_INIT over 200 draws on a 4 m wide track: a quarter to three quarters of 2 m, always on
    // the walker's right, both directions drawn.
    lsnActorPtr actor = Walker();
    lsnBehaviour_P* behaviour = Walking(actor, 0.0f);
    ASSERT_NE(nullptr, behaviour);
    ASSERT_TRUE(Running(*behaviour));
    lenBloc_Switch* program = Switch(*behaviour);
    ASSERT_NE(nullptr, program);
    lenBloc* init = program->GetChild(0);
    int forward = 0;
    for (int i = 0; i < 200; ++i)
    {
        behaviour->Flags() &= ~lsnBehaviour_P::E_FLAG_INITIALISED;
        behaviour->m_aMobiles[0].m_fDistance = 0.0f;
        init->Reset();
        ASSERT_TRUE(init->OnStart());
        const lsnPedestrianMobile& target = behaviour->m_aMobiles[1];
        EXPECT_GE(target.m_fOffset, 0.5f);
        EXPECT_LE(target.m_fOffset, 1.5f);
        EXPECT_GE(target.m_fDistance, 0.0f);
        EXPECT_LE(target.m_fDistance, 100.0f);
        forward += target.m_fSign > 0.0f ? 1 : 0;
        // The side vector: the point lies right of the heading.
        const P3f& heading = target.m_vDirection;
        const P3f& at = target.m_vPosition;
        const f32 y = 20.0f * (f32)(m_uTracks - 1);
        EXPECT_LT(heading.x * (at.y - y), 0.0f);
    }
    EXPECT_GT(forward, 60);
    EXPECT_LT(forward, 140);
}

TEST_F(PedestrianBlocs, SampleIdleChoosesASceneByItsExtensionOrAMotionOfAPedestrian)
{
    const std::string tooLong = "data/design/saynete/" + std::string(250, 'a') + ".motion";
    const struct
    {
        const char* m_szName;
        std::string m_sAnswer;
        bool m_bPedestrian; // else a vehicle, a pawn that is no pedestrian
        bool m_bScene, m_bMotion;
        const char* m_szError; // an Error expected; null: none, "": not looked at
    } cases[] = {
        {"a scene", kIdleScene, true, true, false, nullptr},
        {"a scene in capitals", "data/design/saynete/idle_wave.SAYNETE", true, true, false, nullptr},
        {"a scene for a vehicle", kIdleScene, false, true, false, nullptr},
        {"a motion of a pedestrian", "wave.motion", true, false, true, nullptr},
        {"a motion of a vehicle: none", "wave.motion", false, false, false, nullptr},
        {"an unknown motion", "nothing.motion", true, false, false, ""},
        {"no answer", "", true, false, false, nullptr},
        {"a scene outside the install tree", "../outside/idle_wave.saynete", true, false, false, "install"},
        {"an answer past 260 characters", tooLong, true, false, false, "sampleIdle"},
    };
    for (const auto& c : cases)
    {
        const lsnActorPtr actor = c.m_bPedestrian ? Walker() : Actor("car");
        ASSERT_TRUE(actor) << c.m_szName;
        lsnBehaviour_P* behaviour = Walking(actor, 50.0f);
        ASSERT_NE(nullptr, behaviour);
        ASSERT_TRUE(Running(*behaviour)) << c.m_szName;
        Step(*behaviour, actor, 0.1f);
        ASSERT_TRUE(Lua(("answers.sampleIdle = { '" + c.m_sAnswer + "' }").c_str())) << c.m_szName;
        auto* walk = static_cast<lsnBloc_P*>(Switch(*behaviour)->GetChild(1));
        walk->Start(behaviour);
        ASSERT_TRUE(walk->OnStart()) << c.m_szName;
        m_Log.Clear();
        behaviour->m_fIdleCountdown = 3.0f;
        EXPECT_EQ(c.m_bScene || c.m_bMotion, walk->ResolveMotion()) << c.m_szName;
        EXPECT_EQ(c.m_bScene, behaviour->m_ptrIdleScene != nullptr) << c.m_szName;
        EXPECT_EQ(c.m_bMotion, behaviour->m_ptrIdleMotion != nullptr) << c.m_szName;
        // Set before the script is asked, so a failed try comes again 10 s later.
        EXPECT_EQ(10.0f, behaviour->m_fIdleCountdown) << c.m_szName;
        EXPECT_TRUE(Global("idleActor").IsTable()) << c.m_szName;
        if (c.m_szError && *c.m_szError)
        {
            EXPECT_EQ(1u, m_Log.CountTypes(oxLogType_ERROR)) << c.m_szName;
            EXPECT_NE(std::string::npos, Texts().find(c.m_szError)) << Texts();
        }
        else if (!c.m_szError)
        {
            EXPECT_EQ(0u, m_Log.CountTypes(oxLogType_ERROR | oxLogType_ASSERT)) << c.m_szName << Texts();
        }
        walk->Reset();
    }
}

TEST_F(PedestrianBlocs, APawnAskedForItsAnimationPlaysItAtOnceWalksTenSecondsMoreAndEnds)
{
    lsnActorPtr actor = Walker();
    lsnBehaviour_P* behaviour = Walking(actor, 50.0f);
    ASSERT_NE(nullptr, behaviour);
    behaviour->m_uFlags0 = 1;
    ASSERT_TRUE(Running(*behaviour));
    // p_init; then the first walking frame hands over to p_animation.
    Step(*behaviour, actor, 0.1f);
    Step(*behaviour, actor, 0.1f);
    lenBloc_Switch* program = Switch(*behaviour);
    EXPECT_EQ(2u, program->GetCurrentCase());
    EXPECT_EQ(1, behaviour->m_uFlags1);
    EXPECT_EQ(10.0f, behaviour->m_fIdleCountdown);
    // Without an idle animation the animation bloc lasts while the walk plays: the person's own
    // 1 s wave stands for what its owner asked it to play.
    behaviour->m_ptrIdleMotion = static_cast<lsnActorStatic*>(actor.get())->GetMotion("wave.motion");
    ASSERT_TRUE(behaviour->m_ptrIdleMotion);
    program->GetChild(2)->Reset();
    int animation = 0;
    while (animation < 100 && program->GetCurrentCase() == 2)
    {
        ASSERT_EQ(lsnSaynete::EState_RUN, Step(*behaviour, actor, 0.1f));
        ++animation;
    }
    EXPECT_GE(animation, 9);
    EXPECT_LE(animation, 13);
    EXPECT_EQ(1u, program->GetCurrentCase());
    EXPECT_FALSE(behaviour->m_ptrIdleMotion);
    // Back walking: 10 s, then the program ends.
    const int walking = RunUntilDead(*behaviour, actor, 0.1f, 300);
    EXPECT_NEAR(100, walking, 2);
    EXPECT_EQ(lsnSaynete::EState_DEAD, behaviour->GetState());
    EXPECT_EQ(0, Calls("sampleIdle"));
}

TEST_F(PedestrianBlocs, APersonAtTheEndOfItsPathEndsItsProgramAndTriesItsIdleEveryTenSeconds)
{
    lsnActorPtr actor = Walker();
    lsnBehaviour_P* behaviour = Walking(actor, 50.0f);
    ASSERT_NE(nullptr, behaviour);
    // Every idle answer resolves to nothing: the person walks on.
    ASSERT_TRUE(Lua("answers.sampleIdle = { 'nothing.motion' }"));
    ASSERT_TRUE(Running(*behaviour));
    const int frames = RunUntilDead(*behaviour, actor, 0.1f, 2000);
    ASSERT_LT(frames, 2000);
    // Half of 1.4 m/s over the 50 m (less its half size) to one end or the other, then the
    // catching up.
    const f32 seconds = 0.1f * (f32)frames;
    EXPECT_GT(seconds, 49.6f / 0.7f);
    EXPECT_LT(seconds, 49.6f / 0.7f + 10.0f);
    EXPECT_NEAR(seconds / 10.0f, Calls("sampleIdle"), 1.0f);
    EXPECT_TRUE(behaviour->GetFlags() & lsnBehaviour_P::E_FLAG_PATH_END);
    const lsnPedestrianMobile& target = behaviour->m_aMobiles[1];
    EXPECT_NEAR(100.0f - 0.4f, target.m_fDistance, 1e-3f);
    EXPECT_LE(std::hypot(behaviour->m_aMobiles[0].m_vPosition.x - target.m_vPosition.x,
                         behaviour->m_aMobiles[0].m_vPosition.y - target.m_vPosition.y),
              0.4f);
}

TEST_F(PedestrianBlocs, WithItsOwnRatioAtZeroThePersonNeverReachesItsSpot)
{
    lsnActorPtr actor = Walker();
    // Starting at the end of its track, the target cannot move: both points stay one.
    lsnBehaviour_P* behaviour = Walking(actor, 99.6f);
    ASSERT_NE(nullptr, behaviour);
    ASSERT_TRUE(Running(*behaviour));
    Step(*behaviour, actor, 0.1f);
    // Forced to walk towards the end it starts at.
    lsnPedestrianMobile& target = behaviour->m_aMobiles[1];
    if (target.m_fSign < 0.0f)
    {
        target.m_fSign = 1.0f;
        lsnBehaviour_P::s_ComputeMobile(target, m_ptrHead.get(), 0.0f);
        behaviour->m_aMobiles[0].m_vPosition = target.m_vPosition;
    }
    behaviour->Flags() |= lsnBehaviour_P::E_FLAG_IDLE;
    for (int i = 0; i < 300; ++i)
        ASSERT_EQ(lsnSaynete::EState_RUN, Step(*behaviour, actor, 0.1f)) << i;
    EXPECT_EQ(0.0f, behaviour->m_aMobiles[0].m_fRatio);
    EXPECT_TRUE(behaviour->GetFlags() & lsnBehaviour_P::E_FLAG_PATH_END);
    EXPECT_EQ(1u, Switch(*behaviour)->GetCurrentCase());
}

TEST_F(PedestrianBlocs, AnIdleScenePlaysWithThePersonAsX0AndHandsBackToWalking)
{
    lsnActorPtr actor = Walker();
    // 10 m before the end it walks to.
    lsnBehaviour_P* behaviour = Walking(actor, 90.0f);
    ASSERT_NE(nullptr, behaviour);
    ASSERT_TRUE(Lua((std::string("answers.sampleIdle = { '") + kIdleScene + "' }").c_str()));
    ASSERT_TRUE(Running(*behaviour));
    Step(*behaviour, actor, 0.1f);
    lsnPedestrianMobile& target = behaviour->m_aMobiles[1];
    target.m_fSign = 1.0f;
    lsnBehaviour_P::s_ComputeMobile(target, m_ptrHead.get(), 0.0f);
    behaviour->m_aMobiles[0].m_vPosition = target.m_vPosition;
    lenBloc_Switch* program = Switch(*behaviour);
    int frames = 0;
    while (frames < 400 && program->GetCurrentCase() != 2)
    {
        ASSERT_EQ(lsnSaynete::EState_RUN, Step(*behaviour, actor, 0.1f));
        ++frames;
        // Chosen at 10 s, the scene waits until the person has caught up with its target.
        if (frames == 101)
        {
            EXPECT_TRUE(behaviour->GetFlags() & lsnBehaviour_P::E_FLAG_IDLE);
            EXPECT_EQ(1u, program->GetCurrentCase());
        }
    }
    EXPECT_GT(frames, 101);
    EXPECT_LT(frames, 400);
    EXPECT_EQ(1, Calls("sampleIdle"));
    ASSERT_TRUE(behaviour->m_ptrIdleScene);
    EXPECT_EQ(1, behaviour->m_uFlags1);
    auto* animation = static_cast<lsnBloc_P_Animation*>(program->GetChild(2));
    Step(*behaviour, actor, 0.1f);
    ASSERT_NE(nullptr, animation->GetScene());
    EXPECT_EQ(actor, animation->GetScene()->GetActor("x0"));
    // The scene's 1 s timer, after its compile frames.
    int playing = 0;
    while (playing < 100 && program->GetCurrentCase() == 2)
    {
        Step(*behaviour, actor, 0.1f);
        ++playing;
    }
    EXPECT_GE(playing, 10);
    EXPECT_LE(playing, 16);
    EXPECT_EQ(1u, program->GetCurrentCase());
    EXPECT_EQ(nullptr, animation->GetScene());
    EXPECT_FALSE(behaviour->GetFlags() & lsnBehaviour_P::E_FLAG_IDLE);
    // Back at its spot at the end of its path, the person ends its program.
    EXPECT_LT(RunUntilDead(*behaviour, actor, 0.1f, 20), 20);
    EXPECT_EQ(0u, m_Log.CountTypes(oxLogType_ERROR | oxLogType_ERROR_BUILD | oxLogType_ASSERT)) << Texts();
}

TEST_F(PedestrianBlocs, APersonPassesOntoTheNextAttachmentOfItsTrack)
{
    strJunctionBase* a = m_Kit.Junction(P3f(0.0f, -50.0f, 0.0f));
    strJunctionBase* b = m_Kit.Junction(P3f(20.0f, -50.0f, 0.0f));
    strJunctionBase* c = m_Kit.Junction(P3f(60.0f, -50.0f, 0.0f));
    lsnTrackAttachementPtr second = Attachement(b, c, 40.0f, 2.0f);
    lsnTrackAttachementPtr first = Attachement(a, b, 20.0f, 4.0f);
    ASSERT_TRUE(first && second);
    first->ResetAttachements();
    ASSERT_EQ(1u, first->GetNeighbours(1).size());
    lsnActorPtr actor = Walker();
    lsnBehaviour_P* behaviour = Behaviour<lsnBehaviour_P>(kPedestrianProgram, first, actor);
    ASSERT_NE(nullptr, behaviour);
    behaviour->m_aMobiles[0].m_fDistance = 10.0f;
    ASSERT_TRUE(Running(*behaviour));
    Step(*behaviour, actor, 0.1f);
    behaviour->m_aMobiles[1].m_fSign = 1.0f;
    behaviour->m_aMobiles[1].m_fOffset = 0.0f;
    const int frames = RunUntilDead(*behaviour, actor, 0.1f, 1000);
    EXPECT_LT(frames, 1000);
    // It ends at the far end of the second track, on which its new offset was drawn.
    EXPECT_EQ(second.get(), behaviour->GetAttachementRaw());
    EXPECT_NEAR(40.0f - 0.4f, behaviour->m_aMobiles[1].m_fDistance, 1e-3f);
    EXPECT_GE(behaviour->m_aMobiles[1].m_fOffset, 0.25f);
    EXPECT_LE(behaviour->m_aMobiles[1].m_fOffset, 0.75f);
    EXPECT_NEAR(60.0f, actor->GetPosition().x, 1.0f);
    EXPECT_TRUE(second->GetBehaviours().size() == 1 && second->GetBehaviours()[0].get() == behaviour);
}

TEST_F(PedestrianBlocs, OneFramesLookAheadTakesTheSameNeighbourOnlyOnce)
{
    // The look-ahead asks the frame's first head for its neighbours each time: without the
    // once-a-frame rule it would take the short track again and again.
    strJunctionBase* a = m_Kit.Junction(P3f(0.0f, -80.0f, 0.0f));
    strJunctionBase* b = m_Kit.Junction(P3f(20.0f, -80.0f, 0.0f));
    strJunctionBase* c = m_Kit.Junction(P3f(21.0f, -80.0f, 0.0f));
    lsnTrackAttachementPtr second = Attachement(b, c, 1.0f);
    lsnTrackAttachementPtr first = Attachement(a, b, 20.0f);
    ASSERT_TRUE(first && second);
    ASSERT_EQ(1u, first->GetNeighbours(1).size());
    lsnActorPtr actor = Walker();
    lsnBehaviour_P* behaviour = Behaviour<lsnBehaviour_P>(kPedestrianProgram, first, actor);
    ASSERT_NE(nullptr, behaviour);
    behaviour->m_aMobiles[0].m_fDistance = 10.0f;
    ASSERT_TRUE(Running(*behaviour));
    Step(*behaviour, actor, 0.1f);
    behaviour->m_aMobiles[1].m_fSign = 1.0f;
    // One frame of 100 s.
    ASSERT_EQ(lsnSaynete::EState_RUN, Step(*behaviour, actor, 100.0f));
    EXPECT_EQ(second, behaviour->m_ptrHead.lock());
    EXPECT_EQ(second.get(), behaviour->GetAttachementRaw());
    EXPECT_TRUE(behaviour->GetAttachements().empty());
    EXPECT_EQ(0.0f, behaviour->m_fHeadOffset);
    // The target stands at the end of the short track; a taken attachment met again is no
    // path end: that is seen from the new head in the next frame.
    EXPECT_NEAR(1.0f - 0.4f, behaviour->m_aMobiles[1].m_fDistance, 1e-4f);
    EXPECT_FALSE(behaviour->GetFlags() & lsnBehaviour_P::E_FLAG_PATH_END);
    Step(*behaviour, actor, 0.1f);
    EXPECT_TRUE(behaviour->GetFlags() & lsnBehaviour_P::E_FLAG_PATH_END);
}

TEST_F(PedestrianBlocs, WithoutItsAttachmentOrItsHeadThePersonEndsItsProgram)
{
    // No attachment: p_init reports it as the pedestrian behaviour's and ends the program.
    lsnActorPtr actor = Walker();
    lsnBehaviourPtr held = lsnBehaviour::s_Create(kPedestrianProgram, nullptr, OX_NEW(10) lsnBehaviour_P());
    ASSERT_TRUE(held);
    held->SetBinding("x0", actor);
    m_vBehaviours.push_back(held);
    ASSERT_TRUE(Running(*held));
    m_Log.Clear();
    EXPECT_EQ(lsnSaynete::EState_DEAD, Step(*held, actor, 0.1f));
    EXPECT_EQ(1u, m_Log.Count(oxLogType_ASSERT, "[lsnBehaviour_P] NULL pointer!")) << Texts();
    // A head gone after p_init: p_walk ends the program.
    lsnActorPtr other = Walker();
    lsnBehaviour_P* behaviour = Walking(other, 50.0f);
    ASSERT_NE(nullptr, behaviour);
    ASSERT_TRUE(Running(*behaviour));
    ASSERT_EQ(lsnSaynete::EState_RUN, Step(*behaviour, other, 0.1f));
    behaviour->m_ptrHead.reset();
    EXPECT_EQ(lsnSaynete::EState_DEAD, Step(*behaviour, other, 0.1f));
}

TEST_F(PedestrianBlocs, ProgramsAndTheIdleSceneReadAndWrittenBackAreByteEqual)
{
    for (const char* name : {"saynete/behaviour_p.saynete", "saynete/behaviour_s.saynete", "saynete/idle_wave.saynete"})
    {
        std::ifstream file(tfGoldenPath("LiveTrafic", name), std::ios::binary);
        ASSERT_TRUE(file) << name;
        const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        oxXML read;
        ASSERT_TRUE(read.Parse(text.c_str())) << name;
        lsnSayneteDefinition definition;
        ASSERT_TRUE(definition.SerializeXML(&read, false)) << name;
        oxXML document;
        ASSERT_TRUE(definition.SerializeXML(&document, true)) << name;
        oxString written;
        document.WriteToString(written, true, oxEXMLOutput_UTF8);
        EXPECT_EQ(text, std::string(written.c_str())) << name;
    }
    EXPECT_EQ(0u, m_Log.CountTypes(oxLogType_ERROR | oxLogType_ERROR_BUILD | oxLogType_ASSERT)) << Texts();
}

TEST_F(PedestrianBlocs, AScriptCallWithoutALuaStateDoesNothing)
{
    lsnActorPtr actor = Walker();
    lsnBehaviour_P* behaviour = Walking(actor, 50.0f);
    ASSERT_NE(nullptr, behaviour);
    oxString answer("kept");
    behaviour->CallScript("sampleIdle", "o:z", nullptr, &answer);
    EXPECT_STREQ("kept", answer.c_str());
    ASSERT_TRUE(Running(*behaviour));
    auto* walk = static_cast<lsnBloc_P_Walk*>(Switch(*behaviour)->GetChild(1));
    walk->Start(behaviour);
    ASSERT_TRUE(walk->OnStart());
    oxString name("walk");
    EXPECT_FALSE(walk->ResolveMotion(name));
    EXPECT_STREQ("walk", name.c_str());
    // The countdown is set all the same: the next try is 10 s away.
    EXPECT_FALSE(walk->lsnBloc_P::ResolveMotion());
    EXPECT_EQ(10.0f, behaviour->m_fIdleCountdown);
    EXPECT_FALSE(behaviour->m_ptrIdleMotion || behaviour->m_ptrIdleScene);
}
} // namespace
