/*
 * Forwards the request to clear preview hubs to the transport manager's hub manager, doing nothing
 * when either one is absent.
 */
#include "vplHubManager.h"

#include "stHubManager.h"
#include "stTransportManager.h"

vplHubManager::vplHubManager() { m_sName = "vplHubManager"; }

vplHubManager::~vplHubManager() = default;

void vplHubManager::ClearHubPreview()
{
    stTransportManager* transport = stTransportManager::s_FindInstance();
    if (stHubManager* hubs = transport ? transport->GetHubManager() : nullptr)
        hubs->ReleasePreviewHubs();
}
