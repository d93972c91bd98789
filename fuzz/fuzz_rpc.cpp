// Service messages: the input is one payload, addressed to the service its first byte
// picks among the eight, and read by that service's processor the way a received packet is.
#include <memory>
#include <vector>

#include "phmServiceId.h"
#include "rzsRpcHandler.h"
#include "rzsServiceComponents.h"
#include "rzsThriftManager.h"
#include "tfFuzzSupport.h"
#include "vknPipeManager.h"
#include "vknServiceComponents.h"

namespace
{
struct Connection
{
    vknPipeManager m_Pipes;
    rzsThriftManager m_Manager;
    std::vector<std::unique_ptr<rzsServiceComponents>> m_Bundles;
    std::vector<const phmServiceId*> m_Ids;

    Connection()
    {
        m_Ids = {&gServId_BACKUPANTICHEAT, &gServId_CHAT,       &gServId_LOGIN,        &gServId_MAINMENU,
                 &gServId_TRADING,         &gServId_UPDATECITY, &gServId_UPDATECLIENT, &gServId_SIM};
        m_Manager.CreateProtocols();
        for (const phmServiceId* id : m_Ids)
        {
            m_Bundles.emplace_back(vknNewServiceComponents(*id));
            m_Manager.RegisterService(m_Bundles.back().get());
            m_Bundles.back()->GetHandler()->SetMessageQueues(&m_Pipes);
            m_Bundles.back()->GetHandler()->SetManager(&m_Manager);
        }
    }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tfFuzzSetUp();
    // One connection for the whole run, as in the game: kept reachable to the end.
    static Connection* s_pConnection = new Connection();
    if (size == 0)
        return 0;
    const phmServiceId& service = *s_pConnection->m_Ids[data[0] % s_pConnection->m_Ids.size()];
    s_pConnection->m_Manager.DispatchPayload(service, 1, data + 1, (u32)(size - 1));
    // Records the handlers queued are dropped, so the queues do not grow over the run.
    s_pConnection->m_Pipes.FlushAll();
    return 0;
}
