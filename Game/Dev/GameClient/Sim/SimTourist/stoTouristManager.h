#pragma once
// Tourists of the gem districts: the counts the unlock rules read, per gem and
// per richness level; 0 without gem tourism data.
#include <memory>
#include <vector>

#include "cmBaseManager.h"
#include "cmManagerInstance.h"
#include "oxFixedString.h"

class mpIterator;
class mpProperty;
template <class Class>
class mpPropertySet;

// The tourist counts of one gem.
class stoGemTouristCounts
{
public:
    static constexpr u32 E_RICHNESS_COUNT = 4;

    explicit stoGemTouristCounts(const oxFixedString& gem) : m_Gem(gem) {}
    virtual ~stoGemTouristCounts();

    // "Gem" (read-only), "NbTourist", "NbTouristR1" to "NbTouristR4".
    virtual mpIterator& GetProperties(mpIterator& out);
    virtual mpProperty* GetProperty(const char* name);
    static mpPropertySet<stoGemTouristCounts>* s_GetPropertySet();
    static void s_CreatePropertySet();
    static void s_FillPropertySet(mpPropertySet<stoGemTouristCounts>& set);
    static mpPropertySet<stoGemTouristCounts>* ms_pPropertySet;

    const oxFixedString& GetGem() const { return m_Gem; }
    u32 GetCount() const { return m_uCount; }
    void SetCount(u32 count) { m_uCount = count; }
    // 0 outside 1 to 4.
    u32 GetCountByRichness(u32 richness) const;
    void SetCountByRichness(u32 richness, u32 count);

private:
    u32* RichnessSlot(u32 richness);

    oxFixedString m_Gem;
    u32 m_uCount = 0;
    u32 m_uRichness1 = 0;
    u32 m_uRichness2 = 0;
    u32 m_uRichness3 = 0;
    u32 m_uRichness4 = 0;
};

class stoTouristManager : public cmBaseManager, public cmManagerInstance<stoTouristManager>
{
public:
    static constexpr const char* s_szInstanceName = "stoTouristManager";
    static constexpr const char* s_szInstanceModule = "SimTourist";

    stoTouristManager();
    ~stoTouristManager() override;

    // Tourists of the gem of that name (exact, interned), and of one richness of it.
    u32 GetGemTouristCount(const oxFixedString& gem) const;
    u32 GetGemTouristCountByRichness(const oxFixedString& gem, u32 richness) const;
    // The gem's counts, made when missing.
    stoGemTouristCounts* AddGem(const oxFixedString& gem);
    stoGemTouristCounts* FindGem(const oxFixedString& gem) const;
    bool HasGemTourismData() const { return !m_vpGems.empty(); }
    const std::vector<std::unique_ptr<stoGemTouristCounts>>& GetGems() const { return m_vpGems; }

    // The city's tourism figures. The manager holds no tourist list or hotels of
    // its own: every figure is 0.
    u32 GetNbTourist() const { return 0; }
    u32 GetHotelSlotCount() const { return 0; }
    f32 GetStaySatisfaction() const { return 0.0f; }
    u32 GetNbTouristOfRichness(u32) const { return 0; }
    u32 GetHotelSlotCountOfRichness(u32) const { return 0; }

private:
    std::vector<std::unique_ptr<stoGemTouristCounts>> m_vpGems;
};
