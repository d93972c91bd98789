/*
 * Triangulates a copy without its closing point; only the tail is dropped, so the indices still
 * fit m_vVertices.
 */
#include "mmPolygon.h"

#include "mmPolygonFunc.h"

void mmPolygon::Triangulate()
{
    oxVector<P3f> outline(m_vVertices.begin(), m_vVertices.end());
    if (outline.size() > 1 && outline.back() == outline.front())
        outline.pop_back();
    if (m_vIndexLists.empty())
        m_vIndexLists.resize(1);
    m_vIndexLists[0].clear();
    mmPolygonFunc::Triangulate(outline, m_vIndexLists[0]);
}
