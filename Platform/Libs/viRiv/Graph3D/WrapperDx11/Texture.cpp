#include "Texture.h"

#include <new>

#include "mgEngineDx.h"
#include "mgHResult.h"
#include "mgSharedCreate.h"
#include "oxMem.h"
#include "tfD3D11.h"

namespace WrapperDx11
{
namespace
{
const char* const s_Header = "Graph3D/WrapperDx11/Texture";

struct UsageRow
{
    s32 m_iUsage;
    TextureUsageDesc m_Desc;
};
const UsageRow s_Usages[] = {
    {TextureUsage_DEFAULT, {D3D11_USAGE_DEFAULT, D3D11_BIND_SHADER_RESOURCE, 0, false}},
    {TextureUsage_DYNAMIC, {D3D11_USAGE_DYNAMIC, D3D11_BIND_SHADER_RESOURCE, D3D11_CPU_ACCESS_WRITE, false}},
    {TextureUsage_STAGING_READ, {D3D11_USAGE_STAGING, 0, D3D11_CPU_ACCESS_READ, false}},
    {TextureUsage_STAGING_WRITE, {D3D11_USAGE_STAGING, 0, D3D11_CPU_ACCESS_WRITE, false}},
    {TextureUsage_STAGING_READWRITE, {D3D11_USAGE_STAGING, 0, D3D11_CPU_ACCESS_READ | D3D11_CPU_ACCESS_WRITE, false}},
    {TextureUsage_RENDERTARGET, {D3D11_USAGE_DEFAULT, D3D11_BIND_RENDER_TARGET | D3D11_BIND_SHADER_RESOURCE, 0, false}},
    {TextureUsage_RENDERTARGET | TextureUsage_MULTISAMPLED,
     {D3D11_USAGE_DEFAULT, D3D11_BIND_RENDER_TARGET | D3D11_BIND_SHADER_RESOURCE, 0, true}},
    {TextureUsage_DEPTHSTENCIL, {D3D11_USAGE_DEFAULT, D3D11_BIND_DEPTH_STENCIL, 0, false}},
    {TextureUsage_DEPTHSTENCIL | TextureUsage_MULTISAMPLED, {D3D11_USAGE_DEFAULT, D3D11_BIND_DEPTH_STENCIL, 0, true}},
    {TextureUsage_DEPTHSTENCIL_SHADERRESOURCE,
     {D3D11_USAGE_DEFAULT, D3D11_BIND_DEPTH_STENCIL | D3D11_BIND_SHADER_RESOURCE, 0, false}},
};

template <class T>
void SafeRelease(T*& p)
{
    if (p)
    {
        p->Release();
        p = nullptr;
    }
}

} // namespace

bool GetTextureUsageDesc(s32 usage, TextureUsageDesc& out)
{
    for (const UsageRow& row : s_Usages)
        if (row.m_iUsage == usage)
        {
            out = row.m_Desc;
            return true;
        }
    return false;
}

boost::shared_ptr<Texture> Texture::s_Create()
{
    return mgCreateShared<Texture>(s_Header);
}

Texture::Texture() : m_eFormat(DXGI_FORMAT_UNKNOWN)
{
}

Texture::~Texture()
{
    ReleaseResources();
}

void Texture::ReleaseResources()
{
    SafeRelease(m_pShaderResourceView);
    SafeRelease(m_pDepthStencilView);
    SafeRelease(m_pRenderTargetView);
    SafeRelease(m_pResource);
}

bool Texture::Create(u32 width, u32 height, DXGI_FORMAT format, u32 mipLevels, s32 usage)
{
    ReleaseResources();
    m_iUsage = usage;
    D3D11_TEXTURE2D_DESC desc{};
    desc.Width = width;
    desc.Height = height;
    desc.MipLevels = mipLevels;
    desc.ArraySize = 1;
    desc.Format = format;
    desc.SampleDesc.Count = 1;
    TextureUsageDesc kind{};
    if (GetTextureUsageDesc(usage, kind))
    {
        desc.Usage = (D3D11_USAGE)kind.m_uUsage;
        desc.BindFlags = kind.m_uBindFlags;
        desc.CPUAccessFlags = kind.m_uCpuAccess;
        if (kind.m_bMultisampled)
        {
            mgEngineDx* engine = mgEngineDx::s_GetInstance();
            desc.SampleDesc.Count = engine ? engine->GetMultisampleCount() : 1;
        }
    }
    m_uWidth = width;
    m_uHeight = height;
    m_uMipLevels = mipLevels;
    m_eFormat = format;
    m_uSampleCount = desc.SampleDesc.Count;

    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    ID3D11Device* device = engine ? engine->GetDX11Device() : nullptr;
    if (!device)
        return false;
    const HRESULT hr = device->CreateTexture2D(&desc, nullptr, &m_pResource);
    MG_CHECK_HR(hr, "\"Error creating 2D map texture\"");
    return SUCCEEDED(hr) && m_pResource;
}

namespace
{
ID3D11Device* DeviceOf(ID3D11Texture2D* resource)
{
    ID3D11Device* device = nullptr;
    resource->GetDevice(&device);
    if (device)
        device->Release(); // the resource keeps it alive
    return device;
}
} // namespace

ID3D11ShaderResourceView* Texture::GetShaderResourceView()
{
    if (!m_pShaderResourceView && m_pResource)
    {
        D3D11_SHADER_RESOURCE_VIEW_DESC desc{};
        desc.MipLevels = 1;
        const D3D11_SHADER_RESOURCE_VIEW_DESC* pDesc = nullptr;
        // Depth formats are read through their colour twin.
        if (m_eFormat == DXGI_FORMAT_R32_TYPELESS || m_eFormat == DXGI_FORMAT_R24G8_TYPELESS)
        {
            desc.Format = m_eFormat == DXGI_FORMAT_R32_TYPELESS ? DXGI_FORMAT_R32_FLOAT : DXGI_FORMAT_R24_UNORM_X8_TYPELESS;
            pDesc = &desc;
        }
        DeviceOf(m_pResource)->CreateShaderResourceView(m_pResource, pDesc, &m_pShaderResourceView);
    }
    return m_pShaderResourceView;
}

ID3D11RenderTargetView* Texture::GetRenderTargetView()
{
    if (!m_pRenderTargetView && m_pResource)
        DeviceOf(m_pResource)->CreateRenderTargetView(m_pResource, nullptr, &m_pRenderTargetView);
    return m_pRenderTargetView;
}

ID3D11DepthStencilView* Texture::GetDepthStencilView()
{
    if (!m_pDepthStencilView && m_pResource)
    {
        D3D11_DEPTH_STENCIL_VIEW_DESC desc{};
        const D3D11_DEPTH_STENCIL_VIEW_DESC* pDesc = nullptr;
        if (m_eFormat == DXGI_FORMAT_R32_TYPELESS || m_eFormat == DXGI_FORMAT_R24G8_TYPELESS)
        {
            desc.Format = m_eFormat == DXGI_FORMAT_R32_TYPELESS ? DXGI_FORMAT_D32_FLOAT : DXGI_FORMAT_D24_UNORM_S8_UINT;
            desc.MipLevels = 1;
            pDesc = &desc;
        }
        DeviceOf(m_pResource)->CreateDepthStencilView(m_pResource, pDesc, &m_pDepthStencilView);
    }
    return m_pDepthStencilView;
}
} // namespace WrapperDx11
