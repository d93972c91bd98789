#pragma once
// What the interface needs of the game command manager, which lives in a
// layer that is not linked here: whether every command is recorded, whether a
// replay runs, and how a command is posted from its text arguments. The command
// manager registers itself; without it nothing is recorded and nothing replays.
#include "oxTypes.h"

class ciCommandLink
{
public:
    virtual ~ciCommandLink();

    // "Command/FullRecord" is on.
    virtual bool IsFullRecord() const = 0;
    // A replay is running.
    virtual bool IsReplaying() const = 0;
    // Creates and queues a command of the type with two text arguments.
    virtual bool CreateCommand(u32 type, const char* a1, const char* a2) = 0;

    static void s_SetInstance(ciCommandLink* commands);
    static ciCommandLink* s_GetInstance();
};
