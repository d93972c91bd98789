#pragma once
// Prototype section BUDGETAGENT: what a piece costs the city.
#include "cePrototypeSection.h"

class scPsBudgetAgent : public cePrototypeSection
{
    CE_DECLARE_SECTION_PROPERTIES(scPsBudgetAgent)
public:
    scPsBudgetAgent();
    ~scPsBudgetAgent() override;

    bool Create(oxXML* document, oxXMLElement* element) override;
    u32 GetUpkeepCost() const { return m_uUpkeepCost; }

    u32 m_uUpkeepCost = 0;
};
