#pragma once
// Base of the service handlers: knows the connection's queues and its network
// manager, and queues each notification record stamped with the request id
// of the packet being dispatched.
#include <string>

#include "oxTypes.h"
#include "rzsRpc.h"

class rzsThriftManager;
class vknContainer;
class vknPipeManager;

class rzsRpcHandler : virtual public rzsRpcIf
{
public:
    rzsRpcHandler() : m_pPipes(nullptr), m_pManager(nullptr) {}

    virtual void SetMessageQueues(vknPipeManager* pipes) { m_pPipes = pipes; }
    virtual void SetManager(rzsThriftManager* manager) { m_pManager = manager; }

    // The library's own message: understood by every service, no effect.
    void Notify(const std::string&) override {}

    vknPipeManager* GetMessageQueues() const { return m_pPipes; }
    rzsThriftManager* GetManager() const { return m_pManager; }

protected:
    // Takes the record: stamps it with the request id and with the bytes its
    // message decoded into, and appends it to the incoming queue. A record the
    // queue refuses for its byte budget refuses the message being dispatched.
    void QueueNotification(vknContainer* record);
    // A request's message came from the server: requests only go out, so it is
    // read and dropped, and reported by its record type id alone.
    void DropReceivedRequest(s32 type);

private:
    vknPipeManager* m_pPipes;
    rzsThriftManager* m_pManager;
};
