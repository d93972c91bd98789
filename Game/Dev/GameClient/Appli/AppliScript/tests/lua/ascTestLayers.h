#pragma once
// Probes of the Layer, Placement and PlacingZone tests, registered on the Test table.
#include "LuaPlus.h"

// Adds the probes to the Meta table of Test.
void ascRegisterLayerProbes(LuaPlus::LuaObject& meta);
