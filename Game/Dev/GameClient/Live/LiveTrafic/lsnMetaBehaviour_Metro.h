#pragma once
// One car of a metro train: the train is a chain of cars, each holding the car in front of it
// and a weak link to the car behind it; the head car has none in front and carries the train's
// car count, from which the metro lane builds the train. Each car rests on two bogies (two
// traffic positions a car length apart) so that it bends through curves. The head car stops 5 s
// at each station of its line on its lane and follows the line's route path by path; every
// other car keeps its distance behind the car in front.
#include <boost/weak_ptr.hpp>

#include "lsnMetaBehaviour.h"
#include "lsnMetroRegistry.h"
#include "oxVector.h"

class smtMetaJunction;
class stCoTransportRoute;
class stRouteStop;

// A station of the car's line on its lane: the line's stop and the junction it stands at.
struct lsnMetroStation
{
    const stRouteStop* m_pStop = nullptr;
    smtMetaJunction* m_pNode = nullptr;
};

class lsnMetaBehaviour_Metro;
typedef boost::shared_ptr<lsnMetaBehaviour_Metro> lsnMetaBehaviour_MetroPtr;

class lsnMetaBehaviour_Metro : public lsnMetaBehaviour, public lsnMetroStationClient
{
public:
    lsnMetaBehaviour_Metro() = default;

    // The head car of a train of that many cars (the base factory's assertions and shape).
    static lsnMetaBehaviourPtr s_Create(const lsnActorPtr& actor, lsnMetaLane* lane, u32 carCount);
    // A car behind the front car: linked to it both ways.
    static lsnMetaBehaviourPtr s_Create(const lsnActorPtr& actor, lsnMetaLane* lane,
                                        const lsnMetaBehaviour_MetroPtr& front);

    // The base step; the vehicle type of "casting/type" (default "metro"); for a vehicle actor its
    // top speed, acceleration, and with a half length its half width and the distance kept behind
    // the car in front; the far-overlay flag of its vehicle node set.
    void Init(const lsnActorPtr& actor, lsnMetaLane* lane) override;
    // The actor at the middle of its two bogies, turned along them (heading and pitch); without
    // an actor the assertion "lsnMetaBehaviour::UpdatePosition : NULL actor".
    void UpdatePosition() override;
    // The first bogie placed (a car length further on a lane against its metatrack), then the
    // second one a car length further along the lane; true only when both are placed.
    bool PlaceAt(f32 distance) override;
    // Both bogies moved along the lane.
    void Advance(f32 delta) override;
    // Desired speed times follow factor; moved and placed; the station halt counted down (at its
    // end the next station and the route's next path).
    void Update(const cglTimeDesc& time, const lsnMetaBehaviourPtr& leader) override;
    // The station list: the stations of the car's line on its lane, the index at the first one
    // ahead (past the list's end when every one is behind); the car registered with the metro
    // registry (once).
    void PrepareNextTrack() override;
    // A car behind another takes its opacity; the head car fades as any mobile.
    void UpdateFade(const cglTimeDesc& time, f32 speed) override;
    // The lane kept, no next track prepared.
    void SetLane(lsnMetaLane* lane) override { m_pLane = lane; }
    // Another actor of the car's own prototype, of class VEHICLE.
    lsnActorPtr SpawnTrailer() override;
    lsnEActorClass GetActorClass() const override { return lsnEActorClass_VEHICLE_METRO; }

    // The lane's speed limit, reached no faster than the acceleration allows.
    virtual f32 ComputeDesiredSpeed(const cglTimeDesc& time);
    // A car behind another: the share of the speed that lands it its distance behind (0 when
    // it has no speed). A head car: 0 while halted, braking into its next station within 20 m and
    // halting there once passed; 1 otherwise.
    virtual f32 ComputeFollowFactor(const lsnMetaBehaviourPtr& leader, const cglTimeDesc& time);

    // The line identifier of the route of the current path; -1 without one.
    s32 GetLineId() const;
    // The position of the next station; false (point untouched) past the list's end.
    bool GetStationPosition(P3f& point) const;
    // The people of the line boarding, or leaving, at the next station; 0 past the list's end.
    s32 GetBoardingPeopleNumber() const;
    s32 GetDetrainingPeopleNumber() const;

    // --- what the metro registry reads
    P3f GetMetroPosition() const override { return m_oPosition.m_vPosition; }
    const stCoTransportRoute* GetMetroLine() const override;
    u32 GetCurrentStationIndex() const override { return m_uStationIndex; }
    u32 GetStationCount() const override { return (u32)m_vStations.size(); }
    const stRouteStop* GetStation(u32 index) const override
    {
        return index < m_vStations.size() ? m_vStations[index].m_pStop : nullptr;
    }

    static constexpr f32 s_fStationHalt = 5.0f;
    static constexpr f32 s_fStationReach = 20.0f;

    f32 m_fMaxSpeed = 0.0f;
    f32 m_fHalfWidth = 0.0f;
    f32 m_fDistanceToCabin = 0.0f;
    f32 m_fStopTimer = 0.0f;
    smtTrafficPosition m_oSecondPosition;
    bool m_bStopping = false;
    u32 m_uStationIndex = 0;
    u32 m_uCarCount = 0;
    oxVector<lsnMetroStation> m_vStations;
    boost::weak_ptr<lsnMetaBehaviour_Metro> m_wpBack;
    lsnMetaBehaviour_MetroPtr m_ptrFront;

private:
    // The car has been handed to the metro registry (it is never handed twice).
    bool m_bRegistered = false;
};
