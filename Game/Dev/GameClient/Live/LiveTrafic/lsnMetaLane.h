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
#include "mmTransform.h"
#include "oxTypes.h"
#include "oxVector.h"
#include "smtMetaLane.h"
#include "smtMetaTrack.h"
#include "strTrackTypes.h"

class cglTimeDesc;
class lsnBindingMeta;
class sltLayoutEntry;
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
    // Room kept free at the lane start before a spawn, and at the lane end when filling; a lane
    // whose rearmost behaviour stands within it has no room to enter (IsFull).
    static constexpr f32 s_fEntryRoom = 5.0f;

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
    // behaviour updated with its leader and handed on or removed. A vehicle (of the plain
    // vehicle class) reaching a metatrack whose lane is full is dropped there, as one whose
    // metatrack has no binding: no lane takes more vehicles than its capacity. A road vehicle
    // past the lane's end on no junction piece, whose move could not enter its next metatrack,
    // is at the end of its way as one without a next metatrack, and is removed.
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
    // The most GetCapacity can answer for the lane as it is now, without drawing: GetCapacity
    // in the base (the vehicle lanes round their share up).
    virtual u32 GetCapacityLimit() const;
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
    // During the lane's pass over its behaviours, the length read when the pass began: the
    // metatracks do not change while the traffic moves, and each vehicle asks it several times a
    // step.
    f32 GetLength() const
    {
        if (m_bInPass)
            return m_fPassLength;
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
    // The lane of the binding beside this one at the section: this lane's prototype there, its
    // side neighbour (the second when side is true, the first otherwise), then the binding's lane
    // of the metatrack whose prototype at the same section is that neighbour. Empty without a
    // prototype, a neighbour, a binding or such a lane.
    lsnMetaLanePtr FindAdjacentLane(bool side, s32 section) const;
    // The junction the lane runs into: the metatrack's start on a reversed lane, else its end.
    smtMetaJunction* GetEndNode() const;
    // True unless both metatrack ends exist and each joins more than one metatrack.
    bool IsDeadEnd() const;
    // The metatrack's move, by the distance negated on a reversed lane, with the live random
    // generator; a failure is logged (once per lane) and the direction is normalised in every
    // case.
    void ComputeTrafficPosition(smtTrafficPosition& position, f32 distance);
    // Greatest distance first. A list of fewer than two is in order: most lanes of a frame hold
    // none or one, and only longer lists are looked at.
    void SortBehaviours()
    {
        if (m_vBehaviours.size() > 1)
            SortDescending();
    }
    // AttachBehaviour, then SortBehaviours.
    void TransferBehaviour(const lsnMetaBehaviourPtr& behaviour);
    // The first entry holding that behaviour erased.
    void RemoveBehaviour(const lsnMetaBehaviourPtr& behaviour);
    // Holds as many behaviours as its capacity at its most (GetCapacityLimit), or more: one
    // more would be one too many; or its rearmost behaviour stands within the entry room of its
    // start (a queue reaching back to the start: there is no room to enter).
    bool IsFull() const;
    void SetMayPass(bool mayPass) { m_bMayPass = mayPass; }
    bool MayPass() const { return m_bMayPass; }

    smtMetaTrack* GetMetaTrack() const { return m_pMetaTrack; }
    lsnBindingMeta* GetBinding() const { return m_pBinding; }
    u32 GetLaneIndex() const { return m_uLaneIndex; }
    const oxVector<lsnMetaBehaviourPtr>& GetBehaviours() const { return m_vBehaviours; }
    f32 GetSpawnTimer() const { return m_fSpawnTimer; }
    f32 GetSpawnPeriod() const { return m_fSpawnPeriod; }
    // Smallest distance first (the ski and pedestrian lanes' order before their pass; fewer than
    // two are in order).
    void SortBehavioursAscending()
    {
        if (m_vBehaviours.size() > 1)
            SortAscending();
    }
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
    // The weight the lane's metatrack keeps for it: the length of its lane when the lane was made.
    // Times a line's bus weight (the line's travel time per unit of length over its interval)
    // it is the number of the line's buses expected on the lane.
    f32 GetLaneWeight() const { return m_fLaneWeight; }
    void SetLaneWeight(f32 weight) { m_fLaneWeight = weight; }

protected:
    // The fields every frame's pass reads come first, within the object's first 64 bytes (the
    // lanes lie apart in memory, thousands of them a frame): the list, the metatrack and index,
    // the spawn timer, the pass length and the flags the kinds and the vehicles test.
    oxVector<lsnMetaBehaviourPtr> m_vBehaviours;
    smtMetaTrack* m_pMetaTrack = nullptr;
    u32 m_uLaneIndex = 0;
    f32 m_fSpawnTimer = 1.0f;

private:
    // Set while UpdateBehaviours runs; m_fPassLength is the length then.
    f32 m_fPassLength = 0.0f;
    bool m_bInPass = false;
    // Whether the track parameters carry the "metro" vehicle type (read by s_Create).
    bool m_bMetroTrack = false;

protected:
    bool m_bMayPass = false;
    // Whether the lane shows its mobiles now (the pedestrian, ski and cable kinds switch it with
    // the camera).
    bool m_bShown = false;
    lsnBindingMeta* m_pBinding = nullptr;
    stETrafficBehaviour m_eBehaviour = stETrafficBehaviour_COUNT;
    f32 m_fSpawnPeriod = 1.0f;

private:
    // The ambiance manager told of the lane's traffic (not for metro tracks).
    void ReportAmbiance(const cglTimeDesc& time) const;
    void RunSpawnTimer(const cglTimeDesc& time);
    // The pass over a list that is not empty.
    void UpdateBehaviours(const cglTimeDesc& time);
    void SortDescending();
    void SortAscending();
    void DrawSpawnPeriod();

    f32 m_fLaneWeight = 0.0f;
    bool m_bMoveFailureReported = false;
    std::vector<std::shared_ptr<lsnTransportBinding>> m_vBindings;
};

// A piece of street furniture or a tree of a building's layout, as the traffic controller hands
// it to the pedestrian lanes of the building's roads: its transform, where it stands and its
// rectangular footprint (minimum and maximum corners in the entry's own frame).
struct lsnFurnitureRecord
{
    mmTransform m_oTransform;
    P3f m_vPosition{0.0f, 0.0f, 0.0f};
    P3f m_vMin{0.0f, 0.0f, 0.0f};
    P3f m_vMax{0.0f, 0.0f, 0.0f};
    // The layout entry it was made from; not owned.
    const sltLayoutEntry* m_pEntry = nullptr;
};

// Road vehicles: shown with the camera's "VehicleVisible"; as many as the sampled data layers or
// the lane's load give; filled back to front; buses due from the bus spawn controller, else
// sampled or cast vehicles never wider than the lane; trailers behind truck cabs.
class lsnMetaLane_V : public lsnMetaLane
{
public:
    static constexpr f32 s_fSoundHeight = 20.0f;

    lsnMetaLane_V() { m_eBehaviour = stETrafficBehaviour_VEHICLE; }

    // "VehicleVisible" of the current camera's live data (false without a camera).
    bool IsVisible() const override;
    lsnEActorClass GetActorClass() const override { return lsnEActorClass_VEHICLE; }
    // 0 when the lane's last segment has traffic disabled; with a gem sample set ceil(vehicle
    // share x sampling x total); else x = length x min(1, load x 0.5) / 10 x the vehicle
    // capacity factor, floor(x) plus 1 when a unit draw falls below its fraction.
    u32 GetCapacity() const override;
    // The same share rounded up: what GetCapacity answers when its draw adds the 1.
    u32 GetCapacityLimit() const override;
    // The base test and HasEntryRoom.
    bool CanSpawn() const override;
    // The list is empty, or its last behaviour (nearest the start) stands further than 5.
    bool HasEntryRoom() const override;
    f32 GetSoundHeight() const override { return s_fSoundHeight; }
    // Back to front: the capacity's vehicles at about length / n apart, never closer than their
    // half lengths and 0.5 (a trailer included), the first at most 5 before the end; then sorted.
    void Fill() override;
    // A due bus, else a sampled (by the sampler's percentage) or cast vehicle; refused when
    // wider than the lane (5 m without a width). The bus or vehicle behaviour, shown, faded in,
    // with the route step of its line or passage.
    lsnMetaBehaviourPtr SpawnBehaviour() override;
    // From a passage of a track or building binding: "/type==" and its "vehicle" (never a bus),
    // its "culture" moved by the sampler's casting, the marketing clause and the country. Its
    // route step is kept for SpawnBehaviour.
    lsnActorPtr Spawn_Casting() override;
    // The trailer of a truck cab, placed its distance behind it (the cab moved forward when the
    // trailer would stand before the lane start).
    lsnMetaBehaviourPtr CreateFollower(const lsnMetaBehaviourPtr& behaviour) override;

protected:
    // The route step of the passage of the last Spawn_Casting; empty when it had none.
    lsnRouteStepPtr m_ptrCastRoute;

private:
    // The capacity's share before rounding (0 with traffic disabled, the rounded gem share with
    // a gem sample set, else the load share); drawn: whether GetCapacity draws its 1 for it.
    f32 CapacityShare(bool& drawn) const;
};

// Metro trains: vehicle lanes carrying the "metro" type, one train per started kilometre of
// track, trains of 2 or 4 cars by their route's size.
class lsnMetaLane_Metro : public lsnMetaLane_V
{
public:
    static constexpr f32 s_fTrainSpacing = 1000.0f;

    lsnMetaLane_Metro() = default;

    // The whole kilometres of the truncated length; 1 when it truncates to 0.
    u32 GetCapacity() const override;
    u32 GetCapacityLimit() const override { return GetCapacity(); }
    // A drawn passage must have a path; longer than 20 and fewer trains (cars / 4, / 2 on a
    // "MiniBus" route) than the capacity. No dead-end or entry room test.
    bool CanSpawn() const override;
    bool HasEntryRoom() const override { return true; }
    // The capacity's trains, evenly spaced.
    void Fill() override;
    // A train head from a drawn passage: "/type==metro", with ";/size==" and "SimpleBus" (2 cars)
    // on a "MiniBus" route or the route's size name (4 cars); nothing without a size name, so
    // that no actor is taken for a train that cannot be built. A passage without path is the
    // assertion "NULL Pointer".
    lsnMetaBehaviourPtr SpawnBehaviour() override;
    // The head and its cars, one after the other; a "gemmetro" train only while 6 actors are
    // left in the pool; a head without cars is not attached.
    void AddBehaviour(const lsnMetaBehaviourPtr& behaviour) override;
    // The next car behind a car (the train moved forward when it would not fit).
    lsnMetaBehaviourPtr CreateFollower(const lsnMetaBehaviourPtr& behaviour) override;
};

// Skiers, or piste groomers in groomer mode: skiers follow "PedestrianVisible" (filled when
// shown, emptied when not), groomers "VehicleVisible" and are never filled or emptied by it.
class lsnMetaLane_S : public lsnMetaLane
{
public:
    lsnMetaLane_S();

    bool IsVisible() const override;
    lsnEActorClass GetActorClass() const override
    {
        return m_bGroomer ? lsnEActorClass_VEHICLE : lsnEActorClass_PEDESTRIAN;
    }
    // Groomers: ceil(length / 1000); skiers: truncate(length / 20).
    u32 GetCapacity() const override;
    // The visibility switch (not in groomer mode), smallest distance first, then the base pass.
    void Update(const cglTimeDesc& time) override;
    // The capacity's mobiles at random distances.
    void Fill() override;
    // A groomer or skier behaviour of a sampled actor.
    lsnMetaBehaviourPtr SpawnBehaviour() override;
    // "/type==groomer" in groomer mode, else "/type==skier,surfer" (no country); a missing
    // binding is the assertion "lsnMetaLane_S::Spawn_Sampling::NULL Binding" and the spawn goes on.
    lsnActorPtr Spawn_Sampling() override;

    // A change empties the lane, switches the mode and fills it again.
    void SetGroomer(bool groomer);
    bool IsGroomer() const { return m_bGroomer; }
    // The metatrack's start lies lower than its end (computed once by the factory).
    void ComputeSlope();
    bool IsUphill() const { return m_bUphill; }
    bool IsShown() const { return m_bShown; }

protected:
    bool m_bGroomer = false;
    bool m_bUphill = false;
};

// Lift cabins and chairs: shown with "PedestrianVisible", one every 20 m, evenly spaced.
class lsnMetaLane_C : public lsnMetaLane
{
public:
    lsnMetaLane_C();

    bool IsVisible() const override;
    lsnEActorClass GetActorClass() const override { return lsnEActorClass_VEHICLE; }
    // truncate(length / 20).
    u32 GetCapacity() const override;
    // The visibility switch, then the base pass.
    void Update(const cglTimeDesc& time) override;
    // The capacity's cabins evenly spaced.
    void Fill() override;
    lsnMetaBehaviourPtr SpawnBehaviour() override;
    // "/type==" and a vehicle type of the lane's track parameters drawn uniformly; none when they
    // list none. A missing binding is the assertion "m_pBinding" and the spawn goes on.
    lsnActorPtr Spawn_Sampling() override;

    bool IsShown() const { return m_bShown; }
};

// Pedestrians: shown with "PedestrianVisible" (filled when shown, emptied when not), as many as
// the sample set's populated total gives, with the furniture of the buildings along them.
class lsnMetaLane_P : public lsnMetaLane
{
public:
    static constexpr f32 s_fSoundHeight = 5.0f;

    lsnMetaLane_P();

    bool IsVisible() const override;
    lsnEActorClass GetActorClass() const override { return lsnEActorClass_PEDESTRIAN; }
    // 0 without a sample set; else ceil(populated total x pedestrian share x sampling).
    u32 GetCapacity() const override;
    f32 GetSoundHeight() const override { return s_fSoundHeight; }
    // The visibility switch, smallest distance first, then the base pass while shown.
    void Update(const cglTimeDesc& time) override;
    // The capacity's pedestrians at random distances.
    void Fill() override;
    lsnMetaBehaviourPtr SpawnBehaviour() override;
    // The PEDESTRIAN query of a sample drawn by citizen share (no country); nothing without a
    // binding (assertion "lsnMetaLane_P::Spawn_Sampling::NULL Binding") or a sample set.
    lsnActorPtr Spawn_Sampling() override;
    // A pending walk sign replaces the walk sign, then the base step.
    void AttachBehaviour(const lsnMetaBehaviourPtr& behaviour) override;

    // The list replaced by a copy.
    void SetFurniture(const oxVector<lsnFurnitureRecord>& furniture) { m_vFurniture = furniture; }
    const oxVector<lsnFurnitureRecord>& GetFurniture() const { return m_vFurniture; }
    bool IsShown() const { return m_bShown; }

protected:
    oxVector<lsnFurnitureRecord> m_vFurniture;
};
