// Stored forms of the matrix, quaternion and transform: fixed-width
// little-endian floats, field by field.
#include <cstring>

#include "mmMatrix44.h"
#include "mmQuat.h"
#include "mmTransform.h"
#include "oxSerializeTag.h"
#include "oxStreamIO.h"

bool mmMatrix44::Serialize(oxStream& stream)
{
    f32 v[16];
    for (u32 i = 0; i < 16; ++i)
        v[i] = m[i];
    if (stream.Serialize(v, 4, 16) != 16)
        return false;
    for (u32 i = 0; i < 16; ++i)
        m[i] = v[i];
    return true;
}

bool mmMatrix44::Read(oxStreamIO& stream)
{
    f32 v[16];
    if (stream.Read(v, 4, 16) != 16)
        return false;
    for (u32 i = 0; i < 16; ++i)
        m[i] = v[i];
    return true;
}

bool mmMatrix44::Write(oxStreamIO& stream) const { return stream.Write(m, 4, 16) == 16; }

bool mmQuat::Serialize(oxStream& stream)
{
    f32* const c[4] = {&x, &y, &z, &w};
    return mmSerializeComponents(stream, c);
}

bool mmQuat::Read(oxStreamIO& stream)
{
    f32 v[4];
    for (u32 i = 0; i < 4; ++i)
        if (stream.Read(&v[i], 4, 1) != 1)
            return false;
    Set(v[0], v[1], v[2], v[3]);
    return true;
}

bool mmQuat::Write(oxStreamIO& stream) const
{
    const f32 v[4] = {x, y, z, w};
    for (u32 i = 0; i < 4; ++i)
        if (stream.Write(&v[i], 4, 1) != 1)
            return false;
    return true;
}

bool mmTransform::Serialize(oxStreamIO& stream)
{
    // Position, scale and rotation lie in memory in their stored order: one block of ten
    // components moves the bytes the three blocks would, also on a short stream (whole
    // components only). Worked on a copy so that a damaged chunk leaves this transform as it was.
    f32 value[10];
    static_assert(sizeof value == sizeof(mmTransform), "the transform is its ten components");
    std::memcpy(value, this, sizeof value);
    bool ok;
    {
        oxSerializeTag tag(stream, 1);
        ok = tag.IsValid();
        ok = stream.Serialize(value, 4, 10) == 10 && ok;
    } // the tag's end marker (0xEDED) is written or checked here
    if (ok)
        std::memcpy(this, value, sizeof value);
    return ok;
}
