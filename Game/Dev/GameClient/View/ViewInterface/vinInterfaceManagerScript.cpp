// The traffic between the interface and Lua: the commands the movies send
// (the log commands, and every other command a call of the method of that name
// of the panel the movie shows, else of the global function of that name, with
// the arguments as one text value), the keys the panels listen
// to, the entity panels' hooks and the simulation's building and bus events.
#include <lua.h>

#include <cctype>
#include <string>

#include "camEvent.h"
#include "ceEntity.h"
#include "ceEntityPrototype.h"
#include "ciScaleformManager.h"
#include "cmeMessage.h"
#include "csLuaState.h"
#include "csScriptManager.h"
#include "oxLog.h"
#include "sbEPrototypeSection.h"
#include "sbSimLinks.h"
#include "sbSimMessenger.h"
#include "scnCoConstructionState.h"
#include "scnConstructionTypes.h"
#include "sgmCoCompanyAgent.h"
#include "stGemRouteManager.h"
#include "stTransportRouteManager.h"
#include "v3Cursor.h"
#include "v3CursorManager.h"
#include "vbPsView.h"
#include "vbViewMessenger.h"
#include "vinInterfaceManager.h"

namespace
{
const char* const kCommandChannel = "AS2LUACMD";

bool IsCommandIdentifier(const char* name)
{
    if (!(std::isalpha((unsigned char)*name) || *name == '_'))
        return false;
    for (const char* c = name; *c; ++c)
        if (!(std::isalnum((unsigned char)*c) || *c == '_'))
            return false;
    return true;
}
} // namespace

namespace
{
// Whether the global table's field (or, with no table, the global) is a function; raw reads only.
bool LuaFieldIsFunction(lua_State* L, const char* table, const char* name)
{
    const int top = lua_gettop(L);
    bool found = false;
    if (table)
    {
        lua_pushstring(L, table);
        lua_rawget(L, LUA_GLOBALSINDEX);
        if (lua_istable(L, -1))
        {
            lua_pushstring(L, name);
            lua_rawget(L, -2);
            found = lua_isfunction(L, -1);
        }
    }
    else
    {
        lua_pushstring(L, name);
        lua_rawget(L, LUA_GLOBALSINDEX);
        found = lua_isfunction(L, -1);
    }
    lua_settop(L, top);
    return found;
}
} // namespace

void vinInterfaceManager::OnCommand(GFxMovieView* movie, const char* command, const char* args)
{
    if (!IsInterfaceActive() || !command || !*command || !args)
        return;
    m_sCommandMovie = m_pScaleform ? m_pScaleform->GetMovieName(movie) : std::string();
    const std::string name = command;
    if (name == "LOG_INFO" || name == "InterfaceUtilities:LOG_INFO" || name == "LOG_WARNING" ||
        name == "InterfaceUtilities:LOG_WARNING")
        return;
    if (name == "LOG_ERROR" || name == "InterfaceUtilities:LOG_ERROR")
    {
        OX_ERROR(kCommandChannel, "movie=<%s> log=<%s>", m_sCommandMovie.c_str(), args);
        return;
    }
    if (name == "LOG_ERROR_BUILD")
    {
        OX_ERROR_BUILD(kCommandChannel, "movie=<%s> log=<%s>", m_sCommandMovie.c_str(), args);
        return;
    }
    const size_t length = std::char_traits<char>::length(args);
    if (length >= s_uCommandRefusedLength)
    {
        OX_ERROR_BUILD(kCommandChannel,
                       "movie=<%s> command=<%s> (cannot execute LUA string) arg string is much too big : %d bytes",
                       m_sCommandMovie.c_str(), command, (int)length);
        return;
    }
    if (length >= s_uCommandLongLength)
        OX_ERROR(kCommandChannel, "movie=<%s> command=<%s> arg string is too big : %d bytes", m_sCommandMovie.c_str(),
                 command, (int)length);
    // The command names a global function; it is looked up by name, never run
    // as Lua text, so a name that is not an identifier is refused.
    if (!IsCommandIdentifier(command))
    {
        OX_ERROR(kCommandChannel, "movie=<%s> command=<%s> is not a Lua function name", m_sCommandMovie.c_str(),
                 command);
        return;
    }
    m_sCommandText.clear();
    for (const char* c = args; *c; ++c)
        if (*c != '\r')
            m_sCommandText += *c;
    if (!m_bExecScaleformCmd)
        return;
    csScriptManager* scripts = csScriptManager::s_FindInstance();
    csLuaState* lua = scripts ? scripts->GetLuaState() : nullptr;
    if (!lua)
        return;
    // The panel the movie shows answers first (PANEL:command(text)); a movie no panel of
    // which has that method reaches the global function of that name; with neither the
    // command is answered by nobody.
    for (const auto& panel : m_mPanels)
    {
        if (panel.second == movie && LuaFieldIsFunction(lua->GetCState(), panel.first.c_str(), command))
        {
            lua->DoMethod(panel.first.c_str(), command, "s", m_sCommandText.c_str());
            return;
        }
    }
    if (LuaFieldIsFunction(lua->GetCState(), nullptr, command))
        lua->DoMethod(nullptr, command, "s", m_sCommandText.c_str());
    else
        OX_WARNING(kCommandChannel, "movie=<%s> command=<%s> is answered by no panel", m_sCommandMovie.c_str(),
                   command);
}

namespace
{
// The keys whose presses reach Lua, by virtual-key code.
struct ScriptKey
{
    u32 m_uKey;
    const char* m_szName;
};
constexpr ScriptKey kScriptKeys[] = {
    {0x0D, "VK_RETURN"}, {0x20, "VK_SPACE"},  {0x1B, "VK_ESCAPE"}, {0x09, "VK_TAB"},
    {0x08, "VK_BACK"},   {0x2E, "VK_DELETE"}, {0x70, "VK_F1"},     {0x21, "VK_PRIOR"},
    {0x22, "VK_NEXT"},   {0x23, "VK_END"},    {0x24, "VK_HOME"},   {0x2D, "VK_INSERT"},
};
constexpr u32 kScriptKeyTab = 0x09;

csLuaState* ScriptLua()
{
    csScriptManager* scripts = csScriptManager::s_FindInstance();
    return scripts ? scripts->GetLuaState() : nullptr;
}

std::string ScriptUpper(std::string text)
{
    for (char& c : text)
        c = (char)std::toupper((unsigned char)c);
    return text;
}
} // namespace

void vinInterfaceManager::OnKeyEvent(u32 event)
{
    const u32 kind = event & 0xFF;
    const u32 key = (event >> 8) & 0xFF;
    // A held key repeats its word: only the first one runs.
    if (event == m_uLastKeyEvent && key != kScriptKeyTab)
        return;
    const bool down = kind == camEEventKind_KEYDOWN || (key == kScriptKeyTab && kind == camEEventKind_CHAR);
    const bool up = kind == camEEventKind_KEYUP;
    if (!down && !up)
        return;
    for (const ScriptKey& entry : kScriptKeys)
    {
        if (entry.m_uKey != key)
            continue;
        if (csLuaState* lua = ScriptLua())
            lua->DoMethod(down ? "OnKeyDownEvent" : "OnKeyUpEvent", entry.m_szName, "");
        m_uLastKeyEvent = event;
        return;
    }
}

void vinInterfaceManager::OnViewMessage(const cmeMessage& message)
{
    if (!IsInterfaceActive())
        return;
    const s32 type = message.GetType();
    if (type != vbEMessageType_ONSELECT && type != vbEMessageType_ONDESELECT)
        return;
    ceEntity* pSelection = static_cast<ceEntity*>(message.GetData());
    OX_ASSERT(pSelection, "ViewInterface", "CheckMessages: TargetEntity NULL");
    if (pSelection)
        OnSelectionHook(pSelection, type == vbEMessageType_ONSELECT);
}

namespace
{
// The panel the entity's VIEW section names, upper case; empty without one.
std::string EntityPanel(ceEntity* entity)
{
    ceEntityPrototype* prototype = entity ? entity->GetPrototype() : nullptr;
    const vbPsView* view =
        prototype ? dynamic_cast<const vbPsView*>(prototype->GetSection(sbEPrototypeSection_VIEW, true)) : nullptr;
    return view ? ScriptUpper(view->m_sPanel.c_str()) : std::string();
}

// panel:function() through the Lua state, which reports a missing panel or
// function; a panel name that is no identifier is refused.
void RunPanelHook(const std::string& panel, const char* function)
{
    if (panel.empty())
        return;
    if (!IsCommandIdentifier(panel.c_str()))
    {
        OX_ERROR("ViewInterface", "The entity panel <%s> is not a Lua table name", panel.c_str());
        return;
    }
    if (csLuaState* lua = ScriptLua())
        lua->DoMethod(panel.c_str(), function, "");
}
} // namespace

void vinInterfaceManager::OnSelectionHook(ceEntity* entity, bool selected)
{
    if (!IsInterfaceActive() || !entity)
        return;
    RunPanelHook(EntityPanel(entity), selected ? "OnSelectEntity" : "OnDeselectEntity");
}

void vinInterfaceManager::OnRefreshHook(ceEntity* entity)
{
    if (!IsInterfaceActive() || !entity)
        return;
    RunPanelHook(EntityPanel(entity), "OnRefreshEntity");
}

void vinInterfaceManager::UpdateSimEvents()
{
    if (!IsInterfaceActive())
        return;
    // The bus gem is looked up every frame: a city loaded anew brings its own
    // manager, and the frame that finds one runs nothing for the bus data.
    stTransportRouteManager* routes = stTransportRouteManager::s_FindInstance();
    stGemRouteManager* bus = routes ? routes->FindGemRouteManager(oxFixedString("GemBus")) : nullptr;
    if (bus != m_pBusRouteManager)
        m_pBusRouteManager = bus;
    else if (bus && bus->IsDataChanged())
    {
        bus->ClearDataChanged();
        if (csLuaState* lua = ScriptLua())
            lua->DoMethod("BUSMANAGER", "UpdateDataFromSim", "");
    }
    sbSimMessenger* messenger = sbSimMessenger::s_FindInstance();
    if (!messenger)
        return;
    v3CursorManager* cursors = v3CursorManager::s_FindInstance();
    const v3Cursor* cursor = cursors ? cursors->GetCursorState() : nullptr;
    u32 index = messenger->GetFirstMessageIndex();
    while (const cmeMessage* message = messenger->GetNextMessage(index))
    {
        if (message->GetType() != scnCoConstructionState::E_MESSAGE_STATE_CHANGED || !message->GetData())
            continue;
        ceEntity* entity = static_cast<ceEntity*>(message->GetData());
        if (cursor && cursor->IsSelected(entity))
            OnRefreshHook(entity);
        OnBuildingEvent(entity);
    }
}

void vinInterfaceManager::OnBuildingEvent(ceEntity* entity)
{
    const auto* construction =
        static_cast<const scnCoConstructionState*>(entity->GetComponent(scnCoConstructionState::E_COMPONENT_TYPE));
    if (!construction || !entity->IsEnabled())
        return;
    const s32 state = construction->GetState();
    const char* function = nullptr;
    if (state == scnEConstructionState_CONSTRUCTING)
        function = "OnBuildingBeginConstructing";
    else if (state == scnEConstructionState_NORMAL)
        function = "OnBuildingConstructed";
    else if (state == scnEConstructionState_DESTROYING)
        function = "OnBuildingBeginDestroying";
    if (!function)
        return;
    std::string company;
    const sbSimLinks& links = sbSimLinks::s_Get();
    if ((state == scnEConstructionState_EMPTY || state == scnEConstructionState_NORMAL) &&
        entity->GetComponent(sgmCoCompanyAgent::E_COMPONENT_TYPE) && links.m_pfnZoneName)
        company = links.m_pfnZoneName(entity);
    // The entity travels as its script handle, the name as a text value.
    const u32 handle = links.m_pfnEntityHandle ? links.m_pfnEntityHandle(entity) : 0;
    if (csLuaState* lua = ScriptLua())
        lua->DoMethod(nullptr, function, "is", (s32)handle, company.c_str());
}
