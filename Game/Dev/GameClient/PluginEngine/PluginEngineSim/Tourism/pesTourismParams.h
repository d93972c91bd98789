#pragma once
// The tourism settings of one domain, read at Ignite from
// "Data/Config/<domain>Tourism.cfg", with the domain's scenarios sorted by
// criterion and the keys of the ten scenario parameters the rules read.
#include "cmBaseManager.h"
#include "oxFixedString.h"
#include "oxString.h"
#include "oxVector.h"

class pesScenario;

class pesTourismParams : public cmBaseManager
{
public:
    static constexpr const char* s_szSettingsPattern = "Data/Config/%sTourism.cfg";
    static constexpr u32 s_uNbSettings = 99;

    // The ten scenario parameters of the rules, in the order of their keys.
    enum : u32
    {
        E_KEY_HOTEL_R1_ATTRACTIVITY,
        E_KEY_HOTEL_R2_ATTRACTIVITY,
        E_KEY_HOTEL_R3_ATTRACTIVITY,
        E_KEY_HOTEL_R4_ATTRACTIVITY,
        E_KEY_TOURIST_R1_LEAVE,
        E_KEY_TOURIST_R2_LEAVE,
        E_KEY_TOURIST_R3_LEAVE,
        E_KEY_TOURIST_R4_LEAVE,
        E_KEY_HEALTH_LEVEL,
        E_KEY_SECURITY_LEVEL,
        E_KEY_COUNT,
    };
    static const char* const s_aszKeyNames[E_KEY_COUNT];

    pesTourismParams();
    ~pesTourismParams() override;

    // Registers the settings, reads the settings file and the scenarios; the base result.
    bool Ignite(const cmIgniteContext& context) override;
    // Deletes the scenarios.
    bool Stop() override;

    // The settings file of the domain prefix.
    void SetDomainName(const char* prefix);
    void SetSettingsPath(const char* path) { m_sSettingsPath = path; }
    const oxString& GetSettingsPath() const { return m_sSettingsPath; }

    // Reads the file named by "Settings/Scenarii/Filename" (confined below "Data/").
    bool LoadScenarii();
    // The scenarios bracketing value and their values of the key; false without scenarios.
    bool FindScenarioBracket(u32 value, u32 key, u32& lowerCriterion, u32& upperCriterion, f32& lowerValue,
                             f32& upperValue) const;

    const oxVector<pesScenario*>& GetScenarios() const { return m_vpScenarios; }
    const oxVector<f32>& GetProfileComparisonWeights() const { return m_vProfileComparisonWeights; }
    u32 GetKey(u32 index) const { return index < E_KEY_COUNT ? m_auKeys[index] : 0u; }

    // The settings; the 30 without a built-in value start at 0, false or empty.
    u32 m_uHelpMessagesEveryNStep = 20;
    u32 m_uNbStepPerDay = 2;
    u32 m_uActivityMorningMinHour = 8;
    u32 m_uActivityEveningMaxHour = 24;
    bool m_bActivityApplyAttractivityMalus = true;
    u32 m_uActivityScoreThreshold = 2;
    s32 m_iActivityScoreBonusBooster = 3;
    f32 m_fActivityDistanceDividerMalus = 80.0f;
    u32 m_uActivityWaitTimeDividerMalus = 3;
    u32 m_uActivityRedundancyDividerMalus = 2;
    bool m_bActivityWorkersInfluence = true;
    u32 m_auActivityWorkersWeight[4] = {1, 1, 2, 3};
    f32 m_afProfilComparison[5] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f}; // Lvl4, Lvl3, Lvl2, Lvl1, Richness
    s32 m_iPenalityReadjustmentMinPrice = 0;
    s32 m_iPenalityReadjustmentMaxPrice = 0;
    f32 m_fAttractivnessPenalityMinPrice = 0.0f;
    f32 m_fAttractivnessPenalityMaxPrice = 0.0f;
    f32 m_fSatisfactionPenalityMinPrice = 0.0f;
    f32 m_fSatisfactionPenalityMaxPrice = 0.0f;
    f32 m_fActivityLowSlotFillRate = 50.0f;
    u32 m_uActivityHighestRichnessFirst = 0;
    u32 m_uActivityRestrictToSameRichness = 0;
    bool m_bActivityDebugAllSlotsAvailable = false;
    bool m_bHotelWorkersInfluence = true;
    u32 m_auHotelWorkersWeight[4] = {1, 1, 2, 3};
    bool m_bHotelEnterOnLowSatisfaction = false;
    f32 m_fHotelLowSatisfactionThreshold = 0.0f;
    f32 m_afHotelArrivalSatisfactionThreshold[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    // entertainment, greenery, healthservices, security, supply, electricity, wastetreatment
    oxFixedString m_asHotelLayersName[7];
    f32 m_afHotelLayersForceValue[7] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    f64 m_adTouristInitialMoney[3] = {700.0, 1000.0, 2000.0}; // R2, R3, R4
    u32 m_auTouristStayDurationInDays[3] = {10, 20, 30};
    u32 m_auTouristNbMaxIncomming[3] = {4, 2, 1};
    f64 m_adTouristBoostConsumer[4] = {1.0, 1.0, 1.2, 1.6};
    f32 m_fTouristBoostFactorIncomming = 10.0f;
    bool m_bTouristPayHotel = true;
    bool m_bTouristLeaveOnLowSatisfaction = false;
    f32 m_fTouristLowSatisfactionThreshold = 0.0f;
    f32 m_afTouristDepartureSatisfactionThreshold[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    u32 m_uTouristImmigrationMostSatisfiedSampleSize = 0;
    u32 m_auTouristImmigrationDefaultIncoming[4] = {0, 0, 0, 0};
    u32 m_uTouristImmigrationFrequency = 10;
    bool m_bTouristImmigrationByTurn = false;
    f32 m_fTouristImmigrationCoefficient = 1.0f;
    // R2 to R4, each Activity, Hotel, Money, Fun.
    f32 m_aafTouristSatisfactionCoefficient[3][4] = {};
    u32 m_uBudgetShowCompanyDifficultyIcon = 0;
    oxFixedString m_sCivicServicesTag;
    oxFixedString m_sScenariiFilename;

private:
    // The settings in the manager's own property set, the set made anew; their count.
    u32 RegisterSettings();
    void ReadSettingsFile();
    void DeleteScenarios();

    oxString m_sSettingsPath;
    oxVector<f32> m_vProfileComparisonWeights;
    oxVector<pesScenario*> m_vpScenarios;
    u32 m_auKeys[E_KEY_COUNT] = {};
};
