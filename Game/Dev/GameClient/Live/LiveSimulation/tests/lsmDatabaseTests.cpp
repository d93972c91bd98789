// The mission and report databases on their own, over files written below the test's folder and
// read through the XML bank: sharing while held, reading afresh once released, one key for two
// extensions, the keys a change notification drops, the watch setting, and refused names.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "LuaPlus.h"
#include "cbGlobalSettings.h"
#include "cbXMLBank.h"
#include "clSimpleton.h"
#include "lsmDBMission.h"
#include "lsmDBReport.h"
#include "lsmLiveSimulationWorld.h"
#include "lsmMissionDefinition.h"
#include "lsmReportDefinition.h"
#include "oxFileWatcher.h"
#include "oxLog.h"
#include "oxString.h"

namespace lsmDatabaseTests
{
// The database's own message, which sets its error apart from the one the definition logs for the
// same file.
const char* const kCorrupted = "[lsmDBMission] Resolve : mission file seems corrupted.";

// The world with global settings, and one database staged through Init (and Start when a test
// asks), stepped down at the end.
template <class Database>
class DatabaseWorld : public lsmLiveSimulationWorld
{
protected:
    void SetUp() override
    {
        // The base world comes first. The settings may already exist, so they are made only when
        // absent, and the flag lets TearDown destroy only what this fixture made.
        lsmLiveSimulationWorld::SetUp();
        m_bMadeSettings = !cbGlobalSettings::s_GetInstanceIfAny();
        if (m_bMadeSettings)
            cbGlobalSettings::Create();
        ASSERT_TRUE(m_Database.Init());
    }
    void TearDown() override
    {
        // Two separate tests rather than an else: a started database is shut down and then
        // destroyed, one that a test has already shut down is only destroyed, and one whose Init
        // failed is left alone.
        if (m_Database.GetInternalState() == clSimpleton::EState_STAGE2)
            m_Database.Shutdown();
        if (m_Database.GetInternalState() == clSimpleton::EState_STAGE1)
            m_Database.Destroy();
        if (m_bMadeSettings)
            cbGlobalSettings::Destroy();
        lsmLiveSimulationWorld::TearDown();
    }
    // Starts the database with the watch setting added with that value.
    void StartWatching(bool watch)
    {
        // GetBoolOrAdd returns the value already stored if there is one, so the check also catches
        // a setting left with the other value. It has to come before Start, which decides on the
        // watch. A failed ASSERT leaves only this helper, not the calling test.
        ASSERT_EQ(watch, cbGlobalSettings::s_GetInstance()->GetBoolOrAdd(Database::s_szFileWatchSetting, watch));
        ASSERT_TRUE(m_Database.Start());
    }
    // Asserts count as errors here, so a test that expects zero also fails on a broken assertion.
    size_t Errors() const { return m_Log.CountTypes(oxLogType_ERROR | oxLogType_ERROR_BUILD | oxLogType_ASSERT); }

    bool m_bMadeSettings = false;
    Database m_Database;
};

class MissionDatabase : public DatabaseWorld<lsmDBMission>
{
protected:
    // A mission file of that period with one objective.
    static void WriteMission(const std::string& path, const char* period)
    {
        Write(path,
              std::string("<mission><period>") + period + "</period><bloc><type>OBJECTIVE</type></bloc></mission>");
    }
};

class ReportDatabase : public DatabaseWorld<lsmDBReport>
{
protected:
    static void WriteReport(const std::string& path, const char* theme)
    {
        // Priority 4 differs from the definition's default of 10, so reading 4 back shows that the
        // file was used.
        Write(path, std::string("<report><theme>") + theme + "</theme><priority>4</priority></report>");
    }
};

TEST_F(MissionDatabase, DefinitionsAreSharedWhileHeldAndReadAfreshOnceReleased)
{
    const std::string path = "data/design/mission/a.mission";
    WriteMission(path, "5");
    lsmMissionDefinitionPtr first = m_Database.Resolve(path.c_str());
    ASSERT_NE(nullptr, first);
    // A mission's name drops the extension, unlike a report's, which keeps it.
    EXPECT_EQ("data/design/mission/a", std::string(first->GetName().c_str()));
    EXPECT_FLOAT_EQ(5.0f, first->GetPeriod());
    // Same object while held, under either extension.
    EXPECT_EQ(first, m_Database.Resolve(path.c_str()));
    // No a.xml was written: the extension is not part of the key, so the entry made for a.mission
    // answers.
    EXPECT_EQ(first, m_Database.Resolve("data/design/mission/a.xml"));
    EXPECT_EQ(1u, m_Database.GetEntryCount());
    // Released, the next call builds another definition over the stale entry: the mark put on
    // the first is not on it.
    first->SetName("marked");
    // This was the last holder. The cache entry alone does not keep a definition alive.
    first.reset();
    lsmMissionDefinitionPtr second = m_Database.Resolve(path.c_str());
    ASSERT_NE(nullptr, second);
    EXPECT_EQ("data/design/mission/a", std::string(second->GetName().c_str()));
    EXPECT_EQ(1u, m_Database.GetEntryCount());
    EXPECT_EQ(0u, Errors());
}

TEST_F(MissionDatabase, ACorruptedFileIsTwoErrorsAndLeavesTheCache)
{
    WriteMission("data/design/mission/good.mission", "5");
    lsmMissionDefinitionPtr good = m_Database.Resolve("data/design/mission/good.mission");
    ASSERT_NE(nullptr, good);
    // Well-formed XML with the wrong root element, so it is the content that is refused, not the
    // parsing.
    Write("data/design/mission/bad.mission", "<other/>");
    m_Log.Clear();
    EXPECT_EQ(nullptr, m_Database.Resolve("data/design/mission/bad.mission"));
    // The definition's own report, then the database's; both count as errors.
    EXPECT_EQ(1u, m_Log.Count(oxLogType_ERROR, kCorrupted));
    EXPECT_EQ(2u, m_Log.CountTypes(oxLogType_ERROR | oxLogType_ERROR_BUILD));
    // Only the good mission is left: the failed one keeps no entry, and its failure does not
    // disturb its neighbour.
    EXPECT_EQ(1u, m_Database.GetEntryCount());
    EXPECT_FALSE(m_Database.HasEntry("data/design/mission/bad"));
    EXPECT_EQ(good, m_Database.Resolve("data/design/mission/good.mission"));
    // A missing file is empty and silent here.
    m_Log.Clear();
    EXPECT_EQ(nullptr, m_Database.Resolve("data/design/mission/missing.mission"));
    // Only the "LIVE" channel is checked, so messages from other channels about the absent file do
    // not matter here.
    EXPECT_EQ(0u, m_Log.CountFrom(oxLogType_ERROR, "LIVE"));
}

// A mission of thousands of blocs of no known type: each is refused, and the refusals are one
// Error for the file, which counts them.
TEST_F(MissionDatabase, BlocsRefusedOneByOneAreOneErrorForTheFile)
{
    std::string blocs;
    // The remainder of i by 3 spreads the 5000 refusals over three unknown type names, NOSUCHTYPE0
    // to NOSUCHTYPE2, so the single error has to cover different names as well as repeats.
    for (int i = 0; i < 5000; ++i)
        blocs += "<bloc><type>NOSUCHTYPE" + std::to_string(i % 3) + "</type></bloc>";
    Write("data/design/mission/many.mission", "<mission><bloc><type>OBJECTIVE</type>" + blocs + "</bloc></mission>");
    m_Log.Clear();
    m_Database.Resolve("data/design/mission/many.mission");
    // One refusal is spelled out and the others are counted: 5000 - 1 gives the "4,999 more"
    // searched for, with its thousands separator and the file's name.
    EXPECT_EQ(1u, m_Log.CountIf([](const tfRecordingLog::Record& r) {
        return r.m_iType == oxLogType_ERROR &&
               r.m_sText.find("(... and 4,999 more in data/design/mission/many.mission)") != std::string::npos;
    })) << m_Log.Count(oxLogType_ERROR);
    // The arguments read backwards: at most 3 errors in total for the file.
    EXPECT_GE(3u, m_Log.Count(oxLogType_ERROR));
}

TEST_F(MissionDatabase, AChangeDropsOnlyTheNormalisedKeyAndTheNextResolveReadsTheNewFile)
{
    StartWatching(true);
    EXPECT_TRUE(m_Database.IsWatching());
    const std::string lower = "data/design/mission/a.mission";
    const std::string upper = "Data/Design/Mission/A.mission";
    WriteMission(lower, "5");
    lsmMissionDefinitionPtr held = m_Database.Resolve(lower.c_str());
    lsmMissionDefinitionPtr capitals = m_Database.Resolve(upper.c_str());
    ASSERT_NE(nullptr, held);
    ASSERT_NE(nullptr, capitals);
    // Resolve keeps the case of the name in its key, so the two spellings have an entry each.
    EXPECT_EQ(2u, m_Database.GetEntryCount());

    WriteMission(lower, "20");
    oxFileWatcher* watcher = oxFileWatcher::GetInstance();
    // The watcher reports an absolute Windows path. It is normalised to data/design/mission/a,
    // with the part before Data and the extension cut, slashes turned and letters lowered, so the
    // entry spelled with capitals does not match.
    watcher->NotifyChange(oxString("E:\\Game\\Data\\Design\\Mission\\A.mission"));
    watcher->Dispatch();
    EXPECT_FALSE(m_Database.HasEntry("data/design/mission/a"));
    EXPECT_TRUE(m_Database.HasEntry("Data/Design/Mission/A"));
    // Its entry was not dropped and its definition is still held, so the old object comes back
    // although the file has changed.
    EXPECT_EQ(capitals, m_Database.Resolve(upper.c_str()));
    // The holder keeps the old definition; the next one has the new period.
    EXPECT_FLOAT_EQ(5.0f, held->GetPeriod());
    lsmMissionDefinitionPtr reloaded = m_Database.Resolve(lower.c_str());
    ASSERT_NE(nullptr, reloaded);
    EXPECT_NE(held, reloaded);
    // Reading 20 shows that the new text was used, with no clearing of the XML bank by the test.
    EXPECT_FLOAT_EQ(20.0f, reloaded->GetPeriod());

    // A key never loaded: nothing happens.
    m_Database.OnFileChanged(oxString("E:\\Game\\Data\\Design\\Mission\\never.mission"));
    // The two are the capitals entry and the reloaded lower-case one; the unknown key neither
    // added nor removed anything.
    EXPECT_EQ(2u, m_Database.GetEntryCount());
    // Shut down, the watch is gone.
    ASSERT_TRUE(m_Database.Shutdown());
    EXPECT_FALSE(m_Database.IsWatching());
}

TEST_F(MissionDatabase, WithTheWatchOffOrAbsentNothingIsSubscribed)
{
    // The absent case must run first, because Start then adds the setting as false; after the
    // "off" pass it would no longer be absent.
    for (bool absent : {true, false})
    {
        SCOPED_TRACE(absent ? "absent" : "off");
        oxFileWatcher* watcher = oxFileWatcher::GetInstance();
        // Compared before and after instead of with zero, since the watcher is shared and may hold
        // other watches.
        const u32 watches = watcher->GetWatchCount();
        if (absent)
            ASSERT_TRUE(m_Database.Start());
        else
            StartWatching(false);
        EXPECT_FALSE(m_Database.IsWatching());
        EXPECT_EQ(watches, watcher->GetWatchCount());
        // The missing setting was added as false.
        EXPECT_FALSE(cbGlobalSettings::s_GetInstance()->GetBoolOrAdd(lsmDBMission::s_szFileWatchSetting, true));
        const std::string path = "data/design/mission/a.mission";
        WriteMission(path, "5");
        lsmMissionDefinitionPtr held = m_Database.Resolve(path.c_str());
        ASSERT_NE(nullptr, held);
        // This name would give exactly the key of the held entry, so the entry can stay only
        // because nobody is listening.
        watcher->NotifyChange(oxString(path.c_str()));
        watcher->Dispatch();
        EXPECT_TRUE(m_Database.HasEntry("data/design/mission/a"));
        EXPECT_EQ(held, m_Database.Resolve(path.c_str()));
        // Brings the database back to the stage from which the next pass can call Start again.
        ASSERT_TRUE(m_Database.Shutdown());
    }
}

TEST_F(MissionDatabase, NamesOutsideTheInstallFolderAreRefused)
{
    WriteMission("data/design/mission/x.mission", "5");
    Write("./x.mission", "<mission><bloc><type>OBJECTIVE</type></bloc></mission>");
    // The third name goes two folders down and three up, which ends one above the start, just like
    // the first; the second is absolute.
    for (const char* name : {"../x.mission", "/etc/x.mission", "data/design/../../../x.mission"})
    {
        SCOPED_TRACE(name);
        m_Log.Clear();
        EXPECT_EQ(nullptr, m_Database.Resolve(name));
        // A missing mission file logs nothing under "LIVE", so this one error shows that the name
        // was refused and not merely unfound.
        EXPECT_EQ(1u, m_Log.CountFrom(oxLogType_ERROR, "LIVE"));
    }
    EXPECT_EQ(0u, m_Database.GetEntryCount());
}

TEST_F(ReportDatabase, DefinitionsAreSharedWhileHeldAndAChangeReadsTheNewFile)
{
    StartWatching(true);
    const std::string path = "data/design/report/a.report";
    WriteReport(path, "jobs");
    lsmReportDefinitionPtr first = m_Database.Resolve(path.c_str());
    ASSERT_NE(nullptr, first);
    // Named by the name as given, extension included.
    EXPECT_STREQ(path.c_str(), first->GetName().c_str());
    EXPECT_EQ(4, first->GetPriority());
    EXPECT_EQ(first, m_Database.Resolve(path.c_str()));
    // The key ignores the extension here too, so the definition named with ".report" is returned
    // for the ".xml" name.
    EXPECT_EQ(first, m_Database.Resolve("data/design/report/a.xml"));

    WriteReport(path, "money");
    oxFileWatcher* watcher = oxFileWatcher::GetInstance();
    watcher->NotifyChange(oxString("E:\\Game\\Data\\Design\\Report\\A.report"));
    watcher->Dispatch();
    EXPECT_FALSE(m_Database.HasEntry("data/design/report/a"));
    // A change drops the entry, not the object: the holder goes on reading the old theme.
    EXPECT_STREQ("jobs", first->GetTheme().c_str());
    lsmReportDefinitionPtr reloaded = m_Database.Resolve(path.c_str());
    ASSERT_NE(nullptr, reloaded);
    EXPECT_NE(first, reloaded);
    EXPECT_STREQ("money", reloaded->GetTheme().c_str());
}

TEST_F(ReportDatabase, TheWatchIsOffByDefaultAndBadNamesAreRefused)
{
    oxFileWatcher* watcher = oxFileWatcher::GetInstance();
    const u32 watches = watcher->GetWatchCount();
    ASSERT_TRUE(m_Database.Start());
    EXPECT_FALSE(m_Database.IsWatching());
    EXPECT_EQ(watches, watcher->GetWatchCount());
    EXPECT_FALSE(cbGlobalSettings::s_GetInstance()->GetBoolOrAdd(lsmDBReport::s_szFileWatchSetting, true));
    WriteReport("data/design/report/x.report", "jobs");
    // The last name goes one folder down and two up, so it leaves the starting folder as the first
    // one does.
    for (const char* name : {"../x.report", "/etc/x.report", "data/../../x.report"})
    {
        SCOPED_TRACE(name);
        m_Log.Clear();
        EXPECT_EQ(nullptr, m_Database.Resolve(name));
        EXPECT_EQ(1u, m_Log.CountFrom(oxLogType_ERROR, "LIVE"));
    }
    EXPECT_EQ(0u, m_Database.GetEntryCount());
    // Released, the name is read afresh.
    lsmReportDefinitionPtr first = m_Database.Resolve("data/design/report/x.report");
    ASSERT_NE(nullptr, first);
    WriteReport("data/design/report/x.report", "money");
    // No change is notified in this test, so the bank is emptied by hand to keep the second
    // Resolve from being answered with a document it still holds. Releasing first is needed as
    // well, since a held definition would simply be shared.
    cbXMLBank::s_GetInstance()->Clear();
    first.reset();
    lsmReportDefinitionPtr second = m_Database.Resolve("data/design/report/x.report");
    ASSERT_NE(nullptr, second);
    EXPECT_STREQ("money", second->GetTheme().c_str());
}
TEST_F(ReportDatabase, TheSampleReportsReadTheirPriorityPersistanceAndForm)
{
    // The expected priorities and turns differ from the field defaults of 10 and 1, so a file that
    // was not read would fail the comparison.
    const struct
    {
        const char* m_pFile;
        s32 m_iPriority;
        s32 m_iPersistance;
        const char* m_pTitle;
    } rows[] = {
        {"sample_welcome.report", 20, 2, "Welcome"},
        {"sample_twenty_at_work.report", 20, 3, "Twenty at work"},
        {"sample_first_year_missed.report", 20, 3, "First year missed"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_pFile);
        const std::string path = std::string("data/design/report/") + row.m_pFile;
        // Copies the game's own sample into the folder the database reads. Without options
        // copy_file fails on an existing target, so the rows need different file names.
        std::filesystem::copy_file(m_Home / "Data/Design/Report" / row.m_pFile, path);
        const lsmReportDefinitionPtr definition = m_Database.Resolve(path.c_str());
        ASSERT_NE(nullptr, definition);
        // "global" is also the field's default, so this holds whether or not the sample names a
        // theme.
        EXPECT_STREQ("global", definition->GetTheme().c_str());
        EXPECT_EQ(row.m_iPriority, definition->GetPriority());
        EXPECT_EQ(row.m_iPersistance, definition->GetPersistance());
        // The table exists only if a Lua state was there when the definition was bound; the lookup
        // below needs it, hence an ASSERT.
        ASSERT_NE(nullptr, definition->GetLuaObject());
        LuaPlus::LuaObject title = definition->GetLuaObject()->GetByName("title");
        // Form values are stored as strings, so the type is checked before the text is compared.
        ASSERT_TRUE(title.IsString());
        EXPECT_STREQ(row.m_pTitle, title.ToString());
    }
    EXPECT_EQ(0u, Errors());
}
} // namespace lsmDatabaseTests
