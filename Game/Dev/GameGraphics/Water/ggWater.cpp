/*
 * Draws the water as a flat grid that looks into a mirrored picture of the scene and through a
 * copy of the picture drawn so far. The settings object supplies the water state, which carries
 * sizes, textures and dirty flags between the methods. Init has to succeed first. In a frame
 * RenderReflection fills the reflection target and remembers the camera, which Render then uses
 * for its depth bias. Update rebuilds height map, foam and grid when the state is marked dirty.
 * Losing the device drops the targets, and its reset makes them again and marks the foam dirty.
 */
#include "ggWater.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "DeviceContext.h"
#include "Effect.h"
#include "Shader.h"
#include "ggRenderFlags.h"
#include "ggShaderSettings.h"
#include "ggWaterFoam.h"
#include "lndHeightMap.h"
#include "lndLandscape.h"
#include "lndManager.h"
#include "lndPassRenderer.h"
#include "mgEngineDx.h"
#include "mgRenderTextureDx.h"
#include "mgScopedRenderObject.h"
#include "mgTextureCtrl.h"
#include "mgViewport.h"
#include "mmFrustum.h"
#include "oxLog.h"
#include "oxMem.h"
#include "sgCullContext.h"
#include "sgGraphEngine.h"

namespace
{
const char* const k_szWaterNormalTexture = "Data/Engine/WavesBump.dds";
const char* const k_szWaterMeshName = "Water";
const u32 k_WaterTriangleList = 4;

// The grid's extent in map units (the map covers -0.5 to 0.5 on both axes).
void GridExtent(u32 flags, f32& x0, f32& x1, f32& y0, f32& y1)
{
    // An extended side reaches two more map lengths out. With LOW_X alone, x runs from -2.5 to
    // 0.5, three map widths.
    x0 = (flags & ggEWaterExtension_LOW_X) ? -2.5f : -0.5f;
    x1 = (flags & ggEWaterExtension_HIGH_X) ? 2.5f : 0.5f;
    y0 = (flags & ggEWaterExtension_LOW_Y) ? -2.5f : -0.5f;
    y1 = (flags & ggEWaterExtension_HIGH_Y) ? 2.5f : 0.5f;
}

// The normalised device bounds (x0, y0, x1, y1) of the part of a convex polygon of the world
// that lies inside the view volume seen through view then projection (clipped in front of the
// near plane and to the four sides); false when no part does.
bool ScreenBounds(const std::vector<P3f>& polygon, const mmMatrix44& view, const mmMatrix44& projection, P4f& bounds)
{
    // The points stay in clip space, undivided, until the clipping is done: dividing by w first
    // would fold points behind the eye onto the screen.
    std::vector<P4f> points, kept;
    for (const P3f& p : polygon)
    {
        P4f eye, c;
        mmMatrix44::Transform(eye, view, P4f(p.x, p.y, p.z, 1.f));
        mmMatrix44::Transform(c, projection, eye);
        points.push_back(c);
    }
    // Inside where each is at least 0: depth from 0 to w, then x and y within w.
    const auto side = [](const P4f& c, int plane) {
        switch (plane)
        {
        case 0:
            return c.z;
        case 1:
            return c.w - c.x;
        case 2:
            return c.w + c.x;
        case 3:
            return c.w - c.y;
        default:
            return c.w + c.y;
        }
    };
    // Each round cuts the polygon by one side and hands the result to the next. There is no
    // far-plane round, so water beyond the far distance still counts towards the bounds.
    for (int plane = 0; plane < 5 && !points.empty(); ++plane)
    {
        kept.clear();
        for (size_t i = 0; i < points.size(); ++i)
        {
            const P4f& a = points[i];
            const P4f& b = points[(i + 1) % points.size()];
            const f32 da = side(a, plane), db = side(b, plane);
            if (da >= 0.f)
                kept.push_back(a);
            if ((da >= 0.f) != (db >= 0.f))
            {
                // The two distances lie on different sides of zero, so the divisor cannot be zero.
                // With da = 3 and db = -1 the cut is at t = 0.75 of the edge.
                const f32 t = da / (da - db);
                kept.push_back(
                    P4f(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t));
            }
        }
        points.swap(kept);
    }
    bool any = false;
    for (const P4f& c : points)
    {
        // A point at the eye itself projects anywhere.
        if (!(c.w > 1e-6f))
        {
            // The whole screen is the widest answer, so nothing that might be visible is left out.
            // The negated test above also brings a NaN w here.
            bounds = P4f(-1.f, -1.f, 1.f, 1.f);
            return true;
        }
        const f32 x = c.x / c.w, y = c.y / c.w;
        // The first point sets both corners; later ones widen them, with the minimum in x and y
        // and the maximum in z and w.
        bounds = any ? P4f(std::min(bounds.x, x), std::min(bounds.y, y), std::max(bounds.z, x), std::max(bounds.w, y))
                     : P4f(x, y, x, y);
        any = true;
    }
    return any;
}

mgTextureCtrl* WaterTextureCtrl()
{
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    return engine ? engine->GetTextureCtrl() : nullptr;
}

// A plain shader-readable texture of that size and format; null when the engine refuses it.
WrapperDx11::TexturePtr MakeWaterTexture(u32 width, u32 height, DXGI_FORMAT format)
{
    if (width == 0 || height == 0)
        return WrapperDx11::TexturePtr();
    WrapperDx11::TexturePtr texture = WrapperDx11::Texture::s_Create();
    if (!texture || !texture->Create(width, height, format, 1, WrapperDx11::TextureUsage_DEFAULT))
        return WrapperDx11::TexturePtr();
    return texture;
}
} // namespace

ggWater::ggWater() : m_pDeclaration(OX_NEW(2) WrapperDx11::VertexDeclaration())
{
    // The pass and the context carry the same mask, and RenderReflection hands both to
    // RenderPasses.
    m_vPasses.push_back(sgRenderPass("Reflection", k_ReflectionPassMask, 0));
    m_ReflectionContext.SetPassMask(k_ReflectionPassMask);
    m_ReflectionContext.AddAttribute(k_ReflectionAttribute);
    m_Mesh.m_sName = k_szWaterMeshName;
    // These 3 + 3 + 2 floats have to match the order in which BuildGrid writes a vertex, and
    // RebuildMesh takes the buffer's stride from this declaration.
    m_pDeclaration->AddStreamElement(0, WrapperDx11::VertexType_FLOAT3, WrapperDx11::VertexUsage_POSITION, 0);
    m_pDeclaration->AddStreamElement(0, WrapperDx11::VertexType_FLOAT3, WrapperDx11::VertexUsage_NORMAL, 0);
    m_pDeclaration->AddStreamElement(0, WrapperDx11::VertexType_FLOAT2, WrapperDx11::VertexUsage_TEXCOORD, 0);
}

ggWater::~ggWater()
{
    ReleaseTargets();
    // The connected callbacks capture this object, so they have to be cut before it goes;
    // otherwise a later device event would call into freed memory.
    m_LostDevice.disconnect();
    m_ResetDevice.disconnect();
    m_WindowResize.disconnect();
    m_pFoam.reset();
}

// Can be called again: the shader is made once and each engine callback is connected only if it is
// not already, while the mesh and the targets are rebuilt. Without settings or a water state it
// returns false before touching anything.
bool ggWater::Init(ggShaderSettings* settings, lndManager* landscape)
{
    OX_ASSERT_TEXT(settings, "GAMEGRAPHICS", "_pShaderSettings", "NULL pointer!");
    if (!settings || !settings->GetWaterState())
        return false;
    m_pState = settings->GetWaterState();
    m_pState->SetNormalTextureFile(oxString(k_szWaterNormalTexture));
    m_pLandscape = oxRefPtr<lndManager>(landscape);
    RebuildMesh();
    if (!m_pShader)
    {
        boost::shared_ptr<ShaderDx11::Shader> shader(OX_NEW(2) ShaderDx11::Shader(),
                                                     [](ShaderDx11::Shader* p) { OX_DELETE(p); });
        shader->Create(oxString(k_szWaterMeshName), oxString(), false);
        m_pShader = shader;
    }
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    if (engine && !m_LostDevice.connected())
        m_LostDevice = engine->ConnectOnLostDevice([this] { ReleaseTargets(); });
    if (engine && !m_ResetDevice.connected())
        m_ResetDevice = engine->ConnectOnResetDevice([this] { CreateTargets(); });
    CreateTargets();
    if (engine && !m_WindowResize.connected())
        m_WindowResize = engine->ConnectOnWindowResize([this] { OnResize(); });
    return true;
}

// True implies that the water state exists, and RenderReflection, Render and Update use the state
// after this test without checking it again. If there are no render flags, the water counts as
// switched on.
bool ggWater::IsEnabled() const
{
    if (!m_pState || !m_pState->IsPresent())
        return false;
    const ggRenderFlags* flags = ggGetRenderFlags();
    return !flags || flags->Get(ggERenderFlag_Water);
}

void ggWater::CreateTargets()
{
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    mgTextureCtrl* textures = WaterTextureCtrl();
    if (!m_pState)
        return;
    if (engine && textures)
    {
        const u32 w = engine->GetBackBufferWidth(), h = engine->GetBackBufferHeight();
        // The reflection always gets a depth buffer of its own: sharing the main one would
        // leave the mirrored scene's depths in it.
        boost::shared_ptr<mgRenderTextureDx> reflection =
            textures->CreateRenderTexture(w, h, (DXGI_FORMAT)k_TargetFormat, (DXGI_FORMAT)k_DepthFormat);
        boost::shared_ptr<mgRenderTextureDx> refraction =
            textures->CreateRenderTexture(w, h, (DXGI_FORMAT)k_TargetFormat, DXGI_FORMAT_UNKNOWN);
        if (!reflection || !reflection->GetResource() || !refraction || !refraction->GetResource())
            OX_ERROR("GAMEGRAPHICS", "ggWater::CreateTargets: the engine made no water targets of %u x %u", w, h);
        // A target whose resource was not made is stored as null, so one null test tells later
        // code whether it can be used.
        m_pState->m_pReflection = reflection && reflection->GetResource() ? reflection : WrapperDx11::TexturePtr();
        m_pState->m_pRefraction = refraction && refraction->GetResource() ? refraction : WrapperDx11::TexturePtr();
    }
    // ReleaseTargets drops the height map too, so the foam is marked dirty and the next successful
    // Update makes it again.
    m_pState->m_uFoamDirty = 1;
    OnResize();
}

// Runs on a lost device and from the destructor. The grid, the shader and the foam are not touched
// here.
void ggWater::ReleaseTargets()
{
    if (m_pState)
    {
        m_pState->m_pReflection.reset();
        m_pState->m_pRefraction.reset();
        m_pState->m_pHeightMap.reset();
    }
    m_pRefractionCopy.reset();
    m_pResolve.reset();
}

void ggWater::OnResize()
{
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    if (!engine)
        return;
    const u32 w = engine->GetBackBufferWidth(), h = engine->GetBackBufferHeight();
    const boost::shared_ptr<WrapperDx11::Texture>& colour = engine->GetColorTarget();
    const DXGI_FORMAT format = colour ? colour->GetFormat() : (DXGI_FORMAT)k_TargetFormat;
    // CopyResource needs both textures to have the same size and compatible formats, so the copy
    // follows whichever target Render will copy from.
    if (m_pCustomTarget && m_pCustomTarget->GetResource())
        m_pRefractionCopy =
            MakeWaterTexture(m_pCustomTarget->GetWidth(), m_pCustomTarget->GetHeight(), m_pCustomTarget->GetFormat());
    else
        m_pRefractionCopy = MakeWaterTexture(w, h, format);
    // The resolve texture takes the main colour target's format even when a custom target is set,
    // because only the main target is ever resolved into it.
    m_pResolve = MakeWaterTexture(w, h, format);
}

// Finds the screen rectangles in which the water can read the reflection. False means that no
// limit is known and the whole reflection has to be drawn. True with an empty list means that none
// of it will be read, which the caller must not confuse with false.
bool ggWater::ReflectionReadRegion(const mgCamera& camera, std::vector<P4f>& rects) const
{
    rects.clear();
    // The rectangles come from the camera's own projection, so they would not fit a picture drawn
    // with the override.
    if (!m_pState || m_uProjectionOverride)
        return false;
    const f32 width = m_pState->m_afWorldSize[0], depth = m_pState->m_afWorldSize[1], h = m_pState->m_fHeight;
    // Written as negated comparisons so that NaN sizes or heights are refused too. The camera has
    // to be above h + 1, the height at which RenderReflection puts its mirror plane.
    if (!(width > 0.f) || !(depth > 0.f) || !(camera.m_Position.z > h + 1.f))
        return false;
    // The ground hides the water inside the map only where the terrain is drawn over all of it.
    lndPassRenderer* terrain = m_pLandscape ? m_pLandscape->GetPassRenderer() : nullptr;
    lndLandscape* landscape = m_pLandscape ? m_pLandscape->GetLandscape() : nullptr;
    const oxRefPtr<lndHeightMap> map = landscape ? landscape->GetHeightMap() : oxRefPtr<lndHeightMap>();
    // The lowest ground point has to be at least one unit above the water; a single lower spot
    // could show water inside the map.
    const bool groundHides = terrain && !terrain->GetNodes().empty() && map && map->GetMinHeight() >= h + 1.f &&
                             ggRenderFlagOn(ggERenderFlag_ShowLandscape, true);
    f32 x0, x1, y0, y1;
    GridExtent(m_pState->m_uExtensionFlags, x0, x1, y0, y1);
    // Parts of the grid, in map units: the whole grid, or the strips beyond the map.
    std::vector<P4f> parts;
    if (!groundHides)
        parts.push_back(P4f(x0, y0, x1, y1));
    else
    {
        // The x strips take the full y range, corners included, and the y strips stay within the
        // map's width, so they do not overlap. With LOW_X and LOW_Y they are (-2.5, -2.5, -0.5,
        // 0.5) and (-0.5, -2.5, 0.5, -0.5). Without extensions no strip is added and the list
        // stays empty.
        if (x0 < -0.5f)
            parts.push_back(P4f(x0, y0, -0.5f, y1));
        if (x1 > 0.5f)
            parts.push_back(P4f(0.5f, y0, x1, y1));
        if (y0 < -0.5f)
            parts.push_back(P4f(-0.5f, y0, 0.5f, -0.5f));
        if (y1 > 0.5f)
            parts.push_back(P4f(-0.5f, 0.5f, 0.5f, y1));
    }
    // Works on a copy, so the caller's camera keeps the matrices it has.
    mgCamera view = camera;
    view.UpdateMatrices();
    // The water shader reads the reflection up to 0.02 x the perturbation of the screen away
    // on each axis (twice that in device units), and a point-sampled read takes the texel under
    // it, whose centre may lie half a texel further: two texels more on each side.
    const boost::shared_ptr<mgRenderTextureDx> target = m_pState->GetReflectionTarget();
    if (!target || target->GetWidth() == 0 || target->GetHeight() == 0)
        return false;
    const f32 waves = 0.04f * std::fabs(m_pState->m_fPerturbation);
    // Two texels are 2 / width of the screen and the device range is 2 wide, hence 4 / width. A
    // perturbation of 0.5 on a target 1000 wide gives 0.02 + 0.004 = 0.024.
    const f32 marginX = waves + 4.f / (f32)target->GetWidth(), marginY = waves + 4.f / (f32)target->GetHeight();
    for (const P4f& part : parts)
    {
        // The corners go round the rectangle in order, since ScreenBounds takes neighbours in the
        // list as the polygon's edges.
        const std::vector<P3f> corners = {
            P3f(part.x * width, part.y * depth, h), P3f(part.z * width, part.y * depth, h),
            P3f(part.z * width, part.w * depth, h), P3f(part.x * width, part.w * depth, h)};
        P4f bounds;
        if (!ScreenBounds(corners, view.m_View, view.m_Projection, bounds))
            continue;
        bounds = P4f(std::max(bounds.x - marginX, -1.f), std::max(bounds.y - marginY, -1.f),
                     std::min(bounds.z + marginX, 1.f), std::min(bounds.w + marginY, 1.f));
        if (bounds.x < bounds.z && bounds.y < bounds.w)
            rects.push_back(bounds);
    }
    return true;
}

void ggWater::RenderReflection(mgCamera& camera, sgGraphEngine& scene, const sgNodePtr& root)
{
    if (m_pState)
        m_pState->m_fFar = camera.m_fFar;
    // Stored ahead of the early returns, because Render uses this camera for the depth bias even
    // when no reflection is drawn.
    m_ViewCamera = camera;
    m_bHasViewCamera = true;
    if (!IsEnabled() || !m_pState->UsesReflection())
        return;
    boost::shared_ptr<mgRenderTextureDx> target = m_pState->GetReflectionTarget();
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    if (!target || !engine)
        return;
    std::vector<P4f> region;
    const bool regionKept = ReflectionReadRegion(camera, region);
    const f32 mirror = m_pState->m_fHeight + 1.f;
    sgCullContext cull;
    camera.ActivateReflected(cull.m_Frustum, P4f(0.f, 0.f, 1.f, -mirror), mmMatrix44(true));
    // The eye is mirrored at the plane z = mirror. With water at 10 the plane is at 11, and an eye
    // at 30 goes to 2 * 11 - 30 = -8.
    cull.m_CameraWorld.SetTranslation(
        P3f(camera.m_Position.x, camera.m_Position.y, 2.f * mirror - camera.m_Position.z));
    cull.m_ePass = sgECullingPass_REFLECTION;
    scene.CullMirrored(cull, m_ReflectionTraversal, root);
    // Set after the culling, so the override changes how the reflection is drawn but not which
    // objects were culled.
    if (m_uProjectionOverride)
        engine->SetProjMatrix(m_ProjectionOverride);
    m_pState->m_uReflectionActive = 1;
    // The reflection's description on the stack: colour and depth cleared, the whole target,
    // seen from the mirrored eye.
    mgScopedRenderObject description;
    description.m_uClearFlags = mgScopedRenderObject::E_CLEAR_COLOR | mgScopedRenderObject::E_CLEAR_DEPTH;
    description.m_pTarget = target;
    description.m_EyePosition = cull.m_CameraWorld.GetTranslation();
    description.BeginTarget();
    // The mask writes depth into the target just cleared, so it has to come after BeginTarget and
    // before the scene. It also has to come before the region is moved to the terrain below.
    if (regionKept)
        DrawReflectionMask(region);
    lndPassRenderer* terrain = m_pLandscape ? m_pLandscape->GetPassRenderer() : nullptr;
    if (terrain && regionKept)
        terrain->SetDrawnRegion(std::move(region));
    scene.RenderPasses(m_ReflectionContext, m_vPasses, &m_ReflectionTraversal, root ? root : scene.GetRoot());
    // Cleared whether or not a region was set, so that the limit does not reach the terrain's
    // other drawing.
    if (terrain)
        terrain->ClearDrawnRegion();
    description.EndTarget();
    m_pState->m_uReflectionActive = 0;
    ++m_uReflectionRenders;
    if (DeviceContext* device = engine->GetDeviceContext())
        if (const mgViewport* full = engine->GetFullViewport())
            device->SetViewport(*full);
}

// Keeps the scene out of the pixels the water will not read. Nothing can be nearer than depth 0,
// so a depth test that lets nearer pixels win rejects them there. An empty region therefore masks
// the whole target, and overlapping rectangles do no harm because they write the same 1. If the
// effect or its technique is not available, no mask is drawn.
void ggWater::DrawReflectionMask(const std::vector<P4f>& region)
{
    boost::shared_ptr<WrapperDx11::Effect> effect = m_pShader ? m_pShader->GetEffect() : nullptr;
    DeviceContext* device = mgDevCtx();
    if (!effect || !effect->GetFX() || !device || effect->SetTechnique("tReflectionMask") != S_OK)
        return;
    // The whole screen at depth 0, then each rectangle back at the cleared 1.
    std::vector<std::pair<P4f, f32>> quads = {{P4f(-1.f, -1.f, 1.f, 1.f), 0.f}};
    for (const P4f& rect : region)
        quads.emplace_back(rect, 1.f);
    for (const auto& [rect, depth] : quads)
    {
        // Passes four floats starting at x, which relies on P4f holding x, y, z and w one after
        // the other.
        effect->SetFloatVector("MaskRect", &rect.x, 4);
        effect->SetFloat("MaskDepth", depth);
        const u32 passes = effect->Begin();
        for (u32 pass = 0; pass < passes; ++pass)
        {
            effect->BeginPass(pass, nullptr);
            // No vertex data is bound: the six vertices are two triangles whose corners the vertex
            // shader has to work out from the vertex number.
            device->SetInputLayout(nullptr);
            device->SetPrimitiveTopology(k_WaterTriangleList);
            device->Draw(6, 0);
        }
        effect->SetCurrentPass(-1);
    }
    ++m_uReflectionMasks;
}

void ggWater::DrawMesh(const char* technique)
{
    boost::shared_ptr<WrapperDx11::Effect> effect = m_pShader ? m_pShader->GetEffect() : nullptr;
    DeviceContext* device = mgDevCtx();
    if (!effect || !effect->GetFX() || !m_Mesh.m_pVertices || !m_Mesh.m_pIndices || !device)
        return;
    if (effect->SetTechnique(technique) != S_OK)
        return;
    m_pShader->ApplyParams(nullptr, false);
    m_Mesh.m_pVertices->SetStream(0, 0);
    device->SetIndexBuffer(*m_Mesh.m_pIndices, 0);
    const u32 passes = effect->Begin();
    for (u32 pass = 0; pass < passes; ++pass)
    {
        effect->BeginPass(pass, m_pDeclaration.Get());
        device->SetPrimitiveTopology(k_WaterTriangleList);
        device->DrawIndexed(m_Mesh.m_uIndexCount, 0, 0);
    }
    effect->SetCurrentPass(-1);
    // Reached only when the draw calls were issued. Render empties the list first, so it names
    // what the latest Render drew, in order.
    m_vLastTechniques.push_back(oxString(technique));
}

void ggWater::Render(sgRenderContext&)
{
    m_vLastTechniques.clear();
    if (!IsEnabled())
        return;
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    if (!engine)
        return;
    engine->SetWorldMatrix(mmMatrix44(true));
    // Kept as a copy because the engine's matrix is replaced below and has to be put back for
    // whatever is drawn after the water.
    const mmMatrix44 projection = engine->GetProjMatrix();
    if (m_DepthBias.IsEnabled())
    {
        mmMatrix44 biased = projection;
        m_DepthBias.Adjust(biased, m_bHasViewCamera ? &m_ViewCamera : nullptr);
        engine->SetProjMatrix(biased);
    }
    // Drawn ahead of the copy below, so that this layer is part of what is seen through the
    // surface.
    if (m_pState->m_uExtensionFlags != 0)
        DrawMesh("tUnderwater");
    // The picture so far becomes the refraction the water looks through.
    DeviceContext* device = engine->GetDeviceContext();
    const boost::shared_ptr<WrapperDx11::Texture>& colour = engine->GetColorTarget();
    // Direct3D 11 cannot read a texture while drawing into it, so the water samples a copy. A
    // custom target wins over the main one. A multisampled main target goes through the resolve
    // texture first, because CopyResource needs equal sample counts.
    if (device && m_pRefractionCopy)
    {
        if (m_pCustomTarget && m_pCustomTarget->GetResource())
            device->CopyResource(m_pRefractionCopy->GetResource(), m_pCustomTarget->GetResource());
        else if (colour && colour->GetResource() && colour->GetSampleCount() < 2)
            device->CopyResource(m_pRefractionCopy->GetResource(), colour->GetResource());
        else if (colour && colour->GetResource() && m_pResolve)
        {
            device->ResolveSubresource(m_pResolve->GetResource(), colour->GetResource(), colour->GetFormat());
            device->CopyResource(m_pRefractionCopy->GetResource(), m_pResolve->GetResource());
        }
        m_pState->m_pRefraction = m_pRefractionCopy;
    }
    DrawMesh("tWater");
    // The foam goes over the finished surface and still uses the biased projection, so it is drawn
    // before the matrix is restored.
    if (m_pFoam)
        m_pFoam->Draw();
    if (m_DepthBias.IsEnabled())
        engine->SetProjMatrix(projection);
}

// Does its work only when the foam is dirty. The mesh flag is looked at after a successful foam
// rebuild, so setting it alone changes nothing here. While the landscape or its shader is missing
// the flags stay set, and a later call tries again.
void ggWater::Update()
{
    if (!IsEnabled() || !m_pState->m_uFoamDirty)
        return;
    if (!m_pLandscape || !m_pLandscape->GetLandscape() || !m_pLandscape->GetShader())
        return;
    if (!RebuildFoam())
        return;
    m_WaterRebuilt();
    if (m_pState->m_uMeshDirty)
    {
        RebuildMesh();
        m_MeshRebuilt();
        m_pState->m_uMeshDirty = 0;
    }
}

bool ggWater::RebuildFoam()
{
    lndLandscape* landscape = m_pLandscape ? m_pLandscape->GetLandscape() : nullptr;
    const oxRefPtr<lndHeightMap> map = landscape ? landscape->GetHeightMap() : oxRefPtr<lndHeightMap>();
    if (!m_pState || !landscape || !map)
        return false;
    const P2f size = map->GetSize();
    // ReflectionReadRegion scales its map units by these sizes and gives up while they are not
    // positive.
    m_pState->m_afWorldSize[0] = size.x;
    m_pState->m_afWorldSize[1] = size.y;
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    const bool inScene = engine && engine->IsInScene();
    WrapperDx11::TexturePtr heights;
    if (!landscape->GenerateMap(heights, m_pState->m_fHeight) || !heights)
        return false;
    m_pState->m_pHeightMap = heights;
    // If the frame's scene was open before the height map was made and is closed now, it is opened
    // again so that the caller can go on drawing.
    if (inScene && !engine->IsInScene())
        engine->BeginScene(false);
    // Cleared only once the height map exists, so the failures above leave the flag set for
    // another try.
    m_pState->m_uFoamDirty = 0;
    m_pFoam = std::make_unique<ggWaterFoam>();
    m_pFoam->Compute(*map, m_pState->m_fHeight);
    return true;
}

// Fills a square grid row by row, x running fastest, with the normal straight up. The texture
// coordinates are the map position plus 0.5: they run from 0 to 1 over the map and from -2 to 3 on
// a grid extended on both sides.
void ggWater::BuildGrid(u32 flags, std::vector<f32>& vertices, std::vector<u16>& indices)
{
    f32 x0, x1, y0, y1;
    GridExtent(flags, x0, x1, y0, y1);
    const u32 n = k_GridSide;
    vertices.resize((size_t)n * n * k_FloatsPerVertex);
    f32* out = vertices.data();
    for (u32 i = 0; i < n; ++i)
        for (u32 j = 0; j < n; ++j)
        {
            const f32 x = x0 + (x1 - x0) * (f32)j / (f32)(n - 1);
            const f32 y = y0 + (y1 - y0) * (f32)i / (f32)(n - 1);
            const f32 vertex[k_FloatsPerVertex] = {x, y, 0.f, 0.f, 0.f, 1.f, x + 0.5f, y + 0.5f};
            for (f32 v : vertex)
                *out++ = v;
        }
    indices.clear();
    indices.reserve(k_GridIndexCount);
    for (u32 i = 0; i + 1 < n; ++i)
        for (u32 j = 0; j + 1 < n; ++j)
        {
            // The two triangles of a cell share the edge from e + 1 to e + n. On a grid of side 3
            // the cell at i = 1, j = 0 has e = 3 and gives 3, 4, 6 and 6, 4, 7. The indices are
            // 16-bit, so the side may not go above 256.
            const u32 e = n * i + j;
            for (u32 index : {e, e + 1, e + n, e + n, e + 1, e + n + 1})
                indices.push_back((u16)index);
        }
}

void ggWater::RebuildMesh()
{
    // Without a device there is nothing to hold the grid: the mesh stays as it was.
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    if (!engine || !engine->HasDevice())
        return;
    std::vector<f32> vertices;
    std::vector<u16> indices;
    BuildGrid(m_pState ? m_pState->m_uExtensionFlags : 0, vertices, indices);
    WrapperDx11::VertexBufferPtr vb = WrapperDx11::VertexBuffer::s_Create(
        k_GridSide * k_GridSide, m_pDeclaration->GetStride(0), k_szWaterMeshName, vertices.data(), false, false);
    WrapperDx11::IndexBufferPtr ib =
        WrapperDx11::IndexBuffer::s_Create((u32)indices.size(), indices.data(), false, false, false);
    // The members change only when both buffers exist, so after a failure the old vertices,
    // indices and count still belong together.
    if (!vb || !vb->GetBuffer() || !ib || !ib->GetBuffer())
    {
        OX_ERROR("GAMEGRAPHICS", "ggWater::RebuildMesh: the engine made no buffers for the water grid");
        return;
    }
    m_Mesh.m_pVertices = vb;
    m_Mesh.m_pIndices = ib;
    m_Mesh.m_uIndexCount = (u32)indices.size();
}

// A null target brings back the engine's own colour target. The refraction copy is made again at
// once, because its size and format have to match the new source.
void ggWater::SetRenderTarget(const boost::shared_ptr<WrapperDx11::Texture>& target)
{
    m_pCustomTarget = target;
    OnResize();
}

// Update calls these slots after the foam is rebuilt but before the grid, so a slot still finds
// the old mesh.
boost::signals2::connection ggWater::ConnectWaterRebuilt(const std::function<void()>& slot)
{
    return m_WaterRebuilt.connect(slot);
}

// Called from Update once the rebuild of a dirty mesh has been tried, which includes the case
// where the buffers could not be made and the old mesh stayed.
boost::signals2::connection ggWater::ConnectMeshRebuilt(const std::function<void()>& slot)
{
    return m_MeshRebuilt.connect(slot);
}
