#pragma once
// One patch mesh of a terrain node: a grid of quads over part of the height map at a sample
// step, in one of two triangulations (alternating diagonals, or a centre vertex a quad), with
// each vertex's geomorph target (where it sits on the next coarser mesh). The layout stream is
// shared by every patch of its size, the height stream is the patch's own.
#include "IndexBuffer.h"
#include "VertexBuffer.h"
#include "oxVector.h"

class lndBufferManager;
class lndFloatMap;

class lndGeometry
{
public:
    // The world rectangle 256 x 256, everything else zero.
    lndGeometry();

    // Stores the rectangles (world in map units, grid in samples), the pattern and the step,
    // sizes the mesh, takes the shared index buffer and uploads the vertices built from the
    // map. zMin and zMax widen by the raw heights met. False (with an Error) when a side has no
    // quad or a buffer cannot be had.
    bool Init(const f32 worldRect[4], bool alternate, u32 step, const u32 gridRect[4], const lndFloatMap& map,
              lndBufferManager& buffers, f32& zMin, f32& zMax);
    // Rebuilds the vertices from the map and uploads them again (after the map changed).
    bool Regenerate(const lndFloatMap& map, lndBufferManager& buffers, f32& zMin, f32& zMax);

    // The vertices (u, v, h, u', v', h') of the mesh over the map.
    void BuildVertices(const lndFloatMap& map, oxVector<f32>& out) const;
    // The same for a mesh of quadsX x quadsY quads at that step from (gx, gy): the alternating
    // mesh and the centre-vertex mesh.
    static void BuildAlternatingVertices(const lndFloatMap& map, u32 gx, u32 gy, u32 step, u32 quadsX, u32 quadsY,
                                         oxVector<f32>& out);
    static void BuildCentreVertices(const lndFloatMap& map, u32 gx, u32 gy, u32 step, u32 quadsX, u32 quadsY,
                                    oxVector<f32>& out);

    bool IsAlternate() const { return m_bAlternate; }
    u32 GetQuadsX() const { return m_uQuadsX; }
    u32 GetQuadsY() const { return m_uQuadsY; }
    u32 GetQuadCount() const { return m_uQuadCount; }
    u32 GetVertexCount() const { return m_uVertexCount; }
    u32 GetIndexCount() const { return m_uIndexCount; }
    u32 GetStep() const { return m_uStep; }
    const f32* GetWorldRect() const { return m_fWorldRect; }
    const u32* GetGridRect() const { return m_uGridRect; }
    const WrapperDx11::VertexBufferPtr& GetGridBuffer() const { return m_pGridBuffer; }
    const WrapperDx11::VertexBufferPtr& GetHeightBuffer() const { return m_pHeightBuffer; }
    const WrapperDx11::IndexBufferPtr& GetIndexBuffer() const { return m_pIndexBuffer; }
    // The number of the terraforming update that last rebuilt the mesh (0 until one does).
    u32 GetUpdateNumber() const { return m_uUpdateNumber; }
    void SetUpdateNumber(u32 number) { m_uUpdateNumber = number; }

private:
    bool Upload(const lndFloatMap& map, lndBufferManager& buffers, f32& zMin, f32& zMax);

    WrapperDx11::VertexBufferPtr m_pGridBuffer;
    WrapperDx11::VertexBufferPtr m_pHeightBuffer;
    WrapperDx11::IndexBufferPtr m_pIndexBuffer;
    f32 m_fWorldRect[4] = {0.0f, 0.0f, 256.0f, 256.0f};
    bool m_bAlternate = false;
    u32 m_uQuadsX = 0;
    u32 m_uQuadsY = 0;
    u32 m_uQuadCount = 0;
    u32 m_uUpdateNumber = 0;
    u32 m_uVerticesX = 0;
    u32 m_uVerticesY = 0;
    u32 m_uVertexCount = 0;
    u32 m_uIndexCount = 0;
    u32 m_uStep = 0;
    u32 m_uGridRect[4] = {0, 0, 0, 0};
};
