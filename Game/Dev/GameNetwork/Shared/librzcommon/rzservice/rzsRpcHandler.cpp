#include "rzsRpcHandler.h"

#include <algorithm>

#include "oxLog.h"
#include "rzsThriftManager.h"
#include "vknContainer.h"
#include "vknPipeManager.h"

void rzsRpcHandler::QueueNotification(vknContainer* record)
{
    if (!m_pPipes)
    {
        delete record;
        OX_ERROR("NETWORK", "Notification dropped: the service has no connection queues");
        return;
    }
    if (m_pManager)
    {
        record->SetRequestID(m_pManager->GetReferenceRequestID());
        record->SetByteCost(std::max<u64>(m_pManager->GetDecodedBytes(), vknContainer::E_MIN_BYTE_COST));
    }
    vknMessageQueue& incoming = m_pPipes->Incoming();
    const u32 refusals = incoming.GetByteRefusals();
    if (!incoming.Push(record) && m_pManager && incoming.GetByteRefusals() != refusals)
        m_pManager->RefuseMessage("the incoming queue holds no more bytes");
}

void rzsRpcHandler::DropReceivedRequest(s32 type)
{
    OX_ERROR("NETWORK", "Dropped a received message of request type %d: requests only go to the servers", type);
}
