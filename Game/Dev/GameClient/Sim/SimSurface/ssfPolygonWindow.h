#pragma once
// The edges of an outline that can matter inside one rectangle, kept for many
// tests of small polygons that lie in it (the squares around grid points near a
// building): each answer is the outline's own ssfPolygon::Intersects, found
// without walking the edges that lie wholly above, below or beside the window.
#include "mmPnt.h"
#include "oxTypes.h"
#include "oxVector.h"

class ssfPolygon;

class ssfPolygonWindow
{
public:
    // The outline must outlive the window and keep its points while it is used.
    ssfPolygonWindow(const ssfPolygon& outline, const P2f& low, const P2f& high);

    // outline.Intersects(other); a point or piece of other outside the window's rows
    // (or, for an upright piece, its columns) is tested against every edge.
    bool Intersects(const ssfPolygon& other) const;
    // How many edges each kind of test walks: those meeting the window's rows
    // (points, level pieces) and its columns (upright pieces).
    u32 GetRowEdgeCount() const { return (u32)m_vRowEdges.size(); }
    u32 GetColumnEdgeCount() const { return (u32)m_vColumnEdges.size(); }

private:
    bool InRows(f32 y) const { return y >= m_oLow.y && y <= m_oHigh.y; }
    bool InColumns(f32 x) const { return x >= m_oLow.x && x <= m_oHigh.x; }
    // The outline's crossing-number test.
    bool Contains(const P2f& point) const;
    // Whether the piece crosses an edge of the outline, as the outline tests it.
    bool CrossesPiece(const P2f& start, const P2f& end) const;

    const ssfPolygon& m_rOutline;
    P2f m_oLow;
    P2f m_oHigh;
    oxVector<u32> m_vRowEdges;
    oxVector<u32> m_vColumnEdges;
};
