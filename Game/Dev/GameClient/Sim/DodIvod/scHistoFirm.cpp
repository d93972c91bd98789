#include "scHistoFirm.h"

#include "cbSave.h"
#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "oxStreamIO.h"
#include "scBudgetStream.h"
#include "scHistoChunk.h"
#include "scHistoLua.h"

MP_IMPLEMENT_PROPERTY_SET(scHistoFirm)
MP_IMPLEMENT_PROPERTY_ACCESSORS(scHistoFirm, GetIterator)

namespace
{
bool SerializeFirmU32s(oxStreamIO& stream, std::initializer_list<u32*> values)
{
    for (u32* value : values)
        if (stream.SerializeU32(*value) != 1)
            return false;
    return true;
}

// The layout of chunks up to version 7, each group only from its version.
bool ReadOldFirmFields(oxStreamIO& stream, scHistoFirm& f, u16 v)
{
    bool ok = true;
    if (v >= 7)
        ok = SerializeFirmU32s(stream, {&f.NbFirmsWithResourceProblems, &f.NbFirmsWithFlagResourceProblems,
                                        &f.NbFirmsWithBuyResourceProblems, &f.NbFirmsWithSellResourceProblems});
    if (v >= 6)
        ok = ok && scSerializeF64(stream, f.AvgBalanceNotYoung) &&
             stream.SerializeF32(f.AvgHealthIndicatorNotYoung) == 1;
    if (v >= 5)
        ok = ok &&
             SerializeFirmU32s(stream,
                               {&f.NbFirmsWithEconomicProblems, &f.NbFirmsTooYoungToDie, &f.NbFirmsInConstruction}) &&
             stream.SerializeF32(f.ImmigrationCounter) == 1 && stream.SerializeF32(f.EmigrationCounter) == 1;
    if (v >= 4)
        ok = ok && scSerializeReserved(stream, 8);
    if (v >= 3)
        ok = ok && scSerializeF64(stream, f.Sales);
    if (v >= 2)
        ok = ok && SerializeFirmU32s(stream, {&f.NbFirm, &f.NbDeficitFirms, &f.NbBenefitFirms}) &&
             stream.SerializeF32(f.IncomeTaxesForCity) == 1 &&
             SerializeFirmU32s(stream, {&f.NbOccupiedJobs, &f.NbAvailableJobs, &f.NbTotalJobs});
    if (v >= 1)
        ok = ok && stream.SerializeU32(f.NbFirmsInBankruptcy) == 1;
    return ok && scSerializeF64(stream, f.AvgBalance) && stream.SerializeF32(f.AvgHealthIndicator) == 1 &&
           stream.SerializeU32(f.NbFirmsInActivity) == 1;
}
} // namespace

void scHistoFirm::s_FillPropertySet(mpPropertySet<scHistoFirm>& set)
{
    using F = scHistoFirm;
    set.AddVariable("NbFirmsInActivity", &F::NbFirmsInActivity, mpEFlag_READONLY);
    set.AddVariable("NbFirmsInBankruptcy", &F::NbFirmsInBankruptcy, mpEFlag_READONLY);
    set.AddVariable("AvgBalance", &F::AvgBalance, mpEFlag_READONLY);
    set.AddVariable("AvgHealthIndicator", &F::AvgHealthIndicator, mpEFlag_READONLY);
    set.AddVariable("AvgBalanceNotYoung", &F::AvgBalanceNotYoung, mpEFlag_READONLY);
    set.AddVariable("AvgHealthIndicatorNotYoung", &F::AvgHealthIndicatorNotYoung, mpEFlag_READONLY);
    set.AddVariable("NbFirm", &F::NbFirm, mpEFlag_READONLY);
    set.AddVariable("NbDeficitFirms", &F::NbDeficitFirms, mpEFlag_READONLY);
    set.AddVariable("NbBenefitFirms", &F::NbBenefitFirms, mpEFlag_READONLY);
    set.AddVariable("IncomeTaxesForCity", &F::IncomeTaxesForCity, mpEFlag_READONLY);
    set.AddVariable("NbOccupiedJobs", &F::NbOccupiedJobs, mpEFlag_READONLY);
    set.AddVariable("NbAvailableJobs", &F::NbAvailableJobs, mpEFlag_READONLY);
    set.AddVariable("NbTotalJobs", &F::NbTotalJobs, mpEFlag_READONLY);
    set.AddVariable("Sales", &F::Sales, mpEFlag_READONLY);
}

scHistoFirm::~scHistoFirm() = default;

bool scHistoFirm::Serialize(oxStreamIO& stream)
{
    return scHistoSerializeChunk(stream, *this, E_CHUNK_VERSION, "scHistoFirm::Serialize : damaged firm record",
                                 [&stream](scHistoFirm& f, u16 v) {
                                     if (stream.IsLoading())
                                         f.ImmigrationCounter = f.EmigrationCounter = f.EmigrationRandCounter = 0.0f;
                                     if (v <= 7)
                                         return ReadOldFirmFields(stream, f, v);
                                     bool ok = true;
                                     if (v >= 10)
                                         ok = stream.SerializeU32(f.NbFirmsWithWorkersProblems) == 1;
                                     if (v >= 9)
                                         ok = ok && stream.SerializeU32(f.NbZAC) == 1;
                                     return ok;
                                 });
}

void scHistoFirm::GetLuaInfo(lua_State* L, s32 tableIndex) const
{
    if (!L)
        return;
    const s32 t = scHistoAbsIndex(L, tableIndex);
    scHistoSetInteger(L, t, "NbFirmsInActivity", NbFirmsInActivity);
    scHistoSetInteger(L, t, "NbFirmsInBankruptcy", NbFirmsInBankruptcy);
    scHistoSetNumber(L, t, "AvgBalance", AvgBalance);
    scHistoSetNumber(L, t, "AvgHealthIndicator", AvgHealthIndicator);
    scHistoSetNumber(L, t, "AvgBalanceNotYoung", AvgBalanceNotYoung);
    scHistoSetNumber(L, t, "AvgHealthIndicatorNotYoung", AvgHealthIndicatorNotYoung);
    scHistoSetInteger(L, t, "NbFirm", NbFirm);
    scHistoSetInteger(L, t, "NbBenefitFirms", NbBenefitFirms);
    scHistoSetInteger(L, t, "NbDeficitFirms", NbDeficitFirms);
    scHistoSetNumber(L, t, "IncomeTaxesForCity", IncomeTaxesForCity);
    scHistoSetInteger(L, t, "NbOccupiedJobs", NbOccupiedJobs);
    scHistoSetInteger(L, t, "NbTotalJobs", NbTotalJobs);
    scHistoSetNumber(L, t, "Sales", Sales);
    scHistoSetNumber(L, t, "NbFirmsWithEconomicProblems", NbFirmsWithEconomicProblems);
    scHistoSetNumber(L, t, "NbFirmsWithResourceProblems", NbFirmsWithResourceProblems);
    scHistoSetNumber(L, t, "NbFirmsWithFlagResourceProblems", NbFirmsWithFlagResourceProblems);
    scHistoSetNumber(L, t, "NbFirmsWithBuyResourceProblems", NbFirmsWithBuyResourceProblems);
    scHistoSetNumber(L, t, "NbFirmsWithSellResourceProblems", NbFirmsWithSellResourceProblems);
    scHistoSetInteger(L, t, "NbFirmsTooYoungToDie", NbFirmsTooYoungToDie);
    scHistoSetInteger(L, t, "NbFirmsInConstruction", NbFirmsInConstruction);
    scHistoSetInteger(L, t, "NbZAC", NbZAC);
    scHistoSetNumber(L, t, "ImmigrationCounter", ImmigrationCounter);
    scHistoSetNumber(L, t, "EmigrationCounter", EmigrationCounter);
    scHistoSetNumber(L, t, "EmigrationRandCounter", EmigrationRandCounter);
    scHistoSetNumber(L, t, "NbFirmsWithWorkersProblems", NbFirmsWithWorkersProblems);
}
