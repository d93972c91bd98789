/*
 * Copies table entries into the user word of elements as a planar mesh adds them. Init sets the
 * tables and zeroes the counters, so it has to run before the mesh adds elements that are to be
 * stamped. Each mesh event then reaches one of the handlers, which act on the added code alone and
 * return true for the rest. The chained variant does the same and then forwards the event.
 */
#include "vplzElementStamper.h"

namespace
{
// The element's index into its table: its id (-1 for none) or the creation
// counter, which then moves on.
template <class Element>
u32 EsIndex(bool useIds, const Element* element, u32& counter)
{
    if (useIds)
        return element ? element->m_uId : 0xFFFFFFFFu;
    // This happens before EsStamp looks at the table, so an added element uses up its number even
    // when its table is missing or too short.
    return counter++;
}

// An index past the table leaves the user word as it was: a table of 3 entries serves indices 0 to
// 2, and a fourth element gets nothing.
template <class Element>
void EsStamp(const vplzElementStamper::Table* table, u32 index, Element* element)
{
    if (element && table && index < (u32)table->size())
        element->m_pData = (*table)[index];
}
} // namespace

bool vplzElementStamper::Init(bool useElementIds, const Table* vertexTable, const Table* edgeTable,
                              const Table* faceTable)
{
    m_bUseElementIds = useElementIds;
    m_pVertexTable = vertexTable;
    m_pEdgeTable = edgeTable;
    m_pFaceTable = faceTable;
    m_iVertexCount = 0;
    m_iEdgeCount = 0;
    m_iFaceCount = 0;
    return true;
}

bool vplzElementStamper::OnVertexEvent(s32 event, ssfPlanarVertex* vertex)
{
    if (event != vplzEMeshEventType_ONADDED)
        return true;
    EsStamp(m_pVertexTable, EsIndex(m_bUseElementIds, vertex, m_iVertexCount), vertex);
    return true;
}

bool vplzElementStamper::OnEdgeEvent(s32 event, ssfPlanarEdge* edge)
{
    if (event != vplzEMeshEventType_ONADDED)
        return true;
    EsStamp(m_pEdgeTable, EsIndex(m_bUseElementIds, edge, m_iEdgeCount), edge);
    return true;
}

bool vplzElementStamper::OnFaceEvent(s32 event, ssfPlanarFace* face)
{
    if (event != vplzEMeshEventType_ONADDED)
        return true;
    EsStamp(m_pFaceTable, EsIndex(m_bUseElementIds, face, m_iFaceCount), face);
    return true;
}

bool vplzChainedElementStamper::OnVertexEvent(s32 event, ssfPlanarVertex* vertex)
{
    // Stamping comes first, so the next listener finds the user word already written when it hears
    // of an added element. Its own result is dropped.
    const bool result = vplzElementStamper::OnVertexEvent(event, vertex);
    if (m_pNext)
        m_pNext->OnVertex(event, vertex);
    return result;
}

bool vplzChainedElementStamper::OnEdgeEvent(s32 event, ssfPlanarEdge* edge)
{
    const bool result = vplzElementStamper::OnEdgeEvent(event, edge);
    if (m_pNext)
        m_pNext->OnEdge(event, edge);
    return result;
}

bool vplzChainedElementStamper::OnFaceEvent(s32 event, ssfPlanarFace* face)
{
    const bool result = vplzElementStamper::OnFaceEvent(event, face);
    if (m_pNext)
        m_pNext->OnFace(event, face);
    return result;
}
