// One kind of report a reader makes element by element: the first is logged once, when the
// reading is done, with the count of the others and the file named.
#include <gtest/gtest.h>

#include <string>

#include "TestSupport/tfRecordingLog.h"
#include "oxRepeatedReport.h"

TEST(oxRepeatedReport, TheFirstReportIsLoggedOnceWithTheCountOfTheOthers)
{
    struct Case
    {
        u32 reports;
        const char* logged; // null: nothing
    };
    const Case cases[] = {
        {0, nullptr},
        {1, "element 0 refused"},
        {2, "element 0 refused (... and 1 more in data/x.cfg)"},
        {1234568, "element 0 refused (... and 1,234,567 more in data/x.cfg)"},
    };
    for (const Case& c : cases)
    {
        tfRecordingLog log;
        {
            oxRepeatedReport report("CORE", oxLogType_ERROR, "data/x.cfg");
            for (u32 i = 0; i < c.reports; ++i)
                OX_REPEATED_REPORT(report, "element %u refused", i);
            EXPECT_EQ(c.reports, report.GetCount());
            // Nothing is logged before the reading is done.
            EXPECT_EQ(0u, log.Count(oxLogType_ERROR));
        }
        EXPECT_EQ(c.logged ? 1u : 0u, log.Count(oxLogType_ERROR)) << c.reports;
        if (c.logged)
        {
            EXPECT_EQ(1u, log.Count(oxLogType_ERROR, c.logged)) << c.reports;
        }
    }
}

// A Flush logs what was kept and counts afresh: a reader of two files logs one report for each.
TEST(oxRepeatedReport, FlushLogsAndStartsAfresh)
{
    tfRecordingLog log;
    oxRepeatedReport report("CORE", oxLogType_WARNING, "a.txt");
    OX_REPEATED_REPORT(report, "line %d unknown", 3);
    OX_REPEATED_REPORT(report, "line %d unknown", 4);
    report.Flush();
    EXPECT_EQ(0u, report.GetCount());
    report.Flush();
    OX_REPEATED_REPORT(report, "line %d unknown", 9);
    report.Flush();
    EXPECT_EQ(1u, log.Count(oxLogType_WARNING, "line 3 unknown (... and 1 more in a.txt)"));
    EXPECT_EQ(1u, log.Count(oxLogType_WARNING, "line 9 unknown"));
    EXPECT_EQ(2u, log.Count(oxLogType_WARNING));
}

TEST(oxRepeatedReport, DigitsAreGroupedByThousands)
{
    const std::pair<u64, const char*> cases[] = {{0, "0"},
                                                 {999, "999"},
                                                 {1000, "1,000"},
                                                 {99937, "99,937"},
                                                 {18446744073709551615ull, "18,446,744,073,709,551,615"}};
    for (const auto& [value, text] : cases)
        EXPECT_EQ(text, oxRepeatedReport::s_GroupDigits(value));
}

// A reader's scope: each line of source that reports Errors or Warnings in it is logged once
// when it ends, with its count and the file; other types and reports after it go as they come.
TEST(oxRepeatedReportScope, EachLineOfSourceIsLoggedOnceWithItsCount)
{
    tfRecordingLog log;
    {
        oxRepeatedReportScope once("data/many.xml");
        for (int i = 0; i < 1000; ++i)
        {
            OX_ERROR("CORE", "element %d has no name", i);
            if (i % 2)
                OX_WARNING("CORE", "element %d is odd", i);
        }
        OX_ERROR("CORE", "the file ends early");
        OX_INFO("CORE", "read");
        {
            oxRepeatedReportScope inner("data/inner.xml");
            for (int i = 1; i <= 2; ++i)
                OX_ERROR("CORE", "inner %d", i);
        }
        EXPECT_EQ(1u, log.Count(oxLogType_ERROR, "inner 1 (... and 1 more in data/inner.xml)"));
        EXPECT_EQ(1u, log.Count(oxLogType_INFO, "read"));
        EXPECT_EQ(1u, log.Count(oxLogType_ERROR));
    }
    EXPECT_EQ(1u, log.Count(oxLogType_ERROR, "element 0 has no name (... and 999 more in data/many.xml)"));
    EXPECT_EQ(1u, log.Count(oxLogType_WARNING, "element 1 is odd (... and 499 more in data/many.xml)"));
    EXPECT_EQ(1u, log.Count(oxLogType_ERROR, "the file ends early"));
    EXPECT_EQ(3u, log.Count(oxLogType_ERROR));
    EXPECT_EQ(1u, log.Count(oxLogType_WARNING));
    EXPECT_EQ(nullptr, oxRepeatedReportScope::s_GetCurrent());
    OX_ERROR("CORE", "after %d", 1);
    EXPECT_EQ(1u, log.Count(oxLogType_ERROR, "after 1"));
}
