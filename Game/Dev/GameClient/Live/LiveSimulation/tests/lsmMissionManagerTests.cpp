// The mission manager with its mission database over mission files the tests write: queued
// missions entering the two lists by view state, suspension and resumption, flushes by filter,
// and the scene chunk with its per-mission chunks, read from hand-made and golden bytes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport/sbChunkBytes.h"
#include "TestSupport/tfGolden.h"
#include "cbSave.h"
#include "lsmDBMission.h"
#include "lsmLiveSimulationWorld.h"
#include "lsmMission.h"
#include "lsmMissionDefinition.h"
#include "lsmMissionManager.h"

namespace lsmMissionTests
{
// Read after a chunk: the reader must leave the stream right after it.
constexpr u32 kMissionMarker = 0xC0FFEE22u;
constexpr s32 kSaveVersion = 1;

// Named as the manager, so that its cases are the manager's suite.
class lsmMissionManager : public lsmLiveSimulationWorld
{
protected:
    void SetUp() override
    {
        lsmLiveSimulationWorld::SetUp();
        if (HasFatalFailure())
            return;
        // name, statetypes, filter, scene
        const char* const files[][4] = {
            {"tutoroad", "PLAY", "tuto_abc;intro", "GAME"},
            {"harbour", "PLAY;VISIT", "", "GAME"},
            {"visit", "visit", "abcd", "GAME"},
            {"menu", "SCREENGENERIC", "other", ""},
            {"nowhere", "", "abc", "0"},
        };
        for (const auto& file : files)
            Write(Path(file[0]), std::string("<mission><statetypes>") + file[1] + "</statetypes><filter>" + file[2] +
                                     "</filter>" + (*file[3] ? std::string("<scene>") + file[3] + "</scene>" : "") +
                                     "<bloc><type>OBJECTIVE</type></bloc></mission>");
        Start(m_Missions);
        m_Missions.OnNotify(2, 0, (void*)(intptr_t)11);
        m_Log.Clear();
    }
    void TearDown() override
    {
        m_Missions.Stop();
        m_Missions.Exit();
        lsmLiveSimulationWorld::TearDown();
    }
    static std::string Path(const char* name) { return std::string("data/design/mission/") + name + ".mission"; }
    lsmMission* Queue(const char* name, const char* text = "")
    {
        return lsmMission::s_Create(Path(name).c_str(), text);
    }
    // The short names of a list's missions (or of the queue), in order.
    static std::vector<std::string> Names(const std::vector<lsmMission*>& list)
    {
        std::vector<std::string> out;
        for (const lsmMission* mission : list)
        {
            const std::string name = mission->GetDefinition()->GetName().c_str();
            out.push_back(name.substr(name.rfind('/') + 1));
        }
        return out;
    }
    std::vector<std::string> List(u32 index) const { return Names((*m_Missions.GetMissions())[index]); }
    std::vector<std::string> Queued() const { return Names(*lsmMission::s_GetQueue()); }

    std::vector<u8> Save(s32 headerId, bool fromViewState = false)
    {
        cbSave save(kSaveVersion, headerId);
        save.SetFromViewState(fromViewState);
        auto out = sbNewWriter();
        EXPECT_TRUE(m_Missions.SceneSerialize(*out, save));
        return sbBytesOf(*out);
    }
    // Reads the bytes (followed by the marker) into the manager; the marker must follow.
    void Load(const std::vector<u8>& chunk, bool fromViewState = false)
    {
        std::vector<u8> bytes = chunk;
        const u8* marker = reinterpret_cast<const u8*>(&kMissionMarker);
        bytes.insert(bytes.end(), marker, marker + sizeof(kMissionMarker));
        auto in = sbReaderOf(bytes.data(), (u32)bytes.size());
        cbSave save(kSaveVersion, 0);
        save.SetFromViewState(fromViewState);
        EXPECT_TRUE(m_Missions.SceneSerialize(*in, save));
        u32 after = 0;
        in->SerializeU32(after);
        EXPECT_EQ(kMissionMarker, after) << "the stream is not right after the chunk";
    }
    // A per-mission chunk as a save holds it: the names, then the mission's own chunk with the
    // file version (1, these files give none) and its single objective's state and status
    // (fresh: not started, starting; checked once: realised, running).
    static void PutMission(oxStreamIO& out, u16 version, const char* name, const char* text, bool checked = false)
    {
        cbSerializeTag tag(out, version);
        sbPutText(out, (std::string("data/design/mission/") + name).c_str());
        if (version >= 2)
            sbPutText(out, text);
        cbSerializeTag own(out, 1);
        sbPut<u32>(out, 1u);
        cbSerializeTag objective(out, 2);
        sbPut<u32>(out, checked ? 2u : 0u);
        sbPut<u32>(out, checked ? 2u : 1u);
    }

    ::lsmMissionManager m_Missions;
};

TEST_F(lsmMissionManager, QueuedMissionsEnterTheListOfTheirState)
{
    const struct
    {
        s32 m_iState;
        std::vector<std::string> m_vRunning;
        std::vector<std::string> m_vSuspended;
    } rows[] = {
        {0, {"tutoroad", "harbour"}, {"visit", "menu"}},
        {1, {"menu"}, {"tutoroad", "harbour", "visit"}},
        {9, {"harbour", "visit"}, {"tutoroad", "menu"}},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_iState);
        m_Missions.Flush("");
        ms_iViewState = row.m_iState;
        for (const char* name : {"tutoroad", "harbour", "visit", "menu"})
            ASSERT_NE(nullptr, Queue(name));
        EXPECT_EQ(4u, lsmMission::s_GetQueue()->size());
        Frame();
        EXPECT_TRUE(lsmMission::s_GetQueue()->empty());
        EXPECT_EQ(row.m_vRunning, List(0));
        EXPECT_EQ(row.m_vSuspended, List(1));
        for (const std::vector<lsmMission*>& list : *m_Missions.GetMissions())
            for (const lsmMission* mission : list)
                EXPECT_FALSE(mission->IsQueued());
    }
}

// A definition has one mission: queuing it again, queued or listed, renames that mission.
TEST_F(lsmMissionManager, QueuingADefinitionAgainRenamesItsMission)
{
    lsmMission* first = Queue("harbour", "first");
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(first, Queue("harbour", "second"));
    EXPECT_STREQ("second", first->GetName().c_str());
    Frame();
    EXPECT_EQ(first, Queue("harbour", "third"));
    EXPECT_STREQ("third", first->GetName().c_str());
    EXPECT_TRUE(lsmMission::s_GetQueue()->empty());
    EXPECT_EQ(nullptr, Queue("missing"));
    for (const char* name : {"../outside.mission", "/abs/x.mission"})
    {
        SCOPED_TRACE(name);
        m_Log.Clear();
        EXPECT_EQ(nullptr, lsmMission::s_Create(name, ""));
        EXPECT_EQ(1u, m_Log.CountFrom(oxLogType_ERROR, "LIVE"));
    }
}

TEST_F(lsmMissionManager, LeavingAStateSuspendsAndOnlyPlayOrScreenGenericResume)
{
    for (const char* name : {"tutoroad", "harbour", "visit"})
        Queue(name);
    Frame();
    ASSERT_EQ((std::vector<std::string>{"tutoroad", "harbour"}), List(0));
    const struct
    {
        const char* m_pName;
        s32 m_iEntered;
        bool m_bBlocked;
        std::vector<std::string> m_vRunning;
    } rows[] = {
        {"to the building editor", 2, true, {}},
        {"to a visit", 9, true, {}},
        {"to the generic screen", 1, false, {}},
        {"back to play", 0, false, {"tutoroad", "harbour"}},
    };
    s32 from = 0;
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_pName);
        m_Missions.OnNotify(1, from, (void*)(intptr_t)row.m_iEntered);
        EXPECT_TRUE(m_Missions.IsProcessBlocked());
        EXPECT_TRUE(List(0).empty());
        ms_iViewState = row.m_iEntered;
        m_Missions.OnNotify(2, row.m_iEntered, (void*)(intptr_t)from);
        EXPECT_EQ(row.m_bBlocked, m_Missions.IsProcessBlocked());
        EXPECT_EQ(row.m_vRunning, List(0));
        EXPECT_EQ(3u, List(0).size() + List(1).size());
        from = row.m_iEntered;
    }
    // Leaving and entering the same state keeps the lists.
    m_Missions.OnNotify(1, 0, (void*)(intptr_t)0);
    m_Missions.OnNotify(2, 0, (void*)(intptr_t)0);
    EXPECT_EQ((std::vector<std::string>{"tutoroad", "harbour"}), List(0));
    m_Missions.OnNotify(10, 3, nullptr);
    EXPECT_EQ(1u, m_Missions.GetTurnFlag());
    EXPECT_EQ(0u, m_Log.CountAsserts());
}

// missionFlush: the lists first, then the queue, with the same text.
TEST_F(lsmMissionManager, AFlushRemovesTheMissionsItsTextSelects)
{
    const struct
    {
        const char* m_pText;
        std::vector<std::string> m_vRunning;
        std::vector<std::string> m_vSuspended;
        std::vector<std::string> m_vQueued;
    } rows[] = {
        {"", {}, {}, {}},
        {"abc", {"harbour"}, {"menu"}, {}},
        {"tuto", {"harbour"}, {"visit", "menu"}, {"nowhere"}},
        {"nothing", {"tutoroad", "harbour"}, {"visit", "menu"}, {"nowhere"}},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_pText);
        m_Missions.Flush("");
        lsmMission::s_DestroyAll("");
        for (const char* name : {"tutoroad", "harbour", "visit", "menu"})
            Queue(name);
        Frame();
        Queue("nowhere");
        m_Missions.Flush(row.m_pText);
        lsmMission::s_DestroyAll(row.m_pText);
        EXPECT_EQ(row.m_vRunning, List(0));
        EXPECT_EQ(row.m_vSuspended, List(1));
        EXPECT_EQ(row.m_vQueued, Queued());
    }
}

TEST_F(lsmMissionManager, NotificationsWithoutTheConnectionAreReported)
{
    m_Missions.Stop();
    m_Log.Clear();
    m_Missions.OnNotify(1, 0, nullptr);
    m_Missions.OnNotify(2, 0, nullptr);
    EXPECT_EQ(2u, m_Log.CountIf([](const tfRecordingLog::Record& r) {
        return r.m_iType == oxLogType_ASSERT && r.m_sModule == "LIVE" &&
               r.m_sCondition == "m_oProcessConnection.connected()" && r.m_sText == "Corruption!";
    }));
    cmIgniteContext context;
    context.m_pFirstSignal = &m_Process;
    m_Missions.Ignite(context);
}

TEST_F(lsmMissionManager, AChunkWithoutMissionsHoldsTheCountOnly)
{
    const std::vector<u8> bytes = Save(0);
    EXPECT_EQ(sbChunkBytes(1, [](oxStreamIO& out) { sbPut<u32>(out, 0u); }), bytes);
    tfExpectGolden(tfGoldenPath("LiveSimulation", "mission_chunk_empty.bin"), bytes);
    Load(bytes);
    EXPECT_TRUE(Queued().empty());
}

// Only the missions of the save's scene are written; the default scene is the one of header 5.
TEST_F(lsmMissionManager, MissionsAreWrittenForTheirScene)
{
    ms_iViewState = 1;
    for (const char* name : {"harbour", "menu"})
        Queue(name, name);
    Frame();
    const struct
    {
        s32 m_iHeaderId;
        const char* m_pWritten;
    } rows[] = {{0, "harbour"}, {5, "menu"}, {1, nullptr}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_iHeaderId);
        const std::vector<u8> expected = sbChunkBytes(1, [&row](oxStreamIO& out) {
            sbPut<u32>(out, row.m_pWritten ? 1u : 0u);
            if (row.m_pWritten)
                // The mission of the current state was checked by the frame.
                PutMission(out, 2, row.m_pWritten, row.m_pWritten, std::string(row.m_pWritten) == "menu");
        });
        EXPECT_EQ(expected, Save(row.m_iHeaderId));
    }
    // A save made from a view state holds the count only.
    EXPECT_EQ(sbChunkBytes(1, [](oxStreamIO& out) { sbPut<u32>(out, 1u); }), Save(0, true));
}

// The golden holds a chunk of version 1 (an older save, without text) and one of version 2.
TEST_F(lsmMissionManager, SavedMissionsAreQueuedAgainWithTheirText)
{
    const std::vector<u8> bytes = sbChunkBytes(1, [](oxStreamIO& out) {
        sbPut<u32>(out, 2u);
        PutMission(out, 1, "tutoroad", "");
        PutMission(out, 2, "harbour", "night shift");
    });
    tfExpectGolden(tfGoldenPath("LiveSimulation", "mission_chunk_v1.bin"), bytes);
    std::vector<u8> golden;
    ASSERT_TRUE(tfReadGolden(tfGoldenPath("LiveSimulation", "mission_chunk_v1.bin"), golden));
    Load(golden);
    ASSERT_EQ((std::vector<std::string>{"tutoroad", "harbour"}), Queued());
    EXPECT_STREQ("", (*lsmMission::s_GetQueue())[0]->GetName().c_str());
    EXPECT_STREQ("night shift", (*lsmMission::s_GetQueue())[1]->GetName().c_str());
    // The live controller reads its chunk twice: the missions are found again.
    Load(golden);
    EXPECT_EQ(2u, lsmMission::s_GetQueue()->size());
    Frame();
    Load(golden);
    EXPECT_TRUE(Queued().empty());
    EXPECT_EQ(2u, List(0).size() + List(1).size());
    // Written back, the older mission gets a chunk of version 2 with its empty text; the last
    // load put back the saved (fresh) objective states over those the frame had checked.
    const std::vector<u8> written = sbChunkBytes(1, [](oxStreamIO& out) {
        sbPut<u32>(out, 2u);
        PutMission(out, 2, "tutoroad", "");
        PutMission(out, 2, "harbour", "night shift");
    });
    EXPECT_EQ(written, Save(0));
    EXPECT_EQ(0u, m_Log.CountTypes(oxLogType_ERROR | oxLogType_ASSERT));
}

TEST_F(lsmMissionManager, AMissingDefinitionIsReportedAndTheNextMissionRead)
{
    Load(sbChunkBytes(1, [](oxStreamIO& out) {
        sbPut<u32>(out, 3u);
        PutMission(out, 2, "gone", "a");
        PutMission(out, 2, "../../../../outside", "b");
        PutMission(out, 2, "harbour", "c");
    }));
    EXPECT_EQ(std::vector<std::string>{"harbour"}, Queued());
    EXPECT_EQ(1u, m_Log.Count(oxLogType_ERROR, "[lsmMissionManager] Unable to resolve mission prototype "
                                               "\"data/design/mission/gone.mission\"."));
    EXPECT_EQ(1u, m_Log.Count(oxLogType_ERROR, "[lsmMissionManager] Unable to resolve mission prototype "
                                               "\"data/design/mission/../../../../outside.mission\"."));
    EXPECT_EQ(2u, m_Log.Count(oxLogType_ERROR, "[lsmMissionManager] Mission serialization has failed."));
}

// A count read from the file is checked against the bytes of the chunk before anything is made.
TEST_F(lsmMissionManager, ACountLargerThanTheChunkIsRefused)
{
    const struct
    {
        const char* m_pName;
        u32 m_uCount;
        u32 m_uPadding;
    } rows[] = {{"ten thousand in forty bytes", 10000u, 36u}, {"all ones", 0xFFFFFFFFu, 0u}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_pName);
        m_Log.Clear();
        Load(sbChunkBytes(1, [&row](oxStreamIO& out) {
            sbPut<u32>(out, row.m_uCount);
            for (u32 i = 0; i < row.m_uPadding; ++i)
                sbPut<u8>(out, 0x11);
        }));
        EXPECT_TRUE(Queued().empty());
        EXPECT_EQ(1u, m_Log.CountFrom(oxLogType_ERROR, "LIVE"));
        EXPECT_EQ(1u, m_Log.CountIf([](const tfRecordingLog::Record& r) {
            return r.m_sText.find("missions cannot fit in the") != std::string::npos;
        }));
    }
}

// From a view state only the count is kept; the rest of the chunk is not read.
TEST_F(lsmMissionManager, AViewStateArchiveReadsTheCountOnly)
{
    Load(sbChunkBytes(1,
                      [](oxStreamIO& out) {
                          sbPut<u32>(out, 1u);
                          PutMission(out, 2, "harbour", "c");
                      }),
         true);
    EXPECT_TRUE(Queued().empty());
}

TEST_F(lsmMissionManager, DefinitionsParseTheirStatesAndValues)
{
    const struct
    {
        const char* m_pStates;
        std::vector<s32> m_vStates;
        size_t m_uErrors;
    } rows[] = {
        {"play; visit", {0, 9}, 0},
        {"PLAY/PLAY", {0, 0}, 0},
        {"unknown,PLAY", {0}, 1},
        {"2", {2}, 0},
        {"", {}, 0},
        {"avatar:loading.menuloadsave", {8, 11, 13}, 0},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_pStates);
        m_Log.Clear();
        Write("data/design/mission/parse.mission",
              std::string("<mission><statetypes>") + row.m_pStates + "</statetypes></mission>");
        const lsmMissionDefinitionPtr definition =
            lsmDBMission::s_GetInstance()->Resolve("data/design/mission/parse.mission");
        ASSERT_NE(nullptr, definition);
        EXPECT_EQ(row.m_vStates,
                  std::vector<s32>(definition->GetStateTypes().begin(), definition->GetStateTypes().end()));
        // A word that is no view state is reported and dropped.
        EXPECT_EQ(row.m_uErrors, m_Log.CountTypes(oxLogType_ERROR | oxLogType_ERROR_BUILD));
        cbXMLBank::s_GetInstance()->Clear();
    }
    m_Log.Clear();
    Write("data/design/mission/full.mission", "<mission><synchronisation>TURN_BASED</synchronisation><period>2.5"
                                              "</period><scene>AVATAREDITOR</scene><version>7</version></mission>");
    const lsmMissionDefinitionPtr full = lsmDBMission::s_GetInstance()->Resolve("data/design/mission/full.mission");
    ASSERT_NE(nullptr, full);
    EXPECT_EQ("data/design/mission/full", std::string(full->GetName().c_str()));
    EXPECT_EQ(lsmEMissionSynchronisation_TURN_BASED, full->GetSynchronisation());
    EXPECT_EQ(2.5f, full->GetPeriod());
    EXPECT_EQ(sbESceneType_AVATAREDITOR, full->GetScene());
    EXPECT_EQ(7u, full->GetVersion());
    Write("data/design/mission/empty.mission", "<mission/>");
    const lsmMissionDefinitionPtr empty = lsmDBMission::s_GetInstance()->Resolve("data/design/mission/empty.mission");
    ASSERT_NE(nullptr, empty);
    EXPECT_EQ(lsmEMissionSynchronisation_TIME_BASED, empty->GetSynchronisation());
    EXPECT_EQ(10.0f, empty->GetPeriod());
    EXPECT_EQ(sbESceneType_COUNT, empty->GetScene());
    EXPECT_EQ(1u, empty->GetVersion());
    EXPECT_EQ(0u, m_Log.CountTypes(oxLogType_ERROR | oxLogType_ERROR_BUILD));
    Write("data/design/mission/wrong.mission", "<quest/>");
    EXPECT_EQ(nullptr, lsmDBMission::s_GetInstance()->Resolve("data/design/mission/wrong.mission"));
    // A file of the data: Errors, never an end of the game.
    EXPECT_EQ(1u,
              m_Log.Count(oxLogType_ERROR, "[lsmMissionDefinition] SerializeXML : cannot find <mission> root node."));
    EXPECT_EQ(1u, m_Log.Count(oxLogType_ERROR, "[lsmDBMission] Resolve : mission file seems corrupted."));
    EXPECT_EQ(0u, m_Log.Count(oxLogType_ERROR_BUILD));
}

TEST_F(lsmMissionManager, WithoutTheManagerNothingIsQueued)
{
    m_Missions.Stop();
    m_Missions.Exit();
    EXPECT_EQ(nullptr, lsmMission::s_GetQueue());
    EXPECT_EQ(nullptr, m_Missions.GetMissions());
    EXPECT_EQ(nullptr, lsmMission::s_Create(Path("harbour").c_str(), ""));
    Start(m_Missions);
    EXPECT_NE(nullptr, Queue("harbour"));
}
} // namespace lsmMissionTests
