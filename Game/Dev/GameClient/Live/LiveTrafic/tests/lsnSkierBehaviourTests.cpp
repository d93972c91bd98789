// The skiers on pistes of the test graph over the actors' display landscape, made flat or sloping
// 10 % downhill along +x: their speed floor, dead stops past the far edge, motion changes and
// names by style, the turning band of a lane without width, the fall at top speed and the getting
// up, and the uphill lane skied against its direction.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "../../../Sim/SimTransport/tests/stTrafficTestGraph.h"
#include "ggManager.h"
#include "lgManager.h"
#include "lndHeightMap.h"
#include "lndLandscape.h"
#include "lsnActorStatic.h"
#include "lsnKindMotionKit.h"
#include "lsnMetaBehaviour_S.h"
#include "lsnTrafficKit.h"
#include "oxMem.h"
#include "sltTrackLiveParams.h"
#include "smtMetaJunction.h"
#include "smtMetaTrack.h"
#include "stConnectorPlug.h"
#include "strPsTrack.h"

namespace
{
// A ski lane over a metatrack's lane, downhill along it or, marked uphill, against it.
class tfPiste : public lsnMetaLane_S
{
public:
    tfPiste(smtMetaTrack* track, lsnBindingMeta* binding, bool uphill, u32 laneIndex = 0)
    {
        m_pMetaTrack = track;
        m_uLaneIndex = laneIndex;
        m_pBinding = binding;
        m_bUphill = uphill;
    }
};

class SkierBehaviour : public tfTrafficCity
{
protected:
    void SetUp() override
    {
        tfTrafficCity::SetUp();
        if (HasFatalFailure())
            return;
        m_uSki = m_pTracks->GetVehicleTypeId("Ski", false);
        ASSERT_NE(nullptr, Landscape());
        Slope(0.0f);
    }
    void TearDown() override
    {
        m_vSkiers.clear();
        m_vPistes.clear();
        tfTrafficCity::TearDown();
    }
    static lndLandscape* Landscape()
    {
        ggManager* graphics = ggManager::s_GetInstanceIfAny();
        lgManager* landscapes = graphics ? graphics->GetLandscapeManager() : nullptr;
        return landscapes ? landscapes->GetLandscape() : nullptr;
    }
    // The landscape's height map falling by grade metres per metre towards +x.
    static void Slope(f32 grade)
    {
        lndHeightMap& map = *Landscape()->GetHeightMap();
        const P2u32 grid = map.GetGridSize();
        const f32 scale = map.GetScale() != 0.0f ? map.GetScale() : 1.0f;
        for (u32 j = 0; j < grid.y; ++j)
            for (u32 i = 0; i < grid.x; ++i)
                map.SetRawHeight((s32)i, (s32)j, -grade * map.GridToWorld(i, j).x / scale + 100.0f / scale);
    }
    // A 300 m ski lane of that width (0: none) on a new metatrack of the test graph.
    lsnMetaLane_S& Piste(f32 width, bool uphill = false)
    {
        stTrafficTestLane lane{{{m_uSki, 10.0f}}};
        smtMetaTrack* track = m_Graph.Connect(m_Graph.AddJunction(), m_Graph.AddJunction(), 300.0f, {lane});
        m_Graph.m_vParams.back()->m_eTrafficBehaviour = stETrafficBehaviour_SKI;
        const_cast<sltTrackLiveParams&>(m_Graph.m_vPsTracks.back()->GetLiveSettings()).m_fWidth = width;
        m_vBindings.push_back(std::make_unique<tfTrafficBinding>(1));
        m_vBindings.back()->LinkMetaTrack(track);
        auto* piste = OX_NEW(10) tfPiste(track, m_vBindings.back().get(), uphill);
        m_vPistes.push_back(lsnMetaLane::s_Wrap(piste));
        return *piste;
    }
    // A skier of the test prototype of that style, standing at x = -150 on the lane's centre line
    // (which runs along +x) moved sideways by the offset, at that speed.
    lsnMetaBehaviour_S& Skier(lsnMetaLane_S& piste, s32 style, f32 offset, f32 speed)
    {
        m_vSkiers.push_back(lsnMetaBehaviour_S::s_Create(Actor("skier", lsnEActorClass_PEDESTRIAN), &piste));
        auto& skier = static_cast<lsnMetaBehaviour_S&>(*m_vSkiers.back());
        skier.m_iStyle = style;
        skier.m_fLateralOffset = offset;
        skier.m_fSpeed = speed;
        skier.m_oPosition.m_pMetaTrack = piste.GetMetaTrack();
        skier.m_oPosition.m_vPosition = P3f(-150.0f, 0.0f, 0.0f);
        skier.m_oPosition.m_vDirection = P3f(1.0f, 0.0f, 0.0f);
        skier.UpdatePosition();
        return skier;
    }

    // A junction of the graph at a plug standing at the point.
    smtMetaJunction* JunctionAt(const P3f& at)
    {
        m_vPlugs.push_back(std::make_unique<stConnectorPlug>());
        m_vPlugs.back()->SetPosition(at);
        smtMetaJunction* junction = m_Graph.AddJunction();
        junction->Init(m_vPlugs.back().get(), smtMetaJunction::E_AT_PLUG, nullptr);
        return junction;
    }
    // A ski lane of 40 m width (or a car lane, without Ski) over a new metatrack from a to b of that
    // length (0: as long as the two lie apart); the ski lane is held, the metatrack bound.
    smtMetaTrack* Run(smtMetaJunction* a, smtMetaJunction* b, bool ski = true, f32 length = 0.0f)
    {
        P3f pa;
        P3f pb;
        a->GetPosition(pa);
        b->GetPosition(pb);
        stTrafficTestLane lane{{{ski ? m_uSki : m_uCar, 10.0f}}};
        smtMetaTrack* track =
            m_Graph.Connect(a, b, length > 0.0f ? length : std::hypot(pb.x - pa.x, pb.y - pa.y), {lane});
        m_Graph.m_vParams.back()->m_eTrafficBehaviour = stETrafficBehaviour_SKI;
        const_cast<sltTrackLiveParams&>(m_Graph.m_vPsTracks.back()->GetLiveSettings()).m_fWidth = 40.0f;
        m_vBindings.push_back(std::make_unique<tfTrafficBinding>(1));
        m_vBindings.back()->LinkMetaTrack(track);
        if (ski)
        {
            auto* piste = OX_NEW(10) tfPiste(track, m_vBindings.back().get(), false);
            m_vPistes.push_back(lsnMetaLane::s_Wrap(piste));
        }
        return track;
    }
    lsnMetaLane_S& PisteOf(const smtMetaTrack* track)
    {
        for (const lsnMetaLanePtr& piste : m_vPistes)
            if (piste->GetMetaTrack() == track)
                return static_cast<lsnMetaLane_S&>(*piste);
        ADD_FAILURE() << "no piste on the metatrack";
        return static_cast<lsnMetaLane_S&>(*m_vPistes.front());
    }
    // A skier of the test prototype of style 1 at the distance along the piste's metatrack, which
    // runs along +x from its start junction at (x0, y0), moved sideways by the offset.
    lsnMetaBehaviour_S& SkierAlong(lsnMetaLane_S& piste, f32 distance, f32 offset, f32 speed)
    {
        P3f start;
        piste.GetMetaTrack()->GetEnd(0)->GetPosition(start);
        lsnMetaBehaviour_S& skier = Skier(piste, 1, offset, speed);
        skier.m_oPosition.m_vPosition = P3f(start.x + distance, start.y, 0.0f);
        skier.m_fDistance = distance;
        skier.UpdatePosition();
        return skier;
    }

    stTrafficTestGraph m_Graph;
    std::vector<std::unique_ptr<stConnectorPlug>> m_vPlugs;
    u32 m_uSki = 0;
    std::vector<lsnMetaLanePtr> m_vPistes;
    std::vector<lsnMetaBehaviourPtr> m_vSkiers;
};
} // namespace

// The style and motion tables; a style-0 skier brakes by drifting on both sides.
TEST_F(SkierBehaviour, StylesAndMotionNames)
{
    struct Row
    {
        f32 turn;
        f32 top;
        f32 brake;
        const char* left;
        const char* right;
    };
    const Row rows[] = {{1.5f, 3.0f, 1.5f, "drifting", "drifting"},
                        {2.5f, 4.0f, 1.0f, "slidebrakeleft", "slidebrakeright"},
                        {3.5f, 5.0f, 1.0f, "slidebrakeleft", "slidebrakeright"}};
    for (s32 style = 0; style < 3; ++style)
    {
        const Row& row = rows[style];
        const lsnMetaBehaviour_S::Style& s = lsnMetaBehaviour_S::s_GetStyle(style);
        EXPECT_EQ(row.turn, s.m_fTurn);
        EXPECT_EQ(row.top, s.m_fTop);
        EXPECT_EQ(row.brake, s.m_fBrake);
        EXPECT_STREQ(row.left, lsnMetaBehaviour_S::s_GetMotionName(7, style));
        EXPECT_STREQ(row.right, lsnMetaBehaviour_S::s_GetMotionName(8, style));
        EXPECT_STREQ("shuss_fall", lsnMetaBehaviour_S::s_GetMotionName(9, style));
        EXPECT_STREQ("crosscountry", lsnMetaBehaviour_S::s_GetMotionName(1, style));
    }
    EXPECT_STREQ("", lsnMetaBehaviour_S::s_GetMotionName(0, 1));
}

// On flat ground a skier that has not fallen never goes below 0.5 and keeps moving down the piste.
TEST_F(SkierBehaviour, OnFlatGroundASkierNeverGoesBelowHalf)
{
    lsnMetaLane_S& piste = Piste(40.0f);
    for (s32 style = 0; style < 3; ++style)
    {
        lsnMetaBehaviour_S& skier = Skier(piste, style, 0.0f, 0.6f);
        const f32 start = skier.m_vGroundPoint.x;
        for (int frame = 0; frame < 100; ++frame)
        {
            skier.Update(Frame(0.1f), lsnMetaBehaviourPtr());
            ASSERT_FALSE(skier.m_bFallen);
            EXPECT_GE(skier.m_fSpeed, 0.5f) << frame;
        }
        EXPECT_GT(skier.m_vGroundPoint.x, start + 20.0f);
        EXPECT_NEAR(100.0f, skier.m_vGroundPoint.z, 0.01f) << "on the terrain";
    }
}

// A skier whose offset passes half the width (10 m lane) on the side opposite its turn stops dead
// for the frame; one inside the lane keeps its speed.
TEST_F(SkierBehaviour, PastTheFarEdgeAgainstTheTurnASkierStops)
{
    lsnMetaLane_S& piste = Piste(10.0f);
    struct Row
    {
        f32 offset;
        f32 sign;
        bool stops;
    };
    for (const Row& row : {Row{-5.5f, 1.0f, true}, Row{5.5f, -1.0f, true}, Row{-4.0f, 1.0f, false}})
    {
        lsnMetaBehaviour_S& skier = Skier(piste, 1, row.offset, 2.0f);
        skier.m_fTurnSign = row.sign;
        skier.Update(Frame(0.05f), lsnMetaBehaviourPtr());
        EXPECT_EQ(row.stops, skier.m_fSpeed == 0.0f) << row.offset;
        if (!row.stops)
        {
            EXPECT_GT(skier.m_fSpeed, 1.9f);
        }
    }
}

// A motion change within 0.5 s of the last one is ignored; one later is taken.
TEST_F(SkierBehaviour, MotionChangesCloserThanHalfASecondAreIgnored)
{
    lsnMetaBehaviour_S& skier = Skier(Piste(10.0f), 1, 0.0f, 1.0f);
    skier.m_fMotionTimer = 1.0f;
    skier.SetMotion(2);
    EXPECT_EQ(2, skier.m_iMotion);
    EXPECT_EQ(0.0f, skier.m_fMotionTimer);
    skier.m_fMotionTimer = 0.3f;
    skier.SetMotion(3);
    EXPECT_EQ(2, skier.m_iMotion);
    skier.m_fMotionTimer = 0.6f;
    skier.SetMotion(3);
    EXPECT_EQ(3, skier.m_iMotion);
}

// A fast skier past the turning band turns back with its style's drag and picks the braking
// motion of its turn side: "drifting" for style 0, "slidebrakeleft" for the others.
TEST_F(SkierBehaviour, AnEdgeTurnBrakesWithTheStylesDrag)
{
    for (const char* name : {"crosscountry", "slideleft", "slideright", "slide", "shuss", "drifting", "slidebrakeleft",
                             "slidebrakeright", "shuss_fall"})
        ASSERT_TRUE(tfWriteKindMotion(name));
    lsnMetaLane_S& piste = Piste(10.0f);
    for (s32 style = 0; style < 3; ++style)
    {
        const lsnMetaBehaviour_S::Style& s = lsnMetaBehaviour_S::s_GetStyle(style);
        lsnMetaBehaviour_S& skier = Skier(piste, style, 2.5f, 0.5f * (s.m_fTurn + s.m_fTop));
        skier.m_fMotionTimer = 1.0f;
        skier.Update(Frame(0.05f), lsnMetaBehaviourPtr());
        EXPECT_EQ(s.m_fBrake, skier.m_fDrag) << style;
        EXPECT_EQ(-1.0f, skier.m_fTurnSign);
        EXPECT_EQ(7, skier.m_iMotion);
        const auto* actor = dynamic_cast<const lsnActorStatic*>(skier.GetActor().get());
        ASSERT_NE(nullptr, actor);
        const motActorMotionPtr playing = actor->GetPlayingMotion();
        ASSERT_TRUE(playing);
        EXPECT_EQ(actor->GetMotion(style == 0 ? "drifting" : "slidebrakeleft"), playing) << style;
        EXPECT_NE(actor->GetMotion("crosscountry"), playing);
    }
}

// On a lane without width the turning band is 0: any offset on the turn side flips the turn; the
// offsets drawn at Init take 2.5 as the width.
TEST_F(SkierBehaviour, ALaneWithoutWidthHasNoTurningBand)
{
    lsnMetaLane_S& piste = Piste(0.0f);
    lsnMetaBehaviour_S& skier = Skier(piste, 2, 0.3f, 1.0f);
    skier.Update(Frame(0.05f), lsnMetaBehaviourPtr());
    EXPECT_EQ(-1.0f, skier.m_fTurnSign);
    for (int i = 0; i < 50; ++i)
    {
        const lsnMetaBehaviourPtr held =
            lsnMetaBehaviour_S::s_Create(Actor("skier", lsnEActorClass_PEDESTRIAN), &piste);
        const auto& drawn = static_cast<const lsnMetaBehaviour_S&>(*held);
        EXPECT_GE(drawn.m_fLateralOffset, drawn.m_fHalfLength - 1.25f - 1e-6f);
        EXPECT_LE(drawn.m_fLateralOffset, 1.25f - drawn.m_fHalfLength + 1e-6f);
        EXPECT_GE(drawn.m_iStyle, 0);
        EXPECT_LE(drawn.m_iStyle, 2);
    }
}

// A style-0 skier on the 10 % slope speeds up to its top speed 3.0 and falls there; lying with a
// drag of 2.0 it comes to rest, and gets up once at rest more than 3 s after the fall.
TEST_F(SkierBehaviour, ASkierFallsAtTopSpeedAndGetsUpAtRest)
{
    Slope(0.1f);
    // At the default speed 2.8, heading straight down the slope.
    lsnMetaBehaviour_S& skier = Skier(Piste(40.0f), 0, 0.0f, 2.8f);
    f32 time = 0.0f;
    f32 fell = -1.0f;
    f32 rose = -1.0f;
    f32 last = skier.m_fSpeed;
    for (int frame = 0; frame < 600 && rose < 0.0f; ++frame)
    {
        const bool lying = skier.m_bFallen;
        skier.Update(Frame(0.1f), lsnMetaBehaviourPtr());
        time += 0.1f;
        if (!lying && skier.m_bFallen)
        {
            fell = time;
            EXPECT_FLOAT_EQ(3.0f, skier.m_fSpeed);
            EXPECT_EQ(2.0f, skier.m_fDrag);
        }
        else if (lying && skier.m_bFallen)
        {
            EXPECT_LE(skier.m_fSpeed, last) << "the drag slows it down";
            EXPECT_EQ(2.0f, skier.m_fDrag);
        }
        else if (lying && !skier.m_bFallen)
        {
            rose = time;
            EXPECT_EQ(0.0f, skier.m_fSpeed);
            EXPECT_EQ(0.0f, skier.m_fDrag);
        }
        last = skier.m_fSpeed;
    }
    ASSERT_GT(fell, 0.0f) << "it reached its top speed";
    ASSERT_GT(rose, 0.0f) << "it got up";
    EXPECT_GT(rose - fell, 3.0f);
}

// On an uphill lane the skier's downhill is against the lane's direction.
TEST_F(SkierBehaviour, TheUphillLaneIsSkiedAgainstItsDirection)
{
    Slope(-0.1f);
    lsnMetaBehaviour_S& skier = Skier(Piste(40.0f, true), 1, 0.0f, 1.0f);
    EXPECT_NEAR(-1.0f, skier.m_vHeading.x, 1e-5f);
    const f32 start = skier.m_vGroundPoint.x;
    for (int frame = 0; frame < 20; ++frame)
        skier.Update(Frame(0.1f), lsnMetaBehaviourPtr());
    EXPECT_LT(skier.m_vGroundPoint.x, start - 5.0f);
}

// On a metatrack from (1000, 500) to (1300, 500) the skier's distance is its ground point
// projected on the metatrack, counted from the start junction: at 20, 150 and 280 m, on the
// centre line or 8 m either side of it, one frame later it is the ground point's x less 1000.
TEST_F(SkierBehaviour, TheDistanceIsTheGroundPointProjectedOnTheMetatrack)
{
    lsnMetaLane_S& piste = PisteOf(Run(JunctionAt(P3f(1000.0f, 500.0f, 0.0f)), JunctionAt(P3f(1300.0f, 500.0f, 0.0f))));
    ASSERT_FLOAT_EQ(300.0f, piste.GetLength());
    struct Row
    {
        f32 distance;
        f32 offset;
    };
    for (const Row& row : {Row{20.0f, 0.0f}, Row{150.0f, 8.0f}, Row{280.0f, -8.0f}})
    {
        lsnMetaBehaviour_S& skier = SkierAlong(piste, row.distance, row.offset, 2.0f);
        EXPECT_NEAR(500.0f - row.offset, skier.m_vGroundPoint.y, 1e-3f) << "the side is -y";
        skier.Update(Frame(0.1f), lsnMetaBehaviourPtr());
        const f32 along = skier.m_vGroundPoint.x - 1000.0f;
        EXPECT_GT(along, row.distance + 0.5f) << "it skied on";
        EXPECT_NEAR(along, skier.m_fDistance, 1e-3f) << row.distance;
        EXPECT_NEAR(along, skier.m_fTrackParam, 1e-3f) << row.distance;
    }
}

// The next metatrack is drawn among those of the end junction with a lane the skier may enter
// forwards: at B (AB, BC with a ski lane, BE with a car lane) always BC; at a junction whose
// other metatrack has no ski lane, and at a dead end, none. The junctions stand at no plug, so
// that any lane of the next metatrack may be entered.
TEST_F(SkierBehaviour, ASkierLeavesByTheEndJunctionForALaneItMayEnterForwards)
{
    const auto junction = [this]() { return m_Graph.AddJunction(); };
    smtMetaJunction* b = junction();
    smtMetaTrack* ab = Run(junction(), b, true, 300.0f);
    smtMetaTrack* bc = Run(b, junction(), true, 300.0f);
    Run(b, junction(), false, 300.0f);
    smtMetaJunction* h = junction();
    smtMetaTrack* gh = Run(junction(), h, true, 300.0f);
    Run(h, junction(), false, 300.0f);
    smtMetaTrack* dead = Run(junction(), junction(), true, 300.0f);
    struct Row
    {
        smtMetaTrack* own;
        smtMetaTrack* next;
    };
    for (const Row& row : {Row{ab, bc}, Row{gh, nullptr}, Row{dead, nullptr}})
        for (int draw = 0; draw < 8; ++draw)
        {
            lsnMetaBehaviour_S& skier = SkierAlong(PisteOf(row.own), 150.0f, 0.0f, 1.0f);
            skier.PrepareNextTrack();
            EXPECT_EQ(row.next, skier.m_oPosition.m_pNextMetaTrack) << draw;
            EXPECT_EQ(row.next ? 0 : -1, skier.m_oPosition.m_iNextLane);
        }
}

// A piste laid over a demo-city road lane (its lane carries cars, so the skier rides the car
// type): going down an uphill lane the skier's distance falls and its traffic position follows it
// back along the lane, as it follows a skier going down a downhill lane forwards; an uphill
// skier is placed from the lane's end node, starts again at the lane's length and ends at 0 (a
// downhill one at the length), fading out over its last second there.
TEST_F(SkierBehaviour, OnAnUphillLaneTheTrafficPositionFollowsTheSkierBack)
{
    smtMetaTrack* road = InnerTrack(false);
    ASSERT_NE(nullptr, road);
    const s32 index = CarLane(road, false);
    struct Row
    {
        bool uphill;
        f32 sign;
    };
    for (const Row& row : {Row{true, -1.0f}, Row{false, 1.0f}})
    {
        m_vBindings.push_back(std::make_unique<tfTrafficBinding>(1));
        auto* raw = OX_NEW(10) tfPiste(road, m_vBindings.back().get(), row.uphill, (u32)index);
        m_vPistes.push_back(lsnMetaLane::s_Wrap(raw));
        lsnMetaLane_S& piste = *raw;
        const f32 length = piste.GetLength();
        ASSERT_GT(length, 30.0f);
        m_vSkiers.push_back(lsnMetaBehaviour_S::s_Create(Actor("skier", lsnEActorClass_PEDESTRIAN), &piste));
        auto& skier = static_cast<lsnMetaBehaviour_S&>(*m_vSkiers.back());
        skier.m_iVehicleType = (s32)m_uCar;
        skier.m_oPosition.m_uVehicleType = m_uCar;
        skier.m_iStyle = 1;
        skier.m_fLateralOffset = 0.0f;
        skier.m_fSpeed = 1.0f;
        ASSERT_TRUE(skier.PlaceAt(5.0f));
        EXPECT_FLOAT_EQ(row.uphill ? length - 5.0f : 5.0f, skier.m_fDistance);
        // The first projection counts along the metatrack, whose start lies apart from the lane's:
        // the traffic point moves off the skier once, then keeps its distance to it.
        skier.Update(Frame(0.1f), lsnMetaBehaviourPtr());
        const f32 first = skier.m_fDistance;
        const P3f from = skier.m_vGroundPoint;
        const P3f start = skier.m_vGroundPoint - skier.m_oPosition.m_vPosition;
        f32 last = first;
        for (int frame = 0; frame < 20; ++frame)
        {
            skier.Update(Frame(0.1f), lsnMetaBehaviourPtr());
            EXPECT_LT(0.0f, row.sign * (skier.m_fDistance - last)) << frame;
            last = skier.m_fDistance;
            const P3f gap = skier.m_vGroundPoint - skier.m_oPosition.m_vPosition;
            EXPECT_NEAR(0.0f, std::hypot(gap.x - start.x, gap.y - start.y), 0.05f) << "followed, frame " << frame;
            EXPECT_FALSE(skier.IsAtEnd());
        }
        const P3f went = skier.m_vGroundPoint - from;
        EXPECT_NEAR(row.sign * (skier.m_fDistance - first), std::hypot(went.x, went.y), 0.05f) << "it went on";
        EXPECT_GT(std::hypot(went.x, went.y), 5.0f);
        // On to the end of its way, where the lane lets it go.
        for (int frame = 0; frame < 400 && !skier.IsAtEnd(); ++frame)
            skier.Update(Frame(0.1f), lsnMetaBehaviourPtr());
        EXPECT_TRUE(skier.IsAtEnd()) << row.uphill;
        skier.ResetDistance();
        EXPECT_FLOAT_EQ(row.uphill ? length : 0.0f, skier.m_fDistance);
        EXPECT_FALSE(skier.IsAtEnd());
    }
    lsnMetaBehaviour_S& uphill = static_cast<lsnMetaBehaviour_S&>(*m_vSkiers.front());
    lsnMetaBehaviour_S& downhill = static_cast<lsnMetaBehaviour_S&>(*m_vSkiers.back());
    const f32 length = uphill.m_pLane->GetLength();
    struct End
    {
        lsnMetaBehaviour_S* skier;
        f32 distance;
        bool end;
    };
    for (const End& row :
         {End{&uphill, 0.01f, false}, End{&uphill, 0.0f, true}, End{&uphill, -0.01f, true}, End{&uphill, length, false},
          End{&downhill, length - 0.01f, false}, End{&downhill, length, true}, End{&downhill, 0.0f, false}})
    {
        row.skier->m_fDistance = row.distance;
        EXPECT_EQ(row.end, row.skier->IsAtEnd()) << (row.skier == &uphill) << " " << row.distance;
    }
    uphill.m_fDistance = 0.5f;
    uphill.m_bFadingIn = false;
    uphill.m_oPosition.m_pNextMetaTrack = nullptr;
    uphill.UpdateFade(Frame(0.1f), 1.0f);
    EXPECT_FLOAT_EQ(0.5f, uphill.m_fAlpha) << "half a second from its end";
}
