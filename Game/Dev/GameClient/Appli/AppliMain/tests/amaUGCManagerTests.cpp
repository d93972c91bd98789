/*
 * Runs amaUGCManager on real files: workshop items and the subscription list are written to the
 * Steam test folder, and the manager installs into a temporary install folder that is the working
 * directory. Constructing the manager with Steam initialised brings the install in line with the
 * subscriptions, so most tests prepare files, call Start and look at the result. An installed item
 * is known by its record, Data/UGC/<id>.txt, a copy of the item's workshopitem.txt. Later starts
 * compare against that record and use it to find the files to delete.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "amaUGCManager.h"
#include "oxPath.h"
#include "tfSteamControl.h"
#include "TestSupport/tfFileBytes.h"
#include "TestSupport/tfRecordingLog.h"
#include "TestSupport/tfTestSupport.h"

namespace fs = std::filesystem;

namespace
{
// Gives a test its own install folder and a clean Steam folder. Relative paths in the tests are
// resolved from the install folder.
class amaUGCManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        oxUniFileFunc::StoreDirName("Kestrel Softworks/Townforge");
        tfSteamReset();
        m_sSteam = tfSteamGetFolder();
        // Clears items and subscriptions an earlier run may have left, which the next manager
        // would otherwise install.
        fs::remove_all(m_sSteam);
        m_oBefore = fs::current_path();
        m_oRoot = fs::path(tfTestTempRoot()) / "ugc" / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(m_oRoot);
        fs::create_directories(m_oRoot / "install");
        // The install folder sits one level below the test's root, so a path such as ../outside
        // still lands inside the tree that TearDown deletes.
        fs::current_path(m_oRoot / "install");
    }
    void TearDown() override
    {
        // The manager goes first, while the Steam side it listens to is still set up. The working
        // directory must also leave the install folder before that is deleted, as Windows does not
        // remove a current directory.
        m_pManager.reset();
        tfSteamReset();
        fs::current_path(m_oBefore);
        fs::remove_all(m_oRoot);
        fs::remove_all(m_sSteam);
    }

    std::string ItemFolder(u64 id) const { return m_sSteam + "/workshop/" + std::to_string(id); }
    void WriteItemFile(u64 id, const std::string& name, const std::string& bytes)
    {
        tfWriteBytes(ItemFolder(id) + "/" + name, bytes);
    }
    // Moves the item's list date forward, as a changed item would have.
    void TouchListLater(u64 id, int seconds)
    {
        // Shifts the date from its present value, not from the clock, so the list is clearly newer
        // however fast the test runs or however coarse the file times are.
        const fs::path list = ItemFolder(id) + "/workshopitem.txt";
        fs::last_write_time(list, fs::last_write_time(list) + std::chrono::seconds(seconds));
    }
    void Subscribe(const std::string& lines) { tfWriteBytes(m_sSteam + "/subscribed.txt", lines); }
    // Acts as a fresh start of the game. The old manager is destroyed before the new one is made,
    // so that two never exist at once, and Steam is initialised just once however often a test
    // starts.
    void Start()
    {
        m_pManager.reset();
        if (!tfSteamIsInitialised())
        {
            ASSERT_TRUE(SteamAPI_Init());
        }
        m_pManager = std::make_unique<amaUGCManager>();
    }
    std::vector<u64> Installed()
    {
        oxVector<u64> ids;
        m_pManager->GetInstalledItems(ids);
        return std::vector<u64>(ids.begin(), ids.end());
    }
    // With an error code, a path the system refuses, such as a name of 1100 characters, counts as
    // absent instead of throwing.
    static bool Exists(const std::string& path)
    {
        std::error_code ec;
        return fs::exists(path, ec);
    }

    std::string m_sSteam;
    fs::path m_oBefore;
    fs::path m_oRoot;
    // Null until Start or the test itself makes a manager.
    std::unique_ptr<amaUGCManager> m_pManager;
};
} // namespace

TEST_F(amaUGCManagerTest, SubscribedItemIsCopiedWithItsRecord)
{
    // A list line reads source->target folder. The second line shows that backslashes and a CRLF
    // ending are accepted and that the source's subfolder is kept: sub\b.bin goes to
    // Data/Mods/sub/b.bin. The line without an arrow is skipped and does not fail the item.
    const std::string list = "a.txt->Data/Mods\nsub\\b.bin->Data\\Mods\r\nnot a line\n";
    WriteItemFile(101, "workshopitem.txt", list);
    WriteItemFile(101, "a.txt", "alpha");
    WriteItemFile(101, "sub/b.bin", "beta");
    Subscribe("101\n");
    Start();
    EXPECT_EQ("alpha", tfReadBytes("Data/Mods/a.txt"));
    EXPECT_EQ("beta", tfReadBytes("Data/Mods/sub/b.bin"));
    // The record is the list byte for byte, with its line endings and the skipped line.
    EXPECT_EQ(list, tfReadBytes("Data/UGC/101.txt"));
    EXPECT_EQ(std::vector<u64>{101}, Installed());
    EXPECT_EQ(0u, m_pManager->GetInstalledFlags()) << "rescanned once, changes acknowledged";
    EXPECT_EQ(&*m_pManager, amaUGCManager::s_GetInstance());
}

TEST_F(amaUGCManagerTest, SecondStartOnlyCopiesWhatChanged)
{
    WriteItemFile(7, "workshopitem.txt", "a.txt->Data/Mods\n");
    WriteItemFile(7, "a.txt", "first");
    Subscribe("7\n");
    Start();
    ASSERT_EQ("first", tfReadBytes("Data/Mods/a.txt"));

    struct Step
    {
        const char* m_pszName;
        int m_iListLater;         // seconds the list is moved forward, 0 for none
        const char* m_pszNewList; // null keeps the list
        const char* m_pszExpectA;
        bool m_bExpectC;
    };
    // The steps run in order on one install, so each builds on the record the step before left. In
    // the first, Steam's a.txt already differs from the installed one but the list's date does
    // not, so nothing is copied: the date decides, not the contents. c.txt lies in the item's
    // folder throughout but arrives only once a list names it.
    const Step steps[] = {
        {"unchanged item is not copied", 0, nullptr, "local edit", false},
        {"newer list reinstalls over its own files", 10, nullptr, "second", false},
        {"newer list may add a file", 20, "a.txt->Data/Mods\nc.txt->Data/Mods\n", "second", true},
    };
    for (const Step& step : steps)
    {
        // Put back before each start, so that a reinstall can be told from a file left alone.
        tfWriteBytes("Data/Mods/a.txt", "local edit");
        WriteItemFile(7, "a.txt", "second");
        WriteItemFile(7, "c.txt", "gamma");
        if (step.m_pszNewList)
        {
            // Rewriting the list would give it the current time. The old date is restored so that
            // the step's own shift alone makes it newer.
            const auto date = fs::last_write_time(ItemFolder(7) + "/workshopitem.txt");
            WriteItemFile(7, "workshopitem.txt", step.m_pszNewList);
            fs::last_write_time(ItemFolder(7) + "/workshopitem.txt", date);
        }
        if (step.m_iListLater)
            TouchListLater(7, step.m_iListLater);
        Start();
        EXPECT_EQ(step.m_pszExpectA, tfReadBytes("Data/Mods/a.txt")) << step.m_pszName;
        EXPECT_EQ(step.m_bExpectC, Exists("Data/Mods/c.txt")) << step.m_pszName;
        EXPECT_EQ(tfReadBytes(ItemFolder(7) + "/workshopitem.txt"), tfReadBytes("Data/UGC/7.txt")) << step.m_pszName;
        EXPECT_EQ(std::vector<u64>{7}, Installed()) << step.m_pszName;
    }
}

TEST_F(amaUGCManagerTest, UnsubscribedItemLosesItsFilesAndRecord)
{
    WriteItemFile(5, "workshopitem.txt", "a.txt->Data/Mods\nb.txt->Data/Other\n");
    WriteItemFile(5, "a.txt", "a");
    WriteItemFile(5, "b.txt", "b");
    WriteItemFile(6, "workshopitem.txt", "k.txt->Data/Mods\n");
    WriteItemFile(6, "k.txt", "k");
    Subscribe("5\n6\n");
    Start();
    ASSERT_TRUE(Exists("Data/Other/b.txt"));
    // Lies in the same folder as the item's a.txt but is in no list, so the uninstall must leave
    // it, and the folder, in place.
    tfWriteBytes("Data/Mods/game.txt", "game");

    // Replaces the whole subscription list. Item 5 now has a record but no subscription, which
    // makes the next start uninstall it.
    Subscribe("6\n");
    Start();
    EXPECT_FALSE(Exists("Data/Mods/a.txt"));
    EXPECT_FALSE(Exists("Data/Other/b.txt"));
    EXPECT_FALSE(Exists("Data/UGC/5.txt"));
    EXPECT_TRUE(Exists("Data/Mods/k.txt")) << "the other item stays";
    EXPECT_EQ("game", tfReadBytes("Data/Mods/game.txt"));
    EXPECT_EQ(std::vector<u64>{6}, Installed());
}

TEST_F(amaUGCManagerTest, NewItemMeetingAnExistingFileIsNotInstalled)
{
    tfWriteBytes("Data/Mods/b.txt", "the game's");
    // The clash is on the middle line, so the files listed before it and after it are both
    // checked: an item is installed whole or not at all.
    WriteItemFile(9, "workshopitem.txt", "a.txt->Data/Mods\nb.txt->Data/Mods\nc.txt->Data/Mods\n");
    for (const char* name : {"a.txt", "b.txt", "c.txt"})
        WriteItemFile(9, name, "item");
    Subscribe("9\n");
    Start();
    EXPECT_EQ("the game's", tfReadBytes("Data/Mods/b.txt"));
    EXPECT_FALSE(Exists("Data/Mods/a.txt")) << "what the failed install copied is removed";
    EXPECT_FALSE(Exists("Data/Mods/c.txt"));
    EXPECT_FALSE(Exists("Data/UGC/9.txt"));
    EXPECT_TRUE(Installed().empty());
}

TEST_F(amaUGCManagerTest, UpdateMeetingAFileItDoesNotOwnRemovesOnlyItsOwn)
{
    WriteItemFile(4, "workshopitem.txt", "a.txt->Data/Mods\n");
    WriteItemFile(4, "a.txt", "a");
    // n.txt and g.txt are in the item's folder from the start but not yet in its list, so the
    // first install takes a.txt alone.
    WriteItemFile(4, "n.txt", "n");
    WriteItemFile(4, "g.txt", "replacement");
    Subscribe("4\n");
    Start();
    ASSERT_TRUE(Exists("Data/UGC/4.txt"));

    tfWriteBytes("Data/Game/g.txt", "the game's");
    // The new list mixes a file the item already owns, a new one and one that meets a file of the
    // game. The last makes the update fail, and then the item loses its earlier a.txt and its
    // record too.
    WriteItemFile(4, "workshopitem.txt", "a.txt->Data/Mods\nn.txt->Data/Mods\ng.txt->Data/Game\n");
    // Without a newer date the changed list would not be looked at and the clash would not come
    // up.
    TouchListLater(4, 30);
    Start();
    EXPECT_EQ("the game's", tfReadBytes("Data/Game/g.txt")) << "an update overwrites only files it listed";
    EXPECT_FALSE(Exists("Data/Mods/a.txt"));
    EXPECT_FALSE(Exists("Data/Mods/n.txt"));
    EXPECT_FALSE(Exists("Data/UGC/4.txt"));
    EXPECT_TRUE(Installed().empty());
}

TEST_F(amaUGCManagerTest, LinesLeavingTheirFoldersFailTheItem)
{
    struct Case
    {
        const char* m_pszLine;
        const char* m_pszOutside; // a path (from the install folder) that must not appear
    };
    // A source has to stay inside the item's folder, and a target has to be inside Data but not in
    // Data/UGC, where the records are. The rows try parent steps in the source and the target,
    // backslashes as separators, a folder beside Data, a missing target, a drive letter and an
    // absolute source.
    const Case cases[] = {
        {"../secret.txt->Data/Mods", "Data/Mods/../secret.txt"},
        {"a.txt->../outside", "../outside/a.txt"},
        {"a.txt->Data/../../outside", "../outside/a.txt"},
        {"a.txt->Data\\..\\Config", "Config/a.txt"},
        {"a.txt->Config", "Config/a.txt"},
        {"a.txt->", "a.txt"},
        {"a.txt->C:\\Games", "C:/Games/a.txt"},
        {"/etc/hostname->Data/Mods", "Data/Mods/etc/hostname"},
        {"a.txt->Data/UGC", "Data/UGC/a.txt"},
    };
    // Makes the ../secret.txt source of the first row a real file, so that row fails because the
    // path is refused and not because nothing is there.
    tfWriteBytes(m_sSteam + "/workshop/secret.txt", "secret");
    const std::string absolute = (m_oRoot / "abs").string();
    u64 id = 300;
    std::string subscribed;
    for (const Case& c : cases)
    {
        // A good line comes first, into a folder named by the id, to show that one bad line keeps
        // the whole item out.
        WriteItemFile(id, "workshopitem.txt",
                      std::string("ok.txt->Data/Mods/") + std::to_string(id) + "\n" + c.m_pszLine + "\n");
        WriteItemFile(id, "ok.txt", "ok");
        WriteItemFile(id, "a.txt", "a");
        subscribed += std::to_string(id++) + "\n";
    }
    WriteItemFile(id, "workshopitem.txt", "a.txt->" + absolute + "\n");
    WriteItemFile(id, "a.txt", "a");
    subscribed += std::to_string(id++) + "\n";
    // A line longer than a list line may be is refused whole, not cut into pieces.
    const std::string longLine = "a.txt->Data/" + std::string(1100, 'd');
    WriteItemFile(id, "workshopitem.txt", longLine + "\n");
    WriteItemFile(id, "a.txt", "a");
    subscribed += std::to_string(id) + "\n";
    Subscribe(subscribed);
    tfRecordingLog log;
    Start();
    // Counts through the ids again in the same order as the loop that wrote the items.
    id = 300;
    for (const Case& c : cases)
    {
        EXPECT_FALSE(Exists(c.m_pszOutside)) << c.m_pszLine;
        EXPECT_FALSE(Exists("Data/Mods/" + std::to_string(id) + "/ok.txt")) << c.m_pszLine;
        EXPECT_FALSE(Exists("Data/UGC/" + std::to_string(id) + ".txt")) << c.m_pszLine;
        ++id;
    }
    EXPECT_FALSE(Exists(absolute + "/a.txt"));
    EXPECT_FALSE(Exists("Data/" + std::string(1100, 'd')));
    EXPECT_TRUE(Installed().empty());
    // One Error per refused item: nine rows plus the absolute and the overlong one make 11.
    EXPECT_EQ(std::size(cases) + 2, log.Count(oxLogType_ERROR));
}

TEST_F(amaUGCManagerTest, UninstallDeletesOnlyInsideTheDataFolder)
{
    tfWriteBytes("x.txt", "install folder");
    tfWriteBytes("Data/M/x.txt", "item");
    // A record written by hand, with no item folder behind it. Its first and third lines both lead
    // to x.txt in the install folder itself, so those are passed over; the middle one is inside
    // Data and is deleted. The uninstall still succeeds and removes the record.
    tfWriteBytes("Data/UGC/66.txt", "x.txt->.\nx.txt->Data/M\nx.txt->Data/../\n");
    ASSERT_TRUE(SteamAPI_Init());
    // Keeps Start from uninstalling the item by itself, so that the explicit call below has
    // something to do.
    Subscribe("66\n");
    Start();
    EXPECT_TRUE(m_pManager->UninstallItem(66));
    EXPECT_EQ("install folder", tfReadBytes("x.txt"));
    EXPECT_FALSE(Exists("Data/M/x.txt"));
    EXPECT_FALSE(Exists("Data/UGC/66.txt"));
    EXPECT_FALSE(m_pManager->UninstallItem(66)) << "no record left";
}

TEST_F(amaUGCManagerTest, RescanTakesRecordsNamedByANumber)
{
    // A folder with a number for a name is not a record.
    fs::create_directories("Data/UGC/77");
    for (const char* name : {"55.txt", "abc.txt", "0.txt", "x9.txt", "12x.txt"})
        tfWriteBytes(std::string("Data/UGC/") + name, "");
    Subscribe("55\n12\n");
    Start();
    // 12x.txt counts as item 12, as the digits at the front of the name are taken, while x9.txt
    // and 0.txt give no item. The ids come back in ascending order although 55 was written and
    // subscribed first.
    EXPECT_EQ((std::vector<u64>{12, 55}), Installed());
    EXPECT_TRUE(Exists("Data/UGC/abc.txt")) << "entries that name no item are left alone";
}

TEST_F(amaUGCManagerTest, RequiredItemsLeaveTheMissingOnesPending)
{
    // An empty record is enough for an item to count as installed.
    tfWriteBytes("Data/UGC/55.txt", "");
    tfWriteBytes("Data/UGC/8.txt", "");
    Subscribe("55\n8\n");
    Start();
    struct Case
    {
        std::vector<u64> m_vIn;
        bool m_bResult;
        std::vector<u64> m_vOut;
    };
    // The list passed in is cut down to the items that are not installed, in their given order,
    // and the result is true when none remain. The pending items are replaced by each call, not
    // added to.
    const Case cases[] = {
        {{55, 9, 3}, false, {9, 3}},
        {{}, true, {}},
        {{8, 55}, true, {}},
        {{4, 8}, false, {4}},
    };
    for (const Case& c : cases)
    {
        oxVector<u64> ids;
        ids.assign(c.m_vIn.begin(), c.m_vIn.end());
        EXPECT_EQ(c.m_bResult, m_pManager->CheckRequiredItems(ids));
        EXPECT_EQ(c.m_vOut, std::vector<u64>(ids.begin(), ids.end()));
        EXPECT_EQ(c.m_vOut,
                  std::vector<u64>(m_pManager->GetPendingItems().begin(), m_pManager->GetPendingItems().end()));
    }
    m_pManager->SubscribeToMissing();
    EXPECT_TRUE(m_pManager->GetPendingItems().empty());
    // Just 4 is appended, the pending item of the last row. The 9 and 3 of the first row were
    // dropped by the calls after it.
    EXPECT_EQ("55\n8\n4\n", tfReadBytes(m_sSteam + "/subscribed.txt"));
}

TEST_F(amaUGCManagerTest, InstallNoticeFromSteamInstallsForThisApplicationOnly)
{
    Start();
    // Written after Start and not subscribed, so the notice below is the one thing that can
    // install it.
    WriteItemFile(21, "workshopitem.txt", "a.txt->Data/Mods\n");
    WriteItemFile(21, "a.txt", "a");
    // The same item announced for a neighbouring application id, which has to be ignored. A queued
    // notice is delivered when SteamAPI_RunCallbacks runs.
    const ItemInstalled_t other{TF_STEAM_DEFAULT_APP_ID + 1, 21};
    tfSteamQueueCallback(ItemInstalled_t::k_iCallback, &other, sizeof(other));
    SteamAPI_RunCallbacks();
    EXPECT_FALSE(Exists("Data/Mods/a.txt"));
    const ItemInstalled_t ours{TF_STEAM_DEFAULT_APP_ID, 21};
    tfSteamQueueCallback(ItemInstalled_t::k_iCallback, &ours, sizeof(ours));
    SteamAPI_RunCallbacks();
    EXPECT_TRUE(Exists("Data/Mods/a.txt"));
    EXPECT_EQ(std::vector<u64>{21}, Installed());

    // Destroying the manager must also end its registration for notices, or the next delivery
    // would call into a deleted object.
    m_pManager.reset();
    const ItemInstalled_t after{TF_STEAM_DEFAULT_APP_ID, 22};
    tfSteamQueueCallback(ItemInstalled_t::k_iCallback, &after, sizeof(after));
    SteamAPI_RunCallbacks(); // the manager is gone: nobody is called
    EXPECT_EQ(nullptr, amaUGCManager::s_GetInstance());
}

TEST_F(amaUGCManagerTest, ItemsThatCannotBeInstalled)
{
    struct Case
    {
        const char* m_pszName;
        bool m_bFolder;
        bool m_bWithList;
        bool m_bLegacy;
        bool m_bInstalled;
    };
    // Items 40, 41 and 42 in this order. The last is subscribed but has no folder, as when Steam
    // has not downloaded it yet.
    const Case cases[] = {
        {"no workshopitem.txt", true, false, false, false},
        {"legacy item is reported and installed", true, true, true, true},
        {"not installed by Steam", false, false, false, false},
    };
    u64 id = 40;
    std::string legacy;
    std::string subscribed;
    for (const Case& c : cases)
    {
        if (c.m_bFolder)
            WriteItemFile(id, "file.bin", "x");
        if (c.m_bWithList)
        {
            WriteItemFile(id, "workshopitem.txt", "a.txt->Data/Mods/" + std::to_string(id) + "\n");
            WriteItemFile(id, "a.txt", "a");
        }
        if (c.m_bLegacy)
            legacy += std::to_string(id) + "\n";
        subscribed += std::to_string(id++) + "\n";
    }
    tfWriteBytes(m_sSteam + "/legacy.txt", legacy);
    Subscribe(subscribed);
    tfRecordingLog log;
    Start();
    id = 40;
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.m_bInstalled, Exists("Data/UGC/" + std::to_string(id) + ".txt")) << c.m_pszName;
        ++id;
    }
    // The assert comes from the legacy item alone, and the item is installed in spite of it.
    EXPECT_EQ(1u, log.CountAsserts());
    EXPECT_TRUE(log.Has(oxLogType_ASSERT, "Legacy item format not implemented.", "!bLegacyItem"));
}

TEST_F(amaUGCManagerTest, WithoutSteamConstructionOnlyListens)
{
    WriteItemFile(3, "workshopitem.txt", "a.txt->Data/Mods\n");
    WriteItemFile(3, "a.txt", "a");
    tfWriteBytes("Data/UGC/12.txt", "");
    Subscribe("3\n");
    // Made directly, because Start would initialise Steam first.
    m_pManager = std::make_unique<amaUGCManager>();
    EXPECT_FALSE(Exists("Data/Mods/a.txt"));
    // Item 12 is not subscribed, so a start with Steam would remove its record. Here the records
    // are neither scanned nor cleaned up, and the installed list stays empty.
    EXPECT_TRUE(Exists("Data/UGC/12.txt"));
    EXPECT_TRUE(Installed().empty());
    EXPECT_FALSE(m_pManager->OnItemInstalled(3));
    oxVector<u64> none;
    EXPECT_TRUE(m_pManager->CheckRequiredItems(none));
}
