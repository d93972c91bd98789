#pragma once
// Makes a named simulation timer the active one: the game mode the player plays
// in, the city ("Sim") or a gem whose clock then runs alone.
#include "oxEnumText.h"
#include "oxFixedString.h"
#include "vcmCommandBase.h"

OX_ENUM(vcmECommandGameMode, vcmECommandGameMode_UNKNOWNCOMMAND = 0, vcmECommandGameMode_CHANGEMODE = 1)

class vcmCommandGameMode : public vcmCommandBase
{
    CCM_DECLARE_COMMAND_PROPERTIES(vcmCommandGameMode)

public:
    explicit vcmCommandGameMode(ccmCommandDesc* desc);
    ~vcmCommandGameMode() override;
    bool Execute() override;
    ccmCommand* Clone() override;
    // first: the action ("changemode", any case, or its number); second: the timer
    // name, anything after a ';' left out.
    bool Init(const oxString* first, const oxString* second) override;

    const oxFixedString& GetMode() const { return m_Mode; }
    const oxEnum<vcmECommandGameMode>& GetAction() const { return m_eAction; }

private:
    oxFixedString m_Mode = oxFixedString("Sim");
    oxEnum<vcmECommandGameMode> m_eAction;
};
