/*
 * Tests how a plaza operation picks seeds and obstacles from its candidates, how the builder grows
 * regions from the seeds, and how the result is read back as a collision shape. A recording
 * subclass captures what Compute hands to BuildExpansion and then lets the real builder run; the
 * builder tests skip Compute and pass hand-made seeds. The fixtures build on each other, and the
 * garden one adds entities with prototypes. Results hold raw buffers the tests must delete, so
 * EoRelease runs between rows that may produce some and at teardown.
 */
#include <cfloat>

#include "TestSupport/ceTestWorld.h"
#include "cbPools.h"
#include "ceEntity.h"
#include "oxMem.h"
#include "sbPsEntityPosition.h"
#include "ssfExpandMeshSurface.h"
#include "ssfExpandResultShape.h"
#include "ssfExpandSegment.h"
#include "ssfExpansionTestKit.h"
#include "ssfPlaneSurface.h"
#include "ssfSOExpand.h"
#include "ssfSOInfo.h"
#include "ssfSurfaceTestShapes.h"
#include "ssfVertexBuffer.h"

namespace
{
// x0..x1 by y0..y1, clockwise from (x0, y0): edge 0 runs up the left side.
oxVector<P3f> EoBox(f32 x0, f32 y0, f32 x1, f32 y1)
{
    // Edge 1 runs along the top, edge 2 down the right side and edge 3 back along the bottom. In
    // this order the outside of the box is on the left of every edge.
    return oxVector<P3f>{P3f(x0, y0, 0), P3f(x0, y1, 0), P3f(x1, y1, 0), P3f(x1, y0, 0)};
}

// The start, end and index should describe the same edge of the shape; nothing here checks that
// they match. Mark 0 is an ordinary seed, 1 a garden copy.
ssfExpandSegment EoSeed(sclCollisionShape* shape, u32 index, const P3f& start, const P3f& end, u32 mark = 0)
{
    ssfExpandSegment seed;
    seed.m_uIndex = index;
    seed.m_Start = start;
    seed.m_End = end;
    seed.m_uMark = mark;
    seed.m_pShape = shape;
    return seed;
}

// Clearing the list after the deletions lets the same result serve the next row without the
// deleted pointers.
void EoRelease(ssfExpandResult& result)
{
    for (ssfVertexBuffer*& buffer : result.m_vVertexBuffers)
        OX_DELETE(buffer);
    result.m_vVertexBuffers.clear();
}

// Keeps what Compute hands to the builder, then builds; counts the reads of its
// own 3-D outline.
class EoRecordingExpand : public ssfSOExpand
{
public:
    const oxVector<P3f>& GetVertices() override
    {
        ++m_iVertexReads;
        return ssfSOExpand::GetVertices();
    }
    void BuildExpansion(const ssfOrientedRect& region, oxVector<ssfExpandSegment>& seeds,
                        oxVector<sclCollisionShape*>& obstacles, const oxVector<ceEntity*>& filtered,
                        ssfExpandResult& result) override
    {
        // Copied before the base call, because the builder empties the seed list it is given.
        m_Region = region;
        m_vSeeds = seeds;
        m_vObstacles = obstacles;
        m_vFiltered = filtered;
        ++m_iBuilds;
        ssfSOExpand::BuildExpansion(region, seeds, obstacles, filtered, result);
        // Taken after the build, so a test can tell whether the builder left the obstacle list in
        // its order.
        m_vObstaclesAfter = obstacles;
    }
    oxVector<ssfExpandSegment> m_vSeeds;
    oxVector<sclCollisionShape*> m_vObstacles;
    oxVector<sclCollisionShape*> m_vObstaclesAfter;
    oxVector<ceEntity*> m_vFiltered;
    ssfOrientedRect m_Region;
    int m_iBuilds = 0;
    int m_iVertexReads = 0;
};

class ExpansionOperation : public ExpansionTest
{
protected:
    void SetUp() override
    {
        // The base fixture comes first here and last in TearDown, so the operation and the buffers
        // live entirely within its lifetime.
        ExpansionTest::SetUp();
        m_Operation.SetInfo(&m_Info);
        *m_Info.GetExpandWidth() = 20.0f;
    }
    void TearDown() override
    {
        EoRelease(m_Result);
        m_Operation.Destroy();
        ExpansionTest::TearDown();
    }

    // Declared before the operation that holds its address, and so destroyed after it.
    ssfSOInfoExpand m_Info;
    EoRecordingExpand m_Operation;
    ssfExpandResult m_Result;
};

// Counts its deletions.
class EoCountedOperation : public SfSurfaceDouble<ssfSurfaceOperation, ssfESurfaceType_SO_PATTERNFILL>
{
public:
    ~EoCountedOperation() override { ++s_iDeleted; }
    static int s_iDeleted;
};
// Shared by all instances and tests, so a test sets it to zero before counting.
int EoCountedOperation::s_iDeleted = 0;

class ExpansionBuilder : public ExpansionOperation
{
protected:
    // Runs the builder alone on the given seeds. The lists are taken by value, since the builder
    // changes them and the callers reuse theirs.
    void Build(oxVector<ssfExpandSegment> seeds, oxVector<sclCollisionShape*> obstacles)
    {
        ssfOrientedRect region;
        // Centred on the origin and large compared with the two buildings, which reach no further
        // than 15 from it along an axis.
        region.SetFromCentreAndAxis(P2f(0, 0), P2f(1, 0), 200.0f, 200.0f, 0.0f);
        const size_t count = obstacles.size();
        // The qualified name bypasses the recording override and calls the real builder directly.
        m_Operation.ssfSOExpand::BuildExpansion(region, seeds, obstacles, {}, m_Result);
        // Using up every seed is part of what the builder promises, whether or not a seed grew a
        // region.
        EXPECT_TRUE(seeds.empty());
        EXPECT_EQ(count, obstacles.size()); // the list ends as it came
    }
    // Two buildings 5 apart: A on x 0..10 (with its entity), B on x -15..-5.
    ceEntity m_Entity;
    ExOutlineShape m_A{EoBox(0, 0, 10, 10), sclECollisionType_ENTITYPOS, &m_Entity};
    ExOutlineShape m_B{EoBox(-15, 0, -5, 10)};
};

// Entities whose prototypes carry an ENTITYPOSITION section, with or without
// GardenAsCarpet.
class ExpansionGarden : public ExpansionOperation
{
protected:
    void SetUp() override
    {
        ExpansionOperation::SetUp();
        m_pWorld = std::make_unique<ceTestWorld>();
        // The section pool must be set up before Place creates the first section.
        ceTestWorld::InitSections(m_oPositionSections, "ENTITYPOSITION", "EntityPosition",
                                  sbPsEntityPosition::E_SECTION_TYPE);
        Place(m_Carpet, true);
        Place(m_Plain, false);
    }
    void TearDown() override
    {
        // The entities are members and outlive the world, so they let go of their prototypes
        // before it is destroyed.
        m_Carpet.SetPrototype(nullptr);
        m_Plain.SetPrototype(nullptr);
        m_pWorld.reset();
        m_oPositionSections.Exit();
        ExpansionOperation::TearDown();
    }
    // Gives the entity a prototype of its own whose one section differs in the carpet flag. The
    // section is handed over to the prototype, and the fixture does not delete it.
    void Place(ceEntity& entity, bool carpet)
    {
        ceEntityPrototype* prototype = m_pWorld->AddPrototype(nullptr, {}, false);
        auto* section = new sbPsEntityPosition();
        section->m_bGardenAsCarpet = carpet;
        prototype->AddSection(section);
        entity.SetPrototype(prototype);
    }

    std::unique_ptr<ceTestWorld> m_pWorld;
    ceTypedPrototypeSectionPool<sbPsEntityPosition> m_oPositionSections;
    ceEntity m_Carpet;
    ceEntity m_Plain;
};

class ExpansionResultShape : public ExpansionTest
{};
} // namespace

TEST_F(ExpansionResultShape, EmptyResultHasNoSegmentsAndAnEmptyBox)
{
    ssfExpandResult result;
    ssfExpandResultShape shape(&result);
    EXPECT_EQ(0, shape.GetEdgeCount());
    EXPECT_FALSE(shape.ContainsPoint(P2f(0, 0)));
    ssfOrientedRect rect;
    rect.SetFromCentreAndAxis(P2f(0, 0), P2f(1, 0), 10, 10, 0);
    EXPECT_FALSE(shape.IntersectsRect(rect));
    sclBox2D box;
    shape.GetBoundingBox(box, 1.0f);
    // The empty box is inverted, its minimum above its maximum, so merging it with a real box by
    // minimum and maximum leaves the real one.
    EXPECT_EQ(FLT_MAX, box.x0);
    EXPECT_EQ(FLT_MAX, box.y0);
    EXPECT_EQ(-FLT_MAX, box.x1);
    EXPECT_EQ(-FLT_MAX, box.y1);
    EXPECT_FALSE(shape.IsType(sclECollisionType_ENTITYPOS));
    // The shape answers to no real collision type; the count value takes the place of one.
    EXPECT_EQ(sclECollisionType_COUNT, shape.GetType());

    // One vertex at (1, 2, 3): either margin sign gives the same box.
    result.m_PlaneSurface.Create({P3f(1, 2, 3)});
    for (const f32 margin : {0.5f, -0.5f})
    {
        // The box comes from the plane surface's vertices, as no buffer exists yet: 1 and 2 less
        // 0.5 give 0.5 and 1.5, plus 0.5 they give 1.5 and 2.5.
        shape.GetBoundingBox(box, margin);
        EXPECT_FLOAT_EQ(0.5f, box.x0) << margin;
        EXPECT_FLOAT_EQ(1.5f, box.y0) << margin;
        EXPECT_FLOAT_EQ(1.5f, box.x1) << margin;
        EXPECT_FLOAT_EQ(2.5f, box.y1) << margin;
    }
}

TEST_F(ExpansionResultShape, SegmentsAreNumberedAcrossTheBuffers)
{
    ssfExpandResult result;
    ssfExpandResultShape shape(&result);
    const oxVector<P3f> square = EoBox(0, 0, 4, 4);
    // Five corners against the square's four, so that an edge number worked out with a fixed count
    // per buffer would miss.
    const oxVector<P3f> pentagon = {P3f(10, 0, 0), P3f(10, 4, 0), P3f(12, 6, 0), P3f(14, 4, 0), P3f(14, 0, 0)};
    for (const oxVector<P3f>* outline : {&square, &pentagon})
    {
        result.m_vVertexBuffers.push_back(OX_NEW(E_POOL_SIM) ssfVertexBuffer());
        ASSERT_TRUE(result.m_vVertexBuffers.back()->Create(*outline));
    }
    ASSERT_EQ(4u, result.m_vVertexBuffers[0]->GetOutline().GetPoints().size());
    ASSERT_EQ(5u, result.m_vVertexBuffers[1]->GetOutline().GetPoints().size());
    // Edges 0 to 3 belong to the square and 4 to 8 to the pentagon.
    EXPECT_EQ(9, shape.GetEdgeCount());
    struct Row
    {
        s32 m_iEdge;
        P3f m_A, m_B;
    };
    // The rows sit on the borders of the numbering: the edge closing the square, the first one of
    // the pentagon, and the one closing the pentagon back to its corner 0.
    const Row rows[] = {
        {3, square[3], square[0]},
        {4, pentagon[0], pentagon[1]},
        {8, pentagon[4], pentagon[0]},
    };
    for (const Row& row : rows)
    {
        sclSegment3D s3;
        shape.GetEdge3D(row.m_iEdge, s3);
        sclSegment2D s2;
        shape.GetEdge(row.m_iEdge, s2);
        EXPECT_EQ(row.m_A.x, s3.a.x) << row.m_iEdge;
        EXPECT_EQ(row.m_A.y, s3.a.y) << row.m_iEdge;
        EXPECT_EQ(row.m_B.x, s3.b.x) << row.m_iEdge;
        EXPECT_EQ(row.m_B.y, s3.b.y) << row.m_iEdge;
        EXPECT_EQ(row.m_A.x, s2.a.x) << row.m_iEdge;
        EXPECT_EQ(row.m_B.y, s2.b.y) << row.m_iEdge;
    }
    // Past the count the output stays as it was.
    sclSegment3D untouched;
    untouched.a = P3f(-7, -7, -7);
    // Number 9 is the first one past the end, as the nine edges count from 0.
    shape.GetEdge3D(9, untouched);
    EXPECT_EQ(-7.0f, untouched.a.x);
    EXPECT_TRUE(shape.ContainsPoint(P2f(12, 2)));
    // The point lies in the gap between the square, which ends at x 4, and the pentagon, which
    // begins at x 10. The shape is the union of the buffers, not their common box.
    EXPECT_FALSE(shape.ContainsPoint(P2f(7, 2)));
    // A buffer appended later counts at the next query.
    result.m_vVertexBuffers.push_back(OX_NEW(E_POOL_SIM) ssfVertexBuffer());
    ASSERT_TRUE(result.m_vVertexBuffers.back()->Create(EoBox(20, 0, 24, 4)));
    // The new square adds four edges to the nine. The count must not be stored when the shape is
    // made, or it would still be 9.
    EXPECT_EQ(13, shape.GetEdgeCount());
    EXPECT_TRUE(shape.ContainsPoint(P2f(22, 2)));
    EoRelease(result);
}

// A surface that was never given an outline and a null surface must behave alike: no edges, and no
// point inside.
TEST_F(ExpansionResultShape, MeshShapeWithoutOutlineHasNothing)
{
    ssfExpandMeshSurface surface;
    ssfExpandMeshShape shape(&surface);
    EXPECT_EQ(0, shape.GetEdgeCount());
    EXPECT_FALSE(shape.ContainsPoint(P2f(0, 0)));
    ssfExpandMeshShape none(nullptr);
    EXPECT_EQ(0, none.GetEdgeCount());
    EXPECT_FALSE(none.ContainsPoint(P2f(0, 0)));
    EXPECT_EQ(sclECollisionType_COUNT, shape.GetType());
}

TEST_F(ExpansionOperation, NothingAroundGivesTheOwnOutlineWhileComputingIsOn)
{
    ASSERT_TRUE(m_Operation.Create(EoBox(0, 0, 10, 10)));
    for (const bool enabled : {true, false})
    {
        m_Operation.EnableCompute(enabled);
        // Released at the start of each row, so the buffer count below comes from this Compute
        // alone.
        EoRelease(m_Result);
        EXPECT_EQ(enabled, m_Operation.Compute({}, {}, nullptr, m_Result)) << enabled;
        EXPECT_EQ(enabled ? 1u : 0u, m_Result.m_vVertexBuffers.size()) << enabled;
        // The plaza's own outline is returned, but no seed was involved, so nothing counts as
        // covered.
        EXPECT_EQ(0.0f, m_Operation.GetCoverage());
    }
    // Without an expand info nothing is computed.
    ssfSOExpand bare;
    bare.EnableCompute(true);
    EXPECT_FALSE(bare.Compute({}, {}, nullptr, m_Result));
}

TEST_F(ExpansionOperation, CandidatesGiveSeedsOrObstaclesByKind)
{
    // With the expand width of 20 the plaza reaches from -20 to 30 on both axes. That takes in the
    // forest and the border, while the shape at 500 stays outside.
    ASSERT_TRUE(m_Operation.Create(EoBox(0, 0, 10, 10)));
    m_Operation.EnableCompute(true);
    // Inside the plaza's outline: the building's sides are seeds, the small one's are too short.
    ExOutlineShape building(EoBox(1, 1, 4, 4));
    // Its sides are 0.6, 0.6 and about 0.85 long, against 3 for the building.
    ExOutlineShape small({P3f(6, 6, 0), P3f(6, 6.6f, 0), P3f(6.6f, 6.6f, 0)});
    ExOutlineShape forest(EoBox(12, 0, 15, 3), sclECollisionType_FOREST);
    ExOutlineShape border(EoBox(12, 5, 15, 8), sclECollisionType_TERRAINBORDER);
    ExOutlineShape far(EoBox(500, 500, 510, 510));
    // The candidates are given out of rank, so the expected lists below can match only if Compute
    // sorts them.
    EXPECT_TRUE(m_Operation.Compute({}, {&far, &forest, &small, &border, &building}, nullptr, m_Result));
    // Only the building gives seeds: its four sides, in its own order.
    ASSERT_EQ(4u, m_Operation.m_vSeeds.size());
    for (u32 i = 0; i < 4; ++i)
    {
        EXPECT_EQ(&building, m_Operation.m_vSeeds[i].m_pShape);
        EXPECT_EQ(i, m_Operation.m_vSeeds[i].m_uIndex);
    }
    // ENTITYPOS shapes rank first, the given order holds among equals; the far one is neither.
    const oxVector<sclCollisionShape*> expected = {&small, &building, &forest, &border};
    EXPECT_EQ(expected, m_Operation.m_vObstacles);
    EXPECT_EQ(expected, m_Operation.m_vObstaclesAfter);
    EXPECT_GE(m_Operation.GetCoverage(), 0.0f);

    // Computing off or no candidate: false before the builder.
    m_Operation.m_iBuilds = 0;
    // A source without any candidate fails, unlike the call with neither source nor candidate,
    // which returns the plaza's own outline.
    EXPECT_FALSE(m_Operation.Compute({&m_Operation}, {}, nullptr, m_Result));
    m_Operation.EnableCompute(false);
    EXPECT_FALSE(m_Operation.Compute({}, {&building}, nullptr, m_Result));
    EXPECT_EQ(0, m_Operation.m_iBuilds);
}

TEST_F(ExpansionOperation, ZeroLengthGivesZeroCoverage)
{
    ASSERT_TRUE(m_Operation.Create(EoBox(0, 0, 10, 10)));
    m_Operation.EnableCompute(true);
    // A forest is an obstacle and no seed, so the builder runs but has nothing to grow from.
    ExOutlineShape forest(EoBox(12, 0, 15, 3), sclECollisionType_FOREST);
    EXPECT_TRUE(m_Operation.Compute({}, {&forest}, nullptr, m_Result));
    EXPECT_TRUE(m_Operation.m_vSeeds.empty());
    EXPECT_EQ(0.0f, m_Result.m_fTotalLength);
    // With a total length of 0 the coverage is defined as 0; a plain division would give 0 / 0.
    EXPECT_EQ(0.0f, m_Operation.GetCoverage());
}

TEST_F(ExpansionBuilder, NoSeedLeavesTheResultUntouched)
{
    // An arbitrary value that must survive, which shows that the builder returns before it resets
    // or adds any length.
    m_Result.m_fTotalLength = 3.0f;
    Build({}, {&m_A, &m_B});
    EXPECT_TRUE(m_Result.m_vVertexBuffers.empty());
    EXPECT_EQ(3.0f, m_Result.m_fTotalLength);
    EXPECT_EQ(0.0f, m_Result.m_fCoveredLength);
}

TEST_F(ExpansionBuilder, ASeedGrowsToTheBuildingInFront)
{
    struct Row
    {
        const char* m_szName;
        u32 m_uPropagate;
        u32 m_uMark;
        size_t m_uBuffers;
        f32 m_fCovered;
    };
    // The first row is the reference. The others change one input each, the generation limit or
    // the mark, and either change alone is enough to leave no buffer.
    const Row rows[] = {
        {"grown", 2, 0, 1, 20.0f},
        {"no generation allowed", 0, 0, 0, 0.0f},
        {"garden copy: its seed covers nothing", 2, 1, 0, 0.0f},
    };
    for (const Row& row : rows)
    {
        EoRelease(m_Result);
        // The builder may leave the lengths as they are, so a value from the row before could
        // otherwise pass for this row's result.
        m_Result.m_fTotalLength = m_Result.m_fCoveredLength = 0.0f;
        m_pSurfaces->SetPropagate(row.m_uPropagate);
        // A's left side, upward: its outside (the left) faces B.
        Build({EoSeed(&m_A, 0, P3f(0, 0, 0), P3f(0, 10, 0), row.m_uMark)}, {&m_A, &m_B});
        ASSERT_EQ(row.m_uBuffers, m_Result.m_vVertexBuffers.size()) << row.m_szName;
        EXPECT_NEAR(row.m_fCovered, m_Result.m_fCoveredLength, 1e-3f) << row.m_szName;
        if (row.m_uBuffers)
        {
            // The gap between the buildings is 5 wide and 10 high: its perimeter is 2 * (5 + 10) =
            // 30 and its area 50. The covered 20 are the two sides of 10 that lie on A and B.
            EXPECT_NEAR(30.0f, m_Result.m_fTotalLength, 1e-3f) << row.m_szName;
            EXPECT_NEAR(50.0f, std::fabs(m_Result.m_vVertexBuffers[0]->ComputeArea()), 1e-2f) << row.m_szName;
        }
    }
}

TEST_F(ExpansionBuilder, ALaterSeedStopsAtTheEarlierRegion)
{
    const ssfExpandSegment fromA = EoSeed(&m_A, 0, P3f(0, 0, 0), P3f(0, 10, 0));
    // Edge 2 of B is its right side, which runs downward and so has the gap on its left, facing
    // A's edge 0.
    const ssfExpandSegment fromB = EoSeed(&m_B, 2, P3f(-5, 10, 0), P3f(-5, 0, 0));
    struct Row
    {
        const char* m_szName;
        oxVector<ssfExpandSegment> m_vSeeds;
        size_t m_uBuffers;
    };
    // Each seed alone fills the same gap. Together they must still give one region, as the second
    // seed finds the place taken by the first.
    const Row rows[] = {
        {"A alone", {fromA}, 1},
        {"B alone", {fromB}, 1},
        {"A then B", {fromA, fromB}, 1},
    };
    for (const Row& row : rows)
    {
        EoRelease(m_Result);
        Build(row.m_vSeeds, {&m_A, &m_B});
        EXPECT_EQ(row.m_uBuffers, m_Result.m_vVertexBuffers.size()) << row.m_szName;
        for (ssfVertexBuffer* buffer : m_Result.m_vVertexBuffers)
            EXPECT_NEAR(50.0f, std::fabs(buffer->ComputeArea()), 1e-2f) << row.m_szName;
    }
}

TEST_F(ExpansionOperation, SubOperationsAreDestroyedOnceEach)
{
    EoCountedOperation::s_iDeleted = 0;
    // Allocated from the pool because the operation takes ownership and deletes them.
    auto* a = OX_NEW(E_POOL_SIM) EoCountedOperation();
    auto* b = OX_NEW(E_POOL_SIM) EoCountedOperation();
    // Twice listed, and the operation itself: each goes once, the operation never.
    m_Operation.SetSubOperations({a, a, b, &m_Operation});
    // The new list keeps b and lacks a, so only a is deleted at this point, and once although it
    // was listed twice.
    m_Operation.SetSubOperations({b, &m_Operation});
    EXPECT_EQ(1, EoCountedOperation::s_iDeleted);
    ExOutlineShape shape(EoBox(0, 0, 1, 1));
    // The candidate is a local object: Destroy must forget it, not delete it.
    m_Operation.SetCandidates({&shape});
    EXPECT_TRUE(m_Operation.Destroy());
    // Destroy deletes b, which makes two. Deleting the operation itself would free a member of the
    // fixture.
    EXPECT_EQ(2, EoCountedOperation::s_iDeleted);
    EXPECT_EQ(0u, m_Operation.GetSubOperationCount());
    EXPECT_TRUE(m_Operation.GetCandidates().empty());
}

TEST_F(ExpansionOperation, SelfSourceGrowsTheBoxFromTheOwnOutlineTwice)
{
    ASSERT_TRUE(m_Operation.Create(EoBox(0, 0, 10, 10)));
    m_Operation.EnableCompute(true);
    ssfPlaneSurface source;
    ASSERT_TRUE(source.Create(EoBox(40, 0, 50, 10)));
    // Gives Compute a candidate, so that it reaches the builder, where the region is recorded. A
    // forest makes no seed, so the rows leave no buffers to release.
    ExOutlineShape forest(EoBox(12, 0, 15, 3), sclECollisionType_FOREST);
    struct Row
    {
        const char* m_szName;
        bool m_bSelfSource;
        oxVector<ssfSurface*> m_vSources;
        int m_iOwnReads; // the own outline, once as itself and once per time it is a source
        f32 m_fMinX, m_fMaxX;
    };
    // Being its own source reads the outline a second time but adds the same points, so the box
    // does not change. The given source replaces that second read and stretches the box to 50 + 20
    // = 70.
    const Row rows[] = {
        {"no source", false, {}, 1, -20.0f, 30.0f},
        {"self source", true, {}, 2, -20.0f, 30.0f},
        {"a given source wins over self", true, {&source}, 1, -20.0f, 70.0f},
    };
    for (const Row& row : rows)
    {
        *m_Info.GetSelfSource() = row.m_bSelfSource;
        EXPECT_EQ(row.m_bSelfSource, m_Operation.IsSelfSource()) << row.m_szName;
        m_Operation.m_iVertexReads = 0;
        EXPECT_TRUE(m_Operation.Compute(row.m_vSources, {&forest}, nullptr, m_Result)) << row.m_szName;
        EXPECT_EQ(row.m_iOwnReads, m_Operation.m_iVertexReads) << row.m_szName;
        // Every outline point widened by 20 in x, y and z.
        const ssfOrientedRect& region = m_Operation.m_Region;
        // For the first two rows this is 30 - -20 = 50 around centre 5, for the last one 70 - -20
        // = 90 around centre 25.
        EXPECT_FLOAT_EQ(row.m_fMaxX - row.m_fMinX, region.GetLength()) << row.m_szName;
        // The sources all span y from 0 to 10, so the width is 10 + 2 * 20 in every row.
        EXPECT_FLOAT_EQ(50.0f, region.GetWidth()) << row.m_szName;
        EXPECT_FLOAT_EQ((row.m_fMinX + row.m_fMaxX) * 0.5f, region.GetCentre().x) << row.m_szName;
        EXPECT_FLOAT_EQ(5.0f, region.GetCentre().y) << row.m_szName;
        // The outlines lie at height 0, so the widening alone sets the height range.
        EXPECT_FLOAT_EQ(-20.0f, region.GetMinZ()) << row.m_szName;
        EXPECT_FLOAT_EQ(20.0f, region.GetMaxZ()) << row.m_szName;
    }
    // Without an expand info the operation is never its own source.
    ssfSOExpand bare;
    EXPECT_FALSE(bare.IsSelfSource());
}

TEST_F(ExpansionGarden, FilterBuildingWithoutGardenDropsItOrDoublesItsSeeds)
{
    ASSERT_TRUE(m_Operation.Create(EoBox(0, 0, 10, 10)));
    m_Operation.EnableCompute(true);
    // Inside the plaza: a building laid as carpet, an ordinary one, and a surface
    // shape of the carpet entity (not a building: never filtered, never doubled).
    ExOutlineShape carpet(EoBox(6, 1, 9, 4), sclECollisionType_ENTITYPOS, &m_Carpet);
    ExOutlineShape plain(EoBox(1, 1, 4, 4), sclECollisionType_ENTITYPOS, &m_Plain);
    ExOutlineShape surface(EoBox(1, 6, 4, 9), sclECollisionType_SURFACE, &m_Carpet);
    EXPECT_TRUE(ssfSOExpand::s_IsBuildingWithoutGarden(&carpet));
    EXPECT_FALSE(ssfSOExpand::s_IsBuildingWithoutGarden(&plain));
    // The entity is the same as for the carpet building; the collision type makes the difference.
    EXPECT_FALSE(ssfSOExpand::s_IsBuildingWithoutGarden(&surface));
    EXPECT_FALSE(ssfSOExpand::s_IsBuildingWithoutGarden(nullptr));

    // Holds the seed fields the rows compare; the end points are left out.
    struct Seed
    {
        const sclCollisionShape* m_pShape;
        u32 m_uIndex;
        u32 m_uMark;
    };
    // The four sides of a box in edge order, all with the same mark.
    auto sides = [](const sclCollisionShape* shape, u32 mark) {
        std::vector<Seed> seeds;
        for (u32 i = 0; i < 4; ++i)
            seeds.push_back(Seed{shape, i, mark});
        return seeds;
    };
    // Strings the groups together in the order given, which is the order the seeds must arrive in.
    auto join = [](std::initializer_list<std::vector<Seed>> parts) {
        std::vector<Seed> all;
        for (const std::vector<Seed>& part : parts)
            all.insert(all.end(), part.begin(), part.end());
        return all;
    };
    struct Row
    {
        const char* m_szName;
        bool m_bFilter;
        std::vector<Seed> m_vSeeds;
        oxVector<sclCollisionShape*> m_vObstacles;
        oxVector<ceEntity*> m_vFiltered;
    };
    // Filtering leaves 8 seeds and reports the entity that was dropped. Without it there are 16:
    // 12 ordinary ones, then the carpet's four sides again with mark 1. The surface shape comes
    // last among the obstacles although it is given first, because buildings rank ahead of it.
    const Row rows[] = {
        {"filter on: the carpet building is left out",
         true,
         join({sides(&plain, 0), sides(&surface, 0)}),
         {&plain, &surface},
         {&m_Carpet}},
        {"filter off: its sides come again as garden copies after all seeds",
         false,
         join({sides(&carpet, 0), sides(&plain, 0), sides(&surface, 0), sides(&carpet, 1)}),
         {&carpet, &plain, &surface},
         {}},
    };
    for (const Row& row : rows)
    {
        *m_Info.GetFilterBuildingWithoutGarden() = row.m_bFilter;
        // These seeds can grow regions, so the buffers of the row before are deleted first.
        EoRelease(m_Result);
        EXPECT_TRUE(m_Operation.Compute({}, {&surface, &carpet, &plain}, nullptr, m_Result)) << row.m_szName;
        // A fatal check, because the loop below reads both lists with the same index.
        ASSERT_EQ(row.m_vSeeds.size(), m_Operation.m_vSeeds.size()) << row.m_szName;
        for (size_t i = 0; i < row.m_vSeeds.size(); ++i)
        {
            EXPECT_EQ(row.m_vSeeds[i].m_pShape, m_Operation.m_vSeeds[i].m_pShape) << row.m_szName << " " << i;
            EXPECT_EQ(row.m_vSeeds[i].m_uIndex, m_Operation.m_vSeeds[i].m_uIndex) << row.m_szName << " " << i;
            EXPECT_EQ(row.m_vSeeds[i].m_uMark, m_Operation.m_vSeeds[i].m_uMark) << row.m_szName << " " << i;
        }
        // Compares the pointers in order, so a right set in a wrong order fails too.
        EXPECT_EQ(row.m_vObstacles, m_Operation.m_vObstacles) << row.m_szName;
        EXPECT_EQ(row.m_vFiltered, m_Operation.m_vFiltered) << row.m_szName;
    }
}
