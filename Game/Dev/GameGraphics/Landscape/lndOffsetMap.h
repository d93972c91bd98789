#pragma once
// A compact grid of 16-bit height offsets in 1/511 metre: the terraforming recorded against a
// reference terrain. Built from the current and the reference float maps, taken back out of
// a float map, and stored as one section.
#include "lndSampleMap.h"

class lndFloatMap;
class oxStreamIO;

class lndOffsetMap : public lndTSampleMap<s16>
{
public:
    lndOffsetMap(); // 32 x 32 zeros
    ~lndOffsetMap() override;

    // The size of current, each sample (current - reference) x scale in 1/511 m truncated
    // toward zero. An offset not strictly between -32768 and 32767 is clamped to that range
    // and reported once per call with an Error. False when the size is refused.
    bool Build(const lndFloatMap& current, const lndFloatMap& reference, f32 scale);
    // Destination takes the size of source and source minus these offsets (in raw samples);
    // the offsets are read clamped, so a smaller offset map repeats its border samples.
    // False (nothing changed) when the destination cannot be sized.
    bool SubtractFrom(lndFloatMap& destination, const lndFloatMap& source, f32 scale) const;
    // A section of version 1: s16 max, s16 min, u32 W, u32 H, u32 count, count s16 samples.
    // A count that is not W x H or does not fit in the bytes left is refused with an Error
    // and the map keeps its samples.
    bool Serialize(oxStreamIO& stream);
};
