/*
 * Takes the class identification manager through Init, Ignite, Stop and Exit and checks that its
 * own manager registry stays empty throughout. While it lives, its two registries are the ones the
 * static getters return; once it is destroyed the getters give null.
 */
#include <gtest/gtest.h>

#include <memory>

#include "TestSupport/tfStringTable.h"
#include "amaClassIdentificationManager.h"

namespace
{
class amaClassIdentificationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tfEnsureStringTable();
        m_pRegistry = std::make_unique<amaClassIdentificationManager>();
    }

    // Declared before the registry, so it is destroyed later and can still record during the
    // registry's destruction.
    tfRecordingLog m_Log;
    std::unique_ptr<amaClassIdentificationManager> m_pRegistry;
};
} // namespace

TEST_F(amaClassIdentificationTest, ClassIdentificationManagerKeepsOutOfItsOwnRegistry)
{
    EXPECT_EQ(m_pRegistry.get(), amaClassIdentificationManager::s_GetInstance());
    EXPECT_TRUE(m_pRegistry->Init());
    EXPECT_TRUE(m_pRegistry->Ignite(cmIgniteContext()));
    EXPECT_EQ(0, m_pRegistry->GetState());
    EXPECT_EQ(0u, m_pRegistry->GetManagers().GetCount());
    EXPECT_EQ(&m_pRegistry->GetManagers(), cmManagerRegistry::s_GetInstance());
    EXPECT_EQ(&m_pRegistry->GetEntityPatterns(), cmEntityPatternRegistry::s_GetInstance());
    EXPECT_TRUE(m_pRegistry->Stop());
    EXPECT_TRUE(m_pRegistry->Exit());
    // Destroyed here and not in the fixture, so that the getters can be asked afterwards.
    m_pRegistry.reset();
    EXPECT_EQ(nullptr, cmManagerRegistry::s_GetInstance());
    EXPECT_EQ(nullptr, amaClassIdentificationManager::s_GetInstance());
    EXPECT_TRUE(m_Log.Has(oxLogType_ASSERT, "NULL pointer!", "ms_pInstance"));
}
