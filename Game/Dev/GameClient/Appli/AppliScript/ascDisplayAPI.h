#pragma once
// The script tables Display and DisplayDebug, served by one object: the options screens and
// panels change what the player sees through them. Display holds the metro-view switch of the
// render passes.
#include "ascScriptBaseAPI.h"

class ascDisplayAPI : public ascScriptBaseAPI
{
public:
    ascDisplayAPI() = default;
    ~ascDisplayAPI() override = default;

    // The script manager's factory of this table's object.
    static ascScriptBaseAPI* s_Create();

    // Both tables exist, empty, before any function is registered.
    bool Register() override;

    // Display:SetMetroRendering(on): the render passes darken the city and draw the metro lines
    // over it while the switch is on; the switch is shared by every display of the process.
    void SetMetroRendering(bool on);
    // Display:GetMetroRendering(): the switch, false at start.
    bool GetMetroRendering();
};
