#pragma once
// Fixed-width scalar names used throughout the engine.
#include <cstddef>
#include <cstdint>

typedef int8_t s8;
typedef uint8_t u8;
typedef int16_t s16;
typedef uint16_t u16;
typedef int32_t s32;
typedef uint32_t u32;
typedef int64_t s64;
typedef uint64_t u64;
typedef float f32;
typedef double f64;

// The 32-bit "long" of the original data formats; never the 64-bit Linux long.
typedef int32_t oxLong;
typedef uint32_t oxULong;

#define OX_ARRAY_COUNT(a) (sizeof(a) / sizeof((a)[0]))
