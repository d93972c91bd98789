#include "ascTestMainTables.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "agGameCommandManager.h"
#include "amaMainApplication.h"
#include "amaMainController.h"
#include "amaSchedulerManager.h"
#include "amaUGCManager.h"
#include "apPluginStaticModule.h"
#include "ccmPluginCommandSet.h"
#include "cglTimer.h"
#include "mmPnt.h"
#include "oxString.h"
#include "oxVector.h"
#include "sdbSoundManager.h"
#include "tfSteamApi.h"
#include "v3Camera.h"
#include "v3CameraData.h"
#include "v3CameraManager.h"
#include "v3CursorCamera.h"
#include "v3CursorManager.h"

extern "C"
{
#include <lauxlib.h>
}

namespace
{
// A Lua error raised from a probe: the running city lacks what the probe reads. The
// error leaves by a long jump, so callers raise it before they hold any object.
[[noreturn]] void Refuse(lua_State* L, const char* text)
{
    luaL_error(L, "%s", text);
    std::abort(); // luaL_error does not return
}

v3CameraManager& Cameras(lua_State* L)
{
    v3CameraManager* cameras = v3CameraManager::s_FindInstance();
    if (!cameras || !cameras->GetActiveCamera())
        Refuse(L, "the game has no camera manager with a camera");
    return *cameras;
}

v3CameraData& CameraData(lua_State* L)
{
    v3CameraData* data = Cameras(L).GetCurrentCameraData();
    if (!data)
        Refuse(L, "the camera has no camera data");
    return *data;
}

v3CursorCamera& CursorCamera(lua_State* L)
{
    v3CursorManager* cursors = v3CursorManager::s_FindInstance();
    v3CursorCamera* camera = cursors ? cursors->GetCursorCamera() : nullptr;
    if (!camera)
        Refuse(L, "the game has no active cursor camera");
    return *camera;
}

agGameCommandManager& Commands(lua_State* L)
{
    agGameCommandManager* commands = agGameCommandManager::s_GetGameInstance();
    if (!commands)
        Refuse(L, "the game has no command manager");
    return *commands;
}

void SetField(lua_State* L, const char* key, double value)
{
    lua_pushnumber(L, value);
    lua_setfield(L, -2, key);
}

void SetFlag(lua_State* L, const char* key, bool value)
{
    lua_pushboolean(L, value);
    lua_setfield(L, -2, key);
}

// Test:CameraState(): the camera's yaw and pitch (current and goal, radians), its
// eye, the current camera data's name, speeds, inversion flags and pitch range, and
// whether the camera uses that data.
int CameraState(lua_State* L)
{
    v3Camera& camera = *Cameras(L).GetActiveCamera();
    const v3CameraData& data = CameraData(L);
    lua_newtable(L);
    SetField(L, "yaw", camera.GetCurrent(v3Camera::k_iYaw));
    SetField(L, "yawGoal", camera.GetGoal(v3Camera::k_iYaw));
    SetField(L, "pitch", camera.GetCurrent(v3Camera::k_iPitch));
    SetField(L, "pitchGoal", camera.GetGoal(v3Camera::k_iPitch));
    const P3f& eye = camera.GetEyePosition();
    SetField(L, "x", eye.x);
    SetField(L, "y", eye.y);
    SetField(L, "z", eye.z);
    lua_pushstring(L, data.GetName().c_str());
    lua_setfield(L, -2, "name");
    SetField(L, "yawSpeed", data.m_fYawSpeed);
    SetField(L, "pitchSpeed", data.m_fPitchSpeed);
    SetFlag(L, "invertYaw", data.m_bInvertYaw);
    SetFlag(L, "invertPitch", data.m_bInvertPitch);
    SetFlag(L, "cameraHasData", camera.GetCameraData() == &data);
    SetField(L, "pitchMin", data.m_fPitchMin);
    SetField(L, "pitchMax", data.m_fPitchMax);
    return 1;
}

// Test:SetCameraData(t): the current camera data takes the keys of t that are set
// (yawSpeed, pitchSpeed, invertYaw, invertPitch, pitchMin, pitchMax).
int SetCameraData(lua_State* L)
{
    luaL_checktype(L, 2, LUA_TTABLE);
    v3CameraData& data = CameraData(L);
    auto number = [L](const char* key, f32& out) {
        lua_getfield(L, 2, key);
        if (lua_isnumber(L, -1))
            out = (f32)lua_tonumber(L, -1);
        lua_pop(L, 1);
    };
    auto flag = [L](const char* key, bool& out) {
        lua_getfield(L, 2, key);
        if (lua_isboolean(L, -1))
            out = lua_toboolean(L, -1) != 0;
        lua_pop(L, 1);
    };
    number("yawSpeed", data.m_fYawSpeed);
    number("pitchSpeed", data.m_fPitchSpeed);
    number("pitchMin", data.m_fPitchMin);
    number("pitchMax", data.m_fPitchMax);
    flag("invertYaw", data.m_bInvertYaw);
    flag("invertPitch", data.m_bInvertPitch);
    return 0;
}

// Test:SetCameraAngles(yaw, pitch): both become current and goal (the yaw goal 0).
int SetCameraAngles(lua_State* L)
{
    v3Camera& camera = *Cameras(L).GetActiveCamera();
    camera.SetCurrent(v3Camera::k_iYaw, (f32)luaL_checknumber(L, 2));
    camera.SetCurrent(v3Camera::k_iPitch, (f32)luaL_checknumber(L, 3));
    return 0;
}

// Test:SetCameraEye(x, y, z): the camera's eye position.
int SetCameraEye(lua_State* L)
{
    Cameras(L).GetActiveCamera()->SetEyePosition(
        P3f((f32)luaL_checknumber(L, 2), (f32)luaL_checknumber(L, 3), (f32)luaL_checknumber(L, 4)));
    return 0;
}

// Test:CameraList(): the camera names of the current camera list, in order.
int CameraList(lua_State* L)
{
    const v3CameraList* list = Cameras(L).GetCurrentList();
    lua_newtable(L);
    if (list)
        for (u32 i = 0; i < list->size(); ++i)
        {
            lua_pushstring(L, (*list)[i]->m_CameraName.c_str());
            lua_rawseti(L, -2, (int)i + 1);
        }
    return 1;
}

// Test:CursorFrame(): the active cursor camera's own part of a camera frame text.
int CursorFrame(lua_State* L)
{
    v3CursorCamera& camera = CursorCamera(L);
    oxString text;
    camera.WriteTransformText(text);
    lua_pushstring(L, text.c_str());
    return 1;
}

// Test:CursorPosition(): x, y, z of the active cursor camera.
int CursorPosition(lua_State* L)
{
    const P3f position = CursorCamera(L).GetPosition();
    lua_pushnumber(L, position.x);
    lua_pushnumber(L, position.y);
    lua_pushnumber(L, position.z);
    return 3;
}

// Test:CommandState(): the command manager's mode, frame and replay frame offset.
int CommandState(lua_State* L)
{
    agGameCommandManager& commands = Commands(L);
    lua_newtable(L);
    SetField(L, "mode", commands.GetState());
    SetField(L, "frame", commands.GetFrame());
    SetField(L, "offset", commands.GetReplayFrameOffset());
    SetField(L, "commands", (double)commands.GetRecord().size());
    return 1;
}

// Test:SetCommandMode(mode): 0 playing, 1 replaying (from playing, offset 0), 2
// recording (from playing).
int SetCommandMode(lua_State* L)
{
    agGameCommandManager& commands = Commands(L);
    const lua_Integer mode = luaL_checkinteger(L, 2);
    commands.StopRecording();
    commands.EndReplay();
    if (mode == agGameCommandManager::E_STATE_REPLAYING)
        commands.StartReplay(0);
    else if (mode == agGameCommandManager::E_STATE_RECORDING)
        commands.StartRecording();
    return 0;
}

// Test:WriteCommandFile(path): the command manager writes its record to that system
// path; true when written.
int WriteCommandFile(lua_State* L)
{
    lua_pushboolean(L, Commands(L).SerializeCommandFile(luaL_checkstring(L, 2), false));
    return 1;
}

// Test:AddPluginCommandSet(name): an empty command set of that plug-in name joins the
// command manager (one set for the life of the game).
int AddPluginCommandSet(lua_State* L)
{
    static ccmPluginCommandSet s_Set;
    s_Set.SetName(oxFixedString(luaL_checkstring(L, 2)));
    lua_pushboolean(L, Commands(L).RegisterPluginCommandSet(&s_Set));
    return 1;
}

// Test:MasterVolume() and Test:SetMasterVolume(v): the sound manager's master volume.
int MasterVolume(lua_State* L)
{
    amaMainController* controller = amaMainController::s_FindInstance();
    sdbSoundManager* sound = controller ? controller->GetSoundManager() : nullptr;
    if (!sound || !sound->HasEngine())
        Refuse(L, "the game has no sound engine");
    if (lua_gettop(L) >= 2)
        sound->SetMasterVolume((u8)luaL_checkinteger(L, 2));
    lua_pushinteger(L, sound->GetMasterVolume());
    return 1;
}

// Test:Minimized(): whether the application is inactive and the game-loop clock paused.
int Minimized(lua_State* L)
{
    amaMainApplication* application = amaMainApplication::IsShutDown() ? nullptr : amaMainApplication::s_GetInstance();
    amaMainController* controller = amaMainController::s_FindInstance();
    amaSchedulerManager* scheduler = controller ? controller->GetSchedulerManager() : nullptr;
    if (!application || !scheduler)
        Refuse(L, "the game has no application with a scheduler");
    lua_pushboolean(L, application->IsInactive());
    lua_pushboolean(L, scheduler->GetTimer().IsPaused());
    return 2;
}

// Test:ExitRequest(): whether the main controller was asked to quit, and its exit code.
int ExitRequest(lua_State* L)
{
    amaMainController* controller = amaMainController::s_FindInstance();
    if (!controller)
        Refuse(L, "the game has no main controller");
    lua_pushboolean(L, controller->IsQuitRequested());
    lua_pushinteger(L, controller->GetExitCode());
    return 2;
}

// Test:SetMissingUGC({ids}): the workshop manager's pending list becomes the ids that
// are not installed; Test:PendingUGC() gives it; Test:SubscribedUGC() gives the ids
// the workshop stand-in lists as subscribed.
amaUGCManager& Workshop(lua_State* L)
{
    amaUGCManager* workshop = amaUGCManager::s_GetInstance();
    if (!workshop)
        Refuse(L, "the game has no workshop-item manager");
    return *workshop;
}

int SetMissingUGC(lua_State* L)
{
    luaL_checktype(L, 2, LUA_TTABLE);
    oxVector<u64> ids;
    for (int i = 1; i <= (int)lua_objlen(L, 2); ++i)
    {
        lua_rawgeti(L, 2, i);
        ids.push_back((u64)lua_tonumber(L, -1));
        lua_pop(L, 1);
    }
    lua_pushboolean(L, Workshop(L).CheckRequiredItems(ids));
    return 1;
}

int PushIds(lua_State* L, const u64* ids, size_t count)
{
    lua_newtable(L);
    for (size_t i = 0; i < count; ++i)
    {
        lua_pushnumber(L, (double)ids[i]);
        lua_rawseti(L, -2, (int)i + 1);
    }
    return 1;
}

int PendingUGC(lua_State* L)
{
    const oxVector<u64>& pending = Workshop(L).GetPendingItems();
    return PushIds(L, pending.data(), pending.size());
}

int SubscribedUGC(lua_State* L)
{
    ISteamUGC* ugc = SteamUGC();
    if (!ugc)
        Refuse(L, "the workshop stand-in is not running");
    std::vector<PublishedFileId_t> ids(ugc->GetNumSubscribedItems());
    ids.resize(ugc->GetSubscribedItems(ids.data(), (uint32)ids.size()));
    std::vector<u64> wide(ids.begin(), ids.end());
    return PushIds(L, wide.data(), wide.size());
}

// Test:AddProbePlugin(): a built-in plug-in module without classes joins the module
// table (once); its file name.
void DescribeProbe(apPluginDllInfo* info)
{
    info->m_Name = oxFixedString("ScriptProbe");
    info->m_ClassCount = 0;
}

int AddProbePlugin(lua_State* L)
{
    static const char* const kName = "TfScriptProbe_";
    if (!apPluginStaticModules::s_Find(kName))
    {
        apPluginStaticModule module;
        module.m_pszName = kName;
        module.m_pGetPluginDllInfo = &DescribeProbe;
        apPluginStaticModules::s_Add(module);
    }
    lua_pushstring(L, (std::string(kName) + apPluginStaticModules::s_szFileSuffix).c_str());
    return 1;
}
} // namespace

void ascRegisterMainTableProbes(LuaPlus::LuaObject& meta)
{
    meta.Register("CameraState", &CameraState);
    meta.Register("SetCameraData", &SetCameraData);
    meta.Register("SetCameraAngles", &SetCameraAngles);
    meta.Register("SetCameraEye", &SetCameraEye);
    meta.Register("CameraList", &CameraList);
    meta.Register("CursorFrame", &CursorFrame);
    meta.Register("CursorPosition", &CursorPosition);
    meta.Register("CommandState", &CommandState);
    meta.Register("SetCommandMode", &SetCommandMode);
    meta.Register("WriteCommandFile", &WriteCommandFile);
    meta.Register("AddPluginCommandSet", &AddPluginCommandSet);
    meta.Register("MasterVolume", &MasterVolume);
    meta.Register("Minimized", &Minimized);
    meta.Register("ExitRequest", &ExitRequest);
    meta.Register("SetMissingUGC", &SetMissingUGC);
    meta.Register("PendingUGC", &PendingUGC);
    meta.Register("SubscribedUGC", &SubscribedUGC);
    meta.Register("AddProbePlugin", &AddProbePlugin);
}
