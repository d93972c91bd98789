/*
 * Builds the view's camera, cursor, state, action map and messenger managers, passes Ignite and
 * Stop on to them in that order, and deletes them in reverse. It also fills one view context and
 * hands it to vcmCommandBase, through which commands reach these objects. Init publishes the
 * context once everything exists, Exit withdraws it before anything is deleted, and SetDomainLinks
 * adds the display and simulation managers later.
 */
#include "vbViewManager.h"

#include <string>

#include "cbPools.h"
#include "oxMem.h"
#include "sltCoEditableData.h"
#include "v3CameraManager.h"
#include "v3CursorManager.h"
#include "vbActionMapManager.h"
#include "vbState.h"
#include "vbStateManager.h"
#include "vbViewMessenger.h"
#include "vbViewReceivers.h"
#include "vcmViewReceivers.h"

namespace
{
// Takes the pointer by reference so that the member itself becomes null; the destructor running
// after Exit then finds nothing to delete twice.
template <class M>
void ExitAndDelete(M*& manager)
{
    if (!manager)
        return;
    manager->Exit();
    OX_DELETE(manager);
    manager = nullptr;
}
} // namespace

vbViewManager::vbViewManager() { m_sName = "vbViewManager"; }

vbViewManager::~vbViewManager()
{
    // Withdrawn only if the context is still this manager's, so that destroying an old manager
    // does not take away a newer one's context.
    if (vcmCommandBase::GetViewContext().m_pViewManager == this)
        vcmCommandBase::s_SetViewContext(nullptr);
    ExitAndDelete(m_pViewMessenger);
    ExitAndDelete(m_pActionMapManager);
    ExitAndDelete(m_pStateManager);
    ExitAndDelete(m_pCursorManager);
    ExitAndDelete(m_pCameraManager);
    if (m_pReceivers)
        OX_DELETE(m_pReceivers);
}

bool vbViewManager::Init()
{
    bool result = cmDomainManager::Init();
    // When another instance already exists the member stays null, and Ignite, Stop and Exit pass
    // over a manager not made here.
    if (!m_pCameraManager && !v3CameraManager::s_HasInstance())
    {
        m_pCameraManager = OX_NEW(E_POOL_VIEW) v3CameraManager(&m_oViewContext);
        // The call stands before "&& result" so that an earlier failure does not skip this Init.
        result = m_pCameraManager->Init() && result;
        AddManager(m_pCameraManager);
    }
    if (!m_pCursorManager && !v3CursorManager::s_HasInstance())
    {
        m_pCursorManager = OX_NEW(E_POOL_VIEW) v3CursorManager(&m_oViewContext);
        result = m_pCursorManager->Init() && result;
        AddManager(m_pCursorManager);
    }
    if (!m_pStateManager)
    {
        m_pStateManager = OX_NEW(E_POOL_VIEW) vbStateManager();
        result = m_pStateManager->Init() && result;
    }
    if (!m_pActionMapManager && !vbActionMapManager::s_HasInstance())
    {
        m_pActionMapManager = OX_NEW(E_POOL_VIEW) vbActionMapManager();
        result = m_pActionMapManager->Init() && result;
    }
    if (!m_pViewMessenger && !vbViewMessenger::s_HasInstance())
    {
        m_pViewMessenger = OX_NEW(E_POOL_VIEW) vbViewMessenger();
        result = m_pViewMessenger->Init() && result;
    }
    if (!m_pReceivers)
        m_pReceivers = OX_NEW(E_POOL_VIEW) vbViewReceivers(m_pStateManager);
    // Filled last, when the objects exist; the messenger entry is null if Init found another
    // instance and made none.
    m_oViewContext.m_pViewManager = this;
    m_oViewContext.m_pViewMessenger = m_pViewMessenger;
    m_oViewContext.m_pReceivers = m_pReceivers;
    vcmCommandBase::s_SetViewContext(&m_oViewContext);
    return result;
}

bool vbViewManager::Exit()
{
    // Commands lose the context first, so they cannot reach through it to managers being deleted
    // below.
    vcmCommandBase::s_SetViewContext(nullptr);
    ExitAndDelete(m_pViewMessenger);
    ExitAndDelete(m_pActionMapManager);
    ExitAndDelete(m_pStateManager);
    // Only the camera and cursor managers were passed to AddManager, so only they are removed,
    // before deletion leaves the base with a dead pointer.
    if (m_pCursorManager)
        RemoveManager(m_pCursorManager);
    ExitAndDelete(m_pCursorManager);
    if (m_pCameraManager)
        RemoveManager(m_pCameraManager);
    ExitAndDelete(m_pCameraManager);
    m_oViewContext.m_pViewMessenger = nullptr;
    m_oViewContext.m_pReceivers = nullptr;
    if (m_pReceivers)
        OX_DELETE(m_pReceivers);
    m_pReceivers = nullptr;
    return cmDomainManager::Exit();
}

bool vbViewManager::Ignite(const cmIgniteContext& context)
{
    bool result = cmDomainManager::Ignite(context);
    // Each Ignite runs even after a failure; the result is true only if all succeeded.
    if (m_pCameraManager)
        result = m_pCameraManager->Ignite(context) && result;
    if (m_pCursorManager)
        result = m_pCursorManager->Ignite(context) && result;
    if (m_pStateManager)
        result = m_pStateManager->Ignite(context) && result;
    if (m_pActionMapManager)
        result = m_pActionMapManager->Ignite(context) && result;
    if (m_pViewMessenger)
        result = m_pViewMessenger->Ignite(context) && result;
    return result;
}

bool vbViewManager::Stop()
{
    // The managers' own Stop results are dropped; only the base's is returned.
    if (m_pCameraManager)
        m_pCameraManager->Stop();
    if (m_pCursorManager)
        m_pCursorManager->Stop();
    if (m_pStateManager)
        m_pStateManager->Stop();
    if (m_pActionMapManager)
        m_pActionMapManager->Stop();
    if (m_pViewMessenger)
        m_pViewMessenger->Stop();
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
