// The grid arithmetic of the array layer: cell and whole-grid writes, sums with other
// grids, the blur and slope filters, bitmap and value sampling, influence shapes.
#include <cmath>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "slaLayerArray.h"
#include "slaLayerBitmap.h"
#include "slaLayerShape.h"
#include "slaShape.h"

namespace
{
const char* const kGridModule = "SIM";
const char* const kSameSizeText = "(WArr==WArr2 && HArr==HArr2)";
constexpr f32 kMapWideRadius = 19999.0f;

// Four lanes at once; each lane does the scalar arithmetic in the same order.
typedef f32 slaFour __attribute__((vector_size(16)));

// Copies through memcpy instead of casting the pointer: p may point at any float, such as s + 1 in
// slaBlurRow, while a slaFour object itself needs 16-byte alignment.
slaFour slaLoad(const f32* p)
{
    slaFour v;
    std::memcpy(&v, p, sizeof(v));
    return v;
}

void slaStore(f32* p, slaFour v) { std::memcpy(p, &v, sizeof(v)); }

// d = 0.25 (a + c) + 0.5 b over n cells.
void slaThreeTap(f32* d, const f32* a, const f32* b, const f32* c, u32 n)
{
    u32 x = 0;
    for (; x + 4 <= n; x += 4)
        slaStore(d + x, 0.25f * (slaLoad(a + x) + slaLoad(c + x)) + 0.5f * slaLoad(b + x));
    // Finishes the last n % 4 cells, or the whole run when n is below 4. With n = 0 nothing is
    // written, which slaBlurRow relies on for a row of two cells.
    for (; x < n; ++x)
        d[x] = 0.25f * (a[x] + c[x]) + 0.5f * b[x];
}

// d = 0.5 a + 0.5 b over n cells.
void slaHalves(f32* d, const f32* a, const f32* b, u32 n)
{
    for (u32 x = 0; x < n; ++x)
        d[x] = 0.5f * a[x] + 0.5f * b[x];
}

// One row along x: halves at both ends, three taps inside.
void slaBlurRow(const f32* s, f32* d, u32 width)
{
    // Needs width >= 2, since width - 2 is unsigned and would wrap, and s and d must not overlap
    // because the taps read neighbours. The weights add up to 1 at the ends as well: the row 0, 4,
    // 8 becomes 2, 4, 6.
    d[0] = 0.5f * s[0] + 0.5f * s[1];
    slaThreeTap(d + 1, s, s + 1, s + 2, width - 2);
    d[width - 1] = 0.5f * s[width - 2] + 0.5f * s[width - 1];
}

// Covers both a null layer and a layer without storage. slaGridOf dereferences its argument
// unchecked, so callers run this test first.
bool slaHasGrid(const slaLayerArray* layer)
{
    return layer && const_cast<slaLayerArray*>(layer)->GetGrid().HasStorage();
}

const mmArray2<f32>& slaGridOf(const slaLayerArray* layer) { return const_cast<slaLayerArray*>(layer)->GetGrid(); }
} // namespace

// Read, add and write back one cell, taking the new value into the detected range. The indices are
// not checked here, so the caller keeps them inside the grid.
void slaLayerArray::AddValue(u32 column, u32 row, f32 delta)
{
    f32& cell = m_aGrid(column, row);
    const f32 value = cell + delta;
    Widen(value);
    cell = value;
}

// Shifts the whole grid and leaves the detected range as it was. Remap and ClampToRange are the
// passes that rebuild that range from the cells.
void slaLayerArray::AddConstant(f32 delta)
{
    f32* cells = m_aGrid.GetData();
    const u64 count = m_aGrid.GetCount();
    for (u64 i = 0; i < count; ++i)
        cells[i] += delta;
}

// Stretches the band a..b linearly over the layer's range and flattens what lies outside it. With
// a range of 0..10, a = 2 and b = 6, a cell of 3 becomes 0 + 10 * 1 / 4 = 2.5, a cell of 1 becomes
// 0 and a cell of 9 becomes 10.
void slaLayerArray::Remap(f32 a, f32 b)
{
    // Comes before the loop, so that the range Widen builds up describes the new values and not
    // the ones being replaced.
    ResetDetectedRange();
    f32* cells = m_aGrid.GetData();
    const u64 count = m_aGrid.GetCount();
    const f32 span = m_fRangeMax - m_fRangeMin;
    for (u64 i = 0; i < count; ++i)
    {
        const f32 d = cells[i];
        f32 value;
        // Testing both ends first also protects the division: an ordinary number reaches the last
        // branch only if a < d < b, so b - a is above zero there. With a == b the mapping becomes
        // a step.
        if (a >= d)
            value = m_fRangeMin;
        else if (b <= d)
            value = m_fRangeMax;
        else
            value = m_fRangeMin + span * (d - a) / (b - a);
        cells[i] = value;
        Widen(value);
    }
}

// Forces the cells into the layer's range and measures their new minimum and maximum in the same
// pass.
void slaLayerArray::ClampToRange()
{
    ResetDetectedRange();
    f32* cells = m_aGrid.GetData();
    const u64 count = m_aGrid.GetCount();
    // Locals: the cell writes cannot then alias the range members. Two ranges, for
    // even and odd cells, keep the comparisons from chaining cell to cell.
    const f32 rangeMin = m_fRangeMin, rangeMax = m_fRangeMax;
    // Read after ResetDetectedRange, so both pairs start from the reset values. The members are
    // written again only after the loops.
    f32 low = m_fMinValueDetected, high = m_fMaxValueDetected;
    f32 oddLow = low, oddHigh = high;
    const auto clamp = [rangeMin, rangeMax](f32 value) {
        // A NaN fails both tests and stays NaN. The comparisons that update low and high are false
        // for it too, so it does not disturb the detected range.
        if (value > rangeMax)
            value = rangeMax;
        if (value < rangeMin)
            value = rangeMin;
        return value;
    };
    u64 i = 0;
    for (; i + 2 <= count; i += 2)
    {
        const f32 even = clamp(cells[i]);
        const f32 odd = clamp(cells[i + 1]);
        cells[i] = even;
        cells[i + 1] = odd;
        high = even > high ? even : high;
        low = even < low ? even : low;
        oddHigh = odd > oddHigh ? odd : oddHigh;
        oddLow = odd < oddLow ? odd : oddLow;
    }
    // Runs at most once, for the last cell of a grid with an odd count.
    for (; i < count; ++i)
    {
        const f32 value = clamp(cells[i]);
        cells[i] = value;
        high = value > high ? value : high;
        low = value < low ? value : low;
    }
    // Joins the even and odd ranges; the tail cell was counted in the even one.
    m_fMinValueDetected = oddLow < low ? oddLow : low;
    m_fMaxValueDetected = oddHigh > high ? oddHigh : high;
}

// Takes a layer already passed by slaHasGrid. The result is returned whatever the assertion does,
// and callers must stop on false because their loops use this grid's count to index both grids.
bool slaLayerArray::SameSize(const slaLayerArray* other, const char* message) const
{
    const mmArray2<f32>& theirs = slaGridOf(other);
    const bool same = theirs.GetWidth() == m_aGrid.GetWidth() && theirs.GetHeight() == m_aGrid.GetHeight();
    OX_ASSERT_TEXT(same, kGridModule, kSameSizeText, "%s", message);
    return same;
}

// Adds weight times the other grid, cell by cell, and returns false with the grid untouched if
// either grid has no storage or the sizes differ. The detected range is not updated.
bool slaLayerArray::AddLayerArray(const slaLayerArray* other, f32 weight)
{
    if (!m_aGrid.HasStorage() || !slaHasGrid(other))
        return false;
    if (!SameSize(other, "pslaLayerArray::AddLayerArray: incompatible size"))
        return false;
    f32* __restrict cells = m_aGrid.GetData();
    const f32* __restrict theirs = slaGridOf(other).GetData();
    const u64 count = m_aGrid.GetCount();
    // Blocks of four independent cells (the same sums, cell by cell) let the
    // compiler use vector instructions; a layer added to itself goes cell by cell.
    u64 i = 0;
    // Skipped when the layer is added to itself, where both pointers name the same memory; i then
    // stays 0 and the loop below handles the whole grid.
    for (; other != this && i + 4 <= count; i += 4)
    {
        cells[i] += weight * theirs[i];
        cells[i + 1] += weight * theirs[i + 1];
        cells[i + 2] += weight * theirs[i + 2];
        cells[i + 3] += weight * theirs[i + 3];
    }
    for (; i < count; ++i)
        cells[i] += weight * theirs[i];
    return true;
}

bool slaLayerArray::AddLayerArray(const slaLayerArray* other)
{
    if (!m_aGrid.HasStorage() || !slaHasGrid(other))
        return false;
    if (!SameSize(other, "pslaLayerArray::AddLayerArray: incompatible size"))
        return false;
    f32* cells = m_aGrid.GetData();
    const f32* theirs = slaGridOf(other).GetData();
    const u64 count = m_aGrid.GetCount();
    for (u64 i = 0; i < count; ++i)
        cells[i] += theirs[i];
    return true;
}

// Subtracts a grid of equal size, or a coarser one in which each cell stands for a square block of
// this grid. Equal sizes take the direct loop and leave early.
bool slaLayerArray::SubLayerArray(const slaLayerArray* other)
{
    if (!m_aGrid.HasStorage() || !slaHasGrid(other))
        return false;
    const mmArray2<f32>& source = slaGridOf(other);
    const u32 width = m_aGrid.GetWidth();
    const u32 height = m_aGrid.GetHeight();
    const u32 w = source.GetWidth();
    const u32 h = source.GetHeight();
    f32* cells = m_aGrid.GetData();
    const f32* theirs = source.GetData();
    if (w == width && h == height)
    {
        const u64 count = m_aGrid.GetCount();
        for (u64 i = 0; i < count; ++i)
            cells[i] -= theirs[i];
        return true;
    }
    // A coarser source must divide this grid exactly by one power of two on both sides.
    u32 shift = 0;
    // Tries factors 2, 4, 8, 16 and 32 and stops at the first that fits both sides. A 64 x 64 grid
    // accepts a 16 x 16 source with shift 2, but a 64 x 32 grid does not, since the sides would
    // need different shifts. The u64 casts keep the shifted sizes from wrapping.
    for (u32 s = 1; s <= 5 && !shift; ++s)
        if ((u64)w << s == width && (u64)h << s == height)
            shift = s;
    OX_ASSERT_TEXT(shift != 0, kGridModule, kSameSizeText, "pslaLayerArray::AddLayerArray: incompatible size");
    if (!shift)
        return false;
    for (u32 y = 0; y < height; ++y)
    {
        f32* row = cells + (u64)width * y;
        // Shifting the index right picks the covering coarse cell: with shift 2, cell (5, 9)
        // subtracts coarse cell (1, 2).
        const f32* coarse = theirs + (u64)w * (y >> shift);
        for (u32 x = 0; x < width; ++x)
            row[x] -= coarse[x >> shift];
    }
    return true;
}

// Overwrites this grid with the larger of the two inputs at each cell. Either input may be this
// layer itself, because a cell is computed from its own index alone and written after both reads.
bool slaLayerArray::MaxLayerArray(const slaLayerArray* first, const slaLayerArray* second)
{
    if (!m_aGrid.HasStorage() || !slaHasGrid(first) || !slaHasGrid(second))
        return false;
    const mmArray2<f32>& a = slaGridOf(first);
    const mmArray2<f32>& b = slaGridOf(second);
    const bool same = a.GetWidth() == m_aGrid.GetWidth() && b.GetWidth() == m_aGrid.GetWidth() &&
                      a.GetHeight() == m_aGrid.GetHeight() && b.GetHeight() == m_aGrid.GetHeight();
    OX_ASSERT_TEXT(same, kGridModule, "(WArr==WArr1 && WArr==WArr2 && HArr==HArr1 && HArr==HArr2)",
                   "pslaLayerArray::MaxLayerArray: incompatible size");
    if (!same)
        return false;
    f32* cells = m_aGrid.GetData();
    const f32* pa = a.GetData();
    const f32* pb = b.GetData();
    const u64 count = m_aGrid.GetCount();
    for (u64 i = 0; i < count; ++i)
        cells[i] = pb[i] < pa[i] ? pa[i] : pb[i];
    return true;
}

bool slaLayerArray::CopyDataFromLayerArray(const slaLayerArray* other)
{
    if (!m_aGrid.HasStorage() || !slaHasGrid(other))
        return false;
    const mmArray2<f32>& source = slaGridOf(other);
    const bool same = source.GetWidth() == m_aGrid.GetWidth() && source.GetHeight() == m_aGrid.GetHeight();
    OX_ASSERT_TEXT(same, kGridModule, "(m_oCellCount == _pLA->m_oCellCount)",
                   "pslaLayerArray::CopyDataFromLayerArray: incompatible size");
    if (!same)
        return false;
    // memcpy is undefined for overlapping memory, so copying a layer onto itself skips it.
    if (other != this)
        std::memcpy(m_aGrid.GetData(), source.GetData(), (size_t)m_aGrid.GetCount() * sizeof(f32));
    // The cells now equal the source's, so its detected range is taken over instead of being
    // measured again.
    m_fMinValueDetected = other->GetMinValueDetected();
    m_fMaxValueDetected = other->GetMaxValueDetected();
    return true;
}

bool slaLayerArray::BlurRows(mmArray2<f32>& dst, const mmArray2<f32>& src)
{
    const u32 width = src.GetWidth();
    const u32 height = src.GetHeight();
    const bool same = dst.GetWidth() == width && dst.GetHeight() == height;
    OX_ASSERT_TEXT(same, kGridModule, kSameSizeText, "pslaLayerArray::FuzzyX: incompatible size");
    // Separate grids are required: a row blurred in place would feed already blurred cells to its
    // right-hand neighbours. A width of 1 has no neighbour to average with.
    if (!same || width < 2 || !src.HasStorage() || !dst.HasStorage() || &dst == &src)
        return false;
    for (u32 y = 0; y < height; ++y)
        slaBlurRow(src.GetData() + (u64)width * y, dst.GetData() + (u64)width * y, width);
    return true;
}

bool slaLayerArray::BlurColumns(mmArray2<f32>& dst, const mmArray2<f32>& src)
{
    const u32 width = src.GetWidth();
    const u32 height = src.GetHeight();
    const bool same = dst.GetWidth() == width && dst.GetHeight() == height;
    OX_ASSERT_TEXT(same, kGridModule, kSameSizeText, "pslaLayerArray::FuzzyX: incompatible size");
    if (!same || height < 2 || !src.HasStorage() || !dst.HasStorage() || &dst == &src)
        return false;
    // Row by row, so every pass reads and writes memory in order.
    const f32* s = src.GetData();
    f32* d = dst.GetData();
    const u64 w = width;
    // The first and last rows have a neighbour on one side only, so they take two halves, as the
    // ends of a row do in slaBlurRow.
    slaHalves(d, s, s + w, width);
    for (u32 y = 1; y + 1 < height; ++y)
        slaThreeTap(d + w * y, s + w * (y - 1), s + w * y, s + w * (y + 1), width);
    slaHalves(d + w * (height - 1), s + w * (height - 2), s + w * (height - 1), width);
    return true;
}

// Blurs the grid in place, the given number of times. The count is rounded to nearest: 1.4 gives
// one pass, 1.5 gives two, and anything below 0.5 gives none. The detected range is not updated.
void slaLayerArray::Blur(f32 passes)
{
    const f32 rounded = passes + 0.5f;
    const u32 width = m_aGrid.GetWidth();
    const u32 height = m_aGrid.GetHeight();
    // Written as a negated comparison so that a NaN count returns here as well. The minimum size
    // of 2 is what slaBlurRow and the two edge rows need.
    if (!(rounded >= 1.0f) || width < 2 || height < 2 || !m_aGrid.HasStorage())
        return;
    // Three rows blurred along x, reused as the column pass walks down: the same
    // arithmetic as BlurRows then BlurColumns, in one sweep over the grid.
    if (!m_aScratch.Resize(width, 3))
        return;
    // The cap comes before the cast, because converting a float too large for the integer type, or
    // infinity, is undefined.
    const u64 count = rounded >= 4294967295.0f ? 0xFFFFFFFFull : (u64)rounded;
    f32* cells = m_aGrid.GetData();
    const u64 w = width;
    for (u64 pass = 0; pass < count; ++pass)
    {
        // While row y is being written, ring[0], ring[1] and ring[2] hold the x-blurred rows y -
        // 1, y and y + 1. Row 0 has no row above it, so it starts with ring[1] and ring[2] filled
        // and ring[0] unused.
        f32* ring[3] = {m_aScratch.GetData(), m_aScratch.GetData() + w, m_aScratch.GetData() + 2 * w};
        slaBlurRow(cells, ring[1], width);
        slaBlurRow(cells + w, ring[2], width);
        slaHalves(cells, ring[1], ring[2], width);
        for (u32 y = 1; y + 1 < height; ++y)
        {
            // Rotates the pointers instead of copying rows; the oldest buffer is the one the next
            // row overwrites.
            f32* oldest = ring[0];
            ring[0] = ring[1];
            ring[1] = ring[2];
            ring[2] = oldest;
            // Row y + 1 must be blurred into the ring before the sweep reaches it, while its cells
            // still hold this pass's input. Row y is safe to overwrite next, since its blurred
            // copy is already in ring[1].
            slaBlurRow(cells + w * (y + 1), ring[2], width);
            slaThreeTap(cells + w * y, ring[0], ring[1], ring[2], width);
        }
        // After the loop ring[1] and ring[2] hold the last two rows. With a height of 2 the loop
        // does not run and they are still rows 0 and 1, so this line remains right.
        slaHalves(cells + w * (height - 1), ring[1], ring[2], width);
    }
}

// Shared entry check of FuzzyX and ComputeSlope: gives the cells to read, or null if a grid is
// missing, the sizes differ or a side is below 2. The result may point into m_aScratch, which Blur
// also resizes, so it must be used before another filter runs on this layer.
const f32* slaLayerArray::FilterSource(const slaLayerArray* other)
{
    if (!m_aGrid.HasStorage() || !slaHasGrid(other))
        return nullptr;
    if (!SameSize(other, "pslaLayerArray::FuzzyX: incompatible size"))
        return nullptr;
    const u32 width = m_aGrid.GetWidth();
    const u32 height = m_aGrid.GetHeight();
    if (width < 2 || height < 2)
        return nullptr;
    const f32* source = slaGridOf(other).GetData();
    if (other != this)
        return source;
    // Filtering a grid into itself reads a copy of it.
    if (!m_aScratch.Resize(width, height))
        return nullptr;
    std::memcpy(m_aScratch.GetData(), source, (size_t)m_aGrid.GetCount() * sizeof(f32));
    return m_aScratch.GetData();
}

// Smooths with a 5 x 5 kernel, which needs two cells on every side. The outer two rows and columns
// are therefore copied unfiltered.
bool slaLayerArray::FuzzyX(const slaLayerArray* other)
{
    const f32* source = FilterSource(other);
    if (!source)
        return false;
    const u32 width = m_aGrid.GetWidth();
    const u32 height = m_aGrid.GetHeight();
    f32* cells = m_aGrid.GetData();
    const u64 w = width;
    auto copyRow = [&](u32 y) { std::memcpy(cells + w * y, source + w * y, (size_t)w * sizeof(f32)); };
    // For heights of 2 or 3 some of these indices repeat, which merely copies a row twice.
    // FilterSource has ensured height >= 2, so height - 2 cannot wrap.
    for (u32 y : {0u, 1u, height - 2, height - 1})
        copyRow(y);
    // Up to four rows, the copies above have covered the whole grid.
    if (height <= 4)
        return true;
    for (u32 y = 2; y + 2 < height; ++y)
        for (u32 x : {0u, 1u, width - 2, width - 1})
            cells[w * y + x] = source[w * y + x];
    if (width <= 4)
        return true;
    // The weights add up to 1, so a constant area keeps its value. They are applied once per axis:
    // a lone cell of 16 among zeros becomes 16 * 6/16 * 6/16 = 2.25.
    static const f32 weights[5] = {1.0f / 16.0f, 4.0f / 16.0f, 6.0f / 16.0f, 4.0f / 16.0f, 1.0f / 16.0f};
    for (u32 y = 2; y + 2 < height; ++y)
        for (u32 x = 2; x + 2 < width; ++x)
        {
            f32 sum = 0.0f;
            for (u32 dy = 0; dy < 5; ++dy)
            {
                const f32* row = source + w * (y + dy - 2) + (x - 2);
                for (u32 dx = 0; dx < 5; ++dx)
                    sum += row[dx] * weights[dx] * weights[dy];
            }
            cells[w * y + x] = sum;
        }
    return true;
}

// Writes factor times the steepness at each inner cell, with an extra amount where the cell stands
// above its neighbours. The source is never the memory being written, since FilterSource copies
// this grid when it is also the input.
bool slaLayerArray::ComputeSlope(const slaLayerArray* other, f32 factor)
{
    const f32* source = FilterSource(other);
    if (!source)
        return false;
    const u32 width = m_aGrid.GetWidth();
    const u32 height = m_aGrid.GetHeight();
    f32* cells = m_aGrid.GetData();
    const u64 w = width;
    // Border cells lack a neighbour on at least one side, so they are set to 0 instead of being
    // computed.
    for (u32 x = 0; x < width; ++x)
        cells[x] = cells[w * (height - 1) + x] = 0.0f;
    for (u32 y = 0; y < height; ++y)
        cells[w * y] = cells[w * y + width - 1] = 0.0f;
    for (u32 y = 1; y + 1 < height; ++y)
        for (u32 x = 1; x + 1 < width; ++x)
        {
            const u64 i = w * y + x;
            const f32 k = source[i];
            const f32 left = source[i - 1];
            const f32 right = source[i + 1];
            const f32 up = source[i - w];
            const f32 down = source[i + w];
            // Positive where the cell is higher than the mean of its two neighbours on this axis;
            // hollows, and NaN, count as 0. With k = 5, left 3, right 4, and up and down both 5: a
            // = 3, b = 0, g = 1, so the cell gets 4 * factor.
            f32 a = 2.0f * k - left - right;
            if (!(a > 0.0f))
                a = 0.0f;
            f32 b = 2.0f * k - up - down;
            if (!(b > 0.0f))
                b = 0.0f;
            const f32 g = std::sqrt((left - right) * (left - right) + (up - down) * (up - down));
            cells[i] = (g + a + b) * factor;
        }
    return true;
}

// Common loop of the three bitmap methods. It matches each cell to one bitmap byte by an integer
// step, then adds it, sets it or uses it as a mask depending on mode.
bool slaLayerArray::WriteFromBitmap(const slaLayerBitmap* bitmap, BitmapWrite mode, f32 factor, f32 lo, f32 hi)
{
    if (!bitmap || !m_aGrid.HasStorage())
        return false;
    const u32 bw = bitmap->GetWidth();
    const u32 bh = bitmap->GetHeight();
    const oxVector<u8>& bytes = bitmap->GetGrid();
    // A bitmap that failed to load has no bytes to sample.
    if (bw == 0 || bh == 0 || bytes.size() < (u64)bw * bh)
        return false;
    const u32 width = m_aGrid.GetWidth();
    const u32 height = m_aGrid.GetHeight();
    // The direction and the step come from the widths alone and serve both axes.
    const bool magnify = width >= bw;
    const u32 k = magnify ? width / bw : bw / width;
    const u32 centre = magnify ? 0 : k / 2;
    auto sample = [&](u32 index, u32 last) -> u32 {
        // Enlarging repeats bytes: a 100 wide bitmap on 400 cells has k = 4, and cell 399 reads
        // byte 99. Reducing takes the middle of each block: 1024 on 256 cells has k = 4 and centre
        // 2, so cell 10 reads byte 42.
        const u64 at = magnify ? index / k : (u64)index * k + centre;
        // Sizes that do not divide evenly can step past the bitmap's edge; those cells repeat the
        // last row or column.
        return at > last ? last : (u32)at;
    };
    for (u32 y = 0; y < height; ++y)
    {
        const u8* row = bytes.data() + (u64)bw * sample(y, bh - 1);
        for (u32 x = 0; x < width; ++x)
        {
            const f32 v = (f32)row[sample(x, bw - 1)];
            if (mode == BitmapWrite::ADD)
                AddValue(x, y, factor * v);
            else if (mode == BitmapWrite::SET)
                SetValue(x, y, factor * v);
            else if (lo >= v || hi <= v)
                SetValue(x, y, 0.0f);
        }
    }
    return true;
}

bool slaLayerArray::AddFromBitmapLayer(const slaLayerBitmap* bitmap, f32 factor)
{
    return WriteFromBitmap(bitmap, BitmapWrite::ADD, factor, 0.0f, 0.0f);
}

bool slaLayerArray::SetFromBitmapLayer(const slaLayerBitmap* bitmap, f32 factor)
{
    return WriteFromBitmap(bitmap, BitmapWrite::SET, factor, 0.0f, 0.0f);
}

// The factor passed on is not read in this mode, just as the other two modes do not read lo and
// hi.
bool slaLayerArray::ZeroOutsideBitmapBand(const slaLayerBitmap* bitmap, f32 lo, f32 hi)
{
    return WriteFromBitmap(bitmap, BitmapWrite::ZERO_OUTSIDE, 0.0f, lo, hi);
}

// Fills the grid from a square table, so values must hold n * n floats, row after row. As with
// bitmaps, one step derived from the width serves both axes.
bool slaLayerArray::SetFromValues(const f32* values, u32 n)
{
    if (!values || n == 0 || !m_aGrid.HasStorage())
        return false;
    const u32 width = m_aGrid.GetWidth();
    const u32 height = m_aGrid.GetHeight();
    const bool shrink = width < n;
    const u32 k = shrink ? n / width : width / n;
    const u32 centre = shrink ? k / 2 : 0;
    auto sample = [&](u32 index) -> u64 {
        const u64 at = shrink ? (u64)index * k + centre : index / k;
        // A grid of 10 cells on a table of 4 has k = 2, so cell 9 would read entry 4; the limit
        // brings it back to 3. Since n = 0 was refused, n - 1 cannot wrap.
        return at >= n ? n - 1 : at;
    };
    for (u32 y = 0; y < height; ++y)
    {
        const f32* row = values + sample(y) * n;
        for (u32 x = 0; x < width; ++x)
            SetValue(x, y, row[sample(x)]);
    }
    return true;
}

namespace
{
// The cells of one row of a disc, first to last, the row's squared distance
// across from the centre.
struct slaChord
{
    // Points at column 0 of the row, not at m_uFirst, because the drawing loops index it with the
    // grid column. m_uLast is included in the chord.
    f32* m_pRow;
    u32 m_uFirst, m_uLast;
    f32 m_fSize, m_fOriginX, m_fCentreX, m_fAcross2;
};

// The cells the falloff reaches take weight times its value; with Widen the
// detected range follows the values written.
template <bool Widen>
void slaDrawChord(const slaChord& chord, const slaCircleShape::Falloff& falloff, f32 influence, f32 weight, f32& low,
                  f32& high)
{
    f32* row = chord.m_pRow;
    for (u32 x = chord.m_uFirst; x <= chord.m_uLast; ++x)
    {
        // Distances are measured from cell centres, hence the half cell added before scaling.
        const f32 dx = ((f32)x + 0.5f) * chord.m_fSize + chord.m_fOriginX - chord.m_fCentreX;
        const f32 distance = std::sqrt(dx * dx + chord.m_fAcross2);
        if (distance >= falloff.m_fRadius)
            continue;
        const f32 v = slaCircleShape::s_FalloffAtDistance(falloff, distance, influence);
        if (v == 0.0f)
            continue;
        const f32 value = row[x] + v * weight;
        if constexpr (Widen)
        {
            low = value < low ? value : low;
            high = value > high ? value : high;
        }
        row[x] = value;
    }
}

#if defined(__SSE2__)
// The chord without range, four cells at a time: each lane does the scalar
// arithmetic above in the same order (IEEE square root and division), and a
// cell the falloff does not reach, or gives 0, keeps its bits.
void slaDrawChordFour(const slaChord& chord, const slaCircleShape::Falloff& falloff, f32 influence, f32 weight)
{
    f32* row = chord.m_pRow;
    const __m128 size = _mm_set1_ps(chord.m_fSize);
    const __m128 originX = _mm_set1_ps(chord.m_fOriginX);
    const __m128 centreX = _mm_set1_ps(chord.m_fCentreX);
    const __m128 across2 = _mm_set1_ps(chord.m_fAcross2);
    const __m128 radius = _mm_set1_ps(falloff.m_fRadius);
    const __m128 full = _mm_set1_ps(influence);
    // The change in value from centre to rim. With influence 10, rim factor 0.2 and radius 50,
    // slope is 2 - 10 = -8, and a cell at distance 25 gets 10 - 8 * 25 / 50 = 6.
    const __m128 slope = _mm_set1_ps(falloff.m_fRimFactor * influence - influence);
    const __m128 scale = _mm_set1_ps(weight);
    const __m128 zero = _mm_setzero_ps();
    const __m128i lanes = _mm_setr_epi32(0, 1, 2, 3);
    const bool flat = falloff.m_bFlat;
    u32 x = chord.m_uFirst;
    // A block loads and stores four cells, so it runs only if all four lie in the chord. For
    // columns 2 to 8, one block takes 2 to 5 and the scalar loop takes 6 to 8.
    for (; x + 3 <= chord.m_uLast; x += 4)
    {
        const __m128 column = _mm_cvtepi32_ps(_mm_add_epi32(_mm_set1_epi32((s32)x), lanes));
        const __m128 dx =
            _mm_sub_ps(_mm_add_ps(_mm_mul_ps(_mm_add_ps(column, _mm_set1_ps(0.5f)), size), originX), centreX);
        const __m128 distance = _mm_sqrt_ps(_mm_add_ps(_mm_mul_ps(dx, dx), across2));
        __m128 v = full;
        if (!flat)
        {
            const __m128 faded = _mm_add_ps(full, _mm_div_ps(_mm_mul_ps(slope, distance), radius));
            const __m128 centre = _mm_cmpeq_ps(distance, zero);
            v = _mm_or_ps(_mm_and_ps(centre, full), _mm_andnot_ps(centre, faded));
        }
        // Not (distance >= radius), so a NaN distance is written as the scalar loop does.
        const __m128 write = _mm_and_ps(_mm_cmpnge_ps(distance, radius), _mm_cmpneq_ps(v, zero));
        const __m128 old = _mm_loadu_ps(row + x);
        const __m128 value = _mm_add_ps(old, _mm_mul_ps(v, scale));
        // Blends by mask: lanes with write set take the new value and the others get their old
        // bits back, although all four are stored.
        _mm_storeu_ps(row + x, _mm_or_ps(_mm_and_ps(write, value), _mm_andnot_ps(write, old)));
    }
    if (x > chord.m_uLast)
        return;
    slaChord rest = chord;
    rest.m_uFirst = x;
    f32 unused = 0.0f;
    slaDrawChord<false>(rest, falloff, influence, weight, unused, unused);
}
#endif
} // namespace

// Draws the circles of a shape layer into the grid and returns the summed, weighted influence of
// the map-wide shapes without applying it, so the caller can add it in one AddConstant. It casts
// shapes unchecked; both AddLayerShape versions test the class first.
f32 slaLayerArray::DrawShapes(slaLayerBase* shapes, f32 weight, u32* mapWideCount, bool widen)
{
    m_vpShapeList.clear();
    m_vpShapeList.reserve(4096);
    static_cast<slaLayerShape*>(shapes)->CollectAllShapes(m_vpShapeList);
    f32 mapWide = 0.0f;
    for (slaShape* shape : m_vpShapeList)
    {
        if (!shape)
            continue;
        const bool circle = shape->IsType(slaEShapeType_CIRCLE);
        const f32 radius = circle ? static_cast<slaCircleShape*>(shape)->GetRadius() : 0.0f;
        // A circle this large is treated like an all-map shape: it joins the returned sum and
        // draws no cells. It is counted even if its influence is 0.
        if ((circle && radius >= kMapWideRadius) || shape->IsType(slaEShapeType_ALLMAP))
        {
            mapWide += shape->ComputeEntityInfluence() * weight;
            if (mapWideCount)
                ++*mapWideCount;
            continue;
        }
        // Other kinds of shape are ignored. The negated comparison also drops a circle whose
        // radius is NaN.
        if (!circle || !(radius < kMapWideRadius))
            continue;
        const f32 influence = shape->ComputeEntityInfluence();
        if (influence == 0.0f)
            continue;
        // The centre, radius and rim are read once per shape, not at every cell;
        // each cell takes the same value as GetDegressiveInfluence at its centre.
        const slaCircleShape::Falloff falloff = static_cast<slaCircleShape*>(shape)->GetFalloff();
        if (falloff.m_fRadius <= 0.0f)
            continue;
        // The circle's bounds (GetBounds): the square around its centre, the empty
        // rectangle at the origin without one.
        slaRect bounds;
        if (falloff.m_bHasCentre)
            bounds = slaRect{falloff.m_oCentre.x - falloff.m_fRadius, falloff.m_oCentre.y - falloff.m_fRadius,
                             falloff.m_oCentre.x + falloff.m_fRadius, falloff.m_oCentre.y + falloff.m_fRadius};
        u32 x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        // Turns the bounds into corner cells; the loops below include both corners.
        GetCellAt(bounds.m_fMinX, bounds.m_fMinY, x0, y0);
        GetCellAt(bounds.m_fMaxX, bounds.m_fMaxY, x1, y1);
        // Locals: the cell writes cannot then alias the members.
        const u32 width = m_aGrid.GetWidth();
        f32* cells = m_aGrid.GetData();
        const f32 size = m_fCellSize, originX = m_oOrigin.x, originY = m_oOrigin.y;
        // The range is carried in locals for one shape and stored back after its last row, so
        // nothing in between may update the members or the change would be lost.
        f32 low = m_fMinValueDetected, high = m_fMaxValueDetected;
        // Inside the disc only cells within the row's half chord (plus a cell) can
        // take a value; the others would give 0. Without a centre or with a
        // negative influence every cell of the square takes one.
        const bool chords = falloff.m_bHasCentre && influence > 0.0f;
        const f64 reach = (f64)falloff.m_fRadius;
        const f32 centreX = falloff.m_oCentre.x, centreY = falloff.m_oCentre.y;
        for (u32 y = y0; y <= y1; ++y)
        {
            const f32 cy = ((f32)y + 0.5f) * size + originY;
            f32* row = cells + (u64)width * y;
            if (!chords)
            {
                for (u32 x = x0; x <= x1; ++x)
                {
                    const f32 cx = ((f32)x + 0.5f) * size + originX;
                    const f32 v = slaCircleShape::s_FalloffAt(falloff, cx, cy, influence);
                    if (v == 0.0f)
                        continue;
                    const f32 value = row[x] + v * weight;
                    low = value < low ? value : low;
                    high = value > high ? value : high;
                    row[x] = value;
                }
                continue;
            }
            // Example: radius 10, a row 6 from the centre and cells of 2 give half = sqrt(100 -
            // 36) + 2 = 10. With the centre at x = 50 and the origin at 0, the columns run from 20
            // to 30.
            const f64 across = (f64)cy - (f64)centreY;
            const f64 left = reach * reach - across * across;
            // The cell of margin keeps rounding at the rim on the computed side.
            const f64 half = std::sqrt(left > 0.0 ? left : 0.0) + (f64)size;
            const f64 from = std::floor(((f64)centreX - half - (f64)originX) / (f64)size);
            const f64 to = std::ceil(((f64)centreX + half - (f64)originX) / (f64)size);
            // Narrows the row to the chord but not beyond the square. A negative start fails the
            // comparison and falls back to x0, so it is not cast to unsigned.
            const u32 first = from > (f64)x0 ? (u32)from : x0;
            const u32 last = to < (f64)x1 ? (u32)to : x1;
            // Double precision only picks the columns; the distance that decides a cell's value is
            // computed in f32.
            const f32 dy = cy - centreY;
            const slaChord chord{row, first, last, size, originX, centreX, dy * dy};
            if (widen)
                slaDrawChord<true>(chord, falloff, influence, weight, low, high);
            else
#if defined(__SSE2__)
                slaDrawChordFour(chord, falloff, influence, weight);
#else
                slaDrawChord<false>(chord, falloff, influence, weight, low, high);
#endif
        }
        m_fMinValueDetected = low;
        m_fMaxValueDetected = high;
    }
    return mapWide;
}

// The weight is already inside mapWide, so the constant is added as it stands. Returns false for a
// null layer, a layer of another class or a grid without storage.
bool slaLayerArray::AddLayerShape(slaLayerBase* shapes, f32 weight, bool widenRange)
{
    if (!shapes || !shapes->IsClassCompatible(slaELayerType_SHAPE) || !m_aGrid.HasStorage())
        return false;
    const f32 mapWide = DrawShapes(shapes, weight, nullptr, widenRange);
    if (mapWide != 0.0f)
        AddConstant(mapWide);
    return true;
}

f32 slaLayerArray::AddLayerShape(slaLayerBase* shapes)
{
    if (!shapes || !shapes->IsClassCompatible(slaELayerType_SHAPE) || !m_aGrid.HasStorage())
        return 0.0f;
    // DrawShapes increments the counter it is given, so it has to start from 0 here. The count and
    // the sum stay in the members after the call.
    m_uMapWideShapeCount = 0;
    m_fMapWideInfluence = 0.0f;
    m_fMapWideInfluence = DrawShapes(shapes, 1.0f, &m_uMapWideShapeCount, true);
    if (m_fMapWideInfluence != 0.0f)
        AddConstant(m_fMapWideInfluence);
    return m_fMapWideInfluence;
}
