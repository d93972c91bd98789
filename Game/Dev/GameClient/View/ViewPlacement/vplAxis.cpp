/*
 * Runs up to three handles as one gizmo with a single position, scale and selection. Each frame
 * goes through Frame, which sizes the handles, picks under the ray and then draws, in that order.
 * The selection itself lives in the handles, and Pick here clears the losers so that one winner
 * remains. A drag builds on that selection: BeginDrag first, then GetTranslation or GetRotation
 * with each new ray, while the dragging flag set by the owner holds picking off.
 */
#include "vplAxis.h"

#include <cfloat>

#include "cbPools.h"
#include "dbCursorManager.h"
#include "dbDisplayManager.h"
#include "oxMem.h"
#include "v3Camera.h"
#include "v3CameraManager.h"
#include "vplAxisPlaneHandle.h"
#include "vplAxisRotateHandle.h"
#include "vplAxisTranslateHandle.h"

namespace
{
// The cursor display's ray; false without a display manager or cursor display.
bool CursorRay(vplPlacementRay& out)
{
    const dbDisplayManager* display = dbDisplayManager::s_FindInstance();
    const dbCursorManager* cursor = display ? display->GetCursorDisplay() : nullptr;
    if (!cursor)
        return false;
    out.m_Origin = cursor->GetRay().m_Origin;
    out.m_Direction = cursor->GetRay().m_Direction;
    return true;
}

// The active camera's eye; false without one.
bool CameraPosition(P3f& out)
{
    const v3CameraManager* cameras = v3CameraManager::s_FindInstance();
    const v3Camera* camera = cameras ? cameras->GetActiveCamera() : nullptr;
    if (!camera)
        return false;
    out = camera->GetEyePosition();
    return true;
}
} // namespace

vplAxis::~vplAxis() { Release(); }

bool vplAxis::Init(bool withArrows, bool withRotation, bool withPlanes)
{
    // Without this, a second Init would overwrite the pointers of handles that still exist.
    Release();
    if (withArrows)
        m_apHandles[E_HANDLE_ARROWS] = OX_NEW(E_POOL_VIEW) vplAxisTranslateHandle();
    if (withRotation)
        m_apHandles[E_HANDLE_ROTATION] = OX_NEW(E_POOL_VIEW) vplAxisRotateHandle();
    if (withPlanes)
        m_apHandles[E_HANDLE_PLANES] = OX_NEW(E_POOL_VIEW) vplAxisPlaneHandle();
    // New handles start at their own default position, so they are given the stored one;
    // SetPosition therefore works before Init as well as after it.
    for (vplAxisHandle* handle : m_apHandles)
        if (handle)
            handle->SetPosition(m_Position.x, m_Position.y, m_Position.z);
    return true;
}

bool vplAxis::Release()
{
    // Taken by reference so that the null lands in the array. That lets the destructor, or another
    // Init, call Release again after the owner has.
    for (vplAxisHandle*& handle : m_apHandles)
        if (handle)
        {
            OX_DELETE(handle);
            handle = nullptr;
        }
    return true;
}

void vplAxis::Reset()
{
    for (vplAxisHandle* handle : m_apHandles)
        if (handle)
            handle->Deselect();
}

void vplAxis::SetPosition(f32 x, f32 y, f32 z)
{
    m_Position = P3f(x, y, z);
    for (vplAxisHandle* handle : m_apHandles)
        if (handle)
            handle->SetPosition(x, y, z);
}

// Starting a drag does not set m_bDragging; the owner does that with SetDragging, and until then
// Frame goes on picking.
bool vplAxis::BeginDrag(const vplPlacementRay& ray)
{
    for (vplAxisHandle* handle : m_apHandles)
        if (handle && handle->BeginDrag(ray))
            return true;
    return false;
}

P3f vplAxis::GetTranslation(const vplPlacementRay& ray)
{
    P3f step(0.f, 0.f, 0.f);
    // A handle may move itself by the step it returns, as the plane handle does, but m_Position
    // and the other handles stay put until SetPosition is called.
    for (vplAxisHandle* handle : m_apHandles)
        if (handle && handle->GetSelected() != -1)
            step = handle->GetTranslation(ray);
    return step;
}

mmQuat vplAxis::GetRotation(const vplPlacementRay& ray)
{
    vplAxisHandle* rotation = m_apHandles[E_HANDLE_ROTATION];
    return rotation ? rotation->GetRotation(ray) : mmQuat();
}

bool vplAxis::Pick()
{
    vplPlacementRay ray;
    if (!CursorRay(ray))
        return false;
    // CameraPosition leaves its argument alone when there is no active camera, so distances are
    // then measured from the ray's origin.
    P3f camera = ray.m_Origin;
    CameraPosition(camera);
    return Pick(camera, ray);
}

bool vplAxis::Pick(const P3f& camera, const vplPlacementRay& ray)
{
    f32 best = FLT_MAX;
    for (u32 place = 0; place < E_HANDLE_COUNT; ++place)
    {
        vplAxisHandle* handle = m_apHandles[place];
        P3f hit;
        if (!handle || !handle->Pick(ray, hit))
            continue;
        const f32 distance = P3f::Distance(camera, hit);
        if (distance < best)
        {
            // The new nearest hit takes the selection from the handles before it. With hits at 10
            // (arrows), 8 (rings) and 9 (planes), the rings clear the arrows and set best to 8,
            // then the planes fail the comparison and clear themselves.
            for (u32 earlier = 0; earlier < place; ++earlier)
                if (m_apHandles[earlier])
                    m_apHandles[earlier]->Deselect();
            best = distance;
        }
        else
            handle->Deselect();
    }
    return GetSelectedHandle() != -1;
}

void vplAxis::Update()
{
    vplPlacementRay ray;
    const bool hasRay = CursorRay(ray);
    P3f camera = ray.m_Origin;
    const bool hasCamera = CameraPosition(camera);
    // At distance 50 the scale is 0.5. Without an active camera the last scale is passed on,
    // because the ray's origin standing in for the eye serves only to compare picks.
    Frame(hasCamera ? s_ScaleAt(P3f::Distance(m_Position, camera)) : m_fScale, camera, hasRay ? &ray : nullptr);
}

void vplAxis::Update(const P3f& camera, const vplPlacementRay& ray)
{
    Frame(s_ScaleAt(P3f::Distance(m_Position, camera)), camera, &ray);
}

void vplAxis::Frame(f32 scale, const P3f& camera, const vplPlacementRay* ray)
{
    // The pick geometry at this frame's scale, so that what is picked is what is drawn.
    m_fScale = scale;
    for (vplAxisHandle* handle : m_apHandles)
        if (handle)
            handle->SetScale(scale);
    // A pick during a drag could clear the selection or hand it to another part as soon as the
    // cursor left the grabbed one, and the drag would lose its axis.
    if (ray && !m_bDragging)
        Pick(camera, *ray);
    const vplPlacementRay drawn = ray ? *ray : vplPlacementRay();
    for (vplAxisHandle* handle : m_apHandles)
        if (handle)
            handle->Update(drawn);
}

s32 vplAxis::GetSelectedHandle() const
{
    for (u32 place = 0; place < E_HANDLE_COUNT; ++place)
        if (m_apHandles[place] && m_apHandles[place]->GetSelected() != -1)
            return (s32)place;
    return -1;
}
