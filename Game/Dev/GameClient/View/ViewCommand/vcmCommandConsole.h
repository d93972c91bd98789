#pragma once
// Runs a console line of Lua at a command step, with the log echoed to the
// in-game console while it runs (the echo switch entry of vbViewLinks).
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

private:
    oxString m_strCommandLua;
};
