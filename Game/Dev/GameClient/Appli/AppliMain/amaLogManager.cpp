/*
 * Filters what the base log sends to the terminal and copies messages to the in-game console on
 * request. DebugOutput counts consecutive lines from one source position and holds back the
 * surplus, which EndRepeats reports once the run ends. Post decides separately whether a message
 * reaches the base log and whether it is echoed. The repeat counters and the echo buffer are
 * shared state, used under the log's lock.
 */
#include "amaLogManager.h"

#include <cstdio>

#include "csLuaState.h"
#include "csScriptManager.h"

bool amaLogManager::s_bEchoToConsole = false;

namespace
{
const s32 kCustomTypes = oxLogType_CUSTOM1 | oxLogType_CUSTOM2 | oxLogType_CUSTOM3 | oxLogType_CUSTOM4;
}

amaLogManager::amaLogManager() = default;

amaLogManager::~amaLogManager()
{
    {
        oxCriticalSectionScope guard(GetLock());
        EndRepeats(); // before the base's summary banner
    }
    std::string().swap(m_sLuaLine);
}

void amaLogManager::DebugOutput(const char* moduleName, const char* sourcePath, s32 line, const char* typeName,
                                const char* text)
{
    oxCriticalSectionScope guard(GetLock());
    const char* source = sourcePath ? sourcePath : "";
    // Five lines from one place show two and raise m_uHeldBack to 3, which is reported before the
    // next different line. With mask -1 every line takes the other branch and is shown.
    if (oxLog::s_GetConsoleTypeMask() != -1 && line == m_iRepeatLine && m_sRepeatSource == source)
    {
        if (++m_uRepeats > E_REPEATS_SHOWN)
        {
            ++m_uHeldBack;
            return;
        }
    }
    else
    {
        EndRepeats();
        m_sRepeatSource = source;
        m_iRepeatLine = line;
        m_uRepeats = 1;
    }
    oxLog::DebugOutput(moduleName, sourcePath, line, typeName, text);
}

// The caller holds the lock.
void amaLogManager::EndRepeats()
{
    if (m_uHeldBack > 0)
    {
        char note[E_OX_LOG_TEXT_SIZE];
        snprintf(note, sizeof(note), "%s(%d) : %u more lines from here; the log files have them\n",
                 m_sRepeatSource.c_str(), m_iRepeatLine, m_uHeldBack);
        SendDebugText(note);
    }
    m_uHeldBack = 0;
    m_uRepeats = 0;
}

// A custom-type message is dropped altogether while the echo is off.
void amaLogManager::Post(const oxLogMessage& message, bool withTime)
{
    // Custom types are meant for the console only.
    if ((message.m_iType & kCustomTypes) == 0)
        oxLog::Post(message, withTime);

    if (s_bEchoToConsole)
        EchoToConsole(message);
}

// The text a"b becomes CONSOLE_SetText("a\"b").
void amaLogManager::BuildEchoLine(const char* text, std::string& out)
{
    out = "CONSOLE_SetText(\"";
    for (const char* p = text ? text : ""; *p; ++p)
    {
        switch (*p)
        {
        case '\r':
        case '\n':
            out += ' ';
            break;
        case '"':
            out += "\\\"";
            break;
        case '\'':
            out += "\\'";
            break;
        // Backslashes are doubled so that a path in a message stays intact in Lua.
        case '\\':
            out += "\\\\";
            break;
        default:
            out += *p;
            break;
        }
    }
    out += "\")";
}

void amaLogManager::BuildEchoText(const char* text, std::string& out)
{
    out.clear();
    for (const char* p = text ? text : ""; *p; ++p)
        out += (*p == '\r' || *p == '\n') ? ' ' : *p;
}

void amaLogManager::EchoToConsole(const oxLogMessage& message)
{
    oxCriticalSectionScope guard(GetLock());
    if (message.m_uModule >= GetModuleCount())
        return;
    // A failing echo chunk reports through this log again: do not echo that report.
    if (m_bEchoing)
        return;
    csScriptManager* scripts = csScriptManager::s_FindInstance();
    csLuaState* state = scripts ? scripts->GetLuaState() : nullptr;
    if (!state)
        return;

    // The flag also protects m_sLuaLine: a nested echo would overwrite the buffer whose pointer
    // the running call was given.
    m_bEchoing = true;
    // The function is called with the text pushed: a message can never become code.
    BuildEchoText(message.GetText(), m_sLuaLine);
    state->DoMethod(nullptr, "CONSOLE_SetText", "s", m_sLuaLine.c_str());
    m_bEchoing = false;
}
