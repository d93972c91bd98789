/*
 * Runs the layout controllers against a small building whose layout holds two scenes, "Chat" and
 * "Show", and three decorations, "Bench", "Car" and "Crate". The fixture builds the files,
 * component pools, entity prototype and controllers; a test then makes a house, lets a
 * controller's TryBind hang bindings on the house's context, and drives scenes on with
 * FrameUpdate. Layout entries refer weakly to the scene or actor made for them, so removing a
 * binding frees its entry for the next pass. The last tests create scenes directly, to check the
 * actors they spawn.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "../../LiveActor/tests/lsnActorFixture.h"
#include "TestSupport/sbTestCultures.h"
#include "TestSupport/sltEditorClassWorld.h"
#include "ceComponentPool.h"
#include "ceEntity.h"
#include "ceEntityPattern.h"
#include "ceEntityPrototype.h"
#include "cePsEntity.h"
#include "ceTypedComponentPool.h"
#include "cglTimeDesc.h"
#include "cmBaseManager.h"
#include "ctTagManager.h"
#include "dlActor.h"
#include "dlVehicle.h"
#include "ggVehicle.h"
#include "ggManager.h"
#include "ggNodeKinds.h"
#include "lbLiveLinks.h"
#include "lgManager.h"
#include "lndHeightMap.h"
#include "lndLandscape.h"
#include "lsnActorPool.h"
#include "lsnBEQDefinition.h"
#include "lsnBeaconController.h"
#include "lsnCoContext.h"
#include "lsnDBSaynete.h"
#include "lsnDecorationController.h"
#include "lsnLayoutEntryActor.h"
#include "lsnLayoutEntryHandlers.h"
#include "lsnLiveLayoutsFixture.h"
#include "lsnLayoutEntryHold.h"
#include "lsnSaynete.h"
#include "lsnSayneteBinding.h"
#include "lsnSayneteController.h"
#include "lsnOrphanController.h"
#include "lsnPlaybackTestSupport.h"
#include "lsnPlayback_BEQ.h"
#include "lsnTraficController.h"
#include "oxXML.h"
#include "sbCoEntityPosition.h"
#include "scCoBudgetAgent.h"
#include "scuCultureManager.h"
#include "sgNode.h"
#include "sltCoLayouts.h"
#include "sltLayoutDefinition.h"
#include "sltLayoutEntry.h"
#include "sltLayoutEntryBinding.h"
#include "sltLayoutInstance.h"
#include "sltLayoutManager.h"

namespace
{
// What the camera shows, as the test sets it.
bool g_bSayneteVisible = true;
// Installed as the live camera callback, so a test switches scene visibility by writing the flag
// above. It returns true on each call, meaning camera data is available.
bool TestCameraData(lbLiveCameraData& out)
{
    out.m_sName = "TEST";
    out.m_LiveData.m_bSayneteVisible = g_bSayneteVisible;
    return true;
}

// A layouts component that takes the layout the test builds (no prototype section needed).
class TestLayouts : public sltCoLayouts
{
public:
    bool OnCreate(ceEntity*, ceEntityPrototype*) override { return true; }
    // Makes SetLayoutInstance reachable for the tests, so that a house can receive a layout built
    // in code.
    void Use(sltLayoutInstance* instance) { SetLayoutInstance(instance); }
};

// Owns everything a house needs. The members refer to one another through plain pointers, such as
// the prototype to its pattern and the layout instances to the house definition, which is why
// TearDown takes them apart in a fixed order.
class LayoutControllers : public lsnActorFixture, protected tfLiveLayouts
{
protected:
    void SetUp() override
    {
        lsnActorFixture::SetUp();
        // A failed ASSERT in the base SetUp only leaves that function, so the failure has to be
        // asked for here before going on with half a fixture.
        if (HasFatalFailure())
            return;
        namespace fs = std::filesystem;
        // The layout entries read through the editor class files, found by lower-case names.
        fs::create_directories("data/design/editor");
        // Copies from the home folder's capitalised path into the lower-case folder just made,
        // which is relative to the current directory.
        for (const auto& file : fs::directory_iterator(m_Home / "Data/Design/Editor"))
        {
            std::string name = file.path().filename().string();
            // The cast to unsigned char is needed because tolower is undefined for negative char
            // values.
            for (char& c : name)
                c = (char)std::tolower((unsigned char)c);
            fs::copy_file(file.path(), fs::path("data/design/editor") / name);
        }
        fs::create_directories("data/design/saynete");
        for (const char* name : {"chat.saynete", "show.saynete", "seller.saynete"})
            fs::copy_file(tfGoldenPath("LiveSaynete", (std::string("saynete/") + name).c_str()),
                          fs::path("data/design/saynete") / name);
        // A buyer with its wealth, for the richness query, and none for the plain walker query.
        for (const char* level : {"0", "1", "2"})
            std::ofstream(std::string("data/design/actor/buyer_r") + level + ".actor")
                << "<actor><class>STATIC</class><displayobject><resourcefile>models/prop.sgbin</resourcefile>"
                   "<placeholderfile>models/prop.sgbin</placeholderfile></displayobject></actor>"
                   "<casting><type>buyer</type><Wealth>R"
                << level << "</Wealth></casting>";
        // Runs once the editor class files are in place, and before the house layout is read
        // below, whose entries depend on them.
        StartLiveLayouts();
        // The building: a position, its layouts and its context.
        InitPool(m_Positions, "SBCOENTITYPOSITION", sbCoEntityPosition::E_COMPONENT_TYPE);
        // This pool makes TestLayouts components but carries the type id of sltCoLayouts. A lookup
        // by that id therefore yields a TestLayouts, which is what allows the cast in NewHouse.
        InitPool(m_LayoutsPool, "SLTCOLAYOUTS", sltCoLayouts::E_COMPONENT_TYPE);
        InitPool(m_Contexts, lsnCoContext::s_szTypeName, lsnCoContext::E_COMPONENT_TYPE);
        m_Building.SetName("BUILDING");
        m_Building.SetId(7);
        ceEntityPattern::NameList mandatory;
        // The pattern finds its components by these names, so they have to be the names given to
        // the pools above.
        for (const char* name : {"SBCOENTITYPOSITION", "SLTCOLAYOUTS", lsnCoContext::s_szTypeName})
            mandatory.push_back(oxFixedString(name));
        m_Building.Build(mandatory, {});
        m_Building.Register();
        m_Prototype.AddSection(new cePsEntity());
        m_Prototype.SetPattern(&m_Building);
        // The building playback test names its definition after this file name; the two have to
        // stay equal.
        m_Prototype.SetFilename("house.class");
        // The layout of the house.
        oxXML document;
        ASSERT_TRUE(document.LoadFromFile(tfGoldenPath("LiveSaynete", "layout/house.layout").c_str()));
        m_pHouse = std::make_unique<sltLayoutDefinition>();
        ASSERT_TRUE(m_pHouse->Serialize(document.GetFirstChild(), false));
        // Two scenes and three decorations. The chain sizes in the tests (2, 3 and 5) follow from
        // this number, so a changed layout file should stop here first.
        ASSERT_EQ(5u, m_pHouse->GetEntries().size());

        // Makes the room for deferred scenes before any controller starts; TearDown gives it back
        // after the controllers and the scene database are gone.
        lsnSaynete::s_CreateDeferredSaynetes(lsnSaynete::s_uDeferredRoom);
        ASSERT_TRUE(m_Scenes.Init());
        for (lsnContextController* controller : Controllers())
        {
            ASSERT_TRUE(controller->Init());
            ASSERT_TRUE(controller->Start());
        }
        g_bSayneteVisible = true;
        lbLiveLinks::s_Get().m_pfnCameraData = &TestCameraData;
        // Whatever the setup logged is dropped, so that Problems counts only what the test itself
        // causes.
        m_Log.Clear();
    }
    void TearDown() override
    {
        // The camera callback and the playback filter are global. Both are reset first, so nothing
        // run during the teardown or in a later test reaches this test's data; a filter is usually
        // a local variable of the test that set it.
        lbLiveLinks::s_Get().m_pfnCameraData = nullptr;
        lsnBEQDefinition::s_SetPlaybackFilter(nullptr);
        for (lsnContextController* controller : Controllers())
        {
            // A started controller passes through both steps, Shutdown and then Destroy; one that
            // was only initialised takes just the second. This also copes with a SetUp that
            // stopped halfway.
            if (controller->GetInternalState() == clSimpleton::EState_STAGE2)
                controller->Shutdown();
            if (controller->GetInternalState() == clSimpleton::EState_STAGE1)
                controller->Destroy();
        }
        // The houses go after the controllers that bound to them, and before the layout definition
        // and the component pools they were built from.
        for (auto& entity : m_vEntities)
            if (entity->IsValid())
            {
                // An entity is disabled before it is destroyed; those whose Init failed are not
                // valid and are passed over.
                entity->Disable();
                entity->Destroy();
            }
        m_vEntities.clear();
        m_pHouse.reset();
        // If SetUp failed before the scene database was initialised, it is still in its first
        // state and must not be destroyed.
        if (m_Scenes.GetInternalState() != clSimpleton::EState_INSTANCE)
            m_Scenes.Destroy();
        lsnSaynete::s_DestroyDeferredSaynetes();
        for (ceComponentPool* pool :
             {(ceComponentPool*)&m_Positions, (ceComponentPool*)&m_LayoutsPool, (ceComponentPool*)&m_Contexts})
            pool->Exit();
        StopLiveLayouts();
        lsnActorFixture::TearDown();
    }
    // The name and type id have to be set before Init.
    template <class Pool>
    static void InitPool(Pool& pool, const char* name, s32 type)
    {
        pool.SetName(name);
        pool.SetTypeId(type);
        pool.Init();
    }
    std::vector<lsnContextController*> Controllers()
    {
        // SetUp and TearDown both walk this list in the same order. A controller added to the
        // fixture has to be listed here, or it is neither started nor shut down.
        return {&m_Trafic, &m_Decorations, &m_SceneController, &m_Orphans, &m_Beacons};
    }

    // A house standing at the position, its layout built, in range; its context.
    lsnCoContext* NewHouse(const P3f& at = P3f(10.0f, 20.0f, 0.0f))
    {
        m_vEntities.push_back(std::make_unique<ceEntity>());
        ceEntity* entity = m_vEntities.back().get();
        // EXPECT is used because ASSERT returns without a value and so cannot stand in a function
        // that returns a pointer.
        EXPECT_TRUE(entity->Init(&m_Prototype));
        entity->Enable();
        // The position is set before the layout is instantiated on the entity.
        static_cast<sbCoEntityPosition*>(entity->GetComponent(sbCoEntityPosition::E_COMPONENT_TYPE))->SetPosition(at);
        auto* layout = new sltLayoutInstance();
        EXPECT_TRUE(layout->Instantiate(entity, m_pHouse.get()));
        // The component takes the new instance over; the test does not delete it.
        static_cast<TestLayouts*>(entity->GetComponent(sltCoLayouts::E_COMPONENT_TYPE))->Use(layout);
        auto* context = static_cast<lsnCoContext*>(entity->GetComponent(lsnCoContext::E_COMPONENT_TYPE));
        // Marks the house as in range; the out-of-range test switches this off again.
        context->SetInRange(true);
        return context;
    }
    static sltLayoutInstance* Layout(lsnCoContext* context) { return lsnSayneteController::s_GetLayout(context); }
    // Finds a binding by the exact entry ID and skips empty slots. An unknown ID gives null, and
    // most callers dereference the result at once, so they may only ask for IDs the house has.
    static sltLayoutEntryBinding* Entry(lsnCoContext* context, const char* id)
    {
        for (sltLayoutEntryBinding* entry : Layout(context)->GetBindings())
            if (entry && entry->GetEntry() && entry->GetEntry()->GetID() == oxString(id))
                return entry;
        return nullptr;
    }
    // The bindings of the context, head first.
    static std::vector<lsnBinding*> Chain(lsnCoContext* context)
    {
        // The chain is copied into a vector, so a test can remove bindings while looping over the
        // result.
        std::vector<lsnBinding*> chain;
        for (lsnBinding* b = context->GetFirstBinding(); b; b = b->m_pNextBinding)
            chain.push_back(b);
        return chain;
    }
    // The cast is unchecked: it is right only for bindings made by the scene or orphan controller.
    // The pointer returned keeps nothing alive and is stale once the binding has let its scene go.
    static lsnSaynete* SceneOf(lsnBinding* binding)
    {
        return static_cast<lsnSayneteBinding*>(binding)->GetSaynete().get();
    }
    // Sets the plain and the game delta to the same value, a tenth of a second unless told
    // otherwise.
    static cglTimeDesc Time(f32 delta = 0.1f)
    {
        cglTimeDesc time;
        time.m_fDeltaTime = delta;
        time.m_fGameDeltaTime = delta;
        return time;
    }
    // Counts errors, build errors and asserts together; warnings and plain messages do not matter.
    size_t Problems() const { return m_Log.CountTypes(oxLogType_ERROR | oxLogType_ERROR_BUILD | oxLogType_ASSERT); }

    ceTypedComponentPool<sbCoEntityPosition> m_Positions;
    ceTypedComponentPool<TestLayouts> m_LayoutsPool;
    ceTypedComponentPool<lsnCoContext> m_Contexts;
    ceEntityPattern m_Building;
    ceEntityPrototype m_Prototype;
    // Shared by the houses of a test. It has to outlive them, and a test may add entries only
    // before it builds its house.
    std::unique_ptr<sltLayoutDefinition> m_pHouse;
    std::vector<std::unique_ptr<ceEntity>> m_vEntities;
    // The scene database. The inherited m_Database is a different one: it provides the actor pool.
    lsnDBSaynete m_Scenes;
    lsnTraficController m_Trafic;
    lsnDecorationController m_Decorations;
    lsnSayneteController m_SceneController;
    lsnOrphanController m_Orphans;
    lsnBeaconController m_Beacons;
};

TEST_F(LayoutControllers, OnePassMakesTheTwoScenesAndTheCameraDecidesWithoutForce)
{
    const struct
    {
        bool visible;
        bool force;
        // What TryBind should return. It is true only in the row where the camera hides scenes and
        // nothing forces them, the one pass that makes no scene on a house with free entries.
        bool answer;
        size_t scenes;
    } rows[] = {{true, false, false, 2}, {false, false, true, 0}, {false, true, false, 2}};
    for (const auto& row : rows)
    {
        // A new house for each row, because the entries of a bound house are taken and would start
        // nothing more.
        lsnCoContext* house = NewHouse();
        g_bSayneteVisible = row.visible;
        EXPECT_EQ(row.answer, m_SceneController.TryBind(house, row.force)) << row.visible << row.force;
        ASSERT_EQ(row.scenes, Chain(house).size()) << row.visible << row.force;
        if (row.scenes == 0)
            continue;
        // Head first: the later entry's scene leads the chain; the "Show" one stays always visible.
        lsnSaynete* show = SceneOf(Chain(house)[0]);
        lsnSaynete* chat = SceneOf(Chain(house)[1]);
        EXPECT_TRUE(Chain(house)[0]->IsAlwaysVisible());
        EXPECT_FALSE(Chain(house)[1]->IsAlwaysVisible());
        EXPECT_EQ(house->GetEntity(), chat->GetEntity());
        EXPECT_EQ(lsnSaynete::EState_START, chat->GetState());
        bool valid = false;
        // The scene stands where its layout entry puts it in relation to the house, not at the
        // house's own position.
        EXPECT_EQ(Entry(house, "Chat")->GetPRS(house->GetEntity(), &valid, nullptr, nullptr, 0), chat->GetTransform());
        EXPECT_TRUE(valid);
        // The first slot of the chat refers to the layout's "Bench" entry; the decoration test
        // relies on this link.
        EXPECT_EQ(std::string("Bench"), chat->GetBindings()[0].m_sReference.c_str());
        // The entry itself can name the scene it started, which is how a second pass knows that it
        // is taken.
        EXPECT_EQ(show, lsnEntryScene(*Entry(house, "Show")).get());
        // A second pass over the bound house makes nothing.
        EXPECT_FALSE(m_SceneController.TryBind(house, true));
        EXPECT_EQ(2u, Chain(house).size());
    }
    // The text after the check is evaluated only when it fails, and shows the last message logged.
    EXPECT_EQ(0u, Problems()) << m_Log.Last()->m_sText;
}

TEST_F(LayoutControllers, ADeadSceneGoesInItsFrameAndTheNextPassStartsItAgain)
{
    lsnCoContext* house = NewHouse();
    m_SceneController.TryBind(house, false);
    ASSERT_EQ(2u, Chain(house).size());
    // These plain pointers are good only while the bindings exist; after the second frame below
    // they must not be used.
    lsnSaynete* show = SceneOf(Chain(house)[0]);
    lsnSaynete* chat = SceneOf(Chain(house)[1]);
    // Hidden scenes: the always-visible one runs, the free one waits.
    g_bSayneteVisible = false;
    m_SceneController.FrameUpdate(Time());
    // One frame takes the scene from START to COMPILE; the other scene is left in START because
    // the camera hides it and it is not always visible.
    EXPECT_EQ(lsnSaynete::EState_COMPILE, show->GetState());
    EXPECT_EQ(lsnSaynete::EState_START, chat->GetState());
    g_bSayneteVisible = true;
    // The states are set by hand, so the test need not play the scenes to their end.
    show->SetState(lsnSaynete::EState_DEAD);
    chat->SetState(lsnSaynete::EState_DEAD);
    // A single frame both notices the dead scenes and removes them: the chain, the controller's
    // two lists and its pending removals are all empty afterwards.
    m_SceneController.FrameUpdate(Time());
    EXPECT_TRUE(Chain(house).empty());
    EXPECT_TRUE(m_SceneController.GetFreeBindings().empty());
    EXPECT_TRUE(m_SceneController.GetAlwaysVisibleBindings().empty());
    EXPECT_TRUE(m_SceneController.GetPendingRemovals().empty());
    // The entries held the scenes weakly: they are free again.
    EXPECT_FALSE(lsnEntryScene(*Entry(house, "Chat")));
    // The "Show" entry counts as startable again although nothing was done to the entry itself.
    EXPECT_TRUE(lsnSayneteController::HasStartableAlwaysVisibleSaynete(house));
    m_SceneController.TryBind(house, false);
    EXPECT_EQ(2u, Chain(house).size());
    EXPECT_EQ(0u, Problems()) << m_Log.Last()->m_sText;
}

TEST_F(LayoutControllers, DecorationsStandAtTheirEntriesAndLendTheirActorsToTheScenes)
{
    lsnCoContext* house = NewHouse();
    m_SceneController.TryBind(house, false);
    // Index 1 is the chat, since the later entry "Show" leads the chain. The pointer stays good
    // when decorations are bound, though its place in the chain then moves.
    lsnSaynete* chat = SceneOf(Chain(house)[1]);
    // Without the decoration the scene's guest has no actor: an error and a retry.
    chat->FrameUpdate(Time());
    // The first frame brought the scene to COMPILE; this one tries to find its actors and fails.
    EXPECT_EQ(lsnSaynete::EState_RETRY, chat->FrameUpdate(Time()));
    EXPECT_EQ(1u, m_Log.Count(oxLogType_ERROR, "[lsnSaynete] fsm_Compile: layout reference actor (reference: "
                                               "'Bench') is NULL; and map control type is 'EXTERN'."));
    // The error was expected, so it is cleared to let the final check demand none.
    m_Log.Clear();

    EXPECT_FALSE(m_Decorations.TryBind(house, false));
    // Three decorations join the two scenes.
    ASSERT_EQ(5u, Chain(house).size());
    const struct
    {
        const char* id;
        bool alwaysVisible;
        // Whether the actor itself is shown, which is separate from its binding being always
        // visible: the bench is shown without being always visible, and the crate has an actor at
        // full opacity that is nevertheless hidden.
        bool visible;
    } rows[] = {{"Bench", false, true}, {"Car", true, true}, {"Crate", false, false}};
    for (const auto& row : rows)
    {
        sltLayoutEntryBinding* entry = Entry(house, row.id);
        lsnActorPtr actor = lsnEntryActor(*entry);
        ASSERT_TRUE(actor) << row.id;
        bool valid = false;
        const mmTransform placed = entry->GetPRS(house->GetEntity(), &valid, nullptr, nullptr, 0);
        EXPECT_TRUE(valid);
        EXPECT_FLOAT_EQ(placed.m_Position.x, actor->GetPosition().x) << row.id;
        EXPECT_FLOAT_EQ(placed.m_Position.y, actor->GetPosition().y) << row.id;
        EXPECT_FLOAT_EQ(1.0f, actor->GetOpacity()) << row.id;
        EXPECT_EQ(row.visible, actor->IsVisible()) << row.id;
        // The chain mixes scene and decoration bindings, so the controller is compared before the
        // cast. The flag makes sure that a binding for the actor was found at all, or the check
        // inside the loop might never run.
        bool bound = false;
        for (lsnBinding* binding : Chain(house))
            if (binding->m_pController == &m_Decorations &&
                static_cast<lsnDecorationBinding*>(binding)->GetActor() == actor)
            {
                bound = true;
                EXPECT_EQ(row.alwaysVisible, binding->IsAlwaysVisible()) << row.id;
            }
        EXPECT_TRUE(bound) << row.id;
    }
    // The scene takes the bench of the house on its next attempt.
    for (int i = 0; i < 30 && chat->GetState() == lsnSaynete::EState_RETRY; ++i)
        chat->FrameUpdate(Time());
    // The limit above, 30 steps of 0.1 s, keeps a scene that never leaves RETRY from hanging the
    // test. Once it has left, one frame brings it to COMPILE and the next through it.
    EXPECT_EQ(lsnSaynete::EState_COMPILE, chat->FrameUpdate(Time()));
    EXPECT_EQ(lsnSaynete::EState_COMPILECODE, chat->FrameUpdate(Time()));
    // The very actor of the decoration is used, not a second one spawned for the scene.
    EXPECT_EQ(lsnEntryActor(*Entry(house, "Bench")), chat->GetActor("GUEST"));
    // A second pass makes nothing.
    m_Decorations.TryBind(house, false);
    EXPECT_EQ(5u, Chain(house).size());
    EXPECT_EQ(0u, Problems()) << m_Log.Last()->m_sText;
}

TEST_F(LayoutControllers, OutOfRangeDecorationsGoAndAlwaysVisibleScenesStay)
{
    lsnCoContext* house = NewHouse();
    m_SceneController.TryBind(house, false);
    m_Decorations.TryBind(house, false);
    ASSERT_EQ(5u, Chain(house).size());
    // Used only for comparing addresses, so it does not keep the actor alive.
    lsnActor* car = lsnEntryActor(*Entry(house, "Car")).get();
    // In range, the rule of each: always-visible bindings stay, the others go.
    house->UpdateAllBindings();
    // Of five bindings "Car" and "Show" remain; "Chat", "Bench" and "Crate" are not always visible
    // and go even in range. The car leads because the decorations were bound after the scenes.
    ASSERT_EQ(2u, Chain(house).size());
    EXPECT_EQ(&m_Decorations, Chain(house)[0]->m_pController);
    EXPECT_EQ(car, static_cast<lsnDecorationBinding*>(Chain(house)[0])->GetActor().get());
    // Out of range the two kinds part: the car's binding goes although it is always visible, while
    // the scene's stays.
    house->SetInRange(false);
    house->UpdateAllBindings();
    ASSERT_EQ(1u, Chain(house).size());
    EXPECT_EQ(&m_SceneController, Chain(house)[0]->m_pController);
    EXPECT_TRUE(Chain(house)[0]->IsAlwaysVisible());
    EXPECT_TRUE(m_Decorations.GetAlwaysVisibleBindings().empty());
}

TEST_F(LayoutControllers, AReleasedDecorationIsBackInThePoolAndTheNextPassTakesItThere)
{
    lsnCoContext* house = NewHouse();
    m_Decorations.TryBind(house, false);
    ASSERT_EQ(3u, Chain(house).size());
    lsnActorPool* pool = m_Database.GetPool();
    ASSERT_NE(nullptr, pool);
    // Taken after the first pass, so that only the hits of the second pass are counted.
    const u32 hits = pool->GetHits();
    // A plain pointer on purpose: a held lsnActorPtr would keep the actor from going back to the
    // pool.
    lsnActor* bench = lsnEntryActor(*Entry(house, "Bench")).get();
    // RemoveBinding is called within the loop, which works because Chain returned a copy.
    for (lsnBinding* binding : Chain(house))
        if (static_cast<lsnDecorationBinding*>(binding)->GetActor().get() == bench)
            m_Decorations.RemoveBinding(binding);
    ASSERT_EQ(2u, Chain(house).size());
    // Nothing keeps the actor out of the pool: the entry held it weakly.
    EXPECT_FALSE(lsnEntryActor(*Entry(house, "Bench")));
    m_Decorations.TryBind(house, false);
    EXPECT_EQ(3u, Chain(house).size());
    // Exactly one hit: the other two entries still have their actors, and only the bench is asked
    // for again.
    EXPECT_EQ(hits + 1, pool->GetHits());
    EXPECT_EQ(bench, lsnEntryActor(*Entry(house, "Bench")).get());
}

// A vehicle decoration's node is handed to the handler attached to it, its display, once the car
// stands at its entry: the display decides the node's shadow again, so a car taken back from the
// pool casts the shadow its flags give now, not the one it cast when it was made.
TEST_F(LayoutControllers, AVehicleDecorationIsRefreshedThroughItsNodesHandler)
{
    // The order matters here: bind the car, clear its shadow flag, release it, then bind it again
    // and look at the shadow a second time.
    lsnCoContext* house = NewHouse();
    m_Decorations.TryBind(house, false);
    // Held weakly, as the entry holds it, so that the pool takes it back with its binding.
    lsnActor* car = lsnEntryActor(*Entry(house, "Car")).get();
    ASSERT_NE(nullptr, car);
    ASSERT_TRUE(car->IsKindOf(lsnEActorClass_VEHICLE));
    auto* display = dynamic_cast<dlVehicle*>(car->GetDisplayObject());
    ASSERT_NE(nullptr, display);
    auto* node = dynamic_cast<ggVehicle*>(display->GetNodePtr().Get());
    ASSERT_NE(nullptr, node);
    // The node's handler and the display object are one and the same object, so refreshing through
    // the handler reaches the display.
    EXPECT_EQ(static_cast<ggVehicleHandler*>(display), node->GetHandler());
    ASSERT_TRUE(node->GetMeshChild());
    // The car casts its shadow as the vehicle actors ask; a small one casts none once its flags
    // stop asking.
    ASSERT_TRUE(node->GetVehicleFlags() & ggVehicle::k_FlagAlwaysCastShadow);
    // A precondition of the test: a vehicle of the big radius or more could cast a shadow without
    // the flag, and the last check would then say nothing about the refresh.
    ASSERT_LT(node->GetMeshChild()->GetBoundingSphere().radius, ggVehicle::k_fBigVehicleRadius);
    EXPECT_TRUE(node->GetMeshChild()->IsShadowCast());
    node->SetVehicleFlags(node->GetVehicleFlags() & ~ggVehicle::k_FlagAlwaysCastShadow);
    for (lsnBinding* binding : Chain(house))
        if (static_cast<lsnDecorationBinding*>(binding)->GetActor().get() == car)
        {
            m_Decorations.RemoveBinding(binding);
            // The car has a single binding, so the search ends here.
            break;
        }
    ASSERT_FALSE(lsnEntryActor(*Entry(house, "Car")));
    m_Decorations.TryBind(house, false);
    // The same car has to come back, since the node examined next was taken from it before its
    // release.
    ASSERT_EQ(car, lsnEntryActor(*Entry(house, "Car")).get());
    EXPECT_FALSE(node->GetMeshChild()->IsShadowCast());
    EXPECT_EQ(0u, Problems());
}

TEST_F(LayoutControllers, APlaybackFilterLetsOnlyItsScenesStart)
{
    const struct
    {
        // The third row shows that names are compared with their case: "show" does not start
        // "Show". The fourth shows that a filter without names lets no scene start, unlike having
        // no filter.
        std::vector<const char*> names;
        std::vector<const char*> started; // entry IDs, head first
        bool startableAlwaysVisible;
    } rows[] = {{{"Chat"}, {"Chat"}, false}, {{"Show"}, {"Show"}, true}, {{"show"}, {}, false}, {{}, {}, false}};
    for (const auto& row : rows)
    {
        // Lives for one row only, while the global filter points at it; it is therefore unset at
        // the end of the loop body.
        lsnBEQDefinition filter;
        for (const char* name : row.names)
            filter.m_vSayneteNames.push_back(oxString(name));
        lsnBEQDefinition::s_SetPlaybackFilter(&filter);
        lsnCoContext* house = NewHouse();
        // Asked before TryBind, because a started scene takes its entry and the answer would turn
        // false.
        EXPECT_EQ(row.startableAlwaysVisible, lsnSayneteController::HasStartableAlwaysVisibleSaynete(house));
        m_SceneController.TryBind(house, false);
        std::vector<std::string> started;
        // Asked in chain order, "Show" before "Chat", to agree with the order used in the rows.
        for (const char* id : {"Show", "Chat"})
            if (lsnEntryScene(*Entry(house, id)))
                started.push_back(id);
        EXPECT_EQ(std::vector<std::string>(row.started.begin(), row.started.end()), started);
        EXPECT_EQ(row.started.size(), Chain(house).size());
        lsnBEQDefinition::s_SetPlaybackFilter(nullptr);
    }
    // No filter: held entries are not startable any more; a context without layout has none.
    lsnCoContext* house = NewHouse();
    EXPECT_TRUE(lsnSayneteController::HasStartableAlwaysVisibleSaynete(house));
    m_SceneController.TryBind(house, false);
    EXPECT_FALSE(lsnSayneteController::HasStartableAlwaysVisibleSaynete(house));
    // A missing context is answered with false by this query and by both TryBind calls, even when
    // forced.
    EXPECT_FALSE(lsnSayneteController::HasStartableAlwaysVisibleSaynete(nullptr));
    EXPECT_FALSE(m_SceneController.TryBind(nullptr, true));
    EXPECT_FALSE(m_Decorations.TryBind(nullptr, true));
}

// A building playback whose definition names no scene: while it plays, the placed building starts
// none of its scenes; once it is over, they start again.
TEST_F(LayoutControllers, ABuildingPlaybackWithoutSceneNamesStartsNoneOfTheBuildingsScenes)
{
    // Filled for the playback and cleared on the last line, as these states are shared beyond this
    // test.
    lsnTestViewStates::Fill();
    // Declared before the playback, so it outlives it.
    lsnRecordingCommands commands;
    lsnBEQDefinition definition;
    // Equals the file name of the fixture's prototype; no scene names are added, so the filter it
    // sets lets nothing start.
    definition.m_sName = "house.class";
    lsnPlayback_BEQ playback;
    ASSERT_TRUE(playback.Start(&definition));
    lsnCoContext* house = NewHouse();
    // Even the always-visible scene, which would start at once without a filter, is held back.
    EXPECT_FALSE(lsnSayneteController::HasStartableAlwaysVisibleSaynete(house));
    m_SceneController.TryBind(house, false);
    for (const char* id : {"Show", "Chat"})
        EXPECT_FALSE(lsnEntryScene(*Entry(house, id))) << id;
    EXPECT_TRUE(Chain(house).empty());
    EXPECT_TRUE(playback.Destroy());
    // Destroying the playback has to remove the global filter, as the definition it came from is a
    // local variable here.
    EXPECT_EQ(nullptr, lsnBEQDefinition::s_GetPlaybackFilter());
    // With the filter gone, a new house gets its two scenes under the same conditions.
    lsnCoContext* after = NewHouse();
    m_SceneController.TryBind(after, false);
    EXPECT_EQ(2u, Chain(after).size());
    lsnTestViewStates::Clear();
}

TEST_F(LayoutControllers, OrphanScenesRunWhateverTheCameraShows)
{
    // Hidden from the start, so each step below happens without the camera's consent.
    g_bSayneteVisible = false;
    mmTransform at;
    at.m_Position = P3f(7.0f, 8.0f, 9.0f);
    // A scene file that cannot be loaded makes no binding. The messages it causes are cleared
    // before the real spawn.
    m_Orphans.Spawn("data/design/saynete/missing.saynete", at);
    EXPECT_TRUE(m_Orphans.GetFreeBindings().empty());
    m_Log.Clear();
    m_Orphans.Spawn("data/design/saynete/show.saynete", at);
    ASSERT_EQ(1u, m_Orphans.GetFreeBindings().size());
    lsnBinding* binding = m_Orphans.GetFreeBindings()[0];
    // No building stands behind the scene, so the transform passed to Spawn is its only placement.
    EXPECT_EQ(nullptr, binding->GetContext());
    lsnSaynete* scene = SceneOf(binding);
    EXPECT_EQ(at, scene->GetTransform());
    m_Orphans.FrameUpdate(Time());
    EXPECT_EQ(lsnSaynete::EState_COMPILE, scene->GetState());
    scene->SetState(lsnSaynete::EState_DEAD);
    // The dead scene is removed within this one frame, as the scene controller does with its own.
    m_Orphans.FrameUpdate(Time());
    EXPECT_TRUE(m_Orphans.GetFreeBindings().empty());
    EXPECT_EQ(0u, Problems()) << m_Log.Last()->m_sText;
}

TEST_F(LayoutControllers, TheTrafficControllerBindsNothingAndTheBeaconControllerAnswersTrue)
{
    // Two beacons join the house's entries.
    for (const char* id : {"North", "South"})
    {
        auto* beacon = new lsnLayoutEntryBeacon();
        beacon->SetID(oxString(id));
        // Added to the definition before NewHouse, since the layout instance takes its bindings
        // from the definition when it is built.
        m_pHouse->AddEntry(beacon);
    }
    lsnCoContext* house = NewHouse();
    // Forced, and still nothing is bound. The two calls that follow are made to show that they
    // leave the house alone, which the empty chain confirms further down.
    EXPECT_FALSE(m_Trafic.TryBind(house, true));
    m_Trafic.ClearBindings();
    m_Trafic.RebuildContext(house);
    // The beacons are only counted; none of them becomes a binding in the chain.
    EXPECT_TRUE(m_Beacons.TryBind(house, false));
    EXPECT_EQ(2u, m_Beacons.GetBeaconCount());
    EXPECT_TRUE(Chain(house).empty());
    EXPECT_TRUE(m_Beacons.TryBind(nullptr, false));
    // The count belongs to the latest pass: a pass without a context brings it back from 2 to 0.
    EXPECT_EQ(0u, m_Beacons.GetBeaconCount());
}

// The scene's own actors: a file prototype spawned as it stands, a bare query with the richness
// level (1 without owner, 0 for an owner without home, agent or demography) and, when that finds
// nothing, the bare query again; each placed at the scene's transform times its entry's.
TEST_F(LayoutControllers, APrivateLayoutSpawnsItsActorsWithTheRichnessLevel)
{
    // The actor files exist on disk from SetUp, but the prototypes a query may find have to be
    // made first. The buyer of level 2 is left out, as no row expects it.
    for (const char* name : {"buyer_r0", "buyer_r1", "pedestrian"})
        ASSERT_NE(nullptr, FilePrototype(name)) << name;
    lsnCoContext* house = NewHouse();
    const struct
    {
        // Without an owner the level is 1, giving buyer_r1; the house is an owner with nothing to
        // weigh, so its level is 0, giving buyer_r0.
        ceEntity* owner;
        const char* buyer;
    } rows[] = {{nullptr, "data/design/actor/buyer_r1"}, {house->GetEntity(), "data/design/actor/buyer_r0"}};
    for (const auto& row : rows)
    {
        lsnSaynete* scene = lsnSaynete::s_Create("data/design/saynete/seller.saynete", nullptr);
        ASSERT_NE(nullptr, scene);
        mmTransform at;
        at.m_Position = P3f(100.0f, 0.0f, 0.0f);
        // Transform and owner are set before the first frame, because the actors are placed and
        // chosen while the scene compiles.
        scene->SetTransform(at);
        scene->SetEntity(row.owner);
        scene->FrameUpdate(Time());
        // Two frames are enough: START to COMPILE, then COMPILE to COMPILECODE, by which time the
        // actors exist.
        EXPECT_EQ(lsnSaynete::EState_COMPILECODE, scene->FrameUpdate(Time()));
        const struct
        {
            const char* slot;
            const char* key;
            // The scene stands at (100, 0, 0) and each entry adds one unit along its own axis: x
            // gives 101 for the stand, y gives 1 for the buyer and z gives 1 for the walker.
            P3f position;
        } slots[] = {{"stand", "data/design/actor/static", {101.0f, 0.0f, 0.0f}},
                     {"buyer", row.buyer, {100.0f, 1.0f, 0.0f}},
                     {"walker", "data/design/actor/pedestrian", {100.0f, 0.0f, 1.0f}}};
        for (const auto& slot : slots)
        {
            lsnActorPtr actor = scene->GetActor(slot.slot);
            ASSERT_TRUE(actor) << slot.slot;
            EXPECT_EQ(slot.key, actor->GetPrototype()->GetKey()) << slot.slot;
            EXPECT_FLOAT_EQ(slot.position.x, actor->GetPosition().x) << slot.slot;
            EXPECT_FLOAT_EQ(slot.position.y, actor->GetPosition().y) << slot.slot;
            EXPECT_FLOAT_EQ(slot.position.z, actor->GetPosition().z) << slot.slot;
        }
        // A scene made with s_Create belongs to the test and is given back here; the actor
        // pointers of the inner loop have already gone.
        lsnSaynete::s_Destroy(scene);
    }
    EXPECT_EQ(0u, Problems()) << m_Log.Last()->m_sText;
}

// The weights of a shop's budget agent: its value per richness level times 100, truncated,
// negative ones 0; values (0, 1, 0, 0) draw level 2 but for the last value of the range, and the
// scene's bare query asks for that level.
TEST_F(LayoutControllers, TheOwnersBudgetAgentWeighsTheRichnessLevels)
{
    // Writes a culture folder for this test alone; the last line deletes it.
    const std::filesystem::path folder = sbWriteTestCultures("lsnRichness");
    auto cultures = std::make_unique<scuCultureManager>();
    cultures->SetCultureFolder(folder.string().c_str());
    cultures->Init();
    ASSERT_TRUE(cultures->Ignite(cmIgniteContext()));
    // The weight lists below have four values because of this number.
    ASSERT_EQ(4u, cultures->GetNbRichness());
    ceTypedComponentPool<scCoBudgetAgent> agents;
    // Initialised before the shop's pattern is built, since that pattern asks for the component by
    // this name.
    InitPool(agents, "SCCOBUDGETAGENT", scCoBudgetAgent::E_COMPONENT_TYPE);
    ceEntityPattern shopPattern;
    shopPattern.SetName("SHOP");
    // Differs from the id 7 of the fixture's building, as both patterns are registered together.
    shopPattern.SetId(8);
    ceEntityPattern::NameList mandatory;
    for (const char* name : {"SBCOENTITYPOSITION", "SCCOBUDGETAGENT"})
        mandatory.push_back(oxFixedString(name));
    shopPattern.Build(mandatory, {});
    shopPattern.Register();
    ceEntityPrototype shopPrototype;
    shopPrototype.AddSection(new cePsEntity());
    shopPrototype.SetPattern(&shopPattern);
    shopPrototype.SetFilename("shop.class");
    ceEntity shop;
    ASSERT_TRUE(shop.Init(&shopPrototype));
    shop.Enable();
    auto* agent = static_cast<scCoBudgetAgent*>(shop.GetComponent(scCoBudgetAgent::E_COMPONENT_TYPE));
    ASSERT_NE(nullptr, agent);
    const struct
    {
        std::vector<f32> values;
        // In the second row -0.5 becomes 0, 0.257 gives 25.7 and is cut to 25, and 0.999 gives
        // 99.9 and is cut to 99 rather than rounded to 100.
        std::vector<s32> weights;
    } rows[] = {{{0.0f, 1.0f, 0.0f, 0.0f}, {0, 100, 0, 0}}, {{-0.5f, 0.257f, 0.0f, 0.999f}, {0, 25, 0, 99}}};
    for (const auto& row : rows)
    {
        // The weights are computed from the agent's current turn at each call, so overwriting the
        // values is enough to change them.
        agent->GetCurrentTurn().m_vJobOccupancyPerCulture.assign(row.values.begin(), row.values.end());
        EXPECT_EQ(row.weights, lsnSaynete::s_GetRichnessWeights(&shop));
    }
    // An owner without agent or home weighs nothing.
    lsnCoContext* house = NewHouse();
    // Still one weight per richness level, each 0, and not an empty list.
    EXPECT_EQ((std::vector<s32>{0, 0, 0, 0}), lsnSaynete::s_GetRichnessWeights(house->GetEntity()));
    // The draw forced over the weights (0, 100, 0, 0).
    const struct
    {
        // The weight of 100 sits at index 1 and means level 2, so a level is the index plus one.
        // Draws 0 to 99 fall within that weight; 100 lies past the sum and gives 0, no level.
        u32 r;
        s32 level;
    } draws[] = {{0, 2}, {57, 2}, {99, 2}, {100, 0}};
    for (const auto& draw : draws)
        EXPECT_EQ(draw.level, lsnSaynete::s_LevelOfDraw({0, 100, 0, 0}, draw.r)) << draw.r;
    // The scene of the shop asks for its buyer at level 2.
    agent->GetCurrentTurn().m_vJobOccupancyPerCulture.assign({0.0f, 1.0f, 0.0f, 0.0f});
    ASSERT_NE(nullptr, FilePrototype("buyer_r2"));
    ASSERT_NE(nullptr, FilePrototype("pedestrian"));
    lsnSaynete* scene = lsnSaynete::s_Create("data/design/saynete/seller.saynete", nullptr);
    ASSERT_NE(nullptr, scene);
    scene->SetEntity(&shop);
    scene->FrameUpdate(Time());
    EXPECT_EQ(lsnSaynete::EState_COMPILECODE, scene->FrameUpdate(Time()));
    ASSERT_TRUE(scene->GetActor("buyer"));
    EXPECT_EQ("data/design/actor/buyer_r2", scene->GetActor("buyer")->GetPrototype()->GetKey());
    // The scene goes before its owner, the shop before the pool that holds its agent, and the
    // culture manager last, before its folder is deleted.
    lsnSaynete::s_Destroy(scene);
    shop.Disable();
    shop.Destroy();
    agents.Exit();
    cultures->Stop();
    cultures->Exit();
    cultures.reset();
    std::filesystem::remove_all(folder);
}

// A pedestrian the scene places below the terrain gets the below-terrain bit on its character
// node; above the terrain, and for any other actor, the node keeps its flags.
TEST_F(LayoutControllers, APedestrianPlacedBelowTheTerrainIsMarkedOnItsNode)
{
    // Walks down to the landscape one step at a time, so a missing manager ends in the failed
    // check below and not in a null access.
    ggManager* root = ggManager::s_GetInstanceIfAny();
    lgManager* landscapes = root ? root->GetLandscapeManager() : nullptr;
    lndLandscape* landscape = landscapes ? landscapes->GetLandscape() : nullptr;
    ASSERT_NE(nullptr, landscape);
    ASSERT_TRUE(landscape->GetHeightMap());
    ASSERT_NE(nullptr, FilePrototype("pedestrian"));
    ASSERT_NE(nullptr, FilePrototype("buyer_r1"));
    // A reference to the live height map, so the values written in the loop are the ground the
    // scene is placed on.
    lndFloatMap& heights = landscape->GetHeightMap()->GetFloatMap();
    const struct
    {
        // The two heights lie on either side of the walker: ground at -5 leaves it above the
        // terrain, ground at 5 puts it below.
        f32 ground;
        bool marked;
    } rows[] = {{-5.0f, false}, {5.0f, true}}; // the second scene may take the first one's walker back
    for (const auto& row : rows)
    {
        // The whole map gets one height, so the result does not depend on where the walker stands.
        for (u32 y = 0; y < heights.GetHeight(); ++y)
            for (u32 x = 0; x < heights.GetWidth(); ++x)
                heights.Set(x, y, row.ground);
        lsnSaynete* scene = lsnSaynete::s_Create("data/design/saynete/seller.saynete", nullptr);
        ASSERT_NE(nullptr, scene);
        scene->FrameUpdate(Time());
        ASSERT_EQ(lsnSaynete::EState_COMPILECODE, scene->FrameUpdate(Time()));
        const struct
        {
            const char* slot;
            // The stand has no mark in either row, including the one where the ground is raised,
            // because it is no pedestrian.
            bool marked;
        } slots[] = {{"walker", row.marked}, {"stand", false}};
        for (const auto& slot : slots)
        {
            lsnActorPtr actor = scene->GetActor(slot.slot);
            ASSERT_TRUE(actor && actor->GetDisplayObject()) << slot.slot;
            sgNodePtr node = actor->GetDisplayObject()->GetNodePtr();
            ASSERT_TRUE(node) << slot.slot;
            // The node class is checked only where a mark is expected, as the bit is meant for
            // character nodes.
            if (slot.marked)
            {
                EXPECT_EQ(ggEClassID_CHARACTER, node->GetClassID());
            }
            // The masked value is turned into a bool first, so the check does not depend on which
            // bit the flag uses.
            EXPECT_EQ(slot.marked, (node->GetUserFlags() & lsnSaynete::s_uBelowTerrainFlag) != 0)
                << slot.slot << " " << row.ground;
        }
        lsnSaynete::s_Destroy(scene);
    }
}
} // namespace
