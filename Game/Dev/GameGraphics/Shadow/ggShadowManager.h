#pragma once
// The sun's shadow map, rendered once a frame before the main pass, and what the shaders need to
// sample it (the shadow record of the shading state). Two schemes: parallel splits ("DoPSSM", on
// by default), the view range up to the maximum shadow distance cut into four slices drawn into
// the four quadrants of one square depth map, each from its own light camera; or one map fitted
// around one bounding sphere, optionally warped by the trapezoidal projection ("DoTSM").
#include <memory>

#include <boost/signals2/connection.hpp>

#include "ggShaderSettings.h"
#include "ggTraversalPriorityDepthFirst.h"
#include "ggTsmProjection.h"
#include "mgCamera.h"
#include "mgViewport.h"
#include "mmMatrix44.h"
#include "mmSphere.h"
#include "oxRefCounted.h"
#include "oxVector.h"
#include "sgGraphEngine.h"
#include "sgRenderPass.h"

class ggShadowCasterBounds;
class ggShadowMap;
class ggShadowSettings;
class lndManager;
class mpPropertyTree;
class sgRenderContext;

class ggShadowManager : public oxRefCounted
{
public:
    enum : u32
    {
        k_uSlices = 4,
        k_uNoSlice = 0xFF,
        k_uPassMask = 8,
        k_uMinMapSize = 256,
    };
    // One depth-target binding of the last render: its viewport, whether it cleared and the
    // light camera's view-projection it was drawn with.
    struct SliceRender
    {
        mgViewport m_Viewport;
        bool m_bCleared = false;
        mmMatrix44 m_ViewProjection{true};
    };

    ggShadowManager();
    // Disconnects the device signals, releases the depth target, then the lists and references.
    ~ggShadowManager() override;
    ggShadowManager(const ggShadowManager&) = delete;
    ggShadowManager& operator=(const ggShadowManager&) = delete;

    // Once, by the graphics root: the shadow record (map size 2048, biases 0.1 and 50) given to
    // the shading state, the depth target on it, the "ShadowMap" pass of mask 8, the device's
    // lost and reset signals, then the depth target made. Any argument may be null (no scene:
    // nothing is rendered; no shading state: the record stays the manager's).
    void Init(const sgGraphEnginePtr& scene, ggShaderSettings* settings, lndManager* landscape);
    // prefix + "UseShadow" (bool) and prefix + "MapSize" (u32), through SetUseShadow and SetMapSize.
    void RegisterProperties(mpPropertyTree& set, const char* prefix);
    void UnregisterProperties(mpPropertyTree& set, const char* prefix);
    // A settings group bound to this manager.
    oxRefPtr<ggShadowSettings> CreateSettings();

    // Unchanged: nothing. On defines the engine macro "_SHADOW" as "true"; off removes it and
    // clears the map. Either way the graphics root rebuilds its shaders.
    void SetUseShadow(bool on);
    bool GetUseShadow() const { return m_bUseShadow; }
    // A power of two from 256 to the device's largest texture: stored, and the depth target made
    // again at that size. Anything else keeps the size with a Warning; false then.
    bool SetMapSize(u32 size);
    u32 GetMapSize() const;
    // Binds the depth target with a full clear and unbinds it: nothing in shadow (nothing to do
    // while the map is known clean).
    void ClearShadowMap();

    // The frame's shadow render (see the class comment); nothing while shadows are off, a cleared
    // map while the render flag RenderShadow is off or the sun is at or below the horizon (the
    // latter reported once until the sun rises again). The first slice clears the map unless the
    // map is known clean (the last render drew nothing into it since it was cleared).
    void Render(const mgCamera& frameCamera, sgRenderContext& context);
    // What the debug switches ask for, after the main pass.
    void DrawDebug(const mgCamera& frameCamera);
    // The split distances from the maximum distance and the split factor, when marked dirty.
    void UpdateSplits();

    void OnLostDevice();
    void OnResetDevice();

    // ---- Values the settings group reads and writes ----
    f32 GetMaxDistance() const { return m_fMaxDistance; }
    void SetMaxDistance(f32 distance);
    f32 GetSplitFactor() const { return m_fSplitFactor; }
    // A factor that is not finite and above 0 would divide by zero or turn the splits around: it
    // is refused with a Warning and the previous one stays; false then.
    bool SetSplitFactor(f32 factor);
    bool GetDoPSSM() const { return m_bDoPSSM; }
    void SetDoPSSM(bool on);
    bool GetDoTSM() const { return m_bDoTSM; }
    void SetDoTSM(bool on) { m_bDoTSM = on; }
    bool GetDoPicking() const { return m_bDoPicking; }
    void SetDoPicking(bool on) { m_bDoPicking = on; }
    f32 GetFakePickingDistance() const { return m_fFakePickingDistance; }
    void SetFakePickingDistance(f32 distance) { m_fFakePickingDistance = distance; }
    ggTsmProjection& GetTsm() { return m_Tsm; }

    // ---- State ----
    const ggShadowStatePtr& GetRecord() const { return m_pRecord; }
    ggShadowMap* GetShadowMap() const { return m_pShadowMap.get(); }
    const f32 (&GetSplits() const)[5] { return m_afSplits; }
    u32 GetCasterCount(u32 slice) const { return slice < k_uSlices ? m_auCasters[slice] : 0; }
    // A slice's list: the render files its casters there as slots borrowed from the frame's
    // scene list (no counted reference each) and empties them once the slice is drawn; the main
    // groups filed from the scene's shadow groups stay until the next render.
    ggTraversalPriorityDepthFirst& GetSliceList(u32 slice) { return m_aSlices[slice % k_uSlices]; }
    u32 GetCurrentSlice() const { return m_uCurrentSlice; }
    const mgCamera& GetLightCamera() const { return m_LightCamera; }
    const mgCamera& GetViewCamera() const { return m_ViewCamera; }
    const oxVector<sgRenderPass>& GetRenderPasses() const { return m_vPasses; }
    const oxVector<SliceRender>& GetLastRenders() const { return m_vLastRenders; }
    // The sphere of the shadow casters near the last render's point (ggShadowCasterBounds over
    // the frame's traversal list): unset when none stood within its radius.
    const mmSphere& GetCasterBounds() const { return m_CasterBounds; }
    // How far along the light the slices' light cameras stood in the last render.
    f32 GetSliceLightDistance() const { return m_fSliceLightDistance; }
    bool IsConnectedToDevice() const { return m_LostDevice.connected() && m_ResetDevice.connected(); }

    // The debug switches: frusta, the map on screen, the slice spheres; and the projector's.
    bool m_bDebugFrusta = false;
    bool m_bDebugDisplayMap = false;
    bool m_bDebugSpheres = false;
    bool m_bDebugProjector = false;

private:
    bool SunIsUp(const P3f& light);
    // Files each caster into the slices it reaches, and gives every caster to the bounds.
    void AssignCasters(ggTraversalPriorityDepthFirst& scene, const P3f& light, ggShadowCasterBounds& bounds);
    bool Overlaps(const P3f& centre, f32 radius, f32 k, u32 slice) const;
    void RenderSlices(sgRenderContext& context, const P3f& light);
    void RenderSingle(sgRenderContext& context, ggTraversalPriorityDepthFirst* scene, const P3f& light);
    void ComputeSplitCamera(u32 slice, const P3f& light);
    void ComputePickingBound(P3f& centre, f32& radius);
    void SetupLightCamera(const P3f& centre, f32 radius);
    void SetLightUp(const P3f& light);
    void ApplyTsm(const P3f& centre, f32 radius);
    void StoreSplitMatrix(u32 slice);
    void BeginTarget(const mgViewport& viewport, bool clear);
    // How far along the light from the point its light camera stands: at least `least`, and
    // further when a caster of the bounds (those within the radius of the point in plan) would
    // stand behind the near plane, yet never so far that the ground two radii below leaves the
    // far plane. The bounds are kept as the caster bounds.
    f32 LightDistance(const ggShadowCasterBounds& bounds, const P3f& point, f32 radius, const P3f& light, f32 least);
    P3f LightDirection() const;
    void RebuildShaders();

    bool m_bUseShadow = true;
    bool m_bDoTSM = true;
    ggShaderSettingsPtr m_pSettings;
    ggShadowStatePtr m_pRecord;
    std::unique_ptr<ggShadowMap> m_pShadowMap;
    sgGraphEnginePtr m_pScene;
    boost::signals2::scoped_connection m_LostDevice;
    boost::signals2::scoped_connection m_ResetDevice;
    oxVector<sgRenderPass> m_vPasses;
    ggTsmProjection m_Tsm;
    mmMatrix44 m_TsmMatrix;
    f32 m_fMaxDistance = 300.f;
    mgCamera m_ViewCamera;
    // The record's light camera: its position is published as the caster position.
    mgCamera m_LightCamera;
    oxRefPtr<lndManager> m_pLandscape;
    bool m_bDoPicking = true;
    f32 m_fFakePickingDistance = 0.f;
    f32 m_afSplits[5] = {};
    u32 m_auCasters[k_uSlices] = {};
    bool m_bDoPSSM = true;
    bool m_bSplitsDirty = true;
    f32 m_fSplitFactor = 3.f;
    ggTraversalPriorityDepthFirst m_aSlices[k_uSlices];
    u32 m_uCurrentSlice = k_uNoSlice;
    bool m_bReportedLowSun = false;
    // The view camera's position and forward vector while the casters are filed.
    P3f m_SlicePosition;
    P3f m_SliceDirection;
    // The map holds its cleared state: nothing was drawn into it since its last clear.
    bool m_bMapClean = false;
    oxVector<SliceRender> m_vLastRenders;
    mmSphere m_CasterBounds;
    f32 m_fSliceLightDistance = 600.f;
};
typedef oxRefPtr<ggShadowManager> ggShadowManagerPtr;
