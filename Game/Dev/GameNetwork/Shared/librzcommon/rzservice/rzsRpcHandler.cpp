#include "rzsRpcHandler.h"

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
        record->SetRequestID(m_pManager->GetReferenceRequestID());
    m_pPipes->Incoming().Push(record);
}
