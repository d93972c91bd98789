#pragma once
// History records of the citizens (the whole city or one richness level) and of
// their satisfaction, with the satisfaction of each layer by name.
#include <vector>

#include "mpPropertySet.h"
#include "oxString.h"
#include "oxTypes.h"

class mpIterator;
class mpProperty;
class oxStreamIO;
class scHistoTextWriter;
struct lua_State;

// One named value of a satisfaction layer.
struct scHistoLayerValue
{
    oxString Name;
    f32 Value = 0.0f;
};

// A named-value table: a u32 count, then each name (string form) and 4-byte value.
// A count the stream cannot hold fails before anything is reserved.
bool scHistoSerializeLayers(oxStreamIO& stream, std::vector<scHistoLayerValue>& layers);

class scHistoCitizenSatisfaction
{
    MP_DECLARE_PROPERTY_SET(scHistoCitizenSatisfaction)
public:
    enum : u16
    {
        E_CHUNK_VERSION = 5,
    };
    virtual ~scHistoCitizenSatisfaction();
    virtual mpIterator& GetIterator(mpIterator& out);
    virtual mpProperty* GetProperty(const char* path);
    // Version 5; reads 2 to 4 field by field; an older chunk is skipped. A layer
    // count the chunk cannot hold fails the read.
    virtual bool Serialize(oxStreamIO& stream);
    // The seven values, then one entry per layer in table order.
    virtual void Dump(const char* prefix, scHistoTextWriter& writer) const;
    // The seven values, then the sub-table "LayerSat" (filled in place).
    void GetLuaInfo(lua_State* L, s32 tableIndex) const;
    void Reset();
    // The layer's value, made at the end of the table when missing.
    void SetLayer(const char* name, f32 value);
    const f32* FindLayer(const char* name) const;

    f32 Global = 0.0f;
    f32 Job = 0.0f;
    f32 Environment = 0.0f;
    f32 Services = 0.0f;
    f32 Prices = 0.0f;
    f32 LifeCost = 0.0f;
    f32 Taxes = 0.0f;
    std::vector<scHistoLayerValue> LayerSat;
};

class scHistoCitizen
{
    MP_DECLARE_PROPERTY_SET(scHistoCitizen)
public:
    enum : u16
    {
        E_CHUNK_VERSION = 10,
    };
    virtual ~scHistoCitizen();
    virtual mpIterator& GetIterator(mpIterator& out);
    virtual mpProperty* GetProperty(const char* path);
    // Version 10; reads 1 to 9 field by field; a version-0 chunk is skipped.
    virtual bool Serialize(oxStreamIO& stream);
    // Eleven counters and percentages; the satisfaction only for a record with citizens.
    virtual void Dump(const char* prefix, scHistoTextWriter& writer) const;
    // The figures, "NbWorkers" (citizens less jobless, 0 when more are jobless) and
    // the sub-table "CitizenSatisfaction" (filled in place).
    void GetLuaInfo(lua_State* L, s32 tableIndex) const;
    // Every value 0, the layer table emptied.
    void Reset();

    u32 NbCitizen = 0;
    u32 NbAvailableHomeSlot = 0;
    u32 NbTotalHomeSlot = 0;
    u32 NbAvailableJobs = 0;
    u32 NbJobless = 0;
    u32 NbHomeless = 0;
    u32 NbImmigrantSinceStart = 0;
    u32 NbImmigrantThisTurn = 0;
    u32 NbImmigrantLastTurn = 0;
    u32 NbImmigrantTentativesLastTurn = 0;
    u32 NbEmigrantSinceStart = 0;
    u32 NbEmigrantThisTurn = 0;
    u32 NbEmigrantLastTurn = 0;
    f32 PercentJobless = 0.0f;
    f32 PercentReputation = 0.0f;
    u32 NbTotalJobSlot = 0;
    f64 TotalIncomeTax = 0.0;
    f32 ImmigrationRate = 0.0f;
    u32 NbAvailableZACCompatibleWithRichness = 0;
    scHistoCitizenSatisfaction Satisfaction;
    u32 NbImmigrantTentativesFailedLastTurn = 0;
    f32 PercentCriticalJobless = 0.0f;
};
