#pragma once
// An owner of one off-screen render texture that remembers how it was made (absolute size or a
// fraction of the back buffer, colour format, depth and stencil wishes, clear colour), so that it
// can make it again after a device or window reset, with a lock flag against nested use.
#include <utility>

#include <boost/shared_ptr.hpp>

#include "mgRenderTextureDx.h"
#include "oxTypes.h"

class fxRenderTarget
{
public:
    fxRenderTarget() = default;
    virtual ~fxRenderTarget();
    fxRenderTarget(const fxRenderTarget&) = delete;
    fxRenderTarget& operator=(const fxRenderTarget&) = delete;

    static boost::shared_ptr<fxRenderTarget> s_Create();

    // Depth format 0 without depth, 45 (D24S8) with depth and stencil, 40 (D32) with depth only.
    static DXGI_FORMAT DepthFormatOf(bool withDepth, bool withStencil);

    // Stores the wishes and makes a new texture (the old one goes). False when the engine could
    // not make it; the target then keeps the failed texture object.
    bool Create(u32 width, u32 height, DXGI_FORMAT colourFormat, bool withDepth, bool withStencil);
    // scale times the back buffer's size, truncated. A scale not above 0 or not finite, or no
    // engine, is refused with an Error and the previous target stays.
    bool CreateRelative(f32 scale, DXGI_FORMAT colourFormat, bool withDepth, bool withStencil);
    // Again from the stored wishes: relative when a scale is stored, else the stored size.
    bool Recreate();
    // Takes the texture off the texture controller and drops it; the wishes stay.
    void Release();
    void SetClearColor(const mgColor& colour);

    // Makes the texture the target; the three values ask for the colour, depth and stencil clears.
    void BeginScene(u8 clearColour, u8 clearDepth, u8 clearStencil);
    void EndScene();
    bool IsInScene() const { return m_bInScene; }

    // A second Lock or an Unlock without Lock posts an assertion.
    void Lock();
    void Unlock();
    bool IsLocked() const { return m_bLock; }

    std::pair<u32, u32> GetSize() const { return {m_uWidth, m_uHeight}; }
    f32 GetScale() const { return m_fScale; }
    bool HasDepth() const { return m_bWithDepth; }
    bool HasStencil() const { return m_bWithStencil; }
    DXGI_FORMAT GetColorFormat() const { return m_eColorFormat; }
    const mgColor& GetClearColor() const { return m_ClearColor; }
    const boost::shared_ptr<mgRenderTextureDx>& GetTexture() const { return m_pTexture; }
    mgRenderTextureDx* GetTexturePointer() const { return m_pTexture.get(); }
    // The current texture's own size; 0 without a texture.
    u32 GetTextureWidth() const { return m_pTexture ? m_pTexture->GetWidth() : 0; }
    u32 GetTextureHeight() const { return m_pTexture ? m_pTexture->GetHeight() : 0; }
    std::pair<u32, u32> GetTextureSize() const { return {GetTextureWidth(), GetTextureHeight()}; }

private:
    bool m_bLock = false;
    u32 m_uWidth = 0;
    u32 m_uHeight = 0;
    f32 m_fScale = 0.f;
    bool m_bWithDepth = false;
    bool m_bWithStencil = false;
    boost::shared_ptr<mgRenderTextureDx> m_pTexture;
    DXGI_FORMAT m_eColorFormat = DXGI_FORMAT_UNKNOWN;
    mgColor m_ClearColor{0, 0, 0, 0};
    bool m_bInScene = false;
};
typedef boost::shared_ptr<fxRenderTarget> fxRenderTargetPtr;
