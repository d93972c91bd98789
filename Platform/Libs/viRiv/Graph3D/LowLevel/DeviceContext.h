#pragma once
// The only way to the immediate context: each operation makes one context call under
// one recursive lock, so loading threads, the interface renderer and the main thread
// never use the context at the same time. Counts draw calls and triangles into the
// engine's statistics and keeps stacks of saved viewports and render targets.
//
// Views handed out by the getters carry no reference: callers must not release them.
#include <deque>

#include "mgViewport.h"
#include "oxCriticalSection.h"
#include "oxTypes.h"
#include "tfD3D11Fwd.h"

class mgStats;
namespace WrapperDx11
{
class Texture;
class IndexBuffer;
class VertexBuffer;
} // namespace WrapperDx11

class DeviceContext
{
public:
    // Takes the engine's reference on the immediate context; the statistics receive the
    // draw counts (may be null).
    DeviceContext(ID3D11DeviceContext* context, mgStats* stats);
    // Flushes, clears the state and releases the context, under the lock.
    ~DeviceContext();
    DeviceContext(const DeviceContext&) = delete;
    DeviceContext& operator=(const DeviceContext&) = delete;

    // For code that calls the raw context itself: hold the lock around those calls.
    void Lock() { m_Lock.Enter(); }
    void Unlock() { m_Lock.Leave(); }
    ID3D11DeviceContext* GetDX11DeviceContext() const { return m_pContext; }

    void BeginScene() { m_bInScene = true; }
    void EndScene() { m_bInScene = false; }
    bool InScene() const { return m_bInScene; }

    void SetViewport(const mgViewport& viewport);
    void GetViewport(mgViewport& out);
    void PushViewport(const mgViewport* viewport);
    void PopViewport();

    // Nothing for a null view.
    void ClearRenderTarget(ID3D11RenderTargetView* view, const f32 colour[4]);
    void ClearDepthStencil(ID3D11DepthStencilView* view, f32 depth, u8 stencil);
    void Clear(const f32 colour[4], f32 depth, u8 stencil);
    // Index 0 to 3; a larger index asserts and gives null.
    ID3D11RenderTargetView* GetRenderTarget(u32 index);
    ID3D11DepthStencilView* GetDepthStencil();
    void SetRenderTarget(ID3D11RenderTargetView* view, ID3D11DepthStencilView* depth);
    void PushRenderTarget();
    void PopRenderTarget();

    void ClearPSResources();
    void ClearState();
    void Flush();
    void SetInputLayout(ID3D11InputLayout* layout);
    // The buffer classes forward here with their element size (4: 32-bit indices).
    void SetIndexBuffer(ID3D11Buffer* buffer, u32 elementSize, u32 byteOffset);
    void SetVertexBuffer(u32 slot, ID3D11Buffer* buffer, u32 stride, u32 byteOffset);
    void SetIndexBuffer(const WrapperDx11::IndexBuffer& buffer, u32 byteOffset);
    void SetVertexBuffer(u32 slot, const WrapperDx11::VertexBuffer& buffer, u32 byteOffset);
    void UnbindGeometry();
    // Map types 1 to 5 pass through, any other becomes 0 (refused by Direct3D: null data).
    void* MapBuffer(ID3D11Buffer* buffer, u32 mapType, u32 subresource);
    void UnmapBuffer(ID3D11Buffer* buffer, u32 subresource);
    void* MapTexture(ID3D11Resource* resource, D3D11_MAPPED_SUBRESOURCE& out, u32 mapType, u32 subresource);
    void UnmapTexture(ID3D11Resource* resource, u32 subresource);
    void CopyResource(ID3D11Resource* destination, ID3D11Resource* source);
    void CopySubresourceRegion(ID3D11Resource* destination, u32 destinationSubresource, u32 x, u32 y, u32 z,
                               ID3D11Resource* source, u32 sourceSubresource, const D3D11_BOX* sourceBox);
    // Binds the engine's rasterizer, blend and depth-stencil states.
    void ApplyRenderStates();
    void SetRasterizerState(ID3D11RasterizerState* state);
    // Engine topology 1 point list, 2 line list, 3 line strip, 4 triangle list,
    // 5 triangle strip; any other value sets nothing.
    void SetPrimitiveTopology(u32 topology);

    // Counted: one draw call, and count / 3 triangles per instance whatever the topology.
    void Draw(u32 vertexCount, u32 startVertex);
    void DrawIndexed(u32 indexCount, u32 startIndex, s32 baseVertex);
    void DrawIndexedInstanced(u32 indexCountPerInstance, u32 instanceCount, u32 startIndex, s32 baseVertex,
                              u32 startInstance);
    void DrawInstanced(u32 vertexCountPerInstance, u32 instanceCount, u32 startVertex, u32 startInstance);
    // Not counted.
    void DrawAuto();
    void DrawIndexedInstancedIndirect(ID3D11Buffer* arguments, u32 offset);
    void DrawInstancedIndirect(ID3D11Buffer* arguments, u32 offset);

    void SetResourceMinLOD(WrapperDx11::Texture& texture, f32 minLod);
    void ResolveSubresource(ID3D11Resource* destination, ID3D11Resource* source, DXGI_FORMAT format);

    u32 GetViewportStackSize() const { return (u32)m_ViewportStack.size(); }
    u32 GetRenderTargetStackSize() const { return (u32)m_RenderTargetStack.size(); }

private:
    void Count(u32 triangles);

    bool m_bInScene = false;
    ID3D11DeviceContext* m_pContext;
    mgStats* m_pStats;
    std::deque<mgViewport> m_ViewportStack;
    std::deque<ID3D11RenderTargetView*> m_RenderTargetStack;
    std::deque<ID3D11DepthStencilView*> m_DepthStencilStack;
    oxCriticalSection m_Lock;
};

// The engine's device context; null (with the engine's report) when there is no engine.
DeviceContext* mgDevCtx();
