#pragma once
// What code below the application layer may ask of the game's command
// manager: its recording and replay state and posting by type name. The game
// command manager implements it and registers itself while it lives.
#include "oxTypes.h"

class ccmGameCommandLink
{
public:
    // The registered link, or null when no game command manager lives.
    static ccmGameCommandLink* s_GetInstance() { return ms_pInstance; }

    // "Command/FullRecord" as read when the game command manager was made.
    virtual bool IsFullRecord() const = 0;
    virtual bool IsReplaying() const = 0;
    virtual bool IsRecording() const = 0;
    // "Sim/AntiCheat" and "Sim/AntiCheatDebug" as the manager read them: a
    // manager that takes no fingerprints of the simulation has both off.
    virtual bool IsAntiCheat() const { return false; }
    virtual bool IsAntiCheatDebug() const { return false; }
    // Posts a built-in command by type name with two texts (null for none);
    // false when no type has the name or the command refused the texts.
    virtual bool PostCommandByName(const char* typeName, const char* first, const char* second) = 0;

protected:
    ccmGameCommandLink() = default;
    virtual ~ccmGameCommandLink();
    // The first registration holds until its owner leaves.
    static void s_Register(ccmGameCommandLink* link);
    static void s_Unregister(ccmGameCommandLink* link);

private:
    static ccmGameCommandLink* ms_pInstance;
};
