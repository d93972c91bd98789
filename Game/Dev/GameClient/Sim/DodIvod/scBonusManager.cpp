#include "scBonusManager.h"

scBonusManager::scBonusManager(sbSimManagerLinks* links) : m_pSimLinks(links) { m_sName = "scBonusManager"; }

scBonusManager::~scBonusManager() = default;

f32 scBonusManager::FindPercent(const oxVector<ResourceBonus>& table, const char* name)
{
    if (!name)
        return 0.0f;
    for (const ResourceBonus& bonus : table)
        if (bonus.m_Name.EqualsNoCase(name))
            return bonus.m_fPercent;
    return 0.0f;
}
