#pragma once
// Outlines of the surface tests: clockwise, in the x-y plane unless said.
#include <cmath>
#include <type_traits>
#include <vector>

#include "mmPnt.h"
#include "oxVector.h"
#include "ssfPolygon.h"
#include "ssfSurfaceOperation.h"

// A surface of a given kind whose parts the test sets.
template <class Base, ssfESurfaceType Type>
class SfSurfaceDouble : public Base
{
public:
    bool Create(const oxVector<P3f>&) override { return true; }
    const oxVector<ssfSurfacePart*>& GetParts() override { return m_vpParts; }
    const ssfPolygon& GetOutline() override { return m_Outline; }
    const oxVector<P3f>& GetVertices() override { return m_vVertices; }
    ssfESurfaceType GetType() const override { return Type; }
    bool IsKindOf(s32 type) const override
    {
        if constexpr (std::is_same_v<Base, ssfSurface>)
            return type == Type;
        else
            return type == Type || Base::IsKindOf(type);
    }
    bool Serialize(oxStreamIO&, cbSave*) override { return true; }

    oxVector<ssfSurfacePart*> m_vpParts;
    ssfPolygon m_Outline;
    oxVector<P3f> m_vVertices;
};

// x0..x1 by y0..y1, clockwise from (x0, y0).
inline oxVector<P3f> SfRect(f32 x0, f32 y0, f32 x1, f32 y1, f32 z = 0.0f)
{
    return oxVector<P3f>{P3f(x0, y0, z), P3f(x0, y1, z), P3f(x1, y1, z), P3f(x1, y0, z)};
}

// An L of two 10 x 10 squares and one above them, clockwise.
inline oxVector<P3f> SfL()
{
    return oxVector<P3f>{P3f(0, 0, 0), P3f(0, 20, 0), P3f(10, 20, 0), P3f(10, 10, 0), P3f(20, 10, 0), P3f(20, 0, 0)};
}

// A comb of teeth 2 wide and 10 high on a base 4 high, clockwise.
inline oxVector<P3f> SfComb(u32 teeth)
{
    oxVector<P3f> points;
    points.push_back(P3f(0, 0, 0));
    for (u32 t = 0; t < teeth; ++t)
    {
        const f32 x = 4.0f * (f32)t;
        points.push_back(P3f(x, 14, 0));
        points.push_back(P3f(x + 2, 14, 0));
        if (t + 1 < teeth)
        {
            points.push_back(P3f(x + 2, 4, 0));
            points.push_back(P3f(x + 4, 4, 0));
        }
    }
    points.push_back(P3f(4.0f * (f32)teeth - 2.0f, 0, 0));
    return points;
}

// A star of n points with radii alternating r and r / 2, clockwise.
inline oxVector<P3f> SfStar(u32 n, f32 r)
{
    oxVector<P3f> points;
    for (u32 i = 0; i < n; ++i)
    {
        const f32 a = -6.28318531f * (f32)i / (f32)n;
        const f32 radius = (i % 2) ? r * 0.5f : r;
        points.push_back(P3f(radius * std::cos(a), radius * std::sin(a), 0.0f));
    }
    return points;
}

// The surface benchmark's outline: n points clockwise on a circle of radius 100,
// waving in and out by 8 seven times round, every third point 3 further out.
inline oxVector<P3f> SfWavyRing(u32 n)
{
    oxVector<P3f> points;
    for (u32 i = 0; i < n; ++i)
    {
        const f32 a = -6.28318531f * (f32)i / (f32)n;
        const f32 r = 100.0f + 8.0f * std::sin(7.0f * a) + ((i % 3) ? 0.0f : 3.0f);
        points.push_back(P3f(r * std::cos(a), r * std::sin(a), 0.0f));
    }
    return points;
}

inline oxVector<P2f> SfFlat(const oxVector<P3f>& points)
{
    oxVector<P2f> out;
    for (const P3f& p : points)
        out.push_back(P2f(p.x, p.y));
    return out;
}
