/*
 * Runs the entity manager against real files and in-memory records: path keys, class files, XML
 * documents, binary prototypes, and the making and destroying of entities. The fixture gives each
 * test a temporary data root, a world with one component pool, and a manager that knows one
 * pattern and the entity section pool. Class files are written by the test itself and requested by
 * paths relative to that root. Component and entity notices go to one global list, so a test can
 * compare the whole sequence, including what must be absent. Tests of the binary form set the
 * process-wide save version before they touch a stream.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "TestSupport/tfStringTable.h"
#include "cbSave.h"
#include "ceComponent.h"
#include "ceComponentManager.h"
#include "ceEntity.h"
#include "ceEntityManager.h"
#include "ceEntityPattern.h"
#include "ceEntityPrototype.h"
#include "cePsEntity.h"
#include "TestSupport/ceTestWorld.h"
#include "oxStreamBin.h"
#include "oxXML.h"
#include "TestSupport/tfGolden.h"

namespace
{
// Filled in call order by the two classes below. The fixture clears it at the start, and a test
// clears it again just before the step it measures.
std::vector<std::string> g_Heard;

class Brick : public ceComponent
{
public:
    Brick() { BindPool("BRICK"); }
};

// Hears of the BRICK components because the fixture hands it to AddPool. It records the event but
// not the component, which is enough while an entity has a single brick.
class Listener : public ceComponentManager
{
public:
    void OnComponentAdded(ceEntity*, ceComponent*) override { g_Heard.push_back("added"); }
    void OnComponentRemoved(ceEntity*, ceComponent*) override { g_Heard.push_back("removed"); }
};

// The entity manager with a notice of whole-entity disabling, as the application's has.
class NoticingManager : public ceEntityManager
{
public:
    void DisableEntity(ceEntity* entity) override
    {
        // Recorded before the base call, so that this notice stands ahead of the "removed" notices
        // which the base's disabling sets off.
        g_Heard.push_back("entity disabled");
        ceEntityManager::DisableEntity(entity);
    }
};

struct EntityManagerTest : ::testing::Test
{
    EntityManagerTest()
    {
        g_Heard.clear();
        // Process id and test name together keep test processes running side by side out of each
        // other's files. A directory left over under the same name is removed before use.
        m_Root =
            std::filesystem::temp_directory_path() / ("tf_entity_" + std::to_string(::getpid()) + "_" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(m_Root);
        std::filesystem::create_directories(m_Root / "data" / "design");
        // Requested paths are resolved below this directory: data/design/house.class is the file
        // WriteFile puts under m_Root with the same relative name.
        manager.SetDataRoot(m_Root.string().c_str());
        // The members are fully constructed before this body runs, so the listener's address can
        // be handed out here.
        world.AddPool<Brick>("BRICK", 0, 0, nullptr, &listener);
        pattern = world.AddPattern("BUILDING", {"BRICK"});
        // The Type element of a class file is looked up among the patterns added here; a name that
        // was not added makes the load fail, as the NOSUCH case below shows.
        manager.AddEntityPattern(pattern);
        manager.AddPrototypeSectionPool(world.GetEntitySectionPool());
    }
    ~EntityManagerTest() override
    {
        // Stopped while the listener and the world still exist. The members go after this body in
        // reverse order, the manager before both of them.
        manager.Stop();
        std::filesystem::remove_all(m_Root);
    }
    // The stream is a temporary, so the file is flushed and closed at the end of the statement and
    // can be loaded at once. The folder must exist already; the constructor makes only
    // data/design.
    void WriteFile(const char* relative, const std::string& text) { std::ofstream(m_Root / relative) << text; }

    // Declared first, so it is destroyed last and still stands while the world and the manager are
    // taken down.
    tfStringTableLog log;
    ceTestWorld world;
    Listener listener;
    NoticingManager manager;
    ceEntityPattern* pattern = nullptr;
    std::filesystem::path m_Root;
};

// Just enough for a prototype: an Entity section whose Type names the fixture's pattern, without
// optional components.
const char* const kHouse = "<House><Entity><Type>BUILDING</Type></Entity></House>";

// A key is lower case with forward slashes and begins at the first data folder. The third case
// holds two such folders and keeps the second one as part of the key. A ".." segment, or an
// absolute path with no data folder, gives an empty key; two dots at the start of a file name are
// no such segment.
TEST(EntityManagerPathTest, NormalisedKeys)
{
    struct Case
    {
        const char* m_pPath;
        const char* m_pKey;
        // Tells a refused path from an empty one, since both give an empty key.
        bool m_bUnsafe;
    };
    const Case cases[] = {
        {"Data\\Design\\House.class", "data/design/house.class", false},
        {"c:/game/Install/Data/design/house.class", "data/design/house.class", false},
        {"/opt/game/install/data/design/x/install/data/y.class", "data/design/x/install/data/y.class", false},
        {"", "", false},
        {"data/../../etc/passwd", "", true},
        {"/etc/passwd", "", true},
        {"d:\\file.class", "", true},
        {"data/design/..hidden.class", "data/design/..hidden.class", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_pPath);
        bool unsafe = false;
        EXPECT_EQ(c.m_pKey, ceEntityManager::s_NormalisePath(c.m_pPath, &unsafe));
        EXPECT_EQ(c.m_bUnsafe, unsafe);
    }
}

// The normalised path is the cache key, so both spellings lead to data/design/house.class. The
// second request must return the cached object rather than add another, which the count of 1
// confirms.
TEST_F(EntityManagerTest, SamePathSpelledTwoWaysGivesOnePrototype)
{
    WriteFile("data/design/house.class", kHouse);
    // On a case-sensitive file system this spelling names no file, yet the load must find
    // house.class.
    ceEntityPrototype* first = manager.GetPrototype("Data\\Design\\HOUSE.class");
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(first, manager.GetPrototype("data/design/house.class"));
    EXPECT_EQ(first, manager.FindPrototype("data/design/house.class"));
    EXPECT_EQ(1u, manager.GetPrototypeCount());
    EXPECT_EQ(pattern, first->GetPattern());
}

// A failed load is remembered under its key, so later requests answer null without another look at
// the disk until Stop forgets the failures.
TEST_F(EntityManagerTest, FailedPathIsNotRetriedUntilStop)
{
    EXPECT_EQ(nullptr, manager.GetPrototype("data/design/late.class"));
    EXPECT_TRUE(manager.IsFailedPrototype("data/design/late.class"));
    WriteFile("data/design/late.class", kHouse);
    // The file is present and valid by now, so this null can only come from the remembered
    // failure.
    EXPECT_EQ(nullptr, manager.GetPrototype("data/design/late.class"));
    manager.Stop();
    // The load works straight after Stop with no new set-up, so the data root, the pattern and the
    // section pool must survive it.
    EXPECT_NE(nullptr, manager.GetPrototype("data/design/late.class"));
}

TEST_F(EntityManagerTest, UnsafePathGivesNoPrototype)
{
    // The path asked for below would resolve to this very file. It is refused for its ".."
    // segment, not because there is nothing to load.
    WriteFile("data/design/house.class", kHouse);
    EXPECT_EQ(nullptr, manager.GetPrototype("data/design/../design/house.class"));
    EXPECT_EQ(1u, log.Count(oxLogType_ERROR));
    EXPECT_EQ(0u, manager.GetPrototypeCount());
}

// Section names are matched with their case: an element spelled "entity" does not count as the
// Entity section. Both files are well-formed XML, so the refusal comes from the missing section
// and not from parsing.
TEST_F(EntityManagerTest, DesignFilesWithoutTheEntitySection)
{
    struct Case
    {
        const char* m_pName;
        const char* m_pText;
    };
    const Case cases[] = {
        {"only Tag", "<House><Tag>Building</Tag></House>"},
        {"lower-case entity", "<House><entity><Type>BUILDING</Type></entity></House>"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_pName);
        // Each case expects exactly one error of its own, so those of the case before must go.
        log.Clear();
        const std::string file = std::string("data/design/") + c.m_pName + ".class";
        WriteFile(file.c_str(), c.m_pText);
        EXPECT_EQ(nullptr, manager.GetPrototype(file.c_str()));
        // The message quotes the key and not the path as passed in: "data/design/only Tag.class"
        // is reported as "data/design/only tag.class".
        const std::string key = ceEntityManager::s_NormalisePath(file.c_str());
        EXPECT_EQ(1u, log.Count(oxLogType_ERROR, "Prototype <" + key + "> does not contain a section 'ENTITY'"));
    }
}

// The names are taken by rising number until one is missing. With 1 and 3 present, number 2 ends
// the search: EXTRA is kept and BRICK is not reached, although it has a pool of its own.
TEST_F(EntityManagerTest, OptionalNamesStopAtTheFirstGap)
{
    world.AddPool<Brick>("EXTRA", 1);
    WriteFile("data/design/opt.class", "<House><Entity><Type>BUILDING</Type><WithOptional1>EXTRA</WithOptional1>"
                                       "<WithOptional3>BRICK</WithOptional3></Entity></House>");
    ceEntityPrototype* prototype = manager.GetPrototype("data/design/opt.class");
    ASSERT_NE(nullptr, prototype);
    // The cast holds because the entity section pool is the only one registered with this manager,
    // so section 0 is a cePsEntity.
    auto* section = static_cast<cePsEntity*>(prototype->GetSection(0, false));
    ASSERT_NE(nullptr, section);
    ASSERT_EQ(1u, section->m_vOptionalComponent.size());
    EXPECT_TRUE(section->m_vOptionalComponent[0] == "EXTRA");
}

// A name beginning with # is built from the document instead of a file. Asking for it again
// refills the same object, so pointers already held to it stay valid while its contents change.
TEST_F(EntityManagerTest, GeneratedPrototypesAreRebuiltInPlace)
{
    oxXML first, second;
    ASSERT_TRUE(first.Parse(kHouse));
    ASSERT_TRUE(
        second.Parse("<House><Entity><Type>BUILDING</Type><WithOptional1>BRICK</WithOptional1></Entity></House>"));
    ceEntityPrototype* made = manager.CreatePrototypeFromXML("#Generated", &first);
    ASSERT_NE(nullptr, made);
    EXPECT_TRUE(made->IsGenerated());
    EXPECT_EQ(made, manager.CreatePrototypeFromXML("#GENERATED", &second));
    EXPECT_TRUE(made->IsGenerated());
    // The one optional name comes from the second document, as the first had none. This shows that
    // the contents were replaced and not just the pointer returned.
    EXPECT_EQ(1u, static_cast<cePsEntity*>(made->GetSection(0, false))->m_vOptionalComponent.size());
    // Other names go through the file path; the document is not used.
    EXPECT_EQ(nullptr, manager.CreatePrototypeFromXML("data/design/none.class", &first));
    // The document passed in was valid, so the recorded failure belongs to the missing file.
    EXPECT_TRUE(manager.IsFailedPrototype("data/design/none.class"));
}

// The second argument of CreateEntity decides whether the manager lists the entity. Every way of
// leaving the list is tried in turn: destroying all, releasing one, and destroying one directly.
TEST_F(EntityManagerTest, EntitiesMadeListedAndDestroyed)
{
    WriteFile("data/design/house.class", kHouse);
    ceEntity* listed = manager.CreateEntity("data/design/house.class", true);
    ASSERT_NE(nullptr, listed);
    EXPECT_TRUE(manager.HasEntity(listed));
    manager.EnableEntity(listed);
    // Drops what creation and enabling recorded, leaving only the notices of the destruction to
    // compare.
    g_Heard.clear();
    manager.DestroyAllEntities();
    EXPECT_FALSE(manager.HasEntity(listed));
    const std::vector<std::string> withNotice = {"entity disabled", "removed"};
    EXPECT_EQ(withNotice, g_Heard);

    // Destroying an enabled entity without the disable flag still takes its
    // components away from their managers, without the whole-entity notice.
    ceEntity* quiet = manager.CreateEntity("data/design/house.class", false);
    EXPECT_FALSE(manager.HasEntity(quiet));
    EXPECT_FALSE(manager.HasEntity(nullptr));
    manager.EnableEntity(quiet);
    g_Heard.clear();
    // With false the overridden DisableEntity is not called, so "entity disabled" must be absent
    // while the component's removal is still heard.
    manager.DestroyEntity(quiet, false);
    const std::vector<std::string> withoutNotice = {"removed"};
    EXPECT_EQ(withoutNotice, g_Heard);
    // The prototype keeps its own record of its entities, listed or not; both made so far must
    // have left it.
    EXPECT_TRUE(manager.GetPrototype("data/design/house.class")->GetEntities().empty());

    // A released entity leaves the list; the others stay.
    ceEntity* first = manager.CreateEntity("data/design/house.class", true);
    ceEntity* second = manager.CreateEntity("data/design/house.class", true);
    manager.ReleaseEntity(first);
    // From here on the pointer serves only as a value to look up.
    EXPECT_FALSE(manager.HasEntity(first));
    EXPECT_TRUE(manager.HasEntity(second));
    manager.DestroyAllEntities();
    EXPECT_FALSE(manager.HasEntity(second));

    // Destroyed directly, a listed entity leaves the list and the set, so the
    // later destruction of all entities does not free it a second time.
    ceEntity* direct = manager.CreateEntity("data/design/house.class", true);
    ceEntity* kept = manager.CreateEntity("data/design/house.class", true);
    manager.DestroyEntity(direct, true);
    EXPECT_FALSE(manager.HasEntity(direct));
    EXPECT_EQ(std::vector<ceEntity*>({kept}),
              std::vector<ceEntity*>(manager.GetListedEntities().begin(), manager.GetListedEntities().end()));
    manager.DestroyAllEntities();
    EXPECT_TRUE(manager.GetListedEntities().empty());
}

TEST_F(EntityManagerTest, PrototypeWithoutPatternMakesNoEntity)
{
    WriteFile("data/design/odd.class", "<House><Entity><Type>NOSUCH</Type></Entity></House>");
    // The file parses and has its Entity section; only the pattern's name leads nowhere. No
    // prototype is handed out without a pattern.
    EXPECT_EQ(nullptr, manager.GetPrototype("data/design/odd.class"));
    EXPECT_EQ(1u, log.Count(oxLogType_ERROR, "Can't find pattern <NOSUCH>"));
    // Built outside the manager, so nothing has given it a pattern. The file name is set only for
    // the error message to quote.
    ceEntityPrototype bare;
    bare.SetFilename("bare.class");
    EXPECT_EQ(nullptr, manager.CreateEntity(&bare, true));
    EXPECT_EQ(1u, log.Count(oxLogType_ERROR, "Entity creation error <bare.class>"));
    // The refused entity must not stay behind in the prototype's list, where it would be a
    // dangling pointer.
    EXPECT_TRUE(bare.GetEntities().empty());
}

// Writes a generated prototype, pins its bytes, and reads them back under another name. The end of
// the test covers a chunk that holds nothing.
TEST_F(EntityManagerTest, BinaryPrototypeRoundTrip)
{
    cbSave::s_uCurrentVersion = 30;
    cbSave::s_SetChunkSizeState(nullptr, nullptr);
    oxXML document;
    ASSERT_TRUE(
        document.Parse("<House><Entity><Type>BUILDING</Type><WithOptional1>BRICK</WithOptional1></Entity></House>"));
    ceEntityPrototype* made = manager.CreatePrototypeFromXML("#house", &document);
    ASSERT_NE(nullptr, made);
    auto out = std::make_shared<oxStreamBin>();
    out->SetSerializeMode(oxStreamIO::E_IO_WRITE);
    ASSERT_TRUE(made->Serialize("#house", *out));
    const u8* p = out->GetBuffer();
    const std::vector<u8> bytes(p, p + out->GetSize());
    // Pins the byte format itself. A change made to both the writer and the reader would still
    // pass the round trip but fails here.
    tfExpectGolden(tfGoldenPath("CoreEntity", "prototype_v1.bin"), bytes);

    auto in = std::make_shared<oxStreamBin>();
    in->CopyFromBuffer(bytes.data(), (u32)bytes.size());
    in->Seek(0, oxStream::E_SEEK_BEGIN);
    in->SetSerializeMode(oxStreamIO::E_IO_READ);
    ceEntityPrototype* read = manager.ReadPrototype("Data/Design/Read.class", *in);
    ASSERT_NE(nullptr, read);
    // The record is cached under the normalised form of the name given to ReadPrototype, not under
    // "#house", which it was written with.
    EXPECT_EQ(read, manager.FindPrototype("data/design/read.class"));
    EXPECT_EQ(pattern, read->GetPattern());
    // The mark comes from the record: the name "Read.class" has no leading #, yet the prototype
    // counts as generated because the written one was.
    EXPECT_TRUE(read->IsGenerated());
    EXPECT_EQ(1u, static_cast<cePsEntity*>(read->GetSection(0, false))->m_vOptionalComponent.size());
    // No section declares the optional names: they also travel as extra properties.
    ASSERT_NE(nullptr, read->GetExtraPropertySet());
    EXPECT_NE(nullptr, read->GetProperty("Entity/WithOptional1"));

    // A chunk of version 0 carries nothing that is read.
    std::vector<u8> empty = {0, 0, 0, 4};
    auto zero = std::make_shared<oxStreamBin>();
    zero->CopyFromBuffer(empty.data(), (u32)empty.size());
    zero->Seek(0, oxStream::E_SEEK_BEGIN);
    zero->SetSerializeMode(oxStreamIO::E_IO_READ);
    ceEntityPrototype untouched;
    // The call succeeds although nothing was filled in, so ReadPrototype cannot go by this result
    // alone: it must also refuse a prototype left without a pattern.
    EXPECT_TRUE(untouched.Serialize("x", *zero));
    EXPECT_EQ(0u, untouched.GetSectionCount());
    EXPECT_EQ(nullptr, untouched.GetPattern());
    cbSave::s_uCurrentVersion = 0;
}
} // namespace

// Records that give no prototype of a pattern (nothing, an empty chunk, a record cut
// short) are refused and leave nothing cached under their name.
TEST_F(EntityManagerTest, RefusedRecordOverACachedPrototypeTakesItsClassFileAgain)
{
    cbSave::s_uCurrentVersion = 30;
    cbSave::s_SetChunkSizeState(nullptr, nullptr);
    WriteFile("data/design/house.class", kHouse);
    // Cached from its file first, so that the refused record below meets an object which others
    // may already point to.
    ceEntityPrototype* cached = manager.GetPrototype("data/design/house.class");
    ASSERT_NE(nullptr, cached);
    ASSERT_NE(nullptr, cached->GetPattern());
    oxStreamBin in;
    // A chunk head and nothing more: version byte 0, then a size of 4 in three bytes, which is the
    // head itself.
    const u8 cut[] = {0, 0, 0, 4};
    in.CopyFromBuffer(cut, sizeof(cut));
    in.Seek(0, oxStream::E_SEEK_BEGIN);
    in.SetSerializeMode(oxStreamIO::E_IO_READ);
    EXPECT_EQ(nullptr, manager.ReadPrototype("data/design/house.class", in));
    // Same object, parsed again from its file: not left cleared.
    EXPECT_EQ(cached, manager.GetPrototype("data/design/house.class"));
    EXPECT_NE(nullptr, cached->GetPattern());
}

TEST_F(EntityManagerTest, RecordsWithoutAPrototypeAreRefused)
{
    cbSave::s_uCurrentVersion = 30;
    cbSave::s_SetChunkSizeState(nullptr, nullptr);
    oxXML document;
    ASSERT_TRUE(document.Parse("<House><Entity><Type>BUILDING</Type></Entity></House>"));
    // Supplies one complete record, which serves as the source of the cut case and as the valid
    // record that fills the cache.
    ceEntityPrototype* made = manager.CreatePrototypeFromXML("#whole", &document);
    ASSERT_NE(nullptr, made);
    oxStreamBin out;
    out.SetSerializeMode(oxStreamIO::E_IO_WRITE);
    ASSERT_TRUE(made->Serialize("#whole", out));
    const std::vector<u8> whole(out.GetBuffer(), out.GetBuffer() + out.GetSize());

    struct Case
    {
        const char* m_pName;
        std::vector<u8> m_vBytes;
    };
    const Case cases[] = {
        {"nothing", {}},
        {"empty chunk", {0, 0, 0, 4}},
        {"cut record", std::vector<u8>(whole.begin(), whole.begin() + whole.size() / 2)},
    };
    // Each call reads from a fresh stream, so a record that fails halfway leaves no position
    // behind for the next one.
    auto read = [&](const std::vector<u8>& bytes) {
        oxStreamBin in;
        // The data pointer of an empty vector may be null, so the copy is skipped and the stream
        // simply stays empty.
        if (!bytes.empty())
            in.CopyFromBuffer(bytes.data(), (u32)bytes.size());
        in.Seek(0, oxStream::E_SEEK_BEGIN);
        in.SetSerializeMode(oxStreamIO::E_IO_READ);
        return manager.ReadPrototype("data/design/record.class", in);
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_pName);
        EXPECT_EQ(nullptr, read(c.m_vBytes));
        EXPECT_EQ(nullptr, manager.FindPrototype("data/design/record.class"));
        // Read over a cached prototype of that name, it is refused too.
        ASSERT_NE(nullptr, read(whole));
        EXPECT_EQ(nullptr, read(c.m_vBytes));
        // Forgets the prototype just cached; otherwise the next case would not begin with nothing
        // under this name.
        manager.Stop();
    }
    cbSave::s_uCurrentVersion = 0;
}
