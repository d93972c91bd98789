#pragma once
// The records of the native tourism rules' statistics: the previous value of
// each domain statistic ("Stats/LastMonth"), the departures of one richness
// level between two immigration runs ("Stats/_LeavingTourist/R1" to "R4") and
// one entry of the newcomers' interest profile table.
#include "oxTypes.h"
#include "pesInfoTable.h"

class oxStreamIO;

class psManagerTouristInfo
{
    PES_DECLARE_INFO_RECORD(psManagerTouristInfo)
public:
    static constexpr u16 E_CHUNK_VERSION = 2;
    static constexpr u32 E_FIELD_COUNT = 22;

    psManagerTouristInfo() = default;
    psManagerTouristInfo(const psManagerTouristInfo&) = default;
    psManagerTouristInfo& operator=(const psManagerTouristInfo&) = default;
    virtual ~psManagerTouristInfo() = default;

    // Every field 0.
    void Reset() { *this = psManagerTouristInfo(); }
    // One chunk of version 2: the six hotel satisfactions (version 2), then the
    // counters, the money fields and the two coverages (version 1). False, with
    // an Error, for a damaged or newer chunk; the record keeps what it had.
    // Writing takes the layout of writeVersion.
    bool Serialize(oxStreamIO& stream, u16 writeVersion = E_CHUNK_VERSION);
    // The 22 fields under their names: integers for the five counters.
    void ToLua(lua_State* L, s32 table) const;

    u32 m_uNbIncommingTourists = 0;
    u32 m_uNbFailedIncommingTourists = 0;
    u32 m_uNbLeavingTourists = 0;
    u32 m_uNbActivityProcessed = 0;
    u32 m_uTotalPopulation = 0;
    f64 m_dMoneySpentByTourists = 0.0;
    f64 m_dTotalIncome = 0.0;
    f64 m_dSalaries = 0.0;
    f64 m_dUtilitiesUpkeep = 0.0;
    f64 m_dHotelsUpkeep = 0.0;
    f64 m_dCivicServicesUpkeep = 0.0;
    f64 m_dActivitiesUpkeep = 0.0;
    f64 m_dBarracksUpkeep = 0.0;
    f64 m_dTotalExpenses = 0.0;
    f32 m_fElecCoverage = 0.0f;
    f32 m_fWasteCoverage = 0.0f;
    f32 m_fHotelLeisureSatisfaction = 0.0f;
    f32 m_fHotelNatureSatisfaction = 0.0f;
    f32 m_fHotelHealthSatisfaction = 0.0f;
    f32 m_fHotelSecuritySatisfaction = 0.0f;
    f32 m_fHotelRetailSatisfaction = 0.0f;
    f32 m_fHotelSatisfaction = 0.0f;
};

class psManagerTouristImmigrationInfo
{
    PES_DECLARE_INFO_RECORD(psManagerTouristImmigrationInfo)
public:
    static constexpr u16 E_CHUNK_VERSION = 1;

    psManagerTouristImmigrationInfo() = default;
    psManagerTouristImmigrationInfo(const psManagerTouristImmigrationInfo&) = default;
    psManagerTouristImmigrationInfo& operator=(const psManagerTouristImmigrationInfo&) = default;
    virtual ~psManagerTouristImmigrationInfo() = default;

    // One chunk of version 1: Satisfied, Unsatisfied, Total. False, with an
    // Error, for a damaged chunk; the record keeps what it had.
    bool Serialize(oxStreamIO& stream);

    u32 m_uSatisfied = 0;
    u32 m_uUnsatisfied = 0;
    u32 m_uTotal = 0;
};

// One attribute of the newcomers' profile (stoETouristAttractiveness order).
struct psImmigrationProfileValueInfo
{
    static constexpr u16 E_CHUNK_VERSION = 1;

    // One chunk of version 1 with the four words. False, with an Error, for a
    // damaged chunk; the entry keeps what it had.
    bool Serialize(oxStreamIO& stream);

    s32 m_iAttribute = 0;
    // Sampled values equal to 4.
    s32 m_iNbTopValues = 0;
    f32 m_fMean = 0.0f;
    s32 m_iGeneratedValue = 0;
};
