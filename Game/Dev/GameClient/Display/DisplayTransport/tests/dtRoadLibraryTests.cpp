// The transport display's road mesh library as Ignite loads it from the model files of
// Data/Gfx/Road and its sub-folders (copies of the test carriageway under the names of each
// case): road and deck models and their buffers, names met twice, refused names, the order of
// the road buffers by model type and the indices it leaves, the meshes loaded at once with the
// precache setting but for its exceptions, and the look-up of a junction's deck model by the
// longest identifier that begins its name.
#include <unistd.h>

#include <filesystem>
#include <string>

#include "TestSupport/cbSettingsBody.h"
#include "TestSupport/tfGolden.h"
#include "TestSupport/tfRecordingLog.h"
#include "TestSupport/tfStringTable.h"
#include "cbGlobalSettings.h"
#include "cmNameRegistry.h"
#include "dsSceneManager.h"
#include "dtDeckBuffer.h"
#include "dtDeckMeshModel.h"
#include "dtRoadBuffer.h"
#include "dtRoadMeshModel.h"
#include "dtTransportManager.h"
#include "mgEngineTestFixture.h"
#include "oxFileSystem.h"

namespace
{
class TransportRoadLibrary : public mgEngineTest
{
protected:
    TransportRoadLibrary() : mgEngineTest(u"TransportRoadLibrary") {}
    void SetUp() override
    {
        mgEngineTest::SetUp();
        tfEnsureStringTable();
        m_pRegistry = std::make_unique<cmRegistrySet>();
        m_Home = std::filesystem::current_path();
        m_Dir = std::filesystem::temp_directory_path() / ("tf_roadlibrary_" + std::to_string(::getpid()));
        std::filesystem::remove_all(m_Dir);
        std::filesystem::create_directories(m_Dir / "Data/Gfx/Road");
        // The far roads' effect, made when the manager is ignited.
        std::filesystem::create_directories(m_Dir / "Data/Shader");
        std::filesystem::copy_file(m_Home / "Data/Shader/RoadLod.fx", m_Dir / "Data/Shader/RoadLod.fx");
        ASSERT_EQ(0, ::chdir(m_Dir.string().c_str()));
        ASSERT_TRUE(cbGlobalSettings::Create());
        ASSERT_TRUE(m_Scenes.Init());
        ASSERT_TRUE(m_Scenes.Ignite(cmIgniteContext()));
        m_Log.Clear();
    }
    void TearDown() override
    {
        m_Scenes.Stop();
        m_Scenes.Exit();
        cbGlobalSettings::Destroy();
        EXPECT_EQ(0, ::chdir(m_Home.string().c_str()));
        oxFileSystem::DestroyOwnedInstance();
        std::filesystem::remove_all(m_Dir);
        m_pRegistry.reset();
        mgEngineTest::TearDown();
    }
    // The test carriageway under Data/Gfx/Road/<relative>.
    void File(const std::string& relative)
    {
        const std::filesystem::path target = m_Dir / "Data/Gfx/Road" / relative;
        std::filesystem::create_directories(target.parent_path());
        std::filesystem::copy_file(tfGoldenPath("DisplayTransport", "r_wy_twolanes_10x40.sgbin"), target);
    }
    static std::vector<std::string> BufferOrder(const dtTransportManager& manager)
    {
        std::vector<std::string> names;
        for (u32 i = 0; i < manager.GetRoadMeshModelCount(); ++i)
        {
            EXPECT_EQ(manager.GetRoadMeshModel(i), manager.GetRoadBuffer(i)->GetModel()) << i;
            EXPECT_EQ(i, manager.GetRoadMeshModel(i)->GetKey().m_uIndex) << i;
            names.push_back(manager.GetRoadMeshModel(i)->GetKey().m_Name.c_str());
        }
        return names;
    }

    tfRecordingLog m_Log;
    std::unique_ptr<cmRegistrySet> m_pRegistry;
    std::filesystem::path m_Home, m_Dir;
    dsSceneManager m_Scenes;
};

TEST_F(TransportRoadLibrary, IgniteMakesAModelAndABufferForEveryFileSortedByModelType)
{
    for (const char* file :
         {"r_oc_block_10x40.sgbin", "r_wy_twolanes_10x40.sgbin", "sub/r_wy_twolanes_10x40.sgbin",
          "R_CR_Inner_1x1.sgbin", "sub/deep/r_tn_mouth_10x40.sgbin", "r_rb_edge_1x40.sgbin", "r_dk_stone.sgbin",
          "sub/r_dk_stone.sgbin", "r_dk_round8.sgbin", "r_zz_bad.sgbin", "notes.txt"})
        File(file);
    dtTransportManager manager;
    ASSERT_TRUE(manager.Init());
    ASSERT_TRUE(manager.Ignite(cmIgniteContext()));
    // Ribbons, corners, roads (in the order their files were listed), occluders.
    EXPECT_EQ((std::vector<std::string>{"r_rb_edge_1x40", "r_cr_inner_1x1", "r_wy_twolanes_10x40", "r_tn_mouth_10x40",
                                        "r_oc_block_10x40"}),
              BufferOrder(manager));
    // The first file of a title wins; without precache only the names are read.
    dtPsRoadMeshModel* way = manager.FindRoadMeshModel(oxFixedString("R_WY_TwoLanes_10x40"));
    ASSERT_TRUE(way);
    EXPECT_EQ(std::string("data/gfx/road/r_wy_twolanes_10x40.sgbin"), way->GetModelPath().c_str());
    for (u32 i = 0; i < manager.GetRoadMeshModelCount(); ++i)
        EXPECT_FALSE(manager.GetRoadMeshModel(i)->IsLoaded()) << i;
    // A deck file is a deck model; the numbered deck piece is refused without a message and is
    // no road model either; a name outside the grammar is reported and left out.
    EXPECT_EQ(1u, manager.GetDeckMeshModelCount());
    dtPsDeckMeshModel* deck = manager.FindDeckMeshModel(oxFixedString("r_dk_stone"));
    ASSERT_TRUE(deck);
    EXPECT_EQ(0u, deck->GetKeyIndex());
    EXPECT_TRUE(manager.GetDeckBuffer(deck));
    EXPECT_FALSE(manager.FindRoadMeshModel(oxFixedString("r_dk_round8")));
    EXPECT_FALSE(manager.FindDeckMeshModel(oxFixedString("r_dk_round8")));
    EXPECT_EQ(0u, m_Log.CountIf([](const tfRecordingLog::Record& r) {
        return r.m_sText.find("r_dk_round8") != std::string::npos;
    }));
    EXPECT_EQ(1u, m_Log.Count(oxLogType_ERROR, "Invalid road name format <r_zz_bad>, should be of type "
                                               "r_function_identifier(_widthxlength(xheightcm)"));

    // A model asked for later joins the library and the buffers are sorted again; asked again,
    // it is the same model.
    dtPsRoadMeshModel* late =
        manager.GetOrCreateRoadMeshModel(oxString("Data\\Gfx\\Road\\Extra\\r_RB_late_1x40.sgbin"));
    ASSERT_TRUE(late);
    EXPECT_EQ((std::vector<std::string>{"r_rb_edge_1x40", "r_rb_late_1x40", "r_cr_inner_1x1", "r_wy_twolanes_10x40",
                                        "r_tn_mouth_10x40", "r_oc_block_10x40"}),
              BufferOrder(manager));
    EXPECT_EQ(late, manager.GetOrCreateRoadMeshModel(oxString("data/gfx/road/r_rb_late_1x40.sgbin")));
    EXPECT_EQ(6u, manager.GetRoadMeshModelCount());
    // A second Ignite finds every title in the library already.
    ASSERT_TRUE(manager.Ignite(cmIgniteContext()));
    EXPECT_EQ(6u, manager.GetRoadMeshModelCount());
    EXPECT_EQ(1u, manager.GetDeckMeshModelCount());
    manager.Exit();
}

TEST_F(TransportRoadLibrary, PrecacheLoadsTheMeshesAtOnceButForItsExceptions)
{
    // The carriageway and the kerb are the test models, drawn by the placeholder effect: loaded,
    // each is refused by its buffer with a report. The bridge and the tunnel are copies under
    // other names, whose graph cannot be found: loaded, each is reported as giving no node.
    for (const char* name : {"r_wy_twolanes_10x40.sgbin", "r_bd_kerb_0,5x40x15cm.sgbin"})
        std::filesystem::copy_file(tfGoldenPath("DisplayTransport", name), m_Dir / "Data/Gfx/Road" / name);
    for (const char* file : {"r_br_span_10x40.sgbin", "r_tn_mouth_10x40.sgbin"})
        File(file);
    const auto count = [&](const char* text) {
        return m_Log.CountIf(
            [text](const tfRecordingLog::Record& r) { return r.m_sText.find(text) != std::string::npos; });
    };
    const auto refused = [&] { return count("[dtRoadBuffer] : Can't create a shader #Road from "); };
    const auto noNode = [&] { return count("gave no node"); };
    struct Case
    {
        const char* precache;
        const char* exceptions;
        u32 library;
        size_t refused, noNode;
    } cases[] = {
        // Without precache every file is a model and nothing is loaded: the exceptions do not apply.
        {"0", "br,tn", 4, 0, 0},
        // With it, the carriageway and the kerb are loaded; bridges and tunnels wait (an empty
        // code between the commas keeps nothing back).
        {"1", "BR,,tn", 0, 2, 0},
        {"1", "", 0, 2, 2},
    };
    for (const Case& c : cases)
    {
        cbLoadSettingsBody("RoadLibrary.cfg", std::string("<Render><RoadMeshPrecache Type=\"oxBool\">") + c.precache +
                                                  "</RoadMeshPrecache><RoadMeshPrecacheException Type=\"oxString\">" +
                                                  c.exceptions + "</RoadMeshPrecacheException></Render>");
        m_Log.Clear();
        dtTransportManager manager;
        ASSERT_TRUE(manager.Init());
        ASSERT_TRUE(manager.Ignite(cmIgniteContext()));
        EXPECT_EQ(c.library, manager.GetRoadMeshModelCount()) << c.precache << " " << c.exceptions;
        for (u32 i = 0; i < manager.GetRoadMeshModelCount(); ++i)
            EXPECT_FALSE(manager.GetRoadMeshModel(i)->IsLoaded()) << i;
        EXPECT_EQ(c.refused, refused()) << c.precache << " " << c.exceptions;
        EXPECT_EQ(c.noNode, noNode()) << c.precache << " " << c.exceptions;
        if (std::string(c.exceptions) == "BR,,tn")
        {
            // The bridge is loaded when an entry first asks for it.
            EXPECT_FALSE(manager.GetOrCreateRoadMeshModel(oxString("Data/Gfx/Road/r_br_span_10x40.sgbin")));
            EXPECT_EQ(1u, noNode());
        }
        manager.Exit();
    }
}

TEST(TransportDeckLookup, TheExactIdentifierElseTheLongestThatBeginsTheName)
{
    tfEnsureStringTable();
    dtTransportManager manager;
    for (const char* name : {"r_dk_st", "r_dk_stone", "r_dk_stonewall", "r_dk_cobble"})
        ASSERT_TRUE(
            manager.GetOrCreateDeckMeshModel(oxString((std::string("Data/Gfx/Road/") + name + ".sgbin").c_str())))
            << name;
    const struct
    {
        const char* wanted;
        const char* found;
    } cases[] = {{"stone", "r_dk_stone"},
                 {"stonewall", "r_dk_stonewall"},
                 {"stoneway", "r_dk_stone"},
                 {"stonewalls", "r_dk_stonewall"},
                 {"street", "r_dk_st"},
                 {"sto", "r_dk_st"},
                 {"cob", nullptr},
                 {"s", nullptr},
                 {"", nullptr},
                 {"asphalt", nullptr}};
    for (const auto& c : cases)
    {
        const dtPsDeckMeshModel* model = manager.FindDeckMeshModelByPrefix(oxFixedString(c.wanted));
        EXPECT_EQ(std::string(c.found ? c.found : "<none>"), model ? model->GetKeyName().c_str() : "<none>")
            << c.wanted;
    }
    manager.Exit();
}
} // namespace

TEST_F(TransportRoadLibrary, TheModelOfAFunctionIsTheLongestIdentifierBeginningTheNameThenTheNearest)
{
    for (const char* file : {"r_wy_a_10x40.sgbin", "r_wy_ab_12x40.sgbin", "r_wy_abc_8x20.sgbin",
                             "r_bd_abcd_10x40.sgbin", "r_wy_q_10x40.sgbin", "r_wy_q_12x40.sgbin"})
        File(file);
    dtTransportManager manager;
    ASSERT_TRUE(manager.Init());
    ASSERT_TRUE(manager.Ignite(cmIgniteContext()));
    const u32 way = 3, border = 1, pavement = 2;
    struct Case
    {
        u32 m_uFunction;
        const char* m_szName;
        f32 m_fWidth, m_fLength;
        const char* m_szModel; // null: none
    } cases[] = {
        {way, "abcd", 10.0f, 40.0f, "r_wy_abc_8x20"}, // the longer identifier, whatever the sizes
        {way, "abx", 8.0f, 20.0f, "r_wy_ab_12x40"},
        {way, "a", 12.0f, 40.0f, "r_wy_a_10x40"},
        {way, "q", 11.5f, 40.0f, "r_wy_q_12x40"}, // equal identifiers: the nearest
        {way, "q", 11.0f, 40.0f, "r_wy_q_10x40"}, // an exact tie: the first found
        {border, "abcde", 0.0f, 0.0f, "r_bd_abcd_10x40"},
        {border, "abc", 10.0f, 40.0f, nullptr}, // its identifier does not begin the name
        {pavement, "a", 10.0f, 40.0f, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_szName);
        const dtPsRoadMeshModel* model = manager.FindRoadMeshModelByFunction(c.m_uFunction, oxFixedString(c.m_szName),
                                                                             c.m_fWidth, c.m_fLength, 0.4f);
        if (!c.m_szModel)
        {
            EXPECT_EQ(nullptr, model);
            continue;
        }
        ASSERT_NE(nullptr, model);
        EXPECT_STREQ(c.m_szModel, model->GetKey().m_Name.c_str());
    }
    manager.Exit();
}

TEST_F(TransportRoadLibrary, ResetForgetsTheLoadedMeshesButKeepsTheLibrary)
{
    // The shipped library with the road effect and the highlight strip and atlas, loaded at once.
    for (const auto& entry : std::filesystem::directory_iterator(m_Home / "Data/Gfx/Road"))
        std::filesystem::copy_file(entry.path(), m_Dir / "Data/Gfx/Road" / entry.path().filename());
    std::filesystem::create_directories(m_Dir / "Data/Shader");
    std::filesystem::copy_file(m_Home / "Data/Shader/#road.fx", m_Dir / "Data/Shader/#road.fx");
    std::filesystem::create_directories(m_Dir / "Data/Engine/Road");
    for (const char* file : {"road_highlight_atlas.tga", "road_highlight_atlas.xml"})
        std::filesystem::copy_file(m_Home / "Data/Engine/Road" / file, m_Dir / "Data/Engine/Road" / file);
    cbLoadSettingsBody("RoadLibrary.cfg", "<Render><RoadMeshPrecache Type=\"oxBool\">1</RoadMeshPrecache></Render>");
    dtTransportManager manager;
    ASSERT_TRUE(manager.Init());
    ASSERT_TRUE(manager.Ignite(cmIgniteContext()));
    ASSERT_EQ(5u, manager.GetRoadMeshModelCount());
    // The stone deck and the deck of the two-lane ways.
    EXPECT_EQ(2u, manager.GetDeckMeshModelCount());
    const auto loaded = [&] {
        u32 n = 0;
        for (u32 i = 0; i < manager.GetRoadMeshModelCount(); ++i)
            n += manager.GetRoadMeshModel(i)->IsLoaded() ? 1 : 0;
        return n;
    };
    EXPECT_EQ(5u, loaded());
    EXPECT_TRUE(manager.Reset(1));
    EXPECT_EQ(5u, loaded());
    EXPECT_TRUE(manager.Reset(0));
    EXPECT_EQ(0u, loaded());
    EXPECT_EQ(5u, manager.GetRoadMeshModelCount());
    // Asked again, a model loads anew through its buffer.
    manager.PrepareRoadMeshModel(*manager.GetRoadMeshModel(0));
    EXPECT_TRUE(manager.GetRoadMeshModel(0)->IsLoaded());
    EXPECT_EQ(0u, m_Log.Count(oxLogType_ERROR));
    manager.Exit();
}
