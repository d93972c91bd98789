/*
 * Draws the listed terrain nodes, either one variant technique per run of nodes or the current
 * technique over the whole list. Render prepares the shader, tries the variants and falls back to
 * the plain list when they cannot be used; RenderShadowMap goes straight to the plain list with
 * its own technique. Both ways share the region mask and the mesh counters. The node list and the
 * region stay as they are after a draw, so the caller clears them between uses.
 */
#include "lndPassRenderer.h"

#include <algorithm>
#include <utility>

#include "Effect.h"
#include "Shader.h"
#include "ggRenderFlags.h"
#include "lndGeometryManager.h"
#include "lndLandscape.h"
#include "lndShader.h"
#include "mgEngineDx.h"
#include "mgShape3D.h"
#include "mmPrimitives.h"
#include "sgRenderContext.h"

namespace
{
const char* const k_szShadowTechnique = "tShadowMap";
} // namespace

lndPassRenderer::lndPassRenderer() = default;

lndPassRenderer::~lndPassRenderer() = default;

void lndPassRenderer::AddNode(lndNode* node)
{
    if (node)
        m_vNodes.push_back(lndNodePtr(node));
}

void lndPassRenderer::ClearNodes() { m_vNodes.clear(); }

void lndPassRenderer::SetDrawnRegion(std::vector<P4f> rects)
{
    m_vRegion = std::move(rects);
    // A separate flag is needed because an empty list has a meaning of its own: with the flag on
    // it keeps out the whole node list, while no region lets the nodes through.
    m_bRegion = true;
}

void lndPassRenderer::ClearDrawnRegion()
{
    m_vRegion.clear();
    m_bRegion = false;
}

// Projects the eight corners and compares their bounding rectangle with the region. That rectangle
// can be larger than the box's real outline, so a node may be drawn without need, but one that
// reaches the region is not dropped.
bool lndPassRenderer::s_BoxReachesRegion(const mmAABB& box, const mmMatrix44& view, const mmMatrix44& projection,
                                         const std::vector<P4f>& rects)
{
    f32 x0 = 0.f, y0 = 0.f, x1 = 0.f, y1 = 0.f;
    for (u32 corner = 0; corner < 8; ++corner)
    {
        // The three bits of the corner number pick the x, y and z side: corner 5 is p1.x, p0.y,
        // p1.z.
        const P4f world((corner & 1) ? box.p1.x : box.p0.x, (corner & 2) ? box.p1.y : box.p0.y,
                        (corner & 4) ? box.p1.z : box.p0.z, 1.f);
        P4f eye, clip;
        mmMatrix44::Transform(eye, view, world);
        mmMatrix44::Transform(clip, projection, eye);
        // A corner at or behind the eye's plane projects anywhere.
        if (!(clip.w > 1e-4f))
            return !rects.empty();
        // Only corners with w above 1e-4 get here, so the division cannot meet zero; a NaN w has
        // left through the test above as well.
        const f32 x = clip.x / clip.w, y = clip.y / clip.w;
        // Corner 0 seeds the bounds. Starting from the zeros would stretch a box near the screen's
        // edge to its centre.
        x0 = corner ? std::min(x0, x) : x;
        x1 = corner ? std::max(x1, x) : x;
        y0 = corner ? std::min(y0, y) : y;
        y1 = corner ? std::max(y1, y) : y;
    }
    // Touching edges count: a box ending at x = 0.6 meets a rectangle starting at 0.6.
    for (const P4f& r : rects)
        if (x1 >= r.x && x0 <= r.z && y1 >= r.y && y0 <= r.w)
            return true;
    return false;
}

void lndPassRenderer::Render(sgRenderContext& context)
{
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    if (m_pShader && m_pShader->IsValid())
    {
        // The region test applies view and projection alone, so it agrees with the drawing only
        // while the world matrix is the identity.
        if (engine)
            engine->SetWorldMatrix(mmMatrix44(true));
        m_pShader->SelectTechnique();
        SetDrawnHeights();
        m_pShader->Commit();
        // True from DrawNodeVariants means the list is dealt with, even when the shader was
        // refused and nothing was drawn. Only false, which comes before the first node is drawn,
        // lets the plain path run; otherwise nodes would be drawn twice.
        if (!m_pShader->PrepareVariants() || !DrawNodeVariants(context))
            DrawNodes(context);
    }
    DrawPickingMarker();
}

void lndPassRenderer::SetDrawnHeights()
{
    // The boxes of the listed nodes hold the heights of every mesh they draw.
    bool any = false;
    f32 lowest = 0.0f, highest = 0.0f;
    // Nodes the region will leave out are counted here too, so the range can be wider than what is
    // drawn but not narrower.
    for (const lndNodePtr& node : m_vNodes)
    {
        if (node->GetGeometryCount() == 0)
            continue;
        const mmAABB& box = node->GetLocalBox();
        // The first node with geometry replaces the zeros: ground between 40 and 60 would
        // otherwise be reported as 0 to 60.
        lowest = any ? std::min(lowest, box.p0.z) : box.p0.z;
        highest = any ? std::max(highest, box.p1.z) : box.p1.z;
        any = true;
    }
    if (any)
        m_pShader->SetDrawnHeights(lowest, highest);
    else
        m_pShader->ClearDrawnHeights();
}

void lndPassRenderer::DrawNodes(sgRenderContext& context)
{
    const boost::shared_ptr<ShaderDx11::Shader>& shader = m_pShader->GetEngineShader();
    if (m_vNodes.empty() || !shader)
        return;
    // One declaration serves the whole list: every node is built over the same buffers.
    WrapperDx11::VertexDeclaration* declaration = m_vNodes.front()->GetVertexDeclaration();
    const std::vector<u8> drawn = DrawnByRegion();
    const u32 passes = shader->Begin(&context);
    // The counters grow in each pass: ten kept nodes under two passes add 20 to m_uDrawnMeshes.
    for (u32 pass = 0; pass < passes; ++pass)
    {
        shader->BeginPass(pass, declaration);
        for (size_t i = 0; i < m_vNodes.size(); ++i)
            if (m_vNodes[i]->GetGeometryCount() == 0)
                continue;
            else if (!drawn[i])
                ++m_uSkippedMeshes;
            else
            {
                m_vNodes[i]->Draw();
                ++m_uDrawnMeshes;
            }
        shader->EndPass();
    }
    shader->End();
}

// The header writes 12 as a plain number because lndShader is only declared there. A new variant
// must change the array and the bound in GetVariantDraws along with this line.
static_assert(lndShader::E_VARIANT_COUNT == 12, "one counter per variant");

std::vector<u8> lndPassRenderer::DrawnByRegion() const
{
    // The region's test once per node: the terrain is drawn with the identity world matrix.
    std::vector<u8> drawn(m_vNodes.size(), 1);
    // The matrices are read at the time of the draw. Under RenderShadowMap they are the light's,
    // so a region still set then is tested in the light's view.
    if (mgEngineDx* engine = mgEngineDx::s_GetInstance(); engine && m_bRegion)
        for (size_t i = 0; i < m_vNodes.size(); ++i)
            drawn[i] = s_BoxReachesRegion(m_vNodes[i]->GetBoundingBox(), engine->GetViewMatrix(),
                                          engine->GetProjMatrix(), m_vRegion)
                           ? 1
                           : 0;
    return drawn;
}

bool lndPassRenderer::DrawNodeVariants(sgRenderContext& context)
{
    const boost::shared_ptr<ShaderDx11::Shader>& shader = m_pShader->GetEngineShader();
    WrapperDx11::Effect* effect = m_pShader->GetEffect();
    if (m_vNodes.empty() || !shader || !effect)
        return false;
    // "t0" begun once puts the frame's parameters in the effect: the eye and the world size the
    // pixels are shaded with.
    if (shader->Begin(&context) != 1)
        return true; // the context's selector refused the shader: nothing is drawn, as before
    f32 eye[4] = {0.f, 0.f, 0.f, 0.f}, worldSize[4] = {0.f, 0.f, 0.f, 0.f};
    ID3DX11EffectVectorVariable* eyeVariable = effect->GetVectorVariable("EyePos");
    ID3DX11EffectVectorVariable* sizeVariable = effect->GetVectorVariable("WorldSize");
    if (!eyeVariable || !sizeVariable || eyeVariable->GetFloatVector(eye) != S_OK ||
        sizeVariable->GetFloatVector(worldSize) != S_OK)
        return false;
    const std::vector<u8> drawn = DrawnByRegion();
    WrapperDx11::VertexDeclaration* declaration = m_vNodes.front()->GetVertexDeclaration();
    // Each drawn node overwrites LayerCount, so the frame's value is kept here and written back
    // after the loop; without that, later draws with this effect would use the last node's count.
    f32 frameLayers = 0.f;
    ID3DX11EffectScalarVariable* layerCount = effect->GetScalarVariable("LayerCount");
    if (!layerCount || layerCount->GetFloat(&frameLayers) != S_OK)
        return false;
    // In list order, one technique begun for each run of nodes that draw the same variant.
    u32 current = lndShader::E_VARIANT_COUNT;
    // Nodes are not sorted by variant: a list choosing 0, 0, 3, 3, 0 begins a technique three
    // times. Starting from E_VARIANT_COUNT, which is no variant, makes the first drawn node begin
    // one.
    for (size_t i = 0; i < m_vNodes.size(); ++i)
    {
        lndNode& node = *m_vNodes[i];
        if (node.GetGeometryCount() == 0)
            continue;
        if (!drawn[i])
        {
            ++m_uSkippedMeshes;
            continue;
        }
        const mmAABB& box = node.GetLocalBox();
        const u32 variant = m_pShader->SelectVariant(box, P3f(eye[0], eye[1], eye[2]), worldSize);
        if (variant != current)
        {
            current = variant;
            shader->Begin(&context, m_pShader->GetVariantTechnique(variant));
            shader->BeginPass(0, declaration);
        }
        // The layers no height of this node reaches weigh 0 on its every pixel.
        effect->SetFloat("LayerCount", (f32)m_pShader->CountReachedLayers(box.p0.z, box.p1.z));
        node.Draw();
        ++m_uDrawnMeshes;
        ++m_auVariantDraws[variant];
    }
    shader->EndPass();
    shader->End();
    effect->SetFloat("LayerCount", frameLayers);
    effect->SetTechnique(m_pShader->GetVariantTechnique(0));
    return true;
}

void lndPassRenderer::RenderShadowMap(sgRenderContext& context)
{
    if (!m_pShader || !m_pShader->IsValid() || m_vNodes.empty())
        return;
    // Another technique would write the terrain's colour pass into the depth map.
    WrapperDx11::Effect* effect = m_pShader->GetEffect();
    ID3DX11Effect* fx = effect ? effect->GetFX() : nullptr;
    ID3DX11EffectTechnique* technique = fx ? fx->GetTechniqueByName(k_szShadowTechnique) : nullptr;
    // The Effects library answers an unknown name with an invalid object and not with null, so
    // IsValid is the test that finds a missing technique.
    if (!technique || !technique->IsValid())
        return;
    if (mgEngineDx* engine = mgEngineDx::s_GetInstance())
        engine->SetWorldMatrix(mmMatrix44(true));
    // DrawNodes uses whatever technique is current, so this has to come before it.
    // DrawNodeVariants would not do here, as it begins techniques of its own. The shadow technique
    // stays current afterwards; Render selects its own before drawing.
    effect->SetTechnique(technique);
    m_pShader->Commit();
    DrawNodes(context);
}

void lndPassRenderer::DrawPickingMarker()
{
    const ggRenderFlags* flags = ggGetRenderFlags();
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    if (!flags || !flags->Get(ggERenderFlag_TestLandscapePicking) || !engine || !m_pLandscape)
        return;
    mgShape3D* shapes = engine->GetShape3D();
    if (!shapes)
        return;
    // The engine's camera looks along -z of its view space (right-handed look-at).
    const mmRay ray(engine->GetCameraPosition(), -engine->GetViewDirection());
    P3f hit;
    if (m_pLandscape->Pick(ray, hit))
        shapes->DrawCube(hit, 1.0f, mgColor(0, 255, 255, 100), mgColor(255, 255, 0, 100));
}

void lndPassRenderer::DrawSkirt(sgRenderContext& context)
{
    if (m_pLandscape && m_pLandscape->GetGeometryManager())
        m_pLandscape->GetGeometryManager()->DrawSkirt(context);
}
