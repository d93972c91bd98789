/*
 * Drives whole network updates on a small city and checks the lines, junctions, notifications and
 * collision reports that result. Roads, trims and route records go into the manager's change set,
 * UpdateNetwork resolves them as a preview or a commit, and ClearChanges empties the set before
 * the next step. A preview leaves the manager's own lists of lines and junctions as they were; a
 * commit changes them. The five suite names stand for one fixture, and tables whose rows need an
 * untouched city call TearDown and SetUp themselves, because the framework does so once per test.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "TestSupport/tfRecordingLog.h"
#include "cmBaseManager.h"
#include "sltLayoutMarker.h"
#include "stNetworkUpdateKit.h"

namespace
{
// Keeps the type of each notification in order of arrival and drops the other two arguments, so a
// test can compare the whole sequence at once.
class stUpdateListener : public cmBaseManager
{
public:
    stUpdateListener() { m_sName = "stUpdateListener"; }
    void OnNotify(s32 type, s32 param, void* data) override
    {
        (void)param;
        (void)data;
        m_vTypes.push_back(type);
    }
    std::vector<s32> m_vTypes;
};

using NetworkUpdateCommit = stNetworkUpdateKit;
using NetworkUpdateEditing = stNetworkUpdateKit;
using NetworkUpdateCrossings = stNetworkUpdateKit;
using NetworkUpdateJunctions = stNetworkUpdateKit;
using NetworkUpdateFaults = stNetworkUpdateKit;

f32 TotalLength(const stTransportManager& manager) { return (f32)manager.GetTotalLength(); }
} // namespace

TEST_F(NetworkUpdateCommit, EmptyChangeSetStillSendsBothNotifications)
{
    stUpdateListener listener;
    ASSERT_TRUE(listener.Init());
    struct Case
    {
        bool preview;
        std::vector<s32> types;
    };
    // Whole vectors are compared, so number and order count: a commit sends 39 and then 31 even
    // with nothing to do, and a preview sends nothing.
    const Case cases[] = {{false, {39, 31}}, {true, {}}};
    for (const Case& c : cases)
    {
        listener.m_vTypes.clear();
        EXPECT_FALSE(m_pManager->UpdateNetwork(c.preview));
        EXPECT_EQ(c.types, listener.m_vTypes) << c.preview;
        // The commit's ending ran: nothing stays deferred.
        EXPECT_FALSE(m_pManager->IsDeferring());
        EXPECT_TRUE(m_pManager->GetDeferredConnectors().empty());
    }
    // The listener is a local object, so it has to leave before the test returns and its memory
    // goes away.
    EXPECT_TRUE(listener.Exit());
}

TEST_F(NetworkUpdateCommit, SplitRequestAndModeChooseTheArea)
{
    struct Case
    {
        bool request;
        stESplittingForceMode mode;
        bool split;
    };
    // With DISABLED the request decides. The two FORCE modes override it: FORCE_USING splits
    // without a request, FORCE_NOT_USING keeps one area despite one.
    const Case cases[] = {
        {false, stESplittingForceMode_DISABLED, false},       {true, stESplittingForceMode_DISABLED, true},
        {true, stESplittingForceMode_FORCE_NOT_USING, false}, {false, stESplittingForceMode_FORCE_USING, true},
        {true, stESplittingForceMode_FORCE_USING, true},      {false, stESplittingForceMode_FORCE_NOT_USING, false},
    };
    for (const Case& c : cases)
    {
        m_pManager->ClearChanges(true);
        m_pManager->SetSplitForceMode(c.mode);
        m_pManager->AddPlacedLine(Draw(P3f(0, 0, 0), P3f(80, 0, 0)));
        m_pManager->SetSplitMode(c.request);
        EXPECT_TRUE(m_pManager->UpdateNetwork(true));
        const sbNetworkChangeSet& changes = m_pManager->GetChangeSet();
        // The two results exclude each other: when split, the boxes are filled and the common area
        // stays empty; otherwise it is the reverse.
        EXPECT_EQ(c.split, !changes.m_vSplitBoxes.empty()) << c.request << " " << (s32)c.mode;
        EXPECT_EQ(c.split, changes.m_oArea.IsEmpty()) << c.request << " " << (s32)c.mode;
    }
}

TEST_F(NetworkUpdateCommit, TwoFarLinesGiveTwoBoxesAndBothCommit)
{
    m_pManager->AddPlacedLine(Draw(P3f(0, 0, 0), P3f(80, 0, 0)));
    // There are 920 units between x = 80 and x = 1000, far enough apart for each road to get its
    // own box. The lengths add up to 80 + 80 = 160.
    m_pManager->AddPlacedLine(Draw(P3f(1000, 0, 0), P3f(1080, 0, 0)));
    m_pManager->SetSplitMode(true);
    EXPECT_TRUE(m_pManager->UpdateNetwork(false));
    EXPECT_EQ(2u, m_pManager->GetChangeSet().m_vSplitBoxes.size());
    EXPECT_EQ(2u, m_pManager->GetLines().size());
    EXPECT_NEAR(160.0f, TotalLength(*m_pManager), 1e-3f);
}

TEST_F(NetworkUpdateCommit, RemovingALineAtAJunction)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<P3f, P3f>> roads;
        P3f removedA, removedB;
        u32 junctionsAfter;
        u32 linesAfter;
    };
    const Case cases[] = {
        // Two lines meet: the junction goes and the other line is rebuilt alone.
        {"two",
         {{P3f(0, 0, 0), P3f(200, 0, 0)}, {P3f(200, 0, 0), P3f(200, 200, 0)}},
         P3f(200, 0, 0),
         P3f(200, 200, 0),
         0,
         1},
        // Three lines meet: the junction stays with two.
        {"three",
         {{P3f(0, 0, 0), P3f(200, 0, 0)}, {P3f(100, 0, 0), P3f(100, 200, 0)}},
         P3f(100, 0, 0),
         P3f(100, 200, 0),
         1,
         2},
    };
    for (const Case& c : cases)
    {
        TearDown();
        SetUp();
        // The former world's records name freed entities, whose addresses new ones may take.
        m_vDestroyed.clear();
        for (const auto& road : c.roads)
            Place(road.first, road.second);
        stCoTransportLine* removed = LineAt(c.removedA, c.removedB);
        ASSERT_NE(nullptr, removed) << c.name;
        ASSERT_EQ(1u, m_pManager->GetJunctions().size()) << c.name;
        // Taken before the removal, since afterwards the junction may have left the manager's list
        // and index 0 may not exist.
        ceEntity* junction = m_pManager->GetJunctions()[0]->GetEntity();
        m_pManager->RemoveLine(removed);
        m_pEntities->DisableEntity(removed->GetEntity());
        EXPECT_EQ(c.junctionsAfter, m_pManager->GetJunctions().size()) << c.name;
        EXPECT_EQ(c.linesAfter, m_pManager->GetLines().size()) << c.name;
        // Asking for exactly one record also catches a junction that is destroyed twice.
        const bool destroyed = std::count(m_vDestroyed.begin(), m_vDestroyed.end(), junction) == 1;
        EXPECT_EQ(c.junctionsAfter == 0, destroyed) << c.name;
        // The side road had split the first road at (100, 0). With it gone, the two halves are not
        // merged back but stay separate lines on a junction of two plugs.
        if (c.junctionsAfter)
        {
            EXPECT_EQ(2u, m_pManager->GetJunctions()[0]->GetJunctionConnector()->GetAttachedPlugs().size());
        }
        for (stCoTransportLine* line : m_pManager->GetLines())
            EXPECT_TRUE(line->IsEnabled()) << c.name;
    }
    // A dead-end junction with its only line gone is destroyed.
    TearDown();
    SetUp();
    Place(P3f(0, 0, 0), P3f(200, 0, 0));
    Place(P3f(200, 0, 0), P3f(200, 200, 0));
    stCoTransportJunction* corner = m_pManager->GetJunctions()[0];
    stCoTransportLine* kept = LineAt(P3f(0, 0, 0), P3f(200, 0, 0));
    // One road of the corner is unplugged while the other is left alone, and a single road is
    // already too few for the junction to stand.
    kept->GetPlug(1)->Disconnect();
    EXPECT_TRUE(m_pManager->DestroyJunctionIfUnused(corner->GetConnector()));
    EXPECT_FALSE(corner->GetEntity()->IsEnabled());
}

TEST_F(NetworkUpdateEditing, RoadsDrawnOverAnExistingRoad)
{
    struct Case
    {
        const char* name;
        P3f a, b;
        u32 lines;
        f32 length;
    };
    // An overlap is not laid twice. In "half over" the stretch from 120 to 200 exists already, so
    // 200 to 320 adds 120 and the total is 320.
    const Case cases[] = {
        {"exactly over", P3f(0, 0, 0), P3f(200, 0, 0), 1, 200.0f},
        {"inside", P3f(40, 0, 0), P3f(160, 0, 0), 1, 200.0f},
        // Only the part beyond the end is new; it continues the road straight.
        {"half over", P3f(120, 0, 0), P3f(320, 0, 0), 1, 320.0f},
    };
    for (const Case& c : cases)
    {
        TearDown();
        SetUp();
        Place(P3f(0, 0, 0), P3f(200, 0, 0));
        Place(c.a, c.b);
        EXPECT_EQ(c.lines, m_pManager->GetLines().size()) << c.name;
        EXPECT_NEAR(c.length, TotalLength(*m_pManager), 1e-2f) << c.name;
        EXPECT_TRUE(m_pManager->GetJunctions().empty()) << c.name;
    }
}

TEST_F(NetworkUpdateEditing, DanglingEndsJoinAPlacedRoad)
{
    struct Case
    {
        const char* name;
        P3f endA, endB; // the existing road, its free end at endB
        bool joined;
    };
    // The first two rows leave the same gap of 8 below the new road and differ in angle: the
    // second road runs 86.6 along x and 50 along y, which is 30 degrees to the new one, and does
    // not join.
    const Case cases[] = {
        {"square, 8 away", P3f(100, -100, 0), P3f(100, -8, 0), true},
        {"30 degrees", P3f(100 - 86.6f, -50 - 8, 0), P3f(100, -8, 0), false},
        {"too far", P3f(100, -140, 0), P3f(100, -40, 0), false},
    };
    for (const Case& c : cases)
    {
        TearDown();
        SetUp();
        Place(c.endA, c.endB);
        Place(P3f(0, 0, 0), P3f(200, 0, 0));
        // A join ends the old road at a junction on the new one.
        EXPECT_EQ(c.joined ? 1u : 0u, m_pManager->GetJunctions().size()) << c.name;
        // A join splits the new road, so its two halves and the old road make 3; without one both
        // roads stay whole.
        EXPECT_EQ(c.joined ? 3u : 2u, m_pManager->GetLines().size()) << c.name;
    }
}

TEST_F(NetworkUpdateEditing, TrimmingTheEndRemovesATwoLineJunction)
{
    Place(P3f(0, 0, 0), P3f(200, 0, 0));
    Place(P3f(200, 0, 0), P3f(200, 120, 0));
    ASSERT_EQ(1u, m_pManager->GetJunctions().size());
    stCoTransportLine* road = LineAt(P3f(0, 0, 0), P3f(200, 0, 0));
    ASSERT_NE(nullptr, road);
    // A road of 200 in 5 sections has 40 in each, with indices 0 to 4; the trims below use these
    // indices.
    ASSERT_EQ(5u, road->GetSectionCount(true));
    struct Case
    {
        s32 a, b;
        bool applied;
    };
    // Indices past the sections, or reaching neither end, are ignored.
    const Case cases[] = {{10, 4, false}, {3, 7, false}, {0, 9, false}, {3, 4, true}};
    // The rows share one city, so the trim that takes effect has to come last: it removes the
    // junction that the earlier rows expect to find.
    for (const Case& c : cases)
    {
        m_pManager->AddTrim({road->GetEntity(), c.a, c.b});
        // True even for an ignored trim, because the change set was not empty.
        EXPECT_TRUE(m_pManager->UpdateNetwork(false));
        m_pManager->ClearChanges(false);
        EXPECT_EQ(c.applied ? 0u : 1u, m_pManager->GetJunctions().size()) << c.a << "," << c.b;
    }
    // Sections 3 and 4 are gone, leaving 3 * 40 = 120. The pointer taken before the trims is still
    // used here, so the road has to be shortened in place rather than replaced.
    EXPECT_NEAR(120.0f, road->GetLength(true), 1e-3f);
    stCoTransportLine* other = LineAt(P3f(200, 0, 0), P3f(200, 120, 0));
    ASSERT_NE(nullptr, other);
    EXPECT_EQ(nullptr, other->GetPlug(0)->GetConnectedConnector());
    EXPECT_TRUE(other->IsEnabled());
}

TEST_F(NetworkUpdateEditing, MergingKeepsTheSmallerCreationNumber)
{
    m_pManager->AddPlacedLine(Draw(P3f(0, 0, 0), P3f(120, 0, 0)));
    m_pManager->AddPlacedLine(Draw(P3f(120, 0, 0), P3f(240, 0, 0)));
    EXPECT_TRUE(m_pManager->UpdateNetwork(true));
    u32 previewLines = 0;
    // The touched components are stored by base type, so the cast picks out the lines. The two
    // roads must have become a single line of 120 + 120 = 240 that carries stamp 1.
    for (ceComponent* component : m_pManager->GetTouchedComponents())
        if (auto* line = dynamic_cast<stCoTransportLine*>(component))
        {
            ++previewLines;
            EXPECT_EQ(1u, line->m_uPreviewStamp);
            EXPECT_NEAR(240.0f, line->GetLength(true), 1e-3f);
        }
    EXPECT_EQ(1u, previewLines);
    EXPECT_TRUE(m_pManager->GetLines().empty());
}

TEST_F(NetworkUpdateCrossings, CrossingsByPrototypeAndMode)
{
    struct Case
    {
        const char* name;
        bool allow;
        bool preview;
        u32 lines;
        u32 junctions;
        // Where the placed road's collision reports stand: the start of its section
        // that meets the other road (its sections start every 40 from y = 0).
        std::vector<P3f> collisions;
        bool filtered = false; // the crossing filter makes the two roads ignore each other
    };
    // Allowed and committed, each road is cut in two at (100, 100), which gives 4 lines. In a
    // preview the manager still counts just the first road. A crossing that is not made is
    // reported in the preview; the commit reports nothing and leaves both roads whole, without a
    // junction.
    const Case cases[] = {
        {"allowed, commit", true, false, 4, 1, {}},
        {"allowed, preview", true, true, 1, 0, {}},
        {"forbidden, commit", false, false, 2, 0, {}},
        {"forbidden, preview", false, true, 1, 0, {P3f(100, 80, 0)}},
        {"allowed but filtered, commit", true, false, 2, 0, {}, true},
        {"allowed but filtered, preview", true, true, 1, 0, {P3f(100, 80, 0)}, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        ceEntityPrototype* road = c.allow ? m_pRoad : Road(false);
        m_pManager->AddPlacedLine(Draw(P3f(0, 100, 0), P3f(200, 100, 0), road));
        m_pManager->UpdateNetwork(false);
        m_pManager->ClearChanges(false);
        // Set after the first road is in place, so it acts on the crossing alone. It ignores
        // whichever two shapes it is asked about, and the crossing then behaves like a forbidden
        // one although the prototype allows it.
        if (c.filtered)
            m_pManager->SetCrossingFilter([](sclCollisionShape*, sclCollisionShape*, bool& ignore) {
                ignore = true;
                return true;
            });
        ceEntity* placed = Draw(P3f(100, 0, 0), P3f(100, 200, 0), road);
        m_pManager->AddPlacedLine(placed);
        m_pManager->UpdateNetwork(c.preview);
        EXPECT_EQ(c.lines, m_pManager->GetLines().size());
        EXPECT_EQ(c.junctions, m_pManager->GetJunctions().size());
        const std::vector<P3f> found = FeedbackPositions(placed, scnEFeedbackStandardInfo_ERROR_ROAD_COLLISION);
        ASSERT_EQ(c.collisions.size(), found.size());
        for (size_t i = 0; i < found.size(); ++i)
        {
            EXPECT_NEAR(c.collisions[i].x, found[i].x, 1e-3f);
            EXPECT_NEAR(c.collisions[i].y, found[i].y, 1e-3f);
            EXPECT_NEAR(c.collisions[i].z, found[i].z, 1e-3f);
        }
    }
}

TEST_F(NetworkUpdateCrossings, StraightContinuationIsNoCollision)
{
    ceEntityPrototype* road = Road(false);
    m_pManager->AddPlacedLine(Draw(P3f(0, 0, 0), P3f(120, 0, 0), road));
    m_pManager->UpdateNetwork(false);
    m_pManager->ClearChanges(false);
    // The preview has to come first because both passes share one city: after the commit the
    // second road would already lie where the preview draws it.
    for (bool preview : {true, false})
    {
        ceEntity* placed = Draw(P3f(120, 0, 0), P3f(240, 0, 0), road);
        m_pManager->ClearChanges(true);
        m_pManager->AddPlacedLine(placed);
        m_pManager->UpdateNetwork(preview);
        EXPECT_EQ(0u, CountFeedback(placed, scnEFeedbackStandardInfo_ERROR_ROAD_COLLISION)) << preview;
    }
    EXPECT_EQ(1u, m_pManager->GetLines().size());
    EXPECT_NEAR(240.0f, TotalLength(*m_pManager), 1e-3f);
}

TEST_F(NetworkUpdateCrossings, AStraightContinuationOfAnotherPrototypeCollides)
{
    m_pManager->AddPlacedLine(Draw(P3f(0, 0, 0), P3f(120, 0, 0), Road(false)));
    m_pManager->UpdateNetwork(false);
    m_pManager->ClearChanges(false);
    ceEntity* placed = Draw(P3f(120, 0, 0), P3f(240, 0, 0), Road(false));
    m_pManager->AddPlacedLine(placed);
    // Run as a preview because the forbidden commit in CrossingsByPrototypeAndMode leaves no
    // collision report to look at.
    m_pManager->UpdateNetwork(true);
    // Straight on, but not the same prototype: one collision, at the start of the
    // placed road's first section.
    const std::vector<P3f> found = FeedbackPositions(placed, scnEFeedbackStandardInfo_ERROR_ROAD_COLLISION);
    ASSERT_EQ(1u, found.size());
    EXPECT_NEAR(120.0f, found[0].x, 1e-3f);
    EXPECT_NEAR(0.0f, found[0].y, 1e-3f);
    EXPECT_NEAR(0.0f, found[0].z, 1e-3f);
}

// A curved road whose two ends meet the two ends of a one-section road, one
// meeting straight on and the other at a right angle. The pair compared is the
// last that meets, the other road's start tried before its end: the meeting at
// the other road's end decides. Were the placed road's end plugs tried first,
// each row would come out the other way.
TEST_F(NetworkUpdateCrossings, TheOtherRoadsEndIsTriedLast)
{
    struct Case
    {
        const char* name;
        std::vector<P3f> path;
        bool collides;
    };
    // The other road runs from (0, 0) to (40, 0). The first path leaves (40, 0) towards +x,
    // straight on, and returns to (0, 0) square from below. The second leaves (40, 0) downwards
    // and returns from (-40, 0), straight on. The meeting at (40, 0) decides, so the first row is
    // no collision and the second is one.
    const Case cases[] = {
        {"straight on from its end, back square to its start",
         {P3f(40, 0, 0), P3f(80, 0, 0), P3f(80, -80, 0), P3f(0, -80, 0), P3f(0, 0, 0)},
         false},
        {"square from its end, back straight on to its start",
         {P3f(40, 0, 0), P3f(40, -80, 0), P3f(-40, -80, 0), P3f(-40, 0, 0), P3f(0, 0, 0)},
         true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        ceEntityPrototype* road = Road(false);
        m_pManager->AddPlacedLine(Draw(P3f(0, 0, 0), P3f(40, 0, 0), road));
        m_pManager->UpdateNetwork(false);
        m_pManager->ClearChanges(false);
        ceEntity* placed = DrawPath(c.path, road);
        m_pManager->AddPlacedLine(placed);
        m_pManager->UpdateNetwork(true);
        EXPECT_EQ(c.collides, CountFeedback(placed, scnEFeedbackStandardInfo_ERROR_ROAD_COLLISION) > 0);
    }
}

// A crossing whose lines' footprints overlap but whose volumes do not (a road
// passing over another) never breaks the lower one up; one whose volumes overlap
// stands whether the placed road may break crossed lines up or not.
TEST_F(NetworkUpdateCrossings, BreakingUpACrossedLineAndTheFootprint)
{
    struct Case
    {
        const char* name;
        f32 height; // of the placed road above the other
        bool breakUp;
        u32 lines;
        u32 junctions;
    };
    const Case cases[] = {
        {"level, may break up", 0.0f, true, 4, 1},
        {"level, may not break up", 0.0f, false, 4, 1},
        {"passing over, may break up", 30.0f, true, 2, 0},
        {"passing over, may not break up", 30.0f, false, 2, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        ceEntityPrototype* road = Road(true);
        static_cast<stPsTransportLine*>(road->GetSection(stCoTransportLine::E_SECTION_TRANSPORTLINE, false))
            ->m_bAllowCrossedLineBreakUp = c.breakUp;
        m_pManager->AddPlacedLine(Draw(P3f(0, 100, 0), P3f(200, 100, 0), road));
        m_pManager->UpdateNetwork(false);
        m_pManager->ClearChanges(false);
        // Both ends get the same height, so at 30 the road runs level above the other and does not
        // climb through it.
        m_pManager->AddPlacedLine(Draw(P3f(100, 0, c.height), P3f(100, 200, c.height), road));
        m_pManager->UpdateNetwork(false);
        EXPECT_EQ(c.lines, m_pManager->GetLines().size());
        EXPECT_EQ(c.junctions, m_pManager->GetJunctions().size());
    }
}

TEST_F(NetworkUpdateCrossings, EndsShortOfARoadByLessThanTheReach)
{
    // The reach is 0.4 of the junction distance (0.01 without placement rules).
    struct Case
    {
        f32 gap;
        u32 junctions;
    };
    // The reach is 0.4 * 0.01 = 0.004: a gap of 0.003 lies within it and 0.02 beyond it, while 0
    // is an end exactly on the road.
    const Case cases[] = {{0.003f, 1}, {0.0f, 1}, {0.02f, 0}};
    for (const Case& c : cases)
    {
        TearDown();
        SetUp();
        Place(P3f(0, 0, 0), P3f(200, 0, 0));
        // It is the new road's own end that falls short here. In DanglingEndsJoinAPlacedRoad the
        // short end is already in the city, and there a gap of 8 is still closed.
        Place(P3f(100, 200, 0), P3f(100, c.gap, 0));
        EXPECT_EQ(c.junctions, m_pManager->GetJunctions().size()) << c.gap;
        EXPECT_EQ(c.junctions ? 3u : 2u, m_pManager->GetLines().size()) << c.gap;
    }
}

TEST_F(NetworkUpdateJunctions, EndsMeetingAtAPoint)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<P3f, P3f>> roads;
        bool otherPrototype; // the last road of another prototype
        u32 lines;
        std::vector<u32> plugs;
    };
    const P3f o(100, 100, 0);
    // An empty plugs list means no junction. Two ends in line with one prototype become one line;
    // a third road then meets that line in its middle and splits it again, giving 3 lines and a
    // junction of 3 plugs. The fourth road joins the junction already there.
    const Case cases[] = {
        {"straight, same prototype", {{P3f(0, 100, 0), o}, {o, P3f(200, 100, 0)}}, false, 1, {}},
        {"straight, other prototype", {{P3f(0, 100, 0), o}, {o, P3f(200, 100, 0)}}, true, 2, {2}},
        {"three ends", {{P3f(0, 100, 0), o}, {o, P3f(200, 100, 0)}, {o, P3f(100, 0, 0)}}, false, 3, {3}},
        {"a fourth joins",
         {{P3f(0, 100, 0), o}, {o, P3f(200, 100, 0)}, {o, P3f(100, 0, 0)}, {P3f(100, 200, 0), o}},
         false,
         4,
         {4}},
    };
    for (const Case& c : cases)
    {
        TearDown();
        SetUp();
        ceEntityPrototype* other = Road(true);
        for (size_t i = 0; i < c.roads.size(); ++i)
        {
            m_pManager->ClearChanges(true);
            const bool last = i + 1 == c.roads.size();
            m_pManager->AddPlacedLine(
                Draw(c.roads[i].first, c.roads[i].second, last && c.otherPrototype ? other : m_pRoad));
            m_pManager->UpdateNetwork(false);
            m_pManager->ClearChanges(false);
        }
        EXPECT_EQ(c.lines, m_pManager->GetLines().size()) << c.name;
        EXPECT_EQ(c.plugs, JunctionPlugCounts()) << c.name;
    }
}

TEST_F(NetworkUpdateFaults, OverlapSplittingStopsAtItsDepthCap)
{
    // Seventy short roads along x with gaps: a road over all of them splits
    // once per road it meets.
    for (u32 i = 0; i < 70; ++i)
        Place(P3f(4.0f * (f32)i + 1.0f, 0, 0), P3f(4.0f * (f32)i + 3.0f, 0, 0));
    tfRecordingLog log;
    // The long road runs from 0 to 280 over short ones at 1 to 3, 5 to 7 and so on up to 277 to
    // 279. Seventy overlaps are more than the 64 levels allowed, so the cap is reached.
    Place(P3f(0, 0, 0), P3f(4.0f * 70.0f, 0, 0));
    // Together the two counts say that the one error is the depth message, and that it comes once
    // rather than for each road left over.
    EXPECT_EQ(1u, log.Count(oxLogType_ERROR));
    EXPECT_EQ(1u, log.Count(oxLogType_ERROR, "stTransportManager: overlap splitting stopped at depth 64"));
}

TEST_F(NetworkUpdateFaults, SceneResetLeavesNoPreviewTrace)
{
    Place(P3f(0, 100, 0), P3f(200, 100, 0));
    // The preview crosses the placed road, so connectors get hidden and preview pieces are made;
    // the two asserts confirm that the reset has something to undo.
    Place(P3f(100, 0, 0), P3f(100, 200, 0), true);
    // A copy, like the two lists below: Reset empties the manager's list, and the test still needs
    // the entries.
    const oxVector<stConnectorBase*> hidden = m_pManager->GetHiddenConnectors();
    ASSERT_FALSE(hidden.empty());
    ASSERT_LT(0u, m_pManager->GetPreviewPool().GetCount());
    // Forgets what was shown while the preview was built, so the count further down starts at the
    // reset.
    m_vShown.clear();
    const oxVector<stCoTransportJunction*> junctions = m_pManager->GetJunctions();
    const oxVector<stCoTransportLine*> lines = m_pManager->GetLines();
    EXPECT_TRUE(m_pManager->Reset(0));
    // The lists went with the scene: the entities leave as the city would.
    for (stCoTransportJunction* junction : junctions)
        m_pEntities->DisableEntity(junction->GetEntity());
    for (stCoTransportLine* line : lines)
        m_pEntities->DisableEntity(line->GetEntity());
    // Each hidden connector must be shown again exactly once: none would leave a road invisible,
    // two would mean it was restored twice.
    for (stConnectorBase* connector : hidden)
        EXPECT_EQ(1u, CountShown(connector->GetEntity(), true));
    EXPECT_EQ(0u, m_pManager->GetPreviewPool().GetCount());
    EXPECT_TRUE(m_pManager->GetHiddenConnectors().empty());
    EXPECT_FALSE(m_pManager->IsPreviewing());
}

TEST_F(NetworkUpdateEditing, RouteRecordsFollowTheirSections)
{
    Place(P3f(0, 100, 0), P3f(200, 100, 0));
    stCoTransportLine* existing = m_pManager->GetLines()[0];
    ctTag* first = m_pTags->DeclareTag("RouteStart");
    ctTag* second = m_pTags->DeclareTag("RouteEnd");
    ceEntity* drawn = Draw(P3f(100, 0, 0), P3f(100, 200, 0));
    struct Case
    {
        const char* name;
        stCoTransportLine* line;
        s32 section;
    };
    // Section 2 of the existing road covers x = 80 to 120 and so contains the crossing at x = 100;
    // section 3 of the new road covers y = 120 to 160 and lies beyond it. The records are read
    // back later by the same index as these rows.
    const Case cases[] = {{"on a line of the city", existing, 2}, {"on the placed line", LineOf(drawn), 3}};
    for (const Case& c : cases)
    {
        sbRouteRecord record;
        record.m_iSection = c.section;
        record.m_pLine = c.line;
        record.m_pFirstTag = first;
        record.m_pSecondTag = second;
        m_pManager->AddRouteRecord(record);
    }
    m_pManager->AddPlacedLine(drawn);
    EXPECT_TRUE(m_pManager->UpdateNetwork(false));
    // The crossing cuts both lines, so the line first named in a record may no longer be the one
    // in the city. The marker attached to the record tells which line now holds the section.
    const oxVector<sbRouteRecord> records = m_pManager->GetChangeSet().m_vRouteRecords;
    ASSERT_EQ(2u, records.size());
    for (size_t i = 0; i < records.size(); ++i)
    {
        const sltLayoutMarker* marker = records[i].m_pAttachment.get();
        ASSERT_NE(nullptr, marker) << cases[i].name;
        stCoTransportLine* holder = marker->m_pOwner;
        ASSERT_NE(nullptr, holder) << cases[i].name;
        EXPECT_TRUE(holder->IsEnabled()) << cases[i].name;
        EXPECT_LE(0, holder->FindSectionWithMarker(marker, true)) << cases[i].name;
        EXPECT_EQ(first, marker->m_pFirstTag) << cases[i].name;
    }
    // The placed line's section from y = 120 to 160 lies on the piece above the crossing.
    const stCoTransportLine* piece = records[1].m_pAttachment->m_pOwner;
    // The piece above the crossing runs from y = 100 to 200. Taking the larger y of its two plugs
    // makes the check independent of its direction; on the lower piece the result would be 100.
    EXPECT_NEAR(200.0f, std::max(piece->GetPlug(0)->GetPosition().y, piece->GetPlug(1)->GetPosition().y), 1e-3f);
    m_pManager->ClearChanges(false);
}
