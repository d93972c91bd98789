#pragma once
// A planar mesh listener that writes a prepared word into the user word of
// every element the mesh has just added: the n-th added vertex, edge or face
// takes entry n-1 of its kind's table, or the entry at its id. The chained
// stamper passes every event on to a second listener afterwards.
#include "oxTypes.h"
#include "oxVector.h"
#include "ssfPlanarMesh.h"

// The mesh's event codes under the names of the road-map listeners. The mesh
// sends the first four; the two removal codes are never sent by it.
enum vplzEMeshEventType : s32
{
    vplzEMeshEventType_ONADDING = ssfPlanarMeshListener::E_BEFORE_CREATE,
    vplzEMeshEventType_ONADDED = ssfPlanarMeshListener::E_CREATED,
    vplzEMeshEventType_ONMODIFYING = ssfPlanarMeshListener::E_BEFORE_CHANGE,
    vplzEMeshEventType_ONMODIFIED = ssfPlanarMeshListener::E_CHANGED,
    vplzEMeshEventType_ONREMOVING = 4,
    vplzEMeshEventType_ONREMOVED = 5,
};

class vplzElementStamper : public ssfPlanarMeshListener
{
public:
    // One user word per element; the mesh's user word is pointer-sized, so a
    // table entry can name a road-map record.
    using Table = oxVector<void*>;

    ~vplzElementStamper() override = default;

    virtual bool OnVertexEvent(s32 event, ssfPlanarVertex* vertex);
    virtual bool OnEdgeEvent(s32 event, ssfPlanarEdge* edge);
    virtual bool OnFaceEvent(s32 event, ssfPlanarFace* face);
    // The tables are not owned; the counters start again at 0.
    virtual bool Init(bool useElementIds, const Table* vertexTable, const Table* edgeTable, const Table* faceTable);

    // ssfPlanarMeshListener
    bool OnVertex(s32 code, ssfPlanarVertex* vertex) final { return OnVertexEvent(code, vertex); }
    bool OnEdge(s32 code, ssfPlanarEdge* edge) final { return OnEdgeEvent(code, edge); }
    bool OnFace(s32 code, ssfPlanarFace* face) final { return OnFaceEvent(code, face); }

    u32 GetVertexCount() const { return m_iVertexCount; }
    u32 GetEdgeCount() const { return m_iEdgeCount; }
    u32 GetFaceCount() const { return m_iFaceCount; }

protected:
    u32 m_iEdgeCount = 0;
    u32 m_iVertexCount = 0;
    u32 m_iFaceCount = 0;
    const Table* m_pEdgeTable = nullptr;
    const Table* m_pVertexTable = nullptr;
    const Table* m_pFaceTable = nullptr;
    bool m_bUseElementIds = false;
};

class vplzChainedElementStamper : public vplzElementStamper
{
public:
    bool OnVertexEvent(s32 event, ssfPlanarVertex* vertex) override;
    bool OnEdgeEvent(s32 event, ssfPlanarEdge* edge) override;
    bool OnFaceEvent(s32 event, ssfPlanarFace* face) override;

    ssfPlanarMeshListener* GetNext() const { return m_pNext; }
    void SetNext(ssfPlanarMeshListener* next) { m_pNext = next; }

private:
    ssfPlanarMeshListener* m_pNext = nullptr;
};
