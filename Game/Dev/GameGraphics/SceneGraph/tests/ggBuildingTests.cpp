// The building node on the headless engine: the show switch, the choice between drawing the
// node and feeding its instances, the matrices the instances get, the shadow rescue of
// buildings just outside the view, the construction offset and the zones.
#include "../../DynGeom/tests/dgInstancingTestSupport.h"
#include "ggLodManager.h"
#include "ggLodNodeFilter.h"
#include "ggLodMesh.h"
#include "ggRenderFlags.h"
#include "ggTraversalPriorityDepthFirst.h"
#include "mgCamera.h"
#include "mshBank.h"
#include "sgCullContext.h"
#include "sgGraphEngine.h"
#include "sgRenderContext.h"

namespace
{
// Culls small buildings made of one-quad meshes and checks which way each is drawn. A test usually
// calls MakeBuilding, fixes the level with Force, culls with a context from Looking, then reads
// the outcome: m_bAccepted says the node draws itself, while the visibility of the main and shadow
// instances says the batches were fed. The render flags, the LOD manager, the individual-draw
// switch and the instancing controller are global, so SetUp gives them a known state and TearDown
// puts the flags back and destroys the manager. What a cull put in the batches stays there until
// ClearBatches, hence that call at the end of many rows.
class Building : public dgTInstancingTestOn<mgMeshTest>
{
protected:
    Building() : dgTInstancingTestOn<mgMeshTest>(u"BuildingTest") {}
    void SetUp() override
    {
        dgTInstancingTestOn<mgMeshTest>::SetUp();
        if (IsSkipped())
            return;
        // The controller must exist before a building is made, because MakeBuilding expects
        // ConnectInstances to succeed.
        MakeController(dgInstancingSettingsXml("HARDWARE").c_str());
        // A new manager starts without the forced mode, forced level or dropped levels that an
        // earlier test may have set.
        ggLodManager::s_Destroy();
        ggLodManager::s_Create();
        m_pPrevious = ggGetRenderFlags();
        // The address of the member is published, not a set of values, so a later m_Flags.Set in a
        // test takes effect at the next cull. TearDown must publish the previous pointer before
        // this fixture goes.
        ggPublishRenderFlags(&m_Flags);
        // This switch is static and shared by the buildings, so a value left on would change how
        // marked buildings are drawn in the next test.
        ggBuilding::s_SetIndividualDraw(false);
    }
    void TearDown() override
    {
        ggPublishRenderFlags(m_pPrevious);
        // Released here rather than with the fixture's members, so that the building is gone
        // before the LOD manager and the base fixture's set-up.
        m_pBuilding = nullptr;
        ggLodManager::s_Destroy();
        dgTInstancingTestOn<mgMeshTest>::TearDown();
    }
    // A building of four levels whose coarsest level is preloaded from the bank, 20 high with its
    // base at the origin, placed at that point.
    ggBuildingPtr MakeBuilding(const P3f& at)
    {
        // Each building its own model, so that the bank holds this one's coarsest level.
        const std::string model = "bld_house" + std::to_string(++m_uModels) + "_l";
        mshMesh* coarse = Quad(("Data/" + model + "4.msh").c_str());
        // The bank key is the file name without folder and extension: the first building's
        // "Data/bld_house1_l4.msh" goes in as "bld_house1_l4", which is also the name of its
        // fourth child. Quad leaves the new mesh at the back of m_vMeshes.
        mshBank::GetInstance()->Insert(oxString((model + "4").c_str()), m_vMeshes.back());
        sgNodePtr source = sgNode::s_Create();
        // Levels count from 1 in the names but from 0 in the code: "..._l4" is level 3. Level 4
        // alone has a mesh in the bank; the other children here are just names.
        for (char level = '1'; level <= '4'; ++level)
        {
            sgMeshPtr child = sgMesh::s_Create();
            child->SetName(oxString((model + level).c_str()));
            source->AddChild(sgNodePtr(child));
        }
        ggBuildingPtr building(OX_NEW(20) ggBuilding());
        EXPECT_TRUE(building->LoadLods(source, true));
        // Compares addresses: the preloaded level must be the very quad put in the bank, not a
        // second mesh loaded under the same name.
        EXPECT_EQ(coarse, building->GetPreloaded() ? building->GetPreloaded()->GetMesh().get() : nullptr);
        building->ShowWorstLod();
        // The bounds of a house rather than of the unit quad it is drawn with.
        building->SetBoundingBox(mmAABB(P3f(-5.f, -5.f, 0.f), P3f(5.f, 5.f, 20.f)));
        // Half the box's diagonal is the root of 25 + 25 + 100, about 12.2, so a radius of 15
        // around its middle encloses the whole box.
        building->SetBoundingSphere(P3f(0.f, 0.f, 10.f), 15.f);
        mmMatrix44 place(true);
        place.SetTranslation(at);
        building->SetLocalMatrix(place);
        // Makes the main and shadow instances batchable. They stay invisible until a cull feeds
        // them.
        EXPECT_TRUE(building->ConnectInstances());
        return building;
    }
    // A perspective camera at the point looking along +x.
    static sgCullContext Looking(const P3f& from)
    {
        mgCamera camera;
        camera.m_Position = from;
        // The target moves with the viewpoint, so the view stays level and along +x at whatever
        // height a test asks for.
        camera.m_Target = from + P3f(1.f, 0.f, 0.f);
        camera.m_Up = P3f(0.f, 0.f, 1.f);
        camera.m_fFov = 0.5f;
        camera.m_fAspect = 1.f;
        camera.m_fNear = 1.f;
        camera.m_fFar = 1000.f;
        return sgCullContext(camera);
    }
    // Fixes the level for the culls that follow, whatever the distance. The level counts from 0,
    // so 3 is L4, the coarsest one of MakeBuilding. The mode and the level are separate settings
    // and both are needed.
    void Force(s32 level)
    {
        ggLodManager::s_GetInstance()->SetMode(ggLodManager::k_ModeForced);
        ggLodManager::s_GetInstance()->SetForcedLevel(level);
    }
    const f32* MainRecord() const
    {
        // Goes from the building's main instance to its batch, then by the handle's index to the
        // record the batch would draw. The result is null if there is no batch or no visible
        // record; otherwise it points into that record, so read it before the batches are cleared.
        const dgInstancing& main = m_pBuilding->GetMainInstance();
        const dgInstanceRecord* record =
            main.GetBatch() ? main.GetBatch()->GetVisibleGeometryAt(main.GetHandle().GetGeometryIndex()) : nullptr;
        return record ? record->m_afMatrix : nullptr;
    }

    // Published by address in SetUp, so changing it here is enough for the building to see the
    // change.
    ggRenderFlags m_Flags;
    ggRenderFlags* m_pPrevious = nullptr;
    ggBuildingPtr m_pBuilding;
    // Numbers the model names across the whole test, including those the loading test makes
    // itself, so that no two share a bank key.
    u32 m_uModels = 0;
};
} // namespace

TEST_F(Building, TheShowSwitchHidesTheBuildingAndStillVisitsItsChildren)
{
    m_pBuilding = MakeBuilding(P3f(50.f, 0.f, 0.f));
    sgCullContext context = Looking(P3f(0.f, 0.f, 10.f));
    m_Flags.Set(ggERenderFlag_ShowBuilding, false);
    // Set to true first, so that the false expected below can only come from the cull.
    context.m_bAccepted = true;
    // The return value says whether to go on to the children; m_bAccepted says whether to draw
    // this node. The two are independent: once a child is added, the cull returns true though the
    // building stays hidden.
    EXPECT_FALSE(m_pBuilding->Cull(context)) << "no descendants";
    EXPECT_FALSE(context.m_bAccepted);
    EXPECT_FALSE(m_pBuilding->IsVisible());
    m_pBuilding->AddChild(sgNodePtr(sgGraphic::s_Create()));
    EXPECT_TRUE(m_pBuilding->Cull(context));
    EXPECT_FALSE(context.m_bAccepted);
    // Shown again, the building in the view is drawn and joins the frame's building list.
    m_Flags.Set(ggERenderFlag_ShowBuilding, true);
    ggTraversalPriorityDepthFirst list;
    context.m_pTraversal = &list;
    // Level 0 is not the coarsest, so the node has to draw itself. At level 3, with instancing on,
    // it would go to the instances and m_bAccepted would be false.
    Force(0);
    m_pBuilding->Cull(context);
    EXPECT_TRUE(context.m_bAccepted);
    EXPECT_EQ(1u, list.GetList(ggTraversalPriorityDepthFirst::E_LIST_BUILDINGS).size());
}

TEST_F(Building, OnlyTheCoarsestLevelGoesToTheInstances)
{
    // The first five columns are what the row sets, the last three what the cull must answer. Main
    // and shadow are separate columns because a highlighted L4 building draws itself while its
    // shadow still comes from the instance. A mark counts only while the individual-draw switch is
    // on, and then neither instance is fed.
    struct Row
    {
        const char* m_szCase;
        s32 m_iLevel;
        bool m_bInstancing;
        bool m_bHighlight;
        bool m_bMarked;
        bool m_bIndividualDraw;
        bool m_bDrawnItself;
        bool m_bMainFed;
        bool m_bShadowFed;
    };
    const Row rows[] = {
        {"L3 never", 2, true, false, false, false, true, false, false},
        {"L4 instanced", 3, true, false, false, false, false, true, true},
        {"L4, instancing off", 3, false, false, false, false, true, false, false},
        {"L4 highlighted", 3, true, true, false, false, true, false, true},
        {"L4 marked, drawn one by one", 3, true, false, true, true, true, false, false},
        {"L4 marked, no individual draw", 3, true, false, true, false, false, true, true},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_szCase);
        m_pBuilding = MakeBuilding(P3f(500.f, 0.f, 0.f));
        Force(row.m_iLevel);
        m_Flags.Set(ggERenderFlag_BuildingInstancing, row.m_bInstancing);
        m_pBuilding->GetOrCreateDisplayState().m_bHighlight = row.m_bHighlight;
        m_pBuilding->SetMarked(row.m_bMarked);
        ggBuilding::s_SetIndividualDraw(row.m_bIndividualDraw);
        // At 10 m the camera is level with the middle of the building, 500 m ahead and within the
        // far plane of 1000, so the building is plainly in view and the shadow rescue plays no
        // part.
        sgCullContext context = Looking(P3f(0.f, 0.f, 10.f));
        m_pBuilding->Cull(context);
        EXPECT_EQ(row.m_iLevel, m_pBuilding->GetCurrentLod());
        EXPECT_EQ(row.m_bDrawnItself, context.m_bAccepted);
        EXPECT_EQ(row.m_bMainFed, m_pBuilding->GetMainInstance().IsVisible());
        EXPECT_EQ(row.m_bShadowFed, m_pBuilding->GetShadowInstance().IsVisible());
        // Exactly one of the two casts the shadow: if both did it would be drawn twice, if neither
        // did it would be lost.
        EXPECT_EQ(!row.m_bShadowFed, m_pBuilding->IsShadowCast()) << "the node casts unless its shadow instance does";
        // Empties what this row fed, so that the next row's building starts with clear batches.
        Ctrl().ClearBatches();
    }
}

TEST_F(Building, TheMainInstanceCarriesTheDirtAndTheConstructionOffset)
{
    // Elements 12 and 13 of the instance matrix hold the position. Elements 3 and 7 carry no
    // placement, so they bring the dirt intensity and the construction offset to the instance.
    struct Row
    {
        bool m_bDirt;
        f32 m_fElement3;
    };
    const Row rows[] = {{false, 0.f}, {true, 0.75f}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_bDirt);
        m_pBuilding = MakeBuilding(P3f(500.f, 20.f, 0.f));
        Force(3);
        sgRenderValues& state = m_pBuilding->GetOrCreateDisplayState();
        state.m_bDirt = row.m_bDirt;
        // Set in both rows: without the dirt flag, element 3 must still be 0 and not 0.75.
        state.m_fDirtIntensity = 0.75f;
        m_pBuilding->SetConstructionOffset(6.f);
        sgCullContext context = Looking(P3f(0.f, 0.f, 10.f));
        m_pBuilding->Cull(context);
        const f32* matrix = MainRecord();
        // An assertion that ends the test, since the lines below read through the pointer. It also
        // proves that the forced coarsest level reached the main instance.
        ASSERT_NE(nullptr, matrix);
        EXPECT_EQ(row.m_fElement3, matrix[3]);
        EXPECT_EQ(6.f, matrix[7]);
        EXPECT_EQ(500.f, matrix[12]);
        EXPECT_EQ(20.f, matrix[13]);
        Ctrl().ClearBatches();
    }
}

TEST_F(Building, ABuildingJustOutsideTheViewIsKeptForItsShadowOnTheSunsSide)
{
    // The second and third rows each change one thing from the first. Raising the camera to 30
    // puts it above the building's middle at 10, so it looks away from the sun; moving the
    // building to 40 takes it out of the rescue's reach.
    struct Row
    {
        const char* m_szCase;
        f32 m_fSide;
        f32 m_fCameraHeight;
        bool m_bKept;
    };
    // The default sun shines from above: a camera below the building's centre looks towards it.
    const Row rows[] = {
        {"30 away, sun's side", 30.f, 0.f, true},
        {"30 away, away from the sun", 30.f, 30.f, false},
        {"40 away", 40.f, 0.f, false},
    };
    // Drawn by itself, not through the instances, so the draw flag shows the rescue.
    m_Flags.Set(ggERenderFlag_BuildingInstancing, false);
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_szCase);
        // At x = 0 the building stands beside the camera, not ahead of it. With a radius of 15 and
        // at least 30 m to the side, its sphere stays outside the view, so a kept building was
        // kept for its shadow.
        m_pBuilding = MakeBuilding(P3f(0.f, row.m_fSide, 0.f));
        sgCullContext context = Looking(P3f(0.f, 0.f, row.m_fCameraHeight));
        m_pBuilding->Cull(context);
        EXPECT_EQ(row.m_bKept, m_pBuilding->IsVisible());
        EXPECT_EQ(row.m_bKept, context.m_bAccepted);
    }
}

TEST_F(Building, TheConstructionOffsetAndTheHighlightStartAsTheDisplayExpects)
{
    ggBuildingPtr building(OX_NEW(20) ggBuilding());
    // The offset is the height above which the building is hidden, so 10000 leaves a 20 m house
    // whole.
    EXPECT_EQ(10000.f, building->GetConstructionOffset());
    const sgRenderValues* state = building->GetDisplayState();
    ASSERT_NE(nullptr, state);
    EXPECT_TRUE(state->IsOfType(3));
    EXPECT_EQ(mgColor(128, 0, 0, 0), state->m_HighlightColor);
    building->SetConstructionOffset(4.5f);
    // With true the reset leaves the offset that was set; with false it goes back to 10000 and the
    // building is whole again.
    building->ResetConstructionOffset(true);
    EXPECT_EQ(4.5f, building->GetConstructionOffset());
    building->ResetConstructionOffset(false);
    EXPECT_EQ(10000.f, building->GetConstructionOffset());
}

TEST_F(Building, AZoneOutsideTheViewSkipsItsBuildings)
{
    struct Row
    {
        f32 m_fX;
        bool m_bVisible;
    };
    // The sphere has a radius of 10, so at x = -100 it lies entirely behind a camera at the origin
    // that looks along +x.
    const Row rows[] = {{100.f, true}, {-100.f, false}};
    for (const Row& row : rows)
    {
        ggBuildingZonePtr zone(OX_NEW(20) ggBuildingZone());
        zone->SetBoundingSphere(P3f(row.m_fX, 0.f, 0.f), 10.f);
        sgCullContext context = Looking(P3f(0.f, 0.f, 0.f));
        sgAction action(0);
        // Called as a traversal would call it, with the cull context as the untyped parameter. The
        // result says whether to go on to the zone's buildings, and the zone's own visibility must
        // agree with it.
        EXPECT_EQ(row.m_bVisible, ggBuilding::s_CullZone(sgNodePtr(zone.Get()), &context, action)) << row.m_fX;
        EXPECT_EQ(row.m_bVisible, zone->IsVisible()) << row.m_fX;
    }
}

TEST_F(Building, LoadingFiltersTheLevelsPreloadsTheCoarsestAndJoinsTheInstances)
{
    struct Row
    {
        const char* m_szCase;
        // A value of -2 also leaves the filter alone, and in addition puts no mesh in the bank, so
        // that the load fails.
        s32 m_iDropped; // level the filter drops, -1 none
        bool m_bLoaded;
        u8 m_uWorst;
    };
    const Row rows[] = {{"all levels", -1, true, 3}, {"L4 dropped", 3, true, 2}, {"nothing in the bank", -2, false, 0}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_szCase);
        // For the first row this gives "bld_load1_l": the bank gets "bld_load1_l3" and
        // "bld_load1_l4", while the children are named "bld_load1_L1" to "bld_load1_L4". Levels 3
        // and 4 both need a mesh, because L3 becomes the coarsest when L4 is dropped.
        const std::string model = "bld_load" + std::to_string(++m_uModels) + "_l";
        if (row.m_iDropped != -2)
            for (char level : {'3', '4'})
            {
                Quad(("Data/" + model + level + ".msh").c_str());
                mshBank::GetInstance()->Insert(oxString((model + level).c_str()), m_vMeshes.back());
            }
        sgNodePtr source = sgNode::s_Create();
        source->SetName(oxString("House"));
        for (char level = '1'; level <= '4'; ++level)
        {
            sgMeshPtr child = sgMesh::s_Create();
            // The filter reads the names as written; the bank keys are lower case.
            child->SetName(oxString((model.substr(0, model.size() - 1) + "L" + level).c_str()));
            source->AddChild(sgNodePtr(child));
        }
        // The filter belongs to the manager and outlives the row, so the level dropped by the row
        // before must be restored first.
        ggLodManager::s_GetInstance()->GetFilter().Reset();
        if (row.m_iDropped >= 0)
            ggLodManager::s_GetInstance()->GetFilter().SetKept((u32)row.m_iDropped, false);
        m_Log.Clear();
        ggBuildingPtr building(OX_NEW(20) ggBuilding());
        // Switched off beforehand, so that the true expected below proves that AttachMesh switches
        // it on, even when the load fails.
        building->SetShadowCast(false);
        EXPECT_EQ(row.m_bLoaded, building->AttachMesh(oxString(), source));
        EXPECT_TRUE(building->IsShadowCast()) << "in every case";
        EXPECT_EQ(row.m_bLoaded, building->GetMainInstance().IsBatchable());
        EXPECT_EQ(row.m_bLoaded, building->GetShadowInstance().IsBatchable());
        EXPECT_FALSE(building->GetMainInstance().IsVisible()) << "until the cull feeds it";
        if (!row.m_bLoaded)
        {
            EXPECT_LE(1u, m_Log.Count(oxLogType_ERROR)) << "the missing mesh is reported";
            continue;
        }
        // No name was passed, so the source's own name is taken, with "_B" added.
        EXPECT_STREQ("House_B", building->GetName().c_str());
        EXPECT_EQ(row.m_uWorst, building->GetWorstLod());
        EXPECT_EQ(row.m_uWorst, building->GetCurrentLod());
        EXPECT_EQ(building->GetPreloaded()->GetMesh(), building->GetMesh());
        // The source's children serve to find the levels; they do not become children of the
        // building.
        EXPECT_EQ(0u, building->GetNbChild());
        EXPECT_TRUE(building->IsVisible());
        Ctrl().ClearBatches();
    }
}

TEST_F(Building, FarCopiesOfOneModelAreOneInstancedDraw)
{
    // One mesh under one key serves all the copies, which lets them share a batch.
    Quad("Data/bld_far_l4.msh");
    mshBank::GetInstance()->Insert(oxString("bld_far_l4"), m_vMeshes.back());
    sgNodePtr source = sgNode::s_Create();
    source->SetName(oxString("Far"));
    for (const char* name : {"bld_far_L1", "bld_far_L4"})
    {
        sgMeshPtr child = sgMesh::s_Create();
        child->SetName(oxString(name));
        source->AddChild(sgNodePtr(child));
    }
    Force(3);
    std::vector<ggBuildingPtr> copies;
    for (u32 i = 0; i < 50; ++i)
    {
        copies.push_back(ggBuildingPtr(OX_NEW(20) ggBuilding()));
        ASSERT_TRUE(copies.back()->AttachMesh(oxString(), source));
        mmMatrix44 place(true);
        place.SetTranslation(P3f(400.f + 2.f * (f32)i, 0.f, 0.f));
        copies.back()->SetLocalMatrix(place);
    }
    sgCullContext context = Looking(P3f(0.f, 0.f, 0.5f));
    u32 drawnThemselves = 0;
    for (const ggBuildingPtr& copy : copies)
    {
        copy->Cull(context);
        // Read straight after each cull, since the one context serves all the copies and the next
        // cull writes the flag again.
        drawnThemselves += context.m_bAccepted ? 1u : 0u;
    }
    EXPECT_EQ(0u, drawnThemselves);
    // Drops the calls logged while the meshes and buildings were made, so that only the draws of
    // the pass are counted.
    tfD3D11ClearCallLog();
    RenderPass(1);
    const auto draws = Calls("DrawIndexedInstanced");
    ASSERT_EQ(1u, draws.size());
    // The second argument of DrawIndexedInstanced is the instance count.
    EXPECT_EQ(50, draws[0][1]) << "instances in the one draw";
    Ctrl().ClearBatches();
}

TEST_F(Building, TheRenderObjectCarriesTheLevelAndComesBackWhenReattached)
{
    m_pBuilding = MakeBuilding(P3f(50.f, 0.f, 0.f));
    // Holding the object here lets the test check later that the same one comes back, and not a
    // new one with equal values.
    const ggLodRenderObjectPtr object = m_pBuilding->GetRenderObject();
    ASSERT_TRUE(object);
    EXPECT_EQ(object.get(), m_pBuilding->GetDisplayState());
    EXPECT_EQ(3u, object->m_uLevel) << "the preloaded coarsest level";
    m_pBuilding->ApplyLod(0, true);
    EXPECT_EQ(0u, object->m_uLevel);
    // Something else took the node's display state: the building's own comes back, offset kept.
    m_pBuilding->SetConstructionOffset(7.f);
    // From here the node shows a foreign state, which knows nothing of the building's level or
    // offset.
    m_pBuilding->SetDisplayState(std::make_shared<sgRenderValues>());
    m_pBuilding->ReattachRenderObject();
    EXPECT_EQ(object.get(), m_pBuilding->GetDisplayState());
    EXPECT_EQ(7.f, m_pBuilding->GetConstructionOffset());
}

TEST_F(Building, AttachingNamesTheNodeAfterTheMeshAndFilteringKeepsWhatTheFilterAllows)
{
    Quad("Data/bld_named_l4.msh");
    mshBank::GetInstance()->Insert(oxString("bld_named_l4"), m_vMeshes.back());
    // Builds a new tree at each call, because FilterChildren removes children from the one it is
    // given.
    auto model = [] {
        sgNodePtr source = sgNode::s_Create();
        source->SetName(oxString("Model"));
        for (const char* name : {"bld_named_L1", "bld_named_L2", "bld_named_L4"})
        {
            sgMeshPtr child = sgMesh::s_Create();
            child->SetName(oxString(name));
            source->AddChild(sgNodePtr(child));
        }
        return source;
    };
    ggBuildingPtr building(OX_NEW(20) ggBuilding());
    // A name passed in wins over the source's own, here "Model".
    ASSERT_TRUE(building->AttachMesh(oxString("SampleHouse"), model()));
    EXPECT_STREQ("SampleHouse_B", building->GetName().c_str());
    // The display's holder of the loaded levels has no name: the finest level's is taken.
    const sgNodePtr unnamed = model();
    unnamed->SetName(oxString());
    ggBuildingPtr held(OX_NEW(20) ggBuilding());
    ASSERT_TRUE(held->AttachMesh(oxString(), unnamed));
    EXPECT_STREQ("bld_named_L1_B", held->GetName().c_str());
    // Two of three children dropped by the filter: one left.
    ggLodNodeFilter& filter = ggLodManager::s_GetInstance()->GetFilter();
    filter.Reset();
    filter.SetKept(0, false);
    filter.SetKept(1, false);
    const sgNodePtr source = model();
    // Returns the number of children left, not the number removed. Levels 0 and 1 are dropped, so
    // of L1, L2 and L4 one stays.
    EXPECT_EQ(1u, building->FilterChildren(source));
    ASSERT_EQ(1u, source->GetNbChild());
    EXPECT_STREQ("bld_named_L4", source->GetChild(0)->GetName().c_str());
    filter.Reset();
    Ctrl().ClearBatches();
}

TEST_F(Building, AnInstancedBuildingJoinsTheObjectListOfTheContext)
{
    struct Row
    {
        s32 m_iLevel;
        size_t m_uListed;
    };
    // At level 3 the building goes to the instances and is put in the object list; at level 2 it
    // draws itself and is not. The building list gets it in both cases.
    for (const Row& row : {Row{3, 1}, Row{2, 0}})
    {
        SCOPED_TRACE(row.m_iLevel);
        m_pBuilding = MakeBuilding(P3f(500.f, 0.f, 0.f));
        Force(row.m_iLevel);
        ggTraversalPriorityDepthFirst list;
        sgCullContext context = Looking(P3f(0.f, 0.f, 10.f));
        context.m_pTraversal = &list;
        // Points at a list inside the traversal object, which is why clearing the traversal's
        // lists below empties it too.
        context.m_pObjectList = &list.GetList(ggTraversalPriorityDepthFirst::E_LIST_OBJECTS);
        m_pBuilding->Cull(context);
        EXPECT_EQ(row.m_uListed, context.m_pObjectList->size());
        EXPECT_EQ(1u, list.GetList(ggTraversalPriorityDepthFirst::E_LIST_BUILDINGS).size());
        list.Clear();
        EXPECT_TRUE(context.m_pObjectList->empty()) << "emptied with the frame's lists";
        Ctrl().ClearBatches();
    }
}

TEST_F(Building, AZonePickGoesOnOnlyWhereTheRayMeetsItsBox)
{
    ggBuildingZonePtr zone(OX_NEW(20) ggBuildingZone());
    zone->SetBoundingBox(mmAABB(P3f(10.f, -5.f, 0.f), P3f(20.f, 5.f, 10.f)));
    // Marks the zone out of date, so that the update that follows takes the new box into account.
    zone->Invalidate();
    zone->UpdateWorldMatrix();
    struct Row
    {
        P3f m_Origin;
        P3f m_Direction;
        bool m_bMeets;
    };
    // The box spans x 10 to 20, y -5 to 5 and z 0 to 10. The third ray runs at y = 8 and passes
    // beside it; the fourth falls from z = 50 at x = 15 and enters through the top.
    const Row rows[] = {
        {P3f(0.f, 0.f, 5.f), P3f(1.f, 0.f, 0.f), true},
        {P3f(0.f, 0.f, 5.f), P3f(-1.f, 0.f, 0.f), false}, // the box is behind the ray
        {P3f(0.f, 8.f, 5.f), P3f(1.f, 0.f, 0.f), false},
        {P3f(15.f, 0.f, 50.f), P3f(0.f, 0.f, -1.f), true},
    };
    sgAction action(0);
    for (const Row& row : rows)
    {
        sgPickRequest request;
        request.m_Origin = row.m_Origin;
        request.m_Direction = row.m_Direction;
        sgPickParam param;
        param.m_pRequest = &request;
        EXPECT_EQ(row.m_bMeets, ggBuilding::s_PickZone(sgNodePtr(zone.Get()), &param, action))
            << row.m_Origin.y << " " << row.m_Direction.x;
    }
}

TEST_F(Building, HidingTheParticleDummiesTellsTheNodesDummies)
{
    // Records which node reported hidden particles. The other notifications are left empty, as the
    // test does not look at them.
    struct Dummies : ggLodListener
    {
        void OnLodAttached(ggLodDynamic&) override {}
        void OnLodDetached(ggLodDynamic&) override {}
        void OnLodHidden(ggLodDynamic&, bool) override {}
        void OnLodMoved(ggLodDynamic&) override {}
        void OnLodParticlesHidden(ggLodDynamic& node) override { m_pHidden = &node; }
        ggLodDynamic* m_pHidden = nullptr;
    } dummies;
    ggBuildingPtr building(OX_NEW(20) ggBuilding());
    building->HideParticleDummies(); // none: nothing to tell
    building->SetListener(&dummies);
    building->HideParticleDummies();
    // The listener is told of the node through its ggLodDynamic base, so the building's pointer is
    // converted to that type before the two are compared.
    EXPECT_EQ(static_cast<ggLodDynamic*>(building.Get()), dummies.m_pHidden);
    // Detaches the local listener before the building is released, so that the building's end
    // sends it nothing.
    building->SetListener(nullptr);
}

// The flag the building display sets on underground buildings, and an attach that finds no mesh.
class BuildingNode : public Building
{};

TEST_F(BuildingNode, UndergroundFlagAndAFailedAttach)
{
    ggBuildingPtr building(OX_NEW(20) ggBuilding());
    EXPECT_EQ(0u, building->GetUnderground());
    building->SetUnderground(1);
    EXPECT_EQ(1u, building->GetUnderground());
    // A model of plain nodes: nothing loads, the node keeps its name and is invalidated.
    sgNodePtr model = sgNode::s_Create();
    model->SetName(oxString("Plain"));
    model->AddChild(sgNode::s_Create());
    building->SetName(oxString("Before"));
    // Brings the node up to date first, so that the out-of-date flag checked below comes from the
    // failed attach.
    building->UpdateWorldMatrix();
    EXPECT_FALSE(building->AttachMesh(oxString("Plain"), model));
    EXPECT_STREQ("Before", building->GetName().c_str());
    EXPECT_NE(0, building->GetNodeFlags() & sgNode::NODE_FLAG_OUT_OF_DATE);
    // A null model is refused in the same way as one without meshes.
    EXPECT_FALSE(building->AttachMesh(oxString("Plain"), sgNodePtr()));
}

// At the exit, buildings go either before the instancing controller (they leave their batches)
// or after it (the controller detached them); a building whose mesh never loaded holds no batch.
// None of them asserts, and no batch is left behind.
TEST_F(Building, BuildingsLeaveTheirBatchesWhateverTheExitOrder)
{
    const struct
    {
        const char* m_pCase;
        bool m_bLoaded;
        bool m_bControllerFirst;
    } rows[] = {
        {"a loaded building before the controller", true, false},
        {"a loaded building after the controller", true, true},
        {"a building that never loaded, before the controller", false, false},
        {"a building that never loaded, after the controller", false, true},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_pCase);
        // Both branches below destroy the controller, so every row after the first has to make its
        // own.
        if (!dgInstancingCtrl::s_GetInstance())
            MakeController(dgInstancingSettingsXml("HARDWARE").c_str());
        m_Log.Clear();
        ggBuildingPtr building =
            row.m_bLoaded ? MakeBuilding(P3f(50.f, 0.f, 0.f)) : ggBuildingPtr(OX_NEW(20) ggBuilding());
        EXPECT_EQ(row.m_bLoaded, building->GetMainInstance().IsBatchable());
        if (row.m_bControllerFirst)
        {
            dgInstancingCtrl::s_Destroy();
            // Destroying the controller detached the instance, so the building can go afterwards
            // without reaching for a batch that no longer exists.
            EXPECT_FALSE(building->GetMainInstance().IsBatchable());
            building = nullptr;
        }
        else
        {
            building = nullptr;
            // The building was the only user of its batches, so once it is gone neither of the two
            // banks may hold a key.
            EXPECT_EQ(0u, Ctrl().GetBank(false).GetKeyCount());
            EXPECT_EQ(0u, Ctrl().GetBank(true).GetKeyCount());
            dgInstancingCtrl::s_Destroy();
        }
        EXPECT_EQ(0u, m_Log.CountAsserts()) << (m_Log.Last() ? m_Log.Last()->m_sText : std::string());
    }
}
