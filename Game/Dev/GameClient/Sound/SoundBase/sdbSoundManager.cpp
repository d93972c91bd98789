/*
 * Takes the game's sound through its life cycle. Init creates the engine object if the settings
 * want sound, and the three sub-managers; Ignite connects the frame signal, starts the engine,
 * loads the database and then ignites the sub-managers. From then on the signal calls Update,
 * which passes the frame to the sub-managers and the engine. A null m_pEngine stands for no sound,
 * and the volume, muting, update and SerializeSounds methods test it first. Exit removes the
 * sub-managers before the engine, so that sounds still held are stopped while it exists.
 */
#include "sdbSoundManager.h"

#include <string>

#include "cbGlobalSettings.h"
#include "cbSettingDecl.h"
#include "cloLocalizationManager.h"
#include "cglTimeDesc.h"
#include "cbSave.h"
#include "msSoundWave3D.h"
#include "mpPropertySet.h"
#include "msSoundDatabaseElement.h"
#include "msSoundEngine.h"
#include "oxLog.h"
#include "sdbSound2DObjectManager.h"
#include "sdbSound3DObjectManager.h"
#include "sdbSoundStreamManager.h"
#include "sdbTimerGroup.h"
#include "tfMiles.h"

namespace
{
// The settings sdbSoundManager reads.
constexpr cbSettingDecl kSoundSettings[] = {
    cbSettingDecl::Bool("Sound/SoundManager/UseSound", "1"),
    cbSettingDecl::U8("Sound/MasterVolume", "100"),
};
} // namespace

cbSettingTable sdbSoundManager::s_GetSettings() { return cbMakeSettingTable(kSoundSettings); }

bool sdbSoundManager::s_IsSoundWanted()
{
    bool useSound = true;
    if (cbGlobalSettings* settings = cbGlobalSettings::s_GetInstanceIfAny())
        settings->Read(cbDeclared(kSoundSettings, "Sound/SoundManager/UseSound"), useSound);
    return useSound;
}

namespace
{
const char kDatabase[] = "DATA/Sound/SoundDB.INI";
const char kDebugShow[] = "Sound/SoundManager/Debug/Show";
const char kLocalizationRoot[] = "Data/Localize/Lang_";
const f32 kDistancePriorityFactor = 0.625f;

// The context is the manager pointer that Ignite installed with the callback, so the callback must
// be uninstalled before the manager dies.
std::string LocalizationPrefix(void* context)
{
    return static_cast<const sdbSoundManager*>(context)->GetLocalizationFolder().c_str();
}
} // namespace

sdbSoundManager::sdbSoundManager() = default;

sdbSoundManager::~sdbSoundManager()
{
    // The connected lambda holds this, so the signal is cut before anything is torn down. After
    // Exit these three calls find nothing left to do.
    m_Connection.disconnect();
    UninstallLocalization();
    DestroySubManagers();
}

void sdbSoundManager::UninstallLocalization()
{
    // The database must never call back into a manager that has gone.
    if (m_bLocalizationInstalled)
        msSetSoundLocalizePrefixCallback(nullptr, nullptr);
    m_bLocalizationInstalled = false;
}

bool sdbSoundManager::s_BuildLocalizationFolder(const oxString& language, oxString& folder)
{
    // Emptied first, so that a refused code leaves no earlier folder behind. A code of "en" gives
    // "Data/Localize/Lang_en/".
    folder = oxString();
    if (language.IsEmpty())
        return true;
    if (!cloLocalizationManager::s_IsValidLanguage(language))
    {
        OX_ERROR("SOUNDBASE",
                 "Invalid language <%s> for localised sounds: only letters, digits, '-' and '_' are accepted",
                 language.c_str());
        return false;
    }
    const std::string text = std::string(kLocalizationRoot) + language.c_str() + "/";
    folder = oxString(text.c_str());
    return true;
}

// Each manager gets its Exit before it is deleted. The pointers are null afterwards, so a repeated
// call, such as the destructor's after Exit, does nothing.
void sdbSoundManager::DestroySubManagers()
{
    if (m_pStreamManager)
        m_pStreamManager->Exit();
    m_pStreamManager.reset();
    if (m_p2DManager)
        m_p2DManager->Exit();
    m_p2DManager.reset();
    if (m_p3DManager)
        m_p3DManager->Exit();
    m_p3DManager.reset();
}

sdbSoundManager* sdbSoundManager::s_GetInstance()
{
    OX_ASSERT(ms_pInstance, "SOUNDBASE", "Instance not created");
    return static_cast<sdbSoundManager*>(ms_pInstance);
}

// The null checks let a second Init keep the engine and managers that already exist instead of
// replacing them.
bool sdbSoundManager::Init()
{
    bool ok = cmDomainManager::Init();
    if (s_IsSoundWanted() && !m_pEngine)
        m_pEngine = std::make_unique<msSoundEngine>();
    // Made whether or not sound is on: Ignite drops them when there is no engine.
    mpPropertyTree& properties = GetOwnPropertySet();
    if (!m_p2DManager)
    {
        m_p2DManager = std::make_unique<sdbSound2DObjectManager>();
        // The call stands to the left of &&, so it runs even if an earlier step has failed; the
        // other results are gathered the same way.
        ok = m_p2DManager->Init() && ok;
    }
    if (!m_pStreamManager)
    {
        m_pStreamManager = std::make_unique<sdbSoundStreamManager>();
        ok = m_pStreamManager->Setup(&properties) && ok;
    }
    if (!m_p3DManager)
    {
        m_p3DManager = std::make_unique<sdbSound3DObjectManager>();
        ok = m_p3DManager->Setup(&properties) && ok;
    }
    msSoundWave3D::SetDistancePriorityFactor(kDistancePriorityFactor);
    properties.AddVariable(kDebugShow, &m_bDebugShow, 0, "");
    oxString language;
    if (const cloLocalizationManager* localization = cloLocalizationManager::s_FindInstance())
        language = oxString(localization->GetLanguage().c_str());
    // A refused code does not make Init fail: the folder stays empty, and Ignite then installs no
    // prefix callback.
    s_BuildLocalizationFolder(language, m_sLocalizationFolder);
    return ok;
}

// Returns the base result when sound is off, and false when the engine does not start or the base
// fails. Otherwise the result is that of the three sub-managers together.
bool sdbSoundManager::Ignite(const cmIgniteContext& context)
{
    const bool base = cmDomainManager::Ignite(context);
    if (!m_pEngine)
    {
        DestroySubManagers();
        return base;
    }
    // Connected before the start: Stop and Exit break it whether or not the start works.
    if (!m_Connection.connected())
        m_Connection = sdbConnectInGroup(context.m_pFirstSignal, sdbTIMER_GROUP,
                                         [this](const cglTimeDesc& desc) { Update(desc); });

    msSoundEngineInitParams params;
    params.s32Unused = 2;
    params.u32OutputRate = 22050;
    params.s32OutputBits = 16;
    params.strRedistDirectory = "Miles";
    params.bUnusedFlag = true;
    params.bPreference = false;
    cbGlobalSettings* settings = cbGlobalSettings::s_GetInstanceIfAny();
    if (!s_GetOutput().IsEmpty())
        tfMilesSetOutput(s_GetOutput().c_str());
    // The engine's Init runs even if the base failed, but either failure drops the engine.
    if (!(m_pEngine->Init(params) && base))
    {
        // The sub-managers stay: without an engine they ignore every request.
        m_pEngine.reset();
        // An absent switch is stored as off, so the tree tells that sound did not start.
        if (settings)
            settings->GetBoolOrAdd(cbDeclared(kSoundSettings, "Sound/SoundManager/UseSound").m_szPath, false);
        return false;
    }
    if (msSoundEngine::IsKernelInitialized())
    {
        m_pEngine->LoadDataBase(kDatabase, false);
        // Without a language localised sounds keep their plain file names.
        if (!m_sLocalizationFolder.IsEmpty())
        {
            msSetSoundLocalizePrefixCallback(&LocalizationPrefix, this);
            m_bLocalizationInstalled = true;
        }
    }
    u8 volume = 100;
    if (settings)
        settings->Read(cbDeclared(kSoundSettings, "Sound/MasterVolume"), volume);
    bool ok = true;
    // The sub-managers come after the engine start and LoadDataBase, because their Ignite applies
    // volumes: the 2D level goes to the engine, the 3D level to its database.
    ok = m_p3DManager->Ignite(context) && ok;
    ok = m_p2DManager->Ignite(context) && ok;
    ok = m_pStreamManager->Ignite(context) && ok;
    // Values above 100 are cut, so a stored 140 becomes 100.
    m_pEngine->SetMasterVolume(volume > 100 ? 100 : volume);
    return ok;
}

bool sdbSoundManager::Stop()
{
    // Stop ends the frame calls but keeps the engine, the sub-managers and the localisation
    // callback; these go in Exit.
    m_Connection.disconnect();
    if (m_p3DManager)
        m_p3DManager->Stop();
    if (m_p2DManager)
        m_p2DManager->Stop();
    if (m_pStreamManager)
        m_pStreamManager->Stop();
    return cmDomainManager::Stop();
}

bool sdbSoundManager::Exit()
{
    m_Connection.disconnect();
    UninstallLocalization();
    DestroySubManagers();
    const bool ok = cmDomainManager::Exit();
    // The engine goes last, after the sub-managers and the base have finished with it. The saved
    // volume is cleared too, as it belonged to this engine.
    m_pEngine.reset();
    m_uMutedVolume = E_NO_MUTED_VOLUME;
    return ok;
}

void sdbSoundManager::Update(const cglTimeDesc& timeDesc)
{
    if (!m_pEngine)
        return;
    // Fades go on while the game is paused; everything else waits.
    if (m_pStreamManager)
        m_pStreamManager->Update(timeDesc);
    if (timeDesc.m_bPaused)
        return;
    if (m_p3DManager)
        m_p3DManager->Update(timeDesc);
    if (m_p2DManager)
        m_p2DManager->Update(timeDesc);
    // The engine advances by game time, after the 2D manager has dropped its finished sounds.
    m_pEngine->Update(timeDesc.m_fGameDeltaTime);
}

void sdbSoundManager::UpdateListener(const f32*, const f32*)
{
    if (!m_pEngine)
        return;
}

void sdbSoundManager::SetMuted(bool muted)
{
    if (!m_pEngine)
        return;
    if (muted)
    {
        // Only the first mute saves. At volume 80 it stores 80 and sets 0; a second one would
        // otherwise store that 0 and lose the 80. Unmuting sets 80 again and puts back the marker
        // 255, which lies outside the 0 to 100 range of real volumes.
        if (m_uMutedVolume == E_NO_MUTED_VOLUME)
        {
            m_uMutedVolume = m_pEngine->GetMasterVolume();
            m_pEngine->SetMasterVolume(0);
        }
    }
    else if (m_uMutedVolume != E_NO_MUTED_VOLUME)
    {
        m_pEngine->SetMasterVolume(m_uMutedVolume);
        m_uMutedVolume = E_NO_MUTED_VOLUME;
    }
}

u8 sdbSoundManager::GetMasterVolume() const { return m_pEngine ? m_pEngine->GetMasterVolume() : 0; }

void sdbSoundManager::SetMasterVolume(u8 volume)
{
    if (!m_pEngine)
        return;
    m_pEngine->SetMasterVolume(volume > 100 ? 100 : volume);
}

bool sdbSoundManager::SceneSerialize(oxStreamIO& stream, cbSave& save)
{
    // The tag lives until the return, so the base class's data falls inside its scope.
    cbSerializeTag tag(stream, 0);
    return cmDomainManager::SceneSerialize(stream, save);
}

bool sdbSoundManager::SerializeSounds(oxStreamIO& stream, cbSave& save)
{
    // Without an engine the stream is left untouched and this counts as success. With one, the
    // order of the managers fixes the order of their data in the stream, so reading and writing
    // must both keep it.
    if (!m_pEngine)
        return true;
    bool ok = true;
    if (m_p3DManager)
        ok = m_p3DManager->SerializeSounds(stream, save) && ok;
    if (m_p2DManager)
        ok = m_p2DManager->SerializeSounds(stream, save) && ok;
    if (m_pStreamManager)
        ok = m_pStreamManager->SerializeSounds(stream, save) && ok;
    return ok;
}

namespace
{
// A local static is built on first use, so the mode can be set before a manager exists and
// regardless of the order in which globals are initialised.
oxString& OutputMode()
{
    static oxString s_Mode;
    return s_Mode;
}
} // namespace

void sdbSoundManager::s_SetOutput(const oxString& mode) { OutputMode() = mode; }

const oxString& sdbSoundManager::s_GetOutput() { return OutputMode(); }
