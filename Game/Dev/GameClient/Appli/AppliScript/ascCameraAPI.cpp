/*
 * Registers a Lua table whose functions steer and read the view's cameras through the camera
 * manager, its active camera and the cursor camera. No camera pointer is kept between calls; the
 * managers are looked up anew, and a missing one usually ends the call quietly. Yaw is held in
 * radians, and GetRotation alone converts it to degrees. SetCameraFrame writes the current angles,
 * while SetCameraPlanetDir writes goals. The only state of the object itself is the name text that
 * GetCameraName returns.
 */
#include "ascCameraAPI.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "cbPools.h"
#include "mmPnt.h"
#include "oxFixedString.h"
#include "oxLog.h"
#include "oxMem.h"
#include "v3Camera.h"
#include "v3CameraData.h"
#include "v3CameraManager.h"
#include "v3CursorCamera.h"
#include "v3CursorManager.h"

namespace
{
const char* const kCameraApiModule = "SCRIPTAPI";
// Radians to degrees, as the table gives the yaw.
constexpr f32 kCameraApiDegreesPerRadian = 57.295776f;

// A missing manager and a manager without an active camera both give null, so callers need a
// single test.
v3Camera* CameraApiCamera()
{
    v3CameraManager* cameras = v3CameraManager::s_FindInstance();
    return cameras ? cameras->GetActiveCamera() : nullptr;
}

v3CursorCamera* CameraApiCursorCamera()
{
    v3CursorManager* cursors = v3CursorManager::s_FindInstance();
    return cursors ? cursors->GetCursorCamera() : nullptr;
}

// A finite number at text + position; position moves past it. False (position
// kept) when none is there.
bool CameraApiReadNumber(const char* text, u32& position, f32& value)
{
    const char* start = text + position;
    char* end = nullptr;
    // strtof leaves end at start when it finds no number, and it also accepts "inf" and "nan",
    // which the finite test turns away. Leading blanks are skipped and count towards the new
    // position.
    const f32 read = std::strtof(start, &end);
    if (end == start || !std::isfinite(read))
        return false;
    value = read;
    position += (u32)(end - start);
    return true;
}
} // namespace

ascScriptBaseAPI* ascCameraAPI::s_Create() { return OX_NEW(E_POOL_APPLI) ascCameraAPI(); }

bool ascCameraAPI::Register()
{
    const char* const t = "CameraAPI";
    RegisterTable(t);
    RegisterFunction(t, "SetCameraName", &ascCameraAPI::SetCameraName);
    RegisterFunction(t, "GetCameraName", &ascCameraAPI::GetCameraName);
    RegisterFunction(t, "SetCameraFrame", &ascCameraAPI::SetCameraFrame);
    RegisterFunction(t, "SetCameraPlanetDir", &ascCameraAPI::SetCameraPlanetDir);
    RegisterFunction(t, "GetCameraPlanetPos", &ascCameraAPI::GetCameraPlanetPos);
    RegisterFunction(t, "GetCameraPos", &ascCameraAPI::GetCameraPlanetPos);
    RegisterFunction(t, "SetCameraTarget", &ascCameraAPI::SetCameraTarget);
    RegisterFunction(t, "Rotate", &ascCameraAPI::Rotate);
    RegisterFunction(t, "RotateVertical", &ascCameraAPI::RotateVertical);
    RegisterFunction(t, "ZoomIn", &ascCameraAPI::ZoomIn);
    RegisterFunction(t, "ZoomOut", &ascCameraAPI::ZoomOut);
    RegisterFunction(t, "GetRotation", &ascCameraAPI::GetRotation);
    return ascScriptBaseAPI::Register();
}

void ascCameraAPI::SetCameraName(const char* name)
{
    v3CameraManager* cameras = v3CameraManager::s_FindInstance();
    if (!cameras)
        return;
    // A null name is looked up as an empty one. A negative index means no match, and the current
    // camera then stays as it is.
    const s32 index = cameras->FindCamera(oxFixedString(name ? name : ""), true);
    if (index < 0)
        return;
    cameras->SelectCamera(index);
    // The active camera is fetched after SelectCamera, so the settings go to whichever camera is
    // active once the selection is made.
    if (v3Camera* camera = cameras->GetActiveCamera())
        camera->ApplyCameraData(true);
}

const char* ascCameraAPI::GetCameraName()
{
    // Clearing first makes a missing manager or missing data read as "", not as the name from an
    // earlier call.
    m_sCameraName.Clear();
    if (v3CameraManager* cameras = v3CameraManager::s_FindInstance())
        if (const v3CameraData* data = cameras->GetCurrentCameraData())
            m_sCameraName = data->GetName().c_str();
    return m_sCameraName.c_str();
}

void ascCameraAPI::SetCameraFrame(const char* frame)
{
    const char* text = frame ? frame : "";
    u32 position = 0;
    v3CursorCamera* cursor = CameraApiCursorCamera();
    // ReadTransformText is given position to move past the cursor's part, and the yaw is read from
    // there. Having no cursor camera ends in the same error as a text that does not decode.
    if (!cursor || !cursor->ReadTransformText(text, position))
    {
        OX_ERROR(kCameraApiModule, "SetCameraFrame: impossible to decode cursor frame : <%s>", text);
        return;
    }
    f32 yaw = 0.f;
    f32 pitch = 0.f;
    bool read = CameraApiReadNumber(text, position, yaw);
    // One separator character of any kind stands between the two angles.
    if (read)
    {
        // The zero byte must not be stepped over, or the pitch would be read from beyond the text.
        // With "0.5;1.2" left, the yaw stops at ";", one step passes it and the pitch reads 1.2.
        read = text[position] != 0;
        if (read)
            ++position;
    }
    read = read && CameraApiReadNumber(text, position, pitch);
    if (!read)
    {
        OX_ERROR(kCameraApiModule, "SetCameraFrame: impossible to decode frame : <%s>", text);
        return;
    }
    // Both angles are known to be good before either is set, so a bad pitch cannot leave the
    // camera with only a new yaw.
    if (v3Camera* camera = CameraApiCamera())
    {
        camera->SetCurrent(v3Camera::k_iYaw, yaw);
        camera->SetCurrent(v3Camera::k_iPitch, pitch);
    }
}

void ascCameraAPI::SetCameraPlanetDir(f32 x, f32 y, f32 z)
{
    v3Camera* camera = CameraApiCamera();
    if (!camera)
        return;
    P3f direction(x, y, z);
    // A zero or non-finite length is not divided by. The direction (0, 0, 0) stays as it is and
    // gives yaw acos(0), a quarter turn, and pitch 0.
    const f32 length = std::sqrt(x * x + y * y + z * z);
    if (length > 0.f && std::isfinite(length))
        direction = P3f(x / length, y / length, z / length);
    f32 planeX = direction.x;
    f32 planeY = direction.y;
    const f32 planeLength = std::sqrt(planeX * planeX + planeY * planeY);
    if (planeLength > 0.f)
    {
        planeX /= planeLength;
        planeY /= planeLength;
    }
    // Rounding can push a normalised component just past 1, where acos and asin give NaN, hence
    // the clamps. acos covers only 0 to pi, so the sign of y picks the half turn: (0, -2, 0) gives
    // yaw -pi/2 and pitch 0, and (3, 0, 4) gives yaw 0 and pitch asin(0.8).
    f32 yaw = std::acos(std::fmax(-1.f, std::fmin(1.f, planeX)));
    if (planeY < 0.f)
        yaw = -yaw;
    camera->SetGoal(v3Camera::k_iYaw, yaw);
    camera->SetGoal(v3Camera::k_iPitch, std::asin(std::fmax(-1.f, std::fmin(1.f, direction.z))));
}

void ascCameraAPI::GetCameraPlanetPos(LuaPlus::LuaObject table)
{
    if (!table.IsTable())
    {
        OX_ERROR(kCameraApiModule, "CameraAPI:GetCameraPos: the argument is not a table, nothing appended");
        return;
    }
    v3Camera* camera = CameraApiCamera();
    if (!camera)
        return;
    const P3f& eye = camera->GetEyePosition();
    // The end is taken once, before the writes lengthen the table. A table with two entries
    // receives x, y and z at 3, 4 and 5.
    const int first = table.GetN() + 1;
    table.SetNumber(first, eye.x);
    table.SetNumber(first + 1, eye.y);
    table.SetNumber(first + 2, eye.z);
}

void ascCameraAPI::SetCameraTarget(f32 x, f32 y, f32 z)
{
    // NaN and infinity are stopped here so that they do not reach the cursor camera's position.
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z))
    {
        OX_ERROR(kCameraApiModule, "CameraAPI:SetCameraTarget: (%g, %g, %g) is no point, the target stays", x, y, z);
        return;
    }
    if (v3CursorCamera* cursor = CameraApiCursorCamera())
        cursor->SetPosition(P3f(x, y, z));
}

void ascCameraAPI::Rotate(f32 amount)
{
    if (v3Camera* camera = CameraApiCamera())
        camera->Yaw(amount);
}

void ascCameraAPI::RotateVertical(f32 amount)
{
    if (v3Camera* camera = CameraApiCamera())
        camera->Pitch(amount);
}

void ascCameraAPI::ZoomIn()
{
    // Zooming changes the selected camera and not a distance: in is the next entry and out the
    // previous one, so the list's order decides what zooming means.
    if (v3CameraManager* cameras = v3CameraManager::s_FindInstance())
        cameras->NextCamera();
}

void ascCameraAPI::ZoomOut()
{
    if (v3CameraManager* cameras = v3CameraManager::s_FindInstance())
        cameras->PreviousCamera();
}

f32 ascCameraAPI::GetRotation()
{
    v3Camera* camera = CameraApiCamera();
    // A yaw of pi/2 reads as about 90. The 0 given without a camera looks the same as a true yaw
    // of 0.
    return camera ? camera->GetCurrent(v3Camera::k_iYaw) * kCameraApiDegreesPerRadian : 0.f;
}
