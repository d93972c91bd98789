// The bucketing traversal: which meshes go into the buckets and under which key, which stay in
// the base list, and the order a pass then visits them in.
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Param.h"
#include "Shader.h"
#include "Texture.h"
#include "ggLodActor.h"
#include "ggVehicle.h"
#include "ggLodMesh.h"
#include "ggRenderFlags.h"
#include "ggTraversalPriorityDepthFirst.h"
#include "mgMeshTestFixture.h"
#include "sgAction.h"
#include "sgGraphEngine.h"
#include "sgMesh.h"
#include "sgRenderContext.h"
#include "tfD3D11Control.h"

namespace
{
// Remembers the nodes a pass visits, in order.
class dgVisitRecorder : public sgAction
{
public:
    dgVisitRecorder() : sgAction(60) {}
    bool Visit(const sgNodePtr& node) override
    {
        // The pointers are kept raw and take no reference, so the nodes must outlive the recorder
        // and the vectors copied out of it. Returning true lets the walk go on; the tests below
        // expect several nodes from one walk.
        m_vNodes.push_back(node.Get());
        return true;
    }
    std::vector<const sgNode*> m_vNodes;
};

// The fixture gives each test a fresh record of render switches and two textures. The traversals
// are built without arguments, so the published record is the link by which a switch set through
// m_pFlags reaches them.
class PriorityTraversal : public mgMeshTest
{
protected:
    PriorityTraversal() : mgMeshTest(u"PriorityTraversal") {}
    void SetUp() override
    {
        mgMeshTest::SetUp();
        // The new record has RenderByShader on, so the tests that never set the switch run with
        // bucketing enabled.
        m_pFlags = std::make_unique<ggRenderFlags>();
        ggPublishRenderFlags(m_pFlags.get());
        // Two separate textures are enough to make two different bucket keys, because the tests
        // compare the key's texture by pointer.
        m_apTextures[0] = WrapperDx11::Texture::s_Create();
        m_apTextures[1] = WrapperDx11::Texture::s_Create();
    }
    void TearDown() override
    {
        // The meshes go first, while the base fixture is still set up. The record is then
        // unpublished before it is destroyed, so the published pointer never refers to a dead
        // record.
        m_vKeep.clear();
        ggPublishRenderFlags(nullptr);
        m_pFlags.reset();
        mgMeshTest::TearDown();
    }

    // A texture parameter of that name on the mesh's first sub-mesh.
    static void AddTexture(sgMesh& mesh, const char* name, const WrapperDx11::TexturePtr& texture)
    {
        // The mesh needs at least one sub-mesh, since shader 0 is indexed without a check.
        // Parameters are appended in call order, which lets a test place "t0" after another
        // texture on purpose.
        auto* param = OX_NEW(0) ShaderDx11::ShaderTextureParam(texture);
        param->SetName(oxString(name));
        mesh.GetMesh()->GetShaders()[0]->AppendParam(param);
    }
    // A box mesh node, its texture parameters given as (name, texture index) pairs.
    template <class T = sgMesh>
    oxRefPtr<T> Mesh(const std::vector<std::pair<const char*, int>>& textures)
    {
        // T may be any node class with the mesh interface, such as ggBuilding. The texture numbers
        // index m_apTextures, so only 0 and 1 are valid. An empty list gives a mesh without a
        // texture key, which stays out of the buckets.
        oxRefPtr<T> node(OX_NEW(0) T());
        mshMeshPtr mesh = Built("box", BoxMesh(1.f, 1.f, 1.f));
        // The extra reference holds the geometry until TearDown, whatever happens to the node or
        // to a traversal that refers to it.
        m_vKeep.push_back(mesh);
        node->SetMesh(oxString("box"), mesh);
        for (const auto& [name, texture] : textures)
            AddTexture(*node, name, m_apTextures[texture]);
        return node;
    }
    static std::vector<const sgNode*> Visited(ggTraversalPriorityDepthFirst& traversal)
    {
        // A new recorder for each call keeps successive walks from adding up. Direction 0 is the
        // forward walk; the borrowed-slot test uses 1 for the reverse.
        dgVisitRecorder recorder;
        traversal.Iterate(recorder, 0);
        return recorder.m_vNodes;
    }
    static size_t InBucket(const ggTraversalPriorityDepthFirst::Bucket& bucket, const sgNode* node)
    {
        // Counts over all keys instead of stopping at the first hit, so a mesh filed twice gives 2
        // and fails an expectation of 1.
        size_t found = 0;
        for (const auto& [key, items] : bucket)
            for (const auto& item : items)
                found += item.m_pNode.Get() == node ? 1 : 0;
        return found;
    }

    std::unique_ptr<ggRenderFlags> m_pFlags;
    // Two textures, told apart by address in the keys.
    WrapperDx11::TexturePtr m_apTextures[2];
    std::vector<mshMeshPtr> m_vKeep;
};

TEST_F(PriorityTraversal, KeysComeFromTheEffectsT0OrTheSubMeshTextureAndTheRestStaysInTheList)
{
    struct Row
    {
        const char* m_szWhat;
        std::vector<std::pair<const char*, int>> m_vTextures;
        // When this is set, m_vTextures is not used: there would be no shader to append the
        // parameters to.
        bool m_bNoSubMesh;
        bool m_bFading;
        bool m_bBucketed;
        // Index into m_apTextures of the texture expected in the key. The rows that expect no
        // bucket carry -1, which is never used as an index because the key is checked only when
        // m_bBucketed is set.
        int m_iKeyTexture;
    };
    // The first row lists "DiffTex" with texture 0 before "t0" with texture 1 and expects texture
    // 1, so the choice must come from the name and not from the order of the parameters. The
    // fading row does have a "t0"; the fade state alone keeps it in the list.
    const Row rows[] = {
        {"t0 of the effect wins over the sub-mesh texture", {{"DiffTex", 0}, {"t0", 1}}, false, false, true, 1},
        {"no t0: the sub-mesh texture", {{"DiffTex", 0}}, false, false, true, 0},
        {"no texture at all", {}, false, false, false, -1},
        {"no sub-mesh", {}, true, false, false, -1},
        {"fading mesh", {{"t0", 0}}, false, true, false, -1},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_szWhat);
        sgMeshPtr mesh;
        if (row.m_bNoSubMesh)
        {
            // Mesh() builds a box, which has a sub-mesh, so this row attaches a new mesh that was
            // never loaded.
            mesh = sgMeshPtr(OX_NEW(0) sgMesh());
            m_vKeep.push_back(NewMesh());
            mesh->SetMesh(oxString("empty"), m_vKeep.back());
        }
        else
            mesh = Mesh(row.m_vTextures);
        if (row.m_bFading)
            mesh->SetFadeState(ggBlendFactorsPtr(OX_NEW(0) ggBlendFactors(1.f, 0.5f)));
        // One traversal per row, so the counts below describe a single insert.
        ggTraversalPriorityDepthFirst traversal;
        traversal.Insert(1.f, mesh);
        EXPECT_EQ(1u, traversal.GetVisitCount());
        // The count covers list and buckets together: it is 1 in both cases, while GetEntries()
        // holds 0 or 1 depending on where the mesh went.
        EXPECT_EQ(1u, traversal.GetCount());
        EXPECT_EQ(row.m_bBucketed ? 0u : 1u, (u32)traversal.GetEntries().size());
        EXPECT_EQ(row.m_bBucketed ? 1u : 0u, InBucket(traversal.GetMainBucket(), mesh.Get()));
        if (row.m_bBucketed)
        {
            // Only one mesh was inserted, so the first key is its key and the first item under it
            // is the mesh.
            const auto& key = traversal.GetMainBucket().begin()->first;
            EXPECT_EQ(m_apTextures[row.m_iKeyTexture].get(), key.m_pTexture);
            EXPECT_EQ(mesh->GetMesh()->GetShaders()[0]->PeekEffect(), key.m_pEffect);
            EXPECT_EQ(mesh->GetMesh().get(), traversal.GetMainBucket().begin()->second[0].m_pGeometry);
        }
        // Bucketed or not, the pass draws it once.
        EXPECT_EQ(std::vector<const sgNode*>{mesh.Get()}, Visited(traversal));
    }
}

TEST_F(PriorityTraversal, ThePassDrawsTheListInSceneOrderThenTheBucketsKeyByKey)
{
    // a and c share texture 0 and b has texture 1. In the insert order a, b, node, c, plain, the
    // meshes a and c are apart, so finding them side by side later shows that the key grouped
    // them.
    const sgMeshPtr a = Mesh({{"t0", 0}});
    const sgMeshPtr b = Mesh({{"t0", 1}});
    const sgMeshPtr c = Mesh({{"t0", 0}});
    const sgMeshPtr plain = Mesh({});
    sgNodePtr node(sgNode::s_Create());
    for (const bool byShader : {false, true})
    {
        SCOPED_TRACE(byShader ? "RenderByShader on" : "RenderByShader off");
        // The switch must be set before the inserts, because Insert already decides between list
        // and bucket.
        m_pFlags->Set(ggERenderFlag_RenderByShader, byShader);
        ggTraversalPriorityDepthFirst traversal;
        for (const sgNodePtr& n : {sgNodePtr(a), sgNodePtr(b), node, sgNodePtr(c), sgNodePtr(plain)})
            traversal.Insert(1.f, n);
        traversal.Finish();
        // Both counts are 5 whether or not the meshes were bucketed; only their place differs.
        EXPECT_EQ(5u, traversal.GetCount());
        EXPECT_EQ(5u, traversal.GetVisitCount());
        const std::vector<const sgNode*> visited = Visited(traversal);
        if (!byShader)
        {
            EXPECT_EQ(0u, traversal.GetBucketedCount());
            EXPECT_EQ((std::vector<const sgNode*>{a.Get(), b.Get(), node.Get(), c.Get(), plain.Get()}), visited);
            // With the switch off there are no keys to check, and the expectations below apply to
            // the bucketed case alone.
            continue;
        }
        // The node and the untextured mesh first, then a and c together under their key.
        ASSERT_EQ(5u, visited.size());
        // These two have no key and stay in the base list, which is walked before the buckets.
        // Within it they keep their insert order, although a, b and c were inserted among them.
        EXPECT_EQ((std::vector<const sgNode*>{node.Get(), plain.Get()}),
                  std::vector<const sgNode*>(visited.begin(), visited.begin() + 2));
        // Position of a node in the visit order; a node that was not visited would give 5, the
        // size of the vector.
        const auto at = [&](const sgNode* n) { return std::find(visited.begin(), visited.end(), n) - visited.begin(); };
        // The order of the keys is left open, so the test accepts a and c at positions 2 and 3
        // with b last, or at 3 and 4 with b at 2. It only asks that nothing comes between them.
        EXPECT_EQ(1, std::abs(at(a.Get()) - at(c.Get())));
        EXPECT_LT(at(a.Get()), at(c.Get())); // visiting order within a key
        // Three meshes give two keys: texture 0 for a and c, texture 1 for b.
        EXPECT_EQ(2u, traversal.GetMainBucket().size());

        // A new run keeps the keys and drops the meshes.
        traversal.Clear();
        EXPECT_EQ(0u, traversal.GetCount());
        // The keys stay behind with empty item lists, so the size of a bucket is not a measure of
        // its meshes, and code that walks one must accept a key without items.
        EXPECT_EQ(2u, traversal.GetMainBucket().size());
        EXPECT_TRUE(Visited(traversal).empty());
        traversal.Insert(1.f, b);
        // b lands under its kept key again. Seeing b alone shows that no item of the earlier run
        // is left.
        EXPECT_EQ(std::vector<const sgNode*>{b.Get()}, Visited(traversal));
    }
}

TEST_F(PriorityTraversal, MarkedAndShadowBucketsTakeTheirMeshesBesideTheMainOne)
{
    const oxRefPtr<ggBuilding> marked = Mesh<ggBuilding>({{"t0", 0}});
    // A building carries the mark itself. The car body further down is a plain sgMesh and gets its
    // mark through the ggVehicle above it.
    marked->SetMarked(true);
    const oxRefPtr<ggBuilding> building = Mesh<ggBuilding>({{"t0", 0}});
    oxRefPtr<ggVehicle> vehicle(OX_NEW(0) ggVehicle());
    vehicle->SetMarked(true);
    const sgMeshPtr carBody = Mesh({{"t0", 1}});
    // The vehicle is never inserted; the traversal can reach its mark only through the child. The
    // link must therefore exist before carBody is inserted.
    vehicle->AddChild(carBody);
    // "t0" supplies the main key, and the additional "tShadowMap" texture is what qualifies this
    // mesh for the shadow bucket.
    const sgMeshPtr shadowed = Mesh({{"t0", 1}, {"tShadowMap", 0}});
    for (const bool shadows : {true, false})
    {
        SCOPED_TRACE(shadows ? "shadow switch on" : "shadow switch off");
        ggTraversalPriorityDepthFirst traversal;
        // Set ahead of the inserts, since the buckets are filled as the meshes come in.
        traversal.SetShadowBucketing(shadows);
        for (const sgNodePtr& n : {sgNodePtr(marked), sgNodePtr(building), sgNodePtr(carBody), sgNodePtr(shadowed)})
            traversal.Insert(1.f, n);
        // Counts meshes, not bucket entries. With the shadow switch on there are seven entries
        // (four main, two marked, one shadow), yet the count is 4.
        EXPECT_EQ(4u, traversal.GetBucketedCount());
        EXPECT_EQ(1u, InBucket(traversal.GetMarkedBucket(), marked.Get()));
        EXPECT_EQ(1u, InBucket(traversal.GetMarkedBucket(), carBody.Get()));
        EXPECT_EQ(0u, InBucket(traversal.GetMarkedBucket(), building.Get()));
        EXPECT_EQ(0u, InBucket(traversal.GetMarkedBucket(), shadowed.Get()));
        // Only this bucket depends on the switch; the marked bucket is expected to be the same in
        // both rounds.
        EXPECT_EQ(shadows ? 1u : 0u, InBucket(traversal.GetShadowBucket(), shadowed.Get()));
        EXPECT_EQ(0u, InBucket(traversal.GetShadowBucket(), building.Get()));
        // The pass draws each once, from the main bucket.
        EXPECT_EQ(4u, Visited(traversal).size());
    }
    // Clearing the mark on the parent is enough. A fresh traversal then files the same child
    // without it, so the mark is looked up when the mesh is inserted.
    vehicle->SetMarked(false);
    ggTraversalPriorityDepthFirst traversal;
    traversal.Insert(1.f, carBody);
    EXPECT_EQ(0u, InBucket(traversal.GetMarkedBucket(), carBody.Get()));
}

TEST_F(PriorityTraversal, OfferingANodeThatIsNoMeshIsReported)
{
    ggTraversalPriorityDepthFirst traversal;
    // Offer rejects the node by returning false and also logs an assertion, and execution
    // continues afterwards.
    EXPECT_FALSE(traversal.Offer(sgNode::s_Create()));
    // The record is matched by the literal text of the asserted condition, so renaming the
    // parameter or rewording the check in Offer means changing this string too.
    EXPECT_EQ(1u, m_Log.CountIf([](const tfRecordingLog::Record& r) {
        return r.m_iType == oxLogType_ASSERT && r.m_sModule == "GAMEGRAPHICS" &&
               r.m_sCondition == "_pNode->IsClassCompatible(sgEObjectClassID_MESH)";
    }));
}
// Beside the buckets, each bucketed mesh is filed under its effect's technique: "t0" (or the
// first technique) in the main groups, "tShadowMap" in the shadow groups while the shadow switch
// is on, and a marked one again in the extra groups; the groups draw the meshes' own geometry.
TEST_F(PriorityTraversal, BucketedMeshesAreFiledIntoTechniqueGroupsAndDrawnThroughThem)
{
    // "tFirst" stands before "t0", so a lookup by name and a fallback to the first technique give
    // different results. "t0" has two passes, which makes its draws countable apart from those of
    // the other meshes.
    const std::string shader = WriteShader("ggGroupsFx", R"(
float4x4 WorldViewProj : WORLDVIEWPROJECTION;
float4 VS(float3 p : POSITION) : SV_Position { return mul(float4(p, 1), WorldViewProj); }
float4 PS() : SV_Target { return float4(1, 1, 1, 1); }
technique11 tFirst { pass p0 { VS_COMPILE_COMMAND VS(); PS_COMPILE_COMMAND PS(); } }
technique11 t0 { pass p0 { VS_COMPILE_COMMAND VS(); PS_COMPILE_COMMAND PS(); }
                 pass p1 { VS_COMPILE_COMMAND VS(); PS_COMPILE_COMMAND PS(); } }
technique11 tShadowMap { pass p0 { VS_COMPILE_COMMAND VS(); PS_COMPILE_COMMAND PS(); } }
)");
    mshLoadContext context = Context(BoxMesh(1.f, 1.f, 1.f));
    // The material must be replaced before InitFromLoadContext, which builds the mesh from this
    // context.
    context.m_vMaterials[0] = Material(shader.c_str());
    mshMeshPtr own = NewMesh();
    ASSERT_TRUE(own->InitFromLoadContext(oxString("grouped"), context));
    m_vKeep.push_back(own);
    sgMeshPtr shadowed(OX_NEW(0) sgMesh());
    shadowed->SetMesh(oxString("grouped"), own);
    // This "t0" is a texture parameter and gives the mesh its bucket key. The technique of the
    // same name in the shader is a separate thing and decides the group.
    AddTexture(*shadowed, "t0", m_apTextures[0]);
    const sgMeshPtr plain = Mesh({{"t0", 1}});
    const oxRefPtr<ggBuilding> marked = Mesh<ggBuilding>({{"t0", 1}});
    marked->SetMarked(true);
    // Counts the entries of a node whose group key has the named technique of its own effect. An
    // entry under another technique adds nothing, but its drawer is still checked.
    auto holds = [](const ggTraversalPriorityDepthFirst::TechniqueGroups& groups, const sgNode* node,
                    const char* name) {
        size_t found = 0;
        for (const auto& [key, group] : groups)
            for (const ggTechniqueGroupEntry& entry : group)
                if (entry.m_pNode.Get() == node)
                {
                    found += key.GetEffect()->GetFX()->GetTechniqueByName(name) == key.GetTechnique() ? 1 : 0;
                    EXPECT_TRUE(entry.m_pDrawer);
                }
        return found;
    };
    for (const bool shadows : {true, false})
    {
        SCOPED_TRACE(shadows ? "shadow switch on" : "shadow switch off");
        ggTraversalPriorityDepthFirst traversal;
        traversal.SetShadowBucketing(shadows);
        for (const sgNodePtr& n : {sgNodePtr(shadowed), sgNodePtr(plain), sgNodePtr(marked)})
            traversal.Insert(1.f, n);
        EXPECT_EQ(1u, holds(traversal.GetMainGroups(), shadowed.Get(), "t0"));
        // Shape3D has no "t0": its first technique serves.
        const ID3DX11EffectTechnique* first =
            plain->GetMesh()->GetShaders()[0]->GetEffect()->GetFX()->GetTechniqueByIndex(0);
        // The technique is compared by pointer with the effect's first one, since there is no "t0"
        // by which holds() could find it.
        size_t plainFirst = 0;
        for (const auto& [key, group] : traversal.GetMainGroups())
            for (const ggTechniqueGroupEntry& entry : group)
                plainFirst += entry.m_pNode.Get() == plain.Get() && key.GetTechnique() == first ? 1 : 0;
        EXPECT_EQ(1u, plainFirst);
        EXPECT_EQ(shadows ? 1u : 0u, holds(traversal.GetShadowGroups(), shadowed.Get(), "tShadowMap"));
        EXPECT_EQ(0u, holds(traversal.GetShadowGroups(), plain.Get(), "tShadowMap"));
        // Only one of the three meshes is marked, so there is one group, and its first entry must
        // be that mesh.
        EXPECT_EQ(1u, traversal.GetExtraGroups().size());
        EXPECT_EQ(marked.Get(), traversal.GetExtraGroups().begin()->second[0].m_pNode.Get());
        // Main groups: the two-pass mesh draws twice, the two Shape3D meshes once each.
        sgRenderContext render;
        render.SetPassMask(1);
        // Clearing the log here limits the count to the draws of the next call.
        tfD3D11ClearCallLog();
        traversal.RenderMainGroups(render);
        // Two passes plus one plus one make 4. The marked mesh is also filed in the extra groups,
        // but these take no part in this call, so it is not drawn a second time.
        EXPECT_EQ(4u, tfD3D11CountCalls("DrawIndexed"));
        traversal.Clear();
        // Unlike the buckets, which keep their keys, the group maps are left completely empty by
        // Clear.
        EXPECT_TRUE(traversal.GetMainGroups().empty());
        EXPECT_TRUE(traversal.GetShadowGroups().empty());
        EXPECT_TRUE(traversal.GetExtraGroups().empty());
    }
}

// A pass's walk leaves out the bucketed meshes that its own handlers draw through their groups:
// the main groups' in the main pass, the shadow groups' in the shadow-map pass, the extra groups'
// in the pass of mask 8192; any other pass walks the whole bucket. So the shadow map's single
// scheme, which walks the scene in the shadow pass and then draws its shadow groups for the
// casters, draws a shadowed mesh once.
TEST_F(PriorityTraversal, APassWalksTheBucketWithoutTheMeshesItsGroupsDraw)
{
    // Both techniques have a single pass, so one drawing of the mesh through a group shows up as
    // one DrawIndexed.
    const std::string shader = WriteShader("ggWalkFx", R"(
float4x4 WorldViewProj : WORLDVIEWPROJECTION;
float4 VS(float3 p : POSITION) : SV_Position { return mul(float4(p, 1), WorldViewProj); }
float4 PS() : SV_Target { return float4(1, 1, 1, 1); }
technique11 t0 { pass p0 { VS_COMPILE_COMMAND VS(); PS_COMPILE_COMMAND PS(); } }
technique11 tShadowMap { pass p0 { VS_COMPILE_COMMAND VS(); PS_COMPILE_COMMAND PS(); } }
)");
    mshLoadContext context = Context(BoxMesh(1.f, 1.f, 1.f));
    context.m_vMaterials[0] = Material(shader.c_str());
    mshMeshPtr own = NewMesh();
    ASSERT_TRUE(own->InitFromLoadContext(oxString("walked"), context));
    m_vKeep.push_back(own);
    sgMeshPtr shadowed(OX_NEW(0) sgMesh());
    shadowed->SetMesh(oxString("walked"), own);
    shadowed->SetShadowCast(true);
    shadowed->SetVisible(true); // as the cull leaves it
    AddTexture(*shadowed, "t0", m_apTextures[0]);
    // This mesh uses the fixture's default effect and not the one above, so it has main and extra
    // groups but no shadow group.
    const oxRefPtr<ggBuilding> marked = Mesh<ggBuilding>({{"t0", 1}});
    marked->SetMarked(true);
    // A mesh the effect cannot group (no texture: it stays in the base list) is always walked.
    const sgMeshPtr plain = Mesh({});
    // Shadow bucketing is not set here. The row for mask 8 relies on a new traversal having it
    // switched on.
    ggTraversalPriorityDepthFirst traversal;
    for (const sgNodePtr& n : {sgNodePtr(shadowed), sgNodePtr(marked), sgNodePtr(plain)})
        traversal.Insert(1.f, n);
    struct Row
    {
        u32 m_uMask;
        std::vector<const sgNode*> m_vWalked;
    };
    // For mask 1 both bucketed meshes have main groups, which leaves plain. For mask 8 only
    // shadowed has a shadow group, so marked is still walked; for 8192 it is the other way round.
    // Mask 2 belongs to no group set, and all three are walked.
    const Row rows[] = {
        {1, {plain.Get()}},
        {8, {plain.Get(), marked.Get()}},
        {8192, {plain.Get(), shadowed.Get()}},
        {2, {plain.Get(), shadowed.Get(), marked.Get()}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_uMask);
        dgVisitRecorder recorder;
        // The same traversal serves all rows: leaving meshes out of one walk must not remove them
        // for the next.
        traversal.IteratePass(recorder, 0, row.m_uMask);
        std::vector<const sgNode*> walked = recorder.m_vNodes;
        std::vector<const sgNode*> want = row.m_vWalked;
        // This test is about which meshes are walked. Sorting both sides by address takes the
        // order of the keys out of the comparison.
        std::sort(walked.begin(), walked.end());
        std::sort(want.begin(), want.end());
        EXPECT_EQ(want, walked);
    }

    // The single map's shadow pass: the walk, then the casters' shadow groups.
    sgGraphEnginePtr graph(OX_NEW(0) sgGraphEngine());
    oxVector<sgRenderPass> passes;
    passes.push_back(sgRenderPass("ShadowMap", 8, 0));
    sgRenderContext render;
    // 0 stands for "no draw found" and is ruled out by the assertion after the loop.
    u32 buffer = 0;
    tfD3D11ClearCallLog();
    render.SetPassMask(8);
    // A trial run of the shadow groups alone. Only shadowed is in them, so the vertex buffer of
    // the logged draw identifies this mesh in the real pass.
    traversal.RenderShadowGroups(render);
    for (const tfD3D11Call& call : tfD3D11GetCallLog())
        if (std::string(call.m_pCall) == "DrawIndexed")
            buffer = call.m_uVertexBuffer0;
    ASSERT_NE(0u, buffer);
    // Removes the trial draw, which would otherwise be counted as well.
    tfD3D11ClearCallLog();
    // The walk may also draw plain and marked, hence the filter on the vertex buffer below. Had
    // the walk not left shadowed out, it would be drawn here and again by its shadow group, giving
    // 2.
    graph->RenderPasses(render, passes, &traversal, sgNodePtr());
    traversal.RenderShadowGroups(render);
    u32 draws = 0;
    for (const tfD3D11Call& call : tfD3D11GetCallLog())
        draws += std::string(call.m_pCall) == "DrawIndexed" && call.m_uVertexBuffer0 == buffer ? 1u : 0u;
    EXPECT_EQ(1u, draws);
}

TEST_F(PriorityTraversal, BorrowedSlotsAreWalkedAfterTheListInItsDirectionWithoutACountOfTheirOwn)
{
    // The lender: a list of counted references, as the frame's scene list holds them.
    std::vector<sgNodePtr> lender;
    // All twelve nodes are created before the first one is borrowed and the vector is not resized
    // afterwards, so the slots stay where they are. The vector holds the only reference to each
    // node.
    for (u32 i = 0; i < 12; ++i)
        lender.push_back(sgNodePtr(OX_NEW(0) sgMesh()));
    const oxRefPtr<sgMesh> own(OX_NEW(0) sgMesh());
    ggTraversalPriorityDepthFirst traversal;
    traversal.AddObject(sgNodePtr(own.Get()));
    std::vector<const sgNode*> borrowed;
    // Takes slots 0, 2, 4, 6, 8 and 10, which makes six borrowed nodes.
    for (u32 i = 0; i < lender.size(); i += 2)
    {
        traversal.AddBorrowed(lender[i]);
        borrowed.push_back(lender[i].Get());
    }
    // A null slot is skipped: the borrowed count stays at 6 and the total at 7.
    traversal.AddBorrowed(sgNodePtr());
    for (const sgNodePtr& node : lender)
        EXPECT_EQ(1, node->GetRefCount());
    EXPECT_EQ(borrowed.size(), traversal.GetBorrowedCount());
    EXPECT_EQ(1u + borrowed.size(), traversal.GetCount());
    std::vector<const sgNode*> forwards{own.Get()};
    forwards.insert(forwards.end(), borrowed.begin(), borrowed.end());
    EXPECT_EQ(forwards, Visited(traversal));
    // With direction 1 the borrowed part runs from slot 10 down to slot 0, but it still comes
    // after the traversal's own list.
    std::vector<const sgNode*> backwards{own.Get()};
    backwards.insert(backwards.end(), borrowed.rbegin(), borrowed.rend());
    dgVisitRecorder recorder;
    traversal.IteratePass(recorder, 1, 8);
    EXPECT_EQ(backwards, recorder.m_vNodes);
    // Gives up the borrowed slots alone; the traversal's own object remains.
    traversal.ClearBorrowed();
    EXPECT_EQ(std::vector<const sgNode*>{own.Get()}, Visited(traversal));
    traversal.AddBorrowed(lender[1]);
    // Clearing the object list takes the borrowed slots with it. Clear does the same below, so
    // neither leaves a borrowed node behind for the next run.
    traversal.ClearObjectList();
    EXPECT_EQ(0u, traversal.GetCount());
    traversal.AddBorrowed(lender[1]);
    traversal.Clear();
    EXPECT_TRUE(Visited(traversal).empty());
}
} // namespace
