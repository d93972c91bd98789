/*
 * Keeps the plane length, the even sampling, the copying and the saving of three kinds of centre
 * line. Setters only store the shape: ComputeLength turns it into m_fLength, and Sample then
 * relies on that stored length, so a changed shape needs ComputeLength before Sample. CloneInto
 * and Serialize carry the length along with the shape, so a copied or loaded line can be sampled
 * at once. The kinds treat the sample list differently: the segment leaves it alone, the curve
 * replaces its contents and the polyline appends to it.
 */
#include "stInterpolator.h"

#include <cmath>

#include "cbSave.h"
#include "mmInterpol.h"
#include "oxLog.h"
#include "oxStreamIO.h"

namespace
{
const char* const kInterpolatorModule = "SimTransport";
// The curve is measured and walked in this many chords.
constexpr u32 kCurveSteps = 101;
// Saves from this version on carry heights.
constexpr s32 kHeightVersion = 14;
// Bytes of one stored polyline point.
constexpr u32 kPointBytes = 12;

f32 InterpolatorPlaneDistance(const P3f& a, const P3f& b)
{
    const f32 dx = b.x - a.x;
    const f32 dy = b.y - a.y;
    return std::sqrt(dx * dx + dy * dy);
}

f32 InterpolatorPlaneDistance(const P2f& a, const P2f& b)
{
    const f32 dx = b.x - a.x;
    const f32 dy = b.y - a.y;
    return std::sqrt(dx * dx + dy * dy);
}

// Rounds to the nearest count but never below 1, since callers divide by the result: 2.4 gives 2,
// 2.5 gives 3 and 0.2 gives 1.
u32 RoundCount(f32 value)
{
    // Add a half and truncate; a huge or undefined ratio stays bounded.
    const f32 rounded = value + 0.5f;
    // Written as a negated test so that NaN, which fails every comparison, also ends up as 1.
    if (!(rounded >= 1.0f))
        return 1;
    // Has to come before the cast: converting a float beyond the range of u32, infinity included,
    // is undefined.
    if (rounded > 1.0e6f)
        return 1000000;
    return (u32)rounded;
}

bool SerializeEnds(oxStreamIO& stream, cbSave& save, P3f& start, P3f& end)
{
    bool ok = true;
    if (save.GetVersion() >= kHeightVersion)
    {
        // The call stands before "&& ok", so the remaining values still go through the stream
        // after one has failed.
        for (f32* v : {&start.x, &start.y, &start.z, &end.x, &end.y, &end.z})
            ok = stream.SerializeF32(*v) == 1 && ok;
        return ok;
    }
    for (f32* v : {&start.x, &start.y, &end.x, &end.y})
        ok = stream.SerializeF32(*v) == 1 && ok;
    // The old layout holds no heights, so loaded ends lie at 0; when saving, the heights in memory
    // are left as they are.
    if (stream.IsLoading())
        start.z = end.z = 0.0f;
    return ok;
}

void SetEnd(P3f& start, P3f& end, u32 index, const P3f& point)
{
    if (index == 0)
        start = point;
    else if (index == 1)
        end = point;
    else
        OX_ERROR(kInterpolatorModule, "stInterpolator: end index %u is not 0 or 1", index);
}
} // namespace

// Gives CloneInto an object it can fill. The type passed must be the one T answers to in IsType,
// because the cast at the end relies on it. A target of the same kind is reused; another kind is
// deleted, so other pointers to it become invalid.
template <class T>
T* stInterpolator::s_PrepareTarget(stInterpolator** target, u32 type)
{
    if (*target && !(*target)->IsType(type))
    {
        // Another kind cannot take this shape: it is replaced.
        delete *target;
        *target = nullptr;
    }
    if (!*target)
        *target = new T();
    return static_cast<T*>(*target);
}

bool stInterpolator::Serialize(oxStreamIO& stream, cbSave& save)
{
    (void)save;
    // The length precedes the shape data of each kind, so the derived classes call this first,
    // both to write and to read.
    stream.SerializeF32(m_fLength);
    return true;
}

// ---- linear

void stLinearInterpolator::Set(const P3f& start, const P3f& end)
{
    m_vStart = start;
    m_vEnd = end;
}

void stLinearInterpolator::SetPoint(u32 index, const P3f& point) { SetEnd(m_vStart, m_vEnd, index, point); }

void stLinearInterpolator::SetPoint2D(u32 index, const P2f& point)
{
    // The height of that end becomes 0, even if SetPoint gave it one before.
    SetEnd(m_vStart, m_vEnd, index, P3f(point.x, point.y, 0.0f));
}

// Heights do not count: from (0, 0, 0) to (3, 4, 10) the length is 5.
void stLinearInterpolator::ComputeLength() { m_fLength = InterpolatorPlaneDistance(m_vStart, m_vEnd); }

f32 stLinearInterpolator::Sample(oxVector<P3f>& out, f32 step, bool smoothHeight)
{
    (void)out;
    (void)step;
    (void)smoothHeight;
    return m_fLength;
}

stInterpolator* stLinearInterpolator::CloneInto(stInterpolator** target) const
{
    stLinearInterpolator* copy = s_PrepareTarget<stLinearInterpolator>(target, E_TYPE_LINEAR);
    copy->m_vStart = m_vStart;
    copy->m_vEnd = m_vEnd;
    copy->m_fLength = m_fLength;
    return copy;
}

bool stLinearInterpolator::Serialize(oxStreamIO& stream, cbSave& save)
{
    stInterpolator::Serialize(stream, save);
    SerializeEnds(stream, save, m_vStart, m_vEnd);
    return true;
}

// ---- curve

void stCurveInterpolator::Set(const P3f& start, const P3f& end, const P2f& startTangent, const P2f& endTangent)
{
    m_vStart = start;
    m_vEnd = end;
    m_vStartTangent = startTangent;
    m_vEndTangent = endTangent;
}

void stCurveInterpolator::Set2D(const P2f& start, const P2f& end, const P2f& startTangent, const P2f& endTangent)
{
    Set(P3f(start.x, start.y, 0.0f), P3f(end.x, end.y, 0.0f), startTangent, endTangent);
}

void stCurveInterpolator::SetPoint(u32 index, const P3f& point) { SetEnd(m_vStart, m_vEnd, index, point); }

void stCurveInterpolator::SetPoint2D(u32 index, const P2f& point)
{
    SetEnd(m_vStart, m_vEnd, index, P3f(point.x, point.y, 0.0f));
}

void stCurveInterpolator::SetTangent(u32 index, const P2f& tangent)
{
    if (index == 0)
        m_vStartTangent = tangent;
    else if (index == 1)
        m_vEndTangent = tangent;
    else
        OX_ERROR(kInterpolatorModule, "stInterpolator: tangent index %u is not 0 or 1", index);
}

P2f stCurveInterpolator::PlanePoint(f32 t) const
{
    P2f out;
    mmInterpol::Hermite(out, P2f(m_vStart.x, m_vStart.y), m_vStartTangent, P2f(m_vEnd.x, m_vEnd.y), m_vEndTangent, t);
    return out;
}

// The tangents have no vertical part, so the height leaves one end and reaches the other level: a
// quarter of the way along t it has covered about 0.16 of the rise, not 0.25.
P3f stCurveInterpolator::SpacePoint(f32 t) const
{
    P3f out;
    mmInterpol::Hermite(out, m_vStart, P3f(m_vStartTangent.x, m_vStartTangent.y, 0.0f), m_vEnd,
                        P3f(m_vEndTangent.x, m_vEndTangent.y, 0.0f), t);
    return out;
}

void stCurveInterpolator::ComputeLength()
{
    f32 length = 0.0f;
    P2f previous(m_vStart.x, m_vStart.y);
    // This adds 100 chords up to t = 100/101; the last one is added after the loop and goes to the
    // stored end itself, free of rounding in t.
    for (u32 i = 1; i < kCurveSteps; ++i)
    {
        const P2f next = PlanePoint((f32)i / (f32)kCurveSteps);
        length += InterpolatorPlaneDistance(previous, next);
        previous = next;
    }
    length += InterpolatorPlaneDistance(previous, P2f(m_vEnd.x, m_vEnd.y));
    m_fLength = length;
}

f32 stCurveInterpolator::Sample(oxVector<P3f>& out, f32 step, bool smoothHeight)
{
    // A step that is not positive asks for no inner point.
    const u32 n = step > 0.0f ? RoundCount(m_fLength / step) : 1;
    // The step is adjusted so that n equal spacings fill the length: length 100 and step 30 give n
    // = 3 and a spacing of 33.33. The points then lie at 0, 33.33 and 66.67; the end point is not
    // written.
    const f32 spacing = m_fLength / (f32)n;
    out.resize(n);
    out[0] = m_vStart;
    const f32 dt = 1.0f / (f32)kCurveSteps;
    f32 t = 0.0f;
    f32 covered = 0.0f;
    f32 previousCovered = 0.0f;
    P2f point(m_vStart.x, m_vStart.y);
    u32 walked = 0;
    for (u32 i = 1; i < n; ++i)
    {
        const f32 target = spacing * (f32)i;
        // The walk goes on from where the previous point stopped, as the targets only grow, so the
        // whole curve is walked once at most. The limit on walked ends it when rounding keeps
        // covered just short of the target.
        while (covered < target && walked < kCurveSteps)
        {
            t += dt;
            ++walked;
            const P2f next = PlanePoint(t);
            previousCovered = covered;
            covered += InterpolatorPlaneDistance(point, next);
            point = next;
        }
        // The target lies in the last chord walked, between t - dt and t, and is placed there by
        // proportion: with 32 covered before the chord, 34 after it and a target of 33, inside is
        // 0.5. A chord without length would divide by zero, so its end is taken.
        const f32 chord = covered - previousCovered;
        const f32 inside = chord > 0.0f ? (target - previousCovered) / chord : 1.0f;
        P3f sample = SpacePoint(t - dt + inside * dt);
        // Replaces the eased height by a constant slope over the evenly spaced points: with n = 3
        // and a rise of 9, point 1 lies 3 above the start.
        if (!smoothHeight)
            sample.z = m_vStart.z + ((f32)i / (f32)n) * (m_vEnd.z - m_vStart.z);
        out[i] = sample;
    }
    return spacing;
}

stInterpolator* stCurveInterpolator::CloneInto(stInterpolator** target) const
{
    stCurveInterpolator* copy = s_PrepareTarget<stCurveInterpolator>(target, E_TYPE_CURVE);
    copy->Set(m_vStart, m_vEnd, m_vStartTangent, m_vEndTangent);
    copy->m_fLength = m_fLength;
    return copy;
}

bool stCurveInterpolator::Serialize(oxStreamIO& stream, cbSave& save)
{
    stInterpolator::Serialize(stream, save);
    SerializeEnds(stream, save, m_vStart, m_vEnd);
    // The tangents are stored in every version; only the layout of the ends before them depends on
    // it.
    for (f32* v : {&m_vStartTangent.x, &m_vStartTangent.y, &m_vEndTangent.x, &m_vEndTangent.y})
        stream.SerializeF32(*v);
    return true;
}

// ---- polyline

void stPolylineInterpolator::ComputeLength()
{
    f32 length = 0.0f;
    for (size_t i = 1; i < m_aPoints.size(); ++i)
        length += InterpolatorPlaneDistance(m_aPoints[i - 1], m_aPoints[i]);
    m_fLength = length;
}

f32 stPolylineInterpolator::Sample(oxVector<P3f>& out, f32 step, bool smoothHeight)
{
    (void)smoothHeight;
    // Without a segment there is nothing to sample; leaving here also avoids dividing by an empty
    // list below.
    if (m_aPoints.size() < 2)
        return 0.0f;
    // A step that is zero, negative or NaN gives the first point alone.
    if (!(step > 0.0f))
        out.push_back(m_aPoints[0]);
    else
        for (size_t i = 1; i < m_aPoints.size(); ++i)
        {
            const P3f& p = m_aPoints[i - 1];
            const P3f& q = m_aPoints[i];
            out.push_back(p);
            const P3f d = q - p;
            // Measured in space, unlike the stored length, so a steep segment gets more points
            // than its plane length would call for.
            const f32 distance = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
            if (distance > step)
            {
                // The start of each segment is kept and only the inside is divided: distance 10
                // and step 4 give k = 3, with points at 1/3 and 2/3. Distance 5 gives k = 1 and no
                // inner point. The last point of the line is not written.
                const u32 k = RoundCount(distance / step);
                for (u32 j = 1; j < k; ++j)
                    out.push_back(p + d * ((f32)j / (f32)k));
            }
        }
    // A mean, as the corners make the real gaps uneven. It divides by everything in out, so out
    // has to come in empty.
    return m_fLength / (f32)out.size();
}

stInterpolator* stPolylineInterpolator::CloneInto(stInterpolator** target) const
{
    stPolylineInterpolator* copy = s_PrepareTarget<stPolylineInterpolator>(target, E_TYPE_POLYLINE);
    copy->m_aPoints = m_aPoints;
    copy->m_fLength = m_fLength;
    return copy;
}

bool stPolylineInterpolator::Serialize(oxStreamIO& stream, cbSave& save)
{
    stInterpolator::Serialize(stream, save);
    u32 count = (u32)m_aPoints.size();
    stream.SerializeU32(count);
    if (stream.IsLoading())
    {
        const u32 left = stream.GetBytesLeft();
        // The product is taken in 64 bits so that a huge count cannot wrap round and pass. Ten
        // points need 120 bytes; with 100 left they are refused before anything is resized. A
        // value of 0xFFFFFFFF in left skips the check.
        if (left != 0xFFFFFFFFu && (u64)count * kPointBytes > left)
        {
            OX_ERROR(kInterpolatorModule, "stPolylineInterpolator: %u points run past the end of the data", count);
            m_aPoints.clear();
            return false;
        }
        m_aPoints.resize(count);
    }
    for (P3f& point : m_aPoints)
    {
        stream.SerializeF32(point.x);
        stream.SerializeF32(point.y);
        stream.SerializeF32(point.z);
    }
    return true;
}
