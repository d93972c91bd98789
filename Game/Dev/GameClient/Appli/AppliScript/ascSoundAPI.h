#pragma once
// The script tables Ambiance, Music, SoundManager, Sound2D and Playlist: background
// ambiances and music on the sound manager's stream channels, one-shot interface sounds
// and the music play lists. Without a sound manager (or the part a table uses) every
// function returns at once and a text result is empty.
#include <string>

#include "ascScriptBaseAPI.h"
#include "oxString.h"
#include "oxTypes.h"

class ascSoundAPI : public ascScriptBaseAPI
{
public:
    ascSoundAPI() = default;
    ~ascSoundAPI() override = default;

    // The script manager's factory of this table's object.
    static ascScriptBaseAPI* s_Create();

    bool Register() override;

    // A script's volume: the number truncated toward zero, its low 8 bits.
    static u8 s_VolumeByte(float volume);
    // The newest ambiance's name from its first underscore on, upper-cased; "UNDEFINED"
    // for an empty name and the whole name upper-cased when it has no underscore.
    static std::string s_AmbianceKind(const std::string& name);
    // The user-folder file of a play list saved as folder text + name + ".m3u", or ""
    // (with an Error) when the folder or the name would leave the user folder.
    static std::string s_PlaylistSavePath(const std::string& name, const std::string& folder);

    // Ambiance
    void AmbiancePlay(const char* name);
    void AmbianceStop();
    const char* AmbianceGet();
    void AmbianceSetVolume(float volume);

    // Music
    void MusicPlay(const char* name);
    void MusicPause();
    void MusicResume();
    void MusicStop();
    void MusicSetVolume(float volume);
    void MusicStopAll();
    void MusicVolumeMute(float seconds);
    void MusicVolumeUp();
    void MusicVolumeDown();
    bool MusicIsMusic(const char* name);

    // Sound2D
    void Sound2DPlay(const char* name);
    void Sound2DPause(const char* name);
    void Sound2DResume(const char* name);
    void Sound2DStop(const char* name);
    void Sound2DFade(const char* name, float seconds);
    void Sound2DSetVolume(float volume);
    void Sound2DStopAll();

    // Playlist (ascSoundAPIPlaylist.cpp)
    const char* PlaylistCreate(const char* name, const char* file, const char* stream);
    const char* PlaylistGetList();
    void PlaylistRemove(const char* name);
    void PlaylistRemoveAll();
    void PlaylistSetCurrent(const char* name);
    const char* PlaylistGetCurrent();
    const char* PlaylistLoad(const char* file);
    void PlaylistSave(const char* name, const char* folder);
    void PlaylistAddTrack(const char* title, const char* path, float length);
    void PlaylistRemoveTrack(const char* title);
    const char* PlaylistNextTrack();
    void PlaylistFadeToTrack(const char* title, float seconds);
    const char* PlaylistPreviousTrack();
    const char* PlaylistGetCurrentTrack();
    void PlaylistLoop(bool loop);
    void PlaylistShuffle(bool shuffle);
    bool PlaylistIsLooping();
    bool PlaylistIsShuffle();
    bool PlaylistIsPlaying();
    const char* PlaylistGetTrackList();
    const char* PlaylistGetReadQueue();
    void PlaylistClear();
    void PlaylistPlay();
    void PlaylistPlayTrack(const char* title);
    const char* PlaylistPause();
    const char* PlaylistResume();
    void PlaylistStop();

private:
    void RegisterPlaylist();
    // The text result: the buffer set to the text.
    const char* Result(const std::string& text);

    oxString m_sText;
};
