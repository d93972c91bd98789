/*
 * Checks the day track, the sun and moon courses and the two XML forms an environment can take.
 * The fixture builds the default nine-key day afresh for every test; a test then edits the track,
 * reads XML over it or evaluates it at a day ratio, and compares the result with values worked out
 * by hand. Element text goes through oxXML into ReadElements or ndReadEnvironmentElements, while
 * the property form goes through a property tree registered on the same objects. Refused input is
 * judged by the return value, the count of logged errors and the values that had to stay. The log
 * lasts for a whole test, so loops that count errors per row clear it first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "TestSupport/tfGolden.h"
#include "TestSupport/tfStringTable.h"
#include "mpPropertySet.h"
#include "mpXMLSerializer.h"
#include "ndSequence.h"
#include "oxXML.h"

namespace
{
// As fractions of a day these are 9.5 / 24 and 22.5 / 24. BuildDefault puts a key on the night
// start, so the midnight row below and the key times in the golden files depend on these values.
constexpr f32 kNightStart = 0.39583334f;
constexpr f32 kNightEnd = 0.9375f;

// GoogleTest constructs a new fixture for each test, so edits to the track never leak from one
// test into the next.
class NdSequence : public ::testing::Test
{
protected:
    NdSequence() { m_Sequence.BuildDefault(9, kNightStart, kNightEnd); }

    // Parses text and reads its root element as a sequence.
    bool Read(const std::string& text)
    {
        // A parse failure is recorded with the parser's own message, but the helper carries on:
        // ASSERT macros need a function returning void, and this one returns the result of the
        // read.
        EXPECT_TRUE(m_Document.Parse(text.c_str())) << m_Document.GetLastError().c_str();
        const oxXMLElement* root = m_Document.GetFirstChild();
        EXPECT_NE(root, nullptr);
        // The null check repeats the expectation above because EXPECT does not stop the helper;
        // without it a failed parse could crash here instead of reporting.
        return root && m_Sequence.ReadElements(*root);
    }

    // Evaluates the fixture's current track, so a test may edit keys first and call this
    // afterwards. A refused evaluation fails the test, yet a state is still returned.
    ndState At(f32 ratio)
    {
        ndState state;
        EXPECT_TRUE(m_Sequence.Evaluate(ratio, state));
        return state;
    }

    // Members are constructed in declaration order, so the log exists before the sequence and
    // before the constructor body builds the default day.
    tfStringTableLog m_Log;
    oxXML m_Document;
    ndSequence m_Sequence;
};

// A track of four timed keys whose multipliers are 0, 10, 20 and 40.
ndTrack FourKeys()
{
    ndTrack track;
    const f32 times[] = {0.0f, 0.25f, 0.5f, 1.0f};
    const f32 values[] = {0.0f, 10.0f, 20.0f, 40.0f};
    for (int i = 0; i < 4; ++i)
    {
        ndKey key;
        key.m_fTime = times[i];
        key.m_State.m_fMultiplier = values[i];
        track.AddKey(key);
    }
    return track;
}

TEST_F(NdSequence, DefaultDayFollowsTheCoursesBetweenItsKeys)
{
    // sun and moon are course angles in degrees; keyRatio is the position between the two
    // bracketing keys, 0 at the earlier one and 1 at the later one.
    struct Case
    {
        f32 ratio, sun, moon, keyRatio;
    };
    // Midnight lies between the keys at night start (sun 180, moon 16.875) and 2/3 (270, 90).
    const f32 midnight = (0.5f - kNightStart) / (2.0f / 3.0f - kNightStart);
    // With these bounds midnight is about 0.3846, which puts the sun near 214.6 and the moon at
    // 45. A ratio exactly on an inner key counts as the end of the interval before it: 1/6 expects
    // a key ratio of 1, not 0. Only the start of the day expects 0 on a key.
    const Case cases[] = {
        {0.0f, 20.0f, 180.0f, 0.0f},          {1.0f / 12.0f, 55.0f, 225.0f, 0.5f},
        {1.0f / 6.0f, 90.0f, 270.0f, 1.0f},   {0.5f, 180.0f + 90.0f * midnight, 16.875f + 73.125f * midnight, midnight},
        {0.94791667f, 2.5f, 165.9375f, 0.5f}, // the sun wraps: 360 + 0.5 * 5, less 360
        {1.0f, 20.0f, 180.0f, 1.0f},
    };
    for (const Case& c : cases)
    {
        const ndState state = At(c.ratio);
        EXPECT_NEAR(state.m_fSunCourse, c.sun, 1e-3f) << c.ratio;
        EXPECT_NEAR(state.m_fMoonCourse, c.moon, 1e-3f) << c.ratio;
        EXPECT_NEAR(state.m_fKeyRatio, c.keyRatio, 1e-4f) << c.ratio;
    }
    // Halfway between the first key's colour and white: y is (0.502 + 1) / 2 = 0.751 and z is
    // (0.753 + 1) / 2 = 0.876. The colour blends linearly, with no easing.
    const ndState twoAm = At(1.0f / 12.0f);
    EXPECT_NEAR(twoAm.m_SunColor.x, 1.0f, 1e-6f);
    EXPECT_NEAR(twoAm.m_SunColor.y, (128.0f / 255.0f + 1.0f) / 2.0f, 1e-6f);
    EXPECT_NEAR(twoAm.m_SunColor.z, (192.0f / 255.0f + 1.0f) / 2.0f, 1e-6f);
    EXPECT_EQ(m_Log.CountAsserts(), 0u);
}

TEST_F(NdSequence, DefaultDayKeysAndBounds)
{
    const ndTrack& track = m_Sequence.GetTrack();
    ASSERT_EQ(track.m_Keys.size(), 9u);
    EXPECT_EQ(track.m_fStart, 0.0f);
    EXPECT_EQ(track.m_fEnd, 1.0f);
    // The moon passes 360 at key 2 and starts again at 11.25 on key 3, so the stored angles are
    // not ascending; interpolation has to unwrap them.
    const f32 moons[] = {180.0f, 270.0f, 360.0f, 11.25f, 16.875f, 90.0f, 163.125f, 168.75f, 180.0f};
    const s32 eases[] = {0, 0, 1, 1, 0, 0, 0, -1, -1};
    for (u32 i = 0; i < 9; ++i)
    {
        EXPECT_NEAR(track.m_Keys[i].m_State.m_fMoonCourse, moons[i], 1e-3f) << i;
        EXPECT_EQ(track.m_Keys[i].m_State.m_iSunSizeEase, eases[i]) << i;
        // The first key has no predecessor, and i - 1 on the unsigned index would wrap round.
        if (i > 0)
        {
            EXPECT_LT(track.m_Keys[i - 1].m_fTime, track.m_Keys[i].m_fTime) << i;
        }
    }
    // The last key closes the day in the colour of the first.
    EXPECT_EQ(track.m_Keys[8].m_State.m_SunColor.y, track.m_Keys[0].m_State.m_SunColor.y);
    EXPECT_EQ(track.m_Keys[8].m_State.m_SunColor.z, track.m_Keys[0].m_State.m_SunColor.z);
}

TEST_F(NdSequence, SunSizeEasesOnlyBetweenTwoEasedKeys)
{
    // Rows 2 and 3 ease in, rows 7 and 8 ease out, rows 1 and 2 do not both ease.
    ndTrack& track = m_Sequence.GetTrack();
    // Giving each key its own index as sun size makes the result readable: the whole part names
    // the earlier key and the fraction is the curve's value. Halfway between keys 2 and 3 an eased
    // result is 2.125 where a linear one would be 2.5; halfway between keys 7 and 8 it is 7.875.
    for (u32 i = 0; i < 9; ++i)
        track.m_Keys[i].m_State.m_Scattering.m_fSunSize = (f32)i;
    struct Case
    {
        f32 ratio;
        u32 earlier;
        s32 curve; // +1 x^3, -1 1 - (1 - x)^3, 0 linear
    };
    // The middle row runs from key 1, which has no ease, to key 2, which eases in. An ease on one
    // end alone must leave the interval linear.
    const Case cases[] = {{0.36f, 2, 1}, {0.25f, 1, 0}, {0.97f, 7, -1}};
    for (const Case& c : cases)
    {
        // Key times are taken from the track rather than written out, so the test checks the shape
        // of the curve and not where the keys lie.
        const f32 t0 = track.m_Keys[c.earlier].m_fTime, t1 = track.m_Keys[c.earlier + 1].m_fTime;
        const f32 x = (c.ratio - t0) / (t1 - t0);
        const f32 curve = c.curve > 0 ? x * x * x : c.curve < 0 ? 1.0f - (1.0f - x) * (1.0f - x) * (1.0f - x) : x;
        EXPECT_NEAR(At(c.ratio).m_Scattering.m_fSunSize, (f32)c.earlier + curve, 1e-4f) << c.ratio;
    }
}

TEST_F(NdSequence, TrackClampsScalesAndFindsTheBracketingKeys)
{
    struct Case
    {
        f32 start, end, scale, time, multiplier;
    };
    // The order under test is scale first, clamp second. In the sixth row 0.125 * 2 = 0.25 lands
    // on key 1 and gives 10; in the seventh 0.5 * 4 = 2 is cut to the end at 1 and gives 40.
    // Clamping before scaling would let a time leave the window again.
    const Case cases[] = {
        {0.0f, 1.0f, 1.0f, 0.125f, 5.0f},  // halfway between keys 0 and 1
        {0.0f, 1.0f, 1.0f, 0.75f, 30.0f},  // halfway between keys 2 and 3
        {0.0f, 1.0f, 1.0f, 0.5f, 20.0f},   // exactly on a key
        {0.0f, 1.0f, 1.0f, -3.0f, 0.0f},   // clamped to Start
        {0.0f, 1.0f, 1.0f, 7.0f, 40.0f},   // clamped to End
        {0.0f, 1.0f, 2.0f, 0.125f, 10.0f}, // scaled before the clamp
        {0.0f, 1.0f, 4.0f, 0.5f, 40.0f},   // scaled past End
        {0.25f, 0.5f, 1.0f, 0.9f, 20.0f},  // a narrower window
        {0.25f, 0.5f, 1.0f, 0.0f, 10.0f},
        {-5.0f, 5.0f, 1.0f, 3.0f, 40.0f}, // a window wider than the keys stays on the last key
        {-5.0f, 5.0f, 1.0f, -3.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        // A new track per row, since window and scale are overwritten for each case.
        ndTrack track = FourKeys();
        track.m_fStart = c.start;
        track.m_fEnd = c.end;
        track.m_fTimeScale = c.scale;
        ndState out;
        ASSERT_TRUE(track.Evaluate(out, c.time));
        EXPECT_NEAR(out.m_fMultiplier, c.multiplier, 1e-5f)
            << c.start << " " << c.end << " " << c.scale << " " << c.time;
    }
}

TEST_F(NdSequence, EmptyOneKeyAndPointTracks)
{
    ndTrack empty;
    ndState out;
    // A marker value: evaluating a track without keys must return false and leave the caller's
    // state untouched.
    out.m_fMultiplier = 7.0f;
    EXPECT_FALSE(empty.Evaluate(out, 0.5f));
    EXPECT_EQ(out.m_fMultiplier, 7.0f);

    ndKey only;
    only.m_fTime = 0.3f;
    only.m_State.m_fMultiplier = 3.0f;
    // With one key there is no pair to interpolate, so that key's state holds for the whole day,
    // before as well as after its own time of 0.3.
    m_Sequence.GetTrack() = ndTrack();
    m_Sequence.GetTrack().AddKey(only);
    for (f32 ratio : {0.0f, 0.3f, 1.0f})
        EXPECT_EQ(At(ratio).m_fMultiplier, 3.0f) << ratio;

    m_Sequence.GetTrack() = FourKeys();
    // Start and end coincide, so each ratio clamps to 0.5 and gives that key's 20. A window of
    // zero width must not lead to a division by zero.
    m_Sequence.GetTrack().m_fStart = 0.5f;
    m_Sequence.GetTrack().m_fEnd = 0.5f;
    for (f32 ratio : {0.0f, 0.5f, 1.0f})
        EXPECT_EQ(At(ratio).m_fMultiplier, 20.0f) << ratio;
}

TEST_F(NdSequence, RatioOutsideTheDayAssertsAndStillEvaluates)
{
    ndState state;
    // The ratio is out of range but still evaluated: the track clamps 1.5 to its end, and the last
    // key's sun course of 20 comes out. One assert is expected, recorded by the log instead of
    // ending the test.
    EXPECT_TRUE(m_Sequence.Evaluate(1.5f, state));
    EXPECT_NEAR(state.m_fSunCourse, 20.0f, 1e-4f);
    EXPECT_EQ(m_Log.CountAsserts(), 1u);
    // The condition is matched as text, so renaming the parameter or rewriting the assert in the
    // sequence code breaks this expectation.
    EXPECT_NE(m_Log.FindIf([](const tfRecordingLog::Record& r) {
        return r.m_sCondition == "_dayRatio >= 0.0f && _dayRatio <= 1.0f" && r.m_sModule == "CORE";
    }),
              nullptr);
}

TEST_F(NdSequence, InterpolationWrapsCoursesForwardAndHandsOverTheCubeMaps)
{
    struct Case
    {
        f32 a, b, x, expected;
    };
    // An end angle below the start is taken one turn further on: 350 to 10 runs as 350 to 370,
    // giving 355 at a quarter. A result of 360 or more loses a turn, so the halfway point must
    // come out as 0; 360 itself would fail the comparison.
    const Case cases[] = {
        {10.0f, 50.0f, 0.25f, 20.0f},   {350.0f, 10.0f, 0.5f, 0.0f},  // wraps and reaches 360: back to 0
        {350.0f, 10.0f, 0.25f, 355.0f}, {300.0f, 20.0f, 0.75f, 0.0f}, // 300 + 0.75 * 80 reaches 360: 0
        {360.0f, 5.0f, 1.0f, 5.0f},
    };
    ndTrack track;
    for (const Case& c : cases)
    {
        ndState a, b, out;
        a.m_fSunCourse = a.m_fMoonCourse = c.a;
        b.m_fSunCourse = b.m_fMoonCourse = c.b;
        track.Interpolate(out, a, b, c.x);
        // Each expected value is already below 360, so fmod changes nothing here; the wrap being
        // tested is the one inside Interpolate.
        EXPECT_NEAR(out.m_fSunCourse, std::fmod(c.expected, 360.0f), 1e-3f) << c.a << " " << c.b << " " << c.x;
        EXPECT_NEAR(out.m_fMoonCourse, std::fmod(c.expected, 360.0f), 1e-3f) << c.a << " " << c.b << " " << c.x;
    }
    ndState a, b, out;
    a.m_Ambient.m_strCubeMap = "a.dds";
    a.m_strReflectionMap = "ra.dds";
    b.m_Ambient.m_strCubeMap = "b.dds";
    b.m_strReflectionMap = "rb.dds";
    // File names cannot be blended. Even at 0.9 the earlier key's maps stay the current ones and
    // the later key's go into the next slots, and m_fKeyRatio tells the user of the state how far
    // to mix the two.
    track.Interpolate(out, a, b, 0.9f);
    EXPECT_STREQ(out.m_Ambient.m_strCubeMap.c_str(), "a.dds");
    EXPECT_STREQ(out.m_strReflectionMap.c_str(), "ra.dds");
    EXPECT_STREQ(out.m_NextAmbient.m_strCubeMap.c_str(), "b.dds");
    EXPECT_STREQ(out.m_strNextReflectionMap.c_str(), "rb.dds");
    EXPECT_FLOAT_EQ(out.m_fKeyRatio, 0.9f);
}

// A "Keys" element of n children whose multipliers are 100, 101, ...
std::string KeysFile(u32 n, const char* extra = "")
{
    std::string text = "<Sequence><Track>";
    text += extra;
    text += "<Keys>";
    // Numbering from 100 keeps the values read apart from the default multiplier of 1, which marks
    // a key the file did not reach.
    for (u32 i = 0; i < n; ++i)
        text += "<Key><Multiplier>" + std::to_string(100 + i) + "</Multiplier></Key>";
    return text + "</Keys></Track></Sequence>";
}

TEST_F(NdSequence, ElementFormReadsTheKeysValues)
{
    // One text covers the reader's tolerance: element names match in any case, numbers may be
    // parted by spaces or commas, and a string value is trimmed and cut at a // comment.
    const std::string text = "<sequence><TRACK><start>0.1</start><End>0.9</End><Keys>"
                             "<Key><multiplier>2.5</multiplier><SunColor>0.1 0.2, 0.3 0.4</SunColor>"
                             "<HazeColor>1 0 0 1</HazeColor><Rayleigh>0.75</Rayleigh>"
                             "<AmbientCubemap> Data/Engine/night.dds // the night sky\n</AmbientCubemap>"
                             "<BlurPass>4</BlurPass><BlurSize>6.5</BlurSize><TreesBlurPass>-1</TreesBlurPass>"
                             "<StarsBrightness>1.5</StarsBrightness><ReflectionMap>r.dds</ReflectionMap></Key>"
                             "<Key><TreesBlurPass>3</TreesBlurPass><TreesBlurSize>1</TreesBlurSize></Key>"
                             "</Keys></TRACK></sequence>";
    // The track is cut to two keys so that the file's two children match it; with the default nine
    // keys, two children would be too few and the read would report an error.
    m_Sequence.GetTrack().m_Keys.resize(2);
    EXPECT_TRUE(Read(text));
    const ndTrack& track = m_Sequence.GetTrack();
    EXPECT_FLOAT_EQ(track.m_fStart, 0.1f);
    EXPECT_FLOAT_EQ(track.m_fEnd, 0.9f);
    ASSERT_EQ(track.m_Keys.size(), 2u);
    const ndState& first = track.m_Keys[0].m_State;
    EXPECT_FLOAT_EQ(first.m_fMultiplier, 2.5f);
    EXPECT_FLOAT_EQ(first.m_SunColor.y, 0.2f);
    EXPECT_FLOAT_EQ(first.m_SunColor.w, 0.4f);
    EXPECT_FLOAT_EQ(first.m_Scattering.m_HazeColor.y, 0.0f);
    EXPECT_FLOAT_EQ(first.m_Scattering.m_fRayleigh, 0.75f);
    EXPECT_STREQ(first.m_Ambient.m_strCubeMap.c_str(), "Data/Engine/night.dds");
    EXPECT_EQ(first.m_Ambient.m_iTreesBlurPass, 4); // -1 takes the blur passes and size
    EXPECT_FLOAT_EQ(first.m_Ambient.m_fTreesBlurSize, 6.5f);
    EXPECT_FLOAT_EQ(first.m_MoonStars.m_fStarsBrightness, 1.5f);
    EXPECT_STREQ(first.m_strReflectionMap.c_str(), "r.dds");
    const ndState& second = track.m_Keys[1].m_State;
    EXPECT_EQ(second.m_Ambient.m_iTreesBlurPass, 3);
    EXPECT_FLOAT_EQ(second.m_Ambient.m_fTreesBlurSize, 1.0f);
    EXPECT_FLOAT_EQ(second.m_fMultiplier, 1.0f); // missing elements keep their values
    EXPECT_EQ(m_Log.Count(oxLogType_ERROR), 0u);
}

TEST_F(NdSequence, ElementFormResizesTheKeysButNeverBelowTheDaysNine)
{
    struct Case
    {
        u32 keysBefore, children, keysAfter;
        bool error;
    };
    // Nine or more children set the key count, upwards or downwards. With fewer than nine, and
    // fewer than the track holds, the count stays and one error is logged: 12 keys and 3 children
    // remain 12, although 12 keys and 10 children become 10.
    const Case cases[] = {
        {9, 9, 9, false}, {9, 11, 11, false}, {12, 10, 10, false}, {12, 9, 9, false},
        {9, 5, 9, true},  {9, 0, 9, true},    {12, 3, 12, true},   {2, 1, 2, true},
    };
    for (const Case& c : cases)
    {
        m_Log.Clear();
        ndTrack& track = m_Sequence.GetTrack();
        track = ndTrack();
        for (u32 i = 0; i < c.keysBefore; ++i)
        {
            ndKey key;
            // Evenly spaced, recognisable times (i / keysBefore) show afterwards which keys were
            // kept and which were added.
            key.m_fTime = (f32)i / (f32)c.keysBefore;
            track.AddKey(key);
        }
        EXPECT_EQ(Read(KeysFile(c.children)), !c.error) << c.keysBefore << " " << c.children;
        ASSERT_EQ(track.m_Keys.size(), c.keysAfter) << c.keysBefore << " " << c.children;
        EXPECT_EQ(m_Log.Count(oxLogType_ERROR), c.error ? 1u : 0u) << c.keysBefore << " " << c.children;
        for (u32 i = 0; i < c.keysAfter; ++i)
        {
            // Too few children refuse the resize, not the values. With 9 keys and 5 children, keys
            // 0 to 4 still take 100 to 104, and keys 5 to 8 stay at the default 1.
            const f32 expected = i < c.children ? (f32)(100 + i) : 1.0f;
            EXPECT_EQ(track.m_Keys[i].m_State.m_fMultiplier, expected) << c.keysBefore << " " << c.children << " " << i;
            // Kept keys keep their times; added keys do not break the ascending order.
            if (i < c.keysBefore)
            {
                EXPECT_EQ(track.m_Keys[i].m_fTime, (f32)i / (f32)c.keysBefore);
            }
            else
            {
                // Equal times are accepted for added keys. The index is at least keysBefore here,
                // so i - 1 is valid.
                EXPECT_GE(track.m_Keys[i].m_fTime, track.m_Keys[i - 1].m_fTime);
            }
        }
    }
}

TEST_F(NdSequence, ElementFormRefusesBadValuesAndKeepsTheOthers)
{
    struct Case
    {
        const char* element;
        const char* text;
    };
    // Words, trailing characters, non-finite numbers and a colour with three of its four parts are
    // all refused. An integer field also refuses a fraction and a number too large for 32 bits
    // instead of truncating it.
    const Case cases[] = {
        {"Multiplier", "bright"}, {"Multiplier", "1.5x"}, {"Multiplier", "nan"}, {"Multiplier", "inf"},
        {"Multiplier", ""},       {"SunColor", "1 2 3"},  {"BlurPass", "2.5"},   {"BlurPass", "99999999999"},
    };
    for (const Case& c : cases)
    {
        m_Log.Clear();
        m_Sequence.BuildDefault(9, kNightStart, kNightEnd);
        std::string key = std::string("<Key><") + c.element + ">" + c.text + "</" + c.element + ">";
        // A good value placed after the bad one proves that the reader goes on within the same key
        // after an error.
        key += "<Rayleigh>0.25</Rayleigh></Key>";
        std::string text = "<Sequence><Track><Keys>" + key;
        // Empty keys bring the count to nine, so the bad value is the only possible cause of the
        // single error.
        for (int i = 1; i < 9; ++i)
            text += "<Key/>";
        text += "</Keys></Track></Sequence>";
        EXPECT_FALSE(Read(text)) << c.element << " " << c.text;
        EXPECT_EQ(m_Log.Count(oxLogType_ERROR), 1u) << c.element << " " << c.text;
        const ndState& state = m_Sequence.GetTrack().m_Keys[0].m_State;
        EXPECT_EQ(state.m_fMultiplier, 1.0f) << c.element << " " << c.text;
        EXPECT_EQ(state.m_SunColor.x, 1.0f) << c.element << " " << c.text;
        EXPECT_EQ(state.m_Ambient.m_iBlurPass, 2) << c.element << " " << c.text;
        EXPECT_FLOAT_EQ(state.m_Scattering.m_fRayleigh, 0.25f) << c.element << " " << c.text;
    }
    // Only a "Sequence" element is a sequence.
    EXPECT_FALSE(Read("<Track><Start>0.5</Start></Track>"));
    // The refused element holds a start of 0.5; the unchanged 0 shows that nothing inside it was
    // read.
    EXPECT_EQ(m_Sequence.GetTrack().m_fStart, 0.0f);
}

TEST_F(NdSequence, EnvironmentDocumentReadsCoursesAndWeather)
{
    ASSERT_TRUE(m_Document.Parse("<Environment><SunCourse><RiseAngle>15</RiseAngle><Elevation>30</Elevation>"
                                 "<IsInSouthHemisphere>false</IsInSouthHemisphere></SunCourse>"
                                 "<moonCourse><riseangle>25</riseangle></moonCourse>"
                                 "<Weather><Wind>0.5 -1 2</Wind></Weather>"
                                 "<Sequence><Track><End>0.8</End></Track></Sequence></Environment>"));
    ndSunCourse sun;
    ndMoonCourse moon;
    ndWeather weather;
    // The three sections other than the sequence come before it in the document, so the reader
    // must find its sections by name and not by position.
    EXPECT_TRUE(ndReadEnvironmentElements(*m_Document.GetFirstChild(), m_Sequence, sun, moon, weather));
    EXPECT_EQ(sun.m_fRiseAngle, 15.0f);
    EXPECT_EQ(sun.m_fElevation, 30.0f);
    EXPECT_FALSE(sun.m_bSouthHemisphere);
    EXPECT_EQ(moon.m_fRiseAngle, 25.0f);
    // The file gives the moon only a rise angle; elevation and hemisphere must keep the values the
    // object was constructed with.
    EXPECT_EQ(moon.m_fElevation, 65.0f);
    EXPECT_TRUE(moon.m_bSouthHemisphere);
    EXPECT_EQ(weather.m_Wind.y, -1.0f);
    EXPECT_EQ(weather.m_Wind.z, 2.0f);
    EXPECT_FLOAT_EQ(m_Sequence.GetTrack().m_fEnd, 0.8f);
    // A track without a Keys element leaves the nine keys alone, unlike an empty Keys element,
    // which counts as too few.
    EXPECT_EQ(m_Sequence.GetTrack().m_Keys.size(), 9u);

    // The root's name does not matter for an environment. A wind with two numbers is refused as a
    // whole, so z stays 2, and reading goes on to the hemisphere, which makes two errors in all.
    ASSERT_TRUE(m_Document.Parse("<E><Weather><Wind>1 2</Wind></Weather><SunCourse><IsInSouthHemisphere>maybe"
                                 "</IsInSouthHemisphere></SunCourse></E>"));
    EXPECT_FALSE(ndReadEnvironmentElements(*m_Document.GetFirstChild(), m_Sequence, sun, moon, weather));
    EXPECT_EQ(weather.m_Wind.z, 2.0f);
    EXPECT_FALSE(sun.m_bSouthHemisphere);
    EXPECT_EQ(m_Log.Count(oxLogType_ERROR), 2u);
}

void ExpectDirection(const P3f& actual, const P3f& expected, const std::string& what)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

P3f Unit(f32 x, f32 y, f32 z)
{
    // The vector must not have zero length; there is no guard against the division.
    const f32 l = std::sqrt(x * x + y * y + z * z);
    return P3f(x / l, y / l, z / l);
}

TEST_F(NdSequence, SunCourseTiltsByDayAndLiftsTheSun)
{
    const f32 c40 = std::cos(40.0f * 3.14159265f / 180.0f), s40 = std::sin(40.0f * 3.14159265f / 180.0f);
    struct Case
    {
        bool south;
        f32 rise, course, ratio;
        P3f expected;
    };
    // The lift of 0.08 is added to z before normalising. At noon in the south the tilted direction
    // (0, -0.766, 0.643) becomes (0, -0.766, 0.723), and dividing by its length of 1.053 gives
    // about (0, -0.727, 0.686). The rows leave the elevation alone, so they also fix its default
    // at 40 degrees.
    const Case cases[] = {
        {true, 0.0f, 0.0f, 0.1f, Unit(1.0f, 0.0f, 0.08f)},
        {true, 0.0f, 90.0f, 0.1f, Unit(0.0f, -c40, s40 + 0.08f)}, // noon: up at the elevation
        {true, 0.0f, 90.0f, 0.5f, Unit(0.0f, -1.0f, 0.08f)},      // night: no tilt
        {true, 0.0f, 180.0f, 0.1f, Unit(-1.0f, 0.0f, 0.08f)},
        {false, 0.0f, 90.0f, 0.1f, Unit(0.0f, c40, s40 + 0.08f)}, // the north mirrors the south
        {true, 90.0f, 0.0f, 0.1f, Unit(1.0f, 0.0f, 0.08f)},       // the rise turns the plane, not the start
    };
    for (const Case& c : cases)
    {
        ndSunCourse sun;
        sun.m_bSouthHemisphere = c.south;
        sun.m_fRiseAngle = c.rise;
        sun.m_fCourseAngle = c.course;
        sun.Update(c.ratio);
        ExpectDirection(sun.m_Direction, c.expected, std::to_string(c.course) + " at " + std::to_string(c.ratio));
    }
    // Counted before the deliberate out-of-range update at the end of the test, which does assert.
    EXPECT_EQ(m_Log.CountAsserts(), 0u);
    // A rise a quarter turn round leaves the untilted night course no plane (its axis is
    // rounding noise): the course turns about the vertical instead, the same on every build.
    const f32 c45 = std::sqrt(0.5f);
    for (f32 rise : {90.0f, -90.0f, 270.0f})
    {
        ndSunCourse sun;
        sun.m_fRiseAngle = rise;
        sun.m_fCourseAngle = 45.0f;
        sun.Update(0.5f);
        ExpectDirection(sun.m_Direction, Unit(c45, c45, 0.08f), "rise " + std::to_string(rise));
        ndMoonCourse moon;
        moon.m_fRiseAngle = rise;
        // The moon's tilt applies at any hour, so the elevation has to be zero to bring it to the
        // same case without a plane as the sun at night.
        moon.m_fElevation = 0.0f;
        moon.m_fCourseAngle = 45.0f;
        moon.Update();
        // A zero or undefined axis would give a length other than 1 or a NaN, and both fail this
        // check.
        EXPECT_NEAR(moon.m_Direction.Length(), 1.0f, 1e-5f) << rise;
        EXPECT_NEAR(moon.m_LightDirection.Length(), 1.0f, 1e-5f) << rise;
    }
    ndSunCourse sun;
    sun.Update(-0.5f);
    EXPECT_TRUE(m_Log.Has(oxLogType_ASSERT, "ndSunCourse::Update : night day ratio out of bounds",
                          "_nightdayRatio >= 0.0f && _nightdayRatio <= 1.0f"));
}

TEST_F(NdSequence, MoonCourseLightsLowerAndLooksAhead)
{
    for (f32 course : {0.0f, 45.0f, 90.0f, 200.0f})
    {
        ndMoonCourse moon;
        moon.m_fRiseAngle = 0.0f;
        moon.m_fCourseAngle = course;
        moon.Update();
        const P3f d = moon.m_Direction;
        EXPECT_NEAR(d.Length(), 1.0f, 1e-5f);
        // The light comes from lower than the moon stands: z is scaled by 0.615 and the vector
        // normalised again, so the light direction stays of unit length.
        ExpectDirection(moon.m_LightDirection, Unit(d.x, d.y, d.z * 0.615f), "light " + std::to_string(course));
        // Copying the moon keeps its rise and elevation, so the two directions differ only by the
        // 2 degrees of course.
        ndMoonCourse ahead = moon;
        ahead.m_fCourseAngle = course + 2.0f;
        ahead.Update();
        ExpectDirection(moon.m_DirectionAhead, ahead.m_Direction, "ahead " + std::to_string(course));
    }
    ndMoonCourse moon;
    moon.m_fCourseAngle = 90.0f;
    moon.Update();
    EXPECT_GT(moon.m_Direction.z, 0.5f); // the elevation tilt applies at any hour
}
// The whole environment in the property form: written from the built-in day with edited
// courses and weather, matched against the golden file, then read into a fresh environment of
// nine plain keys, which must then hold every value again.
TEST_F(NdSequence, PropertyFormRoundTripsTheEnvironment)
{
    ndSunCourse sun;
    ndMoonCourse moon;
    ndWeather weather;
    sun.m_fRiseAngle = 12.5f;
    moon.m_bSouthHemisphere = false;
    weather.m_Wind = P3f(0.5f, -2.0f, 0.25f);
    // The three edits go to different keys and different groups of the state, so a value written
    // to or read from the wrong key shows up in the comparison.
    m_Sequence.GetTrack().m_Keys[3].m_State.m_Ambient.m_strCubeMap = "Data/Engine/dusk.dds";
    m_Sequence.GetTrack().m_Keys[5].m_State.m_MoonStars.m_fMoonBlending = 0.75f;
    m_Sequence.GetTrack().m_Keys[7].m_State.m_Ambient.m_iTreesBlurPass = 5;
    mpPropertyTree tree;
    // The tree works on the registered objects themselves: only the tree is passed to the
    // serialiser, yet the values read later arrive in those objects. They must outlive the tree's
    // use.
    ndRegisterEnvironmentProperties(tree, m_Sequence, sun, moon, weather);
    oxXML written;
    ASSERT_TRUE(mpSerializeXML(*tree.GetRoot(), &written, 2, nullptr));
    oxString text;
    ASSERT_TRUE(written.WriteToString(text, false));
    const std::string bytes = text.c_str();
    tfExpectGolden(tfGoldenPath("NightDay", "environment_properties.xml"),
                   std::vector<unsigned char>(bytes.begin(), bytes.end()));

    ndSequence again;
    again.GetTrack().m_Keys.resize(9);
    ndSunCourse sunAgain;
    ndMoonCourse moonAgain;
    ndWeather weatherAgain;
    mpPropertyTree readTree;
    // A second tree on separate objects, so the read cannot pass merely because the values were
    // still there from writing.
    ndRegisterEnvironmentProperties(readTree, again, sunAgain, moonAgain, weatherAgain);
    oxXML read;
    ASSERT_TRUE(read.Parse(text.c_str()));
    ASSERT_TRUE(mpSerializeXML(*readTree.GetRoot(), &read, 0, nullptr));
    EXPECT_EQ(m_Log.Count(oxLogType_ERROR), 0u);
    EXPECT_EQ(sunAgain.m_fRiseAngle, 12.5f);
    EXPECT_FALSE(moonAgain.m_bSouthHemisphere);
    EXPECT_EQ(weatherAgain.m_Wind.y, -2.0f);
    const ndTrack& a = m_Sequence.GetTrack();
    const ndTrack& b = again.GetTrack();
    // These are exact comparisons, so the text has to carry enough digits to restore each float; a
    // time such as 0.39583334 rounded to a few decimals would fail.
    EXPECT_EQ(b.m_fStart, a.m_fStart);
    EXPECT_EQ(b.m_fEnd, a.m_fEnd);
    for (u32 i = 0; i < 9; ++i)
    {
        const ndState& x = a.m_Keys[i].m_State;
        const ndState& y = b.m_Keys[i].m_State;
        EXPECT_EQ(b.m_Keys[i].m_fTime, a.m_Keys[i].m_fTime) << i;
        EXPECT_EQ(y.m_fSunCourse, x.m_fSunCourse) << i;
        EXPECT_EQ(y.m_fMoonCourse, x.m_fMoonCourse) << i;
        EXPECT_EQ(y.m_SunColor.y, x.m_SunColor.y) << i;
        EXPECT_EQ(y.m_SunColor.z, x.m_SunColor.z) << i;
        EXPECT_EQ(y.m_Scattering.m_fSunSize, x.m_Scattering.m_fSunSize) << i;
        EXPECT_EQ(y.m_MoonStars.m_fMoonBlending, x.m_MoonStars.m_fMoonBlending) << i;
        EXPECT_EQ(y.m_Ambient.m_iTreesBlurPass, x.m_Ambient.m_iTreesBlurPass) << i;
        EXPECT_STREQ(y.m_Ambient.m_strCubeMap.c_str(), x.m_Ambient.m_strCubeMap.c_str()) << i;
    }
    // The evaluated day is the same.
    ndState dayA, dayB;
    ASSERT_TRUE(m_Sequence.Evaluate(0.7f, dayA));
    ASSERT_TRUE(again.Evaluate(0.7f, dayB));
    EXPECT_EQ(dayA.m_fSunCourse, dayB.m_fSunCourse);
    EXPECT_EQ(dayA.m_SunColor.z, dayB.m_SunColor.z);
}
// An element-form file read over the built-in day and written in the property form: every
// value the file gives lands in its key, the rest keep the day's (the golden shows them all).
TEST_F(NdSequence, ElementFormFileReadsIntoThePropertyForm)
{
    ASSERT_TRUE(m_Document.LoadFromFile(tfGoldenPath("NightDay", "environment_elements.xml").c_str()));
    ndSunCourse sun;
    ndMoonCourse moon;
    ndWeather weather;
    // The fixture's default day is the base here; the courses and weather start from their
    // constructed values, which is what the golden file shows wherever the input is silent.
    ASSERT_TRUE(ndReadEnvironmentElements(*m_Document.GetFirstChild(), m_Sequence, sun, moon, weather));
    // Checked before writing, so a refused value in the input is reported as such and not only as
    // a difference from the golden file.
    EXPECT_EQ(m_Log.Count(oxLogType_ERROR), 0u);
    mpPropertyTree tree;
    ndRegisterEnvironmentProperties(tree, m_Sequence, sun, moon, weather);
    oxXML written;
    ASSERT_TRUE(mpSerializeXML(*tree.GetRoot(), &written, 2, nullptr));
    oxString text;
    ASSERT_TRUE(written.WriteToString(text, false));
    const std::string bytes = text.c_str();
    tfExpectGolden(tfGoldenPath("NightDay", "environment_elements_properties.xml"),
                   std::vector<unsigned char>(bytes.begin(), bytes.end()));
}
} // namespace
