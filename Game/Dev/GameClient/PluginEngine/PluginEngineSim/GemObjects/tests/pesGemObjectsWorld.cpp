/*
 * Registers the section's one property, linking the View/NameKey element to the name key.
 */
#include "pesGemObjectsWorld.h"

CE_IMPLEMENT_SECTION_PROPERTIES(pesTestViewSection, cePrototypeSection)

void pesTestViewSection::s_FillPropertySet(mpPropertySet<pesTestViewSection>& set)
{
    set.AddVariable("View/NameKey", &pesTestViewSection::m_NameKey, 0, "");
}
