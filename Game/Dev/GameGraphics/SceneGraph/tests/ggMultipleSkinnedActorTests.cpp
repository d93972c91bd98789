// Multiple skinned actors: several meshes, each with its own bone names, bound to one skeleton;
// the bindings, the shared bones and their rest transforms, the marks for recomputation, the
// skinned vertex positions, and two meshes drawn for real on the GL back end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Parser.h"
#include "RenderPassSelectorCreator.h"
#include "ShapeGeometry.h"
#include "TestSupport/tfRecordingLog.h"
#include "ggMultipleSkinnedActor.h"
#include "mgCamera.h"
#include "mgGlPixelFixture.h"
#include "mgMeshTestFixture.h"
#include "mshSkin.h"
#include "sgGraphEngine.h"
#include "sgMesh.h"
#include "sgRenderContext.h"
#include "sgSkinBinding.h"

namespace
{
// Builds skinned boxes in memory, hangs them with a small skeleton under a ggMultipleSkinnedActor
// and checks what binding and marking do to them. BindAllSkins comes first: it fills each skin's
// binding with the bone nodes of its names and gathers the actor's own bone list. MarkSkinsDirty
// then either skins at once or leaves a mark that a later UpdateSkinning, or a drawn frame, works
// off. The results are read from the binding's matrices, from the model's input and output
// positions, and at the end from the pixels of a rendered target.
typedef std::vector<std::string> MsaNames;

// A box of the given size centred at x, with one skin: its bones are the names, each vertex
// weighted fully to bone vertexBone(vertex index).
template <class VertexBone>
mshMeshPtr MsaSkinnedBox(const char* key, const char* shader, f32 x, P3f size, const MsaNames& bones,
                         VertexBone vertexBone)
{
    mgTriMeshData box;
    ShaderDx11::ShapeGeometry::MakeBox(box, size.x, size.y, size.z);
    // The offset goes into the vertices and not into the node, so boxes can stand apart while they
    // share one skeleton.
    for (P3f& p : box.m_vPositions)
        p.x += x;
    auto* model = OX_NEW(0) mshSkinMdl();
    // The order of the names is the index space of the weights: vertexBone must return a position
    // in this list, below bones.size().
    for (const std::string& name : bones)
    {
        mshBone bone;
        bone.m_Name = name.c_str();
        model->m_vBones.push_back(bone);
    }
    for (u32 v = 0; v < (u32)box.m_vPositions.size(); ++v)
    {
        mshVertexWeights weights;
        // One influence of weight 1 makes a vertex follow its bone rigidly, so the expected
        // positions are plain sums of translations.
        weights.m_aInfluences[0].m_fWeight = 1.f;
        weights.m_aInfluences[0].m_uBone = vertexBone(v);
        model->m_vWeights.push_back(weights);
    }
    auto* skin = OX_NEW(0) mshSkin();
    skin->SetSkinMdl(model);
    auto* skinning = OX_NEW(0) mshMultipleSkinning();
    skinning->AddSkin(skin);
    mshLoadContext context;
    context.m_pTriMesh = mgTriMeshData::s_Create();
    *context.m_pTriMesh = box;
    boost::shared_ptr<shdStdmat> material = shdStdmat::s_Create();
    material->m_Name = "material";
    material->m_ShaderName = oxFixedString(shader);
    context.m_vMaterials.push_back(material);
    // One range over all the indices goes with the one material.
    ShaderDx11::GeometryRange range;
    range.m_Min = 0;
    range.m_Max = (u32)box.m_vIndices.size();
    context.m_vIndexRanges.push_back(range);
    context.SetMultipleSkinning(skinning);
    // The mesh comes from OX_NEW, so the pointer needs a deleter that calls OX_DELETE in place of
    // the default delete.
    mshMeshPtr mesh(OX_NEW(22) mshMesh(), [](mshMesh* p) { OX_DELETE(p); });
    // A function that returns a value cannot use ASSERT, so a failed load is reported and the mesh
    // is returned all the same.
    EXPECT_TRUE(mesh->InitFromLoadContext(oxString(key), context));
    return mesh;
}

sgMeshPtr MsaMeshNode(const char* name, const mshMeshPtr& mesh)
{
    sgMeshPtr node = sgMesh::s_Create();
    node->SetMesh(oxString(name), mesh);
    return node;
}

sgNodePtr MsaBone(const char* name, P3f position)
{
    sgNodePtr bone = sgNode::s_Create();
    bone->SetName(name);
    // The position is relative to the parent: Spine and Head both use (0, 1, 0), which puts Head
    // at (0, 2, 0) in the world.
    bone->SetLocalTransform(position, mmQuat(0, 0, 0, 1), P3f(1, 1, 1));
    return bone;
}

mshMultipleSkinning& MsaSkinningOf(const sgMeshPtr& mesh) { return *mesh->GetMesh()->GetMultipleSkinning(); }
sgSkinBinding& MsaBindingOf(const sgMeshPtr& mesh)
{
    // Call this only once the mesh has been bound: the cast's result is dereferenced without a
    // check.
    return *dynamic_cast<sgSkinBinding*>(MsaSkinningOf(mesh).GetBinding(0));
}

P3f MsaTranslation(const mmMatrix44& m)
{
    P3f out;
    // Transforming the origin leaves just the translation, whichever way the matrix stores its
    // rows and columns.
    mmMatrix44::TransformPoint(out, m, P3f(0, 0, 0));
    return out;
}

// The skinned positions of a mesh minus its unskinned ones.
std::vector<P3f> MsaMoves(const sgMeshPtr& mesh)
{
    // The output is as fresh as the last skinning, so a mesh that is only marked still gives its
    // old moves.
    const mshSkinMdl& model = *MsaSkinningOf(mesh).GetSkin(0)->GetSkinMdl();
    std::vector<P3f> out;
    for (size_t v = 0; v < model.m_pInput->m_vPositions.size(); ++v)
        out.push_back(model.m_pOutput->m_vPositions[v] - model.m_pInput->m_vPositions[v]);
    return out;
}

// A skeleton Bip01 (origin) > Spine (1 up) > Head (1 up) under the actor, and the actor's meshes.
class MultipleSkinnedActorTest : public mgMeshTest
{
protected:
    MultipleSkinnedActorTest() : mgMeshTest(u"MultipleSkinnedActorTest") {}
    void SetUp() override
    {
        mgMeshTest::SetUp();
        MakeSkeleton();
    }
    // A new actor with the bare skeleton.
    void MakeSkeleton()
    {
        // A new actor also drops the meshes of the row before, so table rows do not see each
        // other's bones.
        m_pActor = ggMultipleSkinnedActorPtr(OX_NEW(20) ggMultipleSkinnedActor());
        m_pBip = MsaBone("Bip01", P3f(0, 0, 0));
        m_pSpine = MsaBone("Spine", P3f(0, 1, 0));
        m_pHead = MsaBone("Head", P3f(0, 1, 0));
        m_pActor->AddChild(m_pBip);
        m_pBip->AddChild(m_pSpine);
        m_pSpine->AddChild(m_pHead);
    }
    void TearDown() override
    {
        m_pActor = ggMultipleSkinnedActorPtr();
        mgMeshTest::TearDown();
    }
    // A box whose skin names the bones, every vertex on the first bone.
    sgMeshPtr AddMesh(const char* name, const MsaNames& bones)
    {
        sgMeshPtr node =
            MsaMeshNode(name, MsaSkinnedBox(name, "Shape3D", 0.f, P3f(1, 1, 1), bones, [](u32) { return 0u; }));
        m_pActor->AddChild(sgNodePtr(node));
        return node;
    }
    size_t MissingReports(const std::string& bone) const
    {
        // Compares the whole message, quotes and spacing included.
        return m_Log.Count(oxLogType_ASSERT, "Could not find the bone named :'" + bone + "'");
    }

    ggMultipleSkinnedActorPtr m_pActor;
    sgNodePtr m_pBip, m_pSpine, m_pHead;
};

TEST_F(MultipleSkinnedActorTest, BindingReportsEachMissingBoneOnceAndAppendsEachSharedBoneOnce)
{
    struct Row
    {
        const char* m_pName;
        std::vector<MsaNames> m_vMeshes;
        // One entry for each expected report, so a bone missing from two meshes is listed twice.
        MsaNames m_vMissing;
        // In order of first use: the second mesh lists Spine, Head, Bip01, but only Head is new
        // and goes to the end.
        MsaNames m_vActorBones;
    };
    const Row rows[] = {
        {"a missing bone among others", {{"Bip01", "Ghost", "Spine"}}, {"Ghost"}, {"Bip01", "Spine"}},
        {"two meshes sharing bones", {{"Bip01", "Spine"}, {"Spine", "Head", "Bip01"}}, {}, {"Bip01", "Spine", "Head"}},
        {"the same missing bone in two meshes", {{"Ghost", "Head"}, {"Ghost"}}, {"Ghost", "Ghost"}, {"Head"}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_pName);
        MakeSkeleton();
        std::vector<sgMeshPtr> meshes;
        for (size_t m = 0; m < row.m_vMeshes.size(); ++m)
            meshes.push_back(AddMesh(("mesh" + std::to_string(m)).c_str(), row.m_vMeshes[m]));
        m_Log.Clear();
        m_pActor->BindAllSkins();

        // Ghost is the one missing name the rows use; a row with another one needs it added here.
        for (const std::string& missing : {std::string("Ghost")})
        {
            const size_t expected = std::count(row.m_vMissing.begin(), row.m_vMissing.end(), missing);
            EXPECT_EQ(expected, MissingReports(missing));
        }
        // Each slot holds the node of its name, or nothing for the missing one.
        for (size_t m = 0; m < meshes.size(); ++m)
        {
            // A binding is sized by its first bound bone: one without any stays empty.
            const MsaNames& names = row.m_vMeshes[m];
            // In the last row {"Ghost", "Head"} counts 1 of 2 and keeps two slots, the first
            // empty, while {"Ghost"} counts 1 of 1 and has none.
            const bool anyFound = std::count(names.begin(), names.end(), "Ghost") != (long)names.size();
            const oxVector<sgNodePtr>& slots = MsaBindingOf(meshes[m]).GetBones();
            ASSERT_EQ(anyFound ? names.size() : 0u, slots.size());
            EXPECT_EQ(slots.size(), MsaBindingOf(meshes[m]).m_vMatrices.size());
            for (size_t b = 0; b < slots.size(); ++b)
            {
                // A missing bone leaves a hole and does not shift the later ones, as the vertex
                // weights address the slots by index.
                if (row.m_vMeshes[m][b] == "Ghost")
                    EXPECT_FALSE(slots[b]);
                else
                    EXPECT_TRUE(slots[b] && slots[b]->GetName() == oxString(row.m_vMeshes[m][b].c_str()));
            }
        }
        MsaNames bound;
        for (const sgNodePtr& bone : m_pActor->GetBones())
            bound.push_back(bone->GetName().c_str());
        EXPECT_EQ(row.m_vActorBones, bound);
        // The two lists run in parallel, and the loop below indexes both, so a difference in size
        // has to stop the test.
        ASSERT_EQ(m_pActor->GetBones().size(), m_pActor->GetRestTransforms().size());
        for (size_t b = 0; b < bound.size(); ++b)
            EXPECT_EQ(m_pActor->GetBones()[b]->GetLocalTransform().m_Position,
                      m_pActor->GetRestTransforms()[b].m_Position);
    }
}

TEST_F(MultipleSkinnedActorTest, AReboundSkinKeepsOneBindingAndTheRestTransformOfTheFirstBind)
{
    sgMeshPtr first = AddMesh("first", {"Bip01", "Spine"});
    m_pActor->BindSkin(MsaSkinningOf(first), *first);
    // Spine moves between the two binds. A second recording would store (5, 5, 5) as its rest
    // position in place of (0, 1, 0).
    m_pSpine->SetLocalTransform(P3f(5, 5, 5), mmQuat(0, 0, 0, 1), P3f(1, 1, 1));
    // The second mesh also names Spine, so the later bind meets a known bone through a new skin as
    // well as through the old one.
    sgMeshPtr second = AddMesh("second", {"Spine"});
    m_pActor->BindAllSkins();
    EXPECT_EQ(1u, MsaSkinningOf(first).GetBindingCount());
    EXPECT_EQ(1u, MsaSkinningOf(second).GetBindingCount());
    ASSERT_EQ(2u, m_pActor->GetRestTransforms().size());
    EXPECT_EQ(P3f(0, 1, 0), m_pActor->GetRestTransforms()[1].m_Position);
}

TEST_F(MultipleSkinnedActorTest, MarkSkinsDirtyMarksOnlyTheMeshesWeightedToTheNamedBones)
{
    struct Row
    {
        const char* m_pName;
        MsaNames m_vNames;
        bool m_bBodyMarked;
        bool m_bHatMarked;
        bool m_bBodyUpperHalfOnly; // the body's recompute list is its Spine vertices
    };
    // A name stands for that bone alone: "Spine" leaves the hat unmarked although Head is Spine's
    // child, so a caller who moves a bone must name the affected children too.
    const Row rows[] = {
        {"no names marks every mesh", {}, true, true, false},
        {"a name only the hat uses", {"Head"}, false, true, false},
        {"a name the body's upper half uses", {"Spine"}, true, false, true},
        {"names no vertex uses", {"Nobody", "Bip02"}, false, false, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_pName);
        MakeSkeleton();
        // The body: its first 12 vertices on Bip01, the others on Spine; the hat on Head.
        sgMeshPtr body = MsaMeshNode("body", MsaSkinnedBox("body", "Shape3D", 0.f, P3f(1, 1, 1), {"Bip01", "Spine"},
                                                           [](u32 v) { return v < 12 ? 0u : 1u; }));
        sgMeshPtr hat =
            MsaMeshNode("hat", MsaSkinnedBox("hat", "Shape3D", 0.f, P3f(1, 1, 1), {"Head"}, [](u32) { return 0u; }));
        m_pActor->AddChild(sgNodePtr(body));
        m_pActor->AddChild(sgNodePtr(hat));
        m_pActor->BindAllSkins();
        for (const sgMeshPtr& mesh : {body, hat})
        {
            // Clears whatever binding has left, so that the checks see the effect of
            // MarkSkinsDirty alone.
            MsaSkinningOf(mesh).m_bDirty = 0;
            MsaSkinningOf(mesh).m_vVertexList.clear();
        }
        oxVector<oxString> names;
        for (const std::string& name : row.m_vNames)
            names.push_back(name.c_str());
        m_pActor->MarkSkinsDirty(false, names);

        EXPECT_EQ(row.m_bBodyMarked, MsaSkinningOf(body).m_bDirty != 0);
        EXPECT_EQ(row.m_bHatMarked, MsaSkinningOf(hat).m_bDirty != 0);
        oxVector<u16> upper;
        for (u16 v = 12; v < (u16)body->GetMesh()->GetVertexCount(); ++v)
            upper.push_back(v);
        // In the row without names the body is marked but its list is empty: a mark with no list
        // stands for the whole mesh. The comparison also fixes the ascending order of the
        // vertices.
        EXPECT_EQ(row.m_bBodyUpperHalfOnly ? upper : oxVector<u16>(), MsaSkinningOf(body).m_vVertexList);
        // Each hat vertex hangs on Head, so naming Head lists them all.
        if (!row.m_bHatMarked || row.m_vNames.empty())
            EXPECT_TRUE(MsaSkinningOf(hat).m_vVertexList.empty());
        else
            EXPECT_EQ(hat->GetMesh()->GetVertexCount(), MsaSkinningOf(hat).m_vVertexList.size());
    }
}

TEST_F(MultipleSkinnedActorTest, SkinnedVerticesFollowTheirBonesAtOnceOrAtTheNextSkinningUpdate)
{
    sgMeshPtr body = MsaMeshNode("body", MsaSkinnedBox("body", "Shape3D", 0.f, P3f(1, 1, 1), {"Bip01", "Spine"},
                                                       [](u32 v) { return v < 12 ? 0u : 1u; }));
    sgMeshPtr hat =
        MsaMeshNode("hat", MsaSkinnedBox("hat", "Shape3D", 0.f, P3f(1, 1, 1), {"Head"}, [](u32) { return 0u; }));
    m_pActor->AddChild(sgNodePtr(body));
    m_pActor->AddChild(sgNodePtr(hat));
    // Bound where they stand: the bind matrices are the bones' world matrices.
    auto& bodyModel = *MsaSkinningOf(body).GetSkin(0)->GetSkinMdl();
    // Only Spine needs its bind matrix set; Bip01 stands at the origin.
    bodyModel.m_vBones[1].m_Bind = m_pSpine->GetWorldMatrix();
    // Bind follows the change to m_Bind, so that the skin's instance works with the new matrix.
    MsaSkinningOf(body).GetSkin(0)->GetInstance()->Bind(bodyModel);
    auto& hatModel = *MsaSkinningOf(hat).GetSkin(0)->GetSkinMdl();
    hatModel.m_vBones[0].m_Bind = m_pHead->GetWorldMatrix();
    MsaSkinningOf(hat).GetSkin(0)->GetInstance()->Bind(hatModel);
    m_pActor->BindAllSkins();
    m_pActor->MarkSkinsDirty(true, oxVector<oxString>());
    // At the bind pose each bone's matrix and its bind matrix cancel out, so no vertex may move.
    for (const sgMeshPtr& mesh : {body, hat})
        for (const P3f& move : MsaMoves(mesh))
            ASSERT_EQ(P3f(0, 0, 0), move);

    // The root moves 1 along x at once: every vertex of both meshes follows.
    m_pBip->SetLocalTransform(P3f(1, 0, 0), mmQuat(0, 0, 0, 1), P3f(1, 1, 1));
    m_pActor->MarkSkinsDirty(true, oxVector<oxString>());
    // The binding holds the bones' world matrices without the bind pose taken out: Spine is (1, 0,
    // 0) + (0, 1, 0) = (1, 1, 0), and Head is one more up.
    EXPECT_EQ(P3f(1, 0, 0), MsaTranslation(MsaBindingOf(body).m_vMatrices[0]));
    EXPECT_EQ(P3f(1, 1, 0), MsaTranslation(MsaBindingOf(body).m_vMatrices[1]));
    EXPECT_EQ(P3f(1, 2, 0), MsaTranslation(MsaBindingOf(hat).m_vMatrices[0]));
    // The bind pose is taken out of the vertices: for the hat (1, 2, 0) - (0, 2, 0) = (1, 0, 0).
    for (const sgMeshPtr& mesh : {body, hat})
        for (const P3f& move : MsaMoves(mesh))
            EXPECT_EQ(P3f(1, 0, 0), move);

    // The spine rises 2 along z, marked only: nothing moves until the next skinning update;
    // then the body's upper half and the hat (on the spine's child) rise, its lower half stays.
    m_pSpine->SetLocalTransform(P3f(0, 1, 2), mmQuat(0, 0, 0, 1), P3f(1, 1, 1));
    // Head is named beside Spine because a name does not reach the bone's children; without it the
    // hat would stay unmarked.
    m_pActor->MarkSkinsDirty(false, oxVector<oxString>{oxString("Spine"), oxString("Head")});
    EXPECT_EQ(P3f(1, 0, 0), MsaMoves(hat)[0]);
    body->UpdateSkinning();
    hat->UpdateSkinning();
    const std::vector<P3f> moves = MsaMoves(body);
    // Spine is now at (1, 1, 2) in the world and was bound at (0, 1, 0), which leaves (1, 0, 2).
    // The first 12 vertices keep the root's move.
    for (size_t v = 0; v < moves.size(); ++v)
        EXPECT_EQ(v < 12 ? P3f(1, 0, 0) : P3f(1, 0, 2), moves[v]) << v;
    for (const P3f& move : MsaMoves(hat))
        EXPECT_EQ(P3f(1, 0, 2), move);
    // The update clears the mark, so the next one has nothing to redo.
    EXPECT_EQ(0u, MsaSkinningOf(body).m_bDirty);
}

// ---- Pixels ----

const char* const kMsaStaticPixelFx = R"(
float4x4 World;
float4x4 ViewProj;
RasterizerState StaticNoCull { CullMode = NONE; };
float4 VS(float3 p : POSITION) : SV_Position { return mul(mul(float4(p, 1), World), ViewProj); }
float4 PS() : SV_Target { return float4(1, 1, 1, 1); }
technique11 t { pass p { VS_COMPILE_COMMAND VS(); PS_COMPILE_COMMAND PS(); SetRasterizerState(StaticNoCull); } }
)";

// Takes part in the first pass only.
class MsaFirstPassSelector : public ShaderDx11::RenderPassSelector
{
public:
    bool Select(const mgRenderContext* context, const boost::shared_ptr<shdStdmat>&) override
    {
        // Without a context the material takes part in no pass.
        return context && context->m_uPassNumber == 1;
    }
};
class MsaFirstPassSelectorCreator : public ShaderDx11::RenderPassSelectorCreator
{
public:
    MsaFirstPassSelectorCreator()
    {
        m_pSelector = ShaderDx11::RenderPassSelectorPtr(OX_NEW(20) MsaFirstPassSelector());
    }
};

struct MsaPixelRect
{
    // Starts inside out, so the first Add sets all four sides, and a half without white pixels
    // keeps x1 below x0. The sides are inclusive.
    s32 x0 = 64, y0 = 64, x1 = -1, y1 = -1;
    void Add(s32 x, s32 y)
    {
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
    }
};

// A 64 x 64 target seen by an orthographic camera 8 units high looking down -z: 8 pixels a unit.
class MultipleSkinnedActorPixelTest : public mgGlPixelTestOn<mgMeshTest>
{
protected:
    MultipleSkinnedActorPixelTest() : mgGlPixelTestOn<mgMeshTest>(u"MultipleSkinnedActorPixelTest") {}
    void SetUp() override
    {
        mgGlPixelTestOn<mgMeshTest>::SetUp();
        // A fatal failure in the base SetUp returns from that function only, so it has to be asked
        // for here before the engine is used.
        if (!m_bGl || HasFatalFailure())
            return;
        m_sShader = WriteShader("MultipleSkinStatic", kMsaStaticPixelFx);
        ShaderDx11::Parser* parser = mgEngineDx::s_GetInstance()->GetShaderParser();
        ASSERT_TRUE(parser && parser->GetSelectorFactory());
        // Registered under the name WriteShader returned, the same one the boxes' materials carry,
        // and before the test builds its first mesh.
        parser->GetSelectorFactory()->Register(
            oxString(m_sShader.c_str()),
            ShaderDx11::RenderPassSelectorCreatorPtr(OX_NEW(20) MsaFirstPassSelectorCreator()));
        m_pGraph = sgGraphEnginePtr(OX_NEW(20) sgGraphEngine());
        m_Camera.m_Position = P3f(0, 0, 10);
        m_Camera.m_Target = P3f(0, 0, 0);
        m_Camera.m_Up = P3f(0, 1, 0);
        m_Camera.m_bOrtho = true;
        m_Camera.m_fOrthoHeight = 8.f;
        m_Camera.m_fAspect = 1.f;
        m_Camera.m_fNear = 1.f;
        m_Camera.m_fFar = 100.f;
    }
    void TearDown() override
    {
        // The graph is released before the base fixture tears down what it was drawn with.
        m_pGraph = sgGraphEnginePtr();
        mgGlPixelTestOn<mgMeshTest>::TearDown();
    }
    // The white pixels' rectangles left and right of the middle column.
    std::vector<MsaPixelRect> Drawn()
    {
        auto target = MakeTarget(64, 64, DXGI_FORMAT_UNKNOWN);
        target->SetClearColor(mgColor(0, 0, 0, 255));
        target->BeginScene(nullptr, true, false, false);
        m_Camera.Activate();
        m_pGraph->Cull(m_Camera, true, sgNodePtr());
        // The swap stands between cull and draw so that the passes get what was just culled; the
        // one after the draw readies the graph for the next call.
        m_pGraph->SwapTraversals();
        sgRenderContext context;
        m_pGraph->RenderDefaultPasses(context, sgNodePtr());
        m_pGraph->SwapTraversals();
        target->EndScene();
        const std::vector<std::vector<std::string>> pixels = Read(*target);
        // Index 0 takes columns 0 to 31 and index 1 the rest. Only pure white counts, so a blended
        // edge pixel would shrink a rectangle.
        std::vector<MsaPixelRect> halves(2);
        for (s32 y = 0; y < (s32)pixels.size(); ++y)
            for (s32 x = 0; x < (s32)pixels[y].size(); ++x)
                if (pixels[y][x] == "255,255,255,255")
                    halves[x < 32 ? 0 : 1].Add(x, y);
        return halves;
    }

    std::string m_sShader;
    sgGraphEnginePtr m_pGraph;
    mgCamera m_Camera;
};

TEST_F(MultipleSkinnedActorPixelTest, TwoBoxesOnOneSkeletonMoveByTheSamePixelsWithTheirSharedRootBone)
{
    // The left box hangs on the root bone, the right one on Spine, a child of the root.
    sgMeshPtr left = MsaMeshNode("left", MsaSkinnedBox("pixel/left.msh", m_sShader.c_str(), -2.f, P3f(2, 1, 0.5f),
                                                       {"Bip01"}, [](u32) { return 0u; }));
    // Bip01 is named but carries no vertex: all of them use index 1, so this box can follow the
    // root only through Spine.
    sgMeshPtr right = MsaMeshNode("right", MsaSkinnedBox("pixel/right.msh", m_sShader.c_str(), 2.f, P3f(2, 1, 0.5f),
                                                         {"Bip01", "Spine"}, [](u32) { return 1u; }));
    sgNodePtr graph = sgNode::s_Create();
    graph->SetName("Avatar");
    sgNodePtr bip = MsaBone("Bip01", P3f(0, 0, 0));
    // Both bones stand at the origin, so the boxes start where their vertices were built and no
    // bind matrix has to be set.
    bip->AddChild(MsaBone("Spine", P3f(0, 0, 0)));
    graph->AddChild(bip);
    graph->AddChild(sgNodePtr(left));
    graph->AddChild(sgNodePtr(right));
    ggMultipleSkinnedActorPtr actor(OX_NEW(20) ggMultipleSkinnedActor());
    m_pGraph->AddToRoot(sgNodePtr(actor));
    // The skeleton and the meshes must be under the actor before BindAllSkins looks for the bones
    // by name.
    actor->SetupHierarchy(graph, *m_pGraph);
    actor->BindAllSkins();
    // Bip01 is shared by both skins and counted once, beside Spine.
    ASSERT_EQ(2u, actor->GetBones().size());

    // Boxes of 2 x 1 units centred at x = -2 and x = 2.
    const std::vector<MsaPixelRect> before = Drawn();
    // The view spans -4 to 4 over 64 columns. The left box covers x from -3 to -1, so (-3 + 4) * 8
    // = 8 is its first column and (-1 + 4) * 8 - 1 = 23 its last.
    EXPECT_EQ(8, before[0].x0);
    EXPECT_EQ(23, before[0].x1);
    EXPECT_EQ(40, before[1].x0);
    EXPECT_EQ(55, before[1].x1);
    // Half a unit above the centre is row (4 - 0.5) * 8 = 28, as rows count from the top; 8 rows
    // end at 35.
    EXPECT_EQ(28, before[0].y0);
    EXPECT_EQ(35, before[0].y1);

    // The shared root rises 1 unit: both rectangles rise 8 rows, no column changes.
    bip->SetLocalTransform(P3f(0, 1, 0), mmQuat(0, 0, 0, 1), P3f(1, 1, 1));
    // Marks only; the skinning has to happen while Drawn culls and renders the next frame.
    actor->MarkSkinsDirty(false, oxVector<oxString>());
    const std::vector<MsaPixelRect> after = Drawn();
    for (u32 h = 0; h < 2; ++h)
    {
        SCOPED_TRACE(h);
        EXPECT_EQ(before[h].x0, after[h].x0);
        EXPECT_EQ(before[h].x1, after[h].x1);
        // Up on the screen means a smaller row number, so a rise of 1 unit subtracts 8.
        EXPECT_EQ(before[h].y0 - 8, after[h].y0);
        EXPECT_EQ(before[h].y1 - 8, after[h].y1);
    }
}
} // namespace
