/*
 * Owns the three sections of a saynete file and passes the document to them in a fixed order:
 * code, map, layout. The constructor makes all three, so the getters can return references.
 */
#include "lsnSayneteDefinition.h"

#include "cbPools.h"
#include "lsnCodeDefinition.h"
#include "lsnMapDefinition.h"
#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "oxMem.h"
#include "sltLayoutDefinition.h"

MP_IMPLEMENT_PROPERTY_SET(lsnSayneteDefinition)
MP_IMPLEMENT_PROPERTY_ACCESSORS(lsnSayneteDefinition, GetProperties)

// The file's keys all belong to its three sections.
void lsnSayneteDefinition::s_FillPropertySet(mpPropertySet<lsnSayneteDefinition>&) {}

lsnSayneteDefinition::lsnSayneteDefinition()
    : m_pLayout(OX_NEW(E_POOL_LIVE) sltLayoutDefinition())
    , m_pMap(OX_NEW(E_POOL_LIVE) lsnMapDefinition())
    , m_pCode(OX_NEW(E_POOL_LIVE) lsnCodeDefinition())
{}

lsnSayneteDefinition::~lsnSayneteDefinition()
{
    OX_DELETE(m_pLayout);
    OX_DELETE(m_pMap);
    // The code section is a bloc definition and is released through that class's own function,
    // unlike the other two.
    lenBlocDefinition::s_Destroy(m_pCode);
}

bool lsnSayneteDefinition::SerializeXML(oxXMLElement* node, bool write)
{
    // Without a document the sections keep their present contents and the answer is still true.
    if (!node)
        return true;
    mpIterator iterator;
    GetProperties(iterator);
    iterator.SerializeXML(node, write ? 2 : 0);
    m_pCode->SerializeXML(node, write);
    m_pMap->SerializeXML(node, write);
    m_pLayout->Serialize(node, write);
    return true;
}
