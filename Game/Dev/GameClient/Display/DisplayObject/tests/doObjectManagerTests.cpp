// The display-object manager: its built-in collections, the frame update gated by the view-state
// notifications, the scene switch moving one root, and the collections' link rules.
#include <gtest/gtest.h>

#include <typeinfo>
#include <vector>

#include "TestSupport/tfRecordingLog.h"
#include "TestSupport/tfStringTable.h"
#include "cglTimerSignal.h"
#include "cmNameRegistry.h"
#include "deObjectBaseCollection.h"
#include "doBuildingCollection.h"
#include "doCityCollection.h"
#include "doFundationCollection.h"
#include "doFurnitureCollection.h"
#include "doGraphNodeCollection.h"
#include "doObjectManager.h"
#include "doPlanetCollection.h"
#include "doTreeCollection.h"
#include "dsSceneManager.h"
#include "sgGraphic.h"
#include "doSceneRoots.h"

namespace
{
// Counts the frames that reach a collection. Update does not call the base, so the count is its
// whole effect.
class CountingCollection : public doTObjectCollection<doObject>
{
public:
    void Update(const cglTimeDesc&) override { ++m_uUpdates; }
    u32 m_uUpdates = 0;
};

// An object with a node of its own, for the link rules.
class NodeObject : public doObject
{
public:
    sgNodePtr GetNodePtr() const override { return m_pNode; }
    sgNodePtr m_pNode = sgNode::s_Create();
    // -2 means no override, so the object answers with the scene from its description. Other
    // values, -3 and 5 among them, are passed on as they are, which lets a test present a scene
    // that is out of range.
    s32 m_iSceneOverride = -2;
    s32 GetSceneIndex() const override { return m_iSceneOverride == -2 ? doObject::GetSceneIndex() : m_iSceneOverride; }
};

class DisplayObjectManager : public ::testing::Test
{
protected:
    // The string table and the registry come before the manager, and TearDown lets go of the
    // registry after it. The manager is left at Init: a test that needs frames calls Ignite with
    // m_Context itself.
    void SetUp() override
    {
        tfEnsureStringTable();
        m_pRegistry = std::make_unique<cmRegistrySet>();
        m_Context.m_pFirstSignal = &m_Signal;
        m_pManager = std::make_unique<doObjectManager>();
        ASSERT_TRUE(m_pManager->Init());
    }
    void TearDown() override
    {
        m_pManager->Exit();
        m_pManager.reset();
        EXPECT_FALSE(doSceneRoots::s_GetSceneNode(0)) << "the roots go with the manager";
        m_pRegistry.reset();
    }
    // Fires the timer signal once with a default time. It reaches the manager only after Ignite
    // was given the context that points to this signal.
    void Frame() { m_Signal.GetSignal()(cglTimeDesc()); }

    tfRecordingLog m_Log;
    std::unique_ptr<cmRegistrySet> m_pRegistry;
    cglTimerSignal m_Signal;
    cmIgniteContext m_Context;
    // Made once the string table exists (its name is an interned string).
    std::unique_ptr<doObjectManager> m_pManager;
};
} // namespace

TEST_F(DisplayObjectManager, InitMakesTheEightCollectionsInOrderOverFiveRoots)
{
    // The order is checked as well as the set. typeid on the dereferenced pointer gives the type
    // of the actual collection, not of the base class in the list.
    const std::type_info* expected[] = {&typeid(doTreeCollection),       &typeid(doFurnitureCollection),
                                        &typeid(doBuildingCollection),   &typeid(doGraphNodeCollection),
                                        &typeid(doPlanetCollection),     &typeid(doCityCollection),
                                        &typeid(deObjectBaseCollection), &typeid(doFundationCollection)};
    ASSERT_EQ(8u, m_pManager->GetCollections()->size());
    for (u32 i = 0; i < 8; ++i)
        EXPECT_EQ(*expected[i], typeid(*(*m_pManager->GetCollections())[i])) << i;
    // Room for eight more collections before the list has to move its storage.
    EXPECT_GE(m_pManager->GetCollections()->capacity(), 16u);
    for (s32 i = 0; i < 5; ++i)
    {
        ASSERT_TRUE(m_pManager->GetSceneNode(i));
        EXPECT_EQ(nullptr, m_pManager->GetSceneNode(i)->GetParent());
        // The collections, below the manager, read the same roots.
        EXPECT_EQ(m_pManager->GetSceneNode(i), doSceneRoots::s_GetSceneNode(i)) << i;
    }
    // The valid indices are 0 to 4. One outside gives an empty pointer, both from the manager and
    // from the roots themselves.
    EXPECT_FALSE(m_pManager->GetSceneNode(5));
    EXPECT_FALSE(doSceneRoots::s_GetSceneNode(5));
    EXPECT_FALSE(doSceneRoots::s_GetSceneNode(-1));
    // There is no current scene until a scene notification arrives; Init does not choose scene 0.
    EXPECT_FALSE(m_pManager->GetCurrentSceneNode());
    EXPECT_TRUE(m_pManager->Reset(0)); // nothing to drop
}

TEST_F(DisplayObjectManager, FramesUpdateNothingBeforeTheFirstViewStateOrDuringAChange)
{
    // Goes through its own Init before it is handed over, and is not deleted here once the manager
    // has it.
    CountingCollection* counting = OX_NEW(10) CountingCollection();
    ASSERT_TRUE(counting->Init());
    m_pManager->AddCollection(counting);
    ASSERT_TRUE(m_pManager->Ignite(m_Context));
    // The signal is connected by now, but no view state has been announced, so the frame passes
    // without an update.
    Frame();
    EXPECT_EQ(0u, counting->m_uUpdates);
    struct Step
    {
        s32 type;
        u32 updates; // after one frame
    };
    // Type 1 holds the updates back, types 2 and 3 let them run. The total goes 1, stays at 1 for
    // two frames, then 2 and 3. A single 2 is enough after two 1s, so the holds are not counted.
    const Step steps[] = {{2, 1}, {1, 1}, {1, 1}, {2, 2}, {3, 3}};
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.type);
        m_pManager->OnNotify(step.type, 0, nullptr);
        Frame();
        EXPECT_EQ(step.updates, counting->m_uUpdates);
    }
    EXPECT_EQ(0u, m_Log.Count(oxLogType_ASSERT));
}

TEST_F(DisplayObjectManager, ViewStateNotificationsBeforeIgniteAreReported)
{
    // The manager has been through Init only, so the connection that Ignite makes is not there yet
    // and the notification raises exactly one assertion.
    m_pManager->OnNotify(1, 0, nullptr);
    EXPECT_EQ(1u, m_Log.CountIf([](const tfRecordingLog::Record& r) {
        return r.m_iType == oxLogType_ASSERT && r.m_sModule == "DISPLAY" &&
               r.m_sCondition == "m_oProcessConnection.connected()";
    }));
}

TEST_F(DisplayObjectManager, SceneSwitchMovesOneRootAndNeverTwice)
{
    dsSceneManager scenes;
    ASSERT_TRUE(scenes.Init());
    ASSERT_TRUE(scenes.Ignite(cmIgniteContext()));
    const sgNodePtr gameRoot = scenes.GetScene(0)->GetRoot();
    // Counts how often the child stands under the parent instead of merely finding it, so a root
    // added twice would show as 2.
    auto held = [](const sgNodePtr& parent, const sgNodePtr& child) {
        u32 n = 0;
        for (u32 i = 0; i < parent->GetNbChild(); ++i)
            n += parent->GetChild(i) == child;
        return n;
    };
    // Type 7 carries the new scene index as its parameter. Sending it twice for the same scene
    // must leave a single entry.
    m_pManager->OnNotify(7, 0, nullptr);
    m_pManager->OnNotify(7, 0, nullptr);
    EXPECT_EQ(1u, held(gameRoot, m_pManager->GetSceneNode(0)));
    // The switch takes the root of scene 0 out of the game scene and hangs the root of scene 2
    // under its own scene.
    m_pManager->OnNotify(7, 2, nullptr);
    EXPECT_EQ(0u, held(gameRoot, m_pManager->GetSceneNode(0)));
    EXPECT_EQ(scenes.GetScene(2)->GetRoot().Get(), m_pManager->GetSceneNode(2)->GetParent());

    // Index 5 is one past the last root: the error is logged and scene 2 stays current.
    m_pManager->OnNotify(7, 5, nullptr);
    EXPECT_EQ(1u, m_Log.Count(oxLogType_ERROR_BUILD, "[dlObjectManager] scene index is out of range (5)"));
    EXPECT_EQ(m_pManager->GetSceneNode(2), m_pManager->GetCurrentSceneNode());

    // Without the scenes of the scene manager the old root goes and the new one hangs nowhere.
    scenes.Stop();
    m_pManager->OnNotify(7, 3, nullptr);
    EXPECT_EQ(nullptr, m_pManager->GetSceneNode(2)->GetParent());
    EXPECT_EQ(nullptr, m_pManager->GetSceneNode(3)->GetParent());
    // The current scene changes even though its root found no parent.
    EXPECT_EQ(m_pManager->GetSceneNode(3), m_pManager->GetCurrentSceneNode());
    scenes.Exit();
}

TEST_F(DisplayObjectManager, EveryNotificationReachesEveryCollection)
{
    struct Listening : public doTObjectCollection<NodeObject>
    {
        // Packs type and parameter into one number, so 7 with 9 becomes 709 and 42 with 1 becomes
        // 4201, and the vector shows the order of arrival too.
        void OnNotify(s32 type, s32 param, void*) override { m_vHeard.push_back(type * 100 + param); }
        std::vector<s32> m_vHeard;
    };
    Listening* listening = OX_NEW(10) Listening();
    ASSERT_TRUE(listening->Init());
    m_pManager->AddCollection(listening);
    m_pManager->OnNotify(7, 9, nullptr); // out of range, still passed on
    m_pManager->OnNotify(42, 1, nullptr);
    EXPECT_EQ((std::vector<s32>{709, 4201}), listening->m_vHeard);
}

TEST(ObjectCollections, LinkRulesOfTheContainerAndTreeCollections)
{
    tfEnsureStringTable();
    tfRecordingLog log;
    cmRegistrySet registry;
    // Needed for its scene roots and for the built-in collections, which are then found through
    // their shared instances.
    doObjectManager manager;
    ASSERT_TRUE(manager.Init());
    struct Row
    {
        const char* name;
        doObjectCollection* collection;
        s32 scene;
        bool attached;
        const char* report; // an assertion text, or null
    };
    doObjectCollection* buildings = doTObjectCollection<doBuilding>::s_GetInstance();
    doObjectCollection* trees = doTObjectCollection<doTree>::s_GetInstance();
    doObjectCollection* cities = doTObjectCollection<doCity>::s_GetInstance();
    // Scenes 2 and 4 are in range and attach. For 5 and -3 the building collection reports and
    // leaves the node alone. The tree collection leaves it alone even for a valid scene, and
    // without a report.
    const Row rows[] = {
        {"building, scene 2", buildings, 2, true, nullptr},
        {"building, scene 5", buildings, 5, false, "[doBuildingCollection] Link : scene index is out of range (5)"},
        {"building, scene -3", buildings, -3, false, "[doBuildingCollection] Link : scene index is out of range (-3)"},
        {"tree, scene 1", trees, 1, false, nullptr},
        {"city, scene 4", cities, 4, true, nullptr},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        log.Clear();
        NodeObject object;
        object.m_iSceneOverride = row.scene;
        // The node gets a parent beforehand, so a link that moves it can be told from one that
        // leaves it where it was.
        sgNodePtr before = sgNode::s_Create();
        before->AddChild(object.m_pNode);
        const sgNodePtr container = row.scene >= 0 && row.scene < 5 ? manager.GetSceneNode(row.scene) : sgNodePtr();
        // With another child already in the container, being the last child means that the node
        // was added at the end.
        const sgNodePtr sibling = sgNode::s_Create();
        if (container)
            container->AddChild(sibling);
        row.collection->Link(&object);
        if (row.attached)
        {
            EXPECT_EQ(container.Get(), object.m_pNode->GetParent());
            EXPECT_EQ(object.m_pNode, container->GetChild(container->GetNbChild() - 1)); // the last child
        }
        else
            EXPECT_EQ(before.Get(), object.m_pNode->GetParent()); // where it was
        EXPECT_EQ(row.report ? 1u : 0u, log.Count(oxLogType_ASSERT));
        if (row.report)
        {
            EXPECT_EQ(1u, log.Count(oxLogType_ASSERT, row.report));
        }
        // Unlink detaches the node from whatever parent it has, so this also holds for the rows
        // where Link did nothing and the parent is still the earlier one.
        row.collection->Unlink(&object);
        EXPECT_EQ(nullptr, object.m_pNode->GetParent());
        // The container is a root of the manager that outlives this row, so the extra child is
        // taken out again.
        if (container)
            sibling->DetachFromParent();
    }

    // An object without a node: nothing happens and nothing is reported.
    log.Clear();
    // A plain doObject brings no node of its own. That is accepted in silence, unlike the null
    // object below, which is reported.
    doObject bare;
    doObjectCollection* furniture = doTObjectCollection<doFurniture>::s_GetInstance();
    furniture->Link(&bare);
    furniture->Unlink(&bare);
    EXPECT_EQ(0u, log.Count(oxLogType_ASSERT));
    furniture->Link(nullptr);
    EXPECT_EQ(1u, log.Count(oxLogType_ASSERT, "[doFurnitureCollection] NULL pointer."));
    manager.Exit();
}

TEST(ObjectCollections, ObjectsNeverMoveWhenThePoolAddsABlock)
{
    tfEnsureStringTable();
    doTObjectCollection<NodeObject> collection;
    ASSERT_TRUE(collection.Init());
    ASSERT_TRUE(collection.Start());
    doObjectDesc desc;
    desc.m_iScene = 0;
    NodeObject* first = collection.Create(desc);
    const sgNodePtr firstNode = first->m_pNode;
    // Counts from 1 because the first object exists already, 1001 in all. Two blocks for that many
    // means that the last objects did not fit beside the first.
    for (u32 i = 1; i < 1001; ++i)
        ASSERT_NE(nullptr, collection.Create(desc));
    EXPECT_EQ(2, collection.GetPool()->GetBlockCount());
    EXPECT_EQ(first, collection.GetObjects().front());
    EXPECT_EQ(firstNode, first->m_pNode); // still the same object in the same place
    EXPECT_EQ(1001u, collection.GetObjectCount());
    collection.Shutdown();
    collection.Destroy();
}

TEST_F(DisplayObjectManager, ANewTypeGetsOneCollectionOnItsFirstObjectOnly)
{
    const size_t builtIn = m_pManager->GetCollections()->size();
    doObjectDesc desc;
    desc.m_iScene = 1;
    // The first object of a type brings its collection into being and the second finds it there,
    // so the list grows by one and not by two.
    NodeObject* first = m_pManager->CreateObject<NodeObject>(desc);
    NodeObject* second = m_pManager->CreateObject<NodeObject>(desc);
    ASSERT_NE(nullptr, first);
    ASSERT_NE(nullptr, second);
    EXPECT_EQ(builtIn + 1, m_pManager->GetCollections()->size());
    doTObjectCollection<NodeObject>* collection = doTObjectCollection<NodeObject>::s_GetInstance();
    EXPECT_EQ(collection, m_pManager->GetCollections()->back());
    // The new collection is taken all the way to STAGE2 by the request, although the manager
    // itself has not been through Ignite here.
    EXPECT_EQ(clSimpleton::EState_STAGE2, collection->GetInternalState());
    EXPECT_EQ(2u, collection->GetObjectCount());
    // The answer is null once the object is destroyed, and the pointer itself when no collection
    // holds it, so a caller can store the result back in its own pointer.
    EXPECT_EQ(nullptr, m_pManager->DestroyObject(first));
    NodeObject stranger;
    EXPECT_EQ(&stranger, m_pManager->DestroyObject(&stranger)); // held by no collection
    EXPECT_EQ(1u, collection->GetObjectCount());
}
