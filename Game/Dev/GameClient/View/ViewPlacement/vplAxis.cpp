#include "vplAxis.h"

#include <cmath>

#include "mgEngineDx.h"
#include "mgShape3D.h"

namespace
{
const P3f kAxes[3] = {P3f(1.f, 0.f, 0.f), P3f(0.f, 1.f, 0.f), P3f(0.f, 0.f, 1.f)};

f32 vplDot(const P3f& a, const P3f& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
} // namespace

bool vplAxis::Init(bool x, bool y, bool z)
{
    m_abArrows[0] = x;
    m_abArrows[1] = y;
    m_abArrows[2] = z;
    m_iGrabbed = -1;
    m_bDragging = false;
    return true;
}

bool vplAxis::Release()
{
    m_abArrows[0] = m_abArrows[1] = m_abArrows[2] = false;
    EndDrag();
    return true;
}

void vplAxis::Reset() { m_iGrabbed = -1; }

void vplAxis::EndDrag()
{
    m_iGrabbed = -1;
    m_bDragging = false;
}

bool vplAxis::Closest(u32 axis, const vplPlacementRay& ray, f32& along, f32& distance) const
{
    // The line through the position along the axis against the ray: the two parameters of
    // the closest points.
    const P3f& u = kAxes[axis];
    const P3f& v = ray.m_Direction;
    const P3f w(m_Position.x - ray.m_Origin.x, m_Position.y - ray.m_Origin.y, m_Position.z - ray.m_Origin.z);
    const f32 b = vplDot(u, v), c = vplDot(v, v), d = vplDot(u, w), e = vplDot(v, w);
    const f32 denominator = c - b * b; // |u| = 1
    if (!(c > 0.f) || !(std::fabs(denominator) > 1e-8f * c))
        return false;
    along = (b * e - c * d) / denominator;
    const f32 onRay = (e - b * d) / denominator;
    if (onRay < 0.f)
        return false; // behind the ray's origin
    const P3f p(m_Position.x + along * u.x, m_Position.y + along * u.y, m_Position.z + along * u.z);
    const P3f q(ray.m_Origin.x + onRay * v.x, ray.m_Origin.y + onRay * v.y, ray.m_Origin.z + onRay * v.z);
    distance = std::sqrt((p.x - q.x) * (p.x - q.x) + (p.y - q.y) * (p.y - q.y) + (p.z - q.z) * (p.z - q.z));
    return true;
}

bool vplAxis::Pick(const vplPlacementRay& ray)
{
    m_iGrabbed = -1;
    f32 best = k_fGrabDistance;
    for (u32 axis = 0; axis < 3; ++axis)
    {
        f32 along = 0.f, distance = 0.f;
        if (!m_abArrows[axis] || !Closest(axis, ray, along, distance))
            continue;
        // The earlier arrow wins a tie.
        if (along >= 0.f && along <= k_fArrowLength && distance <= best && (m_iGrabbed < 0 || distance < best))
        {
            best = distance;
            m_iGrabbed = (s32)axis;
            m_fLastAlong = along;
        }
    }
    return m_iGrabbed >= 0;
}

bool vplAxis::BeginDrag(const vplPlacementRay& ray) { return Pick(ray); }

P3f vplAxis::GetTranslation(const vplPlacementRay& ray)
{
    f32 along = 0.f, distance = 0.f;
    if (m_iGrabbed < 0 || !Closest((u32)m_iGrabbed, ray, along, distance))
        return P3f(0.f, 0.f, 0.f);
    // The owner moves the position by each step: measured from the moved position, the grab
    // point is where it was on the arrow, so the start of the next step is unchanged.
    const f32 step = along - m_fLastAlong;
    const P3f& u = kAxes[m_iGrabbed];
    return P3f(u.x * step, u.y * step, u.z * step);
}

mmQuat vplAxis::GetRotation(const vplPlacementRay&) const { return mmQuat(); }

void vplAxis::Draw() const
{
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    if (mgShape3D* shapes = engine ? engine->GetShape3D() : nullptr)
        DrawOn(*shapes);
}

void vplAxis::DrawOn(mgShape3D& shapes) const
{
    const mgColor colours[3] = {mgColor(255, 0, 0, 255), mgColor(0, 255, 0, 255), mgColor(0, 0, 255, 255)};
    const mgColor grabbed(255, 255, 0, 255);
    shapes.DrawLineBegin();
    for (u32 axis = 0; axis < 3; ++axis)
        if (m_abArrows[axis])
        {
            const P3f& u = kAxes[axis];
            const P3f end(m_Position.x + u.x * k_fArrowLength, m_Position.y + u.y * k_fArrowLength,
                          m_Position.z + u.z * k_fArrowLength);
            shapes.DrawLine(m_Position, end, (s32)axis == m_iGrabbed ? grabbed : colours[axis]);
        }
    shapes.DrawLineEnd();
}
