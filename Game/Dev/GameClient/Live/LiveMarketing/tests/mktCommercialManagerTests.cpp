/*
 * Covers the commercial manager's lifetime as a single reachable instance and the renaming of
 * meshes in advertising furniture. Small scene graphs are built by one helper and read back by
 * another, so each row compares plain mesh names. The second manager is given no list, so every
 * choice it makes fails and yields the furniture path itself, which is why that path shows up in
 * the expected names.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport/tfStringTable.h"
#include "mktCommercialManager.h"
#include "sgGraphic.h"
#include "sgMesh.h"
#include "sgNode.h"

TEST(mktCommercialManager, OneInstanceReachableWhileItLives)
{
    tfRecordingLog log;
    tfEnsureStringTable();
    {
        // The inner scope ends the manager's life before the last checks: the accessor must then
        // return null and report one assertion, while none was recorded up to that point.
        mktCommercialManager commercials;
        EXPECT_EQ(&commercials, mktCommercialManager::s_GetInstance());
        EXPECT_TRUE(commercials.Init());
        EXPECT_TRUE(commercials.Ignite(cmIgniteContext()));
        EXPECT_EQ(cmBaseManager::E_STATE_IGNITED, commercials.GetState());
        EXPECT_TRUE(commercials.Stop());
        EXPECT_TRUE(commercials.Exit());
        EXPECT_EQ(0u, log.CountAsserts());
    }
    EXPECT_EQ(nullptr, mktCommercialManager::s_GetInstance());
    ASSERT_EQ(1u, log.CountAsserts());
    EXPECT_EQ("ms_pInstance", log.Conditions()[0]);
    EXPECT_EQ("NULL pointer!", log.FindAssert("NULL")->m_sText);
}

namespace
{
// A furniture graph: a graphic holding the given number of meshes named "board0", "board1"...
sgNodePtr Furniture(u32 meshes)
{
    sgNodePtr root = sgNode::s_Create();
    sgNodePtr model(sgGraphic::s_Create().Get());
    root->AddChild(model);
    for (u32 i = 0; i < meshes; ++i)
    {
        sgMeshPtr mesh = sgMesh::s_Create();
        mesh->SetName(("board" + std::to_string(i)).c_str());
        model->AddChild(sgNodePtr(mesh.Get()));
    }
    return root;
}

// Relies on the shape Furniture builds: the graphic is the root's first child and holds the meshes
// directly.
std::vector<std::string> MeshNames(const sgNodePtr& root)
{
    std::vector<std::string> out;
    const sgNodePtr model = root->GetChild(0);
    for (u32 i = 0; i < model->GetNbChild(); ++i)
        out.push_back(model->GetChild(i)->GetName().c_str());
    return out;
}
} // namespace

TEST(mktCommercialManager, AdvertisingFurnitureNamesItsOneMeshAfterThePicture)
{
    tfEnsureStringTable();
    tfRecordingLog log;
    mktCommercialManager commercials(1u, nullptr);
    struct Row
    {
        const char* m_szWhat;
        const char* m_szFile;
        u32 m_uMeshes;
        u32 m_uApplied;
        std::vector<std::string> m_vNames;
        bool m_bBadFurniture;
        u32 m_uUnchosen;
    };
    // Mixed case on purpose: the advertising mark must be recognised in any case. The rows keep
    // pointers into this string, so it has to outlive them.
    const std::string pub = "Data/Gfx/Furniture/F_Mkt_Pub_Wall.sgbin";
    // A second application puts the prefix before the already prefixed name. Without a mesh no
    // picture is chosen, hence no choice error; with two meshes the assertion fires, yet the first
    // is still renamed.
    const Row rows[] = {
        {"plain furniture", "Data/Gfx/Furniture/f_bench.sgbin", 1, 1, {"board0"}, false, 0},
        {"advertising, any case", pub.c_str(), 1, 1, {pub + "~$~board0"}, false, 1},
        {"applied twice", pub.c_str(), 1, 2, {pub + "~$~" + pub + "~$~board0"}, false, 2},
        {"no mesh", pub.c_str(), 0, 1, {}, true, 0},
        {"two meshes: the first one", pub.c_str(), 2, 1, {pub + "~$~board0", "board1"}, true, 1},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_szWhat);
        log.Clear();
        const sgNodePtr root = Furniture(row.m_uMeshes);
        for (u32 i = 0; i < row.m_uApplied; ++i)
            commercials.ApplyCommercial(root.Get(), row.m_szFile);
        EXPECT_EQ(row.m_vNames, MeshNames(root));
        EXPECT_EQ(row.m_bBadFurniture ? row.m_uApplied : 0u, log.CountIf([](const tfRecordingLog::Record& r) {
            return r.m_sModule == "COMMERCIAL" && r.m_sCondition == "vpNodes.size() == 1";
        }));
        if (row.m_bBadFurniture)
        {
            EXPECT_TRUE(log.Has(oxLogType_ASSERT, "Bad furniture : '" + std::string(row.m_szFile) +
                                                      "' should have one and only one mesh!"));
        }
        EXPECT_EQ(row.m_uUnchosen, log.Count(oxLogType_ERROR, "Unable to choose a Commercial texture"));
    }
    // A null root has to be tolerated; the test only requires that the call returns.
    commercials.ApplyCommercial(nullptr, pub.c_str());
}
