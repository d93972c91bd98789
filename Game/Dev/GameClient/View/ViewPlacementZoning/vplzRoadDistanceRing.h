#pragma once
// A closed ring of points inset from the roads around a block. Edge i runs
// from point i to point (i + 1) mod n and keeps the road-distance record of
// the road it faces, so the ring can be emitted back along those roads, split
// into near-straight runs, or cut into pieces. The corner pass cleans an inset
// loop before it becomes a ring.
#include "mmPnt.h"
#include "oxTypes.h"
#include "oxVector.h"

class vplzRoad;
class vplzRoadDistance;

class vplzRoadDistanceRing
{
public:
    // A run of edges (first, last); last may exceed the edge count, edge k
    // standing for edge k mod n.
    struct Run
    {
        u32 m_uFirst = 0;
        u32 m_uLast = 0;
    };

    // Put before and after every edge's points when separators are asked for.
    static constexpr f32 s_fSeparator = 3.4028235e38f;
    static P2f Separator() { return P2f(s_fSeparator, s_fSeparator); }
    static bool IsSeparator(const P2f& point) { return point.x == s_fSeparator && point.y == s_fSeparator; }
    static P3f Separator3D() { return P3f(s_fSeparator, s_fSeparator, s_fSeparator); }
    static bool IsSeparator(const P3f& point)
    {
        return point.x == s_fSeparator && point.y == s_fSeparator && point.z == s_fSeparator;
    }
    // cos(20 degrees): neighbouring edges closer than that share a run.
    static const f32 s_fRunCosTolerance;

    vplzRoadDistanceRing() = default;
    virtual ~vplzRoadDistanceRing() = default;

    void Clear();
    void Append(const P2f& point, vplzRoadDistance* record);

    u32 GetCount() const { return (u32)m_vRecords.size(); }
    const oxVector<P2f>& GetPoints() const { return m_vPoints; }
    const oxVector<vplzRoadDistance*>& GetRecords() const { return m_vRecords; }

    // Forward: every edge along its record's road (the road's points between
    // the edge ends when curves are asked for, the ends alone otherwise);
    // reverse: the edges last to first, each from its end back to its start,
    // along the record's ring road. An edge without such a road gives its two
    // ends.
    void Emit2D(oxVector<P2f>& out, bool curves, bool reverse, bool separators) const;

    // In 3-D, the ring at height 0: an edge along a road becomes the chord
    // between the ends of the edge projected onto the road, at the road's
    // height there (forward: the record's road; reverse: its ring road, edges
    // last to first); an edge without one gives its two ends. Without
    // keepRingPoints a forward edge along a road also keeps its start. With a
    // road list, every point gets its road: forward the road of the chord's
    // ends (null elsewhere), reverse the record's ring road.
    void Emit3D(oxVector<P3f>& out, oxVector<vplzRoad*>* roads, bool keepRingPoints, bool reverse,
                bool separators) const;

    // Splits the edges into runs whose neighbouring directions stay within
    // cosTolerance of each other; map gets, for every edge, the index of the
    // run that holds it (later runs win).
    void SplitRuns(f32 cosTolerance, oxVector<u32>& map, oxVector<Run>& runs) const;

    // In place on a polygon: drops points closer than 0.1 to the next, folds
    // an edge shorter than radius into its neighbours' crossing (only above
    // three points), cuts corners sharper than maxAngle (radians) whose edges
    // are both longer than radius, then cleans the polygon. True when four or
    // more points remain.
    static bool CornerPass(oxVector<P2f>& points, f32 radius, f32 maxAngle);

    oxVector<P2f> m_vPoints;
    oxVector<vplzRoadDistance*> m_vRecords;
};
