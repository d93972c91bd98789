#pragma once
// Probes of the Avatar3D tests, registered on the Test table.
#include "LuaPlus.h"

// Adds the probes to the Meta table of Test.
void ascRegisterAvatar3DProbes(LuaPlus::LuaObject& meta);
