/*
 * Tests the tables that translate between enumeration values and names, and the oxEnum holder that
 * reads and writes text through them. A table is built from an array of declaration strings, ended
 * by a null and followed by the prefix to strip. The first tests pass such arrays straight to
 * oxEnumTextBase; the later ones reach the table of a type through oxEnumText, with the array
 * supplied by OX_ENUM or by a hand-written function. Parsing problems and reads of unset values go
 * to the fixture's log, which the tests inspect or clear between cases.
 */
#include "oxEnumText.h"
#include "oxGlobals.h"
#include "TestSupport/tfStringTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "oxString.h"
#include "TestSupport/tfRecordingLog.h"

namespace
{
using EnumTestLog = tfRecordingLog;

class EnumTextTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Registered before any enumeration table, so destroyed after them at shutdown.
        tfEnsureStringTable();
    }
    EnumTestLog m_Log;
};

// Checks every (name, value) pair both ways and that nothing else is declared.
void ExpectTable(const oxEnumTextBase& table, const std::vector<std::pair<const char*, s32>>& expected)
{
    // The loop below would not notice extra entries. A name left behind by a duplicate value would
    // show in the size of the name map alone.
    EXPECT_EQ(expected.size(), table.GetValueMap().size());
    EXPECT_EQ(expected.size(), table.GetNameMap().size());
    for (const auto& [name, value] : expected)
    {
        const oxFixedString* text = table.GetText(value);
        // Stops here because the next line dereferences the pointer.
        ASSERT_NE(nullptr, text) << name;
        EXPECT_STREQ(name, text->c_str());
        // A start value found in no table, so an output that was not written cannot pass by
        // chance.
        s32 found = -12345;
        EXPECT_TRUE(table.FromText(name, found)) << name;
        EXPECT_EQ(value, found) << name;
    }
}

// An entry without a value gets the previous value plus one, so MEDIUM to CUSTOM become 1 to 4.
const char* const kConfig[] = {"tsEConfig_HIGH = 0", "tsEConfig_MEDIUM", "tsEConfig_LOW",
                               "tsEConfig_VERYLOW",  "tsEConfig_CUSTOM", nullptr,
                               "tsEConfig_"};
const char* const kState[] = {"tsEState_UNKNOWN = -1", "tsEState_PLAY", "tsEState_PAUSE", nullptr, "tsEState_"};
const char* const kImplicit[] = {"tsEImp_A", "tsEImp_B", nullptr, "tsEImp_"};
// Either case of the 0x mark is accepted, and B continues from 31 to 32. 0xFFFFFFFF fills all 32
// bits and so reads as -1 in an s32.
const char* const kHex[] = {"tsEHex_A = 0x1F",       "tsEHex_B", "tsEHex_C = 0X10",
                            "tsEHex_D = 0xFFFFFFFF", nullptr,    "tsEHex_"};
const char* const kDuplicate[] = {"tsEDup_FIRST = 3", "tsEDup_SECOND = 3", nullptr, "tsEDup_"};
// The third name is one character shorter than the prefix, so it does not match and stays whole.
const char* const kNoPrefix[] = {"tsEPre_A", "OtherName", "tsEPre", nullptr, "tsEPre_"};
// The null in the place of the prefix means that nothing is stripped.
const char* const kNoPrefixEntry[] = {"tsENone_A = 2", "tsENone_B", nullptr, nullptr};

TEST_F(EnumTextTest, DeclarationTablesGiveNamesAndValues)
{
    struct Case
    {
        const char* name;
        const char* const* declarations;
        std::vector<std::pair<const char*, s32>> expected;
    };
    const Case cases[] = {
        {"explicit start", kConfig, {{"HIGH", 0}, {"MEDIUM", 1}, {"LOW", 2}, {"VERYLOW", 3}, {"CUSTOM", 4}}},
        {"value -1", kState, {{"UNKNOWN", -1}, {"PLAY", 0}, {"PAUSE", 1}}},
        {"no value starts at 0", kImplicit, {{"A", 0}, {"B", 1}}},
        {"hexadecimal", kHex, {{"A", 31}, {"B", 32}, {"C", 16}, {"D", -1}}},
        {"same value twice keeps the later name", kDuplicate, {{"SECOND", 3}}},
        {"names without the prefix are kept whole", kNoPrefix, {{"A", 0}, {"OtherName", 1}, {"tsEPre", 2}}},
        {"table without a prefix", kNoPrefixEntry, {{"tsENone_A", 2}, {"tsENone_B", 3}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        oxEnumTextBase table(c.declarations);
        ExpectTable(table, c.expected);
    }
    // Covers all the cases together: neither a duplicate value nor a name without the prefix is
    // reported.
    EXPECT_TRUE(m_Log.m_Records.empty());
}

TEST_F(EnumTextTest, MalformedExplicitValuesAreReportedAndGiveZero)
{
    struct Case
    {
        const char* declaration;
        s32 value;
        std::vector<std::string> conditions;
    };
    // Text that is no number gives one report, an absent value gives two, and in both cases the
    // entry becomes 0.
    const Case cases[] = {
        {"tsEBad_X = 0x1F", 31, {}},
        {"tsEBad_X = 0", 0, {}},
        {"tsEBad_X =   -7", -7, {}},
        {"tsEBad_X = abc", 0, {"Assert"}},
        {"tsEBad_X = ", 0, {"*pParse", "Assert"}},
        {"tsEBad_X =", 0, {"*pParse", "Assert"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.declaration);
        // The reports come while the table is being built, so the log has to be emptied before
        // that.
        m_Log.m_Records.clear();
        // The second entry shows that counting goes on from the value actually stored: 1 after the
        // failed "abc", and -6 after -7.
        const char* const declarations[] = {c.declaration, "tsEBad_NEXT", nullptr, "tsEBad_"};
        oxEnumTextBase table(declarations);
        ExpectTable(table, {{"X", c.value}, {"NEXT", c.value + 1}});
        // Stops on a wrong count, since the loop below indexes the records.
        ASSERT_EQ(c.conditions.size(), m_Log.m_Records.size());
        for (size_t i = 0; i < c.conditions.size(); ++i)
            EXPECT_EQ(c.conditions[i], m_Log.m_Records[i].m_sCondition);
    }
    // The texts name the bad declaration.
    m_Log.m_Records.clear();
    const char* const bad[] = {"tsEBad_Y = abc", nullptr, "tsEBad_"};
    oxEnumTextBase table(bad);
    ASSERT_EQ(1u, m_Log.m_Records.size());
    EXPECT_EQ("oxEnum Declaration :\nFailed to decode value \"abc\".\nExplicit initialization with logical value is "
              "forbidden in oxEnum:\nOnly integer or hexadecimal constants are allowed.",
              m_Log.m_Records[0].m_sText);
}

TEST_F(EnumTextTest, FromTextIsExactAndCaseSensitive)
{
    oxEnumTextBase table(kConfig);
    struct Case
    {
        const char* text;
        u32 pos;
        bool found;
        s32 value;
        u32 endPos;
    };
    // The name must fill the text from the position to the end, so "HIGHER" and "HIGH " fail. A
    // match moves the position behind the name: "key=LOW" from 4 ends at 7. A failure leaves both
    // value and position alone, also when the position lies past the end, as with 7 in "LOW".
    const Case cases[] = {
        {"HIGH", 0, true, 0, 4},         {"LOW", 0, true, 2, 3},      {"key=LOW", 4, true, 2, 7},
        {"high", 0, false, -9, 0},       {"HIGHER", 0, false, -9, 0}, {"HIGH ", 0, false, -9, 0},
        {"UNDECLARED", 0, false, -9, 0}, {"", 0, false, -9, 0},       {"LOW", 7, false, -9, 7},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        s32 value = -9;
        u32 pos = c.pos;
        EXPECT_EQ(c.found, table.FromText(oxString(c.text), value, pos));
        EXPECT_EQ(c.value, value);
        EXPECT_EQ(c.endPos, pos);
    }
    // The earlier of two names with one value is gone.
    oxEnumTextBase duplicate(kDuplicate);
    s32 value = -9;
    EXPECT_FALSE(duplicate.FromText("FIRST", value));
    EXPECT_EQ(-9, value);
}
} // namespace

// Declared at namespace scope, as the engine's enumerations are.
OX_ENUM(tsEMacro, tsEMacro_A = 5, tsEMacro_B, tsEMacro_C = 0x10, tsEMacro_D, tsEMacro_NEG = -2, tsEMacro_AFTER)
enum tsEHand
{
    tsEHand_ONE = 1,
    tsEHand_TWO,
};
// The pointer is not used; its type alone selects this overload for the enumeration. The strings
// repeat the enumerators by hand, so both must be changed together. The array is static because
// the caller keeps using it after the return.
inline const char* const* oxEnumGetDeclaration(tsEHand*)
{
    static const char* const s_Table[] = {"tsEHand_ONE = 1", "tsEHand_TWO", nullptr, "tsEHand_"};
    return s_Table;
}

namespace
{
TEST_F(EnumTextTest, MacroTableMatchesTheEnumeration)
{
    oxEnumText<tsEMacro>* table = oxEnumText<tsEMacro>::s_GetInstance();
    ASSERT_NE(nullptr, table);
    EXPECT_EQ(table, oxEnumText<tsEMacro>::s_GetInstance());
    // The expected values are the enumerators themselves, so the compiler's numbering is compared
    // with the one parsed from the text: 5, 6, 16, 17, -2 and -1.
    ExpectTable(*table, {{"A", tsEMacro_A},
                         {"B", tsEMacro_B},
                         {"C", tsEMacro_C},
                         {"D", tsEMacro_D},
                         {"NEG", tsEMacro_NEG},
                         {"AFTER", tsEMacro_AFTER}});
    EXPECT_EQ(17, (s32)tsEMacro_D);

    tsEMacro value = tsEMacro_A;
    u32 pos = 0;
    EXPECT_TRUE(table->FromText(oxString("D"), value, pos));
    EXPECT_EQ(tsEMacro_D, value);
    // Each enumeration type has its own table instance.
    EXPECT_NE((void*)table, (void*)oxEnumText<tsEHand>::s_GetInstance());
}

TEST_F(EnumTextTest, EnumReadsNamesThenIntegers)
{
    struct Case
    {
        const char* text;
        bool ok;
        s32 value;
        u32 endPos;
    };
    // A name is tried first, then an integer, which need not belong to an enumerator. Leading
    // spaces are skipped and reading stops after the digits, so "  12" ends at 4 and "4x" gives 4
    // and ends at 1. The last text exceeds the range of an s32 and is refused instead of wrapping.
    const Case cases[] = {
        {"TWO", true, 2, 3},          {"7", true, 7, 1},  {"  12", true, 12, 4},
        {"-3", true, -3, 2},          {"4x", true, 4, 1}, {"two", false, 0, 0},
        {"-", false, 0, 0},           {"", false, 0, 0},  {"bogus", false, 0, 0},
        {"99999999999", false, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        // Starts with a valid value, so the failing cases show that a failed read makes the holder
        // invalid.
        oxEnum<tsEHand> e(tsEHand_ONE);
        u32 pos = 0;
        EXPECT_EQ(c.ok, e.ReadText(oxString(c.text), pos));
        EXPECT_EQ(c.ok, e.IsValid());
        EXPECT_EQ(c.endPos, pos);
        // Reading an invalid holder would add a record and break the empty-log check at the end.
        if (c.ok)
        {
            EXPECT_EQ(c.value, e.GetValue());
        }
    }
    EXPECT_TRUE(m_Log.m_Records.empty());
}

TEST_F(EnumTextTest, ReadingAnUnsetValueIsReported)
{
    oxEnum<tsEHand> never;
    // An unset holder gives this fill pattern, which is -842150451 as an s32, the number in the
    // message checked below.
    EXPECT_EQ((s32)0xCDCDCDCD, never.GetValue());
    oxEnum<tsEHand> failed(tsEHand_TWO);
    u32 pos = 0;
    EXPECT_FALSE(failed.ReadText(oxString("nothing"), pos));
    EXPECT_EQ((s32)0xCDCDCDCD, failed.GetValue());
    // One record for each of the two reads: the holder that was not given a value and the one
    // whose read failed.
    ASSERT_EQ(2u, m_Log.m_Records.size());
    for (const EnumTestLog::Record& r : m_Log.m_Records)
    {
        EXPECT_EQ("IsValid()", r.m_sCondition);
        EXPECT_EQ("oxEnum : accessing not initialized value (-842150451)", r.m_sText);
    }
    oxEnum<tsEHand> set(tsEHand_TWO);
    EXPECT_EQ(2, set.GetValue());
    EXPECT_EQ(2u, m_Log.m_Records.size());
}

TEST_F(EnumTextTest, EnumWritesNamesOrNumbers)
{
    const struct
    {
        s32 value;
        const char* text;
    } cases[] = {{1, "ONE"}, {2, "TWO"}, {7, "7"}, {-4, "-4"}};
    for (const auto& c : cases)
    {
        oxEnum<tsEHand> e;
        // Values without an enumerator are accepted and written as digits. Reading the text back
        // then takes the integer path for 7 and -4 and the name path for 1 and 2.
        e.SetValue(c.value);
        oxString out;
        e.WriteText(out);
        EXPECT_STREQ(c.text, out.c_str());
        oxEnum<tsEHand> back;
        u32 pos = 0;
        EXPECT_TRUE(back.ReadText(out, pos));
        EXPECT_EQ(c.value, back.GetValue());
    }
}
} // namespace
