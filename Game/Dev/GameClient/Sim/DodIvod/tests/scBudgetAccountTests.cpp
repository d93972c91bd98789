// Budget accounts: the design file, lines and totals, the turn's cash flow, and
// the account's chunk with its level rule.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "ccmGameCommandLink.h"
#include "scBudgetAccount.h"
#include "scBudgetTestSupport.h"

namespace
{
// Fixture for the account tests. Chunk() lays the bytes out by hand instead of asking the account
// to write them, so a load is checked against a layout the account's own writer had no part in.
// Design files come from WriteDesign and are found by the account's name.
class BudgetAccountTest : public scBudgetTest
{
protected:
    // Four categories: two incomes, an expense and a direct expense.
    static std::string FourKinds()
    {
        // TAXB and DIRECT declare no SubCategory, so their amounts are booked on the line with the
        // empty name. The Other element must not become a category: TotalsByKind expects exactly
        // four.
        return "<Budget><Money>1234.5</Money><Categories>"
               "<Category>TAXA<Type>INCOME</Type><SubCategory>R1</SubCategory></Category>"
               "<Category>TAXB<Type>INCOME</Type></Category>"
               "<Category>COSTS<Type>EXPENSE</Type><SubCategory>ROAD</SubCategory></Category>"
               "<Category>DIRECT<Type>DIRECTEXPENSE</Type></Category>"
               "<Other>ignored</Other></Categories></Budget>";
    }
    static oxFixedString N(const char* text) { return oxFixedString(text); }
    // The account's chunk of version 2 or 3 written by hand, with no loan and no category.
    static std::shared_ptr<oxStreamBin> Chunk(u16 version, const std::vector<f64>& samples, f64 money,
                                              u32 sampleCountOverride = 0)
    {
        // The version 3 order is sample count, samples, average, four figures, credit chunk,
        // category count. Version 2 starts at the figures.
        auto out = NewWriter();
        {
            // The block ends the tag's life before ReaderOf takes the bytes, so the chunk is
            // complete by then.
            cbSerializeTag chunk(*out, version);
            if (version >= 3)
            {
                // The override makes the count disagree with the data: 50000000 with one sample
                // announces 400000000 bytes and supplies 8. Zero means no override, so a false
                // count of zero cannot be asked for.
                u32 count = sampleCountOverride ? sampleCountOverride : (u32)samples.size();
                out->SerializeU32(count);
                for (f64 s : samples)
                    out->Serialize(&s, 8, 1);
                f64 average = 1.0;
                out->Serialize(&average, 8, 1);
            }
            // The order matters: the third figure, 30.0, comes back from GetCashFlow and the
            // fourth from GetMoney.
            f64 figures[4] = {10.0, 20.0, 30.0, money};
            out->Serialize(figures, 8, 4);
            {
                // The credit part is a chunk of its own inside the account's chunk, and its block
                // closes it before the category count is written.
                cbSerializeTag credit(*out, 3);
                u32 loans = 0;
                out->SerializeU32(loans);
            }
            u32 categories = 0;
            out->SerializeU32(categories);
        }
        return ReaderOf(*out);
    }
};

// Registers itself while it lives, so the length of a simulated replay is the lifetime of this
// object. Destroying it ends the replay for the code that follows.
class scReplayingCommands : public ccmGameCommandLink
{
public:
    scReplayingCommands() { s_Register(this); }
    ~scReplayingCommands() override { s_Unregister(this); }
    bool IsFullRecord() const override { return false; }
    bool IsReplaying() const override { return true; }
    bool IsRecording() const override { return false; }
    bool PostCommandByName(const char*, const char*, const char*) override { return false; }
};
} // namespace

TEST_F(BudgetAccountTest, NewAccountMoney)
{
    scBudgetAccount account(N("Fresh"));
    EXPECT_DOUBLE_EQ(100000.0, account.GetMoney());
    // The starting 100000 is not the initial money, which stays 0 until a design file gives one.
    EXPECT_DOUBLE_EQ(0.0, account.GetInitialMoney());
    account.ResetMoney();
    EXPECT_DOUBLE_EQ(0.0, account.GetMoney());
    EXPECT_TRUE(account.IsKindOf(0));
    EXPECT_FALSE(account.IsKindOf(1));
}

TEST_F(BudgetAccountTest, ApplyTurnCashFlow)
{
    struct Row
    {
        std::vector<f64> samples;
        f64 added;
        std::vector<f64> left;
    };
    // The amount added is the mean of the samples before the last one, and the last one stays as
    // the start of the next turn. For 10, 20, 30 that is (10 + 20) / 2 = 15 with 30 left; for -8,
    // 4, 1 it is -4 / 2 = -2 with 1 left. A single sample adds nothing, and an empty list becomes
    // one sample of 0.
    const std::vector<Row> rows = {{{10, 20, 30}, 15, {30}}, {{30}, 0, {30}}, {{}, 0, {0}}, {{-8, 4, 1}, -2, {1}}};
    for (const Row& row : rows)
    {
        scBudgetAccount account(N("Flow"));
        // A round sum of its own, so the amount added can be read straight off the result.
        account.SetMoney(1000.0);
        account.SetCashFlowSamples(oxVector<f64>(row.samples.begin(), row.samples.end()));
        account.ApplyTurnCashFlow();
        EXPECT_DOUBLE_EQ(1000.0 + row.added, account.GetMoney()) << row.samples.size();
        EXPECT_EQ(row.left, std::vector<f64>(account.GetCashFlowSamples().begin(), account.GetCashFlowSamples().end()));
    }
}

TEST_F(BudgetAccountTest, TotalsByKind)
{
    WriteDesign("Kinds", FourKinds());
    scBudgetAccount account(N("Kinds"));
    ASSERT_TRUE(account.Init());
    EXPECT_DOUBLE_EQ(1234.5, account.GetInitialMoney());
    // Init stores the design's Money as the initial money and leaves the current money alone.
    EXPECT_DOUBLE_EQ(100000.0, account.GetMoney());
    account.SetLine(N("TAXA"), N("R1"), 100.0);
    account.SetLine(N("TAXB"), N(""), 50.0);
    account.SetLine(N("COSTS"), N("ROAD"), 70.0);
    account.SetLine(N("DIRECT"), N(""), 40.0);
    // Income is TAXA 100 plus TAXB 50. The 40 on DIRECT is in neither total, because a direct
    // expense does not count as an expense here.
    EXPECT_DOUBLE_EQ(150.0, account.GetTotalIncome());
    EXPECT_DOUBLE_EQ(70.0, account.GetTotalExpense());
    // Lookup by text ignores case: the design spells these names in capitals.
    EXPECT_DOUBLE_EQ(40.0, account.GetLineByText("direct", ""));
    EXPECT_DOUBLE_EQ(100.0, account.GetLineByText("taxa", "r1"));
    oxVector<oxFixedString> incomes, expenses, subs;
    account.GetIncomeCategoryNames(incomes);
    account.GetExpenseCategoryNames(expenses);
    account.GetSubCategoryNames(N("COSTS"), subs);
    EXPECT_EQ((oxVector<oxFixedString>{N("TAXA"), N("TAXB")}), incomes);
    EXPECT_EQ((oxVector<oxFixedString>{N("COSTS")}), expenses);
    // The empty line is listed too, after the declared ones, although the design does not name it.
    EXPECT_EQ((oxVector<oxFixedString>{N("ROAD"), N("")}), subs);
    account.ResetTurn();
    EXPECT_DOUBLE_EQ(0.0, account.GetTotalIncome());
    // A second Init keeps the categories and reads the file again.
    const scBudgetCategory* before = account.FindCategory(N("TAXA"));
    ASSERT_TRUE(account.Init());
    // The same address shows that the entry was not rebuilt, so a category pointer taken before a
    // second Init still points at the account's category.
    EXPECT_EQ(before, account.FindCategory(N("TAXA")));
    EXPECT_EQ(4u, account.GetCategories().size());
}

// An empty line name has two meanings: GetLine of the account returns the category's total, while
// GetValue of the category returns the empty line's own amount. An add must start from the second.
// With R1 at 5 and the empty line at 2, adding 1 gives 3 and a total of 8; starting from the total
// would store 7 + 1 = 8 and bring the total to 13.
TEST_F(BudgetAccountTest, LinesAddToTheirOwnAmount)
{
    WriteDesign("Lines", "<Budget><Categories><Category>TAX<Type>INCOME</Type><SubCategory>R1</SubCategory></Category>"
                         "<Category>ALONE<Type>INCOME</Type></Category></Categories></Budget>");
    struct Row
    {
        const char* category;
        const char* line;
        f64 before; // the empty line's amount before the add (R1 holds 5 in TAX)
        f64 lineAfter;
        f64 totalAfter;
    };
    const std::vector<Row> rows = {
        {"TAX", "", 2, 3, 8},   // the empty line beside R1 takes only its own amount
        {"TAX", "R1", 2, 6, 8}, // a named line
        {"ALONE", "", 2, 3, 3}, // a category of one line
        {"TAX", "R9", 2, 0, 7}, // an undeclared line is not booked
        {"NONE", "", 2, 0, 0},  // nor is an undeclared category
    };
    for (const Row& row : rows)
    {
        scBudgetAccount account(N("Lines"));
        ASSERT_TRUE(account.Init());
        // R1 is filled in the ALONE and NONE rows as well, so an amount that crossed into another
        // category would show in the totals.
        account.SetLine(N("TAX"), N("R1"), 5.0);
        account.SetLine(N(row.category), N(""), row.before);
        if (std::string(row.category) == "TAX")
        {
            // The total before the add: 5 on R1 and 2 on the empty line.
            EXPECT_DOUBLE_EQ(7.0, account.GetLine(N("TAX"), N("")));
        }
        account.AddToLine(N(row.category), N(row.line), 1.0);
        // Null for the undeclared category NONE, which the next check counts as an amount of 0.
        const scBudgetCategory* category = account.FindCategory(N(row.category));
        EXPECT_DOUBLE_EQ(row.lineAfter, category ? category->GetValue(N(row.line)) : 0.0) << row.category << row.line;
        EXPECT_DOUBLE_EQ(row.totalAfter, account.GetLine(N(row.category), N(""))) << row.category << row.line;
    }
}

TEST_F(BudgetAccountTest, DesignFileFaults)
{
    // Each row sets one of the two texts: file and name faults are reported as asserts, faults in
    // the content as errors.
    struct Row
    {
        const char* name;
        const char* text; // null: no file
        const char* assertText;
        const char* errorText;
    };
    // Names with a slash, a backslash or two dots get the text for an invalid prototype, not the
    // one for a missing file. The value inf has a row of its own because common number parsers
    // accept it, so refusing it takes a separate check for finite values.
    const std::vector<Row> rows = {
        {"Missing", nullptr, "scBudgetAccount::Init: Data/Design/Budget/Missing.xml is missing", nullptr},
        {"NoRoot", "<!-- nothing -->", "scBudgetAccount::Init: prototype not valid for Account NoRoot", nullptr},
        {"../City", nullptr, "scBudgetAccount::Init: prototype not valid for Account ../City", nullptr},
        {"a/b", nullptr, "scBudgetAccount::Init: prototype not valid for Account a/b", nullptr},
        {"a\\b", nullptr, "scBudgetAccount::Init: prototype not valid for Account a\\b", nullptr},
        {"BadMoney", "<Budget><Money>lots</Money></Budget>", nullptr, "<Money> holds <lots>"},
        {"InfMoney", "<Budget><Money>inf</Money></Budget>", nullptr, "<Money> holds <inf>"},
        {"BadType", "<Budget><Categories><Category>X<Type>SOMETIMES</Type></Category></Categories></Budget>", nullptr,
         "category <X> needs a Type"},
        {"CountType", "<Budget><Categories><Category>X<Type>COUNT</Type></Category></Categories></Budget>", nullptr,
         "category <X> needs a Type"},
        {"NoType", "<Budget><Categories><Category>X</Category></Categories></Budget>", nullptr,
         "category <X> needs a Type"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // Three rows expect the same error text exactly once, so reports of an earlier row must
        // not be counted.
        m_pLog->Clear();
        if (row.text)
            WriteDesign(row.name, row.text);
        scBudgetAccount account(N(row.name));
        EXPECT_FALSE(account.Init());
        if (row.assertText)
        {
            EXPECT_NE(nullptr, m_pLog->FindAssert(row.assertText));
        }
        if (row.errorText)
        {
            EXPECT_EQ(1u, Errors(row.errorText));
        }
        EXPECT_GE(m_pLog->CountAsserts() + m_pLog->Count(oxLogType_ERROR), 1u);
        // Defaults kept; every line operation is a no-op.
        EXPECT_DOUBLE_EQ(100000.0, account.GetMoney());
        EXPECT_DOUBLE_EQ(0.0, account.GetInitialMoney());
        EXPECT_TRUE(account.GetCategories().empty());
        EXPECT_EQ(nullptr, account.GetProto());
        account.AddToLine(N("X"), N(""), 5.0);
        // Holds for the rows whose file does contain a category X too: a failed Init keeps none of
        // what it had read.
        EXPECT_DOUBLE_EQ(0.0, account.GetLine(N("X"), N("")));
    }
}

TEST_F(BudgetAccountTest, ChunkVersions)
{
    WriteDesign("Saved", FourKinds());
    struct Row
    {
        u16 version;
        bool samplesRead;
    };
    for (const Row& row : std::vector<Row>{{3, true}, {2, false}})
    {
        scBudgetAccount account(N("Saved"));
        ASSERT_TRUE(account.Init());
        // Values that differ from the chunk's, so a version 2 load, which carries no samples, can
        // be seen to leave them in place.
        account.SetCashFlowSamples(oxVector<f64>{7.0, 8.0});
        auto in = Chunk(row.version, {1.0, 2.0, 3.0}, 555.0);
        // Without a save archive there is no file name to judge, so the money is the chunk's 555
        // and not the design's 1234.5.
        ASSERT_TRUE(account.Serialize(*in, nullptr)) << row.version;
        EXPECT_DOUBLE_EQ(555.0, account.GetMoney());
        EXPECT_DOUBLE_EQ(30.0, account.GetCashFlow());
        const std::vector<f64> expected = row.samplesRead ? std::vector<f64>{1, 2, 3} : std::vector<f64>{7, 8};
        EXPECT_EQ(expected, std::vector<f64>(account.GetCashFlowSamples().begin(), account.GetCashFlowSamples().end()));
        EXPECT_DOUBLE_EQ(row.samplesRead ? 1.0 : 0.0, account.GetAvgCashFlowThisTurn());
        EXPECT_EQ(in->GetSize(), in->Tell());
    }
}

TEST_F(BudgetAccountTest, LevelTakesTheDesignMoney)
{
    WriteDesign("Level", FourKinds());
    struct Row
    {
        const char* file;
        u32 turn;
        bool replaying;
        f64 money;
        size_t asserts;
        size_t errors;
    };
    // The extension .lvl decides, in either case, and a folder called lvl does not. A level takes
    // the design's money at turn 3 as well; the wrong turn is reported by an assert, and during a
    // replay by an error besides.
    const std::vector<Row> rows = {
        {"town.lvl", 0, false, 1234.5, 0, 0}, {"TOWN.LVL", 3, false, 1234.5, 1, 0}, {"town.lvl", 3, true, 1234.5, 1, 1},
        {"town.sav", 3, false, 555.0, 0, 0},  {"lvl/town", 3, false, 555.0, 0, 0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.file);
        m_pLog->Clear();
        SetTurn(row.turn);
        // Declared inside the loop, so the replay ends with its row and the next row runs without
        // one.
        std::unique_ptr<scReplayingCommands> replay;
        if (row.replaying)
            replay = std::make_unique<scReplayingCommands>();
        scBudgetAccount account(N("Level"));
        ASSERT_TRUE(account.Init());
        // The archive only names the file; the chunk comes from a stream of its own.
        cbSave save(E_SAVE_VERSION, 0);
        ASSERT_TRUE(save.OpenMemory(row.file, cbSave::E_MODE_WRITE));
        auto in = Chunk(3, {}, 555.0);
        ASSERT_TRUE(account.Serialize(*in, &save));
        EXPECT_DOUBLE_EQ(row.money, account.GetMoney());
        // The turn is written out as 3 because the rows that expect a report use that turn; the
        // row at turn 0 expects none.
        const std::string text = std::string("Level <") + row.file + "> : Invalid turn <3> (must be reset to 0)";
        EXPECT_EQ(row.asserts, m_pLog->Count(oxLogType_ASSERT, text));
        EXPECT_EQ(row.errors, m_pLog->Count(oxLogType_ERROR, text));
        if (row.asserts)
        {
            EXPECT_EQ(std::vector<std::string>{"uSimTurn==0"}, m_pLog->Conditions());
        }
    }
}

// Money that overflowed (a sum past the largest double) is refused by the reader, so the writer
// refuses it too: the save fails with the reader's error instead of writing what cannot be loaded.
TEST_F(BudgetAccountTest, AnAmountThatIsNoFiniteNumberIsNotWritten)
{
    WriteDesign("Overflow", FourKinds());
    const f64 big = std::numeric_limits<f64>::max();
    // The largest double is still finite and must be written and read back; the other two rows
    // hold an infinity and a NaN.
    const struct
    {
        const char* what;
        f64 money;
        oxVector<f64> samples;
        bool written;
    } rows[] = {
        {"largest money", big, {1.0}, true},
        {"money past the largest", big, {1.0}, false},
        {"sample no number", 5.0, {std::numeric_limits<f64>::quiet_NaN()}, false},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        m_pLog->Clear();
        scBudgetAccount account(N("Overflow"));
        ASSERT_TRUE(account.Init());
        account.SetMoney(row.money);
        // The largest double added to itself overflows to infinity. In the sample row 5 plus the
        // largest double rounds back to the largest, so the money stays finite and the NaN sample
        // alone causes the refusal.
        if (!row.written)
            account.AddMoney(big);
        account.SetCashFlowSamples(row.samples);
        auto out = sbNewWriter();
        EXPECT_EQ(row.written, account.Serialize(*out, nullptr));
        EXPECT_EQ(
            row.written ? 0u : 1u,
            m_pLog->Count(oxLogType_ERROR,
                          "scBudgetAccount::Serialize: account <Overflow> holds an amount that is no finite number"));
        if (!row.written)
            continue;
        scBudgetAccount back(N("Overflow"));
        ASSERT_TRUE(back.Init());
        auto in = ReaderOf(*out);
        EXPECT_TRUE(back.Serialize(*in, nullptr));
        EXPECT_DOUBLE_EQ(row.money, back.GetMoney());
    }
}

TEST_F(BudgetAccountTest, DamagedChunksChangeNothing)
{
    WriteDesign("Damaged", FourKinds());
    const f64 nan = std::numeric_limits<f64>::quiet_NaN();
    // The rows hold functions that build the chunk when called, so each stream is made fresh
    // inside the loop. The version 4 chunk has the version 3 layout, which leaves its number as
    // the one thing to refuse.
    const std::vector<scDamagedChunk> rows = {
        {"samples past the bytes", [] { return Chunk(3, {1.0}, 5.0, 50000000); }, "cash-flow samples cannot fit"},
        {"money no number", [&] { return Chunk(3, {1.0}, nan); }, "no finite number"},
        {"sample no number", [&] { return Chunk(3, {nan}, 5.0); }, "no finite number"},
        {"newer version", [] { return Chunk(4, {}, 5.0); }, "Wrong file version"},
    };
    for (const scDamagedChunk& row : rows)
    {
        SCOPED_TRACE(row.what);
        m_pLog->Clear();
        scBudgetAccount account(N("Damaged"));
        ASSERT_TRUE(account.Init());
        account.SetMoney(42.0);
        account.SetCashFlowSamples(oxVector<f64>{9.0});
        auto in = row.make();
        EXPECT_FALSE(account.Serialize(*in, nullptr));
        // The samples stand before the money in the chunk, so for a bad money value the reader has
        // already passed valid samples. They must not reach the account until the whole chunk is
        // accepted.
        EXPECT_DOUBLE_EQ(42.0, account.GetMoney());
        EXPECT_EQ((std::vector<f64>{9.0}),
                  std::vector<f64>(account.GetCashFlowSamples().begin(), account.GetCashFlowSamples().end()));
        EXPECT_TRUE(m_pLog->Contains(oxLogType_ERROR, row.error));
        // A refused chunk is still passed over to its end, so a caller could go on with whatever
        // follows it.
        EXPECT_EQ(in->GetSize(), in->Tell());
    }
}
