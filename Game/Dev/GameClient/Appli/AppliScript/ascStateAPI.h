#pragma once
// The script table State: the current view state's number, requests for a
// change of state (queued on the view state manager), the landscape state's
// cursors, and one number field per view state (PLAY ... MENULOADSAVE).
#include "ascScriptBaseAPI.h"

class ascStateAPI : public ascScriptBaseAPI
{
public:
    ascStateAPI() = default;
    ~ascStateAPI() override = default;

    // The script manager's factory of this table's object.
    static ascScriptBaseAPI* s_Create();

    // The four functions, then on the State table the fields named by
    // vbEStateType's texts for the states 0 to 13, each holding its number.
    bool Register() override;

    // State:GetCurrentStateID(): the current state's vbEStateType value; -1 when
    // there is no state manager.
    s32 GetCurrentStateID();
    // State:RequestStateChange(index): queued on the state manager, which reports
    // an index of no state and queues nothing; nothing without a state manager.
    void RequestStateChange(s32 index);
    // State:SetStateLandscapeCursor(type) and State:SetStateLandscapeCursorParticles(on):
    // the cursors of the state named "LANDSCAPE"; nothing without it.
    void SetStateLandscapeCursor(s32 cursor);
    void SetStateLandscapeCursorParticles(bool particles);
};
