/*
 * Loads a report definition from XML and offers its form values to scripts as a Lua table. ReadXML
 * fills the fixed report fields, then notes which numeric form values do not parse and loads the
 * form; LuaBind later copies the form's properties into the table, leaving out the noted names.
 * ReadXML must therefore come before a binding that is to show the file's values. The Lua object
 * is owned here and released by LuaBind(false), which the destructor also calls.
 */
#include "lsmReportDefinition.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

#include "LuaPlus.h"
#include "cbPools.h"
#include "csLuaState.h"
#include "csScriptManager.h"
#include "mpBaseVariable.h"
#include "mpIterator.h"
#include "mpProperty.h"
#include "mpPropertySet.h"
#include "oxLog.h"
#include "oxMem.h"
#include "oxXML.h"

namespace
{
// Whether the text of an element typed as a number reads whole as one; other types always do.
bool NumberReads(const char* type, const char* text)
{
    static const char* const kIntegers[] = {"s8", "u8", "s16", "u16", "s32", "u32", "s64", "u64"};
    static const char* const kFloats[] = {"f32", "f64"};
    const auto listed = [type](const char* const* names, size_t count) {
        for (size_t i = 0; i < count; ++i)
            if (std::strcmp(names[i], type) == 0)
                return true;
        return false;
    };
    const bool integer = listed(kIntegers, sizeof(kIntegers) / sizeof(kIntegers[0]));
    if (!integer && !listed(kFloats, sizeof(kFloats) / sizeof(kFloats[0])))
        return true;
    // Empty text needs its own test: strtoll would convert nothing, leave end on the terminator
    // and errno at 0, and so look like a success.
    if (!text || !*text)
        return false;
    errno = 0;
    char* end = nullptr;
    if (integer)
        (void)std::strtoll(text, &end, 10);
    else
        (void)std::strtod(text, &end);
    // The whole text must be consumed: "12" passes, "12a" stops at 'a' and fails, and an
    // out-of-range number fails through errno.
    return errno == 0 && end && *end == '\0';
}

// The names of the elements below the form whose numeric text does not read, each reported.
void CollectUnreadable(const oxXMLElement* element, const char* report, std::set<std::string>& names)
{
    for (const oxXMLElement* child = element->GetFirstChild(); child; child = child->GetNextSibling())
    {
        if (const oxXMLAttribute* type = child->FindAttribute("Type"))
            if (!NumberReads(type->GetValue(), child->GetData()))
            {
                OX_ERROR("LIVE", "[lsmReportDefinition] %s : form value \"%s\" (%s) does not read; left out.", report,
                         child->GetName(), type->GetValue());
                // Names are kept without their path, so one unreadable value leaves out every form
                // property that shares its name.
                names.insert(child->GetName());
            }
        CollectUnreadable(child, report, names);
    }
}

// Every property of the tree below node that reads as text, stored under its name.
void StoreValues(mpProperty* node, LuaPlus::LuaObject& table, const std::set<std::string>& unreadable)
{
    for (s32 i = 0; i < node->GetChildCount(); ++i)
    {
        mpProperty* child = node->GetChild(i);
        if (!child)
            continue;
        if (mpBaseVariable* variable = child->GetVariable(mpPropertyTree::s_GetPlaceholderInstance()))
        {
            oxString text;
            // Values are stored as strings whatever their type, so a script gets an integer 5 as
            // "5".
            if (!unreadable.count(child->GetName().c_str()) && variable->ToString(text))
                table.SetString(child->GetName().c_str(), text.c_str());
        }
        // Nested properties go into the same flat table; when two share a name, the one visited
        // later replaces the earlier.
        StoreValues(child, table, unreadable);
    }
}
} // namespace

lsmReportDefinition::lsmReportDefinition(const char* name) : m_fsName(name ? name : "") { RegisterProperties(); }

lsmReportDefinition::~lsmReportDefinition() { LuaBind(false); }

void lsmReportDefinition::RegisterProperties()
{
    // The set is given the addresses of this object's own members, so the read in ReadXML lands
    // directly in them.
    m_oProperties.AddVariable("report/theme", &m_strTheme, 0);
    m_oProperties.AddVariable("report/priority", &m_iPriority, 0);
    m_oProperties.AddVariable("report/persistance", &m_iPersistance, 0);
}

void lsmReportDefinition::ReadXML(oxXMLElement* document)
{
    if (!document)
        return;
    mpIterator properties;
    m_oProperties.GetIterator(properties);
    properties.SerializeXML(document, 0);
    if (const oxXMLElement* form = document->FindPath("form"))
    {
        // Names from an earlier read are dropped first, or a value since corrected would stay out
        // of the Lua table.
        m_Unreadable.clear();
        CollectUnreadable(form, m_fsName.c_str(), m_Unreadable);
        SerializeXML(document, "form");
    }
}

bool lsmReportDefinition::LuaBind(bool bind)
{
    if (!bind)
    {
        if (m_pLuaObject)
        {
            // The script manager may already be gone when a definition dies, so the state is
            // looked up again and compared with the table's own before Lua is touched.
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
    // Without a Lua state there is nothing to bind to; this counts as success and makes no table.
    if (!state)
        return true;
    if (!m_pLuaObject)
        m_pLuaObject = OX_NEW(E_POOL_LUA) LuaPlus::LuaObject();
    // Binding again reuses the object but starts from a new table, so no key of the previous
    // binding remains in it.
    m_pLuaObject->AssignNewTable(state->GetCState());
    if (mpPropertyTree* set = FindPropertySet())
        if (mpProperty* root = set->GetRoot())
            StoreValues(root, *m_pLuaObject, m_Unreadable);
    return true;
}
