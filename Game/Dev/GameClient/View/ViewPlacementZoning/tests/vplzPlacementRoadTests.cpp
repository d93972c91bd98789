// The zone road placement surface: its build through the road tool, the road
// flags, the slope re-check, the withdrawal, the layout check (length, placed
// objects, junctions) and its stored chunk.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "../../ViewPlacement/tests/vplPlacementTestShapes.h"
#include "TestSupport/tfGolden.h"
#include "ceEntity.h"
#include "sbCoBasePosition.h"
#include "ssfOrientedRect.h"
#include "vplzSurfaceWorld.h"

namespace
{
// A zone road whose ends and footprint the test gives, as its line would.
class vplzTestRoad : public vplzPlacementRoad
{
public:
    // Made directly and not by the factory, so it can live on the stack. A test that prepares its
    // state must also reset it.
    vplzTestRoad() : vplzPlacementRoad(nullptr) {}
    P3f m_Start = P3f(0.f, 0.f, 0.f);
    P3f m_End = P3f(0.f, 0.f, 0.f);
    ssfPolygon m_Footprint;

protected:
    // Reports success whatever the points are, so the layout check always has ends to work with,
    // even when both lie at the origin.
    bool ReadEnds(P3f& start, P3f& end) const override
    {
        start = m_Start;
        end = m_End;
        return true;
    }
    // Empty until a test fills it; the junction test leaves it that way.
    const ssfPolygon* GetFootprint() const override { return &m_Footprint; }
};

// A road's box footprint that also answers the layout check's end squares.
class vplzTestRoadShape : public vplTestBoxShape
{
public:
    vplzTestRoadShape(f32 x0, f32 y0, f32 x1, f32 y1, ceEntity* entity)
        : vplTestBoxShape(sclECollisionType_TRANSPORTLINE, x0, y0, x1, y1, entity)
    {
        // The same box as the base shape, given a height from -1 to 1 so that roads laid at height
        // 0 pass through it.
        m_Rect.SetFromBox(P3f(x0, y0, -1.f), P3f(x1, y1, 1.f), 0.f);
    }
    bool IntersectsRect(const ssfOrientedRect& rect) const override { return rect.Intersects(m_Rect); }

private:
    ssfOrientedRect m_Rect;
};

// The base position of a test road: the shape the test gives it.
class vplzTestRoadBase : public sbCoBasePosition
{
public:
    // The name has to match the pool and the pattern that the junction test registers.
    vplzTestRoadBase() { BindPool("VPLZTESTROADBASE"); }
    // Null until the test has given the component a shape, which happens after the entity is
    // created.
    sclCollisionShape* GetCollisionShape() override { return m_pShape.get(); }
    std::unique_ptr<vplzTestRoadShape> m_pShape;
};

// An owner whose children the test lists (they stay the test's).
class vplzListedZoneTool : public vplzBareZoneTool
{
public:
    // Replaces the inherited list, so a road on the test's stack can pass as a child without the
    // owner ever taking or releasing it.
    const oxVector<vplzPlacementSurface*>& GetSurfaces() const override { return m_vpListed; }
    oxVector<vplzPlacementSurface*> m_vpListed;
};

// World for the road tests that cleans up after them: roads made by Road and entities made by
// Placed are kept in lists and given back when the fixture goes.
struct PlacementRoad : vplzSurfaceWorld
{
    // Runs even when an assertion ended the test early, and before the base world is destroyed,
    // which the releases need.
    ~PlacementRoad() override
    {
        for (vplzPlacementRoad* road : roads)
        {
            // Does nothing for a road still marked as existing, so a test that sets that mark must
            // clear it again or its preview stays in use.
            road->Withdraw();
            road->Destroy();
            vplzPlacementSurface* surface = road;
            vplzReleasePlacementSurface(surface);
        }
        for (ceEntity* entity : placed)
            world.m_oEntities.ReleaseEntity(entity);
    }
    // Gives a road ready to build, with the preview prototype set. The fixture keeps it, so a test
    // must not release it itself.
    vplzPlacementRoad* Road()
    {
        auto* road = static_cast<vplzPlacementRoad*>(vplzCreatePlacementSurface(ssfESurfaceType_PLACEMENTROAD));
        EXPECT_NE(nullptr, road);
        road->SetPrototype(preview);
        roads.push_back(road);
        return road;
    }
    // The scripted tool stands in for the real road tool: it answers checks with m_bAnswer and
    // logs its calls as letters in m_sCalls.
    vplzScriptedTool& RoadTool() { return Tool(vplEPlacementType_ROAD); }
    static oxVector<P3f> Positions(const vplPlacementState& state)
    {
        oxVector<P3f> out;
        for (const vplPathPoint& point : state.GetPath())
            out.push_back(point.m_Position);
        return out;
    }
    // Created straight from the entity manager, not taken from the zoning manager, so the layout
    // check sees a placed object and not a zone preview.
    ceEntity* Placed(bool enabled)
    {
        ceEntity* entity = world.m_oEntities.CreateEntity(preview, true);
        EXPECT_NE(nullptr, entity);
        if (enabled)
            entity->Enable();
        else
            entity->Disable();
        placed.push_back(entity);
        return entity;
    }
    void Shape(sclECollisionType type, f32 x0, f32 y0, f32 x1, f32 y1, ceEntity* entity)
    {
        // Held by pointer because the placement manager keeps the raw address, which must not
        // change when the list grows.
        shapes.push_back(std::make_unique<vplTestBoxShape>(type, x0, y0, x1, y1, entity));
        placement->AddPendingShape(shapes.back().get(), false);
    }

    oxVector<vplzPlacementRoad*> roads;
    oxVector<ceEntity*> placed;
    std::vector<std::unique_ptr<vplTestBoxShape>> shapes;
};

// Exact comparison with no tolerance: the control points must reach the path unaltered.
bool Same(const oxVector<P3f>& a, const oxVector<P3f>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].x != b[i].x || a[i].y != b[i].y || a[i].z != b[i].z)
            return false;
    return true;
}
} // namespace

TEST_F(PlacementRoad, BuildLaysTheControlPointsWithTheRoadTool)
{
    const P3f a(0.f, 0.f, 0.f), b(10.f, 0.f, 1.f), c(20.f, 5.f, 2.f);
    const struct
    {
        const char* name;
        oxVector<P3f> points;
        bool prototype;
        bool built;
        // Two points appear twice in the path, while three appear once. A refused build leaves the
        // path empty.
        oxVector<P3f> path;
        const char* calls;
    } rows[] = {
        {"two points", {a, b}, true, true, {a, b, a, b}, "OPRU"},
        {"three points", {a, b, c}, true, true, {a, b, c}, "OPRU"},
        {"one point", {a}, true, false, {}, ""},
        {"no prototype", {a, b}, false, false, {}, ""},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        vplzPlacementRoad* road = Road();
        if (!row.prototype)
            road->SetPrototype(nullptr);
        RoadTool().m_sCalls.clear();
        // Set to a non-zero value so the check for 0 after a successful build proves that Update
        // resets it.
        road->SetMaxSlope(0.5f);
        // Both refusals happen before the tool is touched: the call log stays empty and no preview
        // entity is taken.
        EXPECT_EQ(row.built, road->Update(row.points, nullptr));
        EXPECT_EQ(row.calls, RoadTool().m_sCalls);
        EXPECT_TRUE(Same(row.path, Positions(road->GetState())));
        if (row.built)
        {
            EXPECT_NE(nullptr, road->GetState().GetEntity());
            EXPECT_TRUE(road->GetState().IsComplete());
            EXPECT_EQ(0.f, road->GetMaxSlope());
        }
        else
            EXPECT_EQ(nullptr, road->GetState().GetEntity());
    }
}

TEST_F(PlacementRoad, TheSecondAndThirdFlagsPassTheRoadUnchecked)
{
    const struct
    {
        const char* name;
        bool flag2;
        bool flag3;
        // The tool's own verdict. It is a refusal in both flagged rows, so their valid result can
        // only come from the flag.
        bool answer;
        bool valid;
        const char* calls;
    } rows[] = {
        {"checked, refused", false, false, false, false, "OPRU"},
        {"checked, accepted", false, false, true, true, "OPRU"},
        {"second flag", true, false, false, true, "OP"},
        {"third flag", false, true, false, true, "OP"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        vplzPlacementRoad* road = Road();
        road->SetFlag2(row.flag2);
        road->SetFlag3(row.flag3);
        RoadTool().m_bAnswer = row.answer;
        RoadTool().m_sCalls.clear();
        // The return value says that the road was built, not that it may stay: the refused row
        // returns true as well and shows its refusal in IsValid.
        EXPECT_TRUE(road->Update({P3f(0.f, 0.f, 0.f), P3f(10.f, 0.f, 0.f)}, nullptr));
        EXPECT_EQ(row.valid, road->GetState().IsValid());
        EXPECT_EQ(row.calls, RoadTool().m_sCalls);
    }
}

TEST_F(PlacementRoad, TheSlopeCheckLeavesTheRoadToolTheLastWord)
{
    const struct
    {
        const char* name;
        f32 maxSlope;
        bool flag1;
        bool flag2;
        bool existing;
        bool answer;
        // Whether the tool is asked again. The second flag and an existing road skip it and end
        // valid although the tool would refuse.
        bool checked;
        bool valid;
    } rows[] = {
        {"no maximum", 0.f, false, false, false, false, true, false},
        {"no maximum, accepted", 0.f, false, false, false, true, true, true},
        {"first flag", 0.5f, true, false, false, true, true, true},
        {"second flag", 0.5f, false, true, false, false, false, true},
        {"existing", 0.5f, false, false, true, false, false, true},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        vplzPlacementRoad* road = Road();
        ASSERT_TRUE(road->Update({P3f(0.f, 0.f, 0.f), P3f(10.f, 0.f, 0.f)}, nullptr));
        // Starts valid, so the row that ends invalid shows the tool's refusal overriding an
        // earlier pass.
        road->GetState().SetValid(true);
        // Must follow Update, which sets the maximum back to 0.
        road->SetMaxSlope(row.maxSlope);
        road->SetFlag1(row.flag1);
        road->SetFlag2(row.flag2);
        road->SetExisting(row.existing);
        RoadTool().m_bAnswer = row.answer;
        RoadTool().m_sCalls.clear();
        // True in each row, even when the road ends up invalid; the verdict is in the state.
        EXPECT_TRUE(road->CheckSlope());
        EXPECT_EQ(row.checked ? "U" : "", RoadTool().m_sCalls);
        EXPECT_EQ(row.valid, road->GetState().IsValid());
        // Cleared so that the fixture's Withdraw gives the preview back.
        road->SetExisting(false);
    }
}

TEST_F(PlacementRoad, EveryBuildTakesOnePreviewAndWithdrawGivesItBack)
{
    vplzPlacementRoad* road = Road();
    for (int pass = 0; pass < 3; ++pass)
    {
        // The end moves with each pass, so these are three different builds; the count stays at
        // one because a rebuild gives back or reuses the earlier preview.
        ASSERT_TRUE(road->Update({P3f(0.f, 0.f, 0.f), P3f(10.f, (f32)pass, 0.f)}, nullptr));
        EXPECT_EQ(1u, InUse(preview)) << "pass " << pass;
    }
    RoadTool().m_sCalls.clear();
    EXPECT_TRUE(road->Withdraw());
    EXPECT_EQ("X", RoadTool().m_sCalls);
    EXPECT_EQ(0u, InUse(preview));

    // A road that stands for a built one is never withdrawn.
    ASSERT_TRUE(road->Update({P3f(0.f, 0.f, 0.f), P3f(10.f, 0.f, 0.f)}, nullptr));
    road->SetExisting(true);
    RoadTool().m_sCalls.clear();
    // Still reports success although nothing is done: the tool is not called and the preview stays
    // in use.
    EXPECT_TRUE(road->Withdraw());
    EXPECT_EQ("", RoadTool().m_sCalls);
    EXPECT_EQ(1u, InUse(preview));
    road->SetExisting(false);
}

TEST_F(PlacementRoad, UpdateFromEntityRefusesNoLine)
{
    vplzPlacementRoad* road = Road();
    // A refused entity must leave no trace: the road is neither marked as existing nor given a
    // surface.
    EXPECT_FALSE(road->UpdateFromEntity(nullptr, true));
    EXPECT_FALSE(road->IsExisting());
    EXPECT_EQ(nullptr, road->GetRoadSurface());
}

TEST_F(PlacementRoad, JunctionsNeedLongArmsAndWideAngles)
{
    // Puts the second row's start 20 units from the crossing at thirty degrees to the other road,
    // so its arms are long enough and the angle alone refuses it.
    const f32 c30 = std::cos(3.14159265f / 6.f), s30 = std::sin(3.14159265f / 6.f);
    const oxVector<P2f> across = {P2f(-20.f, 0.f), P2f(20.f, 0.f)};
    const struct
    {
        const char* name;
        P2f start, end;
        // Which end of this road meets the other. The right angle passes with atEnd set although
        // nothing of the road lies beyond the crossing; the stub row has 3 units beyond it, atEnd
        // unset, and fails.
        bool atStart, atEnd;
        P2f q0, q1;
        oxVector<P2f> polyline;
        bool valid;
    } rows[] = {
        {"right angle in the middle", P2f(0.f, -20.f), P2f(0.f, 0.f), false, true, P2f(-20.f, 0.f), P2f(20.f, 0.f),
         across, true},
        {"thirty degrees", P2f(-20.f * c30, -20.f * s30), P2f(0.f, 0.f), false, true, P2f(-20.f, 0.f), P2f(20.f, 0.f),
         across, false},
        {"stub on the other road",
         P2f(0.f, -20.f),
         P2f(0.f, 0.f),
         false,
         true,
         P2f(-20.f, 0.f),
         P2f(3.f, 0.f),
         {P2f(-20.f, 0.f), P2f(3.f, 0.f)},
         false},
        {"stub on this road", P2f(0.f, -20.f), P2f(0.f, 3.f), true, false, P2f(-20.f, 0.f), P2f(20.f, 0.f), across,
         false},
        {"collinear end to end", P2f(0.f, 0.f), P2f(10.f, 0.f), false, true, P2f(10.f, 0.f), P2f(20.f, 0.f), {}, true},
        {"no crossing",
         P2f(0.f, -20.f),
         P2f(0.f, -10.f),
         false,
         true,
         P2f(-20.f, 0.f),
         P2f(20.f, 0.f),
         {P2f(-20.f, 0.f), P2f(-10.f, 0.f)},
         true},
        {"other road a point", P2f(0.f, -20.f), P2f(0.f, 0.f), false, true, P2f(0.f, 0.f), P2f(0.5f, 0.f), across,
         true},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.valid, vplzPlacementRoad::s_CheckJunction(row.start, row.end, row.atStart, row.atEnd, row.q0,
                                                                row.q1, row.polyline));
    }
    // The parallel case meets at the end nearer the mean of the four ends.
    P2f junction;
    // The ends 0, 10, 10 and 20 average 10, so this road's end at 10 is chosen over its start at
    // 0.
    ASSERT_TRUE(
        vplzPlacementRoad::s_FindJunction(P2f(0.f, 0.f), P2f(10.f, 0.f), P2f(10.f, 0.f), P2f(20.f, 0.f), {}, junction));
    EXPECT_EQ(10.f, junction.x);
    EXPECT_EQ(0.f, junction.y);
    // Here the ends 10, 20, -10 and 10 average 7.5. The start at 10 is 2.5 away and the end at 20
    // is 12.5 away, so this time the start is the junction.
    ASSERT_TRUE(vplzPlacementRoad::s_FindJunction(P2f(10.f, 0.f), P2f(20.f, 0.f), P2f(-10.f, 0.f), P2f(10.f, 0.f), {},
                                                  junction));
    EXPECT_EQ(10.f, junction.x);
}

TEST_F(PlacementRoad, JunctionsAreSoughtAmongChildrenAndRelatedRoads)
{
    // Number 26 is also the index used to fetch the component below; the cast there is right only
    // while the two agree.
    world.m_oWorld.AddPool<vplzTestRoadBase>("VPLZTESTROADBASE", 26);
    ceEntityPrototype* shaped =
        world.m_oWorld.AddPrototype(world.m_oWorld.AddPattern("ROADBASE", {"VPLZTESTROADBASE"}));
    // The other road continues this one 2 units past its end: a stub shorter than 5.
    vplzTestRoad other;
    ceEntity* entity = world.m_oEntities.CreateEntity(shaped, true);
    ASSERT_NE(nullptr, entity);
    // The box spans the same 12 to 30 along x as the ends given to the other road, so shape and
    // line agree.
    static_cast<vplzTestRoadBase*>(entity->GetComponent(26))->m_pShape =
        std::make_unique<vplzTestRoadShape>(12.f, -1.f, 30.f, 1.f, entity);
    ASSERT_TRUE(other.GetState().PrepareFromEntity(entity));
    other.m_Start = P3f(12.f, 0.f, 0.f);
    other.m_End = P3f(30.f, 0.f, 0.f);
    const struct
    {
        const char* name;
        bool child;
        bool related;
        bool otherValid;
        bool valid;
    } rows[] = {
        {"not listed", false, false, true, true},
        {"a child", true, false, true, false},
        {"a related road", false, true, true, false},
        {"a related road not valid", false, true, false, true},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        // A new owner for each row, while the other road outlives them all; the row decides
        // whether the owner knows it as a child, as a related road or not at all.
        vplzListedZoneTool owner;
        if (row.child)
            owner.m_vpListed.push_back(&other);
        if (row.related)
            owner.AddRelated(&other);
        // A related road counts only while it is valid itself: the last row has the same stub and
        // still passes.
        other.GetState().SetValid(row.otherValid);
        vplzTestRoad road;
        ASSERT_TRUE(road.GetState().PrepareFromPrototype(preview));
        road.m_End = P3f(10.f, 0.f, 0.f);
        road.CheckLayout(&owner);
        EXPECT_EQ(row.valid, road.GetState().IsValid());
        // The preview is given back before the road leaves scope, as these roads are not in the
        // fixture's list.
        road.GetState().Reset();
        owner.RemoveRelated(&other);
    }
    // The road lets go of the entity before the entity is released.
    other.GetState().Reset();
    world.m_oEntities.ReleaseEntity(entity);
}

TEST_F(PlacementRoad, TheLayoutCheckTestsLengthThenPlacedObjects)
{
    vplzBareZoneTool owner;
    ceEntity* building = Placed(true);
    ceEntity* disabled = Placed(false);
    ceEntity* child = Placed(true);
    // Taken from the zoning manager, which is what sets it apart from the placed entities; it must
    // go back there and not through the fixture's list.
    ceEntity* zonePreview = zoning->TakeEntity(preview);
    ASSERT_NE(nullptr, zonePreview);
    zonePreview->Enable();
    vplzPlacementSurface* sibling = vplzCreatePlacementSurface(ssfESurfaceType_PLACEMENTBUILDING);
    ASSERT_NE(nullptr, sibling);
    // Ties the placed entity to one of the owner's surfaces, so the check can recognise it as the
    // owner's child and ignore it.
    sibling->GetState().PrepareFromEntity(child);
    owner.AddSurface(sibling);
    const struct
    {
        const char* name;
        // Length 1 passes as a point, 3 is refused and 5 is long enough. The first row also has a
        // building inside its footprint, so a point skips the object test too.
        f32 length;
        sclECollisionType type;
        ceEntity* entity;
        bool valid;
    } rows[] = {
        {"a point", 1.0f, sclECollisionType_ENTITYPOS, building, true},
        {"too short", 3.0f, sclECollisionType_ENTITYPOS, nullptr, false},
        {"long enough, nothing placed", 5.0f, sclECollisionType_ENTITYPOS, nullptr, true},
        {"long enough, a building across", 5.0f, sclECollisionType_ENTITYPOS, building, false},
        {"a disabled entity", 20.0f, sclECollisionType_ENTITYPOS, disabled, true},
        {"a zone or plot surface", 20.0f, sclECollisionType_SURFACE, building, true},
        {"a zone preview", 20.0f, sclECollisionType_ENTITYPOS, zonePreview, true},
        {"the owner's child", 20.0f, sclECollisionType_ENTITYPOS, child, true},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        vplzTestRoad road;
        ASSERT_TRUE(road.GetState().PrepareFromPrototype(preview));
        road.m_End = P3f(row.length, 0.f, 0.f);
        // A strip 4 units wide around the road's axis. The shape below covers x from 0.5 to 2, so
        // it overlaps the strip in each row that places one.
        road.m_Footprint.SetPointsFlat(
            {P3f(0.f, -2.f, 0.f), P3f(row.length, -2.f, 0.f), P3f(row.length, 2.f, 0.f), P3f(0.f, 2.f, 0.f)});
        // The placement manager holds raw pointers to the shapes, so its list is emptied before
        // they are freed.
        placement->ClearPendingShapes();
        shapes.clear();
        if (row.entity)
            Shape(row.type, 0.5f, -1.f, 2.f, 1.f, row.entity);
        // Starts invalid, so a pass has to be written by the check itself.
        road.GetState().SetValid(false);
        road.CheckLayout(&owner);
        EXPECT_EQ(row.valid, road.GetState().IsValid());
        // Without an owner the check passes the road.
        road.GetState().SetValid(false);
        // Holds even for the road that is too short and the one with a building across it.
        road.CheckLayout(nullptr);
        EXPECT_TRUE(road.GetState().IsValid());
        road.GetState().Reset();
    }
    placement->ClearPendingShapes();
    zoning->ReleaseEntity(zonePreview);
    // The entity belongs to the fixture's list, so the surface drops it before the owner clears
    // its children.
    sibling->GetState().Reset();
    owner.Clear();
}

TEST_F(PlacementRoad, TheChunkIsAnEmptyTagAndReadsBack)
{
    vplzPlacementRoad* road = Road();
    auto out = vplPlacementWorld::Writer();
    EXPECT_TRUE(road->Serialize(*out, nullptr));
    const std::vector<unsigned char> bytes = vplPlacementWorld::Bytes(*out);
    // Compares the bytes with a stored file, so a change to the saved form fails even if writing
    // and reading still agree with each other.
    tfExpectGolden(tfGoldenPath("ViewPlacementZoning", "placement_road_v0.bin"), bytes);
    auto in = vplPlacementWorld::Reader(bytes.data(), bytes.size());
    EXPECT_TRUE(road->Serialize(*in, nullptr));
    // Nothing may be left over, or whatever follows the chunk would be read from the wrong place.
    EXPECT_EQ(0u, in->GetBytesLeft());
    auto again = vplPlacementWorld::Writer();
    // Writing again after the read must give the same bytes, so loading has not altered what the
    // road saves.
    EXPECT_TRUE(road->Serialize(*again, nullptr));
    EXPECT_EQ(bytes, vplPlacementWorld::Bytes(*again));
}

TEST_F(PlacementRoad, ADamagedChunkIsRefused)
{
    // Two bytes are too few for the chunk's tag, so the read has to report failure.
    const std::vector<unsigned char> cut = {0x00, 0x00};
    auto in = vplPlacementWorld::Reader(cut.data(), cut.size());
    EXPECT_FALSE(Road()->Serialize(*in, nullptr));
}
