#pragma once
// The city's list of gem tourism-building components ("PESCOGEMTOURISMBUILDING")
// and two lists of listeners in which the script-driven tourism domains enter
// themselves while they run. One instance at a time.
#include "cmManagerInstance.h"
#include "pesCoGemTourismBuilding.h"
#include "pesComponentListManager.h"

class pesGemTourismBuildingManager : public pesComponentListManager<pesCoGemTourismBuilding>,
                                     public cmManagerInstance<pesGemTourismBuildingManager>
{
public:
    static constexpr const char* s_szInstanceName = "pesGemTourismBuildingManager";
    static constexpr const char* s_szInstanceModule = "PluginEngineSim";

    pesGemTourismBuildingManager();
    ~pesGemTourismBuildingManager() override;

    // Each listener is listed at most once per list; removing an absent one does nothing.
    void AddListener1(cmNotification* listener) { AddTo(m_vpListeners1, listener); }
    void AddListener2(cmNotification* listener) { AddTo(m_vpListeners2, listener); }
    void RemoveListener1(cmNotification* listener) { pesEraseFirst(m_vpListeners1, listener); }
    void RemoveListener2(cmNotification* listener) { pesEraseFirst(m_vpListeners2, listener); }
    const oxVector<cmNotification*>& GetListeners1() const { return m_vpListeners1; }
    const oxVector<cmNotification*>& GetListeners2() const { return m_vpListeners2; }

private:
    static void AddTo(oxVector<cmNotification*>& list, cmNotification* listener);

    oxVector<cmNotification*> m_vpListeners1;
    oxVector<cmNotification*> m_vpListeners2;
};
