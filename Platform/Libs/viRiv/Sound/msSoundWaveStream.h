/*
 * Overrides the playback calls of the base class so that they act on a stream, and adds positions
 * in milliseconds. Pan is fixed at the centre.
 */
#pragma once
#include "msSoundWave.h"

// A stream of the sound library opened on the element's file.
class msSoundWaveStream : public msSoundWave
{
public:
    msSoundWaveStream() : m_hStream(nullptr) {}
    void ReleaseHandle() override;
    s32 GetPan() override { return 0; }
    bool IsPaused() override;
    bool IsPlaying() override;
    u32 GetStatus() override;
    bool Play() override;
    void Pause() override;
    void Stop() override;
    void Resume() override;
    void SetPosition(u32 bytes) override;
    void SetPan(s32) override {}
    bool CreateHandle() override;
    // Nothing to hand over: the stream reads the file by itself, so no data in memory is needed.
    void SetData() override {}
    virtual void ServiceStream();

    s32 GetTotalMs();
    s32 GetCurrentMs();
    // Asks the library twice, so during playback the two times may be taken at slightly different
    // moments.
    s32 GetRemainingMs() { return GetTotalMs() - GetCurrentMs(); }
    void SetCurrentMs(s32 ms);
    HSTREAM GetStreamHandle() const { return m_hStream; }

private:
    // Owned: opened in CreateHandle and closed in ReleaseHandle.
    HSTREAM m_hStream;
};
