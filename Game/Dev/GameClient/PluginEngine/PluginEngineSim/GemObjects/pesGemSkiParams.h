#pragma once
// The numbers behind the ski and beach gems' visitor paths: path-finding
// scalars, slope ranges per ski level, gauge records per vehicle type and per
// pair of levels, weights, satisfaction and the skier profiles, read from the
// gem's configuration file at each Ignite into the manager's own property set.
#include <string>

#include "cmBaseManager.h"
#include "mmPnt.h"
#include "oxVector.h"
#include "pesESkiLevel.h"
#include "pesSkierProfile.h"
#include "stoETouristLeavingCause.h"

class oxXMLElement;

// One value per tourist gauge (Fun ... Energy).
struct pesSkierParams
{
    f32 m_afGauge[stoETouristGauge_COUNT] = {};

    f32& operator[](u32 gauge) { return m_afGauge[gauge]; }
    f32 operator[](u32 gauge) const { return m_afGauge[gauge]; }
    f32 Sum() const;
};

class pesGemVisitParams : public cmBaseManager
{
public:
    static constexpr u32 E_LEVEL_COUNT = pesESkiLevel_COUNT;

    ~pesGemVisitParams() override;

    // The base Init, then one default record per vehicle type.
    bool Init() override;
    // The base Ignite, then the file loaded; a missing file is logged and
    // does not fail it.
    bool Ignite(const cmIgniteContext& context) override;
    // Frees the skier profiles; the other values stay.
    bool Stop() override;
    // Rebuilds the property set and reads the file's root element into it;
    // without a root the values stay and the set is still completed.
    void LoadConfig(const oxXMLElement* root);

    // The first profile aiming at the level's profile level (Green and Blue
    // 0, Red 1, Black 2, Revert 3); a level above 4 is taken modulo 5.
    pesSkierProfile* GetSkierProfileByLevel(u32 level) const;
    pesSkierProfile* FindSkierProfile(const oxFixedString& name) const { return m_oProfiles.Find(name); }
    const pesSkierProfileList& GetSkierProfiles() const { return m_oProfiles; }
    // The first level whose range holds the angle (maximum excluded); 0 when none.
    u32 GetSlopeLevel(f32 radians) const;
    // 0 below the range, 100 at or past its end, linear between.
    static f32 PercentInRange(f32 value, const P2f& range);

    void SetConfigFile(const char* path) { m_sConfigFile = path ? path : ""; }
    const std::string& GetConfigFile() const { return m_sConfigFile; }
    bool IsConfigLoaded() const { return m_bConfigLoaded; }

    f32 m_fSectionLength = 40.0f;
    f32 m_fMaxFatigue = 2000.0f;
    f32 m_fFunDamping = 0.33f;
    f32 m_fFatigueDamping = 2.0f;
    // Radians, minimum then maximum, per level Green to Revert.
    P2f m_avSlopeRange[E_LEVEL_COUNT] = {};
    pesSkierParams m_aSkierLevel[E_LEVEL_COUNT][E_LEVEL_COUNT];
    pesSkierParams m_oDefaultVehicle;
    // One per vehicle type of the track manager once a file is read.
    oxVector<pesSkierParams> m_vVehicle;
    pesSkierParams m_oWeight;
    pesSkierParams m_oSatisfaction;
    f32 m_fSatisfactionTotal = 0.0f;
    pesSkierParams m_oGaugeIncreaseBySectionLength;

protected:
    pesGemVisitParams(const char* name, const char* file);

private:
    void SizeVehicles();
    void AddScalarProperties();
    void AddRecordProperties();
    void ReadNodes(const oxXMLElement* root);

    std::string m_sConfigFile;
    bool m_bConfigLoaded = false;
    pesSkierProfileList m_oProfiles;
};

class pesGemSkiParams : public pesGemVisitParams
{
public:
    static constexpr const char* s_szConfigFile = "Data/Config/GemSki.cfg";
    pesGemSkiParams();
    ~pesGemSkiParams() override;
    static pesGemSkiParams* s_GetInstance();
    static pesGemSkiParams* s_FindInstance() { return ms_pInstance; }

private:
    static pesGemSkiParams* ms_pInstance;
};

class pesGemBeachParams : public pesGemVisitParams
{
public:
    static constexpr const char* s_szConfigFile = "Data/Config/GemBeach.cfg";
    pesGemBeachParams();
    ~pesGemBeachParams() override;
    static pesGemBeachParams* s_GetInstance();
    static pesGemBeachParams* s_FindInstance() { return ms_pInstance; }

private:
    static pesGemBeachParams* ms_pInstance;
};
