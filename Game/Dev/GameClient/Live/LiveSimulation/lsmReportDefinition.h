#pragma once
// The definition of a report, read from its ".report" file: its name (the name it was queued
// with, extension included), "report/theme", "report/priority" and "report/persistance" (the
// turns a published report stays), the free-form values of the file's "form" element, and a Lua
// table holding those values as strings, which the report manager publishes.
#include <set>
#include <string>

#include "clPropertySet.h"
#include "oxFixedString.h"
#include "oxString.h"
#include "oxTypes.h"

class oxXMLElement;
namespace LuaPlus
{
class LuaObject;
}

class lsmReportDefinition : public clPropertySet
{
public:
    explicit lsmReportDefinition(const char* name = "");
    ~lsmReportDefinition() override;

    // The three values from "report/..." of the document (a value that is missing or does not
    // read keeps its default), then the form from its "form" element; a form value typed as a
    // number whose text does not read is reported and kept out of the Lua table.
    void ReadXML(const oxXMLElement* document);
    // True: the table made afresh in the script manager's Lua state, one string field per form
    // value that reads as text (no table while there is no Lua state). False: the table dropped.
    bool LuaBind(bool bind);

    const oxFixedString& GetName() const { return m_sName; }
    const oxString& GetTheme() const { return m_sTheme; }
    s32 GetPriority() const { return m_iPriority; }
    s32 GetPersistance() const { return m_iPersistance; }
    // Null while no table was made.
    LuaPlus::LuaObject* GetLuaObject() const { return m_pLuaObject; }

private:
    oxFixedString m_sName;
    oxString m_sTheme = "global";
    s32 m_iPriority = 10;
    s32 m_iPersistance = 1;
    LuaPlus::LuaObject* m_pLuaObject = nullptr;
    std::set<std::string> m_Unreadable;
};
