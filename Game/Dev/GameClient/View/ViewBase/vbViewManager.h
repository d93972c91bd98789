#pragma once
// The view domain (states, cameras and cursors over the simulation): the domain
// manager the controller drives, linked to the display and the simulation. It owns
// its sub-managers, made and initialised in this order at Init: the camera manager
// and the cursor manager (members of the domain), the state manager, the
// action-map manager, the view messenger, the interface manager, the placement
// manager and the zoning manager. One that the program already has (there is one
// of each) is not made: that one takes part in saving, CanSave and Reset but its
// life cycle stays its maker's. Ignited in the order camera, cursor, action map,
// messenger, interface, placement, zoning, state; stopped and exited in the order
// zoning, placement, interface, messenger, action map, state, cursor, camera.
//
// Scene chunk, version 3: the component-manager part (from version 3), the cursor
// manager's (from 2), the camera manager's (always), the interface manager's
// (from 1). A part whose manager is missing is an empty chunk, skipped on reading.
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
class vinInterfaceManager;
class vplPlacementManager;
class vplzZoningManager;

class vbViewManager : public cmDomainManager, public cmManagerInstance<vbViewManager>
{
public:
    static constexpr const char* s_szInstanceName = "vbViewManager";
    static constexpr const char* s_szInstanceModule = "VIEW";
    static constexpr u16 E_SCENE_CHUNK_VERSION = 3;

    vbViewManager(); // name "vbViewManager"
    ~vbViewManager() override;

    // The sub-managers; then the view commands' context becomes this manager's,
    // with the state manager answering the commands' state questions.
    bool Init() override;
    // The view commands' context is emptied first.
    bool Exit() override;
    bool Ignite(const cmIgniteContext& context) override;
    bool Stop() override;
    // Versions above 3 are reported and refused (the chunk is skipped).
    bool SceneSerialize(oxStreamIO& stream, cbSave& save) override;
    // Base, camera, cursor, interface, zoning; the AND.
    bool CanSave(s32 sceneType) override;
    // Placement, zoning, interface, cursor, camera, then the base; the AND.
    bool Reset(s32 sceneType) override;
    v3CameraManager* GetCameraManager() const { return m_pCameraManager; }
    v3CursorManager* GetCursorManager() const { return m_pCursorManager; }
    vbStateManager* GetStateManager() const { return m_pStateManager; }
    // Null when the program had its own before this manager's Init.
    vbActionMapManager* GetActionMapManager() const { return m_pActionMapManager; }
    vbViewMessenger* GetViewMessenger() const { return m_pViewMessenger; }
    // Its own, else the program's live one (null when none lives).
    vinInterfaceManager* GetInterfaceManager() const;
    vplPlacementManager* GetPlacementManager() const;
    vplzZoningManager* GetZoningManager() const;

    // Stores the simulation manager, itself and the display manager, and puts
    // them in the view context.
    void SetDomainLinks(dbDisplayManager* display, sbSimManager* sim);
    sbSimManager* GetSimManager() const { return m_pSimManager; }
    vbViewManager* GetViewManager() const { return m_pSelf; }
    dbDisplayManager* GetDisplayManager() const { return m_pDisplayManager; }
    // The record the view commands are given while this manager lives.
    const vcmViewContext& GetViewContext() const { return m_oViewContext; }

protected:
    // Each made sub-manager's Init, in the order of creation.
    virtual bool InitSubManager(cmBaseManager& manager);

private:
    sbSimManager* m_pSimManager = nullptr;
    vbViewManager* m_pSelf = nullptr;
    dbDisplayManager* m_pDisplayManager = nullptr;
    v3CameraManager* m_pCameraManager = nullptr;
    v3CursorManager* m_pCursorManager = nullptr;
    vbStateManager* m_pStateManager = nullptr;
    vbActionMapManager* m_pActionMapManager = nullptr;
    vbViewMessenger* m_pViewMessenger = nullptr;
    vinInterfaceManager* m_pInterfaceManager = nullptr;
    vplPlacementManager* m_pPlacementManager = nullptr;
    vplzZoningManager* m_pZoningManager = nullptr;
    vcmViewReceivers* m_pReceivers = nullptr;
    vcmViewContext m_oViewContext;
};
