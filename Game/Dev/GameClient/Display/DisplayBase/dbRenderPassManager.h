#pragma once
// The render passes of the display: the pass list the scene-graph engine draws, the drawn
// traversal and the culling frustum of the frame, and the sub-managers that draw inside the
// passes. No cmBaseManager: the display manager drives its Init, Setup, per-frame calls and
// Exit itself.
#include "dbCullingFrustum.h"
#include "oxVector.h"
#include "sgRenderPass.h"

struct cmIgniteContext;
struct cglTimeDesc;
class dispContext;
class dlaLayerDisplayManager;
class dtTransportManager;
class dtrTrackManager;
class dbTerraformDisplayManager;
class ggManager;
class sgGraphEngine;
class sgTraversal;

class dbRenderPassManager
{
public:
    dbRenderPassManager();
    virtual ~dbRenderPassManager();
    dbRenderPassManager(const dbRenderPassManager&) = delete;
    dbRenderPassManager& operator=(const dbRenderPassManager&) = delete;

    virtual bool Init();
    virtual bool Exit();
    // Null arguments are reported and the answer is false.
    virtual bool Setup(const cmIgniteContext& context, ggManager* graphics, sgGraphEngine* engine,
                       dtTransportManager* transport);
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

    virtual void BeginFrame(dispContext& context);
    virtual void EndFrame(dispContext& context);
    virtual void Update(const cglTimeDesc& time);

private:
    ggManager* m_pGraphics = nullptr;
    sgGraphEngine* m_pEngine = nullptr;
    dtTransportManager* m_pTransport = nullptr;
    dlaLayerDisplayManager* m_pLayerDisplay = nullptr;
    dtrTrackManager* m_pTrackDisplay = nullptr;
    dbTerraformDisplayManager* m_pTerraformDisplay = nullptr;
    sgTraversal* m_pDrawnTraversal = nullptr;
    dbCullingFrustum m_Frustum;
    oxVector<sgRenderPass> m_vPasses;
};
