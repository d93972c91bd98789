// Loans: taking an offer, the repayment schedule, the wait before taking it
// again, and the credit account's chunk.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "scBudgetManager.h"
#include "scBudgetTestSupport.h"
#include "scCityAccount.h"

namespace
{
// Takes loans from a written design on a city's credit account and compares debt, repayments and
// availability at chosen turns. SetUp writes the design before the manager's Init, then fetches
// the city account, through which Credit() reaches the loans. A test moves time with SetTurn, and
// the amounts follow from the current turn and a loan's start turn. Chunk supplies hand-made saved
// data where a test needs loans that were not taken through an offer.
class CreditAccountTest : public scBudgetTest
{
protected:
    void SetUp() override
    {
        scBudgetTest::SetUp();
        // Offer 1 of the schedule below; offer 2 without a wait.
        WriteDesign("City", "<Budget><Categories><Category>DEBT<Type>EXPENSE</Type></Category></Categories>"
                            "<City/><Credit>"
                            "<AllowedLoan1><DirectMoneyForPlayer>10000</DirectMoneyForPlayer>"
                            "<RepaymentByTurn>1200</RepaymentByTurn><RepaymentNbTurn>10</RepaymentNbTurn>"
                            "<ReactiveLoanNbTurnAfterRepayed>5</ReactiveLoanNbTurnAfterRepayed></AllowedLoan1>"
                            "<AllowedLoan2><DirectMoneyForPlayer>500</DirectMoneyForPlayer>"
                            "<RepaymentByTurn>60</RepaymentByTurn><RepaymentNbTurn>10</RepaymentNbTurn></AllowedLoan2>"
                            "<AllowedLoan3><DirectMoneyForPlayer>1</DirectMoneyForPlayer>"
                            "<RepaymentByTurn>1</RepaymentByTurn><RepaymentNbTurn>4</RepaymentNbTurn>"
                            "<ReactiveLoanNbTurnAfterRepayed>-1</ReactiveLoanNbTurnAfterRepayed></AllowedLoan3>"
                            "</Credit></Budget>");
        m_pBudget = std::make_unique<scBudgetManager>();
        ASSERT_TRUE(m_pBudget->Init());
        m_pCity = m_pBudget->GetCityAccount();
        ASSERT_NE(nullptr, m_pCity);
        // Starting from 0 lets the tests read the sums paid out by loans directly from the money.
        m_pCity->SetMoney(0.0);
    }
    void TearDown() override
    {
        m_pBudget->Exit();
        m_pBudget.reset();
        scBudgetTest::TearDown();
    }
    // Goes through m_pCity on each call, so it still reaches the right account after a test has
    // replaced the manager and fetched the city again.
    scCreditAccount& Credit() { return m_pCity->GetCreditAccount(); }
    // A credit chunk of that version holding the loans (version 3) or a word of old content.
    static std::shared_ptr<oxStreamBin> Chunk(u16 version, const std::vector<scLoan>& loans, u32 countOverride = 0)
    {
        auto out = NewWriter();
        {
            cbSerializeTag chunk(*out, version);
            if (version >= 3)
            {
                // An override of 0 means the real number of loans. Another value lets the stored
                // count disagree with the loans that follow.
                u32 count = countOverride ? countOverride : (u32)loans.size();
                out->SerializeU32(count);
                // Copied out of the const list because Serialize serves both reading and writing
                // and so needs a loan it may change.
                for (scLoan loan : loans)
                    loan.Serialize(*out);
            }
            else
            {
                u32 old = 0xABCDu;
                out->SerializeU32(old);
            }
        }
        return ReaderOf(*out);
    }

    std::unique_ptr<scBudgetManager> m_pBudget;
    scCityAccount* m_pCity = nullptr;
};
} // namespace

TEST_F(CreditAccountTest, OfferOneTimeline)
{
    SetTurn(20);
    ASSERT_TRUE(m_pCity->TakeLoan(1));
    EXPECT_DOUBLE_EQ(10000.0, m_pCity->GetMoney());
    struct Row
    {
        u32 turn;
        f64 remaining;
        f64 due;
        bool canTake;
    };
    // Taken at 20, the loan costs 10 repayments of 1200, due on turns 21 to 30. The debt counts
    // the current turn's repayment as still open: at 25 four are behind and six remain, 7200. The
    // last is due at 30, the wait of 5 covers 31 to 35, and the offer opens again at 36.
    const std::vector<Row> rows = {{20, 12000, 0, false},   {21, 12000, 1200, false}, {25, 7200, 1200, false},
                                   {30, 1200, 1200, false}, {31, 0, 0, false},        {35, 0, 0, false},
                                   {36, 0, 0, true}};
    for (const Row& row : rows)
    {
        SetTurn(row.turn);
        EXPECT_DOUBLE_EQ(row.remaining, Credit().GetRemainingDebt(1)) << row.turn;
        EXPECT_DOUBLE_EQ(row.remaining, Credit().GetTotalRemainingDebt()) << row.turn;
        EXPECT_DOUBLE_EQ(row.due, Credit().GetCurrentRepayments()) << row.turn;
        EXPECT_EQ(row.canTake, Credit().CanTakeLoan(1)) << row.turn;
        // The repayment reaches the DEBT line.
        m_pCity->ResetTurn();
        m_pCity->UpdateDebtLine();
        EXPECT_DOUBLE_EQ(row.due, m_pCity->GetLine(oxFixedString("DEBT"), oxFixedString(""))) << row.turn;
    }
    // Taken again at 36: the same record, started again.
    ASSERT_TRUE(m_pCity->TakeLoan(1));
    ASSERT_EQ(1u, Credit().GetLoans().size());
    EXPECT_EQ(36u, Credit().GetLoans()[0].m_uStartTurn);
    // Two payouts of 10000. The repayments were booked on the DEBT line but did not touch the
    // money in this test.
    EXPECT_DOUBLE_EQ(20000.0, m_pCity->GetMoney());
    EXPECT_DOUBLE_EQ(12000.0, Credit().GetRemainingDebt(1));
}

TEST_F(CreditAccountTest, OffersThatCannotBeTaken)
{
    struct Row
    {
        const char* what;
        u32 takeAt; // 0: not taken first
        u32 offer;
        u32 askAt;
        bool taken;
    };
    // Offer 2 gives no wait and can be taken once, however late the second request. Offer 3 gives
    // -1, which counts as no wait: taken at 5 with 4 repayments, its last is due at 9, so 9 is
    // refused and 10 is accepted.
    const std::vector<Row> rows = {
        {"offer 0", 0, 0, 5, false},
        {"past the offers", 0, 4, 5, false},
        {"running", 5, 1, 6, false},
        {"no wait given: once", 5, 2, 2000000000u, false},
        {"negative wait: not before the last repayment", 5, 3, 9, false},
        {"negative wait read as none", 5, 3, 10, true},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        scBudgetManager* budget = m_pBudget.get();
        // Every row starts without loans. The old manager is exited and destroyed before the next
        // one is made, and the city pointer is fetched anew because the old one went with its
        // manager.
        budget->Exit();
        m_pBudget.reset();
        m_pBudget = std::make_unique<scBudgetManager>();
        ASSERT_TRUE(m_pBudget->Init());
        m_pCity = m_pBudget->GetCityAccount();
        m_pCity->SetMoney(0.0);
        if (row.takeAt)
        {
            SetTurn(row.takeAt);
            ASSERT_TRUE(m_pCity->TakeLoan(row.offer));
        }
        // Read after the first loan was paid out, so a refused request must leave exactly this
        // sum.
        const f64 money = m_pCity->GetMoney();
        SetTurn(row.askAt);
        EXPECT_EQ(row.taken, m_pCity->TakeLoan(row.offer));
        if (!row.taken)
        {
            EXPECT_DOUBLE_EQ(money, m_pCity->GetMoney());
        }
        // One record even where the offer was taken twice, since taking it again restarts the
        // existing record.
        EXPECT_EQ(row.takeAt ? 1u : 0u, Credit().GetLoans().size());
    }
}

TEST_F(CreditAccountTest, ScheduleBeforeTheStartTurn)
{
    // A level saved after its loan was taken at 20, replayed from turn 0: no repayment is due
    // before the start turn and the debt is the whole loan, never more.
    auto in = Chunk(3, {scLoan(20, 1200.0, 1)});
    ASSERT_TRUE(Credit().Serialize(*in));
    for (u32 turn : {0u, 5u, 19u, 20u})
    {
        SetTurn(turn);
        EXPECT_DOUBLE_EQ(12000.0, Credit().GetRemainingDebt(1)) << turn;
        EXPECT_DOUBLE_EQ(0.0, Credit().GetCurrentRepayments()) << turn;
        EXPECT_FALSE(Credit().CanTakeLoan(1)) << turn;
    }
    // The schedule's sums do not wrap at the end of the turn range.
    EXPECT_TRUE(scCreditAccount::s_IsRepaymentDue(0xFFFFFFF0u, 100, 0xFFFFFFFFu));
    EXPECT_EQ(101u - 0xFu, scCreditAccount::s_RepaymentsLeft(0xFFFFFFF0u, 100, 0xFFFFFFFFu));
}

TEST_F(CreditAccountTest, LoansOfVanishedOffersCountAsNothing)
{
    // The design has three offers, so offer 9 has no schedule to look up. Turn 6 is the first on
    // which a repayment would otherwise be due. The loan's record is kept all the same.
    auto in = Chunk(3, {scLoan(5, 100.0, 9)});
    ASSERT_TRUE(Credit().Serialize(*in));
    SetTurn(6);
    EXPECT_DOUBLE_EQ(0.0, Credit().GetRemainingDebt(9));
    EXPECT_DOUBLE_EQ(0.0, Credit().GetCurrentRepayments());
    EXPECT_NE(nullptr, Credit().FindLoan(9));
}

TEST_F(CreditAccountTest, ChunkVersionsAndFaults)
{
    const f64 nan = std::numeric_limits<f64>::quiet_NaN();
    struct Row
    {
        const char* what;
        std::function<std::shared_ptr<oxStreamBin>()> make;
        bool ok;
        size_t loans;
        const char* error;
    };
    // The loan count is taken after one loan has already been read. A good version 3 chunk
    // replaces it with its own two, while versions 1 and 2 succeed but leave the 1 in place. The
    // faulty chunks fail and also leave it, so a bad read does not half overwrite the list.
    const std::vector<Row> rows = {
        {"version 3",
         [] {
             return Chunk(3, {scLoan(2, 5.0, 2), scLoan(3, 6.0, 1)});
         },
         true, 2, nullptr},
        {"version 2 dropped", [] { return Chunk(2, {}); }, true, 1, nullptr},
        {"version 1 dropped", [] { return Chunk(1, {}); }, true, 1, nullptr},
        {"count past the bytes", [] { return Chunk(3, {scLoan(2, 5.0, 2)}, 3000000); }, false, 1, "loans cannot fit"},
        {"repayment no number", [&] { return Chunk(3, {scLoan(2, nan, 2)}); }, false, 1, "not a finite number"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        m_pLog->Clear();
        scCreditAccount credit;
        auto first = Chunk(3, {scLoan(1, 1.0, 1)});
        ASSERT_TRUE(credit.Serialize(*first));
        auto in = row.make();
        EXPECT_EQ(row.ok, credit.Serialize(*in));
        EXPECT_EQ(row.loans, credit.GetLoans().size());
        // The stream must stand at the end of the chunk even after a failure or a dropped version,
        // so that a reader can go on with whatever follows it.
        EXPECT_EQ(in->GetSize(), in->Tell());
        if (row.error)
        {
            EXPECT_TRUE(m_pLog->Contains(oxLogType_ERROR, row.error));
        }
    }
}
