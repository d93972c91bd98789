#pragma once
// The live controller the main controller creates; its list of live managers
// is empty and it has no live random source.
#include "clLiveController.h"

class lbLiveController : public clLiveController
{
public:
    lbLiveController();
    ~lbLiveController() override;

    // Stop and Exit (clLiveController) lead to Shutdown and Destroy.
    bool Init() override;
    bool Ignite(const cmIgniteContext& context) override;
    bool Shutdown() override;
    bool Destroy() override;
};
