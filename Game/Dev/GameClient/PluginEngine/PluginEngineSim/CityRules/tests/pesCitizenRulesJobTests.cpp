// Job search of the citizen rules and the job-state statistics.
#include <lua.h>
#include <lauxlib.h>

#include <fstream>

#include "csLuaState.h"
#include "csScriptManager.h"
#include "pesCitizenRulesWorld.h"

// Checks how citizens find, keep and lose jobs, and how their job states are tallied for
// statistics and for Lua. The job tests put residents into the city made by BuildCity, call the
// search or the assignment directly and read the result back from the citizen. The statistics
// tests set job states by hand, so the table can be checked without any search. Rows of a test
// share one city, so where a row employs someone it fires them again before the next. The last
// test follows the rules into the script manager, where Ignite publishes them as a Lua global.
class CitizenRulesJobs : public pesCitizenRulesWorld
{};

TEST_F(CitizenRulesJobs, JobStateFollowsTheBuildingsNeedOfARoad)
{
    BuildCity();
    struct Row
    {
        const char* name;
        sczCoJobProvider* open; // the only provider with room, or null for none
        bool found;
        s32 state;
    };
    // A found job gives state 4 when the building needs no road and 0 when it needs one; a failed
    // search gives 1.
    const Row rows[] = {
        {"no road needed", m_vNoRoadFirms[0], true, 4},
        {"road needed", m_vRoadFirms[0], true, 0},
        {"none", nullptr, false, 1},
    };
    for (const Row& row : rows)
    {
        // Both firms are set in each row, since the previous row left one open. With a single firm
        // open the search has just one possible answer.
        for (sczCoJobProvider* firm : {m_vNoRoadFirms[0], m_vRoadFirms[0]})
            if (firm != row.open)
                firm->OnJobsClose();
            else
                firm->OpenJobs();
        sczCoCitizen* citizen = NewResident(1, m_vHomes[0]);
        EXPECT_EQ(row.found, m_pRules->UpdateCitizenJob(citizen)) << row.name;
        EXPECT_EQ(row.state, citizen->GetJobState()) << row.name;
        EXPECT_EQ(row.open, citizen->GetJob()) << row.name;
        m_pManager->FireCitizen(citizen);
    }
}

TEST_F(CitizenRulesJobs, KeptJobNeedsAHome)
{
    BuildCity();
    sczCoCitizen* housed = NewResident(1, m_vHomes[0]);
    sczCoCitizen* homeless = NewResident(1, nullptr);
    // The jobs are set directly, so both citizens enter UpdateCitizenJob already employed and
    // differ only in having a home.
    m_pManager->SetCitizenJob(housed, m_vNoRoadFirms[0]);
    m_pManager->SetCitizenJob(homeless, m_vNoRoadFirms[0]);
    EXPECT_TRUE(m_pRules->UpdateCitizenJob(housed));
    EXPECT_EQ(m_vNoRoadFirms[0], housed->GetJob());
    // The homeless worker is not just refused: the call also takes away the job held until now.
    EXPECT_FALSE(m_pRules->UpdateCitizenJob(homeless));
    EXPECT_FALSE(homeless->HasAnyJob());
}

TEST_F(CitizenRulesJobs, WorkerInIconOnlyWithTheSetting)
{
    BuildCity();
    sczCoJobProvider* firm = NewJobSite(1, false, "SIMINFOFIRM");
    ceComponent* simInfo = firm->GetEntity()->GetComponent(11);
    ASSERT_NE(nullptr, simInfo);
    struct Row
    {
        bool setting, showIcon;
        size_t icons;
    };
    const Row rows[] = {{true, true, 1}, {false, true, 0}, {true, false, 0}};
    for (const Row& row : rows)
    {
        // Icons pile up in this list, so it is emptied to count those of one assignment.
        s_vIcons.clear();
        m_pParams->m_bDisplayIconJobUpdate = row.setting;
        sczCoCitizen* citizen = NewResident(1, m_vHomes[0]);
        // The icon needs both the setting and the argument; either one being false suppresses it,
        // while the job is assigned all the same.
        m_pRules->AssignJob(citizen, firm, row.showIcon);
        EXPECT_EQ(firm, citizen->GetJob());
        ASSERT_EQ(row.icons, s_vIcons.size()) << row.setting << row.showIcon;
        // The assertion before this ends the test on a wrong count, so element 0 exists whenever
        // this branch is entered.
        if (row.icons)
        {
            EXPECT_EQ(simInfo, s_vIcons[0].simInfo);
            EXPECT_EQ("WorkerIn", s_vIcons[0].message);
            EXPECT_EQ(30.0f, s_vIcons[0].value);
        }
        m_pManager->FireCitizen(citizen);
    }
}

TEST_F(CitizenRulesJobs, AssignJobStampsTheActiveTurnAndStep)
{
    BuildCity();
    // Two different values other than 0 show that the stamp is really written and that turn and
    // step are not swapped.
    Timer()->SetCounters(7, 33, 0);
    sczCoCitizen* citizen = NewResident(2, m_vHomes[2]);
    m_pRules->AssignJob(citizen, m_vRoadFirms[1], false);
    u32 turn = 0, step = 0;
    citizen->GetJobStamp(turn, step);
    EXPECT_EQ(7u, turn);
    EXPECT_EQ(33u, step);
}

TEST_F(CitizenRulesJobs, PreferredProviderWithRoomIsTakenWithoutADraw)
{
    BuildCity();
    sczCoCitizen* citizen = NewResident(1, m_vHomes[0]);
    struct Row
    {
        const char* name;
        bool preferredFull;
        bool drawn;
    };
    // The full row has to come second, because it closes the preferred provider and nothing opens
    // it again.
    const Row rows[] = {{"room", false, false}, {"full", true, true}};
    for (const Row& row : rows)
    {
        sczCoJobProvider* preferred = m_vRoadFirms[0];
        if (row.preferredFull)
            preferred->OnJobsClose();
        // The first number after Seed(5) is noted and the generator is put back to the same seed.
        // If the pick draws nothing, the next number equals the noted one; a draw inside the pick
        // moves the sequence on and the numbers differ.
        Timer()->GetRandomGenerator().Seed(5);
        const u32 expectedDraw = Timer()->GetRandom();
        Timer()->GetRandomGenerator().Seed(5);
        sczCoJobProvider* picked = m_pRules->PickJobProvider(citizen, preferred);
        const bool drawn = Timer()->GetRandom() != expectedDraw;
        EXPECT_EQ(row.drawn, drawn) << row.name;
        EXPECT_EQ(row.preferredFull ? m_vNoRoadFirms[0] : preferred, picked) << row.name;
    }
}

TEST_F(CitizenRulesJobs, JobStateTableCountsRowsAndTheCity)
{
    BuildCity();
    // Richness 1: two with a job without road (4), one jobless (1); richness 3: one in state 0.
    sczCoCitizen* a = NewResident(1, m_vHomes[0]);
    sczCoCitizen* b = NewResident(1, m_vHomes[0]);
    sczCoCitizen* c = NewResident(1, m_vHomes[1]);
    sczCoCitizen* d = NewResident(3, m_vHomes[4]);
    a->SetJobState(4);
    b->SetJobState(4);
    c->SetJobState(-1); // no state: counted without a job
    d->SetJobState(0);
    m_pRules->ComputeJobStateTable();
    const auto& table = m_pRules->GetJobStateTable();
    // One row for each of the four richness levels, followed by one for the whole city.
    ASSERT_EQ(5u, table.size());
    struct Cell
    {
        u32 row, state;
        f32 percent, count;
    };
    // Row index is richness id less one, and percentages are taken within the row. State 4 is held
    // by 2 of 3 citizens in row 0, 66.7 percent, but by 2 of 4 in the city row, 50 percent. A
    // level without citizens shows 0 instead of dividing by its empty total.
    const Cell cells[] = {
        {0, 4, 200.0f / 3.0f, 2}, {0, 1, 100.0f / 3.0f, 1}, {0, 0, 0, 0},     {1, 0, 0, 0},     {1, 1, 0, 0},
        {2, 0, 100.0f, 1},        {4, 4, 50.0f, 2},         {4, 1, 25.0f, 1}, {4, 0, 25.0f, 1},
    };
    for (const Cell& cell : cells)
    {
        EXPECT_FLOAT_EQ(cell.percent, table[cell.row][cell.state].Percentage) << cell.row << "/" << cell.state;
        EXPECT_EQ(cell.count, table[cell.row][cell.state].NbCitizen) << cell.row << "/" << cell.state;
    }
    // State -1 is an accepted value and must not be reported, unlike the unknown state 9 in a
    // later test.
    EXPECT_EQ(0u, m_pLog->Count(oxLogType_ERROR));
}

TEST_F(CitizenRulesJobs, JobStateTableFollowsTheRichnessCount)
{
    BuildCity();
    // A fifth richness level: the rows follow the culture manager's richness count.
    std::ofstream(m_Folder / "Tundra.xml") << "<Culture><Index>4</Index><Richness>5</Richness></Culture>";
    // The old manager is stopped, exited and destroyed before its successor exists, and the new
    // one gets its folder before Init and Ignite.
    m_pCultures->Stop();
    m_pCultures->Exit();
    m_pCultures.reset();
    m_pCultures = std::make_unique<scuCultureManager>();
    m_pCultures->SetCultureFolder(m_Folder.string().c_str());
    m_pCultures->Init();
    ASSERT_TRUE(m_pCultures->Ignite(cmIgniteContext()));
    ASSERT_EQ(5u, m_pCultures->GetNbRichness());
    // The argument 4 matches the Index in the file written above, whose Richness is 5.
    sczCoCitizen* fifth = NewCitizen(4);
    ASSERT_EQ(5u, fifth->GetRichnessId());
    fifth->SetJobState(2);
    NewResident(1, m_vHomes[0])->SetJobState(1);
    m_pLog->Clear();
    m_pRules->ComputeJobStateTable();
    const auto& table = m_pRules->GetJobStateTable();
    // Five levels plus the city row, which therefore moves from index 4 to index 5.
    ASSERT_EQ(6u, table.size());
    EXPECT_EQ(1.0f, table[4][2].NbCitizen);
    EXPECT_EQ(100.0f, table[4][2].Percentage);
    EXPECT_EQ(50.0f, table[5][2].Percentage);
    EXPECT_EQ(50.0f, table[5][1].Percentage);
    EXPECT_EQ(0u, m_pLog->Count(oxLogType_ERROR));
}

TEST_F(CitizenRulesJobs, CitizenOutsideTheRichnessLevelsCountsOnTheLastRowOnce)
{
    BuildCity();
    // Citizens without a culture have no richness id within 1 to 4.
    ceEntityPrototype* prototype = Prototype("pathcitizen", "<X><Entity><Type>PATHCITIZEN</Type></Entity></X>");
    // These three enter no level row but do count for the city.
    for (s32 state : {2, 2, 3})
        static_cast<sczCoCitizen*>(Place(prototype)->GetComponent(sczCoCitizen::E_COMPONENT_TYPE))->SetJobState(state);
    NewResident(1, m_vHomes[0])->SetJobState(2);
    NewResident(1, m_vHomes[0])->SetJobState(9); // no such state: left out, same report
    m_pLog->Clear();
    m_pRules->ComputeJobStateTable();
    const auto& table = m_pRules->GetJobStateTable();
    ASSERT_EQ(5u, table.size());
    // The resident in state 9 is missing from the total as well, so the remaining one makes 100
    // percent. The city row likewise has 3 in state 2 and 1 in state 3, a total of 4 and not 5,
    // hence 75 and 25.
    EXPECT_EQ(1.0f, table[0][2].NbCitizen);
    EXPECT_EQ(100.0f, table[0][2].Percentage);
    EXPECT_EQ(3.0f, table[4][2].NbCitizen);
    EXPECT_EQ(75.0f, table[4][2].Percentage);
    EXPECT_EQ(25.0f, table[4][3].Percentage);
    for (u32 row = 1; row < 4; ++row)
        for (const JobStateInfo& info : table[row])
            EXPECT_EQ(0.0f, info.Percentage) << "row " << row;
    // Four citizens are out of range, three by richness and one by state, yet the whole
    // computation logs a single error.
    EXPECT_EQ(1u, m_pLog->Count(oxLogType_ERROR));
}

TEST_F(CitizenRulesJobs, JobStateLuaTableHasPercentageAndIntegerCount)
{
    BuildCity();
    NewResident(2, m_vHomes[2])->SetJobState(3);
    lua_State* L = luaL_newstate();
    lua_newtable(L);
    ASSERT_TRUE(m_pRules->ExportToLua(L, -1));
    lua_getfield(L, -1, "JobStatePercentage");
    ASSERT_TRUE(lua_istable(L, -1));
    EXPECT_EQ(5, (s32)lua_objlen(L, -1));
    struct Entry
    {
        s32 row, entry;
        f64 percent;
        s32 count;
    };
    // Lua counts from 1, so state 3 is entry 4, richness 2 is row 2 and the city is row 5.
    const Entry entries[] = {{2, 4, 100.0, 1}, {5, 4, 100.0, 1}, {1, 4, 0.0, 0}, {2, 1, 0.0, 0}};
    for (const Entry& e : entries)
    {
        lua_rawgeti(L, -1, e.row);
        lua_rawgeti(L, -1, e.entry);
        lua_getfield(L, -1, "Percentage");
        EXPECT_DOUBLE_EQ(e.percent, lua_tonumber(L, -1)) << e.row << "/" << e.entry;
        lua_pop(L, 1);
        lua_getfield(L, -1, "NbCitizen");
        EXPECT_TRUE(lua_isnumber(L, -1));
        EXPECT_EQ(e.count, (s32)lua_tointeger(L, -1)) << e.row << "/" << e.entry;
        // Removes the count, the entry and the row, leaving the outer table on top for the next
        // lookup at -1.
        lua_pop(L, 3);
    }
    lua_close(L);
}

TEST_F(CitizenRulesJobs, IgniteRegistersTheScriptTable)
{
    auto scripts = std::make_unique<csScriptManager>();
    ASSERT_TRUE(scripts->Init());
    lua_State* L = scripts->GetLuaState()->GetCState();
    lua_getglobal(L, "ManagerCitizen");
    EXPECT_TRUE(lua_isnil(L, -1));
    lua_pop(L, 1);
    EXPECT_TRUE(m_pRules->Ignite(cmIgniteContext()));
    lua_getglobal(L, "ManagerCitizen");
    ASSERT_TRUE(lua_istable(L, -1));
    lua_getfield(L, -1, "__object");
    // The cast matters because untyped pointers are compared: the csScriptTarget base may lie at a
    // different address than the start of the rules object.
    EXPECT_EQ(static_cast<csScriptTarget*>(m_pRules.get()), lua_touserdata(L, -1));
    lua_pop(L, 2);
    // The rules are stopped while the script manager they registered with still exists.
    m_pRules->Stop();
    scripts->Exit();
}
