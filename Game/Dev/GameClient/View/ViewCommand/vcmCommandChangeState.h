#pragma once
// Switches the view to another view state, choosing the screen it opens (for
// LOADING, the screen and the scene file separated by ";").
#include "oxFixedString.h"
#include "vcmCommandBase.h"

class vcmCommandChangeState : public vcmCommandBase
{
    CCM_DECLARE_COMMAND_PROPERTIES(vcmCommandChangeState)

public:
    enum : s32
    {
        E_STATE_LOADING = 11,
    };

    explicit vcmCommandChangeState(ccmCommandDesc* desc);
    bool Execute() override;
    ccmCommand* Clone() override;
    bool Init(const oxString* first, const oxString* second) override;
    bool IsBlocking() override { return true; }

    const oxFixedString& GetStateName() const { return m_State; }
    const oxFixedString& GetScreen() const { return m_Screen; }

private:
    oxFixedString m_State;
    oxFixedString m_Screen;
};
