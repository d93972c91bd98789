#pragma once
// Small pieces of the budget chunks: a stored count checked against the bytes
// left before anything is reserved for it, reserved bytes written as zero, a
// one-byte flag.
#include <cmath>

#include "cbSave.h"
#include "oxLog.h"
#include "oxStreamIO.h"
#include "oxVector.h"

// True when count elements of at least leastBytes each can still be in the stream.
inline bool scCountFits(oxStreamIO& stream, u32 count, u32 leastBytes)
{
    const u32 left = stream.GetBytesLeft();
    return left == 0xFFFFFFFFu || (u64)count * leastBytes <= left;
}

// Up to 8 bytes, written as zero and skipped when read.
inline bool scSerializeReserved(oxStreamIO& stream, u32 bytes)
{
    u8 zero[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    return bytes <= sizeof(zero) && stream.Serialize(zero, 1, bytes) == bytes;
}

inline bool scSerializeFlag(oxStreamIO& stream, bool& flag)
{
    u8 value = flag ? 1 : 0;
    if (stream.SerializeU8(value) != 1)
        return false;
    flag = value != 0;
    return true;
}

inline bool scSerializeF64(oxStreamIO& stream, f64& value) { return stream.Serialize(&value, 8, 1) == 1; }

// A u32 count then the values, 4 or 8 bytes each. On load a count the bytes left
// cannot hold fails before anything is reserved.
template <class T>
bool scSerializeCountedValues(oxStreamIO& stream, oxVector<T>& values)
{
    static_assert(sizeof(T) == 4 || sizeof(T) == 8, "4- or 8-byte values");
    u32 count = (u32)values.size();
    if (stream.SerializeU32(count) != 1)
        return false;
    if (stream.IsLoading())
    {
        if (!scCountFits(stream, count, (u32)sizeof(T)))
            return false;
        values.resize(count);
    }
    for (T& value : values)
        if (stream.Serialize(&value, sizeof(T), 1) != 1)
            return false;
    return true;
}

// A chunk of version current whose fields fields(object, version) reads or writes. On
// load the fields go into a copy that replaces the object only when the whole chunk was
// good; a damaged or newer chunk is reported as what and skipped.
template <class T, class Fields>
bool scSerializeChunk(oxStreamIO& stream, T& object, u16 current, const char* what, Fields fields)
{
    cbSerializeTag tag(stream, current);
    if (!tag.IsValid())
        return false;
    const u16 version = tag.GetVersion();
    if (!stream.IsLoading())
        return fields(object, version);
    T read(object);
    if (version > current || !fields(read, version))
    {
        OX_ERROR("SIM", "%s (version %u)", what, version);
        tag.Skip();
        return false;
    }
    object = read;
    return true;
}
