#pragma once
// One channel of long sounds: the newest track in front, older ones kept until they
// are stopped or their fade-out reaches silence.
#include <memory>
#include <string>
#include <vector>

#include "msSoundHandle.h"
#include "oxTypes.h"

class sdbSoundStreamEntry
{
public:
    enum : s32
    {
        E_STATE_NEW = 0,
        E_STATE_FADING_OUT = 2,
    };
    sdbSoundStreamEntry();
    virtual ~sdbSoundStreamEntry();

    msSoundHandle m_tHandle;
    s32 m_iState = E_STATE_NEW;
    std::string m_sName;
    s32 m_iFadeTime = 0; // ms of the running fade-out
};

class sdbSoundStreamStack
{
public:
    sdbSoundStreamStack();
    // Frees the instances of the entries still held.
    virtual ~sdbSoundStreamStack();
    sdbSoundStreamStack(const sdbSoundStreamStack&) = delete;
    sdbSoundStreamStack& operator=(const sdbSoundStreamStack&) = delete;

    bool Play(const char* name);
    bool PlayFadeIn(const char* name, f32 seconds);
    // An empty name fades every entry not already fading.
    void FadeOut(const char* name, f32 seconds);
    void Stop(const char* name);
    void StopAll();
    // Drops one silent faded entry, and one ended entry other than the newest.
    void Update();
    bool IsPlaying(const char* name) const;
    void Pause();
    void Resume();
    void SetVolume(s8 volume);
    void SetTrackVolume(const char* name, s32 percent);

    s8 GetVolume() const { return m_iVolume; }
    size_t GetEntryCount() const { return m_Entries.size(); }
    const sdbSoundStreamEntry* GetEntry(size_t index) const
    {
        return index < m_Entries.size() ? m_Entries[index].get() : nullptr;
    }

private:
    sdbSoundStreamEntry* AddInFront(const char* name);
    // Frees the entry's instance in the database and deletes the entry.
    void Remove(size_t index);

    s8 m_iVolume = 100;
    std::vector<std::unique_ptr<sdbSoundStreamEntry>> m_Entries;
};
