#pragma once
// The root of the game-graphics layer, created by the display manager: it owns the render
// flags (and publishes them), the shading state, the environment and vegetation objects, the
// culling context of the frame and the per-camera data creators; it creates the graphics
// singletons, teaches the graph engine the game's node classes at Init and steps everything
// once per frame in a fixed order. Objects whose class the program lacks are absent: their
// accessors answer null and every caller tests for them.
#include <functional>
#include <memory>
#include <vector>

#include "Texture.h"
#include "ggCameraData.h"
#include "ggNodeController.h"
#include "oxRefCounted.h"
#include "sgActionCtrl.h"
#include "sgCullContext.h"
#include "sgGraphEngine.h"
#include "sgNode.h"

class dispContext;
class ggAvatarHeadManager;
class ggKdTree;
class ggManager;
class ggOptionsManager;
class ggLightFXManager;
class ggShadowManager;
class ggWater;
class ggPlanetManager;
class lgManager;
class ledManager;
class ggRenderFlags;
class ggShaderSettings;
class mgMegaScreenShooter;
class ndManager;
class ggSkyManager;
class ggCubeMapManager;
class psManager;
typedef oxRefPtr<ggShaderSettings> ggShaderSettingsPtr;

// The graphics singletons, in the order the root creates them.
enum ggESingleton : u32
{
    ggESingleton_SHAPES = 0,       // dgShapeCtrl
    ggESingleton_LINES,            // dgLineRendererFactory
    ggESingleton_VIDEO_RECORDER,   // vrManager
    ggESingleton_MINIQUADS,        // ggMiniquadsManager
    ggESingleton_SHAPE_MANAGER,    // shManager
    ggESingleton_RENDER_SETTINGS,  // rsManager
    ggESingleton_INSTANCING,       // dgInstancingCtrl
    ggESingleton_LOD,              // ggLodManager
    ggESingleton_FULL_SCREEN_QUAD, // dgFullScreenQuadCtrl
    ggESingleton_POST_PROCESS,     // ppPostProcessManager
    ggESingleton_SHADER_PARAMS,    // ggShaderParamFactory
    ggESingleton_TEXT,             // gtTextManager
    ggESingleton_BALLOONS,         // dgBalloonManager
    ggESingleton_ARROWS,           // dgArrowManager
    ggESingleton_BILLBOARDS,       // dgBillboardManager
    ggESingleton_EFFECTS,          // fxEffectManager
    ggESingleton_GAME_EFFECTS,     // fxGameEffectFactory
    ggESingleton_COUNT
};

// How the root makes and destroys one singleton; either may be null (nothing to do).
struct ggSingletonStep
{
    void (*m_pfnCreate)() = nullptr;
    void (*m_pfnDestroy)() = nullptr;
};

// The environment and vegetation objects the root owns, in the order it constructs them.
enum ggEMember : u32
{
    ggEMember_NIGHT_DAY = 0,     // ndManager
    ggEMember_LANDSCAPE_EDITION, // ledManager
    ggEMember_CUBE_MAPS,         // ggCubeMapManager
    ggEMember_SKY,               // ggSkyManager
    ggEMember_SHADOWS,           // ggShadowManager
    ggEMember_TREES,             // stTreeManager
    ggEMember_WATER,             // ggWater
    ggEMember_PLANET,            // ggPlanetManager
    ggEMember_SURFACES,          // suManager
    ggEMember_LANDSCAPE,         // lgManager, made after the singletons
    ggEMember_LIGHT_EFFECTS,     // ggLightFXManager, made at Init
    ggEMember_COUNT
};

// What the root calls on each of its environment and vegetation objects; the operations the
// object does not need keep their empty bodies.
class ggMember : public oxRefCounted
{
public:
    // At the object's step of ggManager::Init; the root's engine, scene and shading state are set.
    virtual void Init(ggManager&) {}
    virtual void Update(bool, f32) {}
    virtual void PreRender() {}
    virtual void Reset() {}
    virtual void Exit() {}
    // One entry of a new camera's data; only the shadow object's is asked, null for none.
    virtual oxRefPtr<oxRefCounted> CreateCameraData() { return oxRefPtr<oxRefCounted>(); }
};
typedef oxRefPtr<ggMember> ggMemberPtr;
typedef ggMemberPtr (*ggMemberMaker)();

class ggManager : public oxRefCounted
{
public:
    // A function without arguments that returns one more piece of per-camera data.
    typedef oxRefPtr<oxRefCounted> (*CameraDataCreator)();

    // Builds the members and, when no root is there yet, the singletons. A second root is
    // reported ("[ggManager] already instanciated.") and becomes the instance; it takes over
    // the first one's singletons.
    ggManager();
    // Deletes the render flags (unpublishing them when they are the published ones), then
    // runs Exit. An older root leaves a newer instance in place.
    ~ggManager() override;
    ggManager(const ggManager&) = delete;
    ggManager& operator=(const ggManager&) = delete;

    // The instance; when there is none, reported once on "GAMEGRAPHICS" and null.
    static ggManager* s_GetInstance();
    // The instance or null, without a report (for callers that test for it).
    static ggManager* s_GetInstanceIfAny();

    // Stores the four and wires the layer to them; each null one is reported on "CORE"
    // (condition: its name) and the answer is false, with nothing wired.
    bool Init(dispContext* _pDispContext, const sgGraphEnginePtr& _pGraphEngine,
              const sgActionCtrlPtr& _pActionController, const sgNodePtr& _pGameSceneRoot);
    // The shading time, the landscape, sky, water, planet and light effects, the particle
    // clock (while the render flag ParticleClock is on), then the trees.
    void Update(bool flag, f32 dt);
    // The cube maps, then their textures into the shading state.
    void PreRender();
    // Forgets the per-level state of the shadows and the surfaces.
    void Reset();
    // Destroys what the root made; a second call finds everything cleared.
    void Exit();
    // Advances the particles by dt.
    void UpdateParticles(f32 dt);
    // After a change of shader defines: every loaded effect is compiled again and the graph
    // engine's two traversals are emptied (what they hold was culled with the old effects).
    void ReloadShaders();
    // Every loaded effect of the engine's effect factory handed again to what draws with it
    // (each effect's reload signal: the shaders bind their variables and pass selectors to it
    // again), without compiling anything; the display manager's full reset calls it.
    void RebindEffects();
    // The level-of-detail meshes of the game scene back to their preloaded coarsest level and
    // the actors' levels unloaded, so that the next cull loads the levels the current settings
    // choose; run after the render settings (and their "Lods/" thresholds) are loaded.
    void ReloadLods();
    u32 GetLodReloadCount() const { return m_uLodReloads; }

    // A null creator is reported ("_pFunc != NULL") and not kept.
    void AddCameraDataCreator(CameraDataCreator _pFunc);
    const std::vector<CameraDataCreator>& GetCameraDataCreators() const { return m_vCameraDataCreators; }
    // The shadow object's entry, the view-object entry, then each creator's non-null answer.
    ggCameraDataListPtr CreateCameraAdditionalData() const;

    // Replaces the avatar editor scene, then calls the callback when one is set.
    void SetAvatarEditorScene(const sgNodePtr& scene);
    const sgNodePtr& GetAvatarEditorScene() const { return m_pAvatarEditorScene; }
    void SetAvatarEditorSceneCallback(std::function<void()> callback) { m_AvatarEditorCallback = std::move(callback); }

    // Reads the preloading list at that path (loose or packed): each PNG is kept as a texture
    // until the root goes, each model is loaded once so that the engine keeps it. A missing
    // list or file is skipped without a message. The count of files loaded.
    u32 Preload(const char* listPath);
    const std::vector<WrapperDx11::TexturePtr>& GetPreloadedTextures() const { return m_vPreloadedTextures; }

    // The object in that slot, null while the program has none.
    ggMember* GetMember(ggEMember which) const { return which < ggEMember_COUNT ? m_apMembers[which].Get() : nullptr; }
    // The lighting-device manager, from Init to Exit; null otherwise.
    ggLightFXManager* GetLightFXManager() const;
    // The night-and-day manager, from construction to Exit; null otherwise.
    ndManager* GetNightDayManager() const;
    // The cube-map manager, from construction to Exit; null otherwise.
    ggCubeMapManager* GetCubeMapManager() const;
    // The sky manager, from construction to Exit; null otherwise.
    ggSkyManager* GetSkyManager() const;
    // The shadow manager, from construction to Exit; null otherwise.
    ggShadowManager* GetShadowManager() const;
    // The water, from construction to Exit; null otherwise.
    ggWater* GetWater() const;
    // The planet view's data (continents, transport lines), from construction to the root's end;
    // null otherwise.
    ggPlanetManager* GetPlanetManager() const;
    // The earth view's preparation, when the view enters it: the planet view's textures (its
    // background and its transport batches') bound for the planet's drawing.
    void PrepareEarthView();
    // The game's landscape manager while the root has one (made with the root, initialised at
    // its Init, exited with it); null otherwise.
    lgManager* GetLandscapeManager() const;
    // The landscape editor while the root has one; null otherwise.
    ledManager* GetLandscapeEditor() const;
    // How roots made from now on make the object of that slot (null: none). A class of this
    // library fills its row of the tables in ggManager.cpp; the setters serve tests and objects
    // of other libraries.
    // Test seam: tests replace a slot's maker; the game keeps the tables of ggManager.cpp.
    static void s_SetMemberMaker(ggEMember which, ggMemberMaker maker);
    static ggMemberMaker s_GetMemberMaker(ggEMember which);
    // How roots made from now on make and destroy that singleton.
    static void s_SetSingletonStep(ggESingleton which, const ggSingletonStep& step);
    static ggSingletonStep s_GetSingletonStep(ggESingleton which);
    static const char* s_GetSingletonName(ggESingleton which);

    // The avatar head manager, made with the root (the variant-texture counts of body parts).
    ggAvatarHeadManager* GetAvatarHeadManager() const { return m_pAvatarHeadManager; }
    ggRenderFlags& GetRenderFlags() { return *m_pRenderFlags; }
    // The window-notification flag, off at construction: while it is set, a cursor the Display
    // table applies is also sent to the engine's window as a command message.
    u8 GetWindowNotification() const { return m_uWindowNotification; }
    void SetWindowNotification(u8 flag) { m_uWindowNotification = flag; }
    // The one-byte pending flag, clear at construction; the live layer's frame clears it, while
    // the particle clock switch is on, before it advances the particles.
    u8 GetPendingFlag() const { return m_uPendingFlag; }
    void SetPendingFlag(u8 flag) { m_uPendingFlag = flag; }
    const ggShaderSettingsPtr& GetShaderSettings() const { return m_pShaderSettings; }
    psManager* GetParticleManager() const { return m_pParticles.Get(); }
    mgMegaScreenShooter* GetMegaScreenShooter() const { return m_pMegaScreenShooter; }
    // The landscape layer's view object, shared by every camera (null while there is none).
    void SetViewObject(const oxRefPtr<oxRefCounted>& view) { m_pViewObject = view; }
    const oxRefPtr<oxRefCounted>& GetViewObject() const { return m_pViewObject; }
    sgCullContext& GetCullContext() { return m_CullContext; }
    // The option blocks (the culling block among them), registered under "Options" of the render
    // settings at Init and applied then and after each load of the render settings.
    ggOptionsManager& GetOptionsManager() { return *m_pOptions; }
    // The game scene's culling tree, registered and cleared by the scene grid that owns it.
    ggKdTree* GetKdTree() const { return m_pKdTree; }
    void SetKdTree(ggKdTree* tree) { m_pKdTree = tree; }
    // The tool mode (the editors' display): dummies without a system stay as named
    // placeholders and advertising furniture keeps its material's own picture. Off by default.
    void SetToolMode(u8 mode) { m_uToolMode = mode; }
    u8 GetToolMode() const { return m_uToolMode; }
    // Furniture loads its coarsest level at once, whatever its loader asks.
    void SetFurnitureLoadNow(bool on) { m_bFurnitureLoadNow = on; }
    bool IsFurnitureLoadNow() const { return m_bFurnitureLoadNow; }
    // Characters and vehicles keep their mesh and level beyond their far distance (and load
    // their coarsest level at once). Off by default.
    void SetCharacterLoadNow(bool on) { m_bCharacterLoadNow = on; }
    bool IsCharacterLoadNow() const { return m_bCharacterLoadNow; }
    void SetVehicleLoadNow(bool on) { m_bVehicleLoadNow = on; }
    bool IsVehicleLoadNow() const { return m_bVehicleLoadNow; }
    // Every level-of-detail mesh, then every level-of-detail actor of the game scene shows its
    // coarsest level; avatar heads keep theirs. The planet view calls it when it opens.
    void ShowWorstLods();
    // The same over the nodes below that node of that engine (the engine's root when null).
    static void s_ShowWorstLods(sgGraphEngine& engine, const sgNodePtr& from);
    // A furniture level that arrives rebinds the instances to the piece's current mesh rather
    // than to the mesh that arrived.
    void SetFurnitureSyncInstancing(bool on) { m_bFurnitureSyncInstancing = on; }
    bool IsFurnitureSyncInstancing() const { return m_bFurnitureSyncInstancing; }
    dispContext* GetDispContext() const { return m_pDispContext; }
    const sgGraphEnginePtr& GetGraphEngine() const { return m_pGraphEngine; }
    const sgActionCtrlPtr& GetActionController() const { return m_pActionController; }
    const sgNodePtr& GetGameSceneRoot() const { return m_pGameSceneRoot; }
    // The running node controllers (a building's destruction dust), stepped by Update and
    // dropped by Reset.
    ggNodeControllers& GetNodeControllers() { return m_NodeControllers; }
    u32 GetUpdateCount() const { return m_uUpdates; }
    u32 GetPreRenderCount() const { return m_uPreRenders; }

private:
    void MakeMember(ggEMember which);
    void CallMembers(std::initializer_list<ggEMember> order, void (ggMember::*call)());
    // Resets the building filter, reads the level-of-detail files and registers the manager
    // under "Lods/" of the render settings.
    void InitLodSettings();
    // The culling block, registered and applied.
    void InitOptions();
    void RegisterNodeClasses();
    void RegisterRenderPassSelectors();
    void ExitMembers();

    dispContext* m_pDispContext = nullptr;
    sgActionCtrlPtr m_pActionController;
    sgGraphEnginePtr m_pGraphEngine;
    sgNodePtr m_pGameSceneRoot;
    ggNodeControllers m_NodeControllers;
    u32 m_uLodReloads = 0;
    ggMemberPtr m_apMembers[ggEMember_COUNT];
    ggRenderFlags* m_pRenderFlags = nullptr;
    ggAvatarHeadManager* m_pAvatarHeadManager = nullptr;
    ggShaderSettingsPtr m_pShaderSettings;
    oxRefPtr<oxRefCounted> m_pViewObject;
    mgMegaScreenShooter* m_pMegaScreenShooter = nullptr;
    std::vector<WrapperDx11::TexturePtr> m_vPreloadedTextures;
    oxRefPtr<psManager> m_pParticles;
    sgNodePtr m_pAvatarEditorScene;
    std::function<void()> m_AvatarEditorCallback;
    std::vector<CameraDataCreator> m_vCameraDataCreators;
    sgCullContext m_CullContext;
    ggKdTree* m_pKdTree = nullptr;
    std::unique_ptr<ggOptionsManager> m_pOptions;
    boost::signals2::connection m_OptionsApply;
    bool m_bOptionsRegistered = false;
    // The selectors and the "#Road" geometry creator registered with the engine's shader parser
    // at Init, cleared at Exit.
    bool m_bSelectorsRegistered = false;
    bool m_bLodsRegistered = false;
    // The singletons are this root's to destroy while it is the instance.
    bool m_bHoldsSingletons = false;
    u32 m_uUpdates = 0;
    u32 m_uPreRenders = 0;
    u8 m_uToolMode = 0;
    u8 m_uWindowNotification = 0;
    u8 m_uPendingFlag = 0;
    bool m_bFurnitureLoadNow = false;
    bool m_bCharacterLoadNow = false;
    bool m_bVehicleLoadNow = false;
    bool m_bFurnitureSyncInstancing = false;
};
typedef oxRefPtr<ggManager> ggManagerPtr;
