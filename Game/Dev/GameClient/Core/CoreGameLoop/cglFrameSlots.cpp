/*
 * Keeps one source function per frame slot in a static table that starts out null; both accessors
 * check the range, so a bad slot never indexes the table.
 */
#include "cglFrameSlots.h"

#include "oxLog.h"

namespace
{
cglFrameSlots::FrameHandlerSource s_pSources[cglEFrameSlot_COUNT] = {};
}

void cglFrameSlots::s_SetSlot(cglEFrameSlot slot, FrameHandlerSource source)
{
    OX_ASSERT(slot >= 0 && slot < cglEFrameSlot_COUNT, "APPLI", "amaSchedulerManager: bad frame slot %d", (int)slot);
    if (slot >= 0 && slot < cglEFrameSlot_COUNT)
        s_pSources[slot] = source;
}

cglFrameSlots::FrameHandlerSource cglFrameSlots::s_GetSlot(cglEFrameSlot slot)
{
    return slot >= 0 && slot < cglEFrameSlot_COUNT ? s_pSources[slot] : nullptr;
}
