// The tourism manager's chunk of saves older than the tourism sets, and the
// relink pass after a load.
#include <algorithm>

#include "cbSave.h"
#include "ceEntity.h"
#include "ceEntityPrototype.h"
#include "ctTagContainer.h"
#include "oxLog.h"
#include "oxStreamIO.h"
#include "stoCoTourist.h"
#include "stoCoWorkerBarrack.h"
#include "stoTouristSetChunk.h"
#include "stoTouristManager.h"
#include "stoTouristSet.h"

namespace
{
constexpr const char* kLegacyModule = stoTouristManager::s_szInstanceModule;

// Saved values copied into the counters index by index as far as both go.
void CopyCounters(const oxVector<u32>& saved, oxVector<u32>& counters)
{
    for (size_t i = 0; i < saved.size() && i < counters.size(); ++i)
        counters[i] = saved[i];
}

bool HasTownHallTag(const ceEntity* entity)
{
    const ceEntityPrototype* prototype = entity ? entity->GetPrototype() : nullptr;
    const ctTagContainer* tags = prototype ? prototype->GetTagContainer() : nullptr;
    return tags && tags->HasTag("TownHall");
}
} // namespace

// Saving, and loading a save from E_FIRST_SET_FILE_VERSION on, leave the stream untouched here and
// count as success; the work is for loading an older file.
bool stoTouristManager::SceneSerialize(oxStreamIO& stream, cbSave& save)
{
    if (!stream.IsLoading() || save.GetVersion() >= E_FIRST_SET_FILE_VERSION)
        return true;
    // The set is chosen before anything is read, because the branch below depends on it: with a
    // current set the chunk goes to that set and the manager's own lists are not filled; without
    // one ReadLegacyChunk fills them.
    SetCurrentTouristSet(oxFixedString("GemSki"));
    if (m_pCurrentSet)
        return m_pCurrentSet->SceneSerialize(stream, save);
    return ReadLegacyChunk(stream, save);
}

bool stoTouristManager::ReadLegacyChunk(oxStreamIO& stream, cbSave& save)
{
    // The tourism set's reader: references resolve to any component here and the
    // relink pass drops those of another kind.
    stoTouristSetChunk chunk;
    // A failed read returns before the first move, so the manager's lists keep what they held.
    if (!chunk.Serialize(stream, save, kLegacyModule, "stoTouristManager::SceneSerialize", false))
        return false;
    // Each list is taken when the chunk is new enough to carry it. A version 5 chunk gives small
    // companies, job providers, workers, barracks, activities and counters plus the three lists
    // common to all versions, while town halls, gem domains and the profile request keep their
    // former values.
    const u16 v = chunk.m_uVersion;
    // The lists move with their buffers, so the save's pending references stay valid.
    if (v >= 10)
        m_vpTownHall = std::move(chunk.m_vpTownHall);
    if (v >= 8)
        m_vWorkerInfo = std::move(chunk.m_vWorkerInfo);
    if (v >= 7)
        m_vpGemDomain = std::move(chunk.m_vpGemDomain);
    if (v >= 6)
        m_TouristProfileRequest = chunk.m_Profile;
    if (v >= 5)
        m_vpSmallCompany = std::move(chunk.m_vpGemCompany);
    if (v >= 4)
    {
        m_vpJobProvider = std::move(chunk.m_vpJobProvider);
        m_vpWorker = std::move(chunk.m_vpWorker);
    }
    if (v >= 3)
        m_vpBarrack = std::move(chunk.m_vpBarrack);
    if (v >= 2)
        m_vpActivity = std::move(chunk.m_vpActivity);
    if (v >= 1)
    {
        CopyCounters(chunk.m_vImmigrantSinceStart, m_vNbImmigrantSinceStart);
        CopyCounters(chunk.m_vEmigrantSinceStart, m_vNbEmigrantSinceStart);
    }
    m_vpTourist = std::move(chunk.m_vpTourist);
    m_vpHotel = std::move(chunk.m_vpHotel);
    m_vpParkEntrance = std::move(chunk.m_vpParkEntrance);
    RepairWorkerInfos(v);
    return true;
}

void stoTouristManager::RepairWorkerInfos(u16 version)
{
    if (m_vWorkerInfo.size() < stoMAX_PROPERTY_TOURISTSET_WORKERINFOS)
        m_vWorkerInfo.resize(stoMAX_PROPERTY_TOURISTSET_WORKERINFOS);
    // Before version 8 the statistics come from the barracks; their references
    // lead to them only after the load, so the relink pass sums them.
    m_bRebuildWorkerInfos = version < 8;
    if (m_bRebuildWorkerInfos)
        for (stoWorkerInfo& info : m_vWorkerInfo)
            info.Clear();
    for (u32 i = 0; i < stoMAX_PROPERTY_TOURISTSET_WORKERINFOS; ++i)
    {
        stoWorkerInfo& info = m_vWorkerInfo[i];
        // The maximum is raised first, so the unsigned subtraction cannot wrap. A saved maximum of
        // 3 with 5 current workers becomes 5 with 0 available; a maximum of 10 with 4 current
        // stays 10 with 6 available.
        info.m_uMaxWorkers = std::max(info.m_uMaxWorkers, info.m_uCurrentWorkers);
        info.m_uAvailableWorkers = info.m_uMaxWorkers - info.m_uCurrentWorkers;
    }
}

void stoTouristManager::RebuildWorkerInfosFromBarracks()
{
    // The flag drops here so that a later relink does not sum the barracks again over statistics
    // kept since then.
    m_bRebuildWorkerInfos = false;
    if (m_vWorkerInfo.size() < stoMAX_PROPERTY_TOURISTSET_WORKERINFOS)
        m_vWorkerInfo.resize(stoMAX_PROPERTY_TOURISTSET_WORKERINFOS);
    for (stoWorkerInfo& info : m_vWorkerInfo)
        info.Clear();
    // The last entry is the total over all types. Types count from 1 and sit at type - 1, so the
    // loop below fills the entries before it and does not reach it by type.
    stoWorkerInfo& total = m_vWorkerInfo[stoMAX_PROPERTY_TOURISTSET_WORKERINFOS - 1];
    for (const ceComponent* entry : m_vpBarrack)
    {
        // The cast is unchecked: it relies on RelinkOwnLists having set entries of another kind to
        // null before this call. A null entry fails the loop condition and adds nothing.
        const stoCoWorkerBarrack* barrack = static_cast<const stoCoWorkerBarrack*>(entry);
        for (u32 type = 1; barrack && type < stoMAX_PROPERTY_TOURISTSET_WORKERINFOS; ++type)
            if (const stoBarrackWorkerType* record = barrack->FindWorkerType(type))
            {
                const u32 beds = record->GetMaxWorkers();
                // Housed workers are capped at the beds so that beds - housed cannot wrap: 12
                // workers on 10 beds count as 10 housed, 0 free, 10 in all.
                const u32 housed = std::min(record->GetCurrentWorkers(), beds);
                const stoWorkerInfo places(housed, beds - housed, beds);
                m_vWorkerInfo[type - 1] += places;
                total += places;
            }
    }
}

void stoTouristManager::Relink(cbSave* save)
{
    for (auto& entry : m_oSets)
        if (entry.second)
            entry.second->Update(save);
    RelinkOwnLists(save);
}

void stoTouristManager::RelinkOwnLists(cbSave* save)
{
    // A saved reference names only a component of its list's kind.
    struct Kind
    {
        oxVector<ceComponent*>* list;
        s32 type;
    };
    // The table serves twice, for the kind check and for the last sweep of nulls. Town halls are
    // missing from it because they are entities, not components.
    const Kind kinds[] = {
        {&m_vpTourist, stoETourismComponent_TOURIST},
        {&m_vpHotel, stoETourismComponent_HOTEL},
        {&m_vpParkEntrance, stoETourismComponent_PARKENTRANCE},
        {&m_vpActivity, stoETourismComponent_ACTIVITY},
        {&m_vpBarrack, stoETourismComponent_BARRACK},
        {&m_vpJobProvider, stoETourismComponent_JOBPROVIDER},
        {&m_vpWorker, stoETourismComponent_WORKER},
        {&m_vpSmallCompany, stoETourismComponent_SMALLCOMPANY},
        {&m_vpGemDomain, stoETourismComponent_GEMDOMAIN},
    };
    u32 foreign = 0;
    for (const Kind& kind : kinds)
        for (ceComponent*& entry : *kind.list)
            if (entry && !entry->IsKindOf(kind.type))
            {
                // Set to null instead of erased, which leaves the range loop's iterators valid;
                // the sweep at the end removes the entry.
                entry = nullptr;
                ++foreign;
            }
    if (foreign)
        OX_ERROR(kLegacyModule, "stoTouristManager::Relink : %u saved references name another kind; they are dropped",
                 foreign);
    if (m_bRebuildWorkerInfos)
        RebuildWorkerInfosFromBarracks();
    // Corrupted tourists are checked out when a set is current, and then leave the list.
    if (m_pCurrentSet)
        for (ceComponent*& entry : m_vpTourist)
            if (entry && static_cast<stoCoTourist*>(entry)->IsCorrupted())
            {
                CheckOutTourist(static_cast<stoCoTourist*>(entry));
                entry = nullptr;
            }
    // A town hall is the entity of a listed small company.
    const size_t halls = m_vpTownHall.size();
    // Runs after the kind check, so a hall is matched against true small companies. Null halls go
    // as well.
    m_vpTownHall.erase(
        std::remove_if(m_vpTownHall.begin(), m_vpTownHall.end(),
                       [this](ceEntity* hall) {
                           return !hall || std::none_of(m_vpSmallCompany.begin(), m_vpSmallCompany.end(),
                                                        [hall](ceComponent* c) { return c && c->GetEntity() == hall; });
                       }),
        m_vpTownHall.end());
    if (m_vpTownHall.size() != halls)
        OX_WARNING(kLegacyModule, "stoTouristManager::Relink : %u town halls are no small company's entity",
                   (u32)(halls - m_vpTownHall.size()));
    u32 nulls = 0;
    for (oxVector<ceComponent*>* list : {&m_vpHotel, &m_vpParkEntrance, &m_vpActivity, &m_vpBarrack})
        for (ceComponent* entry : *list)
        {
            if (entry)
                entry->PostLoad(save);
            else
                ++nulls;
        }
    if (nulls)
        OX_WARNING(kLegacyModule, "stoTouristManager::Relink : %u null entries passed over", nulls);
    // Covers chunks before version 10, which carry no town halls, and the case where the filter
    // above removed them all.
    if (m_vpTownHall.empty())
        for (ceComponent* company : m_vpSmallCompany)
            if (company && HasTownHallTag(company->GetEntity()))
                m_vpTownHall.push_back(company->GetEntity());
    // The nulls go last, once no other step walks the lists; the order of the remaining entries is
    // kept.
    for (const Kind& kind : kinds)
        kind.list->erase(std::remove(kind.list->begin(), kind.list->end(), nullptr), kind.list->end());
}
