// The object placement surface over a surface position whose own surface and
// surface list the tests set: points, edges across the enabled surfaces, the
// nearest edge, area, bounds, containment, and its chunk at both versions
// against the goldens.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>

#include "cbSave.h"
#include "ceEntity.h"
#include "ssfCoSurfacePosition.h"
#include "ssfPolygon.h"
#include "ssfSOInfo.h"
#include "ssfSurfaceOperation.h"
#include "vplObjectPlacementSurface.h"
#include "vplPlacementWorld.h"

namespace
{
// A parameter record whose enabled test the test sets.
class TestInfo : public ssfSOInfo
{
public:
    // The tests steer the record through its enabled flag alone, so the type handed to the base is
    // an arbitrary zero.
    TestInfo() : ssfSOInfo((ssfESOInfoType)0) {}
    bool IsEnabled() const override { return m_bEnabled; }
    bool m_bEnabled = true;
};

// A surface of the given outline whose area is its polygon's.
class TestSurface : public ssfSurfaceOperation
{
public:
    // During construction the virtual call reaches this class's own Create, by which time the
    // points and the polygon are built.
    explicit TestSurface(const oxVector<P3f>& points) { Create(points); }
    bool Create(const oxVector<P3f>& outline) override
    {
        // Vertices and polygon come from the same outline, so the point count, the edges and the
        // area describe one shape.
        m_vPoints = outline;
        m_Polygon.SetPointsFlat(outline);
        return true;
    }
    const oxVector<ssfSurfacePart*>& GetParts() override { return m_vpParts; }
    const ssfPolygon& GetOutline() override { return m_Polygon; }
    const oxVector<P3f>& GetVertices() override { return m_vPoints; }
    ssfESurfaceType GetType() const override { return ssfESurfaceType_SURFACEOPERATION; }
    bool Serialize(oxStreamIO&, cbSave*) override { return true; }
    f32 ComputeArea() override { return m_Polygon.GetArea(); }

    // Held by value: SetInfo receives its address, so the record lives exactly as long as its
    // surface.
    TestInfo m_Info;

private:
    oxVector<P3f> m_vPoints;
    ssfPolygon m_Polygon;
    oxVector<ssfSurfacePart*> m_vpParts;
};

// A surface position whose own surface is the test's.
class TestOwner : public ssfCoSurfacePosition
{
public:
    // The list holds addresses of fixture members, so it is emptied before the base destructor
    // runs.
    ~TestOwner() override { GetSurfaces().clear(); }
    // Only the entity is bound: no shape, no operations.
    bool OnCreate(ceEntity*, ceEntityPrototype*) override { return true; }
    // Null until a test sets it; single mode works on this surface, list mode on GetSurfaces.
    ssfSurface* GetSurface() override { return m_pOwn; }
    ssfSurface* m_pOwn = nullptr;
};

// Lifts flat points to z = 0, which is why the edges expected below have zero height.
oxVector<P3f> Polygon(std::initializer_list<P2f> points)
{
    oxVector<P3f> out;
    for (const P2f& p : points)
        out.push_back(P3f(p.x, p.y, 0.f));
    return out;
}

struct ObjectPlacementSurface : ::testing::Test
{
    // The areas follow from the outlines: the square 2 * 2 = 4, the triangle 4 * 3 / 2 = 6. The
    // one named empty has no points at all. The owner's address is handed out in the body, once
    // all members are built.
    ObjectPlacementSurface()
        : square(Polygon({P2f(0.f, 0.f), P2f(2.f, 0.f), P2f(2.f, 2.f), P2f(0.f, 2.f)}))
        , triangle(Polygon({P2f(10.f, 0.f), P2f(14.f, 0.f), P2f(10.f, 3.f)}))
        , far(Polygon({P2f(50.f, 50.f), P2f(60.f, 50.f), P2f(60.f, 60.f), P2f(50.f, 60.f)}))
        , empty(oxVector<P3f>())
    {
        for (TestSurface* s : {&square, &triangle, &far, &empty})
        {
            s->SetOwner(&owner);
            s->SetInfo(&s->m_Info);
        }
    }
    // Replaces the list instead of adding to it, so a table row starts clean. The same surface may
    // be given twice, as the nearest edge test does.
    void List(std::initializer_list<TestSurface*> surfaces)
    {
        owner.GetSurfaces().clear();
        for (TestSurface* s : surfaces)
            owner.GetSurfaces().push_back(s);
    }

    // Members are destroyed in reverse order: the owner goes first, while the surfaces it lists
    // still exist, and the world goes last.
    vplPlacementWorld world;
    TestSurface square, triangle, far, empty;
    TestOwner owner;
};

TEST_F(ObjectPlacementSurface, PointsEdgesAreaAndBounds)
{
    // Owner without own surface: no points, no containment, no edge in both modes.
    List({&square, &triangle});
    for (bool single : {true, false})
    {
        SCOPED_TRACE(single ? "single" : "list");
        vplObjectPlacementSurface surface(&owner, single);
        // Seeded with a value no surface holds, so a failed GetEdge that wrote to its outputs
        // would show.
        P3f a(7.f, 7.f, 7.f), b = a;
        EXPECT_EQ(0, surface.GetPointCount());
        EXPECT_FALSE(surface.ContainsPoint(P2f(1.f, 1.f)));
        EXPECT_FALSE(surface.GetEdge(0, a, b));
        EXPECT_EQ(P3f(7.f, 7.f, 7.f), a);
        oxVector<vplObjectEdgeHit> hits;
        surface.FindNearestEdge(hits, P2f(1.f, 1.f));
        EXPECT_TRUE(hits.empty());
    }
    owner.m_pOwn = &square;
    struct Row
    {
        const char* name;
        bool single;
        std::initializer_list<TestSurface*> list;
        s32 index;
        // Equal ends can stand for "none" because no expected edge has zero length.
        P2f from, to; // the edge expected, from == to for none
        s32 points;
        f32 area;
    };
    // List mode counts points across surfaces: index 5 less the square's 4 is the triangle's edge
    // 1, from (14, 0) to (10, 3). Index 7 equals 4 + 3 and finds nothing, whereas in single mode
    // index 4 on 4 points wraps to the first edge. The last row finds 3 points and area 6 although
    // the own surface is the square, so list mode does not count the own surface unless it is
    // listed.
    const Row rows[] = {
        {"index n on n points is the edge 0-1", true, {}, 4, P2f(0.f, 0.f), P2f(2.f, 0.f), 4, 4.f},
        {"4 + 3 points, index 5 is the edge 1-2 of the second",
         false,
         {&square, &triangle},
         5,
         P2f(14.f, 0.f),
         P2f(10.f, 3.f),
         7,
         10.f},
        {"past the last surface nothing", false, {&square, &triangle}, 7, P2f(), P2f(), 7, 10.f},
        {"a surface without points is passed over",
         false,
         {&empty, &triangle},
         2,
         P2f(10.f, 3.f),
         P2f(10.f, 0.f),
         3,
         6.f},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        List(row.list);
        vplObjectPlacementSurface surface(&owner, row.single);
        P3f a(-1.f, -1.f, -1.f), b = a;
        const bool none = row.from.x == row.to.x && row.from.y == row.to.y;
        EXPECT_EQ(!none, surface.GetEdge(row.index, a, b));
        if (!none)
        {
            EXPECT_EQ(P3f(row.from.x, row.from.y, 0.f), a);
            EXPECT_EQ(P3f(row.to.x, row.to.y, 0.f), b);
            f32 rect[4];
            ASSERT_TRUE(surface.GetEdgeRect(row.index, rect));
            // The fourth value is the y of the edge's end, not the larger y: the edge from (10, 3)
            // to (10, 0) must give 0.
            EXPECT_EQ(row.to.y, rect[3]);
        }
        EXPECT_EQ(row.points, surface.GetPointCount());
        EXPECT_FLOAT_EQ(row.area, surface.GetArea());
    }
}

TEST_F(ObjectPlacementSurface, ADisabledSurfaceContributesNothing)
{
    owner.m_pOwn = &square;
    List({&square, &far, &triangle});
    // The disabled surface stands between the two others, so an implementation that counted its
    // points would also shift the triangle's edge indices.
    far.m_Info.m_bEnabled = false;
    vplObjectPlacementSurface surface(&owner, false);
    EXPECT_EQ(7, surface.GetPointCount());
    EXPECT_FLOAT_EQ(10.f, surface.GetArea());
    f32 bounds[4];
    ASSERT_TRUE(surface.GetBounds(bounds));
    EXPECT_EQ(0.f, bounds[0]);
    EXPECT_EQ(0.f, bounds[1]);
    // The maximum x of 14 and the maximum y of 3 both come from the triangle; the far square would
    // have raised them to 60.
    EXPECT_EQ(14.f, bounds[2]);
    EXPECT_EQ(3.f, bounds[3]);
    EXPECT_FALSE(surface.ContainsPoint(P2f(55.f, 55.f)));
    oxVector<P4f> all;
    surface.CollectBounds(all);
    // One box for each enabled surface, not one merged box.
    EXPECT_EQ(2u, all.size());
    P3f a, b;
    // Index 4 is the first after the square's 4 points. Were the disabled square counted, it would
    // give (50, 50).
    EXPECT_TRUE(surface.GetEdge(4, a, b));
    EXPECT_EQ(P3f(10.f, 0.f, 0.f), a); // the triangle follows the square
    // Enabled again it counts; a surface without a parameter record never does.
    far.m_Info.m_bEnabled = true;
    // The same object now answers 4 + 4 + 3 = 11, so the count must follow the flag and not be
    // kept from an earlier call.
    EXPECT_EQ(11, surface.GetPointCount());
    EXPECT_TRUE(surface.ContainsPoint(P2f(55.f, 55.f)));
    far.SetInfo(nullptr);
    EXPECT_EQ(7, surface.GetPointCount());
    // No enabled surface: the empty box.
    List({});
    // The call still answers true here, so a caller has to recognise the empty box by its minimum
    // lying above its maximum.
    ASSERT_TRUE(surface.GetBounds(bounds));
    EXPECT_EQ(3.4028235e38f, bounds[0]);
    EXPECT_EQ(-3.4028235e38f, bounds[2]);
    EXPECT_FLOAT_EQ(0.f, surface.GetArea());
    // Single mode without own surface has no bounds.
    owner.m_pOwn = nullptr;
    surface.SetSingleSurface(true);
    // The marker shows that a refused call leaves the caller's array as it was.
    bounds[0] = 5.f;
    EXPECT_FALSE(surface.GetBounds(bounds));
    EXPECT_EQ(5.f, bounds[0]);
}

TEST_F(ObjectPlacementSurface, NearestEdgeKeepsTheFirstOfEqualDistances)
{
    owner.m_pOwn = &square;
    struct Row
    {
        const char* name;
        bool single;
        std::initializer_list<TestSurface*> list;
        P2f point;
        bool found;
        s32 edge;
        f32 distance;
    };
    // Ties go to the lowest index, so a later edge must be strictly nearer to replace the one
    // kept. Edge numbers run on across surfaces: (12, -1) lies 1 below the triangle's first edge,
    // which is 4 + 0 = 4. The distance is not squared: x = -0.5 is 0.5 from the left edge, number
    // 3, which joins the last point to the first.
    const Row rows[] = {
        {"the centre is as near to every edge: the first", true, {}, P2f(1.f, 1.f), true, 0, 1.f},
        {"two equal squares: the first one's edge", false, {&square, &square}, P2f(1.f, 1.f), true, 0, 1.f},
        {"the second surface's edge counts after the first's points",
         false,
         {&square, &triangle},
         P2f(12.f, -1.f),
         true,
         4,
         1.f},
        {"the closing edge", true, {}, P2f(-0.5f, 1.f), true, 3, 0.5f},
        {"list mode with no enabled surface finds nothing", false, {}, P2f(1.f, 1.f), false, 0, 0.f},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        List(row.list);
        vplObjectPlacementSurface surface(&owner, row.single);
        oxVector<vplObjectEdgeHit> hits;
        surface.FindNearestEdge(hits, row.point);
        // The search adds at most one hit; asserting the size first keeps the reads of hits[0] in
        // range.
        ASSERT_EQ(row.found ? 1u : 0u, hits.size());
        if (!row.found)
            continue;
        EXPECT_EQ(row.edge, hits[0].m_iEdge);
        EXPECT_FLOAT_EQ(row.distance, hits[0].m_fDistance);
        EXPECT_EQ(&surface, hits[0].m_pSurface);
    }
}

TEST_F(ObjectPlacementSurface, AnOwnSurfaceWithoutPointsHasNoEdge)
{
    owner.m_pOwn = &empty;
    vplObjectPlacementSurface surface(&owner, true);
    P3f a(3.f, 3.f, 3.f), b = a;
    // With zero points there is no count for an index to wrap on, so index 0 and index 5 must both
    // be refused before any point is read.
    EXPECT_FALSE(surface.GetEdge(0, a, b));
    EXPECT_FALSE(surface.GetEdge(5, a, b));
    EXPECT_EQ(P3f(3.f, 3.f, 3.f), a);
    EXPECT_EQ(P3f(3.f, 3.f, 3.f), b);
    f32 rect[4] = {1.f, 1.f, 1.f, 1.f};
    EXPECT_FALSE(surface.GetEdgeRect(0, rect));
    EXPECT_EQ(0, surface.GetPointCount());
    oxVector<vplObjectEdgeHit> hits;
    surface.FindNearestEdge(hits, P2f(0.f, 0.f));
    // Unlike a missing own surface, one without points still yields a hit, with edge 0 and the
    // starting distance. A hit alone therefore does not prove that an edge was found.
    ASSERT_EQ(1u, hits.size());
    EXPECT_EQ(3.4028235e38f, hits[0].m_fDistance);
    EXPECT_EQ(0, hits[0].m_iEdge);
    EXPECT_TRUE(surface.IsKind(ssfESurfaceType_PLACEMENTSURFACE));
    EXPECT_FALSE(surface.IsKind(ssfESurfaceType_PLACEMENTBUILDING));
    // A surface without an owner must answer null here instead of reaching through the owner
    // pointer.
    EXPECT_EQ(nullptr, vplObjectPlacementSurface(nullptr, false).GetEntity());
}

// A file that cannot be opened gives an empty vector, the same as an empty file; the golden test
// relies on this.
std::vector<unsigned char> ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& path, const std::vector<unsigned char>& bytes)
{
    // Binary mode keeps Windows from turning a newline byte into two.
    std::ofstream out(path, std::ios::binary);
    out.write((const char*)bytes.data(), (std::streamsize)bytes.size());
}

TEST_F(ObjectPlacementSurface, TheChunkAtBothVersionsMatchesTheGoldens)
{
    // The owner's entity goes through the save's table: the first object it numbers.
    ceEntity entity;
    owner.Create(&entity, nullptr);
    ASSERT_EQ(&entity, owner.GetEntity());
    struct Row
    {
        const char* file;
        u16 version;
        bool single;
    };
    // The two rows differ in mode as well as version, so the stored mode of version 2 is the
    // opposite of what the reader is constructed with.
    const Row rows[] = {{"object_surface_v1.bin", 1, true}, {"object_surface_v2.bin", 2, false}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.file);
        vplObjectPlacementSurface surface(&owner, row.single);
        auto out = vplPlacementWorld::Writer();
        cbSave writer(30, 0);
        writer.SetStream(out);
        ASSERT_TRUE(surface.SerializeAs(*out, &writer, row.version));
        const std::vector<unsigned char> bytes = vplPlacementWorld::Bytes(*out);
        const std::string path = tfGoldenPath("ViewPlacement", row.file);
        // A golden is written only on request and only where none can be read, so an existing one
        // is never overwritten. Without the request a missing golden fails the comparison below.
        if (ReadFile(path).empty() && std::getenv("TF_WRITE_GOLDEN"))
            WriteFile(path, bytes);
        EXPECT_EQ(ReadFile(path), bytes);
        // Read back: version 1 keeps the constructed mode, version 2 takes the stored one.
        vplObjectPlacementSurface loaded(&owner, true);
        auto in = vplPlacementWorld::Reader(bytes.data(), bytes.size());
        cbSave reader(30, 0);
        reader.SetStream(in);
        ASSERT_TRUE(loaded.Serialize(*in, &reader));
        EXPECT_EQ(row.version >= 2 ? row.single : true, loaded.IsSingleSurface());
        EXPECT_EQ(&owner, loaded.GetOwner());
        // Rewritten at the same version, the bytes are the same.
        auto again = vplPlacementWorld::Writer();
        cbSave rewriter(30, 0);
        rewriter.SetStream(again);
        loaded.SetSingleSurface(row.single);
        ASSERT_TRUE(loaded.SerializeAs(*again, &rewriter, row.version));
        EXPECT_EQ(bytes, vplPlacementWorld::Bytes(*again));
        // Every cut of the chunk fails with its error.
        for (size_t cut = 0; cut < bytes.size(); ++cut)
        {
            // A fresh object for each length, from 0 up to one byte short of the whole, so that no
            // earlier partial read can help a later one.
            vplObjectPlacementSurface shortened(&owner, true);
            auto part = vplPlacementWorld::Reader(bytes.data(), cut);
            EXPECT_FALSE(shortened.Serialize(*part, nullptr)) << cut;
        }
    }
    // Without the save's table the reference is written as null.
    vplObjectPlacementSurface surface(&owner, true);
    auto out = vplPlacementWorld::Writer();
    ASSERT_TRUE(surface.Serialize(*out, nullptr));
    const std::vector<unsigned char> bytes = vplPlacementWorld::Bytes(*out);
    ASSERT_GE(bytes.size(), 5u);
    // The reference is the four bytes just before the last one, which stays out of the comparison.
    // The size check above keeps end() - 5 inside the vector.
    EXPECT_EQ(std::vector<unsigned char>(4, 0), std::vector<unsigned char>(bytes.end() - 5, bytes.end() - 1));
}
} // namespace
