#pragma once
// The city-wide figures of one resource type for the current resource step,
// and the health state that the step's classification gives it.
#include "oxEnumText.h"
#include "oxTypes.h"

class cbSave;
class mpIterator;
class mpProperty;
class oxStreamIO;
template <class Class>
class mpPropertySet;

// How the city's production of a resource compares with its consumption.
OX_ENUM(srsERessourceHealth, srsERessourceHealth_HeavyUnderProduction = 0, srsERessourceHealth_LightUnderProduction,
        srsERessourceHealth_Normal, srsERessourceHealth_LightOverProduction, srsERessourceHealth_HeavyOverProduction,
        srsERessourceHealth_Undefined)

class srsResourceTypeState
{
public:
    static constexpr u16 E_CHUNK_VERSION = 9;
    static constexpr f32 s_fInitialCityPrice = 5.0f;

    srsResourceTypeState() = default;
    virtual ~srsResourceTypeState() = default;
    srsResourceTypeState(const srsResourceTypeState&) = default;
    srsResourceTypeState& operator=(const srsResourceTypeState&) = default;

    // "CityProductionCurrent", "CityProductionPotential", "CityConsumptionCurrentPopTheoric",
    // "CityConsumptionCurrent", "CityConsumptionTotalDemand", "_CityPrice", "CityExport",
    // "CityImport", "NbStepsSinceStateChanged", "SellBonusPercent", "BuyBonusPercent",
    // "HealthState", "ForcedHealthState".
    virtual mpIterator& GetProperties(mpIterator& out);
    virtual mpProperty* GetProperty(const char* path);
    static mpPropertySet<srsResourceTypeState>* s_GetPropertySet();
    static void s_CreatePropertySet();
    static void s_FillPropertySet(mpPropertySet<srsResourceTypeState>& set);
    static mpPropertySet<srsResourceTypeState>* ms_pPropertySet;

    // The per-step figures back to their initial values. Export, import, the forced
    // state, the two bonus percents of the bonus manager and the last problem report stay.
    void Reset();
    // One chunk: written at the current version; read field by field, a field older
    // chunks lack keeping its value. False, with nothing read, for a damaged chunk.
    bool Serialize(oxStreamIO& stream, cbSave& save);

    s32 m_iCityProductionCurrent = 0;
    s32 m_iCityProductionPotential = 0;
    s32 m_iCityConsumptionCurrentPopTheoric = 0;
    s32 m_iCityConsumptionCurrent = 0;
    s32 m_iCityConsumptionTotalDemand = 0;
    f32 m_fCityPrice = s_fInitialCityPrice;
    s32 m_iCityExport = 0;
    s32 m_iCityImport = 0;
    s32 m_aiStepCounters[4] = {};
    s32 m_iIndexA = -1;
    bool m_bFlagA = false;
    s32 m_iIndexB = -1;
    bool m_bFlagB = false;
    f64 m_dProductionValue = 0.0;
    u32 m_uNbStepsSinceStateChanged = 0;
    f32 m_fSellBonusPercent = 0.0f;
    f32 m_fBuyBonusPercent = 0.0f;
    srsERessourceHealth m_eHealthState = srsERessourceHealth_Normal;
    srsERessourceHealth m_eForcedHealthState = srsERessourceHealth_Undefined;
    f32 m_fConsumptionBonusPercent = 0.0f;
    f32 m_fProductionBonusPercent = 0.0f;
    u32 m_uLastProblemTurn = 0;
    u32 m_uLastProblemStep = 0;
};
