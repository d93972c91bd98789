#pragma once
// Probes of the Time, Pathfinder and Transport tests, registered on the Test table.
#include "LuaPlus.h"

// Adds the probes to the Meta table of Test.
void ascRegisterTransitProbes(LuaPlus::LuaObject& meta);
