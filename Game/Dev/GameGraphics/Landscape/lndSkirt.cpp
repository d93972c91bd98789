/*
 * Builds and draws the wall of triangles around the terrain's border. Build sizes two buffers with
 * s_GetVertexCount, lets s_ComputeVertices write into the mapped staging buffer and copies the
 * result into the buffer that Draw binds. The vertex layout is set in two places that must agree:
 * the declaration made by the constructor and the floats written by s_ComputeVertices. Draw needs
 * the shader from Create as well as a built buffer, and returns early while either is lacking.
 */
#include "lndSkirt.h"

#include <algorithm>

#include "DeviceContext.h"
#include "Effect.h"
#include "Shader.h"
#include "ggRenderFlags.h"
#include "lndHeightMap.h"
#include "mgEngineDx.h"
#include "oxLog.h"
#include "oxMem.h"
#include "oxVector.h"
#include "sgRenderContext.h"

namespace
{
const char* const k_SkirtName = "LandscapeSkirt";
// The staging buffer is mapped for a plain CPU write.
const u32 k_SkirtMapWrite = 2;
// The pass mask of the shadow pass.
const u32 k_SkirtShadowPass = 8;
// Triangle strip.
const u32 k_SkirtStrip = 5;
// In metres; s_ComputeVertices divides it by the map's scale to get sample units.
const f32 k_SkirtDrop = 1500.0f;

// A side is walked from (i0, j0) by (di, dj), one of which is zero. The four walks join end to
// end, which lets one strip cover the whole border.
struct SkirtSide
{
    s32 i0, j0, di, dj; // first sample and step
    f32 nx, ny;         // outward normal
    u32 flag;
};
} // namespace

lndSkirt::lndSkirt() : m_pDeclaration(OX_NEW(2) WrapperDx11::VertexDeclaration())
{
    // 3 + 2 + 2 floats make the 7 of E_FLOATS_PER_VERTEX. Build takes the stride from here, so a
    // changed element needs the same change in s_ComputeVertices.
    m_pDeclaration->AddStreamElement(0, WrapperDx11::VertexType_FLOAT3, WrapperDx11::VertexUsage_POSITION, 0);
    m_pDeclaration->AddStreamElement(0, WrapperDx11::VertexType_FLOAT2, WrapperDx11::VertexUsage_NORMAL, 0);
    m_pDeclaration->AddStreamElement(0, WrapperDx11::VertexType_FLOAT2, WrapperDx11::VertexUsage_TEXCOORD, 0);
}

lndSkirt::~lndSkirt() = default;

u32 lndSkirt::s_GetVertexCount(const lndHeightMap& map)
{
    // Both ends of a side are included, so the sides have 2 * (W + 1) + 2 * (H + 1) samples of two
    // vertices each: a 512 x 512 grid gives 4104.
    const P2u32 size = map.GetGridSize();
    return (size.x + size.y) * 4 + 8;
}

// Writes without a bounds check, so out needs room for s_GetVertexCount(map) * E_FLOATS_PER_VERTEX
// floats. Heights stay in sample units: with a scale of 2, water at 50 metres is compared as 25.
void lndSkirt::s_ComputeVertices(const lndHeightMap& map, u32 extensionFlags, f32 waterHeight, f32* out)
{
    const lndFloatMap& samples = map.GetFloatMap();
    const s32 w = (s32)samples.GetWidth(), h = (s32)samples.GetHeight();
    const f32 scale = map.GetScale() != 0.0f ? map.GetScale() : 1.0f;
    const f32 water = waterHeight / scale;
    const f32 deep = samples.GetMin() - k_SkirtDrop / scale;
    // The order matters: each side starts at the corner where the one before it ended. That corner
    // is written twice, once with each normal, and the triangles between the two copies have no
    // area.
    const SkirtSide sides[4] = {
        {0, 0, 1, 0, 0.0f, -1.0f, E_SIDE_LOW_Y},
        {w, 0, 0, 1, 1.0f, 0.0f, E_SIDE_HIGH_X},
        {w, h, -1, 0, 0.0f, 1.0f, E_SIDE_HIGH_Y},
        {0, h, 0, -1, -1.0f, 0.0f, E_SIDE_LOW_X},
    };
    for (const SkirtSide& side : sides)
    {
        const s32 count = (side.di != 0 ? w : h) + 1;
        const bool flagged = (extensionFlags & side.flag) != 0;
        for (s32 k = 0; k < count; ++k)
        {
            const s32 i = side.i0 + side.di * k, j = side.j0 + side.dj * k;
            // The float map clamps: column W reads W - 1, row H reads H - 1.
            const f32 height = samples.Get(i, j);
            f32 upper = height, lower = deep, v = 1.0f;
            if (flagged)
            {
                // Where the ground lies below the water, both ends meet at the surface and the
                // strip has no height there. With height 100, water 0 and deep -1400, the strip
                // runs from 100 to 0 and v is 100 / 1500, about 0.07.
                upper = std::max(height, water);
                lower = std::max(water, deep);
                const f32 drop = height - deep;
                v = drop != 0.0f ? std::clamp((height - water) / drop, 0.0f, 1.0f) : 0.0f;
            }
            const f32 x = (f32)i / (f32)w - 0.5f, y = (f32)j / (f32)h - 0.5f, u = (f32)(i + j);
            const f32 top[E_FLOATS_PER_VERTEX] = {x, y, upper, side.nx, side.ny, u, 0.0f};
            const f32 bottom[E_FLOATS_PER_VERTEX] = {x, y, lower, side.nx, side.ny, u, v};
            out = std::copy(top, top + E_FLOATS_PER_VERTEX, out);
            out = std::copy(bottom, bottom + E_FLOATS_PER_VERTEX, out);
        }
    }
}

bool lndSkirt::Build(const lndHeightMap& map, u32 extensionFlags, f32 waterHeight)
{
    const u32 count = s_GetVertexCount(map);
    const u32 stride = m_pDeclaration->GetStride(0);
    WrapperDx11::VertexBufferPtr buffer =
        WrapperDx11::VertexBuffer::s_Create(count, stride, k_SkirtName, nullptr, false, false);
    WrapperDx11::VertexBufferPtr staging =
        WrapperDx11::VertexBuffer::s_Create(count, stride, k_SkirtName, nullptr, false, true);
    f32* mapped = staging && staging->GetBuffer() ? static_cast<f32*>(staging->Map(k_SkirtMapWrite)) : nullptr;
    if (!buffer || !buffer->GetBuffer() || !mapped)
    {
        // The staging buffer may be mapped although the other buffer failed, so it is unmapped
        // before leaving.
        if (mapped)
            staging->Unmap();
        OX_ERROR("LANDSCAPE", "lndSkirt::Build: the engine made no skirt buffer of %u vertices", count);
        return false;
    }
    s_ComputeVertices(map, extensionFlags, waterHeight, mapped);
    staging->Unmap();
    buffer->CopyFrom(*staging, 0, 0, 0);
    // Buffer and count change together and last, so Draw never pairs a new count with an old
    // buffer.
    m_pVertexBuffer = buffer;
    m_uVertexCount = count;
    return true;
}

void lndSkirt::Create(const lndHeightMap& map, u32 extensionFlags, f32 waterHeight)
{
    Build(map, extensionFlags, waterHeight);
    // The deleter pairs OX_DELETE with OX_NEW; the default one would call plain delete.
    boost::shared_ptr<ShaderDx11::Shader> shader(OX_NEW(2) ShaderDx11::Shader(),
                                                 [](ShaderDx11::Shader* p) { OX_DELETE(p); });
    shader->Create(oxString(k_SkirtName), oxString(), false);
    m_pShader = shader;
}

void lndSkirt::Draw(sgRenderContext& context)
{
    const ggRenderFlags* flags = ggGetRenderFlags();
    // When there are no render flags at all, the skirt is drawn.
    if (flags && !flags->Get(ggERenderFlag_ShowLandscape))
        return;
    boost::shared_ptr<WrapperDx11::Effect> effect = m_pShader ? m_pShader->GetEffect() : nullptr;
    DeviceContext* device = mgDevCtx();
    if (!effect || !effect->GetFX() || !m_pVertexBuffer || !device)
        return;
    const char* technique = context.GetPassMask() == k_SkirtShadowPass ? "tShadowMap" : "t0";
    if (effect->SetTechnique(technique) != S_OK)
        return;
    // The camera and the world size come from the engine's and the game's shared parameters.
    m_pShader->ApplyParams(&context, false);
    m_pVertexBuffer->SetStream(0, 0);
    const u32 passes = effect->Begin();
    for (u32 pass = 0; pass < passes; ++pass)
    {
        effect->BeginPass(pass, m_pDeclaration.Get());
        device->SetPrimitiveTopology(k_SkirtStrip);
        device->Draw(m_uVertexCount, 0);
    }
    effect->SetCurrentPass(-1);
}
