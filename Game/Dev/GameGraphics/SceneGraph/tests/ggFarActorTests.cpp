// The far actors: which actor list the character cull queues a pedestrian in (far, far extra,
// shadowless, none) and what it does to the mesh, the far vehicles' boxes, the pedestrians' icon
// quads, the actor lists emptied by the traversal's clear, and the reset to the coarsest levels.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "dgBillboardRenderer.h"
#include "dgBoxRenderer.h"
#include "ggBareGraphicsRoot.h"
#include "ggLodActor.h"
#include "ggLodManager.h"
#include "ggLodMesh.h"
#include "ggMiniquadsManager.h"
#include "ggNodeKinds.h"
#include "ggRenderFlags.h"
#include "ggTraversalPriorityDepthFirst.h"
#include "ggVehicle.h"
#include "mgCamera.h"
#include "mgMeshTestFixture.h"
#include "sgCullContext.h"
#include "sgGraphEngine.h"

namespace
{
// Culls walkers at chosen distances and checks which of a traversal's actor lists they land in,
// then turns queued actors into boxes and icon quads and compares the vertices with worked values.
// The fixture's one traversal is the shared state: a cull context points at it, Cull or the Add
// calls put nodes in, the Fill calls read them and Clear lets them go. Walkers share the two
// meshes made in SetUp, so the meshes, the graph and both managers have to exist before one loads.
// The switches sit on a graphics root local to a test. The box face and worst level tests do
// without the lists.
typedef ggTraversalPriorityDepthFirst ggTPDF;

// A walker model (a footsteps bone, levels L1 and L3 of boxes 1.8 high) culled from a camera at
// the origin looking along +x, without the view test, so that only the distance decides.
class FarActors : public mgMeshTest
{
protected:
    FarActors() : mgMeshTest(u"FarActorsTest") {}
    // The base fixture comes up before everything made here and goes down after it, so the graph,
    // meshes and managers live wholly inside its lifetime.
    void SetUp() override
    {
        mgMeshTest::SetUp();
        m_pGraph = sgGraphEnginePtr(OX_NEW(20) sgGraphEngine());
        // The two levels differ in width (0.6 against 0.3) and share their height. Their names are
        // repeated in Model, with L2 left out, so a walker has two levels whose numbers are not
        // consecutive.
        m_pFine = Built("c_far_L1", BoxMesh(0.6f, 0.6f, 1.8f));
        m_pCoarse = Built("c_far_L3", BoxMesh(0.3f, 0.3f, 1.8f));
        ggLodManager::s_Create();
        ggMiniquadsManager::s_Create();
    }
    void TearDown() override
    {
        // The list is a member holding counted node pointers. Without this clear, queued walkers
        // would last until the fixture's destructor, after the meshes, the managers and the base
        // fixture have gone.
        m_List.Clear();
        m_pGraph = sgGraphEnginePtr();
        m_pFine.reset();
        m_pCoarse.reset();
        // The managers go in the reverse of the order in which SetUp made them.
        ggMiniquadsManager::s_Destroy();
        ggLodManager::s_Destroy();
        mgMeshTest::TearDown();
    }
    // Makes new nodes at each call, so walkers never share a tree, while the mesh nodes point at
    // the fixture's two meshes. The footsteps bone hangs under Bip01 and the levels directly under
    // the root.
    sgNodePtr Model() const
    {
        sgNodePtr root = sgNode::s_Create();
        root->SetName("c_far");
        sgNodePtr bip = sgNode::s_Create();
        bip->SetName("Bip01");
        root->AddChild(bip);
        sgNodePtr feet = sgNode::s_Create();
        feet->SetName(ggCharacter::k_FootstepsName);
        bip->AddChild(feet);
        for (const auto& [name, mesh] : {std::make_pair("c_far_L1", m_pFine), std::make_pair("c_far_L3", m_pCoarse)})
        {
            sgMeshPtr level = sgMesh::s_Create();
            level->SetMesh(oxString(name), mesh);
            root->AddChild(sgNodePtr(level));
        }
        return root;
    }
    // Stands a newly loaded walker at (x, 0, 0), so x is its distance from the camera at the
    // origin. A failed load is reported by EXPECT, which does not stop the test: the walker is
    // returned all the same.
    ggCharacterPtr Walker(f32 x)
    {
        ggCharacterPtr character(OX_NEW(20) ggCharacter());
        EXPECT_TRUE(character->Load(Model(), *m_pGraph, true));
        mmMatrix44 at(true);
        at.SetTranslation(P3f(x, 0.f, 0.f));
        character->SetLocalMatrix(at);
        // Carries the new local matrix over to the world matrix; until then the walker's world
        // place is still the one from before the move.
        character->UpdateWorldMatrix();
        return character;
    }
    // The returned context keeps a bare pointer to the fixture's list, so it must not outlive the
    // fixture, and culls through several contexts add to the same list until it is cleared.
    sgCullContext Context()
    {
        mgCamera camera;
        camera.m_Position = P3f(0, 0, 0);
        camera.m_Target = P3f(1, 0, 0);
        camera.m_Up = P3f(0, 0, 1);
        camera.m_fFov = 1.f;
        camera.m_fAspect = 1.f;
        camera.m_fNear = 1.f;
        camera.m_fFar = 1000.f;
        sgCullContext context(camera);
        context.m_bFrustumCulling = false;
        context.m_pTraversal = &m_List;
        return context;
    }
    // Searches by identity, not by name or content: two walkers built alike are different entries.
    // An empty list gives false.
    bool Holds(ggTPDF::EList which, const sgNodePtr& node) const
    {
        for (const sgNodePtr& held : m_List.GetList(which))
            if (held.Get() == node.Get())
                return true;
        return false;
    }

    sgGraphEnginePtr m_pGraph;
    mshMeshPtr m_pFine, m_pCoarse;
    // Its counted pointers keep queued actors alive, even when the test has dropped its own
    // pointer, until Clear.
    ggTPDF m_List;
};

// Gives each row its own walker and a cleared list, culls once, and compares list membership,
// visibility, mesh and level with the row.
TEST_F(FarActors, TheCharacterCullQueuesEachPedestrianInItsLists)
{
    // Declared before the walkers so that it is destroyed after them, and so that the reference to
    // its flags stays valid throughout.
    ggBareGraphicsRoot root;
    ggRenderFlags& flags = root.Get().GetRenderFlags();
    struct Row
    {
        const char* m_szCase;
        f32 m_fX;
        bool m_bShowCharacter;
        bool m_bHidden;
        u8 m_uFlags;
        bool m_bNoDistance;
        bool m_bLoadNow;
        bool m_bCastsShadow;
        // Expected membership of the three lists. The extra list comes on top of the far list, not
        // in its place, while the shadowless list is for a walker that stayed near.
        bool m_bFar, m_bExtra, m_bShadowless;
        bool m_bVisible;
        // False in just the two rows that are far without load-now; those must also report no
        // level.
        bool m_bKeepsMesh;
    };
    // Both keep the default bit, so a row using one or the other differs only in the bit that asks
    // for the second far list.
    const u8 base = ggCharacter::k_FlagFarCutOff | ggCharacter::k_FlagDefault;
    const u8 extra = base | ggCharacter::k_FlagFarExtra;
    // Both the bit and the distance are needed: at 250 with the cut-off bit a walker is far, yet
    // at 400 with the default flag alone it stays near. The switched off and hidden rows stand at
    // 300 with every far bit set, which shows that those two conditions win over distance.
    const Row rows[] = {
        {"characters switched off: none queued", 300.f, false, false, extra, false, false, true, false, false, false,
         false, true},
        {"hidden: none queued", 300.f, true, true, extra, false, false, true, false, false, false, false, true},
        {"exactly at the distance: far, its mesh released", 250.f, true, false, base, false, false, true, true, false,
         false, false, false},
        {"far with bit 2: in both far lists", 250.f, true, false, extra, false, false, true, true, true, false, false,
         false},
        {"far without the cut-off bit: near", 400.f, true, false, ggCharacter::k_FlagDefault, false, false, true, false,
         false, false, true, true},
        {"a pass without distance effects keeps it near", 400.f, true, false, base, true, false, true, false, false,
         false, true, true},
        {"load-now: far, but the mesh and level stay", 400.f, true, false, base, false, true, true, true, false, false,
         false, true},
        {"near, casting a shadow: no list", 10.f, true, false, extra, false, false, true, false, false, false, true,
         true},
        {"near, casting no shadow: the shadowless list only", 10.f, true, false, extra, false, false, false, false,
         false, true, true, true},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_szCase);
        // Both switches belong to the root, which outlives the row, so they are written for every
        // row, false values included; otherwise one row's setting would carry into the next.
        flags.Set(ggERenderFlag_ShowCharacter, row.m_bShowCharacter);
        root.Get().SetCharacterLoadNow(row.m_bLoadNow);
        ggCharacterPtr walker = Walker(row.m_fX);
        walker->SetFlags(row.m_uFlags);
        walker->SetHidden(row.m_bHidden);
        // Visible going in, so a walker found invisible afterwards was made so by the cull.
        walker->SetVisible(true);
        // The shadow setting that decides the shadowless list is the one on the mesh child.
        walker->GetMeshChild()->SetShadowCast(row.m_bCastsShadow);
        // Noted before the cull; used by the load-now row, the only one that is far and keeps its
        // mesh.
        const u8 level = walker->GetCurrentLod();
        // Releases the previous row's walker, which the list may still be holding.
        m_List.Clear();
        sgCullContext context = Context();
        context.m_bNoDistanceEffects = row.m_bNoDistance;
        walker->Cull(context);
        const sgNodePtr node(walker.Get());
        EXPECT_EQ(row.m_bFar, Holds(ggTPDF::E_LIST_FAR_CHARACTERS, node));
        EXPECT_EQ(row.m_bExtra, Holds(ggTPDF::E_LIST_FAR_CHARACTER_EXTRAS, node));
        EXPECT_EQ(row.m_bShadowless, Holds(ggTPDF::E_LIST_SHADOWLESS_CHARACTERS, node));
        EXPECT_EQ(row.m_bVisible, walker->IsVisible());
        EXPECT_EQ(row.m_bKeepsMesh, walker->GetMeshChild()->HasMesh());
        if (row.m_bFar && row.m_bKeepsMesh)
        {
            EXPECT_EQ(level, walker->GetCurrentLod());
        }
        // Mesh and level go together: an actor whose mesh was released must not go on reporting
        // the level it last showed.
        if (!row.m_bKeepsMesh)
        {
            EXPECT_EQ(ggLodDynamic::k_NoLevel, walker->GetCurrentLod());
        }
    }
    // The lists live one frame: the clear releases every node.
    ggCharacterPtr far = Walker(300.f);
    far->SetFlags(extra);
    sgCullContext context = Context();
    far->Cull(context);
    // Without a node queued here, the emptiness checks after the clear would pass without proving
    // anything.
    ASSERT_FALSE(m_List.GetList(ggTPDF::E_LIST_FAR_CHARACTERS).empty());
    m_List.Clear();
    // Steps through the enum by value, so the lists must stay contiguous, with far vehicles first
    // and shadowless characters last.
    for (u32 list = ggTPDF::E_LIST_FAR_VEHICLES; list <= ggTPDF::E_LIST_SHADOWLESS_CHARACTERS; ++list)
        EXPECT_TRUE(m_List.GetList((ggTPDF::EList)list).empty()) << list;
}

TEST_F(FarActors, TheBoundingsAndActorDebugFlagsFollowTheirSwitches)
{
    ggBareGraphicsRoot root;
    ggRenderFlags& flags = root.Get().GetRenderFlags();
    for (const bool on : {true, false})
    {
        SCOPED_TRACE(on);
        flags.Set(ggERenderFlag_ShowCharacterBoundings, on);
        flags.Set(ggERenderFlag_CharacterDebug, on);
        ggCharacterPtr walker = Walker(10.f);
        // Each state starts as the opposite of its switch, so finding them equal afterwards proves
        // that the cull wrote it, both for turning on and for turning off.
        walker->SetShowBBox(!on);
        walker->SetShowCullSphere(!on);
        walker->SetActorDebug(!on);
        sgCullContext context = Context();
        walker->Cull(context);
        EXPECT_EQ(on, walker->IsShowBBox());
        EXPECT_EQ(on, walker->IsShowCullSphere());
        EXPECT_EQ(on, walker->IsActorDebug());
    }
    // In tool mode the boundings stay as they were.
    flags.Set(ggERenderFlag_ShowCharacterBoundings, false);
    root.Get().SetToolMode(1);
    ggCharacterPtr walker = Walker(10.f);
    // On while the render flag is off: if the cull still copied the flag in tool mode, the box
    // would be off afterwards.
    walker->SetShowBBox(true);
    sgCullContext context = Context();
    walker->Cull(context);
    EXPECT_TRUE(walker->IsShowBBox());
}

// Queues one vehicle in both the plain and the overlay list and expects the same box from either
// fill, measured from the vertices written.
TEST_F(FarActors, AFarVehicleBecomesABoxNarrowerAndTallerCentredOnItsOrigin)
{
    ggVehiclePtr vehicle(OX_NEW(20) ggVehicle());
    // A local box 4 long, 2 wide and 1.5 high whose centre is off the origin.
    vehicle->SetBoundingBox(mmAABB(P3f(-1.f, -0.5f, 0.f), P3f(3.f, 1.5f, 1.5f)));
    vehicle->SetVehicleColour(mgColor(10, 20, 30, 200));
    mmMatrix44 at(true);
    at.SetTranslation(P3f(100.f, 50.f, 2.f));
    vehicle->SetLocalMatrix(at);
    vehicle->UpdateWorldMatrix();
    m_List.AddFarVehicle(sgNodePtr(vehicle.Get()));
    m_List.AddFarVehicleOverlay(sgNodePtr(vehicle.Get()));
    for (const bool overlay : {false, true})
    {
        SCOPED_TRACE(overlay);
        // A new renderer for each fill, so the count of one is that fill's own output and not a
        // sum of both.
        dgBoxRenderer boxes("VehiclesBoxes");
        if (overlay)
            m_List.FillFarVehicleOverlayBoxes(boxes);
        else
            m_List.FillFarVehicleBoxes(boxes);
        ASSERT_EQ(1u, boxes.GetBoxCount());
        const dgCubeGeometry& box = boxes.GetBoxes()[0];
        // Starts inside out, low above and high below any coordinate used here, so the first
        // vertex replaces both.
        P3f low(1e9f, 1e9f, 1e9f), high(-1e9f, -1e9f, -1e9f);
        for (const dgCubeFace& face : box.m_aFaces)
            for (const dgCubeVertex& vertex : face.m_aVertices)
            {
                low = P3f(std::min(low.x, vertex.m_Position.x), std::min(low.y, vertex.m_Position.y),
                          std::min(low.z, vertex.m_Position.z));
                high = P3f(std::max(high.x, vertex.m_Position.x), std::max(high.y, vertex.m_Position.y),
                           std::max(high.z, vertex.m_Position.z));
                // The vehicle's colour reaches each vertex with its alpha of 200 unchanged; a far
                // box is not forced to be opaque.
                EXPECT_EQ(200u, vertex.m_Color.a);
                EXPECT_EQ(10u, vertex.m_Color.r);
            }
        // The local sizes 4, 2 and 1.5 are scaled by 0.9, 0.9 and 1.5, giving 3.6, 1.8 and 2.25.
        EXPECT_NEAR(3.6f, high.x - low.x, 1e-4f);
        EXPECT_NEAR(1.8f, high.y - low.y, 1e-4f);
        EXPECT_NEAR(2.25f, high.z - low.z, 1e-4f);
        // The middle is the vehicle's translation. Had the box kept its local centre (1, 0.5,
        // 0.75), the middle would be (101, 50.5, 2.75).
        EXPECT_FLOAT_EQ(100.f, (high.x + low.x) * 0.5f);
        EXPECT_FLOAT_EQ(50.f, (high.y + low.y) * 0.5f);
        EXPECT_FLOAT_EQ(2.f, (high.z + low.z) * 0.5f);
    }
}

// Uses a matrix that both turns and scales, so a normal that was normalised, or left unturned,
// would differ from the table below.
TEST_F(FarActors, TheBoxFacesFollowTheFaceTableWithTurnedUnnormalisedNormals)
{
    dgCubeGeometry box;
    mmMatrix44 turn(true);
    // A quarter turn about z and a doubling: +x goes to +2y.
    turn.m[0] = 0.f;
    // The elements 0 to 2 are the image of the x axis, 4 to 6 that of y and 8 to 10 that of z: x
    // becomes (0, 2, 0), y becomes (-2, 0, 0) and z becomes (0, 0, 2).
    turn.m[1] = 2.f;
    turn.m[4] = -2.f;
    turn.m[5] = 0.f;
    turn.m[10] = 2.f;
    box.WriteBox(turn, P3f(2.f, 2.f, 2.f), mgColor(1, 2, 3, 4));
    // A record made from the same box (as a batch appends it) holds the same bytes.
    const dgCubeGeometry made(turn, P3f(2.f, 2.f, 2.f), mgColor(1, 2, 3, 4));
    // Compares the whole record, so a field that only one of the two ways fills would show up
    // here.
    EXPECT_EQ(0, std::memcmp(&made, &box, sizeof(box)));
    struct Row
    {
        u32 m_uFace;
        // A unit normal put through the matrix, so its length is 2. Face 2 has (-1, 0, 0) before
        // the turn, which becomes (0, -2, 0).
        P3f m_Normal;
        // Sizes of 2 put the local corners at plus or minus 1. Corner 0 of face 2 is (-1, -1, 1):
        // the axes add (0, -2, 0), (2, 0, 0) and (0, 0, 2), which makes (2, -2, 2).
        P3f m_Corner0;
    };
    // Face normals and corner 0 of the table, turned and doubled.
    const Row rows[] = {{0, P3f(0, 0, 2), P3f(-2, -2, 2)},   {1, P3f(0, 0, -2), P3f(2, -2, -2)},
                        {2, P3f(0, -2, 0), P3f(2, -2, 2)},   {3, P3f(0, 2, 0), P3f(2, 2, -2)},
                        {4, P3f(-2, 0, 0), P3f(-2, -2, -2)}, {5, P3f(2, 0, 0), P3f(2, 2, -2)}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_uFace);
        const dgCubeFace& face = box.m_aFaces[row.m_uFace];
        for (const dgCubeVertex& vertex : face.m_aVertices)
        {
            EXPECT_NEAR(row.m_Normal.x, vertex.m_Normal.x, 1e-5f);
            EXPECT_NEAR(row.m_Normal.y, vertex.m_Normal.y, 1e-5f);
            EXPECT_NEAR(row.m_Normal.z, vertex.m_Normal.z, 1e-5f);
        }
        // Vertices 0 and 3 are corner 0 (the quads take corners 0, 1, 2, 0, 2, 3).
        for (const s32 v : {0, 3})
        {
            EXPECT_NEAR(row.m_Corner0.x, face.m_aVertices[v].m_Position.x, 1e-5f);
            EXPECT_NEAR(row.m_Corner0.y, face.m_aVertices[v].m_Position.y, 1e-5f);
            EXPECT_NEAR(row.m_Corner0.z, face.m_aVertices[v].m_Position.z, 1e-5f);
        }
    }
}

// Queues a walker by hand, without a cull, and runs three fills through the same vertex checks;
// the quad count tells a list that drew from one that did not.
TEST_F(FarActors, AFarPedestrianIsAnIconQuadHalfItsHeightAboveItsFootsteps)
{
    ggCharacterPtr walker = Walker(300.f);
    // Fixes the height at 1.8, on which the icon's size and its place above the feet both depend.
    walker->SetBoundingBox(mmAABB(P3f(-0.3f, -0.3f, 0.f), P3f(0.3f, 0.3f, 1.8f)));
    walker->SetQuadColor(mgColor(40, 50, 60, 255));
    walker->SetFadeState(ggBlendFactorsPtr(OX_NEW(0) ggBlendFactors(0.5f, 1.f)));
    walker->UpdateWorldMatrix();
    const P3f feet = walker->GetFootstepsBone()->GetWorldPosition();
    // A walker without footsteps is queued but never drawn.
    ggCharacterPtr bare(OX_NEW(20) ggCharacter());
    m_List.AddFarCharacter(sgNodePtr(walker.Get()));
    m_List.AddFarCharacter(sgNodePtr(bare.Get()));
    m_List.AddShadowlessCharacter(sgNodePtr(walker.Get()));
    struct Row
    {
        const char* m_szList;
        // A pointer to the fill, so that the three lists share one set of checks.
        void (ggTPDF::*m_pFill)(dgBillboardXYRenderer&) const;
        u32 m_uQuads;
    };
    const Row rows[] = {{"far", &ggTPDF::FillFarCharacterIcons, 1},
                        {"far extra (empty)", &ggTPDF::FillFarCharacterExtraIcons, 0},
                        {"shadowless", &ggTPDF::FillShadowlessCharacterIcons, 1}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_szList);
        dgBillboardXYRenderer icons;
        icons.SetChunkCapacity(8);
        (m_List.*row.m_pFill)(icons);
        // Counted across the chunks. For the empty list the vertex checks do not run at all, and
        // the count alone decides.
        u32 quads = 0;
        for (s32 c = 0; c < icons.GetChunkCount(); ++c)
            for (const dgBillboardXYQuad& quad : icons.GetChunk(c)->GetBatch()->GetRecords())
            {
                ++quads;
                for (s32 i = 0; i < 6; ++i)
                {
                    // All six vertices carry the quad's centre and half extents; only the texture
                    // coordinates tell the corners apart.
                    const dgBillboardXYVertex& vertex = quad.m_aVertices[i];
                    EXPECT_FLOAT_EQ(feet.x, vertex.m_Position.x);
                    // Half of 1.8 is 0.9. The same 0.9 is used for both half extents, so the icon
                    // is square although the walker's box is just 0.6 wide.
                    EXPECT_FLOAT_EQ(feet.z + 0.9f, vertex.m_Position.z);
                    EXPECT_FLOAT_EQ(0.9f, vertex.m_HalfExtents.x);
                    EXPECT_FLOAT_EQ(0.9f, vertex.m_HalfExtents.y);
                    // The fade's 0.5 scales the alpha alone: 255 x 0.5 = 127.5, cut to 127, while
                    // red stays at 40.
                    EXPECT_EQ(127u, vertex.m_Color.a);
                    EXPECT_EQ(40u, vertex.m_Color.r);
                    // Without an atlas the quad takes the whole texture, corner by corner.
                    const P2f uv =
                        dgGetRectCorner(dgTexRect{0.f, 0.f, 1.f, 1.f}, dgBillboardXYQuad::GetCornerOfVertex(i));
                    EXPECT_EQ(uv.x, vertex.m_TexCoord.x);
                    EXPECT_EQ(uv.y, vertex.m_TexCoord.y);
                }
            }
        // The far list held two walkers and gives one quad, which shows the one without footsteps
        // being passed over.
        EXPECT_EQ(row.m_uQuads, quads);
    }
    // The icon size factors widen and heighten the quad.
    m_List.SetIconSizeFactors(P2f(2.f, 0.5f));
    dgBillboardXYRenderer icons;
    // Fills a second time from the walker still queued; the factors take effect at the fill, so
    // they are set before it.
    m_List.FillShadowlessCharacterIcons(icons);
    ASSERT_EQ(1, icons.GetChunkCount());
    const dgBillboardXYVertex& vertex = icons.GetChunk(0)->GetBatch()->GetRecords()[0].m_aVertices[0];
    // 0.9 x 2 = 1.8 across and 0.9 x 0.5 = 0.45 up.
    EXPECT_FLOAT_EQ(1.8f, vertex.m_HalfExtents.x);
    EXPECT_FLOAT_EQ(0.45f, vertex.m_HalfExtents.y);
}

// A level-of-detail actor standing for an avatar head: class 49, answering 36.
class FarActorsHead : public ggLodActor
{
public:
    // Only the class answer is replaced; loading and levels are those of ggLodActor.
    u32 GetClassID() const override { return ggEClassID_AVATAR_HEAD; }
};

TEST_F(FarActors, ShowWorstLodsResetsMeshesAndActorsButLeavesAvatarHeads)
{
    sgGraphEngine& engine = *m_pGraph;
    ggInheritNodeHandlers(*engine.GetActionCtrl());
    ggCharacterPtr walker(OX_NEW(20) ggCharacter());
    ASSERT_TRUE(walker->Load(Model(), engine, true));
    oxRefPtr<FarActorsHead> head(OX_NEW(20) FarActorsHead());
    ASSERT_TRUE(head->Load(Model(), engine, true));
    // Both pointers are cast to the common base because a braced list needs a single element type.
    for (ggLodActor* actor : {(ggLodActor*)walker.Get(), (ggLodActor*)head.Get()})
    {
        // Both start at level 0, so a walker found at its worst level was moved there by the
        // reset, and a head still at 0 was left alone.
        actor->ApplyLod(0, true);
        engine.AddToRoot(sgNodePtr(actor));
    }
    // Given an empty node pointer, the reset still reaches the actors added under the engine's
    // root.
    ggManager::s_ShowWorstLods(engine, sgNodePtr());
    EXPECT_EQ(walker->GetWorstLod(), walker->GetCurrentLod());
    EXPECT_EQ(0u, head->GetCurrentLod());
}
} // namespace
