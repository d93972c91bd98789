/*
 * Reads a property tree from an XML file and writes it back, with one document per call. Both
 * readers share one routine and differ only in the name they pass for the report, where null means
 * silence. A read loads the document, shows its root element to the caller's filter and only then
 * fills the tree.
 */
#include "ggPropertyFile.h"

#include "mpPropertySet.h"
#include "mpXMLSerializer.h"
#include "oxLog.h"
#include "oxXML.h"

namespace
{
// A file that does not read as XML or has no root element is reported for who, unless null.
bool ReadPropertyFile(mpPropertyTree& tree, const char* path, const char* who,
                      const std::function<void(oxXMLElement& root)>& vet)
{
    oxXML document;
    oxXMLElement* element = document.LoadFromFile(path) ? document.GetFirstChild() : nullptr;
    if (!element)
    {
        if (who)
            OX_ERROR("GAMEGRAPHICS", "%s: <%s> could not be read", who, path);
        return false;
    }
    if (vet)
        vet(*element);
    // The filter has run by now, so elements it removed cannot reach the tree.
    mpProperty* root = tree.EnsureRoot();
    return root && mpSerializeXML(*root, element, 0, mpPropertyTree::s_GetPlaceholderInstance());
}
} // namespace

bool ggReadPropertyFile(mpPropertyTree& tree, const char* path, const char* who,
                        const std::function<void(oxXMLElement& root)>& vet)
{
    // A null who becomes an empty string, because null would switch the report off.
    return ReadPropertyFile(tree, path, who ? who : "", vet);
}

bool ggReadPropertyFileQuietly(mpPropertyTree& tree, const char* path,
                               const std::function<void(oxXMLElement& root)>& vet)
{
    return ReadPropertyFile(tree, path, nullptr, vet);
}

bool ggWritePropertyFile(mpPropertyTree& tree, const char* path, const char* rootElement)
{
    oxXML document;
    mpProperty* root = tree.EnsureRoot();
    oxXMLElement* element = document.AddChild(rootElement);
    return root && element && mpSerializeXML(*root, element, 2, mpPropertyTree::s_GetPlaceholderInstance()) &&
           document.SaveToFile(path, true, oxEXMLOutput_INDENTED);
}
