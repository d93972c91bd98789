/*
 * Checks a transport junction from creation to teardown: how plugged lines map to limits and
 * bounds, how its height settles, how its outline answers as a collision shape, and how its chunk
 * is written, read and refused. Plugs, limits and plug bounds are parallel lists, tied together by
 * the order in which lines were plugged in. The save tests write a junction to bytes, read them
 * into another one and look at three results: the return value, whether the stream stands at its
 * end, and whether the junction was queued for a rebuild in the save's unique list. Section
 * indices are checked later, in PostLoad, once lines are plugged in again.
 */
#include <boost/signals2/connection.hpp>
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <memory>
#include <vector>

#include "TestSupport/tfGolden.h"
#include "TestSupport/tfRecordingLog.h"
#include "cbSave.h"
#include "sbGridManager.h"
#include "sbMoveContext.h"
#include "sbPlacementRuler.h"
#include "ssfPolygon.h"
#include "stJunctionOutline.h"
#include "stJunctionTestKit.h"

namespace
{
// Adds to the shared kit what the save tests need: limits made from a seed, a way to and from
// bytes, and a look into the rebuild queue.
class NetworkGeometryJunction : public stJunctionTestKit
{
protected:
    // A limit whose every saved field differs from the defaults and from other seeds.
    static stJunctionLimit JcSeededLimit(u32 seed)
    {
        // Values move by one from field to field and with the seed, so a skipped or swapped field
        // shows. Seed 1 gives a left edge corner of (1.25, -1), a cut point of (7.25, -7), an
        // angle of 1.5 and a curved corner; seed 4 gives an angle of 4.5 and no curve.
        const f32 b = (f32)seed;
        stJunctionLimit l;
        l.m_uSectionIndex = seed;
        l.m_vLeftEdgeCorner = P2f(b + 0.25f, -b);
        l.m_vRightEdgeCorner = P2f(b + 1.25f, -b - 1.f);
        l.m_vLeftKerbTangent = P2f(b + 2.25f, -b - 2.f);
        l.m_vRightKerbTangent = P2f(b + 3.25f, -b - 3.f);
        l.m_vLeftKerbCorner = P2f(b + 4.25f, -b - 4.f);
        l.m_vRightKerbCorner = P2f(b + 5.25f, -b - 5.f);
        // Not a saved field: it is set to something other than 0 so that the round trip can show
        // it does not come back.
        l.m_fCutDistance = 12.f;
        l.m_vCutPoint = P2f(b + 6.25f, -b - 6.f);
        l.m_fAngle = 0.5f + b;
        l.m_bCurvedCorner = (seed % 2) == 1;
        return l;
    }
    // Leaves out m_fCutDistance, which the chunk does not carry. The floats are compared exactly,
    // since saving must not alter them.
    static bool JcSameSavedLimit(const stJunctionLimit& a, const stJunctionLimit& b)
    {
        return a.m_uSectionIndex == b.m_uSectionIndex && a.m_vLeftEdgeCorner == b.m_vLeftEdgeCorner &&
               a.m_vRightEdgeCorner == b.m_vRightEdgeCorner && a.m_vLeftKerbTangent == b.m_vLeftKerbTangent &&
               a.m_vRightKerbTangent == b.m_vRightKerbTangent && a.m_vLeftKerbCorner == b.m_vLeftKerbCorner &&
               a.m_vRightKerbCorner == b.m_vRightKerbCorner && a.m_vCutPoint == b.m_vCutPoint &&
               a.m_fAngle == b.m_fAngle && a.m_bCurvedCorner == b.m_bCurvedCorner;
    }
    static oxVector<P2f> JcPoints(std::initializer_list<P2f> points) { return oxVector<P2f>(points); }

    // The chunk file layout and the save's own version move together here.
    void JcUseSaveVersion(s32 version) { cbSave::s_uCurrentVersion = (u32)version; }

    std::vector<u8> JcWrite(stCoTransportJunction& junction, s32 version)
    {
        auto out = NewWriter();
        cbSave writer(version, 0);
        writer.SetStream(out);
        // EXPECT and not ASSERT, because a fatal GoogleTest assertion can only stand in a function
        // that returns void.
        EXPECT_TRUE(junction.Serialize(*out, &writer));
        return BytesOf(*out);
    }
    // Reads into the junction; true when the whole chunk was taken.
    bool JcRead(stCoTransportJunction& junction, const std::vector<u8>& bytes, cbSave& reader, bool* atEnd = nullptr)
    {
        // The caller owns the reader, so it can inspect the rebuild queue, resolve pointers or run
        // PostLoad afterwards; none of that happens here.
        auto in = ReaderOf(bytes.data(), (u32)bytes.size());
        reader.SetStream(in);
        const bool ok = junction.Serialize(*in, &reader);
        if (atEnd)
            *atEnd = in->Tell() == in->GetSize();
        return ok;
    }
    // Finds an object by address in the list the save keeps of objects to rebuild.
    static bool JcQueued(const cbSave& save, const void* object)
    {
        for (const void* p : save.GetUniqueList())
            if (p == object)
                return true;
        return false;
    }

    // A junction carrying something in every saved field.
    stCoTransportJunction& JcFilledJunction()
    {
        stCoTransportJunction& j = MakeJunction(P3f(12.5f, -4.f, 3.f));
        // Both layer arrays are filled, because the older save versions in the round trip bring
        // back only the quantized one.
        j.GetLayerValues().m_vfValues = {1.5f, 2.f};
        j.GetLayerValues().m_vuQuantized = {7};
        j.SetInvalid(true);
        j.GetOutline()->SetPoints(JcPoints({P2f(0, 0), P2f(10, 0), P2f(10, 8)}));
        j.GetOutline()->SetHeightRange(2.7f, 2.7f);
        j.GetLimits().push_back(JcSeededLimit(1));
        // An odd and an even seed, so the curved flag is saved once as true and once as false.
        j.GetLimits().push_back(JcSeededLimit(4));
        return j;
    }

    tfRecordingLog m_oJcLog;
};
} // namespace

TEST_F(NetworkGeometryJunction, CreateBuildsOutlineAndConnectorDestroyTearsDown)
{
    // Built directly and not through the kit, so that the state before OnCreate and after
    // OnDestroy can be seen.
    stCoTransportJunction j;
    EXPECT_EQ(nullptr, j.GetConnector());
    ASSERT_TRUE(j.OnCreate(nullptr, nullptr));
    ASSERT_NE(nullptr, j.GetJunctionConnector());
    // One connector seen through two getters, the general one and the one for junctions.
    EXPECT_EQ(j.GetJunctionConnector(), j.GetConnector());
    EXPECT_EQ(j.GetJunctionConnector()->GetOwner(), &j);
    ASSERT_NE(nullptr, j.GetJunctionConnector()->GetCentralPlug());
    ASSERT_NE(nullptr, j.GetOutline());
    EXPECT_EQ(j.GetOutline(), j.GetCollisionShape());
    EXPECT_EQ(&j, j.GetOutline()->GetOwner());

    // The centre follows the central plug: moving the plug is enough to change what GetCenter and
    // GetHeightAt answer.
    j.GetJunctionConnector()->GetCentralPlug()->SetPosition(P3f(4, 5, 6));
    P3f centre;
    j.GetCenter(centre);
    EXPECT_EQ(P3f(4, 5, 6), centre);
    f32 height = -1.f;
    // Starts at a value the call must overwrite, so the 0 below proves that the section was
    // written.
    s32 section = -1;
    j.GetHeightAt(height, section);
    EXPECT_EQ(6.f, height);
    EXPECT_EQ(0, section);

    EXPECT_TRUE(j.OnDestroy());
    EXPECT_EQ(nullptr, j.GetConnector());
    EXPECT_EQ(nullptr, j.GetCollisionShape());
    // Without a connector the centre is the origin and the height is left alone.
    j.GetCenter(centre);
    EXPECT_EQ(P3f(0, 0, 0), centre);
    height = 9.f;
    j.GetHeightAt(height, section);
    EXPECT_EQ(9.f, height);
}

TEST_F(NetworkGeometryJunction, PlugsFindTheirIndexLineLimitAndBounds)
{
    stCoTransportJunction& j = MakeJunction(P3f(0, 0, 0));
    stCoTransportLine& west = MakeLineInto(j, P3f(-80, 0, 0), 2);
    stCoTransportLine& north = MakeLineOutOf(j, P3f(0, 40, 0));
    stCoTransportLine& loose = MakeStraightLine(P3f(100, 0, 0), P3f(140, 0, 0));

    // The index of a plug is the order of plugging: west came first with its end, north second
    // with its beginning. The opposite ends of the same lines do not belong to the junction.
    const stConnectorPlug* plugs[] = {west.GetPlug(E_END), north.GetPlug(E_BEGIN)};
    const stCoTransportLine* lines[] = {&west, &north};
    for (u32 i = 0; i < 2; ++i)
    {
        EXPECT_EQ((s32)i, j.IndexOfPlug(plugs[i]));
        EXPECT_EQ(lines[i], j.GetPluggedLine(i));
    }
    EXPECT_EQ(-1, j.IndexOfPlug(west.GetPlug(E_BEGIN)));
    EXPECT_EQ(-1, j.IndexOfPlug(nullptr));
    EXPECT_EQ(nullptr, j.GetPluggedLine(2));
    EXPECT_TRUE(j.IsComponentPlugged(&west));
    EXPECT_TRUE(j.IsComponentPlugged(&north));
    EXPECT_FALSE(j.IsComponentPlugged(&loose));
    EXPECT_FALSE(j.IsComponentPlugged(nullptr));
    // Plugging moved the line end onto the junction.
    EXPECT_EQ(P3f(0, 0, 0), west.GetPlug(E_END)->GetPosition());

    // No limits yet: nothing to hand out.
    EXPECT_EQ(nullptr, j.GetLimitFor(plugs[0]));
    EXPECT_EQ(nullptr, j.GetPlugBoundsFor(plugs[0]));
    // Limits and bounds are sized apart from the plugs. A lookup finds the index of the plug first
    // and then has to check it against the length of the list it reads.
    j.SetLimitCount(2);
    j.GetPlugBounds().resize(2);
    for (u32 i = 0; i < 2; ++i)
    {
        EXPECT_EQ(&j.GetLimits()[i], j.GetLimitFor(plugs[i]));
        EXPECT_EQ(&j.GetPlugBounds()[i], j.GetPlugBoundsFor(plugs[i]));
        // Goes through the const overloads, which must hand out the same element.
        const stCoTransportJunction& constant = j;
        EXPECT_EQ(&constant.GetLimits()[i], constant.GetLimitFor(plugs[i]));
    }
    EXPECT_EQ(nullptr, j.GetLimitFor(loose.GetPlug(E_END)));
    // A limit list shorter than the plug list answers null past its end.
    j.SetLimitCount(1);
    EXPECT_EQ(nullptr, j.GetLimitFor(plugs[1]));

    // One call empties both lists, limits and plug bounds.
    j.ClearLimits();
    EXPECT_TRUE(j.GetLimits().empty());
    EXPECT_TRUE(j.GetPlugBounds().empty());
}

TEST_F(NetworkGeometryJunction, SetLimitCountCopiesLimitsRoundRobin)
{
    stCoTransportJunction& j = MakeJunction(P3f(0, 0, 0));
    j.GetLimits().push_back(JcSeededLimit(3));
    j.GetLimits().push_back(JcSeededLimit(8));
    // Entry i repeats entry i modulo the old count, so growing from 2 to 5 gives seeds 3, 8, 3, 8,
    // 3.
    j.SetLimitCount(5);
    ASSERT_EQ(5u, j.GetLimits().size());
    const u32 sources[] = {3, 8, 3, 8, 3};
    for (u32 i = 0; i < 5; ++i)
        EXPECT_TRUE(JcSameSavedLimit(JcSeededLimit(sources[i]), j.GetLimits()[i])) << i;

    // From none, the new limits are the defaults.
    j.ClearLimits();
    // With an empty list there is nothing to repeat and no count to divide by, so defaults are
    // used.
    j.SetLimitCount(3);
    ASSERT_EQ(3u, j.GetLimits().size());
    for (const stJunctionLimit& l : j.GetLimits())
    {
        EXPECT_TRUE(JcSameSavedLimit(stJunctionLimit(), l));
        EXPECT_EQ(1.5707964f, l.m_fAngle);
    }
}

TEST_F(NetworkGeometryJunction, UpdateHeightFollowsBoundsAndMovesEveryPlug)
{
    struct
    {
        // The first three cases are a plain clamp: 12 in 0 to 10 becomes 10. In the last three the
        // lowest allowed height, 6, lies above the highest, 4, so no height fits: 5.5 goes to the
        // nearer limit 6, 4.5 goes to 4, and 5, midway between them, stays.
        f32 low, high, current, expected;
    } const cases[] = {
        {0.f, 10.f, 12.f, 10.f}, {0.f, 10.f, -2.f, 0.f}, {0.f, 10.f, 3.f, 3.f},
        {6.f, 4.f, 5.5f, 6.f},   {6.f, 4.f, 5.f, 5.f},   {6.f, 4.f, 4.5f, 4.f},
    };
    for (const auto& c : cases)
    {
        stCoTransportJunction& j = MakeJunction(P3f(3, 4, c.current));
        stCoTransportLine& a = MakeLineInto(j, P3f(-40, 4, 0));
        stCoTransportLine& b = MakeLineOutOf(j, P3f(3, 44, 0));
        j.GetPlugBounds().resize(2);
        j.GetPlugBounds()[0].m_fMinHeight = c.low;
        j.GetPlugBounds()[0].m_fMaxHeight = c.high;
        // The second plug is looser by 1 on both sides, so the first one decides: the highest
        // minimum and the lowest maximum count. For the limits 6 and 4 this plug has 5 and 5.
        j.GetPlugBounds()[1].m_fMinHeight = c.low - 1.f;
        j.GetPlugBounds()[1].m_fMaxHeight = c.high + 1.f;
        j.UpdateHeight();
        P3f centre;
        j.GetCenter(centre);
        EXPECT_FLOAT_EQ(c.expected, centre.z) << c.low << " " << c.high << " " << c.current;
        EXPECT_EQ(3.f, centre.x);
        EXPECT_EQ(4.f, centre.y);
        // The junction and the line ends plugged into it must stay at one point, so a new height
        // has to reach the plugs of both lines.
        EXPECT_EQ(centre, a.GetPlug(E_END)->GetPosition());
        EXPECT_EQ(centre, b.GetPlug(E_BEGIN)->GetPosition());
    }

    // Heights the lines set win over bounds: their mean.
    stCoTransportJunction& j = MakeJunction(P3f(0, 0, 50));
    MakeLineInto(j, P3f(-40, 0, 0));
    j.GetPlugBounds().resize(3);
    // Only two of the three entries have a height set, giving (1 + 4) / 2 = 2.5. The third is left
    // out of the mean, and its range of 100 to 200 has no effect.
    j.GetPlugBounds()[0].m_fHeight = 1.f;
    j.GetPlugBounds()[1].m_fHeight = 4.f;
    j.GetPlugBounds()[2].m_fMinHeight = 100.f;
    j.GetPlugBounds()[2].m_fMaxHeight = 200.f;
    j.UpdateHeight();
    P3f centre;
    j.GetCenter(centre);
    EXPECT_FLOAT_EQ(2.5f, centre.z);
}

TEST_F(NetworkGeometryJunction, NanBoundsNeverReachThePlugs)
{
    stCoTransportJunction& j = MakeJunction(P3f(0, 0, 7));
    stCoTransportLine& a = MakeLineInto(j, P3f(-40, 0, 0));
    j.GetPlugBounds().resize(1);
    // The NaN goes into the set height, which takes precedence over bounds. Comparisons with NaN
    // are false, so a clamp by itself could let it through; the old height 7 must stay and one
    // error be logged.
    j.GetPlugBounds()[0].m_fHeight = std::nanf("");
    j.UpdateHeight();
    P3f centre;
    j.GetCenter(centre);
    EXPECT_EQ(7.f, centre.z);
    EXPECT_EQ(7.f, a.GetPlug(E_END)->GetPosition().z);
    EXPECT_EQ(1u, m_oJcLog.Count(oxLogType_ERROR));
}

TEST_F(NetworkGeometryJunction, EnablingDropsThePlugBounds)
{
    stCoTransportJunction& j = MakeJunction(P3f(0, 0, 0));
    j.GetPlugBounds().resize(4);
    // Disabling keeps the bounds; only enabling drops them.
    j.OnEnable(false);
    EXPECT_EQ(4u, j.GetPlugBounds().size());
    j.OnEnable(true);
    EXPECT_TRUE(j.GetPlugBounds().empty());
    // A capacity of 0 means the memory is given back too, which clear() on its own does not do.
    EXPECT_EQ(0u, j.GetPlugBounds().capacity());
}

TEST_F(NetworkGeometryJunction, NotifyMovedFiresTheGridMoveWithAnEmptyContext)
{
    sbGridManager grid(nullptr);
    u32 calls = 0;
    // Starts as an address that is not the junction's entity, so the comparison below cannot pass
    // without the callback having run.
    ceEntity* seen = reinterpret_cast<ceEntity*>(&grid);
    bool empty = false;
    auto connection = grid.ConnectMoveCallback([&](ceEntity* entity, const sbMoveContext& context) {
        ++calls;
        seen = entity;
        empty = context.m_pMatrix == nullptr && !context.m_bPlacement;
    });
    stCoTransportJunction& j = MakeJunction(P3f(0, 0, 0));
    j.NotifyMoved();
    // The callback holds references to locals of this test, so it is disconnected before they go
    // out of scope.
    connection.disconnect();
    EXPECT_EQ(1u, calls);
    EXPECT_EQ(j.GetEntity(), seen);
    EXPECT_TRUE(empty);
}

// ---- the outline as a collision shape

TEST_F(NetworkGeometryJunction, OutlineIsAJunctionShapeWithEdges)
{
    sbPlacementRuler ruler; // road surfaces 0.3 under the junction height
    // With the junction at height 5 and the road 0.3 lower, the 3D edges below lie at 4.7.
    stCoTransportJunction& j = MakeJunction(P3f(0, 0, 5));
    stJunctionOutline& o = *j.GetOutline();
    EXPECT_EQ(sclECollisionType_TRANSPORTJUNCTION, o.GetType());
    EXPECT_TRUE(o.IsType(sclECollisionType_TRANSPORTJUNCTION));
    EXPECT_FALSE(o.IsType(sclECollisionType_TRANSPORTLINE));
    EXPECT_EQ(j.GetEntity(), o.GetEntity());

    o.SetPoints(JcPoints({P2f(0, 0), P2f(4, 0), P2f(4, 3), P2f(0, 3)}));
    // Four points give four edges: edge i runs from point i to the next, and the last one back to
    // point 0.
    ASSERT_EQ(4, o.GetEdgeCount());
    sclSegment2D e;
    o.GetEdge(3, e);
    EXPECT_EQ(P2f(0, 3), e.a);
    EXPECT_EQ(P2f(0, 0), e.b); // the last edge closes the polygon
    sclSegment3D e3;
    o.GetEdge3D(1, e3);
    EXPECT_EQ(P3f(4, 0, 4.7f), e3.a);
    EXPECT_EQ(P3f(4, 3, 4.7f), e3.b);
    EXPECT_FLOAT_EQ(14.f, o.GetPerimeter());
    EXPECT_FLOAT_EQ(12.f, o.GetArea());

    struct
    {
        P2f point;
        bool inside;
        s32 edge;
        // Squared distance, as m_fDistance holds it: (3.5, 2) is 0.5 from edge 1, which gives
        // 0.25, and (7, 7) is 3 and 4 away from the corner, which gives 25.
        f32 distanceSq;
    } const cases[] = {
        {P2f(2, 1), true, 0, 1.f},   {P2f(3.5f, 2), true, 1, 0.25f}, {P2f(2, 5), false, 2, 4.f},
        {P2f(-3, 1), false, 3, 9.f}, {P2f(7, 7), false, 1, 25.f}, // nearest to the corner (4, 3), shared by edges 1 and 2: the first wins
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.inside, o.ContainsPoint(c.point)) << c.point.x << "," << c.point.y;
        std::vector<sclEdgeDistance> nearest;
        o.CollectNearestEdges(nearest, c.point);
        // One entry even where two edges are equally near.
        ASSERT_EQ(1u, nearest.size());
        EXPECT_EQ(c.edge, nearest[0].m_iEdge) << c.point.x << "," << c.point.y;
        EXPECT_FLOAT_EQ(c.distanceSq, nearest[0].m_fDistance);
        EXPECT_EQ(&o, nearest[0].m_pShape);
    }

    sclBox2D box;
    // The margin widens the box on all four sides, from 0..4 by 0..3 to -1..5 by -1..4.
    o.GetBoundingBox(box, 1.f);
    EXPECT_EQ(-1.f, box.x0);
    EXPECT_EQ(-1.f, box.y0);
    EXPECT_EQ(5.f, box.x1);
    EXPECT_EQ(4.f, box.y1);

    ssfPolygon touching;
    // The corner (3, 2) lies inside the outline, while the other two points are outside.
    touching.SetPoints({P2f(3, 2), P2f(8, 2), P2f(8, 9)});
    ssfPolygon away;
    away.SetPoints({P2f(30, 30), P2f(38, 30), P2f(38, 39)});
    EXPECT_TRUE(o.IntersectsPolygon(touching));
    EXPECT_FALSE(o.IntersectsPolygon(away));
}

TEST_F(NetworkGeometryJunction, EmptyOutlineHasNoBoxNoEdgeNoInside)
{
    stCoTransportJunction& j = MakeJunction(P3f(30, 40, 2));
    stJunctionOutline& o = *j.GetOutline();
    sclBox2D box;
    // Filled with 99 so that the zeros prove the call writes the box. An empty outline gives a
    // zero box at the origin, with neither the margin of 5 nor the junction's own position in it.
    box.x0 = box.y0 = box.x1 = box.y1 = 99.f;
    o.GetBoundingBox(box, 5.f);
    EXPECT_EQ(0.f, box.x0);
    EXPECT_EQ(0.f, box.y0);
    EXPECT_EQ(0.f, box.x1);
    EXPECT_EQ(0.f, box.y1);
    std::vector<sclEdgeDistance> nearest;
    // Asked at the very centre of the junction: without points there is still no edge and no
    // inside.
    o.CollectNearestEdges(nearest, P2f(30, 40));
    EXPECT_TRUE(nearest.empty());
    EXPECT_EQ(0, o.GetEdgeCount());
    EXPECT_FALSE(o.ContainsPoint(P2f(30, 40)));
    EXPECT_EQ(0.f, o.GetPerimeter());
}

TEST_F(NetworkGeometryJunction, RebuildTakesTheOwnerPointsAndTheRoadHeight)
{
    sbPlacementRuler ruler;
    stCoTransportJunction& j = MakeJunction(P3f(0, 0, 6));
    stJunctionOutline& o = *j.GetOutline();
    // Old points that Rebuild has to replace, not extend.
    o.SetPoints(JcPoints({P2f(50, 50), P2f(60, 50), P2f(60, 60)}));
    sclBox2D box;
    o.Rebuild(box);
    oxVector<P2f> expected;
    // The expected points come from the junction itself, so the test holds whatever shape it
    // builds, as long as building twice gives the same points.
    j.BuildOutlinePoints(expected);
    EXPECT_EQ(expected, o.GetPoints());
    // The outline is flat: lowest and highest are both the junction height less the road offset, 6
    // - 0.3 = 5.7.
    EXPECT_FLOAT_EQ(5.7f, o.GetMinHeight());
    EXPECT_FLOAT_EQ(5.7f, o.GetMaxHeight());
    // A junction without lines may give no points at all; the expected box is then a default one.
    sclBox2D around;
    if (!expected.empty())
        around = sclBox2D::s_Around(expected.data(), (u32)expected.size(), 0.f);
    EXPECT_EQ(around.x0, box.x0);
    EXPECT_EQ(around.y0, box.y0);
    EXPECT_EQ(around.x1, box.x1);
    EXPECT_EQ(around.y1, box.y1);
}

TEST_F(NetworkGeometryJunction, OutlinesMeetOnlyWhereTheirHeightsDo)
{
    stJunctionOutline a;
    stJunctionOutline b;
    // In the plane the two squares always share the area from (2, 2) to (4, 4), so the heights
    // alone decide the cases.
    a.SetPoints(JcPoints({P2f(0, 0), P2f(4, 0), P2f(4, 4), P2f(0, 4)}));
    b.SetPoints(JcPoints({P2f(2, 2), P2f(6, 2), P2f(6, 6), P2f(2, 6)}));
    struct
    {
        // Ranges include their ends: 0 to 1 meets 1 to 2, but not 1.5 to 2. A range over all
        // floats meets any height. Both directions are asked because the answer must not depend on
        // which outline is the caller.
        f32 aLow, aHigh, bLow, bHigh;
        bool meet;
    } const cases[] = {
        {0, 0, 0, 0, true},
        {0, 1, 1, 2, true},
        {0, 1, 1.5f, 2, false},
        {3, 4, 0, 2, false},
        {-FLT_MAX, FLT_MAX, 9, 9, true},
    };
    for (const auto& c : cases)
    {
        a.SetHeightRange(c.aLow, c.aHigh);
        b.SetHeightRange(c.bLow, c.bHigh);
        EXPECT_EQ(c.meet, a.IntersectsOutline(b)) << c.aLow << " " << c.bLow;
        EXPECT_EQ(c.meet, b.IntersectsOutline(a)) << c.aLow << " " << c.bLow;
    }
}

TEST_F(NetworkGeometryJunction, ReachIsTheFarthestOutlinePointLeftOfTheSegment)
{
    stCoTransportJunction& j = MakeJunction(P3f(0, 0, 0));
    f32 reach = 0.f;
    // Without points the result is false, and the output is still written, as -FLT_MAX.
    EXPECT_FALSE(j.ComputeReach(P2f(0, 0), P2f(10, 0), reach));
    EXPECT_EQ(-FLT_MAX, reach);

    // A box from x 2 to 6 and y 3 to 8, and a spike far right up to y 50.
    j.GetOutline()->SetPoints(JcPoints({P2f(2, 3), P2f(6, 3), P2f(20, 40), P2f(21, 50), P2f(6, 8), P2f(2, 8)}));
    struct
    {
        // The reach is signed and measured to the left of the direction from a to b. From (0, 0)
        // to (10, 0) left is +y and the spike gives 50; reversed, the heights count as -3, -8 and
        // so on, and the largest is -3.
        P2f a, b;
        bool found;
        f32 reach;
    } const cases[] = {
        {P2f(0, 0), P2f(10, 0), true, 50.f},       // edges reaching into the span count with both ends
        {P2f(0, 0), P2f(4, 0), true, 8.f},         // the spike's edges lie beyond b
        {P2f(10, 0), P2f(0, 0), true, -3.f},       // reversed: left is now -y
        {P2f(-9, 0), P2f(-5, 0), false, -FLT_MAX}, // every edge beyond b
        {P2f(30, 0), P2f(40, 0), false, -FLT_MAX}, // every edge before a
        {P2f(0, 0), P2f(0, 0), false, -FLT_MAX},   // no direction
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.found, j.ComputeReach(c.a, c.b, reach)) << c.a.x << " " << c.b.x;
        EXPECT_FLOAT_EQ(c.reach, reach) << c.a.x << " " << c.b.x;
    }
}

// ---- the save

TEST_F(NetworkGeometryJunction, ChunkRoundTripsByteExact)
{
    struct
    {
        s32 save;
        const char* golden;
        // Whether this save version carries m_vfValues; in the two older ones it comes back empty,
        // while the quantized array survives in all three.
        bool firstLayerArray;
    } const cases[] = {{16, "junction_save16.bin", false},
                       {17, "junction_save17.bin", false},
                       {E_SAVE_VERSION, "junction_save37.bin", true}};
    for (const auto& c : cases)
    {
        // Comes before the junction is written, since both the static version and the version
        // given to the writer bear on the layout.
        JcUseSaveVersion(c.save);
        stCoTransportJunction& source = JcFilledJunction();
        const std::vector<u8> bytes = JcWrite(source, c.save);
        tfExpectGolden(tfGoldenPath("SimTransport", c.golden), bytes);

        stCoTransportJunction& read = MakeJunction(P3f(0, 0, 0));
        cbSave reader(c.save, 0);
        bool atEnd = false;
        ASSERT_TRUE(JcRead(read, bytes, reader, &atEnd)) << c.save;
        EXPECT_TRUE(atEnd) << c.save;
        EXPECT_TRUE(read.IsInvalid());
        P3f centre;
        read.GetCenter(centre);
        EXPECT_EQ(P3f(12.5f, -4.f, 3.f), centre);
        EXPECT_EQ(source.GetOutline()->GetPoints(), read.GetOutline()->GetPoints());
        // Compared exactly although 2.7 has no exact float: the same bits must come back.
        EXPECT_EQ(2.7f, read.GetOutline()->GetMinHeight());
        EXPECT_EQ(2.7f, read.GetOutline()->GetMaxHeight());
        // Shows that the loaded outline works as a shape and not just as a list of points: at x 9
        // the triangle reaches up to y 7.2, so y 1 is inside.
        EXPECT_TRUE(read.GetOutline()->ContainsPoint(P2f(9, 1)));
        ASSERT_EQ(2u, read.GetLimits().size());
        EXPECT_TRUE(JcSameSavedLimit(JcSeededLimit(1), read.GetLimits()[0]));
        EXPECT_TRUE(JcSameSavedLimit(JcSeededLimit(4), read.GetLimits()[1]));
        EXPECT_EQ(0.f, read.GetLimits()[0].m_fCutDistance); // working value
        ASSERT_EQ(1u, read.GetLayerValues().m_vuQuantized.size());
        EXPECT_EQ(7u, read.GetLayerValues().m_vuQuantized[0]);
        EXPECT_EQ(c.firstLayerArray, !read.GetLayerValues().m_vfValues.empty());
        // A sound chunk must not queue the junction for a rebuild.
        EXPECT_TRUE(reader.GetUniqueList().empty());

        // Writing the junction that was read must give the same bytes, which also covers saved
        // data that the checks above do not look at.
        EXPECT_EQ(bytes, JcWrite(read, c.save)) << c.save;
    }
}

// Older chunks lack the later fields: layer values (6), the invalid flag (5),
// the outline (4), the limits (3).
TEST_F(NetworkGeometryJunction, OlderChunksRead)
{
    stCoTransportJunction& source = JcFilledJunction();
    // Each step down drops one more field from the chunk: 5 has flag, outline, connector and
    // limits, 4 lacks the flag, 3 the outline too, and 2 holds the connector alone.
    for (u16 version : {u16(5), u16(4), u16(3), u16(2)})
    {
        auto out = NewWriter();
        cbSave writer(E_SAVE_VERSION, 0);
        writer.SetStream(out);
        {
            cbSerializeTag tag(*out, version);
            if (version >= 5)
            {
                u8 invalid = 1;
                out->SerializeU8(invalid);
            }
            if (version >= 4)
            {
                // The fields have to be written in the order the junction reads them: flag,
                // outline, connector, limits.
                ASSERT_TRUE(source.GetOutline()->SerializeWith(*out, writer));
            }
            ASSERT_TRUE(source.GetJunctionConnector()->Serialize(*out, writer));
            if (version >= 3)
            {
                ASSERT_TRUE(stJunctionLimit::SerializeList(*out, source.GetLimits()));
            }
        }
        const std::vector<u8> bytes = BytesOf(*out);

        stCoTransportJunction& read = MakeJunction(P3f(0, 0, 0));
        // Set beforehand to tell two kinds of missing field apart: the invalid flag falls back to
        // false when the chunk lacks it, while the layer values keep what they had.
        read.SetInvalid(true);
        read.GetLayerValues().m_vuQuantized = {3};
        cbSave reader(E_SAVE_VERSION, 0);
        bool atEnd = false;
        ASSERT_TRUE(JcRead(read, bytes, reader, &atEnd)) << version;
        EXPECT_TRUE(atEnd) << version;
        EXPECT_EQ(version >= 5, read.IsInvalid()) << version;
        EXPECT_EQ(version >= 4 ? 3u : 0u, (u32)read.GetOutline()->GetPoints().size()) << version;
        EXPECT_EQ(version >= 3 ? 2u : 0u, (u32)read.GetLimits().size()) << version;
        if (version >= 3)
        {
            EXPECT_TRUE(JcSameSavedLimit(JcSeededLimit(4), read.GetLimits()[1]));
        }
        P3f centre;
        read.GetCenter(centre);
        EXPECT_EQ(P3f(12.5f, -4.f, 3.f), centre) << version;
        EXPECT_EQ(1u, read.GetLayerValues().m_vuQuantized.size()); // not in the chunk: untouched
    }
}

TEST_F(NetworkGeometryJunction, UnknownOrCutChunksAreRefused)
{
    JcUseSaveVersion(E_SAVE_VERSION);
    const std::vector<u8> bytes = JcWrite(JcFilledJunction(), E_SAVE_VERSION);
    // Every cut of the chunk is refused without harm.
    for (size_t n = 0; n < bytes.size(); ++n)
    {
        // A new junction for each cut, so nothing left by one half-read chunk can help or hurt the
        // next.
        stCoTransportJunction j;
        ASSERT_TRUE(j.OnCreate(nullptr, nullptr));
        cbSave reader(E_SAVE_VERSION, 0);
        EXPECT_FALSE(JcRead(j, std::vector<u8>(bytes.begin(), bytes.begin() + (long)n), reader)) << n;
        j.OnDestroy();
    }
    // A version from the future.
    auto out = NewWriter();
    {
        // One above version 6, which brought the layer values. The filler gives the chunk a body,
        // so reaching the end proves it was skipped.
        cbSerializeTag tag(*out, 7);
        u32 filler = 0;
        out->SerializeU32(filler);
    }
    stCoTransportJunction& j = MakeJunction(P3f(0, 0, 0));
    cbSave reader(E_SAVE_VERSION, 0);
    bool atEnd = false;
    EXPECT_FALSE(JcRead(j, BytesOf(*out), reader, &atEnd));
    EXPECT_TRUE(atEnd);
    // Counts this message only, since the cut chunks above may have logged errors of their own.
    EXPECT_EQ(1u, m_oJcLog.Count(oxLogType_ERROR, "Transport junction chunk version 7 is unknown"));
}

// A limit count the chunk cannot hold is refused before anything grows, and
// the junction is queued for its rebuild.
TEST_F(NetworkGeometryJunction, LimitCountCheckedAgainstTheChunk)
{
    stCoTransportJunction& source = JcFilledJunction();
    auto out = NewWriter();
    cbSave writer(E_SAVE_VERSION, 0);
    writer.SetStream(out);
    {
        // In version 3 the connector comes first and the limits follow at once, so the count can
        // be written by hand right behind it.
        cbSerializeTag tag(*out, 3);
        ASSERT_TRUE(source.GetJunctionConnector()->Serialize(*out, writer));
        // Announces 40000000 limits while a single one follows. Sizing the list by this number
        // before checking it would ask for a huge block of memory.
        u32 count = 40000000;
        out->SerializeU32(count);
        ASSERT_TRUE(source.GetLimits()[0].Serialize(*out));
    }
    stCoTransportJunction& read = MakeJunction(P3f(0, 0, 0));
    // A limit from before the load: a refused count must leave the list empty and not with old
    // entries.
    read.GetLimits().push_back(JcSeededLimit(2));
    cbSave reader(E_SAVE_VERSION, 0);
    bool atEnd = false;
    EXPECT_FALSE(JcRead(read, BytesOf(*out), reader, &atEnd));
    EXPECT_TRUE(atEnd);
    EXPECT_TRUE(read.GetLimits().empty());
    EXPECT_TRUE(JcQueued(reader, &read));
    EXPECT_EQ(1u, m_oJcLog.CountIf([](const tfRecordingLog::Record& r) {
        return r.m_iType == oxLogType_ERROR && r.m_sText.find("limit count 40000000") != std::string::npos;
    }));
}

// A connector that cannot be read is replaced by a fresh one; the limits after
// it are still read and the junction is queued for its rebuild.
TEST_F(NetworkGeometryJunction, UnreadableConnectorIsResetAndQueued)
{
    stCoTransportJunction& source = JcFilledJunction();
    auto out = NewWriter();
    cbSave writer(E_SAVE_VERSION, 0);
    writer.SetStream(out);
    {
        cbSerializeTag tag(*out, 3);
        {
            // The chunks are nested: the connector's lies inside the junction's, and the plug's
            // inside the connector's.
            cbSerializeTag connector(*out, stConnectorJunction::E_JUNCTION_CHUNK_VERSION);
            // The qualified name calls the base part only, without virtual dispatch, so the plug
            // can be written by hand after it.
            ASSERT_TRUE(source.GetJunctionConnector()->stConnectorBase::Serialize(*out, writer));
            // An old central plug whose lane count runs past the data.
            cbSerializeTag plug(*out, 4);
            u32 id = 900;
            out->SerializeU32(id);
            for (f32 v : {1.f, 2.f, 3.f, 1.f, 0.f, 0.f, 1.f})
                out->SerializeF32(v);
            for (u32 pointer = 0; pointer < 4; ++pointer)
            {
                u32 none = 0;
                out->SerializeU32(none);
            }
            // Announces 268435456 lanes with no data behind the number, which makes the plug
            // unreadable and with it the connector.
            u32 lanes = 0x10000000;
            out->SerializeU32(lanes);
        }
        // Written after the connector's scope has closed. To find the limits, the reader must jump
        // to the end of the connector's chunk, wherever reading it stopped.
        ASSERT_TRUE(stJunctionLimit::SerializeList(*out, source.GetLimits()));
    }
    stCoTransportJunction& read = MakeJunction(P3f(5, 5, 5));
    // Kept only to compare addresses; the load replaces this connector, so the pointer must not be
    // followed afterwards.
    const stConnectorJunction* before = read.GetJunctionConnector();
    cbSave reader(E_SAVE_VERSION, 0);
    bool atEnd = false;
    // Unlike a bad limit count, a bad connector does not fail the load: the call returns true and
    // leaves the repair to the queued rebuild.
    EXPECT_TRUE(JcRead(read, BytesOf(*out), reader, &atEnd));
    EXPECT_TRUE(atEnd);
    ASSERT_NE(nullptr, read.GetJunctionConnector());
    EXPECT_NE(before, read.GetJunctionConnector());
    EXPECT_EQ(&read, read.GetJunctionConnector()->GetOwner());
    ASSERT_NE(nullptr, read.GetJunctionConnector()->GetCentralPlug());
    EXPECT_TRUE(read.GetJunctionConnector()->GetAttachedPlugs().empty());
    EXPECT_TRUE(JcQueued(reader, &read));
    ASSERT_EQ(2u, read.GetLimits().size());
    EXPECT_TRUE(JcSameSavedLimit(JcSeededLimit(1), read.GetLimits()[0]));
    EXPECT_EQ(1u, m_oJcLog.Count(oxLogType_ERROR,
                                 "Transport junction: its connector cannot be read, the junction is rebuilt"));
    // Pointers still pending resolve without touching freed memory.
    reader.ResolvePointers(true);
}

// Section indices come from the save; once the lines are plugged in again
// each is checked against its line's full array before anything uses it.
TEST_F(NetworkGeometryJunction, LoadedSectionIndexCheckedAgainstTheLine)
{
    struct
    {
        // Index for the second limit, which belongs to the north line with its 2 sections: 0 and 1
        // exist, 2 is one past the end, and the largest u32 would turn into -1 if taken as signed.
        u32 index;
        bool kept;
    } const cases[] = {{0, true}, {1, true}, {2, false}, {0xFFFFFFFFu, false}};
    for (const auto& c : cases)
    {
        stCoTransportJunction& source = MakeJunction(P3f(0, 0, 0));
        source.GetLimits().push_back(JcSeededLimit(2));
        source.GetLimits().push_back(JcSeededLimit(5));
        source.GetLimits()[1].m_uSectionIndex = c.index;
        const std::vector<u8> bytes = JcWrite(source, E_SAVE_VERSION);

        stCoTransportJunction& read = MakeJunction(P3f(0, 0, 0));
        cbSave reader(E_SAVE_VERSION, 0);
        ASSERT_TRUE(JcRead(read, bytes, reader));
        // Reading alone keeps even a bad index, because no line is plugged in yet to check it
        // against.
        EXPECT_EQ(c.index, read.GetLimits()[1].m_uSectionIndex);
        // The network plugs the lines in again: 3 sections west, 2 north.
        MakeLineInto(read, P3f(-120, 0, 0), 3);
        MakeLineOutOf(read, P3f(0, 80, 0), 2);
        // The log runs on through the cases, so errors are counted from here.
        const size_t errors = m_oJcLog.Count(oxLogType_ERROR);
        read.PostLoad(&reader);
        EXPECT_TRUE(JcSameSavedLimit(JcSeededLimit(2), read.GetLimits()[0])) << c.index;
        if (c.kept)
        {
            EXPECT_EQ(c.index, read.GetLimits()[1].m_uSectionIndex);
            EXPECT_FALSE(JcQueued(reader, &read));
            EXPECT_EQ(errors, m_oJcLog.Count(oxLogType_ERROR));
        }
        else
        {
            // A bad index resets the whole limit to its defaults and not just the index, and logs
            // one error for it.
            EXPECT_TRUE(JcSameSavedLimit(stJunctionLimit(), read.GetLimits()[1])) << c.index;
            EXPECT_TRUE(JcQueued(reader, &read)) << c.index;
            EXPECT_EQ(errors + 1, m_oJcLog.Count(oxLogType_ERROR));
        }
    }

    // Limits without a plugged line are left for the network's own check.
    stCoTransportJunction& lonely = MakeJunction(P3f(0, 0, 0));
    lonely.GetLimits().push_back(JcSeededLimit(9));
    // Returns 0 and leaves section 9 alone, as there is no line to compare with.
    EXPECT_EQ(0u, lonely.CheckLimitSections(nullptr));
    EXPECT_EQ(9u, lonely.GetLimits()[0].m_uSectionIndex);
}

// The shape's own save: its registration, then the polygon; pointers saved to
// it afterwards find the loaded outline.
TEST_F(NetworkGeometryJunction, OutlineSaveRegistersTheShape)
{
    stCoTransportJunction& source = JcFilledJunction();
    auto out = NewWriter();
    cbSave writer(E_SAVE_VERSION, 0);
    writer.SetStream(out);
    ASSERT_TRUE(source.GetOutline()->Serialize(writer, nullptr));
    // Typed as the base shape, because SerializePointer takes the pointer variable by reference.
    sclCollisionShape* reference = source.GetOutline();
    writer.SerializePointer(reference);

    stCoTransportJunction& read = MakeJunction(P3f(0, 0, 0));
    auto in = ReaderOf(*out);
    cbSave reader(E_SAVE_VERSION, 0);
    reader.SetStream(in);
    // Loads into the outline the junction already has, so the id from the save now stands for that
    // object.
    ASSERT_TRUE(read.GetOutline()->Serialize(reader, nullptr));
    // Stays null until ResolvePointers fills it in, so the variable has to live at least that
    // long.
    sclCollisionShape* loaded = nullptr;
    reader.SerializePointer(loaded);
    reader.ResolvePointers(true);
    EXPECT_EQ(read.GetOutline(), loaded);
    EXPECT_EQ(in->GetSize(), in->Tell());
    EXPECT_EQ(source.GetOutline()->GetPoints(), read.GetOutline()->GetPoints());
    EXPECT_EQ(2.7f, read.GetOutline()->GetMinHeight());
    EXPECT_EQ(2.7f, read.GetOutline()->GetMaxHeight());
    // The loaded triangle with sides 10 and 8 at its right angle: 10 * 8 / 2 = 40.
    EXPECT_FLOAT_EQ(40.f, read.GetOutline()->GetArea());
}
