#include "vbViewManager.h"

#include "cbPools.h"
#include "oxMem.h"
#include "vbState.h"
#include "vbStateManager.h"

vbViewManager::vbViewManager() { m_sName = "vbViewManager"; }

vbViewManager::~vbViewManager()
{
    if (m_pStateManager)
        OX_DELETE(m_pStateManager);
}

bool vbViewManager::Init()
{
    const bool result = cmDomainManager::Init();
    if (!m_pStateManager)
    {
        m_pStateManager = OX_NEW(E_POOL_VIEW) vbStateManager();
        m_pStateManager->Init();
        m_pStateManager->AddState(OX_NEW(E_POOL_VIEW) vbStatePlay());
    }
    m_oViewContext.m_pViewManager = this;
    vcmCommandBase::s_SetViewContext(&m_oViewContext);
    return result;
}

bool vbViewManager::Exit()
{
    vcmCommandBase::s_SetViewContext(nullptr);
    if (m_pStateManager)
    {
        m_pStateManager->Exit();
        OX_DELETE(m_pStateManager);
        m_pStateManager = nullptr;
    }
    return cmDomainManager::Exit();
}

bool vbViewManager::Ignite(const cmIgniteContext& context)
{
    const bool result = cmDomainManager::Ignite(context);
    if (m_pStateManager)
        m_pStateManager->Ignite(context);
    return result;
}

bool vbViewManager::Stop()
{
    if (m_pStateManager)
        m_pStateManager->Stop();
    return cmDomainManager::Stop();
}

void vbViewManager::SetDomainLinks(dbDisplayManager* display, sbSimManager* sim)
{
    m_pSimManager = sim;
    m_pSelf = this;
    m_pDisplayManager = display;
    m_oViewContext.m_pSimManager = sim;
    m_oViewContext.m_pDisplayManager = display;
    // The links come after Init: a context already handed out is handed out again.
    if (vcmCommandBase::GetViewContext().m_pViewManager == this)
        vcmCommandBase::s_SetViewContext(&m_oViewContext);
}
