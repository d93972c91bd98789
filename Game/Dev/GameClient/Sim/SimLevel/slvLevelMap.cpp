/*
 * Stores a grid of float samples, looks up interpolated values in it and converts it to and from a
 * binary record. Load opens a file and hands it to Read, which checks the whole record in local
 * variables before it changes the map. Read and Write must keep the same field order. A filled map
 * has both sides at least 1 and positive world sizes, and the lookups rely on this when they
 * subtract 1 or divide.
 */
#include "slvLevelMap.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "oxSerializeTag.h"
#include "oxStreamBin.h"
#include "oxStreamIO.h"

namespace
{
// The section word of a record: the version with the marker flag.
constexpr u32 kLevelMapTagFlag = oxSerializeTag::E_TAG_FLAG;

bool ReadLevelMapF32(oxStreamIO& stream, f32& value, const char* what, oxString& reason)
{
    // Infinity and NaN are refused here, so the range tests in Read work on ordinary numbers. The
    // value may already be overwritten when this returns false.
    if (stream.SerializeF32(value) == 1 && std::isfinite(value))
        return true;
    reason.Format("%s is missing or not a finite number", what);
    return false;
}

bool ReadLevelMapU32(oxStreamIO& stream, u32& value, const char* what, oxString& reason)
{
    if (stream.SerializeU32(value) == 1)
        return true;
    reason.Format("the file ends before %s", what);
    return false;
}

bool ReadLevelMapMarker(oxStreamIO& stream, u16 expected, const char* what, oxString& reason)
{
    u16 marker = 0;
    if (stream.SerializeU16(marker) == 1 && marker == expected)
        return true;
    reason.Format("%s marker is missing", what);
    return false;
}
} // namespace

bool slvLevelMap::Reset(u32 width, u32 height, f32 value, f32 worldWidth, f32 worldDepth, f32 scale)
{
    // Clearing comes first, so a refused size leaves an empty map and not the previous one.
    Clear();
    // Writing the size test as !(size > 0) also refuses NaN, which a plain size <= 0 would let
    // through.
    if (width == 0 || height == 0 || width > E_MAX_SIDE || height > E_MAX_SIDE || !(worldWidth > 0.0f) ||
        !(worldDepth > 0.0f) || !std::isfinite(worldWidth) || !std::isfinite(worldDepth) || !std::isfinite(scale))
        return false;
    m_vSamples.assign((size_t)width * height, value);
    m_uWidth = width;
    m_uHeight = height;
    m_fWidth = worldWidth;
    m_fDepth = worldDepth;
    m_fScale = scale;
    return true;
}

void slvLevelMap::Clear()
{
    m_vSamples.clear();
    m_uWidth = 0;
    m_uHeight = 0;
    m_fWidth = 0.0f;
    m_fDepth = 0.0f;
    m_fScale = 1.0f;
}

f32 slvLevelMap::GetRaw(u32 i, u32 j) const
{
    if (m_vSamples.empty())
        return 0.0f;
    // Samples lie row by row, and an index past the edge falls back to the last column or row. In
    // a grid 4 wide and 3 high, (2, 1) is sample 6 and (9, 1) is sample 7. GetValue depends on
    // this when it asks for i + 1 and j + 1.
    return m_vSamples[std::min(i, m_uWidth - 1) + (size_t)m_uWidth * std::min(j, m_uHeight - 1)];
}

void slvLevelMap::SetRaw(u32 i, u32 j, f32 value)
{
    // Indices are limited as in GetRaw, so a write beyond the edge changes a border sample.
    if (!m_vSamples.empty())
        m_vSamples[std::min(i, m_uWidth - 1) + (size_t)m_uWidth * std::min(j, m_uHeight - 1)] = value;
}

f32 slvLevelMap::GetValue(f32 x, f32 y) const
{
    // NaN has to be stopped here because the clamp below would pass it on, and converting it to an
    // integer is undefined.
    if (m_vSamples.empty() || std::isnan(x) || std::isnan(y))
        return 0.0f;
    // Continuous grid coordinates, limited to the samples' span.
    auto grid = [](f32 at, f32 size, u32 count) {
        // With a size of 100 and 4 samples, -50 gives 0, 0 gives 2 and 25 gives 3; 50 would give 4
        // and is limited to 3.
        const f32 g = (at + size * 0.5f) / size * (f32)count;
        return std::clamp(g, 0.0f, (f32)(count - 1));
    };
    const f32 gx = grid(x, m_fWidth, m_uWidth);
    const f32 gy = grid(y, m_fDepth, m_uHeight);
    // The clamp has made both coordinates non-negative, so the cast rounds down and the remainder
    // lies from 0 up to but not including 1.
    const u32 i = (u32)gx;
    const u32 j = (u32)gy;
    const f32 fx = gx - (f32)i;
    const f32 fy = gy - (f32)j;
    // Blends along x in two neighbouring rows, then along y between the results. Samples 10 and 20
    // with fx 0.25 give low 12.5; if high is 16.5 and fy is 0.5, the raw result is 14.5, and a
    // scale of 2 makes it 29.
    const f32 low = GetRaw(i, j) + (GetRaw(i + 1, j) - GetRaw(i, j)) * fx;
    const f32 high = GetRaw(i, j + 1) + (GetRaw(i + 1, j + 1) - GetRaw(i, j + 1)) * fx;
    return (low + (high - low) * fy) * m_fScale;
}

bool slvLevelMap::Read(oxStreamIO& stream, oxString& reason)
{
    Clear();
    u32 word = 0;
    if (!ReadLevelMapU32(stream, word, "the section", reason))
        return false;
    // The word must carry the flag, and what is left without it must equal the record version
    // exactly; no other version is accepted.
    if (!(word & kLevelMapTagFlag) || (word & ~kLevelMapTagFlag) != E_RECORD_VERSION)
    {
        reason.Format("the section is not a map record of version %u (word 0x%08X)", (u32)E_RECORD_VERSION, word);
        return false;
    }
    if (!ReadLevelMapMarker(stream, oxSerializeTag::E_BEGIN_MARKER, "the section's begin", reason))
        return false;
    f32 high = 0.0f;
    f32 low = 0.0f;
    u32 width = 0;
    u32 height = 0;
    u32 count = 0;
    if (!ReadLevelMapF32(stream, high, "the maximum", reason) || !ReadLevelMapF32(stream, low, "the minimum", reason) ||
        !ReadLevelMapU32(stream, width, "the width", reason) ||
        !ReadLevelMapU32(stream, height, "the height", reason) ||
        !ReadLevelMapU32(stream, count, "the sample count", reason))
        return false;
    if (width == 0 || height == 0 || width > E_MAX_SIDE || height > E_MAX_SIDE)
    {
        reason.Format("a grid of %u x %u samples (1 to %u on each side)", width, height, (u32)E_MAX_SIDE);
        return false;
    }
    // The stored count must agree with the grid, which also limits it to 4096 x 4096 = 16777216
    // samples, or 64 MiB.
    if ((u64)count != (u64)width * height)
    {
        reason.Format("%u samples for a grid of %u x %u", count, width, height);
        return false;
    }
    // Comparing with the bytes left before allocating keeps a short file with a large count from
    // reserving that memory.
    if ((u64)count * 4u > (u64)stream.GetBytesLeft())
    {
        reason.Format("the file ends before its %u samples", count);
        return false;
    }
    oxVector<f32> samples(count);
    if (stream.Serialize(samples.data(), 4, count) != count)
    {
        reason.Format("the file ends before its %u samples", count);
        return false;
    }
    // NaN fails both comparisons, so it needs the separate finite test. A stored minimum above the
    // maximum is refused here too, since no sample can satisfy both.
    for (u32 n = 0; n < count; ++n)
        if (!std::isfinite(samples[n]) || samples[n] < low || samples[n] > high)
        {
            reason.Format("sample %u is not a finite number between the minimum and the maximum", n);
            return false;
        }
    if (!ReadLevelMapMarker(stream, oxSerializeTag::E_END_MARKER, "the section's end", reason))
        return false;
    f32 worldWidth = 0.0f;
    f32 worldDepth = 0.0f;
    f32 scale = 0.0f;
    if (!ReadLevelMapF32(stream, worldWidth, "the world width", reason) ||
        !ReadLevelMapF32(stream, worldDepth, "the world depth", reason) ||
        !ReadLevelMapF32(stream, scale, "the scale", reason))
        return false;
    if (!(worldWidth > 0.0f) || !(worldDepth > 0.0f))
    {
        reason.Format("a world size of %g x %g", (double)worldWidth, (double)worldDepth);
        return false;
    }
    // The map is changed only after the last check, so the failures above leave it empty, as Clear
    // made it.
    m_vSamples.swap(samples);
    m_uWidth = width;
    m_uHeight = height;
    m_fWidth = worldWidth;
    m_fDepth = worldDepth;
    m_fScale = scale;
    return true;
}

void slvLevelMap::Write(oxStreamIO& stream) const
{
    {
        // The inner block ends the tag's life after the samples. Read expects the end marker
        // there, ahead of the world size and the scale, so those three must stay outside the
        // block.
        oxSerializeTag tag(stream, E_RECORD_VERSION);
        // Both limits start at 0, so the stored range includes 0: samples from 5 to 9 are written
        // with minimum 0 and maximum 9, which Read accepts.
        f32 high = 0.0f;
        f32 low = 0.0f;
        for (f32 sample : m_vSamples)
        {
            high = std::max(high, sample);
            low = std::min(low, sample);
        }
        // The serialize calls take references that they may write to, so this const method passes
        // copies of its fields.
        u32 width = m_uWidth;
        u32 height = m_uHeight;
        u32 count = (u32)m_vSamples.size();
        stream.SerializeF32(high);
        stream.SerializeF32(low);
        stream.SerializeU32(width);
        stream.SerializeU32(height);
        stream.SerializeU32(count);
        if (count)
            stream.Serialize(const_cast<f32*>(m_vSamples.data()), 4, count);
    }
    f32 worldWidth = m_fWidth;
    f32 worldDepth = m_fDepth;
    f32 scale = m_fScale;
    stream.SerializeF32(worldWidth);
    stream.SerializeF32(worldDepth);
    stream.SerializeF32(scale);
}

bool slvLevelMap::Load(const oxString& path, oxString& reason)
{
    Clear();
    oxStreamBin stream;
    if (!stream.LoadFile(path))
    {
        reason = "the file is missing, empty or cannot be read";
        return false;
    }
    stream.SetSerializeMode(oxStreamIO::E_IO_READ);
    if (!Read(stream, reason))
        return false;
    // The record must fill the file exactly. Read has already stored the map by now, so it has to
    // be cleared again on this failure.
    if (stream.GetBytesLeft() != 0)
    {
        reason.Format("%u bytes follow the record", stream.GetBytesLeft());
        Clear();
        return false;
    }
    return true;
}
