// The landscape's ".land" record on the headless engine: version 4 written and read back (base
// and working maps, terraforming not stored, the full map kept or skipped), the older versions
// (working map derived, stored, the old quadtree and LOD records), the golden files, damaged
// records that leave the landscape as it was, the tree rebuilt after every read, and loading
// by name from the landscape folder.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

#include "TestSupport/tfPeakMemory.h"
#include "TestSupport/tfStringTable.h"
#include "VertexBuffer.h"
#include "ggShaderSettings.h"
#include "lndFloatMap.h"
#include "lndLandscapeMaker.h"
#include "lndTestLandFile.h"
#include "lndTestLandscape.h"
#include "lndTestShader.h"
#include "lndTestStreams.h"
#include "mgEngineTestFixture.h"
#include "sgNode.h"

namespace
{
// The values are quarters from 0 to 24, which an f32 holds exactly, so the tests can compare
// samples with equality. Sample (10, 10) is 100 % 97 = 3, so 0.75.
f32 LndRamp(u32 i, u32 j) { return (f32)((i * 3 + j * 7) % 97) * 0.25f; }
// Runs from 100 to 104 and so shares no value with LndRamp: a sample left over from the wrong map
// shows at once.
f32 LndOther(u32 i, u32 j) { return 100.0f + (f32)((i + j) % 5); }

// Each test gets a fresh landscape. The helpers fill its maps directly, pass records through
// Serialize in memory and count the tree's nodes, so a test compares maps and tree before and
// after a read.
class LndFile : public mgEngineTest
{
protected:
    LndFile() : mgEngineTest(u"LndFileTest") { tfEnsureStringTable(); }
    void SetUp() override
    {
        // The engine has to be up before the landscape is made in it.
        mgEngineTest::SetUp();
        m_pWorld = std::make_unique<lndTestLandscape>();
        m_pWorld->m_pLandscape->SetShader(&m_Shader);
    }
    // The engine's objects are all gone before the engine checks for live ones.
    void TearDown() override
    {
        m_pWorld.reset();
        mgEngineTest::TearDown();
    }
    lndLandscape& Land() { return *m_pWorld->m_pLandscape; }
    lndHeightMap& Working() { return *Land().GetHeightMap(); }

    // The working, base and full maps of side samples from f.
    void SetMaps(u32 side, f32 width, f32 scale, const std::function<f32(u32, u32)>& f)
    {
        // Each map reads its own stream, because a read uses the stream up. The maps are filled
        // behind the landscape's back: nothing here rebuilds the tree, so a test that counts nodes
        // without a read must call Rebuild itself.
        for (const oxRefPtr<lndHeightMap>& map : {Land().GetFullMap(), Land().GetHeightMap(), Land().GetBaseMap()})
        {
            lndReadStream in(lndTestRawMap(side, width, scale, f));
            ASSERT_TRUE(map->SerializeRaw(in));
        }
    }
    bool Read(const std::string& bytes)
    {
        lndReadStream in(bytes);
        // Bytes left over count as a failure too, so a true result means that the record was read
        // to its exact end.
        return Land().Serialize(in) && in.Left() == 0;
    }
    std::string Write()
    {
        bool ok = false;
        const std::string bytes = lndWritten([&](oxStreamIO& s) { return Land().Serialize(s); }, &ok);
        // A failed write is reported here but does not stop the test; the caller still gets
        // whatever bytes were written.
        EXPECT_TRUE(ok);
        return bytes;
    }
    u32 NodeCount()
    {
        u32 count = 0;
        // A std::function, since the lambda has to call itself. It enters landscape nodes only:
        // other children of the root are neither counted nor searched.
        std::function<void(sgNode&)> visit = [&](sgNode& parent) {
            for (u32 i = 0; i < parent.GetNbChild(); ++i)
            {
                oxRefPtr<sgNode> child = parent.GetChild(i);
                if (child->GetClassID() == ggEClassID_LANDSCAPE_NODE)
                {
                    ++count;
                    visit(*child);
                }
            }
        };
        visit(*Land().GetGeometryManager()->GetRoot());
        return count;
    }
    static void ExpectSamples(const lndHeightMap& map, u32 side, const std::function<f32(u32, u32)>& f,
                              const char* what)
    {
        // The size is checked first, so the loop never asks for a sample outside the map. The
        // first wrong sample ends the check instead of reporting thousands.
        ASSERT_EQ(side, map.GetGridSize().x) << what;
        ASSERT_EQ(side, map.GetGridSize().y) << what;
        for (u32 j = 0; j < side; ++j)
            for (u32 i = 0; i < side; ++i)
                ASSERT_EQ(f(i, j), map.GetRawHeight((s32)i, (s32)j)) << what << " " << i << "," << j;
    }

    // Declared before m_pWorld and therefore destroyed after it: the landscape is given this
    // shader's address in SetUp.
    lndTestShader m_Shader;
    std::unique_ptr<lndTestLandscape> m_pWorld;
};

TEST_F(LndFile, Version4RoundTripKeepsTheBaseAndLeavesTerraformingOut)
{
    SetMaps(64, 512.0f, 2.0f, LndRamp);
    // Terraforming changes the working map only.
    Working().SetRawHeight(10, 10, 999.0f);
    const std::string bytes = Write();
    // Another size and other values in all three maps, so that whatever matches LndRamp below can
    // only have come from the record.
    SetMaps(32, 64.0f, 1.0f, LndOther);
    u32 loads = 0;
    Land().SetCompletionCallback([&] { ++loads; });
    ASSERT_TRUE(Read(bytes));
    ExpectSamples(*Land().GetBaseMap(), 64, LndRamp, "base");
    // Sample (10, 10) was 999 in the working map when the record was written. It comes back as the
    // base's 0.75, as the read fills the working map from the stored base.
    ExpectSamples(Working(), 64, LndRamp, "working");
    EXPECT_EQ(P2f(512.0f, 512.0f), Working().GetSize());
    EXPECT_EQ(2.0f, Working().GetScale());
    EXPECT_EQ(1u, loads);
    EXPECT_EQ(1u, NodeCount());
    // Written again, the same bytes.
    EXPECT_EQ(bytes, Write());
}

TEST_F(LndFile, FullMapKeptOrSkippedByTheKeepOption)
{
    SetMaps(64, 512.0f, 1.0f, LndRamp);
    // The full map has to be kept while writing, so that the record holds one for both reads
    // below.
    Land().SetKeepFullMap(true);
    const std::string bytes = Write();
    struct Case
    {
        bool keep;
        u32 fullSide;
    };
    // With the option off the stored full map is passed over and leaves a single sample; with it
    // on all 64 x 64 = 4096 samples are there. The working map must be the same either way.
    for (const Case c : {Case{false, 1}, Case{true, 64}})
    {
        // Gives the full map a side of 32, which is neither expected result, so a read that left
        // it alone would fail both cases.
        SetMaps(32, 64.0f, 1.0f, LndOther);
        Land().SetKeepFullMap(c.keep);
        ASSERT_TRUE(Read(bytes)) << c.keep;
        EXPECT_EQ(c.fullSide, Land().GetFullMap()->GetGridSize().x) << c.keep;
        EXPECT_EQ(c.fullSide * c.fullSide, Land().GetFullMap()->GetFloatMap().GetSampleCount()) << c.keep;
        ExpectSamples(Working(), 64, LndRamp, "working");
    }
}

TEST_F(LndFile, Version2DerivesTheWorkingMapFromA2048FullMap)
{
    const std::string bytes = lndTestSection(2, lndTestRawMap(2048, 8192.0f, 1.0f, LndRamp) + lndTestTail());
    for (const bool keep : {false, true})
    {
        Land().SetKeepFullMap(keep);
        ASSERT_TRUE(Read(bytes));
        // A 2048 map is halved by taking every second sample, not by averaging: working sample
        // (1023, 1023) is full sample (2046, 2046).
        ExpectSamples(
            Working(), 1024, [](u32 i, u32 j) { return LndRamp(2 * i, 2 * j); }, "working");
        ExpectSamples(
            *Land().GetBaseMap(), 1024, [](u32 i, u32 j) { return LndRamp(2 * i, 2 * j); }, "base");
        // A full map that is not kept ends up here with the 32 x 32 samples of a newly made float
        // map, unlike version 4, where the skipped map has one sample.
        EXPECT_EQ(keep ? 2048u : 32u, Land().GetFullMap()->GetGridSize().x);
        // Granularity 1 over 1024 samples: depths 0 to 3.
        EXPECT_EQ(85u, NodeCount());
    }
}

TEST_F(LndFile, Version3ReadsItsStoredWorkingMap)
{
    // The full map comes first and the working map second. They differ in side and in values, so
    // reading them in the wrong order or deriving the working map from the full one would show.
    const std::string bytes = lndTestSection(3, lndTestRawMap(64, 256.0f, 1.0f, LndRamp) +
                                                    lndTestRawMap(32, 256.0f, 1.0f, LndOther) + lndTestTail());
    Land().SetKeepFullMap(true);
    ASSERT_TRUE(Read(bytes));
    ExpectSamples(Working(), 32, LndOther, "working");
    // There is no base map of its own in this record; the base takes the stored working map.
    ExpectSamples(*Land().GetBaseMap(), 32, LndOther, "base");
    ExpectSamples(*Land().GetFullMap(), 64, LndRamp, "full");
    EXPECT_EQ(1u, NodeCount());
}

TEST_F(LndFile, Versions0And1SkipTheOldTreeAndTakeTheDistanceOffset)
{
    const std::string tree = lndOldTreeRecord();
    // An empty tree record would make the skipping below prove nothing.
    ASSERT_FALSE(tree.empty());
    struct Case
    {
        u32 version;
        f32 offset;
    };
    // The two offsets differ, so the second read cannot pass on the value that the first one left
    // in m_fLod.
    for (const Case c : {Case{1, 0.75f}, Case{0, 0.5f}})
    {
        ASSERT_TRUE(Read(lndOldLandFile(c.version, lndTestRawMap(32, 128.0f, 1.0f, LndRamp), tree, c.offset)))
            << c.version;
        ExpectSamples(Working(), 32, LndRamp, "working");
        EXPECT_EQ(c.offset, m_pWorld->m_fLod) << c.version;
        EXPECT_EQ(1u, NodeCount());
    }
    // A cut old tree is refused.
    EXPECT_FALSE(
        Read(lndOldLandFile(1, lndTestRawMap(32, 128.0f, 1.0f, LndRamp), tree.substr(0, tree.size() - 3), 1.0f)));
}

TEST_F(LndFile, GoldenFilesReadAndVersion4WritesBackByteExact)
{
    struct Case
    {
        const char* file;
        u32 workingSide;
        u32 seed;
        f32 width;
    };
    // Sample (x, y) of a golden map: ((x (3 + seed) + y (5 + 2 seed) + 11 seed) mod 1024) / 16.
    const Case cases[] = {
        {"landscape_v2.bin", 40, 2, 320.0f}, {"landscape_v3.bin", 24, 4, 96.0f}, {"landscape_v4.bin", 16, 6, 256.0f}};
    // With the option off a read drops the stored full map, and a version 4 file that holds one
    // could not be written back byte for byte.
    Land().SetKeepFullMap(true);
    for (const Case& c : cases)
    {
        const std::string bytes = lndGolden(c.file);
        ASSERT_FALSE(bytes.empty()) << c.file;
        ASSERT_TRUE(Read(bytes)) << c.file;
        const u32 seed = c.seed;
        // Sample (39, 39) of the version 2 file, with seed 2, is (39 * 5 + 39 * 9 + 22) % 1024 =
        // 568, and 568 / 16 = 35.5. Sixteenths are exact in an f32, so equality holds.
        ExpectSamples(
            Working(), c.workingSide,
            [seed](u32 x, u32 y) { return (f32)((x * (3 + seed) + y * (5 + 2 * seed) + seed * 11) % 1024) / 16.0f; },
            c.file);
        EXPECT_EQ(c.width, Working().GetSize().x) << c.file;
        EXPECT_EQ(1u, NodeCount()) << c.file;
        // Writing produces version 4 whatever was read, so only this file can be compared with its
        // own bytes.
        if (std::string(c.file) == "landscape_v4.bin")
        {
            EXPECT_EQ(bytes, Write());
        }
    }
}

TEST_F(LndFile, DamagedRecordsLeaveTheLandscapeAsItWas)
{
    SetMaps(32, 128.0f, 1.0f, LndRamp);
    const std::string good = Write();
    std::string flagTwo = good;
    // The section word and its begin marker take six bytes, so byte 6 is the flag in front of the
    // maps, for which only 0 and 1 are valid.
    flagTwo[6] = 2;
    // The cuts end the record before its header, right after the flag, halfway through and one
    // byte short of the end. The changed word at offset 0 is the section word, here with version
    // 5.
    const std::string cases[] = {
        std::string(),
        good.substr(0, 7),
        good.substr(0, good.size() / 2),
        good.substr(0, good.size() - 1),
        lndWithWord(good, 0, 5u | 0x80000000u),
        flagTwo,
        // A buffer count far beyond the bytes.
        lndTestSection(4, lndTestBytes().U8(1).m_s + lndTestRawMap(4, 8.0f, 1.0f, LndOther) +
                              lndTestSection(1, lndTestBytes().U32(0xFFFFFFFFu).m_s) + lndTestTail()),
        // A texture block of a later version.
        lndTestSection(4, lndTestBytes().U8(1).m_s + lndTestRawMap(4, 8.0f, 1.0f, LndOther) + lndTestBuffers() +
                              lndTestSection(2, std::string())),
    };
    SetMaps(16, 64.0f, 1.0f, LndOther);
    // SetMaps wrote the maps only; the tree must match them before the reads, or the node count
    // below would say nothing about a refused read.
    Land().GetGeometryManager()->Rebuild();
    // The landscape is not set up again between cases, so a change that slips through one refused
    // read also fails the cases after it.
    for (const std::string& bytes : cases)
    {
        m_Log.Clear();
        EXPECT_FALSE(Read(bytes)) << bytes.size();
        EXPECT_GE(m_Log.Count(oxLogType_ERROR), 1u) << bytes.size();
        ExpectSamples(Working(), 16, LndOther, "working");
        ExpectSamples(*Land().GetBaseMap(), 16, LndOther, "base");
        EXPECT_EQ(1u, NodeCount());
    }
}

// A map of one row (8192 x 1 samples) or one column is refused with one Error before the tree
// is built: the landscape and its tree stay as they were, and the read takes little memory.
TEST_F(LndFile, OneRowOrOneColumnMapsAreRefused)
{
    // The float map itself accepts a single row or column, so this record is well formed in every
    // other way and the size alone is the reason to refuse it.
    auto thin = [](u32 w, u32 h) {
        lndHeightMap map;
        map.GetFloatMap().Resize(w, h);
        map.SetSize(64.0f, 64.0f);
        map.SetScale(1.0f);
        const std::string raw = lndWritten([&](oxStreamIO& s) { return map.SerializeRaw(s); });
        return lndTestSection(4, lndTestBytes().U8(1).m_s + raw + lndTestTail());
    };
    struct Case
    {
        const char* m_pName;
        std::string m_sBytes;
        u32 m_uWidth, m_uHeight;
    };
    const Case cases[] = {
        {"land_thin_8192x1_flag1.land", lndGolden("land_thin_8192x1_flag1.land"), 8192, 1},
        {"1 x 4096", thin(1, 4096), 1, 4096},
        {"1 x 1", thin(1, 1), 1, 1},
    };
    SetMaps(16, 64.0f, 1.0f, LndOther);
    Land().GetGeometryManager()->Rebuild();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_pName);
        // A golden file that cannot be found gives an empty string, which would be refused as
        // well, but for another reason.
        ASSERT_FALSE(c.m_sBytes.empty());
        m_Log.Clear();
        tfPeakMemory peak;
        peak.Start();
        EXPECT_FALSE(Read(c.m_sBytes));
        // The peak may rise by the record's own size and a fixed allowance. A tree built over 8192
        // samples before the check would go past that.
        EXPECT_LT(peak.Rise(), c.m_sBytes.size() + tfHostileMemoryAllowance);
        EXPECT_EQ(1u, m_Log.Count(oxLogType_ERROR,
                                  "lndLandscape::Serialize: the working map is " + std::to_string(c.m_uWidth) + " x " +
                                      std::to_string(c.m_uHeight) + " samples, a landscape needs at least 2 x 2"));
        // Together with the check above: the size message is the only Error, with no second one
        // from a later step.
        EXPECT_EQ(1u, m_Log.Count(oxLogType_ERROR));
        ExpectSamples(Working(), 16, LndOther, "working");
        EXPECT_EQ(1u, NodeCount());
    }
    // Two samples each way is the smallest landscape.
    m_Log.Clear();
    // The record comes from the same helper as the refused ones, which shows that those failed for
    // their size and not for the way they are made.
    EXPECT_TRUE(Read(thin(2, 2)));
    EXPECT_EQ(0u, m_Log.Count(oxLogType_ERROR));
}

TEST_F(LndFile, LoadReadsTheLandscapeFolderOnly)
{
    ggShaderSettings shading;
    m_pWorld->m_RenderSettings.SetShaderSettings(&shading);
    SetMaps(16, 64.0f, 1.0f, LndOther);
    // A missing file and refused names: an Error each, nothing changes.
    struct Case
    {
        const char* name;
        const char* error;
    };
    // Where the error is null only the number of Errors from LANDSCAPE is checked, not their text.
    const Case refused[] = {{"NoSuchLandscape", "failed to open file <Data/Gfx/Landscape/NoSuchLandscape.land>"},
                            {"../Sample/Heightmap", nullptr},
                            {"/tmp/x", nullptr}};
    for (const Case& c : refused)
    {
        m_Log.Clear();
        EXPECT_FALSE(Land().Load(c.name)) << c.name;
        if (c.error)
        {
            EXPECT_EQ(1u, m_Log.Count(oxLogType_ERROR, c.error)) << c.name;
        }
        else
        {
            EXPECT_EQ(1u, m_Log.CountFrom(oxLogType_ERROR, "LANDSCAPE")) << c.name;
        }
        ExpectSamples(Working(), 16, LndOther, "working");
    }
    // The missing file has set the path, as its name was acceptable. The two refused names after
    // it have not replaced it.
    EXPECT_STREQ("Data/Gfx/Landscape/NoSuchLandscape.land", Land().GetPath().c_str());
    // A file of the folder: the shader settings take its size, scale and lowest box height.
    SetMaps(32, 256.0f, 0.5f, LndRamp);
    const std::string bytes = Write();
    std::filesystem::create_directories("Data/Gfx/Landscape");
    // The process id keeps test processes that run at the same time from writing or removing each
    // other's file.
    const std::string path = "Data/Gfx/Landscape/LndFileTest_" + std::to_string(getpid()) + ".land";
    {
        FILE* out = std::fopen(path.c_str(), "wb");
        ASSERT_NE(nullptr, out);
        std::fwrite(bytes.data(), 1, bytes.size(), out);
        std::fclose(out);
    }
    SetMaps(16, 64.0f, 1.0f, LndOther);
    const bool loaded = Land().Load(("LndFileTest_" + std::to_string(getpid())).c_str());
    // Removed before the result is checked, because a failed ASSERT leaves the test at once and
    // the file would stay in the folder.
    std::remove(path.c_str());
    ASSERT_TRUE(loaded);
    ExpectSamples(Working(), 32, LndRamp, "working");
    EXPECT_STREQ(path.c_str(), Land().GetPath().c_str());
    // The first two values are the width and depth in metres, the third is the scale and the last
    // is the lowest corner's height.
    EXPECT_EQ(P4f(256.0f, 256.0f, 0.5f, Working().GetMinCorner().z), shading.m_WorldSize);
}

TEST(LndFileMaker, ResampleIsBilinearOverTheSameWorld)
{
    lndHeightMap source;
    source.GetFloatMap().Resize(2, 2);
    source.SetRawHeight(0, 0, 0.0f);
    source.SetRawHeight(1, 0, 4.0f);
    source.SetRawHeight(0, 1, 8.0f);
    source.SetRawHeight(1, 1, 16.0f);
    source.SetSize(100.0f, 50.0f);
    source.SetScale(3.0f);
    lndHeightMap out;
    ASSERT_TRUE(lndResampleHeightMap(source, 3, out));
    // Indexed as [row][column]. The new samples lie halfway between the old ones: (1, 0) is (0 +
    // 4) / 2 = 2, and the centre is (0 + 4 + 8 + 16) / 4 = 7.
    const f32 expected[3][3] = {{0.0f, 2.0f, 4.0f}, {4.0f, 7.0f, 10.0f}, {8.0f, 12.0f, 16.0f}};
    for (s32 j = 0; j < 3; ++j)
        for (s32 i = 0; i < 3; ++i)
            EXPECT_FLOAT_EQ(expected[j][i], out.GetRawHeight(i, j)) << i << "," << j;
    EXPECT_EQ(P2f(100.0f, 50.0f), out.GetSize());
    EXPECT_EQ(3.0f, out.GetScale());
    // One sample a side cannot span the world from edge to edge, so that side is refused.
    EXPECT_FALSE(lndResampleHeightMap(source, 1, out));
}

// The default landscape over the sample map's own 2048 m, and the sample city's ground, the same
// samples over 1024 m.
TEST_F(LndFile, ShippedLandscapesAreTheToolsOutputAndLoad)
{
    struct Row
    {
        const char* m_szName;
        f32 m_fWorld; // the tool's world-size argument, 0: none
        f32 m_fSize;
    };
    const Row rows[] = {{"DefaultLandscape", 0.0f, 2048.0f}, {"SampleCity", 1024.0f, 1024.0f}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_szName);
        const std::string made = lndMakeLandscapeBytes("Data/Level/Sample/Heightmap.map", 256, row.m_fWorld);
        // Without this check a failed conversion and an absent file would both give empty strings
        // and compare as equal.
        ASSERT_FALSE(made.empty());
        std::ifstream in(std::string("Data/Gfx/Landscape/") + row.m_szName + ".land", std::ios::binary);
        const std::string committed((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Compared with == inside EXPECT_TRUE, so that a difference prints the hint and not two
        // binary files.
        EXPECT_TRUE(made == committed) << "run lndMakeLandscape from the repository root";
        ASSERT_TRUE(Land().Load(row.m_szName));
        EXPECT_EQ(256u, Working().GetGridSize().x);
        EXPECT_EQ(P2f(row.m_fSize, row.m_fSize), Working().GetSize());
        // Granularity 1 over 256 samples: the root and its four children.
        EXPECT_EQ(5u, NodeCount());
    }
}
} // namespace
