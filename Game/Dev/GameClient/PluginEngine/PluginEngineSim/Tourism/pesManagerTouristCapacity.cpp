// The domain's buildings and books: beds and clients limited by the workers,
// the hotels' satisfaction from the city's data layers, the coverage of
// electricity and waste treatment, the worker population and the expenses of
// the domain's small companies.
#include <algorithm>
#include <cmath>

#include "ceEntity.h"
#include "ceEntityPrototype.h"
#include "ctTagContainer.h"
#include "oxLog.h"
#include "pesInfoActivities.h"
#include "pesInfoHotels.h"
#include "pesInfoWorkers.h"
#include "pesManagerTourist.h"
#include "pesTourismParams.h"
#include "sbCoBasePosition.h"
#include "sbCoEntityPosition.h"
#include "slaCoLayer.h"
#include "slaLayerBase.h"
#include "slaLayerManager.h"
#include "slaShape.h"
#include "stoCoGemCompany.h"
#include "stoCoGemTourismJobProvider.h"
#include "stoCoTouristActivity.h"
#include "stoCoTouristHotel.h"
#include "stoCoWorkerBarrack.h"
#include "stoPsTouristActivity.h"
#include "stoTouristSet.h"

namespace
{
// Component type id that PositionOf uses for its second lookup, when the entity has no
// sbCoEntityPosition.
constexpr s32 kCapacityBasePositionType = 26;

// The current-period record of the entity's small company; false without one.
bool CapacityCompanyRecord(const ceEntity* entity, stoGemCashFlowRecord& out)
{
    // A null entity and an entity without the component both give a null company, so callers can
    // pass whatever GetEntity returned.
    const auto* company =
        entity ? static_cast<stoCoGemCompany*>(entity->GetComponent(stoCoGemCompany::E_COMPONENT_TYPE)) : nullptr;
    // The && skips the query when there is no company, leaving out as it was. Callers share one
    // record across many entities and must read it only after a true result, otherwise they would
    // book the previous entity's figures.
    return company && company->GetCashFlowRecord(stoECashFlowPeriod_CURRENT_MONTH, out);
}
} // namespace

// Finds a position in two steps: the sbCoEntityPosition component wins, and the base position type
// is tried only when that one is missing. Returns null for a null entity or when neither component
// exists; GetLayerValue then samples no layer.
sbCoBasePosition* pesManagerTourist::PositionOf(const ceEntity* entity)
{
    if (!entity)
        return nullptr;
    if (auto* position = static_cast<sbCoBasePosition*>(entity->GetComponent(sbCoEntityPosition::E_COMPONENT_TYPE)))
        return position;
    return static_cast<sbCoBasePosition*>(entity->GetComponent(kCapacityBasePositionType));
}

// Samples one configured city layer at the entity's position and returns a value from 0 to 100. A
// missing manager, layer or position counts as a reading of 0, which the configured force value
// may still replace.
f32 pesManagerTourist::GetLayerValue(u32 kind, ceEntity* entity)
{
    // kind indexes the parameter arrays below, so the range check has to come before either of
    // them is read.
    if (kind >= E_LAYER_COUNT || !m_pParams)
        return 0.0f;
    f32 value = 0.0f;
    const slaLayerManager* layers = slaLayerManager::s_FindInstance();
    slaLayerBase* layer = layers ? layers->FindLayer(m_pParams->m_asHotelLayersName[kind]) : nullptr;
    sbCoBasePosition* position = PositionOf(entity);
    if (layer && position)
        value = layer->GetValue(position, nullptr);
    // The force value replaces only a reading of exactly zero; it is not a minimum. With a force
    // of 60, a reading of 0 becomes 60, while a reading of 0.5 stays 0.5.
    const f32 force = m_pParams->m_afHotelLayersForceValue[kind];
    if (value == 0.0f && force > 0.0f)
        value = force;
    // NaN is tested first because std::clamp would let it through: both of its comparisons are
    // false for NaN. A NaN reading also fails the zero test above, so it ends as 0 even when a
    // force value is set. A reading of 130 becomes 100.
    return std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 100.0f);
}

// Pushes fresh layer readings into activities, hotels and barracks, and averages the hotel
// readings for the domain. UpdateCoverageRequirement reads the coverages stored here, so it sees
// current values only if this has run before it.
void pesManagerTourist::UpdateLayerSatisfactions()
{
    if (!m_pTouristSet)
        return;
    for (ceComponent* element : m_pTouristSet->GetActivities())
    {
        auto* activity = static_cast<stoCoTouristActivity*>(element);
        if (!activity)
            continue;
        ceEntity* entity = activity->GetEntity();
        activity->SetElecCoverage(GetLayerValue(E_LAYER_ELECTRICITY, entity));
        activity->SetWasteCoverage(GetLayerValue(E_LAYER_WASTETREATMENT, entity));
        activity->SetHealthCoverage(GetLayerValue(E_LAYER_HEALTHSERVICES, entity));
        activity->SetSecurityCoverage(GetLayerValue(E_LAYER_SECURITY, entity));
    }

    // Running totals per layer over the hotels. They are indexed with the E_LAYER_ values, so the
    // five satisfaction layers must keep indices 0 to 4; renumbering the enum would break both the
    // summing loop and the averages.
    f32 sums[5] = {};
    u32 counted = 0;
    for (ceComponent* element : m_pTouristSet->GetHotels())
    {
        auto* hotel = static_cast<stoCoTouristHotel*>(element);
        if (!hotel)
            continue;
        ceEntity* entity = hotel->GetEntity();
        // All layers are read once up front, so the hotel's own score, its setters and the domain
        // sums work from the same sample.
        f32 values[E_LAYER_COUNT];
        for (u32 kind = 0; kind < E_LAYER_COUNT; ++kind)
            values[kind] = GetLayerValue(kind, entity);
        const f32 el = values[E_LAYER_ELECTRICITY];
        const f32 waste = values[E_LAYER_WASTETREATMENT];
        // Plain mean of the five service layers. Readings of 80, 60, 70, 50 and 40 give 300 / 5 =
        // 60.
        f32 satisfaction = (values[E_LAYER_ENTERTAINMENT] + values[E_LAYER_GREENERY] + values[E_LAYER_HEALTHSERVICES] +
                            values[E_LAYER_SECURITY] + values[E_LAYER_SUPPLY]) /
                           5.0f;
        // Electricity and waste treatment act as a gate: anything short of full coverage sets the
        // score to 0, so 99.9 counts the same as none. The exact comparison works because
        // GetLayerValue clamps to exactly 100. With guests present, their average weighs three
        // parts to the layers' one: guests at 80 and layers at 60 give (240 + 60) / 4 = 75. An
        // empty hotel keeps the layer mean.
        if (el != 100.0f || waste != 100.0f)
            satisfaction = 0.0f;
        else if (hotel->GetNbTourists() > 0)
            satisfaction = (3.0f * hotel->GetAverageTouristSatisfaction() + satisfaction) / 4.0f;
        hotel->SetSatisfactionEntertainment(values[E_LAYER_ENTERTAINMENT]);
        hotel->SetSatisfactionGreenery(values[E_LAYER_GREENERY]);
        hotel->SetSatisfactionHealthServices(values[E_LAYER_HEALTHSERVICES]);
        hotel->SetSatisfactionSecurity(values[E_LAYER_SECURITY]);
        hotel->SetSatisfactionSupply(values[E_LAYER_SUPPLY]);
        hotel->SetElecCoverage(el);
        hotel->SetWasteCoverage(waste);
        hotel->SetSatisfactionGlobalHotel(satisfaction);
        for (u32 kind = 0; kind < 5; ++kind)
            sums[kind] += values[kind];
        // Null entries were skipped above, so the divisor matches the number of hotels that were
        // summed.
        ++counted;
    }
    // Cleared first so that a domain without hotels reports 0 instead of the averages from an
    // earlier pass.
    m_fHotelLeisureSatisfaction = 0.0f;
    m_fHotelNatureSatisfaction = 0.0f;
    m_fHotelHealthSatisfaction = 0.0f;
    m_fHotelSecuritySatisfaction = 0.0f;
    m_fHotelRetailSatisfaction = 0.0f;
    if (counted > 0)
    {
        m_fHotelLeisureSatisfaction = sums[E_LAYER_ENTERTAINMENT] / (f32)counted;
        m_fHotelNatureSatisfaction = sums[E_LAYER_GREENERY] / (f32)counted;
        m_fHotelHealthSatisfaction = sums[E_LAYER_HEALTHSERVICES] / (f32)counted;
        m_fHotelSecuritySatisfaction = sums[E_LAYER_SECURITY] / (f32)counted;
        m_fHotelRetailSatisfaction = sums[E_LAYER_SUPPLY] / (f32)counted;
        m_fHotelSatisfaction = (m_fHotelLeisureSatisfaction + m_fHotelNatureSatisfaction + m_fHotelHealthSatisfaction +
                                m_fHotelSecuritySatisfaction + m_fHotelRetailSatisfaction) /
                               5.0f;
    }

    // Barracks only receive the two utility coverages; they take no part in the satisfaction
    // averages.
    for (stoCoWorkerBarrack* barrack : m_pTouristSet->GetBarracks())
        if (barrack)
        {
            barrack->SetElecCoverage(GetLayerValue(E_LAYER_ELECTRICITY, barrack->GetEntity()));
            barrack->SetWasteCoverage(GetLayerValue(E_LAYER_WASTETREATMENT, barrack->GetEntity()));
        }
}

// Adds up the sales totals held by the activity and hotel infos, for the current and the last
// month. A missing info object contributes 0. Only buildings registered through AddHotel or
// AddActivity can count, so both capacity updates call this after rebuilding their list.
void pesManagerTourist::UpdateTotalIncome()
{
    const f64 activitySales = m_pInfoActivities ? m_pInfoActivities->GetTotalSales() : 0.0;
    const f64 hotelSales = m_pInfoHotels ? m_pInfoHotels->GetTotalSales() : 0.0;
    const f64 activityLast = m_pInfoActivities ? m_pInfoActivities->GetLastMonthTotalSales() : 0.0;
    const f64 hotelLast = m_pInfoHotels ? m_pInfoHotels->GetLastMonthTotalSales() : 0.0;
    m_LastMonth.m_dTotalIncome = activityLast + hotelLast;
    m_dTotalIncome = activitySales + hotelSales;
}

void pesManagerTourist::UpdateTouristHotelsCapacity()
{
    // The list is emptied before the loop adds hotels again; without this each pass would register
    // them a second time.
    if (m_pInfoHotels)
        m_pInfoHotels->ResetInfos();
    if (m_pTouristSet && m_pParams)
        for (ceComponent* element : m_pTouristSet->GetHotels())
        {
            auto* hotel = static_cast<stoCoTouristHotel*>(element);
            if (!hotel)
                continue;
            u32 capacity = hotel->GetMaxTourist();
            if (m_pParams->m_bHotelWorkersInfluence)
            {
                const ceEntity* entity = hotel->GetEntity();
                const auto* jobs = entity ? static_cast<const stoCoGemTourismJobProvider*>(
                                                entity->GetComponent(stoCoGemTourismJobProvider::E_COMPONENT_TYPE))
                                          : nullptr;
                // Starting at 1 / 1 gives a hotel without a job provider a ratio of one, so it
                // keeps its full capacity.
                u64 current = 1;
                u64 maximum = 1;
                if (jobs)
                {
                    current = 0;
                    maximum = 0;
                    // Worker types are numbered from 1 while the weight table starts at 0, hence
                    // type - 1. The products are widened to 64 bits so that large weights do not
                    // overflow.
                    for (u32 type = 1; type <= stoCoGemTourismJobProvider::E_WORKER_TYPES; ++type)
                    {
                        const u64 weight = m_pParams->m_auHotelWorkersWeight[type - 1];
                        current += (u64)jobs->GetCurrentJobs(type) * weight;
                        maximum += (u64)jobs->GetMaxJobs(type) * weight;
                    }
                }
                // Scales the beds by the weighted share of filled jobs and drops the fraction: 10
                // of 20 weighted jobs on 25 beds gives 12.5, stored as 12. A provider whose
                // weighted maximum is 0 gets no beds, which also avoids dividing by zero.
                capacity = maximum == 0 ? 0u : (u32)((f32)current / (f32)maximum * (f32)capacity);
            }
            hotel->SetNbMaxTouristBeds(capacity);
            // A negative price keeps the hotel out of the hotel info, though its bed limit has
            // already been set. UpdateExpenses applies the same price test, so income and costs
            // cover the same hotels.
            if (hotel->GetPriceForTourist() >= 0.0 && m_pInfoHotels)
                m_pInfoHotels->AddHotel(hotel);
        }
    UpdateTotalIncome();
}

// Sets the client limit of each activity and rebuilds the activity info. The limit comes from the
// section's customer capacity, or from the activity's own effective maximum when worker influence
// is on and the entity has a job provider.
void pesManagerTourist::UpdateTouristActivityCapacity()
{
    if (m_pInfoActivities)
        m_pInfoActivities->ResetInfos();
    if (m_pTouristSet)
        for (ceComponent* element : m_pTouristSet->GetActivities())
        {
            auto* activity = static_cast<stoCoTouristActivity*>(element);
            OX_ASSERT_TEXT(activity != nullptr, s_szModule, "( NULL != pActivity )",
                           "pesManagerTourist::UpdateTouristActivityCapacity : NULL tourist activity component found");
            if (!activity)
                continue;
            const stoPsTouristActivity* section = activity->GetSection();
            // An activity without a section starts from a capacity of 0 and is not registered
            // below; only the staffed branch can still give it clients.
            u32 capacity = section ? section->GetCustomerCapacity() : 0;
            const ceEntity* entity = activity->GetEntity();
            const bool staffed = entity && entity->GetComponent(stoCoGemTourismJobProvider::E_COMPONENT_TYPE);
            if (m_pParams && m_pParams->m_bActivityWorkersInfluence && staffed)
            {
                // The activity is told to update its capacity before the effective maximum is
                // read, so keep these two calls in this order.
                activity->UpdateCapacity();
                capacity = activity->GetEffectiveMaxClients();
            }
            activity->SetNbMaxClients(capacity);
            // Activities whose section is domain enabled still get their client limit but stay out
            // of the activity info, and so out of the income. UpdateExpenses leaves out their
            // costs as well.
            if (section && !section->IsDomainEnabled() && m_pInfoActivities)
                m_pInfoActivities->AddActivity(activity);
        }
    UpdateTotalIncome();
}

// Rebuilds the worker info from the barracks, then sets the total population to tourists plus
// workers. Without a worker info it returns at once and the previous total stays.
void pesManagerTourist::UpdateWorkerPopulation()
{
    if (!m_pInfoWorkers)
        return;
    m_pInfoWorkers->ResetInfos(false);
    if (m_pTouristSet)
        for (stoCoWorkerBarrack* barrack : m_pTouristSet->GetBarracks())
            if (barrack)
                m_pInfoWorkers->AddBarrack(barrack);
    // Must follow the loop, since the worker count is taken from the info that the loop has just
    // filled.
    m_uTotalPopulation = (m_pTouristSet ? m_pTouristSet->GetNbTourists() : 0) + m_pInfoWorkers->GetTotal().m_uNbWorkers;
}

// Computes which share of activities and hotels has any electricity and any waste treatment, as a
// fraction from 0 to 1. Barracks are not counted.
void pesManagerTourist::UpdateCoverageRequirement()
{
    u32 count = 0;
    u32 elec = 0;
    u32 waste = 0;
    if (m_pTouristSet)
    {
        for (ceComponent* element : m_pTouristSet->GetActivities())
            if (const auto* activity = static_cast<const stoCoTouristActivity*>(element))
            {
                ++count;
                // Any coverage above 0 counts as one whole building. With three activities and one
                // hotel, three of them above 0, the result is 3 / 4 = 0.75, whether they have 5 or
                // 100.
                elec += activity->GetElecCoverage() > 0.0f ? 1 : 0;
                waste += activity->GetWasteCoverage() > 0.0f ? 1 : 0;
            }
        for (ceComponent* element : m_pTouristSet->GetHotels())
            if (const auto* hotel = static_cast<const stoCoTouristHotel*>(element))
            {
                ++count;
                elec += hotel->GetElecCoverage() > 0.0f ? 1 : 0;
                waste += hotel->GetWasteCoverage() > 0.0f ? 1 : 0;
            }
    }
    // The old fractions must be saved before they are cleared below.
    m_LastMonth.m_fElecCoverage = m_fElecCoverage;
    m_LastMonth.m_fWasteCoverage = m_fWasteCoverage;
    m_fElecCoverage = 0.0f;
    m_fWasteCoverage = 0.0f;
    if (count > 0)
    {
        m_fElecCoverage = (f32)elec / (f32)count;
        m_fWasteCoverage = (f32)waste / (f32)count;
    }
}

// Recomputes the expenses from the current-month records of the companies. Each pass starts from
// zero, so repeated calls replace the figures instead of adding to them.
void pesManagerTourist::UpdateExpenses()
{
    // The copy has to happen before the reset below, while the members still hold the previous
    // pass. On calls without the new day flag the stored last-month figures stay untouched.
    if (m_bNewDay)
    {
        m_LastMonth.m_dSalaries = m_dSalaries;
        m_LastMonth.m_dUtilitiesUpkeep = m_dUtilitiesUpkeep;
        m_LastMonth.m_dHotelsUpkeep = m_dHotelsUpkeep;
        m_LastMonth.m_dCivicServicesUpkeep = m_dCivicServicesUpkeep;
        m_LastMonth.m_dActivitiesUpkeep = m_dActivitiesUpkeep;
        m_LastMonth.m_dBarracksUpkeep = m_dBarracksUpkeep;
        m_LastMonth.m_dTotalExpenses = m_dTotalExpenses;
    }
    m_dSalaries = 0.0;
    m_dUtilitiesUpkeep = 0.0;
    m_dHotelsUpkeep = 0.0;
    m_dCivicServicesUpkeep = 0.0;
    m_dActivitiesUpkeep = 0.0;
    m_dBarracksUpkeep = 0.0;
    m_dTotalExpenses = 0.0;

    stoGemCashFlowRecord record;
    if (m_pTouristSet)
    {
        for (ceComponent* element : m_pTouristSet->GetActivities())
        {
            const auto* activity = static_cast<const stoCoTouristActivity*>(element);
            const stoPsTouristActivity* section = activity ? activity->GetSection() : nullptr;
            // An activity is skipped only when its section exists and is domain enabled; one
            // without a section is still charged. The record is fetched last, once the other tests
            // have passed.
            if (activity && !(section && section->IsDomainEnabled()) &&
                CapacityCompanyRecord(activity->GetEntity(), record))
            {
                m_dSalaries += (f64)record.m_fActivitySalaries;
                // Activities have two upkeep parts, global and per time slot; the other building
                // kinds book only the global one.
                m_dActivitiesUpkeep += (f64)record.m_fGlobalUpkeeps + (f64)record.m_fTimeSlotUpkeeps;
            }
        }
        for (ceComponent* element : m_pTouristSet->GetHotels())
        {
            const auto* hotel = static_cast<const stoCoTouristHotel*>(element);
            if (hotel && hotel->GetPriceForTourist() >= 0.0 && CapacityCompanyRecord(hotel->GetEntity(), record))
            {
                m_dSalaries += (f64)record.m_fHotelSalaries;
                m_dHotelsUpkeep += (f64)record.m_fGlobalUpkeeps;
            }
        }
        for (const stoCoWorkerBarrack* barrack : m_pTouristSet->GetBarracks())
            if (barrack && CapacityCompanyRecord(barrack->GetEntity(), record))
            {
                m_dSalaries += (f64)record.m_fBarrackSalaries;
                m_dBarracksUpkeep += (f64)record.m_fGlobalUpkeeps;
            }
    }

    // Utilities and civic services are not in the tourist set, so they are found through the
    // city's layer components.
    const slaLayerManager* layers = slaLayerManager::s_FindInstance();
    if (layers && m_pParams)
    {
        const oxFixedString& elecName = m_pParams->m_asHotelLayersName[E_LAYER_ELECTRICITY];
        const oxFixedString& wasteName = m_pParams->m_asHotelLayersName[E_LAYER_WASTETREATMENT];
        const oxFixedString& civicTag = m_pParams->m_sCivicServicesTag;
        for (const slaCoLayer* component : layers->GetCoLayers())
        {
            if (!component)
                continue;
            // Records that this component was booked as a utility, so that it is not charged again
            // as a civic service below.
            bool utility = false;
            for (const slaShape* shape : component->GetShapes())
            {
                if (!shape)
                    continue;
                const oxFixedString& name = shape->GetLayerName();
                // A shape may belong to another entity than its component; the shape's own entity
                // is preferred when looking up the company.
                const ceEntity* owner = shape->GetEntity() ? shape->GetEntity() : component->GetEntity();
                // The empty checks keep an unconfigured layer name from matching shapes that have
                // no layer name either.
                const bool named =
                    (!elecName.IsEmpty() && name == elecName) || (!wasteName.IsEmpty() && name == wasteName);
                // The first matching shape with a company record books the component and ends the
                // search, so a building with several electricity shapes is charged once. If the
                // record cannot be read, the next shape is tried.
                if (named && CapacityCompanyRecord(owner, record))
                {
                    m_dSalaries += (f64)record.m_fMiscSalaries;
                    m_dUtilitiesUpkeep += (f64)record.m_fGlobalUpkeeps;
                    utility = true;
                    break;
                }
            }
            if (utility)
                continue;
            const ceEntity* entity = component->GetEntity();
            const ceEntityPrototype* prototype = entity ? entity->GetPrototype() : nullptr;
            const ctTagContainer* tags = prototype ? prototype->GetTagContainer() : nullptr;
            // Civic services are recognised by a tag on the entity's prototype. The tag is looked
            // up only when one is configured, and the costs are taken from the component's own
            // entity.
            if (tags && !civicTag.IsEmpty() && tags->HasTag(civicTag.c_str()) && CapacityCompanyRecord(entity, record))
            {
                m_dSalaries += (f64)record.m_fMiscSalaries;
                m_dCivicServicesUpkeep += (f64)record.m_fGlobalUpkeeps;
            }
        }
    }
    // Salaries from all groups were gathered in m_dSalaries, separate from the upkeeps, so adding
    // the six sums counts each cost once.
    m_dTotalExpenses = m_dUtilitiesUpkeep + m_dSalaries + m_dCivicServicesUpkeep + m_dHotelsUpkeep +
                       m_dActivitiesUpkeep + m_dBarracksUpkeep;
}
