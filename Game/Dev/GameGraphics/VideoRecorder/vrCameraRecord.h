#pragma once
// One recorded camera flight: the track of eye positions and look-at points over time, taken
// from a camera while recording and put back on a camera while playing.
#include "oxTypes.h"

class mgCamera;
class oxStreamIO;
class vrCameraTrack;

class vrCameraRecord
{
public:
    vrCameraRecord();
    ~vrCameraRecord();
    vrCameraRecord(const vrCameraRecord&) = delete;
    vrCameraRecord& operator=(const vrCameraRecord&) = delete;

    // Appends (time, the camera's position, its target); the caller gives increasing times.
    void RecordKey(const mgCamera& camera, f32 time);
    // The camera's position and target at that time, then its matrices rebuilt; an empty record
    // leaves the camera as it is.
    void Play(mgCamera& camera, f32 time) const;
    // Reads or writes the whole record, as the stream's direction says. A refused tag, version
    // or count is reported as an Error and the answer is false; the record then holds what was
    // read before it.
    bool Serialize(oxStreamIO& stream);

    // End - Start: the play time after which the playback ends.
    f32 GetDuration() const;
    vrCameraTrack& GetTrack() { return *m_pTrack; }
    const vrCameraTrack& GetTrack() const { return *m_pTrack; }

private:
    vrCameraTrack* m_pTrack;
};
