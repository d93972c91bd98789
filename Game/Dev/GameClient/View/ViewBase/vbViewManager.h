#pragma once
// The view domain (states, cameras and cursors over the simulation): the domain
// manager the controller drives, linked to the display and the simulation. Its
// sub-managers, made and initialised in this order at Init: the camera manager
// and the cursor manager (members of the domain, whose scene chunks it writes),
// the state manager, the action-map manager and the view messenger (the last two
// only when the program has none yet: there is one of each). They are ignited and stopped in that order
// and exited in the reverse one.
#include "cmDomainManager.h"
#include "cmManagerInstance.h"
#include "vcmCommandBase.h"

class dbDisplayManager;
class sbSimManager;
class v3CameraManager;
class v3CursorManager;
class vbActionMapManager;
class vbStateManager;
class vbViewMessenger;
class vcmViewReceivers;

class vbViewManager : public cmDomainManager, public cmManagerInstance<vbViewManager>
{
public:
    static constexpr const char* s_szInstanceName = "vbViewManager";
    static constexpr const char* s_szInstanceModule = "VIEW";

    vbViewManager(); // name "vbViewManager"
    ~vbViewManager() override;

    // The sub-managers; then the view commands' context becomes this manager's,
    // with the state manager answering the commands' state questions.
    bool Init() override;
    // The view commands' context is emptied first.
    bool Exit() override;
    bool Ignite(const cmIgniteContext& context) override;
    bool Stop() override;
    v3CameraManager* GetCameraManager() const { return m_pCameraManager; }
    v3CursorManager* GetCursorManager() const { return m_pCursorManager; }
    vbStateManager* GetStateManager() const { return m_pStateManager; }
    // Null when the program had its own before this manager's Init.
    vbActionMapManager* GetActionMapManager() const { return m_pActionMapManager; }
    vbViewMessenger* GetViewMessenger() const { return m_pViewMessenger; }

    // Stores the simulation manager, itself and the display manager, and puts
    // them in the view context.
    void SetDomainLinks(dbDisplayManager* display, sbSimManager* sim);
    sbSimManager* GetSimManager() const { return m_pSimManager; }
    vbViewManager* GetViewManager() const { return m_pSelf; }
    dbDisplayManager* GetDisplayManager() const { return m_pDisplayManager; }
    // The record the view commands are given while this manager lives.
    const vcmViewContext& GetViewContext() const { return m_oViewContext; }

private:
    sbSimManager* m_pSimManager = nullptr;
    vbViewManager* m_pSelf = nullptr;
    dbDisplayManager* m_pDisplayManager = nullptr;
    v3CameraManager* m_pCameraManager = nullptr;
    v3CursorManager* m_pCursorManager = nullptr;
    vbStateManager* m_pStateManager = nullptr;
    vbActionMapManager* m_pActionMapManager = nullptr;
    vbViewMessenger* m_pViewMessenger = nullptr;
    vcmViewReceivers* m_pReceivers = nullptr;
    vcmViewContext m_oViewContext;
};
