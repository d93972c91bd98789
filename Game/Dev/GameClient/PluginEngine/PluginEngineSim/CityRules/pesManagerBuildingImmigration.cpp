// Firms arriving and leaving: per firm type the budget manager's counters start
// firms on the best empty zones (or on a bankrupt firm's plot), revive bankrupt
// firms, and remove the firms with the strongest wish to leave.
#include <algorithm>
#include <cmath>

#include "ceEntity.h"
#include "ceEntityManager.h"
#include "ceEntityPattern.h"
#include "ceEntityPrototype.h"
#include "ctTagContainer.h"
#include "ctTagManager.h"
#include "oxLog.h"
#include "pesManager.h"
#include "pesManagerBuilding.h"
#include "pesRulesComponents.h"
#include "pesProximityGrid.h"
#include "pesSimParams.h"
#include "saCoSimAlert.h"
#include "sbCoEntityPosition.h"
#include "sbEPrototypeSection.h"
#include "sbSimMessages.h"
#include "sbSimMessenger.h"
#include "scBudgetManager.h"
#include "scCoBudgetAgent.h"
#include "scCoResourceAgent.h"
#include "scFirmTypeStats.h"
#include "scPsBudgetAgent.h"
#include "scPsResourceAgent.h"
#include "scTimeManager.h"
#include "scnCoConstructionState.h"
#include "scnConstructionTypes.h"
#include "sczCitizenManager.h"
#include "sczCoJobProvider.h"
#include "sltCoLayouts.h"
#include "srsResourceMaxFlow.h"
#include "srsResourceType.h"

namespace
{
// Component type under which OnPrivateFirmRemoved looks up the saCoSimAlert component of the
// removed firm's entity.
constexpr s32 k_ImmigrationAlertComponent = 69;

scnCoConstructionState* pesStateOf(ceEntity* entity)
{
    return pesComponentOf<scnCoConstructionState>(entity, scnCoConstructionState::E_COMPONENT_TYPE);
}

// An entity without a position component counts as reachable, so the road test can exclude only
// entities that have one.
bool pesIsReachable(ceEntity* entity)
{
    auto* position = pesComponentOf<sbCoEntityPosition>(entity, sbCoEntityPosition::E_COMPONENT_TYPE);
    return !position || position->HasRoadAccess();
}

// Tags that say what a zone is rather than what may grow on it.
bool pesIsZoneMetaTag(const ctTag* tag)
{
    // The walk starts at the tag itself and climbs through its parents, so a tag placed at any
    // depth below "Zone" is a meta tag just like "Zone" itself. IsZoneCompatible skips such tags,
    // since a firm prototype is not expected to carry them.
    for (const ctTag* up = tag; up; up = up->GetParent())
    {
        const oxFixedString& name = up->GetName();
        if (name == oxFixedString("Zone") || name == oxFixedString("Version") || name == oxFixedString("State") ||
            name == oxFixedString("FilterTag"))
            return true;
    }
    return false;
}

// An agent of the bankrupt list that may be taken over for the firm type.
bool pesIsTakeable(scCoBudgetAgent* agent, const scFirmTypeStats* type, u32 minTurns)
{
    // A null agent falls through to a null proto and is refused here, so callers can pass list
    // entries unchecked. Annex buildings are refused even when their firm type matches.
    const scPsBudgetAgent* proto = agent ? agent->GetProto() : nullptr;
    if (!proto || proto->m_bIsAnnexBuilding || !proto->HasFirmType(type->m_uFirmTypeIndex))
        return false;
    // 0xFFFFFFFF is refused by its own test because, as an unsigned value, it would pass any
    // minimum. With minTurns 5, a firm bankrupt for 4 turns is refused and one at 5 turns is
    // accepted.
    const u32 turns = agent->GetNbTurnsSinceBankrupt();
    if (turns == 0xFFFFFFFFu || turns < minTurns)
        return false;
    // Success implies that the entity has a construction state, which is why FirmImmigration and
    // ReviveBankruptFirm dereference pesStateOf without a further check.
    ceEntity* entity = agent->GetEntity();
    const scnCoConstructionState* state = pesStateOf(entity);
    return state && state->GetState() == scnEConstructionState_NORMAL && pesIsReachable(entity);
}

// The dynamic_cast yields null for a section of another class, so callers need one null test for a
// missing prototype, a missing section and a wrong type. pesResourceSectionOf works the same way.
scPsBudgetAgent* pesBudgetSectionOf(ceEntityPrototype* prototype)
{
    return prototype ? dynamic_cast<scPsBudgetAgent*>(prototype->GetSection(sbEPrototypeSection_BUDGETAGENT, false))
                     : nullptr;
}

scPsResourceAgent* pesResourceSectionOf(ceEntityPrototype* prototype)
{
    return prototype ? dynamic_cast<scPsResourceAgent*>(prototype->GetSection(sbEPrototypeSection_RESOURCEAGENT, false))
                     : nullptr;
}
} // namespace

void pesManagerBuilding::ComputeFirmImmigrationAndEmigration()
{
    // PreUpdateStepAndTurn stands first in the condition, so it runs even when there is no budget
    // manager or no firm type.
    if (!PreUpdateStepAndTurn() || !m_pBudgetManager || m_uNbFirmType == 0)
        return;
    const bool bankruptcy = m_pSimParams && m_pSimParams->m_bCompanyEnableBankruptcy;
    const bool randomBankruptcy = m_pSimParams && m_pSimParams->m_bCompanyEnableRandomBankruptcy;
    scFirmsStats& stats = m_pBudgetManager->GetFirmsStats();
    for (u32 index = 0; index < stats.GetFirmTypeCount(); ++index)
    {
        scFirmTypeStats* type = stats.GetFirmType(index);
        // Departures come before arrivals of the same type, so the bankrupt list searched by
        // FirmImmigration already contains the firms removed just above. Without the bankruptcy
        // parameter, or without any parameters, both departure loops are skipped and arrivals
        // still run.
        if (bankruptcy)
        {
            for (s32 n = (s32)std::floor(type->m_fEmigrationCounter); n > 0; --n)
            {
                if (!EmigrateOneFirm(type, false))
                    break;
                ++m_uNbFirmRemovedThisStep;
                m_pBudgetManager->CountFirmBankrupt();
                scBudgetManager::DecrementEmigrationCounter(type);
            }
            // This counter is served even when random bankruptcy is off. The flag then arrives as
            // false, and EmigrateOneFirm picks by wish score as in the loop above.
            for (s32 n = (s32)std::floor(type->m_fEmigrationRandCounter); n > 0; --n)
            {
                if (!EmigrateOneFirm(type, randomBankruptcy))
                    break;
                ++m_uNbFirmRemovedThisStep;
                m_pBudgetManager->CountFirmBankrupt();
                scBudgetManager::DecrementEmigrationRandCounter(type);
            }
        }
        for (s32 n = (s32)std::floor(type->m_fImmigrationCounter); n > 0; --n)
        {
            bool added = false, built = false;
            FirmImmigration(type, added, built);
            // A revived firm sets added but not built, while a firm started on a plot sets both.
            // Either one counts as an arrival.
            if (!added && !built)
                break;
            ++m_uNbFirmAddedThisStep;
            m_pBudgetManager->CountFirmCreation();
            scBudgetManager::DecrementImmigrationCounter(type);
        }
    }
}

// Tries to bring in one firm of the type. It gathers plots, narrows the type's prototypes by
// unlock state and resource health, and lets ScoreArrival pick the best pair for StartFirmOnZone.
// Reviving a bankrupt firm is the fallback when no firm could be started. The result is true when
// either flag is set.
bool pesManagerBuilding::FirmImmigration(scFirmTypeStats* type, bool& added, bool& built)
{
    added = built = false;
    if (!type || !m_pBudgetManager)
        return false;
    // A type without a name never starts a firm on a plot; a revival is its sole way to gain one.
    if (type->m_strFirmType.IsEmpty())
    {
        ReviveBankruptFirm(type, added, built);
        return added || built;
    }
    // Without simulation parameters no waiting time is required, and a bankrupt firm can be taken
    // over as soon as pesIsTakeable accepts the rest.
    const u32 minTurns = m_pSimParams ? m_pSimParams->m_uNbTurnBankruptMaybeReplaced : 0u;
    oxVector<scnCoConstructionState*> candidates;
    for (ceEntityPrototype* zonePrototype : type->m_vZACPrototypes)
        if (zonePrototype)
            for (ceEntity* zone : zonePrototype->GetEntities())
            {
                scnCoConstructionState* state = pesStateOf(zone);
                if (state && state->GetState() == scnEConstructionState_EMPTY && pesIsReachable(zone))
                    candidates.push_back(state);
            }
    // Bankrupt firms split into two groups. One that grew on a zone offers its plot, which can be
    // rebuilt with another prototype. One that did not come from a zone must keep its building, so
    // it can only be revived as it is.
    bool canRevive = false;
    for (scCoBudgetAgent* agent : m_pBudgetManager->GetBankruptFirms().GetAgents())
    {
        if (!pesIsTakeable(agent, type, minTurns))
            continue;
        scnCoConstructionState* state = pesStateOf(agent->GetEntity());
        if (state->IsFromZoneConstruction())
            candidates.push_back(state);
        else
            canRevive = true;
    }
    // With no plot to build on, the scoring is pointless, and only the revival remains.
    if (candidates.empty())
    {
        if (canRevive)
            ReviveBankruptFirm(type, added, built);
        return added || built;
    }
    oxVector<ceEntityPrototype*> prototypes;
    for (scPsBudgetAgent* section : type->m_vPsBudgetAgents)
        if (section && section->GetPrototype())
            prototypes.push_back(section->GetPrototype());
    // Taken before any filter, so the zones can report how many prototypes the type lists next to
    // how many survive.
    const s32 listed = (s32)prototypes.size();
    KeepUnlocked(prototypes);
    prototypes.erase(std::remove_if(prototypes.begin(), prototypes.end(),
                                    [](ceEntityPrototype* prototype) {
                                        ceEntityPattern* pattern = prototype->GetPattern();
                                        return pattern && pattern->GetName() == "BUILDINGMAPZONE";
                                    }),
                     prototypes.end());
    // These fields record on each candidate how far the choice got: prototypes listed, then those
    // left after the unlock and map zone filters, then those without a resource problem. A plot
    // shared by several firm types keeps the values of the last call that considered it. For 8
    // listed, 5 unlocked and 2 without a resource problem, it shows 8, 5 and 2.
    for (scnCoConstructionState* state : candidates)
    {
        state->m_bZacFirmChecked = true;
        state->m_iZacNbClassPossible = listed;
        state->m_iZacFirmNbSimConditionOk = (s32)prototypes.size();
        // Starting values for the case where no prototype is left and the block below is skipped.
        state->m_iZacNbClassPossibleNotOverProd = 0;
        state->m_bZacSatisfFirmImmigrMinOk = true;
    }
    if (!prototypes.empty())
    {
        prototypes.erase(std::remove_if(prototypes.begin(), prototypes.end(), &HasResourceProblem), prototypes.end());
        for (scnCoConstructionState* state : candidates)
            state->m_iZacNbClassPossibleNotOverProd = (s32)prototypes.size();
        if (!prototypes.empty())
        {
            ceEntityPrototype* bestPrototype = nullptr;
            scnCoConstructionState* bestZone = nullptr;
            ScoreArrival(type, prototypes, candidates, bestPrototype, bestZone);
            if (bestPrototype && StartFirmOnZone(bestPrototype, bestZone))
            {
                added = built = true;
                return true;
            }
            // The flag is cleared only when no pair scored above zero. If a pair was found but
            // StartFirmOnZone failed, the flag stays true, because the satisfaction was not the
            // obstacle.
            if (!bestPrototype)
                for (scnCoConstructionState* state : candidates)
                    state->m_bZacSatisfFirmImmigrMinOk = false;
        }
    }
    // Reached when every prototype was filtered out, when no pair scored, or when the chosen plot
    // could not be rebuilt.
    if (canRevive)
        ReviveBankruptFirm(type, added, built);
    return added || built;
}

// Scores each prototype against each candidate and returns the best score, with the winning pair
// in the two reference parameters. Both stay null when nothing scores above zero, which
// FirmImmigration reads as "no firm wants to come". On a tie the earlier prototype wins, then the
// earlier zone.
f32 pesManagerBuilding::ScoreArrival(scFirmTypeStats* type, const oxVector<ceEntityPrototype*>& prototypes,
                                     const oxVector<scnCoConstructionState*>& candidates,
                                     ceEntityPrototype*& bestPrototype, scnCoConstructionState*& bestZone)
{
    bestPrototype = nullptr;
    bestZone = nullptr;
    // Building the grid once here spares NearestCopySquared a scan of the whole city for every
    // pair.
    if (m_bProximityGrid)
        BuildProximityGrid(prototypes);
    // A later pair wins only with a strictly higher score; the best starts at 0.
    f32 best = 0.0f;
    for (ceEntityPrototype* prototype : prototypes)
        for (scnCoConstructionState* state : candidates)
        {
            const f32 score = ComputeWishSatisfactionScoreProtoForZac(type, prototype, state);
            if (score > best)
            {
                best = score;
                bestPrototype = prototype;
                bestZone = state;
            }
        }
    // The grid is a snapshot of positions taken for this round. Buildings can change before the
    // next one, so its content must not outlive the scoring.
    if (m_pProximity)
        m_pProximity->Clear();
    return best;
}

// Only the heavy health states block a prototype: a product already in heavy overproduction, or a
// needed resource in heavy underproduction. Milder states pass, as does a prototype without a
// resource section.
bool pesManagerBuilding::HasResourceProblem(ceEntityPrototype* prototype)
{
    const scPsResourceAgent* section = pesResourceSectionOf(prototype);
    if (!section)
        return false;
    for (const srsResourceMaxFlow& entry : section->GetProductions())
        if (const srsResourceType* type = entry.GetResourceType())
            if (type->GetState().m_eHealthState == srsERessourceHealth_HeavyOverProduction)
                return true;
    for (const srsResourceMaxFlow& entry : section->GetRequirements())
        if (const srsResourceType* type = entry.GetResourceType())
            if (type->GetState().m_eHealthState == srsERessourceHealth_HeavyUnderProduction)
                return true;
    return false;
}

// Decides whether the prototype may stand on the zone by testing the zone's tags against the
// prototype's. Further tags on the prototype do not matter, since the check runs in one direction.
bool pesManagerBuilding::IsZoneCompatible(ceEntity* zone, scnCoConstructionState* state, ceEntityPrototype* prototype)
{
    auto* layouts = pesComponentOf<sltCoLayouts>(zone, sltCoLayouts::E_COMPONENT_TYPE);
    if (!layouts || !prototype)
        return false;
    // Gives the reference below something lasting to bind to when the prototype has no tag
    // container. Such a prototype then fits only where the zone carries nothing but meta tags.
    static const oxVector<ctTag*> s_noTags;
    const ctTagContainer* own = prototype->GetTagContainer();
    const oxVector<ctTag*>& mine = own ? own->GetTags() : s_noTags;
    // Every tag that is not a meta tag needs a match on the prototype, either the same tag or one
    // related to it through IsDescendantOf. An empty list therefore fits.
    const auto fits = [&mine](const oxVector<ctTag*>& tags) {
        for (const ctTag* tag : tags)
        {
            if (!tag || pesIsZoneMetaTag(tag))
                continue;
            const bool found = std::any_of(mine.begin(), mine.end(), [tag](const ctTag* candidate) {
                return candidate == tag || ctTag::IsDescendantOf(tag, candidate);
            });
            if (!found)
                return false;
        }
        return true;
    };
    if (!fits(layouts->GetTags(false).GetTags()))
        return false;
    // On a bankrupt firm's plot the layout tags belong to the present building, so the tags saved
    // from the zone by StartFirmOnZone must fit as well. For an empty zone the first check is
    // enough.
    return !(state && state->GetState() == scnEConstructionState_NORMAL && state->IsFromZoneConstruction()) ||
           fits(state->GetZoneTags());
}

// Rates the margin expected at this place as a percentage of the best margin the prototype could
// reach. Say 10 units are produced at a city price of 5 and a maximum price of 8, upkeep is 20,
// and one layer has value 50 with a maximum of 20 percent. Expected output is 1.1, so the margin
// is 55 - 20 = 35. The best is 10 * 1.2 * 8 - 20 = 76, and the score is about 46.
f32 pesManagerBuilding::ComputeProfitScore(ceEntityPrototype* prototype, ceEntity* place)
{
    const scPsBudgetAgent* budget = pesBudgetSectionOf(prototype);
    const scPsResourceAgent* resources = pesResourceSectionOf(prototype);
    pesManager* main = pesManager::s_FindInstance();
    f32 expected = 1.0f, bestFactor = 1.0f;
    f64 costMin = 0.0, costMax = 0.0, costCity = 0.0;
    if (budget)
    {
        for (const scBudgetAgentSensitivity& sensitivity : budget->GetSensitivities())
        {
            // The tax layer is left out of both factors, so it moves neither the expected margin
            // nor the best one.
            if (sensitivity.m_Layer == m_TaxLayerName)
                continue;
            const f32 value = main ? main->GetLayerValue(sensitivity.m_Layer, place) : 0.0f;
            expected += value / 100.0f * (sensitivity.m_fMaxPercent / 100.0f);
            // A negative maximum lowers the expected output but not the best case, which assumes
            // that a harmful layer is absent.
            bestFactor += std::max(sensitivity.m_fMaxPercent, 0.0f) / 100.0f;
        }
        costMin = costMax = costCity = budget->GetUpkeepCost();
    }
    // Strong negative layers could push the factor below zero, which would turn production into a
    // negative quantity.
    expected = std::max(expected, 0.0f);
    bestFactor = std::max(bestFactor, 0.0f);
    f64 margin = 0.0, bestMargin = 0.0;
    if (resources)
    {
        for (const srsResourceMaxFlow& entry : resources->GetRequirements())
            if (const srsResourceType* type = entry.GetResourceType())
            {
                // The best case buys at the minimum market price, while the expected margin uses
                // the current city price. Both start from the same upkeep.
                costMin += (f64)entry.m_uResourceNumber * type->GetProto().m_fMarketMinPrice;
                costMax += (f64)entry.m_uResourceNumber * type->GetProto().m_fMarketMaxPrice;
                costCity += (f64)entry.m_uResourceNumber * type->GetState().m_fCityPrice;
            }
        for (const srsResourceMaxFlow& entry : resources->GetProductions())
            if (const srsResourceType* type = entry.GetResourceType())
            {
                margin += (f64)entry.m_uResourceNumber * expected * type->GetState().m_fCityPrice;
                bestMargin += (f64)entry.m_uResourceNumber * bestFactor * type->GetProto().m_fMarketMaxPrice;
            }
    }
    (void)costMax;
    margin -= costCity;
    bestMargin -= costMin;
    // A best margin of exactly zero cannot be divided by, so a fixed score of 25 is returned. This
    // also covers a prototype with neither upkeep nor resources.
    return bestMargin == 0.0 ? 25.0f : (f32)(margin * 100.0 / bestMargin);
}

// Refills the grid with the positions of the enabled entities of each prototype. The grid object
// is created on first use and kept for later rounds.
void pesManagerBuilding::BuildProximityGrid(const oxVector<ceEntityPrototype*>& prototypes)
{
    if (!m_pProximity)
        m_pProximity = std::make_unique<pesProximityGrid>();
    m_pProximity->Clear();
    for (ceEntityPrototype* prototype : prototypes)
    {
        // The Has test keeps a prototype listed twice from having its entities added twice. A
        // prototype without entities stays out of the grid, and NearestCopySquared then answers -1
        // for it.
        if (!prototype || m_pProximity->Has(prototype) || prototype->GetEntities().empty())
            continue;
        m_pProximity->AddPrototype(prototype);
        for (ceEntity* entity : prototype->GetEntities())
        {
            auto* position = entity && entity->IsEnabled()
                                 ? pesComponentOf<sbCoEntityPosition>(entity, sbCoEntityPosition::E_COMPONENT_TYPE)
                                 : nullptr;
            if (position)
                m_pProximity->Add(prototype, position->GetPosition().x, position->GetPosition().y);
        }
    }
}

// Squared distance from the point to the nearest enabled copy of the prototype, or -1 when it has
// no entities at all. The caller must test for the negative value before using the result as a
// distance. Distances stay squared to avoid a root, and the cut-off is squared too.
f32 pesManagerBuilding::NearestCopySquared(ceEntityPrototype* prototype, f32 x, f32 y)
{
    if (m_bProximityGrid && m_pProximity && m_pProximity->Has(prototype))
        return m_pProximity->NearestSquared(prototype, x, y);
    if (!prototype || prototype->GetEntities().empty())
        return -1.0f;
    // Without the grid: every entity of the city is looked at.
    f32 best = pesProximityGrid::s_fCutOffSquared;
    // Without an entity manager the answer is the cut-off itself, which the caller turns into a
    // proximity of 0, the same as a copy too far away to matter.
    ceEntityManager* entities = m_pEntityManager ? m_pEntityManager : ceEntityManager::s_FindInstance();
    if (!entities)
        return best;
    for (const auto& named : entities->GetPrototypes())
        for (ceEntity* entity : named.second ? named.second->GetEntities() : oxVector<ceEntity*>())
        {
            // The entity's own prototype decides, not the list it was found in. Disabled entities
            // are ignored, as they are in BuildProximityGrid.
            if (!entity || entity->GetPrototype() != prototype || !entity->IsEnabled())
                continue;
            auto* position = pesComponentOf<sbCoEntityPosition>(entity, sbCoEntityPosition::E_COMPONENT_TYPE);
            if (!position)
                continue;
            const f32 dx = position->GetPosition().x - x;
            const f32 dy = position->GetPosition().y - y;
            const f32 d = dx * dx + dy * dy;
            if (d < best)
                best = d;
        }
    return best;
}

// Combines profit, diversity and chance as a bonus and closeness to a copy as a malus, each
// multiplied by its weight from the budget manager. A result of 0 excludes the pair, because
// ScoreArrival accepts only scores above zero.
f32 pesManagerBuilding::ComputeWishSatisfactionScoreProtoForZac(scFirmTypeStats* type, ceEntityPrototype* prototype,
                                                                scnCoConstructionState* zone)
{
    ceEntity* entity = zone ? zone->GetEntity() : nullptr;
    if (!prototype || !entity || !m_pBudgetManager)
        return 0.0f;
    ceEntityPrototype* forced = zone->GetForcedPrototype();
    // A zone with a forced prototype accepts no other one, yet the forced one must still fit the
    // zone's tags.
    if ((forced && forced != prototype) || !IsZoneCompatible(entity, zone, prototype))
        return 0.0f;
    const ctTagContainer* tags = prototype->GetTagContainer();
    // The NOZAC tag keeps a prototype off zones unless the zone forces exactly that prototype.
    if (!forced && tags && tags->HasTag("NOZAC"))
        return 0.0f;
    const f32 weightProfit = m_pBudgetManager->GetMaxBonusProfit();
    const f32 weightDiversity = m_pBudgetManager->GetMaxBonusDiversity();
    const f32 weightRandom = m_pBudgetManager->GetMaxBonusRandom();
    const f32 weightProximity = m_pBudgetManager->GetMalusProximity();
    const f32 random = weightRandom >= 1.0f && m_pTimeManager ? (f32)m_pTimeManager->GetRandomNumber(0, 100) : 0.0f;
    f32 diversity = 0.0f;
    // Rare prototypes score higher, on a logarithmic scale. No copy gives 100, 9 copies give about
    // 67, 99 give about 33, and 999 or more give 0. The added 1 keeps the logarithm defined when
    // there is no copy.
    if (weightDiversity > 0.0f)
    {
        const f32 copies = (f32)prototype->GetEntities().size();
        diversity = (1.0f - std::min(std::log10(copies + 1.0f), 3.0f) / 3.0f) * 100.0f;
    }
    f32 proximity = 0.0f;
    if (weightProximity > 0.0f)
    {
        auto* position = pesComponentOf<sbCoEntityPosition>(entity, sbCoEntityPosition::E_COMPONENT_TYPE);
        const P3f at = position ? position->GetPosition() : P3f{0.0f, 0.0f, 0.0f};
        const f32 d = NearestCopySquared(prototype, at.x, at.y);
        // A negative distance means there is no copy, so proximity stays 0. Otherwise it falls
        // linearly with the squared distance, from nearly 100 beside a copy to 0 at the cut-off.
        // At half the squared cut-off it is 50.
        if (d >= 0.0f)
            proximity = (1.0f - std::max(d, 0.01f) / pesProximityGrid::s_fCutOffSquared) * 100.0f;
    }
    // The profit is computed only when its weight counts, which spares the layer and price lookups
    // for each pair.
    const f32 profit = weightProfit > 0.0f ? ComputeProfitScore(prototype, entity) : 0.0f;
    const f32 bonus = weightProfit * profit + weightDiversity * diversity + weightRandom * random;
    const f32 malus = weightProximity * proximity;
    // When the malus outweighs the bonus, the pair keeps the inverse of the malus as its score
    // instead of a negative number. A bonus of 20 against a malus of 50 gives 0.02, so the pair
    // can still win if nothing better turns up. A zero malus means the bonus itself is negative,
    // and the pair is excluded.
    if (bonus < malus)
        return malus == 0.0f ? 0.0f : 1.0f / malus;
    const f32 total = m_pBudgetManager->GetMaxBonusTotal();
    OX_ASSERT_TEXT(total > 0.0f, "AppliMain", "rfTotalBonusMalus > 0.0f",
                   "ComputeWishSatisfactionScoreProtoForZac : invalid rfTotalBonusMalus");
    // Dividing by the total weight brings the score back to the scale of its parts. A bonus of
    // 4000, a malus of 200 and a total of 100 give 38.
    return total > 0.0f ? (bonus - malus) / total : 0.0f;
}

// Rebuilds the zone's entity as the given prototype and puts it under construction, keeping enough
// of the zone's data for the plot to be reused after a later bankruptcy. Returns false when an
// input or the layout is missing or the rebuild fails.
bool pesManagerBuilding::StartFirmOnZone(ceEntityPrototype* prototype, scnCoConstructionState* zone)
{
    ceEntity* entity = zone ? zone->GetEntity() : nullptr;
    if (!entity || !prototype)
        return false;
    auto* layouts = pesComponentOf<sltCoLayouts>(entity, sltCoLayouts::E_COMPONENT_TYPE);
    if (!layouts)
    {
        OX_ASSERT_TEXT(false, "AppliMain", "pCoLayouts", "NULL pointer!");
        return false;
    }
    // Everything read from the zone is copied before the rebuild re-creates its components.
    oxVector<ctTag*> tags = layouts->GetTags(false).GetTags();
    ceEntityPrototype* previous = entity->GetPrototype();
    ceEntityPrototype* forced = zone->GetForcedPrototype();
    // On a bankrupt firm's plot the entity's prototype is the old firm, so the original zone's
    // tags and prototype are carried over instead. Otherwise the link to the zone would be lost
    // with the second firm.
    if (zone->GetState() == scnEConstructionState_NORMAL && zone->IsFromZoneConstruction())
    {
        for (ctTag* tag : zone->GetZoneTags())
            tags.push_back(tag);
        previous = zone->GetZonePrototype();
        // The bankrupt list holds plain pointers to agents, so the old agent has to leave it
        // before the rebuild replaces the component.
        if (scCoBudgetAgent* agent = pesComponentOf<scCoBudgetAgent>(entity, scCoBudgetAgent::E_COMPONENT_TYPE))
        {
            agent->ResetBudget();
            if (m_pBudgetManager)
                m_pBudgetManager->GetBankruptFirms().Remove(agent);
        }
    }
    if (!RebuildInPlace(m_pEntityManager ? m_pEntityManager : ceEntityManager::s_FindInstance(), entity, prototype))
        return false;
    // The state is fetched again because the zone pointer belongs to the component that existed
    // before the rebuild.
    scnCoConstructionState* rebuilt = pesStateOf(entity);
    // The building already stands at this point, so the firm counts as started even if it has no
    // construction state to fill in.
    if (!rebuilt)
        return true;
    rebuilt->SetState(scnEConstructionState_CONSTRUCTING);
    rebuilt->SetFromZoneConstruction(tags, previous);
    rebuilt->SetDeteriorationState(scnEDeteriorationState_Clean);
    // The new component does not know the forced prototype, so it is put back for the next firm on
    // this plot.
    rebuilt->SetForcedPrototype(forced);
    return true;
}

// Restarts the most profitable bankrupt firm of the type in its existing building. built stays
// false because nothing is constructed, and added becomes true only once the budget manager has
// accepted the restart.
void pesManagerBuilding::ReviveBankruptFirm(scFirmTypeStats* type, bool& added, bool& built)
{
    added = built = false;
    if (!type || !m_pBudgetManager)
        return;
    const u32 minTurns = m_pSimParams ? m_pSimParams->m_uNbTurnBankruptMaybeReplaced : 0u;
    scCoBudgetAgent* chosen = nullptr;
    f32 best = 0.0f;
    for (scCoBudgetAgent* agent : m_pBudgetManager->GetBankruptFirms().GetAgents())
    {
        if (!pesIsTakeable(agent, type, minTurns))
            continue;
        ceEntity* entity = agent->GetEntity();
        ceEntityPrototype* prototype = entity->GetPrototype();
        // Firms grown on zones are left out, since FirmImmigration offers their plots for
        // rebuilding instead.
        if (pesStateOf(entity)->IsFromZoneConstruction() || HasResourceProblem(prototype))
            continue;
        const f32 score = ComputeProfitScore(prototype, entity);
        // The best score starts at 0, so a firm with no expected profit is not brought back even
        // if it is the only one.
        if (score > best)
        {
            best = score;
            chosen = agent;
        }
    }
    if (!chosen || !m_pBudgetManager->RestartBankruptFirm(chosen))
        return;
    added = true;
    if (sbSimMessenger* messenger = sbSimMessenger::s_FindInstance())
    {
        cmeMessage message(E_MESSAGE_FIRM_REVIVED, chosen->GetEntity());
        sbSetMessageObject(message, chosen);
        messenger->Send(message);
    }
}

// Picks one private firm of the type and makes it bankrupt, by wish score or by a random draw. It
// returns false when no firm qualifies, which ends the caller's loop. The attempt is counted in
// either case.
bool pesManagerBuilding::EmigrateOneFirm(scFirmTypeStats* type, bool random)
{
    if (!type || !m_pBudgetManager)
        return false;
    m_pBudgetManager->CountFirmEmigrationAttempt();
    scCoBudgetAgent* chosen = nullptr;
    f32 best = 0.0f;
    for (scCoBudgetAgent* agent : m_pBudgetManager->GetPrivateFirmsInBusiness().GetAgents())
    {
        const scPsBudgetAgent* proto = agent ? agent->GetProto() : nullptr;
        ceEntity* entity = agent ? agent->GetEntity() : nullptr;
        if (!proto || !entity || !entity->GetPrototype() || !agent->CanGoBankrupt() ||
            !proto->HasFirmType(type->m_uFirmTypeIndex))
            continue;
        f32 score = 0.0f;
        if (random)
        {
            // Without a time manager no number can be drawn, so the random mode selects nobody.
            if (m_pBudgetManager->IsFirmTooYoungToDie(agent) || !m_pTimeManager)
                continue;
            score = (f32)m_pTimeManager->GetRandomNumber(0, 100000);
        }
        else
        {
            bool tooYoung = false, economic = false, resource = false;
            // A firm is skipped when no score could be computed or when it is too young. The
            // economic and resource results are not used for the choice.
            if (!m_pBudgetManager->CalcFirmEmigrationWishScore(agent, score, tooYoung, economic, resource) || tooYoung)
                continue;
        }
        // The first eligible firm is taken whatever its score, even a negative one. On a tie the
        // later firm in the list wins.
        if (!chosen || score >= best)
        {
            best = score;
            chosen = agent;
        }
    }
    if (!chosen)
        return false;
    // Removal waits until the loop has ended because it takes the agent out of the very list being
    // walked.
    RemoveFirm(chosen, type);
    return true;
}

// Closes a firm's business but leaves its entity in place, so the building can later be revived or
// its plot taken over.
void pesManagerBuilding::RemoveFirm(scCoBudgetAgent* agent, scFirmTypeStats* type)
{
    if (!agent)
        return;
    ceEntity* entity = agent->GetEntity();
    // Captured first, while the jobs, the budget and the transactions are still those of the
    // running firm.
    agent->CaptureBankruptInfo();
    auto* jobs = pesComponentOf<sczCoJobProvider>(entity, sczCoJobProvider::E_COMPONENT_TYPE);
    if (jobs && m_pCitizenManager)
        m_pCitizenManager->CloseJobProvider(jobs);
    // The flag is set before the budget update so that UpdateTurnBudget already runs on a bankrupt
    // firm.
    agent->SetBankrupt(true);
    agent->UpdateTurnBudget();
    if (auto* resources = pesComponentOf<scCoResourceAgent>(entity, scCoResourceAgent::E_COMPONENT_TYPE))
        resources->RemoveAllTransactions();
    if (m_pBudgetManager)
        m_pBudgetManager->GetBankruptFirms().PushBack(agent);
    OnPrivateFirmRemoved(agent, type);
}

// Takes the firm off the business lists, swaps its alerts and announces the removal. The type
// serves only the log line and may be null.
void pesManagerBuilding::OnPrivateFirmRemoved(scCoBudgetAgent* agent, scFirmTypeStats* type)
{
    ceEntity* entity = agent ? agent->GetEntity() : nullptr;
    if (!entity)
        return;
    ceEntityPrototype* prototype = entity->GetPrototype();
    OX_INFO("ANTICHEAT", "pesManagerBuilding::OnPrivateFirmRemoved ( prototype = <%s>, _uFirmType =<%s> ) ",
            prototype ? prototype->GetFilename().c_str() : "", type ? type->m_strFirmType.c_str() : "");
    if (m_pBudgetManager)
    {
        // The agent should be in both lists. A missing entry is logged, and the rest of the
        // removal still goes ahead.
        if (!m_pBudgetManager->GetFirmsInBusiness().Remove(agent))
            OX_ERROR("AppliMain", "pesManagerBuilding::OnPrivateFirmRemoved invalid scCoBudgetAgent");
        if (!m_pBudgetManager->GetPrivateFirmsInBusiness().Remove(agent))
            OX_ERROR("AppliMain", "pesManagerBuilding::OnPrivateFirmRemoved invalid scCoBudgetAgent");
    }
    if (m_pSimParams && m_pSimParams->m_bCompanyDisplayIconOnBankrupt)
        if (auto* alerts = pesComponentOf<saCoSimAlert>(entity, k_ImmigrationAlertComponent))
        {
            // Earlier warnings about a running firm are withdrawn first, so the bankruptcy icon
            // does not appear beside them.
            alerts->Remove(oxFixedString("CityHallUnplugged"));
            alerts->Remove(oxFixedString("CompanyDifficulty"));
            alerts->Add(oxFixedString("CompanyBankrupt"), nullptr);
        }
    // Sent last, so receivers find the lists and alerts already up to date.
    if (sbSimMessenger* messenger = sbSimMessenger::s_FindInstance())
    {
        cmeMessage message(E_MESSAGE_FIRM_REMOVED, entity);
        sbSetMessageObject(message, agent);
        messenger->Send(message);
    }
}
