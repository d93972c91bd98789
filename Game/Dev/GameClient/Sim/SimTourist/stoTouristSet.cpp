/*
 * Keeps the tourism components of one set in a list per kind, and answers counts, averages and
 * lookups from those lists. A component enters and leaves by the type id of its pool; park
 * entrances, activities and leaving tourists are also announced to the listed gem domains. A load
 * comes in two steps: AddLoadedComponent puts references into the lists, nulls included, and
 * Update then applies a pending chunk, removes corrupted tourists, refreshes components and sweeps
 * the nulls out. Ignite gives the counters per richness level their size, on which their range
 * checks rest.
 */
#include "stoTouristSet.h"

#include <algorithm>
#include <typeinfo>

#include "ceEntity.h"
#include "ceEntityPrototype.h"
#include "ctTagContainer.h"
#include "oxLog.h"
#include "scuCultureManager.h"
#include "stoCoGemCompany.h"
#include "stoCoGemDomain.h"
#include "stoCoGemTourismJobProvider.h"
#include "stoCoTourist.h"
#include "stoCoParkEntrance.h"
#include "stoCoTouristActivity.h"
#include "stoCoTouristHotel.h"
#include "stoCoWorkerBarrack.h"
#include "stoTouristSetChunk.h"

namespace
{
constexpr const char* kSetModule = stoTouristSet::s_szModule;

// Gives -1 for a null component and for one that has no pool, so the switches below can take the
// result without a test.
s32 TypeOf(const ceComponent* component)
{
    const ceComponentPool* pool = component ? component->GetPool() : nullptr;
    return pool ? pool->GetTypeId() : -1;
}

bool HasPrototypeTag(const ceEntity* entity, const char* tag)
{
    const ceEntityPrototype* prototype = entity ? entity->GetPrototype() : nullptr;
    const ctTagContainer* tags = prototype ? prototype->GetTagContainer() : nullptr;
    return tags && tag && tags->HasTag(tag);
}

u32 Sum(const oxVector<u32>& counters)
{
    u32 total = 0;
    for (u32 value : counters)
        total += value;
    return total;
}

// dynamic_cast's answer, with the common case first: a component of exactly that
// class (its type's comparison, no walk of the class graph).
template <class T>
T* AsKind(ceComponent* component)
{
    // typeid on the object gives its real class, so an exact match makes the static_cast valid. A
    // derived class, another class or null goes on to dynamic_cast, and null comes back as null.
    if (component && typeid(*component) == typeid(T))
        return static_cast<T*>(component);
    return dynamic_cast<T*>(component);
}

// The component as the class its type id lists; one of another class is refused
// (logged) and left out.
template <class T>
T* AsListedKind(const char* operation, ceComponent* component)
{
    T* typed = AsKind<T>(component);
    if (component && !typed)
        OX_ERROR(kSetModule, "%s : component <%s> of type %d is of another class; it is not listed", operation,
                 component->GetTypeName(), TypeOf(component));
    return typed;
}

// Refreshes the listed components; one removed by an earlier refresh (the walk is
// over a copy) is passed over.
template <class T>
void RefreshAll(const stoComponentList<T>& list, cbSave* save)
{
    // A component that PostLoad adds to the list during the walk is not refreshed in this pass.
    // Contains is asked before the pointer is used, so a component that left the list is not
    // touched.
    const oxVector<T*> walk = list.Get();
    for (T* component : walk)
        if (component && list.Contains(component))
            component->PostLoad(save);
}
} // namespace

stoTouristSet::stoTouristSet() = default;
stoTouristSet::~stoTouristSet() { ForgetBarracks(); }

// Must run while the barracks are still listed, since it finds them through the list; Reset calls
// it just before the clear.
void stoTouristSet::ForgetBarracks()
{
    // Barracks outlive a set that is reset or destroyed: none keeps a link to it.
    for (stoCoWorkerBarrack* barrack : m_vpWorkerBarrack.Get())
        if (barrack)
            barrack->ForgetTouristSet(this);
}

// A culture manager with 0 levels gives 0 here, and the counters are then empty. That is why the
// reads by richness raise their upper bound to 1 and AddEmigrantValue tests for an empty vector.
u32 stoTouristSet::s_GetNbRichness()
{
    const scuCultureManager* cultures = scuCultureManager::s_FindInstance();
    return cultures ? cultures->GetNbRichness() : 4u;
}

bool stoTouristSet::Ignite(s32)
{
    const u32 levels = s_GetNbRichness();
    // The four vectors get the same length here, and later code checks an id against one of them
    // before it indexes its partner.
    for (oxVector<u32>* counters : {&m_vNbImmigrantThisTurnByRichness, &m_vNbEmigrantThisTurnByRichness,
                                    &m_vNbImmigrantSinceStartByRichness, &m_vNbEmigrantSinceStartByRichness})
        counters->assign(levels, 0u);
    m_vpTourist.Reserve(2000);
    m_vpTouristHotel.Reserve(50);
    m_vpParkEntrance.Reserve(50);
    m_vpTouristActivity.Reserve(50);
    m_vpWorkerBarrack.Reserve(50);
    m_vpGemTourismWorker.Reserve(200);
    // Reads the capacities reserved just above, so the order of the calls matters: at least 50 +
    // 50 = 100 places for job providers, and then at least 50 + 100 + 50 = 200 for companies.
    m_vpGemTourismJobProvider.Reserve(m_vpTouristActivity.Capacity() + m_vpTouristHotel.Capacity());
    m_vpGemCompany.Reserve(m_vpWorkerBarrack.Capacity() + m_vpGemTourismJobProvider.Capacity() + 50);
    m_vpGemDomain.Reserve(10);
    m_vpTownHall.reserve(10);
    m_vWorkerInfo.assign(stoMAX_PROPERTY_TOURISTSET_WORKERINFOS, stoWorkerInfo());
    m_bRemovingComponent = false;
    return true;
}

bool stoTouristSet::Stop() { return true; }

bool stoTouristSet::CanSave(s32) { return true; }

bool stoTouristSet::Reset(s32)
{
    m_vpTourist.Clear();
    m_vpTouristHotel.Clear();
    m_vpParkEntrance.Clear();
    m_vpTouristActivity.Clear();
    ForgetBarracks();
    m_vpWorkerBarrack.Clear();
    m_vpGemTourismJobProvider.Clear();
    m_vpGemTourismWorker.Clear();
    m_vpGemCompany.Clear();
    m_vpGemDomain.Clear();
    m_vpTownHall.clear();
    // The counters go to zero but keep their length, so richness ids stay valid after a reset.
    ClearSinceStartCounters();
    ClearThisTurnCounters();
    m_pSavedObject = nullptr;
    m_pLoaded.reset();
    return true;
}

// The type id picks the list, then AsListedKind confirms the class, since the id alone does not
// prove it. Types without a case are ignored.
void stoTouristSet::AddComponentToWorld(ceEntity*, ceComponent* component)
{
    const char* operation = "stoTouristSet::AddComponentToWorld";
    switch (TypeOf(component))
    {
    case stoETourismComponent_TOURIST:
        m_vpTourist.Add(AsListedKind<stoCoTourist>(operation, component));
        break;
    case stoETourismComponent_HOTEL:
        m_vpTouristHotel.Add(AsListedKind<stoCoTouristHotel>(operation, component));
        break;
    case stoETourismComponent_BARRACK:
        m_vpWorkerBarrack.Add(AsListedKind<stoCoWorkerBarrack>(operation, component));
        break;
    case stoETourismComponent_JOBPROVIDER:
        m_vpGemTourismJobProvider.Add(AsListedKind<stoCoGemTourismJobProvider>(operation, component));
        break;
    case stoETourismComponent_WORKER:
        m_vpGemTourismWorker.Add(AsListedKind<stoCoGemTourismWorker>(operation, component));
        break;
    case stoETourismComponent_PARKENTRANCE:
    case stoETourismComponent_ACTIVITY:
    {
        // The two kinds share a branch because both are announced to the gem domains. That happens
        // when Add accepts the component, so a refused one is not announced.
        const bool added = TypeOf(component) == stoETourismComponent_ACTIVITY
                               ? m_vpTouristActivity.Add(AsListedKind<stoCoTouristActivity>(operation, component))
                               : m_vpParkEntrance.Add(AsListedKind<stoCoParkEntrance>(operation, component));
        // Tourists join a domain when they book it, not when they arrive.
        if (added)
            for (stoCoGemDomain* domain : m_vpGemDomain.Get())
                if (domain)
                    domain->OnChildAdded(nullptr, component, nullptr);
        break;
    }
    case stoETourismComponent_SMALLCOMPANY:
        if (auto* company = AsListedKind<stoCoGemCompany>(operation, component))
            AddSmallCompany(company);
        break;
    case stoETourismComponent_GEMDOMAIN:
        if (auto* domain = AsListedKind<stoCoGemDomain>(operation, component))
            AddGemDomain(domain);
        break;
    default:
        break;
    }
}

void stoTouristSet::AddSmallCompany(stoCoGemCompany* company)
{
    if (!m_vpGemCompany.Add(company))
        return;
    ceEntity* entity = company->GetEntity();
    if (HasPrototypeTag(entity, "TownHall") &&
        std::find(m_vpTownHall.begin(), m_vpTownHall.end(), entity) == m_vpTownHall.end())
        m_vpTownHall.push_back(entity);
}

void stoTouristSet::AddGemDomain(stoCoGemDomain* domain)
{
    // The assertion reports the duplicate; the test after it is what keeps the domain out.
    OX_ASSERT_TEXT((nullptr == GetGemDomainByName(domain->GetName())), kSetModule,
                   "( NULL == GetGemDomainByName( _pCoGemDomain->GetPrototype()->GetName() ) )",
                   "%s : there is already a gem domain named %s", "stoTouristSet::AddGemDomain",
                   domain->GetName().c_str());
    // A name is listed once: the second domain of a name is left out.
    if (GetGemDomainByName(domain->GetName()) || !m_vpGemDomain.Add(domain))
        return;
    // The domain is listed by now, so park entrances and activities that arrive later reach it
    // through the OnChildAdded calls of AddComponentToWorld.
    domain->RegisterMatchingChildren();
}

// The town hall entry goes first, whatever kind of component leaves. The kind's branch then cuts
// the links held by others and notes in listed whether the component was in its list, and the
// domains are told last.
void stoTouristSet::RemoveComponentFromWorld(ceEntity* entity, ceComponent* component)
{
    auto hall = std::find(m_vpTownHall.begin(), m_vpTownHall.end(), entity);
    if (entity && hall != m_vpTownHall.end())
        m_vpTownHall.erase(hall);
    // Stays raised for the whole removal and is lowered by the last line, so an early return added
    // in between would leave it set.
    m_bRemovingComponent = true;
    const s32 type = TypeOf(component);
    bool listed = false;
    switch (type)
    {
    case stoETourismComponent_TOURIST:
        // It leaves its hotel and its park entrances' visitor lists first.
        if (auto* tourist = AsKind<stoCoTourist>(component); tourist && m_vpTourist.Remove(tourist))
        {
            listed = true;
            tourist->LeaveAll();
        }
        break;
    case stoETourismComponent_HOTEL:
        // Its tourists let go of it before it leaves the set.
        if (auto* hotel = dynamic_cast<stoCoTouristHotel*>(component))
        {
            hotel->ReleaseTourists();
            listed = m_vpTouristHotel.Remove(hotel);
        }
        break;
    case stoETourismComponent_PARKENTRANCE:
        // No tourist keeps it in its days, and it keeps no visitor.
        if (auto* entrance = dynamic_cast<stoCoParkEntrance*>(component))
        {
            // The tourists are walked whether or not the entrance was listed, so no listed tourist
            // is passed over.
            listed = m_vpParkEntrance.Remove(entrance);
            for (stoCoTourist* tourist : m_vpTourist.Get())
                if (tourist)
                    tourist->ForgetParkEntrance(entrance);
            entrance->ClearTourists();
        }
        break;
    case stoETourismComponent_ACTIVITY:
        if (auto* activity = dynamic_cast<stoCoTouristActivity*>(component))
        {
            listed = m_vpTouristActivity.Remove(activity);
            for (stoCoTourist* tourist : m_vpTourist.Get())
                if (tourist)
                    tourist->ForgetActivity(activity);
        }
        break;
    case stoETourismComponent_BARRACK:
        // Its workers move to the other barracks (or are dismissed) before it leaves.
        if (auto* barrack = dynamic_cast<stoCoWorkerBarrack*>(component))
        {
            // During a scene teardown the workers are not moved; the barrack just leaves the list.
            // The same test guards the job provider's branch.
            if (m_vpWorkerBarrack.Contains(barrack) && !m_bSceneTeardown)
            {
                m_bReleasingForRemoval = true;
                barrack->ReleaseWorkers();
                m_bReleasingForRemoval = false;
            }
            listed = m_vpWorkerBarrack.Remove(barrack);
        }
        break;
    case stoETourismComponent_JOBPROVIDER:
        // Its workers leave their barracks and the world before it leaves.
        if (auto* provider = dynamic_cast<stoCoGemTourismJobProvider*>(component))
        {
            if (m_vpGemTourismJobProvider.Contains(provider) && !m_bSceneTeardown)
            {
                m_bReleasingForRemoval = true;
                provider->ReleaseAllWorkers();
                m_bReleasingForRemoval = false;
            }
            listed = m_vpGemTourismJobProvider.Remove(provider);
        }
        break;
    case stoETourismComponent_WORKER:
        ForgetLeavingWorker(component);
        listed = m_vpGemTourismWorker.Remove(dynamic_cast<stoCoGemTourismWorker*>(component));
        break;
    case stoETourismComponent_SMALLCOMPANY:
        listed = m_vpGemCompany.Remove(dynamic_cast<stoCoGemCompany*>(component));
        break;
    case stoETourismComponent_GEMDOMAIN:
        if (auto* domain = dynamic_cast<stoCoGemDomain*>(component); domain && m_vpGemDomain.Remove(domain))
            domain->DetachChildren();
        break;
    default:
        break;
    }
    // Members leave their domains.
    if (listed && (type == stoETourismComponent_PARKENTRANCE || type == stoETourismComponent_ACTIVITY ||
                   type == stoETourismComponent_TOURIST))
        for (stoCoGemDomain* domain : m_vpGemDomain.Get())
        {
            OX_ASSERT_TEXT((nullptr != domain), kSetModule, "( NULL != pCoDomain )",
                           "stoTouristManager::GetGemDomainByName : NULL gem domain component found");
            if (domain)
                domain->OnChildRemoved(entity, component);
        }
    m_bRemovingComponent = false;
}

namespace
{
// A loaded reference into its list: null kept as the list's one null entry, a
// component of another class refused (logged).
template <class T>
bool AddLoadedKind(stoComponentList<T>& list, ceComponent* component)
{
    T* typed = AsListedKind<T>("stoTouristSet::AddLoadedComponent", component);
    // With a null component typed is null too and the null is passed to the list; with a component
    // of another class typed is null but component is not, and the answer is false.
    return (typed || !component) && list.AddLoaded(typed);
}
} // namespace

// Fills the lists and nothing else: no domain is told and no town hall is noted. Update rebuilds
// the halls from the companies when none is listed.
bool stoTouristSet::AddLoadedComponent(s32 typeId, ceComponent* component)
{
    // A reference must resolve to the kind of its list; null passes, because Update counts the
    // nulls and removes them.
    if (component && TypeOf(component) != typeId)
        return false;
    switch (typeId)
    {
    case stoETourismComponent_TOURIST:
        return AddLoadedKind(m_vpTourist, component);
    case stoETourismComponent_HOTEL:
        return AddLoadedKind(m_vpTouristHotel, component);
    case stoETourismComponent_PARKENTRANCE:
        return AddLoadedKind(m_vpParkEntrance, component);
    case stoETourismComponent_ACTIVITY:
        return AddLoadedKind(m_vpTouristActivity, component);
    case stoETourismComponent_BARRACK:
        return AddLoadedKind(m_vpWorkerBarrack, component);
    case stoETourismComponent_JOBPROVIDER:
        return AddLoadedKind(m_vpGemTourismJobProvider, component);
    case stoETourismComponent_WORKER:
        return AddLoadedKind(m_vpGemTourismWorker, component);
    case stoETourismComponent_SMALLCOMPANY:
        return AddLoadedKind(m_vpGemCompany, component);
    case stoETourismComponent_GEMDOMAIN:
        return AddLoadedKind(m_vpGemDomain, component);
    default:
        return false;
    }
}

void stoTouristSet::Update(cbSave* save)
{
    // Read before ApplyLoadedChunk, because the answer is needed again after the refreshes,
    // whatever that call does with m_pLoaded.
    const bool loaded = m_pLoaded != nullptr;
    if (loaded)
        ApplyLoadedChunk();
    // Collected first because RemoveTourist may change the list being walked. Contains is asked
    // again in case one removal has taken a later tourist with it.
    oxVector<stoCoTourist*> corrupted;
    for (stoCoTourist* tourist : m_vpTourist.Get())
        if (tourist && tourist->IsCorrupted())
            corrupted.push_back(tourist);
    for (stoCoTourist* tourist : corrupted)
        if (m_vpTourist.Contains(tourist))
            RemoveTourist(tourist);
    RefreshAll(m_vpTouristHotel, save);
    RefreshAll(m_vpParkEntrance, save);
    RefreshAll(m_vpTouristActivity, save);
    RefreshAll(m_vpWorkerBarrack, save);
    RefreshAll(m_vpGemDomain, save);
    RefreshAll(m_vpGemCompany, save);
    RefreshAll(m_vpGemTourismJobProvider, save);
    // The barracks linked again by their refresh: the statistics are theirs once.
    if (loaded)
        RebuildWorkerStatistics();
    // Halls already listed are kept. The rebuild appends without a duplicate check, so it must
    // start from an empty list.
    if (m_vpTownHall.empty())
        RebuildTownHalls();
    // The nulls stay until here, since the steps above test for them, and the sum is for one
    // message.
    const u32 nulls = m_vpTourist.RemoveNull() + m_vpTouristHotel.RemoveNull() + m_vpParkEntrance.RemoveNull() +
                      m_vpTouristActivity.RemoveNull() + m_vpWorkerBarrack.RemoveNull() +
                      m_vpGemTourismJobProvider.RemoveNull() + m_vpGemTourismWorker.RemoveNull() +
                      m_vpGemCompany.RemoveNull() + m_vpGemDomain.RemoveNull();
    if (nulls > 0)
        OX_WARNING(kSetModule, "stoTouristSet::Update : %u null entries passed over", nulls);
}

void stoTouristSet::RebuildTownHalls()
{
    for (stoCoGemCompany* company : m_vpGemCompany.Get())
        if (company && HasPrototypeTag(company->GetEntity(), "TownHall"))
            m_vpTownHall.push_back(company->GetEntity());
}

// Raising the size to at least 1 keeps the clamp's bounds in order. With 4 counters, id 0 gives 0,
// id 3 gives 2 and id 9 gives 3. Empty counters give 0, which is no valid index, so the caller
// must rule them out.
u32 stoTouristSet::RichnessIndex(const oxVector<u32>& counters, u32 richnessId)
{
    const u32 id = std::clamp<u32>(richnessId, 1u, (u32)std::max<size_t>(counters.size(), 1));
    return id - 1;
}

u32 stoTouristSet::CheckRichness(const char* operation, const oxVector<u32>& counters, u32 richnessId) const
{
    // The index of a valid id; the size of the counters for one outside them.
    if (richnessId >= 1 && richnessId <= counters.size())
        return richnessId - 1;
    OX_WARNING(kSetModule, "%s : richness id %u outside 1 to %u", operation, richnessId, (u32)counters.size());
    return (u32)counters.size();
}

void stoTouristSet::AddImmigrantValue(u32 richnessId, u32 count)
{
    OX_ASSERT_TEXT((richnessId > 0), kSetModule, "_uRichnessId>0", "AddImmigrantValue : Invalid RichnessId <%d> ",
                   (s32)richnessId);
    OX_ASSERT_TEXT((richnessId <= m_vNbImmigrantThisTurnByRichness.size()), kSetModule,
                   "_uRichnessId<=m_vNbImmigrantThisTurnByRichness.size()",
                   "AddImmigrantValue : Invalid RichnessId <%d> ", (s32)richnessId);
    // The assertions report a bad id, and this return keeps it from the indexing. One check covers
    // both vectors because Ignite gives them the same length.
    if (richnessId == 0 || richnessId > m_vNbImmigrantThisTurnByRichness.size())
        return;
    m_vNbImmigrantThisTurnByRichness[richnessId - 1] += count;
    m_vNbImmigrantSinceStartByRichness[richnessId - 1] += count;
}

void stoTouristSet::AddEmigrantValue(u32 richnessId, u32 count)
{
    // The clamp is bound by the levels the counters were sized to.
    if (m_vNbEmigrantThisTurnByRichness.empty())
    {
        OX_WARNING(kSetModule, "AddEmigrantValue : the set has no richness levels; %u emigrants not counted", count);
        return;
    }
    // An id of 0 counts as 1; one past the levels as the last (logged).
    const u32 index = RichnessIndex(m_vNbEmigrantThisTurnByRichness, richnessId);
    if (richnessId > m_vNbEmigrantThisTurnByRichness.size())
        OX_WARNING(kSetModule, "AddEmigrantValue : richness id %u counted as %u", richnessId, index + 1);
    m_vNbEmigrantThisTurnByRichness[index] += count;
    m_vNbEmigrantSinceStartByRichness[index] += count;
}

// Defines two overloads per counter: by richness, where an id outside the levels logs a warning
// and reads 0, and without argument, the sum over the levels. #Name puts the method's name into
// the warning.
#define STO_RICHNESS_READ(Name, Vector)                                               \
    u32 stoTouristSet::Name(u32 richnessId) const                                     \
    {                                                                                 \
        const u32 index = CheckRichness("stoTouristSet::" #Name, Vector, richnessId); \
        return index < Vector.size() ? Vector[index] : 0u;                            \
    }                                                                                 \
    u32 stoTouristSet::Name() const { return Sum(Vector); }
STO_RICHNESS_READ(GetNbImmigrantThisTurn, m_vNbImmigrantThisTurnByRichness)
STO_RICHNESS_READ(GetNbEmigrantThisTurn, m_vNbEmigrantThisTurnByRichness)
STO_RICHNESS_READ(GetNbImmigrantSinceStart, m_vNbImmigrantSinceStartByRichness)
STO_RICHNESS_READ(GetNbEmigrantSinceStart, m_vNbEmigrantSinceStartByRichness)
#undef STO_RICHNESS_READ

void stoTouristSet::ClearSinceStartCounters()
{
    // Writes zeros in place; emptying the vectors instead would make each id invalid until they
    // are sized again.
    std::fill(m_vNbImmigrantSinceStartByRichness.begin(), m_vNbImmigrantSinceStartByRichness.end(), 0u);
    std::fill(m_vNbEmigrantSinceStartByRichness.begin(), m_vNbEmigrantSinceStartByRichness.end(), 0u);
}

void stoTouristSet::ClearThisTurnCounters()
{
    std::fill(m_vNbImmigrantThisTurnByRichness.begin(), m_vNbImmigrantThisTurnByRichness.end(), 0u);
    std::fill(m_vNbEmigrantThisTurnByRichness.begin(), m_vNbEmigrantThisTurnByRichness.end(), 0u);
}

// The asked id and each tourist's id go through the same clamp, so every tourist falls in one
// level. With 4 levels, a tourist of richness 7 counts at level 4 and one of 0 at level 1, and the
// counts over the levels add up to the listed tourists.
u32 stoTouristSet::GetNbTouristsOfRichness(u32 richnessId) const
{
    const u32 levels = std::max(GetNbRichnessLevels(), 1u);
    const u32 id = std::clamp(richnessId, 1u, levels);
    u32 count = 0;
    for (const stoCoTourist* tourist : m_vpTourist.Get())
        if (tourist && std::clamp(tourist->GetRichnessId(), 1u, levels) == id)
            ++count;
    return count;
}

namespace
{
// A richnessId of 0 takes all tourists and leaves levels unused, which is why the overall averages
// can pass 1 for it. Satisfactions of 40 and 80 average 60; with no tourist counted the answer is
// 100, which also avoids a division by zero.
template <class Read>
f32 AverageOf(const oxVector<stoCoTourist*>& tourists, u32 richnessId, u32 levels, Read read)
{
    f32 sum = 0.0f;
    u32 counted = 0;
    for (const stoCoTourist* tourist : tourists)
        if (tourist && (richnessId == 0 || std::clamp(tourist->GetRichnessId(), 1u, levels) == richnessId))
        {
            sum += read(*tourist);
            ++counted;
        }
    return counted ? sum / (f32)counted : 100.0f;
}
f32 StayOf(const stoCoTourist& tourist) { return tourist.GetStaySatisfaction(); }
f32 HotelOf(const stoCoTourist& tourist) { return tourist.GetHotelSatisfaction(); }
} // namespace

f32 stoTouristSet::GetAverageStaySatisfaction() const { return AverageOf(m_vpTourist.Get(), 0, 1, StayOf); }
f32 stoTouristSet::GetAverageHotelSatisfaction() const { return AverageOf(m_vpTourist.Get(), 0, 1, HotelOf); }
// The clamp comes before AverageOf, so an id of 0 asks for level 1 and not for all tourists.
f32 stoTouristSet::GetAverageStaySatisfaction(u32 richnessId) const
{
    const u32 levels = std::max(GetNbRichnessLevels(), 1u);
    return AverageOf(m_vpTourist.Get(), std::clamp(richnessId, 1u, levels), levels, StayOf);
}
f32 stoTouristSet::GetAverageHotelSatisfaction(u32 richnessId) const
{
    const u32 levels = std::max(GetNbRichnessLevels(), 1u);
    return AverageOf(m_vpTourist.Get(), std::clamp(richnessId, 1u, levels), levels, HotelOf);
}

stoCoGemDomain* stoTouristSet::GetGemDomainByName(const oxFixedString& name) const
{
    for (stoCoGemDomain* domain : m_vpGemDomain.Get())
    {
        OX_ASSERT_TEXT((nullptr != domain), kSetModule, "( NULL != pCoDomain )",
                       "stoTouristManager::GetGemDomainByName : NULL gem domain component found");
        if (domain && domain->GetName() == name)
            return domain;
    }
    return nullptr;
}

// The loop runs on after a match, so the last listed hall with the tag wins. TownHall is tested
// again beside the tag; a null tag matches nothing.
ceEntity* stoTouristSet::GetTownHallByTag(const char* tag) const
{
    ceEntity* found = nullptr;
    for (ceEntity* hall : m_vpTownHall)
        if (HasPrototypeTag(hall, "TownHall") && HasPrototypeTag(hall, tag))
            found = hall;
    return found;
}

// An entity belongs to a domain when its activity or its park entrance is a member of one; either
// is enough.
bool stoTouristSet::HasParentDomain(ceEntity* entity) const
{
    if (!entity)
        return false;
    for (s32 type : {(s32)stoETourismComponent_ACTIVITY, (s32)stoETourismComponent_PARKENTRANCE})
        if (const ceComponent* member = entity->GetComponent(type))
            for (const stoCoGemDomain* domain : m_vpGemDomain.Get())
                if (domain && domain->HasMember(member))
                    return true;
    return false;
}

void stoTouristSet::UpdateCashFlow()
{
    for (stoCoGemCompany* company : m_vpGemCompany.Get())
    {
        OX_ASSERT_TEXT((nullptr != company), kSetModule, "( NULL != pCoGemCompany)",
                       "stoTouristManager::UpdateCashFlow : found NULL stoCoGemCompany pointer");
        // A company inside a domain is left out of the update, yet stays in the list and is
        // reached by ResetCashFlow.
        if (company && !HasParentDomain(company->GetEntity()))
            company->UpdateCashFlow();
    }
}

void stoTouristSet::ResetCashFlow()
{
    for (stoCoGemCompany* company : m_vpGemCompany.Get())
    {
        OX_ASSERT_TEXT((nullptr != company), kSetModule, "( NULL != pCoGemCompany)",
                       "stoTouristManager::ResetCashFlow : found NULL stoCoGemCompany pointer");
        if (company)
            company->ResetCashFlow();
    }
}

// The reference to an array of 4 makes the compiler reject any other length, so the copy needs no
// size test.
void stoTouristSet::SetWorkersInfluence(bool enabled, const u32 (&weights)[4])
{
    m_bWorkersInfluenceOnTouristCapacity = enabled;
    std::copy(std::begin(weights), std::end(weights), m_auWorkersWeight);
}

void stoTouristSet::GetWorkersInfluence(bool& enabled, u32 (&weights)[4]) const
{
    enabled = m_bWorkersInfluenceOnTouristCapacity;
    std::copy(std::begin(m_auWorkersWeight), std::end(m_auWorkersWeight), weights);
}
