#pragma once
// The display domain: what draws the simulation each frame. Its render passes
// and display managers come later; here the domain the controller drives and
// links to the view and the simulation.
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
