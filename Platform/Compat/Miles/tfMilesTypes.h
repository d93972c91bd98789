#pragma once
// Handle types of the headless sound library (light enough for any header).
#include <cstdint>

struct tfMilesDriver;
struct tfMilesSample;
struct tfMilesStream;
typedef tfMilesDriver* HDIGDRIVER;
typedef tfMilesSample* HSAMPLE;
typedef tfMilesStream* HSTREAM;
typedef uint32_t HPROVIDER;
