/*
 * Holds 3D sound objects by name and owns the listener settings. Setup creates those settings and
 * publishes their four values as variables of the property set; Ignite starts them and applies the
 * 3D volume; Stop shuts them down, and Exit removes the variables and destroys them. The variables
 * point at members of the settings object, so they must be removed while it still exists. Requests
 * by name go through the templates shared with the 2D manager.
 */
#include "sdbSound3DObjectManager.h"

#include "cbGlobalSettings.h"
#include "cbSettingDecl.h"
#include "mpPropertySet.h"
#include "msSoundDatabase.h"
#include "sdbListenerSettings.h"
#include "sdbNamedSoundObjects.h"
#include "sdbSoundObject.h"

namespace
{
// The settings sdbSound3DObjectManager reads.
constexpr cbSettingDecl kSound3DSettings[] = {
    cbSettingDecl::U8("Sound/Sound3D/Volume", "100"),
};
} // namespace

cbSettingTable sdbSound3DObjectManager::s_GetSettings() { return cbMakeSettingTable(kSound3DSettings); }

namespace named = sdbNamedSoundObjects;

namespace
{

// Ties a property path to a member of sdbListenerSettings. Setup and ForgetProperties both walk
// the table, so a new row is added and removed without further code.
struct ListenerVariable
{
    const char* m_szPath;
    f32 sdbListenerSettings::*m_pMember;
    const char* m_szHelp;
};
const ListenerVariable kListenerVariables[] = {
    {"Sound/Listener/Coeff", &sdbListenerSettings::m_fCoeff,
     "0.0 => listener is on the camera\n1.0 => listener is on the camera target"},
    {"Sound/Listener/CinematicCoeff", &sdbListenerSettings::m_fCinematicCoeff,
     "Distance between the camera and the Listener (centimeters)"},
    {"Sound/Listener/Doppler_Factor", &sdbListenerSettings::m_fDopplerFactor, nullptr},
    {"Sound/Listener/Rolloff_Factor", &sdbListenerSettings::m_fRolloffFactor, nullptr},
};
} // namespace

sdbSound3DObjectManager::sdbSound3DObjectManager() = default;

sdbSound3DObjectManager::~sdbSound3DObjectManager()
{
    // The order matters: ForgetProperties removes the variables only while m_pListener is set.
    // After Exit both calls find null pointers and do nothing.
    m_Objects.clear();
    ForgetProperties();
    DestroyListener();
}

bool sdbSound3DObjectManager::Setup(mpPropertyTree* propertySet)
{
    const bool ok = Init();
    m_pListener = std::make_unique<sdbListenerSettings>();
    // Init has to run before the variables are added, so that they show the values read from the
    // settings.
    m_pListener->Init();
    m_pPropertySet = propertySet;
    if (m_pPropertySet)
        for (const ListenerVariable& variable : kListenerVariables)
            m_pPropertySet->AddVariable(variable.m_szPath, &(m_pListener.get()->*variable.m_pMember), 0,
                                        variable.m_szHelp);
    return ok;
}

bool sdbSound3DObjectManager::Ignite(const cmIgniteContext& context)
{
    const bool ok = cmBaseManager::Ignite(context);
    // Without a preceding Setup there are no listener settings, and Ignite returns false although
    // the volume is still applied.
    const bool listener = m_pListener && m_pListener->Start();
    u8 volume = 100;
    if (cbGlobalSettings* settings = cbGlobalSettings::s_GetInstanceIfAny())
        settings->Read(cbDeclared(kSound3DSettings, "Sound/Sound3D/Volume"), volume);
    SetVolume(volume);
    return ok && listener;
}

bool sdbSound3DObjectManager::Stop()
{
    // The settings object is shut down but kept, so the published variables stay valid until Exit.
    if (m_pListener)
        m_pListener->Shutdown();
    return cmBaseManager::Stop();
}

void sdbSound3DObjectManager::DestroyListener()
{
    if (!m_pListener)
        return;
    if (m_pListener->GetInternalState() == clSimpleton::EState_STAGE2)
        m_pListener->Shutdown();
    // The state is read again here, so settings that Shutdown has just brought down to STAGE1 are
    // destroyed in the same call, as are those that Stop had shut down earlier.
    if (m_pListener->GetInternalState() == clSimpleton::EState_STAGE1)
        m_pListener->Destroy();
    m_pListener.reset();
}

void sdbSound3DObjectManager::ForgetProperties()
{
    // The variables point into the listener settings, which go with them.
    if (m_pPropertySet && m_pListener)
        for (const ListenerVariable& variable : kListenerVariables)
            m_pPropertySet->RemovePath(variable.m_szPath);
    m_pPropertySet = nullptr;
}

bool sdbSound3DObjectManager::Exit()
{
    ForgetProperties();
    DestroyListener();
    return cmBaseManager::Exit();
}

void sdbSound3DObjectManager::SetVolume(u8 volume)
{
    msSoundEngine* engine = named::Engine();
    if (!engine)
        return;
    // The base class gets the level even when the engine has no database to pass it on to.
    sdbSoundObjectManager::SetVolume(volume);
    // The database applies it to every 3D sound of its playing area.
    if (msSoundDatabase* db = engine->GetDataBase())
        db->Set3DVolume(volume);
}

// An object counts as playing as long as it is in the list; its own state is not asked.
bool sdbSound3DObjectManager::IsSoundPlaying(const char* name) { return named::IsPlaying(m_Objects, name); }
void sdbSound3DObjectManager::PlaySound(const char* name) { named::Play(m_Objects, name, m_uVolume); }
void sdbSound3DObjectManager::PauseSound(const char* name) { named::Pause(m_Objects, name); }
void sdbSound3DObjectManager::ResumeSound(const char* name) { named::Resume(m_Objects, name); }
void sdbSound3DObjectManager::StopSound(const char* name) { named::StopFirst(m_Objects, name); }
