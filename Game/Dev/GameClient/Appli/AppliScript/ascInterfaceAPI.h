#pragma once
// The script table Interface: the panels of the interface manager shown and
// hidden, and their variables read and written, from Lua.
#include <string>

#include "ascScriptBaseAPI.h"

class ascInterfaceAPI : public ascScriptBaseAPI
{
public:
    ascInterfaceAPI() = default;
    ~ascInterfaceAPI() override = default;

    // The script manager's factory of this table's object.
    static ascScriptBaseAPI* s_Create();

    bool Register() override;

    // Interface:OpenPanel(name) and Interface:ClosePanel(name): the interface
    // manager's ShowPanel with true or false; nothing for a value that is no string.
    void OpenPanel(LuaPlus::LuaObject name);
    void ClosePanel(LuaPlus::LuaObject name);
    void CloseAllPanels();
    // Interface:GetElemString(panel, variable) ... : the panel variables at
    // "panel.variable"; empty text or 0 when the panel or the value is missing.
    const char* GetElemString(LuaPlus::LuaObject panel, LuaPlus::LuaObject variable);
    void SetElemString(LuaPlus::LuaObject panel, LuaPlus::LuaObject variable, LuaPlus::LuaObject value);
    f32 GetElemValue(LuaPlus::LuaObject panel, LuaPlus::LuaObject variable);
    void SetElemValue(LuaPlus::LuaObject panel, LuaPlus::LuaObject variable, LuaPlus::LuaObject value);

    // Interface:CreateMainMenuContainer(panel), Interface:OpenXmlNodeForMenu(panel,
    // path) and Interface:LoadBuildingsFromXml(panel, file): the menus and the
    // building lists of the interface manager; nothing for values that are no strings.
    void CreateMainMenuContainer(LuaPlus::LuaObject panel);
    void OpenXmlNodeForMenu(LuaPlus::LuaObject panel, LuaPlus::LuaObject path);
    void LoadBuildingsFromXml(LuaPlus::LuaObject panel, LuaPlus::LuaObject file);

    // Interface:PlayVideo(path), Interface:StopVideo() and
    // Interface:AreAllMoviesFinished(): the interface manager's video player.
    void PlayVideo(LuaPlus::LuaObject path);
    void StopVideo();
    bool AreAllMoviesFinished();

private:
    std::string m_sText; // the last text handed to Lua
};
