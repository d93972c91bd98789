/*
 * Reads and writes the small fields of the surface records, each function serving both directions
 * so that the saved and loaded layouts match. A point list passes its count through the bounds
 * check before any room is made for it, and a short stream makes a call return false.
 */
#include "ssfSaveIO.h"

#include "cbSave.h"
#include "oxLog.h"
#include "oxStreamIO.h"

bool ssfSerializeBool(oxStreamIO& stream, bool& value)
{
    u8 byte = value ? 1 : 0;
    if (stream.SerializeU8(byte) != 1)
        return false;
    value = byte != 0;
    return true;
}

bool ssfSerializePoint(oxStreamIO& stream, P3f& point)
{
    return stream.SerializeF32(point.x) == 1 && stream.SerializeF32(point.y) == 1 && stream.SerializeF32(point.z) == 1;
}

bool ssfSerializeCount(oxStreamIO& stream, cbSerializeTag& tag, u32& count, u32 elementBytes, u32 maxCount,
                       const char* who)
{
    if (stream.SerializeU32(count) != 1)
    {
        OX_ERROR("SIM", "%s: the count is missing", who);
        return false;
    }
    if (!stream.IsLoading())
        return true;
    const u32 inChunk = tag.GetBytesLeft();
    const u32 inStream = stream.GetBytesLeft();
    const u32 left = inChunk < inStream ? inChunk : inStream;
    // A stored count of 10 at 12 bytes each needs 120 bytes, so with 100 left it is refused. The
    // product is 64-bit, since 357913942 * 12 would wrap to 8 in 32 bits. With 0xFFFFFFFF left
    // only maxCount decides.
    if (count > maxCount || (left != 0xFFFFFFFFu && (u64)count * elementBytes > left))
    {
        OX_ERROR("SIM", "%s: a count of %u does not fit the limit %u or the %u bytes left", who, count, maxCount, left);
        return false;
    }
    return true;
}

bool ssfSerializePoints(oxStreamIO& stream, cbSerializeTag& tag, oxVector<P3f>& points, u32 maxCount, const char* who)
{
    u32 count = (u32)points.size();
    if (!ssfSerializeCount(stream, tag, count, 12u, maxCount, who))
        return false;
    if (stream.IsLoading())
        points.assign(count, P3f(0.0f, 0.0f, 0.0f));
    for (P3f& p : points)
        if (!ssfSerializePoint(stream, p))
        {
            OX_ERROR("SIM", "%s: the points are cut short", who);
            return false;
        }
    return true;
}
