/*
 * Reads and writes the program of a scene as a bloc tree under one "code" element. Both directions
 * pass through SerializeXML, which finds or replaces that element and leaves the tree itself to
 * lenBlocDefinition.
 */
#include "lsnCodeDefinition.h"

#include <strings.h>

#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "oxLog.h"
#include "oxXML.h"

namespace
{
oxXMLElement* lsnFindCodeElement(oxXMLElement& node)
{
    for (oxXMLElement* child = node.GetFirstChild(); child; child = child->GetNextSibling())
        if (strcasecmp(child->GetName(), "code") == 0)
            return child;
    return nullptr;
}
} // namespace

MP_IMPLEMENT_DERIVED_PROPERTY_SET(lsnCodeDefinition, lenBlocDefinition)
MP_IMPLEMENT_PROPERTY_ACCESSORS(lsnCodeDefinition, GetProperties)

void lsnCodeDefinition::s_FillPropertySet(mpPropertySet<lsnCodeDefinition>&) {}

lsnCodeDefinition::lsnCodeDefinition() : lenBlocDefinition(lenEBlocType_DEFINITION) {}

lsnCodeDefinition::~lsnCodeDefinition() = default;

bool lsnCodeDefinition::SerializeXML(oxXMLElement* node, bool write)
{
    oxXMLElement* code = node ? lsnFindCodeElement(*node) : nullptr;
    if (write && node)
    {
        // The old element goes first, since a second "code" child would leave the reader with
        // whichever came first.
        if (code)
            node->RemoveChild(code);
        code = node->AddChild("code");
    }
    if (code)
    {
        lenBlocDefinition::SerializeXML(code, write);
        return true;
    }
    // A failed read empties the tree, so blocs of an earlier program do not survive it.
    if (!write)
        ClearChildren();
    OX_ERROR("LIVE", "[lsnCodeDefinition] SerializeXML : cannot find <code> root node.");
    return false;
}
