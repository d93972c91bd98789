#pragma once
// The city simulation's tuning values: built-in defaults, overridden by the
// element "sim" of Data/Config/Sim.cfg at each Ignite. Readers take the fields
// directly; ExportToLua copies them all into a Lua table.
// Named for the city rules of PluginEngineSim, the first readers, it stands in the city economy
// because the budget, citizen and resource managers of the simulation below the plug-in read it
// too.
#include "cmBaseManager.h"
#include "cmManagerInstance.h"
#include "oxString.h"

class pesSimParams : public cmBaseManager, public cmManagerInstance<pesSimParams>
{
public:
    static constexpr const char* s_szInstanceName = "pesSimParams";
    static constexpr const char* s_szInstanceModule = "PluginEngineSim";
    static constexpr const char* s_szDefaultConfigFile = "Data/Config/Sim.cfg";
    static constexpr u32 E_RICHNESS_COUNT = 4;

    pesSimParams();
    ~pesSimParams() override;

    // Base Ignite's answer; the file, when readable, overwrites the values it holds.
    bool Ignite(const cmIgniteContext& context) override;
    bool ExportToLua(lua_State* state, s32 tableIndex) override;

    // One level's value of a migration group; 0 for a richness id outside 1..4.
    u32 GetImmigrationMin(u32 richness) const { return PerRichness(m_auImmigrationMin, richness); }
    u32 GetJoblessMax(u32 richness) const { return PerRichness(m_auJoblessMax, richness); }
    u32 GetPercentJoblessMax(u32 richness) const { return PerRichness(m_auPercentJoblessMax, richness); }
    u32 GetImmigrationNbCitizenThreshold(u32 richness) const
    {
        return PerRichness(m_auImmigrationNbCitizenThreshold, richness);
    }
    u32 GetEmigrationNbCitizenThreshold(u32 richness) const
    {
        return PerRichness(m_auEmigrationNbCitizenThreshold, richness);
    }

    // Whether the last Ignite read the file.
    bool IsConfigLoaded() const { return m_bConfigLoaded; }
    void SetConfigFile(const char* path) { m_sConfigFile = path ? path : ""; }
    const oxString& GetConfigFile() const { return m_sConfigFile; }

    // Citizens.
    bool m_bCitizenForceMaxSatisfaction;
    f32 m_fCitizenSatisfactionWeightServices;
    f32 m_fCitizenSatisfactionWeightLifeEnvironment;
    f32 m_fCitizenSatisfactionWeightJobTravelTime;
    f32 m_fCitizenSatisfactionWeightTaxes;
    f32 m_fEnvWasteLightUnderprodMalus;
    f32 m_fEnvWasteHeavyUnderprodMalus;
    f32 m_fCitizenIncomeTaxesRateMin;
    f32 m_fCitizenIncomeTaxesRateMax;
    f32 m_fMovingHomeSatisThreshold;
    f32 m_fMovingHomeSatisPower;
    bool m_bShowCitizenMoves;
    f32 m_fShowCitizenMoveFadeOutPercent;
    // Workers.
    bool m_bWorkersEnableJobExchange;
    bool m_bWorkersEnableCheckForBetterFreeJob;
    u32 m_uTotalMaxJobPathfindCallAllowed;
    u32 m_uMaxJobExchangePathFindCallAllowed;
    u32 m_uMaxFreeJobSearchPathFindCallAllowed;
    bool m_bDisplayIconJobUpdate;
    f32 m_fJobChangePower;
    f32 m_fWorkerJobSatisfVirtualJob;
    f32 m_fWorkerJobSatisfNewImmigrantJobButNoPath;
    f32 m_fWorkerJobSatisfJobButInvalidPath;
    f32 m_fWorkerJobSatisfNoJob;
    f32 m_fWorkerJobSatisfJobButNoPath;
    f32 m_fWorkerJobSatisfNoJobGlobalSatFactor;
    // Companies.
    bool m_bCompanyEnableBankruptcy;
    bool m_bCompanyEnableRandomBankruptcy;
    bool m_bCompanyForceMaxProduction;
    bool m_bCompanyEnableRandomBypassUpdate;
    bool m_bCompanyForcePopConstructionZoneUniqueBusinessPrototype;
    u32 m_uCompanyNbTurnsTooYoungToDie;
    u32 m_uCompanyNbTurnsTooYoungToCheckEcoPb;
    u32 m_uCompanyNbTurnsMarginAvg;
    bool m_bCompanyDisplayIconOnBankrupt;
    u32 m_uNbTurnsMinBeforeBankruptcyToZac;
    u32 m_uMigrationQuotaMethod;
    u32 m_uNbTurnBankruptMaybeReplaced;
    u32 m_uRessourceHealthStateProblemStepModulo;
    u32 m_uRessourceHealthStateProblemStepDelay;
    u32 m_uPercentBankruptedFirmToZAC;
    // Residences, reactivity and wind.
    bool m_bResidenceEnableDuels;
    bool m_bResidenceForceMaxSatisfaction;
    bool m_bResidenceRestrictedToRichness;
    bool m_bDisplayIconSatisfactionUpdate;
    u32 m_uNbStepPerUpdatePhase;
    bool m_bWindEnable;
    bool m_bWindNeedUpdate;
    u32 m_uWindDividerWeight;
    s32 m_iWindXDirection;
    s32 m_iWindYDirection;
    // Environment weights of the data layers.
    f32 m_fEnvironnementBaseBonus;
    f32 m_fEnvironnementWeightSimEnvironment;
    f32 m_fEnvironnementWeightGreenery;
    f32 m_fEnvironnementWeightLandmark;
    f32 m_fEnvironnementWeightPollutionNoise;
    f32 m_fEnvironnementWeightPollutionAir;
    f32 m_fEnvironnementWeightRisk;
    f32 m_fEnvironnementWeightDemography2;
    // Migration per richness level (index 0 for richness id 1).
    u32 m_auImmigrationMin[E_RICHNESS_COUNT];
    u32 m_auJoblessMax[E_RICHNESS_COUNT];
    u32 m_auPercentJoblessMax[E_RICHNESS_COUNT];
    u32 m_auImmigrationNbCitizenThreshold[E_RICHNESS_COUNT];
    u32 m_auEmigrationNbCitizenThreshold[E_RICHNESS_COUNT];
    f32 m_fDividerPopImmigrants;
    f32 m_fDividerPopEmmigrants;

private:
    static u32 PerRichness(const u32 (&values)[E_RICHNESS_COUNT], u32 richness)
    {
        return richness >= 1 && richness <= E_RICHNESS_COUNT ? values[richness - 1] : 0u;
    }

    oxString m_sConfigFile;
    bool m_bConfigLoaded = false;
};
