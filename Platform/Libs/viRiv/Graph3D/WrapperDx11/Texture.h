#pragma once
// The engine's handle on one 2D texture: the resource, its description, its usage kind
// and its three views (made on first request). Always held by boost::shared_ptr and made
// by s_Create. Loading from files, mip chains and saving come with the texture work.
#include <boost/shared_ptr.hpp>

#include "oxTypes.h"
#include "tfD3D11Fwd.h"

namespace WrapperDx11
{
// How a texture is created (usage, bind flags and CPU access; see Texture::FillDescription).
enum TextureUsage : s32
{
    TextureUsage_UNKNOWN = -1,
    TextureUsage_DEFAULT = 0,
    TextureUsage_DYNAMIC = 1,
    TextureUsage_STAGING_READ = 2,
    TextureUsage_STAGING_WRITE = 4,
    TextureUsage_STAGING_READWRITE = 6,
    TextureUsage_RENDERTARGET = 8,
    TextureUsage_DEPTHSTENCIL = 16,
    TextureUsage_MULTISAMPLED = 32,
    TextureUsage_DEPTHSTENCIL_SHADERRESOURCE = 64,
};

// The creation record a usage kind gives (sample quality is always 0).
struct TextureUsageDesc
{
    u32 m_uUsage;     // D3D11_USAGE
    u32 m_uBindFlags; // D3D11_BIND_FLAG bits
    u32 m_uCpuAccess; // D3D11_CPU_ACCESS_FLAG bits
    bool m_bMultisampled;
};
// False for a value outside the table (the record is then left as it was).
bool GetTextureUsageDesc(s32 usage, TextureUsageDesc& out);

class Texture
{
public:
    // A new empty texture in a shared pointer whose deleter frees it through the core
    // memory manager; empty when the allocation fails.
    static boost::shared_ptr<Texture> s_Create();

    Texture();
    virtual ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // 0 for a plain texture (and render textures).
    virtual s32 GetType() const { return 0; }

    // Releases what the texture holds, then creates the resource (no initial data) on the
    // engine's device; false (with the HRESULT assertion) when it cannot be made.
    bool Create(u32 width, u32 height, DXGI_FORMAT format, u32 mipLevels, s32 usage);
    // Shader-resource, depth-stencil and render-target views, then the resource.
    void ReleaseResources();

    ID3D11Texture2D* GetResource() const { return m_pResource; }
    // Made on first request; null when the resource cannot have the view.
    ID3D11ShaderResourceView* GetShaderResourceView();
    ID3D11RenderTargetView* GetRenderTargetView();
    ID3D11DepthStencilView* GetDepthStencilView();

    s32 GetUsage() const { return m_iUsage; }
    u32 GetWidth() const { return m_uWidth; }
    u32 GetHeight() const { return m_uHeight; }
    u32 GetMipLevels() const { return m_uMipLevels; }
    DXGI_FORMAT GetFormat() const { return m_eFormat; }
    u32 GetSampleCount() const { return m_uSampleCount; }

private:
    ID3D11Texture2D* m_pResource = nullptr;
    ID3D11ShaderResourceView* m_pShaderResourceView = nullptr;
    ID3D11RenderTargetView* m_pRenderTargetView = nullptr;
    ID3D11DepthStencilView* m_pDepthStencilView = nullptr;
    s32 m_iUsage = TextureUsage_UNKNOWN;
    u32 m_uWidth = 0;
    u32 m_uHeight = 0;
    u32 m_uMipLevels = 0;
    DXGI_FORMAT m_eFormat;
    u32 m_uSampleCount = 1;
};

typedef boost::shared_ptr<Texture> TexturePtr;
} // namespace WrapperDx11
