/*
 * Moves the history records between memory, the save stream, the history text and Lua tables. Each
 * Serialize hands its field order to a shared chunk helper, which passes back the record and the
 * chunk's version, and the version decides which fields are present. One table of names and member
 * pointers drives the money record's properties, text and Lua keys, so these agree. Dump and
 * GetLuaInfo only read the record.
 */
#include "scHistoRecords.h"

#include <cstdio>
#include <string>

#include "cbSave.h"
#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "oxStreamIO.h"
#include "scBudgetStream.h"
#include "scHistoChunk.h"
#include "scHistoLua.h"
#include "scHistoTextWriter.h"

MP_IMPLEMENT_PROPERTY_SET(scHistoMoney)
MP_IMPLEMENT_PROPERTY_ACCESSORS(scHistoMoney, GetIterator)
MP_IMPLEMENT_PROPERTY_SET(scHistoGlobals)
MP_IMPLEMENT_PROPERTY_ACCESSORS(scHistoGlobals, GetIterator)

namespace
{
// Pairs a name with a member pointer. The name serves as property name, text key and Lua key at
// once, so renaming a row changes all three; the saved chunk holds no names and follows its own
// order.
struct scMoneyField
{
    const char* m_szName;
    f64 scHistoMoney::*m_pField;
};

// The 64-bit figures in their dump order; the Lua table adds AvgCashFlowThisTurn after CashFlow.
const scMoneyField k_MoneyFields[] = {
    {"Cash", &scHistoMoney::Cash},
    {"CashFlow", &scHistoMoney::CashFlow},
    {"NextTurnForecastBalance", &scHistoMoney::NextTurnForecastBalance},
    {"NextTurnForecastIncomes", &scHistoMoney::NextTurnForecastIncomes},
    {"NextTurnForecastExpenses", &scHistoMoney::NextTurnForecastExpenses},
    {"DebtRepayment", &scHistoMoney::DebtRepayment},
    {"PublicServicesExpense", &scHistoMoney::PublicServicesExpense},
    {"PublicServicesExpenseGeneric", &scHistoMoney::PublicServicesExpenseGeneric},
    {"PublicServicesExpenseHealth", &scHistoMoney::PublicServicesExpenseHealth},
    {"PublicServicesExpenseFire", &scHistoMoney::PublicServicesExpenseFire},
    {"PublicServicesExpensePolice", &scHistoMoney::PublicServicesExpensePolice},
    {"PublicServicesExpenseEnvironment", &scHistoMoney::PublicServicesExpenseEnvironment},
    {"PublicServicesExpenseEducation", &scHistoMoney::PublicServicesExpenseEducation},
    {"PublicServicesExpenseTownHall", &scHistoMoney::PublicServicesExpenseTownHall},
    {"PublicServicesExpenseRoad", &scHistoMoney::PublicServicesExpenseRoad},
    {"PublicServicesExpenseUtility", &scHistoMoney::PublicServicesExpenseUtility},
    {"PublicServicesExpenseZone", &scHistoMoney::PublicServicesExpenseZone},
    {"ImportExpense", &scHistoMoney::ImportExpense},
    {"CityIncome", &scHistoMoney::CityIncome},
    {"CityExpense", &scHistoMoney::CityExpense},
    {"TotalCitizenIncomeTax", &scHistoMoney::TotalCitizenIncomeTax},
    {"TotalFirmTaxOnBenefit", &scHistoMoney::TotalFirmTaxOnBenefit},
    {"ExportIncome", &scHistoMoney::ExportIncome},
    {"DebtCount", &scHistoMoney::DebtCount},
};

// The order of the list is the order in the stream. It stops at the first failure, with the fields
// before it already read.
bool SerializeF64s(oxStreamIO& stream, scHistoMoney& money, std::initializer_list<f64 scHistoMoney::*> fields)
{
    for (f64 scHistoMoney::*field : fields)
        if (!scSerializeF64(stream, money.*field))
            return false;
    return true;
}

// Newer fields lie in front of older ones, hence the tests from version 8 downwards. A version 4
// chunk starts with ResourceTotalQtyDemand, ResourceTotalQtyOffer and Reserved32, then goes on
// with Cash; a version 8 chunk starts with AvgCashFlowThisTurn. Reordering any line shifts all
// that follows it in existing saves. Fields a chunk lacks are left as they are, except the road
// expense of version 5.
bool SerializeMoneyFields(oxStreamIO& stream, scHistoMoney& m, u16 v)
{
    using M = scHistoMoney;
    // Once this is false, each later && skips its read, so nothing more is taken from a stream
    // that has failed.
    bool ok = true;
    if (v >= 8)
        ok = ok && scSerializeF64(stream, m.AvgCashFlowThisTurn);
    if (v >= 7)
        ok = ok && SerializeF64s(stream, m, {&M::PublicServicesExpenseUtility, &M::PublicServicesExpenseZone});
    if (v >= 5)
    {
        ok = ok && SerializeF64s(stream, m,
                                 {&M::PublicServicesExpenseGeneric, &M::PublicServicesExpenseHealth,
                                  &M::PublicServicesExpenseFire, &M::PublicServicesExpensePolice,
                                  &M::PublicServicesExpenseEnvironment, &M::PublicServicesExpenseEducation,
                                  &M::PublicServicesExpenseTownHall});
        // Only version 5 reaches the else branch: it has the other service expenses but no road
        // figure, which is set to 0 on load.
        if (v >= 6)
            ok = ok && scSerializeF64(stream, m.PublicServicesExpenseRoad);
        else if (stream.IsLoading())
            m.PublicServicesExpenseRoad = 0.0;
    }
    if (v >= 4)
        ok = ok && stream.SerializeU32(m.ResourceTotalQtyDemand) == 1 &&
             stream.SerializeU32(m.ResourceTotalQtyOffer) == 1;
    // Reserved32 is neither a property nor part of the text or the Lua table, but it takes up room
    // in the chunk and must be passed for Cash to be read from its place.
    if (v >= 3)
        ok = ok && stream.SerializeF32(m.Reserved32) == 1;
    if (v >= 1)
    {
        ok = ok && SerializeF64s(stream, m,
                                 {&M::Cash, &M::CashFlow, &M::NextTurnForecastBalance, &M::NextTurnForecastIncomes,
                                  &M::NextTurnForecastExpenses, &M::DebtRepayment, &M::PublicServicesExpense,
                                  &M::ImportExpense, &M::CityIncome});
        // CityExpense came into the middle of the version 1 fields, between CityIncome and
        // TotalCitizenIncomeTax, which is why the list is split in two here.
        if (v >= 2)
            ok = ok && scSerializeF64(stream, m.CityExpense);
        ok = ok && SerializeF64s(stream, m, {&M::TotalCitizenIncomeTax, &M::TotalFirmTaxOnBenefit, &M::ExportIncome});
        // Five reserved blocks separate ExportIncome from DebtCount. The loop tests ok before each
        // one, so the plain assignment cannot hide an earlier failure.
        for (u32 i = 0; i < 5 && ok; ++i)
            ok = scSerializeReserved(stream, 4);
        ok = ok && scSerializeF64(stream, m.DebtCount);
    }
    return ok;
}

// A null prefix counts as an empty one. The string is a temporary for the callers, so its c_str()
// holds only until the end of the statement that uses it.
std::string Key(const char* prefix, const char* name) { return std::string(prefix ? prefix : "") + name; }
} // namespace

void scHistoMoney::s_FillPropertySet(mpPropertySet<scHistoMoney>& set)
{
    for (const scMoneyField& field : k_MoneyFields)
        set.AddVariable(field.m_szName, field.m_pField, mpEFlag_READONLY);
    // The two resource totals are u32 and do not fit the table of f64 members, so they are added
    // by hand here, in Dump and in GetLuaInfo.
    set.AddVariable("ResourceTotalQtyDemand", &scHistoMoney::ResourceTotalQtyDemand, mpEFlag_READONLY);
    set.AddVariable("ResourceTotalQtyOffer", &scHistoMoney::ResourceTotalQtyOffer, mpEFlag_READONLY);
    // Kept out of the table because Dump walks the table and leaves this figure out of the text.
    set.AddVariable("AvgCashFlowThisTurn", &scHistoMoney::AvgCashFlowThisTurn, mpEFlag_READONLY);
}

scHistoMoney::~scHistoMoney() = default;

bool scHistoMoney::Serialize(oxStreamIO& stream)
{
    return scHistoSerializeChunk(
        stream, *this, E_CHUNK_VERSION, "scHistoMoney::Serialize : damaged money record",
        [&stream](scHistoMoney& money, u16 v) { return SerializeMoneyFields(stream, money, v); });
}

void scHistoMoney::Dump(const char* prefix, scHistoTextWriter& writer) const
{
    for (const scMoneyField& field : k_MoneyFields)
        writer.PutDouble(Key(prefix, field.m_szName).c_str(), this->*field.m_pField);
    writer.PutInt(Key(prefix, "ResourceTotalQtyDemand").c_str(), (s32)ResourceTotalQtyDemand);
    writer.PutInt(Key(prefix, "ResourceTotalQtyOffer").c_str(), (s32)ResourceTotalQtyOffer);
}

void scHistoMoney::GetLuaInfo(lua_State* L, s32 tableIndex) const
{
    if (!L)
        return;
    // Each value pushed moves what a negative index points at. With 5 entries on the stack, index
    // -1 becomes 5 and still means the table after a push.
    const s32 t = scHistoAbsIndex(L, tableIndex);
    for (u32 i = 0; i < sizeof(k_MoneyFields) / sizeof(k_MoneyFields[0]); ++i)
    {
        scHistoSetNumber(L, t, k_MoneyFields[i].m_szName, this->*k_MoneyFields[i].m_pField);
        // Row 1 of the table is CashFlow. The row number only decides when this key is written.
        if (i == 1)
            scHistoSetNumber(L, t, "AvgCashFlowThisTurn", AvgCashFlowThisTurn);
    }
    scHistoSetNumber(L, t, "ResourceTotalQtyDemand", (f64)ResourceTotalQtyDemand);
    scHistoSetNumber(L, t, "ResourceTotalQtyOffer", (f64)ResourceTotalQtyOffer);
}

scHistoResourceData::~scHistoResourceData() = default;

bool scHistoResourceData::Serialize(oxStreamIO& stream)
{
    return scHistoSerializeChunk(
        stream, *this, E_CHUNK_VERSION, "scHistoResourceData::Serialize : damaged resource record",
        [&stream](scHistoResourceData& r, u16 v) {
            // As in the money record, newer fields come first: version 3 opens with the state
            // fields, version 2 with the contract quantities, version 1 with the name. A version 0
            // chunk reads nothing and still succeeds, leaving the record's values alone.
            bool ok = true;
            if (v >= 3)
                ok = stream.SerializeU32(r.NbStepsSinceStateChanged) == 1 && stream.SerializeU32(r.HealthState) == 1;
            if (v >= 2)
                ok = ok && stream.SerializeU32(r.QtyImportContract) == 1 &&
                     stream.SerializeU32(r.QtyExportContract) == 1;
            if (v >= 1)
            {
                ok = ok && r.ResourceName.Serialize(stream) && stream.SerializeU32(r.QtyProduced) == 1 &&
                     stream.SerializeU32(r.QtyUsed) == 1;
                // These five f64 values come before the four u32 counts below, and the order
                // inside both lists is the saved order.
                for (f64* price : {&r.UnitaryPrice, &r.TotalImportationCost, &r.TotalExportationIncomes,
                                   &r.MinPricePerUnit, &r.MaxPricePerUnit})
                    ok = ok && scSerializeF64(stream, *price);
                for (u32* count : {&r.QtyImported, &r.QtyExported, &r.UnsatisfiedDemand, &r.Overproduction})
                    ok = ok && stream.SerializeU32(*count) == 1;
            }
            return ok;
        });
}

void scHistoResourceData::Dump(const char* prefix, scHistoTextWriter& writer) const
{
    char value[512];
    // Output beyond 511 characters is cut and stays terminated, so a long name or huge prices lose
    // the last counts. NbStepsSinceStateChanged and HealthState are not part of the line.
    std::snprintf(value, sizeof(value), "%s|%d|%d|%.2f|%.2f|%.2f|%.2f|%.2f|%d|%d|%d|%d|%d|%d", ResourceName.c_str(),
                  (s32)QtyProduced, (s32)QtyUsed, UnitaryPrice, TotalImportationCost, TotalExportationIncomes,
                  MinPricePerUnit, MaxPricePerUnit, (s32)QtyImported, (s32)QtyExported, (s32)UnsatisfiedDemand,
                  (s32)Overproduction, (s32)QtyImportContract, (s32)QtyExportContract);
    writer.Put(Key(prefix, "ResourceData").c_str(), value);
}

void scHistoResourceData::GetLuaInfo(lua_State* L, s32 tableIndex) const
{
    if (!L)
        return;
    const s32 t = scHistoAbsIndex(L, tableIndex);
    // Lua makes its own copy of the string, so the table does not depend on the record's lifetime.
    lua_pushstring(L, ResourceName.c_str());
    lua_setfield(L, t, "ResourceName");
    // An f64 holds every u32 exactly, so counts above 2147483647 stay positive here.
    scHistoSetNumber(L, t, "QtyProduced", (f64)QtyProduced);
    scHistoSetNumber(L, t, "QtyUsed", (f64)QtyUsed);
    scHistoSetNumber(L, t, "UnitaryPrice", UnitaryPrice);
    scHistoSetNumber(L, t, "TotalImportationCost", TotalImportationCost);
    scHistoSetNumber(L, t, "TotalExportationIncomes", TotalExportationIncomes);
    scHistoSetNumber(L, t, "MinPricePerUnit", MinPricePerUnit);
    scHistoSetNumber(L, t, "MaxPricePerUnit", MaxPricePerUnit);
    scHistoSetNumber(L, t, "QtyImported", (f64)QtyImported);
    scHistoSetNumber(L, t, "QtyExported", (f64)QtyExported);
    scHistoSetNumber(L, t, "UnsatisfiedDemand", (f64)UnsatisfiedDemand);
    scHistoSetNumber(L, t, "Overproduction", (f64)Overproduction);
    scHistoSetNumber(L, t, "QtyImportContract", (f64)QtyImportContract);
    scHistoSetNumber(L, t, "QtyExportContract", (f64)QtyExportContract);
    scHistoSetNumber(L, t, "NbStepsSinceStateChanged", (f64)NbStepsSinceStateChanged);
    scHistoSetNumber(L, t, "HealthState", (f64)HealthState);
}

scHistoContract::~scHistoContract() = default;

bool scHistoContract::Serialize(oxStreamIO& stream)
{
    // An empty chunk; whatever a loaded one holds is skipped.
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    if (!tag.IsValid())
        return false;
    // Skipping to the chunk's end lets the next contract of a list start at its own chunk. Name,
    // the values and Names are not touched by a load.
    if (stream.IsLoading())
        tag.Skip();
    return true;
}

void scHistoGlobals::s_FillPropertySet(mpPropertySet<scHistoGlobals>& set)
{
    set.AddVariable("CurrentTurn", &scHistoGlobals::CurrentTurn, mpEFlag_READONLY);
    set.AddVariable("CurrentStep", &scHistoGlobals::CurrentStep, mpEFlag_READONLY);
}

scHistoGlobals::~scHistoGlobals() = default;

bool scHistoGlobals::Serialize(oxStreamIO& stream)
{
    return scHistoSerializeChunk(stream, *this, E_CHUNK_VERSION, "scHistoGlobals::Serialize : damaged turn counters",
                                 [&stream](scHistoGlobals& g, u16 v) {
                                     // Version 0 holds no counters, so it succeeds without reading
                                     // and leaves both as they were. From version 1 the turn comes
                                     // first, then the step.
                                     return v < 1 || (stream.SerializeU32(g.CurrentTurn) == 1 &&
                                                      stream.SerializeU32(g.CurrentStep) == 1);
                                 });
}

void scHistoGlobals::Dump(const char* prefix, scHistoTextWriter& writer) const
{
    writer.PutInt(Key(prefix, "CurrentTurn").c_str(), (s32)CurrentTurn);
    writer.PutInt(Key(prefix, "CurrentStep").c_str(), (s32)CurrentStep);
}

void scHistoGlobals::GetLuaInfo(lua_State* L, s32 tableIndex, f32 secondsSinceUserEvent) const
{
    if (!L)
        return;
    const s32 t = scHistoAbsIndex(L, tableIndex);
    scHistoSetInteger(L, t, "CurrentTurn", CurrentTurn);
    scHistoSetInteger(L, t, "CurrentStep", CurrentStep);
    // The seconds come from the caller and are in neither the record nor its chunk.
    scHistoSetNumber(L, t, "CPUDeltaTimeLastUserEvent", (f64)secondsSinceUserEvent);
}
