#pragma once
// The per-frame handlers the scheduler connects at its Ignite, in their order.
// The managers that own them live in layers above the game loop, so each one
// registers here how its handler is found; the scheduler reads the slots.
#include "cglTimer.h"

enum cglEFrameSlot : s32
{
    // front of the first signal
    cglEFrameSlot_SCRIPT = 0,
    cglEFrameSlot_INPUT,
    cglEFrameSlot_COMMAND,
    cglEFrameSlot_CURSOR,
    // back of the first signal
    cglEFrameSlot_ENTITY,
    cglEFrameSlot_VIEWMESSENGER,
    cglEFrameSlot_SIMMESSENGER,
    cglEFrameSlot_VIEWSTATE,
    // back of the second signal
    cglEFrameSlot_INTERFACE,
    cglEFrameSlot_DISPLAY,
    cglEFrameSlot_COUNT
};

class cglFrameSlots
{
public:
    // Finds a slot's manager through its accessor (at the scheduler's Ignite) and
    // gives its frame handler; an empty handler when the manager is missing.
    typedef cglTimerHandler (*FrameHandlerSource)();

    // Null clears a slot; a slot out of range is reported and ignored.
    static void s_SetSlot(cglEFrameSlot slot, FrameHandlerSource source);
    static FrameHandlerSource s_GetSlot(cglEFrameSlot slot);
};
