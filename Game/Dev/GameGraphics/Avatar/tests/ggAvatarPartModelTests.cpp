// The placeholder male avatar of tests/data, written by the model writer (TF_WRITE_GOLDEN=1
// writes it again): a skeleton whose bones the male constraints file names, a head skin part,
// eyes and three jacket variants. Its graphic nodes become the avatar's parts and its skeleton
// takes the constraints.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ggAvatarHeadPart.h"
#include "ggAvatarHeadRef.h"
#include "ggAvatarHeadTypes.h"
#include "mgMeshTestFixture.h"
#include "oxFileSystem.h"
#include "sgGraphEngine.h"
#include "sgMesh.h"
#include "sgSerializer.h"

namespace
{
std::filesystem::path PmDataPath(const char* name)
{
    return std::filesystem::path(TF_GG_SOURCE_DIR) / "Game/Dev/GameGraphics/Avatar/tests/data" / name;
}

class AvatarPartModelTest : public mgMeshTest
{
protected:
    AvatarPartModelTest() : mgMeshTest(u"AvatarPartModelTest") {}
    void SetUp() override
    {
        mgMeshTest::SetUp();
        m_pGraph = sgGraphEnginePtr(OX_NEW(20) sgGraphEngine());
    }
    void TearDown() override
    {
        m_pGraph = sgGraphEnginePtr();
        oxFileSystem::DestroyOwnedInstance();
        mgMeshTest::TearDown();
    }
    // The placeholder avatar: boxes for the parts, the bones of the constraints file.
    void WriteModel(const std::string& path)
    {
        sgNodePtr root = sgNode::s_Create();
        root->SetName("Z_MA_Avatar01");
        auto add = [](const sgNodePtr& parent, const char* name) {
            sgNodePtr node = sgNode::s_Create();
            node->SetName(name);
            parent->AddChild(node);
            return node;
        };
        const sgNodePtr bip = add(root, "Bip01");
        const sgNodePtr head = add(bip, "Bip01_Head");
        for (const char* bone : {"Bip01_L_Eye", "Bip01_R_Eye", "Bip01_Nose"})
            add(head, bone);
        add(bip, "Bip01_L_Hand");
        add(bip, "Bip01_R_Hand");
        f32 size = 1.f;
        for (const char* part : {"Z_MA_Head", "Y_MA_Eyes01", "Y_MA_Jacket01", "Y_MA_Jacket02", "Y_MA_Jacket03"})
        {
            sgMeshPtr mesh = sgMesh::s_Create();
            // Keyed by the node name: a load with its meshes asks the loader for that name.
            mesh->SetMesh(oxString(part), Built(part, BoxMesh(size, size, size)));
            mesh->SetName(part);
            root->AddChild(sgNodePtr(mesh));
            size *= 0.9f;
        }
        m_pGraph->AddToRoot(root);
        ASSERT_TRUE(m_pGraph->SaveGraph(oxString(path.c_str()), root));
        m_pGraph->ResetRoot();
    }

    sgGraphEnginePtr m_pGraph;
};

TEST_F(AvatarPartModelTest, ThePlaceholderMaleAvatarGivesItsPartsAndItsSkeletonTakesTheConstraints)
{
    const std::string path = PmDataPath("Z_MA_Avatar01.sgbin").string();
    if (std::getenv("TF_WRITE_GOLDEN"))
        WriteModel(path);
    ASSERT_TRUE(std::filesystem::exists(path)) << "no model " << path << " (TF_WRITE_GOLDEN=1 writes it)";
    const sgNodePtr model = m_pGraph->LoadGraph(oxString(path.c_str()), true);
    ASSERT_TRUE(model);
    sgSerializer serializer;
    EXPECT_TRUE(serializer.PostLoad(*m_pGraph, model));

    // Every graphic node named Y_ or Z_ is a part: skin parts and eyes shown, other variants
    // detached at once.
    struct Expected
    {
        const char* m_pName;
        s32 m_iKind;
        const char* m_pType;
        s16 m_iVariant;
        bool m_bActive;
    };
    const Expected expected[] = {
        {"Z_MA_Head", ggAvatarHeadPart::k_KindSkin, "", 0, true},
        {"Y_MA_Eyes01", ggAvatarHeadPart::k_KindVariant, "Eyes", 1, true},
        {"Y_MA_Jacket01", ggAvatarHeadPart::k_KindVariant, "Jacket", 1, false},
        {"Y_MA_Jacket02", ggAvatarHeadPart::k_KindVariant, "Jacket", 2, false},
        {"Y_MA_Jacket03", ggAvatarHeadPart::k_KindVariant, "Jacket", 3, false},
    };
    oxVector<sgNodePtr> meshes;
    m_pGraph->CollectCompatible(sgEObjectClassID_MESH, meshes, model);
    ASSERT_EQ(5u, meshes.size());
    std::vector<std::unique_ptr<ggAvatarHeadPart>> parts;
    for (const sgNodePtr& node : meshes)
    {
        const std::string name = node->GetName().c_str();
        const bool skin = name.rfind("Z_", 0) == 0;
        const bool active = skin || name.find("_Eyes") != std::string::npos;
        parts.push_back(
            std::make_unique<ggAvatarHeadPart>(node->GetName(), oxRefPtr<sgMesh>(static_cast<sgMesh*>(node.Get())),
                                               skin ? ggAvatarHeadPart::k_KindSkin : ggAvatarHeadPart::k_KindVariant,
                                               active, ggEAvatarHeadSexType_MA, nullptr));
    }
    for (size_t i = 0; i < parts.size(); ++i)
    {
        SCOPED_TRACE(expected[i].m_pName);
        const ggAvatarHeadPart& part = *parts[i];
        EXPECT_STREQ(expected[i].m_pName, part.GetName().c_str());
        EXPECT_EQ(expected[i].m_iKind, part.GetKind());
        EXPECT_STREQ(expected[i].m_pType, part.GetTypeName().c_str());
        EXPECT_EQ(expected[i].m_iVariant, part.GetVariantNumber());
        EXPECT_EQ(expected[i].m_bActive, part.IsActive());
        EXPECT_EQ(expected[i].m_bActive, part.GetMesh()->GetParent() == model.Get());
        EXPECT_TRUE(part.GetMesh()->GetMesh()) << "the mesh is read with the model";
    }

    // The male constraints: both eyes and both hands mirrored, the nose alone.
    std::ifstream in(PmDataPath("MA_Avatar.xml"), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    ggAvatarHeadRef constraints;
    ASSERT_TRUE(constraints.LoadText(text.str().c_str(), model, m_pGraph.Get()));
    EXPECT_STREQ("Eye_L_Size|Nose_Size|Hand_L_Size", constraints.GetAllBones().c_str());
    ASSERT_TRUE(constraints.FindBone(oxString("Hand_R_Size"), true));
    EXPECT_STREQ("Bip01_R_Hand", constraints.FindBone(oxString("Hand_R_Size"), true)->GetBoneName().c_str());
}
} // namespace
