/*
 * Checks which messages and which single alert a tourist activity shows for its services, workers,
 * balance, domain and park entrance. Each test builds an entity in the stoBooksWorld fixture, sets
 * the coverages with Serve, triggers an update and compares the entity's message and alert lists
 * as a whole, order included. Updates come from UpdateAlerts with a turn number, from the job
 * provider when a worker joins or leaves, or from an entity message. Because whole lists are
 * compared, a test that is not about services must first serve the entity fully, or the two
 * service messages appear as well.
 */
#include <gtest/gtest.h>

#include <lauxlib.h>
#include <lua.h>

#include <functional>

#include "cmeMessage.h"
#include "oxXML.h"
#include "stoCoGemTourismJobProvider.h"
#include "stoBooksWorld.h"

namespace
{
class ActivityAlerts : public stoBooksWorld
{
protected:
    // An activity with sim-info, alerts and a construction state, built unless told.
    ceEntity* NewAlertActivity(std::vector<std::string> parts = {}, bool built = true, u32 slots = 1,
                               std::vector<cePrototypeSection*> sections = {})
    {
        // The common parts come after those of the caller. Both lists are taken by value, so
        // adding to them does not change the caller's.
        parts.insert(parts.end(), {"STOCOTOURISTACTIVITY", "VINCOSIMINFO", "SACOSIMALERT", "SCNCOCONSTRUCTIONSTATE"});
        // Each activity gets a customer capacity of 10, which the Lua test reads back as Capacity
        // and as CustomerCapacity.
        sections.push_back(ActivitySection(10, slots));
        ceEntity* entity = NewEntity(parts, sections);
        if (built)
            Build(entity);
        return entity;
    }
    static stoCoTouristActivity* Activity(const ceEntity* entity) { return Of<stoCoTouristActivity>(entity); }
    // The defaults mean full service and keep both service messages away. An activity that was
    // never served has -1 for both coverages and counts as unserved.
    static void Serve(ceEntity* entity, f32 electricity = 100.0f, f32 waste = 100.0f)
    {
        Activity(entity)->SetElecCoverage(electricity);
        Activity(entity)->SetWasteCoverage(waste);
    }
    // EXPECT_EQ is a macro that cannot take a bare braced list, so this gives the list a vector
    // type that compares with Messages and AlertNames.
    static std::vector<std::string> Names(std::initializer_list<const char*> names)
    {
        return std::vector<std::string>(names.begin(), names.end());
    }
};

// Without either service both messages are posted and one alert is shown, the
// electricity one; once electricity is full the next update shows the waste one.
TEST_F(ActivityAlerts, OneAlertAtATimeTheFirstRaisedWins)
{
    ceEntity* entity = NewAlertActivity();
    Serve(entity, 0.0f, 0.0f);
    Activity(entity)->UpdateAlerts(1);
    EXPECT_EQ(Names({"GEMSKI_NEED_ELECTRICITY", "GEMSKI_NEED_WASTESTATION"}), Messages(entity));
    EXPECT_EQ(Names({"GemNeedElectricity"}), AlertNames(entity));
    EXPECT_EQ("GemNeedElectricity", std::string(Activity(entity)->GetCurrentAlert().c_str()));

    // The waste coverage is still 0, so its message stays in the list and its alert takes the
    // place the electricity alert has left.
    Activity(entity)->SetElecCoverage(100.0f);
    Activity(entity)->UpdateAlerts(2);
    EXPECT_EQ(Names({"GEMSKI_NEED_WASTESTATION"}), Messages(entity));
    EXPECT_EQ(Names({"GemNeedWasteTreatment"}), AlertNames(entity));

    // 99.9 is not full service.
    Serve(entity, 99.9f, 100.0f);
    Activity(entity)->UpdateAlerts(3);
    EXPECT_EQ(Names({"GEMSKI_NEED_ELECTRICITY"}), Messages(entity));
    EXPECT_EQ(Names({"GemNeedElectricity"}), AlertNames(entity));

    // With both at 100 the lists must empty again and the current alert name with them; nothing
    // may linger from the earlier updates.
    Serve(entity);
    Activity(entity)->UpdateAlerts(4);
    EXPECT_TRUE(Messages(entity).empty());
    EXPECT_TRUE(AlertNames(entity).empty());
    EXPECT_TRUE(Activity(entity)->GetCurrentAlert().IsEmpty());
}

// Worker, balance, parent and domain messages need the NORMAL state; the service
// messages do not.
TEST_F(ActivityAlerts, UnderConstructionOnlyTheServicesAreTold)
{
    struct Row
    {
        const char* name;
        bool built;
        std::vector<std::string> messages;
        std::vector<std::string> alerts;
    };
    // Both rows lack workers, services and a domain. The built one posts all five messages in this
    // order yet shows only the electricity alert, although missing workers have an alert of their
    // own: the service alert goes ahead of it.
    const std::vector<Row> rows = {
        {"under construction", false, {"GEMSKI_NEED_ELECTRICITY", "GEMSKI_NEED_WASTESTATION"}, {"GemNeedElectricity"}},
        {"built",
         true,
         {"GEMSKI_NEED_WORKERS", "GEMSKI_ACTIVITY_BALANCE_NEUTRAL", "GEMSKI_ACTIVITY_MISSING_PARENT_DOMAIN",
          "GEMSKI_NEED_ELECTRICITY", "GEMSKI_NEED_WASTESTATION"},
         {"GemNeedElectricity"}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // A new entity for each row, so no message or alert carries over. The small company part
        // with zero upkeep gives the neutral balance message something to report.
        ceEntity* entity =
            NewAlertActivity({"STOCOGEMTOURISMJOBPROVIDER", "STOCOGEMTOURISMSMALLCOMPANY"}, false, 1, {Upkeep(0.0f)});
        if (row.built)
            Build(entity);
        // A member of a domain that does not exist.
        Activity(entity)->GetSection()->m_bDomainEnabled = true;
        Serve(entity, 0.0f, 0.0f);
        Activity(entity)->UpdateAlerts(10);
        EXPECT_EQ(row.messages, Messages(entity));
        EXPECT_EQ(row.alerts, AlertNames(entity));
    }
}

// With services the missing workers give the worker alert.
TEST_F(ActivityAlerts, MissingWorkersShowTheWorkerAlert)
{
    ceEntity* entity = NewAlertActivity({"STOCOGEMTOURISMJOBPROVIDER"});
    Serve(entity);
    Activity(entity)->UpdateAlerts(1);
    EXPECT_EQ(Names({"GEMSKI_NEED_WORKERS"}), Messages(entity));
    EXPECT_EQ(Names({"GemNeedWorker"}), AlertNames(entity));
}

// A worker taken or given back by the job provider updates the activity's
// messages and alerts at once.
TEST_F(ActivityAlerts, WorkersJoiningOrLeavingUpdateTheAlerts)
{
    oxXML document;
    // Two jobs of type 1 allow a state between none and full, which has a message but no alert.
    ASSERT_TRUE(document.Parse("<Class><GemTourismJobProvider><Types><Type1><MaxJobs>2</MaxJobs></Type1></Types>"
                               "</GemTourismJobProvider></Class>"));
    auto* jobsSection = new stoPsGemTourismJobProvider();
    jobsSection->Create(&document, document.GetFirstChild()->FindPath("GemTourismJobProvider"));
    ceEntity* entity = NewAlertActivity({"STOCOGEMTOURISMJOBPROVIDER"}, true, 1, {jobsSection});
    Serve(entity);
    auto* jobs = Of<stoCoGemTourismJobProvider>(entity);
    Activity(entity)->UpdateAlerts(1);
    // The steps below start from the worker alert, so the test stops here if that is not showing.
    ASSERT_EQ(Names({"GemNeedWorker"}), AlertNames(entity));
    ceComponent first, second;
    struct Row
    {
        const char* step;
        std::function<bool()> act;
        std::vector<std::string> messages;
        std::vector<std::string> alerts;
    };
    // The steps build on each other: the workers present go 1, 2, 1, 0 out of 2. RemoveWorker
    // hands them back in the order they joined, the first one first.
    const Row rows[] = {
        {"one of two", [&] { return jobs->AddWorker(1, &first); }, Names({"GEMSKI_ACTIVITY_NEED_MORE_WORKERS"}), {}},
        {"both", [&] { return jobs->AddWorker(1, &second); }, {}, {}},
        {"one leaves",
         [&] { return jobs->RemoveWorker(1) == &first; },
         Names({"GEMSKI_ACTIVITY_NEED_MORE_WORKERS"}),
         {}},
        {"none left", [&] { return jobs->RemoveWorker(1) == &second; }, Names({"GEMSKI_NEED_WORKERS"}),
         Names({"GemNeedWorker"})},
    };
    // UpdateAlerts is not called in this loop, so the lists can change only through AddWorker and
    // RemoveWorker.
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.step);
        // A failed step would make every later row meaningless, so the test ends here.
        ASSERT_TRUE(row.act());
        EXPECT_EQ(row.messages, Messages(entity));
        EXPECT_EQ(row.alerts, AlertNames(entity));
    }
}

// The balance of the completed periods is told from the second turn after
// completion on; the fill rate of yesterday's open slots below the setting too.
TEST_F(ActivityAlerts, BalanceFromTheSecondTurnAfterCompletion)
{
    // The turn must be set before the entity is built, because building records it as the
    // completion turn. With 5 as that turn, 7 is the first on which the balance is told.
    SetTurn(5);
    ceEntity* entity = NewAlertActivity({"STOCOGEMTOURISMSMALLCOMPANY"}, true, 2, {Upkeep(0.0f)});
    ASSERT_EQ(5u, Of<scnCoConstructionState>(entity)->GetCompletionTurn());
    Serve(entity);
    auto* books = Of<stoCoGemTourismSmallCompany>(entity);
    struct Row
    {
        u32 turn;
        f32 total;
        std::vector<std::string> messages;
    };
    // The total is the sum over the completed periods, not the balance of one. The first two rows
    // already have a loss but are too early to tell it.
    const std::vector<Row> rows = {
        {5, -3.0f, {}},
        {6, -3.0f, {}},
        {7, -3.0f, {"GEMSKI_ACTIVITY_BALANCE_NEGATIVE"}},
        {8, 4.0f, {"GEMSKI_ACTIVITY_BALANCE_POSITIVE"}},
        {9, 0.0f, {"GEMSKI_ACTIVITY_BALANCE_NEUTRAL"}},
    };
    f32 total = 0.0f;
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.turn);
        // Puts in only the difference to the previous total. The rows thus add -3, 0, 0, 7 and -4,
        // which makes the sums -3, -3, -3, 4 and 0.
        books->EditCurrentPeriod().m_fGrossBalance = row.total - total;
        // Closes the period just edited, so that its balance counts among the completed ones
        // before the update looks at them.
        books->ResetCashFlow();
        total = row.total;
        Activity(entity)->UpdateAlerts(row.turn);
        EXPECT_EQ(row.messages, Messages(entity));
    }
    // Yesterday's open slots: 1 of 10 booked today, below a rate of 50.
    m_pTourism->SetLowSlotFillRate(50.0f);
    // The maximum is set and the day opened before the booking. One booking of 10 is a rate of 10
    // percent: below the setting of 50, but above the 5 used next.
    Activity(entity)->SetNbMaxClients(10);
    Activity(entity)->OnNewDay(false);
    ASSERT_TRUE(Activity(entity)->SubscribeTourist(Activity(entity)->GetTimeSlots()[0], 1, false));
    Activity(entity)->UpdateAlerts(10);
    EXPECT_EQ(Names({"GEMSKI_ACTIVITY_BALANCE_NEUTRAL", "GEMSKI_ACTIVITY_LOW_SLOT_FILLRATE"}), Messages(entity));
    // At a rate of 5 the slots are filled enough.
    m_pTourism->SetLowSlotFillRate(5.0f);
    Activity(entity)->UpdateAlerts(10);
    EXPECT_EQ(Names({"GEMSKI_ACTIVITY_BALANCE_NEUTRAL"}), Messages(entity));
    // Without a maximum the rate is undefined: nothing is told.
    m_pTourism->SetLowSlotFillRate(50.0f);
    // The setting is back at 50, so only the missing maximum can be what keeps the fill rate
    // message away.
    Activity(entity)->SetNbMaxClients(0);
    Activity(entity)->UpdateAlerts(10);
    EXPECT_EQ(Names({"GEMSKI_ACTIVITY_BALANCE_NEUTRAL"}), Messages(entity));
}

// A gem domain's entity without park entrance tells it every turn while it is built.
TEST_F(ActivityAlerts, DomainWithoutParkEntranceTellsItEveryTurn)
{
    auto* domainSection = new stoPsGemDomain();
    domainSection->m_strName = "Peak";
    ceEntity* entity = NewAlertActivity({"STOCOGEMDOMAIN"}, true, 1, {domainSection});
    Serve(entity);
    // The lists must be the same on each of the three turns: messages are replaced by an update
    // and do not pile up.
    for (u32 turn = 1; turn <= 3; ++turn)
    {
        Activity(entity)->UpdateAlerts(turn);
        EXPECT_EQ(Names({"GEMSKI_DOMAIN_MISSING_PARKENTRANCE", "GEMSKI_DOMAIN_MISSING_ACTIVITIES"}), Messages(entity));
    }
}

// A park entrance its domain refuses posts nothing and takes every alert away.
TEST_F(ActivityAlerts, RefusedParkEntranceTellsNothing)
{
    auto* section = new stoPsParkEntrance();
    section->m_bDomainEnabled = true;
    section->m_strParentDomain = "Peak";
    ceEntity* entity = NewAlertActivity({"STOCOPARKENTRANCE", "SGMCOCOMPANYAGENT"}, true, 1, {section});
    stoBooksCompany* company = JoinCompany(NewEntity({"STOCOPARKENTRANCE", "SGMCOCOMPANYAGENT"}));
    Join(entity, company);
    // Both services are missing, which would post two messages and an alert for an activity that
    // is not refused.
    Serve(entity, 0.0f, 0.0f);
    // Added by hand so that there is an alert to remove; otherwise the empty list below would not
    // show that the update clears old ones.
    Of<saCoSimAlert>(entity)->Add(oxFixedString("GemNeedWorker"), nullptr);
    Activity(entity)->UpdateAlerts(1);
    EXPECT_TRUE(Messages(entity).empty());
    EXPECT_TRUE(AlertNames(entity).empty());
}

// Message 2 rebuilds the messages with the active turn; message 13 fills the table.
TEST_F(ActivityAlerts, MessagesDriveTheUpdateAndTheLuaTable)
{
    ceEntity* entity = NewAlertActivity({}, true, 3);
    // The entity was never served, so both service messages are expected. No turn is passed here.
    Activity(entity)->OnMessage(0, cmeMessage(2, entity));
    EXPECT_EQ(Names({"GEMSKI_NEED_ELECTRICITY", "GEMSKI_NEED_WASTESTATION"}), Messages(entity));

    lua_State* L = luaL_newstate();
    // This table stays on top of the Lua stack and is the one the message fills. The reads below
    // use index -1, so the handler must leave the stack as it found it.
    lua_newtable(L);
    cmeMessage message(13, entity);
    message.SetParam<lua_State*>(0, L);
    Activity(entity)->OnMessage(0, message);
    lua_getfield(L, -1, "GemActivity");
    ASSERT_TRUE(lua_istable(L, -1));
    lua_getfield(L, -1, "TimeSlots");
    ASSERT_TRUE(lua_istable(L, -1));
    EXPECT_EQ(3u, lua_objlen(L, -1));
    // The slots of the test section start at hours 2, 5 and 8, and Lua counts them from 1.
    for (int i = 1; i <= 3; ++i)
    {
        lua_rawgeti(L, -1, i);
        lua_getfield(L, -1, "StartTime");
        EXPECT_EQ(2 + 3 * (i - 1), lua_tointeger(L, -1)) << i;
        // Drops the hour and the slot table, which leaves TimeSlots on top for the next round.
        lua_pop(L, 2);
    }
    // Drops TimeSlots, so that the keys below are looked up in GemActivity.
    lua_pop(L, 1);
    // Coverages that were never set show as -1 and the maximum of clients as 0, while the capacity
    // comes from the section.
    const struct
    {
        const char* key;
        f64 value;
    } reads[] = {{"NbMaxClients", 0.0}, {"ElecCoverage", -1.0}, {"WasteCoverage", -1.0}, {"Capacity", 10.0}};
    for (const auto& read : reads)
    {
        lua_getfield(L, -1, read.key);
        EXPECT_TRUE(lua_isnumber(L, -1)) << read.key;
        EXPECT_EQ(read.value, lua_tonumber(L, -1)) << read.key;
        lua_pop(L, 1);
    }
    lua_getfield(L, -1, "Proto");
    lua_getfield(L, -1, "CustomerCapacity");
    EXPECT_EQ(10, lua_tointeger(L, -1));
    // Drops the number and the Proto table together, to get back to GemActivity for the ID.
    lua_pop(L, 2);
    lua_getfield(L, -1, "ID");
    // The ID is the address of the component itself, which lets a script name this activity.
    EXPECT_EQ(static_cast<void*>(Activity(entity)), lua_touserdata(L, -1));
    lua_close(L);
}
} // namespace
