#pragma once
// The depth-only render target of the shadow splits: a square R32 typeless depth texture with a
// D32 float depth-stencil view, handed to the shadow record (its R32 float view is "ShadowTex")
// once a render into it has ended, and taken back while it is a target.
#include <boost/shared_ptr.hpp>

#include "ggShaderSettings.h"

class mgRenderTextureDx;
class mgScopedRenderObject;
class mgViewport;
class ID3D11DepthStencilView;

class ggShadowMap
{
public:
    explicit ggShadowMap(const ggShadowStatePtr& record);
    // Release, then the record goes.
    ~ggShadowMap();
    ggShadowMap(const ggShadowMap&) = delete;
    ggShadowMap& operator=(const ggShadowMap&) = delete;

    // The record's map size square; defines the engine macro "_NVIDIA" as "true". A view that
    // cannot be made is asserted ("Could not create CreateDepthStencilView."); the map then has
    // a texture but no view and is not bound as a target. True with both.
    bool Create();
    // Hands an empty texture to the record, then binds the depth target with that viewport (the
    // whole map when null), clearing it when asked.
    void Begin(const mgViewport* viewport, bool clear);
    // The same as the render description says: its target becomes the map's depth target, bound
    // with its clear flags and viewport.
    void Begin(mgScopedRenderObject& description);
    // Unbinds the target and hands its depth texture to the record.
    void End();
    // Begin with a full clear and End: a map with nothing in shadow.
    void Clear();
    // Drops the texture (the record holds none) and the view; a second call changes nothing.
    void Release();

    bool IsBindable() const { return m_pRenderTexture && m_pRenderTextureView; }
    const boost::shared_ptr<mgRenderTextureDx>& GetRenderTexture() const { return m_pRenderTexture; }
    ID3D11DepthStencilView* GetView() const { return m_pRenderTextureView; }
    const ggShadowStatePtr& GetRecord() const { return m_pRecord; }

private:
    boost::shared_ptr<mgRenderTextureDx> m_pRenderTexture;
    ggShadowStatePtr m_pRecord;
    ID3D11DepthStencilView* m_pRenderTextureView = nullptr;
};
