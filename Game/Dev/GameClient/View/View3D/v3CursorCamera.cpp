/*
 * Keeps the followed point as a matrix whose translation is the position, and moves it along
 * camera axes. The three Move calls fetch a frame from the display's camera and hand one axis to
 * MoveAlong, which ends in the virtual SetPosition, so an override sees these moves. Transforms
 * are stored as a binary stream or as text; both readers fill a local matrix first and replace the
 * member only after sixteen good values. The protected static helpers give derived cameras the
 * view camera's data instead of the display's.
 */
#include "v3CursorCamera.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "dbDisplayLinks.h"
#include "mgCamera.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "oxLog.h"
#include "oxStreamIO.h"
#include "oxString.h"
#include "v3Camera.h"
#include "v3CameraData.h"
#include "v3CameraManager.h"
#include "vbViewLinks.h"

const vcmViewContext* v3CursorCamera::ms_pViewContext = nullptr;

namespace
{
// The right, forward and up axes of the display's current camera, unit length;
// the world's x, y and z while there is no camera or its frame is degenerate.
void CursorCameraFrame(P3f& right, P3f& forward, P3f& up)
{
    // The world axes go in first, so the early return and a rejected frame below both leave the
    // caller a complete set.
    right = P3f(1.f, 0.f, 0.f);
    forward = P3f(0.f, 1.f, 0.f);
    up = P3f(0.f, 0.f, 1.f);
    mgCamera camera;
    if (!dbDisplayLinks::s_Get().ActiveCamera(camera))
        return;
    P3f r = -camera.GetLeft();
    P3f f = camera.GetDirection();
    P3f u = camera.GetUp();
    r.Normalize();
    f.Normalize();
    u.Normalize();
    // A unit vector has a squared length of 1 and a zero vector 0, so the 0.5 limit tells a
    // normalised axis from one that had no direction. One bad axis rejects all three, which avoids
    // mixing camera and world axes.
    auto usable = [](const P3f& v) {
        return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && v.LengthSq() > 0.5f;
    };
    if (usable(r) && usable(f) && usable(u))
    {
        right = r;
        forward = f;
        up = u;
    }
}
} // namespace

MP_IMPLEMENT_PROPERTY_SET(v3CursorCamera)
MP_IMPLEMENT_PROPERTY_ACCESSORS(v3CursorCamera, GetProperties)

void v3CursorCamera::s_FillPropertySet(mpPropertySet<v3CursorCamera>& set)
{
    set.AddVariable("CursorId", &v3CursorCamera::GetId, &v3CursorCamera::SetId, mpEFlag_READONLY, "");
    // SetPosition is virtual, so a write through this property reaches a derived camera's
    // override.
    set.AddVariable("Position", &v3CursorCamera::GetPosition, &v3CursorCamera::SetPosition, 0u, "");
}

v3CursorCamera::v3CursorCamera() = default;

v3CursorCamera::~v3CursorCamera() = default;

void v3CursorCamera::s_SetViewContext(const vcmViewContext* context) { ms_pViewContext = context; }

bool v3CursorCamera::Init() { return true; }

bool v3CursorCamera::Exit() { return true; }

bool v3CursorCamera::Ignite() { return true; }

bool v3CursorCamera::Stop() { return true; }

void v3CursorCamera::Update(const cglTimeDesc&) {}

bool v3CursorCamera::SerializeTransform(oxStreamIO& stream)
{
    if (!stream.IsLoading())
    {
        // The same stream call loads and saves through its argument, so saving works on a copy and
        // leaves the member untouched.
        mmMatrix44 written = m_Transform;
        bool ok = true;
        // The call stands to the left of && so that it still runs after an earlier failure; with
        // the operands swapped, the first failure would skip the remaining values.
        for (f32& value : written.m)
            ok = stream.SerializeF32(value) == 1 && ok;
        return ok;
    }
    mmMatrix44 read(true);
    for (f32& value : read.m)
    {
        if (stream.SerializeF32(value) != 1)
        {
            OX_ERROR("CURSORMANAGER", "v3CursorCamera <%s>: the stored transform is cut short", GetName().c_str());
            return false;
        }
        if (!std::isfinite(value))
        {
            OX_ERROR("CURSORMANAGER", "v3CursorCamera <%s>: the stored transform holds a value that is not finite",
                     GetName().c_str());
            return false;
        }
    }
    m_Transform = read;
    return true;
}

void v3CursorCamera::WriteTransformText(oxString& text)
{
    text.Append("\n");
    // The longest finite text, such as "-1.234567891e-38,", takes 17 characters and the
    // terminator, so 32 is enough. Ten significant digits are one more than an f32 needs to read
    // back unchanged.
    char value[32];
    for (u32 row = 0; row < 4; ++row)
    {
        for (u32 col = 0; col < 4; ++col)
        {
            std::snprintf(value, sizeof(value), "%.10g,", (double)m_Transform.m[row * 4 + col]);
            text.Append(value);
        }
        text.Append("\n");
    }
}

bool v3CursorCamera::ReadTransformText(const char* text, u32& position)
{
    if (!text)
        return false;
    const char* const end = text + std::strlen(text);
    const char* cursor = text + position;
    if (cursor > end)
    {
        OX_ERROR("CURSORMANAGER", "v3CursorCamera <%s>: the transform text starts past its end", GetName().c_str());
        return false;
    }
    // std::from_chars does not skip leading white space, so blanks and the line breaks between
    // rows must be stepped over before each number.
    auto skipBlanks = [&]() {
        while (cursor < end && (*cursor == ' ' || *cursor == '\t' || *cursor == '\r' || *cursor == '\n'))
            ++cursor;
    };
    mmMatrix44 read(true);
    for (u32 i = 0; i < 16; ++i)
    {
        skipBlanks();
        f32 value = 0.f;
        const std::from_chars_result parsed = std::from_chars(cursor, end, value);
        // A number too large for an f32 comes back as an error code, while "inf" and "nan" parse
        // successfully and are caught by the finite test.
        if (parsed.ec != std::errc() || !std::isfinite(value))
        {
            OX_ERROR("CURSORMANAGER", "v3CursorCamera <%s>: value %u of the transform text is not a finite number",
                     GetName().c_str(), i);
            return false;
        }
        cursor = parsed.ptr;
        skipBlanks();
        // The sixteenth value needs its comma too: "1,0" with nothing after the 0 fails at value
        // 1.
        if (cursor == end || *cursor != ',')
        {
            OX_ERROR("CURSORMANAGER", "v3CursorCamera <%s>: value %u of the transform text is not followed by a comma",
                     GetName().c_str(), i);
            return false;
        }
        ++cursor;
        read.m[i] = value;
    }
    m_Transform = read;
    // The position stops right after the last comma, so the line break that WriteTransformText
    // puts behind the fourth row is still unread.
    position = (u32)(cursor - text);
    return true;
}

// Only the translation is replaced; the rest of the matrix stays as it was.
void v3CursorCamera::SetPosition(const P3f& position) { m_Transform.SetTranslation(position); }

f32 v3CursorCamera::GetGroundHeight(f32, f32) { return 0.0f; }

void v3CursorCamera::MoveSide(f32 amount)
{
    P3f right, forward, up;
    CursorCameraFrame(right, forward, up);
    MoveAlong(right, amount);
}

void v3CursorCamera::MoveForward(f32 amount)
{
    P3f right, forward, up;
    CursorCameraFrame(right, forward, up);
    MoveAlong(forward, amount);
}

void v3CursorCamera::MoveVertical(f32 amount)
{
    P3f right, forward, up;
    CursorCameraFrame(right, forward, up);
    MoveAlong(up, amount);
}

void v3CursorCamera::OnArrow(const camEvent&) {}

// With a speed of 2 and an amount of 3 the point moves 6 units along a unit axis; a negative
// amount moves it the other way.
void v3CursorCamera::MoveAlong(const P3f& axis, f32 amount) { SetPosition(GetPosition() + axis * (m_fSpeed * amount)); }

bool v3CursorCamera::s_ViewFrame(P3f& right, P3f& up, P3f& forward, f32& speed, bool& flyby)
{
    // Only once a camera was selected: before that the view camera has not placed
    // the engine camera.
    v3CameraManager* manager = v3CameraManager::s_FindInstance();
    // Camera data can only be found through a manager, so the test on data below also covers a
    // null manager and a null camera. On false the output arguments are left unwritten.
    v3Camera* camera = manager ? manager->GetActiveCamera() : nullptr;
    const v3CameraData* data = camera ? camera->GetCameraData() : nullptr;
    if (!data)
        return false;
    manager->GetViewRight(right);
    manager->GetViewUp(up);
    manager->GetViewDirection(forward);
    speed = data->m_fStrafeSpeed;
    flyby = data->GetName() == "FLYBY";
    return true;
}

const v3CameraData* v3CursorCamera::s_CurrentCameraData()
{
    v3CameraManager* manager = v3CameraManager::s_FindInstance();
    v3Camera* camera = manager ? manager->GetActiveCamera() : nullptr;
    return camera ? camera->GetCameraData() : nullptr;
}

bool v3CursorCamera::s_IsCapsLockOn()
{
    // VK_CAPITAL of the window system.
    constexpr u32 kCapsLockKey = 0x14;
    // The key query is a link that may be unset; Caps Lock then counts as off.
    const auto toggled = vbViewLinks::s_Get().m_pfnIsKeyToggled;
    return toggled && toggled(kCapsLockKey);
}

void v3CursorCamera::Shift(P3f direction, f32 speed, f32 amount)
{
    // Written as !(length > 0) so that a NaN length is refused as well as zero. Dividing by either
    // would put non-finite values into the translation.
    const f32 length = direction.Length();
    if (!(length > 0.f) || !std::isfinite(length))
        return;
    direction = direction * (1.f / length);
    // Writes the matrix directly, so neither a SetPosition override nor m_fSpeed takes part; the
    // caller supplies the speed.
    m_Transform.SetTranslation(m_Transform.GetTranslation() + direction * (speed * amount));
}
