#pragma once
// The frame of the budget tests: an install folder of their own (the working
// directory while a test runs) whose Data/Design/Budget holds the design files a
// test writes, a recording log and a time manager whose turn a test sets.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "TestSupport/sbSimTestFixture.h"
#include "TestSupport/tfRecordingLog.h"
#include "TestSupport/tfTestSupport.h"
#include "oxLog.h"
#include "oxStreamBin.h"
#include "scTimeManager.h"
#include "scTimer.h"

// One damaged chunk of a table of faults: what it is, its bytes and a part of the Error it must raise.
struct scDamagedChunk
{
    const char* what;
    std::function<std::shared_ptr<oxStreamBin>()> make;
    const char* error;
};

class scBudgetTest : public sbSimTest
{
protected:
    void SetUp() override
    {
        sbSimTest::SetUp();
        m_pLog = std::make_unique<tfRecordingLog>();
        m_Home = std::filesystem::current_path();
        // The game's clock files are read before the working directory moves.
        m_pTime = std::make_unique<scTimeManager>();
        m_pTime->Init();
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_Install = std::filesystem::path(tfTestTempRoot()) /
                    (std::string("budget_") + info->test_suite_name() + "_" + info->name());
        std::filesystem::remove_all(m_Install);
        std::filesystem::create_directories(m_Install / "Data/Design/Budget");
        std::filesystem::current_path(m_Install);
    }
    void TearDown() override
    {
        std::filesystem::current_path(m_Home);
        std::filesystem::remove_all(m_Install);
        m_pTime->Exit();
        m_pTime.reset();
        m_pLog.reset();
        sbSimTest::TearDown();
    }

    void WriteDesign(const std::string& name, const std::string& text) const
    {
        std::ofstream(m_Install / "Data/Design/Budget" / (name + ".xml")) << text;
    }
    // A design file of the game, as shipped.
    std::string GameDesign(const std::string& name) const
    {
        std::ifstream in(m_Home / "Data/Design/Budget" / (name + ".xml"));
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    void SetTurn(u32 turn)
    {
        ASSERT_NE(m_pTime->GetActiveTimer(), nullptr);
        m_pTime->GetActiveTimer()->SetCounters(turn, 0, 0);
    }
    size_t Errors(const std::string& part) const
    {
        return m_pLog->CountIf([&](const tfRecordingLog::Record& r) {
            return r.m_iType == oxLogType_ERROR && r.m_sText.find(part) != std::string::npos;
        });
    }
    size_t Warnings(const std::string& part) const
    {
        return m_pLog->CountIf([&](const tfRecordingLog::Record& r) {
            return r.m_iType == oxLogType_WARNING && r.m_sText.find(part) != std::string::npos;
        });
    }

    std::unique_ptr<tfRecordingLog> m_pLog;
    std::unique_ptr<scTimeManager> m_pTime;
    std::filesystem::path m_Home;
    std::filesystem::path m_Install;
};
