// Ring quads: the radii from a radius and a width, and the bounding square's corners written to
// the six vertices with the colour, the centre and the radii.
#include <gtest/gtest.h>

#include "dgCircle.h"

TEST(RingQuad, TheSquareBoundsTheOuterCircleAndEveryVertexCarriesCentreAndRadii)
{
    struct Row
    {
        P3f centre;
        f32 radius, width, inner, outer;
    };
    const Row rows[] = {
        {P3f(10, 20, 3), 5.f, 0.f, 5.f, 5.f},  // width 0: both radii the radius
        {P3f(10, 20, 3), 4.f, 2.f, 3.f, 5.f},  // outer 5 around (10, 20, 3)
        {P3f(-2, 0, -1), 1.f, 6.f, -2.f, 4.f}, // wider than twice the radius: inner negative
        {P3f(0, 0, 0), 0.f, 0.f, 0.f, 0.f},
    };
    const mgColor colour(1, 2, 3, 4);
    static constexpr s32 k_aiCorner[6] = {0, 1, 2, 0, 2, 3};
    for (const Row& row : rows)
    {
        dgCircleQuad quad;
        dgCircleQuad::SetRing(quad, row.centre, row.radius, row.width, colour);
        const P3f& c = row.centre;
        const P3f corners[4] = {P3f(c.x - row.outer, c.y + row.outer, c.z), P3f(c.x - row.outer, c.y - row.outer, c.z),
                                P3f(c.x + row.outer, c.y - row.outer, c.z), P3f(c.x + row.outer, c.y + row.outer, c.z)};
        for (s32 v = 0; v < 6; ++v)
        {
            const dgCircleVertex& vertex = quad.m_aVertices[v];
            EXPECT_EQ(corners[k_aiCorner[v]], vertex.m_Position) << row.radius << " vertex " << v;
            EXPECT_EQ(colour, vertex.m_Color);
            EXPECT_EQ(P2f(c.x, c.y), vertex.m_TexCoord0);
            EXPECT_FLOAT_EQ(row.inner, vertex.m_TexCoord1.x) << row.radius << " " << row.width;
            EXPECT_FLOAT_EQ(row.outer, vertex.m_TexCoord1.y) << row.radius << " " << row.width;
        }
    }
    // Outer radius 5 around (10, 20, 3): the four corners in order.
    dgCircleQuad quad;
    dgCircleQuad::SetRingRadii(quad, P3f(10, 20, 3), 1.f, 5.f, colour);
    EXPECT_EQ(P3f(5, 25, 3), quad.m_aVertices[0].m_Position);
    EXPECT_EQ(P3f(5, 15, 3), quad.m_aVertices[1].m_Position);
    EXPECT_EQ(P3f(15, 15, 3), quad.m_aVertices[2].m_Position);
    EXPECT_EQ(P3f(15, 25, 3), quad.m_aVertices[5].m_Position);
    EXPECT_EQ(P2f(1.f, 5.f), quad.m_aVertices[4].m_TexCoord1);
}
