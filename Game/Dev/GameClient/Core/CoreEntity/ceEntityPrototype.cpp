#include "ceEntityPrototype.h"

#include <algorithm>

#include "cbSave.h"
#include "ceEntityManager.h"
#include "cePrototypeSection.h"
#include "cePsEntity.h"
#include "ctTagContainer.h"
#include "oxStreamIO.h"
#include "oxXML.h"
#include "cmNameRegistry.h"
#include "oxLog.h"

ceEntityPrototype::ceEntityPrototype()
    : m_pPattern(nullptr)
{
}

ceEntityPrototype::~ceEntityPrototype() { Clear(); }

void ceEntityPrototype::Clear()
{
    delete m_pTagContainer;
    m_pTagContainer = nullptr;
    OX_ASSERT(m_vpEntity.empty(), "ENTITYPROTOTYPE", "Some entities are still referenced in prototype");
    m_vpEntity.clear();
    for (cePrototypeSection* section : m_vpSection)
    {
        section->Destroy();
        delete section;
    }
    m_vpSection.clear();
    m_pPattern = nullptr;
}

void ceEntityPrototype::AddSection(cePrototypeSection* section)
{
    if (!section)
        return;
    section->SetPrototype(this);
    m_vpSection.push_back(section);
}

cePrototypeSection* ceEntityPrototype::GetSection(s32 kind, bool useDefault) const
{
    for (cePrototypeSection* section : m_vpSection)
        if (section->GetPool() && section->GetPool()->GetTypeId() == kind)
            return section;
    if (!useDefault)
        return nullptr;
    if (cmSectionPoolRegistry* registry = cmSectionPoolRegistry::s_GetInstance())
        for (const auto& entry : *registry)
            if (entry.second->GetTypeId() == kind)
                return entry.second->GetDefaultSection();
    return nullptr;
}

cePrototypeSection* ceEntityPrototype::GetSectionByName(const char* name, bool useDefault) const
{
    const oxFixedString key(name ? name : "");
    for (cePrototypeSection* section : m_vpSection)
        if (section->GetPool() && section->GetPool()->GetName() == key)
            return section;
    if (!useDefault)
        return nullptr;
    cmSectionPoolRegistry* registry = cmSectionPoolRegistry::s_GetInstance();
    cePrototypeSectionPool* pool = registry ? registry->Find(key) : nullptr;
    return pool ? pool->GetDefaultSection() : nullptr;
}

void ceEntityPrototype::AddEntity(ceEntity* entity) { m_vpEntity.push_back(entity); }

void ceEntityPrototype::RemoveEntity(ceEntity* entity)
{
    auto it = std::find(m_vpEntity.begin(), m_vpEntity.end(), entity);
    if (it != m_vpEntity.end())
        m_vpEntity.erase(it);
}

bool ceEntityPrototype::IsGenerated() const
{
    const auto* entity = static_cast<const cePsEntity*>(GetSection(0, false));
    return entity && entity->m_bGenerated;
}

void ceEntityPrototype::SetGenerated(bool generated)
{
    if (auto* entity = static_cast<cePsEntity*>(GetSection(0, false)))
        entity->m_bGenerated = generated;
}

bool ceEntityPrototype::Create(oxXML* document)
{
    if (!document)
        return false;
    m_Filename = document->GetFileName();
    ceEntityManager* manager = ceEntityManager::s_FindInstance();
    // The document holds the file's root element; its children are the sections.
    oxXMLElement* root = document->GetFirstChild();
    m_pTagContainer = new ctTagContainer();
    oxString tags;
    if (root && root->GetChildText("Tag", tags))
        m_pTagContainer->SetTagsFromText(tags.c_str());
    for (oxXMLElement* element = root ? root->GetFirstChild() : nullptr; element; element = element->GetNextSibling())
    {
        cePrototypeSectionPool* pool = manager ? manager->GetPrototypeSectionPool(element->GetName()) : nullptr;
        if (!pool)
            continue;
        if (cePrototypeSection* section = pool->CreateSection(document, element))
            AddSection(section);
    }
    return FindPattern(manager);
}

bool ceEntityPrototype::FindPattern(ceEntityManager* manager)
{
    const auto* entity = static_cast<const cePsEntity*>(GetSection(0, false));
    if (!entity)
    {
        OX_ERROR("ENTITYPROTOTYPE", "Prototype <%s> does not contain a section 'ENTITY'", m_Filename.c_str());
        return false;
    }
    m_pPattern = manager ? manager->GetPattern(entity->m_EntityType.c_str()) : nullptr;
    return m_pPattern != nullptr;
}

bool ceEntityPrototype::Serialize(const char* name, oxStreamIO& stream)
{
    cbSerializeTag tag(stream, 1);
    const bool reading = stream.IsLoading();
    if (reading && tag.GetVersion() == 0)
        return true;
    if (reading)
        m_Filename = name ? name : "";
    ceEntityManager* manager = ceEntityManager::s_FindInstance();
    // Tags as their text of names.
    if (!m_pTagContainer)
        m_pTagContainer = new ctTagContainer();
    oxString tags(m_pTagContainer->GetTagsText().c_str());
    tags.SerializeStr(stream);
    if (reading)
        m_pTagContainer->SetTagsFromText(tags.c_str());
    u32 count = (u32)m_vpSection.size();
    stream.SerializeU32(count);
    if (reading)
    {
        // Each section takes at least its element name's length word.
        const u32 left = stream.GetBytesLeft();
        if (!tag.IsValid() || (u64)count * 4u > left)
        {
            OX_ERROR("ENTITYPROTOTYPE", "Prototype <%s> : %u sections cannot fit in %u bytes", m_Filename.c_str(), count,
                     left);
            tag.Skip();
            return false;
        }
        for (u32 i = 0; i < count; ++i)
        {
            oxString element;
            if (!element.SerializeStr(stream))
            {
                tag.Skip();
                return false;
            }
            cePrototypeSectionPool* pool = manager ? manager->GetPrototypeSectionPool(element.c_str()) : nullptr;
            if (!pool)
            {
                // The section's data cannot be read without its class.
                OX_ERROR("ENTITYPROTOTYPE", "Prototype <%s> : error while loading section <%s>", m_Filename.c_str(),
                         element.c_str());
                tag.Skip();
                return false;
            }
            cePrototypeSection* section = pool->CreateSection();
            AddSection(section);
            section->Serialize(stream);
        }
    }
    else
        for (cePrototypeSection* section : m_vpSection)
        {
            oxString element(section->GetPool() ? section->GetPool()->GetElementName().c_str() : "");
            element.SerializeStr(stream);
            section->Serialize(stream);
        }
    const bool found = FindPattern(manager);
    u8 extra = 0; // no extra properties kept yet
    stream.SerializeU8(extra);
    if (reading && extra)
    {
        OX_ERROR("ENTITYPROTOTYPE", "Prototype <%s> : extra properties cannot be read", m_Filename.c_str());
        tag.Skip();
        return false;
    }
    return found;
}
