// The budget chunks byte for byte: each current layout written, compared with
// its golden file, read back and written again; each older layout read.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "oxXML.h"
#include "scBudgetManager.h"
#include "scBudgetTestSupport.h"
#include "scCityAccount.h"
#include "scGoldenSupport.h"

namespace
{
// Pins the binary layouts of categories, budget accounts, city accounts, credit accounts and loans
// to golden files. Current layouts go through RoundTrip, which writes an object, compares the
// bytes with the golden and reads the golden into a second object. Older layouts are mostly
// spelled out field by field in a callback to ReadOld, whose second callback loads them and checks
// the result. SetUp writes the design files first, since the accounts under test are set up from
// the City and Golden designs. Objects are often given distinct amounts before a load, to show
// which ones the chunk replaces and which it leaves.
class scBudgetGolden : public scBudgetTest
{
protected:
    void SetUp() override
    {
        scBudgetTest::SetUp();
        WriteDesign("City", GameDesign("City"));
        // COST declares no sub-category, so its amount sits under the empty name, where Fill sets
        // it.
        WriteDesign("Golden", "<Budget><Money>900</Money><Categories>"
                              "<Category>TAX<Type>INCOME</Type><SubCategory>R1</SubCategory></Category>"
                              "<Category>COST<Type>EXPENSE</Type></Category></Categories></Budget>");
    }
    // Writes with write, checks the golden, reads it with read, which writes again for the comparison.
    static void RoundTrip(const char* file, const std::function<bool(oxStreamIO&)>& write,
                          const std::function<bool(oxStreamIO&)>& read)
    {
        SCOPED_TRACE(file);
        auto out = NewWriter();
        // A failed ASSERT returns from this helper only; the calling test goes on with its own
        // checks.
        ASSERT_TRUE(write(*out));
        tfExpectGolden(scGoldenPath(file), BytesOf(*out));
        // The reader gets the golden's bytes and not those just written, so the read side is held
        // to the stored layout on its own.
        auto in = scReadGolden(file);
        ASSERT_TRUE(read(*in));
        EXPECT_EQ(in->GetSize(), in->Tell());
    }
    // An older layout written by hand, kept as a golden file, then read.
    static void ReadOld(const char* file, const std::function<void(oxStreamIO&)>& write,
                        const std::function<void(oxStreamIO&)>& read)
    {
        scReadOldGolden(file, write, read);
    }
    static void Name(oxStreamIO& s, const char* text)
    {
        oxFixedString name(text);
        name.Serialize(s);
    }
    // The 8 bytes of the number go out as they are, the same form the version 2 value chunks use.
    static void F64(oxStreamIO& s, f64 value) { s.Serialize(&value, 8, 1); }
    static void U32(oxStreamIO& s, u32 value) { s.SerializeU32(value); }
    static void F32(oxStreamIO& s, f32 value) { s.SerializeF32(value); }
    static scBudgetCategory Category()
    {
        scBudgetCategory category(oxFixedString("TAX"));
        oxXML document;
        document.Parse("<Category>TAX<SubCategory>R1</SubCategory><SubCategory>R2</SubCategory></Category>");
        category.LoadSubCategories(*document.GetFirstChild());
        return category;
    }
    // The account of the Golden design with figures, samples, a loan and amounts.
    void Fill(scBudgetAccount& account)
    {
        // These amounts are all exact in binary, so the golden bytes do not depend on rounding.
        // The loan is added by the test after this call.
        account.SetMoney(1500.25);
        account.SetCashFlowSamples(oxVector<f64>{10.0, -2.5});
        account.SetLine(oxFixedString("TAX"), oxFixedString("R1"), 40.0);
        account.SetLine(oxFixedString("COST"), oxFixedString(""), 12.5);
    }
    // City accounts come in here by base reference as well, so their own fields reach the bytes
    // only because Serialize is dispatched to the derived class. The parameter is not const since
    // the same method also reads.
    static std::vector<u8> Written(scBudgetAccount& account)
    {
        auto out = NewWriter();
        account.Serialize(*out, nullptr);
        return BytesOf(*out);
    }
};

// The empty fixtures add nothing but a suite name for each kind of chunk; the helpers and the
// designs are shared.
class BudgetCategoryGoldenTest : public scBudgetGolden
{};
class BudgetAccountGoldenTest : public scBudgetGolden
{};
class CityAccountGoldenTest : public scBudgetGolden
{};
class CreditAccountGoldenTest : public scBudgetGolden
{};
} // namespace

TEST_F(BudgetCategoryGoldenTest, Chunks)
{
    scBudgetCategory written = Category();
    written.SetValue(oxFixedString("R1"), 12.5);
    written.SetValue(oxFixedString("R2"), -3.0);
    // Starts with amounts of 0, so the figures checked below can come only from the golden.
    scBudgetCategory read = Category();
    RoundTrip(
        "budget_category_v0.bin", [&](oxStreamIO& s) { return written.Serialize(s, nullptr); },
        [&](oxStreamIO& s) {
            if (!read.Serialize(s, nullptr))
                return false;
            EXPECT_DOUBLE_EQ(12.5, read.GetValue(oxFixedString("R1")));
            EXPECT_DOUBLE_EQ(-3.0, read.GetValue(oxFixedString("R2")));
            return true;
        });
    // Value chunks of versions 1 and 0 inside a category chunk.
    for (u16 version : {1, 0})
    {
        const std::string file = "budget_category_value_v" + std::to_string(version) + ".bin";
        scBudgetCategory old = Category();
        // Version 0 stores no amount, so 8.0 must survive its load, while version 1 replaces it
        // with 12.0.
        old.SetValue(oxFixedString("R1"), 8.0);
        ReadOld(
            file.c_str(),
            [&](oxStreamIO& s) {
                // Locals are destroyed in reverse order, so the value tag declared further down
                // closes before this one and the chunks nest properly.
                cbSerializeTag chunk(s, 0);
                U32(s, 1);
                Name(s, "R1");
                cbSerializeTag value(s, version);
                if (version == 1)
                {
                    s64 whole = 12;
                    s.Serialize(&whole, 8, 1);
                }
                // Both versions end with this number; in version 0 it is the whole content of the
                // value chunk.
                U32(s, 0);
            },
            [&](oxStreamIO& s) {
                EXPECT_TRUE(old.Serialize(s, nullptr));
                EXPECT_DOUBLE_EQ(version == 1 ? 12.0 : 8.0, old.GetValue(oxFixedString("R1")));
            });
    }
}

TEST_F(BudgetAccountGoldenTest, Chunks)
{
    scBudgetManager budget; // the offers of the loans
    ASSERT_TRUE(budget.Init());
    SetTurn(4);
    ASSERT_TRUE(budget.GetCityAccount()->TakeLoan(2));
    // Separate from the budget's city account: it is set up from the Golden design and gets its
    // own loan below.
    scBudgetAccount written(oxFixedString("Golden"));
    ASSERT_TRUE(written.Init());
    Fill(written);
    ASSERT_TRUE(written.GetCreditAccount().AddNewLoan(0.0, 4, 75.0, 1));
    scBudgetAccount read(oxFixedString("Golden"));
    ASSERT_TRUE(read.Init());
    RoundTrip(
        "budget_account_v3.bin", [&](oxStreamIO& s) { return written.Serialize(s, nullptr); },
        [&](oxStreamIO& s) { return read.Serialize(s, nullptr); });
    // Comparing the rewritten bytes covers every stored field, including those without a check of
    // their own.
    EXPECT_EQ(Written(written), Written(read));
    ASSERT_EQ(1u, read.GetCreditAccount().GetLoans().size());

    // Version 2: no samples; version 1: skipped whole.
    scBudgetAccount old(oxFixedString("Golden"));
    ASSERT_TRUE(old.Init());
    // Version 2 carries no samples, so the single one set here must still be there after the load.
    old.SetCashFlowSamples(oxVector<f64>{5.0});
    ReadOld(
        "budget_account_v2.bin",
        [&](oxStreamIO& s) {
            cbSerializeTag chunk(s, 2);
            // Of these four numbers the third is read back as the cash flow, -1.0, and the fourth
            // as the money, 640.0.
            F64(s, 1.0);
            F64(s, 2.0);
            F64(s, -1.0);
            F64(s, 640.0);
            {
                // The block closes the credit chunk before the category count, which belongs to
                // the account chunk around it.
                cbSerializeTag credit(s, 3);
                U32(s, 0);
            }
            U32(s, 2);
            // The Golden design has no category GONE. Its chunk must still be consumed, or the
            // bytes of TAX would be read from the wrong place.
            Name(s, "GONE");
            Name(s, "TAX");
            {
                // The category chunks follow in the order of the names, so this one has to close
                // before the one for TAX opens.
                cbSerializeTag gone(s, 0);
                U32(s, 0);
            }
            cbSerializeTag tax(s, 0);
            U32(s, 1);
            Name(s, "R1");
            cbSerializeTag value(s, 2);
            F64(s, 33.0);
        },
        [&](oxStreamIO& s) {
            EXPECT_TRUE(old.Serialize(s, nullptr));
            EXPECT_DOUBLE_EQ(640.0, old.GetMoney());
            EXPECT_DOUBLE_EQ(-1.0, old.GetCashFlow());
            EXPECT_DOUBLE_EQ(33.0, old.GetLine(oxFixedString("TAX"), oxFixedString("R1")));
            EXPECT_EQ(1u, old.GetCashFlowSamples().size());
        });
    ReadOld(
        "budget_account_v1.bin",
        [&](oxStreamIO& s) {
            // Read into the same account as version 2 above: the 99.0 is passed over and the money
            // stays at 640.0.
            cbSerializeTag chunk(s, 1);
            F64(s, 99.0);
        },
        [&](oxStreamIO& s) {
            EXPECT_TRUE(old.Serialize(s, nullptr));
            EXPECT_DOUBLE_EQ(640.0, old.GetMoney());
        });
    budget.Exit();
}

TEST_F(CityAccountGoldenTest, Chunks)
{
    const oxFixedString upkeep("UPKEEP"), publicService("PUBLIC_SERVICE");
    scCityAccount written;
    ASSERT_TRUE(written.Init());
    written.SetCitizenTaxOnSalary(2, 17.5f);
    written.SetTokenBonusMalusCashFlow(-25.0);
    written.SetTradeCash(1000.0);
    // The starting point of the turn-end sum below. The golden files of versions 5 and 4 expect
    // this same amount.
    written.SetMoney(4321.0);
    // The town hall's subsidy on its upkeep line, and two computations of the turn.
    written.SetLine(upkeep, publicService, 14400.0);
    // Each call appends one sample to the incomes and one to the expenses, so entries with the
    // same index belong together.
    written.AddTurnTotals(900.0, 14670.0);
    written.AddTurnTotals(1068.5, 14430.0);
    scCityAccount read;
    ASSERT_TRUE(read.Init());
    RoundTrip(
        "city_account_v6.bin", [&](oxStreamIO& s) { return written.Serialize(s, nullptr); },
        [&](oxStreamIO& s) { return read.Serialize(s, nullptr); });
    EXPECT_EQ(Written(written), Written(read));
    EXPECT_DOUBLE_EQ(1000.0, read.GetTradeCash());
    EXPECT_FLOAT_EQ(17.5f, (f32)read.GetCitizenTaxOnSalaryPercent(2));
    EXPECT_DOUBLE_EQ(14400.0, read.GetLine(upkeep, publicService));
    // The name is a sub-category of UPKEEP here and must not turn up as a category.
    EXPECT_EQ(nullptr, read.FindCategory(publicService));
    EXPECT_EQ((oxVector<f64>{900.0, 1068.5}), read.GetIncomeSamples());
    EXPECT_EQ((oxVector<f64>{14670.0, 14430.0}), read.GetExpenseSamples());
    // The turn end books the first computation, whose difference with the token bonus
    // and the trade cash moves the money, and carries the second over.
    read.ApplyTurnCashFlow();
    EXPECT_DOUBLE_EQ(900.0, read.GetBookedIncome());
    EXPECT_DOUBLE_EQ(14670.0, read.GetBookedExpense());
    EXPECT_DOUBLE_EQ(4321.0 + 900.0 - 14670.0 - 25.0 + 1000.0, read.GetMoney());
    EXPECT_EQ((oxVector<f64>{1068.5}), read.GetIncomeSamples());
    // Saving after the turn end shows that the booked figures are part of the chunk and not only
    // kept in memory.
    scCityAccount booked;
    ASSERT_TRUE(booked.Init());
    const std::vector<u8> bytes = Written(read);
    auto again = ReaderOf(bytes.data(), (u32)bytes.size());
    ASSERT_TRUE(booked.Serialize(*again, nullptr));
    EXPECT_DOUBLE_EQ(900.0, booked.GetBookedIncome());
    EXPECT_DOUBLE_EQ(14670.0, booked.GetBookedExpense());

    // The version 5 golden of the game before: no trade cash, which reads 0 over the
    // amount the account held.
    {
        scCityAccount old;
        ASSERT_TRUE(old.Init());
        // An amount other than 0, so that the 0.0 expected below proves the load has overwritten
        // it.
        old.SetTradeCash(55.0);
        auto in = scReadGolden("city_account_v5.bin");
        ASSERT_TRUE(old.Serialize(*in, nullptr));
        EXPECT_EQ(in->GetSize(), in->Tell());
        EXPECT_DOUBLE_EQ(4321.0, old.GetMoney());
        EXPECT_DOUBLE_EQ(0.0, old.GetTradeCash());
        EXPECT_EQ((oxVector<f64>{900.0, 1068.5}), old.GetIncomeSamples());
        old.ApplyTurnCashFlow();
        // The same sum as above without the 1000.0 of trade cash, which gives -9474.
        EXPECT_DOUBLE_EQ(4321.0 + 900.0 - 14670.0 - 25.0, old.GetMoney());
    }

    // A damaged trade cash, the chunk's last 8 bytes, is refused with an Error and leaves
    // the account as it was.
    {
        std::vector<u8> damaged = Written(written);
        const f64 nan = std::numeric_limits<f64>::quiet_NaN();
        // Everything before these bytes stays valid, so the refusal can come only from the last
        // field read.
        std::memcpy(damaged.data() + damaged.size() - 8, &nan, 8);
        scCityAccount old;
        ASSERT_TRUE(old.Init());
        old.SetTradeCash(55.0);
        auto in = ReaderOf(damaged.data(), (u32)damaged.size());
        EXPECT_FALSE(old.Serialize(*in, nullptr));
        // The 55.0 set before the load is still there.
        EXPECT_DOUBLE_EQ(55.0, old.GetTradeCash());
        EXPECT_EQ(1u, Errors("the trade cash is no finite number"));
    }

    // The version 4 golden of the game before: no income or expense samples; they are
    // rebuilt from the cash-flow samples and nothing is booked yet.
    {
        scCityAccount old;
        ASSERT_TRUE(old.Init());
        auto in = scReadGolden("city_account_v4.bin");
        ASSERT_TRUE(old.Serialize(*in, nullptr));
        EXPECT_EQ(in->GetSize(), in->Tell());
        EXPECT_DOUBLE_EQ(4321.0, old.GetMoney());
        EXPECT_DOUBLE_EQ(-25.0, old.GetTokenBonusMalusCashFlow());
        EXPECT_FLOAT_EQ(17.5f, (f32)old.GetCitizenTaxOnSalaryPercent(2));
        EXPECT_DOUBLE_EQ(0.0, old.GetBookedExpense());
        EXPECT_TRUE(old.GetIncomeSamples().empty());
    }

    // A version 4 chunk of the older game, whose town hall subsidy sat in a category of
    // its own: its amount is moved to UPKEEP/PUBLIC_SERVICE, and the account written
    // again holds no such category.
    {
        scCityAccount old;
        ASSERT_TRUE(old.Init());
        ReadOld(
            "city_account_v4_subsidy_category.bin",
            [&](oxStreamIO& s) {
                cbSerializeTag chunk(s, 4);
                U32(s, 0);
                F64(s, 0.0);
                {
                    // The figures agree with each other: 270.0 for the road plus 14400.0 of
                    // subsidy is 14670.0, and 270.0 - 14670.0 is -14400.0. The last number before
                    // the credit chunk is the money.
                    cbSerializeTag base(s, 3);
                    U32(s, 1);
                    F64(s, -14400.0);
                    F64(s, -14400.0);
                    F64(s, 270.0);
                    F64(s, 14670.0);
                    F64(s, -14400.0);
                    F64(s, 85936.19);
                    {
                        cbSerializeTag credit(s, 3);
                        U32(s, 0);
                    }
                    U32(s, 2);
                    Name(s, "UPKEEP");
                    Name(s, "PUBLIC_SERVICE");
                    {
                        // The block closes the chunk of UPKEEP before that of PUBLIC_SERVICE
                        // opens; without it the second would be nested in the first.
                        cbSerializeTag category(s, 0);
                        U32(s, 1);
                        Name(s, "TRANSPORT_ROAD");
                        cbSerializeTag value(s, 2);
                        F64(s, 270.0);
                    }
                    cbSerializeTag category(s, 0);
                    U32(s, 1);
                    // The old category had no named sub-categories, so its whole amount is stored
                    // under the empty name.
                    Name(s, "");
                    cbSerializeTag value(s, 2);
                    F64(s, 14400.0);
                }
                F32(s, 0.0f);
                F32(s, 10.0f);
            },
            [&](oxStreamIO& s) {
                EXPECT_TRUE(old.Serialize(s, nullptr));
                EXPECT_DOUBLE_EQ(85936.19, old.GetMoney());
                EXPECT_DOUBLE_EQ(14400.0, old.GetLine(upkeep, publicService));
                EXPECT_DOUBLE_EQ(270.0, old.GetLine(upkeep, oxFixedString("TRANSPORT_ROAD")));
                // Equals 270.0 plus the moved 14400.0, so the empty line of UPKEEP agrees with its
                // two named ones.
                EXPECT_DOUBLE_EQ(14670.0, old.GetLine(upkeep, oxFixedString("")));
                EXPECT_EQ(nullptr, old.FindCategory(publicService));
            });
        const std::vector<u8> bytes = Written(old);
        auto out = ReaderOf(bytes.data(), (u32)bytes.size());
        scCityAccount rewritten;
        ASSERT_TRUE(rewritten.Init());
        ASSERT_TRUE(rewritten.Serialize(*out, nullptr));
        // Still 14400.0 and not twice that: a chunk already in the new form is not moved again,
        // and the next comparison shows that further saves no longer change the bytes.
        EXPECT_DOUBLE_EQ(14400.0, rewritten.GetLine(upkeep, publicService));
        EXPECT_EQ(nullptr, rewritten.FindCategory(publicService));
        EXPECT_EQ(Written(old), Written(rewritten));
    }

    for (u16 version : {3, 2})
    {
        const std::string file = "city_account_v" + std::to_string(version) + ".bin";
        scCityAccount old;
        ASSERT_TRUE(old.Init());
        ReadOld(
            file.c_str(),
            [&](oxStreamIO& s) {
                cbSerializeTag chunk(s, version);
                // Only version 3 has this number, the cash flow of the token bonus; after a
                // version 2 load it reads 0.0.
                if (version >= 3)
                    F64(s, 9.0);
                {
                    // The base account has its own version inside the city chunk. In version 2 the
                    // four numbers come first without any samples, and the last of them is the
                    // money.
                    cbSerializeTag base(s, 2);
                    F64(s, 0.0);
                    F64(s, 0.0);
                    F64(s, 0.0);
                    F64(s, 777.0);
                    {
                        cbSerializeTag credit(s, 3);
                        U32(s, 0);
                    }
                    U32(s, 0);
                }
                F32(s, 0.0f);
                // Read back as the default tax rate on salary.
                F32(s, 11.0f);
            },
            [&](oxStreamIO& s) {
                EXPECT_TRUE(old.Serialize(s, nullptr));
                EXPECT_DOUBLE_EQ(777.0, old.GetMoney());
                EXPECT_DOUBLE_EQ(version >= 3 ? 9.0 : 0.0, old.GetTokenBonusMalusCashFlow());
                EXPECT_FLOAT_EQ(11.0f, old.GetDefaultTaxOnSalaryPercent());
                // The game's four design rates stay.
                EXPECT_EQ(4u, old.GetPercentTaxOnSalary().size());
                // The chunk holds no rate for each group, so index 1 keeps the 8.0 it got from
                // Init.
                EXPECT_FLOAT_EQ(8.0f, (f32)old.GetCitizenTaxOnSalaryPercent(1));
            });
    }
}

TEST_F(CreditAccountGoldenTest, Chunks)
{
    // The checks below show the order of the arguments: start turn 12, repayment by turn 350.5,
    // allowed loan index 2.
    scLoan loan(12, 350.5, 2);
    scLoan readLoan;
    RoundTrip(
        "loan_v0.bin", [&](oxStreamIO& s) { return loan.Serialize(s); },
        [&](oxStreamIO& s) {
            // Stops here on a failed read, so RoundTrip reports it once without further mismatches
            // on the fields.
            if (!readLoan.Serialize(s))
                return false;
            EXPECT_EQ(12u, readLoan.m_uStartTurn);
            EXPECT_DOUBLE_EQ(350.5, readLoan.m_dRepaymentByTurn);
            EXPECT_EQ(2u, readLoan.m_uAllowedLoanIndex);
            return true;
        });

    scBudgetManager budget;
    ASSERT_TRUE(budget.Init());
    // A reference into the city account reached through budget, so both loans taken below show up
    // in it and budget must stay in use until the round trip is done.
    scCreditAccount& written = budget.GetCityAccount()->GetCreditAccount();
    // The turn has to be set before the loan is taken, since it becomes the loan's start turn: the
    // second loan is expected to start at 8.
    SetTurn(3);
    ASSERT_TRUE(budget.GetCityAccount()->TakeLoan(2));
    SetTurn(8);
    ASSERT_TRUE(budget.GetCityAccount()->TakeLoan(1));
    scCreditAccount read;
    RoundTrip(
        "credit_account_v3.bin", [&](oxStreamIO& s) { return written.Serialize(s); },
        [&](oxStreamIO& s) { return read.Serialize(s); });
    ASSERT_EQ(2u, read.GetLoans().size());
    // Loans are kept in the order they were taken: index 2 from turn 3, then index 1 from turn 8.
    EXPECT_EQ(2u, read.GetLoans()[0].m_uAllowedLoanIndex);
    EXPECT_EQ(8u, read.GetLoans()[1].m_uStartTurn);

    for (u16 version : {2, 1})
    {
        const std::string file = "credit_account_v" + std::to_string(version) + ".bin";
        ReadOld(
            file.c_str(),
            [&](oxStreamIO& s) {
                cbSerializeTag chunk(s, version);
                U32(s, 1);
                U32(s, 5);
                F64(s, 10.0);
            },
            [&](oxStreamIO& s) {
                // The account still holds the two loans of the round trip. The older chunk with
                // its single loan is accepted, but that loan is neither added nor put in place of
                // them, so the count stays 2.
                EXPECT_TRUE(read.Serialize(s));
                EXPECT_EQ(2u, read.GetLoans().size());
            });
    }
    budget.Exit();
}
