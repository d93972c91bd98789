#pragma once
// The square target the circle displays of the data layers draw into, seen straight down from
// above the box it covers, with the effects that sum, maximise or select the circles and the
// optional blur of the result. The terrain samples its first texture.
#include <boost/shared_ptr.hpp>

#include "mgCamera.h"
#include "mmAABB.h"
#include "mpColor.h"
#include "oxTypes.h"

class mgRenderTextureDx;
namespace ShaderDx11
{
class Shader;
}
namespace WrapperDx11
{
class Texture;
}
class dlaLayerCircleRenderer;

class dlaLayerRenderTarget
{
public:
    static constexpr u32 s_uMaxSize = 1024;
    static constexpr s32 s_iCircleChunkCapacity = 50;

    dlaLayerRenderTarget();
    ~dlaLayerRenderTarget();
    dlaLayerRenderTarget(const dlaLayerRenderTarget&) = delete;
    dlaLayerRenderTarget& operator=(const dlaLayerRenderTarget&) = delete;

    // The circle batch, in chunks of 50 circles; no effect or technique yet.
    void CreateCircleRenderer();
    // The smaller of the viewport's width and height (each truncated) and 1024; 0 without an
    // engine or with a viewport of no size (or a non-finite one).
    u32 GetTextureSize() const;
    // Both square targets of that size, 8-bit RGBA, cleared to (0, 0, 0, 0); nothing for size 0.
    void CreateTargets();
    void ReleaseTargets();
    // The render camera placed above the box's centre, looking down at it (see the .cpp).
    void SetBounds(const mmAABB& box);
    f32 GetOrthoSize() const { return m_Camera.m_fOrthoHeight; }
    const P3f& GetCameraPosition() const { return m_Camera.m_Position; }
    const mgCamera& GetCamera() const { return m_Camera; }

    // "CircleLayer" and "CircleSelection" through the engine's effect loader; either may fail
    // (reported), HasEffects then stays false.
    void LoadEffects();
    bool HasEffects() const;
    void ReleaseEffects();
    // Effect and technique of the circle batch, the clear colour, and the blur flag: Sum and Max
    // blur, Selection does not.
    void SelectSum();
    void SelectMax();
    void SelectSelection();

    // The frame: clear the first target and draw into it from the render camera; the circles
    // the displays added; back to the scene's target and matrices, and the blur when on.
    void BeginRender();
    void DrawCircles();
    void EndRender();

    // The first target's texture, the targets created first when missing (empty when they
    // cannot be: a viewport of no size).
    boost::shared_ptr<WrapperDx11::Texture> GetTexture();
    bool HasTargets() const { return m_pRenderTarget != nullptr; }
    const boost::shared_ptr<mgRenderTextureDx>& GetRenderTexture() const { return m_pRenderTarget; }
    // The batch circle displays add their circles to; null before CreateCircleRenderer.
    dlaLayerCircleRenderer* GetCircleRenderer() const { return m_pCircles; }

    bool IsBlurOn() const { return m_bBlur; }
    f32 GetBlurScale() const { return m_fBlurScale; }
    f32 GetBlurStep() const { return m_fBlurStep; }
    s32 GetBlurKernelSize() const { return m_iBlurKernelSize; }
    const char* GetTechniqueName() const { return m_szTechnique; }
    const boost::shared_ptr<ShaderDx11::Shader>& GetSelectedEffect() const { return m_pSelected; }
    const mgColor& GetClearColor() const { return m_ClearColor; }

private:
    void Select(const boost::shared_ptr<ShaderDx11::Shader>* effect, const char* technique, bool blur);

    boost::shared_ptr<mgRenderTextureDx> m_pRenderTarget;
    boost::shared_ptr<mgRenderTextureDx> m_pSecondTarget;
    u32 m_uMaxSize = s_uMaxSize;
    mgCamera m_Camera;
    mgColor m_ClearColor{0, 0, 0, 0};
    dlaLayerCircleRenderer* m_pCircles = nullptr;
    boost::shared_ptr<ShaderDx11::Shader> m_pCircleLayerEffect;
    boost::shared_ptr<ShaderDx11::Shader> m_pSelectionEffect;
    // The effect and technique the batch draws with (one of the two above).
    boost::shared_ptr<ShaderDx11::Shader> m_pSelected;
    const char* m_szTechnique = nullptr;
    f32 m_fBlurScale = 1.0f;
    f32 m_fBlurStep = 1.25f;
    bool m_bBlur = false;
    s32 m_iBlurKernelSize = 15;
    // BeginRender bound the first target and pushed the scene's matrices.
    bool m_bBound = false;
};
