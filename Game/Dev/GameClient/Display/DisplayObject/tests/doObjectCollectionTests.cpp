// Display objects and their collections: the object's base answers, the display state of a
// graphic node, the owner record, and a collection's pool, list and life cycle with objects that
// count what happens to them.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <unordered_set>
#include <vector>

#include "TestSupport/tfRecordingLog.h"
#include "TestSupport/tfStringTable.h"
#include "doObjectDesc.h"
#include "doObjectManager.h"
#include "doObjectSet.h"
#include "dsNodeUserData.h"
#include "dsSceneManager.h"
#include "gsSceneGridObject.h"
#include "mmAABB.h"
#include "mpColor.h"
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
    ~CountedObject() override { ++s_Events["destroyed"]; }
    bool Setup(const doObjectDesc& desc) override
    {
        ++s_Events["setup"];
        const bool result = doObject::Setup(desc);
        m_bFailStart = desc.m_strText == "fail start";
        return result && desc.m_strText != "fail setup";
    }
    bool Start() override { return doObject::Start() && !m_bFailStart; }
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

class OtherObject : public doObject
{};

typedef doTObjectCollection<CountedObject> CountedCollection;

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
        doObject::s_StepDown(m_Collection);
        s_Events.clear();
    }
    CountedObject* Make(const char* text = "")
    {
        doObjectDesc desc;
        desc.m_iScene = 0;
        desc.m_strText = text;
        return m_Collection.Create(desc);
    }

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
    EXPECT_EQ(nullptr, desc.GetProperty("text"));
}

TEST(DisplayObject, HighlightAndWornLookLiveOnTheGraphicNodeOnly)
{
    tfRecordingLog log;
    EXPECT_FALSE(doObject::s_IsHighlighted(sgNodePtr()));
    EXPECT_FALSE(doObject::s_IsDeteriorated(sgNodePtr()));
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
    int owner = 0;
    record.SetOwner(dsNodeUserData::eOwner_COMPONENT, &owner);
    record.Register(sgNode::s_Create());
    EXPECT_FALSE(record.GetGridObject());
    sgNodePtr graphic(sgGraphic::s_Create());
    record.Register(graphic);
    ASSERT_TRUE(record.GetGridObject());
    EXPECT_EQ(graphic, record.GetGridObject()->GetNode());
    EXPECT_EQ(0u, record.GetGridObject()->GetFlags());
    const std::weak_ptr<gsSceneGridObject> first = record.GetGridObject();
    record.Register(graphic);
    EXPECT_TRUE(first.expired()); // the old one dropped
    EXPECT_EQ(&owner, record.GetComponent());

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
    CountedObject* object = m_Collection.Create(desc);
    ASSERT_NE(nullptr, object);
    EXPECT_EQ(sbESceneType_BUILDINGEDITOR, desc.m_iScene);
    EXPECT_EQ(sbESceneType_BUILDINGEDITOR, object->GetSceneIndex());
    desc.m_iScene = 1;
    EXPECT_EQ(1, m_Collection.Create(desc)->GetSceneIndex());
    scenes.Stop();
    scenes.Exit();
}

TEST_F(ObjectCollection, FailedSetupOrStartNeverReachesTheListAndGivesItsElementBack)
{
    ASSERT_NE(nullptr, Make());
    const s32 freeBefore = m_Collection.GetPoolFreeCount();
    for (const char* text : {"fail setup", "fail start"})
    {
        SCOPED_TRACE(text);
        s_Events.clear();
        EXPECT_EQ(nullptr, Make(text));
        EXPECT_EQ(1u, m_Collection.GetObjectCount());
        EXPECT_EQ(freeBefore, m_Collection.GetPoolFreeCount());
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
    EXPECT_EQ((oxVector<doObject*>{second, third}), m_Collection.GetObjects());
    EXPECT_EQ(1, s_Events["unlinked"]);
    EXPECT_EQ(1, s_Events["stopped"]);
    EXPECT_EQ(1, s_Events["shut down"]);
    EXPECT_EQ(1, s_Events["destroyed"]);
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
    EXPECT_EQ(nullptr, doTObjectCollection<OtherObject>::s_GetInstance(true));
    EXPECT_EQ(0u, m_Log.Count(oxLogType_ASSERT));
    EXPECT_EQ(nullptr, doTObjectCollection<OtherObject>::s_GetInstance());
    EXPECT_EQ(1u, m_Log.Count(oxLogType_ASSERT, "Corruption!"));
    {
        CountedCollection second;
        EXPECT_EQ(&second, CountedCollection::s_GetInstance());
        EXPECT_EQ(1u, m_Log.CountIf([](const tfRecordingLog::Record& r) {
            return r.m_sModule == "DISPLAY" && r.m_sCondition == "( NULL == ms_pInstance)";
        }));
    }
    EXPECT_EQ(nullptr, CountedCollection::s_GetInstance(true));
}

TEST(ObjectCollectionSet, HeldSetAgreesWithAStandardSetThroughGrowthAndDeletions)
{
    // Addresses 16 bytes apart, as the pool hands them out, so that many share home slots.
    std::vector<char> space(16 * 4096);
    std::unordered_set<const void*> reference;
    doObjectSet set;
    std::mt19937 random(7u);
    for (u32 step = 0; step < 40000; ++step)
    {
        const void* p = &space[16 * (random() % 4096)];
        if (random() % 3)
        {
            EXPECT_EQ(reference.insert(p).second, set.Insert(p));
        }
        else
        {
            EXPECT_EQ(reference.erase(p) == 1, set.Erase(p));
        }
        if (step % 997 != 0)
            continue;
        for (u32 i = 0; i < 4096; ++i)
        {
            ASSERT_EQ(reference.count(&space[16 * i]) == 1, set.Contains(&space[16 * i])) << step << " " << i;
        }
    }
    EXPECT_EQ(reference.size(), set.Size());
    EXPECT_FALSE(set.Contains(nullptr));
    EXPECT_FALSE(set.Insert(nullptr));
}
