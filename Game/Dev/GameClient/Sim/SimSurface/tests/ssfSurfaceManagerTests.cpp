/*
 * Tests the surface manager: its settings, its factories for operations and mesh elements, the
 * generation counter, its answers to moved or removed components, and the chunks it stores. SetUp
 * builds a small world whose entities carry a surface position and recording section layouts, and
 * calls Init; tests that need settings read, mesh elements or the move signal call Ignite
 * themselves. Effects are then read back from the components, the recorded layout calls or the
 * log. The chunk tests write through a stream, compare the bytes with stored files and read them
 * again, checking that the stream is used up to its end.
 */
#include <gtest/gtest.h>

#include <boost/signals2/connection.hpp>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "TestSupport/ceTestWorld.h"
#include "TestSupport/sbSimTestFixture.h"
#include "TestSupport/tfGolden.h"
#include "cbGlobalSettings.h"
#include "mpBaseVariable.h"
#include "mpProperty.h"
#include "oxMemoryPool.h"
#include "oxRandom.h"
#include "sbGridManager.h"
#include "sbMoveContext.h"
#include "sltCoSectionLayouts.h"
#include "sltLayoutManager.h"
#include "ssfCoSurfacePosition.h"
#include "ssfMeshElement.h"
#include "ssfPlanarMeshFactory.h"
#include "ssfSOPatternFill.h"
#include "ssfSurfaceManager.h"
#include "ssfSurfaceTestShapes.h"

namespace
{
// An operation of another kind than the pattern fill, for the slot tests.
typedef SfSurfaceDouble<ssfSurfaceOperation, ssfESurfaceType_SO_EXPAND> SmExpandDouble;

// Section layouts that count their rebuilds and keep the layout generator's
// state at the last one.
class SmLayouts : public sltCoSectionLayouts
{
public:
    // The list's length counts the rebuilds and its values tell whether they were forced. The
    // generator's state is copied at the moment of the call, which shows how it was seeded before
    // the rebuild draws any number; a later rebuild overwrites it.
    void Rebuild(bool force) override
    {
        m_vForced.push_back(force);
        if (sltLayoutManager* layouts = sltLayoutManager::s_FindInstance())
            layouts->GetGenerator().CopyState(m_aState, m_uPosition);
    }
    // The pointer is recorded and never followed, so a test may pass a made-up address.
    void SetDefinition(sltLayoutDefinition* definition) override { m_vDefinitions.push_back(definition); }

    std::vector<bool> m_vForced;
    std::vector<sltLayoutDefinition*> m_vDefinitions;
    // CopyState fills the whole array, so its size has to stay E_STATE_WORDS.
    u32 m_aState[oxRandom::E_STATE_WORDS] = {};
    u32 m_uPosition = 0;
};

// Entities, their pool and the manager point at one another, so the order in SetUp and TearDown
// matters.
class SurfaceManagerTest : public sbSimTest
{
protected:
    void SetUp() override
    {
        sbSimTest::SetUp();
        m_pWorld = std::make_unique<ceTestWorld>();
        // The grid and the layout manager stand before the surface manager ignites, since moves
        // arrive through the grid and rebuilds use the layout manager's generator.
        m_pGrid = std::make_unique<sbGridManager>(nullptr);
        m_pLayouts = std::make_unique<sltLayoutManager>();
        m_pSurfaces = std::make_unique<ssfSurfaceManager>(nullptr);
        ASSERT_TRUE(m_pSurfaces->Init());
        // The pool is handed the manager's raw pointer, so the manager must exist by now, and a
        // test that destroys it early has to clear that pointer first.
        m_pPositions = m_pWorld->AddPool<ssfCoSurfacePosition>(
            "SSFCOSURFACEPOSITION", ssfCoSurfacePosition::E_COMPONENT_TYPE, 0, nullptr, m_pSurfaces.get());
        m_pWorld->AddPool<SmLayouts>("SLTCOSECTIONLAYOUTS", sltCoSectionLayouts::E_SECTION_LAYOUTS_TYPE);
        m_pPrototype =
            m_pWorld->AddPrototype(m_pWorld->AddPattern("SMSURFACE", {"SSFCOSURFACEPOSITION", "SLTCOSECTIONLAYOUTS"}));
    }
    void TearDown() override
    {
        // Entities go first, while the manager and pools their components belong to still exist.
        // The rest follows in the reverse order of SetUp.
        ceTestWorld::DestroyEntities(m_vEntities);
        // One test has already destroyed the manager by the time it gets here.
        if (m_pSurfaces)
            m_pSurfaces->Exit();
        m_pSurfaces.reset();
        m_pLayouts.reset();
        m_pGrid.reset();
        m_pWorld.reset();
        // The settings are global, so they are dropped after each test to keep them from reaching
        // the next one.
        cbGlobalSettings::Destroy();
        sbSimTest::TearDown();
    }
    // Until this runs, the manager holds its built-in settings, gives out no mesh elements and has
    // yet to read the global settings. It can run again after Stop.
    void Ignite()
    {
        cmIgniteContext context;
        ASSERT_TRUE(m_pSurfaces->Ignite(context));
    }
    // An entity with a surface position (holding one pattern fill when withSurface) and section layouts.
    ceEntity* Surface(bool withSurface = true)
    {
        // Entities are held by pointer, so the addresses given to tests stay valid when the list
        // grows.
        m_vEntities.push_back(std::make_unique<ceEntity>());
        ceEntity* entity = m_vEntities.back().get();
        EXPECT_TRUE(entity->Init(m_pPrototype));
        entity->Enable();
        // The test keeps no pointer to the new operation; it is left with the component.
        if (withSurface)
            PositionOf(entity)->GetSurfaces().push_back(
                m_pSurfaces->CreateSurfaceOperation(ssfESurfaceType_SO_PATTERNFILL));
        return entity;
    }
    static ssfCoSurfacePosition* PositionOf(ceEntity* entity)
    {
        return static_cast<ssfCoSurfacePosition*>(entity->GetComponent(ssfCoSurfacePosition::E_COMPONENT_TYPE));
    }
    static SmLayouts* LayoutsOf(ceEntity* entity)
    {
        // The cast holds because SetUp made the pool of this component type with SmLayouts.
        return static_cast<SmLayouts*>(entity->GetComponent(sltCoSectionLayouts::E_SECTION_LAYOUTS_TYPE));
    }

    std::unique_ptr<ceTestWorld> m_pWorld;
    std::unique_ptr<sbGridManager> m_pGrid;
    std::unique_ptr<sltLayoutManager> m_pLayouts;
    std::unique_ptr<ssfSurfaceManager> m_pSurfaces;
    ceEntityPrototype* m_pPrototype = nullptr;
    ceComponentPool* m_pPositions = nullptr;
    std::vector<std::unique_ptr<ceEntity>> m_vEntities;
    // Records the log during the whole test, so a test that counts messages clears the records
    // just before the call it checks.
    tfRecordingLog m_oLog;
};

// Reads a setting by its property path and as text, a different way from the getters, so a test
// can show that both reach the same value. A path that is not found fails the test and gives -1.
f32 FloatProperty(ssfSurfaceManager& manager, const char* path)
{
    mpProperty* property = manager.GetProperty(path);
    mpBaseVariable* variable = property ? property->GetVariable(&manager) : nullptr;
    oxString text;
    EXPECT_TRUE(variable && variable->ToString(text)) << path;
    return variable ? std::stof(text.c_str()) : -1.0f;
}
} // namespace

TEST_F(SurfaceManagerTest, SettingsReadAtIgnitionAndMissingOnesCreatedWithDefaults)
{
    // Before ignition the limit is the built-in 0.3. Ignition then takes 0.5 from the global
    // settings, which must be created first.
    EXPECT_FLOAT_EQ(0.3f, m_pSurfaces->GetPropagationLimit());
    EXPECT_FLOAT_EQ(0.3f, FloatProperty(*m_pSurfaces, "PropagationLimit"));
    ASSERT_TRUE(cbGlobalSettings::Create());
    Ignite();
    EXPECT_FLOAT_EQ(0.5f, m_pSurfaces->GetPropagationLimit());
    EXPECT_FLOAT_EQ(0.5f, FloatProperty(*m_pSurfaces, "PropagationLimit"));
    EXPECT_FLOAT_EQ(100.0f, m_pSurfaces->GetPropagationClipDist());
    EXPECT_EQ(1u, m_pSurfaces->GetTesselator());
    EXPECT_EQ(0xFFFFFFFFu, m_pSurfaces->GetTesselatorOMP());
    EXPECT_EQ(20u, m_pSurfaces->GetSmoothIteration());
    cbGlobalSettings* settings = cbGlobalSettings::s_GetInstance();
    // The start values differ from the expected ones, so a call that returns true without writing
    // its result is noticed.
    u32 propagation = 0, tesselator = 7;
    f32 limit = 0.0f, clip = 0.0f;
    EXPECT_TRUE(settings->GetInt("Render/Surface/Propagation", propagation));
    EXPECT_TRUE(settings->GetFloat("Render/Surface/PropagationLimit", limit));
    EXPECT_TRUE(settings->GetFloat("Render/Surface/PropagationClipDist", clip));
    EXPECT_TRUE(settings->GetInt("Render/Surface/Tesselator", tesselator));
    EXPECT_EQ(2u, propagation);
    EXPECT_FLOAT_EQ(0.5f, limit);
    EXPECT_FLOAT_EQ(100.0f, clip);
    EXPECT_EQ(1u, tesselator);
}

TEST_F(SurfaceManagerTest, FactoriesAndOperationSlots)
{
    EXPECT_EQ(nullptr, m_pSurfaces->CreateSOInfo(0));
    EXPECT_EQ(nullptr, m_pSurfaces->CreateSOInfo(5));
    // Types without an operation class give null, and the manager reports nothing worse.
    for (s32 type : {0, 10, 13, 15, 99})
        EXPECT_EQ(nullptr, m_pSurfaces->CreateSurfaceOperation(type)) << type;
    for (s32 type : {ssfESurfaceType_SO_EXPANDSOURCE, ssfESurfaceType_SO_BRUSH})
    {
        ssfSurfaceOperation* made = m_pSurfaces->CreateSurfaceOperation(type);
        ASSERT_NE(nullptr, made) << type;
        EXPECT_EQ(type, made->GetType());
        m_pSurfaces->DestroySurfaceOperation(made);
    }
    ssfSurfaceOperation* expand = m_pSurfaces->CreateSurfaceOperation(ssfESurfaceType_SO_EXPAND);
    ASSERT_NE(nullptr, expand);
    EXPECT_EQ(ssfESurfaceType_SO_EXPAND, expand->GetType());
    m_pSurfaces->DestroySurfaceOperation(expand);
    // Null is accepted by both destroy calls.
    m_pSurfaces->DestroySurfaceOperation(nullptr);
    m_pSurfaces->DestroySOInfo(nullptr);

    ssfSurfaceOperation* slot = m_pSurfaces->CreateSurfaceOperation(ssfESurfaceType_SO_PATTERNFILL);
    ASSERT_NE(nullptr, slot);
    EXPECT_EQ(1, slot->GetIndexCount());
    // An operation answers to its own type and to the base operation type, but not to an unrelated
    // one.
    EXPECT_TRUE(slot->IsKindOf(ssfESurfaceType_SO_PATTERNFILL));
    EXPECT_TRUE(slot->IsKindOf(ssfESurfaceType_SURFACEOPERATION));
    EXPECT_FALSE(slot->IsKindOf(ssfESurfaceType_VERTEXBUFFER));
    ssfSurfaceOperation* kept = slot;
    // False means that the slot already held the right kind and was left alone.
    EXPECT_FALSE(m_pSurfaces->EnsureSurfaceOperation(slot, ssfESurfaceType_SO_PATTERNFILL));
    EXPECT_EQ(kept, slot);

    m_pSurfaces->DestroySurfaceOperation(slot);
    // The double is of another kind than the one asked for, so the slot is refilled. It is made on
    // the heap because the slot's content passes to the manager, and the test does not free it.
    slot = OX_NEW(7) SmExpandDouble();
    EXPECT_TRUE(m_pSurfaces->EnsureSurfaceOperation(slot, ssfESurfaceType_SO_PATTERNFILL));
    ASSERT_NE(nullptr, slot);
    EXPECT_EQ(ssfESurfaceType_SO_PATTERNFILL, slot->GetType());
    EXPECT_NE(nullptr, dynamic_cast<ssfSOPatternFill*>(slot));

    // True tells that the slot changed, not that it is filled: this type has no operation class,
    // so the old operation goes and null stays.
    EXPECT_TRUE(m_pSurfaces->EnsureSurfaceOperation(slot, ssfESurfaceType_PROJECT));
    EXPECT_EQ(nullptr, slot);
}

TEST_F(SurfaceManagerTest, MeshElementPoolsFromIgnition)
{
    // The two pools exist after Init, yet an element can be had only once the manager is ignited.
    EXPECT_EQ(nullptr, m_pSurfaces->AllocateMeshElement(0));
    ASSERT_EQ(2u, m_pSurfaces->GetPools().size());
    ASSERT_NE(nullptr, m_pSurfaces->GetMeshFactory());
    EXPECT_EQ(ssfPlanarMeshFactory::E_STATE_INITIALISED, m_pSurfaces->GetMeshFactory()->GetState());
    Ignite();
    EXPECT_EQ(ssfPlanarMeshFactory::E_STATE_IGNITED, m_pSurfaces->GetMeshFactory()->GetState());
    // The element kind is also the pool's index: 0 for points, 1 for source segments. Kind 2 has
    // no pool and gives null.
    EXPECT_GE(m_pSurfaces->GetPools()[0]->GetElementSize(), (u32)sizeof(ssfExpandPoint));
    EXPECT_GE(m_pSurfaces->GetPools()[1]->GetElementSize(), (u32)sizeof(ssfSourceSegment));
    EXPECT_EQ(48u, m_pSurfaces->GetPools()[0]->GetElementSize()); // 40 rounded up to 16
    EXPECT_EQ(2000, m_pSurfaces->GetPools()[0]->GetElementsPerBlock());
    EXPECT_EQ(nullptr, m_pSurfaces->AllocateMeshElement(2));

    const struct
    {
        u32 m_uKind;
    } rows[] = {{ssfMeshElement::E_KIND_POINT}, {ssfMeshElement::E_KIND_SOURCESEGMENT}};
    for (const auto& row : rows)
    {
        ssfMeshElement* element = m_pSurfaces->AllocateMeshElement(row.m_uKind);
        ASSERT_NE(nullptr, element) << row.m_uKind;
        EXPECT_EQ(row.m_uKind, element->GetKind());
        m_pSurfaces->ReleaseMeshElement(element);
        // Releasing sets the caller's pointer to null.
        EXPECT_EQ(nullptr, element);
    }
    auto* segment = static_cast<ssfSourceSegment*>(m_pSurfaces->AllocateMeshElement(1));
    EXPECT_EQ(-1, segment->m_iIndex);
    EXPECT_EQ(0u, segment->m_uGeneration);
    EXPECT_EQ(nullptr, segment->m_pShape);
    // ReleaseMeshElement changes the pointer it is given, so it needs a variable of the base type;
    // a pointer to the derived type would not bind.
    ssfMeshElement* element = segment;
    m_pSurfaces->ReleaseMeshElement(element);
    // Stopping takes the factory back to its state after Init, from where it can be ignited again.
    m_pSurfaces->Stop();
    EXPECT_EQ(ssfPlanarMeshFactory::E_STATE_INITIALISED, m_pSurfaces->GetMeshFactory()->GetState());
}

// On the igniting thread a released element's room is made into the next element
// of its kind, as made afresh; another thread's elements come from the pool.
TEST_F(SurfaceManagerTest, ReleasedElementRoomIsMadeAfreshOnTheIgnitingThread)
{
    Ignite();
    auto* point = static_cast<ssfExpandPoint*>(m_pSurfaces->AllocateMeshElement(ssfMeshElement::E_KIND_POINT));
    auto* segment =
        static_cast<ssfSourceSegment*>(m_pSurfaces->AllocateMeshElement(ssfMeshElement::E_KIND_SOURCESEGMENT));
    ASSERT_NE(nullptr, point);
    ASSERT_NE(nullptr, segment);
    // Fields are given values unlike those of a new element, so anything left over in the reused
    // room would show below.
    point->m_Pos = P3f(1.0f, 2.0f, 3.0f);
    point->m_pOwner = segment;
    segment->m_iIndex = 5;
    segment->m_uGeneration = 3;
    segment->m_pStart = point;
    // The addresses are compared only without the address sanitizer, which leaves these two unused
    // in the other build.
    [[maybe_unused]] const void* pointRoom = point;
    [[maybe_unused]] const void* segmentRoom = segment;
    ssfMeshElement* element = point;
    m_pSurfaces->ReleaseMeshElement(element);
    element = segment;
    m_pSurfaces->ReleaseMeshElement(element);

    auto* again =
        static_cast<ssfSourceSegment*>(m_pSurfaces->AllocateMeshElement(ssfMeshElement::E_KIND_SOURCESEGMENT));
    auto* pointAgain = static_cast<ssfExpandPoint*>(m_pSurfaces->AllocateMeshElement(ssfMeshElement::E_KIND_POINT));
#if !defined(__SANITIZE_ADDRESS__) // there every release goes back to its pool
    // The room is reused by kind: the segment comes back where the segment was, the point where
    // the point was.
    EXPECT_EQ(segmentRoom, again);
    EXPECT_EQ(pointRoom, pointAgain);
#endif
    EXPECT_EQ(ssfMeshElement::E_KIND_SOURCESEGMENT, again->GetKind());
    EXPECT_EQ(-1, again->m_iIndex);
    EXPECT_EQ(0u, again->m_uGeneration);
    EXPECT_EQ(nullptr, again->m_pStart);
    EXPECT_EQ(ssfMeshElement::E_KIND_POINT, pointAgain->GetKind());
    EXPECT_EQ(0.0f, pointAgain->m_Pos.x);
    EXPECT_EQ(0.0f, pointAgain->m_Pos.z);
    EXPECT_EQ(nullptr, pointAgain->m_pOwner);

    // The point's room is free again and waiting on this thread, so the other thread's request
    // below must be served from elsewhere.
    element = pointAgain;
    m_pSurfaces->ReleaseMeshElement(element);
    ssfMeshElement* other = nullptr;
    // The join ends the thread before other is read, so the two threads never touch it at once.
    std::thread([&] { other = m_pSurfaces->AllocateMeshElement(ssfMeshElement::E_KIND_POINT); }).join();
#if !defined(__SANITIZE_ADDRESS__) // there the pool may hand any thread the room just released
    EXPECT_NE(pointRoom, other);
#endif
    std::thread([&] { m_pSurfaces->ReleaseMeshElement(other); }).join();
    EXPECT_EQ(nullptr, other);
    // The last element still held is given back before the manager stops.
    element = again;
    m_pSurfaces->ReleaseMeshElement(element);
    m_pSurfaces->Stop();
}

TEST_F(SurfaceManagerTest, GenerationWrapsInOneStepAndFiresTheResetSignalOnce)
{
    ceEntity* a = Surface();
    ceEntity* b = Surface();
    PositionOf(a)->SetGeneration(7);
    PositionOf(b)->SetGeneration(8);
    int resets = 0;
    // The scoped connection ends with the test, which is needed because the slot refers to the
    // local counter.
    boost::signals2::scoped_connection connection(m_pSurfaces->ConnectOnGenerationReset([&] { ++resets; }));
    // An empty function is not connected at all.
    EXPECT_FALSE(m_pSurfaces->ConnectOnGenerationReset(ssfSurfaceManager::GenerationResetSlot()).connected());

    // GetGeneration returns a reference, so the counter can be set close to its end.
    m_pSurfaces->GetGeneration() = 0xFFFFFFFDu;
    m_pSurfaces->AdvanceGeneration();
    EXPECT_EQ(0xFFFFFFFEu, m_pSurfaces->GetGeneration());
    EXPECT_EQ(7u, PositionOf(a)->GetGeneration());
    // A null shape does not advance the counter.
    m_pSurfaces->OnCollisionChanged(nullptr);
    EXPECT_EQ(0xFFFFFFFEu, m_pSurfaces->GetGeneration());
    EXPECT_EQ(0, resets);

    // From 0xFFFFFFFE the counter goes straight to 0 and skips 0xFFFFFFFF. The components' old
    // numbers are wiped in the same step; otherwise a's 7 would match the counter again seven
    // steps later, as if it had just been built.
    m_pSurfaces->AdvanceGeneration();
    EXPECT_EQ(0u, m_pSurfaces->GetGeneration());
    EXPECT_EQ(ssfCoSurfacePosition::E_NEVER_BUILT, PositionOf(a)->GetGeneration());
    EXPECT_EQ(ssfCoSurfacePosition::E_NEVER_BUILT, PositionOf(b)->GetGeneration());
    EXPECT_EQ(1, resets);
}

TEST_F(SurfaceManagerTest, ResetKeepsOrForgetsTheComponents)
{
    ceEntity* a = Surface();
    Surface();
    PositionOf(a)->SetGeneration(3);
    ASSERT_EQ(2u, m_pSurfaces->GetSurfacePositions().size());
    // With 1 the list of components is kept; with 0 it is emptied. The components themselves are
    // not touched, so generation 3 and the surfaces remain.
    EXPECT_TRUE(m_pSurfaces->Reset(1));
    EXPECT_EQ(2u, m_pSurfaces->GetSurfacePositions().size());
    EXPECT_TRUE(m_pSurfaces->Reset(0));
    EXPECT_TRUE(m_pSurfaces->GetSurfacePositions().empty());
    EXPECT_EQ(3u, PositionOf(a)->GetGeneration());
    EXPECT_TRUE(PositionOf(a)->HasSurfaces());
    EXPECT_TRUE(m_pSurfaces->CanSave(0));
}

TEST_F(SurfaceManagerTest, MovedSurfaceRebuildsItsLayoutsOnceFromItsSeed)
{
    Ignite();
    ASSERT_TRUE(m_pSurfaces->IsMoveCallbackConnected());
    ceEntity* moved = Surface();
    ceEntity* bare = Surface(false);
    LayoutsOf(moved)->SetSeed(1234);
    PositionOf(moved)->SetGeneration(4);
    // The shared generator is put in another state on purpose. If the rebuild then sees the state
    // for 1234, the move must have seeded it from the layouts' own seed.
    m_pLayouts->GetGenerator().Seed(99);
    m_pLayouts->GetGenerator().Reload();

    m_pGrid->FireMove(moved, sbMoveContext());
    m_pGrid->FireMove(bare, sbMoveContext());
    // One forced rebuild for the entity with a surface and none for the bare one, although both
    // moved.
    ASSERT_EQ(std::vector<bool>{true}, LayoutsOf(moved)->m_vForced);
    EXPECT_TRUE(LayoutsOf(bare)->m_vForced.empty());
    // A moved surface counts as never built, whatever its generation was.
    EXPECT_EQ(ssfCoSurfacePosition::E_NEVER_BUILT, PositionOf(moved)->GetGeneration());
    u32 expected[oxRandom::E_STATE_WORDS];
    u32 position = 0;
    // A generator just seeded with 1234 and not yet drawn from gives the expected state and
    // position.
    oxRandom(1234).CopyState(expected, position);
    EXPECT_EQ(position, LayoutsOf(moved)->m_uPosition);
    EXPECT_TRUE(std::equal(std::begin(expected), std::end(expected), std::begin(LayoutsOf(moved)->m_aState)));

    // Stop and destruction leave the move signal: a later move reaches no manager.
    m_pSurfaces->Stop();
    EXPECT_FALSE(m_pSurfaces->IsMoveCallbackConnected());
    m_pGrid->FireMove(moved, sbMoveContext());
    // Connects the manager again, so that the destruction below starts from a live connection.
    Ignite();
    // The pool outlives the manager here, so its pointer is cleared before the manager goes;
    // TearDown still destroys the entities.
    m_pPositions->SetManager(nullptr);
    m_pSurfaces->Exit();
    m_pSurfaces.reset();
    m_pGrid->FireMove(moved, sbMoveContext());
    // The count is still that of the first move, so neither of the two later ones caused a
    // rebuild.
    EXPECT_EQ(1u, LayoutsOf(moved)->m_vForced.size());
}

TEST_F(SurfaceManagerTest, FrozenLayoutsRebuildOnlyWhenForced)
{
    ceEntity* entity = Surface();
    SmLayouts* layouts = LayoutsOf(entity);
    layouts->SetFrozen(true);
    const struct
    {
        bool m_bForce;
        // The expected count runs on from row to row, because all rows use the same layouts: an
        // unforced call leaves it, a forced one adds 1 even when frozen.
        size_t m_uRebuilds;
    } rows[] = {{false, 0}, {true, 1}, {false, 1}, {true, 2}};
    for (const auto& row : rows)
    {
        m_pSurfaces->RefreshSectionLayouts(PositionOf(entity), row.m_bForce);
        EXPECT_EQ(row.m_uRebuilds, layouts->m_vForced.size()) << row.m_bForce;
    }
    layouts->SetFrozen(false);
    // Once thawed, an unforced call rebuilds too and takes the count from 2 to 3.
    m_pSurfaces->RefreshSectionLayouts(PositionOf(entity), false);
    EXPECT_EQ(3u, layouts->m_vForced.size());
    m_pSurfaces->RefreshSectionLayouts(nullptr, true);

    // Without an object the layouts drop their definition, surfaces or not.
    ceEntity* bare = Surface(false);
    m_pSurfaces->RefreshSectionLayoutsWith(PositionOf(bare), nullptr);
    // The address 16 merely stands for some definition and is never followed. As the entity has no
    // surfaces, this call sets nothing, and the null from the call before remains the single
    // entry.
    m_pSurfaces->RefreshSectionLayoutsWith(PositionOf(bare), reinterpret_cast<sltLayoutDefinition*>(16));
    EXPECT_EQ(std::vector<sltLayoutDefinition*>{nullptr}, LayoutsOf(bare)->m_vDefinitions);
}

TEST_F(SurfaceManagerTest, RemovedComponentLeavesTheListAndDropsItsLayout)
{
    ceEntity* entity = Surface();
    ASSERT_EQ(1u, m_pSurfaces->GetSurfacePositions().size());
    SmLayouts* layouts = LayoutsOf(entity);
    // The manager is told directly, while the entity still has the component, so the layouts can
    // be looked at afterwards.
    m_pSurfaces->OnComponentRemoved(entity, PositionOf(entity));
    EXPECT_TRUE(m_pSurfaces->GetSurfacePositions().empty());
    EXPECT_EQ(std::vector<sltLayoutDefinition*>{nullptr}, layouts->m_vDefinitions);
    m_pSurfaces->OnComponentRemoved(nullptr, nullptr);
    m_pSurfaces->RegisterCollisionShape(PositionOf(entity)); // no shape: nothing
    m_pSurfaces->RegisterCollisionShape(nullptr);
}

TEST_F(SurfaceManagerTest, GoldenEmptySceneChunk)
{
    // The same SceneSerialize call writes or reads depending on the stream it gets, so the chunk's
    // two directions are tested with one function.
    auto out = NewWriter();
    cbSave save(E_SAVE_VERSION, 0);
    save.SetStream(out);
    ASSERT_TRUE(m_pSurfaces->SceneSerialize(*out, save));
    tfExpectGolden(tfGoldenPath("SimSurface", "surfacemanager_scene_v0.bin"), BytesOf(*out));
    auto in = ReaderOf(*out);
    cbSave load(E_SAVE_VERSION, 0);
    load.SetStream(in);
    ASSERT_TRUE(m_pSurfaces->SceneSerialize(*in, load));
    // The reader has to end exactly at the chunk's end, or whatever follows in a save would be
    // read from the wrong place.
    EXPECT_EQ(in->GetSize(), in->Tell());
}

TEST_F(SurfaceManagerTest, GoldenOperationChunks)
{
    // An empty slot: type 10 and nothing else; loading leaves the slot empty.
    ssfSurfaceOperation* empty = nullptr;
    auto out = NewWriter();
    ASSERT_TRUE(m_pSurfaces->SerializeSurfaceOperation(empty, *out, nullptr));
    tfExpectGolden(tfGoldenPath("SimSurface", "surfaceoperation_empty_v1.bin"), BytesOf(*out));
    auto in = ReaderOf(*out);
    // The slot starts filled, so the null below shows that loading an empty chunk clears it.
    ssfSurfaceOperation* loaded = m_pSurfaces->CreateSurfaceOperation(ssfESurfaceType_SO_PATTERNFILL);
    ASSERT_TRUE(m_pSurfaces->SerializeSurfaceOperation(loaded, *in, nullptr));
    EXPECT_EQ(nullptr, loaded);
    EXPECT_EQ(in->GetSize(), in->Tell());

    // A pattern fill with its vertex buffer.
    ssfSurfaceOperation* fill = m_pSurfaces->CreateSurfaceOperation(ssfESurfaceType_SO_PATTERNFILL);
    ASSERT_TRUE(fill->Create({P3f(0, 0, 1), P3f(0, 10, 2), P3f(10, 10, 3), P3f(10, 0, 4)}));
    auto full = NewWriter();
    ASSERT_TRUE(m_pSurfaces->SerializeSurfaceOperation(fill, *full, nullptr));
    tfExpectGolden(tfGoldenPath("SimSurface", "surfaceoperation_patternfill_v1.bin"), BytesOf(*full));
    auto fullIn = ReaderOf(*full);
    // Loading into an empty slot makes an operation of the stored kind.
    ssfSurfaceOperation* back = nullptr;
    ASSERT_TRUE(m_pSurfaces->SerializeSurfaceOperation(back, *fullIn, nullptr));
    ASSERT_NE(nullptr, back);
    EXPECT_EQ(ssfESurfaceType_SO_PATTERNFILL, back->GetType());
    EXPECT_EQ(4u, back->GetVertices().size());
    // The area is taken in the plane: 10 by 10 gives 100, although the corners differ in height.
    EXPECT_FLOAT_EQ(100.0f, back->ComputeArea());
    // The outline's height range reaches 20 beyond the corners on both sides: the lowest is 1 - 20
    // = -19, the highest 4 + 20 = 24.
    EXPECT_FLOAT_EQ(-19.0f, back->GetOutline().GetMinZ());
    EXPECT_FLOAT_EQ(24.0f, back->GetOutline().GetMaxZ());
    EXPECT_EQ(fullIn->GetSize(), fullIn->Tell());

    // A kind without class: the rest of the chunk is skipped.
    auto other = NewWriter();
    {
        // The tag lives in its own scope, so the chunk is closed before its bytes are read back.
        cbSerializeTag tag(*other, 1);
        u32 type = ssfESurfaceType_PROJECT;
        other->SerializeU32(type);
        // Nothing reads this value, so the reader reaches the end only by leaving the chunk as a
        // whole.
        u32 payload = 0xABCDEF01u;
        other->SerializeU32(payload);
    }
    auto otherIn = ReaderOf(*other);
    // This is the same operation as fill. Loading empties the slot, so fill is not used after this
    // and only back is destroyed at the end.
    ssfSurfaceOperation* none = fill;
    ASSERT_TRUE(m_pSurfaces->SerializeSurfaceOperation(none, *otherIn, nullptr));
    EXPECT_EQ(nullptr, none);
    EXPECT_EQ(otherIn->GetSize(), otherIn->Tell());
    m_pSurfaces->DestroySurfaceOperation(back);
}

// A fuzzed operation chunk whose stored type is an expansion, read into the caller's
// pattern-fill slot: refused with one Error, the slot and its kind kept.
TEST_F(SurfaceManagerTest, StoredOperationOfAnotherKindDoesNotReplaceTheCallersSlot)
{
    std::vector<u8> input;
    ASSERT_TRUE(tfReadGolden(tfGoldenPath("SimSurface", "fuzz_vertexbuffer_type_changes.bin"), input));
    // One byte for the harness and at least one for the chunk.
    ASSERT_GE(input.size(), 2u);
    // The harness's first byte: odd reads the rest as an operation chunk.
    ASSERT_EQ(1, input[0] & 1);
    ssfSurfaceOperation* fill = m_pSurfaces->CreateSurfaceOperation(ssfESurfaceType_SO_PATTERNFILL);
    // fill keeps the original address, so a replaced slot would show as a difference.
    ssfSurfaceOperation* slot = fill;
    // Messages from setting up must not count toward the single Error expected below.
    m_oLog.m_Records.clear();
    auto in = ReaderOf(input.data() + 1, (u32)input.size() - 1);
    EXPECT_FALSE(m_pSurfaces->SerializeSurfaceOperation(slot, *in, nullptr));
    EXPECT_EQ(fill, slot);
    EXPECT_EQ(ssfESurfaceType_SO_PATTERNFILL, slot->GetType());
    EXPECT_EQ(1u, m_oLog.Count(oxLogType_ERROR));
    EXPECT_TRUE(m_oLog.Contains(oxLogType_ERROR, "cannot fill a slot of type"));
    // Even a refused chunk is passed over to its end, so a reader can go on with what follows.
    EXPECT_EQ(in->GetSize(), in->Tell());

    // The same kind still reads into the slot.
    ASSERT_TRUE(fill->Create({P3f(0, 0, 1), P3f(0, 10, 2), P3f(10, 10, 3), P3f(10, 0, 4)}));
    auto out = NewWriter();
    ASSERT_TRUE(m_pSurfaces->SerializeSurfaceOperation(fill, *out, nullptr));
    ssfSurfaceOperation* same = m_pSurfaces->CreateSurfaceOperation(ssfESurfaceType_SO_PATTERNFILL);
    ssfSurfaceOperation* kept = same;
    auto back = ReaderOf(*out);
    // The slot holds the stored kind already, so the operation is filled in place and keeps its
    // address.
    ASSERT_TRUE(m_pSurfaces->SerializeSurfaceOperation(kept, *back, nullptr));
    EXPECT_EQ(same, kept);
    EXPECT_EQ(4u, kept->GetVertices().size());
    m_pSurfaces->DestroySurfaceOperation(kept);
    // fill still holds the geometry from Create, which is released before the operation itself
    // goes.
    fill->Destroy();
    m_pSurfaces->DestroySurfaceOperation(fill);
}
