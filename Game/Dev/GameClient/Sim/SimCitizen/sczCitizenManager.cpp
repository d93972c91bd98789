#include "sczCitizenManager.h"

#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"

MP_IMPLEMENT_DERIVED_PROPERTY_SET(sczCitizenManager, cmBaseManager)
CM_IMPLEMENT_MANAGER_PROPERTIES(sczCitizenManager)

void sczCitizenManager::s_FillPropertySet(mpPropertySet<sczCitizenManager>& set)
{
    set.AddVariable("nCitizen", &sczCitizenManager::m_uCitizenCount, 0);
    set.AddVariable("nCitizenR1", &sczCitizenManager::m_uRichness1Count, 0);
    set.AddVariable("nCitizenR2", &sczCitizenManager::m_uRichness2Count, 0);
    set.AddVariable("nCitizenR3", &sczCitizenManager::m_uRichness3Count, 0);
    set.AddVariable("nCitizenR4", &sczCitizenManager::m_uRichness4Count, 0);
}

sczCitizenManager::sczCitizenManager() { m_sName = "sczCitizenManager"; }
sczCitizenManager::~sczCitizenManager() = default;

u32* sczCitizenManager::RichnessSlot(u32 richness)
{
    switch (richness)
    {
    case 1:
        return &m_uRichness1Count;
    case 2:
        return &m_uRichness2Count;
    case 3:
        return &m_uRichness3Count;
    case 4:
        return &m_uRichness4Count;
    default:
        return nullptr;
    }
}

u32 sczCitizenManager::GetCitizenCountByRichness(u32 richness) const
{
    const u32* slot = const_cast<sczCitizenManager*>(this)->RichnessSlot(richness);
    return slot ? *slot : 0u;
}

void sczCitizenManager::SetCitizenCountByRichness(u32 richness, u32 count)
{
    if (u32* slot = RichnessSlot(richness))
        *slot = count;
}
