// Stored forms of the matrix, quaternion and transform: fixed-width
// little-endian floats, field by field.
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
    // Work on a copy so that a damaged chunk leaves this transform as it was.
    mmTransform value = *this;
    bool ok;
    {
        oxSerializeTag tag(stream, 1);
        ok = tag.IsValid();
        ok = value.m_Position.Serialize(stream) && ok;
        ok = value.m_Scale.Serialize(stream) && ok;
        ok = value.m_Rotation.Serialize(stream) && ok;
    } // the tag's end marker (0xEDED) is written or checked here
    if (ok)
        *this = value;
    return ok;
}
