#pragma once
// The script table CameraAPI: the camera by name, camera frames restored from
// their text, the camera aimed at a direction or a point, turned, stepped along
// its zoom list, and its name, position and yaw read back. The work is the view's
// camera manager's and its active cursor camera's; without them a call does
// nothing (readers give "" or 0).
#include "LuaPlus.h"
#include "ascScriptBaseAPI.h"
#include "oxString.h"
#include "oxTypes.h"

class ascCameraAPI : public ascScriptBaseAPI
{
public:
    // The script manager's factory of this table's object.
    static ascScriptBaseAPI* s_Create();

    bool Register() override;

    // The camera data of that name becomes current and the camera takes its settings,
    // its pitch goal the middle of the data's pitch range.
    void SetCameraName(const char* name);
    // The current camera data's name; the text lasts until the next call.
    const char* GetCameraName();
    // A frame text: the cursor camera's own part, then the yaw, one separator
    // character and the pitch, which the camera takes at once. Text that does not
    // decode is an Error on "SCRIPTAPI" and leaves the camera's angles.
    void SetCameraFrame(const char* frame);
    // Turns the camera the short way toward the direction's heading, its pitch goal
    // the direction's elevation.
    void SetCameraPlanetDir(f32 x, f32 y, f32 z);
    // Appends the camera's eye position x, y, z to the table (GetCameraPos too).
    void GetCameraPlanetPos(LuaPlus::LuaObject table);
    // The active cursor camera moves to the point.
    void SetCameraTarget(f32 x, f32 y, f32 z);
    // Adds to the pending yaw (scaled and signed by the camera data).
    void Rotate(f32 amount);
    // Adds to the pitch goal (scaled and signed by the camera data), kept in its range.
    void RotateVertical(f32 amount);
    // One step along the current camera list.
    void ZoomIn();
    void ZoomOut();
    // The current yaw in degrees.
    f32 GetRotation();

private:
    oxString m_sCameraName;
};
