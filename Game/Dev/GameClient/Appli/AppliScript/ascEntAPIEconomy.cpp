// The economic entries of the building record: "Residence", the population and
// satisfaction of a home, "Firm", the accounts of a budget agent, "ResourcePayed" and
// "ResourceSold", a building's resource flows, and "ZacResidence" and "ZacFirm", zone
// parcels waiting for a building.
#include <cstdio>

#include "ascEntAPI.h"
#include "ceEntity.h"
#include "ceEntityPattern.h"
#include "ceEntityPrototype.h"
#include "ctTagContainer.h"
#include "ctTagManager.h"
#include "oxFixedString.h"
#include "oxString.h"
#include "pesSimParams.h"
#include "scBudgetAgentBankruptInfo.h"
#include "scBudgetAgentTurn.h"
#include "scBudgetManager.h"
#include "scCityAccount.h"
#include "scCityInfo.h"
#include "scCityManager.h"
#include "scCoBudgetAgent.h"
#include "scCoResourceAgent.h"
#include "scFirmTypeStats.h"
#include "scFirmsStats.h"
#include "scPsBudgetAgent.h"
#include "scTimeManager.h"
#include "sbEPrototypeSection.h"
#include "scnCoConstructionState.h"
#include "sltCoLayouts.h"
#include "sczCoCitizen.h"
#include "sczCoCitizenHome.h"
#include "sczCoSatisfaction.h"
#include "sczPsCitizenHome.h"
#include "sczPsJobProvider.h"
#include "scuConfigCulture.h"
#include "scuCultureManager.h"
#include "srsResourceFlow.h"
#include "srsResourceType.h"

namespace
{
// Richness ids run from 1 to 4. Arrays indexed by id therefore hold one slot more than this count
// and leave slot 0 unused, while bit masks and culture indexes use the id minus one.
constexpr u32 kEconomyRichnessCount = 4;

// The city's satisfaction record of a richness id, or null.
const scCityInfo* EconomyCityInfo(u32 richness)
{
    // The null result covers a missing city manager as well, so callers test this one pointer and
    // write or add zeros in its place.
    scCityManager* city = scCityManager::s_FindInstance();
    return city ? city->GetCityInfo(richness) : nullptr;
}

// The standard salary of a culture by its index in the configuration list. A missing manager, an
// index past the end and an empty slot all give 0, so such a resident adds nothing to the income
// tax of AddResidenceEntry.
f32 EconomyStandardSalary(u32 culture)
{
    const scuCultureManager* cultures = scuCultureManager::s_FindInstance();
    if (!cultures || culture >= cultures->GetConfigCultures().size())
        return 0.0f;
    const scuConfigCulture* config = cultures->GetConfigCultures()[culture];
    return config ? config->m_fStandardSalary : 0.0f;
}

// The rate is a percent, not a fraction, so the caller divides it by 100. Without a budget manager
// or a city account it is 0 and the tax sum stays at zero.
f64 EconomyIncomeTaxPercent(u32 richness)
{
    scBudgetManager* budget = scBudgetManager::s_FindInstance();
    const scCityAccount* city = budget ? budget->GetCityAccount() : nullptr;
    return city ? city->GetCitizenTaxOnSalaryPercent(richness) : 0.0;
}
// The richness levels (1 to 4) a layout tag allows, as bits 1 << (r - 1).
u32 EconomyTagRichness(const oxFixedString& name)
{
    // Row r holds the tag names that stand for richness r + 1. Shorter rows end in null, and the
    // loop tests for it before building a string from the entry.
    static const char* const kNames[kEconomyRichnessCount][4] = {{"R1", "UnqualifiedWorker", "LowLife", nullptr},
                                                                 {"R2", "QualifiedWorker", "AllAm", "Fringe"},
                                                                 {"R3", "Executive", "Suit", "Bobo"},
                                                                 {"R4", "VeryRich", "Elite", nullptr}};
    // Matches are gathered as bits, and a tag found in no row returns 0. For example "Executive"
    // is in row 2, so the result is 1 << 2 = 4, which is richness 3.
    u32 bits = 0;
    for (u32 r = 0; r < kEconomyRichnessCount; ++r)
        for (const char* candidate : kNames[r])
            if (candidate && name == oxFixedString(candidate))
                bits |= 1u << r;
    return bits;
}

// The value plus one half, truncated toward zero: 2.5 gives 3 and -2.7 gives -2.
s32 EconomyHalfUp(f64 value) { return (s32)(value + 0.5); }

// The BUDGETAGENT section of a prototype, or null.
const scPsBudgetAgent* EconomyBudgetSection(const ceEntityPrototype* prototype)
{
    // The cast relies on the section stored under the BUDGETAGENT id being an scPsBudgetAgent;
    // nothing checks the type here.
    return prototype
               ? static_cast<const scPsBudgetAgent*>(prototype->GetSection(sbEPrototypeSection_BUDGETAGENT, false))
               : nullptr;
}

// The upkeep cost of the BUDGETAGENT section of the construction state's building; 0
// without that section.
s32 EconomyParcelUpkeep(const scnCoConstructionState* state)
{
    // The cost comes from the prototype of the entity that holds the construction state. A state
    // without an entity and an entity without a prototype both end in 0.
    const ceEntity* owner = state->GetEntity();
    const scPsBudgetAgent* budget = EconomyBudgetSection(owner ? owner->GetPrototype() : nullptr);
    return budget ? budget->GetUpkeepCost() : 0;
}

// Names under "<base>", then "<base>1", "<base>2", ... in the order given.
void EconomySetNumberedNames(LuaPlus::LuaObject& table, const char* base, const oxVector<const oxString*>& names)
{
    oxString key;
    u32 position = 0;
    for (const oxString* name : names)
    {
        // The key is rebuilt from the base on each round, otherwise the suffixes would pile up.
        // Three names under "Type" become "Type", "Type1" and "Type2", so the last suffix is the
        // count minus one.
        if (position == 0)
            key = base;
        else
        {
            // Sixteen characters hold the ten digits of the largest u32 and the terminator.
            char suffix[16];
            std::snprintf(suffix, sizeof(suffix), "%u", position);
            key = base;
            key += suffix;
        }
        table.SetString(key.c_str(), name->c_str());
        ++position;
    }
}

// The names of the firm types of those indexes in the budget manager's table; an index
// outside the table is left out.
void EconomyFirmTypeNames(scBudgetManager* budgets, const std::vector<u32>& indices, oxVector<const oxString*>& out)
{
    // Without a budget manager the output list stays as it was, and no name keys are written from
    // it.
    if (!budgets)
        return;
    // The list receives pointers to the name strings inside the records, not copies, so it must be
    // used up while those records are still in place.
    for (u32 index : indices)
        if (const scFirmTypeStats* record = budgets->GetFirmsStats().GetFirmType(index))
            out.push_back(&record->m_strFirmType);
}

// One array of flow records {ResourceName, ResourceQty, ResourceTotalPrice, HasProblem,
// HealthState}; nothing for an empty list.
void EconomyFlowList(LuaPlus::LuaObject& info, const char* key, const oxVector<srsResourceFlow>& flows)
{
    // Returning before CreateTable leaves the key absent, so a script finds nil and not an empty
    // table.
    if (flows.empty())
        return;
    LuaPlus::LuaObject list = info.CreateTable(key);
    s32 index = 0;
    for (const srsResourceFlow& flow : flows)
    {
        // The index is raised before use, which makes the Lua array start at 1.
        LuaPlus::LuaObject record = list.CreateTable(++index);
        record.SetString("ResourceName", flow.GetResourceName().c_str());
        record.SetNumber("ResourceQty", (f64)flow.GetTransactionQuantity());
        record.SetNumber("ResourceTotalPrice", flow.GetValue());
        record.SetBoolean("HasProblem", flow.HasProblem());
        const srsResourceType* type = flow.GetResourceType();
        // A flow without a resource type writes 0, which a script cannot tell from a health state
        // whose own value is 0.
        record.SetNumber("HealthState", type ? (f64)(s32)type->GetState().m_eHealthState : 0.0);
    }
}
} // namespace

// The layouts pointer may be null, in which case no tag restricts the parcel and all four richness
// levels are reported as allowed.
void ascEntAPI::AddZacResidenceEntry(ceEntity* entity, const sltCoLayouts* layouts, LuaPlus::LuaObject& info)
{
    if (!entity->GetPattern() || entity->GetPattern()->GetName() != oxFixedString("ZAC_RESIDENCE"))
        return;
    const auto* satisfaction =
        static_cast<const sczCoSatisfaction*>(entity->GetComponentExact(sczCoSatisfaction::E_COMPONENT_TYPE));
    const auto* state =
        static_cast<const scnCoConstructionState*>(entity->GetComponentExact(scnCoConstructionState::E_COMPONENT_TYPE));
    // Both components are required before the table is created, so a parcel lacking one gets no
    // entry instead of a half-filled one.
    if (!satisfaction || !state)
        return;
    LuaPlus::LuaObject record = info.CreateTable("ZacResidence");
    record.SetInteger("UpkeepCost", EconomyParcelUpkeep(state));

    LuaPlus::LuaObject creation = record.CreateTable("Creation");
    // The construction state keeps one set of search counters for both zone kinds. Members with
    // Firm in their name are read here for homes too, and AddZacFirmEntry reads the same ones.
    creation.SetBoolean("CheckedForComing", state->m_bZacFirmChecked);
    creation.SetInteger("NbPossibleClass", state->m_iZacNbClassPossible);
    creation.SetInteger("NbPossibleClassUnlockOk", state->m_iZacFirmNbSimConditionOk);
    // The levels of the layout tags are joined. Tags "R1" and "Bobo" give 1 | 4 = 5, so levels 1
    // and 3 are written as true, 2 and 4 as false.
    u32 allowed = 0;
    if (layouts)
        for (const ctTag* tag : layouts->GetTags(false).GetTags())
            if (tag)
                allowed |= EconomyTagRichness(tag->GetName());
    // No recognised richness tag means no restriction: (1 << 4) - 1 = 15 sets all four bits.
    // Without this step an untagged parcel would report that it takes nobody.
    if (allowed == 0)
        allowed = (1u << kEconomyRichnessCount) - 1;
    char key[40];
    for (u32 r = 1; r <= kEconomyRichnessCount; ++r)
    {
        std::snprintf(key, sizeof(key), "TagsAllowResidenceR%u", r);
        creation.SetBoolean(key, (allowed & (1u << (r - 1))) != 0);
    }
    // The key exists only when a prototype is forced, so its absence tells a script that there is
    // none.
    if (const ceEntityPrototype* forced = state->GetForcedPrototype())
        creation.SetString("ForcedClass", forced->GetFilename().c_str());

    // The order must follow m_aServiceKeys, because the loop below pairs name s with key s. Moving
    // an entry in one list alone would put values under the wrong service.
    static const char* const kServiceNames[kServiceCount] = {"Police",    "Fire",   "Health",
                                                             "Education", "Retail", "Leisure"};
    LuaPlus::LuaObject byRichness = record.CreateTable("SatisfactionByRichness");
    // The parcel's own figures and its six service values are the same in all four entries. Only
    // the keys starting with "City" change with the richness.
    for (u32 r = 1; r <= kEconomyRichnessCount; ++r)
    {
        LuaPlus::LuaObject entry = byRichness.CreateTable((s32)r);
        entry.SetNumber("Attractivity", satisfaction->m_fAttractiveness);
        entry.SetNumber("Services", satisfaction->m_Satisfaction.m_fServicesSat);
        entry.SetNumber("Environment", satisfaction->m_Satisfaction.m_fEnvironmentSat);
        for (u32 s = 0; s < kServiceCount; ++s)
            entry.SetNumber(kServiceNames[s], satisfaction->GetCategoryValue(m_aServiceKeys[s]));
        // A missing city record still writes each key with 0, so the entry has the same shape for
        // every richness.
        const scCityInfo* city = EconomyCityInfo(r);
        entry.SetNumber("CityReputation", city ? city->m_fReputation : 0.0f);
        entry.SetNumber("CityMaxImmigrationThisTurn", city ? city->m_uNbMaxImmigrantsThisTurn : 0u);
        entry.SetNumber("CityGlobalSatisf", city ? city->m_fGlobalSat : 0.0f);
        entry.SetNumber("CityEnvironmentSatisf", city ? city->m_fEnvironmentSat : 0.0f);
        entry.SetNumber("CityJobSatisf", city ? city->m_fJobSat : 0.0f);
        entry.SetNumber("CityServicesSatisf", city ? city->m_fServicesSat : 0.0f);
        entry.SetNumber("CityPricesSatisf", city ? city->m_fPricesSat : 0.0f);
        entry.SetNumber("CityLifeCostSatisf", city ? city->m_fLifeCostSat : 0.0f);
        entry.SetNumber("CityTaxesSatisf", city ? city->m_fTaxesSat : 0.0f);
    }
}

// The residents are walked twice. The first pass counts them and fixes the weight of one resident;
// the second, reached only with a satisfaction component and at least one resident, uses that
// weight to build the means.
void ascEntAPI::AddResidenceEntry(ceEntity* entity, LuaPlus::LuaObject& info)
{
    const auto* home =
        static_cast<const sczCoCitizenHome*>(entity->GetComponentExact(sczCoCitizenHome::E_COMPONENT_TYPE));
    if (!home)
        return;
    const auto* satisfaction =
        static_cast<const sczCoSatisfaction*>(entity->GetComponentExact(sczCoSatisfaction::E_COMPONENT_TYPE));
    // The section may be null; "Richness" and "NbResidentMax" then read 0. "Richness" comes from
    // this section, while "RichnessCitizen" is the home's own value, so the two can differ.
    const sczPsCitizenHome* section = home->GetSection();

    u32 residents = 0;
    u32 byRichness[kEconomyRichnessCount + 1] = {};
    u32 joblessByRichness[kEconomyRichnessCount + 1] = {};
    u32 jobless = 0;
    for (const sczCoCitizen* citizen : home->GetResidents())
    {
        // Null entries are left out of the count. The second pass skips them in the same way,
        // which keeps the sum of the weights at one.
        if (!citizen)
            continue;
        ++residents;
        const u32 richness = citizen->GetRichnessId();
        // The test keeps an odd id from indexing past the arrays. Such a resident still counts in
        // the totals, so the figures by richness can add up to less than "NbResident".
        const bool inRange = richness >= 1 && richness <= kEconomyRichnessCount;
        if (inRange)
            ++byRichness[richness];
        // Joblessness is decided by HasAnyJob, but the tax sum further down asks HasJob. These are
        // two separate questions, so do not derive one figure from the other.
        if (!citizen->HasAnyJob())
        {
            ++jobless;
            if (inRange)
                ++joblessByRichness[richness];
        }
    }
    // The share of one resident in a mean, with 0 standing in for a division by zero. Four
    // residents give 0.25, so three of them at richness 2 yield "PercentR2" = 100 * (3 * 0.25) =
    // 75.
    const f32 weight = residents ? 1.0f / (f32)residents : 0.0f;

    LuaPlus::LuaObject record = info.CreateTable("Residence");
    char key[32];
    record.SetInteger("Richness", section ? (s32)section->GetRichness() : 0);
    record.SetInteger("RichnessCitizen", (s32)home->GetRichnessId());
    record.SetInteger("NbResident", (s32)residents);
    for (u32 r = 1; r <= kEconomyRichnessCount; ++r)
    {
        std::snprintf(key, sizeof(key), "NbResidentR%u", r);
        record.SetInteger(key, (s32)byRichness[r]);
    }
    record.SetInteger("NbResidentMax", section ? (s32)section->GetMaxCitizen() : 0);
    for (u32 r = 1; r <= kEconomyRichnessCount; ++r)
    {
        std::snprintf(key, sizeof(key), "PercentR%u", r);
        record.SetNumber(key, residents ? 100.0f * ((f32)byRichness[r] * weight) : 0.0f);
    }
    for (u32 r = 1; r <= kEconomyRichnessCount; ++r)
    {
        std::snprintf(key, sizeof(key), "NbJoblessR%u", r);
        record.SetInteger(key, (s32)joblessByRichness[r]);
    }
    record.SetInteger("NbJobless", (s32)jobless);

    // The counts above are already written at this point, so a home without a satisfaction
    // component still has a "Residence" entry, only without the keys below.
    if (!satisfaction)
        return;
    const sczSatisfactionRichness& own = satisfaction->m_Satisfaction;
    f32 global = 0.0f, prices = 0.0f, lifeCost = 0.0f, taxes = 0.0f, job = 0.0f, environment = 0.0f;
    f32 services = 0.0f;
    f32 service[kServiceCount] = {};
    f64 tax = 0.0;
    // An empty home has nobody to average, so its own figures are used. The city-wide values are
    // those of the home's richness, and the tax stays at 0.
    if (residents == 0)
    {
        global = satisfaction->m_fAttractiveness;
        if (const scCityInfo* city = EconomyCityInfo(home->GetRichnessId()))
        {
            prices = city->m_fPricesSat;
            lifeCost = city->m_fLifeCostSat;
            taxes = city->m_fTaxesSat;
        }
        // With no residents the job satisfaction is set to a full 100 and not left at 0.
        job = 100.0f;
        environment = own.m_fEnvironmentSat;
        services = own.m_fServicesSat;
        for (u32 s = 0; s < kServiceCount; ++s)
            service[s] = satisfaction->GetCategoryValue(m_aServiceKeys[s]);
    }
    else
    {
        // Each resident adds its value times the weight, so the sums end up as means. Two
        // residents with Global 40 and 80 add 20 and 40, which gives 60.
        for (const sczCoCitizen* citizen : home->GetResidents())
        {
            if (!citizen)
                continue;
            const sczCitizenSatisfaction& mine = citizen->GetSatisfaction();
            global += mine.Global * weight;
            job += mine.Job * weight;
            environment += mine.Environment * weight;
            services += mine.Services * weight;
            // Prices, life cost and taxes belong to the resident's richness class in the city, not
            // to the resident. One whose class has no record adds 0 but keeps its weight, which
            // lowers the mean.
            if (const scCityInfo* city = EconomyCityInfo(citizen->GetRichnessId()))
            {
                prices += weight * city->m_fPricesSat;
                lifeCost += weight * city->m_fLifeCostSat;
                taxes += weight * city->m_fTaxesSat;
            }
            // The value is the home's and does not depend on the resident, so the weighted sum
            // comes back to that value, apart from rounding.
            for (u32 s = 0; s < kServiceCount; ++s)
                service[s] += weight * satisfaction->GetCategoryValue(m_aServiceKeys[s]);
            // The tax is a total, not a mean, so no weight is applied. The rate is chosen by
            // richness id and the salary by culture index. A rate of 10 percent on a salary of 200
            // adds 20.
            if (citizen->HasJob())
                tax += EconomyIncomeTaxPercent(citizen->GetRichnessId()) / 100.0 *
                       EconomyStandardSalary(citizen->GetCultureIndex());
        }
    }
    // These names must also stay in the order of m_aServiceKeys, as service[s] was filled from key
    // s.
    static const char* const kServiceNames[kServiceCount] = {"AvgSatisfactionPolice", "AvgSatisfactionFireProtection",
                                                             "AvgSatisfactionHealth", "AvgSatisfactionEducation",
                                                             "AvgSatisfactionRetail", "AvgSatisfactionLeisure"};
    record.SetNumber("AvgSatisfaction", global);
    record.SetNumber("AvgSatisfactionPrices", prices);
    record.SetNumber("AvgSatisfactionLifeCost", lifeCost);
    record.SetNumber("AvgSatisfactionTax", taxes);
    record.SetNumber("AvgSatisfactionJob", job);
    record.SetNumber("AvgSatisfactionEnvironment", environment);
    record.SetNumber("AvgSatisfactionServices", services);
    for (u32 s = 0; s < kServiceCount; ++s)
        record.SetNumber(kServiceNames[s], service[s]);
    // The cast drops the fraction, so 57.9 is written as 57. The test for a positive sum comes
    // first because converting a negative value to unsigned is not defined.
    record.SetNumber("TaxForCity", residents && tax > 0.0 ? (f64)(u32)tax : 0.0);
    // The home has a single attractiveness, so the four keys carry the same number.
    for (u32 r = 1; r <= kEconomyRichnessCount; ++r)
    {
        std::snprintf(key, sizeof(key), "AttractivityR%u", r);
        record.SetNumber(key, satisfaction->m_fAttractiveness);
    }
}

// With a company, the accounts can belong to another entity than the one passed in. The job
// figures follow the agent's entity, but the construction dates are still read from the passed
// entity.
void ascEntAPI::AddFirmEntry(ceEntity* entity, ceComponent* company, LuaPlus::LuaObject& info)
{
    scBudgetManager* budgets = scBudgetManager::s_FindInstance();
    const scCoBudgetAgent* agent = nullptr;
    // When a company is given, its main agent is the only candidate. The entity's own agent is not
    // used as a fallback, even if the entity has one.
    if (company)
        agent = budgets ? budgets->GetMainCoBudgetAgentInCompany(company) : nullptr;
    else
        agent = static_cast<const scCoBudgetAgent*>(entity->GetComponentExact(scCoBudgetAgent::E_COMPONENT_TYPE));
    if (!agent)
        return;
    // The section may be null, so each read of it below is guarded and gives false, 0 or a missing
    // key instead.
    const scPsBudgetAgent* section = agent->GetProto();
    const scBudgetAgentTurn& turn = agent->GetCurrentTurn();

    LuaPlus::LuaObject record = info.CreateTable("Firm");
    record.SetBoolean("Bankrupt", agent->IsBankrupt());
    record.SetBoolean("Public", section && section->m_bIsPublicBuilding);
    record.SetBoolean("HasFinancialProtection", section && section->m_bHasFinancialProtection);
    if (section)
    {
        oxVector<const oxString*> names;
        EconomyFirmTypeNames(budgets, section->m_vFirmTypeIndices, names);
        EconomySetNumberedNames(record, "Type", names);
    }
    record.SetInteger("CityLinkInterCityRange", (s32)agent->GetCityLinkInterCityRange());
    const bool linkSet = section && section->GetIsCityLink().IsValid();
    // The scratch string belongs to the object and is shared, so its text is written to the table
    // before anything else can reuse it. It holds "no" unless the prototype sets a city link, in
    // which case it is cleared before the link's text is written.
    m_sScratch = "no";
    if (linkSet)
    {
        m_sScratch.Clear();
        section->GetIsCityLink().WriteText(m_sScratch);
    }
    record.SetString("CityLinkType", m_sScratch.c_str());
    // The maximum range is written only with a link type set, unlike "CityLinkInterCityRange",
    // which is present in every "Firm" entry.
    if (linkSet)
        record.SetInteger("CityLinkInterCityRangeMax", (s32)section->m_uCityLinkPlanetRange);

    ceEntity* agentEntity = agent->GetEntity();
    // The job provider is asked for only when the agent has an entity. A null section writes 0 for
    // the total and for each richness.
    const sczPsJobProvider* jobs =
        scBudgetManager::s_GetJobProviderSection(agentEntity ? agent->GetJobProvider() : nullptr);
    char key[40];
    record.SetInteger("NbMaxWorker", jobs ? (s32)jobs->GetMaxJob() : 0);
    for (u32 r = 1; r <= kEconomyRichnessCount; ++r)
    {
        std::snprintf(key, sizeof(key), "NbMaxWorkerR%u", r);
        record.SetInteger(key, jobs ? (s32)jobs->GetMaxJobByRichness(r) : 0);
    }
    // The occupancy is a fraction, so it is multiplied by 100 before rounding: 0.876 becomes 87.6
    // and is written as 88.
    record.SetInteger("PercentJobOccupied", EconomyHalfUp((f64)turn.m_fJobOccupancy * 100.0));
    // Richness id r is the culture of index r - 1; a culture the turn does not hold reads 0.
    for (u32 r = 1; r <= kEconomyRichnessCount; ++r)
    {
        // The index is tested against the size before the read, since the turn may hold fewer than
        // four cultures.
        const f32 occupied =
            r - 1 < turn.m_vJobOccupancyPerCulture.size() ? turn.m_vJobOccupancyPerCulture[r - 1] : 0.0f;
        std::snprintf(key, sizeof(key), "PercentJobR%uOccupied", r);
        record.SetInteger(key, EconomyHalfUp((f64)occupied * 100.0));
    }
    // This value is already a percent, so it is not multiplied by 100 as the occupancies are.
    record.SetInteger("PercentProductivity", EconomyHalfUp((f64)turn.m_uProdCapacityPercent));
    // Each amount is rounded on its own, so the written numbers need not add up exactly: two
    // amounts of 1.5 are each written as 2, while their sum is 3.
    record.SetInteger("ResourceSoldIncome", EconomyHalfUp(turn.m_dResourceSold));
    record.SetInteger("ResourcePaidExpense", EconomyHalfUp(turn.m_dResourcePaid));
    record.SetInteger("UpkeepCost", EconomyHalfUp(turn.m_dUpkeepPaid));
    record.SetInteger("Salaries", EconomyHalfUp(turn.m_dSalaryPaid));
    record.SetInteger("GrossBalance", EconomyHalfUp(turn.m_dGrossBalance));
    record.SetInteger("TaxForCity", EconomyHalfUp(turn.m_dTaxes));
    record.SetInteger("SubventionFromCity", EconomyHalfUp(turn.m_dSubsidy));
    record.SetInteger("NetBalance", EconomyHalfUp(turn.m_dNetBalance));

    const auto* state =
        static_cast<const scnCoConstructionState*>(entity->GetComponentExact(scnCoConstructionState::E_COMPONENT_TYPE));
    // Without a construction state the creation turn is 0. A turn of 0 also switches off the "too
    // young" flag below.
    const u32 createdTurn = state ? state->GetCompletionTurn() : 0;
    const u32 createdStep = state ? state->GetCompletionStep() : 0;
    record.SetInteger("CreationTurn", (s32)createdTurn);
    record.SetInteger("CreationStep", (s32)createdStep);
    const scTimeManager* time = scTimeManager::s_FindInstance();
    const u32 nowTurn = time ? time->GetActiveTurn() : 0;
    const u32 nowStep = time ? time->GetActiveStep() : 0;
    const u32 perTurn = time ? time->GetActiveTurnStepCount() : 0;
    // Unsigned arithmetic, as the counters are kept.
    const u32 steps =
        nowTurn == createdTurn ? nowStep - createdStep : nowStep + perTurn * (nowTurn - createdTurn) - createdStep;
    // With 10 steps per turn, a completion at turn 3 step 8 and a present of turn 5 step 2, steps
    // is 2 + 10 * 2 - 8 = 14, which gives 1.4 turns. The test on perTurn avoids a division by zero
    // when there is no time manager.
    const f32 turnsFloat = steps != 0 && perTurn != 0 ? (f32)steps / (f32)perTurn : 0.0f;
    record.SetNumber("NbTurnsSinceCreatedInFloat", turnsFloat);
    record.SetInteger("NbStepsSinceCreated", (s32)steps);
    const pesSimParams* params = pesSimParams::s_FindInstance();
    // The limit is 5 turns when the simulation parameters are not available.
    const u32 youngTurns = params ? params->m_uCompanyNbTurnsTooYoungToDie : 5;
    // The limit is inclusive. With 5 turns, a firm of exactly 5.0 turns still counts as too young
    // and one of 5.1 does not.
    record.SetBoolean("TooYoungToBrankrupt", createdTurn != 0 && (f32)youngTurns >= turnsFloat);
    record.SetInteger("PlaceProdPercentModifier", EconomyHalfUp((f64)turn.m_iSensitivityPercentBonus));
    record.SetInteger("PercentMargin", EconomyHalfUp((f64)turn.m_fMargin));
    f32 margin = 0.0f;
    // GetProfitability reports through its result whether there is a margin. Without one the key
    // reads 0, the same as a margin that rounds to 0.
    record.SetInteger("Profitability", agent->GetProfitability(margin) ? EconomyHalfUp((f64)margin) : 0);

    if (section && !section->GetSensitivities().empty())
    {
        LuaPlus::LuaObject list = record.CreateTable("ProdSensitivity");
        for (const scBudgetAgentSensitivity& sensitivity : section->GetSensitivities())
        {
            // The entry is keyed by layer name, not by position. "Threshold" is the prototype's
            // warning limit, while "ThresholdPercent" comes from the agent's current effect on
            // that layer.
            LuaPlus::LuaObject entry = list.CreateTable(sensitivity.m_Layer.c_str());
            entry.SetNumber("MaxPercent", sensitivity.m_fMaxPercent);
            entry.SetNumber("MinPercent", sensitivity.m_fMinPercent);
            entry.SetNumber("Threshold", sensitivity.m_fWarningPercentThreshold);
            f32 current = 0.0f;
            f32 threshold = 0.0f;
            // The first effect on the same layer supplies both values. A layer without an effect
            // keeps the two zeros set above, so the keys are present either way.
            for (const scBudgetAgentLayerEffect& effect : agent->GetLayerEffects())
                if (effect.m_Layer == sensitivity.m_Layer)
                {
                    current = effect.m_fPercent;
                    threshold = effect.m_fThresholdPercent;
                    break;
                }
            entry.SetNumber("CurrentPercent", current);
            entry.SetNumber("ThresholdPercent", threshold);
        }
    }

    // The entry depends on the agent holding this record, not on the "Bankrupt" flag, so scripts
    // should test for the table itself.
    if (const scBudgetAgentBankruptInfo* bankrupt = agent->GetBankruptInfo())
    {
        LuaPlus::LuaObject entry = record.CreateTable("BankruptInfo");
        entry.SetInteger("MarginPercent", EconomyHalfUp((f64)bankrupt->m_fMarginPercent));
        entry.SetInteger("ProdPercent", EconomyHalfUp((f64)bankrupt->m_fProdPercent));
        entry.SetInteger("Reason", (s32)bankrupt->m_uReason);
        LuaPlus::LuaObject buy = entry.CreateTable("BadResourceBuyState");
        // The name is the table key, so if a name came twice the later value would replace the
        // earlier one. The sell list below works the same way.
        for (const auto& pair : bankrupt->m_vBadResourceBuyState)
            buy.SetInteger(pair.first.c_str(), pair.second);
        LuaPlus::LuaObject sell = entry.CreateTable("BadResourceSellState");
        for (const auto& pair : bankrupt->m_vBadResourceSellState)
            sell.SetInteger(pair.first.c_str(), pair.second);
        LuaPlus::LuaObject workers = entry.CreateTable("WorkerPercentByRichness");
        s32 index = 0;
        // The position starts at 1, so the first stored percentage is at index 1 of the Lua array.
        for (s32 percent : bankrupt->m_vWorkerPercentByRichness)
            workers.SetInteger(++index, EconomyHalfUp((f64)percent));
        LuaPlus::LuaObject layers = entry.CreateTable("BadLayerEffectPercent");
        for (const scBudgetAgentLayerEffect& effect : bankrupt->m_vBadLayerEffects)
        {
            // Effects with a threshold of exactly 0 are left out, so "BadLayerEffectPercent" can
            // be an empty table even when the record lists effects.
            if (effect.m_fThresholdPercent == 0.0f)
                continue;
            LuaPlus::LuaObject layer = layers.CreateTable(effect.m_Layer.c_str());
            layer.SetNumber("ThresholdPercent", effect.m_fThresholdPercent);
            layer.SetNumber("Percent", effect.m_fPercent);
        }
        entry.SetNumber("AvgBalance", bankrupt->m_dAvgBalance);
        entry.SetNumber("AvgMargin", bankrupt->m_fAvgMargin);
        entry.SetInteger("NbTurnFound", EconomyHalfUp((f64)bankrupt->m_uNbTurnFound));
        entry.SetBoolean("AllLastTurnsHaveNegativesMargins", bankrupt->m_bAllNegative);
    }

    // Only the first expense category is reported. Testing for an empty list here guards the read
    // of element 0 below, and "UNKNOWN" keeps the key a string in every case.
    const bool hasCategory = section && !section->GetBudgetExpenseCategory().empty();
    record.SetString("BudgetCategory", hasCategory ? section->GetBudgetExpenseCategory()[0].c_str() : "UNKNOWN");
}

// The caller must pass a resource agent or null, because the cast does not check the component's
// type. Null stays null through the cast and adds nothing.
void ascEntAPI::AddResourceFlowEntries(const ceComponent* resourceAgent, LuaPlus::LuaObject& info)
{
    const auto* agent = static_cast<const scCoResourceAgent*>(resourceAgent);
    if (!agent)
        return;
    EconomyFlowList(info, "ResourcePayed", agent->GetRequiredFlows());
    EconomyFlowList(info, "ResourceSold", agent->GetProducedFlows());
}

// Unlike the residential parcel, a firm parcel needs only the construction state; no satisfaction
// component is asked for.
void ascEntAPI::AddZacFirmEntry(ceEntity* entity, LuaPlus::LuaObject& info)
{
    if (!entity->GetPattern() || entity->GetPattern()->GetName() != oxFixedString("ZAC_FIRM"))
        return;
    const auto* state =
        static_cast<const scnCoConstructionState*>(entity->GetComponentExact(scnCoConstructionState::E_COMPONENT_TYPE));
    if (!state)
        return;
    LuaPlus::LuaObject record = info.CreateTable("ZacFirm");
    record.SetInteger("UpkeepCost", EconomyParcelUpkeep(state));

    LuaPlus::LuaObject creation = record.CreateTable("Creation");
    creation.SetBoolean("CheckedForComing", state->m_bZacFirmChecked);
    creation.SetInteger("NbPossibleClass", state->m_iZacNbClassPossible);
    creation.SetInteger("NbPossibleClassUnlockOk", state->m_iZacFirmNbSimConditionOk);
    // This counter and "FirmMinSatisfOk" are written for firm parcels only; the residential entry
    // has no such keys.
    creation.SetInteger("NbPossibleClassNotOverProdOk", state->m_iZacNbClassPossibleNotOverProd);
    creation.SetBoolean("FirmMinSatisfOk", state->m_bZacSatisfFirmImmigrMinOk);
    scBudgetManager* budgets = scBudgetManager::s_FindInstance();
    oxVector<const oxString*> names;
    // A forced prototype settles the firm types by its own index list, and the zone lists are not
    // consulted. If it has no BUDGETAGENT section, no type name is written at all.
    if (const ceEntityPrototype* forced = state->GetForcedPrototype())
    {
        creation.SetString("ForcedClass", forced->GetFilename().c_str());
        if (const scPsBudgetAgent* section = EconomyBudgetSection(forced))
            EconomyFirmTypeNames(budgets, section->m_vFirmTypeIndices, names);
    }
    else if (budgets)
    {
        const ceEntityPrototype* own = entity->GetPrototype();
        // Without a forced prototype the search runs the other way: a firm type is listed when its
        // zone prototypes include the parcel's own, compared by address.
        for (const scFirmTypeStats& type : budgets->GetFirmsStats().GetFirmTypes())
            for (const ceEntityPrototype* zone : type.m_vZACPrototypes)
                if (zone == own)
                {
                    names.push_back(&type.m_strFirmType);
                    // Leaving the inner loop at the first match keeps a type from being listed
                    // twice if its zone list repeats the prototype.
                    break;
                }
    }
    // An empty list writes no key. With two matching types the keys are "ZoneForPrivateFirmType"
    // and "ZoneForPrivateFirmType1", in the order of the budget manager's table.
    EconomySetNumberedNames(creation, "ZoneForPrivateFirmType", names);
}
