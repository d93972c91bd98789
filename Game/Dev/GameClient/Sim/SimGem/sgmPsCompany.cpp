/*
 * Ties the COMPANY prototype section to its property pool and maps its three fields to the names
 * under which the property system reaches them.
 */
#include "sgmPsCompany.h"

#include "mpPropertyManager.h"
#include "mpPropertySet.h"

CE_IMPLEMENT_SECTION_PROPERTIES(sgmPsCompany, cePrototypeSection)

void sgmPsCompany::s_FillPropertySet(mpPropertySet<sgmPsCompany>& set)
{
    set.AddVariable("Company/GemType", &sgmPsCompany::m_GemType, 0, "");
    set.AddVariable("Company/SubGemType", &sgmPsCompany::m_SubGemType, 0, "");
    set.AddVariable("Company/Headquarter", &sgmPsCompany::m_bHeadquarter, 0, "");
}

sgmPsCompany::sgmPsCompany() { BindPool("COMPANY"); }

sgmPsCompany::~sgmPsCompany() = default;
