// The path-finding rules' manager: the job cursor over roads and the turn's
// steps, the freight cursor over city links, the settings read at Ignite, and
// the cursors' chunk (version 1, version 0 read).
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport/sbSimTestFixture.h"
#include "TestSupport/tfGolden.h"
#include "TestSupport/tfRecordingLog.h"
#include "cbGlobalSettings.h"
#include "cbSave.h"
#include "oxString.h"
#include "pesManagerPathfinding.h"
#include "stConnectorTestKit.h"

// Tests the bookkeeping of the path-finding manager without a city. The cursor tests pass
// callbacks in place of roads and city links and read off which index each step visits. The chunk
// tests send the two cursors through SceneSerialize and back, including chunks it must reject. The
// Ignite tests read the freight settings from a file written for the test. In each fixture the
// manager is made after the base SetUp and released before the base TearDown, and SetCursors(job,
// freight) puts it into a known state.
class PathRulesCursors : public sbSimTest
{
protected:
    // Made once the string table is up.
    void SetUp() override
    {
        sbSimTest::SetUp();
        m_pManager = std::make_unique<pesManagerPathfinding>();
    }
    void TearDown() override
    {
        m_pManager.reset();
        sbSimTest::TearDown();
    }
    // The roads processed by each of `steps` job steps, as "0,1|2|" etc.
    std::string RunJobSteps(u32 steps, u32 roads, u32 stepsPerTurn, const std::vector<bool>& needsSearch)
    {
        std::string out;
        for (u32 k = 0; k < steps; ++k)
        {
            std::string step;
            // The callback's result says whether the road needed a search. True ends the step,
            // while false lets the same step go on to the next road. Roads without an entry in
            // needsSearch count as true.
            m_pManager->AdvanceJobCursor(roads, stepsPerTurn, [&](u32 road) {
                step += (step.empty() ? "" : ",") + std::to_string(road);
                return road < needsSearch.size() ? (bool)needsSearch[road] : true;
            });
            out += step + "|";
        }
        return out;
    }
    // The agent handled by each of `steps` freight steps ('-' for none).
    std::string RunFreightSteps(u32 steps, const std::vector<s32>& isCityLink)
    {
        std::string out;
        for (u32 k = 0; k < steps; ++k)
        {
            // The dash survives when the handler is not called, which makes a step without any
            // sending link visible in the result.
            std::string handled = "-";
            m_pManager->AdvanceFreightCursor(
                (u32)isCityLink.size(),
                [&](u32 agent) { return pesManagerPathfinding::s_SendsFreight(isCityLink[agent]); },
                [&](u32 agent) { handled = std::to_string(agent); });
            out += handled;
        }
        return out;
    }

    std::unique_ptr<pesManagerPathfinding> m_pManager;
};

TEST_F(PathRulesCursors, JobStepsProcessRoadsThenIdleUntilTheTurnEnds)
{
    // With 5 roads and 20 steps per turn, 20 - 5 = 15 steps have no road, and each of them leaves
    // just its bar.
    const std::string idle(15, '|');
    const struct
    {
        const char* name;
        u32 cursor, roads, stepsPerTurn, steps;
        std::vector<bool> needsSearch;
        const char* expected;
        u32 cursorAfter;
    } rows[] = {
        {"5 roads, 20 steps", 0, 5, 20, 21, {}, nullptr, 1},
        {"a road needing no search does not end the step", 0, 3, 20, 2, {false, true, true}, "0,1|2|", 3},
        {"no road needs a search: one pass, then road 0 again", 0, 3, 2, 1, {false, false, false}, "0,1,2,0|", 1},
        {"no road", 4, 0, 20, 1, {}, "|", 4},
        {"a saved cursor in the idle part idles", 7, 5, 20, 1, {}, "|", 8},
        {"a saved cursor beyond both lengths wraps to road 0", 50, 5, 20, 1, {}, "0|", 1},
        {"more roads than steps: wrap at the list's end", 3, 4, 2, 2, {}, "3|0|", 1},
    };
    for (const auto& row : rows)
    {
        m_pManager->SetCursors(row.cursor, 0);
        // The first row leaves its expected text null because it is put together here from the
        // idle string.
        const std::string expected = row.expected ? row.expected : "0|1|2|3|4|" + idle + "0|";
        EXPECT_EQ(expected, RunJobSteps(row.steps, row.roads, row.stepsPerTurn, row.needsSearch)) << row.name;
        EXPECT_EQ(row.cursorAfter, m_pManager->GetJobCursor()) << row.name;
    }
}

TEST_F(PathRulesCursors, IdleStepsAdvanceTheCursorOneByOne)
{
    m_pManager->SetCursors(0, 0);
    std::vector<u32> cursors;
    // The 20th step leaves the cursor at 20, one past the end, and does not wrap it. The 21st step
    // wraps and processes road 0 in one go, so the cursor reads 1 and a reading of 0 never appears
    // between steps.
    for (u32 k = 0; k < 21; ++k)
    {
        m_pManager->AdvanceJobCursor(5, 20, [](u32) { return true; });
        cursors.push_back(m_pManager->GetJobCursor());
    }
    // Roads 0 to 4, then idle from 5 to 19, then road 0 processed at once.
    const std::vector<u32> expected{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 1};
    EXPECT_EQ(expected, cursors);
}

TEST_F(PathRulesCursors, FreightStepsHandleOneCityLinkEach)
{
    const struct
    {
        const char* name;
        u32 cursor;
        std::vector<s32> isCityLink;
        const char* expected;
        // Kinds 1 and 5 send freight; 0, 2 and 3 do not. In the first row the second step starts
        // at 1, passes over it and handles 2, yet the cursor only moves on to 2, so the third step
        // handles 2 again. When nothing can be handled the cursor keeps its value, even one
        // outside an empty list.
        u32 cursorAfter;
    } rows[] = {
        {"values 1, 2, 5 from cursor 0", 0, {1, 2, 5}, "0220", 1},
        {"no agent", 2, {}, "--", 2},
        {"no agent sends freight: the cursor stays", 1, {0, 2, 3}, "--", 1},
        {"a saved cursor beyond the list", 7, {1, 2, 5}, "20", 1},
        {"every agent sends freight", 0, {5, 1}, "010", 1},
    };
    for (const auto& row : rows)
    {
        m_pManager->SetCursors(0, row.cursor);
        // The expected text has one character per step, so its length also sets the number of
        // steps.
        EXPECT_EQ(row.expected, RunFreightSteps((u32)std::string(row.expected).size(), row.isCityLink)) << row.name;
        EXPECT_EQ(row.cursorAfter, m_pManager->GetFreightCursor()) << row.name;
    }
}

TEST_F(PathRulesCursors, SavingOrResettingWithFlagZeroClearsBothCursors)
{
    const struct
    {
        s32 flag;
        bool reset;
        u32 job, freight;
    } rows[] = {{0, false, 0, 0}, {1, false, 7, 3}, {0, true, 0, 0}, {2, true, 7, 3}};
    // CanSave changes state as well as answering: with flag 0 it clears both cursors, just as
    // Reset does. The other flags tried, 1 and 2, keep them, and the call returns true either way.
    for (const auto& row : rows)
    {
        m_pManager->SetCursors(7, 3);
        EXPECT_TRUE(row.reset ? m_pManager->Reset(row.flag) : m_pManager->CanSave(row.flag));
        EXPECT_EQ(row.job, m_pManager->GetJobCursor()) << row.flag << row.reset;
        EXPECT_EQ(row.freight, m_pManager->GetFreightCursor()) << row.flag << row.reset;
    }
}

class PathRulesChunk : public PathRulesCursors
{
protected:
    std::vector<u8> Write(s32 sceneId = 0)
    {
        // Write and Read call the same SceneSerialize; the stream they pass decides the direction.
        // The cbSave needs the stream set before the call.
        auto out = NewWriter();
        cbSave save(E_SAVE_VERSION, sceneId);
        save.SetStream(out);
        EXPECT_TRUE(m_pManager->SceneSerialize(*out, save));
        return BytesOf(*out);
    }
    bool Read(const std::vector<u8>& bytes, s32 sceneId = 0)
    {
        auto in = ReaderOf(bytes.data(), (u32)bytes.size());
        cbSave load(E_SAVE_VERSION, sceneId);
        load.SetStream(in);
        const bool ok = m_pManager->SceneSerialize(*in, load);
        // Success also requires that the stream was read to its end, so a reader that leaves bytes
        // of the chunk behind fails here.
        return ok && in->Tell() == in->GetSize();
    }
    tfRecordingLog m_oLog;
};

TEST_F(PathRulesChunk, VersionOneHoldsBothCursorsByteForByte)
{
    m_pManager->SetCursors(7, 3);
    const std::vector<u8> bytes = Write();
    tfExpectGolden(tfGoldenPath("PluginEngineSim", "pathfinding_chunk_v1.bin"), bytes);
    // Clearing the cursors first makes sure that the 7 and 3 checked below come from the bytes and
    // not from the earlier SetCursors.
    m_pManager->SetCursors(0, 0);
    ASSERT_TRUE(Read(bytes));
    EXPECT_EQ(7u, m_pManager->GetJobCursor());
    EXPECT_EQ(3u, m_pManager->GetFreightCursor());
    EXPECT_EQ(bytes, Write());
}

TEST_F(PathRulesChunk, VersionZeroRestoresTheJobCursorOnly)
{
    auto out = NewWriter();
    {
        // The inner scope destroys the tag before the bytes are taken from the stream.
        cbSerializeTag tag(*out, 0);
        u32 job = 7;
        out->SerializeU32(job);
    }
    // A freight cursor of 4 rather than 0 lets the test tell a cursor left alone from one that was
    // cleared.
    m_pManager->SetCursors(1, 4);
    ASSERT_TRUE(Read(BytesOf(*out)));
    EXPECT_EQ(7u, m_pManager->GetJobCursor());
    EXPECT_EQ(4u, m_pManager->GetFreightCursor());
    EXPECT_EQ(0u, m_oLog.Count(oxLogType_ERROR));
}

TEST_F(PathRulesChunk, ShortOrNewerChunksAreReportedAndLeaveTheCursors)
{
    m_pManager->SetCursors(7, 3);
    std::vector<u8> good = Write();
    const struct
    {
        const char* name;
        u16 version;
        // Payload in bytes. Version 1 needs 8 for its two cursors and gets 4, and version 0 needs
        // 4 and gets none. Version 2 has room for two cursors but is refused for its number.
        u32 payload;
    } rows[] = {{"version 1 with one cursor", 1, 4}, {"version 0 without a cursor", 0, 0}, {"version 2", 2, 8}};
    for (const auto& row : rows)
    {
        auto out = NewWriter();
        {
            cbSerializeTag tag(*out, row.version);
            for (u32 i = 0; i < row.payload; ++i)
            {
                // A cursor read from this filler would be 0x11111111, which cannot be confused
                // with the 5 and 6 set below.
                u8 byte = 0x11;
                out->SerializeU8(byte);
            }
        }
        m_oLog.Clear();
        m_pManager->SetCursors(5, 6);
        EXPECT_FALSE(Read(BytesOf(*out))) << row.name;
        // In the first row the job cursor could be read in full and only the freight cursor is
        // missing. The job cursor must still stay at 5, so nothing may be taken over until the
        // whole chunk has been read.
        EXPECT_EQ(5u, m_pManager->GetJobCursor()) << row.name;
        EXPECT_EQ(6u, m_pManager->GetFreightCursor()) << row.name;
        EXPECT_EQ(1u, m_oLog.CountFrom(oxLogType_ERROR, "PluginEngineSim")) << row.name;
    }
    // Another scene writes and reads the tag alone.
    m_pManager->SetCursors(7, 3);
    const std::vector<u8> other = Write(2);
    // The chunk of scene 2 lacks the cursors, yet reading it back succeeds and leaves the
    // manager's own values in place.
    EXPECT_LT(other.size(), good.size());
    m_pManager->SetCursors(1, 1);
    EXPECT_TRUE(Read(other, 2));
    EXPECT_EQ(1u, m_pManager->GetJobCursor());
}

// Ignite on the connector tests' track manager (vehicle types Car, Bus and
// Pedestrian), with global settings read from a file.
class PathRulesIgnite : public stConnectorTest
{
protected:
    void SetUp() override
    {
        stConnectorTest::SetUp();
        m_pManager = std::make_unique<pesManagerPathfinding>();
    }
    void TearDown() override
    {
        // The settings are a global instance, so they are destroyed after each test; otherwise the
        // values of one test would reach the next.
        m_pManager.reset();
        cbGlobalSettings::Destroy();
        stConnectorTest::TearDown();
    }
    void Settings(const char* body)
    {
        const std::string path = std::string(std::getenv("HOME")) + "/PathRulesSettings.cfg";
        FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        const std::string text = std::string("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n") + body;
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
        // The instance has to exist before the file can be loaded into it, and a test calls this
        // helper before Ignite, which looks the values up.
        ASSERT_TRUE(cbGlobalSettings::Create());
        ASSERT_TRUE(cbGlobalSettings::s_GetInstance()->SerializeFile(path.c_str(), true));
    }
    std::unique_ptr<pesManagerPathfinding> m_pManager;
};

TEST_F(PathRulesIgnite, MissingSettingsTakeTheirDefaultsAndAreAdded)
{
    // The file is valid but holds no FreightPath element, so every freight setting has to fall
    // back to its default.
    Settings("<Other Type=\"u32\">1</Other>\n");
    ASSERT_TRUE(m_pManager->Init());
    // Non-zero cursors make it visible that Ignite clears both of them.
    m_pManager->SetCursors(7, 3);
    m_Log.Clear();
    EXPECT_TRUE(m_pManager->Ignite(cmIgniteContext()));
    EXPECT_EQ(0u, m_pManager->GetJobCursor());
    EXPECT_EQ(0u, m_pManager->GetFreightCursor());
    // One flag for each of the three vehicle types of these tracks, none of them set yet.
    EXPECT_EQ(std::vector<bool>(3, false), m_pManager->GetVehiclesUsed());
    EXPECT_EQ(30u, m_pManager->GetMaxPathPerCollect());
    EXPECT_EQ(15u, m_pManager->GetMinTurnCountBeforeUpdate());
    EXPECT_FLOAT_EQ(0.1f, m_pManager->GetPathComputedRatio());
    EXPECT_STREQ("LFRE_0", m_pManager->GetFreightLayer().c_str());
    // These tracks know no freight truck: reported by the track manager.
    EXPECT_EQ(strTrackManager::E_NO_VEHICLE, m_pManager->GetFreightVehicleType());
    EXPECT_EQ(1u, m_Log.Count(oxLogType_ERROR, "Unknown vehicle <FreightTruck>, check Tags.cfg"));
    // Ignite also puts the defaults it used into the settings, so a lookup by path now finds
    // values that the file did not contain.
    cbGlobalSettings* settings = cbGlobalSettings::s_GetInstance();
    oxString text;
    ASSERT_TRUE(settings->GetString("FreightPath/VehicleMode", text));
    EXPECT_STREQ("FreightTruck", text.c_str());
    ASSERT_TRUE(settings->GetString("FreightPath/FreightLayer", text));
    EXPECT_STREQ("LFRE_0", text.c_str());
    u32 count = 0;
    EXPECT_TRUE(settings->GetInt("FreightPath/MaxPathPerCollect", count));
    EXPECT_EQ(30u, count);
    EXPECT_TRUE(settings->GetInt("FreightPath/MinTurnCountBeforeUpdate", count));
    EXPECT_EQ(15u, count);
    f32 ratio = 0.0f;
    EXPECT_TRUE(settings->GetFloat("FreightPath/PathComputedRatio", ratio));
    EXPECT_FLOAT_EQ(0.1f, ratio);
    EXPECT_TRUE(m_pManager->Exit());
}

TEST_F(PathRulesIgnite, ConfiguredSettingsAreRead)
{
    // Each value differs from its default (30, 15, 0.1, LFRE_0, FreightTruck), so a setting that
    // was not read would show. Bus is a vehicle these tracks know, which is why the log is
    // expected to stay free of errors.
    Settings("<FreightPath><VehicleMode Type=\"oxString\">Bus</VehicleMode>"
             "<FreightLayer Type=\"oxString\">LFRE_1</FreightLayer>"
             "<MaxPathPerCollect Type=\"u32\">12</MaxPathPerCollect>"
             "<MinTurnCountBeforeUpdate Type=\"u32\">4</MinTurnCountBeforeUpdate>"
             "<PathComputedRatio Type=\"f32\">0.5</PathComputedRatio></FreightPath>\n");
    ASSERT_TRUE(m_pManager->Init());
    m_Log.Clear();
    EXPECT_TRUE(m_pManager->Ignite(cmIgniteContext()));
    EXPECT_EQ(m_pTracks->GetVehicleTypeId("Bus", false), m_pManager->GetFreightVehicleType());
    EXPECT_NE(strTrackManager::E_NO_VEHICLE, m_pManager->GetFreightVehicleType());
    EXPECT_STREQ("LFRE_1", m_pManager->GetFreightLayer().c_str());
    EXPECT_EQ(12u, m_pManager->GetMaxPathPerCollect());
    EXPECT_EQ(4u, m_pManager->GetMinTurnCountBeforeUpdate());
    EXPECT_FLOAT_EQ(0.5f, m_pManager->GetPathComputedRatio());
    EXPECT_EQ(0u, m_Log.Count(oxLogType_WARNING) + m_Log.Count(oxLogType_ERROR));
    EXPECT_TRUE(m_pManager->Exit());
}
