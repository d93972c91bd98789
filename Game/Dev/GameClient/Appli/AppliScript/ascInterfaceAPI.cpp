/*
 * Turns Lua calls on the Interface table into calls on the interface manager, the route manager, a
 * panel's Flash movie or the Lua state itself. Register has to run first: it reserves the shared
 * string and reads the three switches that later calls consult. Managers are looked up anew at
 * each call through the small helpers at the top, so a missing one makes a call do nothing or give
 * a default answer. Variable accesses share one string, which holds the path and then, for a text
 * read, the result; a returned text therefore lasts only until the next access.
 */
#include "ascInterfaceAPI.h"

#include <lua.hpp>

#include <cstring>
#include <strings.h>

#include "cbGlobalSettings.h"
#include "cbSettingDecl.h"
#include "csLuaState.h"
#include "csScriptGuard.h"
#include "csScriptManager.h"
#include "csScriptSandbox.h"
#include "dtTransportRouteManager.h"
#include "ggRenderFlags.h"
#include "oxFileUtils.h"
#include "oxLog.h"
#include "oxMem.h"
#include "oxPath.h"
#include "tfGFx.h"
#include "tfWin32.h"
#include "vinInterfaceManager.h"

namespace
{
const char* const kBridgeModule = "LUA2AS";
const char* const kScriptModule = "SCRIPT";
// The source the bridge's reports name.
const char* const kBridgeSource = "..\\APPLI\\AppliScript\\ascViewPanelAPI";
// Compared character for character with the paths in the interface manager's setting table;
// without a matching row the unknown-panel switch stays off.
const char* const kUnknownPanelSetting = "Errors/LUA/ConsiderUnknownMoviePanelAsBuildError";
// Instructions a clipboard chunk may run before it is stopped.
constexpr u32 kClipboardInstructionLimit = 1000000;

// The settings ascInterfaceAPI reads.
constexpr cbSettingDecl kInterfaceSettings[] = {
    cbSettingDecl::Bool("Errors/LUA/ConsiderUnknownActionScriptFunctionAsBuildError", "0"),
    // Debug only: lets Interface:ExecLuaCmdFromClipboard run the clipboard's text.
    cbSettingDecl::Bool("Errors/LUA/AllowClipboardLua", "0"),
};

vinInterfaceManager* Ui() { return vinInterfaceManager::s_FindInstance(); }

// Folds a missing manager, a null name and a panel without a movie into one null, so callers have
// a single pointer to test.
GFxMovieView* PanelMovie(const char* panel)
{
    vinInterfaceManager* ui = Ui();
    return ui && panel ? ui->GetPanelMovie(panel) : nullptr;
}

dtTransportRouteManager* Routes() { return dtTransportRouteManager::s_FindInstance(); }

// A result that is not null also proves that the script manager and its Lua state exist.
// CallGlobalWithTrue and SetGlobalFieldTrue rely on this when they report an error through both
// without testing them again.
lua_State* ScriptState()
{
    csScriptManager* scripts = csScriptManager::s_FindInstance();
    return scripts && scripts->GetLuaState() ? scripts->GetLuaState()->GetCState() : nullptr;
}

// Called protected with a table and a field name: the field becomes true; a metamethod's
// error is reported by the caller and goes no further.
int SetFieldTrue(lua_State* L)
{
    // On entry the table is at index 1 and the name at index 2; the true pushed here is the value
    // that lua_setfield pops and stores.
    lua_pushboolean(L, 1);
    lua_setfield(L, 1, lua_tostring(L, 2));
    return 0;
}
} // namespace

ascScriptBaseAPI* ascInterfaceAPI::s_Create() { return OX_NEW(1) ascInterfaceAPI(); }

cbSettingTable ascInterfaceAPI::s_GetSettings() { return cbMakeSettingTable(kInterfaceSettings); }

bool ascInterfaceAPI::Register()
{
    // Registering again starts from an empty string. With the reserve in place, paths and texts of
    // up to 4096 characters need no new allocation.
    m_sText.clear();
    m_sText.reserve(s_uTextReserve);
    const char* t = "Interface";
    RegisterTable(t);
    RegisterFunction(t, "SetText", &ascInterfaceAPI::SetText, "Interface:SetText(panel, element, text)");
    RegisterFunction(t, "GetText", &ascInterfaceAPI::GetText, "text = Interface:GetText(panel, element)");
    RegisterFunction(t, "OpenPanel", &ascInterfaceAPI::OpenPanel, "Interface:OpenPanel(panel)\t Shows the panel");
    RegisterFunction(t, "ClosePanel", &ascInterfaceAPI::ClosePanel, "Interface:ClosePanel(panel)\t Hides the panel");
    RegisterFunction(t, "PlayVideo", &ascInterfaceAPI::PlayVideo,
                     "Interface:PlayVideo(name, file, flag)\t Stops every video and plays the file full screen");
    RegisterFunction(t, "StopVideo", &ascInterfaceAPI::StopVideo, "Interface:StopVideo(name)\t Stops every video");
    RegisterFunction(t, "AreAllMoviesFinished", &ascInterfaceAPI::AreAllMoviesFinished,
                     "done = Interface:AreAllMoviesFinished()\t Whether every video has ended");
    RegisterFunction(t, "LCP", &ascInterfaceAPI::LCP, "Interface:LCP()\t Does nothing");
    RegisterFunction(t, "LuaCompileFile", &ascInterfaceAPI::LuaCompileFile,
                     "Interface:LuaCompileFile(path)\t Runs a Lua file of the install folder");
    RegisterFunction(t, "ExecLuaCmdFromClipboard", &ascInterfaceAPI::ExecLuaCmdFromClipboard,
                     "Interface:ExecLuaCmdFromClipboard()\t Runs the clipboard's text (debug setting "
                     "Errors/LUA/AllowClipboardLua)");
    RegisterFunction(t, "IsVisible", &ascInterfaceAPI::IsVisible,
                     "true = Interface:IsVisible(panel, element)\t Calls ValidationFunction(true)");
    RegisterFunction(t, "GetElemString", &ascInterfaceAPI::GetElemString,
                     "text = Interface:GetElemString(panel, element, variable)");
    RegisterFunction(t, "SetElemString", &ascInterfaceAPI::SetElemString,
                     "Interface:SetElemString(panel, element, variable, text)");
    RegisterFunction(t, "GetElemValue", &ascInterfaceAPI::GetElemValue,
                     "number = Interface:GetElemValue(panel, element, variable)");
    RegisterFunction(t, "SetElemValue", &ascInterfaceAPI::SetElemValue,
                     "Interface:SetElemValue(panel, element, variable, number)");
    RegisterFunction(t, "DoActionScript", &ascInterfaceAPI::DoActionScript,
                     "done = Interface:DoActionScript(panel, function)\t Calls an ActionScript function of the panel");
    RegisterFunction(t, "DoActionScriptWithArg", &ascInterfaceAPI::DoActionScriptWithArg,
                     "done = Interface:DoActionScriptWithArg(panel, function, argument)\t The same with one text");
    RegisterFunction(t, "OpenXmlNodeForMenu", &ascInterfaceAPI::OpenXmlNodeForMenu,
                     "Interface:OpenXmlNodeForMenu(panel, path)\t The menu items of the element a path of child "
                     "numbers leads to");
    RegisterFunction(t, "LoadBuildingsFromXml", &ascInterfaceAPI::LoadBuildingsFromXml,
                     "Interface:LoadBuildingsFromXml(panel, file)\t Adds the buildings of a building-list file");
    RegisterFunction(t, "CloseAllPanels", &ascInterfaceAPI::CloseAllPanels,
                     "Interface:CloseAllPanels()\t Hides every panel");
    RegisterFunction(t, "CreateMainMenuContainer", &ascInterfaceAPI::CreateMainMenuContainer,
                     "Interface:CreateMainMenuContainer(panel)\t Creates the main menu of the panel");
    RegisterFunction(t, "UpdateChartInfo", &ascInterfaceAPI::UpdateChartInfo,
                     "Interface:UpdateChartInfo(index, panel, function, number)");
    RegisterFunction(t, "UpdateChartInfoTextValue", &ascInterfaceAPI::UpdateChartInfoTextValue,
                     "Interface:UpdateChartInfoTextValue(index, panel, function, text, number)");
    RegisterFunction(t, "DisplayRouteEntity", &ascInterfaceAPI::DisplayRouteEntity,
                     "Interface:DisplayRouteEntity(entity, show)\t Shows or hides the entity's route");
    RegisterFunction(t, "SetActiveRouteByID", &ascInterfaceAPI::SetActiveRouteByID,
                     "Interface:SetActiveRouteByID(gem, id, highlight)\t The gem's route of that line id becomes "
                     "the active route");
    RegisterFunction(t, "SetActiveRouteEntity", &ascInterfaceAPI::SetActiveRouteEntity,
                     "Interface:SetActiveRouteEntity(entity, highlight)\t The entity's route becomes the active "
                     "route");
    RegisterFunction(t, "DesactivateRouteEntity", &ascInterfaceAPI::DesactivateRouteEntity,
                     "Interface:DesactivateRouteEntity()\t No route is active");
    RegisterFunction(t, "HideAllRoutes", &ascInterfaceAPI::HideAllRoutes,
                     "Interface:HideAllRoutes()\t Every route hidden, none active");
    RegisterFunction(t, "DisplayAllRoutes", &ascInterfaceAPI::DisplayAllRoutes,
                     "Interface:DisplayAllRoutes(gem, show)\t Every route of the gem shown or not");
    RegisterFunction(t, "DisplayGemRoutes", &ascInterfaceAPI::DisplayGemRoutes,
                     "Interface:DisplayGemRoutes(gem, show)\t Every route of the gem shown or not");
    RegisterFunction(t, "SetDisplayRouteType", &ascInterfaceAPI::SetDisplayRouteType,
                     "Interface:SetDisplayRouteType(type)\t TRANSPORTLINE_COLOR (0) or TRANSPORTLINE_TRAFFIC (1)");

    // Reset before the read, so a second registration without global settings falls back to off
    // and does not keep the values of the first.
    m_bUnknownFunctionAsBuildError = false;
    m_bUnknownPanelAsBuildError = false;
    m_bAllowClipboardLua = false;
    if (cbGlobalSettings* settings = cbGlobalSettings::s_GetInstanceIfAny())
    {
        settings->Read(cbDeclared(kInterfaceSettings, "Errors/LUA/ConsiderUnknownActionScriptFunctionAsBuildError"),
                       m_bUnknownFunctionAsBuildError);
        settings->Read(cbDeclared(kInterfaceSettings, "Errors/LUA/AllowClipboardLua"), m_bAllowClipboardLua);
        // This row is declared by the interface manager, so it is searched for by path in that
        // table; its default then stays declared in one place.
        for (const cbSettingDecl& row : vinInterfaceManager::s_GetSettings())
            if (std::strcmp(row.m_szPath, kUnknownPanelSetting) == 0)
                settings->Read(row, m_bUnknownPanelAsBuildError);
    }
    // Runs after the whole table is filled and the switches are read; the base class alone decides
    // the answer.
    return ascScriptBaseAPI::Register();
}

void ascInterfaceAPI::SetText(const char* panel, const char* element, const char* value)
{
    // For the element "title" this writes the movie variable "title.text"; a null text is written
    // as an empty one.
    SetElemString(panel, element, "text", value);
}

const char* ascInterfaceAPI::GetText(const char* panel, const char* element)
{
    return GetElemString(panel, element, "text");
}

void ascInterfaceAPI::OpenPanel(const char* panel)
{
    if (vinInterfaceManager* ui = Ui())
        ui->ShowPanel(panel, true);
    // Runs whichever panel was named, and also when there is no interface manager to show it.
    SetGlobalFieldTrue("CONSTRUCTIONMENU2", "SCP");
}

void ascInterfaceAPI::ClosePanel(const char* panel)
{
    if (vinInterfaceManager* ui = Ui())
        ui->ShowPanel(panel, false);
}

void ascInterfaceAPI::PlayVideo(const char*, const char* file, bool)
{
    if (vinInterfaceManager* ui = Ui())
        ui->PlayVideo(file);
}

void ascInterfaceAPI::StopVideo(const char*)
{
    if (vinInterfaceManager* ui = Ui())
        ui->StopVideo();
}

bool ascInterfaceAPI::AreAllMoviesFinished()
{
    const vinInterfaceManager* ui = Ui();
    // No manager counts as finished, so a script that polls for the end of a video does not wait
    // for ever.
    return !ui || ui->AreAllMoviesFinished();
}

void ascInterfaceAPI::LCP() {}

void ascInterfaceAPI::LuaCompileFile(const char* path)
{
    // Only the game's own files run: relative, below the install folder, no "..".
    if (!oxIsConfinedPath(path))
    {
        // The path comes from a script and can have any length, so the format quotes at most 260
        // characters of it.
        OX_ERROR(kScriptModule,
                 "LuaCompileFile: \"%.260s\" refused: a path must be relative and below the install folder, "
                 "without \"..\"",
                 path);
        return;
    }
    const oxString file(path);
    // Tested before the Lua state is looked up, so a wrong path is reported even while no script
    // manager exists.
    if (!oxFileFunc::FileExist(file, 0))
    {
        OX_ERROR(kScriptModule, "File %s not found ", path);
        return;
    }
    // Run for a script of data, the file runs as data: in the sandbox.
    if (csScriptManager* scripts = csScriptManager::s_FindInstance())
        if (csLuaState* lua = scripts->GetLuaState())
        {
            // The choice follows from who is calling and not from the file: the same path runs
            // through DoFile for the game's own scripts and through DoDataFile for a script of
            // data. With DoFile in both cases, a data script could step out of its sandbox by
            // naming a file.
            if (csScriptSandbox::s_IsDataCall())
                lua->DoDataFile(file);
            else
                lua->DoFile(file, 0);
        }
}

void ascInterfaceAPI::ExecLuaCmdFromClipboard()
{
    // Holds the value read at registration; a setting changed afterwards has no effect here until
    // Register runs again.
    if (!m_bAllowClipboardLua)
    {
        OX_ERROR(kScriptModule, "ExecLuaCmdFromClipboard: refused, the debug setting "
                                "\"Errors/LUA/AllowClipboardLua\" is off; the clipboard is not read");
        return;
    }
    // Windows refuses this while another window holds the clipboard open; the call then ends
    // without running or logging anything.
    if (!OpenClipboard(nullptr))
        return;
    // The text is copied because the handle belongs to the clipboard, and its memory must not be
    // used once the clipboard is closed.
    std::string text;
    // Kept apart from the text itself: an empty clipboard text still goes on as an empty chunk,
    // while a clipboard without text ends the call.
    bool hasText = false;
    if (IsClipboardFormatAvailable(CF_TEXT))
        if (HANDLE data = GetClipboardData(CF_TEXT))
        {
            if (const char* chars = static_cast<const char*>(GlobalLock(data)))
            {
                text = chars;
                hasText = true;
            }
            GlobalUnlock(data);
        }
    // Closed before the chunk runs, so other programs can use the clipboard however long the
    // script takes.
    CloseClipboard();
    csScriptManager* scripts = csScriptManager::s_FindInstance();
    if (!hasText || !scripts)
        return;
    oxString error;
    // The limit of one million instructions ends a pasted endless loop, which would otherwise hang
    // the game. The leading "=" is Lua's mark for a chunk name to be shown as it stands, here as
    // clipboard. The size is passed along with the characters, and a failure comes back as text in
    // error.
    if (!scripts->RunSandboxed(text.c_str(), (u32)text.size(), "=clipboard", kClipboardInstructionLimit, &error))
        OX_ERROR(kScriptModule, "ExecLuaCmdFromClipboard: %s", error.c_str());
}

bool ascInterfaceAPI::IsVisible(const char*, const char*)
{
    // The outcome does not reach the answer: the function is called for no result, and an error in
    // it is reported while the script still gets true.
    CallGlobalWithTrue("ValidationFunction");
    return true;
}

const char* ascInterfaceAPI::GetElemString(const char* panel, const char* element, const char* variable)
{
    // Cleared before the panel is looked up, so an unknown panel gives "" and not the text left by
    // the previous access.
    m_sText.clear();
    GFxMovieView* movie = PanelMovie(panel);
    if (!movie)
        return m_sText.c_str();
    m_sText.append(element).append(".").append(variable);
    GFxValue value;
    // Asks the player to convert the value: a variable holding the number 12 arrives as the text
    // "12" and passes the IsString test below.
    value.SetConvertString();
    const bool found = movie->GetVariable(&value, m_sText.c_str());
    // The path is no longer needed once GetVariable has returned, so the same string now takes the
    // result. The copy is necessary because value, which may own the characters, ends with this
    // method. The pointer returned stays good until another variable access rewrites the string.
    m_sText = found && value.IsString() ? value.GetString() : "";
    return m_sText.c_str();
}

void ascInterfaceAPI::SetElemString(const char* panel, const char* element, const char* variable, const char* value)
{
    GFxMovieView* movie = PanelMovie(panel);
    if (!movie)
        return;
    // Setting a variable rewrites the shared string too, so a pointer returned earlier by
    // GetElemString no longer shows its result.
    m_sText.clear();
    m_sText.append(element).append(".").append(variable);
    // SV_Normal is not the sticky kind of set: the player does not apply the value again if the
    // element is removed and created anew.
    movie->SetVariable(m_sText.c_str(), GFxValue(value ? value : ""), GFxMovieView::SV_Normal);
}

f32 ascInterfaceAPI::GetElemValue(const char* panel, const char* element, const char* variable)
{
    GFxMovieView* movie = PanelMovie(panel);
    if (!movie)
        return 0.0f;
    m_sText.clear();
    m_sText.append(element).append(".").append(variable);
    GFxValue value;
    // A variable that holds the text "12" is converted and reads as 12, where it would otherwise
    // fail the IsNumber test.
    value.SetConvertNumber();
    if (!movie->GetVariable(&value, m_sText.c_str()) || !value.IsNumber())
        return 0.0f;
    // ActionScript numbers are doubles, and single precision holds whole numbers exactly only up
    // to 16777216: a variable of 16777217 is returned as 16777216.
    return (f32)value.GetNumber();
}

void ascInterfaceAPI::SetElemValue(const char* panel, const char* element, const char* variable, f32 value)
{
    // The whole element name is compared without regard to case: "Delay" is refused, "menu.delay"
    // is not. The refusal is silent and comes before the panel is looked up. SetElemString has no
    // such list, so a text can still be written to these elements.
    for (const char* refused : {"transparency", "delay", "trace"})
        if (element && strcasecmp(element, refused) == 0)
            return;
    GFxMovieView* movie = PanelMovie(panel);
    if (!movie)
        return;
    m_sText.clear();
    m_sText.append(element).append(".").append(variable);
    movie->SetVariable(m_sText.c_str(), GFxValue((double)value), GFxMovieView::SV_Normal);
}

bool ascInterfaceAPI::DoActionScript(const char* panel, const char* function)
{
    // The null tells CallActionScript to call the function without an argument.
    return CallActionScript(panel, function, nullptr);
}

bool ascInterfaceAPI::DoActionScriptWithArg(const char* panel, const char* function, const char* argument)
{
    // Null would mean "no argument" to CallActionScript, so a missing text becomes "" and the
    // function still receives one argument.
    return CallActionScript(panel, function, argument ? argument : "");
}

// Tests the display switch, then the panel, then makes the call, and stops at the first that
// settles the answer. The two build-error switches decide only whether a failure is logged; the
// script gets false either way.
bool ascInterfaceAPI::CallActionScript(const char* panel, const char* function, const char* argument)
{
    // Tested before the panel is looked up: with updates switched off, even an unknown panel
    // answers true and is not reported, so scripts do not take the pause for a failure.
    if (!ggRenderFlagOn(ggERenderFlag_DoUIUpdate, true))
        return true;
    GFxMovieView* movie = PanelMovie(panel);
    if (!movie)
    {
        if (m_bUnknownPanelAsBuildError)
            oxLogReport(kBridgeModule, oxLogType_ERROR_BUILD, kBridgeSource, __LINE__,
                        "Unknown action script movie panel : %s (call function <%s>)", panel, function);
        return false;
    }
    // The argument goes as a value of the call, never into a script text.
    const bool called = argument ? movie->Invoke(function, "%s", argument) : movie->Invoke(function, "");
    // A false from Invoke is treated as a function the movie does not know.
    if (called)
        return true;
    if (m_bUnknownFunctionAsBuildError)
    {
        // The argument is quoted only if there was one: calling Open with "Go" in the panel HUD
        // reports Open(Go), and without an argument Open().
        if (argument)
            oxLogReport(kBridgeModule, oxLogType_ERROR_BUILD, kBridgeSource, __LINE__,
                        "Unknown action script function : %s(%s) in panel %s", function, argument, panel);
        else
            oxLogReport(kBridgeModule, oxLogType_ERROR_BUILD, kBridgeSource, __LINE__,
                        "Unknown action script function : %s() in panel %s", function, panel);
    }
    return false;
}

void ascInterfaceAPI::OpenXmlNodeForMenu(const char* panel, const char* path)
{
    if (vinInterfaceManager* ui = Ui())
        ui->OpenXmlNodeForMenu(panel, path);
}

void ascInterfaceAPI::LoadBuildingsFromXml(const char* panel, const char* file)
{
    if (vinInterfaceManager* ui = Ui())
        ui->LoadBuildingsFromXml(panel, file);
}

void ascInterfaceAPI::CloseAllPanels()
{
    if (vinInterfaceManager* ui = Ui())
        ui->CloseAllPanels();
}

void ascInterfaceAPI::CreateMainMenuContainer(const char* panel)
{
    if (vinInterfaceManager* ui = Ui())
        ui->CreateMainMenuContainer(panel);
}

void ascInterfaceAPI::UpdateChartInfo(s32 index, const char* panel, const char* function, f32 value)
{
    // Goes to the movie directly and not through CallActionScript, so the DoUIUpdate switch does
    // not hold it back.
    GFxMovieView* movie = PanelMovie(panel);
    // Asking first means that a movie without the function is passed over with no report. Invoke
    // builds typed arguments from the format: index 3 and value 0.5 reach the function as the two
    // numbers 3 and 0.5.
    if (movie && movie->IsAvailable(function))
        movie->Invoke(function, "%d, %f", (int)index, (double)value);
}

void ascInterfaceAPI::UpdateChartInfoTextValue(s32 index, const char* panel, const char* function, const char* text,
                                               f32 value)
{
    // A null text is sent as "", so the number remains the third argument and the function's
    // parameters do not shift.
    GFxMovieView* movie = PanelMovie(panel);
    // The text is one argument value of the call, never spliced into a script text.
    if (movie && movie->IsAvailable(function))
        movie->Invoke(function, "%d, %s, %f", (int)index, text ? text : "", (double)value);
}

void ascInterfaceAPI::DisplayRouteEntity(void* entity, bool show)
{
    // The entity pointer is handed on as received; nothing here reads it or tests it, so what a
    // null or stale one means is settled in the route manager.
    if (dtTransportRouteManager* routes = Routes())
        routes->LuaDisplayRouteEntity(entity, show);
}

void ascInterfaceAPI::SetActiveRouteByID(const char* gem, const char* id, bool highlight)
{
    if (dtTransportRouteManager* routes = Routes())
        routes->LuaSetActiveRouteByID(gem, id, highlight);
}

void ascInterfaceAPI::SetActiveRouteEntity(void* entity, bool highlight)
{
    if (dtTransportRouteManager* routes = Routes())
        routes->LuaSetActiveRouteEntity(entity, highlight);
}

void ascInterfaceAPI::DesactivateRouteEntity()
{
    if (dtTransportRouteManager* routes = Routes())
        routes->LuaDesactivateRouteEntity();
}

void ascInterfaceAPI::HideAllRoutes()
{
    if (dtTransportRouteManager* routes = Routes())
        routes->LuaHideAllRoutes();
}

void ascInterfaceAPI::DisplayAllRoutes(const char* gem, bool show)
{
    // This and DisplayGemRoutes share a help text but reach two separate functions of the route
    // manager, so a change behind one does not carry over to the other.
    if (dtTransportRouteManager* routes = Routes())
        routes->LuaDisplayAllRoutes(gem, show);
}

void ascInterfaceAPI::DisplayGemRoutes(const char* gem, bool show)
{
    if (dtTransportRouteManager* routes = Routes())
        routes->LuaDisplayGemRoutes(gem, show);
}

void ascInterfaceAPI::SetDisplayRouteType(const char* type)
{
    // The type is taken as text so that one signature serves both the name and the number; reading
    // it is left to the route manager.
    if (dtTransportRouteManager* routes = Routes())
        routes->LuaSetDisplayRouteType(type);
}

void ascInterfaceAPI::CallGlobalWithTrue(const char* function)
{
    lua_State* L = ScriptState();
    if (!L)
        return;
    // Restoring this height at the end removes whatever was left: a global that is no function, or
    // the message of a failed call. Without it, repeated calls would let the Lua stack grow.
    const int top = lua_gettop(L);
    lua_getglobal(L, function);
    // A global that is missing or is no function is passed over without a report, so a script need
    // not define one.
    if (lua_isfunction(L, -1))
    {
        lua_pushboolean(L, 1);
        // One argument and no results. The status has to be reported before the stack is restored
        // below, while the error message can still be on it.
        const int status = csScriptGuard::s_ProtectedCall(L, 1, 0, 0);
        if (status != 0)
            csScriptManager::s_FindInstance()->GetLuaState()->ReportError(status);
    }
    lua_settop(L, top);
}

void ascInterfaceAPI::SetGlobalFieldTrue(const char* table, const char* field)
{
    lua_State* L = ScriptState();
    if (!L)
        return;
    const int top = lua_gettop(L);
    lua_getglobal(L, table);
    // A global that is no table takes no field.
    if (lua_istable(L, -1))
    {
        // The assignment can run a __newindex metamethod, and an error raised there outside a
        // protected call would end in Lua's panic handler. So it is made by a C function called
        // protected. The stack goes from table to table, function; the insert turns it into
        // function, table; the name then follows, which is the order a call with two arguments
        // needs.
        lua_pushcfunction(L, &SetFieldTrue);
        lua_insert(L, -2);
        lua_pushstring(L, field);
        const int status = csScriptGuard::s_ProtectedCall(L, 2, 0, 0);
        if (status != 0)
            csScriptManager::s_FindInstance()->GetLuaState()->ReportError(status);
    }
    lua_settop(L, top);
}
