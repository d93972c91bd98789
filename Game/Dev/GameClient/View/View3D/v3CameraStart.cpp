// Where the camera starts when a city's game scene is made: over the city's built area,
// at its camera data's start distance and pitch, inside the landscape; and the camera's
// place logged when the manager stops.
#include <algorithm>
#include <cmath>
#include <limits>

#include "ceEntity.h"
#include "ceEntityManager.h"
#include "cmNotificationIds.h"
#include "ggManager.h"
#include "lgManager.h"
#include "lndLandscape.h"
#include "mgCamera.h"
#include "mmPnt.h"
#include "oxLog.h"
#include "sbCoEntityPosition.h"
#include "sbScene.h"
#include "slvCoLevel.h"
#include "stCoTransportJunction.h"
#include "stTransportManager.h"
#include "v3Camera.h"
#include "v3CameraData.h"
#include "v3CameraManager.h"
#include "v3CursorCamera.h"
#include "v3CursorManager.h"
#include "vbViewManager.h"
#include "vcmCommandBase.h"

namespace
{
constexpr const char* kCameraStartModule = "CAMERAMANAGER";

// The box starts inside out, with its lows at the largest f32 and its highs at the most negative
// one, so the first point added sets all four sides whatever its sign. m_bAny tells an untouched
// box from a real one; without it the starting values would pass for a city.
struct StartBounds
{
    f32 m_fMinX = std::numeric_limits<f32>::max();
    f32 m_fMinY = std::numeric_limits<f32>::max();
    f32 m_fMaxX = -std::numeric_limits<f32>::max();
    f32 m_fMaxY = -std::numeric_limits<f32>::max();
    bool m_bAny = false;

    void Add(const P3f& p)
    {
        // One infinite coordinate would leave the box without a finite midpoint, so such a point
        // is dropped whole and does not set m_bAny. The height is not checked because the box is
        // flat.
        if (!std::isfinite(p.x) || !std::isfinite(p.y))
            return;
        m_fMinX = std::min(m_fMinX, p.x);
        m_fMinY = std::min(m_fMinY, p.y);
        m_fMaxX = std::max(m_fMaxX, p.x);
        m_fMaxY = std::max(m_fMaxY, p.y);
        m_bAny = true;
    }
};

// The context's own cursor manager comes first and the global instance stands in when any link on
// the way is null. The result can still be null, which StartOverCity checks.
v3CursorManager* StartCursors(const vcmViewContext* context)
{
    v3CursorManager* cursors =
        context && context->m_pViewManager ? context->m_pViewManager->GetCursorManager() : nullptr;
    return cursors ? cursors : v3CursorManager::s_FindInstance();
}

// Holds one axis within -half..half, for a landscape centred on the origin: with half 512, 700
// becomes 512 and -700 becomes -512.
f32 StartClampAxis(f32 value, f32 half)
{
    // Written as a negated comparison so that a NaN half is caught together with zero and negative
    // ones. Such a size gives no usable limit, and the value passes through unchanged.
    if (!(half > 0.f) || !std::isfinite(half))
        return value;
    return std::min(std::max(value, -half), half);
}
} // namespace

// A true m_bCityCamera is what later lets LogCameraAtStop write its line. When StartOverCity
// returns false the flag keeps the value it had.
void v3CameraManager::OnNotify(s32 type, s32 param, void* data)
{
    cmBaseManager::OnNotify(type, param, data);
    if (type == E_NOTIFY_SCENE_CREATED && param == sbESceneType_GAME && StartOverCity())
        m_bCityCamera = true;
}

// Takes the middle of the box around all points, not their average, so a dense quarter does not
// pull the start towards itself: points at x 0, 10 and 200 give 100, not 70. When nothing was
// added, out is left untouched and the caller's own default stands.
bool v3CameraManager::s_GetBuiltAreaCentre(P3f& out)
{
    StartBounds bounds;
    if (const stTransportManager* transport = stTransportManager::s_FindInstance())
        for (const stCoTransportJunction* junction : transport->GetJunctions())
            if (junction)
            {
                P3f centre(0.f, 0.f, 0.f);
                junction->GetCenter(centre);
                bounds.Add(centre);
            }
    if (const ceEntityManager* entities = ceEntityManager::s_FindInstance())
        for (ceEntity* entity : entities->GetListedEntities())
        {
            // Entities of other scenes and entities carrying the slvCoLevel component add no
            // point, so their positions cannot shift the centre.
            if (!entity || entity->GetScene() != sbESceneType_GAME ||
                entity->GetComponent(slvCoLevel::E_COMPONENT_TYPE))
                continue;
            // The cast gives null both for an entity without the component and for a component of
            // another class; either way the entity is passed over.
            if (const auto* position =
                    dynamic_cast<const sbCoEntityPosition*>(entity->GetComponent(sbCoEntityPosition::E_COMPONENT_TYPE)))
                bounds.Add(position->GetPosition());
        }
    if (!bounds.m_bAny)
        return false;
    // The zero height is a placeholder: StartOverCity replaces it with the ground height at the
    // final point.
    out = P3f((bounds.m_fMinX + bounds.m_fMaxX) * 0.5f, (bounds.m_fMinY + bounds.m_fMaxY) * 0.5f, 0.f);
    return true;
}

// Takes half sizes, not full ones. With a half size of (512, 512), a start of (700, -100) becomes
// (512, -100), and the warning prints the landscape as 1024 x 1024. The height passes through
// unclamped.
P3f v3CameraManager::s_ClampStart(const P3f& start, const P2f& halfSize)
{
    P3f point = start;
    if (!std::isfinite(point.x) || !std::isfinite(point.y) || !std::isfinite(point.z))
    {
        OX_WARNING(kCameraStartModule,
                   "v3CameraManager: the camera start is not a finite point; it starts at the origin");
        return P3f(0.f, 0.f, 0.f);
    }
    point.x = StartClampAxis(point.x, halfSize.x);
    point.y = StartClampAxis(point.y, halfSize.y);
    // Exact comparison works here because the clamp hands back the very same value when it lies
    // within the limits.
    if (point.x != start.x || point.y != start.y)
        OX_WARNING(kCameraStartModule,
                   "v3CameraManager: the camera start (%g, %g) lies outside the landscape (%g x %g m); it starts at "
                   "(%g, %g)",
                   (double)start.x, (double)start.y, (double)(2.f * halfSize.x), (double)(2.f * halfSize.y),
                   (double)point.x, (double)point.y);
    return point;
}

// Wants the farthest distance and the middle of the pitch range: pitch limits 0.5 and 1.0 with
// distance limits 50 and 400 give pitch 0.75 and distance 400, without a warning.
void v3CameraManager::s_GetStartView(const v3CameraData& data, f32& distance, f32& pitch)
{
    // The limits are put in order first, since clamping to a reversed range would give a wrong
    // result. With the distance limits swapped to 400 and 50, the wanted distance is 50, which is
    // kept, and the warning below reports the swap.
    const f32 pitchLow = std::min(data.m_fPitchMin, data.m_fPitchMax);
    const f32 pitchHigh = std::max(data.m_fPitchMin, data.m_fPitchMax);
    const f32 distanceLow = std::min(data.m_fDistanceMin, data.m_fDistanceMax);
    const f32 distanceHigh = std::max(data.m_fDistanceMin, data.m_fDistanceMax);
    const f32 wantedPitch = (data.m_fPitchMin + data.m_fPitchMax) * 0.5f;
    const f32 wantedDistance = data.m_fDistanceMax;
    // Looking straight down or up leaves no horizon to orbit: a quarter turn at most.
    constexpr f32 kQuarter = 1.5707964f;
    // The quarter-turn limit is applied last, so it wins over the camera data: pitch limits 1.5
    // and 2.0 want 1.75 and end at 1.5707964.
    pitch = std::min(std::max(std::min(std::max(wantedPitch, pitchLow), pitchHigh), -kQuarter), kQuarter);
    distance = std::min(std::max(wantedDistance, distanceLow), distanceHigh);
    // A NaN limit passes through the min and max calls above, because comparisons with NaN are
    // false, so it has to be caught here.
    if (!std::isfinite(pitch))
        pitch = 0.f;
    if (!std::isfinite(distance) || distance < 0.f)
        distance = 0.f;
    if (pitch != wantedPitch || distance != wantedDistance || data.m_fPitchMin > data.m_fPitchMax ||
        data.m_fDistanceMin > data.m_fDistanceMax)
        OX_WARNING(kCameraStartModule,
                   "v3CameraManager: the camera <%s> starts outside its limits (distance %g in %g..%g, pitch %g in "
                   "%g..%g degrees); it starts at distance %g, pitch %g",
                   data.GetName().c_str(), (double)wantedDistance, (double)data.m_fDistanceMin,
                   (double)data.m_fDistanceMax, (double)(wantedPitch * 57.29578f), (double)data.GetPitchMinDegrees(),
                   (double)data.GetPitchMaxDegrees(), (double)distance, (double)(pitch * 57.29578f));
}

// Nothing is changed until the camera, its data and the cursor camera are all found; false means
// that the camera was left as it was.
bool v3CameraManager::StartOverCity()
{
    v3CameraData* data = GetCurrentCameraData();
    v3CursorManager* cursors = StartCursors(m_pViewContext);
    v3CursorCamera* target = cursors ? cursors->GetCursorCamera() : nullptr;
    if (!m_pCamera || !data || !target)
        return false;
    P3f start(0.f, 0.f, 0.f);
    // The result can be ignored: with nothing built, start keeps the origin set above.
    s_GetBuiltAreaCentre(start);
    const ggManager* graphics = ggManager::s_GetInstanceIfAny();
    const lgManager* landscapes = graphics ? graphics->GetLandscapeManager() : nullptr;
    if (const lndLandscape* landscape = landscapes ? landscapes->GetLandscape() : nullptr)
    {
        const P2f size = landscape->GetSize();
        start = s_ClampStart(start, P2f(size.x * 0.5f, size.y * 0.5f));
    }
    // The ground is looked up after the clamp, so that the height belongs to the point really
    // used.
    start.z = target->GetGroundHeight(start.x, start.y);
    if (!std::isfinite(start.z))
        start.z = 0.f;
    target->SetPosition(start);
    // The order matters: the target is already in place, Snap follows the new camera data, and the
    // start distance and pitch are set after Snap so that they are the last word.
    m_pCamera->SetCameraData(data);
    m_pCamera->Snap();
    f32 distance = 0.f, pitch = 0.f;
    s_GetStartView(*data, distance, pitch);
    m_pCamera->SetCurrent(v3Camera::k_iDistance, distance);
    m_pCamera->SetCurrent(v3Camera::k_iPitch, pitch);
    // Under an inertial yaw the goal is the turn still to make: none once the camera has
    // its heading (Snap leaves the heading itself there, which would turn it three quarters).
    if (data->m_eYaw == v3ECameraUpdate_INERTIA)
        m_pCamera->SetCurrent(v3Camera::k_iYaw, m_pCamera->GetCurrent(v3Camera::k_iYaw));
    // An update of zero seconds applies the values just set without letting time pass, before the
    // eye is read for the log.
    m_pCamera->Update(0.f);
    const P3f eye = m_pCamera->GetEyePosition();
    OX_INFO(kCameraStartModule,
            "v3CameraManager: the camera <%s> starts over (%g, %g) at distance %g, pitch %g degrees, eye (%g, %g, %g)",
            data->GetName().c_str(), (double)start.x, (double)start.y, (double)distance, (double)(pitch * 57.29578f),
            (double)eye.x, (double)eye.y, (double)eye.z);
    return true;
}

void v3CameraManager::LogCameraAtStop() const
{
    const v3CameraData* data = GetCurrentCameraData();
    // Stays silent unless StartOverCity has succeeded at least once, so a run without a city
    // leaves no camera line.
    if (!m_bCityCamera || !m_pCamera || !data)
        return;
    const mgCamera& camera = m_pCamera->GetEngineCamera();
    const P3f eye = m_pCamera->GetEyePosition();
    const P3f pivot = m_pCamera->GetPivotPosition();
    // The matrices are printed with nine significant digits, enough to read back the exact f32;
    // the points use %g and its six digits.
    const f32* v = camera.m_View.m;
    const f32* p = camera.m_Projection.m;
    // Sixteen values each, in memory order: what a player's report or a test projects with.
    OX_INFO(kCameraStartModule,
            "v3CameraManager: the camera <%s> stops with eye (%g, %g, %g), pivot (%g, %g, %g); view %.9g %.9g %.9g "
            "%.9g %.9g %.9g %.9g %.9g %.9g %.9g %.9g %.9g %.9g %.9g %.9g %.9g; projection %.9g %.9g %.9g %.9g %.9g "
            "%.9g %.9g %.9g %.9g %.9g %.9g %.9g %.9g %.9g %.9g %.9g",
            data->GetName().c_str(), (double)eye.x, (double)eye.y, (double)eye.z, (double)pivot.x, (double)pivot.y,
            (double)pivot.z, (double)v[0], (double)v[1], (double)v[2], (double)v[3], (double)v[4], (double)v[5],
            (double)v[6], (double)v[7], (double)v[8], (double)v[9], (double)v[10], (double)v[11], (double)v[12],
            (double)v[13], (double)v[14], (double)v[15], (double)p[0], (double)p[1], (double)p[2], (double)p[3],
            (double)p[4], (double)p[5], (double)p[6], (double)p[7], (double)p[8], (double)p[9], (double)p[10],
            (double)p[11], (double)p[12], (double)p[13], (double)p[14], (double)p[15]);
}
