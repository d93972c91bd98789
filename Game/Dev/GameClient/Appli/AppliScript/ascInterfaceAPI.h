#pragma once
// The script table Interface: the panels of the interface manager opened and
// closed, their movies' variables read and written and their ActionScript
// functions called (the Lua-to-ActionScript bridge), videos, Lua files and the
// clipboard's text run, and the transport routes shown by the route display.
#include <string>

#include "ascScriptBaseAPI.h"

struct cbSettingTable;

class ascInterfaceAPI : public ascScriptBaseAPI
{
public:
    ascInterfaceAPI() = default;
    ~ascInterfaceAPI() override = default;

    // The script manager's factory of this table's object.
    static ascScriptBaseAPI* s_Create();
    // The settings the table reads at registration, with their defaults (the
    // unknown-panel switch is the interface manager's and read from its table).
    static cbSettingTable s_GetSettings();
    // Capacity kept for the path-and-result string.
    static constexpr size_t s_uTextReserve = 4096;

    // Reserves the string, registers the 31 functions and reads the error switches.
    bool Register() override;

    // Interface:SetText(panel, element, text) and Interface:GetText(panel, element):
    // the element's variable "text".
    void SetText(const char* panel, const char* element, const char* value);
    const char* GetText(const char* panel, const char* element);
    // Interface:OpenPanel(panel): the interface manager shows the panel, then the
    // field SCP of the global table CONSTRUCTIONMENU2 becomes true (nothing when
    // that global is no table). Interface:ClosePanel(panel) hides it.
    void OpenPanel(const char* panel);
    void ClosePanel(const char* panel);
    // Interface:PlayVideo(name, file, flag) and Interface:StopVideo(name): the
    // interface manager's video player (name and flag are not used).
    void PlayVideo(const char* name, const char* file, bool flag);
    void StopVideo(const char* name);
    bool AreAllMoviesFinished();
    // Interface:LCP(): does nothing.
    void LCP();
    // Interface:LuaCompileFile(path): runs a Lua file of the install folder; a
    // path that is absolute, climbs or names no file is reported and runs nothing.
    void LuaCompileFile(const char* path);
    // Interface:ExecLuaCmdFromClipboard(): with "Errors/LUA/AllowClipboardLua" on,
    // the clipboard's text runs in the script manager's sandbox; otherwise the
    // clipboard is not read and one Error is logged.
    void ExecLuaCmdFromClipboard();
    // Interface:IsVisible(panel, element): calls the global ValidationFunction(true)
    // when it is a function, and answers true; the arguments are not used.
    bool IsVisible(const char* panel, const char* element);
    // The movie variable "element.variable" of the panel: as text ("" when the
    // panel or a text value is missing), as a number (0 likewise), set to a text
    // or to a number. The elements "transparency", "delay" and "trace" (any case)
    // take no number.
    const char* GetElemString(const char* panel, const char* element, const char* variable);
    void SetElemString(const char* panel, const char* element, const char* variable, const char* value);
    f32 GetElemValue(const char* panel, const char* element, const char* variable);
    void SetElemValue(const char* panel, const char* element, const char* variable, f32 value);
    // Interface:DoActionScript(panel, function) and DoActionScriptWithArg(panel,
    // function, argument): true without a call while the display switch
    // DoUIUpdate is off; false for an unknown panel or a function the movie does
    // not run; the argument is handed over as a value.
    bool DoActionScript(const char* panel, const char* function);
    bool DoActionScriptWithArg(const char* panel, const char* function, const char* argument);
    // The interface manager's menus and building lists; the panel name must be a
    // plain name (the manager refuses others).
    void OpenXmlNodeForMenu(const char* panel, const char* path);
    void LoadBuildingsFromXml(const char* panel, const char* file);
    void CloseAllPanels();
    void CreateMainMenuContainer(const char* panel);
    // Interface:UpdateChartInfo(index, panel, function, number) and
    // UpdateChartInfoTextValue(index, panel, function, text, number): the function
    // called with "%d, %f" or "%d, %s, %f" when the panel's movie has it.
    void UpdateChartInfo(s32 index, const char* panel, const char* function, f32 value);
    void UpdateChartInfoTextValue(s32 index, const char* panel, const char* function, const char* text, f32 value);

    // The route display (dtTransportRouteManager): an entity's route shown or
    // hidden, the active route by line id text ("%d": its leading whole number)
    // or by entity, blinking three times 0.6 s when highlighted, no active route,
    // every route hidden, a gem route manager's routes shown or not, and the
    // display type by name or number.
    void DisplayRouteEntity(void* entity, bool show);
    void SetActiveRouteByID(const char* gem, const char* id, bool highlight);
    void SetActiveRouteEntity(void* entity, bool highlight);
    void DesactivateRouteEntity();
    void HideAllRoutes();
    void DisplayAllRoutes(const char* gem, bool show);
    void DisplayGemRoutes(const char* gem, bool show);
    void SetDisplayRouteType(const char* type);

private:
    bool CallActionScript(const char* panel, const char* function, const char* argument);
    // The global function called with true, or the global table's field set to true.
    static void CallGlobalWithTrue(const char* function);
    static void SetGlobalFieldTrue(const char* table, const char* field);

    bool m_bUnknownFunctionAsBuildError = false;
    bool m_bUnknownPanelAsBuildError = false;
    bool m_bAllowClipboardLua = false;
    std::string m_sText; // the path of the last variable access, then the text handed to Lua
};
