// The level's ground maps: the record read and written, values between the samples,
// damaged records refused with their reason, the shipped sample maps, and the level
// component bringing its prototype's maps into the height and soil layers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport/ceTestWorld.h"
#include "TestSupport/sbSimTestFixture.h"
#include "mpPropertyManager.h"
#include "oxLog.h"
#include "oxStreamBin.h"
#include "sbEPrototypeSection.h"
#include "slaLayerHeightmap.h"
#include "slaLayerManager.h"
#include "slaLayerSoilMap.h"
#include "slvCoLevel.h"
#include "slvLevelManager.h"
#include "slvLevelMap.h"
#include "TestSupport/tfRecordingLog.h"

namespace
{
// The record of a map as bytes.
std::string LevelMapBytes(const slvLevelMap& map)
{
    // The length is passed along with the buffer, since a binary record contains zero bytes that
    // would end a C string early.
    oxStreamBin stream;
    stream.SetSerializeMode(oxStreamIO::E_IO_WRITE);
    map.Write(stream);
    return std::string((const char*)stream.GetBuffer(), stream.GetSize());
}

// Returns what the map's own Read returns; on failure reason holds the text that the tests
// compare.
bool ReadLevelMapBytes(const std::string& bytes, slvLevelMap& map, oxString& reason)
{
    oxStreamBin stream;
    stream.CopyFromBuffer(bytes.data(), (u32)bytes.size());
    stream.SetSerializeMode(oxStreamIO::E_IO_READ);
    return map.Read(stream, reason);
}

// A 2 x 2 map over 100 x 100 m: raw 0, 1 on the first row, 2, 3 on the second, scale 10.
slvLevelMap SmallLevelMap()
{
    // The first sample is never set and stays at the 0 that Reset gave it. A failed Reset is only
    // noted with EXPECT, because a fatal ASSERT cannot be used in a function that returns a value.
    slvLevelMap map;
    EXPECT_TRUE(map.Reset(2, 2, 0.0f, 100.0f, 100.0f, 10.0f));
    map.SetRaw(1, 0, 1.0f);
    map.SetRaw(0, 1, 2.0f);
    map.SetRaw(1, 1, 3.0f);
    return map;
}

// Overwrites sizeof(T) bytes in place, so at + sizeof(T) must not pass the end of the string.
// Copying bytes is needed because fields such as the one at offset 6 are not aligned for a 32-bit
// access.
template <class T>
void PutAt(std::string& bytes, size_t at, T value)
{
    std::memcpy(&bytes[at], &value, sizeof(T));
}

// The LANDSCAPE section as the display layer declares it: the two map paths.
class slvTestLandscapeSection : public cePrototypeSection
{
    CE_DECLARE_SECTION_PROPERTIES(slvTestLandscapeSection)

public:
    slvTestLandscapeSection() { BindPool("LANDSCAPE"); }
    oxString m_sHeightmap;
    oxString m_sSoilmap;
    // Names the water record rather than a ground map; it stays empty in the tests that only need
    // the maps.
    oxString m_sWater;
};
} // namespace

CE_IMPLEMENT_SECTION_PROPERTIES(slvTestLandscapeSection, cePrototypeSection)

void slvTestLandscapeSection::s_FillPropertySet(mpPropertySet<slvTestLandscapeSection>& set)
{
    // These property names tie the section to the level component, and its log messages repeat
    // them, so the texts expected further down change with them.
    set.AddVariable("Landscape/Heightmap", &slvTestLandscapeSection::m_sHeightmap, mpEFlag_NONE, "");
    set.AddVariable("Landscape/Soilmap", &slvTestLandscapeSection::m_sSoilmap, mpEFlag_NONE, "");
    set.AddVariable("Landscape/Water", &slvTestLandscapeSection::m_sWater, mpEFlag_NONE, "");
}

TEST(slvLevelMap, WrittenRecordReadsBackTheSameMap)
{
    const slvLevelMap map = SmallLevelMap();
    // The sum is 56 bytes with no padding, and the offsets used for the damaged records rest on
    // this layout.
    const std::string bytes = LevelMapBytes(map);
    // Section word and marker, five header fields, four samples, end marker, three floats.
    ASSERT_EQ(4u + 2u + 20u + 16u + 2u + 12u, bytes.size());
    slvLevelMap read;
    oxString reason;
    ASSERT_TRUE(ReadLevelMapBytes(bytes, read, reason)) << reason.c_str();
    EXPECT_EQ(2u, read.GetGridWidth());
    EXPECT_EQ(2u, read.GetGridHeight());
    EXPECT_EQ(100.0f, read.GetWorldWidth());
    EXPECT_EQ(100.0f, read.GetWorldDepth());
    EXPECT_EQ(10.0f, read.GetScale());
    EXPECT_EQ(3.0f, read.GetRaw(1, 1));
    // Comparing whole records also covers what is not asked for above, such as the minimum, the
    // maximum and the sample count in the header.
    EXPECT_EQ(bytes, LevelMapBytes(read));
}

// Sample i lies at i * 50 - 50: (-50, -50) is raw 0, (0, -50) raw 1, (-50, 0) raw 2.
TEST(slvLevelMap, ValuesLieBetweenTheSamplesAndStopAtTheBorder)
{
    const slvLevelMap map = SmallLevelMap();
    // The samples are 100 / 2 = 50 apart, so the last column lies at 0 and not at the border of
    // 50. Past it the value is held: x = 40 on the first row gives raw 1 times scale 10 = 10. In
    // the middle of the four samples, at (-25, -25), the mean of 0, 1, 2 and 3 is 1.5, which gives
    // 15.
    const struct
    {
        f32 x, y, value;
    } cases[] = {
        {-50.0f, -50.0f, 0.0f},   {0.0f, -50.0f, 10.0f},   {-50.0f, 0.0f, 20.0f},
        {0.0f, 0.0f, 30.0f},      {-25.0f, -50.0f, 5.0f},  {-25.0f, -25.0f, 15.0f},
        {-900.0f, -900.0f, 0.0f}, {900.0f, 900.0f, 30.0f}, {40.0f, -50.0f, 10.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        EXPECT_FLOAT_EQ(c.value, map.GetValue(c.x, c.y));
    }
    // A position that is not a number must not become a sample index, and a map without samples
    // has nothing to index; both give 0.
    EXPECT_EQ(0.0f, map.GetValue(std::numeric_limits<f32>::quiet_NaN(), 0.0f));
    EXPECT_EQ(0.0f, slvLevelMap().GetValue(0.0f, 0.0f));
}

TEST(slvLevelMap, DamagedRecordIsRefusedWithItsReason)
{
    // Each row damages one place of this good record, so the reason has to come from that place.
    // The rows also fix the order of checks: a grid of 2 x 5000 no longer matches the count of 4
    // either, but the grid is what gets reported.
    const std::string good = LevelMapBytes(SmallLevelMap());
    // Offsets in the record: 0 word, 4 begin marker, 6 max, 10 min, 14 W, 18 H, 22 count,
    // 26 samples, 42 end marker, 44 width, 48 depth, 52 scale.
    const struct
    {
        const char* m_szName;
        size_t m_uAt;
        // Holds the raw bits, for float fields too: 0x40800000 is 4.0, above the largest sample of
        // 3, 0x7FC00000 is not a number and 0x7F800000 is infinity.
        u32 m_uWord;   // written at m_uAt unless m_uCut
        size_t m_uCut; // when not 0: the record is cut to that size
        const char* m_szReason;
    } rows[] = {
        {"empty", 0, 0, 1, "the file ends before the section"},
        {"word without the marker flag", 0, 1, 0, "not a map record of version 1"},
        {"version 2", 0, 0x80000002u, 0, "not a map record of version 1"},
        {"begin marker", 4, 0x0000BEBFu, 0, "the section's begin marker is missing"},
        {"no columns", 14, 0, 0, "a grid of 0 x 2 samples"},
        {"too many rows", 18, 5000, 0, "a grid of 2 x 5000 samples"},
        {"count of another grid", 22, 3, 0, "3 samples for a grid of 2 x 2"},
        {"samples cut", 0, 0, 30, "the file ends before its 4 samples"},
        {"sample not a number", 26, 0x7FC00000u, 0, "sample 0 is not a finite number"},
        {"sample above the maximum", 34, 0x40800000u, 0, "sample 2 is not a finite number between"},
        {"end marker", 42, 0x0000EDEEu, 0, "the section's end marker is missing"},
        {"scale cut", 0, 0, 53, "the scale is missing or not a finite number"},
        {"world width of 0", 44, 0, 0, "a world size of 0 x 100"},
        {"world depth infinite", 48, 0x7F800000u, 0, "the world depth is missing or not a finite number"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_szName);
        std::string bytes = good;
        // A cut of n leaves n - 1 bytes, which lets 1 stand for the empty record while 0 means no
        // cut. So 30 leaves 29 bytes and ends inside the first sample, and 53 leaves 52 and ends
        // just before the scale. The two markers are 16 bits wide and are written as such, because
        // a 32-bit write would also damage the field behind them.
        if (row.m_uCut)
            bytes.resize(row.m_uCut - 1);
        else if (row.m_uAt == 4 || row.m_uAt == 42)
            PutAt<u16>(bytes, row.m_uAt, (u16)row.m_uWord);
        else
            PutAt<u32>(bytes, row.m_uAt, row.m_uWord);
        slvLevelMap map;
        oxString reason;
        EXPECT_FALSE(ReadLevelMapBytes(bytes, map, reason));
        // Looks for a part of the reason only, since some rows leave out how the text goes on.
        EXPECT_NE(nullptr, std::strstr(reason.c_str(), row.m_szReason)) << reason.c_str();
        // A refusal must not leave a half-read map behind, even when the damage lies after the
        // samples, as with the scale.
        EXPECT_TRUE(map.IsEmpty());
    }
}

// The sample level's maps: a flat 2048 m square, soil from 40 in the west to 80 in the
// east; each reads whole and writes back the same bytes.
TEST(slvLevelMap, SampleLevelMapsAreFlatGroundAndGradedSoil)
{
    slvLevelMap height;
    slvLevelMap soil;
    oxString reason;
    ASSERT_TRUE(height.Load("Data/Level/Sample/Heightmap.map", reason)) << reason.c_str();
    ASSERT_TRUE(soil.Load("Data/Level/Sample/Soilmap.map", reason)) << reason.c_str();
    for (const slvLevelMap* map : {&height, &soil})
    {
        EXPECT_EQ(32u, map->GetGridWidth());
        EXPECT_EQ(32u, map->GetGridHeight());
        EXPECT_EQ(2048.0f, map->GetWorldWidth());
        EXPECT_EQ(2048.0f, map->GetWorldDepth());
    }
    // The points run along a diagonal so that both axes vary. Exact comparison works because the
    // ground is 0 throughout.
    for (f32 at : {-1024.0f, -300.0f, 0.0f, 150.0f, 1000.0f})
        EXPECT_EQ(0.0f, height.GetValue(at, -at));
    // With 32 samples over 2048 m the spacing is 64 m and the last column lies at 31 * 64 - 1024 =
    // 960. The value at 1024 is therefore the last column's, held up to the border.
    EXPECT_NEAR(40.0f, soil.GetValue(-1024.0f, 0.0f), 1e-3f);
    EXPECT_NEAR(80.0f, soil.GetValue(1024.0f, 0.0f), 1e-3f);
    EXPECT_LT(soil.GetValue(-200.0f, 0.0f), soil.GetValue(200.0f, 0.0f));
    oxStreamBin file;
    ASSERT_TRUE(file.LoadFile("Data/Level/Sample/Soilmap.map"));
    EXPECT_EQ(std::string((const char*)file.GetBuffer(), file.GetSize()), LevelMapBytes(soil));
    EXPECT_FALSE(slvLevelMap().Load("Data/Level/Sample/NoSuchMap.map", reason));
    EXPECT_STREQ("the file is missing, empty or cannot be read", reason.c_str());
}

namespace
{
// Ignites the level manager during set-up, so a level added by a test finds the height and soil
// layers waiting and can attach its maps at once.
class slvLevelMapsTest : public sbSimTest
{
protected:
    void SetUp() override
    {
        sbSimTest::SetUp();
        m_pWorld = std::make_unique<ceTestWorld>();
        m_pSections = std::make_unique<ceTypedPrototypeSectionPool<slvTestLandscapeSection>>();
        // Uses the same pool name that the section binds itself to in its constructor; the two
        // have to agree for the component to find the section of its prototype.
        ceTestWorld::InitSections(*m_pSections, "LANDSCAPE", "Landscape", sbEPrototypeSection_LANDSCAPE);
        m_pPool = m_pWorld->AddPool<slvCoLevel>("SLVCOLEVEL", slvCoLevel::E_COMPONENT_TYPE, 0, nullptr, &m_oLevel);
        m_pPattern = m_pWorld->AddPattern("LEVEL", {"SLVCOLEVEL"});
        ASSERT_TRUE(m_oLayers.Init());
        cmIgniteContext context;
        // The layers start before the level manager and stop after it, because the level manager
        // uses them for as long as it is ignited.
        ASSERT_TRUE(m_oLayers.Ignite(context));
        ASSERT_TRUE(m_oLevel.Init());
        ASSERT_TRUE(m_oLevel.Ignite(context));
    }
    void TearDown() override
    {
        m_oLevel.Stop();
        m_oLevel.Exit();
        m_oLayers.Stop();
        m_oLayers.Exit();
        // Components go before the section pool and the world, as they were made from prototypes
        // that refer to both.
        while (m_pPool->GetComponentCount() > 0)
            m_pPool->DestroyComponent(m_pPool->GetComponent(0));
        m_pSections->Exit();
        m_pSections.reset();
        m_pWorld.reset();
        sbSimTest::TearDown();
    }
    // A level of a prototype whose LANDSCAPE section names these maps.
    slvCoLevel* NewLevel(const char* heightmap, const char* soilmap, const char* water = "")
    {
        ceEntityPrototype* prototype = m_pWorld->AddPrototype(m_pPattern);
        // The paths are filled in before the component is created from the prototype. By the time
        // OnComponentAdded returns, the maps are loaded and attached or their failure is logged,
        // and the tests check this straight after the call.
        auto* section = new slvTestLandscapeSection();
        section->m_sHeightmap = heightmap;
        section->m_sSoilmap = soilmap;
        section->m_sWater = water;
        prototype->AddSection(section);
        auto* level = static_cast<slvCoLevel*>(m_pPool->CreateComponent(nullptr, prototype));
        m_oLevel.OnComponentAdded(nullptr, level);
        return level;
    }
    // May only be called between Ignite and Stop, since the layer is used without a null check.
    // Without a soil source the layer answers 0.
    f32 Soil(f32 x, f32 y) { return m_oLevel.GetSoilLayer()->GetValueAt(P3f(x, y, 0.0f)); }

    std::unique_ptr<ceTestWorld> m_pWorld;
    std::unique_ptr<ceTypedPrototypeSectionPool<slvTestLandscapeSection>> m_pSections;
    ceComponentPool* m_pPool = nullptr;
    ceEntityPattern* m_pPattern = nullptr;
    slaLayerManager m_oLayers{nullptr};
    slvLevelManager m_oLevel;
};
} // namespace

TEST_F(slvLevelMapsTest, LevelBringsItsMapsIntoTheLayersUntilItGoes)
{
    // Has to exist before the level is made, because loading writes its messages during NewLevel.
    tfRecordingLog log;
    slvCoLevel* level = NewLevel("Data/Level/Sample/Heightmap.map", "Data/Level/Sample/Soilmap.map");
    EXPECT_EQ(0u, log.Count(oxLogType_ERROR));
    EXPECT_EQ(0u, level->GetMapFailures());
    EXPECT_TRUE(log.Contains(oxLogType_INFO, "the map <Data/Level/Sample/Soilmap.map> of Landscape/Soilmap is loaded"));
    EXPECT_TRUE(m_oLevel.GetHeightLayer()->HasLandscape());
    // The size handed to the height layer is the map's world width.
    EXPECT_EQ(2048.0f, m_oLevel.GetHeightLayer()->GetLandscapeSize());
    EXPECT_EQ(0.0f, m_oLevel.GetHeight(120.0f, -80.0f, false));
    EXPECT_NEAR(40.0f, Soil(-1024.0f, 0.0f), 1e-3f);
    EXPECT_NEAR(80.0f, Soil(1024.0f, 500.0f), 1e-3f);
    // A level found again at the next start is attached again.
    m_oLevel.Stop();
    cmIgniteContext context;
    // No component is added here: the manager still knows the level from before Stop and attaches
    // its maps to the layers itself.
    ASSERT_TRUE(m_oLevel.Ignite(context));
    EXPECT_NEAR(80.0f, Soil(1024.0f, 500.0f), 1e-3f);
    // Takes both maps out of the layers again, so the soil falls back to 0. The component itself
    // lives on until the fixture destroys it.
    m_oLevel.OnComponentRemoved(nullptr, level);
    EXPECT_FALSE(m_oLevel.GetHeightLayer()->HasLandscape());
    EXPECT_EQ(0.0f, Soil(1024.0f, 500.0f));
}

TEST_F(slvLevelMapsTest, LevelWithoutMapsLeavesAnotherLandscapeInPlace)
{
    // This landscape does not come from a level. Neither adding nor removing a level without a
    // height map may touch it, so a level must only clear what it attached itself.
    m_oLevel.GetHeightLayer()->SetLandscape([](f32, f32) { return 7.0f; }, 100.0f);
    slvCoLevel* level = NewLevel("", "");
    EXPECT_TRUE(level->GetHeightMap().IsEmpty());
    EXPECT_EQ(7.0f, m_oLevel.GetHeight(0.0f, 0.0f, false));
    EXPECT_EQ(0.0f, Soil(0.0f, 0.0f));
    m_oLevel.OnComponentRemoved(nullptr, level);
    EXPECT_EQ(7.0f, m_oLevel.GetHeight(0.0f, 0.0f, false));
}

TEST_F(slvLevelMapsTest, MissingOrRefusedMapIsNamedAndTheLevelGoesOnWithoutIt)
{
    const struct
    {
        const char* m_szName;
        const char* m_szHeight;
        const char* m_szSoil;
        const char* m_szError;
        // One failed map does not hold back the other: in the first row the soil is still
        // attached. An empty path is no failure, so the last row counts one failure although
        // neither map is there.
        bool m_bHeights; // the height map is attached
        bool m_bSoil;
    } rows[] = {
        {"missing height map", "Data/Level/Sample/NoHeights.map", "Data/Level/Sample/Soilmap.map",
         "slvCoLevel: the map <Data/Level/Sample/NoHeights.map> of Landscape/Heightmap in <test", false, true},
        {"soil map that is no map", "Data/Level/Sample/Heightmap.map", "Data/Level/Sample/Level.class",
         "slvCoLevel: the map <Data/Level/Sample/Level.class> of Landscape/Soilmap in <test", true, false},
        {"map outside the install folder", "../Heightmap.map", "",
         "slvCoLevel: the map <../Heightmap.map> of Landscape/Heightmap in <test", false, false},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_szName);
        // A new log for each row keeps the count of errors to that row alone.
        tfRecordingLog log;
        slvCoLevel* level = NewLevel(row.m_szHeight, row.m_szSoil);
        EXPECT_EQ(1u, log.CountFrom(oxLogType_ERROR, "SimLevel"));
        EXPECT_TRUE(log.Contains(oxLogType_ERROR, row.m_szError));
        EXPECT_EQ(1u, level->GetMapFailures());
        EXPECT_EQ(level, m_oLevel.GetLevelComponent());
        EXPECT_EQ(row.m_bHeights, m_oLevel.GetHeightLayer()->HasLandscape());
        // GetSoilLayer returns the base type, which has to be cast to ask for the source. The cast
        // is not checked and relies on the layer really being a slaLayerSoilMap.
        EXPECT_EQ(row.m_bSoil, static_cast<slaLayerSoilMap*>(m_oLevel.GetSoilLayer())->HasSoilSource());
        // Detaches the row's maps before the next row. Without this the last row, which expects no
        // landscape, would still find the height map of the row before it.
        m_oLevel.OnComponentRemoved(nullptr, level);
        m_pPool->DestroyComponent(level);
    }
}

// The water record the level names is kept as the file's bytes for the display; a path that
// leaves the install folder or a missing file is an Error and keeps no record.
TEST_F(slvLevelMapsTest, LevelKeepsTheBytesOfItsWaterRecord)
{
    struct Case
    {
        const char* path;
        bool kept;
        // Null means that no error is expected, which covers both a record that is kept and an
        // empty path.
        const char* error;
    };
    const Case cases[] = {
        {"Data/Level/Sample/Water.map", true, nullptr},
        {"", false, nullptr},
        {"../Water.map", false, "not a relative path below the install folder"},
        {"Data/Level/Sample/NoWater.map", false, "the file does not read"},
    };
    oxStreamBin file;
    ASSERT_TRUE(file.LoadFile("Data/Level/Sample/Water.map")) << "run tools/make_water_records.py";
    // The expected bytes come from the file itself, so the test holds when the record is made
    // anew. The size is given because the data may contain zero bytes.
    const std::string bytes((const char*)file.GetBuffer(), file.GetSize());
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        tfRecordingLog log;
        slvCoLevel* level = NewLevel("", "", c.path);
        EXPECT_EQ(c.kept ? bytes : std::string(), level->GetWaterRecord());
        EXPECT_EQ(c.kept ? 1u : 0u, level->GetWaterRecordCount());
        // A water record that fails counts as a map failure as well; an empty path adds neither a
        // record nor a failure.
        EXPECT_EQ(c.error ? 1u : 0u, level->GetMapFailures());
        if (c.error)
        {
            EXPECT_TRUE(log.Contains(oxLogType_ERROR, c.error));
        }
        else
        {
            EXPECT_EQ(0u, log.Count(oxLogType_ERROR));
        }
        // Removed and destroyed in each round, so that a single level exists at a time.
        m_oLevel.OnComponentRemoved(nullptr, level);
        m_pPool->DestroyComponent(level);
    }
}
