/*
 * One routine serves saving and loading: the stream's direction decides whether each count and its
 * floats are written out or replace the array's contents.
 */
#include "slaTransportLayerValues.h"

#include "cbSave.h"
#include "oxLog.h"
#include "oxStreamIO.h"

namespace
{
bool SerializeArray(oxStreamIO& stream, oxVector<f32>& values)
{
    u32 count = (u32)values.size();
    if (stream.SerializeU32(count) != 1)
        return false;
    if (stream.IsLoading())
    {
        // The product is taken in 64 bits: a count of 0x40000000 times 4 would wrap to 0 in 32
        // bits and pass.
        if ((u64)count * 4u > stream.GetBytesLeft())
        {
            OX_ERROR("SimLayer", "Layer values: %u values run past the end of the data", count);
            values.clear();
            return false;
        }
        values.resize(count);
    }
    for (f32& v : values)
        if (stream.SerializeF32(v) != 1)
            return false;
    return true;
}
} // namespace

bool slaTransportLayerValues::Serialize(oxStreamIO& stream, cbSave& save)
{
    if (save.GetVersion() < 17)
    {
        u32 legacy[2] = {0, 0};
        if (stream.SerializeU32(legacy[0]) != 1 || stream.SerializeU32(legacy[1]) != 1)
            return false;
    }
    if (!save.IsFullData())
        return true;
    // The second array precedes the first in the stream, so a version 20 save leaves m_aFirst
    // untouched.
    if (!SerializeArray(stream, m_aSecond))
        return false;
    return save.GetVersion() <= 27 || SerializeArray(stream, m_aFirst);
}
