// The CitizenMgr and City functions on citizens, homes, jobs, companies and
// satisfaction: read from the entities' components and the citizen manager.
#include "ascCityAPI.h"
#include "ascEntAPI.h"
#include "ceEntity.h"
#include "oxFixedString.h"
#include "oxLog.h"
#include "scCityManager.h"
#include "sczCitizenManager.h"
#include "sczCitizenMiscInfo.h"
#include "sczCoCitizen.h"
#include "sczCoCitizenHome.h"
#include "sczCoJobProvider.h"
#include "sczCoSatisfaction.h"
#include "sczPsJobProvider.h"
#include "sczSatisfactionCategory.h"
#include "sgmCoCompany.h"
#include "sgmCoCompanyAgent.h"
#include "sgmCompany.h"

namespace
{
const char* const kCitizenScriptModule = "SCRIPTAPI";

// The satisfaction of an empty list, and the bounds of a reputation.
constexpr float kCitizenFullSatisfaction = 100.0f;

// Adds after the last element, so the list stays numbered from 1 without gaps. What is not a table
// is ignored here, which is why callers need no test of their own.
void CitizenAppend(LuaPlus::LuaObject& table, void* handle)
{
    if (table.IsTable())
        table.SetLightUserData(table.GetN() + 1, handle);
}

// Goes from a script handle to a component of exactly type C. Null covers a null handle, one the
// entity check refuses and an entity without that component, so callers test one pointer.
template <class C>
C* CitizenExact(void* handle)
{
    ceEntity* entity = handle ? ascEntAPI::s_CheckEntity(handle) : nullptr;
    return entity ? static_cast<C*>(entity->GetComponentExact(C::E_COMPONENT_TYPE)) : nullptr;
}

// Uses GetComponent where CitizenExact uses GetComponentExact, so the two helpers are not
// interchangeable.
sczCoCitizen* CitizenOf(void* handle)
{
    ceEntity* entity = handle ? ascEntAPI::s_CheckEntity(handle) : nullptr;
    return entity ? static_cast<sczCoCitizen*>(entity->GetComponent(sczCoCitizen::E_COMPONENT_TYPE)) : nullptr;
}

// The citizen manager's record of a level index (richness id minus 1), or null for an
// index outside the records.
const sczCitizenMiscInfo* CitizenRecord(s32 index)
{
    const sczCitizenManager* citizens = sczCitizenManager::s_FindInstance();
    if (!citizens || index < 0)
        return nullptr;
    const oxVector<sczCitizenMiscInfo>& records = citizens->GetMiscInfos();
    // Points into the manager's own vector. Use it within the call and do not keep it, since a
    // change to the vector can leave it dangling.
    return (size_t)index < records.size() ? &records[(size_t)index] : nullptr;
}

// Reaches the prototype of the job component, so the job limits read through it belong to the kind
// of building and not to its present staff.
sczPsJobProvider* CitizenJobSection(void* handle)
{
    sczCoJobProvider* jobs = CitizenExact<sczCoJobProvider>(handle);
    return jobs ? jobs->GetPrototype() : nullptr;
}

ceComponent* CitizenCompany(void* handle)
{
    ceEntity* entity = handle ? ascEntAPI::s_CheckEntity(handle) : nullptr;
    // The entity must also pass IsValid here, a test the other lookups of this group do not make.
    return entity && entity->IsValid() ? entity->GetComponent(sgmCoCompany::E_COMPONENT_TYPE) : nullptr;
}
} // namespace

// Adds to whatever the table already holds. Residents without an entity are left out, so the list
// can be shorter than the home's own.
void ascCityAPI::GetEntCitizensInHome(LuaPlus::LuaObject table, void* residence)
{
    const sczCoCitizenHome* home = CitizenExact<sczCoCitizenHome>(residence);
    if (!home)
        return;
    for (sczCoCitizen* citizen : home->GetResidents())
        if (citizen && citizen->GetEntity())
            CitizenAppend(table, citizen->GetEntity());
}

void* ascCityAPI::GetEntCitizenHome(void* citizen)
{
    void* home = GetEntCitizenHomeCo(citizen);
    // The component travelled as a void pointer, so GetEntCitizenHomeCo must keep returning an
    // sczCoCitizenHome; another type would make this cast wrong without any compile error.
    return home ? static_cast<sczCoCitizenHome*>(home)->GetEntity() : nullptr;
}

// Gives the component itself, where GetEntCitizenHome gives the entity that owns it. Null covers
// both a citizen without a home and a handle that is no citizen.
void* ascCityAPI::GetEntCitizenHomeCo(void* citizen)
{
    OX_ASSERT_TEXT(citizen != nullptr, kCitizenScriptModule, "_pCitizenEntity!=0",
                   "GetEntCitizenHome: CitizenEntity is null");
    const sczCoCitizen* component = CitizenOf(citizen);
    return component ? component->GetHome() : nullptr;
}

void* ascCityAPI::GetEntCitizenJob(void* citizen)
{
    void* job = GetEntCitizenJobCo(citizen);
    // Relies on GetEntCitizenJobCo returning an sczCoJobProvider, for the same reason as the home
    // cast.
    return job ? static_cast<sczCoJobProvider*>(job)->GetEntity() : nullptr;
}

void* ascCityAPI::GetEntCitizenJobCo(void* citizen)
{
    OX_ASSERT_TEXT(citizen != nullptr, kCitizenScriptModule, "_pCitizenEntity!=0",
                   "GetEntCitizenJob: CitizenEntity is null");
    const sczCoCitizen* component = CitizenOf(citizen);
    return component ? component->GetJob() : nullptr;
}

// Leads to the same entity as GetEntCitizenJob, by one direct path and with its own assert text.
void* ascCityAPI::GetEntJobProvider(void* citizen)
{
    OX_ASSERT_TEXT(citizen != nullptr, kCitizenScriptModule, "_pEntity!=0",
                   "ascCityAPI::GetEntJobProvider entity parameter is null");
    const sczCoCitizen* component = CitizenOf(citizen);
    return component && component->GetJob() ? component->GetJob()->GetEntity() : nullptr;
}

// The workers are added to the table as entity handles, after its present content. A building
// without a job component adds nothing.
void ascCityAPI::GetEntWorkers(LuaPlus::LuaObject table, void* building)
{
    OX_ASSERT_TEXT(building != nullptr, kCitizenScriptModule, "_pEntity!=0",
                   "ascCityAPI::GetEntWorkers entity parameter is null");
    const sczCoJobProvider* jobs = CitizenExact<sczCoJobProvider>(building);
    if (!jobs)
        return;
    for (sczCoCitizen* worker : jobs->GetWorkers())
        if (worker && worker->GetEntity())
            CitizenAppend(table, worker->GetEntity());
}

// The number is the prototype's limit for that culture, not the count of workers present. A
// building without a job component gives 0.
u32 ascCityAPI::GetNbCultureMaxWorkersInJob(void* building, s32 culture)
{
    const sczPsJobProvider* section = CitizenJobSection(building);
    return section ? section->GetMaxJobByCulture((u32)culture) : 0u;
}

u32 ascCityAPI::GetEntBuildingMaxJobByRichness(void* building, s32 richness)
{
    const sczPsJobProvider* section = CitizenJobSection(building);
    return section ? section->GetMaxJobByRichness((u32)richness) : 0u;
}

// Takes the index of the record, so richness id 1 is index 0. An index outside the records gives 0
// without a report.
u32 ascCityAPI::GetNbCitizenByCulture(s32 index)
{
    const sczCitizenMiscInfo* record = CitizenRecord(index);
    return record ? (u32)record->Citizens.size() : 0u;
}

u32 ascCityAPI::GetNbUnemployedByCulture(s32 index)
{
    const sczCitizenMiscInfo* record = CitizenRecord(index);
    return record ? (u32)record->JoblessCitizens.size() : 0u;
}

float ascCityAPI::GetCityCitizenSatisfaction(s32 index)
{
    const sczCitizenMiscInfo* record = CitizenRecord(index);
    if (!record)
    {
        // An index outside the records is reported here, while GetCityCitizenSpecSatisfaction
        // returns the same 100 silently.
        OX_ASSERT_TEXT(false, "SIM", "m_vCitizenMiscInfo.size() > _uCultureId", "invalid index");
        return kCitizenFullSatisfaction;
    }
    u32 count = 0;
    float sum = 0.0f;
    for (const sczCoCitizen* citizen : record->Citizens)
        if (citizen)
        {
            sum += citizen->GetSatisfaction().Global;
            ++count;
        }
    // Null entries count in neither the sum nor the divisor: citizens at 80 and 60 plus a null
    // entry give 140 / 2 = 70. The test also prevents a division by zero.
    return count ? sum / (float)count : kCitizenFullSatisfaction;
}

float ascCityAPI::GetCityCitizenSpecSatisfaction(s32 index, const char* category)
{
    const sczCitizenMiscInfo* record = CitizenRecord(index);
    if (!record || record->Citizens.empty())
        return kCitizenFullSatisfaction;
    const oxFixedString key(category ? category : "");
    u32 count = 0;
    float sum = 0.0f;
    for (const sczCoCitizen* citizen : record->Citizens)
    {
        const sczCoSatisfaction* satisfaction = citizen ? citizen->GetHomeSatisfaction() : nullptr;
        if (!satisfaction)
            continue;
        // The first entry with the key is the one that counts.
        for (const sczSatisfactionCategory& entry : satisfaction->GetCategories())
            if (entry.m_Key == key)
            {
                sum += entry.m_fValue;
                break;
            }
        // Counted even if the key was not found, so such a citizen weighs in as 0: one at 80 and
        // one without the category average 40.
        ++count;
    }
    // Citizens without a satisfaction component are left out; with none left the
    // level reads as an empty one.
    return count ? sum / (float)count : kCitizenFullSatisfaction;
}

bool ascCityAPI::IsCompanyEntity(void* entity) { return CitizenCompany(entity) != nullptr; }

// Goes from the entity to its company component, then to the company, and lists the entities of
// all its members. A break anywhere on that path leaves the table as it was.
void ascCityAPI::GetCompanyAgentInCompany(LuaPlus::LuaObject table, void* entity)
{
    const auto* company = static_cast<const sgmCoCompany*>(CitizenCompany(entity));
    const sgmCompany* owner = company ? company->GetCompany() : nullptr;
    if (!owner)
        return;
    for (const sgmCoCompanyAgent* member : owner->GetMembers())
        if (member && member->GetEntity())
            CitizenAppend(table, member->GetEntity());
}

// Without a citizen manager the reputation reads 100, its upper bound.
float ascCityAPI::GetReputation(s32 richness)
{
    const sczCitizenManager* citizens = sczCitizenManager::s_FindInstance();
    return citizens ? citizens->GetReputation(richness) : kCitizenFullSatisfaction;
}

void ascCityAPI::GetSatisfactionsBuildings(const char* filter, LuaPlus::LuaObject table)
{
    if (!table.IsTable())
        return;
    table.Remove(-1);
    const sczCitizenManager* citizens = sczCitizenManager::s_FindInstance();
    if (!citizens)
        return;
    const oxFixedString wanted(filter ? filter : "");
    // A null or empty filter keeps all categories.
    const bool all = !filter || !filter[0];
    for (const sczCoSatisfaction* satisfaction : citizens->GetSatisfactions())
    {
        ceEntity* entity = satisfaction ? satisfaction->GetEntity() : nullptr;
        // Entries whose entity has no home component are skipped, which is why the Type written
        // below can be a constant.
        const auto* home =
            entity ? static_cast<const sczCoCitizenHome*>(entity->GetComponentExact(sczCoCitizenHome::E_COMPONENT_TYPE))
                   : nullptr;
        if (!home)
            continue;
        LuaPlus::LuaObject record = table.CreateTable(table.GetN() + 1);
        record.SetLightUserData("Entity", entity);
        record.SetString("Type", "RESIDENCE");
        record.SetInteger("RichnessId", (s32)home->GetRichnessId());
        // Made even if no category passes the filter, so each record has a Sat table, possibly an
        // empty one.
        LuaPlus::LuaObject categories = record.CreateTable("Sat");
        for (const sczSatisfactionCategory& entry : satisfaction->GetCategories())
            if (all || entry.m_Key == wanted)
                categories.SetNumber(entry.m_Key.c_str(), entry.m_fValue);
        // These two figures do not depend on the filter.
        record.SetNumber("Services", satisfaction->m_Satisfaction.m_fServicesSat);
        record.SetNumber("Environment", satisfaction->m_Satisfaction.m_fEnvironmentSat);
    }
}

// Passes the request on to the city manager. Its absence is logged here, while most functions of
// this table fall back to a default in silence.
void ascCityAPI::UpdateCitizenBonusFromLUA()
{
    scCityManager* city = scCityManager::s_FindInstance();
    if (!city)
    {
        OX_ERROR(kCitizenScriptModule, "UpdateCitizenBonusFromLUA: no city manager");
        return;
    }
    city->UpdateCitizenBonusFromLUA();
}
