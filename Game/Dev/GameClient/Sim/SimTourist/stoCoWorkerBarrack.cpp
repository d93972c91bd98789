#include "stoCoWorkerBarrack.h"

#include <algorithm>

#include "oxMem.h"
#include "stoTouristSet.h"

void stoWorkerBarrack::Attach(stoTouristSet* set)
{
    Detach();
    m_pSet = set;
    if (!m_pSet)
        return;
    m_pSet->StatsAddMaxWorker(m_uTypeId, m_uCapacity);
    m_pSet->StatsAddCurrentWorker(m_uTypeId, m_uHoused);
}

void stoWorkerBarrack::Detach()
{
    if (!m_pSet)
        return;
    m_pSet->StatsRemoveCurrentWorker(m_uTypeId, m_uHoused);
    m_pSet->StatsRemoveMaxWorker(m_uTypeId, m_uCapacity);
    m_pSet = nullptr;
}

bool stoWorkerBarrack::HireWorkers(u32 count)
{
    if (!m_pOwner || !m_pOwner->IsOperational() || count > GetFree())
        return false;
    m_uHoused += count;
    if (m_pSet)
        m_pSet->StatsAddCurrentWorker(m_uTypeId, count);
    return true;
}

bool stoWorkerBarrack::RemoveWorkers(u32 count)
{
    // A record gives workers back whatever its barrack's service: relocation empties it.
    if (count > m_uHoused)
        return false;
    m_uHoused -= count;
    if (m_pSet)
        m_pSet->StatsRemoveCurrentWorker(m_uTypeId, count);
    return true;
}

stoCoWorkerBarrack::stoCoWorkerBarrack() { BindPool("STOCOWORKERBARRACK"); }

stoCoWorkerBarrack::~stoCoWorkerBarrack()
{
    for (stoWorkerBarrack* place : m_vpPlaces)
        OX_DELETE(place);
}

stoWorkerBarrack* stoCoWorkerBarrack::AddPlace(u32 typeId, u32 capacity, u32 housed)
{
    auto* place = OX_NEW(7) stoWorkerBarrack();
    place->m_uTypeId = typeId;
    place->m_uCapacity = capacity;
    place->m_uHoused = std::min(housed, capacity);
    place->m_pOwner = this;
    m_vpPlaces.push_back(place);
    return place;
}

stoWorkerBarrack* stoCoWorkerBarrack::FindWorkerType(u32 typeId)
{
    for (stoWorkerBarrack* place : m_vpPlaces)
        if (place->m_uTypeId == typeId)
            return place;
    return nullptr;
}
