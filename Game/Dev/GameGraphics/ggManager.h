#pragma once
// The root of the game-graphics layer, created by the display manager: it owns the render
// flags (and publishes them), the culling context of the frame and the per-camera data
// creators, and is wired to the display context and the scene graph at Init. The culling
// tree is reached through it; it answers null while the game has none.
#include <vector>

#include "oxRefCounted.h"
#include "sgActionCtrl.h"
#include "sgCullContext.h"
#include "sgGraphEngine.h"
#include "sgNode.h"

class dispContext;
class ggKdTree;
class ggRenderFlags;

class ggManager : public oxRefCounted
{
public:
    // A function without arguments that returns one more piece of per-camera data.
    typedef oxRefPtr<oxRefCounted> (*CameraDataCreator)();

    // Creates the render flags and publishes them.
    ggManager();
    ~ggManager() override;
    ggManager(const ggManager&) = delete;
    ggManager& operator=(const ggManager&) = delete;

    // The instance; when there is none, reported on "GAMEGRAPHICS" and null.
    static ggManager* s_GetInstance();

    // Stores the four; each null one is reported on "CORE" (condition: its name) and the
    // answer is false.
    bool Init(dispContext* _pDispContext, const sgGraphEnginePtr& _pGraphEngine,
              const sgActionCtrlPtr& _pActionController, const sgNodePtr& _pGameSceneRoot);
    void Update(bool paused, f32 dt);
    void Reset();
    void Exit();
    void PreRender();

    // A null creator is reported ("_pFunc != NULL") and not kept.
    void AddCameraDataCreator(CameraDataCreator _pFunc);
    const std::vector<CameraDataCreator>& GetCameraDataCreators() const { return m_vCameraDataCreators; }

    ggRenderFlags& GetRenderFlags() { return *m_pRenderFlags; }
    sgCullContext& GetCullContext() { return m_CullContext; }
    ggKdTree* GetKdTree() const { return m_pKdTree; }
    dispContext* GetDispContext() const { return m_pDispContext; }
    const sgGraphEnginePtr& GetGraphEngine() const { return m_pGraphEngine; }
    const sgNodePtr& GetGameSceneRoot() const { return m_pGameSceneRoot; }
    u32 GetUpdateCount() const { return m_uUpdates; }
    u32 GetPreRenderCount() const { return m_uPreRenders; }

private:
    dispContext* m_pDispContext = nullptr;
    sgActionCtrlPtr m_pActionController;
    sgGraphEnginePtr m_pGraphEngine;
    sgNodePtr m_pGameSceneRoot;
    ggRenderFlags* m_pRenderFlags = nullptr;
    sgCullContext m_CullContext;
    ggKdTree* m_pKdTree = nullptr;
    std::vector<CameraDataCreator> m_vCameraDataCreators;
    u32 m_uUpdates = 0;
    u32 m_uPreRenders = 0;
};
typedef oxRefPtr<ggManager> ggManagerPtr;
