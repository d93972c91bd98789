/*
 * Keeps the listed construction states and their countdowns in two parallel arrays and advances
 * them each frame. While a state is listed, a plain countdown lives in the manager's array; Append
 * moves it in and Unlist hands it back, so both arrays must change together. Removal leaves a null
 * place that Compact closes later, because Update walks by index while messages and scripts may
 * add or remove states. After a load, the saved lists wait until the loaded notification, are
 * merged with the states listed meanwhile, and the plots are then classified. A demolition that
 * ends goes through RevertToPlot if the building is zone-grown, and otherwise, or if that fails,
 * through PostRemoval.
 */
#include "scnConstructionManager.h"

#include <algorithm>
#include <bit>
#include <limits>
#include <unordered_set>

#include "cbSave.h"
#include "ceEntity.h"
#include "ceEntityManager.h"
#include "ceEntityPattern.h"
#include "ceEntityPrototype.h"
#include "ceSaveTag.h"
#include "cglTimeDesc.h"
#include "cmeMessage.h"
#include "ctTagManager.h"
#include "ctTagSearch.h"
#include "oxLog.h"
#include "oxStreamIO.h"
#include "sbCoEntityPosition.h"
#include "sbSimMessenger.h"
#include "sgmCompany.h"
#include "scCoBudgetAgent.h"
#include "scPsBudgetAgent.h"
#include "scTimeManager.h"
#include "scnCoConstructionState.h"
#include "scnPsConstruction.h"
#include "scuCultureManager.h"
#include "sltCoLayouts.h"

namespace
{
// States whose countdowns a frame checks and counts down together.
constexpr u32 kCountdownBlock = 256;
// The countdown place of an empty place or of a state whose Update is not the plain countdown.
const f32 kNotCounted = std::numeric_limits<f32>::quiet_NaN();

// Counts down a block of places when every one is a plain countdown that does not
// end now (zero or above dt), and answers true; else changes nothing. Written
// without branches, on a fixed count, so that the compiler uses vectors.
bool CountDownBlock(f32* countdowns, f32 dt)
{
    u32 slow = 0;
    for (u32 i = 0; i < kCountdownBlock; ++i)
    {
        const f32 left = countdowns[i];
        // Sets the flag for a countdown that would reach zero or less: with dt 0.1, 0.5 passes and
        // 0.05 does not. NaN is unequal to zero and fails the comparison, so a single uncounted or
        // empty place sends the whole block to the slow path.
        slow |= (u32)(left != 0.0f) & (u32) !(left - dt > 0.0f);
    }
    if (slow)
        return false;
    // The bits of dt are masked with all ones or all zeros, which subtracts either dt or 0.0
    // without a branch. With dt 0.1, a countdown of 0.5 becomes 0.4 and one of 0 stays 0.
    const u32 step = std::bit_cast<u32>(dt);
    for (u32 i = 0; i < kCountdownBlock; ++i)
    {
        const f32 left = countdowns[i];
        // dt, or 0 for a countdown that has ended.
        const u32 keep = 0u - (u32)(left != 0.0f);
        countdowns[i] = left - std::bit_cast<f32>(step & keep);
    }
    return true;
}
// The order has to match the values of the state enum, since Ignite stores the tag of name i at
// place i and GetStateTag reads it by state.
const char* const kStateTagNames[scnEConstructionState_COUNT] = {"EMPTY", "CONSTRUCTING", "NORMAL", "DESTROYING",
                                                                 "UPGRADING"};

void Remove(oxVector<scnCoConstructionState*>& list, const scnCoConstructionState* state)
{
    list.erase(std::remove(list.begin(), list.end(), state), list.end());
}

constexpr s32 kCompanyAgentComponent = 45;
} // namespace

bool scnConstructionManager::s_DestroyZoneBuilding(ceEntity* entity)
{
    auto* construction =
        entity
            ? static_cast<scnCoConstructionState*>(entity->GetComponentExact(scnCoConstructionState::E_COMPONENT_TYPE))
            : nullptr;
    if (!construction || !construction->IsFromZoneConstruction())
        return false;
    // A building whose agent belongs to a company is left alone, even if it grew from a zone.
    if (ceComponent* agent = entity->GetComponent(kCompanyAgentComponent))
        if (sgmCompany::s_GetCompanyOfAgent(agent))
            return false;
    // This only starts the demolition. The entity is removed or turned back into a plot later,
    // when Update sees the state end.
    construction->SetState(scnEConstructionState_DESTROYING);
    return true;
}

namespace
{
// Goes through the entity manager when there is one and changes the entity directly otherwise.
bool MoveToPrototype(ceEntity* entity, ceEntityPrototype* prototype)
{
    ceEntityManager* entities = ceEntityManager::s_FindInstance();
    return entities ? entities->ChangePrototype(entity, prototype) : entity->SetPrototype(prototype);
}
} // namespace

scnConstructionManager::scnConstructionManager() { m_sName = "scnConstructionManager"; }

scnConstructionManager::~scnConstructionManager() { UnlistAll(); }

bool scnConstructionManager::Ignite(const cmIgniteContext& context)
{
    const bool result = ceComponentManager::Ignite(context);
    m_strZacFirm = "ZAC_FIRM";
    m_strZacResidence = "ZAC_RESIDENCE";
    m_strZone = "Zone";
    const ctTagManager* tags = ctTagManager::s_GetInstance();
    // Filled with null first, so a state without a tag keeps its place and the index stays equal
    // to the state value.
    m_vpStateTags.assign(scnEConstructionState_COUNT, nullptr);
    for (u32 i = 0; i < scnEConstructionState_COUNT; ++i)
        m_vpStateTags[i] = tags ? tags->GetTag(kStateTagNames[i]) : nullptr;
    m_pZoneTag = tags ? tags->GetTag("Zone") : nullptr;
    m_pResidenceTag = tags ? tags->GetTag("Residence") : nullptr;
    m_vpRichnessTags.clear();
    if (const scuCultureManager* cultures = scuCultureManager::s_FindInstance())
        for (u32 richness = 1; richness <= cultures->GetNbRichness(); ++richness)
        {
            const oxFixedString& name = cultures->GetRichnessName(richness);
            // Null is pushed for a richness without a name or tag, so that id r stays at place r -
            // 1: richness 3 is at place 2 even if richness 2 has no tag.
            m_vpRichnessTags.push_back(tags && !name.IsEmpty() ? tags->GetTag(name.c_str()) : nullptr);
        }
    return result;
}

bool scnConstructionManager::Stop()
{
    const bool result = ceComponentManager::Stop();
    m_vpZacFirmPlots.clear();
    m_vpZacResidencePlots.clear();
    return result;
}

bool scnConstructionManager::Reset(s32 flag)
{
    // Only a zero flag clears anything; other values report success and leave the lists alone.
    if (flag)
        return true;
    UnlistAll();
    m_uHoles = 0;
    m_vpZacFirmPlots.clear();
    m_vpZacResidencePlots.clear();
    // The lists waiting from a load go too, along with m_bLoaded, so a later notification cannot
    // merge states from before the reset.
    m_vpLoadedResidencePlots.clear();
    m_vpLoadedFirmPlots.clear();
    m_vpLoadedStates.clear();
    m_bLoaded = false;
    return true;
}

void scnConstructionManager::OnNotify(s32 type, s32 param, void* data)
{
    ceComponentManager::OnNotify(type, param, data);
    if (type != E_NOTIFY_LOADED)
        return;
    // The merge comes first because ClassifyAll walks the list that it builds.
    MergeLoadedLists();
    ClassifyAll();
}

void scnConstructionManager::MergeLoadedLists()
{
    if (!m_bLoaded)
        return;
    // Cleared at once, so each loaded chunk is merged a single time however often the notification
    // arrives.
    m_bLoaded = false;
    // A reference that resolved to another kind of component counts as none.
    auto valid = [](scnCoConstructionState* state) {
        return state && state->IsKindOf(scnCoConstructionState::E_COMPONENT_TYPE);
    };
    // Saved entries keep their order and come first, then current ones not seen yet. Loaded {A,
    // null, B, A} with current {C, B} gives {A, B, C}.
    auto merge = [&](oxVector<scnCoConstructionState*>& list, const oxVector<scnCoConstructionState*>& loaded) {
        oxVector<scnCoConstructionState*> merged;
        std::unordered_set<scnCoConstructionState*> seen;
        for (scnCoConstructionState* state : loaded)
            if (valid(state) && seen.insert(state).second)
                merged.push_back(state);
        for (scnCoConstructionState* state : list)
            if (state && seen.insert(state).second)
                merged.push_back(state);
        list.swap(merged);
    };
    // Each list is merged only if the chunk's version held it. After a version 1 chunk both plot
    // lists stay as they are.
    if (m_uLoadedVersion >= 1)
    {
        // Empty places have to go before the copy is taken, because Append reads each pointer
        // without a null check.
        Compact();
        const oxVector<scnCoConstructionState*> before = m_vpConstructionStates;
        // Hands every countdown back to its state and resets the indices, so that Append can list
        // the states anew in saved order. States found in both lists are not doubled, as Append
        // ignores one that is already listed.
        UnlistAll();
        for (scnCoConstructionState* state : m_vpLoadedStates)
            if (valid(state))
                Append(state);
        for (scnCoConstructionState* state : before)
            Append(state);
    }
    if (m_uLoadedVersion >= 2)
        merge(m_vpZacFirmPlots, m_vpLoadedFirmPlots);
    if (m_uLoadedVersion >= 3)
        merge(m_vpZacResidencePlots, m_vpLoadedResidencePlots);
    m_vpLoadedResidencePlots.clear();
    m_vpLoadedFirmPlots.clear();
    m_vpLoadedStates.clear();
}

void scnConstructionManager::ClassifyAll()
{
    for (scnCoConstructionState* state : GetConstructionStates())
    {
        ClassifyZacFirmPlot(state);
        ClassifyZacResidencePlot(state);
    }
}

void scnConstructionManager::Append(scnCoConstructionState* state)
{
    const s32 index = state->m_iManagerIndex;
    // The index names the state's place whenever it is listed.
    if (index >= 0 && (u32)index < m_vpConstructionStates.size() && m_vpConstructionStates[(u32)index] == state)
        return;
    // From here on the array holds the running value of a plain countdown. Both arrays grow by one
    // entry, which keeps a state and its countdown at the same index.
    state->m_iManagerIndex = (s32)m_vpConstructionStates.size();
    m_vpConstructionStates.push_back(state);
    m_vCountdowns.push_back(state->m_bPlainCountdown ? state->m_fRemainingTime : kNotCounted);
    state->m_pListOwner = this;
}

void scnConstructionManager::Unlist(scnCoConstructionState* state) const
{
    // The countdown must be fetched before the index is reset below. The list entry itself stays,
    // and the caller has to clear it.
    if (state->m_pListOwner == this && state->m_bPlainCountdown)
        state->m_fRemainingTime = m_vCountdowns[(u32)state->m_iManagerIndex];
    state->m_pListOwner = nullptr;
    state->m_iManagerIndex = -1;
}

// Leaves m_uHoles as it is: Reset zeroes it afterwards, and MergeLoadedLists calls Compact
// beforehand.
void scnConstructionManager::UnlistAll() const
{
    for (scnCoConstructionState* state : m_vpConstructionStates)
        if (state)
            Unlist(state);
    m_vpConstructionStates.clear();
    m_vCountdowns.clear();
}

// Closes the gaps in place, which works because kept never passes i. States {A, null, B} with
// countdowns {2, NaN, 5} become {A, B} with {2, 5}, and B's index goes from 2 to 1. During Update
// this does nothing, since moving entries would make the loop skip or repeat states.
void scnConstructionManager::Compact() const
{
    if (m_uHoles == 0 || m_bUpdating)
        return;
    u32 kept = 0;
    for (u32 i = 0; i < m_vpConstructionStates.size(); ++i)
        if (scnCoConstructionState* state = m_vpConstructionStates[i])
        {
            state->m_iManagerIndex = (s32)kept;
            m_vCountdowns[kept] = m_vCountdowns[i];
            m_vpConstructionStates[kept++] = state;
        }
    m_vpConstructionStates.resize(kept);
    m_vCountdowns.resize(kept);
    m_uHoles = 0;
}

// Called from within Update, this can return null entries, because Compact then leaves the places
// alone.
const oxVector<scnCoConstructionState*>& scnConstructionManager::GetConstructionStates() const
{
    Compact();
    return m_vpConstructionStates;
}

void scnConstructionManager::OnComponentAdded(ceEntity* entity, ceComponent* component)
{
    if (component && component->IsKindOf(scnCoConstructionState::E_COMPONENT_TYPE))
    {
        auto* state = static_cast<scnCoConstructionState*>(component);
        Append(state);
        ClassifyZacFirmPlot(state);
        ClassifyZacResidencePlot(state);
    }
    ceComponentManager::OnComponentAdded(entity, component);
}

void scnConstructionManager::OnComponentRemoved(ceEntity* entity, ceComponent* component)
{
    ceComponentManager::OnComponentRemoved(entity, component);
    if (!component || !component->IsKindOf(scnCoConstructionState::E_COMPONENT_TYPE))
        return;
    auto* state = static_cast<scnCoConstructionState*>(component);
    Remove(m_vpZacFirmPlots, state);
    Remove(m_vpZacResidencePlots, state);
    // Entries are set to null and not erased, because the save may still hold the addresses of
    // these slots. MergeLoadedLists passes over the nulls.
    for (oxVector<scnCoConstructionState*>* loaded :
         {&m_vpLoadedResidencePlots, &m_vpLoadedFirmPlots, &m_vpLoadedStates})
        std::replace(loaded->begin(), loaded->end(), state, (scnCoConstructionState*)nullptr);
    s32 index = state->m_iManagerIndex;
    // An index that does not lead back to this state is not relied on; a linear search finds the
    // real place, or -1 if there is none.
    if (index >= 0 && ((u32)index >= m_vpConstructionStates.size() || m_vpConstructionStates[(u32)index] != state))
    {
        auto it = std::find(m_vpConstructionStates.begin(), m_vpConstructionStates.end(), state);
        index = it == m_vpConstructionStates.end() ? -1 : (s32)(it - m_vpConstructionStates.begin());
    }
    if (index < 0)
    {
        state->m_pListOwner = nullptr;
        state->m_iManagerIndex = -1;
        return;
    }
    // Set before Unlist, which uses the index to fetch the countdown.
    state->m_iManagerIndex = index;
    Unlist(state);
    // The place is emptied but kept, so the indices of the other states, and a running Update,
    // stay valid.
    m_vpConstructionStates[(u32)index] = nullptr;
    m_vCountdowns[(u32)index] = kNotCounted;
    ++m_uHoles;
    // Compacting waits until more than half the places are empty, which spreads its cost over many
    // removals. With 5 places, 2 holes are left alone and the third triggers it.
    if (m_uHoles * 2 > m_vpConstructionStates.size())
        Compact();
}

ctTag* scnConstructionManager::GetStateTag(s32 state) const
{
    return state >= 0 && (u32)state < m_vpStateTags.size() ? m_vpStateTags[(u32)state] : nullptr;
}

void scnConstructionManager::PostRemoval(ceEntity* entity)
{
    // An entity that is already flagged gets no second removal message.
    if (!entity || entity->IsFlagged())
        return;
    if (sbSimMessenger* messenger = sbSimMessenger::s_FindInstance())
        messenger->Send(cmeMessage(scnCoConstructionState::E_MESSAGE_REMOVE, entity));
}

void scnConstructionManager::Update(const cglTimeDesc& time)
{
    const scTimeManager* clock = scTimeManager::s_FindInstance();
    // Without a time manager the multiplier is 0, so dt is 0 and the frame ends early, as it does
    // when the game time stands still. No state's Update is called then.
    const f32 dt = time.m_fGameDeltaTime * (clock ? clock->GetSpeedMultiplier() : 0.0f);
    if (dt == 0.0f)
        return;
    // States added meanwhile wait for the next frame; removed ones leave empty places.
    m_bUpdating = true;
    const u32 count = (u32)m_vpConstructionStates.size();
    for (u32 first = 0; first < count; first += kCountdownBlock)
    {
        const u32 last = std::min(count, first + kCountdownBlock);
        // Only full blocks qualify, because CountDownBlock always touches 256 places. With 600
        // states two blocks are tried this way and the last 88 go through the loop below. A
        // refused block is unchanged, so no countdown is reduced twice.
        if (last - first == kCountdownBlock && CountDownBlock(m_vCountdowns.data() + first, dt))
            continue;
        for (u32 i = first; i < last; ++i)
        {
            // A plain countdown counted down in place while it does not end: no call
            // and no read of the state itself. Other places hold kNotCounted.
            const f32 left = m_vCountdowns[i];
            if (left == 0.0f)
                continue;
            // NaN fails this comparison as well, so places marked kNotCounted fall through to the
            // state's own Update, or to the null check if they are empty.
            if (left - dt > 0.0f)
            {
                m_vCountdowns[i] = left - dt;
                continue;
            }
            // Update can grow the list (SetState's messages and scripts): read it by index.
            scnCoConstructionState* state = m_vpConstructionStates[i];
            if (!state)
                continue;
            if (state->Update(dt))
                continue;
            // Fetched before RevertToPlot, since changing the prototype may take the state
            // component away from the entity.
            ceEntity* entity = state->GetEntity();
            if (!state->IsFromZoneConstruction() || !RevertToPlot(state))
                PostRemoval(entity);
        }
    }
    // Has to be cleared before Compact, which returns at once while it is set.
    m_bUpdating = false;
    Compact();
}

// Prefers the plot prototype remembered by the state and searches by tags if there is none. True
// means the entity now has the plot's prototype, so the caller must not remove it; false sends it
// to PostRemoval.
bool scnConstructionManager::RevertToPlot(scnCoConstructionState* state)
{
    ceEntity* entity = state->GetEntity();
    if (!entity)
        return false;
    ceEntityPrototype* plot = state->GetZonePrototype();
    ceEntityManager* entities = ceEntityManager::s_FindInstance();
    if (!plot && entities)
    {
        ctTagSearch search;
        search.AddRequest(m_strZone, ctTagRequest::ctETagMode_INCLUDE, true);
        const ctTagManager* tags = ctTagManager::s_GetInstance();
        const ctTag* type = tags ? tags->GetTag("Type") : nullptr;
        for (ctTag* tag : state->GetZoneTags())
        {
            if (!tag || tag->GetName() == m_strZone)
                continue;
            // Tags under "Type" must be matched by the plot, while the remaining zone tags are
            // optional and do not rule a prototype out. The zone tag itself is already required
            // above.
            const bool typed = type && ctTag::IsDescendantOf(type, tag);
            search.AddRequest(tag->GetName(),
                              typed ? ctTagRequest::ctETagMode_INCLUDE : ctTagRequest::ctETagMode_OPTIONAL, true);
        }
        if (entities->SearchPrototypeVector(search) && !search.GetResults().empty())
            plot = search.GetResults()[0];
    }
    if (!plot)
        return false;
    auto* position = static_cast<sbCoEntityPosition*>(entity->GetComponent(sbCoEntityPosition::E_COMPONENT_TYPE));
    // Taken before the prototype changes, because the plot may have another shape; ReorientEntity
    // then turns the plot towards the point the building was plugged into.
    const P2f plug = position ? position->GetPlugPoint() : P2f(0.0f, 0.0f);
    // A copy, because the tags are still needed for the layouts after the prototype and the state
    // have changed.
    const oxVector<ctTag*> zoneTags = state->GetZoneTags();
    if (!MoveToPrototype(entity, plot))
        return false;
    // The plot's pattern may not keep this component: then there is nothing more to set.
    if (entity->GetComponent(scnCoConstructionState::E_COMPONENT_TYPE) != state)
        return true;
    state->SetState(scnEConstructionState_EMPTY);
    ReorientEntity(entity, plug);
    if (auto* layouts = static_cast<sltCoLayouts*>(entity->GetComponent(sltCoLayouts::E_COMPONENT_TYPE)))
    {
        ctTagContainer filter;
        filter.SetTags(zoneTags);
        layouts->SetTags(filter, true, false);
    }
    state->ClearZoneConstruction();
    return true;
}

bool scnConstructionManager::ReorientEntity(ceEntity* entity, const P2f& plug)
{
    auto* position =
        entity ? static_cast<sbCoEntityPosition*>(entity->GetComponentExact(sbCoEntityPosition::E_COMPONENT_TYPE))
               : nullptr;
    if (!position)
        return false;
    const s32 side = position->GetPlugSide(plug);
    // Side 0 needs no turn, and the result is false because nothing was changed.
    if (side == 0)
        return false;
    const P3f size = position->GetShapeSize();
    // A quarter turn would swap the footprint's sides, 2 by 3 becoming 3 by 2, so it is refused
    // unless the shape is square. A half turn (side 2) keeps the footprint and is allowed.
    if (size.x != size.y && (side == 1 || side == 3))
        return false;
    const P2f d = position->GetDirection();
    // Starting from direction (1, 0), side 1 gives (0, 1), side 2 gives (-1, 0) and side 3 gives
    // (0, -1).
    const P2f turned = side == 1 ? P2f(-d.y, d.x) : side == 2 ? P2f(-d.x, -d.y) : P2f(d.y, -d.x);
    if (!entity->IsEnabled())
    {
        position->SetDirection(turned);
        return true;
    }
    // An enabled entity is disabled while its direction changes. It is enabled again by the same
    // route, through the manager or directly, so that the two calls match.
    ceEntityManager* entities = ceEntityManager::s_FindInstance();
    if (entities)
        entities->DisableEntity(entity);
    else
        entity->Disable();
    position->SetDirection(turned);
    if (entities)
        entities->EnableEntity(entity);
    else
        entity->Enable();
    return true;
}
