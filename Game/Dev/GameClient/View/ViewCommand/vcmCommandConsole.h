#pragma once
// Runs a console line of Lua at a command step, with the log echoed to the
// in-game console while it runs.
#include "oxString.h"
#include "vcmCommandBase.h"

class vcmCommandConsole : public vcmCommandBase
{
    CCM_DECLARE_COMMAND_PROPERTIES(vcmCommandConsole)

public:
    explicit vcmCommandConsole(ccmCommandDesc* desc);
    bool Execute() override;
    ccmCommand* Clone() override;
    bool Init(const oxString* first, const oxString* second) override;

    const oxString& GetCommandLua() const { return m_strCommandLua; }

    // The log's console-echo switch, given by the application at start-up.
    static void s_SetEchoSwitch(bool* flag) { ms_pEchoSwitch = flag; }
    static bool* s_GetEchoSwitch() { return ms_pEchoSwitch; }

private:
    oxString m_strCommandLua;
    static bool* ms_pEchoSwitch;
};
