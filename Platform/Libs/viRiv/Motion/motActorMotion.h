#pragma once
// One animation of an actor: channels in file order, bound to bone names, per-index reference
// values and an optional event sequence. Read from and written to ".motion" files.
#include <boost/shared_ptr.hpp>

#include "motMotion.h"
#include "oxVector.h"

class motBinder;
class motSequence;

typedef oxVector<motMotionPtr> motChannelList;

class motActorMotion
{
public:
    enum : u32
    {
        E_FILE_VERSION = 2,
    };

    motActorMotion();
    virtual ~motActorMotion();
    motActorMotion(const motActorMotion&) = delete;
    motActorMotion& operator=(const motActorMotion&) = delete;

    // Packs first, then disk. False when the file cannot be read (silently) or its content is
    // refused (one Error naming the file).
    bool Load(const oxString& fileName);
    // False, with "failed to save motion <%s>", when the file cannot be written.
    bool Save(const oxString& fileName);
    bool Serialize(oxStreamIO& stream);

    f32 GetNbFrames() const { return m_fNbFrames; }
    f32 GetDuration() const { return m_fNbFrames / m_fFrameRate; }
    f32 GetDurationAt30() const { return m_fNbFrames / 30.f; }
    f32 GetFrameRate() const { return m_fFrameRate; }
    f32 FrameToTime(f32 frame) const { return frame / m_fFrameRate; }
    f32 TimeToFrame(f32 time) const { return m_fFrameRate * time; }

    u32 GetNbChannels() const { return (u32)m_vChannels.size(); }
    // The empty channel, with a report, for an index not below the count.
    const motMotionPtr& GetChannel(u32 index) const;
    void AddChannel(const motMotionPtr& channel);
    // The first channel of that kind whose name matches without case; else the empty channel.
    const motMotionPtr& FindChannel(const oxString& name, s32 kind) const;
    // Binds the channels to their names again (after AddChannel); Serialize does it on reading.
    void Finish();

    const motChannelList& GetChannelsOfBone(const oxString& name) const;
    // The bone's channels evaluated at the time (seconds).
    const motChannelList& EvaluateBone(const oxString& name, f32 time);
    bool GetBoneTransform(mmTransform& out, f32 time, const oxString& name);
    void GetBoneMatrix(mmMatrix44& out, const oxString& name, f32 time);
    u32 CountBipedBones() const;
    const oxVector<oxString>& GetBoneNames() const;

    f32 GetValue(u32 index) const { return index < m_vValues.size() ? m_vValues[index] : 0.f; }
    void SetValue(u32 index, f32 value);
    void ResetValues();
    const oxVector<f32>& GetValues() const { return m_vValues; }

    motSequence* GetSequence() const { return m_pSequence; }
    // The motion owns the sequence; the previous one is deleted.
    void SetSequence(motSequence* sequence);
    // Times in milliseconds.
    void ProcessSequence(void* context, f32 previousMs, f32 currentMs);

    // The cache key the bank gave the motion (a copy of its own).
    const oxString& GetName() const { return m_Name; }
    void SetName(const oxString& name) { m_Name = name; }

private:
    bool SerializeBody(oxStreamIO& stream);

    motMotionPtr m_pEmptyChannel;
    motChannelList m_vChannels;
    motSequence* m_pSequence = nullptr;
    f32 m_fNbFrames = 0.f;
    f32 m_fFrameRate = 30.f;
    oxString m_Name;
    boost::shared_ptr<motBinder> m_pBinder;
    oxVector<motChannelList> m_vChannelsByBone;
    motChannelList m_vEmptyList;
    oxVector<f32> m_vValues;
    oxVector<oxString> m_vNoNames;
};

typedef boost::shared_ptr<motActorMotion> motActorMotionPtr;
