/*
 * Writes scenes to real files, reads them back and compares the pack entries, the restored words,
 * the listener's notices, the journal of calls and the log. The usual path is to save, clear what
 * was recorded, load or check, and then compare, because the recorders keep adding until a test
 * clears them. Failures are provoked with altered bytes, refused paths, a failing world, a
 * read-only folder and a file size limit. Two guard classes change the rights and limits of the
 * running test and give them back when their scope ends, so their blocks must enclose just the
 * save under test.
 */
#include <linux/capability.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "TestSupport/tfGolden.h"
#include "TestSupport/tfPeakMemory.h"
#include "amaSceneFileTestSupport.h"

namespace
{
// Without these capabilities root meets folder permissions like any user.
class sfFileOverrideDrop
{
public:
    // Reads the calling thread's capability sets (pid 0), clears three bits in a copy and installs
    // the copy. Version 3 of the interface spreads each set over two 32-bit blocks, hence the
    // arrays of two.
    sfFileOverrideDrop()
    {
        m_Header.version = _LINUX_CAPABILITY_VERSION_3;
        m_Header.pid = 0;
        // When the sets cannot be read, m_bDropped stays false and the destructor has nothing to
        // put back.
        if (syscall(SYS_capget, &m_Header, m_Saved) != 0)
            return;
        __user_cap_data_struct lowered[2];
        memcpy(lowered, m_Saved, sizeof(lowered));
        // The block is cap / 32 and the bit cap % 32: CAP_FOWNER is 3, so it is bit 3 of block 0.
        // Only the effective set is lowered. The permitted set keeps the bits, which is what lets
        // the destructor raise them again.
        for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
            lowered[cap / 32].effective &= ~(1u << (cap % 32));
        m_bDropped = syscall(SYS_capset, &m_Header, lowered) == 0;
    }
    // Puts the saved sets back only if the constructor really changed them.
    ~sfFileOverrideDrop()
    {
        if (m_bDropped)
            syscall(SYS_capset, &m_Header, m_Saved);
    }
    // A process whose effective user is not root counts as dropped even when the capset call
    // failed. As root the call must have succeeded, or a read-only folder would not stop a write.
    bool IsDropped() const { return m_bDropped || geteuid() != 0; }

private:
    __user_cap_header_struct m_Header{};
    __user_cap_data_struct m_Saved[2]{};
    bool m_bDropped = false;
};

// Files of this process may not grow past the limit while it lives.
class sfFileSizeLimit
{
public:
    // Lowers the soft limit only. The hard limit stays as it was, so the destructor may raise the
    // soft one again without extra rights.
    explicit sfFileSizeLimit(rlim_t bytes)
    {
        // By default SIGXFSZ ends the process. Ignored, it lets the oversized write fail with an
        // error that the save can report. It must be ignored before the limit takes effect.
        m_pfnOld = signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_Saved);
        rlimit limit = m_Saved;
        limit.rlim_cur = bytes;
        m_bSet = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    // Undoes the steps in reverse: the limit goes first, so no write can meet it with the old
    // signal handling back in place.
    ~sfFileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_Saved);
        signal(SIGXFSZ, m_pfnOld);
    }
    bool IsSet() const { return m_bSet; }

private:
    rlimit m_Saved{};
    sighandler_t m_pfnOld;
    bool m_bSet = false;
};

// Builds the notices of one whole save in the listener's "id:value" text: 22:0, then 23:1 to 23:7,
// then 24:1 for success or 24:0 for failure. Tests of failing saves compare the last entry alone,
// so they do not depend on how many steps were reached.
std::vector<std::string> sfSaveNotices(bool result)
{
    std::vector<std::string> out = {"22:0"};
    for (int step = 1; step <= 7; ++step)
        out.push_back("23:" + std::to_string(step));
    out.push_back(std::string("24:") + (result ? "1" : "0"));
    return out;
}

// Copies the four bytes in memory order, which puts the low byte first on a little-endian host: 37
// becomes 25 00 00 00 in hexadecimal.
std::string sfLittle32(u32 v)
{
    std::string out(4, '\0');
    memcpy(out.data(), &v, 4);
    return out;
}
} // namespace

using amaSceneFileTest = amaSceneFileFixture;

TEST_F(amaSceneFileTest, SaveAndLoadGiveTheCityBackWithTheirBroadcasts)
{
    // The second id does not fit in 32 bits. The two ids take 8 bytes each, which is why
    // gamedata.bin has 272 bytes here and 256 in the recording test below, which sets no items.
    m_vItems = {11, 9000000000ull};
    ASSERT_TRUE(m_oFile.SaveScene("Saves/city.sav", 0, true, nullptr, E_KIND)) << LogText();
    EXPECT_EQ(sfSaveNotices(true), m_pListener->Texts());
    EXPECT_EQ("chunksize.bin 24\ngamedata.bin 272\n", EntryList("Saves/city.sav"));

    // The copies are taken before everything is emptied, so the comparisons after the load can
    // hold only if the file brought the words back.
    const std::vector<u32> data = m_oWorld.m_vData, scene = m_oWorld.m_vScene, live = m_oLive.m_vScene;
    m_oWorld.m_vData.clear();
    m_oWorld.m_vScene.clear();
    m_oLive.m_vScene.clear();
    // Notices and journal still hold the save's entries; without clearing them the exact lists
    // below would not match.
    m_pListener->m_vNotices.clear();
    m_vJournal.clear();
    ASSERT_TRUE(m_oFile.LoadScene("Saves/city.sav", 0, E_KIND));
    EXPECT_EQ(data, m_oWorld.m_vData);
    EXPECT_EQ(scene, m_oWorld.m_vScene);
    EXPECT_EQ(live, m_oLive.m_vScene);
    // The last notice carries the result: 21:1 here, 21:0 in the tests where the load is refused.
    const std::vector<std::string> loadNotices = {"13:0", "14:0", "15:0", "17:0", "18:0", "21:1"};
    EXPECT_EQ(loadNotices, m_pListener->Texts());
    // The order counts: the old scene is destroyed before anything is read into the world, the
    // live part follows the world's scene, and completion comes last.
    const std::vector<std::string> journal = {"world DestroyScene 0", "world Serialize", "world SceneSerialize",
                                              "live SceneSerialize", "complete load"};
    EXPECT_EQ(journal, m_vJournal);
    EXPECT_EQ(0u, m_oLog.CountTypes(oxLogType_ERROR | oxLogType_ERROR_BUILD | oxLogType_ASSERT)) << LogText();
    // The process-wide save state ends with the load.
    EXPECT_EQ(nullptr, cbSave::s_pChunkSizes);
}

// A scene larger than the streamed read's block comes back whole, with a second
// scene part after it whose chunk starts beyond the first block; that part looks at
// its count before reading it, which must not move the streamed read.
TEST_F(amaSceneFileTest, ASceneLargerThanOneReadBlockLoadsBack)
{
    m_oLive.m_bPeekCount = true;
    // At 4 bytes a word these scenes take 160 bytes, 280,000 bytes and 1.2 MB, so the live part
    // behind them begins at a very different place in the stream each time.
    for (u32 words : {40u, 70000u, 300000u})
    {
        SCOPED_TRACE(words);
        m_oWorld.m_vScene = amaTestCityWords(9, words);
        m_oLive.m_vScene = amaTestCityWords(4, 3000);
        ASSERT_TRUE(m_oFile.SaveScene("Saves/large.sav", 0, true, nullptr, E_KIND)) << LogText();
        const std::vector<u32> scene = m_oWorld.m_vScene, live = m_oLive.m_vScene;
        m_oWorld.m_vScene.clear();
        m_oLive.m_vScene.clear();
        // Cleared after the save, so the error count below covers the load alone.
        m_oLog.m_Records.clear();
        ASSERT_TRUE(m_oFile.LoadScene("Saves/large.sav", 0, E_KIND)) << LogText();
        EXPECT_EQ(scene, m_oWorld.m_vScene);
        EXPECT_EQ(live, m_oLive.m_vScene);
        EXPECT_EQ(0u, m_oLog.CountTypes(oxLogType_ERROR | oxLogType_ERROR_BUILD | oxLogType_ASSERT)) << LogText();
    }
}

// The command manager writes a save's recording beside it while the scene is
// written: the pack carries that recording, and never one left by an earlier save.
TEST_F(amaSceneFileTest, CommandRecordingIsPackedOnlyWhenThisSaveWroteOne)
{
    // One situation beside the save: what lies there beforehand, what the save itself writes, and
    // the pack entries expected from the two.
    struct Case
    {
        const char* m_szLeftBefore; // a recording already beside the save, or null
        const char* m_szWritten;    // what this save's command manager writes, or null
        const char* m_szEntries;
    };
    // The new recording has 24 bytes (10 + 3 + 11). The longer old one has 36, so a leftover
    // packed by mistake, or one overwritten without being shortened, would show in the entry size.
    const Case cases[] = {
        {nullptr, nullptr, "chunksize.bin 24\ngamedata.bin 256\n"},
        {nullptr, "<Commands>new</Commands>", "chunksize.bin 24\ncommands.xml 24\ngamedata.bin 256\n"},
        {"<Commands>old</Commands>", nullptr, "chunksize.bin 24\ngamedata.bin 256\n"},
        {"<Commands>old, and longer</Commands>", "<Commands>new</Commands>",
         "chunksize.bin 24\ncommands.xml 24\ngamedata.bin 256\n"},
    };
    const std::string commands = DiskPath("Rec/town.Commands.xml");
    for (const Case& c : cases)
    {
        m_oLog.m_Records.clear();
        if (c.m_szLeftBefore)
            tfWriteBytes(commands, std::string(c.m_szLeftBefore));
        // The hook runs inside SaveScene, so its file appears after the save has begun, unlike the
        // leftover written above. It is set in every case, also where it writes nothing, so that
        // the previous case's hook is replaced.
        m_oWorld.m_fnWhileSaving = [&] {
            if (c.m_szWritten)
                tfWriteBytes(commands, std::string(c.m_szWritten));
        };
        // Two saves in a row of the same recording give the same pack.
        for (int round = 0; round < 2; ++round)
        {
            ASSERT_TRUE(m_oFile.SaveScene("Rec/town.sav", 0, true, nullptr, E_KIND));
            EXPECT_EQ(c.m_szEntries, EntryList("Rec/town.sav")) << c.m_szEntries << " round " << round;
            if (c.m_szWritten)
            {
                EXPECT_EQ(c.m_szWritten, Entry("Rec/town.sav", "commands.xml"));
            }
            // The recording now lives in the pack only.
            EXPECT_FALSE(std::filesystem::exists(commands));
        }
        // The log is cleared once per case, before both rounds, so a warning from the first round
        // is still found here. By the second round the leftover is gone.
        EXPECT_EQ(c.m_szLeftBefore != nullptr,
                  m_oLog.Has(oxLogType_WARNING,
                             "An earlier command recording <" + commands + "> lies beside the save: it is dropped"))
            << LogText();
    }
    // The hook holds references to this test's locals, while the world belongs to the fixture and
    // outlives the test body.
    m_oWorld.m_fnWhileSaving = nullptr;
}

// Feeds hand-made streams whose first fields already rule them out, and checks that the refusal
// comes before the running scene is touched.
TEST_F(amaSceneFileTest, TooOldOrForeignScenesFailBeforeAnyReset)
{
    struct Case
    {
        s32 m_iVersion;
        s32 m_iFileScene;
        s32 m_iRequested;
        const char* m_szError;
    };
    // Versions 7 and 38 lie just outside the readable range of 8 to 37. The last two rows use
    // readable versions, so there the scene id alone decides.
    const Case cases[] = {
        {7, 0, 0, "File version <7> is too old, min readable file version is <8>"},
        {3, 0, 0, "File version <3> is too old, min readable file version is <8>"},
        {38, 0, 0, "File version <38> is newer than this game's <37>, it cannot be read"},
        {37, 0, 2, "File scene id <0> is incompatible with scene <2> requested"},
        {12, 1, 0, "File scene id <1> is incompatible with scene <0> requested"},
    };
    for (const Case& c : cases)
    {
        m_oLog.m_Records.clear();
        m_pListener->m_vNotices.clear();
        m_vJournal.clear();
        // A plain stream: the header and a little more.
        std::string bytes = sfLittle32((u32)c.m_iVersion) + sfLittle32((u32)c.m_iFileScene);
        // From version 23 on, one more byte follows the scene id: the stream has 4 + 4 + 1 bytes
        // before the padding for version 37, and 8 for version 12.
        if (c.m_iVersion >= 23)
            bytes += '\1';
        // The padding keeps the stream from ending right behind the header, so the expected
        // message is not replaced by one about a short file.
        bytes += std::string(64, '\0');
        tfWriteBytes(DiskPath("Old/plain.sav"), bytes);
        EXPECT_FALSE(m_oFile.LoadScene("Old/plain.sav", c.m_iRequested, E_KIND)) << c.m_szError;
        EXPECT_TRUE(m_oLog.Has(oxLogType_ERROR, c.m_szError)) << c.m_szError;
        // The load announces its start and its failure with no stage between them, and the empty
        // journal shows that DestroyScene was not reached.
        const std::vector<std::string> notices = {"13:0", "21:0"};
        EXPECT_EQ(notices, m_pListener->Texts()) << c.m_szError;
        EXPECT_TRUE(m_vJournal.empty()) << c.m_szError;
        EXPECT_EQ(0u, m_oLog.Count(oxLogType_ERROR_BUILD));
    }
}

// The progress list is not cleared between the save and the load, so the order check spans
// whatever both report. Equal neighbours are allowed, and further values may lie between the
// listed ones.
TEST_F(amaSceneFileTest, ProgressRisesThroughTheStagesToOneHundred)
{
    ASSERT_TRUE(m_oFile.SaveScene("city.sav", 0, true, nullptr, E_KIND));
    ASSERT_TRUE(m_oFile.LoadScene("city.sav", 0, E_KIND));
    ASSERT_FALSE(m_vProgress.empty());
    EXPECT_TRUE(std::is_sorted(m_vProgress.begin(), m_vProgress.end()));
    // Exact comparison works because these whole numbers have exact f32 values.
    for (f32 start : {5.0f, 10.0f, 15.0f, 20.0f, 30.0f, 45.0f, 50.0f, 52.0f, 75.0f, 85.0f, 90.0f, 95.0f, 100.0f})
        EXPECT_NE(m_vProgress.end(), std::find(m_vProgress.begin(), m_vProgress.end(), start)) << start;
    EXPECT_EQ(100.0f, m_vProgress.back());
}

TEST_F(amaSceneFileTest, WorkshopItemsTravelWithTheSave)
{
    struct Case
    {
        std::vector<u64> m_vItems;
        bool m_bAvailable;
        bool m_bExpected;
    };
    // The last case has an id above 32 bits and a world where the items are reported unavailable:
    // the ids must still arrive unchanged, while the check itself answers false.
    const Case cases[] = {
        {{}, true, true},
        {{5}, true, true},
        {{5, 77, 1ull << 40}, false, false},
    };
    for (const Case& c : cases)
    {
        m_vItems = c.m_vItems;
        m_bItemsAvailable = c.m_bAvailable;
        // A marker that no case saves. If the check never passed its ids on, 999 would remain and
        // the comparison would fail, even in the case with an empty list.
        m_vChecked = {999};
        ASSERT_TRUE(m_oFile.SaveScene("ugc.sav", 0, true, nullptr, E_KIND));
        EXPECT_EQ(c.m_bExpected, m_oFile.CheckSceneFile("ugc.sav"));
        EXPECT_EQ(c.m_vItems, m_vChecked);
    }
}

// CheckSceneFile asks for scene 0, so a save made for scene 2 is refused. Unlike LoadScene it
// sends no 13:0 first: the closing 21:0 stands alone.
TEST_F(amaSceneFileTest, CheckReadsOnlyTheHeaderAndRefusesOtherScenes)
{
    ASSERT_TRUE(m_oFile.SaveScene("edit.sav", 2, true, nullptr, E_KIND));
    m_pListener->m_vNotices.clear();
    m_vJournal.clear();
    EXPECT_FALSE(m_oFile.CheckSceneFile("edit.sav"));
    EXPECT_TRUE(m_oLog.Has(oxLogType_ERROR, "File scene id <2> is incompatible with scene <0> requested"));
    const std::vector<std::string> notices = {"21:0"};
    EXPECT_EQ(notices, m_pListener->Texts());
    EXPECT_TRUE(m_vJournal.empty());

    // A file that does not exist gives a plain false as well.
    EXPECT_FALSE(m_oFile.CheckSceneFile("missing.sav"));
}

// The pack itself can be written and opened, but its one entry is not the scene stream. Loading
// and checking both refuse it, and the world is not called.
TEST_F(amaSceneFileTest, PackWithoutSceneStreamIsRefused)
{
    ASSERT_TRUE(WritePack("nodata.sav", {{"Commands.xml", "<Commands/>"}}));
    EXPECT_FALSE(m_oFile.LoadScene("nodata.sav", 0, E_KIND));
    EXPECT_TRUE(m_oLog.Has(oxLogType_ERROR, "Error in LoadScene, file <nodata.sav>, gamedata.bin not found"));
    EXPECT_FALSE(m_oFile.CheckSceneFile("nodata.sav"));
    EXPECT_TRUE(m_vJournal.empty());
}

// Saved counts and tables come from outside: checked before they are used.
TEST_F(amaSceneFileTest, DamagedCountsAndTablesFailTheLoad)
{
    m_vItems = {1, 2};
    ASSERT_TRUE(m_oFile.SaveScene("good.sav", 0, true, nullptr, E_KIND));
    const std::string gamedata = Entry("good.sav", "gamedata.bin");
    const std::string table = Entry("good.sav", "chunksize.bin");
    // The patch below writes bytes 13 to 16, so the stream must reach beyond them.
    ASSERT_GT(gamedata.size(), 21u);

    std::string hugeCount = gamedata;
    // That is 2,147,483,647 ids of 8 bytes, about 17 GB, claimed by a stream of a few hundred
    // bytes.
    const u32 count = 0x7FFFFFFF;
    memcpy(hugeCount.data() + 13, &count, 4); // after the header and the scene id
    std::string longChunk = table;
    const u32 size = (u32)gamedata.size();
    memcpy(longChunk.data() + 4, &size, 4); // the first chunk runs past the stream

    struct Case
    {
        const char* m_szName;
        std::string m_sGameData;
        std::string m_sTable;
        const char* m_szError;
    };
    // Each row damages one part and keeps the other as saved, so the expected message points to
    // that part. The three extra bytes in the last row leave a table whose length is no multiple
    // of 4.
    const Case cases[] = {
        {"count.sav", hugeCount, table, "workshop items cannot fit"},
        {"table.sav", gamedata, longChunk, "Unable to open chunkSize.bin in pak <table.sav>"},
        {"odd.sav", gamedata, table + "abc", "Unable to open chunkSize.bin in pak <odd.sav>"},
    };
    for (const Case& c : cases)
    {
        m_oLog.m_Records.clear();
        m_vJournal.clear();
        // The damaged parts go into a newly written pack, so it is their content that fails and
        // not the container.
        ASSERT_TRUE(WritePack(c.m_szName, {{"gamedata.bin", c.m_sGameData}, {"chunksize.bin", c.m_sTable}}));
        EXPECT_FALSE(m_oFile.LoadScene(c.m_szName, 0, E_KIND)) << c.m_szName;
        EXPECT_TRUE(m_oLog.Contains(oxLogType_ERROR, c.m_szError)) << c.m_szName;
        EXPECT_EQ(0u, m_oLog.Count(oxLogType_ERROR_BUILD)) << c.m_szName;
        EXPECT_FALSE(m_oFile.CheckSceneFile(c.m_szName)) << c.m_szName;
    }
}

// Saves shaped by a fuzzer: each fails with a logged error and costs little memory.
TEST_F(amaSceneFileTest, HostileSavesFailWithinTheirMemoryAllowance)
{
    struct Case
    {
        const char* m_szFile;
        const char* m_szError;
    };
    // The claimed count of 0x10000000 ids at 8 bytes each is 2,147,483,648 bytes, which matches
    // the 2.15e9 bytes the entry pretends to have.
    const Case cases[] = {
        // "gamedata.bin" claims 2.15e9 bytes through a stored size spanning a padding
        // entry, and a workshop list of 0x10000000 items.
        {"citysave_workshop_count_2GiB.sav", "runs into entry"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_szFile);
        // The stored file is copied into the test folder because LoadScene and CheckSceneFile
        // resolve names under E_KIND.
        const std::string bytes = tfReadBytes(tfGoldenPath("AppliMain", c.m_szFile));
        // An unreadable sample must stop the test here, since an empty file would fail to load for
        // another reason.
        ASSERT_FALSE(bytes.empty());
        tfWriteBytes(DiskPath(c.m_szFile), bytes);
        for (const bool check : {false, true})
        {
            m_oLog.m_Records.clear();
            m_vJournal.clear();
            // Each run gets its own measurement, started just before the call, so the load's peak
            // does not count against the check.
            tfPeakMemory peak;
            peak.Start();
            const bool loaded = check ? m_oFile.CheckSceneFile(c.m_szFile) : m_oFile.LoadScene(c.m_szFile, 0, E_KIND);
            EXPECT_FALSE(loaded) << (check ? "check" : "load");
            // The bound grows with the real size of the file and not with the sizes written inside
            // it.
            EXPECT_LE(peak.Rise(), bytes.size() + tfHostileMemoryAllowance) << (check ? "check" : "load");
            EXPECT_TRUE(m_oLog.Contains(oxLogType_ERROR, c.m_szError)) << LogText();
            EXPECT_EQ(0u, m_oLog.Count(oxLogType_ERROR_BUILD));
            EXPECT_TRUE(m_vJournal.empty());
        }
    }
}

TEST_F(amaSceneFileTest, PathsLeavingTheirFolderAreRefused)
{
    // The second path goes one folder down and two up, so it ends one above the start. The drive
    // letter and backslash forms are refused although Linux would take them as ordinary name
    // characters, and so is an empty path.
    const char* const paths[] = {"../outside.sav", "Saves/../../outside.sav", "/tmp/outside.sav",
                                 "C:/outside.sav", "..\\outside.sav",         ""};
    for (const char* path : paths)
    {
        m_oLog.m_Records.clear();
        m_pListener->m_vNotices.clear();
        EXPECT_FALSE(m_oFile.SaveScene(path, 0, true, nullptr, E_KIND)) << path;
        // Even a save refused for its path closes with 24:0, so a listener waiting for the end is
        // not left hanging.
        EXPECT_EQ(sfSaveNotices(false).back(), m_pListener->Texts().back()) << path;
        EXPECT_TRUE(m_oLog.Contains(oxLogType_ERROR, "leaves the folder of its path kind")) << path;
        EXPECT_FALSE(m_oFile.LoadScene(path, 0, E_KIND)) << path;
    }
    EXPECT_FALSE(std::filesystem::exists(oxUniFileFunc::GetFolderUtf8(E_KIND) + "/../outside.sav"));
    // An absolute path inside the folder is its own.
    EXPECT_TRUE(m_oFile.SaveScene(DiskPath("inside.sav").c_str(), 0, true, nullptr, E_KIND));
}

// The target exists but holds plain text. The save must fail and leave its bytes as they were.
TEST_F(amaSceneFileTest, SaveNeverReplacesAFileThatIsNoSave)
{
    tfWriteBytes(DiskPath("notes.txt"), std::string("my notes"));
    EXPECT_FALSE(m_oFile.SaveScene("notes.txt", 0, true, nullptr, E_KIND));
    EXPECT_EQ("my notes", tfReadBytes(DiskPath("notes.txt")));
    EXPECT_EQ("24:0", m_pListener->Texts().back());
}

// A failed save is never a success and leaves the previous save as it was.
TEST_F(amaSceneFileTest, FailedSavesKeepThePreviousSave)
{
    ASSERT_TRUE(m_oFile.SaveScene("Keep/city.sav", 0, true, nullptr, E_KIND));
    // The old file is kept byte for byte, and the scene is then changed, so a partly or wholly
    // replaced save would differ from it.
    const std::string previous = tfReadBytes(DiskPath("Keep/city.sav"));
    const std::string commands = DiskPath("Keep/city.Commands.xml");
    m_oWorld.m_vScene = amaTestCityWords(9, 300000); // about 1.2 MB that does not compress

    // The ways a save is made to fail: the world reports an error, no file can be created in the
    // folder, or a file may not grow large enough.
    enum Fault
    {
        E_MANAGER,
        E_READ_ONLY_FOLDER,
        E_FILE_TOO_LARGE,
    };
    for (Fault fault : {E_MANAGER, E_READ_ONLY_FOLDER, E_FILE_TOO_LARGE})
    {
        // The failed save of the previous round leaves its recording behind. It is removed here,
        // or the check for the read-only folder would find that older file.
        m_oLog.m_Records.clear();
        m_pListener->m_vNotices.clear();
        std::filesystem::remove(commands);
        // The command manager writes the recording while the scene is written.
        m_oWorld.m_fnWhileSaving = [&] { tfWriteBytes(commands, std::string("<Commands/>")); };
        // Starts as true so that a branch which forgot to store the save's result would fail the
        // check below.
        bool saved = true;
        if (fault == E_MANAGER)
        {
            m_oWorld.m_bFail = true;
            saved = m_oFile.SaveScene("Keep/city.sav", 0, true, nullptr, E_KIND);
            m_oWorld.m_bFail = false;
        }
        else if (fault == E_READ_ONLY_FOLDER)
        {
            // Without write permission no new file can be created in the folder, neither the
            // recording nor a temporary file.
            std::filesystem::permissions(DiskPath("Keep"),
                                         std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
            sfFileOverrideDrop drop;
            ASSERT_TRUE(drop.IsDropped());
            saved = m_oFile.SaveScene("Keep/city.sav", 0, true, nullptr, E_KIND);
        }
        else
        {
            // The limit is 65,536 bytes while the scene has 1,200,000 that do not compress, so the
            // write is cut off midway.
            sfFileSizeLimit limit(64 * 1024);
            ASSERT_TRUE(limit.IsSet());
            saved = m_oFile.SaveScene("Keep/city.sav", 0, true, nullptr, E_KIND);
        }
        // Runs after the guards have left their scope, and in every round, so that the next round
        // can write again.
        std::filesystem::permissions(DiskPath("Keep"), std::filesystem::perms::owner_all);
        EXPECT_FALSE(saved) << fault;
        EXPECT_EQ(sfSaveNotices(false).back(), m_pListener->Texts().back()) << fault;
        EXPECT_TRUE(m_oLog.Has(oxLogType_ERROR, "Scene saving has FAILED")) << fault;
        EXPECT_EQ(previous, tfReadBytes(DiskPath("Keep/city.sav"))) << fault;
        // The recording stays beside the failed save (none could be written in the
        // read-only folder); no temporary file is left.
        EXPECT_EQ(fault != E_READ_ONLY_FOLDER, std::filesystem::exists(commands)) << fault;
        EXPECT_FALSE(std::filesystem::exists(DiskPath("Keep/city.sav.tmp"))) << fault;
    }
    // The same save succeeds once nothing stands in its way.
    EXPECT_TRUE(m_oFile.SaveScene("Keep/city.sav", 0, true, nullptr, E_KIND));
    // The hook is still set and wrote a recording during this save too; on success it moves into
    // the pack.
    EXPECT_FALSE(std::filesystem::exists(commands));
    EXPECT_EQ("<Commands/>", Entry("Keep/city.sav", "commands.xml"));
    m_oWorld.m_fnWhileSaving = nullptr;
}

// Version 35 is written in one piece and returns a digest, while the default version is streamed
// and returns an empty text.
TEST_F(amaSceneFileTest, DigestIsEmptyForStreamedSavesAndSetForOnePieceSaves)
{
    // A SHA-1 digest has 20 bytes, which makes 40 hexadecimal digits and the closing zero.
    char digest[41];
    // The filling shows that the save itself writes the empty text, as a zeroed buffer would pass
    // without it.
    memset(digest, 'x', sizeof(digest));
    ASSERT_TRUE(m_oFile.SaveScene("d37.sav", 0, true, digest, E_KIND));
    EXPECT_STREQ("", digest);
    m_oFile.SetSaveVersion(35);
    ASSERT_TRUE(m_oFile.SaveScene("d35.sav", 0, true, digest, E_KIND));
    EXPECT_EQ(40u, strlen(digest));
    oxFilePack pack;
    ASSERT_TRUE(pack.Open(oxString("d35.sav"), oxString("rb"), false, E_KIND));
    oxString computed;
    ASSERT_TRUE(pack.ComputeSHA1(computed));
    // Compared with a digest computed afresh from the file on disk; the case of the hexadecimal
    // letters does not matter.
    EXPECT_STRCASEEQ(computed.c_str(), digest);
}
