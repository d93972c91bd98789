#pragma once
// Spreads the full builds of pending layouts components over frames within a
// budget of bindings per frame (visible components first, after a warm-up
// that ramps the budget), and keeps the cache of layout searches by tags.
#include <map>
#include <memory>
#include <mutex>
#include <utility>

#include <boost/signals2/connection.hpp>

#include "cmBaseManager.h"
#include "oxVector.h"
#include "sltLayoutSearch.h"
#include "sltLayoutTagFilter.h"

class cglTimeDesc;
class ceEntity;
class ctTagContainer;
class sltCoLayouts;
class sltLayoutDefinition;
class sltLayoutManager;
struct cbSettingTable;

class sltLayoutController : public cmBaseManager
{
public:
    static constexpr const char* s_szInstanceName = "sltLayoutController";
    static constexpr u32 E_NO_FRAME = 0xFFFFFFFFu;
    // The view states in which nothing is built (the view-state link's answers).
    static constexpr s32 E_VIEW_UNKNOWN = -1;
    static constexpr s32 E_VIEW_PLAY = 0;
    static constexpr s32 E_VIEW_SCREENGENERIC = 1;
    static constexpr s32 E_VIEW_LOADING = 11;
    static constexpr s32 E_VIEW_MENULOADSAVE = 13;
    static constexpr s32 E_VIEW_COUNT = 14;

    sltLayoutController();
    ~sltLayoutController() override;

    // Connects Update to the first timer signal, then reads the settings.
    bool Ignite(const cmIgniteContext& context) override;
    // Cuts the update connection.
    bool Stop() override;
    // Forgets the warm-up's first frame.
    bool CanSave(s32 arg) override;
    // Forgets the warm-up's first frame and the visible list.
    bool Reset(s32 arg) override;

    static cbSettingTable s_GetSettings();

    // The layout store's lock held for the lifetime of the object (none for a default one).
    class StoreLock
    {
    public:
        StoreLock() = default;
        explicit StoreLock(sltLayoutController& owner) : m_Lock(owner.m_Lock), m_pOwner(&owner)
        {
            ++m_pOwner->m_uStoreLocks;
        }
        StoreLock(StoreLock&& other) noexcept : m_Lock(std::move(other.m_Lock)), m_pOwner(other.m_pOwner)
        {
            other.m_pOwner = nullptr;
        }
        StoreLock& operator=(StoreLock&&) = delete;
        StoreLock(const StoreLock&) = delete;
        StoreLock& operator=(const StoreLock&) = delete;
        ~StoreLock()
        {
            if (m_pOwner)
                --m_pOwner->m_uStoreLocks;
        }

    private:
        std::unique_lock<std::mutex> m_Lock;
        sltLayoutController* m_pOwner = nullptr;
    };
    // The store's lock, taken now and held until the returned object goes; the layouts'
    // updates wait for it, so nothing reads the layout data between two users of one lock.
    [[nodiscard]] StoreLock LockStore() { return StoreLock(*this); }
    // Whether a StoreLock of this controller is held now.
    bool IsStoreLocked() const { return m_uStoreLocks != 0; }

    // The per-frame handler.
    void Update(const cglTimeDesc& time);
    // Rebuilds the components that qualify while the budget lasts; true when it ran out.
    bool ProcessLayouts(const oxVector<sltCoLayouts*>& list);
    // The same over the manager's list of every layouts component, walking only its pending
    // ones (the others never qualify): the same rebuilds in the same order.
    bool ProcessPendingLayouts(const sltLayoutManager& manager);
    // Not null, entity alive and enabled, in service (or without a construction
    // state) and pending.
    bool CanProcess(sltCoLayouts* component) const;
    // The entity has no construction state or is in service: the state CanProcess asks for.
    static bool s_IsInService(const ceEntity* entity);
    void SetVisibleLayouts(const oxVector<sltCoLayouts*>& list);
    void ClearVisibleLayouts() { m_vpVisibleLayouts.clear(); }
    const oxVector<sltCoLayouts*>& GetVisibleLayouts() const { return m_vpVisibleLayouts; }
    // The candidates the tag search answers replace the list.
    void Search(oxVector<sltLayoutDefinition*>& candidates, const ctTagContainer& tags, bool bestOnly);
    void AgeSearchCache();
    // Drops every cached search (their definitions may be read again with other tags).
    void ClearSearchCache() { m_mapSearchCache.clear(); }
    u32 GetSearchCacheSize() const { return (u32)m_mapSearchCache.size(); }
    // The cached result of a request; null when absent.
    const sltLayoutSearchResult* FindSearch(const sltLayoutSearchRequest& request) const;

    bool IsProcessingEnabled() const { return m_bEnabled; }
    // True restarts the warm-up, also when already on; false always clears it.
    void SetProcessingEnabled(bool enabled);
    // The budget of a frame d frames after the first one.
    u32 ComputeBudget(u32 d) const;
    u32 GetBudget() const { return m_uBudget; }
    // The components the last Update looked at (visible ones and pending ones).
    u32 GetLastVisitCount() const { return m_uVisits; }
    void SetBudget(u32 budget) { m_uBudget = budget; }
    u32 GetFirstFrame() const { return m_uFirstFrame; }
    u32 GetFrameModulo() const { return m_uFrameModulo; }
    // 0 is refused (Error) and becomes 1.
    void SetFrameModulo(u32 modulo);
    bool IsSearchCacheEnabled() const { return m_bSearchCacheEnabled; }
    void SetSearchCacheEnabled(bool enabled) { m_bSearchCacheEnabled = enabled; }
    bool IsConnected() const { return m_UpdateConnection.connected(); }

    // Emptied for a new fill; valid until the next call.
    sltLayoutTagFilter& TakeScratchTagFilter()
    {
        m_ScratchTagFilter.Reset();
        return m_ScratchTagFilter;
    }
    oxVector<sltLayoutDefinition*>& TakeScratchCandidates() { return m_vScratchCandidates; }

    CM_DECLARE_MANAGER_PROPERTIES(sltLayoutController)

private:
    void ReadSettings();
    // Rebuilds the component when it qualifies and charges the budget; true when it ran out.
    bool ProcessOne(sltCoLayouts* component);

    std::mutex m_Lock;
    // The StoreLock objects alive; changed only while m_Lock is held.
    u32 m_uStoreLocks = 0;
    u32 m_uLowBudget = 200;
    u32 m_uHighBudget = 500;
    u32 m_uLowFrame = 100;
    u32 m_uHighFrame = 100;
    u32 m_uFirstFrame = E_NO_FRAME;
    u32 m_uBudget = 0;
    u32 m_uVisits = 0;
    bool m_bEnabled = true;
    boost::signals2::connection m_UpdateConnection;
    oxVector<sltCoLayouts*> m_vpVisibleLayouts;
    bool m_bSearchCacheEnabled = true;
    u32 m_uFrameModulo = 1;
    u32 m_uTimeMin = 4;
    u32 m_uSearchCountMin = 40;
    u32 m_uSearchCountMax = 50;
    std::map<sltLayoutSearchRequest, std::unique_ptr<sltLayoutSearchResult>> m_mapSearchCache;
    // Rebuilt by every Search, keeping its buffers between searches.
    sltLayoutSearchRequest m_SearchRequest;
    // Buffers of the layouts components' rebuilds, kept between them (rebuilds,
    // like searches, run on the simulation's thread).
    sltLayoutTagFilter m_ScratchTagFilter;
    oxVector<sltLayoutDefinition*> m_vScratchCandidates;
};
