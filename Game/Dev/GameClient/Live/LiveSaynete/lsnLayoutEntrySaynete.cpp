/*
 * Exposes a scene entry's prototype and visibility flag as properties and keeps its remap list
 * beside them, so Serialize makes two passes over the same element.
 */
#include "lsnLayoutEntrySaynete.h"

#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"

MP_IMPLEMENT_DERIVED_PROPERTY_SET(lsnLayoutEntrySaynete, sltLayoutEntry)
MP_IMPLEMENT_PROPERTY_ACCESSORS(lsnLayoutEntrySaynete, GetProperties)

void lsnLayoutEntrySaynete::s_FillPropertySet(mpPropertySet<lsnLayoutEntrySaynete>& set)
{
    set.AddVariable("prototype", &lsnLayoutEntrySaynete::m_sPrototype, mpEFlag_READONLY, "");
    set.AddVariable("IsAlwaysVisible", &lsnLayoutEntrySaynete::m_bIsAlwaysVisible, mpEFlag_NONE, "");
}

lsnLayoutEntrySaynete::lsnLayoutEntrySaynete()
    : sltLayoutEntry(sltELayoutEntryType_SAYNETE)
    , m_pReMap(std::make_unique<lsnReMapDefinition>())
{}

lsnLayoutEntrySaynete::~lsnLayoutEntrySaynete() = default;

bool lsnLayoutEntrySaynete::Serialize(oxXMLElement* element, bool save)
{
    // Both passes run before their results are combined, so a failed property pass does not skip
    // the remap list.
    const bool properties = sltLayoutEntry::Serialize(element, save);
    const bool remap = m_pReMap->SerializeXML(element, save);
    return properties && remap;
}
