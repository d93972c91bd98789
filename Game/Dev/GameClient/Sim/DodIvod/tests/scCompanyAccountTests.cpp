// Company accounts: profitability, a member's turn settled into IMPORT and
// EXPORT, a sub-company's deficit charged to its parent, and the chunk with its
// older versions.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <vector>

#include "TestSupport/ceTestWorld.h"
#include "cbSave.h"
#include "ceEntity.h"
#include "ceSaveTag.h"
#include "scBudgetManager.h"
#include "scBudgetTestSupport.h"
#include "scCoBudgetAgent.h"
#include "scCompanyAccount.h"
#include "scGoldenSupport.h"
#include "sgmCoCompany.h"
#include "sgmCoCompanyAgent.h"
#include "sgmCompany.h"

namespace
{
// Two incomes, two expenses; the lines a company account books on.
constexpr const char* kCompanyDesign = "<Budget><Money>5000</Money><Categories>"
                                       "<Category>EXPORT<Type>INCOME</Type></Category>"
                                       "<Category>SALES<Type>INCOME</Type></Category>"
                                       "<Category>IMPORT<Type>EXPENSE</Type></Category>"
                                       "<Category>UPKEEP<Type>EXPENSE</Type></Category>"
                                       "<Category>FIRMTAX<Type>EXPENSE</Type></Category>"
                                       "</Categories></Budget>";

// Books amounts on accounts named "Company", the name the design is written under, and reads them
// back as totals, percentages and saved bytes. SetUp writes that design before a test makes an
// account. Tests that need money on the lines go through Book, which recomputes the totals last.
// CompanyAccountChargeTest builds on this fixture and adds a world with entities.
class CompanyAccountTest : public scBudgetTest
{
protected:
    void SetUp() override
    {
        scBudgetTest::SetUp();
        WriteDesign("Company", kCompanyDesign);
    }
    static oxFixedString N(const char* text) { return oxFixedString(text); }
    // The check on Init is an EXPECT because a gtest ASSERT returns without a value and cannot
    // stand in a function that returns one. The caller owns the account.
    static std::unique_ptr<scCompanyAccount> MakeAccount()
    {
        auto account = std::make_unique<scCompanyAccount>(N("Company"));
        EXPECT_TRUE(account->Init());
        return account;
    }
    // Income on "SALES", expense on "UPKEEP", then the totals.
    static void Book(scCompanyAccount& account, f64 income, f64 expense)
    {
        account.AddToLine(N("SALES"), N(""), income);
        account.AddToLine(N("UPKEEP"), N(""), expense);
        account.UpdateTotals();
    }
};
} // namespace

TEST_F(CompanyAccountTest, ProfitabilityFromIncomeAndExpense)
{
    const f64 inf = std::numeric_limits<f64>::infinity();
    // The percentage is the profit measured against the expense, held between -100 and 100: 500
    // against 400 leaves 100, which is 25 percent of 400, while 1000 against 100 would be 900 and
    // reads 100. With no expense to divide by, the sign of the income decides: 5 gives 100, -5
    // gives -100 and 0 gives 0. Two infinities give 0 and not a NaN.
    const struct
    {
        f64 m_dIncome;
        f64 m_dExpense;
        f32 m_fPercent;
    } rows[] = {{500, 400, 25}, {1000, 100, 100}, {0, 100, -100}, {0, 0, 0},
                {-5, 0, -100},  {5, 0, 100},      {inf, inf, 0},  {100, 400, -75}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(testing::Message() << row.m_dIncome << "/" << row.m_dExpense);
        EXPECT_FLOAT_EQ(row.m_fPercent, scCompanyAccount::s_ComputeProfitability(row.m_dIncome, row.m_dExpense));
        // The infinite row checks the static formula alone. Booked on an account its cash flow
        // would be infinity minus infinity, a NaN, which compares unequal even to itself.
        if (!std::isfinite(row.m_dIncome))
            continue;
        auto account = MakeAccount();
        Book(*account, row.m_dIncome, row.m_dExpense);
        EXPECT_EQ(row.m_dIncome, account->GetIncome());
        EXPECT_EQ(row.m_dExpense, account->GetExpense());
        EXPECT_EQ(row.m_dIncome - row.m_dExpense, account->GetCashFlow());
        // The account must reach the same percentage from its booked lines as the static function
        // does from the bare amounts.
        EXPECT_FLOAT_EQ(row.m_fPercent, account->GetProfitabilityPercent());
        mpProperty* shown = account->GetProperty("Bankrupt/ProfitabilityPercent");
        ASSERT_NE(nullptr, shown);
    }
}

TEST_F(CompanyAccountTest, KindsAndProperties)
{
    auto account = MakeAccount();
    EXPECT_TRUE(account->IsKindOf(scBudgetAccount::E_KIND_COMPANY));
    EXPECT_TRUE(account->IsKindOf(scBudgetAccount::E_KIND_ANY));
    EXPECT_FALSE(account->IsKindOf(scBudgetAccount::E_KIND_CITY));
    for (const char* path : {"Money", "CashFlow", "PublicService", "Bankrupt/ProfitabilityPercent",
                             "Bankrupt/BankruptProfitabilityPercent", "Bankrupt/NbTurn", "Bankrupt/NbTurnRestore"})
        EXPECT_NE(nullptr, account->GetProperty(path)) << path;
    // The running turn count is not published as a property, unlike the two turn limits beside it
    // in the list above.
    EXPECT_EQ(nullptr, account->GetProperty("Bankrupt/NbTurnCount"));
}

TEST_F(CompanyAccountTest, AMembersTurnGoesToTheCompany)
{
    // The company takes a member's whole gross result, so the member's net is 0 in both rows. A
    // surplus of 300 becomes a deduction of 300 and is booked on EXPORT, the company's income. A
    // deficit of 120 becomes a subsidy of 120 and is booked on IMPORT, its expense.
    const struct
    {
        f64 m_dGross, m_dSurplus, m_dDeficit;
        f64 m_dDeduction, m_dSubsidy, m_dImport, m_dExport;
    } rows[] = {{300, 300, 0, 300, 0, 0, 300}, {-120, 0, 120, 0, 120, 120, 0}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_dGross);
        auto account = MakeAccount();
        scCoBudgetAgent agent;
        scBudgetAgentTurn& turn = agent.GetCurrentTurn();
        turn.m_dGrossBalance = row.m_dGross;
        turn.m_dGrossSurplus = row.m_dSurplus;
        turn.m_dGrossDeficit = row.m_dDeficit;
        // A marker value: the company's settlement must leave the taxes as they were, in contrast
        // to the base account at the end of this test.
        turn.m_dTaxes = 7.0;
        account->ComputeBalance(agent);
        EXPECT_EQ(row.m_dDeduction, turn.m_dDeduction);
        EXPECT_EQ(row.m_dSubsidy, turn.m_dSubsidy);
        EXPECT_EQ(0.0, turn.m_dNetBalance);
        EXPECT_EQ(7.0, turn.m_dTaxes);
        EXPECT_EQ(row.m_dImport, account->GetLine(N("IMPORT"), N("")));
        EXPECT_EQ(row.m_dExport, account->GetLine(N("EXPORT"), N("")));
        // No UpdateTotals call comes before this, so the cash flow has to be current as soon as
        // ComputeBalance returns: 300 in the first row, -120 in the second.
        EXPECT_EQ(row.m_dExport - row.m_dImport, account->GetCashFlow());
    }
    // The base account books nothing and clears the settled values.
    scBudgetAccount plain(N("Company"));
    ASSERT_TRUE(plain.Init());
    scCoBudgetAgent agent;
    // Both values start away from 0 so that the clearing can be seen.
    agent.GetCurrentTurn().m_dTaxes = 7.0;
    agent.GetCurrentTurn().m_dNetBalance = 9.0;
    plain.ComputeBalance(agent);
    EXPECT_EQ(0.0, agent.GetCurrentTurn().m_dTaxes);
    EXPECT_EQ(0.0, agent.GetCurrentTurn().m_dNetBalance);
}

namespace
{
// A company entity: its company component and its agent, in a test world.
class CompanyAccountChargeTest : public CompanyAccountTest
{
protected:
    // The agent's type is listed apart from the company component in the pattern, which lets a
    // prototype leave the agent out. The "no agent" case depends on that.
    void SetUp() override
    {
        CompanyAccountTest::SetUp();
        m_pWorld = std::make_unique<ceTestWorld>();
        m_pWorld->AddPool<sgmCoCompany>("SGMCOCOMPANY", sgmCoCompany::E_COMPONENT_TYPE);
        m_pWorld->AddPool<sgmCoCompanyAgent>("SGMCOCOMPANYAGENT", sgmCoCompanyAgent::E_COMPONENT_TYPE);
        m_pPattern = m_pWorld->AddPattern("COMPANY", {"SGMCOCOMPANY"}, {"SGMCOCOMPANYAGENT"});
    }
    // Runs in the reverse order of SetUp: the entities go while the world they were built in still
    // exists, then the world, then the base fixture.
    void TearDown() override
    {
        ceTestWorld::DestroyEntities(m_vEntities);
        m_pWorld.reset();
        CompanyAccountTest::TearDown();
    }
    // The fixture keeps the entity until TearDown. The returned pointer stays good when the vector
    // grows, because the vector moves the owning pointers and not the entities.
    ceEntity* NewCompanyEntity(bool withAgent)
    {
        ceEntityPrototype* prototype = m_pWorld->AddPrototype(
            m_pPattern, withAgent ? std::vector<std::string>{"SGMCOCOMPANYAGENT"} : std::vector<std::string>{});
        m_vEntities.push_back(std::make_unique<ceEntity>());
        EXPECT_TRUE(m_vEntities.back()->Init(prototype));
        return m_vEntities.back().get();
    }

    std::unique_ptr<ceTestWorld> m_pWorld;
    ceEntityPattern* m_pPattern = nullptr;
    std::vector<std::unique_ptr<ceEntity>> m_vEntities;
};
} // namespace

TEST_F(CompanyAccountChargeTest, ASubCompanysDeficitGoesToItsParent)
{
    // The first row meets every condition, and its deficit of 80 - 50 = 30 lands on the parent.
    // Each later row changes one thing from it and must charge nothing: a profit, a top-level
    // company, no link from the component, no agent, or an agent without a company.
    const struct
    {
        const char* m_szCase;
        bool m_bTopLevel, m_bComponent, m_bAgent, m_bParent;
        f64 m_dIncome, m_dExpense, m_dUpkeep;
    } rows[] = {
        {"deficit", false, true, true, true, 50, 80, 30},  {"profit", false, true, true, true, 80, 50, 0},
        {"top-level", true, true, true, true, 50, 80, 0},  {"no component", false, false, true, true, 50, 80, 0},
        {"no agent", false, true, false, true, 50, 80, 0}, {"no parent", false, true, true, false, 50, 80, 0},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_szCase);
        sgmCompany parent(nullptr), sub(nullptr);
        parent.CreateAccount();
        sub.CreateAccount();
        sub.SetTopLevel(row.m_bTopLevel);
        ceEntity* entity = NewCompanyEntity(row.m_bAgent);
        auto* component = static_cast<sgmCoCompany*>(entity->GetComponent(sgmCoCompany::E_COMPONENT_TYPE));
        ASSERT_NE(nullptr, component);
        // The two links form the path from sub to parent: the entity's company component stands
        // for the sub-company, and the agent on the same entity names the company it belongs to.
        if (row.m_bComponent)
            component->SetCompany(&sub);
        if (auto* agent = static_cast<sgmCoCompanyAgent*>(entity->GetComponent(sgmCoCompanyAgent::E_COMPONENT_TYPE)))
            agent->SetCompany(row.m_bParent ? &parent : nullptr);
        Book(*sub.GetAccount(), row.m_dIncome, row.m_dExpense);
        // FIRMTAX is another expense line of the design. Its staying at 0 shows that the deficit
        // is charged to UPKEEP and not there.
        parent.GetAccount()->AddToLine(N("FIRMTAX"), N(""), 0.0);
        sub.GetAccount()->ChargeDeficitToParent();
        EXPECT_EQ(row.m_dUpkeep, parent.GetAccount()->GetLine(N("UPKEEP"), N("")));
        EXPECT_EQ(0.0, parent.GetAccount()->GetLine(N("FIRMTAX"), N("")));
        if (row.m_dUpkeep != 0.0)
        {
            // The sub-company's upkeep amount is the 30 passed on to the parent, not the 80 booked
            // on its own UPKEEP line.
            EXPECT_EQ(row.m_dUpkeep, sub.GetAccount()->GetUpkeepAmount());
            EXPECT_EQ(-row.m_dUpkeep, parent.GetAccount()->GetCashFlow());
        }
        // The entity lives on until TearDown, while sub is a local of this loop pass, so sub is
        // detached before it goes out of scope.
        sub.DetachAll();
        parent.DestroyAccount();
        sub.DestroyAccount();
    }
}

namespace
{
// The account's chunk of an older version written by hand; the base chunk
// comes from a fresh account of the same design.
std::shared_ptr<oxStreamBin> OldAccountChunk(u16 version, f32 profitability)
{
    auto out = std::make_shared<oxStreamBin>();
    out->SetSerializeMode(oxStreamIO::E_IO_WRITE);
    {
        // The tag has a scope of its own so that it is finished before the stream is handed back.
        cbSerializeTag tag(*out, version);
        if (version >= 2)
            out->Serialize(&profitability, 4, 1);
        if (version >= 1)
        {
            scBudgetAccount base(oxFixedString("Company"));
            EXPECT_TRUE(base.Init());
            base.SetMoney(4321.0);
            EXPECT_TRUE(base.Serialize(*out, nullptr));
            f64 amounts[2] = {12.5, 30.0};
            // The first count, 3, is the one the test reads back through GetNbTurnCount.
            u32 counts[2] = {3, 4};
            out->Serialize(amounts, 8, 2);
            out->Serialize(counts, 4, 2);
        }
    }
    return out;
}
} // namespace

TEST_F(CompanyAccountTest, ChunkRoundTripsAndOlderVersionsKeepWhatTheyLack)
{
    sgmCompany company(nullptr);
    auto account = MakeAccount();
    account->SetCompany(&company);
    Book(*account, 500, 400);
    auto out = NewWriter();
    {
        cbSave save(E_SAVE_VERSION, 0);
        save.SetStream(out);
        ASSERT_TRUE(account->Serialize(*out, &save));
    }
    const std::vector<u8> bytes = BytesOf(*out);
    // Pins the current layout byte for byte. The round trip below would not notice a change made
    // to both reading and writing.
    tfExpectGolden(scGoldenPath("company_account_v3.bin"), bytes);

    // The chunk refers to its company by an id. The company is registered while the side stream
    // holding id 1 is set, then the stream is switched to the chunk, and ResolvePointers turns the
    // id into the pointer after reading. The position check shows that the chunk was read to its
    // end, whatever its version.
    auto read = [&](const std::vector<u8>& chunk, scCompanyAccount& into) {
        auto in = ReaderOf(chunk.data(), (u32)chunk.size());
        cbSave load(E_SAVE_VERSION, 0);
        u32 id = 1;
        auto side = ReaderOf(&id, 4);
        load.SetStream(side);
        load.RegisterObject(&company, sgmCompany::E_SAVE_TAG);
        load.SetStream(in);
        const bool ok = into.Serialize(*in, &load);
        load.ResolvePointers(true);
        EXPECT_EQ(in->GetSize(), in->Tell());
        return ok;
    };
    auto again = MakeAccount();
    ASSERT_TRUE(read(bytes, *again));
    EXPECT_EQ(&company, again->GetCompany());
    EXPECT_FLOAT_EQ(25.0f, again->GetProfitabilityPercent());
    EXPECT_EQ(500.0, again->GetIncome());
    auto rewritten = NewWriter();
    {
        cbSave save(E_SAVE_VERSION, 0);
        save.SetStream(rewritten);
        ASSERT_TRUE(again->Serialize(*rewritten, &save));
    }
    // A value lost or altered in reading would show up here as differing bytes, even where no
    // getter is checked.
    EXPECT_EQ(bytes, BytesOf(*rewritten));

    // What a version lacks keeps the value of a fresh account. The -40 is passed for every row but
    // only version 2 stores it, so versions 1 and 0 read 0. Version 0 has no base account either,
    // so its money is that of the design and its turn count is 0.
    const struct
    {
        u16 m_uVersion;
        const char* m_szGolden;
        f32 m_fPercent;
        f64 m_dMoney;
        u32 m_uTurnCount;
    } rows[] = {{2, "company_account_v2.bin", -40.0f, 4321.0, 3},
                {1, "company_account_v1.bin", 0.0f, 4321.0, 3},
                {0, "company_account_v0.bin", 0.0f, MakeAccount()->GetMoney(), 0}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_uVersion);
        auto chunk = OldAccountChunk(row.m_uVersion, -40.0f);
        tfExpectGolden(scGoldenPath(row.m_szGolden), BytesOf(*chunk));
        auto old = MakeAccount();
        ASSERT_TRUE(read(BytesOf(*chunk), *old));
        // The company is registered for these reads too, but the old chunks hold no reference to
        // it.
        EXPECT_EQ(nullptr, old->GetCompany());
        EXPECT_FLOAT_EQ(row.m_fPercent, old->GetProfitabilityPercent());
        EXPECT_EQ(row.m_dMoney, old->GetMoney());
        EXPECT_EQ(row.m_uTurnCount, old->GetNbTurnCount());
    }
}

TEST_F(CompanyAccountTest, DamagedChunksAreRefusedAndLogged)
{
    auto account = MakeAccount();
    Book(*account, 10, 20);
    auto out = NewWriter();
    {
        cbSave save(E_SAVE_VERSION, 0);
        save.SetStream(out);
        ASSERT_TRUE(account->Serialize(*out, &save));
    }
    const std::vector<u8> bytes = BytesOf(*out);
    // The first row drops the last 6 bytes and leaves the version alone, as -1 stands for no
    // change. The second keeps the full length and sets the version to 4, one past the current 3.
    const struct
    {
        const char* m_szCase;
        u32 m_uCut;
        s32 m_iVersionByte;
    } rows[] = {{"cut in the trailing values", 6, -1}, {"future version", 0, 4}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_szCase);
        std::vector<u8> broken = bytes;
        if (row.m_iVersionByte >= 0)
            broken[0] = (u8)row.m_iVersionByte;
        broken.resize(broken.size() - row.m_uCut);
        auto in = ReaderOf(broken.data(), (u32)broken.size());
        cbSave load(E_SAVE_VERSION, 0);
        load.SetStream(in);
        auto read = MakeAccount();
        // Cleared after the account is made, so that the errors counted below come from reading
        // the chunk.
        m_pLog->Clear();
        EXPECT_FALSE(read->Serialize(*in, &load));
        EXPECT_GE(m_pLog->Count(oxLogType_ERROR), 1u);
    }
}

TEST_F(CompanyAccountTest, ACompanysAccountIsListedByTheBudgetManagerWhileItLives)
{
    // The manager is set up before the company, because creating an account is what adds it to the
    // manager's list.
    scBudgetManager budget;
    ASSERT_TRUE(budget.Init());
    const u32 before = budget.GetAccountCount();
    sgmCompany company(nullptr);
    company.CreateAccount();
    scCompanyAccount* account = company.GetAccount();
    ASSERT_NE(nullptr, account);
    // A second request keeps the one account.
    company.CreateAccount();
    EXPECT_EQ(account, company.GetAccount());
    ASSERT_EQ(before + 1, budget.GetAccountCount());
    // The new account is appended, so its index is the count taken before it was created.
    EXPECT_EQ(account, budget.GetAccount(before));
    EXPECT_EQ(account, budget.FindBudgetAccount(N("Company")));
    company.DestroyAccount();
    EXPECT_EQ(nullptr, company.GetAccount());
    EXPECT_EQ(before, budget.GetAccountCount());
    // Without an account only the removal request is made.
    company.DestroyAccount();
    EXPECT_EQ(before, budget.GetAccountCount());
    budget.Exit();
}
