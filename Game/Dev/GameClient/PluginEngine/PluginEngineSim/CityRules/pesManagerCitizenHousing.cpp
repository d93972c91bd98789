// Housing of arriving citizens: the score of a residence or an empty zone for a
// richness level, the best of them, the residence prototype a zone may grow into,
// the residence built on a zone, and the two script functions that build them.
#include <algorithm>

#include "ceEntity.h"
#include "ceEntityManager.h"
#include "ceEntityPattern.h"
#include "ceEntityPrototype.h"
#include "ctTagManager.h"
#include "ctTagSearch.h"
#include "oxLog.h"
#include "pesManagerBuilding.h"
#include "pesRulesComponents.h"
#include "pesManagerCitizen.h"
#include "sbCoEntityPosition.h"
#include "scnCoConstructionState.h"
#include "scnConstructionTypes.h"
#include "scnPsConstruction.h"
#include "sczCitizenManager.h"
#include "sczCoCitizenHome.h"
#include "sczCoSatisfaction.h"
#include "sczPsCitizenHome.h"
#include "sltCoLayouts.h"
#include "splPsMenuCondition.h"

namespace
{
// Scores the residences and empty zones listed for a richness level, picks the highest, and turns
// a chosen zone into a residence on the same entity. FindBestHousing scores and chooses. The two
// script functions call it for zones only and pass each result to
// CreateResidenceFromZoneByRichness until they have enough or a step fails.
// FindCompatiblePrototype runs once while a zone is scored and again when it is built on, each
// time with a new draw, so the prototype built can differ from the one found while scoring. Tag
// search results are shared through m_mapCompatibleSearch, which FindBestHousing empties before
// and after its pass.
constexpr f32 k_LastPlacePenalty = 0.03f;
constexpr f32 k_ZonePenalty = 0.15f;
constexpr s32 k_UnlockSectionType = 29;

// A home with a maximum of 0 counts as full even without residents.
bool pesIsFull(const sczCoCitizenHome* home) { return home->GetResidents().size() >= home->GetMaxCitizen(); }

// Of the family of the tag named so (its top-level group).
bool pesIsOfFamily(const ctTag* tag, const char* family)
{
    // Without a tag manager, or when the family's tag is unknown, the answer is false, so the tag
    // is treated as outside the family.
    ctTagManager* tags = ctTagManager::s_GetInstance();
    const ctTag* head = tags ? tags->GetTag(family) : nullptr;
    return head && ctTag::IsSameFamily(tag, head);
}

bool pesIsUnlocked(ceEntityPrototype* prototype)
{
    // A prototype without a menu condition section has nothing to lock it and counts as unlocked.
    auto* conditions = dynamic_cast<splPsMenuCondition*>(prototype->GetSection(k_UnlockSectionType, false));
    return !conditions || conditions->IsBuildable(false);
}
} // namespace

// Turns the zone's tags into an include and exclude request and replaces the content of out with
// the matches. Unlock state is not looked at here, so one stored result serves callers with either
// value of ignoreUnlock.
bool pesManagerCitizen::SearchCompatiblePrototypes(ceEntity* zone, u32 richness, oxVector<ceEntityPrototype*>& out)
{
    auto* layouts = pesComponentOf<sltCoLayouts>(zone, sltCoLayouts::E_COMPONENT_TYPE);
    static const oxVector<ctTag*> s_noTags;
    const oxVector<ctTag*>& tags = layouts ? layouts->GetTags(false).GetTags() : s_noTags;
    if (m_bCompatibleSearchCache)
    {
        // The key: the richness id and the tags' addresses, as bytes, in a kept buffer.
        std::string& key = m_sCompatibleSearchKey;
        // The explicit lengths keep zero bytes in the key. Tags in another order give another key,
        // which costs one more search but never a wrong match.
        key.assign(reinterpret_cast<const char*>(&richness), sizeof(richness));
        for (const ctTag* tag : tags)
            key.append(reinterpret_cast<const char*>(&tag), sizeof(tag));
        auto known = m_mapCompatibleSearch.find(key);
        if (known != m_mapCompatibleSearch.end())
        {
            // Empty results are stored too, so a second zone with the same tags and no match is
            // answered without a new search.
            out = known->second;
            return !out.empty();
        }
    }
    ctTagSearch search;
    for (const ctTag* tag : tags)
    {
        // "Zone" is excluded further down; including it as well would make the request contradict
        // itself.
        if (!tag || tag->GetName() == oxFixedString("Zone"))
            continue;
        // Tags of these three families are left out of the request, so the zone's own values for
        // them do not narrow the match.
        if (pesIsOfFamily(tag, "Culture") || pesIsOfFamily(tag, "State") || pesIsOfFamily(tag, "Version"))
            continue;
        search.AddRequest(tag->GetName(), ctTagRequest::ctETagMode_INCLUDE, true);
    }
    for (const char* tag : {pesManagerBuilding::RichnessName(richness), "GemCity", "Residence"})
        search.AddRequest(tag, ctTagRequest::ctETagMode_INCLUDE, true);
    for (const char* tag : {"Zone", "Hotel", "Company", "CivicService"})
        search.AddRequest(tag, ctTagRequest::ctETagMode_EXCLUDE, true);
    for (const char* tag : {"CivicService", "Gem", "Package"})
        search.AddRequest(tag, ctTagRequest::ctETagMode_EXCLUDE, false);
    ceEntityManager* entities = ceEntityManager::s_FindInstance();
    out.clear();
    if (entities && entities->SearchPrototypeVector(search))
        out = search.GetResults();
    if (m_bCompatibleSearchCache)
        m_mapCompatibleSearch[m_sCompatibleSearchKey] = out;
    return !out.empty();
}

// Gives the state's forced prototype if it has one, else a random pick among the matches. It also
// writes the check flag and counters of the state, and a successful search consumes a draw of the
// active timer, even when the caller only wants to know whether something fits.
ceEntityPrototype* pesManagerCitizen::FindCompatiblePrototype(ceEntity* zone, scnCoConstructionState* state,
                                                              u32 richness, bool& forced, bool ignoreUnlock)
{
    forced = false;
    if (!zone || !state)
        return nullptr;
    state->m_bZacFirmChecked = true;
    if (ceEntityPrototype* prototype = state->GetForcedPrototype())
    {
        // Set before the checks, so forced can be true while the result is null. ignoreUnlock has
        // no effect on a forced prototype: it must be unlocked and a home of the requested
        // richness.
        forced = true;
        state->m_iZacNbClassPossible = 1;
        auto* home = dynamic_cast<sczPsCitizenHome*>(prototype->GetSection(sczPsCitizenHome::E_SECTION_TYPE, false));
        return pesIsUnlocked(prototype) && home && home->GetRichness() == richness ? prototype : nullptr;
    }
    oxVector<ceEntityPrototype*> found;
    if (!SearchCompatiblePrototypes(zone, richness, found))
    {
        state->m_iZacNbClassPossible = 0;
        state->m_iZacFirmNbSimConditionOk = 0;
        return nullptr;
    }
    // Counted before the filters, while m_iZacFirmNbSimConditionOk is counted after them: 5
    // matches with 2 locked and 1 more on the pattern BUILDINGMAPZONE give 5 and 2.
    state->m_iZacNbClassPossible = (s32)found.size();
    if (!ignoreUnlock)
        pesManagerBuilding::KeepUnlocked(found);
    found.erase(std::remove_if(found.begin(), found.end(),
                               [](ceEntityPrototype* prototype) {
                                   ceEntityPattern* pattern = prototype ? prototype->GetPattern() : nullptr;
                                   return !prototype || (pattern && pattern->GetName() == "BUILDINGMAPZONE");
                               }),
                found.end());
    state->m_iZacFirmNbSimConditionOk = (s32)found.size();
    if (found.empty())
        return nullptr;
    RefreshClock();
    // Without an active timer NextDraw gives 0, which would select the first prototype each time;
    // the search gives up instead.
    if (!CheckTimers("pesManagerCitizen::FindCompatiblePrototype"))
        return nullptr;
    // found is not empty here, so the modulo is valid: a draw of 7 among 3 prototypes takes index
    // 1.
    return found[NextDraw() % found.size()];
}

void pesManagerCitizen::ScoreHousingCandidate(sczCoSatisfaction* candidate, u32 richness, bool ignoreUnlock)
{
    // The largest value marks a candidate that cannot be used. It is written first so that each
    // early return below leaves the mark, which FindBestHousing skips.
    candidate->m_fPlacementScore = sczSatisfactionRichness::s_fLargest;
    // A candidate richness of -1 keeps the candidate out of the choice and is left as it is.
    if (candidate->m_iCandidateRichness == -1)
        return;
    candidate->m_iCandidateRichness = (s32)richness;
    ceEntity* entity = candidate->GetEntity();
    auto* position = pesComponentOf<sbCoEntityPosition>(entity, sbCoEntityPosition::E_COMPONENT_TYPE);
    auto* state = pesComponentOf<scnCoConstructionState>(entity, scnCoConstructionState::E_COMPONENT_TYPE);
    if (!position || !position->HasRoadAccess() || !state)
        return;
    f32 penalty = 0.0f;
    if (auto* home = pesComponentOf<sczCoCitizenHome>(entity, sczCoCitizenHome::E_COMPONENT_TYPE))
    {
        const s32 construction = state->GetState();
        if (construction == scnEConstructionState_NORMAL)
        {
            if (pesIsFull(home) || home->GetRichnessId() != richness)
                return;
            const u32 places = home->GetMaxCitizen();
            // Full homes have already returned, so the subtraction cannot wrap. A home with 4
            // places and 3 residents gets the penalty; a home with a single place never does.
            if (places > 1 && places - (u32)home->GetResidents().size() == 1)
                penalty = k_LastPlacePenalty;
        }
        else if (construction != scnEConstructionState_CONSTRUCTING)
            return;
    }
    else
    {
        bool forced = false;
        const scnPsConstruction* section = state->GetSection();
        // The prototype search comes last because it is the costly test, uses a draw and changes
        // the state's counters. Only its success matters here.
        if (state->GetState() != scnEConstructionState_EMPTY || !section || !section->IsZoneConstruction() ||
            !FindCompatiblePrototype(entity, state, richness, forced, ignoreUnlock))
            return;
        penalty = k_ZonePenalty;
    }
    // With an attractiveness of 0.8, a home scores 0.8, one with its last place free 0.776 and an
    // empty zone 0.68.
    candidate->m_fPlacementScore =
        penalty == 0.0f ? candidate->m_fAttractiveness : candidate->m_fAttractiveness * (1.0f - penalty);
}

// Keeps the highest score above 0. On a tie the first candidate in the list stays, and a score of
// 0 or less is never chosen. With both zonesOnly and homesOnly set, nothing can be found.
bool pesManagerCitizen::FindBestHousing(u32 richness, bool ignoreUnlock, bool zonesOnly, bool homesOnly,
                                        sczCoCitizenHome*& home, scnCoConstructionState*& zone)
{
    home = nullptr;
    zone = nullptr;
    RefreshManagers();
    // Richness ids start at 1 and the list's index at 0, so an id of 0 would wrap in the
    // subtraction below.
    if (!m_pCitizenManager || richness < 1)
        return false;
    // Searches made while building on a zone can leave entries behind, so the pass starts from an
    // empty map.
    m_mapCompatibleSearch.clear();
    f32 best = 0.0f;
    for (sczCoSatisfaction* candidate : m_pCitizenManager->GetSatisfactionsOfRichness(richness - 1))
    {
        if (!candidate)
            continue;
        ScoreHousingCandidate(candidate, richness, ignoreUnlock);
        const f32 score = candidate->m_fPlacementScore;
        if (score == sczSatisfactionRichness::s_fLargest || score < best)
            continue;
        ceEntity* entity = candidate->GetEntity();
        auto* residence = pesComponentOf<sczCoCitizenHome>(entity, sczCoCitizenHome::E_COMPONENT_TYPE);
        if (residence ? (pesIsFull(residence) || zonesOnly) : homesOnly)
            continue;
        if (score > best)
        {
            best = score;
            home = residence;
            zone = residence ? nullptr
                             : pesComponentOf<scnCoConstructionState>(entity, scnCoConstructionState::E_COMPONENT_TYPE);
        }
    }
    m_mapCompatibleSearch.clear();
    return home || zone;
}

sczCoCitizenHome* pesManagerCitizen::CreateResidenceFromZoneByRichness(ceEntity* zone, u32 richness, bool ignoreUnlock)
{
    auto* state = pesComponentOf<scnCoConstructionState>(zone, scnCoConstructionState::E_COMPONENT_TYPE);
    if (!state || state->GetState() != scnEConstructionState_EMPTY)
        return nullptr;
    ceEntityPrototype* zonePrototype = zone->GetPrototype();
    OX_INFO("ANTICHEAT", "pesManagerCitizen::CreateResidenceFromZoneByRichness ( zone = <%s>, uRichnessId = <%d> ) ",
            zonePrototype ? zonePrototype->GetFilename().c_str() : "", (s32)richness);
    bool forced = false;
    ceEntityPrototype* prototype = FindCompatiblePrototype(zone, state, richness, forced, ignoreUnlock);
    if (!prototype)
        return nullptr;
    auto* layouts = pesComponentOf<sltCoLayouts>(zone, sltCoLayouts::E_COMPONENT_TYPE);
    if (!layouts)
    {
        OX_ASSERT_TEXT(false, "AppliMain", "pCoLayouts", "NULL pointer!");
        return nullptr;
    }
    // The tags are copied before the rebuild, because the entity then takes on the residence's
    // prototype. SetFromZoneConstruction needs those of the former zone.
    const oxVector<ctTag*> zoneTags = layouts->GetTags(false).GetTags();
    if (!pesManagerBuilding::RebuildInPlace(ceEntityManager::s_FindInstance(), zone, prototype))
        return nullptr;
    // The components are looked up again after the rebuild; state and layouts, fetched before it,
    // are not used past this point.
    auto* home = pesComponentOf<sczCoCitizenHome>(zone, sczCoCitizenHome::E_COMPONENT_TYPE);
    auto* rebuilt = pesComponentOf<scnCoConstructionState>(zone, scnCoConstructionState::E_COMPONENT_TYPE);
    if (rebuilt)
    {
        // The state must be CONSTRUCTING before AddResidenceUnderConstruction below, as that list
        // holds only homes in this state.
        rebuilt->SetState(scnEConstructionState_CONSTRUCTING);
        rebuilt->SetFromZoneConstruction(zoneTags, zonePrototype);
    }
    auto* satisfaction = pesComponentOf<sczCoSatisfaction>(zone, sczCoSatisfaction::E_COMPONENT_TYPE);
    OX_ASSERT_TEXT(satisfaction, "AppliMain", "pCoSatisfaction", "NULL pointer!");
    if (satisfaction)
        if (pesManagerBuilding* building = pesManagerBuilding::s_FindInstance())
            building->UpdateResidence(satisfaction);
    if (rebuilt && home)
        AddResidenceUnderConstruction(rebuilt);
    return home;
}

// Returns the number built, which is below count when suitable zones run out; a count of 0 or less
// builds nothing.
s32 pesManagerCitizen::TryBuildNewResidenceFromZAC(s32 richness, s32 count, bool ignoreUnlock)
{
    if (!PreUpdateStepAndTurn())
        return 0;
    if (richness < 1 || (u32)richness > m_uNbRichness)
    {
        OX_ERROR("PluginEngineSim", "pesManagerCitizen::TryBuildNewResidenceFromZAC : richness id %d out of 1 to %u",
                 richness, m_uNbRichness);
        return 0;
    }
    s32 built = 0;
    // A zone built on is no longer EMPTY, so the next search passes over it and the loop moves on
    // to another.
    while (built < count)
    {
        sczCoCitizenHome* home = nullptr;
        scnCoConstructionState* zone = nullptr;
        if (!FindBestHousing((u32)richness, ignoreUnlock, true, false, home, zone) || !zone ||
            !CreateResidenceFromZoneByRichness(zone->GetEntity(), (u32)richness, ignoreUnlock))
            break;
        ++built;
    }
    return built;
}

// True when the free slots, the residences under construction and the places of newly built
// residences cover count. Locked prototypes are not used for the new ones, except that none can be
// requested otherwise here.
bool pesManagerCitizen::TryPopResidencesForNCitizensRiQuick(s32 richness, s32 count)
{
    RefreshManagers();
    if (richness < 1 || (u32)richness > m_uNbRichness || !m_pCitizenManager)
    {
        OX_ERROR("PluginEngineSim",
                 "pesManagerCitizen::TryPopResidencesForNCitizensRiQuick : richness id %d out of 1 to %u", richness,
                 m_uNbRichness);
        return false;
    }
    // Signed 64-bit values keep the sums and the subtraction from wrapping, and a negative count
    // is met at once.
    const s64 constructing = CountResidencesUnderConstruction(richness);
    const s64 free = m_pCitizenManager->GetNbAvailableHomeSlot((u32)richness);
    if (free + constructing >= count)
        return true;
    // For a count of 10 with 4 free slots and 2 residences under construction, need is 4;
    // residences of 3 places each bring places to 3, then 6, and the loop ends after two.
    const s64 need = (s64)count - free - constructing;
    s64 places = 0;
    while (places < need)
    {
        sczCoCitizenHome* home = nullptr;
        scnCoConstructionState* zone = nullptr;
        if (!FindBestHousing((u32)richness, false, true, false, home, zone))
            break;
        if (!zone)
        {
            OX_ASSERT_TEXT(false, "APPLI", "pCoConstructionZAC", "pCoConstructionZAC null pointer");
            break;
        }
        sczCoCitizenHome* built = CreateResidenceFromZoneByRichness(zone->GetEntity(), (u32)richness, false);
        if (!built)
        {
            OX_ASSERT_TEXT(false, "APPLI", "pHome", "pHome null pointer");
            break;
        }
        // A residence without places would let the loop build on every zone.
        const u32 added = built->GetMaxCitizen();
        if (added == 0)
            break;
        places += added;
    }
    // On false, the residences already built by the loop remain.
    return places >= need;
}
