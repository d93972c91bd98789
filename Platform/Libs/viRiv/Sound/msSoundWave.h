/*
 * Splits a sound instance in two: the virtual functions are the library calls that differ between
 * samples and streams, the others hold the rules common to both. An owner calls Init, Load and
 * Play in that order, then Update until it returns true, and ReleaseHandle before deleting the
 * instance.
 */
#pragma once
// One playing instance of a database sound over a sample or a stream of the sound
// library. The database creates, updates and deletes instances.
#include "msSoundDatabaseElement.h"
#include "msSoundHandle.h"
#include "tfMilesTypes.h"

class msSoundWave
{
public:
    msSoundWave();
    virtual ~msSoundWave();
    msSoundWave(const msSoundWave&) = delete;
    msSoundWave& operator=(const msSoundWave&) = delete;

    virtual void ReleaseHandle();
    virtual s32 GetPan();
    virtual bool IsPaused();
    virtual bool IsPlaying();
    virtual u32 GetStatus();
    virtual bool Play();
    virtual void Pause();
    virtual void Stop();
    virtual void Resume();
    // An offset in bytes into the sound data, not a place in space.
    virtual void SetPosition(u32 bytes);
    virtual void SetPan(s32 pan);
    virtual void SetPlaybackRate(s32 rate);
    // The current priority, which may differ from the one in GetVariables.
    virtual s32 GetPriority();
    virtual bool CreateHandle();
    virtual void SetData();
    virtual void SetVolumeFactor(f32 factor);
    // Called by Update with milliseconds, although Update itself takes seconds.
    virtual void OnUpdate(f32 elapsedMs);

    bool Init(msSoundDatabaseElement* element);
    void Load();
    msSoundHandle GetHandle() const;
    void SetHandle(msSoundHandle _tHandle);
    void UseLoop(bool _bState);
    void KeepInMemory(bool _bState);
    bool IsLoop() const { return m_tVariables.bLoop; }
    bool IsKeepInMemory() const { return m_tVariables.bKeepInMemory; }
    // Changes the flag alone; the library is not told, and IsPaused does not look at it.
    void SetPaused(bool paused) { m_bPaused = paused; }
    bool GetPausedFlag() const { return m_bPaused; }
    u8 GetVolume() const { return m_tVariables.u8Volume; }
    void SetVolume(u8 volume);
    u8 GetCategoryVolume() const { return m_u8CategoryVolume; }
    void SetCategoryVolume(u8 volume);
    void SetAttenuation(f32 factor);
    void GetVolumeLevels(f32& left, f32& right);
    // Factors run from 0 to 1 in FadeIn and FadeOut, and act on top of the volume level.
    void Fade(s32 timeMs, f32 _f32StartVolumeFactor, f32 _f32EndVolumeFactor, s32 stage);
    void FadeIn(s32 timeMs) { Fade(timeMs, 0.0f, 1.0f, 1); }
    void FadeOut(s32 timeMs) { Fade(timeMs, 1.0f, 0.0f, 1); }
    bool EnsureRampFilter(s32 stage);
    f32 GetRampLevel();
    bool Update(f32 elapsedSeconds); // true when finished
    void SetStartDelay(s32 ms);
    s32 GetStartDelay() const { return m_s32StartDelay; }
    s32 GetStartDelayElapsed() const { return m_s32StartDelayElapsed; }
    bool IsStartDelayCounting() const { return m_s32StartDelayElapsed != -1; }
    void Rewind() { SetPosition(0); }

    bool IsInitialized() const { return m_bInitialized; }
    const msSoundDBVariables& GetVariables() const { return m_tVariables; }
    msSoundDatabaseElement* GetDatabaseElement() const { return m_poDatabaseElement; }
    HSAMPLE GetSampleHandle() const { return m_hSampleHandle; }

protected:
    void DropElement();

    // Names nothing until SetHandle is called.
    msSoundHandle m_tHandle;
    // This instance's own copy of the element's settings, taken in Init.
    msSoundDBVariables m_tVariables;
    bool m_bPaused;
    // Percentage multiplied with the instance's volume.
    u8 m_u8CategoryVolume;
    bool m_bInitialized;
    // Holds one reference while m_bInitialized is true.
    msSoundDatabaseElement* m_poDatabaseElement;
    // Milliseconds counted so far, -1 when no delay is running.
    s32 m_s32StartDelayElapsed;
    s32 m_s32StartDelay;
    // Starts as the sound's own priority; 3D sounds recompute it from the distance.
    s32 m_s32CurrentPriority;
    // For a stream this belongs to the stream and is not released on its own.
    HSAMPLE m_hSampleHandle;
};
