#pragma once
// The city's bonuses: made, saved and reset with the city. Its resource tables hold
// percents per resource name, in the order they were filled.
#include "cmBaseManager.h"
#include "cmManagerInstance.h"
#include "oxString.h"
#include "oxVector.h"

struct sbSimManagerLinks;

class scBonusManager : public cmBaseManager, public cmManagerInstance<scBonusManager>
{
public:
    static constexpr const char* s_szInstanceName = "scBonusManager";
    static constexpr const char* s_szInstanceModule = "DodIvod";

    explicit scBonusManager(sbSimManagerLinks* links = nullptr);
    ~scBonusManager() override;

    sbSimManagerLinks* GetSimLinks() const { return m_pSimLinks; }

    struct ResourceBonus
    {
        oxString m_Name;
        f32 m_fPercent = 0.0f;
    };
    // The percent of the first entry whose name equals the given one without regard to
    // case; 0 when there is none.
    f32 GetCityConsumptionBonus(const char* name) const { return FindPercent(m_mCityConsumption, name); }
    f32 GetFirmConsumptionBonus(const char* name) const { return FindPercent(m_mFirmConsumption, name); }
    f32 GetFirmProductionBonus(const char* name) const { return FindPercent(m_mFirmProduction, name); }

    oxVector<ResourceBonus> m_mCityConsumption;
    oxVector<ResourceBonus> m_mFirmConsumption;
    oxVector<ResourceBonus> m_mFirmProduction;

private:
    static f32 FindPercent(const oxVector<ResourceBonus>& table, const char* name);

    sbSimManagerLinks* m_pSimLinks;
};
