// Road mesh models loaded from their model files through the display scenes (the carriageway,
// kerb and deck files of tests/data, and the shipped unit box under the names of the functions
// whose rule does not look at the bounds): the mesh, its bounds and the ground-level flag, the
// corner fan that replaces a deck's geometry, the downward probe, and an instance's height
// probe and ray pick on it.
#include <unistd.h>

#include <filesystem>

#include "Effect.h"
#include "Geometry.h"
#include "TestSupport/tfGolden.h"
#include "TestSupport/tfRecordingLog.h"
#include "TestSupport/tfStringTable.h"
#include "cmNameRegistry.h"
#include "dsSceneManager.h"
#include "dtDeckMeshModel.h"
#include "dtRoadBuffer.h"
#include "dtRoadMesh.h"
#include "dtRoadMeshInstance.h"
#include "dtRoadMeshModel.h"
#include "mgEngineTestFixture.h"
#include "mshMesh.h"
#include "oxFileSystem.h"
#include "Shader.h"
#include "VertexDeclaration.h"

namespace
{
// Builds a temporary data folder of its own for each test, makes it the working folder and starts
// the display scenes there, so that the relative paths given to ParseName reach the copied files.
// A test then parses a name and loads its file in one call, and compares the mesh, bounds, draw
// geometry and probe results with fixed numbers. Clean-up runs in the opposite direction: the
// scenes stop while the folder still exists, then the working folder is restored and the copies
// are deleted. Models are locals of the test bodies, so they are gone before TearDown stops the
// scenes.
const char k_Box[] = "Data/Gfx/Placeholder/b_aahop_t2.sgbin";
const char* const k_RoadFiles[] = {"r_wy_twolanes_10x40", "r_bd_kerb_0,5x40x15cm", "r_dk_round8", "r_dk_stone"};

// The result is relative: SetUp appends it to m_Dir as the copy's target, and the tests pass it to
// ParseName as it is.
oxString RoadPath(const char* name) { return oxString(("Data/Gfx/Road/" + std::string(name) + ".sgbin").c_str()); }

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
        // The process id keeps test processes running at the same time out of each other's folder;
        // the remove_all below clears what an earlier process with the same id may have left.
        m_Dir = std::filesystem::temp_directory_path() / ("tf_roadmodel_" + std::to_string(::getpid()));
        std::filesystem::remove_all(m_Dir);
        std::filesystem::create_directories(m_Dir / "Data/Gfx/Placeholder");
        // k_Box is relative and serves on both sides, so the copy keeps the same path below m_Dir.
        std::filesystem::copy_file(m_Home / k_Box, m_Dir / k_Box);
        std::filesystem::create_directories(m_Dir / "Data/Gfx/Road");
        for (const char* name : k_RoadFiles)
            std::filesystem::copy_file(tfGoldenPath("DisplayTransport", (std::string(name) + ".sgbin").c_str()),
                                       m_Dir / RoadPath(name).c_str());
        // Has to follow the copies and precede the scenes' start: from here on relative paths
        // resolve in the temporary folder, and the source tree is reached through m_Home only.
        ASSERT_EQ(0, ::chdir(m_Dir.string().c_str()));
        ASSERT_TRUE(m_Scenes.Init());
        ASSERT_TRUE(m_Scenes.Ignite(cmIgniteContext()));
        // Drops what start-up logged, so that a later count of errors covers the test body alone.
        m_Log.Clear();
    }
    void TearDown() override
    {
        m_Scenes.Stop();
        m_Scenes.Exit();
        // The process must leave m_Dir before it is deleted. A failed return is reported with
        // EXPECT, not ASSERT, so the remaining clean-up still runs.
        EXPECT_EQ(0, ::chdir(m_Home.string().c_str()));
        oxFileSystem::DestroyOwnedInstance();
        std::filesystem::remove_all(m_Dir);
        m_pRegistry.reset();
        mgEngineTest::TearDown();
    }

    tfRecordingLog m_Log;
    std::unique_ptr<cmRegistrySet> m_pRegistry;
    std::filesystem::path m_Home, m_Dir;
    // Constructed with the fixture, before SetUp makes the registry set, and destroyed after
    // TearDown has dropped it; Stop and Exit therefore run in TearDown while the set still exists.
    dsSceneManager m_Scenes;
};

TEST_F(TransportRoadModelLoad, LoadKeepsTheMeshItsBoundsAndTheGroundLevel)
{
    struct Case
    {
        // Null takes the file named after the model; otherwise this file is loaded under that
        // name, which shows that the name, not the file, gives the function.
        const char* file;
        const char* name;
        mmAABB bounds;
        bool ground;
    } cases[] = {{nullptr, "r_wy_twolanes_10x40", mmAABB(P3f(0.0f, -5.0f, 0.0f), P3f(40.0f, 5.0f, 0.4f)), true},
                 {nullptr, "r_bd_kerb_0,5x40x15cm", mmAABB(P3f(0.0f, -0.25f, 0.0f), P3f(40.0f, 0.25f, 0.15f)), true},
                 // The unit box: bridges are never at ground level, foundations always, corners are not
                 // drawn by the road shader.
                 {k_Box, "r_br_span_10x40", mmAABB(P3f(-0.5f, -0.5f, -0.5f), P3f(0.5f, 0.5f, 0.5f)), false},
                 {k_Box, "r_fd_base_10x40", mmAABB(P3f(-0.5f, -0.5f, -0.5f), P3f(0.5f, 0.5f, 0.5f)), true},
                 {k_Box, "r_cr_inner_1x1", mmAABB(P3f(-0.5f, -0.5f, -0.5f), P3f(0.5f, 0.5f, 0.5f)), false}};
    for (const Case& c : cases)
    {
        dtPsRoadMeshModel model;
        const oxString path = c.file ? oxString(c.file) : RoadPath(c.name);
        ASSERT_TRUE(model.ParseName(path, oxString(c.name), true)) << c.name;
        ASSERT_TRUE(model.GetMesh()) << c.name;
        EXPECT_TRUE(model.GetShader()) << c.name;
        // Here the file's first geometry is drawn as it is; a deck with a corner count gets
        // another one, see DeckDrawsItsCornerFan.
        EXPECT_EQ(model.GetMesh()->GetGeometries()[0], model.GetDrawGeometry()) << c.name;
        for (int axis = 0; axis < 3; ++axis)
        {
            // Indexing from the address of x needs x, y and z to lie next to each other as floats
            // in P3f.
            EXPECT_NEAR((&c.bounds.p0.x)[axis], (&model.GetBounds().p0.x)[axis], 1e-4f) << c.name << " " << axis;
            EXPECT_NEAR((&c.bounds.p1.x)[axis], (&model.GetBounds().p1.x)[axis], 1e-4f) << c.name << " " << axis;
        }
        EXPECT_EQ(c.ground, model.IsGroundLevel()) << c.name;
        EXPECT_EQ(40u, model.GetInstancesPerBatch()) << c.name;
        // Unload has to let go of both the mesh and the draw geometry, while the model object
        // itself stays usable for the two queries below.
        model.Unload();
        EXPECT_FALSE(model.GetMesh());
        EXPECT_FALSE(model.GetDrawGeometry());
    }
}

TEST_F(TransportRoadModelLoad, DeckDrawsItsCornerFan)
{
    dtPsRoadMeshModel model;
    ASSERT_TRUE(model.ParseName(RoadPath("r_dk_round8"), oxString("r_dk_round8"), true));
    ASSERT_TRUE(model.GetMesh());
    ASSERT_TRUE(model.GetDrawGeometry());
    EXPECT_NE(model.GetMesh()->GetGeometries()[0], model.GetDrawGeometry());
    // The expected numbers fit a stride of corners + 4 and a batch of 160 / stride, rounded down:
    // 8 + 4 = 12 and 160 / 12 gives 13.
    EXPECT_EQ(13u, model.GetInstancesPerBatch());
    // One triangle per corner and instance: 13 x 8 x 3 = 312 indices. The vertices are the eight
    // corners and one centre per instance, 13 x 9 = 117.
    EXPECT_EQ(13u * 3u * 8u, model.GetDrawGeometry()->GetIndexCount());
    EXPECT_EQ(13u * 9u, model.GetDrawGeometry()->GetVertexCount());
    EXPECT_NEAR(0.2f, model.GetBounds().p1.z, 1e-4f);
    // A top of 0.2 would pass the height limits of a carriageway; the deck function alone makes
    // the answer false.
    EXPECT_FALSE(model.IsGroundLevel());
}

// Adds nothing to the fixture; TEST_F takes the suite name from the class, so the deck model test
// gets a suite of its own.
class TransportDeckLoad : public TransportRoadModelLoad
{};

TEST_F(TransportDeckLoad, DeckModelTakesItsMaterialAndSizesFromItsFile)
{
    dtPsDeckMeshModel model;
    // The name carries no corner count. dtPsRoadMeshModel refuses such a deck name (r_dk_round in
    // the grammar test), whereas this class accepts it and holds an entry per corner count
    // instead.
    ASSERT_TRUE(model.ParseName(RoadPath("r_dk_stone"), oxString("r_dk_stone"), true));
    EXPECT_TRUE(model.IsLoaded());
    EXPECT_TRUE(model.GetShader());
    // The tile of the file's bounds: 8 along x, 4 along y, 0.3 high.
    EXPECT_NEAR(8.0f, model.GetLength(), 1e-4f);
    EXPECT_NEAR(4.0f, model.GetWidth(), 1e-4f);
    EXPECT_NEAR(0.3f, model.GetHeight(), 1e-4f);
    // Both ends count: 3 to 15 corners, thirteen entries, and none of them may lack its geometry.
    for (u32 n = 3; n <= 15; ++n)
    {
        ASSERT_TRUE(model.GetCornerEntry(n)) << n;
        EXPECT_TRUE(model.GetCornerEntry(n)->m_pGeometry) << n;
    }
    model.Release();
}

TEST_F(TransportRoadModelLoad, ProbesHitTheCarriagewayTop)
{
    dtPsRoadMeshModel model;
    ASSERT_TRUE(model.ParseName(RoadPath("r_wy_twolanes_10x40"), oxString("r_wy_twolanes_10x40"), true));
    P3f hit;
    // The probe works in the model's own space: y = 2 lies within the -5..5 strip and the ray from
    // z = 5 stops at the top, 0.4. At y = 5.5 it passes beside the strip.
    ASSERT_TRUE(model.ProbeDown(P3f(20.0f, 2.0f, 5.0f), hit));
    EXPECT_NEAR(0.4f, hit.z, 1e-4f);
    EXPECT_FALSE(model.ProbeDown(P3f(20.0f, 5.5f, 5.0f), hit));

    dtPsRoadMesh entry;
    // Moves the tile to x 10..50 and its top to 2 + 0.4 = 2.4, the height expected of the instance
    // below.
    ASSERT_TRUE(entry.Create(P3f(10.0f, 0.0f, 2.0f), false, 0.0f, &model));
    dtRoadMeshInstance instance;
    instance.PlaceFree(entry);
    // The same entry along a section whose pieces are clipped at half the tile.
    dtSectionPlacement section;
    section.m_aEnds[0].m_Point = P3f(10.0f, 0.0f, 2.0f);
    section.m_aEnds[1].m_Point = P3f(50.0f, 0.0f, 2.0f);
    // Equal to the distance between the two ends, 50 - 10, so the tile is neither stretched nor
    // shortened along the section.
    section.m_fReferenceLength = 40.0f;
    section.m_fStartCut = 0.0f;
    // Half of the 40 long tile: drawing ends at 0.5 x 40 = 20 from the start, which is x = 30 in
    // the world. The cases at x = 20 and x = 40 lie on either side of it.
    section.m_fEndCut = 0.5f;
    dtPsRoadMesh atOrigin;
    // Placed at the origin, so the position in the world comes from the section's ends alone.
    ASSERT_TRUE(atOrigin.Create(P3f(0.0f, 0.0f, 0.0f), false, 0.0f, &model));
    dtRoadMeshInstance clipped;
    clipped.PlaceAlong(atOrigin, section, P3f(0.0f, 0.0f, 0.0f));
    struct Case
    {
        dtRoadMeshInstance* instance;
        P3f point;
        bool hit;
        // For a miss this is the z that went in, 9: a failed probe must leave the point's height
        // alone.
        f32 height;
    } cases[] = {{&instance, P3f(30.0f, 1.0f, 9.0f), true, 2.4f},
                 {&instance, P3f(49.9f, -4.9f, 9.0f), true, 2.4f},
                 // Inside the bounds (grown by 0.5) but beside the carriageway.
                 {&instance, P3f(30.0f, 5.3f, 9.0f), false, 9.0f},
                 {&clipped, P3f(20.0f, 1.0f, 9.0f), true, 2.4f},
                 // Past the clip abscissa: the mesh is there, the instance does not draw it.
                 {&clipped, P3f(40.0f, 1.0f, 9.0f), false, 9.0f}};
    for (const Case& c : cases)
    {
        // ProbeHeight writes the height into its argument, so it gets a copy and the case keeps
        // the original for the messages.
        P3f p = c.point;
        EXPECT_EQ(c.hit, c.instance->ProbeHeight(p)) << c.point.x << "," << c.point.y;
        EXPECT_NEAR(c.height, p.z, 1e-4f) << c.point.x << "," << c.point.y;
    }
    P3f picked;
    EXPECT_TRUE(instance.RayPick(P3f(30.0f, 0.0f, 10.0f), P3f(0.0f, 0.0f, -20.0f), &picked));
    EXPECT_NEAR(2.4f, picked.z, 1e-4f);
    // y = 8 is outside the 5 wide half of the strip, so the vertical ray meets nothing.
    EXPECT_FALSE(instance.RayPick(P3f(30.0f, 8.0f, 10.0f), P3f(0.0f, 0.0f, -20.0f), &picked));
    // x = 40 is past the clip at x = 30: the pick must follow what the instance draws, as the
    // height probe does.
    EXPECT_FALSE(clipped.RayPick(P3f(40.0f, 0.0f, 10.0f), P3f(0.0f, 0.0f, -20.0f), &picked));
}
} // namespace

// The shipped road library of Data/Gfx/Road (tools/make_road_meshes.sh): each road file loads
// with the road effect and the packed 28-byte road vertex of the "#Road" geometry creator, its
// bounds those of its name; the deck file is a deck model of its tile's size.
TEST_F(TransportRoadModelLoad, TheShippedRoadMeshesLoadInThePackedRoadLayout)
{
    struct Case
    {
        const char* m_szTitle;
        mmAABB m_Bounds;
    } cases[] = {
        {"r_wy_twolanes_10x40", mmAABB(P3f(0.0f, -5.0f, 0.0f), P3f(40.0f, 5.0f, 0.2f))},
        {"r_bd_kerb_0,5x40x15cm", mmAABB(P3f(0.0f, -0.25f, 0.0f), P3f(40.0f, 0.25f, 0.15f))},
        {"r_pv_walk_2x40", mmAABB(P3f(0.0f, -1.0f, 0.0f), P3f(40.0f, 1.0f, 0.15f))},
        {"r_cr_corner_2x2", mmAABB(P3f(-1.0f, -1.0f, 0.0f), P3f(1.0f, 1.0f, 0.2f))},
        {"r_rb_ribbon_2x40", mmAABB(P3f(0.0f, -1.0f, 0.0f), P3f(40.0f, 1.0f, 0.05f))},
    };
    // A separate folder is needed because SetUp already put test files with some of the same names
    // in Data/Gfx/Road, and copy_file fails when its target exists.
    std::filesystem::create_directories(m_Dir / "Shipped");
    // The files name the road effect, found below the working folder with its highlight strip.
    std::filesystem::create_directories(m_Dir / "Data/Shader");
    std::filesystem::copy_file(m_Home / "Data/Shader/#road.fx", m_Dir / "Data/Shader/#road.fx");
    std::filesystem::create_directories(m_Dir / "Data/Engine/Road");
    std::filesystem::copy_file(m_Home / "Data/Engine/Road/road_highlight_atlas.tga",
                               m_Dir / "Data/Engine/Road/road_highlight_atlas.tga");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_szTitle);
        const std::string file = std::string(c.m_szTitle) + ".sgbin";
        std::filesystem::copy_file(m_Home / "Data/Gfx/Road" / file, m_Dir / "Shipped" / file);
        dtPsRoadMeshModel model;
        ASSERT_TRUE(model.ParseName(oxString(("Shipped/" + file).c_str()), oxString(c.m_szTitle), true));
        ASSERT_TRUE(model.GetShader());
        // A shader object may be there without an effect, so both are asserted before the name is
        // read.
        ASSERT_TRUE(model.GetShader()->PeekEffect());
        EXPECT_TRUE(dtIsEffectNamed(model.GetShader()->PeekEffect()->GetFileName(), "#Road"));
        ASSERT_TRUE(model.GetDrawGeometry());
        const WrapperDx11::VertexDeclaration* layout = model.GetDrawGeometry()->GetVertexDeclaration();
        ASSERT_TRUE(layout);
        EXPECT_EQ(28u, layout->GetStride(0));
        const D3D11_INPUT_ELEMENT_DESC* normal = layout->FindElement(WrapperDx11::VertexUsage_NORMAL, 0);
        ASSERT_TRUE(normal);
        // Four normalised bytes take 4 bytes, where three floats would take 12; this is part of
        // how the vertex stays at 28.
        EXPECT_EQ(DXGI_FORMAT_B8G8R8A8_UNORM, normal->Format);
        for (int axis = 0; axis < 3; ++axis)
        {
            EXPECT_NEAR((&c.m_Bounds.p0.x)[axis], (&model.GetBounds().p0.x)[axis], 1e-4f) << axis;
            EXPECT_NEAR((&c.m_Bounds.p1.x)[axis], (&model.GetBounds().p1.x)[axis], 1e-4f) << axis;
        }
        model.Unload();
    }
    std::filesystem::copy_file(m_Home / "Data/Gfx/Road/r_dk_stone.sgbin", m_Dir / "Shipped/r_dk_stone.sgbin");
    dtPsDeckMeshModel deck;
    ASSERT_TRUE(deck.ParseName(oxString("Shipped/r_dk_stone.sgbin"), oxString("r_dk_stone"), true));
    EXPECT_NEAR(8.0f, deck.GetLength(), 1e-4f);
    EXPECT_NEAR(4.0f, deck.GetWidth(), 1e-4f);
    deck.Release();
    // The log was last cleared at the end of SetUp, so this covers the five road files and the
    // deck together.
    EXPECT_EQ(0u, m_Log.Count(oxLogType_ERROR));
}
