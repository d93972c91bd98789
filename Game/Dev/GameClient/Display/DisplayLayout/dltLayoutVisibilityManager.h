#pragma once
// The layout visibility manager: from the frame's candidates (a layouts component and its
// squared distance from the camera) it keeps one state record per layout, decides which
// layouts are despawned, spawned far and spawned near, carries out no more per frame than its
// three budgets allow (counted in layout entries, nearest first) and broadcasts the decisions
// with notification 36 to the display-object collections, which create or drop the objects.
//
// Records are dropped when the layout manager unlists their component (the component still
// lives then), so a record never outlives its component and a later component at the same
// address starts afresh.
#include <boost/signals2/connection.hpp>

#include "cmBaseManager.h"
#include "cmManagerInstance.h"
#include "dltLayoutVisibilityIndex.h"
#include "dltLayoutVisibilityTypes.h"
#include "oxVector.h"

class cglTimeDesc;
class sltCoLayouts;
struct cbSettingTable;

class dltLayoutVisibilityManager : public cmBaseManager, public cmManagerInstance<dltLayoutVisibilityManager>
{
public:
    static constexpr const char* s_szInstanceName = "dltLayoutVisibilityManager";
    static constexpr const char* s_szInstanceModule = "Display";
    static constexpr u32 k_uNoBudget = 0xFFFFFFFFu;
    static constexpr s32 k_iDecisionsNotification = 36;
    static constexpr s32 k_iLayoutChangedNotification = 8;
    static constexpr f32 k_fBoxSize = 10.0f;

    dltLayoutVisibilityManager();
    ~dltLayoutVisibilityManager() override;

    // Notification 8 (the announcing layouts component): a record whose entity is alive
    // becomes DESPAWNED and unstamped, so the next pass spawns it again; the record of a
    // destroyed entity is dropped.
    void OnNotify(s32 type, s32 param, void* data) override;
    // True and nothing else: the layout display manager forwards what this manager receives.
    bool Init() override { return true; }
    bool Exit() override { return true; }
    bool CanSave(s32) override { return true; }
    // Reads the settings and follows the layout manager's removals.
    bool Ignite(const cmIgniteContext& context) override;
    bool Stop() override;
    // An empty chunk of version 0: nothing of the visibility is saved.
    bool SceneSerialize(oxStreamIO& stream, cbSave& save) override;
    // Forgets every record.
    bool Reset(s32 arg) override;

    static cbSettingTable s_GetSettings();
    void ReadSettings();

    // The frame's pass: sightings, decisions by mode, budgets, states, broadcast, debug boxes.
    void Update(const cglTimeDesc& time, const oxVector<dltLayoutVisibilityCandidate>& candidates);

    // Not null, with a layout instance, and not driven by a tool (available).
    static bool s_IsHandled(const sltCoLayouts* layouts);
    // The number of entries of the component's layout (its cost in the budgets).
    static u32 s_GetCost(const sltCoLayouts* layouts);
    // The action of one record at that frame.
    dltEVisibilityAction Decide(const dltLayoutVisibilityState& state, u32 now) const;
    // Appends the list's decisions to the output in their order (s_IsBefore) until the budget
    // is spent: all of them for k_uNoBudget, else each costs its entries and the one that
    // exhausts the budget is still taken, so a non-empty list gives at least one. The list is
    // reordered.
    static void s_SelectWithinBudget(oxVector<dltLayoutVisibilityDecision>& list, u32 budget,
                                     oxVector<dltLayoutVisibilityDecision>& output);
    // Greater action first, then nearer first.
    static bool s_IsBefore(const dltLayoutVisibilityDecision& a, const dltLayoutVisibilityDecision& b);

    // The record of the component; null when it has none.
    const dltLayoutVisibilityState* FindState(const sltCoLayouts* layouts) const;
    u32 GetStateCount() const { return (u32)m_vRecords.size(); }
    // Drops the component's record (nothing when it has none).
    void Forget(const sltCoLayouts* layouts);

    s32 GetMode() const { return m_iMode; }
    void SetMode(s32 mode) { m_iMode = mode; }
    bool GetRender() const { return m_bRender; }
    void SetRender(bool render) { m_bRender = render; }
    u32 GetTooOldFrameCount() const { return m_uTooOldFrameCount; }
    void SetTooOldFrameCount(u32 count) { m_uTooOldFrameCount = count; }
    f32 GetNearSquaredDistance() const { return m_fNearSquaredDistance; }
    void SetNearSquaredDistance(f32 distance) { m_fNearSquaredDistance = distance; }
    void SetBudgets(u32 despawn, u32 far, u32 near)
    {
        m_uDespawnBudget = despawn;
        m_uFarBudget = far;
        m_uNearBudget = near;
    }
    u32 GetDespawnBudget() const { return m_uDespawnBudget; }
    u32 GetFarBudget() const { return m_uFarBudget; }
    u32 GetNearBudget() const { return m_uNearBudget; }
    bool GetEraseDespawned() const { return m_bEraseDespawned; }
    void SetEraseDespawned(bool erase) { m_bEraseDespawned = erase; }

    CM_DECLARE_MANAGER_PROPERTIES(dltLayoutVisibilityManager)

private:
    struct Record
    {
        sltCoLayouts* m_pCoLayouts = nullptr;
        dltLayoutVisibilityState m_State;
        // The pass whose sightings found the component handled and its entity alive: the walk
        // of that pass need not ask again.
        u32 m_uCheckedPass = 0;
    };

    // The slot of the component's record, appended when absent.
    u32 FindOrAddSlot(sltCoLayouts* layouts);
    void FollowRemovals();
    void ChooseAll(u32 now, const oxVector<sltCoLayouts*>& components, oxVector<dltLayoutVisibilityDecision>& output,
                   oxVector<sltCoLayouts*>& erase);
    void ChooseBudgeted(u32 now, oxVector<dltLayoutVisibilityDecision>& output, oxVector<sltCoLayouts*>& erase);
    void DrawBoxes(const oxVector<dltLayoutVisibilityDecision>& output);

    bool m_bEraseDespawned = true;
    // The records lie in one array walked in order; the index finds a component's slot.
    oxVector<Record> m_vRecords;
    dltLayoutVisibilityIndex m_Index;
    // Per place in the candidate list, the record slot its candidate had last time.
    oxVector<u32> m_vSlotHints;
    s32 m_iMode = dltEVisibilityMode_BUDGETED;
    bool m_bRender = true;
    u32 m_uTooOldFrameCount = 1;
    f32 m_fNearSquaredDistance = 10000.0f;
    u32 m_uDespawnBudget = k_uNoBudget;
    u32 m_uFarBudget = k_uNoBudget;
    u32 m_uNearBudget = k_uNoBudget;
    u32 m_uPass = 0;
    // While the decisions are broadcast, records to drop wait here.
    bool m_bBroadcasting = false;
    oxVector<const sltCoLayouts*> m_vPendingForget;
    boost::signals2::connection m_RemovalConnection;
    // The pass's lists when the container bank is not there; kept to reuse their room.
    oxVector<dltLayoutVisibilityDecision> m_avOwnLists[4];
    oxVector<sltCoLayouts*> m_vOwnErase;
    oxVector<sltCoLayouts*> m_vOwnKnown;
};
