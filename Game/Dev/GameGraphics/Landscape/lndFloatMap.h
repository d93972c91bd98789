#pragma once
// A rectangular grid of 32-bit float samples, row by row, with the running extremes of what
// was written; reads and writes clamp their coordinates to the border. Besides the grid work
// it stores itself in two forms: raw (every sample) and as differences against a reference
// map of the same size, in blocks of 64 x 64 values of 16 or 32 bits.
#include "lndSampleMap.h"

class oxStreamIO;

class lndFloatMap : public lndTSampleMap<f32>
{
public:
    lndFloatMap(); // 32 x 32 samples of 0
    ~lndFloatMap() override;

    // Takes the other map's size and every sample through a set, so this map's extremes are
    // widened, never replaced. False when the size is refused (the map is then unchanged).
    bool CopyFrom(const lndFloatMap& other);
    // Row i exchanges with row H-1-i.
    void FlipRows();
    // A map of (W / step, H / step) samples whose sample (i, j) is source (i*step, j*step);
    // null (with an Error) for a step of 0 or a size that is refused.
    static oxRefPtr<lndFloatMap> CreateDownsampled(const lndFloatMap& source, u32 step);

    // Raw form: f32 max, f32 min, u32 W, u32 H, u32 count, count f32 samples. A read takes
    // the stored extremes; a count that is not W x H or does not fit in the bytes left is
    // refused with an Error, and the map keeps its samples.
    bool SerializeRaw(oxStreamIO& stream);
    // Reads the raw form's header and count and skips the samples; the map is then a single
    // sample of 0 with the stored extremes.
    bool SkipRaw(oxStreamIO& stream);

    // Difference form (a section of version 1): f32 max, f32 min, u32 W, u32 H, then blocks
    // of 64 x 64 values, block row by block row, narrowed at the right and bottom edges; a
    // block is a u8 flag (0: 16-bit values, 1: 32-bit) and its values row by row. A value is
    // the height difference (sample - reference) x scale in 1/511 metre, rounded to the
    // nearest. There are (W + 63) / 64 block columns and (H + 63) / 64 block rows, so every
    // sample is stored. False (nothing written) when the reference's size differs.
    bool WriteDifference(oxStreamIO& stream, const lndFloatMap& reference, f32 scale) const;
    // Reads the difference form: the stored extremes become this map's, the differences
    // in metres go to the differences map (W x H of them); this map's samples are not
    // touched. A size whose blocks cannot fit in the bytes left, a flag other than 0 and 1
    // or a damaged section is refused with an Error, and both maps are left as they were.
    bool ReadDifference(oxStreamIO& stream, lndFloatMap& differences);
};
