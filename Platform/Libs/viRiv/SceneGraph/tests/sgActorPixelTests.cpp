// A skinned actor drawn for real on the GL back end into a 64 x 64 target (an orthographic
// camera 8 units high looking down -Z: 8 pixels a unit): a strip of two quads, each bound to one
// bone, posed by a one-channel motion at its start and at its end, read back pixel by pixel.
#include <string>
#include <vector>

#include "mgGlPixelFixture.h"
#include "mgMeshTestFixture.h"
#include "motActorMotion.h"
#include "mshSkin.h"
#include "sgActor.h"
#include "sgRenderContext.h"
#include "sgSceneShotScene.h"

namespace
{
// The four bone slots of a vertex arrive packed in one word, a byte each.
const char* const kSkinPixelFx = R"(
float4x4 SkinMatrixArray[8];
float4x4 World;
float4x4 ViewProj;
RasterizerState SkinNoCull { CullMode = NONE; };
float4 VS(float3 p : POSITION, float3 n : NORMAL, float4 w : BLENDWEIGHT, uint b : BLENDINDICES) : SV_Position
{
    float4 q = float4(p + n * 0, 1);
    float4 s = mul(q, SkinMatrixArray[b & 255]) * w.x + mul(q, SkinMatrixArray[(b >> 8) & 255]) * w.y
             + mul(q, SkinMatrixArray[(b >> 16) & 255]) * w.z + mul(q, SkinMatrixArray[(b >> 24) & 255]) * w.w;
    return mul(mul(s, World), ViewProj);
}
float4 PS() : SV_Target { return float4(1, 1, 1, 1); }
technique11 t { pass p { VS_COMPILE_COMMAND VS(); PS_COMPILE_COMMAND PS(); SetRasterizerState(SkinNoCull); } }
)";

// Both colours have alpha 255: the target is cleared to 0,0,0,255 and the pixel shader writes 1 to
// all four channels.
const char* const kSkinBlack = "0,0,0,255";
const char* const kSkinWhite = "255,255,255,255";

// A block of pixels with both ends included, so 16 to 47 is 32 pixels wide. Row 0 is the top of
// the image.
struct SkinRect
{
    u32 x0, x1, y0, y1;
};

// Sets up the camera, graph and skinned strip, and compares drawn frames with expected rectangles.
// With 8 pixels a unit and the origin at the centre, a world x falls on column 32 + 8x and a world
// y on row 32 - 8y.
class ActorPixelTest : public mgGlPixelTestOn<mgMeshTest>
{
protected:
    ActorPixelTest() : mgGlPixelTestOn<mgMeshTest>(u"ActorPixelTest") {}
    void SetUp() override
    {
        mgGlPixelTestOn<mgMeshTest>::SetUp();
        // A fatal assertion inside the base set-up returns only from that function, so its failure
        // has to be asked for here before anything is built on it.
        if (!m_bGl || HasFatalFailure())
            return;
        const std::string shader = WriteShader("ActorSkin", kSkinPixelFx);
        ASSERT_TRUE(sgSceneShotScene::RegisterPassShader(shader.c_str(), 1));
        m_pGraph = sgGraphEnginePtr(OX_NEW(20) sgGraphEngine());
        m_Camera.m_Position = P3f(0, 0, 10);
        m_Camera.m_Target = P3f(0, 0, 0);
        m_Camera.m_Up = P3f(0, 1, 0);
        m_Camera.m_bOrtho = true;
        m_Camera.m_fOrthoHeight = 8.f;
        m_Camera.m_fAspect = 1.f;
        m_Camera.m_fNear = 1.f;
        m_Camera.m_fFar = 100.f;
        m_pStrip = StripMesh(shader.c_str());
    }
    void TearDown() override
    {
        // The graph and the mesh are let go before the base fixture takes down what they were made
        // on.
        m_pGraph = sgGraphEnginePtr();
        m_pStrip.reset();
        mgGlPixelTestOn<mgMeshTest>::TearDown();
    }
    // Two unit-high quads side by side, x from -2 to 0 on bone 0 ("Bip01") and from 0 to 2 on
    // bone 1 ("Tail"); both bones bound where they stand, at the origin.
    static mshMeshPtr StripMesh(const char* shader)
    {
        mgTriMeshData strip;
        mshSkinMdl model;
        // The order of the names sets the bone indices: the weights below refer to 0 and 1.
        for (const char* name : {"Bip01", "Tail"})
        {
            mshBone bone;
            bone.m_Name = name;
            model.m_vBones.push_back(bone);
        }
        for (u32 q = 0; q < 2; ++q)
        {
            const f32 x0 = -2.f + 2.f * (f32)q;
            // The quads share no vertices, although they meet at x = 0: the first starts at 0, the
            // second at 4. Shared ones would have to follow both bones, and the strip would
            // stretch instead of parting.
            const u16 first = (u16)strip.m_vPositions.size();
            for (const P2f& c : {P2f(x0, -0.5f), P2f(x0 + 2.f, -0.5f), P2f(x0 + 2.f, 0.5f), P2f(x0, 0.5f)})
            {
                strip.m_vPositions.push_back(P3f(c.x, c.y, 0.f));
                strip.m_vNormals.push_back(P3f(0.f, 0.f, 1.f));
                mshVertexWeights weights;
                // Full weight on a single bone moves the quad rigidly, which keeps its edges on
                // pixel borders.
                weights.m_aInfluences[0].m_fWeight = 1.f;
                weights.m_aInfluences[0].m_uBone = q;
                model.m_vWeights.push_back(weights);
            }
            // For the second quad these are the triangles 4, 5, 6 and 4, 6, 7.
            strip.AddTriangle(first, (u16)(first + 1), (u16)(first + 2));
            strip.AddTriangle(first, (u16)(first + 2), (u16)(first + 3));
        }
        mshLoadContext context;
        context.m_pTriMesh = mgTriMeshData::s_Create();
        *context.m_pTriMesh = strip;
        boost::shared_ptr<shdStdmat> material = shdStdmat::s_Create();
        material->m_Name = "strip";
        material->m_ShaderName = oxFixedString(shader);
        context.m_vMaterials.push_back(material);
        ShaderDx11::GeometryRange range;
        range.m_Min = 0;
        range.m_Max = (u32)strip.m_vIndices.size();
        context.m_vIndexRanges.push_back(range);
        // This points at a local, so it is good only until the function returns; the mesh is
        // initialised before that.
        context.m_pSkinMdl = &model;
        mshMeshPtr mesh = NewMesh();
        // ASSERT_TRUE would not compile in a function that returns a value, so a failure is
        // recorded and the mesh is returned all the same.
        EXPECT_TRUE(mesh->InitFromLoadContext(oxString("actorpixel/strip.msh"), context));
        return mesh;
    }
    // Draws one frame and reads it back. The cull collects the nodes first, and the swap comes
    // between it and the passes that draw them; the second swap ends the frame, so every call
    // makes the same pair of swaps.
    std::vector<std::vector<std::string>> Drawn()
    {
        auto target = MakeTarget(64, 64, DXGI_FORMAT_UNKNOWN);
        target->SetClearColor(mgColor(0, 0, 0, 255));
        target->BeginScene(nullptr, true, false, false);
        m_Camera.Activate();
        m_pGraph->Cull(m_Camera, true, sgNodePtr());
        m_pGraph->SwapTraversals();
        sgRenderContext context;
        m_pGraph->RenderDefaultPasses(context, sgNodePtr());
        m_pGraph->SwapTraversals();
        target->EndScene();
        return Read(*target);
    }
    static void ExpectWhite(const std::vector<std::vector<std::string>>& pixels, std::initializer_list<SkinRect> rects)
    {
        // A fatal assertion leaves only this helper: the first wrong pixel ends the comparison,
        // but the calling test goes on.
        ASSERT_EQ(64u, pixels.size());
        for (u32 y = 0; y < 64; ++y)
            for (u32 x = 0; x < 64; ++x)
            {
                bool inside = false;
                // The rectangles are joined: a pixel in any of them must be white, and one outside
                // them all must be black. Stray pixels therefore fail as well as absent ones.
                for (const SkinRect& r : rects)
                    inside = inside || (x >= r.x0 && x <= r.x1 && y >= r.y0 && y <= r.y1);
                ASSERT_EQ(inside ? kSkinWhite : kSkinBlack, pixels[y][x]) << x << "," << y;
            }
    }

    sgGraphEnginePtr m_pGraph;
    mgCamera m_Camera;
    mshMeshPtr m_pStrip;
};
} // namespace

TEST_F(ActorPixelTest, ATwoBoneStripFollowsItsMotionFromStartToEnd)
{
    ASSERT_TRUE(m_pStrip && m_pStrip->HasSkin());
    sgNodePtr graph = sgNode::s_Create();
    graph->SetName("Hero");
    sgNodePtr bip = sgNode::s_Create();
    // The node names repeat the bone names of the skin, so that the bones can be matched to this
    // hierarchy.
    bip->SetName("Bip01");
    sgNodePtr tail = sgNode::s_Create();
    tail->SetName("Tail");
    graph->AddChild(bip);
    bip->AddChild(tail);
    sgMeshPtr body = sgMesh::s_Create();
    body->SetMesh(oxString("strip"), m_pStrip);
    graph->AddChild(sgNodePtr(body));
    sgActorPtr actor = sgActor::s_Create();
    m_pGraph->AddToRoot(sgNodePtr(actor));
    actor->SetupHierarchy(graph, *m_pGraph);
    // Checked before drawing, so that a wrong binding shows up as such and not as misplaced
    // pixels.
    ASSERT_EQ(tail, body->GetSkinBones()[1]);

    // The tail rises 2 units over the motion's 30 frames; held at the end.
    sgActorMotionPtr motion(OX_NEW(0) motActorMotion(), [](motActorMotion* p) { OX_DELETE(p); });
    motMotionPtr channel = motMotionFactory::Create(motEKind_TRANSFORM);
    auto& transform = static_cast<motTransformMotion&>(*channel);
    // The channel carries the name of the node it moves. Bip01 has no channel, so the left quad
    // should stay where it is.
    transform.SetName(oxString("Tail"));
    transform.AddPositionKey(P3f(0, 0, 0), 0.f);
    transform.AddPositionKey(P3f(0, 2, 0), 30.f);
    transform.AddRotationKey(mmQuat(), 0.f);
    transform.AddScaleKey(P3f(1, 1, 1), 0.f);
    motion->AddChannel(channel);
    motion->Finish();

    actor->PlayMotion(motion, E_OOR_HOLD, 0.f, 0.f, 0);
    // At the start the strip spans x -2 to 2 and y -0.5 to 0.5: columns 32 - 16 = 16 up to 47,
    // rows 32 - 4 = 28 up to 35.
    ExpectWhite(Drawn(), {SkinRect{16, 47, 28, 35}});
    // One step of the whole duration lands on the last key; the hold mode keeps that pose.
    actor->Update(motion->GetDuration());
    // The right quad now spans y 1.5 to 2.5, which is rows 32 - 20 = 12 up to 19, in columns 32 to
    // 47. The left one keeps rows 28 to 35, which shows that each quad follows its own bone.
    ExpectWhite(Drawn(), {SkinRect{16, 31, 28, 35}, SkinRect{32, 47, 12, 19}});
}
