// Residence satisfaction: the raw service values at a residence, the services,
// environment and category satisfactions against the objectives of its richness,
// and the change of look of a residence grown on a zone.
#include "ceEntity.h"
#include "ceEntityManager.h"
#include "ceEntityPrototype.h"
#include "ctTagManager.h"
#include "ctTagSearch.h"
#include "oxLog.h"
#include "pesManager.h"
#include "pesManagerBuilding.h"
#include "pesRulesMath.h"
#include "pesSimParams.h"
#include "sbCoEntityPosition.h"
#include "sbSimLinks.h"
#include "scBonusManager.h"
#include "scTimeManager.h"
#include "scTimer.h"
#include "scnCoConstructionState.h"
#include "scnConstructionTypes.h"
#include "scuCultureManager.h"
#include "sczCitizenManager.h"
#include "sczCitizenParams.h"
#include "sczCoCitizen.h"
#include "sczCoCitizenHome.h"
#include "sczCoSatisfaction.h"
#include "sczPsCitizenHome.h"
#include "slaLayerBase.h"
#include "sltCoLayouts.h"
#include "splPlayerManager.h"

namespace
{
constexpr s32 k_ResidenceSimInfoType = 11; // VINCOSIMINFO
constexpr const char* k_ChangeLook = "pesManagerBuilding::ComputeResidenceChangeLook";

// Serves as the key of the layer value and satisfaction tables. An objective without a service
// gets the empty string as its key.
oxFixedString pesServiceName(const sczServiceObjective& objective)
{
    return objective.Service ? oxFixedString(objective.Service->ServiceName.c_str()) : oxFixedString();
}

// The tag of that name is one of the tag, or lies below it.
bool pesIsOrBelow(const ctTag* tag, const char* name)
{
    // Without a tag manager, or with a name it does not know, the answer is false, as it is for a
    // null tag.
    ctTagManager* tags = ctTagManager::s_GetInstance();
    const ctTag* family = tags ? tags->GetTag(name) : nullptr;
    return tag && family && (tag == family || ctTag::IsDescendantOf(family, tag));
}
} // namespace

// Richness ids start at 1, so id 3 reads names[2], "Executive". Ids outside 1 to 4, such as 0 or
// an unset id, fall back to "UnqualifiedWorker".
const char* pesManagerBuilding::RichnessName(u32 richness)
{
    static const char* const names[] = {"UnqualifiedWorker", "QualifiedWorker", "Executive", "VeryRich"};
    return richness >= 1 && richness <= 4 ? names[richness - 1] : names[0];
}

// Filters the list in place. Without a player manager the list stays whole, so every prototype
// counts as unlocked.
void pesManagerBuilding::KeepUnlocked(oxVector<ceEntityPrototype*>& prototypes)
{
    if (splPlayerManager* players = splPlayerManager::s_FindInstance())
        players->KeepBuildableProtos(prototypes);
}

// Changes the prototype under the same entity pointer, so callers may go on using the entity but
// must fetch its components again. Answers false on a null argument or a refused change.
bool pesManagerBuilding::RebuildInPlace(ceEntityManager* entities, ceEntity* entity, ceEntityPrototype* prototype)
{
    if (!entities || !entity || !prototype)
        return false;
    auto* before = static_cast<sbCoEntityPosition*>(entity->GetComponent(sbCoEntityPosition::E_COMPONENT_TYPE));
    // Position and direction are copied out by value before the change. Afterwards the old
    // component pointer only tells whether there was a place to restore; it is not dereferenced
    // again.
    const P3f position = before ? before->GetPosition() : P3f{0.0f, 0.0f, 0.0f};
    const P2f direction = before ? before->GetDirection() : P2f{1.0f, 0.0f};
    if (!entities->ChangePrototype(entity, prototype))
        return false;
    // The position component is made again from the new prototype.
    if (auto* after = static_cast<sbCoEntityPosition*>(entity->GetComponent(sbCoEntityPosition::E_COMPONENT_TYPE)))
        if (before)
            after->SetPositionAndDirection(position, direction);
    return true;
}

// Looks for the richness names among the layout tags and answers the lowest id that matches. No
// layouts, no culture manager or no matching tag all give E_UNSET.
u32 pesManagerBuilding::FindZoneRichness(ceEntity* entity) const
{
    auto* layouts = static_cast<sltCoLayouts*>(entity->GetComponent(sltCoLayouts::E_COMPONENT_TYPE));
    if (!layouts)
    {
        OX_ASSERT_TEXT(false, "AppliMain", "pCoLayouts", "pCoLayouts NULL pointer!");
        return E_UNSET;
    }
    const ctTagContainer& tags = layouts->GetTags(false);
    // A count of 0 without a culture manager keeps the loop below from using the null pointer.
    const u32 count = m_pCultureManager ? m_pCultureManager->GetNbRichness() : 0u;
    for (u32 r = 1; r <= count; ++r)
        if (tags.HasTag(m_pCultureManager->GetRichnessName(r).c_str()))
            return r;
    return E_UNSET;
}

// Samples the layer of each service at the residence and, the first time, settles which richness
// the record is measured by. ComputeServicesSatisfaction needs both, so this runs before it.
void pesManagerBuilding::UpdateResidenceLayerValues(sczCitizenParams& params, sczCoSatisfaction* satisfaction,
                                                    ceEntity* entity)
{
    const oxVector<sczServiceObjective>& services = params.Objectives.Services.Objectives;
    // The table starts afresh when its size no longer matches the number of objectives; otherwise
    // the values are overwritten under their names.
    if (satisfaction->m_LayerValues.size() != services.size())
        satisfaction->m_LayerValues = sczSatisfactionTable(sczSatisfactionTable::E_KIND_LAYER);
    auto* position = static_cast<sbCoEntityPosition*>(entity->GetComponent(sbCoEntityPosition::E_COMPONENT_TYPE));
    // A service without a layer, or an entity without a position, is still written, with the value
    // 0, so each objective has an entry in the table.
    for (const sczServiceObjective& service : services)
    {
        slaLayerBase* layer = service.Service ? service.Service->Layer : nullptr;
        OX_ASSERT_TEXT(layer, "AppliMain", "pPickingLayer", "NULL pointer!");
        satisfaction->m_LayerValues.SetValue(pesServiceName(service),
                                             layer && position ? layer->GetValue(position, nullptr) : 0.0f);
    }
    sczSatisfactionRichness& record = satisfaction->m_Satisfaction;
    // The richness is settled once: a record that has one leaves here, and its layer satisfactions
    // are not reset to 0.
    if (record.m_uRichnessID != sczSatisfactionRichness::E_NO_RICHNESS)
        return;
    // A home knows its richness itself; an entity without a home component takes it from the
    // layout tags.
    if (auto* home = static_cast<sczCoCitizenHome*>(entity->GetComponent(sczCoCitizenHome::E_COMPONENT_TYPE)))
        record.m_uRichnessID = home->GetRichnessId();
    else
        record.m_uRichnessID = FindZoneRichness(entity);
    OX_ASSERT_TEXT(record.m_uRichnessID != sczSatisfactionRichness::E_NO_RICHNESS, "AppliMain",
                   "_rSatisfactionRichness.m_uRichnessID != u32_MAX", "richness not found for zac!");
    for (const sczServiceObjective& service : services)
        record.m_LayerSatisfaction.SetValue(pesServiceName(service), 0.0f);
}

// Scales each raw value against twice the objective, so that just meeting the objective gives 50.
// With an objective of 40 the limit is 80: a raw 40 gives 50, 60 gives 75, 80 or more gives 100,
// and a negative value gives 0. The service bonus is added before the clamp, so it can lift a
// service whose raw value is 0.
bool pesManagerBuilding::ComputeServicesSatisfaction(sczCitizenParams& params, const sczSatisfactionTable& raw,
                                                     sczSatisfactionRichness& record)
{
    const bool forceMax = m_pSimParams && m_pSimParams->m_bResidenceForceMaxSatisfaction;
    scBonusManager* bonuses = scBonusManager::s_FindInstance();
    for (const sczServiceObjective& service : params.Objectives.Services.Objectives)
    {
        const oxFixedString name = pesServiceName(service);
        const f32 limit = 2.0f * pesObjective(service.Values, record.m_uRichnessID);
        // This value stands when satisfaction is forced or the richness has no objective for the
        // service: what is not asked for counts as fulfilled, and no bonus is looked up.
        f32 value = 100.0f;
        if (!forceMax && limit != 0.0f)
        {
            const f32 v = raw.GetValue(name);
            const f32 base = v <= 0.0f ? 0.0f : (v >= limit ? 100.0f : v * 100.0f / limit);
            value = pesClamp100(base + (bonuses ? bonuses->GetServiceBonus(name.c_str()) : 0.0f));
        }
        record.m_LayerSatisfaction.SetValue(name, value);
    }
    return true;
}

// Recomputes the whole satisfaction record of one residence. The order matters: the layer values
// settle the richness, the service satisfactions are derived from them, and the averages and
// categories then read those satisfactions.
void pesManagerBuilding::UpdateResidence(sczCoSatisfaction* satisfaction)
{
    ceEntity* entity = satisfaction ? satisfaction->GetEntity() : nullptr;
    // This return and the one for a missing citizen manager leave m_bToUpdate untouched, so the
    // residence is not marked as done.
    if (!entity || !entity->GetComponent(sbCoEntityPosition::E_COMPONENT_TYPE))
        return;
    RefreshManagers();
    if (!m_pCitizenManager)
        return;
    ++m_uResidenceUpdates;
    sczCitizenParams& params = m_pCitizenManager->GetParams();
    UpdateResidenceLayerValues(params, satisfaction, entity);
    pesManager* main = pesManager::s_FindInstance();
    const f32 environment = main ? main->GetLayerValue(m_EnvironmentLayerName, entity) : 0.0f;
    sczSatisfactionRichness& record = satisfaction->m_Satisfaction;
    // Read only now, because UpdateResidenceLayerValues may just have filled it in.
    const u32 richness = record.m_uRichnessID;
    ComputeServicesSatisfaction(params, satisfaction->m_LayerValues, record);
    record.m_fEnvironmentValue = environment;
    // The forced case writes just the three totals; the categories, m_fValue3 and the environment
    // reference keep what they held before.
    if (m_pSimParams && m_pSimParams->m_bResidenceForceMaxSatisfaction)
    {
        record.m_fEnvironmentSat = 100.0f;
        record.m_fServicesSat = 100.0f;
        record.m_fGlobalSat = 100.0f;
    }
    else
    {
        // The environment is measured against the objective itself, not twice it as the services
        // are: with an objective of 50, a value of 25 gives 50 and 50 gives 100. An objective of 0
        // gives 0 here, whereas it gives 100 for a service.
        const f32 objective = pesObjective(params.Objectives.Environment.ScoreLayer, richness);
        record.m_fEnvironmentReference = objective;
        record.m_fEnvironmentSat = objective == 0.0f || environment <= 0.0f ? 0.0f
                                   : environment >= objective               ? 100.0f
                                                                            : environment * 100.0f / objective;
        const oxVector<sczServiceObjective>& services = params.Objectives.Services.Objectives;
        // Mean of the service satisfactions weighted by their objectives. Objectives 10 and 30
        // with satisfactions 100 and 60 give (1000 + 1800) / 40 = 70. Services with an objective
        // of 0 carry no weight, and if none has any the result is 100.
        f32 weighted = 0.0f, weights = 0.0f;
        for (const sczServiceObjective& service : services)
        {
            const f32 a = pesObjective(service.Values, richness);
            if (a == 0.0f)
                continue;
            weighted += a * record.m_LayerSatisfaction.GetValue(pesServiceName(service));
            weights += a;
        }
        record.m_fServicesSat = weights != 0.0f ? weighted / weights : 100.0f;
        // Mean objective over all services, those with an objective of 0 included: 10, 30 and 0
        // give 40 / 3.
        record.m_fValue3 = services.empty() ? 0.0f : weights / (f32)services.size();
        // Each named group becomes a category: the weighted mean of its services, along with the
        // one that lags furthest behind its objective.
        for (const auto& group : params.ServiceGroups)
        {
            if (group.first.IsEmpty())
                continue;
            f32 sum = 0.0f, total = 0.0f, worstRatio = 0.0f, worstA = 0.0f;
            oxFixedString worst;
            for (const oxFixedString& name : group.second)
            {
                const sczServiceObjective* found = nullptr;
                // The search runs to the end, so the last objective of that name counts. A name
                // with no objective ends up with 0 and is skipped below.
                for (const sczServiceObjective& service : services)
                    if (pesServiceName(service) == name)
                        found = &service;
                const f32 a = found ? pesObjective(found->Values, richness) : 0.0f;
                // Written as a negation so that a NaN is skipped as well; past this point dividing
                // by the objective is well defined.
                if (!(a > 0.0f))
                    continue;
                const f32 value = record.m_LayerSatisfaction.GetValue(name);
                const f32 ratio = value / a;
                // The worst service has the lowest satisfaction per unit of objective, not the
                // lowest satisfaction: 50 at objective 10 has ratio 5, 60 at objective 30 has
                // ratio 2, so the second is worst. On equal ratios the larger objective wins.
                if (worst.IsEmpty() || ratio < worstRatio || (ratio == worstRatio && a > worstA))
                {
                    worst = name;
                    worstRatio = ratio;
                    worstA = a;
                }
                sum += a * value;
                total += a;
            }
            const oxFixedString key(group.first.c_str());
            // No worst service means that no member had a positive objective; the total is then 0
            // and must not be divided by, so the category counts as full.
            if (worst.IsEmpty())
                record.SetCategoryValue(key, 100.0f);
            else
                record.SetCategory(key, sum / total, worst, worstA, worstRatio);
        }
        // Weights of 3 for services and 1 for environment turn satisfactions 80 and 40 into (240 +
        // 40) / 4 = 70. Without parameters both weights are 0 and so is the global satisfaction.
        const f32 ws = m_pSimParams ? m_pSimParams->m_fCitizenSatisfactionWeightServices : 0.0f;
        const f32 we = m_pSimParams ? m_pSimParams->m_fCitizenSatisfactionWeightLifeEnvironment : 0.0f;
        record.m_fGlobalSat =
            ws + we != 0.0f ? (record.m_fServicesSat * ws + record.m_fEnvironmentSat * we) / (ws + we) : 0.0f;
    }
    // The housing candidates are ranked by how attractive the place is.
    satisfaction->m_fAttractiveness = record.m_fGlobalSat;
    satisfaction->m_bToUpdate = false;
    // The number posted grows from 5 at satisfaction 0 to 30 at 100; a satisfaction of 60 posts
    // 20.
    if (m_pSimParams && m_pSimParams->m_bDisplayIconSatisfactionUpdate)
        if (ceComponent* simInfo = entity->GetComponent(k_ResidenceSimInfoType))
            if (sbSimLinks::s_Get().m_pfnPostSimInfo)
                sbSimLinks::s_Get().m_pfnPostSimInfo(simInfo, "SatisUpdate",
                                                     5.0f + record.m_fGlobalSat * 25.0f / 100.0f);
}

void pesManagerBuilding::UpdateResidenceLook(sczCoSatisfaction* satisfaction)
{
    ceEntity* entity = satisfaction ? satisfaction->GetEntity() : nullptr;
    auto* home =
        entity ? static_cast<sczCoCitizenHome*>(entity->GetComponent(sczCoCitizenHome::E_COMPONENT_TYPE)) : nullptr;
    if (!home)
        return;
    auto* state = static_cast<scnCoConstructionState*>(entity->GetComponent(scnCoConstructionState::E_COMPONENT_TYPE));
    // A building that is not in its normal state is left alone, which also keeps a residence that
    // has just changed its look from changing again while it is being constructed.
    if (state && state->GetState() != scnEConstructionState_NORMAL)
        return;
    home->UpdateOccupancy();
    ComputeResidenceChangeLook(home, state);
}

// Picks a new prototype when the richness of the home no longer matches that of its section, and
// rebuilds the residence in place. Only residences grown on a zone take part.
void pesManagerBuilding::ComputeResidenceChangeLook(sczCoCitizenHome* home, scnCoConstructionState* state)
{
    if (!home || !state || !state->IsFromZoneConstruction())
        return;
    // Set before the richness is compared, so an empty or refilled home changes its state even
    // when the look stays.
    state->SetDeteriorationState(home->GetResidents().empty() ? scnEDeteriorationState_Deserted
                                                              : scnEDeteriorationState_Clean);
    const sczPsCitizenHome* section = home->GetSection();
    const u32 richness = home->GetRichnessId();
    if (!section || richness == section->GetRichness())
        return;
    const char* name = RichnessName(richness);
    // Held as a copy, because the tags are needed again after the rebuild has replaced the
    // construction state.
    const oxVector<ctTag*> zoneTags = state->GetZoneTags();
    // Tags below "Culture" limit the zone to the richness levels they name, so a zone with such
    // tags must carry the new richness itself. A zone without them, or with only the "Culture"
    // tag, accepts any richness.
    bool cultureTags = false, allowed = false;
    for (const ctTag* tag : zoneTags)
        if (pesIsOrBelow(tag, "Culture") && tag != ctTagManager::s_GetInstance()->GetTag("Culture"))
        {
            cultureTags = true;
            allowed = allowed || tag->GetName() == oxFixedString(name);
        }
    if (cultureTags && !allowed)
        return;
    ctTagSearch search;
    for (const char* tag : {"GemCity", "Residence", name})
        search.AddRequest(tag, ctTagRequest::ctETagMode_INCLUDE, true);
    for (const char* tag : {"Zone", "Hotel", "Company", "CivicService"})
        search.AddRequest(tag, ctTagRequest::ctETagMode_EXCLUDE, true);
    search.AddRequest("CivicService", ctTagRequest::ctETagMode_EXCLUDE, false);
    // The zone's other tags become requirements, so the new building still fits the zone. Tags of
    // the four families are left out; the richness is already requested by name above.
    for (const ctTag* tag : zoneTags)
    {
        bool family = false;
        for (const char* skipped : {"Culture", "State", "Version", "Zone"})
            family = family || pesIsOrBelow(tag, skipped);
        if (tag && !family)
            search.AddRequest(tag->GetName(), ctTagRequest::ctETagMode_INCLUDE, true);
    }
    RefreshManagers();
    if (!m_pEntityManager || !m_pEntityManager->SearchPrototypeVector(search))
        return;
    // A copy of the results, since KeepUnlocked removes entries from the vector it is given.
    oxVector<ceEntityPrototype*> candidates = search.GetResults();
    KeepUnlocked(candidates);
    // The test for an empty list also protects the modulo below from a division by zero.
    if (candidates.empty() || !CheckTimers(k_ChangeLook))
        return;
    ceEntityPrototype* chosen = candidates[NextDraw() % candidates.size()];
    // What is still needed from home and state is read before the rebuild; neither pointer may be
    // used after it.
    ceEntity* entity = home->GetEntity();
    ceEntityPrototype* zonePrototype = state->GetZonePrototype();
    // The rebuild re-creates the home, which lets its residents go: they move back in.
    const oxVector<sczCoCitizen*> residents = home->GetResidents();
    if (!RebuildInPlace(m_pEntityManager, entity, chosen))
        return;
    auto* rebuiltHome = static_cast<sczCoCitizenHome*>(entity->GetComponent(sczCoCitizenHome::E_COMPONENT_TYPE));
    // Residents return in list order until the new home is full: of six residents, a home for four
    // takes the first four. Those already back in are passed over.
    if (rebuiltHome && m_pCitizenManager)
        for (sczCoCitizen* citizen : residents)
            if (citizen && citizen->GetHome() != rebuiltHome &&
                rebuiltHome->GetResidents().size() < rebuiltHome->GetMaxCitizen())
                m_pCitizenManager->SetCitizenHome(citizen, rebuiltHome);
    auto* rebuilt =
        static_cast<scnCoConstructionState*>(entity->GetComponent(scnCoConstructionState::E_COMPONENT_TYPE));
    if (!rebuilt)
    {
        OX_ERROR("PluginEngineSim",
                 "pesManagerBuilding::ComputeResidenceChangeLook: invalid new residence entity with no "
                 "constructionstate");
        return;
    }
    ++m_uLooksChanged;
    rebuilt->SetState(scnEConstructionState_CONSTRUCTING);
    // Handing on the zone tags and prototype keeps the residence marked as grown on a zone, which
    // the next change of look requires.
    rebuilt->SetFromZoneConstruction(zoneTags, zonePrototype);
}
