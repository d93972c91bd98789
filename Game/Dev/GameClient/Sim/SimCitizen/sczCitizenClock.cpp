/*
 * Reads the active timer through one null-tolerant lookup, so a stamp, turn or elapsed-time query
 * still gets a defined answer when there is no time manager or timer.
 */
#include "sczCitizenClock.h"

#include "sbSimMessenger.h"
#include "scTimeManager.h"
#include "scTimer.h"

namespace
{
scTimer* sczActiveTimer()
{
    scTimeManager* clock = scTimeManager::s_FindInstance();
    return clock ? clock->GetActiveTimer() : nullptr;
}
} // namespace

void sczCurrentStamp(u32& turn, u32& step)
{
    scTimer* timer = sczActiveTimer();
    turn = timer ? timer->GetTurn() : 0u;
    step = timer ? timer->GetStep() : 0u;
}

u32 sczCurrentTurn()
{
    scTimer* timer = sczActiveTimer();
    return timer ? timer->GetTurn() : 0u;
}

bool sczElapsedSince(u32 turn, u32 step, u32& turns, u32& steps, u32& total)
{
    scTimer* timer = sczActiveTimer();
    if (!timer || timer->GetTurnStepCount() == 0)
    {
        turns = steps = total = 0xFFFFFFFFu;
        return false;
    }
    // A non-null timer can come from nowhere but the manager, so the manager is used here without
    // a second null test.
    scTimeManager::s_FindInstance()->GetStepsSince(turn, step, turns, steps, total);
    return true;
}

sczMoveStamp sczMoveStamp::s_Now()
{
    sczMoveStamp stamp;
    sczCurrentStamp(stamp.Turn, stamp.Step);
    stamp.Messenger = sbSimMessenger::s_FindInstance();
    return stamp;
}
