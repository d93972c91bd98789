#pragma once
// The live view of one lane of one metatrack: the meta behaviours moving along it, kept ordered
// by their distance (greatest first), a spawn timer whose period is drawn once between 1 and 4
// seconds, and the per-frame pass that updates each behaviour with the nearest one ahead as its
// leader, hands on the ones that reach another metatrack or another lane and removes the ones
// at the end of their way. A lane is made by the factory s_Create, by the kind its track
// parameters give, and held by shared pointers whose deleter clears it first. Its passages (the
// bus lines along it) register it with the bus spawn controller.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "lsnEActorClass.h"
#include "lsnMetaBehaviour.h"
#include "oxTypes.h"
#include "oxVector.h"
#include "smtMetaLane.h"
#include "smtMetaTrack.h"
#include "strTrackTypes.h"

class cglTimeDesc;
class lsnBindingMeta;
class smtMetaJunction;
class stCoTransportRoute;
class stPathVector;
struct smtTrafficPosition;

// One bus line's passage on a lane.
struct lsnTransportBinding
{
    std::map<std::string, std::string> m_Parameters;
    std::shared_ptr<stPathVector> m_spPath;

    // The parameter of that name; empty when it is not set.
    const std::string& GetParameter(const std::string& name) const;
    // Whether the line still has a path (a line that no longer exists has none).
    bool HasPath() const;
    // The simulation route of the line the path belongs to; null without one.
    stCoTransportRoute* GetRoute() const;
    // The same for any path.
    static stCoTransportRoute* s_RouteOf(const stPathVector* path);
};

class lsnMetaLane
{
public:
    // Lanes not longer than this never spawn.
    static constexpr f32 s_fMinSpawnLength = 20.0f;

    // Index 0, no metatrack or binding, kind COUNT; the spawn timer and period drawn as
    // u x 3 + 1 from one unit draw u of the live random generator (u = 0 without one).
    lsnMetaLane();
    // The same with the lane index and the weight its metatrack keeps for it.
    lsnMetaLane(u32 laneId, f32 laneWeight);
    // Unregistered from the bus spawn controller when there is one.
    virtual ~lsnMetaLane();
    lsnMetaLane(const lsnMetaLane&) = delete;
    lsnMetaLane& operator=(const lsnMetaLane&) = delete;

    // The lane of the metatrack's lane kind (VEHICLE: a metro lane when the track parameters
    // carry "metro", else a vehicle lane; PEDESTRIAN, SKI, CONVEYOR), made in the live pool and
    // held with the lane deleter; empty for any other kind. A null metatrack and an index past
    // its lanes are reported (assertions) and not repaired.
    static lsnMetaLanePtr s_Create(smtMetaTrack* metaTrack, u32 laneIndex, lsnBindingMeta* binding);
    // A lane made in the live pool held by a shared pointer whose deleter clears the binding and
    // the metatrack, then the behaviours, then frees the lane.
    static lsnMetaLanePtr s_Wrap(lsnMetaLane* lane);

    // --- the virtual operations
    // Admission ("cabin" actors only while the actor pool has 2 left), then the companion the
    // behaviour brings (a trailer placed behind its tug).
    virtual void AddBehaviour(const lsnMetaBehaviourPtr& behaviour);
    // Appended, and the behaviour's lane set to this one.
    virtual void AttachBehaviour(const lsnMetaBehaviourPtr& behaviour);
    // Empty in the base.
    virtual lsnMetaBehaviourPtr CreateFollower(const lsnMetaBehaviourPtr& behaviour);
    // The frame's pass (visible lanes only): the ambiance report, the spawn timer, then every
    // behaviour updated with its leader and handed on or removed.
    virtual void Update(const cglTimeDesc& time);
    // Empty in the base.
    virtual lsnActorPtr Spawn_Casting();
    // An actor of the binding's sampler's drawn sample, by its query for this lane's kind
    // (completed with the player's country), shown; empty without binding (assertion
    // "lsnMetaLane_V::Spawn_Sampling::NULL Binding"), sampler, sample or query.
    virtual lsnActorPtr Spawn_Sampling();
    // Nothing in the base.
    virtual void Fill();
    // Every behaviour let go, then the list emptied.
    virtual void ClearBehaviours();
    // Empty in the base.
    virtual lsnMetaBehaviourPtr SpawnBehaviour();
    // A spawned behaviour placed at the distance and added when placed; empty when none is
    // spawned.
    virtual lsnMetaBehaviourPtr SpawnAt(f32 distance);
    // 0 in the base.
    virtual u32 GetCapacity() const;
    // UNDEFINED in the base.
    virtual lsnEActorClass GetActorClass() const;
    // Longer than 20, fewer behaviours than the capacity, and not a dead end.
    virtual bool CanSpawn() const;
    // False in the base.
    virtual bool IsVisible() const;
    // True in the base.
    virtual bool HasEntryRoom() const;
    // 1.0 in the base.
    virtual f32 GetSoundHeight() const;

    // --- the lane's geometry
    // The metatrack's lane of the index; null without a metatrack.
    smtMetaLane* GetMetaLane() const { return m_pMetaTrack ? m_pMetaTrack->GetLane(m_uLaneIndex) : nullptr; }
    f32 GetLength() const
    {
        const smtMetaLane* lane = GetMetaLane();
        return lane ? lane->GetLength() : 0.0f;
    }
    // The speed the lane's track parameters keep for the vehicle type; 0 when not listed.
    f32 GetSpeedLimit(u32 vehicleType) const;
    // 1: the lane runs against its metatrack.
    s32 GetDirection() const;
    stETrafficBehaviour GetBehaviourType() const { return m_eBehaviour; }
    // length - distance on a lane running against its metatrack, the distance otherwise (its
    // own inverse).
    f32 ToTrackDistance(f32 distance) const;
    // The junction the lane runs into: the metatrack's start on a reversed lane, else its end.
    smtMetaJunction* GetEndNode() const;
    // True unless both metatrack ends exist and each joins more than one metatrack.
    bool IsDeadEnd() const;
    // The metatrack's move, by the distance negated on a reversed lane, with the live random
    // generator; a failure is logged (once per lane) and the direction is normalised in every
    // case.
    void ComputeTrafficPosition(smtTrafficPosition& position, f32 distance);
    // Greatest distance first.
    void SortBehaviours();
    // AttachBehaviour, then SortBehaviours.
    void TransferBehaviour(const lsnMetaBehaviourPtr& behaviour);
    // The first entry holding that behaviour erased.
    void RemoveBehaviour(const lsnMetaBehaviourPtr& behaviour);
    void SetMayPass(bool mayPass) { m_bMayPass = mayPass; }
    bool MayPass() const { return m_bMayPass; }

    smtMetaTrack* GetMetaTrack() const { return m_pMetaTrack; }
    lsnBindingMeta* GetBinding() const { return m_pBinding; }
    u32 GetLaneIndex() const { return m_uLaneIndex; }
    const oxVector<lsnMetaBehaviourPtr>& GetBehaviours() const { return m_vBehaviours; }
    f32 GetSpawnTimer() const { return m_fSpawnTimer; }
    f32 GetSpawnPeriod() const { return m_fSpawnPeriod; }
    // Whether a failed metatrack move was reported on this lane.
    bool HasReportedMoveFailure() const { return m_bMoveFailureReported; }

    // --- the bus lines along the lane
    // The class of the buses the lane spawns: vehicles.
    virtual lsnEActorClass GetSpawnClass() const;
    // The passages replaced, then the lane registered with the bus spawn controller (when there
    // is one), which rebuilds its entries from them.
    void SetTransportBindings(const std::vector<std::shared_ptr<lsnTransportBinding>>& bindings);
    const std::vector<std::shared_ptr<lsnTransportBinding>>& GetTransportBindings() const { return m_vBindings; }
    u32 GetLaneId() const { return m_uLaneIndex; }
    // The weight the lane's metatrack keeps for it.
    f32 GetLaneWeight() const { return m_fLaneWeight; }
    void SetLaneWeight(f32 weight) { m_fLaneWeight = weight; }

protected:
    u32 m_uLaneIndex = 0;
    oxVector<lsnMetaBehaviourPtr> m_vBehaviours;
    smtMetaTrack* m_pMetaTrack = nullptr;
    lsnBindingMeta* m_pBinding = nullptr;
    stETrafficBehaviour m_eBehaviour = stETrafficBehaviour_COUNT;
    f32 m_fSpawnTimer = 1.0f;
    f32 m_fSpawnPeriod = 1.0f;
    bool m_bMayPass = false;

private:
    // The ambiance manager told of the lane's traffic (not for metro tracks).
    void ReportAmbiance(const cglTimeDesc& time) const;
    void RunSpawnTimer(const cglTimeDesc& time);
    void UpdateBehaviours(const cglTimeDesc& time);
    void DrawSpawnPeriod();

    f32 m_fLaneWeight = 0.0f;
    // Whether the track parameters carry the "metro" vehicle type (read by s_Create).
    bool m_bMetroTrack = false;
    bool m_bMoveFailureReported = false;
    std::vector<std::shared_ptr<lsnTransportBinding>> m_vBindings;
};

// The lane kinds the factory makes, by their traffic kind; each holds the base behaviour.
class lsnMetaLane_V : public lsnMetaLane
{
public:
    lsnMetaLane_V() { m_eBehaviour = stETrafficBehaviour_VEHICLE; }
};

class lsnMetaLane_Metro : public lsnMetaLane_V
{
public:
    lsnMetaLane_Metro() = default;
};

class lsnMetaLane_S : public lsnMetaLane
{
public:
    lsnMetaLane_S() { m_eBehaviour = stETrafficBehaviour_SKI; }
};

class lsnMetaLane_C : public lsnMetaLane
{
public:
    lsnMetaLane_C() { m_eBehaviour = stETrafficBehaviour_CONVEYOR; }
};

class lsnMetaLane_P : public lsnMetaLane
{
public:
    lsnMetaLane_P() { m_eBehaviour = stETrafficBehaviour_PEDESTRIAN; }
};
