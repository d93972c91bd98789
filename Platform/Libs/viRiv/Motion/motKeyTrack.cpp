#include "motKeyTrack.h"

#include "motChunk.h"

namespace
{
bool KeyTrackSerializeValue(oxStreamIO& stream, f32& value) { return stream.SerializeF32(value) == 1; }
bool KeyTrackSerializeValue(oxStreamIO& stream, P3f& value)
{
    f32 v[3] = {value.x, value.y, value.z};
    if (stream.Serialize(v, 4, 3) != 3)
        return false;
    value.Set(v[0], v[1], v[2]);
    return true;
}
bool KeyTrackSerializeValue(oxStreamIO& stream, mmQuat& value)
{
    f32 v[4] = {value.x, value.y, value.z, value.w};
    if (stream.Serialize(v, 4, 4) != 4)
        return false;
    value.Set(v[0], v[1], v[2], v[3]);
    return true;
}

void KeyTrackLerp(f32& out, const f32& a, const f32& b, f32 t) { out = a + (b - a) * t; }
void KeyTrackLerp(P3f& out, const P3f& a, const P3f& b, f32 t)
{
    out.Set(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t);
}
void KeyTrackLerp(mmQuat& out, const mmQuat& a, const mmQuat& b, f32 t) { out.Slerp(a, b, t); }
} // namespace

template <class T>
bool motKeyTrack<T>::Evaluate(T& out, f32 frame) const
{
    const u32 count = (u32)m_vTimes.size();
    if (count == 0)
        return false;
    if (count == 1)
    {
        out = m_vValues[0];
        return true;
    }
    f32 x = frame * m_fTicksPerFrame;
    if (x < m_fFirstKeyTime)
        x = m_fFirstKeyTime;
    if (x > m_fLastKeyTime)
        x = m_fLastKeyTime;
    const f32* times = m_vTimes.data();
    u32 lo = 0;
    u32 hi = count - 1;
    // Each step is a jump, not a conditional move: the channels of a motion are evaluated at
    // one frame over like key times, so the jump is predicted and the next probe's load starts
    // before this one's arrives, where a conditional move would wait for every probe in turn
    // (the key times of a motion seldom lie in the cache). The empty asm keeps the compiler
    // from turning the jump into a move.
    while (hi - lo > 1)
    {
        const u32 mid = lo + (hi - lo) / 2;
        if (times[mid] < x)
        {
            lo = mid;
            asm("" : "+r"(lo));
        }
        else
            hi = mid;
    }
    const f32 span = times[hi] - times[lo];
    // Keys at one time: the later key's value, without dividing by the empty span.
    if (!(span > 0.f))
    {
        out = m_vValues[hi];
        return true;
    }
    Interpolate(out, m_vValues[lo], m_vValues[hi], 1.f - (times[hi] - x) / span);
    return true;
}

template <class T>
void motKeyTrack<T>::Interpolate(T& out, const T& a, const T& b, f32 t) const
{
    KeyTrackLerp(out, a, b, t);
}

template <class T>
void motKeyTrack<T>::AddKey(const Key& key)
{
    m_vTimes.push_back(key.m_fTime);
    m_vValues.push_back(key.m_Value);
    if (key.m_fTime < m_fFirstKeyTime)
        m_fFirstKeyTime = key.m_fTime;
    if (key.m_fTime > m_fLastKeyTime)
        m_fLastKeyTime = key.m_fTime;
}

template <class T>
void motKeyTrack<T>::Clear()
{
    m_vTimes.clear();
    m_vValues.clear();
    m_fFirstKeyTime = FLT_MAX;
    m_fLastKeyTime = -FLT_MAX;
}

template <class T>
bool motKeyTrack<T>::Serialize(oxStreamIO& stream)
{
    const bool loading = stream.IsLoading();
    motChunk chunk(stream, 1);
    if (!chunk.IsValid())
        return false;
    u32 count = (u32)m_vTimes.size();
    if (stream.SerializeU32(count) != 1)
        return false;
    if (loading)
    {
        // A key block holds at least its header word, its time and its value.
        if (!motFitsInStream(stream, count, 8 + (u32)sizeof(T)))
            return false;
        m_vTimes.clear();
        m_vValues.clear();
        Reserve(count);
    }
    for (u32 i = 0; i < count; ++i)
    {
        Key key = loading ? Key() : GetKey(i);
        motChunk keyChunk(stream, 1);
        if (!keyChunk.IsValid() || stream.SerializeF32(key.m_fTime) != 1 ||
            !KeyTrackSerializeValue(stream, key.m_Value) || !keyChunk.EndFollows())
            return false;
        if (loading)
        {
            // Times must not go down (nor be NaN): the search relies on their order.
            if (!(key.m_fTime == key.m_fTime) || (i > 0 && key.m_fTime < m_vTimes.back()))
                return false;
            m_vTimes.push_back(key.m_fTime);
            m_vValues.push_back(key.m_Value);
        }
    }
    if (stream.SerializeF32(m_fFirstKeyTime) != 1 || stream.SerializeF32(m_fLastKeyTime) != 1 ||
        stream.SerializeF32(m_fTicksPerFrame) != 1)
        return false;
    return chunk.EndFollows();
}

template class motKeyTrack<f32>;
template class motKeyTrack<P3f>;
template class motKeyTrack<mmQuat>;
