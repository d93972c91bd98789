#pragma once
// The display domain: the domain manager the controller drives, linked to the view and the
// simulation. It owns the display sub-managers (created by Init in a fixed order), the
// graphics root and the display context; it picks the render-settings file from the hardware
// benchmark on the first frame, advances the display on every tick, and renders a frame each
// time the scheduler calls its frame handler. The culling of the next frame runs on its own
// worker ("dbDisplayManager", one thread) while the main loop goes on.
#include <atomic>
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>
#include <boost/signals2/connection.hpp>
#include <boost/signals2/signal.hpp>

#include "cmDomainManager.h"
#include "cmManagerInstance.h"
#include "dbCullingFrustum.h"
#include "dbDisplayLinks.h"
#include "dbFrameSteps.h"
#include "dispContext.h"
#include "dsDisplayMode.h"
#include "ggManager.h"
#include "mgCamera.h"
#include "oxEnumText.h"
#include "oxString.h"
#include "oxThreadPool.h"
#include "sbScene.h"

class mgEngineDx;
class vbViewManager;
class sbSimManager;
class cglTimeDesc;
class mbBenchmark;
struct mbMachineFacts;
struct cbSettingTable;
class dsSceneManager;
class dbRenderPassManager;
class dbCullingTreeStep;
class dbTreeStep;
class dbShadowStep;
class dbTerraformingDebugStep;
class dbWaterStep;
class slvCoLevel;
class dbCursorManager;
class dbEditorDisplayManager;
class dbBuildingDisplayManager;
class dlaLayerDisplayManager;
class dlActorManager;
class dlvLevelManager;
class dbScreenshotManager;
class dtTransportManager;
class dsfSurfaceManager;
class dtrTrackManager;
class diIconManager;
class dltLayoutManager;
class diBusIconManager;
class dbTerraformDisplayManager;
struct dbPickHit;
struct mgRay;
class mgShape3D;

// What a frame without a window on a display draws ("Render/HeadlessDraw"): only the frames a
// picture is taken of (ONDEMAND), or every frame as with a window (ALWAYS).
enum dbEHeadlessDraw : u8
{
    dbEHeadlessDraw_ONDEMAND = 0,
    dbEHeadlessDraw_ALWAYS,
};

// The display sub-managers, in the order Init creates them.
enum dbESubManager : u32
{
    dbESubManager_SCENE = 0,
    dbESubManager_CURSOR,
    dbESubManager_EDITOR,
    dbESubManager_BUILDING,
    dbESubManager_LAYER,
    dbESubManager_LIVE,
    dbESubManager_LEVEL,
    dbESubManager_SCREENSHOT,
    dbESubManager_TRANSPORT,
    dbESubManager_SURFACE,
    dbESubManager_TRACK,
    dbESubManager_ICON,
    dbESubManager_LAYOUT,
    dbESubManager_BUSICON,
    dbESubManager_TERRAFORM, // created by Ignite
    dbESubManager_COUNT
};

// What the first frame chose for the render settings, kept until the render-settings
// manager takes it.
struct dbRenderSettingsChoice
{
    oxString m_sUserFile; // "Application/RenderSettings" when it is not "none"
    bool m_bHardwareChanged = false;
    bool m_bBenchmarkRan = false;
    s32 m_iLevel = -1;           // 0 HIGH, 1 MEDIUM, 2 LOW; -1 when the benchmark failed
    oxString m_sRecommendedFile; // the file of the recommended level
    oxString m_sCandidateFile;   // handed to the loading
    oxString m_sLoadedFile;      // the user file when set, else the candidate
    bool m_bChosen = false;
};

// What the frames did, for the statistics overlay and the tests.
struct dbFrameCounts
{
    u32 m_uFrames = 0;         // Render calls
    u32 m_uWorldFrames = 0;    // frames that drew the 3D world
    u32 m_uSyncCulls = 0;      // visibility updates run on the main thread by Render
    u32 m_uJobsQueued = 0;     // visibility jobs handed to the pool
    u32 m_uVisibilityRuns = 0; // visibility updates, on any thread
    u32 m_uCameraApplied = 0;  // frames that took a camera
    u32 m_uFrustumDrawn = 0;   // frames that drew the locked frustum
    u32 m_uInterfaceDrawn = 0; // frames that drew the interface
    u32 m_uPresents = 0;       // frames presented
    u32 m_uUndrawn = 0;        // frames that updated the display without drawing it
};

class dbDisplayManager : public cmDomainManager, public cmManagerInstance<dbDisplayManager>
{
public:
    static constexpr const char* s_szInstanceName = "dbDisplayManager";
    static constexpr const char* s_szInstanceModule = "DISPLAY";

    dbDisplayManager(); // name "dbDisplayManager"
    ~dbDisplayManager() override;

    // The settings the display manager reads.
    static cbSettingTable s_GetSettings();
    // The class property set: "Render/DisplayMode".
    CM_DECLARE_MANAGER_PROPERTIES(dbDisplayManager)

    // Stores the simulation manager, the view manager, itself and the camera link.
    void SetDomainLinks(vbViewManager* view, sbSimManager* sim);
    vbViewManager* GetViewManager() const { return m_pViewManager; }
    sbSimManager* GetSimManager() const { return m_pSimManager; }
    // The switch that the interface's "ProfilerFPS" action toggles; off at start.
    void SetProfilerSwitch(bool on) { m_bProfilerSwitch = on; }
    bool GetProfilerSwitch() const { return m_bProfilerSwitch; }
    // The redraw request: set by the zoning road maps once they have produced roads, so that
    // whoever draws on request knows the placement changed; cleared by its reader.
    void SetRedrawRequest(bool on) { m_bRedrawRequest = on; }
    bool IsRedrawRequested() const { return m_bRedrawRequest; }
    dbDisplayManager* GetDisplayManager() const { return m_pSelf; }

    // ---- Life cycle: each step runs to the end and answers the AND of its parts.
    void OnNotify(s32 type, s32 param, void* data) override;
    bool Init() override;
    bool Exit() override;
    bool Ignite(const cmIgniteContext& context) override;
    bool Stop() override;
    bool Serialize(oxStreamIO& stream, cbSave& save) override;
    bool SceneSerialize(oxStreamIO& stream, cbSave& save) override;
    // Answers true whatever the sub-managers answer; each false one is logged.
    bool CanSave(s32 sceneType) override;
    bool Reset(s32 partial) override;

    // ---- Frames
    void OnUpdate(const cglTimeDesc& time);
    // The current level's water record handed to the graphics' water once per level record.
    void ApplyLevelWater();
    void OnFrame(const cglTimeDesc& time);
    // One frame. Its draw passes and present run when DrawsFrame answers true; otherwise only
    // what a later picture depends on is brought up to date (the camera, the visibility and its
    // job, the trees' levels of detail), and the frame counts as undrawn. An undrawn frame's
    // visibility fills no draw queue, only what is read between frames (the visibility flags,
    // the levels of detail, the building, road and object lists the layouts and the live
    // contexts read); the first drawn frame after it culls from its own camera before drawing.
    void Render(const cglTimeDesc& time);
    void RenderInterfaceOnly();
    void ChooseRenderSettings();
    // Copies the camera manager's active camera and the current scene type for the next
    // visibility update (main thread: the job must not read what the main loop changes).
    // Hands the frame's camera to the engine (when there is one) and the display context.
    void ApplyCamera(mgCamera& camera, mgEngineDx* engine);
    // Culls on this thread unless this frame and the one before both queue the visibility job
    // and, for a drawn frame, the job queued before fills the draw queue.
    void CullUnlessQueued(bool queueJob, bool drawn);
    // Also whether the next visibility update fills the draw queue (a frame to be drawn).
    void TakeCullingInputs(bool drawQueue = true);
    // Culls the current scene from the camera last taken.
    void UpdateVisibility();
    void SwapTraversals();
    // Forwards to the cursor display with the current scene; false without one.
    bool Pick(const mgRay& ray, std::vector<dbPickHit>& hits);

    // The collaborators of the graphics layer the tick and the frame call; null entries are
    // skipped. The camera data creator joins the graphics root at the next Ignite.
    void SetFrameSteps(const dbFrameSteps& steps) { m_Steps = steps; }
    const dbFrameSteps& GetFrameSteps() const { return m_Steps; }

    // Whether the next frame is drawn: with the main window shown or "Render/HeadlessDraw" at
    // "always", every frame; otherwise the frames a picture is due in (a shot, a mega-shot's
    // tiles, the video recorder) and those asked for with RequestDrawnFrame.
    bool DrawsFrame() const;
    // The caller reads the next frame's pixels: it is drawn and presented whatever the window.
    void RequestDrawnFrame() { m_bDrawRequested = true; }
    void SetHeadlessDraw(dbEHeadlessDraw mode) { m_eHeadlessDraw = mode; }
    dbEHeadlessDraw GetHeadlessDraw() const { return m_eHeadlessDraw; }
    // The machine the hardware benchmark compares with its record and measures: the graphics
    // adapter is named by the renderer and driver of the drawing back end (tfD3D11DrawingAdapter;
    // the engine's adapter is the stand-in's, the same on every machine), so that the record kept
    // in the local application-data folder is reused on the same graphics hardware and driver and
    // measured again on other ones. Empty: nothing draws, the engine's adapter stands.
    static mbMachineFacts s_BenchmarkMachine(const std::string& drawingAdapter);
    // "ondemand" or "always" (without case); false for anything else, out untouched.
    static bool s_ParseHeadlessDraw(const char* text, dbEHeadlessDraw& out);

    // The zoning tools' request: the next frame culls on the main thread.
    void ForceSynchronousVisibility() { m_uForceSyncVisibility = 1; }
    u8 GetForceSynchronousVisibility() const { return m_uForceSyncVisibility; }
    boost::signals2::connection ConnectVisibility(const boost::signals2::signal<void()>::slot_type& slot)
    {
        return m_VisibilitySignal.connect(slot);
    }

    // ---- Accessors
    dbCursorManager* GetCursorDisplay() const;
    dsSceneManager* GetSceneManager() const;
    dlvLevelManager* GetLevelManager() const;
    dlaLayerDisplayManager* GetLayerDisplayManager() const;
    dtrTrackManager* GetTrackManager() const;
    dbEditorDisplayManager* GetEditorDisplay() const;
    dbBuildingDisplayManager* GetBuildingDisplay() const;
    dlActorManager* GetActorManager() const;
    dbScreenshotManager* GetScreenshotManager() const;
    dtTransportManager* GetTransportManager() const;
    dsfSurfaceManager* GetSurfaceManager() const;
    diIconManager* GetIconManager() const;
    dltLayoutManager* GetLayoutManager() const;
    diBusIconManager* GetBusIconManager() const;
    dbTerraformDisplayManager* GetTerraformDisplay() const;
    dbRenderPassManager* GetRenderPassManager() const { return m_pRenderPasses; }
    cmBaseManager* GetSubManager(dbESubManager which) const
    {
        return which < dbESubManager_COUNT ? m_apSub[which] : nullptr;
    }
    const dbCullingFrustum& GetFrustum() const { return m_Frustum; }
    ggManagerPtr GetGraphicsManager() const { return m_pGraphics; }
    dispContextPtr GetDispContext() const { return m_pDispContext; }
    sgGraphEnginePtr GetSceneObject() const;
    // Empties the scene object's two traversals once the visibility job, which fills one of them
    // on the worker thread, has finished.
    void ClearSceneTraversals();
    // Returns once the visibility job of the worker thread has finished: its cull fills the
    // traversals and hands the shown balloons and billboards to their shared managers, which
    // whoever draws them outside the frame must not touch meanwhile.
    void WaitForVisibilityJob();
    // The scene manager's current scene, -1 without a scene manager.
    s32 GetCurrentSceneType() const;
    dbEDisplayMode GetDisplayMode() const { return m_eDisplayMode; }
    const cglTimeDesc* GetCurrentTime() const { return m_pCurrentTime; }
    const mgCamera& GetGameCamera() const { return m_GameCamera; }
    const dbRenderSettingsChoice& GetRenderSettingsChoice() const { return m_RenderSettings; }
    dbFrameCounts GetFrameCounts() const;
    oxThreadPool& GetWorkerPool() { return m_WorkerPool; }

    // The level and the file of a recommended config ("HIGH", "MEDIUM", else LOW; no case).
    static const char* s_RecommendedFile(const char* config, s32& level);
    // Whether the frame draws the 3D world for that scene and view state.
    static bool s_DrawsWorld(s32 sceneType, s32 viewState);
    // The simulation's debug boxes (axis-aligned, colour as red, green, blue, alpha)
    // on the shape drawer the frame gives as render context; nothing without one.
    static void s_DrawDebugBox(const P3f& min, const P3f& max, const u8 (&rgba)[4], void* renderContext);
    // The simulation's debug labels: the text, as it stands (never a format), queued on the 3D
    // text manager's debug channel at the position; nothing without a text manager.
    static void s_DrawDebugText(const P3f& position, const mgColor& color, const char* text);
    // The colour of the locked frustum's lines.
    static constexpr u8 k_FrustumColour[4] = {255, 128, 188, 128};
    // The clear colour of every frame.
    static constexpr u8 k_ClearColour[4] = {8, 14, 20, 0};

protected:
    // The sub-manager of that slot, newly allocated (null when it cannot be made).
    virtual cmBaseManager* CreateSubManager(dbESubManager which);
    virtual dbRenderPassManager* CreateRenderPassManager();
    // Prepares the benchmark before it runs (the machine and clock it reads).
    virtual void PrepareBenchmark(mbBenchmark& benchmark);

private:
    template <class M>
    M* Sub(dbESubManager which) const;
    // A sub-manager step: false, with one log line, when the slot is empty.
    bool Present(dbESubManager which, const char* step) const;
    void DestroySubManager(dbESubManager which, bool& result);
    void DrawLockedFrustum();
    // The part of a frame an undrawn frame keeps.
    void UpdateUndrawnFrame(bool world);
    // The simulation overlays of a frame that draws the world with RenderSim on.
    void DrawSimulationOverlays(const cglTimeDesc& time, mgShape3D* shapes);

    oxThreadPool m_WorkerPool;
    boost::signals2::signal<void()> m_VisibilitySignal;
    dbCullingFrustum m_Frustum;
    sbSimManager* m_pSimManager = nullptr;
    vbViewManager* m_pViewManager = nullptr;
    dbDisplayManager* m_pSelf = nullptr;
    cmBaseManager* m_apSub[dbESubManager_COUNT] = {};
    dbRenderPassManager* m_pRenderPasses = nullptr;
    ggManagerPtr m_pGraphics;
    dispContextPtr m_pDispContext;
    const cglTimeDesc* m_pCurrentTime = nullptr;
    dbEDisplayMode m_eDisplayMode = dbEDisplayMode_NORMAL;
    u8 m_uForceSyncVisibility = 0;

    bool m_bFirstFrame = true; // the render-settings choice is still to run
    // Whether the previous frame queued a visibility job; none before the first frame, which
    // therefore culls on the main thread and draws what its camera sees.
    bool m_bPreviousQueued = false;
    // Whether the job the previous frame queued fills the draw queue (queued by a drawn frame).
    bool m_bPreviousDrawQueue = false;
    bool m_bPreviousUndrawn = false; // the previous frame was not drawn
    bool m_bProfilerSwitch = false;
    bool m_bRedrawRequest = false;
    bool m_bDrawRequested = false;
    dbEHeadlessDraw m_eHeadlessDraw = dbEHeadlessDraw_ONDEMAND;
    mgCamera m_NextCamera;                // taken on the main thread for the next visibility update
    s32 m_iNextScene = sbESceneType_GAME; // the same
    bool m_bNextDrawQueue = true;         // the same
    mgCamera m_GameCamera;                // the camera the last visibility update used
    boost::signals2::connection m_UpdateConnection;
    dbRenderSettingsChoice m_RenderSettings;
    dbFrameSteps m_Steps;
    // The tree step made with the graphics root when no other was set.
    dbCullingTreeStep* m_pCullingTreeStep = nullptr;
    dbTreeStep* m_pTreeStep = nullptr;
    dbWaterStep* m_pWaterStep = nullptr;
    dbShadowStep* m_pShadowStep = nullptr;
    dbTerraformingDebugStep* m_pTerraformingDebugStep = nullptr;
    const slvCoLevel* m_pWaterLevel = nullptr; // the level whose water record was applied
    u32 m_uWaterRecords = 0;
    dbFrameCounts m_Counts;
    std::atomic<u32> m_uVisibilityRuns{0};
};
