/*
 * Fills a lazily made property tree from XML and reads single values back as text. Reading XML is
 * what creates nodes; text lookups leave the tree untouched. Variables are reached through the
 * placeholder instance, as the properties belong to no declared object.
 */
#include "clPropertySet.h"

#include "cbPools.h"
#include "mpBaseVariable.h"
#include "mpProperty.h"
#include "mpPropertySet.h"
#include "mpXMLSerializer.h"
#include "oxLog.h"
#include "oxMem.h"
#include "oxString.h"
#include "oxXML.h"

namespace
{
// The property system's reading mode that creates the properties the element holds.
const s32 kReadAndCreate = 1;
} // namespace

clPropertySet::~clPropertySet()
{
    if (m_pPropertySet)
        OX_DELETE(m_pPropertySet);
    m_pPropertySet = nullptr;
}

mpPropertyTree* clPropertySet::GetPropertySet()
{
    if (!m_pPropertySet)
        m_pPropertySet = OX_NEW(E_POOL_LIVE) mpPropertyTree();
    return m_pPropertySet;
}

void clPropertySet::SerializeXML(const oxXMLElement* node, const char* path)
{
    if (!path || !*path)
    {
        OX_ERROR("LIVE", "[clPropertySet] SerializeXML : property path was not meant to be null.");
        return;
    }
    if (!node)
        return;
    // Looked up before GetPropertySet, so a missing element does not cause an empty set to be
    // made.
    oxXMLElement* element = node->FindPath(path);
    if (!element)
        return;
    mpPropertyTree* set = GetPropertySet();
    // A path that does not split into names ("/", "a//b") has no node to read into.
    mpProperty* target = set->CreatePath(path);
    if (!target)
    {
        OX_ERROR("LIVE", "[clPropertySet] SerializeXML : property path '%s' does not name a property.", path);
        return;
    }
    mpSerializeXML(*target, element, kReadAndCreate, mpPropertyTree::s_GetPlaceholderInstance());
    // The read may have added properties that an existing find map does not know yet.
    if (set->HasFindMap())
        set->RebuildFindMap();
}

clPropertySet::EText clPropertySet::GetPropertyText(const char* path, oxString& out) const
{
    if (!m_pPropertySet || !path)
        return EText_MISSING;
    mpProperty* node = m_pPropertySet->FindByPath(path);
    if (!node)
        return EText_MISSING;
    mpBaseVariable* variable = node->GetVariable(mpPropertyTree::s_GetPlaceholderInstance());
    if (!variable)
        return EText_UNREADABLE;
    // Converted into a local first, so a failed conversion cannot leave partial text in out.
    oxString text;
    if (!variable->ToString(text))
        return EText_UNREADABLE;
    out = text;
    return EText_READ;
}
