/*
 * Keeps a camera flight as keys, answers with the blended values at a time, and reads or writes
 * the keys as nested tagged chunks. Evaluate relies on ascending times and on Start and End
 * matching the keys; AddKey widens that span but does not sort. Reading collects the keys in a
 * local list and hands it to the track at the end, or through KeepKeys when the data stops short.
 */
#include "vrCameraTrack.h"

#include <algorithm>

#include "oxLog.h"
#include "oxSerializeTag.h"
#include "oxStreamIO.h"

namespace
{
const char* const kCameraTrackModule = "GAMEGRAPHICS";
// Start, End and the time scale (12) and the track's end marker (2).
constexpr u64 kStoredTailBytes = 14;

bool SerializeP3(oxStreamIO& stream, P3f& p)
{
    return stream.SerializeF32(p.x) == 1 && stream.SerializeF32(p.y) == 1 && stream.SerializeF32(p.z) == 1;
}

// One key: its tag (version 1), the time, then the values chunk (version 0) with the position
// and the target.
bool SerializeKey(oxStreamIO& stream, vrCameraKey& key)
{
    oxSerializeTag keyTag(stream, 1);
    if (!keyTag.IsValid() || stream.SerializeF32(key.m_fTime) != 1)
        return false;
    {
        // The inner block makes the values tag close before the key's own end marker is looked for
        // below.
        oxSerializeTag values(stream, 0);
        if (!values.IsValid() || !SerializeP3(stream, key.m_Position) || !SerializeP3(stream, key.m_Target) ||
            !vrCameraTrack::s_EndMarkerAhead(stream))
            return false;
    }
    return vrCameraTrack::s_EndMarkerAhead(stream);
}
} // namespace

bool vrCameraTrack::s_EndMarkerAhead(oxStreamIO& stream)
{
    if (!stream.IsLoading())
        return true;
    u16 marker = 0;
    // Peeking leaves the marker in the stream for the tag, which still has to consume it on
    // closing.
    return stream.PeekField<2>(&marker) == 1 && marker == oxSerializeTag::E_END_MARKER;
}

bool vrCameraTrack::Evaluate(vrCameraKey& out, f32 time) const
{
    const u32 count = (u32)m_Keys.size();
    if (count == 0)
        return false;
    if (count == 1)
    {
        out.m_Position = m_Keys[0].m_Position;
        out.m_Target = m_Keys[0].m_Target;
        return true;
    }
    f32 t = m_fTimeScale * time;
    // With this argument order a NaN time becomes Start, because std::max returns its first
    // argument when the comparison is false.
    t = std::max(m_fStart, t);
    t = std::min(t, m_fEnd);
    u32 lo = 0;
    u32 hi = count - 1;
    // At least two keys are here, so hi starts above lo and the gap shrinks to 1. A time equal to
    // a key's moves hi, so time 1 on keys 0, 1, 2, 3 ends at keys 0 and 1 with ratio 1.
    while (hi - lo != 1)
    {
        const u32 mid = lo + (hi - lo) / 2;
        if (m_Keys[mid].m_fTime < t)
            lo = mid;
        else
            hi = mid;
    }
    // Two keys of one time (a record whose Start equals its End among them) have no fraction
    // between them: the earlier key's values.
    const f32 span = m_Keys[hi].m_fTime - m_Keys[lo].m_fTime;
    const f32 ratio = span > 0.0f ? 1.0f - (m_Keys[hi].m_fTime - t) / span : 0.0f;
    Interpolate(out, m_Keys[lo], m_Keys[hi], ratio);
    return true;
}

void vrCameraTrack::Interpolate(vrCameraKey& out, const vrCameraKey& a, const vrCameraKey& b, f32 ratio) const
{
    for (u32 i = 0; i < 3; ++i)
    {
        out.m_Position[i] = a.m_Position[i] + (b.m_Position[i] - a.m_Position[i]) * ratio;
        out.m_Target[i] = a.m_Target[i] + (b.m_Target[i] - a.m_Target[i]) * ratio;
    }
}

void vrCameraTrack::AddKey(const vrCameraKey& key)
{
    m_Keys.push_back(key);
    m_fStart = std::min(m_fStart, key.m_fTime);
    m_fEnd = std::max(m_fEnd, key.m_fTime);
}

bool vrCameraTrack::Serialize(oxStreamIO& stream)
{
    oxSerializeTag tag(stream, 1);
    if (!tag.IsValid())
        return false;
    u32 count = (u32)m_Keys.size();
    if (stream.SerializeU32(count) != 1)
    {
        OX_ERROR(kCameraTrackModule, "vrCameraTrack: the key count is missing");
        return false;
    }
    if (!stream.IsLoading())
    {
        // Tags are written and closed by the same SerializeKey that reads them, which keeps both
        // directions in one layout.
        for (vrCameraKey& key : m_Keys)
            SerializeKey(stream, key);
        stream.SerializeF32(m_fStart);
        stream.SerializeF32(m_fEnd);
        stream.SerializeF32(m_fTimeScale);
        return true;
    }
    const u32 left = stream.GetBytesLeft();
    // Two keys need 2 * 44 + 14 = 102 bytes. The product is 64-bit so that a huge count cannot
    // wrap to a small size and reach the reserve below.
    if (left != 0xFFFFFFFFu && (u64)count * kStoredKeyBytes + kStoredTailBytes > left)
    {
        OX_ERROR(kCameraTrackModule, "vrCameraTrack: %u keys do not fit in the %u bytes left; the record is refused",
                 count, left);
        return false;
    }
    oxVector<vrCameraKey> keys;
    // A stream of unknown length grows the list key by key, so a false count stops at its end.
    if (left != 0xFFFFFFFFu)
        keys.reserve(count);
    for (u32 i = 0; i < count; ++i)
    {
        vrCameraKey key;
        if (!SerializeKey(stream, key))
        {
            OX_ERROR(kCameraTrackModule, "vrCameraTrack: key %u of %u does not read; the %u keys before it are kept", i,
                     count, i);
            KeepKeys(std::move(keys));
            return false;
        }
        keys.push_back(key);
    }
    f32 start = 0.0f, end = 0.0f, scale = 0.0f;
    if (stream.SerializeF32(start) != 1 || stream.SerializeF32(end) != 1 || stream.SerializeF32(scale) != 1)
    {
        OX_ERROR(kCameraTrackModule, "vrCameraTrack: the track ends before its Start, End and time scale");
        // Every key did read here, so the whole list is kept and the span comes from the key
        // times; the time scale stays as it was.
        KeepKeys(std::move(keys));
        return false;
    }
    m_Keys = std::move(keys);
    m_fStart = start;
    m_fEnd = end;
    m_fTimeScale = scale;
    // The track is already loaded at this point, so a wrong end marker gives false but keeps the
    // new contents.
    return s_EndMarkerAhead(stream);
}

void vrCameraTrack::KeepKeys(oxVector<vrCameraKey>&& keys)
{
    // The track spans the keys it kept, so that it plays them.
    m_Keys = std::move(keys);
    // An empty list leaves this inverted span, the same as a new track has.
    m_fStart = FLT_MAX;
    m_fEnd = -FLT_MAX;
    for (const vrCameraKey& kept : m_Keys)
    {
        m_fStart = std::min(m_fStart, kept.m_fTime);
        m_fEnd = std::max(m_fEnd, kept.m_fTime);
    }
}
