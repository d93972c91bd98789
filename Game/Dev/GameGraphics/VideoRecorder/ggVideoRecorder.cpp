/*
 * Records camera keys into an owned vrCameraRecord, plays them back on the camera, and can have a
 * lent mgScreenShooter capture each played frame. The settings bound in BindSettings and direct
 * calls go through the same setters, which only change flags, the record and the remembered names.
 * The per-frame work follows in BeginFrame, Update and EndFrame, in that order while storing, so
 * that a capture is prepared before the camera moves and finished afterwards. Update and "Store"
 * off merely ask storing to stop through m_bStopStoring, and EndFrame carries it out. File and
 * folder names pass through s_RecorderPath before they are used.
 */
#include "ggVideoRecorder.h"

#include <cfloat>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "mgCamera.h"
#include "mgScreenShooter.h"
#include "mpPropertySet.h"
#include "oxHDFile.h"
#include "oxLog.h"
#include "oxPath.h"
#include "vrCameraRecord.h"
#include "vrCameraTrack.h"

namespace
{
ggVideoRecorder* s_pInstance = nullptr;

constexpr const char* kRecorderModule = "GAMEGRAPHICS";
// UnbindSettings removes exactly these names, so a setting added in BindSettings must be listed
// here too, or it stays in the tree with lambdas that hold a dead recorder.
const char* const kSettingNames[] = {"Record", "Play", "Store", "SaveRecord", "LoadRecord", "StoreDirectory"};

// A name is one plain part: no separator, no "..", no drive.
bool IsPlainName(const oxString& name)
{
    const std::string text = name.c_str();
    // "." contains no separator, yet it would name the recorder folder itself, so it is ruled out
    // separately.
    return oxIsConfinedPath(text) && text.find_first_of("/\\") == std::string::npos && text != ".";
}

// The store directory as the screen shooter takes it (a folder below the pictures folder).
oxString FrameFolder(const oxString& name)
{
    oxString folder;
    folder.Format("%s/%s", ggVideoRecorder::s_szFolder, name.c_str());
    return folder;
}
} // namespace

void ggVideoRecorder::s_Create()
{
    OX_ASSERT_TEXT(s_pInstance == nullptr, kRecorderModule, "ms_pInstance == NULL", "ggVideoRecorder: created twice");
    if (!s_pInstance)
        s_pInstance = OX_NEW(0) ggVideoRecorder();
}

void ggVideoRecorder::s_Destroy()
{
    ggVideoRecorder* instance = s_pInstance;
    // Cleared before the delete, so s_GetInstance and s_FixedFrameTime already see no recorder
    // while the destructor runs.
    s_pInstance = nullptr;
    OX_DELETE(instance);
}

ggVideoRecorder* ggVideoRecorder::s_GetInstance() { return s_pInstance; }

bool ggVideoRecorder::s_FixedFrameTime(f32& delta) { return s_pInstance && s_pInstance->GetFixedFrameTime(delta); }

ggVideoRecorder::ggVideoRecorder() = default;

ggVideoRecorder::~ggVideoRecorder()
{
    // The bound lambdas capture this, so they must leave the tree before the members go. The tree
    // must therefore still exist here, unless UnbindSettings was called earlier.
    UnbindSettings();
    if (m_bStoring && m_pShooter)
        m_pShooter->EndShot();
}

void ggVideoRecorder::BindSettings(mpPropertyTree& set, const char* prefix)
{
    // An earlier binding has to go first, because its removal needs the old tree and prefix that
    // the next lines overwrite.
    UnbindSettings();
    m_pSettings = &set;
    m_sPrefix = prefix ? prefix : "";
    // Prefix and name are joined as they are, so the prefix brings its own slash: "VideoRecorder/"
    // and "Play" give "VideoRecorder/Play".
    const auto path = [this](const char* name) { return m_sPrefix + name; };
    set.AddVariable(
        path("Record").c_str(), [this] { return m_bRecording; }, [this](bool on) { SetRecording(on); }, 0,
        "Records the camera's flight");
    set.AddVariable(
        path("Play").c_str(), [this] { return m_bPlaying; }, [this](bool on) { SetPlaying(on); }, 0,
        "Plays the recorded flight on the camera");
    // Reads as off as soon as a stop is requested, although m_bStoring holds until EndFrame has
    // finished the frame.
    set.AddVariable(
        path("Store").c_str(), [this] { return m_bStoring && !m_bStopStoring; }, [this](bool on) { SetStoring(on); }, 0,
        "Writes one picture per 1/30 s frame while the flight plays");
    // The result of SaveRecord is dropped here; a refused name shows only in the value staying as
    // it was. "LoadRecord" reads the same m_sRecordFile, so a successful load or save changes both
    // settings.
    set.AddVariable(
        path("SaveRecord").c_str(), [this] { return m_sRecordFile; },
        [this](const oxString& name) { SaveRecord(name); }, 0, "Writes the flight to a record file");
    set.AddVariable(
        path("LoadRecord").c_str(), [this] { return m_sRecordFile; },
        [this](const oxString& name) { LoadRecord(name); }, 0, "Reads the flight from a record file");
    set.AddVariable(
        path("StoreDirectory").c_str(), [this] { return m_sStoreDirectory; },
        [this](const oxString& name) { SetStoreDirectory(name); }, 0, "The folder the pictures are written into");
}

void ggVideoRecorder::UnbindSettings()
{
    if (!m_pSettings)
        return;
    for (const char* name : kSettingNames)
        m_pSettings->RemovePath((m_sPrefix + name).c_str());
    m_pSettings = nullptr;
}

void ggVideoRecorder::SetScreenShooter(mgScreenShooter* shooter)
{
    if (m_bStoring && shooter != m_pShooter)
    {
        // The previous shooter is called here, so it must still be alive when it is replaced or
        // taken away. Passing the same shooter again does not interrupt storing.
        if (m_pShooter)
            m_pShooter->EndShot();
        m_bStoring = m_bStopStoring = m_bPlaying = false;
    }
    m_pShooter = shooter;
}

std::string ggVideoRecorder::s_RecorderPath(const oxString& name, const char* what)
{
    if (!IsPlainName(name))
    {
        OX_ERROR(kRecorderModule, "ggVideoRecorder: the %s \"%s\" is not a plain name below %s/; refused", what,
                 name.c_str(), s_szFolder);
        return std::string();
    }
    return std::string(s_szFolder) + "/" + name.c_str();
}

void ggVideoRecorder::SetRecording(bool on)
{
    if (!on)
    {
        m_bRecording = false;
        return;
    }
    // Replaces the flight in hand, even when recording is already on, and ends the life of a
    // record obtained earlier from GetRecord.
    m_pRecord = std::make_unique<vrCameraRecord>();
    m_fPlayTime = 0.f;
    m_bRecording = true;
}

void ggVideoRecorder::SetPlaying(bool on)
{
    if (!on)
    {
        m_bPlaying = false;
        return;
    }
    if (!m_pRecord)
        return;
    m_bPlaying = true;
    m_fPlayTime = 0.f;
}

void ggVideoRecorder::SetStoring(bool on)
{
    if (!on)
    {
        // Only a request: the shooter may be in the middle of a frame, which EndFrame still has to
        // finish.
        if (m_bStoring)
            m_bStopStoring = true;
        return;
    }
    // Also returns while a stop is pending, so switching on again before EndFrame does not cancel
    // the stop.
    if (m_bStoring || m_sStoreDirectory.IsEmpty() || !m_pShooter)
        return;
    const std::string folder =
        oxUniFileFunc::GetFolderUtf8(oxPathTypeValues::E_MYPICTURES, FrameFolder(m_sStoreDirectory).c_str());
    std::error_code error;
    // The folder must already exist and is not created here. The error_code overload returns false
    // on a failed lookup instead of throwing.
    if (!std::filesystem::is_directory(folder, error))
        return;
    m_pShooter->SetWithCounter(true);
    m_pShooter->SetWithDate(false);
    if (!m_pShooter->SetDirectory(FrameFolder(m_sStoreDirectory)) ||
        !m_pShooter->RequestSeries(oxString(s_szFrameBase), 0))
        return;
    // Set only after the shooter has accepted both the directory and the series, so a refusal
    // leaves the recorder's flags and the play time alone.
    m_bStoring = true;
    m_bStopStoring = false;
    SetPlaying(true);
}

bool ggVideoRecorder::SaveRecord(const oxString& name)
{
    if (name.IsEmpty() || !m_pRecord)
        return false;
    const std::string path = s_RecorderPath(name, "record file");
    if (path.empty())
        return false;
    std::error_code error;
    // The error is not examined; if the folder cannot be made, the Open below decides the outcome.
    std::filesystem::create_directories(oxUniFileFunc::GetFolderUtf8(oxPathTypeValues::E_PERSONAL, s_szFolder), error);
    oxHDFile file;
    if (!file.Open(oxString(path.c_str()), oxString("wb"), oxPathTypeValues::E_PERSONAL))
        return false;
    file.SetSerializeMode(oxStreamIO::E_IO_WRITE);
    const bool written = m_pRecord->Serialize(file);
    // Close comes first in the condition, so it runs even after a failed Serialize. The name is
    // remembered only when both succeed.
    if (!file.Close(!written) || !written)
    {
        OX_ERROR(kRecorderModule, "ggVideoRecorder: the record file \"%s\" could not be written", name.c_str());
        return false;
    }
    m_sRecordFile = name;
    return true;
}

bool ggVideoRecorder::LoadRecord(const oxString& name)
{
    if (name.IsEmpty())
    {
        // m_sRecordFile keeps its former name here, while the record becomes a keyless one that
        // SetPlaying still accepts.
        m_pRecord = std::make_unique<vrCameraRecord>();
        return true;
    }
    const std::string path = s_RecorderPath(name, "record file");
    if (path.empty())
        return false;
    oxHDFile file;
    if (!file.Open(oxString(path.c_str()), oxString("rb"), oxPathTypeValues::E_PERSONAL))
        return false;
    file.SetSerializeMode(oxStreamIO::E_IO_READ);
    auto record = std::make_unique<vrCameraRecord>();
    const bool read = record->Serialize(file);
    file.Close();
    // The flight in hand stays unless the file holds a whole one that plays to its end.
    if (!read)
    {
        OX_ERROR(kRecorderModule, "ggVideoRecorder: the record file \"%s\" does not read whole; refused", name.c_str());
        return false;
    }
    if (!s_PlaysToItsEnd(*record))
    {
        OX_ERROR(kRecorderModule,
                 "ggVideoRecorder: the record file \"%s\" does not span its keys' times in order; refused",
                 name.c_str());
        return false;
    }
    m_pRecord = std::move(record);
    m_sRecordFile = name;
    return true;
}

bool ggVideoRecorder::s_PlaysToItsEnd(const vrCameraRecord& record)
{
    const vrCameraTrack& track = record.GetTrack();
    if (!std::isfinite(track.m_fTimeScale) || track.m_fTimeScale <= 0.f)
        return false;
    // No key: an empty span (Start not below End), which a playback leaves at once.
    if (track.m_Keys.empty())
        return track.m_fStart >= track.m_fEnd;
    // No finite time lies below -FLT_MAX, so the first key passes the order test. Equal
    // neighbouring times pass as well.
    f32 previous = -FLT_MAX;
    for (const vrCameraKey& key : track.m_Keys)
    {
        if (!std::isfinite(key.m_fTime) || key.m_fTime < previous)
            return false;
        previous = key.m_fTime;
    }
    // The comparison is exact: keys at 0.5 and 2 need Start 0.5 and End 2. An End of 1e30 fails,
    // and so does NaN, which equals nothing.
    return track.m_fStart == track.m_Keys.front().m_fTime && track.m_fEnd == track.m_Keys.back().m_fTime;
}

bool ggVideoRecorder::SetStoreDirectory(const oxString& name)
{
    // An empty name is accepted without the path check and clears the directory, after which
    // SetStoring(true) does nothing.
    if (!name.IsEmpty() && s_RecorderPath(name, "store directory").empty())
        return false;
    m_sStoreDirectory = name;
    return true;
}

bool ggVideoRecorder::GetFixedFrameTime(f32& delta) const
{
    if (!m_bStoring)
        return false;
    // Still answered while a stop is pending, so the last stored frame has the same length as the
    // others. When the answer is false, delta is left untouched.
    delta = m_fFrameStep;
    return true;
}

void ggVideoRecorder::Update(mgCamera& camera, f32 dt)
{
    // Runs on when idle too, which is harmless as SetRecording and SetPlaying restart it at 0. The
    // time advances before use, so with a dt of 0.5 the first key or pose is at 0.5, not 0.
    m_fPlayTime += dt;
    if (m_bRecording)
    {
        OX_ASSERT_TEXT(m_pRecord != nullptr, kRecorderModule, "m_pCurrentRecord != NULL", "ggVideoRecorder: no record");
        if (m_pRecord)
            m_pRecord->RecordKey(camera, m_fPlayTime);
        // Recording wins over playing, so a flight is not played on the camera while its keys are
        // being taken.
        return;
    }
    if (!m_bPlaying)
        return;
    OX_ASSERT_TEXT(m_pRecord != nullptr, kRecorderModule, "m_pCurrentRecord != NULL", "ggVideoRecorder: no record");
    if (!m_pRecord)
        return;
    m_pRecord->Play(camera, m_fPlayTime);
    // Tested after Play, so the final pose reaches the camera first. With a duration of 2 and
    // steps of 1, the second update poses at 2 and then ends the playback.
    if (m_pRecord->GetDuration() <= m_fPlayTime)
    {
        // While storing, m_bPlaying stays set so that EndFrame can finish this last frame and then
        // clear all the flags together.
        if (m_bStoring)
            m_bStopStoring = true;
        else
            m_bPlaying = false;
    }
}

void ggVideoRecorder::BeginFrame()
{
    if (m_bStoring && m_pShooter)
        m_pShooter->BeginShot();
}

void ggVideoRecorder::EndFrame()
{
    if (!m_bStoring)
        return;
    // Comes before the stop test, so the frame in which the stop was requested is still finished
    // before EndShot.
    if (m_pShooter)
        m_pShooter->FinishFrame();
    if (!m_bStopStoring)
        return;
    if (m_pShooter)
        m_pShooter->EndShot();
    m_bStoring = false;
    m_bStopStoring = false;
    m_bPlaying = false;
}
