#pragma once
// The script table Main: the game's exit, its build configuration and version,
// and external programs started, found and ended by their module name (the base
// name of the executable). A program is started without a shell: its command
// line is split into words, nothing in it is expanded. Only the processes the
// game itself started may be ended, never the game's own.
#include "LuaPlus.h"
#include "ascScriptBaseAPI.h"
#include "oxTypes.h"

class ascMainApplicationAPI : public ascScriptBaseAPI
{
public:
    // The script manager's factory of this table's object.
    static ascScriptBaseAPI* s_Create();

    bool Register() override;

    // The main controller quits at its next frame with that exit code.
    void RequestExitApp(s32 code);
    // "SHIPPING".
    const char* GetConfiguration();
    // Appends 1, 0 and 406 to the table.
    void GetVersion(LuaPlus::LuaObject table);
    // 406.
    u32 GetBuildVersion();
    // Ends every process of that module name that the game started; true when one ended.
    bool ProcessKill(const char* name);
    // Starts the command line in the directory and waits up to wait milliseconds for
    // it to end. False when it was started, true when it was not (the start's Error
    // names the cause).
    bool ProcessExec(const char* commandLine, const char* directory, u32 wait);
    // Whether a process of the user has that module name (compared without case).
    bool IsProcessRunning(const char* name);
};
