// Citizens moving house: per richness level a budget of moves from the least
// attractive residence to the most attractive place that can take a citizen (a
// residence with room, a full one where two citizens swap, or an empty zone where
// a residence is started), drawn as arrows when asked.
#include <algorithm>
#include <cmath>

#include "ceEntity.h"
#include "ctTagContainer.h"
#include "oxLog.h"
#include "pesManagerBuilding.h"
#include "pesRulesComponents.h"
#include "pesManagerCitizen.h"
#include "pesSimParams.h"
#include "pesViewLinks.h"
#include "sbCoEntityPosition.h"
#include "scnCoConstructionState.h"
#include "scnConstructionManager.h"
#include "scnConstructionTypes.h"
#include "scuCultureManager.h"
#include "sczCitizenManager.h"
#include "sczCoCitizen.h"
#include "sczCoCitizenHome.h"
#include "sczCoSatisfaction.h"
#include "sltCoLayouts.h"

namespace
{
constexpr s32 k_MoveArrowKind = 42;
constexpr f32 k_MoveArrowValue = 100.0f;
constexpr s32 k_JobPathToCompute = 1;

// A null result is also how the code below recognises an empty zone: a candidate without a home
// component.
sczCoCitizenHome* pesHomeOf(const sczCoSatisfaction* candidate)
{
    return pesComponentOf<sczCoCitizenHome>(candidate ? candidate->GetEntity() : nullptr,
                                            sczCoCitizenHome::E_COMPONENT_TYPE);
}

// The comparison is >= so that a home holding more than its maximum counts as full too.
bool pesIsHomeFull(const sczCoCitizenHome* home) { return home->GetResidents().size() >= home->GetMaxCitizen(); }

// Takes the first match in resident order, so the source search and MoveCitizen arrive at the same
// citizen. Empty entries are skipped.
sczCoCitizen* pesFirstOfRichness(const sczCoCitizenHome* home, u32 richness)
{
    for (sczCoCitizen* citizen : home->GetResidents())
        if (citizen && citizen->GetRichnessId() == richness)
            return citizen;
    return nullptr;
}

// A zone that may take a residence of the richness id: the construction manager's
// answer, else (no construction manager) the zone's layout tags naming the richness.
bool pesAcceptsResidence(scnCoConstructionState* state, u32 richness)
{
    if (scnConstructionManager* constructions = scnConstructionManager::s_FindInstance())
        return constructions->IsEmptyResidencePlotOfRichness(richness, state);
    auto* layouts = pesComponentOf<sltCoLayouts>(state->GetEntity(), sltCoLayouts::E_COMPONENT_TYPE);
    return layouts && layouts->GetTags(false).HasTag(pesManagerBuilding::RichnessName(richness));
}

// An arrow from start to end.
void pesDrawMoveArrow(ceEntity* end, ceEntity* start, const u8 (&rgba)[4], f32 width)
{
    // The view link may be unset; moves then take place without arrows.
    const pesViewLinks::CreateArrowFn create = pesViewLinks::s_Get().m_pfnCreateArrow;
    if (!create)
        return;
    const u32 arrow = create(end, start, rgba, width, k_MoveArrowKind, k_MoveArrowValue);
    OX_ASSERT_TEXT(arrow != 0, "AppliMain", "pArrow", "NULL pointer!");
}

// Used after a change of home, so that the path to the job is worked out from the new one. A
// citizen without a job keeps his job state.
void pesMarkJobPath(sczCoCitizen* citizen)
{
    if (citizen->GetJob())
        citizen->SetJobState(k_JobPathToCompute);
}
} // namespace

// The budget grows slowly with the city: the natural logarithm of the number of citizens, raised
// to a power from the parameters. With 1,000 citizens and a power of 2 that is 6.9 squared, cut to
// 47, and each level treated may make 23 moves.
void pesManagerCitizen::ComputeCitizenMove(s32 richnessIndex)
{
    RefreshClock();
    if (!CheckTimers("pesManagerCitizen::ComputeCitizenMove"))
        return;
    if (!PreUpdateStepAndTurn() || !m_pCitizenManager || !m_pSimParams)
        return;
    const u32 citizens = (u32)m_pCitizenManager->GetCitizens().size();
    // Leaves before the logarithm, which is minus infinity for 0.
    if (citizens == 0)
        return;
    const f32 power = m_pSimParams->m_fMovingHomeSatisPower;
    // Written in the negative so that NaN is refused as well. With a single citizen the logarithm
    // is 0, and a negative power would make the result infinite, which can't be converted to u32.
    if (!(power >= 0.0f))
        return;
    const u32 budget = (u32)std::pow(std::log((f32)citizens), power);
    if (budget == 0)
        return;
    // Whole division: a budget of 1 leaves no moves.
    const s32 perLevel = (s32)(budget / 2);
    // -1 asks for all levels. Another negative index is passed on as 0xFFFFFFFF, which the range
    // check of ComputeCitizenMoveRichness turns away.
    if (richnessIndex == -1)
    {
        const u32 levels = m_pCultureManager ? m_pCultureManager->GetNbRichness() : m_uNbRichness;
        for (u32 index = 0; index < levels; ++index)
            ComputeCitizenMoveRichness(index, perLevel);
    }
    else
        ComputeCitizenMoveRichness(richnessIndex < 0 ? 0xFFFFFFFFu : (u32)richnessIndex, perLevel);
}

// Ranks the level's homes and zones once, then pairs the worst home that has a citizen of this
// richness with the best place able to take him, until the budget is spent, no pair is left or the
// gain is too small. The index counts from 0, while the richness id compared with homes and
// citizens is one higher. True means at least one move.
bool pesManagerCitizen::ComputeCitizenMoveRichness(u32 richnessIndex, s32 maxMoves)
{
    if (!PreUpdateStepAndTurn())
        return false;
    if (richnessIndex >= m_uNbRichness)
    {
        OX_ASSERT_TEXT(false, "AppliMain", "( _uRichnessIndex < uNbRichness )",
                       "pesManagerCitizen::ComputeCitizenMoveRichness : _uRichnessIndex out of range");
        return false;
    }
    if (!CheckTimers("pesManagerCitizen::ComputeCitizenMoveRichness") || !m_pCitizenManager || !m_pSimParams)
        return false;
    const f32 threshold = m_pSimParams->m_fMovingHomeSatisThreshold;
    const u32 richness = richnessIndex + 1;
    const oxVector<sczCoSatisfaction*>& listed = m_pCitizenManager->GetSatisfactionsOfRichness(richnessIndex);
    // A move needs two different places.
    if (listed.size() < 2)
        return false;
    // One ranked place. The order is fixed before the first move and isn't worked out again as
    // homes fill or empty.
    struct Ranked
    {
        sczCoSatisfaction* m_pCandidate;
        // Used for the order alone; the gain of a move is measured on the unadjusted
        // attractiveness.
        f32 m_fAdjusted;
        u32 m_uEntity;
    };
    oxVector<Ranked> ranked;
    for (sczCoSatisfaction* candidate : listed)
    {
        ceEntity* entity = candidate ? candidate->GetEntity() : nullptr;
        auto* state = pesComponentOf<scnCoConstructionState>(entity, scnCoConstructionState::E_COMPONENT_TYPE);
        if (!state)
            continue;
        // Places that are harder to move into sink in the ranking. At attractiveness 50, a home
        // with room stays at 50, a full one ranks at 47 and an empty zone at 40.
        f32 adjusted = candidate->m_fAttractiveness;
        if (sczCoCitizenHome* home = pesHomeOf(candidate))
        {
            // Homes still being built, or otherwise not in the NORMAL state, are neither source
            // nor destination.
            if (state->GetState() != scnEConstructionState_NORMAL)
                continue;
            if (pesIsHomeFull(home))
                adjusted -= 3.0f;
        }
        else
        {
            // Without a home component the place must be an empty zone that may take a residence
            // of this richness.
            if (state->GetState() != scnEConstructionState_EMPTY || !pesAcceptsResidence(state, richness))
                continue;
            adjusted -= 10.0f;
        }
        ranked.push_back({candidate, adjusted, (u32)entity->GetIndex()});
    }
    // Stable, ties by entity: the same city gives the same moves.
    std::stable_sort(ranked.begin(), ranked.end(), [](const Ranked& a, const Ranked& b) {
        return a.m_fAdjusted != b.m_fAdjusted ? a.m_fAdjusted > b.m_fAdjusted : a.m_uEntity < b.m_uEntity;
    });
    // A budget outside [0, candidates] from the script is held to it.
    const s32 budget = std::clamp<s32>(maxMoves, 0, (s32)ranked.size());
    s32 moves = 0;
    // Both ends are searched again on each pass, because the last move changed who lives where and
    // how much room is left.
    while (moves < budget)
    {
        // Walks up from the bottom of the ranking. Zones and homes without a citizen of this
        // richness can't be a source.
        s32 source = -1;
        for (s32 i = (s32)ranked.size() - 1; i >= 0 && source < 0; --i)
        {
            sczCoCitizenHome* home = pesHomeOf(ranked[(u32)i].m_pCandidate);
            if (home && pesFirstOfRichness(home, richness))
                source = i;
        }
        if (source < 0)
            break;
        // Walks down from the top, leaving out the source. A zone is taken at once, as it was
        // checked when ranked; a home must match the richness, have room and not lack road access.
        s32 destination = -1;
        for (s32 i = 0; i < (s32)ranked.size() && destination < 0; ++i)
        {
            if (i == source)
                continue;
            sczCoSatisfaction* candidate = ranked[(u32)i].m_pCandidate;
            sczCoCitizenHome* home = pesHomeOf(candidate);
            if (!home)
            {
                destination = i;
                continue;
            }
            // An entity without a position component isn't ruled out: road access is only asked
            // where it can be known.
            auto* position =
                pesComponentOf<sbCoEntityPosition>(candidate->GetEntity(), sbCoEntityPosition::E_COMPONENT_TYPE);
            if ((!position || position->HasRoadAccess()) && home->GetRichnessId() == richness && !pesIsHomeFull(home))
                destination = i;
        }
        if (destination < 0)
            break;
        sczCoSatisfaction* from = ranked[(u32)source].m_pCandidate;
        sczCoSatisfaction* to = ranked[(u32)destination].m_pCandidate;
        // The gain must exceed the threshold, not just reach it: with a threshold of 5, going from
        // 58 to 62 gains 4 and ends the loop. The negated form also stops on NaN.
        if (!(to->m_fAttractiveness - from->m_fAttractiveness > threshold))
            break;
        // Asked before the move, because afterwards the entity may have a home component and would
        // no longer look like a zone.
        const bool zone = !pesHomeOf(to);
        // A failed move would be chosen again: the loop ends.
        if (!MoveCitizen(from, to, richnessIndex))
            break;
        ++moves;
        // The zone's components were made again for its new residence, which is no
        // candidate while it is built.
        if (zone)
            ranked.erase(ranked.begin() + destination);
    }
    return moves > 0;
}

// Handles three kinds of destination: a home with room takes the mover, a full one exchanges its
// first resident for him, and a zone gets a residence started. The checks come before the changes,
// so a refusal by them leaves both homes as they were.
bool pesManagerCitizen::MoveCitizen(sczCoSatisfaction* source, sczCoSatisfaction* destination, u32 richnessIndex)
{
    const u32 richness = richnessIndex + 1;
    sczCoCitizenHome* from = pesHomeOf(source);
    if (!from)
    {
        OX_ASSERT_TEXT(false, "AppliMain", "pCoHomeSrc", "NULL pointer!");
        return false;
    }
    sczCoCitizen* mover = pesFirstOfRichness(from, richness);
    if (!mover)
    {
        OX_ASSERT_TEXT(false, "AppliMain", "pCoCitizenSrc", "NULL pointer!");
        return false;
    }
    if (!destination || !m_pCitizenManager)
        return false;
    // The entities are fetched now because starting a residence remakes the zone's components, and
    // the arrow is drawn after that.
    ceEntity* fromEntity = source->GetEntity();
    ceEntity* toEntity = destination->GetEntity();
    const bool arrows = m_pSimParams && m_pSimParams->m_bShowCitizenMoves;
    sczCoCitizenHome* to = pesHomeOf(destination);
    if (to && !pesIsHomeFull(to))
    {
        m_pCitizenManager->SetCitizenHome(mover, to);
        pesMarkJobPath(mover);
        if (arrows)
            pesDrawMoveArrow(fromEntity, toEntity, m_aMoveArrowColor, m_fArrowWidthCitizenMove);
        return true;
    }
    if (to)
    {
        // Both citizens and both homes are checked before anyone leaves.
        sczCoCitizen* kicked = to->GetResidents().empty() ? nullptr : to->GetResidents().front();
        if (!kicked)
        {
            OX_ASSERT_TEXT(false, "AppliMain", "pCoCitizenToKick", "NULL pointer!");
            return false;
        }
        // Exchanging within one home makes no sense, and each citizen's own home must agree with
        // the resident list he was found in.
        if (to == from || kicked->GetHome() != to || mover->GetHome() != from)
            return false;
        // The order matters: the resident gives up his place before the mover takes it, and he
        // receives the mover's old home last.
        m_pCitizenManager->MakeHomeless(kicked);
        m_pCitizenManager->SetCitizenHome(mover, to);
        m_pCitizenManager->SetCitizenHome(kicked, from);
        pesMarkJobPath(mover);
        pesMarkJobPath(kicked);
        if (arrows)
        {
            pesDrawMoveArrow(fromEntity, toEntity, m_aMoveArrowColor, m_fArrowWidthCitizenMove);
            pesDrawMoveArrow(toEntity, fromEntity, m_aMoveArrowColor, m_fArrowWidthCitizenMove);
        }
        return true;
    }
    // Only the building is started. The mover isn't touched and stays where he lives, yet the
    // result is true and the caller counts a move.
    if (!CreateResidenceFromZoneByRichness(toEntity, richness, false))
        return false;
    if (arrows)
        pesDrawMoveArrow(fromEntity, toEntity, m_aMoveArrowColor, m_fArrowWidthCitizenMove);
    return true;
}
