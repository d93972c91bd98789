#pragma once
// A motion channel: drives one named target (a bone, a camera value, a light value ...) with
// key tracks evaluated at a frame. The kind code says what the channel animates and how it is
// stored; motMotionFactory makes the class of each code.
#include <boost/shared_ptr.hpp>

#include "mmMatrix44.h"
#include "mmTransform.h"
#include "motKeyTrack.h"
#include "oxString.h"
#include "oxVector.h"

class motMotion;
typedef boost::shared_ptr<motMotion> motMotionPtr;

enum motEKind : s32
{
    motEKind_TRANSFORM = 0,
    motEKind_COMPOUND = 3,
    motEKind_MORPH = 4,
    motEKind_FACTOR = 5,
    motEKind_INDEX = 6,
    motEKind_UV = 28,
    motEKind_LAST = 28,
};

// Key lists other data hands to the key-building operations.
struct motFloatKeySource
{
    oxString m_Name;
    oxString m_SecondName;
    oxVector<motKey<f32>> m_vKeys;
};

class motMotion
{
public:
    explicit motMotion(s32 kind) : m_iKind(kind) {}
    virtual ~motMotion() = default;
    motMotion(const motMotion&) = default;
    motMotion& operator=(const motMotion&) = default;

    // Computes the current value(s) at the frame; false when nothing could be computed.
    virtual bool Evaluate(f32 frame) = 0;
    virtual bool GetFlag() const { return false; }
    virtual f32 GetStartFrame() const = 0;
    virtual f32 GetEndFrame() const = 0;
    // The channel's block of the motion file; the base block (a version 1 chunk: name, second
    // name) here.
    virtual bool Serialize(oxStreamIO& stream);

    s32 GetKind() const { return m_iKind; }
    const oxString& GetName() const { return m_Name; }
    void SetName(const oxString& name) { m_Name = name; }
    const oxString& GetSecondName() const { return m_SecondName; }
    void SetSecondName(const oxString& name) { m_SecondName = name; }

protected:
    bool SerializeBase(oxStreamIO& stream) { return motMotion::Serialize(stream); }

private:
    oxString m_Name;
    oxString m_SecondName;
    s32 m_iKind;
};

// Kind 0: position, rotation and scale tracks into one transform.
class motTransformMotion : public motMotion
{
public:
    // Where a channel's keys lie in shared key arrays.
    struct Description
    {
        oxString m_Name;
        u32 m_uPositionStart = 0, m_uPositionCount = 0;
        u32 m_uRotationStart = 0, m_uRotationCount = 0;
        u32 m_uScaleStart = 0, m_uScaleCount = 0;
    };
    struct KeyArrays
    {
        oxVector<motKey<P3f>> m_vPositions;
        oxVector<motKey<mmQuat>> m_vRotations;
        oxVector<motKey<P3f>> m_vScales;
    };

    motTransformMotion() : motMotion(motEKind_TRANSFORM) {}

    // Position, then scale, then rotation; a failing track leaves the later parts as they were.
    bool Evaluate(f32 frame) override;
    f32 GetStartFrame() const override;
    f32 GetEndFrame() const override;
    bool Serialize(oxStreamIO& stream) override;

    void AddPositionKey(const P3f& value, f32 frame)
    {
        AddPositionKeyAtTick(value, frame * m_Position.GetTicksPerFrame());
    }
    void AddRotationKey(const mmQuat& value, f32 frame)
    {
        AddRotationKeyAtTick(value, frame * m_Rotation.GetTicksPerFrame());
    }
    void AddScaleKey(const P3f& value, f32 frame) { AddScaleKeyAtTick(value, frame * m_Scale.GetTicksPerFrame()); }
    void AddPositionKeyAtTick(const P3f& value, f32 ticks) { m_Position.AddKey(ticks, value); }
    void AddRotationKeyAtTick(const mmQuat& value, f32 ticks) { m_Rotation.AddKey(ticks, value); }
    void AddScaleKeyAtTick(const P3f& value, f32 ticks) { m_Scale.AddKey(ticks, value); }
    // Ranges past the arrays' ends are reported and cut to them.
    void BuildFrom(const Description& description, const KeyArrays& arrays);

    const mmTransform& GetTransform() const { return m_Transform; }
    void SetTransform(const mmTransform& transform) { m_Transform = transform; }
    motVectorTrack& GetPositionTrack() { return m_Position; }
    motRotationTrack& GetRotationTrack() { return m_Rotation; }
    motVectorTrack& GetScaleTrack() { return m_Scale; }

private:
    mmTransform m_Transform;
    motVectorTrack m_Position;
    motRotationTrack m_Rotation;
    motVectorTrack m_Scale;
};

// Kinds 1, 2, 7 to 11, 15 to 17, 20 to 27 (and the sub-channels of kind 28).
class motFloatMotion : public motMotion
{
public:
    explicit motFloatMotion(s32 kind) : motMotion(kind) {}
    bool Evaluate(f32 frame) override { return m_Track.Evaluate(m_fValue, frame); }
    f32 GetStartFrame() const override { return m_Track.GetStartFrame(); }
    f32 GetEndFrame() const override { return m_Track.GetEndFrame(); }
    // Float track block, then base block.
    bool Serialize(oxStreamIO& stream) override;
    void BuildFrom(const motFloatKeySource& source);

    f32 GetValue() const { return m_fValue; }
    motFloatTrack& GetTrack() { return m_Track; }

private:
    motFloatTrack m_Track;
    f32 m_fValue = 0.f;
};

// Kinds 12 to 14, 18, 19.
class motVectorMotion : public motMotion
{
public:
    explicit motVectorMotion(s32 kind) : motMotion(kind) {}
    bool Evaluate(f32 frame) override { return m_Track.Evaluate(m_Value, frame); }
    f32 GetStartFrame() const override { return m_Track.GetStartFrame(); }
    f32 GetEndFrame() const override { return m_Track.GetEndFrame(); }
    bool Serialize(oxStreamIO& stream) override;

    const P3f& GetValue() const { return m_Value; }
    motVectorTrack& GetTrack() { return m_Track; }

private:
    motVectorTrack m_Track;
    P3f m_Value{0.f, 0.f, 0.f};
};

// Kind 3: three floats, a vector and a float; the mask tells which tracks produced a value
// (bits 1, 2, 4, 8, 16).
class motCompoundMotion : public motMotion
{
public:
    struct Source
    {
        oxString m_Name;
        oxVector<motKey<f32>> m_vFloats[3];
        oxVector<motKey<P3f>> m_vVector;
        oxVector<motKey<f32>> m_vLast;
    };

    motCompoundMotion() : motMotion(motEKind_COMPOUND) {}
    bool Evaluate(f32 frame) override;
    // Over the first four tracks.
    f32 GetStartFrame() const override;
    f32 GetEndFrame() const override;
    bool Serialize(oxStreamIO& stream) override;
    void BuildFrom(const Source& source);

    // Tracks and values 0 to 2 and 4 are floats; 3 is the vector.
    motFloatTrack& GetFloatTrack(u32 index) { return m_aFloatTracks[index < 3 ? index : 3]; }
    motVectorTrack& GetVectorTrack() { return m_VectorTrack; }
    f32 GetFloat(u32 index) const { return m_afValues[index < 3 ? index : 3]; }
    const P3f& GetVector() const { return m_Vector; }
    u32 GetMask() const { return m_uMask; }

private:
    // Slots 0 to 2 are the first three tracks, slot 3 the fifth.
    motFloatTrack m_aFloatTracks[4];
    motVectorTrack m_VectorTrack;
    f32 m_afValues[4] = {0.f, 0.f, 0.f, 0.f};
    P3f m_Vector{0.f, 0.f, 0.f};
    u32 m_uMask = 0;
};

// Kind 5: a factor, 1 until a key says otherwise.
class motFactorMotion : public motMotion
{
public:
    motFactorMotion() : motMotion(motEKind_FACTOR) {}
    bool Evaluate(f32 frame) override { return m_Track.Evaluate(m_fValue, frame); }
    f32 GetStartFrame() const override { return m_Track.GetStartFrame(); }
    f32 GetEndFrame() const override { return m_Track.GetEndFrame(); }
    bool Serialize(oxStreamIO& stream) override;
    void BuildFrom(const motFloatKeySource& source);

    f32 GetValue() const { return m_fValue; }
    motFloatTrack& GetTrack() { return m_Track; }

private:
    motFloatTrack m_Track;
    f32 m_fValue = 1.f;
};

// Kind 6: an index, the floor of the track's value (0 without keys).
class motIndexMotion : public motMotion
{
public:
    struct Source
    {
        oxString m_Name;
        oxString m_ExtraName;
        u32 m_uCount = 0;
        f32 m_fRate = 1.f;
    };

    motIndexMotion() : motMotion(motEKind_INDEX) {}
    bool Evaluate(f32 frame) override;
    f32 GetStartFrame() const override { return m_Track.GetStartFrame(); }
    f32 GetEndFrame() const override { return m_Track.GetEndFrame(); }
    bool Serialize(oxStreamIO& stream) override;
    // A ramp from 0 at tick 0 to the count at ticks per frame x count / rate.
    void BuildFrom(const Source& source);

    s32 GetIndex() const { return m_iIndex; }
    const oxString& GetExtraName() const { return m_ExtraName; }
    motFloatTrack& GetTrack() { return m_Track; }

private:
    s32 m_iIndex = 0;
    oxString m_ExtraName;
    motFloatTrack m_Track;
};

// Kind 28: offsets, scales and rotation of texture coordinates, each a float sub-channel.
class motUVMotion : public motMotion
{
public:
    enum : u32
    {
        E_U_OFFSET,
        E_V_OFFSET,
        E_U_SCALE,
        E_V_SCALE,
        E_ROTATION,
        E_COUNT
    };
    struct Source
    {
        oxString m_Name;
        oxString m_ExtraName;
        oxVector<motKey<f32>> m_avKeys[E_COUNT];
    };

    motUVMotion();
    // Always true; each sub-channel that has keys sets its field.
    bool Evaluate(f32 frame) override;
    f32 GetStartFrame() const override { return 0.f; }
    f32 GetEndFrame() const override;
    bool Serialize(oxStreamIO& stream) override;
    void BuildFrom(const Source& source);

    // Translation (-U offset, V offset), then about the centre (0.5, 0.5): rotation and scale.
    void GetMatrix(mmMatrix44& out) const;

    f32 GetField(u32 index) const { return m_afFields[index < E_COUNT ? index : E_ROTATION]; }
    void SetField(u32 index, f32 value) { m_afFields[index < E_COUNT ? index : E_ROTATION] = value; }
    const oxString& GetExtraName() const { return m_ExtraName; }
    motFloatMotion& GetSubChannel(u32 index) { return m_aSub[index < E_COUNT ? index : E_ROTATION]; }

private:
    u32 m_uReserved = 0;
    f32 m_afFields[E_COUNT] = {0.f, 0.f, 1.f, 1.f, 0.f};
    oxString m_ExtraName;
    motFloatMotion m_aSub[E_COUNT] = {motFloatMotion(motEKind_UV), motFloatMotion(motEKind_UV),
                                      motFloatMotion(motEKind_UV), motFloatMotion(motEKind_UV),
                                      motFloatMotion(motEKind_UV)};
};

namespace motMotionFactory
{
// A new empty channel of the code's class; a code above 28 is reported and gives none.
motMotionPtr Create(u32 kind);
} // namespace motMotionFactory
