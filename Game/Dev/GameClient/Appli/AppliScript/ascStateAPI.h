#pragma once
// The script table State: the current view state's number and requests for a
// change of state, queued on the view state manager like every other request.
#include "ascScriptBaseAPI.h"

class ascStateAPI : public ascScriptBaseAPI
{
public:
    ascStateAPI() = default;
    ~ascStateAPI() override = default;

    // The script manager's factory of this table's object.
    static ascScriptBaseAPI* s_Create();

    bool Register() override;

    // State:GetCurrentStateID(): the current state's vbEStateType value; -1 when
    // there is no state manager.
    s32 GetCurrentStateID();
    // State:RequestStateChange(index): true when queued (an index of no state is
    // reported and refused).
    bool RequestStateChange(s32 index);
    // State:RequestStateByName(name): true when a state of exactly that name was
    // queued; false for any other name and any value that is no string.
    bool RequestStateByName(LuaPlus::LuaObject name);
    // State:SetStateLandscapeCursor(type) and State:SetStateLandscapeCursorParticles(on):
    // the landscape state's cursors; nothing without a state manager.
    void SetStateLandscapeCursor(s32 cursor);
    void SetStateLandscapeCursorParticles(bool particles);
};
