/*
 * Checks how a transport line is cut where it meets the junctions at its two ends: when it counts
 * as too short, which corners and heights it hands back to the junctions, which border and cut
 * sections it inserts, and which feedback a preview posts. The fixture places a straight road
 * along x between two junctions and writes the junctions' limits by hand, so expected positions
 * can be worked out on paper. Tests call CheckTooShort, ConstrainJunctionHeights and
 * CutAtJunctions separately and compare the full section array with the cut one.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

#include "TestSupport/tfRecordingLog.h"
#include "ceEntity.h"
#include "stCoTransportJunction.h"
#include "stCoTransportLine.h"
#include "stConnectorJunction.h"
#include "stConnectorPlug.h"
#include "stJunctionLimit.h"
#include "stLineTestFixture.h"
#include "stTransportFeedbackManager.h"
#include "stTransportManager.h"

namespace
{
constexpr stETransportSectionType kCutNone = stETransportSectionType_NONE;
constexpr stETransportSectionType kBeginBorder = stETransportSectionType_BEGINBORDER;
constexpr stETransportSectionType kEndBorder = stETransportSectionType_ENDBORDER;
constexpr stETransportSectionType kBeginCut = stETransportSectionType_BEGINCUT;
constexpr stETransportSectionType kEndCut = stETransportSectionType_ENDCUT;

// A posted feedback as the placement tools would read it back.
struct PostedFeedback
{
    std::string m_sError;
    P3f m_vPosition;
};

// Where the corners of a straight road along x sit at one of its junctions.
struct StraightEnd
{
    u32 section;
    f32 cutDistance;
    f32 cutX;
    f32 cornerX;  // edge and kerb corners across the road
    f32 tangentX; // kerb tangents across the road
};

// Lines and junctions made in a loop stay alive until TearDown, while m_pBegin and m_pEnd point at
// the latest pair made by Between.
class NetworkGeometryLineCuts : public stLineTestFixture
{
protected:
    void SetUp() override
    {
        stLineTestFixture::SetUp();
        m_pWorld->AddPool<stCoTransportJunction>("STCOTRANSPORTJUNCTION", 2);
        m_pDefinitions = new scnFeedbackManager();
        // Feedback is matched to a definition by name, so one is added for each value in this enum
        // range, both ends included, named after the enum text.
        for (s32 e = scnEFeedbackStandardInfo_ERROR_ROAD_COLLISION;
             e <= scnEFeedbackStandardInfo_ERROR_ROAD_SECTION_ACUTE_ANGLE; ++e)
        {
            const oxFixedString* name = oxEnumText<scnEFeedbackStandardInfo>::s_GetInstance()->GetText(e);
            m_pDefinitions->AddDefinition(new scnFeedbackDefinition(name->c_str()));
        }
        m_pDefinitions->Register();
        m_pFeedbacks = new stTransportFeedbackManager();
        // The manager posts nothing until it has had this notification;
        // FeedbackWaitsForItsDefinitions uses a manager without it. The definitions are registered
        // before it is sent.
        m_pFeedbacks->OnNotify(11, 0, nullptr);
        m_pTransport = new stTransportManager(nullptr);
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse: the managers go before the definitions, which are unregistered
        // before they are deleted. Lines go before the junctions they are plugged into, and the
        // base fixture comes last.
        delete m_pTransport;
        delete m_pFeedbacks;
        m_pDefinitions->Unregister();
        delete m_pDefinitions;
        m_vLines.clear();
        for (auto& junction : m_vJunctions)
            junction->OnDestroy();
        m_vJunctions.clear();
        stLineTestFixture::TearDown();
    }

    // The junction is held by pointer, so the returned reference stays valid when the list grows.
    stCoTransportJunction& MakeJunction(const P3f& at)
    {
        auto junction = std::make_unique<stCoTransportJunction>();
        EXPECT_TRUE(junction->OnCreate(nullptr, nullptr));
        junction->GetJunctionConnector()->GetCentralPlug()->SetPosition(at);
        m_vJunctions.push_back(std::move(junction));
        return *m_vJunctions.back();
    }
    // Plugs a line end in; the junction keeps one limit and one bounds record per plug.
    stJunctionLimit& Plug(stCoTransportJunction& junction, stCoTransportLine& line, u32 end)
    {
        // The plug is attached first, because the new count sizes both arrays and GetLimitFor
        // looks the plug up. Plugging another line into the same junction resizes the arrays
        // again, so fetch limits anew afterwards instead of keeping this reference.
        junction.GetJunctionConnector()->AttachPlug(line.GetPlug(end));
        const u32 count = (u32)junction.GetJunctionConnector()->GetAttachedPlugs().size();
        junction.GetLimits().resize(count);
        junction.GetPlugBounds().resize(count);
        return *junction.GetLimitFor(line.GetPlug(end));
    }
    // The limit of a straight road along x at its begin (toward -x) or end (toward +x).
    static void SetStraight(stJunctionLimit& limit, const StraightEnd& at, u32 end)
    {
        // Left and right are as seen looking out of the line toward the junction. At the begin,
        // looking toward -x, left is -y; at the end, looking toward +x, left is +y. The begin's
        // right side therefore faces the end's left side.
        const f32 left = end == 0 ? -1.0f : 1.0f; // across offset of the left side
        limit.m_uSectionIndex = at.section;
        limit.m_fCutDistance = at.cutDistance;
        limit.m_vCutPoint = P2f(at.cutX, 0);
        limit.m_vLeftEdgeCorner = P2f(at.cornerX, 10 * left);
        limit.m_vRightEdgeCorner = P2f(at.cornerX, -10 * left);
        limit.m_vLeftKerbCorner = P2f(at.cornerX, 5 * left);
        limit.m_vRightKerbCorner = P2f(at.cornerX, -5 * left);
        limit.m_vLeftKerbTangent = P2f(at.tangentX, 5 * left);
        limit.m_vRightKerbTangent = P2f(at.tangentX, -5 * left);
    }
    // A line from x 0 to endX between two junctions, with straight limits at both ends.
    stCoTransportLine& Between(std::initializer_list<stLineSectionRow> rows, f32 endX, const StraightEnd& begin,
                               const StraightEnd& end)
    {
        stCoTransportLine& line = MakeLine(rows, endX);
        // The junctions sit exactly on the line's plugs, so their heights start out as those of
        // the plugs. Tests that need other heights change them after this call.
        m_pBegin = &MakeJunction(line.GetPlug(0)->GetPosition());
        m_pEnd = &MakeJunction(line.GetPlug(1)->GetPosition());
        SetStraight(Plug(*m_pBegin, line, 0), begin, 0);
        SetStraight(Plug(*m_pEnd, line, 1), end, 1);
        return line;
    }
    // The line is rebuilt, its two junctions as asked.
    void Rebuild(stCoTransportLine& line, bool begin, bool end)
    {
        // The line itself is listed in every case; the flags choose which of the junctions may
        // change with it.
        oxVector<ceComponent*> list;
        list.push_back(&line);
        if (begin)
            list.push_back(m_pBegin);
        if (end)
            list.push_back(m_pEnd);
        m_pTransport->SetRebuildList(list);
    }
    // A preview source line that belongs to an entity.
    stCoTransportLine& Source()
    {
        stCoTransportLine& line = Blank();
        // Feedback of a preview is filed under the entity of its source line, which is how
        // FeedbacksOf finds it.
        EXPECT_TRUE(line.Create(&m_oSourceEntity, nullptr));
        return line;
    }
    std::vector<PostedFeedback> FeedbacksOf(const void* object) const
    {
        std::vector<PostedFeedback> out;
        // The position carries the search from one match to the next; starting again from 0 on
        // each turn would find the first match forever.
        u32 position = 0;
        while (scnFeedback* f = m_pFeedbacks->FindFeedback(object, position))
            out.push_back({f->GetDefinition()->GetID().c_str(), f->GetPosition()});
        return out;
    }
    static void ExpectSameSections(const oxVector<stTransportSection>& expected,
                                   const oxVector<stTransportSection>& got)
    {
        // A fatal assertion leaves just this helper, not the calling test. It is needed here
        // because the loop indexes both arrays by the expected size.
        ASSERT_EQ(expected.size(), got.size());
        for (u32 i = 0; i < expected.size(); ++i)
        {
            EXPECT_EQ(expected[i].GetStart(), got[i].GetStart()) << i;
            EXPECT_EQ(expected[i].GetType(), got[i].GetType()) << i;
            EXPECT_EQ(expected[i].GetBorder(), got[i].GetBorder()) << i;
        }
    }
    static void ExpectFiniteSections(const stCoTransportLine& line)
    {
        // Covers both arrays, as a failed cut must leave neither of them with a NaN or an
        // infinity.
        for (bool full : {false, true})
            for (const stTransportSection& s : line.GetSections(full))
            {
                EXPECT_TRUE(std::isfinite(s.GetStart().x) && std::isfinite(s.GetStart().y) &&
                            std::isfinite(s.GetStart().z));
                EXPECT_TRUE(std::isfinite(s.GetBorderScale()) && std::isfinite(s.GetLength()));
                EXPECT_TRUE(std::isfinite(s.GetBorder().x) && std::isfinite(s.GetBorder().y));
            }
    }

    tfRecordingLog m_oLog;
    scnFeedbackManager* m_pDefinitions = nullptr;
    stTransportFeedbackManager* m_pFeedbacks = nullptr;
    stTransportManager* m_pTransport = nullptr;
    std::vector<std::unique_ptr<stCoTransportJunction>> m_vJunctions;
    stCoTransportJunction* m_pBegin = nullptr;
    stCoTransportJunction* m_pEnd = nullptr;
    ceEntity m_oSourceEntity;
};
} // namespace

TEST_F(NetworkGeometryLineCuts, FreeLengthBetweenTheCutsDecidesTooShort)
{
    // Both cuts at the ends of one section: the free length is the section's length.
    struct Case
    {
        f32 length;
        bool tooShort;
    };
    // The free length is the end cut distance minus the begin cut distance, here c.length - 0. A
    // length of 0.05 already passes while 0.04 does not, so the limit itself counts as long
    // enough.
    const Case cases[] = {{0.04f, true}, {0.05f, false}, {0.06f, false}, {0.0f, true}};
    for (const Case& c : cases)
    {
        stCoTransportLine& line =
            Between({{0, 0, kCutNone}}, c.length, {0, 0.0f, 0, 0, 0}, {0, c.length, c.length, c.length, c.length});
        line.CheckTooShort();
        EXPECT_EQ(c.tooShort, line.IsTooShort()) << c.length;
        // A short line is not cut: its cut array stays a plain copy of the full one, without
        // border or cut sections.
        line.CutAtJunctions();
        if (c.tooShort)
            ExpectSameSections(line.GetSections(true), line.GetSections(false));
    }
}

TEST_F(NetworkGeometryLineCuts, NoJunctionOrOneJunctionIsNeverTooShort)
{
    stCoTransportLine& free = MakeLine({{0, 0, kCutNone}}, 0.01f);
    // The flag is set beforehand to show that the check clears it and does not merely leave it
    // alone.
    free.SetTooShort(true);
    free.CheckTooShort();
    EXPECT_FALSE(free.IsTooShort());
    stCoTransportLine& half = MakeLine({{0, 0, kCutNone}}, 0.01f);
    // One junction gives one cut, so there is no length between two cuts to measure, even on a
    // line of 0.01.
    SetStraight(Plug(MakeJunction(P3f(0, 0, 0)), half, 0), {0, 0, 0, 0, 0}, 0);
    half.CheckTooShort();
    EXPECT_FALSE(half.IsTooShort());
    EXPECT_EQ(nullptr, half.GetJunctionAt(1));
    EXPECT_NE(nullptr, half.GetJunctionAt(0));
}

TEST_F(NetworkGeometryLineCuts, ShortLineEntersThroughItsBeginLimit)
{
    stCoTransportLine& line = Between({{0, 2, kCutNone}}, 0.04f, {0, 0, 0, 0, 0}, {0, 0.04f, 0.04f, 0.04f, 0.04f});
    line.CheckTooShort();
    ASSERT_TRUE(line.IsTooShort());
    // The begin limit's corners across the road, in the junction's own places.
    stJunctionLimit& limit = *m_pBegin->GetLimitFor(line.GetPlug(0));
    // The corners are skewed on purpose, with x 1 on the left and x 3 on the right, so that the
    // resulting x shows where between the kerbs a point was placed.
    limit.m_vLeftEdgeCorner = P2f(1, -10);
    limit.m_vLeftKerbCorner = P2f(1, -5);
    limit.m_vRightKerbCorner = P2f(3, 5);
    limit.m_vRightEdgeCorner = P2f(3, 10);
    struct Case
    {
        f32 y;
        P3f expected;
    };
    // Road width 20 and pavements 5: the kerbs lie at -5 and 5 across.
    const Case cases[] = {
        {-10, P3f(1, -10, 3)}, {-7.5f, P3f(1, -7.5f, 3)}, {-5, P3f(1, -5, 3)},
        {0, P3f(2, 0, 3)},     {5, P3f(3, 5, 3)},         {10, P3f(3, 10, 3)},
    };
    for (const Case& c : cases)
    {
        stEntryPosition p;
        // The 20 along the road does not show in the result: on a short line the corners alone
        // decide x.
        ASSERT_TRUE(line.ComputeEntryPosition(p, P3f(20, c.y, 1), 0, 0));
        EXPECT_NEAR(c.expected.x, p.m_vPoint.x, 1e-4f) << c.y;
        EXPECT_NEAR(c.expected.y, p.m_vPoint.y, 1e-4f) << c.y;
        EXPECT_NEAR(c.expected.z, p.m_vPoint.z, 1e-4f) << c.y;
    }
    // Not short: the section itself carries the point.
    line.SetTooShort(false);
    stEntryPosition p;
    ASSERT_TRUE(line.ComputeEntryPosition(p, P3f(0, 4, 0), 0, 0));
    EXPECT_NEAR(0.0f, p.m_vPoint.x, 1e-4f);
    EXPECT_NEAR(4.0f, p.m_vPoint.y, 1e-4f);
}

TEST_F(NetworkGeometryLineCuts, FacingCornersOfAShortLineMeet)
{
    // Begin corners at x a, end corners at x b; the begin limit's right side and
    // the end limit's left side both lie at +y.
    struct Case
    {
        const char* name;
        f32 a, b;
        bool beginCurved, endCurved; // the corners of this pair
        f32 expected;
    };
    // Corners in order meet half way, curved or not: 12 and 14 give 13. Crossed corners also meet
    // half way when both or neither are curved. If one is curved it gives way to the plain one:
    // with a = 14 curved and b = 12 plain, both move to 12.
    const Case cases[] = {
        {"in order, half way", 12, 14, true, false, 13},    {"crossed, plain", 14, 12, false, false, 13},
        {"crossed, begin curved", 14, 12, true, false, 12}, {"crossed, end curved", 14, 12, false, true, 14},
        {"crossed, both curved", 14, 12, true, true, 13},
    };
    for (const Case& c : cases)
    {
        for (u32 side = 0; side < 2; ++side)
        {
            // The cuts cross, 15 from the begin and 5 from the end, so the free length is 5 - 15 =
            // -10 and the line is too short whatever the corners are.
            stCoTransportLine& line = Between({{0, 0, kCutNone}}, 20, {0, 15, 15, c.a, c.a}, {0, 5, 5, c.b, c.b});
            // A second line in each junction owns the limit before ours.
            stCoTransportLine& other = MakeLine({{0, 0, kCutNone}}, 20);
            Plug(*m_pBegin, other, 1);
            Plug(*m_pEnd, other, 0);
            // Fetched after the last Plug call, since each of those resizes the junction's limits.
            stJunctionLimit& begin = *m_pBegin->GetLimitFor(line.GetPlug(0));
            stJunctionLimit& end = *m_pEnd->GetLimitFor(line.GetPlug(1));
            stJunctionLimit& beforeBegin = *m_pBegin->GetLimitFor(other.GetPlug(1));
            stJunctionLimit& beforeEnd = *m_pEnd->GetLimitFor(other.GetPlug(0));
            // Side 0: begin right with end left; side 1: begin left with end right.
            (side == 0 ? begin : beforeBegin).m_bCurvedCorner = c.beginCurved;
            (side == 0 ? beforeEnd : end).m_bCurvedCorner = c.endCurved;
            line.CheckTooShort();
            ASSERT_TRUE(line.IsTooShort()) << c.name;
            const f32 y = side == 0 ? 1.0f : -1.0f;
            // Read after CheckTooShort, which has moved the corners of both junctions to the
            // shared point.
            const P2f edge = side == 0 ? begin.m_vRightEdgeCorner : begin.m_vLeftEdgeCorner;
            const P2f kerb = side == 0 ? begin.m_vRightKerbCorner : begin.m_vLeftKerbCorner;
            EXPECT_EQ(edge, side == 0 ? end.m_vLeftEdgeCorner : end.m_vRightEdgeCorner) << c.name;
            EXPECT_EQ(kerb, side == 0 ? end.m_vLeftKerbCorner : end.m_vRightKerbCorner) << c.name;
            EXPECT_NEAR(c.expected, edge.x, 1e-5f) << c.name << " side " << side;
            EXPECT_NEAR(10 * y, edge.y, 1e-5f) << c.name;
            EXPECT_NEAR(c.expected, kerb.x, 1e-5f) << c.name << " side " << side;
            EXPECT_NEAR(5 * y, kerb.y, 1e-5f) << c.name;
        }
    }
}

TEST_F(NetworkGeometryLineCuts, TwoShortLinesAtAPreviewJunctionAreTooComplex)
{
    struct Case
    {
        bool preview;
        bool otherShort;
        u32 posted;
    };
    // Feedback needs a line that is a preview and a second short line at the same junction.
    // Dropping either condition posts nothing.
    const Case cases[] = {{true, true, 1}, {false, true, 0}, {true, false, 0}};
    for (const Case& c : cases)
    {
        m_pFeedbacks->ClearFeedbacks();
        stCoTransportLine& source = Source();
        stCoTransportLine& line = Between({{0, 0, kCutNone}}, 0.02f, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0});
        // A stamp other than 0 marks the line as a preview; the tests use various values for it.
        line.m_uPreviewStamp = c.preview ? 4 : 0;
        line.m_pPreviewSource = &source;
        // The height 7 makes the junction's position recognisable in the feedback.
        m_pBegin->GetJunctionConnector()->GetCentralPlug()->SetPosition(P3f(0, 0, 7));
        stCoTransportLine& other = MakeLine({{0, 0, kCutNone}}, 30);
        // Set before the check, because checking the line looks at the flag of its neighbour in
        // the junction.
        other.SetTooShort(c.otherShort);
        Plug(*m_pBegin, other, 0);
        line.CheckTooShort();
        ASSERT_TRUE(line.IsTooShort());
        const std::vector<PostedFeedback> posted = FeedbacksOf(&m_oSourceEntity);
        ASSERT_EQ(c.posted, posted.size());
        if (c.posted)
        {
            EXPECT_EQ("ERROR_ROAD_JUNCTION_TOOCOMPLEX", posted[0].m_sError);
            EXPECT_EQ(P3f(0, 0, 7), posted[0].m_vPosition);
        }
    }
    EXPECT_EQ(0u, m_oLog.Count(oxLogType_ERROR_BUILD));
}

TEST_F(NetworkGeometryLineCuts, ShortLineHeightsFollowTheRebuildList)
{
    // The value that stands for "no height asked for".
    const f32 unset = -FLT_MAX;
    struct Case
    {
        bool beginListed, endListed;
        bool result;
        f32 beginHeight, endHeight;
    };
    // Junction heights 2 (begin) and 6 (end).
    const Case cases[] = {
        {true, true, true, 4, 4},
        {true, false, true, 6, unset},
        {false, true, true, unset, 2},
        {false, false, false, unset, unset},
    };
    for (const Case& c : cases)
    {
        stCoTransportLine& line = Between({{0, 0, kCutNone}}, 0.01f, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0});
        m_pBegin->GetJunctionConnector()->SetHeight(2);
        m_pEnd->GetJunctionConnector()->SetHeight(6);
        line.SetTooShort(true);
        Rebuild(line, c.beginListed, c.endListed);
        stJunctionPlugBounds& begin = *m_pBegin->GetPlugBoundsFor(line.GetPlug(0));
        stJunctionPlugBounds& end = *m_pEnd->GetPlugBoundsFor(line.GetPlug(1));
        // Stale values, to show that the call resets the bounds first, even when it then returns
        // false.
        begin.m_fHeight = end.m_fHeight = 99;
        begin.m_fMinHeight = end.m_fMaxHeight = 98;
        EXPECT_EQ(c.result, line.ConstrainJunctionHeights());
        EXPECT_EQ(c.beginHeight, begin.m_fHeight);
        EXPECT_EQ(c.endHeight, end.m_fHeight);
        EXPECT_EQ(unset, begin.m_fMinHeight);
        EXPECT_EQ(unset, end.m_fMaxHeight);
    }
}

TEST_F(NetworkGeometryLineCuts, JunctionOutsideTheListWhenOneOfItsLinesIs)
{
    stCoTransportLine& line = Between({{0, 0, kCutNone}}, 0.01f, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0});
    stCoTransportLine& stranger = MakeLine({{0, 0, kCutNone}}, 30);
    // The begin junction is listed, but this line in it is not. Moving the junction would drag the
    // stranger along, so it counts as fixed.
    Plug(*m_pBegin, stranger, 0);
    m_pBegin->GetJunctionConnector()->SetHeight(2);
    m_pEnd->GetJunctionConnector()->SetHeight(6);
    line.SetTooShort(true);
    Rebuild(line, true, true);
    EXPECT_TRUE(line.ConstrainJunctionHeights());
    // The same outcome as with just the end listed: nothing is asked of the begin, and the end
    // takes the begin's height 2.
    EXPECT_EQ(-FLT_MAX, m_pBegin->GetPlugBoundsFor(line.GetPlug(0))->m_fHeight);
    EXPECT_EQ(2.0f, m_pEnd->GetPlugBoundsFor(line.GetPlug(1))->m_fHeight);
    m_pTransport->ClearRebuildList();
    EXPECT_FALSE(m_pTransport->IsInRebuildList(&line));
}

TEST_F(NetworkGeometryLineCuts, NeighbouringCutsBoundTheJunctionHeights)
{
    struct Case
    {
        const char* name;
        u32 endSection;
        bool beginListed, endListed;
        bool result;
    };
    // Cuts in the same or in adjoining sections bind the two heights together. With a whole
    // section between them, 0 and 2, no bounds are given although both junctions are listed.
    const Case cases[] = {
        {"both listed", 1, true, true, true},    {"only the end", 1, false, true, true},
        {"none listed", 1, false, false, false}, {"cut two sections apart", 2, true, true, false},
        {"same section", 0, true, true, true},
    };
    for (const Case& c : cases)
    {
        stCoTransportLine& line = Between({{0, 0, kCutNone}, {30, 0, kCutNone}, {40, 0, kCutNone}}, 60,
                                          {0, 10, 10, 10, 5}, {c.endSection, 0, 50, 50, 55});
        // The heights 1 and 7 have the mean 4. CheckTooShort is not called, so the line is treated
        // as a normal one and gets a range instead of a fixed height.
        m_pBegin->GetJunctionConnector()->SetHeight(1);
        m_pEnd->GetJunctionConnector()->SetHeight(7);
        Rebuild(line, c.beginListed, c.endListed);
        m_pPrototype->m_fMaxSlope = 0.5f;
        EXPECT_EQ(c.result, line.ConstrainJunctionHeights()) << c.name;
        // Cut points 40 apart: h = 40 x 0.5 x (0.5 x 0.5) = 5 around the mean 4.
        const bool given[2] = {c.result && c.beginListed, c.result && c.endListed};
        const stJunctionPlugBounds* bounds[2] = {m_pBegin->GetPlugBoundsFor(line.GetPlug(0)),
                                                 m_pEnd->GetPlugBoundsFor(line.GetPlug(1))};
        for (u32 i = 0; i < 2; ++i)
        {
            EXPECT_EQ(given[i] ? -1.0f : -FLT_MAX, bounds[i]->m_fMinHeight) << c.name << i;
            EXPECT_EQ(given[i] ? 9.0f : -FLT_MAX, bounds[i]->m_fMaxHeight) << c.name << i;
            EXPECT_EQ(-FLT_MAX, bounds[i]->m_fHeight) << c.name << i;
        }
    }
}

TEST_F(NetworkGeometryLineCuts, CutsInsertBordersAndCutsAtBothEnds)
{
    // Tangents 5 in from the plugs, cuts 10 in; border to border 50: one tile.
    stCoTransportLine& line =
        Between({{0, 0, kCutNone}, {20, 0, kCutNone}, {40, 0, kCutNone}}, 60, {0, 10, 10, 10, 5}, {2, 10, 50, 50, 55});
    // Three different heights, 0.5 at the plug, 1 and 3 at the junctions, show where each new
    // section takes its z from.
    m_pBegin->GetJunctionConnector()->SetHeight(1);
    m_pEnd->GetJunctionConnector()->SetHeight(3);
    line.GetPlug(0)->SetPosition(P3f(0, 0, 0.5f));
    line.CheckTooShort();
    ASSERT_FALSE(line.IsTooShort());
    line.CutAtJunctions();
    struct Row
    {
        f32 x, z, length;
        stETransportSectionType type;
    };
    // Four sections are added to the original three. The first still starts at the plug, z 0.5,
    // and is shortened to 5. Border and cut sections lie at their junction's height, 1 or 3, and
    // the sections between keep their own z of 0. Lengths are measured to the next start, the last
    // to the far plug at 60.
    const Row expected[] = {
        {0, 0.5f, 5, kCutNone}, {5, 1, 5, kBeginBorder}, {10, 1, 10, kBeginCut}, {20, 0, 20, kCutNone},
        {40, 0, 10, kCutNone},  {50, 3, 5, kEndCut},     {55, 3, 5, kEndBorder},
    };
    const oxVector<stTransportSection>& cut = line.GetSections(false);
    ASSERT_EQ(std::size(expected), cut.size());
    for (u32 i = 0; i < cut.size(); ++i)
    {
        EXPECT_NEAR(expected[i].x, cut[i].GetStart().x, 1e-4f) << i;
        EXPECT_NEAR(0.0f, cut[i].GetStart().y, 1e-4f) << i;
        EXPECT_NEAR(expected[i].z, cut[i].GetStart().z, 1e-4f) << i;
        EXPECT_NEAR(expected[i].length, cut[i].GetLength(), 1e-4f) << i;
        EXPECT_EQ(expected[i].type, cut[i].GetType()) << i;
        EXPECT_NEAR(0.0f, cut[i].GetBorder().x, 1e-5f) << i;
        EXPECT_NEAR(1.0f, cut[i].GetBorder().y, 1e-5f) << i;
        EXPECT_NEAR(1.0f, cut[i].GetBorderScale(), 1e-5f) << i;
        EXPECT_EQ(P2f(1, 0), cut[i].GetDirection()) << i;
    }
    // The full array keeps its three sections; cutting changes the other array.
    EXPECT_EQ(3u, line.GetSectionCount(true));
    EXPECT_EQ(0u, m_pFeedbacks->GetFeedbackCount());
}

TEST_F(NetworkGeometryLineCuts, EndBorderFollowsTheKerbTangents)
{
    struct Case
    {
        const char* name;
        P2f rightTangent, leftTangent, rightEdge, leftEdge;
        bool cut;
        f32 borderX;
        P2f border;
    };
    // The skewed border runs from (53, -5) to (57, 5), which is (4, 10) with length sqrt(116); s
    // normalises it.
    const f32 s = 1.0f / std::sqrt(116.0f);
    // The border direction runs from the right tangent to the left one and crosses the road's axis
    // at borderX: (53, -5) to (57, 5) crosses at 55. If the tangents lie along the road, the edge
    // corners give the direction; x is then 50, that of the right tangent, not the edges' 52. If
    // the edges lie along the road too, or the points coincide, there is no usable border and no
    // cut.
    const Case cases[] = {
        {"square", {55, -5}, {55, 5}, {50, -10}, {50, 10}, true, 55, {0, 1}},
        {"skewed", {53, -5}, {57, 5}, {50, -10}, {50, 10}, true, 55, {4 * s, 10 * s}},
        {"tangents along the road take the edges", {50, 0}, {60, 0.04f}, {52, -10}, {52, 10}, true, 50, {0, 1}},
        {"parallel border", {50, 0}, {60, 0.04f}, {50, 0}, {60, 0.0005f}, false, 0, {0, 0}},
        {"no border at all", {50, 0}, {50, 0}, {50, 0}, {50, 0}, false, 0, {0, 0}},
    };
    for (const Case& c : cases)
    {
        m_pFeedbacks->ClearFeedbacks();
        stCoTransportLine& source = Source();
        stCoTransportLine& line = Between({{0, 0, kCutNone}, {20, 0, kCutNone}, {40, 0, kCutNone}}, 60,
                                          {0, 10, 10, 10, 5}, {2, 10, 50, 50, 55});
        // Marked as a preview so that a failed cut leaves feedback to look for.
        line.m_uPreviewStamp = 3;
        line.m_pPreviewSource = &source;
        stJunctionLimit& end = *m_pEnd->GetLimitFor(line.GetPlug(1));
        end.m_vRightKerbTangent = c.rightTangent;
        end.m_vLeftKerbTangent = c.leftTangent;
        end.m_vRightEdgeCorner = c.rightEdge;
        end.m_vLeftEdgeCorner = c.leftEdge;
        line.CutAtJunctions();
        ExpectFiniteSections(line);
        const std::vector<PostedFeedback> posted = FeedbacksOf(&m_oSourceEntity);
        if (!c.cut)
        {
            ExpectSameSections(line.GetSections(true), line.GetSections(false));
            ASSERT_EQ(1u, posted.size()) << c.name;
            EXPECT_EQ("ERROR_ROAD_TOO_SMALL", posted[0].m_sError);
            continue;
        }
        EXPECT_TRUE(posted.empty()) << c.name;
        // Index 6 is the last of the seven sections, after the three original ones and the begin
        // border, begin cut and end cut.
        const s32 index = line.FindSectionIndex(kEndBorder, false);
        ASSERT_EQ(6, index) << c.name;
        const stTransportSection& border = *line.GetSection((u32)index);
        EXPECT_NEAR(c.borderX, border.GetStart().x, 1e-4f) << c.name;
        EXPECT_NEAR(0.0f, border.GetStart().y, 1e-4f) << c.name;
        EXPECT_NEAR(c.border.x, border.GetBorder().x, 1e-5f) << c.name;
        EXPECT_NEAR(c.border.y, border.GetBorder().y, 1e-5f) << c.name;
        // The scale makes up for the skew, so the border still spans the full road width: for the
        // skewed case sqrt(116) / 10, about 1.077.
        EXPECT_NEAR(1.0f / c.border.y, border.GetBorderScale(), 1e-4f) << c.name;
    }
    EXPECT_EQ(0u, m_oLog.Count(oxLogType_ERROR_BUILD));
}

TEST_F(NetworkGeometryLineCuts, FailedCutsKeepTheFullArray)
{
    struct Case
    {
        const char* name;
        StraightEnd begin, end;
        bool cut;
        P3f feedbackAt; // the middle of the two reference points
    };
    // Three sections of 10 from x 0 to 30; the road is 20 wide.
    const Case cases[] = {
        {"crossing cuts", {2, 5, 25, 25, 25}, {0, 5, 5, 5, 5}, false, P3f(15, 0, 0)},
        {"short and pinched", {0, 10, 10, 10, 12}, {2, 0, 20, 20, 18}, false, P3f(15, 0, 0)},
        {"short but wide apart", {0, 10, 10, 10, 4}, {2, 0, 20, 20, 26}, true, P3f()},
        {"limit past the sections", {0, 10, 10, 10, 4}, {5, 0, 20, 20, 26}, false, P3f(15, 0, 0)},
    };
    for (const Case& c : cases)
    {
        m_pFeedbacks->ClearFeedbacks();
        stCoTransportLine& source = Source();
        stCoTransportLine& line = Between({{0, 0, kCutNone}, {10, 0, kCutNone}, {20, 0, kCutNone}}, 30, c.begin, c.end);
        line.m_uPreviewStamp = 9;
        line.m_pPreviewSource = &source;
        line.CutAtJunctions();
        ExpectFiniteSections(line);
        const std::vector<PostedFeedback> posted = FeedbacksOf(&m_oSourceEntity);
        if (c.cut)
        {
            // The begin border takes index 1, so the begin cut comes at index 2.
            EXPECT_EQ(kBeginCut, line.GetSection(2)->GetType()) << c.name;
            EXPECT_TRUE(posted.empty()) << c.name;
            continue;
        }
        ExpectSameSections(line.GetSections(true), line.GetSections(false));
        ASSERT_EQ(1u, posted.size()) << c.name;
        EXPECT_EQ("ERROR_ROAD_TOO_SMALL", posted[0].m_sError) << c.name;
        EXPECT_NEAR(c.feedbackAt.x, posted[0].m_vPosition.x, 1e-4f) << c.name;
        EXPECT_NEAR(c.feedbackAt.y, posted[0].m_vPosition.y, 1e-4f) << c.name;
    }
}

TEST_F(NetworkGeometryLineCuts, OnlyPreviewsHearOfFailedCuts)
{
    stCoTransportLine& line =
        Between({{0, 0, kCutNone}, {10, 0, kCutNone}, {20, 0, kCutNone}}, 30, {2, 5, 25, 25, 25}, {0, 5, 5, 5, 5});
    // The same crossing cuts as in FailedCutsKeepTheFullArray, but with no preview stamp: the cut
    // fails silently.
    line.CutAtJunctions();
    ExpectSameSections(line.GetSections(true), line.GetSections(false));
    EXPECT_EQ(0u, m_pFeedbacks->GetFeedbackCount());
    // Without a source the preview's feedback names no entity.
    line.m_uPreviewStamp = 1;
    line.CutAtJunctions();
    // Filed under a null object, so the search has to ask for null to find it.
    EXPECT_EQ(1u, FeedbacksOf(nullptr).size());
}

TEST_F(NetworkGeometryLineCuts, TooLongLinesAreStillCut)
{
    struct Case
    {
        f32 maxLength;
        bool withSource;
        u32 posted;
    };
    // The free length is 40.
    const Case cases[] = {{30, true, 1}, {30, false, 0}, {40, true, 0}, {0, true, 0}};
    for (const Case& c : cases)
    {
        m_pFeedbacks->ClearFeedbacks();
        m_pPrototype->m_fMaxLength = c.maxLength;
        stCoTransportLine& source = Source();
        stCoTransportLine& line = Between({{0, 0, kCutNone}, {20, 0, kCutNone}, {40, 0, kCutNone}}, 60,
                                          {0, 10, 10, 10, 5}, {2, 10, 50, 50, 55});
        line.m_uPreviewStamp = 2;
        line.m_pPreviewSource = c.withSource ? &source : nullptr;
        line.CutAtJunctions();
        // Unlike a road that is too small, one that is too long is cut in full: three sections
        // plus four. The message does not stop the cut.
        EXPECT_EQ(7u, line.GetSectionCount(false)) << c.maxLength;
        const std::vector<PostedFeedback> posted = FeedbacksOf(&m_oSourceEntity);
        ASSERT_EQ(c.posted, posted.size()) << c.maxLength;
        if (c.posted)
        {
            EXPECT_EQ("ERROR_ROAD_TOO_LONG", posted[0].m_sError);
        }
    }
}

TEST_F(NetworkGeometryLineCuts, CuttingReleasesTheFullLayerValues)
{
    stCoTransportLine& line = MakeLine({{0, 0, kCutNone}, {20, 0, kCutNone}}, 40);
    // Past the inline size, so that the full array holds heap storage to release.
    constexpr u32 kValues = slaFloatSlots::E_INLINE + 1;
    // Written to the full array, the source of the cut one. After the cut the values are found in
    // the cut array alone, so the full array must not be read for them.
    line.GetSection(1, true)->GetLayerValues().m_vfValues.resize(kValues, 3.0f);
    line.CutAtJunctions();
    EXPECT_TRUE(line.GetSection(1, true)->GetLayerValues().m_vfValues.empty());
    EXPECT_TRUE(line.GetSection(1, true)->GetLayerValues().m_vfValues.IsInline());
    // Without junctions the cut array is the full one.
    ASSERT_EQ(2u, line.GetSectionCount(false));
    EXPECT_EQ(kValues, line.GetSection(1)->GetLayerValues().m_vfValues.size());
}

TEST_F(NetworkGeometryLineCuts, FeedbackWaitsForItsDefinitions)
{
    // Before the definitions are loaded a failed preview cut reports nothing
    // fatal: the rebuild goes on.
    delete m_pFeedbacks;
    m_pFeedbacks = new stTransportFeedbackManager();
    stCoTransportLine& line =
        Between({{0, 0, kCutNone}, {10, 0, kCutNone}, {20, 0, kCutNone}}, 30, {2, 5, 25, 25, 25}, {0, 5, 5, 5, 5});
    line.m_uPreviewStamp = 1;
    line.CutAtJunctions();
    ExpectSameSections(line.GetSections(true), line.GetSections(false));
    EXPECT_EQ(0u, m_pFeedbacks->GetFeedbackCount());
    EXPECT_EQ(0u, m_oLog.Count(oxLogType_ERROR_BUILD));
}

TEST_F(NetworkGeometryLineCuts, BorderToBorderLengthGivesTheTiles)
{
    // Borders 5 in from both plugs; the tile is 40 long.
    struct Case
    {
        f32 borderToBorder;
        bool middle;
    };
    // The length counted in tiles decides: 60 / 40 = 1.5 gives two tiles and a middle section
    // between them, while 56 / 40 = 1.4 and 50 / 40 = 1.25 give one tile and none.
    const Case cases[] = {{60, true}, {56, false}, {50, false}};
    for (const Case& c : cases)
    {
        // The borders are the tangents, 5 from each plug, so the line is 10 longer than the
        // distance between them.
        const f32 length = c.borderToBorder + 10;
        stCoTransportLine& line = Between({{0, 0, kCutNone}}, length, {0, 10, 10, 10, 5},
                                          {0, length - 10, length - 10, length - 10, length - 5});
        line.CutAtJunctions();
        const s32 middle = line.FindSectionIndex(stETransportSectionType_RUNMIDDLE, false);
        EXPECT_EQ(c.middle, middle >= 0) << c.borderToBorder;
        if (middle < 0)
        {
            // One original section plus begin border, begin cut, end cut and end border; the
            // middle makes it six.
            EXPECT_EQ(5u, line.GetSectionCount(false));
            continue;
        }
        // Half way between the borders: 30 along from the begin border at 5.
        EXPECT_EQ(P3f(35, 0, 0), line.GetSection((u32)middle)->GetStart());
        EXPECT_EQ(kBeginCut, line.GetSection((u32)middle - 1)->GetType());
        EXPECT_EQ(6u, line.GetSectionCount(false));
    }
}

TEST_F(NetworkGeometryLineCuts, NothingUndefinedReachesAHeight)
{
    const f32 nan = std::nanf("");
    struct Case
    {
        const char* name;
        f32 beginZ;      // the begin junction's height
        f32 cutDistance; // at the begin limit
        f32 cutX;        // the begin limit's cut point
    };
    // Each case puts a NaN into one input on the begin side and leaves the rest valid.
    const Case cases[] = {
        {"junction height", nan, 10, 10},
        {"cut distance", 1, nan, 10},
        {"cut point", 1, 10, nan},
    };
    for (const Case& c : cases)
    {
        stCoTransportLine& line =
            Between({{0, 0, kCutNone}, {30, 0, kCutNone}}, 60, {0, c.cutDistance, c.cutX, 10, 5}, {1, 20, 50, 50, 55});
        m_pBegin->GetJunctionConnector()->GetCentralPlug()->SetPosition(P3f(0, 0, c.beginZ));
        Rebuild(line, true, true);
        line.CheckTooShort();
        // Comparisons with NaN are false, so an undefined length has to come out as not too short.
        EXPECT_FALSE(line.IsTooShort()) << c.name;
        line.ConstrainJunctionHeights();
        for (const stCoTransportJunction* junction : {m_pBegin, m_pEnd})
        {
            // Each junction holds just this line, so its record is at index 0. The checks use
            // isnan because a NaN compares unequal even to itself.
            const stJunctionPlugBounds& bounds = junction->GetPlugBounds()[0];
            EXPECT_FALSE(std::isnan(bounds.m_fMinHeight) || std::isnan(bounds.m_fMaxHeight)) << c.name;
            EXPECT_FALSE(std::isnan(bounds.m_fHeight)) << c.name;
        }
        line.CutAtJunctions();
        ExpectFiniteSections(line);
        // An undefined value makes the cut fail as a whole, so no section is inserted with it.
        ExpectSameSections(line.GetSections(true), line.GetSections(false));
        // Too short as well: the heights asked of the junctions stay defined.
        line.SetTooShort(true);
        line.ConstrainJunctionHeights();
        EXPECT_FALSE(std::isnan(m_pBegin->GetPlugBounds()[0].m_fHeight)) << c.name;
        EXPECT_FALSE(std::isnan(m_pEnd->GetPlugBounds()[0].m_fHeight)) << c.name;
    }
}
