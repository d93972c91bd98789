#pragma once
// The metros of the live traffic as the metro behaviours register them, held by weak references
// so that a metro gone from the city leaves no entry behind once the list is walked. The traffic
// conditions ask it, by the position of their traffic object, whether a metro stands near and
// how many people wait, get on and get off at its current station.
#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include "mmPnt.h"
#include "oxTypes.h"
#include "oxVector.h"

class stCoTransportRoute;
class stRouteStop;

// What the metro registry reads from a registered metro; the metro behaviour implements it.
class lsnMetroStationClient
{
public:
    virtual ~lsnMetroStationClient() = default;
    // Where the metro is in the world.
    virtual P3f GetMetroPosition() const = 0;
    // The line the metro runs; null when it runs none.
    virtual const stCoTransportRoute* GetMetroLine() const = 0;
    // The index, in its station list, of the station the metro is at or heads for.
    virtual u32 GetCurrentStationIndex() const = 0;
    // The metro's station list.
    virtual u32 GetStationCount() const = 0;
    // The station of that index of the list (below GetStationCount); may be null.
    virtual const stRouteStop* GetStation(u32 index) const = 0;
};
typedef boost::shared_ptr<lsnMetroStationClient> lsnMetroStationClientPtr;
typedef boost::weak_ptr<lsnMetroStationClient> lsnMetroStationClientWeakPtr;

class lsnMetroRegistry
{
public:
    // A metro this close to the position (strictly) is near it.
    static constexpr f32 s_fNearDistance = 30.0f;

    // The latest registry made is the one the behaviours report to, until it goes.
    lsnMetroRegistry() { ms_pInstance = this; }
    ~lsnMetroRegistry()
    {
        if (ms_pInstance == this)
            ms_pInstance = nullptr;
    }
    lsnMetroRegistry(const lsnMetroRegistry&) = delete;
    lsnMetroRegistry& operator=(const lsnMetroRegistry&) = delete;

    // Appended (a metro may be listed twice); null is ignored. A metro is never removed by its
    // behaviour: its entry goes when a walk meets it dead.
    void Add(const lsnMetroStationClientPtr& metro);
    // Walks from the front and erases the first entry whose metro is the reference's (an expired
    // reference matches the first dead entry).
    void Remove(const lsnMetroStationClientWeakPtr& metro);

    // The live metro nearest to the position, the first of the list winning a tie; the dead
    // entries are erased. Null when none lives.
    lsnMetroStationClientPtr FindNearest(const P3f& position);
    // The nearest metro lies closer than 30.
    bool IsNearStation(const P3f& position);
    bool IsMetroNear(const P3f& position) { return IsNearStation(position); }
    // The nearest metro: the people of its line getting on at its current station; 0 without a
    // metro or when its station index is past its station list.
    u32 GetBoardingPeopleNumber(const P3f& position);
    // The same value as GetBoardingPeopleNumber: those waiting for its line are those getting on.
    u32 GetWaitingPeopleNumber(const P3f& position) { return GetBoardingPeopleNumber(position); }
    // The nearest metro: the people of its line getting off at its current station; 0 as above.
    u32 GetDetrainingPeopleNumber(const P3f& position);

    u32 GetEntryCount() const { return (u32)m_vMetros.size(); }

    // The registry the behaviours report to; null when there is none.
    static lsnMetroRegistry* s_GetInstance() { return ms_pInstance; }

private:
    static inline lsnMetroRegistry* ms_pInstance = nullptr;
    u32 CountAtStation(const P3f& position, bool boarding);

    oxVector<lsnMetroStationClientWeakPtr> m_vMetros;
};
