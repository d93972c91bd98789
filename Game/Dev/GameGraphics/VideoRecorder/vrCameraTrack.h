#pragma once
// A camera flight as a keyed track: keys in ascending time, each an eye position and a look-at
// point. Evaluation scales the time, clamps it into [Start, End], finds the two keys around it
// by halving and blends them by the fraction between their times.
#include <cfloat>

#include "mmPnt.h"
#include "oxTypes.h"
#include "oxVector.h"

class oxStreamIO;

struct vrCameraKey
{
    f32 m_fTime = 0.0f;
    P3f m_Position = P3f(0.0f, 0.0f, 0.0f);
    P3f m_Target = P3f(0.0f, 0.0f, 0.0f);
};

class vrCameraTrack
{
public:
    // The bytes one stored key takes: its own tag (6), the time (4), the values tag (6), six
    // floats (24) and the two end markers (4).
    static constexpr u32 kStoredKeyBytes = 44;

    vrCameraTrack() = default;
    vrCameraTrack(const vrCameraTrack&) = default;
    vrCameraTrack& operator=(const vrCameraTrack&) = default;
    // False with no keys (out left alone); true when out holds the position and target at time.
    virtual bool Evaluate(vrCameraKey& out, f32 time) const;
    virtual ~vrCameraTrack() {}
    // Blends the earlier key a towards the later key b by ratio: each float is a + (b - a) * ratio.
    virtual void Interpolate(vrCameraKey& out, const vrCameraKey& a, const vrCameraKey& b, f32 ratio) const;

    // Appends the key and widens [Start, End] to its time.
    void AddKey(const vrCameraKey& key);
    // Reads or writes the track chunk (count, keys, Start, End, time scale). Reading refuses a
    // count the stream cannot hold (Error, nothing changed); a key that does not read stops the
    // reading, the track keeps the keys read before it and spans their times. False on a refusal.
    bool Serialize(oxStreamIO& stream);

    // Whether the chunk being read closes here (its end marker is the next u16; always true when
    // writing). The chunk's tag checks and reports the marker as it closes; this tells the reader
    // before it does.
    static bool s_EndMarkerAhead(oxStreamIO& stream);

    oxVector<vrCameraKey> m_Keys;
    f32 m_fStart = FLT_MAX;
    f32 m_fEnd = -FLT_MAX;
    f32 m_fTimeScale = 1.0f;

private:
    // The keys of a reading stopped short, with [Start, End] spanning their times.
    void KeepKeys(oxVector<vrCameraKey>&& keys);
};
