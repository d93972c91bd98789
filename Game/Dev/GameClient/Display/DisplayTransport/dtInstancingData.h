#pragma once
// What the road and deck buffers and the road instancers share while a road pass is drawn: the
// batch of 500 instance records of 64 bytes the pieces write into, the render context handed
// to every buffer of the pass (the hardware instance stream and its write position, the effect
// and technique last begun), and the base of the two instancers, whose Apply skips the effect
// set-up between buffers of the same effect and technique.
#include <boost/shared_ptr.hpp>

#include "mmPnt.h"
#include "oxRefCounted.h"
#include "oxTypes.h"
#include "oxVector.h"

class ID3DX11EffectTechnique;
class ID3DX11EffectVariable;
class mgRenderContext;
namespace WrapperDx11
{
class Effect;
class VertexBuffer;
class VertexDeclaration;
} // namespace WrapperDx11
namespace ShaderDx11
{
class Geometry;
class Shader;
} // namespace ShaderDx11
class dtRoadInstancer;

// The road passes, numbered as the render pass manager's draw steps of the transport display:
// 0 every piece, 1 the preview pieces blended with the global road alpha, 2 the preview pieces
// opaque, 3 the effect's third pass, 4 the shadow map (bridges and tunnels), 5 and 6 the
// reflections (bridges), 7 the level-of-detail tiles seen from above.
enum dtERoadPass : u32
{
    dtERoadPass_MAIN = 0,
    dtERoadPass_PREVIEW = 1,
    dtERoadPass_PREVIEW_OPAQUE = 2,
    dtERoadPass_EFFECT3 = 3,
    dtERoadPass_SHADOW = 4,
    dtERoadPass_REFLECTION = 5,
    dtERoadPass_REFLECTION_UNDER = 6,
    dtERoadPass_LOD_TILE = 7,
    dtERoadPass_COUNT
};

// Asks for the cache lines a piece's record is written from, some pieces before it is written:
// the pieces a buffer writes lie apart in memory, so each would otherwise wait for memory in
// turn. Only the address is used.
inline void dtPrefetchLines(const void* object, u32 bytes)
{
    const char* at = static_cast<const char*>(object);
    for (u32 offset = 0; offset < bytes; offset += 64)
        __builtin_prefetch(at + offset);
    __builtin_prefetch(at + bytes - 1);
}

class dtInstancingData
{
public:
    static constexpr u32 k_Capacity = 500;
    static constexpr u32 k_Stride = 64;

    dtInstancingData();
    virtual ~dtInstancingData() = default;
    dtInstancingData(const dtInstancingData&) = delete;
    dtInstancingData& operator=(const dtInstancingData&) = delete;

    // Four per-instance float4 elements on stream 1: TEXCOORD4 to TEXCOORD7.
    virtual oxRefPtr<WrapperDx11::VertexDeclaration> CreateVertexDeclaration() const;
    virtual u32 GetStride() const { return k_Stride; }
    virtual u32 GetCapacity() const { return m_uCapacity; }
    virtual u8* GetInstance(u32 index) { return m_vBytes.data() + (size_t)index * k_Stride; }

    void Clear() { m_uCount = 0; }
    u32 GetCount() const { return m_uCount; }
    u8* GetCurrent() { return GetInstance(m_uCount); }
    // One more record written; true when the batch is full and must be drawn.
    bool Advance()
    {
        ++m_uCount;
        return m_uCount >= m_uCapacity;
    }

private:
    u32 m_uCount = 0;
    u32 m_uCapacity = k_Capacity;
    oxVector<u8> m_vBytes;
};

class dtRoadRenderContext
{
public:
    static constexpr u32 k_StreamCapacity = 5000;

    dtRoadRenderContext() = default;
    ~dtRoadRenderContext() { Reset(); }
    dtRoadRenderContext(const dtRoadRenderContext&) = delete;
    dtRoadRenderContext& operator=(const dtRoadRenderContext&) = delete;

    void Reset();

    // The hardware instance stream (empty under shader instancing) and its write position in
    // records.
    boost::shared_ptr<WrapperDx11::VertexBuffer> m_spInstanceStream;
    u32 m_uCount = 0;
    // What the shaders' parameters read of the pass (may be null).
    const mgRenderContext* m_pRenderContext = nullptr;
    boost::shared_ptr<WrapperDx11::Effect> m_spLastEffect;
    ID3DX11EffectTechnique* m_pLastTechnique = nullptr;
    ID3DX11EffectTechnique* m_pTechnique = nullptr;
    boost::shared_ptr<ShaderDx11::Shader> m_spShader;
    ID3DX11EffectVariable* m_pMatrixArray = nullptr;
    dtRoadInstancer* m_pInstancer = nullptr;

    // What the pass shows, filled by whoever builds the context: the camera (preview pieces
    // are sorted far to near along its view direction), the global road alpha of pass 1, the
    // height under which the reflection clips (-10000 when the plane is off) and whether the
    // pass draws the main scene (the debug boxes of the sections).
    P3f m_CameraPosition{0.0f, 0.0f, 0.0f};
    P3f m_ViewDirection{0.0f, 0.0f, -1.0f};
    f32 m_fRoadAlpha = 0.8f;
    f32 m_fReflectionClipHeight = -10000.0f;
    bool m_bMainScene = false;
};

class dtRoadInstancer
{
public:
    // Out of line: the declaration's type is complete only in the source.
    dtRoadInstancer();
    virtual ~dtRoadInstancer();
    dtRoadInstancer(const dtRoadInstancer&) = delete;
    dtRoadInstancer& operator=(const dtRoadInstancer&) = delete;

    virtual bool Initialise(const boost::shared_ptr<ShaderDx11::Geometry>& geometry, dtInstancingData* data) = 0;
    virtual void Release() = 0;
    // 0 hardware instancing, 1 shader instancing.
    virtual bool IsType(u32 type) const = 0;
    // Draws every record of the data, then empties it.
    virtual void Flush(dtInstancingData& data, dtRoadRenderContext& context) = 0;

    // Begins the context's technique and the pass, unless the effect and technique are the ones
    // last begun: then only the per-draw parameters are applied again.
    virtual void Apply(dtRoadRenderContext& context, u32 passIndex, WrapperDx11::VertexDeclaration* declaration);
    virtual void Activate(dtRoadRenderContext& context) { context.m_pInstancer = this; }
    // Ends the shader's current pass.
    virtual void End(dtRoadRenderContext& context);

    u32 GetFlushCount() const { return m_uFlushCount; }
    // Draw calls issued by every Flush since the instancer was made.
    u32 GetDrawCalls() const { return m_uDrawCalls; }
    u32 GetInstancesPerCall() const { return m_uInstancesPerCall; }
    WrapperDx11::VertexDeclaration* GetDeclaration() const { return m_rpDeclaration.Get(); }

protected:
    u32 m_uFlushCount = 0;
    u32 m_uDrawCalls = 0;
    u32 m_uInstancesPerCall = 0;
    oxRefPtr<WrapperDx11::VertexDeclaration> m_rpDeclaration;
};
