#pragma once
// The macro traffic, the city's traffic seen from afar: the manager owns the transport-route
// manager (the bus lines' live components) and the plane manager, updates both every frame while
// the player is in a view state that shows the city (PLAY, VISIT, AVATAR; planes fly in PLAY and
// VISIT only), and saves the transport-route list with the city.
#include <memory>

#include <boost/signals2/connection.hpp>
#include <boost/signals2/shared_connection_block.hpp>

#include "clManagerBase.h"
#include "clSingleton.h"

class cglTimeDesc;
class lmcPlaneManager;
class lmcTransportManager;

class lmcMacroManager : public clSingleton<lmcMacroManager, clManagerBase>
{
public:
    enum : s32
    {
        E_NOTIFY_STATE_LEFT = 1,
        E_NOTIFY_STATE_ENTERED = 2,
        E_STATE_PLAY = 0,
        E_STATE_AVATAR = 8,
        E_STATE_VISIT = 9,
        E_CONNECTION_GROUP = 100,
    };
    enum : u16
    {
        E_CHUNK_VERSION = 1,
    };

    lmcMacroManager();
    // Exit's work when Exit did not run: the frame handler disconnected, both managers freed.
    ~lmcMacroManager() override;

    static lmcMacroManager* s_GetInstance() { return clSingleton<lmcMacroManager, clManagerBase>::s_GetInstance(); }

    // 1 (a state left, param its index): the frame handler blocked; leaving PLAY or VISIT removes
    // the planes. 2 (a state entered): PLAY and VISIT spawn the planes and unblock, AVATAR
    // unblocks, any other state stays blocked. Either one without a connected handler is the
    // "LIVE" assertion "Corruption!" and is handled all the same.
    void OnNotify(s32 type, s32 param, void* data) override;
    // The base step, then the transport-route manager and the plane manager made and their
    // Init run; true when all three succeed.
    bool Init() override;
    // The frame handler disconnected first (no frame reaches freed managers), then each
    // manager's Exit and deletion, then the base step.
    bool Exit() override;
    // The base step, the frame handler connected to the first signal in group 100 and blocked
    // at once, the transport-route manager ignited, the own property set reset to an empty tree;
    // the transport-route manager's answer.
    bool Ignite(const cmIgniteContext& context) override;
    // The own property set reset, the transport-route manager stopped, the base step. The frame
    // handler stays connected (blocked) and the planes stay.
    bool Stop() override;
    // A chunk of version 1 holding the transport-route manager's chunk (read only from a chunk
    // of a version above 0). Without a transport-route manager: the "LIVE" assertion
    // "[lmcMacroManager] NULL pointer." and an empty chunk.
    bool SceneSerialize(oxStreamIO& stream, cbSave& save) override;

    // The frame handler: the routes, then the planes.
    void Process(const cglTimeDesc& time);

    lmcTransportManager* GetTransportManager() const { return m_pTransportManager.get(); }
    lmcPlaneManager* GetPlaneManager() const { return m_pPlaneManager.get(); }
    bool IsProcessConnected() const { return m_oProcessConnection.connected(); }
    bool IsProcessBlocked() const { return !m_pProcessBlock || m_pProcessBlock->blocking(); }

private:
    void Disconnect();

    boost::signals2::connection m_oProcessConnection;
    std::unique_ptr<boost::signals2::shared_connection_block> m_pProcessBlock;
    std::unique_ptr<lmcTransportManager> m_pTransportManager;
    std::unique_ptr<lmcPlaneManager> m_pPlaneManager;
};
