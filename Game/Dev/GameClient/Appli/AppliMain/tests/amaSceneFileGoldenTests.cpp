/*
 * Pins the layout of city saves against checked-in files. The first test saves a small city,
 * compares its entry list and the first bytes of its stream with golden files, then loads it and
 * saves it again to expect the same entries. The second copies a stored save of each listed
 * version into the fixture's folder, loads it and compares the managers' words with
 * amaTestCityWords. Both go through the m_oFile that the fixture wires to its test managers.
 */
#include <cstdlib>

#include "TestSupport/tfGolden.h"
#include "amaSceneFileTestSupport.h"

namespace
{
std::vector<unsigned char> sgBytes(const std::string& text)
{
    return std::vector<unsigned char>(text.begin(), text.end());
}

// Save header, scene id, workshop list and program version of a version-37 stream.
const size_t kPrefixBytes = 9 + 4 + 4 + 2 * 8 + 16;
} // namespace

class amaSceneFileGoldenTest : public amaSceneFileFixture
{
protected:
    // A test city's file at a save version: packs from the writer, the oldest as a plain stream.
    void WriteFixture(const std::string& fixture, s32 version)
    {
        m_oFile.SetSaveVersion(version);
        ASSERT_TRUE(m_oFile.SaveScene("fixture.sav", 0, true, nullptr, E_KIND));
        m_oFile.SetSaveVersion(37);
        std::string bytes = tfReadBytes(DiskPath("fixture.sav"));
        // Of the versions tested only 8 comes here: its fixture is the bare gamedata.bin content
        // instead of the pack around it.
        if (version < 9)
            bytes = Entry("fixture.sav", "gamedata.bin");
        tfWriteBytes(fixture, bytes);
    }
};

TEST_F(amaSceneFileGoldenTest, Version37EntriesAndStreamStartMatchTheCheckedInBytes)
{
    // Two items, because kPrefixBytes counts 2 * 8 bytes for them: 9 + 4 + 4 + 16 + 16 = 49.
    m_vItems = {42, 0x0123456789ABCDEFull};
    ASSERT_TRUE(m_oFile.SaveScene("golden.sav", 0, true, nullptr, E_KIND));
    tfExpectGolden(tfGoldenPath("AppliMain", "save_v37_entries.txt"), sgBytes(EntryList("golden.sav")));
    const std::string gamedata = Entry("golden.sav", "gamedata.bin");
    ASSERT_GE(gamedata.size(), kPrefixBytes);
    tfExpectGolden(tfGoldenPath("AppliMain", "save_v37_prefix.bin"), sgBytes(gamedata.substr(0, kPrefixBytes)));

    // Loaded and saved again: the same entries, byte for byte.
    const std::string table = Entry("golden.sav", "chunksize.bin");
    // Emptied so that the second save can only write words the load brought back; m_vItems stays,
    // as the save hook reads it.
    m_oWorld.m_vData.clear();
    m_oWorld.m_vScene.clear();
    m_oLive.m_vScene.clear();
    ASSERT_TRUE(m_oFile.LoadScene("golden.sav", 0, E_KIND));
    ASSERT_TRUE(m_oFile.SaveScene("again.sav", 0, true, nullptr, E_KIND));
    EXPECT_EQ(EntryList("golden.sav"), EntryList("again.sav"));
    EXPECT_TRUE(gamedata == Entry("again.sav", "gamedata.bin"));
    EXPECT_TRUE(table == Entry("again.sav", "chunksize.bin"));
}

TEST_F(amaSceneFileGoldenTest, CheckedInSaveFilesOfEveryLayoutLoad)
{
    struct Case
    {
        const char* m_szFixture;
        s32 m_iVersion;
        bool m_bLive;  // the live part exists from version 11 on
        bool m_bTable; // the chunk sizes stand in their own entry from version 36 on
    };
    const Case cases[] = {
        {"save_v37.sav", 37, true, true},  {"save_v36.sav", 36, true, true}, {"save_v35.sav", 35, true, false},
        {"save_v20.sav", 20, true, false}, {"save_v8.sav", 8, false, false},
    };
    for (const Case& c : cases)
    {
        const std::string fixture = tfGoldenPath("AppliMain", c.m_szFixture);
        // A fixture already on disk is not rewritten, even with the variable set.
        if (!std::filesystem::exists(fixture) && std::getenv("TF_WRITE_GOLDEN"))
            WriteFixture(fixture, c.m_iVersion);
        const std::string bytes = tfReadBytes(fixture);
        ASSERT_FALSE(bytes.empty()) << fixture;
        tfWriteBytes(DiskPath(c.m_szFixture), bytes);
        if (c.m_iVersion >= 21)
        {
            EXPECT_EQ(c.m_bTable, EntryList(c.m_szFixture).find("chunksize.bin") != std::string::npos) << c.m_szFixture;
        }

        m_oLog.m_Records.clear();
        m_oWorld.m_vData.clear();
        m_oWorld.m_vScene.clear();
        // A marker: version 8 must leave this {7} alone, while the later versions must replace it
        // with their seven words.
        m_oLive.m_vScene = {7};
        EXPECT_TRUE(m_oFile.LoadScene(c.m_szFixture, 0, E_KIND)) << c.m_szFixture;
        EXPECT_EQ(amaTestCityWords(1, 5), m_oWorld.m_vData) << c.m_szFixture;
        EXPECT_EQ(amaTestCityWords(2, 40), m_oWorld.m_vScene) << c.m_szFixture;
        EXPECT_EQ(c.m_bLive ? amaTestCityWords(3, 7) : std::vector<u32>{7}, m_oLive.m_vScene) << c.m_szFixture;
        EXPECT_EQ(0u, m_oLog.CountTypes(oxLogType_ERROR | oxLogType_ERROR_BUILD | oxLogType_ASSERT))
            << c.m_szFixture << LogText();
        EXPECT_TRUE(m_oFile.CheckSceneFile(c.m_szFixture)) << c.m_szFixture;
    }
}
