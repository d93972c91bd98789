// Budget categories: sub-categories from the design file, totals, lookups by
// identity and by text, and the amounts' chunk with its older value layouts.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "TestSupport/sbSimTestFixture.h"
#include "TestSupport/tfRecordingLog.h"
#include "cbSave.h"
#include "oxStreamBin.h"
#include "oxXML.h"
#include "scBudgetCategory.h"
#include "scBudgetTestSupport.h"

namespace
{
// Checks how scBudgetCategory builds its sub-category list from XML, sums and finds the amounts,
// and reads its binary chunk. Loaded parses a small element into a category, and Chunk writes
// matching bytes by hand, so that older value versions and damaged data can be fed to Serialize
// without the class writing them itself. The fixture holds a recording log for the length of a
// test, which the damage test clears and queries. The last test stands apart and reads category
// kinds from text.
class BudgetCategoryTest : public sbSimTest
{
protected:
    void SetUp() override
    {
        sbSimTest::SetUp();
        m_pLog = std::make_unique<tfRecordingLog>();
    }
    void TearDown() override
    {
        // The log is released before the base fixture is torn down, the reverse of SetUp, so its
        // lifetime lies inside that of the base.
        m_pLog.reset();
        sbSimTest::TearDown();
    }
    // A category loaded from "<Category>...</Category>".
    static scBudgetCategory Loaded(const std::string& element)
    {
        scBudgetCategory category(oxFixedString("CAT"));
        oxXML document;
        EXPECT_TRUE(document.Parse(element.c_str())) << element;
        // A failed parse is only recorded by the EXPECT above and does not stop the helper, so
        // this check keeps a null child from being dereferenced.
        if (document.GetFirstChild())
            category.LoadSubCategories(*document.GetFirstChild());
        return category;
    }
    static std::vector<std::string> Names(const scBudgetCategory& category)
    {
        // The names keep the order of the stored list, so comparing the result checks order and
        // duplicates as well as content.
        std::vector<std::string> names;
        for (const scBudgetSubCategory& sub : category.GetSubCategories())
            names.push_back(sub.m_Name.c_str());
        return names;
    }
    // A category chunk written by hand: the names, then one value chunk each.
    struct StoredValue
    {
        const char* m_pName;
        // Picks the layout in Chunk: 2 and 1 have their own branches, and any other number is
        // written in the version 0 form.
        u16 m_uVersion;
        f64 m_dValue; // v2 as it is, v1 as a whole number, v0 not stored
    };
    static std::shared_ptr<oxStreamBin> Chunk(const std::vector<StoredValue>& values, u32 countOverride = 0)
    {
        auto out = NewWriter();
        {
            // The inner block ends the tag's lifetime before ReaderOf takes the stream, so the
            // chunk is closed by then.
            cbSerializeTag chunk(*out, 0);
            // An override of 0 means the real number of values; any other number is written as
            // given, even when it disagrees with the names that follow.
            u32 count = countOverride ? countOverride : (u32)values.size();
            out->SerializeU32(count);
            for (const StoredValue& v : values)
            {
                oxFixedString name(v.m_pName);
                name.Serialize(*out);
            }
            // The values come after all the names and in the same order, so a reader has to pair
            // them by position: the second value belongs to the second name.
            for (const StoredValue& v : values)
            {
                cbSerializeTag value(*out, v.m_uVersion);
                u32 pad = 0;
                if (v.m_uVersion == 2)
                {
                    f64 amount = v.m_dValue;
                    out->Serialize(&amount, 8, 1);
                }
                else if (v.m_uVersion == 1)
                {
                    // The cast drops any fraction, so version 1 rows need whole amounts. This
                    // layout is 8 bytes of number and 4 of padding, while version 0 has the 4
                    // padding bytes alone.
                    s64 whole = (s64)v.m_dValue;
                    out->Serialize(&whole, 8, 1);
                    out->SerializeU32(pad);
                }
                else
                    out->SerializeU32(pad);
            }
        }
        return ReaderOf(*out);
    }
    std::unique_ptr<tfRecordingLog> m_pLog;
};
} // namespace

TEST_F(BudgetCategoryTest, SubCategoriesFromTheDesignFile)
{
    struct Row
    {
        const char* element;
        std::vector<std::string> names;
    };
    // A repeated name is kept once, and an empty name is appended unless one is declared: R1, R2,
    // R1 gives R1, R2 and the empty one, but a declared empty name keeps its first place. The
    // element name matches in any case, and other elements are skipped.
    const std::vector<Row> rows = {
        {"<Category>X<SubCategory>R1</SubCategory><SubCategory>R2</SubCategory><SubCategory>R1</SubCategory></"
         "Category>",
         {"R1", "R2", ""}},
        {"<Category>X</Category>", {""}},
        {"<Category>X<SubCategory></SubCategory><SubCategory>R1</SubCategory></Category>", {"", "R1"}},
        {"<Category>X<subcategory>low</subcategory><Other>no</Other></Category>", {"low", ""}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.names, Names(Loaded(row.element))) << row.element;
}

TEST_F(BudgetCategoryTest, TotalsAndValues)
{
    scBudgetCategory category =
        Loaded("<Category>X<SubCategory>R1</SubCategory><SubCategory>R2</SubCategory></Category>");
    EXPECT_DOUBLE_EQ(0.0, category.GetTotal());
    EXPECT_NE(nullptr, category.SetValue(oxFixedString("R2"), 5.0));
    // The empty name is a sub-category like the others and counts in the total: 5.0 + 2.5 = 7.5.
    EXPECT_NE(nullptr, category.SetValue(oxFixedString(""), 2.5));
    EXPECT_DOUBLE_EQ(7.5, category.GetTotal());
    // A sub-category the category does not have: nothing changes.
    EXPECT_EQ(nullptr, category.SetValue(oxFixedString("R9"), 100.0));
    EXPECT_DOUBLE_EQ(7.5, category.GetTotal());
    // An unknown name reads as 0, so GetValue alone cannot tell it from an amount of 0; the null
    // from SetValue can.
    EXPECT_DOUBLE_EQ(0.0, category.GetValue(oxFixedString("R9")));
    // Only the amounts are cleared; the sub-categories and their order stay.
    category.ResetValues();
    EXPECT_DOUBLE_EQ(0.0, category.GetTotal());
    EXPECT_EQ((std::vector<std::string>{"R1", "R2", ""}), Names(category));
}

TEST_F(BudgetCategoryTest, LookupsByIdentityAndByText)
{
    scBudgetCategory category = Loaded("<Category>X<SubCategory>R1</SubCategory></Category>");
    category.SetValue(oxFixedString("R1"), 4.0);
    struct Row
    {
        const char* text;
        f64 byText;
        f64 byName;
    };
    // The row "r1" separates the two lookups: by text the case is ignored and R1's 4.0 is found,
    // by name the match is exact and gives 0.
    const std::vector<Row> rows = {{"R1", 4.0, 4.0}, {"r1", 4.0, 0.0}, {"R2", 0.0, 0.0}};
    for (const Row& row : rows)
    {
        EXPECT_DOUBLE_EQ(row.byText, category.GetValueByText(row.text)) << row.text;
        EXPECT_DOUBLE_EQ(row.byName, category.GetValue(oxFixedString(row.text))) << row.text;
    }
    EXPECT_EQ(category.FindSubCategoryByText("r1"), category.FindSubCategory(oxFixedString("R1")));
    EXPECT_EQ(nullptr, category.FindSubCategory(oxFixedString("r1")));
}

TEST_F(BudgetCategoryTest, ValueChunkVersions)
{
    struct Row
    {
        u16 version;
        f64 stored;
        f64 expected;
    };
    // Version 1 holds a whole number; version 0 holds nothing and leaves the amount.
    const std::vector<Row> rows = {{2, 12.75, 12.75}, {1, 12.0, 12.0}, {1, -7.0, -7.0}, {0, 99.0, 3.0}};
    for (const Row& row : rows)
    {
        scBudgetCategory category = Loaded("<Category>X<SubCategory>R1</SubCategory></Category>");
        // The amount starts at 3.0 so that the version 0 row can show it untouched; the 99.0 of
        // that row is never written by Chunk.
        category.SetValue(oxFixedString("R1"), 3.0);
        auto in = Chunk({{"R1", row.version, row.stored}});
        EXPECT_TRUE(category.Serialize(*in, nullptr)) << row.version;
        EXPECT_DOUBLE_EQ(row.expected, category.GetValue(oxFixedString("R1"))) << row.version;
        // The reader must end exactly at the last byte, which includes the padding of versions 1
        // and 0.
        EXPECT_EQ(in->GetSize(), in->Tell());
    }
}

TEST_F(BudgetCategoryTest, LoadMatchesByName)
{
    // Saved with R1 and R2; the design file now declares R2, R3 and the empty one.
    scBudgetCategory category =
        Loaded("<Category>X<SubCategory>R2</SubCategory><SubCategory>R3</SubCategory></Category>");
    category.SetValue(oxFixedString("R2"), 1.0);
    category.SetValue(oxFixedString("R3"), 2.0);
    category.SetValue(oxFixedString(""), 3.0);
    // R2 is second in the chunk but first in the category, so matching by position would give it
    // 10.0 instead of 20.0. R1 has no place to go, yet its value must be read past to reach R2's.
    auto in = Chunk({{"R1", 2, 10.0}, {"R2", 2, 20.0}});
    ASSERT_TRUE(category.Serialize(*in, nullptr));
    EXPECT_EQ((std::vector<std::string>{"R2", "R3", ""}), Names(category));
    EXPECT_DOUBLE_EQ(20.0, category.GetValue(oxFixedString("R2")));
    EXPECT_DOUBLE_EQ(2.0, category.GetValue(oxFixedString("R3")));
    EXPECT_DOUBLE_EQ(3.0, category.GetValue(oxFixedString("")));
    EXPECT_EQ(in->GetSize(), in->Tell());
}

TEST_F(BudgetCategoryTest, DamagedChunksChangeNothing)
{
    const f64 nan = std::numeric_limits<f64>::quiet_NaN();
    const std::vector<scDamagedChunk> rows = {
        {"count past the bytes",
         [] {
             return Chunk({{"R1", 2, 5.0}}, 1000000);
         },
         "names cannot fit"},
        {"amount no number",
         [&] {
             // R1's 5.0 is valid and comes before the bad amount, so the row also proves that
             // nothing is applied until the whole chunk has been accepted.
             return Chunk({{"R1", 2, 5.0}, {"R2", 2, nan}});
         },
         "is damaged"},
        {"cut value",
         [] {
             auto whole = Chunk({{"R1", 2, 5.0}, {"R2", 2, 6.0}});
             std::vector<u8> bytes = BytesOf(*whole);
             // Three bytes less cut into the last value, the one of R2.
             bytes.resize(bytes.size() - 3);
             return ReaderOf(bytes.data(), (u32)bytes.size());
         },
         ""},
    };
    for (const scDamagedChunk& row : rows)
    {
        // Without this, errors logged by an earlier row would satisfy the checks of the next.
        m_pLog->Clear();
        scBudgetCategory category =
            Loaded("<Category>X<SubCategory>R1</SubCategory><SubCategory>R2</SubCategory></Category>");
        category.SetValue(oxFixedString("R1"), 1.0);
        category.SetValue(oxFixedString("R2"), 2.0);
        auto in = row.make();
        EXPECT_FALSE(category.Serialize(*in, nullptr)) << row.what;
        EXPECT_DOUBLE_EQ(1.0, category.GetValue(oxFixedString("R1"))) << row.what;
        EXPECT_DOUBLE_EQ(2.0, category.GetValue(oxFixedString("R2"))) << row.what;
        EXPECT_GE(m_pLog->Count(oxLogType_ERROR), 1u) << row.what;
        // An empty text means that any Error will do for this row.
        if (*row.error)
        {
            EXPECT_TRUE(m_pLog->Contains(oxLogType_ERROR, row.error)) << row.what;
        }
    }
}

TEST_F(BudgetCategoryTest, KindsByName)
{
    struct Row
    {
        const char* text;
        bool read;
        s32 value;
    };
    // Names without the prefix, or decimal numbers; anything else leaves the kind unset.
    const std::vector<Row> rows = {{"INCOME", true, 0},
                                   {"EXPENSE", true, 1},
                                   {"DIRECTINCOME", true, 2},
                                   {"DIRECTEXPENSE", true, 3},
                                   {"3", true, 3},
                                   {"expense", false, 0},
                                   {"scEBudgetCategory_INCOME", false, 0},
                                   {"", false, 0}};
    // A fresh kind for each row, so IsValid reflects this read alone. Case matters here: "EXPENSE"
    // is read and "expense" is refused.
    for (const Row& row : rows)
    {
        oxEnum<scEBudgetCategory> kind;
        u32 pos = 0;
        EXPECT_EQ(row.read, kind.ReadText(oxString(row.text), pos)) << row.text;
        EXPECT_EQ(row.read, kind.IsValid()) << row.text;
        if (row.read)
        {
            EXPECT_EQ(row.value, kind.GetValue()) << row.text;
        }
    }
    // The other direction, from value to text, gives the name without the prefix too.
    const oxFixedString* name =
        oxEnumText<scEBudgetCategory>::s_GetInstance()->GetText(scEBudgetCategory_DIRECTEXPENSE);
    ASSERT_NE(nullptr, name);
    EXPECT_STREQ("DIRECTEXPENSE", name->c_str());
}
