/*
 * Holds three plain values with their defaults and reaches them by path through a static property
 * set shared by all instances, which vplPSPlacement aggregates into its own.
 */
#pragma once
// The editing switches of the PLACEMENT section, at the section's own paths
// ("Placement/OverPickable", "Placement/Merge", "Placement/LinkPrototypeFile").
#include "oxString.h"

// Forward declarations are enough, as the class uses these types only by pointer and reference.
class mpIterator;
class mpProperty;
template <class Class>
class mpPropertySet;

class vplPSPlacementEdition
{
public:
    vplPSPlacementEdition() = default;
    virtual ~vplPSPlacementEdition() = default;
    vplPSPlacementEdition(const vplPSPlacementEdition&) = default;
    vplPSPlacementEdition& operator=(const vplPSPlacementEdition&) = default;

    virtual mpIterator& GetIterator(mpIterator& out);
    virtual mpProperty* GetProperty(const char* path);
    static mpPropertySet<vplPSPlacementEdition>* s_GetPropertySet();
    static void s_CreatePropertySet();
    static void s_FillPropertySet(mpPropertySet<vplPSPlacementEdition>& set);
    static mpPropertySet<vplPSPlacementEdition>* ms_pPropertySet;

    bool m_bOverPickable = true;
    bool m_bMerge = false;
    oxString m_sLinkPrototypeFile;
};
