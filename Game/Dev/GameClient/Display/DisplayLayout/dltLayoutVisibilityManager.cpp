/*
 * Turns the sightings of layouts components into spawn and despawn decisions and broadcasts them.
 * Update stamps the records of the candidates, lets the current mode fill a decision list, applies
 * that list to the records, sends it out, and only then drops the records due to go. The records
 * lie densely in m_vRecords while m_Index maps each component to its slot, so the two must change
 * together. FindOrAddSlot and Forget keep them in step, and Forget waits while a broadcast runs.
 */
#include "dltLayoutVisibilityManager.h"

#include <algorithm>

#include "cbContainerBank.h"
#include "cbGlobalSettings.h"
#include "cbSave.h"
#include "cbSettingDecl.h"
#include "ceEntity.h"
#include "cglTimeDesc.h"
#include "cmNotification.h"
#include "dbTerraformDisplayManager.h"
#include "mpColor.h"
#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "oxLog.h"
#include "sbCoBasePosition.h"
#include "sltCoLayouts.h"
#include "sltLayoutInstance.h"
#include "sltLayoutManager.h"

namespace
{
constexpr s32 kVisibilityBasePositionType = 26; // SBCOBASEPOSITION

// The settings read at Ignite; each is stored with its default when missing.
constexpr cbSettingDecl kVisibilitySettings[] = {
    cbSettingDecl::U32("Layout/VisibilityTooOldFrameCount", "1").Added(),
    cbSettingDecl::Bool("Layout/VisibilityRender", "0").Added(),
    cbSettingDecl::S32("Layout/VisibilityEnabled", "2").Added(),
    cbSettingDecl::U32("Layout/VisibilityDespawnBudget", "4294967295").Added(),
    cbSettingDecl::U32("Layout/VisibilityFarBudget", "4294967295").Added(),
    cbSettingDecl::U32("Layout/VisibilityNearBudget", "4294967295").Added(),
    cbSettingDecl::F32("Layout/VisibilityNearDistance", "-1.0").Added(),
};

// A vector of the container bank, or the manager's own when there is no bank.
template <class T>
oxVector<T>& BorrowVisibilityList(cbContainerHandle& handle, oxVector<T>& own)
{
    if (oxVector<T>* borrowed = handle.Get<T>())
        return *borrowed;
    // The own list still holds the entries of its last use.
    own.clear();
    return own;
}

// Kept out of line and cold, so that Decide carries no more than a call for the rare case.
[[gnu::noinline, gnu::cold]] void ReportFrameCorruption()
{
    static bool s_bFrameIdSite = true;
    oxLogReportAssert(&s_bFrameIdSite, "Display", "Display/DisplayLayout/dltLayoutVisibilityManager", 91,
                      "(_rTimeDesc.m_iFrameID >= m_iStateFrameID)", "FrameID Corruption");
}

bool IsVisibilityEntityDestroyed(const sltCoLayouts* layouts)
{
    // A component without an entity does not count as destroyed.
    const ceEntity* entity = layouts->GetEntity();
    return entity && entity->IsFlagged();
}
} // namespace

MP_IMPLEMENT_DERIVED_PROPERTY_SET(dltLayoutVisibilityManager, cmBaseManager)
CM_IMPLEMENT_MANAGER_PROPERTIES(dltLayoutVisibilityManager)

void dltLayoutVisibilityManager::s_FillPropertySet(mpPropertySet<dltLayoutVisibilityManager>& set)
{
    using C = dltLayoutVisibilityManager;
    set.AddVariable("TooOldFrameCount", &C::m_uTooOldFrameCount, 0, "");
    set.AddVariable("Render", &C::m_bRender, 0, "");
    // This property is the squared distance, while the setting holds the plain one: a setting of
    // 50 shows here as 2500.
    set.AddVariable("NearSquareDist", &C::m_fNearSquaredDistance, 0, "");
    set.AddVariable("Budget/Despawn", &C::m_uDespawnBudget, 0, "");
    set.AddVariable("Budget/Far", &C::m_uFarBudget, 0, "");
    set.AddVariable("Budget/Near", &C::m_uNearBudget, 0, "");
    set.AddVariable("EraseDespawnedLayouts", &C::m_bEraseDespawned, 0, "");
}

cbSettingTable dltLayoutVisibilityManager::s_GetSettings() { return cbMakeSettingTable(kVisibilitySettings); }

dltLayoutVisibilityManager::dltLayoutVisibilityManager() { m_sName = s_szInstanceName; }

dltLayoutVisibilityManager::~dltLayoutVisibilityManager()
{
    // The callback captures this manager, so it is cut off before the records and the index it
    // would use are emptied.
    m_RemovalConnection.disconnect();
    m_vRecords.clear();
    m_Index.Clear();
}

void dltLayoutVisibilityManager::ReadSettings()
{
    cbGlobalSettings* settings = cbGlobalSettings::s_GetInstanceIfAny();
    // Without settings the members keep the values they have.
    if (!settings)
        return;
    settings->Read(cbDeclared(kVisibilitySettings, "Layout/VisibilityTooOldFrameCount"), m_uTooOldFrameCount);
    settings->Read(cbDeclared(kVisibilitySettings, "Layout/VisibilityRender"), m_bRender);
    settings->Read(cbDeclared(kVisibilitySettings, "Layout/VisibilityEnabled"), m_iMode);
    settings->Read(cbDeclared(kVisibilitySettings, "Layout/VisibilityDespawnBudget"), m_uDespawnBudget);
    settings->Read(cbDeclared(kVisibilitySettings, "Layout/VisibilityFarBudget"), m_uFarBudget);
    settings->Read(cbDeclared(kVisibilitySettings, "Layout/VisibilityNearBudget"), m_uNearBudget);
    f32 distance = -1.0f;
    settings->Read(cbDeclared(kVisibilitySettings, "Layout/VisibilityNearDistance"), distance);
    // Squared once here, so that Update can compare it with the candidates' squared distances
    // without taking roots.
    m_fNearSquaredDistance = distance * distance;
}

bool dltLayoutVisibilityManager::Ignite(const cmIgniteContext&)
{
    ReadSettings();
    FollowRemovals();
    return true;
}

bool dltLayoutVisibilityManager::Stop()
{
    m_RemovalConnection.disconnect();
    return true;
}

bool dltLayoutVisibilityManager::SceneSerialize(oxStreamIO& stream, cbSave&)
{
    // The chunk holds none of the records; they build up again from the components met by later
    // updates.
    cbSerializeTag chunk(stream, 0);
    return true;
}

bool dltLayoutVisibilityManager::Reset(s32)
{
    // Records and index are emptied together, or the index would name slots that are gone. The
    // slot hints may stay, because Update checks each one against the records before using it.
    m_vRecords.clear();
    m_Index.Clear();
    return true;
}

// Connects at most once at a time. Ignite calls it, and so does each Update, so a layout manager
// that was not there at Ignite is still followed once it exists.
void dltLayoutVisibilityManager::FollowRemovals()
{
    if (m_RemovalConnection.connected())
        return;
    if (sltLayoutManager* layouts = sltLayoutManager::s_FindInstance())
        m_RemovalConnection = layouts->ConnectComponentRemoved([this](sltCoLayouts* removed) { Forget(removed); });
}

void dltLayoutVisibilityManager::OnNotify(s32 type, s32, void*)
{
    if (type != k_iLayoutChangedNotification)
        return;
    sltCoLayouts* layouts = sltCoLayouts::s_GetAnnouncing();
    if (!layouts)
        return;
    const u32 slot = m_Index.Find(layouts);
    if (slot == dltLayoutVisibilityIndex::k_uMissing)
        return;
    // A destroyed entity must not be spawned again, so its record is dropped instead of reset.
    if (IsVisibilityEntityDestroyed(layouts))
    {
        Forget(layouts);
        return;
    }
    // The record starts over, so that the changed layout gets a new spawn decision. The frame -1
    // makes the next budgeted pass treat it as seen, and FLT_MAX puts it behind the nearer ones
    // unless a candidate brings a real distance first.
    dltLayoutVisibilityState& state = m_vRecords[slot].m_State;
    state.m_iState = dltEVisibilityState_DESPAWNED;
    state.m_fSquaredDistance = FLT_MAX;
    state.m_iStateFrameID = -1;
}

bool dltLayoutVisibilityManager::s_IsHandled(const sltCoLayouts* layouts)
{
    return layouts && layouts->GetLayoutInstance() && layouts->IsAvailable();
}

// The cost charged against a budget is the number of bindings of the layout instance. A component
// without an instance costs 0 and leaves the budget as it was.
u32 dltLayoutVisibilityManager::s_GetCost(const sltCoLayouts* layouts)
{
    const sltLayoutInstance* instance = layouts ? layouts->GetLayoutInstance() : nullptr;
    return instance ? (u32)instance->GetBindings().size() : 0u;
}

// The pointer leads into m_vRecords, so it holds only until a record is added or removed.
const dltLayoutVisibilityState* dltLayoutVisibilityManager::FindState(const sltCoLayouts* layouts) const
{
    const u32 slot = m_Index.Find(layouts);
    return slot == dltLayoutVisibilityIndex::k_uMissing ? nullptr : &m_vRecords[slot].m_State;
}

// The component must not be null: the index would answer k_uMissing, which is no valid slot. An
// added record can move the array, so references to records taken earlier must not be used
// afterwards.
u32 dltLayoutVisibilityManager::FindOrAddSlot(sltCoLayouts* layouts)
{
    bool added = false;
    // The slot offered is the current end of the array, which is just where the new record is
    // appended.
    const u32 slot = m_Index.FindOrAdd(layouts, (u32)m_vRecords.size(), added);
    if (added)
    {
        m_vRecords.emplace_back();
        m_vRecords.back().m_pCoLayouts = layouts;
    }
    return slot;
}

// Uses the component only as a key and does not read it. A component without a record is ignored,
// so forgetting the same one twice does no harm.
void dltLayoutVisibilityManager::Forget(const sltCoLayouts* layouts)
{
    if (m_bBroadcasting)
    {
        // The decisions being broadcast point at the records: they stay until it is over.
        m_vPendingForget.push_back(layouts);
        return;
    }
    const u32 slot = m_Index.Find(layouts);
    if (slot == dltLayoutVisibilityIndex::k_uMissing)
        return;
    m_Index.Erase(layouts);
    const u32 last = (u32)m_vRecords.size() - 1;
    // The last record fills the gap, which keeps the array dense. With A, B, C in slots 0, 1, 2,
    // forgetting A moves C to slot 0, and the index must then give 0 for C.
    if (slot != last)
    {
        m_vRecords[slot] = m_vRecords[last];
        m_Index.Set(m_vRecords[slot].m_pCoLayouts, slot);
    }
    m_vRecords.pop_back();
}

// Works out the next step of one record from its state and stamp without changing either. A stamp
// equal to the current frame means the component was seen in this pass, so the sightings must be
// written before this is asked.
dltEVisibilityAction dltLayoutVisibilityManager::Decide(const dltLayoutVisibilityState& state, u32 now) const
{
    if (state.m_iStateFrameID == -1)
        return dltEVisibilityAction_NONE;
    const u32 stamp = (u32)state.m_iStateFrameID;
    // The report does not end the decision: a frame before the stamp goes on as not seen.
    if (now < stamp) [[unlikely]]
        ReportFrameCorruption();
    const bool seen = now == stamp;
    switch (state.m_iState)
    {
    case dltEVisibilityState_DESPAWNED:
        if (!seen)
            return dltEVisibilityAction_MARK_UNSEEN;
        // A spawn the budget held back leaves the record DESPAWNED, so it is asked for again on
        // each later frame that sees the component.
        return state.m_bFar ? dltEVisibilityAction_FAR_SPAWN : dltEVisibilityAction_NEAR_SPAWN;
    case dltEVisibilityState_FAR:
        if (!seen)
            return dltEVisibilityAction_MARK_UNSEEN;
        // Crossing the near distance leads straight to the other kind of spawn, with no despawn
        // decision in between.
        return state.m_bFar ? dltEVisibilityAction_NONE : dltEVisibilityAction_NEAR_SPAWN;
    case dltEVisibilityState_NEAR:
        if (!seen)
            return dltEVisibilityAction_MARK_UNSEEN;
        return state.m_bFar ? dltEVisibilityAction_FAR_SPAWN : dltEVisibilityAction_NONE;
    case dltEVisibilityState_UNSEEN:
        // The stamp is the frame on which the record was marked unseen. With a count of 1 and a
        // stamp of 100, frame 101 still waits and frame 102 despawns.
        return now > stamp + m_uTooOldFrameCount ? dltEVisibilityAction_DESPAWN : dltEVisibilityAction_NONE;
    default:
        return dltEVisibilityAction_NONE;
    }
}

// Higher action values come first, then smaller distances. Each list of the budgeted mode holds a
// single action, so there the distance alone decides.
bool dltLayoutVisibilityManager::s_IsBefore(const dltLayoutVisibilityDecision& a, const dltLayoutVisibilityDecision& b)
{
    if (a.m_iAction != b.m_iAction)
        return a.m_iAction > b.m_iAction;
    return a.m_fSquaredDistance < b.m_fSquaredDistance;
}

void dltLayoutVisibilityManager::s_SelectWithinBudget(oxVector<dltLayoutVisibilityDecision>& list, u32 budget,
                                                      oxVector<dltLayoutVisibilityDecision>& output)
{
    if (list.empty())
        return;
    if (budget == k_uNoBudget)
    {
        std::sort(list.begin(), list.end(), s_IsBefore);
        output.insert(output.end(), list.begin(), list.end());
        return;
    }
    // Only the decisions the budget lets through are ordered: a first run of them is sorted
    // out of the list, then, while the budget lasts, the next run, twice as long, and so on.
    u32 remaining = budget;
    // The iterators stay valid because the list is only reordered, not resized, while the runs are
    // taken from it.
    auto sorted = list.begin();
    size_t run = 64;
    while (sorted != list.end())
    {
        const auto runEnd = sorted + (ptrdiff_t)std::min<size_t>(run, (size_t)(list.end() - sorted));
        // What stays behind the run sorts no earlier than what is in it, so the runs joined
        // together give the same order as a full sort by distance and action.
        std::partial_sort(sorted, runEnd, list.end(), s_IsBefore);
        for (; sorted != runEnd; ++sorted)
        {
            const u32 cost = s_GetCost(sorted->m_pCoLayouts);
            // The decision that uses up the budget still goes out, so a component dearer than the
            // whole budget gets its turn. With a budget of 10 and costs 6, 6, 6 the rest goes 10,
            // 4, 0: two go out and the third waits.
            remaining = cost > remaining ? 0u : remaining - cost;
            output.push_back(*sorted);
            if (remaining == 0)
                return;
        }
        run *= 2;
    }
}

// Asks for a near spawn of each handled component that is still despawned, whatever its distance
// or cost. It makes no despawn decisions.
void dltLayoutVisibilityManager::ChooseAll(u32 now, const oxVector<sltCoLayouts*>& components,
                                           oxVector<dltLayoutVisibilityDecision>& output,
                                           oxVector<sltCoLayouts*>& erase)
{
    for (sltCoLayouts* layouts : components)
    {
        if (!layouts)
            continue;
        // This reference is good for the current turn only, since the next FindOrAddSlot may move
        // the records.
        dltLayoutVisibilityState& state = m_vRecords[FindOrAddSlot(layouts)].m_State;
        if (IsVisibilityEntityDestroyed(layouts))
        {
            erase.push_back(layouts);
            continue;
        }
        if (s_IsHandled(layouts) && state.m_iState == dltEVisibilityState_DESPAWNED)
        {
            // The state is set right here and the decision carries no state pointer, so the loop
            // in Update that applies decisions passes over it. A pointer would not outlast a
            // record added later in this walk.
            output.push_back({layouts, dltEVisibilityAction_NEAR_SPAWN, nullptr, 0.0f});
            state.m_iState = dltEVisibilityState_NEAR;
            state.m_iStateFrameID = (s32)now;
        }
    }
}

// Adds and removes no records during the walk; the ones to drop are only collected. The state
// pointers placed in the decisions therefore stay valid until Update has sent them.
void dltLayoutVisibilityManager::ChooseBudgeted(u32 now, oxVector<dltLayoutVisibilityDecision>& output,
                                                oxVector<sltCoLayouts*>& erase)
{
    cbContainerHandle despawnHandle, farHandle, nearHandle;
    oxVector<dltLayoutVisibilityDecision>& despawn = BorrowVisibilityList(despawnHandle, m_avOwnLists[1]);
    oxVector<dltLayoutVisibilityDecision>& far = BorrowVisibilityList(farHandle, m_avOwnLists[2]);
    oxVector<dltLayoutVisibilityDecision>& near = BorrowVisibilityList(nearHandle, m_avOwnLists[3]);
    for (Record& record : m_vRecords)
    {
        sltCoLayouts* layouts = record.m_pCoLayouts;
        // A record sighted in this pass has already been found handled and alive, so its component
        // is not read again. A destroyed one was given pass 0, which never equals m_uPass, and so
        // ends up here to be erased.
        if (record.m_uCheckedPass != m_uPass && (IsVisibilityEntityDestroyed(layouts) || !s_IsHandled(layouts)))
        {
            erase.push_back(layouts);
            continue;
        }
        dltLayoutVisibilityState& state = record.m_State;
        // A record without a frame takes the current one and so counts as seen: after a layout
        // change it gets its spawn even when no candidate named it.
        if (state.m_iStateFrameID == -1)
            state.m_iStateFrameID = (s32)now;
        const dltEVisibilityAction action = Decide(state, now);
        const dltLayoutVisibilityDecision decision{layouts, action, &state, state.m_fSquaredDistance};
        switch (action)
        {
        case dltEVisibilityAction_DESPAWN:
            despawn.push_back(decision);
            break;
        case dltEVisibilityAction_MARK_UNSEEN:
            // Applied at once, outside the budgets and without a broadcast. The new stamp starts
            // the wait that Decide measures before a despawn.
            state.m_iState = dltEVisibilityState_UNSEEN;
            state.m_iStateFrameID = (s32)now;
            break;
        case dltEVisibilityAction_FAR_SPAWN:
            far.push_back(decision);
            break;
        case dltEVisibilityAction_NEAR_SPAWN:
            near.push_back(decision);
            break;
        default:
            break;
        }
    }
    // Despawns go out first, then far spawns, then near ones. Each kind has its own budget, and
    // what one leaves over is not passed on to the next.
    s_SelectWithinBudget(despawn, m_uDespawnBudget, output);
    s_SelectWithinBudget(far, m_uFarBudget, output);
    s_SelectWithinBudget(near, m_uNearBudget, output);
}

void dltLayoutVisibilityManager::Update(const cglTimeDesc& time,
                                        const oxVector<dltLayoutVisibilityCandidate>& candidates)
{
    FollowRemovals();
    const u32 now = time.m_uFrame;
    // 0 stays "never checked".
    m_uPass = m_uPass == 0xFFFFFFFFu ? 1u : m_uPass + 1u;
    // Sightings.
    const size_t count = candidates.size();
    // The hints only grow. A new one is k_uMissing, which fails the size check below and so sends
    // the lookup to the index.
    if (m_vSlotHints.size() < count)
        m_vSlotHints.resize(count, dltLayoutVisibilityIndex::k_uMissing);
    for (size_t i = 0; i < count; ++i)
    {
        // The components lie apart in memory: the next ones are asked for early.
        if (i + 16 < count)
            __builtin_prefetch(candidates[i + 16].m_pCoLayouts);
        const dltLayoutVisibilityCandidate& candidate = candidates[i];
        if (!s_IsHandled(candidate.m_pCoLayouts))
            continue;
        // The candidates come in much the same order every frame: the slot found at this place
        // last time is tried before the index.
        u32 slot = m_vSlotHints[i];
        // Both tests are needed: Forget may have shortened the array or moved another record into
        // this slot, and the candidates may have changed places.
        if (slot >= m_vRecords.size() || m_vRecords[slot].m_pCoLayouts != candidate.m_pCoLayouts)
        {
            slot = FindOrAddSlot(candidate.m_pCoLayouts);
            m_vSlotHints[i] = slot;
        }
        Record& record = m_vRecords[slot];
        record.m_uCheckedPass = IsVisibilityEntityDestroyed(candidate.m_pCoLayouts) ? 0u : m_uPass;
        dltLayoutVisibilityState& state = record.m_State;
        // A distance equal to the limit is still near: with a limit of 2500, a candidate at 2500
        // is near and one at 2501 is far.
        state.m_bFar = m_fNearSquaredDistance < candidate.m_fSquaredDistance;
        state.m_fSquaredDistance = candidate.m_fSquaredDistance;
        state.m_iStateFrameID = (s32)now;
        // A component seen again starts from DESPAWNED, so Decide asks for a spawn in this same
        // pass, even if the gap was too short for a despawn.
        if (state.m_iState == dltEVisibilityState_UNSEEN)
            state.m_iState = dltEVisibilityState_DESPAWNED;
    }

    cbContainerHandle outputHandle, eraseHandle;
    oxVector<dltLayoutVisibilityDecision>& output = BorrowVisibilityList(outputHandle, m_avOwnLists[0]);
    oxVector<sltCoLayouts*>& erase = BorrowVisibilityList(eraseHandle, m_vOwnErase);
    switch (m_iMode)
    {
    case dltEVisibilityMode_ALL:
        if (sltLayoutManager* layouts = sltLayoutManager::s_FindInstance())
            ChooseAll(now, layouts->GetLayoutComponents(), output, erase);
        break;
    case dltEVisibilityMode_KNOWN:
    {
        // The records' components, taken first: the walk adds nothing, but the array is ours.
        m_vOwnKnown.clear();
        for (const Record& record : m_vRecords)
            m_vOwnKnown.push_back(record.m_pCoLayouts);
        ChooseAll(now, m_vOwnKnown, output, erase);
        break;
    }
    case dltEVisibilityMode_BUDGETED:
        ChooseBudgeted(now, output, erase);
        break;
    default:
        break;
    }

    // The decisions carried out.
    for (const dltLayoutVisibilityDecision& decision : output)
    {
        dltLayoutVisibilityState* state = decision.m_pState;
        if (!state)
            continue;
        switch (decision.m_iAction)
        {
        case dltEVisibilityAction_DESPAWN:
            state->m_iState = dltEVisibilityState_DESPAWNED;
            // The component is only noted here, because the decision still points at its record
            // until the broadcast is over.
            if (m_bEraseDespawned)
                erase.push_back(decision.m_pCoLayouts);
            break;
        case dltEVisibilityAction_FAR_SPAWN:
            state->m_iState = dltEVisibilityState_FAR;
            break;
        case dltEVisibilityAction_NEAR_SPAWN:
            state->m_iState = dltEVisibilityState_NEAR;
            break;
        default:
            continue;
        }
        state->m_iStateFrameID = (s32)now;
    }

    // The receivers see every decision's record alive; the records go afterwards.
    if (!output.empty())
    {
        m_bBroadcasting = true;
        // The receivers get the address of this pass's list, whose entries point into the records.
        // Both are to be read during the call only, as the erasures below move records.
        cmNotification::SendAll(255, k_iDecisionsNotification, 0, &output);
        m_bBroadcasting = false;
    }
    // The flag must be down by now, or Forget would put these off again and lengthen the very list
    // the second loop walks. A component in both lists is simply not found the second time.
    for (sltCoLayouts* layouts : erase)
        Forget(layouts);
    for (const sltCoLayouts* layouts : m_vPendingForget)
        Forget(layouts);
    m_vPendingForget.clear();

    if (m_bRender)
        DrawBoxes(output);
}

// Uses only the component and the action of each decision. The records may have moved by now, so
// m_pState must not be followed here.
void dltLayoutVisibilityManager::DrawBoxes(const oxVector<dltLayoutVisibilityDecision>& output)
{
    dbTerraformDisplayManager* boxes = dbTerraformDisplayManager::s_FindInstance();
    if (!boxes)
        return;
    for (const dltLayoutVisibilityDecision& decision : output)
    {
        const ceEntity* entity = decision.m_pCoLayouts ? decision.m_pCoLayouts->GetEntity() : nullptr;
        const auto* position =
            entity ? static_cast<const sbCoBasePosition*>(entity->GetComponent(kVisibilityBasePositionType)) : nullptr;
        // A component without an entity or a base position gets no box.
        if (!position)
            continue;
        P3f centre(0.f, 0.f, 0.f);
        position->CopyPosition(centre);
        // A despawn gives red (255, 0), a near spawn green (0, 255) and a far spawn both, which
        // shows as yellow.
        const u8 green = decision.m_iAction == dltEVisibilityAction_DESPAWN ? 0 : 255;
        const u8 red = decision.m_iAction == dltEVisibilityAction_NEAR_SPAWN ? 0 : 255;
        boxes->AddBox(centre, k_fBoxSize, mgColor(red, green, 0, 255));
    }
}
