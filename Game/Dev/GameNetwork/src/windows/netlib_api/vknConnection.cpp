/*
 * Builds, runs and tears down one connection around a shared vknPipeManager, whose pointer the
 * handlers and the request objects receive. Create has to succeed before ConnectTo, which starts
 * the manager's thread; incoming records then wait in the pipes until the script thread pops them.
 * A lost connection is only marked by the network thread, and the script thread's next state or
 * queue call does the flush. Destroy undoes Create, including one that stopped halfway.
 */
#include "vknConnection.h"

#include <new>

#include "oxLog.h"
#include "phmServiceId.h"
#include "rzsRpcHandler.h"
#include "rzsServiceComponents.h"
#include "vkBackupAnticheatServiceRequests.h"
#include "vkChatServiceRequests.h"
#include "vkLoginServiceRequests.h"
#include "vkMainMenuServiceRequests.h"
#include "vkSimServiceRequests.h"
#include "vkTradingServiceRequests.h"
#include "vkUpdateCityServiceRequests.h"
#include "vkUpdateClientServiceRequests.h"
#include "vknContainer.h"
#include "vknPipeManager.h"
#include "vknServiceComponents.h"

namespace
{
// Bundle order: backup, login, chat, trading, main menu, city update, client update, simulation.
const phmServiceId* const s_BundleIds[vknConnection::E_SERVICE_COUNT] = {
    &gServId_BACKUPANTICHEAT, &gServId_LOGIN,      &gServId_CHAT,         &gServId_TRADING,
    &gServId_MAINMENU,        &gServId_UPDATECITY, &gServId_UPDATECLIENT, &gServId_SIM};
} // namespace

// Allocates nothing; the null pointers let Destroy run on a connection that was never created or
// only partly built.
vknConnection::vknConnection()
    : m_pBackupAnticheat(nullptr)
    , m_pLogin(nullptr)
    , m_pChat(nullptr)
    , m_pTrading(nullptr)
    , m_pMainMenu(nullptr)
    , m_pUpdateCity(nullptr)
    , m_pUpdateClient(nullptr)
    , m_pSim(nullptr)
    , m_bConnecting(false)
    , m_bLostFlushPending(false)
    , m_bCreated(false)
    , m_uIncomingFlushes(0)
    , m_pManager(nullptr)
    , m_pComponents{}
    , m_pPipes(nullptr)
{}

vknConnection::~vknConnection() { Destroy(); }

bool vknConnection::Create()
{
    if (m_bCreated)
        return true;
    try
    {
        // The pipes come first because the handlers and request objects below are given this
        // pointer.
        m_pPipes = new vknPipeManager();
        m_pManager = new rzsThriftManager(this);
        m_pManager->CreateProtocols();
        m_pManager->SetInitialised(true);
        m_pManager->SetConnected(false);
        for (u32 i = 0; i < E_SERVICE_COUNT; ++i)
        {
            // A null bundle is turned into an exception, so it takes the same cleanup path as a
            // failed allocation.
            m_pComponents[i] = vknNewServiceComponents(*s_BundleIds[i]);
            if (!m_pComponents[i])
                throw std::bad_alloc();
        }
        for (u32 i = 0; i < E_SERVICE_COUNT; ++i)
        {
            if (!m_pManager->RegisterService(m_pComponents[i]))
                throw std::bad_alloc();
            const std::shared_ptr<rzsRpcHandler>& handler = m_pComponents[i]->GetHandler();
            handler->SetMessageQueues(m_pPipes);
            handler->SetManager(m_pManager);
        }
        m_pBackupAnticheat = new vkBackupAnticheatService(m_pPipes);
        m_pLogin = new vkLoginService(m_pPipes);
        m_pChat = new vkChatService(m_pPipes);
        m_pTrading = new vkTradingService(m_pPipes);
        m_pMainMenu = new vkMainMenuService(m_pPipes);
        m_pUpdateCity = new vkUpdateCityService(m_pPipes);
        m_pUpdateClient = new vkUpdateClientService(m_pPipes);
        m_pSim = new vkSimService(m_pPipes);
    }
    catch (const std::exception&)
    {
        OX_ERROR("NETWORK", "Connection could not be created");
        Destroy();
        return false;
    }
    // Set last, so ConnectTo refuses until every part is in place.
    m_bCreated = true;
    return true;
}

// Can be called repeatedly, since each pointer is nulled after its delete. The pipes go last
// because handlers and request objects were given their address.
bool vknConnection::Destroy()
{
    m_bCreated = false;
    // The thread has to end before anything it may use is deleted.
    Disconnect();
    delete m_pBackupAnticheat;
    delete m_pLogin;
    delete m_pChat;
    delete m_pTrading;
    delete m_pMainMenu;
    delete m_pUpdateCity;
    delete m_pUpdateClient;
    delete m_pSim;
    m_pBackupAnticheat = nullptr;
    m_pLogin = nullptr;
    m_pChat = nullptr;
    m_pTrading = nullptr;
    m_pMainMenu = nullptr;
    m_pUpdateCity = nullptr;
    m_pUpdateClient = nullptr;
    m_pSim = nullptr;
    // The manager goes first: its thread has ended and it still points at the bundles.
    delete m_pManager;
    m_pManager = nullptr;
    for (rzsServiceComponents*& bundle : m_pComponents)
    {
        if (bundle)
            bundle->Destroy();
        delete bundle;
        bundle = nullptr;
    }
    if (m_pPipes)
    {
        m_pPipes->Outgoing().Flush();
        m_pPipes->Incoming().Flush();
        // Never reset, so a caller comparing counts notices the loss of its peeked record even
        // across a Destroy and a new Create.
        ++m_uIncomingFlushes;
        delete m_pPipes;
        m_pPipes = nullptr;
    }
    // A loss marked while the thread was closing would otherwise flush the new queue after the
    // next Create.
    m_bLostFlushPending.store(false);
    return true;
}

// The result does not say that the connection stands; IsConnected has to be asked for that.
bool vknConnection::ConnectTo(const char* host, s32 port)
{
    if (!m_bCreated || !m_pManager)
        return false;
    // Done before the new thread starts: a flush left pending would delete records the new
    // connection had already delivered.
    ApplyLostFlush();
    if (m_pManager->IsConnected())
    {
        m_bConnecting.store(false);
        Disconnect();
    }
    else if (m_bConnecting.load() || m_pManager->HasThread())
        Disconnect();
    // Stored after Disconnect, which clears it, and before Start, because the new thread may
    // report a loss at once and a later store would overwrite that.
    m_bConnecting.store(true);
    m_pManager->SetHost(host ? host : "", port);
    if (m_pManager->IsInitialised() && !m_pManager->Start())
        OX_ERROR("NETWORK", "Network thread could not be started");
    return true;
}

void vknConnection::Disconnect()
{
    m_bConnecting.store(false);
    if (!m_pManager)
        return;
    // The thread drains the outgoing queue first, then sees the stop; its
    // socket waits look at the stop flag, so neither a connect nor a stalled
    // read holds it for long.
    m_pManager->Close();
}

// Also ends the connecting state: IsConnecting does not ask the manager, so after a successful
// connect it stays true until this is called.
bool vknConnection::IsConnected()
{
    ApplyLostFlush();
    if (!m_pManager)
        return false;
    const bool connected = m_pManager->IsConnected();
    if (connected)
        m_bConnecting.store(false);
    return connected;
}

bool vknConnection::IsConnecting()
{
    ApplyLostFlush();
    return m_bConnecting.load();
}

// Touches only the two atomics, because the flush count is a plain integer and the script may be
// holding a peeked record.
void vknConnection::OnConnectionLost()
{
    m_bConnecting.store(false);
    m_bLostFlushPending.store(true);
}

void vknConnection::ApplyLostFlush()
{
    // The exchange reads and clears the mark in one step, so a loss reported just afterwards is
    // kept for the next call. Two losses before one call lead to a single flush.
    if (m_pPipes && m_bLostFlushPending.exchange(false))
    {
        m_pPipes->Incoming().Flush();
        ++m_uIncomingFlushes;
    }
}

void vknConnection::Flush()
{
    if (!m_pPipes)
        return;
    // The flush below covers a pending one, so the mark is dropped rather than flushing again
    // later.
    m_bLostFlushPending.store(false);
    m_pPipes->Incoming().Flush();
    ++m_uIncomingFlushes;
    m_pPipes->Outgoing().Flush();
}

// Records still queued when a loss was marked are deleted here, not handed out. Null means that no
// record is waiting or that there are no queues.
vknContainer* vknConnection::PopMessage()
{
    ApplyLostFlush();
    return m_pPipes ? m_pPipes->Incoming().PopMessage() : nullptr;
}

vknContainer* vknConnection::PopMessage(u32 requestID)
{
    ApplyLostFlush();
    return m_pPipes ? m_pPipes->Incoming().PopMessage(requestID) : nullptr;
}

vknContainer* vknConnection::PopMessage(const std::vector<s32>& types)
{
    ApplyLostFlush();
    return m_pPipes ? m_pPipes->Incoming().PopMessage(types) : nullptr;
}

vknContainer* vknConnection::PopMessageWithType(s32 type)
{
    ApplyLostFlush();
    return m_pPipes ? m_pPipes->Incoming().PopMessageWithType(type) : nullptr;
}

// The pointer lasts until the record is popped or flushed. Even IsConnected can flush through
// ApplyLostFlush, so compare GetIncomingFlushCount before using a pointer kept across calls.
vknContainer* vknConnection::PeekMessageNoType()
{
    ApplyLostFlush();
    return m_pPipes ? m_pPipes->Incoming().PeekMessageNoType() : nullptr;
}

bool vknConnection::PeekMessageWithType(s32 type)
{
    ApplyLostFlush();
    return m_pPipes && m_pPipes->Incoming().PeekMessageWithType(type);
}

u32 vknConnection::GetMessageCount()
{
    ApplyLostFlush();
    return m_pPipes ? m_pPipes->Incoming().GetMessageCount() : 0;
}
