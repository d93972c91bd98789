#pragma once
// A render target that render passes draw into: a render texture opened and closed around the
// pass with the clears the pass asks for.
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

    // False (nothing kept) when the texture cannot be made.
    bool Create(u32 width, u32 height, DXGI_FORMAT colourFormat, DXGI_FORMAT depthFormat);
    // Makes the texture the target; the three values ask for the colour, depth and stencil clears.
    void BeginScene(u8 clearColour, u8 clearDepth, u8 clearStencil);
    void EndScene();
    const boost::shared_ptr<mgRenderTextureDx>& GetTexture() const { return m_pTexture; }
    bool IsInScene() const { return m_bInScene; }

private:
    boost::shared_ptr<mgRenderTextureDx> m_pTexture;
    bool m_bInScene = false;
};
typedef boost::shared_ptr<fxRenderTarget> fxRenderTargetPtr;
