#pragma once
// A tourism building of a gem domain: a component of its own pool, listed by the
// tourism-building manager, with the list of the tourists it lodges.
#include "ceComponent.h"
#include "oxVector.h"

class pesCoGemTourist;

class pesCoGemTourismBuilding : public ceComponent
{
public:
    static constexpr const char* s_szPoolName = "PESCOGEMTOURISMBUILDING";

    pesCoGemTourismBuilding();
    ~pesCoGemTourismBuilding() override;

    // Every guest is evicted (state 2) and detached, whichever hotel it names,
    // then the list is empty.
    bool OnDestroy() override;

    // A tourist is listed at most once.
    void AddTourist(pesCoGemTourist* tourist);
    void RemoveTourist(pesCoGemTourist* tourist);
    // Every trace of the tourist, for a tourist that goes away.
    virtual void ForgetTourist(pesCoGemTourist* tourist) { RemoveTourist(tourist); }
    const oxVector<pesCoGemTourist*>& GetTourists() const { return m_vpTourists; }

private:
    oxVector<pesCoGemTourist*> m_vpTourists;
};
