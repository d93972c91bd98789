#pragma once
// The buses of the live traffic as the bus behaviours register them: those heading for a stop
// and those stopped at one, each entry a weak reference to the bus with the position of its
// stop, so that a bus gone from the city leaves no entry behind once a list is walked. The
// traffic conditions ask it, by the position of their traffic object, whether a bus comes or
// stands there and how many people wait, get on and get off.
#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include "mmPnt.h"
#include "oxTypes.h"
#include "oxVector.h"

class stCoTransportRoute;
class stRouteStop;

// What the bus registry reads from a registered bus; the bus behaviour implements it.
class lsnBusStopClient
{
public:
    virtual ~lsnBusStopClient() = default;
    // The direction the bus keeps (the way it faces); the registry normalises it.
    virtual P3f GetBusDirection() const = 0;
    // The stop the bus heads for or stands at; null when it has none.
    virtual const stRouteStop* GetBusCurrentStop() const = 0;
    // The line the bus runs; null when it runs none.
    virtual const stCoTransportRoute* GetBusLine() const = 0;
};
typedef boost::shared_ptr<lsnBusStopClient> lsnBusStopClientPtr;
typedef boost::weak_ptr<lsnBusStopClient> lsnBusStopClientWeakPtr;

class lsnBusRegistry
{
public:
    enum EList : u32
    {
        E_GOING_TO_STOP = 0,
        E_STOPPED = 1,
        E_LIST_COUNT = 2,
    };

    // A position farther than this from a stop is never at it.
    static constexpr f32 s_fStopReach = 500.0f;
    // How far from a stop, along the bus's or the road's direction, a position may lie.
    static constexpr f32 s_fStopDepth = 4.0f;

    struct Entry
    {
        lsnBusStopClientWeakPtr m_wpBus;
        P3f m_vStopPosition;
    };

    // The latest registry made is the one the behaviours report to, until it goes.
    lsnBusRegistry() { ms_pInstance = this; }
    ~lsnBusRegistry()
    {
        if (ms_pInstance == this)
            ms_pInstance = nullptr;
    }
    lsnBusRegistry(const lsnBusRegistry&) = delete;
    lsnBusRegistry& operator=(const lsnBusRegistry&) = delete;

    // Appends {bus, stop position} to the list (a bus may be listed twice); null is ignored.
    void Add(EList list, const lsnBusStopClientPtr& bus, const P3f& stopPosition);
    // The bus approaches its next stop.
    void AddGoingToStop(const lsnBusStopClientPtr& bus, const P3f& stopPosition);
    // The bus halts at its stop: taken out of the going-to-stop list, appended to the stopped one.
    void SetStopped(const lsnBusStopClientPtr& bus, const P3f& stopPosition);
    // Walks the list from the front, erasing the dead entries met, and erases the first entry of
    // that bus.
    void Remove(EList list, const lsnBusStopClient* bus);
    void RemoveGoingToStop(const lsnBusStopClient* bus) { Remove(E_GOING_TO_STOP, bus); }
    void RemoveStopped(const lsnBusStopClient* bus) { Remove(E_STOPPED, bus); }

    // The bus of the first entry of the list at whose stop the position is (IsAtStop); the dead
    // entries met on the way are erased. Null when none.
    lsnBusStopClientPtr FindBus(EList list, const P3f& position);
    // The entry's stop lies less than 500 from the position and, along the direction of the
    // entry's live bus, less than 4 from it; false for a dead bus.
    static bool IsAtStop(const P3f& position, const Entry& entry);

    bool IsBusGoingToStop(const P3f& position) { return FindBus(E_GOING_TO_STOP, position) != nullptr; }
    bool IsBusStopped(const P3f& position) { return FindBus(E_STOPPED, position) != nullptr; }
    // The people waiting at the first road stop near the position (less than 500 away, less than
    // 4 along its road section's direction), taking the transport route manager's gems, their
    // routes and each route's stops in order, summed over the stop's lines; 0 when none.
    static u32 GetWaitingPeopleNumber(const P3f& position);
    // The bus heading for this stop: the people of its line getting on at its current stop.
    u32 GetBoardingPeopleNumber(const P3f& position);
    // The bus stopped here: the people of its line getting off at its current stop.
    u32 GetDetrainingPeopleNumber(const P3f& position);

    // Where a stop standing on a road section is (the section's middle), with the normalised
    // direction from the section's start to its end; false for a stop on no section. The bus
    // behaviours register this position as their stop's.
    static bool s_GetStopPlace(const stRouteStop& stop, P3f& position, P3f& direction);
    // The people of the line at the stop: getting on (waiting for it) or getting off; 0 for a
    // null stop or a line that does not call there.
    static u32 s_CountLinePeople(const stRouteStop* stop, const stCoTransportRoute* line, bool boarding);
    // The people waiting at the stop for all its lines.
    static u32 s_CountWaitingPeople(const stRouteStop& stop);

    const oxVector<Entry>& GetEntries(EList list) const { return m_avEntries[list < E_LIST_COUNT ? u32(list) : 0u]; }

    // The registry the behaviours report to; null when there is none.
    static lsnBusRegistry* s_GetInstance() { return ms_pInstance; }

private:
    static inline lsnBusRegistry* ms_pInstance = nullptr;
    oxVector<Entry> m_avEntries[E_LIST_COUNT];
};
