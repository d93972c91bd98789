/*
 * Ties the one live view messenger to the scheduler and decides which queued messages survive a
 * scene change. The constructor stores a free function in the frame slot, and that function looks
 * the messenger up when it is called. Before a scene is destroyed, queued messages about its
 * entities are dropped, while queued load and create requests stay and can still be asked for.
 */
#include "vbViewMessenger.h"

#include "cbPools.h"
#include "cglFrameSlots.h"
#include "cmNotificationIds.h"
#include "oxLog.h"
#include "oxMem.h"

namespace
{
enum : s32
{
    E_ENTITY_CODE = 2,
};

// The scheduler finds the view messenger's frame handler through this at its Ignite.
cglTimerHandler ViewMessengerFrameHandler()
{
    // Once the messenger is gone, a call through the slot gets an empty handler and s_GetInstance
    // is not reached.
    if (!vbViewMessenger::s_HasInstance())
        return cglTimerHandler();
    return vbViewMessenger::s_GetInstance()->GetFrameHandler();
}

// Messages about entities of a scene that goes away.
bool IsSceneBound(const cmeMessage& message)
{
    switch (message.GetType())
    {
    case vbEMessageType_ONSELECT:
    case vbEMessageType_ONDESELECT:
    case vbEMessageType_ONDESELECTALL:
    case vbEMessageType_ONEDITABLEENTITY_ADDED:
    case vbEMessageType_ONEDITABLEENTITY_REMOVED:
    case vbEMessageType_ONEDITABLEENTITY_CHANGED:
        return true;
    default:
        return false;
    }
}
} // namespace

vbViewMessenger::vbViewMessenger()
{
    m_sName = "vbViewMessenger";
    cglFrameSlots::s_SetSlot(cglEFrameSlot_VIEWMESSENGER, &ViewMessengerFrameHandler);
}

vbViewMessenger::~vbViewMessenger() {}

void vbViewMessenger::OnNotify(s32 type, s32, void*)
{
    if (type == E_NOTIFY_SCENE_DESTROY_PRE)
        RemoveMessages(&IsSceneBound);
}

void vbViewMessenger::SendToEntity(const cmeMessage& message) { ForwardToEntity(E_ENTITY_CODE, message); }

bool vbViewMessenger::IsSceneRequestQueued(s32 scene) const
{
    // The type is tested first, so parameter 0 is read as a scene number only from the two scene
    // requests.
    for (const cmeMessage& message : m_vMessages)
        if ((message.GetType() == vbEMessageType_ONLOADSCENE || message.GetType() == vbEMessageType_ONCREATESCENE) &&
            message.GetParam<s32>(0) == scene)
            return true;
    return false;
}
