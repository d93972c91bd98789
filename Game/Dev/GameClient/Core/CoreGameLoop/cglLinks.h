#pragma once
// What gc_core asks of the layers built above it, in one record. amaWireLinks
// (gc_appli) fills at start-up every entry the program has a provider for;
// tests fill the entries they need. Each caller treats an empty entry as "no
// provider" and behaves as its comment says; the program logs the entries it
// leaves empty once start-up is over.
//
// The other ways gc_core reaches upward keep their own shape and are not in this
// record: ciEngineLink (the engine side registers its implementation while it
// lives), ccmGameCommandLink (the game command manager registers itself while it
// lives) and cglFrameSlots (each manager of a frame slot names its handler).
#include <vector>

#include "oxTypes.h"

class cglNightDayClock;
class cglSettingsReader;
class lsnSaynete;
struct lua_State;

// One entry of a links record as the start-up report lists it.
struct cglLinkEntry
{
    const char* m_pRecord = ""; // the record's name
    const char* m_pName = "";   // the entry's name
    const char* m_pFiller = ""; // the subsystem that provides it
    bool m_bFilled = false;
};

struct cglLinks
{
    // The night/day cycle, or null; *pHasGraphics tells whether a graphics manager exists at all.
    typedef cglNightDayClock* (*NightDaySourceFn)(bool* pHasGraphics);
    // While a video is recorded: writes the recorder's frame time and returns true.
    typedef bool (*RecorderTimeFn)(f32& delta);
    // Whether the game window is active (action dispatch is ignored while it is not).
    typedef bool (*WindowActiveFn)();
    // Whether a virtual key (or mouse button key) is down, for the held-event poll.
    typedef bool (*KeyDownFn)(u32 virtualKey);
    // Cursor position in client coordinates, for held mouse events.
    typedef void (*CursorPosFn)(s32& x, s32& y);
    // Shows a message of the interface to the player.
    typedef void (*MessageBoxFn)(const char* text);
    // Starts the network stack.
    typedef void (*NetworkStartupFn)();
    // Opens the netapi module in a Lua state; returns 1 and leaves the stack as it was.
    typedef int (*NetapiOpenFn)(lua_State* L);
    // The entity of a saynete, or null.
    typedef void* (*SayneteEntityFn)(const lsnSaynete* saynete);

    // The graphics manager's night/day cycle. Empty: the timer's
    // raster 3 reports that there is no graphics manager.
    NightDaySourceFn m_pfnNightDaySource = nullptr;
    // The video recorder's frame time. Empty: frames take the time they took.
    RecorderTimeFn m_pfnRecorderTime = nullptr;
    // The main window (gc_appli, amaWireLinks). Empty: the window counts as active.
    WindowActiveFn m_pfnWindowActive = nullptr;
    // The window system's key state (gc_appli, amaWireLinks). Empty: no key is down.
    KeyDownFn m_pfnKeyDown = nullptr;
    // The window system's cursor (gc_appli, amaWireLinks). Empty: the cursor is at 0, 0.
    CursorPosFn m_pfnCursorPos = nullptr;
    // A system message box (gc_appli, amaWireLinks). Empty: the message is logged as an error.
    MessageBoxFn m_pfnMessageBox = nullptr;
    // The global settings (gc_appli, amaWireLinks, with cbGlobalSettings' reader).
    // Empty: every read misses and the callers keep their defaults.
    const cglSettingsReader* m_pSettingsReader = nullptr;
    // The network services' start-up (gn_services, amaWireLinks), run by the script
    // manager before it opens the netapi module. Empty: nothing runs.
    NetworkStartupFn m_pfnNetworkStartup = nullptr;
    // The full netapi module (gn_netapi's Netapi_Init, amaWireLinks), which the
    // script manager opens. Empty: luaopen_netapi's empty module table.
    NetapiOpenFn m_pfnNetapiOpen = nullptr;
    // The live scenes' saynete entity (gc_live). Empty: no saynete has an entity.
    SayneteEntityFn m_pfnSayneteEntity = nullptr;

    // The record the program and the tests fill.
    static cglLinks& s_Get();
    // Every entry, in declaration order.
    void ListEntries(std::vector<cglLinkEntry>& out) const;
};
