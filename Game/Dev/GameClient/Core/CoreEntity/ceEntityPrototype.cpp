#include "ceEntityPrototype.h"

#include <algorithm>

#include "cePrototypeSection.h"
#include "cmNameRegistry.h"
#include "oxLog.h"

ceEntityPrototype::ceEntityPrototype()
    : m_pPattern(nullptr)
{
}

ceEntityPrototype::~ceEntityPrototype() { Clear(); }

void ceEntityPrototype::Clear()
{
    if (!m_vpEntity.empty())
        OX_ERROR("CoreEntity", "Some entities are still referenced in prototype");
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
