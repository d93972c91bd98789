// The 3D shape drawer: brackets, caches, lines, triangles, cylinders, boxes and frusta.
#include "mgShape3D.h"

#include <cmath>
#include <cstring>
#include <utility>

#include "DeviceContext.h"
#include "Effect.h"
#include "Geometry.h"
#include "Shader.h"
#include "ShapeGeometry.h"
#include "VertexDeclaration.h"
#include "mgCamera.h"
#include "mgEngineDx.h"
#include "mgLight.h"
#include "mgTextureCtrl.h"
#include "mgVertexCache.h"
#include "mmPrimitives.h"
#include "oxLog.h"
#include "oxMem.h"

namespace
{
const char* const k_Module = "GRAPH3D";
const char* const k_GradientTechnique = "ColoredGradientShape";
const char* const k_LineGradientTexture = "Data/Engine/LineGradient.tga";

// The callers fetch the engine anew at each use and test it for null, so nothing here holds a
// pointer to it between calls.
mgEngineDx* Engine() { return mgEngineDx::s_GetInstance(); }
} // namespace

mgShape3D::mgShape3D() : m_StatsName("Shape")
{
    // The array has room for 720 indices and s_BuildCylinder writes 708, so this zero is what the
    // last 12 hold.
    std::memset(m_aCylinderIndices, 0, sizeof(m_aCylinderIndices));
    // Ten corners are the two closed rings of five that DrawBoxShape lays out; 36 points are six
    // faces of two triangles each.
    m_vCorners.reserve(10);
    m_vFaces.reserve(36);
}

mgShape3D::~mgShape3D()
{
    // The slots capture this. Members declared after the connections, such as the technique
    // strings, are destroyed before them, so the slots are cut here, while everything OnSolidFlush
    // reads still exists.
    m_LineFlush.disconnect();
    m_TriangleFlush.disconnect();
    m_CylinderFlush.disconnect();
}

// Builds the effect, then the caches, then the meshes, and sets m_bDevice last. Until that point,
// and after a failure at any step, the drawing methods see no device: lines go to the log and
// triangles and cylinders are dropped.
bool mgShape3D::Init()
{
    mgEngineDx* engine = Engine();
    if (!engine || !engine->GetDeviceContext() || !engine->GetEffectFactory())
        return false;
    // The deleter pairs OX_NEW with OX_DELETE; the default one would call plain delete.
    m_pShader.reset(OX_NEW(22) ShaderDx11::Shader(), [](ShaderDx11::Shader* p) { OX_DELETE(p); });
    m_pShader->Create(oxString("Shape3D"), oxString(), false);
    // Another effect in its place (a missing file gives the default one) has none of the techniques.
    if (!m_pShader->GetEffect() || !m_pShader->GetEffect()->GetFX() ||
        !m_pShader->GetEffect()->GetFX()->GetTechniqueByName("ColoredMesh")->IsValid())
    {
        OX_ERROR(k_Module, "mgShape3D::Init: the effect Shape3D could not be made");
        // Dropped so that CreateMeshes and the flush handlers, which all test this pointer, do not
        // work with the wrong effect.
        m_pShader.reset();
        return false;
    }
    m_pLineDeclaration = oxRefPtr<WrapperDx11::VertexDeclaration>(OX_NEW(22) WrapperDx11::VertexDeclaration());
    m_pLineDeclaration->AddElement(WrapperDx11::VertexType_FLOAT3, WrapperDx11::VertexUsage_POSITION);
    m_pLineDeclaration->AddElement(WrapperDx11::VertexType_COLOR, WrapperDx11::VertexUsage_COLOR);
    m_pLineVertexCache =
        mgVertexCache::s_CreateForDeclaration(k_LineCapacity, 0, m_pLineDeclaration, mgVertexCache::PRIM_TOPO_LINELIST);
    m_pSolidDeclaration = oxRefPtr<WrapperDx11::VertexDeclaration>(OX_NEW(22) WrapperDx11::VertexDeclaration());
    m_pSolidDeclaration->AddElement(WrapperDx11::VertexType_FLOAT3, WrapperDx11::VertexUsage_POSITION);
    m_pSolidDeclaration->AddElement(WrapperDx11::VertexType_COLOR, WrapperDx11::VertexUsage_COLOR);
    m_pSolidDeclaration->AddElement(WrapperDx11::VertexType_FLOAT3, WrapperDx11::VertexUsage_NORMAL);
    m_pSolidDeclaration->AddElement(WrapperDx11::VertexType_FLOAT2, WrapperDx11::VertexUsage_TEXCOORD);
    m_pCylinderCache = mgVertexCache::s_CreateForDeclaration(
        k_CylinderVertexCapacity, k_CylinderIndexCapacity, m_pSolidDeclaration, mgVertexCache::PRIM_TOPO_TRIANGLELIST);
    m_pTriangleCache = mgVertexCache::s_CreateForDeclaration(k_TriangleCapacity, 0, m_pSolidDeclaration,
                                                             mgVertexCache::PRIM_TOPO_TRIANGLELIST);
    // The line and triangle caches are made with an index capacity of 0, so only the cylinder
    // cache is asked for an index buffer. The strides must equal the struct sizes because the
    // scratch arrays are handed over as raw vertices: a field added to LineVertex or SolidVertex
    // needs a matching AddElement.
    if (!m_pLineVertexCache || !m_pLineVertexCache->GetVertexBuffer() || !m_pCylinderCache ||
        !m_pCylinderCache->GetIndexBuffer() || !m_pTriangleCache || !m_pTriangleCache->GetVertexBuffer() ||
        m_pLineDeclaration->GetStride(0) != sizeof(LineVertex) ||
        m_pSolidDeclaration->GetStride(0) != sizeof(SolidVertex))
    {
        OX_ERROR(k_Module, "mgShape3D::Init: the shape caches could not be made");
        return false;
    }
    // Connected only once all three caches have passed the test above. Each slot is called with
    // true before a batch is drawn and with false after it.
    m_LineFlush = m_pLineVertexCache->GetDrawSignal().connect([this](bool before) { OnLineFlush(before); });
    // A mesh shape or a line batch drawn inside a bracket changes the effect's pass: each
    // batch of triangles or cylinders sets its own again.
    m_TriangleFlush = m_pTriangleCache->GetDrawSignal().connect([this](bool before) { OnSolidFlush(before, false); });
    m_CylinderFlush = m_pCylinderCache->GetDrawSignal().connect([this](bool before) { OnSolidFlush(before, true); });
    m_pLight = oxRefPtr<mgLight>(OX_NEW(22) mgLight());
    m_bDevice = CreateMeshes();
    return m_bDevice;
}

// Fills m_apMeshes from the loaded effect, so it needs m_pShader and fails without it. One missing
// mesh makes the whole call fail, and through Init that leaves the drawer without a device, even
// though the caches were made.
bool mgShape3D::CreateMeshes()
{
    if (!m_pShader)
        return false;
    using ShaderDx11::ShapeGeometry;
    m_apMeshes[E_MESH_SPHERE] = ShapeGeometry::CreateSphere(*m_pShader, 1.f, 8, 8);
    m_apMeshes[E_MESH_TORUS] = ShapeGeometry::CreateTorus(*m_pShader, 0.05f, 0.55f, 4, 16);
    m_apMeshes[E_MESH_BOX] = ShapeGeometry::CreateBox(*m_pShader, 1.f, 1.f, 1.f);
    m_apMeshes[E_MESH_CYLINDER] = ShapeGeometry::CreateCylinder(*m_pShader, 1.f, 1.f, 1.f, k_CylinderRing, 1);
    m_apMeshes[E_MESH_CONE] = ShapeGeometry::CreateCone(*m_pShader, 1.f, 0.f, 1.f, k_CylinderRing, 1);
    for (const auto& mesh : m_apMeshes)
        if (!mesh)
        {
            OX_ERROR(k_Module, "mgShape3D::CreateMeshes: a unit mesh could not be made");
            return false;
        }
    return true;
}

// ---- Brackets ----

void mgShape3D::OnLineFlush(bool before)
{
    WrapperDx11::Effect* effect = m_pShader ? m_pShader->GetEffect().get() : nullptr;
    mgEngineDx* engine = Engine();
    if (!effect || !engine)
        return;
    if (!before)
    {
        effect->SetCurrentPass(-1);
        return;
    }
    if (DeviceContext* context = engine->GetDeviceContext())
        context->ApplyRenderStates();
    // Technique and variables come before the pass: an effect variable reaches the device when its
    // pass is applied, so a value set afterwards would miss this batch.
    effect->SetTechnique("ColoredShape");
    effect->SetMatrix("ViewProj", engine->GetViewProjMatrix().m);
    // Lines are never biased, whatever the last triangle bracket asked.
    effect->SetFloat("ZBias", 0.f);
    effect->Begin();
    effect->BeginPass(0, m_pLineDeclaration.Get());
}

// The cache decides when a batch is drawn, so the technique and bias cannot be passed in; they are
// read from the members that the last DrawTriangleBegin or DrawCylinderBegin stored. Cylinders
// have no bias.
void mgShape3D::OnSolidFlush(bool before, bool cylinder)
{
    if (before)
        BeginSolidPass(cylinder ? m_CylinderTechnique : m_TriangleTechnique, cylinder ? 0.f : m_fTriangleZBias);
    else if (m_pShader && m_pShader->GetEffect())
        m_pShader->GetEffect()->SetCurrentPass(-1);
}

void mgShape3D::BeginSolidPass(const std::string& technique, f32 zBias)
{
    WrapperDx11::Effect* effect = m_pShader ? m_pShader->GetEffect().get() : nullptr;
    mgEngineDx* engine = Engine();
    if (!effect || !engine)
        return;
    if (DeviceContext* context = engine->GetDeviceContext())
        context->ApplyRenderStates();
    effect->SetTechnique(technique.c_str());
    // This technique alone takes the view and projection as separate matrices and a gradient
    // texture; the others make do with the variables set below. The comparison is by content, so a
    // caller may pass its own copy of the name.
    if (technique == k_GradientTechnique)
    {
        effect->SetMatrix("View", engine->GetViewMatrix().m);
        effect->SetMatrix("Proj", engine->GetProjMatrix().m);
        if (mgTextureCtrl* textures = engine->GetTextureCtrl())
            effect->SetTexture("LineGradientTex", textures->GetTextureDXT1(oxString(k_LineGradientTexture)));
    }
    effect->SetMatrix("ViewProj", engine->GetViewProjMatrix().m);
    const P3f& camera = engine->GetCameraPosition();
    const f32 cameraPos[3] = {camera.x, camera.y, camera.z};
    effect->SetFloatVector("CameraPos", cameraPos, 3);
    effect->SetFloat("ZBias", zBias);
    effect->Begin();
    effect->BeginPass(0, m_pSolidDeclaration.Get());
}

// Opens the line cache only. Without a device it does nothing, and DrawLine then works without a
// bracket. Brackets of the same kind must not nest.
void mgShape3D::DrawLineBegin()
{
    if (!m_bDevice)
        return;
    OX_ASSERT_TEXT(!m_pLineVertexCache->CanDraw(), k_Module, "!m_pLineVertexCache->CanDraw()",
                   "Trying to call DrawLineBegin twice. Please use DrawLineEnd before.");
    m_pLineVertexCache->Begin();
}

void mgShape3D::DrawLineEnd()
{
    if (m_bDevice)
        m_pLineVertexCache->Flush();
}

// Must come before the triangles it covers, and its settings hold for the whole bracket. A null
// technique is stored as an empty name.
void mgShape3D::DrawTriangleBegin(const char* technique, f32 zBias)
{
    if (!m_bDevice)
        return;
    OX_ASSERT_TEXT(!m_bTriangleShaderOpen, k_Module, "!m_bTriangleShaderOpen",
                   "Trying to call DrawTriangleBegin twice. Please use DrawTriangleEnd before.");
    // Stored before the cache is opened, since OnSolidFlush reads both for each batch, including
    // the one DrawTriangleEnd forces out.
    m_TriangleTechnique = technique ? technique : "";
    m_fTriangleZBias = zBias;
    BeginSolidPass(m_TriangleTechnique, zBias);
    m_bTriangleShaderOpen = true;
    m_pTriangleCache->Begin();
}

void mgShape3D::DrawTriangleEnd()
{
    if (!m_bDevice)
        return;
    OX_ASSERT_TEXT(m_bTriangleShaderOpen, k_Module, "m_bTriangleShaderOpen",
                   "Trying to end draw triangle but it was never started using DrawTriangleBegin.");
    // Draws what is still gathered. The stored technique and bias must be unchanged up to here, or
    // the last batch would be drawn with other settings than the bracket asked for.
    m_pTriangleCache->Flush();
    // DrawTriangleBegin began a pass of its own, apart from those of the batches; it is ended here
    // whether or not the flush had anything to draw.
    if (m_pShader->GetEffect())
        m_pShader->GetEffect()->SetCurrentPass(-1);
    m_bTriangleShaderOpen = false;
}

// Works like the triangle bracket but with its own cache, flag and technique, so one bracket of
// each kind may be open at the same time. The bias is fixed at 0, here as in OnSolidFlush.
void mgShape3D::DrawCylinderBegin(const char* technique)
{
    if (!m_bDevice)
        return;
    OX_ASSERT_TEXT(!m_bCylinderShaderOpen, k_Module, "!m_bCylinderShaderOpen",
                   "Trying to call DrawCylinderBegin twice. Please use DrawCylinderEnd before.");
    m_CylinderTechnique = technique ? technique : "";
    BeginSolidPass(m_CylinderTechnique, 0.f);
    m_bCylinderShaderOpen = true;
    m_pCylinderCache->Begin();
}

void mgShape3D::DrawCylinderEnd()
{
    if (!m_bDevice)
        return;
    OX_ASSERT_TEXT(m_bCylinderShaderOpen, k_Module, "m_bCylinderShaderOpen",
                   "Trying to end draw cylinder but it was never started using DrawCylinderBegin.");
    m_pCylinderCache->Flush();
    if (m_pShader->GetEffect())
        m_pShader->GetEffect()->SetCurrentPass(-1);
    m_bCylinderShaderOpen = false;
}

// ---- Lines ----

void mgShape3D::DrawLine(const P3f& from, const P3f& to, const mgColor& fromColor, const mgColor& toColor)
{
    if (!m_bDevice)
    {
        // The log keeps call order and grows until ClearLines; no bracket is needed on this route.
        m_vLines.push_back(Line{from, to, fromColor, toColor});
        return;
    }
    OX_ASSERT_TEXT(m_pLineVertexCache->CanDraw(), k_Module, "m_pLineVertexCache->CanDraw()",
                   "Trying to draw line without calling DrawLineBegin.");
    m_aLineScratch[0] = LineVertex{from, fromColor};
    m_aLineScratch[1] = LineVertex{to, toColor};
    m_pLineVertexCache->AddVertices(2, 0, m_aLineScratch, nullptr, false);
}

// Draws an open line: 4 points give 3 segments, and the last point is not joined to the first.
// Without a device it leaves both one E_POLYLINE shape and the separate segments in the line log.
void mgShape3D::DrawPolyline(const oxVector<P3f>& points, const mgColor& color)
{
    OX_ASSERT_TEXT(points.size() <= k_PolylineLimit, "CORE", "_Line.size()<=512",
                   "Trop grand nombre de points dans la ligne");
    OX_ASSERT_TEXT(points.size() > 1, "CORE", "_Line.size()>1", "il faut au moins 2 points pour tracer une ligne");
    RecordShape(Shape::E_POLYLINE, mmMatrix44(true), points.data(), points.size(), 0.f, color, color);
    // Counting from 1 keeps an empty list harmless; size() - 1 would wrap round to a huge number.
    for (size_t i = 1; i < points.size(); ++i)
        DrawLine(points[i - 1], points[i], color);
}

// Same segments as DrawPolyline but without its limits on the number of points. An empty or
// single-point curve draws no line, yet is still recorded when there is no device.
void mgShape3D::DrawCurve(const oxVector<P3f>& points, const mgColor& color)
{
    RecordShape(Shape::E_CURVE, mmMatrix44(true), points.data(), points.size(), 0.f, color, color);
    for (size_t i = 1; i < points.size(); ++i)
        DrawLine(points[i - 1], points[i], color);
}

// Only one half acts on any call: RecordShape returns at once with a device, and the triangle path
// returns at once without one. AddTriangleList called directly leaves no record.
void mgShape3D::DrawTriangleList(const oxVector<P3f>& points, const mgColor& color)
{
    RecordShape(Shape::E_TRIANGLES, mmMatrix44(true), points.data(), points.size(), 0.f, color, color);
    AddTriangleList(points, color);
}

void mgShape3D::RecordShape(Shape::eKind kind, const mmMatrix44& frame, const P3f* points, size_t count, f32 size,
                            const mgColor& color, const mgColor& secondColor)
{
    // With a device nothing is kept, so the record cannot grow during normal drawing.
    if (m_bDevice)
        return;
    Shape shape;
    shape.m_eKind = kind;
    shape.m_Frame = frame;
    for (size_t i = 0; i < count; ++i)
        shape.m_vPoints.push_back(points[i]);
    shape.m_fSize = size;
    shape.m_Color = color;
    shape.m_SecondColor = secondColor;
    m_vShapes.push_back(std::move(shape));
}

// ---- Triangles ----

void mgShape3D::AddSolid(const SolidVertex* vertices, u32 count)
{
    if (m_bDevice && count != 0)
        m_pTriangleCache->AddVertices(count, 0, vertices, nullptr, false);
}

void mgShape3D::AddTriangleList(const oxVector<P3f>& points, const mgColor& color)
{
    AddTransformedTriangleList(points, color, mmMatrix44(true));
}

void mgShape3D::AddTransformedTriangleList(const oxVector<P3f>& points, const mgColor& color, const mmMatrix44& matrix)
{
    if (!m_bDevice)
        return;
    // Whole triangles only, three at a time through the scratch vertices.
    const size_t whole = points.size() - points.size() % 3;
    for (size_t i = 0; i < whole; i += 3)
    {
        for (size_t k = 0; k < 3; ++k)
        {
            SolidVertex& v = m_aSolidScratch[k];
            mmMatrix44::TransformPoint(v.m_Pos, matrix, points[i + k]);
            v.m_Color = color;
            // This path carries no normals or texture coordinates; a technique that needs them has
            // to be fed through DrawSolidTriangle.
            v.m_Normal = P3f(0.f, 0.f, 0.f);
            v.m_Uv = P2f(0.f, 0.f);
        }
        AddSolid(m_aSolidScratch, 3);
    }
}

void mgShape3D::DrawSolidTriangle(const mmTriangle& triangle, const mgColor& color)
{
    DrawSolidTriangle(triangle, color, P2f(0.f, 0.f), P2f(0.f, 0.f), P2f(0.f, 0.f));
}

void mgShape3D::DrawSolidTriangle(const mmTriangle& triangle, const mgColor& color, const P2f& uv0, const P2f& uv1,
                                  const P2f& uv2)
{
    // One flat normal for all three corners, from the two edges, so its side follows the winding.
    // A triangle without area has a zero cross product and keeps the zero normal instead of being
    // divided by a zero length.
    P3f normal = P3f::Cross(triangle.e1, triangle.e2);
    if (normal.LengthSq() > 0.f)
        normal.Normalize();
    const P3f corners[3] = {triangle.v0, triangle.GetV1(), triangle.GetV2()};
    const P2f uvs[3] = {uv0, uv1, uv2};
    for (u32 k = 0; k < 3; ++k)
        m_aSolidScratch[k] = SolidVertex{corners[k], color, normal, uvs[k]};
    AddSolid(m_aSolidScratch, 3);
}

// Takes the point-list path, so unlike DrawSolidTriangle it gives zero normals. Only this overload
// moves the corners by a matrix.
void mgShape3D::DrawTriangle(const mmMatrix44& matrix, const mmTriangle& triangle, const mgColor& color)
{
    oxVector<P3f> points;
    points.push_back(triangle.v0);
    points.push_back(triangle.GetV1());
    points.push_back(triangle.GetV2());
    AddTransformedTriangleList(points, color, matrix);
}

void mgShape3D::DrawTriangle(const mmTriangle& triangle, const mgColor& color)
{
    DrawTriangle(mmMatrix44(true), triangle, color);
}

// ---- Cylinders ----

void mgShape3D::s_BuildCylinder(const mmMatrix44& matrix, const P3f& base, f32 topRadius, f32 bottomRadius, f32 height,
                                const mgColor& color, SolidVertex* vertices, u16* indices)
{
    auto at = [&](const P3f& local) {
        P3f p;
        mmMatrix44::TransformPoint(p, matrix, local);
        return base + p;
    };
    // Vertices 0 and 1 are the centres of the bottom and top caps. The rings follow in pairs,
    // bottom at 2 + 2i and top at 3 + 2i, and the index arithmetic below depends on this layout.
    vertices[0] = SolidVertex{base, color, P3f(0.f, 0.f, -1.f), P2f(0.f, 0.f)};
    vertices[1] = SolidVertex{at(P3f(0.f, 0.f, height)), color, P3f(0.f, 0.f, 1.f), P2f(0.f, 0.f)};
    // Sixty ring points span 59 steps, so the last lies on the first again. The index loops can
    // then run straight on without wrapping round.
    const f32 step = 2.f * 3.14159265358979f / (f32)(k_CylinderRing - 1);
    for (u32 i = 0; i < k_CylinderRing; ++i)
    {
        const f32 a = (f32)i * step;
        const f32 s = std::sin(a), c = std::cos(a);
        P3f normal;
        mmMatrix44::TransformPoint(normal, matrix, P3f(s, c, 0.f));
        vertices[2 + 2 * i] = SolidVertex{at(P3f(s * bottomRadius, c * bottomRadius, 0.f)), color, normal, P2f()};
        vertices[3 + 2 * i] = SolidVertex{at(P3f(s * topRadius, c * topRadius, height)), color, normal, P2f()};
    }
    u16* out = indices;
    for (u32 i = 0; i + 1 < k_CylinderRing; ++i)
    {
        const u16 t = (u16)(2 * i);
        // Two triangles per side strip: i = 0 gives 2, 3, 4 and 4, 3, 5; the last, i = 58, ends at
        // 121, the final vertex.
        const u16 side[6] = {(u16)(t + 2), (u16)(t + 3), (u16)(t + 4), (u16)(t + 4), (u16)(t + 3), (u16)(t + 5)};
        std::memcpy(out, side, sizeof(side));
        out += 6;
    }
    for (u32 i = 0; i + 1 < k_CylinderRing; ++i)
    {
        const u16 t = (u16)(2 * i);
        // One triangle for each cap: i = 0 gives 0, 2, 4 below and 1, 5, 3 above. The top runs
        // round the other way so that the two caps face apart. With the sides this makes 59 * 12 =
        // 708 indices, so k_CylinderIndices must change along with k_CylinderRing.
        const u16 caps[6] = {0, (u16)(t + 2), (u16)(t + 4), 1, (u16)(t + 5), (u16)(t + 3)};
        std::memcpy(out, caps, sizeof(caps));
        out += 6;
    }
}

mmMatrix44 mgShape3D::s_AxisRotation(const P3f& axis)
{
    mmMatrix44 m(true);
    const P3f z(0.f, 0.f, 1.f);
    const P3f turn = P3f::Cross(z, axis);
    // Rounding can push the dot product of two unit vectors just past 1, where acos gives NaN; the
    // clamp prevents that.
    const f32 cosine = std::fmax(-1.f, std::fmin(1.f, P3f::Dot(z, axis)));
    // For the axis (1, 0, 0) the cross product is (0, 1, 0) and the cosine 0: a quarter turn about
    // Y. For +Z itself the product is zero and the cosine 1, so neither branch runs and the
    // identity is returned.
    if (turn.LengthSq() > 0.f)
        m.SetRotationAxis(turn, std::acos(cosine));
    else if (cosine < 0.f)
        m.SetRotationX(3.14159265358979f); // straight down: no axis from the cross product
    return m;
}

void mgShape3D::DrawCylinder(const mmMatrix44& matrix, const P3f& base, f32 topRadius, f32 bottomRadius, f32 height,
                             const mgColor& color)
{
    // Cylinders are neither drawn nor recorded without a device.
    if (!m_bDevice)
        return;
    OX_ASSERT_TEXT(m_bCylinderShaderOpen, k_Module, "m_bCylinderShaderOpen",
                   "Trying to draw cylinder without calling DrawCylinderBegin.");
    s_BuildCylinder(matrix, base, topRadius, bottomRadius, height, color, m_aCylinderVertices, m_aCylinderIndices);
    // Each cylinder takes 122 of the 6100 vertices and 708 of the 36000 indices, so 50 fit in the
    // cache and the vertices run out first.
    m_pCylinderCache->AddVertices(k_CylinderVertices, k_CylinderIndices, m_aCylinderVertices, m_aCylinderIndices,
                                  false);
}

void mgShape3D::DrawCylinder(const P3f& base, const P3f& axis, f32 topRadius, f32 bottomRadius, f32 height,
                             const mgColor& color)
{
    DrawCylinder(s_AxisRotation(axis), base, topRadius, bottomRadius, height, color);
}

// ---- Boxes, pyramids, frusta ----

void mgShape3D::AddQuads(const P3f* corners, const u32 (*faces)[4], u32 faceCount, const mgColor& color,
                         bool transformed)
{
    // The scratch list is shared by the boxes, pyramids and frusta, so it is cleared before each
    // use. A face a, b, c, d becomes the triangles a, b, c and c, d, a, which keep its winding.
    m_vFaces.clear();
    for (u32 f = 0; f < faceCount; ++f)
        for (u32 k : {0u, 1u, 2u, 2u, 3u, 0u})
            m_vFaces.push_back(corners[faces[f][k]]);
    if (transformed)
        AddTransformedTriangleList(m_vFaces, color, mmMatrix44(true));
    else
        AddTriangleList(m_vFaces, color);
}

void mgShape3D::DrawBoxShape(const P3f& min, const P3f& max, const mgColor& edgeColor, const mgColor& faceColor,
                             bool cube)
{
    m_vCorners.clear();
    // Each ring repeats its first corner: 0 to 4 lie at min.z, 5 to 9 at max.z, and a corner's
    // partner above it is 5 further on. The face tables and the edge loops rely on this numbering.
    for (f32 z : {min.z, max.z})
    {
        m_vCorners.push_back(P3f(min.x, min.y, z));
        m_vCorners.push_back(P3f(max.x, min.y, z));
        m_vCorners.push_back(P3f(max.x, max.y, z));
        m_vCorners.push_back(P3f(min.x, max.y, z));
        m_vCorners.push_back(P3f(min.x, min.y, z));
    }
    if (faceColor.a != 0)
    {
        // Both tables hold the same six faces. The four sides are listed in opposite directions,
        // so their winding differs between cube and box; the bottom and top are the same.
        static const u32 s_CubeFaces[6][4] = {{3, 2, 1, 0}, {5, 6, 7, 8}, {0, 1, 6, 5},
                                              {1, 2, 7, 6}, {2, 3, 8, 7}, {3, 0, 5, 8}};
        static const u32 s_BoxFaces[6][4] = {{3, 2, 1, 0}, {5, 6, 7, 8}, {5, 6, 1, 0},
                                             {6, 7, 2, 1}, {7, 8, 3, 2}, {8, 5, 0, 3}};
        AddQuads(m_vCorners.data(), cube ? s_CubeFaces : s_BoxFaces, 6, faceColor, !cube);
    }
    if (edgeColor.a != 0)
    {
        // The edges as plain lines: the box is recorded as one shape.
        for (size_t i = 1; i < m_vCorners.size(); ++i)
            DrawLine(m_vCorners[i - 1], m_vCorners[i], edgeColor);
        for (u32 i : {1u, 2u, 3u})
            DrawLine(m_vCorners[i], m_vCorners[i + 5], edgeColor);
    }
}

void mgShape3D::DrawCube(const P3f& centre, f32 size, const mgColor& edgeColor, const mgColor& faceColor)
{
    // Without a device the cube is recorded here, and its edges also enter the line log unless
    // their alpha is 0.
    RecordShape(Shape::E_CUBE, mmMatrix44(true), &centre, 1, size, edgeColor, faceColor);
    const f32 h = size / 2.f;
    DrawBoxShape(centre - P3f(h, h, h), centre + P3f(h, h, h), edgeColor, faceColor, true);
}

// Leaves no shape record of its own; without a device only its edges can be read back, from the
// line log.
void mgShape3D::DrawFilledBox(const P3f& min, const P3f& max, const mgColor& edgeColor, const mgColor& faceColor)
{
    DrawBoxShape(min, max, edgeColor, faceColor, false);
}

void mgShape3D::DrawPyramid(const P3f& c, f32 size, const mgColor& color)
{
    const f32 h = size / 2.f;
    const P3f corners[5] = {P3f(c.x - h, c.y - h, c.z - h), P3f(c.x + h, c.y - h, c.z - h),
                            P3f(c.x + h, c.y + h, c.z - h), P3f(c.x - h, c.y + h, c.z - h), P3f(c.x, c.y, c.z + h)};
    // Corner 4 is the tip. The first two triangles close the square base, the other four are the
    // sides.
    static const u32 s_Triangles[] = {3, 2, 1, 1, 0, 3, 0, 4, 1, 1, 4, 2, 2, 4, 3, 3, 4, 0};
    m_vFaces.clear();
    for (u32 i : s_Triangles)
        m_vFaces.push_back(corners[i]);
    AddTriangleList(m_vFaces, color);
}

void mgShape3D::DrawPyramidY(const P3f& c, f32 size, const mgColor& color)
{
    const f32 h = size / 2.f;
    // The base lies at y + size / 2 and the tip at y - size, so the height is one and a half times
    // the size: for size 2 at the origin, from 1 down to -2.
    const P3f corners[5] = {P3f(c.x - h, c.y + h, c.z - h), P3f(c.x + h, c.y + h, c.z - h),
                            P3f(c.x + h, c.y + h, c.z + h), P3f(c.x - h, c.y + h, c.z + h), P3f(c.x, c.y - size, c.z)};
    static const u32 s_Triangles[] = {3, 2, 1, 1, 0, 3, 0, 1, 4, 1, 2, 4, 2, 3, 4, 3, 0, 4};
    m_vFaces.clear();
    for (u32 i : s_Triangles)
        m_vFaces.push_back(corners[i]);
    AddTriangleList(m_vFaces, color);
}

// Takes the corners of the clip volume back through the inverse projection and the inverse view
// into world space. Needs the line bracket open for the edges and the triangle bracket for the
// sides; if either matrix has no inverse, nothing is drawn.
void mgShape3D::DrawFrustum(const mmMatrix44& view, const mmMatrix44& projection, const mgColor& color)
{
    mmMatrix44 invView, invProj;
    if (!invView.Invert(view) || !invProj.Invert(projection))
    {
        OX_ERROR(k_Module, "mgShape3D::DrawFrustum: the view or the projection cannot be inverted");
        return;
    }
    static const f32 s_Xy[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    P3f n[4], f[4];
    for (u32 i = 0; i < 4; ++i)
    {
        for (u32 far = 0; far < 2; ++far)
        {
            P3f p;
            // Clip depth 0 is the near plane and 1 the far one, so i = 0 starts from (-1, -1, 0)
            // and (-1, -1, 1). Undoing a perspective projection needs the homogeneous transform;
            // the step from view to world is an ordinary point transform.
            mmMatrix44::TransformHomogeneous(p, invProj, P3f(s_Xy[i][0], s_Xy[i][1], (f32)far));
            mmMatrix44::TransformPoint(far ? f[i] : n[i], invView, p);
        }
    }
    // The modulo joins corner 3 back to 0, which gives four edges per ring; the next loop adds the
    // four that link near to far.
    for (const P3f* ring : {n, f})
        for (u32 i = 0; i < 4; ++i)
            DrawLine(ring[i], ring[(i + 1) % 4], color);
    for (u32 i : {0u, 1u, 3u, 2u})
        DrawLine(n[i], f[i], color);
    // Two triangles for each of the four sides; the near and far ends stay open.
    const P3f faces[24] = {n[0], f[0], f[1], n[0], f[1], n[1], n[1], f[1], f[2], n[1], f[2], n[2],
                           n[3], f[2], f[3], n[3], n[2], f[2], n[3], f[3], f[0], n[3], f[0], n[0]};
    m_vFaces.assign(faces, faces + 24);
    AddTriangleList(m_vFaces, color);
}

void mgShape3D::DrawFrustum(const mgCameraMdl& camera, const mgColor& color)
{
    DrawFrustum(camera.m_View, camera.m_Projection, color);
}

// The eye is the origin of view space, so the inverse view matrix takes (0, 0, 0) to its world
// position, and the light is put there. Before Init there is no light and nothing happens; a view
// that cannot be inverted leaves the light where it was.
void mgShape3D::UpdateCameraPosition()
{
    mgEngineDx* engine = Engine();
    mmMatrix44 inverse;
    if (m_pLight && engine && inverse.Invert(engine->GetViewMatrix()))
        mmMatrix44::TransformPoint(m_pLight->m_Position, inverse, P3f(0.f, 0.f, 0.f));
}
