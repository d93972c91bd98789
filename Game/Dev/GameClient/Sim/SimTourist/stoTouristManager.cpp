/*
 * Keeps a registry of named tourist sets and routes tourism components to whichever one is
 * current. Components added or removed reach that set only, while load and scene teardown notices
 * go to the registered sets as a whole. Ignite prepares the manager's own lists and counters and
 * connects Update to a timer signal; Update then passes construction messages on to the affected
 * entity's components. Ignite and Reset both leave no set current, so one has to be chosen again
 * before components are recorded. Tourist counts per gem are kept beside the sets and answer when
 * no set bears the gem's name.
 */
#include "stoTouristManager.h"

#include <algorithm>
#include <cstdio>

#include <boost/signals2/connection.hpp>

#include "cbSave.h"
#include "ceEntity.h"
#include "cglTimer.h"
#include "cmNotificationIds.h"
#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "oxLog.h"
#include "oxMem.h"
#include "sbSimMessenger.h"
#include "stoListedComponentInfo.h"
#include "stoTouristSet.h"

namespace
{
constexpr const char* kManagerModule = stoTouristManager::s_szInstanceModule;
// The one message type that Update passes on; others on the messenger are skipped.
constexpr s32 kConstructionStateMessage = 3;

// The index-th record of the own worker statistics.
class stoWorkerInfoAccess : public mpAggregationAccessMethod<stoTouristManager, stoWorkerInfo>
{
public:
    explicit stoWorkerInfoAccess(u32 index) : m_uIndex(index) {}
    // The record is looked up on each read, so the path yields null while the statistics are
    // shorter than the index and follows the vector when it is reassigned.
    stoWorkerInfo* GetMember(stoTouristManager* owner) const override
    {
        return owner ? owner->GetOwnWorkerInfo(m_uIndex) : nullptr;
    }

private:
    u32 m_uIndex;
};

// The index-th entry of one of the own component lists, shown through a record
// filled when the path is read; null past the list or on a null entry.
class stoListedEntryAccess : public mpAggregationAccessMethod<stoTouristManager, stoListedComponentInfo>
{
public:
    // A pointer to the getter rather than to a list, so one class serves hotels, activities,
    // barracks and companies alike.
    typedef const oxVector<ceComponent*>& (stoTouristManager::*List)() const;
    stoListedEntryAccess(List list, u32 index) : m_List(list), m_uIndex(index) {}
    stoListedComponentInfo* GetMember(stoTouristManager* owner) const override
    {
        if (!owner)
            return nullptr;
        const oxVector<ceComponent*>& list = (owner->*m_List)();
        if (m_uIndex >= (u32)list.size() || !list[m_uIndex])
            return nullptr;
        // The record belongs to this access object and is refilled on each read. A caller that
        // keeps the pointer sees it change with the next read of the same path.
        m_Info.Fill(*list[m_uIndex]);
        return &m_Info;
    }

private:
    List m_List;
    u32 m_uIndex;
    mutable stoListedComponentInfo m_Info;
};

// "<group>/<entry>01" to "<group>/<entry><count>", the entries of the list.
void AddNumberedEntries(mpPropertySet<stoTouristManager>& set, mpPropertySet<stoListedComponentInfo>* entries,
                        const char* format, u32 count, stoListedEntryAccess::List list)
{
    // Paths count from 1 and list indices from 0: i = 0 gives "Hotels/Hotel01" and reads entry 0,
    // i = 199 gives "Hotels/Hotel200". The longest path, "Activities/Activity200", takes 23 bytes
    // with its terminator, so a longer group name must be checked against the buffer.
    for (u32 i = 0; i < count; ++i)
    {
        char path[32];
        std::snprintf(path, sizeof(path), format, i + 1);
        set.Aggregate(entries, mpMakeAccessMethod<stoListedEntryAccess>(list, i), path);
    }
}
} // namespace

MP_IMPLEMENT_PROPERTY_SET(stoGemTouristCounts)
MP_IMPLEMENT_PROPERTY_ACCESSORS(stoGemTouristCounts, GetProperties)

void stoGemTouristCounts::s_FillPropertySet(mpPropertySet<stoGemTouristCounts>& set)
{
    // Read-only because FindGem looks records up by this name; the counts below may be edited.
    set.AddVariable("Gem", &stoGemTouristCounts::m_Gem, mpEFlag_READONLY);
    set.AddVariable("NbTourist", &stoGemTouristCounts::m_uCount, 0);
    set.AddVariable("NbTouristR1", &stoGemTouristCounts::m_uRichness1, 0);
    set.AddVariable("NbTouristR2", &stoGemTouristCounts::m_uRichness2, 0);
    set.AddVariable("NbTouristR3", &stoGemTouristCounts::m_uRichness3, 0);
    set.AddVariable("NbTouristR4", &stoGemTouristCounts::m_uRichness4, 0);
}

stoGemTouristCounts::~stoGemTouristCounts() = default;

// The one place that maps a richness of 1 to 4 to its counter; null for any other value makes the
// getter return 0 and the setter do nothing.
u32* stoGemTouristCounts::RichnessSlot(u32 richness)
{
    switch (richness)
    {
    case 1:
        return &m_uRichness1;
    case 2:
        return &m_uRichness2;
    case 3:
        return &m_uRichness3;
    case 4:
        return &m_uRichness4;
    default:
        return nullptr;
    }
}

u32 stoGemTouristCounts::GetCountByRichness(u32 richness) const
{
    // RichnessSlot is not const because the setter writes through it; here the slot is only read.
    const u32* slot = const_cast<stoGemTouristCounts*>(this)->RichnessSlot(richness);
    return slot ? *slot : 0u;
}

void stoGemTouristCounts::SetCountByRichness(u32 richness, u32 count)
{
    if (u32* slot = RichnessSlot(richness))
        *slot = count;
}

MP_IMPLEMENT_DERIVED_PROPERTY_SET(stoTouristManager, ceComponentManager)
CM_IMPLEMENT_MANAGER_PROPERTIES(stoTouristManager)

void stoTouristManager::s_FillPropertySet(mpPropertySet<stoTouristManager>& set)
{
    using M = stoTouristManager;
    const u32 ro = mpEFlag_READONLY;
    // The property needs a setter as well as a getter, so IgnoreU32 fills that place and discards
    // its argument.
    set.AddVariable("Tourists/NbTourists", &M::GetNbTourists, &M::IgnoreU32, ro);
    set.AddVariable("Tourists/NbImmigrantSinceStart", &M::GetNbImmigrantSinceStart, &M::IgnoreU32, ro);
    set.AddVariable("Tourists/NbImmigrantSinceTurnStart", &M::GetNbImmigrantSinceTurnStart, &M::IgnoreU32, ro);
    set.AddVariable("Tourists/NbEmigrantSinceStart", &M::GetNbEmigrantSinceStart, &M::IgnoreU32, ro);
    set.AddVariable("Tourists/NbEmigrantSinceTurnStart", &M::GetNbEmigrantSinceTurnStart, &M::IgnoreU32, ro);
    set.AddVariable("Hotels/NbHotels", &M::GetNbHotels, &M::IgnoreU32, ro);
    set.AddVariable("Hotels/NbTotalHotelSlotCount", &M::GetTotalHotelSlotCount, &M::IgnoreU32, ro);
    set.AddVariable("Hotels/NbOccupiedHotelSlot", &M::GetOccupiedHotelSlotCount, &M::IgnoreU32, ro);
    set.AddVariable("Hotels/NbAvailabledHotelSlot", &M::GetAvailableHotelSlotCount, &M::IgnoreU32, ro);
    set.AddVariable("Activities/NbActivities", &M::GetNbActivities, &M::IgnoreU32, ro);
    // These entries read the manager's own lists, not those of the current set. Every path is
    // registered up front, and one past the end of its list resolves to null.
    if (mpPropertySet<stoListedComponentInfo>* entries = stoListedComponentInfo::s_GetPropertySet())
    {
        AddNumberedEntries(set, entries, "Hotels/Hotel%02u", E_HOTEL_PATHS, &M::GetOwnHotels);
        AddNumberedEntries(set, entries, "Activities/Activity%02u", E_ACTIVITY_PATHS, &M::GetOwnActivities);
        AddNumberedEntries(set, entries, "Barracks/Barrack%02u", E_BARRACK_PATHS, &M::GetOwnBarracks);
        AddNumberedEntries(set, entries, "Companies/Company%02u", E_COMPANY_PATHS, &M::GetOwnSmallCompanies);
    }
    mpPropertySet<stoWorkerInfo>* workers = stoWorkerInfo::s_GetPropertySet();
    if (!workers)
        return;
    for (u32 i = 0; i < stoMAX_PROPERTY_TOURISTSET_WORKERINFOS; ++i)
    {
        char path[16];
        // The last record is the total, the ones before it are numbered from 1. With five records,
        // indices 0 to 3 become T1 to T4 and index 4 becomes Total.
        if (i + 1 < stoMAX_PROPERTY_TOURISTSET_WORKERINFOS)
            std::snprintf(path, sizeof(path), "Workers/T%u", i + 1);
        else
            std::snprintf(path, sizeof(path), "Workers/Total");
        set.Aggregate(workers, mpMakeAccessMethod<stoWorkerInfoAccess>(i), path);
    }
}

stoTouristManager::stoTouristManager()
{
    m_sName = "stoTouristManager";
    // Until SetSatisfactionWeight is called, all terms count equally at every richness.
    for (auto& row : m_afSatisfactionWeights)
        for (f32& weight : row)
            weight = 1.0f;
}

stoTouristManager::~stoTouristManager()
{
    if (m_pUpdateConnection)
    {
        // Deleting a signals2 connection does not disconnect it, and the connected handler holds
        // this manager's pointer, so it must be cut first.
        m_pUpdateConnection->disconnect();
        delete m_pUpdateConnection;
    }
    m_pCurrentSet = nullptr;
    // The registry holds plain pointers and owns the sets, so they are deleted one by one here.
    for (auto& entry : m_oSets)
        OX_DELETE(entry.second);
}

stoWorkerInfo* stoTouristManager::GetOwnWorkerInfo(u32 index)
{
    return index < m_vWorkerInfo.size() ? &m_vWorkerInfo[index] : nullptr;
}

f32 stoTouristManager::GetSatisfactionWeight(u32 richnessId, u32 term) const
{
    if (term >= E_WEIGHTS_PER_ROW)
        return 0.0f;
    // Reading clamps the richness id, whereas SetSatisfactionWeight ignores one out of range: id 0
    // reads row 0 and id 9 reads row 3, but a write with either changes nothing.
    const u32 row = std::clamp<u32>(richnessId, 1u, E_RICHNESS_ROWS) - 1;
    return m_afSatisfactionWeights[row][term];
}

void stoTouristManager::SetSatisfactionWeight(u32 richnessId, u32 term, f32 weight)
{
    if (term < E_WEIGHTS_PER_ROW && richnessId >= 1 && richnessId <= E_RICHNESS_ROWS)
        m_afSatisfactionWeights[richnessId - 1][term] = weight;
}

// A name already in use returns false and leaves its set untouched. A new set does not become
// current by being created.
bool stoTouristManager::CreateTouristSet(const oxFixedString& name)
{
    const std::string key(name.c_str());
    if (m_oSets.count(key))
        return false;
    m_oSets.emplace(key, OX_NEW(7) stoTouristSet());
    return true;
}

bool stoTouristManager::DestroyTouristSet(const oxFixedString& name)
{
    auto found = m_oSets.find(std::string(name.c_str()));
    if (found == m_oSets.end())
        return false;
    // A deleted set is never left current.
    if (m_pCurrentSet == found->second)
    {
        m_pCurrentSet = nullptr;
        m_sCurrentSetName = "";
    }
    // Erasing the entry would drop only the pointer, so the set is deleted first.
    OX_DELETE(found->second);
    m_oSets.erase(found);
    return true;
}

stoTouristSet* stoTouristManager::GetTouristSet(const oxFixedString& name) const
{
    auto found = m_oSets.find(std::string(name.c_str()));
    return found != m_oSets.end() ? found->second : nullptr;
}

bool stoTouristManager::SetCurrentTouristSet(const oxFixedString& name)
{
    // An unknown name returns false and the previous set stays current; pointer and name change
    // only together.
    stoTouristSet* set = GetTouristSet(name);
    if (!set)
        return false;
    m_pCurrentSet = set;
    m_sCurrentSetName = name.c_str();
    return true;
}

void stoTouristManager::OnNotify(s32 type, s32 param, void* data)
{
    ceComponentManager::OnNotify(type, param, data);
    // What data points to depends on the type: the save after a load, which may be null, or the
    // set's name for the active timer.
    if (type == E_NOTIFY_POST_LOAD)
    {
        auto* save = static_cast<cbSave*>(data);
        Relink(save);
        if (save)
            save->AddPercent(10.0f);
    }
    else if (type == E_NOTIFY_ACTIVE_TIMER && data)
        SetCurrentTouristSet(*static_cast<const oxFixedString*>(data));
    else if (type == E_NOTIFY_SCENE_DESTROY_PRE || type == E_NOTIFY_SCENE_DESTROY_POST)
        for (auto& entry : m_oSets)
            if (entry.second)
                entry.second->SetSceneTeardown(type == E_NOTIFY_SCENE_DESTROY_PRE);
}

bool stoTouristManager::Ignite(const cmIgniteContext& context)
{
    // The base class's result is returned at the end, but the setup below runs even when it is
    // false.
    const bool result = ceComponentManager::Ignite(context);
    const u32 levels = stoTouristSet::s_GetNbRichness();
    // One counter per richness level, so the level count has to be known before they are sized.
    for (oxVector<u32>* counters :
         {&m_vNbImmigrantThisTurn, &m_vNbEmigrantThisTurn, &m_vNbEmigrantSinceStart, &m_vNbImmigrantSinceStart})
        counters->assign(levels, 0u);
    m_vpTourist.reserve(200);
    m_vpHotel.reserve(50);
    m_vpParkEntrance.reserve(50);
    m_vpActivity.reserve(50);
    m_vpBarrack.reserve(50);
    m_vpWorker.reserve(200);
    m_vpGemDomain.reserve(10);
    m_vpTownHall.reserve(10);
    // Sized from the capacities reserved above, so it must follow them; the company list below in
    // turn builds on this one.
    m_vpJobProvider.reserve(m_vpActivity.capacity() + m_vpHotel.capacity());
    m_vpSmallCompany.reserve(m_vpBarrack.capacity() + m_vpJobProvider.capacity() + 50);
    m_vWorkerInfo.assign(stoMAX_PROPERTY_TOURISTSET_WORKERINFOS, stoWorkerInfo());
    ResetCountersSinceStart();
    ResetCountersOfTurn();
    m_bTouristExitRelease = false;
    m_pCurrentSet = nullptr;
    m_sCurrentSetName = "";
    if (!m_pUpdateConnection)
        m_pUpdateConnection = new boost::signals2::connection();
    // Assigning a new connection would not cut the old one, so a second Ignite without this would
    // run Update twice per signal. On a connection that was never made it does nothing.
    m_pUpdateConnection->disconnect();
    if (context.m_pFirstSignal)
        *m_pUpdateConnection = cglTimer::Connect(context.m_pFirstSignal, [this](const cglTimeDesc&) { Update(); });
    return result;
}

bool stoTouristManager::Stop()
{
    // The connection object is kept for the next Ignite; the destructor deletes it.
    if (m_pUpdateConnection)
        m_pUpdateConnection->disconnect();
    return ceComponentManager::Stop();
}

void stoTouristManager::Update()
{
    // Without a messenger there is nothing to read, and the update ends quietly.
    sbSimMessenger* messenger = sbSimMessenger::s_FindInstance();
    if (!messenger)
        return;
    u32 cursor = messenger->GetFirstMessageIndex();
    while (const cmeMessage* message = messenger->GetNextMessage(cursor))
    {
        if (message->GetType() != kConstructionStateMessage)
            continue;
        auto* entity = static_cast<ceEntity*>(message->GetData());
        if (!entity)
            continue;
        // A copy: a handler may send on the messenger and move its queue.
        const cmeMessage copy(*message);
        // An entity may have both components, in which case each receives the message; one with
        // neither is passed over.
        for (s32 type : {(s32)stoETourismComponent_JOBPROVIDER, (s32)stoETourismComponent_BARRACK})
            if (ceComponent* component = entity->GetComponent(type))
                component->OnMessage(0, copy);
    }
}

bool stoTouristManager::CanSave(s32) { return true; }

bool stoTouristManager::Reset(s32 arg)
{
    ceComponentManager::Reset(arg);
    ClearOwnLists();
    if (m_pCurrentSet)
    {
        // The counters must be cleared before the pointer is dropped below. The sets themselves
        // stay registered, and those that are not current keep their counters.
        m_pCurrentSet->ClearSinceStartCounters();
        m_pCurrentSet->ClearThisTurnCounters();
    }
    m_pCurrentSet = nullptr;
    m_sCurrentSetName = "";
    return true;
}

void stoTouristManager::ClearOwnLists()
{
    for (oxVector<ceComponent*>* list : {&m_vpTourist, &m_vpHotel, &m_vpParkEntrance, &m_vpActivity, &m_vpBarrack,
                                         &m_vpJobProvider, &m_vpWorker, &m_vpSmallCompany, &m_vpGemDomain})
        list->clear();
    // Cleared apart from the loop because it holds entities, not components. The lists own
    // nothing, so clearing them deletes no object.
    m_vpTownHall.clear();
}

void stoTouristManager::OnComponentAdded(ceEntity* entity, ceComponent* component)
{
    AddComponentToWorld(entity, component);
}

void stoTouristManager::TakeParkEntranceTourists(const stoCoParkEntrance&, const oxVector<stoCoTourist*>&) {}

void stoTouristManager::AddComponentToWorld(ceEntity* entity, ceComponent* component)
{
    OX_ASSERT_TEXT((nullptr != entity), kManagerModule, "_pEntity", "%s: _pEntity NULL",
                   "stoTouristManager::AddComponentToWorld");
    // Without a current set the component is not recorded anywhere, and the manager's own lists
    // are not filled instead.
    if (m_pCurrentSet)
        m_pCurrentSet->AddComponentToWorld(entity, component);
}

void stoTouristManager::s_ForgetDestroyed(ceComponent* component)
{
    stoTouristManager* manager = s_FindInstance();
    if (!manager || !component)
        return;
    // Searches every set, because the component may be listed in one that is no longer current.
    // Removal changes that set's lists and not the registry, so the loop can go on.
    for (auto& entry : manager->m_oSets)
        if (entry.second && entry.second->IsListed(component))
        {
            OX_WARNING(kManagerModule, "stoTouristManager : a destroyed %s component leaves its tourism set",
                       component->GetTypeName());
            entry.second->RemoveComponentFromWorld(component->GetEntity(), component);
        }
}

void stoTouristManager::OnComponentRemoved(ceEntity* entity, ceComponent* component)
{
    if (m_pCurrentSet)
        m_pCurrentSet->RemoveComponentFromWorld(entity, component);
}

// A linear search by name, null when the gem has no record.
stoGemTouristCounts* stoTouristManager::FindGem(const oxFixedString& gem) const
{
    for (const auto& counts : m_vpGems)
        if (counts->GetGem() == gem)
            return counts.get();
    return nullptr;
}

stoGemTouristCounts* stoTouristManager::AddGem(const oxFixedString& gem)
{
    if (stoGemTouristCounts* counts = FindGem(gem))
        return counts;
    // Each record has its own allocation, so pointers returned earlier stay valid when the vector
    // grows.
    m_vpGems.push_back(std::make_unique<stoGemTouristCounts>(gem));
    return m_vpGems.back().get();
}

u32 stoTouristManager::GetGemTouristCount(const oxFixedString& gem) const
{
    // A set named after the gem wins even when it has no tourists: with an empty set and a
    // recorded count of 12 the result is 0. The record answers only when there is no such set.
    if (const stoTouristSet* set = GetTouristSet(gem))
        return set->GetNbTourists();
    const stoGemTouristCounts* counts = FindGem(gem);
    return counts ? counts->GetCount() : 0u;
}

u32 stoTouristManager::GetGemTouristCountByRichness(const oxFixedString& gem, u32 richness) const
{
    // The range is checked here rather than clamped, so richness 0 or one above the set's levels
    // counts no tourists instead of those of a neighbouring level.
    if (const stoTouristSet* set = GetTouristSet(gem))
        return richness >= 1 && richness <= set->GetNbRichnessLevels() ? set->GetNbTouristsOfRichness(richness) : 0u;
    const stoGemTouristCounts* counts = FindGem(gem);
    return counts ? counts->GetCountByRichness(richness) : 0u;
}
