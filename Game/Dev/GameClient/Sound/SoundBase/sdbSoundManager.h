#pragma once
// The game's single owner of sound: decides in Init whether sound is on, starts
// the engine and loads the database in Ignite, and mutes on request. Without an
// engine every operation that needs it does nothing.
#include <memory>

#include <boost/signals2/connection.hpp>

#include "clSingleton.h"
#include "cmDomainManager.h"
#include "oxString.h"

struct cbSettingTable;

class cglTimeDesc;
class msSoundEngine;
class sdbSound2DObjectManager;
class sdbSound3DObjectManager;
class sdbSoundStreamManager;

class sdbSoundManager : public clSingleton<sdbSoundManager, cmDomainManager>
{
public:
    // The settings this class reads, with their defaults.
    static cbSettingTable s_GetSettings();
    // "Sound/SoundManager/UseSound" of the global settings (its default without settings).
    static bool s_IsSoundWanted();
    enum : u8
    {
        E_NO_MUTED_VOLUME = 255,
    };

    sdbSoundManager();
    ~sdbSoundManager() override;

    bool Init() override;
    bool Exit() override;
    // Connects the frame handler in the sound group of the first frame signal.
    bool Ignite(const cmIgniteContext& context) override;
    // Disconnects from the timer whenever connected (also after a failed engine start).
    bool Stop() override;
    // One chunk around the domain's scene data; no sound state is saved.
    bool SceneSerialize(oxStreamIO& stream, cbSave& save) override;

    // With an engine: the 3D, 2D and stream managers' SerializeSounds, in this order.
    virtual bool SerializeSounds(oxStreamIO& stream, cbSave& save);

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

    // Whether a sound engine exists (sound on and started).
    bool HasEngine() const { return m_pEngine != nullptr; }
    msSoundEngine* GetEngine() const { return m_pEngine.get(); }
    // Null while sound is off or the engine failed to start.
    sdbSoundStreamManager* GetStreamManager() const { return m_pStreamManager.get(); }
    sdbSound2DObjectManager* Get2DManager() const { return m_p2DManager.get(); }
    sdbSound3DObjectManager* Get3DManager() const { return m_p3DManager.get(); }
    bool IsTimerConnected() const { return m_Connection.connected(); }
    // Target of "Sound/SoundManager/Debug/Show".
    bool IsDebugShown() const { return m_bDebugShow; }

    // Folder of the current language's sound files ("Data/Localize/Lang_<code>/"),
    // built in Init; empty when no usable language is known.
    const oxString& GetLocalizationFolder() const { return m_sLocalizationFolder; }
    // Whether the database asks this manager for the folder of localised files.
    bool IsLocalizationInstalled() const { return m_bLocalizationInstalled; }
    // The folder of a language code into folder. An empty code gives an empty folder;
    // a code other than letters, digits, '-' and '_' is logged and refused (false),
    // as it would otherwise steer file paths.
    static bool s_BuildLocalizationFolder(const oxString& language, oxString& folder);

    // Reports "Instance not created" (module "SOUNDBASE") when missing.
    static sdbSoundManager* s_GetInstance();

    // The sound output ("Platform/Sound": auto, sdl or none) the next start hands to the
    // sound library before its driver opens; empty (the default) hands nothing, so the
    // library keeps its own (no device).
    static void s_SetOutput(const oxString& mode);
    static const oxString& s_GetOutput();

private:
    void DestroySubManagers();
    void UninstallLocalization();

    std::unique_ptr<msSoundEngine> m_pEngine;
    std::unique_ptr<sdbSoundStreamManager> m_pStreamManager;
    std::unique_ptr<sdbSound2DObjectManager> m_p2DManager;
    std::unique_ptr<sdbSound3DObjectManager> m_p3DManager;
    boost::signals2::connection m_Connection;
    oxString m_sLocalizationFolder;
    bool m_bLocalizationInstalled = false;
    u8 m_uMutedVolume = E_NO_MUTED_VOLUME;
    bool m_bDebugShow = false;
};
