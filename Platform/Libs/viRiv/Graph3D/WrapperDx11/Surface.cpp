/*
 * Gives the CPU direct access to the texels of a staging texture. BeginUpdate maps the resource
 * and keeps the pointer and row pitch, the pixel methods index through them, and EndUpdate unmaps.
 * The raw Map and Unmap leave that state alone, so a caller uses one pair or the other.
 * CopyToTexture sends the finished texels to a level of another texture.
 */
#include "Surface.h"

#include "DeviceContext.h"
#include "mgSharedCreate.h"
#include "oxLog.h"

namespace WrapperDx11
{
boost::shared_ptr<Surface> Surface::s_Create(u32 width, u32 height, DXGI_FORMAT format)
{
    boost::shared_ptr<Surface> surface = mgCreateShared<Surface>("Graph3D/WrapperDx11/Surface");
    if (surface)
        surface->Create(width, height, format, 1, TextureUsage_STAGING_READWRITE);
    return surface;
}

// Runs before the base destructor, so the resource still exists when an open update is unmapped.
Surface::~Surface() { EndUpdate(); }

bool Surface::Map(D3D11_MAPPED_SUBRESOURCE& out)
{
    out = D3D11_MAPPED_SUBRESOURCE{};
    DeviceContext* ctx = mgDevCtx();
    if (!GetResource() || !ctx)
        return false;
    return ctx->MapTexture(GetResource(), out, D3D11_MAP_READ_WRITE, 0) != nullptr;
}

void Surface::Unmap()
{
    if (DeviceContext* ctx = mgDevCtx(); ctx && GetResource())
        ctx->UnmapTexture(GetResource(), 0);
}

void Surface::BeginUpdate()
{
    if (m_pLockedBuffer)
        return;
    const DXGI_FORMAT f = m_Desc.Format;
    OX_ASSERT(m_Desc.Format == DXGI_FORMAT_R8G8B8A8_UNORM || m_Desc.Format == DXGI_FORMAT_B8G8R8A8_UNORM, "CORE",
              "unsupported format, use LockRect method instead");
    if (f != DXGI_FORMAT_R8G8B8A8_UNORM && f != DXGI_FORMAT_B8G8R8A8_UNORM)
        return;
    D3D11_MAPPED_SUBRESOURCE mapped;
    if (!Map(mapped))
        return;
    // The pitch is counted in 4-byte texels and may exceed the width: a row of 1024 bytes gives
    // 256, even if the surface is only 250 wide.
    m_uPitch = mapped.RowPitch / 4;
    m_pLockedBuffer = (u32*)mapped.pData;
}

void Surface::EndUpdate()
{
    if (!m_pLockedBuffer)
        return;
    Unmap();
    m_pLockedBuffer = nullptr;
}

u32* Surface::GetBuffer() const
{
    OX_ASSERT(m_pLockedBuffer, "CORE", "call BeginUpdate() first");
    return m_pLockedBuffer;
}

void Surface::SetPixel(u32 x, u32 y, mgColor colour)
{
    OX_ASSERT(m_pLockedBuffer, "CORE", "call BeginUpdate() first");
    if (!m_pLockedBuffer || !GetWidth() || !GetHeight())
        return;
    // With a width of 256, x = 257 lands in column 1. Rows step by the pitch, not the width.
    m_pLockedBuffer[(y % GetHeight()) * m_uPitch + (x % GetWidth())] = colour.GetARGB();
}

mgColor Surface::GetPixel(u32 x, u32 y) const
{
    OX_ASSERT(m_pLockedBuffer, "CORE", "call BeginUpdate() first");
    if (!m_pLockedBuffer || !GetWidth() || !GetHeight())
        return mgColor();
    return mgColor::FromARGB(m_pLockedBuffer[(y % GetHeight()) * m_uPitch + (x % GetWidth())]);
}

mgColor Surface::GetPixelAt(u32 x, u32 y) const
{
    OX_ASSERT(m_pLockedBuffer, "CORE", "call BeginUpdate() first");
    if (!m_pLockedBuffer)
        return mgColor();
    // Unlike GetPixel this does not wrap: the caller keeps x and y inside the surface.
    return mgColor::FromARGB(m_pLockedBuffer[y * m_uPitch + x]);
}

void Surface::CopyToTexture(Texture& texture, u32 level)
{
    if (DeviceContext* ctx = mgDevCtx(); ctx && GetResource())
        ctx->CopySubresourceRegion(texture.GetResource(), level, 0, 0, 0, GetResource(), 0, nullptr);
}
} // namespace WrapperDx11
