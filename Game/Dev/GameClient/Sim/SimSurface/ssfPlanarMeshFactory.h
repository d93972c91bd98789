#pragma once
// The element factory every planar mesh shares, driven through the surface
// manager's life cycle. Elements come from four pools set up at ignition.
// Elements released on the thread that ignited the factory are kept aside and
// handed out again as made afresh, their edge lists keeping their room, which
// spares the pools' locks and the lists' allocations; other threads use the pools.
#include <thread>
#include <vector>

#include "mmPnt.h"
#include "oxTypes.h"

class oxMemoryPool;
class ssfPlanarEdge;
class ssfPlanarFace;
class ssfPlanarVertex;
class ssfQuadNode;

class ssfPlanarMeshFactory
{
public:
    enum : s32
    {
        E_STATE_CREATED = 0,
        E_STATE_INITIALISED = 1, // also after Stop
        E_STATE_IGNITED = 2,
    };
    enum : s32
    {
        E_VERTICES_PER_BLOCK = 500,
        E_EDGES_PER_BLOCK = 500,
        E_FACES_PER_BLOCK = 50,
        E_NODES_PER_BLOCK = 500,
    };

    ssfPlanarMeshFactory() = default;
    // The pools go back here, so elements stay valid until the factory is deleted.
    virtual ~ssfPlanarMeshFactory();
    ssfPlanarMeshFactory(const ssfPlanarMeshFactory&) = delete;
    ssfPlanarMeshFactory& operator=(const ssfPlanarMeshFactory&) = delete;

    virtual bool Init();
    virtual bool Exit();
    // Sets up the pools once; the creations answer null before it.
    virtual bool Ignite();
    virtual bool Stop();
    virtual ssfPlanarVertex* CreateVertex(const P2f& position);
    virtual void ReleaseVertex(ssfPlanarVertex*& vertex);
    virtual ssfPlanarEdge* CreateEdge(ssfPlanarVertex* end0, ssfPlanarVertex* end1, ssfPlanarFace* side0,
                                      ssfPlanarFace* side1);
    virtual void ReleaseEdge(ssfPlanarEdge*& edge);
    virtual ssfPlanarFace* CreateFace();
    virtual void ReleaseFace(ssfPlanarFace*& face);
    virtual ssfQuadNode* CreateQuadNode(ssfPlanarVertex* vertex);
    virtual void ReleaseQuadNode(ssfQuadNode*& node);

    s32 GetState() const { return m_iState; }
    // vertices, edges, faces, quadtree nodes; null before ignition.
    const oxMemoryPool* GetPool(u32 index) const { return index < 4 ? m_apPools[index] : nullptr; }

private:
    bool OnOwnThread() const { return m_OwnerThread == std::this_thread::get_id(); }
    // The kept elements destroyed into their pools.
    void ReleaseSpares();

    s32 m_iState = E_STATE_CREATED;
    oxMemoryPool* m_apPools[4] = {nullptr, nullptr, nullptr, nullptr};
    std::thread::id m_OwnerThread;
    std::vector<ssfPlanarVertex*> m_vpSpareVertices;
    std::vector<ssfPlanarEdge*> m_vpSpareEdges;
    std::vector<ssfPlanarFace*> m_vpSpareFaces;
    std::vector<ssfQuadNode*> m_vpSpareNodes;
};
