/*
 * Answers terrain queries in metres from a grid of raw samples, and stores that grid either whole
 * or as differences from a reference. Point queries pass through WorldToGrid to find a sample, and
 * the scale turns its raw value into a height. The readers parse into locals and touch the members
 * only once the whole record has passed. Loading differences takes two calls in order:
 * ReadDifference takes the scale and fills a separate map, then ApplyDifference combines that map
 * with the reference using this scale.
 */
#include "lndHeightMap.h"

#include <cmath>

#include "lndSection.h"
#include "oxLog.h"
#include "oxMem.h"
#include "oxStreamIO.h"

namespace
{
const u32 k_HeightMapRawVersion = 1;
const u32 k_HeightMapDifferenceVersion = 0;
} // namespace

lndHeightMap::lndHeightMap() : m_pMap(OX_NEW(2) lndFloatMap()) {}

lndHeightMap::~lndHeightMap() = default;

P2s32 lndHeightMap::WorldToCell(f32 x, f32 y) const
{
    const P2f grid = WorldToGrid(x, y);
    // On a 4096 m map of 32 samples x = 0 gives cell 16, and the far edge x = 2048 gives 32, one
    // past the last sample. The float map's Get therefore has to accept indices just outside the
    // grid, as it must for the neighbours in GetNormal.
    return P2s32((s32)std::floor(grid.x), (s32)std::floor(grid.y));
}

f32 lndHeightMap::GetCellHeight(f32 x, f32 y) const
{
    const P2s32 cell = WorldToCell(x, y);
    return m_pMap->Get(cell.x, cell.y) * m_fScale;
}

P3f lndHeightMap::GetNormal(s32 i, s32 j) const
{
    // Lower index minus higher makes the normal lean away from rising ground: neighbours at 10 m
    // and 13 m along x, level ground along y and 4 m cells give (-3, 0, 4), normalised to (-0.6,
    // 0, 0.8).
    P3f normal(GetHeight(i - 1, j) - GetHeight(i + 1, j), GetHeight(i, j - 1) - GetHeight(i, j + 1),
               m_fWidth / (f32)m_pMap->GetWidth());
    normal.Normalize();
    return normal;
}

P3f lndHeightMap::GetNormalAt(f32 x, f32 y) const
{
    const P2f grid = WorldToGrid(x, y);
    // The grid position is clamped to zero or more, so truncating it equals taking the floor.
    return GetNormal((s32)grid.x, (s32)grid.y);
}

P3f lndHeightMap::GetSmoothNormal(s32 i, s32 j) const
{
    const P3f edges = GetNormal(i - 1, j) + GetNormal(i + 1, j) + GetNormal(i, j - 1) + GetNormal(i, j + 1);
    const P3f corners =
        GetNormal(i - 1, j - 1) + GetNormal(i + 1, j - 1) + GetNormal(i - 1, j + 1) + GetNormal(i + 1, j + 1);
    // The weights add up to 2.5 (1 + 4 x 0.25 + 4 x 0.125); no division is needed since
    // normalising removes the factor. Nine normals cost 36 height reads, reaching two samples
    // away.
    P3f normal = GetNormal(i, j) + edges * 0.25f + corners * 0.125f;
    normal.Normalize();
    return normal;
}

f32 lndHeightMap::GetFlatRatio(f32 threshold) const
{
    const P2f cell = GetCellSize();
    const s32 w = (s32)m_pMap->GetWidth(), h = (s32)m_pMap->GetHeight();
    u64 flat = 0;
    for (s32 y = 0; y < h; ++y)
        for (s32 x = 0; x < w; ++x)
        {
            const f32 here = GetHeight(x, y);
            const f32 sx = std::fabs(here - GetHeight(x + 1, y)) / cell.x;
            const f32 sy = std::fabs(here - GetHeight(x, y + 1)) / cell.y;
            // Slope is rise over run, so 1 m across a 4 m cell is 0.25. The test is strict: a
            // threshold of 0.25 does not count that sample, and a threshold of 0 counts none.
            if (sx < threshold && sy < threshold)
                ++flat;
        }
    // Multiplied in 64 bits, because 65536 x 65536 samples would wrap to 0 in 32 bits and become
    // the divisor.
    return (f32)flat / (f32)((u64)w * (u64)h);
}

bool lndHeightMap::CopyFrom(const lndHeightMap& other)
{
    if (&other == this)
        return true;
    m_fWidth = other.m_fWidth;
    m_fDepth = other.m_fDepth;
    m_fScale = other.m_fScale;
    return m_pMap->CopyFrom(*other.m_pMap);
}

// Replaces the map object, so a reference taken earlier from GetFloatMap no longer leads to this
// map's samples.
void lndHeightMap::Reset() { m_pMap = oxRefPtr<lndFloatMap>(OX_NEW(2) lndFloatMap()); }

bool lndHeightMap::ApplyDifference(const lndFloatMap& differences, const lndFloatMap& reference)
{
    if (!differences.HasSizeOf(reference) || !m_pMap->HasSizeOf(reference) || m_fScale == 0.0f)
    {
        OX_ERROR("LANDSCAPE",
                 "lndHeightMap::ApplyDifference: differences of %u x %u, a reference of %u x %u and a map of %u x %u "
                 "with scale %f do not go together",
                 differences.GetWidth(), differences.GetHeight(), reference.GetWidth(), reference.GetHeight(),
                 m_pMap->GetWidth(), m_pMap->GetHeight(), (f64)m_fScale);
        return false;
    }
    // Differences are in metres and samples are raw, so the sum is made in metres and scaled back:
    // a reference of 0.5 at scale 4096 is 2048 m, and 8 m more gives 2056 / 4096 = 0.501953125.
    // Starting from the reference, not the current sample, makes a repeated call give the same
    // result.
    const s32 w = (s32)reference.GetWidth(), h = (s32)reference.GetHeight();
    for (s32 y = 0; y < h; ++y)
        for (s32 x = 0; x < w; ++x)
            m_pMap->Set(x, y, (reference.Get(x, y) * m_fScale + differences.Get(x, y)) / m_fScale);
    return true;
}

namespace
{
// A map's extent read from a record: the width and depth must be positive and finite
// and the scale finite, or every height query would index outside the samples or
// answer NaN.
bool ExtentReads(const char* reader, f32 width, f32 depth, f32 scale)
{
    // Infinity would pass the positive tests, hence isfinite. A scale of zero gets through here;
    // ApplyDifference refuses it itself.
    if (std::isfinite(width) && std::isfinite(depth) && width > 0.0f && depth > 0.0f && std::isfinite(scale))
        return true;
    OX_ERROR("LANDSCAPE", "lndHeightMap::%s: a map of %g x %g m with the scale %g cannot be used", reader, (f64)width,
             (f64)depth, (f64)scale);
    return false;
}
} // namespace

bool lndHeightMap::ReadRaw(oxStreamIO& stream, bool keepSamples)
{
    oxRefPtr<lndFloatMap> map(OX_NEW(2) lndFloatMap());
    {
        // The braces end the section before the three floats are read, since those follow it in
        // the stream.
        lndSection section(stream, k_HeightMapRawVersion);
        if (!section.IsValid() || !(keepSamples ? map->SerializeRaw(stream) : map->SkipRaw(stream)) ||
            !section.EndsHere())
            return false;
    }
    f32 width = 0.0f, depth = 0.0f, scale = 0.0f;
    if (stream.SerializeF32(width) != 1 || stream.SerializeF32(depth) != 1 || stream.SerializeF32(scale) != 1)
    {
        OX_ERROR("LANDSCAPE", "lndHeightMap::SerializeRaw: the record ends before the width, depth and scale");
        return false;
    }
    if (!ExtentReads("SerializeRaw", width, depth, scale))
        return false;
    // Nothing can fail from here on, so the members change together.
    m_pMap = map;
    m_fWidth = width;
    m_fDepth = depth;
    m_fScale = scale;
    return true;
}

bool lndHeightMap::SerializeRaw(oxStreamIO& stream)
{
    // Loading takes its own path because serializing straight into the members would overwrite
    // them before the values are checked.
    if (stream.IsLoading())
        return ReadRaw(stream, true);
    {
        lndSection section(stream, k_HeightMapRawVersion);
        if (!m_pMap->SerializeRaw(stream))
            return false;
    }
    return stream.SerializeF32(m_fWidth) == 1 && stream.SerializeF32(m_fDepth) == 1 &&
           stream.SerializeF32(m_fScale) == 1;
}

bool lndHeightMap::SkipRaw(oxStreamIO& stream) { return ReadRaw(stream, false); }

bool lndHeightMap::WriteDifference(oxStreamIO& stream, const lndHeightMap& reference) const
{
    if (!m_pMap->HasSizeOf(*reference.m_pMap))
    {
        OX_ERROR("LANDSCAPE", "lndHeightMap::WriteDifference: the map is %u x %u, its reference %u x %u",
                 m_pMap->GetWidth(), m_pMap->GetHeight(), reference.m_pMap->GetWidth(), reference.m_pMap->GetHeight());
        return false;
    }
    // Unlike in the raw record, the three floats lie inside the section, so it stays open until
    // the return.
    lndSection section(stream, k_HeightMapDifferenceVersion);
    // Copies, because SerializeF32 takes a reference it may write to and this method is const.
    f32 width = m_fWidth, depth = m_fDepth, scale = m_fScale;
    return stream.SerializeF32(width) == 1 && stream.SerializeF32(depth) == 1 && stream.SerializeF32(scale) == 1 &&
           m_pMap->WriteDifference(stream, *reference.m_pMap, m_fScale);
}

bool lndHeightMap::ReadDifference(oxStreamIO& stream, lndFloatMap& differences)
{
    lndSection section(stream, k_HeightMapDifferenceVersion);
    if (!section.IsValid())
        return false;
    f32 width = 0.0f, depth = 0.0f, scale = 0.0f;
    if (stream.SerializeF32(width) != 1 || stream.SerializeF32(depth) != 1 || stream.SerializeF32(scale) != 1)
    {
        OX_ERROR("LANDSCAPE", "lndHeightMap::ReadDifference: the record ends before the width, depth and scale");
        return false;
    }
    if (!ExtentReads("ReadDifference", width, depth, scale))
        return false;
    // Read apart first: nothing is taken unless the whole record reads.
    lndFloatMap extremes, read;
    if (!extremes.ReadDifference(stream, read) || !section.EndsHere())
        return false;
    differences.SwapWith(read);
    // Only the extremes of the current map change here; its samples wait for ApplyDifference.
    m_pMap->SetExtremes(extremes.GetMax(), extremes.GetMin());
    m_fWidth = width;
    m_fDepth = depth;
    m_fScale = scale;
    return true;
}
