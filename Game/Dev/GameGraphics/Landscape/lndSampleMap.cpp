/*
 * Builds, refills, swaps and serialises the sample grid shared by the terrain maps. Resize and the
 * reading half of SerializeGrid gather the new samples in a local vector and hand it to Adopt
 * after their last check, so a failure before that leaves the map as it was. Adopt changes storage
 * and size but not the extremes; its callers follow it with Fill or SetExtremes.
 */
#include "lndSampleMap.h"

#include <new>
#include <stdexcept>
#include <utility>

#include "lndSection.h"
#include "oxLog.h"
#include "oxStreamIO.h"

namespace
{
// Declared without a general body: a further sample type needs its own specialisation here and an
// instantiation at the end of the file.
template <class T>
const char* SampleMapName();
template <>
const char* SampleMapName<f32>()
{
    return "lndFloatMap";
}
template <>
const char* SampleMapName<s16>()
{
    return "lndOffsetMap";
}
} // namespace

template <class T>
lndTSampleMap<T>::lndTSampleMap()
{
    // Index clamps to width - 1 and height - 1, so access needs at least one sample; a new map
    // starts with 1024 zeros.
    Resize(32, 32);
}

template <class T>
bool lndTSampleMap<T>::Resize(u32 width, u32 height)
{
    // Widened before multiplying: 65536 x 65536 would wrap to 0 in 32 bits.
    const u64 count = (u64)width * height;
    if (count == 0 || count > 0xFFFFFFFFu)
    {
        OX_ERROR("LANDSCAPE", "%s::Resize: a map of %u x %u samples is refused", SampleMapName<T>(), width, height);
        return false;
    }
    oxVector<T> samples;
    try
    {
        samples.assign((size_t)count, T());
    }
    catch (const std::bad_alloc&)
    {
        OX_ERROR("LANDSCAPE", "%s::Resize: no memory for %u x %u samples", SampleMapName<T>(), width, height);
        return false;
    }
    catch (const std::length_error&)
    {
        OX_ERROR("LANDSCAPE", "%s::Resize: no memory for %u x %u samples", SampleMapName<T>(), width, height);
        return false;
    }
    // From here the local vector holds the old samples and releases them on return.
    Adopt(width, height, samples);
    // The samples are already zero; what this adds is widening the extremes by 0. They are not
    // reset, so a maximum of 9 from the old grid stays 9.
    Fill(T());
    return true;
}

template <class T>
void lndTSampleMap<T>::Fill(T value)
{
    for (T& sample : m_vSamples)
        sample = value;
    Widen(value);
}

template <class T>
void lndTSampleMap<T>::Adopt(u32 width, u32 height, oxVector<T>& samples)
{
    m_vSamples.swap(samples);
    m_uWidth = width;
    m_uHeight = height;
}

template <class T>
void lndTSampleMap<T>::SwapWith(lndTSampleMap& other)
{
    m_vSamples.swap(other.m_vSamples);
    std::swap(m_uWidth, other.m_uWidth);
    std::swap(m_uHeight, other.m_uHeight);
    std::swap(m_Max, other.m_Max);
    std::swap(m_Min, other.m_Min);
}

template <class T>
bool lndTSampleMap<T>::SerializeGrid(oxStreamIO& stream, const char* who, const lndSection* section)
{
    T max = m_Max, min = m_Min;
    u32 w = m_uWidth, h = m_uHeight;
    if (!stream.IsLoading())
    {
        u32 count = GetSampleCount();
        // The order is the record's layout, and the chain stops at the first short write.
        return stream.Serialize(&max, sizeof(T), 1) == 1 && stream.Serialize(&min, sizeof(T), 1) == 1 &&
               stream.SerializeU32(w) == 1 && stream.SerializeU32(h) == 1 && stream.SerializeU32(count) == 1 &&
               stream.Serialize(m_vSamples.data(), sizeof(T), count) == count;
    }
    if (stream.Serialize(&max, sizeof(T), 1) != 1 || stream.Serialize(&min, sizeof(T), 1) != 1 ||
        stream.SerializeU32(w) != 1 || stream.SerializeU32(h) != 1)
    {
        OX_ERROR("LANDSCAPE", "%s: the record ends inside its header", who);
        return false;
    }
    // The count is checked against the bytes left before room is taken for it.
    oxVector<T> samples;
    if (!samples.Serialize(stream))
    {
        OX_ERROR("LANDSCAPE", "%s: the samples of a %u x %u map do not fit in the record", who, w, h);
        return false;
    }
    // The zero test is needed besides the product: a 0 x 0 header with no samples would match its
    // count.
    if (w == 0 || h == 0 || (u64)w * h != samples.size())
    {
        OX_ERROR("LANDSCAPE", "%s: %u samples stored for a map of %u x %u", who, (u32)samples.size(), w, h);
        return false;
    }
    if (section && !section->EndsHere())
        return false;
    Adopt(w, h, samples);
    // The stored extremes are taken as they are, not recomputed from the samples.
    SetExtremes(max, min);
    return true;
}

template class lndTSampleMap<f32>;
template class lndTSampleMap<s16>;
