#pragma once
// The shipped default landscape made from a level's height map: the map bilinearly raised (or
// lowered) to side x side samples over the same world size and scale, stored as a version 4
// ".land" record whose full and base maps are that map.
#include <string>

#include "oxTypes.h"

class lndHeightMap;

// Sample (i, j) of the result is the source's bilinear value at (i (W - 1) / (side - 1),
// j (H - 1) / (side - 1)); world size and scale are the source's. False for a side under 2.
bool lndResampleHeightMap(const lndHeightMap& source, u32 side, lndHeightMap& out);
// The ".land" bytes of the height-map file's map resampled to side samples; with a world size
// above 0 the samples cover a square of that many metres instead of the map's world size; empty
// (with an Error) when the file does not read.
std::string lndMakeLandscapeBytes(const char* heightMapFile, u32 side, f32 worldSize = 0.f);
