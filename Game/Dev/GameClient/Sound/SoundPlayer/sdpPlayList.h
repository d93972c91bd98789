#pragma once
// Music play lists: named track lists read from and written to .m3u files, with a
// playing order (list order or shuffled) and a playing state. Tracks play on the
// music channel of the sound manager's stream manager, with two-second cross-fades.
#include <memory>
#include <string>
#include <vector>

#include "oxTypes.h"

class oxRandom;

// One track of a list. Its title is the name under which it is declared in the
// sound database and played, found and removed.
class sdpSoundFile
{
public:
    sdpSoundFile(const std::string& path, const std::string& title, s32 length)
        : m_sPath(path)
        , m_sTitle(title)
        , m_iLength(length)
    {}
    virtual ~sdpSoundFile() = default;

    const std::string& GetPath() const { return m_sPath; }
    const std::string& GetTitle() const { return m_sTitle; }
    s32 GetLength() const { return m_iLength; }
    // A path beginning with a backslash is relative to the list file's folder.
    std::string GetFullPath(const std::string& listFile) const;
    // Makes the title a streamed sound of the database that ends by itself.
    void Declare(const std::string& listFile) const;

    // False, and nothing sounds, without a sound manager or stream manager.
    bool Play();
    bool Stop();
    bool Fade(f32 seconds, bool fadeIn);
    bool FadeIn(f32 seconds) { return Fade(seconds, true); }
    bool FadeOut(f32 seconds) { return Fade(seconds, false); }
    bool Pause();
    bool Resume();
    // The stream manager's volume, which every stream takes.
    static void SetMusicVolume(u8 volume);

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
    s32 GetChannel() const { return m_iChannel; }
    void SetChannel(s32 channel) { m_iChannel = channel; }

    // Reads the list's file; false (and a "SOUNDPLAYER" error) when it cannot be read.
    // Reads the list's file, or `path` when given.
    bool Load(const std::string& path = std::string());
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

    // Rebuilds the playing order and plays its first track.
    bool Play();
    // The common step: fades the current track out (when playing) and the given one in.
    bool PlayTrack(sdpSoundFile* track);
    // The next or previous track of the playing order; at an end without loop the list stops.
    bool Advance(bool forward);
    // Plays the first track of the playing order with that title.
    bool SelectTrack(const std::string& title);
    // First track of the playing order with that title; null when there is none.
    sdpSoundFile* FindTrack(const std::string& title) const;
    // Cross-fades to the title over the given time; an unknown title leaves none current.
    void FadeToTrack(const std::string& title, f32 seconds);
    // Stops the current track at once; it stays current.
    bool Stop();
    // Give the current title in out when they act; out is left alone otherwise.
    void Pause(std::string& out);
    void Resume(std::string& out);
    void NextTrack(std::string& out);
    void PreviousTrack(std::string& out);
    void GetCurrentTrackName(std::string& out) const;
    // Once a frame: a current track that no longer plays leads to the next one.
    void Update();

    void SetLoop(bool loop) { m_bLoop = loop; }
    void SetShuffle(bool shuffle);
    bool IsLooping() const { return m_bLoop; }
    bool IsShuffle() const { return m_bShuffle; }
    bool IsPlaying() const { return m_bPlaying; }
    std::string GetCurrentTitle() const;
    void GetTrackNames(std::string& out) const;
    void GetPlayOrderNames(std::string& out) const;
    std::string GetTrackNames() const;
    std::string GetPlayOrderNames() const;
    u32 GetTrackCount() const { return static_cast<u32>(m_Tracks.size()); }
    const sdpSoundFile* GetTrack(u32 index) const { return m_Tracks[index].get(); }

    // The draws of shuffling (the game's generator when null).
    void SetRandom(oxRandom* random) { m_pRandom = random; }

private:
    s32 FindInQueue(const sdpSoundFile* track) const;
    u32 Draw(u32 n);

    s32 m_iChannel = 0;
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
