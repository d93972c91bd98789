#include <gtest/gtest.h>

#include "TestSupport/tfStringTable.h"
#include "cglTimeDesc.h"
#include "sdbSoundManager.h"

TEST(sdbSoundManager, WithoutAnEngineMutingChangesNothing)
{
    tfRecordingLog log;
    tfEnsureStringTable();
    sdbSoundManager sound;
    ASSERT_TRUE(sound.Init());
    cmIgniteContext context;
    ASSERT_TRUE(sound.Ignite(context));
    EXPECT_FALSE(sound.HasEngine());

    // Deactivated twice, then activated, then an unmute without a mute.
    const bool steps[] = {true, true, false, false};
    for (bool muted : steps)
    {
        sound.SetMuted(muted);
        EXPECT_EQ(sdbSoundManager::E_NO_MUTED_VOLUME, sound.GetMutedVolume());
        EXPECT_EQ(0, sound.GetMasterVolume());
    }
    sound.SetMasterVolume(80);
    EXPECT_EQ(0, sound.GetMasterVolume());
    cglTimeDesc desc;
    sound.Update(desc);

    EXPECT_TRUE(sound.Stop());
    EXPECT_TRUE(sound.Exit());
    EXPECT_TRUE(log.m_Records.empty());
}

TEST(sdbSoundManager, MissingInstanceIsReportedOnSoundBase)
{
    tfRecordingLog log;
    tfEnsureStringTable();
    {
        sdbSoundManager sound;
        EXPECT_EQ(&sound, sdbSoundManager::s_GetInstance());
    }
    EXPECT_EQ(nullptr, sdbSoundManager::s_GetInstance());
    ASSERT_EQ(1u, log.m_Records.size());
    EXPECT_EQ("SOUNDBASE", log.m_Records[0].m_sModule);
    EXPECT_TRUE(log.Has(oxLogType_ASSERT, "Instance not created", "ms_pInstance"));
}

TEST(sdbSoundManager, ASecondInstanceIsCorruption)
{
    tfRecordingLog log;
    tfEnsureStringTable();
    sdbSoundManager first;
    {
        sdbSoundManager second;
        EXPECT_EQ(&second, sdbSoundManager::s_GetInstance());
    }
    EXPECT_TRUE(log.Has(oxLogType_ASSERT, "Corruption!", "ms_pInstance == NULL"));
}
