/*
 * Binds the four fields of a map entry to named properties and lets a property iterator carry them
 * to or from an XML node.
 */
#include "lsnMapDefinition.h"

#include "mpIterator.h"
#include "mpPropertyManager.h"

MP_IMPLEMENT_PROPERTY_SET(lsnMapEntry)
MP_IMPLEMENT_PROPERTY_ACCESSORS(lsnMapEntry, GetProperties)

void lsnMapEntry::s_FillPropertySet(mpPropertySet<lsnMapEntry>& set)
{
    set.AddVariable("id", &lsnMapEntry::m_sId, mpEFlag_NONE, "");
    set.AddVariable("class", &lsnMapEntry::m_eClass, mpEFlag_NONE, "");
    set.AddVariable("control", &lsnMapEntry::m_eControl, mpEFlag_NONE, "");
    set.AddVariable("reference", &lsnMapEntry::m_sReference, mpEFlag_NONE, "");
}

bool lsnMapEntry::SerializeXML(oxXMLElement* node, bool write)
{
    // A null node is the one case that gives false.
    if (!node)
        return false;
    mpIterator iterator;
    GetProperties(iterator);
    iterator.SerializeXML(node, write ? 2 : 0);
    return true;
}
