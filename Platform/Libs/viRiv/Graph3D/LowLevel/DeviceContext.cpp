/*
 * Wraps one Direct3D 11 device context and takes m_Lock around the calls into it. Methods that
 * call each other, such as Clear and PushViewport, take the lock again on the same thread, so it
 * has to be recursive. It covers single calls only: binding, state and draw calls that belong
 * together are not held together by it. The viewport stack and the paired render target stacks
 * save what is bound and put it back, so pushes and pops must balance. Draws whose counts are
 * passed in also feed the statistics.
 */
#include "DeviceContext.h"

#include "IndexBuffer.h"
#include "Texture.h"
#include "VertexBuffer.h"
#include "mgEngineDx.h"
#include "mgStats.h"
#include "oxLog.h"
#include "tfD3D11.h"

namespace
{
// Releases the reference a getter of the context added; the view stays alive through its binding.
template <class T>
T* WithoutReference(T* object)
{
    if (object)
        object->Release();
    // The result is borrowed: once the view is unbound, it is valid only if another owner keeps
    // it.
    return object;
}
} // namespace

// The context's reference is taken over without an AddRef, since the destructor releases it. The
// statistics are not owned and may be null.
DeviceContext::DeviceContext(ID3D11DeviceContext* context, mgStats* stats) : m_pContext(context), m_pStats(stats) {}

DeviceContext::~DeviceContext()
{
    oxCriticalSectionScope lock(m_Lock);
    if (m_pContext)
    {
        // Queued commands are submitted first, then ClearState drops the references held by
        // bindings, and only then is the context itself released.
        m_pContext->Flush();
        m_pContext->ClearState();
        m_pContext->Release();
        m_pContext = nullptr;
    }
}

void DeviceContext::SetViewport(const mgViewport& v)
{
    oxCriticalSectionScope lock(m_Lock);
    const D3D11_VIEWPORT vp{v.m_fX, v.m_fY, v.m_fWidth, v.m_fHeight, v.m_fMinZ, v.m_fMaxZ};
    m_pContext->RSSetViewports(1, &vp);
}

void DeviceContext::GetViewport(mgViewport& out)
{
    oxCriticalSectionScope lock(m_Lock);
    // On input the count says how much room vp has. With no viewport bound, the result is all
    // zeros.
    UINT count = 1;
    D3D11_VIEWPORT vp{};
    m_pContext->RSGetViewports(&count, &vp);
    out.m_fX = vp.TopLeftX;
    out.m_fY = vp.TopLeftY;
    out.m_fWidth = vp.Width;
    out.m_fHeight = vp.Height;
    out.m_fMinZ = vp.MinDepth;
    out.m_fMaxZ = vp.MaxDepth;
}

// A null viewport keeps the current one in force but still adds an entry, which needs its own
// PopViewport.
void DeviceContext::PushViewport(const mgViewport* viewport)
{
    oxCriticalSectionScope lock(m_Lock);
    mgViewport saved;
    GetViewport(saved);
    m_ViewportStack.push_back(saved);
    if (viewport)
        SetViewport(*viewport);
}

void DeviceContext::PopViewport()
{
    oxCriticalSectionScope lock(m_Lock);
    if (m_ViewportStack.empty())
        return;
    // Restored before the pop, because SetViewport receives a reference to the stack's last entry.
    SetViewport(m_ViewportStack.back());
    m_ViewportStack.pop_back();
}

void DeviceContext::ClearRenderTarget(ID3D11RenderTargetView* view, const f32 colour[4])
{
    // A missing view is skipped, which lets Clear work with only a colour target or only a depth
    // view bound.
    if (!view)
        return;
    oxCriticalSectionScope lock(m_Lock);
    m_pContext->ClearRenderTargetView(view, colour);
}

void DeviceContext::ClearDepthStencil(ID3D11DepthStencilView* view, f32 depth, u8 stencil)
{
    if (!view)
        return;
    oxCriticalSectionScope lock(m_Lock);
    m_pContext->ClearDepthStencilView(view, D3D11_CLEAR_DEPTH | D3D11_CLEAR_STENCIL, depth, stencil);
}

void DeviceContext::Clear(const f32 colour[4], f32 depth, u8 stencil)
{
    oxCriticalSectionScope lock(m_Lock);
    // Only the target in slot 0 is cleared; further bound targets keep their contents.
    ClearRenderTarget(GetRenderTarget(0), colour);
    ClearDepthStencil(GetDepthStencil(), depth, stencil);
}

ID3D11RenderTargetView* DeviceContext::GetRenderTarget(u32 index)
{
    // Four views are read: a larger index would read past them.
    if (index > 3)
    {
        OX_ASSERT(index <= 3, "CORE", "DeviceContext::GetRenderTarget: index %u above 3", index);
        return nullptr;
    }
    oxCriticalSectionScope lock(m_Lock);
    ID3D11RenderTargetView* views[4] = {};
    ID3D11DepthStencilView* depth = nullptr;
    m_pContext->OMGetRenderTargets(4, views, &depth);
    // The getter added a reference to every view it returned, not just the requested one. For
    // index 2, all four slots and the depth view are released, then views[2] is returned.
    for (ID3D11RenderTargetView* v : views)
        WithoutReference(v);
    WithoutReference(depth);
    return views[index];
}

ID3D11DepthStencilView* DeviceContext::GetDepthStencil()
{
    oxCriticalSectionScope lock(m_Lock);
    ID3D11DepthStencilView* depth = nullptr;
    // A count of zero with no array asks for the depth view alone.
    m_pContext->OMGetRenderTargets(0, nullptr, &depth);
    return WithoutReference(depth);
}

void DeviceContext::SetRenderTarget(ID3D11RenderTargetView* view, ID3D11DepthStencilView* depth)
{
    oxCriticalSectionScope lock(m_Lock);
    // Slot 0 receives the view, or is emptied by null, and Direct3D unbinds the remaining target
    // slots.
    m_pContext->OMSetRenderTargets(1, &view, depth);
}

// Only slot 0 and the depth view are saved. The stacks hold no references, so both views must be
// kept alive elsewhere until the matching PopRenderTarget.
void DeviceContext::PushRenderTarget()
{
    oxCriticalSectionScope lock(m_Lock);
    ID3D11RenderTargetView* view = nullptr;
    ID3D11DepthStencilView* depth = nullptr;
    m_pContext->OMGetRenderTargets(1, &view, &depth);
    m_RenderTargetStack.push_back(WithoutReference(view));
    m_DepthStencilStack.push_back(WithoutReference(depth));
}

void DeviceContext::PopRenderTarget()
{
    oxCriticalSectionScope lock(m_Lock);
    // Both stacks grow and shrink together; a pop without a push leaves the bindings as they are.
    if (m_RenderTargetStack.empty() || m_DepthStencilStack.empty())
        return;
    ID3D11RenderTargetView* view = m_RenderTargetStack.back();
    m_pContext->OMSetRenderTargets(1, &view, m_DepthStencilStack.back());
    m_RenderTargetStack.pop_back();
    m_DepthStencilStack.pop_back();
}

void DeviceContext::ClearPSResources()
{
    oxCriticalSectionScope lock(m_Lock);
    // Null views free pixel shader slots 0 to 15. Direct3D does not allow a texture to be read
    // there while it is also bound as a render target.
    ID3D11ShaderResourceView* none[16] = {};
    m_pContext->PSSetShaderResources(0, 16, none);
}

void DeviceContext::ClearState()
{
    oxCriticalSectionScope lock(m_Lock);
    // The saved stacks are untouched, so a later pop still restores what was pushed before.
    m_pContext->ClearState();
}

void DeviceContext::Flush()
{
    oxCriticalSectionScope lock(m_Lock);
    m_pContext->Flush();
}

void DeviceContext::SetInputLayout(ID3D11InputLayout* layout)
{
    oxCriticalSectionScope lock(m_Lock);
    m_pContext->IASetInputLayout(layout);
}

void DeviceContext::SetIndexBuffer(ID3D11Buffer* buffer, u32 elementSize, u32 byteOffset)
{
    oxCriticalSectionScope lock(m_Lock);
    // Any element size other than 4 is treated as 16-bit.
    m_pContext->IASetIndexBuffer(buffer, elementSize == 4 ? DXGI_FORMAT_R32_UINT : DXGI_FORMAT_R16_UINT, byteOffset);
}

void DeviceContext::SetVertexBuffer(u32 slot, ID3D11Buffer* buffer, u32 stride, u32 byteOffset)
{
    oxCriticalSectionScope lock(m_Lock);
    m_pContext->IASetVertexBuffers(slot, 1, &buffer, &stride, &byteOffset);
}

void DeviceContext::SetIndexBuffer(const WrapperDx11::IndexBuffer& buffer, u32 byteOffset)
{
    // No lock is needed here, since the overload called takes it.
    SetIndexBuffer(buffer.GetBuffer(), buffer.GetElementSize(), byteOffset);
}

void DeviceContext::SetVertexBuffer(u32 slot, const WrapperDx11::VertexBuffer& buffer, u32 byteOffset)
{
    SetVertexBuffer(slot, buffer.GetBuffer(), buffer.GetElementSize(), byteOffset);
}

void DeviceContext::UnbindGeometry()
{
    oxCriticalSectionScope lock(m_Lock);
    m_pContext->IASetVertexBuffers(0, 0, nullptr, nullptr, nullptr);
    m_pContext->IASetIndexBuffer(nullptr, DXGI_FORMAT_UNKNOWN, 0);
    m_pContext->IASetInputLayout(nullptr);
}

namespace
{
// Values outside 1 to 5 become 0, which is no valid map type, so Map fails and the mapping methods
// return null.
D3D11_MAP MapTypeOf(u32 type) { return type >= 1 && type <= 5 ? (D3D11_MAP)type : (D3D11_MAP)0; }
} // namespace

void* DeviceContext::MapBuffer(ID3D11Buffer* buffer, u32 mapType, u32 subresource)
{
    oxCriticalSectionScope lock(m_Lock);
    // Zeroed beforehand, so a failed Map returns null, which the caller must test. A successful
    // one needs UnmapBuffer with the same subresource.
    D3D11_MAPPED_SUBRESOURCE mapped{};
    m_pContext->Map(buffer, subresource, MapTypeOf(mapType), 0, &mapped);
    return mapped.pData;
}

void DeviceContext::UnmapBuffer(ID3D11Buffer* buffer, u32 subresource)
{
    oxCriticalSectionScope lock(m_Lock);
    m_pContext->Unmap(buffer, subresource);
}

void* DeviceContext::MapTexture(ID3D11Resource* resource, D3D11_MAPPED_SUBRESOURCE& out, u32 mapType, u32 subresource)
{
    oxCriticalSectionScope lock(m_Lock);
    // The whole structure goes out because rows must be stepped by its RowPitch, which can exceed
    // the width in bytes.
    out = D3D11_MAPPED_SUBRESOURCE{};
    m_pContext->Map(resource, subresource, MapTypeOf(mapType), 0, &out);
    return out.pData;
}

void DeviceContext::UnmapTexture(ID3D11Resource* resource, u32 subresource)
{
    oxCriticalSectionScope lock(m_Lock);
    m_pContext->Unmap(resource, subresource);
}

void DeviceContext::CopyResource(ID3D11Resource* destination, ID3D11Resource* source)
{
    oxCriticalSectionScope lock(m_Lock);
    m_pContext->CopyResource(destination, source);
}

void DeviceContext::CopySubresourceRegion(ID3D11Resource* destination, u32 destinationSubresource, u32 x, u32 y, u32 z,
                                          ID3D11Resource* source, u32 sourceSubresource, const D3D11_BOX* sourceBox)
{
    oxCriticalSectionScope lock(m_Lock);
    // A null box copies the whole source subresource to x, y, z.
    m_pContext->CopySubresourceRegion(destination, destinationSubresource, x, y, z, source, sourceSubresource,
                                      sourceBox);
}

void DeviceContext::ApplyRenderStates()
{
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    if (!engine)
        return;
    oxCriticalSectionScope lock(m_Lock);
    // The engine's states are read at this moment, so later changes there need another call before
    // the draw. SetRasterizerState replaces only the first of them.
    m_pContext->RSSetState(engine->GetRasterizerState());
    m_pContext->OMSetBlendState(engine->GetBlendState(), engine->GetBlendFactor(), engine->GetSampleMask());
    m_pContext->OMSetDepthStencilState(engine->GetDepthStencilState(), engine->GetStencilRef());
}

void DeviceContext::SetRasterizerState(ID3D11RasterizerState* state)
{
    oxCriticalSectionScope lock(m_Lock);
    m_pContext->RSSetState(state);
}

void DeviceContext::SetPrimitiveTopology(u32 topology)
{
    // An unknown topology leaves the previous one bound.
    if (topology < 1 || topology > 5)
        return;
    oxCriticalSectionScope lock(m_Lock);
    // The engine numbers match Direct3D's from point list to triangle strip.
    m_pContext->IASetPrimitiveTopology((D3D11_PRIMITIVE_TOPOLOGY)topology);
}

// The draw methods call this while holding m_Lock, which keeps the two counters in step between
// threads sharing this context.
void DeviceContext::Count(u32 triangles)
{
    if (m_pStats)
    {
        ++m_pStats->m_uDrawCallCount;
        m_pStats->m_uTriangleCount += triangles;
    }
}

void DeviceContext::Draw(u32 vertexCount, u32 startVertex)
{
    oxCriticalSectionScope lock(m_Lock);
    m_pContext->Draw(vertexCount, startVertex);
    // Counted as a triangle list whatever the topology: 36 vertices give 12 triangles.
    Count(vertexCount / 3);
}

void DeviceContext::DrawIndexed(u32 indexCount, u32 startIndex, s32 baseVertex)
{
    oxCriticalSectionScope lock(m_Lock);
    m_pContext->DrawIndexed(indexCount, startIndex, baseVertex);
    Count(indexCount / 3);
}

void DeviceContext::DrawIndexedInstanced(u32 indexCountPerInstance, u32 instanceCount, u32 startIndex, s32 baseVertex,
                                         u32 startInstance)
{
    oxCriticalSectionScope lock(m_Lock);
    m_pContext->DrawIndexedInstanced(indexCountPerInstance, instanceCount, startIndex, baseVertex, startInstance);
    // Dividing per instance first drops each instance's leftover indices: 10 instances of 4
    // indices count 10 triangles, not 13.
    Count(instanceCount * (indexCountPerInstance / 3));
}

void DeviceContext::DrawInstanced(u32 vertexCountPerInstance, u32 instanceCount, u32 startVertex, u32 startInstance)
{
    oxCriticalSectionScope lock(m_Lock);
    m_pContext->DrawInstanced(vertexCountPerInstance, instanceCount, startVertex, startInstance);
    Count(instanceCount * (vertexCountPerInstance / 3));
}

void DeviceContext::DrawAuto()
{
    oxCriticalSectionScope lock(m_Lock);
    // The vertex count comes from earlier stream output and is not known here, so nothing is
    // counted.
    m_pContext->DrawAuto();
}

void DeviceContext::DrawIndexedInstancedIndirect(ID3D11Buffer* arguments, u32 offset)
{
    oxCriticalSectionScope lock(m_Lock);
    // The counts sit in the argument buffer, so this draw does not reach the statistics either.
    m_pContext->DrawIndexedInstancedIndirect(arguments, offset);
}

void DeviceContext::DrawInstancedIndirect(ID3D11Buffer* arguments, u32 offset)
{
    oxCriticalSectionScope lock(m_Lock);
    m_pContext->DrawInstancedIndirect(arguments, offset);
}

void DeviceContext::SetResourceMinLOD(WrapperDx11::Texture& texture, f32 minLod)
{
    oxCriticalSectionScope lock(m_Lock);
    m_pContext->SetResourceMinLOD(texture.GetResource(), minLod);
}

void DeviceContext::ResolveSubresource(ID3D11Resource* destination, ID3D11Resource* source, DXGI_FORMAT format)
{
    oxCriticalSectionScope lock(m_Lock);
    // Only subresource 0 is resolved, into subresource 0 of the destination.
    m_pContext->ResolveSubresource(destination, 0, source, 0, format);
}

// Null while there is no engine, so callers need to test the result before using it.
DeviceContext* mgDevCtx()
{
    mgEngineDx* engine = g_pEngine;
    return engine ? engine->GetDeviceContext() : nullptr;
}
