/*
 * Binds the section to its pool by name, reads its properties from an XML element and saves or
 * loads them in one versioned chunk; the class's own property filler adds nothing.
 */
#include "lviPsLiveInfoContainer.h"

#include "cbSave.h"
#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"

CE_IMPLEMENT_SECTION_PROPERTIES(lviPsLiveInfoContainer, cePrototypeSection)

void lviPsLiveInfoContainer::s_FillPropertySet(mpPropertySet<lviPsLiveInfoContainer>&) {}

lviPsLiveInfoContainer::lviPsLiveInfoContainer() { BindPool(s_szPoolName); }

lviPsLiveInfoContainer::~lviPsLiveInfoContainer() = default;

bool lviPsLiveInfoContainer::Create(oxXML*, oxXMLElement* element) { return ReadProperties(element); }

bool lviPsLiveInfoContainer::Serialize(oxStreamIO& stream)
{
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    if (tag.GetVersion() == 0)
        return true;
    mpIterator iterator;
    GetIterator(iterator);
    // An iterator with nothing to visit counts as success, so a section without properties still
    // serializes.
    if (!iterator.IsValid())
        return true;
    return iterator.SerializeAll(stream, stream.IsLoading() ? 0 : 3);
}
