#pragma once
// An edge of the traffic graph: a bundle of parallel lanes joining two
// metajunctions, owned by one connector. It prices crossings for the path
// finder, carries the load of the paths that use it and places things
// along its length.
#include <unordered_set>

#include "mmPnt.h"
#include "oxVector.h"
#include "smtMetaLane.h"
#include "smtSectionGeneration.h"
#include "smtWalkLabel.h"

class oxRandom;
class smtMetaJunction;
class smtPsMetaLane;
class smtSpawnRequest;
class strPsTrack;
class strTrackPattern;
struct smtTrafficPosition;
class stConnectorBase;
class stConnectorLine;
class stPath;
class stPathfinder;
struct stPathNode2;

// The owning line's sections, as the metatrack reads them; the line
// component that builds the lanes provides it.
class smtMetaTrackLineSections
{
public:
    virtual ~smtMetaTrackLineSections() = default;
    virtual u32 GetSectionCount() const = 0;
    // The section's segment in world space.
    virtual bool GetSectionSegment(u32 section, P3f& start, P3f& end) const = 0;
    virtual f32 GetSectionLength(u32 section) const = 0;
    virtual s32 GetSectionType(u32 section) const = 0;
    // The plane side directions at the section's start and end (unit
    // length); by default the left normal of the section's segment.
    virtual void GetSectionSides(u32 section, P2f& startSide, P2f& endSide) const;
    // The section starts a new piece of the track pattern.
    virtual bool StartsPatternPiece(u32 section) const = 0;
    virtual bool IsSectionActive(u32 section) const = 0;
    // The line's end plug there joins a junction of more than two plugs.
    virtual bool IsJunctionEnd(u32 end) const = 0;
    // The section's track pattern; null when it has none.
    virtual strTrackPattern* GetSectionPattern(u32 section) const
    {
        (void)section;
        return nullptr;
    }
    // The world ends of a pattern track clipped to the section, in the
    // track's own direction; false when the track lies outside it.
    virtual bool GetTrackPiece(const strPsTrack* track, u32 section, P3f& start, P3f& end) const
    {
        (void)track;
        (void)section;
        (void)start;
        (void)end;
        return false;
    }
};

class smtMetaTrack
{
public:
    static constexpr u32 E_DEFAULT_FLAGS = 0x10000000u;

    using LineSections = smtMetaTrackLineSections;

    smtMetaTrack() = default;
    smtMetaTrack(const smtMetaTrack&) = delete;
    smtMetaTrack& operator=(const smtMetaTrack&) = delete;
    virtual ~smtMetaTrack();

    virtual bool SetOwner(stConnectorBase* owner)
    {
        m_pOwner = owner;
        // The path finder's records group a junction's lanes by owner.
        smtGraphGeneration::Touch();
        return true;
    }
    virtual void Clear();
    virtual bool IsKindOf(s32 kind) const { return kind == 0; }
    virtual s32 GetHook() const { return 0; }
    // Offers every continuation of the label at labelIndex in from to the
    // registered path finder.
    virtual void ExpandSearch(smtMetaJunction* from, u16 labelIndex);
    virtual void RegisterPathStep(stPath* path, const stPathNode2& node, smtMetaJunction* to);
    virtual void UnregisterPath(stPath* path);

    static void SetPathfinder(stPathfinder* pathfinder) { s_pPathfinder = pathfinder; }
    static stPathfinder* GetPathfinder() { return s_pPathfinder; }

    // The live traffic controller, while one exists, drops what it keeps of
    // each path a metatrack clears, before the path is cleared.
    class PathForgetter
    {
    public:
        virtual ~PathForgetter() = default;
        virtual void ForgetPath(stPath* path) = 0;
    };
    static void SetPathForgetter(PathForgetter* forgetter) { s_pPathForgetter = forgetter; }
    static PathForgetter* GetPathForgetter() { return s_pPathForgetter; }

    // Structure.
    void SetEnds(smtMetaJunction* start, smtMetaJunction* end)
    {
        m_apEnd[0] = start;
        m_apEnd[1] = end;
        smtGraphGeneration::Touch();
    }
    void SetEnd(u32 index, smtMetaJunction* end)
    {
        if (index < 2)
            m_apEnd[index] = end;
        smtGraphGeneration::Touch();
    }
    smtMetaJunction* GetEnd(u32 index) const { return index < 2 ? m_apEnd[index] : nullptr; }
    // The ends' cache line asked for ahead of a reader's visit (they lie apart
    // from the owner and end sections).
    void PrefetchEnds() const { __builtin_prefetch(m_apEnd); }
    smtMetaJunction* GetOtherEnd(const smtMetaJunction* junction) const
    {
        return junction == m_apEnd[0] ? m_apEnd[1] : m_apEnd[0];
    }
    void SetEndSection(u32 index, u32 section)
    {
        if (index < 2)
            m_aEndSection[index] = section;
        smtSectionGeneration::Touch();
    }
    u32 GetEndSection(u32 index) const { return index < 2 ? m_aEndSection[index] : 0; }
    bool AddLane(smtPsMetaLane* prototype, u32 startSection);
    void SetLength(f32 length)
    {
        m_fLength = length;
        smtGraphGeneration::Touch();
    }
    f32 GetLength() const { return m_fLength; }
    stConnectorBase* GetOwner() const { return m_pOwner; }
    u32 GetPathStepCount() const { return m_uPathStepCount; }
    const oxVector<smtMetaJunction*>& GetIntermediates() const { return m_aIntermediates; }
    const oxVector<smtMetaLane>& GetLanes() const { return m_aLanes; }
    u32 GetLaneCount() const { return (u32)m_aLanes.size(); }
    smtMetaLane* GetLane(u32 index) { return index < m_aLanes.size() ? &m_aLanes[index] : nullptr; }
    const smtMetaLane* GetLane(u32 index) const { return index < m_aLanes.size() ? &m_aLanes[index] : nullptr; }
    s32 FindLaneIndex(const smtPsMetaLane* prototype, u32 section) const;

    u32 GetFlags() const { return m_uFlags; }
    void AddFlags(u32 bits) { m_uFlags |= bits; }
    void RemoveFlags(u32 bits) { m_uFlags &= ~bits; }
    void ResetFlags() { m_uFlags = E_DEFAULT_FLAGS; }

    void AddIntermediate(smtMetaJunction* junction);
    void RemoveIntermediate(smtMetaJunction* junction);

    // Distances and geometry.
    f32 GetDistanceOf(const smtMetaJunction* junction) const;
    void SetLineSections(const LineSections* sections) { m_pSections = sections; }
    const LineSections* GetLineSections() const { return m_pSections; }

    // The positions of the walk search: the points of the metatrack's
    // polyline (its two ends when it has none).
    u32 GetWalkPositionCount() const;
    P3f GetWalkPosition(u32 index) const;
    void RefreshWalkPositions() const;
    // The walk labels of the search of that stamp (older ones are dropped).
    // Store replaces the label of the same key; returns the label index.
    u16 FindWalkLabel(u32 stamp, const smtWalkLabel& key) const
    {
        if (stamp != m_uWalkStamp)
            return smtWalkLabel::E_NO_LABEL;
        const u32 count = m_uWalkLabelCount;
        const u32 inlined = count < E_WALK_INLINE_LABELS ? count : E_WALK_INLINE_LABELS;
        for (u32 i = 0; i < inlined; ++i)
            if (m_aWalkInlineLabels[i].SameKey(key))
                return (u16)i;
        for (u32 i = inlined; i < count; ++i)
            if (m_aWalkMoreLabels[i - E_WALK_INLINE_LABELS].SameKey(key))
                return (u16)i;
        return smtWalkLabel::E_NO_LABEL;
    }
    // Drops the labels of another search; reads the positions again unless
    // the graph and the ends are as when they were read.
    void BeginWalk(u32 stamp)
    {
        if (stamp != m_uWalkStamp)
            BeginNewWalk(stamp);
    }
    u16 StoreWalkLabel(u32 stamp, const smtWalkLabel& label);
    // As StoreWalkLabel, the label of the same key being held (FindWalkLabel
    // of the same stamp, E_NO_LABEL when none).
    u16 PutWalkLabel(u32 stamp, u16 held, const smtWalkLabel& label)
    {
        if (stamp == m_uWalkStamp && held < m_uWalkLabelCount)
        {
            WalkLabelAt(held) = label;
            return held;
        }
        return AppendWalkLabel(stamp, label);
    }
    const smtWalkLabel* GetWalkLabel(u32 stamp, u16 index) const
    {
        return stamp == m_uWalkStamp && index < m_uWalkLabelCount ? &WalkLabelAt(index) : nullptr;
    }
    // The label at an index below the count of the current walk's labels.
    smtWalkLabel& WalkLabelAt(u32 index)
    {
        return index < E_WALK_INLINE_LABELS ? m_aWalkInlineLabels[index]
                                            : m_aWalkMoreLabels[index - E_WALK_INLINE_LABELS];
    }
    const smtWalkLabel& WalkLabelAt(u32 index) const
    {
        return index < E_WALK_INLINE_LABELS ? m_aWalkInlineLabels[index]
                                            : m_aWalkMoreLabels[index - E_WALK_INLINE_LABELS];
    }
    u32 GetWalkLabelCount(u32 stamp) const { return stamp == m_uWalkStamp ? m_uWalkLabelCount : 0; }
    // Offers each neighbour position of the label to the walk search: the
    // next positions along (not against the lanes' direction with oneWay),
    // and at an end the end positions of the other metatracks there.
    void ExpandWalk(u32 stamp, u16 labelIndex, bool oneWay, bool vehicleGiven);
    // The same continuations handed to offer(metatrack, label, cost)
    // (smtMetaTrackWalk.h).
    template <class Offer>
    void OfferWalkNeighbours(u32 stamp, u16 labelIndex, bool oneWay, bool vehicleGiven, Offer&& offer);
    bool IsLineOwned() const;
    // The plug of line at end joins a junction connector of more than two plugs.
    static bool IsJunctionEnd(const stConnectorLine* line, u32 end);
    // Squared plane distance to the nearest section (FLT_MAX and section -1
    // when none is allowed); along is the distance from the start.
    f32 FindNearestPoint(const P2f& point, f32& along, s32& section, const oxVector<u32>* allowed) const;
    u32 FindSectionAtDistance(f32 distance) const;
    // Extends each lane by the lane of other that lies at the same place
    // across the road; false when the lane counts differ or no line owns us.
    bool MergeLanes(u32 ownEnd, u32 otherEnd, smtMetaTrack* other);
    void UpdateCapacityFactors();
    void GetLaneEndLoads(u32 lane, u32 section, const f32 fractions[2], f32 loads[2], f32& jamRatio) const;

    // Lanes, load and cost.
    bool HasLaneForVehicle(u32 vehicleType) const;
    u32 GetLaneMask(bool reverse) const;
    bool GetBestLaneCost(u32 vehicleType, bool reverse, bool ignoreJam, u32 laneMask, f32& cost) const;
    bool GetBestWeightedLaneCost(u32 vehicleType, bool reverse, bool useJamRatio, f32 weight, u32 laneMask,
                                 f32& cost) const;
    f32 GetLaneLoad(u32 index, f32* jamRatio, u32 excludedVehicle) const;
    f32 GetLaneOccupancy(u32 index, f32* jamRatio) const;
    f32 GetMaxLoadRatio(f32& jamRatio, u32 excludedVehicle) const;

    // Paths.
    void AddPath(stPath* path, const stPathNode2& node, smtMetaJunction* to);
    bool RemovePath(stPath* path);
    bool HasPath(const stPath* path) const { return m_PathSet.count(const_cast<stPath*>(path)) != 0; }
    const oxVector<stPath*>& GetPaths() const { return m_aPaths; }
    void CollectPaths(oxVector<stPath*>& out) const;
    // Every path lets go of this metatrack (with notify, as removed here).
    void ClearPaths(bool notify);
    void InvalidatePathsAt(const smtMetaJunction* junction);

    // Traffic movement (smtMetaTrackTraffic.cpp). At most this many metatrack
    // changes happen in one move; the actor then stops at the lane end.
    static constexpr u32 E_MAX_TRACK_CHANGES = 16;
    static constexpr f32 E_FAR_TRAFFIC_DISTANCE = 800.0f;
    static constexpr s32 E_MESSAGE_RENDERED_POSITION = 22;
    static constexpr s32 E_MESSAGE_SPAWN = 6;
    // Moves the actor by a signed distance along its lane (positive from the
    // start element to the end element), through junction lane connections
    // and onto its planned next metatrack; true when a position was written.
    bool ComputeTrafficPosition(smtTrafficPosition& position, f32 distance, oxRandom& random);
    // Puts a fresh record at a distance along a lane; false when the lane is
    // unknown or the distance lies beyond every piece.
    bool PlaceTraffic(smtTrafficPosition& position, u32 vehicleType, u32 lane, f32 distance, f32 directionSign);
    // The lane to take on the next metatrack at the shared element, whose end
    // index on this metatrack is ownEnd; -1 when none fits.
    s32 ChooseNextLane(smtTrafficPosition& position, smtMetaJunction* shared, u32 ownEnd, oxRandom& random);
    bool MoveToNextMetaTrack(smtTrafficPosition& position, f32 distance, oxRandom& random);
    // Asks the owners' entities (message 22) for the rendered position; past
    // the far distance from the camera only the first connector is asked.
    static void QueryRenderedPosition(stConnectorBase* const* connectors, u32 count, P3f& position, P3f& direction);
    // A spawn request for the paths registered here that run through this
    // metatrack, each on a lane drawn by its load; the factory of the
    // simulation links makes the requests.
    void SpawnTraffic(oxVector<smtSpawnRequest*>& requests, oxRandom& random, bool attachPathData);
    // The same with the metatrack changes already made in this move.
    bool ComputeTrafficPositionHop(smtTrafficPosition& position, f32 distance, oxRandom& random, u32 hops);
    bool MoveToNextMetaTrackHop(smtTrafficPosition& position, f32 distance, oxRandom& random, u32 hops);
    // The cap is reported once a run; this makes the next one reported again.
    static void ResetTrackChangeReport();

protected:
    bool DriveConnection(smtTrafficPosition& position, f32 distance, oxRandom& random, u32 hops);
    bool WalkLineLane(smtTrafficPosition& position, f32 distance, oxRandom& random, u32 hops);
    bool WalkOwnLane(smtTrafficPosition& position, f32 distance, oxRandom& random, u32 hops);
    // A lane's end point without an end link: its first or last prototype's
    // end, placed by a building owner; false for other owners.
    bool GetBuildingLaneEnd(const smtMetaLane& lane, u32 end, P3f& out) const;

    // Where a departure from the given junction starts; false when the
    // junction can be neither an end nor a point along this metatrack.
    bool GetDeparture(const smtMetaJunction* from, f32& distance, u32& laneMask) const;

    u32 m_uFlags = E_DEFAULT_FLAGS;
    u32 m_uPathStepCount = 0;
    u32 m_aEndSection[2] = {0, 0};
    stConnectorBase* m_pOwner = nullptr;
    f32 m_fLength = 0.0f;
    oxVector<smtMetaLane> m_aLanes;
    oxVector<smtMetaJunction*> m_aIntermediates;
    oxVector<stPath*> m_aPaths;
    // Membership of m_aPaths, so that registering many paths stays linear.
    std::unordered_set<stPath*> m_PathSet;
    const LineSections* m_pSections = nullptr;
    // The ends and the walk's state, the fields a walk reads on each
    // metatrack side by side. The first labels live in the metatrack,
    // further ones beside it.
    static constexpr u32 E_WALK_INLINE_LABELS = 2;
    smtMetaJunction* m_apEnd[2] = {nullptr, nullptr};
    u32 m_uWalkStamp = 0;
    u32 m_uWalkLabelCount = 0;
    u32 m_uWalkGeneration = 0;
    bool m_bWalkGeometryRead = false;
    // The vehicle types (below 32) asked about and those a lane carries, and
    // the lane masks of both directions, all as at the graph generation the
    // positions were read at.
    u32 m_uWalkVehicleAsked = 0;
    u32 m_uWalkVehicleCarried = 0;
    u32 m_auWalkLaneMask[2] = {0, 0};
    // The count of walk positions, the first and last of them and the
    // distance between the first two, as read.
    mutable u32 m_uWalkPositionCount = 0;
    mutable f32 m_fWalkFirstStep = 0.0f;
    mutable P3f m_aWalkEnds[2];
    smtWalkLabel m_aWalkInlineLabels[E_WALK_INLINE_LABELS];
    // The other metatracks at the ends, valid with the positions: those of
    // end 0 before the split, then those of end 1; bit i of m_uEnds: their
    // end i is there.
    struct WalkCrossing
    {
        smtMetaTrack* m_pOther = nullptr;
        u32 m_uEnds = 0;
    };
    oxVector<WalkCrossing> m_aWalkCrossings;
    u32 m_uWalkCrossingSplit = 0;
    void RefreshWalkCrossings();
    oxVector<smtWalkLabel> m_aWalkMoreLabels;
    mutable oxVector<P3f> m_aWalkPositions;
    // Distances between successive walk positions.
    mutable oxVector<f32> m_aWalkSteps;
    f32 GetWalkStep(u32 index) const { return index == 0 ? m_fWalkFirstStep : m_aWalkSteps[index]; }
    bool WalkCarries(u32 vehicle)
    {
        if (vehicle < 32 && (m_uWalkVehicleAsked & (1u << vehicle)))
            return (m_uWalkVehicleCarried & (1u << vehicle)) != 0;
        return WalkCarriesAsked(vehicle);
    }
    bool WalkCarriesAsked(u32 vehicle);
    void BeginNewWalk(u32 stamp);
    u16 AppendWalkLabel(u32 stamp, const smtWalkLabel& label)
    {
        BeginWalk(stamp);
        const u32 index = m_uWalkLabelCount;
        if (index >= smtWalkLabel::E_NO_LABEL)
            return smtWalkLabel::E_NO_LABEL;
        if (index < E_WALK_INLINE_LABELS)
            m_aWalkInlineLabels[index] = label;
        else
            m_aWalkMoreLabels.push_back(label);
        m_uWalkLabelCount = index + 1;
        return (u16)index;
    }
    // The positions and lane masks read before still hold: same graph
    // generation and both end metajunctions where the positions end.
    bool IsWalkGeometryCurrent() const;

    static stPathfinder* s_pPathfinder;
    static inline PathForgetter* s_pPathForgetter = nullptr;
};
