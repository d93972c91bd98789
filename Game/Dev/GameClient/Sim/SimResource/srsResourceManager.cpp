#include "srsResourceManager.h"

#include "srsResourceType.h"

srsResourceManager::srsResourceManager() { m_sName = "srsResourceManager"; }

srsResourceManager::~srsResourceManager() = default;

srsResourceType* srsResourceManager::FindResourceType(const char* name) const
{
    const oxFixedString key = srsResourceType::s_MakeName(name);
    if (key.IsEmpty())
        return nullptr;
    for (const auto& type : m_vpTypes)
        if (type->GetName() == key)
            return type.get();
    return nullptr;
}

srsResourceType* srsResourceManager::AddResourceType(const char* name)
{
    if (srsResourceType* type = FindResourceType(name))
        return type;
    if (srsResourceType::s_MakeName(name).IsEmpty())
        return nullptr;
    m_vpTypes.push_back(std::make_unique<srsResourceType>(name));
    return m_vpTypes.back().get();
}
