#pragma once
// What scripts use of the online services: one connection with its network
// thread, the eight service objects that queue requests, and the incoming
// queue of notifications popped by type or request id. Every call comes from
// the script thread.
#include <atomic>
#include <string>
#include <vector>

#include "oxTypes.h"
#include "rzsThriftManager.h"

class rzsServiceComponents;
class vknContainer;
class vknPipeManager;
class vkBackupAnticheatService;
class vkLoginService;
class vkChatService;
class vkTradingService;
class vkMainMenuService;
class vkUpdateCityService;
class vkUpdateClientService;
class vkSimService;

class vknConnection : public rzsConnectionOwner
{
public:
    enum : u32
    {
        E_SERVICE_COUNT = 8
    };

    vknConnection();
    ~vknConnection() override;
    vknConnection(const vknConnection&) = delete;
    vknConnection& operator=(const vknConnection&) = delete;

    bool Create();
    bool Destroy();
    bool ConnectTo(const char* host, s32 port);
    void Disconnect();
    bool IsConnected();
    bool IsConnecting();

    vkBackupAnticheatService* BackupAnticheat() { return m_pBackupAnticheat; }
    vkLoginService* Login() { return m_pLogin; }
    vkChatService* Chat() { return m_pChat; }
    vkTradingService* Trading() { return m_pTrading; }
    vkMainMenuService* MainMenu() { return m_pMainMenu; }
    vkUpdateCityService* UpdateCity() { return m_pUpdateCity; }
    vkUpdateClientService* UpdateClient() { return m_pUpdateClient; }
    vkSimService* SimNet() { return m_pSim; }

    // Deletes every record of both queues.
    void Flush();

    // The incoming queue; a popped record belongs to the caller, a peeked one
    // stays the queue's.
    vknContainer* PopMessage();
    vknContainer* PopMessage(u32 requestID);
    vknContainer* PopMessage(const std::vector<s32>& types);
    vknContainer* PopMessageWithType(s32 type);
    vknContainer* PeekMessageNoType();
    bool PeekMessageWithType(s32 type);
    u32 GetMessageCount();

    bool IsCreated() const { return m_bCreated; }
    // Goes up each time records of the incoming queue are destroyed (a flush,
    // the deferred flush after a lost connection, Destroy), so a caller that
    // holds a peeked record can tell that it may be gone.
    u32 GetIncomingFlushCount() const { return m_uIncomingFlushes; }
    rzsThriftManager* GetManager() { return m_pManager; }
    vknPipeManager* GetPipeManager() override { return m_pPipes; }

    // Network thread, after a socket error: the incoming queue is flushed by
    // the script thread's next call, since the script may hold a peeked record.
    void OnConnectionLost() override;

private:
    void ApplyLostFlush();

    vkBackupAnticheatService* m_pBackupAnticheat;
    vkLoginService* m_pLogin;
    vkChatService* m_pChat;
    vkTradingService* m_pTrading;
    vkMainMenuService* m_pMainMenu;
    vkUpdateCityService* m_pUpdateCity;
    vkUpdateClientService* m_pUpdateClient;
    vkSimService* m_pSim;
    std::atomic<bool> m_bConnecting;
    std::atomic<bool> m_bLostFlushPending;
    bool m_bCreated;
    u32 m_uIncomingFlushes;
    rzsThriftManager* m_pManager;
    rzsServiceComponents* m_pComponents[E_SERVICE_COUNT];
    vknPipeManager* m_pPipes;
};
