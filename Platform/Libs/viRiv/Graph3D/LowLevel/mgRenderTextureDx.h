#pragma once
// A 2D colour target with an optional depth texture, which opens and closes a scene of its own
// by swapping the device's render targets and viewport (saved on the device context's stacks).
#include <boost/shared_ptr.hpp>

#include "Texture.h"
#include "mpColor.h"

class mgViewport;

class mgRenderTextureDx : public WrapperDx11::Texture
{
public:
    mgRenderTextureDx();
    ~mgRenderTextureDx() override;

    // colourFormat 0: no colour texture; depthFormat 0: no depth texture. Depth format 39
    // (R32 typeless) can also be read by shaders.
    bool Create(u32 width, u32 height, DXGI_FORMAT colourFormat, DXGI_FORMAT depthFormat);

    virtual void ReleaseDepth();
    // Makes this texture the target: the given viewport or the whole texture with depth 0 to 1,
    // then the requested clears.
    virtual void BeginScene(const mgViewport* viewport, bool clearColour, bool clearDepth, bool clearStencil);
    // The previous targets, viewport and in-scene flag of the engine.
    virtual void EndScene();
    virtual void Clear();
    virtual void SetClearColor(const mgColor& colour) { m_ClearColor = colour; }
    // Outside [0, 1] reported and stored; clears use the value clamped to [0, 1].
    virtual void SetClearZ(f32 z);
    virtual void SetClearStencil(u8 stencil) { m_ClearStencil = stencil; }
    virtual bool SaveAsBMP(const oxString& path, u32 level);
    virtual bool SaveAsDDS(const oxString& path, u32 level);
    // Level 0 with the image type of the path's extension.
    virtual bool SaveAs(const oxString& path);
    virtual void Reserved19() {}
    virtual void Reserved20() {}

    const boost::shared_ptr<WrapperDx11::Texture>& GetDepthTexture() const { return m_pDepth; }
    const mgColor& GetClearColor() const { return m_ClearColor; }
    f32 GetClearZ() const { return m_ClearZ; }
    u8 GetClearStencil() const { return m_ClearStencil; }

private:
    boost::shared_ptr<WrapperDx11::Texture> m_pDepth;
    mgColor m_ClearColor{0, 0, 0, 0};
    f32 m_ClearZ = 1.f;
    u8 m_ClearStencil = 0;
    bool m_bOuterInScene = false; // the engine's flag found at BeginScene
};
