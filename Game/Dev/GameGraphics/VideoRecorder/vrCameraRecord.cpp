/*
 * Copies a camera's position and target into a track as keys, and puts the track's blended values
 * back on a camera. The record owns its track for its whole life.
 */
#include "vrCameraRecord.h"

#include "mgCamera.h"
#include "oxMem.h"
#include "oxSerializeTag.h"
#include "oxStreamIO.h"
#include "vrCameraTrack.h"

vrCameraRecord::vrCameraRecord() : m_pTrack(OX_NEW(0) vrCameraTrack()) {}

vrCameraRecord::~vrCameraRecord() { OX_DELETE(m_pTrack); }

void vrCameraRecord::RecordKey(const mgCamera& camera, f32 time)
{
    vrCameraKey key;
    key.m_fTime = time;
    key.m_Position = camera.m_Position;
    key.m_Target = camera.m_Target;
    m_pTrack->AddKey(key);
}

void vrCameraRecord::Play(mgCamera& camera, f32 time) const
{
    vrCameraKey value;
    if (!m_pTrack->Evaluate(value, time))
        return;
    camera.m_Position = value.m_Position;
    camera.m_Target = value.m_Target;
    camera.UpdateMatrices();
}

bool vrCameraRecord::Serialize(oxStreamIO& stream)
{
    oxSerializeTag tag(stream, 1);
    // The order matters: the track's chunk has to close before the record's own end marker can be
    // next.
    return tag.IsValid() && m_pTrack->Serialize(stream) && vrCameraTrack::s_EndMarkerAhead(stream);
}

// Without keys this is minus infinity, since Start is FLT_MAX and End is -FLT_MAX.
f32 vrCameraRecord::GetDuration() const { return m_pTrack->m_fEnd - m_pTrack->m_fStart; }
