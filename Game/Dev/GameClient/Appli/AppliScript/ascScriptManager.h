#pragma once
// The script manager the main controller creates. Its script tables, script
// folders, start script and per-frame update come with the script issue.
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
