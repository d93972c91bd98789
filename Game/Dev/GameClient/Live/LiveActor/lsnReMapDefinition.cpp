/*
 * Registers an entry's two strings as properties, so that one iterator pass serves both reading
 * and writing their XML.
 */
#include "lsnReMapDefinition.h"

#include "mpIterator.h"
#include "mpPropertyManager.h"

MP_IMPLEMENT_PROPERTY_SET(lsnReMapEntry)
MP_IMPLEMENT_PROPERTY_ACCESSORS(lsnReMapEntry, GetProperties)

void lsnReMapEntry::s_FillPropertySet(mpPropertySet<lsnReMapEntry>& set)
{
    set.AddVariable("id", &lsnReMapEntry::m_sId, mpEFlag_NONE, "");
    set.AddVariable("reference", &lsnReMapEntry::m_sReference, mpEFlag_NONE, "");
}

bool lsnReMapEntry::SerializeXML(oxXMLElement* node, bool write)
{
    // A null node is the only failure reported; the iterator's own result is not passed on.
    if (!node)
        return false;
    mpIterator iterator;
    GetProperties(iterator);
    iterator.SerializeXML(node, write ? 2 : 0);
    return true;
}
