/*
 * Binds a named resource to a maximum number and a unit price benefit, and exposes them as
 * properties. The name is what gets saved, while the type pointer is looked up from it through the
 * resource manager, both when the name is set and after loading. The manager therefore has to hold
 * its types before either happens, or the lookup finds nothing.
 */
#include "srsResourceMaxFlow.h"

#include "cbSave.h"
#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "oxLog.h"
#include "oxStreamIO.h"
#include "srsResourceManager.h"
#include "srsResourceType.h"

MP_IMPLEMENT_PROPERTY_SET(srsResourceMaxFlow)
MP_IMPLEMENT_PROPERTY_ACCESSORS(srsResourceMaxFlow, GetIterator)

void srsResourceMaxFlow::s_FillPropertySet(mpPropertySet<srsResourceMaxFlow>& set)
{
    set.AddVariable("ResourceName", &srsResourceMaxFlow::GetResourceNameValue,
                    &srsResourceMaxFlow::SetResourceNameValue, 0);
    set.AddVariable("ResourceNumber", &srsResourceMaxFlow::m_uResourceNumber, 0);
    set.AddVariable("ResourceUnitMinPriceBenef", &srsResourceMaxFlow::m_dResourceUnitMinPriceBenef, 0);
}

bool srsResourceMaxFlow::SetResource(const oxFixedString& name)
{
    const oxFixedString lower = srsResourceType::s_MakeName(name.c_str());
    srsResourceManager* manager = srsResourceManager::s_FindInstance();
    srsResourceType* type = manager ? manager->FindResourceByName(lower) : nullptr;
    OX_ASSERT_TEXT(type, "srsResourceMaxFlow::SetResource", "pResourceInfo",
                   "srsResourceMaxFlow::SetResource <%s> is not valid", lower.c_str());
    if (!type)
        return false;
    // Name and pointer change together and only after a successful lookup, so a refused name
    // leaves the old pair intact.
    m_ResourceName = lower;
    m_pResourceType = type;
    return true;
}

bool srsResourceMaxFlow::Serialize(oxStreamIO& stream, u16 writeVersion)
{
    cbSerializeTag tag(stream, writeVersion);
    if (!tag.IsValid())
        return false;
    // This word keeps its place in the stream between name and number: it is written as 0 and its
    // loaded value is dropped.
    u32 reserved = 0;
    if (!m_ResourceName.Serialize(stream) || stream.SerializeU32(reserved) != 1 ||
        stream.SerializeU32(m_uResourceNumber) != 1)
    {
        // A failed load moves past the rest of the chunk.
        if (stream.IsLoading())
            tag.Skip();
        return false;
    }
    if (stream.IsLoading())
    {
        // Names from version 0 are put through the same normalization as in SetResource before the
        // lookup.
        if (tag.GetVersion() == 0)
            m_ResourceName = srsResourceType::s_MakeName(m_ResourceName.c_str());
        srsResourceManager* manager = srsResourceManager::s_FindInstance();
        // An unknown name leaves a null type, yet the load still succeeds.
        m_pResourceType = manager ? manager->FindResourceByName(m_ResourceName) : nullptr;
    }
    return true;
}
