/*
 * Builds, runs and takes down the live scene system. Init makes the context, message and playback
 * managers, the databases, the shared scene lists and the live-info pool; Ignite connects
 * FrameUpdate to the frame signal and starts the parts; Stop and Exit undo these two stages. The
 * connection begins blocked, and OnNotify opens it while a live view state is shown. Singletons
 * that already exist are used but not owned: a member pointer is set just for what Init made here,
 * and the teardown relies on that.
 */
#include "lsnSayneteManager.h"

#include "cbSave.h"
#include "cglTimeDesc.h"
#include "cglTimerSignal.h"
#include "ggManager.h"
#include "ggRenderFlags.h"
#include "lenBloc_Switch.h"
#include "lsnActor.h"
#include "lsnContextManager.h"
#include "lsnDBAnimation.h"
#include "lsnDBPrototype.h"
#include "lsnDBSaynete.h"
#include "lsnFactory.h"
#include "lsnLayoutEntryHandlers.h"
#include "lsnMessageManager.h"
#include "lsnPlaybackController.h"
#include "lsnSaynete.h"
#include "lviCoLiveInfoContainer.h"
#include "lviLiveInfoContainerManager.h"
#include "lviLiveInfoPool.h"
#include "mktVehicleManager.h"
#include "mpPropertySet.h"
#include "oxLog.h"
#include "oxStreamIO.h"
#include "sltLayoutManager.h"

namespace
{
const char* const kLiveModule = "LIVE";

lsnSayneteManager::MessageManagerMaker g_pMessageManagerMaker = nullptr;

// The view states that show the live city: PLAY, PLAYBACK_SAYNETE, PLAYBACK_BEQ, AVATAR, VISIT.
bool IsLiveViewState(s32 state) { return state == 0 || state == 5 || state == 6 || state == 8 || state == 9; }

// Steps a staged object down to its constructed state.
void StepDown(clSimpleton* object)
{
    // Two separate tests, not an else: an object in STAGE2 is shut down and, if that leaves it in
    // STAGE1, destroyed in the same call. One found in STAGE1 gets Destroy alone, and one in
    // neither stage is left as it is.
    if (object->GetInternalState() == clSimpleton::EState_STAGE2)
        object->Shutdown();
    if (object->GetInternalState() == clSimpleton::EState_STAGE1)
        object->Destroy();
}
} // namespace

void lsnSayneteManager::ClearLiveInfos()
{
    // The containers forget their records first: the pool frees every one of them.
    if (m_pLiveInfoContainerManager)
        for (lviCoLiveInfoContainer* container : m_pLiveInfoContainerManager->GetContainers())
            if (container)
                container->Forget();
    if (m_pLiveInfoPool)
        m_pLiveInfoPool->Clear();
}

lsnSayneteManager::lsnSayneteManager() { m_sName = "lsnSayneteManager"; }

// Must be called before Init, which reads the maker once; a later call does not replace a message
// manager already made.
void lsnSayneteManager::s_SetMessageManagerMaker(MessageManagerMaker maker) { g_pMessageManagerMaker = maker; }

lsnSayneteManager::~lsnSayneteManager()
{
    // Left over after a missing Stop or Exit: everything made by Init is owned here.
    UnregisterEntryHandlers();
    // Exit nulls each pointer it frees, so after a regular Exit the deletes and tests below find
    // nothing left to do.
    DisconnectProcess();
    if (m_pMessageManager)
        m_pMessageManager->Reset(0);
    ClearLiveInfos();
    delete m_pLiveInfoContainerManager;
    delete m_pLiveInfoPool;
    delete m_pPlaybackController;
    for (clSimpleton* database : m_vpDatabases)
    {
        StepDown(database);
        delete database;
    }
    if (m_pFactory)
    {
        StepDown(m_pFactory);
        delete m_pFactory;
    }
    delete m_pMessageManager;
    delete m_pContextManager;
    if (m_pVehicles)
        mktVehicleManager::s_DestroyInstance();
}

void lsnSayneteManager::DisconnectProcess()
{
    // The connected callback captures this object, so the connection has to be cut before the
    // object goes. Calling this when nothing is connected does no harm, which lets Ignite, Stop,
    // Exit and the destructor all use it.
    m_pProcessBlock.reset();
    if (m_oProcessConnection.connected())
        m_oProcessConnection.disconnect();
}

bool lsnSayneteManager::IsProcessRunning() const
{
    // Right after Ignite the signal is connected but blocked, so this gives false until a live
    // view state is entered.
    return m_oProcessConnection.connected() && !(m_pProcessBlock && m_pProcessBlock->blocking());
}

bool lsnSayneteManager::Init()
{
    const bool base = clManager::Init();
    if (!base)
        return base;
    bool result = true;
    m_pContextManager = new lsnContextManager();
    // The call stands before "&& result" here and below, so a failed step does not keep the later
    // parts from being initialised; the failure is still returned at the end.
    result = m_pContextManager->Init() && result;
    if (!mktVehicleManager::s_HasInstance())
    {
        m_pVehicles = mktVehicleManager::s_CreateInstance();
        result = m_pVehicles != nullptr && result;
    }
    // A maker that returns null falls back to the standard message manager, so one exists from
    // here on.
    m_pMessageManager = g_pMessageManagerMaker ? g_pMessageManagerMaker(m_pContextManager) : nullptr;
    if (!m_pMessageManager)
        m_pMessageManager = new lsnMessageManager(m_pContextManager);
    result = m_pMessageManager->Init() && result;
    if (!lsnFactory::s_HasInstance())
    {
        m_pFactory = new lsnFactory();
        result = m_pFactory->Init() && result;
    }

    m_pPlaybackController = new lsnPlaybackController();
    m_pPlaybackController->Init();

    // The list holds just the databases made here, which makes it the list of those to start, stop
    // and delete. The named pointers refer to the same objects.
    m_vpDatabases.reserve(3);
    if (!lsnDBPrototype::s_HasInstance())
        m_vpDatabases.push_back(m_pPrototypes = new lsnDBPrototype());
    if (!lsnDBSaynete::s_HasInstance())
        m_vpDatabases.push_back(m_pSaynetes = new lsnDBSaynete());
    if (!lsnDBAnimation::s_HasInstance())
        m_vpDatabases.push_back(m_pAnimations = new lsnDBAnimation());
    for (clSimpleton* database : m_vpDatabases)
        database->Init();

    lsnActor::s_CreateTransformActors(s_uTransformActorsRoom);
    lsnSaynete::s_CreateDeferredSaynetes(lsnSaynete::s_uDeferredRoom);
    lenBloc_Switch::s_CreateSwitchStack();

    m_pLiveInfoPool = new lviLiveInfoPool();
    // Without a working pool there is no container manager, so its other uses test for null first.
    if (m_pLiveInfoPool->SetUp())
    {
        m_pLiveInfoContainerManager = new lviLiveInfoContainerManager();
        m_pLiveInfoContainerManager->Init();
    }
    return result;
}

bool lsnSayneteManager::Ignite(const cmIgniteContext& context)
{
    const bool base = clManager::Ignite(context);
    if (!base)
        return base;
    // A repeated Ignite drops the old connection first; otherwise FrameUpdate would run twice a
    // frame.
    DisconnectProcess();
    if (context.m_pFirstSignal)
    {
        m_oProcessConnection = context.m_pFirstSignal->GetSignal().connect(
            E_CONNECTION_GROUP, [this](const cglTimeDesc& time) { FrameUpdate(time); });
        // The block is created already blocking, so no frame step arrives before OnNotify reports
        // a live view state.
        m_pProcessBlock = std::make_unique<boost::signals2::shared_connection_block>(m_oProcessConnection, true);
    }
    bool result = true;
    if (m_pPlaybackController)
        result = m_pPlaybackController->Start() && result;
    if (m_pContextManager)
        result = m_pContextManager->Ignite(context) && result;
    if (m_pMessageManager)
        result = m_pMessageManager->Ignite(context) && result;
    if (m_pFactory)
        result = m_pFactory->Start() && result;
    if (m_pLiveInfoContainerManager)
        m_pLiveInfoContainerManager->Ignite(context);
    // The databases start after the managers and the factory, and not at all if one of those
    // failed. Stop therefore checks the stage of each before shutting it down.
    if (result)
        for (clSimpleton* database : m_vpDatabases)
            database->Start();
    RegisterEntryHandlers();
    if (!m_pSettings)
        m_pSettings = std::make_unique<mpPropertyTree>();
    // The tree survives a Stop and is reused, so it is emptied before the managers register their
    // settings again.
    m_pSettings->ResetTree();
    if (m_pContextManager)
        m_pContextManager->RegisterSettings(m_pSettings.get());
    if (m_pMessageManager)
        m_pMessageManager->RegisterSettings(m_pSettings.get());
    return result;
}

bool lsnSayneteManager::Stop()
{
    // The managers take their settings out while they are still running; the emptied tree stays
    // for the next Ignite.
    if (m_pSettings)
    {
        if (m_pContextManager)
            m_pContextManager->UnregisterSettings(m_pSettings.get());
        if (m_pMessageManager)
            m_pMessageManager->UnregisterSettings(m_pSettings.get());
        m_pSettings->ResetTree();
    }
    UnregisterEntryHandlers();
    for (clSimpleton* database : m_vpDatabases)
        if (database->GetInternalState() == clSimpleton::EState_STAGE2)
            database->Shutdown();
    // Frame steps end here, before the playback, context and message managers they call are
    // stopped.
    DisconnectProcess();
    if (m_pPlaybackController && m_pPlaybackController->GetInternalState() == clSimpleton::EState_STAGE2)
        m_pPlaybackController->Shutdown();
    if (m_pContextManager)
        m_pContextManager->Stop();
    if (m_pMessageManager)
        m_pMessageManager->Stop();
    if (m_pFactory && m_pFactory->GetInternalState() == clSimpleton::EState_STAGE2)
        m_pFactory->Shutdown();
    if (m_pLiveInfoContainerManager)
        m_pLiveInfoContainerManager->Stop();
    return clManager::Stop();
}

void lsnSayneteManager::OnNotify(s32 type, s32 param, void* data)
{
    clManager::OnNotify(type, param, data);
    if (type == E_NOTIFY_STATE_LEFT || type == E_NOTIFY_STATE_ENTERED)
    {
        OX_ASSERT_TEXT(m_oProcessConnection.connected(), kLiveModule, "m_oProcessConnection.connected()",
                       "Corruption!");
        // An Ignite without a frame signal makes no block, and there is then nothing to open or
        // close.
        if (!m_pProcessBlock)
            return;
        // Leaving a state blocks whatever the state was; entering one unblocks if it is live. From
        // PLAY to PLAYBACK_SAYNETE the step is blocked, then opened again; from PLAY to a state
        // that is not live it stays blocked. Blocking twice has no further effect, so repeated
        // notices need no counting.
        if (type == E_NOTIFY_STATE_LEFT)
            m_pProcessBlock->block();
        else if (IsLiveViewState(param))
            m_pProcessBlock->unblock();
        return;
    }
    if (type != E_NOTIFY_RESET)
        return;
    // The records go first, so no shown balloon is left pointing at a freed record.
    if (m_pMessageManager)
        m_pMessageManager->Reset(param);
    ClearLiveInfos();
    // The emptied pool is set up again at once, ready for new records; the container manager is
    // kept through a reset.
    if (m_pLiveInfoPool)
        m_pLiveInfoPool->SetUp();
}

bool lsnSayneteManager::Reset(s32 flag)
{
    // Touches the message manager alone. The live-info records are cleared by the E_NOTIFY_RESET
    // notice or by Exit.
    if (m_pMessageManager)
        m_pMessageManager->Reset(flag);
    return true;
}

bool lsnSayneteManager::CanSave(s32 arg)
{
    (void)arg;
    return true;
}

bool lsnSayneteManager::IsBusy() { return false; }

bool lsnSayneteManager::SceneSerialize(oxStreamIO& stream, cbSave& save)
{
    cbSerializeTag tag(stream, E_SCENE_CHUNK_VERSION);
    // A damaged chunk is reported by the tag; the city loads on without the live-info part.
    if (!tag.IsValid())
        return true;
    // A version 0 chunk is accepted without reading pool or container data from it.
    if (tag.GetVersion() == 0)
        return true;
    // Without a pool of its own the manager lets a temporary one serialize, so the stream still
    // moves past the pool's part before the containers are handled.
    if (m_pLiveInfoPool)
        m_pLiveInfoPool->Serialize(stream);
    else
        lviLiveInfoPool().Serialize(stream);
    // A container list that cannot be read (its count does not fit its bytes) fails the load.
    if (m_pLiveInfoContainerManager)
        return m_pLiveInfoContainerManager->SceneSerialize(stream, save);
    return true;
}

void lsnSayneteManager::FrameUpdate(const cglTimeDesc& time)
{
    lsnContextManager::s_ResetCounters();
    // The actors moved since the last frame reach their display objects before the contexts
    // are bound, then the scenes queued during the frame take their step.
    lsnActor::s_PostProcess(time);
    // Scenes queued with DeferFrameUpdate by the three updates below are stepped by s_PostProcess
    // in this same frame, because it runs after them.
    if (m_pContextManager)
        m_pContextManager->FrameUpdate(time);
    if (m_pMessageManager)
        m_pMessageManager->FrameUpdate(time);
    if (m_pPlaybackController)
        m_pPlaybackController->FrameUpdate(time);
    lsnSaynete::s_PostProcess(time);
    ggManager* graphics = ggManager::s_GetInstanceIfAny();
    // While this flag is set, the particles advance from here by the frame's raster delta. As this
    // runs inside the blockable frame step, that advance pauses along with it outside the live
    // view states.
    if (graphics && graphics->GetRenderFlags().Get(ggERenderFlag_ParticleClock))
    {
        if (graphics->GetPendingFlag())
            graphics->SetPendingFlag(0);
        graphics->UpdateParticles(time.m_fRasterDelta[0]);
    }
}

// Destroy and Shutdown lead to Exit and Stop, so a caller that steps the manager down as a plain
// clSimpleton gets the full teardown.
bool lsnSayneteManager::Destroy() { return Exit(); }

bool lsnSayneteManager::Shutdown() { return Stop(); }

bool lsnSayneteManager::Exit()
{
    m_pSettings.reset();
    UnregisterEntryHandlers();
    DisconnectProcess();
    // Message manager and records are cleared while the containers and the pool still exist; both
    // are deleted just below.
    if (m_pMessageManager)
        m_pMessageManager->Reset(0);
    ClearLiveInfos();
    if (m_pLiveInfoContainerManager)
    {
        // The containers have already forgotten their records, so their manager can leave before
        // the pool is deleted.
        m_pLiveInfoContainerManager->Exit();
        delete m_pLiveInfoContainerManager;
        m_pLiveInfoContainerManager = nullptr;
    }
    delete m_pLiveInfoPool;
    m_pLiveInfoPool = nullptr;
    if (m_pPlaybackController)
    {
        StepDown(m_pPlaybackController);
        delete m_pPlaybackController;
        m_pPlaybackController = nullptr;
    }
    lenBloc_Switch::s_DestroySwitchStack();
    lsnSaynete::s_DestroyDeferredSaynetes();
    for (clSimpleton* database : m_vpDatabases)
    {
        StepDown(database);
        delete database;
    }
    // The three named pointers only alias entries of this list, so they are set to null and not
    // deleted a second time.
    m_vpDatabases.clear();
    m_pPrototypes = nullptr;
    m_pSaynetes = nullptr;
    m_pAnimations = nullptr;
    lsnActor::s_DestroyTransformActors();
    if (m_pFactory)
    {
        StepDown(m_pFactory);
        delete m_pFactory;
        m_pFactory = nullptr;
    }
    if (m_pContextManager)
    {
        m_pContextManager->Exit();
        delete m_pContextManager;
        m_pContextManager = nullptr;
    }
    // Set only when Init created the vehicle manager itself; an instance that was there before is
    // left running.
    if (m_pVehicles)
    {
        mktVehicleManager::s_DestroyInstance();
        m_pVehicles = nullptr;
    }
    if (m_pMessageManager)
    {
        m_pMessageManager->Exit();
        delete m_pMessageManager;
        m_pMessageManager = nullptr;
    }
    return clManager::Exit();
}

void lsnSayneteManager::RegisterEntryHandlers()
{
    sltLayoutManager* layouts = sltLayoutManager::s_FindInstance();
    if (!layouts)
        return;
    // Handlers from an earlier Ignite are taken out first, so none is registered twice.
    UnregisterEntryHandlers();
    m_vpEntryHandlers.push_back(std::make_unique<lsnLEActorHandler>());
    m_vpEntryHandlers.push_back(std::make_unique<lsnLESayneteHandler>());
    m_vpEntryHandlers.push_back(std::make_unique<lsnLEBeaconHandler>());
    // The layout manager gets bare pointers while this list keeps ownership, so the handlers must
    // stay in the list for as long as they are registered.
    for (const auto& handler : m_vpEntryHandlers)
        layouts->RegisterEntryHandler(handler.get());
}

void lsnSayneteManager::UnregisterEntryHandlers()
{
    // Unregistering comes before the clear that frees the handlers; the other way round the layout
    // manager would hold freed pointers. Without a layout manager the handlers are just freed, and
    // with an empty list nothing happens, so Stop, Exit and the destructor can each call this.
    if (sltLayoutManager* layouts = sltLayoutManager::s_FindInstance())
        for (const auto& handler : m_vpEntryHandlers)
            layouts->UnregisterEntryHandler(handler.get());
    m_vpEntryHandlers.clear();
}
