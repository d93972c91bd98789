// The tourism set's save chunk, the relink of its loaded lists and the worker
// statistics rebuilt from the barracks after a load.
#include <algorithm>

#include "cbSave.h"
#include "ceEntity.h"
#include "oxLog.h"
#include "oxStreamIO.h"
#include "stoCoGemCompany.h"
#include "stoCoGemDomain.h"
#include "stoCoGemTourismJobProvider.h"
#include "stoCoParkEntrance.h"
#include "stoCoTourist.h"
#include "stoCoWorkerBarrack.h"
#include "stoTouristSet.h"
#include "stoTouristSetChunk.h"

namespace
{
constexpr const char* kSaveModule = stoTouristSet::s_szModule;

// A vector of derived pointers does not convert to a vector of base pointers, so the list is
// copied with an upcast per item. Nulls are kept.
template <class T>
oxVector<ceComponent*> AsComponents(const oxVector<T*>& list)
{
    oxVector<ceComponent*> components;
    components.reserve(list.size());
    for (T* item : list)
        components.push_back(item);
    return components;
}

// The saved references in their order take the list's place: what entered it
// during the load (a component of another set included) goes. References of
// another kind are counted in foreign and dropped.
template <class T>
void Replace(stoComponentList<T>& list, const oxVector<ceComponent*>& saved, s32 type, u32& foreign)
{
    // Emptied even when saved is empty, so a saved empty list also wins over what the load put in.
    list.Clear();
    for (ceComponent* component : saved)
    {
        if (!component)
            continue;
        // The component must report the kind and also really be a T; failing either counts it as
        // foreign. A null reference was skipped above and is not counted.
        T* item = component->IsKindOf(type) ? dynamic_cast<T*>(component) : nullptr;
        if (item)
            list.Add(item);
        else
            ++foreign;
    }
}

// The counters zeroed, then the saved values copied in index by index as far as both go.
void LoadCounters(const oxVector<u32>& saved, oxVector<u32>& counters)
{
    // The size of counters never changes. With 3 counters, 5 saved values give the first 3, and 2
    // saved values leave the third at 0.
    std::fill(counters.begin(), counters.end(), 0u);
    for (size_t i = 0; i < saved.size() && i < counters.size(); ++i)
        counters[i] = saved[i];
}
} // namespace

// Saving copies the set into a chunk and writes it. Loading takes over the plain values at once,
// but keeps the pointer lists in m_pLoaded until ApplyLoadedChunk, because their references are
// not resolved yet.
bool stoTouristSet::SceneSerialize(oxStreamIO& stream, cbSave& save)
{
    const char* operation = "stoTouristSet::SceneSerialize";
    if (!stream.IsLoading())
    {
        // The worker statistics are not copied into the chunk, so they are written with a count of
        // 0; a load gets them from the barracks instead.
        stoTouristSetChunk chunk;
        chunk.m_vpTownHall = m_vpTownHall;
        chunk.m_vpGemDomain = AsComponents(m_vpGemDomain.Get());
        chunk.m_Profile = m_TouristProfileParams;
        chunk.m_vpGemCompany = AsComponents(m_vpGemCompany.Get());
        chunk.m_vpJobProvider = AsComponents(m_vpGemTourismJobProvider.Get());
        chunk.m_vpWorker = AsComponents(m_vpGemTourismWorker.Get());
        chunk.m_vpBarrack = AsComponents(m_vpWorkerBarrack.Get());
        chunk.m_vpActivity = AsComponents(m_vpTouristActivity.Get());
        chunk.m_vImmigrantSinceStart = m_vNbImmigrantSinceStartByRichness;
        chunk.m_vEmigrantSinceStart = m_vNbEmigrantSinceStartByRichness;
        chunk.m_vpTourist = AsComponents(m_vpTourist.Get());
        chunk.m_vpHotel = AsComponents(m_vpTouristHotel.Get());
        chunk.m_vpParkEntrance = AsComponents(m_vpParkEntrance.Get());
        return chunk.Serialize(stream, save, kSaveModule, operation, true);
    }
    // The references resolve into the chunk's lists, which stay where they are until Update.
    auto chunk = std::make_unique<stoTouristSetChunk>();
    // On a failure the set keeps its counters, its profile and any chunk loaded before, since none
    // of them has been touched yet.
    if (!chunk->Serialize(stream, save, kSaveModule, operation, true))
        return false;
    const u16 v = chunk->m_uVersion;
    // A version without these fields leaves the set's values as they are, instead of overwriting
    // them with the chunk's defaults.
    if (v >= 1)
    {
        LoadCounters(chunk->m_vImmigrantSinceStart, m_vNbImmigrantSinceStartByRichness);
        LoadCounters(chunk->m_vEmigrantSinceStart, m_vNbEmigrantSinceStartByRichness);
    }
    if (v >= 6)
        m_TouristProfileParams = chunk->m_Profile;
    ClearThisTurnCounters();
    m_pSavedObject = nullptr;
    // The statistics come from the barracks once the lists are relinked.
    m_vWorkerInfo.resize(std::max<size_t>(m_vWorkerInfo.size(), stoMAX_PROPERTY_TOURISTSET_WORKERINFOS));
    for (stoWorkerInfo& info : m_vWorkerInfo)
        info.Clear();
    // A chunk read before and not yet relinked goes: nothing resolves into it.
    if (m_pLoaded)
        m_pLoaded->CancelPending(save);
    // The assignment frees the older chunk, so the cancel has to come first: the save would
    // otherwise still hold addresses inside the freed lists.
    m_pLoaded = std::move(chunk);
    return true;
}

void stoTouristSet::DiscardLoadedChunk(cbSave& save)
{
    // Cancelled before the reset for the same reason as in SceneSerialize: the pending references
    // point into the storage that is about to be freed.
    if (m_pLoaded)
        m_pLoaded->CancelPending(save);
    m_pLoaded.reset();
}

void stoTouristSet::ApplyLoadedChunk()
{
    // Needs a loaded chunk, whose references the save has already resolved. Moving it out leaves
    // m_pLoaded null, so a chunk is applied once and freed on return.
    const std::unique_ptr<stoTouristSetChunk> chunk = std::move(m_pLoaded);
    const u16 v = chunk->m_uVersion;
    u32 foreign = 0;
    if (v >= 10)
    {
        m_vpTownHall.clear();
        // Nulls and repeats are dropped and the first order is kept: A, null, B, A becomes A, B.
        for (ceEntity* hall : chunk->m_vpTownHall)
            if (hall && std::find(m_vpTownHall.begin(), m_vpTownHall.end(), hall) == m_vpTownHall.end())
                m_vpTownHall.push_back(hall);
    }
    // The version tests match those of stoTouristSetChunk::Serialize. A list the version did not
    // have must not go through Replace, which would empty the set's own list.
    if (v >= 7)
        Replace(m_vpGemDomain, chunk->m_vpGemDomain, stoETourismComponent_GEMDOMAIN, foreign);
    if (v >= 5)
        Replace(m_vpGemCompany, chunk->m_vpGemCompany, stoETourismComponent_SMALLCOMPANY, foreign);
    if (v >= 4)
    {
        Replace(m_vpGemTourismJobProvider, chunk->m_vpJobProvider, stoETourismComponent_JOBPROVIDER, foreign);
        Replace(m_vpGemTourismWorker, chunk->m_vpWorker, stoETourismComponent_WORKER, foreign);
    }
    if (v >= 3)
        Replace(m_vpWorkerBarrack, chunk->m_vpBarrack, stoETourismComponent_BARRACK, foreign);
    if (v >= 2)
        Replace(m_vpTouristActivity, chunk->m_vpActivity, stoETourismComponent_ACTIVITY, foreign);
    // Present in every version, so these are replaced without a test.
    Replace(m_vpTourist, chunk->m_vpTourist, stoETourismComponent_TOURIST, foreign);
    Replace(m_vpTouristHotel, chunk->m_vpHotel, stoETourismComponent_HOTEL, foreign);
    Replace(m_vpParkEntrance, chunk->m_vpParkEntrance, stoETourismComponent_PARKENTRANCE, foreign);
    // One message for the whole chunk, with the number summed over the component lists.
    if (foreign > 0)
        OX_ERROR(kSaveModule, "stoTouristSet::Update : %u saved references name another kind; they are dropped",
                 foreign);
}

void stoTouristSet::RebuildWorkerStatistics()
{
    // Starts from zeroed records, so running this again does not count a barrack twice. The last
    // record is the total over the types.
    m_vWorkerInfo.assign(stoMAX_PROPERTY_TOURISTSET_WORKERINFOS, stoWorkerInfo());
    stoWorkerInfo& total = m_vWorkerInfo[stoMAX_PROPERTY_TOURISTSET_WORKERINFOS - 1];
    for (const stoCoWorkerBarrack* barrack : m_vpWorkerBarrack.Get())
    {
        if (!barrack)
            continue;
        for (const stoBarrackWorkerType& place : barrack->GetWorkerTypes())
        {
            const u32 type = place.GetTypeId();
            // A place linked to another set is left out. The type must stay below the constant
            // because type - 1 would otherwise reach the total's record: with 8 records, types 1
            // to 7 use indexes 0 to 6 and the total has 7.
            if (place.GetTouristSet() != this || type < 1 || type >= stoMAX_PROPERTY_TOURISTSET_WORKERINFOS)
                continue;
            const stoWorkerInfo counts(place.GetCurrentWorkers(), place.GetFree(), place.GetMaxWorkers());
            // Added to both records, so the total stays the sum of the types.
            m_vWorkerInfo[type - 1] += counts;
            total += counts;
        }
    }
}

bool stoTouristSet::IsListed(const ceComponent* component) const
{
    if (!component)
        return false;
    // The const is cast away only because the lists hold non-const pointers; the component is not
    // changed. The casts test its real class, so it reaches a list of another class as null.
    auto* any = const_cast<ceComponent*>(component);
    return HasHotel(component) || HasActivity(component) || HasWorker(component) ||
           m_vpParkEntrance.Contains(dynamic_cast<stoCoParkEntrance*>(any)) ||
           m_vpWorkerBarrack.Contains(dynamic_cast<stoCoWorkerBarrack*>(any)) ||
           m_vpTourist.Contains(dynamic_cast<stoCoTourist*>(any)) ||
           m_vpGemTourismJobProvider.Contains(dynamic_cast<stoCoGemTourismJobProvider*>(any)) ||
           m_vpGemCompany.Contains(dynamic_cast<stoCoGemCompany*>(any)) ||
           m_vpGemDomain.Contains(dynamic_cast<stoCoGemDomain*>(any));
}
