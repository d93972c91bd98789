// The gem domain's "GemDomain" table for the scripts: the business figures of the
// current and last month over the domain and its members, tourists and workers,
// and one entry per activity and per park entrance.
#include <cmath>

#include <lua.h>

#include "ceEntity.h"
#include "ceEntityPrototype.h"
#include "cePrototypeSection.h"
#include "mpBaseVariable.h"
#include "oxLog.h"
#include "oxString.h"
#include "sgmCoCompanyAgent.h"
#include "sgmCompany.h"
#include "sgmGemManager.h"
#include "stoCoGemCompany.h"
#include "stoCoGemDomain.h"
#include "scHistoLua.h"
#include "stoCoGemTourismJobProvider.h"
#include "stoCoParkEntrance.h"
#include "stoCoTouristActivity.h"
#include "stoPsTouristActivity.h"
#include "stoRecordChunk.h"

namespace
{
constexpr s32 kDomainViewSection = 32; // VIEW

// Looks up another component on the same entity. The static_cast relies on E_COMPONENT_TYPE being
// the type number of the class asked for. A null component or one without an entity gives null, so
// callers can chain lookups without checks of their own.
template <class Component>
Component* DomainLuaPartOf(const ceComponent* component)
{
    ceEntity* entity = component ? component->GetEntity() : nullptr;
    return entity ? static_cast<Component*>(entity->GetComponent(Component::E_COMPONENT_TYPE)) : nullptr;
}

// Goes from the component's entity to its company agent, then its company, then that company's gem
// manager. A missing link gives null, and the callers then leave out the gem manager's fields.
sgmGemManager* DomainGemManager(const ceComponent* component)
{
    const auto* agent = DomainLuaPartOf<sgmCoCompanyAgent>(component);
    const sgmCompany* company = agent ? agent->GetCompany() : nullptr;
    return company ? company->GetGemManager() : nullptr;
}

// Turns a stack position counted from the top into one counted from the bottom, which later pushes
// do not shift. With five values on the stack, -1 becomes 5, while a positive index stays as it
// is. Meant for stack positions, not for Lua's pseudo-indices.
s32 DomainAbsIndex(lua_State* L, s32 index) { return index < 0 ? lua_gettop(L) + index + 1 : index; }

// A figure written as an integer: its whole part within the 32-bit range.
lua_Integer DomainWhole(f64 value) { return (lua_Integer)scHistoClampedInteger(value); }

// The table index must be absolute: the value is pushed first, so an index relative to the top
// would then point one slot off. lua_setfield pops the value, which leaves the stack height
// unchanged.
void DomainSetInteger(lua_State* L, s32 table, const char* key, lua_Integer value)
{
    lua_pushinteger(L, value);
    lua_setfield(L, table, key);
}

// Adds a record by the park-entrance rule (entrances) or the activity rule.
void DomainAddRecord(stoDomainBusinessFigures& figures, const stoGemCashFlowRecord& r, bool entranceColumns)
{
    // Both upkeep kinds share one column, and salaries are kept apart but count as expenses. With
    // sales 100, upkeeps 10 and 20 and salaries 30, upkeep grows by 30, expenses by 60 and incomes
    // by 100.
    const f32 upkeep = r.m_fTimeSlotUpkeeps + r.m_fGlobalUpkeeps;
    (entranceColumns ? figures.m_fParkEntranceIncomes : figures.m_fActivityIncomes) += r.m_fActivitySales;
    (entranceColumns ? figures.m_fParkEntranceUpkeep : figures.m_fActivityUpkeep) += upkeep;
    figures.m_fSalaries += r.m_fActivitySalaries;
    figures.m_fTotalExpenses += r.m_fTimeSlotUpkeeps + r.m_fGlobalUpkeeps + r.m_fActivitySalaries;
    figures.m_fTotalIncomes += r.m_fActivitySales;
    // The cash flow is the record's own balance, not incomes minus expenses worked out here, so a
    // change to the totals above does not reach it.
    figures.m_fCashflow += r.m_fGrossBalance;
}

// Both months of a company: current and last, or its own current and own last.
void DomainAddCompany(stoDomainBusinessFigures& current, stoDomainBusinessFigures& last, const stoCoGemCompany& company,
                      bool own, bool entranceColumns)
{
    stoGemCashFlowRecord record;
    if (company.GetCashFlowRecord(own ? stoECashFlowPeriod_OWN_CURRENT_MONTH : stoECashFlowPeriod_CURRENT_MONTH,
                                  record))
        DomainAddRecord(current, record, entranceColumns);
    // The record is reused for the second query, so it is reset first; otherwise current-month
    // values could remain in fields the second call does not fill.
    record = stoGemCashFlowRecord();
    if (company.GetCashFlowRecord(own ? stoECashFlowPeriod_OWN_LAST_MONTH : stoECashFlowPeriod_LAST_MONTH, record))
        DomainAddRecord(last, record, entranceColumns);
}

// Adds to the figures instead of setting them, so calls for several members and for the domain
// itself build one sum. Worker types run from 1 to 4 and land in slots 0 to 3; a type without a
// job adds nothing.
void DomainAddWorkers(stoDomainTouristFigures& figures, stoCoGemTourismJobProvider& jobs)
{
    for (u32 type = 1; type <= 4; ++type)
        if (const stoGemTourismJob* job = jobs.FindJobType(type))
        {
            figures.m_auCurrentWorkers[type - 1] += job->GetCurrentWorkers();
            figures.m_auMaxWorkers[type - 1] += job->m_uMaxWorkers;
        }
}

void DomainWriteBusiness(lua_State* L, s32 table, const stoDomainBusinessFigures& f)
{
    // The keys are what the scripts look up, so renaming one here means changing its readers too.
    const struct
    {
        const char* key;
        f32 value;
    } rows[] = {{"ParkEntranceIncomes", f.m_fParkEntranceIncomes},
                {"ActivityIncomes", f.m_fActivityIncomes},
                {"TotalIncomes", f.m_fTotalIncomes},
                {"Salaries", f.m_fSalaries},
                {"ParkEntranceUpkeep", f.m_fParkEntranceUpkeep},
                {"ActivityUpkeep", f.m_fActivityUpkeep},
                {"TotalExpenses", f.m_fTotalExpenses},
                {"Cashflow", f.m_fCashflow},
                {"Cash", f.m_fCash}};
    // Each figure is cut to its whole part separately, so a written total can differ from the sum
    // of the written parts: 10.6 and 10.6 show as 10 and 10, but their total of 21.2 shows as 21.
    for (const auto& row : rows)
        DomainSetInteger(L, table, row.key, DomainWhole(row.value));
}

void DomainWriteTourists(lua_State* L, s32 table, const stoDomainTouristFigures& f)
{
    // Holds the longest key built below, "ExpenditureTouristR4", at 20 characters plus the
    // terminator. A longer prefix has to fit too, as snprintf would cut the key short.
    char key[32];
    const struct
    {
        const char* prefix;
        const u32* values;
    } counts[] = {{"NbTourist", f.m_auTourists}, {"NbWorker", f.m_auCurrentWorkers}, {"MaxWorker", f.m_auMaxWorkers}};
    for (const auto& count : counts)
    {
        // Tourists are split by richness and workers by type, so keys read "NbTouristR1" but
        // "NbWorkerT1" and "MaxWorkerT1". Comparing pointers is enough because the rows point at
        // the arrays of f itself.
        const char* letter = count.values == f.m_auTourists ? "R" : "T";
        lua_Integer total = 0;
        for (u32 i = 0; i < 4; ++i)
        {
            std::snprintf(key, sizeof(key), "%s%s%u", count.prefix, letter, i + 1);
            DomainSetInteger(L, table, key, (lua_Integer)count.values[i]);
            total += (lua_Integer)count.values[i];
        }
        std::snprintf(key, sizeof(key), "%sTotal", count.prefix);
        DomainSetInteger(L, table, key, total);
    }
    f32 spent = 0.0f;
    for (u32 i = 0; i < 4; ++i)
    {
        std::snprintf(key, sizeof(key), "ExpenditureTouristR%u", i + 1);
        DomainSetInteger(L, table, key, DomainWhole(f.m_afExpenditure[i]));
        spent += f.m_afExpenditure[i];
    }
    // Summed before the fraction is dropped: four amounts of 0.6 each show as 0, yet the total of
    // 2.4 shows as 2.
    DomainSetInteger(L, table, "ExpenditureTouristTotal", DomainWhole(spent));
}

// A new sub-table at key of the table, left on the stack; its index.
s32 DomainSubTable(lua_State* L, s32 table, const char* key)
{
    lua_newtable(L);
    // lua_setfield pops the value it stores, so a second reference is pushed first. The one that
    // remains lets the caller fill the table by index, and the caller must remove it later.
    lua_pushvalue(L, -1);
    lua_setfield(L, table, key);
    return lua_gettop(L);
}
} // namespace

void stoCoGemDomain::FillActivityLuaTable(lua_State* L, s32 tableIndex, s32 index, const stoCoTouristActivity* activity,
                                          const stoCoGemTourismJobProvider* jobs, const stoCoGemCompany* company)
{
    // Without an activity nothing is pushed or stored, so the parent table keeps whatever it held
    // at that key.
    if (!L || !activity)
        return;
    // Resolved before the new table is pushed, since the push would make a negative index refer to
    // another slot.
    const s32 parent = DomainAbsIndex(L, tableIndex);
    lua_newtable(L);
    const s32 entry = lua_gettop(L);
    DomainSetInteger(L, entry, "Price", DomainWhole(activity->GetPrice()));
    DomainSetInteger(L, entry, "TouristCount", (lua_Integer)activity->GetAvgTouristPerSlotToday());
    const stoPsTouristActivity* section = activity->GetSection();
    DomainSetInteger(L, entry, "TouristMax", section ? (lua_Integer)section->GetCustomerCapacity() : 0);
    DomainSetInteger(L, entry, "MaxJobs", jobs ? (lua_Integer)jobs->GetNbMaxWorkers() : 0);
    DomainSetInteger(L, entry, "CurrentJobs", jobs ? (lua_Integer)jobs->GetNbCurrentWorkers() : 0);
    // Stays as constructed when there is no company, so "Incomes" is written in either case.
    stoGemCashFlowRecord own;
    if (company)
        company->GetCashFlowRecord(stoECashFlowPeriod_OWN_CURRENT_MONTH, own);
    DomainSetInteger(L, entry, "Incomes", DomainWhole(own.m_fActivitySales));
    ceEntity* entity = activity->GetEntity();
    DomainSetInteger(L, entry, "EntityID", entity ? (lua_Integer)entity->GetIndex() : 0);
    ceEntityPrototype* prototype = entity ? entity->GetPrototype() : nullptr;
    cePrototypeSection* view = prototype ? prototype->GetSection(kDomainViewSection, true) : nullptr;
    mpBaseVariable* key = view ? view->GetProperty("View/NameKey") : nullptr;
    // The key ends up empty when the entity, prototype, view section or property is missing. After
    // a failed conversion the string is replaced, so no partial text reaches the scripts.
    oxString name;
    if (!key || !key->ToString(name))
        name = oxString();
    lua_pushstring(L, name.c_str());
    lua_setfield(L, entry, "NameKey");
    DomainSetInteger(L, entry, "CustomerPercentage", DomainWhole(activity->GetCustomerPercentage()));
    // Both branches pop the finished entry and leave the stack as the caller had it. Index 0
    // selects the named sub-table, which is how a park entrance nests its activity.
    if (index > 0)
        lua_rawseti(L, parent, index);
    else
        lua_setfield(L, parent, "Activity");
}

void stoCoGemDomain::AddToParkEntranceLuaTable(lua_State* L, s32 tableIndex, s32 index, stoCoParkEntrance* entrance,
                                               bool withoutActivity) const
{
    if (!L || !entrance)
        return;
    const s32 parent = DomainAbsIndex(L, tableIndex);
    lua_newtable(L);
    const s32 entry = lua_gettop(L);
    // Without a gem manager the entry remains an empty table but is still stored, so the list gets
    // no hole at this index.
    if (sgmGemManager* gem = DomainGemManager(this))
    {
        gem->GetLuaInfo(L, entry, entrance);
        if (!withoutActivity)
        {
            const auto* activity = DomainLuaPartOf<stoCoTouristActivity>(entrance);
            OX_ASSERT_TEXT((nullptr != activity), kstoRecordModule, "( NULL != pCoActivity )",
                           "stoCoGemDomain::AddToParkEntranceLuaTable : park entrance component has no tourist "
                           "activity component associated with");
            const auto* company = DomainLuaPartOf<stoCoGemCompany>(entrance);
            OX_ASSERT_TEXT((nullptr != company), kstoRecordModule, "( NULL != pCoSmallCompany )",
                           "stoCoGemDomain::AddToParkEntranceLuaTable : park entrance component has no gem small "
                           "component component associated with");
            const auto* jobs = DomainLuaPartOf<stoCoGemTourismJobProvider>(entrance);
            OX_ASSERT_TEXT((nullptr != jobs), kstoRecordModule, "( NULL != pCoJobProvider )",
                           "stoCoGemDomain::AddToParkEntranceLuaTable : park entrance component has no gem job "
                           "provider component associated with");
            // All three parts are required here, although the callee accepts null jobs or company.
            // If one is missing, the entry simply has no "Activity" sub-table.
            if (activity && company && jobs)
                FillActivityLuaTable(L, entry, 0, activity, jobs, company);
        }
    }
    // Stores whatever is on top of the stack, which must be the entry. Calls made since it was
    // created therefore have to leave the stack height as they found it.
    lua_rawseti(L, parent, index);
}

// Builds the sub-tables first, sums money, workers and tourists over the members and then the
// domain, and writes the totals last. Returns false, with nothing changed, when the index holds no
// table; missing components only leave out their share and the result is still true.
bool stoCoGemDomain::GetLuaInfo(lua_State* L, s32 tableIndex) const
{
    if (!L || !lua_istable(L, tableIndex))
        return false;
    const s32 table = DomainAbsIndex(L, tableIndex);
    // The sub-tables below stay on the stack while they are filled by index; this height is what
    // removes them all at the end.
    const s32 top = lua_gettop(L);
    const s32 business = DomainSubTable(L, table, "Business");
    const s32 currentTable = DomainSubTable(L, business, "CurrentMonth");
    const s32 lastTable = DomainSubTable(L, business, "LastMonth");
    const s32 touristTable = DomainSubTable(L, business, "Tourist");
    const s32 activityTable = DomainSubTable(L, business, "Activity");
    const s32 entranceTable = DomainSubTable(L, business, "ParkEntrance");
    stoDomainBusinessFigures current, last;
    stoDomainTouristFigures tourists;

    // Advances only when an entry is written, so skipped activities leave no gaps and scripts can
    // walk the list from 1.
    s32 index = 1;
    for (stoCoTouristActivity* activity : m_vpActivities)
    {
        OX_ASSERT_TEXT((nullptr != activity), kstoRecordModule, "( NULL != pCoActivity )",
                       "stoCoGemDomain::GetLuaInfo : NULL tourist activity component found");
        if (!activity)
            continue;
        const auto* company = DomainLuaPartOf<stoCoGemCompany>(activity);
        OX_ASSERT_TEXT((nullptr != company), kstoRecordModule, "( NULL != pCoSmallCompany )",
                       "stoCoGemDomain::GetLuaInfo : tourist activity component has no gem small component component "
                       "associated with");
        if (!company)
            continue;
        // An activity on the same entity as a park entrance leaves its money to the entrance loop
        // below, which keeps it from being added twice; its workers are still counted here. If
        // that entrance is not selectable, the activity is skipped entirely.
        const stoCoParkEntrance* entrance = DomainLuaPartOf<stoCoParkEntrance>(activity);
        if (!entrance)
            DomainAddCompany(current, last, *company, false, true);
        else if (!IsSelectableParkEntrance(entrance))
            continue;
        auto* jobs = DomainLuaPartOf<stoCoGemTourismJobProvider>(activity);
        OX_ASSERT_TEXT((nullptr != jobs), kstoRecordModule, "( NULL != pCoJobProvider )",
                       "stoCoGemDomain::GetLuaInfo : tourist activity component has no gem job provider component "
                       "associated with");
        // Comes after the company was added, so an activity without a job provider still counts in
        // the money but has no workers and no entry.
        if (!jobs)
            continue;
        DomainAddWorkers(tourists, *jobs);
        FillActivityLuaTable(L, activityTable, index++, activity, jobs, company);
    }

    index = 1;
    for (stoCoParkEntrance* entrance : m_vpParkEntrances)
    {
        OX_ASSERT_TEXT((nullptr != entrance), kstoRecordModule, "( NULL != pCoParkEntrance )",
                       "stoCoGemDomain::GetLuaInfo : NULL park entrance component found");
        // Same test as in the activity loop, so an entrance that is not selectable is missing from
        // both lists and from the totals.
        if (!entrance || !IsSelectableParkEntrance(entrance))
            continue;
        const auto* company = DomainLuaPartOf<stoCoGemCompany>(entrance);
        OX_ASSERT_TEXT((nullptr != company), kstoRecordModule, "( NULL != pCoSmallCompany )",
                       "stoCoGemDomain::GetLuaInfo : park entrance component has no gem small component component "
                       "associated with");
        if (!company)
            continue;
        // Only the money is added here; the workers of an entrance's activity belong to the
        // activity loop.
        DomainAddCompany(current, last, *company, false, false);
        AddToParkEntranceLuaTable(L, entranceTable, index++, entrance, false);
    }

    const auto* company = DomainLuaPartOf<stoCoGemCompany>(this);
    OX_ASSERT_TEXT((nullptr != company), kstoRecordModule, "( NULL != pCoSmallCompany )",
                   "stoCoGemDomain::GetLuaInfo : gem domain component has no gem small component component associated "
                   "with");
    // Uses the own-month periods because the members' money was added above and the domain also
    // gathers their cash flow; the full periods could count it twice.
    if (company)
        DomainAddCompany(current, last, *company, true, false);
    auto* jobs = DomainLuaPartOf<stoCoGemTourismJobProvider>(this);
    OX_ASSERT_TEXT((nullptr != jobs), kstoRecordModule, "( NULL != pCoJobProvider )",
                   "stoCoGemDomain::GetLuaInfo : gem domain component has no gem job provider component associated "
                   "with");
    if (jobs)
        DomainAddWorkers(tourists, *jobs);
    // Tourist counts and spending come from the domain's own activity component alone, not from
    // the members. Without it these figures are all written as 0.
    const auto* activity = DomainLuaPartOf<stoCoTouristActivity>(this);
    OX_ASSERT_TEXT((nullptr != activity), kstoRecordModule, "( NULL != pCoActivity )",
                   "stoCoGemDomain::GetLuaInfo : gem domain component has no tourist activity component associated "
                   "with");
    if (activity)
        for (u32 r = 1; r <= 4; ++r)
        {
            // Richness runs from 1 to 4 and the arrays from 0 to 3, so richness 4 goes to slot 3.
            tourists.m_auTourists[r - 1] += activity->GetClientsOfRichness(r);
            tourists.m_afExpenditure[r - 1] += (f32)activity->GetIncomeOfRichness(r);
        }

    DomainWriteBusiness(L, currentTable, current);
    DomainWriteBusiness(L, lastTable, last);
    DomainWriteTourists(L, touristTable, tourists);
    // Drops the six sub-table references; the tables live on as fields of their parents. The
    // absolute index of the caller's table stays valid for the writes below.
    lua_settop(L, top);
    if (sgmGemManager* gem = DomainGemManager(this))
        gem->FillLuaInfo(L, table);
    // Written after the gem manager's fields, so the domain's name replaces any "Name" set there.
    lua_pushstring(L, m_strName.c_str());
    lua_setfield(L, table, "Name");
    return true;
}
