// The scattering record's coefficients, sun colour and upload; the dome's segment caps, world
// matrix and cube-map blend over the day; the sky manager's environments, selection, scattering
// define and falling-star timer.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <unistd.h>
#include <string>
#include <vector>

#include "Effect.h"
#include "Shader.h"
#include "TestSupport/tfTestSupport.h"
#include "ggShaderSettings.h"
#include "ggSkyManager.h"
#include "mgShaderTestFixture.h"
#include "ndManager.h"
#include "oxMem.h"
#include "oxStringMap.h"
#include "psManager.h"
#include "shdFXMacro.h"

namespace
{
// Expected values are worked out in f64, so the difference a check measures comes almost wholly
// from the f32 values stored in the record.
constexpr f64 kPi = 3.14159265358979323846;

// Matches a fragment of the message rather than the whole text, so a test fixes only the phrase
// that identifies the error and not the path or numbers around it.
size_t Errors(const tfRecordingLog& log, const char* part)
{
    return log.CountIf(
        [&](const auto& r) { return r.m_iType == oxLogType_ERROR && r.m_sText.find(part) != std::string::npos; });
}

// The ratio is compared with 1 because the coefficients are tiny: BetaR for 650 nm is about 7e-6,
// where an absolute tolerance of 1e-6 would hide a large relative error. The expected value must
// not be 0.
void ExpectRelative(f64 expected, f64 actual, const char* what)
{
    EXPECT_NEAR(1.0, actual / expected, 1e-6) << what << ": " << actual << " for " << expected;
}

// ---- scattering --------------------------------------------------------------------------

TEST(Scattering, TheCoefficientsFollowTheTurbidityAndTheWavelengths)
{
    ggScatteringSettings s;
    s.m_Turbidity.m_fValue = 2.0f;
    s.Recompute();
    const f64 c = (2.0 * 6.544 - 6.51) * 1e-17;
    // With turbidity 2 the factor is 2 x 6.544 - 6.51 = 6.578, times 1e-17. This checks the test's
    // own constant before the expectations below are built on it.
    EXPECT_NEAR(6.578e-17, c, 1e-25);
    const f64 lambdas[3] = {650e-9, 570e-9, 475e-9};
    const f64 k[3] = {0.685, 0.679, 0.67};
    const f32 dashM[3] = {s.m_BetaDashM.x, s.m_BetaDashM.y, s.m_BetaDashM.z};
    const f32 m[3] = {s.m_BetaM.x, s.m_BetaM.y, s.m_BetaM.z};
    const f32 r[3] = {s.m_BetaR.x, s.m_BetaR.y, s.m_BetaR.z};
    const f32 dashR[3] = {s.m_BetaDashR.x, s.m_BetaDashR.y, s.m_BetaDashR.z};
    for (u32 i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        // l is the reciprocal of the wavelength in metres, so l squared is the 1/lambda^2 of the
        // two M terms and l to the fourth the 1/lambda^4 of the two R terms. Blue at 475 nm
        // therefore gets (650/475)^4, about 3.5 times the BetaR of red.
        const f64 l = 1.0 / lambdas[i];
        ExpectRelative(l * l * c * 0.434 * (2 * kPi) * (2 * kPi) * 0.5, dashM[i], "BetaDashM");
        // BetaM differs from BetaDashM by the factor 2 x pi x k, which is about 4.3 for red with k
        // = 0.685. That is why k enters here and not in the line above.
        ExpectRelative(l * l * c * 0.434 * kPi * (2 * kPi) * (2 * kPi) * k[i], m[i], "BetaM");
        ExpectRelative(l * l * l * l * 1.24150325e-30, r[i], "BetaR");
        ExpectRelative(l * l * l * l * 7.4096763e-32, dashR[i], "BetaDashR");
    }
    // A thicker air scatters more; a longer red wavelength less.
    const f32 before = s.m_BetaDashM.x;
    s.m_Turbidity.m_fValue = 4.0f;
    // The record holds its wavelengths in nanometres, while the formulas of this test use metres:
    // 700 here is 700e-9 below. The derived coefficients are read only after the Recompute that
    // follows.
    s.m_aLambda[0].m_fValue = 700.0f;
    s.Recompute();
    ExpectRelative((4.0 * 6.544 - 6.51) * 1e-17 * 0.434 * (2 * kPi) * (2 * kPi) * 0.5 / (700e-9 * 700e-9),
                   s.m_BetaDashM.x, "BetaDashM at 700 nm");
    // The two changes pull in opposite directions. Turbidity 4 raises the factor from 6.578 to
    // 19.666, about 2.99 times, and the longer wavelength multiplies by (650/700)^2 = 0.862, so
    // the result is still about 2.58 times the earlier one.
    EXPECT_GT(s.m_BetaDashM.x, before);
}

// The sun colour through the optical mass of the zenith angle; the shader's sun is the course's
// direction lowered by 0.12; a sun past the horizon's reach gives a black, finite colour.
TEST(Scattering, TheSunColourAndDirectionFollowTheSunCourse)
{
    // A unit vector whose z of 0.6 is the cosine of the zenith angle, about 53.13 degrees. The
    // optical mass is then about 1.66, against almost exactly 1 overhead.
    const P3f low = P3f(0.8f, 0.0f, 0.6f);
    const struct
    {
        const char* m_szCase;
        P3f m_Direction;
        // The value 0 is a marker for the row without light and not a mass the formula could
        // return.
        f64 m_fMass; // 0: no light
        P3f m_Shader;
    } rows[] = {
        {"overhead", P3f(0, 0, 1), 1.0 / (1.0 + 0.15 * std::pow(93.885, -1.253)), P3f(0, 0, 1)},
        {"low", low, 1.0 / (0.6 + 0.15 * std::pow(93.885 - std::acos(0.6) * 180.0 / kPi, -1.253)),
         P3f(0.8f, 0.0f, 0.48f).GetNormalized()},
        {"below the horizon", P3f(0, 0.6f, -0.8f), 0.0, P3f(0, 0.6f, -0.92f).GetNormalized()},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_szCase);
        ggScatteringSettings s;
        s.SetSunDirection(row.m_Direction);
        // The lowered direction is normalised again: (0.8, 0, 0.6) becomes (0.8, 0, 0.48), of
        // length 0.933, and is stored as about (0.857, 0, 0.514). Straight overhead only the
        // length changes, so that direction stays (0, 0, 1).
        EXPECT_NEAR(row.m_Shader.x, s.m_SunDirection.x, 1e-6f);
        EXPECT_NEAR(row.m_Shader.y, s.m_SunDirection.y, 1e-6f);
        EXPECT_NEAR(row.m_Shader.z, s.m_SunDirection.z, 1e-6f);
        // The 2.0 is the turbidity. The test never sets it, so these expectations depend on a new
        // record starting with turbidity 2 and with the three wavelengths listed below, here in
        // micrometres.
        const f64 beta = 0.04608366 * 2.0 - 0.04586026;
        const f64 lambdas[3] = {0.65, 0.57, 0.475};
        const f32 colour[3] = {s.m_SunColor.x, s.m_SunColor.y, s.m_SunColor.z};
        for (u32 i = 0; i < 3; ++i)
        {
            // Checked before the value because of the row below the horizon: its zenith angle is
            // about 143 degrees, 93.885 - 143 is negative, and a negative base with the exponent
            // -1.253 gives NaN.
            ASSERT_TRUE(std::isfinite(colour[i]));
            const f64 m = row.m_fMass;
            // Mass 0 needs its own branch. Put into the formula it would make both exponentials 1
            // and expect full light of 100 instead of black.
            const f64 expected = m == 0.0 ? 0.0
                                          : std::exp(-m * 0.008735 * std::pow(lambdas[i], -4.08)) *
                                                std::exp(-m * beta * std::pow(lambdas[i], -1.3)) * 100.0;
            EXPECT_NEAR(expected, colour[i], 1e-4) << i;
        }
    }
    // The argument is the zenith angle and not its cosine: 0 means straight up, where the air path
    // is shortest and the mass is just under 1.
    EXPECT_NEAR(1.0 / (1.0 + 0.15 * std::pow(93.885, -1.253)), ggScatteringSettings::s_OpticalMass(0.0), 1e-12);
}

// What the dome and the scattered objects receive: the dome's distance multiplier is 1, the
// objects' the record's; the derived values as the upload composes them.
TEST(Scattering, TheUploadComposesTheDerivedValuesPerMode)
{
    ggScatteringSettings s;
    s.m_DistanceMultiplier.m_fValue = 3.0f;
    s.m_HGg.m_fValue = 0.9f;
    s.m_Rayleigh.m_fValue = 2.0f;
    s.m_InscatteringColor.m_fValue = 2.0f;
    // The third channel is 51 so that the upload's division by 255 gives exactly the 0.2 expected
    // of HazeColor.z further down.
    s.m_HazeColor = mgColor(255, 0, 51, 255);
    s.m_fSkyDistance = 16000.0f;
    P4f objects[ggScatteringSettings::k_ConstantCount];
    P4f sky[ggScatteringSettings::k_ConstantCount];
    s.GetConstants(ggScatteringSettings::k_ModeObjects, objects);
    s.GetConstants(ggScatteringSettings::k_ModeSky, sky);
    // Finds a constant by name, so the checks do not depend on the order of the upload. An unknown
    // name fails the test but still returns index 0, which keeps the array access in range.
    auto at = [](const char* name) {
        for (u32 i = 0; i < ggScatteringSettings::k_ConstantCount; ++i)
            if (std::string(ggScatteringSettings::GetConstantName(i)) == name)
                return i;
        ADD_FAILURE() << name;
        return 0u;
    };
    EXPECT_EQ(3.0f, objects[at("ScatteringDistanceMultiplier")].x);
    EXPECT_EQ(1.0f, sky[at("ScatteringDistanceMultiplier")].x);
    // For g = 0.9 these are the terms of the Henyey-Greenstein phase function: 1 - g^2 = 0.19, 1 +
    // g^2 = 1.81 and 2g = 1.8.
    const P4f hg = sky[at("HGg")];
    EXPECT_FLOAT_EQ(1.0f - 0.81f, hg.x);
    EXPECT_FLOAT_EQ(1.81f, hg.y);
    EXPECT_FLOAT_EQ(1.8f, hg.z);
    const P4f sum = sky[at("BetaRPlusBetaM")];
    // The Rayleigh multiplier scales only the R part and the sun size only the M part. Both are
    // applied while the constants are composed; the coefficients in the record stay unscaled.
    EXPECT_FLOAT_EQ(s.m_BetaR.x * 2.0f + s.m_BetaM.x * s.m_SunSize.m_fValue, sum.x);
    EXPECT_FLOAT_EQ(1.0f / sum.y, sky[at("OneOverBetaRPlusBetaM")].y);
    EXPECT_FLOAT_EQ(s.m_BetaDashR.z * 2.0f, sky[at("BetaDashR")].z);
    const P4f multipliers = sky[at("ScatteringMultipliers")];
    EXPECT_FLOAT_EQ(1.0f, multipliers.x);
    EXPECT_FLOAT_EQ(0.276f, multipliers.y);
    EXPECT_FLOAT_EQ(0.16f, multipliers.w);
    EXPECT_FLOAT_EQ(20.0f, sky[at("HazeHeight")].x);
    EXPECT_FLOAT_EQ(0.2f, sky[at("HazeColor")].z);
    EXPECT_FLOAT_EQ(1.0f / 16000.0f, sky[at("OneOverSkyDistance")].x);
    EXPECT_FLOAT_EQ(3000000.0f, sky[at("ScatteringDistanceMax")].x);
    // No inscattering: the first multiplier is 0; a zero coefficient has no reciprocal.
    s.m_uInscattering = 0;
    // With both multipliers at 0 the sum BetaR + BetaM is 0 in each channel. The reciprocal must
    // then be uploaded as 0, since a division would send infinity to the shader. No Recompute is
    // needed for the change to take effect.
    s.m_Rayleigh.m_fValue = 0.0f;
    s.m_SunSize.m_fValue = 0.0f;
    s.GetConstants(ggScatteringSettings::k_ModeSky, sky);
    EXPECT_EQ(0.0f, sky[at("ScatteringMultipliers")].x);
    EXPECT_EQ(0.0f, sky[at("OneOverBetaRPlusBetaM")].x);
}

// ---- dome --------------------------------------------------------------------------------

TEST(SkyDome, SlicesAndStacksAreCappedAt127)
{
    ggSkyDome dome;
    // 127 and 128 sit on either side of the limit. One dome serves all rows, so 40 following 127
    // also shows that a capped value does not stick.
    for (const auto& row : std::vector<std::pair<u32, u32>>{{500, 127}, {127, 127}, {40, 40}, {128, 127}})
    {
        dome.SetSlices(row.first);
        dome.SetStacks(row.first);
        EXPECT_EQ(row.second, dome.GetSlices()) << row.first;
        EXPECT_EQ(row.second, dome.GetStacks()) << row.first;
    }
}

// The unit pole (0, 0, 1) lands 2000 units from the eye for the argument 1000, so the matrix
// scales by twice that argument.
TEST(SkyDome, TheWorldMatrixTurnsThePoleToTheSunAndCentresOnTheEye)
{
    const P3f eye(100.0f, -20.0f, 300.0f);
    for (const P3f& sun : {P3f(0, 0, 1), P3f(0.6f, 0.0f, 0.8f), P3f(0.0f, -0.6f, 0.8f), P3f(-0.36f, 0.48f, 0.8f)})
    {
        const mmMatrix44 world = ggSkyDome::s_WorldMatrix(sun, 1000.0f, eye);
        P3f pole;
        mmMatrix44::TransformPoint(pole, world, P3f(0.0f, 0.0f, 1.0f));
        const P3f toPole = (pole - eye) * (1.0f / 2000.0f);
        EXPECT_NEAR(2000.0f, (pole - eye).Length(), 0.05f);
        // The absolute value accepts the pole pointing at the sun or exactly away from it; what is
        // fixed is that the axis lies along the sun's direction.
        EXPECT_NEAR(1.0f, std::fabs(toPole.Dot(sun)), 1e-4f) << sun.x << "," << sun.y << "," << sun.z;
        // Elements 12 to 14 hold the translation, which must equal the eye exactly for the dome to
        // stay centred on the camera.
        EXPECT_EQ(eye.x, world.m[12]);
        EXPECT_EQ(eye.z, world.m[14]);
    }
}

class SkyDomeBlend : public ::testing::Test
{
protected:
    // Nine keys are the fewest the blend accepts.
    SkyDomeBlend() { m_Sequence.BuildDefault(9, ndManager::kDefaultNightStart, ndManager::kDefaultNightEnd); }
    // Keys store their time as a fraction of the day, so the factor 180 turns it into seconds of
    // the 180 s day used by these tests.
    f32 K(u32 i) const { return m_Sequence.GetTrack().m_Keys[i].m_fTime * 180.0f; }
    // The smoothstep curve: 0 and 1 map to themselves and 0.5 stays 0.5, while 0.25 becomes 0.0625
    // x 2.5 = 0.15625.
    static f32 Smooth(f32 x) { return x * x * (3.0f - 2.0f * x); }

    ndSequence m_Sequence;
    tfRecordingLog m_Log;
};

// The two cube maps and the factor over the default day of 180 s.
TEST_F(SkyDomeBlend, TheDayBlendsDaySunsetNightSunriseAndBack)
{
    // The last two rows fix the wrap over midnight. Time 5 counts as 12.5 s into the blend, so K7
    // lies at 180 + 5 - 12.5 = 172.5 s, and the 37.5 s blend ends at 30 s of the next day. The
    // factor there is Smooth(1/3), about 0.259.
    const struct
    {
        const char* m_szCase;
        f32 m_fTime;
        f32 m_fFactor;
        ggESkyCube m_eFirst, m_eSecond;
    } rows[] = {
        {"K1", K(1), 0.0f, ggESkyCube_DAY, ggESkyCube_SUNSET},
        {"between K1 and K3", (K(1) + K(3)) / 2.0f, 0.5f, ggESkyCube_DAY, ggESkyCube_SUNSET},
        {"K3", K(3), 1.0f, ggESkyCube_DAY, ggESkyCube_SUNSET},
        {"between K3 and K4", K(3) + (K(4) - K(3)) * 0.25f, Smooth(0.25f), ggESkyCube_SUNSET, ggESkyCube_NIGHT},
        {"between K4 and K6", (K(4) + K(6)) / 2.0f, 0.0f, ggESkyCube_NIGHT, ggESkyCube_NONE},
        {"just after K4", K(4) + 0.01f, 0.0f, ggESkyCube_NIGHT, ggESkyCube_NONE},
        {"K6", K(6), 0.0f, ggESkyCube_NIGHT, ggESkyCube_SUNRISE},
        {"across midnight, after", K(7) + 3.0f, Smooth(3.0f / 37.5f), ggESkyCube_SUNRISE, ggESkyCube_DAY},
        {"across midnight, t = 5", 5.0f, Smooth(12.5f / 37.5f), ggESkyCube_SUNRISE, ggESkyCube_DAY},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_szCase);
        ggSkyCubeBlend blend;
        ASSERT_TRUE(ggSkyDome::s_CubeBlend(row.m_fTime, 180.0f, m_Sequence.GetTrack(), blend));
        EXPECT_NEAR(row.m_fFactor, blend.m_fFactor, 1e-5f);
        EXPECT_EQ(row.m_eFirst, blend.m_eFirst);
        EXPECT_EQ(row.m_eSecond, blend.m_eSecond);
    }
    ggSkyCubeBlend night;
    ggSkyDome::s_CubeBlend((K(4) + K(6)) / 2.0f, 180.0f, m_Sequence.GetTrack(), night);
    // Compared exactly, without the tolerance used above: the night has no second cube map, so
    // even a tiny factor would blend towards nothing.
    EXPECT_EQ(0.0f, night.m_fFactor) << "exactly 0";
    EXPECT_EQ(0u, m_Log.Count(oxLogType_ERROR));
}

// A day of fewer than nine keys has no K8: the blend reads no key past the list, reports, and
// leaves the previous choice as it was.
TEST_F(SkyDomeBlend, ADayOfFewerThanNineKeysKeepsThePreviousCubeMaps)
{
    m_Sequence.BuildDefault(5, ndManager::kDefaultNightStart, ndManager::kDefaultNightEnd);
    // Starts from values that differ from a default-looking result, so an early write before the
    // failure would show up in the checks below.
    ggSkyCubeBlend blend{0.25f, ggESkyCube_SUNSET, ggESkyCube_NIGHT};
    EXPECT_FALSE(ggSkyDome::s_CubeBlend(10.0f, 180.0f, m_Sequence.GetTrack(), blend));
    EXPECT_EQ(0.25f, blend.m_fFactor);
    EXPECT_EQ(ggESkyCube_SUNSET, blend.m_eFirst);
    EXPECT_EQ(ggESkyCube_NIGHT, blend.m_eSecond);
    EXPECT_EQ(1u, Errors(m_Log, "at least nine"));
}

// ---- sky manager -------------------------------------------------------------------------

oxStringList Listing(std::initializer_list<const char*> paths)
{
    oxStringList list;
    for (const char* path : paths)
        list.push_back(oxString(path));
    return list;
}

TEST(SkyManager, TheListingGroupsTheMarkedPathsOfOneStem)
{
    tfRecordingLog log;
    ggSkyManager sky;
    // The list mixes backslashes, differing letter case and a repeated file, all of which must end
    // in one Alpine entry with forward slashes. Each stored path keeps the case of its own file
    // name.
    sky.BuildEnvironments(Listing({
        "Data\\Gfx\\Sky\\Cubemaps\\Alpine_day.dds",
        "Data/Gfx/Sky/Cubemaps/Alpine_NIGHT.dds",
        "Data/Gfx/Sky/Cubemaps/alpine_sunset.dds",
        "Data/Gfx/Sky/Cubemaps/Alpine_sunrise.dds",
        "Data/Gfx/Sky/Cubemaps/Alpine_env.xml",
        "Data/Gfx/Sky/Cubemaps/Alpine_day.dds", // the same file from a pack
        "Data/Gfx/Sky/Cubemaps/Desert_night.dds",
        "Data/Gfx/Sky/Cubemaps/Readme.txt",
        "Data/Gfx/Sky/Cubemaps/Clouds_nightly.dds",
        "Data/Gfx/Sky/Cubemaps/../../../Config/Evil_day.dds",
        "Data/Gfx/Other/Far_day.dds",
        "Data/Gfx/Sky/Cubemaps/_day.dds",
    }));
    // Clouds_nightly adds no environment, because the marker has to be the whole ending and
    // "_nightly" is not "_night".
    ASSERT_EQ(2u, sky.GetEnvironmentCount());
    const ggSkyEnvironment* alpine = sky.GetEnvironment(0);
    EXPECT_STREQ("Alpine", alpine->m_strName.c_str());
    EXPECT_STREQ("Data/Gfx/Sky/Cubemaps/Alpine_day.dds", alpine->m_strDay.c_str());
    EXPECT_STREQ("Data/Gfx/Sky/Cubemaps/Alpine_NIGHT.dds", alpine->m_strNight.c_str());
    EXPECT_STREQ("Data/Gfx/Sky/Cubemaps/alpine_sunset.dds", alpine->m_strSunset.c_str());
    EXPECT_STREQ("Data/Gfx/Sky/Cubemaps/Alpine_sunrise.dds", alpine->m_strSunrise.c_str());
    EXPECT_STREQ("Data/Gfx/Sky/Cubemaps/Alpine_env.xml", alpine->m_strEnvironmentFile.c_str());
    const ggSkyEnvironment* desert = sky.GetEnvironment(1);
    EXPECT_STREQ("Desert", desert->m_strName.c_str());
    EXPECT_STREQ("Data/Gfx/Sky/Cubemaps/Desert_night.dds", desert->m_strNight.c_str());
    // An environment may be incomplete: a single marked file is enough to create it, and the paths
    // it lacks stay empty.
    EXPECT_TRUE(desert->m_strDay.IsEmpty());
    // The two refusals belong to the path that climbs out with ".." and the one in another folder.
    // The bare "_day.dds" is in the right folder but leaves an empty stem, which is the separate
    // error below.
    EXPECT_EQ(2u, Errors(log, "is refused"));
    EXPECT_EQ(1u, Errors(log, "names no environment"));
}

TEST(SkyManager, SelectionClampsItsIndexAndNamesFollowIt)
{
    ggSkyManager sky;
    ndManager nightDay;
    // Connected before any selection, because choosing an environment also writes its environment
    // file into the night-and-day manager as the override.
    sky.SetNightDay(&nightDay);
    sky.BuildEnvironments(Listing({"Data/Gfx/Sky/Cubemaps/A_day.dds", "Data/Gfx/Sky/Cubemaps/B_day.dds",
                                   "Data/Gfx/Sky/Cubemaps/C_day.dds", "Data/Gfx/Sky/Cubemaps/C_env.xml"}));
    ASSERT_EQ(3u, sky.GetEnvironmentCount());
    const struct
    {
        s32 m_iAsked, m_iChosen;
        const char* m_szOverride;
    } rows[] = {
        {5, 2, "Data/Gfx/Sky/Cubemaps/C_env.xml"}, {-7, -1, ""}, {1, 1, ""},
        {2, 2, "Data/Gfx/Sky/Cubemaps/C_env.xml"}, {-1, -1, ""},
    };
    // The rows share one manager on purpose: going from index 2 to -1 or 1 shows that an
    // environment without its own file clears the override left by the one before.
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_iAsked);
        sky.SelectEnvironment(row.m_iAsked);
        EXPECT_EQ(row.m_iChosen, sky.GetCurrentEnvironment());
        EXPECT_STREQ(row.m_szOverride, nightDay.GetEnvironmentOverride().c_str());
    }
    EXPECT_STREQ("", sky.GetEnvironmentName(-1).c_str());
    // Index 9 is clamped to the last environment, just as in the selection, while -1 above means
    // none and gives an empty name.
    EXPECT_STREQ("C", sky.GetEnvironmentName(9).c_str());
    EXPECT_STREQ("A", sky.GetEnvironmentName(0).c_str());
    // Names match without regard to case. An unknown name deselects rather than keeping the
    // current choice.
    sky.SelectEnvironmentByName(oxString("b"));
    EXPECT_EQ(1, sky.GetCurrentEnvironment());
    sky.SelectEnvironmentByName(oxString("none"));
    EXPECT_EQ(-1, sky.GetCurrentEnvironment());
    // No environments at all: everything is -1.
    sky.BuildEnvironments(oxStringList());
    // With an empty list the highest valid index is 0 - 1 = -1, so the clamp itself yields "none".
    sky.SelectEnvironment(3);
    EXPECT_EQ(-1, sky.GetCurrentEnvironment());
}

// The falling-star timer runs at night only: the day's time carries over to the next night.
TEST(SkyManager, TheFallingStarTimerRunsOnlyAtNight)
{
    ggSkyManager sky;
    ndManager nightDay;
    sky.SetNightDay(&nightDay);
    sky.Init();
    ggFallingStarTimer* timer = sky.GetFallingStarTimer();
    ASSERT_NE(nullptr, timer);
    const f32 length = nightDay.GetDayLength();
    // The pairs 0.2 / 0.392 and 0.94 / 0.95 lie on either side of the night's start and end. Three
    // rows run, so the elapsed time reaches 6 s and must then hold through the last two.
    const struct
    {
        f32 m_fRatio;
        bool m_bRuns;
    } rows[] = {{0.2f, false}, {0.392f, true}, {0.6f, true}, {0.94f, true}, {0.95f, false}, {0.1f, false}};
    f32 elapsed = 0.0f;
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_fRatio);
        nightDay.SetTime(row.m_fRatio * length);
        sky.Update(2.0f);
        elapsed += row.m_bRuns ? 2.0f : 0.0f;
        EXPECT_FLOAT_EQ(elapsed, timer->GetElapsed());
    }
    // Hidden or seen from space: no falling stars either.
    nightDay.SetTime(0.6f * length);
    sky.SetSpaceView(true);
    sky.Update(2.0f);
    // The space view is switched off again before the sky is hidden, so each of the two conditions
    // has to stop the timer by itself at a time that is otherwise night.
    sky.SetSpaceView(false);
    sky.SetVisible(false);
    sky.Update(2.0f);
    EXPECT_FLOAT_EQ(elapsed, timer->GetElapsed());
}

TEST(SkyManager, TheTimerFiresPastItsPeriodThenDrawsTheNextOne)
{
    u32 calls = 0;
    ggFallingStarTimer timer([&] { ++calls; });
    // Reaching the period exactly is not enough: the comparison is strict, and only the further
    // 0.5 s makes the timer fire.
    timer.Advance(120.0f);
    EXPECT_EQ(0u, calls) << "fires only past the period";
    timer.Advance(0.5f);
    EXPECT_EQ(1u, calls);
    // Firing sets the elapsed time to 0 and drops the 0.5 s overshoot instead of carrying it into
    // the next period.
    EXPECT_EQ(0.0f, timer.GetElapsed());
    EXPECT_GE(timer.GetPeriod(), 120.0f);
    EXPECT_LE(timer.GetPeriod(), 240.0f);
    // Shares the counter with the first timer, so its single firing brings calls to 2, and the
    // final check proves that 100 s more added none.
    ggFallingStarTimer once([&] { ++calls; }, 1.0f, 1.0f);
    once.SetRandom(false);
    once.Advance(1.5f);
    // A period of 0 means stopped and not "fire at once"; otherwise the next Advance would call
    // back again.
    EXPECT_EQ(0.0f, once.GetPeriod()) << "without the random switch the timer stops";
    once.Advance(100.0f);
    EXPECT_EQ(2u, calls);
}

// These tests need a real engine, because the scattering define lives in the engine's macro map
// and cube maps and particles are loaded through it.
class SkyManagerEngine : public mgShaderTest
{
protected:
    SkyManagerEngine() : mgShaderTest(u"SkyManagerTest") {}
    // Counts entries in the flattened macro list, since IsDefined gives the same answer for one
    // entry as for two.
    u32 Scatterings() const
    {
        u32 count = 0;
        const ShaderDx11::shdFXMacroPtr list = m_pEngine->GetFXMacroMap()->ToMacroList();
        for (u32 i = 0; i < list->GetCount(); ++i)
            if (std::string(list->GetName(i)) == "_SCATTERING")
                ++count;
        return count;
    }
};

TEST_F(SkyManagerEngine, SetScatteringTwiceAddsTheDefineOnce)
{
    ggSkyManager sky;
    EXPECT_TRUE(sky.IsScattering());
    // Scattering starts on, so it is switched off first to give the two calls below a state
    // without the define.
    sky.SetScattering(false);
    EXPECT_FALSE(m_pEngine->GetFXMacroMap()->IsDefined("_SCATTERING"));
    sky.SetScattering(true);
    sky.SetScattering(true);
    EXPECT_TRUE(m_pEngine->GetFXMacroMap()->IsDefined("_SCATTERING"));
    EXPECT_EQ(1u, Scatterings());
    sky.SetScattering(false);
    EXPECT_FALSE(m_pEngine->GetFXMacroMap()->IsDefined("_SCATTERING"));
}

// The shipped environment "Clear" lists all five of its files and its cube maps load.
TEST_F(SkyManagerEngine, TheShippedEnvironmentIsListedAndLoads)
{
    ggSkyManager sky;
    sky.Init();
    // Stops the test here if nothing was listed, before entry 0 is read through a pointer.
    ASSERT_GE(sky.GetEnvironmentCount(), 1u);
    const ggSkyEnvironment* clear = sky.GetEnvironment(0);
    EXPECT_STREQ("Clear", clear->m_strName.c_str());
    EXPECT_FALSE(clear->m_strEnvironmentFile.IsEmpty());
    ndManager nightDay;
    sky.SetNightDay(&nightDay);
    EXPECT_TRUE(sky.SelectEnvironmentByName(oxString("clear")));
    for (ggESkyCube which : {ggESkyCube_DAY, ggESkyCube_SUNRISE, ggESkyCube_SUNSET, ggESkyCube_NIGHT})
        EXPECT_TRUE(sky.GetDome().GetCubeMap(which)) << which;
    // Deselecting has to undo both effects of the selection: the dome lets go of its cube maps and
    // the override in the night-and-day manager becomes empty.
    sky.SelectEnvironment(-1);
    EXPECT_FALSE(sky.GetDome().GetCubeMap(ggESkyCube_DAY));
    EXPECT_TRUE(nightDay.GetEnvironmentOverride().IsEmpty());
}
// The timer's callback places one of the two shipped falling stars far ahead of the eye; it
// stays while it plays. Where the particle files cannot be read no falling star is added.
TEST_F(SkyManagerEngine, AFallingStarIsAParticleSystemOfTheShippedFiles)
{
    ggSkyManager sky;
    {
        const std::filesystem::path previous = std::filesystem::current_path();
        // The particle files are named by relative paths, so working from an empty folder makes
        // them unreadable. The process id keeps test runs in parallel from sharing the folder.
        const std::filesystem::path empty =
            std::filesystem::path(tfTestTempRoot()) / ("nostars" + std::to_string(getpid()));
        std::filesystem::create_directories(empty);
        std::filesystem::current_path(empty);
        oxRefPtr<psManager> nowhere(OX_NEW(0) psManager());
        nowhere->Init();
        sky.SpawnFallingStar();
        EXPECT_EQ(0u, sky.GetFallingStarCount());
        nowhere->Exit();
        // Restored before the second half, which needs the shipped files to be found again.
        std::filesystem::current_path(previous);
    }
    oxRefPtr<psManager> particles(OX_NEW(0) psManager());
    particles->Init();
    // SpawnFallingStar is given no manager, so the static instance must be the new one and not a
    // leftover of the block above.
    ASSERT_EQ(particles.Get(), psManager::ms_pInstance);
    // Both files are checked because the spawn picks one of them; the result must not depend on
    // which.
    for (const char* path : {ggSkyManager::s_FallingStar, ggSkyManager::s_FallingStar2})
        EXPECT_TRUE(particles->GetParticleSystem(oxString(path))) << path;
    sky.SpawnFallingStar();
    ASSERT_EQ(1u, sky.GetFallingStarCount());
    sky.Update(0.1f);
    EXPECT_EQ(1u, sky.GetFallingStarCount()) << "still playing";
    // Comes before the particle manager's Exit, so the falling star is released while the manager
    // it came from still exists.
    sky.Shutdown();
    EXPECT_EQ(0u, sky.GetFallingStarCount());
    particles->Exit();
}
} // namespace
