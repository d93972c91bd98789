/*
 * Turns the places where a height map crosses the water level into a mesh of small quads, and
 * draws that mesh with its own effect. Compute scans the grid and gathers points with their
 * downhill directions, and ComputeMeshPrivate expands these into a vertex and an index buffer.
 * Draw only reads the finished buffers, so nothing is recalculated per frame. Both building steps
 * drop the old buffers first, so an empty or failed rebuild leaves nothing to draw rather than
 * stale foam.
 */
#include "ggWaterFoam.h"

#include <cmath>

#include "DeviceContext.h"
#include "Effect.h"
#include "Shader.h"
#include "lndHeightMap.h"
#include "mgEngineDx.h"
#include "oxLog.h"
#include "oxMem.h"

namespace
{
const char* const k_szFoamName = "WaterFoam";
const u32 k_FoamReserve = 10000;
const f32 k_FoamFlatness = 0.75f;
const u32 k_FoamTriangleList = 4;
const f32 k_aFoamCorners[4][2] = {{0.f, 0.f}, {1.f, 0.f}, {0.f, 1.f}, {1.f, 1.f}};
// Both triangles share the diagonal between corners 1 and 2 and wind the same way, so culling
// treats the two halves alike.
const u32 k_aFoamQuadIndices[6] = {0, 1, 2, 2, 1, 3};
} // namespace

ggWaterFoam::ggWaterFoam() : m_pDeclaration(OX_NEW(2) WrapperDx11::VertexDeclaration())
{
    // The three float2 elements must keep the order and the six-float size that s_FillVertices
    // writes, because the buffer's stride is taken from this declaration.
    m_pDeclaration->AddStreamElement(0, WrapperDx11::VertexType_FLOAT2, WrapperDx11::VertexUsage_POSITION, 0);
    m_pDeclaration->AddStreamElement(0, WrapperDx11::VertexType_FLOAT2, WrapperDx11::VertexUsage_TEXCOORD, 0);
    m_pDeclaration->AddStreamElement(0, WrapperDx11::VertexType_FLOAT2, WrapperDx11::VertexUsage_TEXCOORD, 1);
    // The custom deleter pairs OX_DELETE with OX_NEW; the pointer's default delete would not match
    // that allocation.
    boost::shared_ptr<ShaderDx11::Shader> shader(OX_NEW(2) ShaderDx11::Shader(),
                                                 [](ShaderDx11::Shader* p) { OX_DELETE(p); });
    shader->Create(oxString(k_szFoamName), oxString(), false);
    m_pShader = shader;
}

ggWaterFoam::~ggWaterFoam() = default;

void ggWaterFoam::Compute(const lndHeightMap& map, f32 waterHeight)
{
    m_vPositions.clear();
    m_vDirections.clear();
    m_vPositions.reserve(k_FoamReserve);
    m_vDirections.reserve(k_FoamReserve);
    const P2u32 size = map.GetGridSize();
    auto take = [&](u32 i, u32 j) {
        const P3f normal = map.GetSmoothNormal((s32)i, (s32)j);
        // For a unit normal, 0.75 admits slopes up to about 41 degrees. The negated test also
        // rejects a NaN.
        if (!(normal.z > k_FoamFlatness))
            return;
        m_vPositions.push_back(map.GridToWorld(i, j));
        // The horizontal part of an upward normal points downhill, hence from the shore towards
        // deeper water. Both lists grow together, which keeps their indices paired.
        m_vDirections.push_back(P2f(normal.x, normal.y));
    };
    // Adding 1 on the left keeps an empty grid from wrapping the unsigned bound. A vertex is taken
    // once for each crossing edge visited, so it can appear several times.
    for (u32 y = 0; y + 1 < size.y; ++y)
        for (u32 x = 0; x + 1 < size.x; ++x)
        {
            // The comparison is strict: with water at 10, a height of 9 is submerged, while 10 and
            // 11 count as dry.
            const bool a = waterHeight > map.GetHeight((s32)x, (s32)y);
            const bool b = waterHeight > map.GetHeight((s32)x + 1, (s32)y);
            const bool c = waterHeight > map.GetHeight((s32)x, (s32)y + 1);
            if (a != b)
                a ? take(x, y) : take(x + 1, y);
            if (a != c)
                a ? take(x, y) : take(x, y + 1);
        }
    m_uPointCount = 0;
    m_pVertexBuffer.reset();
    m_pIndexBuffer.reset();
    if (!m_vPositions.empty())
        ComputeMeshPrivate(m_vPositions, m_vDirections);
}

void ggWaterFoam::s_FillVertices(const std::vector<P2f>& positions, const std::vector<P2f>& directions, u32 count,
                                 f32* out)
{
    for (u32 i = 0; i < count; ++i)
    {
        P2f d = i < directions.size() ? directions[i] : P2f(0.f, 0.f);
        const f32 length = std::sqrt(d.x * d.x + d.y * d.y);
        // Level ground gives a zero direction, which stays zero instead of being divided by its
        // length.
        if (length > 0.f)
            d = P2f(d.x / length, d.y / length);
        // All four vertices carry the same position and differ only in the corner, so the quad has
        // no area until the effect spreads it. The output needs room for count * 24 floats.
        for (const f32* corner : k_aFoamCorners)
        {
            const f32 vertex[k_FloatsPerVertex] = {positions[i].x, positions[i].y, d.x, d.y, corner[0], corner[1]};
            for (f32 v : vertex)
                *out++ = v;
        }
    }
}

void ggWaterFoam::ComputeMeshPrivate(const std::vector<P2f>& positions, const std::vector<P2f>& directions)
{
    OX_ASSERT_TEXT(positions.size() == directions.size(), "GAMEGRAPHICS", "_rvPos.size() == _rvNorm.size()",
                   "ggWaterFoam::ComputeMeshPrivate() : Wrong parameters!!!");
    m_uPointCount = 0;
    m_pVertexBuffer.reset();
    m_pIndexBuffer.reset();
    const u32 count = (u32)positions.size();
    if (count == 0)
        return;
    // At 16383 points the highest index is 4 * 16382 + 3 = 65531, which still fits 16 bits.
    const bool wide = count > k_Max16BitPoints;
    std::vector<f32> vertices((size_t)count * 4 * k_FloatsPerVertex);
    s_FillVertices(positions, directions, count, vertices.data());
    std::vector<u16> narrow;
    std::vector<u32> broad;
    if (wide)
        broad.resize((size_t)count * 6);
    else
        narrow.resize((size_t)count * 6);
    for (u32 i = 0; i < count; ++i)
        for (u32 k = 0; k < 6; ++k)
        {
            // Point 2, for example, owns vertices 8 to 11 and gets the indices 8, 9, 10, 10, 9,
            // 11.
            const u32 index = 4 * i + k_aFoamQuadIndices[k];
            if (wide)
                broad[6 * i + k] = index;
            else
                narrow[6 * i + k] = (u16)index;
        }
    WrapperDx11::VertexBufferPtr vb = WrapperDx11::VertexBuffer::s_Create(count * 4, m_pDeclaration->GetStride(0),
                                                                          k_szFoamName, vertices.data(), false, false);
    WrapperDx11::IndexBufferPtr ib = WrapperDx11::IndexBuffer::s_Create(
        count * 6, wide ? (const void*)broad.data() : (const void*)narrow.data(), false, wide, false);
    // The members are set only after both buffers exist, so a failure leaves them null with a
    // count of 0, and Draw returns early.
    if (!vb || !vb->GetBuffer() || !ib || !ib->GetBuffer())
    {
        OX_ERROR("GAMEGRAPHICS", "ggWaterFoam: the engine made no foam buffers for %u points", count);
        return;
    }
    m_pVertexBuffer = vb;
    m_pIndexBuffer = ib;
    m_uPointCount = count;
}

void ggWaterFoam::Draw()
{
    boost::shared_ptr<WrapperDx11::Effect> effect = m_pShader ? m_pShader->GetEffect() : nullptr;
    DeviceContext* device = mgDevCtx();
    if (!m_pVertexBuffer || !m_pIndexBuffer || !effect || !effect->GetFX() || !device)
        return;
    m_pShader->ApplyParams(nullptr, false);
    m_pVertexBuffer->SetStream(0, 0);
    device->SetIndexBuffer(*m_pIndexBuffer, 0);
    const u32 passes = effect->Begin();
    for (u32 pass = 0; pass < passes; ++pass)
    {
        effect->BeginPass(pass, m_pDeclaration.Get());
        device->SetPrimitiveTopology(k_FoamTriangleList);
        device->DrawIndexed(m_uPointCount * 6, 0, 0);
    }
    effect->SetCurrentPass(-1);
}
