/*
 * Starts the stack by filling a new send table and handing its ownership to vknSendTable. An
 * atomic test flag is read before anything is allocated, so a failed start logs an error and
 * installs nothing.
 */
#include "vknNetapiWinsock.h"

#include <atomic>
#include <memory>

#include "oxLog.h"
#include "vknSendFunctions.h"
#include "vknSendTable.h"

namespace
{
std::atomic<bool> s_bStartFailing{false};

bool StartNetworkStack() { return !s_bStartFailing.load(); }
} // namespace

void Netapi_SetStartFailing(bool failing) { s_bStartFailing.store(failing); }

bool Netapi_WinsockInit()
{
    if (!StartNetworkStack())
    {
        OX_ERROR("NETWORK", "Network stack did not start: no send table built");
        return false;
    }
    // Filled completely before it becomes current.
    auto table = std::make_unique<vknSendTable>();
    vknFillSendTable(*table);
    vknSendTable::s_Install(std::move(table));
    return true;
}

bool Netapi_WinsockClose() { return true; }
