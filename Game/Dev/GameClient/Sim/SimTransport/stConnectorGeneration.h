#pragma once
// Counts every change of how the network's connectors and plugs are joined:
// plugs made, freed, re-owned, linked or unlinked; connectors made, freed or
// given an owner; a junction's list of plugs; a building's plugs and value
// block. Readers keep the count they saw and know nothing of that kind changed
// while it stays the same. A line's sections are not counted.
#include "oxTypes.h"

class stConnectorGeneration
{
public:
    static u64 Get() { return s_uValue; }
    static void Touch() { ++s_uValue; }

private:
    static inline u64 s_uValue = 1;
};
