#pragma once
// The city's figures per richness level (reputation, migration limits,
// satisfactions): one record per level, element i for richness id i+1, as many
// as there are cultures.
#include <functional>

#include "mpPropertySet.h"
#include "oxTypes.h"
#include "oxVector.h"

class cbSave;
class oxStreamIO;
class mpIterator;
class mpProperty;

class scCityInfo
{
    MP_DECLARE_PROPERTY_SET(scCityInfo)
public:
    enum : u16
    {
        E_CHUNK_VERSION = 3,
    };

    scCityInfo() = default;
    scCityInfo(const scCityInfo&) = default;
    scCityInfo& operator=(const scCityInfo&) = default;
    virtual ~scCityInfo();

    // The twelve fields, read-only.
    virtual mpIterator& GetProperties(mpIterator& out);
    virtual mpProperty* GetProperty(const char* path);
    // Chunk version 3; an older chunk leaves the fields it lacks as they were.
    virtual bool Serialize(oxStreamIO& stream, cbSave* save);

    f32 m_fReputation = 0.0f;
    u32 m_uNbMaxImmigrantsThisTurn = 0;
    u32 m_uNbMaxEmigrantsThisTurn = 0;
    f32 m_fGlobalSat = 0.0f;
    f32 m_fJobSat = 0.0f;
    f32 m_fEnvironmentSat = 0.0f;
    f32 m_fServicesSat = 0.0f;
    f32 m_fPricesSat = 0.0f;
    f32 m_fLifeCostSat = 0.0f;
    f32 m_fTaxesSat = 0.0f;
    f32 m_fImmigrationRate = 0.0f;
    f32 m_fCitizenGlobalSatBonusRes = 0.0f;
};

class scCityInfos
{
    MP_DECLARE_PROPERTY_SET(scCityInfos)
public:
    enum : u16
    {
        E_CHUNK_VERSION = 0,
    };
    static constexpr u32 E_RICHNESS_ENTRIES = 10;

    using CultureCountFunction = std::function<u32()>;

    scCityInfos() = default;
    virtual ~scCityInfos();

    // "Richness/R1" to "Richness/R10": record n-1 when it exists.
    virtual mpIterator& GetProperties(mpIterator& out);
    virtual mpProperty* GetProperty(const char* path);
    // Chunk version 0: the count, then each record's chunk; the list is then
    // fitted to the cultures. A count the chunk cannot hold is refused.
    virtual bool Serialize(oxStreamIO& stream, cbSave* save);

    // Where the culture count comes from (the culture manager's); none gives 0.
    void SetCultureCountFunction(const CultureCountFunction& count) { m_fnCultureCount = count; }
    u32 GetCultureCount() const { return m_fnCultureCount ? m_fnCultureCount() : 0u; }
    // Resizes the list to the culture count: new records zero, surplus dropped from the end.
    void FitToCultures();
    // The record of richness id 1..N; fitted first when the id lies past the end;
    // null for 0 or an id past the cultures.
    scCityInfo* GetCityInfo(u32 richness);
    u32 GetCount() const { return (u32)m_vInfos.size(); }

private:
    oxVector<scCityInfo> m_vInfos;
    CultureCountFunction m_fnCultureCount;
};
