#include "amaLogManager.h"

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
    std::string().swap(m_sLuaLine);
}

void amaLogManager::Post(const oxLogMessage& message, bool withTime)
{
    // Custom types are meant for the console only.
    if ((message.m_iType & kCustomTypes) == 0)
        oxLog::Post(message, withTime);

    if (s_bEchoToConsole)
        EchoToConsole(message);
}

void amaLogManager::BuildEchoLine(const char* text, std::string& out)
{
    out = "CONSOLE_SetText(\"";
    for (const char* p = text ? text : ""; *p; ++p)
    {
        switch (*p)
        {
        case '\r':
        case '\n': out += ' '; break;
        case '"': out += "\\\""; break;
        case '\'': out += "\\'"; break;
        // Backslashes are doubled so that a path in a message stays intact in Lua.
        case '\\': out += "\\\\"; break;
        default: out += *p; break;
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

    m_bEchoing = true;
    // The function is called with the text pushed: a message can never become code.
    BuildEchoText(message.m_szText, m_sLuaLine);
    state->DoMethod(nullptr, "CONSOLE_SetText", "s", m_sLuaLine.c_str());
    m_bEchoing = false;
}
