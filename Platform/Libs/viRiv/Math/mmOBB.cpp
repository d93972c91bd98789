/*
 * Places a local box with a world matrix and derives corners, bounds, centre and axes from the
 * pair. GetAABB and GetCenter go through GetCorners and so share its cached corners, while
 * GetFrame works straight from the box and the matrix. The caches are refreshed inside const
 * getters, so even a read-only call may write to the object.
 */
#include "mmOBB.h"

#include "oxStreamIO.h"

mmOBB::mmOBB() : m_World(true), m_Inverse(true) {}

mmOBB::mmOBB(const mmAABB& box, const mmMatrix44& world) : m_Box(box), m_World(world), m_Inverse(true) {}

const P3f* mmOBB::GetCorners() const
{
    if (m_bCornersDirty)
    {
        m_Box.TransformCorners(m_Corners, m_World);
        m_bCornersDirty = 0;
    }
    return m_Corners;
}

const mmMatrix44& mmOBB::GetInverse() const
{
    if (m_bInverseDirty)
    {
        m_Inverse.Invert(m_World);
        m_bInverseDirty = 0;
    }
    return m_Inverse;
}

mmAABB mmOBB::GetAABB() const
{
    const P3f* corners = GetCorners();
    mmAABB box;
    for (u32 i = 0; i < 8; ++i)
        box.AddPoint(corners[i]);
    return box;
}

P3f mmOBB::GetCenter() const
{
    const P3f* corners = GetCorners();
    P3f sum(0.f, 0.f, 0.f);
    for (u32 i = 0; i < 8; ++i)
        sum += corners[i];
    return sum * 0.125f;
}

void mmOBB::GetFrame(mmOBBFrame& out) const
{
    mmMatrix44::TransformPoint(out.center, m_World, m_Box.GetCenter());
    const P3f units[3] = {P3f(1.f, 0.f, 0.f), P3f(0.f, 1.f, 0.f), P3f(0.f, 0.f, 1.f)};
    for (u32 i = 0; i < 3; ++i)
    {
        mmMatrix44::TransformNormal(out.axis[i], m_World, units[i]);
        out.axis[i].Normalize();
    }
    const P3f half = (m_Box.p1 - m_Box.p0) * 0.5f;
    out.extent[0] = half.x;
    out.extent[1] = half.y;
    out.extent[2] = half.z;
}

bool mmOBB::Serialize(oxStreamIO& stream)
{
    m_Box.Serialize(stream);
    m_World.Serialize(stream);
    // Writing changes neither box nor matrix, so the caches stay valid; they are not part of the
    // stored form.
    if (stream.IsReading())
        SetDirty();
    return true;
}

void mmOBB2D::Set(const mmAABB& box, const mmMatrix44& m)
{
    center.Set(m.m[12], m.m[13]);
    const P3f halves[2] = {P3f((box.p1.x - box.p0.x) * 0.5f, 0.f, 0.f), P3f(0.f, (box.p1.y - box.p0.y) * 0.5f, 0.f)};
    P2f* axes[2] = {&axis0, &axis1};
    f32* extents[2] = {&extent0, &extent1};
    for (u32 k = 0; k < 2; ++k)
    {
        P3f e;
        // Sending the half edge through the matrix puts its scale into the extent, unlike
        // GetFrame: a half width of 2 under a matrix that doubles x gives extent 4 and a unit
        // axis.
        mmMatrix44::TransformNormal(e, m, halves[k]);
        const P2f flat(e.x, e.y);
        const f32 length = flat.Length();
        *extents[k] = length;
        if (length <= 1e-7f)
            axes[k]->Set(0.f, 0.f);
        else
            *axes[k] = flat / length;
    }
}
