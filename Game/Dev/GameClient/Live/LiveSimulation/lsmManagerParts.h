#pragma once
// What the live simulation's report and mission managers share: the databases they own, staged
// with them (made at Init, started at Ignite, shut down at Stop, destroyed and freed at Exit),
// and their frame handler, connected blocked at Ignite and blocked or unblocked by view state.
#include <memory>
#include <utility>
#include <vector>

#include <boost/signals2/connection.hpp>
#include <boost/signals2/shared_connection_block.hpp>

#include "cglTimerSignal.h"
#include "clSimpleton.h"
#include "cmBaseManager.h"
#include "oxMem.h"

class lsmControllerList
{
public:
    // Takes the controller and runs its Init.
    void Add(clSimpleton* controller)
    {
        m_vpControllers.push_back(controller);
        controller->Init();
    }
    void Start()
    {
        for (clSimpleton* controller : m_vpControllers)
            controller->Start();
    }
    // Shuts down the started ones.
    void Shutdown()
    {
        for (clSimpleton* controller : m_vpControllers)
            if (controller->GetInternalState() == clSimpleton::EState_STAGE2)
                controller->Shutdown();
    }
    // Destroys the initialised ones and frees all.
    void Delete()
    {
        for (clSimpleton* controller : m_vpControllers)
        {
            if (controller->GetInternalState() == clSimpleton::EState_STAGE1)
                controller->Destroy();
            OX_DELETE(controller);
        }
        m_vpControllers.clear();
    }

private:
    std::vector<clSimpleton*> m_vpControllers;
};

class lsmProcessHandler
{
public:
    ~lsmProcessHandler() { Disconnect(); }
    // Connects the handler to the context's first signal in the group, blocked.
    template <class Handler>
    void Connect(const cmIgniteContext& context, int group, Handler&& handler)
    {
        Disconnect();
        if (context.m_pFirstSignal)
            m_oConnection = context.m_pFirstSignal->GetSignal().connect(group, std::forward<Handler>(handler));
        m_pBlock = std::make_unique<boost::signals2::shared_connection_block>(m_oConnection, true);
    }
    void Disconnect()
    {
        m_pBlock.reset();
        m_oConnection.disconnect();
    }
    bool IsConnected() const { return m_oConnection.connected(); }
    // True while not connected or blocked.
    bool IsBlocked() const { return !m_oConnection.connected() || !m_pBlock || m_pBlock->blocking(); }
    void Block()
    {
        if (m_pBlock)
            m_pBlock->block();
    }
    void Unblock()
    {
        if (m_pBlock)
            m_pBlock->unblock();
    }

private:
    boost::signals2::connection m_oConnection;
    std::unique_ptr<boost::signals2::shared_connection_block> m_pBlock;
};
