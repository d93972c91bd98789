#pragma once
// Probes of the Bus and Metro tests, registered on the Test table.
#include "LuaPlus.h"

// Adds the probes to the Meta table of Test.
void ascRegisterTrafficStopProbes(LuaPlus::LuaObject& meta);
