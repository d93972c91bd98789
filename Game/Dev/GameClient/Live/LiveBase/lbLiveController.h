#pragma once
// The live controller the main controller creates. The live managers and the
// live random source join with the live issue; until then the list stays empty.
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
