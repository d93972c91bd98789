#pragma once
// The tourist profile the player asks for through the gem tourism command: six
// unsigned values, kept by the tourism sets.
// Named for the view commands of ViewCommand, which post it, and kept here in the core so that the
// tourism sets of the simulation below the view read the same record.
#include "oxTypes.h"

class oxStreamIO;

struct vcmTouristProfileParams
{
    static constexpr u16 E_CHUNK_VERSION = 2;

    u32 DurationInDays = 0;
    u32 Consumer = 0;
    u32 Sociability = 0;
    u32 Athletic = 0;
    u32 Gluttony = 0;
    u32 Richness = 0;

    bool operator==(const vcmTouristProfileParams&) const = default;
    // Its own chunk of version 2 with the six values in the order above (version 0
    // and 1 chunks hold nothing). False, with an Error, for a damaged chunk.
    bool Serialize(oxStreamIO& stream);
};
