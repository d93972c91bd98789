/*
 * Passes the queries on to the owning buffer together with the stored triangle index. The returned
 * references point into the buffer's one-triangle cache, so a query about another triangle
 * overwrites them.
 */
#include "ssfTrianglePart.h"

#include "ssfVertexBuffer.h"

const oxVector<P3f>& ssfTrianglePart::GetVertices() { return m_pBuffer->GetTriangleVertices(m_uIndex); }

const P3f& ssfTrianglePart::GetCentroid() { return m_pBuffer->GetTriangleCentroid(m_uIndex); }

const P3f& ssfTrianglePart::GetNormal() { return m_pBuffer->GetTriangleNormal(m_uIndex); }

bool ssfTrianglePart::GetHeight(P3f& position, const P2f& point, P3f& normal)
{
    return m_pBuffer->GetTriangleHeight(m_uIndex, position, point, normal);
}

const ssfPolygon& ssfTrianglePart::GetOutline() { return m_pBuffer->GetTriangleOutline(m_uIndex); }
