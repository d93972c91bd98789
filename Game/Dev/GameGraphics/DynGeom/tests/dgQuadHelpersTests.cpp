// The quad helpers: the frame of a line, the corners of a quad on a frame, and the index
// pattern of four-vertex quads.
#include <cmath>

#include <gtest/gtest.h>

#include "dgQuadHelpers.h"
#include "dgTQuadGeometry.h"

namespace
{
void ExpectPoint(const P3f& expected, const P3f& actual, const char* what)
{
    EXPECT_NEAR(expected.x, actual.x, 1e-5f) << what;
    EXPECT_NEAR(expected.y, actual.y, 1e-5f) << what;
    EXPECT_NEAR(expected.z, actual.z, 1e-5f) << what;
}
} // namespace

TEST(QuadHelpers, RectangleCornersAndTheCornersOfAQuadOnTheIdentityFrame)
{
    const dgTexRect rect{0.25f, 0.5f, 0.75f, 1.f};
    EXPECT_EQ(0.75f, dgGetRectCorner(rect, 2).x);
    EXPECT_EQ(1.f, dgGetRectCorner(rect, 2).y);
    EXPECT_EQ(0.f, dgGetRectCorner(rect, 4).x);
    EXPECT_EQ(0.f, dgGetRectCorner(rect, 4).y);
    const mmMatrix44 identity(true);
    const P3f expected[4] = {P3f(-1, 2, 0), P3f(-1, -2, 0), P3f(1, -2, 0), P3f(1, 2, 0)};
    for (s32 k = 0; k < 4; ++k)
        ExpectPoint(expected[k], dgGetQuadCorner(identity, 2.f, 4.f, k), "identity corner");
}

TEST(QuadHelpers, LineFramesAndTheirQuads)
{
    struct Row
    {
        const char* m_szName;
        P3f m_Start, m_End, m_Normal;
        f32 m_fLength;
        P3f m_Side, m_Up, m_Origin;
        P3f m_aCorners[4]; // width 2, corners 0 to 3
    };
    const Row rows[] = {
        {"along x",
         P3f(0, 0, 0),
         P3f(10, 0, 0),
         P3f(0, 0, 1),
         10.f,
         P3f(0, -1, 0),
         P3f(0, 0, 1),
         P3f(5, 0, 0),
         {P3f(10, 1, 0), P3f(0, 1, 0), P3f(0, -1, 0), P3f(10, -1, 0)}},
        // A normal along the line gives no side axis: every corner on the line, no width.
        {"parallel normal",
         P3f(0, 0, 0),
         P3f(10, 0, 0),
         P3f(1, 0, 0),
         10.f,
         P3f(0, 0, 0),
         P3f(0, 0, 0),
         P3f(5, 0, 0),
         {P3f(10, 0, 0), P3f(0, 0, 0), P3f(0, 0, 0), P3f(10, 0, 0)}},
        // Two equal points: no direction instead of a division by zero, so no quad at all.
        {"equal points",
         P3f(3, 4, 5),
         P3f(3, 4, 5),
         P3f(0, 0, 1),
         0.f,
         P3f(0, 0, 0),
         P3f(0, 0, 0),
         P3f(3, 4, 5),
         {P3f(3, 4, 5), P3f(3, 4, 5), P3f(3, 4, 5), P3f(3, 4, 5)}},
    };
    for (const Row& row : rows)
    {
        mmMatrix44 frame;
        const f32 length = dgMakeLineFrame(row.m_Start, row.m_End, row.m_Normal, frame);
        EXPECT_FLOAT_EQ(row.m_fLength, length) << row.m_szName;
        ExpectPoint(row.m_Side, frame.GetAxisX(), row.m_szName);
        ExpectPoint(row.m_Up, frame.GetAxisZ(), row.m_szName);
        ExpectPoint(row.m_Origin, frame.GetTranslation(), row.m_szName);
        for (s32 k = 0; k < 4; ++k)
        {
            const P3f corner = dgGetQuadCorner(frame, 2.f, length, k);
            EXPECT_TRUE(std::isfinite(corner.x) && std::isfinite(corner.y)) << row.m_szName;
            ExpectPoint(row.m_aCorners[k], corner, row.m_szName);
        }
        // The four at once come as the corners 0, 3, 1 and 2.
        P3f corners[4];
        dgGetQuadCorners(frame, 2.f, length, corners);
        const s32 order[4] = {0, 3, 1, 2};
        for (int i = 0; i < 4; ++i)
            ExpectPoint(row.m_aCorners[order[i]], corners[i], row.m_szName);
    }
}

TEST(QuadHelpers, EachQuadOfAnIndexBufferAdvancesByFour)
{
    u16 indices[18] = {};
    dgFillQuadIndices(indices, 3);
    const u16 expected[18] = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7, 8, 9, 10, 8, 10, 11};
    for (int i = 0; i < 18; ++i)
        EXPECT_EQ(expected[i], indices[i]) << i;
}
