#pragma once
// Kind 4: one weight track per morph target.
#include "motMotion.h"

class motMorph : public motMotion
{
public:
    struct Channel
    {
        motFloatTrack m_Track;
        f32 m_fWeight = 0.f;
    };
    struct Source
    {
        oxString m_Name;
        oxVector<oxVector<motKey<f32>>> m_vTargets;
    };

    motMorph() : motMotion(motEKind_MORPH) {}
    // True when at least one weight was computed.
    bool Evaluate(f32 frame) override;
    // Without channels: reported, 0.
    f32 GetStartFrame() const override;
    f32 GetEndFrame() const override;
    // A version 1 chunk: the track count, the tracks, the base block.
    bool Serialize(oxStreamIO& stream) override;
    void BuildFrom(const Source& source);

    u32 GetNbChannels() const { return (u32)m_vChannel.size(); }
    // 0 with a report for an index not below the count.
    f32 GetWeight(u32 index) const;
    Channel& AddChannel();

private:
    oxVector<Channel> m_vChannel;
};
