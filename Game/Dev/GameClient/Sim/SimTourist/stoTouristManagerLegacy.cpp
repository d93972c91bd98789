// The tourism manager's chunk of saves older than the tourism sets, and the
// relink pass after a load.
#include <algorithm>

#include "cbSave.h"
#include "ceEntity.h"
#include "ceEntityPrototype.h"
#include "ceSaveTag.h"
#include "ctTagContainer.h"
#include "oxLog.h"
#include "oxRandom.h"
#include "oxStreamIO.h"
#include "stoCoTourist.h"
#include "stoTourismChunk.h"
#include "stoTouristManager.h"
#include "stoTouristSet.h"

namespace
{
constexpr const char* kLegacyModule = stoTouristManager::s_szInstanceModule;

// Reads a count, then that many references, and drops them.
bool DropPointerList(oxStreamIO& stream, cbSave& save, cbSerializeTag& tag)
{
    u32 count = 0;
    if (stream.SerializeU32(count) != 1 || (u64)count * 4u > tag.GetBytesLeft())
        return false;
    for (u32 i = 0; i < count; ++i)
        save.SkipPointer();
    return true;
}

// Reads a count, then that many 32-bit values, and drops them.
bool DropValues(oxStreamIO& stream, cbSerializeTag& tag, u32 count)
{
    if ((u64)count * 4u > tag.GetBytesLeft())
        return false;
    for (u32 i = 0; i < count; ++i)
    {
        u32 value = 0;
        if (stream.SerializeU32(value) != 1)
            return false;
    }
    return true;
}

// A vector of 32-bit values (count, values) copied into counters index by index.
bool ReadCounters(oxStreamIO& stream, cbSerializeTag& tag, oxVector<u32>& counters)
{
    u32 count = 0;
    if (stream.SerializeU32(count) != 1 || (u64)count * 4u > tag.GetBytesLeft())
        return false;
    for (u32 i = 0; i < count; ++i)
    {
        u32 value = 0;
        if (stream.SerializeU32(value) != 1)
            return false;
        if (i < counters.size())
            counters[i] = value;
    }
    return true;
}

bool HasTownHallTag(const ceEntity* entity)
{
    const ceEntityPrototype* prototype = entity ? entity->GetPrototype() : nullptr;
    const ctTagContainer* tags = prototype ? prototype->GetTagContainer() : nullptr;
    return tags && tags->HasTag("TownHall");
}
} // namespace

bool stoTouristManager::SceneSerialize(oxStreamIO& stream, cbSave& save)
{
    if (!stream.IsLoading() || save.GetVersion() >= E_FIRST_SET_FILE_VERSION)
        return true;
    SetCurrentTouristSet(oxFixedString("GemSki"));
    if (m_pCurrentSet)
        return m_pCurrentSet->SceneSerialize(stream, save);
    return ReadLegacyChunk(stream, save);
}

bool stoTouristManager::ReadLegacyChunk(oxStreamIO& stream, cbSave& save)
{
    cbSerializeTag tag(stream, E_LEGACY_CHUNK_VERSION);
    const u16 v = tag.GetVersion();
    auto fail = [&](const char* what) {
        OX_ERROR(kLegacyModule, "stoTouristManager::SceneSerialize : %s", what);
        tag.Skip();
        return false;
    };
    if (!tag.IsValid() || v > E_LEGACY_CHUNK_VERSION)
        return fail("damaged tourism chunk");
    const u32 component = ceSaveTag::E_COMPONENT;
    if (v >= 10 && !stoSerializePointerList(stream, save, tag, m_vpTownHall, 0))
        return fail("the town-hall list runs past the chunk");
    if (v >= 9)
        save.SkipPointer();
    if (v >= 8)
    {
        u32 count = 0;
        if (stream.SerializeU32(count) != 1 || (u64)count * 4u > tag.GetBytesLeft())
            return fail("the worker statistics run past the chunk");
        m_vWorkerInfo.assign(count, stoWorkerInfo());
        for (stoWorkerInfo& info : m_vWorkerInfo)
            if (!info.Serialize(stream))
                return fail("a worker record cannot be read");
    }
    if (v >= 7 && !stoSerializePointerList(stream, save, tag, m_vpGemDomain, component))
        return fail("the gem-domain list runs past the chunk");
    if (v >= 6 && !m_TouristProfileRequest.Serialize(stream))
        return fail("the tourist profile request cannot be read");
    if (v >= 5 && !stoSerializePointerList(stream, save, tag, m_vpSmallCompany, component))
        return fail("the small-company list runs past the chunk");
    if (v >= 4 && (!stoSerializePointerList(stream, save, tag, m_vpJobProvider, component) ||
                   !stoSerializePointerList(stream, save, tag, m_vpWorker, component)))
        return fail("the job-provider or worker list runs past the chunk");
    if (v >= 3 && !stoSerializePointerList(stream, save, tag, m_vpBarrack, component))
        return fail("the barrack list runs past the chunk");
    if (v >= 2 && !stoSerializePointerList(stream, save, tag, m_vpActivity, component))
        return fail("the activity list runs past the chunk");
    if (v >= 1 &&
        (!ReadCounters(stream, tag, m_vNbEmigrantSinceStart) || !ReadCounters(stream, tag, m_vNbImmigrantSinceStart)))
        return fail("the tourist counters run past the chunk");
    if (!ceComponentManager::SceneSerialize(stream, save))
        return fail("the manager chunk cannot be read");
    u32 dropped = 0;
    if (!DropValues(stream, tag, oxRandom::E_STATE_WORDS + 1) || stream.SerializeU32(dropped) != 1 ||
        !DropValues(stream, tag, dropped))
        return fail("the random state runs past the chunk");
    if (!stoSerializePointerList(stream, save, tag, m_vpTourist, component) || !DropPointerList(stream, save, tag) ||
        !DropPointerList(stream, save, tag) || !stoSerializePointerList(stream, save, tag, m_vpHotel, component) ||
        !stoSerializePointerList(stream, save, tag, m_vpParkEntrance, component))
        return fail("a tourist, hotel or park-entrance list runs past the chunk");
    RepairWorkerInfos(v);
    return true;
}

void stoTouristManager::RepairWorkerInfos(u16 version)
{
    if (m_vWorkerInfo.size() < stoMAX_PROPERTY_TOURISTSET_WORKERINFOS)
        m_vWorkerInfo.resize(stoMAX_PROPERTY_TOURISTSET_WORKERINFOS);
    // Before version 8 the statistics come from the barracks, whose worker
    // records are counted again when the barracks enter the world.
    if (version < 8)
        for (stoWorkerInfo& info : m_vWorkerInfo)
            info.Clear();
    for (u32 i = 0; i < stoMAX_PROPERTY_TOURISTSET_WORKERINFOS; ++i)
    {
        stoWorkerInfo& info = m_vWorkerInfo[i];
        info.m_uMaxWorkers = std::max(info.m_uMaxWorkers, info.m_uCurrentWorkers);
        info.m_uAvailableWorkers = info.m_uMaxWorkers - info.m_uCurrentWorkers;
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
                entry = nullptr;
                ++foreign;
            }
    if (foreign)
        OX_ERROR(kLegacyModule, "stoTouristManager::Relink : %u saved references name another kind; they are dropped",
                 foreign);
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
    if (m_vpTownHall.empty())
        for (ceComponent* company : m_vpSmallCompany)
            if (company && HasTownHallTag(company->GetEntity()))
                m_vpTownHall.push_back(company->GetEntity());
    for (const Kind& kind : kinds)
        kind.list->erase(std::remove(kind.list->begin(), kind.list->end(), nullptr), kind.list->end());
}
