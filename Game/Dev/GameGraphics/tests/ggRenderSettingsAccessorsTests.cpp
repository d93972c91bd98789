// The script-facing render-settings values: the recommended file name from a path, the
// benchmark's summary line and the anisotropy define.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ggRenderSettingsAccessors.h"
#include "mbBenchmark.h"

namespace
{
// A record with a distinct value in every field.
mbBenchmark FixedBenchmark()
{
    // The numbers all differ, so two numeric columns printed in the wrong order would change the
    // expected line.
    mbBenchmark b;
    b.m_uVersion = 15;
    b.m_uDurationTotal = 4321;
    b.m_uDurationCpu = 1200;
    b.m_uDurationMultiCore = 300;
    b.m_uDurationFpu = 250;
    b.m_uDurationVs20 = 11;
    b.m_uDurationVs30 = 12;
    b.m_uDurationPs20 = 13;
    b.m_uDurationPs30 = 14;
    b.m_sOsVersion = "Linux 6.1";
    b.m_uOsMemory = 16384;
    b.m_sMemoryLevel = "HIGH";
    b.m_sDesktopResolution = "1920x1080";
    b.m_sCpuName = "Test CPU";
    b.m_fCpuFrequency = 3.2f;
    b.m_uCpuScore = 900;
    b.m_sCpuLevel = "MEDIUM";
    b.m_uCpuMultiCoreScore = 3600;
    b.m_uCpuFpuScore = 700;
    b.m_sGpuAdapter = "Test Adapter";
    b.m_uGpuDeviceId = 0x1C8D;
    b.m_uScoreVs20 = 21;
    b.m_uScoreVs30 = 22;
    b.m_uScorePs20 = 23;
    b.m_uScorePs30 = 24;
    b.m_sGpuLevelVs20 = "LOW";
    b.m_sGpuLevelPs20 = "HIGH";
    b.m_uGpuMemory = 4096;
    b.m_sGameMode = "WINDOWED";
    b.m_uThreads = 8;
    b.m_sRecommendedConfig = "MEDIUM";
    return b;
}

// Splits a line at its semicolons. The result starts with one empty string and each separator
// opens another, so n separators give n + 1 fields: "a;;b" yields "a", "" and "b", and a trailing
// semicolon yields an empty last field.
std::vector<std::string> Fields(const std::string& line)
{
    std::vector<std::string> out(1);
    for (char c : line)
        if (c == ';')
            out.emplace_back();
        else
            out.back() += c;
    return out;
}

TEST(RenderSettingsAccessors, BenchLineHoldsTheFieldsInOrder)
{
    // Copied into a std::string because the formatter's result is a temporary that is gone after
    // this statement.
    const std::string line = ggRenderSettingsAccessors::s_FormatBenchLine(FixedBenchmark()).c_str();
    EXPECT_EQ(line, "15;4321;1200;300;250;11;12;13;14;Linux 6.1;16384;HIGH;1920x1080;Test CPU;3.200;900;MEDIUM;3600;"
                    "700;Test Adapter;1c8d;21;22;23;24;LOW;HIGH;4096;WINDOWED;8;MEDIUM");
    // 31 fields mean 30 separators and none after the last value; a closing semicolon would make
    // 32.
    EXPECT_EQ(Fields(line).size(), 31u);
}

// Each row alters one field of a fresh record, then checks that column and that the number of
// columns has not moved.
TEST(RenderSettingsAccessors, BenchLineEdgeValues)
{
    struct Row
    {
        const char* m_szName;
        // The lambdas in the rows capture nothing, so they convert to this plain function pointer.
        void (*m_pfnChange)(mbBenchmark&);
        u32 m_uField; // 1-based
        const char* m_szExpected;
    };
    const Row rows[] = {
        {"empty adapter", [](mbBenchmark& b) { b.m_sGpuAdapter = ""; }, 20, ""},
        {"frequency rounds to three decimals", [](mbBenchmark& b) { b.m_fCpuFrequency = 2.66666f; }, 15, "2.667"},
        {"device id in lower-case hexadecimal", [](mbBenchmark& b) { b.m_uGpuDeviceId = 0xABCDEF; }, 21, "abcdef"},
        {"a score beyond 2^31 stays unsigned", [](mbBenchmark& b) { b.m_uCpuScore = 4000000000u; }, 16, "4000000000"},
        {"empty recommended config ends the line", [](mbBenchmark& b) { b.m_sRecommendedConfig = ""; }, 31, ""},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_szName);
        mbBenchmark b = FixedBenchmark();
        row.m_pfnChange(b);
        const std::string line = ggRenderSettingsAccessors::s_FormatBenchLine(b).c_str();
        const std::vector<std::string> fields = Fields(line);
        // Has to be an ASSERT: with too few fields, the index below would read past the end of the
        // vector.
        ASSERT_EQ(fields.size(), 31u) << line;
        EXPECT_EQ(fields[row.m_uField - 1], row.m_szExpected);
    }
    // An empty adapter must still keep its place, seen as two adjacent separators between the FPU
    // score and the device id.
    mbBenchmark b = FixedBenchmark();
    b.m_sGpuAdapter = "";
    EXPECT_NE(std::string(ggRenderSettingsAccessors::s_FormatBenchLine(b).c_str()).find("700;;1c8d"),
              std::string::npos);
}

TEST(RenderSettingsAccessors, SetBenchDataAsksForTheUpload)
{
    ggRenderSettingsAccessors accessors;
    // The starting state is checked first, so the later true can only come from SetBenchData.
    EXPECT_FALSE(accessors.IsBenchUploadNeeded());
    EXPECT_TRUE(accessors.GetBenchData().IsEmpty());
    accessors.SetBenchData(FixedBenchmark());
    EXPECT_TRUE(accessors.IsBenchUploadNeeded());
    EXPECT_STREQ(accessors.GetBenchData().c_str(),
                 ggRenderSettingsAccessors::s_FormatBenchLine(FixedBenchmark()).c_str());
    EXPECT_FALSE(ggRenderSettingsAccessors::s_IsForcedToVeryLow());
}

// Both slash styles count as separators, even mixed in one path, and a path that ends in one has
// an empty file name.
TEST(RenderSettingsAccessors, RecommendedFileIsThePathsLastPart)
{
    struct Row
    {
        const char* m_szPath;
        const char* m_szFile;
    };
    const Row rows[] = {
        {"Medium.xml", "Medium.xml"},
        {"Data/Config/RenderSettings/High.xml", "High.xml"},
        {"Data\\Config\\RenderSettings\\Low.xml", "Low.xml"},
        {"Data/Config\\Mixed.xml", "Mixed.xml"},
        {"Data/Config/", ""},
        {"", ""},
    };
    // One object serves all rows, so each call must replace the earlier result: after "Mixed.xml",
    // the row "Data/Config/" expects an empty name.
    ggRenderSettingsAccessors accessors;
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_szPath);
        accessors.SetRecommendedSettings(oxString(row.m_szPath));
        EXPECT_STREQ(accessors.GetRecommendedRenderSettings().c_str(), row.m_szFile);
        // The full path is kept exactly as given, backslashes included.
        EXPECT_STREQ(accessors.GetRecommendedSettingsPath().c_str(), row.m_szPath);
    }
}

TEST(RenderSettingsAccessors, AnisotropyDefineFollowsTheEnginesMaximum)
{
    // The rows 15 and 16 sit on either side of the switch from "8" to "16"; 1 and 32 show that the
    // result goes no lower or higher.
    const std::pair<u32, const char*> rows[] = {{1, "8"}, {15, "8"}, {16, "16"}, {32, "16"}};
    for (const auto& row : rows)
        EXPECT_STREQ(ggRenderSettingsAccessors::s_GetAnisotropyDefine(row.first), row.second) << row.first;
}
} // namespace
