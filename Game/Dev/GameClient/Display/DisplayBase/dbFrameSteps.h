#pragma once
// The collaborators of the display's tick and frame that live in the graphics layer below it
// (culling tree, trees, shadows, water, miniquads, night and day, effects, the landscape's and
// the simulation's debug views, the render-settings manager). Each is an interface that the
// owner of that object implements, usually as a small adapter over its class, and hands to
// the display manager with dbDisplayManager::SetFrameSteps. A null entry means its object does
// not exist: the display manager skips its step, and nothing else changes.
#include "ggManager.h"
#include "oxString.h"
#include "oxTypes.h"

class cglTimeDesc;
class dispContext;
class mbBenchmark;
class mgCamera;
struct mmMatrix44;
class sgGraphEngine;
class sgTraversal;

// The culling tree of the graphics root: queued edits while a visibility update runs.
class dbICullingTreeStep
{
public:
    virtual ~dbICullingTreeStep() = default;
    // From here on, insertions and removals are queued.
    virtual void BeginUpdate() = 0;
    // Applies the queued removals and insertions.
    virtual void EndUpdate() = 0;
    // Draws the tree's cells (render flag ShowKdTree).
    virtual void Draw() = 0;
};

// The tree manager.
class dbITreeStep
{
public:
    virtual ~dbITreeStep() = default;
    virtual void CameraStep(const dispContext& view) = 0;
    virtual void Render() = 0;
    // The tree lists of the drawn and of the chosen traversal.
    virtual void SetTreeLists(sgTraversal* drawn, sgTraversal* chosen) = 0;
    // After a full reset: reloads the scene's level-of-detail objects.
    virtual void PostReset() = 0;
};

// The shadow manager.
class dbIShadowStep
{
public:
    virtual ~dbIShadowStep() = default;
    virtual void RenderShadowMaps(s32 sceneType, const dispContext& view) = 0;
    virtual void EndFrame(const mgCamera& camera) = 0;
};

// The water.
class dbIWaterStep
{
public:
    virtual ~dbIWaterStep() = default;
    // Whether a mega-shot runs, with its tile projection then (null otherwise).
    virtual void SetMegaShot(bool on, const mmMatrix44* projection) = 0;
    // The scene below root (the frame's scene root) reflected from the frame's camera.
    virtual void RenderReflection(const dispContext& view, sgGraphEngine& engine, const sgNodePtr& root) = 0;
};

// The miniquads manager.
class dbIMiniquadStep
{
public:
    virtual ~dbIMiniquadStep() = default;
    // Both entries (characters and other objects) off, their switch-over distance set to
    // that value (and its square).
    virtual void SwitchOff(f32 distance) = 0;
};

// The night-and-day manager.
class dbINightDayStep
{
public:
    virtual ~dbINightDayStep() = default;
    virtual f32 GetDayLength() const = 0;
    virtual void SetTimeOfDay(f32 time) = 0;
};

// The effect manager.
class dbIEffectStep
{
public:
    virtual ~dbIEffectStep() = default;
    virtual void Update(f32 realFrameTime) = 0;
    virtual void Reset() = 0;
};

// A debug or overlay drawing of the frame.
class dbIOverlayStep
{
public:
    virtual ~dbIOverlayStep() = default;
    virtual void Draw(const cglTimeDesc& time) = 0;
};

// The render-settings manager: what the first frame chose, and the file to load.
class dbIRenderSettingsStep
{
public:
    virtual ~dbIRenderSettingsStep() = default;
    virtual void SetUserFile(const oxString& file) = 0;
    virtual void SetHardwareChanged(bool changed) = 0;
    // The benchmark that just ran, for its summary line.
    virtual void SetBenchmark(const mbBenchmark& benchmark) = 0;
    virtual void SetRecommended(s32 level, const oxString& file) = 0;
    // Loads the user file when one is set, else that file.
    virtual void LoadRenderSettings(const oxString& file) = 0;
};

struct dbFrameSteps
{
    dbICullingTreeStep* m_pCullingTree = nullptr;
    dbITreeStep* m_pTrees = nullptr;
    dbIShadowStep* m_pShadows = nullptr;
    dbIWaterStep* m_pWater = nullptr;
    dbIMiniquadStep* m_pMiniquads = nullptr;
    dbINightDayStep* m_pNightDay = nullptr;
    dbIEffectStep* m_pEffects = nullptr;
    // The landscape terraforming manager's debug view (render flag DebugTerraforming).
    dbIOverlayStep* m_pTerraformingDebug = nullptr;
    // The construction manager's site drawing.
    dbIOverlayStep* m_pConstructionSites = nullptr;
    dbIRenderSettingsStep* m_pRenderSettings = nullptr;
    // The camera display data creator, added to the graphics root at Ignite.
    ggManager::CameraDataCreator m_pfnCameraDataCreator = nullptr;
};
