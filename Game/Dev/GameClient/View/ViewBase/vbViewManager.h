#pragma once
// The view domain (states, cameras and cursors over the simulation): the domain
// manager the controller drives, linked to the display and the simulation. It
// has no sub-managers.
#include "cmDomainManager.h"
#include "cmManagerInstance.h"
#include "vcmCommandBase.h"

class dbDisplayManager;
class sbSimManager;
class vbStateManager;

class vbViewManager : public cmDomainManager, public cmManagerInstance<vbViewManager>
{
public:
    static constexpr const char* s_szInstanceName = "vbViewManager";
    static constexpr const char* s_szInstanceModule = "VIEW";

    vbViewManager(); // name "vbViewManager"
    ~vbViewManager() override;

    // The state manager, with the play state as its current state; then the
    // view commands' context becomes this manager's.
    bool Init() override;
    // The view commands' context is emptied first.
    bool Exit() override;
    bool Ignite(const cmIgniteContext& context) override;
    bool Stop() override;
    vbStateManager* GetStateManager() const { return m_pStateManager; }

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
    vbStateManager* m_pStateManager = nullptr;
    vcmViewContext m_oViewContext;
};
