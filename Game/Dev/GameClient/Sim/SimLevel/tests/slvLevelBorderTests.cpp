// The level's border shape on a map that is not square: its point test against the rectangle
// inset by the border margin less 0.1 on each side, its 160 segments while enabled and none while
// disabled, and where its segments lie (segment 45 on side 1, an index past 159 wrapping).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "TestSupport/ceTestWorld.h"
#include "TestSupport/sbSimTestFixture.h"
#include "sbSceneManager.h"
#include "slvCoLevel.h"
#include "slvTerrainBorderShape.h"

namespace
{
// A map 3000 wide and 1000 deep with a border margin of 20.
class LevelBorder : public sbSimTest
{
protected:
    static constexpr f32 k_fWidth = 3000.0f, k_fDepth = 1000.0f, k_fMargin = 20.0f;

    void SetUp() override
    {
        sbSimTest::SetUp();
        ASSERT_TRUE(m_oScenes.Init());
        m_oScenes.SetSceneDimension(0, k_fWidth, k_fDepth, 1.0f);
        m_oScenes.SetTerrainBorderMargin(k_fMargin);
        m_pWorld = std::make_unique<ceTestWorld>();
        m_pPool = m_pWorld->AddPool<slvCoLevel>("SLVCOLEVEL", slvCoLevel::E_COMPONENT_TYPE, 0, nullptr, nullptr);
        m_pLevel = static_cast<slvCoLevel*>(m_pPool->CreateComponent(nullptr, nullptr));
        ASSERT_NE(nullptr, m_pLevel);
        m_pShape = m_pLevel->GetBorderShape();
        ASSERT_NE(nullptr, m_pShape);
    }
    void TearDown() override
    {
        while (m_pPool && m_pPool->GetComponentCount() > 0)
            m_pPool->DestroyComponent(m_pPool->GetComponent(0));
        m_pWorld.reset();
        m_oScenes.Exit();
        sbSimTest::TearDown();
    }

    sbSceneManager m_oScenes;
    std::unique_ptr<ceTestWorld> m_pWorld;
    ceComponentPool* m_pPool = nullptr;
    slvCoLevel* m_pLevel = nullptr;
    slvTerrainBorderShape* m_pShape = nullptr;
};
} // namespace

TEST_F(LevelBorder, APointIsInsideBeyondTheRectangleInsetByTheMarginLessATenth)
{
    // The inset is 19.9: x beyond +-1480.1, y beyond +-480.1 (an inset of the whole margin would
    // take the points at 1480.05 and 480.05 as well).
    const struct
    {
        P2f m_Point;
        bool m_bInside;
    } cases[] = {
        {P2f(1480.15f, 0.0f), true},      {P2f(1480.05f, 0.0f), false},    {P2f(-1480.15f, 300.0f), true},
        {P2f(-1480.05f, -300.0f), false}, {P2f(0.0f, 480.15f), true},      {P2f(0.0f, 480.05f), false},
        {P2f(700.0f, -480.15f), true},    {P2f(-700.0f, -480.05f), false}, {P2f(0.0f, 0.0f), false},
        {P2f(1479.0f, 479.0f), false},    {P2f(1481.0f, 481.0f), true},    {P2f(20000.0f, 0.0f), true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.m_bInside, m_pShape->ContainsPoint(c.m_Point)) << c.m_Point.x << ", " << c.m_Point.y;
    m_pLevel->SetCollisionOn(false);
    for (const auto& c : cases)
        EXPECT_FALSE(m_pShape->ContainsPoint(c.m_Point)) << "disabled: " << c.m_Point.x << ", " << c.m_Point.y;
}

TEST_F(LevelBorder, OneHundredSixtySegmentsWhileEnabledAlongTheInsetRectangle)
{
    EXPECT_TRUE(m_pShape->IsEnabled());
    EXPECT_EQ(160, m_pShape->GetEdgeCount());
    // Side k runs from corner k to corner k + 1 of (b - w/2, b - h/2), (w/2 - b, b - h/2),
    // (w/2 - b, h/2 - b), (b - w/2, h/2 - b), in 40 equal parts.
    const struct
    {
        s32 m_iSegment;
        P2f m_A, m_B;
    } cases[] = {
        {0, P2f(-1480.0f, -480.0f), P2f(-1406.0f, -480.0f)}, {39, P2f(1406.0f, -480.0f), P2f(1480.0f, -480.0f)},
        {45, P2f(1480.0f, -360.0f), P2f(1480.0f, -336.0f)}, // part 5 of side 1
        {80, P2f(1480.0f, 480.0f), P2f(1406.0f, 480.0f)},    {159, P2f(-1480.0f, -456.0f), P2f(-1480.0f, -480.0f)},
        {205, P2f(1480.0f, -360.0f), P2f(1480.0f, -336.0f)}, // past 159: side 5 taken as side 1
    };
    for (const auto& c : cases)
    {
        sclSegment2D s;
        m_pShape->GetEdge(c.m_iSegment, s);
        EXPECT_NEAR(c.m_A.x, s.a.x, 1e-2f) << "segment " << c.m_iSegment;
        EXPECT_NEAR(c.m_A.y, s.a.y, 1e-2f) << "segment " << c.m_iSegment;
        EXPECT_NEAR(c.m_B.x, s.b.x, 1e-2f) << "segment " << c.m_iSegment;
        EXPECT_NEAR(c.m_B.y, s.b.y, 1e-2f) << "segment " << c.m_iSegment;
    }
    // The point right of segment 45's middle finds that segment, at its distance squared.
    std::vector<sclEdgeDistance> nearest;
    m_pShape->CollectNearestEdges(nearest, P2f(1490.0f, -348.0f));
    ASSERT_EQ(1u, nearest.size());
    EXPECT_EQ(45, nearest[0].m_iEdge);
    EXPECT_NEAR(100.0f, nearest[0].m_fDistance, 1e-2f);

    m_pLevel->SetCollisionOn(false);
    EXPECT_FALSE(m_pShape->IsEnabled());
    EXPECT_EQ(0, m_pShape->GetEdgeCount());
    nearest.clear();
    m_pShape->CollectNearestEdges(nearest, P2f(1490.0f, -348.0f));
    EXPECT_TRUE(nearest.empty()) << "no segment while disabled";
}
