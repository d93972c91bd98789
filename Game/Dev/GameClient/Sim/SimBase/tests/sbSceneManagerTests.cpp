/*
 * Checks that the scene manager takes a creation settings path only when the file exists, and
 * otherwise goes back to its default path. A null or empty path does so quietly, a missing file
 * with one error. The cases share one manager and run in order, since each starts from the path
 * the one before left.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "TestSupport/tfStringTable.h"
#include "sbSceneManager.h"
#include "TestSupport/tfTestSupport.h"

TEST(sbSceneManager, CreationFileIsKeptOnlyWhenItExists)
{
    tfRecordingLog log;
    tfEnsureStringTable();
    sbSceneManager* scenes = sbSceneManager::s_CreateInstance();
    ASSERT_NE(nullptr, scenes);
    EXPECT_EQ(scenes, sbSceneManager::s_GetInstance());
    EXPECT_STREQ("Data/Config/SceneCreationSettings.cfg", scenes->GetCreationSettingsFile().c_str());

    const std::string existing = std::string(tfTestTempRoot()) + "/SceneCreationSettings_TEST.cfg";
    FILE* f = std::fopen(existing.c_str(), "w");
    ASSERT_NE(nullptr, f);
    std::fputs("<Root/>", f);
    std::fclose(f);

    // The existing file is set again before the missing one, so the last case shows a return to
    // the default and not merely an unchanged path.
    const struct
    {
        const char* path;
        std::string expected;
        bool reported;
    } cases[] = {
        {existing.c_str(), existing, false},
        {"", "Data/Config/SceneCreationSettings.cfg", false},
        {nullptr, "Data/Config/SceneCreationSettings.cfg", false},
        {existing.c_str(), existing, false},
        {"Data/Config/NoSuchScene.cfg", "Data/Config/SceneCreationSettings.cfg", true},
    };
    for (const auto& c : cases)
    {
        log.Clear();
        scenes->SetCreationSettingsFile(c.path);
        EXPECT_EQ(c.expected, scenes->GetCreationSettingsFile().c_str());
        EXPECT_EQ(c.reported ? 1u : 0u, log.m_Records.size());
    }
    // Still the record of the last case, as the log is cleared only at the start of each.
    ASSERT_EQ(1u, log.m_Records.size());
    EXPECT_EQ("SimBase", log.m_Records[0].m_sModule);
    EXPECT_TRUE(log.Has(oxLogType_ERROR,
                        "[sbSceneManager] : \"Data/Config/NoSuchScene.cfg\" SceneCreationConfigFile not exists."));

    sbSceneManager::s_DestroyInstance();
    EXPECT_FALSE(sbSceneManager::s_HasInstance());
    std::remove(existing.c_str());
}
