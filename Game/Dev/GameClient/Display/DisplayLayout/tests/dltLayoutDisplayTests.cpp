// The layout display manager: the candidates of visible nodes (owner, layouts component,
// distance to the sphere's near point or before the position), the lists of the drawn traversal
// it reads, and the earth view's empty visible list.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "TestSupport/ceTestWorld.h"
#include "TestSupport/sbChunkBytes.h"
#include "TestSupport/tfStringTable.h"
#include "cbGlobalSettings.h"
#include "cglTimeDesc.h"
#include "dltLayoutManager.h"
#include "dltLayoutVisibilityManager.h"
#include "dsDisplayTraversal.h"
#include "dsNodeUserData.h"
#include "ggSurface.h"
#include "oxMem.h"
#include "sbCoBasePosition.h"
#include "sbScene.h"
#include "sltCoLayouts.h"
#include "sltLayoutController.h"
#include "sltLayoutInstance.h"
#include "sltLayoutManager.h"

namespace
{
// SetUp registers both pools under these type numbers and GetComponent looks components up by the
// same numbers, so the static_casts to the test classes hold only while the two uses agree.
constexpr s32 kDisplayLayoutsType = 18;
constexpr s32 kDisplayPositionType = 26;

// A layouts component that builds nothing: Rebuild and SetDefinition are emptied, so the layout it
// reports is exactly the pointer a test put into m_pCurrent, and null until then.
class DisplayLayouts : public sltCoLayouts
{
public:
    bool OnCreate(ceEntity*, ceEntityPrototype*) override { return true; }
    bool OnDestroy() override { return true; }
    void Rebuild(bool) override {}
    void SetDefinition(sltLayoutDefinition*) override {}
    sltLayoutInstance* GetLayoutInstance() const override { return m_pCurrent; }
    sltLayoutInstance* m_pCurrent = nullptr;
};

class DisplayPosition : public sbCoBasePosition
{
public:
    // The name has to be the one SetUp gives to AddPool for this class and the one the patterns
    // list.
    DisplayPosition() { BindPool("SBCOBASEPOSITION"); }
    void CopyPosition(P3f& out) const override { out = m_Point; }
    P3f m_Point{0.f, 0.f, 0.f};
};

// A node that is not a graphic.
class PlainNode : public sgNode
{};

// Each test gets its own world, layout manager and display manager. Entities, nodes and owner
// records are kept in the fixture's vectors, so the raw pointers the helpers return stay good
// until TearDown.
class LayoutDisplay : public ::testing::Test
{
public:
    void SetUp() override
    {
        // The string table comes before the managers, because a manager interns its name when it
        // is built.
        tfEnsureStringTable();
        cbGlobalSettings::Create();
        m_pWorld = std::make_unique<ceTestWorld>();
        m_pLayoutManager = std::make_unique<sltLayoutManager>();
        ASSERT_TRUE(m_pLayoutManager->Init());
        // The pool is handed the layout manager's raw pointer, so that manager is made and
        // initialised before this call and is released in TearDown only after the entities are
        // gone.
        m_pWorld->AddPool<DisplayLayouts>("SLTCOLAYOUTS", kDisplayLayoutsType, 0, nullptr, m_pLayoutManager.get());
        m_pWorld->AddPool<DisplayPosition>("SBCOBASEPOSITION", kDisplayPositionType);
        m_pWithLayouts = m_pWorld->AddPattern("LAID", {"SLTCOLAYOUTS", "SBCOBASEPOSITION"});
        m_pWithoutLayouts = m_pWorld->AddPattern("PLAIN", {"SBCOBASEPOSITION"});
        m_pUnplaced = m_pWorld->AddPattern("UNPLACED", {"SLTCOLAYOUTS"});
        m_pManager = std::make_unique<dltLayoutManager>();
        ASSERT_TRUE(m_pManager->Init());
        // The display manager's Init is what makes the visibility manager; every later use of the
        // getter relies on it.
        ASSERT_NE(nullptr, m_pManager->GetVisibilityManager());
        m_pManager->GetVisibilityManager()->SetRender(false);
    }
    void TearDown() override
    {
        // Nodes carry raw pointers to the owner records and the records point at entities or
        // components. The nodes therefore go first, then the display manager, then the entities,
        // and the records after them.
        m_vNodes.clear();
        m_pManager->Exit();
        m_pManager.reset();
        ceTestWorld::DestroyEntities(m_vEntities);
        m_vRecords.clear();
        m_pLayoutManager->Exit();
        m_pLayoutManager.reset();
        m_pWorld.reset();
        cbGlobalSettings::Destroy();
    }

    ceEntity* MakeEntity(ceEntityPattern* pattern, const P3f& at)
    {
        // The vector holds owning pointers, so its growth moves those pointers and not the
        // entities; the address returned for an earlier entity does not change.
        m_vEntities.push_back(std::make_unique<ceEntity>());
        ceEntity* entity = m_vEntities.back().get();
        EXPECT_TRUE(entity->Init(m_pWorld->AddPrototype(pattern)));
        // The component is null for the UNPLACED pattern, which has no position, so the given
        // point is then ignored. The same test below skips the layout for the PLAIN pattern.
        if (auto* position = static_cast<DisplayPosition*>(entity->GetComponent(kDisplayPositionType)))
            position->m_Point = at;
        if (auto* layouts = static_cast<DisplayLayouts*>(entity->GetComponent(kDisplayLayoutsType)))
        {
            // All entities share one layout instance. Its content does not matter here; it only
            // has to be non-null, since a component without a layout instance is not handled by
            // the visibility manager.
            layouts->m_pCurrent = &m_oInstance;
            // The controller lists the pending layouts of enabled entities.
            layouts->SetPending(true);
        }
        entity->Enable();
        return entity;
    }
    static DisplayLayouts* LayoutsOf(ceEntity* entity)
    {
        return entity ? static_cast<DisplayLayouts*>(entity->GetComponent(kDisplayLayoutsType)) : nullptr;
    }
    // The node owned by the entity (kind 1) or by one of its components (kind 0); no owner
    // for a null entity.
    template <class Node>
    sgNodePtr Own(ceEntity* entity, s32 kind)
    {
        sgNodePtr node(OX_NEW(0) Node());
        // A record is made even for a null entity, so the "no owner" case is a node that has user
        // data but an unset owner, not a node without user data.
        m_vRecords.push_back(std::make_unique<dsNodeUserData>());
        if (entity)
            m_vRecords.back()->SetOwner(kind, kind == dsNodeUserData::eOwner_ENTITY
                                                  ? static_cast<void*>(entity)
                                                  : static_cast<void*>(entity->GetComponent(kDisplayPositionType)));
        // The node keeps the raw address of the record, which stays in place when m_vRecords grows
        // because each record is allocated on its own.
        node->SetUserData(m_vRecords.back().get());
        m_vNodes.push_back(node);
        return node;
    }
    sgNodePtr Surface(ceEntity* entity, const P3f& centre, f32 radius)
    {
        // The owner is the entity's position component, so finding the layouts means going from
        // that component to its entity and on to the other component. A null entity gives a
        // surface without owner.
        sgNodePtr node = Own<ggSurface>(entity, dsNodeUserData::eOwner_COMPONENT);
        static_cast<sgGraphic&>(*node).SetBoundingSphere(centre, radius);
        return node;
    }

    std::unique_ptr<ceTestWorld> m_pWorld;
    std::unique_ptr<sltLayoutManager> m_pLayoutManager;
    std::unique_ptr<dltLayoutManager> m_pManager;
    ceEntityPattern* m_pWithLayouts = nullptr;
    ceEntityPattern* m_pWithoutLayouts = nullptr;
    ceEntityPattern* m_pUnplaced = nullptr;
    std::vector<std::unique_ptr<ceEntity>> m_vEntities;
    std::vector<std::unique_ptr<dsNodeUserData>> m_vRecords;
    std::vector<sgNodePtr> m_vNodes;
    sltLayoutInstance m_oInstance;
};

TEST_F(LayoutDisplay, CandidatesOfVisibleNodes)
{
    const P3f camera(0.f, 0.f, 0.f);
    // The view is the unit vector along +x, so moving a point back along the view just lowers its
    // x and the expected distances can be worked out by hand.
    const P3f view(1.f, 0.f, 0.f);
    // The entity stands at x = 100 while its surface is centred at x = 50, so the result tells
    // which one was measured: (50 - 20)^2 = 900 from the sphere, (100 - 30)^2 = 4900 from the
    // position.
    ceEntity* laid = MakeEntity(m_pWithLayouts, P3f(100.f, 0.f, 0.f));
    ceEntity* plain = MakeEntity(m_pWithoutLayouts, P3f(100.f, 0.f, 0.f));
    ceEntity* unplaced = MakeEntity(m_pUnplaced, P3f(0.f, 0.f, 0.f));
    struct Case
    {
        const char* m_szName;
        sgNodePtr m_pNode;
        sltCoLayouts* m_pExpected;
        // The expected -1 is the default of the candidate's distance: a node that yields no
        // layouts component must leave the candidate untouched, not report a distance with a null
        // component.
        f32 m_fDistance;
    };
    const Case cases[] = {
        // A sphere at x = 50 of radius 20: its near point along the view is at x = 30.
        {"graphic: c - r D", Surface(laid, P3f(50.f, 0.f, 0.f), 20.f), LayoutsOf(laid), 900.f},
        {"owned by the entity itself", Own<PlainNode>(laid, dsNodeUserData::eOwner_ENTITY), LayoutsOf(laid),
         70.f * 70.f},
        {"not a graphic: the position less 30 D", Own<PlainNode>(laid, dsNodeUserData::eOwner_COMPONENT),
         LayoutsOf(laid), 70.f * 70.f},
        {"no layouts component", Surface(plain, P3f(50.f, 0.f, 0.f), 20.f), nullptr, -1.f},
        {"no owner", Surface(nullptr, P3f(50.f, 0.f, 0.f), 20.f), nullptr, -1.f},
        {"not a graphic and no position", Own<PlainNode>(unplaced, dsNodeUserData::eOwner_ENTITY), nullptr, -1.f},
        {"no node", sgNodePtr(), nullptr, -1.f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_szName);
        const dltLayoutVisibilityCandidate candidate = dltLayoutManager::s_MakeCandidate(c.m_pNode, camera, view);
        EXPECT_EQ(c.m_pExpected, candidate.m_pCoLayouts);
        EXPECT_FLOAT_EQ(c.m_fDistance, candidate.m_fSquaredDistance);
    }
}

TEST_F(LayoutDisplay, TheDrawnTraversalsListsGiveTheFramesLayouts)
{
    ceEntity* building = MakeEntity(m_pWithLayouts, P3f(0.f, 0.f, 0.f));
    ceEntity* cellA = MakeEntity(m_pWithLayouts, P3f(0.f, 0.f, 0.f));
    ceEntity* cellB = MakeEntity(m_pWithLayouts, P3f(0.f, 0.f, 0.f));
    // Its node will be a PlainNode in the buildings list, a kind that list does not accept, so the
    // entity must end up with neither a visible layout nor a state record.
    ceEntity* ignored = MakeEntity(m_pWithLayouts, P3f(0.f, 0.f, 0.f));
    dsDisplayTraversal traversal;
    // The visited list takes buildings and surfaces only.
    auto& visited = traversal.GetList(ggTraversalPriorityDepthFirst::E_LIST_BUILDINGS);
    visited.push_back(Surface(building, P3f(10.f, 0.f, 0.f), 1.f));
    visited.push_back(Own<PlainNode>(ignored, dsNodeUserData::eOwner_ENTITY));
    // The object list: a surface root stands for its cells.
    sgNodePtr root(OX_NEW(0) ggSurfaceRoot());
    m_vNodes.push_back(root);
    root->AddChild(Surface(cellA, P3f(20.f, 0.f, 0.f), 1.f));
    root->AddChild(Surface(cellB, P3f(30.f, 0.f, 0.f), 1.f));
    auto& objects = traversal.GetList(ggTraversalPriorityDepthFirst::E_LIST_OBJECTS);
    objects.push_back(root);

    cglTimeDesc time;
    // A frame number other than zero, so that the stamp checked below is known to come from this
    // time description.
    time.m_uFrame = 3;
    m_pManager->UpdateFrom(time, sbESceneType_GAME, &traversal, P3f(0.f, 0.f, 0.f), P3f(1.f, 0.f, 0.f));
    const oxVector<sltCoLayouts*>& visible = m_pLayoutManager->GetController()->GetVisibleLayouts();
    // The order counts too: first what the buildings list gave, then the root's cells in the order
    // they were added as children.
    EXPECT_EQ((oxVector<sltCoLayouts*>{LayoutsOf(building), LayoutsOf(cellA), LayoutsOf(cellB)}), visible);
    dltLayoutVisibilityManager* visibility = m_pManager->GetVisibilityManager();
    for (ceEntity* seen : {building, cellA, cellB})
    {
        ASSERT_NE(nullptr, visibility->FindState(LayoutsOf(seen)));
        EXPECT_EQ(3, visibility->FindState(LayoutsOf(seen))->m_iStateFrameID);
    }
    EXPECT_EQ(nullptr, visibility->FindState(LayoutsOf(ignored)));
    // The two lists are treated differently: the object list is consumed by the update, while the
    // buildings list keeps both entries, the ignored one included.
    EXPECT_TRUE(objects.empty());
    EXPECT_EQ(2u, visited.size());

    // In the earth view the visible list is emptied and no candidate is made.
    m_pManager->Reset(0);
    // The root is queued again so that the earth view has something it could take. The count of 1
    // at the end shows that the list was left alone, and the state count of 0 that no sighting was
    // made.
    objects.push_back(root);
    m_pManager->UpdateFrom(time, sbESceneType_EARTHVIEW, &traversal, P3f(0.f, 0.f, 0.f), P3f(1.f, 0.f, 0.f));
    EXPECT_TRUE(m_pLayoutManager->GetController()->GetVisibleLayouts().empty());
    EXPECT_EQ(0u, visibility->GetStateCount());
    EXPECT_EQ(1u, objects.size());
}

TEST_F(LayoutDisplay, ForwardsToTheVisibilityManager)
{
    EXPECT_EQ(m_pManager->GetVisibilityManager(), dltLayoutVisibilityManager::s_FindInstance());
    // Seen from the display manager, the path carries the prefix "Visibility/"; the visibility
    // manager itself knows the property as "Budget/Near".
    EXPECT_NE(nullptr, m_pManager->GetProperty("Visibility/Budget/Near"));
    ceEntity* entity = MakeEntity(m_pWithLayouts, P3f(0.f, 0.f, 0.f));
    dsDisplayTraversal traversal;
    traversal.GetList(ggTraversalPriorityDepthFirst::E_LIST_BUILDINGS).push_back(Surface(entity, P3f(), 1.f));
    cglTimeDesc time;
    m_pManager->UpdateFrom(time, sbESceneType_GAME, &traversal, P3f(0.f, 0.f, 0.f), P3f(1.f, 0.f, 0.f));
    EXPECT_EQ(1u, m_pManager->GetVisibilityManager()->GetStateCount());
    // Reset of the display manager has to reach the visibility manager's records, which the count
    // before and after shows.
    EXPECT_TRUE(m_pManager->Reset(0));
    EXPECT_EQ(0u, m_pManager->GetVisibilityManager()->GetStateCount());
    // Exit destroys the visibility manager, after which both the getter and the instance lookup
    // give null. TearDown calls Exit once more, so a second call must be harmless.
    EXPECT_TRUE(m_pManager->Exit());
    EXPECT_EQ(nullptr, m_pManager->GetVisibilityManager());
    EXPECT_EQ(nullptr, dltLayoutVisibilityManager::s_FindInstance());
}
TEST_F(LayoutDisplay, TheSceneChunkHoldsAnEmptyVisibilityChunk)
{
    cbSave save(21, 0);
    auto out = sbNewWriter();
    ASSERT_TRUE(m_pManager->SceneSerialize(*out, save));
    const std::vector<u8> written = sbBytesOf(*out);
    // The inner bytes are a chunk with an empty body. The expected scene chunk is the same
    // wrapping applied to those bytes, one chunk nested in the other.
    const std::vector<u8> inner = sbChunkBytes(0, [](oxStreamIO&) {});
    const std::vector<u8> expected =
        sbChunkBytes(0, [&](oxStreamIO& body) { body.Serialize((void*)inner.data(), 1, (u32)inner.size()); });
    EXPECT_EQ(expected, written);
    // Both that chunk and an empty one read back, and the stream ends after them.
    for (const std::vector<u8>& bytes : {written, inner})
    {
        // Reading the inner bytes alone covers a scene chunk whose body holds no visibility chunk:
        // it must be accepted, and the position at the end shows that exactly the given bytes were
        // consumed.
        auto in = sbReaderOf(bytes.data(), (u32)bytes.size());
        EXPECT_TRUE(m_pManager->SceneSerialize(*in, save));
        EXPECT_EQ((u32)bytes.size(), in->Tell());
    }
}
} // namespace
