#include "dbRenderPassManager.h"

#include "DeviceContext.h"
#include "Effect.h"
#include "Shader.h"
#include "cglTimeDesc.h"
#include "dbCursorManager.h"
#include "dbDisplayLinks.h"
#include "dbTerraformDisplayManager.h"
#include "dgArrowManager.h"
#include "dgBalloonManager.h"
#include "dgBillboardManager.h"
#include "dgBillboardRenderer.h"
#include "dgBoxRenderer.h"
#include "dgFullScreenQuadCtrl.h"
#include "dgInstancingCtrl.h"
#include "diBusIconManager.h"
#include "diIconManager.h"
#include "dlaLayerDisplayManager.h"
#include "dsDisplayTraversal.h"
#include "dsSceneManager.h"
#include "dtTransportManager.h"
#include "doRenderModeSettings.h"
#include "dtTransportRouteManager.h"
#include "fxRenderTarget.h"
#include "ggManager.h"
#include "ggMiniquadRenderer.h"
#include "ggMiniquadsManager.h"
#include "ggRenderFlags.h"
#include "ggShaderSettings.h"
#include "ggShadowManager.h"
#include "gtTextManager.h"
#include "ggSimInfoTextures.h"
#include "ggSkyManager.h"
#include "ggWater.h"
#include "lgManager.h"
#include "lgShader.h"
#include "mgCamera.h"
#include "lndPassRenderer.h"
#include "mgEngineDx.h"
#include "mgRenderTextureDx.h"
#include "mpPropertySet.h"
#include "oxLog.h"
#include "oxMem.h"
#include "psManager.h"
#include "rsManager.h"
#include "sgGraphEngine.h"
#include "sgRenderContext.h"
#include "stTreeManager.h"
#include "dtrTrackManager.h"
#include "shManager.h"
#include "suRenderManager.h"

namespace
{
struct PassRow
{
    const char* m_szName;
    u32 m_uMask;
    u32 m_uDirection;
};

const PassRow k_Passes[] = {
    {"PrepareRenderPass", 0x1000, 0},
    {"SimInfos", 0x400, 0},
    {"Opac", 0x1, 0},
    {"Alpha", 0x2, 1},
    {"Add", 0x4, 0},
    {"Osd", 0x2000, 1},
};

constexpr u32 k_uPrepareMask = 0x1000;
constexpr u32 k_uSimInfosMask = 0x400;
constexpr u32 k_uOpacMask = 0x1;
constexpr u32 k_uAlphaMask = 0x2;
constexpr u32 k_uShadowMapMask = 0x8;
constexpr u32 k_uReflectionMask = 0x800;
constexpr u32 k_uOsdMask = 0x2000;
// The attribute kind of the context the water draws its reflection with.
constexpr u32 k_uReflectionAttribute = 5;

const char* const k_szMiniquadsFile = "Data/Config/RenderSettings/Miniquads.cfg";
const char* const k_szObjectsGroup = "Miniquads/";
const char* const k_szCharactersGroup = "MiniquadsCharacter/";

sbESceneType CurrentScene()
{
    const dsSceneManager* scenes = dsSceneManager::s_FindInstance();
    return scenes ? scenes->GetCurrentScene() : sbESceneType_GAME;
}

bool RenderSimOn() { return ggRenderFlagOn(ggERenderFlag_RenderSim, true); }

// The landscape manager's terrain pass object, null before the graphics root made it.
lndPassRenderer* TerrainPass(ggManager* graphics)
{
    lgManager* landscape = graphics ? graphics->GetLandscapeManager() : nullptr;
    return landscape ? landscape->GetPassRenderer() : nullptr;
}

// An effect of Data/Shader with that technique; empty (reported) when the file or the technique
// is missing, or without an engine.
boost::shared_ptr<ShaderDx11::Shader> MakeEffect(const char* name, const char* technique)
{
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    if (!engine || !engine->GetDeviceContext() || !engine->GetEffectFactory())
        return boost::shared_ptr<ShaderDx11::Shader>();
    boost::shared_ptr<ShaderDx11::Shader> shader(OX_NEW(0) ShaderDx11::Shader(),
                                                 [](ShaderDx11::Shader* p) { OX_DELETE(p); });
    shader->Create(oxString(name), oxString(), false);
    WrapperDx11::Effect* fx = shader->GetEffect().get();
    if (!fx || !fx->GetFX() || !fx->GetFX()->GetTechniqueByName(technique)->IsValid())
    {
        OX_ERROR("DISPLAY", "dbRenderPassManager: the effect \"%s\" has no technique \"%s\"", name, technique);
        return boost::shared_ptr<ShaderDx11::Shader>();
    }
    return shader;
}

// The script setters reach the settings only between Init and Exit.
void SetDistance(doAutoRenderModeSettings* settings, f32 distance)
{
    if (settings)
        settings->SetMeshMaxDistance(distance);
}

void SetState(doAutoRenderModeSettings* settings, bool on)
{
    if (settings)
        settings->SetMode(on ? doERenderMode_QUADS : doERenderMode_MESHES);
}

void DeleteSettings(doAutoRenderModeSettings*& settings)
{
    if (settings)
        OX_DELETE(settings);
    settings = nullptr;
}

// Every path a settings object registers under the prefix, removed from the render settings.
void UnbindSettings(mpPropertyTree& tree, const char* prefix)
{
    for (const char* name :
         {doRenderModeSettings::k_szModePath, doAutoRenderModeSettings::k_szEnablePath,
          doAutoRenderModeSettings::k_szMeshMaxHeightPath, doAutoRenderModeSettings::k_szMeshMaxDistancePath})
    {
        oxString path(prefix);
        path += name;
        tree.RemovePath(path.c_str());
    }
}

void DeleteMinishadows(ggMiniquadRenderer*& renderer)
{
    if (!renderer)
        return;
    renderer->Release();
    OX_DELETE(renderer);
    renderer = nullptr;
}
} // namespace

bool dbRenderPassManager::s_bMetroRendering = false;

dbRenderPassManager::dbRenderPassManager() = default;

dbRenderPassManager::~dbRenderPassManager()
{
    UnbindRenderSettings();
    DeleteSettings(m_pObjectsMiniquads);
    DeleteSettings(m_pCharactersMiniquads);
    DeleteMinishadows(m_pMinishadows);
    DeleteFarVehicleBoxes();
}

void dbRenderPassManager::DeleteFarVehicleBoxes()
{
    for (dgBoxRenderer** boxes : {&m_pFarVehicleBoxes, &m_pFarVehicleOverlayBoxes})
    {
        if (*boxes)
            OX_DELETE(*boxes);
        *boxes = nullptr;
    }
}

dgBillboardXYRenderer* dbRenderPassManager::s_GetCharacterIcons(ECharacterIcons which)
{
    dgBillboardManager* billboards = dgBillboardManager::s_GetInstance();
    if (!billboards)
        return nullptr;
    const bool shadow = which == E_CHARACTER_ICONS_SHADOW;
    const u32 mask = which == E_CHARACTER_ICONS_FAR ? k_uOpacMask : shadow ? k_uShadowMapMask : k_uOsdMask;
    dgBillboardRendererBase* icons =
        billboards->GetRenderer(k_szCharacterIconAtlas, true, !shadow, true, "CharacterIcon",
                                shadow ? "tShadowMapForCharacterIcons" : "tCharacterIcon", mask);
    return icons && icons->IsXY() ? static_cast<dgBillboardXYRenderer*>(icons) : nullptr;
}

void dbRenderPassManager::PrepareFarActors()
{
    ggTraversalPriorityDepthFirst* drawn = GroupedTraversal();
    if (!drawn)
        return;
    if (m_pMinishadows)
    {
        m_pMinishadows->Reset();
        drawn->FillGroundShadows(*m_pMinishadows);
    }
    if (m_pFarVehicleBoxes)
    {
        m_pFarVehicleBoxes->Flush();
        drawn->FillFarVehicleBoxes(*m_pFarVehicleBoxes);
    }
    if (m_pFarVehicleOverlayBoxes)
    {
        m_pFarVehicleOverlayBoxes->Flush();
        if (s_bMetroRendering)
            drawn->FillFarVehicleOverlayBoxes(*m_pFarVehicleOverlayBoxes);
    }
    if (dgBillboardXYRenderer* icons = s_GetCharacterIcons(E_CHARACTER_ICONS_FAR))
    {
        icons->Reset();
        drawn->FillFarCharacterIcons(*icons);
    }
    if (dgBillboardXYRenderer* icons = s_GetCharacterIcons(E_CHARACTER_ICONS_EXTRA))
    {
        icons->Reset();
        drawn->FillFarCharacterExtraIcons(*icons);
    }
}

void dbRenderPassManager::DrawCharacterShadowIcons(sgRenderContext& context)
{
    dgBillboardXYRenderer* icons = s_GetCharacterIcons(E_CHARACTER_ICONS_SHADOW);
    if (!icons)
        return;
    // Several shadow slices a frame fill the set once; the billboards' clear empties it.
    if (ggTraversalPriorityDepthFirst* drawn = GroupedTraversal(); drawn && icons->IsEmpty())
        drawn->FillShadowlessCharacterIcons(*icons);
    icons->Render(&context);
}

bool dbRenderPassManager::Init()
{
    UnbindRenderSettings();
    DeleteSettings(m_pObjectsMiniquads);
    DeleteSettings(m_pCharactersMiniquads);
    m_pObjectsMiniquads = OX_NEW(2) doAutoRenderModeSettings();
    m_pCharactersMiniquads = OX_NEW(2) doAutoRenderModeSettings();
    DeleteMinishadows(m_pMinishadows);
    m_pMinishadows = OX_NEW(0) ggMiniquadRenderer();
    m_pMinishadows->SetTechniqueName("tMinishadows");
    return true;
}

bool dbRenderPassManager::Exit()
{
    Disconnect();
    UnbindRenderSettings();
    DeleteSettings(m_pObjectsMiniquads);
    DeleteSettings(m_pCharactersMiniquads);
    DeleteMinishadows(m_pMinishadows);
    DeleteFarVehicleBoxes();
    // The terrain keeps no texture of a target that goes.
    ggShaderSettings* settings = m_pGraphics ? m_pGraphics->GetShaderSettings().Get() : nullptr;
    if (settings && m_pSimInfosTarget &&
        settings->m_pSimInfoTextures->GetSimInfoTexture() == m_pSimInfosTarget->GetTexture())
        settings->m_pSimInfoTextures->SetSimInfoTexture(WrapperDx11::TexturePtr());
    Release();
    m_pSimInfosTarget.reset();
    m_pSimInfosShader.reset();
    m_pDarkenShader.reset();
    m_pVehiclesBoxesShader.reset();
    return true;
}

void dbRenderPassManager::Release()
{
    if (m_pSimInfosTarget)
        m_pSimInfosTarget->Release();
}

void dbRenderPassManager::Disconnect()
{
    m_PassBegin.disconnect();
    m_PassEnd.disconnect();
    m_LostDevice.disconnect();
    m_ResetDevice.disconnect();
}

void dbRenderPassManager::BindRenderSettings()
{
    UnbindRenderSettings();
    oxRefPtr<rsManager> settings = rsManager::s_GetInstance();
    if (!settings || !m_pObjectsMiniquads || !m_pCharactersMiniquads)
        return;
    m_pObjectsMiniquads->LoadFromFile(k_szMiniquadsFile, oxString(k_szObjectsGroup));
    m_pCharactersMiniquads->LoadFromFile(k_szMiniquadsFile, oxString(k_szCharactersGroup));
    m_pObjectsMiniquads->RegisterProperties(&settings->GetProperties(), oxString(k_szObjectsGroup));
    m_pCharactersMiniquads->RegisterProperties(&settings->GetProperties(), oxString(k_szCharactersGroup));
    m_pBoundSettings = settings;
}

void dbRenderPassManager::UnbindRenderSettings()
{
    if (!m_pBoundSettings)
        return;
    UnbindSettings(m_pBoundSettings->GetProperties(), k_szObjectsGroup);
    UnbindSettings(m_pBoundSettings->GetProperties(), k_szCharactersGroup);
    m_pBoundSettings = oxRefPtr<rsManager>();
}

bool dbRenderPassManager::Setup(const cmIgniteContext&, ggManager* graphics, sgGraphEngine* engine,
                                dtTransportManager* transport)
{
    OX_ASSERT_TEXT(graphics, "CORE", "_pGameGraphicsManager", "NULL pointer!");
    OX_ASSERT_TEXT(engine, "CORE", "_pGraphEngine", "NULL pointer!");
    OX_ASSERT_TEXT(transport, "CORE", "_pTransportManager", "NULL pointer!");
    m_pEngine = engine;
    m_pGraphics = graphics;
    Disconnect();
    if (engine)
    {
        m_PassBegin = engine->PassBegin.connect([this](bool& answer, sgRenderContext& c) { OnPassBegin(answer, c); });
        m_PassEnd = engine->PassEnd.connect([this](sgRenderContext& c) { OnPassEnd(c); });
    }
    if (mgEngineDx* device = mgEngineDx::s_GetInstance())
    {
        m_LostDevice = device->ConnectOnLostDevice([this] { OnLostDevice(); });
        m_ResetDevice = device->ConnectOnResetDevice([this] { OnResetDevice(); });
    }
    m_uSimInfosCreations = 0;
    m_pTransport = transport;
    m_vPasses.clear();
    for (const PassRow& row : k_Passes)
        m_vPasses.push_back(sgRenderPass(row.m_szName, row.m_uMask, row.m_uDirection));
    BindRenderSettings();
    m_pVehiclesBoxesShader = MakeEffect("VehiclesBoxes", "tVehiclesMiniboxes");
    DeleteFarVehicleBoxes();
    m_pFarVehicleBoxes = OX_NEW(2) dgBoxRenderer("VehiclesBoxes");
    m_pFarVehicleOverlayBoxes = OX_NEW(2) dgBoxRenderer("VehiclesBoxes");
    m_pFarVehicleBoxes->SetTechnique("tVehiclesMiniboxes");
    m_pFarVehicleOverlayBoxes->SetTechnique("tVehiclesMiniboxes");
    m_pDarkenShader = MakeEffect("DarkenPostProcessFullScreen", "t0");
    // The minishadows' buffer and effect once the device is there, as the other effects.
    if (m_pMinishadows)
        m_pMinishadows->Init();
    return graphics && engine && transport;
}

void dbRenderPassManager::Cleanup()
{
    Disconnect();
    UnbindRenderSettings();
    m_pEngine = nullptr;
    m_pGraphics = nullptr;
    m_pTransport = nullptr;
    m_pDrawnTraversal = nullptr;
    m_vPasses.clear();
}

void dbRenderPassManager::BeginFrame(dispContext&)
{
    // The track display's strips: emptied and shown while a track filter is active, for the
    // filter to fill afresh; hidden otherwise.
    if (shManager* shapes = shManager::s_GetInstance())
    {
        const bool filtering = m_pTrackDisplay && m_pTrackDisplay->GetCurrentFilter();
        if (filtering)
            shapes->ClearStrips();
        shapes->SetStripsShown(filtering);
    }
    const auto* drawn = dynamic_cast<const dsDisplayTraversal*>(m_pDrawnTraversal);
    if (!drawn || drawn->GetRoadList().empty() || !HasTransport())
        return;
    // Each road and junction: the transport display takes it, then the track display's current
    // filter draws its transport object's traffic. The segments of a frame whose on-screen pass
    // did not draw them go first, so that they never pile up.
    if (m_pTrackDisplay)
        m_pTrackDisplay->GetRenderer().Clear();
    for (const sgNodePtr& road : drawn->GetRoadList())
    {
        m_pTransport->SubmitVisibleNode(road);
        if (m_pTrackDisplay)
            m_pTrackDisplay->ApplyToDisplayedEntity(road.Get());
    }
}

void dbRenderPassManager::EndFrame(dispContext&)
{
    if (HasTransport())
        m_pTransport->EndFrame();
    // The frame's one-off debug drawings, after the render passes.
    if (shManager* shapes = shManager::s_GetInstance())
        shapes->Flush();
}

void dbRenderPassManager::DiscardFrame()
{
    if (lndPassRenderer* terrain = TerrainPass(m_pGraphics))
        terrain->ClearNodes();
    if (dgBillboardManager* billboards = dgBillboardManager::s_GetInstance())
        billboards->ClearAll();
    if (dgBalloonManager* balloons = dgBalloonManager::s_GetInstance())
        balloons->Clear();
    if (gtTextManager* text = gtTextManager::s_GetInstance())
        text->Clear();
    if (dgArrowManager* arrows = dgArrowManager::s_GetInstance())
        arrows->Clear();
}

void dbRenderPassManager::Update(const cglTimeDesc& time)
{
    ggMiniquadsManager* miniquads = ggMiniquadsManager::s_GetInstance();
    const struct
    {
        doAutoRenderModeSettings* m_pSettings;
        ggMiniquadsManager::EEntry m_eEntry;
    } kinds[] = {{m_pObjectsMiniquads, ggMiniquadsManager::E_ENTRY_OBJECTS},
                 {m_pCharactersMiniquads, ggMiniquadsManager::E_ENTRY_CHARACTERS}};
    for (const auto& kind : kinds)
    {
        if (!kind.m_pSettings)
            continue;
        kind.m_pSettings->Update(time);
        if (miniquads)
            miniquads->Set(kind.m_eEntry, kind.m_pSettings->IsQuads(), kind.m_pSettings->GetMeshMaxDistance());
    }
}

u32 dbRenderPassManager::DeviceSampleCount() const
{
    const mgEngineDx* device = mgEngineDx::s_GetInstance();
    return device ? device->GetMultisampleCount() : 1;
}

bool dbRenderPassManager::CreateSimInfosTarget()
{
    OX_ASSERT_TEXT(!m_pSimInfosTarget, "CORE", "m_pSimInfosRenderTarget == 0", "SimInfos target made twice");
    OX_ASSERT_TEXT(!m_pSimInfosShader, "CORE", "m_pSimInfosShader == 0", "SimInfos shader made twice");
    // The earlier target gives its texture back before the new one is made.
    Release();
    m_pSimInfosTarget.reset();
    m_pSimInfosShader.reset();
    fxRenderTargetPtr target = fxRenderTarget::s_Create();
    if (!target->CreateRelative(1.f, DXGI_FORMAT_R8G8B8A8_UNORM, false, false))
    {
        OX_ERROR("DISPLAY", "dbRenderPassManager: no SimInfos render target could be made");
        return false;
    }
    m_pSimInfosTarget = target;
    m_pSimInfosShader = MakeEffect("SimInfosPostProcessFullScreen", "tSimInfosPostProcessLayer");
    m_uSimInfosSamples = DeviceSampleCount();
    ++m_uSimInfosCreations;
    return true;
}

void dbRenderPassManager::OnLostDevice() { Release(); }

void dbRenderPassManager::OnResetDevice()
{
    if (!m_pSimInfosTarget)
        return;
    const u32 samples = DeviceSampleCount();
    if ((samples > 1) == (m_uSimInfosSamples > 1))
    {
        if (!m_pSimInfosTarget->Recreate())
            OX_ERROR("DISPLAY", "dbRenderPassManager: the SimInfos render target could not be restored");
        return;
    }
    // A change of multisampling needs a new target, not a second one: the old goes first.
    Release();
    m_pSimInfosTarget.reset();
    m_pSimInfosShader.reset();
    CreateSimInfosTarget();
}

bool dbRenderPassManager::HasTransport() const
{
    OX_ASSERT_TEXT(m_pTransport != nullptr, "DISPLAY", "m_pTransportManager != NULL", "no transport display");
    return m_pTransport != nullptr;
}

void dbRenderPassManager::DrawTransport(std::initializer_list<u32> steps, sgRenderContext& context)
{
    if (!HasTransport())
        return;
    for (u32 step : steps)
        m_pTransport->Render(context, step);
}

void dbRenderPassManager::OnPassBegin(bool& answer, sgRenderContext& context)
{
    switch (context.GetPassMask())
    {
    case k_uSimInfosMask:
    {
        // The layer's values are drawn into the target, which the Opac pass lays over the picture
        // and the terrain reads; without a layer to show the terrain reads no target.
        WrapperDx11::TexturePtr shown;
        // The terrain draws plainly unless the layer display chooses its overlay this frame.
        if (lgManager* landscape = m_pGraphics ? m_pGraphics->GetLandscapeManager() : nullptr)
            if (auto* shader = dynamic_cast<lgShader*>(landscape->GetShader()))
                shader->SetSimInfoMode(0);
        // With the simulation overlays off ("RenderSim") no layer is drawn, on the terrain or over it.
        const bool layers = m_pLayerDisplay && RenderSimOn();
        if (layers)
        {
            mgCamera camera;
            m_pLayerDisplay->Render(camera);
        }
        if (layers && m_pLayerDisplay->HasOverlay())
        {
            if (!m_pSimInfosTarget || !m_pSimInfosShader)
                CreateSimInfosTarget();
            if (m_pSimInfosTarget && m_pSimInfosTarget->GetTexturePointer())
            {
                m_pSimInfosTarget->BeginScene(1, 0, 0);
                m_pSimInfosTarget->EndScene();
                shown = m_pSimInfosTarget->GetTexture();
            }
        }
        if (ggShaderSettings* settings = m_pGraphics ? m_pGraphics->GetShaderSettings().Get() : nullptr)
            settings->m_pSimInfoTextures->SetSimInfoTexture(shown);
        answer = false;
        break;
    }
    case k_uPrepareMask:
        PrepareFarActors();
        answer = false;
        break;
    case k_uOsdMask:
        answer = false;
        break;
    default:
        break;
    }
}

void dbRenderPassManager::OnPassEnd(sgRenderContext& context)
{
    const sbESceneType scene = CurrentScene();
    dgInstancingCtrl* instancing = dgInstancingCtrl::s_GetInstance();
    switch (context.GetPassMask())
    {
    case k_uOpacMask:
        DrawOpac(context, scene);
        break;
    case k_uAlphaMask:
        DrawAlpha(context, scene);
        break;
    case k_uShadowMapMask:
        if (instancing && ggRenderFlagOn(ggERenderFlag_InstancedBuildings, true))
            instancing->Render(&context);
        DrawTrees(k_uShadowMapMask);
        DrawTransport({4}, context);
        DrawCharacterShadowIcons(context);
        DrawTerrainShadow(context);
        break;
    case k_uReflectionMask:
        DrawTerrain(context, true, false);
        DrawTransport({5}, context);
        DrawSky(context);
        if (ggRenderFlagOn(ggERenderFlag_ShowParticles, true))
            DrawParticles(context);
        break;
    case k_uOsdMask:
        // The track display's lines and paths come before the routes the on-screen pass draws.
        if (m_pTrackDisplay && RenderSimOn())
            m_pTrackDisplay->Render(&context);
        if (dtTransportRouteManager* routes = dtTransportRouteManager::s_FindInstance(); routes && RenderSimOn())
            routes->Render(&context);
        if (RenderSimOn())
            DrawOsd(context, scene);
        DrawBillboards(context);
        DrawOverlay(context, scene);
        break;
    default:
        break;
    }
}

void dbRenderPassManager::DrawBillboards(sgRenderContext& context)
{
    // The billboard renderers draw in this pass (their mask, 8192, is its mask) and are emptied
    // once after it: the billboards add their quads again next frame.
    if (dgBillboardManager* billboards = dgBillboardManager::s_GetInstance())
    {
        if (RenderSimOn())
            billboards->RenderAll(&context);
        billboards->ClearAll();
    }
    // The balloon frames after the billboards, emptied the same way (their texts go with the
    // overlay's text channels).
    if (dgBalloonManager* balloons = dgBalloonManager::s_GetInstance())
    {
        if (RenderSimOn())
            balloons->Render(&context);
        balloons->Clear();
    }
}

void dbRenderPassManager::DrawOverlay(sgRenderContext& context, s32 scene)
{
    // With the simulation drawn: the bus-line badges the transport routes queued (game scene),
    // then both text channels (every scene but the earth view). The text queues are emptied
    // for the next frame whether they were drawn or not.
    const bool drawn = RenderSimOn() && scene != sbESceneType_EARTHVIEW;
    // The planet scene's clickable icons, over the planet.
    if (scene == sbESceneType_EARTHVIEW && dbDisplayLinks::s_Get().m_pfnRenderPlanetIcons)
        dbDisplayLinks::s_Get().m_pfnRenderPlanetIcons(&context);
    if (diBusIconManager* badges = diBusIconManager::s_FindInstance(); badges && drawn && scene == sbESceneType_GAME)
        badges->Render(&context);
    if (gtTextManager* text = gtTextManager::s_GetInstance())
    {
        if (drawn)
            text->Render();
        text->Clear();
    }
}

ggTraversalPriorityDepthFirst* dbRenderPassManager::GroupedTraversal() const
{
    return dynamic_cast<ggTraversalPriorityDepthFirst*>(m_pDrawnTraversal);
}

void dbRenderPassManager::DrawOpac(sgRenderContext& context, s32 scene)
{
    const bool reflection = context.HasAttribute(k_uReflectionAttribute);
    // The meshes the traversal filed into technique groups: the pass's walk left them out.
    if (ggTraversalPriorityDepthFirst* drawn = GroupedTraversal())
        drawn->RenderMainGroups(context);
    if (scene != sbESceneType_EARTHVIEW && scene != sbESceneType_AVATAREDITOR)
    {
        dgInstancingCtrl* instancing = dgInstancingCtrl::s_GetInstance();
        if (instancing && ggRenderFlagOn(ggERenderFlag_InstancedBuildings, true) && !reflection)
            instancing->Render(&context);
        DrawTrees(k_uOpacMask);
        // The surfaces in the main pass; the water reflection leaves them out.
        if (suRenderManager* surfaces = suRenderManager::s_GetInstance(); surfaces && !reflection)
            surfaces->Render(context);
        DrawTransport({0}, context);
        // The reflection drawn with the main pass's context comes before the main pass, which
        // still needs the list.
        DrawTerrain(context, true, !reflection);
        DrawTransport({1, 2}, context);
    }
    else if (!reflection)
    {
        // Scenes without terrain still empty the list the cull may have filled.
        if (lndPassRenderer* terrain = TerrainPass(m_pGraphics))
            terrain->ClearNodes();
    }
    // The water after everything under it (its refraction is the picture drawn so far), then
    // the sky behind it all.
    if (ggWater* water = m_pGraphics ? m_pGraphics->GetWater() : nullptr;
        water && !reflection && scene == sbESceneType_GAME)
        water->Render(context);
    DrawSky(context);
    if (scene == sbESceneType_EARTHVIEW)
        return;
    // The far actors: the near vehicles' ground shadows and the far pedestrians' icons.
    if (m_pMinishadows)
        m_pMinishadows->Render(&context);
    if (dgBillboardXYRenderer* icons = s_GetCharacterIcons(E_CHARACTER_ICONS_FAR))
        icons->Render(&context);
    if (!RenderSimOn())
        return;
    // The cursor once a frame: the water's reflection draws its own main pass first.
    if (dbCursorManager* cursor = dbCursorManager::s_FindInstance(); cursor && !reflection)
        cursor->Render();
    if (!reflection)
        DrawSimInfosQuad();
    if (shManager* shapes = shManager::s_GetInstance())
        shapes->DrawGradientStrips();
    if (dgArrowManager* arrows = dgArrowManager::s_GetInstance())
    {
        arrows->Render(&context);
        arrows->Clear();
    }
    if (diIconManager* icons = diIconManager::s_FindInstance())
        icons->Render(&context);
}

void dbRenderPassManager::DrawSky(sgRenderContext& context)
{
    if (ggSkyManager* sky = m_pGraphics ? m_pGraphics->GetSkyManager() : nullptr)
        sky->Render(context);
}

void dbRenderPassManager::DrawTrees(u32 pass)
{
    stTreeManager* trees = stTreeManager::s_GetInstance();
    if (trees && ggRenderFlagOn(ggERenderFlag_ShowSpeedTree, true))
        trees->Render(pass);
}

void dbRenderPassManager::DrawTerrain(sgRenderContext& context, bool drawTerrain, bool clearNodes)
{
    lndPassRenderer* terrain = TerrainPass(m_pGraphics);
    if (!terrain)
        return;
    if (drawTerrain && ggRenderFlagOn(ggERenderFlag_ShowLandscape, true))
        terrain->Render(context);
    if (clearNodes)
        terrain->ClearNodes();
    terrain->DrawSkirt(context);
}

void dbRenderPassManager::DrawTerrainShadow(sgRenderContext& context)
{
    lndPassRenderer* terrain = TerrainPass(m_pGraphics);
    if (!terrain)
        return;
    if (ggRenderFlagOn(ggERenderFlag_ShowLandscape, true))
        terrain->RenderShadowMap(context);
    terrain->DrawSkirt(context);
}

void dbRenderPassManager::DrawSimInfosQuad()
{
    dgFullScreenQuadCtrl* quad = dgFullScreenQuadCtrl::s_GetInstance();
    if (!m_pLayerDisplay || !m_pLayerDisplay->HasOverlay() || !quad || !m_pSimInfosShader || !m_pSimInfosTarget ||
        !m_pSimInfosTarget->GetTexturePointer())
        return;
    const char* technique = nullptr;
    WrapperDx11::Effect* effect = m_pSimInfosShader->GetEffect().get();
    if (m_pLayerDisplay->IsIntensityShown() || m_pLayerDisplay->IsTextureShown())
    {
        technique = "tSimInfosPostProcessLayer";
        // The data-layer gradient the terrain's game-layer state selected when the layer was shown.
        ggShaderSettings* settings = m_pGraphics ? m_pGraphics->GetShaderSettings().Get() : nullptr;
        effect->SetTexture("SimInfoGradient",
                           settings ? settings->m_pSimInfoTextures->GetCurrentGradient() : WrapperDx11::TexturePtr());
    }
    else if (m_pLayerDisplay->IsBuildingsRadiiShown())
        technique = "tSimInfosPostProcessSelection";
    if (!technique)
        return;
    effect->SetTexture("SimInfosTex", m_pSimInfosTarget->GetTexture());
    if (FAILED(effect->SetTechnique(technique)))
        return;
    quad->SetShader(m_pSimInfosShader);
    quad->Render(nullptr);
}

void dbRenderPassManager::DrawAlpha(sgRenderContext& context, s32 scene)
{
    if (m_pFarVehicleBoxes)
    {
        m_pFarVehicleBoxes->Draw(&context);
        m_pFarVehicleBoxes->Flush();
    }
    if (m_pTerraformDisplay)
        m_pTerraformDisplay->Draw(&context);
    if (scene == sbESceneType_GAME && ggRenderFlagOn(ggERenderFlag_ShowParticles, true))
        DrawParticles(context);
}

void dbRenderPassManager::DrawParticles(sgRenderContext& context)
{
    psManager* particles = m_pGraphics ? m_pGraphics->GetParticleManager() : nullptr;
    if (particles && particles->GetRenderManager())
        particles->GetRenderManager()->Render(psRenderManager::k_PassKindTranslucent, &context);
}

void dbRenderPassManager::DrawOsd(sgRenderContext& context, s32 scene)
{
    if (scene != sbESceneType_GAME || !s_bMetroRendering)
        return;
    // The metro view shows the city without shadows.
    if (ggShadowManager* shadows = m_pGraphics ? m_pGraphics->GetShadowManager() : nullptr)
        shadows->ClearShadowMap();
    // The metro lines over the darkened city, in front of everything drawn so far.
    dgFullScreenQuadCtrl* quad = dgFullScreenQuadCtrl::s_GetInstance();
    if (const auto effect = m_pDarkenShader ? m_pDarkenShader->GetEffect() : nullptr;
        quad && effect && SUCCEEDED(effect->SetTechnique("t0")))
    {
        quad->SetShader(m_pDarkenShader);
        quad->Render(nullptr);
    }
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    if (DeviceContext* device = engine ? engine->GetDeviceContext() : nullptr)
        device->ClearDepthStencil(device->GetDepthStencil(), 1.f, 0);
    const f32 factor = dtTransportManager::s_GetRoadFactor();
    dtTransportManager::s_SetRoadFactor(1.f);
    DrawTransport({1, 2}, context);
    dtTransportManager::s_SetRoadFactor(factor);
    // The marked vehicles, characters and buildings over the metro lines (the pass's walk left
    // them out).
    if (ggTraversalPriorityDepthFirst* drawn = GroupedTraversal())
        drawn->RenderExtraGroups(context);
    if (m_pFarVehicleOverlayBoxes)
    {
        m_pFarVehicleOverlayBoxes->Draw(&context);
        m_pFarVehicleOverlayBoxes->Flush();
    }
}

void dbRenderPassManager::SetObjectsMiniquadsDistance(f32 distance) { SetDistance(m_pObjectsMiniquads, distance); }

void dbRenderPassManager::SetObjectsMiniquadsState(bool on) { SetState(m_pObjectsMiniquads, on); }

void dbRenderPassManager::SetCharactersMiniquadsDistance(f32 distance)
{
    SetDistance(m_pCharactersMiniquads, distance);
}

void dbRenderPassManager::SetCharactersMiniquadsState(bool on) { SetState(m_pCharactersMiniquads, on); }
