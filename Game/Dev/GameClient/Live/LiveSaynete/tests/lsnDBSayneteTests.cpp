/*
 * Checks lsnDBSaynete, the cache that turns a scene file name into a shared lsnSayneteDefinition.
 * The tests write small scene files, resolve them by name, then compare the returned pointers, the
 * first slot's name, the entry count and the logged messages. The cache does not keep a definition
 * alive, so the pointers a test still holds decide whether the next Resolve answers from memory or
 * reads the file again. The watch tests also call Start, which connects the database to
 * oxFileWatcher when a global setting asks for it.
 */
#include <gtest/gtest.h>

#include <string>

#include "cbGlobalSettings.h"
#include "lsnDBSaynete.h"
#include "lsnMapDefinition.h"
#include "lsnSayneteDefinition.h"
#include "lsnSayneteTestWorld.h"
#include "oxFileWatcher.h"
#include "oxLog.h"

namespace
{
// Matched against the error log to count refusals, so it has to stay equal to the text the
// database logs.
const char* const kCorrupted = "[lsnDBSaynete] Resolve : saynete file seems corrupted.";

// Gives each test a fresh database that is initialised but not started; a test that needs the file
// watch calls Start itself.
class SayneteDatabase : public lsnSayneteTestWorld
{
protected:
    void SetUp() override
    {
        // The base world comes up before the database and goes down after it, since the database
        // works on that world's files, log and settings.
        lsnSayneteTestWorld::SetUp();
        ASSERT_TRUE(m_Database.Init());
    }
    void TearDown() override
    {
        // Two separate checks rather than an else: a started database falls from STAGE2 to STAGE1
        // through Shutdown and is then destroyed by the next check. A test that has already shut
        // it down or destroyed it skips the steps it no longer needs.
        if (m_Database.GetInternalState() == clSimpleton::EState_STAGE2)
            m_Database.Shutdown();
        if (m_Database.GetInternalState() == clSimpleton::EState_STAGE1)
            m_Database.Destroy();
        lsnSayneteTestWorld::TearDown();
    }
    // A scene file whose single slot is named slot.
    static void WriteScene(const std::string& path, const char* slot)
    {
        // The three sections stand side by side at the top level, with no element around them; a
        // file that wraps them in a root is refused, as the nested row further down shows.
        Write(path, std::string("<?xml version=\"1.0\" encoding=\"utf-8\"?><code/><map><mapentry><id>") + slot +
                        "</id></mapentry></map><layout/>");
    }
    static std::string SlotOf(const lsnSayneteDefinitionPtr& definition)
    {
        // A null definition or an empty map gives a text that matches no slot name, so a failed
        // load shows up as a failed comparison instead of a crash.
        if (!definition || definition->GetMap().GetEntries().empty())
            return "(none)";
        return definition->GetMap().GetEntries()[0]->m_sId.c_str();
    }

    lsnDBSaynete m_Database;
};

TEST_F(SayneteDatabase, ScenesShareOneDefinitionWhileOneHoldsIt)
{
    const std::string path = "data/design/saynete/market.saynete";
    WriteScene(path, "seller");
    lsnSayneteDefinitionPtr first = m_Database.Resolve(path.c_str());
    lsnSayneteDefinitionPtr second = m_Database.Resolve(path.c_str());
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(first, second);
    EXPECT_EQ("seller", SlotOf(first));

    // While one holder is left the file is not read again.
    WriteScene(path, "buyer");
    // The second pointer still holds the definition, so the rewritten file must not show yet.
    first.reset();
    EXPECT_EQ(second, m_Database.Resolve(path.c_str()));
    // Once both let go, the next call reads the file afresh and replaces the stale entry.
    second.reset();
    lsnSayneteDefinitionPtr third = m_Database.Resolve(path.c_str());
    EXPECT_EQ("buyer", SlotOf(third));
    // The key already had an entry whose definition was gone; it is reused, so the count stays at
    // one instead of growing to two.
    EXPECT_EQ(1u, m_Database.GetEntryCount());
    EXPECT_EQ(0u, m_Log.CountTypes(oxLogType_ERROR | oxLogType_ERROR_BUILD | oxLogType_ASSERT));
}

TEST_F(SayneteDatabase, NamesWithAndWithoutExtensionShareOneKey)
{
    WriteScene("data/design/saynete/x.saynete", "slot");
    EXPECT_EQ("data/design/saynete/x", lsnDBSaynete::s_MakeKey("data/design/saynete/x.saynete"));
    EXPECT_EQ("data/design/saynete/x", lsnDBSaynete::s_MakeKey("data/design/saynete/x"));
    // A dot inside a folder name is no extension: nothing is cut from "design.v2/x". The row below
    // shows that the extension is matched in any case while the rest of the key keeps its
    // capitals.
    EXPECT_EQ("data/design.v2/x", lsnDBSaynete::s_MakeKey("data/design.v2/x"));
    EXPECT_EQ("Data/X", lsnDBSaynete::s_MakeKey("Data/X.Saynete"));

    // The file is read under the caller's name: only the name of an existing file loads.
    EXPECT_EQ(nullptr, m_Database.Resolve("data/design/saynete/x"));
    // A failed load must leave no entry behind, or the held lookup below could meet an empty one.
    EXPECT_EQ(0u, m_Database.GetEntryCount());
    lsnSayneteDefinitionPtr loaded = m_Database.Resolve("data/design/saynete/x.saynete");
    ASSERT_NE(nullptr, loaded);
    EXPECT_TRUE(m_Database.HasEntry("data/design/saynete/x"));
    // Held, the other spelling of the key finds it.
    EXPECT_EQ(loaded, m_Database.Resolve("data/design/saynete/x"));
    // A missing file: empty, with no message of the database (the file layer says it cannot open
    // it).
    EXPECT_EQ(nullptr, m_Database.Resolve("data/design/saynete/none.saynete"));
    EXPECT_EQ(0u, m_Log.CountFrom(oxLogType_ERROR, "LIVE"));
    EXPECT_EQ(0u, m_Log.CountTypes(oxLogType_ERROR_BUILD | oxLogType_ASSERT));
}

TEST_F(SayneteDatabase, FilesLackingASectionAreRefusedEachTime)
{
    const struct
    {
        // The first three rows each lack one section; the last has them all, but one level too
        // deep.
        const char* file;
        const char* text;
    } rows[] = {
        {"data/design/saynete/nomap.saynete", "<code/><layout/>"},
        {"data/design/saynete/nocode.saynete", "<map/><LAYOUT/>"},
        {"data/design/saynete/nolayout.saynete", "<Code/><Map/>"},
        {"data/design/saynete/nested.saynete", "<root><code/><map/><layout/></root>"},
    };
    size_t expected = 0;
    for (const auto& row : rows)
    {
        Write(row.file, row.text);
        // The second attempt shows that a refusal is not remembered: the file is examined again
        // and the message logged again, so the four rows end with a count of eight.
        for (int attempt = 0; attempt < 2; ++attempt)
        {
            EXPECT_EQ(nullptr, m_Database.Resolve(row.file)) << row.file;
            EXPECT_EQ(++expected, m_Log.Count(oxLogType_ERROR, kCorrupted)) << row.file;
        }
    }
    EXPECT_EQ(0u, m_Database.GetEntryCount());
    // A file that does not parse is no scene, and no build error.
    Write("data/design/saynete/broken.saynete", "<code><map></layout>");
    EXPECT_EQ(nullptr, m_Database.Resolve("data/design/saynete/broken.saynete"));
    EXPECT_EQ(expected, m_Log.Count(oxLogType_ERROR, kCorrupted));
    EXPECT_EQ(0u, m_Database.GetEntryCount());
}

TEST_F(SayneteDatabase, NamesOutsideTheInstallTreeAreRefusedBeforeAnyRead)
{
    WriteScene("x.saynete", "slot");
    // Names the file that was just written, so its refusal is due to the absolute form and not to
    // a missing file.
    const std::string absolute = (m_Folder / "x.saynete").string();
    for (const char* name : {"../x.saynete", "data/../../x.saynete", absolute.c_str(), "C:\\x.saynete", ""})
    {
        // Taken anew for each name, so that every refusal must add exactly one error, the empty
        // name included.
        const size_t errors = m_Log.Count(oxLogType_ERROR);
        EXPECT_EQ(nullptr, m_Database.Resolve(name)) << name;
        EXPECT_EQ(errors + 1, m_Log.Count(oxLogType_ERROR)) << name;
    }
    EXPECT_EQ(0u, m_Database.GetEntryCount());
    // The same file loads under its plain relative name, which shows that the refusals above came
    // from the names.
    EXPECT_NE(nullptr, m_Database.Resolve("x.saynete"));
}

TEST_F(SayneteDatabase, WatchedChangesDropTheEntryOfTheirLowerCaseKey)
{
    // The watch key starts at the data folder: the part before it is dropped, backslashes become
    // slashes, and capitals and the extension go.
    EXPECT_EQ("data/design/saynete/avatar/cmd_turnto",
              lsnDBSaynete::s_MakeWatchKey("C:\\Game\\Data\\Design\\Saynete\\Avatar\\Cmd_TurnTo.saynete"));
    oxFileWatcher* watcher = oxFileWatcher::GetInstance();
    // Must come before Start, which reads this setting and would otherwise add it as false.
    ASSERT_TRUE(cbGlobalSettings::s_GetInstance()->GetBoolOrAdd(lsnDBSaynete::s_szFileWatchSetting, true));
    ASSERT_TRUE(m_Database.Start());
    ASSERT_TRUE(m_Database.IsWatching());

    const std::string lower = "data/design/saynete/avatar/cmd_turnto.saynete";
    WriteScene(lower, "visitor");
    WriteScene("data/design/saynete/avatar/Cmd_Wave.saynete", "waver");
    lsnSayneteDefinitionPtr held = m_Database.Resolve(lower.c_str());
    lsnSayneteDefinitionPtr wave = m_Database.Resolve("data/design/saynete/avatar/Cmd_Wave.saynete");
    ASSERT_NE(nullptr, held);
    ASSERT_NE(nullptr, wave);

    // Only the file changes here; the held definition and its cache entry stay as they are until
    // the watcher dispatches.
    WriteScene(lower, "avatar");
    watcher->NotifyChange(oxString("C:\\Game\\Data\\Design\\Saynete\\Avatar\\Cmd_TurnTo.saynete"));
    watcher->NotifyChange(oxString("C:\\Game\\Data\\Design\\Saynete\\Avatar\\Cmd_Wave.saynete"));
    watcher->Dispatch();
    // Which names reload: the one asked for in lower case from "data/design/" on is dropped; the
    // one asked for with capitals keeps its entry, since the keys differ.
    EXPECT_FALSE(m_Database.HasEntry("data/design/saynete/avatar/cmd_turnto"));
    EXPECT_TRUE(m_Database.HasEntry("data/design/saynete/avatar/Cmd_Wave"));
    EXPECT_EQ(wave, m_Database.Resolve("data/design/saynete/avatar/Cmd_Wave.saynete"));
    // The scene in use keeps its definition; the next one reads the new file.
    EXPECT_EQ("visitor", SlotOf(held));
    // The old definition is still held at this point, so a different pointer can only come from
    // the dropped entry.
    lsnSayneteDefinitionPtr reloaded = m_Database.Resolve(lower.c_str());
    EXPECT_NE(held, reloaded);
    EXPECT_EQ("avatar", SlotOf(reloaded));

    // Shut down, the watch is gone.
    ASSERT_TRUE(m_Database.Shutdown());
    EXPECT_FALSE(m_Database.IsWatching());
    watcher->NotifyChange(oxString(lower.c_str()));
    watcher->Dispatch();
    // The entry made by the reload survives a change reported after Shutdown.
    EXPECT_TRUE(m_Database.HasEntry("data/design/saynete/avatar/cmd_turnto"));
}

TEST_F(SayneteDatabase, WithTheWatchOffNothingIsConnected)
{
    oxFileWatcher* watcher = oxFileWatcher::GetInstance();
    // Compared with the count after Start, so watches set up elsewhere do not disturb the check.
    const u32 watches = watcher->GetWatchCount();
    ASSERT_TRUE(m_Database.Start());
    // The missing setting was added as false.
    EXPECT_FALSE(cbGlobalSettings::s_GetInstance()->GetBoolOrAdd(lsnDBSaynete::s_szFileWatchSetting, true));
    EXPECT_FALSE(m_Database.IsWatching());
    EXPECT_EQ(watches, watcher->GetWatchCount());
    const std::string path = "data/design/saynete/avatar/cmd_turnto.saynete";
    WriteScene(path, "visitor");
    lsnSayneteDefinitionPtr held = m_Database.Resolve(path.c_str());
    ASSERT_NE(nullptr, held);
    watcher->NotifyChange(oxString(path.c_str()));
    watcher->Dispatch();
    EXPECT_TRUE(m_Database.HasEntry("data/design/saynete/avatar/cmd_turnto"));
    // The definition is held and its entry untouched, so the same pointer comes back although a
    // change was reported.
    EXPECT_EQ(held, m_Database.Resolve(path.c_str()));
}

TEST_F(SayneteDatabase, DestroyDropsTheCacheButNotTheHeldDefinitions)
{
    const std::string path = "data/design/saynete/market.saynete";
    WriteScene(path, "seller");
    lsnSayneteDefinitionPtr held = m_Database.Resolve(path.c_str());
    ASSERT_NE(nullptr, held);
    // The database was never started here, so it can go straight to Destroy without a Shutdown.
    ASSERT_TRUE(m_Database.Destroy());
    EXPECT_EQ(0u, m_Database.GetEntryCount());
    EXPECT_EQ("seller", SlotOf(held));
    ASSERT_TRUE(m_Database.Init());
    // The old definition is still alive, so a cache that had outlived Destroy would have returned
    // it; a new pointer proves a fresh read.
    EXPECT_NE(held, m_Database.Resolve(path.c_str()));
}
} // namespace
