#pragma once
// A worker barrack as the tourism set moves workers between barracks: its
// places by worker type and whether it is in service. Each place feeds the
// worker statistics of the set it is attached to.
#include "ceComponent.h"
#include "oxVector.h"

class stoCoWorkerBarrack;
class stoTouristSet;

// The places of one worker type in a barrack.
class stoWorkerBarrack
{
public:
    u32 GetFree() const { return m_uCapacity - m_uHoused; }
    // Counts its places and housed workers in the set's statistics.
    void Attach(stoTouristSet* set);
    void Detach();
    // Allowed only while the barrack is in service and the places hold them; false otherwise.
    bool HireWorkers(u32 count);
    // Allowed while it houses that many; false otherwise.
    bool RemoveWorkers(u32 count);

    u32 m_uTypeId = 0;
    u32 m_uCapacity = 0;
    u32 m_uHoused = 0;
    stoCoWorkerBarrack* m_pOwner = nullptr;
    stoTouristSet* m_pSet = nullptr;
};

class stoCoWorkerBarrack : public ceComponent
{
public:
    enum : s32
    {
        E_COMPONENT_TYPE = 63, // STOCOWORKERBARRACK
    };

    stoCoWorkerBarrack();
    ~stoCoWorkerBarrack() override;

    // A place of that type with that capacity and housed workers (at most the capacity).
    stoWorkerBarrack* AddPlace(u32 typeId, u32 capacity, u32 housed);
    stoWorkerBarrack* FindWorkerType(u32 typeId);
    bool IsOperational() const { return m_bOperational; }
    void SetOperational(bool operational) { m_bOperational = operational; }

private:
    oxVector<stoWorkerBarrack*> m_vpPlaces;
    bool m_bOperational = true;
};
