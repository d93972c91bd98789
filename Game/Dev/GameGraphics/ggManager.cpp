#include "ggManager.h"

#include "ggRenderFlags.h"
#include "oxLog.h"
#include "oxMem.h"

namespace
{
ggManager* ms_pInstance = nullptr;
}

ggManager::ggManager()
{
    m_pRenderFlags = OX_NEW(0) ggRenderFlags();
    ggPublishRenderFlags(m_pRenderFlags);
    OX_ASSERT_TEXT(!ms_pInstance, "GAMEGRAPHICS", "!ms_pInstance", "ggManager: an instance exists already");
    if (!ms_pInstance)
        ms_pInstance = this;
}

ggManager::~ggManager()
{
    Exit();
    if (ggGetRenderFlags() == m_pRenderFlags)
        ggPublishRenderFlags(nullptr);
    OX_DELETE(m_pRenderFlags);
    if (ms_pInstance == this)
        ms_pInstance = nullptr;
}

ggManager* ggManager::s_GetInstance()
{
    OX_ASSERT(ms_pInstance, "GAMEGRAPHICS", "Trying to access ggManager but there was no instance available");
    return ms_pInstance;
}

bool ggManager::Init(dispContext* _pDispContext, const sgGraphEnginePtr& _pGraphEngine,
                     const sgActionCtrlPtr& _pActionController, const sgNodePtr& _pGameSceneRoot)
{
    OX_ASSERT_TEXT(_pDispContext, "CORE", "_pDispContext", "NULL pointer!");
    OX_ASSERT_TEXT(_pGraphEngine, "CORE", "_pGraphEngine", "NULL pointer!");
    OX_ASSERT_TEXT(_pActionController, "CORE", "_pActionController", "NULL pointer!");
    OX_ASSERT_TEXT(_pGameSceneRoot, "CORE", "_pGameSceneRoot", "NULL pointer!");
    m_pDispContext = _pDispContext;
    m_pGraphEngine = _pGraphEngine;
    m_pActionController = _pActionController;
    m_pGameSceneRoot = _pGameSceneRoot;
    return _pDispContext && _pGraphEngine && _pActionController && _pGameSceneRoot;
}

void ggManager::Update(bool, f32) { ++m_uUpdates; }

void ggManager::Reset() {}

void ggManager::Exit()
{
    m_pGameSceneRoot = nullptr;
    m_pActionController = nullptr;
    m_pGraphEngine = nullptr;
    m_pDispContext = nullptr;
    m_CullContext.m_pTraversal = nullptr;
}

void ggManager::PreRender() { ++m_uPreRenders; }

void ggManager::AddCameraDataCreator(CameraDataCreator _pFunc)
{
    OX_ASSERT(_pFunc, "GAMEGRAPHICS", "_pFunc != NULL");
    if (_pFunc)
        m_vCameraDataCreators.push_back(_pFunc);
}
