#include <gtest/gtest.h>

#include "TestSupport/tfStringTable.h"
#include "mktCommercialManager.h"

TEST(mktCommercialManager, OneInstanceReachableWhileItLives)
{
    tfRecordingLog log;
    tfEnsureStringTable();
    {
        mktCommercialManager commercials;
        EXPECT_EQ(&commercials, mktCommercialManager::s_GetInstance());
        EXPECT_TRUE(commercials.Init());
        EXPECT_TRUE(commercials.Ignite(cmIgniteContext()));
        EXPECT_EQ(cmBaseManager::E_STATE_IGNITED, commercials.GetState());
        EXPECT_TRUE(commercials.Stop());
        EXPECT_TRUE(commercials.Exit());
        EXPECT_EQ(0u, log.CountAsserts());
    }
    EXPECT_EQ(nullptr, mktCommercialManager::s_GetInstance());
    ASSERT_EQ(1u, log.CountAsserts());
    EXPECT_EQ("ms_pInstance", log.Conditions()[0]);
    EXPECT_EQ("NULL pointer!", log.FindAssert("NULL")->m_sText);
}
