#pragma once
// The daylight-scattering inputs shared by the sky dome and every scattered object: tunable
// values (each with the bounds the property views show), the Rayleigh and Mie coefficients
// derived from them per wavelength, the sun colour seen through the atmosphere and the sun
// direction the shaders light from. The night-and-day manager copies the day state in; the
// upload writes the effect variables, for scattered objects (mode 0) or for the dome (mode 2).
#include "mmPnt.h"
#include "mpColor.h"
#include "oxRefCounted.h"
#include "oxTypes.h"

namespace WrapperDx11
{
class Effect;
}

// A value with the bounds the property views offer; nothing clamps to them.
struct ggTunable
{
    f32 m_fValue;
    f32 m_fMin;
    f32 m_fMax;
};

class ggScatteringSettings : public oxRefCounted
{
public:
    enum : u32
    {
        k_ConstantCount = 20,
        k_ModeObjects = 0,
        k_ModeSky = 2,
    };
    static constexpr f32 k_SunOffset = 0.12f;

    ggScatteringSettings();

    // BetaR, BetaDashR, BetaM and BetaDashM of the three scattering wavelengths, from the
    // turbidity.
    void Recompute();
    // The sun colour through the relative optical mass of the direction's zenith angle, and the
    // shader's sun direction: the direction lowered by 0.12 and normalised.
    void SetSunDirection(const P3f& direction);
    // The constants in upload order (each of GetConstantWidth floats) for that mode.
    void GetConstants(u32 mode, P4f out[k_ConstantCount]) const;
    // Writes every constant the effect declares, by name, in upload order.
    void Upload(WrapperDx11::Effect& effect, u32 mode) const;
    static const char* GetConstantName(u32 index);
    static u32 GetConstantWidth(u32 index);
    // The relative optical mass of a zenith angle in radians; 0 where the formula has no value.
    static f64 s_OpticalMass(f64 zenith);

    u8 m_uInscattering = 1;
    ggTunable m_HGg = {0.97f, 0.5f, 0.99f};
    ggTunable m_Inscattering = {1.0f, 0.0f, 1.0f};
    ggTunable m_Rayleigh = {0.5f, 0.0f, 3.0f};
    ggTunable m_SunSize = {0.0001f, 0.0f, 0.0001f};
    ggTunable m_SunIntensity = {1.0f, 0.0f, 1.0f};
    ggTunable m_Turbidity = {2.0f, 1.0f, 10.0f};
    ggTunable m_DistanceMultiplier = {1.0f, 0.0f, 10.0f};
    ggTunable m_Extinction = {1.0f, 0.0f, 2.0f};
    ggTunable m_Density = {1.0f, 0.0f, 2.0f};
    ggTunable m_InscatteringColor = {1.0f, 0.0f, 2.0f};
    ggTunable m_aLambda[3] = {{650.0f, 450.0f, 850.0f}, {570.0f, 370.0f, 770.0f}, {475.0f, 275.0f, 675.0f}};
    ggTunable m_aSunLambda[3] = {{650.0f, 0.0f, 800.0f}, {570.0f, 0.0f, 800.0f}, {475.0f, 0.0f, 800.0f}};
    ggTunable m_HazeHeight = {80.0f, 70.0f, 100.0f};
    ggTunable m_HazePosition = {0.0f, -0.2f, 0.2f};
    ggTunable m_HazeIntensity = {0.5f, 0.0f, 2.0f};
    ggTunable m_SkyBlendingDistance = {12000.0f, 0.0f, 16000.0f};
    mgColor m_HazeColor = mgColor(255, 255, 255, 255);
    P3f m_BetaR, m_BetaDashR, m_BetaM, m_BetaDashM;
    P3f m_SunColor;
    P3f m_SunDirection = P3f(0.0f, 0.0f, 1.0f);
    f32 m_fSkyDistance = 7000.0f;
    f32 m_fDistanceMax = 3000000.0f;
};
typedef oxRefPtr<ggScatteringSettings> ggScatteringSettingsPtr;
