// Actor motions: the ".motion" file written and read back, older and damaged files, channel
// binding by bone name and the values array.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "TestSupport/tfFileBytes.h"
#include "TestSupport/tfRecordingLog.h"
#include "motTestMotions.h"

namespace
{
// Writes small motions to disk, reads them back and compares both the getters and the raw bytes.
// The helpers work on a saved file as a byte string, so a test can check a word at a known offset,
// or change one and feed the result to Load. The other tests build motions in memory and look at
// how channels are grouped under bone names, how frame counts follow from the channels, and how
// the values array grows and resets.
class motActorMotionTest : public testing::Test
{
protected:
    void SetUp() override { std::filesystem::create_directories(motTestPath("")); }

    // Saves the motion and answers the file's bytes.
    static std::string SavedBytes(motActorMotion& motion, const std::string& name)
    {
        EXPECT_TRUE(motion.Save(oxString(motTestPath(name).c_str())));
        return tfReadBytes(motTestPath(name));
    }
    // Copies the bytes because the offsets used here, such as 6, are not aligned for a u32.
    // Nothing checks the range, so the caller must know that four bytes exist at the offset.
    static u32 WordAt(const std::string& bytes, size_t at)
    {
        u32 word = 0;
        std::memcpy(&word, bytes.data() + at, 4);
        return word;
    }
    // Overwrites four bytes in place. The string never grows, so the word must lie wholly inside
    // it.
    static void SetWordAt(std::string& bytes, size_t at, u32 word) { std::memcpy(&bytes[at], &word, 4); }
};
} // namespace

TEST_F(motActorMotionTest, SavedFileReadsBackByteForByteWithEveryKind)
{
    motActorMotion motion;
    motTestFillEveryKind(motion);
    motion.SetValue(2, 1.5f);
    // The highest index set decides the array's size: index 4 makes five values, 0, 0, 1.5, 0 and
    // -1, which is the count read at offset 6 below.
    motion.SetValue(4, -1.f);
    const std::string bytes = SavedBytes(motion, "every.motion");
    ASSERT_GT(bytes.size(), 10u);
    EXPECT_EQ(0x80000002u, WordAt(bytes, 0));
    EXPECT_EQ(5u, WordAt(bytes, 6));
    // Six header bytes, the four-byte values count and five four-byte values put the channel count
    // at offset 30.
    EXPECT_EQ(29u, WordAt(bytes, 6 + 4 + 5 * 4));

    motActorMotion read;
    ASSERT_TRUE(read.Load(oxString(motTestPath("every.motion").c_str())));
    ASSERT_EQ(29u, read.GetNbChannels());
    for (u32 i = 0; i < read.GetNbChannels(); ++i)
    {
        // The channels were added in the order of their kind codes, so the index is also the
        // expected code.
        EXPECT_EQ((s32)i, read.GetChannel(i)->GetKind());
        EXPECT_EQ(motion.GetChannel(i)->GetName(), read.GetChannel(i)->GetName());
        EXPECT_EQ(motion.GetChannel(i)->GetSecondName(), read.GetChannel(i)->GetSecondName());
        EXPECT_EQ(motion.GetChannel(i)->GetEndFrame(), read.GetChannel(i)->GetEndFrame()) << i;
    }
    EXPECT_EQ(motion.GetValues(), read.GetValues());
    EXPECT_EQ(29.f, read.GetNbFrames());
    // Saving the loaded motion again also catches a difference in fields that the getters above do
    // not show.
    EXPECT_EQ(bytes, SavedBytes(read, "again.motion"));
}

TEST_F(motActorMotionTest, VersionOneFileHasNoValues)
{
    motActorMotion motion;
    motion.AddChannel(motTestTransform("Bip01", 4.f));
    std::string bytes = SavedBytes(motion, "v2.motion");
    // Version 1: the same file without the values count.
    SetWordAt(bytes, 0, 0x80000001u);
    // The values count must be zero here: with no values after it, removing these four bytes
    // leaves the channel count straight behind the header.
    ASSERT_EQ(0u, WordAt(bytes, 6));
    bytes.erase(6, 4);
    tfWriteBytes(motTestPath("v1.motion"), bytes);
    motActorMotion read;
    // Set before the load to show that a version 1 file leaves the values alone: the array still
    // has its one entry afterwards.
    read.SetValue(0, 3.f);
    ASSERT_TRUE(read.Load(oxString(motTestPath("v1.motion").c_str())));
    EXPECT_EQ(1u, read.GetValues().size());
    EXPECT_EQ(1u, read.GetNbChannels());
    EXPECT_EQ(4.f, read.GetNbFrames());
}

TEST_F(motActorMotionTest, ZeroChannelsLoad)
{
    motActorMotion empty;
    // Called only for the file it writes; the returned bytes are not needed.
    SavedBytes(empty, "empty.motion");
    motActorMotion read;
    ASSERT_TRUE(read.Load(oxString(motTestPath("empty.motion").c_str())));
    EXPECT_EQ(0.f, read.GetNbFrames());
    EXPECT_TRUE(read.GetBoneNames().empty());
    EXPECT_TRUE(read.GetChannelsOfBone(oxString("Bip01")).empty());
}

TEST_F(motActorMotionTest, ChannelsOfOneBoneShareItsList)
{
    motActorMotion motion;
    motion.AddChannel(motTestTransform("Bip01", 2.f));
    motMotionPtr visibility = motMotionFactory::Create(motEKind_FACTOR);
    visibility->SetName(oxString("bip01"));
    motion.AddChannel(visibility);
    motion.AddChannel(motTestTransform("Bip01 Pelvis", 1.f));
    motion.AddChannel(motTestTransform("BIP01", 8.f));
    // The channels were added by hand, so Finish comes after the last one and before the first
    // question about bones.
    motion.Finish();

    // Names are compared without regard to case and the first spelling is kept, so four channels
    // give two bones.
    EXPECT_EQ((oxVector<oxString>{oxString("Bip01"), oxString("Bip01 Pelvis")}), motion.GetBoneNames());
    const motChannelList& list = motion.GetChannelsOfBone(oxString("BIP01"));
    ASSERT_EQ(3u, list.size());
    EXPECT_EQ(motion.GetChannel(0), list[0]);
    EXPECT_EQ(motion.GetChannel(1), list[1]);
    // Channel 2 belongs to the pelvis, so the third entry of this list is channel 3.
    EXPECT_EQ(motion.GetChannel(3), list[2]);
    // The longest channel sets the length. At 30 frames a second, 8 frames last about 0.267
    // seconds.
    EXPECT_EQ(8.f, motion.GetNbFrames());
    EXPECT_FLOAT_EQ(8.f / 30.f, motion.GetDuration());

    // The first transform channel of the list gives the bone's transform (time in seconds).
    mmTransform transform;
    // One thirtieth of a second is frame 1. The list also holds a factor channel and a second
    // transform, and neither may supply the pose.
    ASSERT_TRUE(motion.GetBoneTransform(transform, 1.f / 30.f, oxString("bip01")));
    EXPECT_EQ(P3f(1.f, 0.5f, 1.f), transform.m_Position);
    EXPECT_FALSE(motion.GetBoneTransform(transform, 0.f, oxString("Bip02")));
    mmMatrix44 m;
    motion.GetBoneMatrix(m, oxString("bip01 pelvis"), 1.f / 30.f);
    // Element 12 is the x part of the translation.
    EXPECT_EQ(1.f, m.m[12]);
    // An unknown bone gives the identity here, whereas GetBoneTransform reports it by returning
    // false.
    motion.GetBoneMatrix(m, oxString("Bip02"), 0.f);
    EXPECT_TRUE(m.IsIdentity());
    // Both the bone and the kind must match; the pelvis has a transform channel but no factor
    // channel, so the next lookup is empty.
    EXPECT_EQ(visibility, motion.FindChannel(oxString("BIP01"), motEKind_FACTOR));
    EXPECT_FALSE(motion.FindChannel(oxString("Bip01 Pelvis"), motEKind_FACTOR));
}

TEST_F(motActorMotionTest, BipedBonesCountUntilTheFirstGap)
{
    motActorMotion motion;
    for (const char* bone : {"Bip01", "Bip02", "Bip04"})
        motion.AddChannel(motTestTransform(bone, 1.f));
    // Bip03 is missing, so the count stops at 2 and Bip04 is not reached.
    EXPECT_EQ(2u, motion.CountBipedBones());
}

TEST_F(motActorMotionTest, ValuesGrowWithZerosAndReset)
{
    motActorMotion motion;
    EXPECT_EQ(0.f, motion.GetValue(3));
    motion.SetValue(5, 2.f);
    EXPECT_EQ((oxVector<f32>{0.f, 0.f, 0.f, 0.f, 0.f, 2.f}), motion.GetValues());
    motion.SetValue(1, 7.f);
    EXPECT_EQ(7.f, motion.GetValue(0));
    EXPECT_EQ(0.f, motion.GetValue(6));
    motion.ResetValues();
    // A reset keeps the six entries and sets each to -1, not to the zero that growing fills in.
    EXPECT_EQ(oxVector<f32>(6, -1.f), motion.GetValues());
}

TEST_F(motActorMotionTest, ChannelIndexPastTheCountGivesTheEmptyChannel)
{
    tfRecordingLog log;
    motActorMotion motion;
    motion.AddChannel(motTestTransform("Bip01", 1.f));
    EXPECT_TRUE(motion.GetChannel(0));
    EXPECT_FALSE(motion.GetChannel(1));
    // The valid index logs nothing; the single assert comes from index 1, which still returns an
    // empty pointer and does not stop the program.
    EXPECT_EQ(1u, log.CountAsserts());
}

TEST_F(motActorMotionTest, DamagedFilesFailWithOneErrorNamingTheFile)
{
    motActorMotion source;
    source.AddChannel(motTestTransform("Bip01", 2.f));
    motMotionPtr floats = motMotionFactory::Create(9);
    floats->SetName(oxString("light"));
    source.AddChannel(floats);
    const std::string good = SavedBytes(source, "good.motion");
    // Header, values count 0, channel count, kind code, transform chunk, position track chunk.
    const size_t keyCountAt = 6 + 4 + 4 + 4 + 6 + 6;
    // Confirms the offset before anything is patched. If the file layout changes, this stops the
    // test instead of letting it damage the wrong bytes.
    ASSERT_EQ(2u, WordAt(good, keyCountAt));

    struct Case
    {
        std::string m_Name;
        std::string m_Bytes;
    };
    std::vector<Case> cases;
    // Covers each shorter length from the empty file to one byte short. The full length is left
    // out because that file loads.
    for (size_t size = 0; size < good.size(); ++size)
        cases.push_back({"cut at " + std::to_string(size), good.substr(0, size)});
    auto patched = [&](const char* name, size_t at, u32 word) {
        std::string bytes = good;
        SetWordAt(bytes, at, word);
        cases.push_back({name, bytes});
    };
    patched("huge key count", keyCountAt, 0x7FFFFFFFu);
    // 0x40000000 values of four bytes make 2 to the power 32 bytes, a product that wraps to 0 in
    // 32-bit arithmetic, so a size check has to avoid that overflow.
    patched("huge values count", 6, 0x40000000u);
    patched("huge channel count", 10, 0xFFFFFFFFu);
    // 29 is the first code past the last valid kind, 28.
    patched("unknown kind code", 14, 29u);
    {
        // The second position key before the first.
        std::string bytes = good;
        f32 late = 1000.f;
        // Skips the four-byte count and six more bytes to reach the first key's time. Raising that
        // time past the second key's puts the pair out of order.
        std::memcpy(&bytes[keyCountAt + 4 + 6], &late, 4);
        cases.push_back({"decreasing key times", bytes});
    }

    tfRecordingLog log;
    for (const Case& c : cases)
    {
        // Cleared for each case, so that the count of one error below belongs to this file alone.
        log.Clear();
        const std::string path = motTestPath("bad.motion");
        tfWriteBytes(path, c.m_Bytes);
        motActorMotion motion;
        EXPECT_FALSE(motion.Load(oxString(path.c_str()))) << c.m_Name;
        EXPECT_EQ(1u, log.CountFrom(oxLogType_ERROR, "MOTION")) << c.m_Name;
        EXPECT_TRUE(log.Contains(oxLogType_ERROR, path)) << c.m_Name;
        EXPECT_EQ(0u, log.CountAsserts()) << c.m_Name;
    }

    // A missing file fails quietly.
    log.Clear();
    motActorMotion motion;
    EXPECT_FALSE(motion.Load(oxString(motTestPath("missing.motion").c_str())));
    EXPECT_EQ(0u, log.CountFrom(oxLogType_ERROR, "MOTION"));
}

TEST_F(motActorMotionTest, SaveFailureIsReported)
{
    tfRecordingLog log;
    motActorMotion motion;
    const std::string folder = motTestPath("");
    // The path is an existing folder, which cannot be opened as a file for writing.
    EXPECT_FALSE(motion.Save(oxString(folder.c_str())));
    EXPECT_TRUE(log.Has(oxLogType_ERROR_BUILD, "failed to save motion <" + folder + ">"));
}
