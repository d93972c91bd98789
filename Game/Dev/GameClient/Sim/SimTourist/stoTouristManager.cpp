#include "stoTouristManager.h"

#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"

MP_IMPLEMENT_PROPERTY_SET(stoGemTouristCounts)
MP_IMPLEMENT_PROPERTY_ACCESSORS(stoGemTouristCounts, GetProperties)

void stoGemTouristCounts::s_FillPropertySet(mpPropertySet<stoGemTouristCounts>& set)
{
    set.AddVariable("Gem", &stoGemTouristCounts::m_Gem, mpEFlag_READONLY);
    set.AddVariable("NbTourist", &stoGemTouristCounts::m_uCount, 0);
    set.AddVariable("NbTouristR1", &stoGemTouristCounts::m_uRichness1, 0);
    set.AddVariable("NbTouristR2", &stoGemTouristCounts::m_uRichness2, 0);
    set.AddVariable("NbTouristR3", &stoGemTouristCounts::m_uRichness3, 0);
    set.AddVariable("NbTouristR4", &stoGemTouristCounts::m_uRichness4, 0);
}

stoGemTouristCounts::~stoGemTouristCounts() = default;

u32* stoGemTouristCounts::RichnessSlot(u32 richness)
{
    switch (richness)
    {
    case 1:
        return &m_uRichness1;
    case 2:
        return &m_uRichness2;
    case 3:
        return &m_uRichness3;
    case 4:
        return &m_uRichness4;
    default:
        return nullptr;
    }
}

u32 stoGemTouristCounts::GetCountByRichness(u32 richness) const
{
    const u32* slot = const_cast<stoGemTouristCounts*>(this)->RichnessSlot(richness);
    return slot ? *slot : 0u;
}

void stoGemTouristCounts::SetCountByRichness(u32 richness, u32 count)
{
    if (u32* slot = RichnessSlot(richness))
        *slot = count;
}

stoTouristManager::stoTouristManager() { m_sName = "stoTouristManager"; }
stoTouristManager::~stoTouristManager() = default;

stoGemTouristCounts* stoTouristManager::FindGem(const oxFixedString& gem) const
{
    for (const auto& counts : m_vpGems)
        if (counts->GetGem() == gem)
            return counts.get();
    return nullptr;
}

stoGemTouristCounts* stoTouristManager::AddGem(const oxFixedString& gem)
{
    if (stoGemTouristCounts* counts = FindGem(gem))
        return counts;
    m_vpGems.push_back(std::make_unique<stoGemTouristCounts>(gem));
    return m_vpGems.back().get();
}

u32 stoTouristManager::GetGemTouristCount(const oxFixedString& gem) const
{
    const stoGemTouristCounts* counts = FindGem(gem);
    return counts ? counts->GetCount() : 0u;
}

u32 stoTouristManager::GetGemTouristCountByRichness(const oxFixedString& gem, u32 richness) const
{
    const stoGemTouristCounts* counts = FindGem(gem);
    return counts ? counts->GetCountByRichness(richness) : 0u;
}
