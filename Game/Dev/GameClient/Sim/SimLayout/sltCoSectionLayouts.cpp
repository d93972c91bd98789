#include "sltCoSectionLayouts.h"

sltCoSectionLayouts::sltCoSectionLayouts() { BindPool("SLTCOSECTIONLAYOUTS"); }

sltCoSectionLayouts::~sltCoSectionLayouts() = default;

sltLayoutDefinition* sltCoSectionLayouts::GetFirstDefinition(u32 index) const
{
    const Section* section = GetSection(index);
    return (section && !section->m_aPlacements.empty()) ? section->m_aPlacements[0].m_pDefinition : nullptr;
}

void sltCoSectionLayouts::SetSectionTags(const oxVector<ctTag*>& tags, u32 index, u32 flags)
{
    (void)flags;
    if (index >= m_aSections.size())
        m_aSections.resize(index + 1);
    m_aSections[index].m_aTags = tags;
}
