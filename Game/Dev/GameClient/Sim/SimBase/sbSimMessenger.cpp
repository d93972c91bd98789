/*
 * Connects the simulation messenger to the frame scheduler, which ages its kept messages, and to
 * scene notifications, which clear them.
 */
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
    // Without a live messenger the handler is empty, so the pointer captured below always comes
    // from an existing instance.
    if (!sbSimMessenger::s_HasInstance())
        return cglTimerHandler();
    sbSimMessenger* messenger = sbSimMessenger::s_GetInstance();
    return [messenger](const cglTimeDesc& time) { messenger->OnFrame(time); };
}
} // namespace

sbSimMessenger::sbSimMessenger()
{
    m_sName = "sbSimMessenger";
    // The slot gets the finder function, not a handler bound to this object.
    cglFrameSlots::s_SetSlot(cglEFrameSlot_SIMMESSENGER, &SimMessengerFrameHandler);
}

sbSimMessenger::~sbSimMessenger() = default;

void sbSimMessenger::OnNotify(s32 type, s32, void*)
{
    if (type == E_NOTIFY_SCENE_DESTROY_PRE)
        ClearMessages();
}

void sbSimMessenger::SendToEntity(const cmeMessage& message) { ForwardToEntity(E_ENTITY_CODE, message); }

void sbSimMessenger::OnFrame(const cglTimeDesc&) { cmMessenger::Update(); }
