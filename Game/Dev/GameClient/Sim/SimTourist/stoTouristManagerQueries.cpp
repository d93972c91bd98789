// The tourism manager's queries and commands, answered by the current set or,
// without one, from the manager's own fields.
#include <algorithm>

#include "oxLog.h"
#include "stoCoGemDomain.h"
#include "stoTouristManager.h"
#include "stoTouristSet.h"

// Each count comes from one source: the current set, or the manager's own list when no set is
// current. The two are not added up, so entries left in the own lists do not show while a set is
// current.
#define STO_COUNT(Name, OwnList) \
    u32 stoTouristManager::Name() const { return m_pCurrentSet ? m_pCurrentSet->Name() : (u32)OwnList.size(); }
STO_COUNT(GetNbTourists, m_vpTourist)
STO_COUNT(GetNbHotels, m_vpHotel)
STO_COUNT(GetNbActivities, m_vpActivity)
STO_COUNT(GetNbBarracks, m_vpBarrack)
STO_COUNT(GetNbJobProviders, m_vpJobProvider)
STO_COUNT(GetNbWorkers, m_vpWorker)
STO_COUNT(GetNbSmallCompanies, m_vpSmallCompany)
STO_COUNT(GetNbGemDomains, m_vpGemDomain)
#undef STO_COUNT

u32 stoTouristManager::OwnCounter(const oxVector<u32>& counters, u32 richnessId) const
{
    // An empty vector must leave here: the clamp below would get an upper bound of 0 under its
    // lower bound of 1.
    if (counters.empty())
        return 0;
    // Ids outside the levels read the nearest one. With 4 counters, id 0 reads index 0, id 3 index
    // 2 and id 9 index 3.
    return counters[std::clamp<u32>(richnessId, 1u, (u32)counters.size()) - 1];
}

// Dereferences m_pCurrentSet without a test, so a caller must have checked it; the per-richness
// reads do so in the condition of their ternary. The clamp also spares them the set's own answer
// to an id outside its levels, a warning and 0.
u32 stoTouristManager::SetRichness(u32 richnessId) const
{
    // The manager's reads clamp the id into the current set's levels.
    return std::clamp<u32>(richnessId, 1u, std::max(m_pCurrentSet->GetNbRichnessLevels(), 1u));
}

u32 stoTouristManager::GetNbImmigrantSinceStart() const
{
    // The totals have no fallback: without a set they are 0, even where the own counters loaded
    // from an older save hold values. The reads by richness do fall back to those counters.
    return m_pCurrentSet ? m_pCurrentSet->GetNbImmigrantSinceStart() : 0u;
}
u32 stoTouristManager::GetNbImmigrantSinceTurnStart() const
{
    return m_pCurrentSet ? m_pCurrentSet->GetNbImmigrantThisTurn() : 0u;
}
u32 stoTouristManager::GetNbEmigrantSinceStart() const
{
    return m_pCurrentSet ? m_pCurrentSet->GetNbEmigrantSinceStart() : 0u;
}
u32 stoTouristManager::GetNbEmigrantSinceTurnStart() const
{
    return m_pCurrentSet ? m_pCurrentSet->GetNbEmigrantThisTurn() : 0u;
}
u32 stoTouristManager::GetNbImmigrantSinceStartOfRichness(u32 richnessId) const
{
    return m_pCurrentSet ? m_pCurrentSet->GetNbImmigrantSinceStart(SetRichness(richnessId))
                         : OwnCounter(m_vNbImmigrantSinceStart, richnessId);
}
u32 stoTouristManager::GetNbImmigrantSinceTurnStartOfRichness(u32 richnessId) const
{
    return m_pCurrentSet ? m_pCurrentSet->GetNbImmigrantThisTurn(SetRichness(richnessId))
                         : OwnCounter(m_vNbImmigrantThisTurn, richnessId);
}
u32 stoTouristManager::GetNbEmigrantSinceStartOfRichness(u32 richnessId) const
{
    return m_pCurrentSet ? m_pCurrentSet->GetNbEmigrantSinceStart(SetRichness(richnessId))
                         : OwnCounter(m_vNbEmigrantSinceStart, richnessId);
}
u32 stoTouristManager::GetNbEmigrantSinceTurnStartOfRichness(u32 richnessId) const
{
    return m_pCurrentSet ? m_pCurrentSet->GetNbEmigrantThisTurn(SetRichness(richnessId))
                         : OwnCounter(m_vNbEmigrantThisTurn, richnessId);
}

void stoTouristManager::AddImmigrantValue(u32 richnessId, u32 count)
{
    // The id goes through unclamped: the set asserts on 0 and on an id above its levels, and then
    // counts nothing.
    if (m_pCurrentSet)
        m_pCurrentSet->AddImmigrantValue(richnessId, count);
}

void stoTouristManager::AddEmigrantValue(u32 richnessId, u32 count)
{
    // Emigrants differ from immigrants in the set: an id of 0 counts at level 1 and one above the
    // levels at the last, so no emigrant is lost unless the set has no levels.
    if (m_pCurrentSet)
        m_pCurrentSet->AddEmigrantValue(richnessId, count);
}

void stoTouristManager::ResetCountersSinceStart()
{
    // The set's immigrant and emigrant counters go to zero together; the manager's own vectors are
    // left as they are.
    if (m_pCurrentSet)
        m_pCurrentSet->ClearSinceStartCounters();
}

void stoTouristManager::ResetCountersOfTurn()
{
    if (m_pCurrentSet)
        m_pCurrentSet->ClearThisTurnCounters();
}

u32 stoTouristManager::GetNbTouristsOfRichness(u32 richnessId) const
{
    return m_pCurrentSet ? m_pCurrentSet->GetNbTouristsOfRichness(richnessId) : 0u;
}
f32 stoTouristManager::GetAverageStaySatisfaction() const
{
    // A result of 0 without a set differs from that of a set without tourists, whose averages are
    // 100.
    return m_pCurrentSet ? m_pCurrentSet->GetAverageStaySatisfaction() : 0.0f;
}
f32 stoTouristManager::GetAverageStaySatisfactionOfRichness(u32 richnessId) const
{
    return m_pCurrentSet ? m_pCurrentSet->GetAverageStaySatisfaction(richnessId) : 0.0f;
}
f32 stoTouristManager::GetAverageHotelSatisfaction() const
{
    return m_pCurrentSet ? m_pCurrentSet->GetAverageHotelSatisfaction() : 0.0f;
}
f32 stoTouristManager::GetAverageHotelSatisfactionOfRichness(u32 richnessId) const
{
    return m_pCurrentSet ? m_pCurrentSet->GetAverageHotelSatisfaction(richnessId) : 0.0f;
}

void stoTouristManager::GetActivityWorkersInfluence(bool& enabled, u32 (&weights)[4]) const
{
    // Without a set neither argument is written, so the caller must give them values beforehand.
    if (m_pCurrentSet)
        m_pCurrentSet->GetWorkersInfluence(enabled, weights);
}
void stoTouristManager::SetActivityWorkersInfluence(bool enabled, const u32 (&weights)[4])
{
    if (m_pCurrentSet)
        m_pCurrentSet->SetWorkersInfluence(enabled, weights);
}
f32 stoTouristManager::GetLowSlotFillRate() const { return m_pCurrentSet ? m_pCurrentSet->GetLowSlotFillRate() : 0.0f; }
void stoTouristManager::SetLowSlotFillRate(f32 rate)
{
    if (m_pCurrentSet)
        m_pCurrentSet->SetLowSlotFillRate(rate);
}
bool stoTouristManager::GetShowCompanyDifficultyIcon() const
{
    return m_pCurrentSet && m_pCurrentSet->GetShowCompanyDifficultyIcon();
}
void stoTouristManager::SetShowCompanyDifficultyIcon(bool show)
{
    if (m_pCurrentSet)
        m_pCurrentSet->SetShowCompanyDifficultyIcon(show);
}
bool stoTouristManager::IsDebugAllSlotsAvailable() const
{
    return m_pCurrentSet && m_pCurrentSet->IsDebugAllSlotsAvailable();
}
const stoTouristProfileRequest& stoTouristManager::GetTouristProfileRequest() const
{
    // The reference answers for the set current at this moment; after a change of set, call again
    // instead of keeping it.
    return m_pCurrentSet ? m_pCurrentSet->GetTouristProfileParams() : m_TouristProfileRequest;
}
void stoTouristManager::SetTouristProfileRequest(const stoTouristProfileRequest& request)
{
    // Without a set the request is dropped and m_TouristProfileRequest, which a legacy load may
    // have filled, stays unchanged.
    if (m_pCurrentSet)
        m_pCurrentSet->SetTouristProfileParams(request);
}

stoCoGemDomain* stoTouristManager::GetGemDomainByName(const oxFixedString& name) const
{
    return m_pCurrentSet ? m_pCurrentSet->GetGemDomainByName(name) : nullptr;
}
bool stoTouristManager::GetGemDomainLuaInfo(const oxFixedString& name, lua_State* state, s32 tableIndex) const
{
    if (!m_pCurrentSet)
    {
        OX_ERROR("SIMTOURIST", "stoTouristManager::GetGemDomainLuaInfo : %s domain does not exist.", name.c_str());
        return false;
    }
    return m_pCurrentSet->GetGemDomainLuaInfo(name, state, tableIndex);
}
ceEntity* stoTouristManager::GetTownHallWithTag(const char* tag) const
{
    // When several halls carry the tag, the set returns the last one listed; a null tag matches
    // none.
    return m_pCurrentSet ? m_pCurrentSet->GetTownHallByTag(tag) : nullptr;
}
void stoTouristManager::UpdateCashFlow()
{
    // The set skips companies whose entity belongs to a listed gem domain; ResetCashFlow makes no
    // such exception.
    if (m_pCurrentSet)
        m_pCurrentSet->UpdateCashFlow();
}
void stoTouristManager::ResetCashFlow()
{
    if (m_pCurrentSet)
        m_pCurrentSet->ResetCashFlow();
}
void stoTouristManager::StatsAddMaxWorker(u32 typeId, u32 count)
{
    // The four statistics commands change the set's figures. Without a set they have no effect,
    // and the manager's own m_vWorkerInfo, as loaded or rebuilt, is not touched.
    if (m_pCurrentSet)
        m_pCurrentSet->StatsAddMaxWorker(typeId, count);
}
void stoTouristManager::StatsRemoveMaxWorker(u32 typeId, u32 count)
{
    if (m_pCurrentSet)
        m_pCurrentSet->StatsRemoveMaxWorker(typeId, count);
}
void stoTouristManager::StatsAddCurrentWorker(u32 typeId, u32 count)
{
    if (m_pCurrentSet)
        m_pCurrentSet->StatsAddCurrentWorker(typeId, count);
}
void stoTouristManager::StatsRemoveCurrentWorker(u32 typeId, u32 count)
{
    if (m_pCurrentSet)
        m_pCurrentSet->StatsRemoveCurrentWorker(typeId, count);
}
void stoTouristManager::RelocateWorkers(u32 count, stoBarrackWorkerType* place)
{
    if (m_pCurrentSet)
        m_pCurrentSet->RelocateWorkers(count, place);
}
ceEntity* stoTouristManager::CreateNewGemTourismWorker(u32 typeId, stoCoGemTourismJobProvider* provider)
{
    return m_pCurrentSet ? m_pCurrentSet->CreateNewGemTourismWorker(typeId, provider) : nullptr;
}
void stoTouristManager::HireAllWorkers(stoCoGemTourismJobProvider* provider)
{
    if (m_pCurrentSet)
        m_pCurrentSet->HireWorkers(provider);
}
bool stoTouristManager::RemoveOneWorker(u32 typeId, stoCoGemTourismJobProvider* provider)
{
    return m_pCurrentSet && m_pCurrentSet->DismissOneWorker(typeId, provider);
}
void stoTouristManager::RemoveAllWorkers(stoCoGemTourismJobProvider* provider)
{
    if (m_pCurrentSet)
        m_pCurrentSet->DismissAllWorkers(provider);
}
void stoTouristManager::ReleaseWorkersOfType(u32 typeId, stoCoGemTourismJobProvider* provider)
{
    if (m_pCurrentSet)
        m_pCurrentSet->ReleaseWorkers(typeId, provider);
}
ceEntity* stoTouristManager::CreateTourist(u32 richnessId)
{
    return m_pCurrentSet ? m_pCurrentSet->CreateTourist(richnessId) : nullptr;
}
void stoTouristManager::SetTouristHotel(stoCoTourist* tourist, ceComponent* hotel)
{
    if (m_pCurrentSet)
        m_pCurrentSet->SetTouristHotel(tourist, hotel);
}
void stoTouristManager::CheckOutTourist(stoCoTourist* tourist)
{
    // RelinkOwnLists reaches this for corrupted tourists and tests for a current set first,
    // because without one the call does nothing.
    if (m_pCurrentSet)
        m_pCurrentSet->RemoveTourist(tourist);
}
void stoTouristManager::CollectHotelsOfCompany(const sgmCompany* company, oxVector<ceComponent*>& hotels) const
{
    if (!m_pCurrentSet)
        return;
    // The set fills a vector of the concrete hotel class, which cannot be passed as a vector of
    // ceComponent pointers; hence the temporary, whose pointers convert one by one on insertion.
    // Hotels already in the caller's vector stay in front.
    oxVector<stoCoTouristHotel*> typed;
    m_pCurrentSet->GetHotelsOfCompany(company, typed);
    hotels.insert(hotels.end(), typed.begin(), typed.end());
}
u32 stoTouristManager::GetNbTouristsInGemHotels(const oxFixedString& gemName) const
{
    return m_pCurrentSet ? m_pCurrentSet->GetNbTouristsInCompanyHotels(gemName) : 0u;
}
u32 stoTouristManager::GetNbTouristsInGemHotelsOfRichness(const oxFixedString& gemName, u32 richnessId) const
{
    return m_pCurrentSet ? m_pCurrentSet->GetNbTouristsInCompanyHotels(gemName, richnessId) : 0u;
}
u32 stoTouristManager::GetTotalHotelSlotCount() const
{
    // The slot counts have no fallback to the hotels in the own list, so they are 0 without a set.
    return m_pCurrentSet ? m_pCurrentSet->GetNbTotalHotelSlotCount() : 0u;
}
u32 stoTouristManager::GetOccupiedHotelSlotCount() const
{
    return m_pCurrentSet ? m_pCurrentSet->GetNbOccupiedHotelSlot() : 0u;
}
u32 stoTouristManager::GetAvailableHotelSlotCount() const
{
    return m_pCurrentSet ? m_pCurrentSet->GetNbAvailabledHotelSlot() : 0u;
}
u32 stoTouristManager::GetHotelSlotCountOfRichness(u32 richnessId) const
{
    return m_pCurrentSet ? m_pCurrentSet->GetNbTotalHotelSlotCount(richnessId) : 0u;
}
u32 stoTouristManager::GetOccupiedHotelSlotCountOfRichness(u32 richnessId) const
{
    return m_pCurrentSet ? m_pCurrentSet->GetNbOccupiedHotelSlot(richnessId) : 0u;
}
u32 stoTouristManager::GetAvailableHotelSlotCountOfRichness(u32 richnessId) const
{
    return m_pCurrentSet ? m_pCurrentSet->GetNbAvailabledHotelSlot(richnessId) : 0u;
}
bool stoTouristManager::FillDefaultGaugesLuaInfo(lua_State* state, s32 tableIndex) const
{
    // The gauges come from a static function that is handed no set, yet a current set is still
    // required for a true result.
    return m_pCurrentSet && stoTouristSet::FillDefaultGaugesLua(state, tableIndex);
}
bool stoTouristManager::ExportToLua(lua_State* state, s32 tableIndex)
{
    return m_pCurrentSet && m_pCurrentSet->GetLuaStats(state, tableIndex);
}
