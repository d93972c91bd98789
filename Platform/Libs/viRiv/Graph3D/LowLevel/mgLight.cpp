/*
 * Implements a light that stores itself as one tagged chunk, describes itself as a camera and
 * computes its falloff over distance. Serialize runs the same field list for loading and saving,
 * so the order of its calls is the stored format, and a flag threaded through the helpers stops
 * all further reads or writes after the first failure. Position, target and the enabled flag are
 * not in the chunk and keep their values over a load. GetCameraModel and GetAttenuation work on
 * those members directly.
 */
#include "mgLight.h"

#include <cmath>
#include <limits>

#include "mgCamera.h"
#include "oxLog.h"
#include "oxSerializeTag.h"
#include "oxStreamIO.h"

// The default range is the square root of the largest f32, about 1.8e19, so squaring it still
// gives a finite number.
mgLight::mgLight() : m_fAttenuationEnd(std::sqrt(std::numeric_limits<f32>::max())) {}

mgLight::~mgLight() = default;

namespace
{
// One field; a short stream leaves the rest unread.
template <class T>
bool Field(oxStreamIO& stream, T& value, bool ok)
{
    return ok && stream.SerializeObject(value) == 1;
}

bool Flag(oxStreamIO& stream, bool& value, bool ok)
{
    if (!ok)
        return false;
    u8 byte = value ? 1 : 0;
    if (stream.SerializeU8(byte) != 1)
        return false;
    // Any nonzero byte loads as true, while saving writes exactly 0 or 1.
    value = byte != 0;
    return true;
}

bool Colour(oxStreamIO& stream, mgColor& value, bool ok)
{
    if (!ok)
        return false;
    u32 word = value.GetARGB();
    if (stream.SerializeObject(word) != 1)
        return false;
    value = mgColor::FromARGB(word);
    return true;
}
} // namespace

bool mgLight::Serialize(oxStreamIO& stream)
{
    // A stored word without the flag bit opens a chunk written without markers.
    bool marked = true;
    if (stream.IsLoading())
    {
        // Peeks at the first word and seeks back, because the tag built below must start at the
        // same position. A failed read leaves the chunk counted as marked.
        const u32 at = stream.Tell();
        u32 word = oxSerializeTag::E_TAG_FLAG;
        marked = stream.SerializeU32(word) != 1 || (word & oxSerializeTag::E_TAG_FLAG) != 0;
        stream.Seek((s32)at, oxStream::E_SEEK_BEGIN);
    }
    oxSerializeTag tag(stream, k_CurrentVersion);
    if (!tag.IsValid())
        return false;
    bool ok = Field(stream, m_uKind, true);
    ok = Field(stream, m_fIntensity, ok);
    ok = Colour(stream, m_Color, ok);
    ok = Colour(stream, m_SecondColor, ok);
    ok = Colour(stream, m_ThirdColor, ok);
    ok = Field(stream, m_fAttenuationEnd, ok);
    ok = Field(stream, m_fAttenuationStart, ok);
    ok = Field(stream, m_fValueA, ok);
    ok = Field(stream, m_fValueB, ok);
    ok = Field(stream, m_fAngle, ok);
    ok = Field(stream, m_fRoll, ok);
    ok = Flag(stream, m_bFlagA, ok);
    ok = Flag(stream, m_bAttenuationEnabled, ok);
    ok = Flag(stream, m_bFlagB, ok);
    ok = Flag(stream, m_bOrthographic, ok);
    ok = Field(stream, m_fValueC, ok);
    ok = Field(stream, m_uValueD, ok);
    ok = ok && m_Name.SerializeStr(stream);
    ok = ok && m_SecondName.SerializeStr(stream);
    if (ok && marked && stream.IsLoading())
    {
        // The end mark is checked by the chunk when it closes; a stream without it fails here.
        const u32 at = stream.Tell();
        u16 mark = 0;
        ok = stream.SerializeU16(mark) == 1 && mark == oxSerializeTag::E_END_MARKER;
        stream.Seek((s32)at, oxStream::E_SEEK_BEGIN);
    }
    if (!ok && stream.IsLoading())
        OX_ERROR("CORE", "mgLight::Serialize : the light chunk is cut short");
    return ok && tag.IsValid();
}

void mgLight::GetCameraModel(mgCameraMdl& out) const
{
    out.m_Position = m_Position;
    out.m_Target = m_Target;
    out.m_Up = P3f(0.f, 0.f, 1.f);
    out.m_fRoll = m_fRoll;
    // The angle is held in degrees and converted to radians here. A range of 100 gives a near
    // plane at 5 and a far plane at 100.
    out.SetProjection(m_fAngle * 0.017453292f, 1.f, 0.05f * m_fAttenuationEnd, m_fAttenuationEnd);
    out.m_bOrtho = m_bOrthographic;
    if (m_bOrthographic)
        out.m_fOrthoHeight = m_fAngle;
}

f32 mgLight::GetAttenuation(const P3f& point) const
{
    if (!m_bAttenuationEnabled)
        return 1.f;
    const P3f d = point - m_Position;
    const f32 distance = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    // With start 10, end 30 and distance 15, t is 5 / 20 = 0.25 and the result 0.75.
    const f32 range = m_fAttenuationEnd - m_fAttenuationStart;
    // An empty range is a hard edge at the start.
    f32 t = range > 0.f ? (distance - m_fAttenuationStart) / range : (distance > m_fAttenuationStart ? 1.f : 0.f);
    // Written as a negated test so that a NaN also becomes 0, which gives full light.
    if (!(t > 0.f))
        t = 0.f;
    if (t > 1.f)
        t = 1.f;
    return 1.f - t;
}
