#pragma once
// Settings of the 3D listener: placement coefficients, and the rolloff and doppler
// factors handed to the engine's listener when sound starts.
#include "clSimpleton.h"
#include "oxTypes.h"

struct cbSettingTable;

class sdbListenerSettings : public clSimpleton
{
public:
    // The settings this class reads, with their defaults.
    static cbSettingTable s_GetSettings();
    // Reads the placement coefficients; 0 or absent keeps the default.
    bool Init() override;
    // Applies the rolloff and doppler factors (1.0 when absent) to the engine's listener.
    bool Start() override;

    f32 m_fCoeff = 0.75f;
    f32 m_fCinematicCoeff = 800.0f; // centimetres between camera and listener
    f32 m_fDopplerFactor = 1.0f;
    f32 m_fRolloffFactor = 1.0f;
};
