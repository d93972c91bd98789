#pragma once
// Music play lists: named track lists read from and written to .m3u files,
// with a read queue (list order or shuffled) and a playing state.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "oxTypes.h"

class oxRandom;

// One track of a list.
class sdpSoundFile
{
public:
    sdpSoundFile(const std::string& path, const std::string& title, s32 length)
        : m_sPath(path), m_sTitle(title), m_iLength(length) {}
    virtual ~sdpSoundFile() = default;

    const std::string& GetPath() const { return m_sPath; }
    const std::string& GetTitle() const { return m_sTitle; }
    s32 GetLength() const { return m_iLength; }
    // A path beginning with a backslash is relative to the list file's folder.
    std::string GetFullPath(const std::string& listFile) const;

private:
    std::string m_sPath;
    std::string m_sTitle;
    s32 m_iLength;
};

class sdpPlayList
{
public:
    sdpPlayList();
    virtual ~sdpPlayList();

    const std::string& GetName() const { return m_sName; }
    void SetName(const std::string& name) { m_sName = name; }
    const std::string& GetFile() const { return m_sFile; }
    void SetFile(const std::string& file) { m_sFile = file; }
    u32 GetChannel() const { return m_uChannel; }
    void SetChannel(u32 channel) { m_uChannel = channel; }

    // Reads the list's file; false (and a "SOUNDPLAYER" error) when it cannot be read.
    bool Load();
    // Parses .m3u text and appends its tracks.
    void ReadText(const std::string& text);
    // The .m3u text of the tracks.
    std::string WriteText() const;
    // Writes the .m3u text to a file; false when it cannot be written.
    bool SaveTo(const std::string& fileName) const;

    void AddTrack(const std::string& title, const std::string& path, s32 length, bool queue);
    // Refused while playing; true also when no track has the title.
    bool RemoveTrack(const std::string& title);
    void Clear();
    void RebuildReadQueue();

    bool Play();
    bool PlayTrack(const std::string& title);
    bool StepForward();
    bool StepBackward();
    void FadeToTrack(const std::string& title, f32 seconds);
    void Stop();
    std::string Pause();
    std::string Resume();

    void SetLoop(bool loop) { m_bLoop = loop; }
    void SetShuffle(bool shuffle);
    bool IsLooping() const { return m_bLoop; }
    bool IsShuffle() const { return m_bShuffle; }
    bool IsPlaying() const { return m_bPlaying; }
    std::string GetCurrentTitle() const;
    std::string GetTrackNames() const;
    std::string GetPlayOrderNames() const;
    u32 GetTrackCount() const { return static_cast<u32>(m_Tracks.size()); }
    const sdpSoundFile* GetTrack(u32 index) const { return m_Tracks[index].get(); }

    // The draws of shuffling (the game's generator when null).
    void SetRandom(oxRandom* random) { m_pRandom = random; }

private:
    bool Select(sdpSoundFile* track);
    bool Step(bool forward);
    s32 FindInQueue(const sdpSoundFile* track) const;
    u32 Draw(u32 n);

    u32 m_uChannel = 0;
    std::vector<std::unique_ptr<sdpSoundFile>> m_Tracks;
    std::string m_sFile;
    std::string m_sName;
    sdpSoundFile* m_pCurrent = nullptr;
    bool m_bPlaying = false;
    std::vector<sdpSoundFile*> m_ReadQueue;
    bool m_bLoop = false;
    bool m_bShuffle = false;
    oxRandom* m_pRandom = nullptr;
};
