/*
 * Hands out the vertices, edges, faces and quadtree nodes of planar meshes from one memory pool
 * per kind, with a list of kept elements in front of each pool. A creation on the owner thread
 * takes from the list first and turns to the pool when the list is empty; a release on that thread
 * puts the element back on the list. The lists have no lock, so the thread check made in each
 * create and release is what protects them. A kept element is not constructed again, so its old
 * contents must be wiped either on release or on creation.
 */
#include "ssfPlanarMeshFactory.h"

#include <new>

#include "cbPools.h"
#include "oxMem.h"
#include "oxMemoryPool.h"
#include "ssfPlanarMesh.h"

namespace
{
// These index m_apPools and must stay in step with the sizes and blocks arrays in Ignite, which
// are filled by position.
enum : u32
{
    kPoolVertex = 0,
    kPoolEdge = 1,
    kPoolFace = 2,
    kPoolNode = 3,
};

// Under AddressSanitizer every release goes back to its pool, which poisons it.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPmfKeepSpares = false;
#else
constexpr bool kPmfKeepSpares = true;
#endif

template <class Element>
void PmfReleaseInto(oxMemoryPool* pool, Element*& element)
{
    if (!element)
        return;
    // The element was built by placement new in pool memory, so its destructor is called by hand
    // before the pool gets the block back.
    element->~Element();
    if (pool)
        pool->Free(element);
    // Clearing the caller's pointer makes a second release through the same variable do nothing.
    element = nullptr;
}

// The last kept element, or one made in its pool.
template <class Element>
Element* PmfTake(oxMemoryPool* pool, std::vector<Element*>& spares, bool ownThread)
{
    if (ownThread && !spares.empty())
    {
        // Last in, first out: after releasing A and then B, the next creation returns B. No
        // constructor runs here, so the element comes back exactly as its release left it.
        Element* element = spares.back();
        spares.pop_back();
        return element;
    }
    void* memory = pool ? pool->Alloc() : nullptr;
    return memory ? new (memory) Element() : nullptr;
}

// Kept aside when released on the owner thread (the caller has reset it as made),
// else destroyed into its pool.
template <class Element>
void PmfKeepOrRelease(oxMemoryPool* pool, std::vector<Element*>& spares, bool ownThread, Element*& element)
{
    if (!element)
        return;
    // Without a pool nothing is kept, and a foreign thread must not touch the list, so both cases
    // fall through to the destroying path.
    if (kPmfKeepSpares && ownThread && pool)
    {
        spares.push_back(element);
        element = nullptr;
        return;
    }
    PmfReleaseInto(pool, element);
}

template <class Element>
void PmfReleaseAll(oxMemoryPool* pool, std::vector<Element*>& spares)
{
    for (Element*& element : spares)
        PmfReleaseInto(pool, element);
    spares.clear();
}
} // namespace

ssfPlanarMeshFactory::~ssfPlanarMeshFactory()
{
    // The kept elements live in pool memory, so they must be destroyed while the pools still
    // exist.
    ReleaseSpares();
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
    // The four pools are made together, so the vertex pool stands for all of them; a later
    // ignition after Stop reuses them and their elements.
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
    // Taken anew at each ignition: the thread that ignites last owns the spare lists.
    m_OwnerThread = std::this_thread::get_id();
    m_iState = E_STATE_IGNITED;
    return true;
}

void ssfPlanarMeshFactory::ReleaseSpares()
{
    PmfReleaseAll(m_apPools[kPoolVertex], m_vpSpareVertices);
    PmfReleaseAll(m_apPools[kPoolEdge], m_vpSpareEdges);
    PmfReleaseAll(m_apPools[kPoolFace], m_vpSpareFaces);
    PmfReleaseAll(m_apPools[kPoolNode], m_vpSpareNodes);
}

bool ssfPlanarMeshFactory::Stop()
{
    m_iState = E_STATE_INITIALISED;
    return true;
}

ssfPlanarVertex* ssfPlanarMeshFactory::CreateVertex(const P2f& position)
{
    ssfPlanarVertex* vertex = PmfTake(m_apPools[kPoolVertex], m_vpSpareVertices, OnOwnThread());
    if (vertex)
        vertex->m_Pos = position;
    return vertex;
}

void ssfPlanarMeshFactory::ReleaseVertex(ssfPlanarVertex*& vertex)
{
    const bool own = OnOwnThread();
    // The reset matters only for an element that may be kept. On another thread the destructor
    // follows at once, and the list is left alone.
    if (vertex && own)
    {
        vertex->m_pData = nullptr;
        vertex->m_uId = 0;
        vertex->m_Pos = P2f(0.0f, 0.0f);
        vertex->m_vpEdges.clear();
    }
    PmfKeepOrRelease(m_apPools[kPoolVertex], m_vpSpareVertices, own, vertex);
}

ssfPlanarEdge* ssfPlanarMeshFactory::CreateEdge(ssfPlanarVertex* end0, ssfPlanarVertex* end1, ssfPlanarFace* side0,
                                                ssfPlanarFace* side1)
{
    ssfPlanarEdge* edge = PmfTake(m_apPools[kPoolEdge], m_vpSpareEdges, OnOwnThread());
    if (!edge)
        return nullptr;
    // Every field is written here, for new and kept edges alike, which is why ReleaseEdge can keep
    // an edge without resetting it.
    edge->m_pData = nullptr;
    edge->m_uId = 0;
    edge->m_vpVertices[0] = end0;
    edge->m_vpVertices[1] = end1;
    edge->m_vpFaces[0] = side0;
    edge->m_vpFaces[1] = side1;
    return edge;
}

void ssfPlanarMeshFactory::ReleaseEdge(ssfPlanarEdge*& edge)
{
    PmfKeepOrRelease(m_apPools[kPoolEdge], m_vpSpareEdges, OnOwnThread(), edge);
}

ssfPlanarFace* ssfPlanarMeshFactory::CreateFace()
{
    return PmfTake(m_apPools[kPoolFace], m_vpSpareFaces, OnOwnThread());
}

void ssfPlanarMeshFactory::ReleaseFace(ssfPlanarFace*& face)
{
    const bool own = OnOwnThread();
    if (face && own)
    {
        face->m_pData = nullptr;
        face->m_uId = 0;
        face->m_vpEdges.clear();
    }
    PmfKeepOrRelease(m_apPools[kPoolFace], m_vpSpareFaces, own, face);
}

ssfQuadNode* ssfPlanarMeshFactory::CreateQuadNode(ssfPlanarVertex* vertex)
{
    ssfQuadNode* node = PmfTake(m_apPools[kPoolNode], m_vpSpareNodes, OnOwnThread());
    if (!node)
        return nullptr;
    // The vertex and all child links are overwritten here, so ReleaseQuadNode needs no reset. It
    // releases this one node and does not follow the children.
    node->m_pVertex = vertex;
    for (ssfQuadNode*& child : node->m_apChildren)
        child = nullptr;
    return node;
}

void ssfPlanarMeshFactory::ReleaseQuadNode(ssfQuadNode*& node)
{
    PmfKeepOrRelease(m_apPools[kPoolNode], m_vpSpareNodes, OnOwnThread(), node);
}
