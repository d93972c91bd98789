#pragma once
// The city's citizens as the counts the unlock rules read: all citizens and
// those of each richness level (1 to 4).
#include "cmBaseManager.h"
#include "cmManagerInstance.h"

class sczCitizenManager : public cmBaseManager, public cmManagerInstance<sczCitizenManager>
{
public:
    static constexpr const char* s_szInstanceName = "sczCitizenManager";
    static constexpr const char* s_szInstanceModule = "SimCitizen";
    static constexpr u32 E_RICHNESS_COUNT = 4;

    sczCitizenManager();
    ~sczCitizenManager() override;
    // "nCitizen", "nCitizenR1" to "nCitizenR4".
    CM_DECLARE_MANAGER_PROPERTIES(sczCitizenManager)

    u32 GetCitizenCount() const { return m_uCitizenCount; }
    void SetCitizenCount(u32 count) { m_uCitizenCount = count; }
    // Citizens whose richness id is the given one (1 to 4); 0 for any other id.
    u32 GetCitizenCountByRichness(u32 richness) const;
    void SetCitizenCountByRichness(u32 richness, u32 count);
    u32 GetCitizenHomeCount() const { return m_uCitizenHomeCount; }
    void SetCitizenHomeCount(u32 count) { m_uCitizenHomeCount = count; }

private:
    u32 m_uCitizenCount = 0;
    u32 m_uRichness1Count = 0;
    u32 m_uRichness2Count = 0;
    u32 m_uRichness3Count = 0;
    u32 m_uRichness4Count = 0;
    u32 m_uCitizenHomeCount = 0;
    u32* RichnessSlot(u32 richness);
};
