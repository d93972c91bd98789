/*
 * Keeps one piece of Lua text, from Init or the property set, and runs it on Execute between
 * switching the log echo on and off.
 */
#include "vcmCommandConsole.h"

#include "csLuaState.h"
#include "csScriptManager.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "vbViewLinks.h"

MP_IMPLEMENT_DERIVED_PROPERTY_SET(vcmCommandConsole, ccmCommand)
CCM_IMPLEMENT_COMMAND_PROPERTIES(vcmCommandConsole)

void vcmCommandConsole::s_FillPropertySet(mpPropertySet<vcmCommandConsole>& set)
{
    set.AddVariable("CommandLua", &vcmCommandConsole::m_strCommandLua, 0, "");
}

vcmCommandConsole::vcmCommandConsole(ccmCommandDesc* desc) : vcmCommandBase(desc) {}

ccmCommand* vcmCommandConsole::Clone() { return OX_NEW(E_POOL) vcmCommandConsole(m_pDesc); }

bool vcmCommandConsole::Init(const oxString* first, const oxString*)
{
    if (!first)
        return false;
    m_strCommandLua = *first;
    return true;
}

bool vcmCommandConsole::Execute()
{
    // The switch is optional; when the entry is null the Lua still runs, without echo.
    bool* echo = vbViewLinks::s_Get().m_pLogEchoSwitch;
    if (echo)
        *echo = true;
    csScriptManager* scripts = csScriptManager::s_FindInstance();
    if (scripts && scripts->GetLuaState())
        scripts->GetLuaState()->DoStringRef(m_strCommandLua);
    if (echo)
        *echo = false;
    // True even when there was no Lua state to run the text, so the result says nothing about the
    // script.
    return true;
}
