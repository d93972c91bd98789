/*
 * Saves junction limits as versioned chunks, fits their number to a wanted count and derives a
 * junction height from the bounds of its plugs. SerializeList handles the count and leaves each
 * entry to Serialize. Loading does not test the section index against the line: that is a separate
 * step, CheckSectionIndex, for a caller that knows the section count. In the plug bounds, -FLT_MAX
 * marks a height that is not set.
 */
#include "stJunctionLimit.h"

#include "cbSave.h"
#include "oxLog.h"
#include "oxStreamIO.h"

namespace
{
const char* const kJunctionLimitChannel = "SimTransport";
// Payload of the smallest limit chunk (the current one).
constexpr u32 kMinLimitBytes = 4 + 12 * 4 + 2 * 4 + 1 + 4;

bool SerializePoint(oxStreamIO& stream, P2f& p)
{
    return stream.SerializeF32(p.x) == 1 && stream.SerializeF32(p.y) == 1;
}

bool SkipBytes(oxStreamIO& stream, u32 count)
{
    u8 byte = 0;
    for (u32 i = 0; i < count; ++i)
        if (stream.SerializeU8(byte) != 1)
            return false;
    return true;
}
} // namespace

bool stJunctionLimit::Serialize(oxStreamIO& stream)
{
    const bool reading = stream.IsLoading();
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    if (!tag.IsValid())
        return false;
    const u16 version = tag.GetVersion();
    // The layout of a newer chunk is unknown, so it is skipped as a whole and the limit keeps its
    // values.
    if (reading && version > E_CHUNK_VERSION)
    {
        OX_ERROR(kJunctionLimitChannel, "Junction limit chunk version %u is unknown", (u32)version);
        tag.Skip();
        return false;
    }
    bool ok = true;
    // Versions 0 and 1 have 8 bytes before the section index and 4 before the cut point that are
    // no longer used. They can be read past but not written, so saving in such a version fails.
    if (version < 2)
        ok = reading ? SkipBytes(stream, 8) : false;
    ok = ok && stream.SerializeU32(m_uSectionIndex) == 1;
    ok = ok && SerializePoint(stream, m_vLeftEdgeCorner) && SerializePoint(stream, m_vRightEdgeCorner);
    ok = ok && SerializePoint(stream, m_vLeftKerbTangent) && SerializePoint(stream, m_vRightKerbTangent);
    ok = ok && SerializePoint(stream, m_vLeftKerbCorner) && SerializePoint(stream, m_vRightKerbCorner);
    if (ok && version < 2)
        ok = SkipBytes(stream, 4);
    ok = ok && SerializePoint(stream, m_vCutPoint);
    if (version >= 1)
    {
        // The flag travels as one byte, and any value but 0 reads as true. Version 0 has neither
        // flag nor angle and gets the values of a default limit.
        u8 curved = m_bCurvedCorner ? 1 : 0;
        ok = ok && stream.SerializeU8(curved) == 1 && stream.SerializeF32(m_fAngle) == 1;
        if (reading)
            m_bCurvedCorner = curved != 0;
    }
    else if (reading)
    {
        m_bCurvedCorner = false;
        m_fAngle = 1.5707964f;
    }
    if (!ok)
        OX_ERROR(kJunctionLimitChannel, "Junction limit chunk is truncated");
    return ok;
}

// Valid indices run from 0 to fullSectionCount - 1, so with no sections even index 0 resets the
// limit. The message comes before the reset because it prints the old index.
bool stJunctionLimit::CheckSectionIndex(u32 fullSectionCount)
{
    if (m_uSectionIndex < fullSectionCount)
        return true;
    OX_ERROR(kJunctionLimitChannel, "Junction limit section %u out of range (%u sections): limit reset",
             m_uSectionIndex, fullSectionCount);
    *this = stJunctionLimit();
    return false;
}

bool stJunctionLimit::SerializeList(oxStreamIO& stream, oxVector<stJunctionLimit>& limits)
{
    u32 count = (u32)limits.size();
    if (stream.SerializeU32(count) != 1)
    {
        OX_ERROR(kJunctionLimitChannel, "Junction limit count is truncated");
        return false;
    }
    if (stream.IsLoading())
    {
        const u32 left = stream.GetBytesLeft();
        // At 65 bytes of payload each, 100 limits need at least 6500 bytes. This is a lower bound:
        // a count that passes can still meet a truncated chunk later, which leaves the list partly
        // filled and returns false.
        if ((u64)count * kMinLimitBytes > left)
        {
            OX_ERROR(kJunctionLimitChannel, "Junction limit count %u does not fit the %u bytes left", count, left);
            return false;
        }
        // Clearing first makes every entry start from its defaults; otherwise old entries would
        // keep their cut distance, which is not in the chunk.
        limits.clear();
        limits.resize(count);
    }
    for (stJunctionLimit& limit : limits)
        if (!limit.Serialize(stream))
            return false;
    return true;
}

void stJunctionLimit::SetLimitCount(oxVector<stJunctionLimit>& limits, u32 count)
{
    const u32 old = (u32)limits.size();
    // Shrinking cuts off the end; an empty list has nothing to copy and is filled with default
    // limits.
    if (count <= old || old == 0)
    {
        limits.resize(count);
        return;
    }
    limits.reserve(count);
    for (u32 k = old; k < count; ++k)
    {
        // Going from 3 limits to 5, limit 3 copies limit 0 and limit 4 copies limit 1. The local
        // copy keeps push_back from taking a reference into the list it extends.
        const stJunctionLimit copy = limits[k % old];
        limits.push_back(copy);
    }
}

bool stJunctionPlugBounds::HasHeight() const { return m_fHeight != -FLT_MAX; }
bool stJunctionPlugBounds::HasMinHeight() const { return m_fMinHeight != -FLT_MAX; }

void stJunctionPlugBounds::ResetHeights()
{
    m_fMinHeight = -FLT_MAX;
    m_fMaxHeight = -FLT_MAX;
    m_fHeight = -FLT_MAX;
}

f32 stJunctionPlugBounds::ComputeHeight(const oxVector<stJunctionPlugBounds>& bounds, f32 current)
{
    // Set heights win over the bounds and the current height: 10 and 14 give 12, whatever the rest
    // says.
    f32 sum = 0.f;
    u32 set = 0;
    for (const stJunctionPlugBounds& b : bounds)
        if (b.HasHeight())
        {
            sum += b.m_fHeight;
            ++set;
        }
    if (set > 0)
        return sum / (f32)set;

    f32 low = -FLT_MAX;
    f32 high = FLT_MAX;
    // Narrows to the range common to all bounds: [0, 5] and [3, 8] give [3, 5]. Only the minimum
    // is tested, so minimum and maximum must be set together. With no bounds the range stays open
    // and the current height is returned.
    for (const stJunctionPlugBounds& b : bounds)
        if (b.HasMinHeight())
        {
            low = b.m_fMinHeight > low ? b.m_fMinHeight : low;
            high = b.m_fMaxHeight < high ? b.m_fMaxHeight : high;
        }
    if (current >= low && current <= high)
        return current;
    // Bounds may be inverted (low above high); the relative position still
    // picks the nearer end.
    const f32 f = (current - low) / (high - low);
    // Outside an ordered range f is below 0 or above 1, so the height snaps to the end it passed.
    // The middle is for inverted bounds: with low 8 and high 4, a current 7 gives f = 0.25 and 8,
    // 5 gives 0.75 and 4, and 6 gives the middle, 6.
    if (f < 0.3f)
        return low;
    if (f > 0.7f)
        return high;
    return (low + high) * 0.5f;
}
