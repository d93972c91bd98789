// Graphic and mesh nodes: flags and properties, fade state and priorities, the cull handlers
// against an orthographic camera, and picking through meshes.
#include <cfloat>
#include <string>
#include <vector>

#include "mgCamera.h"
#include "mgMeshTestFixture.h"
#include "mpBaseVariable.h"
#include "mpPropertyManager.h"
#include "oxStreamBin.h"
#include "sgCullContext.h"
#include "sgGraphEngine.h"
#include "sgMesh.h"
#include "sgRenderContext.h"
#include "sgTraversal.h"

namespace
{
// A game kind based on the mesh.
class MeshTestLodMesh : public sgMesh
{
public:
    // The actions choose their handlers by this id, so a test has to let 37 inherit the mesh
    // handlers before such a node is culled.
    u32 GetClassID() const override { return 37; }
    bool IsClassCompatible(u32 id) const override { return id == 37 || sgMesh::IsClassCompatible(id); }
};

// Adds a scene graph engine, a fixed orthographic camera and, where needed, a property manager to
// the mesh fixture. Tests build nodes with Box(), cull them with Cull() and compare the list as
// text.
class SceneMeshTest : public mgMeshTest
{
protected:
    SceneMeshTest() : mgMeshTest(u"SceneMeshTest") {}
    void SetUp() override
    {
        mgMeshTest::SetUp();
        // The manager is shared by the process. It is created here just when none exists, and
        // m_bOwnManager makes TearDown destroy no more than what this fixture created.
        if (!mpPropertyManager::s_GetInstance())
        {
            mpPropertyManager::Create(true);
            m_bOwnManager = true;
        }
        m_pEngine3 = sgGraphEnginePtr(OX_NEW(20) sgGraphEngine());
        // Looking down -Z from (0, 0, 10), 8 units high and wide: x and y in [-4, 4].
        m_Camera.m_Position = P3f(0, 0, 10);
        m_Camera.m_Target = P3f(0, 0, 0);
        m_Camera.m_Up = P3f(0, 1, 0);
        m_Camera.m_bOrtho = true;
        m_Camera.m_fOrthoHeight = 8.f;
        m_Camera.m_fAspect = 1.f;
        m_Camera.m_fNear = 1.f;
        m_Camera.m_fFar = 100.f;
        m_Log.Clear();
    }
    void TearDown() override
    {
        // The engine and the nodes it holds go first, while the property manager and the base
        // fixture are still up.
        m_pEngine3 = sgGraphEnginePtr();
        if (m_bOwnManager)
            mpPropertyManager::Destroy();
        mgMeshTest::TearDown();
    }

    // T lets a test build a kind derived from sgMesh with the same mesh and place. A size of 1
    // reaches 0.5 to either side of the position.
    template <class T = sgMesh>
    oxRefPtr<T> Box(const char* name, const P3f& position, f32 size = 1.f)
    {
        oxRefPtr<T> mesh(OX_NEW(20) T());
        // SetMesh names the node after its key, which is why Cull() and the picking test find
        // these names without a call to SetName. It also supplies the bounds, so a test that wants
        // another sphere sets it after Box().
        mesh->SetMesh(oxString(name), Built(name, BoxMesh(size, size, size)));
        mesh->SetLocalTransform(position, mmQuat(0, 0, 0, 1), P3f(1, 1, 1));
        return mesh;
    }
    // Culls from the root; answers "name:priority" of the accepted nodes in list order.
    std::string Cull(sgECullingPass pass = sgECullingPass_MAIN, bool frustum = true)
    {
        sgCullContext context(m_Camera);
        context.m_ePass = pass;
        context.m_bFrustumCulling = frustum;
        // The null node makes the walk start at the root.
        m_pEngine3->CullWithContext(context, true, sgNodePtr());
        std::string out;
        // The cast relies on the engine's first traversal being an sgTraversalList.
        const auto& entries = static_cast<sgTraversalList*>(m_pEngine3->GetTraversal1())->GetEntries();
        for (const auto& e : entries)
        {
            out += std::string(out.empty() ? "" : " ") + e.m_pNode->GetName().c_str() + ":";
            // FLT_MAX is the priority of opaque nodes and does not fit in an int, so it is spelled
            // "max". Other priorities are rounded by adding 0.5 and cutting: 9.9999 becomes 10.
            out += e.m_fPriority == FLT_MAX ? std::string("max") : std::to_string((int)(e.m_fPriority + 0.5f));
        }
        return out;
    }
    static std::string Property(sgNode& node, const char* path)
    {
        mpBaseVariable* v = node.GetProperty(path);
        oxString text;
        return v && v->ToString(text) ? std::string(text.c_str()) : std::string("<none>");
    }

    sgGraphEnginePtr m_pEngine3;
    mgCamera m_Camera;
    bool m_bOwnManager = false;
};
} // namespace

TEST_F(SceneMeshTest, GraphicFlagsAndTheirProperties)
{
    sgGraphicPtr g = sgGraphic::s_Create();
    // A new graphic has a single flag set, and of the two shadow properties Receive is the one
    // that reads 1.
    EXPECT_EQ(0x80, g->GetGraphicFlags());
    EXPECT_EQ("1", Property(*g, "Shadow/Receive"));
    EXPECT_EQ("0", Property(*g, "Shadow/Cast"));
    // Paths need their group: the name is found under "Node/Name" and not under "Name".
    EXPECT_EQ("<none>", Property(*g, "Name"));
    g->SetName("g");
    EXPECT_EQ("g", Property(*g, "Node/Name"));
    // A visibility sample of 0.01 or less hides the node although its Hidden bit is clear.
    struct Row
    {
        f32 sample;
        bool hiddenBit;
        const char* hidden;
    };
    // The limit itself still hides: 0.01 reads as hidden and 0.02 does not. The last row shows
    // that a full sample does not override a set Hidden bit.
    for (const Row& row : {Row{0.01f, false, "1"}, Row{0.02f, false, "0"}, Row{0.f, false, "1"}, Row{1.f, true, "1"}})
    {
        g->SetHidden(row.hiddenBit);
        g->ApplyVisibility(row.sample);
        EXPECT_EQ(row.hidden, Property(*g, "Hidden")) << row.sample;
        // ApplyVisibility leaves the Hidden bit as SetHidden put it; just the property joins the
        // two.
        EXPECT_EQ(row.hiddenBit, (g->GetGraphicFlags() & sgGraphic::FLAG_HIDDEN) != 0);
    }
    oxString type;
    EXPECT_STREQ("sgGraphic", g->GetTypeName(type).c_str());
    sgMeshPtr m = sgMesh::s_Create();
    EXPECT_STREQ("sgMesh", m->GetTypeName(type).c_str());
    EXPECT_EQ("1", Property(*m, "Graphic/Shadow/Receive"));
    struct Compat
    {
        u32 id;
        bool graphic, mesh;
    };
    // Ids 4, 5 and 2 are graphic, mesh and plain node. A mesh passes as a graphic but not the
    // other way round, and neither passes as a plain node.
    for (const Compat& c : {Compat{4, true, true}, Compat{5, false, true}, Compat{2, false, false}})
    {
        EXPECT_EQ(c.graphic, g->IsClassCompatible(c.id)) << c.id;
        EXPECT_EQ(c.mesh, m->IsClassCompatible(c.id)) << c.id;
    }
}

TEST_F(SceneMeshTest, FadeStatesGiveOpacityAndCullPriority)
{
    struct Row
    {
        f32 first, second;
        bool transparent;
        f32 opacity;
        const char* culled;
    };
    // Opacity is the product of the two factors, 0.5 * 0.5 = 0.25 in the last row. The camera
    // stands at z = 10 and the mesh at 0, so a transparent mesh gets its distance of 10 as
    // priority, whatever its opacity; an opaque one gets FLT_MAX.
    const Row rows[] = {
        {1.f, 0.5f, true, 0.5f, "m:10"}, {1.f, 1.f, false, 1.f, "m:max"}, {0.5f, 0.5f, true, 0.25f, "m:10"}};
    for (const Row& row : rows)
    {
        // Removes the mesh of the row before, which would otherwise appear in the list as well.
        m_pEngine3->ResetRoot();
        sgMeshPtr m = Box("m", P3f(0, 0, 0));
        m->SetFadeState(ggBlendFactorsPtr(OX_NEW(20) ggBlendFactors(row.first, row.second)));
        ASSERT_TRUE(m_pEngine3->AddToRoot(sgNodePtr(m)));
        EXPECT_EQ(row.transparent, m->IsTransparent());
        EXPECT_FLOAT_EQ(row.opacity, m->GetOpacity());
        EXPECT_EQ(row.culled, Cull());
    }
    // The sort bias adds to the distance of a transparent node.
    sgMeshPtr m = Box("m", P3f(0, 0, 0));
    m->SetFadeState(ggBlendFactorsPtr(OX_NEW(20) ggBlendFactors(0.5f, 1.f)));
    m->SetSortBias(5.f);
    m_pEngine3->ResetRoot();
    ASSERT_TRUE(m_pEngine3->AddToRoot(sgNodePtr(m)));
    // Distance 10 plus bias 5.
    EXPECT_EQ("m:15", Cull());
}

TEST_F(SceneMeshTest, CullHandlersOfGraphicsAndMeshes)
{
    struct Row
    {
        const char* what;
        sgECullingPass pass;
        bool frustum;
        const char* expected;
    };
    // inside: in view; cut: sphere cutting the x = 4 plane, box inside; edge: sphere cutting
    // it, box outside; far: outside; empty: no mesh; lod: a kind based on the mesh; the
    // holder graphic casts no shadow; the hidden mesh hides its child.
    m_pEngine3->ResetRoot();
    // Without this the cull has not been told to treat id 37 as a mesh, and "lod" could not be
    // expected in the list. It stands far above the view at y = 50, so it shows up just in the row
    // without frustum culling.
    m_pEngine3->GetActionCtrl()->InheritAll(37, sgEObjectClassID_MESH);
    sgGraphicPtr holder = sgGraphic::s_Create();
    holder->SetName("holder");
    ASSERT_TRUE(m_pEngine3->AddToRoot(sgNodePtr(holder)));
    sgMeshPtr inside = Box("inside", P3f(0, 0, 0));
    inside->SetShadowCast(true);
    // A child of the holder, to show that a graphic rejected by the shadow pass does not stop the
    // walk, unlike the hidden mesh further down.
    ASSERT_TRUE(holder->AddChild(sgNodePtr(inside)));
    sgMeshPtr cut = Box("cut", P3f(3, 0, 0));
    // The sphere spans x from -3 to 9 and crosses the plane at 4, so it cannot decide alone. The
    // box, from 2.5 to 3.5, lies inside and the mesh is accepted.
    cut->SetBoundingSphere(P3f(0, 0, 0), 6.f);
    ASSERT_TRUE(m_pEngine3->AddToRoot(sgNodePtr(cut)));
    sgMeshPtr edge = Box("edge", P3f(5, 0, 0));
    // Here the sphere spans 3 to 7 and crosses the plane too, but the box, from 4.5 to 5.5, lies
    // outside and the mesh is rejected.
    edge->SetBoundingSphere(P3f(0, 0, 0), 2.f);
    ASSERT_TRUE(m_pEngine3->AddToRoot(sgNodePtr(edge)));
    ASSERT_TRUE(m_pEngine3->AddToRoot(sgNodePtr(Box("far", P3f(50, 0, 0)))));
    sgMeshPtr empty = sgMesh::s_Create();
    empty->SetName("empty");
    ASSERT_TRUE(m_pEngine3->AddToRoot(sgNodePtr(empty)));
    ASSERT_TRUE(m_pEngine3->AddToRoot(sgNodePtr(Box<MeshTestLodMesh>("lod", P3f(0, 50, 0)))));
    // Both this mesh and its child stand inside the view, so it is the Hidden flag that keeps them
    // out of the list.
    sgMeshPtr hidden = Box("hidden", P3f(0, 1, 0));
    hidden->SetHidden(true);
    ASSERT_TRUE(hidden->AddChild(sgNodePtr(Box("child", P3f(0, 0, 0)))));
    ASSERT_TRUE(m_pEngine3->AddToRoot(sgNodePtr(hidden)));

    const Row rows[] = {
        {"main pass", sgECullingPass_MAIN, true, "holder:max inside:max cut:max"},
        {"shadow: the holder is rejected, its child still visited", sgECullingPass_SHADOW, true, "inside:max cut:max"},
        {"no frustum culling", sgECullingPass_MAIN, false, "holder:max inside:max cut:max edge:max far:max lod:max"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(row.expected, Cull(row.pass, row.frustum));
        // Turning frustum culling off does not help a mesh node without a mesh or a hidden one:
        // they stay out and invisible in every row.
        EXPECT_FALSE(empty->IsVisible());
        EXPECT_FALSE(hidden->IsVisible());
    }
    // IsVisible tells the result of the latest cull. The last row ran without the frustum and
    // accepted "edge", so the main pass has to run again before the checks below.
    Cull();
    EXPECT_TRUE(inside->IsVisible());
    EXPECT_TRUE(holder->IsVisible());
    EXPECT_TRUE(cut->IsVisible());
    EXPECT_FALSE(edge->IsVisible());
    EXPECT_EQ(0u, m_Log.Count(oxLogType_ERROR));
}

TEST_F(SceneMeshTest, PickingGivesTheFirstHitOrTheNearestAndSkipsEmptyAndHiddenMeshes)
{
    // Looking down from z = 10 at x = 0.25: the far box (top at z = 0.5) in the first branch,
    // the near one (top at z = 3.5) in the second, a child of the far box, an empty mesh.
    m_pEngine3->ResetRoot();
    sgMeshPtr farBox = Box("far", P3f(0, 0, 0));
    sgMeshPtr below = Box("below", P3f(0, 0, 6));
    // "below" sits at z = 6 with its top at 6.5, which makes it the nearest box to the ray, yet it
    // can be reached through its parent alone.
    ASSERT_TRUE(farBox->AddChild(sgNodePtr(below)));
    sgMeshPtr empty = sgMesh::s_Create();
    sgMeshPtr nearBox = Box("near", P3f(0, 0, 3));
    ASSERT_TRUE(m_pEngine3->AddToRoot(sgNodePtr(farBox)));
    ASSERT_TRUE(m_pEngine3->AddToRoot(sgNodePtr(empty)));
    ASSERT_TRUE(m_pEngine3->AddToRoot(sgNodePtr(nearBox)));
    struct Row
    {
        const char* what;
        u8 sorted;
        u8 visibleOnly;
        const char* first;
        u32 hits;
    };
    // Unsorted, the hit on "far" ends its branch, which leaves "far" and "near". Sorted, the walk
    // goes on below a hit and finds all three, at distances 9.5, 3.5 and 6.5, with "below" the
    // nearest. No cull has run yet, so no mesh counts as visible in the last row.
    const Row rows[] = {{"unsorted: first in order, not below a hit mesh", 0, 0, "far", 2},
                        {"sorted: the nearest", 1, 0, "below", 3},
                        {"visible only, nothing culled", 0, 1, "", 0}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        sgPickRequest request;
        request.m_Origin = P3f(0.25f, 0.25f, 10);
        request.m_Direction = P3f(0, 0, -1);
        request.m_uRayOptionA = 1;
        request.m_uRayOptionB = 1;
        request.m_uSortedHits = row.sorted;
        request.m_uVisibleOnly = row.visibleOnly;
        oxVector<sgPickHit> hits;
        sgNodePtr picked;
        m_pEngine3->Pick(picked, hits, request, sgNodePtr());
        EXPECT_EQ(row.first, std::string(picked ? picked->GetName().c_str() : ""));
        EXPECT_EQ(row.hits, hits.size());
    }
    // A hidden mesh is skipped with its subtree.
    farBox->SetHidden(true);
    sgPickRequest request;
    request.m_Origin = P3f(0.25f, 0.25f, 10);
    request.m_Direction = P3f(0, 0, -1);
    oxVector<sgPickHit> hits;
    sgNodePtr picked;
    m_pEngine3->Pick(picked, hits, request, sgNodePtr());
    // "far" takes "below" with it, so "near" is the one hit left.
    EXPECT_EQ(nearBox.Get(), picked.Get());
    EXPECT_EQ(1u, hits.size());
    // A mesh node without a mesh answers false to a ray.
    EXPECT_FALSE(empty->RayHits(mmRay(P3f(0, 0, 10), P3f(0, 0, -1))));
}

TEST_F(SceneMeshTest, RayTestsThroughAScaledParent)
{
    sgNodePtr parent = sgNode::s_Create();
    // The box reaches 1 to either side in its own space. Doubled and moved by the parent it spans
    // x from 8 to 12 and z from -2 to 2, so 12.5 and 7.5 miss it, and the expected points are in
    // world space.
    parent->SetLocalTransform(P3f(10, 0, 0), mmQuat(0, 0, 0, 1), P3f(2, 2, 2));
    sgMeshPtr box = Box("box", P3f(0, 0, 0), 2.f);
    ASSERT_TRUE(parent->AddChild(sgNodePtr(box)));
    struct Row
    {
        P3f origin;
        bool twoSided;
        bool hit;
        P3f point;
    };
    // The box's faces turn away from a ray from above: one-sided it leaves through the bottom.
    const Row rows[] = {{P3f(10.5f, 1.f, 10), true, true, P3f(10.5f, 1.f, 2)},
                        {P3f(10.5f, 1.f, 10), false, true, P3f(10.5f, 1.f, -2)},
                        {P3f(12.5f, 0.f, 10), true, false, P3f()},
                        {P3f(7.5f, 0.f, 10), true, false, P3f()}};
    for (const Row& row : rows)
    {
        P3f point, normal;
        const mmRay ray(row.origin, P3f(0, 0, -1));
        ASSERT_EQ(row.hit, box->RayTest(point, normal, ray, true, row.twoSided)) << row.origin.x;
        // RayHits takes no side option, yet agrees with RayTest in the one-sided row as well,
        // because the ray meets the box either way.
        EXPECT_EQ(row.hit, box->RayHits(ray));
        if (!row.hit)
            continue;
        EXPECT_NEAR(row.point.x, point.x, 1e-5f);
        EXPECT_NEAR(row.point.y, point.y, 1e-5f);
        EXPECT_NEAR(row.point.z, point.z, 1e-5f);
        // The scale of 2 must not show in the length of the normal.
        EXPECT_NEAR(1.f, normal.Length(), 1e-5f);
        // Top and bottom both have normals along z, so the sign is left open.
        EXPECT_NEAR(1.f, std::abs(normal.z), 1e-5f);
    }
}

TEST_F(SceneMeshTest, MeshesPublishTheirWordsWhileTheyDrawAndLightSetsReachThePass)
{
    sgMeshPtr m = Box("m", P3f(0, 0, 0));
    m->SetFadeState(ggBlendFactorsPtr(OX_NEW(20) ggBlendFactors(1.f, 0.5f)));
    // The mesh is in no graph and no cull runs, so it is marked visible by hand before it renders.
    m->SetVisible(true);
    struct Row
    {
        u32 mask;
        bool cast;
        bool wordsKept;
    };
    // A mesh without Shadow/Cast stops in the shadow pass and leaves its words; otherwise they
    // are cleared once it has drawn.
    for (const Row& row : {Row{8, false, true}, Row{8, true, false}, Row{1, false, false}, Row{2, false, false}})
    {
        sgRenderContext context;
        context.SetPassMask(row.mask);
        m->SetShadowCast(row.cast);
        m->Render(context);
        // A kept word points at the mesh's own fade state or box, so it is compared by address.
        // Null means that the mesh drew and cleared it.
        EXPECT_EQ(row.wordsKept ? m->GetFadeState().Get() : nullptr, context.m_pFadeState) << row.mask;
        EXPECT_EQ(row.wordsKept ? &m->GetBoundingBox() : nullptr, context.m_pBox) << row.mask;
    }

    // The light set: the opaque pass sorts it (largest influence first), the shadow pass takes
    // nothing, another pass takes it as it stands.
    oxRefPtr<mgLight> models[3] = {oxRefPtr<mgLight>(OX_NEW(20) mgLight()), oxRefPtr<mgLight>(OX_NEW(20) mgLight()),
                                   oxRefPtr<mgLight>(OX_NEW(20) mgLight())};
    sgLightSet& lights = m->GetLightSet();
    const f32 influences[3] = {0.2f, 0.9f, 0.5f};
    for (u32 i = 0; i < 3; ++i)
        lights.Add(influences[i], sgNode::s_Create(), models[i]);
    struct Pass
    {
        u32 kind;
        std::vector<u32> order; // indices into models, or {9} for the list left as it was
    };
    // The order of the rows matters. Pass 1 sorts the set in place, so it comes last; run earlier,
    // it would make pass 2 see 1, 2, 0 instead of the order of adding.
    for (const Pass& pass : {Pass{2, {0, 1, 2}}, Pass{8, {9}}, Pass{1, {1, 2, 0}}})
    {
        mgRenderContext context;
        context.m_uPassNumber = pass.kind;
        // This light stands for whatever the pass held before. It shows that HandToPass replaces
        // the list and does not append to it, as no 9 is expected for passes 2 and 1.
        context.m_vOmniLights.push_back(oxRefPtr<mgLight>(OX_NEW(20) mgLight()));
        const mgLight* before = context.m_vOmniLights[0].Get();
        lights.HandToPass(context);
        std::vector<u32> order;
        for (const oxRefPtr<mgLight>& light : context.m_vOmniLights)
        {
            u32 index = 9;
            for (u32 i = 0; i < 3; ++i)
                if (light.Get() == models[i].Get())
                    index = i;
            order.push_back(index);
        }
        EXPECT_EQ(pass.order, order) << pass.kind;
        if (pass.kind == 8)
        {
            EXPECT_EQ(before, context.m_vOmniLights[0].Get());
        }
    }
    EXPECT_FALSE(lights.IsUnsorted());
    m->ClearLights();
    EXPECT_EQ(0u, m->GetLightCount());
    // Clearing resets the sorted mark together with the entries, so lights gathered later will be
    // sorted again.
    EXPECT_TRUE(lights.IsUnsorted());
}

TEST_F(SceneMeshTest, MeshRecordsStoreTheMeshBoundsAndKey)
{
    sgMeshPtr m = Box("data/mesh/box.msh", P3f(1, 2, 3));
    // A radius that differs clearly from the mesh's own, so a record that took the node's sphere
    // would fail the radius check.
    m->SetBoundingSphere(P3f(0, 0, 0), 50.f); // the stored bounds are the mesh's
    oxStreamBin out;
    out.SetSerializeMode(oxStreamIO::E_IO_WRITE);
    ASSERT_TRUE(m->Serialize(out));
    sgMeshPtr back = sgMesh::s_Create();
    oxStreamBin in;
    in.CopyFromBuffer(out.GetBuffer(), out.GetSize());
    in.SetSerializeMode(oxStreamIO::E_IO_READ);
    EXPECT_TRUE(back->Serialize(in));
    // The key written with the mesh comes back as the node's name.
    EXPECT_STREQ("data/mesh/box.msh", back->GetName().c_str());
    EXPECT_EQ(P3f(1, 2, 3), back->GetLocalTransform().m_Position);
    EXPECT_FLOAT_EQ(m->GetMesh()->GetBoundingSphere().radius, back->GetBoundingSphere().radius);
    EXPECT_EQ(m->GetMesh()->GetBoundingBox().p1, back->GetBoundingBox().p1);

    // A mesh node without a mesh stores an empty key: reported, and the record is not whole.
    m_Log.Clear();
    sgMeshPtr empty = sgMesh::s_Create();
    oxStreamBin none;
    none.SetSerializeMode(oxStreamIO::E_IO_WRITE);
    EXPECT_FALSE(empty->Serialize(none));
    EXPECT_TRUE(m_Log.Has(oxLogType_ASSERT, "Serializing a sgMesh whose mshMesh has no key!", "!strKey.empty()"));
}
