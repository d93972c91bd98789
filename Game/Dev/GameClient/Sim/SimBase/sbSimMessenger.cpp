#include "sbSimMessenger.h"

#include "cglFrameSlots.h"
#include "cmNotificationIds.h"

namespace
{
enum : s32
{
    E_ENTITY_CODE = 0,
};

// The scheduler finds the simulation messenger's frame handler through this.
cglTimerHandler SimMessengerFrameHandler()
{
    if (!sbSimMessenger::s_HasInstance())
        return cglTimerHandler();
    return sbSimMessenger::s_GetInstance()->GetFrameHandler();
}
} // namespace

sbSimMessenger::sbSimMessenger()
{
    m_sName = "sbSimMessenger";
    cglFrameSlots::s_SetSlot(cglEFrameSlot_SIMMESSENGER, &SimMessengerFrameHandler);
}

sbSimMessenger::~sbSimMessenger() = default;

void sbSimMessenger::OnNotify(s32 type, s32, void*)
{
    if (type == E_NOTIFY_SCENE_DESTROY_PRE)
        ClearMessages();
}

void sbSimMessenger::SendToEntity(const cmeMessage& message) { ForwardToEntity(E_ENTITY_CODE, message); }
