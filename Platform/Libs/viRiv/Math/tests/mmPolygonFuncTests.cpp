#include "mmPolygonFunc.h"

#include <cmath>

#include "gpc.h"
#include "mmGeometryTestLog.h"

namespace
{
mmPolygon2D Poly(std::initializer_list<P2f> points)
{
    mmPolygon2D p;
    p.assign(points.begin(), points.end());
    return p;
}

oxVector<P3f> Poly3(const mmPolygon2D& p, f32 scale = 1.f)
{
    oxVector<P3f> out;
    for (const P2f& q : p)
        out.push_back(P3f(q.x * scale, q.y * scale, 0.f));
    return out;
}

f32 SignedArea(const P2f& a, const P2f& b, const P2f& c)
{
    return 0.5f * ((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x));
}

const mmPolygon2D kSquare = Poly({P2f(0, 0), P2f(1, 0), P2f(1, 1), P2f(0, 1)});
const mmPolygon2D kSquareCW = Poly({P2f(0, 0), P2f(0, 1), P2f(1, 1), P2f(1, 0)});
const mmPolygon2D kL = Poly({P2f(0, 0), P2f(2, 0), P2f(2, 1), P2f(1, 1), P2f(1, 2), P2f(0, 2)});

TEST(mmPolygonFunc, Area)
{
    EXPECT_EQ(1.f, mmPolygonFunc::GetArea(kSquare));
    EXPECT_EQ(1.f, mmPolygonFunc::GetArea(kSquareCW));
    EXPECT_EQ(3.f, mmPolygonFunc::GetArea(kL));
    EXPECT_EQ(0.f, mmPolygonFunc::GetArea(mmPolygon2D()));
    EXPECT_EQ(0.f, mmPolygonFunc::GetArea(Poly({P2f(0, 0), P2f(1, 1), P2f(2, 2)})));
}

TEST(mmPolygonFunc, PointInTriangleEitherWinding)
{
    const P2f a(0, 0), b(4, 0), c(0, 4);
    const struct
    {
        P2f q;
        bool inside;
    } cases[] = {{P2f(1, 1), true}, {P2f(2, 0), true},  {P2f(0, 0), true},
                 {P2f(2, 2), true}, {P2f(3, 3), false}, {P2f(-0.1f, 1), false}};
    for (const auto& c2 : cases)
    {
        EXPECT_EQ(c2.inside, mmPolygonFunc::IsPointInTriangle(a, b, c, c2.q)) << c2.q.x << "," << c2.q.y;
        EXPECT_EQ(c2.inside, mmPolygonFunc::IsPointInTriangle(a, c, b, c2.q)) << c2.q.x << "," << c2.q.y;
    }
}

TEST(mmPolygonFunc, PointOnOrNearPolyline)
{
    const mmPolygon2D line = Poly({P2f(0, 0), P2f(2, 0), P2f(2, 2)});
    EXPECT_TRUE(mmPolygonFunc::IsPointOnPolyline(line, P2f(1, 0)));
    EXPECT_TRUE(mmPolygonFunc::IsPointOnPolyline(line, P2f(5, 0))); // the segment's line, past its end
    EXPECT_TRUE(mmPolygonFunc::IsPointOnPolyline(line, P2f(2, 7)));
    EXPECT_FALSE(mmPolygonFunc::IsPointOnPolyline(line, P2f(1, 0.5f)));
    EXPECT_FALSE(mmPolygonFunc::IsPointOnPolyline(Poly({P2f(1, 1)}), P2f(1, 1)));

    EXPECT_TRUE(mmPolygonFunc::IsPointNearPolyline(line, P2f(1, 0.5f), 0.5f));
    EXPECT_FALSE(mmPolygonFunc::IsPointNearPolyline(line, P2f(1, 0.5f), 0.4f));
    EXPECT_TRUE(mmPolygonFunc::IsPointNearPolyline(line, P2f(2.3f, 1), 0.5f));
    // A segment of length zero is skipped rather than divided by.
    EXPECT_FALSE(mmPolygonFunc::IsPointNearPolyline(Poly({P2f(1, 1), P2f(1, 1)}), P2f(1, 1), 10.f));
}

TEST(mmPolygonFunc, PointInPolygon)
{
    mmPolygon2D closed = kSquare;
    closed.push_back(kSquare[0]);
    EXPECT_TRUE(mmPolygonFunc::IsPointInPolygon(kSquare, P2f(0.5f, 0.5f), false));
    EXPECT_TRUE(mmPolygonFunc::IsPointInPolygon(closed, P2f(0.5f, 0.5f), true));
    EXPECT_FALSE(mmPolygonFunc::IsPointInPolygon(kSquare, P2f(1.5f, 0.5f), false));
    EXPECT_FALSE(mmPolygonFunc::IsPointInPolygon(closed, P2f(-0.5f, 0.5f), true));
    EXPECT_TRUE(mmPolygonFunc::IsPointInPolygon(kL, P2f(0.5f, 1.5f), false));
    EXPECT_FALSE(mmPolygonFunc::IsPointInPolygon(kL, P2f(1.5f, 1.5f), false)); // the notch
    EXPECT_FALSE(mmPolygonFunc::IsPointInPolygon(Poly({P2f(0, 0), P2f(1, 0)}), P2f(0.5f, 0), false));
}

TEST(mmPolygonFunc, Convexity)
{
    const struct
    {
        const char* name;
        mmPolygon2D polygon;
        bool convex;
    } cases[] = {
        {"square", kSquare, true},
        {"square, clockwise", kSquareCW, true},
        {"triangle", Poly({P2f(0, 0), P2f(3, 0), P2f(0, 1)}), true},
        {"arrow with its reflex corner first", Poly({P2f(0, 0), P2f(-1, -1), P2f(2, 0), P2f(-1, 1)}), false},
        {"L", kL, false},
        {"three collinear points", Poly({P2f(0, 0), P2f(1, 1), P2f(2, 2)}), false},
        {"two points", Poly({P2f(0, 0), P2f(1, 1)}), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.convex, mmPolygonFunc::IsConvex(c.polygon)) << c.name;
}

TEST(mmPolygonFunc, EarClipping)
{
    struct Case
    {
        const char* name;
        mmPolygon2D polygon;
        f32 scale;
        size_t triangles;
        f32 area;
        std::vector<P2f> outside; // points no triangle may cover
    };
    const Case cases[] = {
        {"square", kSquare, 1.f, 2, 1.f, {}},
        {"L-shape", kL, 1.f, 4, 3.f, {P2f(1.5f, 1.5f), P2f(1.1f, 1.9f)}},
        {"L-shape, clockwise",
         Poly({P2f(0, 2), P2f(1, 2), P2f(1, 1), P2f(2, 1), P2f(2, 0), P2f(0, 0)}),
         1.f,
         4,
         3.f,
         {P2f(1.5f, 1.5f)}},
        {"tiny L-shape", kL, 1e-3f, 4, 3e-6f, {P2f(1.5e-3f, 1.5e-3f)}},
        {"vertex in the middle of an edge",
         Poly({P2f(0, 0), P2f(1, 0), P2f(2, 0), P2f(2, 2), P2f(0, 2)}),
         1.f,
         2,
         4.f,
         {}},
        {"collinear triangle", Poly({P2f(0, 0), P2f(1, 1), P2f(2, 2)}), 1.f, 0, 0.f, {}},
        {"two points", Poly({P2f(0, 0), P2f(1, 1)}), 1.f, 0, 0.f, {}},
        {"empty", mmPolygon2D(), 1.f, 0, 0.f, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const oxVector<P3f> polygon = Poly3(c.polygon, c.scale);
        const bool clockwise = mmPolygonFunc::IsClockwise(polygon);
        oxVector<u16> indices;
        indices.push_back(7); // the output is appended to
        mmPolygonFunc::Triangulate(polygon, indices);
        ASSERT_EQ(1 + 3 * c.triangles, indices.size());
        EXPECT_EQ(7, indices[0]);
        f32 area = 0.f;
        for (size_t t = 1; t < indices.size(); t += 3)
        {
            const P2f a(polygon[indices[t]].x, polygon[indices[t]].y);
            const P2f b(polygon[indices[t + 1]].x, polygon[indices[t + 1]].y);
            const P2f d(polygon[indices[t + 2]].x, polygon[indices[t + 2]].y);
            const f32 signedArea = SignedArea(a, b, d);
            EXPECT_EQ(clockwise, signedArea < 0.f) << "triangle " << t / 3; // the polygon's winding
            area += std::fabs(signedArea);
            for (const P2f& q : c.outside)
                EXPECT_FALSE(mmPolygonFunc::IsPointInTriangle(a, b, d, q)) << "triangle " << t / 3;
        }
        EXPECT_NEAR(c.area, area, c.area * 1e-5f);
    }
}

TEST(mmPolygonFunc, WindingAndOversizedPolygons)
{
    EXPECT_FALSE(mmPolygonFunc::IsClockwise(oxVector<P3f>()));
    EXPECT_FALSE(mmPolygonFunc::IsClockwise(Poly3(kSquare)));
    EXPECT_TRUE(mmPolygonFunc::IsClockwise(Poly3(kSquareCW)));

    // 16-bit indices cannot name more than 65536 points.
    mmGeometryTestLog log;
    oxVector<P3f> huge(70000);
    for (size_t i = 0; i < huge.size(); ++i)
        huge[i] = P3f(std::cos(i * 1e-4f), std::sin(i * 1e-4f), 0.f);
    oxVector<u16> indices;
    mmPolygonFunc::Triangulate(huge, indices);
    EXPECT_TRUE(indices.empty());
    EXPECT_EQ(1u, log.Conditions().size());
}

f32 TotalArea(const mmPolygon2DList& list)
{
    f32 area = 0.f;
    for (const mmPolygon2D& p : list)
        area += mmPolygonFunc::GetArea(p);
    return area;
}

TEST(mmPolygonFunc, BooleanOperations)
{
    const mmPolygon2D a = Poly({P2f(0, 0), P2f(2, 0), P2f(2, 2), P2f(0, 2)});
    const mmPolygon2D b = Poly({P2f(1, 1), P2f(3, 1), P2f(3, 3), P2f(1, 3)});
    const mmPolygon2D big = Poly({P2f(0, 0), P2f(4, 0), P2f(4, 4), P2f(0, 4)});
    const mmPolygon2D inner = Poly({P2f(1, 1), P2f(2, 1), P2f(2, 2), P2f(1, 2)});
    struct Case
    {
        const char* name;
        void (*op)(mmPolygon2DList&, const mmPolygon2D&, const mmPolygon2D&);
        mmPolygon2D a, b;
        size_t polygons;
        f32 area;
    };
    const Case cases[] = {
        {"union of overlapping squares", mmPolygonFunc::Union, a, b, 1, 7.f},
        {"difference of overlapping squares", mmPolygonFunc::Difference, a, b, 1, 3.f},
        {"intersection", mmPolygonFunc::Intersection, a, b, 1, 1.f},
        {"exclusive or", mmPolygonFunc::Xor, a, b, 2, 6.f},
        {"difference with a hole: the hole is dropped", mmPolygonFunc::Difference, big, inner, 1, 16.f},
        {"union with nothing", mmPolygonFunc::Union, mmPolygon2D(), a, 1, 4.f},
        {"nothing minus a square", mmPolygonFunc::Difference, mmPolygon2D(), a, 0, 0.f},
        {"intersection with nothing", mmPolygonFunc::Intersection, a, mmPolygon2D(), 0, 0.f},
        {"disjoint union", mmPolygonFunc::Union, inner, Poly({P2f(5, 5), P2f(6, 5), P2f(6, 6)}), 2, 1.5f},
        {"degenerate input", mmPolygonFunc::Union, Poly({P2f(0, 0), P2f(1, 1)}), mmPolygon2D(), 0, 0.f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        mmPolygon2DList out(3);
        c.op(out, c.a, c.b);
        EXPECT_EQ(c.polygons, out.size());
        EXPECT_NEAR(c.area, TotalArea(out), 1e-5f);
    }
    mmPolygon2DList out;
    mmPolygonFunc::Clip(out, a, b, mmEPolygonOp_UNION);
    ASSERT_EQ(1u, out.size());
    EXPECT_EQ(8u, out[0].size());
}

TEST(mmPolygonFunc, TriangleStripsThroughTheKit)
{
    // A quadrilateral gives two triangles of opposite windings (strip order).
    mmPolygon2D out;
    mmPolygonFunc::TriangulateGpc(out, Poly({P2f(0, 0), P2f(3, 0), P2f(3, 1), P2f(0, 1)}));
    ASSERT_EQ(6u, out.size());
    EXPECT_LT(SignedArea(out[0], out[1], out[2]) * SignedArea(out[3], out[4], out[5]), 0.f);

    const struct
    {
        const char* name;
        mmPolygon2D polygon;
        f32 area;
    } cases[] = {{"L-shape", kL, 3.f},
                 {"diamond", Poly({P2f(0, -1), P2f(1, 0), P2f(0, 1), P2f(-1, 0)}), 2.f},
                 {"empty", mmPolygon2D(), 0.f},
                 {"collinear", Poly({P2f(0, 0), P2f(1, 1), P2f(2, 2)}), 0.f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        mmPolygonFunc::TriangulateGpc(out, c.polygon);
        ASSERT_EQ(0u, out.size() % 3);
        f32 area = 0.f;
        for (size_t t = 0; t < out.size(); t += 3)
            area += std::fabs(SignedArea(out[t], out[t + 1], out[t + 2]));
        EXPECT_NEAR(c.area, area, 1e-5f);
    }
}

TEST(mmPolygonFunc, ConversionsToAndFromTheKit)
{
    gpc_vertex_list contour{0, nullptr};
    mmPolygonFunc::ToVertexList(contour, kL);
    ASSERT_EQ(6, contour.num_vertices);
    EXPECT_EQ(2.0, contour.vertex[1].x);
    mmPolygonFunc::ToVertexList(contour, kSquare); // the previous vertices are released
    ASSERT_EQ(4, contour.num_vertices);
    mmPolygon2D back;
    mmPolygonFunc::FromVertexList(back, contour);
    EXPECT_EQ(kSquare, back);
    mmPolygonFunc::ToVertexList(contour, mmPolygon2D());
    EXPECT_EQ(0, contour.num_vertices);
    EXPECT_EQ(nullptr, contour.vertex);

    gpc_polygon polygon{0, nullptr, nullptr};
    mmPolygonFunc::ToGpcPolygon(polygon, kL);
    mmPolygonFunc::ToGpcPolygon(polygon, kSquare); // replaces, not appends
    ASSERT_EQ(1, polygon.num_contours);
    EXPECT_EQ(0, polygon.hole[0]);
    mmPolygonFunc::ToVertexList(contour, kL);
    gpc_add_contour(&polygon, &contour, 1);
    mmPolygonFunc::FreeVertexList(contour);

    mmPolygon2DList list;
    mmPolygonFunc::FromGpcContours(list, polygon);
    ASSERT_EQ(2u, list.size());
    EXPECT_EQ(kL, list[1]);
    mmPolygonFunc::FromGpcOuterContours(list, polygon);
    ASSERT_EQ(1u, list.size());
    EXPECT_EQ(kSquare, list[0]);
    mmPolygonFunc::FromGpcFirstContour(back, polygon);
    EXPECT_EQ(kSquare, back);
    gpc_free_polygon(&polygon);

    mmPolygonFunc::FromGpcFirstContour(back, polygon);
    EXPECT_TRUE(back.empty());
    mmPolygonFunc::FromGpcContours(list, polygon);
    EXPECT_TRUE(list.empty());
}
} // namespace

TEST(mmGeom2DTests, AppendDistinctPointSkipsNearDuplicates)
{
    struct Case
    {
        P2f m_Point;
        bool m_bAppended;
    };
    const Case cases[] = {{P2f(1, 1), true},
                          {P2f(1.005f, 0.995f), false},
                          {P2f(1.02f, 1), true},
                          {P2f(1.02f, 1.02f), true},
                          {P2f(1.02f, 1.0201f), false}};
    oxVector<P2f> points;
    size_t expected = 0;
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.m_bAppended, mmGeom2D::AppendDistinctPoint(points, c.m_Point)) << c.m_Point.x;
        expected += c.m_bAppended ? 1 : 0;
        EXPECT_EQ(expected, points.size());
    }
}
