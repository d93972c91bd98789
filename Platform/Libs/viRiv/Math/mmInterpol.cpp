/*
 * Blends points with cubic weights for the two curve types and fits a plane to a point set. The
 * curve functions are plain weighted sums; both Hermite overloads share one template. The plane
 * fit gathers sums, solves two equations for the slopes and then derives the offset from them.
 */
#include "mmInterpol.h"

namespace mmInterpol
{
namespace
{
template <class P>
void HermiteT(P& out, const P& p0, const P& t0, const P& p1, const P& t1, f32 s)
{
    const f32 s2 = s * s;
    const f32 s3 = s2 * s;
    // The point weights h00 and h01 add up to 1. At s = 0.5 they are 0.5 each, with tangent
    // weights 0.125 and -0.125.
    const f32 h00 = 2.f * s3 - 3.f * s2 + 1.f;
    const f32 h10 = s3 - 2.f * s2 + s;
    const f32 h01 = 3.f * s2 - 2.f * s3;
    const f32 h11 = s3 - s2;
    out = p0 * h00 + t0 * h10 + p1 * h01 + t1 * h11;
}
} // namespace

void Hermite(P2f& out, const P2f& p0, const P2f& t0, const P2f& p1, const P2f& t1, f32 s)
{
    HermiteT(out, p0, t0, p1, t1, s);
}

void Hermite(P3f& out, const P3f& p0, const P3f& t0, const P3f& p1, const P3f& t1, f32 s)
{
    HermiteT(out, p0, t0, p1, t1, s);
}

void CatmullRom(P3f& out, const P3f& p0, const P3f& p1, const P3f& p2, const P3f& p3, f32 t)
{
    const f32 t2 = t * t;
    const f32 t3 = t2 * t;
    // The weights add up to 1 and give the slope (p2 - p0) / 2 at p1, so neighbouring spans join
    // smoothly. At t = 0.5 they are -0.0625, 0.5625, 0.5625 and -0.0625.
    const f32 w0 = (2.f * t2 - t3 - t) * 0.5f;
    const f32 w1 = (3.f * t3 - 5.f * t2 + 2.f) * 0.5f;
    const f32 w2 = (4.f * t2 - 3.f * t3 + t) * 0.5f;
    const f32 w3 = (t3 - t2) * 0.5f;
    out = p0 * w0 + p1 * w1 + p2 * w2 + p3 * w3;
}

void CalcLeastSquarePlan(f32& a, f32& b, f32& c, const P3f* points, u32 count)
{
    // A null array counts as zero points and trips the assertion.
    const u32 nbP = points ? count : 0;
    OX_ASSERT_TEXT(nbP != 0, "CORE", "nbP!=0", "le nombre de point est nul dans CalcLeastSquarePlan");
    const f32 k = 1.f / (f32)nbP;

    f32 Sx = 0.f, Sy = 0.f, Sz = 0.f, Sxx = 0.f, Sxy = 0.f, Sxz = 0.f, Syy = 0.f, Syz = 0.f;
    for (u32 i = 0; i < nbP; ++i)
    {
        const P3f& p = points[i];
        Sx += p.x;
        Sy += p.y;
        Sz += p.z;
        Sxx += p.x * p.x;
        Sxy += p.x * p.y;
        Sxz += p.x * p.z;
        Syy += p.y * p.y;
        Syz += p.y * p.z;
    }
    const f32 Cxx = Sxx - k * Sx * Sx;
    const f32 Cxy = Sxy - k * Sx * Sy;
    const f32 Cxz = Sxz - k * Sx * Sz;
    const f32 Cyy = Syy - k * Sy * Sy;
    const f32 Cyz = Syz - k * Sy * Sz;

    // Zero when the points' x and y lie on one line, even if their z differ, since z is then no
    // unique function of x and y.
    const f32 Denominateur = Cxy * Cxy - Cyy * Cxx;
    OX_ASSERT_TEXT(Denominateur != 0, "CORE", "Denominateur!=0",
                   "Il faut au moins trois points non allignés dans CalcLeastSquarePlan");
    a = (Cyz * Cxy - Cxz * Cyy) / Denominateur;
    b = (Cxz * Cxy - Cyz * Cxx) / Denominateur;

    f32 sum = 0.f;
    for (u32 i = 0; i < nbP; ++i)
        sum += points[i].z - a * points[i].x - b * points[i].y;
    // The mean remaining height is the best offset. Points (0, 0, 1), (1, 0, 3) and (0, 1, 4) give
    // a = 2, b = 3, c = 1.
    c = k * sum;
}
} // namespace mmInterpol
