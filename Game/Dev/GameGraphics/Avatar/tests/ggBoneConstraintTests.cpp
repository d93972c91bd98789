// The avatar's bone-constraint set read from a constraints document: left bones mirrored onto
// the right ones, the editor's queries, mirrored values, the changed-bone list and the values
// saved with the avatar stream.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "TestSupport/tfRecordingLog.h"
#include "ggAvatarHeadRef.h"
#include "ggAvatarHeadTypes.h"
#include "mgMeshTestFixture.h"
#include "oxStreamBin.h"

namespace
{
// Reads a test data file whole. Binary mode keeps its bytes unchanged for packing, and a file that
// cannot be opened gives an empty string.
std::string BcDataFile(const char* name)
{
    std::ifstream in(std::filesystem::path(TF_GG_SOURCE_DIR) / "Game/Dev/GameGraphics/Avatar/tests/data" / name,
                     std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Creates a named node and hangs it below the parent; a null parent makes it a root. The names
// matter because the constraints document refers to nodes by name.
sgNodePtr BcNode(const char* name, const sgNodePtr& parent)
{
    sgNodePtr node = sgNode::s_Create();
    node->SetName(name);
    if (parent)
        parent->AddChild(node);
    return node;
}

// An avatar skeleton: both eyes and the nose below the head, only the left hand; the data's
// constraints document packed as the male constraints file.
class BoneConstraintTest : public mgMeshTest
{
protected:
    BoneConstraintTest() : mgMeshTest(u"BoneConstraintTest") {}
    void SetUp() override
    {
        mgMeshTest::SetUp();
        // Load gets this root and looks up the bones below it, so nodes that no member points to,
        // such as the nose and the hand, are still found.
        m_pAvatar = BcNode("Avatar", sgNodePtr());
        const sgNodePtr bip = BcNode("Bip01", m_pAvatar);
        const sgNodePtr head = BcNode("Bip01_Head", bip);
        m_pLeftEye = BcNode("Bip01_L_Eye", head);
        m_pRightEye = BcNode("Bip01_R_Eye", head);
        BcNode("Bip01_Nose", head);
        BcNode("Bip01_L_Hand", bip);
    }
    // Registers the text under the path that Load asks for with the male type, so it has to run
    // before Load. The female file is never registered here.
    void Pack(const std::string& document)
    {
        RegisterPack({{ggAvatarHeadRef::GetFilePath(ggEAvatarHeadSexType_MA).c_str(),
                       mgBytes(document.begin(), document.end())}});
    }
    // Lists the bones in their stored order as "name@node name", so one comparison checks the
    // order, the names and the nodes. A bone without a node ends in "@".
    std::vector<std::string> Entries() const
    {
        std::vector<std::string> out;
        for (const ggAvatarHeadBone* bone : m_Ref.GetBones())
            out.push_back(std::string(bone->GetName().c_str()) + "@" + bone->GetBoneName().c_str());
        return out;
    }

    // The two eyes are kept so that tests can check the node transforms themselves, besides the
    // values stored in the constraints.
    sgNodePtr m_pAvatar, m_pLeftEye, m_pRightEye;
    ggAvatarHeadRef m_Ref;
};

TEST_F(BoneConstraintTest, TheMaleFileGivesLeftBonesTheirMirrorsAndTheEditorOnlyTheLeftOnes)
{
    Pack(BcDataFile("MA_Avatar.xml"));
    ASSERT_TRUE(m_Ref.Load(m_pAvatar, nullptr, ggEAvatarHeadSexType_MA));
    // The tail has no node: dropped without a word. The right hand is missing: reported, and
    // the mirror is kept without a node.
    EXPECT_EQ((std::vector<std::string>{"Eye_L_Size@Bip01_L_Eye", "Eye_R_Size@Bip01_R_Eye", "Nose_Size@Bip01_Nose",
                                        "Hand_L_Size@Bip01_L_Hand", "Hand_R_Size@"}),
              Entries());
    // The condition text is compared too, because the same message is also used for other defects
    // in a document.
    EXPECT_EQ(1u, m_Log.CountIf([](const tfRecordingLog::Record& r) {
        return r.m_iType == oxLogType_ASSERT && r.m_sText == "Malformed xml file." && r.m_sCondition == "pNode";
    }));
    // Mirrors are left out here: the two right-hand bones are in GetBones but not in this list.
    EXPECT_STREQ("Eye_L_Size|Nose_Size|Hand_L_Size", m_Ref.GetAllBones().c_str());

    // The second argument chooses which group is searched, mirrors with true and the others with
    // false. A right name among the left bones, or the reverse, gives null.
    ggAvatarHeadBone* mirror = m_Ref.FindBone(oxString("Eye_R_Size"), true);
    ASSERT_TRUE(mirror);
    EXPECT_EQ(m_pRightEye, mirror->GetBoneNode());
    EXPECT_EQ(nullptr, m_Ref.FindBone(oxString("Eye_R_Size"), false));
    EXPECT_EQ(nullptr, m_Ref.FindBone(oxString("Eye_L_Size"), true));
    // The mirror without a node can still be found by name. It is the fifth entry because each
    // mirror directly follows its left bone.
    EXPECT_EQ(m_Ref.FindBone(oxString("Hand_R_Size"), true), m_Ref.GetBones()[4]);

    // The mirror copies kind, axis and limits of each constraint.
    const ggAvatarHeadBone* left = m_Ref.FindBone(oxString("Eye_L_Size"), false);
    // Both counts must be confirmed before the loop, which indexes the two lists up to 3.
    ASSERT_EQ(4u, left->GetConstraintCount());
    ASSERT_EQ(4u, mirror->GetConstraintCount());
    for (u32 i = 0; i < 4; ++i)
    {
        const ggAvatarHeadBoneConstraint& a = *left->GetConstraints()[i];
        const ggAvatarHeadBoneConstraint& b = *mirror->GetConstraints()[i];
        EXPECT_EQ(a.GetKind(), b.GetKind());
        EXPECT_EQ(a.GetAxisMode(), b.GetAxisMode());
        EXPECT_EQ(a.GetMinimum(), b.GetMinimum());
        EXPECT_EQ(a.GetMaximum(), b.GetMaximum());
    }
    // The editor's text puts "||" between fields and "|" between a field's name and its value,
    // with six decimals for numbers. A change to this layout also affects whoever splits the text.
    EXPECT_STREQ("nom|No Desc.||min|0.800000||max|1.200000||val|0.000000",
                 m_Ref.GetBoneAllConstraints(oxString("Nose_Size")).c_str());
    EXPECT_STREQ("nom|Hand reach||min|0.000000||max|0.300000||val|0.000000",
                 m_Ref.GetBoneAllConstraints(oxString("Hand_L_Size")).c_str());
    // The tail was dropped while loading, so asking for it gives an empty text, not an error.
    EXPECT_STREQ("", m_Ref.GetBoneAllConstraints(oxString("Tail_Size")).c_str());
}

TEST_F(BoneConstraintTest, ALeftValueReachesTheMirrorNegatedForRotationsAndForPositionsAlongXOnly)
{
    Pack(BcDataFile("MA_Avatar.xml"));
    ASSERT_TRUE(m_Ref.Load(m_pAvatar, nullptr, ggEAvatarHeadSexType_MA));
    ggAvatarHeadBone& left = *m_Ref.FindBone(oxString("Eye_L_Size"), false);
    ggAvatarHeadBone& right = *m_Ref.FindBone(oxString("Eye_R_Size"), true);
    struct Row
    {
        // The row's name, shown by SCOPED_TRACE when one of its checks fails.
        const char* m_pName;
        u32 m_uConstraint;
        f32 m_fValue;
        // The value expected on the right eye after the left one was set. A reflection across x =
        // 0 turns a position's x around and leaves y as it is, and a scale has no side.
        f32 m_fMirrored;
    };
    const Row rows[] = {
        {"rotation about Z", 0, 0.3f, -0.3f},
        {"position along X", 1, 0.05f, -0.05f},
        {"position along Y", 2, 0.05f, 0.05f},
        {"scale on all axes", 3, 1.1f, 1.1f},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_pName);
        // Empties the list first, so that the two names checked below come from this row's change
        // alone.
        m_Ref.TakeChangedBones();
        left.SetConstraintValue(row.m_uConstraint, row.m_fValue);
        EXPECT_FLOAT_EQ(row.m_fValue, left.GetConstraintValue(row.m_uConstraint));
        EXPECT_FLOAT_EQ(row.m_fMirrored, right.GetConstraintValue(row.m_uConstraint));
        // Setting one left value marks two bones, first the left one and then its mirror. The size
        // is asserted before the entries are read.
        const oxVString changed = m_Ref.TakeChangedBones();
        ASSERT_EQ(2u, changed.size());
        EXPECT_STREQ("Bip01_L_Eye", changed[0].c_str());
        EXPECT_STREQ("Bip01_R_Eye", changed[1].c_str());
    }
    // The bones moved accordingly: the right eye mirrors the left across x = 0.
    EXPECT_FLOAT_EQ(0.05f, m_pLeftEye->GetLocalTransform().m_Position.x);
    EXPECT_FLOAT_EQ(-0.05f, m_pRightEye->GetLocalTransform().m_Position.x);
    EXPECT_FLOAT_EQ(0.05f, m_pRightEye->GetLocalTransform().m_Position.y);
    // The angle is read back from the node's rotation, so a small tolerance is allowed.
    EXPECT_NEAR(0.3f, m_pLeftEye->GetRotationAngles().z, 1e-5f);
    EXPECT_NEAR(-0.3f, m_pRightEye->GetRotationAngles().z, 1e-5f);
    // A bone set twice is listed once.
    left.SetConstraintValue(3, 1.f);
    left.SetConstraintValue(3, 1.2f);
    EXPECT_EQ(2u, m_Ref.GetChangedBones().size());
}

TEST_F(BoneConstraintTest, TheValuesComeBackFromTheStreamAndAnotherCountIsCorruption)
{
    Pack(BcDataFile("MA_Avatar.xml"));
    ASSERT_TRUE(m_Ref.Load(m_pAvatar, nullptr, ggEAvatarHeadSexType_MA));
    // Constraint 1 of the eye is its position along X, so the mirror holds -0.07 when the set is
    // written.
    m_Ref.FindBone(oxString("Eye_L_Size"), false)->SetConstraintValue(1, 0.07f);
    m_Ref.FindBone(oxString("Nose_Size"), false)->SetConstraintValue(0, 1.15f);
    oxStreamBin stream;
    stream.SetSerializeMode(oxStreamIO::E_IO_WRITE);
    ASSERT_TRUE(m_Ref.Serialize(stream));

    // Read into a set of the same file.
    ggAvatarHeadRef read;
    ASSERT_TRUE(read.Load(m_pAvatar, nullptr, ggEAvatarHeadSexType_MA));
    stream.Seek(0, oxStream::E_SEEK_BEGIN);
    stream.SetSerializeMode(oxStreamIO::E_IO_READ);
    ASSERT_TRUE(read.Serialize(stream));
    EXPECT_FLOAT_EQ(0.07f, read.FindBone(oxString("Eye_L_Size"), false)->GetConstraintValue(1));
    // The mirror must come back with its sign intact: -0.07, not 0.07.
    EXPECT_FLOAT_EQ(-0.07f, read.FindBone(oxString("Eye_R_Size"), true)->GetConstraintValue(1));
    EXPECT_FLOAT_EQ(1.15f, read.FindBone(oxString("Nose_Size"), false)->GetConstraintValue(0));

    // A set with one bone less refuses the stream and keeps its values.
    ggAvatarHeadRef fewer;
    // One bone against the five that were saved. The document is given as text here, so nothing
    // has to be packed.
    ASSERT_TRUE(fewer.LoadText("<R><G><Bone Name=\"Bip01_Nose\" Comment=\"Nose_Size\"><Constraints><C Type=\"Scale\">"
                               "<Min>0</Min><Max>2</Max></C></Constraints></Bone></G></R>",
                               m_pAvatar, nullptr));
    stream.Seek(0, oxStream::E_SEEK_BEGIN);
    // Cleared so that the count below covers this refused read alone.
    m_Log.Clear();
    EXPECT_FALSE(fewer.Serialize(stream));
    EXPECT_EQ(1u, m_Log.Count(oxLogType_ERROR, "Corruption!"));
    // Still 0, the value it had after loading: the count is checked before any value is taken
    // over.
    EXPECT_FLOAT_EQ(0.f, fewer.GetBones()[0]->GetConstraintValue(0));
}

TEST_F(BoneConstraintTest, BrokenDocumentsAreReportedAndKeepWhatCouldBeRead)
{
    struct Row
    {
        const char* m_pName;
        const char* m_pText;
        const char* m_pAssert; // "" for none
        const char* m_pError;  // the start of an Error, "" for none
        std::vector<std::string> m_vEntries;
    };
    // The last row has to stay last, because the checks after the loop look at the constraint it
    // leaves in the set.
    const Row rows[] = {
        {"a bone without its Constraints element",
         "<R><G><Bone Name=\"Bip01_Nose\" Comment=\"Nose\"/></G></R>",
         "Malformed xml file.",
         "",
         {"Nose@Bip01_Nose"}},
        {"a limit that is not a number reads 0",
         "<R><G><Bone Name=\"Bip01_Nose\" Comment=\"Nose\"><Constraints><C Type=\"Position\"><Min>wide</Min>"
         "<Max>1</Max></C></Constraints></Bone></G></R>",
         "",
         "ggAvatarHeadRef: the Min of a constraint of bone \"Bip01_Nose\" is not a number",
         {"Nose@Bip01_Nose"}},
        {"a document that does not parse",
         "<R><G><Bone>",
         "",
         "ggAvatarHeadRef: the constraints document cannot be read",
         {}},
        {"kinds and axes outside the lists are scales on all three axes",
         "<R><G><Bone Name=\"Bip01_Nose\" Comment=\"Nose\"><Constraints><C Type=\"Bend\" Axis=\"W\"><Min>0</Min>"
         "<Max>1</Max></C></Constraints></Bone></G></R>",
         "",
         "",
         {"Nose@Bip01_Nose"}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_pName);
        m_Log.Clear();
        // The same set is used for all rows, so each load must replace what the one before left.
        // The document that does not parse therefore leaves an empty set, not the previous row's
        // bone.
        m_Ref.LoadText(row.m_pText, m_pAvatar, nullptr);
        EXPECT_EQ(row.m_vEntries, Entries());
        // An empty text stands for none: then no report of that type at all.
        EXPECT_EQ(*row.m_pAssert ? 1u : 0u, m_Log.Count(oxLogType_ASSERT, row.m_pAssert));
        // With a start position of 0, rfind can match at the very beginning only, so this is a
        // prefix test. The rest of the message may vary.
        EXPECT_EQ(*row.m_pError ? 1u : 0u, m_Log.CountIf([&](const tfRecordingLog::Record& r) {
            return r.m_iType == oxLogType_ERROR && r.m_sText.rfind(row.m_pError, 0) == 0;
        }));
    }
    // Type "Bend" and axis "W" are unknown, so they become a scale with axis mode 6, which covers
    // x, y and z.
    const ggAvatarHeadBoneConstraint& scale = *m_Ref.GetBones()[0]->GetConstraints()[0];
    EXPECT_EQ(ggEAvatarBoneConstraintKind_SCALE, scale.GetKind());
    EXPECT_EQ(6, scale.GetAxisMode());
    // Asked directly for a kind outside the range, on either side, CreateConstraint returns null
    // and does not fall back to a scale.
    EXPECT_EQ(nullptr, ggAvatarHeadRef::CreateConstraint(3));
    EXPECT_EQ(nullptr, ggAvatarHeadRef::CreateConstraint(-1));
}

TEST_F(BoneConstraintTest, AMissingFileIsReportedAndLeavesTheSetEmpty)
{
    // Nothing was packed, so the female file cannot be found. Load returns false and reports the
    // full path once.
    EXPECT_FALSE(m_Ref.Load(m_pAvatar, nullptr, ggEAvatarHeadSexType_FA));
    EXPECT_EQ(1u, m_Log.Count(oxLogType_ASSERT,
                              "Avatar Editor bones contraints xml file \"data/gfx/avatar/Female/FA_Avatar.xml\" does "
                              "not exist."));
    EXPECT_TRUE(m_Ref.GetBones().empty());
    // An empty set gives an empty text, without any separators.
    EXPECT_STREQ("", m_Ref.GetAllBones().c_str());
}
} // namespace
