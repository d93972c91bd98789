/*
 * Holds the statistics of one firm type and hands them to the property system, to Lua and to the
 * save stream. A round starts with Reset(), the sums and counts are then collected in the members,
 * and Finalize() turns the sums into averages in place, so it has to run once per round and before
 * the figures are read. WriteLua() wraps WriteLuaAt() in a protected call. Serialize() reads old
 * and new layouts through SerializeFields() and falls back on a copy of the record when that
 * fails, which makes Copy() part of loading as well.
 */
#include "scFirmTypeStats.h"

#include "LuaPlus.h"
#include "ceEntityPrototype.h"
#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "scBudgetStream.h"
#include "scLuaKeys.h"

namespace
{
constexpr const char* kTypeStatsModule = "SIM";

// The keys of WriteLuaAt: the figures in the order they are written, then the tables.
const char* const kTypeStatsKeys[] = {"NbFirmsInActivity",
                                      "NbFirmsInBankruptcy",
                                      "AvgBalance",
                                      "AvgHealthIndicator",
                                      "AvgBalanceNotYoung",
                                      "AvgHealthIndicatorNotYoung",
                                      "NbFirm",
                                      "NbBenefitFirms",
                                      "NbDeficitFirms",
                                      "IncomeTaxesForCity",
                                      "NbOccupiedJobs",
                                      "NbTotalJobs",
                                      "Sales",
                                      "NbFirmsWithEconomicProblems",
                                      "NbFirmsWithResourceProblems",
                                      "NbFirmsWithFlagResourceProblems",
                                      "NbFirmsWithBuyResourceProblems",
                                      "NbFirmsWithSellResourceProblems",
                                      "NbFirmsWithSensivityMalus",
                                      "NbFirmsWithSensivityBonus",
                                      "NbFirmsWithSensivityNoMalus",
                                      "NbFirmsWithSensivityNoBonus",
                                      "NbFirmsTooYoungToDie",
                                      "NbFirmsInConstruction",
                                      "NbZAC",
                                      "ImmigrationCounter",
                                      "EmigrationCounter",
                                      "EmigrationRandCounter",
                                      "NbFirmsWithWorkersProblems",
                                      "FDR_AvgMargin",
                                      "SensivityBonus",
                                      "SensivityMalus",
                                      "SensivityNoBonus",
                                      "SensivityNoMalus"};
// The first 29 keys are plain numbers; key 29 is the graph's table and keys 30 to 33 are the four
// sensitivity tables. A new figure goes in before "FDR_AvgMargin", at the same position in the
// figures array of WriteLuaAt(), and raises this constant by one.
constexpr s32 kTypeStatsFigures = 29;
constexpr s32 kTypeStatsKeyCount = (s32)(sizeof(kTypeStatsKeys) / sizeof(kTypeStatsKeys[0]));

// The counts into the sub-table of key k (made when missing); nothing when empty.
void WriteCounts(lua_State* L, s32 keys, s32 k, s32 index, const scFirmTypeStats::SensitivityCounts& counts)
{
    if (counts.empty())
        return;
    scLuaKeys::PushSubTable(L, keys, k, index);
    for (const auto& entry : counts)
    {
        // The number lies on top of the sub-table, which is therefore at -2; lua_setfield pops the
        // number, so each round leaves the stack as it found it.
        lua_pushnumber(L, entry.second);
        lua_setfield(L, -2, entry.first.c_str());
    }
    lua_pop(L, 1);
}

// The order of the list is the order in the stream. It stops at the first value that fails, with
// the earlier ones already read, so the caller has to undo a partial load.
bool SerializeU32s(oxStreamIO& stream, std::initializer_list<u32*> values)
{
    for (u32* value : values)
        if (stream.SerializeU32(*value) != 1)
            return false;
    return true;
}
} // namespace

MP_IMPLEMENT_PROPERTY_SET(scFirmTypeStats)

void scFirmTypeStats::s_FillPropertySet(mpPropertySet<scFirmTypeStats>& set)
{
    typedef scFirmTypeStats S;
    // The collected figures are published read-only; the three migration counters and the workers'
    // problem count at the end take flags 0 instead.
    const u32 ro = mpEFlag_READONLY;
    set.AddVariable("NbFirmsInActivity", &S::m_uNbFirmsInActivity, ro);
    set.AddVariable("NbFirmsInBankruptcy", &S::m_uNbFirmsInBankruptcy, ro);
    set.AddVariable("AvgBalance", &S::m_dAvgBalance, ro);
    set.AddVariable("AvgHealthIndicator", &S::m_fAvgHealthIndicator, ro);
    set.AddVariable("AvgBalanceNotYoung", &S::m_dAvgBalanceNotYoung, ro);
    set.AddVariable("AvgHealthIndicatorNotYoung", &S::m_fAvgHealthIndicatorNotYoung, ro);
    set.AddVariable("NbFirm", &S::m_uNbFirm, ro);
    set.AddVariable("NbDeficitFirms", &S::m_uNbDeficitFirms, ro);
    set.AddVariable("NbBenefitFirms", &S::m_uNbBenefitFirms, ro);
    set.AddVariable("IncomeTaxesForCity", &S::m_fIncomeTaxesForCity, ro);
    set.AddVariable("NbOccupiedJobs", &S::m_uNbOccupiedJobs, ro);
    set.AddVariable("NbAvailableJobs", &S::m_uNbAvailableJobs, ro);
    set.AddVariable("NbTotalJobs", &S::m_uNbTotalJobs, ro);
    set.AddVariable("Sales", &S::m_dSales, ro);
    set.AddVariable("NbFirmsWithEconomicProblems", &S::m_uNbFirmsWithEconomicProblems, ro);
    set.AddVariable("NbFirmsWithResourceProblems", &S::m_uNbFirmsWithResourceProblems, ro);
    set.AddVariable("NbFirmsWithFlagResourceProblems", &S::m_uNbFirmsWithFlagResourceProblems, ro);
    set.AddVariable("NbFirmsWithBuyResourceProblems", &S::m_uNbFirmsWithBuyResourceProblems, ro);
    set.AddVariable("NbFirmsWithSellResourceProblems", &S::m_uNbFirmsWithSellResourceProblems, ro);
    set.AddVariable("NbFirmsTooYoungToDie", &S::m_uNbFirmsTooYoungToDie, ro);
    set.AddVariable("NbFirmsInConstruction", &S::m_uNbFirmsInConstruction, ro);
    set.AddVariable("NbZAC", &S::m_uNbZAC, ro);
    set.AddVariable("ImmigrationCounter", &S::m_fImmigrationCounter, 0);
    set.AddVariable("EmigrationCounter", &S::m_fEmigrationCounter, 0);
    set.AddVariable("EmigrationRandCounter", &S::m_fEmigrationRandCounter, 0);
    set.AddVariable("NbFirmsWithWorkersProblems", &S::m_uNbFirmsWithWorkersProblems, 0);
    // The graph's own properties are attached under "GraphFDR_AvgMargin", while Lua gets the same
    // graph under "FDR_AvgMargin". Without a property set for the graph the rest is still
    // published.
    if (mpPropertySet<scGraphFDR>* graph = scGraphFDR::s_GetPropertySet())
        set.Aggregate(graph, mpMakeAccessMethod<mpMemberAggregation<S, scGraphFDR>>(&S::m_oGraphFDR_AvgMargin),
                      "GraphFDR_AvgMargin");
}

scFirmTypeStats::scFirmTypeStats()
{
    // Range and spread are set only here; Reset() below asks the graph for ResetSamples() alone.
    m_oGraphFDR_AvgMargin.SetRange(-100.0f, 100.0f);
    m_oGraphFDR_AvgMargin.SetSpread(20.0f);
    m_oGraphFDR_AvgMargin.Reset();
}

// Goes through the hand-written list in Copy(), so a member missing there would keep its initial
// value in the new record.
scFirmTypeStats::scFirmTypeStats(const scFirmTypeStats& other) { Copy(other); }

scFirmTypeStats::~scFirmTypeStats() = default;

MP_IMPLEMENT_PROPERTY_ACCESSORS(scFirmTypeStats, GetIterator)

void scFirmTypeStats::Copy(const scFirmTypeStats& other)
{
    if (this == &other)
        return;
    // Members are listed one by one, and a new one has to be added here: Serialize() restores the
    // record through this method after a failed load, so a forgotten member would keep its
    // half-read value.
    m_uNbFirmsInActivity = other.m_uNbFirmsInActivity;
    m_uNbFirmsTooYoungToDie = other.m_uNbFirmsTooYoungToDie;
    m_uNbFirmsInBankruptcy = other.m_uNbFirmsInBankruptcy;
    m_dAvgBalance = other.m_dAvgBalance;
    m_fAvgHealthIndicator = other.m_fAvgHealthIndicator;
    m_dAvgBalanceNotYoung = other.m_dAvgBalanceNotYoung;
    m_fAvgHealthIndicatorNotYoung = other.m_fAvgHealthIndicatorNotYoung;
    m_uNbFirm = other.m_uNbFirm;
    m_uNbDeficitFirms = other.m_uNbDeficitFirms;
    m_uNbBenefitFirms = other.m_uNbBenefitFirms;
    m_fIncomeTaxesForCity = other.m_fIncomeTaxesForCity;
    m_uNbOccupiedJobs = other.m_uNbOccupiedJobs;
    m_uNbAvailableJobs = other.m_uNbAvailableJobs;
    m_uNbTotalJobs = other.m_uNbTotalJobs;
    m_dSales = other.m_dSales;
    m_uNbFirmsWithEconomicProblems = other.m_uNbFirmsWithEconomicProblems;
    m_uNbFirmsWithResourceProblems = other.m_uNbFirmsWithResourceProblems;
    m_uNbFirmsWithFlagResourceProblems = other.m_uNbFirmsWithFlagResourceProblems;
    m_uNbFirmsWithBuyResourceProblems = other.m_uNbFirmsWithBuyResourceProblems;
    m_uNbFirmsWithSellResourceProblems = other.m_uNbFirmsWithSellResourceProblems;
    m_uNbFirmsInConstruction = other.m_uNbFirmsInConstruction;
    m_fImmigrationCounter = other.m_fImmigrationCounter;
    m_fEmigrationCounter = other.m_fEmigrationCounter;
    m_fEmigrationRandCounter = other.m_fEmigrationRandCounter;
    m_oGraphFDR_AvgMargin = other.m_oGraphFDR_AvgMargin;
    m_uFirmTypeIndex = other.m_uFirmTypeIndex;
    m_strFirmType = other.m_strFirmType;
    m_strTagRequest = other.m_strTagRequest;
    m_strCompatibleZACTagRequest = other.m_strCompatibleZACTagRequest;
    m_vPsBudgetAgents = other.m_vPsBudgetAgents;
    m_vZACPrototypes = other.m_vZACPrototypes;
    m_fTaxeRateMin = other.m_fTaxeRateMin;
    m_fTaxeRateMax = other.m_fTaxeRateMax;
    m_fTaxeRateDefault = other.m_fTaxeRateDefault;
    m_fTaxeRateCurrent = other.m_fTaxeRateCurrent;
    m_mapSensivityBonus = other.m_mapSensivityBonus;
    m_mapSensivityMalus = other.m_mapSensivityMalus;
    m_mapSensivityNoBonus = other.m_mapSensivityNoBonus;
    m_mapSensivityNoMalus = other.m_mapSensivityNoMalus;
    m_uNbFirmsWithSensivityBonus = other.m_uNbFirmsWithSensivityBonus;
    m_uNbFirmsWithSensivityMalus = other.m_uNbFirmsWithSensivityMalus;
    m_uNbFirmsWithSensivityNoBonus = other.m_uNbFirmsWithSensivityNoBonus;
    m_uNbFirmsWithSensivityNoMalus = other.m_uNbFirmsWithSensivityNoMalus;
    m_uNbZAC = other.m_uNbZAC;
    m_uNbFirmsWithWorkersProblems = other.m_uNbFirmsWithWorkersProblems;
}

void scFirmTypeStats::Reset()
{
    // Clears what one round collects. The migration counters, the type's index and name, the tag
    // requests, the tax rates, the budget agents and the ZAC prototypes are left alone; Finalize()
    // needs those prototypes to count again.
    m_uNbFirmsInActivity = m_uNbFirmsTooYoungToDie = m_uNbFirmsInBankruptcy = 0;
    m_dAvgBalance = m_dAvgBalanceNotYoung = 0.0;
    m_fAvgHealthIndicator = m_fAvgHealthIndicatorNotYoung = 0.0f;
    m_uNbFirm = m_uNbDeficitFirms = m_uNbBenefitFirms = 0;
    m_fIncomeTaxesForCity = 0.0f;
    m_uNbOccupiedJobs = m_uNbAvailableJobs = m_uNbTotalJobs = 0;
    m_dSales = 0.0;
    m_uNbFirmsWithEconomicProblems = m_uNbFirmsWithResourceProblems = m_uNbFirmsWithFlagResourceProblems = 0;
    m_uNbFirmsWithBuyResourceProblems = m_uNbFirmsWithSellResourceProblems = m_uNbFirmsInConstruction = 0;
    m_mapSensivityBonus.clear();
    m_mapSensivityMalus.clear();
    m_mapSensivityNoBonus.clear();
    m_mapSensivityNoMalus.clear();
    m_uNbFirmsWithSensivityBonus = m_uNbFirmsWithSensivityMalus = 0;
    m_uNbFirmsWithSensivityNoBonus = m_uNbFirmsWithSensivityNoMalus = 0;
    m_uNbZAC = 0;
    m_uNbFirmsWithWorkersProblems = 0;
    m_oGraphFDR_AvgMargin.ResetSamples();
}

// Expects sums in the average members and replaces them with averages. With 10 firms in activity,
// 4 of them too young, a balance sum of 1000 becomes 100, and a sum of 600 over the old firms
// becomes 600 / 6 = 100. A second call without new sums would divide again and turn the first 100
// into 10.
void scFirmTypeStats::Finalize()
{
    const u32 active = m_uNbFirmsInActivity;
    const u32 young = m_uNbFirmsTooYoungToDie;
    if (active > 0)
    {
        m_dAvgBalance /= (f64)active;
        m_fAvgHealthIndicator /= (f32)active;
        // More too-young firms than firms in activity (a firm of two types counted in
        // all firms twice) leave no old firm to average.
        if (active <= young)
        {
            m_dAvgBalanceNotYoung = 0.0;
            m_fAvgHealthIndicatorNotYoung = 0.0f;
        }
        else
        {
            m_dAvgBalanceNotYoung /= (f64)(active - young);
            m_fAvgHealthIndicatorNotYoung /= (f32)(active - young);
        }
    }
    else
    {
        m_dAvgBalance = m_dAvgBalanceNotYoung = 0.0;
        m_fAvgHealthIndicator = m_fAvgHealthIndicatorNotYoung = 0.0f;
    }
    m_oGraphFDR_AvgMargin.ComputeStats();
    // Counted afresh from the entities of each listed prototype, whether or not a firm is in
    // activity: prototypes with 2 and 3 entities give 5. Null entries are passed over.
    u32 zac = 0;
    for (const ceEntityPrototype* prototype : m_vZACPrototypes)
        if (prototype)
            zac += (u32)prototype->GetEntities().size();
    m_uNbZAC = zac;
}

void scFirmTypeStats::WriteLua(LuaPlus::LuaObject& table) const
{
    // The callable carries the record and the table into the protected call, so that a Lua error
    // raised while writing ends there instead of jumping out through the caller. Push and pop are
    // paired, which leaves the stack level unchanged on success.
    struct Writer
    {
        const scFirmTypeStats* m_pRecord;
        LuaPlus::LuaObject* m_pTable;
        void operator()(lua_State* L)
        {
            m_pTable->Push(L);
            m_pRecord->WriteLuaAt(L, lua_gettop(L));
            lua_pop(L, 1);
        }
    } writer{this, &table};
    LuaPlus::RunProtected(table.GetCState(), writer);
}

// Lua errors can be raised from here, so a direct caller should already be inside a protected
// call. The locals are plain numbers and pointers, with no destructor that such a jump would miss.
void scFirmTypeStats::WriteLuaAt(lua_State* L, int index) const
{
    // A relative index would point elsewhere once the keys are pushed, so it is made absolute
    // first: with 5 values on the stack, -1 becomes 5 + (-1) + 1 = 5. Pseudo-indices such as the
    // registry do not move and stay as they are.
    if (index < 0 && index > LUA_REGISTRYINDEX)
        index = lua_gettop(L) + index + 1;
    const s32 keys = scLuaKeys::Push(L, kTypeStatsKeys, kTypeStatsKeyCount);
    // Matched to kTypeStatsKeys by position alone, so a swapped pair would be written under the
    // wrong names without any error. Note that malus stands before bonus here, as in the keys.
    const f64 figures[kTypeStatsFigures] = {(f64)m_uNbFirmsInActivity,
                                            (f64)m_uNbFirmsInBankruptcy,
                                            m_dAvgBalance,
                                            (f64)m_fAvgHealthIndicator,
                                            m_dAvgBalanceNotYoung,
                                            (f64)m_fAvgHealthIndicatorNotYoung,
                                            (f64)m_uNbFirm,
                                            (f64)m_uNbBenefitFirms,
                                            (f64)m_uNbDeficitFirms,
                                            (f64)m_fIncomeTaxesForCity,
                                            (f64)m_uNbOccupiedJobs,
                                            (f64)m_uNbTotalJobs,
                                            m_dSales,
                                            (f64)m_uNbFirmsWithEconomicProblems,
                                            (f64)m_uNbFirmsWithResourceProblems,
                                            (f64)m_uNbFirmsWithFlagResourceProblems,
                                            (f64)m_uNbFirmsWithBuyResourceProblems,
                                            (f64)m_uNbFirmsWithSellResourceProblems,
                                            (f64)m_uNbFirmsWithSensivityMalus,
                                            (f64)m_uNbFirmsWithSensivityBonus,
                                            (f64)m_uNbFirmsWithSensivityNoMalus,
                                            (f64)m_uNbFirmsWithSensivityNoBonus,
                                            (f64)m_uNbFirmsTooYoungToDie,
                                            (f64)m_uNbFirmsInConstruction,
                                            (f64)m_uNbZAC,
                                            (f64)m_fImmigrationCounter,
                                            (f64)m_fEmigrationCounter,
                                            (f64)m_fEmigrationRandCounter,
                                            (f64)m_uNbFirmsWithWorkersProblems};
    for (s32 k = 0; k < kTypeStatsFigures; ++k)
        scLuaKeys::SetNumber(L, keys, k, index, figures[k]);
    // The first key after the figures, number 29, names the graph's table, which lies on top of
    // the stack while the graph fills it.
    scLuaKeys::PushSubTable(L, keys, kTypeStatsFigures, index);
    m_oGraphFDR_AvgMargin.WriteLuaAt(L, lua_gettop(L));
    lua_pop(L, 1);
    const SensitivityCounts* maps[] = {&m_mapSensivityBonus, &m_mapSensivityMalus, &m_mapSensivityNoBonus,
                                       &m_mapSensivityNoMalus};
    // Map m uses key 30 + m, so the order of the maps has to follow the last four keys: bonus,
    // malus, no bonus, no malus. This order differs from that of the matching counts among the
    // figures.
    for (s32 m = 0; m < 4; ++m)
        WriteCounts(L, keys, kTypeStatsFigures + 1 + m, index, *maps[m]);
    // Takes off the value left by scLuaKeys::Push; it has to stay until the last key has been
    // used.
    lua_pop(L, 1);
}

bool scFirmTypeStats::Serialize(oxStreamIO& stream)
{
    // Only layouts 5 to 7 carry the immigration and emigration counters, and none carries the
    // random one. Clearing them before the tag is read makes them start from 0 after other layouts
    // and after a failed load too.
    if (stream.IsLoading())
        m_fImmigrationCounter = m_fEmigrationCounter = m_fEmigrationRandCounter = 0.0f;
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    if (!tag.IsValid())
        return false;
    const u16 version = tag.GetVersion();
    if (!stream.IsLoading())
        return SerializeFields(stream, version);
    // Despite its name this holds the record as it was before reading, with the migration counters
    // already cleared. Fields are read straight into the members, so a chunk that breaks off
    // halfway is undone by copying this back.
    scFirmTypeStats read(*this);
    // The version is tested first, so that an unknown layout is not read at all.
    if (version > E_CHUNK_VERSION || !SerializeFields(stream, version))
    {
        OX_ERROR(kTypeStatsModule, "scFirmTypeStats::Serialize: firm type statistics cut off or unknown (version %u)",
                 (u32)version);
        Copy(read);
        tag.Skip();
        return false;
    }
    // Newer layouts keep only what they name; the rest of the chunk is skipped.
    if (version >= 8 && !tag.IsAtEnd())
        tag.Skip();
    return true;
}

// Versions 0 to 7 build on each other with the newest fields in front: a version 2 chunk starts
// with the firm counts, taxes and jobs, then has the bankruptcies, then the version 0 fields. The
// blocks must keep this order, and from version 8 on a separate short layout applies. On false,
// some members may already be overwritten.
bool scFirmTypeStats::SerializeFields(oxStreamIO& stream, u16 version)
{
    if (version >= 8)
    {
        // Version 10 holds the workers' problem count and then the ZAC count, version 9 the ZAC
        // count alone, and version 8 neither. The other figures keep the values they had before
        // loading.
        if (version >= 10 && stream.SerializeU32(m_uNbFirmsWithWorkersProblems) != 1)
            return false;
        return version < 9 || stream.SerializeU32(m_uNbZAC) == 1;
    }
    if (version >= 7 &&
        !SerializeU32s(stream, {&m_uNbFirmsWithResourceProblems, &m_uNbFirmsWithFlagResourceProblems,
                                &m_uNbFirmsWithBuyResourceProblems, &m_uNbFirmsWithSellResourceProblems}))
        return false;
    if (version >= 6 &&
        (!scSerializeF64(stream, m_dAvgBalanceNotYoung) || stream.SerializeF32(m_fAvgHealthIndicatorNotYoung) != 1))
        return false;
    if (version >= 5 &&
        (!SerializeU32s(stream,
                        {&m_uNbFirmsWithEconomicProblems, &m_uNbFirmsTooYoungToDie, &m_uNbFirmsInConstruction}) ||
         stream.SerializeF32(m_fImmigrationCounter) != 1 || stream.SerializeF32(m_fEmigrationCounter) != 1))
        return false;
    if (version >= 4)
    {
        // Two values of layouts 4 to 7 that no member takes; they still have to be read, or the
        // sales after them would start eight bytes too early.
        u32 dropped[2] = {0, 0};
        if (!SerializeU32s(stream, {&dropped[0], &dropped[1]}))
            return false;
    }
    if (version >= 3 && !scSerializeF64(stream, m_dSales))
        return false;
    if (version >= 2 && (!SerializeU32s(stream, {&m_uNbFirm, &m_uNbDeficitFirms, &m_uNbBenefitFirms}) ||
                         stream.SerializeF32(m_fIncomeTaxesForCity) != 1 ||
                         !SerializeU32s(stream, {&m_uNbOccupiedJobs, &m_uNbAvailableJobs, &m_uNbTotalJobs})))
        return false;
    if (version >= 1 && stream.SerializeU32(m_uNbFirmsInBankruptcy) != 1)
        return false;
    // The fields shared by versions 0 to 7 come last. && works from left to right and stops at the
    // first failure, which fixes the order in the stream.
    return scSerializeF64(stream, m_dAvgBalance) && stream.SerializeF32(m_fAvgHealthIndicator) == 1 &&
           stream.SerializeU32(m_uNbFirmsInActivity) == 1;
}
