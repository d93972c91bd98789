#pragma once
// The video recorder: records the camera's flight while "Record" is on, plays it back on the
// camera while "Play" is on, and while "Store" is on makes every frame last a fixed 1/30 s and
// has the screen shooter write one numbered "Video" image per frame into the store directory,
// so the images make a 30 frames-per-second film. Driven through six render settings bound
// under "VideoRecorder/" and stepped by the screenshot manager once per frame. Record files are
// plain names below the "VideoRecorder" folder of the per-user data folder; store directories
// plain names below the "VideoRecorder" folder of the pictures folder, where the screen
// shooter writes; any other name is refused with an Error.
#include <memory>
#include <string>

#include "oxString.h"
#include "oxTypes.h"

class mgCamera;
class mgScreenShooter;
class mpPropertyTree;
class vrCameraRecord;

class ggVideoRecorder
{
public:
    // The folder below the per-user data folder that holds records and stored frames.
    static constexpr const char* s_szFolder = "VideoRecorder";
    // The base name of the stored frames.
    static constexpr const char* s_szFrameBase = "Video";
    static constexpr f32 s_fFrameStep = 0.033333335f;

    // The graphics root's singleton step; a second creation is reported ("ms_pInstance ==
    // NULL", "GAMEGRAPHICS") and keeps the first.
    static void s_Create();
    static void s_Destroy();
    // The instance or null.
    static ggVideoRecorder* s_GetInstance();
    // The game-loop timer's query: while storing, the frame step into delta and true.
    static bool s_FixedFrameTime(f32& delta);

    ggVideoRecorder();
    virtual ~ggVideoRecorder();
    ggVideoRecorder(const ggVideoRecorder&) = delete;
    ggVideoRecorder& operator=(const ggVideoRecorder&) = delete;

    // "Record", "Play", "Store" (booleans), "SaveRecord", "LoadRecord", "StoreDirectory"
    // (texts) under the prefix; UnbindSettings takes them out again.
    void BindSettings(mpPropertyTree& set, const char* prefix);
    void UnbindSettings();
    // The shooter frames are written with (lent by the graphics root; may be null). Storing
    // with the shooter taken away ends at once, with its playback.
    void SetScreenShooter(mgScreenShooter* shooter);

    // True: a new empty record, play time 0, recording on. False: recording off.
    void SetRecording(bool on);
    // True: playback from time 0 when a record exists. False: playing off.
    void SetPlaying(bool on);
    // True: storing starts when the store directory exists and a shooter is lent, then playback
    // starts. False: while storing, storing ends after the current frame.
    void SetStoring(bool on);
    // Writes the record to the file ("wb") and remembers the name; an empty name, no record or
    // a file that does not open change nothing. False when nothing was written.
    bool SaveRecord(const oxString& name);
    // An empty name: an empty record. Otherwise reads the file ("rb") and, when it holds a
    // whole record that plays to its end, takes it and remembers the name. A refused name, a
    // file that does not open, does not read whole or whose span is not its keys' leaves the
    // record and the name unchanged (the last two with an Error). False when nothing was read.
    bool LoadRecord(const oxString& name);
    // The directory frames are written into (a plain name below the recorder folder).
    bool SetStoreDirectory(const oxString& name);

    // While storing: the frame step into delta, and true.
    bool GetFixedFrameTime(f32& delta) const;
    // Per frame: play time += dt; records a key of the camera while recording, else puts the
    // record's pose on the camera while playing, and ends the playback after the record's end.
    void Update(mgCamera& camera, f32 dt);
    // While storing, the shooter prepares the frame's capture.
    void BeginFrame();
    // While storing, the shooter writes the frame; storing asked to stop ends with its playback.
    void EndFrame();

    // Recording or playing.
    bool IsActive() const { return m_bRecording || m_bPlaying; }
    bool IsRecording() const { return m_bRecording; }
    bool IsPlaying() const { return m_bPlaying; }
    bool IsStoring() const { return m_bStoring; }
    f32 GetPlayTime() const { return m_fPlayTime; }
    const vrCameraRecord* GetRecord() const { return m_pRecord.get(); }
    const oxString& GetRecordFile() const { return m_sRecordFile; }
    const oxString& GetStoreDirectory() const { return m_sStoreDirectory; }
    // "VideoRecorder/<name>" for a plain name; "" when the name is refused, with an Error.
    static std::string s_RecorderPath(const oxString& name, const char* what);
    // Whether a playback of the record ends: a positive finite time scale, key times finite
    // and in order with Start and End the first and last of them, or no key and an empty span.
    // A span wider than the keys, or one that never closes, would store frames without end.
    static bool s_PlaysToItsEnd(const vrCameraRecord& record);

private:
    std::unique_ptr<vrCameraRecord> m_pRecord;
    oxString m_sRecordFile;
    oxString m_sStoreDirectory;
    f32 m_fPlayTime = 0.f;
    f32 m_fFrameStep = s_fFrameStep;
    bool m_bRecording = false;
    bool m_bPlaying = false;
    bool m_bStoring = false;
    bool m_bStopStoring = false;
    mgScreenShooter* m_pShooter = nullptr;
    mpPropertyTree* m_pSettings = nullptr;
    std::string m_sPrefix;
};
