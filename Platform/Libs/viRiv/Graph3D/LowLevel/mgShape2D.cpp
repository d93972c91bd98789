// The 2D shape drawer.
#include "mgShape2D.h"

#include <cmath>
#include <cstring>

#include "DeviceContext.h"
#include "Effect.h"
#include "Shader.h"
#include "Texture.h"
#include "VertexBuffer.h"
#include "VertexDeclaration.h"
#include "mgEngineDx.h"
#include "mgShapeCubemap.h"
#include "mgVertexCache.h"
#include "mgViewport.h"
#include "oxLog.h"
#include "oxMem.h"

namespace
{
const char* const k_Shape2DModule = "GRAPH3D";

boost::shared_ptr<ShaderDx11::Shader> MakeShader(const char* effect, const char* technique)
{
    // The custom deleter pairs OX_DELETE with the OX_NEW allocation; the default deleter of the
    // shared pointer would call plain delete.
    boost::shared_ptr<ShaderDx11::Shader> shader(OX_NEW(22) ShaderDx11::Shader(),
                                                 [](ShaderDx11::Shader* p) { OX_DELETE(p); });
    shader->Create(oxString(effect), oxString(), false);
    // A missing file gives the default effect, which has none of the techniques.
    WrapperDx11::Effect* fx = shader->GetEffect().get();
    // Looking up the technique tells the wanted effect from the default one. The empty pointer
    // returned here is what makes Init fail.
    if (!fx || !fx->GetFX() || !fx->GetFX()->GetTechniqueByName(technique)->IsValid())
        return boost::shared_ptr<ShaderDx11::Shader>();
    return shader;
}
} // namespace

mgShape2D::mgShape2D() = default;

mgShape2D::~mgShape2D()
{
    // The flush callbacks capture this object, so they are disconnected before its members go
    // away.
    m_LineFlush.disconnect();
    m_TriangleFlush.disconnect();
    OX_DELETE(m_pCubemap);
}

bool mgShape2D::Init()
{
    // The engine must already have its device context and effect factory, since everything below
    // is created through them. Init returns false otherwise and the drawer stays without caches.
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    if (!engine || !engine->GetDeviceContext() || !engine->GetEffectFactory())
        return false;
    m_pShader = MakeShader("Shape2D", "tShape");
    m_pQuadShader = MakeShader("Quad", "t0");
    if (!m_pShader || !m_pQuadShader)
    {
        OX_ERROR(k_Shape2DModule, "mgShape2D::Init: the effects Shape2D and Quad could not be made");
        return false;
    }
    WrapperDx11::Effect* quad = m_pQuadShader->GetEffect().get();
    // The technique and the texture variable are looked up once and kept for DrawQuad. They belong
    // to the quad effect, which m_pQuadShader keeps alive.
    m_pQuadTechnique = quad->GetFX()->GetTechniqueByName("t0");
    m_pDiffTex = quad->GetVariableByNameChecked("DiffTex");
    quad->SetTechnique(m_pQuadTechnique);
    m_pDeclaration = oxRefPtr<WrapperDx11::VertexDeclaration>(OX_NEW(22) WrapperDx11::VertexDeclaration());
    // The elements must follow the member order of ShapeVertex: position, colour, texture
    // coordinate. The stride test below catches a difference in size but not one in order.
    m_pDeclaration->AddElement(WrapperDx11::VertexType_FLOAT4, WrapperDx11::VertexUsage_POSITION);
    m_pDeclaration->AddElement(WrapperDx11::VertexType_COLOR, WrapperDx11::VertexUsage_COLOR);
    m_pDeclaration->AddElement(WrapperDx11::VertexType_FLOAT2, WrapperDx11::VertexUsage_TEXCOORD);
    m_pLineVertexCache =
        mgVertexCache::s_CreateForDeclaration(k_LineCapacity, 0, m_pDeclaration, mgVertexCache::PRIM_TOPO_LINELIST);
    m_pTriangleCache = mgVertexCache::s_CreateForDeclaration(k_TriangleCapacity, 0, m_pDeclaration,
                                                             mgVertexCache::PRIM_TOPO_TRIANGLELIST);
    m_pQuadDeclaration = oxRefPtr<WrapperDx11::VertexDeclaration>(OX_NEW(22) WrapperDx11::VertexDeclaration());
    m_pQuadDeclaration->AddElement(WrapperDx11::VertexType_FLOAT4, WrapperDx11::VertexUsage_POSITION);
    // Quads carry their colour as four floats rather than a packed colour, which makes this vertex
    // 16 + 16 + 8 = 40 bytes.
    m_pQuadDeclaration->AddElement(WrapperDx11::VertexType_FLOAT4, WrapperDx11::VertexUsage_COLOR);
    m_pQuadDeclaration->AddElement(WrapperDx11::VertexType_FLOAT2, WrapperDx11::VertexUsage_TEXCOORD);
    // Newly made buffers hold no quad yet, so the first DrawQuad must upload.
    m_bQuadHeld = false;
    m_pQuadBuffer =
        WrapperDx11::VertexBuffer::s_Create(4, sizeof(QuadVertex), "vtx/Shape3DTexQuad", nullptr, false, false);
    // The second buffer is the one the CPU writes; DrawQuad locks it and copies it into the first,
    // which is the one drawn from.
    m_pQuadStaging =
        WrapperDx11::VertexBuffer::s_Create(4, sizeof(QuadVertex), "vtx/Shape3DTexQuad", nullptr, false, true);
    if (!m_pLineVertexCache || !m_pLineVertexCache->GetVertexBuffer() || !m_pTriangleCache ||
        !m_pTriangleCache->GetVertexBuffer() || !m_pQuadBuffer || !m_pQuadStaging ||
        m_pDeclaration->GetStride(0) != sizeof(ShapeVertex) || m_pQuadDeclaration->GetStride(0) != sizeof(QuadVertex))
    {
        OX_ERROR(k_Shape2DModule, "mgShape2D::Init: the shape buffers could not be made");
        return false;
    }
    // Both caches share one handler, called with true before a cache draws and false after it.
    m_LineFlush = m_pLineVertexCache->GetDrawSignal().connect([this](bool before) { OnFlush(before); });
    m_TriangleFlush = m_pTriangleCache->GetDrawSignal().connect([this](bool before) { OnFlush(before); });
    return true;
}

// Sets up the effect around a cache's draw. Line and triangle calls only add vertices, so the
// shader work happens once per flush instead of once per shape.
void mgShape2D::OnFlush(bool before)
{
    WrapperDx11::Effect* effect = m_pShader ? m_pShader->GetEffect().get() : nullptr;
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    DeviceContext* context = engine ? engine->GetDeviceContext() : nullptr;
    if (!effect || !context)
        return;
    if (!before)
    {
        // Closes the pass opened by the call with true, so no pass stays current between flushes.
        effect->SetCurrentPass(-1);
        return;
    }
    context->ApplyRenderStates();
    effect->SetTechnique("tShape");
    mgViewport viewport;
    // The viewport is read at flush time, so shapes are drawn with the size in force when their
    // cache is flushed, not when they were added.
    context->GetViewport(viewport);
    effect->SetVector2(effect->GetVariableByNameChecked("ViewportSize"), P2f(viewport.m_fWidth, viewport.m_fHeight));
    effect->Begin();
    effect->BeginPass(0, m_pDeclaration.Get());
}

// Opens both caches for adding; DrawLine asserts that this has happened.
void mgShape2D::Begin()
{
    if (m_pLineVertexCache)
        m_pLineVertexCache->Begin();
    if (m_pTriangleCache)
        m_pTriangleCache->Begin();
}

// Draws what the caches still hold. Flush order, not call order, decides between lines and fills
// here. Textured quads do not wait for End, as DrawQuad sends them to the device at once.
void mgShape2D::End()
{
    // Lines over filled shapes.
    if (m_pTriangleCache)
        m_pTriangleCache->Flush();
    if (m_pLineVertexCache)
        m_pLineVertexCache->Flush();
}

void mgShape2D::DrawLine(const P2f& a, const P2f& b, f32 z, const mgColor& colour)
{
    OX_ASSERT_TEXT(z >= 0.f, "CORE", "Z >= 0.0f", "DrawLine() : Z is < 0 !");
    if (!m_pLineVertexCache)
        return;
    OX_ASSERT_TEXT(m_pLineVertexCache->CanDraw(), k_Shape2DModule, "m_pLineVertexCache->CanDraw()",
                   "Trying to draw line without calling DrawLineBegin.");
    const P2f* ends[2] = {&a, &b};
    for (u32 i = 0; i < 2; ++i)
    {
        // The scratch vertices are shared with AddTriangle, and each call overwrites them from the
        // start.
        ShapeVertex& v = m_aScratch[i];
        v.m_aPos[0] = ends[i]->x;
        v.m_aPos[1] = ends[i]->y;
        v.m_aPos[2] = z;
        v.m_aPos[3] = 1.f;
        v.m_Colour = colour;
        // Shapes have no texture, but the vertex layout has the coordinate, so it is set to zero
        // rather than left with old values.
        v.m_aUv[0] = v.m_aUv[1] = 0.f;
    }
    m_pLineVertexCache->AddVertices(2, 0, m_aScratch, nullptr, false);
}

void mgShape2D::DrawPolyline(const oxVector<P2f>& points, f32 z, const mgColor& colour)
{
    OX_ASSERT_TEXT(z >= 0.f, "CORE", "Z >= 0.0f", "DrawLine() : Z is < 0 !");
    // Starting at 1 means that an empty list or a single point draws nothing. N points give N - 1
    // lines, and the outline closes only if the last point repeats the first.
    for (size_t i = 1; i < points.size(); ++i)
        DrawLine(points[i - 1], points[i], z, colour);
}

void mgShape2D::AddTriangle(const P2f& a, const P2f& b, const P2f& c, f32 z, const mgColor& colour)
{
    const P2f* corners[3] = {&a, &b, &c};
    for (u32 i = 0; i < 3; ++i)
    {
        ShapeVertex& v = m_aScratch[i];
        v.m_aPos[0] = corners[i]->x;
        v.m_aPos[1] = corners[i]->y;
        v.m_aPos[2] = z;
        v.m_aPos[3] = 1.f;
        v.m_Colour = colour;
        v.m_aUv[0] = v.m_aUv[1] = 0.f;
    }
    if (m_pTriangleCache)
        m_pTriangleCache->AddVertices(3, 0, m_aScratch, nullptr, false);
}

void mgShape2D::s_OutlinePoints(f32 x, f32 y, f32 w, f32 h, P2f out[5])
{
    out[0] = P2f(x, y);
    // The far edges lie on the last pixel inside the rectangle: x = 10 and w = 5 put the right
    // edge at 14. The fifth point repeats the first to close the line.
    out[1] = P2f(x + w - 1.f, y);
    out[2] = P2f(x + w - 1.f, y + h - 1.f);
    out[3] = P2f(x, y + h - 1.f);
    out[4] = P2f(x, y);
}

void mgShape2D::DrawRect(f32 x, f32 y, f32 w, f32 h, f32 z, const mgColor* outline, const mgColor* fill)
{
    if (!outline && !fill)
        return;
    if (fill)
    {
        OX_ASSERT_TEXT(z >= 0.f, "CORE", "Z >= 0.0f", "DrawRectPrivate() : Z is < 0 !");
        // The fill runs to x + w, not x + w - 1 as the outline does. With x = 10 and w = 5 it ends
        // at the boundary 15, and the outline runs along 14.
        const P2f c0(x, y), c1(x + w, y), c2(x, y + h), c3(x + w, y + h);
        AddTriangle(c0, c1, c2, z, *fill);
        // This triangle shares the diagonal c1 to c2 with the first but winds the other way, so
        // both show only when back faces are not culled.
        AddTriangle(c1, c2, c3, z, *fill);
    }
    if (outline)
    {
        P2f points[5];
        s_OutlinePoints(x, y, w, h, points);
        oxVector<P2f> line(points, points + 5);
        DrawPolyline(line, z, *outline);
    }
}

void mgShape2D::DrawRect(f32 x, f32 y, f32 w, f32 h, f32 z, const mgColor& colour, bool fill)
{
    // The one colour goes to either the fill or the outline, never to both.
    DrawRect(x, y, w, h, z, fill ? nullptr : &colour, fill ? &colour : nullptr);
}

void mgShape2D::DrawRect(const P2f& p0, const P2f& p1, f32 z, const mgColor* outline, const mgColor* fill)
{
    // Both corners belong to the rectangle, hence the added 1: from 10 to 14 is a width of 5.
    DrawRect(p0.x, p0.y, p1.x - p0.x + 1.f, p1.y - p0.y + 1.f, z, outline, fill);
}

void mgShape2D::s_TexturedUv(const P2f& p0, const P2f& p1, u32 textureWidth, u32 textureHeight, bool tile, P2f out[4])
{
    f32 s = 1.f;
    f32 t = 1.f;
    // The size tests prevent a division by zero; a missing or empty texture falls back to
    // stretching once over the quad.
    if (tile && textureWidth && textureHeight)
    {
        // A span of 256 pixels over a texture 64 wide gives s = 4, so the texture repeats four
        // times if the sampler wraps.
        s = (p1.x - p0.x) / (f32)textureWidth;
        t = (p1.y - p0.y) / (f32)textureHeight;
    }
    out[0] = P2f(0.f, 0.f);
    out[1] = P2f(s, 0.f);
    out[2] = P2f(s, t);
    out[3] = P2f(0.f, t);
}

P2f mgShape2D::s_Rotate(const P2f& p, f32 cx, f32 cy, f32 angle)
{
    const f32 c = std::cos(angle);
    const f32 s = std::sin(angle);
    // The angle is in radians. Because y grows downwards, a positive angle turns clockwise on
    // screen: (10, 0) about the origin by a quarter turn becomes (0, 10).
    return P2f(cx + (p.x - cx) * c - (p.y - cy) * s, cy + (p.y - cy) * c + (p.x - cx) * s);
}

void mgShape2D::DrawRectTextured(const P2f& p0, const P2f& p1, f32 z,
                                 const boost::shared_ptr<WrapperDx11::Texture>& texture, bool tile,
                                 const mgColor* colours)
{
    // Corners run clockwise from the top left, the same order s_TexturedUv uses; the optional four
    // colours follow it too.
    const P2f corners[4] = {P2f(p0.x, p0.y), P2f(p1.x, p0.y), P2f(p1.x, p1.y), P2f(p0.x, p1.y)};
    P2f uv[4];
    s_TexturedUv(p0, p1, texture ? texture->GetWidth() : 0, texture ? texture->GetHeight() : 0, tile, uv);
    DrawQuad(corners, uv, z, texture, colours);
}

void mgShape2D::DrawRectTextured(f32 x, f32 y, f32 w, f32 h, f32 z,
                                 const boost::shared_ptr<WrapperDx11::Texture>& texture, bool tile,
                                 const mgColor* colours)
{
    DrawRectTextured(P2f(x, y), P2f(x + w - 1.f, y + h - 1.f), z, texture, tile, colours);
}

void mgShape2D::DrawRectTexturedRotated(f32 x, f32 y, f32 w, f32 h, f32 z,
                                        const boost::shared_ptr<WrapperDx11::Texture>& texture, f32 cx, f32 cy,
                                        f32 angle, bool tile, const mgColor* colours)
{
    const P2f p0(x, y);
    const P2f p1(x + w - 1.f, y + h - 1.f);
    const P2f plain[4] = {P2f(p0.x, p0.y), P2f(p1.x, p0.y), P2f(p1.x, p1.y), P2f(p0.x, p1.y)};
    P2f corners[4];
    // Rotation is done in pixels, before DrawQuad scales to clip space, so the rectangle keeps its
    // shape on a screen that is not square. The texture coordinates come from the unrotated
    // corners and turn with it.
    for (u32 i = 0; i < 4; ++i)
        corners[i] = s_Rotate(plain[i], cx, cy, angle);
    P2f uv[4];
    s_TexturedUv(p0, p1, texture ? texture->GetWidth() : 0, texture ? texture->GetHeight() : 0, tile, uv);
    DrawQuad(corners, uv, z, texture, colours);
}

void mgShape2D::DrawRectTexturedSub(f32 sx, f32 sy, f32 sw, f32 sh, f32 x, f32 y, f32 w, f32 h, f32 z,
                                    const boost::shared_ptr<WrapperDx11::Texture>& texture, const mgColor* colours)
{
    // The source rectangle is in texels and is divided by the texture size, so there is nothing to
    // draw without one.
    if (!texture || !texture->GetWidth() || !texture->GetHeight())
        return;
    const f32 tw = (f32)texture->GetWidth();
    const f32 th = (f32)texture->GetHeight();
    const P2f corners[4] = {P2f(x, y), P2f(x + w, y), P2f(x + w, y + h), P2f(x, y + h)};
    // For a texture 128 wide, sx = 32 and sw = 16 give u from 0.25 to 0.375.
    const f32 u0 = sx / tw, u1 = (sx + sw) / tw, v0 = sy / th, v1 = (sy + sh) / th;
    const P2f uv[4] = {P2f(u0, v0), P2f(u1, v0), P2f(u1, v1), P2f(u0, v1)};
    DrawQuad(corners, uv, z, texture, colours);
}

void mgShape2D::DrawQuad(const P2f corners[4], const P2f uv[4], f32 z,
                         const boost::shared_ptr<WrapperDx11::Texture>& texture, const mgColor* colours)
{
    OX_ASSERT_TEXT(z >= 0.f, "CORE", "_Z >= 0.0f", "DrawRectTexturedPriv() : Z is < 0 !");
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    DeviceContext* context = engine ? engine->GetDeviceContext() : nullptr;
    WrapperDx11::Effect* effect = m_pQuadShader ? m_pQuadShader->GetEffect().get() : nullptr;
    const f32 width = engine ? (f32)engine->GetBackBufferWidth() : 0.f;
    const f32 height = engine ? (f32)engine->GetBackBufferHeight() : 0.f;
    // A strip: top-left, bottom-left, top-right, bottom-right.
    const u32 order[4] = {0, 3, 1, 2};
    const mgColor white(255, 255, 255, 255);
    for (u32 i = 0; i < 4; ++i)
    {
        // Maps the strip slot to the caller's clockwise corner; position, colour and texture
        // coordinate must all use this index to stay together.
        const u32 c = order[i];
        QuadVertex& v = m_aQuad[i];
        // Pixels become clip coordinates using the back buffer's size, not the current viewport's.
        // On 1920 by 1080, the point (480, 270) becomes (-0.5, 0.5); y is negated because it grows
        // upwards in clip space.
        v.m_aPos[0] = width > 0.f ? corners[c].x / width * 2.f - 1.f : 0.f;
        v.m_aPos[1] = height > 0.f ? -(corners[c].y / height * 2.f - 1.f) : 0.f;
        v.m_aPos[2] = z;
        v.m_aPos[3] = 1.f;
        (colours ? colours[c] : white).ToVector4(v.m_aColour);
        v.m_aUv[0] = uv[c].x;
        v.m_aUv[1] = uv[c].y;
    }
    if (!context || !effect || !m_pQuadStaging || !m_pQuadBuffer)
        return;
    context->SetPrimitiveTopology(mgVertexCache::PRIM_TOPO_TRIANGLESTRIP);
    // Compares the finished vertices byte by byte with the last uploaded ones, so drawing the same
    // quad again skips the upload.
    if (!m_bQuadHeld || std::memcmp(m_aQuadHeld, m_aQuad, sizeof(m_aQuad)) != 0)
    {
        // Marked as not held until the write succeeds, so after a failed lock the next call tries
        // again even with the same quad.
        m_bQuadHeld = false;
        if (void* bytes = m_pQuadStaging->Lock(D3D11_MAP_WRITE))
        {
            std::memcpy(bytes, m_aQuad, sizeof(m_aQuad));
            m_pQuadStaging->Unlock();
            std::memcpy(m_aQuadHeld, m_aQuad, sizeof(m_aQuad));
            m_bQuadHeld = true;
        }
        m_pQuadBuffer->CopyFrom(*m_pQuadStaging, 0, 0, 0);
    }
    // The quad effect's pass sets the rasterizer, blend and depth states itself.
    context->SetVertexBuffer(0, *m_pQuadBuffer, 0);
    effect->SetTechnique(m_pQuadTechnique);
    const u32 passes = effect->Begin();
    for (u32 pass = 0; pass < passes; ++pass)
    {
        effect->SetTexture(m_pDiffTex, texture);
        effect->BeginPass(pass, m_pQuadDeclaration.Get());
        context->Draw(4, 0);
    }
    effect->SetCurrentPass(-1);
}

void mgShape2D::DrawCubeMap(const P2f& topLeft, const P2f& bottomRight, f32 depth,
                            const boost::shared_ptr<WrapperDx11::CubeTexture>& cube)
{
    // The cube map drawer is made on first use and kept until the destructor deletes it, so
    // programs that never draw a cube map do not create it.
    if (!m_pCubemap)
    {
        m_pCubemap = OX_NEW(22) mgShapeCubemap();
        m_pCubemap->Init();
    }
    m_pCubemap->Draw(topLeft, bottomRight, depth, cube);
}
