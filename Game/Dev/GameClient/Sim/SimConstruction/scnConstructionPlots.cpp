// The construction manager's zone plot lists, their figures, the debug bars and
// the save chunk.
#include <algorithm>

#include "cbSave.h"
#include "ceEntity.h"
#include "ceEntityPattern.h"
#include "ceEntityPrototype.h"
#include "ceSaveTag.h"
#include "oxLog.h"
#include "oxStreamIO.h"
#include "sbCoEntityPosition.h"
#include "scCoBudgetAgent.h"
#include "scPsBudgetAgent.h"
#include "scnCoConstructionState.h"
#include "scnConstructionManager.h"
#include "sltCoLayouts.h"

namespace
{
// Maintains the manager's lists of firm and residence plots that came from zoning, derives counts
// and upkeep from them, builds debug bars for states in progress, and saves or loads the lists.
// The Classify methods append a state when the matching Is test accepts it. The counting and
// upkeep methods test each listed state again, so being listed is not enough to be counted.
// Loading leaves the live lists alone: it fills separate vectors and sets a version and a flag for
// a later merge.
constexpr const char* kPlotsModule = "SimConstruction";
constexpr s32 kBudgetAgentSection = 5;
constexpr f32 kBarRaise = 25.0f;
constexpr f32 kBarHalfWidth = 20.0f;
constexpr f32 kBarHalfHeight = 2.0f;

// An unset name matches nothing, not even a pattern whose own name is empty.
bool HasPatternName(const ceEntity* entity, const oxFixedString& name)
{
    return !name.IsEmpty() && entity->GetPattern() && entity->GetPattern()->GetName() == name;
}

bool IsFilterHolding(const ctTagContainer& filter, const ctTag* tag)
{
    // A null tag counts as not held, so a tag that was not set makes the plot tests fail.
    if (!tag)
        return false;
    const oxVector<ctTag*>& tags = filter.GetTags();
    return std::find(tags.begin(), tags.end(), tag) != tags.end();
}
} // namespace

bool scnConstructionManager::IsZacFirmPlot(scnCoConstructionState* state) const
{
    ceEntity* entity = state ? state->GetEntity() : nullptr;
    if (!entity)
        return false;
    // On an empty plot the pattern name alone is enough. A different name does not reject the
    // state; it still goes through the budget tests below.
    if (state->GetState() == scnEConstructionState_EMPTY && HasPatternName(entity, m_strZacFirm))
        return true;
    auto* agent = static_cast<scCoBudgetAgent*>(entity->GetComponentExact(E_BUDGET_AGENT_COMPONENT));
    const scPsBudgetAgent* section = agent ? agent->GetProto() : nullptr;
    // A firm needs budget data, must not be a public building and must have no blueprint; only
    // then does its zone origin decide.
    if (!section || section->m_bIsPublicBuilding || !section->GetBlueprint().IsEmpty())
        return false;
    return state->IsFromZoneConstruction();
}

bool scnConstructionManager::IsZacResidencePlot(scnCoConstructionState* state) const
{
    ceEntity* entity = state ? state->GetEntity() : nullptr;
    if (!entity)
        return false;
    if (state->GetState() == scnEConstructionState_EMPTY && HasPatternName(entity, m_strZacResidence))
        return true;
    return entity->GetComponentExact(E_CITIZEN_HOME_COMPONENT) && state->IsFromZoneConstruction();
}

void scnConstructionManager::ClassifyZacFirmPlot(scnCoConstructionState* state)
{
    // The search keeps one entry per state, so repeated calls are harmless. A duplicate would be
    // counted twice in the upkeep sum.
    if (state && std::find(m_vpZacFirmPlots.begin(), m_vpZacFirmPlots.end(), state) == m_vpZacFirmPlots.end() &&
        IsZacFirmPlot(state))
        m_vpZacFirmPlots.push_back(state);
}

void scnConstructionManager::ClassifyZacResidencePlot(scnCoConstructionState* state)
{
    if (state &&
        std::find(m_vpZacResidencePlots.begin(), m_vpZacResidencePlots.end(), state) == m_vpZacResidencePlots.end() &&
        IsZacResidencePlot(state))
        m_vpZacResidencePlots.push_back(state);
}

bool scnConstructionManager::IsEmptyResidencePlotOfRichness(u32 richness, scnCoConstructionState* state) const
{
    // Richness counts from 1, while the tags are indexed from 0. With three tags, 1 to 3 are valid
    // and 3 reads index 2; this check must stay ahead of that access.
    if (richness == 0 || richness > m_vpRichnessTags.size() || !state ||
        state->GetState() != scnEConstructionState_EMPTY || !state->GetEntity())
        return false;
    auto* layouts = static_cast<sltCoLayouts*>(state->GetEntity()->GetComponent(sltCoLayouts::E_COMPONENT_TYPE));
    if (!layouts)
        return false;
    const ctTagContainer& filter = layouts->GetTagFilter();
    return IsFilterHolding(filter, m_pZoneTag) && IsFilterHolding(filter, m_pResidenceTag) &&
           IsFilterHolding(filter, m_vpRichnessTags[richness - 1]);
}

u32 scnConstructionManager::CountEmptyResidencePlotsByRichness(oxVector<u32>& out) const
{
    const u32 levels = (u32)m_vpRichnessTags.size();
    // Whatever the caller had in the vector is dropped; it ends with one slot per richness level,
    // also when no plot qualifies.
    out.assign(levels, 0);
    u32 count = 0;
    for (scnCoConstructionState* state : m_vpZacResidencePlots)
    {
        ceEntity* entity = state ? state->GetEntity() : nullptr;
        if (!entity || entity->GetComponent(E_CITIZEN_HOME_COMPONENT) ||
            !entity->GetComponentExact(E_SATISFACTION_COMPONENT))
            continue;
        // The total and the slots need not add up. A plot whose filter holds the tags of levels 1
        // and 3 adds one to the total but one each to out[0] and out[2]; a plot matching no level
        // adds only to the total.
        ++count;
        for (u32 richness = 1; richness <= levels; ++richness)
            if (IsEmptyResidencePlotOfRichness(richness, state))
                ++out[richness - 1];
    }
    return count;
}

u32 scnConstructionManager::GetEmptyResidencePlotCount(u32 richness) const
{
    if (richness == 0 || richness > m_vpRichnessTags.size())
        return 0;
    // Nothing is cached: each call walks the whole residence list for every level, so a caller
    // wanting several levels does better with one call to the counting method.
    oxVector<u32> counts;
    CountEmptyResidencePlotsByRichness(counts);
    return counts[richness - 1];
}

f64 scnConstructionManager::GetEmptyZacPlotsUpkeep() const
{
    f64 sum = 0.0;
    for (const oxVector<scnCoConstructionState*>* list : {&m_vpZacFirmPlots, &m_vpZacResidencePlots})
        for (scnCoConstructionState* state : *list)
        {
            ceEntity* entity = state ? state->GetEntity() : nullptr;
            if (!entity || state->GetState() != scnEConstructionState_EMPTY || !entity->GetPrototype())
                continue;
            // The cost is read from the prototype's section, so a plot counts even if its entity
            // has no budget component.
            if (const auto* section =
                    static_cast<const scPsBudgetAgent*>(entity->GetPrototype()->GetSection(kBudgetAgentSection, false)))
                sum += (f64)section->GetUpkeepCost();
        }
    return sum;
}

void scnConstructionManager::DrawDebug(const f32 (&m)[16], f32 width, f32 height, oxVector<scnDebugBar>& out) const
{
    for (scnCoConstructionState* state : GetConstructionStates())
    {
        const s32 current = state->GetState();
        if (current != scnEConstructionState_CONSTRUCTING && current != scnEConstructionState_DESTROYING &&
            current != scnEConstructionState_UPGRADING)
            continue;
        ceEntity* entity = state->GetEntity();
        auto* position =
            entity ? static_cast<sbCoEntityPosition*>(entity->GetComponent(sbCoEntityPosition::E_COMPONENT_TYPE))
                   : nullptr;
        if (!position)
            continue;
        const P3f p = position->GetPosition();
        const f32 z = p.z + kBarRaise;
        // The point is multiplied as a row vector, with the translation in m[12] to m[15]; a
        // matrix laid out the other way must be transposed first.
        const f32 cx = p.x * m[0] + p.y * m[4] + z * m[8] + m[12];
        const f32 cy = p.x * m[1] + p.y * m[5] + z * m[9] + m[13];
        const f32 cz = p.x * m[2] + p.y * m[6] + z * m[10] + m[14];
        const f32 cw = p.x * m[3] + p.y * m[7] + z * m[11] + m[15];
        // Points at or behind the eye plane are dropped before the division. Written as a
        // negation, the test also drops a NaN.
        if (!(cw > 0.0f))
            continue;
        // Screen fractions: x right, y down, depth as the projection gives it.
        const f32 sx = (cx / cw + 1.0f) * 0.5f;
        // The vertical axis is flipped: cy / cw of 1 gives 0, the top edge, and -1 gives 1, the
        // bottom edge.
        const f32 sy = (1.0f - cy / cw) * 0.5f;
        const f32 depth = cz / cw;
        // Only the anchor point is tested, so a bar near the border can reach past the screen.
        if (!(sx >= 0.0f && sx <= 1.0f && sy >= 0.0f && sy <= 1.0f && depth >= 0.0f && depth <= 1.0f))
            continue;
        const f32 x = sx * width;
        const f32 y = sy * height;
        scnDebugBar frame;
        frame.m_fLeft = x - kBarHalfWidth;
        frame.m_fTop = y - kBarHalfHeight;
        frame.m_fRight = x + kBarHalfWidth;
        frame.m_fBottom = y + kBarHalfHeight;
        // The projected depth served only the range test. Frame and fill get fixed depths, the
        // fill the smaller one.
        frame.m_fDepth = 0.02f;
        const u8 black[4] = {0, 0, 0, 200};
        std::copy(black, black + 4, frame.m_aColor);
        out.push_back(frame);
        // The state's own progress: built share, or share still standing.
        scnDebugBar filled = frame;
        // The fill grows from the left edge: a progress of 0.25 gives 10 of the 40 units. The
        // value is not clamped here, so it has to lie between 0 and 1 to stay inside the frame.
        filled.m_fRight = frame.m_fLeft + 2.0f * kBarHalfWidth * state->GetProgress(current);
        filled.m_fDepth = 0.01f;
        const u8 green[4] = {0, 125, 0, 200};
        const u8 red[4] = {255, 0, 0, 200};
        const u8* colour = current == scnEConstructionState_DESTROYING ? red : green;
        std::copy(colour, colour + 4, filled.m_aColor);
        out.push_back(filled);
    }
}

bool scnConstructionManager::SerializeList(oxStreamIO& stream, cbSave& save, oxVector<scnCoConstructionState*>& list)
{
    u32 count = (u32)list.size();
    if (stream.SerializeU32(count) != 1)
        return false;
    if (stream.IsLoading())
    {
        // Each entry is taken to need at least 4 bytes, so 100 states need 400. Checking before
        // the list is sized keeps a damaged count from causing a huge allocation, and the 64-bit
        // product keeps a large count from wrapping to a small one.
        const u32 left = stream.GetBytesLeft();
        if (left != 0xFFFFFFFFu && (u64)count * 4u > left)
        {
            OX_ERROR(kPlotsModule, "scnConstructionManager::SceneSerialize : %u states cannot fit in %u bytes", count,
                     left);
            return false;
        }
        // The list gets its final size before any slot is handed to the save; resizing it
        // afterwards would move the slots.
        list.assign(count, nullptr);
    }
    for (scnCoConstructionState*& state : list)
        save.SerializePointer(state, ceSaveTag::E_COMPONENT);
    return true;
}

bool scnConstructionManager::SceneSerialize(oxStreamIO& stream, cbSave& save)
{
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    if (!tag.IsValid())
        return false;
    const u16 version = tag.GetVersion();
    if (!stream.IsLoading())
    {
        Compact();
        // This order is the file format: the loading branch reads residences, firms and states in
        // the same sequence.
        return SerializeList(stream, save, m_vpZacResidencePlots) && SerializeList(stream, save, m_vpZacFirmPlots) &&
               SerializeList(stream, save, m_vpConstructionStates);
    }
    if (version > E_CHUNK_VERSION)
    {
        OX_ERROR(kPlotsModule, "scnConstructionManager::SceneSerialize : version %u is newer than %u", version,
                 (u32)E_CHUNK_VERSION);
        tag.Skip();
        return false;
    }
    oxVector<scnCoConstructionState*> residence, firm, states;
    // The slots the save fills must stay where they are until the merge.
    auto cancel = [&]() {
        for (oxVector<scnCoConstructionState*>* list : {&residence, &firm, &states})
            for (scnCoConstructionState*& slot : *list)
                save.CancelPending(&slot);
    };
    // Each version put one more list in front: version 1 holds the states, 2 adds the firms, 3 the
    // residences. A version 2 chunk therefore leaves the residence list empty and still succeeds.
    bool ok = (version < 3 || SerializeList(stream, save, residence)) &&
              (version < 2 || SerializeList(stream, save, firm)) &&
              (version < 1 || SerializeList(stream, save, states));
    if (!ok)
    {
        OX_ERROR(kPlotsModule, "scnConstructionManager::SceneSerialize : damaged chunk (version %u)", version);
        // This must happen before the local vectors go out of scope, or the save would keep
        // references into freed memory.
        cancel();
        tag.Skip();
        return false;
    }
    // A swap keeps the element buffers, so the pending references keep their slots.
    m_vpLoadedResidencePlots.swap(residence);
    m_vpLoadedFirmPlots.swap(firm);
    m_vpLoadedStates.swap(states);
    // The version lets the merge tell a list that the chunk did not contain from one that was
    // saved empty.
    m_uLoadedVersion = version;
    m_bLoaded = true;
    return true;
}
