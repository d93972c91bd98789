/*
 * Tests how a surface position component turns an outline into a surface with operations, and how
 * it then answers queries. Most tests place components through the fixture, give them an outline
 * or hand-made operations, and check the operation list, part indices, heights, neighbours,
 * collision shape or saved bytes. Components share the fixture's surface manager, which creates
 * operations, files shapes and holds the generation counter. Neighbour tests file every shape
 * before updating neighbours, since the result depends on what the other components have filed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "mpBaseVariable.h"
#include "mpProperty.h"
#include "oxMem.h"
#include "sbPlacementQuery.h"
#include "TestSupport/sbChunkBytes.h"
#include "ssfPlaneSurface.h"
#include "ssfSOExpand.h"
#include "ssfSOPatternFill.h"
#include "ssfSurfacePositionShape.h"
#include "ssfSurfacePositionTestKit.h"
#include "ssfSurfaceTestShapes.h"

namespace
{
class SurfaceOperationPosition : public ssfPositionTest
{
protected:
    // Reads a property by path through its text form, as a number. A missing variable fails the
    // expectation and gives -100, a value no test here expects, so the caller's comparison fails
    // too instead of a null being followed.
    static f32 Property(ssfCoSurfacePosition& position, const char* path)
    {
        mpProperty* property = position.GetProperty(path);
        mpBaseVariable* variable = property ? property->GetVariable(&position) : nullptr;
        oxString text;
        EXPECT_TRUE(variable && variable->ToString(text)) << path;
        return variable ? std::stof(text.c_str()) : -100.0f;
    }
    // The component's shape filed again at its current outline.
    void File(ssfCoSurfacePosition* position) { m_pSurfaces->RegisterCollisionShape(position); }
};

// Closes an outline by repeating its first point at the end, so a rectangle's 4 corners become 5
// points. The outline is taken by value, which leaves the caller's points as they were.
oxVector<P3f> ClosedOutline(oxVector<P3f> points)
{
    points.push_back(points[0]);
    return points;
}
} // namespace

// Without a section there is no area range to judge by, so percent and efficiency both read 1 even
// though the area is 0. The collision shape exists all the same.
TEST_F(SurfaceOperationPosition, NoSectionGivesNoOperations)
{
    ssfCoPlanePosition* position = Place(m_pBare);
    ASSERT_NE(nullptr, position);
    EXPECT_TRUE(position->BuildSurfaces(SfRect(0, 0, 10, 10)));
    EXPECT_TRUE(position->GetSurfaces().empty());
    EXPECT_EQ(nullptr, position->GetAreaInfo());
    EXPECT_FLOAT_EQ(0.0f, Property(*position, "SurfacePosition/Area"));
    EXPECT_FLOAT_EQ(1.0f, Property(*position, "SurfacePosition/AreaPercent"));
    EXPECT_FLOAT_EQ(1.0f, Property(*position, "SurfacePosition/AreaEfficiency"));
    EXPECT_NE(nullptr, position->GetCollisionShape());
    EXPECT_EQ(0, position->GetNextIndex());
}

TEST_F(SurfaceOperationPosition, OpenOutlineBuildsClosedOneKeepsTheOperations)
{
    ssfCoPlanePosition* position = Place(WithSection(kPatternFillSection));
    ASSERT_NE(nullptr, position->GetAreaInfo());
    ASSERT_TRUE(position->SetOutline(SfRect(0, 0, 10, 10, 2)));
    EXPECT_TRUE(position->IsSurfaceValid());
    ASSERT_EQ(1u, position->GetSurfaces().size());
    ssfSurfaceOperation* operation = position->GetSurfaces()[0];
    EXPECT_EQ(ssfESurfaceType_SO_PATTERNFILL, operation->GetType());
    EXPECT_EQ(0, operation->GetIndex());
    EXPECT_EQ(1, position->GetNextIndex());
    // The pattern fill does not count in the area: 0 maps below the limits.
    EXPECT_FLOAT_EQ(-1.0f, Property(*position, "SurfacePosition/AreaPercent"));
    EXPECT_FLOAT_EQ(0.0f, Property(*position, "SurfacePosition/AreaEfficiency"));

    // The closed outline replaces the surface but not the operation. The repeated corner is
    // dropped, leaving 4 vertices, while the operation still reports 10 x 10 = 100 from the first
    // outline.
    ASSERT_TRUE(position->SetOutline(ClosedOutline(SfRect(0, 0, 20, 20, 2))));
    EXPECT_EQ(4u, position->GetSurface()->GetVertices().size());
    EXPECT_FLOAT_EQ(20.0f, position->GetSurface()->GetVertices()[2].x);
    ASSERT_EQ(1u, position->GetSurfaces().size());
    EXPECT_EQ(operation, position->GetSurfaces()[0]);
    EXPECT_FLOAT_EQ(100.0f, operation->ComputeArea());

    // Rebuild takes the surface's own vertices.
    EXPECT_TRUE(position->Rebuild());
    // After the rebuild the operation covers the new outline, 20 x 20 = 400.
    EXPECT_FLOAT_EQ(400.0f, position->GetSurfaces()[0]->ComputeArea());
    // Starting at -1 shows that CopyPosition really writes the point: x is the middle of 0 to 20,
    // and z is the outline's height.
    P3f centre(-1, -1, -1);
    position->CopyPosition(centre);
    EXPECT_FLOAT_EQ(10.0f, centre.x);
    EXPECT_FLOAT_EQ(2.0f, centre.z);
}

TEST_F(SurfaceOperationPosition, GenerationWrapRefreshesAtTheNextQuery)
{
    ssfCoPlanePosition* a = Place(WithSection(kPatternFillSection));
    ssfCoPlanePosition* b = Place(m_pBare);
    ASSERT_TRUE(a->SetOutline(SfRect(0, 0, 10, 10)));
    // GetGeneration returns a reference, so the test can put the counter just short of its end.
    // One advance then takes it from 0xFFFFFFFE straight to 0, passing over 0xFFFFFFFF, and marks
    // both components as never built, so an old stamp can't be mistaken for a current one.
    m_pSurfaces->GetGeneration() = 0xFFFFFFFEu;
    a->UpdateNeighbours();
    b->UpdateNeighbours();
    EXPECT_EQ(0xFFFFFFFEu, a->GetGeneration());
    m_pSurfaces->AdvanceGeneration();
    EXPECT_EQ(0u, m_pSurfaces->GetGeneration());
    EXPECT_EQ(ssfCoSurfacePosition::E_NEVER_BUILT, a->GetGeneration());
    EXPECT_EQ(ssfCoSurfacePosition::E_NEVER_BUILT, b->GetGeneration());
    sbPlacementQuery query;
    sbPlacementQuery offset;
    // The query refreshes just the component it is asked of: a takes generation 0 while b stays
    // marked until its own query. That one fails, as b has no outline, yet it still brings b up to
    // date.
    EXPECT_TRUE(a->PlaceOnSurface(query, offset, 0));
    EXPECT_EQ(0u, a->GetGeneration());
    EXPECT_EQ(ssfCoSurfacePosition::E_NEVER_BUILT, b->GetGeneration());
    EXPECT_FALSE(b->PlaceOnSurface(query, offset, 0));
    EXPECT_EQ(0u, b->GetGeneration());
}

TEST_F(SurfaceOperationPosition, HeightsOnlyFromRecordsThatGiveThem)
{
    ssfCoPlanePosition* position = Place(m_pBare);
    ssfSOInfoExpand expandInfo;
    ssfSOInfoPatternFill fillInfo;
    ssfSurfaceOperation* expand = m_pSurfaces->CreateSurfaceOperation(ssfESurfaceType_SO_EXPAND);
    ASSERT_TRUE(expand->Create(SfRect(0, 0, 10, 10, 5)));
    expand->SetInfo(&expandInfo);
    position->GetSurfaces().push_back(expand);
    // The odd starting values show what a miss writes: the index becomes -1, while the height
    // keeps its 42. Callers must therefore test the index before using the height.
    f32 height = 42.0f;
    s32 index = 9;
    position->FindSurfaceAt(height, index, P2f(5, 5));
    EXPECT_EQ(-1, index);
    EXPECT_FLOAT_EQ(42.0f, height);
    P3f at;
    EXPECT_FALSE(position->GetHeightAt(at, P2f(5, 5)));

    ssfSurfaceOperation* fill = m_pSurfaces->CreateSurfaceOperation(ssfESurfaceType_SO_PATTERNFILL);
    ASSERT_TRUE(fill->Create(SfRect(0, 0, 10, 10, 3)));
    fill->SetInfo(&fillInfo);
    position->GetSurfaces().push_back(fill);
    // Indices follow the order of these calls, so the expansion takes 0 and the pattern fill 1.
    // The lookup then answers index 1 and height 3; the expansion's height of 5 is passed over.
    position->AssignPartIndices(expand);
    position->AssignPartIndices(fill);
    position->FindSurfaceAt(height, index, P2f(5, 5));
    EXPECT_EQ(1, index);
    EXPECT_FLOAT_EQ(3.0f, height);
    EXPECT_TRUE(position->GetHeightAt(at, P2f(5, 5)));
    EXPECT_FLOAT_EQ(3.0f, at.z);
    // x = 50 is outside both rectangles, so the index goes back to -1 after the earlier hit.
    position->FindSurfaceAt(height, index, P2f(50, 5));
    EXPECT_EQ(-1, index);
}

TEST_F(SurfaceOperationPosition, PartIndicesAndTheirRanges)
{
    ssfCoPlanePosition* position = Place(m_pBare);
    // This operation is of a type that takes no part index. It is offered in every round below, as
    // is a null, and neither uses up a number: three rounds hand out just 0, 1 and 2.
    SfSurfaceDouble<ssfSurfaceOperation, ssfESurfaceType_SO_BRUSH> uncounted;
    ssfSurfaceOperation* operations[3];
    for (ssfSurfaceOperation*& operation : operations)
    {
        operation = m_pSurfaces->CreateSurfaceOperation(ssfESurfaceType_SO_PATTERNFILL);
        position->GetSurfaces().push_back(operation);
        position->AssignPartIndices(operation);
        position->AssignPartIndices(&uncounted);
        position->AssignPartIndices(nullptr);
    }
    for (s32 i = 0; i < 3; ++i)
    {
        EXPECT_EQ(i, operations[i]->GetIndex());
        EXPECT_EQ(operations[i], position->FindSurfaceByIndex(i));
    }
    EXPECT_EQ(-1, uncounted.GetIndex());
    EXPECT_EQ(3, position->GetNextIndex());
    // 3 is the next free index and has no operation yet. -1 finds nothing either, although the
    // uncounted operation carries it, because that one was never put in the list.
    EXPECT_EQ(nullptr, position->FindSurfaceByIndex(3));
    EXPECT_EQ(nullptr, position->FindSurfaceByIndex(-1));
}

TEST_F(SurfaceOperationPosition, NeighboursRefuseQueriesInsideThem)
{
    ceEntityPrototype* prototype = WithSection(kPatternFillSection);
    ssfCoPlanePosition* first = Place(prototype);
    ssfCoPlanePosition* second = Place(prototype);
    ASSERT_TRUE(first->SetOutline(SfRect(0, 0, 10, 10)));
    ASSERT_TRUE(second->SetOutline(SfRect(5, 0, 15, 10)));
    // The two outlines overlap from x = 5 to 10. Both shapes are filed before either component
    // looks for neighbours, so the result comes from the order of the entities and not from which
    // shape was filed in time.
    File(first);
    File(second);
    first->UpdateNeighbours();
    second->UpdateNeighbours();
    // Of two surfaces the later entity keeps the earlier one as neighbour.
    EXPECT_TRUE(first->GetNeighbours().empty());
    ASSERT_EQ(1u, second->GetNeighbours().size());
    EXPECT_EQ(first->GetCollisionShape(), second->GetNeighbours()[0]);

    // Offsets are taken from the operation's reference point.
    P3f reference(0, 0, 0);
    second->GetSurfaces()[0]->GetReferencePoint(reference);
    struct Case
    {
        P2f target;
        bool ok;
        f32 distance;
    };
    // The distance is to the nearest side of the second surface, which spans 5 to 15 by 0 to 10.
    // For (14, 9.5) the right side is 1 away and the top 0.5, so 0.5 is expected. Refused targets
    // leave the -1 set before the call.
    const Case cases[] = {
        {P2f(7, 5), false, -1.0f},   // in the first surface
        {P2f(13, 6), true, 2.0f},    // 2 from the right side
        {P2f(14, 9.5f), true, 0.5f}, // near the top right corner
        {P2f(20, 5), false, -1.0f},  // off the surface
    };
    for (const Case& c : cases)
    {
        sbPlacementQuery query;
        sbPlacementQuery offset;
        // Subtracting the reference point makes the placed point land on the target wherever that
        // reference lies.
        offset.m_oPoint = P3f(c.target.x - reference.x, c.target.y - reference.y, 0);
        f32 distance = -1.0f;
        EXPECT_EQ(c.ok, second->PlaceOnSurface(query, offset, 0, &distance)) << c.target.x;
        EXPECT_NEAR(c.distance, distance, 1e-4f) << c.target.x;
        if (c.ok)
        {
            EXPECT_NEAR(c.target.x, query.m_oPoint.x, 1e-4f);
        }
    }
    // A direction is turned into the surface's plane with its side.
    P3f direction(1, 1, 0);
    P3f side(0, 0, 0);
    sbPlacementQuery query;
    // The query is given the addresses of direction and side, so the placement writes its results
    // into these locals and they must outlive the call.
    query.Set(&direction, &side, 0, 0);
    sbPlacementQuery offset;
    offset.m_oPoint = P3f(13 - reference.x, 6 - reference.y, 0.5f);
    EXPECT_TRUE(second->PlaceOnSurface(query, offset, 0));
    EXPECT_FLOAT_EQ(0.5f, query.m_oPoint.z);
    // The side starts as a zero vector and must come back with length 1 and at a right angle to
    // the direction, which makes their dot product 0.
    EXPECT_NEAR(1.0f, std::sqrt(side.x * side.x + side.y * side.y), 1e-5f);
    EXPECT_NEAR(0.0f, direction.x * side.x + direction.y * side.y, 1e-5f);
}

TEST_F(SurfaceOperationPosition, ShapeEdgesNearestFirst)
{
    ssfCoPlanePosition* position = Place(m_pBare);
    ASSERT_TRUE(position->SetOutline(SfRect(0, 0, 10, 4, 1)));
    sclCollisionShape* shape = position->GetCollisionShape();
    ASSERT_NE(nullptr, shape);
    EXPECT_TRUE(shape->IsType(sclECollisionType_SURFACE));
    EXPECT_EQ(4, shape->GetEdgeCount());
    EXPECT_FLOAT_EQ(40.0f, shape->GetArea());
    EXPECT_TRUE(shape->ContainsPoint(P2f(5, 2)));
    EXPECT_FALSE(shape->ContainsPoint(P2f(11, 2)));
    EXPECT_EQ(position->GetEntity(), shape->GetEntity());
    std::vector<sclEdgeDistance> edges;
    // Distances are squared. From (9, 1) the right and bottom sides are 1 away, the top 3 and the
    // left 9, which gives 1, 1, 9 and 81 in rising order.
    shape->CollectNearestEdges(edges, P2f(9, 1));
    ASSERT_EQ(4u, edges.size());
    EXPECT_FLOAT_EQ(1.0f, edges[0].m_fDistance);
    EXPECT_FLOAT_EQ(1.0f, edges[1].m_fDistance);
    EXPECT_FLOAT_EQ(9.0f, edges[2].m_fDistance);
    EXPECT_FLOAT_EQ(81.0f, edges[3].m_fDistance);
    sclSegment3D edge;
    shape->GetEdge3D(1, edge);
    EXPECT_FLOAT_EQ(4.0f, edge.a.y);
    EXPECT_FLOAT_EQ(1.0f, edge.b.z);
    sclBox2D box;
    // The second argument is a margin added on both sides, so 0 to 10 becomes -1 to 11.
    shape->GetBoundingBox(box, 1.0f);
    EXPECT_FLOAT_EQ(-1.0f, box.x0);
    EXPECT_FLOAT_EQ(11.0f, box.x1);
}

TEST_F(SurfaceOperationPosition, ExpandSubOperationsAreListedAndReleasedOnce)
{
    ssfCoPlanePosition* position = Place(WithSection("<SurfaceOperation><Type>EXPAND</Type><SubOperation>"
                                                     "<SurfaceOperation><Type>PATTERNFILL</Type></SurfaceOperation>"
                                                     "</SubOperation></SurfaceOperation>"));
    ASSERT_TRUE(position->SetOutline(SfRect(0, 0, 10, 10)));
    // The nested pattern fill in the section adds nothing to the list by itself; just the
    // expansion is there at first.
    ASSERT_EQ(1u, position->GetSurfaces().size());
    auto* expand = dynamic_cast<ssfSOExpand*>(position->GetSurfaces()[0]);
    ASSERT_NE(nullptr, expand);
    // Sub-operations set on the expansion follow it in the list with their indices.
    oxVector<ssfSurfaceOperation*> subs;
    for (u32 i = 0; i < 2; ++i)
        subs.push_back(m_pSurfaces->CreateSurfaceOperation(ssfESurfaceType_SO_PATTERNFILL));
    expand->SetSubOperations(subs);
    // Setting the sub-operations doesn't list them; the rebuild does. The expansion takes index 0
    // and the two subs 1 and 2, so the next free index is 3. Appending without clearing would show
    // as 5 entries after the second rebuild.
    ASSERT_TRUE(position->Rebuild());
    ASSERT_EQ(3u, position->GetSurfaces().size());
    EXPECT_EQ(subs[0], position->GetSurfaces()[1]);
    EXPECT_EQ(2, subs[1]->GetIndex());
    EXPECT_EQ(3, position->GetNextIndex());
    // Rebuilding keeps the expansion and lists its sub-operations again, once.
    ASSERT_TRUE(position->Rebuild());
    EXPECT_EQ(3u, position->GetSurfaces().size());
    EXPECT_EQ(expand, position->GetSurfaces()[0]);
}

TEST_F(SurfaceOperationPosition, SavedNeighboursAreShapeReferences)
{
    ceEntityPrototype* prototype = WithSection(kPatternFillSection);
    ssfCoPlanePosition* first = Place(prototype);
    ssfCoPlanePosition* second = Place(prototype);
    ASSERT_TRUE(first->SetOutline(SfRect(0, 0, 10, 10)));
    ASSERT_TRUE(second->SetOutline(SfRect(5, 0, 15, 10)));
    File(first);
    File(second);
    second->UpdateNeighbours();
    ASSERT_EQ(1u, second->GetNeighbours().size());

    auto out = NewWriter();
    cbSave save(E_SAVE_VERSION, 0);
    save.SetStream(out);
    // The load below must read the components back in this same order, because the stream simply
    // holds one after the other.
    ASSERT_TRUE(first->Serialize(*out, &save));
    ASSERT_TRUE(second->Serialize(*out, &save));

    // Loaded in order, the reference finds the first component's new shape.
    {
        ssfCoPlanePosition* a = Place(prototype);
        ssfCoPlanePosition* b = Place(prototype);
        auto in = ReaderOf(*out);
        cbSave load(E_SAVE_VERSION, 0);
        load.SetStream(in);
        ASSERT_TRUE(a->Serialize(*in, &load));
        ASSERT_TRUE(b->Serialize(*in, &load));
        // Saved neighbours become pointers here, once both components are loaded. The result must
        // be the new shape of a, not that of first, which is still alive in the same test.
        load.ResolvePointers(true);
        ASSERT_EQ(1u, b->GetNeighbours().size());
        EXPECT_EQ(a->GetCollisionShape(), b->GetNeighbours()[0]);
        EXPECT_EQ(0u, Errors());
    }
    // A reference to an object of another kind reads as no neighbour, reported.
    auto crafted = NewWriter();
    // These bytes are laid out by hand in the order the component reads them, so a change to its
    // Serialize must be followed here. The stranger's id stands ahead of the component's chunk,
    // which is why the stranger is registered before the component loads.
    sbPut<u32>(*crafted, 5u); // the stranger's id
    {
        cbSerializeTag tag(*crafted, ssfCoSurfacePosition::E_CHUNK_VERSION);
        ssfPlaneSurface plane;
        plane.Serialize(*crafted, nullptr);
        {
            // The inner braces end the shape's tag before the neighbour count is written, so the
            // count belongs to the outer chunk.
            cbSerializeTag shape(*crafted, 0);
            sbPut<u32>(*crafted, 9u); // the shape's own id
        }
        // One neighbour follows, with id 5: the stranger, which is a plain number and not a
        // collision shape.
        sbPut<u32>(*crafted, 1u);
        sbPut<u32>(*crafted, 5u);
        sbPut<u32>(*crafted, 0u); // no operation
    }
    ssfCoPlanePosition* c = Place(prototype);
    auto in = ReaderOf(*crafted);
    cbSave load(E_SAVE_VERSION, 0);
    load.SetStream(in);
    u32 stranger = 0;
    load.RegisterObject(&stranger, 0x12345678u);
    ASSERT_TRUE(c->Serialize(*in, &load));
    load.ResolvePointers(true);
    // The entry stays in the list as null instead of being removed, so code that walks the
    // neighbours after a load has to expect null entries. The load itself still succeeds, with one
    // error logged.
    ASSERT_EQ(1u, c->GetNeighbours().size());
    EXPECT_EQ(nullptr, c->GetNeighbours()[0]);
    EXPECT_EQ(1u, Errors());
    EXPECT_TRUE(c->GetSurfaces().empty());
}
