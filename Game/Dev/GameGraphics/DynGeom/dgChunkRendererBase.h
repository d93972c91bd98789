#pragma once
// The base of every chunk renderer: the shader the chunks draw with, the number of records per
// chunk, the technique to select by name (null: the effect's current one) and the index
// buffer handed to every chunk. Render selects the technique and hands its answer to the
// drawing hook; without a shader nothing is drawn.
#include <boost/shared_ptr.hpp>

#include "oxTypes.h"

class mgRenderContext;
namespace ShaderDx11
{
class Shader;
}
namespace WrapperDx11
{
class IndexBuffer;
}

class dgChunkRendererBase
{
public:
    dgChunkRendererBase() = default;
    virtual ~dgChunkRendererBase();
    dgChunkRendererBase(const dgChunkRendererBase&) = delete;
    dgChunkRendererBase& operator=(const dgChunkRendererBase&) = delete;

    virtual void SetShader(const boost::shared_ptr<ShaderDx11::Shader>& shader) { m_pShader = shader; }
    // The number of chunks drawn; 0 without a shader.
    virtual u32 Render(const mgRenderContext* context);
    virtual bool IsEmpty() const = 0;
    // Draws with the answer of the technique selection (an HRESULT, S_OK when none was asked).
    virtual u32 DrawChunks(s32 technique, const mgRenderContext* context);
    virtual void Reset() {}
    // Chunks created from now on receive it; chunk renderers hand it to their chunks too.
    virtual void SetIndexBuffer(const boost::shared_ptr<WrapperDx11::IndexBuffer>& indexBuffer)
    {
        m_pIndexBuffer = indexBuffer;
    }

    // A capacity below 1 would make every new chunk full: it is reported and taken as 1.
    void SetChunkCapacity(s32 capacity);
    s32 GetChunkCapacity() const { return m_iChunkCapacity; }
    // The text must outlive the renderer (owners pass literals).
    void SetTechniqueName(const char* technique) { m_szTechniqueName = technique; }
    const char* GetTechniqueName() const { return m_szTechniqueName; }
    const boost::shared_ptr<ShaderDx11::Shader>& GetShader() const { return m_pShader; }
    const boost::shared_ptr<WrapperDx11::IndexBuffer>& GetIndexBuffer() const { return m_pIndexBuffer; }

protected:
    boost::shared_ptr<ShaderDx11::Shader> m_pShader;
    s32 m_iChunkCapacity = 1;
    const char* m_szTechniqueName = nullptr;
    boost::shared_ptr<WrapperDx11::IndexBuffer> m_pIndexBuffer;
};

// The same, drawing only in render passes whose bits meet its mask.
class dgPassChunkRendererBase : public dgChunkRendererBase
{
public:
    u32 Render(const mgRenderContext* context) override;
    void SetPassMask(u32 mask) { m_uPassMask = mask; }
    u32 GetPassMask() const { return m_uPassMask; }

protected:
    u32 m_uPassMask = 0;
};
