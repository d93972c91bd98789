// The gem domain's table for the scripts: the month figures by the member rules,
// the whole-number writing, the activity and park entrance entries.
#include <lauxlib.h>
#include <lualib.h>

#include "TestSupport/sbChunkBytes.h"
#include "cmeMessage.h"
#include "stoDomainWorld.h"

namespace
{
// Every test starts with the domain "North" in a company whose gem manager is m_Gem. The usual
// course is to add members, write their records or jobs, call Fill to have the domain write its
// table, and read single values back as text with At or Month.
class GemDomainLua : public stoDomainWorld
{
protected:
    void SetUp() override
    {
        // The base has to be up before NewDomain, which needs its pools and pattern.
        stoDomainWorld::SetUp();
        L = luaL_newstate();
        m_pDomain = NewDomain("North");
        m_pDomainCompany = JoinCompany(m_pDomain->GetEntity(), nullptr, &m_Gem);
    }
    void TearDown() override
    {
        lua_close(L);
        stoDomainWorld::TearDown();
    }
    static void AddJobs(ceComponent* member, u32 type, u32 max)
    {
        stoGemTourismJob job;
        job.m_uTypeId = type;
        job.m_uMaxWorkers = max;
        // The member can be any component of the entity, but the entity must have a job provider,
        // as the result is used unchecked. Just the type and the maximum are set.
        Part<stoCoGemTourismJobProvider>(member)->m_vJobs.push_back(job);
    }
    static stoGemCashFlowRecord& Record(ceComponent* member, stoECashFlowPeriod period)
    {
        // Returns the stored record itself, so a test can assign a whole record or a single field,
        // and the next Fill reads it.
        return Part<stoDomainTestCompany>(member)->m_aRecords[period];
    }
    // An activity of the domain without an entrance, with jobs and a company.
    stoCoTouristActivity* NewLooseActivity()
    {
        ceEntity* entity =
            NewEntity({"STOCOTOURISTACTIVITY", "STOCOGEMTOURISMJOBPROVIDER", "STOCOGEMTOURISMSMALLCOMPANY"},
                      ActivitySection(8, "North"));
        auto* activity = Part<stoCoTouristActivity>(entity);
        // The section names "North", and this call puts the activity into the domain's list
        // without waiting for any lookup by name.
        m_pDomain->OnChildAdded(entity, activity, nullptr);
        return activity;
    }
    // The entrance's activity joins the domain's list.
    void ListActivityOf(stoCoParkEntrance* entrance)
    {
        auto* activity = Part<stoCoTouristActivity>(entrance);
        // NewDomainEntrance gives the activity a section without a domain, so its parent is set by
        // hand before the domain is told of it.
        activity->SetParentDomain(m_pDomain);
        m_pDomain->OnChildAdded(nullptr, activity, nullptr);
    }
    // The domain's table, left at index 1.
    void Fill()
    {
        // Dropping everything first puts the new table at index 1, where At expects it, and
        // discards the table of an earlier Fill. The last check makes sure GetLuaInfo leaves the
        // stack balanced. A failed assertion here ends Fill but not the calling test.
        lua_settop(L, 0);
        lua_newtable(L);
        ASSERT_TRUE(m_pDomain->GetLuaInfo(L, 1));
        ASSERT_EQ(lua_gettop(L), 1);
    }
    // The value at a path of keys (numbers for list entries) from the table; nil
    // reads as "nil", tables as "table".
    std::string At(const std::vector<std::string>& path)
    {
        lua_pushvalue(L, 1);
        for (const std::string& key : path)
        {
            // A path that runs through a missing or plain value ends here as "nil", with the stack
            // as it was before the call.
            if (!lua_istable(L, -1))
            {
                lua_pop(L, 1);
                return "nil";
            }
            // A key that begins with a digit is read as a list index, so "1" finds entry 1 and not
            // a field named "1".
            if (!key.empty() && key[0] >= '0' && key[0] <= '9')
                lua_rawgeti(L, -1, std::stoi(key));
            else
                lua_getfield(L, -1, key.c_str());
            // The parent is removed from below its child, so one working value is on the stack at
            // each step, however long the path.
            lua_remove(L, -2);
        }
        // The order matters: lua_isnumber also accepts strings that look like numbers, so those
        // come out as whole numbers too. A value with no text form, such as a boolean, gives "?".
        std::string text = lua_isnil(L, -1)      ? "nil"
                           : lua_istable(L, -1)  ? "table"
                           : lua_isnumber(L, -1) ? std::to_string((long long)lua_tointeger(L, -1))
                                                 : (lua_tostring(L, -1) ? lua_tostring(L, -1) : "?");
        // The text has been copied by now; Lua's own string may be collected once its value is
        // popped.
        lua_pop(L, 1);
        return text;
    }
    std::string Month(const char* month, const char* key) { return At({"Business", month, key}); }

    lua_State* L = nullptr;
    // A member of the fixture, so it outlives the companies that point to it, which are cleared in
    // TearDown.
    stoDomainTestGem m_Gem;
    stoCoGemDomain* m_pDomain = nullptr;
    sgmCompany* m_pDomainCompany = nullptr;
};

TEST_F(GemDomainLua, MonthFiguresByTheMemberRules)
{
    stoCoTouristActivity* loose = NewLooseActivity();
    stoCoParkEntrance* entrance = NewDomainEntrance(m_pDomain, 5);
    // The 99s fill the fields that no expected figure draws on; one of them slipping into a sum
    // would change it visibly. The other numbers are chosen so that each sum shows which members
    // went into it.
    Record(loose, stoECashFlowPeriod_CURRENT_MONTH) = {2, 3, 99, 4, 99, 99, 99, 100, 99, 99, 91};
    Record(loose, stoECashFlowPeriod_LAST_MONTH).m_fActivitySales = 10;
    Record(entrance, stoECashFlowPeriod_CURRENT_MONTH) = {1, 1, 99, 2, 99, 99, 99, 50, 99, 99, 46};
    Record(m_pDomain, stoECashFlowPeriod_OWN_CURRENT_MONTH).m_fActivitySales = 7;
    // The domain's full records are not read: its own ones are.
    Record(m_pDomain, stoECashFlowPeriod_CURRENT_MONTH).m_fActivitySales = 1000;
    Fill();
    struct Row
    {
        const char* month;
        const char* key;
        const char* value;
    };
    // The loose activity feeds the ParkEntrance keys: 100 income, 2 + 3 = 5 upkeep. The entrance
    // feeds the Activity keys: 50 plus the domain's own 7 gives 57, and 1 + 1 = 2 upkeep. Salaries
    // are 4 + 2 = 6, so expenses are 6 + 5 + 2 = 13. Cashflow is the sum of the members' last
    // fields, 91 + 46 = 137, and not 157 - 13 = 144.
    const Row rows[] = {
        {"CurrentMonth", "ParkEntranceIncomes", "100"},
        {"CurrentMonth", "ActivityIncomes", "57"},
        {"CurrentMonth", "TotalIncomes", "157"},
        {"CurrentMonth", "Salaries", "6"},
        {"CurrentMonth", "ParkEntranceUpkeep", "5"},
        {"CurrentMonth", "ActivityUpkeep", "2"},
        {"CurrentMonth", "TotalExpenses", "13"},
        {"CurrentMonth", "Cashflow", "137"},
        {"CurrentMonth", "Cash", "0"},
        {"LastMonth", "ParkEntranceIncomes", "10"},
        {"LastMonth", "ActivityIncomes", "0"},
        {"LastMonth", "Cash", "0"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(Month(row.month, row.key), row.value) << row.month << "/" << row.key;
    EXPECT_EQ(At({"Name"}), "North");
}

TEST_F(GemDomainLua, FiguresAreWrittenAsClampedWholeNumbers)
{
    struct Row
    {
        f32 sales;
        const char* written;
    };
    // Fractions are cut towards zero, so 1234.9 gives 1234 and -0.7 gives 0 rather than -1. Values
    // beyond the signed 32-bit range stop at its ends. The domain has no other members here, so
    // ActivityIncomes is its own record alone.
    for (const Row& row : {Row{1234.9f, "1234"}, Row{-0.7f, "0"}, Row{-1234.9f, "-1234"}, Row{1.0e10f, "2147483647"},
                           Row{-1.0e10f, "-2147483648"}})
    {
        SCOPED_TRACE(row.written);
        Record(m_pDomain, stoECashFlowPeriod_OWN_CURRENT_MONTH).m_fActivitySales = row.sales;
        Fill();
        EXPECT_EQ(Month("CurrentMonth", "ActivityIncomes"), row.written);
    }
}

TEST_F(GemDomainLua, ActivityEntriesWorkersAndEntrances)
{
    stoCoTouristActivity* loose = NewLooseActivity();
    AddJobs(loose, 1, 2);
    // Added between the two activities that will be listed, so an index counted before the skip
    // would leave a hole at 2.
    stoCoParkEntrance* foreign = NewDomainEntrance(m_pDomain, 5, false);
    AddJobs(foreign, 2, 5);
    ListActivityOf(foreign);
    stoCoParkEntrance* listed = NewDomainEntrance(m_pDomain, 5);
    AddJobs(listed, 3, 4);
    ListActivityOf(listed);
    stoCoParkEntrance* unlisted = NewDomainEntrance(m_pDomain, 5);
    AddJobs(unlisted, 4, 6);
    Record(unlisted, stoECashFlowPeriod_CURRENT_MONTH).m_fActivitySales = 30;
    AddJobs(m_pDomain, 1, 1);
    Fill();
    // The foreign entrance's activity is left out: the indexes stay consecutive.
    EXPECT_EQ(At({"Business", "Activity", "1", "MaxJobs"}), "2");
    EXPECT_EQ(At({"Business", "Activity", "2", "MaxJobs"}), "4");
    EXPECT_EQ(At({"Business", "Activity", "3"}), "nil");
    EXPECT_EQ(At({"Business", "Activity", "1", "TouristMax"}), "8");
    EXPECT_EQ(At({"Business", "Activity", "1", "EntityID"}), std::to_string(loose->GetEntity()->GetIndex()));
    // Workers: the loose activity, the listed entrance's and the domain's; not the
    // foreign one's, nor the unlisted entrance's.
    const struct
    {
        const char* key;
        const char* value;
    } workers[] = {{"MaxWorkerT1", "3"}, {"MaxWorkerT2", "0"},    {"MaxWorkerT3", "4"},
                   {"MaxWorkerT4", "0"}, {"MaxWorkerTotal", "7"}, {"NbWorkerTotal", "0"}};
    // Type 1 is the loose activity's 2 plus the domain's 1, type 3 the listed entrance's 4,
    // together 7. Types 2 and 4 would show 5 and 6 if the foreign or the unlisted entrance were
    // counted. No job has a worker, so the number at work is 0.
    for (const auto& row : workers)
        EXPECT_EQ(At({"Business", "Tourist", row.key}), row.value) << row.key;
    // The unlisted entrance's money counts all the same.
    EXPECT_EQ(Month("CurrentMonth", "ActivityIncomes"), "30");
    // Entrances: the two selectable ones, each with the gem's entries and its activity.
    EXPECT_EQ(At({"Business", "ParkEntrance", "1", "FromGem"}), "1");
    // The job maxima tell the entrances apart: 4 is the listed one, 6 the unlisted one. The
    // foreign entrance was added before both and takes no index.
    EXPECT_EQ(At({"Business", "ParkEntrance", "1", "Activity", "MaxJobs"}), "4");
    EXPECT_EQ(At({"Business", "ParkEntrance", "2", "Activity", "MaxJobs"}), "6");
    EXPECT_EQ(At({"Business", "ParkEntrance", "3"}), "nil");
}

TEST_F(GemDomainLua, WithoutAGemManagerTheEntrancesAreEmptyTables)
{
    // The entrance made next joins a company without a gem manager as well, so neither company can
    // supply one.
    m_pDomainCompany->SetGemManager(nullptr);
    NewDomainEntrance(m_pDomain, 5);
    Fill();
    EXPECT_EQ(At({"Business", "ParkEntrance", "1"}), "table");
    lua_pushvalue(L, 1);
    lua_getfield(L, -1, "Business");
    lua_getfield(L, -1, "ParkEntrance");
    lua_rawgeti(L, -1, 1);
    // At can only say that the entry is a table. Starting from a nil key, lua_next returns 0 only
    // when the table has no entries, which also rules out an Activity entry.
    lua_pushnil(L);
    EXPECT_EQ(lua_next(L, -2), 0);
}

TEST_F(GemDomainLua, MissingMembersAreAssertedAndPassedOver)
{
    // An activity without a company, one without jobs; a domain without its own parts.
    ceEntity* bare = NewEntity({"STOCOTOURISTACTIVITY"}, ActivitySection(5, "North"));
    // This activity lacks both company and jobs, yet each message is expected once: the missing
    // company is reported and the member passed over before its jobs are looked at. The job
    // message comes from the next one, which has a company.
    m_pDomain->OnChildAdded(bare, Part<stoCoTouristActivity>(bare), nullptr);
    ceEntity* unpaid = NewEntity({"STOCOTOURISTACTIVITY", "STOCOGEMTOURISMSMALLCOMPANY"}, ActivitySection(5, "North"));
    m_pDomain->OnChildAdded(unpaid, Part<stoCoTouristActivity>(unpaid), nullptr);
    NewLooseActivity();
    // Cleared after the building, so that only asserts raised by Fill are counted.
    m_pLog->Clear();
    Fill();
    EXPECT_EQ(m_pLog->CountAsserts("stoCoGemDomain::GetLuaInfo : tourist activity component has no gem small "
                                   "component component associated with"),
              1u);
    EXPECT_EQ(m_pLog->CountAsserts("stoCoGemDomain::GetLuaInfo : tourist activity component has no gem job provider "
                                   "component associated with"),
              1u);
    EXPECT_EQ(At({"Business", "Activity", "1"}), "table");
    EXPECT_EQ(At({"Business", "Activity", "2"}), "nil");
    // Built without activity, job provider and company, which accounts for the three asserts
    // below. GetLuaInfo must still return true and write its totals. Fill works on "North" only,
    // so the table is made by hand.
    stoCoGemDomain* lonely = NewDomain("Lonely", false);
    m_pLog->Clear();
    lua_settop(L, 0);
    lua_newtable(L);
    ASSERT_TRUE(lonely->GetLuaInfo(L, 1));
    EXPECT_EQ(m_pLog->CountAsserts("stoCoGemDomain::GetLuaInfo : gem domain component has no"), 3u);
    EXPECT_EQ(At({"Business", "Tourist", "NbTouristTotal"}), "0");
}

TEST_F(GemDomainLua, AVanishedActivityLeavesOneEntryFewerAfterTheRefresh)
{
    stoCoTouristActivity* kept = NewLooseActivity();
    std::vector<u8> all = Written([&](oxStreamIO&, cbSave& save) {
        // Merely an address to register as the second object, standing in for an activity that is
        // later not found.
        static const s32 gone = 0;
        save.RegisterObject(kept);
        save.RegisterObject(&gone);
    });
    const std::vector<u8> chunk = sbChunkBytes(1, [](oxStreamIO& out) {
        sbPut<u32>(out, 0);
        sbPut<u32>(out, 2);
        sbPut<u32>(out, 1);
        sbPut<u32>(out, 2);
        sbPut<u32>(out, 0);
    });
    all.insert(all.end(), chunk.begin(), chunk.end());
    ASSERT_TRUE(ReadBack(all, [&](oxStreamIO& in, cbSave& save) {
        // The objects are registered in the same order as on writing; the second is now null, so a
        // reference to it resolves to nothing.
        save.RegisterObject(kept, 0, stoCoTouristActivity::E_COMPONENT_TYPE);
        save.RegisterObject(nullptr, 0, stoCoTouristActivity::E_COMPONENT_TYPE);
        return m_pDomain->Serialize(in, &save);
    }));
    // The null entry is still in the list after loading. Fill reports it once, and Refresh is what
    // takes it out, bringing the size down to 1.
    ASSERT_EQ(m_pDomain->GetActivities().size(), 2u);
    m_pLog->Clear();
    Fill();
    EXPECT_EQ(m_pLog->CountAsserts("stoCoGemDomain::GetLuaInfo : NULL tourist activity component found"), 1u);
    EXPECT_EQ(At({"Business", "Activity", "1"}), "table");
    m_pDomain->Refresh();
    EXPECT_EQ(m_pDomain->GetActivities().size(), 1u);
    m_pLog->Clear();
    Fill();
    EXPECT_EQ(m_pLog->CountAsserts("stoCoGemDomain::GetLuaInfo : NULL tourist activity component found"), 0u);
    EXPECT_EQ(At({"Business", "Activity", "1"}), "table");
    EXPECT_EQ(At({"Business", "Activity", "2"}), "nil");
}

TEST_F(GemDomainLua, InformationRequestsOfTheDomainAndTheEntrance)
{
    stoCoParkEntrance* entrance = NewDomainEntrance(m_pDomain, 5);
    // The entrance's first company has no gem manager; it moves to one with m_Gem so that its
    // request has somebody to fill the table.
    JoinCompany(entrance->GetEntity(), nullptr, &m_Gem);
    struct Row
    {
        const char* what;
        ceComponent* target;
        s32 channel;
        s32 type;
        const char* key;
        const char* value;
    };
    const Row rows[] = {
        {"the domain's sub-table", m_pDomain, 4, 13, "GemDomain", "table"},
        {"the entrance: the gem fills the table", entrance, 0, 13, "FromGem", "1"},
        {"the entrance: another channel", entrance, 1, 13, "FromGem", "nil"},
        {"the entrance: another type", entrance, 0, 2, "FromGem", "nil"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        // Each row gets a new table; a FromGem left over from the second row would spoil the two
        // that expect nil.
        lua_settop(L, 0);
        lua_newtable(L);
        cmeMessage request(row.type, row.target->GetEntity());
        request.SetParam<lua_State*>(0, L);
        row.target->OnMessage(row.channel, request);
        ASSERT_EQ(lua_gettop(L), 1);
        EXPECT_EQ(At({row.key}), row.value);
    }
    // Index 1 still holds the table of the last row, an entrance asked with another type, so there
    // is no GemDomain to step into.
    EXPECT_EQ(At({"GemDomain", "Name"}), "nil");
    lua_settop(L, 0);
    lua_newtable(L);
    cmeMessage request(13, m_pDomain->GetEntity());
    request.SetParam<lua_State*>(0, L);
    // The domain answers on channel 0 as it did on channel 4, whereas the entrance ignored channel
    // 1.
    m_pDomain->OnMessage(0, request);
    EXPECT_EQ(At({"GemDomain", "Name"}), "North");
    // A request without a table changes nothing.
    cmeMessage empty(13, m_pDomain->GetEntity());
    // No expectation follows; the step passes when the call returns although parameter 0 was not
    // set.
    m_pDomain->OnMessage(0, empty);
}
} // namespace
