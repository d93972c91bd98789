/*
 * Renders a height map into an 8-bit single-channel texture on the GPU. Init stores the borrowed
 * inputs; Generate then builds an off-screen target, has RenderRect upload the samples and draw
 * them, and brings the picture back through a surface into the texture it hands out. The render
 * mode links the two: Generate sets it and RenderRect looks up its technique from it. RenderRect
 * can also be called alone, but then the caller must have bound the render target and viewport.
 */
#include "lndMapGenerator.h"

#include <algorithm>
#include <cstring>

#include "DeviceContext.h"
#include "Effect.h"
#include "Shader.h"
#include "Surface.h"
#include "Texture.h"
#include "lndFloatMap.h"
#include "lndShader.h"
#include "mgEngineDx.h"
#include "mgHResult.h"
#include "mgTextureUtils.h"
#include "mgViewport.h"
#include "oxLog.h"

namespace
{
// The triangle-list topology of the engine's device context.
constexpr u32 k_TriangleList = 4;

// A null result means the mode has no technique, and RenderRect takes it as the signal to draw
// nothing.
const char* TechniqueOfMode(s32 mode)
{
    return mode == lndMapGenerator::E_MODE_UNDERWATER_HEIGHT ? "tRenderUnderwaterHeight" : nullptr;
}
} // namespace

lndMapGenerator::~lndMapGenerator() = default;

// The four pointers are stored without taking ownership, so the objects must outlive the
// generator. Generate and RenderRect test the shader and float map again before using them.
void lndMapGenerator::Init(lndShader* _pShader, lndEditableMaterial* _pEditableMaterial, lndMaterial* _pMaterial,
                           const lndFloatMap* _pFloatMap)
{
    OX_ASSERT_TEXT(_pShader != nullptr, "CORE", "_pShader", "%s", "");
    OX_ASSERT_TEXT(_pMaterial != nullptr, "CORE", "_pMaterial", "%s", "");
    OX_ASSERT_TEXT(_pEditableMaterial != nullptr, "CORE", "_pEditableMaterial", "%s", "");
    OX_ASSERT_TEXT(_pFloatMap != nullptr, "CORE", "_pFloatMap", "%s", "");
    m_pShader = _pShader;
    m_pMaterial = _pMaterial;
    m_pEditableMaterial = _pEditableMaterial;
    m_pFloatMap = _pFloatMap;
}

bool lndMapGenerator::Generate(boost::shared_ptr<WrapperDx11::Texture>& out, f32 waterHeight)
{
    // Emptying the result first means that each early return below leaves it empty, even when the
    // caller passed in an older texture.
    out.reset();
    m_iRenderMode = E_MODE_UNDERWATER_HEIGHT;
    DeviceContext* device = mgDevCtx();
    if (!m_pFloatMap || !m_pShader || !m_pShader->GetEngineShader() || !device)
        return false;
    const u32 side = m_pFloatMap->GetWidth();
    // The target is square with the map's width as its side: a map of another shape would be
    // read past its last row.
    if (side == 0 || m_pFloatMap->GetHeight() != side)
    {
        OX_ERROR("LANDSCAPE",
                 "lndMapGenerator::Generate: the height map is %u x %u samples; only a square map makes "
                 "an underwater map",
                 m_pFloatMap->GetWidth(), m_pFloatMap->GetHeight());
        return false;
    }
    WrapperDx11::TexturePtr target = WrapperDx11::Texture::s_Create();
    if (!target || !target->Create(side, side, DXGI_FORMAT_R8G8B8A8_UNORM, 1, WrapperDx11::TextureUsage_RENDERTARGET) ||
        !target->GetRenderTargetView())
        return false;
    // The CPU-side image is made before any device state is pushed, so a failed allocation can
    // return without having anything to restore.
    WrapperDx11::SurfacePtr image = WrapperDx11::Surface::s_Create(side, side, DXGI_FORMAT_R8_UNORM);
    if (!image || !image->GetResource())
        return false;

    // The caller's target and viewport are saved here and popped in reverse order after the copy.
    // A return added between the pushes and the pops would leave the device drawing into this
    // temporary target.
    device->PushRenderTarget();
    device->PushViewport(nullptr);
    device->SetRenderTarget(target->GetRenderTargetView(), nullptr);
    device->SetViewport(mgViewport(0, 0, (f32)side, (f32)side, 0, 1));
    const f32 black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    device->ClearRenderTarget(target->GetRenderTargetView(), black);
    const f32 whole[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    RenderRect(whole, side, waterHeight);
    // The four-channel target is reduced to the one-channel image here, and it has to happen
    // before the target's resources are released below.
    mgTextureUtils::Copy(*image, *target, false);
    device->PopViewport();
    device->PopRenderTarget();
    target->ReleaseResources();
    target.reset();

    WrapperDx11::TexturePtr result = WrapperDx11::Texture::s_Create();
    if (!result || !result->Create(side, side, DXGI_FORMAT_R8_UNORM, 1, WrapperDx11::TextureUsage_DEFAULT))
        return false;
    image->CopyToTexture(*result, 0);
    // The output is assigned after the last step that can fail, so the caller does not receive a
    // half-made texture.
    out = result;
    return true;
}

void lndMapGenerator::RenderRect(const f32 rect[4], u32 side, f32 waterHeight)
{
    DeviceContext* device = mgDevCtx();
    const char* technique = TechniqueOfMode(m_iRenderMode);
    if (!device || !m_pShader || !m_pFloatMap || !technique || side == 0)
        return;
    WrapperDx11::TexturePtr heights = WrapperDx11::Texture::s_Create();
    if (!heights || !heights->Create(side, side, DXGI_FORMAT_R32_FLOAT, 1, WrapperDx11::TextureUsage_DYNAMIC))
        return;

    D3D11_MAPPED_SUBRESOURCE mappedResource{};
    const HRESULT hRet =
        device->GetDX11DeviceContext()->Map(heights->GetResource(), 0, D3D11_MAP_WRITE_DISCARD, 0, &mappedResource);
    MG_CHECK_HR(hRet, "mgDevCtx()->GetDX11DeviceContext()->Map(pHeightTex->GetResource(), 0, "
                      "D3D11_MAP_WRITE_DISCARD, 0, &mappedResource)\"Error locking resource\"");
    if (SUCCEEDED(hRet) && mappedResource.pData)
    {
        const u32 width = m_pFloatMap->GetWidth(), height = m_pFloatMap->GetHeight();
        // Clamping before the cast keeps a negative start from becoming an invalid unsigned value,
        // and keeps x0 at or below width so that width - x0 cannot wrap. With a width of 256,
        // rect[0] = 0.25 gives x0 = 64; a side of 256 then copies min(256, 192) = 192 columns and
        // leaves 64 at zero.
        const u32 x0 = (u32)std::clamp(rect[0] * (f32)width, 0.0f, (f32)width);
        const u32 y0 = (u32)std::clamp(rect[1] * (f32)height, 0.0f, (f32)height);
        // Only samples the map holds are read; what lies past its border stays 0.
        const u32 columns = std::min(side, width - x0);
        const u32 rows = std::min(side, height - y0);
        const f32* samples = m_pFloatMap->GetData();
        u8* destination = static_cast<u8*>(mappedResource.pData);
        for (u32 i = 0; i < side; ++i)
        {
            // Rows are found through RowPitch because the driver may pad them beyond side * 4
            // bytes.
            f32* row = reinterpret_cast<f32*>(destination + (size_t)i * mappedResource.RowPitch);
            // Mapping with discard leaves the old contents undefined, so each row is zeroed in
            // full before the samples that exist are copied over it.
            std::memset(row, 0, side * sizeof(f32));
            if (i < rows)
                std::memcpy(row, samples + (size_t)(y0 + i) * width + x0, columns * sizeof(f32));
        }
        device->GetDX11DeviceContext()->Unmap(heights->GetResource(), 0);
    }

    const boost::shared_ptr<ShaderDx11::Shader>& shader = m_pShader->GetEngineShader();
    WrapperDx11::Effect* effect = shader ? m_pShader->GetEffect() : nullptr;
    if (effect)
    {
        // The shared values first (the world size scales the samples), as a terrain draw has
        // them, whether or not the terrain was drawn since they changed.
        shader->ApplyParams(nullptr, false);
        m_pShader->Commit();
        effect->SetTexture("HeightMapTex", heights);
        effect->SetFloatVector("RenderDiffuseRect", rect, 4);
        effect->SetFloat("WaterHeight", waterHeight);
        if (effect->SetTechnique(technique) == S_OK)
        {
            device->ApplyRenderStates();
            const u32 passes = effect->Begin();
            for (u32 pass = 0; pass < passes; ++pass)
            {
                effect->BeginPass(pass, nullptr);
                // No input layout is set and three vertices are drawn, so the vertex shader gets
                // no vertex attributes and has to form the triangle without them.
                device->SetInputLayout(nullptr);
                device->SetPrimitiveTopology(k_TriangleList);
                device->Draw(3, 0);
            }
            effect->SetCurrentPass(-1);
        }
        // The effect's texture slot is cleared before the height texture's resources are released,
        // so that it does not go on referring to them.
        effect->SetTexture("HeightMapTex", WrapperDx11::TexturePtr());
    }
    heights->ReleaseResources();
}
