#pragma once
// A closed outline on the ground plane (the last vertex joins the first) with a
// height range, tested against points, segments, collision boxes, rectangles and
// other outlines. Single precision throughout.
#include "mmPnt.h"
#include "oxTypes.h"
#include "oxVector.h"

class oxStreamIO;
class ssfOrientedRect;
class sclSlopedBox;
// The collision box record (declared with the box in sclSlopedBox.h).
using sbCollisionBox = sclSlopedBox;

class ssfPolygon
{
public:
    enum : u16
    {
        // 1: the height range follows the points.
        E_CHUNK_VERSION = 1,
    };

    ssfPolygon() = default;

    // Under this cross product of unit directions a piece and an edge are parallel
    // and do not cross.
    static constexpr f32 s_fParallelCross = 0.001f;

    // Copies the points and resets the height range to every height.
    void SetPoints(const oxVector<P2f>& points);
    // The same from the x and y of 3-D points, in the room the points already have.
    void SetPointsFlat(const oxVector<P3f>& points);
    void SetHeightRange(const P2f& range);
    f32 GetMinZ() const { return m_fMinZ; }
    f32 GetMaxZ() const { return m_fMaxZ; }

    u32 GetPointCount() const { return (u32)m_vPoints.size(); }
    const P2f& GetPoint(u32 index) const { return m_vPoints[index]; }
    const oxVector<P2f>& GetPoints() const { return m_vPoints; }
    // The edge from point index to the next one (the last closes the polygon).
    void GetEdge(u32 index, P2f& a, P2f& b) const;
    // Unsigned area.
    f32 GetArea() const;

    // One chunk: the points, then (version 1 on) the height range. A point count
    // larger than the chunk's bytes is refused with an error and leaves no points.
    bool Serialize(oxStreamIO& stream);
    // The bare form older owners stored: count and points, no chunk, no range.
    bool SerializePointsOnly(oxStreamIO& stream);

    // Crossing-number test; false under three vertices.
    bool Contains(const P2f& point) const;
    // {min x, min y, max x, max y} grown by the margin; {0, 0, 0, 0} when empty.
    void GetBoundingRect(f32 (&out)[4], f32 fMargin) const;
    // Two edges that are not neighbours cross strictly inside both.
    bool IsSelfIntersecting() const;
    bool Intersects(const P2f& p0, const P2f& p1) const;
    // Not reported: this polygon wholly inside the box without touching its sides.
    bool Intersects(const sbCollisionBox& box) const;
    // The box's sides 0-1 and 2-3 lengthened by its margin expansion first.
    bool Intersects(const sbCollisionBox& box, f32 fMargin) const;
    bool Intersects(const ssfPolygon& other) const;
    bool Intersects(const ssfOrientedRect& rect) const;

    // The closed ribbon of half width around the open polyline: its left side from
    // first to last vertex, then its right side back. Under two vertices: no change.
    void SetRibbon(const oxVector<P2f>& polyline, f32 fHalfWidth);
    // Keeps the part strictly on the right of p0 -> p1; true when some vertex was cut.
    // Equal points name no line: nothing changes and the answer is false.
    bool ClipToHalfPlane(const P2f& p0, const P2f& p1);

    // Edges moved fDistance to their left (outwards for clockwise outlines); out gets one
    // vertex per vertex and this height range. False when the outline is not clean (the
    // points are written all the same), and under three vertices (out gets a copy).
    bool Offset(f32 fDistance, ssfPolygon& out) const;
    // Edge i (vertex i to i + 1) moved distances[i] to its right, the crossings resolved
    // and the simple clockwise loops inside this outline appended: loop k runs from
    // outStarts[k] to the next start (or the end). Under three vertices the points are
    // appended unchanged and the answer is false; so is a distance list that does not
    // match the vertices, which appends nothing.
    bool OffsetByEdge(const oxVector<f32>& distances, oxVector<P2f>& outPoints, oxVector<u32>& outStarts) const;
    // Splits the loop of points whose edges are points[e] -> points[e + 1] for each e of
    // edgeList at its crossings; final loops are appended when clockwise and starting
    // inside reference. True when the input was split.
    static bool SplitIntoSimpleLoops(const ssfPolygon& reference, const oxVector<P2f>& points,
                                     const oxVector<u32>& edgeList, oxVector<P2f>& outPoints, oxVector<u32>& outStarts);

private:
    // Whether the piece from start to end crosses an edge of this outline; k holds one
    // value per vertex. With bSkipTiny, edges shorter than 0.0001 on both axes are
    // skipped. A piece without length crosses nothing.
    bool CrossesPiece(const P2f& start, const P2f& end, oxVector<f32>& k, bool bSkipTiny) const;
    bool IntersectsQuad(const P2f (&corners)[4]) const;

    oxVector<P2f> m_vPoints;
    f32 m_fMinZ = -3.4028235e38f;
    f32 m_fMaxZ = 3.4028235e38f;
};
