// The display manager's frames: the tick, the first-frame render-settings choice, the
// rendered frame with its double-buffered culling, and the frame of the interface alone.
#include <chrono>
#include <thread>

#include "cbGlobalSettings.h"
#include "cglTimeDesc.h"
#include "dbDisplayManager.h"
#include "dbRenderPassManager.h"
#include "dsSceneManager.h"
#include "ggRenderFlags.h"
#include "mgDeviceContextLock.h"
#include "mgEngineDx.h"
#include "mgShape3D.h"
#include "mgStats.h"
#include "mpColor.h"
#include "oxLog.h"
#include "sgRenderContext.h"
#include "sgTraversal.h"

namespace
{
// Carries one UpdateVisibility run to the worker pool. It holds the manager by plain pointer, so
// the manager must outlive every queued job.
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

// Without a flags object the caller's default decides, so each call passes the value that keeps
// normal rendering: false for the frustum lock, true for drawing.
bool FlagOn(ggERenderFlag flag, bool whenNone)
{
    const ggRenderFlags* flags = ggGetRenderFlags();
    return flags ? flags->Get(flag) : whenNone;
}
} // namespace

bool dbDisplayManager::s_DrawsWorld(s32 sceneType, s32 viewState)
{
    // Only the game scene depends on the view state; other scene types are drawn in every state.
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

void dbDisplayManager::OnUpdate(const cglTimeDesc& time)
{
    if (m_pGraphics)
        m_pGraphics->Update(time.m_bPaused, time.m_fRasterDelta[1]);
    if (m_pRenderPasses)
        m_pRenderPasses->Update(time);
    if (dsSceneManager* scenes = GetSceneManager())
        if (gsScenePtr game = scenes->GetGameScene())
            game->UpdateCullingTree();
}

void dbDisplayManager::OnFrame(const cglTimeDesc& time)
{
    // The pointer refers to the caller's object, so it is valid only during this call and is
    // cleared at the end.
    m_pCurrentTime = &time;
    if (m_bFirstFrame)
    {
        m_bFirstFrame = false;
        ChooseRenderSettings();
    }
    // A minimised window skips the whole frame, including the culling job, but the first-frame
    // settings choice above has already been made.
    if (!dbDisplayLinks::s_Get().Minimised())
        Render(time);
    m_pCurrentTime = nullptr;
}

void dbDisplayManager::WaitForVisibilityJob()
{
    // Polls in one-millisecond sleeps until the pool reports nothing pending. The traversals, the
    // game camera and the frustum are shared with the job, so Render must pass here before
    // touching them.
    while (m_WorkerPool.GetPendingCount() > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // A pool that has stopped accepting is resumed, because Render queues its next job there.
    if (!m_WorkerPool.IsAccepting())
        m_WorkerPool.Resume();
}

void dbDisplayManager::TakeCullingInputs()
{
    mgCamera camera;
    // Without an active camera the previous m_NextCamera stays, so culling goes on from the last
    // known view.
    if (dbDisplayLinks::s_Get().ActiveCamera(camera))
        m_NextCamera = camera;
    m_iNextScene = GetCurrentSceneType();
}

// Fills traversal 1 with what the camera sees, while traversal 2 stays untouched for drawing. It
// runs on a worker as a job, or directly inside Render for a synchronous cull. Its camera and
// scene type come from TakeCullingInputs, which must run first.
void dbDisplayManager::UpdateVisibility()
{
    dsSceneManager* scenes = GetSceneManager();
    sgGraphEnginePtr engine = GetSceneObject();
    if (!scenes || !engine)
        return;
    if (sgTraversal* chosen = engine->GetTraversal1())
        chosen->Clear();
    // Render draws with m_GameCamera, so in a queued frame the picture uses the same camera that
    // its visible set was culled with.
    m_GameCamera = m_NextCamera;
    // While the lock flag is on, the last built frustum is kept and the camera can move away from
    // it; the first build happens regardless, so there is always something to lock.
    if (!FlagOn(ggERenderFlag_LockFrustum, false) || !m_Frustum.m_bBuilt)
    {
        m_Frustum.Build(m_GameCamera);
        if (m_pRenderPasses)
            m_pRenderPasses->SetFrustum(m_Frustum);
    }
    const gsScenePtr scene = scenes->GetScene(m_iNextScene);
    if (scene && scene->GetRoot())
    {
        if (m_pGraphics)
        {
            sgCullContext& context = m_pGraphics->GetCullContext();
            context.SetCamera(m_GameCamera);
            // Set after the camera, so a locked frustum is the one used for culling even though
            // the context has the moving camera.
            context.m_Frustum = m_Frustum.m_Frustum;
            engine->CullWithContext(context, FlagOn(ggERenderFlag_CullingKdTree, true), scene->GetRoot());
        }
        else
            engine->Cull(m_GameCamera, true, scene->GetRoot());
    }
    m_VisibilitySignal();
    m_uVisibilityRuns.fetch_add(1);
}

void dbDisplayManager::SwapTraversals()
{
    sgGraphEnginePtr engine = GetSceneObject();
    if (!engine)
        return;
    // After the exchange, traversal 2 holds the latest culling result and traversal 1 is free for
    // the next. The render passes and the cull context keep their own pointers, so both must be
    // set again after each swap.
    engine->SwapTraversals();
    if (m_pRenderPasses)
        m_pRenderPasses->SetDrawnTraversal(engine->GetTraversal2());
    if (m_pGraphics)
        m_pGraphics->GetCullContext().m_pTraversal = engine->GetTraversal1();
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
    // Each turn draws one near edge, one far edge and the edge joining them, 12 lines in all. The
    // modulo closes the loops: i = 3 joins corners 3 and 0, 7 and 4, and 3 and 7.
    for (u32 i = 0; i < 4; ++i)
    {
        shapes->DrawLine(c[i], c[(i + 1) % 4], colour);
        shapes->DrawLine(c[4 + i], c[4 + (i + 1) % 4], colour);
        shapes->DrawLine(c[i], c[4 + i], colour);
    }
}

// Draws the visible set that the previous frame's job prepared, then queues the job for the next
// frame. The order is wait, swap, draw, take the inputs, queue, present.
void dbDisplayManager::Render(const cglTimeDesc& time)
{
    WaitForVisibilityJob();
    // Held until Render returns, so it also covers the interface drawing and Present.
    mgDeviceContextLock lock;
    ++m_Counts.m_uFrames;
    SwapTraversals();
    dbDisplayLinks& links = dbDisplayLinks::s_Get();
    const s32 sceneType = GetCurrentSceneType();
    const bool world = s_DrawsWorld(sceneType, links.ViewState());

    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    if (engine)
    {
        if (mgStats* stats = engine->GetStats())
            stats->ResetCounters();
        if (DeviceContext* device = engine->GetDeviceContext())
        {
            // Colour bytes become fractions: 255 gives 1.0 and 51 gives 0.2.
            const f32 clear[4] = {k_ClearColour[0] / 255.f, k_ClearColour[1] / 255.f, k_ClearColour[2] / 255.f,
                                  k_ClearColour[3] / 255.f};
            device->Clear(clear, 1.f, 0);
        }
        engine->BeginScene(false);
    }
    sgGraphEnginePtr graph = GetSceneObject();

    // Capture mode comes with the screenshot manager's shooters; until then every frame may queue.
    const bool queueJob = m_uForceSyncVisibility == 0;
    m_uForceSyncVisibility = 0;

    const bool displayRender = FlagOn(ggERenderFlag_DisplayRender, true);
    mgCamera camera = m_GameCamera;
    if (displayRender)
    {
        if (m_pGraphics)
            m_pGraphics->PreRender();
        camera.UpdateMatrices();
        if (engine)
        {
            engine->SetViewMatrix(camera.m_View);
            engine->SetProjMatrix(camera.m_Projection);
        }
        if (m_pDispContext)
            m_pDispContext->SetCamera(camera);
        ++m_Counts.m_uCameraApplied;
        // Culls on this thread when no job result can be used. The cull fills traversal 1, so a
        // second swap is needed to bring the new set into traversal 2, which is drawn below.
        if (!queueJob || !m_bPreviousQueued)
        {
            TakeCullingInputs();
            UpdateVisibility();
            SwapTraversals();
            ++m_Counts.m_uSyncCulls;
        }
        m_bPreviousQueued = queueJob;

        const bool drawWorld = world && graph && m_pDispContext;
        if (drawWorld && m_pRenderPasses)
            m_pRenderPasses->BeginFrame(*m_pDispContext);
        if (engine)
            camera.Activate();
        if (drawWorld && m_pRenderPasses && engine)
        {
            ++m_Counts.m_uWorldFrames;
            sgRenderContext context;
            const gsScenePtr scene = GetSceneManager()->GetScene(sceneType);
            // A scene that is missing passes a null root; the visible set still comes from
            // traversal 2.
            graph->RenderPasses(context, m_pRenderPasses->GetPassList(), graph->GetTraversal2(),
                                scene ? scene->GetRoot() : sgNodePtr());
        }
        else if (drawWorld)
            ++m_Counts.m_uWorldFrames;
        mgShape3D* shapes = engine ? engine->GetShape3D() : nullptr;
        // Line batching stays open across EndFrame and the locked frustum, and is closed after
        // both.
        if (shapes)
            shapes->DrawLineBegin();
        if (drawWorld && m_pRenderPasses)
            m_pRenderPasses->EndFrame(*m_pDispContext);
        if (FlagOn(ggERenderFlag_LockFrustum, false))
            DrawLockedFrustum();
        if (shapes)
            shapes->DrawLineEnd();
    }
    if (links.m_pfnInterfaceDraw && links.InterfaceShown() && FlagOn(ggERenderFlag_ShowUI, true))
    {
        links.m_pfnInterfaceDraw();
        ++m_Counts.m_uInterfaceDrawn;
    }
    if (engine)
        engine->EndScene();
    if (queueJob)
    {
        // The camera as the frame leaves it: the job must not read what the main loop moves.
        TakeCullingInputs();
        // Queued after the last use of the traversals in this frame, so culling can overlap
        // Present and the next tick.
        m_WorkerPool.AddJob(oxJobPtr(new dbVisibilityJob(this)));
        ++m_Counts.m_uJobsQueued;
    }
    if (engine)
        engine->Present();
    ++m_Counts.m_uPresents;
    (void)time;
}

// Shows a frame without the world: there is no culling, no traversal swap and no queued job, so
// the visibility state is left as it was.
void dbDisplayManager::RenderInterfaceOnly()
{
    dbDisplayLinks& links = dbDisplayLinks::s_Get();
    cglTimeDesc time;
    time.m_fDeltaTime = 0.5f;
    if (links.m_pfnInterfaceUpdate)
        links.m_pfnInterfaceUpdate(time);
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    // The scene is begun and ended here only when none is open; otherwise that is left to the code
    // that opened it.
    const bool began = engine && !engine->IsInScene();
    if (began)
        engine->BeginScene(false);
    if (links.m_pfnInterfaceDraw && links.InterfaceShown() && FlagOn(ggERenderFlag_ShowUI, true))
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
