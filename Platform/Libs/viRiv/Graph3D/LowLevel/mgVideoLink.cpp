/*
 * Gives the movie player access to engine textures by wrapping them in mgVideoTexture objects.
 * Calls that receive an mvTexture first turn it back into the engine texture and do nothing when
 * that fails. The link keeps its own reference to the dynamic textures it creates until they are
 * released. Rectangles are not drawn here: they are packed into a record and passed to the
 * installed drawer.
 */
#include "mgVideoLink.h"

#include <algorithm>
#include <string>

#include "DeviceContext.h"
#include "Surface.h"
#include "Texture.h"
#include "mgEngineDx.h"
#include "oxLog.h"
#include "tfD3D11.h"

using WrapperDx11::Surface;
using WrapperDx11::Texture;
using WrapperDx11::TexturePtr;

namespace
{
// Null when the object is not an mgVideoTexture or wraps no texture. The pointer is borrowed, so
// the wrapper has to outlive its use.
Texture* TextureOf(mvTexture& t)
{
    mgVideoTexture* v = dynamic_cast<mgVideoTexture*>(&t);
    return v ? v->GetTexture().get() : nullptr;
}
} // namespace

u32 mgVideoTexture::GetWidth() const { return m_pTexture ? m_pTexture->GetWidth() : 0; }

u32 mgVideoTexture::GetHeight() const { return m_pTexture ? m_pTexture->GetHeight() : 0; }

std::shared_ptr<mvTexture> mgVideoTexture::ExtractMipLevel(u32 level)
{
    if (!m_pTexture || !m_pTexture->GetResource())
        return nullptr;
    boost::shared_ptr<Surface> copy;
    if (m_pTexture->GetSampleCount() > 1)
    {
        TexturePtr resolved = Texture::s_Create();
        DeviceContext* ctx = mgDevCtx();
        // The resolve target is created with a single level, so a multisampled source can answer
        // level 0 only.
        if (!resolved || !ctx || level != 0 ||
            !resolved->Create(m_pTexture->GetWidth(), m_pTexture->GetHeight(), m_pTexture->GetFormat(), 1,
                              WrapperDx11::TextureUsage_DEFAULT))
            return nullptr;
        ctx->ResolveSubresource(resolved->GetResource(), m_pTexture->GetResource(), m_pTexture->GetFormat());
        copy = resolved->ExtractMipLevel(0);
    }
    else
        copy = m_pTexture->ExtractMipLevel(level);
    if (!copy || !copy->GetResource())
        return nullptr;
    return std::make_shared<mgVideoTexture>(copy);
}

bool mgVideoTexture::Map(void*& data, u32& rowPitch, u32& depthPitch)
{
    // Only a Surface can be mapped; other textures fail the cast and the call returns false. A
    // second Map before Unmap is refused too, which leaves the outputs untouched.
    Surface* surface = dynamic_cast<Surface*>(m_pTexture.get());
    D3D11_MAPPED_SUBRESOURCE m{};
    if (!surface || m_bMapped || !surface->Map(m))
        return false;
    m_bMapped = true;
    data = m.pData;
    rowPitch = m.RowPitch;
    depthPitch = m.DepthPitch;
    return true;
}

void mgVideoTexture::Unmap()
{
    // Without a successful Map before it this does nothing, so a repeated Unmap is harmless.
    if (!m_bMapped)
        return;
    m_bMapped = false;
    if (Surface* surface = dynamic_cast<Surface*>(m_pTexture.get()))
        surface->Unmap();
}

void mgVideoTexture::CopyInto(mvTexture& destination)
{
    Texture* target = TextureOf(destination);
    DeviceContext* ctx = mgDevCtx();
    if (!target || !ctx || !m_pTexture || !m_pTexture->GetResource() || !target->GetResource())
        return;
    if (target->GetSampleCount() > 1)
    {
        OX_ERROR("GRAPH3D", "mgVideoTexture::CopyInto : a multisampled texture cannot be copied into");
        return;
    }
    ctx->CopySubresourceRegion(target->GetResource(), 0, 0, 0, 0, m_pTexture->GetResource(), 0, nullptr);
}

std::shared_ptr<mvTexture> mgVideoLink::GetBackBuffer()
{
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    if (!engine || !engine->GetColorTarget() || !engine->GetColorTarget()->GetResource())
        return nullptr;
    return std::make_shared<mgVideoTexture>(engine->GetColorTarget());
}

std::shared_ptr<mvTexture> mgVideoLink::CreateDynamicTexture(u32 width, u32 height, u32 format, u32 levels, u32 flags)
{
    // Flags other than 0 ask for a CPU-readable and -writable texture.
    TexturePtr t = Texture::s_Create();
    if (!t || !t->Create(width, height, (DXGI_FORMAT)format, levels,
                         flags ? WrapperDx11::TextureUsage_STAGING_READWRITE : WrapperDx11::TextureUsage_DEFAULT))
        return nullptr;
    // Named as the texture controller names its dynamic textures.
    t->SetName(("***Dynamic_" + std::to_string(m_uNextDynamic++)).c_str());
    // This reference keeps the texture alive even after the caller drops its wrapper, until
    // ReleaseDynamicTexture is called.
    m_vDynamic.push_back(t);
    return std::make_shared<mgVideoTexture>(t);
}

void mgVideoLink::ReleaseDynamicTexture(const std::shared_ptr<mvTexture>& texture)
{
    Texture* t = texture ? TextureOf(*texture) : nullptr;
    // Only the link's reference goes; a wrapper still held elsewhere keeps the texture alive. A
    // null t matches nothing, because only created textures enter the list.
    m_vDynamic.erase(
        std::remove_if(m_vDynamic.begin(), m_vDynamic.end(), [&](const TexturePtr& held) { return held.get() == t; }),
        m_vDynamic.end());
}

void mgVideoLink::DrawRectTextured(f32 x, f32 y, f32 width, f32 height, f32 z,
                                   const std::shared_ptr<mvTexture>& texture)
{
    OX_ASSERT_TEXT(z >= 0.f, "CORE", "_Z >= 0.0f", "DrawRectTexturedPriv() : Z is < 0 !");
    Texture* t = texture ? TextureOf(*texture) : nullptr;
    if (z < 0.f || !t || !m_Drawer)
        return;
    // The static cast is valid because TextureOf has already found an mgVideoTexture behind the
    // same pointer. The record shares ownership, so the drawer may keep it for later.
    m_Drawer(mgVideoRect{x, y, width, height, z, static_cast<mgVideoTexture&>(*texture).GetTexture()});
}
