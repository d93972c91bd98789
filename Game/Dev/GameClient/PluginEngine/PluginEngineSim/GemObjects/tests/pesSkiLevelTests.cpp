/*
 * Covers the ski level as an enumeration with names and as the property of a pesPsSkiLine section.
 * A level enters the section from XML, from SetLevel, as a raw value or from a saved stream, and
 * leaves it through GetLevel, as text or as bytes. The tests separate the raw value, which may be
 * a number that is no level, from GetLevel, which falls back to Green and reports an error.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "cbSave.h"
#include "mpBaseVariable.h"
#include "mpIterator.h"
#include "oxEnumText.h"
#include "pesGemObjectsWorld.h"

namespace
{
class SkiLevel : public pesGemSkiTest
{};
} // namespace

TEST_F(SkiLevel, NamesAreTheTableWithoutThePrefix)
{
    const oxEnumText<pesESkiLevel>& table = *oxEnumText<pesESkiLevel>::s_GetInstance();
    const struct
    {
        pesESkiLevel m_eLevel;
        const char* m_szName;
    } rows[] = {{pesESkiLevel_Green, "Green"}, {pesESkiLevel_Blue, "Blue"},     {pesESkiLevel_Red, "Red"},
                {pesESkiLevel_Black, "Black"}, {pesESkiLevel_Revert, "Revert"}, {pesESkiLevel_COUNT, "COUNT"}};
    for (const auto& row : rows)
    {
        const oxFixedString* name = table.GetText(row.m_eLevel);
        ASSERT_NE(nullptr, name) << row.m_szName;
        EXPECT_STREQ(row.m_szName, name->c_str());
    }
    // COUNT has a name in the table like the real levels, so text such as COUNT can be read
    // although it is no level.
    EXPECT_EQ(5, (s32)pesESkiLevel_COUNT);
}

TEST_F(SkiLevel, TheSectionReadsItsLevelByNameOrNumber)
{
    const struct
    {
        const char* m_szNode;
        // Tells whether the raw property holds a value at all, not whether that value is a real
        // level: 7 is valid here, while the unknown name Purple is not.
        bool m_bValid;
        // What GetLevel answers. Names must match in case, so black is refused and gives Green,
        // while Black and 3 give the same level.
        pesESkiLevel m_eLevel;
        bool m_bReported;
    } rows[] = {
        {"<SkiLine/>", true, pesESkiLevel_Green, false},
        {"<SkiLine><Level>Black</Level></SkiLine>", true, pesESkiLevel_Black, false},
        {"<SkiLine><Level>3</Level></SkiLine>", true, pesESkiLevel_Black, false},
        {"<SkiLine><Level>Revert</Level></SkiLine>", true, pesESkiLevel_Revert, false},
        {"<SkiLine><Level>black</Level></SkiLine>", false, pesESkiLevel_Green, true},
        {"<SkiLine><Level>Purple</Level></SkiLine>", false, pesESkiLevel_Green, true},
        // A number is a stored level, but one of no level answers Green.
        {"<SkiLine><Level>7</Level></SkiLine>", true, pesESkiLevel_Green, true},
        {"<SkiLine><Level>COUNT</Level></SkiLine>", true, pesESkiLevel_Green, true},
    };
    for (const auto& row : rows)
    {
        // Cleared for each row, since the count below must cover this section's reports alone.
        m_Log.Clear();
        auto section = SectionFrom<pesPsSkiLine>(*m_pSkiLines, row.m_szNode);
        ASSERT_NE(nullptr, section) << row.m_szNode;
        EXPECT_EQ(row.m_bValid, section->GetRawLevel().IsValid()) << row.m_szNode;
        EXPECT_EQ(row.m_eLevel, section->GetLevel()) << row.m_szNode;
        // An unset level answers Green and is reported once, however often it is asked.
        section->GetLevel();
        EXPECT_EQ(row.m_bReported ? 1u : 0u, m_Log.CountFrom(oxLogType_ERROR, "PluginEngineSim")) << row.m_szNode;
        EXPECT_EQ(0u, m_Log.CountAsserts()) << row.m_szNode;
    }
}

TEST_F(SkiLevel, ALevelWithoutANameIsWrittenAsItsNumber)
{
    pesPsSkiLine section;
    const struct
    {
        s32 m_iValue;
        const char* m_szText;
    } rows[] = {{7, "7"}, {2, "Red"}, {5, "COUNT"}};
    for (const auto& row : rows)
    {
        // Sets the raw number without going through SetLevel, so that 7, which has no name, can be
        // stored. It is then written as digits, while 2 comes out as Red.
        section.m_eLevel.SetValue(row.m_iValue);
        mpBaseVariable* variable = section.GetProperty("SkiLine/Level");
        ASSERT_NE(nullptr, variable);
        oxString text;
        ASSERT_TRUE(variable->ToString(text));
        EXPECT_STREQ(row.m_szText, text.c_str());
    }
    // The path is compared without case.
    EXPECT_NE(nullptr, section.GetProperty("skiline/LEVEL"));
    EXPECT_EQ(nullptr, section.GetProperty("SkiLine/Levels"));
}

TEST_F(SkiLevel, ThePropertyStreamRoundTripsByteForByte)
{
    pesPsSkiLine section;
    section.SetLevel(pesESkiLevel_Black);
    auto out = NewWriter();
    ASSERT_TRUE(section.Serialize(*out));
    const std::vector<u8> bytes = BytesOf(*out);
    tfExpectGolden(Golden("ski_line_section_v0.bin"), bytes);

    pesPsSkiLine loaded;
    auto in = ReaderOf(bytes.data(), (u32)bytes.size());
    ASSERT_TRUE(loaded.Serialize(*in));
    // The reader must end exactly at the end of the stream, so no byte is left over or missing.
    EXPECT_EQ(in->GetSize(), in->Tell());
    EXPECT_EQ(pesESkiLevel_Black, loaded.GetLevel());
    // Saving the loaded section again shows that nothing was lost that a check of the level alone
    // would miss.
    auto again = NewWriter();
    ASSERT_TRUE(loaded.Serialize(*again));
    EXPECT_EQ(bytes, BytesOf(*again));
}

TEST_F(SkiLevel, AStreamWithAnotherValueTypeIsReported)
{
    pesPsSkiLine section;
    section.SetLevel(pesESkiLevel_Red);
    auto out = NewWriter();
    ASSERT_TRUE(section.Serialize(*out));
    std::vector<u8> bytes = BytesOf(*out);
    // The value's full type number (11, an enumeration) stands right before its 4 bytes.
    const u8 typed[] = {11, 0, 0, 0, 2, 0, 0, 0};
    auto at = std::search(bytes.begin(), bytes.end(), std::begin(typed), std::end(typed));
    // Has to stop the test when the pattern is missing, because the next statement writes through
    // the iterator.
    ASSERT_NE(bytes.end(), at);
    *at = 12;
    pesPsSkiLine loaded;
    // Starts as Blue, which differs from the Red in the stream, so a value taken despite the wrong
    // type would show.
    loaded.SetLevel(pesESkiLevel_Blue);
    auto in = ReaderOf(bytes.data(), (u32)bytes.size());
    loaded.Serialize(*in);
    EXPECT_EQ(pesESkiLevel_Blue, loaded.GetLevel());
    EXPECT_NE(nullptr, m_Log.FindIf([](const tfRecordingLog::Record& r) {
        return r.m_sModule == "PROPERTIES" && r.m_sText == "Type is incompatible. Expecting 11, found 12";
    }));
}
