/*
 * Exercises the entity manager end to end: its built-in section and pattern tables, run-time
 * patterns, path renaming, entity destruction, the script hook, and saving and loading a scene.
 * The fixture builds a name registry, one component pool and a started manager over a temporary
 * data folder, then takes them down in reverse order. Tests write small class files into that
 * folder, create entities from them and watch two effects: a global count of destroyed components
 * and a recording log. Save tests write a scene to a memory stream, empty the manager and read the
 * bytes back. Version and chunk state in cbSave is static, so tests that save set it first and the
 * fixture resets the version.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <lua.hpp>

#include "aenEntityManager.h"
#include "aenEntityTables.h"
#include "cbSave.h"
#include "ceComponent.h"
#include "ceComponentManager.h"
#include "ceEntity.h"
#include "ceEntityPattern.h"
#include "ceEntityPrototype.h"
#include "cePrototypeSection.h"
#include "ceTypedComponentPool.h"
#include "cmMessenger.h"
#include "cmNameRegistry.h"
#include "csLuaState.h"
#include "csScriptManager.h"
#include "oxGlobals.h"
#include "oxMem.h"
#include "oxStreamBin.h"
#include "sbPsEntityPosition.h"
#include "slaPsLayer.h"
#include "sbSimMessenger.h"
#include "vplPSPlacement.h"
#include "vplPsPlacingZone.h"
#include "TestSupport/tfGolden.h"
#include "TestSupport/tfRecordingLog.h"

namespace
{
// Raised by each destroyed Stone and set back to 0 in SetUp, so a test can read it as the number
// of destructions since its start. It is global because the pool, not the test, owns the
// components.
int g_iDestroyed = 0;

// Smallest component that can be watched. It binds to the pool by the name STONE, which must match
// the name the fixture gives the pool and the one listed in the STONES pattern.
class Stone : public ceComponent
{
public:
    Stone() { BindPool("STONE"); }
    bool OnDestroy() override
    {
        ++g_iDestroyed;
        return true;
    }
    // One call serves both directions: the mode of the stream decides whether the value is written
    // or read. The save argument is not used, so the component's data is the same at every save
    // version.
    bool Serialize(oxStreamIO& stream, cbSave*) override
    {
        stream.SerializeU32(m_uValue);
        return true;
    }
    u32 m_uValue = 0;
};

// Owns everything a test needs. SetUp and TearDown run around each test, so entities, patterns and
// log entries do not carry over.
struct AppliEntityTest : ::testing::Test
{
    AppliEntityTest()
    {
        // The constructor runs again for each test but the string table is process-wide, so it is
        // registered just once. TearDown leaves it in place.
        if (!oxFixedStringTable::GetSelf())
            oxGlobals::Register(OX_NEW(0) oxFixedStringTable());
    }
    void SetUp() override
    {
        g_iDestroyed = 0;
        // The registries come first and go last, so they are there for as long as the pool and the
        // manager are in use.
        registries = std::make_unique<cmRegistrySet>();
        // The name is set before Init and must equal the one that Stone binds to.
        stones.SetName("STONE");
        stones.SetTypeId(0);
        stones.Init();
        manager = std::make_unique<aenEntityManager>();
        manager->Init();
        manager->Ignite(cmIgniteContext());
        log.Clear();
        // Process id and test name make the folder unique, so test processes running side by side
        // do not write into each other's data.
        root =
            std::filesystem::temp_directory_path() / ("tf_aen_" + std::to_string(::getpid()) + "_" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(root / "data");
        // Paths such as data/stone.class are resolved below this root, which is why WriteDesign
        // writes into its data folder.
        manager->SetDataRoot(root.string().c_str());
        // Gets id 37, the first one free after the built-in rows 0 to 36; the tests below count on
        // that number.
        manager->AddEntityPattern("STONES", {"STONE"}, {});
    }
    void TearDown() override
    {
        // Reverse of SetUp: the manager is stopped, exited and freed while the component pool
        // still exists, then the pool goes, then the registries.
        manager->Stop();
        manager->Exit();
        manager.reset();
        stones.Exit();
        registries.reset();
        std::filesystem::remove_all(root);
        // Static, so a version set by a save test would otherwise still hold in the next test.
        cbSave::s_uCurrentVersion = 0;
    }
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before the manager reads it. An existing file of that name is replaced.
    void WriteDesign(const char* name, const char* pattern)
    {
        std::ofstream(root / "data" / name) << "<X><Entity><Type>" << pattern << "</Type></Entity></X>";
    }

    tfRecordingLog log;
    std::unique_ptr<cmRegistrySet> registries;
    ceTypedComponentPool<Stone> stones;
    std::unique_ptr<aenEntityManager> manager;
    std::filesystem::path root;
};

TEST_F(AppliEntityTest, TablesAreIndexedByTheirEnumerations)
{
    // Each row sits at its own enumeration value, and the texts are the tags and names.
    for (u32 i = 0; i < sbEPrototypeSection_COUNT; ++i)
        EXPECT_EQ((s32)i, (s32)g_aSectionPoolRows[i].m_eKind) << i;
    for (u32 i = 0; i < aenEEntity_COUNT; ++i)
        EXPECT_EQ((s32)i, (s32)g_aPatternRows[i].m_eEntity) << i;
    struct Case
    {
        u32 m_uValue;
        const char* m_szSection; // null: past the table
        const char* m_szEntity;
    };
    // The two tables differ in length: 35 sections and 37 entities. So 36 is past the section
    // table but still names the last entity, HUB, and 37 is past both. Past the end the functions
    // give an empty text, not null.
    const Case cases[] = {
        {0, "ENTITY", "RESIDENCE"},
        {1, "DISPLAY", "BUILDING"},
        {10, "RESOURCEAGENT", "EDITEDPROTOTYPE"},
        {29, "CONDITIONS", "ZAC_FIRM"},
        {34, "LIVEINFOCONTAINER", "MULTIBUS"},
        {36, nullptr, "HUB"},
        {37, nullptr, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_uValue);
        EXPECT_STREQ(c.m_szSection ? c.m_szSection : "", aenSectionTag(c.m_uValue));
        EXPECT_STREQ(c.m_szEntity ? c.m_szEntity : "", aenEntityName(c.m_uValue));
    }
    // The tables read the names back to their values, the prefix cut.
    s32 value = -1;
    EXPECT_TRUE(oxEnumText<aenEEntity>::s_GetInstance()->FromText("ZAC_RESIDENCE", value));
    EXPECT_EQ((s32)aenEEntity_ZAC_RESIDENCE, value);
    EXPECT_TRUE(oxEnumText<sbEPrototypeSection>::s_GetInstance()->FromText("GEMDOMAIN", value));
    EXPECT_EQ((s32)sbEPrototypeSection_GEMDOMAIN, value);
    // The full enumerator name is not accepted, since the table holds the names without their
    // prefix.
    EXPECT_FALSE(oxEnumText<aenEEntity>::s_GetInstance()->FromText("aenEEntity_HUB", value));
    EXPECT_EQ(35, (s32)sbEPrototypeSection_COUNT);
    EXPECT_EQ(37, (s32)aenEEntity_COUNT);
}

TEST_F(AppliEntityTest, BuiltInTables)
{
    EXPECT_STREQ("ResourceComponent", g_aSectionPoolRows[10].m_pElementName);
    EXPECT_STREQ("RESOURCEAGENT", aenSectionTag(10));
    // The list holds 35 pools, one for each section row; with the 1 added here it must come to 36.
    EXPECT_EQ(36u, manager->GetPrototypeSectionPools().size() + 1); // 35 rows
    ASSERT_NE(nullptr, manager->GetPrototypeSectionPool(0u));
    EXPECT_TRUE(manager->GetPrototypeSectionPool(0u)->GetName() == "ENTITY");
    // The same pool must come back whether it is asked for by index or by a name written in
    // another case than its own.
    EXPECT_EQ(manager->GetPrototypeSectionPool(0u), manager->GetPrototypeSectionPool("Entity"));

    struct Case
    {
        const char* m_pName;
        s32 m_iId;
        s32 m_iScene;
    };
    // Built-in ids equal the row number. STONES was added in SetUp, so it follows at 37 and lands
    // in scene 0, as no scene was given for it.
    const Case cases[] = {{"RESIDENCE", 0, 0}, {"BUILDING", 1, 0}, {"EDITORJUNCTION", 5, 2}, {"EARTHVIEWAREA", 12, 1},
                          {"ZAC_FIRM", 29, 0}, {"HUB", 36, 0},     {"STONES", 37, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_pName);
        ceEntityPattern* pattern = manager->FindEntityPattern(c.m_pName);
        ASSERT_NE(nullptr, pattern);
        EXPECT_EQ(c.m_iId, pattern->GetId());
        EXPECT_EQ(c.m_iScene, pattern->GetScene());
    }
    // Every row has its section class: no Error, and none waits for its subsystem.
    log.Clear();
    // Registering runs a second time on purpose, with the log cleared just before, so the errors
    // counted below come from this pass alone and not from the start-up in SetUp.
    manager->RegisterPrototypeSectionPools();
    EXPECT_EQ(0u, log.CountFrom(oxLogType_ERROR, "AppliEntity"));
    EXPECT_TRUE(manager->GetMissingWaitingSections().empty());
    for (const char* section : {"LIVEINFOCONTAINER",
                                "JOBPROVIDER",
                                "CITIZENHOME",
                                "CULTURE",
                                "LAYER",
                                "CONSTRUCTION",
                                "CITYBONUS",
                                "CITYLINK",
                                "TRANSPORTFOUNDATION",
                                "SURFACEOPERATION",
                                "COMPANY",
                                "TRANSPORTROUTE",
                                "TOURISTHOTEL",
                                "TOURISTACTIVITY",
                                "PARKENTRANCE",
                                "GEMDOMAIN",
                                "GEMTOURISMJOBPROVIDER",
                                "GEMTOURISMWORKER",
                                "WORKERBARRACK",
                                "GEMTOURISMSMALLCOMPANY",
                                "PROJECT",
                                "VIEW"})
        EXPECT_EQ(0u, log.Count(oxLogType_ERROR,
                                std::string("Null pointer, missing prototype section <") + section + "> declaration"))
            << section;
    EXPECT_EQ(0u, log.Count(oxLogType_ERROR, "Null pointer, missing prototype section <CONDITIONS> declaration"));
    EXPECT_EQ(0u, log.Count(oxLogType_ERROR, "Null pointer, missing prototype section <TRANSPORTLINE> declaration"));
    EXPECT_EQ(0u, log.Count(oxLogType_ERROR, "Null pointer, missing prototype section <BUDGETAGENT> declaration"));
    EXPECT_EQ(manager->GetPrototypeSectionPool(1u), manager->GetPrototypeSectionPool("Display"));
    EXPECT_EQ(0u, log.Count(oxLogType_ERROR, "Null pointer, missing prototype section <RESOURCEAGENT> declaration"));
    EXPECT_EQ(0u, log.Count(oxLogType_ERROR, "Null pointer, missing prototype section <LANDSCAPE> declaration"));
    EXPECT_EQ(0u, log.Count(oxLogType_ERROR, "Null pointer, missing prototype section <PLACEMENT> declaration"));
    EXPECT_EQ(0u, log.Count(oxLogType_ERROR, "Null pointer, missing prototype section <PLACINGZONE> declaration"));
    // The cast checks the concrete class of the pool. A general pool under the right index would
    // pass a null check but fail here.
    EXPECT_NE(nullptr,
              dynamic_cast<vplPSPlacementPool*>(manager->GetPrototypeSectionPool(sbEPrototypeSection_PLACEMENT)));
    EXPECT_NE(nullptr,
              dynamic_cast<vplPsPlacingZonePool*>(manager->GetPrototypeSectionPool(sbEPrototypeSection_PLACINGZONE)));
    EXPECT_EQ(0u, log.Count(oxLogType_ERROR, "Null pointer, missing prototype section <ENTITYPOSITION> declaration"));
    EXPECT_NE(nullptr, dynamic_cast<ceTypedPrototypeSectionPool<sbPsEntityPosition>*>(
                           manager->GetPrototypeSectionPool(sbPsEntityPosition::E_SECTION_TYPE)));
    EXPECT_NE(nullptr, dynamic_cast<ceTypedPrototypeSectionPool<slaPsLayer>*>(
                           manager->GetPrototypeSectionPool(slaPsLayer::E_SECTION_TYPE)));
}

TEST_F(AppliEntityTest, PatternRegistration)
{
    // Built-in patterns cannot be removed, and an unknown name is refused in the same way, with
    // false.
    EXPECT_FALSE(manager->RemoveEntityPattern("BUILDING"));
    EXPECT_FALSE(manager->RemoveEntityPattern("NOSUCH"));
    // A name already taken and an empty name are both refused, and neither uses up an id: the next
    // pattern still gets 38.
    EXPECT_FALSE(manager->AddEntityPattern("STONES", {"STONE"}, {}));
    EXPECT_FALSE(manager->AddEntityPattern("", {}, {}));
    EXPECT_TRUE(manager->AddEntityPattern("PEBBLES", {}, {}));
    EXPECT_EQ(38, manager->FindEntityPattern("PEBBLES")->GetId());
    // Extending and reducing change the pattern in place: its pool count goes from 0 to 1 and back
    // to 0 while the pattern stays registered.
    EXPECT_TRUE(manager->ExtendEntityPattern("PEBBLES", {"STONE"}, {}));
    EXPECT_EQ(1u, manager->FindEntityPattern("PEBBLES")->GetPoolCount());
    EXPECT_TRUE(manager->ReduceEntityPattern("PEBBLES", {"STONE"}, {}));
    EXPECT_EQ(0u, manager->FindEntityPattern("PEBBLES")->GetPoolCount());
    EXPECT_FALSE(manager->ExtendEntityPattern("NOSUCH", {}, {}));
    EXPECT_TRUE(manager->RemoveEntityPattern("PEBBLES"));
    EXPECT_EQ(nullptr, manager->FindEntityPattern("PEBBLES"));
}

TEST_F(AppliEntityTest, RenamingTable)
{
    struct Case
    {
        const char* m_pName;
        std::map<std::string, std::string> m_Settings;
        size_t m_uPairs;
        const char* m_pPath;
        const char* m_pConverted;
    };
    const std::string base = "PrototypeConversionTool/Convert";
    // In the first case Convert1 has a From but no To, so reading ends there and Convert2 is never
    // reached: one pair. In the second, zz does not occur in x/a.class, then a becomes b and the
    // search ends, so the later pair b to c is not applied to the result. The a inside class stays
    // too, as one occurrence is replaced.
    const Case cases[] = {
        {"stops at an empty To",
         {{base + "0/From", "old"},
          {base + "0/To", "new"},
          {base + "1/From", "x"},
          {base + "2/From", "a"},
          {base + "2/To", "b"}},
         1,
         "data/old/a.class",
         "data/new/a.class"},
        {"first matching pair only",
         {{base + "0/From", "zz"},
          {base + "0/To", "yy"},
          {base + "1/From", "a"},
          {base + "1/To", "b"},
          {base + "2/From", "b"},
          {base + "2/To", "c"}},
         3,
         "x/a.class",
         "x/b.class"},
        {"empty table", {}, 0, "data/a.class", "data/a.class"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_pName);
        // The callback stands in for the settings and answers a missing path with an empty string,
        // which is what ends the table. Each call replaces the former table: the last case expects
        // 0 pairs right after one with 3.
        manager->ReadConversionTable([&](const char* path) {
            auto it = c.m_Settings.find(path);
            return it == c.m_Settings.end() ? std::string() : it->second;
        });
        EXPECT_EQ(c.m_uPairs, manager->GetConversions().size());
        EXPECT_EQ(c.m_pConverted, manager->ConvertPath(c.m_pPath));
    }
}

TEST_F(AppliEntityTest, EntityAnnouncedTwiceIsDestroyedOnce)
{
    sbSimMessenger messenger;
    messenger.Init();
    // SetUp started the manager before this messenger existed. The connection is made in Ignite,
    // so the manager must be restarted once the messenger is initialised.
    manager->Stop();
    manager->Ignite(cmIgniteContext()); // connects to the messenger
    // The pattern is added again after the restart, before the class file that names it is loaded.
    manager->AddEntityPattern("STONES", {"STONE"}, {});
    WriteDesign("stone.class", "STONES");
    ceEntity* entity = manager->CreateEntity("data/stone.class", true);
    ASSERT_NE(nullptr, entity);
    manager->EnableEntity(entity);
    cmeMessage message(0, entity);
    messenger.Send(message);
    messenger.Send(message);
    // The mark is set by the sending itself, before the messenger's Update has made the messages
    // readable.
    EXPECT_TRUE(entity->IsFlagged());
    // The order matters: messages become readable first, then one manager update collects the
    // entity and the next one destroys it. The entity therefore outlives its announcement by one
    // update.
    messenger.Update();             // the messages become readable
    manager->Update(cglTimeDesc()); // collects
    EXPECT_EQ(0, g_iDestroyed);
    manager->Update(cglTimeDesc()); // destroys
    EXPECT_EQ(1, g_iDestroyed);
    EXPECT_FALSE(manager->HasEntity(entity));
    // A further update shows that the second announcement left no second destruction waiting. From
    // here on the entity pointer may be compared but not followed.
    manager->Update(cglTimeDesc());
    EXPECT_EQ(1, g_iDestroyed);
    messenger.Exit();
}

// The tourism set announces an entity (message 0) and releases it at once: the
// entity stays for the deferred destruction the announcement asks for and goes once.
TEST_F(AppliEntityTest, AnAnnouncedEntityReleasedAtOnceIsDestroyedOnceLater)
{
    sbSimMessenger messenger;
    messenger.Init();
    manager->Stop();
    manager->Ignite(cmIgniteContext()); // connects to the messenger
    manager->AddEntityPattern("STONES", {"STONE"}, {});
    WriteDesign("stone.class", "STONES");
    ceEntity* announced = manager->CreateEntity("data/stone.class", true);
    ceEntity* plain = manager->CreateEntity("data/stone.class", true);
    ASSERT_NE(nullptr, announced);
    ASSERT_NE(nullptr, plain);
    manager->EnableEntity(announced);
    messenger.Send(cmeMessage(0, announced));
    // Releasing an announced entity does not free it, since the pending message still points at
    // it; the deferred path does that later.
    manager->ReleaseEntity(announced);
    EXPECT_TRUE(manager->HasEntity(announced));
    EXPECT_EQ(0, g_iDestroyed);
    manager->ReleaseEntity(plain); // not announced: freed now
    EXPECT_FALSE(manager->HasEntity(plain));
    EXPECT_EQ(1, g_iDestroyed);
    messenger.Update();
    manager->Update(cglTimeDesc());
    manager->Update(cglTimeDesc());
    // One from the plain entity freed at once, one from the announced entity freed by the second
    // update.
    EXPECT_EQ(2, g_iDestroyed);
    EXPECT_FALSE(manager->HasEntity(announced));
    manager->Update(cglTimeDesc());
    EXPECT_EQ(2, g_iDestroyed);
    messenger.Exit();
}

TEST_F(AppliEntityTest, ScriptHookGetsValuesNotCode)
{
    csScriptManager* scripts = csScriptManager::s_CreateInstance();
    ASSERT_NE(nullptr, scripts);
    lua_State* state = scripts->GetLuaState()->GetCState();
    // The hook stores its arguments in Lua globals so that the test can read them back through the
    // C interface.
    ASSERT_TRUE(scripts->GetLuaState()->DoString("calls = 0 injected = false function OnBuildingDestroyed(h, name) "
                                                 "calls = calls + 1 lastHandle = h lastName = name end"));
    WriteDesign("stone.class", "STONES");
    ceEntity* entity = manager->CreateEntity("data/stone.class", true);
    manager->EnableEntity(entity);
    // Pasted into Lua source text, the quote and bracket would end the call and run the
    // assignment. Handed over as a value, the name arrives character for character and injected
    // stays false.
    const std::string hostile = "x\") injected = true --";
    manager->SetCompanyNameSource([&](ceEntity*) { return hostile; });
    manager->OnBuildingDestroyed(cmeMessage(0, entity));
    // Each lua_getglobal pushes one value, so the three reads up to lastHandle are balanced by the
    // single pop of 3. Index -1 is the value pushed last.
    lua_getglobal(state, "injected");
    EXPECT_FALSE(lua_toboolean(state, -1));
    lua_getglobal(state, "lastName");
    EXPECT_EQ(hostile, lua_tostring(state, -1));
    lua_getglobal(state, "lastHandle");
    // The script receives a handle and not a pointer. It travels as a Lua number and must still
    // lead back to the same entity.
    EXPECT_EQ(manager->GetEntityHandle(entity), (u32)lua_tonumber(state, -1));
    EXPECT_EQ(entity, manager->FindEntityByHandle((u32)lua_tonumber(state, -1)));
    lua_pop(state, 3);

    // A disabled entity is only marked.
    ceEntity* quiet = manager->CreateEntity("data/stone.class", true);
    manager->OnBuildingDestroyed(cmeMessage(0, quiet));
    EXPECT_TRUE(quiet->IsFlagged());
    lua_getglobal(state, "calls");
    // Still 1 from the enabled entity above: the hook was not called for the disabled one.
    EXPECT_EQ(1, (int)lua_tonumber(state, -1));
    lua_pop(state, 1);
    manager->DestroyAllEntities();
    csScriptManager::s_DestroyInstance();
}

TEST_F(AppliEntityTest, ScenePartAtSaveVersions)
{
    WriteDesign("stone.class", "STONES");
    struct Case
    {
        s32 m_iVersion;
        const char* m_pName;
        const char* m_pFile;
    };
    // Each version lays out the scene part differently, so each has its own reference file. A
    // change to the writer that alters old layouts shows up here.
    const Case cases[] = {{20, "chunk around", "entities_v20.bin"},
                          {22, "no chunk", "entities_v22.bin"},
                          {25, "chunk around v4", "entities_v25.bin"},
                          {30, "empty chunk first", "entities_v30.bin"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_pName);
        // The version is held twice, in the static and in each cbSave object, and both are set to
        // the same number. The chunk size state is static as well and is cleared so that nothing
        // carries over from the case before.
        cbSave::s_uCurrentVersion = (u32)c.m_iVersion;
        cbSave::s_SetChunkSizeState(nullptr, nullptr);
        ceEntity* entity = manager->CreateEntity("data/stone.class", true);
        manager->EnableEntity(entity);
        static_cast<Stone*>(entity->GetComponentByName("STONE"))->m_uValue = 77;
        auto out = std::make_shared<oxStreamBin>();
        out->SetSerializeMode(oxStreamIO::E_IO_WRITE);
        {
            // The inner scope ends the save context before the buffer is measured and copied.
            cbSave save(c.m_iVersion, 0);
            save.SetStream(out);
            ASSERT_TRUE(manager->SceneSerialize(*out, save));
        }
        // The scene is emptied so that the one entity found after loading can only come from the
        // stream.
        manager->DestroyAllEntities();
        const std::vector<u8> bytes(out->GetBuffer(), out->GetBuffer() + out->GetSize());
        tfExpectGolden(tfGoldenPath("AppliEntity", c.m_pFile), bytes);
        if (c.m_iVersion == 30)
        {
            EXPECT_EQ(std::vector<u8>({4, 0, 0, 3}),
                      std::vector<u8>(bytes.begin(), bytes.begin() + 4)); // version 4, nothing inside
        }

        auto in = std::make_shared<oxStreamBin>();
        in->CopyFromBuffer(bytes.data(), (u32)bytes.size());
        // The stream must stand at its beginning before reading starts.
        in->Seek(0, oxStream::E_SEEK_BEGIN);
        in->SetSerializeMode(oxStreamIO::E_IO_READ);
        cbSave save(c.m_iVersion, 0);
        save.SetStream(in);
        ASSERT_TRUE(manager->SceneSerialize(*in, save));
        // The reader must use up exactly what the writer produced; a position short of the end
        // would mean that the two disagree on the layout.
        EXPECT_EQ(in->GetSize(), in->Tell());
        ASSERT_EQ(1u, manager->GetListedEntities().size());
        ceEntity* loaded = manager->GetListedEntities()[0];
        EXPECT_TRUE(manager->HasEntity(loaded));
        EXPECT_EQ(77u, static_cast<Stone*>(loaded->GetComponentByName("STONE"))->m_uValue);
        manager->DestroyAllEntities();
        EXPECT_FALSE(manager->HasEntity(loaded));
    }
}

// Counts how many components are taken from their manager, which is a different event from their
// destruction in g_iDestroyed.
class Counter : public ceComponentManager
{
public:
    void OnComponentRemoved(ceEntity*, ceComponent*) override { ++m_iRemoved; }
    int m_iRemoved = 0;
};

TEST_F(AppliEntityTest, SceneResetTakesComponentsFromTheirManagers)
{
    Counter counter;
    // The pool keeps a pointer to a local object, so it is set back to null at the end of the
    // test, before the counter goes and before TearDown exits the pool.
    stones.SetManager(&counter);
    WriteDesign("stone.class", "STONES");
    ceEntity* enabled = manager->CreateEntity("data/stone.class", true);
    manager->EnableEntity(enabled);
    manager->CreateEntity("data/stone.class", true); // never enabled
    EXPECT_TRUE(manager->Reset(1));                  // another scene: nothing
    EXPECT_EQ(2u, manager->GetListedEntities().size());
    EXPECT_TRUE(manager->HasEntity(enabled));
    EXPECT_TRUE(manager->Reset(0));
    EXPECT_TRUE(manager->GetListedEntities().empty());
    EXPECT_FALSE(manager->HasEntity(enabled));
    // Two entities are destroyed but one component is reported, because the second entity was
    // never enabled and so was never handed to the manager.
    EXPECT_EQ(1, counter.m_iRemoved);
    EXPECT_EQ(2, g_iDestroyed);
    stones.SetManager(nullptr);
}

TEST_F(AppliEntityTest, MissingPrototypeFailsTheLoadAndLeavesNoEntity)
{
    cbSave::s_uCurrentVersion = 30;
    cbSave::s_SetChunkSizeState(nullptr, nullptr);
    WriteDesign("a.class", "STONES");
    WriteDesign("b.class", "STONES");
    manager->EnableEntity(manager->CreateEntity("data/a.class", true));
    manager->EnableEntity(manager->CreateEntity("data/b.class", true));
    auto out = std::make_shared<oxStreamBin>();
    out->SetSerializeMode(oxStreamIO::E_IO_WRITE);
    {
        cbSave save(30, 0);
        save.SetStream(out);
        ASSERT_TRUE(manager->SceneSerialize(*out, save));
    }
    manager->DestroyAllEntities();
    // The restart drops the prototypes made above. Without it b.class could still be served from
    // memory and its missing file would go unnoticed.
    manager->Stop();
    manager->Ignite(cmIgniteContext());
    manager->AddEntityPattern("STONES", {"STONE"}, {});
    std::filesystem::remove(root / "data" / "b.class");
    log.Clear();
    // Destroying the two saved entities raised the counter, so it starts again at 0 for the load.
    g_iDestroyed = 0;

    auto in = std::make_shared<oxStreamBin>();
    in->CopyFromBuffer(out->GetBuffer(), out->GetSize());
    in->Seek(0, oxStream::E_SEEK_BEGIN);
    in->SetSerializeMode(oxStreamIO::E_IO_READ);
    cbSave save(30, 0);
    save.SetStream(in);
    EXPECT_FALSE(manager->SceneSerialize(*in, save));
    EXPECT_EQ(1u, log.Count(oxLogType_ERROR, "Missing prototype file <data/b.class>"));
    EXPECT_TRUE(manager->GetListedEntities().empty());
    EXPECT_EQ(1, g_iDestroyed); // the entity of the found prototype was made, then taken back
    // The prototype of a.class may stay loaded, but its own entity list must be empty as well, not
    // just the manager's.
    EXPECT_TRUE(manager->GetPrototype("data/a.class")->GetEntities().empty());
}

// A save lists every prototype of the scene, those left without entities too (a zone
// whose plots all grew into buildings); a load takes them back, so that the loaded
// scene saves the same bytes. One such prototype whose file is gone is no fault.
TEST_F(AppliEntityTest, PrototypesWithoutEntitiesComeBackWithTheLoad)
{
    cbSave::s_uCurrentVersion = 30;
    cbSave::s_SetChunkSizeState(nullptr, nullptr);
    WriteDesign("a.class", "STONES");
    WriteDesign("empty.class", "STONES");
    WriteDesign("gone.class", "STONES");
    manager->EnableEntity(manager->CreateEntity("data/a.class", true));
    // Asking for a prototype loads it without creating an entity, which gives the scene two
    // prototypes that no entity uses.
    ASSERT_NE(nullptr, manager->GetPrototype("data/empty.class"));
    ASSERT_NE(nullptr, manager->GetPrototype("data/gone.class"));
    auto save = [&]() {
        auto out = std::make_shared<oxStreamBin>();
        out->SetSerializeMode(oxStreamIO::E_IO_WRITE);
        cbSave context(30, 0);
        context.SetStream(out);
        EXPECT_TRUE(manager->SceneSerialize(*out, context));
        return std::vector<u8>(out->GetBuffer(), out->GetBuffer() + out->GetSize());
    };
    // Acts as a new session: entities and prototypes are dropped and the pattern is added again
    // before the bytes are read. The log is cleared last, so it holds the reports of the load
    // alone.
    auto reload = [&](const std::vector<u8>& bytes) {
        manager->DestroyAllEntities();
        manager->Stop();
        manager->Ignite(cmIgniteContext());
        manager->AddEntityPattern("STONES", {"STONE"}, {});
        log.Clear();
        auto in = std::make_shared<oxStreamBin>();
        in->CopyFromBuffer(bytes.data(), (u32)bytes.size());
        in->Seek(0, oxStream::E_SEEK_BEGIN);
        in->SetSerializeMode(oxStreamIO::E_IO_READ);
        cbSave context(30, 0);
        context.SetStream(in);
        return manager->SceneSerialize(*in, context);
    };
    const std::vector<u8> first = save();
    ASSERT_TRUE(reload(first));
    // FindPrototype is asked here because GetPrototype could load the file itself and so hide
    // whether the load had brought the prototype back.
    EXPECT_NE(nullptr, manager->FindPrototype("data/empty.class"));
    EXPECT_EQ(first, save());

    std::filesystem::remove(root / "data" / "gone.class");
    // The same first bytes are loaded again, and they still list gone.class. The load succeeds
    // without an error, as no entity needs that prototype.
    ASSERT_TRUE(reload(first));
    EXPECT_EQ(0u, log.Count(oxLogType_ERROR));
    EXPECT_EQ(nullptr, manager->FindPrototype("data/gone.class"));
    EXPECT_EQ(1u, manager->GetListedEntities().size());
}
} // namespace
