#pragma once
// Closed outlines cut into triangles of 16-bit outline positions: ear clipping,
// and the recursive split along the best diagonal, searched on one thread or on
// several (OpenMP) with the same result.
#include "mmPnt.h"
#include "oxTypes.h"
#include "oxVector.h"

class ssfPolygon;

// How good one diagonal is, seen from its start position.
struct ssfDiagonalScore
{
    f32 m_fLength;
    f32 m_fOvershoot; // beyond the first edge crossing
    u8 m_bCrossesEdge;
    u8 m_bAlongEdge;
    u8 m_bSharp;   // under 20 degrees from the next or previous edge
    u8 m_bOutside; // leaves the outline at its start, or the start is degenerate
    s32 m_iFrom;
    s32 m_iTo;

    // Both lengths FLT_MAX, every flag set, no positions.
    static ssfDiagonalScore s_Worst();
};

// An outline laid out in columns for the ear clipper's many blocked-diagonal
// tests: the same answers as ssfTessellation::IsDiagonalBlocked, computed with the
// same single-precision operations over all edges at once.
class ssfEarClipOutline
{
public:
    void Set(const ssfPolygon& outline);
    u32 GetPointCount() const { return m_uCount; }
    bool IsDiagonalBlocked(u32 i, u32 j, bool testMidpoint) const;

private:
    bool CrossesEdge(u32 i, u32 j) const;
    bool Contains(f32 x, f32 y) const;

    u32 m_uCount = 0;
    oxVector<f32> m_vColumns; // x, y, edge x, edge y: one column of m_uCount each
    oxVector<u32> m_vNext;    // the edge's end point
};

namespace ssfTessellation
{
enum : u32
{
    // 16-bit indices reach position 65535.
    E_MAX_POINTS = 65536,
};

// Appends the triangles of the first start position whose attempt finishes
// (the last attempt's when none does); answers their count. Outlines of more
// than E_MAX_POINTS points are refused with an error.
u32 EarClipTessellate(const ssfPolygon& outline, oxVector<u16>& indices);
// The segment i-j crosses an outline edge that touches neither end, or (when
// testMidpoint) its midpoint lies outside.
bool IsDiagonalBlocked(const ssfPolygon& outline, u32 i, u32 j, bool testMidpoint);

// The threads of the parallel searches from now on (the run time's default
// until called); nothing without an OpenMP run time.
void SetParallelThreads(s32 count);
// The recursive best-diagonal split; the parallel form gives the same triangles.
void SplitTessellate(const oxVector<P2f>& points, oxVector<u16>& indices);
void SplitTessellateParallel(const oxVector<P2f>& points, oxVector<u16>& indices);
// The diagonal from list position from to list position to.
ssfDiagonalScore EvaluateDiagonal(const oxVector<P2f>& points, const oxVector<u32>& positions, s32 from, s32 to);
// a strictly better than b.
bool IsBetterDiagonal(const ssfDiagonalScore& a, const ssfDiagonalScore& b);
// The angle of vector from axis (atan2 of its side and axis parts); aligned
// tells that the vector runs along the axis.
f32 MeasureDiagonalAngle(const P2f& axis, const P2f& side, bool& aligned, const P2f& vector);
} // namespace ssfTessellation
