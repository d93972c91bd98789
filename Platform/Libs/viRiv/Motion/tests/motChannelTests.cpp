// Channels and key tracks: interpolation, clamping, the kinds' evaluation rules, the factory,
// morphs, the texture-coordinate matrix and the key-building operations.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>

#include "TestSupport/tfRecordingLog.h"
#include "motMorph.h"
#include "motMotion.h"

namespace
{
// Evaluates hand-built tracks and channels at chosen frames and compares the results with values
// worked out by hand. Key times are stored in ticks, 160 to a frame, while evaluation and the
// start and end getters use frames, so most tests build keys as multiples of this constant. The
// tests go from single tracks to the channel kinds built on them, then to the factory that makes a
// kind from its code, and last to filling channels from source data. A recording log counts the
// asserts that wrong input raises.
constexpr f32 kChannelTick = 160.f;

// Each pair is a time in ticks and a value. The keys are added in the order given, which matters
// for keys at equal times.
motFloatTrack ChannelFloatTrack(std::initializer_list<std::pair<f32, f32>> keys)
{
    motFloatTrack track;
    for (const auto& key : keys)
        track.AddKey(key.first, key.second);
    return track;
}
} // namespace

TEST(motKeyTrack, FloatTrackInterpolatesAndClampsToItsKeys)
{
    const motFloatTrack track = ChannelFloatTrack({{0.f, 0.f}, {kChannelTick, 10.f}});
    struct Case
    {
        f32 m_fFrame;
        f32 m_fExpected;
    };
    // Frame 0.5 is tick 80, halfway between the keys, so the value is 5. Frames -3 and 7 lie
    // outside and take the nearest key's value.
    for (const Case& c : {Case{0.5f, 5.f}, Case{-3.f, 0.f}, Case{7.f, 10.f}, Case{0.f, 0.f}, Case{1.f, 10.f}})
    {
        // No case expects -1, so an output left unwritten would show.
        f32 out = -1.f;
        EXPECT_TRUE(track.Evaluate(out, c.m_fFrame));
        EXPECT_FLOAT_EQ(c.m_fExpected, out) << "frame " << c.m_fFrame;
    }
    EXPECT_EQ(0.f, track.GetStartFrame());
    EXPECT_EQ(1.f, track.GetEndFrame());
}

TEST(motKeyTrack, EmptyAndSingleKeyTracks)
{
    motFloatTrack empty;
    f32 out = 42.f;
    // Without keys the call returns false and leaves the output as it was.
    EXPECT_FALSE(empty.Evaluate(out, 3.f));
    EXPECT_EQ(42.f, out);
    // The empty range is turned inside out, start above end, so that taking the minimum and
    // maximum over several tracks ignores this one.
    EXPECT_EQ(FLT_MAX / kChannelTick, empty.GetStartFrame());
    EXPECT_EQ(-FLT_MAX / kChannelTick, empty.GetEndFrame());

    const motFloatTrack single = ChannelFloatTrack({{320.f, 7.f}});
    // The only key is at frame 2, and its value holds for any frame, before or after it.
    EXPECT_TRUE(single.Evaluate(out, -100.f));
    EXPECT_EQ(7.f, out);
}

TEST(motKeyTrack, KeysAtOneTimeGiveTheLaterValueWithoutDividing)
{
    struct Case
    {
        const char* m_szName;
        motFloatTrack m_Track;
        f32 m_fFrame;
        f32 m_fExpected;
    };
    // Two keys at one time have no distance to divide by, so the later one wins. In the last case
    // the span starts from the second key at 0: halfway from 6 to 10 is 8.
    const Case cases[] = {
        {"two keys at one time", ChannelFloatTrack({{kChannelTick, 4.f}, {kChannelTick, 8.f}}), 1.f, 8.f},
        {"equal pair first", ChannelFloatTrack({{0.f, 0.f}, {0.f, 6.f}, {kChannelTick, 10.f}}), 0.f, 6.f},
        {"between later keys", ChannelFloatTrack({{0.f, 0.f}, {0.f, 6.f}, {kChannelTick, 10.f}}), 0.5f, 8.f},
    };
    for (const Case& c : cases)
    {
        f32 out = -1.f;
        EXPECT_TRUE(c.m_Track.Evaluate(out, c.m_fFrame));
        EXPECT_FLOAT_EQ(c.m_fExpected, out) << c.m_szName;
    }
}

TEST(motKeyTrack, RotationTurnsTheShortWay)
{
    // 0 and 270 degrees about z are more than 180 degrees apart in 4-D: the short way is -90.
    motRotationTrack track;
    mmQuat a;
    mmQuat b;
    b.SetAxisAngle(P3f(0.f, 0.f, 1.f), 1.5f * 3.14159265f);
    // Half of 270 degrees has a cosine of about -0.707, which is the dot product with the
    // identity. Its negative sign is what must make the blend flip one of the two.
    ASSERT_LT(a.Dot(b), 0.f);
    track.AddKey(0.f, a);
    track.AddKey(kChannelTick, b);
    mmQuat mid;
    ASSERT_TRUE(track.Evaluate(mid, 0.5f));
    mmQuat expected;
    // Halfway along the short way of -90 degrees is -45 degrees, a quarter of pi.
    expected.SetAxisAngle(P3f(0.f, 0.f, 1.f), -0.25f * 3.14159265f);
    // A quaternion and its negative are the same rotation, so only the size of the dot product
    // counts.
    EXPECT_NEAR(1.f, std::fabs(mid.Dot(expected)), 1e-5f);
    EXPECT_NEAR(0.f, mid.x, 1e-6f);
    EXPECT_NEAR(0.f, mid.y, 1e-6f);
}

TEST(motMotionKinds, TransformStopsAtTheFirstTrackWithoutKeys)
{
    motTransformMotion motion;
    motion.AddScaleKey(P3f(2.f, 2.f, 2.f), 0.f);
    mmQuat turn;
    turn.SetAxisAngle(P3f(0.f, 1.f, 0.f), 1.f);
    motion.AddRotationKey(turn, 0.f);
    // Scale and rotation have keys, yet the transform stays at its default: without position keys
    // the evaluation ends before they are used.
    EXPECT_FALSE(motion.Evaluate(0.f));
    EXPECT_EQ(mmTransform(), motion.GetTransform());

    motion.AddPositionKey(P3f(1.f, 2.f, 3.f), 2.f);
    // The single position key at frame 2 also holds at frame 0, so now all three parts are filled
    // in.
    EXPECT_TRUE(motion.Evaluate(0.f));
    EXPECT_EQ(mmTransform(P3f(1.f, 2.f, 3.f), turn, P3f(2.f, 2.f, 2.f)), motion.GetTransform());
    // The range spans all three tracks: scale and rotation start at 0 and the position key ends it
    // at 2.
    EXPECT_EQ(0.f, motion.GetStartFrame());
    EXPECT_EQ(2.f, motion.GetEndFrame());
    // The key-adding methods of this kind take frames and store ticks, here 320.
    EXPECT_EQ(2.f * kChannelTick, motion.GetPositionTrack().GetKey(0).m_fTime);
}

TEST(motMotionKinds, CompoundMaskTellsWhichTracksProducedValues)
{
    motCompoundMotion motion;
    motion.GetFloatTrack(1).AddKey(0.f, 3.f);
    motion.GetFloatTrack(4).AddKey(10.f * kChannelTick, 9.f);
    EXPECT_TRUE(motion.Evaluate(1.f));
    // One bit for each track that gave a value: tracks 1 and 4 make 2 + 16 = 18.
    EXPECT_EQ(18u, motion.GetMask());
    EXPECT_EQ(3.f, motion.GetFloat(1));
    EXPECT_EQ(9.f, motion.GetFloat(4));
    // The fifth track does not count for the frame range.
    EXPECT_EQ(0.f, motion.GetEndFrame());

    motCompoundMotion empty;
    EXPECT_FALSE(empty.Evaluate(1.f));
    EXPECT_EQ(0u, empty.GetMask());
}

TEST(motMotionKinds, IndexIsTheFloorOfTheTrack)
{
    motIndexMotion motion;
    EXPECT_FALSE(motion.Evaluate(3.f));
    // A failed evaluation leaves the index at its initial 0.
    EXPECT_EQ(0, motion.GetIndex());
    motion.GetTrack().AddKey(0.f, 0.f);
    motion.GetTrack().AddKey(16.f * kChannelTick, 8.f);
    struct Case
    {
        f32 m_fFrame;
        s32 m_iIndex;
    };
    // The track rises by half a page a frame. Frame 15.9 gives 7.95, which is cut to 7 and not
    // rounded to 8, and frame -1 is held at the first key.
    for (const Case& c : {Case{8.f, 4}, Case{15.9f, 7}, Case{16.f, 8}, Case{-1.f, 0}})
    {
        EXPECT_TRUE(motion.Evaluate(c.m_fFrame));
        EXPECT_EQ(c.m_iIndex, motion.GetIndex()) << "frame " << c.m_fFrame;
    }
}

TEST(motMotionKinds, IndexOutsideTheIntRangeSaturates)
{
    struct Case
    {
        f32 m_fValue;
        s32 m_iIndex;
    };
    // Casting a float outside the int range is undefined in C++, so such values must end at the
    // limits and not-a-number at 0. 2147483648 is one above the largest s32, while its negative is
    // exactly the smallest.
    for (const Case& c : {Case{9.2e19f, INT32_MAX}, Case{-9.2e19f, INT32_MIN}, Case{std::nanf(""), 0},
                          Case{2147483648.f, INT32_MAX}, Case{-2147483648.f, INT32_MIN}})
    {
        motIndexMotion motion;
        motion.GetTrack().AddKey(0.f, c.m_fValue);
        EXPECT_TRUE(motion.Evaluate(0.f));
        EXPECT_EQ(c.m_iIndex, motion.GetIndex()) << "value " << c.m_fValue;
    }
}

TEST(motMotionKinds, FactorKeepsItsLastValueWithoutKeys)
{
    motFactorMotion motion;
    EXPECT_FALSE(motion.Evaluate(0.f));
    // The value is 1 from construction, and an evaluation without keys does not touch it.
    EXPECT_EQ(1.f, motion.GetValue());
    motion.GetTrack().AddKey(0.f, 0.25f);
    EXPECT_TRUE(motion.Evaluate(0.f));
    EXPECT_EQ(0.25f, motion.GetValue());
}

TEST(motMotionFactory, MakesTheClassOfEachCode)
{
    tfRecordingLog log;
    for (u32 code = 0; code <= 28; ++code)
    {
        const motMotionPtr motion = motMotionFactory::Create(code);
        ASSERT_TRUE(motion) << code;
        // Many codes share one class, so the object has to carry the code it was made from.
        EXPECT_EQ((s32)code, motion->GetKind());
        EXPECT_FALSE(motion->GetFlag());
        bool expected = false;
        if (code == 0)
            expected = dynamic_cast<motTransformMotion*>(motion.get()) != nullptr;
        else if (code == 3)
            expected = dynamic_cast<motCompoundMotion*>(motion.get()) != nullptr;
        else if (code == 4)
            expected = dynamic_cast<motMorph*>(motion.get()) != nullptr;
        else if (code == 5)
            expected = dynamic_cast<motFactorMotion*>(motion.get()) != nullptr;
        else if (code == 6)
            expected = dynamic_cast<motIndexMotion*>(motion.get()) != nullptr;
        else if (code == 28)
            expected = dynamic_cast<motUVMotion*>(motion.get()) != nullptr;
        else if (code == 12 || code == 13 || code == 14 || code == 18 || code == 19)
            expected = dynamic_cast<motVectorMotion*>(motion.get()) != nullptr;
        else
            expected = dynamic_cast<motFloatMotion*>(motion.get()) != nullptr;
        EXPECT_TRUE(expected) << "code " << code;
    }
    EXPECT_EQ(0u, log.CountAsserts());
    // 29 is the first code past the valid ones. Each unknown code returns an empty pointer and
    // raises one assert, three in all.
    for (u32 code : {29u, 1000u, 0xFFFFFFFFu})
        EXPECT_FALSE(motMotionFactory::Create(code)) << code;
    EXPECT_EQ(3u, log.CountAsserts("Could not create this kind of motMotion."));
    EXPECT_EQ(std::vector<std::string>(3, "pMotion"), log.Conditions());
}

TEST(motMorph, WeightsStartAndEndFrames)
{
    tfRecordingLog log;
    motMorph morph;
    // With no channels both getters fall back to 0 and assert once each.
    EXPECT_EQ(0.f, morph.GetStartFrame());
    EXPECT_EQ(0.f, morph.GetEndFrame());
    EXPECT_EQ(1u, log.CountAsserts("no channel present, unable to evaluate start frame"));
    EXPECT_EQ(1u, log.CountAsserts("no channel present, unable to evaluate end frame"));
    EXPECT_FALSE(morph.Evaluate(0.f));

    motMorph::Source source;
    source.m_Name = "face";
    // Target 1 is left without keys on purpose: it still becomes a channel, with weight 0, and
    // does not make the evaluation fail.
    source.m_vTargets.resize(3);
    source.m_vTargets[0] = {{kChannelTick, 0.f}, {3.f * kChannelTick, 1.f}};
    source.m_vTargets[2] = {{0.f, 0.5f}};
    morph.BuildFrom(source);
    ASSERT_EQ(3u, morph.GetNbChannels());
    EXPECT_EQ(oxString("face"), morph.GetName());
    EXPECT_TRUE(morph.Evaluate(2.f));
    // Frame 2 is halfway between the keys at frames 1 and 3.
    EXPECT_FLOAT_EQ(0.5f, morph.GetWeight(0));
    EXPECT_EQ(0.f, morph.GetWeight(1));
    EXPECT_EQ(0.5f, morph.GetWeight(2));
    // The start comes from target 2 and the end from target 0; the target without keys has no
    // effect on either.
    EXPECT_EQ(0.f, morph.GetStartFrame());
    EXPECT_EQ(3.f, morph.GetEndFrame());
    log.Clear();
    // An index past the last channel reads as weight 0 and raises one assert.
    EXPECT_EQ(0.f, morph.GetWeight(3));
    EXPECT_EQ(1u, log.CountAsserts());
}

TEST(motUVMotion, MatrixMovesRotatesAndScalesAboutTheTextureCentre)
{
    motUVMotion motion;
    // Five different values, so that two fields mixed up in the matrix would change the result.
    const f32 u = 0.25f, v = -0.5f, su = 2.f, sv = 0.5f, angle = 0.6f;
    motion.GetSubChannel(motUVMotion::E_U_OFFSET).GetTrack().AddKey(0.f, u);
    motion.GetSubChannel(motUVMotion::E_V_OFFSET).GetTrack().AddKey(0.f, v);
    motion.GetSubChannel(motUVMotion::E_U_SCALE).GetTrack().AddKey(0.f, su);
    motion.GetSubChannel(motUVMotion::E_V_SCALE).GetTrack().AddKey(0.f, sv);
    // The key at frame 4 already holds at frame 0 and at the same time sets the channel's end
    // frame.
    motion.GetSubChannel(motUVMotion::E_ROTATION).GetTrack().AddKey(4.f * kChannelTick, angle);
    EXPECT_TRUE(motion.Evaluate(0.f));
    EXPECT_EQ(0.f, motion.GetStartFrame());
    EXPECT_EQ(4.f, motion.GetEndFrame());
    mmMatrix44 m;
    motion.GetMatrix(m);
    // By hand: move by (-u, v), then by (0.5, 0.5), rotate (row vectors), scale, move back.
    const f32 c = std::cos(angle), s = std::sin(angle);
    // Three points not on one line fix a flat affine map completely, so agreement on them covers
    // the whole matrix.
    for (const P3f& p : {P3f(0.f, 0.f, 0.f), P3f(1.f, 0.f, 0.f), P3f(0.3f, 0.8f, 0.f)})
    {
        // The origin, for example, moves to 0 - 0.25 + 0.5 = 0.25 and 0 - 0.5 + 0.5 = 0 before the
        // rotation.
        const f32 qx = p.x - u + 0.5f, qy = p.y + v + 0.5f;
        const f32 rx = qx * c - qy * s, ry = qx * s + qy * c;
        const P3f expected(rx * su - 0.5f, ry * sv - 0.5f, 0.f);
        P3f out;
        mmMatrix44::TransformPoint(out, m, p);
        EXPECT_NEAR(expected.x, out.x, 1e-5f);
        EXPECT_NEAR(expected.y, out.y, 1e-5f);
        EXPECT_NEAR(0.f, out.z, 1e-6f);
    }
    // Without keys every field keeps its value: the identity.
    motUVMotion still;
    // Unlike the other kinds tested here, this one reports success even with no keys at all.
    EXPECT_TRUE(still.Evaluate(3.f));
    still.GetMatrix(m);
    EXPECT_TRUE(m.IsIdentity());
}

TEST(motKeyBuilding, SourcesBecomeKeys)
{
    tfRecordingLog log;
    motIndexMotion index;
    index.BuildFrom(motIndexMotion::Source{oxString("flip"), oxString("pages"), 8, 0.5f});
    EXPECT_EQ(oxString("pages"), index.GetExtraName());
    // Eight pages at half a page a frame take 16 frames, so frame 8 shows page 4.
    EXPECT_EQ(16.f, index.GetEndFrame());
    index.Evaluate(8.f);
    EXPECT_EQ(4, index.GetIndex());

    motTransformMotion::KeyArrays arrays;
    for (u32 i = 0; i < 4; ++i)
    {
        arrays.m_vPositions.push_back({(f32)i * kChannelTick, P3f((f32)i, 0.f, 0.f)});
        arrays.m_vRotations.push_back({(f32)i * kChannelTick, mmQuat()});
        arrays.m_vScales.push_back({(f32)i * kChannelTick, P3f(1.f, 1.f, 1.f)});
    }
    motTransformMotion transform;
    // The numbers are pairs of first key and count: positions 1 and 2, rotations 0 and 4, scales 3
    // and 5. Only one scale key exists from index 3 on, so the other four are dropped.
    transform.BuildFrom({oxString("Bip01"), 1, 2, 0, 4, 3, 5}, arrays);
    EXPECT_EQ(2u, transform.GetPositionTrack().GetNbKeys());
    EXPECT_EQ(4u, transform.GetRotationTrack().GetNbKeys());
    // A range past the arrays' end is reported and cut.
    EXPECT_EQ(1u, transform.GetScaleTrack().GetNbKeys());
    EXPECT_EQ(1u, log.CountAsserts("key range past the end of the key array"));
    // The start comes from the rotations, the only track here that includes key 0.
    EXPECT_EQ(0.f, transform.GetStartFrame());
    EXPECT_EQ(3.f, transform.GetEndFrame());

    motFloatKeySource floats{oxString("cam"), oxString("fov"), {{0.f, 1.f}, {kChannelTick, 2.f}}};
    motFloatMotion value(2);
    value.BuildFrom(floats);
    EXPECT_EQ(oxString("fov"), value.GetSecondName());
    // Source key times are in ticks, so frame 0.5 lies midway between the values 1 and 2.
    value.Evaluate(0.5f);
    EXPECT_FLOAT_EQ(1.5f, value.GetValue());
}
