// The sample building drawn for real on the GL back end, 128 x 128, perspective: the level the
// camera's distance gives (L1 red near, L4 yellow beyond about 230 m), the far copies of one model drawn
// together through the instances, and the construction offset cutting the building in
// "BuildingInstanced.fx", both drawn one by one and through the instances.
#include <memory>

#include "../../DynGeom/tests/dgInstancingTestSupport.h"
#include "Param.h"
#include "TestSupport/tfRecordingLog.h"
#include "Shader.h"
#include "Texture.h"
#include "ggLodManager.h"
#include "ggLodMesh.h"
#include "ggLodNodeFilter.h"
#include "ggNodeController.h"
#include "ggRenderFlags.h"
#include "ggShaderParamFactory.h"
#include "ggShaderSettings.h"
#include "mgCamera.h"
#include "mgGlPixelFixture.h"
#include "mgRenderTextureDx.h"
#include "mshBank.h"
#include "sgCullContext.h"
#include "sgGraphEngine.h"
#include "sgRenderContext.h"

namespace
{
const char* const k_Model = "Data/Gfx/Buildings/Sample/SampleHouse.sgbin";
// The level colours of the sample building and the clear colour.
const char* const k_L1 = "220,40,40,255";
const char* const k_L3 = "50,80,230,255";
const char* const k_L4 = "230,200,40,255";
const char* const k_Clear = "9,9,9,9";

class BuildingPixel : public dgTInstancingTestOn<mgGlPixelTestOn<mgMeshTest>>
{
protected:
    BuildingPixel() : dgTInstancingTestOn<mgGlPixelTestOn<mgMeshTest>>(u"BuildingPixelTest") {}
    void SetUp() override
    {
        dgTInstancingTestOn<mgGlPixelTestOn<mgMeshTest>>::SetUp();
        if (IsSkipped())
            return;
        m_pSettings = ggShaderSettingsPtr(OX_NEW(25) ggShaderSettings());
        ASSERT_TRUE(m_pSettings->Init());
        m_pParams = std::make_unique<ggShaderParamFactory>();
        m_pParams->SetShaderSettings(m_pSettings.Get());
        ASSERT_TRUE(m_pParams->RegisterParams());
        MakeController(dgInstancingSettingsXml("HARDWARE").c_str());
        ggLodManager::s_Destroy();
        ggLodManager::s_Create();
        m_pPrevious = ggGetRenderFlags();
        m_Flags.Set(ggERenderFlag_ShowSky, false);
        ggPublishRenderFlags(&m_Flags);
        m_pGraph = sgGraphEnginePtr(OX_NEW(20) sgGraphEngine());
    }
    void TearDown() override
    {
        m_vBuildings.clear();
        m_pGraph = sgGraphEnginePtr();
        ggPublishRenderFlags(m_pPrevious);
        ggLodManager::s_Destroy();
        m_pParams.reset();
        m_pSettings = nullptr;
        dgTInstancingTestOn<mgGlPixelTestOn<mgMeshTest>>::TearDown();
    }
    // A copy of the sample building standing at the point.
    ggBuildingPtr House(const P3f& at)
    {
        const sgNodePtr model = m_pGraph->LoadGraph(oxString(k_Model), false, false, 0);
        EXPECT_TRUE(model) << k_Model;
        ggBuildingPtr building(OX_NEW(20) ggBuilding());
        EXPECT_TRUE(model && building->AttachMesh(oxString(), model));
        mmMatrix44 place(true);
        place.SetTranslation(at);
        building->SetLocalMatrix(place);
        building->UpdateWorldMatrix();
        m_vBuildings.push_back(building);
        return building;
    }
    // Looking along +x from 10 m up, a building's height.
    void Camera()
    {
        m_Camera.m_Position = P3f(0.f, 0.f, 10.f);
        m_Camera.m_Target = P3f(1.f, 0.f, 10.f);
        m_Camera.m_Up = P3f(0.f, 0.f, 1.f);
        m_Camera.m_fFov = 0.8f;
        m_Camera.m_fAspect = 1.f;
        m_Camera.m_fNear = 1.f;
        m_Camera.m_fFar = 2000.f;
        m_Camera.Activate();
    }
    // The buildings culled (their level and instances), those drawn by themselves drawn, then
    // the instances; the frame read back.
    std::vector<std::vector<std::string>> Frame()
    {
        Camera();
        sgCullContext cull(m_Camera);
        auto target = MakeTarget(128, 128, DXGI_FORMAT_UNKNOWN);
        target->SetClearColor(mgColor(9, 9, 9, 9));
        target->BeginScene(nullptr, true, true, false);
        tfD3D11ClearCallLog();
        sgRenderContext context;
        context.SetPassMask(1);
        for (const ggBuildingPtr& building : m_vBuildings)
        {
            cull.m_bAccepted = true;
            building->Cull(cull);
            if (cull.m_bAccepted)
                building->Render(context);
        }
        RenderPass(1);
        m_uInstancedDraws = (u32)Calls("DrawIndexedInstanced").size();
        m_iInstances = m_uInstancedDraws ? (s32)Calls("DrawIndexedInstanced")[0][1] : 0;
        Ctrl().ClearBatches();
        target->EndScene();
        return Read(*target);
    }
    // Where a world point lands in the frame (pixels from the top left).
    P2f Project(const P3f& world)
    {
        Camera();
        mmMatrix44 viewProj;
        mmMatrix44::Multiply(viewProj, m_Camera.m_Projection, m_Camera.m_View);
        P4f clip;
        mmMatrix44::TransformPoint4(clip, viewProj, world);
        return P2f((clip.x / clip.w * 0.5f + 0.5f) * 128.f, (0.5f - clip.y / clip.w * 0.5f) * 128.f);
    }
    // The width of the diffuse texture the building's current mesh draws with (0: none).
    static u32 TextureWidth(const ggBuilding& building, oxString* name = nullptr)
    {
        const mshMeshPtr& mesh = building.GetMesh();
        const auto* param =
            mesh && !mesh->GetShaders().empty() && mesh->GetShaders()[0]
                ? dynamic_cast<const ShaderDx11::ShaderTexturePtrParam*>(mesh->GetShaders()[0]->FindParam("DiffTex"))
                : nullptr;
        const auto texture = param ? param->GetTexture() : WrapperDx11::TexturePtr();
        if (name && texture)
            *name = texture->GetName();
        return texture ? texture->GetWidth() : 0;
    }
    static const std::string& At(const std::vector<std::vector<std::string>>& pixels, const P2f& p)
    {
        return pixels[(size_t)p.y][(size_t)p.x];
    }

    ggShaderSettingsPtr m_pSettings;
    std::unique_ptr<ggShaderParamFactory> m_pParams;
    ggRenderFlags m_Flags;
    ggRenderFlags* m_pPrevious = nullptr;
    sgGraphEnginePtr m_pGraph;
    std::vector<ggBuildingPtr> m_vBuildings;
    mgCamera m_Camera;
    u32 m_uInstancedDraws = 0;
    s32 m_iInstances = 0;
};
} // namespace

TEST_F(BuildingPixel, TheNearHouseShowsItsFinestLevelAndAFarCopyItsCoarsest)
{
    // The near house on the left of the view, the far one on the right (no depth buffer).
    House(P3f(40.f, 12.f, 0.f));
    House(P3f(350.f, -40.f, 0.f));
    const auto pixels = Frame();
    ASSERT_EQ(128u, pixels.size());
    EXPECT_EQ(0u, m_vBuildings[0]->GetCurrentLod());
    EXPECT_EQ(3u, m_vBuildings[1]->GetCurrentLod());
    EXPECT_EQ(k_L1, At(pixels, Project(P3f(35.f, 12.f, 10.f)))) << "the near house's front";
    EXPECT_EQ(k_L4, At(pixels, Project(P3f(345.f, -40.f, 10.f)))) << "the far house's front";
    EXPECT_EQ(k_Clear, At(pixels, Project(P3f(350.f, -10.f, 10.f)))) << "beside it";
    EXPECT_EQ(1u, m_uInstancedDraws) << "the far house through its instance";
    EXPECT_EQ(1024u, TextureWidth(*m_vBuildings[0])) << "the level-1 texture";
}

TEST_F(BuildingPixel, ACoarsestLevelL3DrawsWithTheHalvedLevelOneTexture)
{
    // The filter drops L4: L3 is the preloaded coarsest level, its texture reduced at the load.
    ggLodNodeFilter& filter = ggLodManager::s_GetInstance()->GetFilter();
    filter.Reset();
    filter.SetKept(3, false);
    ggBuildingPtr house = House(P3f(40.f, 0.f, 0.f));
    filter.Reset();
    ggLodManager::s_GetInstance()->SetMode(ggLodManager::k_ModeForced);
    ggLodManager::s_GetInstance()->SetForcedLevel(2);
    const auto pixels = Frame();
    EXPECT_EQ(2u, house->GetCurrentLod());
    EXPECT_EQ(k_L3, pixels[64][64]) << "the halved copy's mip levels were copied on the device";
    oxString name;
    EXPECT_EQ(512u, TextureWidth(*house, &name));
    EXPECT_STREQ("SampleHouse_Wall_L1_doWnX4", name.c_str());
}

TEST_F(BuildingPixel, FiftyFarCopiesAreOneInstancedDraw)
{
    for (u32 i = 0; i < 50; ++i)
        House(P3f(300.f + 12.f * (f32)(i % 10), -60.f + 12.f * (f32)(i / 10), 0.f));
    const auto pixels = Frame();
    for (const ggBuildingPtr& building : m_vBuildings)
        EXPECT_EQ(3u, building->GetCurrentLod());
    EXPECT_EQ(1u, m_uInstancedDraws);
    EXPECT_EQ(50, m_iInstances);
    EXPECT_EQ(k_L4, At(pixels, Project(P3f(295.f, -36.f, 10.f)))) << "the front of the first row";
}

TEST_F(BuildingPixel, TheConstructionOffsetHidesWhatLiesAboveIt)
{
    struct Row
    {
        const char* m_szCase;
        f32 m_fDistance;
        const char* m_szColour;
    };
    // Half of the building's 20 m: the rows above 10 m read back as the clear colour.
    const Row rows[] = {{"drawn by itself", 40.f, k_L1}, {"drawn through its instance", 300.f, k_L4}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_szCase);
        m_vBuildings.clear();
        ggBuildingPtr house = House(P3f(row.m_fDistance, 0.f, 0.f));
        house->ResetConstructionOffset(true);
        house->SetConstructionOffset(10.f);
        const auto pixels = Frame();
        const f32 front = row.m_fDistance - 5.f;
        EXPECT_EQ(row.m_szColour, At(pixels, Project(P3f(front, 0.f, 5.f)))) << "below the cut";
        EXPECT_EQ(k_Clear, At(pixels, Project(P3f(front, 0.f, 15.f)))) << "above the cut";
        // The whole building again.
        house->ResetConstructionOffset(false);
        const auto whole = Frame();
        EXPECT_EQ(row.m_szColour, At(whole, Project(P3f(front, 0.f, 15.f))));
    }
}

TEST_F(BuildingPixel, TheDestructionControllersGreyTheBuildingAndANodeThatIsGoneIsRefused)
{
    tfRecordingLog log;
    ggBuildingPtr house = House(P3f(40.f, 0.f, 0.f));
    const P2f front = Project(P3f(35.f, 0.f, 10.f));
    ASSERT_EQ(k_L1, At(Frame(), front));
    ggNodeControllers controllers;
    // A building in no scene is gone: refused.
    EXPECT_EQ(0u, controllers.Start(sgNodePtr(house.Get()), ggENodeControllerKind_DESTRUCTION));
    EXPECT_EQ(1u, log.Count(oxLogType_ERROR));
    sgNodePtr scene = sgNode::s_Create();
    ASSERT_TRUE(scene->AddChild(sgNodePtr(house.Get())));
    EXPECT_EQ(0u, controllers.Start(sgNodePtr(house.Get()), ggENodeControllerKind_COUNT)) << "outside the table";
    EXPECT_EQ(2u, log.Count(oxLogType_ERROR));
    ASSERT_EQ(1u, controllers.Start(sgNodePtr(house.Get()), ggENodeControllerKind_DESTRUCTION));
    EXPECT_EQ(0u, controllers.Start(sgNodePtr(house.Get()), ggENodeControllerKind_DESTRUCTION)) << "not twice";
    EXPECT_EQ(0u, controllers.Start(sgNodePtr(house.Get()), ggENodeControllerKind_CONSTRUCTION)) << "none of that kind";
    // Half way the dust darkens the wall by a quarter, at the end by half (the shader darkens
    // by half the dirt intensity).
    struct Row
    {
        f32 m_fStep;
        const char* m_szColour;
    };
    const Row rows[] = {{1.f, "165,30,30,255"}, {1.f, "110,20,20,255"}, {1.f, "110,20,20,255"}};
    for (const Row& row : rows)
    {
        controllers.Update(row.m_fStep);
        EXPECT_EQ(row.m_szColour, At(Frame(), front));
    }
    EXPECT_EQ(0u, controllers.GetRunningCount()) << "done after its two seconds, the dust kept";
    // Stopped while running: the building as it was.
    ASSERT_EQ(0u, controllers.Stop(sgNodePtr(house.Get()), ggENodeControllerKind_DESTRUCTION));
    house->SetDirt(false, 0.f);
    ASSERT_EQ(1u, controllers.Start(sgNodePtr(house.Get()), ggENodeControllerKind_DESTRUCTION));
    controllers.Update(1.f);
    EXPECT_EQ(1u, controllers.Stop(sgNodePtr(house.Get()), ggENodeControllerKind_DESTRUCTION));
    EXPECT_EQ(k_L1, At(Frame(), front));
    // A running controller whose building left the scene is refused and touches it no more.
    ASSERT_EQ(1u, controllers.Start(sgNodePtr(house.Get()), ggENodeControllerKind_DESTRUCTION));
    house->DetachFromParent();
    log.Clear();
    controllers.Update(1.f);
    EXPECT_EQ(1u, log.Count(oxLogType_ERROR));
    EXPECT_EQ(0u, controllers.GetRunningCount());
    EXPECT_FALSE(house->GetDirt());
}
