// The editable avatar on the placeholder male of Data/Gfx/Avatar/Male (written by
// ggMakeAvatarData): sex changes, morphology, accessories, hair colour, and the ".avatar"
// stream read from the goldens of versions 1 to 3 (written by the same tool, field by field)
// and written again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <vector>

#include "ggAvatarHead.h"
#include "ggAvatarHeadAccessory.h"
#include "ggAvatarHeadPart.h"
#include "ggAvatarHeadRef.h"
#include "mmQuat.h"
#include "motActorMotion.h"
#include "mgMeshTestFixture.h"
#include "oxStreamBin.h"
#include "sgGraphEngine.h"

namespace
{
// Drives one editable avatar through its public interface: it loads the male body, changes it, and
// compares saved streams byte for byte with the golden files. The fixture gives each test a new
// graph engine and avatar, and parts, bones and accessories are checked after SetSex or a
// successful stream read has filled that avatar. Read and Written pass plain byte vectors through
// a binary stream, so tests can cut or patch a golden before loading it. The recording log is
// shared by all steps of a test, so it must be cleared before errors of one step are counted. The
// last tests play motions on the loaded skeleton and read local bone transforms.
std::vector<u8> AvGolden(u32 version)
{
    const std::filesystem::path path = std::filesystem::path(TF_GG_SOURCE_DIR) /
                                       "Game/Dev/GameGraphics/Avatar/tests/data" /
                                       ("avatar_v" + std::to_string(version) + ".avatar");
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened gives an empty vector and no error, so a caller has to check
    // the size before indexing into the bytes.
    return std::vector<u8>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class AvatarHead : public mgMeshTest
{
protected:
    AvatarHead() : mgMeshTest(u"AvatarHead") {}
    void SetUp() override
    {
        // The base is set up first and torn down last, so the graph and the avatar live entirely
        // inside what it provides.
        mgMeshTest::SetUp();
        m_pGraph = sgGraphEnginePtr(OX_NEW(20) sgGraphEngine());
        m_pAvatar = ggAvatarHeadPtr(OX_NEW(20) ggAvatarHead());
        // The avatar is handed the raw pointer while m_pGraph keeps the reference, so the graph
        // has to stay alive as long as the avatar uses it.
        m_pAvatar->SetGraphEngine(m_pGraph.Get());
    }
    void TearDown() override
    {
        // The avatar goes before the graph whose pointer it was given; the file system instance is
        // destroyed only after both are released.
        m_pAvatar = ggAvatarHeadPtr();
        m_pGraph = sgGraphEnginePtr();
        oxFileSystem::DestroyOwnedInstance();
        mgMeshTest::TearDown();
    }
    // Loads into the avatar that is there, without replacing it. A test that must not see the
    // state of an earlier read builds a new avatar first.
    bool Read(const std::vector<u8>& bytes)
    {
        oxStreamBin stream;
        stream.CopyFromBuffer(bytes.data(), (u32)bytes.size());
        return m_pAvatar->Load(stream);
    }
    // Saves the current avatar and returns exactly the bytes written. A failed save is recorded
    // with EXPECT_TRUE, because the fatal ASSERT_ macros cannot be used in a function that returns
    // a value; the bytes come back even then.
    std::vector<u8> Written()
    {
        oxStreamBin stream;
        // The mode decides the direction of the serialisation, so it has to be set before
        // SerializeAvatar is called.
        stream.SetSerializeMode(oxStreamIO::E_IO_WRITE);
        EXPECT_TRUE(m_pAvatar->SerializeAvatar(stream));
        return std::vector<u8>(stream.GetBuffer(), stream.GetBuffer() + stream.GetSize());
    }
    // Gives the first active part of a type, or null both when the body has no such type and when
    // all its variants are hidden. Callers therefore assert on the result before they read its
    // name.
    const ggAvatarHeadPart* ActivePart(const char* type) const
    {
        auto it = m_pAvatar->GetBodyParts().find(oxString(type));
        if (it != m_pAvatar->GetBodyParts().end())
            for (const ggAvatarHeadPart* part : it->second)
                if (part->IsActive())
                    return part;
        return nullptr;
    }

    sgGraphEnginePtr m_pGraph;
    ggAvatarHeadPtr m_pAvatar;
};

TEST_F(AvatarHead, TheMaleBodyGivesItsSortedPartsTheHeadAndTheBones)
{
    m_pAvatar->SetSex(ggEAvatarHeadSexType_MA, true);
    ASSERT_TRUE(m_pAvatar->IsLoaded());
    ASSERT_TRUE(m_pAvatar->GetHeadPart());
    EXPECT_STREQ("Z_MA_Head01", m_pAvatar->GetHeadPart()->GetName().c_str());
    ASSERT_TRUE(m_pAvatar->GetEyesPart());
    const auto& jackets = m_pAvatar->GetBodyParts().at(oxString("Jacket"));
    ASSERT_EQ(3u, jackets.size());
    for (u32 i = 0; i < 3; ++i)
    {
        // The variants are sorted by number, so index 0 holds Jacket01 and index 2 holds Jacket03.
        // None is worn yet after a plain SetSex.
        EXPECT_EQ((s16)(i + 1), jackets[i]->GetVariantNumber());
        EXPECT_FALSE(jackets[i]->IsActive());
    }
    EXPECT_EQ(m_pAvatar->GetEyesPart(), ActivePart("Eyes"));
    // A mirrored pair appears once, under its left name. The right side is absent from this list
    // but can still be looked up with FindBone, as the golden test does with Eye_R_Size.
    EXPECT_STREQ("Eye_L_Size|Nose_Size|Hand_L_Size", m_pAvatar->GetBoneConstraints()->GetAllBones().c_str());
    EXPECT_EQ(0u, m_Log.CountTypes(oxLogType_ERROR));
}

TEST_F(AvatarHead, TheSameSexAfterALoadChangesNothingAndANewSexForgetsTheAccessories)
{
    m_pAvatar->SetSex(ggEAvatarHeadSexType_MA, true);
    ASSERT_TRUE(m_pAvatar->AddAccessory(oxString("Hat"), 1));
    ASSERT_EQ(1u, m_pAvatar->GetAccessories().size());
    // The address is kept to compare it after the second SetSex: the same pointer shows that the
    // body was not loaded again.
    const ggAvatarHeadPart* head = m_pAvatar->GetHeadPart();
    m_pAvatar->SetSex(ggEAvatarHeadSexType_MA, true);
    EXPECT_EQ(1u, m_pAvatar->GetAccessories().size());
    EXPECT_EQ(head, m_pAvatar->GetHeadPart());

    // No female data ships: the body is reported missing, the avatar is emptied.
    m_pAvatar->SetSex(ggEAvatarHeadSexType_FA, true);
    EXPECT_EQ(ggEAvatarHeadSexType_FA, m_pAvatar->GetSex());
    EXPECT_STREQ("FA", m_pAvatar->GetSexCode().c_str());
    EXPECT_TRUE(m_pAvatar->GetAccessories().empty());
    EXPECT_TRUE(m_pAvatar->GetAllAccessories().empty());
    EXPECT_EQ(nullptr, m_pAvatar->GetHeadPart());
    // At least one report is required, not exactly one, so repeated attempts to load the body do
    // not break the test.
    EXPECT_LE(1u, m_Log.CountAsserts("Unable to load: data/gfx/avatar/Female/Z_FA_Avatar01.sgbin"));
}

TEST_F(AvatarHead, MorphologyStepsGiveTheirNamesAndWeightsAndAValueAboveTheMaximumIsIgnored)
{
    struct Case
    {
        u16 m_uValue;
        u16 m_uExpected;
        const char* m_pName1;
        const char* m_pName2;
        f32 m_fWeight;
    };
    // In order: each case starts where the previous left the avatar.
    const Case cases[] = {
        {15, 15, "Default", "Muscle", 0.5f}, {25, 15, "Default", "Muscle", 0.5f},
        {20, 20, "Muscle", "", 0.f},         {0, 0, "Fat", "", 0.f},
        {7, 7, "Fat", "Default", 0.7f},      {21, 7, "Fat", "Default", 0.7f},
    };
    EXPECT_EQ(20u, m_pAvatar->GetMorphMax());
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_uValue);
        m_pAvatar->SetMorphology(c.m_uValue, false);
        EXPECT_EQ(c.m_uExpected, m_pAvatar->GetMorphValue());
        EXPECT_STREQ(c.m_pName1, m_pAvatar->GetMorphName1().c_str());
        EXPECT_STREQ(c.m_pName2, m_pAvatar->GetMorphName2().c_str());
        EXPECT_FLOAT_EQ(c.m_fWeight, m_pAvatar->GetMorphWeight());
    }
}

TEST_F(AvatarHead, AccessoriesAreKeptOnceAndRefusedTypesNeverReachAFile)
{
    m_pAvatar->SetSex(ggEAvatarHeadSexType_MA, true);
    EXPECT_TRUE(m_pAvatar->AddAccessory(oxString("Hat"), 1));
    // The same type and number again returns false and leaves the list at one entry.
    EXPECT_FALSE(m_pAvatar->AddAccessory(oxString("Hat"), 1));
    EXPECT_EQ(1u, m_pAvatar->GetAccessories().size());
    EXPECT_EQ(ggAvatarHeadAccessory::k_KindMesh, m_pAvatar->GetAccessories()[0]->GetKind());
    // A missing file creates nothing but is not a failure.
    EXPECT_TRUE(m_pAvatar->AddAccessory(oxString("Hat"), 7));
    EXPECT_EQ(1u, m_pAvatar->GetAccessories().size());

    EXPECT_TRUE(m_pAvatar->AddColorizedAccessory(oxString("Hair"), 1, mgColor(1, 2, 3)));
    // Another colour does not make it a different accessory: the second Hair is refused. The Beard
    // below is refused as well while the Hair is worn, and neither refusal logs an error.
    EXPECT_FALSE(m_pAvatar->AddColorizedAccessory(oxString("Hair"), 1, mgColor(4, 5, 6)));
    EXPECT_FALSE(m_pAvatar->AddColorizedAccessory(oxString("Beard"), 1, mgColor(4, 5, 6)));
    ASSERT_EQ(1u, m_pAvatar->GetColorizedAccessories().size());
    EXPECT_EQ(ggAvatarHeadAccessory::k_KindColorizedMesh, m_pAvatar->GetColorizedAccessories()[0]->GetKind());
    EXPECT_EQ(0u, m_pAvatar->FindColorizedAccessory(oxString("Hair")));
    // The search covers the colourised list alone, so the Hat, worn as a plain accessory, is not
    // found.
    EXPECT_EQ(ggAvatarHead::k_NoIndex, m_pAvatar->FindColorizedAccessory(oxString("Hat")));
    // The combined list holds both kinds: one Hat and one Hair.
    EXPECT_EQ(2u, m_pAvatar->GetAllAccessories().size());
    EXPECT_EQ(0u, m_Log.CountTypes(oxLogType_ERROR));

    // These types hold a parent step, a separator or nothing at all, and would end up in a file
    // path. Each of the two add calls must log its own error, which makes two per type once the
    // log is cleared.
    for (const char* bad : {"../Hat", "Hat/..", "a\\b", ""})
    {
        SCOPED_TRACE(bad);
        m_Log.Clear();
        EXPECT_FALSE(m_pAvatar->AddAccessory(oxString(bad), 1));
        EXPECT_FALSE(m_pAvatar->AddColorizedAccessory(oxString(bad), 1, mgColor()));
        EXPECT_EQ(2u, m_Log.CountTypes(oxLogType_ERROR));
    }

    m_pAvatar->RemoveAccessoryByType(oxString("Hat"));
    m_pAvatar->RemoveColorizedAccessoryByType(oxString("Hair"));
    EXPECT_TRUE(m_pAvatar->GetAllAccessories().empty());
    // Both lists are empty by now, so even index 0 is out of bounds; the call is reported and
    // removes nothing.
    m_pAvatar->RemoveAccessory(0);
    EXPECT_EQ(1u, m_Log.CountAsserts("ggAvatar::RemoveAccessory : Array index out of bounds."));
}

TEST_F(AvatarHead, TheHairColourWithoutAnIndexIsOnlyStored)
{
    m_pAvatar->SetSex(ggEAvatarHeadSexType_MA, true);
    ASSERT_TRUE(m_pAvatar->AddColorizedAccessory(oxString("Hair"), 1, mgColor(1, 2, 3)));
    // The reference follows the accessory held by the avatar, so later colour changes show through
    // it as long as that accessory is not removed.
    const ggAvatarHeadAccessory& hair = *m_pAvatar->GetColorizedAccessories()[0];
    m_pAvatar->SetHairColor(mgColor(10, 20, 30), ggAvatarHead::k_NoIndex);
    EXPECT_EQ(mgColor(10, 20, 30), m_pAvatar->GetHairColor());
    EXPECT_EQ(mgColor(1, 2, 3), hair.GetColor());
    m_pAvatar->SetHairColor(mgColor(40, 50, 60), 0);
    EXPECT_EQ(mgColor(40, 50, 60), hair.GetColor());
    // With one colourised accessory only index 0 exists. Index 3 is reported and the accessory
    // keeps the colour of the previous call.
    m_pAvatar->SetHairColor(mgColor(70, 80, 90), 3);
    EXPECT_EQ(mgColor(40, 50, 60), hair.GetColor());
    EXPECT_EQ(1u, m_Log.CountAsserts("ggAvatar::SetHairColor : Array index out of bounds."));
}

TEST_F(AvatarHead, TheGoldenStreamsReadByVersionAndTheCurrentOneIsWrittenByteExact)
{
    struct Case
    {
        u32 m_uVersion;
        bool m_bColourised;
        mgColor m_HairOfAccessory;
        bool m_bWritesV3; // written again, the stream is the version 3 golden
    };
    // The version 1 golden gives no colourised accessory, so its avatar is not expected to match
    // the version 3 bytes. Versions 2 and 3 give the same hair and must both be written as the
    // version 3 golden.
    const Case cases[] = {
        {1, false, mgColor(), false},
        {2, true, mgColor(0x80, 0x40, 0xC0, 255), true},
        {3, true, mgColor(0x80, 0x40, 0xC0, 255), true},
    };
    const std::vector<u8> v3 = AvGolden(3);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_uVersion);
        // A new avatar for each version keeps a value left by the previous stream from hiding one
        // that this stream failed to set.
        m_pAvatar = ggAvatarHeadPtr(OX_NEW(20) ggAvatarHead());
        m_pAvatar->SetGraphEngine(m_pGraph.Get());
        const std::vector<u8> golden = AvGolden(c.m_uVersion);
        ASSERT_FALSE(golden.empty());
        ASSERT_TRUE(Read(golden));
        EXPECT_TRUE(m_pAvatar->IsDeserialized());
        EXPECT_EQ(ggEAvatarHeadSexType_MA, m_pAvatar->GetSex());
        EXPECT_EQ(15u, m_pAvatar->GetMorphValue());
        EXPECT_STREQ("Asian", m_pAvatar->GetSkinColor().c_str());
        ASSERT_TRUE(ActivePart("Jacket"));
        EXPECT_STREQ("Y_MA_Jacket03", ActivePart("Jacket")->GetName().c_str());
        EXPECT_TRUE(ActivePart("Pants") && ActivePart("Shoes") && ActivePart("Eyes"));
        ASSERT_EQ(1u, m_pAvatar->GetAccessories().size());
        EXPECT_STREQ("Hat", m_pAvatar->GetAccessories()[0]->GetAccessoryType().c_str());
        ASSERT_EQ(c.m_bColourised ? 1u : 0u, m_pAvatar->GetColorizedAccessories().size());
        if (c.m_bColourised)
        {
            EXPECT_EQ(c.m_HairOfAccessory, m_pAvatar->GetColorizedAccessories()[0]->GetColor());
        }
        // The right eye is the mirrored side, which GetAllBones does not list, so this also shows
        // that the value read from the stream can be reached through the right name.
        const ggAvatarHeadBone* eye = m_pAvatar->GetBoneConstraints()->FindBone(oxString("Eye_R_Size"), true);
        ASSERT_TRUE(eye);
        EXPECT_FLOAT_EQ(-0.25f, eye->GetConstraintValue(0));
        if (c.m_bWritesV3)
        {
            EXPECT_EQ(v3, Written());
        }
        EXPECT_EQ(0u, m_Log.CountTypes(oxLogType_ERROR));
    }
}

TEST_F(AvatarHead, BrokenStreamsAreRefusedWithAnErrorAndNeverReadPastTheirBytes)
{
    std::vector<u8> v3 = AvGolden(3);
    // The patches below write up to index 10, so the golden has to be longer than that.
    ASSERT_GT(v3.size(), 20u);
    // Every cut of the golden is refused.
    for (size_t cut = 0; cut < v3.size(); ++cut)
    {
        SCOPED_TRACE(cut);
        m_Log.Clear();
        EXPECT_FALSE(Read(std::vector<u8>(v3.begin(), v3.begin() + cut)));
        EXPECT_LE(1u, m_Log.CountTypes(oxLogType_ERROR));
    }
    // A version above the current one.
    std::vector<u8> v4 = v3;
    // The first word is stored low byte first, so byte 0 holds the version; the flag in byte 3
    // stays as it was.
    v4[0] = 4;
    m_Log.Clear();
    EXPECT_FALSE(Read(v4));
    EXPECT_LE(1u, m_Log.CountTypes(oxLogType_ERROR));
    // A colourised type count far above the bytes left.
    std::vector<u8> huge = v3;
    // Bytes 7 to 10 form a 32-bit count, low byte first: F0 FF FF FF reads as 0xFFFFFFF0, or
    // 4294967280 entries, far more than the stream can hold.
    huge[7] = 0xF0;
    huge[8] = huge[9] = huge[10] = 0xFF;
    m_Log.Clear();
    EXPECT_FALSE(Read(huge));
    EXPECT_LE(1u, m_Log.CountTypes(oxLogType_ERROR));
}

TEST_F(AvatarHead, AVersionZeroStreamIsReportedAndReadWithItsVariantsShifted)
{
    // Version 0 is version 1's layout with variant indices counted from 1.
    std::vector<u8> v1 = AvGolden(1);
    ASSERT_FALSE(v1.empty());
    std::vector<u8> v0 = v1;
    v0[0] = 0;
    // The variants {0, 2, 0, 0} after their count 4 become {1, 3, 1, 1}: the third jacket still.
    const std::vector<u8> variants = {0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00};
    auto at = std::search(v0.begin(), v0.end(), variants.begin(), variants.end());
    // Without a match the iterator is the end of the vector and the writes below would go past it.
    ASSERT_NE(v0.end(), at);
    for (u32 i = 0; i < 4; ++i)
        at[4 + 2 * i] = (u8)(at[4 + 2 * i] + 1);
    // Unlike a version above the current one, version 0 is reported but still read.
    ASSERT_TRUE(Read(v0));
    EXPECT_EQ(1u, m_Log.CountAsserts("Unsupported avatar version!"));
    ASSERT_TRUE(ActivePart("Jacket"));
    EXPECT_STREQ("Y_MA_Jacket03", ActivePart("Jacket")->GetName().c_str());
}

TEST_F(AvatarHead, AStreamWrittenWithoutBlockMarkersReadsLikeItsTaggedForm)
{
    // The outer block's word without its flag, and neither its begin nor its end marker: the
    // form of a block written before blocks carried markers.
    const std::vector<u8> v3 = AvGolden(3);
    for (u32 version : {1u, 3u})
    {
        SCOPED_TRACE(version);
        std::vector<u8> untagged = AvGolden(version);
        ASSERT_GT(untagged.size(), 8u);
        // The first word has its flag in the top bit, so the version 3 golden starts with 03 00 00
        // 80. Checking it first shows that the bytes removed below belong to a tagged block.
        ASSERT_EQ(0x80, untagged[3]);
        untagged[3] = 0;
        // The begin marker is the two bytes after the word and the end marker the last two, so the
        // untagged stream is 4 bytes shorter in all.
        untagged.erase(untagged.begin() + 4, untagged.begin() + 6);
        untagged.resize(untagged.size() - 2);
        m_pAvatar = ggAvatarHeadPtr(OX_NEW(20) ggAvatarHead());
        m_pAvatar->SetGraphEngine(m_pGraph.Get());
        m_Log.Clear();
        ASSERT_TRUE(Read(untagged));
        EXPECT_EQ(0u, m_Log.CountTypes(oxLogType_ERROR));
        EXPECT_TRUE(m_pAvatar->IsDeserialized());
        EXPECT_EQ(15u, m_pAvatar->GetMorphValue());
        ASSERT_TRUE(ActivePart("Jacket"));
        EXPECT_STREQ("Y_MA_Jacket03", ActivePart("Jacket")->GetName().c_str());
        ASSERT_EQ(1u, m_pAvatar->GetAccessories().size());
        // 9 is neither the start value of a valid result nor the expected 1, so the check below
        // proves that PeekSex wrote the sex.
        u8 sex = 9;
        oxStreamBin peek;
        peek.CopyFromBuffer(untagged.data(), (u32)untagged.size());
        EXPECT_TRUE(ggAvatarHead::PeekSex(peek, sex));
        EXPECT_EQ(1u, sex);
        if (version == 3)
        {
            // Written again, the stream carries its markers.
            EXPECT_EQ(v3, Written());
        }
    }
}

// Searches depth first, starting with the node itself, and returns the first node of that name or
// null. The pointer carries no reference, so it is good only while the tree keeps the node.
sgNode* AvFindBone(sgNode& node, const char* name)
{
    if (node.HasName() && node.GetName() == oxString(name))
        return &node;
    for (u32 i = 0; i < node.GetNbChild(); ++i)
        if (sgNode* found = AvFindBone(*node.GetChild(i), name))
            return found;
    return nullptr;
}

// A motion of Data/Gfx/Animation, null (with the reason) when it does not load.
motActorMotionPtr AvLoadShippedMotion(const char* name)
{
    const std::filesystem::path file = std::filesystem::path(TF_GG_SOURCE_DIR) / "Data/Gfx/Animation" / name;
    // The motion comes from OX_NEW, so the pointer needs a deleter that calls OX_DELETE in place
    // of the default delete.
    const motActorMotionPtr motion(OX_NEW(0) motActorMotion(), [](motActorMotion* m) { OX_DELETE(m); });
    if (!motion->Load(oxString(file.string().c_str())))
    {
        // This failure does not stop the test; the null returned here does, at the caller's
        // ASSERT_TRUE.
        ADD_FAILURE() << file << " does not load";
        return nullptr;
    }
    return motion;
}

// The shipped idle animation (written by ggMakeIdleMotion) plays on the shipped male body: the
// head turns to one side by a quarter of the loop, is straight again at half, and the body rises
// with the breath; the loop ends where it starts.
TEST_F(AvatarHead, TheShippedIdleAnimationTurnsTheHeadAndLiftsTheBodyOfTheMaleBody)
{
    m_pAvatar->SetSex(ggEAvatarHeadSexType_MA, true);
    ASSERT_TRUE(m_pAvatar->IsLoaded());
    const motActorMotionPtr idle = AvLoadShippedMotion("Idle_Avatar.motion");
    ASSERT_TRUE(idle);
    EXPECT_FLOAT_EQ(2.0f, idle->GetDuration());
    sgNode* head = AvFindBone(*m_pAvatar, "Bip01_Head");
    sgNode* body = AvFindBone(*m_pAvatar, "Bip01");
    ASSERT_TRUE(head && body);
    m_pAvatar->PlayMotionLoop(idle, 0);

    struct Row
    {
        f32 m_fTime;
        f32 m_fHeadTurn; // about the vertical axis, radians
        f32 m_fRise;
    };
    // The times are absolute, not steps: each Update sets the pose for that moment. 2.5 lies past
    // the 2 second loop and wraps to 0.5, so it expects the same pose as the second row.
    const Row rows[] = {
        {0.0f, 0.0f, 0.0f}, {0.5f, 0.15f, 0.01f}, {1.0f, 0.0f, 0.02f}, {1.5f, -0.15f, 0.01f}, {2.5f, 0.15f, 0.01f}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_fTime);
        m_pAvatar->Update(row.m_fTime);
        const mmQuat& q = head->GetLocalTransform().m_Rotation;
        // A turn by a about the z axis is the quaternion (0, 0, sin(a/2), cos(a/2)), so twice
        // atan2(z, w) gives a back: for 0.15, z is about 0.075 and w about 0.997. The checks that
        // x and y are zero confirm that the turn is about that axis alone.
        EXPECT_NEAR(row.m_fHeadTurn, 2.0f * std::atan2(q.z, q.w), 1e-3f);
        EXPECT_NEAR(0.0f, q.x, 1e-5f);
        EXPECT_NEAR(0.0f, q.y, 1e-5f);
        EXPECT_NEAR(row.m_fRise, body->GetLocalTransform().m_Position.z, 1e-3f);
    }
}

// The sample walker's walk animation (written by ggMakeIdleMotion beside the idle one) is a loop of
// two steps in one second on the same bones: the body is low as each foot lands and 4 cm up in the
// middle of each stride, swaying to one side in the first step and to the other in the second,
// while the head turns against the sway; it is not the idle loop.
TEST_F(AvatarHead, TheSampleWalkAnimationRisesTwiceASecondAndSwaysTheBodyAgainstTheHead)
{
    m_pAvatar->SetSex(ggEAvatarHeadSexType_MA, true);
    ASSERT_TRUE(m_pAvatar->IsLoaded());
    const motActorMotionPtr walk = AvLoadShippedMotion("a_ma_gen_walk1.motion");
    ASSERT_TRUE(walk);
    EXPECT_FLOAT_EQ(1.0f, walk->GetDuration());
    sgNode* head = AvFindBone(*m_pAvatar, "Bip01_Head");
    sgNode* body = AvFindBone(*m_pAvatar, "Bip01");
    ASSERT_TRUE(head && body);
    m_pAvatar->PlayMotionLoop(walk, 0);

    struct Row
    {
        f32 m_fTime;
        f32 m_fSway; // the body about the vertical axis, radians; the head turns by its opposite
        f32 m_fRise;
    };
    // 0.125 and 0.875 catch the body halfway up, with half the sway and half the rise of the peaks
    // at 0.25 and 0.75. 1.25 wraps round the one second loop to 0.25.
    const Row rows[] = {{0.0f, 0.0f, 0.0f},     {0.125f, 0.025f, 0.02f},  {0.25f, 0.05f, 0.04f}, {0.5f, 0.0f, 0.0f},
                        {0.75f, -0.05f, 0.04f}, {0.875f, -0.025f, 0.02f}, {1.25f, 0.05f, 0.04f}};
    auto turn = [](const sgNode& node) {
        const mmQuat& q = node.GetLocalTransform().m_Rotation;
        return 2.0f * std::atan2(q.z, q.w);
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_fTime);
        m_pAvatar->Update(row.m_fTime);
        EXPECT_NEAR(row.m_fSway, turn(*body), 1e-3f);
        // Both turns are local to the parent node: at 0.25 the body has +0.05 and the head -0.05.
        EXPECT_NEAR(-row.m_fSway, turn(*head), 1e-3f);
        EXPECT_NEAR(row.m_fRise, body->GetLocalTransform().m_Position.z, 1e-3f);
    }
}
} // namespace
