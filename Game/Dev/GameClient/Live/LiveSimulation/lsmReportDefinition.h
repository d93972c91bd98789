#pragma once
// The definition of a report, read from its ".report" file: its name (the name it was queued
// with, extension included), "report/theme", "report/priority" and "report/persistance" (the
// turns a published report stays), which are variables of the definition's own property set,
// the free-form values of the file's "form" element, and a Lua table holding those values as
// strings, which the report manager publishes.
#include <set>
#include <string>

#include "clPropertySet.h"
#include "mpPropertySet.h"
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
    // The name kept, the fields at their defaults, and the three properties registered.
    explicit lsmReportDefinition(const char* name = "");
    ~lsmReportDefinition() override;

    // "report/theme" (text), "report/priority" and "report/persistance" (integers) in the
    // definition's property set, each a variable on its field, with no flags.
    virtual void RegisterProperties();
    // The property set read from the document's elements ("report", then its "theme",
    // "priority" and "persistance", names compared without case), as a property set reads
    // values: a number is the one its text begins with, and a value that is missing or does
    // not read keeps the field as it was. Then the form from its "form" element; a form value
    // typed as a number whose text does not read is reported and kept out of the Lua table.
    void ReadXML(oxXMLElement* document);
    // True: the table made afresh in the script manager's Lua state, one string field per form
    // value that reads as text (no table while there is no Lua state). False: the table dropped.
    bool LuaBind(bool bind);

    const oxFixedString& GetName() const { return m_fsName; }
    const oxString& GetTheme() const { return m_strTheme; }
    s32 GetPriority() const { return m_iPriority; }
    s32 GetPersistance() const { return m_iPersistance; }
    // Null while no table was made.
    LuaPlus::LuaObject* GetLuaObject() const { return m_pLuaObject; }
    // The set holding the three registered properties.
    mpPropertyTree& GetProperties() { return m_oProperties; }

private:
    oxFixedString m_fsName;
    oxString m_strTheme = "global";
    s32 m_iPriority = 10;
    s32 m_iPersistance = 1;
    LuaPlus::LuaObject* m_pLuaObject = nullptr;
    mpPropertyTree m_oProperties;
    std::set<std::string> m_Unreadable;
};
