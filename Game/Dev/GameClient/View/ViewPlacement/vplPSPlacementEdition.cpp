/*
 * Registers the three editing switches under full "Placement/" paths, which vplPSPlacement relies
 * on when it aggregates this set with an empty prefix; shortening them here would change the
 * section's paths.
 */
#include "vplPSPlacementEdition.h"

#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"

MP_IMPLEMENT_PROPERTY_SET(vplPSPlacementEdition)
MP_IMPLEMENT_PROPERTY_ACCESSORS(vplPSPlacementEdition, GetIterator)

void vplPSPlacementEdition::s_FillPropertySet(mpPropertySet<vplPSPlacementEdition>& set)
{
    set.AddVariable("Placement/OverPickable", &vplPSPlacementEdition::m_bOverPickable, 0u, "");
    set.AddVariable("Placement/Merge", &vplPSPlacementEdition::m_bMerge, 0u, "");
    set.AddVariable("Placement/LinkPrototypeFile", &vplPSPlacementEdition::m_sLinkPrototypeFile, 0u, "");
}
