// Road mesh models loaded from a model file through the display scenes (the shipped unit box
// under road names): the mesh, its bounds and the ground-level flag, the corner fan that
// replaces a deck's geometry, the downward probe, and an instance's height probe on it.
#include <unistd.h>

#include <filesystem>

#include "Geometry.h"
#include "TestSupport/tfRecordingLog.h"
#include "TestSupport/tfStringTable.h"
#include "cmNameRegistry.h"
#include "dsSceneManager.h"
#include "dtRoadMesh.h"
#include "dtRoadMeshInstance.h"
#include "dtRoadMeshModel.h"
#include "mgEngineTestFixture.h"
#include "mshMesh.h"
#include "oxFileSystem.h"

namespace
{
const char k_Box[] = "Data/Gfx/Placeholder/b_aahop_t2.sgbin";

class TransportRoadModelLoad : public mgEngineTest
{
protected:
    TransportRoadModelLoad() : mgEngineTest(u"TransportRoadModelLoad") {}
    void SetUp() override
    {
        mgEngineTest::SetUp();
        tfEnsureStringTable();
        m_pRegistry = std::make_unique<cmRegistrySet>();
        m_Home = std::filesystem::current_path();
        m_Dir = std::filesystem::temp_directory_path() / ("tf_roadmodel_" + std::to_string(::getpid()));
        std::filesystem::remove_all(m_Dir);
        std::filesystem::create_directories(m_Dir / "Data/Gfx/Placeholder");
        std::filesystem::copy_file(m_Home / k_Box, m_Dir / k_Box);
        ASSERT_EQ(0, ::chdir(m_Dir.string().c_str()));
        ASSERT_TRUE(m_Scenes.Init());
        ASSERT_TRUE(m_Scenes.Ignite(cmIgniteContext()));
        m_Log.Clear();
    }
    void TearDown() override
    {
        m_Scenes.Stop();
        m_Scenes.Exit();
        EXPECT_EQ(0, ::chdir(m_Home.string().c_str()));
        oxFileSystem::DestroyOwnedInstance();
        std::filesystem::remove_all(m_Dir);
        m_pRegistry.reset();
        mgEngineTest::TearDown();
    }

    tfRecordingLog m_Log;
    std::unique_ptr<cmRegistrySet> m_pRegistry;
    std::filesystem::path m_Home, m_Dir;
    dsSceneManager m_Scenes;
};

TEST_F(TransportRoadModelLoad, LoadKeepsTheMeshItsBoundsAndTheGroundLevel)
{
    struct Case
    {
        const char* name;
        bool ground;
    } cases[] = {{"r_wy_twolanes_10x40", true},
                 {"r_br_span_10x40", false},
                 {"r_fd_base_10x40", true},
                 {"r_cr_inner_1x1", false}};
    for (const Case& c : cases)
    {
        dtPsRoadMeshModel model;
        ASSERT_TRUE(model.ParseName(oxString(k_Box), oxString(c.name), true)) << c.name;
        ASSERT_TRUE(model.GetMesh()) << c.name;
        EXPECT_TRUE(model.GetShader()) << c.name;
        EXPECT_EQ(model.GetMesh()->GetGeometries()[0], model.GetDrawGeometry()) << c.name;
        EXPECT_NEAR(-0.5f, model.GetBounds().p0.z, 1e-4f) << c.name;
        EXPECT_NEAR(0.5f, model.GetBounds().p1.z, 1e-4f) << c.name;
        EXPECT_EQ(c.ground, model.IsGroundLevel()) << c.name;
        EXPECT_EQ(40u, model.GetInstancesPerBatch()) << c.name;
        model.Unload();
        EXPECT_FALSE(model.GetMesh());
        EXPECT_FALSE(model.GetDrawGeometry());
    }
}

TEST_F(TransportRoadModelLoad, DeckDrawsItsCornerFan)
{
    dtPsRoadMeshModel model;
    ASSERT_TRUE(model.ParseName(oxString(k_Box), oxString("r_dk_round8"), true));
    ASSERT_TRUE(model.GetDrawGeometry());
    EXPECT_NE(model.GetMesh()->GetGeometries()[0], model.GetDrawGeometry());
    EXPECT_EQ(13u, model.GetInstancesPerBatch());
    EXPECT_EQ(13u * 3u * 8u, model.GetDrawGeometry()->GetIndexCount());
    EXPECT_EQ(13u * 9u, model.GetDrawGeometry()->GetVertexCount());
    EXPECT_FALSE(model.IsGroundLevel());
}

TEST_F(TransportRoadModelLoad, ProbesHitTheBoxTop)
{
    dtPsRoadMeshModel model;
    ASSERT_TRUE(model.ParseName(oxString(k_Box), oxString("r_wy_box_1x1"), true));
    P3f hit;
    ASSERT_TRUE(model.ProbeDown(P3f(0.1f, 0.2f, 5.0f), hit));
    EXPECT_NEAR(0.5f, hit.z, 1e-4f);
    EXPECT_FALSE(model.ProbeDown(P3f(3.0f, 0.0f, 5.0f), hit));

    dtPsRoadMesh entry;
    ASSERT_TRUE(entry.Create(P3f(10.0f, 0.0f, 2.0f), false, 0.0f, &model));
    dtRoadMeshInstance instance;
    instance.PlaceFree(entry);
    struct Case
    {
        P3f point;
        bool hit;
        f32 height;
    } cases[] = {{P3f(10.25f, 0.1f, 9.0f), true, 2.5f},
                 {P3f(10.25f, 3.0f, 9.0f), false, 9.0f},
                 // Past the far end's cut: the box is there, the instance does not draw it.
                 {P3f(9.75f, 0.0f, 9.0f), false, 9.0f}};
    for (const Case& c : cases)
    {
        P3f p = c.point;
        EXPECT_EQ(c.hit, instance.ProbeHeight(p)) << c.point.x << "," << c.point.y;
        EXPECT_NEAR(c.height, p.z, 1e-4f) << c.point.x << "," << c.point.y;
    }
    P3f picked;
    EXPECT_TRUE(instance.RayPick(P3f(10.3f, 0.0f, 10.0f), P3f(0.0f, 0.0f, -20.0f), &picked));
    EXPECT_NEAR(2.5f, picked.z, 1e-4f);
    EXPECT_FALSE(instance.RayPick(P3f(14.0f, 0.0f, 10.0f), P3f(0.0f, 0.0f, -20.0f), &picked));
}
} // namespace
