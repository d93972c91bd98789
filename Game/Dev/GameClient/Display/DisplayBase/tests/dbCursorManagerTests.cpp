// The cursor display manager: the cursor and its ray after ignition, the ground point of a ray,
// the world pick of the current scene (the landscape's hit among the scene's, nearest first)
// and the pick view's cubes.
#include "dbDisplayTestSupport.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <limits>

#include "dbCursorLandscapeEditDisplay.h"
#include "dbCursorSelectionDisplay.h"
#include "dbDisplayManager.h"
#include "dgBoxRenderer.h"
#include "ggManager.h"
#include "gtTextManager.h"
#include "lgManager.h"
#include "lndGeometryManager.h"
#include "ledManager.h"
#include "lndLandscape.h"
#include "mgMeshTestFixture.h"
#include "sgMesh.h"

namespace
{
// Each test gets its own started display over the mesh test's engine: SetUp brings it to the
// ignited state, the tests reach the manager through Cursor(), and TearDown takes it all down in
// reverse.
class CursorManager : public mgMeshTest
{
protected:
    CursorManager() : mgMeshTest(u"CursorManager") {}
    void SetUp() override
    {
        mgMeshTest::SetUp();
        // A failed ASSERT in the base SetUp only returns from that function, so it has to be asked
        // for here before more is built on the base.
        if (HasFatalFailure())
            return;
        tfEnsureStringTable();
        cbSave::s_uCurrentVersion = 21;
        omp_set_num_threads(1); // as in every display test
        cbGlobalSettings::Create();
        m_pRegistry = std::make_unique<cmRegistrySet>();
        // The links are static and outlive a test. Resetting them here and in TearDown keeps a
        // camera hooked by one test from steering the ray in the next.
        dbDisplayLinks::s_Get() = dbDisplayLinks();
        m_pDisplay = OX_NEW(2) dbTestDisplay(&m_Journal);
        m_pDisplay->Init();
        m_pDisplay->Ignite(m_Context);
    }
    // Runs even when SetUp returned early, hence the null check on the display. The display goes
    // first, while the registry and the global settings it was started with still exist.
    void TearDown() override
    {
        if (m_pDisplay)
        {
            m_pDisplay->Stop();
            m_pDisplay->Exit();
            OX_DELETE(m_pDisplay);
        }
        m_pRegistry.reset();
        cbGlobalSettings::Destroy();
        dbDisplayLinks::s_Get() = dbDisplayLinks();
        cbSave::s_uCurrentVersion = 0;
        mgMeshTest::TearDown();
    }
    dbCursorManager& Cursor() { return *m_pDisplay->GetCursorDisplay(); }
    // A unit box mesh centred there under the root of that scene.
    sgNodePtr AddBox(sbESceneType scene, const char* name, const P3f& position)
    {
        sgMeshPtr mesh(OX_NEW(20) dbVisibleMesh());
        mesh->SetMesh(oxString(name), Built(name, BoxMesh(1.f, 1.f, 1.f)));
        mesh->SetLocalTransform(position, mmQuat(0, 0, 0, 1), P3f(1, 1, 1));
        const gsScenePtr target = m_pDisplay->GetSceneManager()->GetScene(scene);
        EXPECT_TRUE(target && target->GetRoot());
        // The EXPECT above records a failure but does not stop the function, and an ASSERT cannot
        // be used in one that returns a value, so the dereference needs its own check.
        if (target && target->GetRoot())
            target->GetRoot()->AddChild(sgNodePtr(mesh));
        return sgNodePtr(mesh);
    }
    // The direction has length 1, so a ray from z = 10 reaches the plane z = 0 after 10 units.
    static mgRay Down(const P3f& origin)
    {
        mgRay ray;
        ray.m_Origin = origin;
        ray.m_Direction = P3f(0.f, 0.f, -1.f);
        return ray;
    }
    // Gives the landscape's root node, which the pick test compares by pointer with the nodes in
    // the hits. It is looked up through the current display on each call, so it stays right if
    // m_pDisplay is replaced.
    const sgNodePtr LandscapeNode() const
    {
        lndLandscape* landscape = m_pDisplay->GetGraphicsManager()->GetLandscapeManager()->GetLandscape();
        return sgNodePtr(landscape->GetGeometryManager()->GetRoot().Get());
    }

    // The display is given this object's address, so the journal must outlive it. It does, as
    // TearDown deletes the display before the fixture's members are destroyed.
    dbJournal m_Journal;
    std::unique_ptr<cmRegistrySet> m_pRegistry;
    cmIgniteContext m_Context;
    // Owned by the fixture through a raw pointer. A test may delete the display and put another
    // here, and TearDown then deletes whichever one it finds.
    dbTestDisplay* m_pDisplay = nullptr;
};
// Static because the camera link takes a free function, which has no fixture to read from. The
// values survive from test to test, so a test sets them before it hooks DownCamera.
mgCamera s_DownCamera;

bool DownCamera(mgCamera& out)
{
    out = s_DownCamera;
    return true;
}
} // namespace

TEST_F(CursorManager, AfterIgnitionTheCursorIsCentredAndTheRayPointsDown)
{
    ASSERT_NE(nullptr, m_pDisplay->GetCursorDisplay());
    const mgViewport& viewport = m_pEngine->GetViewport();
    ASSERT_GT(viewport.m_fWidth, 0.f);
    // The position and both flags are moved off their start values first, otherwise the checks
    // below would pass even if the second Ignite reset nothing.
    Cursor().SetCursorPosition(P2s32(3, 5)); // moved, then ignited again
    Cursor().SetCursorPickViewShown(true);
    Cursor().SetGameCursorPosShown(true);
    ASSERT_TRUE(Cursor().Ignite(m_Context));
    // The width is cut to a whole number before it is halved, and the halving drops the remainder:
    // a width of 65 gives 32.
    EXPECT_EQ((s32)viewport.m_fWidth / 2, Cursor().GetCursorPosition().x);
    EXPECT_EQ((s32)viewport.m_fHeight / 2, Cursor().GetCursorPosition().y);
    // No camera is linked at this point, so this is the ray the manager holds by itself and it can
    // be compared exactly.
    EXPECT_EQ(P3f(0.f, 0.f, 0.f), Cursor().GetRay().m_Origin);
    EXPECT_EQ(P3f(0.f, 0.f, -1.f), Cursor().GetRay().m_Direction);
    EXPECT_FALSE(Cursor().IsCursorPickViewShown());
    EXPECT_FALSE(Cursor().IsGameCursorPosShown());
    // Its displays exist from Init; the cursor type is the view's plain number.
    EXPECT_NE(nullptr, Cursor().GetSelectionDisplay());
    EXPECT_NE(nullptr, Cursor().GetLandscapeEditDisplay());
    Cursor().SetCursorType(dbCursorType_LANDSCAPE);
    EXPECT_EQ(3, Cursor().GetCursorType());
}

TEST_F(CursorManager, TheEngineViewportWinsOverTheOneSetForAProgramWithoutIt)
{
    // A camera straight down on (0.25, -0.5): the ray through the engine viewport's centre
    // points down; through the centre of a viewport twice as large it would lean.
    s_DownCamera.m_Position = P3f(0.25f, -0.5f, 10.f);
    s_DownCamera.m_Target = P3f(0.25f, -0.5f, 0.f);
    // The up vector must not be parallel to the view direction. This camera looks along -z, so y
    // is used.
    s_DownCamera.m_Up = P3f(0.f, 1.f, 0.f);
    s_DownCamera.SetProjection(1.f, 2.f, 0.5f, 100.f);
    dbDisplayLinks::s_Get().m_pfnActiveCamera = &DownCamera;
    const mgViewport& viewport = m_pEngine->GetViewport();
    ASSERT_GT(viewport.m_fWidth, 0.f);
    // With this viewport in force, the cursor set on the next line would stand a quarter of the
    // way across and down instead of at the centre, and the ray would lean.
    Cursor().SetViewport(0.f, 0.f, 2.f * viewport.m_fWidth, 2.f * viewport.m_fHeight);
    Cursor().SetCursorPosition(P2s32((s32)viewport.m_fWidth / 2, (s32)viewport.m_fHeight / 2));
    EXPECT_NEAR(-1.f, Cursor().GetRay().m_Direction.z, 1e-4f);
    // The same cursor off the centre leans: the ray is computed, not kept.
    Cursor().SetCursorPosition(P2s32(0, 0));
    // For a direction of length 1, a z of -0.999 is a lean of about 2.6 degrees, so the corner's
    // ray must lean by more than that.
    EXPECT_GT(Cursor().GetRay().m_Direction.z, -0.999f);
}

TEST_F(CursorManager, GroundPositionOfARay)
{
    const f32 nan = std::numeric_limits<f32>::quiet_NaN();
    const f32 inf = std::numeric_limits<f32>::infinity();
    struct Row
    {
        const char* m_szWhat;
        P3f m_Origin;
        P3f m_Direction;
        bool m_bHit;
        P3f m_Ground;
    };
    // The ground is the plane z = 0, met at t = -origin.z / direction.z. Row one: t = 10, so x =
    // 10. Row two: t = -10, so x = -10, which means a plane behind the origin still counts as a
    // hit. In the last row t is about 1e35 and x would be 1e65, beyond the largest f32 of about
    // 3.4e38.
    const Row rows[] = {
        {"down a slope", P3f(0, 0, 10), P3f(1, 0, -1), true, P3f(10, 0, 0)},
        {"plane behind the origin", P3f(0, 0, -10), P3f(1, 0, -1), true, P3f(-10, 0, 0)},
        {"parallel to the ground", P3f(0, 0, 10), P3f(1, 0, 0), false, P3f()},
        {"almost parallel", P3f(0, 0, 10), P3f(1, 0, 5e-7f), false, P3f()},
        {"origin not finite", P3f(nan, 0, 10), P3f(0, 0, -1), false, P3f()},
        {"direction not finite", P3f(0, 0, 10), P3f(inf, 0, -1), false, P3f()},
        {"ground point out of range", P3f(0, 0, 1e30f), P3f(1e30f, 0, -1e-5f), false, P3f()},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_szWhat);
        mgRay ray;
        ray.m_Origin = row.m_Origin;
        ray.m_Direction = row.m_Direction;
        // A marker equal to none of the expected points: when the call returns false, the output
        // must still hold it.
        const P3f untouched(7.f, 8.f, 9.f);
        P3f out = untouched;
        EXPECT_EQ(row.m_bHit, Cursor().GetGroundPosition(out, &ray));
        EXPECT_EQ(row.m_bHit ? row.m_Ground : untouched, out);
    }
    // Without a ray (and without a camera) the cursor's own ray, straight down from the origin.
    P3f out;
    // The origin already lies on the plane, so t is 0 and the ground point is the origin itself.
    EXPECT_TRUE(Cursor().GetGroundPosition(out));
    EXPECT_EQ(P3f(0, 0, 0), out);
}

TEST_F(CursorManager, PickOrdersTheSceneAndTheLandscapeHitsByScene)
{
    // Both boxes stand at the same place in different scenes, so the hit node alone tells which
    // scene was picked.
    const sgNodePtr building = AddBox(sbESceneType_GAME, "building", P3f(0.25f, 0.25f, 3.f));
    const sgNodePtr globe = AddBox(sbESceneType_EARTHVIEW, "globe", P3f(0.25f, 0.25f, 3.f));
    struct Row
    {
        const char* m_szWhat;
        sbESceneType m_eScene;
        P3f m_Origin;
        std::vector<sgNodePtr> m_Hits;
    };
    // The rays at (3, 3) pass well clear of the boxes around (0.25, 0.25). The two earth view rows
    // show that the landscape is not picked there, even where nothing else is hit.
    const Row rows[] = {
        {"game: the building, then the terrain",
         sbESceneType_GAME,
         P3f(0.25f, 0.25f, 10.f),
         {building, LandscapeNode()}},
        {"game beside the building: the terrain", sbESceneType_GAME, P3f(3.f, 3.f, 10.f), {LandscapeNode()}},
        {"earth view: the scene's hits only", sbESceneType_EARTHVIEW, P3f(0.25f, 0.25f, 10.f), {globe}},
        {"earth view beside the globe: nothing", sbESceneType_EARTHVIEW, P3f(3.f, 3.f, 10.f), {}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_szWhat);
        m_pDisplay->GetSceneManager()->SetCurrentScene(row.m_eScene);
        const mgRay ray = Down(row.m_Origin);
        // Two stale entries go in, so a pick that only appended would fail the size check below.
        std::vector<dbPickHit> hits(2); // emptied by the pick
        EXPECT_EQ(!row.m_Hits.empty(), m_pDisplay->Pick(ray, hits));
        // This has to be an ASSERT: the loop below indexes the row's list with the hit count.
        ASSERT_EQ(row.m_Hits.size(), hits.size());
        for (size_t i = 0; i < hits.size(); ++i)
        {
            EXPECT_EQ(row.m_Hits[i].Get(), hits[i].m_pNode.Get()) << i;
            if (i > 0)
            {
                EXPECT_LE(hits[i - 1].m_fDistance, hits[i].m_fDistance);
            }
        }
        // The box stands above the terrain, so a landscape hit comes last. The emptiness check
        // must come first, since back() on an empty vector is undefined.
        if (!hits.empty() && hits.back().m_pNode.Get() == LandscapeNode().Get())
        {
            EXPECT_EQ(P3f(0.f, 0.f, 1.f), hits.back().m_Normal);
            EXPECT_NEAR(0.f, hits.back().m_Position.z, 0.05f);
        }
    }
}

TEST_F(CursorManager, PickViewDrawsTheFirstHitTwiceAsLargeInItsColour)
{
    AddBox(sbESceneType_GAME, "building", P3f(0.25f, 0.25f, 3.f));
    dbTerraformDisplayManager* boxes = m_pDisplay->GetTerraformDisplay();
    ASSERT_NE(nullptr, boxes);
    // Off: nothing recorded, nothing drawn.
    std::vector<dbPickHit> hits;
    const mgRay ray = Down(P3f(0.25f, 0.25f, 10.f));
    // The pick itself succeeds with the view off. Only the recording and the drawing depend on the
    // switch.
    ASSERT_TRUE(Cursor().Pick(hits, &ray, m_pDisplay->GetSceneManager()->GetGameScene()));
    Cursor().Render();
    EXPECT_TRUE(Cursor().GetRecordedHits().empty());
    EXPECT_EQ(0u, boxes->GetRenderer()->GetBoxCount());
    // On: the pick is recorded and each hit drawn as a cube.
    Cursor().SetCursorPickViewShown(true);
    ASSERT_TRUE(Cursor().Pick(hits, &ray, m_pDisplay->GetSceneManager()->GetGameScene()));
    ASSERT_EQ(2u, Cursor().GetRecordedHits().size());
    EXPECT_EQ(ray.m_Origin, Cursor().GetRecordedRay().m_Origin);
    Cursor().Render();
    const oxVector<dgCubeGeometry>& cubes = boxes->GetRenderer()->GetBoxes();
    ASSERT_EQ(2u, cubes.size());
    struct Expected
    {
        f32 m_fEdge;
        mgColor m_Colour;
    };
    // The building (a mesh) in blue, the terrain (the landscape root) in green.
    const Expected expected[] = {{1.0f, mgColor(0, 0, 255, 180)}, {0.5f, mgColor(0, 255, 0, 180)}};
    for (size_t i = 0; i < 2; ++i)
    {
        SCOPED_TRACE(i);
        // The bounds start inside out, so the first vertex replaces both. The cube's edge and
        // centre are then read from the finished bounds.
        P3f lo(1e9f, 1e9f, 1e9f), hi(-1e9f, -1e9f, -1e9f);
        for (const dgCubeFace& face : cubes[i].m_aFaces)
            for (const dgCubeVertex& v : face.m_aVertices)
            {
                lo =
                    P3f(std::min(lo.x, v.m_Position.x), std::min(lo.y, v.m_Position.y), std::min(lo.z, v.m_Position.z));
                hi =
                    P3f(std::max(hi.x, v.m_Position.x), std::max(hi.y, v.m_Position.y), std::max(hi.z, v.m_Position.z));
                EXPECT_EQ(expected[i].m_Colour.GetARGB(), v.m_Color.GetARGB());
            }
        EXPECT_NEAR(expected[i].m_fEdge, hi.x - lo.x, 1e-5f);
        EXPECT_NEAR(expected[i].m_fEdge, hi.z - lo.z, 1e-5f);
        const P3f centre = (lo + hi) * 0.5f;
        // Each cube is centred on its hit's position, not on the node that was hit.
        EXPECT_NEAR(hits[i].m_Position.z, centre.z, 1e-4f);
    }
    boxes->GetRenderer()->Flush();
}

TEST_F(CursorManager, GameCursorPosWritesTheGroundCoordinatesInTheGameSceneOnly)
{
    gtTextManager* text = gtTextManager::s_GetInstance();
    if (!text)
        GTEST_SKIP() << "no text manager in this display";
    gtTextEntryList* queue = text->GetQueue(0);
    ASSERT_NE(nullptr, queue);
    // The cursor at the viewport's centre under a camera looking straight down on (0.25, -0.5).
    s_DownCamera.m_Position = P3f(0.25f, -0.5f, 10.f);
    s_DownCamera.m_Target = P3f(0.25f, -0.5f, 0.f);
    s_DownCamera.m_Up = P3f(0.f, 1.f, 0.f);
    s_DownCamera.SetProjection(1.f, 2.f, 0.5f, 100.f);
    dbDisplayLinks::s_Get().m_pfnActiveCamera = &DownCamera;
    const mgViewport& viewport = m_pEngine->GetViewport();
    Cursor().SetCursorPosition(P2s32((s32)viewport.m_fWidth / 2, (s32)viewport.m_fHeight / 2));
    // The text's expected x and y hold only if the ray falls straight down on (0.25, -0.5), so the
    // test stops here if it does not.
    ASSERT_NEAR(-1.f, Cursor().GetRay().m_Direction.z, 1e-4f);
    struct Row
    {
        const char* m_szWhat;
        bool m_bOn;
        sbESceneType m_eScene;
        bool m_bText;
    };
    const Row rows[] = {
        {"off", false, sbESceneType_GAME, false},
        {"on in the game scene", true, sbESceneType_GAME, true},
        {"on in the earth view", true, sbESceneType_EARTHVIEW, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_szWhat);
        // Emptied for each row, so the count below is what this one Render added.
        queue->Clear();
        m_pDisplay->GetSceneManager()->SetCurrentScene(row.m_eScene);
        Cursor().SetGameCursorPosShown(row.m_bOn);
        Cursor().Render();
        ASSERT_EQ(row.m_bText ? 1u : 0u, queue->GetEntries().size());
        if (!row.m_bText)
            continue;
        const gtTextEntry& entry = queue->GetEntries()[0];
        EXPECT_EQ(mgColor(0, 0, 255, 255), entry.m_Colour);
        EXPECT_NEAR(0.25f, entry.m_Position.x, 1e-4f);
        EXPECT_NEAR(-0.5f, entry.m_Position.y, 1e-4f);
        EXPECT_NEAR(0.f, entry.m_Position.z, 0.05f);
        // The hit's own coordinates, two decimals each.
        char expected[96];
        // The expected text is built from the entry's own position because the terrain's height is
        // known only to within 0.05, which can change the printed z.
        std::snprintf(expected, sizeof(expected), "x=%.2f y=%.2f z=%.2f", entry.m_Position.x, entry.m_Position.y,
                      entry.m_Position.z);
        oxUniString wide;
        // Widening character by character is enough because the text is plain ASCII.
        for (const char* c = expected; *c; ++c)
            wide.AppendChar((char16_t)*c);
        EXPECT_EQ(wide, entry.m_Text);
        // A find result of 0 means the text starts with this. It pins x and y to fixed digits,
        // which the comparison above, built from the entry itself, cannot do.
        EXPECT_EQ(0u, std::string(expected).find("x=0.25 y=-0.50 z="));
    }
    queue->Clear();
}

// The simulation's debug labels reach the text manager's debug queue as they stand: a label
// holding format characters is drawn as those characters.
TEST_F(CursorManager, TheSimulationsDebugTextIsQueuedAsItStands)
{
    gtTextManager* text = gtTextManager::s_GetInstance();
    if (!text)
        GTEST_SKIP() << "no text manager in this display";
    gtTextEntryList* queue = text->GetQueue(0);
    ASSERT_NE(nullptr, queue);
    queue->Clear();
    // Used as a format, this label would make %s read an argument that was not passed and %n write
    // through one.
    dbDisplayManager::s_DrawDebugText(P3f(1.f, 2.f, 3.f), mgColor(10, 20, 30, 255), "%s%n");
    dbDisplayManager::s_DrawDebugText(P3f(4.f, 5.f, 6.f), mgColor(1, 2, 3, 4), "Main street");
    // A null label adds no entry, which is why three calls leave two.
    dbDisplayManager::s_DrawDebugText(P3f(), mgColor(), nullptr);
    ASSERT_EQ(2u, queue->GetEntries().size());
    const gtTextEntry& first = queue->GetEntries()[0];
    oxUniString literal;
    for (const char* c = "%s%n"; *c; ++c)
        literal.AppendChar((char16_t)*c);
    EXPECT_EQ(literal, first.m_Text);
    EXPECT_EQ(P3f(1.f, 2.f, 3.f), first.m_Position);
    EXPECT_EQ(mgColor(10, 20, 30, 255), first.m_Colour);
    EXPECT_EQ(P3f(4.f, 5.f, 6.f), queue->GetEntries()[1].m_Position);
    queue->Clear();
}

TEST_F(CursorManager, DisplaysFollowTheManagersLifeCycle)
{
    // Exit deletes them; a new Init makes them again, each sharing the manager as context.
    ASSERT_TRUE(Cursor().Exit());
    EXPECT_EQ(nullptr, Cursor().GetSelectionDisplay());
    EXPECT_EQ(nullptr, Cursor().GetLandscapeEditDisplay());
    ASSERT_TRUE(Cursor().Init());
    EXPECT_NE(nullptr, Cursor().GetSelectionDisplay());
    EXPECT_EQ(&Cursor(), dbCursorDisplay::s_GetContext());
}

namespace
{
mgCamera s_EditCamera;

bool EditCamera(mgCamera& out)
{
    out = s_EditCamera;
    return true;
}

// The landscape-edition display of the cursor manager, over the graphics root's landscape editor.
class CursorDisplayLandscapeEdit : public CursorManager
{};
} // namespace

TEST_F(CursorDisplayLandscapeEdit, TheBrushIsDrawnOnlyUnderTheLandscapeCursor)
{
    ledManager* editor = m_pDisplay->GetGraphicsManager()->GetLandscapeEditor();
    ASSERT_NE(nullptr, editor);
    // Looks down at the origin at 45 degrees. The up vector is not set and keeps its default.
    s_EditCamera.m_Position = P3f(0.f, -10.f, 10.f);
    s_EditCamera.m_Target = P3f(0.f, 0.f, 0.f);
    s_EditCamera.SetProjection(1.f, 2.f, 0.5f, 100.f);
    dbCursorLandscapeEditDisplay& display = *Cursor().GetLandscapeEditDisplay();
    struct Row
    {
        s32 m_iType;
        bool m_bCamera;
        u32 m_uBrushes;
    };
    // The brush needs both the LANDSCAPE type and a camera. The last row repeats that type without
    // a camera, so the camera is the only thing that differs from the row that draws.
    const Row rows[] = {
        {dbCursorType_PLAY, true, 0},       {dbCursorType_PLACEMENT, true, 0}, {dbCursorType_BUILDINGEDITOR, true, 0},
        {dbCursorType_LANDSCAPE, true, 1},  {dbCursorType_EARTHVIEW, true, 0}, {dbCursorType_PLANET_EDITOR, true, 0},
        {dbCursorType_AVATAR, true, 0},     {dbCursorType_VISIT, true, 0},     {dbCursorType_PARTICLES, true, 0},
        {dbCursorType_LANDSCAPE, false, 0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_iType);
        dbDisplayLinks::s_Get().m_pfnActiveCamera = row.m_bCamera ? &EditCamera : nullptr;
        Cursor().SetCursorType(row.m_iType);
        // The editor's counter runs on from row to row, so each row compares with the count taken
        // just before its own Render.
        const u32 before = editor->GetBrushRenderCount();
        display.Render();
        EXPECT_EQ(before + row.m_uBrushes, editor->GetBrushRenderCount());
    }
}

TEST_F(CursorDisplayLandscapeEdit, WithoutALandscapeEditorNothingIsDrawn)
{
    // A display whose graphics root has no landscape editor.
    m_pDisplay->Stop();
    m_pDisplay->Exit();
    OX_DELETE(m_pDisplay);
    // The maker table is static. The old maker is kept and put back as soon as the new display has
    // started, before the ASSERT that could leave the test, so later tests get their landscape
    // editor.
    const ggMemberMaker maker = ggManager::s_GetMemberMaker(ggEMember_LANDSCAPE_EDITION);
    ggManager::s_SetMemberMaker(ggEMember_LANDSCAPE_EDITION, nullptr);
    // Stored in the fixture's pointer, so Cursor() reaches the new display and TearDown deletes
    // it.
    m_pDisplay = OX_NEW(2) dbTestDisplay(&m_Journal);
    m_pDisplay->Init();
    m_pDisplay->Ignite(m_Context);
    ggManager::s_SetMemberMaker(ggEMember_LANDSCAPE_EDITION, maker);
    ASSERT_EQ(nullptr, m_pDisplay->GetGraphicsManager()->GetLandscapeEditor());
    // Camera and cursor type are those under which the brush is drawn in the test above, which
    // leaves the absent editor as the only reason for drawing nothing.
    dbDisplayLinks::s_Get().m_pfnActiveCamera = &EditCamera;
    Cursor().SetCursorType(dbCursorType_LANDSCAPE);
    // Both logs are emptied after the start-up, so the counts below belong to this Render alone.
    m_Log.Clear();
    tfD3D11ClearCallLog();
    Cursor().GetLandscapeEditDisplay()->Render();
    EXPECT_EQ(0u, tfD3D11CountCalls("Draw") + tfD3D11CountCalls("DrawIndexed"));
    EXPECT_EQ(0u, m_Log.Count(oxLogType_ERROR));
}
