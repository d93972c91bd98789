// The display manager's frames: the tick, the first-frame render-settings choice, the
// rendered frame with its double-buffered culling, and the frame of the interface alone.

#include "cbGlobalSettings.h"
#include "cglTimeDesc.h"
#include "dbDisplayManager.h"

#include "ggTraversalPriorityDepthFirst.h"
#include "ggWater.h"
#include "gtTextEntryList.h"
#include "gtTextManager.h"
#include "oxStreamBin.h"
#include "slvCoLevel.h"
#include "slvLevelManager.h"
#include "dbRenderPassManager.h"
#include "dbBuildingDisplayManager.h"
#include "dbScreenshotManager.h"
#include "dlvLevelManager.h"
#include "dlvTerraformingManager.h"
#include "diIconManager.h"
#include "dltLayoutManager.h"
#include "dsDisplayTraversal.h"
#include "dsSceneManager.h"
#include "dsfSurfaceManager.h"
#include "dtLodTransportManager.h"
#include "dtTransportRouteManager.h"
#include "sclCollisionManager.h"
#include "stPathfinder.h"
#include "stTransportManager.h"
#include "ggRenderFlags.h"
#include "mgDeviceContextLock.h"
#include "mgEngineDx.h"
#include "mgShape3D.h"
#include "mmAABB.h"
#include "mgStats.h"
#include "mpColor.h"
#include "oxLog.h"
#include "sgRenderContext.h"
#include "sgTraversal.h"

namespace
{
class dbVisibilityJob : public oxJob
{
public:
    explicit dbVisibilityJob(dbDisplayManager* manager) : m_pManager(manager) {}
    bool Run() override
    {
        m_pManager->UpdateVisibility();
        return true;
    }

private:
    dbDisplayManager* m_pManager;
};
} // namespace

bool dbDisplayManager::s_DrawsWorld(s32 sceneType, s32 viewState)
{
    if (sceneType != sbESceneType_GAME)
        return true;
    switch (viewState)
    {
    case dbViewState_UNKNOWN:
    case dbViewState_SCREENGENERIC:
    case dbViewState_LOADING:
    case dbViewState_MENULOADSAVE:
    case dbViewState_COUNT:
        return false;
    default:
        return true;
    }
}

void dbDisplayManager::ApplyLevelWater()
{
    const slvLevelManager* ground = slvLevelManager::s_FindInstance();
    const slvCoLevel* level = ground ? ground->GetLevelComponent() : nullptr;
    ggWater* water = m_pGraphics ? m_pGraphics->GetWater() : nullptr;
    if (!level || !water || !water->GetState())
        return;
    if (level == m_pWaterLevel && level->GetWaterRecordCount() == m_uWaterRecords)
        return;
    m_pWaterLevel = level;
    m_uWaterRecords = level->GetWaterRecordCount();
    const std::string& record = level->GetWaterRecord();
    if (record.empty())
        return;
    oxStreamBin in;
    in.CopyFromBuffer(record.data(), (u32)record.size());
    in.Seek(0, oxStreamBin::E_SEEK_BEGIN);
    in.SetSerializeMode(oxStreamIO::E_IO_READ);
    // A refused record is an Error of the water's own and leaves the water as it was.
    const ggWaterStatePtr state = water->GetState();
    if (state->Serialize(in))
        OX_INFO("DISPLAY", "dbDisplayManager: the level's water is applied (present %u, height %g m, sides %u)",
                (u32)state->m_uPresent, (double)state->m_fHeight, state->m_uExtensionFlags);
}

void dbDisplayManager::OnUpdate(const cglTimeDesc& time)
{
    ApplyLevelWater();
    if (m_pGraphics)
        m_pGraphics->Update(time.m_bPaused, time.m_fRasterDelta[1]);
    if (diIconManager* icons = GetIconManager(); icons && !time.m_bPaused)
        icons->Update(time.m_fRasterDelta[1]);
    if (dbBuildingDisplayManager* buildings = GetBuildingDisplay())
        buildings->Update(time);
    if (m_pRenderPasses)
        m_pRenderPasses->Update(time);
    if (dltLayoutManager* layouts = GetLayoutManager())
        layouts->Update(time);
    // The active route blinks in real time, paused or not: the interface points at it.
    if (dtTransportRouteManager* routes = dtTransportRouteManager::s_FindInstance())
        routes->Update(time);
    if (dsSceneManager* scenes = GetSceneManager())
        if (gsScenePtr game = scenes->GetGameScene())
            game->UpdateCullingTree();
}

void dbDisplayManager::OnFrame(const cglTimeDesc& time)
{
    m_pCurrentTime = &time;
    if (m_bFirstFrame)
    {
        m_bFirstFrame = false;
        ChooseRenderSettings();
    }
    if (!dbDisplayLinks::s_Get().Minimised())
    {
        Render(time);
        // A mega-shot renders all its tiles now, one per render; each render ends a tile, and
        // the shooter stops after the last one or at a tile it cannot take.
        while (dbScreenshotManager* shots = GetScreenshotManager())
        {
            if (!shots->IsMegaShooterWorking())
                break;
            Render(time);
        }
    }
    m_pCurrentTime = nullptr;
}

void dbDisplayManager::WaitForVisibilityJob()
{
    // The pool's drain blocks on its idle condition and wakes as the last job ends: waiting by
    // one-millisecond sleeps cost a frame a whole millisecond or more for a cull that is done
    // well before. Only this thread queues jobs, so none is refused while it drains; the pool
    // accepts again below.
    if (m_WorkerPool.GetPendingCount() > 0)
        m_WorkerPool.Drain();
    if (!m_WorkerPool.IsAccepting())
        m_WorkerPool.Resume();
}

void dbDisplayManager::ClearSceneTraversals()
{
    WaitForVisibilityJob();
    if (const sgGraphEnginePtr engine = GetSceneObject())
        engine->ClearTraversals();
}

void dbDisplayManager::TakeCullingInputs(bool drawQueue)
{
    m_bNextDrawQueue = drawQueue;
    dbScreenshotManager* shots = GetScreenshotManager();
    mgCamera camera;
    if (shots && shots->IsCapturing())
        m_NextCamera = shots->GetCaptureCamera();
    else if (dbDisplayLinks::s_Get().ActiveCamera(camera))
        m_NextCamera = camera;
    m_iNextScene = GetCurrentSceneType();
}

void dbDisplayManager::UpdateVisibility()
{
    dsSceneManager* scenes = GetSceneManager();
    sgGraphEnginePtr engine = GetSceneObject();
    if (!scenes || !engine)
        return;
    // Scene-node insertions and removals asked meanwhile wait until the cull is done.
    dbICullingTreeStep* tree = m_Steps.m_pCullingTree;
    if (tree)
        tree->BeginUpdate();
    // The road list is the chosen traversal's too: it holds the roads of one cull, not of
    // every cull since the last reset.
    if (sgTraversal* chosen = engine->GetTraversal1())
    {
        chosen->Clear();
        if (auto* display = dynamic_cast<dsDisplayTraversal*>(chosen))
            display->ClearRoadList();
        // A frame that draws nothing needs no draw queue: bucketing the meshes was a third of
        // its cull.
        if (auto* list = dynamic_cast<ggTraversalPriorityDepthFirst*>(chosen))
            list->SetDrawQueue(m_bNextDrawQueue);
    }
    m_GameCamera = m_NextCamera;
    if (!ggRenderFlagOn(ggERenderFlag_LockFrustum, false) || !m_Frustum.m_bBuilt)
    {
        m_Frustum.Build(m_GameCamera);
        if (m_pRenderPasses)
            m_pRenderPasses->SetFrustum(m_Frustum);
    }
    // The far-road cells know their distance to this cull's camera before the roads are met.
    if (dtLodTransportManager* lod = dtLodTransportManager::s_FindInstance())
        lod->UpdateCells(m_GameCamera.m_Position);
    const gsScenePtr scene = scenes->GetScene(m_iNextScene);
    if (scene && scene->GetRoot())
    {
        if (m_pGraphics)
        {
            sgCullContext& context = m_pGraphics->GetCullContext();
            context.SetCamera(m_GameCamera);
            context.m_Frustum = m_Frustum.m_Frustum;
            engine->CullWithContext(context, ggRenderFlagOn(ggERenderFlag_CullingKdTree, true), scene->GetRoot());
        }
        else
            engine->Cull(m_GameCamera, true, scene->GetRoot());
    }
    m_VisibilitySignal();
    if (tree)
        tree->EndUpdate();
    m_uVisibilityRuns.fetch_add(1);
}

void dbDisplayManager::SwapTraversals()
{
    sgGraphEnginePtr engine = GetSceneObject();
    if (!engine)
        return;
    engine->SwapTraversals();
    if (m_pRenderPasses)
        m_pRenderPasses->SetDrawnTraversal(engine->GetTraversal2());
    if (m_Steps.m_pTrees)
        m_Steps.m_pTrees->SetTreeLists(engine->GetTraversal2(), engine->GetTraversal1());
    if (m_pGraphics)
    {
        sgCullContext& context = m_pGraphics->GetCullContext();
        context.m_pTraversal = engine->GetTraversal1();
        // The frame's instanced objects are listed in the traversal being filled.
        auto* list = dynamic_cast<ggTraversalPriorityDepthFirst*>(engine->GetTraversal1());
        context.m_pObjectList = list ? &list->GetList(ggTraversalPriorityDepthFirst::E_LIST_OBJECTS) : nullptr;
    }
}

void dbDisplayManager::DrawLockedFrustum()
{
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    mgShape3D* shapes = engine ? engine->GetShape3D() : nullptr;
    ++m_Counts.m_uFrustumDrawn;
    if (!shapes)
        return;
    // The corners are world positions.
    engine->SetWorldMatrix(mmMatrix44(true));
    const mgColor colour(k_FrustumColour[0], k_FrustumColour[1], k_FrustumColour[2], k_FrustumColour[3]);
    const P3f* c = m_Frustum.m_aCorners;
    for (u32 i = 0; i < 4; ++i)
    {
        shapes->DrawLine(c[i], c[(i + 1) % 4], colour);
        shapes->DrawLine(c[4 + i], c[4 + (i + 1) % 4], colour);
        shapes->DrawLine(c[i], c[4 + i], colour);
    }
}

void dbDisplayManager::Render(const cglTimeDesc& time)
{
    WaitForVisibilityJob();
    mgDeviceContextLock lock;
    ++m_Counts.m_uFrames;
    SwapTraversals();
    dbDisplayLinks& links = dbDisplayLinks::s_Get();
    const dbFrameSteps& steps = m_Steps;
    const s32 sceneType = GetCurrentSceneType();
    const bool world = s_DrawsWorld(sceneType, links.ViewState());
    if (!DrawsFrame())
    {
        UpdateUndrawnFrame(world);
        return;
    }
    m_bDrawRequested = false;
    dbScreenshotManager* shots = GetScreenshotManager();
    if (shots)
        shots->BeginFrame();

    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    if (engine)
    {
        if (mgStats* stats = engine->GetStats())
            stats->ResetCounters();
        if (DeviceContext* device = engine->GetDeviceContext())
        {
            const f32 clear[4] = {k_ClearColour[0] / 255.f, k_ClearColour[1] / 255.f, k_ClearColour[2] / 255.f,
                                  k_ClearColour[3] / 255.f};
            device->Clear(clear, 1.f, 0);
        }
        engine->BeginScene(false);
    }
    sgGraphEnginePtr graph = GetSceneObject();

    // Capture mode culls on the main thread with the capture camera and does not present.
    const bool capture = shots && shots->IsCapturing();
    const bool megaShot = shots && shots->IsMegaShotInProgress();
    const bool queueJob = !capture && m_uForceSyncVisibility == 0;
    m_uForceSyncVisibility = 0;

    const bool displayRender = ggRenderFlagOn(ggERenderFlag_DisplayRender, true);
    mgShape3D* shapes = nullptr; // the debug-shape batch, open while the world is rendered
    // The first drawn frame after undrawn ones culls from the camera it is drawn with, taken
    // now: the undrawn frames' culls filled no draw queue and used the camera of their time.
    const bool afterUndrawn = m_bPreviousUndrawn && !capture;
    m_bPreviousUndrawn = false;
    if (displayRender)
    {
        if (m_pGraphics)
            m_pGraphics->PreRender();
        if (afterUndrawn)
            CullUnlessQueued(queueJob, true);
        mgCamera camera = capture ? shots->GetCaptureCamera() : m_GameCamera;
        // The video recorder records this camera, or a playback moves it before it is used.
        if (shots)
            shots->FeedVideoRecorder(camera, time.m_fDeltaTime);
        camera.UpdateMatrices();
        ApplyCamera(camera, engine);
        if (megaShot && steps.m_pMiniquads)
            steps.m_pMiniquads->SwitchOff(10000.f);
        if (!afterUndrawn)
            CullUnlessQueued(queueJob, true);

        const mmMatrix44 tileProjection = megaShot ? shots->GetTileProjection() : mmMatrix44(true);
        if (megaShot && engine)
            engine->SetProjMatrix(tileProjection);
        const bool drawWorld = world && graph && m_pDispContext;
        if (drawWorld && m_pRenderPasses)
            m_pRenderPasses->BeginFrame(*m_pDispContext);
        if (drawWorld && steps.m_pTrees)
            steps.m_pTrees->CameraStep(*m_pDispContext);
        if (drawWorld && sceneType != sbESceneType_EARTHVIEW && steps.m_pShadows)
            steps.m_pShadows->RenderShadowMaps(sceneType, *m_pDispContext);
        if (steps.m_pWater)
        {
            steps.m_pWater->SetMegaShot(megaShot, megaShot ? &tileProjection : nullptr);
            if (drawWorld && sceneType == sbESceneType_GAME)
            {
                // The scene the frame's cull walked, culled again through the mirror.
                const gsScenePtr reflected = GetSceneManager()->GetScene(sceneType);
                steps.m_pWater->RenderReflection(*m_pDispContext, *graph,
                                                 reflected ? reflected->GetRoot() : sgNodePtr());
            }
        }
        if (engine)
            camera.Activate();
        if (megaShot && engine)
            engine->SetProjMatrix(tileProjection);
        if (drawWorld)
        {
            ++m_Counts.m_uWorldFrames;
            if (m_pRenderPasses && engine)
            {
                sgRenderContext context;
                const gsScenePtr scene = GetSceneManager()->GetScene(sceneType);
                graph->RenderPasses(context, m_pRenderPasses->GetPassList(), graph->GetTraversal2(),
                                    scene ? scene->GetRoot() : sgNodePtr());
            }
        }
        shapes = engine ? engine->GetShape3D() : nullptr;
        if (shapes)
            shapes->DrawLineBegin();
        if (steps.m_pCullingTree && ggRenderFlagOn(ggERenderFlag_ShowKdTree, false))
            steps.m_pCullingTree->Draw();
        if (steps.m_pTrees)
            steps.m_pTrees->Render();
        if (drawWorld && m_pRenderPasses)
            m_pRenderPasses->EndFrame(*m_pDispContext);
        if (sceneType != sbESceneType_EARTHVIEW && steps.m_pShadows)
            steps.m_pShadows->EndFrame(camera);
        if (world && ggRenderFlagOn(ggERenderFlag_RenderSim, true))
            DrawSimulationOverlays(time, shapes);
        if (ggRenderFlagOn(ggERenderFlag_LockFrustum, false))
            DrawLockedFrustum();
    }
    // The debug steps run whether the world is rendered or not.
    if (links.m_pfnLiveContextDebug && ggRenderFlagOn(ggERenderFlag_DebugLiveContext, false))
        links.m_pfnLiveContextDebug();
    // The path finder's statistics run, and are reported on screen, while its switch is on.
    if (stPathfinder* pathfinder = stPathfinder::s_FindInstance())
        pathfinder->ShowStats(ggRenderFlagOn(ggERenderFlag_DebugPathFinder, false));
    if (shapes)
        shapes->DrawLineEnd();
    if (links.m_pfnInterfaceDraw && links.InterfaceShown() && ggRenderFlagOn(ggERenderFlag_ShowUI, true) &&
        !(shots && shots->HidesInterface()))
    {
        links.m_pfnInterfaceDraw();
        ++m_Counts.m_uInterfaceDrawn;
    }
    if (engine)
        engine->EndScene();
    if (queueJob)
    {
        // The camera as the frame leaves it: the job must not read what the main loop moves.
        TakeCullingInputs(true);
        m_WorkerPool.AddJob(oxJobPtr(new dbVisibilityJob(this)));
        ++m_Counts.m_uJobsQueued;
    }
    m_bPreviousDrawQueue = queueJob;
    if (shots)
        shots->EndFrame();
    if (!capture)
    {
        if (engine)
            engine->Present();
        ++m_Counts.m_uPresents;
    }
}

void dbDisplayManager::ApplyCamera(mgCamera& camera, mgEngineDx* engine)
{
    if (engine)
    {
        engine->SetViewMatrix(camera.m_View);
        engine->SetProjMatrix(camera.m_Projection);
    }
    if (m_pDispContext)
        m_pDispContext->SetCamera(camera);
    ++m_Counts.m_uCameraApplied;
}

void dbDisplayManager::CullUnlessQueued(bool queueJob, bool drawn)
{
    // The job an undrawn frame queued filled no draw queue: a drawn frame culls again.
    if (!queueJob || !m_bPreviousQueued || (drawn && !m_bPreviousDrawQueue))
    {
        TakeCullingInputs(drawn);
        UpdateVisibility();
        SwapTraversals();
        ++m_Counts.m_uSyncCulls;
    }
    m_bPreviousQueued = queueJob;
}

bool dbDisplayManager::DrawsFrame() const
{
    if (m_eHeadlessDraw == dbEHeadlessDraw_ALWAYS || m_bDrawRequested || dbDisplayLinks::s_Get().WindowShown())
        return true;
    const dbScreenshotManager* shots = GetScreenshotManager();
    return shots && shots->IsPictureDue();
}

void dbDisplayManager::UpdateUndrawnFrame(bool world)
{
    ++m_Counts.m_uUndrawn;
    m_bPreviousUndrawn = true;
    const bool queueJob = m_uForceSyncVisibility == 0;
    m_uForceSyncVisibility = 0;
    if (ggRenderFlagOn(ggERenderFlag_DisplayRender, true))
    {
        // The camera and the visibility move on as in a drawn frame, so that the frame a picture
        // is taken of culls and draws what it would have after drawn frames.
        mgCamera camera = m_GameCamera;
        camera.UpdateMatrices();
        ApplyCamera(camera, mgEngineDx::s_GetInstance());
        CullUnlessQueued(queueJob, false);
        // The trees choose their levels of detail from the camera and empty their lists for the
        // next cull, as a drawn frame has them do around its passes.
        if (m_Steps.m_pTrees)
        {
            if (world && GetSceneObject() && m_pDispContext)
                m_Steps.m_pTrees->CameraStep(*m_pDispContext);
            m_Steps.m_pTrees->Render();
        }
        if (m_pRenderPasses)
            m_pRenderPasses->DiscardFrame();
    }
    if (stPathfinder* pathfinder = stPathfinder::s_FindInstance())
        pathfinder->ShowStats(ggRenderFlagOn(ggERenderFlag_DebugPathFinder, false));
    if (queueJob)
    {
        TakeCullingInputs(false);
        m_WorkerPool.AddJob(oxJobPtr(new dbVisibilityJob(this)));
        ++m_Counts.m_uJobsQueued;
    }
    m_bPreviousDrawQueue = false;
}

void dbDisplayManager::s_DrawDebugBox(const P3f& min, const P3f& max, const u8 (&rgba)[4], void* renderContext)
{
    if (mgShape3D* shapes = static_cast<mgShape3D*>(renderContext))
        shapes->DrawAABox(mmAABB(min, max), mgColor(rgba[0], rgba[1], rgba[2], rgba[3]));
}

void dbDisplayManager::s_DrawDebugText(const P3f& position, const mgColor& color, const char* text)
{
    const gtTextManager* texts = gtTextManager::s_GetInstance();
    if (gtTextEntryList* queue = texts && text ? texts->GetQueue(0) : nullptr)
        queue->Add(position, color, text);
}

void dbDisplayManager::DrawSimulationOverlays(const cglTimeDesc& time, mgShape3D* shapes)
{
    const dbFrameSteps& steps = m_Steps;
    if (steps.m_pTerraformingDebug && ggRenderFlagOn(ggERenderFlag_DebugTerraforming, false))
        steps.m_pTerraformingDebug->Draw(time);
    if (stTransportManager* transport = stTransportManager::s_FindInstance(); transport && shapes)
        transport->DebugRender(*shapes);
    if (sclCollisionManager* collisions = sclCollisionManager::s_FindInstance())
        collisions->Render(shapes);
    if (steps.m_pConstructionSites)
        steps.m_pConstructionSites->Draw(time);
    if (dlvLevelManager* level = GetLevelManager(); level && level->GetTerraformingManager())
        level->GetTerraformingManager()->Render(time);
    if (dsfSurfaceManager* surfaces = GetSurfaceManager(); surfaces && m_pDispContext)
        surfaces->RenderOverlays(*m_pDispContext);
    if (const dbDisplayLinks::InterfaceUpdateFn interface3D = dbDisplayLinks::s_Get().m_pfnInterface3D)
        interface3D(time);
}

void dbDisplayManager::RenderInterfaceOnly()
{
    dbDisplayLinks& links = dbDisplayLinks::s_Get();
    cglTimeDesc time;
    time.m_fDeltaTime = 0.5f;
    if (links.m_pfnInterfaceUpdate)
        links.m_pfnInterfaceUpdate(time);
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    const bool began = engine && !engine->IsInScene();
    if (began)
        engine->BeginScene(false);
    if (links.m_pfnInterfaceDraw && links.InterfaceShown() && ggRenderFlagOn(ggERenderFlag_ShowUI, true))
    {
        links.m_pfnInterfaceDraw();
        ++m_Counts.m_uInterfaceDrawn;
    }
    if (began)
        engine->EndScene();
    if (engine)
        engine->Present();
    ++m_Counts.m_uPresents;
}
