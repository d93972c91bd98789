/*
 * Holds one unowned link pointer; it stays null until Set.
 */
#include "mvEngineLink.h"

namespace
{
mvEngineLink* s_pLink = nullptr;
}

mvEngineLink* mvEngineLink::Get() { return s_pLink; }

void mvEngineLink::Set(mvEngineLink* link) { s_pLink = link; }
