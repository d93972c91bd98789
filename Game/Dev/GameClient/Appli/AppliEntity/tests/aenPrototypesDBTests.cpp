/*
 * Checks the prototype database, a cache file that spares the manager from parsing class files
 * that have not changed. Each test writes class files, updates the database, restarts the manager
 * to empty its memory and updates again, then compares how many prototypes were read from the
 * database with how many are loaded. The difference is what was parsed. Update tells whether the
 * database file was written, and the bytes on disk confirm it. Other tests alter the database by
 * hand, block its writing, give names outside the permitted folder or start the update through the
 * settings.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "aenEntityManager.h"
#include "aenPrototypesDB.h"
#include "cbGlobalSettings.h"
#include "cbSave.h"
#include "ceComponent.h"
#include "ceEntityPrototype.h"
#include "mpBaseVariable.h"
#include "ceTypedComponentPool.h"
#include "cmNameRegistry.h"
#include "mpPropertyManager.h"
#include "oxGlobals.h"
#include "oxMem.h"
#include "oxPath.h"
#include "oxStreamBin.h"
#include "TestSupport/tfGolden.h"
#include "TestSupport/tfRecordingLog.h"
#include "TestSupport/tfFileBytes.h"

namespace
{
// Carries no data; it exists so that the WALLS pattern has a component pool to refer to.
class DatabaseBrick : public ceComponent
{
public:
    DatabaseBrick() { BindPool("DATABASEBRICK"); }
};

// Sets up three class files and a started manager with no database on disk. The number 3 in the
// tests below is these files: a, b and shops/c.
struct PrototypesDBTest : ::testing::Test
{
    PrototypesDBTest()
    {
        if (!oxFixedStringTable::GetSelf())
            oxGlobals::Register(OX_NEW(0) oxFixedStringTable());
    }
    void SetUp() override
    {
        cbSave::s_uCurrentVersion = 30;
        cbSave::s_SetChunkSizeState(nullptr, nullptr);
        registries = std::make_unique<cmRegistrySet>();
        bricks.SetName("DATABASEBRICK");
        bricks.SetTypeId(0);
        bricks.Init();
        root =
            std::filesystem::temp_directory_path() / ("tf_aendb_" + std::to_string(::getpid()) + "_" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids are reused, so a folder left by an earlier run is cleared first; an extra
        // class file in it would change the counts.
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "data" / "design" / "buildings" / "shops");
        // The setting names the database below the local application-data folder.
        databaseName = "tf_aendb_" + std::to_string(::getpid()) + "_" +
                       ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".db";
        // The database does not lie below root but in the local application-data folder. The path
        // comes from the manager's own function, so the tests read and alter the file it writes.
        // TearDown has to remove it separately for the same reason.
        database = aenEntityManager::s_GetPrototypesDBPath(databaseName.c_str());
        std::filesystem::create_directories(std::filesystem::path(database).parent_path());
        std::filesystem::remove(database);
        for (const char* name : {"a", "b", "shops/c"})
            Write(name, "WALLS");
        manager = std::make_unique<aenEntityManager>();
        manager->Init();
        Restart();
        log.Clear();
    }
    void TearDown() override
    {
        manager->Stop();
        manager->Exit();
        manager.reset();
        bricks.Exit();
        registries.reset();
        std::filesystem::remove_all(root);
        std::filesystem::remove(database);
        cbSave::s_uCurrentVersion = 0;
    }
    // A fresh cache, as at the next start.
    void Restart()
    {
        // The data root and the pattern are given again after each start, since the class files
        // are searched below the one and name the other. Files on disk, the database included, are
        // left alone.
        manager->Stop();
        manager->Ignite(cmIgniteContext());
        manager->SetDataRoot(root.string().c_str());
        manager->AddEntityPattern("WALLS", {"DATABASEBRICK"}, {});
        log.Clear(); // the start's reports of catalogue rows without class
    }
    // The extra text goes behind the Entity element, so a test can change the content of a file,
    // and with it its digest, while the pattern stays the same.
    void Write(const char* name, const char* pattern, const char* extra = "")
    {
        std::ofstream(root / "data" / "design" / "buildings" / (std::string(name) + ".class"))
            << "<X><Entity><Type>" << pattern << "</Type></Entity>" << extra << "</X>";
    }
    std::string Bytes() const { return tfReadBytes(database); }
    // True means that the database was written, not merely that the update went well: a run that
    // finds everything unchanged gives false.
    bool Update(s32 mode = aenEPrototypesDBSerializeMode_UPDATE)
    {
        return manager->UpdatePrototypesDB(databaseName.c_str(), mode, "");
    }

    tfRecordingLog log;
    std::unique_ptr<cmRegistrySet> registries;
    ceTypedComponentPool<DatabaseBrick> bricks;
    std::unique_ptr<aenEntityManager> manager;
    std::filesystem::path root;
    std::string databaseName; // as the setting gives it
    std::string database;     // where it lies on disk
};

TEST_F(PrototypesDBTest, FirstStartParsesAndWritesThenUnchangedFilesAreRead)
{
    EXPECT_TRUE(Update());
    EXPECT_EQ(0u, manager->GetPrototypesReadFromDB());
    EXPECT_EQ(3u, manager->GetPrototypeCount());
    const std::string first = Bytes();
    // The reference file fixes the format byte for byte, so a change of layout cannot pass
    // unnoticed.
    tfExpectGolden(tfGoldenPath("AppliEntity", "prototypes_db.bin"), std::vector<u8>(first.begin(), first.end()));

    Restart();
    EXPECT_FALSE(Update()); // nothing parsed: not rewritten
    EXPECT_EQ(3u, manager->GetPrototypesReadFromDB());
    EXPECT_EQ(3u, manager->GetPrototypeCount());
    EXPECT_NE(nullptr, manager->FindPrototype("data/design/buildings/shops/c.class"));
    EXPECT_EQ(first, Bytes());
    EXPECT_EQ(0u, log.Count(oxLogType_ERROR));
}

TEST_F(PrototypesDBTest, ChangesDecideWhatIsParsedAndWhetherItIsRewritten)
{
    struct Case
    {
        const char* m_pName;
        void (*m_pChange)(PrototypesDBTest&);
        s32 m_iMode;
        u32 m_uRead;
        bool m_bRewritten;
        u32 m_uCached;
    };
    // The last three values are: read from the database, file rewritten, prototypes loaded. With
    // an edited file 2 are read and 1 is parsed, which makes 3 and a rewrite. A deleted file
    // causes no parsing, so the database is not rewritten and its entry simply goes unused.
    // Forcing reads none and parses all 3; the mode NONE loads nothing.
    const Case cases[] = {
        {"edited file", [](PrototypesDBTest& t) { t.Write("a", "WALLS", "<Note>new</Note>"); },
         aenEPrototypesDBSerializeMode_UPDATE, 2, true, 3},
        {"new file", [](PrototypesDBTest& t) { t.Write("d", "WALLS"); }, aenEPrototypesDBSerializeMode_UPDATE, 3, true,
         4},
        {"deleted file",
         [](PrototypesDBTest& t) { std::filesystem::remove(t.root / "data" / "design" / "buildings" / "b.class"); },
         aenEPrototypesDBSerializeMode_UPDATE, 2, false, 2},
        {"force", [](PrototypesDBTest&) {}, aenEPrototypesDBSerializeMode_FORCE, 0, true, 3},
        {"none", [](PrototypesDBTest&) {}, aenEPrototypesDBSerializeMode_NONE, 0, false, 0},
        {"digests in lower case",
         [](PrototypesDBTest& t) {
             // Replaces each stored digest by its lower-case form of the same length, so no other
             // byte moves. All 3 must still be read, which shows that digests are compared without
             // regard to case.
             std::string bytes = t.Bytes();
             for (const char* name : {"a", "b", "shops/c"})
             {
                 const std::string digest = aenEntityManager::s_GetFileDigest(
                     (t.root / "data" / "design" / "buildings" / (std::string(name) + ".class")).string());
                 std::string lower = digest;
                 for (char& c : lower)
                     c = (char)std::tolower((unsigned char)c);
                 const size_t at = bytes.find(digest);
                 ASSERT_NE(std::string::npos, at);
                 bytes.replace(at, digest.size(), lower);
             }
             std::ofstream(t.database, std::ios::binary) << bytes;
         },
         aenEPrototypesDBSerializeMode_UPDATE, 3, false, 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_pName);
        // Undoes what the case before changed: a and b are written afresh, and the added d.class
        // and the old database are removed.
        for (const char* name : {"a", "b", "shops/c"})
            Write(name, "WALLS");
        std::filesystem::remove(root / "data" / "design" / "buildings" / "d.class");
        std::filesystem::remove(database);
        Restart();
        ASSERT_TRUE(Update());
        c.m_pChange(*this);
        // Taken after the change, because one case edits the database itself and the comparison
        // must start from the edited bytes.
        const std::string before = Bytes();
        Restart();
        EXPECT_EQ(c.m_bRewritten, Update(c.m_iMode));
        EXPECT_EQ(c.m_uRead, manager->GetPrototypesReadFromDB());
        EXPECT_EQ(c.m_uCached, manager->GetPrototypeCount());
        // Forced, the same files give the same bytes; changed files give others.
        if (!c.m_bRewritten)
            EXPECT_EQ(before, Bytes());
        else if (c.m_iMode != aenEPrototypesDBSerializeMode_FORCE)
        {
            EXPECT_NE(before, Bytes());
        }
    }
    // An empty name leaves everything as it was.
    Restart();
    EXPECT_FALSE(manager->UpdatePrototypesDB("", aenEPrototypesDBSerializeMode_UPDATE, ""));
    EXPECT_EQ(0u, manager->GetPrototypeCount());
}

// Class files around and past the size the digests read at once: an unchanged file is
// still recognised and an edit of its last bytes still seen.
TEST_F(PrototypesDBTest, ClassFilesOfAnySizeAreDigestedWhole)
{
    // The fixed text is 55 bytes long, so a note of size minus 55 characters gives a file of
    // exactly the wanted size: 4041 characters for 4096 bytes.
    const std::string frame = "<X><Entity><Type>WALLS</Type></Entity><Note></Note></X>";
    for (const size_t size : {4095u, 4096u, 4097u, 8192u, 20000u})
    {
        SCOPED_TRACE(size);
        const std::string note(size - frame.size(), 'n');
        Write("a", "WALLS", ("<Note>" + note + "</Note>").c_str());
        ASSERT_EQ(size, std::filesystem::file_size(root / "data" / "design" / "buildings" / "a.class"));
        std::filesystem::remove(database);
        Restart();
        ASSERT_TRUE(Update());
        Restart();
        EXPECT_FALSE(Update());
        EXPECT_EQ(3u, manager->GetPrototypesReadFromDB());
        std::string edited = note;
        // Changes the last character of the note, close to the end of the file, and keeps the
        // length. A digest that covered just the first part of a large file would miss it.
        edited.back() = 'm';
        Write("a", "WALLS", ("<Note>" + edited + "</Note>").c_str());
        Restart();
        EXPECT_TRUE(Update());
        EXPECT_EQ(2u, manager->GetPrototypesReadFromDB());
        EXPECT_EQ(3u, manager->GetPrototypeCount());
    }
}

// Two entries naming one class file (paths compare without case): the first is read, the
// second skipped, so that one prototype is never read over with another's record.
TEST_F(PrototypesDBTest, AClassFileListedTwiceIsReadOnce)
{
    Write("b", "WALLS", "<Note>bee</Note>");
    ASSERT_TRUE(Update());
    std::string bytes = Bytes();
    const std::string from = "data/design/buildings/b.class";
    // Has the same length as the name it replaces, so the stored string length and all later
    // positions in the file stay valid.
    const std::string to = "DATA/DESIGN/BUILDINGS/A.CLASS";
    const size_t at = bytes.find(from);
    ASSERT_NE(std::string::npos, at);
    bytes.replace(at, from.size(), to);
    std::ofstream(database, std::ios::binary | std::ios::trunc) << bytes;

    Restart();
    EXPECT_TRUE(Update()); // b was not served: parsed, and the database written again
    // The entries of a and shops/c are read. The renamed one points at a again and is skipped,
    // which leaves b to be parsed.
    EXPECT_EQ(2u, manager->GetPrototypesReadFromDB());
    EXPECT_EQ(3u, manager->GetPrototypeCount());
    ceEntityPrototype* a = manager->FindPrototype("data/design/buildings/a.class");
    ceEntityPrototype* b = manager->FindPrototype("data/design/buildings/b.class");
    ASSERT_NE(nullptr, a);
    ASSERT_NE(nullptr, b);
    // Only b.class was written with a note. A note on a would mean that the record of b had been
    // read into it.
    EXPECT_EQ(nullptr, a->GetProperty("Note"));
    ASSERT_NE(nullptr, b->GetProperty("Note"));
    oxString note;
    b->GetProperty("Note")->ToString(note);
    EXPECT_STREQ("bee", note.c_str());
    Restart();
    EXPECT_FALSE(Update());
    EXPECT_EQ(3u, manager->GetPrototypesReadFromDB());
}

// A record that cannot be read is stepped over as a chunk: the records after it are still
// read and its class file is parsed.
TEST_F(PrototypesDBTest, ARecordThatFailsIsSkippedAndItsClassFileParsed)
{
    ASSERT_TRUE(Update());
    std::string bytes = Bytes();
    // The length is given so that the closing zero byte is part of the search text; a plain
    // literal would stop before it.
    const std::string section("Entity\0", 7);
    const size_t first = bytes.find(section);
    ASSERT_NE(std::string::npos, first);
    const size_t second = bytes.find(section, first + 1); // the record of b
    ASSERT_NE(std::string::npos, second);
    // Turns the y of Entity into an x. The length is kept, so the chunk around the record still
    // has its right size and the reader can step over it.
    bytes[second + 5] = 'x';
    std::ofstream(database, std::ios::binary | std::ios::trunc) << bytes;

    Restart();
    EXPECT_TRUE(Update());
    EXPECT_EQ(2u, manager->GetPrototypesReadFromDB());
    EXPECT_EQ(3u, manager->GetPrototypeCount());
    EXPECT_EQ(1u, log.Count(oxLogType_ERROR,
                            "Prototype <data/design/buildings/b.class> : error while loading section <Entitx>"));
    // The update above wrote the database again with a good record for b, so now all 3 are read
    // and nothing is parsed.
    Restart();
    EXPECT_FALSE(Update());
    EXPECT_EQ(3u, manager->GetPrototypesReadFromDB());
}

// A write that fails is reported and leaves the database as it was, never cut short.
TEST_F(PrototypesDBTest, AFailedWriteLeavesTheOldDatabaseWhole)
{
    ASSERT_TRUE(Update());
    const std::string before = Bytes();
    // The temporary file cannot be made where a folder of its name stands.
    const std::string temporary = database + ".tmp" + std::to_string((long)::getpid());
    std::filesystem::create_directories(temporary + "/blocked");
    // Without a changed class file nothing would be parsed and no write would be tried.
    Write("a", "WALLS", "<Note>changed</Note>");
    Restart();
    log.Clear();
    EXPECT_FALSE(Update());
    EXPECT_EQ(1u,
              log.Count(oxLogType_ERROR, "[aenEntityManager] : \"" + databaseName + "\" can't be open for wrinting."));
    EXPECT_EQ(before, Bytes());
    EXPECT_TRUE(std::filesystem::is_directory(temporary + "/blocked"));
    std::filesystem::remove_all(temporary);
}

TEST_F(PrototypesDBTest, OlderOrDamagedDatabasesAreRebuilt)
{
    struct Case
    {
        const char* m_pName;
        std::string m_sBytes;
    };
    std::vector<Case> cases;
    {
        oxStreamBin older;
        older.SetSerializeMode(oxStreamIO::E_IO_WRITE);
        {
            // The chunk is closed when the tag leaves its scope, so the buffer is taken after the
            // inner block. The other cases write 7 as the version; this one writes 6.
            cbSerializeTag chunk(older, 6);
            u32 count = 0;
            older.SerializeU32(count);
        }
        cases.push_back({"version 6", std::string((const char*)older.GetBuffer(), older.GetSize())});
    }
    {
        oxStreamBin huge;
        huge.SetSerializeMode(oxStreamIO::E_IO_WRITE);
        {
            cbSerializeTag chunk(huge, 7);
            // Announces 268,435,456 entries with no data behind them. The count must be refused,
            // not used to read or reserve that much.
            u32 count = 0x10000000u;
            huge.SerializeU32(count);
        }
        cases.push_back({"count past the end", std::string((const char*)huge.GetBuffer(), huge.GetSize())});
    }
    {
        oxStreamBin outside;
        outside.SetSerializeMode(oxStreamIO::E_IO_WRITE);
        {
            cbSerializeTag chunk(outside, 7);
            u32 count = 1;
            outside.SerializeU32(count);
            // The entry is well formed but its path climbs out of the data folder, so it must not
            // be read as a prototype.
            oxString path("../../etc/passwd"), digest("00");
            path.SerializeStr(outside);
            digest.SerializeStr(outside);
            cbSerializeTag record(outside, 1);
        }
        cases.push_back({"path outside the data", std::string((const char*)outside.GetBuffer(), outside.GetSize())});
    }
    // A single byte, too short even for the four bytes of the entry count.
    cases.push_back({"cut", "\x07"});
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_pName);
        std::ofstream(database, std::ios::binary) << c.m_sBytes;
        Restart();
        EXPECT_TRUE(Update());
        EXPECT_EQ(0u, manager->GetPrototypesReadFromDB());
        EXPECT_EQ(3u, manager->GetPrototypeCount());
        // The second start shows that the rebuilt file is valid: all 3 prototypes come from it and
        // it is not written again.
        Restart();
        EXPECT_FALSE(Update());
        EXPECT_EQ(3u, manager->GetPrototypesReadFromDB());
    }
}

TEST_F(PrototypesDBTest, RelativeNamesLiveInTheLocalApplicationData)
{
    const std::string path = aenEntityManager::s_GetPrototypesDBPath("Prototypes.db");
    // The expected ending, /Prototypes.db, is 14 characters long. The length check keeps the
    // substr below from starting before the beginning of the text.
    ASSERT_LT(15u, path.size());
    EXPECT_EQ("/Prototypes.db", path.substr(path.size() - 14));
    EXPECT_EQ(0u, path.find(oxUniFileFunc::GetFolderUtf8(3)));
    // Refused names give an empty path: one from the root, one that climbs, one that goes one
    // folder down and two up, one with a drive letter and the empty name.
    for (const char* name : {"/abs/p.db", "../p.db", "a/../../p.db", "C:/p.db", ""})
        EXPECT_EQ("", aenEntityManager::s_GetPrototypesDBPath(name)) << name;
}

// A name that climbs out of the local application-data folder or starts at the root is
// refused with one Error: no file is read or written
// where the name points.
TEST_F(PrototypesDBTest, NamesOutsideTheLocalApplicationDataAreRefused)
{
    const std::string local = oxUniFileFunc::GetFolderUtf8(oxPathTypeValues::E_LOCAL_APPDATA);
    // Three levels above the folder: the temporary root of the test run, which nothing else writes.
    const std::filesystem::path above = std::filesystem::path(local).parent_path().parent_path().parent_path();
    const std::string absolute = (root / "absolute.db").string();
    struct Case
    {
        std::string m_sName;
        std::filesystem::path m_Target; // where the name would lead
    };
    // The second name goes one folder down and four up, so it ends three levels above the start,
    // like the first. It shows that a climb is also found when the name begins harmlessly.
    const Case cases[] = {
        {"../../../climb.db", above / "climb.db"},
        {"sub/../../../../climb2.db", above / "climb2.db"},
        {absolute, absolute},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_sName);
        // A file left from an earlier run would make the check for a missing target fail.
        std::filesystem::remove(c.m_Target);
        Restart();
        log.Clear();
        // Forced mode would write in any case, so a missing file proves the refusal and not just a
        // lack of changes.
        EXPECT_FALSE(manager->UpdatePrototypesDB(c.m_sName.c_str(), aenEPrototypesDBSerializeMode_FORCE, ""));
        EXPECT_EQ(1u, log.Count(oxLogType_ERROR, "[aenEntityManager] : prototype database \"" + c.m_sName +
                                                     "\" is not a relative path below the local application-data "
                                                     "folder: it is neither read nor written"));
        // Together with the count above: the refusal is the one error in the log, with no further
        // message from a failed read or write.
        EXPECT_EQ(1u, log.Count(oxLogType_ERROR));
        EXPECT_FALSE(std::filesystem::exists(c.m_Target));
        EXPECT_EQ(0u, manager->GetPrototypesReadFromDB());
    }
    // A database already lying where the absolute name points is neither read nor replaced.
    std::ofstream(absolute, std::ios::binary) << "kept";
    Restart();
    EXPECT_FALSE(manager->UpdatePrototypesDB(absolute.c_str(), aenEPrototypesDBSerializeMode_FORCE, ""));
    EXPECT_EQ("kept", tfReadBytes(absolute));
}

// The start-up notification takes the database name, mode and sub-folder from the settings.
TEST_F(PrototypesDBTest, AllIgnitedNotificationFollowsTheSettings)
{
    struct Case
    {
        const char* m_pName;
        const char* m_pSettings; // null: no settings at all
        s32 m_iNotification;
        bool m_bWritten;
        u32 m_uParsed;
    };
    // The cases below keep plain pointers into the texts built from here on, so these strings must
    // live as long as the table.
    const std::string file = "<File>" + databaseName + "</File>";
    const std::string update = "<Entity><PrototypesDB>" + file + "</PrototypesDB></Entity>";
    const std::string none = "<Entity><PrototypesDB>" + file + "<Mode>NONE</Mode></PrototypesDB></Entity>";
    const std::string shops = update + "<Sim><SubFolder>shops</SubFolder></Sim>";
    // Notification 11 starts the update and 10 does not. Without a Mode the database is still
    // written; without a File nothing happens, even when forced. With the sub-folder shops just
    // c.class is parsed, hence 1.
    const Case cases[] = {
        {"no settings", nullptr, 11, false, 0},
        {"default mode", update.c_str(), 11, true, 3},
        {"other notification", update.c_str(), 10, false, 0},
        {"mode none", none.c_str(), 11, false, 0},
        {"no file name", "<Entity><PrototypesDB><Mode>FORCE</Mode></PrototypesDB></Entity>", 11, false, 0},
        {"sub-folder", shops.c_str(), 11, true, 1},
    };
    // The property manager is one for the whole process. It is created here only if there is none
    // yet, and destroyed at the end only if this test made it.
    const bool ownProperties = mpPropertyManager::s_GetInstance() == nullptr;
    if (ownProperties)
    {
        mpPropertyManager::Create(false);
        mpPropertyManager::s_GetInstance()->RegisterTypes();
    }
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_pName);
        std::filesystem::remove(database);
        Restart();
        if (c.m_pSettings)
        {
            const std::filesystem::path settingsFile = root / "settings.cfg";
            std::ofstream(settingsFile) << "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n" << c.m_pSettings;
            ASSERT_TRUE(cbGlobalSettings::Create());
            ASSERT_TRUE(cbGlobalSettings::s_GetInstance()->SerializeFile(settingsFile.string().c_str(), true));
        }
        manager->OnNotify(c.m_iNotification, 0, nullptr);
        // Runs in the case without settings too, so the next case never sees the settings of the
        // one before.
        cbGlobalSettings::Destroy();
        EXPECT_EQ(c.m_bWritten, std::filesystem::exists(database));
        EXPECT_EQ(c.m_uParsed, manager->GetPrototypeCount());
    }
    if (ownProperties)
        mpPropertyManager::Destroy();
}
} // namespace
