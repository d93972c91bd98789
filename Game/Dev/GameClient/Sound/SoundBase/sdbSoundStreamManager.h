#pragma once
// Long sounds (music, ambiances, looping backgrounds) on three channels, each a stack
// of tracks, so that a new track can cross-fade with the one before it.
#include <memory>
#include <string>
#include <vector>

#include "sdbSoundObjectManager.h"

struct cbSettingTable;

class mpPropertyTree;
class sdbSoundStreamStack;

enum sdbSoundStreamManagerEHandle : s32
{
    sdbSoundStreamManagerEHandle_MUSIC = 0,
    sdbSoundStreamManagerEHandle_AMBIANCE,
    sdbSoundStreamManagerEHandle_SOUND,
    sdbSoundStreamManagerEHandle_COUNT,
};

class sdbSoundStreamManager : public sdbSoundObjectManager
{
public:
    // The settings this class reads, with their defaults.
    static cbSettingTable s_GetSettings();
    sdbSoundStreamManager();
    ~sdbSoundStreamManager() override;

    bool Exit() override;
    bool Ignite(const cmIgniteContext& context) override;
    void Update(const cglTimeDesc& timeDesc) override;
    void SetVolume(u8 volume) override;
    bool IsSoundPlaying(const char* name) override;

    // Init, then one empty stack per channel.
    virtual bool Setup(mpPropertyTree* propertySet);
    virtual void PlayFade(s32 channel, const char* name, f32 seconds, bool fadeIn);
    virtual void ResumeChannel(s32 channel);
    virtual void PauseChannel(s32 channel);

    bool PlayTrack(s32 channel, const char* name);
    void StopTrack(s32 channel, const char* name);
    void StopChannel(s32 channel);
    void StopAll();
    void SetChannelVolume(s32 channel, s8 volume);
    void SetTrackVolume(s32 channel, const char* name, s32 percent);
    // Leaves out unchanged when the channel holds no track.
    void GetCurrentTrack(s32 channel, std::string& out);
    bool IsMusic(const char* name);

    // Null before Setup or for a channel out of range (which is reported).
    sdbSoundStreamStack* GetStack(s32 channel);

private:
    std::vector<std::unique_ptr<sdbSoundStreamStack>> m_Stacks;
    mpPropertyTree* m_pPropertySet = nullptr;
};
