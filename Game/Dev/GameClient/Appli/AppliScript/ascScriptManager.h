#pragma once
// The script manager the main controller creates: the core script manager's Lua
// state and life cycle under the name "ascScriptManager", without script tables,
// script folders, start script or per-frame update.
#include "csScriptManager.h"

class ascScriptManager : public csScriptManager
{
public:
    ascScriptManager(); // manager name "ascScriptManager"
    ~ascScriptManager() override;

    bool Init() override;
    bool Exit() override;
    bool Ignite(const cmIgniteContext& context) override;
    bool Stop() override;

    // Reports "NULL pointer!" when there is none.
    static ascScriptManager* s_GetInstance();
};
