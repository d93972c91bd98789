/*
 * Copies, flips, downsamples and stores grids of float heights. In the difference form the writer
 * turns each height difference into whole steps of 1/511 metre and picks 16 or 32 bits per block,
 * and the reader turns them back into metres in a second map. Both use the same block walk, so the
 * order of the values cannot drift apart. SkipRaw and ReadDifference check the stored sizes before
 * using them, and change a map only once its record has been read.
 */
#include "lndFloatMap.h"

#include <algorithm>
#include <cmath>

#include "lndSection.h"
#include "oxLog.h"
#include "oxMem.h"
#include "oxStreamIO.h"

namespace
{
const u32 k_FloatMapDifferenceVersion = 1;
const u32 k_FloatMapBlockSide = 64;
const f32 k_FloatMapUnitsPerMetre = 511.0f;

// Rounds up, so a part block counts: 64 gives 1, 65 gives 2 and 0 gives 0. The sum is made in 64
// bits because a side read from a stream may lie near the 32-bit limit.
u32 FloatMapBlockCount(u32 side) { return (u32)(((u64)side + k_FloatMapBlockSide - 1) / k_FloatMapBlockSide); }

// Calls visit (x0, y0, block width, block height) for every block in stored order, block row by
// block row, the edge blocks narrowed, while it answers true; false when one answered false.
template <class TVisit>
bool FloatMapForEachBlock(u32 w, u32 h, TVisit visit)
{
    for (u32 by = 0; by < FloatMapBlockCount(h); ++by)
        for (u32 bx = 0; bx < FloatMapBlockCount(w); ++bx)
        {
            const u32 x0 = bx * k_FloatMapBlockSide, y0 = by * k_FloatMapBlockSide;
            // A width of 130 gives blocks 64, 64 and 2 wide.
            if (!visit(x0, y0, std::min(k_FloatMapBlockSide, w - x0), std::min(k_FloatMapBlockSide, h - y0)))
                return false;
        }
    return true;
}

// The stored value of a height difference in metres: rounded to the nearest 1/511 m (so a
// read followed by a write gives the same value back), limited to 32 bits, 0 for NaN.
s32 FloatMapDifferenceValue(f32 metres)
{
    // Half a metre is 255.5 steps and becomes 256 under the default rounding, which takes halves
    // to the even number.
    const f64 units = std::nearbyint((f64)metres * k_FloatMapUnitsPerMetre);
    // Only NaN differs from itself. It must be caught here, since clamp would let it through to an
    // integer cast that has no defined result for it.
    if (!(units == units))
        return 0;
    return (s32)std::clamp(units, -2147483648.0, 2147483647.0);
}
} // namespace

lndFloatMap::lndFloatMap() = default;

lndFloatMap::~lndFloatMap() = default;

bool lndFloatMap::CopyFrom(const lndFloatMap& other)
{
    if (&other == this)
        return true;
    if (!Resize(other.GetWidth(), other.GetHeight()))
        return false;
    const f32* source = other.GetData();
    f32* samples = GetWritableData();
    const u32 count = GetSampleCount();
    for (u32 i = 0; i < count; ++i)
    {
        samples[i] = source[i];
        // The samples are written through the raw pointer, so the extremes have to be widened by
        // hand.
        Widen(source[i]);
    }
    return true;
}

void lndFloatMap::FlipRows()
{
    const u32 w = GetWidth();
    f32* samples = GetWritableData();
    // high is one past the upper row. Five rows swap 0 with 4 and 1 with 3, and the middle row
    // stays. The extremes need no update, as the values only change places.
    for (u32 low = 0, high = GetHeight(); high > low + 1; ++low, --high)
        std::swap_ranges(samples + (size_t)low * w, samples + (size_t)(low + 1) * w, samples + (size_t)(high - 1) * w);
}

oxRefPtr<lndFloatMap> lndFloatMap::CreateDownsampled(const lndFloatMap& source, u32 step)
{
    if (step == 0)
    {
        OX_ERROR("LANDSCAPE", "lndFloatMap::CreateDownsampled: a step of 0 is refused");
        return oxRefPtr<lndFloatMap>();
    }
    // The quotient is cut to a whole number: 513 samples at step 4 give 128, the last one taken
    // from sample 508.
    const u32 w = (u32)((f32)source.GetWidth() / (f32)step);
    const u32 h = (u32)((f32)source.GetHeight() / (f32)step);
    oxRefPtr<lndFloatMap> map(OX_NEW(2) lndFloatMap());
    if (!map->Resize(w, h))
        return oxRefPtr<lndFloatMap>();
    for (u32 j = 0; j < h; ++j)
        for (u32 i = 0; i < w; ++i)
            map->Set((s32)i, (s32)j, source.Get((s32)((u64)i * step), (s32)((u64)j * step)));
    return map;
}

bool lndFloatMap::SerializeRaw(oxStreamIO& stream)
{
    return SerializeGrid(stream, "lndFloatMap::SerializeRaw", nullptr);
}

bool lndFloatMap::SkipRaw(oxStreamIO& stream)
{
    f32 max = 0.0f, min = 0.0f;
    u32 w = 0, h = 0, count = 0;
    if (stream.SerializeF32(max) != 1 || stream.SerializeF32(min) != 1 || stream.SerializeU32(w) != 1 ||
        stream.SerializeU32(h) != 1 || stream.SerializeU32(count) != 1)
    {
        OX_ERROR("LANDSCAPE", "lndFloatMap::SkipRaw: the record ends inside its header");
        return false;
    }
    const u64 bytes = (u64)count * 4;
    // 0xFFFFFFFF means the length is unknown; the size can then be checked only against the stored
    // count.
    const u32 left = stream.GetBytesLeft();
    if (w == 0 || h == 0 || (u64)w * h != count || (left != 0xFFFFFFFFu && bytes > left))
    {
        OX_ERROR("LANDSCAPE", "lndFloatMap::SkipRaw: %u samples stored for a map of %u x %u with %u bytes left", count,
                 w, h, left);
        return false;
    }
    for (u64 done = 0; done < bytes;)
    {
        // Seek takes a signed 32-bit offset, so a long record is skipped in pieces of at most 2^30
        // bytes.
        const u32 piece = (u32)std::min<u64>(bytes - done, 1u << 30);
        if (stream.Seek((s32)piece, oxStream::E_SEEK_CURRENT) != 0)
        {
            OX_ERROR("LANDSCAPE", "lndFloatMap::SkipRaw: the record ends inside its samples");
            return false;
        }
        done += piece;
    }
    if (!Resize(1, 1))
        return false;
    SetExtremes(max, min);
    Fill(0.0f);
    return true;
}

bool lndFloatMap::WriteDifference(oxStreamIO& stream, const lndFloatMap& reference, f32 scale) const
{
    if (!HasSizeOf(reference))
    {
        OX_ERROR("LANDSCAPE", "lndFloatMap::WriteDifference: the map is %u x %u, its reference %u x %u", GetWidth(),
                 GetHeight(), reference.GetWidth(), reference.GetHeight());
        return false;
    }
    // The section is opened after the size check, so a refused map leaves the stream untouched.
    lndSection section(stream, k_FloatMapDifferenceVersion);
    f32 max = GetMax(), min = GetMin();
    u32 w = GetWidth(), h = GetHeight();
    bool ok = stream.SerializeF32(max) == 1 && stream.SerializeF32(min) == 1 && stream.SerializeU32(w) == 1 &&
              stream.SerializeU32(h) == 1;
    const f32* samples = GetData();
    const f32* base = reference.GetData();
    oxVector<s32> values;
    values.reserve(k_FloatMapBlockSide * k_FloatMapBlockSide);
    ok = ok && FloatMapForEachBlock(w, h, [&](u32 x0, u32 y0, u32 bw, u32 bh) {
             values.clear();
             u8 flag = 0;
             for (u32 y = y0; y < y0 + bh; ++y)
                 for (u32 x = x0; x < x0 + bw; ++x)
                 {
                     const size_t i = (size_t)y * w + x;
                     const s32 value = FloatMapDifferenceValue(samples[i] * scale - base[i] * scale);
                     // One value outside 16 bits widens its whole block: at scale 1, a difference
                     // of 100 m is 51100 steps, above 32767, so the block's values all take 4
                     // bytes.
                     if (value > 32767 || value < -32768)
                         flag = 1;
                     values.push_back(value);
                 }
             if (stream.SerializeU8(flag) != 1)
                 return false;
             for (s32 value : values)
             {
                 // A negative value keeps its low 16 bits, -3 becoming 0xFFFD, and the reader's
                 // cast through s16 restores the sign.
                 u16 narrow = (u16)(s16)value;
                 if ((flag ? stream.SerializeS32(value) : stream.SerializeU16(narrow)) != 1)
                     return false;
             }
             return true;
         });
    return ok && section.EndsHere();
}

bool lndFloatMap::ReadDifference(oxStreamIO& stream, lndFloatMap& differences)
{
    lndSection section(stream, k_FloatMapDifferenceVersion);
    if (!section.IsValid())
        return false;
    // The stored extremes stay local until the whole section has been read, so that a refusal can
    // leave both maps alone.
    f32 max = 0.0f, min = 0.0f;
    u32 w = 0, h = 0;
    if (stream.SerializeF32(max) != 1 || stream.SerializeF32(min) != 1 || stream.SerializeU32(w) != 1 ||
        stream.SerializeU32(h) != 1)
    {
        OX_ERROR("LANDSCAPE", "lndHeightMap::ReadDifference: the record ends inside its header");
        return false;
    }
    const u64 blockCount = (u64)FloatMapBlockCount(w) * FloatMapBlockCount(h);
    // At least 2 bytes a sample and 1 a block: a size the bytes left cannot hold is refused
    // before anything is reserved for it.
    const u64 least = (u64)w * h * 2 + blockCount;
    // For 65 x 64 samples, which make two blocks, the least is 4160 * 2 + 2 = 8322 bytes.
    const u32 left = stream.GetBytesLeft();
    if (w == 0 || h == 0 || (u64)w * h > 0xFFFFFFFFu || (left != 0xFFFFFFFFu && least > left))
    {
        OX_ERROR("LANDSCAPE", "lndHeightMap::ReadDifference: a map of %u x %u samples cannot fit in the %u bytes left",
                 w, h, left);
        return false;
    }
    // The values in block order first, grown only as they arrive (a stream of unknown length
    // cannot make a false size reserve memory), then placed in the grid.
    oxVector<f32> ordered;
    oxVector<u8> raw;
    u32 block = 0;
    const bool read = FloatMapForEachBlock(w, h, [&](u32, u32, u32 bw, u32 bh) {
        const u32 n = bw * bh;
        u8 flag = 0;
        if (stream.SerializeU8(flag) != 1 || flag > 1)
        {
            OX_ERROR("LANDSCAPE", "lndHeightMap::ReadDifference: block %u has no flag or the flag %u", block, flag);
            return false;
        }
        const u32 size = flag ? 4 : 2;
        raw.resize((size_t)n * size);
        if (stream.Serialize(raw.data(), size, n) != n)
        {
            OX_ERROR("LANDSCAPE", "lndHeightMap::ReadDifference: the record ends inside block %u", block);
            return false;
        }
        for (u32 i = 0; i < n; ++i)
        {
            // The bytes are joined low byte first whatever the machine's byte order. With flag 0,
            // FD FF is -3, or about -0.0059 m.
            const u8* at = raw.data() + (size_t)i * size;
            const s32 value = flag ? (s32)((u32)at[0] | ((u32)at[1] << 8) | ((u32)at[2] << 16) | ((u32)at[3] << 24))
                                   : (s32)(s16)(u16)((u32)at[0] | ((u32)at[1] << 8));
            ordered.push_back((f32)value / k_FloatMapUnitsPerMetre);
        }
        ++block;
        return true;
    });
    if (!read || !section.EndsHere())
        return false;
    oxVector<f32> grid;
    grid.assign((size_t)w * h, 0.0f);
    // Both start at 0, so the extremes of the differences always take in 0, even when every
    // difference is positive.
    f32 high = 0.0f, low = 0.0f;
    size_t next = 0;
    FloatMapForEachBlock(w, h, [&](u32 x0, u32 y0, u32 bw, u32 bh) {
        for (u32 y = y0; y < y0 + bh; ++y)
            for (u32 x = x0; x < x0 + bw; ++x)
            {
                // This walk has the same block order as the reading one, so a running index finds
                // each value.
                const f32 value = ordered[next++];
                grid[(size_t)y * w + x] = value;
                high = std::max(high, value);
                low = std::min(low, value);
            }
        return true;
    });
    differences.Adopt(w, h, grid);
    differences.SetExtremes(high, low);
    SetExtremes(max, min);
    return true;
}
