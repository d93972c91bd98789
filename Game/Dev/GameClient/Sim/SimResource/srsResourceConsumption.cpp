/*
 * Publishes the consumption records as named properties, built up in layers: an entry, a list of
 * entries, a table holding a list, and a range holding a table. Each outer set aggregates the set
 * of the record inside it through an access method that leads from the outer object to the inner
 * one. When an inner set cannot be obtained, the outer set simply goes without those properties.
 */
#include "srsResourceConsumption.h"

#include <cstdio>

#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "sbPropertyXML.h"

MP_IMPLEMENT_PROPERTY_SET(srsResourceEntry)
MP_IMPLEMENT_PROPERTY_ACCESSORS(srsResourceEntry, GetProperties)
MP_IMPLEMENT_PROPERTY_SET(srsResourceEntryList)
MP_IMPLEMENT_PROPERTY_ACCESSORS(srsResourceEntryList, GetProperties)
MP_IMPLEMENT_PROPERTY_SET(srsResourceConsumption)
MP_IMPLEMENT_PROPERTY_ACCESSORS(srsResourceConsumption, GetProperties)
MP_IMPLEMENT_PROPERTY_SET(srsResourceConsumptionRange)
MP_IMPLEMENT_PROPERTY_ACCESSORS(srsResourceConsumptionRange, GetProperties)

void srsResourceEntry::s_FillPropertySet(mpPropertySet<srsResourceEntry>& set)
{
    set.AddVariable("Value", &srsResourceEntry::m_uValue, 0);
    set.AddVariable("Name", &srsResourceEntry::m_Name, 0);
}

void srsResourceEntryList::s_FillPropertySet(mpPropertySet<srsResourceEntryList>& set)
{
    mpPropertySet<srsResourceEntry>* entry = sbGetClassPropertySet<srsResourceEntry>();
    if (!entry)
        return;
    // The views are fixed in number and don't follow the list's size; an entry at index 50 or
    // beyond has no property.
    for (u32 i = 0; i < E_ENTRY_VIEWS; ++i)
    {
        char path[32];
        // Names count from 1 and indices from 0: index 0 is "resource01" and index 49 is
        // "resource50".
        std::snprintf(path, sizeof(path), "resource%02u", i + 1);
        set.Aggregate(entry,
                      mpMakeAccessMethod<mpObjectVectorMemberAccessMethod<srsResourceEntryList, srsResourceEntry>>(
                          &srsResourceEntryList::m_vEntries, i),
                      path);
    }
}

void srsResourceConsumption::s_FillPropertySet(mpPropertySet<srsResourceConsumption>& set)
{
    if (mpPropertySet<srsResourceEntryList>* list = sbGetClassPropertySet<srsResourceEntryList>())
        set.Aggregate(list,
                      mpMakeAccessMethod<mpMemberAggregation<srsResourceConsumption, srsResourceEntryList>>(
                          &srsResourceConsumption::m_Resources),
                      "Resource");
}

void srsResourceConsumptionRange::s_FillPropertySet(mpPropertySet<srsResourceConsumptionRange>& set)
{
    set.AddVariable("Min", &srsResourceConsumptionRange::m_uMin, 0);
    set.AddVariable("Max", &srsResourceConsumptionRange::m_uMax, 0);
    // The empty path adds no level of its own, so the table's "Resource" stands beside "Min" and
    // "Max".
    if (mpPropertySet<srsResourceConsumption>* table = sbGetClassPropertySet<srsResourceConsumption>())
        set.Aggregate(table,
                      mpMakeAccessMethod<mpMemberAggregation<srsResourceConsumptionRange, srsResourceConsumption>>(
                          &srsResourceConsumptionRange::m_Consumption),
                      "");
}
