#pragma once
// The buildings being built, destroyed or upgraded: on the simulation's construction messages the
// building display components whose building is not in the normal state join the list, and every
// update tick each of them gets the progress of its building's state, so that the building is
// drawn rising until it is done. With "Render/Buildings/BuildingConstruction" off the messages
// are ignored and buildings stand complete at once.
#include <memory>

#include "cbSettingDecl.h"
#include "dbBuildingDisplayContainer.h"

class cmeMessage;

class dbBuildingConstructionManager : public dbBuildingDisplayContainer
{
public:
    enum : s32
    {
        // The simulation messenger's messages (their data: the entity).
        E_MESSAGE_REMOVE = 0,
        E_MESSAGE_STATE_CHANGED = 3,
    };

    dbBuildingConstructionManager(); // name "dbBuildingConstructionManager"
    ~dbBuildingConstructionManager() override;

    static cbSettingTable s_GetSettings();

    // Connects to the simulation messenger (when there is one), reads the setting, then the base.
    bool Ignite(const cmIgniteContext& context) override;
    // Disconnected from the messenger, then the base.
    bool Stop() override;
    bool Exit() override;
    // The construction list only follows the messages: an enabled component joins nothing here.
    void OnComponentAdded(ceEntity* entity, ceComponent* component) override;
    // A building display that goes (its building removed, by the bulldozer while it was being
    // demolished say) has its node's destruction controllers stopped first, so that none runs on
    // after its node left the scene; then the base.
    void OnComponentRemoved(ceEntity* entity, ceComponent* component) override;
    // Every entry under construction gets its state's progress; a finished, flagged or vanished
    // one gets 1.0 and leaves, the others keeping their order.
    void Update(const cglTimeDesc& time) override;

    // The messenger's handler. A building entering DESTROYING has its node's controllers of
    // the destruction kind started (the graphics root's node controllers); one back to NORMAL
    // has them stopped.
    void OnSimMessage(const cmeMessage& message);

    bool IsConstructionDisplayEnabled() const { return m_bConstructionDisplay; }

private:
    struct Connection;
    static void StartDestruction(const dbCoBuildingDisplay& display);
    static void StopDestruction(const dbCoBuildingDisplay& display);

    std::unique_ptr<Connection> m_pConnection;
    bool m_bConstructionDisplay = true;
};
