/*
 * Turns the tunable daylight values into the constants the scattering shaders read. Recompute
 * derives the wavelength coefficients, SetSunDirection the sun's colour and lighting direction,
 * and GetConstants packs both with the tunables for Upload to write by name. The tunables are
 * public and trigger nothing: a new turbidity needs both Recompute and SetSunDirection, a new
 * m_aLambda the first, a new sun intensity or m_aSunLambda the second.
 */
#include "ggScatteringSettings.h"

#include <cmath>

#include "Effect.h"

namespace
{
struct ggScatteringConstant
{
    const char* m_szName;
    u32 m_uWidth;
};
// In upload order.
constexpr ggScatteringConstant s_Constants[] = {
    {"ScatteringDistanceMultiplier", 1},
    {"ScatteringDensity", 1},
    {"ScatteringExtinction", 1},
    {"BetaRPlusBetaM", 3},
    {"HGg", 3},
    {"BetaDashR", 3},
    {"BetaDashM", 3},
    {"OneOverBetaRPlusBetaM", 3},
    {"ScatteringMultipliers", 4},
    {"ScatteringSunColorAndIntensity", 3},
    {"ScatteringSunDir", 3},
    {"HazeHeight", 1},
    {"HazePosition", 1},
    {"HazeColor", 4},
    {"HazeIntensity", 1},
    {"SkyDistance", 1},
    {"OneOverSkyDistance", 1},
    {"TerrainSkyBlendingDistance", 1},
    {"OneOverTerrainSkyBlendingDistance", 1},
    {"ScatteringDistanceMax", 1},
};
// Only the count is checked. Entry i also has to describe what GetConstants puts in out[i], so a
// reordering must be made in both places.
static_assert(sizeof(s_Constants) / sizeof(s_Constants[0]) == ggScatteringSettings::k_ConstantCount,
              "one entry per scattering constant");

constexpr f64 kPi = 3.14159265358979323846;
// Per scattering wavelength (red, green, blue): the Mie factor K.
constexpr f64 kScatterMieK[3] = {0.685, 0.679, 0.67};

// 1 / x, and 0 where x has no finite reciprocal (a zero coefficient scatters nothing).
f32 ScatterReciprocal(f32 x)
{
    const f32 r = 1.0f / x;
    return std::isfinite(r) ? r : 0.0f;
}

f32& ScatterAt(P3f& v, u32 i) { return i == 0 ? v.x : (i == 1 ? v.y : v.z); }
} // namespace

ggScatteringSettings::ggScatteringSettings()
{
    Recompute();
    SetSunDirection(P3f(0.0f, 0.0f, 1.0f));
}

const char* ggScatteringSettings::GetConstantName(u32 index)
{
    return index < k_ConstantCount ? s_Constants[index].m_szName : nullptr;
}

u32 ggScatteringSettings::GetConstantWidth(u32 index)
{
    return index < k_ConstantCount ? s_Constants[index].m_uWidth : 0;
}

void ggScatteringSettings::Recompute()
{
    // The default turbidity of 2 gives 6.578e-17. Below about 0.995 the bracket turns negative,
    // and the Mie terms with it; the lower bound of 1 stays above that, but it is not enforced
    // here.
    const f64 c = ((f64)m_Turbidity.m_fValue * 6.544 - 6.51) * 1e-17;
    const f64 d = c * 0.434;
    const f64 twoPiSq = (2.0 * kPi) * (2.0 * kPi);
    for (u32 i = 0; i < 3; ++i)
    {
        // Wavelengths are held in nanometres, so l is in inverse metres. The fourth power favours
        // short waves: m_BetaR is about 6.96e-6 at 650 and 2.44e-5 at 475, some 3.5 times as much.
        const f64 l = 1.0 / ((f64)m_aLambda[i].m_fValue * 1e-9);
        const f64 l2 = l * l;
        const f64 l4 = l2 * l2;
        ScatterAt(m_BetaR, i) = (f32)(l4 * 1.24150325e-30);
        ScatterAt(m_BetaDashR, i) = (f32)(l4 * 7.4096763e-32);
        ScatterAt(m_BetaDashM, i) = (f32)(l2 * d * twoPiSq * 0.5);
        ScatterAt(m_BetaM, i) = (f32)(l2 * d * kPi * twoPiSq * kScatterMieK[i]);
    }
}

f64 ggScatteringSettings::s_OpticalMass(f64 zenith)
{
    // Past 93.885 degrees the formula's power has a negative base: no light gets through.
    const f64 base = 93.885 - zenith * 180.0 / kPi;
    // Written as a negated test so that a NaN angle also ends here. At a zenith angle of 90
    // degrees the base is 3.885 and the mass about 36.5, against roughly 1 overhead.
    if (!(base > 0.0))
        return 0.0;
    const f64 m = 1.0 / (std::cos(zenith) + 0.15 * std::pow(base, -1.253));
    return std::isfinite(m) && m > 0.0 ? m : 0.0;
}

void ggScatteringSettings::SetSunDirection(const P3f& direction)
{
    // The z of a unit direction is the cosine of its zenith angle; rounding just past 1 would make
    // acos return NaN.
    const f64 cosine = std::fmax(-1.0, std::fmin(1.0, (f64)direction.z));
    const f64 m = s_OpticalMass(std::acos(cosine));
    const f64 beta = 0.04608366 * (f64)m_Turbidity.m_fValue - 0.04586026;
    for (u32 i = 0; i < 3; ++i)
    {
        const f64 lambda = (f64)m_aSunLambda[i].m_fValue * 0.001;
        // No optical mass means no sunlight, hence black. The wavelength test also keeps zero and
        // negative bases out of the powers below.
        if (m <= 0.0 || !(lambda > 0.0))
        {
            ScatterAt(m_SunColor, i) = 0.0f;
            continue;
        }
        // Both losses grow with the optical mass and are stronger for short waves. With the
        // defaults and the sun overhead, red comes to about 88 and blue to about 74.
        const f64 tauR = std::exp(-m * 0.008735 * std::pow(lambda, -4.08));
        const f64 tauA = std::exp(-m * beta * std::pow(lambda, -1.3));
        ScatterAt(m_SunColor, i) = (f32)(tauA * tauR * (f64)m_SunIntensity.m_fValue * 100.0);
    }
    // Only the lighting direction is lowered; the colour above came from the direction as given. A
    // sun at (1, 0, 0) ends up about 6.8 degrees below the horizon.
    P3f lowered(direction.x, direction.y, direction.z - k_SunOffset);
    // A direction that the offset cancels keeps the previous one.
    if (lowered.LengthSq() > 0.0f && std::isfinite(lowered.LengthSq()))
        m_SunDirection = lowered.GetNormalized();
}

void ggScatteringSettings::GetConstants(u32 mode, P4f out[k_ConstantCount]) const
{
    // The Rayleigh and sun size factors are applied here and not in Recompute, so a change to
    // either shows at the next upload.
    const P3f betaRM = m_BetaR * m_Rayleigh.m_fValue + m_BetaM * m_SunSize.m_fValue;
    const f32 g = m_HGg.m_fValue;
    const f32 colour = m_InscatteringColor.m_fValue;
    const f32 sky = m_fSkyDistance;
    const f32 blending = m_SkyBlendingDistance.m_fValue;
    out[0] = P4f(mode == k_ModeObjects ? m_DistanceMultiplier.m_fValue : 1.0f, 0, 0, 0);
    out[1] = P4f(m_Density.m_fValue, 0, 0, 0);
    out[2] = P4f(m_Extinction.m_fValue, 0, 0, 0);
    out[3] = P4f(betaRM, 0.0f);
    // For g = 0.97 the three terms are 0.0591, 1.9409 and 1.94.
    out[4] = P4f(1.0f - g * g, 1.0f + g * g, 2.0f * g, 0.0f);
    out[5] = P4f(m_BetaDashR * m_Rayleigh.m_fValue, 0.0f);
    out[6] = P4f(m_BetaDashM * m_SunSize.m_fValue, 0.0f);
    out[7] = P4f(ScatterReciprocal(betaRM.x), ScatterReciprocal(betaRM.y), ScatterReciprocal(betaRM.z), 0.0f);
    out[8] = P4f(m_uInscattering ? m_Inscattering.m_fValue : 0.0f, 0.138f * colour, 0.113f * colour, 0.08f * colour);
    out[9] = P4f(m_SunColor, 0.0f);
    out[10] = P4f(m_SunDirection, 0.0f);
    // Measured down from the upper bound, so a greater height uploads a smaller value: 100 - 80 =
    // 20 by default. Changing m_fMax therefore changes the picture too.
    out[11] = P4f(m_HazeHeight.m_fMax - m_HazeHeight.m_fValue, 0, 0, 0);
    out[12] = P4f(m_HazePosition.m_fValue, 0, 0, 0);
    out[13] = P4f(m_HazeColor.r / 255.0f, m_HazeColor.g / 255.0f, m_HazeColor.b / 255.0f, m_HazeColor.a / 255.0f);
    out[14] = P4f(m_HazeIntensity.m_fValue, 0, 0, 0);
    out[15] = P4f(sky, 0, 0, 0);
    out[16] = P4f(ScatterReciprocal(sky), 0, 0, 0);
    out[17] = P4f(blending, 0, 0, 0);
    out[18] = P4f(ScatterReciprocal(blending), 0, 0, 0);
    out[19] = P4f(m_fDistanceMax, 0, 0, 0);
}

void ggScatteringSettings::Upload(WrapperDx11::Effect& effect, u32 mode) const
{
    ID3DX11Effect* fx = effect.GetFX();
    if (!fx)
        return;
    P4f constants[k_ConstantCount];
    GetConstants(mode, constants);
    for (u32 i = 0; i < k_ConstantCount; ++i)
    {
        // An effect uses what it needs of the set: the others are not there to be written.
        ID3DX11EffectVariable* variable = fx->GetVariableByName(s_Constants[i].m_szName);
        // The size is in bytes: a width of 3 writes 12 and leaves the fourth float of the P4f out.
        if (variable && variable->IsValid())
            effect.SetRawValue(variable, &constants[i].x, 4 * s_Constants[i].m_uWidth);
    }
}
