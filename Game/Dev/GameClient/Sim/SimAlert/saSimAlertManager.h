#pragma once
// Alerts on entities: knows every alert component and which of them changed
// since the interface last looked.
#include <vector>

#include "ceComponentManager.h"
#include "cmManagerInstance.h"

class saCoSimAlert;

class saSimAlertManager : public ceComponentManager, public cmManagerInstance<saSimAlertManager>
{
public:
    static constexpr const char* s_szInstanceName = "saSimAlertManager";
    static constexpr const char* s_szInstanceModule = "SimAlert";

    enum : s32
    {
        E_COMPONENT_TYPE = 69, // SACOSIMALERT
    };

    saSimAlertManager(); // name "saSimAlertManager"
    ~saSimAlertManager() override;

    // 15 (a loaded scene is finished): empty entries go, every component counts as changed.
    void OnNotify(s32 type, s32 param, void* data) override;
    bool SceneSerialize(oxStreamIO& stream, cbSave& save) override;
    bool CanSave(s32 sceneType) override; // SceneCreate
    bool Reset(s32 sceneType) override;   // SceneDestroy: the city scene empties both lists
    void OnComponentAdded(ceEntity* entity, ceComponent* component) override;
    void OnComponentRemoved(ceEntity* entity, ceComponent* component) override;

    void MarkChanged(saCoSimAlert* component);
    const std::vector<saCoSimAlert*>& GetChanged() const { return m_vpChanged; }
    void ClearChanged() { m_vpChanged.clear(); }
    const std::vector<saCoSimAlert*>& GetAll() const { return m_vpAll; }

private:
    std::vector<saCoSimAlert*> m_vpAll;
    std::vector<saCoSimAlert*> m_vpChanged;
};
