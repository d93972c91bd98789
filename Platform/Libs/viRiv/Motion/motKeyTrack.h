#pragma once
// A track of keys {time in ticks, value}, interpolated at a frame (160 ticks a frame): linear
// for floats and points, spherical along the shorter arc for rotations.
#include <cfloat>
#include <vector>

#include "mmPnt.h"
#include "mmQuat.h"
#include "oxSTLAllocator.h"

class oxStreamIO;

template <class T>
struct motKey
{
    f32 m_fTime = 0.f;
    T m_Value{};
};

template <class T>
class motKeyTrack final
{
public:
    typedef motKey<T> Key;

    motKeyTrack() = default;

    // Leaves out untouched and answers false when the track has no key.
    bool Evaluate(T& out, f32 frame) const;
    void Interpolate(T& out, const T& a, const T& b, f32 t) const;

    // Appends the key and widens the first and last key times.
    void AddKey(const Key& key);
    void AddKey(f32 ticks, const T& value) { AddKey(Key{ticks, value}); }
    void Reserve(u32 count)
    {
        m_vTimes.reserve(count);
        m_vValues.reserve(count);
    }
    void Clear();

    // The track block (a version 1 chunk: key count, keys, first and last key times, ticks per
    // frame). Reading refuses a key count the stream cannot hold and key times that go down.
    bool Serialize(oxStreamIO& stream);

    u32 GetNbKeys() const { return (u32)m_vTimes.size(); }
    Key GetKey(u32 index) const { return Key{m_vTimes[index], m_vValues[index]}; }
    f32 GetFirstKeyTime() const { return m_fFirstKeyTime; }
    f32 GetLastKeyTime() const { return m_fLastKeyTime; }
    f32 GetTicksPerFrame() const { return m_fTicksPerFrame; }
    void SetTicksPerFrame(f32 ticks) { m_fTicksPerFrame = ticks; }
    f32 GetStartFrame() const { return m_fFirstKeyTime / m_fTicksPerFrame; }
    f32 GetEndFrame() const { return m_fLastKeyTime / m_fTicksPerFrame; }

private:
    // Times apart from the values: the search reads only the times. Plain vectors on the
    // engine's container allocator and no virtual functions: a transform channel's three
    // tracks take 192 bytes, so that evaluating it touches fewer cache lines.
    std::vector<f32, oxSTLAllocator<f32>> m_vTimes;
    std::vector<T, oxSTLAllocator<T>> m_vValues;
    f32 m_fFirstKeyTime = FLT_MAX;
    f32 m_fLastKeyTime = -FLT_MAX;
    f32 m_fTicksPerFrame = 160.f;
};

extern template class motKeyTrack<f32>;
extern template class motKeyTrack<P3f>;
extern template class motKeyTrack<mmQuat>;

typedef motKeyTrack<f32> motFloatTrack;
typedef motKeyTrack<P3f> motVectorTrack;
typedef motKeyTrack<mmQuat> motRotationTrack;
