#pragma once
// The placement side of the transport hubs: clears the hub links the transport
// hub manager shows for a placement.
#include "cmBaseManager.h"
#include "cmManagerInstance.h"

class vplHubManager : public cmBaseManager, public cmManagerInstance<vplHubManager>
{
public:
    static constexpr const char* s_szInstanceName = "vplHubManager";
    static constexpr const char* s_szInstanceModule = "VIEWPLACEMENT";

    vplHubManager(); // name "vplHubManager"
    ~vplHubManager() override;

    // The preview hubs of the transport hub manager released; nothing without one.
    void ClearHubPreview();
};
