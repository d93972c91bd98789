// Actor attachments and the actors' display objects, on the display tests' started display over
// the headless engine: the prototype's attachment entries read from and registered for a file,
// the run-time child lists, carrying children at a bone of the display node, visibility and
// opacity down the tree, the display object each class takes from its own collection, and the
// segment test used for picking.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../../../Display/DisplayLive/tests/dlActorTestWorld.h"
#include "dlPawn.h"
#include "dlPedestrian.h"
#include "dlStatic.h"
#include "dlVehicle.h"
#include "dsNodeUserData.h"
#include "lsnActor.h"
#include "lsnActorPawn.h"
#include "lsnActorPedestrian.h"
#include "lsnActorStatic.h"
#include "lsnActorVehicle.h"
#include "lsnActorWayPoint.h"
#include "lsnFactory.h"
#include "lsnPrototype.h"
#include "lsnPrototypeAttachements.h"
#include "mmAABB.h"
#include "mmPrimitives.h"
#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "oxXML.h"
#include "sgGraphic.h"
#include "sgRenderContext.h"

namespace
{
// One "attachementNN" element of an ".actor" file.
std::string Entry(const char* index, const char* prototype, const char* extra = "")
{
    return std::string("<attachement") + index + "><prototypeDefinition>" + prototype + "</prototypeDefinition>" +
           extra + "</attachement" + index + ">";
}

std::string File(const std::string& entries)
{
    return "<actor><class>STATIC</class><attachements>" + entries + "</attachements></actor>";
}

std::vector<std::string> Prototypes(const lsnPrototypeAttachements& list)
{
    std::vector<std::string> out;
    for (u32 i = 0; i < list.GetCount(); ++i)
        out.push_back(list.GetAttachment(i)->m_sPrototypeDefinition.c_str());
    return out;
}

// The actors made here are stepped down and deleted as the factory's handles are.
lsnActorPtr Handle(lsnActor* actor) { return lsnActorPtr(actor, &lsnFactory::DestroyActor); }

class ActorAttachments : public dlActorWorld
{
protected:
    void SetUp() override
    {
        dlActorWorld::SetUp();
        if (HasFatalFailure())
            return;
        // The entries' property set registers with the property manager, as in the game.
        m_bOwnsPropertyManager = !mpPropertyManager::s_GetInstance();
        if (m_bOwnsPropertyManager)
            mpPropertyManager::Create(false);
        mpPropertyManager::s_GetInstance()->RegisterTypes();
        lsnActor::s_CreateTransformActors(16);
        m_Log.Clear();
    }
    void TearDown() override
    {
        lsnActor::s_DestroyTransformActors();
        if (m_bOwnsPropertyManager)
            mpPropertyManager::Destroy();
        dlActorWorld::TearDown();
    }
    bool m_bOwnsPropertyManager = false;

    template <class P>
    static std::shared_ptr<P> Prototype(const char* model, bool pickable = true)
    {
        auto prototype = std::make_shared<P>();
        prototype->GetDisplayDesc().m_strResourceFile = model;
        prototype->GetDisplayDesc().m_strPlaceholderFile = model;
        prototype->GetDisplayDesc().m_iScene = 0;
        prototype->SetPickable(pickable);
        return prototype;
    }
    // An actor of class A made from the prototype and started.
    template <class A>
    static lsnActorPtr Spawn(const lsnPrototypePtr& prototype)
    {
        lsnActorPtr actor = Handle(new A());
        actor->SetPrototype(prototype);
        EXPECT_TRUE(actor->Init());
        EXPECT_TRUE(actor->Start());
        return actor;
    }
    lsnActorPtr Prop() { return Spawn<lsnActorStatic>(Prototype<lsnPrototype_Static>("models/prop.sgbin")); }
    static sgGraphic& GraphicOf(const lsnActorPtr& actor) { return static_cast<sgGraphic&>(*actor->GetNode()); }
};

class ActorSegment : public ActorAttachments
{};
} // namespace

// Reading stops at the fifth index missing in a row; entries without a prototype are dropped.
TEST_F(ActorAttachments, ReadingBridgesFourMissingIndicesAndDropsEntriesWithoutPrototype)
{
    const struct
    {
        const char* m_szName;
        std::string m_sFile;
        std::vector<std::string> m_vExpected;
    } rows[] = {
        {"00, 03 and 09",
         File(Entry("00", "a.actor") + Entry("03", "b.actor") + Entry("09", "c.actor")),
         {"a.actor", "b.actor"}},
        {"05 only", File(Entry("05", "a.actor")), {}},
        {"04 after 00 is bridged", File(Entry("00", "a.actor") + Entry("04", "b.actor")), {"a.actor", "b.actor"}},
        {"00 without prototype",
         File("<attachement00><bone>hand</bone></attachement00>" + Entry("01", "b.actor")),
         {"b.actor"}},
        {"names without case",
         File("<ATTACHEMENT00><PROTOTYPEDEFINITION>a.actor</PROTOTYPEDEFINITION></ATTACHEMENT00>"),
         {"a.actor"}},
        {"no attachements", "<actor><class>STATIC</class></actor>", {}},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_szName);
        oxXML document;
        ASSERT_TRUE(document.Parse(row.m_sFile.c_str()));
        lsnPrototype_Static prototype;
        prototype.ReadAttachments(document);
        EXPECT_EQ(row.m_vExpected, Prototypes(prototype));
    }
    EXPECT_EQ(0u, Reports());
}

TEST_F(ActorAttachments, AnEntryReadsItsBoneMotionAndAutoFlag)
{
    oxXML document;
    ASSERT_TRUE(document.Parse(File(Entry("00", "cart.actor",
                                          "<bone>Bip01 Hand</bone><motion>wave</motion>"
                                          "<auto>0</auto>") +
                                    Entry("01", "lamp.actor"))
                                   .c_str()));
    lsnPrototype_Static prototype;
    prototype.ReadAttachments(document);
    ASSERT_EQ(2u, prototype.GetCount());
    const lsnPrototypeAttachementEx* first = prototype.GetAttachment(0);
    EXPECT_STREQ("Bip01 Hand", first->m_sBone.c_str());
    EXPECT_STREQ("wave", first->m_sMotion.c_str());
    EXPECT_FALSE(first->m_bAuto);
    EXPECT_TRUE(first->m_bValid);
    const lsnPrototypeAttachementEx* second = prototype.GetAttachment(1);
    EXPECT_TRUE(second->m_sBone.IsEmpty());
    EXPECT_TRUE(second->m_bAuto); // the default
    EXPECT_EQ(nullptr, prototype.GetAttachment(2));
    // A copy of the entry list holds copies of the entries.
    const lsnPrototypeAttachements copy(prototype);
    EXPECT_EQ(Prototypes(prototype), Prototypes(copy));
    EXPECT_NE(prototype.GetAttachment(0), copy.GetAttachment(0));
}

// Registered with blanks, one entry shows three slots; the blank two are not kept by a new read
// of what the set writes.
TEST_F(ActorAttachments, RegisteringWithBlanksExposesTwoFreeSlotsThatAReadDoesNotKeep)
{
    oxXML document;
    ASSERT_TRUE(document.Parse(File(Entry("00", "cart.actor", "<bone>hook</bone>")).c_str()));
    lsnPrototype_Static prototype;
    prototype.ReadAttachments(document);
    mpPropertyTree set;
    prototype.RegisterAttachments(&set, true);
    EXPECT_EQ(3u, prototype.GetCount());
    for (const char* path : {"actor/attachements/attachement00/prototypeDefinition",
                             "actor/attachements/attachement01/bone", "actor/attachements/attachement02/auto"})
        EXPECT_NE(nullptr, set.FindByPath(path)) << path;
    EXPECT_EQ(nullptr, set.FindByPath("actor/attachements/attachement03"));

    oxXML written;
    ASSERT_TRUE(written.Parse("<file/>"));
    mpIterator iterator;
    set.GetIterator(iterator);
    ASSERT_TRUE(iterator.SerializeXML(written.GetFirstChild(), 2));
    lsnPrototype_Static reread;
    reread.ReadAttachments(*written.GetFirstChild());
    EXPECT_EQ(std::vector<std::string>{"cart.actor"}, Prototypes(reread));
    EXPECT_STREQ("hook", reread.GetAttachment(0)->m_sBone.c_str());

    // Without blanks nothing is added; a null set is reported and registers nothing.
    mpPropertyTree plain;
    reread.RegisterAttachments(&plain, false);
    EXPECT_EQ(1u, reread.GetCount());
    EXPECT_EQ(nullptr, plain.FindByPath("actor/attachements/attachement01"));
    reread.RegisterAttachments(nullptr, true);
    EXPECT_TRUE(m_Log.Has(oxLogType_ASSERT, "[lsnPrototypeAttachements] NULL pointer!", "_pSet"));
    EXPECT_EQ(1u, reread.GetCount());
}

TEST_F(ActorAttachments, TheChildListKeepsItsOrderAndReportsANullChild)
{
    lsnActorAttachements list;
    EXPECT_EQ(0u, list.GetCount());
    const lsnActorPtr first = Handle(new lsnActorStatic()), second = Handle(new lsnActorStatic()),
                      third = Handle(new lsnActorStatic());
    for (const lsnActorPtr& child : {first, second, third})
        list.Add(child);
    list.Remove(second.get());
    ASSERT_EQ(2u, list.GetCount());
    EXPECT_EQ(first, list.Get(0));
    EXPECT_EQ(third, list.Get(1));
    EXPECT_EQ(1, second.use_count()); // released by the list
    list.Remove(nullptr);
    list.Remove(second.get());
    EXPECT_EQ(2u, list.GetCount());
    EXPECT_FALSE(list.Get(2));
    EXPECT_EQ(0u, m_Log.CountAsserts());
    list.Add(lsnActorPtr());
    EXPECT_TRUE(m_Log.Has(oxLogType_ASSERT, "[lsnActorAttachements] NULL pointer!", "!! _ptrChild"));
    EXPECT_EQ(3u, list.GetCount());
}

// A child with a parent moves: the old parent's list lets it go, and its node hangs at the named
// bone of the new parent's display (the root for an empty name), at the identity.
TEST_F(ActorAttachments, AttachMovesAChildAndLinksItsNodeAtTheBone)
{
    const lsnActorPtr first = Prop(), second = Prop(), child = Prop();
    ASSERT_TRUE(first->GetNode() && second->GetNode() && child->GetNode());
    child->SetPosition(P3f(7.0f, 7.0f, 7.0f));
    lsnActor::s_PostProcess(cglTimeDesc());
    first->Attach(child, oxString("sign"));
    EXPECT_EQ(first.get(), child->GetParent());
    ASSERT_EQ(1u, first->GetAttachments().GetCount());
    EXPECT_EQ(child, first->GetAttachments().Get(0));
    EXPECT_EQ(first->GetDisplayObject()->FindAttachNode(oxString("sign")).Get(), child->GetNode()->GetParent());
    EXPECT_NE(first->GetNode().Get(), child->GetNode()->GetParent());
    EXPECT_TRUE(child->GetNode()->GetLocalTransform() == mmTransform());

    second->Attach(child, oxString(""));
    EXPECT_EQ(second.get(), child->GetParent());
    EXPECT_EQ(0u, first->GetAttachments().GetCount());
    ASSERT_EQ(1u, second->GetAttachments().GetCount());
    EXPECT_EQ(second->GetNode().Get(), child->GetNode()->GetParent());

    second->Attach(lsnActorPtr(), oxString("")); // nothing
    EXPECT_EQ(1u, second->GetAttachments().GetCount());
    // Let go, the node goes back under its collection's root.
    child->Detach();
    EXPECT_EQ(nullptr, child->GetParent());
    EXPECT_EQ(0u, second->GetAttachments().GetCount());
    EXPECT_EQ(Collection<dlStatic>().GetSceneNode(sbESceneType_GAME).Get(), child->GetNode()->GetParent());
    EXPECT_EQ(0u, Reports());
}

// An actor cannot carry itself or one of its ancestors: refused, nothing changes.
TEST_F(ActorAttachments, ACycleIsRefused)
{
    const lsnActorPtr top = Prop(), middle = Prop(), bottom = Prop();
    top->Attach(middle, oxString(""));
    middle->Attach(bottom, oxString(""));
    const struct
    {
        const char* m_szName;
        const lsnActorPtr* m_pCarrier;
        const lsnActorPtr* m_pChild;
    } rows[] = {
        {"itself", &top, &top},
        {"its parent", &middle, &top},
        {"its grandparent", &bottom, &top},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_szName);
        m_Log.Clear();
        (*row.m_pCarrier)->Attach(*row.m_pChild, oxString(""));
        EXPECT_EQ(1u, m_Log.CountAsserts());
    }
    EXPECT_EQ(nullptr, top->GetParent());
    EXPECT_EQ(top.get(), middle->GetParent());
    EXPECT_EQ(middle.get(), bottom->GetParent());
    EXPECT_EQ(1u, top->GetAttachments().GetCount());
    EXPECT_EQ(1u, middle->GetAttachments().GetCount());
    EXPECT_EQ(0u, bottom->GetAttachments().GetCount());
    EXPECT_EQ(middle->GetNode().Get(), bottom->GetNode()->GetParent());
}

TEST_F(ActorAttachments, VisibilityReachesEveryDescendant)
{
    const lsnActorPtr top = Prop(), middle = Prop(), bottom = Prop();
    top->Attach(middle, oxString("body"));
    middle->Attach(bottom, oxString(""));
    for (bool visible : {false, true})
    {
        top->SetVisible(visible);
        for (const lsnActorPtr& actor : {top, middle, bottom})
        {
            EXPECT_EQ(visible, actor->IsVisible());
            EXPECT_EQ(!visible, GraphicOf(actor).IsHidden());
        }
    }
    // From the middle down only.
    middle->SetVisible(false);
    EXPECT_TRUE(top->IsVisible());
    EXPECT_FALSE(bottom->IsVisible());
}

// Above 0 a hidden display is shown, at 0 a shown one is hidden; the opacity reaches the tree.
TEST_F(ActorAttachments, OpacityShowsAndHidesDownTheTree)
{
    const struct
    {
        const char* m_szName;
        bool m_bShownBefore;
        f32 m_fOpacity;
        bool m_bShownAfter;
    } rows[] = {
        {"shown, to 0", true, 0.0f, false},
        {"hidden, to 0.5", false, 0.5f, true},
        {"shown, to 0.5", true, 0.5f, true},
        {"hidden, to 0", false, 0.0f, false},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_szName);
        const lsnActorPtr parent = Prop(), child = Prop();
        parent->Attach(child, oxString(""));
        for (const lsnActorPtr& actor : {parent, child})
        {
            GraphicOf(actor).GetOrCreateDisplayState();
            actor->GetDisplayObject()->SetVisible(row.m_bShownBefore);
        }
        parent->SetOpacity(row.m_fOpacity);
        for (const lsnActorPtr& actor : {parent, child})
        {
            EXPECT_EQ(row.m_bShownAfter, actor->IsVisible());
            EXPECT_EQ(row.m_fOpacity, actor->GetOpacity());
        }
    }
}

// Shutdown lets go of the children and of the parent; a child whose only holder was its parent
// is released once its own Shutdown is over.
TEST_F(ActorAttachments, ShutdownDetachesTheChildrenAndTheActorFromItsParent)
{
    const lsnActorPtr top = Prop(), middle = Prop(), bottom = Prop();
    top->Attach(middle, oxString(""));
    middle->Attach(bottom, oxString(""));
    ASSERT_TRUE(middle->LuaBind(false));
    middle->Shutdown();
    EXPECT_EQ(nullptr, middle->GetParent());
    EXPECT_EQ(0u, top->GetAttachments().GetCount());
    EXPECT_EQ(0u, middle->GetAttachments().GetCount());
    EXPECT_EQ(nullptr, bottom->GetParent());
    EXPECT_EQ(Collection<dlStatic>().GetSceneNode(sbESceneType_GAME).Get(), bottom->GetNode()->GetParent());
    EXPECT_EQ(clSimpleton::EState_STAGE1, middle->GetInternalState());

    bool released = false;
    {
        lsnActor* held = new lsnActorStatic();
        held->SetPrototype(Prototype<lsnPrototype_Static>("models/prop.sgbin"));
        held->Init();
        held->Start();
        top->Attach(lsnActorPtr(held,
                                [&released](lsnActor* actor) {
                                    released = true;
                                    lsnFactory::DestroyActor(actor);
                                }),
                    oxString(""));
        EXPECT_FALSE(released);
        held->Shutdown();
    }
    EXPECT_TRUE(released);
    EXPECT_EQ(0u, top->GetAttachments().GetCount());
    EXPECT_EQ(0u, Reports());
}

// Each class takes its display object from its own collection (the pawn's made on first request),
// registers itself as the owner of a pickable display, and hands the object back at Destroy.
TEST_F(ActorAttachments, EachClassDrawsWithTheDisplayOfItsCollection)
{
    const struct
    {
        const char* m_szName;
        lsnActorPtr (*m_pfnMake)(bool pickable);
        s32 m_iDisplayClass;
        s32 m_iNotClass;
    } rows[] = {
        {"static",
         [](bool pickable) {
             return Spawn<lsnActorStatic>(Prototype<lsnPrototype_Static>("models/prop.sgbin", pickable));
         },
         dlActor::E_CLASS_STATIC, dlActor::E_CLASS_PAWN},
        {"pawn",
         [](bool pickable) {
             return Spawn<lsnActorPawn>(Prototype<lsnPrototype_Pawn>("models/walker.sgbin", pickable));
         },
         // The pawn display takes no node of its own: the static display below it draws the pawn.
         dlActor::E_CLASS_STATIC, dlActor::E_CLASS_PAWN},
        {"pedestrian",
         [](bool pickable) {
             return Spawn<lsnActorPedestrian>(Prototype<lsnPrototype_Pedestrian>("models/walker.sgbin", pickable));
         },
         dlActor::E_CLASS_PEDESTRIAN, dlActor::E_CLASS_VEHICLE},
        {"vehicle",
         [](bool pickable) {
             return Spawn<lsnActorVehicle>(Prototype<lsnPrototype_Vehicle>("models/car.sgbin", pickable));
         },
         dlActor::E_CLASS_VEHICLE, dlActor::E_CLASS_PEDESTRIAN},
        {"waypoint",
         [](bool pickable) {
             return Spawn<lsnActorWayPoint>(Prototype<lsnPrototype_WayPoint>("models/prop.sgbin", pickable));
         },
         dlActor::E_CLASS_ACTOR, dlActor::E_CLASS_STATIC},
    };
    for (const auto& row : rows)
    {
        for (bool pickable : {true, false})
        {
            SCOPED_TRACE(std::string(row.m_szName) + (pickable ? ", pickable" : ", not pickable"));
            lsnActorPtr actor = row.m_pfnMake(pickable);
            dlActor* display = actor->GetDisplayObject();
            ASSERT_NE(nullptr, display);
            EXPECT_TRUE(display->IsActorClass(row.m_iDisplayClass));
            EXPECT_FALSE(display->IsActorClass(row.m_iNotClass));
            doObjectCollection* collection = display->GetCollection();
            ASSERT_NE(nullptr, collection);
            EXPECT_TRUE(collection->Holds(display));
            const auto* record = static_cast<const dsNodeUserData*>(actor->GetNode()->GetUserData());
            if (pickable)
            {
                ASSERT_NE(nullptr, record);
                EXPECT_EQ(actor.get(), record->GetOwner());
                EXPECT_EQ((s32)dsNodeUserData::eOwner_LIVE_ACTOR, record->GetOwnerKind());
            }
            else
            {
                EXPECT_EQ(nullptr, record);
            }
            const u32 held = collection->GetObjectCount();
            actor->Shutdown();
            actor->Destroy();
            EXPECT_EQ(nullptr, actor->GetDisplayObject());
            EXPECT_EQ(held - 1, collection->GetObjectCount());
        }
    }
    // A prototype naming no model gives no display object.
    lsnActorPtr bare = Spawn<lsnActorStatic>(Prototype<lsnPrototype_Static>(""));
    EXPECT_EQ(nullptr, bare->GetDisplayObject());
    EXPECT_EQ(0u, Reports());
}

TEST_F(ActorSegment, ASegmentMeetsTheDisplaysBoxOrNot)
{
    const lsnActorPtr prop = Prop();
    ASSERT_TRUE(prop->GetNode());
    GraphicOf(prop).SetBoundingBox(mmAABB(P3f(-1.0f, -1.0f, 0.0f), P3f(1.0f, 1.0f, 2.0f)));
    const lsnActorPtr bare = Spawn<lsnActorStatic>(Prototype<lsnPrototype_Static>(""));
    const struct
    {
        const char* m_szName;
        const lsnActorPtr* m_pActor;
        mmRay m_oSegment;
        bool m_bHit;
    } rows[] = {
        {"down through the box", &prop, mmRay(P3f(0.0f, 0.0f, 5.0f), P3f(0.0f, 0.0f, -10.0f)), true},
        {"across the box", &prop, mmRay(P3f(-5.0f, 0.5f, 1.0f), P3f(10.0f, 0.0f, 0.0f)), true},
        {"beside the box", &prop, mmRay(P3f(3.0f, 0.0f, 5.0f), P3f(0.0f, 0.0f, -10.0f)), false},
        {"no display object", &bare, mmRay(P3f(0.0f, 0.0f, 5.0f), P3f(0.0f, 0.0f, -10.0f)), false},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_szName);
        EXPECT_EQ(row.m_bHit, (*row.m_pActor)->IntersectSegment(row.m_oSegment));
    }
}
