#pragma once
// Zoning tests' selector set-up: the default category and one that needs `required` buildings of
// which `placed` stand.
#include "vplzCoZonePrototypeResult.h"
#include "vplzEntitySelector.h"

inline void vplzTestNeed(vplzEntitySelector* selector, u32 required, u32 placed)
{
    selector->GetResults().EnsureDefaultResult();
    vplzCoZonePrototypeResult category;
    category.InitCategory("Need");
    category.m_uMin = required;
    category.SetCount(placed);
    selector->GetResults().AddResult(category);
}
