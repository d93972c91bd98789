#pragma once
// The building display manager: the manager of the building display components (type 19). It owns
// the building display container (the list of every building display) and the construction
// display (the buildings being built, destroyed or upgraded), forwards its life cycle and the
// component notifications to both, moves a building's display when the simulation moves its
// entity (then broadcasts notification 25 with the entity), and holds the tag that marks
// underground buildings ("Render/Buildings/UndergroundTag", read at Ignite).
#include <memory>

#include "cbSettingDecl.h"
#include "ceComponentManager.h"
#include "cmManagerInstance.h"
#include "oxVector.h"

class cglTimeDesc;
class ctTag;
class dbBuildingConstructionManager;
class dbBuildingDisplayContainer;
class dbCoBuildingDisplay;
struct sbMoveContext;

class dbBuildingDisplayManager : public ceComponentManager, public cmManagerInstance<dbBuildingDisplayManager>
{
public:
    static constexpr const char* s_szInstanceName = "dbBuildingDisplayManager";
    static constexpr const char* s_szInstanceModule = "DISPLAY";

    enum : s32
    {
        // Broadcast (flags 255, param 0, the entity as data) when a displayed entity moved.
        E_NOTIFY_ENTITY_MOVED = 25,
    };
    enum : u16
    {
        // 1: the container's chunk, then the construction display's. 0 (cities saved before the
        // split): for the game scene, the count and the references of the container's list.
        E_CHUNK_VERSION = 1,
    };

    dbBuildingDisplayManager();
    ~dbBuildingDisplayManager() override;

    static cbSettingTable s_GetSettings();

    // The container and the construction display made and initialised, then the base; the AND.
    bool Init() override;
    // The construction display, then the container, each exited and deleted; then the base.
    bool Exit() override;
    // The move handler connected to the grid manager; the container, the construction display
    // and the base ignited; then the underground tag: the tag manager's tag of the setting's name
    // (none for an empty name or a name the tag manager does not know). The AND of the ignites.
    bool Ignite(const cmIgniteContext& context) override;
    // The move handler disconnected; the container, the construction display, the base.
    bool Stop() override;
    bool SceneSerialize(oxStreamIO& stream, cbSave& save) override;
    bool CanSave(s32 sceneType) override;
    bool Reset(s32 partial) override;
    void OnComponentAdded(ceEntity* entity, ceComponent* component) override;
    void OnComponentRemoved(ceEntity* entity, ceComponent* component) override;
    // The container's update, then the construction display's.
    virtual void Update(const cglTimeDesc& time);

    // The grid manager's move handler: nothing for an entity without a building display; else
    // the display follows the new transform (when the move carries one) and notification 25 goes
    // out with the entity.
    void OnEntityMoved(ceEntity* entity, const sbMoveContext& move);

    // The container's list (empty before Init).
    const oxVector<dbCoBuildingDisplay*>& GetDisplayComponents() const;
    ctTag* GetUndergroundTag() const { return m_pUndergroundTag; }
    dbBuildingDisplayContainer* GetDisplayContainer() const { return m_pContainer; }
    dbBuildingConstructionManager* GetConstructionDisplay() const { return m_pConstruction; }

private:
    struct MoveConnection;

    dbBuildingDisplayContainer* m_pContainer = nullptr;
    dbBuildingConstructionManager* m_pConstruction = nullptr;
    ctTag* m_pUndergroundTag = nullptr;
    std::unique_ptr<MoveConnection> m_pMoveConnection;
};
