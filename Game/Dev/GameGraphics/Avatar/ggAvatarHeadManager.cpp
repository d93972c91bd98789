#include "ggAvatarHeadManager.h"

ggAvatarHeadManager::ggAvatarHeadManager() { m_TextureCounts.max_load_factor(1.f); }

ggAvatarHeadManager::~ggAvatarHeadManager() = default;

u16 ggAvatarHeadManager::GetTextureCount(const oxString& partName) const
{
    oxCriticalSectionScope guard(m_Lock);
    const auto it = m_TextureCounts.find(partName.c_str());
    return it == m_TextureCounts.end() ? k_Unknown : it->second;
}

void ggAvatarHeadManager::SetTextureCount(const oxString& partName, u16 count)
{
    oxCriticalSectionScope guard(m_Lock);
    m_TextureCounts[partName.c_str()] = count;
}
