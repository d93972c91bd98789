/*
 * Gathers the figures of the budget manager's firms into one record per firm type plus two totals,
 * and saves, loads and exposes them. BeginPass zeroes the records and reads the parameters once,
 * AddFirm or AddFirms sums each agent into them, and EndPass turns the sums into averages; outside
 * that order the adding calls do nothing. The types live in a vector, and prototypes refer to them
 * by position, so the vector must not change while a pass is open. On load the tax rates are not
 * written into the types but posted as commands, entry by entry.
 */
#include "scFirmsStats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

#include "ccmGameCommandLink.h"
#include "ceComponent.h"
#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "pesSimParams.h"
#include "scBudgetAgentList.h"
#include "sczCoJobProvider.h"
#include "scBudgetManager.h"
#include "scBudgetStream.h"
#include "scCoBudgetAgent.h"
#include "scPsBudgetAgent.h"
#include "scTimeManager.h"
#include "sczPsJobProvider.h"

namespace
{
constexpr const char* kFirmsModule = "SIM";
constexpr s32 kNormalConstructionState = 2; // scnEConstructionState_NORMAL

// How many agents ahead a pass asks for an agent's fields and for its blocks.
enum : size_t
{
    E_PREFETCH_FIELDS = 8,
    E_PREFETCH_BLOCKS = 4,
};

// Least stored bytes of a tax map entry (an empty name and its rate) and of an old
// firm type chunk (its header), to refuse counts a chunk cannot hold.
enum : u32
{
    E_LEAST_TAX_ENTRY_BYTES = 9,
    E_LEAST_TYPE_CHUNK_BYTES = 4,
};

// Looks the type up by index at each call instead of keeping a pointer, so the firm type vector
// can be rebuilt or shrink behind the property. An index without a type gives null.
class scFirmTypeAccess : public mpAggregationAccessMethod<scFirmsStats, scFirmTypeStats>
{
public:
    explicit scFirmTypeAccess(u32 index) : m_uIndex(index) {}
    scFirmTypeStats* GetMember(scFirmsStats* owner) const override
    {
        return owner ? owner->GetFirmType(m_uIndex) : nullptr;
    }

private:
    u32 m_uIndex;
};
class scAllFirmsAccess : public mpAggregationAccessMethod<scFirmsStats, scFirmTypeStats>
{
public:
    scFirmTypeStats* GetMember(scFirmsStats* owner) const override { return owner ? &owner->GetAllFirms() : nullptr; }
};

void AddJobs(scFirmTypeStats& record, u32 total, u32 occupied, u32 available)
{
    record.m_uNbTotalJobs += total;
    record.m_uNbOccupiedJobs += occupied;
    record.m_uNbAvailableJobs += available;
}

// The layer maps by threshold (set, none) and sign (not negative, negative) of an effect.
scFirmTypeStats::SensitivityCounts scFirmTypeStats::*const kSensitivityMaps[4] = {
    &scFirmTypeStats::m_mapSensivityBonus, &scFirmTypeStats::m_mapSensivityMalus,
    &scFirmTypeStats::m_mapSensivityNoBonus, &scFirmTypeStats::m_mapSensivityNoMalus};

// Steps over fields of old chunks: the given number of u32, then one f64 and one f32. The values
// go nowhere, but they must be consumed so that the firm type list after them is read from the
// right place.
bool SerializeDropped(oxStreamIO& stream, u32 words)
{
    u32 word = 0;
    f64 wide = 0.0;
    f32 narrow = 0.0f;
    for (u32 i = 0; i < words; ++i)
        if (stream.SerializeU32(word) != 1)
            return false;
    return scSerializeF64(stream, wide) && stream.SerializeF32(narrow) == 1;
}
} // namespace

MP_IMPLEMENT_PROPERTY_SET(scFirmsStats)

void scFirmsStats::s_FillPropertySet(mpPropertySet<scFirmsStats>& set)
{
    // One property set describes a record; it is hung under the path of each record with a
    // different accessor.
    mpPropertySet<scFirmTypeStats>* records = scFirmTypeStats::s_GetPropertySet();
    if (!records)
        return;
    set.Aggregate(records, mpMakeAccessMethod<scAllFirmsAccess>(), "AllFirms");
    // The paths are fixed here, whatever number of types exists later. A type at index 20 or above
    // has no property path, while unused indices resolve to null.
    for (u32 i = 0; i < E_PROPERTY_FIRM_TYPES; ++i)
    {
        char path[32];
        std::snprintf(path, sizeof(path), "FirmType/Index%u", i);
        set.Aggregate(records, mpMakeAccessMethod<scFirmTypeAccess>(i), path);
    }
}

scFirmsStats::scFirmsStats() = default;
scFirmsStats::~scFirmsStats() = default;

MP_IMPLEMENT_PROPERTY_ACCESSORS(scFirmsStats, GetIterator)

void scFirmsStats::ReBuildFirmTypes(bool reportMissing)
{
    // The prototype lists are built from the tag requests and indices of the types, so the types
    // have to come first.
    BuildFirmTypes(reportMissing);
    BuildPrototypeLists(reportMissing);
}

// Keeps the list of types with their names, tax rates and links; the pass figures alone are
// zeroed.
void scFirmsStats::ResetAll()
{
    m_oPublicBuildings.Reset();
    m_oAllFirms.Reset();
    for (scFirmTypeStats& record : m_vFirmTypes)
        record.Reset();
}

void scFirmsStats::RebuildAndReset(bool reportMissing)
{
    ReBuildFirmTypes(reportMissing);
    ResetAll();
}

// A null name is compared as an empty text. The result points into the type vector and is valid
// only until that vector is rebuilt or cleared.
scFirmTypeStats* scFirmsStats::FindFirmType(const char* name)
{
    for (scFirmTypeStats& record : m_vFirmTypes)
        if (strcasecmp(record.m_strFirmType.c_str(), name ? name : "") == 0)
            return &record;
    return nullptr;
}

bool scFirmsStats::BeginPass()
{
    // A second start would wipe the sums of the pass already running.
    if (m_bInPass)
        return false;
    m_bInPass = 1;
    ResetAll();
    // Read once here so that all firms of the pass are judged by the same limits. Without
    // parameters the defaults of PassParams apply, 5 turns for each limit.
    if (const pesSimParams* params = pesSimParams::s_FindInstance())
    {
        m_oPass.m_uTooYoung = params->m_uCompanyNbTurnsTooYoungToDie;
        m_oPass.m_uEcoCheck = params->m_uCompanyNbTurnsTooYoungToCheckEcoPb;
        m_oPass.m_uAveraged = params->m_uCompanyNbTurnsMarginAvg;
    }
    else
        m_oPass = PassParams();
    const scTimeManager* time = scTimeManager::s_FindInstance();
    // Kept apart from the turn number, since a turn of 0 does not tell whether there is a clock.
    m_oPass.m_bClock = time != nullptr;
    m_oPass.m_uActiveTurn = time ? time->GetActiveTurn() : 0;
    return true;
}

// Called once for each known type of a firm, so these sums in m_oAllFirms grow per firm and type,
// unlike the counts that AddFirmInPass guards with its first flag.
inline void scFirmsStats::AddTypeAverages(scFirmTypeStats& type, f64 balance, f32 health, bool tooYoung)
{
    const auto Add = [&](scFirmTypeStats& record) {
        // A young firm enters the overall sums below but not the NotYoung ones.
        if (tooYoung)
            record.m_uNbFirmsTooYoungToDie += 1;
        else
        {
            record.m_dAvgBalanceNotYoung += balance;
            record.m_fAvgHealthIndicatorNotYoung += health;
        }
        record.m_dAvgBalance += balance;
        record.m_fAvgHealthIndicator += health;
    };
    Add(m_oAllFirms);
    Add(type);
}

// The pass's own work for one agent; AddFirms calls it inline.
inline __attribute__((always_inline)) void scFirmsStats::AddFirmInPass(const scCoBudgetAgent* agent, u32 typeCount)
{
    // City links and annexes are left out of every figure, the total number of firms included.
    const scPsBudgetAgent* proto = agent->GetProto();
    if (!proto || proto->IsCityLinkBuilding() || proto->m_bIsAnnexBuilding)
        return;
    const bool bankrupt = agent->IsBankrupt();
    ceComponent* jobs = agent->GetJobProvider();
    // These stay 0 for a bankrupt firm or one without a job provider.
    u32 total = 0, occupied = 0, available = 0;
    if (!bankrupt && jobs)
    {
        const sczPsJobProvider* section = scBudgetManager::s_GetJobProviderSection(jobs);
        total = section ? section->GetMaxJob() : 0;
        occupied = sczCoJobProvider::s_GetWorkerCountOf(jobs, -1);
        // More workers than jobs (a changed prototype) leave no job free.
        available = occupied < total ? total - occupied : 0;
    }
    // Sales, taxes and net balance are taken from the turn before, not from the one still running.
    const scBudgetAgentTurn& previous = agent->GetPreviousTurn();
    const f64 sales = previous.m_dResourceSold + previous.m_dServiceSold;
    // The totals are counted ahead of the type loop, so a firm without any type still shows in the
    // firm, job, sales and tax figures of m_oAllFirms.
    m_oAllFirms.m_uNbFirm += 1;
    if (bankrupt)
        m_oAllFirms.m_uNbFirmsInBankruptcy += 1;
    else
    {
        AddJobs(m_oAllFirms, total, occupied, available);
        m_oAllFirms.m_dSales += sales;
        m_oAllFirms.m_uNbFirmsInActivity += 1;
        m_oAllFirms.m_fIncomeTaxesForCity += (f32)previous.m_dTaxes;
    }
    // Public buildings get a shorter record: firms, bankruptcies, activity and jobs, but no sales,
    // taxes or averages.
    if (proto->m_bIsPublicBuilding)
    {
        m_oPublicBuildings.m_uNbFirm += 1;
        if (bankrupt)
            m_oPublicBuildings.m_uNbFirmsInBankruptcy += 1;
        else
        {
            AddJobs(m_oPublicBuildings, total, occupied, available);
            m_oPublicBuildings.m_uNbFirmsInActivity += 1;
        }
    }
    // From here on the figures need a type. A firm without one adds nothing to the construction,
    // benefit, deficit, problem or average figures, not even in m_oAllFirms.
    if (proto->m_vFirmTypeIndices.empty())
        return;
    // True until one known type has been handled, so that a firm of several types counts once in
    // the guarded m_oAllFirms figures. A stale index skips the reset below and does not use up
    // that turn.
    bool first = true;
    for (u32 index : proto->m_vFirmTypeIndices)
    {
        if (index >= typeCount)
        {
            // Reported there; a stale index counts nowhere.
            AddFirmStats(index, 0.0, 0.0f, bankrupt, false);
            continue;
        }
        scFirmTypeStats& record = m_vFirmTypes[index];
        record.m_uNbFirm += 1;
        bool tooYoung = false;
        f64 balance = 0.0;
        f32 health = 0.0f;
        if (bankrupt)
            record.m_uNbFirmsInBankruptcy += 1;
        else
        {
            AddJobs(record, total, occupied, available);
            record.m_dSales += sales;
            bool oldEnough = false;
            // Without a clock the age is 0, which can never exceed the economic check limit.
            const u32 turns = m_oPass.m_bClock ? agent->GetTurnsSinceCreationAt(m_oPass.m_uActiveTurn) : 0;
            // A creation turn of -1 makes the firm young whatever the clock says, and oldEnough
            // stays false.
            if (agent->GetCreationTurn() == -1)
                tooYoung = true;
            else
            {
                // The two limits are compared differently. With both at 5, age 4 is young, age 5
                // is neither young nor old enough for the economic check, and age 6 is old enough.
                tooYoung = turns < m_oPass.m_uTooYoung;
                oldEnough = turns > m_oPass.m_uEcoCheck;
            }
            if (tooYoung)
            {
                // Construction is looked at for young firms only; a negative state is not counted
                // as construction.
                const s32 state = agent->GetConstructionState();
                if (state >= 0 && state != kNormalConstructionState)
                {
                    record.m_uNbFirmsInConstruction += 1;
                    if (first)
                        m_oAllFirms.m_uNbFirmsInConstruction += 1;
                }
            }
            // A net balance of exactly 0 is neither benefit nor deficit, so the two counts need
            // not add up to the firms in activity.
            if (previous.m_dNetBalance > 0.0)
            {
                record.m_uNbBenefitFirms += 1;
                if (first)
                    m_oAllFirms.m_uNbBenefitFirms += 1;
            }
            else if (previous.m_dNetBalance < 0.0)
            {
                record.m_uNbDeficitFirms += 1;
                if (first)
                    m_oAllFirms.m_uNbDeficitFirms += 1;
            }
            record.m_uNbFirmsInActivity += 1;
            record.m_fIncomeTaxesForCity += (f32)previous.m_dTaxes;
            u32 found = 0;
            bool allNegative = false;
            agent->GetAverages(balance, health, found, allNegative, m_oPass.m_uAveraged);
            // With nothing found to average, the firm must not pass for one with losses
            // throughout.
            if (found == 0)
                allNegative = false;
            // The margin graph is fed with the averaged health, young firms included, and only in
            // the type's record.
            record.m_oGraphFDR_AvgMargin.AddSample(health);
            if (!tooYoung)
            {
                if (oldEnough && allNegative)
                {
                    record.m_uNbFirmsWithEconomicProblems += 1;
                    if (first)
                        m_oAllFirms.m_uNbFirmsWithEconomicProblems += 1;
                }
                // Counted per type only; m_oAllFirms gets no figure for missing workers here.
                if (jobs && sczCoJobProvider::s_HasVacantJobOf(jobs))
                    record.m_uNbFirmsWithWorkersProblems += 1;
            }
            u32 over = 0, under = 0, flagged = 0;
            if (agent->GetResourceProblemCounts(over, under, flagged) && (over > 0 || under > 0 || flagged > 0))
            {
                // The second target is null after the first known type, which keeps m_oAllFirms at
                // one count per firm.
                for (scFirmTypeStats* target : {&record, first ? &m_oAllFirms : nullptr})
                {
                    if (!target)
                        continue;
                    // Each kind counts firms, not resources: over 2, under 1 and flagged 0 add one
                    // to the sell, buy and overall figures.
                    target->m_uNbFirmsWithFlagResourceProblems += flagged > 0 ? 1 : 0;
                    target->m_uNbFirmsWithSellResourceProblems += over > 0 ? 1 : 0;
                    target->m_uNbFirmsWithBuyResourceProblems += under > 0 ? 1 : 0;
                    target->m_uNbFirmsWithResourceProblems += 1;
                }
            }
            // One bit per map the firm has an entry in, in the order of kSensitivityMaps.
            u32 counted = 0;
            for (const scBudgetAgentLayerEffect& effect : agent->GetLayerEffects())
            {
                // Gives an index into kSensitivityMaps. A threshold of 0 with a percent of -5
                // gives 2 + 1 = 3, the NoMalus map; a percent of exactly 0 falls on the bonus
                // side.
                const u32 map = (effect.m_fThresholdPercent != 0.0f ? 0u : 2u) + (effect.m_fPercent >= 0.0f ? 0u : 1u);
                // The effect remembers the slot it was counted in. Since a cleared map keeps its
                // slots, the hint usually still fits in the next pass, and At checks the name
                // before using it.
                ++(record.*kSensitivityMaps[map]).At(effect.m_Layer, effect.m_uCountHint);
                counted |= 1u << map;
            }
            if (counted != 0)
            {
                // Two bonus effects raise two layer counts but this firm count once. A mask of 9,
                // bits 0 and 3, adds one to Bonus and one to NoMalus.
                record.m_uNbFirmsWithSensivityBonus += counted & 1u;
                record.m_uNbFirmsWithSensivityMalus += (counted >> 1) & 1u;
                record.m_uNbFirmsWithSensivityNoBonus += (counted >> 2) & 1u;
                record.m_uNbFirmsWithSensivityNoMalus += (counted >> 3) & 1u;
            }
        }
        if (!bankrupt)
            AddTypeAverages(record, balance, health, tooYoung);
        first = false;
    }
}

void scFirmsStats::AddFirm(const scCoBudgetAgent* agent)
{
    if (!m_bInPass || !agent)
        return;
    AddFirmInPass(agent, (u32)m_vFirmTypes.size());
}

void scFirmsStats::AddFirms(const scBudgetAgentList& agents)
{
    if (!m_bInPass)
        return;
    // The agents lie apart in memory: their fields are asked for E_PREFETCH_FIELDS agents
    // ahead, the blocks they point to E_PREFETCH_BLOCKS ahead.
    const oxVector<scCoBudgetAgent*>& slots = agents.GetSlots();
    const size_t count = slots.size();
    const u32 typeCount = (u32)m_vFirmTypes.size();
    for (size_t i = 0; i < count; ++i)
    {
        // Asked for only while the slot ahead exists: with 10 slots, i = 1 asks for slot 9 and i =
        // 2 asks for none. Slots can be null, hence the second test.
        if (i + E_PREFETCH_FIELDS < count && slots[i + E_PREFETCH_FIELDS])
            slots[i + E_PREFETCH_FIELDS]->PrefetchStatisticFields();
        if (i + E_PREFETCH_BLOCKS < count && slots[i + E_PREFETCH_BLOCKS])
            slots[i + E_PREFETCH_BLOCKS]->PrefetchStatisticBlocks();
        if (slots[i])
            AddFirmInPass(slots[i], typeCount);
    }
}

// The result tells only whether a pass is open: an invalid index is reported yet still returns
// true, as does a bankrupt firm, which adds nothing.
bool scFirmsStats::AddFirmStats(u32 firmTypeIndex, f64 balance, f32 health, bool bankrupt, bool tooYoung)
{
    if (!m_bInPass)
        return false;
    const bool valid = firmTypeIndex < m_vFirmTypes.size();
    OX_ASSERT_TEXT(valid, kFirmsModule, "_uFirmTypeIndex < m_vFirmTypes.size()",
                   "scFirmsStats::AddFirmStats invalid index");
    if (valid && !bankrupt)
        AddTypeAverages(m_vFirmTypes[firmTypeIndex], balance, health, tooYoung);
    return true;
}

bool scFirmsStats::EndPass()
{
    if (!m_bInPass)
        return false;
    // Finalize works on sums and may run once per pass; the open flag, cleared below, keeps a
    // second EndPass from averaging the averages.
    m_oPublicBuildings.Finalize();
    m_oAllFirms.Finalize();
    for (scFirmTypeStats& record : m_vFirmTypes)
        record.Finalize();
    m_bInPass = 0;
    return true;
}

bool scFirmsStats::Serialize(oxStreamIO& stream)
{
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    if (!tag.IsValid())
        return false;
    const u16 version = tag.GetVersion();
    const bool loading = stream.IsLoading();
    // On load the rest of the chunk is skipped, so that the data behind it can still be read; on
    // save there is nothing to skip and only false goes back.
    auto Fail = [&](const char* what) {
        if (loading)
        {
            OX_ERROR(kFirmsModule, "scFirmsStats::Serialize: %s (version %u)", what, (u32)version);
            tag.Skip();
        }
        return false;
    };
    if (loading && version > E_CHUNK_VERSION)
        return Fail("unknown chunk version");
    if (version >= 5 && !SerializeTaxMap(stream))
        return Fail("the tax rate map is damaged");
    // Versions 4 and 5 end after the two records. Version 3 has the old type list next, version 2
    // dropped fields before that list, and versions 0 and 1 have dropped fields in place of the
    // records.
    if (version >= 2)
    {
        if (!m_oPublicBuildings.Serialize(stream) || !m_oAllFirms.Serialize(stream))
            return Fail("a statistics record is damaged");
        if (version >= 4)
            return true;
        if (version == 2 && !SerializeDropped(stream, 2))
            return Fail("cut off");
    }
    else if (!SerializeDropped(stream, version == 1 ? 2 : 1))
        return Fail("cut off");
    return SerializeOldFirmTypes(stream) || Fail("the old firm type list is damaged");
}

bool scFirmsStats::SerializeOldFirmTypes(oxStreamIO& stream)
{
    u32 count = 0;
    // The count is checked against the stream before the loop, so a damaged number cannot start a
    // huge read.
    if (stream.SerializeU32(count) != 1 || !scCountFits(stream, count, E_LEAST_TYPE_CHUNK_BYTES))
        return false;
    // Replaced by the types of FIRMS.State when the load finishes.
    oxVector<scFirmTypeStats> types;
    for (u32 i = 0; i < count; ++i)
    {
        scFirmTypeStats record;
        if (!record.Serialize(stream))
            return false;
        // The position replaces the stored index, since the index must equal the place in the
        // vector.
        record.m_uFirmTypeIndex = i;
        types.push_back(record);
    }
    // Assigned only when every record was read; a damaged list leaves the present types alone.
    m_vFirmTypes = types;
    return true;
}

bool scFirmsStats::SerializeTaxMap(oxStreamIO& stream)
{
    if (!stream.IsLoading())
    {
        // In name order: the bytes of a save do not depend on hash order.
        std::vector<const scFirmTypeStats*> sorted;
        for (const scFirmTypeStats& record : m_vFirmTypes)
            sorted.push_back(&record);
        std::sort(sorted.begin(), sorted.end(), [](const scFirmTypeStats* a, const scFirmTypeStats* b) {
            return std::string(a->m_strFirmType.c_str()) < std::string(b->m_strFirmType.c_str());
        });
        u32 count = (u32)sorted.size();
        if (stream.SerializeU32(count) != 1)
            return false;
        for (const scFirmTypeStats* record : sorted)
        {
            // Copies, because the stream calls take modifiable values and the record is const.
            oxString name = record->m_strFirmType;
            f32 rate = record->m_fTaxeRateCurrent;
            if (!name.SerializeStr(stream) || stream.SerializeF32(rate) != 1)
                return false;
        }
        return true;
    }
    u32 count = 0;
    if (stream.SerializeU32(count) != 1 || !scCountFits(stream, count, E_LEAST_TAX_ENTRY_BYTES))
        return false;
    // All entries are read before any is posted, so a map cut off halfway posts no command at all.
    std::vector<std::pair<oxString, f32>> rates;
    for (u32 i = 0; i < count; ++i)
    {
        oxString name;
        f32 rate = 0.0f;
        if (!name.SerializeStr(stream) || stream.SerializeF32(rate) != 1)
            return false;
        rates.emplace_back(name, rate);
    }
    ccmGameCommandLink* commands = ccmGameCommandLink::s_GetInstance();
    for (const auto& entry : rates)
    {
        // A name the command would split, or a rate that is no number, cannot be posted back.
        if (std::strchr(entry.first.c_str(), ';') || !std::isfinite(entry.second))
        {
            OX_ERROR(kFirmsModule, "scFirmsStats::Serialize: the saved tax rate of firm type <%s> is dropped",
                     entry.first.c_str());
            continue;
        }
        char text[64];
        // A rate of 12.5 for a type named Shop becomes "12.50;Shop"; further decimals are rounded
        // off. The buffer holds even the largest finite f32 in this form.
        std::snprintf(text, sizeof(text), "%.2f;", (double)entry.second);
        const std::string argument = std::string(text) + entry.first.c_str();
        // A missing command link counts as a failed post. It is reported per entry, and the load
        // still succeeds.
        if (!commands || !commands->PostCommandByName("CITYBUDGET", "TAXPERCENTBENEF", argument.c_str()))
            OX_ERROR(kFirmsModule, "scFirmsStats::Serialize: the tax rate of firm type <%s> could not be posted",
                     entry.first.c_str());
    }
    return true;
}
