/*
 * Carries one sound instance from Init to ReleaseHandle. Init takes a reference on the database
 * element, copies its settings and opens a library handle through the virtual CreateHandle; Load
 * then brings in the data and gives it to the sample. Play, Pause and Stop act on that handle,
 * while Update counts down a start delay and reports the end. Volume and fades go through
 * m_hSampleHandle, which the stream class fills as well.
 */
#include "msSoundWave.h"

#include <algorithm>

#include "oxLog.h"
#include "msSoundEngine.h"
#include "tfMiles.h"

namespace
{
// Levels of the sound library are linear factors; a volume above 100 must not push
// them past full or wrap them negative.
f32 ClampLevel(f32 level) { return std::clamp(level, 0.0f, 1.0f); }
} // namespace

// The delay fields start at -1, which IsStartDelayCounting reads as no delay running.
msSoundWave::msSoundWave()
    : m_bPaused(false)
    , m_u8CategoryVolume(100)
    , m_bInitialized(false)
    , m_poDatabaseElement(nullptr)
    , m_s32StartDelayElapsed(-1)
    , m_s32StartDelay(-1)
    , m_s32CurrentPriority(100)
    , m_hSampleHandle(nullptr)
{}

// Returns the element reference if DropElement has not done so. The library handle is given back
// by ReleaseHandle, which therefore has to run before deletion; a virtual call from here would no
// longer reach the derived class.
msSoundWave::~msSoundWave()
{
    if (m_bInitialized && m_poDatabaseElement)
        m_poDatabaseElement->RemoveRef();
}

// Shared by the sample and stream versions of ReleaseHandle. It must run while the library handle
// is still open, because IsPlaying and Stop use it. Clearing both fields keeps the destructor from
// returning the reference a second time.
void msSoundWave::DropElement()
{
    if (!m_bInitialized)
        return;
    if (IsPlaying())
        Stop();
    if (m_poDatabaseElement)
        m_poDatabaseElement->RemoveRef();
    m_poDatabaseElement = nullptr;
    m_bInitialized = false;
}

void msSoundWave::ReleaseHandle()
{
    DropElement();
    // The null test and the reset below make a second call harmless.
    if (m_hSampleHandle)
        AIL_release_sample_handle(m_hSampleHandle);
    m_hSampleHandle = nullptr;
}

s32 msSoundWave::GetPan() { return 0; }

// Asks the library, not m_bPaused. A stopped sample can be resumed, whereas one ended by Stop or
// played to its end has another status, so the two cases stay apart.
bool msSoundWave::IsPaused() { return AIL_sample_status(m_hSampleHandle) == SMP_STOPPED; }

bool msSoundWave::IsPlaying() { return AIL_sample_status(m_hSampleHandle) == SMP_PLAYING; }

u32 msSoundWave::GetStatus() { return AIL_sample_status(m_hSampleHandle); }

bool msSoundWave::Play()
{
    // While a delay runs, Play reports success without starting anything; Update calls it again
    // when the time is up.
    if (IsStartDelayCounting())
        return true;
    m_bPaused = false;
    // For the library a loop count of 0 repeats without end and 1 plays once.
    AIL_set_sample_loop_count(m_hSampleHandle, IsLoop() ? 0 : 1);
    AIL_start_sample(m_hSampleHandle);
    return true;
}

void msSoundWave::Pause()
{
    m_bPaused = true;
    // Keeps the play position, so Resume continues from here.
    AIL_stop_sample(m_hSampleHandle);
}

void msSoundWave::Stop()
{
    m_bPaused = false;
    // Ends the sample instead of stopping it, so IsPaused is false afterwards and the next Update
    // reports it finished.
    AIL_end_sample(m_hSampleHandle);
}

void msSoundWave::Resume()
{
    m_bPaused = false;
    AIL_resume_sample(m_hSampleHandle);
}

void msSoundWave::SetPosition(u32 bytes) { AIL_set_sample_position(m_hSampleHandle, bytes); }

void msSoundWave::SetPan(s32) {}

void msSoundWave::SetPlaybackRate(s32 rate) { AIL_set_sample_playback_rate(m_hSampleHandle, rate); }

s32 msSoundWave::GetPriority() { return m_s32CurrentPriority; }

bool msSoundWave::CreateHandle()
{
    // Null when the library has no sample to give; Init then fails.
    m_hSampleHandle = AIL_allocate_sample_handle(msSoundEngine::GetDigitalDriver());
    return m_hSampleHandle != nullptr;
}

void msSoundWave::SetData()
{
    const msSoundDatabaseElement* e = m_poDatabaseElement;
    // The library call stands first, so it runs even without an element or data. An error is
    // logged just when data was there but could not be read; a file that failed to load was
    // reported by the element.
    if (!AIL_set_sample_file(m_hSampleHandle, e ? e->GetSampleData() : nullptr, 0, e ? e->GetDataSize() : 0) && e &&
        e->GetSampleData())
        OX_ERROR("SOUND", "msSoundWave::SetData () : cannot read sound file %s", e->GetFileName().c_str());
}

void msSoundWave::SetVolumeFactor(f32 factor) { AIL_set_sample_volume_levels(m_hSampleHandle, factor, factor); }

void msSoundWave::OnUpdate(f32) {}

// Prepares an unused instance and returns false if no library handle could be had, in which case
// no reference is kept. A null element is accepted and leaves the default settings.
bool msSoundWave::Init(msSoundDatabaseElement* element)
{
    OX_ASSERT_TEXT(!m_bInitialized, "CORE", "(!m_bInitialized)", "msSoundWave::Init  : object already initialized");
    m_poDatabaseElement = element;
    if (element)
    {
        element->AddRef();
        // A copy, so changing loop or volume on this instance leaves the database entry as it was.
        m_tVariables = element->GetVariables();
    }
    m_s32CurrentPriority = m_tVariables.s32Priority;
    m_s32StartDelay = m_tVariables.s32StartDelay;
    // A delay of 500 starts the count at 0; -1 leaves it off.
    m_s32StartDelayElapsed = m_s32StartDelay == -1 ? -1 : 0;
    // The element must be stored before this call, as the stream version reads its file name from
    // it.
    m_bInitialized = CreateHandle();
    if (!m_bInitialized && element)
    {
        // The reference taken above would never be returned.
        element->RemoveRef();
        m_poDatabaseElement = nullptr;
    }
    return m_bInitialized;
}

void msSoundWave::Load()
{
    OX_ASSERT_TEXT(m_poDatabaseElement, "CORE", "m_poDatabaseElement", "msSoundWave::Load invalid database element");
    if (!m_poDatabaseElement)
        return;
    // Instances share the element's data, so just the first one loads it, but each must hand it to
    // its own sample.
    if (!m_poDatabaseElement->IsLoaded())
        m_poDatabaseElement->Load();
    SetData();
}

msSoundHandle msSoundWave::GetHandle() const
{
    OX_ASSERT_TEXT(m_tHandle.IsValid(), "CORE", "m_tHandle.IsValid ()", "msSoundWave::GetHandle () : Invalid handle");
    return m_tHandle;
}

void msSoundWave::SetHandle(msSoundHandle _tHandle)
{
    OX_ASSERT_TEXT(_tHandle.IsValid(), "CORE", "_tHandle.IsValid ()", "msSoundWave::SetHandle () : Invalid handle");
    m_tHandle = _tHandle;
}

void msSoundWave::UseLoop(bool _bState)
{
    OX_ASSERT_TEXT(IsLoop() != _bState, "CORE", "IsLoop () != _bState", "msSoundWave::UseLoop () : Flag already set");
    // Reaches the library at the next Play, where the loop count is set.
    m_tVariables.bLoop = _bState;
}

void msSoundWave::KeepInMemory(bool _bState)
{
    OX_ASSERT_TEXT(IsKeepInMemory() != _bState, "CORE", "IsKeepInMemory () != _bState",
                   "msSoundWave::KeepInMemory () : Flag already set");
    m_tVariables.bKeepInMemory = _bState;
}

void msSoundWave::SetVolume(u8 volume)
{
    m_tVariables.u8Volume = volume;
    // Both volumes are percentages, so 0.0001 divides by 100 twice: volume 80 in a category at 50
    // gives 0.4. Volume 150 at 100 gives 1.5 and is cut to 1, though the stored volume stays 150.
    SetVolumeFactor(ClampLevel(m_u8CategoryVolume * (volume * 0.0001f)));
}

void msSoundWave::SetCategoryVolume(u8 volume)
{
    m_u8CategoryVolume = volume;
    // Setting the stored volume again applies the new category factor.
    SetVolume(m_tVariables.u8Volume);
}

void msSoundWave::SetAttenuation(f32 factor)
{
    // The factor is not stored, so a later SetVolume or SetCategoryVolume replaces this level and
    // the attenuation has to be applied again.
    SetVolumeFactor(ClampLevel(m_tVariables.u8Volume * 0.0001f * m_u8CategoryVolume * factor));
}

void msSoundWave::GetVolumeLevels(f32& left, f32& right)
{
    left = right = 0.0f;
    if (m_hSampleHandle)
        AIL_sample_volume_levels(m_hSampleHandle, &left, &right);
}

// Ramps the level from the start to the end factor with the library's volume filter, installing it
// on the stage if nothing is there yet. Without the filter or a sample it does nothing.
void msSoundWave::Fade(s32 timeMs, f32 _f32StartVolumeFactor, f32 _f32EndVolumeFactor, s32 stage)
{
    OX_ASSERT_TEXT(_f32StartVolumeFactor >= 0 && _f32StartVolumeFactor <= 100, "CORE",
                   "_f32StartVolumeFactor >= 0 && _f32StartVolumeFactor <= 100",
                   "msSoundWave::Fade : Invalid start volume factor: %d", (int)_f32StartVolumeFactor);
    OX_ASSERT_TEXT(_f32EndVolumeFactor >= 0 && _f32EndVolumeFactor <= 100, "CORE",
                   "_f32EndVolumeFactor >= 0 && _f32EndVolumeFactor <= 100",
                   "msSoundWave::Fade : Invalid end volume factor: %d", (int)_f32EndVolumeFactor);
    if (!AIL_sample_processor(m_hSampleHandle, stage))
    {
        HPROVIDER filter = 0;
        if (!AIL_find_filter("Volume Ramp Filter", &filter) || !m_hSampleHandle)
            return;
        AIL_set_sample_processor(m_hSampleHandle, stage, filter);
    }
    if (!m_hSampleHandle)
        return;
    const f32 zero = 0.0f, time = (f32)timeMs;
    // A ramp time of zero makes the level jump to the start factor; the real time and target
    // follow. In another order the ramp would begin from whatever level the filter had.
    AIL_sample_stage_property(m_hSampleHandle, stage, "Ramp Time", nullptr, &zero, nullptr);
    AIL_sample_stage_property(m_hSampleHandle, stage, "Ramp To", nullptr, &_f32StartVolumeFactor, nullptr);
    AIL_sample_stage_property(m_hSampleHandle, stage, "Ramp Time", nullptr, &time, nullptr);
    AIL_sample_stage_property(m_hSampleHandle, stage, "Ramp To", nullptr, &_f32EndVolumeFactor, nullptr);
}

// Installs the filter without starting a ramp. A stage that already has a processor counts as
// success.
bool msSoundWave::EnsureRampFilter(s32 stage)
{
    OX_ASSERT_TEXT(m_hSampleHandle != 0, "CORE", "m_hSampleHandle != 0", "m_hSampleHandle is NULL");
    if (!m_hSampleHandle)
        return false;
    if (AIL_sample_processor(m_hSampleHandle, stage))
        return true;
    HPROVIDER filter = 0;
    if (!AIL_find_filter("Volume Ramp Filter", &filter))
        return false;
    AIL_set_sample_processor(m_hSampleHandle, stage, filter);
    return true;
}

f32 msSoundWave::GetRampLevel()
{
    f32 level = 0.0f;
    // Reads stage 1, the one FadeIn and FadeOut use; without a sample the level is 0.
    if (m_hSampleHandle)
        AIL_sample_stage_property(m_hSampleHandle, 1, "Ramp At", &level, nullptr, nullptr);
    return level;
}

bool msSoundWave::Update(f32 elapsedSeconds)
{
    if (IsStartDelayCounting())
    {
        // Counts whole milliseconds: five updates of 0.1 s reach a delay of 500.
        m_s32StartDelayElapsed += (s32)(elapsedSeconds * 1000.0f);
        if (m_s32StartDelayElapsed >= m_s32StartDelay)
        {
            // Must be reset before Play, which would otherwise see the delay still counting and
            // return without starting.
            m_s32StartDelayElapsed = -1;
            Play();
        }
    }
    OnUpdate(elapsedSeconds * 1000.0f);
    // A paused sound is not finished, so its owner keeps it.
    return !IsPlaying() && !IsPaused();
}

void msSoundWave::SetStartDelay(s32 ms)
{
    // Starts the count at once. Even a delay of 0 waits for the next Update, which then calls Play
    // by itself.
    m_s32StartDelayElapsed = 0;
    m_s32StartDelay = ms;
}
