/*
 * Loads the listener's tuning values in two steps. Init reads the two placement coefficients from
 * the global settings into members; Start reads the rolloff and doppler factors, mirrors them in
 * members and writes them to the engine's listener. Start needs an engine with a listener, so
 * without one the factor members keep the values they had. Both steps return the result of the
 * clSimpleton method they call.
 */
#include "sdbListenerSettings.h"

#include "cbGlobalSettings.h"
#include "cbSettingDecl.h"
#include "msSoundEngine.h"
#include "msSoundListener.h"
#include "oxLog.h"

namespace
{
// The settings sdbListenerSettings reads.
constexpr cbSettingDecl kListenerSettings[] = {
    cbSettingDecl::F32("Sound/Listener/Coeff", "0.75"),
    cbSettingDecl::F32("Sound/Listener/CinematicCoeff", "800"),
    cbSettingDecl::F32("Sound/Listener/Rolloff_Factor", "1"),
    cbSettingDecl::F32("Sound/Listener/Doppler_Factor", "1"),
};
} // namespace

cbSettingTable sdbListenerSettings::s_GetSettings() { return cbMakeSettingTable(kListenerSettings); }

namespace
{
// A read value of 0 keeps the member as it is, with a warning.
void ReadNonZero(cbGlobalSettings& settings, const cbSettingDecl& setting, f32& member)
{
    // The member is its own fallback: an m_fCoeff of 0.75 stays 0.75 both when nothing is read and
    // when the value read is 0.
    f32 value = 0.0f;
    if (!settings.Read(setting, value))
        return;
    if (value != 0.0f)
        member = value;
    else
        OX_WARNING("SOUNDBASE", "Setting \"%s\" is 0, which is not used: keeping %g", setting.m_szPath, (double)member);
}
} // namespace

bool sdbListenerSettings::Init()
{
    if (cbGlobalSettings* settings = cbGlobalSettings::s_GetInstanceIfAny())
    {
        ReadNonZero(*settings, cbDeclared(kListenerSettings, "Sound/Listener/Coeff"), m_fCoeff);
        ReadNonZero(*settings, cbDeclared(kListenerSettings, "Sound/Listener/CinematicCoeff"), m_fCinematicCoeff);
    }
    return clSimpleton::Init();
}

bool sdbListenerSettings::Start()
{
    const bool ok = clSimpleton::Start();
    msSoundEngine* engine = msSoundEngine::IsKernelInitialized() ? msSoundEngine::GetInstance() : nullptr;
    if (!ok || !engine || !engine->HasSoundListener())
        return ok;
    msSoundListenerParams params;
    msSoundListener* listener = engine->GetSoundListener();
    // The current parameters are fetched first, so that SetParams hands back whatever is not set
    // here unchanged.
    listener->GetParams(params);
    // Unlike the placement coefficients, a stored 0 is taken as it is.
    f32 rolloff = 1.0f, doppler = 1.0f;
    if (cbGlobalSettings* settings = cbGlobalSettings::s_GetInstanceIfAny())
    {
        settings->Read(cbDeclared(kListenerSettings, "Sound/Listener/Rolloff_Factor"), rolloff);
        settings->Read(cbDeclared(kListenerSettings, "Sound/Listener/Doppler_Factor"), doppler);
    }
    m_fRolloffFactor = rolloff;
    m_fDopplerFactor = doppler;
    params.f32RolloffFactor = rolloff;
    params.f32DopplerFactor = doppler;
    listener->SetParams(params);
    return ok;
}
