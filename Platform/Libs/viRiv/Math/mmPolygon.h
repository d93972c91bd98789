#pragma once
// A polygon with its triangulation: the vertices, the 16-bit triangle index lists over them, two
// texture coordinates a vertex, and two numbers its producer gives it (a kind and a
// texture-coordinate mode) that the math library keeps without reading.
#include "mmPnt.h"
#include "oxVector.h"

class mmPolygon
{
public:
    mmPolygon() = default;
    mmPolygon(u32 kind, u32 texCoordMode) : m_uKind(kind), m_uTexCoordMode(texCoordMode) {}

    // The vertices read as one closed outline (a last point equal to the first is the closing
    // point and makes no corner) become the triangles of the first index list, which is
    // replaced; the vertices stay as they are.
    void Triangulate();
    // The first list's index count; 0 without a list.
    u32 GetIndexCount() const { return m_vIndexLists.empty() ? 0u : (u32)m_vIndexLists[0].size(); }

    oxVector<P3f> m_vVertices;
    oxVector<oxVector<u16>> m_vIndexLists;
    oxVector<P2f> m_vTexCoords;
    u32 m_uKind = 0;
    u32 m_uTexCoordMode = 0;
};
