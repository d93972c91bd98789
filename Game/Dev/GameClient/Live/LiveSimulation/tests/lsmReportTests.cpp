/*
 * Checks that a report shares ownership of its definition from construction until deletion,
 * whether it was stepped through all its stages, never stepped, or deleted while still running.
 */
#include <gtest/gtest.h>

#include <memory>

#include "TestSupport/tfRecordingLog.h"
#include "TestSupport/tfStringTable.h"
#include "cbPools.h"
#include "lsmReport.h"
#include "oxMem.h"

namespace
{
class ReportStages : public ::testing::Test
{
protected:
    void SetUp() override { tfEnsureStringTable(); }

    tfRecordingLog m_oLog;
};

TEST_F(ReportStages, AReportReleasesItsDefinitionWhenDestroyed)
{
    auto definition = std::make_shared<lsmReportDefinition>("budget");
    // Stepped through its whole life, or never stepped at all.
    for (bool stepped : {true, false})
    {
        lsmReport* report = OX_NEW(E_POOL_LIVE) lsmReport(definition);
        // One count is the test's own pointer and the other the report's, so it must fall back to
        // 1 after the deletion.
        EXPECT_EQ(2, definition.use_count());
        EXPECT_EQ(definition, report->GetDefinition());
        if (stepped)
        {
            EXPECT_TRUE(report->Init());
            EXPECT_TRUE(report->Start());
            EXPECT_TRUE(report->Shutdown());
            EXPECT_TRUE(report->Destroy());
        }
        OX_DELETE(report);
        EXPECT_EQ(1, definition.use_count());
    }
    EXPECT_STREQ("budget", definition->GetName().c_str());
    EXPECT_EQ(0u, m_oLog.CountAsserts());
}

TEST_F(ReportStages, AReportDestroyedWhileRunningIsReportedAndStillReleases)
{
    auto definition = std::make_shared<lsmReportDefinition>("jobs");
    lsmReport* report = OX_NEW(E_POOL_LIVE) lsmReport(definition);
    report->Init();
    report->Start();
    // The report was started but neither shut down nor destroyed. Deleting it logs one assertion,
    // yet the reference to the definition must still be dropped.
    OX_DELETE(report);
    EXPECT_EQ(1u, m_oLog.CountAsserts("wrong/corrupted internal state."));
    EXPECT_EQ(1, definition.use_count());
}
} // namespace
