// The interface manager's panels and screens: the start-up that loads the
// interface folder, the screen deferral around view-state changes, showing and
// hiding panels, the panel variables, the periodic OnUpdate and the save chunk.
#include <lua.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

#include "cbGlobalSettings.h"
#include "cbSave.h"
#include "cbSettingDecl.h"
#include "ciScaleformManager.h"
#include "csLuaState.h"
#include "csScriptManager.h"
#include "oxFileUtils.h"
#include "oxLog.h"
#include "oxStreamIO.h"
#include "tfGFx.h"
#include "vinInterfaceManager.h"
#include "vinRouteInfoManager.h"
#include "vinSimInfoManager.h"

namespace
{
const char* const kPanelsChannel = "INTERFACE";

// The settings vinInterfaceManager reads.
constexpr cbSettingDecl kPanelSettings[] = {
    cbSettingDecl::F32("Interface/UpdateTime", "0.2", 0.0).Added(),
    cbSettingDecl::String("Localization/FontHead", ""),
    cbSettingDecl::String("Localization/FontAux", ""),
    cbSettingDecl::String("Localization/FontDecor", ""),
    cbSettingDecl::String("Localization/FontBody", ""),
    cbSettingDecl::Bool("Errors/LUA/ConsiderUnknownMoviePanelAsBuildError", "0"),
};

// Upper case is the common form of panel, movie and screen names here: the keys of m_mPanels and
// m_sOpenScreens and the names of the Lua tables, so callers may use any letter case.
std::string PanelsUpper(std::string text)
{
    for (char& c : text)
        c = (char)std::toupper((unsigned char)c);
    return text;
}

// Null and empty names fail the first test, as does a leading digit. Dots and colons are refused
// as well, so a name stands for one global or one field and not for an expression.
bool IsLuaIdentifier(const char* name)
{
    if (!name || !(std::isalpha((unsigned char)*name) || *name == '_'))
        return false;
    for (const char* c = name; *c; ++c)
        if (!(std::isalnum((unsigned char)*c) || *c == '_'))
            return false;
    return true;
}

csLuaState* PanelsLua()
{
    csScriptManager* scripts = csScriptManager::s_FindInstance();
    return scripts ? scripts->GetLuaState() : nullptr;
}

// The upper-case file title: the name without folder and extension.
std::string FileTitle(const std::string& path)
{
    return PanelsUpper(oxFileFunc::GetFileTitle(oxString(path.c_str())).c_str());
}

// The files of the pattern under the folder, subfolders included, in listing
// order, with forward slashes.
std::vector<std::string> ListInterfaceFiles(const std::string& folder, const char* pattern, bool recursive)
{
    // The listing may hold backslashes, so each path is rewritten with forward slashes before use.
    oxVString found;
    oxFileFunc::ListFilesToVector(found, oxString(folder.c_str()), oxString(pattern), false, recursive);
    std::vector<std::string> files;
    for (u32 i = 0; i < found.size(); ++i)
    {
        std::string path = found[i].c_str();
        std::replace(path.begin(), path.end(), '\\', '/');
        files.push_back(path);
    }
    return files;
}

// "1", "0.5" and "true" count as set. A variable that cannot be read, an empty text and other
// words that are not numbers count as zero.
bool VariableIsNonZero(GFxMovieView* movie, const std::string& path)
{
    std::string value;
    if (!movie->GetVariable(path.c_str(), value))
        return false;
    return std::strtod(value.c_str(), nullptr) != 0.0 || value == "true";
}
} // namespace

cbSettingTable vinInterfaceManager::s_GetSettings() { return cbMakeSettingTable(kPanelSettings); }

void vinInterfaceManager::ReadSettings()
{
    // Without a settings object m_fUpdateTime keeps the value it already has.
    if (cbGlobalSettings* settings = cbGlobalSettings::s_GetInstanceIfAny())
        settings->Read(cbDeclared(kPanelSettings, "Interface/UpdateTime"), m_fUpdateTime);
}

// A missing movie manager does not make the interface inactive, so GetPanelMovie, ShowPanel and
// IsPanelVisible test m_pScaleform as well.
bool vinInterfaceManager::IsInterfaceActive() const
{
    // A movie manager without a loader is the sign of "Interface/Activate" 0.
    return m_bActive && !(m_pScaleform && !m_pScaleform->GetLoader());
}

// Looks for the function before calling it, so a table without a handler such as OnUpdate or
// OnOpen gives false quietly and handlers stay optional. Only a name that is not an identifier is
// logged.
bool vinInterfaceManager::CallLuaMethod(const char* table, const char* function)
{
    if (!IsInterfaceActive() || !table || !function)
        return false;
    if (!IsLuaIdentifier(table) || !IsLuaIdentifier(function))
    {
        OX_ERROR(kPanelsChannel, "CallLuaMethod: refused name <%s:%s>", table, function);
        return false;
    }
    csLuaState* lua = PanelsLua();
    if (!lua)
        return false;
    lua_State* state = lua->GetCState();
    // Restoring this top later removes one or two pushed values alike, so the Lua stack is level
    // again on both paths.
    const int top = lua_gettop(state);
    lua_getglobal(state, table);
    bool present = false;
    if (lua_istable(state, -1))
    {
        // Only a table is indexed, because lua_getfield on nil raises a Lua error. The lookup
        // honours __index, so a function inherited from a base table is found too.
        lua_getfield(state, -1, function);
        present = !lua_isnil(state, -1);
    }
    lua_settop(state, top);
    return present && lua->DoMethod(table, function, "");
}

void vinInterfaceManager::OpenScreen(const char* name) { CallScreen(name, "OnOpen"); }

void vinInterfaceManager::CloseScreen(const char* name) { CallScreen(name, "OnClose"); }

void vinInterfaceManager::CallScreen(const char* name, const char* method)
{
    if (!IsInterfaceActive() || !name || !*name)
        return;
    if (m_bDeferring)
    {
        // The third letter tells the two methods apart: "OnOpen" has 'O' there and "OnClose" has
        // 'C'. A new method name passed to CallScreen would have to fit this test.
        DeferScreen(method[2] == 'O' ? '+' : '-', name);
        return;
    }
    RunScreen(PanelsUpper(name), method[2] == 'O');
}

void vinInterfaceManager::RunScreen(const std::string& name, bool open)
{
    // The set records the request, whether or not the Lua table has a handler. DeferScreen reads
    // it later to decide whether a close has anything to act on.
    if (open)
        m_sOpenScreens.insert(name);
    else
        m_sOpenScreens.erase(name);
    CallLuaMethod(name.c_str(), open ? "OnOpen" : "OnClose");
}

// Queues an operation as its sign and the upper-case name, for example "+MAP". Only the last entry
// is compared, so operations on different screens keep their order.
void vinInterfaceManager::DeferScreen(char sign, const char* name)
{
    const std::string entry = sign + PanelsUpper(name);
    if (!m_vPendingScreens.empty())
    {
        const std::string& last = m_vPendingScreens.back();
        // Compares the names from index 1, past the sign. With "+MAP" last, a close of Map removes
        // it and queues nothing, while another open of Map leaves the list as it is.
        if (last.compare(1, std::string::npos, entry, 1, std::string::npos) == 0)
        {
            // The opposite operation cancels out; the same one is already there.
            if (last[0] != sign)
                m_vPendingScreens.pop_back();
            return;
        }
    }
    // A screen that is not open has nothing to close: the first change of the
    // game leaves a state that was never entered, and its close must not cancel
    // the opening of the same screen by the state entered.
    if (sign == '-' && m_sOpenScreens.count(entry.substr(1)) == 0)
        return;
    m_vPendingScreens.push_back(entry);
}

// Type 1 starts holding back screen changes; type 2 or 3 ends that and runs the held entries in
// the order they were queued. A 2 or 3 without a preceding 1 does nothing here beyond the base
// call.
void vinInterfaceManager::OnNotify(s32 type, s32 param, void* data)
{
    cmBaseManager::OnNotify(type, param, data);
    if (type == 1)
        m_bDeferring = true;
    else if ((type == 2 || type == 3) && m_bDeferring)
    {
        // A change that enters no state sends no 2: its 3 ends the deferral.
        m_bDeferring = false;
        // The list is moved out and the deferral is already off, so a screen opened or closed from
        // within a Lua handler runs at once and does not alter the list being walked. The clear is
        // needed because a moved-from vector has no guaranteed content.
        const std::vector<std::string> pending = std::move(m_vPendingScreens);
        m_vPendingScreens.clear();
        for (const std::string& entry : pending)
            RunScreen(entry.substr(1), entry[0] == '+');
    }
}

// The order matters: fonts go into the loader before any panel movie is created, the panel scripts
// define the tables and the movies are loaded before MapPanels joins them, and the screen scripts
// run last, when the panels are mapped.
void vinInterfaceManager::LoadInterface()
{
    LoadFonts();
    csLuaState* lua = PanelsLua();
    const std::string panels = m_sFolder + "/Panels";
    std::vector<std::string> luaPanels = ListInterfaceFiles(panels, "*.lua", true);
    if (lua)
    {
        // The base file runs ahead of the other panel scripts, so what it defines is there when
        // they run.
        lua->DoFile(oxString((panels + "/_BasePanel.lua").c_str()));
        for (const std::string& file : luaPanels)
            lua->DoFile(oxString(file.c_str()));
    }
    // The base panel file defines no panel of its own.
    luaPanels.erase(std::remove_if(luaPanels.begin(), luaPanels.end(),
                                   [](const std::string& file) { return FileTitle(file) == "_BASEPANEL"; }),
                    luaPanels.end());
    // The console's movie is held back and created after all others, wherever it stands in the
    // listing.
    std::string console;
    for (const std::string& file : ListInterfaceFiles(panels, "*.gfx", true))
    {
        if (FileTitle(file) == "CONSOLE")
            console = file;
        else
            m_pScaleform->CreateMovie(oxString(file.c_str()));
    }
    if (!console.empty())
        m_pScaleform->CreateMovie(oxString(console.c_str()));
    MapPanels(luaPanels);
    if (lua)
        for (const std::string& file : ListInterfaceFiles(m_sFolder + "/Screens", "*.lua", true))
            lua->DoFile(oxString(file.c_str()));
}

// Gives the loader its font library and its font map. Needs m_pScaleform to be set and to have a
// loader. A missing library file is logged, and the font map is still installed.
void vinInterfaceManager::LoadFonts()
{
    GFxLoader* loader = m_pScaleform->GetLoader();
    GFxFontLib* library = new GFxFontLib();
    loader->SetState(GFxState_FontLib, library);
    const std::string libraryPath = m_sFolder + "/Fonts/gfxfontlib.gfx";
    if (GFxMovieDef* fonts = loader->CreateMovie(libraryPath.c_str(), GFxLoader::LoadAll))
    {
        library->AddFontsFrom(fonts, true);
        fonts->Release();
    }
    else
        OX_ERROR(kPanelsChannel, "The font library %s cannot be loaded", libraryPath.c_str());
    // The reference from new is given up only here, after the last use of the pointer; the state
    // set on the loader keeps its own.
    library->Release();

    GFxFontMap* map = new GFxFontMap();
    cbGlobalSettings* settings = cbGlobalSettings::s_GetInstanceIfAny();
    // Each setting gives the font of a name and of its bold form.
    oxString fonts[4];
    if (settings)
    {
        settings->Read(cbDeclared(kPanelSettings, "Localization/FontAux"), fonts[0]);
        settings->Read(cbDeclared(kPanelSettings, "Localization/FontBody"), fonts[1]);
        settings->Read(cbDeclared(kPanelSettings, "Localization/FontDecor"), fonts[2]);
        settings->Read(cbDeclared(kPanelSettings, "Localization/FontHead"), fonts[3]);
    }
    // Must stay in the order of the reads above, since names and fonts are paired by index.
    const char* const names[] = {"FontAux", "FontBody", "FontDecor", "FontHead"};
    for (int i = 0; i < 4; ++i)
    {
        map->MapFont(names[i], fonts[i].c_str(), 4, 1.0f);
        // FontHead and FontHeadBold therefore lead to the same font, with no separate setting for
        // the bold name.
        map->MapFont((std::string(names[i]) + "Bold").c_str(), fonts[i].c_str(), 4, 1.0f);
    }
    loader->SetState(GFxState_FontMap, map);
    map->Release();
}

// Fills m_mPanels from the Lua tables. For Shop.lua it reads the global SHOP and its Movie field;
// if that is "Common.gfx", SHOP is mapped to the movie found as COMMON. Several panels may name
// the same movie, which ShowPanel and UpdatePanels take into account. An empty Movie text maps
// nothing and reports nothing.
void vinInterfaceManager::MapPanels(const std::vector<std::string>& luaPanels)
{
    csLuaState* lua = PanelsLua();
    if (!lua)
        return;
    lua_State* state = lua->GetCState();
    // The branches below have already found the failure, so the condition given to OX_ASSERT is a
    // constant false.
    const bool Assert = false;
    for (const std::string& file : luaPanels)
    {
        const std::string name = FileTitle(file);
        if (!IsLuaIdentifier(name.c_str()))
        {
            OX_ERROR(kPanelsChannel, "The panel file %s has no usable name", file.c_str());
            continue;
        }
        const int top = lua_gettop(state);
        lua_getglobal(state, name.c_str());
        if (lua_isnil(state, -1))
            OX_ASSERT(Assert, kPanelsChannel, "lua code missing : %s", (name + " = {} ").c_str());
        else if (lua_istable(state, -1))
        {
            lua_getfield(state, -1, "Movie");
            if (lua_isnil(state, -1))
                OX_ASSERT(Assert, kPanelsChannel, "lua code missing : %s = \"FlashFile.gfx\"",
                          (name + ".Movie").c_str());
            else if (const char* text = lua_tostring(state, -1))
            {
                if (*text)
                {
                    if (GFxMovieView* movie = m_pScaleform->FindMovie(FileTitle(text).c_str()))
                        m_mPanels[name] = movie;
                    else
                        OX_ASSERT(Assert, kPanelsChannel, "Movie <%s> is missing", text);
                }
            }
        }
        // Clears the table and the field in every branch. It has to come after the last use of the
        // text, because that pointer belongs to Lua and is only sure to be valid while the string
        // is on the stack.
        lua_settop(state, top);
    }
}

// A mapped panel wins over a movie of the same name, so SHOP mapped to COMMON gives COMMON even if
// a SHOP movie exists. The result is not owned by the caller, and null means inactive, no name or
// not found.
GFxMovieView* vinInterfaceManager::GetPanelMovie(const char* name)
{
    if (!IsInterfaceActive() || !m_pScaleform || !name)
        return nullptr;
    const std::string key = PanelsUpper(name);
    auto panel = m_mPanels.find(key);
    if (panel != m_mPanels.end())
        return panel->second;
    if (GFxMovieView* movie = m_pScaleform->FindMovie(key.c_str()))
        return movie;
    // Read at each failed lookup, so a changed setting takes effect at once; without settings the
    // plain error is used.
    bool asBuildError = false;
    if (cbGlobalSettings* settings = cbGlobalSettings::s_GetInstanceIfAny())
        settings->Read(cbDeclared(kPanelSettings, "Errors/LUA/ConsiderUnknownMoviePanelAsBuildError"), asBuildError);
    if (asBuildError)
        OX_ERROR_BUILD(kPanelsChannel, "OpenPanel: Panel <%s> not found", name);
    else
        OX_ERROR(kPanelsChannel, "OpenPanel: Panel <%s> not found", name);
    return nullptr;
}

// Handles two cases: a mapped panel, which may share its movie and so has its own "_visible"
// variable, and a movie without a mapped panel, where only the movie's visibility counts.
void vinInterfaceManager::ShowPanel(const char* name, bool show)
{
    if (!IsInterfaceActive() || !m_pScaleform || !name)
        return;
    const std::string key = PanelsUpper(name);
    auto panel = m_mPanels.find(key);
    if (panel != m_mPanels.end())
    {
        GFxMovieView* movie = panel->second;
        const char* value = "0";
        if (show)
        {
            // Only a hidden movie is restarted. Restarting a visible one would reset the other
            // panels that share it.
            if (!movie->GetVisible())
            {
                movie->Restart();
                movie->SetVisible(true);
                CallLuaMethod(key.c_str(), "OnOpen");
            }
            value = "1";
        }
        else
        {
            // The panel's own "_visible" is still read: hiding a movie's only
            // visible panel leaves the movie visible.
            bool anyVisible = false;
            for (const auto& other : m_mPanels)
                if (other.second == movie && VariableIsNonZero(movie, other.first + "._visible"))
                    anyVisible = true;
            if (!anyVisible)
                movie->SetVisible(false);
        }
        // Written after Restart and OnOpen, so these values hold over whatever the restart set. A
        // hidden panel also gets hitTestDisable, the reverse of "_visible".
        movie->SetVariable((key + "._visible").c_str(), value);
        movie->SetVariable((key + ".hitTestDisable").c_str(), show ? "0" : "1");
        return;
    }
    if (GFxMovieView* movie = m_pScaleform->FindMovie(key.c_str()))
    {
        // Showing such a movie while it is visible hides it, so repeated show calls alternate
        // between the two states.
        if (!show || movie->GetVisible())
            movie->SetVisible(false);
        else
        {
            movie->Restart();
            movie->SetVisible(true);
            CallLuaMethod(key.c_str(), "OnOpen");
        }
        return;
    }
    const bool Assert = false;
    OX_ASSERT(Assert, kPanelsChannel, "OpenPanel: Panel <%s> not found", name);
}

void vinInterfaceManager::CloseAllPanels()
{
    if (!IsInterfaceActive())
        return;
    // The names are copied first, so the second loop does not depend on m_mPanels staying
    // unchanged during the ShowPanel calls. Movies without a mapped panel are not touched.
    std::vector<std::string> names;
    for (const auto& panel : m_mPanels)
        names.push_back(panel.first);
    for (const std::string& name : names)
        ShowPanel(name.c_str(), false);
}

bool vinInterfaceManager::IsPanelVisible(const char* name)
{
    if (!IsInterfaceActive() || !m_pScaleform || !name)
        return false;
    GFxMovieView* movie = GetPanelMovie(name);
    if (!movie)
        return false;
    const std::string key = PanelsUpper(name);
    std::string value;
    // If the movie has no object under the panel's name, the movie's own visibility is the answer;
    // otherwise the object's "_visible" decides. An unknown name has already been logged by
    // GetPanelMovie.
    if (!movie->GetVariable(key.c_str(), value))
        return movie->GetVisible();
    return VariableIsNonZero(movie, key + "._visible");
}

// Shared by the four value accessors. The panel part becomes upper case and the variable keeps its
// case, so "shop" and "Price" give "SHOP.Price". The path is filled in only when a movie is
// returned.
GFxMovieView* vinInterfaceManager::PanelPath(const char* panel, const char* variable, std::string& path)
{
    if (!IsInterfaceActive() || !panel || !variable)
        return nullptr;
    GFxMovieView* movie = GetPanelMovie(panel);
    if (movie)
        path = PanelsUpper(panel) + "." + variable;
    return movie;
}

void vinInterfaceManager::SetPanelValue(const char* panel, const char* variable, f32 value)
{
    std::string path;
    if (GFxMovieView* movie = PanelPath(panel, variable, path))
    {
        char text[64];
        // Nine significant digits are enough for a 32-bit float to be read back as exactly the
        // same value.
        std::snprintf(text, sizeof(text), "%.9g", (double)value);
        movie->SetVariable(path.c_str(), text);
    }
}

void vinInterfaceManager::SetPanelString(const char* panel, const char* variable, const char* value)
{
    std::string path;
    if (GFxMovieView* movie = PanelPath(panel, variable, path))
        movie->SetVariable(path.c_str(), value ? value : "");
}

// Returns 0 for an unknown panel, an unreadable variable and text that is not a number, so callers
// cannot tell these from a stored 0.
f32 vinInterfaceManager::GetPanelValue(const char* panel, const char* variable)
{
    std::string path, value;
    GFxMovieView* movie = PanelPath(panel, variable, path);
    if (!movie || !movie->GetVariable(path.c_str(), value))
        return 0.0f;
    return std::strtof(value.c_str(), nullptr);
}

std::string vinInterfaceManager::GetPanelString(const char* panel, const char* variable)
{
    std::string path, value;
    GFxMovieView* movie = PanelPath(panel, variable, path);
    if (!movie || !movie->GetVariable(path.c_str(), value))
        return std::string();
    return value;
}

// Runs the Lua OnUpdate handlers once enough time has gathered, and returns whether it did. With
// an interval of 0.2 and steps of 0.15, the first call returns false and the second, at 0.30,
// updates. The excess of 0.10 is dropped, so a long step gives one update and not several.
bool vinInterfaceManager::UpdatePanels(f32 gameDelta)
{
    m_fUpdateElapsed += gameDelta;
    // The comparison is strict, so even with an interval of 0 a step of zero length updates
    // nothing.
    if (!(m_fUpdateElapsed > m_fUpdateTime))
        return false;
    m_vUpdatedMovies.clear();
    m_fUpdateElapsed = 0.0f;
    auto updated = [this](GFxMovieView* movie) {
        return std::find(m_vUpdatedMovies.begin(), m_vUpdatedMovies.end(), movie) != m_vUpdatedMovies.end();
    };
    for (const auto& panel : m_mPanels)
    {
        // For a movie shared by several panels, the first visible one in map order gets OnUpdate
        // and the others are passed over for this round.
        if (!panel.second->GetVisible() || updated(panel.second) || !IsPanelVisible(panel.first.c_str()))
            continue;
        CallLuaMethod(panel.first.c_str(), "OnUpdate");
        m_vUpdatedMovies.push_back(panel.second);
    }
    // The second pass covers visible movies that no panel updated above and calls the table with
    // the movie's own name; if there is none, CallLuaMethod just returns false.
    for (const auto& movie : m_pScaleform->GetMovies())
    {
        if (updated(movie.second) || !movie.second->GetVisible())
            continue;
        CallLuaMethod(movie.first.c_str(), "OnUpdate");
        m_vUpdatedMovies.push_back(movie.second);
    }
    return true;
}

// The same code saves and loads, so the order of the parts is the format of the chunk. A change to
// it needs a new s_uChunkVersion and a test like the one for the route part.
bool vinInterfaceManager::SceneSerialize(oxStreamIO& stream, cbSave& save)
{
    const bool loading = stream.IsLoading();
    cbSerializeTag tag(stream, s_uChunkVersion);
    const u16 version = tag.GetVersion();
    // A chunk newer than this code is refused whole. When loading, the tag skips it before false
    // is returned.
    if (!tag.IsValid() || (loading && version > s_uChunkVersion))
    {
        OX_ERROR(kPanelsChannel, "vinInterfaceManager: the interface chunk (version %u) cannot be read",
                 (unsigned)version);
        if (loading)
            tag.Skip();
        return false;
    }
    bool ok = true;
    // The sim-info manager's part, then the route-info manager's part.
    ok = (m_pSimInfoManager ? m_pSimInfoManager->SceneSerialize(stream, save)
                            : vinSerializeEmptyPart(stream, "vinSimInfoManager")) &&
         ok;
    // Version 0 has no route part, so none is read for it. The call stands to the left of "&& ok"
    // so that it runs even when the sim part failed; the other way round it would be left out and
    // the stream would be out of step.
    if (version > 0)
        ok = (m_pRouteInfoManager ? m_pRouteInfoManager->SceneSerialize(stream, save)
                                  : vinSerializeEmptyPart(stream, "vinRouteInfoManager")) &&
             ok;
    // Bytes left after the known parts make the load fail, but they are skipped first and the
    // parts already read stay in place.
    if (loading && !tag.IsAtEnd())
    {
        OX_ERROR(kPanelsChannel, "vinInterfaceManager: the interface chunk holds unknown bytes");
        tag.Skip();
        ok = false;
    }
    return ok;
}
