// A firm's turn: its production capacity from its staff, its suppliers, what it
// pays for what it buys, the sale price modifier from the layers it is sensitive
// to, how much it sells, the alerts over its building; the city links' shorter
// turn; and a bankrupt firm that may turn back into a zone.
#include <algorithm>
#include <cmath>

#include "ceEntity.h"
#include "ceEntityPrototype.h"
#include "ctTagContainer.h"
#include "oxLog.h"
#include "pesManager.h"
#include "pesManagerBuilding.h"
#include "pesRulesComponents.h"
#include "pesSimParams.h"
#include "saCoSimAlert.h"
#include "sbCoEntityPosition.h"
#include "scBudgetManager.h"
#include "scCoBudgetAgent.h"
#include "scCoResourceAgent.h"
#include "scPsBudgetAgent.h"
#include "scTimeManager.h"
#include "scnCoConstructionState.h"
#include "scnConstructionTypes.h"
#include "scuConfigCulture.h"
#include "scuCultureManager.h"
#include "sczCoJobProvider.h"
#include "sgmCoCompanyAgent.h"
#include "sgmCompany.h"
#include "sgmPsCompany.h"
#include "slaLayerManager.h"
#include "slaPsLayer.h"
#include "srsResourceManager.h"
#include "srsResourceType.h"
#include "ssfCoSurfacePosition.h"
#include "stGemRouteManager.h"
#include "stTransportRouteManager.h"

namespace
{
constexpr s32 k_FirmAlertComponent = 69;
constexpr f32 k_SupplyRadius = 100000.0f;
constexpr const char* k_CityHallUnplugged = "CityHallUnplugged";
constexpr const char* k_CompanyDifficulty = "CompanyDifficulty";
constexpr const char* k_BusTerminusOff = "TransportBusTerminusOFF";
constexpr const char* k_CompanyBankrupt = "CompanyBankrupt";

saCoSimAlert* pesAlertsOf(ceEntity* entity) { return pesComponentOf<saCoSimAlert>(entity, k_FirmAlertComponent); }

// Callers pass the present condition each time, so an alert disappears by itself once its cause is
// gone. A building without an alert component is accepted and ignored.
void pesSetAlert(saCoSimAlert* alerts, const char* name, bool raised)
{
    if (!alerts)
        return;
    if (raised)
        alerts->Add(oxFixedString(name), nullptr);
    else
        alerts->Remove(oxFixedString(name));
}

// A position that must connect to a road and lies on no road-access cell.
bool pesIsUnplugged(ceEntity* entity)
{
    auto* position = pesComponentOf<sbCoEntityPosition>(entity, sbCoEntityPosition::E_COMPONENT_TYPE);
    // A building without a position component is not reported as unplugged.
    return position && !position->HasRoadAccess();
}

u32 pesScaledByCapacity(u32 capacityPercent, u32 maximum)
{
    // Rounded up, so a small capacity still leaves at least one unit: 50 percent of 5 is 2.5 and
    // gives 3, and 1 percent of 10 gives 1. A capacity of 0 gives 0.
    return (u32)std::ceil((f64)capacityPercent / 100.0 * (f64)maximum);
}

bool pesHasTag(ceEntity* entity, const char* tag)
{
    // The tags are those of the prototype, so every building made from it gives the same answer.
    ceEntityPrototype* prototype = entity ? entity->GetPrototype() : nullptr;
    const ctTagContainer* tags = prototype ? prototype->GetTagContainer() : nullptr;
    return tags && tags->HasTag(tag);
}

// The unit price of a flow, the city price when it has no direct partner.
f64 pesUnitPrice(const srsResourceFlow& flow, f32 bonusPercent, f64 factor, bool& problem)
{
    const srsResourceType* type = flow.GetResourceType();
    if (!type)
        return 0.0;
    if (flow.HasProblem())
    {
        // The flag is only ever raised here, so the caller must set it to false beforehand. The
        // city price is returned bare, without the bonus or the factor.
        problem = true;
        return type->GetState().m_fCityPrice;
    }
    // A bonus of 20, a market price of 10 and a factor of 1.5 give 1.2 * 10 * 1.5 = 18.
    return (1.0 + bonusPercent / 100.0) * type->GetProto().m_fMarketInternalPrice * factor;
}

// The BYROAD search of one required flow: the former partners first, then every
// producer in the radius.
void pesFindProviders(srsResourceManager* manager, srsResourceFlow& flow, scCoResourceAgent* resources,
                      const pesManagerBuilding::FreightPathFn& finder)
{
    // The partners are noted before RemoveAllProvider runs, since afterwards the old transactions
    // could no longer name them. A partner with several deals is kept once.
    oxVector<scCoResourceAgent*> preferred;
    for (const srsResourceTransaction& deal : flow.m_vTransactions)
        if (deal.m_pContact && std::find(preferred.begin(), preferred.end(), deal.m_pContact) == preferred.end())
            preferred.push_back(deal.m_pContact);
    flow.RemoveAllProvider(false);
    flow.SetHasProblem(false);
    // Matching works on the flow's wanted number, which then stands for what is still to be found.
    // The full demand is kept here and put back at the end, because ComputePurchases compares the
    // stock with it.
    const u32 wanted = flow.GetNbWanted();
    flow.SetStock(0);
    if (wanted > 0 && manager)
    {
        // The resource type is used without a test, so callers must leave out flows that have
        // none, as both of them do.
        const oxFixedString& name = flow.GetResourceType()->GetName();
        oxVector<srsResourceFlow*> providers;
        manager->CollectProviderFlows(providers, preferred, name, resources);
        manager->MatchClientWithProviders(flow, providers, finder);
        // The wider search runs only when the former partners could not cover the demand, which
        // keeps existing deals in place and saves a search over the radius.
        if (flow.GetNbWanted() > 0)
        {
            ceEntity* entity = resources->GetEntity();
            auto* position = pesComponentOf<sbCoEntityPosition>(entity, sbCoEntityPosition::E_COMPONENT_TYPE);
            oxVector<srsResourceProvider> found;
            // Without a position component the search is centred on the origin.
            manager->FindRoadProviderAgents(found, name, position ? position->GetPosition() : P3f{0.0f, 0.0f, 0.0f},
                                            k_SupplyRadius, resources);
            oxVector<scCoResourceAgent*> agents;
            for (const srsResourceProvider& provider : found)
                agents.push_back(provider.m_pAgent);
            manager->CollectProviderFlows(providers, agents, name, resources);
            manager->MatchClientWithProviders(flow, providers, finder);
        }
    }
    flow.SetNbWanted(wanted);
}
} // namespace

void pesManagerBuilding::cFirm::ComputeState(scCoBudgetAgent* agent)
{
    ceEntity* entity = agent ? agent->GetEntity() : nullptr;
    if (!entity)
        return;
    auto* state = pesComponentOf<scnCoConstructionState>(entity, scnCoConstructionState::E_COMPONENT_TYPE);
    // A building not in its normal state has no turn to compute; its figures and alerts stay as
    // they were.
    if (state && state->GetState() != scnEConstructionState_NORMAL)
        return;
    pesManagerBuilding& owner = m_rOwner;
    // This is only reported: the computation goes on for an agent missing from the list.
    if (owner.m_pBudgetManager && !owner.m_pBudgetManager->GetFirmsInBusiness().Contains(agent))
        OX_ERROR("AppliMain", "pesManagerBuilding::cFirm::ComputeState invalid scCoBudgetAgent");
    auto* jobs = pesComponentOf<sczCoJobProvider>(entity, sczCoJobProvider::E_COMPONENT_TYPE);
    auto* resources = pesComponentOf<scCoResourceAgent>(entity, scCoResourceAgent::E_COMPONENT_TYPE);
    // The order matters. The capacity sets how much is wanted, the supplies fill the stock that
    // the purchases are judged by, and the sale needs both the capacity and the price modifier.
    // The jobs and resources may be null, which each of these steps accepts.
    owner.ComputeProdCapacity(agent, jobs);
    owner.UpdateSupplyContacts(resources, agent);
    owner.ComputePurchases(resources, agent);
    owner.FirmComputeSalePriceModifier(agent);
    ComputePercentSale(resources, agent);
    saCoSimAlert* alerts = pesAlertsOf(entity);
    if (!alerts)
        return;
    // A town hall is exempt from the road alert, even when it has no road access.
    pesSetAlert(alerts, k_CityHallUnplugged, pesIsUnplugged(entity) && !pesHasTag(entity, "TownHall"));
    ceEntityPrototype* prototype = entity->GetPrototype();
    auto* company =
        prototype ? dynamic_cast<sgmPsCompany*>(prototype->GetSection(sgmPsCompany::E_SECTION_TYPE, false)) : nullptr;
    if (company && company->GetGemType() == oxFixedString("GemBus"))
    {
        stTransportRouteManager* routes = stTransportRouteManager::s_FindInstance();
        stGemRouteManager* gem = routes ? routes->FindGemRouteManager(company->GetGemType()) : nullptr;
        // Raised only when the route manager of this gem type exists and reports no company
        // building for the sub type. With no such manager the alert is removed.
        pesSetAlert(alerts, k_BusTerminusOff, gem && !gem->HasCompanyBuilding(company->GetSubGemType().c_str()));
    }
    const scPsBudgetAgent* proto = agent->GetProto();
    // Public buildings, and buildings with neither jobs nor resources, are not judged for
    // difficulty, so an alert left from before is cleared.
    if ((proto && proto->m_bIsPublicBuilding) || (!jobs && !resources))
    {
        pesSetAlert(alerts, k_CompanyDifficulty, false);
        return;
    }
    f32 score = 0.0f;
    bool tooYoung = false, economic = false, resource = false;
    // When no score can be computed the alert keeps its present state, since nothing new is known
    // about the firm.
    if (!owner.m_pBudgetManager ||
        !owner.m_pBudgetManager->CalcFirmEmigrationWishScore(agent, score, tooYoung, economic, resource))
        return;
    // A firm still too young is spared the alert, even when its economic result is poor. The score
    // and the resource reason are not used here.
    pesSetAlert(alerts, k_CompanyDifficulty, !tooYoung && economic);
}

void pesManagerBuilding::ComputeProdCapacity(scCoBudgetAgent* agent, sczCoJobProvider* jobs)
{
    if (!agent)
        return;
    // This is a reference, and its old value is what the limit on the drop at the end is measured
    // from, so it must not be overwritten earlier.
    u32& percent = agent->GetCurrentTurn().m_uProdCapacityPercent;
    const scPsBudgetAgent* proto = agent->GetProto();
    // A building that is forced to full efficiency or employs nobody does not depend on staff, so
    // it runs at 100.
    if ((proto && proto->m_bForceMaxEfficiency) || !jobs)
    {
        percent = 100;
        return;
    }
    u64 staffed = 0, capacity = 0;
    const oxVector<u32>& maxima = jobs->GetWorkerCapacityPerRichness().GetValues();
    // The weight doubles with each richness: 1, 2, 4, 8. With room for 10 workers of richness 1
    // and 5 of richness 2 the capacity is 10 + 10 = 20; if only the first 10 are there, the result
    // is 50 percent.
    for (u32 richness = 1, weight = 1; richness <= 4; ++richness, weight *= 2)
    {
        staffed += (u64)weight * jobs->GetWorkerCountByRichness(richness);
        // The list starts at index 0 for richness 1 and may be shorter than four entries; a
        // missing entry counts as no places.
        capacity += (u64)weight * (richness <= maxima.size() ? maxima[richness - 1] : 0u);
    }
    // Without any place to fill there is no ratio to take, and the division below would be by
    // zero.
    if (capacity == 0)
    {
        percent = 100;
        return;
    }
    // Rounded up: 1 of 3 gives 34. If the old value was 90 and x is 40, the percentage goes to 70,
    // then 50, then 40 in successive computations. Below 20 the subtraction would wrap, so x is
    // taken directly there.
    const u32 x = (u32)((staffed * 100 + capacity - 1) / capacity);
    // At most 20 points lost a turn; any gain at once.
    percent = percent >= 20 && x < percent - 20 ? percent - 20 : x;
}

void pesManagerBuilding::UpdateSupplyContacts(scCoResourceAgent* resources, scCoBudgetAgent* agent)
{
    if (!resources || !agent)
        return;
    const u32 capacity = agent->GetCurrentTurn().m_uProdCapacityPercent;
    srsResourceManager* manager = srsResourceManager::s_FindInstance();
    for (srsResourceFlow& flow : resources->GetRequiredFlows())
    {
        // The demand follows the capacity just computed, so a firm at half staff orders about half
        // its maximum. It is set before the type test, so even a flow without a type gets a
        // demand.
        flow.SetNbWanted(pesScaledByCapacity(capacity, flow.m_uMaxQuantity));
        const srsResourceType* type = flow.GetResourceType();
        if (!type)
            continue;
        switch (type->GetProto().GetFindResource())
        {
        case srsEFindResource_INCITY:
            // The city itself supplies these resources: the demand is met in full at once, with no
            // provider to look for.
            flow.SetStock(flow.GetNbWanted());
            break;
        case srsEFindResource_BYROAD:
            pesFindProviders(manager, flow, resources, m_fnFreightPath);
            break;
        // Other ways of finding a resource leave the flow's stock as it was.
        default:
            break;
        }
    }
}

void pesManagerBuilding::ComputePurchases(scCoResourceAgent* resources, scCoBudgetAgent* agent)
{
    if (!agent)
        return;
    scBudgetAgentTurn& turn = agent->GetCurrentTurn();
    // Holds until one wanted flow reports a problem; flows with no demand are skipped before that
    // test.
    turn.m_bPurchaseFlag = true;
    u32 lowest = 100;
    if (resources)
        for (srsResourceFlow& flow : resources->GetRequiredFlows())
        {
            // Cleared before the demand is tested, so that a flow no longer wanted does not keep
            // an older cost.
            flow.SetValue(0.0);
            const u32 wanted = flow.GetNbWanted();
            if (wanted == 0)
                continue;
            const srsResourceType* type = flow.GetResourceType();
            bool problem = false;
            const f64 price =
                pesUnitPrice(flow, type ? type->GetState().m_fBuyBonusPercent : 0.0f, m_dGlobalPriceFactor, problem);
            if (problem)
                turn.m_bPurchaseFlag = false;
            const u32 stock = flow.GetStock();
            if (stock < wanted)
            {
                // The cost covers the whole demand even when the stock is short: at a price of 2,
                // with 10 wanted and 4 in stock, the value is 20 and the supplied share 40
                // percent. When the stock covers the demand, the cost follows the stock.
                flow.SetValue(price * wanted);
                const u32 supplied = (u32)(((u64)stock * 100 + wanted - 1) / wanted);
                // The scarcest resource decides: flows supplied at 40 and 75 percent give 40. With
                // nothing missing, or no resources at all, the result stays at 100.
                lowest = std::min(lowest, std::min(100u, supplied));
            }
            else
                flow.SetValue(price * stock);
        }
    agent->SetMissingPercentResourceOneToOne(lowest);
}

f32 pesManagerBuilding::TaxSensitivityValue(const scCoBudgetAgent* agent)
{
    const scPsBudgetAgent* proto = agent ? agent->GetProto() : nullptr;
    if (!proto || proto->m_vFirmTypeIndices.empty() || !m_pBudgetManager)
        return 0.0f;
    // Only the first firm type of the prototype counts when it lists several.
    const scFirmTypeStats* record = m_pBudgetManager->GetFirmsStats().GetFirmType(proto->m_vFirmTypeIndices[0]);
    if (!record)
        return 0.0f;
    const f32 c = record->m_fTaxeRateCurrent, d = record->m_fTaxeRateDefault, e = record->m_fTaxeRateMax;
    // At or below the default rate taxes do not weigh on the firm. Between the default and the
    // maximum the value rises in a straight line: a default of 10, a maximum of 20 and a current
    // rate of 15 give 50. The two early returns leave only c between d and e, so the divisor is
    // positive.
    if (c <= d)
        return 0.0f;
    if (c >= e)
        return 100.0f;
    return (c - d) * 100.0f / (e - d);
}

f32 pesManagerBuilding::CompanySurfaceFactor(ceEntity* building)
{
    // The surface is not the building's own: the path leads through its company to the entity that
    // carries the company, and a gap anywhere on the way gives the neutral factor 1.
    auto* agent = pesComponentOf<sgmCoCompanyAgent>(building, sgmCoCompanyAgent::E_COMPONENT_TYPE);
    sgmCompany* company = agent ? agent->GetCompany() : nullptr;
    ceComponent* owner = company ? company->GetCoCompany() : nullptr;
    auto* surface = pesComponentOf<ssfCoSurfacePosition>(owner ? owner->GetEntity() : nullptr,
                                                         ssfCoSurfacePosition::E_COMPONENT_TYPE);
    return surface ? surface->GetAreaEfficiency() : 1.0f;
}

void pesManagerBuilding::FirmComputeSalePriceModifier(scCoBudgetAgent* agent)
{
    if (!agent)
        return;
    scBudgetAgentTurn& turn = agent->GetCurrentTurn();
    const scPsBudgetAgent* proto = agent->GetProto();
    // Public buildings and city links get no bonus or penalty, and the function leaves before the
    // layer results are cleared.
    if (proto && (proto->m_bIsPublicBuilding || proto->IsCityLinkBuilding()))
    {
        turn.m_iSensitivityPercentBonus = 0;
        return;
    }
    oxVector<scBudgetAgentLayerEffect>& results = agent->GetLayerEffects();
    // The list is refilled on each computation, one entry per sensitivity, so old entries must go
    // first.
    results.clear();
    if (!proto)
    {
        OX_ASSERT_TEXT(false, "AppliMain", "_pCoBudgetAgent->m_pPrototype",
                       "pesManagerBuilding::FirmComputeSalePriceModifier: CoBudgetAgent <%x> has no prototype",
                       (u32)agent->GetEntity()->GetIndex());
        turn.m_iSensitivityPercentBonus = 0;
        return;
    }
    ceEntity* entity = agent->GetEntity();
    pesManager* main = pesManager::s_FindInstance();
    f32 total = 0.0f;
    for (const scBudgetAgentSensitivity& sensitivity : proto->GetSensitivities())
    {
        const f32 max = sensitivity.m_fMaxPercent, min = sensitivity.m_fMinPercent;
        const f32 w = sensitivity.m_fWarningPercentThreshold;
        // Tax is a rate and not a place on the map, so it has its own source; other layers are
        // read at the building and count as 0 without the main manager.
        const f32 v = sensitivity.m_Layer == m_TaxLayerName
                          ? TaxSensitivityValue(agent)
                          : (main ? main->GetLayerValue(sensitivity.m_Layer, entity) : 0.0f);
        // The value is held between 0 and 100 and mapped onto min to max. With min 0, max -50 and
        // a value of 40 the effect is -20 percent.
        const f32 p = v <= 0.0f ? min : (v >= 100.0f ? max : min + (max - min) * v / 100.0f);
        f32 warning;
        // Tells how far the effect has gone from the warning threshold towards its maximum, from 0
        // to 100. The second form serves effects that fall: with a threshold of -10, a max of -50
        // and p at -20 it gives 10 * 100 / 40 = 25. The outer tests leave p strictly between the
        // two bounds, so the divisor is not zero.
        if (max >= min)
            warning = p <= w ? 0.0f : (p >= max ? 100.0f : (p - w) * 100.0f / (max - w));
        else
            warning = p >= w ? 0.0f : (p <= max ? 100.0f : (w - p) * 100.0f / (w - max));
        scBudgetAgentLayerEffect effect;
        effect.m_Layer = sensitivity.m_Layer;
        effect.m_fPercent = p;
        effect.m_fThresholdPercent = warning;
        results.push_back(effect);
        total += p;
    }
    // The surface factor is added as percentage points beside the layer effects: an efficiency of
    // 0.8 takes away about 20.
    total += (CompanySurfaceFactor(entity) - 1.0f) * 100.0f;
    // At -100 the sale price factor is already 0, so nothing lower is kept.
    total = std::max(total, -100.0f);
    // Rounding up favours the firm on both sides: -12.5 becomes -12 and 12.5 becomes 13.
    turn.m_iSensitivityPercentBonus = (s32)std::ceil(total);
}

void pesManagerBuilding::cFirm::ComputePercentSale(scCoResourceAgent* resources, scCoBudgetAgent* agent)
{
    if (!agent)
        return;
    pesManagerBuilding& owner = m_rOwner;
    scBudgetAgentTurn& turn = agent->GetCurrentTurn();
    turn.m_bSaleFlag = true;
    if (!resources)
        return;
    // A bonus of -20 gives a factor of 0.8. The lower bound keeps sale values from turning
    // negative.
    const f64 factor = std::max(0.0, 1.0 + turn.m_iSensitivityPercentBonus / 100.0);
    const u32 capacity = turn.m_uProdCapacityPercent;
    const scPsBudgetAgent* proto = agent->GetProto();
    ceEntity* entity = agent->GetEntity();
    ceEntityPrototype* prototype = entity->GetPrototype();
    pesManager* main = pesManager::s_FindInstance();
    const bool shop = proto && proto->m_bCitizenProvider;
    for (srsResourceFlow& flow : resources->GetProducedFlows())
    {
        const srsResourceType* type = flow.GetResourceType();
        // This is the most the firm can produce at its present capacity. A shop may sell less,
        // other producers offer all of it.
        const u32 k = pesScaledByCapacity(capacity, flow.m_uMaxQuantity);
        if (shop && type)
        {
            f32 demand = 0.0f;
            const s32 quality = type->GetProto().m_iQuality;
            // Without a culture manager there are no levels, so the loop that uses it does not run
            // and the demand stays 0.
            const u32 levels = owner.m_pCultureManager ? owner.m_pCultureManager->GetNbRichness() : 0u;
            for (u32 richness = 1; richness <= levels; ++richness)
            {
                // A quality of 0 addresses every richness; any other quality counts only the
                // residents of that same richness.
                if (quality != 0 && (u32)quality != richness)
                    continue;
                const scuConfigCulture* culture = owner.m_pCultureManager->GetCultureIdFromRichness(richness);
                if (culture && main)
                    demand += main->GetLayerValue(culture->m_Name, entity);
            }
            const oxFixedString layerName(("L" + std::string(type->GetName().c_str())).c_str());
            f32 layerValue = 0.0f;
            slaLayerManager* layers = slaLayerManager::s_FindInstance();
            // A missing layer is reported and its value stays at 0, which below gives the shop the
            // whole demand.
            if (!layers || !layers->FindLayer(layerName))
                OX_ERROR("AppliMain",
                         "pesManagerBuilding::cFirm::ComputePercentSale: Firm <%s> Layer <%s> for resource <%s> "
                         "was not found",
                         prototype ? prototype->GetFilename().c_str() : "", layerName.c_str(), type->GetName().c_str());
            else if (main)
                layerValue = main->GetLayerValue(layerName, entity);
            f32 influenceMin = 0.0f, influenceMax = 0.0f;
            if (auto* section =
                    prototype ? dynamic_cast<slaPsLayer*>(prototype->GetSection(slaPsLayer::E_SECTION_TYPE, false))
                              : nullptr)
                section->GetInfluenceRange(layerName, influenceMin, influenceMax);
            // The firm's share is its own influence over all the influence on this spot: 30 out of
            // 120 gives 0.25, so a demand of 200 yields 50 sales, cut to 40 if that is what it can
            // produce. A prototype without a layer section has an influence of 0 and gets no share
            // where the layer is above 0.
            const f32 share = layerValue <= 0.0f ? 1.0f : std::min(1.0f, influenceMax / layerValue);
            flow.SetStock(std::min(k, (u32)(share * demand)));
        }
        else
            flow.SetStock(k);
        bool problem = false;
        // The global price factor applies to purchases only, so sales pass 1.0.
        const f64 price = pesUnitPrice(flow, type ? type->GetState().m_fSellBonusPercent : 0.0f, 1.0, problem);
        if (problem)
            turn.m_bSaleFlag = false;
        // The sensitivity factor also applies to the city price used for a flow with a problem. A
        // price of 5, a factor of 0.8 and 40 units give 160.
        flow.SetValue(price * factor * flow.GetStock());
    }
}

bool pesManagerBuilding::ComputeCityLinkState(scCoBudgetAgent* agent)
{
    ceEntity* entity = agent ? agent->GetEntity() : nullptr;
    auto* resources = pesComponentOf<scCoResourceAgent>(entity, scCoResourceAgent::E_COMPONENT_TYPE);
    if (!resources)
        return false;
    auto* state = pesComponentOf<scnCoConstructionState>(entity, scnCoConstructionState::E_COMPONENT_TYPE);
    // An unfinished city link trades nothing, and its budget and alerts are not touched.
    if (state && state->GetState() != scnEConstructionState_NORMAL)
        return false;
    // Capacity comes after supplies and production, since neither depends on the staff of a city
    // link. The budget update follows once all three are settled.
    UpdateCityLinkSupplyContacts(resources);
    ComputeCityLinkProduction(resources);
    ComputeProdCapacity(agent, pesComponentOf<sczCoJobProvider>(entity, sczCoJobProvider::E_COMPONENT_TYPE));
    agent->UpdateTurnBudget();
    if (saCoSimAlert* alerts = pesAlertsOf(entity))
    {
        const scPsBudgetAgent* proto = agent->GetProto();
        // With no valid link kind -1 is used, and the road alert is then removed.
        const s32 link = proto && proto->GetIsCityLink().IsValid() ? proto->GetIsCityLink().GetValue() : -1;
        // Only rail, sea and air links need a road to the city; for other kinds the alert is
        // cleared even without road access.
        const bool needsRoad = link == scETransportInterCity_rail || link == scETransportInterCity_sea ||
                               link == scETransportInterCity_air;
        pesSetAlert(alerts, k_CityHallUnplugged, needsRoad && pesIsUnplugged(entity));
    }
    return true;
}

void pesManagerBuilding::UpdateCityLinkSupplyContacts(scCoResourceAgent* resources)
{
    if (!resources)
        return;
    srsResourceManager* manager = srsResourceManager::s_FindInstance();
    for (srsResourceFlow& flow : resources->GetRequiredFlows())
    {
        if (!flow.GetResourceType())
            continue;
        // The full maximum is wanted here, whatever the staff, and each flow goes through the
        // provider search whatever its type says about how to find it.
        flow.SetNbWanted(flow.m_uMaxQuantity);
        pesFindProviders(manager, flow, resources, m_fnFreightPath);
    }
}

void pesManagerBuilding::ComputeCityLinkProduction(scCoResourceAgent* resources)
{
    if (!resources)
        return;
    oxVector<srsResourceFlow>& flows = resources->GetProducedFlows();
    for (srsResourceFlow& flow : flows)
        flow.SetStock(0);
    for (srsResourceFlow& flow : flows)
    {
        const u32 taken = flow.GetTransactionQuantity();
        // Quantities already promised to clients are taken off the maximum: with 100 at most and
        // 30 taken, 70 remain. When 120 are taken, the stock is set to 100 and the flow is marked
        // as a problem. Testing first also keeps the unsigned subtraction from wrapping.
        if (flow.m_uMaxQuantity < taken)
        {
            flow.SetStock(flow.m_uMaxQuantity);
            flow.SetHasProblem(true);
        }
        else
            flow.SetStock(flow.m_uMaxQuantity - taken);
    }
    for (srsResourceFlow& flow : flows)
        flow.SetNbWanted(0);
}

bool pesManagerBuilding::HandleBankruptFirm(scCoBudgetAgent* agent)
{
    if (!agent)
        return false;
    ceEntity* entity = agent->GetEntity();
    // The attempt comes first, so a building that is about to go loses its bankruptcy icon instead
    // of gaining one. False means that the firm stays bankrupt, and a later turn tries again.
    if (TryTurnBackIntoZone(agent))
    {
        pesSetAlert(pesAlertsOf(entity), k_CompanyBankrupt, false);
        return true;
    }
    if (m_pSimParams && m_pSimParams->m_bCompanyDisplayIconOnBankrupt)
        pesSetAlert(pesAlertsOf(entity), k_CompanyBankrupt, true);
    return false;
}

bool pesManagerBuilding::TryTurnBackIntoZone(scCoBudgetAgent* agent)
{
    if (!agent || !agent->IsBankrupt() || !m_pSimParams)
        return false;
    const u32 turns = agent->GetNbTurnsSinceBankrupt();
    // The number of turns must be above the setting: with 5, the first attempt is made at 6. The
    // value 0xFFFFFFFF is refused explicitly, as it would otherwise pass for a very long
    // bankruptcy.
    if (turns == 0xFFFFFFFFu || turns <= m_pSimParams->m_uNbTurnsMinBeforeBankruptcyToZac)
        return false;
    // The percentage is scaled to the range of the draw: at 30 the draw must be above 700, at 0 it
    // would have to be above 1000. The draw is made only after the turn test, so firms not yet due
    // do not use up random numbers.
    if (!m_pTimeManager ||
        (s64)m_pTimeManager->GetRandomNumber(0, 1000) <= 1000 - (s64)m_pSimParams->m_uPercentBankruptedFirmToZAC * 10)
        return false;
    const scPsBudgetAgent* proto = agent->GetProto();
    if (!proto || proto->m_vFirmTypeIndices.empty())
        return false;
    ceEntity* entity = agent->GetEntity();
    auto* state = pesComponentOf<scnCoConstructionState>(entity, scnCoConstructionState::E_COMPONENT_TYPE);
    // Only a finished building that grew on a zone can go back to one; a building placed in
    // another way has no zone to return to.
    if (!state || !state->IsFromZoneConstruction() || state->GetState() != scnEConstructionState_NORMAL)
        return false;
    auto* company = pesComponentOf<sgmCoCompanyAgent>(entity, sgmCoCompanyAgent::E_COMPONENT_TYPE);
    // A building that belongs to a company is kept, whatever its finances.
    if (company && company->GetCompany())
        return false;
    if (pesHasTag(entity, "MKT") || pesHasTag(entity, "NOZAC"))
        return false;
    return TurnBackIntoZone(entity);
}

bool pesManagerBuilding::TurnBackIntoZone(ceEntity* building)
{
    // A flagged entity is refused, as is a missing one.
    if (!building || building->IsFlagged())
        return false;
    auto* state = pesComponentOf<scnCoConstructionState>(building, scnCoConstructionState::E_COMPONENT_TYPE);
    if (!state)
        return false;
    // Only the state is changed here, so true means that the destruction was requested. Whether
    // the firm should go at all is decided by TryTurnBackIntoZone, and this function does not test
    // for bankruptcy.
    state->SetState(scnEConstructionState_DESTROYING);
    return true;
}
