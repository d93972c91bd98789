/*
 * Plays a sound from its file through a library stream instead of from memory. CreateHandle opens
 * the stream and borrows the sample inside it, so the volume and fade code of the base class works
 * unchanged; playback, status and position go to the stream itself.
 */
#include "msSoundWaveStream.h"

#include "msSoundEngine.h"
#include "oxLog.h"
#include "tfMiles.h"

void msSoundWaveStream::ReleaseHandle()
{
    // Has to come before the close, because it asks the stream whether it is playing and stops it.
    DropElement();
    if (m_hStream)
        AIL_close_stream(m_hStream);
    m_hStream = nullptr;
    // The sample went with the stream, so it is just forgotten; releasing it as well would free it
    // twice.
    m_hSampleHandle = nullptr;
}

bool msSoundWaveStream::IsPaused() { return AIL_stream_status(m_hStream) == SMP_STOPPED; }

bool msSoundWaveStream::IsPlaying() { return AIL_stream_status(m_hStream) == SMP_PLAYING; }

u32 msSoundWaveStream::GetStatus() { return AIL_stream_status(m_hStream); }

bool msSoundWaveStream::Play()
{
    // Update calls Play again when the delay is over.
    if (IsStartDelayCounting())
        return true;
    m_bPaused = false;
    AIL_set_stream_loop_count(m_hStream, IsLoop() ? 0 : 1);
    AIL_start_stream(m_hStream);
    return true;
}

void msSoundWaveStream::Pause()
{
    m_bPaused = true;
    AIL_pause_stream(m_hStream, 1);
}

void msSoundWaveStream::Stop()
{
    m_bPaused = false;
    // Pausing and going back to the start leaves the stream open; ReleaseHandle closes it.
    AIL_pause_stream(m_hStream, 1);
    AIL_set_stream_position(m_hStream, 0);
}

void msSoundWaveStream::Resume()
{
    m_bPaused = false;
    AIL_pause_stream(m_hStream, 0);
}

void msSoundWaveStream::SetPosition(u32 bytes) { AIL_set_stream_position(m_hStream, bytes); }

bool msSoundWaveStream::CreateHandle()
{
    // A local copy of the name, which also serves the error message below. Without an element the
    // name is empty.
    const std::string name = m_poDatabaseElement ? m_poDatabaseElement->GetFileName() : std::string();
    m_hStream = AIL_open_stream(msSoundEngine::GetDigitalDriver(), name.c_str(), 0);
    // Null along with the stream when the file cannot be opened; Init then returns the element
    // reference.
    m_hSampleHandle = m_hStream ? AIL_stream_sample_handle(m_hStream) : nullptr;
    if (!m_hStream)
        OX_ERROR("SOUND", "msSoundWaveStream::CreateHandle () : cannot open stream %s", name.c_str());
    return m_hStream != nullptr;
}

void msSoundWaveStream::ServiceStream() { AIL_service_stream(m_hStream, 1); }

s32 msSoundWaveStream::GetTotalMs()
{
    s32 total = 0, current = 0;
    // The library gives both times in one call, so the one not wanted is thrown away.
    AIL_stream_ms_position(m_hStream, &total, &current);
    return total;
}

s32 msSoundWaveStream::GetCurrentMs()
{
    s32 total = 0, current = 0;
    AIL_stream_ms_position(m_hStream, &total, &current);
    return current;
}

void msSoundWaveStream::SetCurrentMs(s32 ms) { AIL_set_stream_ms_position(m_hStream, ms); }
