#pragma once
// The application's log. Custom-type messages never reach the log files, and
// while a console command runs, every message is echoed to the in-game console
// through the Lua function CONSOLE_SetText.
#include <string>

#include "oxLog.h"

class amaLogManager : public oxLog
{
public:
    // Becomes the global log (oxLog's constructor).
    amaLogManager();
    ~amaLogManager() override;

    void Post(const oxLogMessage& message, bool withTime) override;

    // Set by the console command around the Lua text it runs.
    static bool s_bEchoToConsole;

    // The Lua line that echoes a message text: CONSOLE_SetText("<escaped text>").
    static void BuildEchoLine(const char* text, std::string& out);
    // The text the console receives: the message on one line (line breaks become
    // blanks). It is passed to CONSOLE_SetText as a value, never as Lua text.
    static void BuildEchoText(const char* text, std::string& out);

private:
    void EchoToConsole(const oxLogMessage& message);

    std::string m_sLuaLine; // the text being echoed
    bool m_bEchoing = false; // guards against echoing the echo's own reports
};
