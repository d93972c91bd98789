#pragma once
// The entity positions' manager under the grid manager: hears every move,
// seats the carpet-laid buildings of a company on its ground when the company
// entity moves, and keeps its part of the grid manager's save.
#include <boost/signals2/connection.hpp>

#include "ceComponentManager.h"
#include "cmManagerInstance.h"

struct sbMoveContext;

class sbEntityPositionManager : public ceComponentManager, public cmManagerInstance<sbEntityPositionManager>
{
public:
    static constexpr const char* s_szInstanceName = "sbEntityPositionManager";
    static constexpr const char* s_szInstanceModule = "SimBase";

    enum : u16
    {
        E_CHUNK_VERSION = 0,
    };

    sbEntityPositionManager(); // name "sbEntityPositionManager"
    ~sbEntityPositionManager() override;

    // Connects its move callback to the grid manager's move signal.
    bool Ignite(const cmIgniteContext& context) override;
    bool Stop() override;
    // An empty chunk of its own.
    bool SceneSerialize(oxStreamIO& stream, cbSave& save) override;

    // A moved entity with a surface and a company component: each member laid
    // like a carpet takes the highest surface height under its footprint (the
    // four corners and its origin); a member all off the surface stays.
    void OnMove(ceEntity* entity, const sbMoveContext& context);
    u32 GetMoveCount() const { return m_uMoves; }

private:
    boost::signals2::connection m_Connection;
    u32 m_uMoves = 0;
};
