#include <gtest/gtest.h>

#include "TestSupport/tfStringTable.h"
#include "clSimpleton.h"

namespace
{
const char* kWrongState = "wrong/corrupted internal state.";
}

TEST(clSimpleton, StepsFromTheWrongStageAreReportedButTaken)
{
    tfRecordingLog log;
    tfEnsureStringTable();
    {
        clSimpleton s;
        EXPECT_EQ(clSimpleton::EState_INSTANCE, s.GetInternalState());
        EXPECT_TRUE(s.Init());
        EXPECT_TRUE(s.Start());
        EXPECT_TRUE(s.Shutdown());
        EXPECT_TRUE(s.Destroy());
        EXPECT_EQ(clSimpleton::EState_INSTANCE, s.GetInternalState());
    }
    EXPECT_TRUE(log.m_Records.empty());

    {
        clSimpleton s;
        EXPECT_TRUE(s.Start());
        EXPECT_EQ(clSimpleton::EState_STAGE2, s.GetInternalState());
        EXPECT_TRUE(log.Has(oxLogType_ASSERT, kWrongState, "( EState_STAGE1 == m_eInternalState)"));
        log.Clear();
    } // destroyed in STAGE2
    EXPECT_EQ(1u, log.m_Records.size());
    EXPECT_TRUE(log.Has(oxLogType_ASSERT, kWrongState, "( EState_INSTANCE == m_eInternalState)"));
    EXPECT_EQ("LIVE", log.m_Records[0].m_sModule);
}
