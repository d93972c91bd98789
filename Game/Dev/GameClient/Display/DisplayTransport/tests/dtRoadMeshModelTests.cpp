// Road mesh models: the file-name grammar (function, shader type, identifier, deck corner and
// sizes), the refused names and their report, the ground-level rule, the corner fan and the
// model table of the transport display manager.
#include <gtest/gtest.h>

#include <string>

#include "TestSupport/tfRecordingLog.h"
#include "TestSupport/tfStringTable.h"
#include "dtRoadMeshModel.h"
#include "dtTransportManager.h"

namespace
{
// Checks the rules of a road mesh model without needing a real mesh file: names are parsed with
// loading switched off or with an empty path, and the ground-level rule and corner pattern are
// called as static functions on plain values. Most tests are tables of cases run through one loop,
// with a new model per case where one is needed. The log member records the messages of the
// running test, and the grammar test clears it between names so that a report belongs to exactly
// one of them. The last test goes through the manager, which parses the name out of a path and
// owns the lookup by base name.
class TransportRoadModel : public testing::Test
{
protected:
    tfStringTableLog m_Log;
};

// Has to match the logged text character for character, since the grammar test looks the report up
// by its full message.
const char* const k_Invalid =
    "Invalid road name format <%s>, should be of type r_function_identifier(_widthxlength(xheightcm)";

std::string InvalidMessage(const std::string& name)
{
    std::string text(k_Invalid);
    // Replaces the two characters of the placeholder. It must be present in k_Invalid: otherwise
    // find returns npos and replace throws.
    return text.replace(text.find("%s"), 2, name);
}

TEST_F(TransportRoadModel, NameGrammar)
{
    struct Case
    {
        const char* name;
        // The rows show the limits: upper case is accepted, the function part may run on (wyb
        // counts as wy), and a deck needs a corner count, with 0 and 157 refused and 156 accepted.
        bool valid;
        // The defaults let a refused name list just its text and false; the loop leaves before it
        // compares these fields.
        dtERoadMeshFunction function = dtERoadMeshFunction_NONE;
        dtEShaderType type = dtEShaderType_ROAD;
        const char* identifier = "";
        // Sizes come as width, length, height, with a decimal comma and the height in cm:
        // 0,5x20x15cm gives 0.5, 20 and 0.15. Parts left out keep 5, 40 and 0.4, so _7 changes the
        // width only. The corner row's x without digits gives 0 for width and length.
        f32 width = 0.0f, length = 0.0f, height = 0.0f;
        // Both are 0 unless the model is a deck. For decks the stride is the corner count + 4: 4
        // gives 8, 12 gives 16, and 156 gives 160.
        u32 corner = 0, stride = 0;
    } cases[] = {
        {"R_WY_x", true, dtERoadMeshFunction_WAY, dtEShaderType_ROAD, "x", 5.0f, 40.0f, 0.4f, 0, 0},
        {"r_wyb_x", true, dtERoadMeshFunction_WAY, dtEShaderType_ROAD, "x", 5.0f, 40.0f, 0.4f, 0, 0},
        {"r_w_x", false},
        {"r_zz_x", false},
        {"r_wy", false},
        {"q_wy_x", false},
        {"r_dk_round", false},
        {"r_dk_round0", false},
        {"r_dk_round157", false},
        {"r_dk_round160", false},
        {"r_dk_round99999", false},
        {"r_dk_round12", true, dtERoadMeshFunction_DECK, dtEShaderType_DECK, "round12", 5.0f, 40.0f, 0.4f, 12, 16},
        {"r_dk_round4", true, dtERoadMeshFunction_DECK, dtEShaderType_DECK, "round4", 5.0f, 40.0f, 0.4f, 4, 8},
        {"r_dk_round156", true, dtERoadMeshFunction_DECK, dtEShaderType_DECK, "round156", 5.0f, 40.0f, 0.4f, 156, 160},
        {"r_wy_a_7", true, dtERoadMeshFunction_WAY, dtEShaderType_ROAD, "a", 7.0f, 40.0f, 0.4f, 0, 0},
        {"r_wy_a_7x30x250cm", true, dtERoadMeshFunction_WAY, dtEShaderType_ROAD, "a", 7.0f, 30.0f, 2.5f, 0, 0},
        {"r_wy_twolanes_10x40", true, dtERoadMeshFunction_WAY, dtEShaderType_ROAD, "twolanes", 10.0f, 40.0f, 0.4f, 0,
         0},
        {"r_bd_kerb_0,5x20x15cm", true, dtERoadMeshFunction_BORDER, dtEShaderType_ROAD, "kerb", 0.5f, 20.0f, 0.15f, 0,
         0},
        {"r_cr_inner_x", true, dtERoadMeshFunction_CORNER, dtEShaderType_CORNER, "inner", 0.0f, 0.0f, 0.4f, 0, 0},
        {"r_rb_a", true, dtERoadMeshFunction_RIBBON, dtEShaderType_RIBBON, "a", 5.0f, 40.0f, 0.4f, 0, 0},
        {"r_oc_a", true, dtERoadMeshFunction_OCCLUDER, dtEShaderType_OCCLUDER, "a", 5.0f, 40.0f, 0.4f, 0, 0},
        {"r_fd_a_7x0", true, dtERoadMeshFunction_FOUNDATION, dtEShaderType_ROAD, "a", 7.0f, 0.0f, 0.4f, 0, 0},
    };
    for (const Case& c : cases)
    {
        m_Log.Clear();
        dtPsRoadMeshModel model;
        // The path is the same for all cases, so the result can only come from the name. With
        // false as the last argument nothing is loaded, and the file need not exist.
        EXPECT_EQ(c.valid, model.ParseName(oxString("Data/Gfx/Road/x.sgbin"), oxString(c.name), false)) << c.name;
        // Aimed at refused names, whose width must still be the initial 5; accepted names have
        // their width compared further down.
        EXPECT_EQ(5.0f, c.valid ? 5.0f : model.GetWidth()) << c.name;
        if (!c.valid)
        {
            // Exactly one report, holding the name as it was passed in, with its case and digits
            // unchanged.
            EXPECT_EQ(1u, m_Log.Count(oxLogType_ERROR, InvalidMessage(c.name))) << c.name;
            continue;
        }
        EXPECT_EQ(0u, m_Log.Count(oxLogType_ERROR)) << c.name;
        EXPECT_EQ(c.function, model.GetFunction()) << c.name;
        EXPECT_EQ(c.type, model.GetModelType()) << c.name;
        EXPECT_STREQ(c.identifier, model.GetIdentifier().c_str()) << c.name;
        EXPECT_FLOAT_EQ(c.width, model.GetWidth()) << c.name;
        EXPECT_FLOAT_EQ(c.length, model.GetLength()) << c.name;
        EXPECT_FLOAT_EQ(c.height, model.GetHeight()) << c.name;
        EXPECT_EQ(c.corner, model.GetDeckCorner()) << c.name;
        EXPECT_EQ(c.stride, model.GetConstantStride()) << c.name;
        EXPECT_STREQ("Data/Gfx/Road/x.sgbin", model.GetModelPath().c_str());
        EXPECT_FALSE(model.IsLoaded());
    }
}

TEST_F(TransportRoadModel, InstancesPerBatchAfterLoading)
{
    struct Case
    {
        const char* name;
        // Matches 160 / (corners + 4) rounded down for decks: 12 gives 160 / 16 = 10, 4 gives 160
        // / 8 = 20, 8 gives 160 / 12 = 13. The carriageway, which has no stride, gets 40.
        u32 perBatch;
    } cases[] = {{"r_dk_round12", 10}, {"r_dk_round4", 20}, {"r_dk_round8", 13}, {"r_wy_a_7", 40}};
    for (const Case& c : cases)
    {
        dtPsRoadMeshModel model;
        // No file: the model loads empty.
        ASSERT_TRUE(model.ParseName(oxString(), oxString(c.name), true)) << c.name;
        // Loaded is a state of its own, not a sign that a mesh exists: with an empty path it is
        // true while GetMesh returns null below.
        EXPECT_TRUE(model.IsLoaded());
        EXPECT_EQ(c.perBatch, model.GetInstancesPerBatch()) << c.name;
        EXPECT_FALSE(model.GetMesh());
        P3f hit;
        // The probe must cope with a missing mesh and report a miss.
        EXPECT_FALSE(model.ProbeDown(P3f(1.0f, 0.0f, 5.0f), hit));
        model.Unload();
        EXPECT_FALSE(model.IsLoaded());
    }
}

TEST_F(TransportRoadModel, GroundLevelRule)
{
    // Only the height range varies; x and y are fixed because the cases test nothing else of the
    // box.
    auto box = [](f32 low, f32 high) { return mmAABB(P3f(0.0f, -3.0f, low), P3f(40.0f, 3.0f, high)); };
    struct Case
    {
        dtERoadMeshFunction function;
        dtEShaderType type;
        // For a carriageway both limits are exclusive: the top must be below 3 (2.99 passes, 3.0
        // does not) and the bottom above -20. A foundation passes even at -50..10, while bridge,
        // tunnel, deck and corner fail at 0..0.5, well inside the limits.
        f32 low, high;
        bool ground;
    } cases[] = {
        {dtERoadMeshFunction_WAY, dtEShaderType_ROAD, 0.0f, 2.99f, true},
        {dtERoadMeshFunction_WAY, dtEShaderType_ROAD, 0.0f, 3.0f, false},
        {dtERoadMeshFunction_WAY, dtEShaderType_ROAD, -19.99f, 0.5f, true},
        {dtERoadMeshFunction_WAY, dtEShaderType_ROAD, -20.0f, 0.5f, false},
        {dtERoadMeshFunction_FOUNDATION, dtEShaderType_ROAD, -50.0f, 10.0f, true},
        {dtERoadMeshFunction_BRIDGE, dtEShaderType_ROAD, 0.0f, 0.5f, false},
        {dtERoadMeshFunction_TUNNEL, dtEShaderType_ROAD, 0.0f, 0.5f, false},
        {dtERoadMeshFunction_DECK, dtEShaderType_DECK, 0.0f, 0.5f, false},
        {dtERoadMeshFunction_CORNER, dtEShaderType_CORNER, 0.0f, 0.5f, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.ground, dtPsRoadMeshModel::s_IsGroundLevel(c.function, c.type, box(c.low, c.high)))
            << (s32)c.function << " " << c.low << ".." << c.high;
}

TEST_F(TransportRoadModel, CornerFanPattern)
{
    oxVector<u16> indices;
    oxVector<u8> vertices;
    // Eight corners, two fans: each fan has 8 triangles and 9 vertices, the ninth being the
    // centre.
    dtPsRoadMeshModel::s_BuildCornerPattern(8, 2, indices, vertices);
    ASSERT_EQ(2u * 8u * 3u, indices.size());
    ASSERT_EQ(2u * 9u * 4u, vertices.size());
    for (u32 j = 0; j < 2; ++j)
        for (u32 i = 0; i < 8; ++i)
        {
            const u16* triangle = &indices[(j * 8 + i) * 3];
            // The centre comes after the fan's corners, and the remainder closes the ring. For j =
            // 1, i = 7 the triangle is 17, 9, 16: centre 9 + 8, then corner 0 of the same fan,
            // then corner 7.
            EXPECT_EQ(j * 9 + 8, triangle[0]) << j << " " << i;
            EXPECT_EQ(j * 9 + (i + 1) % 8, triangle[1]) << j << " " << i;
            EXPECT_EQ(j * 9 + i, triangle[2]) << j << " " << i;
        }
    // Vertex v of fan j holds the bytes (j, v, 0, 0).
    for (u32 j = 0; j < 2; ++j)
        for (u32 v = 0; v < 9; ++v)
        {
            // Four bytes per vertex. One byte is enough for v even on the largest deck, where the
            // centre has number 156.
            const u8* bytes = &vertices[(j * 9 + v) * 4];
            EXPECT_EQ(j, bytes[0]);
            EXPECT_EQ(v, bytes[1]);
            EXPECT_EQ(0, bytes[2]);
            EXPECT_EQ(0, bytes[3]);
        }
}

TEST_F(TransportRoadModel, ManagerTableFindsModelsByBaseName)
{
    dtTransportManager manager;
    dtPsRoadMeshModel* way = manager.GetOrCreateRoadMeshModel(oxString("Data/Gfx/Road/r_wy_twolanes_10x40.sgbin"));
    ASSERT_NE(nullptr, way);
    // A repeated path must give back the same object and not a second entry.
    EXPECT_EQ(way, manager.GetOrCreateRoadMeshModel(oxString("Data/Gfx/Road/r_wy_twolanes_10x40.sgbin")));
    // The key is the file name without folder and extension, so the lookup needs no path.
    EXPECT_EQ(way, manager.FindRoadMeshModel(oxFixedString("r_wy_twolanes_10x40")));
    EXPECT_STREQ("r_wy_twolanes_10x40", way->GetKey().m_Name.c_str());
    EXPECT_EQ(0u, way->GetKey().m_uIndex);
    dtPsRoadMeshModel* kerb = manager.GetOrCreateRoadMeshModel(oxString("Data/Gfx/Road/r_bd_kerb_0,5x40x15cm.sgbin"));
    ASSERT_NE(nullptr, kerb);
    // Indices follow the order of creation from 0; the repeated request for the first model used
    // none up.
    EXPECT_EQ(1u, kerb->GetKey().m_uIndex);
    // A name the grammar refuses gives null and must leave no entry behind, as the lookup and the
    // count of two below confirm.
    EXPECT_EQ(nullptr, manager.GetOrCreateRoadMeshModel(oxString("Data/Gfx/Road/notaroad.sgbin")));
    EXPECT_EQ(nullptr, manager.FindRoadMeshModel(oxFixedString("notaroad")));
    EXPECT_EQ(2u, manager.GetRoadMeshModelCount());
}
} // namespace
