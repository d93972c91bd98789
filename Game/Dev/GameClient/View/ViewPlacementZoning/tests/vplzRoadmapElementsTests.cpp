// The road-map elements: a road set from a polyline or an existing line, its
// network road and line width, and the kinds each element answers.
#include <gtest/gtest.h>

#include "TestSupport/sbSimTestFixture.h"
#include "TestSupport/stNetworkUpdateWorld.h"
#include "ceEntityPrototype.h"
#include "sbEPrototypeSection.h"
#include "stConnectorPlug.h"
#include "stCoTransportLine.h"
#include "stPsTransportLine.h"
#include "vplzRoadmapElement.h"

namespace
{
// The simulation test base and the network world are joined in one fixture, so a test can call
// Draw and get an entity whose line component is ready to be read. Their lifetimes are nested: the
// simulation comes up before the world opens and goes down after it closes.
struct RoadmapElements : sbSimTest, stNetworkUpdateWorld
{
    void SetUp() override
    {
        sbSimTest::SetUp();
        // A fatal failure in SetUp makes gtest skip the test body but still run TearDown, so Close
        // also runs after an Open that failed.
        ASSERT_TRUE(Open());
    }
    void TearDown() override
    {
        Close();
        sbSimTest::TearDown();
    }
    // The component is looked up by its type and cast without a check, so the type constant and
    // the cast have to name the same class. A null entity gives null, which the caller's ASSERT_NE
    // reports.
    static stCoTransportLine* LineOf(ceEntity* entity)
    {
        return entity ? static_cast<stCoTransportLine*>(entity->GetComponent(stCoTransportLine::E_COMPONENT_TYPE))
                      : nullptr;
    }
};
} // namespace

TEST_F(RoadmapElements, PolylineNeedsTwoPoints)
{
    vplzRoad road;
    // One road goes through all the rows. These ends are what the first row expects to find
    // unchanged after its single point is refused.
    road.SetAdding(P2f(1.f, 1.f), P2f(2.f, 2.f), nullptr);
    const struct
    {
        const char* label;
        oxVector<P2f> points;
        // Selects TESTING or ADDING on success. The one-point row passes true and still expects
        // ADDING, because a refused call must not touch the type.
        bool testing;
        bool answer;
        vplzERoadPlaceType type;
        P2f start;
        P2f end;
    } rows[] = {
        {"one point", {P2f(5.f, 5.f)}, true, false, vplzERoadPlaceType_ADDING, P2f(1.f, 1.f), P2f(2.f, 2.f)},
        {"testing",
         {P2f(0.f, 0.f), P2f(3.f, 0.f), P2f(3.f, 4.f)},
         true,
         true,
         vplzERoadPlaceType_TESTING,
         P2f(0.f, 0.f),
         P2f(3.f, 4.f)},
        {"adding",
         {P2f(7.f, 0.f), P2f(9.f, 0.f)},
         false,
         true,
         vplzERoadPlaceType_ADDING,
         P2f(7.f, 0.f),
         P2f(9.f, 0.f)},
    };
    for (const auto& row : rows)
    {
        // Taken before the call, since a refused polyline must leave the old one in place. The
        // accepted rows go from three points to two, which shows that the points are replaced and
        // not appended.
        const size_t before = road.GetRoadPolyline().size();
        EXPECT_EQ(row.answer, road.SetFromPolyline(row.points, row.testing, nullptr)) << row.label;
        EXPECT_EQ(row.type, road.GetPlaceType()) << row.label;
        EXPECT_EQ(row.start, road.GetStart()) << row.label;
        EXPECT_EQ(row.end, road.GetEnd()) << row.label;
        EXPECT_EQ(row.answer ? row.points.size() : before, road.GetRoadPolyline().size()) << row.label;
    }
}

TEST_F(RoadmapElements, ExistingLineTakesItsPlugsAndKeepsAMissingEnd)
{
    ceEntity* entity = Draw(P3f(0, 0, 0), P3f(80, 0, 0));
    stCoTransportLine* line = LineOf(entity);
    ASSERT_NE(nullptr, line);
    vplzRoad road;
    // A value the line's plugs do not give, so the check of the end below can only pass if
    // SetExistingFromLine overwrote it.
    road.SetEnd(P2f(-5.f, -5.f));
    EXPECT_TRUE(road.SetExistingFromLine(line));
    EXPECT_EQ(vplzERoadPlaceType_EXISTING, road.GetPlaceType());
    EXPECT_EQ(entity->GetPrototype(), road.GetPrototype());
    EXPECT_EQ(line, road.GetNetworkRoad());
    // Plug 0 becomes the road's start and plug 1 its end; only x and y are taken over.
    const stConnectorPlug* start = line->GetPlug(0);
    const stConnectorPlug* end = line->GetPlug(1);
    ASSERT_NE(nullptr, start);
    ASSERT_NE(nullptr, end);
    EXPECT_EQ(P2f(start->GetPosition().x, start->GetPosition().y), road.GetStart());
    EXPECT_EQ(P2f(end->GetPosition().x, end->GetPosition().y), road.GetEnd());
    EXPECT_TRUE(road.ClearLine());
    EXPECT_EQ(nullptr, road.GetNetworkRoad());
    vplzRoad none;
    none.SetEnd(P2f(4.f, 4.f));
    // A null line is refused and the end set before stays.
    EXPECT_FALSE(none.SetExistingFromLine(nullptr));
    EXPECT_EQ(P2f(4.f, 4.f), none.GetEnd());
    // A line without its connectors: both ends stay as they were.
    stCoTransportLine bare;
    // Guards the premise of this part: if a default line had a plug here, the kept ends below
    // would prove nothing.
    ASSERT_EQ(nullptr, bare.GetPlug(1));
    vplzRoad kept;
    kept.SetStart(P2f(1.f, 2.f));
    kept.SetEnd(P2f(3.f, 4.f));
    // Missing connectors are no reason to refuse: the call succeeds and takes the line, and only
    // the ends are left alone.
    EXPECT_TRUE(kept.SetExistingFromLine(&bare));
    EXPECT_EQ(P2f(1.f, 2.f), kept.GetStart());
    EXPECT_EQ(P2f(3.f, 4.f), kept.GetEnd());
    EXPECT_EQ(&bare, kept.GetNetworkRoad());
}

// A ring road laid along an internal road has no zone road of its own: it
// answers that road's line, never its own again, and forgets it when set anew.
TEST_F(RoadmapElements, ARoadAlongAnotherAnswersThatRoadsLine)
{
    // Declared before the roads that hold its address, so it is destroyed after them.
    stCoTransportLine line;
    vplzRoad run;
    run.SetExisting(P2f(0.f, 0.f), P2f(100.f, 0.f), &line);
    vplzRoad ring;
    ring.SetAdding(P2f(0.f, 0.f), P2f(50.f, 0.f), nullptr);
    EXPECT_EQ(nullptr, ring.GetNetworkRoad());
    ring.SetAlong(&run);
    EXPECT_EQ(&run, ring.GetAlong());
    EXPECT_EQ(&line, ring.GetNetworkRoad());
    // A road along itself has no other road to ask, so it must answer null and neither the line it
    // gave before nor an endless lookup.
    ring.SetAlong(&ring);
    EXPECT_EQ(nullptr, ring.GetNetworkRoad());
    // Linked to the other road again so that SetAdding has a real link to drop.
    ring.SetAlong(&run);
    ring.SetAdding(P2f(0.f, 0.f), P2f(50.f, 0.f), nullptr);
    EXPECT_EQ(nullptr, ring.GetAlong());
    EXPECT_EQ(nullptr, ring.GetNetworkRoad());
}

TEST_F(RoadmapElements, WithoutLineOrZoneRoadTheWidthIsThePrototypes)
{
    ceEntity* entity = Draw(P3f(0, 0, 0), P3f(80, 0, 0));
    ceEntityPrototype* prototype = entity->GetPrototype();
    const auto* section =
        static_cast<const stPsTransportLine*>(prototype->GetSection(sbEPrototypeSection_TRANSPORTLINE, false));
    ASSERT_NE(nullptr, section);
    vplzRoad road;
    EXPECT_EQ(0.f, road.GetLineWidth()); // nothing to ask
    road.SetContinuing(prototype);
    // Rules out a network road as the source, so the width compared next has to come from the
    // prototype's section.
    EXPECT_EQ(nullptr, road.GetNetworkRoad());
    EXPECT_EQ(section->GetDimension().y, road.GetLineWidth());
    EXPECT_EQ(vplzERoadPlaceType_CONTINUING, road.GetPlaceType());
}

TEST_F(RoadmapElements, EachElementAnswersItsOwnKind)
{
    vplzRoad road;
    vplzRoadmapJunction junction;
    vplzRoadDistance distance;
    vplzTraversalRoad traversal;
    vplzZoneSurface zone;
    const struct
    {
        const vplzRoadmapElement* element;
        s32 kind;
        // Indexed by the kind asked for. No element answers 0, and a traversal road answers both 1
        // and 4, so it passes wherever a plain road is asked for.
        bool answers[6];
    } rows[] = {
        {&road, 1, {false, true, false, false, false, false}},
        {&junction, 2, {false, false, true, false, false, false}},
        {&distance, 3, {false, false, false, true, false, false}},
        {&traversal, 4, {false, true, false, false, true, false}},
        {&zone, 5, {false, false, false, false, false, true}},
    };
    for (const auto& row : rows)
    {
        EXPECT_EQ(row.kind, (s32)row.element->GetKind());
        for (s32 k = 0; k < 6; ++k)
            EXPECT_EQ(row.answers[k], row.element->IsKind(k)) << row.kind << " asked " << k;
    }
    // An empty inner outline is accepted; the three outer points alone make a valid surface.
    EXPECT_TRUE(zone.SetOutlines({P2f(0.f, 0.f), P2f(1.f, 0.f), P2f(1.f, 1.f)}, {}));
    EXPECT_EQ(3u, (u32)zone.GetOuterPoints().size());
    EXPECT_TRUE(zone.GetInnerPoints().empty());
}
