#pragma once
// The shared buffers of the surfaces: per material record a vertex list and an index list kept in
// CPU memory (the staging side), the device buffers they are copied into at the first draw after
// a change, and the range every registered surface occupies in them.
#include <memory>
#include <unordered_map>
#include <vector>

#include "IndexBuffer.h"
#include "VertexBuffer.h"
#include "VertexDeclaration.h"
#include "oxRefCounted.h"

class mmPolygon;
class suSurface;

// One vertex of the surface buffers: 28 bytes.
struct suVertex
{
    f32 m_aPosition[3];
    f32 m_aTexCoord[4]; // texture u, v, then the surface's texture scales u and v
};
static_assert(sizeof(suVertex) == 28, "the surface vertex is 28 bytes");

// Where a surface lives in its material's buffers.
struct suRange
{
    u32 m_uVertexStart = 0;
    u32 m_uVertexCount = 0;
    u32 m_uIndexStart = 0;
    u32 m_uIndexCount = 0;
    u32 m_uMaterial = 0;
};

class suGeometryManager : public oxRefCounted
{
public:
    // Buffers grow by these steps.
    static constexpr u32 k_uVertexStep = 1000;
    static constexpr u32 k_uIndexStep = 2000;

    suGeometryManager();
    ~suGeometryManager() override;
    suGeometryManager(const suGeometryManager&) = delete;
    suGeometryManager& operator=(const suGeometryManager&) = delete;
    static suGeometryManager* s_GetInstance();

    // POSITION float3, TEXCOORD0 float4.
    void CreateDeclaration();
    const WrapperDx11::VertexDeclarationPtr& GetDeclaration() const { return m_pDeclaration; }

    // The polygon's vertices and first index list appended to the buffers of the surface's
    // material (a surface already in the buffers leaves them first). A material whose buffers
    // cannot address the surface's vertices with 16-bit indices hands it to a new record of the
    // same look; a surface of more vertices than any buffer takes is refused with an Error.
    // True when the surface is in the buffers.
    bool RegisterSurface(suSurface& surface, const mmPolygon& polygon);
    // Its vertices and indices taken out, the later ones of its material moved down.
    void UnregisterSurface(const suSurface& surface);
    // Its geometry copied to the end of the new material's buffers (or of a new record of that
    // look when they are full; the surface then takes that record's index), then taken out of the
    // old one's. True when the surface is in the buffers afterwards.
    bool MoveSurface(suSurface& surface, u32 oldMaterial, u32 newMaterial);
    bool IsRegistered(const suSurface& surface) const;
    u32 GetVertexCount(const suSurface& surface) const;
    // Null for a surface not in the buffers.
    const suRange* GetRange(const suSurface& surface) const;
    u32 GetRegisteredCount() const { return (u32)m_Ranges.size(); }

    // The staging side of a material; empty lists and 0 for one without buffers.
    const std::vector<suVertex>& GetStagingVertices(u32 material) const;
    const std::vector<u16>& GetStagingIndices(u32 material) const;
    u32 GetVertexCount(u32 material) const;
    u32 GetIndexCount(u32 material) const;
    u32 GetVertexCapacity(u32 material) const;
    u32 GetIndexCapacity(u32 material) const;
    // The device buffers, brought up to date with the staging side first when it changed; empty
    // for a material without buffers or when the engine makes none.
    WrapperDx11::VertexBufferPtr GetDeviceVertexBuffer(u32 material);
    WrapperDx11::IndexBufferPtr GetDeviceIndexBuffer(u32 material);

    // Reports the surfaces still registered, then drops every buffer and range.
    void Release();

private:
    struct Buffers
    {
        std::vector<suVertex> m_vVertices; // sized to the capacity
        std::vector<u16> m_vIndices;       // sized to the capacity
        u32 m_uVertexCount = 0;
        u32 m_uIndexCount = 0;
        bool m_bVerticesDirty = false;
        bool m_bIndicesDirty = false;
        WrapperDx11::VertexBufferPtr m_pDeviceVertices;
        WrapperDx11::IndexBufferPtr m_pDeviceIndices;
        u32 m_uDeviceVertexCount = 0;
        u32 m_uDeviceIndexCount = 0;
    };

    Buffers* Find(u32 material) const;
    // The material's buffers, made at the first step and grown by steps to take the entries.
    Buffers& GetVertexBuffers(u32 material, u32 add);
    Buffers& GetIndexBuffers(u32 material, u32 add);
    // The record the surface's n vertices go to: the one given while its buffers take them,
    // else one of the same look that does (the registry's answer); -1 when none can.
    s32 FitMaterial(u32 material, u32 n) const;
    void Remove(Buffers& buffers, const suRange& range, const suSurface& surface);

    WrapperDx11::VertexDeclarationPtr m_pDeclaration;
    std::vector<std::unique_ptr<Buffers>> m_vBuffers;
    std::unordered_map<const suSurface*, suRange> m_Ranges;
};
typedef oxRefPtr<suGeometryManager> suGeometryManagerPtr;
