#pragma once
// The live layer's saynete manager, one of the live managers the live controller
// creates, steps and deletes: a live singleton that runs the manager base's steps and owns the
// actors' post-transform list, the running scenes' deferred list, the switch blocs' stack, the
// context manager, the message manager and the playback controller, which it steps once a frame,
// the actor prototype, saynete and animation databases, the actor factory, the vehicle brand
// manager, the live-info lists with their container manager, and the live layout entry handlers
// (actor, scene, beacon) registered with the layout manager while it is ignited. Its frame
// handler runs only after the view entered one of the states that show the live city.
// A game manager first (the live manager layers over cmBaseManager), its staged singleton part
// second: the staged steps Destroy and Shutdown lead to Exit and Stop, and no manager step moves
// the staged part's stage, which stays EState_INSTANCE. It keeps a worker pool of one worker,
// named after it, from construction to destruction; no work is queued on it.
#include <boost/signals2/connection.hpp>
#include <boost/signals2/shared_connection_block.hpp>

#include <memory>
#include <vector>

#include "clManager.h"
#include "clSingleton.h"
#include "oxThreadPool.h"

class cbSave;
class cglTimeDesc;
class clSimpleton;
class lsnContextManager;
class lsnDBAnimation;
class lsnDBPrototype;
class lsnDBSaynete;
class lsnFactory;
class lsnMessageManager;
class lsnPlaybackController;
class mktVehicleManager;
class oxStreamIO;
class sltLayoutEntryHandler;
class lviLiveInfoContainerManager;
class lviLiveInfoPool;
class mpPropertyTree;

class lsnSayneteManager : public clManager, public clSingleton<lsnSayneteManager>
{
public:
    // Makes the message manager Init creates, reading the context manager; null makes the real one.
    typedef lsnMessageManager* (*MessageManagerMaker)(lsnContextManager* contexts);
    // Room the actors' post-transform list is made with.
    static constexpr u32 s_uTransformActorsRoom = 128;

    enum : s32
    {
        E_CONNECTION_GROUP = 100,
        E_NOTIFY_STATE_LEFT = 1,
        E_NOTIFY_STATE_ENTERED = 2,
        E_NOTIFY_RESET = 5,
    };
    enum : u16
    {
        E_SCENE_CHUNK_VERSION = 1,
    };

    lsnSayneteManager();
    ~lsnSayneteManager() override;

    static lsnSayneteManager* s_GetInstance() { return clSingleton<lsnSayneteManager>::s_GetInstance(); }
    // Test seam: tests make a message manager whose Init fails; the game sets none.
    static void s_SetMessageManagerMaker(MessageManagerMaker maker);

    // The base Init; when it succeeded: the context manager (made and Init, which registers it by
    // name before the component pools look for it), the vehicle brand manager (when none exists),
    // the message manager and the actor factory (when none exists), each made and Init; the
    // playback controller; the prototype, saynete and animation databases (each made and Init when
    // none of its class exists); the actors' post-transform list, the deferred scenes' list, the
    // switch stack; the live-info lists and their container manager (made and Init). The AND of
    // the base's, the context, vehicle and message managers' and the factory's answers. The same
    // function is the staged part's Init, whose stage it does not move.
    bool Init() override;
    // In this order, each stepped then freed: the container manager, the live-info lists (the
    // containers forgetting their records first), the playback controller, the switch stack and
    // the deferred list, the databases, the post-transform list, the factory, the context, vehicle
    // and message managers (the message records dropped first); then the base Exit.
    bool Exit() override;
    // The staged part's Destroy: Exit.
    bool Destroy() override;
    // The base Ignite; then the frame handler connected to the first update signal in group 100
    // and blocked at once; the playback controller's Start, the context and message managers'
    // Ignite, the factory's Start and the container manager's Ignite; when all of those answered
    // true, the databases' Start (their files loaded); the three live entry handlers registered;
    // the settings tree emptied and filled with the context and message managers' settings. The
    // AND of the base's, the controller's, the two managers' and the factory's answers.
    bool Ignite(const cmIgniteContext& context) override;
    // The settings taken out of the tree, the entry handlers unregistered and deleted, the
    // databases shut down, the frame handler disconnected, the playback controller's Shutdown,
    // the context and message managers' Stop, the factory's Shutdown, the container manager's
    // Stop, the base Stop.
    bool Stop() override;
    // The staged part's Shutdown: Stop.
    bool Shutdown() override;
    // Notification 1 (a view state is left) blocks the frame handler; notification 2 (a view
    // state is entered, the parameter being the new state) unblocks it for PLAY (0),
    // PLAYBACK_SAYNETE (5), PLAYBACK_BEQ (6), AVATAR (8) and VISIT (9). Either one while the
    // handler is not connected is reported ("Corruption!") and the step is taken all the same.
    // Notification 5 (the world is about to be reset): the message manager's Reset, then the
    // live-info lists cleared (every container forgetting its records first) and set up again.
    void OnNotify(s32 type, s32 param, void* data) override;
    // The message manager's Reset; true.
    bool Reset(s32 flag) override;
    bool CanSave(s32 arg) override;
    bool IsBusy() override;
    // Chunk version 1: the live-info lists' chunk, then the container manager's data. A version-0
    // chunk is read as empty; a damaged one is reported by the chunk and the load goes on.
    bool SceneSerialize(oxStreamIO& stream, cbSave& save) override;
    // The frame: the context manager's counters reset, the actors' pending transforms applied,
    // the context manager's FrameUpdate, the message manager's FrameUpdate, the playback
    // controller's FrameUpdate, the queued scenes stepped, then, while the particle clock switch
    // of the graphics root is on, the root's pending flag cleared and its particles advanced by
    // the frame's first raster delta.
    void FrameUpdate(const cglTimeDesc& time);

    const oxThreadPool& GetWorkerPool() const { return m_oWorkerPool; }
    lsnContextManager* GetContextManager() const { return m_pContextManager; }
    lsnMessageManager* GetMessageManager() const { return m_pMessageManager; }
    lviLiveInfoContainerManager* GetLiveInfoContainerManager() const { return m_pLiveInfoContainerManager; }
    lviLiveInfoPool* GetLiveInfoPool() const { return m_pLiveInfoPool; }
    lsnPlaybackController* GetPlaybackController() const { return m_pPlaybackController; }
    // Null for a database, factory or vehicle manager that existed already at Init (its maker
    // keeps it).
    lsnDBPrototype* GetPrototypeDatabase() const { return m_pPrototypes; }
    lsnDBSaynete* GetSayneteDatabase() const { return m_pSaynetes; }
    lsnDBAnimation* GetAnimationDatabase() const { return m_pAnimations; }
    lsnFactory* GetFactory() const { return m_pFactory; }
    mktVehicleManager* GetVehicleManager() const { return m_pVehicles; }
    // The tunable settings of the managers it owns, for the debug views.
    mpPropertyTree* GetSettings() const { return m_pSettings.get(); }
    // Whether the frame handler is connected and not blocked.
    bool IsProcessRunning() const;

private:
    void ClearLiveInfos();
    void RegisterEntryHandlers();
    void UnregisterEntryHandlers();
    void DisconnectProcess();

    oxThreadPool m_oWorkerPool{"lsnSayneteManager", 1};
    boost::signals2::connection m_oProcessConnection;
    std::unique_ptr<boost::signals2::shared_connection_block> m_pProcessBlock;
    // The databases it made, in list order (prototypes, saynetes, animations).
    std::vector<clSimpleton*> m_vpDatabases;
    lsnDBPrototype* m_pPrototypes = nullptr;
    lsnDBSaynete* m_pSaynetes = nullptr;
    lsnDBAnimation* m_pAnimations = nullptr;
    lsnPlaybackController* m_pPlaybackController = nullptr;
    lsnFactory* m_pFactory = nullptr;
    lsnContextManager* m_pContextManager = nullptr;
    mktVehicleManager* m_pVehicles = nullptr;
    lviLiveInfoContainerManager* m_pLiveInfoContainerManager = nullptr;
    lviLiveInfoPool* m_pLiveInfoPool = nullptr;
    lsnMessageManager* m_pMessageManager = nullptr;
    std::unique_ptr<mpPropertyTree> m_pSettings;
    std::vector<std::unique_ptr<sltLayoutEntryHandler>> m_vpEntryHandlers;
};
