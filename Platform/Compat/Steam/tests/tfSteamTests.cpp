#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "oxCrashReport.h"
#include "oxPath.h"
#include "tfSteamControl.h"
#include "TestSupport/tfTestSupport.h"
#include "TestSupport/tfFileBytes.h"

namespace fs = std::filesystem;

namespace
{
struct Recorder
{
    std::vector<ItemInstalled_t> m_vSeen;
    void OnInstalled(ItemInstalled_t* p) { m_vSeen.push_back(*p); }
};

class SteamTest : public testing::Test
{
protected:
    void SetUp() override
    {
        oxUniFileFunc::StoreDirName("Kestrel Softworks/Townforge");
        tfSteamReset();
        m_sFolder = tfSteamGetFolder();
        fs::remove_all(m_sFolder);
    }
    void TearDown() override
    {
        tfSteamReset();
        fs::remove_all(m_sFolder);
    }

    void MakeItem(PublishedFileId_t id, const std::vector<std::pair<std::string, std::string>>& files)
    {
        for (const auto& f : files)
            tfWriteBytes(m_sFolder + "/workshop/" + std::to_string(id) + "/" + f.first, f.second);
    }

    std::string m_sFolder;
};
} // namespace

TEST_F(SteamTest, TheFolderLiesInTheLocalApplicationDataFolder)
{
    const std::string state = std::string(tfTestTempRoot()) + "/home/.local/state/";
    EXPECT_EQ(state + "Kestrel Softworks/Townforge/steam", m_sFolder);
}

TEST_F(SteamTest, InitFailureLeavesTheInterfacesUnavailable)
{
    tfSteamSetInitFails(true);
    EXPECT_FALSE(SteamAPI_Init());
    EXPECT_FALSE(tfSteamIsInitialised());
    EXPECT_EQ(nullptr, SteamUGC());
    EXPECT_EQ(nullptr, SteamUtils());

    tfSteamSetInitFails(false);
    ASSERT_TRUE(SteamAPI_Init());
    EXPECT_TRUE(tfSteamIsInitialised());
    ASSERT_NE(nullptr, SteamUtils());
    EXPECT_EQ((AppId_t)TF_STEAM_DEFAULT_APP_ID, SteamUtils()->GetAppID());
    SteamAPI_Shutdown();
    EXPECT_FALSE(tfSteamIsInitialised());
    EXPECT_EQ(nullptr, SteamUGC());
}

TEST_F(SteamTest, CallbacksAreDeliveredOnlyInsideRunCallbacks)
{
    ASSERT_TRUE(SteamAPI_Init());
    Recorder recorder;
    CCallback<Recorder, ItemInstalled_t> callback(&recorder, &Recorder::OnInstalled);
    EXPECT_TRUE(callback.IsRegistered());
    EXPECT_EQ(3405, callback.GetICallback());

    const ItemInstalled_t first{TF_STEAM_DEFAULT_APP_ID, 11};
    const ItemInstalled_t second{TF_STEAM_DEFAULT_APP_ID, 22};
    tfSteamQueueCallback(3405, &first, sizeof(first));
    tfSteamQueueCallback(3406, &second, sizeof(second)); // another number: not for this object
    tfSteamQueueCallback(3405, &second, 4);              // wrong size: never handed over
    tfSteamQueueCallback(3405, &second, sizeof(second));
    EXPECT_TRUE(recorder.m_vSeen.empty()) << "queueing delivers nothing";

    SteamAPI_RunCallbacks();
    ASSERT_EQ(2u, recorder.m_vSeen.size());
    EXPECT_EQ(11u, recorder.m_vSeen[0].m_nPublishedFileId);
    EXPECT_EQ(22u, recorder.m_vSeen[1].m_nPublishedFileId);

    SteamAPI_RunCallbacks(); // the queue was emptied
    EXPECT_EQ(2u, recorder.m_vSeen.size());
    EXPECT_EQ(2u, tfSteamGetRunCallbacksCount());
}

TEST_F(SteamTest, UnregisteredOrUninitialisedGetsNothing)
{
    Recorder recorder;
    const ItemInstalled_t record{TF_STEAM_DEFAULT_APP_ID, 5};
    {
        CCallback<Recorder, ItemInstalled_t> callback(&recorder, &Recorder::OnInstalled);
        tfSteamQueueCallback(3405, &record, sizeof(record));
        SteamAPI_RunCallbacks(); // not initialised: kept for later
        EXPECT_TRUE(recorder.m_vSeen.empty());
    } // unregistered here
    ASSERT_TRUE(SteamAPI_Init());
    SteamAPI_RunCallbacks();
    EXPECT_TRUE(recorder.m_vSeen.empty());
    EXPECT_EQ(2u, tfSteamGetRunCallbacksCount()) << "every call is counted";
}

TEST_F(SteamTest, WorkshopWithoutFolderHasNoItems)
{
    ASSERT_TRUE(SteamAPI_Init());
    ISteamUGC* ugc = SteamUGC();
    ASSERT_NE(nullptr, ugc);
    EXPECT_EQ(0u, ugc->GetNumSubscribedItems());
    PublishedFileId_t ids[4] = {};
    EXPECT_EQ(0u, ugc->GetSubscribedItems(ids, 4));
    char folder[256];
    EXPECT_FALSE(ugc->GetItemInstallInfo(7, nullptr, folder, sizeof(folder), nullptr, nullptr));
}

TEST_F(SteamTest, WorkshopAnswersFromTheSteamFolder)
{
    tfWriteBytes(m_sFolder + "/subscribed.txt", "101\n\n  202 \r\nnot-a-number\n0\n101\n-5\n303");
    MakeItem(101, {{"workshopitem.txt", "a.txt->Data/Mods\n"}, {"a.txt", "12345"}, {"sub/b.bin", "xyz"}});
    ASSERT_TRUE(SteamAPI_Init());
    ISteamUGC* ugc = SteamUGC();

    EXPECT_EQ(3u, ugc->GetNumSubscribedItems());
    PublishedFileId_t ids[8] = {};
    ASSERT_EQ(3u, ugc->GetSubscribedItems(ids, 8));
    EXPECT_EQ(101u, ids[0]);
    EXPECT_EQ(202u, ids[1]);
    EXPECT_EQ(303u, ids[2]);
    PublishedFileId_t two[2] = {};
    EXPECT_EQ(2u, ugc->GetSubscribedItems(two, 2)) << "never more than asked";

    uint64 size = 0;
    uint32 stamp = 0;
    char folder[1024];
    ASSERT_TRUE(ugc->GetItemInstallInfo(101, &size, folder, sizeof(folder), &stamp, nullptr));
    EXPECT_EQ(m_sFolder + "/workshop/101", std::string(folder));
    EXPECT_EQ(std::string("a.txt->Data/Mods\n").size() + 5 + 3, size);
    EXPECT_GT(stamp, 1500000000u);
    EXPECT_FALSE(ugc->GetItemInstallInfo(202, &size, folder, sizeof(folder), &stamp, nullptr))
        << "subscribed, not installed";

    char tiny[8];
    EXPECT_FALSE(ugc->GetItemInstallInfo(101, &size, tiny, sizeof(tiny), &stamp, nullptr)) << "the folder does not fit";
}

TEST_F(SteamTest, LegacyFlagComesFromTheLegacyList)
{
    tfWriteBytes(m_sFolder + "/legacy.txt", "5\nx\n");
    MakeItem(5, {{"old.bin", "1"}});
    MakeItem(6, {{"workshopitem.txt", ""}});
    ASSERT_TRUE(SteamAPI_Init());
    struct Case
    {
        PublishedFileId_t m_uId;
        bool m_bLegacy;
    };
    for (const Case& c : {Case{5, true}, Case{6, false}})
    {
        bool legacy = !c.m_bLegacy;
        char folder[1024];
        ASSERT_TRUE(SteamUGC()->GetItemInstallInfo(c.m_uId, nullptr, folder, sizeof(folder), nullptr, &legacy));
        EXPECT_EQ(c.m_bLegacy, legacy) << c.m_uId;
    }
}

TEST_F(SteamTest, SubscribingRecordsTheItemAndReportsAnInstalledOne)
{
    tfWriteBytes(m_sFolder + "/subscribed.txt", "1"); // no final line break
    MakeItem(77, {{"workshopitem.txt", ""}});
    ASSERT_TRUE(SteamAPI_Init());
    Recorder recorder;
    CCallback<Recorder, ItemInstalled_t> callback(&recorder, &Recorder::OnInstalled);
    tfSteamSetAppId(42);

    EXPECT_NE(0u, SteamUGC()->SubscribeItem(77));
    EXPECT_NE(0u, SteamUGC()->SubscribeItem(88)); // no folder: subscribed, nothing installed
    EXPECT_NE(0u, SteamUGC()->SubscribeItem(77)); // already listed: not added twice
    EXPECT_EQ(0u, SteamUGC()->SubscribeItem(0));
    EXPECT_EQ("1\n77\n88\n", tfReadBytes(m_sFolder + "/subscribed.txt"));

    EXPECT_TRUE(recorder.m_vSeen.empty());
    SteamAPI_RunCallbacks();
    ASSERT_EQ(2u, recorder.m_vSeen.size());
    for (const ItemInstalled_t& seen : recorder.m_vSeen)
    {
        EXPECT_EQ(42u, seen.m_unAppID);
        EXPECT_EQ(77u, seen.m_nPublishedFileId);
    }
}

TEST_F(SteamTest, MiniDumpGoesToTheUserFolderWithTheComment)
{
    oxResetMiniDumpOnce();
    oxSetMiniDumpDirectory("");
    SteamAPI_SetMiniDumpComment("Townforge mini dump\n");
    EXPECT_STREQ("Townforge mini dump\n", tfSteamGetMiniDumpComment());
    int record = 0;
    SteamAPI_WriteMiniDump(0xC0000005u, &record, 20150505u);

    const std::string path = oxGetLastMiniDumpPath();
    const std::string userFolder = std::string(tfTestTempRoot()) + "/home/.local/state/Kestrel Softworks/Townforge/";
    ASSERT_EQ(0u, path.find(userFolder)) << path;
    const std::string report = tfReadBytes(path);
    EXPECT_NE(std::string::npos, report.find("Reason: Townforge mini dump; exception 0xC0000005, build 20150505\n"))
        << report;
    fs::remove(path);
}

TEST_F(SteamTest, UserStatsRecordAchievementsAndStores)
{
    EXPECT_EQ(nullptr, SteamUserStats());
    ASSERT_TRUE(SteamAPI_Init());
    ISteamUserStats* stats = SteamUserStats();
    ASSERT_NE(nullptr, stats);
    EXPECT_TRUE(stats->SetAchievement("FIRST_HOUSE"));
    EXPECT_FALSE(stats->SetAchievement(""));
    EXPECT_FALSE(stats->SetAchievement(nullptr));
    EXPECT_EQ((std::vector<std::string>{"FIRST_HOUSE", "", ""}), tfSteamGetSetAchievementCalls());

    EXPECT_TRUE(stats->StoreStats());
    tfSteamSetRefuseStore(true);
    EXPECT_FALSE(stats->StoreStats());
    EXPECT_FALSE(stats->StoreStats());
    tfSteamSetRefuseStore(false);
    EXPECT_TRUE(stats->StoreStats());
    EXPECT_EQ(4u, tfSteamGetStoreStatsCount());
    EXPECT_EQ(2u, tfSteamGetStoreStatsAccepted());

    tfSteamClearUserStatsCalls();
    EXPECT_TRUE(tfSteamGetSetAchievementCalls().empty());
    EXPECT_EQ(0u, tfSteamGetStoreStatsCount());
    SteamAPI_Shutdown();
    EXPECT_EQ(nullptr, SteamUserStats());
}
