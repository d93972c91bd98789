/*
 * Keeps the money records of one tourism building, from daily costs to past periods. OnNewDay
 * turns monthly upkeep and salaries into whole accrued units plus a carried fraction.
 * UpdateCashFlow empties those amounts, together with the building's pending income, into one flow
 * that joins the current period and then goes either to the parent domain's company or to the
 * account. ResetCashFlow rolls the current period into the previous one and the total, then sets
 * the difficulty alert. The own periods hold the building's flows alone, while a domain's current
 * period also takes in those of its children.
 */
#include "stoCoGemTourismSmallCompany.h"

#include <cfloat>
#include <cmath>

#include <lua.h>

#include "ceEntity.h"
#include "ceEntityPrototype.h"
#include "cmeMessage.h"
#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "oxLog.h"
#include "saCoSimAlert.h"
#include "scBudgetAccount.h"
#include "scBudgetManager.h"
#include "scHistoLua.h"
#include "sgmCoCompanyAgent.h"
#include "sgmCompany.h"
#include "stCoTransportLine.h"
#include "stoCoGemDomain.h"
#include "stoCoGemTourismJobProvider.h"
#include "stoCoParkEntrance.h"
#include "stoCoTouristActivity.h"
#include "stoCoTouristHotel.h"
#include "stoCoWorkerBarrack.h"
#include "stoPsGemTourismSmallCompany.h"
#include "stoPsTouristActivity.h"
#include "stoRecordChunk.h"
#include "stoTouristManager.h"

namespace
{
constexpr s32 kSmallCompanyAlertType = 69; // SACOSIMALERT
constexpr s32 kSmallCompanyLuaMessage = 13;
// Every month counts as 30 days, so one day takes a thirtieth of the monthly amount.
constexpr f64 kDaysPerMonth = 30.0;
// The least bytes of a record's chunk: its header and version.
constexpr u32 kPeriodChunkBytes = 4;

// A 64-bit amount in single precision; beyond the range it is kept to the largest float.
f32 SmallCompanyFloat(f64 value)
{
    // Casting a double beyond the float range is undefined in C++, so both ends are cut off first.
    // A NaN fails both tests and stays a NaN.
    if (value > (f64)FLT_MAX)
        return FLT_MAX;
    if (value < -(f64)FLT_MAX)
        return -FLT_MAX;
    return (f32)value;
}

// The cast is unchecked: it relies on the component stored under E_COMPONENT_TYPE being of the
// class asked for. A null entity gives null, so callers need to test only the result.
template <class Component>
Component* SmallCompanyPart(const ceEntity* entity)
{
    return entity ? static_cast<Component*>(entity->GetComponent(Component::E_COMPONENT_TYPE)) : nullptr;
}

// The small company of a domain's entity, asserted when missing.
stoCoGemCompany* DomainCompany(const stoCoGemDomain* domain)
{
    auto* company = SmallCompanyPart<stoCoGemCompany>(domain->GetEntity());
    OX_ASSERT_TEXT((nullptr != company), kstoRecordModule, "( NULL != pCoSmallCompany )",
                   "stoCoGemTourismSmallCompany::UpdateCashFlow : a gem domain component has no gem budget component "
                   "associated with");
    // Null can still come back after the assertion, which is why UpdateCashFlow tests the result
    // before using it.
    return company;
}
} // namespace

// The section of a small company, through its pointer.
class stoSmallCompanySectionAccess
    : public mpAggregationAccessMethod<stoCoGemTourismSmallCompany, stoPsGemTourismSmallCompany>
{
public:
    stoPsGemTourismSmallCompany* GetMember(stoCoGemTourismSmallCompany* company) const override
    {
        // The access method must answer a non-const pointer while GetSection gives a const one,
        // hence the cast.
        return company ? const_cast<stoPsGemTourismSmallCompany*>(company->GetSection()) : nullptr;
    }
};

// One of the three periods of a small company.
class stoSmallCompanyPeriodAccess : public mpAggregationAccessMethod<stoCoGemTourismSmallCompany, stoCashFlowPeriod>
{
public:
    explicit stoSmallCompanyPeriodAccess(stoECashFlowPeriod period) : m_ePeriod(period) {}
    stoCashFlowPeriod* GetMember(stoCoGemTourismSmallCompany* company) const override
    {
        if (!company)
            return nullptr;
        const stoCashFlowPeriod& record = m_ePeriod == stoECashFlowPeriod_CURRENT_MONTH ? company->GetCurrentPeriod()
                                          : m_ePeriod == stoECashFlowPeriod_LAST_MONTH  ? company->GetPreviousPeriod()
                                                                                        : company->GetTotalPeriod();
        return const_cast<stoCashFlowPeriod*>(&record);
    }

private:
    stoECashFlowPeriod m_ePeriod;
};

MP_IMPLEMENT_PROPERTY_SET(stoCoGemTourismSmallCompany)
MP_IMPLEMENT_PROPERTY_ACCESSORS(stoCoGemTourismSmallCompany, GetProperties)

void stoCoGemTourismSmallCompany::s_FillPropertySet(mpPropertySet<stoCoGemTourismSmallCompany>& set)
{
    set.Aggregate(stoPsGemTourismSmallCompany::s_GetPropertySet(), mpMakeAccessMethod<stoSmallCompanySectionAccess>(),
                  "GemTourismSmallCompany/Prototype");
    // The total period has no enumeration value of its own: any other value names it.
    const struct
    {
        const char* m_szPath;
        stoECashFlowPeriod m_ePeriod;
    } periods[] = {{"GemTourismSmallCompany/CurrentPeriod", stoECashFlowPeriod_CURRENT_MONTH},
                   {"GemTourismSmallCompany/PreviousPeriod", stoECashFlowPeriod_LAST_MONTH},
                   {"GemTourismSmallCompany/TotalPeriod", stoECashFlowPeriod_OWN_CURRENT_MONTH}};
    for (const auto& period : periods)
        set.Aggregate(stoCashFlowPeriod::s_GetPropertySet(),
                      mpMakeAccessMethod<stoSmallCompanyPeriodAccess>(period.m_ePeriod), period.m_szPath);
}

stoCoGemTourismSmallCompany::stoCoGemTourismSmallCompany() { BindPool("STOCOGEMTOURISMSMALLCOMPANY"); }

stoCoGemTourismSmallCompany::~stoCoGemTourismSmallCompany() = default;

// Without a prototype, or with a section of another class, m_pSection becomes null and the upkeep
// code then counts a base cost of 0.
bool stoCoGemTourismSmallCompany::OnCreate(ceEntity* entity, ceEntityPrototype* prototype)
{
    stoCoGemCompany::OnCreate(entity, prototype);
    cePrototypeSection* section =
        prototype ? prototype->GetSection(stoPsGemTourismSmallCompany::E_SECTION_TYPE, true) : nullptr;
    m_pSection = dynamic_cast<stoPsGemTourismSmallCompany*>(section);
    for (stoCashFlowPeriod* record :
         {&m_oCurrentPeriod, &m_oPreviousPeriod, &m_oTotalPeriod, &m_oOwnCurrentPeriod, &m_oOwnPreviousPeriod})
        record->Clear();
    return true;
}

// Splits a thirtieth of the monthly amount so that accrued grows by whole units only and the rest
// waits in carry. With 45 a month the daily share is 1.5: the first day adds 1 and leaves a carry
// of 0.5; the second adds 1, brings the carry to 1.0 and moves that unit over, so accrued stands
// at 3 and the carry at 0.
void stoCoGemTourismSmallCompany::Accrue(f64 monthly, f32& accrued, f32& carry, const char* what)
{
    // The range test is negated so that a NaN, which fails both comparisons, is caught here as
    // well.
    if (!(monthly >= 0.0 && monthly <= (f64)FLT_MAX))
    {
        // Upkeep and salaries share this flag, so only the first bad amount of either kind is
        // logged; later ones are still booked as 0.
        if (!m_bReportedNegative)
            OX_ERROR(kstoRecordModule, "stoCoGemTourismSmallCompany::OnNewDay : monthly %s of %g booked as 0", what,
                     monthly);
        m_bReportedNegative = true;
        monthly = 0.0;
    }
    const f32 daily = (f32)((f64)(f32)monthly / kDaysPerMonth);
    const f32 whole = std::trunc(daily);
    accrued += whole;
    // A loaded carry outside [0, 1) would move whole units forever.
    if (!(carry >= 0.0f) || !std::isfinite(carry))
        carry = 0.0f;
    carry = (daily - whole) + carry;
    const f32 moved = std::trunc(carry);
    carry -= moved;
    accrued += moved;
}

// Upkeep accrues for any entity, salaries only for one with a job provider. Without a budget
// manager the salaries come to 0 and the carry stays in use. The bool has no effect here.
void stoCoGemTourismSmallCompany::OnNewDay(bool)
{
    const f32 section = m_pSection ? m_pSection->GetUpkeepCostPerMonth() : 0.0f;
    const f32 monthlyUpkeep = section + GetExtraMonthlyUpkeep();
    Accrue((f64)monthlyUpkeep, m_fAccruedUpkeep, m_fUpkeepCarry, "upkeep");
    const auto* jobs = SmallCompanyPart<stoCoGemTourismJobProvider>(GetEntity());
    if (!jobs)
        return;
    const scBudgetManager* budget = scBudgetManager::s_FindInstance();
    const f64 salaries = budget ? budget->GetGemJobProviderSalaryCost(jobs) : 0.0;
    Accrue(salaries, m_fAccruedSalaries, m_fSalaryCarry, "salaries");
}

// Looks once for a transport line among the members of the entity's company and keeps it in
// mutable fields. m_iLineSearch is 0 before the search, 1 while a line is kept and -1 when there
// is none; at -1 the answer is null without a new search.
const stCoTransportLine* stoCoGemTourismSmallCompany::CurrentLine() const
{
    const auto* agent = SmallCompanyPart<sgmCoCompanyAgent>(GetEntity());
    const sgmCompany* company = agent ? agent->GetCompany() : nullptr;
    if (m_iLineSearch == 0)
    {
        m_iLineSearch = -1;
        if (company)
            for (const sgmCoCompanyAgent* member : company->GetMembers())
                if (const auto* line = member ? SmallCompanyPart<stCoTransportLine>(member->GetEntity()) : nullptr)
                {
                    m_pLine = line;
                    m_iLineSearch = 1;
                    break;
                }
    }
    if (m_iLineSearch != 1)
        return nullptr;
    // The kept line is read only while a member of the company still carries it.
    if (company)
        for (const sgmCoCompanyAgent* member : company->GetMembers())
            if (member && SmallCompanyPart<stCoTransportLine>(member->GetEntity()) == m_pLine)
                return m_pLine;
    // No member carries the kept line any more. Only its address was compared above, so a line
    // that no longer exists is not read.
    m_pLine = nullptr;
    m_iLineSearch = -1;
    return nullptr;
}

// The company line's upkeep counts for every entity that has one; the surcharge for added capacity
// needs an activity with dynamic parameters.
f32 stoCoGemTourismSmallCompany::GetExtraMonthlyUpkeep() const
{
    const stCoTransportLine* line = CurrentLine();
    f32 extra = line ? (f32)line->GetUpkeepCost() : 0.0f;
    const auto* activity = SmallCompanyPart<stoCoTouristActivity>(GetEntity());
    const stoPsDynamicActivityParameters* dynamic = activity ? activity->GetDynamicParameters() : nullptr;
    if (!dynamic)
        return extra;
    const u32 capacity = activity->GetEffectiveMaxClients();
    const u32 base = activity->GetSection() ? activity->GetSection()->GetCustomerCapacity() : 0;
    // Both values are unsigned, so this test also keeps the subtraction below from wrapping when
    // the capacity is under the base.
    if (capacity > base)
    {
        const f32 upkeep = m_pSection ? m_pSection->GetUpkeepCostPerMonth() : 0.0f;
        // The percentage applies per client above the base. With an upkeep of 1000, 2 percent, a
        // base of 50 and a capacity of 60, the increase is 1000 * 2 * 10 / 100 = 200.
        const f32 increase = upkeep * dynamic->GetUpkeepIncreasePercentage() * (f32)(capacity - base) / 100.0f;
        extra += increase;
    }
    return extra;
}

// Adds to the current period but not to the own one, which keeps a domain's own result apart from
// its children's. The child's m_oLastCashFlow must be finished before this call, as it is in
// UpdateCashFlow. A child without a small company is ignored.
void stoCoGemTourismSmallCompany::AddChildCashFlow(ceEntity* child)
{
    const auto* company = dynamic_cast<const stoCoGemTourismSmallCompany*>(SmallCompanyPart<stoCoGemCompany>(child));
    if (company)
        m_oCurrentPeriod.Add(company->GetLastCashFlow());
}

// Closes the amounts gathered since the last booking into m_oLastCashFlow, books that flow here,
// and hands it on by one of two ways: to the parent domain's company or straight to the account.
void stoCoGemTourismSmallCompany::UpdateCashFlow()
{
    ceEntity* entity = GetEntity();
    auto* entrance = SmallCompanyPart<stoCoParkEntrance>(entity);
    if (entrance && entrance->IsDomainEnabled() && !stoCoGemDomain::IsSelectableParkEntrance(entrance))
    {
        // An entrance of this kind keeps no running figures. The total period and the accrued
        // amounts are left as they are.
        for (stoCashFlowPeriod* record :
             {&m_oLastCashFlow, &m_oCurrentPeriod, &m_oOwnCurrentPeriod, &m_oPreviousPeriod, &m_oOwnPreviousPeriod})
            record->Clear();
        return;
    }
    // The account is tested only after Refresh. Without one nothing is emptied, so the accrued
    // amounts keep growing until a later call can book them.
    Refresh();
    if (!m_pAccount)
        return;
    auto* hotel = SmallCompanyPart<stoCoTouristHotel>(entity);
    auto* activity = SmallCompanyPart<stoCoTouristActivity>(entity);
    const auto* barrack = SmallCompanyPart<stoCoWorkerBarrack>(entity);
    // An entity that is none of the three, for instance an entrance without an activity, has its
    // salaries booked as miscellaneous.
    const bool misc = !hotel && !activity && !barrack;
    stoCashFlowPeriod& flow = m_oLastCashFlow;
    flow.Clear();
    flow.m_fGlobalUpkeeps = m_fAccruedUpkeep;
    flow.m_fTimeSlotUpkeeps = activity ? SmallCompanyFloat(activity->GetUpkeepToBePaid()) : 0.0f;
    flow.m_fHotelSalaries = hotel ? m_fAccruedSalaries : 0.0f;
    flow.m_fActivitySalaries = activity ? m_fAccruedSalaries : 0.0f;
    flow.m_fBarrackSalaries = barrack ? m_fAccruedSalaries : 0.0f;
    flow.m_fMiscSalaries = misc ? m_fAccruedSalaries : 0.0f;
    flow.m_fHotelSales = hotel ? SmallCompanyFloat(hotel->GetIncomeToBeCashed()) : 0.0f;
    flow.m_fActivitySales = activity ? SmallCompanyFloat(activity->GetIncomeToBeCashed()) : 0.0f;
    // Comes after all the amounts are filled in and before the flow is added to the two periods,
    // which take it as it stands.
    flow.ComputeGrossBalance();
    // These amounts now live in the flow and would be booked twice if left standing. The carries
    // are kept, so fractions pass on to the next booking.
    m_fAccruedUpkeep = 0.0f;
    m_fAccruedSalaries = 0.0f;
    m_oCurrentPeriod.Add(flow);
    m_oOwnCurrentPeriod.Add(flow);
    if (activity)
    {
        // Cleared only now, because the flow above has read both the income and the upkeep.
        activity->ResetIncomeToBeCashed();
        activity->ResetUpkeepToBePaid();
    }
    if (hotel)
        hotel->ClearIncomeToBeCashed();
    // The domain's own flow is complete by now. What its children hand over through
    // AddChildCashFlow changes m_oCurrentPeriod and leaves m_oLastCashFlow alone.
    if (auto* domain = SmallCompanyPart<stoCoGemDomain>(entity))
        domain->UpdateChildrenCashFlow();
    // An activity's parent domain comes before the entrance's, which is asked only when the first
    // gives none.
    const stoCoGemDomain* parent = activity ? activity->GetParentDomain() : nullptr;
    if (!parent && entrance)
        parent = entrance->GetParentDomain();
    if (parent)
    {
        // With a parent domain the entity adds no lines to the account itself, even when the
        // domain's company is missing.
        if (stoCoGemCompany* company = DomainCompany(parent))
            company->AddChildCashFlow(entity);
        return;
    }
    m_pAccount->AddEntityLines(entity);
}

// The order matters: the current period must be copied and added to the total before it is
// cleared, and the alert comes last because it reads the new previous period.
void stoCoGemTourismSmallCompany::ResetCashFlow()
{
    m_oPreviousPeriod = m_oCurrentPeriod;
    m_oTotalPeriod.Add(m_oCurrentPeriod);
    m_oCurrentPeriod.Clear();
    m_oOwnPreviousPeriod = m_oOwnCurrentPeriod;
    m_oOwnCurrentPeriod.Clear();
    UpdateDifficultyAlert();
}

void stoCoGemTourismSmallCompany::UpdateDifficultyAlert()
{
    ceEntity* entity = GetEntity();
    bool struggling = false;
    if (m_oPreviousPeriod.m_fGrossBalance < 0.0f)
    {
        // A barrack with a negative balance counts as struggling only while its workers differ
        // from its maximum; a full one raises no alert.
        if (const auto* barrack = SmallCompanyPart<stoCoWorkerBarrack>(entity))
            struggling = barrack->GetCurrentWorkers() != barrack->GetMaxWorkers();
        else
            struggling = SmallCompanyPart<stoCoTouristActivity>(entity) ||
                         SmallCompanyPart<stoCoTouristHotel>(entity) || SmallCompanyPart<stoCoParkEntrance>(entity);
    }
    auto* alert = entity ? static_cast<saCoSimAlert*>(entity->GetComponent(kSmallCompanyAlertType)) : nullptr;
    if (!alert)
        return;
    const stoTouristManager* tourism = stoTouristManager::s_FindInstance();
    const oxFixedString name("CompanyDifficulty");
    // Turning the icon off, or having no tourist manager, also removes an alert set earlier.
    if (struggling && tourism && tourism->GetShowCompanyDifficultyIcon())
        alert->Add(name, nullptr);
    else
        alert->Remove(name);
}

bool stoCoGemTourismSmallCompany::GetTotalPeriodGrossBalance(f64& out) const
{
    out = (f64)m_oTotalPeriod.m_fGrossBalance;
    return true;
}

// OWN_CURRENT_MONTH means the own period here, whereas stoSmallCompanyPeriodAccess uses the same
// value for the total. Any value outside the four answers false and leaves out untouched.
bool stoCoGemTourismSmallCompany::GetCashFlowRecord(stoECashFlowPeriod period, stoGemCashFlowRecord& out) const
{
    switch (period)
    {
    case stoECashFlowPeriod_CURRENT_MONTH:
        out = m_oCurrentPeriod;
        return true;
    case stoECashFlowPeriod_LAST_MONTH:
        out = m_oPreviousPeriod;
        return true;
    case stoECashFlowPeriod_OWN_CURRENT_MONTH:
        out = m_oOwnCurrentPeriod;
        return true;
    case stoECashFlowPeriod_OWN_LAST_MONTH:
        out = m_oOwnPreviousPeriod;
        return true;
    }
    return false;
}

void stoCoGemTourismSmallCompany::OnMessage(s32, const cmeMessage& message)
{
    if (message.GetType() != kSmallCompanyLuaMessage)
        return;
    // The table to fill must be on top of the Lua stack; otherwise the request is ignored.
    lua_State* L = message.GetParam<lua_State*>(0);
    if (L && lua_istable(L, -1))
        FillLuaInfo(L, -1);
}

void stoCoGemTourismSmallCompany::FillLuaInfo(lua_State* L, s32 tableIndex) const
{
    // The index is made absolute first, since a relative one such as -1 would name another value
    // once new tables are pushed.
    const s32 parent = scHistoAbsIndex(L, tableIndex);
    lua_newtable(L);
    const s32 table = lua_gettop(L);
    const struct
    {
        const char* m_szKey;
        const stoCashFlowPeriod* m_pRecord;
    } records[] = {
        {"CurrentPeriod", &m_oCurrentPeriod}, {"PreviousPeriod", &m_oPreviousPeriod}, {"TotalPeriod", &m_oTotalPeriod}};
    for (const auto& record : records)
    {
        lua_newtable(L);
        record.m_pRecord->FillLuaInfo(L, lua_gettop(L));
        // lua_setfield pops the record's table, so the stack is level again for the next one.
        lua_setfield(L, table, record.m_szKey);
    }
    // This is the upkeep accrued but not yet booked, so it drops to 0 after a booking in
    // UpdateCashFlow.
    scHistoSetNumber(L, table, "Upkeep", (f64)m_fAccruedUpkeep);
    lua_setfield(L, parent, "GemCompany");
}

// Blocks added by later versions stand first in the chunk, so the version tests run from 5 down to
// 1. Changing their order would misread existing saves.
bool stoCoGemTourismSmallCompany::Serialize(oxStreamIO& stream, cbSave*)
{
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    stoChunkIO io(stream, tag, "stoCoGemTourismSmallCompany::Serialize");
    if (io.IsLoading() && io.IsOk() && io.GetVersion() > E_CHUNK_VERSION)
        return io.Fail("is newer than this game");
    const u16 version = io.GetVersion();
    // Read into copies: a damaged chunk changes nothing.
    f32 salaries = m_fAccruedSalaries, salaryCarry = m_fSalaryCarry;
    // The copies start from the present values, so a field that an older chunk lacks keeps what
    // the member already holds.
    f32 upkeep = m_fAccruedUpkeep, upkeepCarry = m_fUpkeepCarry;
    stoCashFlowPeriod own = m_oOwnCurrentPeriod, ownPrevious = m_oOwnPreviousPeriod, last = m_oLastCashFlow;
    stoCashFlowPeriod current = m_oCurrentPeriod, previous = m_oPreviousPeriod, total = m_oTotalPeriod;
    if (version >= 5)
        stoFieldBlock().F32(salaries, 0.0f).F32(salaryCarry, 0.0f).Transfer(io);
    if (version >= 4)
        stoFieldBlock().F32(upkeep, 0.0f).F32(upkeepCarry, 0.0f).Transfer(io);
    // The order of insertion is the order in the stream. From version 3 on there are six records,
    // in version 2 four and in version 1 three.
    oxVector<stoCashFlowPeriod*> records;
    if (version >= 3)
        records.insert(records.end(), {&own, &ownPrevious});
    if (version >= 2)
        records.push_back(&last);
    if (version >= 1)
        records.insert(records.end(), {&current, &previous, &total});
    bool ok = io.IsOk();
    // Six records of at least 4 bytes need 24 bytes, which is checked before the first one is
    // read.
    if (ok && io.IsLoading())
        ok = io.CountFits((u32)records.size(), kPeriodChunkBytes, "cash-flow periods");
    for (stoCashFlowPeriod* record : records)
        if (ok && !record->Serialize(stream))
            ok = io.Fail("holds a damaged cash-flow period");
    // Saving ends here, as the members were the source. A failed load ends here too, before any
    // member is written.
    if (!io.IsLoading() || !ok)
        return ok;
    for (f32* carry : {&salaryCarry, &upkeepCarry})
        if (*carry < 0.0f || *carry >= 1.0f)
        {
            OX_ERROR(kstoRecordModule, "stoCoGemTourismSmallCompany::Serialize : carry %g outside [0, 1) read as 0",
                     (f64)*carry);
            *carry = 0.0f;
        }
    SetAccrued(upkeep, upkeepCarry, salaries, salaryCarry);
    m_oOwnCurrentPeriod = own;
    m_oOwnPreviousPeriod = ownPrevious;
    m_oLastCashFlow = last;
    m_oCurrentPeriod = current;
    m_oPreviousPeriod = previous;
    m_oTotalPeriod = total;
    return true;
}
