/*
 * Keeps the city's lists of citizens, homes, job providers and satisfactions, with one record per
 * richness level that holds the same objects again. Components enter through AddComponentToWorld
 * and leave through RemoveComponentAlone; both touch the global lists and the records together,
 * then SyncCounts refreshes the published counts. Citizens' update steps can be moved into a byte
 * array parallel to the citizen list, so code that reorders or replaces that list must unpack them
 * first. A save holds the global lists but not the records: SceneSerialize reads the lists, and
 * the rebuild notification later repairs links and refills the records.
 */
#include "sczCitizenManager.h"

#include <algorithm>
#include <cstdio>
#include <utility>
#include <unordered_set>

#include "cbSave.h"
#include "ceEntity.h"
#include "ceEntityManager.h"
#include "ceEntityPrototype.h"
#include "ctTagContainer.h"
#include "ctTagManager.h"
#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "oxLog.h"
#include "oxRandom.h"
#include "oxStreamIO.h"
#include "sbPropertyXML.h"
#include "scHistoJobStats.h"
#include "scHistoryManager.h"
#include "scuCultureManager.h"
#include "sczCoCitizen.h"
#include "sczCoCitizenHome.h"
#include "sczCoJobProvider.h"
#include "sczCoSatisfaction.h"
#include "sczLiveComponents.h"
#include "sczPsCitizenHome.h"
#include "sczPsJobProvider.h"
#include "sczSaveReferences.h"

MP_IMPLEMENT_DERIVED_PROPERTY_SET(sczCitizenManager, ceComponentManager)
CM_IMPLEMENT_MANAGER_PROPERTIES(sczCitizenManager)
MP_IMPLEMENT_PROPERTY_SET(sczCitizenMiscInfo)

void sczCitizenMiscInfo::s_FillPropertySet(mpPropertySet<sczCitizenMiscInfo>& set)
{
    set.AddVariable("NbAvailableHomeSlot", &sczCitizenMiscInfo::NbAvailableHomeSlot, 0);
    set.AddVariable("NbHomeSlot", &sczCitizenMiscInfo::NbHomeSlot, 0);
    set.AddVariable("NbAvailableJobSlot", &sczCitizenMiscInfo::NbAvailableJobSlot, 0);
    set.AddVariable("NbJobSlot", &sczCitizenMiscInfo::NbJobSlot, 0);
}

void sczCitizenManager::s_FillPropertySet(mpPropertySet<sczCitizenManager>& set)
{
    set.AddVariable("nCitizen", &sczCitizenManager::m_uCitizenCount, 0);
    set.AddVariable("nCitizenR1", &sczCitizenManager::m_uRichness1Count, 0);
    set.AddVariable("nCitizenR2", &sczCitizenManager::m_uRichness2Count, 0);
    set.AddVariable("nCitizenR3", &sczCitizenManager::m_uRichness3Count, 0);
    set.AddVariable("nCitizenR4", &sczCitizenManager::m_uRichness4Count, 0);
    // The counts under "Citizen/" are computed by getters. IgnoreCount fills the setter place that
    // AddVariable takes, and the flag marks them read-only.
    set.AddVariable("Citizen/Count", &sczCitizenManager::GetCitizenCountProperty, &sczCitizenManager::IgnoreCount,
                    mpEFlag_READONLY);
    set.AddVariable("Citizen/HomeCount", &sczCitizenManager::GetHomeCountProperty, &sczCitizenManager::IgnoreCount,
                    mpEFlag_READONLY);
    set.AddVariable("Citizen/JobProviderCount", &sczCitizenManager::GetJobProviderCountProperty,
                    &sczCitizenManager::IgnoreCount, mpEFlag_READONLY);
    set.AddVariable("Citizen/Jobless", &sczCitizenManager::GetJoblessCountProperty, &sczCitizenManager::IgnoreCount,
                    mpEFlag_READONLY);
    set.AddVariable("Citizen/Homeless", &sczCitizenManager::GetHomelessCountProperty, &sczCitizenManager::IgnoreCount,
                    mpEFlag_READONLY);
    set.AddVariable("Citizen/_RenderInfos", &sczCitizenManager::m_bRenderInfos, 0);
    set.AddVariable("Citizen/TheoricTokenVirtualJobNumber", &sczCitizenManager::m_vTheoricTokenVirtualJobNumber, 0);
    if (mpPropertySet<sczMigrationStats>* stats = sbGetClassPropertySet<sczMigrationStats>())
    {
        // The three periods share one property set and differ in the member they reach and the
        // path they appear under, so another period needs one more row here.
        const std::pair<sczMigrationStats sczCitizenManager::*, const char*> periods[] = {
            {&sczCitizenManager::m_oMigrationStatsThisTurn, "Citizen/Stats/ThisTurn"},
            {&sczCitizenManager::m_oMigrationStatsLastTurn, "Citizen/Stats/LastTurn"},
            {&sczCitizenManager::m_oMigrationStatsSinceStart, "Citizen/Stats/SinceStart"}};
        for (const auto& period : periods)
            set.Aggregate(stats,
                          mpMakeAccessMethod<mpMemberAggregation<sczCitizenManager, sczMigrationStats>>(period.first),
                          period.second);
    }
    if (mpPropertySet<sczCitizenParams>* params = sbGetClassPropertySet<sczCitizenParams>())
        set.Aggregate(
            params,
            mpMakeAccessMethod<mpMemberAggregation<sczCitizenManager, sczCitizenParams>>(&sczCitizenManager::m_oParams),
            "Citizen/Params");
    set.AddVariable("Citizen/_TestOMP", &sczCitizenManager::m_bTestOMP, 0);
    // Records past the richness count lead nowhere.
    mpPropertySet<sczCitizenMiscInfo>* info = sbGetClassPropertySet<sczCitizenMiscInfo>();
    // Paths count from 1 while the vector counts from 0: i = 0 gives "InfoRichness1" for the
    // record of richness 1. The longest path, "InfoRichness10", takes 15 bytes with its terminator
    // and fits the buffer.
    for (u32 i = 0; info && i < 10; ++i)
    {
        char path[24];
        std::snprintf(path, sizeof(path), "InfoRichness%u", i + 1);
        set.Aggregate(info,
                      mpMakeAccessMethod<mpObjectVectorMemberAccessMethod<sczCitizenManager, sczCitizenMiscInfo>>(
                          &sczCitizenManager::m_vCitizenMiscInfo, i),
                      path);
    }
}

namespace
{
// The seed of the generator state a save carries unread.
constexpr u32 k_UnreadGeneratorSeed = 5489u;
// Number of richness levels, which sizes the per-richness vectors. Without a culture manager it is
// 0, so those vectors end up empty and lookups by richness find no record.
u32 sczNbRichness()
{
    scuCultureManager* cultures = scuCultureManager::s_FindInstance();
    return cultures ? cultures->GetNbRichness() : 0u;
}

// Removes the first match and keeps the order of the rest; an entry that is not in the list is no
// error. A duplicate would survive, so the lists rely on holding an object once.
template <class T>
void sczErase(oxVector<T*>& list, const T* entry)
{
    auto it = std::find(list.begin(), list.end(), entry);
    if (it != list.end())
        list.erase(it);
}

template <class T>
bool sczContains(const oxVector<T*>& list, const T* entry)
{
    return std::find(list.begin(), list.end(), entry) != list.end();
}

// Two u32 vectors that older saves held: written empty, read and dropped.
bool sczSerializeUnusedPair(oxStreamIO& stream)
{
    oxVector<u32> first, second;
    return first.Serialize(stream) && second.Serialize(stream);
}
} // namespace

sczCitizenManager::sczCitizenManager(void* owner) : m_pOwner(owner)
{
    m_sName = "sczCitizenManager";
    m_bTestOMP = true;
    // These capacities spare regrowth while a city fills up; they are not limits, and the lists
    // may grow beyond them.
    m_vpCitizen.reserve(16384);
    m_vpJoblessCitizen.reserve(2048);
    m_vpHomelessCitizen.reserve(256);
    m_vpCitizenHome.reserve(8192);
    m_vpJobProvider.reserve(8192);
    m_vpSatisfaction.reserve(8192);
}

// Unpacking hands each countdown back to its citizen and clears its m_pStepOwner, so no listed
// citizen keeps a pointer to a destroyed manager.
sczCitizenManager::~sczCitizenManager() { UnpackUpdateSteps(); }

// Moves the citizens' update steps into one byte array, where entry i belongs to m_vpCitizen[i].
// The array is built on the first call and reused until UnpackUpdateSteps; a null slot gets 0. The
// returned pointer is null for an empty list and can go stale as soon as a citizen is added or
// removed.
u8* sczCitizenManager::GetPackedUpdateSteps()
{
    if (!m_bStepsPacked)
    {
        const u32 count = (u32)m_vpCitizen.size();
        m_vUpdateSteps.resize(count);
        for (u32 i = 0; i < count; ++i)
        {
            sczCoCitizen* citizen = m_vpCitizen[i];
            m_vUpdateSteps[i] = citizen ? s_PackUpdateStep(citizen->m_uUpdateStep) : (u8)0;
            if (citizen)
            {
                // The owner mark tells that the step now lives in this manager's array, and the
                // place lets FindUpdateStepPlace reach it without a search.
                citizen->m_pStepOwner = this;
                citizen->m_uStepPlace = i;
            }
        }
        m_bStepsPacked = true;
    }
    return m_vUpdateSteps.empty() ? nullptr : m_vUpdateSteps.data();
}

// Finds the byte that holds a citizen's step, or null when steps are not packed or the citizen is
// not marked as owned by this manager. Places are not rewritten when the list shrinks; a stale one
// is detected here by comparing the slot with the citizen, then corrected.
u8* sczCitizenManager::FindUpdateStepPlace(const sczCoCitizen* citizen)
{
    if (!m_bStepsPacked || !citizen || citizen->m_pStepOwner != this)
        return nullptr;
    const u32 count = (u32)m_vpCitizen.size();
    u32 place = citizen->m_uStepPlace;
    if (place >= count || m_vpCitizen[place] != citizen)
    {
        // Citizens listed before it have left since: its place moved down.
        u32 found = count;
        // Removals shift entries down, so the search goes backwards from the old place. A citizen
        // recorded at 5 with two earlier ones gone now sits at 3, and the loop looks at 4, then 3.
        // An old place beyond the end starts the search at the last entry.
        for (u32 i = place < count ? place : count; i-- > 0;)
            if (m_vpCitizen[i] == citizen)
            {
                found = i;
                break;
            }
        // The backward walk skips the slots from the old place upwards, so a full search covers
        // those before giving up.
        if (found == count)
            found = (u32)(std::find(m_vpCitizen.begin(), m_vpCitizen.end(), citizen) - m_vpCitizen.begin());
        if (found == count)
            return nullptr;
        // The corrected place is stored even through a const citizen: it is a cached position, and
        // the next lookup is then direct.
        const_cast<sczCoCitizen*>(citizen)->m_uStepPlace = found;
        place = found;
    }
    return &m_vUpdateSteps[place];
}

// Ends packing: steps return to their citizens and the array is emptied. It must run while
// m_vpCitizen still has the order the bytes were packed in, because position is the one link
// between the two. Calling it when nothing is packed does nothing.
void sczCitizenManager::UnpackUpdateSteps()
{
    if (!m_bStepsPacked)
        return;
    for (u32 i = 0; i < (u32)m_vpCitizen.size(); ++i)
        if (sczCoCitizen* citizen = m_vpCitizen[i]; citizen && citizen->m_pStepOwner == this)
        {
            // E_STEP_IN_CITIZEN marks a step that is held by the citizen's own field, so that
            // field must not be overwritten with the marker.
            if (m_vUpdateSteps[i] != E_STEP_IN_CITIZEN)
                citizen->m_uUpdateStep = m_vUpdateSteps[i];
            citizen->m_pStepOwner = nullptr;
        }
    m_vUpdateSteps.clear();
    m_bStepsPacked = false;
}

// Takes a citizen off the main list and, when steps are packed, takes its byte out at the same
// index. Erasing one without the other would give each later citizen its neighbour's step.
void sczCitizenManager::EraseListedCitizen(sczCoCitizen* citizen)
{
    if (!m_bStepsPacked)
    {
        sczErase(m_vpCitizen, citizen);
        return;
    }
    u8* place = FindUpdateStepPlace(citizen);
    if (!place)
    {
        sczErase(m_vpCitizen, citizen);
        return;
    }
    const u32 index = (u32)(place - m_vUpdateSteps.data());
    // The step is copied back before the byte disappears, so the citizen leaves with its current
    // countdown.
    if (*place != E_STEP_IN_CITIZEN)
        citizen->m_uUpdateStep = *place;
    citizen->m_pStepOwner = nullptr;
    m_vpCitizen.erase(m_vpCitizen.begin() + index);
    m_vUpdateSteps.erase(m_vUpdateSteps.begin() + index);
}

// Maps richness 1 to 4 onto its counter and gives null for other values, which lets the getter
// answer 0 and the setter do nothing for an unknown level.
u32* sczCitizenManager::RichnessSlot(u32 richness)
{
    switch (richness)
    {
    case 1:
        return &m_uRichness1Count;
    case 2:
        return &m_uRichness2Count;
    case 3:
        return &m_uRichness3Count;
    case 4:
        return &m_uRichness4Count;
    default:
        return nullptr;
    }
}

u32 sczCitizenManager::GetCitizenCountByRichness(u32 richness) const
{
    const u32* slot = const_cast<sczCitizenManager*>(this)->RichnessSlot(richness);
    return slot ? *slot : 0u;
}

void sczCitizenManager::SetCitizenCountByRichness(u32 richness, u32 count)
{
    if (u32* slot = RichnessSlot(richness))
        *slot = count;
}

// Recomputes the published counts from the list sizes instead of adjusting them step by step, so
// they cannot drift. It has to run after each change of the lists; a level without a record counts
// 0.
void sczCitizenManager::SyncCounts()
{
    m_uCitizenCount = (u32)m_vpCitizen.size();
    for (u32 r = 1; r <= E_RICHNESS_COUNT; ++r)
    {
        const sczCitizenMiscInfo* info = r <= m_vCitizenMiscInfo.size() ? &m_vCitizenMiscInfo[r - 1] : nullptr;
        SetCitizenCountByRichness(r, info ? (u32)info->Citizens.size() : 0u);
    }
    m_uCitizenHomeCount = (u32)m_vpCitizenHome.size();
}

// Lookup for callers that expect the record to exist: a miss is reported and returns null, and
// callers must then skip the record. FindMiscInfo is the silent way to ask.
sczCitizenMiscInfo* sczCitizenManager::MiscInfo(u32 richness)
{
    if (sczCitizenMiscInfo* info = FindMiscInfo(richness))
        return info;
    // One report per run: the richness id has no record, the object stays out of the lists.
    OX_ASSERT_TEXT(false, "SIM", "(m_vCitizenMiscInfo.size() > _uRichnessId - 1) && ( _uRichnessId > 0)",
                   "invalid index");
    return nullptr;
}

// Clears the contents of the records and statistics but does not resize m_vCitizenMiscInfo, so
// Ignite has to size that vector before calling this.
void sczCitizenManager::ResetRecords()
{
    for (sczCitizenMiscInfo& info : m_vCitizenMiscInfo)
        info.Reset();
    const u32 richness = sczNbRichness();
    m_oMigrationStatsThisTurn.Reset(richness);
    m_oMigrationStatsLastTurn.Reset(richness);
    m_oMigrationStatsSinceStart.Reset(richness);
    m_vSatisfactionSummary.resize(E_SUMMARY_COUNT);
    for (sczSatisfactionSummary& summary : m_vSatisfactionSummary)
        summary.PartialReset();
}

bool sczCitizenManager::Ignite(const cmIgniteContext& context)
{
    const bool result = ceComponentManager::Ignite(context);
    const u32 richness = sczNbRichness();
    // The three vectors get one entry per richness level, with level r at index r - 1. Their
    // setters and getters check against these sizes.
    m_vTheoricTokenVirtualJobNumber.assign(richness, 0u);
    m_vExportedWorkers.assign(richness, 0u);
    m_vCitizenMiscInfo.resize(richness);
    m_oParams.Ignite();
    ResetRecords();
    m_bRenderInfos = false;
    // Providers register their jobs at once: the records must be there.
    if (scHistoJobStats* stats = sczCoJobProvider::s_GetJobStats())
        stats->Reset();
    return result;
}

bool sczCitizenManager::Reset(s32)
{
    // The steps go back first because unpacking walks m_vpCitizen, which the next line empties.
    UnpackUpdateSteps();
    m_vpCitizen.clear();
    m_vpJoblessCitizen.clear();
    m_vpHomelessCitizen.clear();
    m_vpCitizenHome.clear();
    m_vpJobProvider.clear();
    m_vpSatisfaction.clear();
    // The trade of the city left behind does not reach the next one.
    m_vExportedWorkers.assign(m_vExportedWorkers.size(), 0u);
    ResetRecords();
    SyncCounts();
    return true;
}

// The base class sees the notification first. A purge drops dead entries; a rebuild does that too,
// then restores everything a save does not hold, and advances the load progress by 10 percent when
// a save object is passed.
void sczCitizenManager::OnNotify(s32 type, s32 param, void* data)
{
    ceComponentManager::OnNotify(type, param, data);
    if (type == E_NOTIFY_PURGE)
        PurgeNullEntries();
    else if (type == E_NOTIFY_REBUILD)
    {
        RebuildAfterLoad();
        if (data)
            static_cast<cbSave*>(data)->AddPercent(10.0f);
    }
}

void sczCitizenManager::OnComponentAdded(ceEntity* entity, ceComponent* component)
{
    AddComponentToWorld(entity, component);
}

// Enters a component in the global list of its kind and in the richness records that concern it.
// The kinds are tested one after the other, so a component is filed under the first that matches.
// A null component is ignored.
void sczCitizenManager::AddComponentToWorld(ceEntity* entity, ceComponent* component)
{
    OX_ASSERT_TEXT(entity, "SIMCITIZEN", "_pEntity", "sczCitizenManager::AddComponentToWorld: _pEntity NULL");
    if (!component)
        return;
    if (component->IsKindOf(sczCoCitizen::E_COMPONENT_TYPE))
    {
        auto* citizen = static_cast<sczCoCitizen*>(component);
        citizen->SetLeft(false);
        // Once set, the flag stays set: it records that at least one citizen arrived while
        // m_bAllLeaving was on.
        m_bCitizenAddedInRun = m_bCitizenAddedInRun || m_bAllLeaving;
        m_vpCitizen.push_back(citizen);
        // With steps packed, the byte array must grow together with the list. The new citizen's
        // place is the last index, taken after the push: with 8 citizens listed it is 7.
        if (m_bStepsPacked)
        {
            citizen->m_uUpdateStep = citizen->GetUpdateStep();
            m_vUpdateSteps.push_back(s_PackUpdateStep(citizen->m_uUpdateStep));
            citizen->m_pStepOwner = this;
            citizen->m_uStepPlace = (u32)m_vpCitizen.size() - 1;
        }
        if (sczCitizenMiscInfo* info = MiscInfo(citizen->GetRichnessId()))
            info->Citizens.push_back(citizen);
        // A newcomer goes through the same calls as a citizen who loses home and job, after it has
        // been listed, so it starts out with neither.
        MakeHomeless(citizen);
        FireCitizen(citizen);
        // Splits citizens into two halves by the list size after the push: the second citizen gets
        // true, the third false. After removals the value follows the current size, not the number
        // ever added.
        citizen->SetAlternate(m_vpCitizen.size() % 2 == 0);
    }
    else if (component->IsKindOf(sczCoCitizenHome::E_COMPONENT_TYPE))
    {
        auto* home = static_cast<sczCoCitizenHome*>(component);
        m_vpCitizenHome.push_back(home);
        if (sczCitizenMiscInfo* info = MiscInfo(home->GetRichnessId()))
            info->Homes.push_back(home);
    }
    else if (component->IsKindOf(sczCoJobProvider::E_COMPONENT_TYPE))
    {
        auto* provider = static_cast<sczCoJobProvider*>(component);
        m_vpJobProvider.push_back(provider);
        // A provider joins the record of each richness it has jobs for, so it can be in several at
        // once. Cultures count from 0 here, hence r - 1. Without a prototype section it stays in
        // the global list alone.
        const sczPsJobProvider* section = provider->FindPrototype();
        for (u32 r = 1; section && r <= m_vCitizenMiscInfo.size(); ++r)
            if (section->GetMaxJobByCulture(r - 1) != 0)
                m_vCitizenMiscInfo[r - 1].JobProviders.push_back(provider);
    }
    else if (component->IsKindOf(sczCoSatisfaction::E_COMPONENT_TYPE))
    {
        auto* satisfaction = static_cast<sczCoSatisfaction*>(component);
        m_vpSatisfaction.push_back(satisfaction);
        for (u32 r = 1; r <= m_vCitizenMiscInfo.size(); ++r)
            if (IsSatisfactionOfRichness(satisfaction, r))
                m_vCitizenMiscInfo[r - 1].Satisfactions.push_back(satisfaction);
    }
    ceComponentManager::OnComponentAdded(entity, component);
    SyncCounts();
}

// Undoes AddComponentToWorld for one component: it leaves the lists first, then its ties to homes,
// jobs or people are cut. Code that reads the lists while those ties are being cut therefore no
// longer finds it.
void sczCitizenManager::RemoveComponentAlone(ceComponent* component)
{
    if (component->IsKindOf(sczCoCitizen::E_COMPONENT_TYPE))
    {
        auto* citizen = static_cast<sczCoCitizen*>(component);
        EraseListedCitizen(citizen);
        // All records are searched rather than the one for the current richness, so the removal
        // does not depend on that value being the same as when the citizen was added.
        for (sczCitizenMiscInfo& info : m_vCitizenMiscInfo)
            sczErase(info.Citizens, citizen);
        if (!RemoveCitizenFromHome(citizen))
            RemoveHomeless(citizen);
        // The employer is read before LeaveJob, since the citizen may not name it afterwards and
        // its workforce still has to be updated.
        sczCoJobProvider* employer = citizen->GetJob();
        if (!LeaveJob(citizen))
            RemoveJobless(citizen);
        // The employer's occupancy follows its workers.
        if (employer)
            UpdateWorkforce(employer);
        // Whatever path it took, nothing keeps the citizen.
        RemoveHomeless(citizen);
        RemoveJobless(citizen);
    }
    else if (component->IsKindOf(sczCoCitizenHome::E_COMPONENT_TYPE))
    {
        auto* home = static_cast<sczCoCitizenHome*>(component);
        sczErase(m_vpCitizenHome, home);
        for (sczCitizenMiscInfo& info : m_vCitizenMiscInfo)
            sczErase(info.Homes, home);
        EvictResidents(home);
    }
    else if (component->IsKindOf(sczCoJobProvider::E_COMPONENT_TYPE))
    {
        auto* provider = static_cast<sczCoJobProvider*>(component);
        sczErase(m_vpJobProvider, provider);
        for (sczCitizenMiscInfo& info : m_vCitizenMiscInfo)
            sczErase(info.JobProviders, provider);
        CloseJobProvider(provider);
    }
    else if (component->IsKindOf(sczCoSatisfaction::E_COMPONENT_TYPE))
    {
        auto* satisfaction = static_cast<sczCoSatisfaction*>(component);
        sczErase(m_vpSatisfaction, satisfaction);
        for (sczCitizenMiscInfo& info : m_vCitizenMiscInfo)
            sczErase(info.Satisfactions, satisfaction);
    }
    SyncCounts();
}

// A satisfaction belongs to a richness level when its entity's prototype carries the tag named
// after that level. An empty level name matches nothing, and a missing prototype is reported and
// answers false.
bool sczCitizenManager::IsSatisfactionOfRichness(const sczCoSatisfaction* satisfaction, u32 richness) const
{
    ceEntity* entity = satisfaction ? satisfaction->GetEntity() : nullptr;
    ceEntityPrototype* prototype = entity ? entity->GetPrototype() : nullptr;
    if (!prototype)
    {
        OX_ASSERT_TEXT(false, "SIM", "pProto", "NULL pointer");
        return false;
    }
    scuCultureManager* cultures = scuCultureManager::s_FindInstance();
    ctTagContainer* tags = prototype->GetTagContainer();
    if (!cultures || !tags || richness < 1 || richness > E_RICHNESS_COUNT)
        return false;
    const oxFixedString& name = cultures->GetRichnessName(richness);
    return !name.IsEmpty() && tags->HasTag(name.c_str());
}

ceEntity* sczCitizenManager::CreateCitizen(u32 culture)
{
    ceEntityManager* entities = ceEntityManager::s_FindInstance();
    // The prototype is looked up once and kept. A failed lookup leaves the pointer null, so the
    // next call tries again.
    if (!m_pCitizenEntityPrototype && entities)
        m_pCitizenEntityPrototype = entities->GetPrototype(s_szCitizenPrototype);
    if (!m_pCitizenEntityPrototype || !entities)
    {
        OX_ASSERT_TEXT(false, "SIM", "m_pCitizenEntityPrototype", "NULL pointer!");
        return nullptr;
    }
    ceEntity* entity = entities->CreateEntity(m_pCitizenEntityPrototype, true);
    if (!entity)
        return nullptr;
    auto* citizen = static_cast<sczCoCitizen*>(entity->GetComponent(sczCoCitizen::E_COMPONENT_TYPE));
    OX_ASSERT_TEXT(citizen, "SIM", "pCoCitizen", "NULL pointer!");
    // The culture is set before the entity is enabled, so whatever enabling sets off already sees
    // the final culture.
    if (citizen)
        citizen->SetCulture(culture);
    entities->EnableEntity(entity);
    return entity;
}

// Returns -1 both for a richness out of range and for a name without an entry, so a stored -1
// cannot be told from no objective.
s32 sczCitizenManager::GetObjective(const oxFixedString& name, u32 richness) const
{
    if (richness < 1 || richness > E_RICHNESS_COUNT)
        return -1;
    const auto& map = m_mapObjectiveByRichness[richness - 1];
    auto it = map.find(name);
    return it != map.end() ? it->second : -1;
}

void sczCitizenManager::SetObjective(const oxFixedString& name, u32 richness, s32 value)
{
    if (richness >= 1 && richness <= E_RICHNESS_COUNT)
        m_mapObjectiveByRichness[richness - 1][name] = value;
}

u32 sczCitizenManager::GetNbTokenVirtualJob(u32 richness) const
{
    const sczCitizenMiscInfo* info = FindMiscInfo(richness);
    return info ? (u32)info->TokenVirtualJobCitizens.size() : 0u;
}

void sczCitizenManager::SetTheoricTokenVirtualJobNumber(u32 richness, u32 count)
{
    if (richness >= 1 && richness <= m_vTheoricTokenVirtualJobNumber.size())
        m_vTheoricTokenVirtualJobNumber[richness - 1] = count;
}

u32 sczCitizenManager::GetTheoricTokenVirtualJobNumber(u32 richness) const
{
    return (richness >= 1 && richness <= m_vTheoricTokenVirtualJobNumber.size())
               ? m_vTheoricTokenVirtualJobNumber[richness - 1]
               : 0u;
}

// An invalid richness is logged and changes nothing, while the getter answers 0 for it without a
// message.
void sczCitizenManager::SetExportedWorkers(u32 richness, u32 count)
{
    if (richness < 1 || richness > m_vExportedWorkers.size())
    {
        OX_ERROR("SIMCITIZEN", "sczCitizenManager::SetExportedWorkers : invalid richness id %u (%u levels)", richness,
                 (u32)m_vExportedWorkers.size());
        return;
    }
    m_vExportedWorkers[richness - 1] = count;
}

u32 sczCitizenManager::GetExportedWorkers(u32 richness) const
{
    return (richness >= 1 && richness <= m_vExportedWorkers.size()) ? m_vExportedWorkers[richness - 1] : 0u;
}

// Virtual jobs wanted for one richness: the theoretical number plus the exported workers. The sum
// is made in 64 bits and capped, so 4294967290 + 10 gives 4294967295 instead of wrapping to 4.
u32 sczCitizenManager::GetVirtualJobTarget(u32 richness) const
{
    const u64 sum = (u64)GetTheoricTokenVirtualJobNumber(richness) + GetExportedWorkers(richness);
    return sum > 0xFFFFFFFFull ? 0xFFFFFFFFu : (u32)sum;
}

u32 sczCitizenManager::GetVirtualJobTarget() const
{
    // Same cap for the city as a whole; it is applied once to the full sum, not to each level.
    u64 sum = (u64)GetTheoricTokenVirtualJobNumber();
    for (u32 count : m_vExportedWorkers)
        sum += count;
    return sum > 0xFFFFFFFFull ? 0xFFFFFFFFu : (u32)sum;
}

// Drops what no longer matches a live component: first list entries, then the citizens' links,
// then the slots inside homes and providers. Links are looked up in the live sets by pointer value
// and are not followed until that is done.
void sczCitizenManager::PurgeNullEntries()
{
    const sczLiveComponents citizens("SCZCOCITIZEN");
    const sczLiveComponents homes("SCZCOCITIZENHOME");
    const sczLiveComponents providers("SCZCOJOBPROVIDER");
    const sczLiveComponents satisfactions("SCZCOSATISFACTION");
    // Packed bytes match citizens by position, so they must go back before Purge can shorten the
    // list.
    UnpackUpdateSteps();
    citizens.Purge(m_vpCitizen);
    citizens.Purge(m_vpJoblessCitizen);
    citizens.Purge(m_vpHomelessCitizen);
    homes.Purge(m_vpCitizenHome);
    providers.Purge(m_vpJobProvider);
    satisfactions.Purge(m_vpSatisfaction);
    // A reference read from a save that names no live component of its kind is dropped
    // before anything follows it.
    for (void* entry : citizens.GetAll())
    {
        auto* citizen = static_cast<sczCoCitizen*>(static_cast<ceComponent*>(entry));
        if (citizen->GetHome() && !homes.Has(citizen->GetHome()))
            citizen->DropHome();
        if (citizen->GetJob() && !providers.Has(citizen->GetJob()))
            citizen->DropJob();
    }
    // The walk covers all live homes, and below all live providers, not just those in this
    // manager's lists, since slots of an unlisted one may also hold a dead citizen.
    for (void* entry : homes.GetAll())
        citizens.Purge(static_cast<sczCoCitizenHome*>(static_cast<ceComponent*>(entry))->GetResidentSlots());
    for (void* entry : providers.GetAll())
        citizens.Purge(static_cast<sczCoJobProvider*>(static_cast<ceComponent*>(entry))->GetWorkerSlots());
    SyncCounts();
}

// Brings the state back in line after a load. The order matters: dead references go first, then
// duplicates and listing marks, then homes and jobs are checked, and finally the records and
// statistics are rebuilt from the repaired lists.
void sczCitizenManager::RebuildAfterLoad()
{
    PurgeNullEntries();
    // Each citizen once in each list, the jobless and homeless ones among the citizens;
    // the citizens' listing marks follow.
    std::unordered_set<const sczCoCitizen*> seen;
    // Compacts a list in place, keeping the first occurrence and the order: A, B, A, C becomes A,
    // B, C. Writing at kept cannot overtake the reading position. With a second set given,
    // citizens outside it are dropped as well.
    const auto unique = [&seen](oxVector<sczCoCitizen*>& list, const std::unordered_set<const sczCoCitizen*>* among) {
        seen.clear();
        u32 kept = 0;
        for (sczCoCitizen* citizen : list)
            if ((!among || among->count(citizen)) && seen.insert(citizen).second)
                list[kept++] = citizen;
        list.resize(kept);
    };
    unique(m_vpCitizen, nullptr);
    const std::unordered_set<const sczCoCitizen*> citizens(m_vpCitizen.begin(), m_vpCitizen.end());
    unique(m_vpJoblessCitizen, &citizens);
    unique(m_vpHomelessCitizen, &citizens);
    for (sczCoCitizen* citizen : m_vpCitizen)
    {
        // All marks are cleared and then set again from the two lists, because the tests further
        // down use them to avoid listing a citizen twice.
        citizen->SetListedJobless(false);
        citizen->SetListedHomeless(false);
        citizen->SetLeft(false);
    }
    for (sczCoCitizen* citizen : m_vpJoblessCitizen)
        citizen->SetListedJobless(true);
    for (sczCoCitizen* citizen : m_vpHomelessCitizen)
        citizen->SetListedHomeless(true);
    // References that did not resolve leave citizens without a home or a job: they are
    // listed as homeless and jobless like any other.
    for (sczCoCitizen* citizen : m_vpCitizen)
    {
        // A home that does not list its citizen is no home of it.
        if (citizen->GetHome() && !sczContains(citizen->GetHome()->GetResidents(), citizen))
            citizen->DropHome();
        if (!citizen->GetHome() && !citizen->IsListedHomeless())
        {
            m_vpHomelessCitizen.push_back(citizen);
            citizen->SetListedHomeless(true);
        }
        if (!citizen->HasAnyJob() && !citizen->IsListedJobless())
        {
            m_vpJoblessCitizen.push_back(citizen);
            citizen->SetListedJobless(true);
        }
    }
    // A home that is exactly full is left alone: with room for 4, 4 residents stay and 5 lead to
    // an eviction. The loop runs over a copy so that list changes made meanwhile cannot disturb
    // it.
    for (sczCoCitizenHome* home : oxVector<sczCoCitizenHome*>(m_vpCitizenHome))
        if (home && home->GetResidents().size() > home->GetMaxCitizen())
            EvictResidents(home);
    ceEntityManager* entities = ceEntityManager::s_FindInstance();
    // Entities of homeless citizens are disabled, through the entity manager when there is one and
    // directly otherwise. The copy keeps the loop valid if disabling alters the homeless list.
    for (sczCoCitizen* citizen : oxVector<sczCoCitizen*>(m_vpHomelessCitizen))
    {
        ceEntity* entity = citizen ? citizen->GetEntity() : nullptr;
        if (!entity)
            continue;
        if (entities)
            entities->DisableEntity(entity);
        else
            entity->Disable();
    }
    // The records are not part of the save, so each of their lists is emptied and refilled from
    // the matching global list; without the clearing, a second rebuild would enter everything
    // twice.
    for (sczCitizenMiscInfo& info : m_vCitizenMiscInfo)
        info.Citizens.clear();
    for (sczCoCitizen* citizen : oxVector<sczCoCitizen*>(m_vpCitizen))
    {
        if (!citizen)
            continue;
        citizen->RefreshHomeSatisfaction();
        if (sczCitizenMiscInfo* info = MiscInfo(citizen->GetRichnessId()))
            info->Citizens.push_back(citizen);
        // A job at a provider that is not listed, or that does not list the citizen, ends.
        if (citizen->GetJob() && (!sczContains(m_vpJobProvider, citizen->GetJob()) ||
                                  !sczContains(citizen->GetJob()->GetWorkers(), citizen)))
        {
            // The link is cut before the call, so FireCitizen does not start from a provider that
            // fails to list this citizen.
            citizen->SetJob(nullptr);
            FireCitizen(citizen);
        }
    }
    // The jobless records come after the job check, since FireCitizen may have added citizens to
    // the jobless list just above.
    for (sczCitizenMiscInfo& info : m_vCitizenMiscInfo)
        info.JoblessCitizens.clear();
    for (sczCoCitizen* citizen : m_vpJoblessCitizen)
        if (sczCitizenMiscInfo* info = citizen ? MiscInfo(citizen->GetRichnessId()) : nullptr)
            info->JoblessCitizens.push_back(citizen);
    for (sczCitizenMiscInfo& info : m_vCitizenMiscInfo)
        info.TokenVirtualJobCitizens.clear();
    for (sczCoCitizen* citizen : m_vpCitizen)
        if (sczCitizenMiscInfo* info =
                (citizen && citizen->IsInTokenVirtualJob()) ? MiscInfo(citizen->GetRichnessId()) : nullptr)
            info->TokenVirtualJobCitizens.push_back(citizen);
    for (sczCitizenMiscInfo& info : m_vCitizenMiscInfo)
        info.Homes.clear();
    for (sczCoCitizenHome* home : m_vpCitizenHome)
        if (sczCitizenMiscInfo* info = home ? MiscInfo(home->GetRichnessId()) : nullptr)
            info->Homes.push_back(home);
    const u32 richnessCount = (u32)m_vCitizenMiscInfo.size();
    for (sczCitizenMiscInfo& info : m_vCitizenMiscInfo)
        info.JobProviders.clear();
    for (sczCoJobProvider* provider : m_vpJobProvider)
    {
        const sczPsJobProvider* section = provider ? provider->FindPrototype() : nullptr;
        for (u32 r = 1; section && r <= richnessCount; ++r)
            if (section->GetMaxJobByCulture(r - 1) != 0)
                m_vCitizenMiscInfo[r - 1].JobProviders.push_back(provider);
    }
    for (sczCitizenMiscInfo& info : m_vCitizenMiscInfo)
        info.Satisfactions.clear();
    for (sczCoSatisfaction* satisfaction : m_vpSatisfaction)
        for (u32 r = 1; satisfaction && r <= richnessCount; ++r)
            if (IsSatisfactionOfRichness(satisfaction, r))
                m_vCitizenMiscInfo[r - 1].Satisfactions.push_back(satisfaction);
    m_vSatisfactionSummary.resize(E_SUMMARY_COUNT);
    // Summaries are indexed by the richness itself and records by richness minus one: richness 2
    // fills summary 2 from record 1. Summary 0 is not filled here, and levels beyond the summary
    // array are skipped.
    for (u32 r = 1; r <= richnessCount && r < E_SUMMARY_COUNT; ++r)
    {
        sczSatisfactionSummary& summary = m_vSatisfactionSummary[r];
        summary.FullReset();
        for (const sczCoCitizen* citizen : m_vCitizenMiscInfo[r - 1].Citizens)
            summary.AddCitizen(citizen->GetSatisfaction());
    }
    UpdateJobStatistics();
    SyncCounts();
}

// Reads or writes the citizen chunk. A failed load leaves the manager empty rather than half
// filled, and a failed save leaves its lists as they are. After a good load the slots may still
// wait for their references, so their addresses must stay put until the save has resolved them.
bool sczCitizenManager::SceneSerialize(oxStreamIO& stream, cbSave& save)
{
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    if (!tag.IsValid())
        return false;
    const u16 version = tag.GetVersion();
    // The list read replaces the one held: the countdowns go back into the citizens.
    if (stream.IsLoading())
        UnpackUpdateSteps();
    const bool ok = SerializeLists(stream, save, tag);
    if (!ok)
    {
        OX_ERROR("SIMCITIZEN", "sczCitizenManager::SceneSerialize : the citizen chunk (version %d) is unreadable",
                 (s32)version);
        if (stream.IsLoading())
        {
            // The slots go away: no fixup may be left pointing into them.
            for (auto* list : {&m_vpCitizen, &m_vpJoblessCitizen, &m_vpHomelessCitizen})
                for (sczCoCitizen*& slot : *list)
                    save.CancelPending(&slot);
            for (sczCoCitizenHome*& slot : m_vpCitizenHome)
                save.CancelPending(&slot);
            for (sczCoJobProvider*& slot : m_vpJobProvider)
                save.CancelPending(&slot);
            for (sczCoSatisfaction*& slot : m_vpSatisfaction)
                save.CancelPending(&slot);
            Reset(0);
        }
        return false;
    }
    if (stream.IsLoading())
        SyncCounts();
    return true;
}

// The order of the blocks is the format and must stay the same for reading and writing. Each block
// is guarded by the version that brought it in: a version 5 chunk starts at the generator state
// and goes on from there. After the first failure ok blocks the remaining steps, so nothing is
// read from a misplaced position.
bool sczCitizenManager::SerializeLists(oxStreamIO& stream, cbSave& save, cbSerializeTag& tag)
{
    const u16 version = tag.GetVersion();
    // Version 0 is the empty chunk of a manager base: nothing to read.
    if (version == 0)
        return true;
    bool ok = true;
    if (version >= 8)
        ok = m_vTheoricTokenVirtualJobNumber.Serialize(stream);
    if (ok && version >= 7)
        ok = m_oMigrationStatsSinceStart.Serialize(stream) && m_oMigrationStatsThisTurn.Serialize(stream) &&
             m_oMigrationStatsLastTurn.Serialize(stream);
    if (ok && version >= 6)
        ok = sczSerializeUnusedPair(stream);
    if (ok && version >= 5)
    {
        // A generator's state nobody reads back, from a fixed seed so that one city
        // always saves the same bytes.
        u32 words[oxRandom::E_STATE_WORDS] = {};
        u32 position = 0;
        if (!stream.IsLoading())
        {
            oxRandom generator(k_UnreadGeneratorSeed);
            generator.CopyState(words, position);
        }
        // The block counts as complete when every state word and the position after them went
        // through.
        ok = stream.Serialize(words, 4, oxRandom::E_STATE_WORDS) == oxRandom::E_STATE_WORDS &&
             stream.SerializeU32(position) == 1;
    }
    if (ok && version >= 4)
        ok = sczSerializeUnusedPair(stream);
    if (ok && version >= 2)
        ok = sczSerializeReferenceList(stream, &save, tag, m_vpSatisfaction);
    ok = ok && sczSerializeReferenceList(stream, &save, tag, m_vpCitizen);
    if (ok && version >= 3)
    {
        // Written as 0 and dropped on loading; it has to stay between the citizen and jobless
        // lists to keep the later ones aligned.
        u32 unused = 0;
        ok = stream.SerializeU32(unused) == 1;
    }
    // The jobless and homeless lists are stored separately from the citizens, so they may disagree
    // with them after a load; RebuildAfterLoad reconciles the three.
    ok = ok && sczSerializeReferenceList(stream, &save, tag, m_vpJoblessCitizen) &&
         sczSerializeReferenceList(stream, &save, tag, m_vpHomelessCitizen) &&
         sczSerializeReferenceList(stream, &save, tag, m_vpCitizenHome) &&
         sczSerializeReferenceList(stream, &save, tag, m_vpJobProvider);
    return ok;
}
