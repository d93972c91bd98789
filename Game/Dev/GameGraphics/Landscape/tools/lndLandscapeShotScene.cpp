/*
 * Assembles a landscape with optional water, sky and houses, and draws it into the engine's colour
 * target without the game's own frame loop. Init comes first, then a landscape has to be loaded
 * before water, heights, houses or the top camera are set. The setters leave their values in the
 * shared shading settings or in the sun and camera members, and Render hands these to the effects
 * by name. RenderAndSave draws one frame and writes it as a PNG.
 */
#include "lndLandscapeShotScene.h"

#include <cmath>

#include "DeviceContext.h"
#include "Effect.h"
#include "ggLodManager.h"
#include "ggSkyManager.h"
#include "lndBufferManager.h"
#include "lndHeightMap.h"
#include "lndLandscape.h"
#include "lndShader.h"
#include "lndSkirt.h"
#include "lndGeometryManager.h"
#include "lndTerrainShotScene.h"
#include "lndVertexBufferManager.h"
#include "mgEngineDx.h"
#include "mgTextureUtils.h"
#include "mgViewport.h"
#include "ndManager.h"
#include "oxLog.h"
#include "oxMem.h"
#include "Shader.h"
#include "sgRenderContext.h"
#include "sgActionCtrl.h"
#include "sgCullContext.h"

lndLandscapeShotScene::lndLandscapeShotScene()
    : m_pScene(OX_NEW(2) sgNode)
    , m_pGraph(OX_NEW(2) sgGraphEngine(sgActionCtrlPtr(OX_NEW(2) sgActionCtrl())))
    , m_pShading(OX_NEW(2) ggShaderSettings)
    , m_pManager(OX_NEW(2) lgManager)
    , m_View(true)
    , m_Proj(true)
{
    // Gives the scene a light from the start, so a frame can be drawn without SetSkyTime.
    SetNoonSun();
}

lndLandscapeShotScene::~lndLandscapeShotScene()
{
    // Houses are let go while the LOD manager still exists. That manager is destroyed only when
    // PlaceSampleHouses created it, so one made elsewhere survives this scene.
    m_vHouses.clear();
    if (m_bOwnLods)
        ggLodManager::s_Destroy();
    m_pWater = nullptr;
    // The sky and the night-day manager were given plain pointers to each other in SetSkyTime, so
    // both are shut down before either reference is dropped.
    if (m_pNightDay)
        m_pNightDay->Shutdown();
    if (m_pSky)
        m_pSky->Shutdown();
    m_pNightDay = nullptr;
    m_pSky = nullptr;
    m_pManager->Exit();
    m_pManager = lgManagerPtr();
    m_pScene->RemoveAllChildren();
}

bool lndLandscapeShotScene::Init(const char* material)
{
    m_pManager->Init(m_pGraph.Get(), m_pScene.Get(), m_pShading.Get(), &m_Events);
    // The material has to be chosen before CreateShader runs; null or an empty name leaves the
    // manager's own setting.
    if (material && *material)
        m_pManager->SetMaterialFile(oxString(material));
    m_pManager->CreateShader();
    lndShader* shader = m_pManager->GetShader();
    return shader && shader->GetEffect() && shader->IsValid();
}

bool lndLandscapeShotScene::SetWater(f32 height, u32 extensionFlags)
{
    lndLandscape* landscape = m_pManager->GetLandscape();
    if (!landscape || !landscape->GetHeightMap())
        return false;
    // The water object is made once; later calls only change its state and rebuild the mesh.
    if (!m_pWater)
    {
        m_pWater = ggWaterPtr(OX_NEW(2) ggWater());
        if (!m_pWater->Init(m_pShading.Get(), m_pManager.Get()))
            return false;
    }
    ggWaterState& water = *m_pShading->GetWaterState();
    water.m_uPresent = 1;
    water.m_fHeight = height;
    water.SetExtensionFlags(extensionFlags);
    // The size is taken from the map at the time of the call, so a landscape of another size needs
    // SetWater again.
    const P2f size = landscape->GetHeightMap()->GetSize();
    water.m_afWorldSize[0] = size.x;
    water.m_afWorldSize[1] = size.y;
    m_pWater->RebuildMesh();
    // The mesh has just been rebuilt by hand, so no rebuild is left pending.
    water.m_uMeshDirty = 0;
    if (landscape->GetGeometryManager())
        landscape->GetGeometryManager()->OnWaterChanged(extensionFlags, height);
    return true;
}

bool lndLandscapeShotScene::LoadLandscape(const char* name) { return m_pManager->LoadLandscape(oxString(name)); }

bool lndLandscapeShotScene::SetHeights(const lndHeightMap& map)
{
    lndLandscape* landscape = m_pManager->GetLandscape();
    if (!landscape || !landscape->GetFullMap()->CopyFrom(map))
        return false;
    landscape->OnHeightMapChanged();
    // Read only after OnHeightMapChanged, so that the values below describe the map as it stands
    // after the change.
    const lndHeightMap& working = *landscape->GetHeightMap();
    const P2f size = working.GetSize();
    // Packs width, depth, height scale and lowest z into one vector, which Render passes to both
    // the terrain and the skirt effects.
    m_pShading->m_WorldSize = P4f(size.x, size.y, working.GetScale(), working.GetMinCorner().z);
    return true;
}

void lndLandscapeShotScene::SetNoonSun()
{
    P3f sun(0.25f, -0.35f, 0.9f);
    // The raw vector has a squared length of 0.0625 + 0.1225 + 0.81 = 0.995, so it is scaled by
    // about 1.0025 to unit length.
    sun = sun * (1.0f / std::sqrt(sun.Dot(sun)));
    SetSun(sun, P4f(1.0f, 1.0f, 1.0f, 1.0f));
}

void lndLandscapeShotScene::SetSun(const P3f& direction, const P4f& colour)
{
    m_SunDir = direction;
    m_SunColor = colour;
}

bool lndLandscapeShotScene::SetSkyTime(f32 dayRatio)
{
    // The pair is created on the first call and kept, so later calls only move the time.
    if (!m_pSky)
    {
        m_pSky = oxRefPtr<ggSkyManager>(OX_NEW(2) ggSkyManager());
        m_pNightDay = oxRefPtr<ndManager>(OX_NEW(2) ndManager());
        m_pSky->Init(m_pShading.Get());
        m_pSky->SetNightDay(m_pNightDay.Get());
        m_pNightDay->Init(m_pShading, nullptr, m_pSky.Get(), nullptr);
    }
    // The ratio is a fraction of the day's length: 0.375 sets the time to three eighths of it. The
    // sun light is read after this call so that it belongs to the new time.
    m_pNightDay->SetTime(dayRatio * m_pNightDay->GetDayLength());
    const ggSunLight& sun = *m_pShading->GetSunLight();
    // Intensity counts from 0 to 255 as a factor on the colour: 255 keeps it and 51 leaves a
    // fifth. The result replaces a sun set earlier by SetNoonSun or SetSun.
    const f32 k = sun.m_fIntensity / 255.0f;
    SetSun(sun.m_Direction, P4f(sun.m_Color.r * k, sun.m_Color.g * k, sun.m_Color.b * k, 1.0f));
    return m_pSky->GetDome().HasGeometry() && m_pSky->GetDome().GetShader()->IsReady();
}

void lndLandscapeShotScene::SetPerspectiveCamera(const P3f& eye, const P3f& target)
{
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    const boost::shared_ptr<WrapperDx11::Texture>& colour = engine->GetColorTarget();
    // Up is y because z is the height axis, so the camera can look straight down; a view exactly
    // along y would have no defined side direction.
    m_View.SetLookAtRH(eye, target, P3f(0.0f, 1.0f, 0.0f));
    // The angle is 60 degrees in radians. The aspect comes from the current colour target, so a
    // target of another shape needs this call again.
    m_Proj.SetPerspectiveFovRH(1.0471976f, (f32)colour->GetWidth() / (f32)colour->GetHeight(), 10.0f, 20000.0f);
}

void lndLandscapeShotScene::SetTopCamera(f32 altitude)
{
    const P2f size = m_pManager->GetLandscape()->GetSize();
    m_View.SetLookAtRH(P3f(0.0f, 0.0f, altitude), P3f(0.0f, 0.0f, 0.0f), P3f(0.0f, 1.0f, 0.0f));
    // x and y of the map to [-1, 1], depth by distance below the camera.
    m_Proj = mmMatrix44(true);
    // Half the map's width lands on the edge of the view: with a width of 4000, x = 2000 becomes
    // 2000 * 2 / 4000 = 1. The two axes scale separately, so a map that is not square fills the
    // picture stretched.
    m_Proj.m[0] = 2.0f / size.x;
    m_Proj.m[5] = 2.0f / size.y;
    // View z is negative in front of a right-handed camera, so the minus makes depth grow with
    // distance. Ground at height 0 lies one altitude away and gets 0.5; the range ends at 1, two
    // altitudes below the camera.
    m_Proj.m[10] = -1.0f / (2.0f * altitude);
    m_Proj.m[14] = 0.0f;
}

P2f lndLandscapeShotScene::Project(const P3f& world) const
{
    mmMatrix44 viewProj;
    mmMatrix44::Multiply(viewProj, m_Proj, m_View);
    P4f clip;
    mmMatrix44::TransformPoint4(clip, viewProj, world);
    const boost::shared_ptr<WrapperDx11::Texture>& colour = mgEngineDx::s_GetInstance()->GetColorTarget();
    // The divide needs a point in front of a perspective camera, as w is 0 in the camera's own
    // plane. With the top camera w stays 1.
    const f32 x = clip.x / clip.w, y = clip.y / clip.w;
    // Rows count downwards while clip y points up, hence the flipped sign: on a 256 x 256 target
    // the centre gives (128, 128) and y = 1 gives row 0.
    return P2f((x * 0.5f + 0.5f) * (f32)colour->GetWidth(), (0.5f - y * 0.5f) * (f32)colour->GetHeight());
}

bool lndLandscapeShotScene::PlaceSampleHouses(const std::vector<P2f>& points)
{
    lndLandscape* landscape = m_pManager ? m_pManager->GetLandscape() : nullptr;
    if (!landscape || !m_pGraph)
        return false;
    // An existing LOD manager is used as it is; the flag records ownership for the destructor.
    if (!ggLodManager::s_GetInstance())
    {
        ggLodManager::s_Create();
        m_bOwnLods = true;
    }
    for (const P2f& point : points)
    {
        const sgNodePtr model =
            m_pGraph->LoadGraph(oxString("Data/Gfx/Buildings/Sample/SampleHouse.sgbin"), false, false, 0);
        ggBuildingPtr house(OX_NEW(20) ggBuilding());
        // A failure stops at this point, but the houses placed before it stay in the list and are
        // drawn.
        if (!model || !house->AttachMesh(oxString("SampleHouse"), model))
            return false;
        mmMatrix44 place(true);
        place.SetTranslation(P3f(point.x, point.y, landscape->GetHeight(point.x, point.y)));
        house->SetLocalMatrix(place);
        // The house is not added to a parent node here, so its world matrix is refreshed by hand
        // after the local one is set.
        house->UpdateWorldMatrix();
        m_vHouses.push_back(house);
    }
    return true;
}

// Returns how many leaf draws succeeded, summed over the passes, so one leaf drawn in two passes
// counts twice. Skirt, houses, water and sky are not counted. Zero also stands for a missing
// engine, effect or landscape.
u32 lndLandscapeShotScene::Render()
{
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    DeviceContext* context = mgDevCtx();
    lndShader* shader = m_pManager->GetShader();
    WrapperDx11::Effect* effect = shader ? shader->GetEffect() : nullptr;
    lndLandscape* landscape = m_pManager->GetLandscape();
    if (!engine || !context || !effect || !landscape || !landscape->GetGeometryManager()->GetRoot())
        return 0;
    const boost::shared_ptr<WrapperDx11::Texture>& colour = engine->GetColorTarget();
    const boost::shared_ptr<WrapperDx11::Texture>& depth = engine->GetDepthTarget();
    ID3D11DepthStencilView* depthView = depth ? depth->GetDepthStencilView() : nullptr;
    context->SetRenderTarget(colour->GetRenderTargetView(), depthView);
    context->SetViewport(mgViewport(0, 0, (f32)colour->GetWidth(), (f32)colour->GetHeight(), 0, 1));
    const f32 clear[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    context->ClearRenderTarget(colour->GetRenderTargetView(), clear);
    if (depthView)
        context->ClearDepthStencil(depthView, 1.0f, 0);
    // The engine takes the matrices first, because the combined matrix and the camera position
    // given to the effects are read back from it.
    engine->SetViewMatrix(m_View);
    engine->SetProjMatrix(m_Proj);
    engine->SetWorldMatrix(mmMatrix44(true));
    effect->SetMatrix("ViewProj", engine->GetViewProjMatrix().m);
    effect->SetVector("EyePos", engine->GetCameraPosition());
    effect->SetVector("WorldSize", m_pShading->m_WorldSize);
    effect->SetVector("SunDir", m_SunDir);
    effect->SetVector("SunColor", m_SunColor);
    shader->SelectTechnique();
    shader->Commit();
    shader->SetMapTextures();
    context->ApplyRenderStates();
    u32 drawn = 0;
    const u32 passes = effect->Begin();
    for (u32 pass = 0; pass < passes; ++pass)
    {
        effect->BeginPass(pass, m_pManager->GetBufferManager()->GetVertexBufferManager()->GetDeclaration().Get());
        oxVector<lndNode*> leaves;
        lndTerrainShotScene::CollectLeaves(*landscape->GetGeometryManager()->GetRoot(), leaves);
        for (lndNode* leaf : leaves)
            drawn += leaf->Draw() ? 1u : 0u;
    }
    // The skirt below the map's border, lit and sized as the terrain.
    lndSkirt* skirt = landscape->GetGeometryManager()->GetSkirt();
    // The skirt draws with its own effect, so the values given to the terrain effect have to be
    // set on it again.
    if (skirt && skirt->GetShader())
        if (boost::shared_ptr<WrapperDx11::Effect> skirtEffect = skirt->GetShader()->GetEffect())
        {
            skirtEffect->SetVector("WorldSize", m_pShading->m_WorldSize);
            skirtEffect->SetVector("SunDir", m_SunDir);
            skirtEffect->SetVector("SunColor", m_SunColor);
        }
    sgRenderContext pass;
    pass.SetPassMask(1);
    landscape->GetGeometryManager()->DrawSkirt(pass);
    // The houses at the level of their size in this view.
    sgCullContext cull;
    cull.SetMatrices(m_View, m_Proj);
    for (const ggBuildingPtr& house : m_vHouses)
    {
        // One cull context serves all houses, so the flag is raised again each time; otherwise one
        // rejected house would also hide those after it.
        cull.m_bAccepted = true;
        house->Cull(cull);
        if (cull.m_bAccepted)
            house->Render(pass);
    }
    // The water over both: this scene has no shader-parameter factory, so its values are set here.
    if (m_pWater && m_pWater->GetShader())
        if (boost::shared_ptr<WrapperDx11::Effect> waterEffect = m_pWater->GetShader()->GetEffect())
        {
            const ggWaterState& water = *m_pShading->GetWaterState();
            waterEffect->SetVector("WaterWorldSize",
                                   P3f(water.m_afWorldSize[0], water.m_afWorldSize[1], water.m_fHeight));
            waterEffect->SetVector("WaterColor", water.m_Color);
            waterEffect->SetVector("SunDir", m_SunDir);
            waterEffect->SetVector("SunColor", m_SunColor);
            waterEffect->SetVector("EyePos", engine->GetCameraPosition());
            waterEffect->SetTexture("WaterRefractionTex", m_pWater->GetRefractionCopy());
            waterEffect->SetTexture("WaterNormalTex", water.m_pNormalMap);
            m_pWater->Render(pass);
        }
    // Behind what is drawn: the sky lies on the far plane.
    if (m_pSky)
        m_pSky->Render(pass);
    // Comes after the last draw, so that the back buffer captured by RenderAndSave holds the whole
    // frame.
    engine->ResolveBackBuffer();
    return drawn;
}

bool lndLandscapeShotScene::RenderAndSave(const oxString& fileName, u32 pathType)
{
    // A frame without a single drawn terrain leaf counts as a failure and no file is written, even
    // if other parts were drawn.
    if (Render() == 0)
        return false;
    if (!mgTextureUtils::SaveAs(fileName, mgImageFile_PNG, mgTextureUtils::CaptureBackBuffer(), pathType))
    {
        OX_ERROR("LANDSCAPE", "lndLandscapeShot: the frame could not be written to %s", fileName.c_str());
        return false;
    }
    return true;
}
