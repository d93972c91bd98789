// The menu of allowed loans read from the city's design file and the loans taken
// from it: the wait before a loan is taken again, a missing element ending the
// menu, retakes reusing their record, indexes out of the menu and the entries'
// read-only properties.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "mpBaseVariable.h"
#include "mpProperty.h"
#include "scAllowedLoanProto.h"
#include "scBudgetManager.h"
#include "scBudgetTestSupport.h"
#include "scCityAccount.h"

namespace
{
// One AllowedLoan%d element; a negative wait leaves the element out.
std::string LoanElement(u32 number, u32 money, u32 repayment, u32 turns, s64 wait)
{
    // The number becomes part of the element name, so number 3 gives AllowedLoan3. The menu tests
    // rely on this to leave a gap in the numbering.
    const std::string name = "AllowedLoan" + std::to_string(number);
    std::string text = "<" + name + "><DirectMoneyForPlayer>" + std::to_string(money) +
                       "</DirectMoneyForPlayer><RepaymentByTurn>" + std::to_string(repayment) +
                       "</RepaymentByTurn><RepaymentNbTurn>" + std::to_string(turns) + "</RepaymentNbTurn>";
    // wait is signed and wider than the other parameters so that -1 can mean "absent" while 0 is
    // still written out as a real wait of no turns.
    if (wait >= 0)
        text += "<ReactiveLoanNbTurnAfterRepayed>" + std::to_string(wait) + "</ReactiveLoanNbTurnAfterRepayed>";
    return text + "</" + name + ">";
}

class LoanMenuTest : public scBudgetTest
{
protected:
    void TearDown() override
    {
        // The budget manager is shut down before the base fixture is torn down.
        Close();
        scBudgetTest::TearDown();
    }
    // A budget manager over a design file whose credit node holds these elements.
    void Open(const std::string& credit)
    {
        // Open may be called several times in one test, as the row loop does, so the previous
        // manager is closed before the design file is rewritten.
        Close();
        WriteDesign("City", "<Budget><Categories><Category>DEBT<Type>EXPENSE</Type></Category></Categories>"
                            "<City/><Credit>" +
                                credit + "</Credit></Budget>");
        m_pBudget = std::make_unique<scBudgetManager>();
        ASSERT_TRUE(m_pBudget->Init());
        m_pCity = m_pBudget->GetCityAccount();
        ASSERT_NE(nullptr, m_pCity);
        // Starting from zero makes the balance equal to the sum of the loans taken, whatever the
        // account held after Init.
        m_pCity->SetMoney(0.0);
    }
    void Close()
    {
        // Does nothing when no manager is open, so Open can call it the first time and TearDown
        // can call it after a test that never opened one.
        if (!m_pBudget)
            return;
        m_pBudget->Exit();
        m_pBudget.reset();
        // The account was obtained from the manager just destroyed, so the pointer is cleared with
        // it.
        m_pCity = nullptr;
    }
    // Takes the loan at that turn.
    bool TakeAt(u32 turn, u32 index)
    {
        // The turn is set first because whether a loan can be retaken depends on the current turn.
        SetTurn(turn);
        return m_pCity->TakeLoan(index);
    }

    std::unique_ptr<scBudgetManager> m_pBudget;
    scCityAccount* m_pCity = nullptr;
};
} // namespace

TEST_F(LoanMenuTest, WaitBeforeTakingAgain)
{
    struct Row
    {
        const char* what;
        s64 wait; // -1: no ReactiveLoanNbTurnAfterRepayed element
        u32 firstTurn;
        std::vector<std::pair<u32, bool>> retakes; // turn, taken
    };
    // A retake is allowed once the turn is greater than first turn + repayment turns + wait. With
    // wait 0 that is 5 + 10 + 0 = 15, so 15 is refused and 16 taken; with wait 3 the sum is 18, so
    // 19 is the first turn. Without the element the wait is 2147483647 and the sum 2147483662 no
    // longer fits a signed 32-bit integer, which is why turn 2147483000 is tried as well.
    const std::vector<Row> rows = {
        {"no wait given: taken once", -1, 5, {{16, false}, {1000, false}, {2147483000u, false}}},
        {"wait 0 over 10 turns", 0, 5, {{6, false}, {15, false}, {16, true}}},
        {"wait 3 over 10 turns", 3, 5, {{18, false}, {19, true}}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        Open(LoanElement(1, 1000, 120, 10, row.wait));
        ASSERT_EQ(1u, m_pCity->GetAllowedLoans().size());
        ASSERT_TRUE(TakeAt(row.firstTurn, 1));
        for (const auto& [turn, taken] : row.retakes)
        {
            SetTurn(turn);
            // CanTakeLoan is just a query here, so several turns can be tried against the same
            // first loan.
            EXPECT_EQ(taken, m_pCity->GetCreditAccount().CanTakeLoan(1)) << turn;
        }
        // The last retake turn, tried for real.
        const auto& [lastTurn, lastTaken] = row.retakes.back();
        EXPECT_EQ(lastTaken, TakeAt(lastTurn, 1));
        // The balance is 1000 after the first loan and 2000 if the retake went through. The number
        // of loans stays 1 either way, because a retake reuses the record.
        EXPECT_DOUBLE_EQ(lastTaken ? 2000.0 : 1000.0, m_pCity->GetMoney());
        EXPECT_EQ(1u, m_pCity->GetCreditAccount().GetLoans().size());
    }
}

TEST_F(LoanMenuTest, MissingElementEndsTheMenu)
{
    // Number 4 is absent, so reading stops after 3 and element 5 is never reached, even though it
    // is well formed.
    Open(LoanElement(1, 10, 1, 2, 0) + LoanElement(2, 20, 2, 2, 0) + LoanElement(3, 30, 3, 2, 0) +
         LoanElement(5, 50, 5, 2, 0));
    const oxVector<scAllowedLoanProto>& menu = m_pCity->GetAllowedLoans();
    ASSERT_EQ(3u, menu.size());
    for (u32 i = 0; i < 3; ++i)
        EXPECT_DOUBLE_EQ(10.0 * (i + 1), menu[i].m_dDirectMoneyForPlayer) << i;
    // Index 0 and one past the menu are refused; 1 and 3 are taken.
    struct Row
    {
        u32 index;
        bool taken;
    };
    // Loan indexes start at 1, while the menu vector starts at 0. Index 5 matches an element in
    // the file but lies past the three entries read, so it is refused like index 4.
    for (const Row& row : std::vector<Row>{{0, false}, {4, false}, {5, false}, {1, true}, {3, true}})
        EXPECT_EQ(row.taken, TakeAt(2, row.index)) << row.index;
    // Loans 1 and 3 pay 10 + 30 = 40. The refused indexes add neither money nor a record.
    EXPECT_DOUBLE_EQ(40.0, m_pCity->GetMoney());
    EXPECT_EQ(2u, m_pCity->GetCreditAccount().GetLoans().size());
}

TEST_F(LoanMenuTest, RetakeOverwritesTheRecord)
{
    Open(LoanElement(1, 100, 10, 4, 1) + LoanElement(2, 200, 20, 4, 1));
    // Loan 2 is taken first, so it owns record 0 and loan 1 gets record 1. Records follow the
    // order of taking, not the order of the menu.
    ASSERT_TRUE(TakeAt(3, 2));
    ASSERT_TRUE(TakeAt(4, 1));
    ASSERT_FALSE(TakeAt(8, 1)); // 8 <= 4 + 4 + 1
    // Turn 10 is the first one past the limit of 9, and the retake succeeds.
    ASSERT_TRUE(TakeAt(10, 1));
    const oxVector<scLoan>& loans = m_pCity->GetCreditAccount().GetLoans();
    ASSERT_EQ(2u, loans.size());
    EXPECT_EQ(2u, loans[0].m_uAllowedLoanIndex);
    EXPECT_EQ(3u, loans[0].m_uStartTurn);
    EXPECT_EQ(1u, loans[1].m_uAllowedLoanIndex);
    // The retake replaced start turn 4 with 10 in the same record, while the record of loan 2
    // keeps its start turn 3.
    EXPECT_EQ(10u, loans[1].m_uStartTurn);
    EXPECT_DOUBLE_EQ(10.0, loans[1].m_dRepaymentByTurn);
    // 200 for loan 2 and 100 for each of the two times loan 1 was taken.
    EXPECT_DOUBLE_EQ(400.0, m_pCity->GetMoney());
}

TEST_F(LoanMenuTest, EntryPropertiesAreReadOnly)
{
    Open(LoanElement(1, 1500, 75, 12, 6));
    // This is a copy of the menu entry, and the properties below are bound to the copy through the
    // instance pointer, so the account's own menu is not involved.
    scAllowedLoanProto entry = m_pCity->GetAllowedLoans()[0];
    struct Row
    {
        const char* path;
        const char* value;
    };
    const std::vector<Row> rows = {
        {"DirectMoneyForPlayer", "1500"},
        {"RepaymentByTurn", "75"},
        {"RepaymentNbTurn", "12"},
        {"ReactiveLoanNbTurnAfterRepayed", "6"},
    };
    for (const Row& row : rows)
    {
        mpProperty* node = entry.GetProperty(row.path);
        ASSERT_NE(nullptr, node) << row.path;
        mpBaseVariable* variable = node->GetVariable(&entry);
        ASSERT_NE(nullptr, variable) << row.path;
        oxString text;
        ASSERT_TRUE(variable->ToString(text));
        EXPECT_STREQ(row.value, text.c_str()) << row.path;
        // The result is not checked; what counts is that the text read afterwards is still the
        // original one and not 9.
        variable->FromString(oxString("9"));
        oxString after;
        ASSERT_TRUE(variable->ToString(after));
        EXPECT_STREQ(row.value, after.c_str()) << row.path;
    }
    // The fields are compared directly too, so the check does not rest on the property text alone.
    EXPECT_DOUBLE_EQ(1500.0, entry.m_dDirectMoneyForPlayer);
    EXPECT_EQ(6, entry.m_iReactiveLoanNbTurnAfterRepayed);
    // A new entry waits "forever".
    EXPECT_EQ(2147483647, scAllowedLoanProto().m_iReactiveLoanNbTurnAfterRepayed);
}
