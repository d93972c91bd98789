#include "slaTransportValues.h"

#include "cbSave.h"
#include "oxLog.h"
#include "oxStreamIO.h"

namespace
{
// An array as a u32 count and its elements; a count past the data is refused.
template <class T>
bool slaSerializeValues(oxStreamIO& stream, oxVector<T>& values)
{
    u32 count = (u32)values.size();
    if (stream.SerializeU32(count) != 1)
        return false;
    if (stream.IsLoading())
    {
        if ((u64)count * sizeof(T) > stream.GetBytesLeft())
        {
            OX_ERROR("SimLayer", "Layer values: %u values run past the end of the data", count);
            values.clear();
            return false;
        }
        values.resize(count);
    }
    for (T& v : values)
        if (stream.Serialize(&v, (u32)sizeof(T), 1) != 1)
            return false;
    return true;
}

template <class T>
T& slaGrownTo(oxVector<T>& values, s32 slot)
{
    if ((u32)slot >= values.size())
        values.resize((u32)slot + 1, T());
    return values[(u32)slot];
}
} // namespace

u16 slaTransportValues::GetQuantized(s32 slot) { return slot < 0 ? 0 : slaGrownTo(m_vuQuantized, slot); }

void slaTransportValues::SetQuantized(s32 slot, u16 value)
{
    if (slot >= 0)
        slaGrownTo(m_vuQuantized, slot) = value;
}

f32 slaTransportValues::GetFloat(s32 slot) { return slot < 0 ? 0.0f : slaGrownTo(m_vfValues, slot); }

void slaTransportValues::SetFloat(s32 slot, f32 value)
{
    if (slot >= 0)
        slaGrownTo(m_vfValues, slot) = value;
}

void slaTransportValues::MergeMax(const slaTransportValues& other)
{
    if (m_vuQuantized.size() < other.m_vuQuantized.size())
        m_vuQuantized.resize(other.m_vuQuantized.size(), 0);
    for (u32 i = 0; i < other.m_vuQuantized.size(); ++i)
        if (other.m_vuQuantized[i] > m_vuQuantized[i])
            m_vuQuantized[i] = other.m_vuQuantized[i];
}

bool slaTransportValues::Serialize(oxStreamIO& stream, cbSave& save)
{
    if (save.GetVersion() < 17)
    {
        u32 legacy[2] = {0, 0};
        if (stream.SerializeU32(legacy[0]) != 1 || stream.SerializeU32(legacy[1]) != 1)
            return false;
    }
    if (!save.IsFullData())
        return true;
    if (!slaSerializeValues(stream, m_vuQuantized))
        return false;
    return save.GetVersion() <= 27 || slaSerializeValues(stream, m_vfValues);
}
