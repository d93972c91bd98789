// The live info container component over entities made by the entity manager from a prototype
// with a LIVEINFOCONTAINER section: records drawn from the pool (held ones never expire, freed
// ones are handed out again), identifiers per container, lists ordered by key, the iterator, the
// script table and the property set; the records' chunks at their versions and the manager's
// list of containers saved as save ids (golden bytes), with the count checked before the list
// grows.
#include <gtest/gtest.h>

#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "LuaPlus.h"
#include "TestSupport/ceTestWorld.h"
#include "TestSupport/tfGolden.h"
#include "TestSupport/tfRecordingLog.h"
#include "TestSupport/tfStringTable.h"
#include "cbSave.h"
#include "ceEntityManager.h"
#include "ceEntityPrototype.h"
#include "ceSaveTag.h"
#include "cglTimeDesc.h"
#include "cmeMessage.h"
#include "lviCoLiveInfoContainer.h"
#include "lviLiveInfo.h"
#include "lviLiveInfoContainerManager.h"
#include "lviLiveInfoPool.h"
#include "lviPsLiveInfoContainer.h"
#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "oxStreamBin.h"
#include "oxXML.h"
#include "sbEPrototypeSection.h"

namespace
{
constexpr s32 kLvitSaveVersion = 30;

// Copies the bytes out, so the result stays usable after the stream is gone.
std::vector<u8> lvitBytes(oxStreamBin& stream)
{
    const auto* bytes = static_cast<const u8*>(stream.GetBuffer());
    return std::vector<u8>(bytes, bytes + stream.GetSize());
}

std::shared_ptr<oxStreamBin> lvitWriter()
{
    auto stream = std::make_shared<oxStreamBin>();
    stream->SetSerializeMode(oxStreamIO::E_IO_WRITE);
    return stream;
}

// An empty list skips the copy and gives a stream with nothing in it, which the broken-chunk test
// uses. The mode is set after the bytes are in place and the position is back at the start.
std::shared_ptr<oxStreamBin> lvitReader(const std::vector<u8>& bytes)
{
    auto stream = std::make_shared<oxStreamBin>();
    if (!bytes.empty())
        stream->CopyFromBuffer(bytes.data(), (u32)bytes.size());
    stream->Seek(0, oxStream::E_SEEK_BEGIN);
    stream->SetSerializeMode(oxStreamIO::E_IO_READ);
    return stream;
}

// Little-endian words appended to a byte list.
void lvitPut32(std::vector<u8>& bytes, u32 value)
{
    // Lowest byte first: 0x40900000 is appended as 00 00 90 40.
    for (int i = 0; i < 4; ++i)
        bytes.push_back((u8)(value >> (8 * i)));
}

// A chunk head of the save version in use (version byte, 24-bit size counting itself) before
// the body.
std::vector<u8> lvitChunk(u8 version, const std::vector<u8>& body)
{
    // The size covers its own three bytes and the body but not the version byte. An empty body of
    // version 1 gives 01 00 00 03, and a body of 12 bytes gives size 15 in a chunk of 16 bytes.
    // Unlike the body words, the size is written highest byte first.
    const u32 size = (u32)body.size() + 3;
    std::vector<u8> bytes = {version, (u8)(size >> 16), (u8)(size >> 8), (u8)size};
    bytes.insert(bytes.end(), body.begin(), body.end());
    return bytes;
}

// The chunk layout of the save version the goldens are written at, for one test.
struct lvitChunkLayout
{
    // The version is a static shared by the whole test program, so it is remembered in the
    // initializer list, before the body overwrites it, and put back by the destructor even when an
    // ASSERT leaves the test early.
    lvitChunkLayout() : m_uSaved(cbSave::s_uCurrentVersion)
    {
        cbSave::s_uCurrentVersion = kLvitSaveVersion;
        cbSave::s_SetChunkSizeState(nullptr, nullptr);
    }
    ~lvitChunkLayout() { cbSave::s_uCurrentVersion = m_uSaved; }
    u32 m_uSaved;
};

// A component manager that keeps the broadcasts of the container manager.
class lvitHeardNotifications : public ceComponentManager
{
public:
    lvitHeardNotifications() { m_sName = "HeardContainers"; }
    void OnNotify(s32 type, s32, void* data) override
    {
        // Other notification types are dropped, so a test can compare the whole list with the
        // exact sequence it expects.
        if (type == lviLiveInfoContainerManager::E_NOTIFY_LISTED ||
            type == lviLiveInfoContainerManager::E_NOTIFY_UNLISTED)
            m_vHeard.emplace_back(type, data);
    }
    std::vector<std::pair<s32, void*>> m_vHeard;
};

// The entity tables with the container's pool and section, the container manager, the pool and
// a prototype of a building with a LIVEINFOCONTAINER section.
struct lvitContainerWorld
{
    // The order matters: property types and section pool first, then the component pool, pattern
    // and managers, and the prototype last, because parsing BUILDING and its LiveInfoContainer
    // section relies on what was registered before it.
    lvitContainerWorld()
    {
        tfEnsureStringTable();
        // A property manager that already exists is used and left alone; the destructor destroys
        // it just when this world created it.
        m_bOwnsProperties = !mpPropertyManager::s_GetInstance();
        if (m_bOwnsProperties)
            mpPropertyManager::Create(false);
        mpPropertyManager::s_GetInstance()->RegisterTypes();
        m_uSavedVersion = cbSave::s_uCurrentVersion;
        cbSave::s_uCurrentVersion = kLvitSaveVersion;
        cbSave::s_SetChunkSizeState(nullptr, nullptr);
        ceTestWorld::InitSections(m_Sections, lviPsLiveInfoContainer::s_szPoolName, "LiveInfoContainer",
                                  sbEPrototypeSection_LIVEINFOCONTAINER);
        // The pool is given m_Manager as its component manager, which ties the containers it makes
        // to the list that GetContainers answers.
        m_World.AddPool<lviCoLiveInfoContainer>(lviCoLiveInfoContainer::s_szTypeName,
                                                lviCoLiveInfoContainer::E_COMPONENT_TYPE, 0, nullptr, &m_Manager);
        m_Entities.AddEntityPattern(m_World.AddPattern("BUILDING", {lviCoLiveInfoContainer::s_szTypeName}));
        m_Entities.AddPrototypeSectionPool(m_World.GetEntitySectionPool());
        m_Entities.AddPrototypeSectionPool(&m_Sections);
        EXPECT_TRUE(m_Manager.Init());
        EXPECT_TRUE(m_Manager.Ignite(cmIgniteContext()));
        EXPECT_TRUE(m_Heard.Init());
        oxXML document;
        EXPECT_TRUE(document.Parse(
            "<House><Entity><Type>BUILDING</Type></Entity><LiveInfoContainer></LiveInfoContainer></House>"));
        EXPECT_TRUE(m_Prototype.Create(&document));
    }
    ~lvitContainerWorld()
    {
        // Entities go first, while the managers and the record pool still exist, because a
        // container that goes away leaves the manager's list and may still hold pool records.
        ceTestWorld::DestroyEntities(m_vEntities);
        m_Heard.Exit();
        m_Manager.Stop();
        m_Manager.Exit();
        m_Entities.Stop();
        m_Sections.Exit();
        cbSave::s_uCurrentVersion = m_uSavedVersion;
        if (m_bOwnsProperties)
            mpPropertyManager::Destroy();
    }
    // The entity stays owned by m_vEntities, so the returned container is valid until that entity
    // or the world is destroyed. The answer is null when the entity has no such component, which
    // the callers check before using it.
    lviCoLiveInfoContainer* NewContainer()
    {
        m_vEntities.push_back(std::make_unique<ceEntity>());
        EXPECT_TRUE(m_vEntities.back()->Init(&m_Prototype));
        m_vEntities.back()->Enable();
        return dynamic_cast<lviCoLiveInfoContainer*>(
            m_vEntities.back()->GetComponentExact(lviCoLiveInfoContainer::E_COMPONENT_TYPE));
    }

    bool m_bOwnsProperties = false;
    u32 m_uSavedVersion = 0;
    // Declared ahead of the managers and entities, so C++ destroys it after them. Constructing it
    // also sets the instance that the containers draw their records from.
    lviLiveInfoPool m_Pool;
    ceTestWorld m_World;
    ceTypedPrototypeSectionPool<lviPsLiveInfoContainer> m_Sections;
    lviLiveInfoContainerManager m_Manager;
    lvitHeardNotifications m_Heard;
    ceEntityManager m_Entities;
    ceEntityPrototype m_Prototype;
    std::vector<std::unique_ptr<ceEntity>> m_vEntities;
};

// The template is a plain base record whatever the kind: the kind selects the list and the class
// of the record the container draws from the pool. The default of 10 seconds keeps records alive
// in tests that are not about expiry.
lviLiveInfo lvitTemplate(s32 kind, u32 order, f32 duration = 10.f)
{
    lviLiveInfo record;
    record.m_eInfoType = kind;
    record.m_uOrder = order;
    record.m_fDuration = duration;
    return record;
}

// The other clock is set to 100 seconds on purpose: if the container aged its records by it, a
// record lasting 1 second would already be gone after the first step of 0.5.
cglTimeDesc lvitGameStep(f32 seconds)
{
    cglTimeDesc time;
    time.m_fGameDeltaTime = seconds;
    // The live clock is not the container's.
    time.m_fRasterDelta[0] = 100.f;
    return time;
}

// A balloon whose every saved field differs from its defaults and from the others.
lviLiveInfoBalloon lvitSampleBalloon()
{
    lviLiveInfoBalloon balloon;
    balloon.m_iId = 7;
    // The top bit is set, so a key handled as a signed number would show up as negative.
    balloon.m_uOrder = 0x80000001u;
    balloon.m_fDuration = 4.5f;
    balloon.m_fElapsed = 1.25f;
    balloon.m_eInfoType = lviLiveInfo::E_KIND_BALLOON;
    balloon.m_bHeld = true;
    balloon.m_TextKey = "TOURISM_FULL";
    balloon.m_Second = "B";
    balloon.m_uTextColour = 0xFF102030u;
    balloon.m_uBalloonColour = 0x80405060u;
    balloon.m_uIcon = 2;
    balloon.m_uStyle1 = 11;
    balloon.m_uStyle2 = 12;
    balloon.m_uFadeIn = 0;
    balloon.m_uFadeOut = 3;
    // Not part of the chunk: a record read back from this balloon is expected to hold 0 here, not
    // 99.
    balloon.m_uAnchor = 99;
    balloon.m_bFollow = true;
    return balloon;
}

// The record's chunk written with a save that numbers it first.
std::vector<u8> lvitWriteRecord(lviLiveInfo& record)
{
    // Each call uses a new save, so the record is numbered 1 every time and the bytes of two calls
    // can be compared directly.
    auto stream = lvitWriter();
    cbSave save(kLvitSaveVersion, 0);
    save.SetStream(stream);
    EXPECT_TRUE(record.Serialize(*stream, &save));
    return lvitBytes(*stream);
}

// The stream position is handed back whether or not the read succeeded, so a caller can check that
// a chunk was consumed to its last byte.
bool lvitReadRecord(lviLiveInfo& record, const std::vector<u8>& bytes, size_t* used = nullptr)
{
    auto stream = lvitReader(bytes);
    cbSave save(kLvitSaveVersion, 0);
    save.SetStream(stream);
    const bool read = record.Serialize(*stream, &save);
    if (used)
        *used = stream->Tell();
    return read;
}

// The floats are compared exactly, which works because they come back from their own 32-bit
// pattern with no arithmetic in between.
void lvitExpectSameBase(const lviLiveInfo& expected, const lviLiveInfo& actual)
{
    EXPECT_EQ(expected.m_iId, actual.m_iId);
    EXPECT_EQ(expected.m_uOrder, actual.m_uOrder);
    EXPECT_EQ(expected.m_fDuration, actual.m_fDuration);
    EXPECT_EQ(expected.m_fElapsed, actual.m_fElapsed);
    EXPECT_EQ(expected.m_eInfoType, actual.m_eInfoType);
    EXPECT_EQ(expected.m_bHeld, actual.m_bHeld);
}
} // namespace

// Each kind runs through the same life: two records added, one expiring, one kept by its held
// flag, then both freed by force and reused. The container is emptied at the end of each round,
// and the kinds have separate lists, so no round disturbs the next.
TEST(LiveInfoContainer, HeldRecordsStayUntilAForcedRemovalAndFreedOnesAreHandedOutAgain)
{
    tfRecordingLog log;
    lvitContainerWorld world;
    lviCoLiveInfoContainer* container = world.NewContainer();
    ASSERT_NE(nullptr, container);
    for (s32 kind = lviLiveInfo::E_KIND_BALLOON; kind <= lviLiveInfo::E_KIND_ANIMATION; ++kind)
    {
        SCOPED_TRACE(kind);
        lviLiveInfo* held = container->AddInfo(lvitTemplate(kind, 5, 1.f));
        lviLiveInfo* plain = container->AddInfo(lvitTemplate(kind, 4, 1.f));
        ASSERT_TRUE(held && plain);
        held->m_bHeld = true;
        // Past its duration, asked out, and swept without force: the held one stays.
        container->Update(lvitGameStep(0.5f));
        EXPECT_EQ(2u, container->GetCount(kind));
        // The elapsed times add up to 0.5 + 0.6 = 1.1, past the duration of 1. The plain record
        // leaves the list; the held one stays, yet goes on ageing to 1.1.
        container->Update(lvitGameStep(0.6f));
        EXPECT_EQ(std::vector<lviLiveInfo*>{held}, container->GetInfos(kind));
        EXPECT_FLOAT_EQ(1.1f, held->m_fElapsed);
        // Neither a removal by pointer nor an unforced sweep overrides the held flag.
        container->RemoveInfo(held);
        container->RemoveAll(false);
        EXPECT_EQ(std::vector<lviLiveInfo*>{held}, container->GetInfos(kind));
        EXPECT_FALSE(held->IsFree());
        // The expired one was freed and is the next of its kind handed out.
        EXPECT_TRUE(plain->IsFree());
        // Allocating does not by itself put the record in use: it keeps identifier -1 until a
        // container fills it in. That is why plain still counts as free below, although nothing
        // released it again, and can be handed out by AddInfo.
        EXPECT_EQ(plain, world.m_Pool.Allocate(kind));
        // A forced removal frees the held one too, and the pool hands it out again.
        container->RemoveAll(true);
        EXPECT_TRUE(container->GetInfos(kind).empty());
        EXPECT_TRUE(held->IsFree() && plain->IsFree());
        lviLiveInfo* again = container->AddInfo(lvitTemplate(kind, 1));
        lviLiveInfo* next = container->AddInfo(lvitTemplate(kind, 1));
        // Which of the two comes first is left open; what counts is that both are reused. The
        // count of 2 below confirms that no third record was made.
        EXPECT_TRUE((again == held && next == plain) || (again == plain && next == held));
        EXPECT_EQ(2u, world.m_Pool.GetCount(kind));
        container->RemoveAll(true);
    }
    // Each kind's records are of its own class.
    EXPECT_NE(nullptr, dynamic_cast<lviLiveInfoBalloon*>(world.m_Pool.Allocate(1)));
    EXPECT_NE(nullptr, dynamic_cast<lviLiveInfoSaynete*>(world.m_Pool.Allocate(2)));
    EXPECT_NE(nullptr, dynamic_cast<lviLiveInfoAnimation*>(world.m_Pool.Allocate(3)));
    // Taking, holding and releasing records must be silent; on failure the first logged text is
    // printed to show the cause.
    EXPECT_EQ(0u, log.CountTypes(oxLogType_ERROR | oxLogType_ASSERT))
        << (log.m_Records.empty() ? std::string() : log.m_Records[0].m_sText);
}

// Two containers are filled in alternation, so identifiers shared between containers, or counted
// per kind, would break the expected column.
TEST(LiveInfoContainer, IdsCountUpPerContainerAndListsKeepTheGreatestKeyFirst)
{
    lvitContainerWorld world;
    lviCoLiveInfoContainer* first = world.NewContainer();
    lviCoLiveInfoContainer* second = world.NewContainer();
    ASSERT_TRUE(first && second);
    struct Row
    {
        lviCoLiveInfoContainer* m_pContainer;
        s32 m_iKind;
        u32 m_uOrder;
        s32 m_iId;
    };
    // Columns are container, kind, key and expected identifier. The first container counts 0 to 5
    // across kinds 1 and 2, and the second counts 0 to 2 across kinds 2 and 3, whatever the keys
    // are.
    const Row rows[] = {
        {first, 1, 3, 0}, {second, 2, 9, 0}, {first, 2, 0xFFFFFFFFu, 1}, {first, 1, 0x80000000u, 2}, {second, 2, 10, 1},
        {first, 1, 0, 3}, {first, 1, 7, 4},  {second, 3, 1, 2},          {first, 2, 0x7FFFFFFFu, 5},
    };
    std::vector<lviLiveInfo*> made;
    for (const Row& row : rows)
    {
        // A row's position is its index in made, which the expected lists below refer to.
        made.push_back(row.m_pContainer->AddInfo(lvitTemplate(row.m_iKind, row.m_uOrder)));
        ASSERT_NE(nullptr, made.back());
        EXPECT_EQ(row.m_iId, made.back()->m_iId);
        EXPECT_EQ(0.f, made.back()->m_fElapsed);
    }
    EXPECT_EQ(6, first->GetNextId());
    EXPECT_EQ(3, second->GetNextId());
    // Keys compared as unsigned 32-bit values, greatest first.
    EXPECT_EQ((std::vector<lviLiveInfo*>{made[3], made[6], made[0], made[5]}), first->GetInfos(1));
    // 0xFFFFFFFF stands before 0x7FFFFFFF. Compared as signed numbers the first would be -1 and
    // the two would swap; likewise 0x80000000 would drop from the front of the kind 1 list to its
    // end.
    EXPECT_EQ((std::vector<lviLiveInfo*>{made[2], made[8]}), first->GetInfos(2));
    EXPECT_EQ((std::vector<lviLiveInfo*>{made[4], made[1]}), second->GetInfos(2));
    EXPECT_EQ(std::vector<lviLiveInfo*>{made[7]}, second->GetInfos(3));
    // Asking for a kind outside 1 to 3 gives an empty list, the same as a valid kind with no
    // records.
    EXPECT_TRUE(first->GetInfos(3).empty() && first->GetInfos(0).empty() && first->GetInfos(4).empty());
}

// The keys are added in falling order, so the list position of each record equals its index in
// made.
TEST(LiveInfoContainer, TheIteratorSkipsRecordsNotInUse)
{
    lvitContainerWorld world;
    lviCoLiveInfoContainer* container = world.NewContainer();
    ASSERT_NE(nullptr, container);
    std::vector<lviLiveInfo*> made;
    for (u32 order : {50u, 40u, 30u, 20u, 10u})
        made.push_back(container->AddInfo(lvitTemplate(lviLiveInfo::E_KIND_SAYNETE, order)));
    // Either mark is enough to take a record out of use: identifier -1 at position 0, kind 0 at
    // position 2. Both stay in the list, so the walk reports the true positions 1, 3 and 4 and not
    // a renumbered 0, 1, 2.
    made[0]->m_iId = -1;
    made[2]->m_eInfoType = lviLiveInfo::E_KIND_NONE;
    lviCoLiveInfoContainerIterator it(*container, lviLiveInfo::E_KIND_SAYNETE);
    // A new iterator stands before the first record, so Next has to be called before Get answers a
    // record.
    EXPECT_EQ(-1, it.GetPosition());
    EXPECT_EQ(nullptr, it.Get());
    std::vector<std::pair<s32, lviLiveInfo*>> walked;
    while (it.Next())
        walked.emplace_back(it.GetPosition(), it.Get());
    EXPECT_EQ((std::vector<std::pair<s32, lviLiveInfo*>>{{1, made[1]}, {3, made[3]}, {4, made[4]}}), walked);
    EXPECT_TRUE(it.IsEnd());
    EXPECT_EQ(lviCoLiveInfoContainerIterator::E_END, it.GetPosition());
    EXPECT_EQ(nullptr, it.Get());
    // Once at the end, another step stays there and answers false.
    EXPECT_FALSE(it.Next());
    lviCoLiveInfoContainerIterator empty(*container, lviLiveInfo::E_KIND_BALLOON);
    // With an empty list the first step goes straight from -1 to the end position.
    EXPECT_FALSE(empty.Next());
    EXPECT_EQ(lviCoLiveInfoContainerIterator::E_END, empty.GetPosition());
    // Put back in use so that the pool can take them back.
    made[0]->m_iId = 99;
    // The pool finds a record to release by its kind and identifier, so the kind has to be the one
    // it was allocated under.
    made[2]->m_eInfoType = lviLiveInfo::E_KIND_SAYNETE;
}

// The listener is a component manager of its own, started by the world, and hears the container
// manager's broadcasts without being called by the test.
TEST(LiveInfoContainer, JoiningAndLeavingAreBroadcastWithTheComponent)
{
    lvitContainerWorld world;
    lviCoLiveInfoContainer* first = world.NewContainer();
    lviCoLiveInfoContainer* second = world.NewContainer();
    ASSERT_TRUE(first && second);
    EXPECT_EQ((std::vector<lviCoLiveInfoContainer*>{first, second}), world.m_Manager.GetContainers());
    // Taking the first entity down removes its container from the list at once; the second keeps
    // its place.
    world.m_vEntities.front()->Disable();
    world.m_vEntities.front()->Destroy();
    EXPECT_EQ(std::vector<lviCoLiveInfoContainer*>{second}, world.m_Manager.GetContainers());
    // The data is an untyped pointer, so the broadcast has to carry the address of the container
    // itself. Sequence counts too: both joinings in the order the entities were made, then the one
    // leaving.
    const std::vector<std::pair<s32, void*>> heard = {{lviLiveInfoContainerManager::E_NOTIFY_LISTED, first},
                                                      {lviLiveInfoContainerManager::E_NOTIFY_LISTED, second},
                                                      {lviLiveInfoContainerManager::E_NOTIFY_UNLISTED, first}};
    EXPECT_EQ(heard, world.m_Heard.m_vHeard);
}

TEST(LiveInfoContainer, TheScriptTableGetsAnEmptyLiveInfoContainerTable)
{
    lvitContainerWorld world;
    lviCoLiveInfoContainer* container = world.NewContainer();
    ASSERT_NE(nullptr, container);
    lua_State* lua = luaL_newstate();
    {
        // The table object goes before the state does.
        lua_newtable(lua);
        // The absolute index stays valid while the checks below push and pop values; a negative
        // one would shift with the stack.
        const s32 index = lua_gettop(lua);
        LuaPlus::LuaObject table(lua, index);
        // Another message type adds nothing.
        container->OnMessage(0, cmeMessage(12, &table));
        lua_getfield(lua, index, "LiveInfoContainer");
        EXPECT_TRUE(lua_isnil(lua, -1));
        lua_pop(lua, 1);
        // The same table is sent again under the right type, so the field can come from this
        // message alone.
        container->OnMessage(0, cmeMessage(lviCoLiveInfoContainer::E_MESSAGE_SCRIPT_TABLE, &table));
        lua_getfield(lua, index, "LiveInfoContainer");
        ASSERT_TRUE(lua_istable(lua, -1));
        lua_pushnil(lua);
        // Starting from a nil key, lua_next answers 0 when there is no first entry, which proves
        // the new table empty.
        EXPECT_EQ(0, lua_next(lua, -2));
    }
    lua_close(lua);
    // The class property set holds nothing of its own.
    mpIterator iterator;
    container->GetIterator(iterator);
    EXPECT_FALSE(iterator.IsValid());
    // The set exists although it is empty, and asking for a property it lacks answers null.
    EXPECT_NE(nullptr, lviCoLiveInfoContainer::s_GetPropertySet());
    EXPECT_EQ(nullptr, container->GetProperty("Order"));
}

// No world is made here, so there is no pool. The first check makes sure that none is left over
// from an earlier test, since the instance is a static.
TEST(LiveInfoContainer, WithoutAPoolTheInstanceIsReportedAndNothingIsAdded)
{
    tfRecordingLog log;
    ASSERT_FALSE(lviLiveInfoPool::s_HasInstance());
    EXPECT_EQ(nullptr, lviLiveInfoPool::s_GetInstance());
    const tfRecordingLog::Record* report =
        log.FindIf([](const tfRecordingLog::Record& r) { return r.m_iType == oxLogType_ASSERT; });
    ASSERT_NE(nullptr, report);
    EXPECT_EQ("UNKNOWN", report->m_sModule);
    EXPECT_EQ("ms_pInstance", report->m_sCondition);
    EXPECT_EQ("NULL pointer!", report->m_sText);
    lviCoLiveInfoContainer container;
    EXPECT_EQ(nullptr, container.AddInfo(lvitTemplate(1, 1)));
    EXPECT_TRUE(container.GetInfos(1).empty());
    // One report comes from the direct call above and one from AddInfo, which asks for the pool
    // and gives up with null. Reading the empty list adds none.
    EXPECT_EQ(2u, log.Count(oxLogType_ASSERT, "NULL pointer!"));
}

// Every kind is checked in three ways: against its golden file, against bytes put together by
// hand, and by a round trip through a fresh record of the same class.
TEST(LiveInfoContainer, EachRecordKindWritesItsChunkAndReadsItBack)
{
    lvitChunkLayout layout;
    ceTestStringTable strings;
    lviLiveInfoBalloon balloon = lvitSampleBalloon();
    lviLiveInfoSaynete saynete;
    // Copying along the chain balloon, saynete, animation, base gives all four the same
    // identifier, key and times, so one hand-built field list serves for every kind. The kind is
    // copied too and has to be set again after each copy.
    saynete.CopyFrom(balloon);
    saynete.m_eInfoType = lviLiveInfo::E_KIND_SAYNETE;
    lviLiveInfoAnimation animation;
    animation.CopyFrom(saynete);
    animation.m_eInfoType = lviLiveInfo::E_KIND_ANIMATION;
    // Cleared here, and copied on to the base record, so that both values of the held byte occur
    // among the goldens.
    animation.m_bHeld = false;
    lviLiveInfo base;
    base.CopyFrom(animation);
    base.m_eInfoType = lviLiveInfo::E_KIND_NONE;
    struct Row
    {
        const char* m_szGolden;
        lviLiveInfo* m_pRecord;
        std::unique_ptr<lviLiveInfo> m_pFresh;
    };
    Row rows[] = {
        {"liveinfo_record_v1.bin", &base, std::make_unique<lviLiveInfo>()},
        {"liveinfo_balloon_v2.bin", &balloon, std::make_unique<lviLiveInfoBalloon>()},
        {"liveinfo_saynete_v1.bin", &saynete, std::make_unique<lviLiveInfoSaynete>()},
        {"liveinfo_animation_v1.bin", &animation, std::make_unique<lviLiveInfoAnimation>()},
    };
    // The base chunk: the save id the record was numbered with (1), then its six fields.
    std::vector<u8> fields;
    lvitPut32(fields, 1);
    lvitPut32(fields, 7);
    lvitPut32(fields, 0x80000001u);
    lvitPut32(fields, 0x40900000u); // 4.5
    lvitPut32(fields, 0x3FA00000u); // 1.25
    // Five words, the kind and the held byte make a body of 25 bytes, so the base chunk is 29
    // bytes long with 28 in its size field.
    const auto baseChunk = [&](s32 kind, bool held) {
        std::vector<u8> body = fields;
        lvitPut32(body, (u32)kind);
        body.push_back(held ? 1 : 0);
        return lvitChunk(1, body);
    };
    for (Row& row : rows)
    {
        SCOPED_TRACE(row.m_szGolden);
        const std::vector<u8> written = lvitWriteRecord(*row.m_pRecord);
        tfExpectGolden(tfGoldenPath("LiveContainer", row.m_szGolden), written);
        if (row.m_pRecord == &base)
        {
            EXPECT_EQ(baseChunk(0, false), written);
        }
        else if (row.m_pRecord == &saynete)
        {
            // A saynete adds no fields: its own version 1 head stands around the 29-byte base
            // chunk, 33 bytes in all. The animation below is built the same way.
            EXPECT_EQ(lvitChunk(1, baseChunk(2, true)), written);
        }
        else if (row.m_pRecord == &animation)
        {
            EXPECT_EQ(lvitChunk(1, baseChunk(3, false)), written);
        }
        size_t used = 0;
        EXPECT_TRUE(lvitReadRecord(*row.m_pFresh, written, &used));
        // The read has to end exactly at the end of the chunk, or whatever follows in a save would
        // be read from the wrong place.
        EXPECT_EQ(written.size(), used);
        lvitExpectSameBase(*row.m_pRecord, *row.m_pFresh);
        // Writing the fresh record again must give the same bytes, which also covers saved fields
        // that the base comparison above does not look at.
        EXPECT_EQ(written, lvitWriteRecord(*row.m_pFresh));
    }
    // The balloon: version 2 around the base chunk, its texts, colours, icon, styles, fades and
    // follow flag, then the fade-out again; the anchor index is not saved.
    std::vector<u8> body = baseChunk(1, true);
    for (const char* text : {"TOURISM_FULL", "B"})
    {
        oxStreamBin stream;
        stream.SetSerializeMode(oxStreamIO::E_IO_WRITE);
        // The texts go through the string's own serializer, so this check fixes their place in the
        // chunk while the golden file fixes their exact bytes.
        oxString(text).SerializeStr(stream);
        const std::vector<u8> bytes = lvitBytes(stream);
        body.insert(body.end(), bytes.begin(), bytes.end());
    }
    // The last two of the seven words are the fades: 0 for the fade-in and 3 for the fade-out,
    // which is repeated after the follow byte.
    for (u32 value : {0xFF102030u, 0x80405060u, 2u, 11u, 12u, 0u, 3u})
        lvitPut32(body, value);
    body.push_back(1);
    lvitPut32(body, 3);
    EXPECT_EQ(lvitChunk(2, body), lvitWriteRecord(balloon));
    const auto* read = static_cast<const lviLiveInfoBalloon*>(rows[1].m_pFresh.get());
    EXPECT_STREQ("TOURISM_FULL", read->m_TextKey.c_str());
    EXPECT_STREQ("B", read->m_Second.c_str());
    // The eighth value is the anchor index: 99 in the written balloon, 0 here because it never
    // reached the chunk.
    EXPECT_EQ((std::vector<u32>{0xFF102030u, 0x80405060u, 2u, 11u, 12u, 0u, 3u, 0u}),
              (std::vector<u32>{read->m_uTextColour, read->m_uBalloonColour, read->m_uIcon, read->m_uStyle1,
                                read->m_uStyle2, read->m_uFadeIn, read->m_uFadeOut, read->m_uAnchor}));
    EXPECT_TRUE(read->m_bFollow);

    // The fifth value twice: the second copy is the one kept.
    std::vector<u8> twice = body;
    // The last word is stored lowest byte first, so this byte turns the second copy from 3 into 8
    // while the first copy, ahead of the follow byte, stays 3.
    twice[twice.size() - 4] = 8;
    lviLiveInfoBalloon second;
    EXPECT_TRUE(lvitReadRecord(second, lvitChunk(2, twice)));
    EXPECT_EQ(8u, second.m_uFadeOut);
    // A version-1 balloon chunk has the one copy.
    std::vector<u8> once(body.begin(), body.end() - 4);
    lviLiveInfoBalloon first;
    EXPECT_TRUE(lvitReadRecord(first, lvitChunk(1, once)));
    EXPECT_EQ(3u, first.m_uFadeOut);
}

// A read has to be all or nothing: a failure at any depth of the nested chunks may not leave part
// of the new values in the record.
TEST(LiveInfoContainer, ABrokenRecordChunkIsReportedAndLeavesTheRecord)
{
    lvitChunkLayout layout;
    ceTestStringTable strings;
    lviLiveInfoBalloon balloon = lvitSampleBalloon();
    const std::vector<u8> good = lvitWriteRecord(balloon);
    std::vector<u8> badKind;
    lvitPut32(badKind, 1);
    // After save id 1 come identifier 7, key 1, two zero times and kind 9. With the held byte the
    // length is that of a valid base chunk, so the kind is the one thing wrong in it.
    for (u32 value : {7u, 1u, 0u, 0u, 9u})
        lvitPut32(badKind, value);
    badKind.push_back(0);
    struct Row
    {
        const char* m_szName;
        std::vector<u8> m_vBytes;
    };
    // The cut at 40 falls inside the first text: the outer head takes 4 bytes and the base chunk
    // 29, so the base part is complete up to byte 33 and still must not be applied. In the second
    // row the base chunk announces 28 bytes after its version but has 15, inside a parent whose
    // own size is right. The fourth row keeps a valid body and changes just the version.
    const Row rows[] = {
        {"the chunk cut short", std::vector<u8>(good.begin(), good.begin() + 40)},
        {"the base chunk past its parent", lvitChunk(2, std::vector<u8>(good.begin() + 4, good.begin() + 20))},
        {"a kind outside 0 to 3", lvitChunk(2, lvitChunk(1, badKind))},
        {"a newer version", lvitChunk(3, std::vector<u8>(good.begin() + 4, good.end()))},
        {"nothing", {}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_szName);
        tfRecordingLog log;
        lviLiveInfoBalloon record;
        // Marker values, different from those in the chunks: an identifier of 7 or another text
        // afterwards would reveal a partly applied read.
        record.m_iId = 42;
        record.m_TextKey = "KEPT";
        EXPECT_FALSE(lvitReadRecord(record, row.m_vBytes));
        // A new log for each row, so a report from one row cannot satisfy the next.
        EXPECT_GE(log.CountTypes(oxLogType_ERROR | oxLogType_ASSERT), 1u);
        EXPECT_EQ(42, record.m_iId);
        EXPECT_STREQ("KEPT", record.m_TextKey.c_str());
        EXPECT_EQ(lviLiveInfo::E_KIND_NONE, record.m_eInfoType);
    }
}

TEST(LiveInfoContainer, AComponentSavesNoRecordsAndALoadedOneStartsEmpty)
{
    lvitContainerWorld world;
    lviCoLiveInfoContainer* container = world.NewContainer();
    ASSERT_NE(nullptr, container);
    for (s32 kind = 1; kind <= 3; ++kind)
        container->AddInfo(lvitTemplate(kind, 1));
    auto stream = lvitWriter();
    EXPECT_TRUE(container->Serialize(*stream, nullptr));
    const std::vector<u8> written = lvitBytes(*stream);
    // One record of each kind is present, yet the chunk is the bare head 01 00 00 03.
    EXPECT_EQ(lvitChunk(1, {}), written);
    lviCoLiveInfoContainer* loaded = world.NewContainer();
    ASSERT_NE(nullptr, loaded);
    EXPECT_TRUE(loaded->Serialize(*lvitReader(written), nullptr));
    for (s32 kind = 1; kind <= 3; ++kind)
    {
        EXPECT_TRUE(loaded->GetInfos(kind).empty());
        // Saving leaves the container's own records where they are.
        EXPECT_EQ(1u, container->GetCount(kind));
    }
}

// The list is saved as numbers that the save gives to registered objects, so the components have
// to be registered before the manager is written or read.
TEST(LiveInfoContainer, TheManagerSavesItsContainersAsSaveIdsAndReadsThemBackInThatOrder)
{
    tfRecordingLog log;
    lvitContainerWorld world;
    lviCoLiveInfoContainer* first = world.NewContainer();
    lviCoLiveInfoContainer* second = world.NewContainer();
    ASSERT_TRUE(first && second);
    // Written after the two components, which the save numbered 1 and 2.
    auto out = lvitWriter();
    {
        cbSave save(kLvitSaveVersion, 0);
        save.SetStream(out);
        // The cast fixes the registered address as that of the ceComponent part, the same pointer
        // type the reading side below registers.
        save.RegisterObject(static_cast<ceComponent*>(first), ceSaveTag::E_COMPONENT,
                            lviCoLiveInfoContainer::E_COMPONENT_TYPE);
        save.RegisterObject(static_cast<ceComponent*>(second), ceSaveTag::E_COMPONENT,
                            lviCoLiveInfoContainer::E_COMPONENT_TYPE);
        ASSERT_TRUE(world.m_Manager.SceneSerialize(*out, save));
    }
    const std::vector<u8> all = lvitBytes(*out);
    // Two save ids of 4 bytes for the registered components, then the manager's chunk: a head of 4
    // bytes and three words, the count 2 and the ids 1 and 2.
    ASSERT_EQ(8u + 16u, all.size());
    const std::vector<u8> chunk(all.begin() + 8, all.end());
    tfExpectGolden(tfGoldenPath("LiveContainer", "liveinfo_manager_v0.bin"), chunk);
    std::vector<u8> body;
    for (u32 value : {2u, 1u, 2u})
        lvitPut32(body, value);
    EXPECT_EQ(lvitChunk(0, body), chunk);

    // What another kind of component registers as.
    s32 stranger = 0;
    // Read where the components were read before it, in the other order: the saved order wins.
    const auto read = [&](const std::vector<u8>& manager, ceComponent* one, ceComponent* two) {
        std::vector<u8> bytes;
        lvitPut32(bytes, 1);
        lvitPut32(bytes, 2);
        bytes.insert(bytes.end(), manager.begin(), manager.end());
        auto in = lvitReader(bytes);
        cbSave save(kLvitSaveVersion, 0);
        save.SetStream(in);
        save.RegisterObject(one, ceSaveTag::E_COMPONENT, lviCoLiveInfoContainer::E_COMPONENT_TYPE);
        // Without a second component, a record of another kind stands at id 2.
        if (two)
            save.RegisterObject(two, ceSaveTag::E_COMPONENT, lviCoLiveInfoContainer::E_COMPONENT_TYPE);
        else
            save.RegisterObject(&stranger, ceSaveTag::E_COMPONENT, 57);
        const bool answer = world.m_Manager.SceneSerialize(*in, save);
        // Both components are known before the manager is read, so no id is left waiting for a
        // later object.
        EXPECT_EQ(0u, save.GetPendingCount());
        EXPECT_TRUE(save.ResolvePointers(true));
        EXPECT_EQ(bytes.size(), (size_t)in->Tell());
        return answer;
    };
    // The list is rebuilt in the order second, first, the reverse of the saved one, and the
    // changed mark is cleared, so that both the new order and the mark seen afterwards come from
    // the read.
    world.m_Manager.Reset(0);
    world.m_Manager.OnComponentAdded(nullptr, second);
    world.m_Manager.OnComponentAdded(nullptr, first);
    world.m_Manager.ClearChanged();
    EXPECT_TRUE(read(chunk, first, second));
    EXPECT_EQ((std::vector<lviCoLiveInfoContainer*>{first, second}), world.m_Manager.GetContainers());
    EXPECT_TRUE(world.m_Manager.HasChanged());
    // Read twice: nothing doubles.
    EXPECT_TRUE(read(chunk, first, second));
    EXPECT_EQ((std::vector<lviCoLiveInfoContainer*>{first, second}), world.m_Manager.GetContainers());
    // An id that names nothing read, or something that is no live info container (reported), or
    // null is dropped; the listed containers stay.
    std::vector<u8> unknown;
    // Count 3, then id 9, which nothing registered, id 2, which the stranger holds in this read,
    // and the null id 0.
    for (u32 value : {3u, 9u, 2u, 0u})
        lvitPut32(unknown, value);
    // Clears what the reads above logged, so the single error counted below belongs to this list.
    log.Clear();
    EXPECT_TRUE(read(lvitChunk(0, unknown), first, nullptr));
    EXPECT_EQ((std::vector<lviCoLiveInfoContainer*>{first, second}), world.m_Manager.GetContainers());
    EXPECT_EQ(1u, log.CountTypes(oxLogType_ERROR));
    // An empty chunk, as earlier saves wrote it, holds no list.
    EXPECT_TRUE(read(lvitChunk(0, {}), first, second));
    EXPECT_EQ(0u, log.CountTypes(oxLogType_ASSERT));

    // A save of another scene writes an empty chunk and reads nothing.
    auto other = lvitWriter();
    // The second argument is the scene, 3 here where the saves above have 0. The manager still
    // writes its chunk, the bare head 00 00 00 03, so the layout of the save stays the same.
    cbSave menu(kLvitSaveVersion, 3);
    menu.SetStream(other);
    EXPECT_TRUE(world.m_Manager.SceneSerialize(*other, menu));
    EXPECT_EQ(lvitChunk(0, {}), lvitBytes(*other));
}

// The announced count is checked against the bytes left in the chunk, so a damaged save cannot
// cause a huge allocation.
TEST(LiveInfoContainer, AContainerCountTheChunkCannotHoldIsRefusedBeforeTheListGrows)
{
    lvitContainerWorld world;
    lviCoLiveInfoContainer* first = world.NewContainer();
    ASSERT_NE(nullptr, first);
    struct Row
    {
        const char* m_szName;
        u32 m_uCount;
        u32 m_uIds;
    };
    // Three ids need 12 bytes where 8 are present. In the last row 0x40000001 times 4 is
    // 0x100000004, which wraps to 4 in 32 bits, exactly the size of the one id present; a check
    // that multiplies in 32 bits would let it through.
    const Row rows[] = {
        {"three announced, two there", 3, 2},
        {"the largest count", 0xFFFFFFFFu, 1},
        {"a count that wraps when multiplied", 0x40000001u, 1},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_szName);
        tfRecordingLog log;
        std::vector<u8> body;
        lvitPut32(body, row.m_uCount);
        for (u32 i = 0; i < row.m_uIds; ++i)
            lvitPut32(body, 1);
        std::vector<u8> bytes = lvitChunk(0, body);
        // One byte behind the chunk separates the end of the chunk from the end of the stream, so
        // the position check at the end can tell the two apart.
        bytes.push_back(0xEE);
        auto in = lvitReader(bytes);
        cbSave save(kLvitSaveVersion, 0);
        save.SetStream(in);
        EXPECT_FALSE(world.m_Manager.SceneSerialize(*in, save));
        EXPECT_EQ(1u, log.CountFrom(oxLogType_ERROR, "LIVE"));
        // The container listed before the read is still there, alone: the refused list neither
        // cleared nor extended it.
        EXPECT_EQ(std::vector<lviCoLiveInfoContainer*>{first}, world.m_Manager.GetContainers());
        // The stream is left at the chunk's end.
        EXPECT_EQ(bytes.size() - 1, (size_t)in->Tell());
    }
}
