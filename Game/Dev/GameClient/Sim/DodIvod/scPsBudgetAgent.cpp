#include "scPsBudgetAgent.h"

#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "oxXML.h"

CE_IMPLEMENT_SECTION_PROPERTIES(scPsBudgetAgent, cePrototypeSection)

void scPsBudgetAgent::s_FillPropertySet(mpPropertySet<scPsBudgetAgent>& set)
{
    set.AddVariable("BudgetAgent/UpkeepCost", &scPsBudgetAgent::m_uUpkeepCost, 0, "");
}

scPsBudgetAgent::scPsBudgetAgent() { BindPool("BUDGETAGENT"); }

scPsBudgetAgent::~scPsBudgetAgent() = default;

bool scPsBudgetAgent::Create(oxXML* document, oxXMLElement* element)
{
    (void)element;
    if (oxXMLElement* root = document ? document->GetFirstChild() : nullptr)
        ReadProperties(root);
    return true;
}
