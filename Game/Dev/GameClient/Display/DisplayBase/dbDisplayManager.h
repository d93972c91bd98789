#pragma once
// The display domain: the domain manager the controller drives, linked to the
// view and the simulation. It has no render passes or display sub-managers.
#include "cmDomainManager.h"
#include "cmManagerInstance.h"

class vbViewManager;
class sbSimManager;

class dbDisplayManager : public cmDomainManager, public cmManagerInstance<dbDisplayManager>
{
public:
    static constexpr const char* s_szInstanceName = "dbDisplayManager";
    static constexpr const char* s_szInstanceModule = "DisplayBase";

    dbDisplayManager(); // name "dbDisplayManager"
    ~dbDisplayManager() override;

    // Stores the simulation manager, the view manager and itself in its links.
    void SetDomainLinks(vbViewManager* view, sbSimManager* sim);
    vbViewManager* GetViewManager() const { return m_pViewManager; }
    sbSimManager* GetSimManager() const { return m_pSimManager; }
    dbDisplayManager* GetDisplayManager() const { return m_pSelf; }

private:
    sbSimManager* m_pSimManager = nullptr;
    vbViewManager* m_pViewManager = nullptr;
    dbDisplayManager* m_pSelf = nullptr;
};
