// Running missions with the mission manager, its database and the Lua state: renaming, the checks
// of time- and turn-based missions, an undefined synchronisation, the saved chunk with its
// version check, destruction by filter, the Lua table with its reference, and the manager's
// frame handler advancing the running list only.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "LuaPlus.h"
#include "TestSupport/sbChunkBytes.h"
#include "cbXMLBank.h"
#include "cglTimeDesc.h"
#include "lenEBlocStatus.h"
#include "lsmBlocDefinition_Objective.h"
#include "lsmBloc_Objective.h"
#include "lsmDBMission.h"
#include "lsmLiveSimulationWorld.h"
#include "lsmMission.h"
#include "lsmMissionDefinition.h"
#include "lsmMissionManager.h"
#include "oxLog.h"
#include "vbEStateType.h"

namespace lsmRunningMissionTests
{
// Placed directly behind a saved chunk to show where the stream stands once the chunk has been
// skipped.
constexpr u32 kMarker = 0xC0FFEE33u;

// Gives each test a started mission manager in PLAY, a global mission table in Lua and helpers
// that write mission files and count their checks.
class RunningMission : public lsmLiveSimulationWorld
{
protected:
    void SetUp() override
    {
        lsmLiveSimulationWorld::SetUp();
        if (HasFatalFailure())
            return;
        // Missions look up names they lack in this global table. The greeting is there only to be
        // found through a mission's own table.
        ASSERT_TRUE(Lua("mission = { greeting = 'hello' }"));
        Start(m_Missions);
        // PLAY entered: the frame step runs.
        m_Missions.OnNotify(2, 0, (void*)(intptr_t)11);
        m_Log.Clear();
    }
    void TearDown() override
    {
        // The manager is stopped and exited before the world whose Lua state its missions use.
        m_Missions.Stop();
        m_Missions.Exit();
        lsmLiveSimulationWorld::TearDown();
    }
    static std::string Path(const char* name) { return std::string("data/design/mission/") + name + ".mission"; }
    // A mission file whose root objective counts its checks in the mission's table and is
    // never met.
    static void WriteCounting(const char* name, const std::string& settings)
    {
        // The settings go in front of the root bloc. The first check finds checks as nil, which
        // the script takes as 0. It returns false each time, so the objective is never met and the
        // count can keep growing.
        Write(Path(name), "<mission>" + settings +
                              "<bloc><type>OBJECTIVE</type><fncheck><![CDATA[ checks = (checks or 0) + 1 "
                              "return false ]]></fncheck></bloc></mission>");
    }
    // The checks counted in the mission's table.
    static int Checks(const lsmMission* mission)
    {
        // The field is nil until the first check has run, which counts as 0.
        const LuaPlus::LuaObject checks = mission->GetLuaObject()->GetByName("checks");
        return checks.IsNumber() ? checks.GetInteger() : 0;
    }
    static cglTimeDesc LiveDelta(f32 delta)
    {
        cglTimeDesc time;
        // Fills only raster slot 2, the one that time-based missions count their period with.
        time.m_fRasterDelta[2] = delta;
        return time;
    }
    // Counts errors, build errors and assertions together since the log was last cleared.
    size_t Errors() const { return m_Log.CountTypes(oxLogType_ERROR | oxLogType_ERROR_BUILD | oxLogType_ASSERT); }

    ::lsmMissionManager m_Missions;
};

TEST_F(RunningMission, CreatingAMissionOfARunningDefinitionRenamesIt)
{
    WriteCounting("a", "");
    lsmMission* first = lsmMission::s_Create(Path("a").c_str(), "one");
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(clSimpleton::EState_STAGE2, first->GetInternalState());
    // A definition has at most one living mission, so a second create returns the first object and
    // only gives it the new name.
    EXPECT_EQ(first, lsmMission::s_Create(Path("a").c_str(), "two"));
    EXPECT_STREQ("two", first->GetName().c_str());
    // Out of the queue and into the running list, it is still found.
    Frame();
    EXPECT_TRUE(lsmMission::s_GetQueue()->empty());
    // The search has to cover the manager's lists as well as the queue, since the frame has just
    // moved the mission from one to the other.
    EXPECT_EQ(first, lsmMission::s_Create(Path("a").c_str(), "three"));
    EXPECT_STREQ("three", first->GetName().c_str());
    EXPECT_EQ(0u, Errors());
}

TEST_F(RunningMission, ATimeBasedMissionIsCheckedOncePerPeriodOfLiveTime)
{
    WriteCounting("timed", "<synchronisation>TIME_BASED</synchronisation><period>10</period>");
    lsmMission* mission = lsmMission::s_Create(Path("timed").c_str(), "");
    ASSERT_NE(nullptr, mission);
    // The timer starts at zero, so the first update checks at once instead of waiting a whole
    // period.
    EXPECT_FLOAT_EQ(0.0f, mission->GetTimer());
    std::vector<int> checkedAt;
    int last = 0;
    // 205 updates of 0.1 s reach just past the check at update 200, and the next one would fall
    // near 300.
    for (int update = 1; update <= 205; ++update)
    {
        EXPECT_EQ(lenEBlocStatus_RUNNING, mission->Update(LiveDelta(0.1f), false));
        if (update == 1)
        {
            // The step takes the timer from 0 to -0.1, which triggers the check, and the period of
            // 10 is added: 9.9 remains.
            EXPECT_NEAR(9.9f, mission->GetTimer(), 1e-5f);
        }
        // Notes the number of each update in which the count changed, which gives the moments of
        // the checks and not just their total.
        if (Checks(mission) != last)
            checkedAt.push_back(update);
        last = Checks(mission);
    }
    // The first update checks; then one period of 0.1 s steps: in 32-bit floats the hundredth
    // step of 0.1 brings 9.9 to zero or below, and the overshoot is carried into the next period.
    EXPECT_EQ((std::vector<int>{1, 100, 200}), checkedAt);
    EXPECT_EQ(0u, Errors());
}

TEST_F(RunningMission, ATurnBasedMissionIsCheckedOnlyOnTurns)
{
    // The tiny period is a trap: each update passes 50 s, so a mission that looked at the time
    // would be checked in every update. Only the three turns may count.
    WriteCounting("turns", "<synchronisation>TURN_BASED</synchronisation><period>0.001</period>");
    lsmMission* mission = lsmMission::s_Create(Path("turns").c_str(), "");
    ASSERT_NE(nullptr, mission);
    const bool turns[] = {false, true, false, false, true, true};
    std::vector<int> counts;
    for (bool turn : turns)
    {
        mission->Update(LiveDelta(50.0f), turn);
        counts.push_back(Checks(mission));
    }
    EXPECT_EQ((std::vector<int>{0, 1, 1, 1, 2, 3}), counts);
}

TEST_F(RunningMission, AnUndefinedSynchronisationIsReportedAndDoneWithoutChecks)
{
    // The value is given as the number 2, which is neither of the two modes.
    WriteCounting("odd", "<synchronisation>2</synchronisation>");
    lsmMission* mission = lsmMission::s_Create(Path("odd").c_str(), "");
    ASSERT_NE(nullptr, mission);
    // The mission ends as done although its objective can never be met and a turn was passed. The
    // objective is not even started, as the state checked below shows.
    EXPECT_EQ(lenEBlocStatus_DONE, mission->Update(LiveDelta(1.0f), true));
    EXPECT_EQ(1u, m_Log.Count(oxLogType_ERROR, "[lsmMission] Synchronisation mode is undefined : 2 (0x00000002)"));
    EXPECT_EQ(0, Checks(mission));
    EXPECT_EQ(lsmBloc_Objective::E_STATE_NOT_STARTED, mission->GetObjective()->GetObjectiveState());
}

TEST_F(RunningMission, TheSavedChunkRoundTripsAndAnotherVersionIsSkipped)
{
    // The first child can be met and the second cannot, so the AND_S root stays pending. That
    // gives a state partway through, which differs from a fresh mission.
    Write(Path("saved"), "<mission><version>3</version><synchronisation>TURN_BASED</synchronisation>"
                         "<bloc><type>OBJECTIVE</type><realisation>AND_S</realisation>"
                         "<bloc><type>OBJECTIVE</type><fncheck>return true</fncheck></bloc>"
                         "<bloc><type>OBJECTIVE</type><fncheck>return false</fncheck></bloc></bloc></mission>");
    lsmMission* mission = lsmMission::s_Create(Path("saved").c_str(), "");
    ASSERT_NE(nullptr, mission);
    mission->Update(LiveDelta(0.0f), true);
    mission->Update(LiveDelta(0.0f), true);
    auto out = sbNewWriter();
    ASSERT_TRUE(mission->Serialize(*out));
    const std::vector<u8> bytes = sbBytesOf(*out);
    // Destroyed first, because creating a mission of the same definition would otherwise return
    // this one with its state.
    lsmMission::s_Destroy(mission);

    // A fresh mission of the same file reads the state back and writes the same bytes.
    mission = lsmMission::s_Create(Path("saved").c_str(), "");
    ASSERT_NE(nullptr, mission);
    EXPECT_EQ(lsmBloc_Objective::E_STATE_NOT_STARTED, mission->GetObjective()->GetObjectiveState());
    {
        auto in = sbReaderOf(bytes.data(), (u32)bytes.size());
        // The same Serialize reads or writes depending on the stream it is given.
        ASSERT_TRUE(mission->Serialize(*in));
    }
    EXPECT_EQ(lsmBloc_Objective::E_STATE_PENDING, mission->GetObjective()->GetObjectiveState());
    auto again = sbNewWriter();
    ASSERT_TRUE(mission->Serialize(*again));
    // Writing the restored mission again must give identical bytes, so no part of the state was
    // lost or altered by the reading.
    EXPECT_EQ(bytes, sbBytesOf(*again));
    lsmMission::s_Destroy(mission);
    EXPECT_EQ(0u, Errors());

    // The file written again (version 4): the saved state is skipped, the stream stands right
    // after the chunk and the mission keeps its fresh state.
    Write(Path("saved"), "<mission><version>4</version><synchronisation>TURN_BASED</synchronisation>"
                         "<bloc><type>OBJECTIVE</type></bloc></mission>");
    // Makes the database read the rewritten file instead of the parsed version 3. The assertion on
    // version 4 below confirms it.
    cbXMLBank::s_GetInstance()->Clear();
    mission = lsmMission::s_Create(Path("saved").c_str(), "");
    ASSERT_NE(nullptr, mission);
    ASSERT_EQ(4u, mission->GetDefinition()->GetVersion());
    std::vector<u8> followed = bytes;
    const u8* marker = reinterpret_cast<const u8*>(&kMarker);
    // Puts the marker behind the version 3 chunk, as if other data followed it in a save.
    followed.insert(followed.end(), marker, marker + sizeof(kMarker));
    auto in = sbReaderOf(followed.data(), (u32)followed.size());
    // Reading fails because of the version, but the stream must still move past the whole chunk.
    // Otherwise the marker would not be read next and whatever follows in a save would be misread.
    EXPECT_FALSE(mission->Serialize(*in));
    u32 after = 0;
    in->SerializeU32(after);
    EXPECT_EQ(kMarker, after);
    // The message gives the definition's version first and the saved one second: 4 against 3.
    EXPECT_EQ(1u,
              m_Log.Count(oxLogType_ERROR, "[lsmMission] Non-matching versions ( "
                                           "\"data/design/mission/saved.mission\" with 0x00000004, vs. 0x00000003"));
    EXPECT_EQ(lsmBloc_Objective::E_STATE_NOT_STARTED, mission->GetObjective()->GetObjectiveState());
    EXPECT_EQ(lenEBlocStatus_STARTING, mission->GetObjective()->GetStatus());
}

TEST_F(RunningMission, ADamagedChunkFailsWithAnError)
{
    WriteCounting("damaged", "");
    lsmMission* mission = lsmMission::s_Create(Path("damaged").c_str(), "");
    ASSERT_NE(nullptr, mission);
    // The chunk is cut off at three points: before its head, after the head, and after the version
    // but before the state.
    const struct
    {
        const char* m_pName;
        std::vector<u8> m_Bytes;
    } rows[] = {
        {"empty", {}},
        {"head only", sbChunkBytes(1, [](oxStreamIO&) {})},
        {"version without state", sbChunkBytes(1, [](oxStreamIO& out) { sbPut<u32>(out, 1u); })},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_pName);
        m_Log.Clear();
        auto in = sbReaderOf(row.m_Bytes.data(), (u32)row.m_Bytes.size());
        EXPECT_FALSE(mission->Serialize(*in));
        // At least one error is required, not exactly one, since the number may depend on how far
        // the reading came. The objective must be left in its fresh state.
        EXPECT_LE(1u, m_Log.Count(oxLogType_ERROR));
        EXPECT_EQ(lsmBloc_Objective::E_STATE_NOT_STARTED, mission->GetObjective()->GetObjectiveState());
    }
}

TEST_F(RunningMission, DestroyAllTakesTheMissionsItsFilterSelects)
{
    // The filter tuto matches a part of tutorial;intro, so that mission goes, while the one
    // without a filter and the harbour one stay. An empty or null filter takes all three.
    const struct
    {
        const char* m_pFilter;
        std::vector<std::string> m_Kept;
    } rows[] = {
        {"tuto", {"plain", "other"}},
        {"", {}},
        {nullptr, {}},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_pFilter ? row.m_pFilter : "(null)");
        WriteCounting("tutorial", "<filter>tutorial;intro</filter>");
        WriteCounting("plain", "");
        WriteCounting("other", "<filter>harbour</filter>");
        for (const char* name : {"tutorial", "plain", "other"})
            ASSERT_NE(nullptr, lsmMission::s_Create(Path(name).c_str(), name));
        lsmMission::s_DestroyAll(row.m_pFilter);
        std::vector<std::string> kept;
        // No frame has run, so the missions that were kept are still in the queue and in their
        // order of creation.
        for (const lsmMission* mission : *lsmMission::s_GetQueue())
            kept.push_back(mission->GetName().c_str());
        EXPECT_EQ(row.m_Kept, kept);
        // Clears the remaining missions, so that the next row creates new ones instead of renaming
        // these.
        lsmMission::s_DestroyAll(nullptr);
    }
}

TEST_F(RunningMission, TheTableAnswersTheMissionTableAndHoldsACheckedReference)
{
    WriteCounting("bound", "");
    lsmMission* mission = lsmMission::s_Create(Path("bound").c_str(), "");
    ASSERT_NE(nullptr, mission);
    const LuaPlus::LuaObject* table = mission->GetLuaObject();
    ASSERT_TRUE(table->IsTable());
    // The mission's file never sets greeting, so the answer comes from the global mission table.
    EXPECT_STREQ("hello", table->GetByName("greeting").ToString());
    void* reference = table->GetByName("pReference").GetLightUserData();
    EXPECT_EQ(mission, lsmMission::s_FromReference(reference));
    // Values that are no mission are refused.
    int other = 0;
    EXPECT_EQ(nullptr, lsmMission::s_FromReference(&other));
    EXPECT_EQ(nullptr, lsmMission::s_FromReference(nullptr));
    lsmMission::s_Destroy(mission);
    // The old pointer value still exists in the test, but its mission is gone, so it must no
    // longer be accepted.
    EXPECT_EQ(nullptr, lsmMission::s_FromReference(reference));
}

TEST_F(RunningMission, WithoutTheMissionTableTheBindIsReportedAndKeepsItsReference)
{
    // Has to come before the create, because a mission is bound to the table while it is being
    // created.
    ASSERT_TRUE(Lua("mission = nil"));
    WriteCounting("unbound", "");
    lsmMission* mission = lsmMission::s_Create(Path("unbound").c_str(), "");
    ASSERT_NE(nullptr, mission);
    EXPECT_EQ(1u, m_Log.Count(oxLogType_ERROR_BUILD, "[lsmMission] LuaBind: 'mission' table is nil."));
    const LuaPlus::LuaObject* table = mission->GetLuaObject();
    ASSERT_TRUE(table->IsTable());
    EXPECT_EQ(mission, table->GetByName("pReference").GetLightUserData());
    // Without the global table there is nothing to fall back on, so the mission's own table has no
    // metatable but still holds its reference.
    EXPECT_TRUE(table->GetMetaTable().IsNil());
    // The mission still runs its checks.
    mission->Update(LiveDelta(1.0f), false);
    // No turn is passed, yet this first update checks at once, as in the time-based test above.
    EXPECT_EQ(1, Checks(mission));
}

TEST_F(RunningMission, TheFrameHandlerAdvancesRunningMissionsOncePerCityTurn)
{
    // The two files differ only in their state types, so only the view state can decide which
    // mission advances.
    WriteCounting("play", "<statetypes>PLAY</statetypes><synchronisation>TURN_BASED</synchronisation>");
    WriteCounting("visit", "<statetypes>VISIT</statetypes><synchronisation>TURN_BASED</synchronisation>");
    lsmMission* play = lsmMission::s_Create(Path("play").c_str(), "");
    lsmMission* visit = lsmMission::s_Create(Path("visit").c_str(), "");
    ASSERT_NE(nullptr, play);
    ASSERT_NE(nullptr, visit);
    ms_iViewState = vbEStateType_PLAY;
    ASSERT_TRUE(play->HasStateType(ms_iViewState));
    ASSERT_FALSE(visit->HasStateType(ms_iViewState));
    const struct
    {
        bool m_bTurn;
        int m_iChecks;
    } frames[] = {{false, 0}, {true, 1}, {false, 1}, {false, 1}, {true, 2}};
    // A turn notification counts for the next frame only. The count goes to 1 in the second frame,
    // stays there for two frames without a turn, and reaches 2 in the last.
    for (const auto& frame : frames)
    {
        if (frame.m_bTurn)
            m_Missions.OnNotify(10, 0, nullptr);
        Frame();
        EXPECT_EQ(frame.m_iChecks, Checks(play));
        // The suspended one waits.
        EXPECT_EQ(0, Checks(visit));
    }
    const lsmMissionLists& lists = *m_Missions.GetMissions();
    // The missions are sorted by whether their state types include the current view state, and
    // only the running list is advanced.
    EXPECT_EQ(std::vector<lsmMission*>{play}, lists[lsmMissionManager::E_LIST_RUNNING]);
    EXPECT_EQ(std::vector<lsmMission*>{visit}, lists[lsmMissionManager::E_LIST_SUSPENDED]);
}

TEST_F(RunningMission, TheSampleMissionIsTurnBasedWithTwoObjectivesInOrder)
{
    // Copies the sample to the path where the database looks for missions, so it is read in the
    // same way as the files the other tests write.
    std::filesystem::copy_file(m_Home / "Data/Design/Mission/sample_first_year.mission", Path("sample_first_year"));
    const lsmMissionDefinitionPtr definition =
        lsmDBMission::s_GetInstance()->Resolve(Path("sample_first_year").c_str());
    ASSERT_NE(nullptr, definition);
    EXPECT_EQ(lsmEMissionSynchronisation_TURN_BASED, definition->GetSynchronisation());
    const lsmBlocDefinition_Objective* root = definition->GetObjectiveDefinition();
    ASSERT_NE(nullptr, root);
    EXPECT_EQ(lsmEObjectiveRealisation_AND_S, root->GetRealisation());
    EXPECT_EQ(2u, root->GetChildCount());
    EXPECT_EQ(0u, Errors());
}
} // namespace lsmRunningMissionTests
