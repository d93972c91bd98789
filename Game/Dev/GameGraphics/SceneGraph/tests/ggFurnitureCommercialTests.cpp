// Advertising furniture: the picture its mesh name gives (cut at the first "~$~", confined below
// "Data/Commercials/"), and the "ComDiffTex" parameter drawing, on the GL back end, the picture
// of the furniture being drawn, or the default picture for a mesh without one.
#include <gtest/gtest.h>

#include <string>

#include "TestSupport/tfRecordingLog.h"
#include "VertexBuffer.h"
#include "ggLodMesh.h"
#include "ggParamCommercialPicture.h"
#include "../../Shader/tests/ggShaderTestFixture.h"
#include "mgGlPixelFixture.h"
#include "sgMesh.h"

using namespace WrapperDx11;

// Cuts mesh names into picture paths or refusals, then draws two quads with a shader whose texture
// parameter follows the object being drawn, and reads the pixels back. In the drawing part,
// InitFromGraph turns a mesh node's name into a picture kept in that node's display state. The
// test puts this state into the render context, and ApplyParams binds its picture, or the default
// when there is none. The parameter is registered before the shader is made, so that the shader's
// ComDiffTex is of that kind.
TEST(FurnitureCommercial, TheMeshNameGivesThePictureBeforeTheFirstMarker)
{
    struct Row
    {
        const char* m_szName;
        ggFurniture::ECommercialCut m_eCut;
        const char* m_szPath; // for a picture
        // Asserted for an advertising name that carries no marker; such a name still gives a path.
        size_t m_uAsserts;
        // One for a refused name, none for the other outcomes.
        size_t m_uErrors;
    };
    // The extension is looked for after the last slash: "sub.dir/ad" has a dot in its directory
    // only and still gets ".png". "Default/../../Config/x.jpg" is refused because it goes down one
    // level and up two, which ends outside the commercials directory.
    const Row rows[] = {
        {"board.msh", ggFurniture::E_CUT_NONE, "", 0, 0},
        {"pub_default.jpg~$~board.msh", ggFurniture::E_CUT_PICTURE, "Data/Commercials/pub_default.jpg", 0, 0},
        {"pub_default.jpg~$~", ggFurniture::E_CUT_PICTURE, "Data/Commercials/pub_default.jpg", 0, 0},
        // A commercial named without an extension is a PNG.
        {"ad~$~f_board", ggFurniture::E_CUT_PICTURE, "Data/Commercials/ad.png", 0, 0},
        {"Sample~$~f_mkt_pub_board.msh", ggFurniture::E_CUT_PICTURE, "Data/Commercials/Sample.png", 0, 0},
        {"sub.dir/ad~$~f_board", ggFurniture::E_CUT_PICTURE, "Data/Commercials/sub.dir/ad.png", 0, 0},
        {"~$~board.msh", ggFurniture::E_CUT_REFUSED, "", 0, 1},
        {"pub_new.jpg~$~pub_old.jpg~$~board.msh", ggFurniture::E_CUT_PICTURE, "Data/Commercials/pub_new.jpg", 0, 0},
        // An advertising mesh the manager did not dress: reported, the whole name the picture.
        {"F_Mkt_Pub_Board.msh", ggFurniture::E_CUT_PICTURE, "Data/Commercials/F_Mkt_Pub_Board.msh", 1, 0},
        {"../pdm.xml~$~board.msh", ggFurniture::E_CUT_REFUSED, "", 0, 1},
        {"Default/../../Config/x.jpg~$~board.msh", ggFurniture::E_CUT_REFUSED, "", 0, 1},
        {"/etc/passwd~$~board.msh", ggFurniture::E_CUT_REFUSED, "", 0, 1},
        {"c:pub.jpg~$~board.msh", ggFurniture::E_CUT_REFUSED, "", 0, 1},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_szName);
        // A new log for each row, so the counts belong to that row's name alone.
        tfRecordingLog log;
        // A recognisable start value: when no picture is cut, the path must come back exactly as
        // it went in.
        oxString path("unchanged");
        EXPECT_EQ(row.m_eCut, ggFurniture::s_CutCommercialName(row.m_szName, path));
        EXPECT_EQ(std::string(row.m_eCut == ggFurniture::E_CUT_PICTURE ? row.m_szPath : "unchanged"), path.c_str());
        EXPECT_EQ(row.m_uAsserts, log.CountAsserts("Wrong fromat!"));
        // The count without a text makes sure that no other assert was raised either.
        EXPECT_EQ(row.m_uAsserts, log.CountAsserts());
        EXPECT_EQ(row.m_uErrors, log.Count(oxLogType_ERROR));
    }
}

namespace
{
// Relies on the common text put in front of it for VOut, VS, Point and the two state objects. Red
// is copied to all three channels, so a grey picture reads back as three equal numbers with alpha
// 255.
const char* const kFxPoster = R"(
Texture2D ComDiffTex;
float4 Poster(VOut i) : SV_Target { return float4(ComDiffTex.Sample(Point, i.Uv).rrr, 1); }
technique11 t0 { pass p0 { VS_COMPILE_COMMAND VS(); PS_COMPILE_COMMAND Poster(); SetRasterizerState(NoCull); SetDepthStencilState(NoDepth, 0); } }
)";

class FurnitureCommercialPixels : public mgGlPixelTestOn<ggShaderTest>
{
protected:
    FurnitureCommercialPixels() : mgGlPixelTestOn<ggShaderTest>(u"FurnitureCommercialPixels") {}
    // The pictures go before the engine.
    void TearDown() override
    {
        m_vFurniture.clear();
        mgGlPixelTestOn<ggShaderTest>::TearDown();
    }

    // A furniture made from a graph of one mesh node of that name; its mesh node.
    sgMeshPtr Furniture(const char* meshName)
    {
        sgNodePtr root = sgNode::s_Create();
        sgMeshPtr mesh = sgMesh::s_Create();
        // Named before InitFromGraph runs, since the picture is taken from this name.
        mesh->SetName(meshName);
        root->AddChild(sgNodePtr(mesh));
        ggFurniturePtr furniture(OX_NEW(0) ggFurniture());
        EXPECT_TRUE(furniture->InitFromGraph(root));
        m_vFurniture.push_back(furniture);
        return mesh;
    }

    // Keeps each furniture alive during the test, as the helper hands back just the mesh node.
    std::vector<ggFurniturePtr> m_vFurniture;
};
} // namespace

TEST_F(FurnitureCommercialPixels, AFurnitureDrawsItsChosenPictureAndOneWithoutTheDefault)
{
    ASSERT_TRUE(
        ggParamCommercialPicture::s_Register(*Parser().GetParamFactory(), "Data/Commercials/Default/Default.jpg"));
    // A second registration is turned down and the first default stays: the plain furniture below
    // draws 160, not the 96 of the picture offered here.
    EXPECT_FALSE(ggParamCommercialPicture::s_Register(*Parser().GetParamFactory(), "Data/Commercials/pub_default.jpg"));
    ShaderDx11::Shader& shader = MakeShader("ggCommercialPoster", std::string(kFxPixelCommon) + kFxPoster);
    EffectPtr effect = shader.GetEffect();
    ASSERT_TRUE(effect && effect->GetFX());
    // The cast succeeds only if the factory made its own picture parameter for this name.
    ASSERT_NE(nullptr, dynamic_cast<ggParamCommercialPicture*>(shader.FindParam("ComDiffTex")));

    // The commercial manager's dressing writes the chosen picture before the mesh's name.
    const sgMeshPtr dressed = Furniture("pub_default.jpg~$~board.msh");
    const sgMeshPtr plain = Furniture("board.msh");
    const sgMeshPtr missing = Furniture("pub_absent.jpg~$~board.msh");
    // The absent picture is reported once, while the furniture is being made; its loading still
    // succeeds.
    EXPECT_EQ(1u, m_Log.CountIf([](const tfRecordingLog::Record& r) {
        return r.m_iType == oxLogType_ERROR && r.m_sText.find("pub_absent.jpg' of mesh") != std::string::npos;
    }));
    ASSERT_TRUE(dressed->GetDisplayState() && dressed->GetDisplayState()->m_pPicture);
    EXPECT_EQ(nullptr, plain->GetDisplayState());
    EXPECT_TRUE(!missing->GetDisplayState() || !missing->GetDisplayState()->m_pPicture);

    // The two pictures are flat greys: 96 for the list's one advertisement, 160 for the default.
    struct Row
    {
        const char* m_szCase;
        // May be null: a furniture without a picture has no display state, and null must give the
        // default just as values without a picture do.
        const sgRenderValues* m_pLeft;
        const sgRenderValues* m_pRight;
        const char* m_szLeft;
        const char* m_szRight;
    };
    const sgRenderValues none;
    // The default and the advertisement share each frame, in both orders, so the second draw has
    // to replace the texture left by the first.
    const Row rows[] = {
        {"the dressed furniture, then the plain one", dressed->GetDisplayState(), plain->GetDisplayState(),
         "96,96,96,255", "160,160,160,255"},
        {"an object without a picture, then the dressed furniture", &none, dressed->GetDisplayState(),
         "160,160,160,255", "96,96,96,255"},
        {"a picture that does not load keeps the default", missing->GetDisplayState(), dressed->GetDisplayState(),
         "160,160,160,255", "96,96,96,255"},
    };
    auto target = MakeTarget(8, 4, DXGI_FORMAT_UNKNOWN);
    // Twelve vertices of five floats (position, then texture coordinates), which is the 20 byte
    // stride given below. The first six cover x from -1 to 0 and the last six 0 to 1, so a target
    // 8 pixels wide changes picture at x = 4.
    const f32 v[12 * 5] = {-1, 1,  0, 0, 0, 0, 1,  0, 1, 0, -1, -1, 0, 0, 1, -1, -1, 0, 0, 1,
                           0,  1,  0, 1, 0, 0, -1, 0, 1, 1, 0,  1,  0, 0, 0, 1,  1,  0, 1, 0,
                           0,  -1, 0, 0, 1, 0, -1, 0, 0, 1, 1,  1,  0, 1, 0, 1,  -1, 0, 1, 1};
    boost::shared_ptr<VertexBuffer> quads = VertexBuffer::s_Create(12, 20, "PosterQuads", v, false, false);
    ASSERT_TRUE(quads);
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_szCase);
        target->SetClearColor(mgColor(9, 9, 9, 9));
        target->BeginScene(nullptr, true, true, false);
        DeviceContext* context = mgDevCtx();
        context->ApplyRenderStates();
        context->SetVertexBuffer(0, *quads, 0);
        context->SetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
        ASSERT_EQ(S_OK, effect->SetTechnique("t0"));
        ASSERT_EQ(1u, effect->Begin());
        sgRenderContext scene;
        scene.m_uPassNumber = 1;
        scene.m_pRenderValues = row.m_pLeft;
        // The left quad's parameters are applied before the pass begins, so its draw needs no
        // separate commit.
        shader.ApplyParams(&scene, false);
        effect->BeginPass(0, QuadDeclaration());
        context->Draw(6, 0);
        scene.m_pRenderValues = row.m_pRight;
        // Per draw, as a mesh's draw does: the per-draw parameters, then the pass's resources.
        shader.ApplyParams(&scene, true);
        // The pass is already open, so the changed texture has to be committed before the right
        // quad is drawn.
        effect->CommitChanges();
        context->Draw(6, 6);
        target->EndScene();
        const auto pixels = Read(*target);
        ASSERT_EQ(4u, pixels.size());
        for (u32 y = 0; y < 4; ++y)
            for (u32 x = 0; x < 8; ++x)
                EXPECT_EQ(x < 4 ? row.m_szLeft : row.m_szRight, pixels[y][x]) << x << "," << y;
    }
}
