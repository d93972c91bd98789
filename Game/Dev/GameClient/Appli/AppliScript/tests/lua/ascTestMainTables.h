#pragma once
// Probes of the CameraAPI, Command, MainApplication, Main and PluginMgr tests,
// registered on the Test table.
#include "LuaPlus.h"

// Adds the probes to the Meta table of Test.
void ascRegisterMainTableProbes(LuaPlus::LuaObject& meta);
