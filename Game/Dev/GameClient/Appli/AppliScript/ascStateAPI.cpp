/*
 * Exposes the view state manager to Lua scripts as the global table State. Register fills that
 * table with four functions and a number field per named state, so that a script can hand
 * State.PLAY to RequestStateChange. The object itself keeps nothing: each script call looks the
 * state manager up again, and without one it does nothing or returns -1.
 */
#include "ascStateAPI.h"

#include "LuaPlus.h"
#include "csLuaState.h"
#include "csScriptManager.h"
#include "oxEnumText.h"
#include "oxMem.h"
#include "vbState.h"
#include "vbStateManager.h"

ascScriptBaseAPI* ascStateAPI::s_Create() { return OX_NEW(1) ascStateAPI(); }

bool ascStateAPI::Register()
{
    const char* t = "State";
    RegisterTable(t);
    RegisterFunction(t, "GetCurrentStateID", &ascStateAPI::GetCurrentStateID,
                     "id = State:GetCurrentStateID()\t The current view state's number, -1 without a state manager");
    RegisterFunction(t, "RequestStateChange", &ascStateAPI::RequestStateChange,
                     "State:RequestStateChange(id)\t Queues a change to the view state of that number (State.PLAY, "
                     "State.LANDSCAPE, ...)");
    RegisterFunction(t, "SetStateLandscapeCursor", &ascStateAPI::SetStateLandscapeCursor,
                     "State:SetStateLandscapeCursor(type)\t The normal cursor type of the landscape state");
    RegisterFunction(t, "SetStateLandscapeCursorParticles", &ascStateAPI::SetStateLandscapeCursorParticles,
                     "State:SetStateLandscapeCursorParticles(on)\t The landscape state's particle cursor (true) or "
                     "its normal cursor, shown at once");
    csScriptManager* scripts = csScriptManager::s_FindInstance();
    if (scripts && scripts->GetLuaState())
    {
        try
        {
            // RegisterTable has to come first: the table is fetched back here by its global name,
            // and the fields are skipped if it is not there.
            LuaPlus::LuaObject table = scripts->GetLuaState()->GetLuaState()->GetGlobal(t);
            if (table.IsTable())
            {
                const oxEnumText<vbEStateType>* names = oxEnumText<vbEStateType>::s_GetInstance();
                // An id without a text gets no field. The others store their own loop number, so
                // the text of id 0 names a field holding 0.
                for (s32 id = 0; id < vbEStateType_COUNT; ++id)
                    if (const oxFixedString* name = names->GetText(id))
                        table.SetInteger(name->c_str(), id);
            }
        }
        catch (const LuaPlus::LuaException&)
        {
            // A state without the table takes no fields.
        }
    }
    return ascScriptBaseAPI::Register();
}

namespace
{
vbState* LandscapeState()
{
    vbStateManager* states = vbStateManager::s_FindInstance();
    return states ? states->FindState("LANDSCAPE") : nullptr;
}
} // namespace

void ascStateAPI::SetStateLandscapeCursor(s32 cursor)
{
    // A dynamic_cast of null gives null, so a missing manager, a missing state and a state of
    // another class all end in the same silent no-op.
    if (auto* landscape = dynamic_cast<vbStateLandscape*>(LandscapeState()))
        landscape->SetCursor(cursor);
}

void ascStateAPI::SetStateLandscapeCursorParticles(bool particles)
{
    if (auto* landscape = dynamic_cast<vbStateLandscape*>(LandscapeState()))
        landscape->SetParticlesCursor(particles);
}

s32 ascStateAPI::GetCurrentStateID()
{
    const vbStateManager* states = vbStateManager::s_FindInstance();
    // -1 cannot be mistaken for a named state, since Register numbers those from 0.
    return states ? states->GetState() : -1;
}

void ascStateAPI::RequestStateChange(s32 index)
{
    if (vbStateManager* states = vbStateManager::s_FindInstance())
        states->RequestState(index);
}
