#include "lsnSayneteManager.h"

#include "cglTimer.h"
#include "lenBloc_Switch.h"
#include "lsnActor.h"
#include "lsnContextManager.h"
#include "lsnSaynete.h"

lsnSayneteManager::lsnSayneteManager() { m_sName = "lsnSayneteManager"; }

lsnSayneteManager::~lsnSayneteManager()
{
    if (m_FrameConnection.connected())
        m_FrameConnection.disconnect();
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
    m_pContextManager->Init();
    return result;
}

bool lsnSayneteManager::Ignite(const cmIgniteContext& context)
{
    const bool result = clManagerBase::Ignite(context);
    if (m_pContextManager)
        m_pContextManager->Ignite(context);
    if (context.m_pFirstSignal && !m_FrameConnection.connected())
        m_FrameConnection =
            cglTimer::Connect(context.m_pFirstSignal, [this](const cglTimeDesc& time) { FrameUpdate(time); });
    return result;
}

bool lsnSayneteManager::Stop()
{
    if (m_FrameConnection.connected())
        m_FrameConnection.disconnect();
    if (m_pContextManager)
        m_pContextManager->Stop();
    return clManagerBase::Stop();
}

void lsnSayneteManager::FrameUpdate(const cglTimeDesc& time)
{
    lsnContextManager::s_ResetCounters();
    // The actors moved since the last frame reach their display objects before the contexts
    // are bound, then the scenes queued during the frame take their step.
    lsnActor::s_PostProcess(time);
    if (m_pContextManager)
        m_pContextManager->FrameUpdate(time);
    lsnSaynete::s_PostProcess(time);
}

bool lsnSayneteManager::Exit()
{
    if (m_FrameConnection.connected())
        m_FrameConnection.disconnect();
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
