/*
 * Keeps the one registered ciEngineLink pointer; destroying the registered object clears it,
 * destroying another leaves it.
 */
#include "ciEngineLink.h"

namespace
{
ciEngineLink* s_pEngine = nullptr;
} // namespace

ciEngineLink::~ciEngineLink()
{
    if (s_pEngine == this)
        s_pEngine = nullptr;
}
void ciEngineLink::s_SetInstance(ciEngineLink* engine) { s_pEngine = engine; }
ciEngineLink* ciEngineLink::s_GetInstance() { return s_pEngine; }
