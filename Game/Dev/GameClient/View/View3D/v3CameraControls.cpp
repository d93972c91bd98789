// The camera manager's controls: its input actions, its frame update and its
// script table.
#include <cmath>
#include <vector>

#include "camActionMapper.h"
#include "camEvent.h"
#include "cbGlobalSettings.h"
#include "cbSettingDecl.h"
#include "cglTimeDesc.h"
#include "csScriptDispatch.h"
#include "csLuaState.h"
#include "csScriptDoc.h"
#include "csScriptManager.h"
#include "dbCursorManager.h"
#include "dbDisplayManager.h"
#include "dsSceneManager.h"
#include "ggManager.h"
#include "lgManager.h"
#include "lndLandscape.h"
#include "mgCamera.h"
#include "mgEngineDx.h"
#include "mmMatrix44.h"
#include "mmTransform.h"
#include "oxLog.h"
#include "v3Camera.h"
#include "v3CameraData.h"
#include "v3CameraManager.h"
#include "v3CursorCamera.h"
#include "v3CursorManager.h"
#include "vbActionMapManager.h"
#include "vbViewManager.h"
#include "vcmCommandBase.h"

namespace
{
constexpr const char* kCameraControlsModule = "CAMERAMANAGER";

constexpr cbSettingDecl kCameraControlSettings[] = {
    cbSettingDecl::Bool("Interface/ScreenBorderScrolling", "1"),
};

// These are the Windows virtual-key codes of the arrow keys; event codes carry them shifted left
// by eight bits.
enum : u32
{
    E_CAMERA_KEY_LEFT = 0x25,
    E_CAMERA_KEY_UP = 0x26,
    E_CAMERA_KEY_RIGHT = 0x27,
    E_CAMERA_KEY_DOWN = 0x28,
};

// An arrow key held with Control alone, polled every frame.
constexpr u32 CameraCtrlArrow(u32 key)
{
    // The key sits above the event kind in the low byte, so Right, 0x27, contributes 0x2700.
    return camEEventFlag_HELD | camEEventFlag_CTRL | camEEventFlag_KEYBOARD | (key << 8) | camEEventKind_KEYDOWN;
}

typedef void (v3CameraManager::*CameraHandler)(const camEvent&);

// One row of the action table. Rows are also addressed by position, in the input order list and in
// the callbacks of DeclareActions, so moving a row means changing those indices too.
struct CameraAction
{
    const char* m_szName;
    // Null for actions whose manager method takes no event; the callback picks that method by
    // name.
    CameraHandler m_pHandler;
    u32 m_uInput;
};

// Declaration order, with the default input of each.
const CameraAction kCameraActions[] = {
    {"CameraRotateAround", &v3CameraManager::RotateAround, camEEventFlag_MBUTTON | camEEventFlag_MOUSE | 0x04},
    {"CameraRotateAroundX", &v3CameraManager::RotateAroundX, CameraCtrlArrow(E_CAMERA_KEY_RIGHT)},
    {"CameraRotateAroundXNeg", &v3CameraManager::RotateAroundXNeg, CameraCtrlArrow(E_CAMERA_KEY_LEFT)},
    {"CameraRotateAroundY", &v3CameraManager::RotateAroundY, CameraCtrlArrow(E_CAMERA_KEY_UP)},
    {"CameraRotateAroundYNeg", &v3CameraManager::RotateAroundYNeg, CameraCtrlArrow(E_CAMERA_KEY_DOWN)},
    {"CameraWheel", &v3CameraManager::ZoomToCursor, 0x00020007},
    {"CameraZoomIn", nullptr, 0x00012201},
    {"CameraZoomOut", nullptr, 0x00012101},
    {"CameraSwitch", nullptr, 0x00014301},
};
// The order the default inputs are added in (indices into the table).
const u32 kCameraInputOrder[] = {2, 1, 3, 4, 0, 5, 6, 7, 8};

// Prefers the cursor manager of the view context and falls back to the global instance; null when
// neither exists.
v3CursorManager* CameraCursors(const vcmViewContext* context)
{
    v3CursorManager* cursors =
        context && context->m_pViewManager ? context->m_pViewManager->GetCursorManager() : nullptr;
    return cursors ? cursors : v3CursorManager::s_FindInstance();
}

// The same lookup for the displayed cursor, which supplies the mouse position.
dbCursorManager* CameraDisplayCursor(const vcmViewContext* context)
{
    dbCursorManager* display =
        context && context->m_pDisplayManager ? context->m_pDisplayManager->GetCursorDisplay() : nullptr;
    return display ? display : dbCursorManager::s_FindInstance();
}
} // namespace

cbSettingTable v3CameraManager::s_GetSettings() { return cbMakeSettingTable(kCameraControlSettings); }

// Reads the border scrolling setting, then declares the actions, sets their callbacks and adds the
// default inputs. The setting comes before the mapper test, so it is read even without a mapper;
// without global settings the flag keeps its value.
void v3CameraManager::DeclareActions(const cmIgniteContext& context)
{
    if (cbGlobalSettings* settings = cbGlobalSettings::s_GetInstanceIfAny())
        m_bScreenBorderScrolling = settings->GetBoolOrAdd(
            cbDeclared(kCameraControlSettings, "Interface/ScreenBorderScrolling").m_szPath, true);
    camActionMapper* mapper = context.m_pActionMapper;
    if (!mapper)
        return;
    const char* map = vbActionMapManager::s_GetMapName(vbEActionMap_GAME);
    // A second Ignite finds them declared and bound: only the handlers are set again.
    bool declared = false;
    // CreateAction runs only for a name that is not found, and an action that could not be created
    // is not put in the map.
    for (const CameraAction& action : kCameraActions)
        if (!mapper->FindAction(action.m_szName) && mapper->CreateAction(action.m_szName))
        {
            mapper->AddActionToMap(action.m_szName, map);
            declared = true;
        }
    for (const CameraAction& action : kCameraActions)
    {
        const CameraHandler handler = action.m_pHandler;
        // The lambda captures this pointer by value; it points into the static table and so stays
        // valid after this call.
        const char* name = action.m_szName;
        // The mapper may outlive this manager: the handler finds the live one.
        mapper->SetCallback(name, [handler, name](const camEvent& event) {
            v3CameraManager* manager = v3CameraManager::s_FindInstance();
            if (!manager)
                return false;
            // The names are compared as pointers, not as text. That works because the captured
            // name comes from the same table: row 6 is CameraZoomIn, row 7 CameraZoomOut, and the
            // one left without a handler is CameraSwitch.
            if (handler)
                (manager->*handler)(event);
            else if (name == kCameraActions[6].m_szName)
                manager->NextCamera();
            else if (name == kCameraActions[7].m_szName)
                manager->PreviousCamera();
            else
                manager->SwitchList();
            return true;
        });
    }
    // Inputs are added after all actions have been through creation, in the order of the index
    // list rather than of the table.
    if (declared)
        for (const u32 index : kCameraInputOrder)
            mapper->AddEvent(kCameraActions[index].m_szName, kCameraActions[index].m_uInput);
}

// Registers this manager as a script object, then adds its methods to the MetaCameraMgr table. If
// that global is not a table, the object stays registered but gets no methods or documentation
// from here.
void v3CameraManager::RegisterScript()
{
    csScriptManager* scripts = csScriptManager::s_FindInstance();
    if (!scripts || !scripts->GetLuaState())
        return;
    scripts->RegisterObject(s_szScriptTable, this);
    LuaPlus::LuaObject meta = scripts->GetLuaState()->GetLuaState()->GetGlobal("MetaCameraMgr");
    if (!meta.IsTable())
        return;
    csScriptDispatch::RegisterMethod(meta, "SetNextCameraData", &v3CameraManager::LuaSetNextCameraData);
    csScriptDispatch::RegisterMethod(meta, "GetTargetPRS", &v3CameraManager::LuaGetTargetPRS);
    csScriptDoc* doc = scripts->GetScriptDoc();
    // A table index of -1 means the documentation does not know the table yet, so both functions
    // are added; otherwise only those it lacks, which keeps a repeated call from adding
    // duplicates.
    const s32 table = doc ? doc->FindTable(s_szScriptTable) : -1;
    for (const char* function : {"SetNextCameraData", "GetTargetPRS"})
        if (doc && (table < 0 || doc->GetTables()[table]->FindFunction(function) < 0))
            doc->AddFunction(s_szScriptTable, function, "");
}

// Appends ten numbers to the caller's table: position x, y, z, scale x, y, z, then rotation x, y,
// z, w. Scripts depend on this order. Without a camera the values come from a default transform.
void v3CameraManager::LuaGetTargetPRS(LuaPlus::LuaObject table)
{
    if (!table.IsTable())
    {
        OX_ERROR(kCameraControlsModule, "CameraMgr:GetTargetPRS: the argument is not a table");
        return;
    }
    mmTransform transform;
    if (m_pCamera)
        transform.SetFromMatrix(m_pCamera->GetPivotMatrix());
    // The height comes from the ground under the pivot, not from the pivot itself, whenever a
    // cursor camera is there to ask.
    if (v3CursorManager* cursors = CameraCursors(m_pViewContext))
        if (v3CursorCamera* camera = cursors->GetCursorCamera())
            transform.m_Position.z = camera->GetGroundHeight(transform.m_Position.x, transform.m_Position.y);
    const f64 values[10] = {transform.m_Position.x, transform.m_Position.y, transform.m_Position.z,
                            transform.m_Scale.x,    transform.m_Scale.y,    transform.m_Scale.z,
                            transform.m_Rotation.x, transform.m_Rotation.y, transform.m_Rotation.z,
                            transform.m_Rotation.w};
    // Writing starts after the existing entries: an empty table gets indices 1 to 10, one with
    // three entries gets 4 to 13.
    const int first = table.GetN() + 1;
    for (int i = 0; i < 10; ++i)
        table.SetNumber(first + i, values[i]);
}

// Horizontal mouse movement turns and vertical movement tilts. An event value of 0.5 with a move
// of 10 and -4 passes 5 to Yaw and -2 to Pitch, which then apply the camera data's speeds and
// inversions.
void v3CameraManager::RotateAround(const camEvent& event)
{
    if (!m_pCamera)
        return;
    const f32 value = s_EventValue(event);
    m_pCamera->Yaw(value * (f32)event.m_iDX);
    m_pCamera->Pitch(value * (f32)event.m_iDY);
}

// A negative wheel goes to the previous camera, anything else to the next. In the game scene the
// target is first moved toward what lies under the mouse, so the closer view is centred near it.
void v3CameraManager::ZoomToCursor(const camEvent& event)
{
    if (event.m_iWheel < 0)
    {
        PreviousCamera();
        return;
    }
    const dsSceneManager* scenes = dsSceneManager::s_FindInstance();
    if (scenes && scenes->GetCurrentScene() == sbESceneType_GAME)
    {
        mgCamera* engineCamera = GetEngineCamera();
        // A field of view of 0 stands for no engine camera and makes the test before the division
        // below fail.
        const f32 fov = engineCamera ? engineCamera->m_fFov : 0.f;
        f32 nextFov = fov;
        const s32 position = m_pCurrentList ? FindInCurrentList((s32)m_uCurrentCamera) : -1;
        if (position >= 0)
        {
            // On the last entry there is no further zoom, so it leaves before the target can move.
            if ((u32)position + 1 >= m_pCurrentList->size())
                return;
            // A next entry that names no camera keeps the current field of view.
            const s32 next = FindCamera((*m_pCurrentList)[(u32)position + 1]->m_CameraName, false);
            if (next >= 0)
                nextFov = m_vpCameraData[(u32)next]->m_fFov;
        }
        mgEngineDx* engine = mgEngineDx::s_GetInstance();
        dbDisplayManager* display = m_pViewContext ? m_pViewContext->m_pDisplayManager : nullptr;
        if (!display)
            display = dbDisplayManager::s_FindInstance();
        if (engineCamera && engine && display && fov > 0.f)
        {
            const mgViewport& viewport = engine->GetViewport();
            const f32 w = viewport.m_fWidth, h = viewport.m_fHeight;
            // Scales the mouse's offset from the viewport centre. Equal fields of view give 0.5,
            // which picks halfway to the mouse; going from 0.8 to 0.4 gives 0.25, so in a viewport
            // 800 wide a mouse at x = 700 picks at 475.
            const f32 s = 0.5f * nextFov / fov;
            const P2f pick(((f32)event.m_iX - w / 2.f) * s + w / 2.f, ((f32)event.m_iY - h / 2.f) * s + h / 2.f);
            const mgRay ray = engineCamera->GetPickRay(pick, viewport);
            std::vector<dbPickHit> hits;
            v3CursorManager* cursors = CameraCursors(m_pViewContext);
            v3CursorCamera* target = cursors ? cursors->GetCursorCamera() : nullptr;
            // A pick without hits leaves the target where it is, and the switch to the next camera
            // still happens.
            if (display->Pick(ray, hits) && !hits.empty() && target)
                target->SetPosition(hits.front().m_Position);
        }
    }
    else if (m_pCurrentList)
    {
        // Outside the game scene only the end of the list is checked; the target is not moved.
        const s32 position = FindInCurrentList((s32)m_uCurrentCamera);
        if (position >= 0 && (u32)position + 1 >= m_pCurrentList->size())
            return;
    }
    NextCamera();
}

// Gives at most one horizontal and one vertical arrow, so a corner yields two and the array of two
// is enough. For a width of 800, x from 0 to 4 means left and 796 to 800 means right; a mouse
// outside the screen on an axis gives no key for it.
u32 v3CameraManager::s_GetBorderArrows(const P2s32& mouse, f32 width, f32 height, u32 (&keys)[2])
{
    u32 count = 0;
    const s32 right = (s32)(width - 5.0f), w = (s32)width;
    const s32 bottom = (s32)(height - 5.0f), h = (s32)height;
    if (mouse.x >= 0 && mouse.x <= 4)
        keys[count++] = E_CAMERA_KEY_LEFT;
    else if (mouse.x > right && mouse.x <= w)
        keys[count++] = E_CAMERA_KEY_RIGHT;
    if (mouse.y >= 0 && mouse.y <= 4)
        keys[count++] = E_CAMERA_KEY_UP;
    else if (mouse.y > bottom && mouse.y <= h)
        keys[count++] = E_CAMERA_KEY_DOWN;
    return count;
}

// Collects screen, mouse and landscape state and leaves the work to UpdateFrame. Whatever cannot
// be found keeps the default of the input struct.
void v3CameraManager::Update(const cglTimeDesc& time)
{
    v3CameraFrameInput input;
    if (const mgEngineDx* engine = mgEngineDx::s_GetInstance())
    {
        input.m_bFullScreen = !engine->IsWindowed();
        const mgViewport& viewport = const_cast<mgEngineDx*>(engine)->GetViewport();
        input.m_fWidth = viewport.m_fWidth;
        input.m_fHeight = viewport.m_fHeight;
    }
    if (const dbCursorManager* display = CameraDisplayCursor(m_pViewContext))
        input.m_Mouse = display->GetCursorPosition();
    const ggManager* graphics = ggManager::s_GetInstanceIfAny();
    const lgManager* landscapes = graphics ? graphics->GetLandscapeManager() : nullptr;
    if (const lndLandscape* landscape = landscapes ? landscapes->GetLandscape() : nullptr)
    {
        input.m_bHasLandscape = true;
        input.m_LandscapeSize = landscape->GetSize();
    }
    UpdateFrame(time, input);
}

// The counter rises only when there is a camera to update.
void v3CameraManager::UpdateCamera(f32 dt)
{
    if (!m_pCamera)
        return;
    m_pCamera->Update(dt);
    ++m_uCameraUpdates;
}

// Border scrolling goes first so that the camera update of the same frame already sees the arrows'
// effect on the target. The landscape limits come last, since they correct the position the target
// ended up with.
void v3CameraManager::UpdateFrame(const cglTimeDesc& time, const v3CameraFrameInput& input)
{
    const f32 dt = time.m_fDeltaTime;
    v3CursorManager* cursors = CameraCursors(m_pViewContext);
    if (m_bScreenBorderScrolling && input.m_bFullScreen && cursors)
    {
        u32 keys[2] = {0, 0};
        const u32 count = s_GetBorderArrows(input.m_Mouse, input.m_fWidth, input.m_fHeight, keys);
        for (u32 i = 0; i < count; ++i)
        {
            camEvent event;
            // The arrow key goes into the second byte, so Left gives 0x12501.
            event.m_uCode = (keys[i] << 8) | 0x10001;
            event.m_pTimeDesc = &time;
            cursors->OnCursorArrow(event);
        }
    }
    UpdateCamera(dt);
    v3CursorCamera* target = cursors ? cursors->GetCursorCamera() : nullptr;
    if (!target || !input.m_bHasLandscape)
        return;
    P3f p = target->GetPosition();
    // The landscape is taken as centred on the origin: a size of 200 allows -100 to 100, edges
    // included, and a target at 130 is put back to 100. The height is passed on unchanged.
    const f32 w2 = input.m_LandscapeSize.x / 2.f, d2 = input.m_LandscapeSize.y / 2.f;
    if (p.x < -w2 || p.x > w2 || p.y < -d2 || p.y > d2)
    {
        p.x = std::fmin(std::fmax(p.x, -w2), w2);
        p.y = std::fmin(std::fmax(p.y, -d2), d2);
        target->SetPosition(p);
        // The first update followed the position outside the limits, so the camera is updated
        // again from the corrected one. Such a frame counts as two camera updates.
        UpdateCamera(dt);
    }
}
