#include "lsnSayneteManager.h"

#include "cglTimer.h"
#include "lenBloc_Switch.h"
#include "lsnActor.h"
#include "lsnContextManager.h"
#include "lsnMessageManager.h"
#include "lsnSaynete.h"
#include "lviCoLiveInfoContainer.h"
#include "lviLiveInfoContainerManager.h"
#include "lviLiveInfoPool.h"
#include "mpPropertySet.h"

void lsnSayneteManager::ClearLiveInfos()
{
    // The containers forget their records first: the pool frees every one of them.
    if (m_pLiveInfoContainerManager)
        for (lviCoLiveInfoContainer* container : m_pLiveInfoContainerManager->GetContainers())
            if (container)
                container->Forget();
    if (m_pLiveInfoPool)
        m_pLiveInfoPool->Clear();
}

lsnSayneteManager::lsnSayneteManager() { m_sName = "lsnSayneteManager"; }

lsnSayneteManager::~lsnSayneteManager()
{
    if (m_FrameConnection.connected())
        m_FrameConnection.disconnect();
    if (m_pMessageManager)
        m_pMessageManager->Reset(0);
    ClearLiveInfos();
    delete m_pLiveInfoContainerManager;
    delete m_pLiveInfoPool;
    delete m_pMessageManager;
    delete m_pContextManager;
}

bool lsnSayneteManager::Init()
{
    const bool result = clManagerBase::Init();
    if (!result)
        return result;
    lsnActor::s_CreateTransformActors(s_uTransformActorsRoom);
    lsnSaynete::s_CreateDeferredSaynetes(lsnSaynete::s_uDeferredRoom);
    lenBloc_Switch::s_CreateSwitchStack();
    m_pContextManager = new lsnContextManager();
    bool made = m_pContextManager->Init();
    m_pMessageManager = new lsnMessageManager(m_pContextManager);
    made = m_pMessageManager->Init() && made;
    m_pLiveInfoPool = new lviLiveInfoPool();
    if (m_pLiveInfoPool->SetUp())
    {
        m_pLiveInfoContainerManager = new lviLiveInfoContainerManager();
        m_pLiveInfoContainerManager->Init();
    }
    return made;
}

bool lsnSayneteManager::Ignite(const cmIgniteContext& context)
{
    const bool result = clManagerBase::Ignite(context);
    if (m_pContextManager)
        m_pContextManager->Ignite(context);
    if (m_pMessageManager)
        m_pMessageManager->Ignite(context);
    if (m_pLiveInfoContainerManager)
        m_pLiveInfoContainerManager->Ignite(context);
    if (context.m_pFirstSignal && !m_FrameConnection.connected())
        m_FrameConnection =
            cglTimer::Connect(context.m_pFirstSignal, [this](const cglTimeDesc& time) { FrameUpdate(time); });
    if (!m_pSettings)
        m_pSettings = std::make_unique<mpPropertyTree>();
    m_pSettings->ResetTree();
    if (m_pContextManager)
        m_pContextManager->RegisterSettings(m_pSettings.get());
    if (m_pMessageManager)
        m_pMessageManager->RegisterSettings(m_pSettings.get());
    return result;
}

bool lsnSayneteManager::Stop()
{
    if (m_pSettings)
    {
        if (m_pContextManager)
            m_pContextManager->UnregisterSettings(m_pSettings.get());
        if (m_pMessageManager)
            m_pMessageManager->UnregisterSettings(m_pSettings.get());
        m_pSettings->ResetTree();
    }
    if (m_FrameConnection.connected())
        m_FrameConnection.disconnect();
    if (m_pContextManager)
        m_pContextManager->Stop();
    if (m_pMessageManager)
        m_pMessageManager->Stop();
    if (m_pLiveInfoContainerManager)
        m_pLiveInfoContainerManager->Stop();
    return clManagerBase::Stop();
}

void lsnSayneteManager::OnNotify(s32 type, s32 param, void* data)
{
    clManagerBase::OnNotify(type, param, data);
    if (type != E_NOTIFY_RESET)
        return;
    // The records go first, so no shown balloon is left pointing at a freed record.
    if (m_pMessageManager)
        m_pMessageManager->Reset(param);
    ClearLiveInfos();
    if (m_pLiveInfoPool)
        m_pLiveInfoPool->SetUp();
}

bool lsnSayneteManager::Reset(s32 flag)
{
    if (m_pMessageManager)
        m_pMessageManager->Reset(flag);
    return true;
}

void lsnSayneteManager::FrameUpdate(const cglTimeDesc& time)
{
    lsnContextManager::s_ResetCounters();
    // The actors moved since the last frame reach their display objects before the contexts
    // are bound, then the scenes queued during the frame take their step.
    lsnActor::s_PostProcess(time);
    if (m_pContextManager)
        m_pContextManager->FrameUpdate(time);
    if (m_pMessageManager)
        m_pMessageManager->FrameUpdate(time);
    lsnSaynete::s_PostProcess(time);
}

bool lsnSayneteManager::Exit()
{
    m_pSettings.reset();
    if (m_FrameConnection.connected())
        m_FrameConnection.disconnect();
    if (m_pMessageManager)
        m_pMessageManager->Reset(0);
    ClearLiveInfos();
    if (m_pLiveInfoContainerManager)
    {
        m_pLiveInfoContainerManager->Exit();
        delete m_pLiveInfoContainerManager;
        m_pLiveInfoContainerManager = nullptr;
    }
    delete m_pLiveInfoPool;
    m_pLiveInfoPool = nullptr;
    if (m_pMessageManager)
    {
        m_pMessageManager->Exit();
        delete m_pMessageManager;
        m_pMessageManager = nullptr;
    }
    if (m_pContextManager)
    {
        m_pContextManager->Exit();
        delete m_pContextManager;
        m_pContextManager = nullptr;
    }
    lenBloc_Switch::s_DestroySwitchStack();
    lsnSaynete::s_DestroyDeferredSaynetes();
    lsnActor::s_DestroyTransformActors();
    return clManagerBase::Exit();
}
