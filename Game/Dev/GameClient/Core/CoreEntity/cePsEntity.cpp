/*
 * Holds the entity type that picks a prototype's pattern, its list of optional components and its
 * generated flag. Create fills the type and the list from XML, while Serialize carries all three
 * in binary form.
 */
#include "cePsEntity.h"

#include <algorithm>

#include <cstdio>

#include "cbSave.h"
#include "cmNameRegistry.h"
#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "oxXML.h"
#include "oxLog.h"
#include "oxStreamIO.h"

CE_IMPLEMENT_SECTION_PROPERTIES(cePsEntity, cePrototypeSection)

void cePsEntity::s_FillPropertySet(mpPropertySet<cePsEntity>& set)
{
    set.AddVariable("Entity/Type", &cePsEntity::m_EntityType, mpEFlag_READONLY, "");
}

cePsEntity::cePsEntity() : m_bGenerated(false) { BindPool("ENTITY"); }

cePsEntity::~cePsEntity() = default;

bool cePsEntity::Create(oxXML* document, oxXMLElement* element)
{
    if (!element)
        return true;
    oxString text;
    // Without a Type child the type keeps its present value.
    if (element->GetChildText("Type", text))
        m_EntityType = text.c_str();
    cmComponentPoolRegistry* pools = cmComponentPoolRegistry::s_GetInstance();
    // Numbering starts at 1 and ends at the first gap: with WithOptional1 and WithOptional3 only
    // the first is read. The longest name, 12 letters plus 10 digits, fits the 32 bytes.
    for (int n = 1;; ++n)
    {
        char child[32];
        std::snprintf(child, sizeof(child), "WithOptional%d", n);
        if (!element->GetChildText(child, text))
            break;
        if (!pools || !pools->Find(oxFixedString(text.c_str())))
            OX_ERROR("CoreEntity", "<%s> could not find optional component <%s>. Check spelling.",
                     document ? document->GetFileName().c_str() : "", text.c_str());
        // A name that no pool answers to is reported but still listed.
        m_vOptionalComponent.push_back(oxFixedString(text.c_str()));
    }
    return true;
}

bool cePsEntity::HasOptionalComponent(const oxFixedString& name) const
{
    return std::find(m_vOptionalComponent.begin(), m_vOptionalComponent.end(), name) != m_vOptionalComponent.end();
}

bool cePsEntity::Serialize(oxStreamIO& stream)
{
    cbSerializeTag tag(stream, 0);
    u8 generated = m_bGenerated ? 1 : 0;
    stream.SerializeU8(generated);
    m_bGenerated = generated != 0;
    m_EntityType.Serialize(stream);
    u32 count = (u32)m_vOptionalComponent.size();
    stream.SerializeU32(count);
    if (stream.IsLoading())
    {
        // Each name takes at least its 4-byte length: a count the chunk cannot hold is refused.
        const u32 left = stream.GetBytesLeft();
        // A remaining size of 0xFFFFFFFF switches the size comparison off. Otherwise 3 names need
        // at least 12 bytes, counted in 64 bits so that a huge count cannot wrap.
        if (!tag.IsValid() || (left != 0xFFFFFFFFu && (u64)count * 4u > left))
        {
            OX_ERROR("CoreEntity", "cePsEntity: %u optional components cannot fit in %u bytes", count, left);
            tag.Skip();
            return false;
        }
        // Sizes the list first, so the loop below serves both reading and writing.
        m_vOptionalComponent.assign(count, oxFixedString());
    }
    for (oxFixedString& name : m_vOptionalComponent)
        name.Serialize(stream);
    return true;
}
