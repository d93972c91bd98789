/*
 * Exposes the section's area class as a property and gives the section its pool.
 */
#include "spPsArea.h"

#include "mpPropertyManager.h"
#include "mpPropertySet.h"

CE_IMPLEMENT_SECTION_PROPERTIES(spPsArea, cePrototypeSection)

void spPsArea::s_FillPropertySet(mpPropertySet<spPsArea>& set)
{
    set.AddVariable("EarthViewArea/Type", &spPsArea::GetType, &spPsArea::SetType, mpEFlag_READONLY, "");
}

spPsArea::spPsArea() { BindPool("EARTHVIEWAREA"); }

spPsArea::~spPsArea() = default;

spEAreaClassID spPsArea::GetType() const
{
    // Validity is asked first because reading an unset value raises an assert; the marker is
    // returned in its place.
    return m_eAreaClass.IsValid() ? m_eAreaClass.Get()
                                  : static_cast<spEAreaClassID>(oxEnum<spEAreaClassID>::s_NotInitialized);
}
