// The tourism rules manager's statistics as properties and as a Lua table, the
// cash grant behind its setting, and the save chunk.
#include <lua.h>

#include <cstdio>
#include <utility>

#include "cbGlobalSettings.h"
#include "cbSave.h"
#include "cbSettingDecl.h"
#include "mpBaseVariable.h"
#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "oxLog.h"
#include "oxStreamIO.h"
#include "pesManagerTourist.h"
#include "scCompanyAccount.h"
#include "stoCoTourist.h"
#include "stoRecordChunk.h"
#include "stoTouristSet.h"

// Moves the same manager fields along three paths: named properties, a Lua table filled on
// request, and a versioned save chunk. s_FillPropertySet binds paths to the fields, with
// TouristLeavingAccess and the hour template covering what a plain member pointer cannot reach.
// ExportToLua recounts the present tourists and copies the figures at the moment of the call.
// RequestCheatCash stores an amount that ComputeTouristProcess pays later. SerializeChunk drives
// the Tourist helpers, which read and write through the same calls, so their order is the save
// layout.
MP_IMPLEMENT_DERIVED_PROPERTY_SET(pesManagerTourist, cmBaseManager)
CM_IMPLEMENT_MANAGER_PROPERTIES(pesManagerTourist)

namespace
{
// The setting's row as the domain tourism manager's table declares and lists it.
constexpr cbSettingDecl kTouristRulesSettings[] = {
    cbSettingDecl::Bool("Debug/AllowCheatCash", "0").Added(),
};

// "Stats/_LeavingTourist/R1" to "R4".
class TouristLeavingAccess : public mpAggregationAccessMethod<pesManagerTourist, psManagerTouristImmigrationInfo>
{
public:
    // The index counts from 0 while the property path counts from 1, so index 0 is reached as R1.
    explicit TouristLeavingAccess(u32 index) : m_uIndex(index) {}
    psManagerTouristImmigrationInfo* GetMember(pesManagerTourist* owner) const override
    {
        // A null owner or an index past the last richness yields null rather than an address
        // outside the array. Otherwise the result points into the owner itself, so a reader sees
        // the counts that ComputeTouristImmigration last moved there.
        return owner && m_uIndex < pesManagerTourist::E_RICHNESS_COUNT ? &owner->m_aLeavingTourist[m_uIndex] : nullptr;
    }

private:
    u32 m_uIndex;
};

// The 24 hourly vectors as read-only properties, one accessor pair per hour.
template <std::size_t... H>
void TouristAddHourVectors(mpPropertySet<pesManagerTourist>& set, std::index_sequence<H...>)
{
    (
        [&set] {
            // The path ending in H24 takes 37 characters and a terminator, so 48 is enough. A
            // longer prefix has to be checked against this size, since snprintf would cut it.
            char path[48];
            // Hours count from 0 in the code and from 1 in the path: H = 0 gives H01 and H = 23
            // gives H24.
            std::snprintf(path, sizeof(path), "Stats/MoneySpentByHourAndRichness/H%02u", (u32)H + 1);
            // H has to be a template argument because the property takes member function pointers,
            // which cannot carry an hour of their own.
            set.AddVariable(path, &pesManagerTourist::GetMoneySpentByHour<(u32)H>,
                            &pesManagerTourist::IgnoreMoneySpentByHour, mpEFlag_READONLY, "");
        }(),
        ...);
}

// A float vector in the core form: count, then the entries. A count the chunk
// cannot hold is refused.
bool TouristVector(stoChunkIO& io, oxVector<f32>& values, const char* what)
{
    // The 4 is the size of one f32 and serves as the minimum per entry when the count is checked.
    // The callback builds a one-field block for each entry.
    return io.Entries(values, 4, what, stoChunkIO::ListDamage::E_LEAVE, nullptr,
                      [&](f32& value) { return stoFieldBlock().F32(value, 0.0f).Transfer(io); });
}

// Moves a run of words with no count in front, so count is part of the layout and must be the same
// for writing and reading. It stops at the first word that fails; on loading, the earlier ones
// have been overwritten by then.
bool TouristU32s(stoChunkIO& io, u32* values, u32 count)
{
    for (u32 i = 0; i < count; ++i)
        if (!io.U32(values[i]))
            return false;
    return true;
}

bool TouristFlag(stoChunkIO& io, bool& value)
{
    // A lone flag gets a block of its own, so it is transferred at this point of the order and not
    // together with neighbouring fields.
    stoFieldBlock block;
    block.Flag(value);
    return block.Transfer(io);
}

// The nested chunks report their own damage; the outer chunk stops there.
template <class Record>
bool TouristNested(stoChunkIO& io, Record& record)
{
    // After an earlier failure the stream position can no longer be relied on, so no nested record
    // is started.
    if (!io.IsOk())
        return false;
    if (record.Serialize(io.GetStream()))
        return true;
    return io.Fail("holds a damaged record");
}

bool TouristProfiles(stoChunkIO& io, oxVector<psImmigrationProfileValueInfo>& profiles)
{
    // A nested chunk of four words needs at least its header and 16 bytes.
    return io.Entries(profiles, 16, "profile entries", stoChunkIO::ListDamage::E_LEAVE, nullptr,
                      [&](psImmigrationProfileValueInfo& entry) { return TouristNested(io, entry); });
}

// Version 2's body, in save order.
bool TouristBodyV2(stoChunkIO& io, psManagerTouristState& s)
{
    // Add only notes the field and Transfer moves the whole group, so the order of the Add calls
    // is the order in the save.
    stoFieldBlock counters;
    counters.Add(s.m_uDayCounter)
        .Add(s.m_uNbIncommingTourists)
        .Add(s.m_uNbFailedIncommingTourists)
        .Add(s.m_uNbLeavingTourists)
        .Add(s.m_uNbActivityProcessed)
        .Add(s.m_uTotalPopulation);
    if (!counters.Transfer(io))
        return false;
    stoFieldBlock money;
    // The order of this list is part of the save layout. All nine are f64, so swapping two names
    // would still load without an error but put one figure into another's field.
    for (f64* field :
         {&s.m_dMoneySpentByTourists, &s.m_dTotalIncome, &s.m_dSalaries, &s.m_dUtilitiesUpkeep, &s.m_dHotelsUpkeep,
          &s.m_dCivicServicesUpkeep, &s.m_dActivitiesUpkeep, &s.m_dBarracksUpkeep, &s.m_dTotalExpenses})
        money.F64(*field, 0.0);
    money.F32(s.m_fElecCoverage, 0.0f).F32(s.m_fWasteCoverage, 0.0f);
    if (!money.Transfer(io))
        return false;
    stoFieldBlock day;
    // m_uReserved holds its place between the two floats; leaving it out would shift the values
    // after it in existing saves.
    day.Flag(s.m_bNewActivityAttractiveness)
        .F32(s.m_fMostImportantActivityDonePerDay, 0.0f)
        .Add(s.m_uReserved)
        .F32(s.m_fTouristActivitiesDaySatisfaction, 0.0f)
        .Add(s.m_uLastBestScore);
    if (!day.Transfer(io))
        return false;
    // One counted vector per hour, hour 0 first. The number of hours itself is not stored, so
    // changing E_HOURS changes the layout.
    for (u32 h = 0; h < psManagerTouristState::E_HOURS; ++h)
        if (!TouristVector(io, s.m_avMoneySpentByHour[h], "hourly spending entries"))
            return false;
    if (!TouristNested(io, s.m_LastMonth) || !TouristProfiles(io, s.m_vProfiles))
        return false;
    if (!TouristFlag(io, s.m_bNewTourismImmigration))
        return false;
    const u32 n = psManagerTouristState::E_RICHNESS_COUNT;
    // Three runs of one word per richness: all satisfied counts, then all unsatisfied ones, then
    // the totals.
    if (!TouristU32s(io, s.m_auSatisfiedDepartures, n) || !TouristU32s(io, s.m_auUnsatisfiedDepartures, n) ||
        !TouristU32s(io, s.m_auTotalDepartures, n))
        return false;
    // The four schedule fields pass through a local array so that one call can move them. On
    // saving, the copy back below writes the same values again; on loading, the fields change only
    // after the pending flag has been read too.
    u32 turnSteps[4] = {s.m_uLastImmigrationTurn, s.m_uLastImmigrationStep, s.m_uNextImmigrationTurn,
                        s.m_uNextImmigrationStep};
    if (!TouristU32s(io, turnSteps, 4) || !TouristFlag(io, s.m_bImmigrationPending))
        return false;
    s.m_uLastImmigrationTurn = turnSteps[0];
    s.m_uLastImmigrationStep = turnSteps[1];
    s.m_uNextImmigrationTurn = turnSteps[2];
    s.m_uNextImmigrationStep = turnSteps[3];
    return true;
}

// The version gates add up: a version 4 chunk holds the version 2 body, the leaving records and
// the hour step, and nothing of 5 or 6. Fields behind a closed gate are left alone, so loading an
// older save keeps the values that s had on entry. New fields belong behind a new gate at the end,
// because anything inserted earlier would break existing saves.
bool TouristBody(stoChunkIO& io, psManagerTouristState& s, u16 version)
{
    if (version >= 2 && !TouristBodyV2(io, s))
        return false;
    // One nested record per richness; no count is stored, so the array size fixes how many are
    // read.
    if (version >= 3)
        for (psManagerTouristImmigrationInfo& record : s.m_aLeavingTourist)
            if (!TouristNested(io, record))
                return false;
    // Lets a game loaded in mid-day go on at the same hour, since ComputeTouristProcess resets the
    // step only when a day begins.
    if (version >= 4 && !io.U32(s.m_uHourStep))
        return false;
    if (version >= 5)
    {
        stoFieldBlock hotels;
        for (f32* field : {&s.m_fHotelLeisureSatisfaction, &s.m_fHotelNatureSatisfaction, &s.m_fHotelHealthSatisfaction,
                           &s.m_fHotelSecuritySatisfaction, &s.m_fHotelRetailSatisfaction, &s.m_fHotelSatisfaction})
            hotels.F32(*field, 0.0f);
        if (!hotels.Transfer(io))
            return false;
    }
    // The remainders are the fractions of tourists still owed from earlier runs in
    // ComputeNbIncomingTourists. Without them a reload would drop that carry.
    if (version >= 6 && (!TouristVector(io, s.m_vfImmigrationRemainder, "immigration remainders") ||
                         !TouristVector(io, s.m_vfReservedByRichness, "reserved entries")))
        return false;
    return true;
}
} // namespace

// Most entries bind a path to the field itself, so a read gives the present value with no refresh
// step. Two flags and the cheat amount can be written; the other figures bound one by one here are
// read-only.
void pesManagerTourist::s_FillPropertySet(mpPropertySet<pesManagerTourist>& set)
{
    using P = pesManagerTourist;
    const u32 ro = mpEFlag_READONLY;
    set.AddVariable("Stats/NbIncommingTourists", &P::m_uNbIncommingTourists, ro, "");
    set.AddVariable("Stats/NbFailedIncommingTourists", &P::m_uNbFailedIncommingTourists, ro, "");
    set.AddVariable("Stats/NbLeavingTourists", &P::m_uNbLeavingTourists, ro, "");
    set.AddVariable("Stats/NbActivityProcessed", &P::m_uNbActivityProcessed, ro, "");
    set.AddVariable("Stats/TotalPopulation", &P::m_uTotalPopulation, ro, "");
    set.AddVariable("Stats/MoneySpentByTourists", &P::m_dMoneySpentByTourists, ro, "");
    set.AddVariable("Stats/TotalIncome", &P::m_dTotalIncome, ro, "");
    set.AddVariable("Stats/Salaries", &P::m_dSalaries, ro, "");
    set.AddVariable("Stats/UtilitiesUpkeep", &P::m_dUtilitiesUpkeep, ro, "");
    set.AddVariable("Stats/HotelsUpkeep", &P::m_dHotelsUpkeep, ro, "");
    set.AddVariable("Stats/CivicServicesUpkeep", &P::m_dCivicServicesUpkeep, ro, "");
    set.AddVariable("Stats/ActivitiesUpkeep", &P::m_dActivitiesUpkeep, ro, "");
    set.AddVariable("Stats/BarracksUpkeep", &P::m_dBarracksUpkeep, ro, "");
    set.AddVariable("Stats/TotalExpenses", &P::m_dTotalExpenses, ro, "");
    set.AddVariable("Stats/ElecCoverage", &P::m_fElecCoverage, ro, "");
    set.AddVariable("Stats/WasteCoverage", &P::m_fWasteCoverage, ro, "");
    set.AddVariable("Stats/NewActivityAttractiveness", &P::m_bNewActivityAttractiveness, 0u, "");
    set.AddVariable("Stats/MostImportantActivityDonePerDay", &P::m_fMostImportantActivityDonePerDay, ro, "");
    set.AddVariable("Stats/TouristActivitiesDaySatisfaction", &P::m_fTouristActivitiesDaySatisfaction, ro, "");
    // Writing this flag changes the simulation: ComputeNbIncomingTourists switches from fixed
    // quotas to counts based on departures, and CheckOutAllLeavingTourists starts to tally those
    // departures.
    set.AddVariable("Stats/NewTourismImmigration", &P::m_bNewTourismImmigration, 0u, "");
    set.AddVariable("Stats/HotelLeisureSatisfaction", &P::m_fHotelLeisureSatisfaction, ro, "");
    set.AddVariable("Stats/HotelNatureSatisfaction", &P::m_fHotelNatureSatisfaction, ro, "");
    set.AddVariable("Stats/HotelHealthSatisfaction", &P::m_fHotelHealthSatisfaction, ro, "");
    set.AddVariable("Stats/HotelSecuritySatisfaction", &P::m_fHotelSecuritySatisfaction, ro, "");
    set.AddVariable("Stats/HotelRetailSatisfaction", &P::m_fHotelRetailSatisfaction, ro, "");
    set.AddVariable("Stats/HotelSatisfaction", &P::m_fHotelSatisfaction, ro, "");
    // Writable through the setting's check.
    set.AddVariable("Stats/CheatCash", &P::GetCheatCash, &P::SetCheatCash, 0u, "");
    // The record type describes its own fields, so its property set is mounted under a path for
    // each richness. If there is no such set, the group is left out.
    if (mpPropertySet<psManagerTouristImmigrationInfo>* leaving = psManagerTouristImmigrationInfo::s_GetPropertySet())
        for (u32 r = 0; r < E_RICHNESS_COUNT; ++r)
        {
            char path[32];
            std::snprintf(path, sizeof(path), "Stats/_LeavingTourist/R%u", r + 1);
            set.Aggregate(leaving, mpMakeAccessMethod<TouristLeavingAccess>(r), path);
        }
    // A single member can use the ready-made aggregation, unlike the array elements above, which
    // need an index.
    if (mpPropertySet<psManagerTouristInfo>* last = psManagerTouristInfo::s_GetPropertySet())
        set.Aggregate(last,
                      mpMakeAccessMethod<mpMemberAggregation<pesManagerTourist, psManagerTouristInfo>>(&P::m_LastMonth),
                      "Stats/LastMonth");
    TouristAddHourVectors(set, std::make_index_sequence<E_HOURS>());
}

// The result tells whether the amount was accepted, not whether money has moved.
// ComputeTouristProcess pays the stored amount on its next call that finds a domain account.
bool pesManagerTourist::RequestCheatCash(f32 amount)
{
    // Starts as refused, so a missing settings object refuses the request.
    bool allowed = false;
    if (cbGlobalSettings* settings = cbGlobalSettings::s_GetInstanceIfAny())
        settings->Read(cbDeclared(kTouristRulesSettings, "Debug/AllowCheatCash"), allowed);
    if (!allowed)
    {
        // A property can be set again and again; the flag lets the first refusal reach the log and
        // keeps later ones quiet.
        if (!m_bCheatCashRefusedLogged)
            OX_ERROR(s_szModule, "pesManagerTourist::RequestCheatCash : \"Stats/CheatCash\" refused, "
                                 "\"Debug/AllowCheatCash\" is off");
        m_bCheatCashRefusedLogged = true;
        return false;
    }
    // Replaces an amount that is still waiting and does not add to it: 500 followed by 200 before
    // the next process call pays 200. Zero or less is accepted here but not paid, since the
    // payment asks for more than 0.
    m_fCheatCash = amount;
    return true;
}

// Adds its fields to a table the caller has already put on the stack. If there is none at that
// index, it returns false with nothing written.
bool pesManagerTourist::ExportToLua(lua_State* L, s32 tableIndex)
{
    if (!L || !lua_istable(L, tableIndex))
        return false;
    // The index is made absolute because each push shifts what a relative one points at: with 5
    // values on the stack, -2 becomes 5 - 2 + 1 = 4. Pseudo-indices, at or below
    // LUA_REGISTRYINDEX, are not stack positions and pass unchanged.
    const s32 table = (tableIndex < 0 && tableIndex > LUA_REGISTRYINDEX) ? lua_gettop(L) + tableIndex + 1 : tableIndex;
    u32 all = 0;
    u32 byRichness[E_RICHNESS_COUNT] = {};
    if (m_pTouristSet)
        for (const stoCoTourist* tourist : m_pTouristSet->GetTourists())
        {
            if (!tourist)
                continue;
            ++all;
            // A tourist whose id lies outside 1 to E_RICHNESS_COUNT is counted in the total alone,
            // so NbTouristsAll can exceed the sum of the fields per richness.
            const u32 r = tourist->GetRichnessId();
            if (r >= 1 && r <= E_RICHNESS_COUNT)
                ++byRichness[r - 1];
        }
    pesInfoLuaInteger(L, table, "NbTouristsAll", all);
    for (u32 r = 0; r < E_RICHNESS_COUNT; ++r)
    {
        char key[16];
        std::snprintf(key, sizeof(key), "NbTouristsR%u", r + 1);
        pesInfoLuaInteger(L, table, key, byRichness[r]);
    }
    const scCompanyAccount* account = FindDomainAccount();
    // The cast drops any fraction, so 1250.75 would be shown as 1250. Without a domain account
    // both figures are 0.
    pesInfoLuaInteger(L, table, "Cash", account ? (s64)account->GetMoney() : 0);
    pesInfoLuaInteger(L, table, "CashFlow", account ? (s64)account->GetCashFlow() : 0);
    pesInfoLuaRecord(L, table, "Stats", [this, L](s32 stats) {
        // The current figures go into a local record of the type used for last month, so ToLua
        // gives both tables the same fields. A figure added to that type has to be copied here as
        // well, or Stats would not show its current value.
        psManagerTouristInfo live;
        live.m_uNbIncommingTourists = m_uNbIncommingTourists;
        live.m_uNbFailedIncommingTourists = m_uNbFailedIncommingTourists;
        live.m_uNbLeavingTourists = m_uNbLeavingTourists;
        live.m_uNbActivityProcessed = m_uNbActivityProcessed;
        live.m_uTotalPopulation = m_uTotalPopulation;
        live.m_dMoneySpentByTourists = m_dMoneySpentByTourists;
        live.m_dTotalIncome = m_dTotalIncome;
        live.m_dSalaries = m_dSalaries;
        live.m_dUtilitiesUpkeep = m_dUtilitiesUpkeep;
        live.m_dHotelsUpkeep = m_dHotelsUpkeep;
        live.m_dCivicServicesUpkeep = m_dCivicServicesUpkeep;
        live.m_dActivitiesUpkeep = m_dActivitiesUpkeep;
        live.m_dBarracksUpkeep = m_dBarracksUpkeep;
        live.m_dTotalExpenses = m_dTotalExpenses;
        live.m_fElecCoverage = m_fElecCoverage;
        live.m_fWasteCoverage = m_fWasteCoverage;
        live.m_fHotelLeisureSatisfaction = m_fHotelLeisureSatisfaction;
        live.m_fHotelNatureSatisfaction = m_fHotelNatureSatisfaction;
        live.m_fHotelHealthSatisfaction = m_fHotelHealthSatisfaction;
        live.m_fHotelSecuritySatisfaction = m_fHotelSecuritySatisfaction;
        live.m_fHotelRetailSatisfaction = m_fHotelRetailSatisfaction;
        live.m_fHotelSatisfaction = m_fHotelSatisfaction;
        live.ToLua(L, stats);
        // lua_setfield pops the pushed value, which restores the stack level. The stats index has
        // to be a fixed position: with the boolean on top, -1 would name the boolean and not the
        // table.
        lua_pushboolean(L, m_bNewActivityAttractiveness ? 1 : 0);
        lua_setfield(L, stats, "NewActivityAttractiveness");
        pesInfoLuaNumber(L, stats, "MostImportantActivityDonePerDay", m_fMostImportantActivityDonePerDay);
        pesInfoLuaNumber(L, stats, "TouristActivitiesDaySatisfaction", m_fTouristActivitiesDaySatisfaction);
        lua_pushboolean(L, m_bNewTourismImmigration ? 1 : 0);
        lua_setfield(L, stats, "NewTourismImmigration");
        pesInfoLuaRecord(L, stats, "LastMonth", [this, L](s32 last) { m_LastMonth.ToLua(L, last); });
    });
    return true;
}

// Saving uses the newest layout. On loading the chunk brings its own version, which may be lower.
bool pesManagerTourist::SceneSerialize(oxStreamIO& stream, cbSave&) { return SerializeChunk(stream, E_CHUNK_VERSION); }

// Loads or saves depending on the stream. A lower writeVersion produces the older layout through
// the same gates that read it.
bool pesManagerTourist::SerializeChunk(oxStreamIO& stream, u16 writeVersion)
{
    // The tag has to come first, since io is built on it and the version decides everything that
    // follows.
    cbSerializeTag tag(stream, writeVersion);
    stoChunkIO io(stream, tag, "pesManagerTourist::SceneSerialize");
    const u16 version = io.GetVersion();
    // A newer chunk may hold fields that are unknown here, so it is refused before its body is
    // touched.
    if (io.IsLoading() && version > E_CHUNK_VERSION)
        return io.Fail("is newer than this program reads");
    if (version >= 1)
    {
        // A generator state: written from the rules' seeded generator so saves
        // repeat; read and dropped.
        u32 words[oxRandom::E_STATE_WORDS] = {};
        u32 position = 0;
        // On loading the array stays zero until the words are read over it. They must be read even
        // though they are dropped, because the body starts right after them.
        if (!io.IsLoading())
            GetRandom().CopyState(words, position);
        if (!TouristU32s(io, words, oxRandom::E_STATE_WORDS) || !io.U32(position))
            return false;
    }
    // Saving has nothing to roll back, so it works on the manager directly.
    if (!io.IsLoading())
        return TouristBody(io, *this, version) && io.IsOk();
    // Read into a copy: a damaged chunk leaves the manager as it was.
    psManagerTouristState copy = *this;
    if (!TouristBody(io, copy, version) || !io.IsOk())
        return false;
    // The cast limits the assignment to the saved part; members of the manager outside
    // psManagerTouristState keep their values.
    static_cast<psManagerTouristState&>(*this) = copy;
    return true;
}
