/*
 * Builds, wires, drives and takes down the graphics root through two tables, one of member makers
 * and one of singleton steps. The constructor makes most members and, for the first root, the
 * singletons; Init connects them to the graph engine, the device and the settings; Update and
 * PreRender then drive them. Exit undoes this in an order of its own and is also run by the
 * destructor, so it clears each pointer and flag it has dealt with. The singletons belong to
 * whichever root is ms_pInstance.
 */
#include "ggManager.h"
#include <string>

#include "EffectFactory.h"
#include "GeometryFactory.h"
#include "Parser.h"
#include "RenderPassSelectorCreator.h"
#include "dgArrowManager.h"
#include "dgBalloonManager.h"
#include "dgBillboardManager.h"
#include "dgFullScreenQuadCtrl.h"
#include "dgInstancingCtrl.h"
#include "dgLineRendererFactory.h"
#include "fxEffectManager.h"
#include "fxGameEffectFactory.h"
#include "gtTextManager.h"
#include "ggAvatarHeadManager.h"
#include "ggBillboard.h"
#include "ggCubeMapManager.h"
#include "ggCullingSettings.h"
#include "ggForest.h"
#include "ggFurnitureZone.h"
#include "ggActorZone.h"
#include "ggKdTree.h"
#include "ggLightFXMember.h"
#include "ggLodActor.h"
#include "ggVehicle.h"
#include "ggLodFiles.h"
#include "ggLodManager.h"
#include "ggLodMesh.h"
#include "ggLodNodeFilter.h"
#include "ggMiniquadsManager.h"
#include "ledMember.h"
#include "lgLandscapeMember.h"
#include "ggNodeCreator.h"
#include "ggNodeKinds.h"
#include "ggOptionsManager.h"
#include "ggPlanetManager.h"
#include "ggPlanetMember.h"
#include "ggPreloading.h"
#include "ggRenderFlags.h"
#include "ggRenderPassSelectorCreator.h"
#include "ggRoadGeometryCreator.h"
#include "ggShaderParamFactory.h"
#include "ggShaderSettings.h"
#include "ggShadowMember.h"
#include "ggSurface.h"
#include "ggTextBalloon.h"
#include "ggTree.h"
#include "ggWaterMember.h"
#include "mgEngineDx.h"
#include "mgMegaScreenShooter.h"
#include "mgTextureCtrl.h"
#include "ggSkyManager.h"
#include "ndMember.h"
#include "oxFileUtils.h"
#include "oxLog.h"
#include "oxMem.h"
#include "ppPostProcessManager.h"
#include "psManager.h"
#include "rsManager.h"
#include "shManager.h"
#include "stTreeManager.h"
#include "suManager.h"
#include "ggVideoRecorder.h"

namespace
{
// The newest root. It becomes null when that root exits; an older root that is still alive is not
// put back.
ggManager* ms_pInstance = nullptr;

// Indexed by ggESingleton, like the table of steps below, so the rows have to follow the
// enumeration. A row left out at the end would read as null.
const char* const kSingletonNames[ggESingleton_COUNT] = {
    "dgShapeCtrl",
    "dgLineRendererFactory",
    "vrManager",
    "ggMiniquadsManager",
    "shManager",
    "rsManager",
    "dgInstancingCtrl",
    "ggLodManager",
    "dgFullScreenQuadCtrl",
    "ppPostProcessManager",
    "ggShaderParamFactory",
    "gtTextManager",
    "dgBalloonManager",
    "dgArrowManager",
    "dgBillboardManager",
    "fxEffectManager",
    "fxGameEffectFactory",
};

// The singletons whose classes the program has; the others keep empty steps.
ggSingletonStep s_aSingletonSteps[ggESingleton_COUNT] = {
    {}, // shapes
    {[] { dgLineRendererFactory::Create(); }, &dgLineRendererFactory::Destroy},
    {&ggVideoRecorder::s_Create, &ggVideoRecorder::s_Destroy},
    {&ggMiniquadsManager::s_Create, &ggMiniquadsManager::s_Destroy},
    {&shManager::s_Create, &shManager::s_Destroy},
    {[] { rsManager::Create(); }, &rsManager::Destroy},
    {&dgInstancingCtrl::s_Create, &dgInstancingCtrl::s_Destroy},
    {&ggLodManager::s_Create, &ggLodManager::s_Destroy},
    {&dgFullScreenQuadCtrl::s_Create, &dgFullScreenQuadCtrl::s_Destroy},
    {&ppPostProcessManager::s_Create, &ppPostProcessManager::s_Destroy},
    {[] { ggShaderParamFactory::Create(); }, &ggShaderParamFactory::Destroy},
    {&gtTextManager::s_Create, &gtTextManager::s_Destroy},
    {[] { dgBalloonManager::Create(); }, &dgBalloonManager::Destroy},
    {[] { dgArrowManager::Create(); }, &dgArrowManager::Destroy},
    {[] { dgBillboardManager::Create(); }, &dgBillboardManager::Destroy},
    {[] { fxEffectManager::Create(); }, &fxEffectManager::Destroy},
    {[] { fxGameEffectFactory::s_Create(); }, &fxGameEffectFactory::s_Destroy},
};

// The members whose classes the program has; the others are made by nobody (null).
ggMemberMaker s_apMemberMakers[ggEMember_COUNT] = {
    &ndMember::s_Make,          // night and day
    &ledMember::s_Make,         // landscape edition
    &ggCubeMapMember::s_Make,   // cube maps
    &ggSkyMember::s_Make,       // sky
    &ggShadowMember::s_Make,    // shadows
    &stTreeMember::s_Make,      // trees
    &ggWaterMember::s_Make,     // water
    &ggPlanetMember::s_Make,    // planet
    &suMember::s_Make,          // surfaces
    &lgLandscapeMember::s_Make, // landscape
    &ggLightFXMember::s_Make,   // light effects
};
// A member appended after the light effects stops the build here until the table above is looked
// at. Without a maker its slot would be null and MakeMember would leave the member unmade.
static_assert(ggEMember_LIGHT_EFFECTS == ggEMember_COUNT - 1, "one maker a member, in the enumeration's order");

// Destruction runs in its own order, not the reverse of creation.
const ggESingleton kDestroyOrder[ggESingleton_COUNT] = {
    ggESingleton_GAME_EFFECTS,
    ggESingleton_EFFECTS,
    ggESingleton_BILLBOARDS,
    ggESingleton_LINES,
    ggESingleton_ARROWS,
    ggESingleton_BALLOONS,
    ggESingleton_TEXT,
    ggESingleton_MINIQUADS,
    ggESingleton_SHAPE_MANAGER,
    ggESingleton_RENDER_SETTINGS,
    ggESingleton_INSTANCING,
    ggESingleton_LOD,
    ggESingleton_FULL_SCREEN_QUAD,
    ggESingleton_POST_PROCESS,
    ggESingleton_SHADER_PARAMS,
    ggESingleton_VIDEO_RECORDER,
    ggESingleton_SHAPES,
};

// The material tags the game's selector creator serves.
const char* const kSelectorTags[] = {"#BuildingLod3", "#Building",   "#Character", "#Vehicle",
                                     "#Furniture",    "#Commercial", "#Earth",     "#Default"};

// Null without an engine or a parser. Registration then does nothing, and Exit has nothing to
// clear.
ShaderDx11::RenderPassSelectorFactory* GameSelectorFactory()
{
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    ShaderDx11::Parser* parser = engine ? engine->GetShaderParser() : nullptr;
    return parser ? parser->GetSelectorFactory() : nullptr;
}

ShaderDx11::GeometryFactory* GameGeometryFactory()
{
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    ShaderDx11::Parser* parser = engine ? engine->GetShaderParser() : nullptr;
    return parser ? parser->GetGeometryFactory() : nullptr;
}
} // namespace

ggManager::ggManager()
{
    MakeMember(ggEMember_NIGHT_DAY);
    MakeMember(ggEMember_LANDSCAPE_EDITION);
    MakeMember(ggEMember_CUBE_MAPS);
    MakeMember(ggEMember_SKY);
    m_pRenderFlags = OX_NEW(0) ggRenderFlags();
    // Published between the first four members and the rest, so the makers from the shadows on can
    // already find the flags through ggGetRenderFlags.
    ggPublishRenderFlags(m_pRenderFlags);
    m_pShaderSettings = ggShaderSettingsPtr(OX_NEW(0) ggShaderSettings());
    m_pOptions = std::make_unique<ggOptionsManager>();
    MakeMember(ggEMember_SHADOWS);
    MakeMember(ggEMember_TREES);
    MakeMember(ggEMember_WATER);
    MakeMember(ggEMember_PLANET);
    MakeMember(ggEMember_SURFACES);
    m_pMegaScreenShooter = OX_NEW(0) mgMegaScreenShooter();
    m_pAvatarHeadManager = OX_NEW(0) ggAvatarHeadManager();

    OX_ASSERT_TEXT(ms_pInstance == nullptr, "DISPLAY", "( ms_pInstance == NULL)", "[ggManager] already instanciated.");
    // The singletons are made once: a second root takes over those of the first.
    if (!ms_pInstance)
        for (const ggSingletonStep& step : s_aSingletonSteps)
            if (step.m_pfnCreate)
                step.m_pfnCreate();
    // Set for each root, also for one that found the singletons already made. Exit therefore asks
    // as well whether this root is still the instance before it destroys them.
    m_bHoldsSingletons = true;
    // A change of shader macros rebuilds the shaders of whichever root is the instance then.
    if (oxRefPtr<rsManager> settings = rsManager::s_GetInstance())
        settings->SetShaderRebuildCallback([] {
            // The callback captures nothing and looks the root up when it is called, so it can
            // outlive this root and does nothing while there is none.
            if (ggManager* root = ggManager::s_GetInstanceIfAny())
                root->ReloadShaders();
        });
    // Set after the singleton step, which tests the old value, and before the landscape member is
    // made, so that its maker can already find this root.
    ms_pInstance = this;

    MakeMember(ggEMember_LANDSCAPE);
}

ggManager::~ggManager()
{
    // A newer root may have published flags of its own in the meantime; only this root's record is
    // withdrawn. This happens ahead of Exit, so a member's Exit cannot count on the record.
    if (ggGetRenderFlags() == m_pRenderFlags)
        ggPublishRenderFlags(nullptr);
    OX_DELETE(m_pRenderFlags);
    m_pRenderFlags = nullptr;
    Exit();
    m_pShaderSettings = nullptr;
    m_pAvatarEditorScene = nullptr;
    m_AvatarEditorCallback = nullptr;
    OX_DELETE(m_pAvatarHeadManager);
    m_pAvatarHeadManager = nullptr;
}

// For callers that need a root: with none it asserts and the pointer returned is null. Code that
// may run without a root uses s_GetInstanceIfAny instead.
ggManager* ggManager::s_GetInstance()
{
    OX_ASSERT_TEXT(ms_pInstance, "GAMEGRAPHICS", "ms_pInstance",
                   "Trying to access ggManager but there was no instance available");
    return ms_pInstance;
}

ggManager* ggManager::s_GetInstanceIfAny() { return ms_pInstance; }

// The cast gives null for an empty slot and also for a member of another class put there through
// s_SetMemberMaker; the getters below work the same way. The manager belongs to its member, so the
// pointer must not be kept past Exit. This member is made in Init, so the result is null until
// then.
ggLightFXManager* ggManager::GetLightFXManager() const
{
    auto* member = dynamic_cast<ggLightFXMember*>(GetMember(ggEMember_LIGHT_EFFECTS));
    return member ? &member->GetManager() : nullptr;
}

ndManager* ggManager::GetNightDayManager() const
{
    auto* member = dynamic_cast<ndMember*>(GetMember(ggEMember_NIGHT_DAY));
    return member ? &member->GetManager() : nullptr;
}

ggCubeMapManager* ggManager::GetCubeMapManager() const
{
    auto* member = dynamic_cast<ggCubeMapMember*>(GetMember(ggEMember_CUBE_MAPS));
    return member ? &member->GetManager() : nullptr;
}

ggSkyManager* ggManager::GetSkyManager() const
{
    auto* member = dynamic_cast<ggSkyMember*>(GetMember(ggEMember_SKY));
    return member ? &member->GetManager() : nullptr;
}

ggShadowManager* ggManager::GetShadowManager() const
{
    auto* member = dynamic_cast<ggShadowMember*>(GetMember(ggEMember_SHADOWS));
    return member ? &member->GetManager() : nullptr;
}

ggWater* ggManager::GetWater() const
{
    auto* member = dynamic_cast<ggWaterMember*>(GetMember(ggEMember_WATER));
    return member ? &member->GetWater() : nullptr;
}

ggPlanetManager* ggManager::GetPlanetManager() const
{
    auto* member = dynamic_cast<ggPlanetMember*>(GetMember(ggEMember_PLANET));
    return member ? &member->GetPlanet() : nullptr;
}

// Does nothing while there is no planet member.
void ggManager::PrepareEarthView()
{
    if (ggPlanetManager* planet = GetPlanetManager())
        planet->InitResources();
}

lgManager* ggManager::GetLandscapeManager() const
{
    auto* member = dynamic_cast<lgLandscapeMember*>(GetMember(ggEMember_LANDSCAPE));
    return member ? &member->GetManager() : nullptr;
}

ledManager* ggManager::GetLandscapeEditor() const
{
    auto* member = dynamic_cast<ledMember*>(GetMember(ggEMember_LANDSCAPE_EDITION));
    return member ? &member->GetManager() : nullptr;
}

void ggManager::MakeMember(ggEMember which)
{
    // A null maker leaves the slot as it is, which for a new root means empty. That is why the
    // users of m_apMembers test the slot first.
    if (ggMemberMaker maker = s_apMemberMakers[which])
        m_apMembers[which] = maker();
}

void ggManager::CallMembers(std::initializer_list<ggEMember> order, void (ggMember::*call)())
{
    // Calls in the order given, not in that of the enumeration. The counted local pointer keeps a
    // member alive for its call even if the call empties the slot.
    for (ggEMember which : order)
        if (ggMemberPtr member = m_apMembers[which])
            (member.Get()->*call)();
}

// Wires the root in a fixed sequence and returns false, with nothing stored, if an argument is
// null. Without an engine it still goes through node classes, members, level-of-detail settings
// and options, and leaves out the steps that need the device, such as shader parameters and fonts.
// A true result therefore does not say that a device was there, nor that each member's own Init
// succeeded.
bool ggManager::Init(dispContext* _pDispContext, const sgGraphEnginePtr& _pGraphEngine,
                     const sgActionCtrlPtr& _pActionController, const sgNodePtr& _pGameSceneRoot)
{
    OX_ASSERT_TEXT(_pDispContext, "CORE", "_pDispContext", "NULL pointer!");
    OX_ASSERT_TEXT(_pGraphEngine, "CORE", "_pGraphEngine", "NULL pointer!");
    OX_ASSERT_TEXT(_pActionController, "CORE", "_pActionController", "NULL pointer!");
    OX_ASSERT_TEXT(_pGameSceneRoot, "CORE", "_pGameSceneRoot", "NULL pointer!");
    // Every later step needs all four: nothing is wired without them.
    if (!_pDispContext || !_pGraphEngine || !_pActionController || !_pGameSceneRoot)
        return false;
    m_pDispContext = _pDispContext;
    m_pGraphEngine = _pGraphEngine;
    m_pActionController = _pActionController;
    m_pGameSceneRoot = _pGameSceneRoot;

    RegisterNodeClasses();
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    if (ggShaderParamFactory* params = ggShaderParamFactory::s_GetInstance())
    {
        // The factory gets a plain pointer to settings that this root holds, which is why Exit
        // takes it back when the factory still has it.
        params->SetShaderSettings(m_pShaderSettings.Get());
        if (engine)
            params->RegisterParams();
    }
    if (engine)
        ppPostProcessManager::RegisterParameters();
    if (m_apMembers[ggEMember_SKY])
        m_apMembers[ggEMember_SKY]->Init(*this);
    RegisterRenderPassSelectors();
    if (engine)
        m_pShaderSettings->Init();
    if (dgFullScreenQuadCtrl* quad = dgFullScreenQuadCtrl::s_GetInstance(); quad && engine)
        quad->Init();
    // Members are initialised in groups between the other steps, so moving one to another group
    // changes what is ready when its Init runs. An empty slot is passed over.
    for (ggEMember which : {ggEMember_CUBE_MAPS, ggEMember_SHADOWS})
        if (m_apMembers[which])
            m_apMembers[which]->Init(*this);
    // Kept if Init runs again, so the particles already there are not lost. ExitMembers releases
    // it.
    if (!m_pParticles)
        m_pParticles = oxRefPtr<psManager>(OX_NEW(0) psManager());
    for (ggEMember which : {ggEMember_LANDSCAPE, ggEMember_WATER, ggEMember_LANDSCAPE_EDITION, ggEMember_NIGHT_DAY})
        if (m_apMembers[which])
            m_apMembers[which]->Init(*this);
    InitLodSettings();
    if (ggVideoRecorder* recorder = ggVideoRecorder::s_GetInstance())
        if (oxRefPtr<rsManager> settings = rsManager::s_GetInstance())
            recorder->BindSettings(settings->GetProperties(), "VideoRecorder/");
    for (ggEMember which : {ggEMember_TREES, ggEMember_SURFACES})
        if (m_apMembers[which])
            m_apMembers[which]->Init(*this);
    // Stored video frames are written by the mega screenshot shooter's own screen shooter.
    if (ggVideoRecorder* recorder = ggVideoRecorder::s_GetInstance(); recorder && m_pMegaScreenShooter)
        recorder->SetScreenShooter(&m_pMegaScreenShooter->GetShooter());
    if (gtTextManager* text = gtTextManager::s_GetInstance(); text && engine)
        text->CreateFonts();
    if (dgBalloonManager* balloons = dgBalloonManager::s_GetInstance())
        balloons->Init();
    if (dgBillboardManager* billboards = dgBillboardManager::s_GetInstance())
        billboards->Init();
    if (fxEffectManager* effects = fxEffectManager::GetInstance())
        effects->Reset();
    // Comes after RegisterNodeClasses, so the node factory already has the game's creator when the
    // listed models are loaded. The count it returns is not needed here.
    Preload(g_szPreloadingList);
    if (m_apMembers[ggEMember_PLANET])
        m_apMembers[ggEMember_PLANET]->Init(*this);
    // Made here and not in the constructor, so the member is missing until Init gets this far, and
    // a further Init replaces it with a new one.
    MakeMember(ggEMember_LIGHT_EFFECTS);
    if (m_apMembers[ggEMember_LIGHT_EFFECTS])
        m_apMembers[ggEMember_LIGHT_EFFECTS]->Init(*this);
    // The furniture zones' view distance factor (a variable of the program, never freed).
    if (oxRefPtr<rsManager> settings = rsManager::s_GetInstance())
        settings->GetProperties().AddVariable("Furniture/ViewDistFactor", &ggFurnitureZone::s_fViewDistFactor,
                                              mpEFlag_SAVABLE, "Multiplies the furniture view distance");
    InitOptions();
    return true;
}

// Can be run again: the option is added only to an empty list and the properties are registered
// once until Exit clears the flag. The options are applied each time.
void ggManager::InitOptions()
{
    if (m_pOptions->GetCount() == 0)
        m_pOptions->Add(std::make_unique<ggCullingSettings>(nullptr, m_pShaderSettings.Get()));
    if (oxRefPtr<rsManager> settings = rsManager::s_GetInstance(); settings && !m_bOptionsRegistered)
    {
        m_pOptions->RegisterProperties(settings->GetProperties(), oxString("Options"));
        // Tells Exit to remove the "Options" path again, and keeps the signal below from being
        // connected twice.
        m_bOptionsRegistered = true;
        // Loaded render settings carry new level-of-detail thresholds too.
        m_OptionsApply = settings->GetLoadedSignal().connect([this] {
            // Runs whenever render settings have been loaded. The lambda holds this, so
            // m_OptionsApply has to be disconnected before the root goes, which Exit does.
            m_pOptions->Apply(true);
            ReloadLods();
        });
    }
    m_pOptions->Apply(true);
}

void ggManager::InitLodSettings()
{
    ggLodManager* lods = ggLodManager::s_GetInstance();
    OX_ASSERT_TEXT(lods, "CORE", "ggLodManager::s_GetInstance() != 0", "no level-of-detail manager");
    if (!lods)
        return;
    lods->GetFilter().Reset();
    // A file that is absent is written with the values in force; one that does not read is
    // left as it is for its owner to mend, and the values in force are used.
    if (!ggLoadLodSettings(*lods, g_szLodSettingsFolder))
        ggWriteMissingLodSettings(*lods, g_szLodSettingsFolder);
    if (oxRefPtr<rsManager> settings = rsManager::s_GetInstance())
    {
        lods->RegisterProperties(settings->GetProperties(), oxString("Lods/"));
        // Lets Exit remove the "Lods" path, so that no property of this root's registration stays
        // behind in settings kept by a newer root.
        m_bLodsRegistered = true;
    }
}

// Gives the graph engine a creator for the game's nodes and the action controller the functions
// that serve them. Both pointers must be set, so Init stores its arguments first. Buildings and
// their zones have separate cull functions, and only the zone is given a pick handler here.
void ggManager::RegisterNodeClasses()
{
    m_pGraphEngine->GetNodeFactory().AddCreator(sgMakeNodeCreator(OX_NEW(0) ggNodeCreator()));
    ggInheritNodeHandlers(*m_pActionController);
    m_pActionController->SetHandler(sgEAction_CULL, ggEClassID_BUILDING, &ggBuilding::s_Cull);
    m_pActionController->SetHandler(sgEAction_CULL, ggEClassID_BUILDING_ZONE, &ggBuilding::s_CullZone);
    m_pActionController->SetHandler(sgEAction_PICK, ggEClassID_BUILDING_ZONE, &ggBuilding::s_PickZone);
    ggVehicle::s_RegisterHandlers(*m_pActionController);
    ggCharacter::s_RegisterHandlers(*m_pActionController);
    ggActorZone::s_RegisterHandlers(*m_pActionController);
    ggTree::s_RegisterHandlers(*m_pActionController);
    ggForest::s_RegisterHandlers(*m_pActionController);
    ggFurnitureZone::s_RegisterHandlers(*m_pActionController);
    ggKdTree::s_RegisterHandlers(*m_pActionController);
    ggFurniture::s_RegisterHandlers(*m_pActionController);
    ggSurface::s_RegisterHandlers(*m_pActionController);
    ggTextBalloon::s_RegisterHandlers(*m_pActionController);
    ggBillboard::s_RegisterHandlers(*m_pActionController);
}

void ggManager::ShowWorstLods()
{
    if (m_pGraphEngine)
        s_ShowWorstLods(*m_pGraphEngine, sgNodePtr());
}

void ggManager::s_ShowWorstLods(sgGraphEngine& engine, const sgNodePtr& from)
{
    // Both lists are complete before the first level changes, so the loops run over collected
    // nodes and not over a graph that is being altered. A collected node that is no ggLodDynamic
    // is passed over.
    oxVector<sgNodePtr> meshes, actors;
    engine.CollectCompatible(ggEClassID_LOD_MESH, meshes, from);
    engine.CollectCompatible(ggEClassID_LOD_ACTOR, actors, from);
    for (const sgNodePtr& node : meshes)
        if (auto* levels = dynamic_cast<ggLodDynamic*>(node.Get()))
            levels->ShowWorstLod();
    for (const sgNodePtr& node : actors)
    {
        // Avatar heads keep the level they are edited at.
        if (node->GetClassID() == ggEClassID_AVATAR_HEAD)
            continue;
        if (auto* levels = dynamic_cast<ggLodDynamic*>(node.Get()))
            levels->ShowWorstLod();
    }
}

void ggManager::RegisterRenderPassSelectors()
{
    ShaderDx11::RenderPassSelectorFactory* factory = GameSelectorFactory();
    if (!factory)
        return;
    // One creator serves all eight tags, so any state it holds is shared between them. The
    // full-screen quad is registered apart, with the plain base creator.
    ShaderDx11::RenderPassSelectorCreatorPtr game(OX_NEW(0) ggRenderPassSelectorCreator());
    for (const char* tag : kSelectorTags)
        factory->Register(oxString(tag), game);
    factory->Register(oxString("FullScreenQuad"),
                      ShaderDx11::RenderPassSelectorCreatorPtr(OX_NEW(0) ShaderDx11::RenderPassSelectorCreator()));
    // The road creator comes with its own deleter, so that memory from OX_NEW is given back
    // through OX_DELETE.
    if (ShaderDx11::GeometryFactory* geometries = GameGeometryFactory())
        geometries->Register(ggRoadGeometryCreator::k_ShaderName,
                             ShaderDx11::GeometryCreatorPtr(OX_NEW(0) ggRoadGeometryCreator(),
                                                            [](ggRoadGeometryCreator* p) { OX_DELETE(p); }));
    // Reached only when the factory was found. Exit clears the factory on this flag, so a root
    // that registered nothing does not wipe the entries of another.
    m_bSelectorsRegistered = true;
}

void ggManager::Update(bool flag, f32 dt)
{
    ++m_uUpdates;
    // Advanced before anything else is updated, so the members and the particles see this frame's
    // time: at 10.0 with a dt of 0.5 they work with 10.5.
    m_pShaderSettings->m_fGameTime += dt;
    for (ggEMember which :
         {ggEMember_LANDSCAPE, ggEMember_SKY, ggEMember_WATER, ggEMember_PLANET, ggEMember_LIGHT_EFFECTS})
        if (m_apMembers[which])
            m_apMembers[which]->Update(flag, dt);
    const ggRenderFlags* flags = ggGetRenderFlags();
    // The particles are given the total game time and not dt. Without a flag record they stand
    // still, unlike the cube maps, which count a missing record as on.
    if (m_pParticles && flags && flags->Get(ggERenderFlag_ParticleClock))
        m_pParticles->Update(m_pShaderSettings->m_fGameTime);
    if (m_apMembers[ggEMember_TREES])
        m_apMembers[ggEMember_TREES]->Update(flag, dt);
    if (fxEffectManager* effects = fxEffectManager::GetInstance())
        effects->Update(dt);
    m_NodeControllers.Update(dt);
    // The furniture levels the last culling recorded are loaded and released here, on the main
    // thread.
    ggFurnitureZone::s_ApplyPendingLevels();
    // The light avatars the avatar workers finished are handed to their requesters here.
    if (m_pAvatarHeadManager)
        m_pAvatarHeadManager->Update();
}

void ggManager::PreRender()
{
    ++m_uPreRenders;
    // Only the cube maps are called, so a PreRender added to another member has no effect until
    // that member is listed here.
    CallMembers({ggEMember_CUBE_MAPS}, &ggMember::PreRender);
}

void ggManager::Reset()
{
    // Resets the shadows and surfaces alone; the other members keep their state. Node controllers
    // are dropped, so whoever needs one has to add it again afterwards.
    CallMembers({ggEMember_SHADOWS, ggEMember_SURFACES}, &ggMember::Reset);
    m_NodeControllers.Clear();
    // Every game effect ends with the display's reset; the manager keeps running.
    if (fxEffectManager* effects = fxEffectManager::GetInstance())
        effects->StopAll();
}

// Steps the particles by dt alone. It reads neither the game time nor the particle clock flag that
// Update depends on.
void ggManager::UpdateParticles(f32 dt)
{
    if (m_pParticles)
        m_pParticles->UpdateFixedStep(dt);
}

void ggManager::ReloadShaders()
{
    if (mgEngineDx* engine = mgEngineDx::s_GetInstance())
        if (WrapperDx11::EffectFactory* effects = engine->GetEffectFactory())
            effects->ReloadAll();
    // Cleared after the reload, so that nothing gathered with the earlier effects is carried past
    // it. This also happens when there is no engine.
    if (m_pGraphEngine)
        m_pGraphEngine->ClearTraversals();
}

// Tells the listeners of each loaded effect to react as after a reload, but without the ReloadAll
// that ReloadShaders calls.
void ggManager::RebindEffects()
{
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    WrapperDx11::EffectFactory* effects = engine ? engine->GetEffectFactory() : nullptr;
    if (!effects)
        return;
    // Taken first: a listener may load an effect of its own.
    for (const WrapperDx11::EffectPtr& effect : effects->GetLoaded())
        effect->FireReload();
}

void ggManager::ReloadLods()
{
    // Counts the requests, also those that end just below because there is no engine or scene yet.
    ++m_uLodReloads;
    if (!m_pGraphEngine || !m_pGameSceneRoot)
        return;
    oxVector<sgNodePtr> meshes, actors;
    m_pGraphEngine->CollectCompatible(ggEClassID_LOD_MESH, meshes, m_pGameSceneRoot);
    m_pGraphEngine->CollectCompatible(ggEClassID_LOD_ACTOR, actors, m_pGameSceneRoot);
    // The static casts rely on CollectCompatible returning only nodes of the class asked for or
    // derived from it. Avatar heads are not left out here, as they are in s_ShowWorstLods.
    for (const sgNodePtr& node : meshes)
        static_cast<ggLodMesh&>(*node).ShowWorstLod();
    // An actor asks for its current level's mesh again and keeps showing the one it has until the
    // new one arrives, so nothing vanishes from the frames in between.
    for (const sgNodePtr& node : actors)
        static_cast<ggLodActor&>(*node).ReloadLod();
}

void ggManager::Exit()
{
    if (m_pGraphEngine && m_pGraphEngine->GetRoot())
        OX_ASSERT_TEXT(m_pGraphEngine->GetRoot()->GetNbChild() == 0, "GAMEGRAPHICS",
                       "m_pGraphEngine->GetRoot()->GetNbChild() == 0", "please destroy scene before.");
    // Zones that recorded a level keep themselves alive until an update: they go with the root.
    ggFurnitureZone::s_DropPendingLevels();
    // Undoes RegisterRenderPassSelectors. The flag is cleared so that the destructor's later Exit
    // does not empty a factory that another root has filled since.
    if (m_bSelectorsRegistered)
    {
        if (ShaderDx11::RenderPassSelectorFactory* factory = GameSelectorFactory())
            factory->Clear();
        // Road meshes built after this root is gone take the default layout.
        if (ShaderDx11::GeometryFactory* geometries = GameGeometryFactory())
            geometries->Register(ggRoadGeometryCreator::k_ShaderName, ShaderDx11::GeometryCreatorPtr());
        m_bSelectorsRegistered = false;
    }
    m_pViewObject = nullptr;
    // Disconnected before anything is released, so that a load of render settings cannot call back
    // into a root that is half gone.
    m_OptionsApply.disconnect();
    if (m_bOptionsRegistered)
    {
        if (oxRefPtr<rsManager> settings = rsManager::s_GetInstance())
            settings->GetProperties().RemovePath("Options");
        m_bOptionsRegistered = false;
    }
    if (m_bLodsRegistered)
    {
        if (oxRefPtr<rsManager> settings = rsManager::s_GetInstance())
            settings->GetProperties().RemovePath("Lods");
        m_bLodsRegistered = false;
    }
    // Only the instance lets go of the recorder: with a newer root in place, the recorder's
    // settings and shooter may be that root's.
    if (ggVideoRecorder* recorder = ggVideoRecorder::s_GetInstance(); recorder && ms_pInstance == this)
    {
        recorder->UnbindSettings();
        // The shooter is part of m_pMegaScreenShooter, deleted just below, so the recorder has to
        // drop its pointer first.
        recorder->SetScreenShooter(nullptr);
    }
    OX_DELETE(m_pMegaScreenShooter);
    m_pMegaScreenShooter = nullptr;
    m_vPreloadedTextures.clear();
    // Remembered now because ms_pInstance is cleared next, while the decision about the singletons
    // comes only after the members have gone.
    const bool instance = ms_pInstance == this;
    if (instance)
        ms_pInstance = nullptr;
    // The members go before the singletons, so that their Exit can still use them. By then
    // ms_pInstance is null if this was the instance, so they cannot reach the root through
    // s_GetInstance.
    ExitMembers();
    // An older root that a newer one replaced leaves the singletons to the newer.
    if (m_bHoldsSingletons && instance)
        for (ggESingleton which : kDestroyOrder)
            if (s_aSingletonSteps[which].m_pfnDestroy)
                s_aSingletonSteps[which].m_pfnDestroy();
    // Keeps a repeated Exit, such as the one from the destructor, from destroying the singletons
    // again.
    m_bHoldsSingletons = false;
    // A factory kept by a newer root must not read this root's shading state once it goes.
    if (ggShaderParamFactory* params = ggShaderParamFactory::s_GetInstance())
        if (params->GetShaderSettings() == m_pShaderSettings.Get())
            params->SetShaderSettings(nullptr);
    m_pGameSceneRoot = nullptr;
    m_pActionController = nullptr;
    m_pGraphEngine = nullptr;
    m_pDispContext = nullptr;
    m_CullContext.m_pTraversal = nullptr;
}

void ggManager::ExitMembers()
{
    // All eleven members exit before the first slot is emptied, so a member's Exit can still find
    // the others. A new member has to be added to this list, or it is released without its Exit
    // being called.
    CallMembers({ggEMember_LANDSCAPE, ggEMember_SKY, ggEMember_SHADOWS, ggEMember_CUBE_MAPS, ggEMember_NIGHT_DAY,
                 ggEMember_WATER, ggEMember_PLANET, ggEMember_LANDSCAPE_EDITION, ggEMember_LIGHT_EFFECTS,
                 ggEMember_TREES, ggEMember_SURFACES},
                &ggMember::Exit);
    for (ggMemberPtr& member : m_apMembers)
        member = nullptr;
    if (m_pParticles)
    {
        // Exit is called explicitly because somebody else may still hold a reference, in which
        // case dropping this one would not end the particles.
        m_pParticles->Exit();
        m_pParticles = nullptr;
    }
}

void ggManager::AddCameraDataCreator(CameraDataCreator _pFunc)
{
    OX_ASSERT_TEXT(_pFunc, "GAMEGRAPHICS", "_pFunc != NULL", "_pFunc != NULL");
    // Creators run in the order they were added, and one added twice runs twice. Lists made for
    // earlier cameras do not change.
    if (_pFunc)
        m_vCameraDataCreators.push_back(_pFunc);
}

// Builds a new list with the shadows' entry first, then the view object's, then one from each
// creator. A creator may return null, since Add drops it. The view object is the one held at this
// moment: a camera made before it was set keeps an entry with a null object.
ggCameraDataListPtr ggManager::CreateCameraAdditionalData() const
{
    ggCameraDataListPtr list(OX_NEW(0) ggCameraDataList());
    if (m_apMembers[ggEMember_SHADOWS])
        list->Add(m_apMembers[ggEMember_SHADOWS]->CreateCameraData());
    list->Add(oxRefPtr<oxRefCounted>(OX_NEW(0) ggViewObjectCameraData(m_pViewObject)));
    for (CameraDataCreator creator : m_vCameraDataCreators)
        list->Add(creator());
    return list;
}

void ggManager::SetAvatarEditorScene(const sgNodePtr& scene)
{
    // Stored before the callback runs, so that the callback can read the new scene. Setting null
    // calls it as well, which tells the listener that the scene has gone.
    m_pAvatarEditorScene = scene;
    if (m_AvatarEditorCallback)
        m_AvatarEditorCallback();
}

// Returns how many entries were loaded, or 0 if the path is null or the list is absent or
// unreadable. With four entries of which one names a missing file, and the other three loading,
// the result is 3. A file listed twice counts twice.
u32 ggManager::Preload(const char* listPath)
{
    std::string bytes;
    if (!listPath || !oxFileFunc::FileExist(oxString(listPath)) ||
        !oxFileFunc::ReadWholeFile(oxString(listPath), 0, bytes))
        return 0;
    std::vector<ggPreloadEntry> entries;
    ggParsePreloadingList(bytes.data(), bytes.size(), entries);
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    mgTextureCtrl* textures = engine ? engine->GetTextureCtrl() : nullptr;
    u32 loaded = 0;
    for (const ggPreloadEntry& entry : entries)
    {
        if (!oxFileFunc::FileExist(entry.m_sPath))
            continue;
        // Without an engine a texture entry fails this test and the one for models, so it is
        // passed over and not counted.
        if (entry.m_eKind == ggEPreloadKind_TEXTURE && textures)
        {
            WrapperDx11::TexturePtr texture = entry.m_bLuminance ? textures->GetTextureL8(entry.m_sPath, 0, false)
                                                                 : textures->LoadTexture(entry.m_sPath);
            if (texture)
            {
                // The reference held here keeps the texture loaded until Exit clears the list.
                m_vPreloadedTextures.push_back(texture);
                ++loaded;
            }
        }
        else if (entry.m_eKind == ggEPreloadKind_MODEL && m_pGraphEngine)
        {
            // Kept by the engine's model cache; the graph itself is not needed.
            if (m_pGraphEngine->LoadGraph(entry.m_sPath))
                ++loaded;
        }
    }
    return loaded;
}

// Changes the table for members made from now on; those a root already has stay. Null switches a
// member off, and a value out of range is ignored.
void ggManager::s_SetMemberMaker(ggEMember which, ggMemberMaker maker)
{
    if (which < ggEMember_COUNT)
        s_apMemberMakers[which] = maker;
}

ggMemberMaker ggManager::s_GetMemberMaker(ggEMember which)
{
    return which < ggEMember_COUNT ? s_apMemberMakers[which] : nullptr;
}

// Creation and destruction read the table at different times. If a step is replaced while a root
// is alive, that root's Exit calls the new destroy function for what the old one created.
void ggManager::s_SetSingletonStep(ggESingleton which, const ggSingletonStep& step)
{
    if (which < ggESingleton_COUNT)
        s_aSingletonSteps[which] = step;
}

ggSingletonStep ggManager::s_GetSingletonStep(ggESingleton which)
{
    // Returned by value, so a caller can keep the step and put it back later. Out of range gives
    // an empty step, with nothing to call.
    return which < ggESingleton_COUNT ? s_aSingletonSteps[which] : ggSingletonStep();
}

const char* ggManager::s_GetSingletonName(ggESingleton which)
{
    return which < ggESingleton_COUNT ? kSingletonNames[which] : nullptr;
}
