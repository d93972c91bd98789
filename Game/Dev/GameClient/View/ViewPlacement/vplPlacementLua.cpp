/*
 * Reads the placement events' Lua texts from the rules file and runs them when the tools report an
 * event. Load fills one list indexed by the event enum, and Run either queues the text with the
 * script manager or executes it at once. The delete event is different: its entry holds a function
 * name, which a fixed Lua chunk resolves and calls with a number. An empty list or entry makes the
 * event do nothing.
 */
#include "vplPlacementLua.h"

#include <cctype>
#include <cstring>
#include <string>
#include <lua.hpp>

#include "csLuaState.h"
#include "csScriptGuard.h"
#include "csScriptManager.h"
#include "oxLog.h"
#include "oxXML.h"

namespace
{
const char* const kPlacementLuaModule = "VIEWPLACEMENT";

// Calls the function at the path (dotted fields from the globals; after ':' a
// method given its table) with the number. The path and the number arrive as
// values: nothing from the file becomes Lua text.
const char kPlacementLuaCaller[] =
    "local path, n = ...\n"
    "local head, method = string.match(path, '^([^:]*):([^:]+)$')\n"
    "local target = _G\n"
    "for part in string.gmatch(head or path, '[^%.]+') do\n"
    "  if type(target) ~= 'table' then error(\"attempt to index '\" .. path .. \"'\", 0) end\n"
    "  target = target[part]\n"
    "end\n"
    "if method then\n"
    "  if type(target) ~= 'table' then error(\"attempt to index '\" .. path .. \"'\", 0) end\n"
    "  local f = target[method]\n"
    "  if type(f) ~= 'function' then error(\"attempt to call '\" .. path .. \"'\", 0) end\n"
    "  return f(target, n)\n"
    "end\n"
    "if type(target) ~= 'function' then error(\"attempt to call '\" .. path .. \"'\", 0) end\n"
    "return target(n)\n";

oxString TrimmedLuaName(const char* text)
{
    const char* begin = text ? text : "";
    while (*begin && std::isspace((unsigned char)*begin))
        ++begin;
    const char* end = begin + std::strlen(begin);
    // The end > begin test keeps a text of nothing but spaces from being read before its start.
    while (end > begin && std::isspace((unsigned char)end[-1]))
        --end;
    return oxString(std::string(begin, end).c_str());
}
} // namespace

bool vplPlacementLua::s_IsPlainName(const char* text)
{
    if (!text || !*text)
        return false;
    // "Rules.City:OnDelete" passes, while a space, a quote or a bracket refuses the name. The cast
    // matters because isalnum is undefined for negative char values.
    for (const char* c = text; *c; ++c)
        if (!std::isalnum((unsigned char)*c) && *c != '_' && *c != '.' && *c != ':')
            return false;
    return true;
}

bool vplPlacementLua::Load(const char* path)
{
    oxXML document;
    if (!document.LoadFromFile(path))
    {
        // An unreadable file still goes through here, so that the list gets its entries, and Load
        // reports success.
        LoadFromDocument(nullptr);
        return true;
    }
    LoadFromDocument(&document);
    return true;
}

void vplPlacementLua::LoadFromDocument(const oxXMLElement* document)
{
    // Grows the list but does not clear it: on a second load, an event whose element is absent
    // keeps its earlier text.
    if (m_vTexts.size() < (u32)vplEPlacementLuaFunction_COUNT)
        m_vTexts.resize(vplEPlacementLuaFunction_COUNT);
    const oxXMLElement* root = document ? document->GetFirstChild() : nullptr;
    const oxXMLElement* section = root ? root->FindPathNoCase("PlacementLua") : nullptr;
    if (!section)
        return;
    const oxEnumText<vplEPlacementLuaFunction>* names = oxEnumText<vplEPlacementLuaFunction>::s_GetInstance();
    for (s32 i = 0; i < (s32)vplEPlacementLuaFunction_COUNT; ++i)
    {
        const oxFixedString* name = names->GetText(i);
        if (!name)
            continue;
        const oxString elementName((std::string("fn_") + name->c_str()).c_str());
        const oxXMLElement* element = section->FindPathNoCase(elementName.c_str());
        if (!element)
            continue;
        if (i != vplEPlacementLuaFunction_ONPLACEMENTSUPPR)
        {
            m_vTexts[i] = element->GetData();
            continue;
        }
        const oxString function = TrimmedLuaName(element->GetData());
        // An empty name is accepted without an error and means that no function is called.
        if (!function.IsEmpty() && !s_IsPlainName(function.c_str()))
        {
            OX_ERROR(kPlacementLuaModule, "[vplPlacementLua] : %s is not a Lua function name (%s)", elementName.c_str(),
                     function.c_str());
            // Cleared rather than left alone, so a refused name also removes one that an earlier
            // load had stored.
            m_vTexts[i].Clear();
            continue;
        }
        m_vTexts[i] = function;
    }
}

bool vplPlacementLua::Stop()
{
    m_vTexts.clear();
    return true;
}

void vplPlacementLua::Run(vplEPlacementLuaFunction function, bool immediate)
{
    const u32 index = (u32)function;
    if (m_vTexts.size() < 2 || index >= (u32)m_vTexts.size())
        return;
    // An empty chunk does nothing: it is not run at all.
    csScriptManager* scripts = csScriptManager::s_FindInstance();
    if (!scripts || m_vTexts[index].IsEmpty())
        return;
    if (!immediate)
    {
        scripts->QueueString(m_vTexts[index]);
        return;
    }
    if (csLuaState* lua = scripts->GetLuaState())
        lua->DoStringRef(m_vTexts[index]);
}

const char* vplPlacementLua::GetSupprFunction() const
{
    if (m_vTexts.size() < (u32)vplEPlacementLuaFunction_COUNT)
        return "";
    const oxString& name = m_vTexts[vplEPlacementLuaFunction_ONPLACEMENTSUPPR];
    // An empty entry fails the name test too, so the caller gets an empty string and not null, and
    // can test its first character directly.
    return s_IsPlainName(name.c_str()) ? name.c_str() : "";
}

void vplPlacementLua::OnPlacementSuppr(s32 n)
{
    const char* function = GetSupprFunction();
    if (!*function)
        return;
    csScriptManager* scripts = csScriptManager::s_FindInstance();
    csLuaState* lua = scripts ? scripts->GetLuaState() : nullptr;
    lua_State* L = lua ? lua->GetCState() : nullptr;
    if (!L)
        return;
    // The height is saved so that the settop at the end drops whatever a failed load or call
    // leaves on the stack.
    const int top = lua_gettop(L);
    // The size leaves out the literal's closing zero byte, and the '=' makes Lua show the chunk
    // name as it stands in error messages.
    s32 status = luaL_loadbuffer(L, kPlacementLuaCaller, sizeof(kPlacementLuaCaller) - 1, "=ONPLACEMENTSUPPR");
    if (status == 0)
    {
        lua_pushstring(L, function);
        lua_pushinteger(L, (lua_Integer)n);
        // The path and the number are the two arguments; no results are kept.
        status = csScriptGuard::s_ProtectedCall(L, 2, 0, 0);
    }
    lua->ReportError(status);
    lua_settop(L, top);
}
