#pragma once
// Groups the managers of one domain (display, simulation, view, ...) and passes
// life-cycle, scene and entity events on to them. Its scene chunk names its
// members, so a load finds them again by registered name, whatever their order.
#include <vector>

#include "ceComponentManager.h"

class cmDomainManager : public ceComponentManager
{
public:
    cmDomainManager();
    ~cmDomainManager() override;

    bool Register() override;
    bool Unregister() override;
    bool Serialize(oxStreamIO& stream, cbSave& save) override;
    bool SceneSerialize(oxStreamIO& stream, cbSave& save) override;
    bool CanSave(s32 sceneId) override; // CreateScene
    bool Reset(s32 sceneId) override;   // DestroyScene
    void OnEntityAdded(ceEntity* entity) override;
    void OnEntityRemoved(ceEntity* entity) override;
    void OnComponentAdded(ceEntity* entity, ceComponent* component) override;
    void OnComponentRemoved(ceEntity* entity, ceComponent* component) override;

    // Members are not owned; each is held once.
    void AddManager(cmBaseManager* manager);
    void RemoveManager(cmBaseManager* manager);
    void AddComponentManager(ceComponentManager* manager);
    void RemoveComponentManager(ceComponentManager* manager);
    const std::vector<cmBaseManager*>& GetManagers() const { return m_vpManagers; }
    const std::vector<ceComponentManager*>& GetComponentManagers() const { return m_vpComponentManagers; }

    // The class property set, derived from ceComponentManager's.
    static void CreatePropertyRegistry();
    CM_DECLARE_MANAGER_PROPERTIES(cmDomainManager)

private:
    bool WriteScene(oxStreamIO& stream, cbSave& save);
    bool ReadScene(oxStreamIO& stream, cbSave& save);

    std::vector<cmBaseManager*> m_vpManagers;
    std::vector<ceComponentManager*> m_vpComponentManagers;
};
