#pragma once
// The road network's manager: the simulation drives and saves it; it holds no
// network of its own.
#include "ceComponentManager.h"
#include "cmManagerInstance.h"
#include "oxVector.h"

class ceComponent;
struct sbSimManagerLinks;
class stTransportRouteManager;

class stTransportManager : public ceComponentManager, public cmManagerInstance<stTransportManager>
{
public:
    static constexpr const char* s_szInstanceName = "stTransportManager";
    static constexpr const char* s_szInstanceModule = "SimTransport";

    // The links block is read after construction, once the simulation manager filled it.
    explicit stTransportManager(sbSimManagerLinks* links);
    ~stTransportManager() override;

    // Its sub-managers are made and initialised here and freed by Exit.
    bool Init() override;
    bool Exit() override;
    bool Ignite(const cmIgniteContext& context) override;
    bool Stop() override;
    // Scene create and destroy: only the city's own scene (0) reaches the sub-managers.
    bool CanSave(s32 sceneType) override;
    bool Reset(s32 sceneType) override;

    sbSimManagerLinks* GetSimLinks() const { return m_pSimLinks; }
    stTransportRouteManager* GetRouteManager() const { return m_pRouteManager; }

    // The lines and junctions of the area being rebuilt. A line only decides a
    // junction's height when the junction is rebuilt with it.
    void SetRebuildList(const oxVector<ceComponent*>& components) { m_vpRebuildList = components; }
    void ClearRebuildList() { m_vpRebuildList.clear(); }
    const oxVector<ceComponent*>& GetRebuildList() const { return m_vpRebuildList; }
    bool IsInRebuildList(const ceComponent* component) const;

private:
    sbSimManagerLinks* m_pSimLinks;
    stTransportRouteManager* m_pRouteManager = nullptr;
    oxVector<ceComponent*> m_vpRebuildList;
};
