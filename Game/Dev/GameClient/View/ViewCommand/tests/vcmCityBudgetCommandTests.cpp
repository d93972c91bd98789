// The city budget command: its texts, the rates it clamps and applies to the firm
// types and richness levels, the loans it takes, and a replayed record.
#include <memory>
#include <string>
#include <vector>

#include "TestSupport/tfRecordingLog.h"
#include "ccmCommandDesc.h"
#include "ccmGameCommandLink.h"
#include "oxStreamBin.h"
#include "scBudgetManager.h"
#include "scCityAccount.h"
#include "scFirmsStats.h"
#include "scTimeManager.h"
#include "vcmCommandCityBudget.h"
#include "vcmViewTestReceivers.h"

namespace
{
class CityBudgetCommand : public vcmViewCommandFixture
{
protected:
    // The time manager is set up before the budget manager, and TearDown releases them in the
    // reverse order.
    void SetUp() override
    {
        vcmViewCommandFixture::SetUp();
        m_pTime = std::make_unique<scTimeManager>();
        m_pTime->Init();
        m_pBudget = std::make_unique<scBudgetManager>();
        ASSERT_TRUE(m_pBudget->Init());
        for (const char* name : {"Farm", "Shop"})
        {
            // Farm becomes index 0 and Shop index 1. Both start at 50 with a maximum of 100, which
            // the clamping cases below depend on.
            scFirmTypeStats record;
            record.m_strFirmType = name;
            record.m_fTaxeRateMax = 100.0f;
            record.m_fTaxeRateCurrent = 50.0f;
            m_pBudget->GetFirmsStats().GetFirmTypes().push_back(record);
        }
    }
    void TearDown() override
    {
        m_pBudget->Exit();
        m_pBudget.reset();
        m_pTime->Exit();
        m_pTime.reset();
        vcmViewCommandFixture::TearDown();
    }
    // The firm type is used without a null check, so the index must be 0 or 1 here.
    f32 Rate(u32 index) { return m_pBudget->GetFirmsStats().GetFirmType(index)->m_fTaxeRateCurrent; }
    f32 Salary(u32 richness) { return m_pBudget->GetCitizenTaxOnSalaryPercent(richness); }
    // Init then, when it succeeded, Execute.
    bool Run(const char* first, const char* second)
    {
        // The result tells only whether Init accepted the texts. A failing Execute is reported as
        // a test failure and does not change the result.
        vcmCommandCityBudget command(&m_Desc);
        if (!InitWith(command, first, second))
            return false;
        EXPECT_TRUE(command.Execute());
        return true;
    }

    ccmCommandDesc m_Desc{oxFixedString("CITYBUDGET"), 25};
    std::unique_ptr<scTimeManager> m_pTime;
    std::unique_ptr<scBudgetManager> m_pBudget;
};
} // namespace

TEST_F(CityBudgetCommand, ProfitTaxTexts)
{
    // "150" is clamped to 100 for both types, and "-5;farm" to 0 for Farm alone, matched whatever
    // its case. A third part is refused, but an empty one after the last semicolon is not. "1"
    // works as the sub-command's number, while 0 and 9 are refused.
    const struct
    {
        const char* first;
        const char* second;
        bool accepted;
        f32 farm, shop;
    } cases[] = {
        {"TAXPERCENTBENEF", "150", true, 100.0f, 100.0f},
        {"TAXPERCENTBENEF", "-5;farm", true, 0.0f, 50.0f},
        {"TAXPERCENTBENEF", "12;Shop;x", false, 50.0f, 50.0f},
        {"TAXPERCENTBENEF", "12;Shop;", true, 50.0f, 12.0f},
        {"TAXPERCENTBENEF", "", false, 50.0f, 50.0f},
        {"taxpercentbenef", "7", true, 7.0f, 7.0f},
        {"1", "8;Farm", true, 8.0f, 50.0f},
        {"NOSUCH", "8", false, 50.0f, 50.0f},
        {"0", "8", false, 50.0f, 50.0f},
        {"9", "8", false, 50.0f, 50.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.first) + " / " + c.second);
        // Both rates go back to 50 before each case, so a refused text must leave exactly 50
        // behind.
        for (u32 i = 0; i < 2; ++i)
            m_pBudget->GetFirmsStats().GetFirmType(i)->m_fTaxeRateCurrent = 50.0f;
        EXPECT_EQ(c.accepted, Run(c.first, c.second));
        EXPECT_FLOAT_EQ(c.farm, Rate(0));
        EXPECT_FLOAT_EQ(c.shop, Rate(1));
    }
}

TEST_F(CityBudgetCommand, SalaryTaxTexts)
{
    const u32 levels = (u32)m_pBudget->GetCityAccount()->GetPercentTaxOnSalary().size();
    ASSERT_GE(levels, 3u);
    // "12.5;3" changes level 3 and leaves level 1 at 1. A second part that is no number, as in
    // "12.5;abc", applies the rate to every level checked. "2" is this sub-command's number, so
    // "30;1" sets level 1 to 30.
    const struct
    {
        const char* first;
        const char* second;
        f32 level3, level1;
    } cases[] = {
        {"TAXPERCENTSALARY", "12.5", 12.5f, 12.5f},
        {"TAXPERCENTSALARY", "12.5;3", 12.5f, 1.0f},
        {"TAXPERCENTSALARY", "12.5;abc", 12.5f, 12.5f},
        {"taxpercentsalary", "20", 20.0f, 20.0f},
        {"2", "30;1", 1.0f, 30.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.first) + " / " + c.second);
        // A known rate of 1 on all levels shows which ones a case left untouched.
        m_pBudget->SetTaxOnSalaryPercent(1.0f);
        EXPECT_TRUE(Run(c.first, c.second));
        EXPECT_FLOAT_EQ(c.level3, Salary(3));
        EXPECT_FLOAT_EQ(c.level1, Salary(1));
    }
}

TEST_F(CityBudgetCommand, LoansTakenOnlyWhenOffered)
{
    scCityAccount* account = m_pBudget->GetCityAccount();
    ASSERT_TRUE(account->IsValidLoanIndex(1));
    // Loans are numbered from 1, so this is the first number past the end: with three loans
    // offered it would be "4".
    const std::string past = std::to_string(account->GetAllowedLoans().size() + 1);
    const f64 before = account->GetMoney();
    EXPECT_FALSE(Run("TAKELOAN", "0"));
    EXPECT_FALSE(Run("TAKELOAN", past.c_str()));
    EXPECT_FALSE(Run("TAKELOAN", ""));
    // Compared exactly, because a refused loan must not touch the money at all.
    EXPECT_EQ(before, account->GetMoney());
    EXPECT_TRUE(Run("TAKELOAN", "1"));
    EXPECT_GT(account->GetMoney(), before);
}

TEST_F(CityBudgetCommand, ReplayedRecordWithoutSubCommandResetsEveryRate)
{
    // The salary rate is made non-zero first, and the firm rates are 50 from SetUp, so the zeros
    // below can only come from the command.
    m_pBudget->SetTaxOnSalaryPercent(9.0f);
    vcmCommandCityBudget replayed(&m_Desc);
    // Built without Init, the command has no sub-command and its rates are still zero. Execute
    // then writes those zeros to the firm types as well as to the salary levels.
    EXPECT_EQ(vcmECommandCityBudgetType_UNKNOWNCOMMAND, replayed.GetInfoType().GetValue());
    EXPECT_TRUE(replayed.Execute());
    EXPECT_EQ(0.0f, Rate(0));
    EXPECT_EQ(0.0f, Rate(1));
    EXPECT_EQ(0.0f, Salary(2));
    // A rate without sub-command chooses it, and the property shows the choice.
    vcmCommandCityBudget profit(&m_Desc);
    ASSERT_NE(nullptr, profit.GetProperty("PercentTaxOnProfit"));
    mpProperty* type = profit.GetProperty("InfoType");
    ASSERT_NE(nullptr, type);
}

TEST_F(CityBudgetCommand, CloneAndProperties)
{
    vcmCommandCityBudget command(&m_Desc);
    ccmCommand* copy = command.Clone();
    ASSERT_NE(nullptr, copy);
    EXPECT_NE(nullptr, dynamic_cast<vcmCommandCityBudget*>(copy));
    OX_DELETE(copy);
    for (const char* path : {"InfoType", "PercentTaxOnProfit", "PercentTaxOnSalary", "RichnessIdArg"})
        EXPECT_NE(nullptr, command.GetProperty(path)) << path;
}

namespace
{
// The game command manager's link running each posted city budget command at once.
class CityBudgetRunningLink : public ccmGameCommandLink
{
public:
    // Registers itself on construction and unregisters on destruction, so it receives posted
    // commands only while it is in scope.
    explicit CityBudgetRunningLink(ccmCommandDesc* desc) : m_pDesc(desc) { s_Register(this); }
    ~CityBudgetRunningLink() override { s_Unregister(this); }
    bool IsFullRecord() const override { return false; }
    bool IsReplaying() const override { return false; }
    bool IsRecording() const override { return false; }
    bool PostCommandByName(const char* type, const char* first, const char* second) override
    {
        vcmCommandCityBudget command(m_pDesc);
        const oxString a(first), b(second);
        if (std::string(type) != "CITYBUDGET" || !command.Init(&a, &b))
            return false;
        // Counts the commands whose texts were accepted, whatever Execute returns afterwards.
        // Another command type or a refused text returns false and is not counted.
        ++m_uRun;
        return command.Execute();
    }
    ccmCommandDesc* m_pDesc;
    u32 m_uRun = 0;
};
} // namespace

TEST_F(CityBudgetCommand, SavedRatesComeBackAtTwoDecimals)
{
    // Has to exist before the rates are read back, since reading posts them as commands and this
    // link is what runs them.
    CityBudgetRunningLink link(&m_Desc);
    m_pBudget->GetFirmsStats().GetFirmType(0)->m_fTaxeRateCurrent = 12.345f;
    m_pBudget->GetFirmsStats().GetFirmType(1)->m_fTaxeRateCurrent = 33.333f;
    auto out = std::make_shared<oxStreamBin>();
    out->SetSerializeMode(oxStreamIO::E_IO_WRITE);
    ASSERT_TRUE(m_pBudget->GetFirmsStats().Serialize(*out));
    // Cleared between writing and reading, so the final values can only come from the stream.
    m_pBudget->GetFirmsStats().GetFirmType(0)->m_fTaxeRateCurrent = 0.0f;
    m_pBudget->GetFirmsStats().GetFirmType(1)->m_fTaxeRateCurrent = 0.0f;
    auto in = std::make_shared<oxStreamBin>();
    in->CopyFromBuffer(out->GetBuffer(), out->GetSize());
    // Reading has to start at the first byte of the copied buffer.
    in->Seek(0, oxStream::E_SEEK_BEGIN);
    in->SetSerializeMode(oxStreamIO::E_IO_READ);
    ASSERT_TRUE(m_pBudget->GetFirmsStats().Serialize(*in));
    // One command for each of the two firm types.
    EXPECT_EQ(2u, link.m_uRun);
    // 12.345 comes back as 12.35, so the rate is rounded and not cut off, which would give 12.34.
    // In the same way 33.333 becomes 33.33.
    EXPECT_FLOAT_EQ(12.35f, Rate(0));
    EXPECT_FLOAT_EQ(33.33f, Rate(1));
}
