/*
 * Turns a camera's position, target, up vector, roll and lens into view and projection matrices,
 * and derives picking rays, screen positions, frusta and a mirrored camera. The two matrices are a
 * cache of the other fields: UpdateMatrices rebuilds both, and Activate, ComputeFrustum and
 * WorldToScreen call it first, so changed fields need no notice. GetPickRay, GetLeft and GetUp
 * work from the fields and leave the matrices alone. The data class also offers its fields as
 * properties and reads or writes them in a versioned layout, and the controller at the end owns
 * the cameras given to it.
 */
#include "mgCamera.h"

#include <cmath>

#include "oxLog.h"
#include "mgEngineDx.h"
#include "mgViewport.h"
#include "mmFrustum.h"
#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "oxMem.h"
#include "oxStreamIO.h"

namespace
{
P3f Normalized(const P3f& v)
{
    // A zero vector stays zero instead of being divided by its length, so a camera whose target
    // meets its position gets a zero direction and not NaN.
    const f32 length = v.Length();
    return length > 0.f ? P3f(v.x / length, v.y / length, v.z / length) : P3f(0.f, 0.f, 0.f);
}

// Elements in memory order: row after row.
mmMatrix44 FromRows(const f32 (&v)[16])
{
    mmMatrix44 out;
    for (u32 i = 0; i < 16; ++i)
        out[i] = v[i];
    return out;
}

mpBaseVariable* PropertyAt(mpIterator& it, const char* path)
{
    if (!it.MoveToPath(path))
        return nullptr;
    return it.GetVariable();
}
} // namespace

// ---- Camera data ----

MP_IMPLEMENT_PROPERTY_SET(mgCameraMdl)

void mgCameraMdl::s_FillPropertySet(mpPropertySet<mgCameraMdl>& set)
{
    set.AddVariable("Roll", &mgCameraMdl::m_fRoll, mpEFlag_NONE);
    // This one goes through accessors because the field holds radians and the property degrees:
    // the default 1.5707964 shows as 90.
    set.AddVariable("Fov", &mgCameraMdl::GetFovDegrees, &mgCameraMdl::SetFovDegrees, mpEFlag_NONE);
    set.AddVariable("Near", &mgCameraMdl::m_fNear, mpEFlag_NONE);
    set.AddVariable("Far", &mgCameraMdl::m_fFar, mpEFlag_NONE);
    set.AddVariable("Ortho", &mgCameraMdl::m_bOrtho, mpEFlag_NONE);
    set.AddVariable("OrthDist", &mgCameraMdl::m_fOrthoHeight, mpEFlag_NONE);
    set.AddVariable("Pos", &mgCameraMdl::m_Position, mpEFlag_DEBUG);
    set.AddVariable("Target", &mgCameraMdl::m_Target, mpEFlag_DEBUG);
}

mgCameraMdl::mgCameraMdl() = default;
mgCameraMdl::~mgCameraMdl() = default;

mpIterator& mgCameraMdl::GetProperties(mpIterator& out)
{
    if (mpPropertySet<mgCameraMdl>* set = s_GetPropertySet())
        set->MakeIterator(out, this);
    return out;
}

mpBaseVariable* mgCameraMdl::GetProperty(const char* path)
{
    mpIterator it;
    GetProperties(it);
    return PropertyAt(it, path);
}

void mgCameraMdl::SetProjection(f32 fov, f32 aspect, f32 nearClip, f32 farClip)
{
    m_fFov = fov;
    m_fAspect = aspect;
    m_fNear = nearClip;
    m_fFar = farClip;
}

// m_fFov is the horizontal angle; the vertical one follows from the half-angle tangents and the
// aspect ratio. At 90 degrees and aspect 2 it is 2 * atan(1 / 2), about 53.1 degrees.
f32 mgCameraMdl::GetVerticalFov() const { return 2.f * std::atan(std::tan(m_fFov * 0.5f) / m_fAspect); }

P3f mgCameraMdl::GetDirection() const { return Normalized(m_Target - m_Position); }

bool mgCameraMdl::Serialize(oxStreamIO& stream)
{
    s32 version = k_CurrentVersion;
    stream.SerializeS32(version);
    // A save goes on with the current version whatever the call left in the variable, so the tests
    // below write the full layout.
    if (!stream.IsLoading())
        version = k_CurrentVersion;
    OX_ASSERT_TEXT(version >= 100, "CORE", "Version >= 100", "incompatible camera file version");
    m_Name.SerializeStr(stream);
    stream.SerializeObject(m_Position);
    stream.SerializeObject(m_Target);
    stream.SerializeObject(m_Up);
    stream.Serialize(&m_View[0], 4, 16);
    stream.Serialize(&m_Projection[0], 4, 16);
    stream.SerializeF32(m_fFov);
    stream.SerializeF32(m_fAspect);
    stream.SerializeF32(m_fNear);
    stream.SerializeF32(m_fFar);
    // Version 100 ends at the far plane, 101 adds the roll, 102 the projection kind and ortho
    // height. Fields an older stream lacks keep their present values.
    if (version > 100)
        stream.SerializeF32(m_fRoll);
    if (version >= 102)
    {
        u8 ortho = m_bOrtho ? 1 : 0;
        if (stream.SerializeU8(ortho) == 1)
            m_bOrtho = ortho != 0;
        stream.SerializeF32(m_fOrthoHeight);
    }
    return true;
}

// ---- Camera ----

MP_IMPLEMENT_PROPERTY_SET(mgCamera)

void mgCamera::s_FillPropertySet(mpPropertySet<mgCamera>& set) { set.Derive(mgCameraMdl::s_GetPropertySet(), "Mdl"); }

mpIterator& mgCamera::GetProperties(mpIterator& out)
{
    if (mpPropertySet<mgCamera>* set = s_GetPropertySet())
        set->MakeIterator(out, this);
    return out;
}

mpBaseVariable* mgCamera::GetProperty(const char* path)
{
    mpIterator it;
    GetProperties(it);
    return PropertyAt(it, path);
}

void mgCamera::UpdateMatrices()
{
    // The z axis points from the target back to the camera, so the camera looks along its own -z.
    // The up vector must not be parallel to it, or the cross product and with it x and y become
    // zero.
    const P3f z = Normalized(m_Position - m_Target);
    const P3f x = Normalized(P3f::Cross(m_Up, z));
    const P3f y = P3f::Cross(z, x);
    // For row vectors the axes fill the columns, and the last row moves the camera's position to
    // the origin.
    const f32 lookAtRows[16] = {x.x,
                                y.x,
                                z.x,
                                0.f,
                                x.y,
                                y.y,
                                z.y,
                                0.f,
                                x.z,
                                y.z,
                                z.z,
                                0.f,
                                -x.Dot(m_Position),
                                -y.Dot(m_Position),
                                -z.Dot(m_Position),
                                1.f};
    if (m_fRoll == 0.f)
    {
        // No roll: the product with the identity would give the same values.
        for (u32 i = 0; i < 16; ++i)
            m_View[i] = lookAtRows[i];
    }
    else
    {
        const mmMatrix44 lookAt = FromRows(lookAtRows);
        const f32 c = std::cos(-m_fRoll);
        const f32 s = std::sin(-m_fRoll);
        const mmMatrix44 roll = FromRows({c, s, 0.f, 0.f, -s, c, 0.f, 0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 0.f, 1.f});
        // lookAt first, then the roll.
        m_View.Multiply(roll, lookAt);
    }

    m_Projection.SetZero();
    if (!m_bOrtho)
    {
        const f32 fovY = GetVerticalFov();
        const f32 f = 1.f / std::tan(fovY * 0.5f);
        // Depth runs from 0 at the near plane to 1 at the far plane. With near 1 and far 100, q is
        // about -1.0101: a point at z = -1 gives q * -1 + q = 0, one at z = -100 gives 100,
        // divided by w = 100.
        const f32 q = m_fFar / (m_fNear - m_fFar);
        m_Projection[0] = f / m_fAspect;
        m_Projection[5] = f;
        m_Projection[10] = q;
        m_Projection[11] = -1.f;
        m_Projection[14] = m_fNear * q;
    }
    else
    {
        // The ortho height is the height of the visible box and the aspect ratio gives its width.
        // Depth again runs from 0 to 1, but linearly, as w stays 1.
        const f32 w = m_fAspect * m_fOrthoHeight;
        const f32 h = m_fOrthoHeight;
        const f32 r = 1.f / (m_fNear - m_fFar);
        m_Projection[0] = 2.f / w;
        m_Projection[5] = 2.f / h;
        m_Projection[10] = r;
        m_Projection[14] = m_fNear * r;
        m_Projection[15] = 1.f;
    }
}

void mgCamera::Activate()
{
    UpdateMatrices();
    if (mgEngineDx* engine = mgEngineDx::s_GetInstance())
    {
        engine->SetViewMatrix(m_View);
        engine->SetProjMatrix(m_Projection);
    }
}

void mgCamera::ComputeFrustum(mmFrustum& frustum)
{
    UpdateMatrices();
    frustum.Set(m_View, m_Projection, P4f(0.f, 0.f, 1.f, 1.f));
}

void mgCamera::ActivateReflected(mmFrustum& frustum, const P4f& plane, const mmMatrix44& planeSpace)
{
    const P3f position = m_Position, target = m_Target, up = m_Up;
    const f32 roll = m_fRoll;
    P4f worldPlane;
    mmMatrix44::TransformPlane(worldPlane, planeSpace, plane);
    mmMatrix44 reflect;
    reflect.SetReflect(worldPlane);
    mmMatrix44::TransformPoint(m_Position, reflect, position);
    mmMatrix44::TransformPoint(m_Target, reflect, target);
    mmMatrix44::TransformNormal(m_Up, reflect, up);
    // Mirroring reverses the sense of rotation, so the roll changes sign. The frustum has to be
    // filled before the fields are put back, since ComputeFrustum rebuilds the matrices from them.
    m_fRoll = -roll;
    Activate();
    ComputeFrustum(frustum);
    m_Position = position;
    m_Target = target;
    m_Up = up;
    m_fRoll = roll;
}

P3f mgCamera::GetLeft() const { return Normalized(P3f::Cross(m_Up, GetDirection())); }

P3f mgCamera::GetUp() const { return P3f::Cross(GetDirection(), GetLeft()); }

mgRay mgCamera::GetPickRay(const P2f& screenPoint, const mgViewport& viewport) const
{
    const f32 tx = std::tan(m_fFov * 0.5f);
    const f32 ty = std::tan(GetVerticalFov() * 0.5f);
    // Maps the viewport to -1..1, then to the view's half extent at distance 1: in a viewport 800
    // wide starting at 0, x = 400 gives 0 and x = 0 gives -tx, which leans the ray to the left.
    // Screen y grows downwards, hence up is subtracted as well.
    const f32 u = (2.f * (screenPoint.x - viewport.m_fX) / viewport.m_fWidth - 1.f) * tx;
    const f32 v = (2.f * (screenPoint.y - viewport.m_fY) / viewport.m_fHeight - 1.f) * ty;
    mgRay ray;
    ray.m_Origin = m_Position;
    const P3f left = GetLeft();
    const P3f up = GetUp();
    const P3f d = GetDirection();
    ray.m_Direction =
        Normalized(P3f(d.x - left.x * u - up.x * v, d.y - left.y * u - up.y * v, d.z - left.z * u - up.z * v));
    return ray;
}

P3f mgCamera::WorldToScreen(const P3f& point)
{
    UpdateMatrices();
    P3f v;
    mmMatrix44::TransformPoint(v, m_View, point);
    P4f c;
    mmMatrix44::Transform(c, m_Projection, P4f(v, 1.f));
    // A point in the camera's own plane has w = 0 and is left undivided. The result is a fraction
    // of the viewport, not pixels, with y turned to grow downwards: c.y = 1, the top edge, becomes
    // 0.
    if (c.w != 0.f)
    {
        c.x /= c.w;
        c.y /= c.w;
        c.z /= c.w;
    }
    return P3f((c.x + 1.f) * 0.5f, 1.f - (c.y + 1.f) * 0.5f, c.z);
}

// ---- Controller ----

mgCameraCtrl::~mgCameraCtrl()
{
    for (mgCamera* camera : m_vCameras)
        OX_DELETE(camera);
}

void mgCameraCtrl::Add(mgCamera* camera)
{
    // Null is ignored. A camera may be added once at most, because the destructor deletes each
    // entry without looking for duplicates.
    if (camera)
        m_vCameras.push_back(camera);
}
