// Queued reports with the report manager, its database and the Lua state: two reports of one
// file share the definition and its table, an unknown file queues nothing, a form value that
// does not read is reported and left out of the table, and the pending queue is emptied at once.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "LuaPlus.h"
#include "lsmDBReport.h"
#include "lsmLiveSimulationWorld.h"
#include "lsmReport.h"
#include "lsmReportDefinition.h"
#include "lsmReportManager.h"
#include "oxLog.h"

namespace lsmQueuedReportTests
{
// Runs the report manager inside the simulation world. The pending queue and the creation of
// reports are static members of lsmReport, so the tests use the manager only by having it started.
class Report : public lsmLiveSimulationWorld
{
protected:
    void SetUp() override
    {
        lsmLiveSimulationWorld::SetUp();
        if (HasFatalFailure())
            return;
        Start(m_Reports);
        // Drops whatever starting the manager logged, so that the error counts belong to the test
        // alone.
        m_Log.Clear();
    }
    void TearDown() override
    {
        // The manager is stopped and left before the base takes down the world it was started in.
        m_Reports.Stop();
        m_Reports.Exit();
        lsmLiveSimulationWorld::TearDown();
    }
    static std::string Path(const char* name) { return std::string("data/design/report/") + name + ".report"; }

    lsmReportManager m_Reports;
};

TEST_F(Report, TwoReportsOfOneFileShareTheDefinitionAndItsTable)
{
    // The file has two elements side by side without a common root: settings in report, and in
    // form the values that become fields of the Lua table under their tag names.
    Write(Path("jobs"), "<report><priority>3</priority><persistance>4</persistance></report>"
                        "<form><title>Jobs</title><text>Hiring</text></form>");
    lsmReport* first = lsmReport::s_Create(Path("jobs").c_str());
    lsmReport* second = lsmReport::s_Create(Path("jobs").c_str());
    ASSERT_NE(nullptr, first);
    ASSERT_NE(nullptr, second);
    EXPECT_NE(first, second);
    EXPECT_EQ(first->GetDefinition(), second->GetDefinition());
    // The same table object, not two with equal content, so a change made through one report is
    // seen by the other.
    EXPECT_EQ(first->GetDefinition()->GetLuaObject(), second->GetDefinition()->GetLuaObject());
    EXPECT_EQ(4, first->GetPersistance());
    // The queue keeps the order of creation.
    EXPECT_EQ((std::vector<lsmReport*>{first, second}), *lsmReport::s_GetQueue());
    const LuaPlus::LuaObject table = *first->GetDefinition()->GetLuaObject();
    EXPECT_STREQ("Jobs", table.GetByName("title").ToString());
    EXPECT_STREQ("Hiring", table.GetByName("text").ToString());
    EXPECT_EQ(0u, m_Log.CountTypes(oxLogType_ERROR | oxLogType_ERROR_BUILD | oxLogType_ASSERT));
}

TEST_F(Report, AnUnknownFileQueuesNothing)
{
    EXPECT_EQ(nullptr, lsmReport::s_Create(Path("unknown").c_str()));
    EXPECT_TRUE(lsmReport::s_GetQueue()->empty());
}

TEST_F(Report, AFormValueThatDoesNotReadIsReportedAndLeftOutOfTheTable)
{
    // "many" is not an s32, while 0.5 and 12 fit their types, so only count should be missing.
    Write(Path("bad"), "<report/><form><title>Jobs</title><count Type=\"s32\">many</count>"
                       "<share Type=\"f32\">0.5</share><rest Type=\"u32\">12</rest></form>");
    lsmReport* report = lsmReport::s_Create(Path("bad").c_str());
    // One bad value does not cost the whole report; it is still created with the remaining fields.
    ASSERT_NE(nullptr, report);
    const LuaPlus::LuaObject table = *report->GetDefinition()->GetLuaObject();
    EXPECT_STREQ("Jobs", table.GetByName("title").ToString());
    EXPECT_STREQ("12", table.GetByName("rest").ToString());
    // The Type attribute decides whether the text is accepted, but the table holds the value as a
    // string and not as a number.
    EXPECT_TRUE(table.GetByName("share").IsString());
    EXPECT_TRUE(table.GetByName("count").IsNil());
    EXPECT_EQ(1u, m_Log.Count(oxLogType_ERROR, "[lsmReportDefinition] data/design/report/bad.report : form value "
                                               "\"count\" (s32) does not read; left out."));
}

TEST_F(Report, DestroyingAllPendingEmptiesTheQueueAndReleasesTheDefinitions)
{
    Write(Path("a"), "<report/>");
    Write(Path("b"), "<report/>");
    // A weak_ptr watches the definition without keeping it alive, so it can tell whether the last
    // owner has let go.
    std::weak_ptr<lsmReportDefinition> held;
    {
        lsmReport* report = lsmReport::s_Create(Path("a").c_str());
        ASSERT_NE(nullptr, report);
        held = report->GetDefinition();
        ASSERT_NE(nullptr, lsmReport::s_Create(Path("b").c_str()));
    }
    EXPECT_EQ(2u, lsmReport::s_GetQueue()->size());
    lsmReport::s_DestroyAllPending();
    EXPECT_TRUE(lsmReport::s_GetQueue()->empty());
    // Expired means nobody still owns the definition, neither the destroyed report nor the
    // manager.
    EXPECT_TRUE(held.expired());
}
} // namespace lsmQueuedReportTests
