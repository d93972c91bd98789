#pragma once
// Where entities stand: owns the collision grid, the placement rules and the
// entity position manager, carries the move signal that every move of an
// entity, line or junction fires, and finds the entity at a point.
#include <functional>
#include <memory>

#include "ceComponentManager.h"
#include "cmManagerInstance.h"
#include "mmPnt.h"
#include "oxSignalsFwd.h"

struct sbSimManagerLinks;
struct sbMoveContext;
class sbEntityPositionManager;
class sbPlacementRuler;
class sclCollisionManager;

class sbGridManager : public ceComponentManager, public cmManagerInstance<sbGridManager>
{
public:
    static constexpr const char* s_szInstanceName = "sbGridManager";
    static constexpr const char* s_szInstanceModule = "SimBase";

    enum : u16
    {
        E_CHUNK_VERSION = 2,
    };

    typedef std::function<void(ceEntity*, const sbMoveContext&)> MoveCallback;

    // The links block is read after construction, once the simulation manager filled it.
    explicit sbGridManager(sbSimManagerLinks* links);
    ~sbGridManager() override;

    bool Init() override;
    bool Exit() override;
    bool Ignite(const cmIgniteContext& context) override;
    bool Stop() override;
    bool SceneSerialize(oxStreamIO& stream, cbSave& save) override;
    bool CanSave(s32 sceneType) override; // SceneCreate
    bool Reset(s32 sceneType) override;   // SceneDestroy
    void OnEntityAdded(ceEntity* entity) override;
    void OnEntityRemoved(ceEntity* entity) override;
    // The grid files the shape before the transport manager hears of it.
    void OnComponentAdded(ceEntity* entity, ceComponent* component) override;
    // The transport manager hears of it before the grid drops the shape.
    void OnComponentRemoved(ceEntity* entity, ceComponent* component) override;

    // At the back of the move signal; the caller disconnects through the connection.
    boost::signals2::connection ConnectMoveCallback(const MoveCallback& callback);
    void FireMove(ceEntity* entity, const sbMoveContext& context);
    // The entity whose shape holds the point first in the grid's query order.
    ceEntity* PickEntityAt(const P2f& point);

    sbSimManagerLinks* GetSimLinks() const { return m_pSimLinks; }
    sclCollisionManager* GetCollisionManager() const { return m_pCollisionManager; }
    sbPlacementRuler* GetPlacementRuler() const { return m_pPlacementRuler; }
    sbEntityPositionManager* GetEntityPositionManager() const { return m_pEntityPositionManager; }

private:
    struct MoveSignal;

    sbSimManagerLinks* m_pSimLinks;
    std::unique_ptr<MoveSignal> m_pMoveSignal;
    sbPlacementRuler* m_pPlacementRuler = nullptr;
    sclCollisionManager* m_pCollisionManager = nullptr;
    sbEntityPositionManager* m_pEntityPositionManager = nullptr;
};
