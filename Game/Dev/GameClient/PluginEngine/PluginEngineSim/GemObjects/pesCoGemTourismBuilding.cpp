/*
 * Runs a gem tourism building: who is in it, what it costs and earns, and how it is saved.
 * OnCreate finds the design data in the prototype, and GetCurrentUpgrade picks the record of the
 * current level, without which steps, day changes and admissions do nothing. UpdateStep books
 * costs into the day's budget, and StartNewDay moves that budget into the previous day and the
 * total before charging the new day's wages. Loading takes two stages: Serialize reads the state,
 * then PostLoad settles the references.
 */
#include "pesCoGemTourismBuilding.h"

#include <lua.h>

#include <algorithm>
#include <cstdio>

#include "cbSave.h"
#include "ceEntityPrototype.h"
#include "gtTouristAction.h"
#include "gtbPsRecords.h"
#include "oxLog.h"
#include "oxStreamIO.h"
#include "pesCoGemTourist.h"
#include "pesNewManagerTourist.h"
#include "pesPsGemTourismBuilding.h"

pesCoGemTourismBuilding::pesCoGemTourismBuilding()
{
    BindPool(s_szPoolName);
    SetOwners();
}

pesCoGemTourismBuilding::~pesCoGemTourismBuilding() = default;

// Called on construction and again at the end of PostLoad, since each record's chunk carries an
// owner reference of its own.
void pesCoGemTourismBuilding::SetOwners()
{
    m_Base.m_pOwner = this;
    m_Activity.m_pOwner = this;
    m_Hotel.m_pOwner = this;
    m_CurrentBudgetTurn.m_pOwner = this;
    m_PreviousBudgetTotal.m_pOwner = this;
    m_BudgetTotal.m_pOwner = this;
}

// Fails without a prototype, or when its section is missing or of another class, as the cast then
// gives null.
bool pesCoGemTourismBuilding::OnCreate(ceEntity*, ceEntityPrototype* prototype)
{
    m_pEntityPrototype = prototype;
    m_pPrototype = prototype ? dynamic_cast<pesPsGemTourismBuilding*>(
                                   prototype->GetSectionByName(pesPsGemTourismBuilding::s_szPoolName, true))
                             : nullptr;
    return m_pPrototype != nullptr;
}

// The result points into the prototype's list and is not the caller's to free. The bound is
// checked here because loading tests the level only against E_UPGRADE_COUNT, and this list may be
// shorter: with three upgrades, level 3 gives null.
gtbPsUpgrade* pesCoGemTourismBuilding::GetCurrentUpgrade() const
{
    if (!m_pPrototype || m_uUpgradeLevel >= m_pPrototype->GetUpgrades().size())
        return nullptr;
    return &m_pPrototype->GetUpgrades()[m_uUpgradeLevel];
}

bool pesCoGemTourismBuilding::OnDestroy()
{
    // A copy: detaching a tourist changes the list, and a tourist listed here whose
    // hotel is another building would never leave it.
    const oxVector<pesCoGemTourist*> guests = m_Activity.m_vpTourists;
    m_Activity.m_vpTourists.clear();
    for (pesCoGemTourist* guest : guests)
    {
        // Every listed guest is evicted, but the hotel link is cut only if it leads here; a link
        // to another building stays.
        guest->SetState(pesEGemTouristState_EVICTED);
        if (guest->GetHotel() == this)
            guest->SetHotel(nullptr);
    }
    ClearBalloons();
    m_Activity.m_vpRanked.clear();
    m_Activity.m_vComments.clear();
    return true;
}

void pesCoGemTourismBuilding::SetOpen(bool open)
{
    if (open == m_Base.m_bOpen)
        return;
    // Stored before the manager is told, so that it sees the new state. The test above keeps it
    // from being called when nothing changed.
    m_Base.m_bOpen = open;
    if (m_pManager)
        m_pManager->OnBuildingOpenChanged();
}

// Each condition must hold. With a capacity of 10 the tenth tourist is accepted and the eleventh
// refused; a maintenance state of exactly 0 refuses everyone.
bool pesCoGemTourismBuilding::CanAcceptTourist() const
{
    const gtbPsUpgrade* upgrade = GetCurrentUpgrade();
    if (!upgrade)
        return false;
    return m_Base.m_bOpen && m_Base.m_bActive &&
           (u32)m_Activity.m_vpTourists.size() < upgrade->m_Activity.m_uTouristCapacityPerStep &&
           m_Base.m_iResourceProblem == 0 && m_Activity.m_fMaintenanceState > 0.0f;
}

// Three tourists for 12 places give 0.25. No upgrade or no capacity gives 0 instead of a division
// by zero. The result is not capped, so it passes 1 if more tourists are listed than fit.
void pesCoGemTourismBuilding::UpdateOccupancy()
{
    const gtbPsUpgrade* upgrade = GetCurrentUpgrade();
    const u32 capacity = upgrade ? upgrade->m_Activity.m_uTouristCapacityPerStep : 0;
    m_Activity.m_fOccupancy = capacity == 0 ? 0.0f : (f32)((f64)(u32)m_Activity.m_vpTourists.size() / (f64)capacity);
}

// Does not check capacity; that is the job of CanAcceptTourist. Null and already listed tourists
// are ignored.
void pesCoGemTourismBuilding::AddTourist(pesCoGemTourist* tourist)
{
    oxVector<pesCoGemTourist*>& list = m_Activity.m_vpTourists;
    if (tourist && std::find(list.begin(), list.end(), tourist) == list.end())
        list.push_back(tourist);
    UpdateOccupancy();
}

// Leaves the ranked list alone; ForgetTourist clears the tourist from both.
void pesCoGemTourismBuilding::RemoveTourist(pesCoGemTourist* tourist)
{
    oxVector<pesCoGemTourist*>& list = m_Activity.m_vpTourists;
    auto it = std::find(list.begin(), list.end(), tourist);
    if (it != list.end())
        list.erase(it);
    UpdateOccupancy();
}

void pesCoGemTourismBuilding::ForgetTourist(pesCoGemTourist* tourist)
{
    RemoveTourist(tourist);
    oxVector<pesCoGemTourist*>& ranked = m_Activity.m_vpRanked;
    ranked.erase(std::remove(ranked.begin(), ranked.end(), tourist), ranked.end());
}

// Indexing adds a missing name, so even a read can create a counter, which is then saved. A null
// name shares the counter of the empty one.
s32 pesCoGemTourismBuilding::GetCounter(const char* name) { return m_Counters[name ? name : ""]; }

s32 pesCoGemTourismBuilding::IncCounter(const char* name, s32 amount)
{
    s32& counter = m_Counters[name ? name : ""];
    // Added as unsigned so that overflow wraps: 2147483647 plus 1 becomes -2147483648.
    counter = (s32)((u32)counter + (u32)amount);
    return counter;
}

s32 pesCoGemTourismBuilding::DecCounter(const char* name, s32 amount)
{
    s32& counter = m_Counters[name ? name : ""];
    counter = (s32)((u32)counter - (u32)amount);
    return counter;
}

void pesCoGemTourismBuilding::StartNewDay(lua_State* L, s32 reputationTable)
{
    // Without an upgrade the day is not closed, and its figures run on.
    const gtbPsUpgrade* upgrade = GetCurrentUpgrade();
    if (!upgrade)
        return;
    // Closing: the total's cash flow is the closed day's, its other values sums.
    m_CurrentBudgetTurn.UpdateCash();
    m_PreviousBudgetTotal.CopyValues(m_CurrentBudgetTurn);
    m_BudgetTotal.m_fCashFlow = 0.0f;
    m_BudgetTotal.Add(m_CurrentBudgetTurn);
    // Only after the copy and the sum, which both read the closed day. A day with incomes 500 and
    // expenses 200 raises the total's cash from 1000 to 1300 and sets its cash flow to 300.
    m_CurrentBudgetTurn.Reset();
    // Wages of the four worker kinds.
    for (const gtbPsResource& entry : upgrade->m_vConsumption)
    {
        const s32 id = entry.GetNameId();
        // Relies on the four worker ids being consecutive. Without a Lua state no wages are
        // charged, yet the day has been closed.
        if (id < gtbResourceNameId_worker1 || id > gtbResourceNameId_worker4 || !L)
            continue;
        char key[16];
        // Id 5, worker3, gives "SalaryWorker3".
        std::snprintf(key, sizeof(key), "SalaryWorker%d", id - gtbResourceNameId_worker1 + 1);
        lua_getfield(L, reputationTable, key);
        // The strict type test makes a missing key or a numeric string count as 0.
        const f32 salary = lua_type(L, -1) == LUA_TNUMBER ? (f32)lua_tonumber(L, -1) : 0.0f;
        // Keeps the stack level, so a relative reputationTable still fits on the next turn.
        lua_pop(L, 1);
        m_CurrentBudgetTurn.m_fSalaries += (f32)entry.m_uQuantity * salary;
    }
    AddDomainMoney(-(f64)m_CurrentBudgetTurn.m_fSalaries);
    // Cash is not updated here; the next UpdateStep does that.
    m_CurrentBudgetTurn.m_fExpenses = m_CurrentBudgetTurn.m_fMaintenance + m_CurrentBudgetTurn.m_fSalaries;
}

void pesCoGemTourismBuilding::UpdateStep(u32)
{
    const gtbPsUpgrade* upgrade = GetCurrentUpgrade();
    if (!upgrade)
        return;
    const f32 fallback = (f32)upgrade->m_Base.m_uStepCost;
    const f32 cost = m_pManager ? m_pManager->GetStepCost(*this, fallback) : fallback;
    m_Hotel.m_uSleepQuality = upgrade->m_Hotel.m_uSleepQuality;
    gtbCoBudget& day = m_CurrentBudgetTurn;
    day.m_fMaintenance += cost;
    // Rebuilt from its two parts, so wages are not counted again each step: salaries 30 and three
    // steps at 4 give 42.
    day.m_fExpenses = day.m_fSalaries + day.m_fMaintenance;
    day.UpdateCash();
    AddDomainMoney(-(f64)cost);
    // A problem blocks new tourists only until the next step, unless it is set again.
    m_Base.m_iResourceProblem = 0;
    oxVector<gtbMessage>& comments = m_Activity.m_vComments;
    // A comment with life time 1 reaches 0 and is removed in this step. Only exactly 0 removes, so
    // one that starts at 0 or below stays.
    for (gtbMessage& comment : comments)
        comment.m_iLifeTime = (s32)((u32)comment.m_iLifeTime - 1u);
    comments.erase(std::remove_if(comments.begin(), comments.end(),
                                  [](const gtbMessage& comment) { return comment.m_iLifeTime == 0; }),
                   comments.end());
    // Visitors count for one step, which makes the capacity a limit per step; hotel guests stay
    // until removed. The occupancy keeps its last value.
    if (!upgrade->m_Base.m_bIsHotel)
        m_Activity.m_vpTourists.clear();
}

// One routine reads and writes, so the order of calls is the save format. Version 2 added the
// previous day's budget and version 3 the counters; new fields belong at the end behind a version
// test.
bool pesCoGemTourismBuilding::Serialize(oxStreamIO& stream, cbSave* save)
{
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    if (!tag.IsValid())
        return false;
    const u16 version = tag.GetVersion();
    if (version < 1)
        return true;
    const bool reading = stream.IsLoading();
    if (!m_Base.Serialize(stream, save) || !m_Activity.Serialize(stream, save) || !m_Hotel.Serialize(stream, save) ||
        !m_CurrentBudgetTurn.Serialize(stream, save) || !m_BudgetTotal.Serialize(stream, save))
        return false;
    // Action references name no object a load could check: written as held, read and dropped.
    u32 actions = reading ? 0u : (u32)m_vpActions.size();
    if (stream.SerializeU32(actions) != 1)
        return false;
    if (reading)
    {
        const u32 left = tag.GetBytesLeft();
        // A reference takes four bytes, so 40 bytes left allow at most ten. Checking first avoids
        // a long loop on a damaged count.
        if (left != cbSerializeTag::E_SIZE_UNKNOWN && actions > left / 4u)
        {
            OX_ERROR("PluginEngineSim",
                     "pesCoGemTourismBuilding::Serialize : %u action references, more than the chunk holds", actions);
            return false;
        }
        m_vpActions.clear();
        for (u32 i = 0; i < actions; ++i)
        {
            u32 dropped = 0;
            if (stream.SerializeU32(dropped) != 1)
                return false;
        }
    }
    else
        for (gtAction* action : m_vpActions)
        {
            if (save)
                save->SerializePointer(action);
            else
            {
                // A zero word stands in for the reference, so the data still matches the count
                // written before.
                u32 none = 0;
                stream.SerializeU32(none);
            }
        }
    if (stream.SerializeU32(m_uUpgradeLevel) != 1)
        return false;
    // A bad level does not fail the load; the rest is still read.
    if (reading && m_uUpgradeLevel >= E_UPGRADE_COUNT)
    {
        OX_ERROR("PluginEngineSim", "pesCoGemTourismBuilding::Serialize : upgrade level %u refused, 0 used",
                 m_uUpgradeLevel);
        m_uUpgradeLevel = 0;
    }
    // Done before the version tests, so that an older save leaves these empty instead of keeping
    // earlier values.
    if (reading)
    {
        m_PreviousBudgetTotal.Reset();
        m_Counters.clear();
    }
    if (version >= 2 && !m_PreviousBudgetTotal.Serialize(stream, save))
        return false;
    if (version < 3)
        return true;
    u32 count = (u32)m_Counters.size();
    if (stream.SerializeU32(count) != 1)
        return false;
    if (!reading)
    {
        for (auto& entry : m_Counters)
        {
            oxFixedString name(entry.first.c_str());
            s32 value = entry.second;
            if (!name.Serialize(stream) || stream.SerializeS32(value) != 1)
                return false;
        }
        return true;
    }
    // A counter takes at least its name's length word and its value.
    const u32 left = tag.GetBytesLeft();
    if (left != cbSerializeTag::E_SIZE_UNKNOWN && count > left / 8u)
    {
        OX_ERROR("PluginEngineSim", "pesCoGemTourismBuilding::Serialize : %u counters, more than the chunk holds",
                 count);
        return false;
    }
    for (u32 i = 0; i < count; ++i)
    {
        oxFixedString name;
        s32 value = 0;
        if (!name.Serialize(stream) || stream.SerializeS32(value) != 1)
            return false;
        // If a name occurs twice, the later value wins.
        m_Counters[name.c_str()] = value;
    }
    return true;
}

// Every FixReferences call must come before SetOwners, which has the last word on the owner.
void pesCoGemTourismBuilding::PostLoad(cbSave*)
{
    m_Base.FixReferences();
    m_Activity.FixReferences();
    m_Hotel.FixReferences();
    m_CurrentBudgetTurn.FixReferences();
    m_PreviousBudgetTotal.FixReferences();
    m_BudgetTotal.FixReferences();
    // The records belong to this building whatever the save named.
    SetOwners();
}
