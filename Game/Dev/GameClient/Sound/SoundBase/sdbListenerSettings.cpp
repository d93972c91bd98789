#include "sdbListenerSettings.h"

#include "cbGlobalSettings.h"
#include "msSoundEngine.h"
#include "msSoundListener.h"

bool sdbListenerSettings::Init()
{
    if (cbGlobalSettings* settings = cbGlobalSettings::s_GetInstanceIfAny())
    {
        f32 value = 0.0f;
        if (settings->GetFloat("Sound/Listener/Coeff", value) && value != 0.0f)
            m_fCoeff = value;
        value = 0.0f;
        if (settings->GetFloat("Sound/Listener/CinematicCoeff", value) && value != 0.0f)
            m_fCinematicCoeff = value;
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
    listener->GetParams(params);
    f32 rolloff = 1.0f, doppler = 1.0f;
    if (cbGlobalSettings* settings = cbGlobalSettings::s_GetInstanceIfAny())
    {
        settings->GetFloat("Sound/Listener/Rolloff_Factor", rolloff);
        settings->GetFloat("Sound/Listener/Doppler_Factor", doppler);
    }
    m_fRolloffFactor = rolloff;
    m_fDopplerFactor = doppler;
    params.f32RolloffFactor = rolloff;
    params.f32DopplerFactor = doppler;
    listener->SetParams(params);
    return ok;
}
