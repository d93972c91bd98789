/*
 * Keeps one history record of the population with its nested satisfaction record, and moves both
 * between saves, properties, a text dump and Lua tables. Saving and loading share one Serialize
 * per record, run through scHistoSerializeChunk, which loads into a copy so that a damaged chunk
 * leaves the live record untouched. The citizen record calls its satisfaction record for the
 * nested part of the save, the dump and the Lua table. Each output lists its own fields, so a new
 * field has to be added to each one that should show it, and to Serialize under a higher version.
 */
#include "scHistoCitizen.h"

#include <cstring>
#include <string>

#include "cbSave.h"
#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "oxStreamIO.h"
#include "scBudgetStream.h"
#include "scHistoChunk.h"
#include "scHistoLua.h"
#include "scHistoTextWriter.h"

MP_IMPLEMENT_PROPERTY_SET(scHistoCitizenSatisfaction)
MP_IMPLEMENT_PROPERTY_ACCESSORS(scHistoCitizenSatisfaction, GetIterator)
MP_IMPLEMENT_PROPERTY_SET(scHistoCitizen)
MP_IMPLEMENT_PROPERTY_ACCESSORS(scHistoCitizen, GetIterator)

namespace
{
// A stored layer: a 4-byte name length, then the 4-byte value.
constexpr u32 E_LEAST_LAYER_BYTES = 8;

// A null prefix counts as empty, but the name must not be null. "Satisfaction:" and "Job" give
// "Satisfaction:Job".
std::string CitizenKey(const char* prefix, const char* name) { return std::string(prefix ? prefix : "") + name; }

// Ties a name to a member, so that the property set and Dump walk the same table. Serialize and
// GetLuaInfo name the fields themselves and do not follow a change made here.
struct scSatisfactionField
{
    const char* m_szName;
    f32 scHistoCitizenSatisfaction::*m_pField;
};

const scSatisfactionField k_SatisfactionFields[] = {
    {"Global", &scHistoCitizenSatisfaction::Global},
    {"Job", &scHistoCitizenSatisfaction::Job},
    {"Environment", &scHistoCitizenSatisfaction::Environment},
    {"Services", &scHistoCitizenSatisfaction::Services},
    {"Prices", &scHistoCitizenSatisfaction::Prices},
    {"LifeCost", &scHistoCitizenSatisfaction::LifeCost},
    {"Taxes", &scHistoCitizenSatisfaction::Taxes},
};

} // namespace

// Handles both directions: the count first, then name and value of each layer. A failure while
// loading can leave the list half filled, which is harmless under scHistoSerializeChunk because it
// drops the copy being read.
bool scHistoSerializeLayers(oxStreamIO& stream, std::vector<scHistoLayerValue>& layers)
{
    // Written as it stands when saving, overwritten by the stored count when loading.
    u32 count = (u32)layers.size();
    if (stream.SerializeU32(count) != 1)
        return false;
    if (stream.IsLoading())
    {
        // The count comes from the stream, so it is checked before the resize acts on it: 1,000
        // layers need at least 8,000 bytes.
        if (!scCountFits(stream, count, E_LEAST_LAYER_BYTES))
            return false;
        // The copy being loaded starts with the layers of the live record; clearing first makes
        // the resize build fresh entries instead of reusing those.
        layers.clear();
        layers.resize(count);
    }
    for (scHistoLayerValue& layer : layers)
        if (!layer.Name.SerializeStr(stream) || stream.SerializeF32(layer.Value) != 1)
            return false;
    return true;
}

void scHistoCitizenSatisfaction::s_FillPropertySet(mpPropertySet<scHistoCitizenSatisfaction>& set)
{
    for (const scSatisfactionField& field : k_SatisfactionFields)
        set.AddVariable(field.m_szName, field.m_pField, mpEFlag_READONLY);
}

scHistoCitizenSatisfaction::~scHistoCitizenSatisfaction() = default;

// Assigning a fresh record also empties the layers and covers members added later, with their
// default values.
void scHistoCitizenSatisfaction::Reset() { *this = scHistoCitizenSatisfaction(); }

// Overwrites the layer of that name or appends a new one, so repeated calls do not create
// duplicates. Layers keep the order in which they were first set, and that order carries over to
// the save and the dump.
void scHistoCitizenSatisfaction::SetLayer(const char* name, f32 value)
{
    for (scHistoLayerValue& layer : LayerSat)
        if (layer.Name == name)
        {
            layer.Value = value;
            return;
        }
    scHistoLayerValue layer;
    layer.Name = name;
    layer.Value = value;
    LayerSat.push_back(layer);
}

// Null tells a missing layer from one whose value is 0. The pointer leads into the vector, so it
// must not be kept across a SetLayer that may append, a Reset or a load.
const f32* scHistoCitizenSatisfaction::FindLayer(const char* name) const
{
    for (const scHistoLayerValue& layer : LayerSat)
        if (layer.Name == name)
            return &layer.Value;
    return nullptr;
}

bool scHistoCitizenSatisfaction::Serialize(oxStreamIO& stream)
{
    // The newest fields come first in the chunk, so an older version simply starts further down. A
    // version 3 chunk begins with Services and Environment, then goes on to Job, Global and the
    // layers; Prices, LifeCost and Taxes keep the values the record had before loading. A new
    // field therefore needs its own test at the top and a higher E_CHUNK_VERSION, and the existing
    // order must not change or older saves would be misread.
    return scHistoSerializeChunk(
        stream, *this, E_CHUNK_VERSION, "scHistoCitizenSatisfaction::Serialize : damaged record",
        [&stream](scHistoCitizenSatisfaction& s, u16 v) {
            bool ok = true;
            if (v >= 5)
                ok = stream.SerializeF32(s.Prices) == 1 && stream.SerializeF32(s.LifeCost) == 1;
            // Once a read has failed, the chained test skips the remaining ones, so no later field
            // is filled from a stream that is out of step.
            if (v >= 4)
                ok = ok && stream.SerializeF32(s.Taxes) == 1;
            if (v >= 3)
                ok = ok && stream.SerializeF32(s.Services) == 1 && stream.SerializeF32(s.Environment) == 1;
            // A chunk below version 2 matches none of the tests: it loads successfully and changes
            // nothing.
            if (v >= 2)
                ok = ok && stream.SerializeF32(s.Job) == 1 && stream.SerializeF32(s.Global) == 1 &&
                     scHistoSerializeLayers(stream, s.LayerSat);
            return ok;
        });
}

void scHistoCitizenSatisfaction::Dump(const char* prefix, scHistoTextWriter& writer) const
{
    for (const scSatisfactionField& field : k_SatisfactionFields)
        writer.PutFloat(CitizenKey(prefix, field.m_szName).c_str(), this->*field.m_pField);
    // Layers share the prefix of the fixed fields, so a layer named "Job" would be written under
    // the same key as the field.
    for (const scHistoLayerValue& layer : LayerSat)
        writer.PutFloat(CitizenKey(prefix, layer.Name.c_str()).c_str(), layer.Value);
}

void scHistoCitizenSatisfaction::GetLuaInfo(lua_State* L, s32 tableIndex) const
{
    if (!L)
        return;
    // Made absolute because the sub-table pushed below would shift a relative index.
    const s32 t = scHistoAbsIndex(L, tableIndex);
    scHistoSetNumber(L, t, "Job", Job);
    scHistoSetNumber(L, t, "Global", Global);
    scHistoSetNumber(L, t, "Environment", Environment);
    scHistoSetNumber(L, t, "Services", Services);
    scHistoSetNumber(L, t, "Prices", Prices);
    scHistoSetNumber(L, t, "LifeCost", LifeCost);
    scHistoSetNumber(L, t, "Taxes", Taxes);
    // Pushed even when there are no layers, so a script can index "LayerSat" without testing for
    // it.
    scHistoPushSubTable(L, t, "LayerSat");
    const s32 layers = lua_gettop(L);
    for (const scHistoLayerValue& layer : LayerSat)
        scHistoSetNumber(L, layers, layer.Name.c_str(), layer.Value);
    lua_pop(L, 1);
}

void scHistoCitizen::s_FillPropertySet(mpPropertySet<scHistoCitizen>& set)
{
    using C = scHistoCitizen;
    set.AddVariable("NbCitizen", &C::NbCitizen, mpEFlag_READONLY);
    set.AddVariable("NbAvailableHomeSlot", &C::NbAvailableHomeSlot, mpEFlag_READONLY);
    set.AddVariable("NbTotalHomeSlot", &C::NbTotalHomeSlot, mpEFlag_READONLY);
    set.AddVariable("NbAvailableJobs", &C::NbAvailableJobs, mpEFlag_READONLY);
    set.AddVariable("NbJobless", &C::NbJobless, mpEFlag_READONLY);
    set.AddVariable("NbHomeless", &C::NbHomeless, mpEFlag_READONLY);
    set.AddVariable("NbImmigrantSinceStart", &C::NbImmigrantSinceStart, mpEFlag_READONLY);
    set.AddVariable("NbImmigrantThisTurn", &C::NbImmigrantThisTurn, mpEFlag_READONLY);
    set.AddVariable("NbImmigrantLastTurn", &C::NbImmigrantLastTurn, mpEFlag_READONLY);
    set.AddVariable("NbImmigrantTentativesLastTurn", &C::NbImmigrantTentativesLastTurn, mpEFlag_READONLY);
    set.AddVariable("NbEmigrantSinceStart", &C::NbEmigrantSinceStart, mpEFlag_READONLY);
    set.AddVariable("NbEmigrantThisTurn", &C::NbEmigrantThisTurn, mpEFlag_READONLY);
    set.AddVariable("NbEmigrantLastTurn", &C::NbEmigrantLastTurn, mpEFlag_READONLY);
    set.AddVariable("PercentJobless", &C::PercentJobless, mpEFlag_READONLY);
    set.AddVariable("PercentReputation", &C::PercentReputation, mpEFlag_READONLY);
    set.AddVariable("NbTotalJobSlot", &C::NbTotalJobSlot, mpEFlag_READONLY);
    set.AddVariable("TotalIncomeTax", &C::TotalIncomeTax, mpEFlag_READONLY);
    set.AddVariable("ImmigrationRate", &C::ImmigrationRate, mpEFlag_READONLY);
    set.AddVariable("NbAvailableZACCompatibleWithRichness", &C::NbAvailableZACCompatibleWithRichness, mpEFlag_READONLY);
    // Attaches the properties of the nested record under "Satisfaction", reached through the
    // member of the citizen record at hand. They are left out if that property set is null.
    if (mpPropertySet<scHistoCitizenSatisfaction>* satisfaction = scHistoCitizenSatisfaction::s_GetPropertySet())
        set.Aggregate(satisfaction,
                      mpMakeAccessMethod<mpMemberAggregation<C, scHistoCitizenSatisfaction>>(&C::Satisfaction),
                      "Satisfaction");
    set.AddVariable("NbImmigrantTentativesFailedLastTurn", &C::NbImmigrantTentativesFailedLastTurn, mpEFlag_READONLY);
    set.AddVariable("PercentCriticalJobless", &C::PercentCriticalJobless, mpEFlag_READONLY);
}

scHistoCitizen::~scHistoCitizen() = default;

// The nested satisfaction record is renewed along with the counts.
void scHistoCitizen::Reset() { *this = scHistoCitizen(); }

bool scHistoCitizen::Serialize(oxStreamIO& stream)
{
    // Newest fields first, as in the satisfaction record. A version 8 chunk starts at
    // NbAvailableZACCompatibleWithRichness, and the two fields added in versions 9 and 10 keep the
    // values they had before loading.
    return scHistoSerializeChunk(
        stream, *this, E_CHUNK_VERSION, "scHistoCitizen::Serialize : damaged citizen record",
        [&stream](scHistoCitizen& c, u16 v) {
            bool ok = true;
            if (v >= 10)
                ok = stream.SerializeF32(c.PercentCriticalJobless) == 1;
            if (v >= 9)
                ok = ok && stream.SerializeU32(c.NbImmigrantTentativesFailedLastTurn) == 1;
            if (v >= 8)
                ok = ok && stream.SerializeU32(c.NbAvailableZACCompatibleWithRichness) == 1;
            if (v >= 7)
                ok = ok && stream.SerializeF32(c.ImmigrationRate) == 1;
            if (v >= 6)
                ok = ok && scSerializeF64(stream, c.TotalIncomeTax);
            // The list order is the stored order; swapping two entries would silently exchange
            // their values in existing saves, as they have the same size.
            if (v >= 5)
                ok = ok && scHistoSerializeU32s(stream, {&c.NbImmigrantThisTurn, &c.NbImmigrantLastTurn,
                                                         &c.NbImmigrantTentativesLastTurn, &c.NbEmigrantThisTurn,
                                                         &c.NbEmigrantLastTurn});
            if (v >= 4)
                ok = ok && stream.SerializeU32(c.NbTotalJobSlot) == 1;
            if (v >= 3)
                ok = ok && stream.SerializeU32(c.NbHomeless) == 1;
            if (v >= 2)
                ok = ok && stream.SerializeF32(c.PercentReputation) == 1;
            // The satisfaction record comes last, as a chunk inside this one with its own version,
            // so both can grow independently. If it fails, the citizen record is rejected too: the
            // counts already read go away with the copy, and an error is logged for the outer
            // record as well.
            if (v >= 1)
                ok = ok &&
                     scHistoSerializeU32s(stream,
                                          {&c.NbCitizen, &c.NbAvailableHomeSlot, &c.NbTotalHomeSlot, &c.NbAvailableJobs,
                                           &c.NbJobless, &c.NbImmigrantSinceStart, &c.NbEmigrantSinceStart}) &&
                     stream.SerializeF32(c.PercentJobless) == 1 && c.Satisfaction.Serialize(stream);
            return ok;
        });
}

void scHistoCitizen::Dump(const char* prefix, scHistoTextWriter& writer) const
{
    // A selection of the counts: those per turn, the total job slots and the income tax are not
    // dumped.
    const struct
    {
        const char* name;
        u32 value;
    } counts[] = {{"NbCitizen", NbCitizen},
                  {"NbAvailableHomeSlot", NbAvailableHomeSlot},
                  {"NbTotalHomeSlot", NbTotalHomeSlot},
                  {"NbAvailableJobs", NbAvailableJobs},
                  {"NbJobless", NbJobless},
                  {"NbHomeless", NbHomeless},
                  {"NbImmigrantSinceStart", NbImmigrantSinceStart},
                  {"NbEmigrantSinceStart", NbEmigrantSinceStart}};
    for (const auto& count : counts)
        writer.PutInt(CitizenKey(prefix, count.name).c_str(), (s32)count.value);
    writer.PutFloat(CitizenKey(prefix, "PercentJobless").c_str(), PercentJobless);
    writer.PutFloat(CitizenKey(prefix, "PercentReputation").c_str(), PercentReputation);
    writer.PutFloat(CitizenKey(prefix, "ImmigrationRate").c_str(), ImmigrationRate);
    // Without citizens the satisfaction keys are missing from the dump altogether, so a reader of
    // the text cannot rely on them. Prefixes add up: "A:" leads to "A:Satisfaction:Job".
    if (NbCitizen != 0)
        Satisfaction.Dump(CitizenKey(prefix, "Satisfaction:").c_str(), writer);
}

void scHistoCitizen::GetLuaInfo(lua_State* L, s32 tableIndex) const
{
    if (!L)
        return;
    // Fixed before anything is pushed, so that it still names the caller's table once the
    // sub-table is on the stack.
    const s32 t = scHistoAbsIndex(L, tableIndex);
    scHistoSetInteger(L, t, "NbCitizen", NbCitizen);
    scHistoSetInteger(L, t, "NbAvailableHomeSlot", NbAvailableHomeSlot);
    scHistoSetInteger(L, t, "NbTotalHomeSlot", NbTotalHomeSlot);
    scHistoSetInteger(L, t, "NbTotalJobSlot", NbTotalJobSlot);
    scHistoSetInteger(L, t, "NbAvailableJobs", NbAvailableJobs);
    // Derived here and not stored: 120 citizens with 15 jobless give 105 workers. The comparison
    // guards the unsigned subtraction, where 3 - 5 would wrap to 4,294,967,294 instead of giving
    // 0.
    scHistoSetInteger(L, t, "NbWorkers", NbCitizen > NbJobless ? NbCitizen - NbJobless : 0u);
    scHistoSetInteger(L, t, "NbJobless", NbJobless);
    scHistoSetInteger(L, t, "NbHomeless", NbHomeless);
    // Scripts see the totals since the start under these shorter keys, which differ from the
    // property names.
    scHistoSetInteger(L, t, "NbImmigrant", NbImmigrantSinceStart);
    scHistoSetInteger(L, t, "NbEmigrant", NbEmigrantSinceStart);
    scHistoSetNumber(L, t, "PercentCriticalJobless", PercentCriticalJobless);
    scHistoSetNumber(L, t, "PercentJobless", PercentJobless);
    scHistoSetNumber(L, t, "PercentReputation", PercentReputation);
    scHistoSetNumber(L, t, "NbImmigrantThisTurn", NbImmigrantThisTurn);
    scHistoSetNumber(L, t, "NbImmigrantLastTurn", NbImmigrantLastTurn);
    scHistoSetNumber(L, t, "NbImmigrantTentativesLastTurn", NbImmigrantTentativesLastTurn);
    scHistoSetNumber(L, t, "NbImmigrantTentativesFailedLastTurn", NbImmigrantTentativesFailedLastTurn);
    scHistoSetNumber(L, t, "NbEmigrantThisTurn", NbEmigrantThisTurn);
    scHistoSetNumber(L, t, "NbEmigrantLastTurn", NbEmigrantLastTurn);
    scHistoSetNumber(L, t, "TotalIncomeTax", TotalIncomeTax);
    scHistoSetNumber(L, t, "ImmigrationRate", ImmigrationRate);
    scHistoSetNumber(L, t, "NbAvailableZACCompatibleWithRichness", NbAvailableZACCompatibleWithRichness);
    // Scripts find the nested record under "CitizenSatisfaction", whereas the property path uses
    // "Satisfaction".
    scHistoPushSubTable(L, t, "CitizenSatisfaction");
    // The sub-table just pushed is on top, so the top index names it; the pop afterwards gives the
    // caller back the stack height it had.
    Satisfaction.GetLuaInfo(L, lua_gettop(L));
    lua_pop(L, 1);
}
