// The commands the movies send to the game: the log commands, and every other
// command a call of the Lua function of that name with the arguments as one
// text value.
#include <cctype>
#include <string>

#include "ciScaleformManager.h"
#include "csLuaState.h"
#include "csScriptManager.h"
#include "oxLog.h"
#include "vinInterfaceManager.h"

namespace
{
const char* const kCommandChannel = "AS2LUACMD";

bool IsCommandIdentifier(const char* name)
{
    if (!(std::isalpha((unsigned char)*name) || *name == '_'))
        return false;
    for (const char* c = name; *c; ++c)
        if (!(std::isalnum((unsigned char)*c) || *c == '_'))
            return false;
    return true;
}
} // namespace

void vinInterfaceManager::OnCommand(GFxMovieView* movie, const char* command, const char* args)
{
    if (!IsInterfaceActive() || !command || !*command || !args)
        return;
    m_sCommandMovie = m_pScaleform ? m_pScaleform->GetMovieName(movie) : std::string();
    const std::string name = command;
    if (name == "LOG_INFO" || name == "InterfaceUtilities:LOG_INFO" || name == "LOG_WARNING" ||
        name == "InterfaceUtilities:LOG_WARNING")
        return;
    if (name == "LOG_ERROR" || name == "InterfaceUtilities:LOG_ERROR")
    {
        OX_ERROR(kCommandChannel, "movie=<%s> log=<%s>", m_sCommandMovie.c_str(), args);
        return;
    }
    if (name == "LOG_ERROR_BUILD")
    {
        OX_ERROR_BUILD(kCommandChannel, "movie=<%s> log=<%s>", m_sCommandMovie.c_str(), args);
        return;
    }
    const size_t length = std::char_traits<char>::length(args);
    if (length >= s_uCommandRefusedLength)
    {
        OX_ERROR_BUILD(kCommandChannel,
                       "movie=<%s> command=<%s> (cannot execute LUA string) arg string is much too big : %d bytes",
                       m_sCommandMovie.c_str(), command, (int)length);
        return;
    }
    if (length >= s_uCommandLongLength)
        OX_ERROR(kCommandChannel, "movie=<%s> command=<%s> arg string is too big : %d bytes", m_sCommandMovie.c_str(),
                 command, (int)length);
    // The command names a global function; it is looked up by name, never run
    // as Lua text, so a name that is not an identifier is refused.
    if (!IsCommandIdentifier(command))
    {
        OX_ERROR(kCommandChannel, "movie=<%s> command=<%s> is not a Lua function name", m_sCommandMovie.c_str(),
                 command);
        return;
    }
    m_sCommandText.clear();
    for (const char* c = args; *c; ++c)
        if (*c != '\r')
            m_sCommandText += *c;
    if (!m_bExecScaleformCmd)
        return;
    csScriptManager* scripts = csScriptManager::s_FindInstance();
    if (csLuaState* lua = scripts ? scripts->GetLuaState() : nullptr)
        lua->DoMethod(nullptr, command, "s", m_sCommandText.c_str());
}
