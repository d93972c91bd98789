// The interface side of the Lua tests' Test table: the movie calls, seeded movie
// variables and functions, display switches, settings, the clipboard, keys and
// the route display.
#include <string>

#include "LuaPlus.h"
#include "ainInputManager.h"
#include "amaCommandLine.h"
#include "ascTestAPI.h"
#include "cbGlobalSettings.h"
#include "ceEntity.h"
#include "csLuaState.h"
#include "csScriptManager.h"
#include "dtCoTransportRoute.h"
#include "dtTransportRouteManager.h"
#include "ggRenderFlags.h"
#include "stCoTransportRoute.h"
#include "stGemRouteManager.h"
#include "tfGFx.h"
#include "tfGFxControl.h"
#include "tfWin32Control.h"
#include "vinInterfaceManager.h"

namespace
{
// Gfx and Routes build their results with this. The table belongs to the Lua state the script
// manager holds at the time of the call, so the manager and its state must already exist.
LuaPlus::LuaObject NewTable()
{
    LuaPlus::LuaObject t;
    t.AssignNewTable(csScriptManager::s_GetInstance()->GetLuaState()->GetCState());
    return t;
}

// Gives a movie that callers can use without a null check: a missing interface manager, a null
// panel name and a panel without a movie all end in the same exception. A null name appears as an
// empty text in the message.
GFxMovieView* MovieOf(const char* panel)
{
    vinInterfaceManager* ui = vinInterfaceManager::s_FindInstance();
    GFxMovieView* movie = ui && panel ? ui->GetPanelMovie(panel) : nullptr;
    if (!movie)
        throw LuaPlus::LuaException((std::string("no movie of the panel ") + (panel ? panel : "")).c_str());
    return movie;
}
} // namespace

// Binds the methods of this group to the table's script names; a method that is declared but not
// bound cannot be called from Lua under Test. Address has its body in the class, yet is bound here
// with the others.
void ascTestAPI::RegisterUi()
{
    RegisterFunction("Test", "Gfx", &ascTestAPI::Gfx);
    RegisterFunction("Test", "SetGfxVar", &ascTestAPI::SetGfxVar);
    RegisterFunction("Test", "GfxFunction", &ascTestAPI::GfxFunction);
    RegisterFunction("Test", "SetRenderFlag", &ascTestAPI::SetRenderFlag);
    RegisterFunction("Test", "Setting", &ascTestAPI::Setting);
    RegisterFunction("Test", "SetClipboard", &ascTestAPI::SetClipboard);
    RegisterFunction("Test", "ClipboardOpens", &ascTestAPI::ClipboardOpens);
    RegisterFunction("Test", "Key", &ascTestAPI::Key);
    RegisterFunction("Test", "Routes", &ascTestAPI::Routes);
    RegisterFunction("Test", "Address", &ascTestAPI::Address);
}

LuaPlus::LuaObject ascTestAPI::Gfx()
{
    LuaPlus::LuaObject t = NewTable();
    // Raised before each store, so the list starts at 1 and stays without gaps when entries are
    // skipped.
    int n = 0;
    // With a start position of 0, rfind can match only at the beginning, which makes each test a
    // prefix test. An entry that merely contains "View.Invoke" further on is left out.
    for (const std::string& entry : tfGFxGetCallLog())
        if (entry.rfind("View.Invoke", 0) == 0 || entry.rfind("View.SetVariable", 0) == 0 ||
            entry.rfind("View.HandleEvent", 0) == 0)
            t.SetString(++n, entry.c_str());
    // Empties the whole record, including the entries the filter skipped, so a second call
    // straight after this one gives an empty table.
    tfGFxClearCallLog();
    return t;
}

void ascTestAPI::SetGfxVar(const char* panel, const char* path, LuaPlus::LuaObject value)
{
    // The panel is looked up before the value's kind is tested, so with both wrong the panel error
    // is the one raised.
    GFxMovieView* movie = MovieOf(panel);
    if (value.IsNumber())
        movie->SetVariable(path, GFxValue(value.GetNumber()));
    else if (value.IsString())
        movie->SetVariable(path, GFxValue(value.ToString()));
    else
        throw LuaPlus::LuaException("SetGfxVar: the value must be a number or a text");
}

void ascTestAPI::GfxFunction(const char* panel, const char* name) { tfGFxDeclareFunction(MovieOf(panel), name); }

void ascTestAPI::SetRenderFlag(const char* name, bool on)
{
    ggRenderFlags* flags = ggGetRenderFlags();
    // Missing switches and a refused name raise the same error.
    if (!flags || !flags->SetByName(name, on))
        throw LuaPlus::LuaException((std::string("SetRenderFlag: no switch ") + name).c_str());
}

// Goes through the command line parser instead of setting the value directly. Path
// "Errors/LUA/AllowClipboardLua" with value "1" becomes the line "townforge
// Errors/LUA/AllowClipboardLua=1".
void ascTestAPI::Setting(const char* path, const char* value)
{
    cbGlobalSettings* settings = cbGlobalSettings::s_GetInstanceIfAny();
    if (!settings)
        throw LuaPlus::LuaException("Setting: no global settings");
    std::u16string line = u"townforge ";
    // Each byte becomes one UTF-16 unit. The unsigned cast keeps byte 0xE9 as 0x00E9; a signed
    // char would extend to 0xFFE9.
    for (const char* c = path; *c; ++c)
        line += char16_t((unsigned char)*c);
    line += u'=';
    for (const char* c = value; *c; ++c)
        line += char16_t((unsigned char)*c);
    amaCommandLine commandLine;
    commandLine.Parse(line.c_str());
    settings->ApplyCommandLine(commandLine.GetPropertySet());
}

void ascTestAPI::SetClipboard(LuaPlus::LuaObject text)
{
    // Anything but a string, nil included, is passed on as null, meaning no text.
    tfWin32SetClipboardText(text.IsString() ? text.ToString() : nullptr);
}

s32 ascTestAPI::ClipboardOpens() { return tfWin32GetClipboardOpenCount(); }

void ascTestAPI::Key(u32 virtualKey, bool down)
{
    ainInputManager* input = ainInputManager::s_FindInstance();
    if (!input)
        throw LuaPlus::LuaException("Key: no input manager");
    // The window procedure's kinds: 2 key down, 3 key up.
    input->OnKey(down ? 2 : 3, virtualKey);
}

LuaPlus::LuaObject ascTestAPI::Routes()
{
    dtTransportRouteManager* routes = dtTransportRouteManager::s_FindInstance();
    if (!routes)
        throw LuaPlus::LuaException("Routes: no route display manager");
    LuaPlus::LuaObject t = NewTable();
    // The cast gives null both without an active route and for a route of another class. "active"
    // therefore tests the plain pointer, and can be true while "line" is -1.
    const auto* active = dynamic_cast<const dtCoTransportRoute*>(routes->GetActiveRoute());
    const stCoTransportRoute* sim = active ? active->GetSimRoute() : nullptr;
    t.SetBoolean("active", routes->GetActiveRoute() != nullptr);
    t.SetNumber("line", sim ? (double)sim->GetLineId() : -1.0);
    t.SetBoolean("blinking", routes->IsBlinking());
    t.SetNumber("blinkLeft", routes->GetBlinkTimeLeft());
    t.SetNumber("period", routes->GetBlinkPeriod());
    t.SetNumber("type", routes->GetDisplayType());
    // The names of the shown route managers, as a nested list counted from 1; it is empty when
    // none is shown.
    LuaPlus::LuaObject shown = NewTable();
    int n = 0;
    for (const stGemRouteManager* gem : routes->GetShownGemRouteManagers())
        shown.SetString(++n, gem->GetName().c_str());
    t.SetObject("shown", shown);
    return t;
}
