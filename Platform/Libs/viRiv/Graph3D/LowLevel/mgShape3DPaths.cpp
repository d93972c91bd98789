// The 3D shape drawer: ribbons along paths and the unit mesh shapes.
#include <cmath>

#include "Effect.h"
#include "Geometry.h"
#include "Shader.h"
#include "DeviceContext.h"
#include "mgEngineDx.h"
#include "mgShape3D.h"

#include "mmOBB.h"
#include "mmAABB.h"
#include "mmPrimitives.h"
#include "mmSphere.h"

namespace
{
// Corners sharper than this cosine are rounded; at or below the other they get the most points.
constexpr f32 k_SmoothFrom = 0.988f;
constexpr f32 k_SmoothMost = 0.63f;
// Joints of a thick polyline whose sides differ by more than this are rounded.
constexpr f32 k_ThickJoint = 1e-5f;

P3f CatmullRom(const P3f& p0, const P3f& p1, const P3f& p2, const P3f& p3, f32 t)
{
    const f32 t2 = t * t, t3 = t2 * t;
    return p0 * ((2.f * t2 - t3 - t) / 2.f) + p1 * ((3.f * t3 - 5.f * t2 + 2.f) / 2.f) +
           p2 * ((t + 4.f * t2 - 3.f * t3) / 2.f) + p3 * ((t3 - t2) / 2.f);
}

// The horizontal unit side of a segment; false for a segment with no horizontal extent.
bool Side(const P3f& from, const P3f& to, P3f& side)
{
    // Crossing with Z leaves (dy, -dx, 0), so a height difference does not tilt the ribbon: a
    // segment along +X gets the side (0, -1, 0).
    side = P3f::Cross(to - from, P3f(0.f, 0.f, 1.f));
    // Vertical and zero-length segments both arrive here as a zero vector, which has no direction
    // to normalize.
    if (side.LengthSq() <= 0.f)
        return false;
    side.Normalize();
    return true;
}

// The points with consecutive repeats left out.
oxVector<P3f> Distinct(const oxVector<P3f>& points)
{
    oxVector<P3f> out;
    // Each point is compared with the last one kept, so A, A, B, A becomes A, B, A and a closed
    // path keeps its final point.
    for (const P3f& p : points)
        if (out.empty() || !(out.back() == p))
            out.push_back(p);
    return out;
}

// The points whose segment from the previous one has a horizontal extent (the others have no
// side: they are left out), and each segment's side scaled by the factor.
oxVector<P3f> Ribbon(const oxVector<P3f>& input, f32 scale, oxVector<P3f>& sides)
{
    // sides[i] belongs to the segment from points[i] to points[i + 1], so a non-empty result has
    // one side fewer than points. With (0,0,0), (0,0,5), (4,0,5) the second point is dropped and
    // the single segment runs from (0,0,0) to (4,0,5).
    oxVector<P3f> points;
    sides.clear();
    for (const P3f& p : input)
    {
        P3f side;
        if (points.empty())
            points.push_back(p);
        else if (Side(points.back(), p, side))
        {
            points.push_back(p);
            sides.push_back(side * scale);
        }
    }
    return points;
}

// (a then b) in the row-vector convention: b applied after a.
mmMatrix44 Then(const mmMatrix44& a, const mmMatrix44& b)
{
    mmMatrix44 out;
    mmMatrix44::Multiply(out, b, a);
    return out;
}

mmMatrix44 Scaling(const P3f& s)
{
    mmMatrix44 m;
    m.SetScaleMatrix(s);
    return m;
}

mmMatrix44 Translation(const P3f& t)
{
    mmMatrix44 m;
    m.SetTranslationMatrix(t);
    return m;
}

// Rows are the images of X, Y and Z.
mmMatrix44 Basis(const P3f& x, const P3f& y, const P3f& z)
{
    mmMatrix44 m(true);
    m.SetAxes(x, y, z, P3f(0.f, 0.f, 0.f));
    return m;
}
} // namespace

// ---- Ribbons ----

u32 mgShape3D::s_CornerSubdivisions(f32 c)
{
    // The negated comparison also sends a NaN cosine to 0, which leaves the corner as it is.
    if (!(c < k_SmoothFrom))
        return 0;
    if (c <= k_SmoothMost)
        return 6;
    // Falls linearly from 6 towards 2 as the corner flattens, then truncates: a cosine of 0.8
    // gives 6 - 4 * 0.17 / 0.358 = 4.1, so 4 points.
    return (u32)(6.f + (c - k_SmoothMost) / (k_SmoothFrom - k_SmoothMost) * (2.f - 6.f));
}

// Copies the end points and the gentle corners and replaces each sharper corner by spline points,
// so the corner itself is not in the result. A right angle made of three points has cosine 0 and
// yields 1 + 6 + 1 = 8 points.
oxVector<P3f> mgShape3D::s_SmoothPath(const oxVector<P3f>& input)
{
    const oxVector<P3f> points = Distinct(input);
    const size_t n = points.size();
    oxVector<P3f> out;
    for (size_t k = 0; k < n; ++k)
    {
        u32 steps = 0;
        if (k > 0 && k + 1 < n)
        {
            // The turn is measured in plan, without heights. A vertical segment has no direction
            // there, so the length test below keeps its corner unrounded.
            P2f in(points[k].x - points[k - 1].x, points[k].y - points[k - 1].y);
            P2f next(points[k + 1].x - points[k].x, points[k + 1].y - points[k].y);
            if (in.LengthSq() > 0.f && next.LengthSq() > 0.f)
                steps = s_CornerSubdivisions(P2f::Dot(in.Normalize(), next.Normalize()));
        }
        if (steps == 0)
        {
            out.push_back(points[k]);
            continue;
        }
        // The corner gives way to points of the spline between its neighbours, strictly
        // inside it, so no point repeats a neighbour.
        const P3f& p0 = points[k >= 2 ? k - 2 : k - 1];
        // Next to the ends of the path the outer control points fall back to the corner's own
        // neighbours, which keeps both indices in range.
        const P3f& p3 = points[k + 2 < n ? k + 2 : k + 1];
        for (u32 i = 1; i <= steps; ++i)
            out.push_back(CatmullRom(p0, points[k - 1], points[k + 1], p3, (f32)i / (f32)(steps + 1)));
    }
    return out;
}

// Splits the quad along the diagonal from a0 to b1. Texture u runs across the ribbon and v along
// it, so index 0 must name the same side at both ends or the quad twists.
void mgShape3D::AddRibbonQuad(const P3f& a0, const P3f& a1, const P3f& b0, const P3f& b1, const mgColor& color, f32 v0,
                              f32 v1)
{
    DrawSolidTriangle(mmTriangle(a0, a1, b1), color, P2f(0.f, v0), P2f(1.f, v0), P2f(1.f, v1));
    DrawSolidTriangle(mmTriangle(a0, b1, b0), color, P2f(0.f, v0), P2f(1.f, v1), P2f(0.f, v1));
}

// One untextured piece without joints; the width is split evenly about the line from a to b.
void mgShape3D::DrawRibbon(const P3f& a, const P3f& b, const mgColor& color, f32 width)
{
    P3f side;
    if (!Side(a, b, side))
        return;
    side *= width / 2.f;
    DrawSolidTriangle(mmTriangle(a - side, a + side, b + side), color);
    DrawSolidTriangle(mmTriangle(a - side, b + side, b - side), color);
}

// Smooths the path, then lays one textured quad per remaining segment. Fewer than two usable
// points draw nothing.
void mgShape3D::DrawPath(const oxVector<P3f>& input, const mgColor& color, f32 width)
{
    oxVector<P3f> sides;
    const oxVector<P3f> points = Ribbon(s_SmoothPath(input), 1.f, sides);
    if (points.size() < 2)
        return;
    const f32 half = width / 2.f;
    P3f start = sides[0] * half;
    f32 travelled = 0.f;
    for (size_t i = 0; i + 1 < points.size(); ++i)
    {
        // An inner joint takes the mean of the two unit sides so that both quads share one edge.
        // The mean is not normalized again, so the ribbon narrows in a bend; the last segment ends
        // square on its own side.
        const P3f end = i + 2 < points.size() ? (sides[i] + sides[i + 1]) / 2.f * half : sides[i] * half;
        const f32 length = P3f::Distance(points[i], points[i + 1]);
        // v advances by 1 every 10 units of 3D length: segments of 4 and 6 units get 0 to 0.4 and
        // 0.4 to 1, so the texture continues across the joint.
        AddRibbonQuad(points[i] - start, points[i] + start, points[i + 1] - end, points[i + 1] + end, color,
                      travelled / 10.f, (travelled + length) / 10.f);
        travelled += length;
        start = end;
    }
}

// Works on the given points without smoothing them first. A straight piece becomes one quad, and a
// piece that leads into a turn becomes four quads bending towards the next side; v restarts at 0
// in each quad.
void mgShape3D::DrawThickPolyline(const oxVector<P3f>& input, const mgColor& color, f32 width)
{
    const f32 half = width / 2.f;
    oxVector<P3f> h;
    const oxVector<P3f> points = Ribbon(input, half, h);
    if (points.size() < 2)
        return;
    const size_t pieces = points.size() - 1;
    for (size_t i = 0; i < pieces; ++i)
    {
        const P3f& a = points[i];
        const P3f& b = points[i + 1];
        // The sides have length half, so their dot product over half squared is the cosine of the
        // turn. The index test must come first: the last piece has no h[i + 1] and no points[i +
        // 2].
        const bool rounded = i + 1 < pieces && 1.f - P3f::Dot(h[i], h[i + 1]) / (half * half) > k_ThickJoint;
        if (!rounded)
        {
            AddRibbonQuad(a - h[i], a + h[i], b - h[i], b + h[i], color, 0.f, 1.f);
            continue;
        }
        // Both edges follow splines into the next piece's edges; the outer control points are
        // the neighbouring edge points drawn in (a gentle joint) or pushed out (a sharp one).
        const f32 cosine = P3f::Dot(h[i], h[i + 1]) / (half * half);
        // The limit corresponds to a turn of about 18 degrees. On the first piece the point before
        // equals start, so the factor does not move p0.
        const f32 factor = cosine >= 0.95f ? 0.3f : 2.f;
        P3f edge[2][5];
        for (u32 e = 0; e < 2; ++e)
        {
            // Edge 0 lies on the negative side and edge 1 on the positive one. Each ends at b
            // offset by h[i + 1], exactly where the next piece starts, so no gap opens between
            // them.
            const f32 sign = e == 0 ? -1.f : 1.f;
            const P3f start = a + h[i] * sign;
            const P3f end = b + h[i + 1] * sign;
            const P3f before = i > 0 ? points[i - 1] + h[i] * sign : start;
            const P3f after = points[i + 2] + h[i + 1] * sign;
            const P3f p0 = start + (before - start) * factor;
            const P3f p3 = end + (after - end) * factor;
            edge[e][0] = start;
            for (u32 s = 1; s <= 4; ++s)
                edge[e][s] = CatmullRom(p0, start, end, p3, (f32)s / 4.f);
        }
        for (u32 s = 0; s < 4; ++s)
            AddRibbonQuad(edge[0][s], edge[1][s], edge[0][s + 1], edge[1][s + 1], color, 0.f, 1.f);
    }
}

// ---- Mesh shapes ----

mmMatrix44 mgShape3D::s_SphereWorld(const mmMatrix44& matrix, const P3f& centre, f32 radius)
{
    // The unit sphere has diameter 1: twice the radius.
    return Then(Then(Scaling(P3f(2.f * radius, 2.f * radius, 2.f * radius)), Translation(centre)), matrix);
}

// Scales the unit box by the extent and moves it to the middle: min (0,0,0) and max (2,4,6) give
// scale (2,4,6) and centre (1,2,3). The caller's matrix applies last.
mmMatrix44 mgShape3D::s_BoxWorld(const mmMatrix44& matrix, const P3f& min, const P3f& max)
{
    const P3f size = max - min;
    return Then(Then(Scaling(size), Translation(min + size / 2.f)), matrix);
}

mmMatrix44 mgShape3D::s_AxisWorld(const mmMatrix44& matrix, const P3f& position, f32 radius, f32 height, eAxis axis)
{
    // The unit cone and cylinder stand along their Y: turned onto Z first.
    const mmMatrix44 yToZ = Basis(P3f(1, 0, 0), P3f(0, 0, 1), P3f(0, -1, 0));
    // Identity serves the Z axis. The other two bases take Z onto X or Y and, like yToZ, are pure
    // rotations, so they do not mirror the mesh.
    mmMatrix44 turn(true);
    if (axis == E_AXIS_X)
        turn = Basis(P3f(0, 0, -1), P3f(0, 1, 0), P3f(1, 0, 0));
    else if (axis == E_AXIS_Y)
        turn = Basis(P3f(1, 0, 0), P3f(0, 0, -1), P3f(0, 1, 0));
    // Scaling has to sit between the two turns: there the height lies along Z whichever axis is
    // asked for. The radius is not doubled here, unlike for the sphere.
    const mmMatrix44 local = Then(Then(yToZ, Scaling(P3f(radius, radius, height))), turn);
    return Then(Then(local, Translation(position)), matrix);
}

// Shared end of the mesh shapes: binds the effect, passes the matrices and colour, and draws the
// geometry in one pass. Without a device, engine, mesh or effect it returns before touching any
// state.
void mgShape3D::DrawMesh(eMesh mesh, const mmMatrix44& world, const mgColor& color)
{
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    ShaderDx11::Geometry* geometry = m_apMeshes[mesh].get();
    WrapperDx11::Effect* effect = m_pShader ? m_pShader->GetEffect().get() : nullptr;
    if (!m_bDevice || !engine || !geometry || !effect)
        return;
    if (DeviceContext* context = engine->GetDeviceContext())
        context->ApplyRenderStates();
    effect->SetTechnique("ColoredMesh");
    f32 rgba[4];
    color.ToVector4(rgba);
    // Parameters are set ahead of BeginPass so that the pass is applied with this shape's values.
    effect->SetMatrix("World", world.m);
    effect->SetMatrix("ViewProj", engine->GetViewProjMatrix().m);
    effect->SetFloatVector("ShapeColor", rgba, 4);
    effect->Begin();
    effect->BeginPass(0, geometry->GetVertexDeclaration());
    geometry->DrawAll(m_StatsName.c_str());
    effect->SetCurrentPass(-1);
}

// The centre is transformed before recording, so the record carries an identity matrix; the mesh
// instead gets the matrix through its world transform. The recorded second colour has alpha 0, the
// value for which the two-colour overload draws no second mesh.
void mgShape3D::DrawSphere(const mmMatrix44& matrix, const P3f& centre, f32 radius, const mgColor& color, u32)
{
    P3f placed;
    mmMatrix44::TransformPoint(placed, matrix, centre);
    RecordShape(Shape::E_SPHERE, mmMatrix44(true), &placed, 1, radius, color, mgColor(color.r, color.g, color.b, 0));
    DrawMesh(E_MESH_SPHERE, s_SphereWorld(matrix, centre, radius), color);
}

void mgShape3D::DrawSphere(const P3f& centre, f32 radius, const mgColor& color, const mgColor& secondColor)
{
    RecordShape(Shape::E_SPHERE, mmMatrix44(true), &centre, 1, radius, color, secondColor);
    const mmMatrix44 world = s_SphereWorld(mmMatrix44(true), centre, radius);
    DrawMesh(E_MESH_SPHERE, world, color);
    // The second colour redraws the same mesh with the same world matrix; alpha 0 skips it.
    if (secondColor.a != 0)
        DrawMesh(E_MESH_SPHERE, world, secondColor);
}

void mgShape3D::DrawSphere(const P3f& centre, f32 radius, const mgColor& color, u32 flags)
{
    DrawSphere(mmMatrix44(true), centre, radius, color, flags);
}

void mgShape3D::DrawSphere(const mmSphere& sphere, const mgColor& color, u32 flags)
{
    DrawSphere(mmMatrix44(true), sphere.center, sphere.radius, color, flags);
}

void mgShape3D::DrawSphere(const mmMatrix44& matrix, const mmSphere& sphere, const mgColor& color, u32 flags)
{
    DrawSphere(matrix, sphere.center, sphere.radius, color, flags);
}

void mgShape3D::DrawBoxMesh(const mmMatrix44& matrix, const P3f& min, const P3f& max, const mgColor& color)
{
    DrawMesh(E_MESH_BOX, s_BoxWorld(matrix, min, max), color);
}

// Recorded as an object box: the corners stay in local space and the matrix is recorded with them.
// Oriented boxes arrive here too.
void mgShape3D::DrawAABox(const mmMatrix44& matrix, const P3f& min, const P3f& max, const mgColor& color, u32)
{
    const P3f corners[2] = {min, max};
    RecordShape(Shape::E_OBJECT_BOX, matrix, corners, 2, 0.f, color, color);
    DrawBoxMesh(matrix, min, max, color);
}

// Without a matrix the corners are already final, so the record uses the axis-box kind with an
// identity matrix.
void mgShape3D::DrawAABox(const mmAABB& box, const mgColor& color, u32)
{
    const P3f corners[2] = {box.p0, box.p1};
    RecordShape(Shape::E_AXIS_BOX, mmMatrix44(true), corners, 2, 0.f, color, color);
    DrawBoxMesh(mmMatrix44(true), box.p0, box.p1, color);
}

void mgShape3D::DrawAABox(const mmMatrix44& matrix, const mmAABB& box, const mgColor& color, u32 flags)
{
    DrawAABox(matrix, box.p0, box.p1, color, flags);
}

void mgShape3D::DrawOrientedBox(const mmOBB& box, const mgColor& color, u32 flags)
{
    DrawAABox(box.GetWorld(), box.GetBox().p0, box.GetBox().p1, color, flags);
}

void mgShape3D::DrawTorus(const P3f& centre, f32 radius, const mgColor& color)
{
    DrawTorus(mmMatrix44(true), centre, radius, color);
}

// The scale is uniform, so the tube thickens along with the radius. Unlike spheres and boxes, the
// torus, cone and cylinder meshes are drawn without a RecordShape call.
void mgShape3D::DrawTorus(const mmMatrix44& matrix, const P3f& centre, f32 radius, const mgColor& color)
{
    DrawMesh(E_MESH_TORUS, Then(Then(Scaling(P3f(radius, radius, radius)), Translation(centre)), matrix), color);
}

void mgShape3D::DrawCone(const mmMatrix44& matrix, const P3f& position, f32 radius, f32 height, const mgColor& color,
                         eAxis axis)
{
    DrawMesh(E_MESH_CONE, s_AxisWorld(matrix, position, radius, height, axis), color);
}

void mgShape3D::DrawCylinderMesh(const mmMatrix44& matrix, const P3f& position, f32 radius, f32 height,
                                 const mgColor& color, eAxis axis)
{
    DrawMesh(E_MESH_CYLINDER, s_AxisWorld(matrix, position, radius, height, axis), color);
}

void mgShape3D::DrawCylinderMesh(const P3f& origin, const P3f& direction, f32 length, f32 radius, const mgColor& color,
                                 u32)
{
    // The cylinder is built along local Z at the origin, so rotation and then translation act on
    // it after length and radius have been scaled in.
    const mmMatrix44 placed = Then(s_AxisRotation(direction), Translation(origin));
    DrawCylinderMesh(placed, P3f(0.f, 0.f, 0.f), radius, length, color, E_AXIS_Z);
}
