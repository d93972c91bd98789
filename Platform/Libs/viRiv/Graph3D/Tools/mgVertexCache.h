#pragma once
// A dynamic vertex buffer (and optional 16-bit index buffer) that gathers primitives
// while mapped and draws them in one batch. Indices are given batch-local and rebased.
#include <boost/shared_ptr.hpp>
#include <boost/signals2/signal.hpp>

#include "IndexBuffer.h"
#include "VertexBuffer.h"
#include "VertexDeclaration.h"
#include "oxTypes.h"

class mgVertexCache
{
public:
    enum : u32
    {
        PRIM_TOPO_POINTLIST = 1,
        PRIM_TOPO_LINELIST = 2,
        PRIM_TOPO_LINESTRIP = 3,
        PRIM_TOPO_TRIANGLELIST = 4,
        PRIM_TOPO_TRIANGLESTRIP = 5,
        // 16-bit indices address at most this many vertices of one batch.
        k_MaxIndexedVertices = 65536,
    };
    // Called with true just before a batch is drawn, false just after.
    typedef boost::signals2::signal<void(bool)> DrawSignal;

    static boost::shared_ptr<mgVertexCache> s_Create(u32 vertexCapacity, u32 indexCapacity, u32 stride, u32 topology);
    static boost::shared_ptr<mgVertexCache> s_CreateForDeclaration(u32 vertexCapacity, u32 indexCapacity,
                                                                   const WrapperDx11::VertexDeclarationPtr& declaration,
                                                                   u32 topology);

    mgVertexCache();
    ~mgVertexCache();
    mgVertexCache(const mgVertexCache&) = delete;
    mgVertexCache& operator=(const mgVertexCache&) = delete;

    // False when the buffers cannot be made, or an indexed cache is asked for more vertices
    // than 16-bit indices reach.
    bool Init(u32 vertexCapacity, u32 indexCapacity, u32 stride, u32 topology);
    void Begin();
    // Copies n vertices (and k indices) into the batch, flushing first when they do not fit.
    // Answers n, or 0 when nothing could be written (a buffer that cannot be mapped, or more
    // than the capacity at once).
    u32 AddVertices(u32 vertexCount, u32 indexCount, const void* vertices, const u16* indices, bool connectStrip);
    void Flush();

    DrawSignal& GetDrawSignal() { return m_DrawSignal; }
    // True while the buffers are mapped (between Begin, or an add, and Flush).
    bool CanDraw() const { return m_pVertexData != nullptr; }
    u32 GetVertexCount() const { return m_uVertexCount; }
    u32 GetIndexCount() const { return m_uIndexCount; }
    u32 GetStride() const { return m_uStride; }
    const WrapperDx11::VertexBufferPtr& GetVertexBuffer() const { return m_pVertexBuffer; }
    const WrapperDx11::IndexBufferPtr& GetIndexBuffer() const { return m_pIndexBuffer; }
    const WrapperDx11::VertexDeclarationPtr& GetDeclaration() const { return m_pDeclaration; }

private:
    bool MapBuffers();
    void UnmapBuffers();

    WrapperDx11::VertexDeclarationPtr m_pDeclaration;
    u32 m_uStride = 0;
    u32 m_uVertexCapacity = 0;
    u32 m_uIndexCapacity = 0;
    u32 m_ePrimType = PRIM_TOPO_TRIANGLELIST;
    u32 m_uVertexCount = 0;
    u32 m_uIndexCount = 0;
    WrapperDx11::VertexBufferPtr m_pVertexBuffer;
    WrapperDx11::IndexBufferPtr m_pIndexBuffer;
    u8* m_pVertexData = nullptr;
    u16* m_pIndexData = nullptr;
    DrawSignal m_DrawSignal;
};
typedef boost::shared_ptr<mgVertexCache> mgVertexCachePtr;
