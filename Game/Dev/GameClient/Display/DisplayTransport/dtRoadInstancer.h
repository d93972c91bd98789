#pragma once
// The two road instancers. Hardware instancing streams the 64-byte records into the shared
// instance stream of the pass and draws one copy of the model per instance; shader instancing
// draws up to 40 instances per call from the model replicated 40 times, each copy taking its
// record from the effect's "FrameMatrixArray". Each converts the model's geometry to the form
// it needs: road files may hold their geometry replicated already, numbered by a 4-byte
// BLENDINDICES element.
#include "dtInstancingData.h"

namespace WrapperDx11
{
class IndexBuffer;
class VertexBuffer;
} // namespace WrapperDx11

class dtShaderInstancing : public dtRoadInstancer
{
public:
    static constexpr u32 k_Copies = 40;
    // 40 copies of more vertices than this would need indices beyond 16 bits.
    static constexpr u32 k_MaxVerticesPerCopy = 65536 / k_Copies;

    dtShaderInstancing() { m_uInstancesPerCall = k_Copies; }
    ~dtShaderInstancing() override { Release(); }

    // False for a missing geometry or data, a geometry without 16-bit indices, an empty one
    // or one whose copies do not fit 16-bit indices (reported).
    bool Initialise(const boost::shared_ptr<ShaderDx11::Geometry>& geometry, dtInstancingData* data) override;
    void Release() override;
    bool IsType(u32 type) const override { return type == 1; }
    void Flush(dtInstancingData& data, dtRoadRenderContext& context) override;

    // Whether shader instancing can draw a geometry of that many vertices per copy.
    static bool s_Fits(u32 verticesPerCopy) { return verticesPerCopy > 0 && verticesPerCopy <= k_MaxVerticesPerCopy; }

    u32 GetVerticesPerCopy() const { return m_uVerticesPerCopy; }
    u32 GetIndicesPerCopy() const { return m_uIndicesPerCopy; }
    const boost::shared_ptr<WrapperDx11::VertexBuffer>& GetVertexBuffer() const { return m_spVertexBuffer; }
    const boost::shared_ptr<WrapperDx11::IndexBuffer>& GetIndexBuffer() const { return m_spIndexBuffer; }

private:
    boost::shared_ptr<WrapperDx11::VertexBuffer> m_spVertexBuffer;
    boost::shared_ptr<WrapperDx11::IndexBuffer> m_spIndexBuffer;
    u32 m_uVerticesPerCopy = 0;
    u32 m_uIndicesPerCopy = 0;
};

class dtHWInstancing : public dtRoadInstancer
{
public:
    dtHWInstancing() = default;
    ~dtHWInstancing() override { Release(); }

    bool Initialise(const boost::shared_ptr<ShaderDx11::Geometry>& geometry, dtInstancingData* data) override;
    void Release() override;
    bool IsType(u32 type) const override { return type == 0; }
    void Flush(dtInstancingData& data, dtRoadRenderContext& context) override;

    const boost::shared_ptr<WrapperDx11::VertexBuffer>& GetVertexBuffer() const { return m_spVertexBuffer; }
    const boost::shared_ptr<WrapperDx11::IndexBuffer>& GetIndexBuffer() const { return m_spIndexBuffer; }

private:
    boost::shared_ptr<WrapperDx11::VertexBuffer> m_spVertexBuffer;
    boost::shared_ptr<WrapperDx11::IndexBuffer> m_spIndexBuffer;
};

// The geometry's first part as bytes: vertices, 16-bit indices, its declaration and whether it
// is replicated (has a BLENDINDICES element). False (reported) when it cannot be read.
struct dtRoadGeometrySource
{
    oxVector<u8> m_vVertices;
    oxVector<u16> m_vIndices;
    WrapperDx11::VertexDeclaration* m_pDeclaration = nullptr;
    u32 m_uVertexCount = 0;
    u32 m_uStride = 0;
    bool m_bReplicated = false;

    bool Read(const ShaderDx11::Geometry& geometry);
};
