// The game's scene-graph kinds: identity, compatibility chains, the LOD listener notices, the
// loading observer and the render-draw hook.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "ggLodActor.h"
#include "ggVehicle.h"
#include "ggActorZone.h"
#include "ggBillboard.h"
#include "ggFundament.h"
#include "ggKdTree.h"
#include "ggLodMesh.h"
#include "ggNodeKinds.h"
#include "ggPlanet.h"
#include "ggSurface.h"
#include "ggTextBalloon.h"
#include "ggRenderDrawHooker.h"
#include "ggTree.h"
#include "lndNode.h"
#include "oxMem.h"
#include "sgActionCtrl.h"
#include "sgPropertyTestFixture.h"

namespace
{
// Adds nothing to its base. m_Log, which later cases clear and count errors in, is inherited from
// sgPropertyTest.
class KindTest : public sgPropertyTest
{};

// Gives every kind the same signature, so a table row can hold &Make<T> and build its node on
// demand. T needs a default constructor and must convert to sgNode.
template <class T>
sgNodePtr Make()
{
    return sgNodePtr(OX_NEW(20) T());
}

// What the level-of-detail manager would be told.
struct RecordingListener : ggLodListener
{
    void OnLodAttached(ggLodDynamic&) override { m_vEvents.push_back("attached"); }
    void OnLodDetached(ggLodDynamic&) override { m_vEvents.push_back("detached"); }
    // The flag is folded into the word, so comparing the recorded sequence checks the argument as
    // well as the call.
    void OnLodHidden(ggLodDynamic&, bool hidden) override { m_vEvents.push_back(hidden ? "hidden" : "shown"); }
    void OnLodMoved(ggLodDynamic&) override { m_vEvents.push_back("moved"); }
    // Kept in call order. Cases clear it just before the step they examine, so notices caused by
    // the setup don't count.
    std::vector<std::string> m_vEvents;
};

// Derives from nothing; the hook gets a plain pointer to it, and a draw shows up as a count plus
// the address of the context passed in.
struct DrawTarget
{
    void Draw(sgRenderContext& context)
    {
        ++m_uDraws;
        m_pLast = &context;
    }
    u32 m_uDraws = 0;
    const sgRenderContext* m_pLast = nullptr;
};
} // namespace

TEST_F(KindTest, IdentityAndCompatibilityFollowTheBaseChains)
{
    struct Row
    {
        const char* m_szKind;
        std::function<sgNodePtr()> m_Make;
        u32 m_uId;
        // Kept apart from m_szKind because the two can differ: the ggBillboard row expects
        // "ggTextBalloon", although its id is 47 and it must not be compatible with 46.
        const char* m_szTypeName;
        bool m_bRenderable;
        std::vector<u32> m_vCompatible;
        std::vector<u32> m_vNotCompatible;
    };
    // The order of ids within a list doesn't matter. Siblings must reject each other: ggCharacter
    // (34) and ggVehicle (38) both accept 36, 9 and 4, but neither accepts the other's id. Every
    // row accepts 4, the id a plain sgGraphic reports.
    const Row rows[] = {
        {"lndNode", &Make<lndNode>, 21, "lndNode", true, {21, 4}, {2, 22, 5}},
        {"lndRoot", &Make<lndRoot>, 22, "lndRoot", false, {22, 4}, {2, 21}},
        {"ggTree", &Make<ggTree>, 25, "ggTree", true, {25, 4}, {2, 5}},
        {"ggBuilding", &Make<ggBuilding>, 32, "ggBuilding", true, {4, 5, 32, 37}, {2, 9, 36, 39}},
        {"ggBuildingZone", &Make<ggBuildingZone>, 33, "ggBuildingZone", false, {33, 4}, {2, 32}},
        {"ggLodMesh", &Make<ggLodMesh>, 37, "ggLodMesh", true, {37, 5, 4}, {2, 32, 39, 36}},
        {"ggFurniture", &Make<ggFurniture>, 39, "ggFurniture", true, {39, 37, 5, 4}, {2, 32}},
        {"ggKdTree", &Make<ggKdTree>, 40, "ggKdTree", true, {40, 4}, {2}},
        {"ggFundament", &Make<ggFundament>, 41, "ggFundament", true, {41, 4}, {2}},
        {"ggSurface", &Make<ggSurface>, 42, "ggSurface", true, {42, 4}, {2, 43}},
        {"ggSurfaceRoot", &Make<ggSurfaceRoot>, 43, "ggSurfaceRoot", false, {43, 4}, {2, 42}},
        {"ggSurfaceGroup", &Make<ggSurfaceGroup>, 44, "ggSurfaceGroup", false, {44, 4}, {2}},
        {"ggPlanet", &Make<ggPlanet>, 45, "ggPlanet", true, {45, 4}, {2}},
        {"ggTextBalloon", &Make<ggTextBalloon>, 46, "ggTextBalloon", true, {46, 4}, {2, 47}},
        {"ggBillboard", &Make<ggBillboard>, 47, "ggTextBalloon", true, {47, 4}, {2, 46}},
        {"ggActorZone", &Make<ggActorZone>, 51, "ggActorZone", false, {51, 4}, {2}},
        {"ggLodActor", &Make<ggLodActor>, 36, "ggLodActor", true, {36, 9, 4}, {2, 34, 38, 5}},
        {"ggCharacter", &Make<ggCharacter>, 34, "ggCharacter", true, {34, 36, 9, 4}, {2, 38}},
        {"ggVehicle", &Make<ggVehicle>, 38, "ggVehicle", true, {4, 9, 36, 38}, {2, 5, 37, 34}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_szKind);
        sgNodePtr node = row.m_Make();
        EXPECT_EQ(row.m_uId, node->GetClassID());
        oxString name;
        EXPECT_STREQ(row.m_szTypeName, node->GetTypeName(name).c_str());
        // Compares addresses, not text: GetTypeName has to hand back the very string it was given,
        // not another one with equal contents.
        EXPECT_EQ(&name, &node->GetTypeName(name)) << "the caller's string is returned";
        EXPECT_TRUE(node->IsClassCompatible(node->GetClassID()));
        for (u32 id : row.m_vCompatible)
            EXPECT_TRUE(node->IsClassCompatible(id)) << id;
        for (u32 id : row.m_vNotCompatible)
            EXPECT_FALSE(node->IsClassCompatible(id)) << id;
        auto* graphic = dynamic_cast<sgGraphic*>(node.Get());
        // An ASSERT because the next line dereferences the result; a failure leaves the whole
        // test, so the remaining rows and the deletes below are not run.
        ASSERT_NE(nullptr, graphic);
        EXPECT_EQ(row.m_bRenderable, graphic->IsRenderable());
    }
    // A LOD node destroyed through its level-of-detail part reaches the same destructor.
    ggLodDynamic* lod = OX_NEW(20) ggBuilding();
    // Deleting through ggLodDynamic relies on a virtual destructor there; without one this would
    // be undefined behaviour. Nothing is asserted, so only a crash or a memory checker would
    // reveal a break.
    OX_DELETE(lod);
    ggLodDynamic* actor = OX_NEW(20) ggVehicle();
    OX_DELETE(actor);
}

TEST_F(KindTest, GameKindsTakeTheHandlersOfTheirBases)
{
    sgActionCtrlPtr controller(OX_NEW(20) sgActionCtrl());
    ggInheritNodeHandlers(*controller);
    struct Row
    {
        u32 m_uKind;
        u32 m_uBase;
    };
    // The base given need not be the nearest one: ggFurniture (39) is compared with 5 although its
    // chain also holds 37, and ggCharacter (34) with 9 although it also holds 36. Handlers
    // therefore have to carry through the whole chain.
    const Row rows[] = {{32, 5}, {39, 5}, {37, 5}, {21, 4}, {46, 4}, {47, 4}, {51, 4}, {34, 9}, {38, 9}, {36, 9}};
    for (u32 action = 0; action < sgEAction_COUNT; ++action)
        for (const Row& row : rows)
            EXPECT_EQ(controller->GetAction(action)->GetHandler(row.m_uBase),
                      controller->GetAction(action)->GetHandler(row.m_uKind))
                << "action " << action << " kind " << row.m_uKind;
    // The loop above would also pass if both sides were null. This rules that out for rendering
    // kind 32, and through the equalities for 5, 37 and 39 as well.
    EXPECT_NE(nullptr, controller->GetAction(sgEAction_RENDER)->GetHandler(32)) << "meshes are drawn";
}

TEST_F(KindTest, LodMeshesTellTheirListener)
{
    // Declared before the mesh, so it is destroyed after it; the mesh is given only a raw pointer
    // to it.
    RecordingListener listener;
    ggLodMeshPtr mesh(OX_NEW(20) ggLodMesh());
    mesh->SetListener(&listener);
    sgGraphicPtr parent = sgGraphic::s_Create();
    struct Row
    {
        const char* m_szCase;
        bool m_bVisible;
        bool m_bHidden;
        std::vector<std::string> m_vExpected;
    };
    // Attaching notifies only a visible node that is not hidden; detaching always.
    const Row rows[] = {
        {"visible", true, false, {"attached", "detached"}},
        {"not yet visible", false, false, {"detached"}},
        {"hidden", true, true, {"detached"}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_szCase);
        // The listener is taken off while the row's flags are set, since a mesh reports each
        // SetHidden request and would otherwise add notices that have nothing to do with
        // attaching.
        mesh->SetListener(nullptr);
        mesh->SetVisible(row.m_bVisible);
        mesh->SetHidden(row.m_bHidden);
        mesh->SetListener(&listener);
        listener.m_vEvents.clear();
        // Wrapping the raw pointer in a second smart pointer is fine here because the reference
        // count lives in the node itself.
        parent->AddChild(sgNodePtr(mesh.Get()));
        mesh->DetachFromParent();
        EXPECT_EQ(row.m_vExpected, listener.m_vEvents);
    }
    // Every hidden request is passed on, even a repeated one; moves once per change.
    listener.m_vEvents.clear();
    // The last row left the mesh hidden, so even this first request changes nothing and is still
    // expected to be reported.
    mesh->SetHidden(true);
    mesh->SetHidden(true);
    mesh->SetHidden(false);
    EXPECT_EQ((std::vector<std::string>{"hidden", "hidden", "shown"}), listener.m_vEvents);
    // Brings the world matrix up to date first. The read after the clear then has nothing new to
    // compute and must add no notice.
    mesh->GetWorldMatrix();
    listener.m_vEvents.clear();
    mesh->GetWorldMatrix();
    mmMatrix44 moved;
    moved.SetIdentity();
    moved.m[12] = 5.f;
    mesh->SetLocalMatrix(moved);
    mesh->GetWorldMatrix();
    mesh->GetWorldMatrix();
    // Exactly one notice for three reads and one change: an extra "moved" from the read before
    // SetLocalMatrix, or from the second read after it, would fail here.
    EXPECT_EQ(std::vector<std::string>{"moved"}, listener.m_vEvents);
    // Without a listener nothing is told and nothing breaks.
    mesh->SetListener(nullptr);
    // The mesh was last shown, so this is a real change and not a repeat. The check is simply that
    // the call survives a null listener.
    mesh->SetHidden(true);
}

namespace
{
// Notes each call and then forwards to ggLodMesh, so the real behaviour still runs and its effects
// can be checked alongside the order. The note is made before forwarding, so the list shows the
// order in which calls were entered.
class CountingLodMesh : public ggLodMesh
{
public:
    bool DownsampleLODTextures(const mshMeshPtr& mesh, const void* observer) override
    {
        m_vCalls.push_back("downsample");
        return ggLodMesh::DownsampleLODTextures(mesh, observer);
    }
    void OnMeshLoaded(const mshMeshPtr& mesh, ggLodMeshLoadingObserver* observer) override
    {
        m_vCalls.push_back(mesh ? "loaded" : "loaded nothing");
        ggLodMesh::OnMeshLoaded(mesh, observer);
    }
    std::vector<std::string> m_vCalls;
};
} // namespace

TEST_F(KindTest, TheMeshObserverDownsamplesThenCompletesItsOwner)
{
    oxRefPtr<CountingLodMesh> owner(OX_NEW(20) CountingLodMesh());
    ggLodMeshLoadingObserverPtr observer = ggLodMeshLoadingObserver::s_Create();
    ASSERT_TRUE(observer);
    observer->SetOwner(ggLodMeshPtr(owner.Get()));
    mshMeshPtr mesh(new mshMesh());
    observer->OnLoaded(mesh);
    EXPECT_EQ((std::vector<std::string>{"downsample", "loaded"}), owner->m_vCalls);
    // One reference means only the local variable is left; a copy kept by the observer or its
    // owner would make it two.
    EXPECT_EQ(1, mesh.use_count()) << "neither the observer nor the LOD mesh keeps the mesh";
    EXPECT_FALSE(owner->HasMesh());
    // A load that brought nothing: the downsampling reports, the owner is told all the same.
    owner->m_vCalls.clear();
    m_Log.Clear();
    // Enters through the indirect form with an empty holder, and must reach the owner by the same
    // two steps, this time with a null mesh.
    observer->OnMeshLoaded(mshMeshIndirectPtr(new mshMeshIndirect()));
    EXPECT_EQ((std::vector<std::string>{"downsample", "loaded nothing"}), owner->m_vCalls);
    EXPECT_EQ(1u, m_Log.Count(oxLogType_ERROR));
    // The observer keeps its owner alive.
    const s32 references = owner->GetRefCount();
    observer.reset();
    EXPECT_EQ(references - 1, owner->GetRefCount());
    // Furniture takes the loaded mesh as its own.
    ggFurniturePtr furniture(OX_NEW(20) ggFurniture());
    ggLodMeshLoadingObserverPtr second = ggLodMeshLoadingObserver::s_Create();
    second->SetOwner(ggLodMeshPtr(furniture.Get()));
    // The same mesh that a plain LOD mesh let go of above; ggFurniture differs by holding on to
    // it.
    second->OnLoaded(mesh);
    EXPECT_EQ(mesh, furniture->GetMesh());
}

TEST_F(KindTest, TheDrawHookTakesItsParentsPlaceAndDrawsThroughItsTarget)
{
    struct Row
    {
        const char* m_szParentName; // null: unnamed
        const char* m_szExpected;
    };
    const Row rows[] = {{"Hat", "Hat_RenderDrawHooker"}, {nullptr, "EmptyName_RenderDrawHooker"}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_szExpected);
        sgGraphicPtr parent = sgGraphic::s_Create();
        if (row.m_szParentName)
            parent->SetName(row.m_szParentName);
        parent->SetBoundingBox(mmAABB(P3f(-1.f, -2.f, -3.f), P3f(1.f, 2.f, 3.f)));
        // The sphere deliberately doesn't follow from the box: the box is centred on the origin
        // with corners about 3.74 away, while the sphere sits at x = 0.5 with radius 4. A hook
        // that recomputed its sphere from the box instead of copying it would fail.
        parent->SetBoundingSphere(P3f(0.5f, 0.f, 0.f), 4.f);
        DrawTarget target;
        // Creation also attaches the hook: the parent has one child afterwards without any
        // AddChild here. The target is declared first and so outlives the local hook pointer.
        ggRenderDrawHookerPtr hook = ggRenderDrawHooker::s_Create(&target, parent);
        EXPECT_STREQ(row.m_szExpected, hook->GetName().c_str());
        EXPECT_EQ(1u, parent->GetNbChild());
        EXPECT_EQ(sgNodePtr(hook.Get()), parent->GetChild(0));
        EXPECT_EQ(parent->GetBoundingBox().p0, hook->GetBoundingBox().p0);
        EXPECT_EQ(parent->GetBoundingBox().p1, hook->GetBoundingBox().p1);
        EXPECT_EQ(parent->GetBoundingSphere().center, hook->GetBoundingSphere().center);
        EXPECT_EQ(4.f, hook->GetBoundingSphere().radius);
        EXPECT_EQ(4u, hook->GetClassID());
        oxString type;
        EXPECT_STREQ("sgGraphic", hook->GetTypeName(type).c_str());
        sgRenderContext context;
        hook->Render(context);
        EXPECT_EQ(1u, target.m_uDraws);
        EXPECT_EQ(&context, target.m_pLast);
        // Its owner detaches it before the target goes; a cleared hook draws nothing.
        hook->ClearTarget();
        // The count stays at 1 from the earlier draw, so rendering after ClearTarget must be
        // harmless and must not reach the old target.
        hook->Render(context);
        EXPECT_EQ(1u, target.m_uDraws);
        hook->DetachFromParent();
        EXPECT_EQ(0u, parent->GetNbChild());
    }
}

TEST_F(KindTest, LodActorsTellTheirListenerOfChangesOnly)
{
    // Has to outlive the actor, which still holds this pointer when the test ends; being declared
    // first, it is destroyed last.
    RecordingListener listener;
    ggLodActorPtr actor(OX_NEW(20) ggCharacter());
    actor->SetListener(&listener);
    actor->SetHidden(true);
    // Unlike ggLodMesh, which passes on repeats, an actor drops them: four requests here give two
    // notices.
    actor->SetHidden(true);
    actor->SetHidden(false);
    actor->SetHidden(false);
    EXPECT_EQ((std::vector<std::string>{"hidden", "shown"}), listener.m_vEvents);
    listener.m_vEvents.clear();
    sgGraphicPtr parent = sgGraphic::s_Create();
    actor->SetVisible(true);
    parent->AddChild(sgNodePtr(actor.Get()));
    actor->DetachFromParent();
    // Attaching may also report movement. Those notices are filtered out, so the check fixes only
    // the order of attach and detach, not how many moves occur.
    std::vector<std::string> attachEvents;
    for (const std::string& e : listener.m_vEvents)
        if (e != "moved")
            attachEvents.push_back(e);
    EXPECT_EQ((std::vector<std::string>{"attached", "detached"}), attachEvents);
    listener.m_vEvents.clear();
    // The notice is expected from this call alone, with no world matrix read in between.
    actor->Invalidate();
    EXPECT_EQ(std::vector<std::string>{"moved"}, listener.m_vEvents);
}

TEST_F(KindTest, TheActorObserverShowsTheLevelEvenWhenDownsamplingFailed)
{
    ggLodActorPtr owner(OX_NEW(20) ggVehicle());
    ggBlendFactorsPtr fade(OX_NEW(22) ggBlendFactors(0.5f, 1.f));
    owner->SetFadeState(fade);
    sgGraphicPtr level = sgGraphic::s_Create();
    ggLodActorLoadingObserverPtr observer = ggLodActorLoadingObserver::s_Create();
    ASSERT_TRUE(observer);
    // The owner already has its fade state at this point, and the level must end up with the same
    // object, not an equal copy.
    observer->SetTargets(owner, level);
    EXPECT_EQ(fade, level->GetFadeState()) << "the level fades with its owner";
    struct Row
    {
        const char* m_szCase;
        bool m_bMesh;
        size_t m_uErrors;
    };
    const Row rows[] = {{"a loaded mesh", true, 0}, {"nothing loaded: the downsampling reports", false, 1}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_szCase);
        // Hidden again for each row, so the failed load can't pass on the visibility left by the
        // successful one.
        level->SetVisible(false);
        m_Log.Clear();
        mshMeshPtr mesh = row.m_bMesh ? mshMeshPtr(new mshMesh()) : mshMeshPtr();
        observer->OnLoaded(mesh);
        EXPECT_TRUE(level->GetGraphicFlags() & sgGraphic::FLAG_VISIBLE);
        EXPECT_EQ(row.m_uErrors, m_Log.Count(oxLogType_ERROR));
        // An empty pointer counts 0 and a mesh held only by the local counts 1, so neither the
        // observer nor its targets may keep the mesh.
        EXPECT_EQ(row.m_bMesh ? 1 : 0, mesh.use_count());
    }
    // The observer holds both until it goes.
    const s32 ownerRefs = owner->GetRefCount();
    const s32 levelRefs = level->GetRefCount();
    observer.reset();
    EXPECT_EQ(ownerRefs - 1, owner->GetRefCount());
    EXPECT_EQ(levelRefs - 1, level->GetRefCount());
}
