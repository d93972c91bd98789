#include "ascStateAPI.h"

#include "oxLog.h"
#include "oxMem.h"
#include "vbState.h"
#include "vbStateManager.h"

ascScriptBaseAPI* ascStateAPI::s_Create() { return OX_NEW(1) ascStateAPI(); }

bool ascStateAPI::Register()
{
    RegisterTable("State");
    RegisterFunction("State", "GetCurrentStateID", &ascStateAPI::GetCurrentStateID,
                     "The current view state's number, -1 without a state manager");
    RegisterFunction("State", "RequestStateChange", &ascStateAPI::RequestStateChange,
                     "Queues a change to the view state of that number");
    RegisterFunction("State", "RequestStateByName", &ascStateAPI::RequestStateByName,
                     "Queues a change to the view state of that name (\"PLAY\", \"LANDSCAPE\", ...)");
    RegisterFunction("State", "SetStateLandscapeCursor", &ascStateAPI::SetStateLandscapeCursor,
                     "The first cursor (a cursor type number) of the landscape state");
    RegisterFunction("State", "SetStateLandscapeCursorParticles", &ascStateAPI::SetStateLandscapeCursorParticles,
                     "The landscape state's particles cursor (true) or its first cursor, made active");
    return ascScriptBaseAPI::Register();
}

namespace
{
vbStateLandscape* LandscapeState()
{
    vbStateManager* states = vbStateManager::s_FindInstance();
    return states ? dynamic_cast<vbStateLandscape*>(states->GetStateAt(vbEStateType_LANDSCAPE)) : nullptr;
}
} // namespace

void ascStateAPI::SetStateLandscapeCursor(s32 cursor)
{
    if (vbStateLandscape* landscape = LandscapeState())
        landscape->SetCursor(cursor);
}

void ascStateAPI::SetStateLandscapeCursorParticles(bool particles)
{
    if (vbStateLandscape* landscape = LandscapeState())
        landscape->SetParticlesCursor(particles);
}

s32 ascStateAPI::GetCurrentStateID()
{
    const vbStateManager* states = vbStateManager::s_FindInstance();
    return states ? states->GetState() : -1;
}

bool ascStateAPI::RequestStateChange(s32 index)
{
    vbStateManager* states = vbStateManager::s_FindInstance();
    if (!states)
    {
        OX_ERROR("SCRIPT", "State:RequestStateChange(%d): no view state manager", index);
        return false;
    }
    return states->RequestState(index);
}

bool ascStateAPI::RequestStateByName(LuaPlus::LuaObject name)
{
    vbStateManager* states = vbStateManager::s_FindInstance();
    if (!states || !name.IsString())
        return false;
    return states->RequestStateByName(name.ToString());
}
