// The trapezoid of the single shadow map: hull of the projected frustum, top and base lines
// across the centre line, the projection centre q, the side lines through q, and the matrix
// taking the trapezoid onto the unit square.
#include "ggTsmProjection.h"

#include <cmath>

#include "mgEngineDx.h"
#include "mgShape2D.h"
#include "mgViewport.h"
#include "DeviceContext.h"
#include "mpColor.h"

namespace
{
// Points closer together than this form no hull edge, and a shorter centre line gives no usable
// direction.
constexpr f32 k_fMinEdge = 0.0001f;
constexpr f32 k_fMinDet = 0.0001f;
// The scale drops at most 24 times in one call: from 4 the last run uses about 1.6. The lower
// limit therefore ends a call early only when it starts below about -7.6.
constexpr u32 k_uMaxRuns = 25;
constexpr f32 k_fRetryStep = 0.1f;
constexpr f32 k_fLowestQScale = -10.f;

// Positive when b lies anticlockwise of a with y up, so its sign tells on which side of a line a
// point lies.
f32 Cross(const P2f& a, const P2f& b) { return a.x * b.y - a.y * b.x; }

// A 4 x 4 matrix acting on column vectors, m[row][column].
struct Col
{
    f32 m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    // In a product the right-hand factor acts first, as usual with column vectors.
    Col operator*(const Col& o) const
    {
        Col r;
        for (u32 i = 0; i < 4; ++i)
            for (u32 j = 0; j < 4; ++j)
            {
                f32 s = 0.f;
                for (u32 k = 0; k < 4; ++k)
                    s += m[i][k] * o.m[k][j];
                r.m[i][j] = s;
            }
        return r;
    }
    P4f Apply(const P4f& v) const
    {
        const f32 in[4] = {v.x, v.y, v.z, v.w};
        f32 out[4];
        for (u32 i = 0; i < 4; ++i)
            out[i] = m[i][0] * in[0] + m[i][1] * in[1] + m[i][2] * in[2] + m[i][3] * in[3];
        return P4f(out[0], out[1], out[2], out[3]);
    }
    P4f Apply(const P2f& p) const { return Apply(P4f(p.x, p.y, 0.f, 1.f)); }
    static Col Translate(f32 x, f32 y)
    {
        Col c;
        c.m[0][3] = x;
        c.m[1][3] = y;
        return c;
    }
    static Col Scale(f32 x, f32 y)
    {
        Col c;
        c.m[0][0] = x;
        c.m[1][1] = y;
        return c;
    }
};

// Perspective divide into the light's plane. A w of zero skips the division, so the result stays
// free of an infinity from it.
P2f Project(const P3f& p, const mmMatrix44& viewProj)
{
    P4f out;
    mmMatrix44::Transform(out, viewProj, P4f(p, 1.f));
    if (out.w != 0.f)
        return P2f(out.x / out.w, out.y / out.w);
    return P2f(out.x, out.y);
}

// Exact comparison is enough because hull points are unchanged copies of the projected corners.
bool Same(const P2f& a, const P2f& b) { return a.x == b.x && a.y == b.y; }

// Where the line through a along da meets the line through b along db; false when parallel.
bool Intersect(const P2f& a, const P2f& da, const P2f& b, const P2f& db, P2f& out)
{
    // The negated test also turns away a NaN. Example: a = (0,0), da = (1,0), b = (2,-1), db =
    // (0,1) give det = 1 and t = 2, so the lines meet at (2,0).
    const f32 det = Cross(da, db);
    if (!(std::fabs(det) >= k_fMinDet))
        return false;
    const f32 t = Cross(b - a, db) / det;
    out = a + da * t;
    return std::isfinite(out.x) && std::isfinite(out.y);
}
} // namespace

ggTsmProjection::ggTsmProjection()
{
    // Eight corners give a hull of at most eight points, and clear() keeps the capacity, so later
    // runs can reuse the storage.
    m_vHullEdges.reserve(8);
    m_vHullPoints.reserve(8);
}

bool ggTsmProjection::Compute(const P3f (&corners)[8], const mmMatrix44& lightView, const mmMatrix44& lightProj,
                              mmMatrix44& out)
{
    m_vHullEdges.clear();
    m_vHullPoints.clear();
    mmMatrix44 viewProj;
    mmMatrix44::Multiply(viewProj, lightProj, lightView); // the view first, then the projection
    for (u32 i = 0; i < 8; ++i)
        m_aCorners[i] = Project(corners[i], viewProj);
    P3f nearCentre(0.f, 0.f, 0.f), farCentre(0.f, 0.f, 0.f);
    for (u32 i = 0; i < 4; ++i)
    {
        // The centres are averaged before projecting, because a perspective projection does not
        // keep midpoints.
        nearCentre += corners[i] * 0.25f;
        farCentre += corners[i + 4] * 0.25f;
    }
    // The focus lies a fifth of the way from the near to the far centre, also measured before
    // projection.
    const P3f focus = nearCentre + (farCentre - nearCentre) * 0.2f;
    m_Near = Project(nearCentre, viewProj);
    m_Far = Project(farCentre, viewProj);
    m_Focus = Project(focus, viewProj);

    // The convex hull's edges: no corner strictly on the other side from the rest.
    for (u32 a = 0; a < 8; ++a)
        for (u32 b = 0; b < 8; ++b)
        {
            const P2f& pa = m_aCorners[a];
            const P2f& pb = m_aCorners[b];
            if (a == b || !((pb - pa).Length() >= k_fMinEdge))
                continue;
            // Tries all ordered pairs of corners. Points equal to either end say nothing about the
            // side and are skipped.
            bool positive = false, negative = false;
            for (u32 c = 0; c < 8; ++c)
            {
                if (Same(m_aCorners[c], pa) || Same(m_aCorners[c], pb))
                    continue;
                (Cross(pb - pa, m_aCorners[c] - pa) > 0.f ? positive : negative) = true;
            }
            if (positive && negative)
                continue;
            // An edge turns up once in each direction, and coinciding corners can repeat it, so
            // both orders are compared.
            bool listed = false;
            for (const Segment& e : m_vHullEdges)
                listed =
                    listed || (Same(e.first, pa) && Same(e.second, pb)) || (Same(e.first, pb) && Same(e.second, pa));
            if (listed)
                continue;
            m_vHullEdges.emplace_back(pa, pb);
            for (const P2f& p : {pa, pb})
            {
                bool present = false;
                for (const P2f& h : m_vHullPoints)
                    present = present || Same(h, p);
                if (!present)
                    m_vHullPoints.push_back(p);
            }
        }
    // Near and far centres fall together when the light looks along the view direction; the
    // trapezoid then has no axis.
    const P2f centreLine = m_Near - m_Far;
    if (m_vHullPoints.size() < 3 || !(centreLine.Length() >= k_fMinEdge))
        return false;
    // Points from far to near, so larger distances along it are nearer the viewer and the maximum
    // gives the top line.
    m_Dir = centreLine * (1.f / centreLine.Length());
    const P2f perp(-m_Dir.y, m_Dir.x);

    // Top and base lines: the farthest projections on the near and on the far side.
    f32 top = 0.f, base = 0.f;
    // The first point seeds both extremes, so neither is tied to zero when all distances have the
    // same sign.
    bool first = true;
    auto consider = [&](const P2f& p) {
        const f32 d = (p - m_Near).Dot(m_Dir);
        top = first ? d : std::max(top, d);
        base = first ? d : std::min(base, d);
        first = false;
    };
    for (const P2f& p : m_aCorners)
        consider(p);
    for (const P2f& p : m_vHullPoints)
        consider(p);
    m_TopPoint = m_Near + m_Dir * top;
    m_TopSecond = m_TopPoint + perp;
    m_BasePoint = m_Near + m_Dir * base;
    m_BaseSecond = m_BasePoint + perp;

    // The projection centre q at the distance that puts the focus point at the 80% line.
    const f32 lambda = (m_TopPoint - m_BasePoint).Length();
    // lambda is the trapezoid's height and delta the depth of the focus below the top line. With
    // lambda = 2, delta = 0.5 and m_fXi = -0.06 the denominator is 2 - 1 + 0.12 = 1.12 and eta =
    // 0.94 / 1.12, about 0.84.
    const f32 delta = std::fabs((m_Focus - m_TopPoint).Dot(m_Dir));
    const f32 denominator = lambda - 2.f * delta - lambda * m_fXi;
    const P2f toFocus = m_Focus - m_Near;
    if (!(std::fabs(denominator) > 0.f) || !(toFocus.Length() > 0.f))
        return false;
    const f32 eta = (lambda * delta + lambda * delta * m_fXi) / denominator;
    // With eta and the scale positive, q moves from the near centre away from the focus; at scale
    // 4 the example's distance is about 3.36. A smaller scale draws q back towards the near
    // centre.
    m_Q = m_Near - toFocus * (m_fQScale * eta / toFocus.Length());

    // The side lines: through q and a hull point with every hull point on one side.
    u32 sides = 0;
    // Looks for the two tangents from q to the hull. The point itself gives a cross product of
    // zero and counts for neither side. From inside the hull there is no tangent, so the run
    // fails.
    for (const P2f& p : m_vHullPoints)
    {
        if (sides == 2)
            break;
        bool positive = false, negative = false;
        for (const P2f& h : m_vHullPoints)
        {
            const f32 c = Cross(p - m_Q, h - m_Q);
            positive = positive || c > 0.f;
            negative = negative || c < 0.f;
        }
        if (!(positive && negative) && !Same(p, m_Q))
            m_aSide[sides++] = p;
    }
    if (sides < 2)
        return false;
    for (u32 s = 0; s < 2; ++s)
    {
        const P2f along = m_aSide[s] - m_Q;
        if (!Intersect(m_Q, along, m_TopPoint, perp, m_aTop[s]) ||
            !Intersect(m_Q, along, m_BasePoint, perp, m_aBase[s]))
            return false;
    }
    // Scales the top edge about its middle and leaves the base alone: ends at 0 and 4 with scale
    // 0.5 become 1 and 3.
    const P2f middle = (m_aTop[0] + m_aTop[1]) * 0.5f;
    for (P2f& t : m_aTop)
        t = middle + (t - middle) * m_fTopScale;
    // Fixes the order of the corners: going from the first top corner to the second, the base lies
    // on the right. Both pairs are swapped together so each side keeps its own two ends.
    if (Cross(m_aTop[1] - m_aTop[0], m_aBase[0] - m_aTop[0]) > 0.f)
    {
        std::swap(m_aTop[0], m_aTop[1]);
        std::swap(m_aBase[0], m_aBase[1]);
    }

    // N_T = S2 T3 N S1 H T2 R T1 on column vectors, with t2, t3 the top corners and t0 a base one.
    const P2f& t0 = m_aBase[0];
    const P2f& t2 = m_aTop[0];
    const P2f& t3 = m_aTop[1];
    const P2f topMiddle = (t2 + t3) * 0.5f;
    // Example for the steps below: top corners (-1,1) and (1,1), first base corner (-2,-1), q =
    // (0,3). T1 moves the top edge's middle to the origin.
    const Col T1 = Col::Translate(-topMiddle.x, -topMiddle.y);
    P2f u = t2 - t3;
    // Zero when the top corners coincide, as they do with a top scale of 0.
    if (!(u.Length() > 0.f))
        return false;
    u = u * (1.f / u.Length());
    // Takes the direction u onto +x, which puts the top edge on the x axis. Its determinant is -1,
    // so it mirrors as well: t2 goes to (1,0) in the example.
    Col R;
    R.m[0][0] = u.x;
    R.m[0][1] = u.y;
    R.m[1][0] = u.y;
    R.m[1][1] = -u.x;
    const P4f q = (R * T1).Apply(m_Q);
    // Puts q at the origin, so the side lines meet there; t2 is now (1,-2).
    const Col T2 = Col::Translate(-q.x, -q.y);
    const P4f c = (T2 * R * T1).Apply(topMiddle);
    if (c.y == 0.f)
        return false;
    // Shears x so that the top edge's middle lies straight below or above q. A c.y of zero would
    // mean that q is on the top line itself.
    Col H;
    H.m[0][1] = -c.x / c.y;
    const P4f top2 = (H * T2 * R * T1).Apply(t2);
    if (top2.x == 0.f || top2.y == 0.f)
        return false;
    // Brings t2 to (1,1); the example's base corner becomes (2,2).
    const Col S1 = Col::Scale(1.f / top2.x, 1.f / top2.y);
    // Makes the new w equal to the old y and the new y equal to y + 1, so the divide by w turns
    // the sides parallel. The example's t2 gets x = 1, y = 2 and the base corner x = 1, y = 1.5
    // after the divide.
    Col N;
    N.m[1][3] = 1.f;
    N.m[3][1] = 1.f;
    N.m[3][3] = 0.f;
    const Col warp = N * S1 * H * T2 * R * T1;
    const P4f b = warp.Apply(t0);
    const P4f t = warp.Apply(t2);
    if (b.w == 0.f || t.w == 0.f)
        return false;
    // Centres the two edges on y = 0: here by -1.75, leaving them at 0.25 and -0.25.
    const Col T3 = Col::Translate(0.f, -(b.y / b.w + t.y / t.w) * 0.5f);
    const P4f b3 = (T3 * warp).Apply(t0);
    if (b3.y == 0.f)
        return false;
    // Stretches y until the base lies at -1 and so the top at 1; the factor is 4 in the example.
    const Col S2 = Col::Scale(1.f, -b3.w / b3.y);
    const Col result = S2 * T3 * warp;
    mmMatrix44 row;
    for (u32 r = 0; r < 4; ++r)
        for (u32 k = 0; k < 4; ++k)
        {
            // Checked on a local matrix, so out is written only once all sixteen entries are known
            // to be finite.
            if (!std::isfinite(result.m[r][k]))
                return false;
            // Transposes, since the factors above act on column vectors and the engine uses row
            // vectors.
            row.m[k * 4 + r] = result.m[r][k];
        }
    out = row;
    if (m_bDebugDraw)
        DrawDebug();
    return true;
}

bool ggTsmProjection::ComputeWithRetry(const P3f (&corners)[8], const mmMatrix44& lightView,
                                       const mmMatrix44& lightProj, mmMatrix44& out)
{
    // Counts runs from 1, so after a success the counter holds the number of the run that
    // succeeded.
    for (m_uLastRuns = 1;; ++m_uLastRuns)
    {
        if (Compute(corners, lightView, lightProj, out))
            return true;
        if (m_uLastRuns >= k_uMaxRuns)
            return false;
        // Changes the member itself, so the next call starts from the lowered scale until
        // SetQScale sets it again.
        m_fQScale -= k_fRetryStep;
        if (m_fQScale < k_fLowestQScale)
            return false;
    }
}

void ggTsmProjection::DrawDebug() const
{
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    mgShape2D* shapes = engine ? engine->GetShape2D() : nullptr;
    DeviceContext* device = engine ? engine->GetDeviceContext() : nullptr;
    if (!shapes || !device)
        return;
    mgViewport view;
    device->GetViewport(view);
    // The square -2..2 of the projected plane fills the viewport.
    auto at = [&](const P2f& p) {
        // Flips y because it grows downwards on screen. In an 800 x 600 viewport at the origin,
        // (1,1) lands on pixel (600,150).
        return P2f(view.m_fX + view.m_fWidth * (p.x / 4.f + 0.5f), view.m_fY + view.m_fHeight * (0.5f - p.y / 4.f));
    };
    // The arms are measured in pixels after the mapping, so a mark keeps its size in any viewport.
    auto mark = [&](const P2f& p, const mgColor& colour) {
        const P2f s = at(p);
        shapes->DrawLine(P2f(s.x - 3.f, s.y), P2f(s.x + 3.f, s.y), 0.f, colour);
        shapes->DrawLine(P2f(s.x, s.y - 3.f), P2f(s.x, s.y + 3.f), 0.f, colour);
    };
    shapes->Begin();
    for (const P2f& p : m_aCorners)
        mark(p, mgColor(255, 0, 0, 255));
    shapes->DrawLine(at(m_Near), at(m_Far), 0.f, mgColor(30, 30, 255, 255));
    // The second point is one unit along the line, so this reaches 100 units each way, far past
    // the visible square.
    const P2f topAlong = (m_TopSecond - m_TopPoint) * 100.f;
    shapes->DrawLine(at(m_TopPoint - topAlong), at(m_TopPoint + topAlong), 0.f, mgColor(255, 255, 64, 255));
    const P2f baseAlong = (m_BaseSecond - m_BasePoint) * 100.f;
    shapes->DrawLine(at(m_BasePoint), at(m_BasePoint + baseAlong), 0.f, mgColor(255, 125, 64, 255));
    shapes->DrawLine(at(m_BasePoint), at(m_BasePoint - baseAlong), 0.f, mgColor(255, 128, 64, 255));
    mark(m_Q, mgColor(255, 255, 255, 255));
    for (const P2f& p : m_aTop)
        mark(p, mgColor(0, 255, 255, 255));
    for (const P2f& p : m_aBase)
        mark(p, mgColor(0, 255, 0, 255));
    const mgColor edge(0, 0, 128, 255);
    shapes->DrawLine(at(m_aTop[0]), at(m_aTop[1]), 0.f, edge);
    shapes->DrawLine(at(m_aTop[1]), at(m_aBase[1]), 0.f, edge);
    shapes->DrawLine(at(m_aBase[1]), at(m_aBase[0]), 0.f, edge);
    shapes->DrawLine(at(m_aBase[0]), at(m_aTop[0]), 0.f, edge);
    shapes->End();
}
