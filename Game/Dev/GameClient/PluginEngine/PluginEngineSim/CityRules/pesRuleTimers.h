#pragma once
// The timer checks and draws the citizen and building rules share.
#include "oxTypes.h"

class scTimeManager;

// True when the active timer is the city timer; otherwise the two assertions
// name the operation.
bool pesCheckRuleTimers(scTimeManager* timeManager, const char* operation);

// The active timer's next draw (0 to 32767); 0 without an active timer.
u32 pesNextRuleDraw(scTimeManager* timeManager);
