// Display objects and their collections: the object's base answers, the display state of a
// graphic node, the owner record, and a collection's pool, list and life cycle with objects that
// count what happens to them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <unordered_set>
#include <vector>

#include "TestSupport/tfRecordingLog.h"
#include "TestSupport/tfStringTable.h"
#include "doObjectDesc.h"
#include "doObjectManager.h"
#include "dsNodeUserData.h"
#include "dsSceneManager.h"
#include "gsSceneGridObject.h"
#include "mmAABB.h"
#include "mpColor.h"
#include "oxMemoryPool.h"
#include "sgGraphic.h"
#include "sgRenderContext.h"

namespace
{
// What happened to the counted objects, by event.
std::map<std::string, int> s_Events;

// Fails its Setup or its Start when the description's text says so.
class CountedObject : public doObject
{
public:
    // The counts live outside the object, so they can still be read once it is gone. This one
    // tells a destructor that ran from an element whose memory was merely handed back.
    ~CountedObject() override { ++s_Events["destroyed"]; }
    // The base Setup runs even when a failure is asked for, so a refused object has already been
    // through doObject::Setup and has something to undo. "fail start" is only remembered here,
    // because Start gets no description to look at.
    bool Setup(const doObjectDesc& desc) override
    {
        ++s_Events["setup"];
        const bool result = doObject::Setup(desc);
        m_bFailStart = desc.m_strText == "fail start";
        return result && desc.m_strText != "fail setup";
    }
    // The base part starts first, so an object that answers false here because of the flag has a
    // doObject part that did start.
    bool Start() override { return doObject::Start() && !m_bFailStart; }
    // The event names do not follow the method names: Shutdown counts as "stopped" and Destroy,
    // below, as "shut down". Both count before they call the base.
    bool Shutdown() override
    {
        ++s_Events["stopped"];
        return doObject::Shutdown();
    }
    bool Destroy() override
    {
        ++s_Events["shut down"];
        return doObject::Destroy();
    }
    void OnLink(doObjectCollection*) override { ++s_Events["linked"]; }
    void OnUnlink() override { ++s_Events["unlinked"]; }

private:
    bool m_bFailStart = false;
};

// A second object type with no collection of its own in these tests. It serves to ask for an
// instance that does not exist and to offer a collection an object it never made.
class OtherObject : public doObject
{};

typedef doTObjectCollection<CountedObject> CountedCollection;

// Each test starts with an empty collection that has been through Init and Start, and with no
// events counted.
class ObjectCollection : public ::testing::Test
{
protected:
    void SetUp() override
    {
        s_Events.clear();
        ASSERT_TRUE(m_Collection.Init());
        ASSERT_TRUE(m_Collection.Start());
    }
    void TearDown() override
    {
        // A test may have destroyed the collection itself, so this runs on a started collection as
        // well as on one already back in its first state. Objects still held are counted as they
        // go, which is why the events are cleared after it and not before.
        doObject::s_StepDown(m_Collection);
        s_Events.clear();
    }
    // Gives null when the object fails its Setup or Start. The scene is set to 0 because a
    // description left at -1 takes the current scene of the scene manager, and most tests here
    // have none.
    CountedObject* Make(const char* text = "")
    {
        doObjectDesc desc;
        desc.m_iScene = 0;
        desc.m_strText = text;
        return m_Collection.Create(desc);
    }

    // Declared before the collection, so it is built first and destroyed last, and what the
    // collection reports in its constructor or destructor is still recorded.
    tfRecordingLog m_Log;
    CountedCollection m_Collection;
};
} // namespace

TEST(DisplayObject, BaseAnswersAndTheVisibleFlag)
{
    doObject object;
    doObjectDesc desc;
    desc.m_iScene = 3;
    EXPECT_TRUE(object.Setup(desc));
    EXPECT_EQ(clSimpleton::EState_STAGE1, object.GetInternalState());
    EXPECT_EQ(3, object.GetSceneIndex());
    mmAABB box;
    object.GetBoundingBox(box);
    EXPECT_EQ(P3f(-0.5f, -0.5f, -0.5f), box.p0);
    EXPECT_EQ(P3f(0.5f, 0.5f, 0.5f), box.p1);
    EXPECT_FALSE(object.IsVisible());
    object.SetVisible(true);
    EXPECT_TRUE(object.IsVisible());
    object.SetVisible(false);
    EXPECT_FALSE(object.IsVisible());
    // The object was set up but not started, so the step down has to begin at STAGE1 and not
    // assume a started object.
    doObject::s_StepDown(object);
    EXPECT_EQ(clSimpleton::EState_INSTANCE, object.GetInternalState());
}

TEST(DisplayObject, DescriptionPropertiesAndDefaults)
{
    tfEnsureStringTable();
    doObjectDesc desc;
    EXPECT_EQ(-1, desc.m_iScene);
    EXPECT_FALSE(desc.m_bLoadGraphic);
    EXPECT_EQ(mgColor(255, 255, 255, 255), desc.m_oDefaultColor);
    for (const char* path : {"resourcefile", "placeholderfile", "defaultcolor"})
        EXPECT_NE(nullptr, desc.GetProperty(path)) << path;
    // The description has a text member, m_strText, but no property of that name.
    EXPECT_EQ(nullptr, desc.GetProperty("text"));
}

TEST(DisplayObject, HighlightAndWornLookLiveOnTheGraphicNodeOnly)
{
    tfRecordingLog log;
    EXPECT_FALSE(doObject::s_IsHighlighted(sgNodePtr()));
    EXPECT_FALSE(doObject::s_IsDeteriorated(sgNodePtr()));
    // A null node is accepted in silence by the setter as by both queries: the asserted condition,
    // quoted further down, is true for null.
    doObject::s_SetHighlight(sgNodePtr(), true, nullptr);
    EXPECT_EQ(0u, log.Count(oxLogType_ASSERT));

    sgGraphicPtr graphic = sgGraphic::s_Create();
    const sgNodePtr node(graphic);
    EXPECT_FALSE(doObject::s_IsHighlighted(node));
    const mgColor red(255, 0, 0, 255);
    doObject::s_SetHighlight(node, true, &red);
    EXPECT_TRUE(doObject::s_IsHighlighted(node));
    EXPECT_EQ(red, graphic->GetDisplayState()->m_HighlightColor);
    doObject::s_SetHighlight(node, false, nullptr); // the colour stays
    EXPECT_FALSE(doObject::s_IsHighlighted(node));
    EXPECT_EQ(red, graphic->GetDisplayState()->m_HighlightColor);
    doObject::s_SetDeteriorated(node, true);
    EXPECT_TRUE(doObject::s_IsDeteriorated(node));
    EXPECT_EQ(0u, log.Count(oxLogType_ASSERT));

    // A node that is not a graphic has no display state to write to. The setter and the query
    // below each report it once, which makes the two assertions, and the highlight reads as off.
    sgNodePtr plain = sgNode::s_Create();
    doObject::s_SetHighlight(plain, true, &red);
    EXPECT_FALSE(doObject::s_IsHighlighted(plain));
    EXPECT_EQ(2u, log.CountIf([](const tfRecordingLog::Record& r) {
        return r.m_iType == oxLogType_ASSERT && r.m_sModule == "CORE" &&
               r.m_sCondition == "_pNode != 0 ? _pNode->IsClassCompatible( sgEObjectClassID_GRAPHIC ) : true";
    }));
}

TEST(DisplayObject, OwnerRecordGridObjectOnlyForGraphicsAndComponentOnlyForKindZero)
{
    dsNodeUserData record;
    // The owner is compared by address and not used as an object, so a plain int will do.
    int owner = 0;
    record.SetOwner(dsNodeUserData::eOwner_COMPONENT, &owner);
    record.Register(sgNode::s_Create());
    EXPECT_FALSE(record.GetGridObject());
    sgNodePtr graphic(sgGraphic::s_Create());
    record.Register(graphic);
    ASSERT_TRUE(record.GetGridObject());
    EXPECT_EQ(graphic, record.GetGridObject()->GetNode());
    EXPECT_EQ(0u, record.GetGridObject()->GetFlags());
    // A weak pointer, because a shared one would keep the first grid object alive and hide whether
    // the second Register let it go.
    const std::weak_ptr<gsSceneGridObject> first = record.GetGridObject();
    record.Register(graphic);
    EXPECT_TRUE(first.expired()); // the old one dropped
    EXPECT_EQ(&owner, record.GetComponent());

    // GetComponent answers for the component kind alone, while GetOwner gives the pointer back
    // whatever the kind. The same address is set each time, so the kind is all that changes the
    // answer.
    for (s32 kind : {1, (s32)dsNodeUserData::eOwner_LIVE_ACTOR, (s32)dsNodeUserData::eOwner_DEAD_ACTOR})
    {
        record.SetOwner(kind, &owner);
        EXPECT_EQ(nullptr, record.GetComponent()) << kind;
        EXPECT_EQ(&owner, record.GetOwner());
    }
    record.Clear();
    EXPECT_EQ(nullptr, record.GetOwner());
    EXPECT_FALSE(record.GetGridObject());
}

TEST_F(ObjectCollection, CurrentSceneIsWrittenBackIntoTheDescription)
{
    dsSceneManager scenes;
    ASSERT_TRUE(scenes.Init());
    ASSERT_TRUE(scenes.Ignite(cmIgniteContext()));
    scenes.SetCurrentScene(sbESceneType_BUILDINGEDITOR);
    doObjectDesc desc;
    // The description still holds -1 here, so Create fills in the current scene, both in the
    // object and in the caller's description. Reusing the description would therefore keep that
    // scene, even after a switch.
    CountedObject* object = m_Collection.Create(desc);
    ASSERT_NE(nullptr, object);
    EXPECT_EQ(sbESceneType_BUILDINGEDITOR, desc.m_iScene);
    EXPECT_EQ(sbESceneType_BUILDINGEDITOR, object->GetSceneIndex());
    // A scene given by the caller wins over the current one, which is still the building editor.
    desc.m_iScene = 1;
    EXPECT_EQ(1, m_Collection.Create(desc)->GetSceneIndex());
    scenes.Stop();
    scenes.Exit();
}

TEST_F(ObjectCollection, FailedSetupOrStartNeverReachesTheListAndGivesItsElementBack)
{
    // One good object comes first, so the pool has already served an element when its free count
    // is taken, and a failed object that slipped into the list would make the count 2.
    ASSERT_NE(nullptr, Make());
    const s32 freeBefore = m_Collection.GetPoolFreeCount();
    for (const char* text : {"fail setup", "fail start"})
    {
        SCOPED_TRACE(text);
        s_Events.clear();
        EXPECT_EQ(nullptr, Make(text));
        EXPECT_EQ(1u, m_Collection.GetObjectCount());
        EXPECT_EQ(freeBefore, m_Collection.GetPoolFreeCount());
        // Linking comes after a successful Start, so a failed object has had no link and needs no
        // unlink.
        EXPECT_EQ(0, s_Events["linked"]);
        EXPECT_EQ(1, s_Events["destroyed"]);
        EXPECT_EQ(1, s_Events["shut down"]);
    }
    EXPECT_EQ(0u, m_Log.Count(oxLogType_ASSERT)); // each undone by its own state
}

TEST_F(ObjectCollection, RemoveKeepsTheOthersInOrderAndAnswersFalseForWhatItDoesNotHold)
{
    CountedObject* first = Make();
    CountedObject* second = Make();
    CountedObject* third = Make();
    EXPECT_EQ(3, s_Events["linked"]);
    EXPECT_TRUE(m_Collection.Remove(first));
    // The order is part of the rule: filling the gap with the last object would give third, second
    // here.
    EXPECT_EQ((oxVector<doObject*>{second, third}), m_Collection.GetObjects());
    EXPECT_EQ(1, s_Events["unlinked"]);
    EXPECT_EQ(1, s_Events["stopped"]);
    EXPECT_EQ(1, s_Events["shut down"]);
    EXPECT_EQ(1, s_Events["destroyed"]);
    // The pointer dangles by now, so Remove has to decide by the address alone and must not read
    // through it.
    EXPECT_FALSE(m_Collection.Remove(first));
    OtherObject stranger;
    EXPECT_FALSE(m_Collection.Remove(&stranger));
    EXPECT_FALSE(m_Collection.Remove(nullptr));
    EXPECT_TRUE(m_Collection.Remove(third));
    EXPECT_EQ((oxVector<doObject*>{second}), m_Collection.GetObjects());
    EXPECT_EQ(2, s_Events["destroyed"]);
}

TEST_F(ObjectCollection, DestroyStepsDownAndFreesEveryObjectBeforeThePoolGoes)
{
    Make();
    Make();
    // Shutdown leaves the freeing to be done by Destroy at the latest; the counts below cover both
    // calls together. Each must be exactly 2, so no object is skipped and none is stepped down
    // twice.
    m_Collection.Shutdown();
    EXPECT_TRUE(m_Collection.Destroy());
    EXPECT_EQ(2, s_Events["unlinked"]);
    EXPECT_EQ(2, s_Events["stopped"]);
    EXPECT_EQ(2, s_Events["shut down"]);
    EXPECT_EQ(2, s_Events["destroyed"]);
    EXPECT_EQ(nullptr, m_Collection.GetPool());
    EXPECT_EQ(0u, m_Collection.GetObjectCount());
    EXPECT_EQ(clSimpleton::EState_INSTANCE, m_Collection.GetInternalState());
}

TEST_F(ObjectCollection, OneCollectionPerTypeAndASecondIsReported)
{
    EXPECT_EQ(&m_Collection, CountedCollection::s_GetInstance());
    // Passing true allows for a missing collection: the answer is null and nothing is reported.
    // Without it, the same null comes with an assertion, so the count goes from 0 to 1.
    EXPECT_EQ(nullptr, doTObjectCollection<OtherObject>::s_GetInstance(true));
    EXPECT_EQ(0u, m_Log.Count(oxLogType_ASSERT));
    EXPECT_EQ(nullptr, doTObjectCollection<OtherObject>::s_GetInstance());
    EXPECT_EQ(1u, m_Log.Count(oxLogType_ASSERT, "Corruption!"));
    {
        CountedCollection second;
        // The newer collection takes over the shared instance pointer even though its construction
        // is reported.
        EXPECT_EQ(&second, CountedCollection::s_GetInstance());
        EXPECT_EQ(1u, m_Log.CountIf([](const tfRecordingLog::Record& r) {
            return r.m_sModule == "DISPLAY" && r.m_sCondition == "( NULL == ms_pInstance)";
        }));
    }
    // The end of the second collection empties the instance pointer and does not put the first one
    // back: m_Collection is still alive but can no longer be found this way.
    EXPECT_EQ(nullptr, CountedCollection::s_GetInstance(true));
}

namespace
{
// An object whose doObject part does not start its element.
struct Padding
{
    // The virtual destructor adds a table pointer in front of the array: with 8-byte pointers, 8 +
    // 40 = 48 bytes come before the doObject part.
    virtual ~Padding() = default;
    char m_aBytes[40] = {};
};
class OffsetObject : public Padding, public doObject
{};
} // namespace

TEST_F(ObjectCollection, HoldsAgreesWithAStandardSetOverBlocksAndAnswersFalseForAddressesNotHeld)
{
    // Over several pool blocks, objects made and removed in a seeded order: the collection holds
    // exactly what a reference set holds, also asked of removed objects (their elements freed),
    // addresses inside an element and objects of another collection, none of which is read.
    doTObjectCollection<OffsetObject> others;
    ASSERT_TRUE(others.Init());
    ASSERT_TRUE(others.Start());
    doObjectDesc desc;
    desc.m_iScene = 0;
    std::vector<doObject*> strangers;
    for (int i = 0; i < 3; ++i)
        strangers.push_back(others.Create(desc));

    std::vector<CountedObject*> held;
    std::unordered_set<const doObject*> reference;
    std::vector<doObject*> everMade;
    std::mt19937 random(11u);
    // Enough for three full blocks and a part of a fourth: with 100 objects to a block this would
    // be 317.
    const u32 objects = 3 * m_Collection.GetBlockSize() + 17;
    for (u32 step = 0; step < 4 * objects; ++step)
    {
        // Two steps in three add while there is room, a net gain of about one object every three
        // steps. Over 4 * 317 = 1268 steps that is some 420, so the limit of 317 is reached and
        // adding and removing then go on around it.
        if (held.size() < objects && (held.empty() || random() % 3 != 0))
        {
            CountedObject* object = Make();
            ASSERT_NE(nullptr, object);
            held.push_back(object);
            reference.insert(object);
            everMade.push_back(object);
        }
        else
        {
            const size_t at = random() % held.size();
            CountedObject* object = held[at];
            // The last entry fills the gap, which is cheap and harmless: the order of this vector
            // matters only to the random choice, not to the collection.
            held[at] = held.back();
            held.pop_back();
            reference.erase(object);
            ASSERT_TRUE(m_Collection.Remove(object));
            ASSERT_FALSE(m_Collection.Remove(object)); // twice: its element is free now
        }
    }
    EXPECT_GE(m_Collection.GetPool()->GetBlockCount(), 3);
    for (const doObject* object : everMade)
    {
        // A freed element can be used again, so one address may stand in everMade several times,
        // for dead and living objects. The expected answer therefore comes from the reference set
        // and not from the history.
        ASSERT_EQ(reference.count(object) == 1, m_Collection.Holds(object));
        const doObject* inside = reinterpret_cast<const doObject*>(reinterpret_cast<const char*>(object) + 16);
        ASSERT_FALSE(m_Collection.Holds(inside));
    }
    EXPECT_EQ(reference.size(), m_Collection.GetObjectCount());
    for (doObject* stranger : strangers)
    {
        EXPECT_FALSE(m_Collection.Holds(stranger));
        EXPECT_FALSE(m_Collection.Remove(stranger));
        EXPECT_TRUE(others.Holds(stranger)); // its doObject part past the start of its element
    }
    EXPECT_FALSE(others.Holds(everMade.front()));
    EXPECT_TRUE(others.Remove(strangers[1]));
    EXPECT_FALSE(others.Remove(strangers[1]));
    EXPECT_EQ((oxVector<doObject*>{strangers[0], strangers[2]}), others.GetObjects());
    doObject::s_StepDown(others);
    EXPECT_FALSE(others.Holds(strangers[0])); // its pool gone
    EXPECT_EQ(0u, m_Log.Count(oxLogType_ASSERT));
}

TEST(ObjectCollectionEdges, AnAddressIsHeldOnlyInsideABlockOnAnElementsStartWhateverBlockWasFoundLast)
{
    // Two full blocks of objects whose doObject part lies 48 bytes into their element: the first
    // and last object of each block are held, asked in an order that makes each answer come from
    // the other block than the one found before; nothing just outside the blocks, below the
    // object offset or at the top of the address range is, and none of those is read.
    tfRecordingLog log;
    doTObjectCollection<OffsetObject> collection;
    ASSERT_TRUE(collection.Init());
    ASSERT_TRUE(collection.Start());
    doObjectDesc desc;
    desc.m_iScene = 0;
    const u32 perBlock = collection.GetBlockSize();
    // Exactly two blocks' worth, so the last element of each block is in use and the address after
    // it is the first one that must be refused.
    for (u32 i = 0; i < 2 * perBlock; ++i)
        ASSERT_NE(nullptr, collection.Create(desc));
    const oxMemoryPool* pool = collection.GetPool();
    ASSERT_EQ(2, pool->GetBlockCount());
    // Casting a null pointer to a base gives null again, whatever the offset, so a made-up address
    // of 256 is cast instead and taken off afterwards.
    const uintptr_t offset = (uintptr_t) static_cast<doObject*>(reinterpret_cast<OffsetObject*>(256)) - 256;
    ASSERT_EQ(sizeof(Padding), offset);
    const uintptr_t size = pool->GetElementSize();
    uintptr_t lowest = UINTPTR_MAX;
    uintptr_t highest = 0;
    std::vector<uintptr_t> held;
    for (s32 b = 0; b < 2; ++b)
    {
        const uintptr_t begin = (uintptr_t)pool->GetBlock(b);
        // Blocks may lie in any order in memory, so both ends are searched for and not taken from
        // the first and last block.
        lowest = std::min(lowest, begin);
        highest = std::max(highest, begin + perBlock * size);
        held.push_back(begin + offset);
        held.push_back(begin + (perBlock - 1) * size + offset);
    }
    const auto at = [](uintptr_t address) { return reinterpret_cast<const doObject*>(address); };
    // Entries 0 and 1 are the first and last object of one block, 2 and 3 those of the other. The
    // order 0, 2, 1, 3, 0, 3 changes block at every step.
    for (size_t i : {0u, 2u, 1u, 3u, 0u, 3u})
        EXPECT_TRUE(collection.Holds(at(held[i]))) << i;
    // In order: one element before the lowest block, one past the end of the highest, an element's
    // start without the offset, and 16 bytes short of a doObject part. Then come 8 and 0, where
    // taking off the offset of 48 would wrap below zero, and two addresses at the top of the
    // range, where adding to them could wrap past it.
    const uintptr_t notHeld[] = {lowest + offset - size, highest + offset,        lowest, lowest + offset - 16, 8, 0,
                                 UINTPTR_MAX - 15,       UINTPTR_MAX - offset + 1};
    for (const uintptr_t address : notHeld)
    {
        // Entries 0 and 3 lie in different blocks, so each bad address is asked once after either
        // block.
        for (size_t i : {0u, 3u})
        {
            ASSERT_TRUE(collection.Holds(at(held[i]))); // that block found last
            EXPECT_FALSE(collection.Holds(at(address))) << std::hex << address;
            EXPECT_FALSE(collection.Remove(const_cast<doObject*>(at(address)))) << std::hex << address;
        }
    }
    EXPECT_EQ(2 * perBlock, collection.GetObjectCount());
    doObject::s_StepDown(collection);
    EXPECT_EQ(0u, log.Count(oxLogType_ASSERT));
}
