/*
 * Adds probes for render switches, engine statistics, the lighting device and drawn frames to the
 * MetaTest table. They are plain Lua C functions that read their arguments from stack index 2, as
 * index 1 holds the object of a colon call. Unlike a neutral return value, a missing manager or a
 * wrong argument type raises a Lua error. Two globals carry state between calls: the log of
 * lighting calls, and the frame watch, which has to be switched on with WatchFrames before
 * FramesSeen can report.
 */
#include "ascTestDisplayDebug.h"

#include <cstdio>
#include <string>

#include "LightFXControl.h"
#include "LuaPlus.h"
#include "cglTimeDesc.h"
#include "csLuaState.h"
#include "csScriptManager.h"
#include "dbDisplayManager.h"
#include "dbFrameSteps.h"
#include "dgInstancingCtrl.h"
#include "ggLightFXManager.h"
#include "ggManager.h"
#include "ggRenderFlags.h"
#include "mgEngineDx.h"
#include "mgStats.h"
#include "tfD3D11Control.h"
#include "tfGFxControl.h"

namespace
{
// What the stand-in device was told since it was installed.
std::string g_LightCalls;

u32 DeviceInit() { return LFX_SUCCESS; }
u32 DeviceRelease() { return LFX_SUCCESS; }
u32 DeviceReset() { return LFX_SUCCESS; }
u32 DeviceUpdate()
{
    // The separator goes in front of every entry but the first, so the log never starts or ends
    // with a blank.
    g_LightCalls += g_LightCalls.empty() ? "update" : " update";
    return LFX_SUCCESS;
}
u32 DeviceLight(u32 mask, u32 colour)
{
    char text[40];
    // The mask is printed without padding and the colour always with eight digits: mask 0xF and
    // colour 0xFF00FF00 give "F:FF00FF00".
    std::snprintf(text, sizeof(text), "%s%X:%08X", g_LightCalls.empty() ? "" : " ", mask, colour);
    g_LightCalls += text;
    return LFX_SUCCESS;
}

// The entries are matched by position. The first four share one signature, so swapping two of them
// would still compile.
const lfxEntryTable k_Device = {&DeviceInit, &DeviceRelease, &DeviceReset, &DeviceUpdate, &DeviceLight};

mgStats* EngineStats()
{
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    return engine ? engine->GetStats() : nullptr;
}

// Builds one character per flag in enum order, so with only flags 0 and 2 on the text begins
// "101".
int RenderSwitches(lua_State* L)
{
    const ggRenderFlags* flags = ggGetRenderFlags();
    if (!flags)
        return luaL_error(L, "RenderSwitches: no render switches");
    std::string bits;
    for (u32 i = 0; i < ggERenderFlag_COUNT; ++i)
        bits += flags->Get(ggERenderFlag(i)) ? '1' : '0';
    lua_pushstring(L, bits.c_str());
    return 1;
}

int StatsBits(lua_State* L)
{
    const mgStats* stats = EngineStats();
    if (!stats)
        return luaL_error(L, "StatsBits: no engine statistics");
    lua_pushnumber(L, double(stats->GetFlags()));
    return 1;
}

int SetStatsBits(lua_State* L)
{
    mgStats* stats = EngineStats();
    // lua_type is stricter than lua_isnumber: a numeric string such as "3" is refused instead of
    // being converted.
    if (!stats || lua_type(L, 2) != LUA_TNUMBER)
        return luaL_error(L, "SetStatsBits: a number and the engine statistics are needed");
    stats->SetFlags(u32(lua_tonumber(L, 2)));
    return 0;
}

int LightDevice(lua_State* L)
{
    ggManager* graphics = ggManager::s_GetInstanceIfAny();
    ggLightFXManager* lights = graphics ? graphics->GetLightFXManager() : nullptr;
    if (!lights || lua_type(L, 2) != LUA_TBOOLEAN)
        return luaL_error(L, "LightDevice: a boolean and the lighting manager are needed");
    lfxSetEntryTable(lua_toboolean(L, 2) ? &k_Device : nullptr);
    lights->ReloadLibrary();
    // Withdrawn at once, so that the override applies to this reload and not to later ones.
    lfxSetEntryTable(nullptr);
    // Cleared after the reload, so that calls made while the library was being exchanged do not
    // appear in the log.
    g_LightCalls.clear();
    lua_pushboolean(L, lights->HasLibrary());
    return 1;
}

int LightCalls(lua_State* L)
{
    lua_pushstring(L, g_LightCalls.c_str());
    return 1;
}

int InstancingSwitches(lua_State* L)
{
    const dgInstancingCtrl* instancing = dgInstancingCtrl::s_GetInstance();
    if (!instancing)
        return luaL_error(L, "InstancingSwitches: no instancing controller");
    lua_pushstring(
        L,
        std::string(instancing->IsRenderMain() ? "1" : "0").append(instancing->IsRenderShadow() ? " 1" : " 0").c_str());
    return 1;
}
// ---- Watched frames ----
constexpr u32 k_uSide = 64;

// Counts the terraforming debug drawing the frame asks for.
class CountingOverlay : public dbIOverlayStep
{
public:
    // Draws nothing and only counts. The total is never reset; each watch remembers its value at
    // the start and reports the difference.
    void Draw(const cglTimeDesc&) override { ++m_uDraws; }
    u32 m_uDraws = 0;
};

struct FrameWatch
{
    bool m_bOn = false;
    dbFrameSteps m_Saved; // the display's steps before the counting overlay replaced one
    CountingOverlay m_Overlay;
    dbFrameCounts m_Counts; // at the start of the watch
    size_t m_uAdvances = 0; // movie advances in the interface kit's log at the start
    size_t m_uDisplays = 0; // movie displays likewise
    u32 m_uOverlayDraws = 0;
    // The last presented picture sampled at 64 x 64, whether it differs from the clear colour.
    std::string m_sLit;
    u32 m_uPicture = 0;     // presents read
    u32 m_uPictureHash = 0; // of the sampled colours of the last picture
};
// Global because the display keeps a pointer to the overlay inside it, and the present callback
// writes to it, long after WatchFrames has returned.
FrameWatch g_Frame;

// Runs for each present while a watch is on. Each picture replaces the samples and hash of the one
// before, so only the last one is reported.
void ReadPresent(void*, const uint8_t* bytes, UINT width, UINT height, UINT rowPitch, DXGI_FORMAT)
{
    ++g_Frame.m_uPicture;
    g_Frame.m_sLit.assign(size_t(k_uSide) * k_uSide, '0');
    // Set before the size test, so an empty picture still counts as read, with no lit samples and
    // this starting hash.
    g_Frame.m_uPictureHash = 2166136261u;
    if (!width || !height)
        return;
    const u8* clear = dbDisplayManager::k_ClearColour;
    for (u32 y = 0; y < k_uSide; ++y)
        for (u32 x = 0; x < k_uSide; ++x)
        {
            // Takes the top left pixel of each cell: at a width of 1280, x = 1 reads column 20 and
            // x = 63 reads column 1260. Rows are stepped by rowPitch because they may be padded
            // beyond width * 4 bytes.
            const uint8_t* p = bytes + size_t(y * height / k_uSide) * rowPitch + size_t(x * width / k_uSide) * 4;
            if (p[0] != clear[0] || p[1] != clear[1] || p[2] != clear[2])
                g_Frame.m_sLit[size_t(y) * k_uSide + x] = '1';
            // Alpha takes no part in the hash or in the lit test. Multiplying after each xor makes
            // the result depend on the order of the samples, so the same colours in other places
            // generally give another hash.
            for (u32 c = 0; c < 3; ++c)
                g_Frame.m_uPictureHash = (g_Frame.m_uPictureHash ^ p[c]) * 16777619u;
        }
}

// Records the current totals as the baseline and asks for a drawn frame. The old hash may stay,
// because FramesSeen prints 0 until a new picture has been read.
void StartWatch(dbDisplayManager& display)
{
    g_Frame.m_Counts = display.GetFrameCounts();
    g_Frame.m_uAdvances = tfGFxFindCalls("View.Advance").size();
    g_Frame.m_uDisplays = tfGFxFindCalls("View.Display").size();
    g_Frame.m_uOverlayDraws = g_Frame.m_Overlay.m_uDraws;
    g_Frame.m_uPicture = 0;
    g_Frame.m_sLit.clear();
    display.RequestDrawnFrame();
}

int WatchFrames(lua_State* L)
{
    dbDisplayManager* display = dbDisplayManager::s_FindInstance();
    if (!display || lua_type(L, 2) != LUA_TBOOLEAN)
        return luaL_error(L, "WatchFrames: a boolean and the display manager are needed");
    const bool on = lua_toboolean(L, 2) != 0;
    // A running watch is undone first, even when the request is to start one. Otherwise the steps
    // saved below would already contain the counting overlay, and the display's own step would be
    // lost.
    if (g_Frame.m_bOn)
    {
        tfD3D11SetPresentReader(nullptr, nullptr);
        display->SetFrameSteps(g_Frame.m_Saved);
        g_Frame.m_bOn = false;
    }
    if (!on)
        return 0;
    g_Frame.m_Saved = display->GetFrameSteps();
    // Works on a copy, so m_Saved keeps the untouched steps for the later restore and only the
    // terraforming step is exchanged.
    dbFrameSteps steps = g_Frame.m_Saved;
    steps.m_pTerraformingDebug = &g_Frame.m_Overlay;
    display->SetFrameSteps(steps);
    tfD3D11SetPresentReader(&ReadPresent, nullptr);
    g_Frame.m_bOn = true;
    StartWatch(*display);
    return 0;
}

// What the frames since the watch started (or since the last call) did, then a new start.
int FramesSeen(lua_State* L)
{
    dbDisplayManager* display = dbDisplayManager::s_FindInstance();
    if (!display || !g_Frame.m_bOn)
        return luaL_error(L, "FramesSeen: no frames are watched");
    const dbFrameCounts now = display->GetFrameCounts();
    u32 lit = 0;
    // Adds one for each sample that differs from the clear colour, so the sum lies between 0 and
    // 4096.
    for (char c : g_Frame.m_sLit)
        lit += c == '1';
    char text[200];
    // Each figure is the current total minus the baseline: 10 world frames at the start and 13 now
    // print "world 3". The unsigned subtraction stays right even if a counter wraps around in
    // between.
    std::snprintf(text, sizeof(text),
                  "world %u interface %u presents %u advances %u displays %u terraforming %u lit %u picture %u",
                  now.m_uWorldFrames - g_Frame.m_Counts.m_uWorldFrames,
                  now.m_uInterfaceDrawn - g_Frame.m_Counts.m_uInterfaceDrawn,
                  now.m_uPresents - g_Frame.m_Counts.m_uPresents,
                  unsigned(tfGFxFindCalls("View.Advance").size() - g_Frame.m_uAdvances),
                  unsigned(tfGFxFindCalls("View.Display").size() - g_Frame.m_uDisplays),
                  g_Frame.m_Overlay.m_uDraws - g_Frame.m_uOverlayDraws, g_Frame.m_uPicture ? lit : 0u,
                  g_Frame.m_uPicture ? g_Frame.m_uPictureHash : 0u);
    // Has to follow the formatting, because it overwrites the baselines and the picture data used
    // there.
    StartWatch(*display);
    lua_pushstring(L, text);
    return 1;
}
} // namespace

// Does nothing without a script manager. The global MetaTest has to exist by then, since it is
// looked up here and not created.
void ascRegisterDisplayDebugProbes()
{
    csScriptManager* scripts = csScriptManager::s_GetInstance();
    if (!scripts)
        return;
    LuaPlus::LuaObject meta = scripts->GetLuaState()->GetLuaState()->GetGlobal("MetaTest");
    meta.Register("RenderSwitches", &RenderSwitches);
    meta.Register("StatsBits", &StatsBits);
    meta.Register("SetStatsBits", &SetStatsBits);
    meta.Register("LightDevice", &LightDevice);
    meta.Register("LightCalls", &LightCalls);
    meta.Register("InstancingSwitches", &InstancingSwitches);
    meta.Register("WatchFrames", &WatchFrames);
    meta.Register("FramesSeen", &FramesSeen);
}
