/*
 * Keeps named track filters in registration order, with at most one current, and hands the current
 * one the tracks of displayed objects. The filters queue segments in one shared renderer; Render
 * then updates the current filter, draws the queue, empties it and lets the path renderer draw.
 * The current filter is a plain pointer into the owned list, so code that frees a filter first
 * switches it off and clears that pointer. Init and Ignite each make the path renderer if it is
 * absent, and Exit frees it.
 */
#include "dtrTrackManager.h"

#include "cbSettingDecl.h"
#include "ceComponent.h"
#include "ceEntity.h"
#include "dsNodeUserData.h"
#include "dtrPathRenderer.h"
#include "dtrTrackFilterBase.h"
#include "dtrTrackFilters.h"
#include "ggNodeKinds.h"
#include "oxLog.h"
#include "sbCoBasePosition.h"
#include "strTrackManager.h"

namespace
{
// The entity components the per-entity pass reads.
constexpr s32 kTrackPassLine = 1;               // STCOTRANSPORTLINE
constexpr s32 kTrackPassJunction = 2;           // STCOTRANSPORTJUNCTION
constexpr s32 kTrackPassBasePosition = 26;      // SBCOBASEPOSITION
constexpr s32 kTrackPassTransportBuilding = 71; // STCOTRANSPORTBUILDING

constexpr cbSettingDecl kTrackDisplaySettings[] = {
    // On: the selected transport line's paths are drawn as flow lines, coloured by use.
    cbSettingDecl::Bool("Render/LineFlowPath", "0"),
};
} // namespace

cbSettingTable dtrTrackManager::s_GetSettings() { return cbMakeSettingTable(kTrackDisplaySettings); }

dtrTrackManager::dtrTrackManager() = default;

dtrTrackManager::~dtrTrackManager() { UnregisterAll(); }

bool dtrTrackManager::RegisterFilter(const char* name, std::unique_ptr<dtrTrackFilterBase> filter)
{
    if (!name || !*name || !filter)
    {
        OX_ERROR(s_szInstanceModule, "Track filter <%s> refused: no name or no filter", name ? name : "");
        return false;
    }
    if (FindFilter(name))
    {
        OX_ERROR(s_szInstanceModule, "Track filter <%s> is already registered", name);
        return false;
    }
    // The renderer is handed over before the move, because the parameter is empty once the list
    // owns the filter.
    filter->SetRenderer(&m_oRenderer);
    m_vFilters.emplace_back(name, std::move(filter));
    return true;
}

bool dtrTrackManager::UnregisterFilter(const char* name)
{
    for (auto it = m_vFilters.begin(); it != m_vFilters.end(); ++it)
    {
        // A null name matches no entry, so the loop runs out and the call returns false.
        if (!name || it->first != name)
            continue;
        if (m_pCurrent == it->second.get())
        {
            m_pCurrent->SetActive(false);
            m_pCurrent->SetEnabled(false);
            m_pCurrent = nullptr;
        }
        // A filter that hands its work to the one removed forgets it.
        dtrTrackFilterBase* removed = it->second.get();
        for (auto& entry : m_vFilters)
            if (auto* ofType = dynamic_cast<dtrTrackFilterTrackOfType*>(entry.second.get()))
                if (ofType->GetDelegate() == removed)
                    ofType->ClearDelegate();
        // Erasing frees the filter, so no pointer to it may be left by now. The erase also
        // invalidates the iterator, hence the immediate return.
        m_vFilters.erase(it);
        return true;
    }
    return false;
}

void dtrTrackManager::UnregisterAll()
{
    if (m_pCurrent)
    {
        // The current filter is switched off while the list still owns it; clearing the list first
        // would leave this pointer dangling.
        m_pCurrent->SetActive(false);
        m_pCurrent->SetEnabled(false);
    }
    m_pCurrent = nullptr;
    m_vFilters.clear();
}

dtrTrackFilterBase* dtrTrackManager::FindFilter(const char* name) const
{
    for (const auto& entry : m_vFilters)
        if (name && entry.first == name)
            return entry.second.get();
    return nullptr;
}

std::vector<std::string> dtrTrackManager::GetFilterNames() const
{
    std::vector<std::string> out;
    for (const auto& entry : m_vFilters)
        out.push_back(entry.first);
    return out;
}

bool dtrTrackManager::SetCurrentFilter(const char* name)
{
    dtrTrackFilterBase* next = nullptr;
    if (name && *name)
    {
        // The lookup comes before the old filter is switched off, so an unknown name leaves the
        // current one untouched. Choosing the current filter again does switch it off and on.
        next = FindFilter(name);
        if (!next)
            return false;
    }
    if (m_pCurrent)
    {
        m_pCurrent->SetActive(false);
        m_pCurrent->SetEnabled(false);
    }
    m_pCurrent = next;
    if (m_pCurrent)
    {
        m_pCurrent->SetEnabled(true);
        m_pCurrent->SetActive(true);
    }
    return true;
}

dtrTrackFilterTraffic* dtrTrackManager::GetTrafficFilter() const
{
    // Looked up by name on each call, so no pointer goes stale after an unregister. The cast gives
    // null when the name is absent or holds a filter of another type.
    return dynamic_cast<dtrTrackFilterTraffic*>(FindFilter(s_szTrafficFilter));
}

bool dtrTrackManager::Init()
{
    const bool result = cmBaseManager::Init();
    if (!m_pPathRenderer)
        m_pPathRenderer = std::make_unique<dtrPathRenderer>();
    // The path renderer's Init stands first in the condition, so it runs even when the base Init
    // failed; the base result still counts.
    return m_pPathRenderer->Init() && result;
}

bool dtrTrackManager::Ignite(const cmIgniteContext& context)
{
    bool result = cmBaseManager::Ignite(context);
    // A built-in name that is already taken keeps its filter, so a second Ignite is not reported
    // as a refused registration.
    if (!FindFilter(s_szTrafficFilter))
        result = RegisterFilter(s_szTrafficFilter, std::make_unique<dtrTrackFilterTraffic>()) && result;
    if (!FindFilter(s_szTraffic))
    {
        // The traffic filter has to be registered by now, since it is passed in as the delegate.
        auto traffic = std::make_unique<dtrTrackFilterTrackOfType>(strETrackClassType_TRAFFIC, GetTrafficFilter());
        const strTrackManager* tracks = strTrackManager::s_FindInstance();
        const u32 pedestrian = tracks ? tracks->GetVehicleTypeId(s_szPedestrian, false) : (u32)-1;
        // The fallback index is the largest u32 and so fails the range check. Without a track
        // manager nothing is excluded.
        if (tracks && pedestrian < tracks->GetVehicleTypeCount())
            traffic->ExcludeVehicleType(pedestrian);
        result = RegisterFilter(s_szTraffic, std::move(traffic)) && result;
    }
    if (!FindFilter(s_szPaths))
        result = RegisterFilter(s_szPaths, std::make_unique<dtrTrackFilterPath>()) && result;
    SetCurrentFilter("");
    if (!m_pPathRenderer)
        m_pPathRenderer = std::make_unique<dtrPathRenderer>();
    return m_pPathRenderer->Ignite(context) && result;
}

bool dtrTrackManager::Stop()
{
    if (m_pPathRenderer)
        m_pPathRenderer->Stop();
    return cmBaseManager::Stop();
}

bool dtrTrackManager::Exit()
{
    if (m_pPathRenderer)
    {
        m_pPathRenderer->Exit();
        m_pPathRenderer.reset();
    }
    m_oRenderer.EndFrame();
    UnregisterAll();
    return cmBaseManager::Exit();
}

bool dtrTrackManager::CanSave(s32 arg) { return m_pPathRenderer ? m_pPathRenderer->CanSave(arg) : true; }

bool dtrTrackManager::Reset(s32 arg)
{
    if (m_pPathRenderer)
        m_pPathRenderer->Reset(arg);
    return true;
}

void dtrTrackManager::SetPathVehicleType(const char* name)
{
    const strTrackManager* tracks = strTrackManager::s_FindInstance();
    const u32 index = tracks && name ? tracks->GetVehicleTypeId(name, false) : (u32)-1;
    // With 5 vehicle types index 4 passes and becomes 4, while the fallback of 4294967295 fails
    // and becomes -1.
    const bool known = tracks && index < tracks->GetVehicleTypeCount();
    if (m_pPathRenderer)
        m_pPathRenderer->SetVehicleType(known ? (s32)index : -1);
}

void dtrTrackManager::ApplyToDisplayedEntity(const oxVector<strTrackBase*>& tracks)
{
    if (!m_pCurrent || m_pCurrent->IsSuppressed())
        return;
    m_pCurrent->ApplyToCollection(tracks);
}

void dtrTrackManager::ApplyToDisplayedEntity(const sgNode* node)
{
    if (!m_pCurrent || m_pCurrent->IsSuppressed() || !node)
        return;
    const auto* record = static_cast<const dsNodeUserData*>(node->GetUserData());
    ceEntity* entity = nullptr;
    // The owner is stored without its type, so its kind decides the cast: a component leads to its
    // entity, an entity is used directly. Other kinds leave the entity null and nothing is drawn.
    if (record && record->GetOwnerKind() == dsNodeUserData::eOwner_COMPONENT && record->GetOwner())
        entity = static_cast<ceComponent*>(record->GetOwner())->GetEntity();
    else if (record && record->GetOwnerKind() == dsNodeUserData::eOwner_ENTITY)
        entity = static_cast<ceEntity*>(record->GetOwner());
    if (!entity)
        return;
    const bool qualifies = node->IsClassCompatible(ggEClassID_ROAD) || node->IsClassCompatible(ggEClassID_JUNCTION) ||
                           entity->GetComponentExact(kTrackPassTransportBuilding);
    if (!qualifies)
        return;
    // The base position, else the line or junction component where the entity's pools do not
    // file those under the base position.
    for (const s32 type : {kTrackPassBasePosition, kTrackPassLine, kTrackPassJunction})
        if (auto* position = dynamic_cast<sbCoBasePosition*>(entity->GetComponent(type)))
        {
            if (stConnectorBase* object = position->GetConnector())
                m_pCurrent->ApplyToObject(object);
            // The first component that casts to a base position ends the search, even when it has
            // no connector.
            return;
        }
}

void dtrTrackManager::Render(mgRenderContext* context)
{
    // Update runs even for a suppressed filter, unlike the entity passes. It precedes the drawing,
    // so segments it adds still belong to this frame.
    if (m_pCurrent)
        m_pCurrent->Update();
    m_oRenderer.Render(context);
    m_oRenderer.EndFrame();
    if (m_pPathRenderer)
        m_pPathRenderer->Render(context);
}
