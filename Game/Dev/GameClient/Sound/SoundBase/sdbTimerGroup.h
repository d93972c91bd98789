#pragma once
// Frame handlers of the sound and play-list managers run in one group of the frame
// signal, so that they keep their place whatever connects before or after them.

#include "cglTimer.h"
#include "oxSignalsFwd.h"

class cglTimerSignal;

enum : s32
{
    sdbTIMER_GROUP = 100,
};

// Connects the handler in the group (lower groups run first); an empty connection
// without a signal.
boost::signals2::connection sdbConnectInGroup(cglTimerSignal* signal, s32 group, const cglTimerHandler& handler);
