#include "ascInterfaceAPI.h"

#include "oxMem.h"
#include "vinInterfaceManager.h"

namespace
{
// The interface manager when the two values are texts.
vinInterfaceManager* InterfaceFor(const LuaPlus::LuaObject& first, const LuaPlus::LuaObject& second)
{
    if (!first.IsString() || !second.IsString())
        return nullptr;
    return vinInterfaceManager::s_FindInstance();
}
} // namespace

ascScriptBaseAPI* ascInterfaceAPI::s_Create() { return OX_NEW(1) ascInterfaceAPI(); }

bool ascInterfaceAPI::Register()
{
    RegisterTable("Interface");
    RegisterFunction("Interface", "OpenPanel", &ascInterfaceAPI::OpenPanel, "Shows the panel or movie of that name");
    RegisterFunction("Interface", "ClosePanel", &ascInterfaceAPI::ClosePanel, "Hides the panel or movie of that name");
    RegisterFunction("Interface", "CloseAllPanels", &ascInterfaceAPI::CloseAllPanels, "Hides every panel");
    RegisterFunction("Interface", "GetElemString", &ascInterfaceAPI::GetElemString,
                     "The text of a panel variable (panel, variable)");
    RegisterFunction("Interface", "SetElemString", &ascInterfaceAPI::SetElemString,
                     "Writes a panel variable as text (panel, variable, text)");
    RegisterFunction("Interface", "GetElemValue", &ascInterfaceAPI::GetElemValue,
                     "The number of a panel variable (panel, variable)");
    RegisterFunction("Interface", "SetElemValue", &ascInterfaceAPI::SetElemValue,
                     "Writes a panel variable as a number (panel, variable, number)");
    RegisterFunction("Interface", "CreateMainMenuContainer", &ascInterfaceAPI::CreateMainMenuContainer,
                     "Creates the main menu of the panel from its menu file");
    RegisterFunction("Interface", "OpenXmlNodeForMenu", &ascInterfaceAPI::OpenXmlNodeForMenu,
                     "Creates the menu items of the menu file element a path of child numbers leads to (panel, path)");
    RegisterFunction("Interface", "LoadBuildingsFromXml", &ascInterfaceAPI::LoadBuildingsFromXml,
                     "Adds the buildings of a building-list file to the panel (panel, file)");
    RegisterFunction("Interface", "PlayVideo", &ascInterfaceAPI::PlayVideo,
                     "Stops every video and plays the file full screen");
    RegisterFunction("Interface", "StopVideo", &ascInterfaceAPI::StopVideo, "Stops every video");
    RegisterFunction("Interface", "AreAllMoviesFinished", &ascInterfaceAPI::AreAllMoviesFinished,
                     "Whether every video has ended");
    return ascScriptBaseAPI::Register();
}

void ascInterfaceAPI::OpenPanel(LuaPlus::LuaObject name)
{
    if (vinInterfaceManager* ui = InterfaceFor(name, name))
        ui->ShowPanel(name.ToString(), true);
}

void ascInterfaceAPI::ClosePanel(LuaPlus::LuaObject name)
{
    if (vinInterfaceManager* ui = InterfaceFor(name, name))
        ui->ShowPanel(name.ToString(), false);
}

void ascInterfaceAPI::CloseAllPanels()
{
    if (vinInterfaceManager* ui = vinInterfaceManager::s_FindInstance())
        ui->CloseAllPanels();
}

const char* ascInterfaceAPI::GetElemString(LuaPlus::LuaObject panel, LuaPlus::LuaObject variable)
{
    vinInterfaceManager* ui = InterfaceFor(panel, variable);
    m_sText = ui ? ui->GetPanelString(panel.ToString(), variable.ToString()) : std::string();
    return m_sText.c_str();
}

void ascInterfaceAPI::SetElemString(LuaPlus::LuaObject panel, LuaPlus::LuaObject variable, LuaPlus::LuaObject value)
{
    if (vinInterfaceManager* ui = InterfaceFor(panel, variable))
        if (value.IsString())
            ui->SetPanelString(panel.ToString(), variable.ToString(), value.ToString());
}

f32 ascInterfaceAPI::GetElemValue(LuaPlus::LuaObject panel, LuaPlus::LuaObject variable)
{
    vinInterfaceManager* ui = InterfaceFor(panel, variable);
    return ui ? ui->GetPanelValue(panel.ToString(), variable.ToString()) : 0.0f;
}

void ascInterfaceAPI::SetElemValue(LuaPlus::LuaObject panel, LuaPlus::LuaObject variable, LuaPlus::LuaObject value)
{
    if (vinInterfaceManager* ui = InterfaceFor(panel, variable))
        if (value.IsNumber())
            ui->SetPanelValue(panel.ToString(), variable.ToString(), (f32)value.GetNumber());
}

void ascInterfaceAPI::CreateMainMenuContainer(LuaPlus::LuaObject panel)
{
    if (vinInterfaceManager* ui = InterfaceFor(panel, panel))
        ui->CreateMainMenuContainer(panel.ToString());
}

void ascInterfaceAPI::OpenXmlNodeForMenu(LuaPlus::LuaObject panel, LuaPlus::LuaObject path)
{
    if (vinInterfaceManager* ui = InterfaceFor(panel, path))
        ui->OpenXmlNodeForMenu(panel.ToString(), path.ToString());
}

void ascInterfaceAPI::LoadBuildingsFromXml(LuaPlus::LuaObject panel, LuaPlus::LuaObject file)
{
    if (vinInterfaceManager* ui = InterfaceFor(panel, file))
        ui->LoadBuildingsFromXml(panel.ToString(), file.ToString());
}

void ascInterfaceAPI::PlayVideo(LuaPlus::LuaObject path)
{
    if (vinInterfaceManager* ui = InterfaceFor(path, path))
        ui->PlayVideo(path.ToString());
}

void ascInterfaceAPI::StopVideo()
{
    if (vinInterfaceManager* ui = vinInterfaceManager::s_FindInstance())
        ui->StopVideo();
}

bool ascInterfaceAPI::AreAllMoviesFinished()
{
    const vinInterfaceManager* ui = vinInterfaceManager::s_FindInstance();
    return !ui || ui->AreAllMoviesFinished();
}
