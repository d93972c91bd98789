#pragma once
// The script table Input: a panel script swallows the key event being handled,
// and sets or reads the input manager's mouse sensitivity.
#include "ascScriptBaseAPI.h"

class ascInputAPI : public ascScriptBaseAPI
{
public:
    ascInputAPI() = default;
    ~ascInputAPI() override = default;

    // The script manager's factory of this table's object.
    static ascScriptBaseAPI* s_Create();

    bool Register() override;

    // Input:CatchKeyEventByLua(): the input manager skips the game's own handling
    // of the key event being handled; nothing without an input manager.
    void CatchKeyEventByLua();
    // Input:SetMouseSensitivity(number) (kept in single precision) and
    // Input:GetMouseSensitivity(); 0 without an input manager.
    void SetMouseSensitivity(f32 sensitivity);
    f32 GetMouseSensitivity();
};
