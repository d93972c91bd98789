/*
 * Joins a resource's prototype and its city state into one type and publishes both, with the trade
 * quantities, as properties. Naming is left to the prototype, and s_MakeName gives other code the
 * same form of a name for lookups.
 */
#include "srsResourceType.h"

#include <string>

#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "sbPropertyXML.h"

MP_IMPLEMENT_PROPERTY_SET(srsResourceType)
MP_IMPLEMENT_PROPERTY_ACCESSORS(srsResourceType, GetProperties)

void srsResourceType::s_FillPropertySet(mpPropertySet<srsResourceType>& set)
{
    // The setter does nothing, since a changed name would no longer match the key derived with it.
    set.AddVariable("Name", &srsResourceType::GetNameValue, &srsResourceType::IgnoreName, mpEFlag_READONLY);
    set.AddVariable("QtyImported", &srsResourceType::m_uQtyImported, 0);
    set.AddVariable("QtyExported", &srsResourceType::m_uQtyExported, 0);
    if (mpPropertySet<srsResourceTypeProto>* proto = sbGetClassPropertySet<srsResourceTypeProto>())
        set.Aggregate(
            proto,
            mpMakeAccessMethod<mpMemberAggregation<srsResourceType, srsResourceTypeProto>>(&srsResourceType::m_Proto),
            "");
    if (mpPropertySet<srsResourceTypeState>* state = sbGetClassPropertySet<srsResourceTypeState>())
        set.Aggregate(
            state,
            mpMakeAccessMethod<mpMemberAggregation<srsResourceType, srsResourceTypeState>>(&srsResourceType::m_State),
            "");
}

// Lowers only A to Z, whatever the locale, and turns null into an empty name: "Wood" gives "wood".
// The rule must stay equal to that of srsResourceTypeProto::SetName, or names made here would miss
// their types.
oxFixedString srsResourceType::s_MakeName(const char* name)
{
    std::string lower = name ? name : "";
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = (char)(c - 'A' + 'a');
    return oxFixedString(lower.c_str());
}

srsResourceType::srsResourceType() = default;
srsResourceType::srsResourceType(const char* name) { m_Proto.SetName(name); }
srsResourceType::~srsResourceType() = default;
