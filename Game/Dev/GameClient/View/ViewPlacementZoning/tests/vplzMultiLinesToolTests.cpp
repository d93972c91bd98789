// The multi-lines tool over a zone entity: a last click too close to the one before is
// dropped, station stops at both ends, OnlyOneBuilding, the direction kept over two stops
// at the same place (read from the zone's placement options), the straight piece of a turn
// back, the foundation mode a pass sets and the clear gives back, and the foundation warning
// of the line's path; the previews and stops go back to the zoning factory after each pass.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scnFeedback.h"
#include "scnPsTransportFoundation.h"
#include "scnTransportFoundationManager.h"
#include "ssfCoSurfacePosition.h"
#include "stCoTransportLine.h"
#include "stPsTransportLine.h"
#include "stTransportManager.h"
#include "vplPlacementSurface.h"
#include "vplzCoMultiLines.h"
#include "vplzMultiLines.h"
#include "vplzSnapPoint.h"
#include "vplzSurfaceWorld.h"

namespace
{
// Fixture of the multi-lines tests. The constructor registers the pools a zone entity is built
// from, Zone makes an entity from a class file and keeps its component in made, and a test then
// calls Update with the clicked points, reads the tool and ends with Clear. The destructor
// releases the zones that are still in made and checks that the factory has nothing left out.
struct MultiLinesTool : vplzSurfaceWorld
{
    MultiLinesTool()
    {
        world.m_oEntities.SetDataRoot(tfGoldenPath("ViewPlacementZoning", "").c_str());
        ceTestWorld::InitSections(lines, "TRANSPORTLINE", "TransportLine", stCoTransportLine::E_SECTION_TRANSPORTLINE);
        world.m_oEntities.AddPrototypeSectionPool(&lines);
        // The three AddPool calls form a chain: each later pool takes the one before as its last
        // argument, so the order surface position, zone, multi-lines cannot change.
        ceComponentPool* surfaces = world.m_oWorld.AddPool<ssfCoSurfacePosition>(
            "SSFCOSURFACEPOSITION", ssfCoSurfacePosition::E_COMPONENT_TYPE);
        ceComponentPool* zones =
            world.m_oWorld.AddPool<vplzCoZone>("VPLZCOZONE", vplzCoZone::E_COMPONENT_TYPE, 0, surfaces);
        world.m_oWorld.AddPool<vplzCoMultiLines>("VPLZCOMULTILINES", vplzCoMultiLines::E_KIND_TYPE, 0, zones);
        world.m_oEntities.AddEntityPattern(world.m_oWorld.AddPattern("MLZONE", {"VPLZCOMULTILINES"}));
    }
    ~MultiLinesTool() override
    {
        // The zone entities go; the previews are the recyclers', which the world checks.
        for (vplzCoMultiLines* component : made)
            world.m_oEntities.ReleaseEntity(component->GetEntity());
        // Read after the release loop, so a stop or preview that a tool failed to give back fails
        // the very test that left it.
        EXPECT_EQ(0u, Factory().GetLiveCount()) << "stops and previews went back";
        // The entity world lives in the base class and outlasts this member, so the section pool
        // is closed here, once the zones made from its prototypes are gone.
        lines.Exit();
    }
    // Returns null when the prototype, the entity or the component is missing. The EXPECT calls
    // record the failure but do not stop the test, because a gtest ASSERT cannot be used in a
    // function that returns a value; callers therefore assert the result before they use it.
    vplzCoMultiLines* Zone(const char* file)
    {
        ceEntityPrototype* prototype = world.m_oEntities.GetPrototype(file);
        EXPECT_NE(nullptr, prototype) << file;
        ceEntity* entity = prototype ? world.m_oEntities.CreateEntity(prototype, true) : nullptr;
        auto* component =
            entity ? static_cast<vplzCoMultiLines*>(entity->GetComponent(vplzCoMultiLines::E_KIND_TYPE)) : nullptr;
        EXPECT_NE(nullptr, component);
        // Null is kept out of made, because the release loops dereference its entries without a
        // check.
        if (component)
            made.push_back(component);
        return component;
    }
    // Lists the stop types in the order of the line, so that one comparison covers the number, the
    // kind and the place of the stops.
    static std::vector<s32> Kinds(const vplzMultiLines& tool)
    {
        std::vector<s32> kinds;
        for (const vplzSnapPoint* stop : tool.GetStops())
            kinds.push_back((s32)stop->GetType());
        return kinds;
    }
    // Counts the tool's child surfaces of one type; the tests use it to tell the road pieces from
    // the station buildings.
    static u32 Count(const vplzMultiLines& tool, s32 type)
    {
        u32 count = 0;
        for (vplzPlacementSurface* child : tool.GetSurfaces())
            count += child->GetType() == type ? 1u : 0u;
        return count;
    }

    ceTypedPrototypeSectionPool<stPsTransportLine> lines;
    // Zones still to be released by the destructor. A test that releases them itself must clear
    // the list, or they would be released twice.
    std::vector<vplzCoMultiLines*> made;
};

constexpr s32 kN = vplzEMultiLinesType_NORMAL;
constexpr s32 kB = vplzEMultiLinesType_BUILDING;

// Each row takes a fresh zone, runs the same points twice and then clears. The second pass must
// leave as many stops as the first, not add to them.
TEST_F(MultiLinesTool, StopsOfAPassAndTheClickDroppedAtTheEnd)
{
    const f32 snap = vplPlacementSurface::s_GetSnapDistance();
    ASSERT_GT(snap, 0.5f);
    const P3f a(0.f, 0.f, 5.f), b(200.f, 0.f, 5.f), c(400.f, 0.f, 5.f);
    // Half a snap distance past b: with a snap distance of 10 this would be x = 205, a separate
    // point that is still too close to be kept.
    const P3f close(200.f + 0.5f * snap, 0.f, 5.f);
    struct Row
    {
        const char* name;
        const char* zone;
        oxVector<P3f> points;
        // Points expected to survive the pass. The connectors must match this number, and the
        // roads are one fewer.
        size_t outline;
        bool error;
        std::vector<s32> kinds;
    };
    // In the first row three clicks go in and the third is dropped, which leaves an outline of 2,
    // two normal stops and one road. The single click of the second row has no point before it to
    // be too close to, so it stays.
    const Row rows[] = {
        {"a last click too close is dropped", "ml_multizone_plain.class", {a, b, close}, 2, true, {kN, kN}},
        {"a single click is never dropped", "ml_multizone_plain.class", {a}, 1, false, {kN}},
        {"two points end on a building stop", "ml_multizone_begin.class", {a, b}, 2, false, {kB, kB}},
        {"three points: stations at both ends", "ml_multizone_begin.class", {a, b, c}, 3, false, {kB, kN, kB}},
        {"one point with stations: the first only", "ml_multizone_begin.class", {a}, 1, false, {kB}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        vplzCoMultiLines* zone = Zone(row.zone);
        ASSERT_NE(nullptr, zone);
        vplzMultiLines* tool = zone->GetTool();
        ASSERT_NE(nullptr, tool);
        // Update returns true in the row with the dropped click too: a drop is reported through
        // HasError and the component's flag, not through the return value.
        EXPECT_TRUE(zone->Update(row.points));
        EXPECT_EQ(row.outline, tool->GetVertices().size());
        EXPECT_EQ(row.error, tool->HasError());
        EXPECT_EQ(row.error, zone->GetFlag()) << "the component takes the outcome";
        EXPECT_EQ(row.kinds, Kinds(*tool));
        EXPECT_EQ(row.outline, tool->GetConnectors().size());
        // One road joins each pair of neighbours: three outline points give 2 roads, a single
        // point gives 0.
        EXPECT_EQ(row.outline > 1 ? row.outline - 1 : 0u, Count(*tool, ssfESurfaceType_PLACEMENTROAD));
        // A second pass replaces the stops of the first.
        EXPECT_TRUE(zone->Update(row.points));
        EXPECT_EQ(row.kinds.size(), tool->GetStops().size());
        EXPECT_TRUE(tool->Clear());
        EXPECT_TRUE(tool->GetStops().empty());
    }
}

// The valid flag a pass leaves is the surface position's own, the one the
// surface tool reads: set when every piece is valid, cleared when one is not.
TEST_F(MultiLinesTool, ThePassSetsTheValidFlagTheSurfaceToolReads)
{
    const oxVector<P3f> points{P3f(0.f, 0.f, 5.f), P3f(200.f, 0.f, 5.f), P3f(400.f, 0.f, 5.f)};
    for (const bool answer : {true, false})
    {
        SCOPED_TRACE(answer);
        // Sets what the road placement tool will answer for its pieces. It has to be in place
        // before Update, where the answer is asked for.
        Tool(vplEPlacementType_ROAD).m_bAnswer = answer;
        vplzCoMultiLines* zone = Zone("ml_multizone_plain.class");
        ASSERT_NE(nullptr, zone);
        // The pass itself succeeds with either answer, so a true result does not mean that the
        // line is valid; the two flags below tell that.
        EXPECT_TRUE(zone->Update(points));
        EXPECT_EQ(answer, zone->IsValid());
        EXPECT_EQ(answer, zone->IsSurfaceValid());
        EXPECT_TRUE(zone->GetTool()->Clear());
    }
    // The last turn of the loop leaves the answer at false, so it is put back here.
    Tool(vplEPlacementType_ROAD).m_bAnswer = true;
}

// The same two points go through two zone files, so the difference between 2 and 1 station
// buildings comes from the zone's own settings.
TEST_F(MultiLinesTool, OnlyOneBuildingLeavesNoLastStation)
{
    const oxVector<P3f> points{P3f(0.f, 0.f, 5.f), P3f(300.f, 0.f, 5.f)};
    const struct
    {
        const char* zone;
        u32 stations;
    } rows[] = {{"ml_multizone_begin.class", 2u}, {"ml_multizone_one.class", 1u}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.zone);
        vplzCoMultiLines* zone = Zone(row.zone);
        ASSERT_NE(nullptr, zone);
        EXPECT_TRUE(zone->Update(points));
        EXPECT_EQ(row.stations, Count(*zone->GetTool(), ssfESurfaceType_PLACEMENTBUILDING));
        zone->GetTool()->Clear();
    }
}

TEST_F(MultiLinesTool, DirectionsThroughTheStops)
{
    // The turn rule itself.
    const struct
    {
        // The first three fields go in, r and reversed are expected back. All four rows agree with
        // mirroring a about s, 2(a·s)s - a: in the second row a·s is 0, which leaves -a = (0, -1).
        // The last two rows have opposite directions and the same r; they differ only in that
        // reversed is reported without snapToAngle.
        P2f a, s;
        bool snapToAngle;
        P2f r;
        bool reversed;
    } turns[] = {
        {P2f(1.f, 0.f), P2f(1.f, 0.f), false, P2f(1.f, 0.f), false},
        {P2f(0.f, 1.f), P2f(1.f, 0.f), true, P2f(0.f, -1.f), false},
        {P2f(1.f, 0.f), P2f(-1.f, 0.f), false, P2f(1.f, 0.f), true},
        {P2f(1.f, 0.f), P2f(-1.f, 0.f), true, P2f(1.f, 0.f), false},
    };
    for (const auto& t : turns)
    {
        // Starts as the opposite of the expected value, so a call that leaves the output untouched
        // fails.
        bool reversed = !t.reversed;
        const P2f r = vplzMultiLines::s_TurnDirection(t.a, t.s, t.snapToAngle, reversed);
        EXPECT_NEAR(t.r.x, r.x, 1e-5f);
        EXPECT_NEAR(t.r.y, r.y, 1e-5f);
        EXPECT_EQ(t.reversed, reversed);
    }

    vplzCoMultiLines* zone = Zone("ml_multizone_plain.class");
    ASSERT_NE(nullptr, zone);
    vplzMultiLines* tool = zone->GetTool();
    // Two stops at the same place: with keep-direction (the first flag of the placement
    // options the surface tool gives the zone) the second keeps the first one's direction;
    // without it the piece between them has no chord to follow.
    for (const bool keep : {true, false})
    {
        SCOPED_TRACE(keep ? "keep-direction" : "no keep-direction");
        ssfSurfaceSnapDesc options;
        // m_bCurve is the flag that the tool reads as keep-direction; it has to reach the zone
        // before Update.
        options.m_bCurve = keep;
        zone->SetSnapDesc(options);
        EXPECT_TRUE(zone->Update(
            oxVector<P3f>{P3f(0.f, 0.f, 5.f), P3f(200.f, 100.f, 5.f), P3f(200.f, 100.f, 5.f), P3f(400.f, 100.f, 5.f)}));
        // The repeated middle point keeps its own stop. The last click is 200 away from the one
        // before it, so it is not dropped either.
        ASSERT_EQ(4u, tool->GetStops().size());
        EXPECT_EQ(keep, tool->GetStops()[1]->GetDirection() == tool->GetStops()[2]->GetDirection());
        tool->Clear();
    }
    ssfSurfaceSnapDesc options;
    // The loop ended with the flag off, so it is turned on again for the turn back.
    options.m_bCurve = true;
    zone->SetSnapDesc(options);

    // Back the way it came: the piece is straight, the stop along the chord.
    EXPECT_TRUE(zone->Update(oxVector<P3f>{P3f(0.f, 0.f, 5.f), P3f(200.f, 0.f, 5.f), P3f(0.f, 0.f, 5.f)}));
    ASSERT_EQ(3u, tool->GetStops().size());
    // The last chord runs from x = 200 to x = 0, so its unit direction is (-1, 0).
    EXPECT_NEAR(-1.f, tool->GetStops()[2]->GetDirection().x, 1e-5f);
    EXPECT_NEAR(0.f, tool->GetStops()[2]->GetDirection().y, 1e-5f);
    tool->Clear();
}
TEST_F(MultiLinesTool, MultiLineModeLastsFromAPassToTheClear)
{
    stTransportManager transport(nullptr);
    // The zone is never handed this manager, so the tool can reach it only as the registered
    // instance.
    ASSERT_EQ(&transport, stTransportManager::s_FindInstance());
    const oxVector<P3f> points{P3f(0.f, 0.f, 5.f), P3f(300.f, 0.f, 5.f)};
    // The second turn starts with a new zone and shows that the first Clear left the mode off.
    for (int pass = 0; pass < 2; ++pass)
    {
        vplzCoMultiLines* zone = Zone("ml_multizone_plain.class");
        ASSERT_NE(nullptr, zone);
        EXPECT_FALSE(transport.IsMultiLine());
        EXPECT_TRUE(zone->Update(points));
        EXPECT_TRUE(transport.IsMultiLine()) << "the pass lays several pieces of one line";
        zone->GetTool()->Clear();
        EXPECT_FALSE(transport.IsMultiLine()) << "a plain road laid next is not part of the line";
    }
    // The zone entities go while the manager still lives.
    for (vplzCoMultiLines* component : made)
        world.m_oEntities.ReleaseEntity(component->GetEntity());
    // The manager is a local and ends before the fixture's destructor runs, which is why the zones
    // go here; the emptied list keeps the destructor from releasing them again.
    made.clear();
}

TEST_F(MultiLinesTool, TheLinesFoundationsAreItsOwnUntilTheClear)
{
    scnTransportFoundationManager foundations;
    ASSERT_EQ(&foundations, scnTransportFoundationManager::s_FindInstance());
    const oxVector<P3f> points{P3f(0.f, 0.f, 5.f), P3f(300.f, 0.f, 5.f)};
    const struct
    {
        const char* zone;
        scnEFoundationAltitudeInterpolation during;
    } rows[] = {
        {"ml_multizone_plain.class", scnEFoundationAltitudeInterpolation_LINEAR},
        {"ml_multizone_forced.class", scnEFoundationAltitudeInterpolation_SMOOTH},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.zone);
        // The mode each row starts from is also the one that Clear has to give back.
        foundations.SetAltitudeInterpolation(scnEFoundationAltitudeInterpolation_LINEAR);
        vplzCoMultiLines* zone = Zone(row.zone);
        ASSERT_NE(nullptr, zone);
        EXPECT_TRUE(zone->Update(points));
        EXPECT_EQ(row.during, foundations.GetAltitudeInterpolation()) << "the line prototype's forced mode";
        // A second pass before the Clear must not take the line's own mode for the earlier one. If
        // it stored SMOOTH in the forced row, Clear would give back SMOOTH and the check below
        // would fail.
        EXPECT_TRUE(zone->Update(points));
        zone->GetTool()->Clear();
        EXPECT_EQ(scnEFoundationAltitudeInterpolation_LINEAR, foundations.GetAltitudeInterpolation())
            << "a plain road laid next has the mode it had before the line";
    }
    for (vplzCoMultiLines* component : made)
        world.m_oEntities.ReleaseEntity(component->GetEntity());
    made.clear();
}

TEST_F(MultiLinesTool, AnUnfinishedBridgeWarnsOnce)
{
    // The section pool is set up first and closed last; the manager lives in the inner scope, so
    // it is gone before the bridge prototype and the pool.
    ceTypedPrototypeSectionPool<scnPsTransportFoundation> sections;
    ceTestWorld::InitSections(sections, "TRANSPORTFOUNDATION", "TransportFoundation",
                              scnPsTransportFoundation::E_SECTION_TYPE);
    ceEntityPrototype bridge;
    auto* section = new scnPsTransportFoundation();
    section->m_AltitudeRange = P2f(-100.f, 100.f);
    section->m_vElements.assign({1u, 1u, 1u, 0u, 0u});
    section->m_uMaxDeckBeforePier = 1000;
    // Begin and end both accept a height of 0 to 2 above the ground. The line at z 5 over ground
    // at 4 is 1 above it and can begin a bridge; over ground at -5 it is 10 above and finds no
    // place to end it.
    section->m_vAltitudeAppearanceRange[scnETransportFoundation_Begin] = P2f(0.f, 2.f);
    section->m_vAltitudeAppearanceRange[scnETransportFoundation_End] = P2f(0.f, 2.f);
    bridge.AddSection(section);
    {
        scnTransportFoundationManager foundations;
        foundations.SetFoundationPrototypes({&bridge});
        foundations.SetAltitudeInterpolation(scnEFoundationAltitudeInterpolation_SMOOTH);
        // The line at z 5 starts just above the ground; then a valley to its end, or the
        // ground just below all along.
        f32 valley = 0.f;
        // The lambda holds valley by reference, so each row changes the ground just by assigning
        // the variable.
        foundations.SetGround([&valley](f32 x, f32) { return x < 20.f ? 4.f : 4.f - valley; }, [] { return -50.f; });
        const struct
        {
            const char* name;
            // Depth taken off the ground from x = 20 on: 9 puts it at -5 up to the end of the
            // line, 0 leaves it at 4 all along.
            f32 valley;
            bool warned;
        } rows[] = {{"a bridge with no end: one warning", 9.f, true}, {"no bridge: no warning", 0.f, false}};
        for (const auto& row : rows)
        {
            SCOPED_TRACE(row.name);
            valley = row.valley;
            vplzCoMultiLines* zone = Zone("ml_multizone_plain.class");
            ASSERT_NE(nullptr, zone);
            EXPECT_TRUE(zone->Update(oxVector<P3f>{P3f(0.f, 0.f, 5.f), P3f(300.f, 0.f, 5.f)}));
            // The unfinished bridge is only a warning: the pass still succeeds and the component's
            // flag stays clear.
            EXPECT_FALSE(zone->GetFlag());
            ASSERT_EQ(row.warned ? 1u : 0u, zone->GetFeedbacks().size());
            if (row.warned)
            {
                const scnFeedback* feedback = zone->GetFeedbacks()[0];
                ASSERT_NE(nullptr, feedback);
                EXPECT_EQ(feedbacks.FindStandardDefinition(scnEFeedbackStandardInfo_WARNING_ROAD_UNFINISHEDFOUNDATION),
                          feedback->GetDefinition())
                    << "the warning form, without markers";
            }
            // The placement manager takes a zone's feedbacks in the game; here the test gives them back.
            feedbacks.DeleteFeedbacks(zone->GetFeedbacks());
            // The feedbacks have been given back, so the zone's list must not keep pointers to
            // them.
            zone->GetFeedbacks().clear();
            zone->GetTool()->Clear();
        }
        for (vplzCoMultiLines* component : made)
            world.m_oEntities.ReleaseEntity(component->GetEntity());
        made.clear();
    }
    sections.Exit();
}
} // namespace
