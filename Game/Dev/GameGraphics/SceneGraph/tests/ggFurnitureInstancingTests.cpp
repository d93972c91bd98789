// Street furniture of levels: drawn through its instances at its finest level while fully
// opaque (read back on the GL back end), drawn by itself when faded or coarser, the commercial
// level's picture bound to its batch, the order of the locks that rebinding the instances takes,
// the load, and the passes that leave furniture out or draw it without distance effects.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../../DynGeom/tests/dgInstancingTestSupport.h"
#include "Param.h"
#include "Shader.h"
#include "Texture.h"
#include "dgBatchRenderer.h"
#include "ggBareGraphicsRoot.h"
#include "ggDummy.h"
#include "ggLodMesh.h"
#include "ggManager.h"
#include "ggRenderFlags.h"
#include "mgGlPixelFixture.h"
#include "mshBank.h"
#include "sgCullContext.h"
#include "sgGraphEngine.h"

namespace
{
typedef ggBareGraphicsRoot FurnitureBareRoot;

// Pieces whose levels are unit quads of the instancing effect (64 x 64 pixel space), each level
// mesh held by the bank under its name.
template <class TBase>
class FurnitureTestOn : public dgTInstancingTestOn<TBase>
{
protected:
    using dgTInstancingTestOn<TBase>::dgTInstancingTestOn;

    void SetUp() override
    {
        dgTInstancingTestOn<TBase>::SetUp();
        if (this->IsSkipped())
            return;
        this->MakeController(dgInstancingSettingsXml("HARDWARE").c_str());
        m_pRoot = std::make_unique<FurnitureBareRoot>();
    }
    void TearDown() override
    {
        m_vPieces.clear();
        for (const std::string& key : m_vKeys)
            mshBank::GetInstance()->Remove(oxString(key.c_str()));
        m_pRoot.reset();
        dgTInstancingTestOn<TBase>::TearDown();
    }

    // A model of one mesh node per level name (the quad mesh under the level's own key, drawn
    // with the shader; held by the mesh nodes unless bankOnly), loaded as a piece standing on
    // grid cell i.
    ggFurniturePtr Piece(const std::vector<const char*>& levels, u32 cell, bool loadNow = true,
                         const std::string& shader = std::string(), bool bankOnly = false)
    {
        sgNodePtr model = sgNode::s_Create();
        model->SetName("f_quad");
        for (const char* level : levels)
        {
            // A commercial level's mesh is the one named after its marker.
            const std::string name = level;
            const size_t marker = name.find("~$~");
            const std::string meshName = marker == std::string::npos ? name : name.substr(marker + 3);
            this->Quad(meshName.c_str(), shader);
            const mshMeshPtr mesh = this->m_vMeshes.back();
            const oxString key = mshBank::Lower(oxString(meshName.c_str()));
            mshBank::GetInstance()->Insert(key, mesh);
            m_vKeys.push_back(key.c_str());
            sgMeshPtr node = sgMesh::s_Create();
            if (!bankOnly)
                node->SetMesh(oxString(level), mesh);
            node->SetName(level);
            model->AddChild(sgNodePtr(node));
        }
        ggFurniturePtr piece(OX_NEW(0) ggFurniture());
        EXPECT_TRUE(piece->Load(model, nullptr, loadNow));
        piece->SetLocalMatrix(this->Placed(FurnitureCellX(cell), FurnitureCellY(cell), 8.f));
        piece->UpdateWorldMatrix();
        m_vPieces.push_back(piece);
        return piece;
    }
    // The piece culled from a camera that far from its centre, without frustum.
    static sgCullContext Cull(ggFurniture& piece, f32 distance = 10.f)
    {
        sgCullContext context;
        context.m_bFrustumCulling = false;
        context.m_CameraWorld.SetTranslation(piece.GetWorldSphere().center + P3f(0.f, distance, 0.f));
        context.m_bAccepted = true;
        piece.Cull(context);
        return context;
    }
    static f32 FurnitureCellX(u32 i) { return 16.f * (f32)(i % 4) + 4.f; }
    static f32 FurnitureCellY(u32 i) { return 16.f * (f32)(i / 4) + 4.f; }

    std::unique_ptr<FurnitureBareRoot> m_pRoot;
    std::vector<ggFurniturePtr> m_vPieces;
    std::vector<std::string> m_vKeys;
};

class FurniturePixel : public FurnitureTestOn<mgGlPixelTestOn<mgMeshTest>>
{
protected:
    FurniturePixel() : FurnitureTestOn<mgGlPixelTestOn<mgMeshTest>>(u"FurniturePixelTest") {}

    // The culled pieces' instances drawn in the main pass, read back; the instanced draws kept.
    std::vector<std::vector<std::string>> Frame()
    {
        auto target = MakeTarget(64, 64, DXGI_FORMAT_UNKNOWN);
        target->SetClearColor(mgColor(9, 9, 9, 9));
        target->BeginScene(nullptr, true, true, false);
        tfD3D11ClearCallLog();
        RenderPass(1);
        m_vDraws = Calls("DrawIndexedInstanced");
        Ctrl().ClearBatches();
        target->EndScene();
        return Read(*target);
    }
    // The colour in the middle of grid cell i.
    static const std::string& CellColour(const std::vector<std::vector<std::string>>& pixels, u32 i)
    {
        return pixels[(size_t)FurnitureCellY(i) + 4][(size_t)FurnitureCellX(i) + 4];
    }

    std::vector<std::vector<int64_t>> m_vDraws;
};

const char* const k_FurnitureQuad = "51,102,204,255";
const char* const k_FurnitureClear = "9,9,9,9";
} // namespace

TEST_F(FurniturePixel, OpaquePiecesAtTheirFinestLevelDrawThroughTheirInstances)
{
    struct Row
    {
        const char* m_szCase;
        bool m_bInstancing; // the render flag FurnitureInstancing
        f32 m_fDistance;    // from the camera to the pieces
        bool m_bInstanced;
        bool m_bTransparent;
    };
    const Row rows[] = {
        {"near, FurnitureInstancing on", true, 10.f, true, false},
        {"near, FurnitureInstancing off: drawn by itself", false, 10.f, false, false},
        {"at 760 with size class 0: alpha 0.8, drawn by itself and transparent", true, 760.f, false, true},
    };
    ggFurniturePtr first = Piece({"f_quad_L1"}, 5);
    ggFurniturePtr second = Piece({"f_quad_L1"}, 10);
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_szCase);
        m_pRoot->Get().GetRenderFlags().Set(ggERenderFlag_FurnitureInstancing, row.m_bInstancing);
        for (const ggFurniturePtr& piece : {first, second})
        {
            const sgCullContext context = Cull(*piece, row.m_fDistance);
            EXPECT_EQ(0u, piece->GetCurrentLod());
            EXPECT_EQ(!row.m_bInstanced, context.m_bAccepted) << "drawn by itself";
            EXPECT_EQ(row.m_bTransparent, context.m_bTransparent);
            EXPECT_EQ(row.m_bInstanced, piece->GetMainInstance().IsVisible());
            EXPECT_EQ(row.m_bInstanced, piece->GetShadowInstance().IsVisible());
        }
        if (row.m_bTransparent)
        {
            EXPECT_NEAR(0.8f, first->GetOpacity(), 1e-4f);
        }
        const auto pixels = Frame();
        ASSERT_EQ(64u, pixels.size());
        EXPECT_EQ(row.m_bInstanced ? 1u : 0u, m_vDraws.size());
        if (row.m_bInstanced && !m_vDraws.empty())
        {
            EXPECT_EQ(2, m_vDraws[0][1]) << "both pieces in one draw";
        }
        for (u32 cell : {5u, 10u})
            EXPECT_EQ(row.m_bInstanced ? k_FurnitureQuad : k_FurnitureClear, CellColour(pixels, cell)) << cell;
        EXPECT_EQ(k_FurnitureClear, CellColour(pixels, 0));
    }
    EXPECT_EQ(0u, m_Log.CountAsserts());
}

TEST_F(FurniturePixel, APieceWhoseFinestLevelIsL2IsNeverInstanced)
{
    ggFurniturePtr piece = Piece({"f_quad2_L2", "f_quad2_L3"}, 3);
    const sgCullContext context = Cull(*piece);
    EXPECT_EQ(1u, piece->GetCurrentLod()) << "its finest level";
    EXPECT_STREQ("f_quad2_L2", piece->GetMesh()->GetKey().c_str());
    EXPECT_TRUE(piece->GetMainInstance().IsBatchable()) << "the instances follow the level shown";
    EXPECT_TRUE(context.m_bAccepted);
    EXPECT_FALSE(piece->GetMainInstance().IsVisible());
    Frame();
    EXPECT_TRUE(m_vDraws.empty());
}

TEST_F(FurniturePixel, ACommercialLevelLoadsItsMeshAndItsBatchShowsThePicture)
{
    // The quad effect with the commercial picture: its top left texel over the whole quad.
    std::string text = R"(
RasterizerState NoCull { CullMode = NONE; };
DepthStencilState NoDepth { DepthEnable = FALSE; DepthWriteMask = ZERO; };
SamplerState FurniturePoint { Filter = MIN_MAG_MIP_POINT; AddressU = Clamp; AddressV = Clamp; };
Texture2D ComDiffTex;
#ifdef _INSTANCING
float4 VS(float3 p : POSITION, float4 r0 : TEXCOORD4, float4 r1 : TEXCOORD5, float4 r2 : TEXCOORD6,
          float4 r3 : TEXCOORD7) : SV_Position
{
    float4 w = p.x * r0 + p.y * r1 + p.z * r2 + r3;
    return float4(w.x / 32 - 1, 1 - w.y / 32, 0, 1);
}
#else
float4 VS(float3 p : POSITION) : SV_Position { return float4(p.x / 32 - 1, 1 - p.y / 32, 0, 1); }
#endif
float4 PS() : SV_Target { return ComDiffTex.Sample(FurniturePoint, float2(0.1, 0.5)); }
technique11 tMain { pass p0 { VS_COMPILE_COMMAND VS(); PS_COMPILE_COMMAND PS(); SetRasterizerState(NoCull); SetDepthStencilState(NoDepth, 0); } }
)";
    const std::string shader = WriteShader("ggFurniturePicture", text);
    // Loaded without load now from a model whose mesh is not loaded yet: the level comes at the
    // first cull and binds the picture.
    ggFurniturePtr piece = Piece({"sample~$~f_mkt_pub_quad"}, 6, false, shader, true);
    EXPECT_FALSE(piece->GetMainInstance().IsBatchable()) << "nothing loaded yet";
    const sgCullContext context = Cull(*piece);
    EXPECT_TRUE(piece->IsCommercial());
    ASSERT_TRUE(piece->GetMesh());
    EXPECT_STREQ("f_mkt_pub_quad", piece->GetMesh()->GetKey().c_str()) << "the mesh after the marker";
    ASSERT_TRUE(piece->GetMainInstance().IsBatchable());
    EXPECT_STREQ("sample~$~f_mkt_pub_quad", piece->GetMainInstance().GetBatch()->GetKey().c_str())
        << "the whole level name keys the batch";
    const dgBatchRenderer* renderer = piece->GetMainInstance().GetBatch()->GetRenderer();
    ASSERT_TRUE(renderer && renderer->GetShader());
    const auto* param =
        dynamic_cast<const ShaderDx11::ShaderTexturePtrParam*>(renderer->GetShader()->FindParam("ComDiffTex"));
    ASSERT_TRUE(param && param->GetTexture());
    EXPECT_STREQ("Data/Commercials/sample.png", param->GetTexture()->GetName().c_str());
    EXPECT_FALSE(context.m_bAccepted) << "through its instance";
    const auto pixels = Frame();
    EXPECT_EQ(1u, m_vDraws.size());
    EXPECT_EQ("230,180,30,255", CellColour(pixels, 6)) << "the picture's left half";
}

namespace
{
class FurnitureLocking : public FurnitureTestOn<mgMeshTest>
{
protected:
    FurnitureLocking() : FurnitureTestOn<mgMeshTest>(u"FurnitureLockingTest") {}
};

// Records every lock entered and left, and whether the watched piece's main instance was in a
// batch at that moment.
class RecordingFurnitureLocks : public ggFurnitureLocks
{
public:
    void Enter(ELock lock, const mshMesh* mesh) override { Note("+", lock, mesh); }
    void Leave(ELock lock, const mshMesh* mesh) override { Note("-", lock, mesh); }

    const ggFurniture* m_pWatched = nullptr;
    std::vector<std::string> m_vEvents;

private:
    void Note(const char* way, ELock lock, const mshMesh* mesh)
    {
        static const char* const names[] = {"textures", "mesh", "instancing"};
        std::string event = std::string(way) + names[lock];
        if (lock == E_MESH)
            event += mesh ? "(mesh)" : "(none)";
        if (m_pWatched && m_pWatched->GetMainInstance().IsBatchable())
            event += " joined";
        m_vEvents.push_back(event);
    }
};
} // namespace

TEST_F(FurnitureLocking, RebindingTakesTheTextureThenTheMeshThenTheInstancingLock)
{
    ggFurniturePtr piece = Piece({"f_lock_L1"}, 0);
    const mshMeshPtr mesh = piece->GetMesh();
    ASSERT_TRUE(mesh);
    ggFurniturePtr fresh(OX_NEW(0) ggFurniture());
    m_vPieces.push_back(fresh);
    RecordingFurnitureLocks locks;
    locks.m_pWatched = fresh.Get();
    EXPECT_TRUE(fresh->InitInstancing(mesh, locks));
    const std::vector<std::string> expected = {"+textures",          "+mesh(mesh)",        "+instancing",
                                               "-instancing joined", "-mesh(mesh) joined", "-textures joined"};
    EXPECT_EQ(expected, locks.m_vEvents) << "the instances join inside the three locks, left in reverse";

    // Without a mesh only the texture controller's lock is taken, and nothing joins.
    ggFurniturePtr empty(OX_NEW(0) ggFurniture());
    m_vPieces.push_back(empty);
    RecordingFurnitureLocks none;
    EXPECT_FALSE(empty->InitInstancing(mshMeshPtr(), none));
    EXPECT_EQ((std::vector<std::string>{"+textures", "-textures"}), none.m_vEvents);
    empty->OnLodLoaded(mshMeshPtr());
    EXPECT_EQ(1u, m_Log.Count(oxLogType_ERROR, "No Mesh Indirect"));
}

TEST_F(FurnitureLocking, WithoutAGraphicsRootNothingIsLockedOrJoined)
{
    ggFurniturePtr piece = Piece({"f_lock_L1"}, 0);
    const mshMeshPtr mesh = piece->GetMesh();
    m_pRoot.reset();
    ggFurniturePtr fresh(OX_NEW(0) ggFurniture());
    m_vPieces.push_back(fresh);
    RecordingFurnitureLocks locks;
    EXPECT_FALSE(fresh->InitInstancing(mesh, locks));
    EXPECT_TRUE(locks.m_vEvents.empty());
    EXPECT_FALSE(fresh->GetMainInstance().IsBatchable());
    EXPECT_EQ(1u, m_Log.Count(oxLogType_ERROR, "ggFurniture::InitInstancing : ggManager was not available"));
}

TEST_F(FurnitureLocking, TheLoadNamesThePieceCastsNoShadowAndJoinsTheInstances)
{
    ggFurniturePtr piece = Piece({"f_load_L1", "f_load_L2"}, 0);
    EXPECT_STREQ("f_quad_F", piece->GetName().c_str());
    EXPECT_FALSE(piece->IsShadowCast()) << "its shadow instance casts";
    ASSERT_TRUE(piece->GetMainInstance().IsBatchable());
    ASSERT_TRUE(piece->GetShadowInstance().IsBatchable());
    EXPECT_STREQ("f_load_L2", piece->GetMainInstance().GetBatch()->GetKey().c_str()) << "the preloaded level";
    // The finest level shows at the first cull; the instances follow it.
    Cull(*piece);
    EXPECT_EQ(0u, piece->GetCurrentLod());
    EXPECT_STREQ("f_load_L1", piece->GetMainInstance().GetBatch()->GetKey().c_str());
    EXPECT_TRUE(piece->GetMainInstance().IsVisible());
    // Without load now, the finest level the model brought shows at once.
    ggFurniturePtr brought = Piece({"f_brought_L1", "f_brought_L2"}, 2, false);
    EXPECT_EQ(0u, brought->GetCurrentLod());
    EXPECT_FALSE(brought->GetPreloaded());
    ASSERT_TRUE(brought->GetMainInstance().IsBatchable());
    EXPECT_STREQ("f_brought_L1", brought->GetMainInstance().GetBatch()->GetKey().c_str());
    // A model without a name of its own (the display's load root) names the piece after its
    // finest level.
    sgNodePtr unnamed = sgNode::s_Create();
    sgMeshPtr level = sgMesh::s_Create();
    level->SetMesh(oxString("f_brought_L1"), brought->GetMesh());
    level->SetName("f_brought_L1");
    unnamed->AddChild(sgNodePtr(level));
    ggFurniturePtr anonymous(OX_NEW(0) ggFurniture());
    m_vPieces.push_back(anonymous);
    ASSERT_TRUE(anonymous->Load(unnamed, nullptr, false));
    EXPECT_STREQ("f_brought_L1_F", anonymous->GetName().c_str());
    // The load-now switch of the root forces the preload.
    m_pRoot->Get().SetFurnitureLoadNow(true);
    ggFurniturePtr forced = Piece({"f_forced_L1"}, 1, false);
    EXPECT_TRUE(forced->GetPreloaded());
    EXPECT_TRUE(forced->GetMainInstance().IsBatchable());
}

TEST_F(FurnitureLocking, PassesWithoutDistanceEffectsOrWithoutFurniture)
{
    struct Row
    {
        const char* m_szCase;
        bool m_bNoDistanceEffects;
        u8 m_uSkip;
        s8 m_iSizeClass;
        f32 m_fDistance;
        bool m_bAccepted;
        f32 m_fOpacity;
    };
    const Row rows[] = {
        {"the main pass", false, 0, 0, 10.f, false, 1.f},
        {"gone at 800", false, 0, 0, 800.f, false, 0.f},
        {"without distance effects: opaque at 800", true, 0, 0, 800.f, false, 1.f},
        {"furniture left out", false, 0x80, 0, 10.f, false, -1.f},
        {"a skip byte without its top bit", false, 0x7f, 0, 10.f, false, 1.f},
        {"furniture left out, but drawn without distance effects", true, 0xff, 0, 10.f, false, 1.f},
        {"a piece that never fades is never left out", false, 0x80, ggFurniture::kNeverFade, 10.f, false, 1.f},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_szCase);
        m_vPieces.clear();
        ggFurniturePtr piece = Piece({"f_pass_L1"}, 0);
        if (row.m_iSizeClass == ggFurniture::kNeverFade)
            piece->SetSizeClass(ggFurniture::kNeverFade);
        sgCullContext context;
        context.m_bFrustumCulling = false;
        context.m_bNoDistanceEffects = row.m_bNoDistanceEffects;
        context.m_uFurnitureSkip = row.m_uSkip;
        context.m_CameraWorld.SetTranslation(piece->GetWorldSphere().center + P3f(0.f, row.m_fDistance, 0.f));
        context.m_bAccepted = true;
        piece->Cull(context);
        // A drawn opaque piece goes to its instances: the context does not draw it itself.
        EXPECT_EQ(row.m_bAccepted, context.m_bAccepted);
        const bool drawn = row.m_fOpacity > 0.f;
        EXPECT_EQ(drawn, piece->GetMainInstance().IsVisible());
        if (row.m_fOpacity >= 0.f && row.m_uSkip != 0x80)
        {
            EXPECT_FLOAT_EQ(row.m_fOpacity, piece->GetOpacity());
        }
    }
}

TEST_F(FurniturePixel, TheSampleBenchDrawsThroughItsInstanceInItsWoodColour)
{
    sgGraphEnginePtr graph(OX_NEW(20) sgGraphEngine());
    const sgNodePtr model = graph->LoadGraph(oxString("Data/Gfx/Furniture/Sample/f_bench.sgbin"));
    ASSERT_TRUE(model);
    ggFurniturePtr bench(OX_NEW(0) ggFurniture());
    ASSERT_TRUE(bench->Load(model, graph.Get(), false));
    m_vPieces.push_back(bench);
    EXPECT_STREQ("f_bench_F", bench->GetName().c_str());
    // Ten times its size at (32, 32): 18 by 5 pixels seen from above, x right and y down.
    mmMatrix44 place(true);
    place.m[0] = place.m[5] = place.m[10] = 10.f;
    place.SetTranslation(P3f(32.f, 32.f, 0.f));
    bench->SetLocalMatrix(place);
    bench->UpdateWorldMatrix();
    mmMatrix44 projection;
    projection.SetZero();
    projection.m[0] = 1.f / 32.f;
    projection.m[5] = -1.f / 32.f;
    projection.m[12] = -1.f;
    projection.m[13] = 1.f;
    projection.m[14] = 0.5f;
    projection.m[15] = 1.f;
    m_pEngine->SetViewMatrix(mmMatrix44(true));
    m_pEngine->SetProjMatrix(projection);
    const sgCullContext context = Cull(*bench);
    EXPECT_EQ(0u, bench->GetCurrentLod());
    EXPECT_FALSE(context.m_bAccepted) << "through its instance";
    const auto pixels = Frame();
    ASSERT_EQ(64u, pixels.size());
    EXPECT_EQ(1u, m_vDraws.size());
    const std::string wood = "140,89,51,255";
    EXPECT_EQ(wood, pixels[32][32]);
    EXPECT_EQ(wood, pixels[30][24]) << "near the seat's corner";
    EXPECT_EQ(k_FurnitureClear, pixels[32][20]) << "beyond the seat's end";
    EXPECT_EQ(k_FurnitureClear, pixels[26][32]) << "behind the seat";
}
