// The water: its record (defaults, flags, the map-data stream form with its golden file and the
// records it refuses, the reflection property), the grid, the shore foam on small maps, and the
// water over the headless engine (targets across a lost and reset device, the techniques of a
// render, the reflection switch and the indices of a large foam).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Effect.h"
#include "Shader.h"
#include "ggRenderFlags.h"
#include "../../Shader/tests/ggShaderTestFixture.h"
#include "ggWater.h"
#include "ggWaterFoam.h"
#include "ggWaterState.h"
#include "lndHeightMap.h"
#include "../../Landscape/tests/lndTestStreams.h"
#include "mgEngineDx.h"
#include "mgRenderTextureDx.h"
#include "mpPropertySet.h"
#include "sgGraphEngine.h"
#include "TestSupport/tfStringTable.h"
#include "tfD3D11Control.h"

namespace
{
// A missing file gives an empty string, not an error, so a caller has to check the result before
// indexing or cutting it. Binary mode keeps newline bytes from being translated.
std::string WaterGolden()
{
    std::ifstream in(std::string(TF_GG_SOURCE_DIR) + "/Game/Dev/GameGraphics/Water/tests/data/WaterRecordV1.bin",
                     std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Takes a non-const state because writing changes it: Serialize clears m_uFoamDirty on the way
// out. A test that cares about that flag has to set or read it with this in mind.
std::string WrittenRecord(ggWaterState& state)
{
    return lndWritten([&](oxStreamBin& out) { return state.Serialize(out); });
}

// Every field of the map-data form away from its default.
void FillRecord(ggWaterState& s)
{
    // Both names are 17 characters long and k_ConstantByteAt counts on it. They also have to lie
    // below Data/, or the record written from here would be refused when read back.
    s.m_sNormalFile = "Data/Engine/A.dds";
    s.m_sUnderwaterFile = "Data/Engine/B.dds";
    // Must differ from the default 0: reading into a new record marks the mesh dirty only when the
    // flags change.
    s.m_uExtensionFlags = 9;
    s.m_uPresent = 1;
    s.m_fHeight = 7.25f;
    s.m_fUnderwaterUvScale = 33.f;
    s.m_Fresnel = P2f(0.5f, 3.f);
    s.m_UvScale = P4f(1.f, 2.f, 3.f, 4.f);
    s.m_UvSpeed = P4f(-1.f, -2.f, -3.f, -4.f);
    s.m_Color = P4f(0.1f, 0.2f, 0.3f, 0.4f);
    s.m_Transparency = P2f(5.f, 6.f);
    s.m_fPerturbation = 0.75f;
    s.m_Spec = P2f(7.f, 8.f);
}

// Compares the fields that travel in the stream and leaves out the run-time ones (reflection
// switch, dirty marks, textures). Floats are compared exactly, since a stored value has to come
// back with no loss. A new streamed field needs a line here and one in FillRecord.
void ExpectSameRecord(const ggWaterState& a, const ggWaterState& b)
{
    EXPECT_STREQ(a.m_sNormalFile.c_str(), b.m_sNormalFile.c_str());
    EXPECT_STREQ(a.m_sUnderwaterFile.c_str(), b.m_sUnderwaterFile.c_str());
    EXPECT_EQ(a.m_uExtensionFlags, b.m_uExtensionFlags);
    EXPECT_EQ(a.m_uPresent, b.m_uPresent);
    EXPECT_EQ(a.m_fHeight, b.m_fHeight);
    EXPECT_EQ(a.m_fUnderwaterUvScale, b.m_fUnderwaterUvScale);
    EXPECT_EQ(a.m_Fresnel, b.m_Fresnel);
    EXPECT_EQ(a.m_UvScale, b.m_UvScale);
    EXPECT_EQ(a.m_UvSpeed, b.m_UvSpeed);
    EXPECT_EQ(a.m_Color, b.m_Color);
    EXPECT_EQ(a.m_Transparency, b.m_Transparency);
    EXPECT_EQ(a.m_fPerturbation, b.m_fPerturbation);
    EXPECT_EQ(a.m_Spec, b.m_Spec);
}

// Offset of the constant byte: version, two strings of 18 bytes (4 + 17 + the zero), two bytes.
const size_t k_ConstantByteAt = 4 + 22 + 22 + 2;
} // namespace

TEST(WaterState, DefaultsOfTheRecord)
{
    const ggWaterStatePtr s(OX_NEW(25) ggWaterState());
    EXPECT_EQ(0, s->m_uPresent);
    EXPECT_EQ(1, s->m_uReflection);
    EXPECT_EQ(0, s->m_uReflectionActive);
    EXPECT_EQ(0, s->m_uFoamDirty);
    EXPECT_EQ(0, s->m_uMeshDirty);
    EXPECT_EQ(100.f, s->m_fUnderwaterUvScale);
    EXPECT_EQ(-1000.f, s->m_fHeight);
    EXPECT_EQ(P2f(100.f, 1.f), s->m_Spec);
    EXPECT_EQ(P4f(0.2f, 0.4f, 0.6f, 0.5f), s->m_Color);
    EXPECT_EQ(P4f(20.f, 60.f, 180.f, 540.f), s->m_UvScale);
    EXPECT_EQ(P4f(0.01f, -0.02f, 0.03f, -0.04f), s->m_UvSpeed);
    EXPECT_EQ(P2f(0.2f, 10.f), s->m_Fresnel);
    EXPECT_EQ(P2f(2.f, 10.f), s->m_Transparency);
    EXPECT_EQ(0.5f, s->m_fPerturbation);
    EXPECT_EQ(0u, s->m_uExtensionFlags);
    // Four pointers in one check: a new record owns no texture or target. They come later, from
    // the Init of a ggWater.
    EXPECT_FALSE(s->m_pReflection || s->m_pRefraction || s->m_pNormalMap || s->m_pUnderwater);
}

// SetExtensionFlags compares with the value it holds, so foam and mesh are rebuilt for a real
// change only. The test walks 0 to 0 (clean), 0 to 15 (both dirty) and 15 to 15 (clean).
TEST(WaterState, OnlyOtherExtensionFlagsMarkFoamAndMeshDirty)
{
    const ggWaterStatePtr s(OX_NEW(25) ggWaterState());
    s->SetExtensionFlags(0);
    EXPECT_EQ(0, s->m_uFoamDirty);
    EXPECT_EQ(0, s->m_uMeshDirty);
    s->SetExtensionFlags(15);
    EXPECT_EQ(15u, s->m_uExtensionFlags);
    EXPECT_EQ(1, s->m_uFoamDirty);
    EXPECT_EQ(1, s->m_uMeshDirty);
    // Cleared by hand, since the setter only raises the marks. Without this the last two checks
    // would see what the change to 15 left behind.
    s->m_uFoamDirty = s->m_uMeshDirty = 0;
    s->SetExtensionFlags(15);
    EXPECT_EQ(0, s->m_uFoamDirty);
    EXPECT_EQ(0, s->m_uMeshDirty);
}

TEST(WaterState, StreamRoundTripOfEveryFieldAndTheConstantByte)
{
    const ggWaterStatePtr a(OX_NEW(25) ggWaterState());
    FillRecord(*a);
    // Raised first so that the write can be seen to clear it.
    a->m_uFoamDirty = 1;
    std::string bytes = WrittenRecord(*a);
    EXPECT_EQ(0, a->m_uFoamDirty) << "a write leaves the foam clean";
    // 135 bytes: the version, two names of 22, three single bytes (extension flags, presence,
    // constant) and 21 floats, which are 1 + 1 for height and underwater scale, 2 + 4 + 4 + 4 + 2
    // for the vectors from Fresnel to transparency, 1 for perturbation and 2 for specular.
    ASSERT_EQ(4 + 22 + 22 + 3 + 4 * 21, bytes.size());
    EXPECT_EQ(1, bytes[k_ConstantByteAt]);
    // The constant is written as 1 and ignored when read.
    bytes[k_ConstantByteAt] = 7;
    const ggWaterStatePtr b(OX_NEW(25) ggWaterState());
    lndReadStream in(bytes);
    ASSERT_TRUE(b->Serialize(in));
    ExpectSameRecord(*a, *b);
    EXPECT_EQ(1, b->m_uFoamDirty);
    EXPECT_EQ(1, b->m_uMeshDirty) << "the flags went through SetExtensionFlags";
    // The writer puts 1 here whatever was read, so the 7 has to be undone before the two streams
    // can match.
    bytes[k_ConstantByteAt] = 1;
    EXPECT_EQ(bytes, WrittenRecord(*b));
}

// Guards the stored format against a change made to reader and writer alike, which a round trip
// alone would not notice. The values are exact in binary, so equality of floats is fair here.
TEST(WaterState, GoldenRecordReadsAndWritesBackByteForByte)
{
    const std::string golden = WaterGolden();
    // 152 = 4 for the version + 30 and 31 for names of 25 and 26 characters (each with 4 length
    // bytes and a zero) + 3 single bytes + 84 for the floats.
    ASSERT_EQ(152u, golden.size()) << "run tools/make_water_records.py";
    const ggWaterStatePtr s(OX_NEW(25) ggWaterState());
    lndReadStream in(golden);
    ASSERT_TRUE(s->Serialize(in));
    EXPECT_STREQ("Data/Engine/WavesBump.dds", s->m_sNormalFile.c_str());
    EXPECT_STREQ("Data/Engine/WaterDraft.dds", s->m_sUnderwaterFile.c_str());
    EXPECT_EQ(5u, s->m_uExtensionFlags);
    EXPECT_EQ(1, s->m_uPresent);
    EXPECT_EQ(12.5f, s->m_fHeight);
    EXPECT_EQ(64.f, s->m_fUnderwaterUvScale);
    EXPECT_EQ(P2f(0.25f, 8.f), s->m_Fresnel);
    EXPECT_EQ(P4f(10.f, 30.f, 90.f, 270.f), s->m_UvScale);
    EXPECT_EQ(P4f(0.5f, -0.25f, 0.125f, -0.0625f), s->m_UvSpeed);
    EXPECT_EQ(P4f(0.125f, 0.25f, 0.375f, 0.75f), s->m_Color);
    EXPECT_EQ(P2f(3.f, 7.f), s->m_Transparency);
    EXPECT_EQ(0.625f, s->m_fPerturbation);
    EXPECT_EQ(P2f(50.f, 2.f), s->m_Spec);
    EXPECT_EQ(golden, WrittenRecord(*s));
}

TEST(WaterState, RefusedRecordsLeaveTheWaterAsItWas)
{
    const std::string golden = WaterGolden();
    // An empty golden file would make the index and the substr calls below invalid, so the test
    // stops here.
    ASSERT_FALSE(golden.empty());
    std::string version2 = golden;
    // The first byte is the low byte of the little-endian version, so 1 becomes 2 and the rest of
    // the record stays valid.
    version2[0] = 2;
    std::string escaping = lndWritten([](oxStreamBin& out) {
        const ggWaterStatePtr s(OX_NEW(25) ggWaterState());
        s->m_sNormalFile = "Data/../../etc/passwd";
        return s->Serialize(out);
    });
    std::string absolute = lndWritten([](oxStreamBin& out) {
        const ggWaterStatePtr s(OX_NEW(25) ggWaterState());
        // Assigned to the member directly, because SetUnderwaterTextureFile checks the name and
        // would turn this one down before it reached the stream.
        s->m_sUnderwaterFile = "/etc/shadow";
        return s->Serialize(out);
    });
    std::string outside = lndWritten([](oxStreamBin& out) {
        const ggWaterStatePtr s(OX_NEW(25) ggWaterState());
        s->m_sUnderwaterFile = "Config/Water.dds";
        return s->Serialize(out);
    });
    struct Case
    {
        const char* what;
        std::string bytes;
        // Null means that one error is expected but its text is not compared.
        const char* error;
    };
    // The record cut short keeps 149 of 152 bytes and so ends inside the last float. By then the
    // other fields have been read, which shows that nothing may reach the water before the whole
    // record is in. Two bytes are less than the four of the version and get a message of their
    // own.
    const Case cases[] = {
        {"version 2", version2, "ggWaterState::Serialize: water record version 2 is not 1; the water is kept"},
        {"cut short", golden.substr(0, golden.size() - 3),
         "ggWaterState::Serialize: the water record is cut short; the water is kept"},
        {"no version", golden.substr(0, 2), "ggWaterState::Serialize: the water record is cut before its version"},
        {"a name climbing out", escaping, nullptr},
        {"an absolute name", absolute, nullptr},
        {"a name outside Data/", outside, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Made anew for each case, so that the counts below cover this one refusal.
        tfRecordingLog log;
        const ggWaterStatePtr s(OX_NEW(25) ggWaterState());
        // Values away from the defaults and from the golden file, so that a field overwritten or
        // reset by the refused read would show.
        FillRecord(*s);
        const std::string before = WrittenRecord(*s);
        lndReadStream in(c.bytes);
        EXPECT_FALSE(s->Serialize(in));
        EXPECT_EQ(1u, log.Count(oxLogType_ERROR));
        if (c.error)
        {
            EXPECT_EQ(1u, log.Count(oxLogType_ERROR, c.error));
        }
        EXPECT_EQ(before, WrittenRecord(*s));
        EXPECT_EQ(0, s->m_uFoamDirty);
    }
}

TEST(WaterState, TextureNamesFromOutsideStayBelowData)
{
    // An empty name is accepted and means no file name is given. The folder is matched without
    // regard to case, and a backslash counts as a separator.
    for (const char* name : {"", "Data/Engine/WavesBump.dds", "data\\Gfx\\x.dds", "DATA/a"})
        EXPECT_TRUE(ggWaterState::s_IsAcceptedTextureName(oxString(name))) << name;
    // The folder alone, with or without its slash, names no file, and Datafile/ shows that the
    // separator belongs to the match. A step up is refused wherever it stands, and so are a
    // leading slash and a colon.
    for (const char* name : {"Data", "Data/", "Datafile/x.dds", "../Data/x.dds", "Data/../x.dds", "/Data/x.dds",
                             "C:/Data/x.dds", "Data/a:b.dds", "Config/x.dds"})
        EXPECT_FALSE(ggWaterState::s_IsAcceptedTextureName(oxString(name))) << name;
    tfRecordingLog log;
    const ggWaterStatePtr s(OX_NEW(25) ggWaterState());
    ASSERT_TRUE(s->SetUnderwaterTextureFile(oxString("Data/Engine/None.dds")));
    EXPECT_FALSE(s->SetUnderwaterTextureFile(oxString("../secret.dds")));
    // A refused name leaves the former one in place; it does not clear it.
    EXPECT_STREQ("Data/Engine/None.dds", s->m_sUnderwaterFile.c_str());
    EXPECT_EQ(1u, log.Count(oxLogType_ERROR,
                            "ggWaterState: the underwater texture \"../secret.dds\" is not a file below Data/"));
}

TEST(WaterState, UseReflectionPropertyBindsTheSwitch)
{
    tfEnsureStringTable();
    const ggWaterStatePtr s(OX_NEW(25) ggWaterState());
    mpPropertyTree tree;
    // The prefix becomes part of the property's path, so UnregisterProperties has to be given the
    // same one to find it again.
    s->RegisterProperties(tree, "Water/");
    mpProperty* property = tree.FindByPath("Water/UseReflection");
    ASSERT_NE(nullptr, property);
    oxString text;
    property->GetRawVariable()->ToString(text);
    EXPECT_STREQ("1", text.c_str());
    // The property is bound to the field itself: parsing the text changes m_uReflection at once,
    // with no step to apply it.
    ASSERT_TRUE(property->GetRawVariable()->FromString(oxString("0")));
    EXPECT_EQ(0, s->m_uReflection);
    s->UnregisterProperties(tree, "Water/");
    EXPECT_EQ(nullptr, tree.FindByPath("Water/UseReflection"));
}

// Each extension bit moves one side of the unit square out by two map widths: 1 lowers y0, 2
// raises x1, 4 raises y1 and 8 lowers x0. With 15 the grid covers five map widths each way.
TEST(WaterGrid, SpansTheMapOrTheExtendedSides)
{
    struct Case
    {
        u32 flags;
        f32 x0, x1, y0, y1;
    };
    const Case cases[] = {
        {0, -0.5f, 0.5f, -0.5f, 0.5f}, {15, -2.5f, 2.5f, -2.5f, 2.5f}, {1, -0.5f, 0.5f, -2.5f, 0.5f},
        {2, -0.5f, 2.5f, -0.5f, 0.5f}, {4, -0.5f, 0.5f, -0.5f, 2.5f},  {8, -2.5f, 0.5f, -0.5f, 0.5f},
    };
    const u32 f = ggWater::k_FloatsPerVertex;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.flags);
        std::vector<f32> v;
        std::vector<u16> indices;
        ggWater::BuildGrid(c.flags, v, indices);
        // 50 x 50 vertices whatever the flags: an extended grid has larger cells, not more of
        // them.
        ASSERT_EQ(2500u * f, v.size());
        // Row i, column j at 50 i + j: the first and last vertex are opposite corners.
        EXPECT_EQ(c.x0, v[0]);
        EXPECT_EQ(c.y0, v[1]);
        EXPECT_EQ(c.x1, v[2499 * f]);
        EXPECT_EQ(c.y1, v[2499 * f + 1]);
        // The last vertex of the first row, which tells the axes apart: x runs along the columns
        // and y along the rows.
        EXPECT_EQ(c.x1, v[49 * f]);
        EXPECT_EQ(c.y0, v[49 * f + 1]);
        for (u32 k = 0; k < 2500; ++k)
        {
            const f32* p = &v[k * f];
            // ASSERT rather than EXPECT, so that a wrong grid stops at its first bad vertex and
            // does not report thousands.
            ASSERT_EQ(0.f, p[2]);
            ASSERT_EQ(P3f(0.f, 0.f, 1.f), P3f(p[3], p[4], p[5]));
            // Texture coordinates are the position plus 0.5: the map itself covers 0 to 1, and an
            // extended side runs on to -2 or 3 (-2.5 + 0.5 and 2.5 + 0.5).
            ASSERT_EQ(p[0] + 0.5f, p[6]);
            ASSERT_EQ(p[1] + 0.5f, p[7]);
        }
        // 49 x 49 cells of two triangles: 2401 * 6 = 14406.
        ASSERT_EQ(14406u, indices.size());
        EXPECT_EQ((std::vector<u16>{0, 1, 50, 50, 1, 51}), std::vector<u16>(indices.begin(), indices.begin() + 6));
        // The last cell starts at row 48, column 48, which is 48 * 50 + 48 = 2448. The highest
        // index, 2499, fits u16 with ease.
        EXPECT_EQ((std::vector<u16>{2448, 2449, 2498, 2498, 2449, 2499}),
                  std::vector<u16>(indices.end() - 6, indices.end()));
    }
}

namespace
{
// 4 x 4 samples over 400 m (cells of 100 m), every sample at 10 m but the one at (0, 0) at 0.
oxRefPtr<lndHeightMap> FoamMap()
{
    oxRefPtr<lndHeightMap> map(OX_NEW(2) lndHeightMap);
    map->GetFloatMap().Resize(4, 4);
    map->SetSize(400.f, 400.f);
    // With a scale of 1 the raw heights below are metres.
    map->SetScale(1.f);
    // Along rows and columns only the two edges that leave (0, 0) join different heights, so a
    // water level between 0 and 10 crosses exactly two edges.
    for (u32 j = 0; j < 4; ++j)
        for (u32 i = 0; i < 4; ++i)
            map->SetRawHeight((s32)i, (s32)j, i == 0 && j == 0 ? 0.f : 10.f);
    return map;
}
} // namespace

// Foam needs an edge with one end under water and one above. Level -1 lies below both heights on
// the map and level 50 above both. No engine is started for this test, so an empty result must not
// ask for a device.
TEST(WaterFoam, WaterBelowEverySampleGivesNoPointAndNoBuffers)
{
    tfEnsureStringTable();
    ggWaterFoam foam;
    foam.Compute(*FoamMap(), -1.f);
    EXPECT_TRUE(foam.GetPositions().empty());
    EXPECT_EQ(0u, foam.GetPointCount());
    EXPECT_FALSE(foam.GetVertexBuffer());
    EXPECT_FALSE(foam.GetIndexBuffer());
    // Water over every sample crosses no edge either.
    foam.Compute(*FoamMap(), 50.f);
    EXPECT_TRUE(foam.GetPositions().empty());
}

namespace
{
// Fixture for the tests that need a device. The water is made on the first call of Water() and
// works on the record held by m_pSettings, which is why the tests look for its targets in State().
class WaterEngine : public ggShaderTest
{
protected:
    // The flags are published by address. Members are built before this body runs and destroyed
    // after the destructor's body, so the published pointer is withdrawn while m_Flags still
    // exists.
    WaterEngine() : ggShaderTest(u"WaterEngineTest") { ggPublishRenderFlags(&m_Flags); }
    ~WaterEngine() override { ggPublishRenderFlags(nullptr); }
    void TearDown() override
    {
        // The water listens to the engine's lost and reset signals, so it is released before the
        // base class takes its part down.
        m_pWater = nullptr;
        ggShaderTest::TearDown();
    }
    ggWater& Water()
    {
        if (!m_pWater)
        {
            m_pWater = ggWaterPtr(OX_NEW(25) ggWater());
            // A failed Init marks the test as failed, yet the water is still returned. The
            // reference handed out is good only until m_pWater is cleared.
            EXPECT_TRUE(m_pWater->Init(m_pSettings.Get(), nullptr));
        }
        return *m_pWater;
    }
    ggWaterState& State() { return *m_pSettings->m_pWater; }
    // The indexed draws and copies the last calls made.
    static std::vector<tfD3D11Call> Calls(const char* name)
    {
        // Matching calls are copied out in log order, so the result stays valid after the log is
        // cleared again.
        std::vector<tfD3D11Call> out;
        for (const tfD3D11Call& call : tfD3D11GetCallLog())
            if (std::string(call.m_pCall) == name)
                out.push_back(call);
        return out;
    }

    ggRenderFlags m_Flags;
    ggWaterPtr m_pWater;
};
} // namespace

TEST_F(WaterEngine, InitMakesTheTargetsTheMeshAndTheNormalTexture)
{
    ggWater& water = Water();
    const boost::shared_ptr<mgRenderTextureDx> reflection = State().GetReflectionTarget();
    ASSERT_TRUE(reflection);
    EXPECT_EQ(m_pEngine->GetBackBufferWidth(), reflection->GetWidth());
    EXPECT_EQ(m_pEngine->GetBackBufferHeight(), reflection->GetHeight());
    EXPECT_EQ(DXGI_FORMAT_R8G8B8A8_UNORM, reflection->GetFormat());
    EXPECT_TRUE(reflection->GetDepthTexture());
    ASSERT_TRUE(State().m_pRefraction);
    EXPECT_EQ(DXGI_FORMAT_R8G8B8A8_UNORM, State().m_pRefraction->GetFormat());
    ASSERT_TRUE(water.GetRefractionCopy());
    ASSERT_TRUE(water.GetResolveTexture());
    EXPECT_EQ(1u, water.GetResolveTexture()->GetMipLevels());
    // Init computes no foam itself; it leaves the mark for later.
    EXPECT_EQ(1, State().m_uFoamDirty);
    EXPECT_STREQ("Data/Engine/WavesBump.dds", State().m_sNormalFile.c_str());
    EXPECT_TRUE(State().m_pNormalMap) << "run tools/make_waves_bump.py";
    EXPECT_STREQ("Water", water.GetMesh().m_sName.c_str());
    EXPECT_EQ(14406u, water.GetMesh().m_uIndexCount);
    ASSERT_EQ(1u, water.GetPasses().size());
    EXPECT_STREQ("Reflection", water.GetPasses()[0].m_Name.c_str());
    EXPECT_EQ(2048u, water.GetPasses()[0].m_uMask);
    EXPECT_TRUE(water.GetReflectionContext().HasAttribute(5));
    EXPECT_TRUE(water.GetDepthBias().IsEnabled());
    // The chain stops at the first null, so a shader that failed to load fails the check and does
    // not crash the test.
    ASSERT_TRUE(water.GetShader() && water.GetShader()->GetEffect() && water.GetShader()->GetEffect()->GetFX())
        << "Data/Shader/Water.fx compiles";
}

TEST_F(WaterEngine, LostDeviceReleasesTheTargetsAndResetMakesThemAgain)
{
    ggWater& water = Water();
    // Filled by hand so that the lost device has something to release; on a null pointer the check
    // below would pass for nothing.
    State().m_pHeightMap = Colour(3);
    // Init left the mark raised. Cleared here, its return at the end can only come from the device
    // change.
    State().m_uFoamDirty = 0;
    m_pEngine->OnLostDevice();
    EXPECT_FALSE(State().m_pReflection);
    EXPECT_FALSE(State().m_pRefraction);
    EXPECT_FALSE(State().m_pHeightMap);
    EXPECT_FALSE(water.GetRefractionCopy());
    m_pEngine->OnResetDevice();
    EXPECT_TRUE(State().GetReflectionTarget());
    EXPECT_TRUE(State().m_pRefraction);
    EXPECT_TRUE(water.GetRefractionCopy());
    EXPECT_EQ(1, State().m_uFoamDirty);
    // Once gone, the water leaves the engine's signals.
    m_pWater = nullptr;
    // There is nothing to compare here: a water still connected would be called after its
    // destruction, and the test passes by getting through both signals.
    m_pEngine->OnLostDevice();
    m_pEngine->OnResetDevice();
}

TEST_F(WaterEngine, RenderDrawsTheUnderwaterPlaneFirstOnlyWhenTheWaterExtends)
{
    ggWater& water = Water();
    sgRenderContext context;
    context.SetPassMask(1);
    water.Render(context);
    EXPECT_TRUE(water.GetLastTechniques().empty()) << "no water present";
    // From here on the water is present, so only the render flag can keep the next call from
    // drawing.
    State().m_uPresent = 1;
    m_Flags.Set(ggERenderFlag_Water, false);
    water.Render(context);
    EXPECT_TRUE(water.GetLastTechniques().empty()) << "render flag Water off";
    m_Flags.Set(ggERenderFlag_Water, true);
    struct Case
    {
        u32 flags;
        std::vector<std::string> techniques;
    };
    // One extended side (4) is enough to bring in the underwater plane, and it has to come first:
    // the water drawn after it samples the copied picture, which must already show the plane.
    for (const Case& c : {Case{0, {"tWater"}}, Case{15, {"tUnderwater", "tWater"}}, Case{4, {"tUnderwater", "tWater"}}})
    {
        State().m_uExtensionFlags = c.flags;
        // Cleared per case, so the draw and copy counts belong to this single render.
        tfD3D11ClearCallLog();
        water.Render(context);
        std::vector<std::string> drawn;
        for (const oxString& t : water.GetLastTechniques())
            drawn.push_back(t.c_str());
        EXPECT_EQ(c.techniques, drawn) << c.flags;
        const std::vector<tfD3D11Call> draws = Calls("DrawIndexed");
        ASSERT_EQ(c.techniques.size(), draws.size());
        for (const tfD3D11Call& d : draws)
            EXPECT_EQ(14406, d.m_aArgs[0]);
        // The picture is copied once, between the underwater plane and the water.
        EXPECT_EQ(1u, Calls("CopyResource").size());
        // After a render the state's refraction is the copy, not the target made by Init.
        EXPECT_EQ(water.GetRefractionCopy(), State().m_pRefraction);
    }
    // The projection is biased for the water only.
    mmMatrix44 projection(true);
    projection.SetPerspectiveFovRH(1.f, 1.f, 1.f, 1001.f);
    m_pEngine->SetProjMatrix(projection);
    water.Render(context);
    // Compared byte by byte: the old matrix has to be put back as saved. Taking the bias off again
    // by arithmetic could leave rounding differences.
    EXPECT_EQ(0, std::memcmp(projection.m, m_pEngine->GetProjMatrix().m, sizeof(projection.m)));
}

TEST_F(WaterEngine, ReflectionOffRendersNothingAndPublishesNoReflection)
{
    ggWater& water = Water();
    State().m_uPresent = 1;
    oxRefPtr<sgGraphEngine> graph(OX_NEW(2) sgGraphEngine());
    mgCamera camera;
    camera.SetProjection(1.f, 1.f, 1.f, 750.f);
    State().m_uReflection = 0;
    tfD3D11ClearCallLog();
    water.RenderReflection(camera, *graph, sgNodePtr());
    // 750 is the far distance given to the camera above.
    EXPECT_EQ(750.f, State().m_fFar) << "the far distance is written whatever the switch";
    EXPECT_EQ(0u, water.GetReflectionRenders());
    EXPECT_TRUE(Calls("ClearRenderTargetView").empty());
    WrapperDx11::EffectPtr effect = water.GetShader()->GetEffect();
    // Parameters reach the effect only when applied, so this call comes before each look at the
    // bound texture.
    water.GetShader()->ApplyParams(nullptr, false);
    EXPECT_EQ(nullptr, Bound(effect, "WaterReflectionTex"));
    // The same water and effect are used again, so the count of 1 and the bound view below come
    // from the switch alone.
    State().m_uReflection = 1;
    water.RenderReflection(camera, *graph, sgNodePtr());
    EXPECT_EQ(1u, water.GetReflectionRenders());
    // The mark is down again once the pass is over.
    EXPECT_EQ(0, State().m_uReflectionActive);
    water.GetShader()->ApplyParams(nullptr, false);
    EXPECT_EQ(State().m_pReflection->GetShaderResourceView(), Bound(effect, "WaterReflectionTex"));
    // The camera is given back as it came.
    EXPECT_EQ(P3f(0.f, 0.f, 0.f), camera.m_Position);
    EXPECT_EQ(P3f(0.f, 0.f, 1.f), camera.m_Up);
}

// A point takes four vertices. 16383 points end at index 65531. 16384 points would end at 65535,
// the value Direct3D keeps as the strip cut of 16-bit indices, and from that count on the buffer
// is 32-bit.
TEST_F(WaterEngine, FoamBeyond16383PointsTakes32BitIndices)
{
    struct Case
    {
        u32 points;
        bool wide;
    };
    for (const Case& c : {Case{16383, false}, Case{16384, true}, Case{20000, true}})
    {
        SCOPED_TRACE(c.points);
        // The points all lie in one place, as only their number matters here.
        std::vector<P2f> positions(c.points, P2f(1.f, 2.f)), directions(c.points, P2f(0.f, 3.f));
        ggWaterFoam foam;
        foam.ComputeMeshPrivate(positions, directions);
        ASSERT_TRUE(foam.GetIndexBuffer());
        EXPECT_EQ(c.wide, foam.GetIndexBuffer()->Is32Bit());
        EXPECT_EQ(c.points * 6, foam.GetIndexBuffer()->GetCount());
        EXPECT_EQ(c.points * 4, foam.GetVertexBuffer()->GetCount());
        // Six floats of 4 bytes: place, direction and corner, two each.
        EXPECT_EQ(24u, foam.GetVertexBuffer()->GetStride());
        if (c.wide)
        {
            std::vector<u32> back(c.points * 6);
            ASSERT_TRUE(foam.GetIndexBuffer()->ReadBack(back.data()));
            // The last quad is where short indices would wrap: for 20000 points it starts at 4 *
            // 19999 = 79996 and ends at 79999.
            EXPECT_EQ((std::vector<u32>{4 * (c.points - 1), 4 * (c.points - 1) + 1, 4 * (c.points - 1) + 2,
                                        4 * (c.points - 1) + 2, 4 * (c.points - 1) + 1, 4 * (c.points - 1) + 3}),
                      std::vector<u32>(back.end() - 6, back.end()));
        }
        ASSERT_TRUE(foam.GetShader() && foam.GetShader()->GetEffect() && foam.GetShader()->GetEffect()->GetFX())
            << "Data/Shader/WaterFoam.fx compiles";
        tfD3D11ClearCallLog();
        foam.Draw();
        const std::vector<tfD3D11Call> draws = Calls("DrawIndexed");
        ASSERT_EQ(1u, draws.size());
        EXPECT_EQ((s32)(c.points * 6), draws[0].m_aArgs[0]);
    }
}

// The assertion is logged and the work goes on with the longer list of positions: three points and
// one direction still give 3 * 6 = 18 indices.
TEST_F(WaterEngine, UnequalFoamListsAreAnAssertionAndThePositionsCount)
{
    ggWaterFoam foam;
    foam.ComputeMeshPrivate(std::vector<P2f>(3, P2f(1.f, 1.f)), std::vector<P2f>(1, P2f(1.f, 0.f)));
    EXPECT_EQ(1u, m_Log.CountIf([](const tfRecordingLog::Record& r) {
        return r.m_sText.find("ggWaterFoam::ComputeMeshPrivate() : Wrong parameters!!!") != std::string::npos;
    }));
    EXPECT_EQ(3u, foam.GetPointCount());
    EXPECT_EQ(18u, foam.GetIndexBuffer()->GetCount());
}

TEST_F(WaterEngine, FoamOfOneCornerUnderWaterIsTheSubmergedEndOfBothCrossingEdges)
{
    tfEnsureStringTable();
    const oxRefPtr<lndHeightMap> map = FoamMap();
    ggWaterFoam foam;
    // Level 5 lies halfway up both edges. Foam sits at the submerged sample, (-200, -200), and not
    // at the crossing, which would be (-150, -200) on the edge along x.
    foam.Compute(*map, 5.f);
    const P3f normal = map->GetSmoothNormal(0, 0);
    // Checks the premise: on a steep slope no foam appears, as the end of this test shows, and the
    // count of two would then fail for another reason.
    ASSERT_GT(normal.z, 0.75f);
    ASSERT_EQ(2u, foam.GetPositions().size());
    for (u32 k = 0; k < 2; ++k)
    {
        // One point for each crossing edge, so the same corner appears twice; equal points are not
        // merged.
        EXPECT_EQ(P2f(-200.f, -200.f), foam.GetPositions()[k]);
        // The direction is kept at the length it has in the normal. s_FillVertices brings it to
        // unit length.
        EXPECT_EQ(P2f(normal.x, normal.y), foam.GetDirections()[k]);
    }
    // Four vertices a point, all at its place with its unit direction, corners (0,0) (1,0) (0,1) (1,1).
    std::vector<f32> v(2 * 4 * ggWaterFoam::k_FloatsPerVertex);
    ggWaterFoam::s_FillVertices(foam.GetPositions(), foam.GetDirections(), 2, v.data());
    const f32 length = std::sqrt(normal.x * normal.x + normal.y * normal.y);
    const f32 corners[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    for (u32 k = 0; k < 8; ++k)
    {
        const f32* p = &v[k * ggWaterFoam::k_FloatsPerVertex];
        EXPECT_EQ(-200.f, p[0]);
        EXPECT_EQ(-200.f, p[1]);
        EXPECT_NEAR(normal.x / length, p[2], 1e-6f);
        EXPECT_NEAR(normal.y / length, p[3], 1e-6f);
        EXPECT_EQ(corners[k % 4][0], p[4]);
        EXPECT_EQ(corners[k % 4][1], p[5]);
    }
    ASSERT_TRUE(foam.GetVertexBuffer() && foam.GetIndexBuffer());
    EXPECT_EQ(8u, foam.GetVertexBuffer()->GetCount());
    EXPECT_EQ(12u, foam.GetIndexBuffer()->GetCount());
    EXPECT_FALSE(foam.GetIndexBuffer()->Is32Bit());
    std::vector<f32> back(v.size());
    // The buffer has to hold just what s_FillVertices gives for the same lists.
    ASSERT_TRUE(foam.GetVertexBuffer()->ReadBack(back.data()));
    EXPECT_EQ(v, back);
    std::vector<u16> indices(12);
    ASSERT_TRUE(foam.GetIndexBuffer()->ReadBack(indices.data()));
    // Each quad is two triangles sharing the edge 1-2, and the second quad is the first moved up
    // by four.
    EXPECT_EQ((std::vector<u16>{0, 1, 2, 2, 1, 3, 4, 5, 6, 6, 5, 7}), indices);
    // A steep corner (a 1000 m drop over a 100 m cell) gives no foam.
    map->SetRawHeight(0, 0, -990.f);
    foam.Compute(*map, 5.f);
    EXPECT_TRUE(foam.GetPositions().empty());
}
