#include "sltCoSectionLayouts.h"

sltCoSectionLayouts::sltCoSectionLayouts() { BindPool("SLTCOSECTIONLAYOUTS"); }

sltCoSectionLayouts::~sltCoSectionLayouts() = default;

sltLayoutDefinition* sltCoSectionLayouts::GetFirstDefinition(u32 index) const
{
    const Section* section = GetSection(index);
    return (section && !section->m_aPlacements.empty()) ? section->m_aPlacements[0].m_pDefinition : nullptr;
}
