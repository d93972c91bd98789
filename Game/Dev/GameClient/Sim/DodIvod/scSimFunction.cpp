/*
 * Publishes a timer step's settings as named properties, reads them from XML, runs the step and
 * orders it against others. The property methods share one class-wide set and hand it this object
 * to work on. Run tests neither IsActive nor IsEnabled itself.
 */
#include "scSimFunction.h"

#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "sbPropertyXML.h"

MP_IMPLEMENT_PROPERTY_SET(scSimFunction)

void scSimFunction::s_FillPropertySet(mpPropertySet<scSimFunction>& set)
{
    set.AddVariable("Name", &scSimFunction::GetName, &scSimFunction::SetNameProperty, mpEFlag_READONLY);
    set.AddVariable("ScriptTable", &scSimFunction::GetScriptTableProperty, &scSimFunction::SetScriptTableProperty, 0);
    set.AddVariable("SimTriggerStep", &scSimFunction::m_uSimTriggerStep, 0);
    set.AddVariable("SimSubStep", &scSimFunction::m_uSimSubStep, 0);
    set.AddVariable("ModuloAfter", &scSimFunction::m_uModuloAfter, 0);
    set.AddVariable("IsActive", &scSimFunction::m_bIsActive, 0);
    // The value follows from whether a callback is set, and the setter does nothing, so writing
    // this property cannot change it.
    set.AddVariable("IsCPPFunction", &scSimFunction::IsCPPFunction, &scSimFunction::SetCPPFunctionProperty,
                    mpEFlag_READONLY);
    set.AddVariable("IsEnabled", &scSimFunction::m_bIsEnabled, mpEFlag_READONLY);
}

scSimFunction::~scSimFunction() = default;

void scSimFunction::Run()
{
    // Counting comes first, so a body that reads the run count sees its own call included.
    if (HasCallback() || !GetScriptTable().IsEmpty())
        ++m_uRunCount;
    Call();
}

bool scSimFunction::IsBefore(const scSimFunction& other) const
{
    if (m_uSimTriggerStep != other.m_uSimTriggerStep)
        return m_uSimTriggerStep < other.m_uSimTriggerStep;
    // Equal steps give false both ways, as a sort needs. Sub-step 1 precedes 3, while
    // s_uEverySubStep, the largest u32, follows every numbered sub-step of its trigger step.
    return m_uSimSubStep != s_uEverySubStep && m_uSimSubStep < other.m_uSimSubStep;
}

mpIterator& scSimFunction::GetProperties(mpIterator& out)
{
    if (mpPropertySet<scSimFunction>* set = sbGetClassPropertySet<scSimFunction>())
        set->MakeIterator(out, this);
    return out;
}

mpProperty* scSimFunction::GetProperty(const char* name)
{
    mpPropertySet<scSimFunction>* set = sbGetClassPropertySet<scSimFunction>();
    mpProperty* node = set && name ? set->FindByPath(name) : nullptr;
    if (node)
        node->GetVariable(this);
    return node;
}

bool scSimFunction::ReadProperties(const oxXMLElement* element)
{
    mpPropertySet<scSimFunction>* set = sbGetClassPropertySet<scSimFunction>();
    return set && sbReadPropertiesXML(set->GetRoot(), this, element, false);
}
