#include "scSimFunction.h"

#include "oxFixedString.h"
#include "sbConfigXML.h"

scSimFunction::~scSimFunction() = default;

bool scSimFunction::ReadProperties(const oxXMLElement* element)
{
    bool result = true;
    oxFixedString table;
    const s32 tableRead = sbReadXMLValue(element, "ScriptTable", table);
    if (tableRead > 0)
        SetScriptTable(table.c_str());
    result = tableRead >= 0 && result;
    result = sbReadXMLValue(element, "SimTriggerStep", m_iSimTriggerStep) >= 0 && result;
    result = sbReadXMLValue(element, "SimSubStep", m_iSimSubStep) >= 0 && result;
    result = sbReadXMLValue(element, "ModuloAfter", m_uModuloAfter) >= 0 && result;
    result = sbReadXMLValue(element, "IsActive", m_bIsActive) >= 0 && result;
    return result;
}
