// The corner and ribbon pieces of a junction: the model chosen from the two lines' edge pieces,
// the shape built from the connectors' corner points and directions, the records the road
// shader reads, the chunks of every version, and the picks and height probes on a loaded mesh
// (the carriageway mesh of tests/data under corner and ribbon names).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "TestSupport/tfGolden.h"
#include "TestSupport/tfRecordingLog.h"
#include "TestSupport/tfStringTable.h"
#include "cbSave.h"
#include "cmNameRegistry.h"
#include "dsSceneManager.h"
#include "dtJunctionConnector.h"
#include "dtJunctionCornerPiece.h"
#include "dtJunctionRibbonPiece.h"
#include "dtRoadMesh.h"
#include "dtRoadMeshInstance.h"
#include "dtRoadMeshModel.h"
#include "dtTransportManager.h"
#include "mgEngineTestFixture.h"
#include "oxFileSystem.h"
#include "oxFixedString.h"
#include "oxStreamBin.h"

namespace
{
std::vector<u8> JunctionPieceSave(dtRoadPiece& piece)
{
    oxStreamBin stream;
    stream.SetSerializeMode(oxStreamIO::E_IO_WRITE);
    EXPECT_TRUE(piece.Serialize(stream));
    const u8* data = (const u8*)stream.GetBuffer();
    return std::vector<u8>(data, data + stream.GetSize());
}

bool JunctionPieceLoad(dtRoadPiece& piece, const std::vector<u8>& bytes)
{
    oxStreamBin stream;
    stream.SetSerializeMode(oxStreamIO::E_IO_READ);
    if (!bytes.empty() && !stream.CopyFromBuffer(bytes.data(), (u32)bytes.size()))
        return false;
    stream.Seek(0, oxStream::E_SEEK_BEGIN);
    return piece.Serialize(stream);
}

// A chunk of an older version written by hand: the tag, then what the callback writes.
template <class Write>
std::vector<u8> JunctionPieceChunk(u16 version, Write write)
{
    oxStreamBin stream;
    stream.SetSerializeMode(oxStreamIO::E_IO_WRITE);
    {
        cbSerializeTag tag(stream, version);
        write(stream);
    }
    const u8* data = (const u8*)stream.GetBuffer();
    return std::vector<u8>(data, data + stream.GetSize());
}

void JunctionPieceFloats(oxStreamIO& stream, std::initializer_list<f32> values)
{
    for (f32 v : values)
        stream.SerializeF32(v);
}

// A right-angled join: the own line runs along +x into the junction, the next one along +y.
// The inner edges (through B of the own connector and A of the next) cross at (1, 2); the
// outer points F and E put the far corners at (1, 5) and (4, 2).
dtJunctionConnectorInput JunctionPieceRightAngle(bool flagged)
{
    dtJunctionConnectorInput input;
    input.m_aOwn[dtJunctionPoint_B] = P2f(-3.0f, 2.0f);
    input.m_aOwn[dtJunctionPoint_F] = P2f(-3.0f, 5.0f);
    input.m_aNext[dtJunctionPoint_A] = P2f(1.0f, -4.0f);
    input.m_aNext[dtJunctionPoint_E] = P2f(4.0f, -4.0f);
    input.m_DirOwn = P2f(1.0f, 0.0f);
    input.m_DirNext = P2f(0.0f, 1.0f);
    input.m_fPavementOwn = 3.0f;
    input.m_fPavementNext = 5.0f;
    input.m_fZ = 2.0f;
    input.m_bFlagged = flagged;
    input.m_uConnectorCount = 3;
    return input;
}

class TransportJunctionCorner : public testing::Test
{
protected:
    dtPsRoadMeshModel* Model(const char* name)
    {
        dtPsRoadMeshModel* model =
            m_Manager.GetOrCreateRoadMeshModel(oxString(("Data/Gfx/Road/" + std::string(name) + ".sgbin").c_str()));
        EXPECT_NE(nullptr, model) << name;
        return model;
    }
    // An edge piece of that model with that texture translation.
    dtRoadMeshInstance* Edge(const char* name, f32 translation)
    {
        m_Entries.push_back(std::make_unique<dtPsRoadMesh>());
        EXPECT_TRUE(m_Entries.back()->Create(P3f(0.0f, 0.0f, 0.0f), false, translation, Model(name)));
        m_Instances.push_back(std::make_unique<dtRoadMeshInstance>());
        m_Instances.back()->PlaceFree(*m_Entries.back());
        return m_Instances.back().get();
    }

    tfStringTableLog m_Log;
    dtTransportManager m_Manager;
    std::vector<std::unique_ptr<dtPsRoadMesh>> m_Entries;
    std::vector<std::unique_ptr<dtRoadMeshInstance>> m_Instances;
};

TEST_F(TransportJunctionCorner, TheWeightsChooseBetweenTheTwoLinesModels)
{
    for (const char* name : {"r_cr_ab_5x40", "r_cr_a_5x40", "r_cr_cd_5x40", "r_rb_ab_5x40", "r_rb_a_5x40"})
        Model(name);
    struct Case
    {
        const char* m_szWhat;
        const char* m_szOwn;
        const char* m_szNext;
        u32 m_uFunction;
        const char* m_szModel;
    } cases[] = {
        {"own wider by more than 5.1 wins through -10000", "r_pv_ab_12x40", "r_pv_a_5x40", dtERoadMeshFunction_CORNER,
         "r_cr_ab_5x40"},
        {"otherwise the shorter name", "r_pv_ab_8x40", "r_pv_a_5x40", dtERoadMeshFunction_CORNER, "r_cr_a_5x40"},
        {"next wider by more than 5.1 wins", "r_pv_a_5x40", "r_pv_ab_12x40", dtERoadMeshFunction_CORNER,
         "r_cr_ab_5x40"},
        {"equal lengths: the wider side when they differ by 1 or more", "r_pv_ab_5x40", "r_pv_cd_7x40",
         dtERoadMeshFunction_CORNER, "r_cr_cd_5x40"},
        {"equal lengths: the own line otherwise", "r_pv_ab_5x40", "r_pv_cd_5,5x40", dtERoadMeshFunction_CORNER,
         "r_cr_ab_5x40"},
        {"the ribbon asks its own function", "r_bd_ab_8x40", "r_bd_a_5x40", dtERoadMeshFunction_RIBBON, "r_rb_a_5x40"},
    };
    for (const Case& c : cases)
    {
        f32 translation = -1.0f;
        dtPsRoadMeshModel* chosen = dtChooseJunctionModel(m_Manager, c.m_uFunction, Edge(c.m_szOwn, 0.0f),
                                                          Edge(c.m_szNext, 0.0f), 0.0f, 0.0f, true, translation);
        ASSERT_NE(nullptr, chosen) << c.m_szWhat;
        EXPECT_STREQ(c.m_szModel, chosen->GetKey().m_Name.c_str()) << c.m_szWhat;
    }
    // No edge model on either side: no piece model.
    f32 translation = 0.0f;
    EXPECT_EQ(nullptr, dtChooseJunctionModel(m_Manager, dtERoadMeshFunction_CORNER, nullptr, nullptr, 5.0f, 5.0f, true,
                                             translation));
    // An edge model with no corner of its name: none either.
    EXPECT_EQ(nullptr, dtChooseJunctionModel(m_Manager, dtERoadMeshFunction_CORNER, Edge("r_pv_zz_5x40", 0.0f), nullptr,
                                             5.0f, 5.0f, true, translation));
}

TEST_F(TransportJunctionCorner, TextureTranslationIsTheChosenSidesOrTheSmallerOfOneModel)
{
    Model("r_cr_ab_5x40");
    Model("r_cr_a_5x40");
    f32 translation = 0.0f;
    // Both lines find the same corner: the smaller of the two values, whichever side is chosen.
    ASSERT_NE(nullptr, dtChooseJunctionModel(m_Manager, dtERoadMeshFunction_CORNER, Edge("r_pv_ab_5x40", 0.75f),
                                             Edge("r_pv_ab_12x40", 0.25f), 0.0f, 0.0f, true, translation));
    EXPECT_FLOAT_EQ(0.25f, translation);
    ASSERT_NE(nullptr, dtChooseJunctionModel(m_Manager, dtERoadMeshFunction_CORNER, Edge("r_pv_ab_5x40", 0.25f),
                                             Edge("r_pv_ab_12x40", 0.75f), 0.0f, 0.0f, true, translation));
    EXPECT_FLOAT_EQ(0.25f, translation);
    // Two models: the chosen side's own value (the shorter name, the next line's).
    ASSERT_NE(nullptr, dtChooseJunctionModel(m_Manager, dtERoadMeshFunction_CORNER, Edge("r_pv_ab_5x40", 0.25f),
                                             Edge("r_pv_a_5x40", 0.75f), 0.0f, 0.0f, true, translation));
    EXPECT_FLOAT_EQ(0.75f, translation);
}

TEST_F(TransportJunctionCorner, BuildSpansTheJoinBetweenTheInnerAndOuterEdges)
{
    dtPsRoadMeshModel* corner = Model("r_cr_ab_10x40");
    dtRoadMeshInstance* own = Edge("r_pv_ab_5x40", 0.5f);
    dtRoadMeshInstance* next = Edge("r_pv_ab_5x40", 0.5f);

    dtJunctionCornerPiece piece;
    EXPECT_FALSE(piece.BuildFrom(JunctionPieceRightAngle(true), own, next)) << "a flagged connector has no corner";
    ASSERT_TRUE(piece.BuildFrom(JunctionPieceRightAngle(false), own, next));
    EXPECT_EQ(corner, piece.GetModel());
    EXPECT_EQ(dtEShaderType_CORNER, piece.GetShaderType());
    EXPECT_FLOAT_EQ(1.0f, piece.GetOrigin().x);
    EXPECT_FLOAT_EQ(2.0f, piece.GetOrigin().y);
    EXPECT_FLOAT_EQ(4.0f, piece.GetS());
    EXPECT_FLOAT_EQ(6.0f, piece.GetU());
    // Axis A spans the 3 to the far corner over the model's width 10, axis B the 3 over its
    // length 40.
    EXPECT_FLOAT_EQ(0.3f, piece.GetAxisA().x);
    EXPECT_FLOAT_EQ(0.0f, piece.GetAxisA().y);
    EXPECT_FLOAT_EQ(0.0f, piece.GetAxisB().x);
    EXPECT_FLOAT_EQ(0.075f, piece.GetAxisB().y);
    EXPECT_FLOAT_EQ(2.0f + m_Manager.GetRibbonAndCornerOffset(), piece.GetZ());
    EXPECT_FLOAT_EQ(0.5f, piece.GetTextureTranslation());

    dtJunctionConnectorInput preview = JunctionPieceRightAngle(false);
    preview.m_bPreview = true;
    ASSERT_TRUE(piece.BuildFrom(preview, own, next));
    EXPECT_FLOAT_EQ(2.0f + m_Manager.GetRoadPreviewHeight() + m_Manager.GetRibbonAndCornerOffset(), piece.GetZ());

    // The mapping and its inverse.
    const P3f world = piece.ModelToWorld(P3f(10.0f, 40.0f, 1.0f));
    EXPECT_FLOAT_EQ(4.0f, world.x);
    EXPECT_FLOAT_EQ(5.0f, world.y);
    P3f back;
    ASSERT_TRUE(piece.WorldToModel(world, back));
    EXPECT_NEAR(10.0f, back.x, 1e-4f);
    EXPECT_NEAR(40.0f, back.y, 1e-4f);
    EXPECT_NEAR(1.0f, back.z, 1e-5f);

    // The bounds: the model's box through the mapping.
    mmAABB box;
    piece.GetBounds(box);
    EXPECT_FLOAT_EQ(1.0f, box.p0.x);
    EXPECT_FLOAT_EQ(4.0f, box.p1.x);
    EXPECT_FLOAT_EQ(2.0f, box.p0.y);
    EXPECT_FLOAT_EQ(5.0f, box.p1.y);

    // Parallel lines: no crossing, the origin midway between the corner points, s and u 0.
    dtJunctionConnectorInput parallel = JunctionPieceRightAngle(false);
    parallel.m_DirNext = P2f(1.0f, 0.0f);
    ASSERT_TRUE(piece.BuildFrom(parallel, own, next));
    EXPECT_FLOAT_EQ(-1.0f, piece.GetOrigin().x);
    EXPECT_FLOAT_EQ(-1.0f, piece.GetOrigin().y);
    EXPECT_EQ(0.0f, piece.GetS());
    EXPECT_EQ(0.0f, piece.GetU());
    P3f none;
    EXPECT_FALSE(piece.WorldToModel(P3f(0.0f, 0.0f, 0.0f), none)) << "parallel axes have no inverse";
    EXPECT_FALSE(piece.ProbeHeight(none));

    // A corner without a model has an empty box.
    dtJunctionCornerPiece empty;
    empty.GetBounds(box);
    EXPECT_TRUE(box.IsEmpty());
}

TEST_F(TransportJunctionCorner, RecordHoldsTheAxesCutsAndOrigin)
{
    dtJunctionCornerPiece piece;
    piece.SetShape(P2f(7.0f, 8.0f), 9.0f, P2f(1.0f, 2.0f), P2f(3.0f, 4.0f), 5.0f, 6.0f, nullptr);
    f32 record[16];
    piece.WriteInstanceRecord(reinterpret_cast<u8*>(record));
    const f32 expected[16] = {1, 2, 0, 0, 3, 4, 0, 0, 5, 6, 1, 0, 7, 8, 9, 0};
    for (u32 i = 0; i < 16; ++i)
        EXPECT_EQ(expected[i], record[i]) << i;
}

TEST_F(TransportJunctionCorner, ChunksOfEveryVersion)
{
    dtPsRoadMeshModel* corner = Model("r_cr_ab_10x40");
    dtJunctionCornerPiece written;
    written.SetShape(P2f(7.0f, 8.0f), 9.0f, P2f(1.0f, 2.0f), P2f(3.0f, 4.0f), 5.0f, 6.0f, corner);
    const std::vector<u8> current = JunctionPieceSave(written);
    dtJunctionCornerPiece read;
    ASSERT_TRUE(JunctionPieceLoad(read, current));
    EXPECT_EQ(corner, read.GetModel());
    EXPECT_EQ(current, JunctionPieceSave(read));
    EXPECT_FALSE(JunctionPieceLoad(read, std::vector<u8>(current.begin(), current.begin() + current.size() - 6)))
        << "cut short";

    // Version 1: the base part and the shape, no cuts.
    const std::vector<u8> v1 = JunctionPieceChunk(1, [&](oxStreamIO& stream) {
        written.dtRoadPiece::Serialize(stream);
        JunctionPieceFloats(stream, {7, 8, 9, 1, 2, 3, 4});
    });
    dtJunctionCornerPiece old;
    old.SetShape(P2f(0, 0), 0, P2f(0, 0), P2f(0, 0), 11.0f, 12.0f, nullptr);
    ASSERT_TRUE(JunctionPieceLoad(old, v1));
    EXPECT_EQ(corner, old.GetModel());
    EXPECT_EQ(7.0f, old.GetOrigin().x);
    EXPECT_EQ(4.0f, old.GetAxisB().y);
    EXPECT_EQ(0.0f, old.GetS());
    EXPECT_EQ(0.0f, old.GetU());

    // Version 0: the shape, then the model by name.
    auto v0 = [&](const char* name) {
        return JunctionPieceChunk(0, [&](oxStreamIO& stream) {
            JunctionPieceFloats(stream, {7, 8, 9, 1, 2, 3, 4, 0.5f});
            u8 has = 1;
            stream.SerializeU8(has);
            oxFixedString key(name);
            key.Serialize(stream);
        });
    };
    old.SetShape(P2f(0, 0), 0, P2f(0, 0), P2f(0, 0), 11.0f, 12.0f, nullptr);
    ASSERT_TRUE(JunctionPieceLoad(old, v0("r_cr_ab_10x40")));
    EXPECT_EQ(corner, old.GetModel());
    EXPECT_EQ(0.5f, old.GetTextureTranslation());
    EXPECT_EQ(9.0f, old.GetZ());
    EXPECT_EQ(0.0f, old.GetS());
    EXPECT_EQ(0.0f, old.GetU());
    EXPECT_FALSE(JunctionPieceLoad(old, v0("r_cr_unknown_1x1")));
    EXPECT_EQ(nullptr, old.GetModel());
}

TEST_F(TransportJunctionCorner, RibbonBuildFollowsTheCurveBetweenTheStrips)
{
    dtPsRoadMeshModel* ribbon = Model("r_rb_ab_5x40");
    dtRoadMeshInstance* own = Edge("r_bd_ab_5x40", 0.0f);
    dtRoadMeshInstance* next = Edge("r_bd_ab_5x40", 0.0f);
    dtJunctionRibbonPiece piece;
    EXPECT_FALSE(piece.BuildFrom(JunctionPieceRightAngle(false), 2, 0, 1.0f, 1.0f, 1.0f, own, next))
        << "a clear connector has no ribbon";
    EXPECT_EQ(2u, piece.GetConnectorIndex());
    for (u32 side : {0u, 1u})
    {
        ASSERT_TRUE(piece.BuildFrom(JunctionPieceRightAngle(true), 1, side, 2.0f, 3.0f, 0.5f, own, next));
        EXPECT_EQ(ribbon, piece.GetModel());
        EXPECT_EQ(dtEShaderType_RIBBON, piece.GetShaderType());
        EXPECT_EQ(1u, piece.GetConnectorIndex());
        // Midpoints of B, F and of A, E; the tangents along and against the directions.
        EXPECT_FLOAT_EQ(-3.0f, piece.GetP0().x);
        EXPECT_FLOAT_EQ(3.5f, piece.GetP0().y);
        EXPECT_FLOAT_EQ(2.5f, piece.GetP1().x);
        EXPECT_FLOAT_EQ(-4.0f, piece.GetP1().y);
        EXPECT_FLOAT_EQ(1.0f, piece.GetM0().x);
        EXPECT_FLOAT_EQ(-1.5f, piece.GetM1().y);
        EXPECT_FLOAT_EQ(2.0f + m_Manager.GetRibbonAndCornerOffset(), piece.GetZ());
        // Only the foundation side is offset, by half of each pavement.
        EXPECT_FLOAT_EQ(side == 1 ? -1.5f : 0.0f, piece.GetLateralOffsets().x) << side;
        EXPECT_FLOAT_EQ(side == 1 ? -2.5f : 0.0f, piece.GetLateralOffsets().y) << side;
    }
    // The curve's ends and tangents.
    P2f point, tangent;
    piece.EvaluateCurve(0.0f, point, &tangent);
    EXPECT_FLOAT_EQ(-3.0f, point.x);
    EXPECT_FLOAT_EQ(1.0f, tangent.x);
    piece.EvaluateCurve(1.0f, point, &tangent);
    EXPECT_FLOAT_EQ(2.5f, point.x);
    EXPECT_FLOAT_EQ(-1.5f, tangent.y);
}

TEST_F(TransportJunctionCorner, RibbonRecordAndChunks)
{
    dtPsRoadMeshModel* ribbon = Model("r_rb_ab_5x40");
    dtJunctionRibbonPiece piece;
    piece.SetCurve(P2f(1, 2), P2f(5, 6), P2f(3, 4), P2f(7, 8), 9.0f, ribbon);
    f32 record[16];
    for (f32& value : record)
        value = -99.0f;
    piece.WriteInstanceRecord(reinterpret_cast<u8*>(record));
    const f32 expected[16] = {1, 2, 9, 0, 3, 4, 9, 0, 5, 6, -99, -99, 7, 8, 0, 0};
    for (u32 i = 0; i < 16; ++i)
        EXPECT_EQ(expected[i], record[i]) << i;

    dtJunctionRibbonPiece written;
    dtJunctionConnectorInput input = JunctionPieceRightAngle(true);
    Edge("r_bd_ab_5x40", 0.0f);
    ASSERT_TRUE(written.BuildFrom(input, 4, 1, 1.0f, 1.0f, 1.0f, m_Instances.back().get(), nullptr));
    const std::vector<u8> current = JunctionPieceSave(written);
    dtJunctionRibbonPiece read;
    ASSERT_TRUE(JunctionPieceLoad(read, current));
    EXPECT_EQ(current, JunctionPieceSave(read));
    EXPECT_EQ(4u, read.GetConnectorIndex());
    EXPECT_FLOAT_EQ(-1.5f, read.GetLateralOffsets().x);

    // Version 0 has no lateral offsets.
    const std::vector<u8> v0 = JunctionPieceChunk(0, [&](oxStreamIO& stream) {
        written.dtRoadPiece::Serialize(stream);
        JunctionPieceFloats(stream, {9, 1, 2, 3, 4, 5, 6, 7, 8});
        u32 index = 6;
        stream.SerializeU32(index);
    });
    ASSERT_TRUE(JunctionPieceLoad(read, v0));
    EXPECT_EQ(6u, read.GetConnectorIndex());
    EXPECT_EQ(0.0f, read.GetLateralOffsets().x);
    EXPECT_EQ(0.0f, read.GetLateralOffsets().y);
    EXPECT_EQ(7.0f, read.GetM1().x);
}

// Picks and probes on the carriageway mesh (x 0 to 40, y -5 to 5, surface 0.4 high).
class TransportJunctionRibbon : public mgEngineTest
{
protected:
    TransportJunctionRibbon() : mgEngineTest(u"TransportJunctionRibbon") {}
    void SetUp() override
    {
        mgEngineTest::SetUp();
        tfEnsureStringTable();
        m_pRegistry = std::make_unique<cmRegistrySet>();
        m_Home = std::filesystem::current_path();
        m_Dir = std::filesystem::temp_directory_path() / ("tf_junctionpiece_" + std::to_string(::getpid()));
        std::filesystem::remove_all(m_Dir);
        std::filesystem::create_directories(m_Dir / "Data/Gfx/Road");
        std::filesystem::copy_file(tfGoldenPath("DisplayTransport", "r_wy_twolanes_10x40.sgbin"),
                                   m_Dir / "Data/Gfx/Road/r_wy_twolanes_10x40.sgbin");
        ASSERT_EQ(0, ::chdir(m_Dir.string().c_str()));
        ASSERT_TRUE(m_Scenes.Init());
        ASSERT_TRUE(m_Scenes.Ignite(cmIgniteContext()));
        m_pManager = std::make_unique<dtTransportManager>();
    }
    void TearDown() override
    {
        for (auto& model : m_Models)
            model->Unload();
        m_Models.clear();
        m_pManager.reset();
        m_Scenes.Stop();
        m_Scenes.Exit();
        EXPECT_EQ(0, ::chdir(m_Home.string().c_str()));
        oxFileSystem::DestroyOwnedInstance();
        std::filesystem::remove_all(m_Dir);
        m_pRegistry.reset();
        mgEngineTest::TearDown();
    }
    // A model of that name drawn with the carriageway's mesh (outside the manager's library).
    dtPsRoadMeshModel* Model(const char* name)
    {
        m_Models.push_back(std::make_unique<dtPsRoadMeshModel>());
        EXPECT_TRUE(
            m_Models.back()->ParseName(oxString("Data/Gfx/Road/r_wy_twolanes_10x40.sgbin"), oxString(name), true))
            << name;
        EXPECT_TRUE(m_Models.back()->GetMesh()) << name;
        return m_Models.back().get();
    }

    tfRecordingLog m_Log;
    std::unique_ptr<cmRegistrySet> m_pRegistry;
    std::filesystem::path m_Home, m_Dir;
    dsSceneManager m_Scenes;
    std::unique_ptr<dtTransportManager> m_pManager;
    std::vector<std::unique_ptr<dtPsRoadMeshModel>> m_Models;
};

TEST_F(TransportJunctionRibbon, CornerPickAndProbeKeepToTheCutHalfPlanes)
{
    // The identity mapping lifted to 1; the cuts ask x >= 10 (where the hit's y is above -1)
    // and y >= -2 (where its x is above -1).
    dtJunctionCornerPiece piece;
    piece.SetShape(P2f(0.0f, 0.0f), 1.0f, P2f(1.0f, 0.0f), P2f(0.0f, 1.0f), -10.0f, 2.0f, Model("r_cr_kerb_10x40"));
    struct Case
    {
        const char* m_szWhat;
        f32 m_fX, m_fY;
        bool m_bHit;
    } cases[] = {
        {"inside both cuts", 20.0f, 0.0f, true},
        {"before the axis-A cut", 5.0f, 0.0f, false},
        {"y at most -1 skips the axis-A cut", 5.0f, -1.5f, true},
        {"past the axis-B cut", 20.0f, -3.0f, false},
        {"off the mesh", 20.0f, 8.0f, false},
    };
    for (const Case& c : cases)
    {
        P3f picked(0.0f, 0.0f, 0.0f);
        EXPECT_EQ(c.m_bHit, piece.RayPick(P3f(c.m_fX, c.m_fY, 10.0f), P3f(0.0f, 0.0f, -20.0f), &picked)) << c.m_szWhat;
        P3f probe(c.m_fX, c.m_fY, 10.0f);
        EXPECT_EQ(c.m_bHit, piece.ProbeHeight(probe)) << c.m_szWhat;
        if (c.m_bHit)
        {
            EXPECT_NEAR(1.4f, picked.z, 1e-4f) << c.m_szWhat;
            EXPECT_NEAR(1.4f, probe.z, 1e-4f) << c.m_szWhat;
            EXPECT_NEAR(c.m_fX, picked.x, 1e-3f) << c.m_szWhat;
        }
        else
            EXPECT_EQ(10.0f, probe.z) << c.m_szWhat;
    }
}

// Each cut holds only where the hit's other model coordinate is above -1.
TEST_F(TransportJunctionCorner, TheCutsHoldOnlyAboveMinusOneOnTheOtherModelAxis)
{
    // The identity mapping: the cuts ask world x >= 10 and y >= -2.
    dtJunctionCornerPiece piece;
    piece.SetShape(P2f(0.0f, 0.0f), 0.0f, P2f(1.0f, 0.0f), P2f(0.0f, 1.0f), -10.0f, 2.0f, nullptr);
    struct Case
    {
        const char* m_szWhat;
        P3f m_Model;
        P3f m_World;
        bool m_bPasses;
    } cases[] = {
        {"inside both cuts", P3f(20, 0, 0), P3f(20, 0, 0), true},
        {"before the axis-A cut", P3f(5, 0, 0), P3f(5, 0, 0), false},
        {"model y -1 skips the axis-A cut", P3f(5, -1.0f, 0), P3f(5, 0, 0), true},
        {"model y just above -1 keeps it", P3f(5, -0.99f, 0), P3f(5, 0, 0), false},
        {"past the axis-B cut", P3f(20, 0, 0), P3f(20, -3, 0), false},
        {"model x -1 skips the axis-B cut", P3f(-1.0f, 0, 0), P3f(20, -3, 0), true},
        {"model x just above -1 keeps it", P3f(-0.99f, 0, 0), P3f(20, -3, 0), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.m_bPasses, piece.PassesCuts(c.m_Model, c.m_World)) << c.m_szWhat;
}

TEST_F(TransportJunctionRibbon, RibbonPicksOnlyDownwardRaysAndProbesWithinItsReach)
{
    // A straight curve along +x from (0, 0) to (40, 0): the frame is the world's, lifted to 1.
    dtJunctionRibbonPiece piece;
    piece.SetCurve(P2f(0, 0), P2f(40, 0), P2f(40, 0), P2f(40, 0), 1.0f, Model("r_rb_kerb_10x40"));
    f32 t = -1.0f;
    EXPECT_NEAR(9.0f, piece.FindClosestParameter(P2f(10.0f, 3.0f), t), 1e-3f);
    EXPECT_NEAR(0.25f, t, 1e-4f);
    P3f picked;
    EXPECT_TRUE(piece.RayPick(P3f(10.0f, 3.0f, 10.0f), P3f(0.0f, 0.0f, -20.0f), &picked));
    EXPECT_NEAR(1.4f, picked.z, 1e-4f);
    EXPECT_NEAR(10.0f, picked.x, 1e-3f);
    EXPECT_NEAR(3.0f, picked.y, 1e-3f);
    // Slanted but still down enough, then not down by more than 0.001.
    EXPECT_TRUE(piece.RayPick(P3f(10.0f, 3.0f, 10.0f), P3f(1.0f, 0.0f, -20.0f), &picked));
    EXPECT_FALSE(piece.RayPick(P3f(10.0f, 3.0f, 1.4f), P3f(1.0f, 0.0f, -0.001f), &picked));
    EXPECT_FALSE(piece.RayPick(P3f(10.0f, 3.0f, 0.0f), P3f(0.0f, 0.0f, 20.0f), &picked));
    P3f probe(30.0f, -2.0f, 8.0f);
    ASSERT_TRUE(piece.ProbeHeight(probe));
    EXPECT_NEAR(1.4f, probe.z, 1e-4f);

    // A ribbon model of 2 x 4 drawn with the same mesh reaches 2 from its curve: a point 3 away
    // is never probed though the mesh lies under it.
    dtJunctionRibbonPiece small;
    small.SetCurve(P2f(0, 0), P2f(40, 0), P2f(40, 0), P2f(40, 0), 1.0f, Model("r_rb_small_2x4"));
    P3f near(10.0f, 1.5f, 8.0f), far(10.0f, 3.0f, 8.0f);
    EXPECT_TRUE(small.ProbeHeight(near));
    EXPECT_FALSE(small.ProbeHeight(far));
    EXPECT_EQ(8.0f, far.z);
    EXPECT_FALSE(small.RayPick(P3f(10.0f, 3.0f, 10.0f), P3f(0.0f, 0.0f, -20.0f), &picked));

    // Bounds: the five curve points, up by the model's height, grown by half its larger size.
    mmAABB box;
    piece.GetBounds(box);
    EXPECT_FLOAT_EQ(-20.0f, box.p0.x);
    EXPECT_FLOAT_EQ(60.0f, box.p1.x);
    EXPECT_FLOAT_EQ(1.0f + 0.4f + 20.0f, box.p1.z);
    // Without a model: nothing picks or probes.
    dtJunctionRibbonPiece bare;
    bare.SetCurve(P2f(0, 0), P2f(40, 0), P2f(40, 0), P2f(40, 0), 1.0f, nullptr);
    EXPECT_FALSE(bare.RayPick(P3f(10.0f, 0.0f, 10.0f), P3f(0.0f, 0.0f, -20.0f), &picked));
    EXPECT_FALSE(bare.ProbeHeight(probe));
}
} // namespace
