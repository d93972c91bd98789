#pragma once
// A bus on a bus line: a vehicle that follows its line's route step from stop to stop instead of
// choosing junction exits at random, moves towards the kerb lane before a stop (it drives past a
// stop it reaches off the kerb lane), halts there 2 s (9 s when people of its line board or leave),
// tells the bus registry while it approaches and while it stands, and leaves the network at the
// end of its line. A bus without a line leaves at the end of its lane.
#include <cfloat>
#include <memory>

#include "lsnBusRegistry.h"
#include "lsnMetaBehaviour_V.h"

class smtMetaJunction;
class smtMetaTrack;
class stCoTransportRoute;
class stPathVector;
class stRouteStop;

class lsnMetaBehaviour_VBus : public lsnMetaBehaviour_V<lsnMetaBehaviour_VBus>, public lsnBusStopClient
{
public:
    // The plain halt at a stop, and what is added when people of the line board or leave there.
    static constexpr f32 s_fHaltTime = 2.0f;
    static constexpr f32 s_fPassengerTime = 7.0f;
    // The approach is reported when the stop first comes closer than this.
    static constexpr f32 s_fAnnounceDistance = 50.0f;
    // Nearer its stop than this a bus never leaves the kerb side.
    static constexpr f32 s_fKerbDistance = 100.0f;

    lsnMetaBehaviour_VBus() = default;

    // --- vehicle operations
    // The spawn controller told of the bus leaving its lane and entering the new one; the route
    // kept across an exit where it could not be followed; no next metatrack without a line, else
    // the next stop found.
    void SetLane(lsnMetaLane* lane) override;
    // The lane distance clamped into the lane's stretch of the route, then the base step.
    bool PlaceAt(f32 distance) override;
    lsnEActorClass GetActorClass() const override { return lsnEActorClass_VEHICLE_BUS; }
    // The halt countdown, the approach and halt reports and the braking for the stop, then the
    // vehicle following.
    f32 ComputeFollowFactor(const lsnMetaBehaviourPtr& leader, const cglTimeDesc& time) override;
    // The vehicle's cut, and no step past the stop ahead: a long frame would carry the bus beyond
    // the stop it brakes for, and it would halt where the step ended.
    f32 LimitStep(f32 step) const override;
    // Towards the kerb while a stop lies ahead and a kerb-side lane exists; else as a vehicle.
    bool WantsToOvertake(f32 factor, const lsnMetaBehaviourPtr& leader) const override;
    // Towards the kerb always; away from it only more than 100 m before the stop.
    bool CanStartLaneChange(s32 state) const override;
    f32 GetLaneChangeBaseRate() const override { return 0.1f; }
    f32 GetLaneChangeRateGain() const override { return 1.0f; }

    // --- the line
    // The line identifier of the route of the current path; -1 without a valid path.
    s32 GetLineId() const;
    // The stop the current path ends at (the end of its last metatrack), when it lies along the
    // current metatrack or in a stop building whose track leaves this metatrack (the path's
    // third-last element); null otherwise. It is the line's last stop (m_bLastStop) when no leg
    // follows the current one.
    smtMetaJunction* NextStop();
    // The route's next path taken (a new route step holder) and the next stop found again.
    void AdvanceToNextStop();
    // The next metatrack becomes that of the path's second element (paths of two elements or
    // more); for a leg that starts on a stop building's tracks, that of its first road, or of the
    // element after it when that road is the bus's own metatrack.
    void SetNextTrackFromPath(const stPathVector& path);
    // The stretch of the current metatrack the current path covers, in the metatrack's own
    // distances, smaller first; false when there is none.
    bool GetRouteSpan(f32& lower, f32& upper) const;
    // The same stretch in the lane's own distances (each bound turned with ToTrackDistance on a
    // lane running against its metatrack), smaller first: what a placement on the lane is drawn
    // in and clamped into. False when there is none.
    bool GetLaneRouteSpan(f32& lower, f32& upper) const;
    // The people of the line boarding, or leaving, at the next stop; 0 without one.
    s32 GetBoardingPeopleNumber() const;
    s32 GetDetrainingPeopleNumber() const;

    // --- what the bus registry reads
    P3f GetBusDirection() const override { return m_oPosition.m_vDirection; }
    const stRouteStop* GetBusCurrentStop() const override;
    const stCoTransportRoute* GetBusLine() const override;

    smtMetaJunction* m_pNextStop = nullptr;
    f32 m_fStopTimer = 0.0f;
    f32 m_fDistanceToStop = FLT_MAX;
    bool m_bAnnounced = false;
    bool m_bLastStop = false;

private:
    // The current path when the route step is valid; empty otherwise.
    std::shared_ptr<stPathVector> CurrentPath() const;
    // The path after that one in its route; empty when none.
    static std::shared_ptr<stPathVector> s_NextPath(const stPathVector& path);
    // The bus as the registry keeps it; empty before it is wrapped.
    lsnBusStopClientPtr AsClient() const;
    // Where the registry looks for the bus's stop: the stop's place on its road section, else
    // the stop junction's position.
    P3f StopPlace() const;
    // The bus registry (the traffic controller's); null without one.
    static lsnBusRegistry* s_Registry();
    // Approach, cancel, halt and leave.
    void ReportApproach();
    void ReportCancel();
    void ReportHalt();
    void ReportLeave();
};
