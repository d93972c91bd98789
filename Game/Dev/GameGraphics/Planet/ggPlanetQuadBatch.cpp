/*
 * Collects shapes in CPU memory and draws them with one indexed call per pass. Both Add methods
 * keep a record and take their vertices from NextQuad, which empties a full batch through Flush
 * before handing out room. Draw closes the frame: it flushes what is left and passes the records
 * on. InitResources has to succeed before shapes can reach the screen; records and counters work
 * without it.
 */
#include "ggPlanetQuadBatch.h"

#include "DeviceContext.h"
#include "Effect.h"
#include "EffectFactory.h"
#include "IndexBuffer.h"
#include "VertexBuffer.h"
#include "VertexDeclaration.h"
#include "mgEngineDx.h"
#include "mgTextureCtrl.h"
#include "oxMem.h"

#include <cstring>

namespace
{
constexpr u32 kPlanetQuadMapDiscard = 4;
constexpr u32 kPlanetQuadTriangleList = 4;
// Corners 0 and 1 share x = 0, corners 2 and 3 share x = 1; AddSegment relies on this order when
// it gives each pair one end of the segment.
const f32 kPlanetQuadCorners[4][2] = {{0.0f, 1.0f}, {0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}};
} // namespace

// 8 + 12 + 12 + 4 bytes; padding or a new field would break the match with the elements declared
// in InitResources.
static_assert(sizeof(ggPlanetQuadBatch::Vertex) == 36, "the vertex is four elements in one stream, packed");

ggPlanetQuadBatch::ggPlanetQuadBatch() : m_aVertices(kCapacity * 4) {}

ggPlanetQuadBatch::~ggPlanetQuadBatch() = default;

void ggPlanetQuadBatch::s_BuildIndices(oxVector<u16>& out)
{
    out.resize(kCapacity * 6);
    for (u32 i = 0; i < kCapacity; ++i)
    {
        // The highest index is 4 * 999 + 3 = 3999, so 16 bits suffice. Quad 1 gives 4, 5, 6 and 6,
        // 7, 4: two triangles sharing an edge.
        const u16 base = (u16)(4 * i);
        const u16 quad[6] = {base, (u16)(base + 1), (u16)(base + 2), (u16)(base + 2), (u16)(base + 3), base};
        std::memcpy(&out[(size_t)i * 6], quad, sizeof(quad));
    }
}

bool ggPlanetQuadBatch::InitResources()
{
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    if (!engine)
        return false;
    m_pDeclaration = OX_NEW(22) WrapperDx11::VertexDeclaration();
    m_pDeclaration->AddElement(WrapperDx11::VertexType_FLOAT2, WrapperDx11::VertexUsage_POSITION, 0);
    m_pDeclaration->AddElement(WrapperDx11::VertexType_FLOAT3, WrapperDx11::VertexUsage_TEXCOORD, 0);
    m_pDeclaration->AddElement(WrapperDx11::VertexType_FLOAT3, WrapperDx11::VertexUsage_TEXCOORD, 1);
    m_pDeclaration->AddElement(WrapperDx11::VertexType_COLOR, WrapperDx11::VertexUsage_COLOR, 0);
    m_pVertices =
        WrapperDx11::VertexBuffer::s_Create(kCapacity * 4, (u32)sizeof(Vertex), kBufferName, nullptr, true, false);
    oxVector<u16> indices;
    s_BuildIndices(indices);
    m_pIndices = WrapperDx11::IndexBuffer::s_Create((u32)indices.size(), indices.data(), false, false, false);
    WrapperDx11::EffectFactory* factory = engine->GetEffectFactory();
    m_pEffect = factory ? factory->Create(oxString(kEffectPath), ShaderDx11::shdFXMacroPtr())
                        : boost::shared_ptr<WrapperDx11::Effect>();
    if (engine->GetTextureCtrl())
        m_pTexture = engine->GetTextureCtrl()->LoadTexture(oxString(kTexturePath), 1);
    // The texture does not count here, since Flush can draw without setting it.
    return m_pVertices && m_pIndices && m_pEffect;
}

ggPlanetQuadBatch::Vertex* ggPlanetQuadBatch::NextQuad()
{
    if (m_uQuadCount >= kCapacity)
        Flush();
    Vertex* quad = &m_aVertices[(size_t)m_uQuadCount * 4];
    // Counted before the caller has filled the vertices, so they must be written before the next
    // call, which may flush them. With 1000 quads held, the next shape lands in slot 0.
    ++m_uQuadCount;
    for (u32 corner = 0; corner < 4; ++corner)
        quad[corner].m_Corner = P2f(kPlanetQuadCorners[corner][0], kPlanetQuadCorners[corner][1]);
    return quad;
}

void ggPlanetQuadBatch::AddSegment(const P3f& from, const P3f& to, const mgColor& fromColor, const mgColor& toColor)
{
    // Records are not limited by kCapacity: a flush in mid-frame empties the vertices but leaves
    // these.
    m_vSegments.push_back(Segment{from, to, fromColor, toColor});
    Vertex* quad = NextQuad();
    const P3f along = to - from;
    for (u32 corner = 0; corner < 4; ++corner)
    {
        quad[corner].m_Point = corner < 2 ? from : to;
        quad[corner].m_Color = corner < 2 ? fromColor : toColor;
        quad[corner].m_Vector = along;
    }
}

void ggPlanetQuadBatch::AddQuad(const P3f& position, const P3f& direction, const mgColor& color)
{
    m_vQuads.push_back(Quad{position, direction, color});
    Vertex* quad = NextQuad();
    for (u32 corner = 0; corner < 4; ++corner)
    {
        quad[corner].m_Point = position;
        quad[corner].m_Vector = direction;
        quad[corner].m_Color = color;
    }
}

void ggPlanetQuadBatch::Flush()
{
    if (m_uQuadCount == 0)
        return;
    // Counted before the device is checked, so both counters move even when nothing can be drawn.
    m_uLastFlushed = m_uQuadCount;
    ++m_uFlushes;
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    DeviceContext* device = mgDevCtx();
    if (engine && device && m_pEffect && m_pVertices && m_pIndices && m_pDeclaration &&
        m_pEffect->SetTechnique(m_strTechnique.c_str()) == S_OK)
    {
        if (void* destination = m_pVertices->Lock(kPlanetQuadMapDiscard))
        {
            std::memcpy(destination, m_aVertices.data(), (size_t)m_uQuadCount * 4 * sizeof(Vertex));
            m_pVertices->Unlock();
            m_pEffect->SetMatrix("ViewProj", engine->GetViewProjMatrix().m);
            if (m_pTexture)
                m_pEffect->SetTexture("DiffTex", m_pTexture);
            device->SetVertexBuffer(0, *m_pVertices, 0);
            device->SetIndexBuffer(*m_pIndices, 0);
            const u32 passes = m_pEffect->Begin();
            for (u32 pass = 0; pass < passes; ++pass)
            {
                m_pEffect->BeginPass(pass, m_pDeclaration.Get());
                device->SetPrimitiveTopology(kPlanetQuadTriangleList);
                device->DrawIndexed(m_uQuadCount * 6, 0, 0);
            }
            m_pEffect->SetCurrentPass(-1);
        }
    }
    // Emptied whether or not the draw took place; otherwise NextQuad would index past the end of
    // m_aVertices after a flush that could not draw.
    m_uQuadCount = 0;
}

void ggPlanetQuadBatch::Draw()
{
    Flush();
    m_vDrawnSegments.swap(m_vSegments);
    m_vDrawnQuads.swap(m_vQuads);
    m_vSegments.clear();
    m_vQuads.clear();
}
