// Particles drawn for real on the GL back end into a 64 x 64 target at a fixed clock, seen by an
// orthographic camera 8 units wide looking down z (8 pixels a unit), and read back exactly.
#include "mgGlPixelFixture.h"
#include "mgRenderTextureDx.h"
#include "mgTextureUtils.h"
#include "psInstanceFixture.h"

namespace
{
typedef std::vector<std::vector<std::string>> Pixels;

const char* const k_Black = "0,0,0,255";
const char* const k_Red = "255,0,0,255";
const char* const k_Blue = "0,0,255,255";

// Square particle textures lie in the run's folder, made the working directory once the
// manager (and its effect) is up.
class ParticlePixels : public mgGlPixelTestOn<psInstanceTest>
{
protected:
    void SetUp() override
    {
        mgGlPixelTestOn<psInstanceTest>::SetUp();
        if (!m_bGl || HasFatalFailure())
            return;
        m_Previous = std::filesystem::current_path();
        std::filesystem::create_directories(m_Dir / "tex");
        std::filesystem::current_path(m_Dir);
        mgEngineDx* engine = mgEngineDx::s_GetInstance();
        mmMatrix44 ortho;
        ortho.SetOrthoRH(8.f, 8.f, -50.f, 50.f);
        engine->SetViewMatrix(mmMatrix44(true));
        engine->SetProjMatrix(ortho);
    }
    void TearDown() override
    {
        if (!m_Previous.empty())
            std::filesystem::current_path(m_Previous);
        mgGlPixelTestOn<psInstanceTest>::TearDown();
    }
    // An editable system instance of one emitter with a square texture of the colour, particles
    // of side 2 (or size), no gravity nor wind, blending ratio given.
    psSystemInstancePtr Editable(const char* texture, mgColor colour, const P3f& at, f32 size, f32 blending)
    {
        WrapperDx11::SurfacePtr s =
            mgTextureUtils::FillColor(WrapperDx11::Surface::s_Create(8, 8, DXGI_FORMAT_R8G8B8A8_UNORM),
                                      mgColor(colour.b, colour.g, colour.r, colour.a));
        EXPECT_TRUE(mgTextureUtils::SaveAs(texture, mgImageFile_PNG, s));
        m_pSystem = psSystemPtr(OX_NEW(0) psSystem());
        const psEmitterPtr emitter = MakeEmitter(0, 1.f);
        emitter->SetGravity(P3f(0.f, 0.f, 0.f));
        emitter->SetWind(P3f(0.f, 0.f, 0.f));
        emitter->SetMinParticleSize(size);
        emitter->SetMaxParticleSize(size);
        emitter->SetBlendingRatio(blending);
        emitter->SetTexture(0, texture);
        psSystemInstancePtr instance(OX_NEW(0) psSystemInstance(m_pSystem, true));
        mmTransform transform;
        transform.SetIdentity();
        transform.m_Position = at;
        instance->SetTransform(transform);
        Manager().RegisterSystemInstance(instance.Get());
        m_pSystem.Reset();
        return instance;
    }
    Pixels Frame()
    {
        Manager().Update(0.f);
        boost::shared_ptr<mgRenderTextureDx> target = MakeTarget(64, 64, DXGI_FORMAT_UNKNOWN);
        target->SetClearColor(mgColor(0, 0, 0, 255));
        target->BeginScene(nullptr, true, false, false);
        Manager().GetRenderManager()->Render(psRenderManager::k_PassKindMain, nullptr);
        target->EndScene();
        EXPECT_EQ(m_Log.CountTypes(oxLogType_ERROR | oxLogType_ASSERT), 0u);
        return Read(*target);
    }
    // Pixels inside [x0, x1) x [y0, y1) of each rectangle have its colour, the others are black.
    struct Box
    {
        u32 m_uX0, m_uX1, m_uY0, m_uY1;
        const char* m_sColour;
    };
    static void Expect(const Pixels& pixels, const std::vector<Box>& boxes)
    {
        ASSERT_EQ(pixels.size(), 64u);
        for (u32 y = 0; y < 64; ++y)
            for (u32 x = 0; x < 64; ++x)
            {
                const char* wanted = k_Black;
                for (const Box& box : boxes)
                    if (x >= box.m_uX0 && x < box.m_uX1 && y >= box.m_uY0 && y < box.m_uY1)
                        wanted = box.m_sColour;
                ASSERT_EQ(pixels[y][x], wanted) << x << "," << y;
            }
    }

    std::filesystem::path m_Previous;
};
} // namespace

TEST_F(ParticlePixels, EditableParticlesAreSquaresAtTheirProjectedCentres_AHiddenOneVanishes)
{
    psSystemInstancePtr instance = Editable("tex/red.png", mgColor(255, 0, 0, 255), P3f(0.f, 0.f, 0.f), 1.f, 1.f);
    EXPECT_EQ(instance->AddParticle("e0", P3f(-2.f, 2.f, 0.f)), 0);
    EXPECT_EQ(instance->AddParticle("e0", P3f(0.f, 0.f, 0.f)), 1);
    EXPECT_EQ(instance->AddParticle("e0", P3f(2.f, -1.f, 0.f)), 2);
    const std::vector<Box> three = {{12, 20, 12, 20, k_Red}, {28, 36, 28, 36, k_Red}, {44, 52, 36, 44, k_Red}};
    Expect(Frame(), three);
    instance->SetParticleVisible("e0", 1, false);
    Expect(Frame(), {three[0], three[2]});
    instance->SetParticleVisible("e0", 1, true);
    Expect(Frame(), three);
}

TEST_F(ParticlePixels, OverlappingTranslucentInstancesDrawFarBeforeNear)
{
    // The near instance's material comes first in the material order: unsorted, the far one
    // would cover it.
    psSystemInstancePtr near = Editable("tex/blue.png", mgColor(0, 0, 255, 255), P3f(0.f, 0.f, 5.f), 2.f, 0.5f);
    psSystemInstancePtr far = Editable("tex/red.png", mgColor(255, 0, 0, 255), P3f(0.f, 0.f, -5.f), 2.f, 0.5f);
    near->AddParticle("e0", P3f(0.5f, 0.f, 5.f));
    far->AddParticle("e0", P3f(0.f, 0.f, -5.f));
    Expect(Frame(), {{24, 40, 24, 40, k_Red}, {28, 44, 24, 40, k_Blue}});
    Manager().GetRenderManager()->SetSkipInstanceSort(true);
    Expect(Frame(), {{28, 44, 24, 40, k_Blue}, {24, 40, 24, 40, k_Red}});
}
