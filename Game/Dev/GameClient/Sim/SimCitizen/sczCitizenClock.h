#pragma once
// The city clock as the citizen code reads it: the (turn, step) stamp of the
// active timer and the time elapsed since a stamp.
#include "oxTypes.h"

// The active timer's turn and step; 0 and 0 without one.
void sczCurrentStamp(u32& turn, u32& step);
// The active timer's turn; 0 without one.
u32 sczCurrentTurn();
// True, with the elapsed whole turns, remaining steps and total steps, when an
// active timer with a non-zero turn length runs; false (outputs all ones) otherwise.
bool sczElapsedSince(u32 turn, u32 step, u32& turns, u32& steps, u32& total);

class sbSimMessenger;

// What every move of a run of moves shares: the clock's stamp and the messenger
// (null when there is none), taken once when the run starts.
struct sczMoveStamp
{
    u32 Turn = 0;
    u32 Step = 0;
    sbSimMessenger* Messenger = nullptr;
    // The active timer's stamp and the messenger now.
    static sczMoveStamp s_Now();
};
