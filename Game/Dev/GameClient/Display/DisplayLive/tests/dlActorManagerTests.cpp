// The live actor display manager: its five actor collections behind the built-in ones, a
// failed base Init, a second manager; and the manager's entries that create and destroy objects
// through the collections.
#include <gtest/gtest.h>

#include <typeinfo>
#include <vector>

#include "TestSupport/tfRecordingLog.h"
#include "TestSupport/tfStringTable.h"
#include "cmNameRegistry.h"
#include "dlActorCollection.h"
#include "dlActorManager.h"

namespace
{
// Makes the base step of Init fail, to show that Init then returns false and creates no collection
// at all.
class FailingBase : public dlActorManager
{
protected:
    bool InitBase() override { return false; }
};

// A type without a collection of its own in a fresh manager, so creating the first one has to add
// a collection.
class Plain : public doObject
{};

// A prop display that loads no model.
class NodeLessProp : public dlStatic
{
public:
    // Calls doObject's Setup directly, passing over dlStatic's, so the object is set up without a
    // model file.
    bool Setup(const doObjectDesc& desc) override { return doObject::Setup(desc); }
};

class ActorDisplay : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The string table comes before the registry set. The tests' managers are locals, gone
        // before TearDown releases the registries.
        tfEnsureStringTable();
        m_pRegistry = std::make_unique<cmRegistrySet>();
    }
    void TearDown() override { m_pRegistry.reset(); }

    tfRecordingLog m_Log;
    std::unique_ptr<cmRegistrySet> m_pRegistry;
};

// Gives the collections' dynamic types in list order, or an empty list when the manager has none;
// typeid on the dereferenced pointer yields the derived class.
std::vector<const std::type_info*> Types(const doObjectManager& manager)
{
    std::vector<const std::type_info*> types;
    if (manager.GetCollections())
        for (doObjectCollection* c : *manager.GetCollections())
            types.push_back(&typeid(*c));
    return types;
}
} // namespace

TEST_F(ActorDisplay, InitEndsTheListWithTheFiveActorCollectionsInOrder)
{
    dlActorManager manager;
    EXPECT_EQ(std::string("doObjectManager"), manager.GetName().c_str());
    ASSERT_TRUE(manager.Init());
    const std::vector<const std::type_info*> types = Types(manager);
    // Must stop the test when it fails: with fewer than five entries, the unsigned size() - 5 + i
    // below could wrap round. With eight entries it reads indices 3 to 7.
    ASSERT_GE(types.size(), 5u);
    const std::type_info* expected[] = {&typeid(dlGenericActorCollection), &typeid(dlStaticCollection),
                                        &typeid(dlVehicleCollection), &typeid(dlPedestrianCollection),
                                        &typeid(dlAvatarCollection)};
    for (u32 i = 0; i < 5; ++i)
        EXPECT_EQ(*expected[i], *types[types.size() - 5 + i]) << i;
    for (doObjectCollection* c : *manager.GetCollections())
    {
        // Init leaves the collections in stage 1, sharing the manager's node for each of the five
        // scenes.
        EXPECT_EQ(clSimpleton::EState_STAGE1, c->GetInternalState());
        for (s32 scene = 0; scene < 5; ++scene)
            EXPECT_EQ(manager.GetSceneNode(scene), c->GetSceneNode(scene));
    }
    EXPECT_EQ(&typeid(dlStaticCollection), &typeid(*doTObjectCollection<dlStatic>::s_GetInstance()));
    EXPECT_TRUE(manager.Exit());
    // Asked with true, a missing instance comes back as null without an assert in the log, as the
    // count below confirms.
    EXPECT_EQ(nullptr, doTObjectCollection<dlStatic>::s_GetInstance(true));
    EXPECT_EQ(0u, m_Log.Count(oxLogType_ASSERT));
}

TEST_F(ActorDisplay, FailedBaseInitMakesNoCollection)
{
    FailingBase manager;
    EXPECT_FALSE(manager.Init());
    EXPECT_TRUE(Types(manager).empty());
    EXPECT_EQ(nullptr, doTObjectCollection<dlAvatar>::s_GetInstance(true));
}

TEST_F(ActorDisplay, ASecondManagerIsReportedAsCorruption)
{
    dlActorManager first;
    ASSERT_TRUE(first.Init());
    // Drops the first manager's records, so that the count below belongs to the second alone.
    m_Log.Clear();
    {
        dlActorManager second;
        second.Init();
        // At least five, one for each actor collection whose instance the first manager already
        // holds; the built-in collections may add more.
        EXPECT_GE(m_Log.CountIf([](const tfRecordingLog::Record& r) {
            return r.m_iType == oxLogType_ASSERT && r.m_sModule == "DISPLAY" && r.m_sText == "Corruption!" &&
                   r.m_sCondition == "( NULL == ms_pInstance)";
        }),
                  5u);
        // The second manager exits and goes out of scope while the first is still up.
        second.Exit();
    }
    first.Exit();
}

TEST_F(ActorDisplay, ObjectsAreMadeThroughTheirCollectionAndDestroyedWhereverTheyAreHeld)
{
    dlActorManager manager;
    ASSERT_TRUE(manager.Init());
    // Counted before any object is made, so the check below doesn't depend on how many collections
    // are built in.
    const size_t builtIn = Types(manager).size();
    doObjectDesc desc;
    desc.m_iScene = 0;
    Plain* first = manager.CreateObject<Plain>(desc);
    Plain* second = manager.CreateObject<Plain>(desc);
    ASSERT_NE(nullptr, first);
    ASSERT_NE(nullptr, second);
    EXPECT_EQ(builtIn + 1, Types(manager).size()); // one new collection, on the first call only
    EXPECT_EQ(clSimpleton::EState_STAGE2, doTObjectCollection<Plain>::s_GetInstance()->GetInternalState());

    NodeLessProp* prop = manager.CreateObject<NodeLessProp>(desc);
    ASSERT_NE(nullptr, prop);
    // Offered to the base actor collection first, which does not hold it.
    EXPECT_EQ(nullptr, manager.DestroyObject<dlActor>(prop));
    EXPECT_EQ(0u, doTObjectCollection<NodeLessProp>::s_GetInstance()->GetObjectCount());
    EXPECT_EQ(nullptr, manager.DestroyObject(first));
    Plain stranger;
    // An object that no collection holds comes back unchanged and stays the caller's; this one is
    // on the stack and must not be deleted.
    EXPECT_EQ(&stranger, manager.DestroyObject(&stranger));
    // The second Plain is still held here: Reset and Exit must cope with live objects, and Exit
    // also removes the collection added on demand.
    EXPECT_TRUE(manager.Reset(0));
    EXPECT_TRUE(manager.Exit());
    EXPECT_EQ(nullptr, doTObjectCollection<Plain>::s_GetInstance(true));
}
