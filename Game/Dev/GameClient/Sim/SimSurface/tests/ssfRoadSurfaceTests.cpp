/*
 * Checks the surface built along a transport line, which holds one entry per line section and a
 * flat four-cornered part in each entry that belongs to the road. Create reads the sections of the
 * line given to the constructor and replaces earlier parts, and Destroy clears them. The point
 * list handed to Create is empty throughout, as the shape comes from the line.
 */
#include <gtest/gtest.h>

#include <vector>

#include "../../SimTransport/tests/stLineTestFixture.h"
#include "ssfRoadSurface.h"
#include "ssfSurfacePart.h"

namespace
{
constexpr stETransportSectionType kRoadBegin = stETransportSectionType_BEGINBORDER;
constexpr stETransportSectionType kRoadEndCut = stETransportSectionType_ENDCUT;

class SurfaceOperationRoad : public stLineTestFixture
{
protected:
    void SetUp() override
    {
        stLineTestFixture::SetUp();
        // The width of 8 puts the part edges 4 to each side of the line.
        m_pPrototype->m_vDimension = P2f(40.0f, 8.0f);
    }
    // Which entries of the surface hold a part.
    static std::vector<bool> Filled(ssfRoadSurface& road)
    {
        std::vector<bool> filled;
        for (ssfSurfacePart* part : road.GetParts())
            filled.push_back(part != nullptr);
        return filled;
    }
};
} // namespace

TEST_F(SurfaceOperationRoad, FlatPieceOfASection)
{
    stCoTransportLine& line = MakeLine({{0, 0, N}}, 10, 2);
    ssfRoadSurface road(&line);
    ASSERT_TRUE(road.Create(oxVector<P3f>()));
    ASSERT_EQ(1u, road.GetParts().size());
    ASSERT_NE(nullptr, road.GetParts()[0]);
    const oxVector<P3f>& corners = road.GetParts()[0]->GetVertices();
    // Corners go along the left edge, then back along the right. The height climbs from 0 to 2
    // over the length of 10, so halfway, at x = 5, it is 1.
    const P3f expected[] = {P3f(0, 4, 0), P3f(10, 4, 2), P3f(10, -4, 2), P3f(0, -4, 0)};
    ASSERT_EQ(4u, corners.size());
    for (u32 i = 0; i < 4; ++i)
    {
        EXPECT_NEAR(expected[i].x, corners[i].x, 1e-5f) << i;
        EXPECT_NEAR(expected[i].y, corners[i].y, 1e-5f) << i;
        EXPECT_NEAR(expected[i].z, corners[i].z, 1e-5f) << i;
    }
    P3f position;
    P3f normal(0, 0, 1);
    EXPECT_TRUE(road.GetHeight(position, P2f(5, 1), normal));
    EXPECT_NEAR(1.0f, position.z, 1e-4f);
    // The area is measured in plan, 10 by 8; along the slope it would be about 81.6.
    EXPECT_FLOAT_EQ(80.0f, road.ComputeArea());
    EXPECT_TRUE(road.GetOutline().GetPoints().empty());
    EXPECT_TRUE(road.GetVertices().empty());
    EXPECT_EQ(ssfESurfaceType_ROAD, road.GetType());
    for (s32 kind = 0; kind <= 20; ++kind)
        EXPECT_EQ(kind == 6, road.IsKindOf(kind)) << kind;
    EXPECT_TRUE(road.Destroy());
    EXPECT_TRUE(road.GetParts().empty());
}

TEST_F(SurfaceOperationRoad, MarkedRunOfSections)
{
    struct Case
    {
        const char* label;
        stCoTransportLine* line;
        std::vector<bool> filled;
    };
    // Parts run from the begin border up to and including the end cut. Without a begin border the
    // run starts at the first section, and without an end cut it goes on to the last. Sections
    // outside the run keep a null entry, so indices still match the sections and callers must
    // check for null.
    const Case cases[] = {
        {"all marked without border kinds", &MakeLine({{0, 0, N}, {10, 0, N}, {20, 0, N}}, 30), {true, true, true}},
        {"unmarked ends",
         &MakeLine({{0, 0, N}, {10, 0, kRoadBegin}, {20, 0, N}, {30, 0, kRoadEndCut}, {40, 0, N}}, 50),
         {false, true, true, true, false}},
        {"a begin border only", &MakeLine({{0, 0, N}, {10, 0, kRoadBegin}, {20, 0, N}}, 30), {false, true, true}},
        {"an end cut only", &MakeLine({{0, 0, N}, {10, 0, kRoadEndCut}, {20, 0, N}}, 30), {true, true, false}},
        {"no section", &Blank(), {}},
    };
    for (const Case& c : cases)
    {
        ssfRoadSurface road(c.line);
        ASSERT_TRUE(road.Create(oxVector<P3f>()));
        EXPECT_EQ(c.filled, Filled(road)) << c.label;
        // A second Create replaces the parts of the first.
        ASSERT_TRUE(road.Create(oxVector<P3f>()));
        EXPECT_EQ(c.filled, Filled(road)) << c.label;
        road.Destroy();
    }
    // Neighbouring parts meet edge to edge.
    ssfRoadSurface road(cases[0].line);
    ASSERT_TRUE(road.Create(oxVector<P3f>()));
    const oxVector<P3f>& a = road.GetParts()[0]->GetVertices();
    const oxVector<P3f>& b = road.GetParts()[1]->GetVertices();
    // Corner 1 of a part meets corner 0 of the next on the left edge, and corner 2 meets corner 3
    // on the right.
    EXPECT_FLOAT_EQ(a[1].x, b[0].x);
    EXPECT_FLOAT_EQ(a[1].y, b[0].y);
    EXPECT_FLOAT_EQ(a[2].y, b[3].y);
}

TEST_F(SurfaceOperationRoad, ReloadRestoresNoPart)
{
    stCoTransportLine& line = MakeLine({{0, 0, N}, {10, 0, N}}, 20);
    ssfRoadSurface road(&line);
    ASSERT_TRUE(road.Create(oxVector<P3f>()));
    auto out = NewWriter();
    ASSERT_TRUE(road.Serialize(*out, nullptr));
    ssfRoadSurface back(&line);
    auto in = ReaderOf(*out);
    ASSERT_TRUE(back.Serialize(*in, nullptr));
    EXPECT_EQ(in->GetSize(), in->Tell());
    // Parts are not restored by loading, so a loaded road has none until Create is called.
    EXPECT_TRUE(back.GetParts().empty());
    EXPECT_TRUE(back.GetVertices().empty());
    // Without a line, Create still answers true but makes no part.
    ssfRoadSurface lineless(nullptr);
    EXPECT_TRUE(lineless.Create(oxVector<P3f>()));
    EXPECT_TRUE(lineless.GetParts().empty());
}
