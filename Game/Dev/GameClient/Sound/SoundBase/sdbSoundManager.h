#pragma once
// The game's single owner of sound. There is no sound engine yet: every
// operation that needs it does nothing, and the sub-managers stay null.
#include "clSingleton.h"
#include "cmDomainManager.h"

class cglTimeDesc;

class sdbSoundManager : public clSingleton<sdbSoundManager, cmDomainManager>
{
public:
    enum : u8
    {
        E_NO_MUTED_VOLUME = 255,
    };

    sdbSoundManager();
    ~sdbSoundManager() override;

    bool Init() override;
    bool Exit() override;
    bool Ignite(const cmIgniteContext& context) override;
    // Disconnects from the engine (when it exists), stops the sub-managers, then the base Stop.
    bool Stop() override;

    // Frame handler: the stream manager always, the others and the engine unless paused.
    void Update(const cglTimeDesc& timeDesc);
    // Forwards the listener to the sub-managers.
    void UpdateListener(const f32* position, const f32* orientation);
    // Muting saves the engine's master volume once and sets 0; unmuting restores it.
    void SetMuted(bool muted);
    // The engine's master volume, 0 to 100 (0 without an engine).
    u8 GetMasterVolume() const;
    void SetMasterVolume(u8 volume);
    // 255 while nothing is saved.
    u8 GetMutedVolume() const { return m_uMutedVolume; }

    // Whether a sound engine exists (this build has none: always false).
    bool HasEngine() const { return m_pEngine != nullptr; }

    // Reports "Instance not created" (module "SOUNDBASE") when missing.
    static sdbSoundManager* s_GetInstance();

private:
    void* m_pEngine = nullptr; // the sound engine; none yet
    u8 m_uMasterVolume = 0;
    u8 m_uMutedVolume = E_NO_MUTED_VOLUME;
};
