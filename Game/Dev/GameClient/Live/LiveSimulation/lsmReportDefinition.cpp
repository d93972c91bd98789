#include "lsmReportDefinition.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "LuaPlus.h"
#include "cbPools.h"
#include "csLuaState.h"
#include "csScriptManager.h"
#include "mpBaseVariable.h"
#include "mpProperty.h"
#include "mpPropertySet.h"
#include "oxMem.h"
#include "oxXML.h"

namespace
{
// The integer of the whole text; false for anything else.
bool ReadInteger(const char* text, s32& out)
{
    if (!text || !*text)
        return false;
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (errno != 0 || *end != '\0' || value < INT_MIN || value > INT_MAX)
        return false;
    out = (s32)value;
    return true;
}

// Every property of the tree below node that reads as text, stored under its name.
void StoreValues(mpProperty* node, LuaPlus::LuaObject& table)
{
    for (s32 i = 0; i < node->GetChildCount(); ++i)
    {
        mpProperty* child = node->GetChild(i);
        if (!child)
            continue;
        if (mpBaseVariable* variable = child->GetVariable(mpPropertyTree::s_GetPlaceholderInstance()))
        {
            oxString text;
            if (variable->ToString(text))
                table.SetString(child->GetName().c_str(), text.c_str());
        }
        StoreValues(child, table);
    }
}
} // namespace

lsmReportDefinition::lsmReportDefinition(const char* name) : m_sName(name ? name : "") {}

lsmReportDefinition::~lsmReportDefinition() { LuaBind(false); }

void lsmReportDefinition::ReadXML(const oxXMLElement* document)
{
    if (!document)
        return;
    if (const oxXMLElement* theme = document->FindPath("report/theme"))
        m_sTheme = theme->GetData();
    if (const oxXMLElement* priority = document->FindPath("report/priority"))
        ReadInteger(priority->GetData(), m_iPriority);
    if (const oxXMLElement* persistance = document->FindPath("report/persistance"))
        ReadInteger(persistance->GetData(), m_iPersistance);
    if (document->FindPath("form"))
        SerializeXML(document, "form");
}

bool lsmReportDefinition::LuaBind(bool bind)
{
    if (!bind)
    {
        if (m_pLuaObject)
        {
            const csScriptManager* scripts = csScriptManager::s_FindInstance();
            const csLuaState* state = scripts ? scripts->GetLuaState() : nullptr;
            // A table of a state that is gone is only forgotten.
            if (state && m_pLuaObject->GetCState() == state->GetCState())
                m_pLuaObject->AssignNil(state->GetCState());
            else
                m_pLuaObject->Forget();
            OX_DELETE(m_pLuaObject);
            m_pLuaObject = nullptr;
        }
        return true;
    }
    const csScriptManager* scripts = csScriptManager::s_FindInstance();
    const csLuaState* state = scripts ? scripts->GetLuaState() : nullptr;
    if (!state)
        return true;
    if (!m_pLuaObject)
        m_pLuaObject = OX_NEW(E_POOL_LUA) LuaPlus::LuaObject();
    m_pLuaObject->AssignNewTable(state->GetCState());
    if (mpPropertyTree* set = FindPropertySet())
        if (mpProperty* root = set->GetRoot())
            StoreValues(root, *m_pLuaObject);
    return true;
}
