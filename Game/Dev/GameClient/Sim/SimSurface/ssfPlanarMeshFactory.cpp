#include "ssfPlanarMeshFactory.h"

#include <new>

#include "cbPools.h"
#include "oxMem.h"
#include "oxMemoryPool.h"
#include "ssfPlanarMesh.h"

namespace
{
enum : u32
{
    kPoolVertex = 0,
    kPoolEdge = 1,
    kPoolFace = 2,
    kPoolNode = 3,
};

template <class Element>
void PmfReleaseInto(oxMemoryPool* pool, Element*& element)
{
    if (!element)
        return;
    element->~Element();
    if (pool)
        pool->Free(element);
    element = nullptr;
}
} // namespace

ssfPlanarMeshFactory::~ssfPlanarMeshFactory()
{
    for (oxMemoryPool*& pool : m_apPools)
        if (pool)
        {
            OX_DELETE(pool);
            pool = nullptr;
        }
}

bool ssfPlanarMeshFactory::Init()
{
    m_iState = E_STATE_INITIALISED;
    return true;
}

bool ssfPlanarMeshFactory::Exit()
{
    m_iState = E_STATE_CREATED;
    return true;
}

bool ssfPlanarMeshFactory::Ignite()
{
    if (!m_apPools[kPoolVertex])
    {
        const u32 sizes[4] = {(u32)sizeof(ssfPlanarVertex), (u32)sizeof(ssfPlanarEdge), (u32)sizeof(ssfPlanarFace),
                              (u32)sizeof(ssfQuadNode)};
        const s32 blocks[4] = {E_VERTICES_PER_BLOCK, E_EDGES_PER_BLOCK, E_FACES_PER_BLOCK, E_NODES_PER_BLOCK};
        for (u32 i = 0; i < 4; ++i)
        {
            m_apPools[i] = OX_NEW(E_POOL_SIM) oxMemoryPool();
            m_apPools[i]->Init(sizes[i], blocks[i]);
        }
    }
    m_iState = E_STATE_IGNITED;
    return true;
}

bool ssfPlanarMeshFactory::Stop()
{
    m_iState = E_STATE_INITIALISED;
    return true;
}

ssfPlanarVertex* ssfPlanarMeshFactory::CreateVertex(const P2f& position)
{
    void* memory = m_apPools[kPoolVertex] ? m_apPools[kPoolVertex]->Alloc() : nullptr;
    if (!memory)
        return nullptr;
    ssfPlanarVertex* vertex = new (memory) ssfPlanarVertex();
    vertex->m_Pos = position;
    return vertex;
}

void ssfPlanarMeshFactory::ReleaseVertex(ssfPlanarVertex*& vertex) { PmfReleaseInto(m_apPools[kPoolVertex], vertex); }

ssfPlanarEdge* ssfPlanarMeshFactory::CreateEdge(ssfPlanarVertex* end0, ssfPlanarVertex* end1, ssfPlanarFace* side0,
                                                ssfPlanarFace* side1)
{
    void* memory = m_apPools[kPoolEdge] ? m_apPools[kPoolEdge]->Alloc() : nullptr;
    if (!memory)
        return nullptr;
    ssfPlanarEdge* edge = new (memory) ssfPlanarEdge();
    edge->m_vpVertices[0] = end0;
    edge->m_vpVertices[1] = end1;
    edge->m_vpFaces[0] = side0;
    edge->m_vpFaces[1] = side1;
    return edge;
}

void ssfPlanarMeshFactory::ReleaseEdge(ssfPlanarEdge*& edge) { PmfReleaseInto(m_apPools[kPoolEdge], edge); }

ssfPlanarFace* ssfPlanarMeshFactory::CreateFace()
{
    void* memory = m_apPools[kPoolFace] ? m_apPools[kPoolFace]->Alloc() : nullptr;
    return memory ? new (memory) ssfPlanarFace() : nullptr;
}

void ssfPlanarMeshFactory::ReleaseFace(ssfPlanarFace*& face) { PmfReleaseInto(m_apPools[kPoolFace], face); }

ssfQuadNode* ssfPlanarMeshFactory::CreateQuadNode(ssfPlanarVertex* vertex)
{
    void* memory = m_apPools[kPoolNode] ? m_apPools[kPoolNode]->Alloc() : nullptr;
    if (!memory)
        return nullptr;
    ssfQuadNode* node = new (memory) ssfQuadNode();
    node->m_pVertex = vertex;
    return node;
}

void ssfPlanarMeshFactory::ReleaseQuadNode(ssfQuadNode*& node) { PmfReleaseInto(m_apPools[kPoolNode], node); }
