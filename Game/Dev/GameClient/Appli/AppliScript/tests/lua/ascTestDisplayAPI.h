#pragma once
// The TestDisplay functions of the Lua tests (bound, TestDisplay.Name(...)): sets up the engine's screen state (its full-screen
// modes, windowed flag) and reads back what the Display table left in the engine and the
// window's message queue.
#include <string>
#include <vector>

#include "ascScriptBaseAPI.h"

class ascTestDisplayAPI : public ascScriptBaseAPI
{
public:
    bool Register() override;

    // Gives the display n full-screen modes (800 + 16 i by 600 + 8 i, mode i at 60 + i Hz as
    // (60 + i) * 1000 / 1000) and has the engine list them again.
    u32 SetModes(u32 count);
    void SetWindowed(bool windowed);
    // The engine's own full-screen mode index and sample count.
    u32 EngineModeIndex();
    u32 SampleCount();
    // Back-buffer rebuilds since the start of the game.
    u32 Rebuilds();
    // The key of the oldest key-down message waiting for the main window; -1 when none.
    s32 PendingKey();
    // The planet's transport lines: how many are held, and line i as "r g b a speed frequency
    // active ax ay az bx by bz" (empty past the end).
    u32 PlanetLineCount();
    const char* PlanetLine(u32 index);
    // The resources map's texture as a text that differs between textures; empty for none.
    const char* PlanetMap();
    f32 PlanetOpacity();
    // The current cursor and the engine window's class cursor (light userdata; nil for none),
    // SetCursor calls so far, and the size of a cursor read from a file (0 for any other).
    void* Cursor();
    void* ClassCursor();
    u32 SetCursorCalls();
    // Makes the system's arrow the current cursor, as a window's message handling does.
    void SetSystemArrow();
    s32 CursorWidth(void* cursor);
    // The arrow manager's arrows: how many, and arrow i as "x1 y1 z1 x2 y2 z2 r g b a width"
    // (empty past the end).
    u32 ArrowCount();
    const char* Arrow(u32 index);
    // A citizen entity with a home (homed true) or without one; nil when the city has none (a null light userdata). The
    // home building's entity of a citizen.
    void* Citizen(bool homed);
    void* HomeOf(void* citizen);
    // The text balloons under the entity's display node, each as "text|r g b a|r g b a|z" (the
    // text colour, the balloon colour, the height above the node), joined by ";".
    const char* Balloons(void* entity);
    // The heights above the entity's display node of the billboards under it, joined by blanks;
    // the entity's displayed height; the effects the effect manager runs.
    const char* Billboards(void* entity);
    f32 DisplayHeight(void* entity);
    u32 EffectCount();

    // ---- Drawing (ascTestDisplayPixels.cpp) ----
    // Draws the arrow manager's arrows into a 64 x 64 frame on the GL back end, seen from above
    // by an orthographic camera: world x to the right, world y up, the world point (x, y) at the
    // centre of the frame, scale world units a pixel. False (nothing drawn) on another back end.
    bool DrawArrows(f32 x, f32 y, f32 scale);
    // Draws the text balloons and billboards under the entity's display node into the frame,
    // seen level along the world's y: world x to the right, world z up, the node's world point
    // raised by the entity's displayed height at the centre, scale world units a pixel. False
    // on another back end or for an entity without a display node.
    bool DrawMarkers(void* entity, f32 scale);
    // The last drawing: pixel (x right, y down from the top row) as "r,g,b,a" (empty outside),
    // and its covered pixels (any channel not 0) as "count left top right bottom" ("0" for none).
    const char* PixelAt(s32 x, s32 y);
    const char* Covered();

    // ---- Render settings (ascTestDisplayRenderSettings.cpp) ----
    // Rebuilds the sky's environments from the cube-map file names of the list (";" between
    // them); the number of environments made.
    u32 SetCubemaps(const char* files);
    // The path the render-settings manager loaded last ("" before any).
    const char* LoadedRenderSettings();
    // The bytes of a file of the per-user preset folder, and of a file below the install
    // folder; nil when it cannot be read.
    const char* SavedPreset(const char* name);
    const char* InstallFile(const char* path);
    // The landscape's distance offset (-1 without a landscape manager) and its terrain's patch-size
    // factor (0 without a terrain), the shader settings' self-illumination (-1 without them)
    // and the texture controller's size factor (-1 without one).
    f32 LandscapeDetail();
    u32 LandscapeGranularity();
    f32 SelfIllum();
    f32 TextureSizeFactor();

    // ---- Config rows (ascTestConfigProbes.cpp) ----
    // Threshold level of a level-of-detail family ("Building", "Vehicle", "Character",
    // "Furniture"); -1 for another name or without the manager.
    f32 Lod(const char* family, u32 level);
    // The objects' (or characters') miniquad switch as "distance height"; empty without one.
    const char* Miniquads(bool characters);
    // The tree manager's "near far policy"; empty without one.
    const char* Trees();
    // The definition of an engine shader macro; nil while it is not defined.
    const char* Macro(const char* name);
    // Rebuilds of the engine's effects since the first call (counted as reloads of one shipped
    // effect the probe holds from its first call on).
    u32 EffectRebuilds();
    bool QuickRender();

    // ---- Window commands ----
    // Sets the game-graphics manager's window-notification flag.
    void SetWindowNotification(bool on);
    // Starts (or stops) recording the WM_COMMAND messages the engine's window receives; starting
    // forgets the earlier ones.
    void WatchCommands(bool on);
    // The recorded commands of that identifier, and the second parameter of the last of them
    // (light userdata; nil for none).
    u32 CommandCount(s32 id);
    void* LastCommandParam(s32 id);

private:
    std::string m_sText;
    // The last drawing's pixels, RGBA rows from the top.
    std::vector<u8> m_vPixels;
};
