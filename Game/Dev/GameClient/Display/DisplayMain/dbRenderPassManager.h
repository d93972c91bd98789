#pragma once
// The render passes of the display: the pass list the scene-graph engine draws, the drawn
// traversal and the culling frustum of the frame, and the sub-managers that draw inside the
// passes. No cmBaseManager: the display manager drives its Init, Setup, per-frame calls and
// Exit itself.
#include <initializer_list>

#include <boost/shared_ptr.hpp>
#include <boost/signals2/connection.hpp>

#include "dbCullingFrustum.h"
#include "oxRefCounted.h"
#include "oxVector.h"
#include "sgRenderPass.h"

struct cmIgniteContext;
class cglTimeDesc;
class dispContext;
class dlaLayerDisplayManager;
class dtTransportManager;
class dtrTrackManager;
class dbTerraformDisplayManager;
class ggManager;
class ggTraversalPriorityDepthFirst;
class sgGraphEngine;
class sgRenderContext;
class sgTraversal;
class rsManager;
class ggMiniquadRenderer;
class dgBillboardXYRenderer;
class dgBoxRenderer;
class doAutoRenderModeSettings;
namespace ShaderDx11
{
class Shader;
}

class dbRenderPassManager
{
public:
    dbRenderPassManager();
    virtual ~dbRenderPassManager();
    dbRenderPassManager(const dbRenderPassManager&) = delete;
    dbRenderPassManager& operator=(const dbRenderPassManager&) = delete;

    // Makes the two render mode settings (buildings and characters) in the graphics pool.
    virtual bool Init();
    // Deletes the render mode settings and the SimInfos target and leaves the engine's signals.
    virtual bool Exit();
    // Null arguments are reported and the answer is false. Connects the pass handlers to the
    // engine's pass signals and the SimInfos target to the device's lost and reset signals, and
    // builds the six passes.
    virtual bool Setup(const cmIgniteContext& context, ggManager* graphics, sgGraphEngine* engine,
                       dtTransportManager* transport);
    // Drops the SimInfos target's texture; the display code does not call it.
    virtual void Release();
    // Forgets what Setup was given.
    virtual void Cleanup();

    void SetLayerDisplay(dlaLayerDisplayManager* layers) { m_pLayerDisplay = layers; }
    void SetTrackDisplay(dtrTrackManager* tracks) { m_pTrackDisplay = tracks; }
    void SetTerraformDisplay(dbTerraformDisplayManager* terraform) { m_pTerraformDisplay = terraform; }
    void SetDrawnTraversal(sgTraversal* traversal) { m_pDrawnTraversal = traversal; }
    void SetFrustum(const dbCullingFrustum& frustum) { m_Frustum = frustum; }

    const oxVector<sgRenderPass>& GetPassList() const { return m_vPasses; }
    sgTraversal* GetDrawnTraversal() const { return m_pDrawnTraversal; }
    const dbCullingFrustum& GetFrustum() const { return m_Frustum; }
    dlaLayerDisplayManager* GetLayerDisplay() const { return m_pLayerDisplay; }
    dtrTrackManager* GetTrackDisplay() const { return m_pTrackDisplay; }
    dbTerraformDisplayManager* GetTerraformDisplay() const { return m_pTerraformDisplay; }
    bool IsSetUp() const { return m_pEngine != nullptr; }

    // The answer tells the engine whether to draw the traversal in the pass: the passes whose
    // drawing this manager does itself (SimInfos, PrepareRenderPass, Osd) answer false, the
    // others keep the answer they came with.
    void OnPassBegin(bool& answer, sgRenderContext& context);
    void OnPassEnd(sgRenderContext& context);

    // The SimInfos target, one 8-bit RGBA colour texture of the back buffer's size cleared to
    // transparent black, with the effect "SimInfosPostProcessFullScreen" that draws it over the
    // picture. A second creation is reported and replaces the first target and effect.
    bool CreateSimInfosTarget();
    const fxRenderTargetPtr& GetSimInfosTarget() const { return m_pSimInfosTarget; }
    const boost::shared_ptr<ShaderDx11::Shader>& GetSimInfosShader() const { return m_pSimInfosShader; }
    const boost::shared_ptr<ShaderDx11::Shader>& GetDarkenShader() const { return m_pDarkenShader; }
    // The effect of the far vehicles' boxes (technique "tVehiclesMiniboxes"), made at Setup.
    const boost::shared_ptr<ShaderDx11::Shader>& GetVehiclesBoxesShader() const { return m_pVehiclesBoxesShader; }
    // The device's sample count the target was made for.
    u32 GetSimInfosSamples() const { return m_uSimInfosSamples; }
    // How many times the target has been made anew (not restored) since Setup.
    u32 GetSimInfosCreations() const { return m_uSimInfosCreations; }
    void OnLostDevice();
    // Restored when the device is multisampled as before, made anew otherwise.
    void OnResetDevice();

    // The render mode settings of the buildings ("Miniquads/") and of the characters
    // ("MiniquadsCharacter/"), read from the miniquads file and bound into the render settings
    // at Setup; null outside Init and Exit.
    doAutoRenderModeSettings* GetObjectsMiniquads() const { return m_pObjectsMiniquads; }
    // The vehicles' ground shadows (technique "tMinishadows"), made by Init, given its buffer and
    // effect by Setup, deleted by Exit.
    ggMiniquadRenderer* GetMinishadows() const { return m_pMinishadows; }
    doAutoRenderModeSettings* GetCharactersMiniquads() const { return m_pCharactersMiniquads; }
    // The far vehicles' boxes (drawn after the Alpha pass) and the far overlay vehicles' boxes
    // (drawn over the metro view), both of the effect "VehiclesBoxes", made by Setup.
    dgBoxRenderer* GetFarVehicleBoxes() const { return m_pFarVehicleBoxes; }
    dgBoxRenderer* GetFarVehicleOverlayBoxes() const { return m_pFarVehicleOverlayBoxes; }
    // The character icon sets of the billboard manager (null without one): the far characters
    // drawn after the Opac pass (pass mask 1), the far extra characters drawn with the billboards
    // (8192), the shadowless characters drawn into the shadow map (8).
    enum ECharacterIcons : u32
    {
        E_CHARACTER_ICONS_FAR = 0,
        E_CHARACTER_ICONS_EXTRA,
        E_CHARACTER_ICONS_SHADOW,
    };
    static dgBillboardXYRenderer* s_GetCharacterIcons(ECharacterIcons which);
    static constexpr const char* k_szCharacterIconAtlas =
        "Data/Engine/BillboardedShadows/billboarded_shadows_atlas.xml";
    // The settings' mesh distance, and their mode (on: quads, off: meshes).
    void SetObjectsMiniquadsDistance(f32 distance);
    void SetObjectsMiniquadsState(bool on);
    void SetCharactersMiniquadsDistance(f32 distance);
    void SetCharactersMiniquadsState(bool on);

    // Darkens the picture and draws the metro lines over it in the Osd pass.
    static bool s_GetMetroRendering() { return s_bMetroRendering; }
    static void s_SetMetroRendering(bool on) { s_bMetroRendering = on; }

    virtual void BeginFrame(dispContext& context);
    virtual void EndFrame(dispContext& context);
    // A frame that is not drawn: the queues the passes empty once they have drawn them (the
    // terrain's culled nodes, billboards, balloons, texts, arrows) are emptied, so that the next
    // drawn frame holds what it would after drawn frames.
    virtual void DiscardFrame();
    // Each render mode settings object is updated, then the miniquads manager's entry of its
    // kind takes whether its mode is QUADS (every object drawn as a quad) and its mesh distance.
    virtual void Update(const cglTimeDesc& time);

protected:
    // The device's multisample count (1 without a device).
    virtual u32 DeviceSampleCount() const;

private:
    // False, reported on "DISPLAY", when a transport step finds no transport display.
    bool HasTransport() const;
    // The transport display's steps, each after the check.
    void DrawTransport(std::initializer_list<u32> steps, sgRenderContext& context);
    void Disconnect();
    // The drawn traversal when it files technique groups: the Opac pass draws its main groups,
    // the metro view of the Osd pass its extra groups.
    ggTraversalPriorityDepthFirst* GroupedTraversal() const;
    void DrawOpac(sgRenderContext& context, s32 scene);
    void DrawAlpha(sgRenderContext& context, s32 scene);
    void DrawOsd(sgRenderContext& context, s32 scene);
    // The far-actor renderers emptied and filled again from the drawn traversal's actor lists
    // (the overlay boxes only while the metro view is on).
    void PrepareFarActors();
    // The shadowless characters' icons, filled once a frame (while their set is empty), drawn
    // into the shadow map.
    void DrawCharacterShadowIcons(sgRenderContext& context);
    void DeleteFarVehicleBoxes();
    // The billboard manager's renderers drawn (with the simulation shown), then emptied.
    void DrawBillboards(sgRenderContext& context);
    // The end of the Osd pass: the planet icons (planet scene), bus-line badges (game scene) and
    // the text channels (every scene but the earth view) while the simulation is drawn; the text
    // queues emptied always.
    void DrawOverlay(sgRenderContext& context, s32 scene);
    void DrawParticles(sgRenderContext& context);
    void DrawSimInfosQuad();
    // The tree manager's drawing in the main or the shadow pass (render flag ShowSpeedTree).
    // The sky manager draws (after the opaque things of the pass, behind them).
    void DrawSky(sgRenderContext& context);
    void DrawTrees(u32 pass);
    // The landscape's terrain pass object: the frame's terrain nodes (render flag ShowLandscape)
    // when drawTerrain, their list emptied when clearNodes (the main pass has drawn them), then
    // the skirt.
    void DrawTerrain(sgRenderContext& context, bool drawTerrain, bool clearNodes);
    // The landscape's shadow-map step: the frame's terrain nodes (render flag ShowLandscape)
    // through the terrain effect's shadow technique, then the skirt.
    void DrawTerrainShadow(sgRenderContext& context);
    void BindRenderSettings();
    void UnbindRenderSettings();

    static bool s_bMetroRendering;

    ggManager* m_pGraphics = nullptr;
    sgGraphEngine* m_pEngine = nullptr;
    dtTransportManager* m_pTransport = nullptr;
    dlaLayerDisplayManager* m_pLayerDisplay = nullptr;
    dtrTrackManager* m_pTrackDisplay = nullptr;
    dbTerraformDisplayManager* m_pTerraformDisplay = nullptr;
    sgTraversal* m_pDrawnTraversal = nullptr;
    dbCullingFrustum m_Frustum;
    oxVector<sgRenderPass> m_vPasses;
    fxRenderTargetPtr m_pSimInfosTarget;
    boost::shared_ptr<ShaderDx11::Shader> m_pSimInfosShader;
    boost::shared_ptr<ShaderDx11::Shader> m_pDarkenShader;
    boost::shared_ptr<ShaderDx11::Shader> m_pVehiclesBoxesShader;
    // The render settings the two settings objects are bound into, until Exit.
    oxRefPtr<rsManager> m_pBoundSettings;
    u32 m_uSimInfosSamples = 0;
    u32 m_uSimInfosCreations = 0;
    doAutoRenderModeSettings* m_pObjectsMiniquads = nullptr;
    doAutoRenderModeSettings* m_pCharactersMiniquads = nullptr;
    ggMiniquadRenderer* m_pMinishadows = nullptr;
    dgBoxRenderer* m_pFarVehicleBoxes = nullptr;
    dgBoxRenderer* m_pFarVehicleOverlayBoxes = nullptr;
    boost::signals2::scoped_connection m_PassBegin;
    boost::signals2::scoped_connection m_PassEnd;
    boost::signals2::scoped_connection m_LostDevice;
    boost::signals2::scoped_connection m_ResetDevice;
};
