/*
 * Drives the entity manager through loading saves, repairing junctions of old saves, creating
 * scenes from settings and watching class files. The fixture builds five small pools under type
 * ids the manager knows, and writes one class file per entity pattern into a temporary data root,
 * from which the tests create their entities. The components and their listener write each
 * callback into one shared event list. A test clears that list just before the step it examines
 * and then compares the order of the events, so the order of the manager's calls is itself under
 * test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "aenComponentFactory.h"
#include "aenEntityManager.h"
#include "cbGlobalSettings.h"
#include "cbSave.h"
#include "ceComponent.h"
#include "ceComponentManager.h"
#include "ceEntity.h"
#include "ceEntityPrototype.h"
#include "ceTypedComponentPool.h"
#include "cmNameRegistry.h"
#include "oxGlobals.h"
#include "oxMem.h"
#include "oxStreamBin.h"
#include "oxXML.h"
#include "sbScene.h"
#include "sbSceneManager.h"
#include "TestSupport/tfRecordingLog.h"

namespace
{
// Shared by all pieces and the listener, so it shows their calls in one sequence. SetUp empties it
// for each test.
std::vector<std::string> g_LoadEvents;

// A component that writes what happens to it, by pool name.
template <char Kind>
class LoadPiece : public ceComponent
{
public:
    // The component finds its pool by this name, so it must match the one SetUp gives the pool;
    // LoadPiece<'j'> belongs to PIECEj.
    LoadPiece() { BindPool(s_Name()); }
    static const char* s_Name()
    {
        // Built from characters because a string literal cannot take in the template parameter.
        // Being static, each kind has its own array and the returned pointer stays valid.
        static const char name[] = {'P', 'I', 'E', 'C', 'E', Kind, 0};
        return name;
    }
    void OnPreEnable() override { g_LoadEvents.push_back(std::string("pre ") + Kind); }
    void PostLoad(cbSave*) override { g_LoadEvents.push_back(std::string("loaded ") + Kind); }
    bool OnDestroy() override
    {
        g_LoadEvents.push_back(std::string("destroy ") + Kind);
        return true;
    }
};

// Writes down what a component manager is told. All five pools share it, so the pool name in the
// text is what tells the events apart.
class LoadListener : public ceComponentManager
{
public:
    void OnComponentAdded(ceEntity*, ceComponent* c) override
    {
        g_LoadEvents.push_back(std::string("added ") + c->GetTypeName());
    }
    void OnComponentRemoved(ceEntity*, ceComponent* c) override
    {
        g_LoadEvents.push_back(std::string("removed ") + c->GetTypeName());
    }
};

// Holds the pools, the manager and the data folder of one test. The pools carry fixed type ids
// with parent links, because the ranks and repairs under test depend on the kind of an entity's
// position component.
struct AppliLoadTest : ::testing::Test
{
    AppliLoadTest()
    {
        if (!oxFixedStringTable::GetSelf())
            oxGlobals::Register(OX_NEW(0) oxFixedStringTable());
    }
    void SetUp() override
    {
        g_LoadEvents.clear();
        registries = std::make_unique<cmRegistrySet>();
        // Position kinds: base 26, junction 2 and line 1 derive from it; plain has none.
        Pool(base, "PIECEb", 26, nullptr);
        Pool(junction, "PIECEj", 2, &base);
        Pool(line, "PIECEl", 1, &base);
        Pool(forest, "PIECEf", 39, &base);
        Pool(plain, "PIECEp", 60, nullptr);
        // The manager comes after the pools, since the patterns added below name pools that must
        // be there when an entity is made.
        manager = std::make_unique<aenEntityManager>();
        manager->Init();
        manager->Ignite(cmIgniteContext());
        // Process id and test name together give each test its own folder, also when several test
        // processes run at once.
        root =
            std::filesystem::temp_directory_path() / ("tf_aenload_" + std::to_string(::getpid()) + "_" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(root / "data");
        manager->SetDataRoot(root.string().c_str());
        manager->AddEntityPattern("JUNCTIONS", {"PIECEj"}, {});
        manager->AddEntityPattern("LINES", {"PIECEl"}, {});
        manager->AddEntityPattern("FORESTS", {"PIECEf"}, {});
        manager->AddEntityPattern("PLAINS", {"PIECEp"}, {});
        // Each pattern gets a file of its own name, such as data/LINES.class with the type LINES.
        // The stream is a temporary, closed at the end of the statement, so the file is complete
        // before an entity is made from it.
        for (const char* pattern : {"JUNCTIONS", "LINES", "FORESTS", "PLAINS"})
            std::ofstream(root / "data" / (std::string(pattern) + ".class"))
                << "<X><Entity><Type>" << pattern << "</Type></Entity></X>";
    }
    // The manager goes first, while the pools holding its entities' components still exist.
    void TearDown() override
    {
        manager->Stop();
        manager->Exit();
        manager.reset();
        // Derived pools exit before base, their parent. The list is spelled out because the pools
        // are of different types and share only the base class pointer.
        for (ceComponentPool* pool : std::initializer_list<ceComponentPool*>{&plain, &forest, &line, &junction, &base})
            pool->Exit();
        registries.reset();
        std::filesystem::remove_all(root);
    }
    // Name, type id, parent and manager are all set before Init.
    void Pool(ceComponentPool& pool, const char* name, s32 type, ceComponentPool* parent)
    {
        pool.SetName(name);
        pool.SetTypeId(type);
        pool.SetParentPool(parent);
        pool.SetManager(&listener);
        pool.Init();
    }
    // The path is relative to the data root. The tests enable the entity themselves, so they
    // decide when its enable events appear.
    ceEntity* Make(const char* pattern)
    {
        return manager->CreateEntity(("data/" + std::string(pattern) + ".class").c_str(), true);
    }

    tfRecordingLog log;
    LoadListener listener;
    std::unique_ptr<cmRegistrySet> registries;
    ceTypedComponentPool<LoadPiece<'b'>> base;
    ceTypedComponentPool<LoadPiece<'j'>> junction;
    ceTypedComponentPool<LoadPiece<'l'>> line;
    ceTypedComponentPool<LoadPiece<'f'>> forest;
    ceTypedComponentPool<LoadPiece<'p'>> plain;
    std::unique_ptr<aenEntityManager> manager;
    std::filesystem::path root;
};

// Stopping the manager must also empty the factory's pool list, and igniting it again must bring
// back every slot, so the factory needs no calls of its own.
TEST_F(AppliLoadTest, TheManagerDrivesItsComponentFactory)
{
    aenComponentFactory* factory = manager->GetComponentFactory();
    ASSERT_NE(nullptr, factory);
    EXPECT_EQ(factory, aenComponentFactory::s_GetInstance());
    // Ignited with the manager: the catalogue's slots exist (rows without class stay empty).
    EXPECT_EQ((size_t)aenComponentFactory::E_BUILTIN_COUNT, factory->GetPools().size());
    manager->Stop();
    EXPECT_TRUE(factory->GetPools().empty());
    manager->Ignite(cmIgniteContext());
    EXPECT_EQ((size_t)aenComponentFactory::E_BUILTIN_COUNT, factory->GetPools().size());
}

TEST_F(AppliLoadTest, PositionRanksOfOldSaves)
{
    struct Case
    {
        const char* m_pPattern;
        s32 m_iRank;
    };
    const Case cases[] = {{"JUNCTIONS", 0}, {"PLAINS", 1}, {"FORESTS", 2}, {"LINES", 3}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_pPattern);
        EXPECT_EQ(c.m_iRank, aenEntityManager::s_GetPositionRank(Make(c.m_pPattern)));
    }
    EXPECT_EQ(1, aenEntityManager::s_GetPositionRank(nullptr));
}

TEST_F(AppliLoadTest, PostLoadEnablesReadComponentsThenTellsEnabledEntities)
{
    ceEntity* first = Make("PLAINS");
    ceEntity* second = Make("LINES");
    // As a load leaves them: entities enabled, their components read but not yet enabled.
    for (ceEntity* entity : {first, second})
        entity->Enable();
    g_LoadEvents.clear();
    // The component is switched off by hand and put on the save's unique list, which is how
    // PostLoad finds it. There is no "loaded p" among the expected events, because PostLoad is
    // told only to components of loaded entities.
    cbSave save(30, 0);
    ceComponent* a = first->GetComponentByName("PIECEp");
    a->SetEnabled(false);
    save.AddUnique(a);
    EXPECT_TRUE(manager->PostLoad(save));
    EXPECT_TRUE(a->IsEnabled());
    // No loaded entity list here: only the unique list is walked.
    EXPECT_EQ((std::vector<std::string>{"pre p", "added PIECEp"}), g_LoadEvents);
}

// Writes a line and a junction as version 19, destroys them, reads them back and runs PostLoad on
// the result. The version is set both in the static and in the save objects.
TEST_F(AppliLoadTest, PostLoadOfAnOldSaveRebuildsJunctions)
{
    cbSave::s_uCurrentVersion = 19;
    cbSave::s_SetChunkSizeState(nullptr, nullptr);
    manager->EnableEntity(Make("LINES"));
    manager->EnableEntity(Make("JUNCTIONS"));
    auto out = std::make_shared<oxStreamBin>();
    out->SetSerializeMode(oxStreamIO::E_IO_WRITE);
    {
        cbSave save(19, 0);
        save.SetStream(out);
        ASSERT_TRUE(manager->SceneSerialize(*out, save));
    }
    // The originals must go before reading, so that the entities checked afterwards are the loaded
    // ones.
    manager->DestroyAllEntities();
    auto in = std::make_shared<oxStreamBin>();
    // The written bytes are copied into a second stream, which is put at its start and in read
    // mode before the manager sees it.
    in->CopyFromBuffer(out->GetBuffer(), out->GetSize());
    in->Seek(0, oxStream::E_SEEK_BEGIN);
    in->SetSerializeMode(oxStreamIO::E_IO_READ);
    cbSave save(19, 0);
    save.SetStream(in);
    ASSERT_TRUE(manager->SceneSerialize(*in, save));
    ASSERT_EQ(2u, manager->GetLoadedEntities().size());
    // Drops the events of creating, destroying and reading, so that only those of PostLoad remain.
    g_LoadEvents.clear();
    EXPECT_TRUE(manager->PostLoad(save));
    // Every loaded component is told, then the junction goes out first and back last.
    ASSERT_LE(4u, g_LoadEvents.size());
    EXPECT_EQ(1, std::count(g_LoadEvents.begin(), g_LoadEvents.end(), "loaded l"));
    EXPECT_EQ(1, std::count(g_LoadEvents.begin(), g_LoadEvents.end(), "loaded j"));
    // Both events are first asserted to exist, because a missing one would give the end position
    // and make the comparison of positions meaningless. "destroy l" marks the moment the line is
    // rebuilt, which must come after the junction has been taken out.
    const auto removed = std::find(g_LoadEvents.begin(), g_LoadEvents.end(), "removed PIECEj");
    const auto rebound = std::find(g_LoadEvents.begin(), g_LoadEvents.end(), "destroy l");
    ASSERT_NE(g_LoadEvents.end(), removed);
    ASSERT_NE(g_LoadEvents.end(), rebound);
    EXPECT_LT(removed, rebound);
    EXPECT_EQ("added PIECEj", g_LoadEvents.back());
    for (ceEntity* entity : manager->GetListedEntities())
        EXPECT_TRUE(entity->IsEnabled());
    manager->DestroyAllEntities();
    // The version is static and would carry over into the next test.
    cbSave::s_uCurrentVersion = 0;
}

TEST_F(AppliLoadTest, OldSavesRebuildTheirJunctionsLast)
{
    ceEntity* line = Make("LINES");
    ceEntity* junction = Make("JUNCTIONS");
    ceEntity* plain = Make("PLAINS");
    for (ceEntity* entity : {line, junction, plain})
        manager->EnableEntity(entity);
    g_LoadEvents.clear();
    // The plain entity and the line are each disabled, have their component destroyed and are
    // enabled with a new one. The junction is only disabled and enabled around that, so no
    // "destroy j" appears, and it returns when the line is in place again.
    manager->FixOldJunctions({junction, plain, line});
    EXPECT_TRUE(junction->IsEnabled());
    EXPECT_TRUE(plain->IsEnabled());
    const std::vector<std::string> expected = {
        "removed PIECEj",                                       // the junction is disabled first
        "removed PIECEp", "destroy p", "pre p", "added PIECEp", // rebound to its prototype
        "removed PIECEl", "destroy l", "pre l", "added PIECEl", "pre j", "added PIECEj", // enabled again at the end
    };
    EXPECT_EQ(expected, g_LoadEvents);
}

// Both entries are read as names, but only #Rock becomes an entity: NOSUCH matches no pattern, and
// CreateScene still returns true. A scene without settings, such as 7, also returns true and adds
// nothing.
TEST_F(AppliLoadTest, SceneCreationMakesTheSettingsEntities)
{
    sbSceneManager scenes;
    scenes.Init();
    oxXML settings;
    ASSERT_TRUE(settings.Parse("<Scene><SerializableEntities>"
                               "<XML>#Rock<X><Entity><Type>PLAINS</Type></Entity></X></XML>"
                               "<XML>#Nothing<X><Entity><Type>NOSUCH</Type></Entity></X></XML>"
                               "</SerializableEntities></Scene>"));
    ASSERT_NE(nullptr, scenes.GetSceneCreationSettings(0));
    ASSERT_TRUE(scenes.GetSceneCreationSettings(0)->Read(settings.GetFirstChild()));
    ASSERT_EQ(2u, scenes.GetSceneCreationSettings(0)->GetEntityNames().size());
    EXPECT_TRUE(manager->CreateScene(0));
    ASSERT_EQ(1u, manager->GetListedEntities().size());
    ceEntity* rock = manager->GetListedEntities()[0];
    EXPECT_TRUE(rock->IsEnabled());
    EXPECT_TRUE(rock->GetPrototype()->IsGenerated());
    // A second creation takes the cached prototype.
    EXPECT_TRUE(manager->CreateScene(0));
    ASSERT_EQ(2u, manager->GetListedEntities().size());
    // Two entities now exist, and both point to the one prototype made by the first creation.
    EXPECT_EQ(rock->GetPrototype(), manager->GetListedEntities()[1]->GetPrototype());
    EXPECT_TRUE(manager->CreateScene(7)); // no such scene: nothing
    EXPECT_EQ(2u, manager->GetListedEntities().size());
    // The entities are destroyed while the scene manager is still up.
    manager->DestroyAllEntities();
    scenes.Exit();
}

// A generated prototype named three times (in any case) in one creation file: three
// entities of the one prototype, built once, so it keeps listing the first entity.
TEST_F(AppliLoadTest, SceneCreationNamingAPrototypeTwiceBuildsItOnce)
{
    sbSceneManager scenes;
    scenes.Init();
    oxXML settings;
    ASSERT_TRUE(settings.Parse("<Scene><SerializableEntities>"
                               "<XML>#TwinRock<X><Entity><Type>PLAINS</Type></Entity></X></XML>"
                               "<XML>#TwinRock<X><Entity><Type>PLAINS</Type></Entity></X></XML>"
                               "<XML>#twinrock<X><Entity><Type>PLAINS</Type></Entity></X></XML>"
                               "</SerializableEntities></Scene>"));
    ASSERT_TRUE(scenes.GetSceneCreationSettings(0)->Read(settings.GetFirstChild()));
    EXPECT_TRUE(manager->CreateScene(0));
    ASSERT_EQ(3u, manager->GetListedEntities().size());
    ceEntityPrototype* prototype = manager->GetListedEntities()[0]->GetPrototype();
    ASSERT_NE(nullptr, prototype);
    for (ceEntity* entity : manager->GetListedEntities())
        EXPECT_EQ(prototype, entity->GetPrototype());
    // The prototype must list all three entities. Building it again for the second or third entry
    // would meet the entity already listed, which the assert checked next reports.
    EXPECT_EQ(3u, prototype->GetEntities().size());
    EXPECT_EQ(0u, log.Count(oxLogType_ASSERT, "Some entities are still referenced in prototype"));
    manager->DestroyAllEntities();
    scenes.Exit();
}

// The setting is read at Ignite, so a change takes effect only after Stop and Ignite. Without
// settings the watch is off, and Stop ends it.
TEST_F(AppliLoadTest, ClassFileWatchFollowsTheSetting)
{
    EXPECT_FALSE(manager->IsWatchingClassFiles());
    ASSERT_TRUE(cbGlobalSettings::Create());
    // The settings were just created, so the call adds the entry with the value true.
    cbGlobalSettings::s_GetInstance()->GetBoolOrAdd("Entity/FileWatch", true);
    manager->Stop();
    manager->Ignite(cmIgniteContext());
    EXPECT_TRUE(manager->IsWatchingClassFiles());
    manager->Stop();
    EXPECT_FALSE(manager->IsWatchingClassFiles());
    cbGlobalSettings::Destroy();
    // Ignited once more without settings, so TearDown stops a running manager as in the other
    // tests.
    manager->Ignite(cmIgniteContext());
}
} // namespace
