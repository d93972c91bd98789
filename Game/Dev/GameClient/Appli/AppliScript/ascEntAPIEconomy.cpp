// The economic entries of the building record: "Residence", the population and
// satisfaction of a home, and "ZacResidence", a residential zone parcel.
#include <cstdio>

#include "ascEntAPI.h"
#include "ceEntity.h"
#include "ceEntityPattern.h"
#include "ceEntityPrototype.h"
#include "ctTagContainer.h"
#include "ctTagManager.h"
#include "oxFixedString.h"
#include "scBudgetManager.h"
#include "scCityAccount.h"
#include "scCityInfo.h"
#include "scCityManager.h"
#include "scPsBudgetAgent.h"
#include "sbEPrototypeSection.h"
#include "scnCoConstructionState.h"
#include "sltCoLayouts.h"
#include "sczCoCitizen.h"
#include "sczCoCitizenHome.h"
#include "sczCoSatisfaction.h"
#include "sczPsCitizenHome.h"
#include "scuConfigCulture.h"
#include "scuCultureManager.h"

namespace
{
constexpr u32 kEconomyRichnessCount = 4;

// The city's satisfaction record of a richness id, or null.
const scCityInfo* EconomyCityInfo(u32 richness)
{
    scCityManager* city = scCityManager::s_FindInstance();
    return city ? city->GetCityInfo(richness) : nullptr;
}

f32 EconomyStandardSalary(u32 culture)
{
    const scuCultureManager* cultures = scuCultureManager::s_FindInstance();
    if (!cultures || culture >= cultures->GetConfigCultures().size())
        return 0.0f;
    const scuConfigCulture* config = cultures->GetConfigCultures()[culture];
    return config ? config->m_fStandardSalary : 0.0f;
}

f64 EconomyIncomeTaxPercent(u32 richness)
{
    scBudgetManager* budget = scBudgetManager::s_FindInstance();
    const scCityAccount* city = budget ? budget->GetCityAccount() : nullptr;
    return city ? city->GetCitizenTaxOnSalaryPercent(richness) : 0.0;
}
// The richness levels (1 to 4) a layout tag allows, as bits 1 << (r - 1).
u32 EconomyTagRichness(const oxFixedString& name)
{
    static const char* const kNames[kEconomyRichnessCount][4] = {{"R1", "UnqualifiedWorker", "LowLife", nullptr},
                                                                 {"R2", "QualifiedWorker", "AllAm", "Fringe"},
                                                                 {"R3", "Executive", "Suit", "Bobo"},
                                                                 {"R4", "VeryRich", "Elite", nullptr}};
    u32 bits = 0;
    for (u32 r = 0; r < kEconomyRichnessCount; ++r)
        for (const char* candidate : kNames[r])
            if (candidate && name == oxFixedString(candidate))
                bits |= 1u << r;
    return bits;
}
} // namespace

void ascEntAPI::AddZacResidenceEntry(ceEntity* entity, const sltCoLayouts* layouts, LuaPlus::LuaObject& info)
{
    if (!entity->GetPattern() || entity->GetPattern()->GetName() != oxFixedString("ZAC_RESIDENCE"))
        return;
    const auto* satisfaction =
        static_cast<const sczCoSatisfaction*>(entity->GetComponentExact(sczCoSatisfaction::E_COMPONENT_TYPE));
    const auto* state =
        static_cast<const scnCoConstructionState*>(entity->GetComponentExact(scnCoConstructionState::E_COMPONENT_TYPE));
    if (!satisfaction || !state)
        return;
    LuaPlus::LuaObject record = info.CreateTable("ZacResidence");
    const ceEntity* owner = state->GetEntity();
    const ceEntityPrototype* prototype = owner ? owner->GetPrototype() : nullptr;
    const auto* budget =
        prototype ? static_cast<const scPsBudgetAgent*>(prototype->GetSection(sbEPrototypeSection_BUDGETAGENT, false))
                  : nullptr;
    record.SetInteger("UpkeepCost", budget ? budget->GetUpkeepCost() : 0);

    LuaPlus::LuaObject creation = record.CreateTable("Creation");
    creation.SetBoolean("CheckedForComing", state->m_bZacFirmChecked);
    creation.SetInteger("NbPossibleClass", state->m_iZacNbClassPossible);
    creation.SetInteger("NbPossibleClassUnlockOk", state->m_iZacFirmNbSimConditionOk);
    u32 allowed = 0;
    if (layouts)
        for (const ctTag* tag : layouts->GetTags(false).GetTags())
            if (tag)
                allowed |= EconomyTagRichness(tag->GetName());
    if (allowed == 0)
        allowed = (1u << kEconomyRichnessCount) - 1;
    char key[40];
    for (u32 r = 1; r <= kEconomyRichnessCount; ++r)
    {
        std::snprintf(key, sizeof(key), "TagsAllowResidenceR%u", r);
        creation.SetBoolean(key, (allowed & (1u << (r - 1))) != 0);
    }
    if (const ceEntityPrototype* forced = state->GetForcedPrototype())
        creation.SetString("ForcedClass", forced->GetFilename().c_str());

    static const char* const kServiceNames[kServiceCount] = {"Police",    "Fire",   "Health",
                                                             "Education", "Retail", "Leisure"};
    LuaPlus::LuaObject byRichness = record.CreateTable("SatisfactionByRichness");
    for (u32 r = 1; r <= kEconomyRichnessCount; ++r)
    {
        LuaPlus::LuaObject entry = byRichness.CreateTable((s32)r);
        entry.SetNumber("Attractivity", satisfaction->m_fAttractiveness);
        entry.SetNumber("Services", satisfaction->m_Satisfaction.m_fServicesSat);
        entry.SetNumber("Environment", satisfaction->m_Satisfaction.m_fEnvironmentSat);
        for (u32 s = 0; s < kServiceCount; ++s)
            entry.SetNumber(kServiceNames[s], satisfaction->GetCategoryValue(m_aServiceKeys[s]));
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

void ascEntAPI::AddResidenceEntry(ceEntity* entity, LuaPlus::LuaObject& info)
{
    const auto* home =
        static_cast<const sczCoCitizenHome*>(entity->GetComponentExact(sczCoCitizenHome::E_COMPONENT_TYPE));
    if (!home)
        return;
    const auto* satisfaction =
        static_cast<const sczCoSatisfaction*>(entity->GetComponentExact(sczCoSatisfaction::E_COMPONENT_TYPE));
    const sczPsCitizenHome* section = home->GetSection();

    u32 residents = 0;
    u32 byRichness[kEconomyRichnessCount + 1] = {};
    u32 joblessByRichness[kEconomyRichnessCount + 1] = {};
    u32 jobless = 0;
    for (const sczCoCitizen* citizen : home->GetResidents())
    {
        if (!citizen)
            continue;
        ++residents;
        const u32 richness = citizen->GetRichnessId();
        const bool inRange = richness >= 1 && richness <= kEconomyRichnessCount;
        if (inRange)
            ++byRichness[richness];
        if (!citizen->HasAnyJob())
        {
            ++jobless;
            if (inRange)
                ++joblessByRichness[richness];
        }
    }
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

    if (!satisfaction)
        return;
    const sczSatisfactionRichness& own = satisfaction->m_Satisfaction;
    f32 global = 0.0f, prices = 0.0f, lifeCost = 0.0f, taxes = 0.0f, job = 0.0f, environment = 0.0f;
    f32 services = 0.0f;
    f32 service[kServiceCount] = {};
    f64 tax = 0.0;
    if (residents == 0)
    {
        global = satisfaction->m_fAttractiveness;
        if (const scCityInfo* city = EconomyCityInfo(home->GetRichnessId()))
        {
            prices = city->m_fPricesSat;
            lifeCost = city->m_fLifeCostSat;
            taxes = city->m_fTaxesSat;
        }
        job = 100.0f;
        environment = own.m_fEnvironmentSat;
        services = own.m_fServicesSat;
        for (u32 s = 0; s < kServiceCount; ++s)
            service[s] = satisfaction->GetCategoryValue(m_aServiceKeys[s]);
    }
    else
    {
        for (const sczCoCitizen* citizen : home->GetResidents())
        {
            if (!citizen)
                continue;
            const sczCitizenSatisfaction& mine = citizen->GetSatisfaction();
            global += mine.Global * weight;
            job += mine.Job * weight;
            environment += mine.Environment * weight;
            services += mine.Services * weight;
            if (const scCityInfo* city = EconomyCityInfo(citizen->GetRichnessId()))
            {
                prices += weight * city->m_fPricesSat;
                lifeCost += weight * city->m_fLifeCostSat;
                taxes += weight * city->m_fTaxesSat;
            }
            for (u32 s = 0; s < kServiceCount; ++s)
                service[s] += weight * satisfaction->GetCategoryValue(m_aServiceKeys[s]);
            if (citizen->HasJob())
                tax += EconomyIncomeTaxPercent(citizen->GetRichnessId()) / 100.0 *
                       EconomyStandardSalary(citizen->GetCultureIndex());
        }
    }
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
    record.SetNumber("TaxForCity", residents && tax > 0.0 ? (f64)(u32)tax : 0.0);
    for (u32 r = 1; r <= kEconomyRichnessCount; ++r)
    {
        std::snprintf(key, sizeof(key), "AttractivityR%u", r);
        record.SetNumber(key, satisfaction->m_fAttractiveness);
    }
}
