/*
 * Update, run by a timer signal, drives the work here: it ages the search cache, turns the frames
 * elapsed since the warm-up began into a budget, and spends that budget on rebuilding pending
 * components. The visible list goes first and the manager's pending map gets what is left, both
 * through ProcessOne, which tests, rebuilds and charges one component. The warm-up restarts when
 * m_uFirstFrame is set to E_NO_FRAME, which the next Update that may build replaces with its own
 * frame. Tag searches take a separate path, through a map of results that Update trims at a frame
 * interval.
 */
#include "sltLayoutController.h"

#include <algorithm>
#include <map>
#include <vector>

#include "cbGlobalSettings.h"
#include "cbSettingDecl.h"
#include "ceEntity.h"
#include "cglTimeDesc.h"
#include "cglTimer.h"
#include "ctTagContainer.h"
#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "oxLog.h"
#include "sbSimLinks.h"
#include "scnCoConstructionState.h"
#include "sltCoLayouts.h"
#include "sltLayoutInstance.h"
#include "sltLayoutManager.h"

namespace
{
constexpr const char* kControllerModule = "SimLayout";
constexpr s32 kConstructionStateComponent = 14; // SCNCOCONSTRUCTIONSTATE
constexpr s32 kConstructionNormal = 2;

// The settings the controller reads at Ignite; each is stored when missing.
constexpr cbSettingDecl kControllerSettings[] = {
    cbSettingDecl::Bool("Layout/ProcessEnabled", "1").Added(),
    cbSettingDecl::U32("Layout/ProcessLowFrame", "100").Added(),
    cbSettingDecl::U32("Layout/ProcessHighFrame", "200").Added(),
    cbSettingDecl::U32("Layout/ProcessLowBudget", "1000").Added(),
    cbSettingDecl::U32("Layout/ProcessHighBudget", "1000").Added(),
    cbSettingDecl::Bool("Layout/SearchCache/Enabled", "1").Added(),
    cbSettingDecl::U32("Layout/SearchCache/SearchCountMin", "40").Added(),
    cbSettingDecl::U32("Layout/SearchCache/SearchCountMax", "50").Added(),
    cbSettingDecl::U32("Layout/SearchCache/FrameModulo", "5").Added(),
    cbSettingDecl::U32("Layout/SearchCache/TimeMin", "4").Added(),
};

// The view state; PLAY when the view has not filled the link.
s32 CurrentViewState()
{
    const sbSimLinks::ViewStateFn state = sbSimLinks::s_Get().m_pfnViewState;
    // PLAY is not among the states Update refuses, so building goes on when the link is empty.
    return state ? state() : sltLayoutController::E_VIEW_PLAY;
}

u32 BindingCount(const sltCoLayouts* component)
{
    const sltLayoutInstance* instance = component->GetLayoutInstance();
    return instance ? (u32)instance->GetBindings().size() : 0u;
}
} // namespace

MP_IMPLEMENT_DERIVED_PROPERTY_SET(sltLayoutController, cmBaseManager)
CM_IMPLEMENT_MANAGER_PROPERTIES(sltLayoutController)

void sltLayoutController::s_FillPropertySet(mpPropertySet<sltLayoutController>& set)
{
    using C = sltLayoutController;
    // Process/Enabled and FrameModulo go through their setters, so writing true restarts the
    // warm-up and a modulo of 0 becomes 1. The limits are written straight to the members, in
    // whatever order, so ComputeBudget must cope with a high limit below the low one.
    set.AddVariable("Process/Enabled", &C::IsProcessingEnabled, &C::SetProcessingEnabled, 0, "");
    set.AddVariable("Process/LowFrame", &C::m_uLowFrame, 0, "");
    set.AddVariable("Process/HighFrame", &C::m_uHighFrame, 0, "");
    set.AddVariable("Process/LowBudget", &C::m_uLowBudget, 0, "");
    set.AddVariable("Process/HighBudget", &C::m_uHighBudget, 0, "");
    set.AddVariable("SearchCache/Enabled", &C::IsSearchCacheEnabled, &C::SetSearchCacheEnabled, 0, "");
    set.AddVariable("SearchCache/SearchCountMin", &C::m_uSearchCountMin, 0, "");
    set.AddVariable("SearchCache/SearchCountMax", &C::m_uSearchCountMax, 0, "");
    set.AddVariable("SearchCache/FrameModulo", &C::GetFrameModulo, &C::SetFrameModulo, 0, "");
    set.AddVariable("SearchCache/TimeMin", &C::m_uTimeMin, 0, "");
}

cbSettingTable sltLayoutController::s_GetSettings() { return cbMakeSettingTable(kControllerSettings); }

sltLayoutController::sltLayoutController() { m_sName = s_szInstanceName; }

// The connected slot captures a raw this, so the link is cut before the object goes.
sltLayoutController::~sltLayoutController() { m_UpdateConnection.disconnect(); }

bool sltLayoutController::Ignite(const cmIgniteContext& context)
{
    const bool result = cmBaseManager::Ignite(context);
    // Assigning a new connection does not cut the old one, so without this a second Ignite would
    // have Update run twice per signal.
    m_UpdateConnection.disconnect();
    if (context.m_pFirstSignal)
        m_UpdateConnection =
            cglTimer::Connect(context.m_pFirstSignal, [this](const cglTimeDesc& time) { Update(time); });
    ReadSettings();
    return result;
}

bool sltLayoutController::Stop()
{
    m_UpdateConnection.disconnect();
    return cmBaseManager::Stop();
}

bool sltLayoutController::CanSave(s32)
{
    // Asking for a save also restarts the warm-up: the budget is 0 again until m_uLowFrame frames
    // have passed.
    m_uFirstFrame = E_NO_FRAME;
    return true;
}

bool sltLayoutController::Reset(s32)
{
    m_uFirstFrame = E_NO_FRAME;
    m_vpVisibleLayouts.clear();
    return true;
}

void sltLayoutController::ReadSettings()
{
    cbGlobalSettings* settings = cbGlobalSettings::s_GetInstanceIfAny();
    // Without a settings store the member defaults stay. They differ from the declared ones: both
    // frame limits are 100, so the budget jumps from 0 to 500 at frame 100 without a ramp.
    if (!settings)
        return;
    bool enabled = m_bEnabled;
    // The member is set directly, not through SetProcessingEnabled, so reading the settings leaves
    // a running warm-up alone.
    if (settings->Read(cbDeclared(kControllerSettings, "Layout/ProcessEnabled"), enabled))
        m_bEnabled = enabled;
    settings->Read(cbDeclared(kControllerSettings, "Layout/ProcessLowFrame"), m_uLowFrame);
    settings->Read(cbDeclared(kControllerSettings, "Layout/ProcessHighFrame"), m_uHighFrame);
    settings->Read(cbDeclared(kControllerSettings, "Layout/ProcessLowBudget"), m_uLowBudget);
    settings->Read(cbDeclared(kControllerSettings, "Layout/ProcessHighBudget"), m_uHighBudget);
    settings->Read(cbDeclared(kControllerSettings, "Layout/SearchCache/Enabled"), m_bSearchCacheEnabled);
    settings->Read(cbDeclared(kControllerSettings, "Layout/SearchCache/SearchCountMin"), m_uSearchCountMin);
    settings->Read(cbDeclared(kControllerSettings, "Layout/SearchCache/SearchCountMax"), m_uSearchCountMax);
    u32 modulo = m_uFrameModulo;
    // The setter keeps a stored 0 out of m_uFrameModulo, which Update divides by.
    if (settings->Read(cbDeclared(kControllerSettings, "Layout/SearchCache/FrameModulo"), modulo))
        SetFrameModulo(modulo);
    settings->Read(cbDeclared(kControllerSettings, "Layout/SearchCache/TimeMin"), m_uTimeMin);
}

void sltLayoutController::SetFrameModulo(u32 modulo)
{
    if (modulo == 0)
    {
        OX_ERROR(kControllerModule, "sltLayoutController: SearchCache/FrameModulo 0 refused; 1 is used");
        modulo = 1;
    }
    m_uFrameModulo = modulo;
}

void sltLayoutController::SetProcessingEnabled(bool enabled)
{
    m_bEnabled = enabled;
    if (enabled)
        m_uFirstFrame = E_NO_FRAME;
}

// With frames 100 to 200 and budgets 200 to 500, d = 99 gives 0, d = 100 gives 200, d = 150 gives
// 200 + 300 * 0.5 = 350, and d = 200 or more gives 500.
u32 sltLayoutController::ComputeBudget(u32 d) const
{
    if (d < m_uLowFrame)
        return 0;
    if (d >= m_uHighFrame)
        return m_uHighBudget;
    // The two returns above leave only m_uLowFrame <= d < m_uHighFrame, so the divisor is at least
    // 1 even when the limits are set equal or reversed.
    const f32 f = (f32)(d - m_uLowFrame) / (f32)(m_uHighFrame - m_uLowFrame);
    // Signed, so a HighBudget below LowBudget ramps down; f is in [0, 1), so
    // the value stays between the two budgets.
    const f64 span = (f64)m_uHighBudget - (f64)m_uLowBudget;
    const f64 value = (f64)m_uLowBudget + (f64)(f32)(span * (f64)f);
    const f64 low = (f64)std::min(m_uLowBudget, m_uHighBudget);
    const f64 high = (f64)std::max(m_uLowBudget, m_uHighBudget);
    // std::clamp needs its lower bound first, hence the min and max: a ramp that goes down has
    // m_uHighBudget as the lower one.
    return (u32)std::clamp(value, low, high);
}

void sltLayoutController::Update(const cglTimeDesc& time)
{
    const u32 frame = time.m_uFrame;
    // Cleared before the early returns, so a frame that builds nothing reports no visits.
    m_uVisits = 0;
    // Ageing comes before the checks below, so the cache is still trimmed while processing is off
    // or the view forbids building.
    if (frame % m_uFrameModulo == 0)
        AgeSearchCache();
    if (!m_bEnabled)
        return;
    const s32 state = CurrentViewState();
    if (state == E_VIEW_UNKNOWN || state == E_VIEW_SCREENGENERIC || state == E_VIEW_LOADING ||
        state == E_VIEW_MENULOADSAVE || state == E_VIEW_COUNT)
        return;
    // A frame number below the stored one means the count started over. Taking it as the new first
    // frame keeps the unsigned subtraction below from wrapping to a huge d, which would grant the
    // full budget at once.
    if (m_uFirstFrame == E_NO_FRAME || frame < m_uFirstFrame)
        m_uFirstFrame = frame;
    m_uBudget = ComputeBudget(frame - m_uFirstFrame);
    // Held through all the rebuilds, and std::mutex is not recursive: code reached from Rebuild
    // must not call LockStore on this controller.
    std::lock_guard<std::mutex> lock(m_Lock);
    if (m_uBudget > 0)
        ProcessLayouts(m_vpVisibleLayouts);
    // Tested again because the visible components may have used up the budget.
    if (m_uBudget > 0)
        if (sltLayoutManager* manager = sltLayoutManager::s_FindInstance())
            ProcessPendingLayouts(*manager);
}

bool sltLayoutController::ProcessPendingLayouts(const sltLayoutManager& manager)
{
    // Only a pending component qualifies, so the walk over the whole list visits these alone, in
    // the list's order. A rebuild may change the pending set (its own entry goes, a component it
    // lists comes after it): each step looks up the first entry after the one just visited.
    const std::map<u64, sltCoLayouts*>& pending = manager.GetPendingComponents();
    for (auto it = pending.begin(); it != pending.end();)
    {
        // The key is copied because ProcessOne may erase the entry that it points to.
        const u64 key = it->first;
        if (ProcessOne(it->second))
            return true;
        // Strictly greater keys only, so an entry that stays pending is not visited twice and the
        // walk ends. With keys 3 and 9, if the rebuild of 3 adds 5, then 5 comes next; an added 2
        // waits for a later Update.
        it = pending.upper_bound(key);
    }
    return false;
}

// The whole new binding count is charged, not the increase, and only after the rebuild, so a frame
// can exceed its budget by part of one component. With 1000 left, a component of 300 leaves 700; a
// following one of 800 is still built, then sets the budget to 0 and stops the walk.
bool sltLayoutController::ProcessOne(sltCoLayouts* component)
{
    ++m_uVisits;
    if (!CanProcess(component))
        return false;
    const u32 before = BindingCount(component);
    // Cleared before Rebuild, so that a pending mark set during the rebuild is not wiped out
    // afterwards.
    component->SetPending(false);
    component->Rebuild(false);
    const u32 after = BindingCount(component);
    // A shrinking component, say 12 bindings down to 9, is logged and charges nothing, and the
    // walk goes on.
    if (after < before)
        OX_ERROR(kControllerModule, "Processing : less bindings created (%d -> %d)", (s32)before, (s32)after);
    else if (after > m_uBudget)
    {
        m_uBudget = 0;
        return true;
    }
    else
        m_uBudget -= after;
    return false;
}

bool sltLayoutController::ProcessLayouts(const oxVector<sltCoLayouts*>& list)
{
    // The size is read again on each pass because the list may be the controller's own visible
    // list, which can be cleared between passes. Components stay in it after their rebuild and are
    // then skipped by CanProcess.
    for (u32 i = 0; i < list.size(); ++i)
        if (ProcessOne(list[i]))
            return true;
    return false;
}

bool sltLayoutController::CanProcess(sltCoLayouts* component) const
{
    if (!component)
        return false;
    const ceEntity* entity = component->GetEntity();
    if (!entity || entity->IsFlagged() || !entity->IsEnabled() || !s_IsInService(entity))
        return false;
    return component->IsPending();
}

bool sltLayoutController::s_IsInService(const ceEntity* entity)
{
    const auto* construction =
        entity ? dynamic_cast<const scnCoConstructionState*>(entity->GetComponent(kConstructionStateComponent))
               : nullptr;
    // A missing component and one of another type both give null from the cast and count as in
    // service. So does a null entity, which CanProcess has ruled out before it calls this.
    return !construction || construction->GetState() == kConstructionNormal;
}

void sltLayoutController::SetVisibleLayouts(const oxVector<sltCoLayouts*>& list)
{
    // The old list is emptied before the new one is read, so the argument must not be the list
    // GetVisibleLayouts returns. CanProcess is asked again at rebuild time, as a component's state
    // may change in between.
    m_vpVisibleLayouts.clear();
    for (sltCoLayouts* component : list)
        if (CanProcess(component))
            m_vpVisibleLayouts.push_back(component);
}

// Trimming starts above the maximum and aims for the minimum, so it does not run again for each
// new search. With limits 40 and 50 and a minimum age of 4, 53 entries lose up to 13, all of age 5
// or more; if fewer are that old, more than 40 remain.
void sltLayoutController::AgeSearchCache()
{
    for (auto& entry : m_mapSearchCache)
        entry.second->SetAge(entry.second->GetAge() + 1);
    if (m_mapSearchCache.size() <= m_uSearchCountMax)
        return;
    std::vector<sltLayoutSearchResult*> old;
    for (auto& entry : m_mapSearchCache)
        if (entry.second->GetAge() > m_uTimeMin)
            old.push_back(entry.second.get());
    std::stable_sort(old.begin(), old.end(), [](const sltLayoutSearchResult* a, const sltLayoutSearchResult* b) {
        return a->GetUseCount() > b->GetUseCount();
    });
    size_t n = m_mapSearchCache.size();
    // The list is sorted by falling use count, so walking it backwards drops the least used first.
    // E_NO_FRAME as age only marks an entry for the erase loop below; the pointers in old dangle
    // once that loop has freed their results.
    for (auto it = old.rbegin(); it != old.rend() && n > m_uSearchCountMin; ++it, --n)
        (*it)->SetAge(E_NO_FRAME);
    for (auto it = m_mapSearchCache.begin(); it != m_mapSearchCache.end();)
        it = it->second->GetAge() == E_NO_FRAME ? m_mapSearchCache.erase(it) : std::next(it);
}

void sltLayoutController::Search(oxVector<sltLayoutDefinition*>& candidates, const ctTagContainer& tags, bool bestOnly)
{
    // The request is one shared member, so a Search started from within another would overwrite
    // it.
    sltLayoutSearchRequest& request = m_SearchRequest;
    request.Build(tags, candidates, bestOnly);
    if (!m_bSearchCacheEnabled)
    {
        sltLayoutSearchResult result;
        result.Evaluate(request);
        result.CopyDefinitions(candidates);
        return;
    }
    auto found = m_mapSearchCache.find(request);
    if (found == m_mapSearchCache.end())
        found = m_mapSearchCache.emplace(request, std::make_unique<sltLayoutSearchResult>()).first;
    // The result keeps the request it answers: the map's copy, which lives as long as it does.
    sltLayoutSearchResult& result = *found->second;
    // Evaluate is called for a found entry as well as for a new one.
    result.Evaluate(found->first);
    result.CopyDefinitions(candidates);
    result.SetUseCount(result.GetUseCount() + 1);
}

// Neither adds an entry nor counts a use. The pointer is good until AgeSearchCache or
// ClearSearchCache drops the entry.
const sltLayoutSearchResult* sltLayoutController::FindSearch(const sltLayoutSearchRequest& request) const
{
    auto found = m_mapSearchCache.find(request);
    return found == m_mapSearchCache.end() ? nullptr : found->second.get();
}
