// The report manager on a real script manager's Lua state, with a "report" table whose
// synchronize function records each call and the names it finds in "reports": priorities,
// ageing by turns, the pause of the active clock, view state changes, flushes and resets.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "LuaPlus.h"
#include "TestSupport/sbChunkBytes.h"
#include "TestSupport/tfGolden.h"
#include "cbSave.h"
#include "csLuaState.h"
#include "lsmDBReport.h"
#include "lsmLiveSimulationWorld.h"
#include "lsmReport.h"
#include "lsmReportDefinition.h"
#include "lsmReportManager.h"
#include "mpBaseVariable.h"
#include "mpProperty.h"
#include "mpPropertySet.h"
#include "oxFixedString.h"
#include "oxString.h"
#include "oxXML.h"
#include "scTimeManager.h"
#include "scTimer.h"
#include "scTimerConfig.h"

namespace lsmReportTests
{
// Stands in for the game's report script. The manager has to set report.reports before it calls
// synchronize, because the function walks that table. pairs gives no fixed order, so the names are
// sorted before they are joined and tests can compare one string.
const char* const kRecorder = "report = { calls = 0, names = '' }\n"
                              "function report.synchronize()\n"
                              "  report.calls = report.calls + 1\n"
                              "  local names = {}\n"
                              "  for name, form in pairs(report.reports) do\n"
                              "    names[#names + 1] = name .. '=' .. tostring(form.text)\n"
                              "  end\n"
                              "  table.sort(names)\n"
                              "  report.names = table.concat(names, ',')\n"
                              "end\n";

// Gives each test a started manager in the PLAY state and five report files that differ in
// priority and persistance.
class ReportManager : public lsmLiveSimulationWorld
{
protected:
    void SetUp() override
    {
        lsmLiveSimulationWorld::SetUp();
        // A failed ASSERT in the base SetUp only leaves that function, so without this check the
        // lines below would run on a world that was not built.
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(Lua(kRecorder));
        // Each tuple is name, priority, persistance. The form's text repeats the bare name, so a
        // published report shows up in Names() as its path, an equals sign and that name.
        for (const auto& [name, priority, persistance] : {std::tuple<const char*, int, int>{"five", 5, 2},
                                                          {"three", 3, 2},
                                                          {"otherfive", 5, 2},
                                                          {"once", 9, 1},
                                                          {"never", 9, 0}})
            Write(Path(name), "<report><theme>city</theme><priority>" + std::to_string(priority) +
                                  "</priority><persistance>" + std::to_string(persistance) +
                                  "</persistance></report><form><text>" + name + "</text></form>");
        Start(m_Reports);
        // Notification 2 with state 0 reports that PLAY was entered, which unblocks the manager's
        // frame step. Without it the frames below would publish nothing.
        m_Reports.OnNotify(2, 0, nullptr);
        // Drops whatever the start logged, so that tests can count messages from zero.
        m_Log.Clear();
    }
    void TearDown() override
    {
        // The manager goes before the world, because it works on the world's script manager. Stop
        // comes before Exit.
        m_Reports.Stop();
        m_Reports.Exit();
        lsmLiveSimulationWorld::TearDown();
    }
    static std::string Path(const char* name) { return std::string("data/design/report/") + name + ".report"; }
    // Only places the report in the static queue, and a later Frame() decides whether it is
    // published. The result is null when the name is refused, the file is missing or the manager
    // is not running.
    lsmReport* Queue(const char* name) { return lsmReport::s_Create(Path(name).c_str()); }
    // Looks the global up on every call, so the counters are read fresh after the script or a test
    // has changed them.
    LuaPlus::LuaObject Table() { return m_pScripts->GetLuaState()->GetLuaState()->GetGlobal("report"); }
    int Calls() { return Table()["calls"].GetInteger(); }
    std::string Names()
    {
        // ToString can give null when the field holds no string, and a std::string must not be
        // built from null.
        const char* names = Table()["names"].ToString();
        return names ? names : "";
    }
    // The names of the published reports' definitions, in order.
    std::vector<std::string> Published() const
    {
        // Needs an initialised manager, since GetPublished() returns null after Exit.
        std::vector<std::string> out;
        for (const lsmReport* report : *m_Reports.GetPublished())
            out.push_back(report->GetDefinition()->GetName().c_str());
        return out;
    }

    lsmReportManager m_Reports;
};

TEST_F(ReportManager, TheHigherPriorityOfOneFrameIsPublishedOnce)
{
    // Both orders of the same pair are tried, so the result has to come from the priority and not
    // from the order of queuing.
    const struct
    {
        const char* m_pFirst;
        const char* m_pSecond;
        const char* m_pShown;
    } rows[] = {
        {"five", "three", "five"},
        {"three", "five", "five"},
        // Equal priorities go to the newer report.
        {"five", "otherfive", "otherfive"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(std::string(row.m_pFirst) + " then " + row.m_pSecond);
        // Clears what the previous row published. The reset itself calls synchronize, so the
        // counter is set back to zero after it and not before.
        m_Reports.ResetReports();
        ASSERT_TRUE(Lua("report.calls = 0"));
        ASSERT_NE(nullptr, Queue(row.m_pFirst));
        ASSERT_NE(nullptr, Queue(row.m_pSecond));
        // Nothing is compared at queuing time: both reports wait here and the frame settles them
        // together.
        EXPECT_EQ(2u, lsmReport::s_GetQueue()->size());
        Frame();
        EXPECT_TRUE(lsmReport::s_GetQueue()->empty());
        EXPECT_EQ(std::vector<std::string>{Path(row.m_pShown)}, Published());
        // One call for the whole frame, even when both reports joined the list in turn, as with
        // three and then five.
        EXPECT_EQ(1, Calls());
        // The key is the definition's full path and the value its form text, as in
        // data/design/report/five.report=five.
        EXPECT_EQ(Path(row.m_pShown) + "=" + row.m_pShown, Names());
        EXPECT_FALSE(m_Reports.GetPublished()->front()->IsQueued());
        // Nothing changed: no publication.
        Frame();
        EXPECT_EQ(1, Calls());
    }
    EXPECT_EQ(0u, m_Log.CountTypes(oxLogType_ERROR | oxLogType_ASSERT));
}

// The publish hook hears of each report as it joins the published list, in order, a refused one
// never; without a hook nothing is called.
TEST_F(ReportManager, ThePublishHookHearsEachReportThatJoinsThePublishedList)
{
    // The hook captures this local by reference, so the vector has to live for as long as the hook
    // is set.
    std::vector<std::string> heard;
    m_Reports.SetPublishHook(
        [&](const lsmReport& report) { heard.push_back(report.GetDefinition()->GetName().c_str()); });
    // With five first, three is refused and not heard. With three first, both are heard, because
    // three joins and is then replaced by five within the same frame. The hook therefore hears
    // more than the published list shows afterwards.
    const struct
    {
        std::vector<const char*> m_vQueued;
        std::vector<const char*> m_vHeard;
    } rows[] = {
        {{"five", "three"}, {"five"}},
        {{"three", "five"}, {"three", "five"}},
        {{"five", "otherfive"}, {"five", "otherfive"}},
        {{}, {}},
    };
    for (const auto& row : rows)
    {
        m_Reports.ResetReports();
        heard.clear();
        for (const char* name : row.m_vQueued)
            ASSERT_NE(nullptr, Queue(name));
        Frame();
        std::vector<std::string> expected;
        for (const char* name : row.m_vHeard)
            expected.push_back(Path(name));
        EXPECT_EQ(expected, heard);
        // A frame with an empty queue adds nothing to the list, so the hook stays silent.
        Frame();
        EXPECT_EQ(expected, heard);
    }
    // Removes the hook before heard goes out of scope, as the manager lives on into TearDown. The
    // report queued next must be published without being heard.
    m_Reports.SetPublishHook(nullptr);
    m_Reports.ResetReports();
    heard.clear();
    ASSERT_NE(nullptr, Queue("once"));
    Frame();
    EXPECT_EQ(std::vector<std::string>{Path("once")}, Published());
    EXPECT_TRUE(heard.empty());
}

TEST_F(ReportManager, ReportsGoAtTheTurnTheirPersistanceRunsOut)
{
    // A persistance of 0 and one of 1 both end at the first turn, so even never is shown until
    // then. A persistance of 2 survives turn 1 and ends at turn 2.
    const struct
    {
        const char* m_pName;
        u32 m_uTurns;
    } rows[] = {{"once", 1}, {"never", 1}, {"five", 2}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_pName);
        m_Reports.ResetReports();
        Queue(row.m_pName);
        Frame();
        ASSERT_EQ(1u, m_Reports.GetPublished()->size());
        // Taken after the frame that published the report, so any later increase comes from its
        // removal.
        const int calls = Calls();
        // Notification 10 is a turn, with the turn number as its second argument. For five this
        // loop sends turn 1 only, and for the other two rows it does not run.
        for (u32 turn = 1; turn < row.m_uTurns; ++turn)
            m_Reports.OnNotify(10, (s32)turn, nullptr);
        EXPECT_EQ(1u, m_Reports.GetPublished()->size());
        // The list is emptied inside the notification, while the script hears of it only at the
        // next frame.
        m_Reports.OnNotify(10, (s32)row.m_uTurns, nullptr);
        EXPECT_TRUE(m_Reports.GetPublished()->empty());
        // The publication follows at the next frame.
        EXPECT_EQ(calls, Calls());
        Frame();
        EXPECT_EQ(calls + 1, Calls());
        EXPECT_EQ("", Names());
    }
}

TEST_F(ReportManager, QueuedReportsWaitWhileTheActiveClockIsPaused)
{
    scTimeManager time;
    time.CreateTimer(scTimerConfig("city", "", ""));
    time.SetActiveTimer(oxFixedString("city"));
    scTimer* clock = time.GetActiveTimer();
    ASSERT_NE(nullptr, clock);
    // Pausing has to come before the frame, which would otherwise take the report out of the
    // queue.
    clock->SetPaused(true);
    Queue("five");
    Frame();
    // The report is held back, not dropped, so resuming the clock is enough to publish it without
    // queuing it again.
    EXPECT_EQ(1u, lsmReport::s_GetQueue()->size());
    EXPECT_EQ(0, Calls());
    clock->SetPaused(false);
    Frame();
    EXPECT_EQ(std::vector<std::string>{Path("five")}, Published());
    EXPECT_EQ(1, Calls());
}

TEST_F(ReportManager, OutsidePlayNothingIsProcessed)
{
    Queue("five");
    // Changes the state without sending the leave notification. The reports are therefore not
    // destroyed, and the queued one simply stays where it is.
    ms_iViewState = 1;
    Frame();
    EXPECT_EQ(1u, lsmReport::s_GetQueue()->size());
    EXPECT_EQ(0, Calls());
}

TEST_F(ReportManager, LeavingPlayDestroysTheReportsAndTheReturnPublishesNone)
{
    Queue("five");
    Frame();
    // Leaves one report published and one queued, so that the notification has both lists to
    // empty.
    Queue("three");
    ASSERT_EQ(1u, m_Reports.GetPublished()->size());
    // Notification 1 is the leaving of the view state. It destroys the reports and blocks the step
    // until PLAY is entered again.
    m_Reports.OnNotify(1, 0, nullptr);
    EXPECT_TRUE(m_Reports.GetPublished()->empty());
    EXPECT_TRUE(lsmReport::s_GetQueue()->empty());
    EXPECT_TRUE(m_Reports.IsProcessBlocked());
    // Another state than PLAY keeps the step blocked.
    m_Reports.OnNotify(2, 5, nullptr);
    EXPECT_TRUE(m_Reports.IsProcessBlocked());
    m_Reports.OnNotify(2, 0, nullptr);
    EXPECT_FALSE(m_Reports.IsProcessBlocked());
    Frame();
    // The first call published five and the second published the empty list after the return. The
    // queued three was destroyed and appears in neither.
    EXPECT_EQ(2, Calls());
    EXPECT_EQ("", Names());
}

TEST_F(ReportManager, AFlushPublishesAtTheNextFrameEvenWithNothingShown)
{
    // In the first row the published list is empty before the flush as well, so the publication
    // cannot depend on a report having been removed.
    const struct
    {
        const char* m_pName;
        bool m_bShown;
    } rows[] = {{"nothing shown", false}, {"one shown", true}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_pName);
        if (row.m_bShown)
        {
            Queue("five");
            Frame();
        }
        const int calls = Calls();
        // reportFlush: the queue first, then the published list.
        Queue("three");
        // Without this the next frame would take three from the queue and publish it, and Names()
        // would not be empty.
        lsmReport::s_DestroyAllPending();
        m_Reports.Flush();
        EXPECT_TRUE(m_Reports.GetPublished()->empty());
        EXPECT_EQ(calls, Calls());
        Frame();
        EXPECT_EQ(calls + 1, Calls());
        EXPECT_EQ("", Names());
    }
}

TEST_F(ReportManager, AResetPublishesAtOnce)
{
    Queue("five");
    Frame();
    Queue("three");
    m_Reports.ResetReports();
    // One call came from the frame and the other from ResetReports itself, as no frame follows it.
    // This is the difference from Flush, which waits for the next frame.
    EXPECT_EQ(2, Calls());
    EXPECT_EQ("", Names());
    EXPECT_TRUE(lsmReport::s_GetQueue()->empty());
}

TEST_F(ReportManager, WithoutTheReportTableAnErrorIsLoggedAndTheChangesDropped)
{
    // Has to come before the frame, since the manager looks for the table when it publishes.
    ASSERT_TRUE(Lua("report = nil"));
    Queue("five");
    Frame();
    EXPECT_EQ(1u, m_Log.Count(oxLogType_ERROR, "[lsmReportManager] Publisher : 'report' table not found."));
    // The pending changes are cleared although the publication failed. Otherwise every following
    // frame would log the same error again.
    EXPECT_EQ(0u, m_Reports.GetChanges());
    // Not retried until the next change.
    Frame();
    EXPECT_EQ(1u, m_Log.Count(oxLogType_ERROR));
    // With priority 3 it loses to five, which is still published with priority 5. It is refused,
    // nothing changes and no publication is tried.
    Queue("three");
    Frame();
    EXPECT_EQ(1u, m_Log.Count(oxLogType_ERROR));
    // A flush counts as a change, so the next frame tries to publish once more and logs the second
    // error.
    m_Reports.Flush();
    Frame();
    EXPECT_EQ(2u, m_Log.Count(oxLogType_ERROR));
}

TEST_F(ReportManager, ViewStateNotificationsWithoutTheConnectionAreReported)
{
    // Stopping drops the process connection that both view state notifications check for.
    m_Reports.Stop();
    m_Log.Clear();
    m_Reports.OnNotify(1, 0, nullptr);
    m_Reports.OnNotify(2, 0, nullptr);
    // Each of the two notifications raises one assertion. Module, condition and text are all
    // compared, so another assertion would not be counted by mistake.
    EXPECT_EQ(2u, m_Log.CountIf([](const tfRecordingLog::Record& r) {
        return r.m_iType == oxLogType_ASSERT && r.m_sModule == "LIVE" &&
               r.m_sCondition == "m_oProcessConnection.connected()" && r.m_sText == "Corruption!";
    }));
    // Starts the manager again so that TearDown stops a running one, as in the other tests.
    Start(m_Reports);
}

// Reports are not saved: an empty chunk of version 0.
TEST_F(ReportManager, TheSavedChunkIsEmpty)
{
    // A report is published before saving, so the empty chunk shows that it is left out and not
    // merely that there was none.
    Queue("five");
    Frame();
    cbSave save(1, 0);
    auto out = sbNewWriter();
    ASSERT_TRUE(m_Reports.SceneSerialize(*out, save));
    const std::vector<u8> bytes = sbBytesOf(*out);
    EXPECT_EQ(sbChunkBytes(0, [](oxStreamIO&) {}), bytes);
    // The comparison above builds its chunk with a test helper. The stored file also pins the
    // bytes themselves, so a change made to both sides alike would still be noticed.
    tfExpectGolden(tfGoldenPath("LiveSimulation", "report_chunk_v0.bin"), bytes);
}

// A definition read from its file: defaults for what is missing, the form as strings.
TEST_F(ReportManager, DefinitionsReadTheirValuesAndForm)
{
    // Names match in any case, and an unreadable number leaves the default. In the last row only a
    // report element at the top level supplies values: the nested priority becomes a form field
    // and the stray theme is ignored.
    const struct
    {
        const char* m_pName;
        std::string m_sFile;
        const char* m_pTheme;
        s32 m_iPriority;
        s32 m_iPersistance;
        std::string m_sForm;
    } rows[] = {
        {"nothing", "<form/>", "global", 10, 1, ""},
        {"values", "<report><theme>jobs</theme><priority>20</priority><persistance>3</persistance></report>", "jobs",
         20, 3, ""},
        {"unreadable numbers", "<report><priority>high</priority><persistance>two</persistance></report>", "global", 10,
         1, ""},
        // As every number of a property set: the number the text begins with.
        {"a number with a tail", "<report><persistance>2x</persistance></report>", "global", 10, 2, ""},
        {"a form", "<FORM><title>Jobs</title><count Type=\"s32\">12</count></FORM>", "global", 10, 1,
         "count=12,title=Jobs"},
        {"names in another case", "<REPORT><Theme>money</Theme><PRIORITY>-4</PRIORITY></REPORT>", "money", -4, 1, ""},
        {"one value", "<report><persistance>7</persistance></report>", "global", 10, 7, ""},
        {"values elsewhere", "<form><report><priority>30</priority></report></form><theme>x</theme>", "global", 10, 1,
         "priority=30"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_pName);
        // Each row has its own file name, because definitions are shared by name and a reused one
        // could return an earlier row's values.
        const std::string path = std::string("data/design/report/") + row.m_pName + ".report";
        Write(path, row.m_sFile);
        const lsmReportDefinitionPtr definition = lsmDBReport::s_GetInstance()->Resolve(path.c_str());
        ASSERT_NE(nullptr, definition);
        EXPECT_STREQ(path.c_str(), definition->GetName().c_str());
        EXPECT_STREQ(row.m_pTheme, definition->GetTheme().c_str());
        EXPECT_EQ(row.m_iPriority, definition->GetPriority());
        EXPECT_EQ(row.m_iPersistance, definition->GetPersistance());
        ASSERT_NE(nullptr, definition->GetLuaObject());
        std::vector<std::string> fields;
        LuaPlus::LuaObject table = *definition->GetLuaObject();
        ASSERT_TRUE(table.IsTable());
        // Puts the table on the Lua stack for lua_next. With the nil key pushed above it, the
        // table sits at index -2, where the loop expects it.
        table.Push(table.GetCState());
        lua_State* L = table.GetCState();
        lua_pushnil(L);
        while (lua_next(L, -2) != 0)
        {
            // lua_tostring would turn a number key into a string in place and upset lua_next. The
            // keys here are element names, so they are strings already.
            fields.push_back(std::string(lua_tostring(L, -2)) + "=" + lua_tostring(L, -1));
            // Removes only the value. The key stays on the stack because lua_next needs it to find
            // the next entry.
            lua_pop(L, 1);
        }
        // The last lua_next has already popped the key, so this takes the table itself and leaves
        // the stack balanced.
        lua_pop(L, 1);
        // Lua's traversal order is not fixed, so the fields are sorted to give one comparable
        // text, such as count=12,title=Jobs.
        std::sort(fields.begin(), fields.end());
        std::string form;
        for (const std::string& field : fields)
            form += (form.empty() ? "" : ",") + field;
        EXPECT_EQ(row.m_sForm, form);
    }
}

// The three values are variables of the definition's own property set, on its fields: the
// set answers the defaults before any file, a file's values after it, and a value set through
// the set is the field's.
TEST_F(ReportManager, TheThreeValuesAreRegisteredPropertiesOfTheDefinition)
{
    // Reads the three values through the property set alone and joins them with commas. A missing
    // node, a missing variable or a failed conversion gives a question mark, so the comparison
    // fails with a readable text instead of a crash.
    const auto texts = [](lsmReportDefinition& definition) {
        std::string out;
        const char* separator = "";
        for (const char* path : {"report/theme", "report/priority", "report/persistance"})
        {
            mpProperty* node = definition.GetProperties().FindByPath(path);
            mpBaseVariable* variable = node ? node->GetVariable(mpPropertyTree::s_GetPlaceholderInstance()) : nullptr;
            oxString text;
            out += separator + std::string(variable && variable->ToString(text) ? text.c_str() : "?");
            separator = ",";
        }
        return out;
    };
    // In the last row soon is no number, so persistance keeps 1, while an empty theme is a valid
    // string and replaces global. The expected text therefore begins with a comma.
    const struct
    {
        const char* m_pName;
        const char* m_pFile;
        const char* m_pTexts;
    } rows[] = {
        {"no file values", "<report/>", "global,10,1"},
        {"every value", "<report><theme>jobs</theme><priority>20</priority><persistance>3</persistance></report>",
         "jobs,20,3"},
        {"one value", "<report><priority>0</priority></report>", "global,0,1"},
        {"an unreadable value", "<report><persistance>soon</persistance><theme></theme></report>", ",10,1"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_pName);
        // Built anew for each row, so the defaults can be checked before the file is read and no
        // value carries over.
        lsmReportDefinition definition("data/design/report/x.report");
        EXPECT_EQ("global,10,1", texts(definition));
        oxXML document;
        ASSERT_TRUE(document.Parse(row.m_pFile));
        definition.ReadXML(&document);
        EXPECT_EQ(row.m_pTexts, texts(definition));
        // The same text built from the getters, which shows that the set and the fields agree
        // after reading.
        EXPECT_EQ(row.m_pTexts, std::string(definition.GetTheme().c_str()) + "," +
                                    std::to_string(definition.GetPriority()) + "," +
                                    std::to_string(definition.GetPersistance()));
    }
    lsmReportDefinition definition("data/design/report/x.report");
    mpProperty* priority = definition.GetProperties().FindByPath("report/priority");
    ASSERT_NE(nullptr, priority);
    mpBaseVariable* variable = priority->GetVariable(mpPropertyTree::s_GetPlaceholderInstance());
    ASSERT_NE(nullptr, variable);
    EXPECT_EQ(0u, variable->GetFlags());
    // Writes through the variable and reads through the getter: priority goes from its default of
    // 10 to 42 only if both use the same storage.
    ASSERT_TRUE(variable->FromString(oxString("42")));
    EXPECT_EQ(42, definition.GetPriority());
}

TEST_F(ReportManager, QueuingSharesDefinitionsAndRefusesBadNames)
{
    lsmReport* first = Queue("five");
    lsmReport* second = Queue("five");
    ASSERT_NE(nullptr, first);
    // Two reports of one name are separate objects that share a single definition.
    ASSERT_NE(first, second);
    EXPECT_EQ(first->GetDefinition(), second->GetDefinition());
    EXPECT_TRUE(first->IsQueued());
    EXPECT_EQ(2, first->GetPersistance());
    EXPECT_EQ(nullptr, lsmReport::s_Create("data/design/report/missing.report"));
    // The file layer reports the missing file; the live layer adds nothing.
    EXPECT_EQ(0u, m_Log.CountFrom(oxLogType_ERROR, "LIVE"));
    // A path that climbs out, an absolute path and an empty name are refused before the file layer
    // is asked. The one error from LIVE is therefore the only error in the log.
    for (const char* name : {"../outside.report", "/etc/passwd", ""})
    {
        SCOPED_TRACE(name);
        m_Log.Clear();
        EXPECT_EQ(nullptr, lsmReport::s_Create(name));
        EXPECT_EQ(1u, m_Log.CountFrom(oxLogType_ERROR, "LIVE"));
        EXPECT_EQ(1u, m_Log.Count(oxLogType_ERROR)) << "nothing was read";
    }
    // A destroyed queued report leaves the queue.
    lsmReport::s_Destroy(first);
    // Exactly one entry is left, so the refused names above added nothing to the queue either.
    EXPECT_EQ(std::vector<lsmReport*>{second}, *lsmReport::s_GetQueue());
}

TEST_F(ReportManager, WithoutTheManagerNothingIsQueued)
{
    m_Reports.Stop();
    m_Reports.Exit();
    // The queue exists only while the manager is initialised, and a null queue makes s_Create
    // return null.
    EXPECT_EQ(nullptr, lsmReport::s_GetQueue());
    EXPECT_EQ(nullptr, m_Reports.GetPublished());
    EXPECT_EQ(nullptr, Queue("five"));
    // Starting again brings the queue back, and it leaves TearDown a running manager to stop.
    Start(m_Reports);
    EXPECT_NE(nullptr, Queue("five"));
}
} // namespace lsmReportTests
