/*
 * Builds the view domain's sub-managers, drives them through ignition, saving, resetting and
 * stopping, and tears them down. Init creates what does not exist yet and then hands the view
 * commands a context holding this manager, the messenger and the receivers. SetDomainLinks adds
 * the display and simulation managers to that context, before or after Init. Exit withdraws the
 * context before it deletes what the context points to. The passes over the sub-managers carry on
 * after a failure and return false if one of them failed.
 */
#include "vbViewManager.h"

#include <string>

#include "cbPools.h"
#include "oxLog.h"
#include "oxMem.h"
#include "oxStreamIO.h"
#include "sltCoEditableData.h"
#include "v3CameraManager.h"
#include "v3CursorManager.h"
#include "vbActionMapManager.h"
#include "vbState.h"
#include "vbStateManager.h"
#include "vbViewMessenger.h"
#include "vbViewReceivers.h"
#include "vcmViewReceivers.h"
#include "vinInterfaceManager.h"
#include "vplPlacementManager.h"
#include "vplzZoningManager.h"
#include "cbSave.h"

namespace
{
// The pointer is taken by reference, so the caller's member becomes null. That lets the destructor
// run the same list after Exit: each call then finds null and returns.
template <class M>
void ExitAndDelete(M*& manager)
{
    if (!manager)
        return;
    manager->Exit();
    OX_DELETE(manager);
    manager = nullptr;
}

// A sub-manager's part of the scene chunk; an empty chunk stands for a missing one.
bool vbViewPart(cmBaseManager* manager, oxStreamIO& stream, cbSave& save)
{
    // The part is written or read even without a manager, because the parts follow one another in
    // the stream. Saving leaves an empty version 0 chunk; loading skips whatever was stored there,
    // so the next part starts at the right place.
    if (manager)
        return manager->SceneSerialize(stream, save);
    cbSerializeTag tag(stream, 0);
    if (stream.IsLoading())
        tag.Skip();
    return tag.IsValid();
}
} // namespace

vbViewManager::vbViewManager() { m_sName = "vbViewManager"; }

// After Exit the members are null and little is left to do here; without an Exit this does the
// whole teardown. The context is withdrawn only if it names this manager, so one published by
// another view manager survives.
vbViewManager::~vbViewManager()
{
    if (vcmCommandBase::GetViewContext().m_pViewManager == this)
        vcmCommandBase::s_SetViewContext(nullptr);
    ExitAndDelete(m_pZoningManager);
    ExitAndDelete(m_pPlacementManager);
    ExitAndDelete(m_pInterfaceManager);
    ExitAndDelete(m_pViewMessenger);
    ExitAndDelete(m_pActionMapManager);
    ExitAndDelete(m_pStateManager);
    ExitAndDelete(m_pCursorManager);
    ExitAndDelete(m_pCameraManager);
    if (m_pReceivers)
        OX_DELETE(m_pReceivers);
}

// A sub-manager with a global instance elsewhere is not created again, and its member stays null;
// the member therefore also tells who owns it. The state manager is the exception: only the member
// is tested.
bool vbViewManager::Init()
{
    bool result = cmDomainManager::Init();
    if (!m_pCameraManager && !v3CameraManager::s_HasInstance())
    {
        m_pCameraManager = OX_NEW(E_POOL_VIEW) v3CameraManager(&m_oViewContext);
        // The call stands before "&& result" so that it runs even when an earlier step failed. The
        // other way round, the first failure would leave the later managers created but not
        // initialised.
        result = InitSubManager(*m_pCameraManager) && result;
        // Camera and cursor managers are also registered with the domain, which is why Exit has to
        // remove them before deleting them.
        AddManager(m_pCameraManager);
    }
    if (!m_pCursorManager && !v3CursorManager::s_HasInstance())
    {
        m_pCursorManager = OX_NEW(E_POOL_VIEW) v3CursorManager(&m_oViewContext);
        result = InitSubManager(*m_pCursorManager) && result;
        AddManager(m_pCursorManager);
    }
    if (!m_pStateManager)
    {
        m_pStateManager = OX_NEW(E_POOL_VIEW) vbStateManager();
        result = InitSubManager(*m_pStateManager) && result;
    }
    if (!m_pActionMapManager && !vbActionMapManager::s_HasInstance())
    {
        m_pActionMapManager = OX_NEW(E_POOL_VIEW) vbActionMapManager();
        result = InitSubManager(*m_pActionMapManager) && result;
    }
    if (!m_pViewMessenger && !vbViewMessenger::s_HasInstance())
    {
        m_pViewMessenger = OX_NEW(E_POOL_VIEW) vbViewMessenger();
        result = InitSubManager(*m_pViewMessenger) && result;
    }
    if (!m_pInterfaceManager && !vinInterfaceManager::s_HasInstance())
    {
        m_pInterfaceManager = OX_NEW(E_POOL_VIEW) vinInterfaceManager();
        result = InitSubManager(*m_pInterfaceManager) && result;
    }
    if (!m_pPlacementManager && !vplPlacementManager::s_HasInstance())
    {
        m_pPlacementManager = OX_NEW(E_POOL_VIEW) vplPlacementManager();
        result = InitSubManager(*m_pPlacementManager) && result;
    }
    if (!m_pZoningManager && !vplzZoningManager::s_HasInstance())
    {
        m_pZoningManager = OX_NEW(E_POOL_VIEW) vplzZoningManager();
        result = InitSubManager(*m_pZoningManager) && result;
    }
    // The receivers take the state manager at construction, so this has to follow its creation
    // above.
    if (!m_pReceivers)
        m_pReceivers = OX_NEW(E_POOL_VIEW) vbViewReceivers(m_pStateManager);
    m_oViewContext.m_pViewManager = this;
    m_oViewContext.m_pViewMessenger = m_pViewMessenger;
    m_oViewContext.m_pReceivers = m_pReceivers;
    // Published last, once the messenger and the receivers are filled in, so commands do not get a
    // half-built context.
    vcmCommandBase::s_SetViewContext(&m_oViewContext);
    return result;
}

// Deletes in the reverse order of creation for the messenger, interface, placement and zoning
// managers, and leaves the cursor and camera managers to the end.
bool vbViewManager::Exit()
{
    vcmCommandBase::s_SetViewContext(nullptr);
    ExitAndDelete(m_pZoningManager);
    ExitAndDelete(m_pPlacementManager);
    ExitAndDelete(m_pInterfaceManager);
    ExitAndDelete(m_pViewMessenger);
    ExitAndDelete(m_pActionMapManager);
    ExitAndDelete(m_pStateManager);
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

bool vbViewManager::InitSubManager(cmBaseManager& manager) { return manager.Init(); }

bool vbViewManager::Ignite(const cmIgniteContext& context)
{
    bool result = cmDomainManager::Ignite(context);
    // The state manager is ignited last, after the cursor, camera, action map, messenger and
    // interface managers that its states may use on entering.
    cmBaseManager* const order[] = {m_pCameraManager,    m_pCursorManager,    m_pActionMapManager, m_pViewMessenger,
                                    m_pInterfaceManager, m_pPlacementManager, m_pZoningManager,    m_pStateManager};
    for (cmBaseManager* manager : order)
        if (manager)
            result = manager->Ignite(context) && result;
    return result;
}

// The sub-managers stop before the domain's base does, and a failure among them does not keep the
// base from stopping.
bool vbViewManager::Stop()
{
    bool result = true;
    cmBaseManager* const order[] = {m_pZoningManager,    m_pPlacementManager, m_pInterfaceManager, m_pViewMessenger,
                                    m_pActionMapManager, m_pStateManager,     m_pCursorManager,    m_pCameraManager};
    for (cmBaseManager* manager : order)
        if (manager)
            result = manager->Stop() && result;
    return cmDomainManager::Stop() && result;
}

// The stored version decides which parts are present: 0 has the camera alone, 1 adds the
// interface, 2 the cursor and 3 the component manager. A version 2 chunk is thus read as cursor,
// camera, interface. The order of the calls is the stream's layout, so a new part needs a new
// version and its own test.
bool vbViewManager::SceneSerialize(oxStreamIO& stream, cbSave& save)
{
    cbSerializeTag tag(stream, E_SCENE_CHUNK_VERSION);
    if (!tag.IsValid())
        return false;
    const u16 version = tag.GetVersion();
    if (stream.IsLoading() && version > E_SCENE_CHUNK_VERSION)
    {
        OX_ERROR(s_szInstanceModule, "vbViewManager: scene chunk version %u is newer than %u; not read",
                 (unsigned)version, (unsigned)E_SCENE_CHUNK_VERSION);
        // A newer chunk is passed over whole, so that whatever follows it in the stream can still
        // be read.
        tag.Skip();
        return false;
    }
    bool result = true;
    // The domain's own chunk (its members by name) is not this chunk's: the base
    // part is the component manager's.
    if (version >= 3)
        result = ceComponentManager::SceneSerialize(stream, save) && result;
    if (version >= 2)
        result = vbViewPart(m_pCursorManager, stream, save) && result;
    result = vbViewPart(m_pCameraManager, stream, save) && result;
    if (version >= 1)
        result = vbViewPart(GetInterfaceManager(), stream, save) && result;
    return result;
}

// One refusal is enough to forbid the save, yet the remaining managers are still asked.
bool vbViewManager::CanSave(s32 sceneType)
{
    bool result = ceComponentManager::CanSave(sceneType);
    cmBaseManager* const order[] = {m_pCameraManager, m_pCursorManager, GetInterfaceManager(), GetZoningManager()};
    for (cmBaseManager* manager : order)
        if (manager)
            result = manager->CanSave(sceneType) && result;
    return result;
}

bool vbViewManager::Reset(s32 sceneType)
{
    bool result = true;
    cmBaseManager* const order[] = {GetPlacementManager(), GetZoningManager(), GetInterfaceManager(), m_pCursorManager,
                                    m_pCameraManager};
    for (cmBaseManager* manager : order)
        if (manager)
            result = manager->Reset(sceneType) && result;
    return ceComponentManager::Reset(sceneType) && result;
}

// Falls back to the global instance when Init left creation to someone else. The result can still
// be null, as with the two getters below.
vinInterfaceManager* vbViewManager::GetInterfaceManager() const
{
    return m_pInterfaceManager ? m_pInterfaceManager : vinInterfaceManager::s_FindInstance();
}

vplPlacementManager* vbViewManager::GetPlacementManager() const
{
    return m_pPlacementManager ? m_pPlacementManager : vplPlacementManager::s_FindInstance();
}

vplzZoningManager* vbViewManager::GetZoningManager() const
{
    return m_pZoningManager ? m_pZoningManager : vplzZoningManager::s_FindInstance();
}

// Called before Init, the links simply wait in the context member until Init publishes it.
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
