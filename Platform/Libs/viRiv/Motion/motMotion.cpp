/*
 * Computes, stores and builds the motion channels: Evaluate looks up the key tracks at a frame and
 * keeps the result in the object, where the getters read it until the next call. Each Serialize
 * serves loading and saving alike, so the order of its calls is the stored layout, and the first
 * step that fails ends it. The BuildFrom methods append keys and clear nothing, so a second call
 * adds to the keys of the first. The factory at the end turns a kind code into an object of the
 * matching class.
 */
#include "motMotion.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>

#include "motChunk.h"
#include "motMorph.h"
#include "oxLog.h"
#include "oxMem.h"

namespace
{
// A track without keys reports FLT_MAX / 160 with the default ticks per frame, so it loses against
// a track with ordinary keys and needs no special case.
f32 MotionMinStart(std::initializer_list<f32> starts) { return std::min(starts); }
// The mirror case: a track without keys reports -FLT_MAX / 160 and drops out of the maximum.
f32 MotionMaxEnd(std::initializer_list<f32> ends) { return std::max(ends); }

template <class T>
void MotionAddKeys(motKeyTrack<T>& track, const oxVector<motKey<T>>& keys)
{
    track.Reserve(track.GetNbKeys() + (u32)keys.size());
    for (const motKey<T>& key : keys)
        track.AddKey(key);
}

// Appends a slice of a shared key array, cut to what the array holds. With 10 keys, start 8 and
// count 5 give from 8 and n 2; start 12 gives from 10 and n 0.
template <class T>
void MotionAddRange(motKeyTrack<T>& track, const oxVector<motKey<T>>& keys, u32 start, u32 count)
{
    const size_t size = keys.size();
    // The start is tested first because size - start is unsigned and would wrap for a start past
    // the end. Writing it as start + count could overflow in u32.
    OX_ASSERT_TEXT(start <= size && count <= size - start, "CORE", "start + count <= keys.size()",
                   "key range past the end of the key array");
    const u32 from = (u32)std::min<size_t>(start, size);
    const u32 n = (u32)std::min<size_t>(count, size - from);
    track.Reserve(track.GetNbKeys() + n);
    for (u32 i = 0; i < n; ++i)
        track.AddKey(keys[from + i]);
}
} // namespace

bool motMotion::Serialize(oxStreamIO& stream)
{
    motChunk chunk(stream, 1);
    if (!chunk.IsValid())
        return false;
    return m_Name.SerializeStr(stream) && m_SecondName.SerializeStr(stream) && chunk.EndFollows();
}

// ---- transform

bool motTransformMotion::Evaluate(f32 frame)
{
    return m_Position.Evaluate(m_Transform.m_Position, frame) && m_Scale.Evaluate(m_Transform.m_Scale, frame) &&
           m_Rotation.Evaluate(m_Transform.m_Rotation, frame);
}

f32 motTransformMotion::GetStartFrame() const
{
    return MotionMinStart({m_Position.GetStartFrame(), m_Rotation.GetStartFrame(), m_Scale.GetStartFrame()});
}

f32 motTransformMotion::GetEndFrame() const
{
    return MotionMaxEnd({m_Position.GetEndFrame(), m_Rotation.GetEndFrame(), m_Scale.GetEndFrame()});
}

bool motTransformMotion::Serialize(oxStreamIO& stream)
{
    motChunk chunk(stream, 1);
    // The stored order is position, rotation, scale, unlike the order in Evaluate; swapping calls
    // here would make existing data unreadable.
    return chunk.IsValid() && m_Position.Serialize(stream) && m_Rotation.Serialize(stream) &&
           m_Scale.Serialize(stream) && SerializeBase(stream) && chunk.EndFollows();
}

void motTransformMotion::BuildFrom(const Description& description, const KeyArrays& arrays)
{
    SetName(description.m_Name);
    MotionAddRange(m_Position, arrays.m_vPositions, description.m_uPositionStart, description.m_uPositionCount);
    MotionAddRange(m_Rotation, arrays.m_vRotations, description.m_uRotationStart, description.m_uRotationCount);
    MotionAddRange(m_Scale, arrays.m_vScales, description.m_uScaleStart, description.m_uScaleCount);
}

// ---- float, vector, factor

bool motFloatMotion::Serialize(oxStreamIO& stream) { return m_Track.Serialize(stream) && SerializeBase(stream); }

void motFloatMotion::BuildFrom(const motFloatKeySource& source)
{
    SetName(source.m_Name);
    SetSecondName(source.m_SecondName);
    MotionAddKeys(m_Track, source.m_vKeys);
}

bool motVectorMotion::Serialize(oxStreamIO& stream) { return m_Track.Serialize(stream) && SerializeBase(stream); }

// The factor wraps its track and base block in a chunk of its own, while the float and vector
// channels write the two bare, so the layouts are not interchangeable.
bool motFactorMotion::Serialize(oxStreamIO& stream)
{
    motChunk chunk(stream, 1);
    return chunk.IsValid() && m_Track.Serialize(stream) && SerializeBase(stream) && chunk.EndFollows();
}

void motFactorMotion::BuildFrom(const motFloatKeySource& source)
{
    SetName(source.m_Name);
    SetSecondName(source.m_SecondName);
    MotionAddKeys(m_Track, source.m_vKeys);
}

// ---- compound

bool motCompoundMotion::Evaluate(f32 frame)
{
    // The mask is rebuilt on each call, but a track that fails leaves its old value in place, so
    // callers need the mask to tell fresh values from stale ones. Keys in only the first float
    // track and the vector track give 1 | 8 = 9.
    m_uMask = 0;
    if (m_aFloatTracks[0].Evaluate(m_afValues[0], frame))
        m_uMask |= 1;
    if (m_aFloatTracks[1].Evaluate(m_afValues[1], frame))
        m_uMask |= 2;
    if (m_aFloatTracks[2].Evaluate(m_afValues[2], frame))
        m_uMask |= 4;
    if (m_VectorTrack.Evaluate(m_Vector, frame))
        m_uMask |= 8;
    if (m_aFloatTracks[3].Evaluate(m_afValues[3], frame))
        m_uMask |= 16;
    return m_uMask != 0;
}

f32 motCompoundMotion::GetStartFrame() const
{
    return MotionMinStart({m_aFloatTracks[0].GetStartFrame(), m_aFloatTracks[1].GetStartFrame(),
                           m_aFloatTracks[2].GetStartFrame(), m_VectorTrack.GetStartFrame()});
}

f32 motCompoundMotion::GetEndFrame() const
{
    return MotionMaxEnd({m_aFloatTracks[0].GetEndFrame(), m_aFloatTracks[1].GetEndFrame(),
                         m_aFloatTracks[2].GetEndFrame(), m_VectorTrack.GetEndFrame()});
}

bool motCompoundMotion::Serialize(oxStreamIO& stream)
{
    // The vector track lies between float slots 2 and 3, the same order as the mask bits.
    motChunk chunk(stream, 1);
    return chunk.IsValid() && m_aFloatTracks[0].Serialize(stream) && m_aFloatTracks[1].Serialize(stream) &&
           m_aFloatTracks[2].Serialize(stream) && m_VectorTrack.Serialize(stream) &&
           m_aFloatTracks[3].Serialize(stream) && SerializeBase(stream) && chunk.EndFollows();
}

void motCompoundMotion::BuildFrom(const Source& source)
{
    SetName(source.m_Name);
    for (u32 i = 0; i < 3; ++i)
        MotionAddKeys(m_aFloatTracks[i], source.m_vFloats[i]);
    MotionAddKeys(m_VectorTrack, source.m_vVector);
    MotionAddKeys(m_aFloatTracks[3], source.m_vLast);
}

// ---- index

bool motIndexMotion::Evaluate(f32 frame)
{
    // Starting from 0 matters because Evaluate leaves value untouched without keys; the index then
    // becomes 0 and the result is false.
    f32 value = 0.f;
    const bool ok = m_Track.Evaluate(value, frame);
    // Key values come from files: indexes beyond the int range saturate and NaN gives 0.
    const f32 floored = std::floor(value);
    // Converting an out-of-range float to an integer is undefined, hence the tests before the
    // cast. INT32_MAX has no exact f32, so the upper test uses 2^31 with >=, while -2^31 is exact
    // and still valid, so the lower one uses <. Floor rounds down, not towards zero: 2.7 gives 2
    // and -0.5 gives -1.
    if (std::isnan(floored))
        m_iIndex = 0;
    else if (floored >= 2147483648.f)
        m_iIndex = INT32_MAX;
    else if (floored < -2147483648.f)
        m_iIndex = INT32_MIN;
    else
        m_iIndex = (s32)floored;
    return ok;
}

bool motIndexMotion::Serialize(oxStreamIO& stream)
{
    motChunk chunk(stream, 1);
    return chunk.IsValid() && m_ExtraName.SerializeStr(stream) && m_Track.Serialize(stream) && SerializeBase(stream) &&
           chunk.EndFollows();
}

void motIndexMotion::BuildFrom(const Source& source)
{
    SetName(source.m_Name);
    m_ExtraName = source.m_ExtraName;
    // With 160 ticks per frame, a count of 30 and a rate of 15, the second key lies at tick 160 x
    // 30 / 15 = 320, which is frame 2. Frame 1 then gives index 15, and the last key gives the
    // count itself, not count - 1.
    m_Track.AddKey(0.f, 0.f);
    m_Track.AddKey(m_Track.GetTicksPerFrame() * (f32)source.m_uCount / source.m_fRate, (f32)source.m_uCount);
}

// ---- texture coordinates

motUVMotion::motUVMotion() : motMotion(motEKind_UV) {}

// A field whose sub-channel has no keys keeps what SetField gave it, or its default: 0 for offsets
// and rotation, 1 for scales.
bool motUVMotion::Evaluate(f32 frame)
{
    for (u32 i = 0; i < E_COUNT; ++i)
        if (m_aSub[i].Evaluate(frame))
            m_afFields[i] = m_aSub[i].GetValue();
    return true;
}

f32 motUVMotion::GetEndFrame() const
{
    f32 end = m_aSub[0].GetEndFrame();
    for (u32 i = 1; i < E_COUNT; ++i)
        end = std::max(end, m_aSub[i].GetEndFrame());
    return end;
}

bool motUVMotion::Serialize(oxStreamIO& stream)
{
    motChunk chunk(stream, 1);
    if (!chunk.IsValid() || !m_ExtraName.SerializeStr(stream))
        return false;
    // Each sub-channel stores its own base block after its track, in enum order, so reordering the
    // enum changes the layout.
    for (motFloatMotion& sub : m_aSub)
        if (!sub.Serialize(stream))
            return false;
    return SerializeBase(stream) && chunk.EndFollows();
}

void motUVMotion::BuildFrom(const Source& source)
{
    SetName(source.m_Name);
    m_ExtraName = source.m_ExtraName;
    for (u32 i = 0; i < E_COUNT; ++i)
    {
        // Only the keys are filled in; the sub-channels take their names from this default source,
        // not from the motion.
        motFloatKeySource keys;
        keys.m_vKeys = source.m_avKeys[i];
        m_aSub[i].BuildFrom(keys);
    }
}

void motUVMotion::GetMatrix(mmMatrix44& out) const
{
    // Each step is the right-hand factor of the row-vector product out x step.
    mmMatrix44 step;
    // With the default fields the two half-unit shifts cancel and the result is the identity.
    out.SetTranslationMatrix(P3f(-m_afFields[E_U_OFFSET], m_afFields[E_V_OFFSET], 0.f));
    step.SetTranslationMatrix(P3f(0.5f, 0.5f, 0.f));
    // Here out is both an operand and the destination, so Multiply has to allow that overlap.
    mmMatrix44::Multiply(out, step, out);
    step.SetRotation(m_afFields[E_ROTATION]);
    mmMatrix44::Multiply(out, step, out);
    // Scaling follows rotation, so unequal U and V scales act along the fixed axes and do not turn
    // with the angle.
    step.SetScaleMatrix(P3f(m_afFields[E_U_SCALE], m_afFields[E_V_SCALE], 1.f));
    mmMatrix44::Multiply(out, step, out);
    step.SetTranslationMatrix(P3f(-0.5f, -0.5f, 0.f));
    mmMatrix44::Multiply(out, step, out);
}

// ---- morph

bool motMorph::Evaluate(f32 frame)
{
    bool any = false;
    // The call stands to the left of || on purpose: with any first, the channels after the first
    // success would be skipped and keep old weights.
    for (Channel& channel : m_vChannel)
        any = channel.m_Track.Evaluate(channel.m_fWeight, frame) || any;
    return any;
}

f32 motMorph::GetStartFrame() const
{
    OX_ASSERT_TEXT(!m_vChannel.empty(), "CORE", "m_vChannel.size()",
                   "no channel present, unable to evaluate start frame");
    // Handled apart from the report, since the loop over no channels would return FLT_MAX as a
    // frame.
    if (m_vChannel.empty())
        return 0.f;
    f32 start = FLT_MAX;
    for (const Channel& channel : m_vChannel)
        start = std::min(start, channel.m_Track.GetStartFrame());
    return start;
}

f32 motMorph::GetEndFrame() const
{
    OX_ASSERT_TEXT(!m_vChannel.empty(), "CORE", "m_vChannel.size()",
                   "no channel present, unable to evaluate end frame");
    if (m_vChannel.empty())
        return 0.f;
    f32 end = -FLT_MAX;
    for (const Channel& channel : m_vChannel)
        end = std::max(end, channel.m_Track.GetEndFrame());
    return end;
}

bool motMorph::Serialize(oxStreamIO& stream)
{
    motChunk chunk(stream, 1);
    if (!chunk.IsValid())
        return false;
    u32 count = (u32)m_vChannel.size();
    if (stream.SerializeU32(count) != 1)
        return false;
    if (stream.IsLoading())
    {
        // The count is checked against the stream before the resize, so a damaged count cannot ask
        // for a huge allocation.
        if (!motFitsInStream(stream, count, E_MOT_MIN_TRACK_BYTES))
            return false;
        // Clearing first gives new channels without keys and with weight 0; a bare resize would
        // keep the old ones.
        m_vChannel.clear();
        m_vChannel.resize(count);
    }
    for (Channel& channel : m_vChannel)
        if (!channel.m_Track.Serialize(stream))
            return false;
    return SerializeBase(stream) && chunk.EndFollows();
}

void motMorph::BuildFrom(const Source& source)
{
    SetName(source.m_Name);
    // A target without keys still gets a channel, so channel indexes match target indexes.
    for (const oxVector<motKey<f32>>& target : source.m_vTargets)
        MotionAddKeys(AddChannel().m_Track, target);
}

f32 motMorph::GetWeight(u32 index) const
{
    OX_ASSERT_TEXT(index < m_vChannel.size(), "CORE", "index < m_vChannel.size()", "morph channel %u out of range",
                   index);
    return index < m_vChannel.size() ? m_vChannel[index].m_fWeight : 0.f;
}

// The reference holds only until the next channel is added, as growth can move the elements.
motMorph::Channel& motMorph::AddChannel()
{
    m_vChannel.emplace_back();
    return m_vChannel.back();
}

// ---- factory

namespace
{
// Given to the shared pointer so that objects made with OX_NEW are released with OX_DELETE.
void MotionDelete(motMotion* motion) { OX_DELETE(motion); }

motMotion* MotionMake(u32 kind)
{
    switch (kind)
    {
    case motEKind_TRANSFORM:
        return OX_NEW(0) motTransformMotion();
    case motEKind_COMPOUND:
        return OX_NEW(0) motCompoundMotion();
    case motEKind_MORPH:
        return OX_NEW(0) motMorph();
    case motEKind_FACTOR:
        return OX_NEW(0) motFactorMotion();
    case motEKind_INDEX:
        return OX_NEW(0) motIndexMotion();
    case motEKind_UV:
        return OX_NEW(0) motUVMotion();
    // These classes serve several kinds, so the code is passed on for GetKind to return.
    case 12:
    case 13:
    case 14:
    case 18:
    case 19:
        return OX_NEW(0) motVectorMotion((s32)kind);
    // Codes up to 28 not listed above are float channels: 7 gives a motFloatMotion, 29 gives null.
    default:
        return kind <= motEKind_LAST ? OX_NEW(0) motFloatMotion((s32)kind) : nullptr;
    }
}
} // namespace

motMotionPtr motMotionFactory::Create(u32 kind)
{
    motMotion* motion = MotionMake(kind);
    OX_ASSERT_TEXT(motion, "CORE", "pMotion", "Could not create this kind of motMotion.");
    return motion ? motMotionPtr(motion, &MotionDelete) : motMotionPtr();
}
