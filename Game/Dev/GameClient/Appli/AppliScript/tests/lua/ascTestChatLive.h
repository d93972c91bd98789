#pragma once
// Probes of the ChatAPI and live tests, registered on the Test table.
#include "LuaPlus.h"

// Adds the probes to the Meta table of Test.
void ascRegisterChatLiveProbes(LuaPlus::LuaObject& meta);
