#pragma once
// The application's log. Custom-type messages never reach the log files, and
// while a console command runs, every message is echoed to the in-game console
// through the Lua function CONSOLE_SetText. Below the "all" terminal level, a run
// of lines from one source line shows its first E_REPEATS_SHOWN lines on the
// terminal, then one line that counts the others (the files keep every line).
#include <string>

#include "oxLog.h"

class amaLogManager : public oxLog
{
public:
    // Becomes the global log (oxLog's constructor).
    amaLogManager();
    ~amaLogManager() override;

    void Post(const oxLogMessage& message, bool withTime) override;
    void DebugOutput(const char* moduleName, const char* sourcePath, s32 line, const char* typeName,
                     const char* text) override;

    enum
    {
        E_REPEATS_SHOWN = 2,
    };

    // Set by the console command around the Lua text it runs.
    static bool s_bEchoToConsole;

    // The Lua line that echoes a message text: CONSOLE_SetText("<escaped text>").
    static void BuildEchoLine(const char* text, std::string& out);
    // The text the console receives: the message on one line (line breaks become
    // blanks). It is passed to CONSOLE_SetText as a value, never as Lua text.
    static void BuildEchoText(const char* text, std::string& out);

private:
    void EchoToConsole(const oxLogMessage& message);
    // Sends the count of the lines held back from the last run, if any.
    void EndRepeats();

    std::string m_sRepeatSource; // source file and line of the last terminal line
    s32 m_iRepeatLine = -1;
    u32 m_uRepeats = 0;  // lines of the run so far
    u32 m_uHeldBack = 0; // of which not shown

    std::string m_sLuaLine;  // the text being echoed
    bool m_bEchoing = false; // guards against echoing the echo's own reports
};
