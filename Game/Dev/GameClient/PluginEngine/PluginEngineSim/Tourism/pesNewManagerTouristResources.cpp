/*
 * Adds the resource figures of tourism buildings into shared totals and takes them out again,
 * moves building counts in the Lua domain table, and saves both. Adding goes through a cached plan
 * of the upgrade when one stands, else through look-ups, and leaves a note of the amounts added,
 * which removal subtracts. Notes and plans name totals by byte offset into the record list, so
 * they survive its growth but must be dropped when it is cleared. Changed records wait as bits
 * until MarkStaleRecords passes them on.
 */
#include <lua.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <utility>

#include "gtbPsRecords.h"
#include "oxLog.h"
#include "oxStreamIO.h"
#include "pesCoGemTourismBuilding.h"
#include "pesNewManagerTourist.h"
#include "pesPsGemTourismBuilding.h"

namespace
{
// The text of the key at index (a copy is converted, so a table walk stays valid).
std::string PesKeyText(lua_State* L, s32 index)
{
    lua_pushvalue(L, index);
    const char* text = lua_tostring(L, -1);
    std::string key = text ? text : "";
    lua_pop(L, 1);
    return key;
}

// A number as a signed 32-bit integer, fraction cut and saturated; 0 for NaN.
s32 PesToS32(lua_Number value)
{
    // NaN and values outside the range are sorted out first, as casting them to s32 would be
    // undefined; -2.9 becomes -2.
    if (std::isnan(value))
        return 0;
    const lua_Number cut = std::trunc(value);
    if (cut >= 2147483647.0)
        return INT32_MAX;
    if (cut <= -2147483648.0)
        return INT32_MIN;
    return (s32)cut;
}

// The keys of the table at index, in byte order.
std::vector<std::string> PesSortedKeys(lua_State* L, s32 table)
{
    std::vector<std::string> keys;
    lua_pushnil(L);
    while (lua_next(L, table) != 0)
    {
        lua_pop(L, 1);
        keys.push_back(PesKeyText(L, -1));
    }
    // lua_next follows no defined order, so sorting makes equal tables give equal saves.
    std::sort(keys.begin(), keys.end());
    return keys;
}

bool PesSerializeKey(oxStreamIO& stream, std::string& key)
{
    oxFixedString text(key.c_str());
    if (!text.Serialize(stream))
        return false;
    key = text.c_str();
    return true;
}

// A count of entries of at least eight bytes each that the stream can hold.
bool PesCountFits(oxStreamIO& stream, u32 count)
{
    const u32 left = stream.GetBytesLeft();
    // GetBytesLeft returning 0xFFFFFFFF lifts the limit. Otherwise 100 bytes left allow at most 12
    // entries, which stops a damaged count before a loop runs on it.
    if (left == 0xFFFFFFFFu || count <= left / 8u)
        return true;
    OX_ERROR("PluginEngineSim", "pesNewManagerTourist::SerializeCategories : %u entries, more than the save holds",
             count);
    return false;
}
} // namespace

// m_aResourceIndex is a quick guess, holding index + 1 for each type and kind; the answer is taken
// only if the record there still has that type and kind. Types and kinds outside the table are
// turned away first, as they would index past it.
inline u32 pesNewManagerTourist::RememberedResource(u32 type, u32 kind, const gtbCoResource* records, u32 count) const
{
    if (type > gtbResourceTypeId_GEMSKIRESOURCE || kind >= E_RESOURCE_KINDS)
        return E_NO_RESOURCE;
    // 0 (none remembered) wraps past every index.
    const u32 index = m_aResourceIndex[type * E_RESOURCE_KINDS + kind] - 1;
    if (index >= count)
        return E_NO_RESOURCE;
    return records[index].GetType() == type && records[index].GetKind() == kind ? index : E_NO_RESOURCE;
}

u32 pesNewManagerTourist::FindResourceIndex(u32 type, u32 kind)
{
    // The name follows the kind ("unknown" for kind 0), so type and kind name a record.
    const u32 remembered = RememberedResource(type, kind, m_vResources.data(), (u32)m_vResources.size());
    if (remembered != E_NO_RESOURCE)
        return remembered;
    for (u32 i = 0; i < (u32)m_vResources.size(); ++i)
        if (m_vResources[i].GetType() == type && m_vResources[i].GetKind() == kind)
        {
            // Only pairs inside the table are remembered; others are found by this walk each time.
            // The change count is touched only when the remembered index differs, so repeated
            // finds do not discard the plans.
            if (type <= gtbResourceTypeId_GEMSKIRESOURCE && kind < E_RESOURCE_KINDS &&
                m_aResourceIndex[type * E_RESOURCE_KINDS + kind] != i + 1)
            {
                m_aResourceIndex[type * E_RESOURCE_KINDS + kind] = i + 1;
                // No plan made on the former index stands.
                gtbResourceKeys::s_Count();
            }
            return i;
        }
    return E_NO_RESOURCE;
}

gtbCoResource* pesNewManagerTourist::FindResource(u32 type, u32 kind)
{
    // The returned pointer holds until a record is added or the list is cleared, as either may
    // move or end the records.
    const u32 index = FindResourceIndex(type, kind);
    return index == E_NO_RESOURCE ? nullptr : &m_vResources[index];
}

gtbCoResource& pesNewManagerTourist::FindOrAddResource(const gtbPsResource& entry)
{
    // Pending bits go to the records first; otherwise RefreshPressure could take a record whose
    // totals have moved for up to date.
    MarkStaleRecords();
    gtbCoResource& resource = m_vResources[FindOrAddRecord(entry)];
    resource.RefreshPressure();
    return resource;
}

void pesNewManagerTourist::MarkStaleRecords() const
{
    // Each round clears the lowest set bit and marks its record: bits 101 mark records 0 and 2.
    // Clearing m_uStaleRecords keeps a second call from marking them again.
    for (u32 bits = m_uStaleRecords; bits != 0; bits &= bits - 1)
        m_vResources[(u32)__builtin_ctz(bits)].MarkPressureStale();
    m_uStaleRecords = 0;
}

inline u32 pesNewManagerTourist::TotalOffset(u32 index, bool production) const
{
    const gtbCoResource& record = m_vResources[index];
    const u32* const total = production ? &record.m_uProduction : &record.m_uConsommation;
    // Bytes from the start of the list to the total: a push_back may move the records, but this
    // offset stays right where a pointer would dangle.
    return index * (u32)sizeof(gtbCoResource) +
           (u32)(reinterpret_cast<const char*>(total) - reinterpret_cast<const char*>(&record));
}

inline u32 pesNewManagerTourist::NotedRecordBit(u32 index)
{
    // Records past the marks share one bit, which tells TakeBackShares that it must mark its
    // records singly.
    return index < E_MARKED_RECORDS ? 1u << index : E_RECORDS_PAST_MARKS;
}

void pesNewManagerTourist::RefreshPressures() const
{
    MarkStaleRecords();
    if (!m_bPressuresStale)
        return;
    for (const gtbCoResource& resource : m_vResources)
        resource.RefreshPressure();
    m_bPressuresStale = false;
}

u32 pesNewManagerTourist::FindOrAddRecord(const gtbPsResource& entry)
{
    const u32 found = FindResourceIndex((u32)entry.GetTypeId(), (u32)entry.GetNameId());
    if (found != E_NO_RESOURCE)
        return found;
    gtbCoResource added;
    added.SetName(entry.GetName());
    added.SetType((u32)entry.GetTypeId());
    // push_back may move the list, so callers must fetch their pointers and references again. The
    // new record is remembered by the next FindResourceIndex for it, not here.
    m_vResources.push_back(added);
    return (u32)m_vResources.size() - 1;
}

void pesNewManagerTourist::AddShares(ResourceShares& shares, const oxVector<gtbPsResource>& list, s32 count,
                                     bool production)
{
    const u32 used = std::min((u32)std::max(count, 0), (u32)list.size());
    const u32 room = (u32)(sizeof(shares.m_aShares) / sizeof(shares.m_aShares[0]));
    const gtbPsResource* const entries = list.data();
    gtbCoResource* records = m_vResources.data();
    u32 recordCount = (u32)m_vResources.size();
    // Starts after the shares already noted, so the production call of AddLookedUp appends to the
    // consumption shares.
    u32 noted = shares.m_uCount;
    for (u32 i = 0; i < used; ++i)
    {
        const gtbPsResource& entry = entries[i];
        u32 index = RememberedResource((u32)entry.GetTypeId(), (u32)entry.GetNameId(), records, recordCount);
        if (index == E_NO_RESOURCE)
        {
            // A new record may move the list.
            index = FindOrAddRecord(entry);
            records = m_vResources.data();
            recordCount = (u32)m_vResources.size();
        }
        gtbCoResource& resource = records[index];
        u32& total = production ? resource.m_uProduction : resource.m_uConsommation;
        // Saturated, so the share subtracted later is what was really added.
        const u32 added = std::min(entry.m_uQuantity, 0xFFFFFFFFu - total);
        total += added;
        resource.MarkPressureStale();
        if (noted < room && index < E_MAX_NOTED_RECORDS)
        {
            shares.m_aShares[noted++] = {TotalOffset(index, production), added};
            shares.m_uRecords |= NotedRecordBit(index);
        }
    }
    shares.m_uCount = noted;
}

bool pesNewManagerTourist::BuildPlan(ResourcePlan& plan, gtbPsUpgrade& upgrade)
{
    // Cleared first and set last, so a build that fails halfway leaves the slot empty instead of a
    // mixture of two plans.
    plan.m_pUpgrade = nullptr;
    const s32 consumed = upgrade.GetConsumptionCount();
    const s32 produced = upgrade.GetProductionCount();
    // A count the list cannot hold is used as the list's size: left to the look-ups.
    if (consumed < 0 || produced < 0 || (u32)consumed > upgrade.m_vConsumption.size() ||
        (u32)produced > upgrade.m_vProduction.size() || (u32)consumed > gtbPsUpgrade::E_CONSUMPTION_COUNT ||
        (u32)produced > gtbPsUpgrade::E_PRODUCTION_COUNT)
        return false;
    const gtbPsResource* const entries[2] = {upgrade.m_vConsumption.data(), upgrade.m_vProduction.data()};
    const u32 counts[2] = {(u32)consumed, (u32)produced};
    // The records first made in entry order, as one addition after the other
    // makes them; then each step takes what the look-up table holds now.
    for (u32 list = 0; list < 2; ++list)
        for (u32 i = 0; i < counts[list]; ++i)
        {
            const gtbPsResource& entry = entries[list][i];
            if ((u32)entry.GetTypeId() > gtbResourceTypeId_GEMSKIRESOURCE || (u32)entry.GetNameId() >= E_RESOURCE_KINDS)
                return false;
            FindOrAddRecord(entry);
        }
    ResourcePlanStep* step = plan.m_aSteps;
    u32 records = 0;
    for (u32 list = 0; list < 2; ++list)
        for (u32 i = 0; i < counts[list]; ++i)
        {
            // The step points at the entry's quantity instead of copying it, so a quantity changed
            // in place is used without a new plan. The pointer depends on the list staying where
            // it is, which PlanStands checks.
            const gtbPsResource& entry = entries[list][i];
            const u32 index = FindResourceIndex((u32)entry.GetTypeId(), (u32)entry.GetNameId());
            // A plan names its records in one u32 of bits, so a record past the marks rules the
            // plan out and the building is added by look-ups.
            if (index >= E_MARKED_RECORDS)
                return false;
            *step++ = {&entry.m_uQuantity, TotalOffset(index, list == 1)};
            records |= 1u << index;
        }
    plan.m_uRecords = records;
    plan.m_aCounts[0] = consumed;
    plan.m_aCounts[1] = produced;
    plan.m_pConsumption = entries[0];
    plan.m_pConsumptionEnd = std::to_address(upgrade.m_vConsumption.end());
    plan.m_pProduction = entries[1];
    plan.m_pProductionEnd = std::to_address(upgrade.m_vProduction.end());
    // Read after both passes, because FindOrAddRecord and FindResourceIndex can move the change
    // count; a value taken earlier would make the fresh plan look out of date.
    plan.m_uKeyChanges = gtbResourceKeys::s_GetChanges();
    plan.m_pUpgrade = &upgrade;
    return true;
}

inline u32 pesNewManagerTourist::PlanHome(const pesCoGemTourismBuilding& building)
{
    static_assert(E_PLAN_SLOTS == 64, "the home is the hash's top six bits");
    // Adding the level gives the upgrades of one section different keys. The shift by 26 leaves
    // six bits, a slot from 0 to 63.
    const u32 key = (u32)((uintptr_t)building.GetPrototypeSection() >> 4) + building.GetUpgradeLevel();
    return (key * 0x9E3779B1u) >> 26;
}

// A plan stands while the change count is the same and the upgrade's lists have the same counts
// and addresses. The quantities are not compared, as the steps read them afresh.
inline bool pesNewManagerTourist::PlanStands(const ResourcePlan& plan, const gtbPsUpgrade& upgrade)
{
    const s32 counts[2] = {upgrade.m_iConsumptionCount, upgrade.m_iProductionCount};
    return plan.m_uKeyChanges == gtbResourceKeys::s_GetChanges() &&
           std::memcmp(plan.m_aCounts, counts, sizeof(counts)) == 0 &&
           plan.m_pConsumption == upgrade.m_vConsumption.data() &&
           plan.m_pConsumptionEnd == std::to_address(upgrade.m_vConsumption.end()) &&
           plan.m_pProduction == upgrade.m_vProduction.data() &&
           plan.m_pProductionEnd == std::to_address(upgrade.m_vProduction.end());
}

const pesNewManagerTourist::ResourcePlan* pesNewManagerTourist::FindOrBuildPlan(u32 home, gtbPsUpgrade& upgrade)
{
    if (m_vPlans.empty())
        m_vPlans.resize(E_PLAN_SLOTS);
    ResourcePlan* open = nullptr;
    for (u32 probe = 0; probe < E_PLAN_PROBES; ++probe)
    {
        ResourcePlan& plan = m_vPlans[(home + probe) & (E_PLAN_SLOTS - 1)];
        // The upgrade's own slot is reused even when its plan is out of date: it is rebuilt in
        // place rather than made a second time elsewhere.
        if (plan.m_pUpgrade == &upgrade)
            return PlanStands(plan, upgrade) || BuildPlan(plan, upgrade) ? &plan : nullptr;
        // Remembers the first slot that is empty or holds an out-of-date plan, but keeps probing,
        // since the upgrade's own plan may lie further on.
        if (!open && (!plan.m_pUpgrade || !PlanStands(plan, *plan.m_pUpgrade)))
            open = &plan;
    }
    // With every probed slot holding a standing plan, the one at home is replaced.
    ResourcePlan& plan = open ? *open : m_vPlans[home];
    return BuildPlan(plan, upgrade) ? &plan : nullptr;
}

inline const pesNewManagerTourist::ResourcePlan* pesNewManagerTourist::PlanFor(const pesCoGemTourismBuilding& building,
                                                                               gtbPsUpgrade& upgrade)
{
    // The home and the next slot: a plan is most often in one of them.
    const u32 home = PlanHome(building);
    if (const ResourcePlan* const plans = m_vPlans.data())
    {
        const ResourcePlan* plan = &plans[home];
        if (plan->m_pUpgrade != &upgrade)
            plan = &plans[(home + 1) & (E_PLAN_SLOTS - 1)];
        if (plan->m_pUpgrade == &upgrade && PlanStands(*plan, upgrade))
            return plan;
    }
    return FindOrBuildPlan(home, upgrade);
}

// Needs room for count shares and steps from a standing plan, since nothing is tested in the loop:
// BuildPlan has limited the counts, and PlanStands has confirmed that the plan still fits.
inline void pesNewManagerTourist::AddPlannedSteps(ResourceShare* shares, const ResourcePlanStep* steps, u32 count)
{
    char* const records = reinterpret_cast<char*>(m_vResources.data());
    for (u32 i = 0; i < count; ++i)
    {
        const ResourcePlanStep step = steps[i];
        u32& total = *reinterpret_cast<u32*>(records + step.m_uOffset);
        shares[i].m_uOffset = step.m_uOffset;
        // Saturated, so the share subtracted later is what was really added. A
        // branch, not a selection, keeps the sums of one record from waiting on
        // each other's comparisons.
        u32 added = *step.m_pQuantity;
        u32 sum = total + added;
        // A wrapped sum is smaller than what was added: 0xFFFFFFF0 + 0x20 wraps to 0x10, so the
        // share becomes 0x0F and the total stops at 0xFFFFFFFF.
        if (sum < added) [[unlikely]]
        {
            added = 0xFFFFFFFFu - total;
            sum = 0xFFFFFFFFu;
        }
        total = sum;
        shares[i].m_uQuantity = added;
    }
}

inline pesNewManagerTourist::ResourceShares& pesNewManagerTourist::TakeNote(pesCoGemTourismBuilding& building)
{
    // Slots count from 1, leaving 0 for a building without a note.
    u32 slot = 0;
    if (m_uFreeNotes != 0)
        slot = m_vFreeNotes[--m_uFreeNotes];
    else
    {
        m_vResourceShares.emplace_back();
        slot = (u32)m_vResourceShares.size();
        // m_vFreeNotes gets one place per note, so RemoveBuildingResources can store a freed slot
        // without growing it.
        m_vFreeNotes.resize(m_vResourceShares.size());
    }
    ResourceShares& note = m_vResourceShares[slot - 1];
    note.m_pBuilding = &building;
    building.SetResourceSlot(slot);
    return note;
}

void pesNewManagerTourist::AddLookedUp(ResourceShares& note, gtbPsUpgrade& upgrade)
{
    AddShares(note, upgrade.m_vConsumption, upgrade.GetConsumptionCount(), false);
    AddShares(note, upgrade.m_vProduction, upgrade.GetProductionCount(), true);
    m_bPressuresStale = true;
}

void pesNewManagerTourist::AddWithoutPlan(pesCoGemTourismBuilding& building, gtbPsUpgrade& upgrade)
{
    // A building added twice keeps its first note and adds again without one.
    const u32 held = building.GetResourceSlot();
    // The slot number alone proves nothing: ClearResources drops the notes but leaves the numbers
    // in the buildings, so the note must also name this building.
    if (held != 0 && held <= m_vResourceShares.size() && m_vResourceShares[held - 1].m_pBuilding == &building)
    {
        ResourceShares scratch;
        AddLookedUp(scratch, upgrade);
        return;
    }
    ResourceShares& note = TakeNote(building);
    // A reused note still holds the shares of its former building, so it is emptied before
    // AddShares appends.
    note.m_uCount = 0;
    note.m_uRecords = 0;
    AddLookedUp(note, upgrade);
}

void pesNewManagerTourist::AddBuildingResources(pesCoGemTourismBuilding& building)
{
    pesPsGemTourismBuilding* const section = building.GetPrototypeSection();
    if (!section)
        return;
    // The level checked by its place among the upgrades, which needs no division.
    oxVector<gtbPsUpgrade>& upgrades = section->GetUpgrades();
    const size_t place = (size_t)building.GetUpgradeLevel() * sizeof(gtbPsUpgrade);
    // Level 3 of 3 upgrades gives a place equal to the list's size in bytes and is refused; an
    // empty list refuses level 0 as well.
    if (place >= (size_t)(reinterpret_cast<const char*>(std::to_address(upgrades.end())) -
                          reinterpret_cast<const char*>(upgrades.data())))
        return;
    gtbPsUpgrade& upgrade = *reinterpret_cast<gtbPsUpgrade*>(reinterpret_cast<char*>(upgrades.data()) + place);
    // A standing plan adds into known records; without one the entries are
    // looked up one by one.
    const ResourcePlan* const plan = PlanFor(building, upgrade);
    // A non-zero slot means a second addition or a number left from before ClearResources;
    // AddWithoutPlan tells the two apart.
    if (!plan || building.GetResourceSlot() != 0) [[unlikely]]
    {
        AddWithoutPlan(building, upgrade);
        return;
    }
    ResourceShares& note = TakeNote(building);
    const u32 count = (u32)plan->m_aCounts[0] + (u32)plan->m_aCounts[1];
    note.m_uCount = count;
    note.m_uRecords = plan->m_uRecords;
    AddPlannedSteps(note.m_aShares, plan->m_aSteps, count);
    m_uStaleRecords |= plan->m_uRecords;
    m_bPressuresStale = true;
}

inline void pesNewManagerTourist::TakeBackShares(const ResourceShares& note)
{
    // Records are only ever appended while notes stand (clearing them clears
    // the notes), so every noted offset names a record's total.
    char* const records = reinterpret_cast<char*>(m_vResources.data());
    const u32 count = note.m_uCount;
    for (u32 i = 0; i < count; ++i)
    {
        const ResourceShare share = note.m_aShares[i];
        u32& total = *reinterpret_cast<u32*>(records + share.m_uOffset);
        // The difference first, then 0 when it went below: the next removal
        // from this record waits on the subtraction alone.
        u32 left = 0;
        // A total of 5 with a share of 8 ends at 0 instead of wrapping to a huge number.
        if (__builtin_sub_overflow(total, share.m_uQuantity, &left)) [[unlikely]]
            left = 0;
        total = left;
    }
    // The records whose totals moved: kept as marks, or (past the marks) marked one by one.
    if (note.m_uRecords & E_RECORDS_PAST_MARKS) [[unlikely]]
        for (u32 i = 0; i < count; ++i)
            m_vResources[note.m_aShares[i].m_uOffset / (u32)sizeof(gtbCoResource)].MarkPressureStale();
    // MarkStaleRecords reads each bit as a record index, so the shared bit is masked out; its
    // records have just been marked above.
    m_uStaleRecords |= note.m_uRecords & ~E_RECORDS_PAST_MARKS;
}

void pesNewManagerTourist::RemoveBuildingResources(pesCoGemTourismBuilding& building)
{
    const u32 slot = building.GetResourceSlot();
    // Without a note of its own, as after ClearResources, which loading calls too, the building
    // falls back on the figures of its current upgrade.
    if (slot == 0 || slot > m_vResourceShares.size() || m_vResourceShares[slot - 1].m_pBuilding != &building)
    {
        RemoveCurrentFigures(building);
        return;
    }
    ResourceShares& shares = m_vResourceShares[slot - 1];
    TakeBackShares(shares);
    m_bPressuresStale = true;
    // Without an owner the note cannot match a building that still holds the slot's number.
    shares.m_pBuilding = nullptr;
    m_vFreeNotes[m_uFreeNotes++] = slot;
    building.SetResourceSlot(0);
}

void pesNewManagerTourist::RemoveCurrentFigures(pesCoGemTourismBuilding& building)
{
    // Added before a load: its current figures, looked up only.
    gtbPsUpgrade* upgrade = building.GetCurrentUpgrade();
    if (!upgrade)
        return;
    const auto remove = [&](const oxVector<gtbPsResource>& list, bool production, s32 count) {
        const u32 used = std::min((u32)std::max(count, 0), (u32)list.size());
        for (u32 i = 0; i < used; ++i)
            if (gtbCoResource* resource = FindResource((u32)list[i].GetTypeId(), (u32)list[i].GetNameId()))
            {
                u32& total = production ? resource->m_uProduction : resource->m_uConsommation;
                total -= std::min(list[i].m_uQuantity, total);
                resource->MarkPressureStale();
            }
    };
    remove(upgrade->m_vConsumption, false, upgrade->GetConsumptionCount());
    remove(upgrade->m_vProduction, true, upgrade->GetProductionCount());
    m_bPressuresStale = true;
}

void pesNewManagerTourist::WriteResources(lua_State* L, s32 table) const
{
    MarkStaleRecords();
    // A relative index is made absolute before lua_newtable shifts the stack: with 5 values, -1
    // becomes 5. Pseudo-indices, at or below LUA_REGISTRYINDEX, are left alone.
    if (table < 0 && table > LUA_REGISTRYINDEX)
        table = lua_gettop(L) + table + 1;
    // Counts only the records written, so skipping the others leaves no gap in the Lua array.
    s32 next = 1;
    for (const gtbCoResource& resource : m_vResources)
    {
        if (resource.GetType() != gtbResourceTypeId_GEMSKIRESOURCE)
            continue;
        lua_newtable(L);
        resource.WriteToLua(L, lua_gettop(L));
        lua_rawseti(L, table, next++);
    }
}

void pesNewManagerTourist::ClearResources()
{
    m_vResources.clear();
    // The look-up table and the notes hold positions in the records, so they have to go with them;
    // a leftover note would subtract from whatever record came to stand there.
    std::fill(std::begin(m_aResourceIndex), std::end(m_aResourceIndex), 0u);
    // No plan made on the records gone stands.
    gtbResourceKeys::s_Count();
    m_bPressuresStale = false;
    m_uStaleRecords = 0;
    m_vResourceShares.clear();
    m_vFreeNotes.clear();
    m_uFreeNotes = 0;
}

void pesNewManagerTourist::MoveCategories(pesCoGemTourismBuilding& building, s32 step)
{
    pesPsGemTourismBuilding* section = building.GetPrototypeSection();
    if (!section || !PushDomain())
        return;
    lua_State* L = m_pLua;
    const s32 top = lua_gettop(L) - 1;
    const std::string name = section->GetName().c_str();
    lua_getfield(L, -1, "Categories");
    if (lua_istable(L, -1))
    {
        const s32 categories = lua_gettop(L);
        lua_pushnil(L);
        while (lua_next(L, categories) != 0)
        {
            const s32 category = lua_gettop(L);
            if (lua_istable(L, category))
            {
                lua_getfield(L, category, name.c_str());
                const bool listed = !lua_isnil(L, -1);
                const bool number = lua_type(L, -1) == LUA_TNUMBER;
                const lua_Number count = number ? lua_tonumber(L, -1) : 0;
                lua_pop(L, 1);
                // A category without a numeric entry for this building name is left alone.
                // Otherwise the entry and Count move together: 3 and 10 become 4 and 11 for step
                // 1; a missing Count starts from 0.
                if (listed && number)
                {
                    lua_pushnumber(L, count + step);
                    lua_setfield(L, category, name.c_str());
                    lua_getfield(L, category, "Count");
                    const lua_Number total = lua_type(L, -1) == LUA_TNUMBER ? lua_tonumber(L, -1) : 0;
                    lua_pop(L, 1);
                    lua_pushnumber(L, total + step);
                    lua_setfield(L, category, "Count");
                }
            }
            lua_pop(L, 1);
        }
    }
    lua_settop(L, top);
}

void pesNewManagerTourist::IncrementCategories(pesCoGemTourismBuilding& building) { MoveCategories(building, 1); }

void pesNewManagerTourist::DecrementCategories(pesCoGemTourismBuilding& building) { MoveCategories(building, -1); }

// The stream holds the number of categories, then for each its name, its number of entries and the
// key and value pairs. The saving and loading branches must keep the same order.
bool pesNewManagerTourist::SerializeCategories(oxStreamIO& stream)
{
    lua_State* L = m_pLua;
    const bool domain = PushDomain();
    const s32 top = domain ? lua_gettop(L) - 1 : 0;
    s32 categories = 0;
    if (domain)
    {
        lua_getfield(L, -1, "Categories");
        // Loading makes a missing Categories table so that the saved counts have a place; saving
        // leaves the domain as it is and writes 0 categories.
        if (!lua_istable(L, -1) && stream.IsLoading())
        {
            lua_pop(L, 1);
            lua_newtable(L);
            lua_pushvalue(L, -1);
            lua_setfield(L, -3, "Categories");
        }
        if (lua_istable(L, -1))
            categories = lua_gettop(L);
    }
    bool ok = true;
    if (!stream.IsLoading())
    {
        std::vector<std::string> names = categories ? PesSortedKeys(L, categories) : std::vector<std::string>();
        u32 count = (u32)names.size();
        ok = stream.SerializeU32(count) == 1;
        for (std::string& name : names)
        {
            lua_getfield(L, categories, name.c_str());
            const s32 category = lua_gettop(L);
            std::vector<std::string> keys =
                lua_istable(L, category) ? PesSortedKeys(L, category) : std::vector<std::string>();
            u32 entries = (u32)keys.size();
            // After a failure the loops run on without writing, because ok comes first in each
            // condition; the Lua stack is still popped step by step.
            ok = ok && PesSerializeKey(stream, name) && stream.SerializeU32(entries) == 1;
            for (std::string& key : keys)
            {
                lua_getfield(L, category, key.c_str());
                s32 value = lua_type(L, -1) == LUA_TNUMBER ? PesToS32(lua_tonumber(L, -1)) : 0;
                lua_pop(L, 1);
                ok = ok && PesSerializeKey(stream, key) && stream.SerializeS32(value) == 1;
            }
            lua_pop(L, 1);
        }
    }
    else
    {
        u32 count = 0;
        ok = stream.SerializeU32(count) == 1 && PesCountFits(stream, count);
        for (u32 c = 0; ok && c < count; ++c)
        {
            std::string name;
            u32 entries = 0;
            ok = PesSerializeKey(stream, name) && stream.SerializeU32(entries) == 1 && PesCountFits(stream, entries);
            // Stays 0 when there is no table to fill; the entries are still read, so the stream
            // ends at the right place for what follows.
            s32 category = 0;
            if (ok && categories)
            {
                lua_getfield(L, categories, name.c_str());
                // An existing category is filled in place: keys that the save does not name keep
                // their values.
                if (!lua_istable(L, -1))
                {
                    lua_pop(L, 1);
                    lua_newtable(L);
                    lua_pushvalue(L, -1);
                    lua_setfield(L, categories, name.c_str());
                }
                category = lua_gettop(L);
            }
            for (u32 e = 0; ok && e < entries; ++e)
            {
                std::string key;
                s32 value = 0;
                ok = PesSerializeKey(stream, key) && stream.SerializeS32(value) == 1;
                if (ok && category)
                {
                    lua_pushinteger(L, value);
                    lua_setfield(L, category, key.c_str());
                }
            }
            if (category)
                lua_pop(L, 1);
        }
    }
    if (domain)
        lua_settop(L, top);
    return ok;
}

bool pesNewManagerTourist::SerializeResources(oxStreamIO& stream)
{
    if (!stream.IsLoading())
        MarkStaleRecords();
    u32 count = (u32)m_vResources.size();
    if (stream.SerializeU32(count) != 1)
        return false;
    if (stream.IsLoading())
    {
        // The smallest record: 32 bytes of fields.
        const u32 left = stream.GetBytesLeft();
        // Checked before ClearResources and resize, so a count that cannot fit leaves the present
        // records as they are. With 100 bytes left at most 3 records pass.
        if (left != 0xFFFFFFFFu && count > left / 32u)
        {
            OX_ERROR("PluginEngineSim",
                     "pesNewManagerTourist::SerializeResources : %u resources, more than the save holds", count);
            return false;
        }
        // This drops the notes as well, so buildings added before the load are later removed
        // through RemoveCurrentFigures.
        ClearResources();
        m_vResources.resize(count);
    }
    for (gtbCoResource& resource : m_vResources)
        if (!resource.Serialize(stream))
            return false;
    return true;
}
