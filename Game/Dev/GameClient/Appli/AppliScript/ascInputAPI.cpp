/*
 * Binds the script table Input to the input manager. Register publishes three functions, and each
 * of them looks the manager up again when called, so no pointer is kept here and a script may call
 * them while no manager exists.
 */
#include "ascInputAPI.h"

#include "ainInputManager.h"
#include "oxMem.h"

ascScriptBaseAPI* ascInputAPI::s_Create() { return OX_NEW(1) ascInputAPI(); }

bool ascInputAPI::Register()
{
    const char* t = "Input";
    RegisterTable(t);
    RegisterFunction(t, "CatchKeyEventByLua", &ascInputAPI::CatchKeyEventByLua,
                     "Input:CatchKeyEventByLua()\t The key event being handled goes no further than the panels");
    RegisterFunction(t, "SetMouseSensitivity", &ascInputAPI::SetMouseSensitivity,
                     "Input:SetMouseSensitivity(number)\t The mouse sensitivity");
    RegisterFunction(t, "GetMouseSensitivity", &ascInputAPI::GetMouseSensitivity,
                     "number = Input:GetMouseSensitivity()\t The mouse sensitivity");
    return ascScriptBaseAPI::Register();
}

void ascInputAPI::CatchKeyEventByLua()
{
    if (ainInputManager* input = ainInputManager::s_FindInstance())
        input->SetEventConsumed(true);
}

void ascInputAPI::SetMouseSensitivity(f32 sensitivity)
{
    if (ainInputManager* input = ainInputManager::s_FindInstance())
        input->SetMouseSensitivity(sensitivity);
}

f32 ascInputAPI::GetMouseSensitivity()
{
    const ainInputManager* input = ainInputManager::s_FindInstance();
    // A script that reads 0 cannot tell a missing manager from a sensitivity that is set to 0.
    return input ? input->GetMouseSensitivity() : 0.0f;
}
