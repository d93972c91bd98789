#pragma once
// Short sounds without a position, played by name; an object lives until its sound ends.
#include <memory>
#include <vector>

#include "sdbSoundObjectManager.h"

struct cbSettingTable;

class sdbSoundObject;

class sdbSound2DObjectManager : public sdbSoundObjectManager
{
public:
    // The settings this class reads, with their defaults.
    static cbSettingTable s_GetSettings();
    sdbSound2DObjectManager();
    ~sdbSound2DObjectManager() override;

    bool Exit() override;
    bool Ignite(const cmIgniteContext& context) override;
    // Drops the objects whose sound no longer plays (called on unpaused frames).
    void Update(const cglTimeDesc& timeDesc) override;
    void SetVolume(u8 volume) override;
    bool IsSoundPlaying(const char* name) override;
    void PlaySound(const char* name) override;
    void PauseSound(const char* name) override;
    void ResumeSound(const char* name) override;
    void StopSound(const char* name) override;

    void Fade(const char* name, f32 seconds, bool fadeIn);
    void StopAll();

    size_t GetObjectCount() const { return m_Objects.size(); }

private:
    std::vector<std::unique_ptr<sdbSoundObject>> m_Objects;
};
