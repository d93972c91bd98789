// The main manager's save chunk (version 4): the layer rules' part and the
// path-finding rules' cursors, older versions read, another scene's empty chunk.
#include <memory>
#include <string>
#include <vector>

#include "TestSupport/sbSimTestFixture.h"
#include "TestSupport/tfGolden.h"
#include "TestSupport/tfRecordingLog.h"
#include "pesManager.h"
#include "pesManagerTourist.h"
#include "pesManagerLayer.h"
#include "pesManagerPathfinding.h"

// Runs a whole manager against in-memory streams. The log is cleared after Init, so the counts in
// a test cover only what the test itself causes.
class MainManagerChunk : public sbSimTest
{
protected:
    void SetUp() override
    {
        sbSimTest::SetUp();
        ASSERT_TRUE(m_oManager.Init());
        m_oLog.Clear();
    }
    void TearDown() override
    {
        m_oManager.Exit();
        sbSimTest::TearDown();
    }
    static std::string Golden(const char* file) { return tfGoldenPath("PluginEngineSim", file); }
    std::vector<u8> Write(s32 sceneId = 0)
    {
        auto out = NewWriter();
        // The scene id decides what is written: 0 gives the city's full chunk, another id an empty
        // one.
        cbSave save(E_SAVE_VERSION, sceneId);
        save.SetStream(out);
        EXPECT_TRUE(m_oManager.SceneSerialize(*out, save));
        return BytesOf(*out);
    }
    // An older chunk: the layer rules' part (from version 1), then the extra bytes.
    std::vector<u8> WriteOlder(u16 version, const std::vector<u8>& extra)
    {
        auto out = NewWriter();
        cbSave save(E_SAVE_VERSION, 0);
        save.SetStream(out);
        {
            // The tag sits in its own block so that it is destroyed, and the chunk ended, before
            // the bytes are taken.
            cbSerializeTag tag(*out, version);
            // A fresh layer manager writes this part, so the state of m_oManager has no influence
            // on an older chunk.
            pesManagerLayer layer;
            if (version > 0)
            {
                EXPECT_TRUE(layer.SceneSerialize(*out, save));
            }
            for (u8 byte : extra)
                out->SerializeU8(byte);
        }
        return BytesOf(*out);
    }
    // True when the chunk read well and to its end.
    bool Read(const std::vector<u8>& bytes, s32 sceneId = 0)
    {
        auto in = ReaderOf(bytes.data(), (u32)bytes.size());
        cbSave load(E_SAVE_VERSION, sceneId);
        load.SetStream(in);
        const bool ok = m_oManager.SceneSerialize(*in, load);
        // Reaching the end matters as much as the answer: a reader that returned true but left
        // bytes behind would put whatever follows in a save out of step.
        return ok && in->Tell() == in->GetSize();
    }

    // Declared before the manager, so it is built first and destroyed last and can record during
    // the manager's whole life.
    tfRecordingLog m_oLog;
    pesManager m_oManager;
};

TEST_F(MainManagerChunk, VersionFourHoldsTheLayerPartAndTheCursors)
{
    m_oManager.GetPathfinding()->SetCursors(7, 3);
    m_oManager.GetLayer()->SetCycleStep(5);
    const std::vector<u8> bytes = Write();
    tfExpectGolden(Golden("main_chunk_v4.bin"), bytes);
    // Zeroed so that the 7 and 3 found after the read can only come from the bytes.
    m_oManager.GetPathfinding()->SetCursors(0, 0);
    ASSERT_TRUE(Read(bytes));
    EXPECT_EQ(7u, m_oManager.GetPathfinding()->GetJobCursor());
    EXPECT_EQ(3u, m_oManager.GetPathfinding()->GetFreightCursor());
    // A loaded city starts a new layer cycle.
    EXPECT_EQ(0u, m_oManager.GetLayer()->GetCycleStep());
    // The step was 5 at the first write and is 0 now, yet the bytes are the same, so the cycle
    // step is not part of what is saved.
    EXPECT_EQ(bytes, Write());
}

TEST_F(MainManagerChunk, OlderVersionsHoldTheLayerPartOnly)
{
    // A version 2 chunk holds old tourism data: a tourism rules chunk, consumed and dropped.
    std::vector<u8> tourism;
    {
        // The tourism rules write this chunk themselves, which gives the version 2 row well-formed
        // data to skip.
        pesManagerTourist old;
        old.m_uNbLeavingTourists = 12;
        auto out = NewWriter();
        cbSave save(E_SAVE_VERSION, 0);
        save.SetStream(out);
        ASSERT_TRUE(old.SceneSerialize(*out, save));
        tourism = BytesOf(*out);
    }
    const struct
    {
        u16 version;
        std::vector<u8> extra;
        bool ok;
        size_t errors;
    } rows[] = {
        {1, {}, true, 0},
        {3, {}, true, 0},
        {2, tourism, true, 0},
        {2, {0x11, 0x22, 0x33, 0x44, 0x55}, false, 1}, // damaged tourism data: reported, passed over
        {0, {}, true, 0},
    };
    for (const auto& row : rows)
    {
        m_oLog.Clear();
        // Older chunks carry no cursors, so 9 and 4 must still be there after each read, including
        // the damaged one.
        m_oManager.GetPathfinding()->SetCursors(9, 4);
        m_oManager.GetLayer()->SetCycleStep(5);
        EXPECT_EQ(row.ok, Read(WriteOlder(row.version, row.extra))) << row.version;
        EXPECT_EQ(9u, m_oManager.GetPathfinding()->GetJobCursor()) << row.version;
        EXPECT_EQ(4u, m_oManager.GetPathfinding()->GetFreightCursor()) << row.version;
        EXPECT_EQ(0u, m_oLog.Count(oxLogType_WARNING)) << row.version;
        // Only a lower bound, as damaged data may be reported more than once. Rows that expect no
        // error are held to exactly zero below.
        EXPECT_LE(row.errors, m_oLog.Count(oxLogType_ERROR)) << row.version;
        if (row.errors == 0)
        {
            EXPECT_EQ(0u, m_oLog.Count(oxLogType_ERROR)) << row.version;
        }
    }
}

TEST_F(MainManagerChunk, AnotherSceneGetsAnEmptyVersionFourChunk)
{
    m_oManager.GetPathfinding()->SetCursors(7, 3);
    const std::vector<u8> bytes = Write(2);
    auto out = NewWriter();
    {
        // A tag opened and closed with nothing inside is the whole expected chunk.
        cbSerializeTag empty(*out, pesManager::E_CHUNK_VERSION);
    }
    EXPECT_EQ(BytesOf(*out), bytes);
    // Differs from the 7 and 3 set before writing, so a cursor taken from the chunk would show.
    m_oManager.GetPathfinding()->SetCursors(1, 1);
    EXPECT_TRUE(Read(bytes, 2));
    EXPECT_EQ(1u, m_oManager.GetPathfinding()->GetJobCursor());
    // The city's chunk read as another scene's is passed over whole.
    EXPECT_TRUE(Read(Write(0), 2));
    EXPECT_EQ(1u, m_oManager.GetPathfinding()->GetJobCursor());
}

TEST_F(MainManagerChunk, DamagedChunksAreReportedAndPassedOver)
{
    m_oManager.GetPathfinding()->SetCursors(7, 3);
    const std::vector<u8> good = Write();
    m_oManager.GetPathfinding()->SetCursors(1, 2);
    const struct
    {
        const char* what;
        // Cutting 2 bytes leaves half of the last 4-byte cursor. Cutting 6 removes that cursor and
        // half of the one before it. Cutting size - 2 keeps just two bytes of the whole chunk.
        size_t cut; // bytes dropped from the end
    } rows[] = {{"last cursor cut", 2}, {"both cursors cut", 6}, {"half a header", good.size() - 2}};
    for (const auto& row : rows)
    {
        m_oLog.Clear();
        std::vector<u8> bytes(good.begin(), good.end() - (std::ptrdiff_t)row.cut);
        EXPECT_FALSE(Read(bytes)) << row.what;
        EXPECT_LE(1u, m_oLog.Count(oxLogType_ERROR)) << row.what;
        // The job cursor stays at 1 even when only the tail of the chunk is missing, so a partly
        // read pair is not applied.
        EXPECT_EQ(1u, m_oManager.GetPathfinding()->GetJobCursor()) << row.what;
    }
}

TEST_F(MainManagerChunk, PathfindingChunkVersionZeroRestoresTheJobCursorOnly)
{
    pesManagerPathfinding pathfinding;
    pathfinding.SetCursors(7, 3);
    auto out = NewWriter();
    cbSave save(E_SAVE_VERSION, 0);
    save.SetStream(out);
    {
        // Version 0 is written by hand here: a single u32 for the job cursor and no freight
        // cursor, which is why the freight cursor keeps its earlier 3 after the read.
        cbSerializeTag tag(*out, 0);
        u32 job = 12;
        out->SerializeU32(job);
    }
    auto in = ReaderOf(*out);
    cbSave load(E_SAVE_VERSION, 0);
    load.SetStream(in);
    EXPECT_TRUE(pathfinding.SceneSerialize(*in, load));
    EXPECT_EQ(12u, pathfinding.GetJobCursor());
    EXPECT_EQ(3u, pathfinding.GetFreightCursor());
    // A flag other than 0 leaves the cursors alone, while Reset(0) below clears both.
    EXPECT_TRUE(pathfinding.CanSave(1));
    EXPECT_EQ(12u, pathfinding.GetJobCursor());
    EXPECT_TRUE(pathfinding.Reset(0));
    EXPECT_EQ(0u, pathfinding.GetJobCursor());
    EXPECT_EQ(0u, pathfinding.GetFreightCursor());
}

TEST_F(MainManagerChunk, NewCityAndResetHooksReachTheRulesOnlyWithFlagZero)
{
    const struct
    {
        const char* hook;
        s32 flag;
        // The cursors and the cycle step all start at 7, so one number describes all three: 7 when
        // the hook did not reach the rules, 0 when it did. CanSave is more than a query, since
        // with flag 0 it clears them just as Reset does.
        u32 cursorAfter;
    } rows[] = {{"CanSave", 1, 7}, {"CanSave", 0, 0}, {"Reset", 2, 7}, {"Reset", 0, 0}};
    for (const auto& row : rows)
    {
        m_oManager.GetPathfinding()->SetCursors(7, 7);
        m_oManager.GetLayer()->SetCycleStep(7);
        const bool answer =
            std::string(row.hook) == "CanSave" ? m_oManager.CanSave(row.flag) : m_oManager.Reset(row.flag);
        EXPECT_TRUE(answer) << row.hook << " " << row.flag;
        EXPECT_EQ(row.cursorAfter, m_oManager.GetPathfinding()->GetJobCursor()) << row.hook << " " << row.flag;
        EXPECT_EQ(row.cursorAfter, m_oManager.GetPathfinding()->GetFreightCursor()) << row.hook << " " << row.flag;
        EXPECT_EQ(row.cursorAfter, m_oManager.GetLayer()->GetCycleStep()) << row.hook << " " << row.flag;
    }
}
