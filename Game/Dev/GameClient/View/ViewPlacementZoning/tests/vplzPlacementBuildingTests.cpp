// The building placement surface: its footprint on two control points, the
// border snap with its settings, the placement along points, the wrap of an
// existing building, its kinds, its stored chunk and its commit by the zone.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "TestSupport/tfGolden.h"
#include "ceEntity.h"
#include "sclCollisionShape.h"
#include "vplzLayoutsProbe.h"
#include "vplzSurfaceWorld.h"

namespace
{
// A terrain border of one segment: its nearest-edge records hold the squared distance.
class vplzTestBorder : public sclCollisionShape
{
public:
    vplzTestBorder(const P2f& a, const P2f& b) : m_A(a), m_B(b) {}
    // Takes the smaller and larger coordinate of the two ends, so a border may run in either
    // direction; the margin widens the box on all four sides.
    void GetBoundingBox(sclBox2D& out, f32 margin) const override
    {
        out.x0 = std::min(m_A.x, m_B.x) - margin;
        out.y0 = std::min(m_A.y, m_B.y) - margin;
        out.x1 = std::max(m_A.x, m_B.x) + margin;
        out.y1 = std::max(m_A.y, m_B.y) + margin;
    }
    // A bare segment encloses no area, so the overlap and containment queries answer no and the
    // border is found only through its nearest edge.
    bool IntersectsPolygon(const ssfPolygon&) const override { return false; }
    bool IntersectsRect(const ssfOrientedRect&) const override { return false; }
    bool ContainsPoint(const P2f&) const override { return false; }
    bool IsType(sclECollisionType type) const override { return type == sclECollisionType_TERRAINBORDER; }
    sclECollisionType GetType() const override { return sclECollisionType_TERRAINBORDER; }
    void CollectNearestEdges(std::vector<sclEdgeDistance>& out, const P2f& p) override
    {
        // Projects p onto the segment. With ends (0, 0) and (10, 0) and p = (5, -20), t is 50 /
        // 100 = 0.5, the nearest point is (5, 0) and the record holds 400. The two ends must
        // differ, because the squared length is the divisor.
        const P2f u(m_B.x - m_A.x, m_B.y - m_A.y);
        f32 t = ((p.x - m_A.x) * u.x + (p.y - m_A.y) * u.y) / (u.x * u.x + u.y * u.y);
        // Past either end the nearest point is the end itself, not a point on the extended line.
        t = std::clamp(t, 0.f, 1.f);
        const f32 dx = m_A.x + t * u.x - p.x, dy = m_A.y + t * u.y - p.y;
        sclEdgeDistance record;
        record.m_fDistance = dx * dx + dy * dy;
        record.m_iEdge = 0;
        record.m_pShape = this;
        out.push_back(record);
    }
    // The index is ignored because there is just edge 0, the one CollectNearestEdges records.
    void GetEdge(s32, sclSegment2D& out) const override
    {
        out.a = m_A;
        out.b = m_B;
    }
    void GetEdge3D(const s32&, sclSegment3D& out) const override
    {
        out.a = P3f(m_A.x, m_A.y, 0.f);
        out.b = P3f(m_B.x, m_B.y, 0.f);
    }
    s32 GetEdgeCount() const override { return 1; }

private:
    P2f m_A;
    P2f m_B;
};

struct PlacementBuilding : vplzSurfaceWorld
{
    // The pending shapes go first because the placement manager was given bare pointers to the
    // borders, which are destroyed after this body. Each building is withdrawn before it is
    // destroyed, so that its preview goes back while the building still knows it.
    ~PlacementBuilding() override
    {
        placement->ClearPendingShapes();
        for (vplzPlacementBuilding* building : buildings)
        {
            building->Withdraw();
            building->Destroy();
            vplzPlacementSurface* surface = building;
            vplzReleasePlacementSurface(surface);
        }
    }
    // Creates a surface through the factory and registers it for the destructor to clean up. A
    // building that another owner takes over must therefore not be created here.
    vplzPlacementBuilding* Surface(ceEntityPrototype* prototype)
    {
        auto* building =
            static_cast<vplzPlacementBuilding*>(vplzCreatePlacementSurface(ssfESurfaceType_PLACEMENTBUILDING));
        EXPECT_NE(nullptr, building);
        // SetPrototype reports false for null, yet the surface stays usable: tests that wrap or
        // load a building start from one without a prototype.
        EXPECT_EQ(prototype != nullptr, building->SetPrototype(prototype));
        buildings.push_back(building);
        return building;
    }
    void Border(const P2f& a, const P2f& b)
    {
        // The fixture owns the border and the manager only gets its address, so pending shapes
        // must be cleared before this list is.
        borders.push_back(std::make_unique<vplzTestBorder>(a, b));
        placement->AddPendingShape(borders.back().get(), false);
    }
    vplzScriptedTool& BuildingTool() { return Tool(vplEPlacementType_BUILDING); }

    oxVector<vplzPlacementBuilding*> buildings;
    std::vector<std::unique_ptr<vplzTestBorder>> borders;
};

// Allows only a few units in the last place, so expected coordinates have to be practically exact.
// The checks are not fatal, and a wrong point reports each coordinate that differs.
void ExpectPoint(const P3f& expected, const P3f& actual)
{
    EXPECT_FLOAT_EQ(expected.x, actual.x);
    EXPECT_FLOAT_EQ(expected.y, actual.y);
    EXPECT_FLOAT_EQ(expected.z, actual.z);
}
} // namespace

// The footprint is centred on the first point, with its x size along the direction to the second
// and its y size across. For 20 by 10 towards +x that is -10 to 10 in x and -5 to 5 in y. The
// distance to the second point has no influence: 50 ahead gives the same size as 1 ahead.
TEST_F(PlacementBuilding, TheFootprintLiesAroundTheFirstPointAlongTheDirection)
{
    const struct
    {
        const char* name;
        P2f footprint;
        P3f p0, p1;
        // The order is fixed relative to the direction: back right, back left, front left, front
        // right. Towards +y the right side is +x, so the list starts at (5, -10). Equal points
        // give no direction, and all four corners fall on the first point while Create still
        // succeeds.
        oxVector<P3f> corners;
    } rows[] = {
        {"equal points",
         P2f(20.f, 10.f),
         P3f(3.f, 4.f, 5.f),
         P3f(3.f, 4.f, 5.f),
         {P3f(3.f, 4.f, 5.f), P3f(3.f, 4.f, 5.f), P3f(3.f, 4.f, 5.f), P3f(3.f, 4.f, 5.f)}},
        {"towards +x",
         P2f(20.f, 10.f),
         P3f(0.f, 0.f, 0.f),
         P3f(1.f, 0.f, 0.f),
         {P3f(-10.f, -5.f, 0.f), P3f(-10.f, 5.f, 0.f), P3f(10.f, 5.f, 0.f), P3f(10.f, -5.f, 0.f)}},
        {"towards +y, far ahead",
         P2f(20.f, 10.f),
         P3f(0.f, 0.f, 0.f),
         P3f(0.f, 50.f, 0.f),
         {P3f(5.f, -10.f, 0.f), P3f(-5.f, -10.f, 0.f), P3f(-5.f, 10.f, 0.f), P3f(5.f, 10.f, 0.f)}},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        vplzPlacementBuilding* building = Surface(Building(row.footprint));
        // The tool is shared by all rows, so its log is emptied to leave only the calls of this
        // Create. Comparing it as one string catches a missing, extra or swapped call.
        BuildingTool().m_sCalls.clear();
        EXPECT_TRUE(building->Create({row.p0, row.p1}));
        EXPECT_EQ("OPRU", BuildingTool().m_sCalls);
        EXPECT_EQ(row.footprint.x, building->GetFootprint().x);
        const oxVector<P3f>& corners = building->GetVertices();
        ASSERT_EQ(4u, corners.size());
        for (u32 i = 0; i < 4; ++i)
            ExpectPoint(row.corners[i], corners[i]);
        ASSERT_EQ(1u, building->GetParts().size());
        EXPECT_EQ(4u, building->GetOutline().GetPointCount());
    }
}

TEST_F(PlacementBuilding, UpdateRefusesWhatItCannotLay)
{
    ceEntityPrototype* house = Building(P2f(8.f, 8.f));
    const struct
    {
        const char* name;
        // A prototype without a position section is still accepted by SetPrototype, as the check
        // in Surface shows; the refusal comes from Create.
        ceEntityPrototype* prototype;
        u32 points;
    } rows[] = {
        {"no prototype", nullptr, 2},
        {"no position section", preview, 2},
        {"one point", house, 1},
        {"three points", house, 3},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        vplzPlacementBuilding* building = Surface(row.prototype);
        // All points are equal, which the footprint test shows to be acceptable in itself, so the
        // last two rows fail on the number of points alone: it must be exactly two.
        oxVector<P3f> points(row.points, P3f(1.f, 2.f, 0.f));
        BuildingTool().m_sCalls.clear();
        EXPECT_FALSE(building->Create(points));
        // The refusal comes before the tool is asked for anything, so there is no call to undo and
        // no entity is held.
        EXPECT_EQ("", BuildingTool().m_sCalls);
        EXPECT_EQ(nullptr, building->GetState().GetEntity());
    }
}

TEST_F(PlacementBuilding, AnInvalidPlacementFailsOnlyWhenHidden)
{
    for (const bool hide : {false, true})
        for (const bool answer : {false, true})
        {
            SCOPED_TRACE(std::string(hide ? "hidden" : "shown") + (answer ? ", valid" : ", invalid"));
            vplzPlacementBuilding* building = Surface(Building(P2f(8.f, 8.f)));
            building->SetHideInvalid(hide);
            BuildingTool().m_bAnswer = answer;
            // Only the pair hidden and invalid fails. The stored validity follows the tool's
            // answer in all four cases, so a shown but invalid preview succeeds here and still
            // reports IsValid as false.
            EXPECT_EQ(answer || !hide, building->Create({P3f(0.f, 0.f, 0.f), P3f(1.f, 0.f, 0.f)}));
            EXPECT_EQ(answer, building->GetState().IsValid());
            EXPECT_TRUE(building->GetState().m_bShowFeedbacks);
            EXPECT_EQ(answer || !hide, building->PlaceAlongPoints({P3f(0.f, 0.f, 0.f)}));
        }
}

TEST_F(PlacementBuilding, TheBorderSettingsTakeTheirDefaults)
{
    const struct
    {
        const char* name;
        // x is the search radius and y the distance kept from the border. A negative radius
        // becomes 500, and a negative distance becomes the footprint's x size, here 12 from 12 by
        // 6.
        P2f settings;
        f32 radius;
        f32 distance;
    } rows[] = {
        {"(-1, 1)", P2f(-1.f, 1.f), 500.f, 1.f},
        {"(300, 100)", P2f(300.f, 100.f), 300.f, 100.f},
        {"(300, -1)", P2f(300.f, -1.f), 300.f, 12.f},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        vplzPlacementBuilding* building = Surface(Building(P2f(12.f, 6.f)));
        building->SetSnapToBorderDist(row.settings);
        EXPECT_EQ(row.radius, building->GetBorderSearchRadius());
        EXPECT_EQ(row.distance, building->GetBorderDistance());
    }
}

TEST_F(PlacementBuilding, TheBorderSnapTakesTheNearestBorderWithinTheRadius)
{
    const struct
    {
        const char* name;
        P2f settings;
        P2f a, b;
        P3f p0;
        bool snapped;
        // The first point lies beyond the border as seen from p0, at the set distance from the
        // nearest border point, and the second is one unit further the same way. From (5, -20) the
        // nearest point is (5, 0), and a distance of 5 gives (5, 5) and (5, 6).
        P3f first, second;
    } rows[] = {
        {"in front of the border", P2f(-1.f, 5.f), P2f(0.f, 0.f), P2f(10.f, 0.f), P3f(5.f, -20.f, 0.f), true,
         P3f(5.f, 5.f, 0.f), P3f(5.f, 6.f, 0.f)},
        {"default radius, 1 in front", P2f(-1.f, 1.f), P2f(0.f, 0.f), P2f(0.f, 10.f), P3f(450.f, 5.f, 0.f), true,
         P3f(-1.f, 5.f, 0.f), P3f(-2.f, 5.f, 0.f)},
        {"300 away is not taken", P2f(300.f, 100.f), P2f(-50.f, 300.f), P2f(50.f, 300.f), P3f(0.f, 0.f, 0.f), false,
         P3f(0.f, 0.f, 0.f), P3f(0.f, 0.f, 0.f)},
        {"299 away is taken", P2f(300.f, 100.f), P2f(-50.f, 299.f), P2f(50.f, 299.f), P3f(0.f, 0.f, 0.f), true,
         P3f(0.f, 399.f, 0.f), P3f(0.f, 400.f, 0.f)},
        {"the footprint's x when negative", P2f(300.f, -1.f), P2f(0.f, 0.f), P2f(10.f, 0.f), P3f(5.f, -20.f, 0.f), true,
         P3f(5.f, 12.f, 0.f), P3f(5.f, 13.f, 0.f)},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        // This must come before the borders are freed, or the manager would keep the address of
        // the previous row's border.
        placement->ClearPendingShapes();
        borders.clear();
        Border(row.a, row.b);
        vplzPlacementBuilding* building = Surface(Building(P2f(12.f, 6.f)));
        building->SetSnapToBorderDist(row.settings);
        // The path is both input and output: one point goes in, two come back after a snap, and
        // without a snap the single point stays as it was. The radius is exclusive, so a border at
        // exactly 300 is left alone while one at 299 is taken and gives 299 + 100 = 399.
        oxVector<P3f> path = {row.p0};
        EXPECT_EQ(row.snapped, building->SnapToTerrainBorder(path));
        if (!row.snapped)
        {
            ASSERT_EQ(1u, path.size());
            ExpectPoint(row.p0, path[0]);
            continue;
        }
        ASSERT_EQ(2u, path.size());
        ExpectPoint(row.first, path[0]);
        ExpectPoint(row.second, path[1]);
    }
}

TEST_F(PlacementBuilding, PlacingAlongPointsTurnsThePathAQuarterClockwise)
{
    const struct
    {
        const char* name;
        oxVector<P3f> points;
        bool trySnap;
        // With two points, the step from first to second is turned a quarter clockwise around the
        // first: (0, 3) becomes (3, 0), so (1, 1) leads to (4, 1). The length is kept, and the
        // height comes from the first point, 2 and not 9.
        oxVector<P3f> path;
    } rows[] = {
        {"one point", {P3f(5.f, -20.f, 0.f)}, false, {P3f(5.f, -20.f, 0.f)}},
        {"one point, border snap", {P3f(5.f, -20.f, 0.f)}, true, {P3f(5.f, 5.f, 0.f), P3f(5.f, 6.f, 0.f)}},
        {"two points", {P3f(1.f, 1.f, 2.f), P3f(1.f, 4.f, 9.f)}, false, {P3f(1.f, 1.f, 2.f), P3f(4.f, 1.f, 2.f)}},
    };
    // The same border is pending for every row, so the first two rows differ only in whether the
    // snap is switched on.
    Border(P2f(0.f, 0.f), P2f(10.f, 0.f));
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        vplzPlacementBuilding* building = Surface(Building(P2f(12.f, 6.f)));
        building->SetTrySnapToBorder(row.trySnap);
        building->SetSnapToBorderDist(P2f(100.f, 5.f));
        BuildingTool().m_sCalls.clear();
        EXPECT_TRUE(building->PlaceAlongPoints(row.points));
        EXPECT_EQ("OPRU", BuildingTool().m_sCalls);
        const oxVector<P3f>& path = BuildingTool().m_vLastPath;
        ASSERT_EQ(row.path.size(), path.size());
        for (size_t i = 0; i < path.size(); ++i)
            ExpectPoint(row.path[i], path[i]);
        // The ray hit keeps the point that was passed in, even in the row where the path itself
        // moved to the border.
        ExpectPoint(row.points[0], building->GetState().m_RayHit.m_Position);
    }
    vplzPlacementBuilding* building = Surface(Building(P2f(12.f, 6.f)));
    // With no points there is nothing to place, and the call is refused.
    EXPECT_FALSE(building->PlaceAlongPoints({}));
}

TEST_F(PlacementBuilding, EveryUpdateTakesOnePreviewAndWithdrawGivesItBack)
{
    ceEntityPrototype* house = Building(P2f(8.f, 8.f));
    vplzPlacementBuilding* building = Surface(house);
    for (int pass = 0; pass < 3; ++pass)
    {
        ASSERT_TRUE(building->Create({P3f((f32)pass, 0.f, 0.f), P3f(10.f, 0.f, 0.f)}));
        // Each update has to give back the previous preview. If it did not, the count would grow
        // with every Create and PlaceAlongPoints instead of staying at 1.
        EXPECT_EQ(1u, InUse(house)) << "pass " << pass;
        ASSERT_TRUE(building->PlaceAlongPoints({P3f((f32)pass, 0.f, 0.f)}));
        EXPECT_EQ(1u, InUse(house)) << "pass " << pass;
    }
    BuildingTool().m_sCalls.clear();
    EXPECT_TRUE(building->Withdraw());
    EXPECT_EQ("P", BuildingTool().m_sCalls);
    // Withdrawing makes a single tool call with an empty path, and this call is what gives the
    // preview up.
    EXPECT_TRUE(BuildingTool().m_vLastPath.empty());
    EXPECT_EQ(0u, InUse(house));
}

TEST_F(PlacementBuilding, AWrappedBuildingIsValidAndNeverWithdrawn)
{
    ceEntityPrototype* house = Building(P2f(8.f, 8.f));
    // This entity is created directly in the world, not taken as a preview, so the test has to
    // release it itself.
    ceEntity* built = world.m_oEntities.CreateEntity(house, true);
    ASSERT_NE(nullptr, built);
    ceComponent* component = built->GetComponent(0);
    ASSERT_NE(nullptr, component);
    vplzPlacementBuilding* building = Surface(nullptr);
    EXPECT_FALSE(building->BuildFromExisting(nullptr));
    ASSERT_TRUE(building->BuildFromExisting(component));
    EXPECT_TRUE(building->IsExisting());
    EXPECT_EQ(house, building->GetPrototype());
    EXPECT_EQ(built, building->GetState().GetEntity());
    EXPECT_TRUE(building->GetState().IsValid());
    BuildingTool().m_sCalls.clear();
    EXPECT_TRUE(building->Withdraw());
    // Withdraw reports success without touching the tool. For an existing building it must leave
    // the entity and its validity alone, or ending a preview would remove a building that already
    // stands.
    EXPECT_EQ("", BuildingTool().m_sCalls);
    EXPECT_EQ(built, building->GetState().GetEntity());
    EXPECT_TRUE(building->GetState().IsValid());
    // The fixture's destructor withdraws this building again later. The state has to let go of the
    // entity, and the flag has to be cleared, before the entity is released, so that no pointer to
    // it remains.
    building->GetState().Reset();
    building->SetExisting(false);
    world.m_oEntities.ReleaseEntity(built);
}

// A building answers to its own type and to the general placement surface type, but not to the
// neighbouring route and road types.
TEST_F(PlacementBuilding, ItIsABuildingAndAPlacementSurface)
{
    vplzPlacementBuilding* building = Surface(nullptr);
    const struct
    {
        s32 type;
        bool kind;
    } rows[] = {
        {ssfESurfaceType_PLACEMENTBUILDING, true},
        {ssfESurfaceType_PLACEMENTSURFACE, true},
        {ssfESurfaceType_PLACEMENTROUTE, false},
        {ssfESurfaceType_PLACEMENTROAD, false},
    };
    for (const auto& row : rows)
        EXPECT_EQ(row.kind, building->IsKindOf(row.type)) << row.type;
}

TEST_F(PlacementBuilding, TheChunkHoldsTheFootprintAndReadsBack)
{
    vplzPlacementBuilding* building = Surface(Building(P2f(20.f, 10.f)));
    ASSERT_TRUE(building->Create({P3f(0.f, 0.f, 0.f), P3f(1.f, 0.f, 0.f)}));
    auto out = vplPlacementWorld::Writer();
    EXPECT_TRUE(building->Serialize(*out, nullptr));
    const std::vector<unsigned char> bytes = vplPlacementWorld::Bytes(*out);
    // The golden file pins the stored bytes, so a change to the field order or sizes fails here
    // even if writing and reading still agree with each other.
    tfExpectGolden(tfGoldenPath("ViewPlacementZoning", "placement_building_v0.bin"), bytes);

    vplzPlacementBuilding* loaded = Surface(nullptr);
    auto in = vplPlacementWorld::Reader(bytes.data(), bytes.size());
    EXPECT_TRUE(loaded->Serialize(*in, nullptr));
    EXPECT_EQ(0u, in->GetBytesLeft());
    ASSERT_EQ(4u, loaded->GetVertices().size());
    // Index 2 is the front left corner, half of 20 and half of 10 from the centre. The loaded
    // surface has no prototype, so these values can only come from the chunk.
    ExpectPoint(P3f(10.f, 5.f, 0.f), loaded->GetVertices()[2]);
    auto again = vplPlacementWorld::Writer();
    EXPECT_TRUE(loaded->Serialize(*again, nullptr));
    // Writing the loaded surface again must give identical bytes, which also covers values that
    // have no check of their own here.
    EXPECT_EQ(bytes, vplPlacementWorld::Bytes(*again));
}

TEST_F(PlacementBuilding, ADamagedChunkIsRefusedAndLeavesNoFootprint)
{
    vplzPlacementBuilding* building = Surface(Building(P2f(20.f, 10.f)));
    ASSERT_TRUE(building->Create({P3f(0.f, 0.f, 0.f), P3f(1.f, 0.f, 0.f)}));
    auto out = vplPlacementWorld::Writer();
    ASSERT_TRUE(building->Serialize(*out, nullptr));
    const std::vector<unsigned char> bytes = vplPlacementWorld::Bytes(*out);
    // The cuts range from an empty chunk through its first few bytes and its middle to one byte
    // short, so a read that fails late is tested as well as one that fails at once.
    for (const size_t cut : {(size_t)0, (size_t)2, (size_t)8, bytes.size() / 2, bytes.size() - 1})
    {
        SCOPED_TRACE(cut);
        vplzPlacementBuilding* loaded = Surface(Building(P2f(4.f, 4.f)));
        // The target gets a footprint of its own first. The empty vertices afterwards then show
        // that a failed read clears old data, not merely that nothing was filled in.
        ASSERT_TRUE(loaded->Create({P3f(0.f, 0.f, 0.f), P3f(1.f, 0.f, 0.f)}));
        ASSERT_EQ(4u, loaded->GetVertices().size());
        const std::vector<unsigned char> shorter(bytes.begin(), bytes.begin() + (std::ptrdiff_t)cut);
        auto in = vplPlacementWorld::Reader(shorter.data(), shorter.size());
        EXPECT_FALSE(loaded->Serialize(*in, nullptr));
        EXPECT_TRUE(loaded->GetVertices().empty());
    }
}

// A zone's Finish commits a valid building preview through the building tool,
// after which the preview is the city's: its recycler forgets it, the next
// preview of the prototype is another entity, and it stays in the world. An
// invalid preview is closed and goes back to the recycler.
TEST_F(PlacementBuilding, AFinishedZoneHandsItsValidBuildingOverForGood)
{
    const struct
    {
        bool valid;
        const char* calls;
        u32 recycled;
    } rows[] = {{true, "C", 0u}, {false, "XP", 1u}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.valid ? "valid" : "invalid");
        ceEntityPrototype* house = Building(P2f(8.f, 8.f));
        // Created without Surface because the zone takes this building over; in the fixture's list
        // it would be withdrawn and destroyed by the destructor too.
        auto* building =
            static_cast<vplzPlacementBuilding*>(vplzCreatePlacementSurface(ssfESurfaceType_PLACEMENTBUILDING));
        ASSERT_NE(nullptr, building);
        ASSERT_TRUE(building->SetPrototype(house));
        BuildingTool().m_bAnswer = row.valid;
        ASSERT_TRUE(building->Create({P3f(0.f, 0.f, 0.f), P3f(10.f, 0.f, 0.f)}));
        // The answer is set back to yes before Finish, so an invalid row is closed because of the
        // validity stored by Create, not because of a new check. The later preview also needs this
        // answer.
        BuildingTool().m_bAnswer = true;
        ceEntity* preview = building->GetState().GetEntity();
        ASSERT_NE(nullptr, preview);
        vplzBareZoneTool zone;
        zone.AddSurface(building);
        BuildingTool().m_sCalls.clear();
        EXPECT_TRUE(zone.Finish());
        EXPECT_EQ(row.calls, BuildingTool().m_sCalls);
        // A committed preview has left the pool, which then counts 0 entities; an invalid one is
        // still counted but no longer in use.
        EXPECT_EQ(row.recycled, zoning->GetEntityPool(house)->GetEntityCount());
        EXPECT_EQ(0u, InUse(house));
        // After the rewind the pool offers its entities from the start again. The invalid row
        // therefore gets the same entity back, while the valid row must get a different one.
        zoning->RewindEntityPools();
        vplzPlacementBuilding* next = Surface(house);
        ASSERT_TRUE(next->Create({P3f(0.f, 0.f, 0.f), P3f(10.f, 0.f, 0.f)}));
        EXPECT_EQ(row.valid, preview != next->GetState().GetEntity());
        // Nothing else gives back the committed preview, so the test does. In the other row the
        // entity still belongs to the pool, and the new building is using it.
        if (row.valid)
            world.m_oEntities.ReleaseEntity(preview);
    }
}

TEST_F(PlacementBuilding, AValidPreviewsLayoutsMergeTheSurfacesTags)
{
    // The pool is added before the pattern that names it among its components.
    world.m_oWorld.AddPool<vplzLayoutsProbe>(vplzLayoutsProbe::s_szPool, sltCoLayouts::E_COMPONENT_TYPE);
    ceEntityPrototype* furnished = world.m_oWorld.AddPrototype(
        world.m_oWorld.AddPattern("FURNISHEDHOUSE", {"VPLBRICK", vplzLayoutsProbe::s_szPool}));
    auto* section = new sbPsEntityPosition();
    section->BindPool("ENTITYPOSITION");
    // A prototype without a position section would be refused by Create, so the furnished house
    // needs one with a size.
    section->SetDimension(P2f(8.f, 8.f));
    furnished->AddSection(section);
    ctTag* tag = world.m_oTags.GetTag("Building");
    ASSERT_NE(nullptr, tag);
    const struct
    {
        const char* name;
        bool answer;
        u32 merges;
    } rows[] = {
        {"valid", true, 1u},
        {"refused by the check", false, 0u},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        vplzPlacementBuilding* building = Surface(furnished);
        building->SetTags({tag});
        BuildingTool().m_bAnswer = row.answer;
        // Create succeeds in both rows because invalid previews are shown unless hiding is
        // switched on. The merge depends on the tool's answer and not on this result.
        EXPECT_TRUE(building->Create({P3f(0.f, 0.f, 0.f), P3f(1.f, 0.f, 0.f)}));
        auto* layouts = dynamic_cast<vplzLayoutsProbe*>(
            building->GetState().GetEntity()->GetComponent(sltCoLayouts::E_COMPONENT_TYPE));
        ASSERT_NE(nullptr, layouts);
        EXPECT_EQ(row.merges, layouts->m_uMerges);
        const auto& held = layouts->GetTags(false).GetTags();
        // Besides the number of merges, the tag itself must be held exactly once after a valid
        // placement and not at all after a refused one.
        EXPECT_EQ(row.merges, (u32)std::count(held.begin(), held.end(), tag));
        building->Withdraw();
        // Both rows use one prototype, so the withdrawn entity can come back as the next preview.
        // Its counter and tags are cleared to keep the first row's merge out of the second.
        layouts->m_uMerges = 0;
        layouts->SetTags(ctTagContainer(), false, false);
    }
}
