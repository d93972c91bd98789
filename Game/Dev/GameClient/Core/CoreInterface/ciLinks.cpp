#include "ciCommandLink.h"
#include "ciEngineLink.h"

namespace
{
ciEngineLink* s_pEngine = nullptr;
ciCommandLink* s_pCommands = nullptr;
} // namespace

ciEngineLink::~ciEngineLink()
{
    if (s_pEngine == this)
        s_pEngine = nullptr;
}
void ciEngineLink::s_SetInstance(ciEngineLink* engine) { s_pEngine = engine; }
ciEngineLink* ciEngineLink::s_GetInstance() { return s_pEngine; }

ciCommandLink::~ciCommandLink()
{
    if (s_pCommands == this)
        s_pCommands = nullptr;
}
void ciCommandLink::s_SetInstance(ciCommandLink* commands) { s_pCommands = commands; }
ciCommandLink* ciCommandLink::s_GetInstance() { return s_pCommands; }
